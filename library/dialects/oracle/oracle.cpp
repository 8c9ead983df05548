#include "dialects/oracle/oracle.h"

#include <charconv>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/bitwise_calls.h"
#include "dialects/date_steps.h"
#include "dialects/format_calls.h"
#include "dialects/transform_notes.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"
#include "dialects/truth_aggregates.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/postgres_interval.h"
#include "parser/expressions/date_parts.h"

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
  return call_of_two("MOD", std::move(op.left), std::move(op.right));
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

// Oracle has no DATE_ADD, no week or quarter interval, and an interval literal holds at most two
// digits. Days and finer add NUMTODSINTERVAL, which keeps the value's type. Months go through
// ADD_MONTHS, which moves a month's last day to the other month's last day and gives a DATE: the
// earlier of the day moved and the day before moved and one on, counted as days from the value's
// day and added to the value, keeps the steps of the dialects that stop at the month's end, the
// time of day and the fractions of a TIMESTAMP. A finer unit is noted.
using U = ast::IntervalUnit;
using normalization::functions::fn;

// A whole number written as a number or a text ('3'), as a number.
std::optional<std::int64_t> whole_count(const ast::Expression& amount) {
  auto text = number_literal_text(amount);
  if (!text) text = plain_string_literal_text(amount);
  return text ? normalization::signed_integer_text(*text) : std::nullopt;
}
ExprPtr count_of(ExprPtr amount) {
  const auto n = whole_count(*amount);
  return n ? make_number_literal(*n) : std::move(amount);
}
ExprPtr scaled(ExprPtr amount, std::int64_t by) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 40;
  if (by == 1) return amount;
  if (const auto n = whole_count(*amount); n && *n > -kLimit && *n < kLimit) return make_number_literal(*n * by);
  return make_binary(Kind::Mul, parenthesize_compound(std::move(amount)), make_number_literal(by));
}
ExprPtr day_of(ExprPtr date) { return fn("TRUNC", std::move(date), make_string_literal("DD")); }
ExprPtr months_on(ExprPtr date, ExprPtr months) {
  ExprPtr day_before = make_binary(Kind::Sub, day_of(copy_node(*date)), make_number_literal(1));
  ExprPtr next = make_binary(Kind::Add, fn("ADD_MONTHS", std::move(day_before), copy_node(*months)), make_number_literal(1));
  ExprPtr moved = fn("LEAST", fn("ADD_MONTHS", day_of(copy_node(*date)), std::move(months)), std::move(next));
  ExprPtr days = make_binary(Kind::Sub, std::move(moved), day_of(copy_node(*date)));
  return make_binary(Kind::Add, std::move(date), fn("NUMTODSINTERVAL", std::move(days), make_string_literal("DAY")));
}

bool has_oracle_unit(U unit) {
  if (unit <= U::Second) return true;
  note_unsupported("date arithmetic in " + std::string(unit_word(unit)) + " units");
  return false;
}
// A step in Oracle's units: weeks in days, quarters (and years unless `years`) in months; the
// caller has checked the unit is not finer than seconds.
std::pair<ExprPtr, U> oracle_step(ExprPtr amount, U unit, bool years = false) {
  switch (unit) {
    case U::Year: return years ? std::pair{std::move(amount), unit} : std::pair{scaled(std::move(amount), 12), U::Month};
    case U::Quarter: return {scaled(std::move(amount), 3), U::Month};
    case U::Week: return {scaled(std::move(amount), 7), U::Day};
    default: return {std::move(amount), unit};
  }
}
ExprPtr day_to_second(ExprPtr amount, U unit) {
  return fn("NUMTODSINTERVAL", std::move(amount), make_string_literal(std::string(unit_word(unit))));
}
ExprPtr stepped(ExprPtr date, ExprPtr amount, U unit) {
  auto [count, oracle_unit] = oracle_step(std::move(amount), unit);
  if (oracle_unit == U::Month) return months_on(std::move(date), std::move(count));
  return make_binary(Kind::Add, std::move(date), day_to_second(std::move(count), oracle_unit));
}

std::optional<U> simple_unit_of(const ast::Interval& interval) {
  const auto* simple = interval.unit ? std::get_if<ast::IntervalUnitSpec::Simple>(&interval.unit->v) : nullptr;
  if (!simple || !interval.this_) return std::nullopt;
  return simple->unit;
}

// An interval as Oracle reads one: PostgreSQL's text ('2 days') split into amount and unit, weeks
// and quarters counted in days and months, and an amount other than a count of two digits
// through NUMTODSINTERVAL or NUMTOYMINTERVAL.
ExprPtr oracle_interval(ExprPtr node) {
  auto& interval = node->as<ast::Interval>();
  if (!interval.this_ || (interval.unit && !simple_unit_of(interval))) return node;
  std::optional<std::pair<ExprPtr, U>> read;
  if (interval.unit) {
    read = std::pair{copy_node(*interval.this_), *simple_unit_of(interval)};
  } else if (const auto text = plain_string_literal_text(*interval.this_)) {
    read = normalization::interval_from_text(*text);
  }
  if (!read) {
    note_unsupported("an interval of several units written as one text");
    return node;
  }
  if (!has_oracle_unit(read->second)) return node;
  auto [amount, unit] = oracle_step(count_of(std::move(read->first)), read->second, true);
  const auto n = whole_count(*amount);
  if (n && *n >= 0 && *n <= 99) return make_interval(make_string_literal(std::to_string(*n)), unit);
  if (unit != U::Month && unit != U::Year) return day_to_second(std::move(amount), unit);
  return fn("NUMTOYMINTERVAL", std::move(amount), make_string_literal(std::string(unit_word(unit))));
}

// The months of a year-to-month interval (a count of months or years, or NUMTOYMINTERVAL), moved
// out; null for another.
ExprPtr months_of(ast::Expression& interval) {
  if (interval.kind() == Kind::Interval) {
    auto& i = interval.as<ast::Interval>();
    const std::optional<U> unit = simple_unit_of(i);
    if (!unit || (*unit != U::Month && *unit != U::Year)) return nullptr;
    return scaled(count_of(std::move(i.this_)), *unit == U::Year ? 12 : 1);
  }
  if (interval.kind() != Kind::Function) return nullptr;
  auto& call = interval.as<ast::Function>();
  if (upper_name(call.name) != "NUMTOYMINTERVAL" || call.args.size() != 2) return nullptr;
  const auto unit = plain_string_literal_text(*call.args[1]);
  if (!unit) return nullptr;
  const std::string upper = upper_name(*unit);
  if (upper != "MONTH" && upper != "YEAR") return nullptr;
  return scaled(std::move(call.args[0]), upper == "YEAR" ? 12 : 1);
}
bool is_oracle_interval(const ast::Expression& node) {
  if (node.kind() == Kind::Interval) return true;
  if (node.kind() != Kind::Function) return false;
  return name_in(upper_name(node.as<ast::Function>().name), {"NUMTODSINTERVAL", "NUMTOYMINTERVAL"});
}

ExprPtr months_step(Kind op, ExprPtr date, ExprPtr months) {
  return months_on(std::move(date), op == Kind::Sub ? negated_amount(std::move(months)) : std::move(months));
}
// date + interval or date - interval; a step of months through ADD_MONTHS.
ExprPtr plus_interval(Kind op, ExprPtr date, ExprPtr interval) {
  if (ExprPtr months = months_of(*interval)) return months_step(op, std::move(date), std::move(months));
  return make_binary(op, std::move(date), std::move(interval));
}

ExprPtr date_step(ExprPtr node) {
  auto& add = node->as<ast::DateAddFunc>();
  if (!add.this_ || !add.interval) return node;
  const Kind op = node->kind() == Kind::DateSub ? Kind::Sub : Kind::Add;
  if (is_oracle_interval(*add.interval)) return plus_interval(op, std::move(add.this_), std::move(add.interval));
  if (!has_oracle_unit(add.unit)) return node;
  ExprPtr amount = op == Kind::Sub ? negated_amount(std::move(add.interval)) : std::move(add.interval);
  return stepped(std::move(add.this_), std::move(amount), add.unit);
}

// DATE_ADD(d, n) of the Hive family gives the date n days on; DATE_ADD(d, INTERVAL ...) as MySQL
// writes it and DATEADD(unit, n, d) step the value; DATE_SUB and DATESUB step back.
ExprPtr date_add_call(ast::Function& call, const CallRow& row) {
  const bool subtract = row.target == "SUB";
  auto& a = call.args;
  if (a.size() == 2 && is_oracle_interval(*a[1]))
    return plus_interval(subtract ? Kind::Sub : Kind::Add, std::move(a[0]), std::move(a[1]));
  if (a.size() == 2)
    return make_binary(subtract ? Kind::Sub : Kind::Add, day_of(std::move(a[0])), parenthesize_compound(std::move(a[1])));
  if (a.size() != 3 || subtract) {
    note_unsupported(upper_name(call.name) + " of " + std::to_string(a.size()) + " arguments");
    return nullptr;
  }
  const auto unit = parser::interval_unit_from_expression(*a[0]);
  if (!unit) {
    note_unsupported(upper_name(call.name) + " by a unit Oracle has no step for");
    return nullptr;
  }
  if (!has_oracle_unit(*unit)) return nullptr;
  // DATEADD keeps the whole part of a fraction, which NUMTODSINTERVAL would add.
  if (number_literal_text(*a[1]) && !whole_count(*a[1])) {
    note_unsupported("a DATEADD amount with a fraction");
    return nullptr;
  }
  std::optional<DateStep> step = read_date_step(call, false);
  return stepped(std::move(step->date), std::move(step->amount), step->unit);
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
    {"DATEADD", date_add_call},
    {"DATE_ADD", date_add_call},
    {"DATESUB", date_add_call, "SUB"},
    {"DATE_SUB", date_add_call, "SUB"},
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

// Oracle's day numbers (D, DY) follow the session's territory; TRUNC to 'IW' is the ISO week's
// Monday in every one, so the days since it count the weekday from Monday 0.
ExprPtr days_since_monday(ExprPtr date) {
  ExprPtr monday = fn("TRUNC", copy_node(*date), make_string_literal("IW"));
  return make_binary(Kind::Sub, fn("TRUNC", std::move(date)), std::move(monday));
}

// The weekday from Sunday 0 to Saturday 6.
ExprPtr days_since_sunday(ExprPtr date) {
  return fn("MOD", make_binary(Kind::Add, days_since_monday(std::move(date)), make_number_literal(1)), make_number_literal(7));
}

ExprPtr plus_one(ExprPtr days) { return make_paren(make_binary(Kind::Add, std::move(days), make_number_literal(1))); }

ExprPtr day_of_week(ExprPtr node) { return plus_one(days_since_sunday(std::move(node->as<ast::UnaryFunc>().this_))); }
ExprPtr day_of_week_iso(ExprPtr node) { return plus_one(days_since_monday(std::move(node->as<ast::UnaryFunc>().this_))); }

// The parts Oracle's EXTRACT lacks that a format element counts in every session: the day of the
// year, the quarter, the ISO week and its year (D and WW would follow the territory or January 1).
struct FormattedPart {
  std::string_view custom;  // empty: the field below
  bool (*is_field)(const ast::DateTimeField&);
  const char* element;
};

template <typename F>
bool field_is(const ast::DateTimeField& field) { return std::holds_alternative<F>(field.v); }

constexpr FormattedPart kFormattedParts[] = {
    {"", field_is<ast::DateTimeField::DayOfYear>, "DDD"},
    {"", field_is<ast::DateTimeField::Quarter>, "Q"},
    {"ISOWEEK", nullptr, "IW"},
    {"WEEKISO", nullptr, "IW"},
    {"ISOYEAR", nullptr, "IYYY"},
    {"YEAROFWEEKISO", nullptr, "IYYY"},
};

const char* format_element_of(const ast::DateTimeField& field) {
  const auto* custom = std::get_if<ast::DateTimeField::Custom>(&field.v);
  for (const FormattedPart& part : kFormattedParts)
    if (part.is_field ? part.is_field(field) : custom && ascii_iequals(custom->value, part.custom)) return part.element;
  return nullptr;
}

// The fields Oracle's EXTRACT reads; the epoch is noted apart.
bool oracle_extracts(const ast::DateTimeField& field) {
  using F = ast::DateTimeField;
  if (const auto* custom = std::get_if<F::Custom>(&field.v))
    return ascii_iequals(custom->value, "TIMEZONE_REGION") || ascii_iequals(custom->value, "TIMEZONE_ABBR");
  return field_is<F::Year>(field) || field_is<F::Month>(field) || field_is<F::Day>(field) || field_is<F::Hour>(field) ||
         field_is<F::Minute>(field) || field_is<F::Second>(field) || field_is<F::TimezoneHour>(field) ||
         field_is<F::TimezoneMinute>(field) || field_is<F::Epoch>(field);
}

// EXTRACT(DOW) counts from Sunday 0, EXTRACT(ISODOW) from Monday 1; Oracle's EXTRACT has neither.
// Nor has it the epoch: a DATE's seconds and a TIMESTAMP's are counted differently, and the
// value's type is not known here.
ExprPtr extract_weekday(ExprPtr node) {
  auto& e = node->as<ast::ExtractFunc>();
  if (std::holds_alternative<ast::DateTimeField::DayOfWeek>(e.field.v)) return days_since_sunday(std::move(e.this_));
  if (std::holds_alternative<ast::DateTimeField::Epoch>(e.field.v)) note_unsupported("the epoch seconds of a date and time");
  if (const char* element = format_element_of(e.field))
    return fn("TO_NUMBER", fn("TO_CHAR", std::move(e.this_), make_string_literal(element)));
  const auto* custom = std::get_if<ast::DateTimeField::Custom>(&e.field.v);
  if (custom && ascii_iequals(custom->value, "ISODOW")) return plus_one(days_since_monday(std::move(e.this_)));
  if (!oracle_extracts(e.field))
    note_unsupported("EXTRACT of " + (custom ? ascii_uppercase(custom->value) : ascii_uppercase(datetime_field_text(e.field))));
  return node;
}

ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", gen::oracle_format_model, gen::directive_without_oracle_form);
}

constexpr KindRow kOracleKinds[] = {
    {Kind::IntDiv, int_div_truncated<kTruncCall>},
    {Kind::TimeToStr, time_to_str},
    {Kind::DayOfWeek, day_of_week},
    {Kind::DayOfWeekIso, day_of_week_iso},
    {Kind::Extract, extract_weekday},
    {Kind::DateAdd, date_step},
    {Kind::DateSub, date_step},
    {Kind::Interval, oracle_interval},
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
    {Kind::CountIf, count_if_as_count},
    {Kind::LogicalAnd, truth_aggregate_as_numbers},
    {Kind::LogicalOr, truth_aggregate_as_numbers},
    {Kind::Function, oracle_function},
    {Kind::AggregateFunction, oracle_aggregate},
};

}  // namespace

bool oracle_month_step_applies(const ast::Expression& node) {
  const auto& op = node.as<ast::BinaryOp>();
  if (!op.left || !op.right) return false;
  const bool left_interval = node.kind() == Kind::Add && is_oracle_interval(*op.left);
  return left_interval != is_oracle_interval(*op.right);
}

ExprPtr oracle_month_step(ExprPtr node) {
  if (!oracle_month_step_applies(*node)) return node;
  auto& op = node->as<ast::BinaryOp>();
  const bool left_interval = node->kind() == Kind::Add && is_oracle_interval(*op.left);
  ExprPtr months = months_of(*(left_interval ? op.left : op.right));
  if (!months) return node;
  return months_step(node->kind(), std::move(left_interval ? op.right : op.left), std::move(months));
}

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

// Oracle has BITAND and no bitwise operators.
constexpr BitwiseCalls kOracleBits{"BITAND", "", "", "", "", ""};
constexpr auto kOracleBitRows = bitwise_rows<kOracleBits>();

const KindSet& oracle_transform_kinds() {
  static constexpr KindSet kinds = row_kinds({kOracleKinds, kOracleBitRows});
  return kinds;
}

Result<ExprPtr> transform_oracle_node(ExprPtr node) {
  static const KindTable table{kOracleKinds, kOracleBitRows};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
