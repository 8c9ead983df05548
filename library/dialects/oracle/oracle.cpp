#include "dialects/oracle/oracle.h"

#include <charconv>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "dialects/transform_notes.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

ExprPtr nvl_of(ExprPtr value, ExprPtr fallback) {
  ast::BinaryFunc pair;
  pair.this_ = std::move(value);
  pair.expression = std::move(fallback);
  return make_node(Kind::Nvl, std::move(pair));
}

ExprPtr random_value() { return fresh("DBMS_RANDOM.VALUE", {}); }

// ---- node kinds ----

ExprPtr random_to_dbms_random(ExprPtr node) {
  if (node->kind() == Kind::Rand) {
    const auto& rand = node->as<ast::Rand>();
    if (rand.seed) note_unsupported("RAND with a seed");
    if (rand.lower || rand.upper) note_unsupported("RAND with bounds");
  }
  return random_value();
}

ExprPtr unnest_to_table(ExprPtr node) {
  auto& unnest = node->as<ast::UnnestFunc>();
  if (!unnest.expressions.empty() || unnest.with_ordinality || unnest.offset_alias)
    note_unsupported("UNNEST of several arrays or WITH ORDINALITY");
  std::vector<ExprPtr> args;
  args.push_back(std::move(unnest.this_));
  return fresh("TABLE", std::move(args));
}

ExprPtr explode_to_table(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("TABLE", std::move(args));
}

ExprPtr coalesce_pair_to_nvl(ExprPtr node) {
  auto& coalesce = node->as<ast::VarArgFunc>();
  if (coalesce.expressions.size() != 2) return node;
  return nvl_of(std::move(coalesce.expressions[0]), std::move(coalesce.expressions[1]));
}

ExprPtr null_default_to_nvl(ExprPtr node) {
  auto& pair = node->as<ast::BinaryFunc>();
  return nvl_of(std::move(pair.this_), std::move(pair.expression));
}

// A failed conversion gives NULL through DEFAULT NULL ON CONVERSION ERROR; a bare CAST raises.
ExprPtr safe_cast_with_default(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  if (!cast.default_) cast.default_ = make_null();
  return make_node(Kind::Cast, std::move(cast));
}

ExprPtr mod_call(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(op.left));
  args.push_back(std::move(op.right));
  return fresh("MOD", std::move(args));
}

// ---- calls ----

ExprPtr nvl_call(ast::Function& call, const CallRow&) {
  return call.args.size() == 2 ? nvl_of(std::move(call.args[0]), std::move(call.args[1])) : nullptr;
}

ExprPtr current_timestamp_with_precision(ast::Function& call, const CallRow&) {
  if (call.args.empty()) return current_timestamp_node();
  if (call.args.size() != 1) return nullptr;
  const auto digits = number_literal_text(*call.args[0]);
  if (!digits) return nullptr;
  std::uint32_t precision = 0;
  const char* end = digits->data() + digits->size();
  const auto [stop, error] = std::from_chars(digits->data(), end, precision);
  if (error != std::errc{} || stop != end) return nullptr;
  ast::CurrentTimestamp now;
  now.precision = precision;
  return make_node(Kind::CurrentTimestamp, std::move(now));
}

// SYSDATE is written without parentheses in Oracle.
ExprPtr sysdate_call(ast::Function&, const CallRow&) {
  ast::Function sysdate = new_function_call("SYSDATE", {});
  sysdate.no_parens = true;
  return make_node(Kind::Function, std::move(sysdate));
}

ExprPtr random_call(ast::Function&, const CallRow&) { return random_value(); }

ExprPtr ln_call(ast::Function& call, const CallRow&) {
  return call.args.size() == 1 ? fresh("LN", std::move(call.args)) : nullptr;
}

// TRUNC of a date without a unit keeps the day.
ExprPtr trunc_date_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1 || !is_oracle_date_valued(*call.args[0])) return nullptr;
  call.args.push_back(make_string_literal("DD"));
  return fresh("TRUNC", std::move(call.args));
}

struct TruncUnit {
  std::string_view unit;
  std::string_view model;
};
constexpr TruncUnit kTruncUnits[] = {
    {"YEAR", "YYYY"}, {"QUARTER", "Q"}, {"MONTH", "MM"}, {"WEEK", "IW"}, {"DAY", "DD"}, {"HOUR", "HH24"}, {"MINUTE", "MI"},
};

// DATE_TRUNC(unit, value) as TRUNC(value, model): the unit names a model element.
ExprPtr date_trunc_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  const auto unit = plain_string_literal_text(*call.args[0]);
  if (!unit) return nullptr;
  const std::string upper = upper_name(*unit);
  for (const TruncUnit& row : kTruncUnits)
    if (row.unit == upper) {
      std::vector<ExprPtr> args;
      args.push_back(std::move(call.args[1]));
      args.push_back(make_string_literal(std::string(row.model)));
      return fresh("TRUNC", std::move(args));
    }
  note_unsupported("DATE_TRUNC to '" + std::string(*unit) + "'");
  return nullptr;
}

ExprPtr instr_pair(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 2) return nullptr;
  if (row.target == "SWAP") std::swap(call.args[0], call.args[1]);
  return fresh("INSTR", std::move(call.args));
}

// CHARINDEX(substring, string[, start]) as INSTR(string, substring[, start]).
ExprPtr charindex_call(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  std::swap(call.args[0], call.args[1]);
  call.args.resize(std::min<std::size_t>(call.args.size(), 3));
  return fresh("INSTR", std::move(call.args));
}

ExprPtr strftime_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Strftime, gen::oracle_format_model,
                               gen::directive_without_oracle_form);
}
// MySQL's directives are read as strftime's first, so the one noted is the one left as written.
std::optional<std::string> mysql_directive_without_oracle_form(std::string_view format) {
  return gen::directive_without_oracle_form(mysql_format_as_strftime(format));
}
ExprPtr date_format_to_char(ast::Function& call, const CallRow&) {
  return format_call_converted(call, "TO_CHAR", PercentFormat::Mysql, gen::oracle_format_model,
                               mysql_directive_without_oracle_form);
}

// LISTAGG(value, separator): GROUP_CONCAT's default separator is a comma, STRING_AGG has one.
ExprPtr listagg_node(ExprPtr value, ExprPtr separator) {
  ast::ListAggFunc list;
  list.this_ = std::move(value);
  list.separator = std::move(separator);
  return make_node(Kind::ListAgg, std::move(list));
}

ExprPtr listagg_call(ast::Function& call, const CallRow& row) {
  if (call.args.empty() || call.args.size() > 2) return nullptr;
  ExprPtr separator = call.args.size() == 2 ? std::move(call.args[1]) : make_string_literal(std::string(row.target));
  return listagg_node(std::move(call.args[0]), std::move(separator));
}

// JSON_VALUE gives scalars only: an object or array that JSON_EXTRACT returns becomes NULL.
ExprPtr json_value_call(ast::Function& call, const CallRow& row) {
  if (row.target != "SCALAR") note_unsupported("JSON_EXTRACT of objects and arrays");
  return fresh("JSON_VALUE", std::move(call.args));
}

constexpr CallRow kOracleCalls[] = {
    {"NVL", nvl_call},
    {"IFNULL", nvl_call},
    {"ISNULL", nvl_call},
    {"LEN", length_of_one},
    {"NOW", current_timestamp_call},
    {"CURRENT_DATE", current_date_call},
    {"CURRENT_TIMESTAMP", current_timestamp_with_precision},
    {"GETDATE", sysdate_call},
    {"RAND", random_call},
    {"RANDOM", random_call},
    {"LOG", ln_call},
    {"POW", rename_call, "POWER"},
    {"POWER", rename_call, "POWER"},
    {"CEIL", ceil_of_one},
    {"CEILING", ceil_of_one},
    {"TRUNC", trunc_date_call},
    {"DATE_TRUNC", date_trunc_call},
    {"SUBSTRING", rename_call, "SUBSTR"},
    {"STRPOS", instr_pair},
    {"POSITION", instr_pair, "SWAP"},
    {"CHARINDEX", charindex_call},
    {"STRFTIME", strftime_to_char},
    {"DATE_FORMAT", date_format_to_char},
    {"STRING_AGG", listagg_call, ""},
    {"GROUP_CONCAT", listagg_call, ","},
    {"JSON_EXTRACT", json_value_call},
    {"JSON_EXTRACT_SCALAR", json_value_call, "SCALAR"},
};

ExprPtr oracle_function(ExprPtr node) {
  static const CallTable table{kOracleCalls};
  return table.apply(std::move(node));
}

// A plain call of the aggregate: DISTINCT and FILTER would change its result.
ExprPtr aggregate_call(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  if (aggregate.distinct || aggregate.filter || !aggregate.order_by.empty() || aggregate.limit)
    note_unsupported(aggregate.name + " with DISTINCT, FILTER, ORDER BY or LIMIT");
  return fresh(row.target, std::move(aggregate.args));
}

ExprPtr listagg_aggregate(ast::AggregateFunction& aggregate, const AggregateRow& row) {
  if (aggregate.args.size() > 2 || aggregate.filter || aggregate.limit) return aggregate_call(aggregate, row);
  ast::ListAggFunc list;
  list.this_ = std::move(aggregate.args[0]);
  list.separator = aggregate.args.size() == 2 ? std::move(aggregate.args[1])
                                              : make_string_literal(upper_name(aggregate.name) == "GROUP_CONCAT" ? "," : "");
  list.distinct = aggregate.distinct;
  if (!aggregate.order_by.empty()) list.order_by = std::move(aggregate.order_by);
  return make_node(Kind::ListAgg, std::move(list));
}

constexpr AggregateRow kOracleAggregates[] = {
    {"ARRAY_AGG", aggregate_call, "COLLECT"},
    {"STRING_AGG", listagg_aggregate, "LISTAGG"},
    {"GROUP_CONCAT", listagg_aggregate, "LISTAGG"},
};

ExprPtr oracle_aggregate(ExprPtr node) {
  static const AggregateTable table{kOracleAggregates};
  return table.apply(std::move(node));
}

ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", gen::oracle_format_model, gen::directive_without_oracle_form);
}

// Oracle has no DATE_ADD. Days and finer add NUMTODSINTERVAL; months, quarters and years go
// through ADD_MONTHS, which moves a month's last day to the other month's last day: the day
// before, moved and one day on, is the earlier when it did. A finer unit is noted.
ExprPtr scaled(ExprPtr amount, std::int64_t by) {
  if (by == 1) return amount;
  return make_binary(Kind::Mul, parenthesize_compound(std::move(amount)), make_number_literal(by));
}
ExprPtr months_on(ExprPtr date, ExprPtr months) {
  using normalization::functions::fn;
  ExprPtr day_before = make_binary(Kind::Sub, copy_node(*date), make_number_literal(1));
  ExprPtr moved_before = fn("ADD_MONTHS", std::move(day_before), copy_node(*months));
  ExprPtr next = make_binary(Kind::Add, std::move(moved_before), make_number_literal(1));
  return fn("LEAST", fn("ADD_MONTHS", std::move(date), std::move(months)), std::move(next));
}
ExprPtr date_step(ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  if (!add.this_ || !add.interval || add.interval->kind() == Kind::Interval) return node;
  using U = ast::IntervalUnit;
  if (add.unit > U::Second) {
    note_unsupported("date arithmetic in " + std::string(unit_word(add.unit)) + " units");
    return node;
  }
  ExprPtr amount = node->kind() == Kind::DateSub ? negated_amount(std::move(add.interval)) : std::move(add.interval);
  switch (add.unit) {
    case U::Year: return months_on(std::move(add.this_), scaled(std::move(amount), 12));
    case U::Quarter: return months_on(std::move(add.this_), scaled(std::move(amount), 3));
    case U::Month: return months_on(std::move(add.this_), std::move(amount));
    case U::Week: amount = scaled(std::move(amount), 7); [[fallthrough]];
    case U::Day:
    case U::Hour:
    case U::Minute:
    case U::Second: {
      const std::string_view unit = add.unit == U::Week ? "DAY" : unit_word(add.unit);
      ExprPtr step = normalization::functions::fn("NUMTODSINTERVAL", std::move(amount), make_string_literal(std::string(unit)));
      return make_binary(Kind::Add, std::move(add.this_), std::move(step));
    }
    default: return node;
  }
}

constexpr KindRow kOracleKinds[] = {
    {Kind::TimeToStr, time_to_str},
    {Kind::DateAdd, date_step},
    {Kind::DateSub, date_step},
    {Kind::IfFunc, conditional_to_case},
    {Kind::Random, random_to_dbms_random},
    {Kind::Rand, random_to_dbms_random},
    {Kind::Unnest, unnest_to_table},
    {Kind::Explode, explode_to_table},
    {Kind::Coalesce, coalesce_pair_to_nvl},
    {Kind::IfNull, null_default_to_nvl},
    {Kind::Nvl, null_default_to_nvl},
    {Kind::TryCast, safe_cast_with_default},
    {Kind::SafeCast, safe_cast_with_default},
    {Kind::ILike, ilike_to_lowered_like},
    {Kind::Mod, mod_call},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::StringAgg, string_aggregation_as_listagg},
    {Kind::Function, oracle_function},
    {Kind::AggregateFunction, oracle_aggregate},
};

}  // namespace

bool is_oracle_date_valued(const ast::Expression& node) {
  switch (node.kind()) {
    case Kind::CurrentDate:
    case Kind::CurrentTime:
    case Kind::CurrentTimestamp:
    case Kind::Localtimestamp: return true;
    case Kind::Function:
      return name_in(upper_name(node.as<ast::Function>().name), {"SYSDATE", "TO_DATE", "SYSTIMESTAMP", "TO_TIMESTAMP"});
    default: return false;
  }
}

namespace {

std::optional<std::int64_t> integer_of(const ast::Expression& node) {
  const auto text = number_literal_text(node);
  return text ? normalization::signed_integer_text(*text) : std::nullopt;
}

}  // namespace

namespace {

// The dividend as written: the target's rule for Oracle's `/` may have cast it to a fractional type.
std::optional<std::int64_t> dividend_of(const ast::Expression& node) {
  if (node.kind() != Kind::Cast) return integer_of(node);
  const auto& cast = node.as<ast::Cast>();
  const bool fractional = std::holds_alternative<ast::DataType::Double>(cast.to.v) ||
                          std::holds_alternative<ast::DataType::Decimal>(cast.to.v) ||
                          std::holds_alternative<ast::DataType::Float>(cast.to.v);
  return fractional && cast.this_ ? integer_of(*cast.this_) : std::nullopt;
}

}  // namespace

bool is_day_quotient(const ast::Expression& node) {
  if (node.kind() != Kind::Div) return false;
  const auto& q = node.as<ast::BinaryOp>();
  return q.left && q.right && dividend_of(*q.left) && integer_of(*q.right);
}

std::optional<std::int64_t> day_quotient_seconds(const ast::Expression& node) {
  constexpr std::int64_t kDaySeconds = 86400;
  if (!is_day_quotient(node)) return std::nullopt;
  const auto& q = node.as<ast::BinaryOp>();
  const std::int64_t days = *dividend_of(*q.left);
  const std::int64_t divisor = *integer_of(*q.right);
  if (divisor == 0 || days > INT64_MAX / kDaySeconds || days < INT64_MIN / kDaySeconds) return std::nullopt;
  const std::int64_t scaled = days * kDaySeconds;
  if (scaled % divisor != 0) return std::nullopt;
  return scaled / divisor;
}

Result<ExprPtr> transform_oracle_node(ExprPtr node) {
  static const KindTable table{kOracleKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
