#include "dialects/mysql/mysql.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/column_definitions.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stable_sort.h"
#include "core/text_case.h"
#include "dialects/delete_using.h"
#include "dialects/format_calls.h"
#include "dialects/json_path_text.h"
#include "dialects/mysql/mysql_functions.h"
#include "dialects/mysql/mysql_group_concat.h"
#include "dialects/named_rules.h"
#include "dialects/quantified_lists.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "traversal/children.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using DT = DataType;

// ---- Casts --------------------------------------------------------------------------------

template <class... Variants>
bool holds_any(const DataType& type) {
  return (std::holds_alternative<Variants>(type.v) || ...);
}

DataType custom(std::string name) { return DataType{DT::Custom{std::move(name)}}; }

DataType mysql_custom_cast_type(DataType type) {
  const std::string upper = ascii_uppercase(std::get<DT::Custom>(type.v).name);
  if (name_in(upper, {"UINT", "UBIGINT", "UTINYINT", "USMALLINT", "UMEDIUMINT"})) return custom("UNSIGNED");
  if (upper == "MEDIUMINT") return custom("SIGNED");
  if (name_in(upper, {"LONGTEXT", "TINYTEXT", "LONGBLOB", "TINYBLOB", "MEDIUMTEXT", "MEDIUMBLOB"})) return custom(upper);
  return type;
}

// Oracle's DATE holds a time of day.
bool is_oracle_date(const DataType& type) {
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  return oracle && std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v);
}

// Oracle's numbers keep their digits; MySQL's CAST has no INT, and DECIMAL(p, 0) rounds as
// NUMBER(p) does. The other number forms are written as DECIMAL, FLOAT or DOUBLE.
std::optional<DataType> mysql_oracle_number(const DataType& type) {
  using O = OracleDataType;
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  if (!oracle) return std::nullopt;
  if (const auto* number = std::get_if<O::Number>(&oracle->oracle_type.v);
      number && number->precision && number->scale.value_or(0) == 0)
    return DataType{DT::Decimal{number->precision, 0u}};
  if (std::holds_alternative<O::Number>(oracle->oracle_type.v) || std::holds_alternative<O::Float>(oracle->oracle_type.v) ||
      std::holds_alternative<O::BinaryFloat>(oracle->oracle_type.v) ||
      std::holds_alternative<O::BinaryDouble>(oracle->oracle_type.v))
    return type;
  return std::nullopt;
}

DataType mysql_cast_type(DataType type) {
  // Every MySQL value may be NULL.
  if (auto* nullable = std::get_if<DT::Nullable>(&type.v)) return mysql_cast_type(std::move(*nullable->inner));
  if (holds_any<DT::Array, DT::List, DT::Map, DT::Struct>(type)) {
    note_unsupported("a cast to an array, map or struct type");
    return type;
  }
  if (is_oracle_date(type)) return custom("DATETIME");
  if (auto number = mysql_oracle_number(type)) return std::move(*number);
  if (holds_any<DT::Boolean, DT::TinyInt, DT::SmallInt, DT::Int, DT::BigInt>(type)) return custom("SIGNED");
  if (holds_any<DT::UInt8, DT::UInt16, DT::UInt32, DT::UInt64>(type)) return custom("UNSIGNED");
  if (const auto* varchar = std::get_if<DT::VarChar>(&type.v)) return DataType{DT::Char{varchar->length}};
  // JSONB values stay JSON: CHAR would turn them into text.
  if (std::holds_alternative<DT::JsonB>(type.v)) return DataType{DT::Json{}};
  // CAST takes BINARY, which without a length keeps the bytes as they are, as VARBINARY does.
  if (const auto* bytes = std::get_if<DT::VarBinary>(&type.v); bytes && !bytes->length) return DataType{DT::Binary{}};
  if (holds_any<DT::Float, DT::Double, DT::Decimal, DT::Char, DT::Binary, DT::VarBinary, DT::Date, DT::Time, DT::Json,
                DT::Enum, DT::Set, DT::CharacterSet>(type))
    return type;
  if (std::holds_alternative<DT::Custom>(type.v)) return mysql_custom_cast_type(std::move(type));
  return DataType{DT::Char{}};
}

// ---- MAKE_INTERVAL ------------------------------------------------------------------------

struct IntervalPart {
  ExprPtr value;
  IntervalUnit unit;
};

constexpr IntervalUnit kPositionalUnits[] = {IntervalUnit::Year, IntervalUnit::Month,  IntervalUnit::Week,
                                             IntervalUnit::Day,  IntervalUnit::Hour,   IntervalUnit::Minute,
                                             IntervalUnit::Second};

struct NamedUnit {
  std::string_view name;
  IntervalUnit unit;
};

constexpr NamedUnit kNamedUnits[] = {
    {"year", IntervalUnit::Year},     {"years", IntervalUnit::Year},     {"month", IntervalUnit::Month},
    {"months", IntervalUnit::Month},  {"week", IntervalUnit::Week},      {"weeks", IntervalUnit::Week},
    {"day", IntervalUnit::Day},       {"days", IntervalUnit::Day},       {"hour", IntervalUnit::Hour},
    {"hours", IntervalUnit::Hour},    {"min", IntervalUnit::Minute},     {"mins", IntervalUnit::Minute},
    {"minute", IntervalUnit::Minute}, {"minutes", IntervalUnit::Minute}, {"sec", IntervalUnit::Second},
    {"secs", IntervalUnit::Second},   {"second", IntervalUnit::Second},  {"seconds", IntervalUnit::Second},
};

std::optional<IntervalUnit> named_unit(std::string_view name) {
  const std::string lower = ascii_lowercase(name);
  for (const NamedUnit& row : kNamedUnits)
    if (row.name == lower) return row.unit;
  return std::nullopt;
}

std::vector<IntervalPart> make_interval_node_parts(MakeInterval& m) {
  std::vector<IntervalPart> parts;
  ExprPtr* fields[] = {&m.year, &m.month, &m.week, &m.day, &m.hour, &m.minute, &m.second};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    if (*fields[i]) parts.push_back({std::move(*fields[i]), kPositionalUnits[i]});
  return parts;
}

std::vector<IntervalPart> make_interval_call_parts(std::vector<ExprPtr>& args) {
  std::vector<IntervalPart> parts;
  std::size_t positional = 0;
  for (ExprPtr& arg : args) {
    // A part of another name the normalization took out (and noted) leaves its place empty.
    if (!arg) continue;
    if (arg->kind() == Kind::NamedArgument) {
      auto& named = arg->as<NamedArgument>();
      if (auto unit = named_unit(named.name.name)) parts.push_back({std::move(named.value_), *unit});
    } else if (positional < std::size(kPositionalUnits)) {
      parts.push_back({std::move(arg), kPositionalUnits[positional++]});
    }
  }
  return parts;
}

// ---- Node kinds ---------------------------------------------------------------------------

ExprPtr casts(ExprPtr n) {
  if (n->kind() != Kind::Cast) n = try_cast_as_cast(std::move(n));
  return rewrite_mysql_cast(std::move(n->as<Cast>()));
}
ExprPtr add(ExprPtr n) { return expand_make_interval(std::move(n), false); }
ExprPtr sub(ExprPtr n) { return expand_make_interval(std::move(n), true); }

ExprPtr comparison(ExprPtr n) {
  auto& op = n->as<BinaryOp>();
  op.left = parenthesize_marked_json_extract(std::move(op.left));
  op.right = parenthesize_marked_json_extract(std::move(op.right));
  return n;
}

ExprPtr not_node(ExprPtr n) {
  auto& op = n->as<UnaryOp>();
  op.this_ = parenthesize_marked_json_extract(std::move(op.this_));
  return n;
}

ExprPtr in_node(ExprPtr n) {
  auto& in = n->as<In>();
  in.this_ = parenthesize_marked_json_extract(std::move(in.this_));
  return n;
}

ExprPtr ilike(ExprPtr n) {
  auto& op = n->as<LikeOp>();
  op.left = make_unary_func(Kind::Lower, std::move(op.left));
  op.right = make_unary_func(Kind::Lower, std::move(op.right));
  op.inferred_type.reset();
  return make_node(Kind::Like, std::move(op));
}

ExprPtr array_overlaps(ExprPtr n) { return make_node(Kind::And, std::move(n->as<BinaryOp>())); }

ExprPtr json_extract_call(JsonExtractFunc& extract) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(extract.this_));
  args.push_back(std::move(extract.path));
  return make_function_expr("JSON_EXTRACT", std::move(args));
}

ExprPtr member_of(ExprPtr n) {
  ExprPtr& right = n->as<BinaryOp>().right;
  const Kind kind = right->kind();
  if ((kind != Kind::JsonExtract && kind != Kind::JsonExtractScalar) || !right->as<JsonExtractFunc>().arrow_syntax) return n;
  ExprPtr extract = json_extract_call(right->as<JsonExtractFunc>());
  if (kind == Kind::JsonExtractScalar) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(extract));
    extract = make_function_expr("JSON_UNQUOTE", std::move(args));
  }
  right = std::move(extract);
  return n;
}

// MySQL has no COUNT_IF: a count of the rows meeting the condition.
ExprPtr count_if(ExprPtr n) {
  auto& agg = n->as<AggFunc>();
  return conditional_count(std::move(agg.this_), std::move(agg.filter), agg.distinct);
}

ExprPtr aggregate_function(ExprPtr n) {
  auto& agg = n->as<AggregateFunction>();
  if (!agg.args.empty() && name_in(agg.name, {"COUNT_IF"}))
    return conditional_count(std::move(agg.args[0]), std::move(agg.filter), agg.distinct);
  if (agg.args.empty() || !name_in(agg.name, {"ARRAY_AGG", "STRING_AGG"})) return n;
  // GROUP_CONCAT's comma-joined text is no array.
  if (name_in(agg.name, {"ARRAY_AGG"})) note_unsupported("ARRAY_AGG");
  // DISTINCT and ORDER BY change the result, and GROUP_CONCAT takes both.
  ExprPtr concat = group_concat_of(std::move(agg.args));
  auto& g = concat->as<GroupConcatFunc>();
  g.distinct = agg.distinct;
  if (!agg.order_by.empty()) g.order_by = std::move(agg.order_by);
  return concat;
}

ExprPtr data_type(ExprPtr n) {
  auto& type = n->as<DataType>();
  if (auto* timestamp = std::get_if<DT::Timestamp>(&type.v)) timestamp->timezone = false;
  else if (is_timestamp_type(type)) type = DataType{DT::Timestamp{}};
  return n;
}

// MySQL spells an unsigned column as its signed type with UNSIGNED after it.
void unsigned_column_type(ColumnDef& column) {
  DataType& type = column.data_type;
  if (std::holds_alternative<DT::UInt8>(type.v)) type = DataType{DT::TinyInt{}};
  else if (std::holds_alternative<DT::UInt16>(type.v)) type = DataType{DT::SmallInt{}};
  else if (std::holds_alternative<DT::UInt32>(type.v)) type = DataType{DT::Int{}};
  else if (std::holds_alternative<DT::UInt64>(type.v)) type = DataType{DT::BigInt{}};
  else return;
  column.unsigned_ = true;
}

ExprPtr substring(ExprPtr n) {
  n->as<SubstringFunc>().from_for_syntax = false;
  return n;
}

bool keeps_zone(const Expression& e) {
  if (e.kind() == Kind::CurrentDate || e.kind() == Kind::CurrentTimestamp) return true;
  return e.kind() == Kind::Function && e.as<Function>().no_parens &&
         name_in(e.as<Function>().name, {"CURRENT_TIMESTAMP", "CURRENT_DATE"});
}

// The current time's wall clock in a zone: UTC_TIMESTAMP() itself for UTC, else converted
// from it (an offset needs no time-zone tables for UTC's side).
ExprPtr current_time_in_zone(AtTimeZone& at) {
  const bool date = at.this_->kind() == Kind::CurrentDate ||
                    (at.this_->kind() == Kind::Function && ascii_iequals(at.this_->as<Function>().name, "CURRENT_DATE"));
  if (is_utc_zone_literal(at.zone.get())) return make_function_expr(date ? "UTC_DATE" : "UTC_TIMESTAMP", {});
  if (date) {
    note_unsupported("CURRENT_DATE in another time zone");
    return std::move(at.this_);
  }
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("UTC_TIMESTAMP", {}));
  args.push_back(make_string_literal("+00:00"));
  args.push_back(std::move(at.zone));
  return make_function_expr("CONVERT_TZ", std::move(args));
}



ExprPtr nvl(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  return make_var_arg_func(Kind::Coalesce, present_args(std::move(f.this_), std::move(f.expression)));
}

// GROUP_CONCAT keeps the aggregate's DISTINCT and ordering; its comma-joined text is no array,
// which the target's checks note.
ExprPtr array_agg(ExprPtr n) {
  n->as<AggFunc>().name = "GROUP_CONCAT";
  return n;
}

struct OneArgumentCall {
  Kind kind;
  std::string_view name;
};

constexpr OneArgumentCall kOneArgumentCalls[] = {
    {Kind::LogicalAnd, "MIN"},           {Kind::LogicalOr, "MAX"},          {Kind::BitwiseCount, "BIT_COUNT"},
    {Kind::DayOfWeek, "DAYOFWEEK"},      {Kind::DayOfMonth, "DAYOFMONTH"},  {Kind::DayOfYear, "DAYOFYEAR"},
    {Kind::WeekOfYear, "WEEKOFYEAR"},    {Kind::TimeStrToUnix, "UNIX_TIMESTAMP"}, {Kind::BitwiseAndAgg, "BIT_AND"},
    {Kind::BitwiseOrAgg, "BIT_OR"},      {Kind::BitwiseXorAgg, "BIT_XOR"},
};

ExprPtr& this_of(Expression& n) {
  switch (n.kind()) {
    case Kind::LogicalAnd:
    case Kind::LogicalOr:
    case Kind::BitwiseAndAgg:
    case Kind::BitwiseOrAgg:
    case Kind::BitwiseXorAgg: return n.as<AggFunc>().this_;
    default: return n.as<UnaryFunc>().this_;
  }
}

// MySQL's MIN, MAX and BIT_ aggregates take neither DISTINCT nor FILTER: a filtered row's value
// is NULL, which they skip; DISTINCT changes only an XOR, where no call form keeps it.
void fold_aggregate_clauses(Expression& n) {
  if (!n.try_as<AggFunc>()) return;
  auto& agg = n.as<AggFunc>();
  if (agg.distinct && n.kind() == Kind::BitwiseXorAgg) note_unsupported("BIT_XOR of distinct values");
  if (!agg.filter) return;
  CaseBranches branches;
  branches.emplace_back(std::move(agg.filter), std::move(agg.this_));
  agg.this_ = make_case(std::move(branches), nullptr);
}

ExprPtr one_argument_call(ExprPtr n) {
  fold_aggregate_clauses(*n);
  for (const OneArgumentCall& row : kOneArgumentCalls)
    if (row.kind == n->kind()) return make_function_expr(std::string(row.name), present_args(std::move(this_of(*n))));
  return n;
}

ExprPtr mod_func(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  return make_binary(Kind::Mod, std::move(f.this_), std::move(f.expression));
}

ExprPtr random(ExprPtr) { return make_node(Kind::Rand, Rand{}); }

ExprPtr time_to_str(ExprPtr n) { return mysql_date_format_of(std::move(n)); }
ExprPtr session_user(ExprPtr) { return make_function_expr("SESSION_USER", {}); }

ExprPtr null_safe_neq(ExprPtr n) {
  auto& op = n->as<BinaryOp>();
  return make_not(make_binary(Kind::NullSafeEq, std::move(op.left), std::move(op.right)));
}

ExprPtr identifier_node(Identifier id) { return make_node(Kind::Identifier, std::move(id)); }

ExprPtr show(ExprPtr n) {
  auto& s = n->as<Show>();
  if (s.this_ == "SLAVE STATUS") {
    s.this_ = "REPLICA STATUS";
    return n;
  }
  if ((s.this_ != "INDEX" && s.this_ != "COLUMNS") || s.db || !s.target || s.target->kind() != Kind::Table) return n;
  auto& table = s.target->as<TableRef>();
  if (!table.schema && !table.catalog) return n;
  Identifier db = table.schema ? std::move(*table.schema) : std::move(*table.catalog);
  Identifier name = std::move(table.name);
  s.db = identifier_node(std::move(db));
  s.target = identifier_node(std::move(name));
  return n;
}

// Without a unit TIMESTAMPDIFF cannot be written; one with a unit keeps the node.
ExprPtr timestamp_diff(ExprPtr n) {
  auto& diff = n->as<TimestampDiff>();
  if (diff.unit) return n;
  return make_function_expr("TIMESTAMPDIFF", present_args(std::move(diff.this_), std::move(diff.expression)));
}

ExprPtr time_from_parts(ExprPtr n) {
  auto& t = n->as<TimeFromParts>();
  return make_function_expr("MAKETIME", present_args(std::move(t.hour), std::move(t.min), std::move(t.sec)));
}

ExprPtr json_extract_colon(ExprPtr n) {
  auto& j = n->as<JSONExtract>();
  if (!j.variant_extract) return n;
  ExprPtr path = std::move(j.expression);
  if (auto text = plain_string_literal_text(*path)) path = make_string_literal(to_mysql_json_path(*text));
  return make_function_expr("JSON_EXTRACT", present_args(std::move(j.this_), std::move(path)));
}

// A negative length has no meaning for INSERT's count; it is written as its digits anyway.
ExprPtr stuff(ExprPtr n) {
  auto& s = n->as<Stuff>();
  ExprPtr length = s.length ? (*s.length < 0 ? make_number_literal(*s.length) : number_literal_from_int(static_cast<std::uint64_t>(*s.length)))
                            : nullptr;
  return make_function_expr("INSERT", present_args(std::move(s.this_), std::move(s.start), std::move(length),
                                                   std::move(s.expression)));
}

// INSERT keeps the text as it is for a start past its end, where OVERLAY appends: the text
// around the placed part instead.
ExprPtr overlay(ExprPtr n) {
  return make_function_expr("CONCAT", overlay_parts(std::move(n->as<OverlayFunc>()), "SUBSTRING", greatest_with_one));
}

// Fields EXTRACT has no unit for: the day of the year, the epoch seconds and the ISO weekday
// (Monday 1), which WEEKDAY counts from Monday 0.
ExprPtr extract(ExprPtr n) {
  auto& e = n->as<ExtractFunc>();
  using F = DateTimeField;
  if (std::holds_alternative<F::DayOfYear>(e.field.v)) return make_function_expr("DAYOFYEAR", present_args(std::move(e.this_)));
  if (std::holds_alternative<F::Epoch>(e.field.v)) return mysql_epoch_extract(std::move(n), DialectType::MySQL);
  const auto* custom = std::get_if<F::Custom>(&e.field.v);
  if (!custom || !ascii_iequals(custom->value, "ISODOW")) return n;
  ExprPtr weekday = make_function_expr("WEEKDAY", present_args(std::move(e.this_)));
  return make_paren(make_binary(Kind::Add, std::move(weekday), make_number_literal(1)));
}

struct KindRule {
  Kind kind;
  ExprPtr (*rewrite)(ExprPtr);
};

ExprPtr random_uuid(ExprPtr) { return random_uuid_text(DialectType::MySQL); }

// ---- Window order -------------------------------------------------------------------------

// What a value the same on every row is made of: literals, their casts, arithmetic and tests,
// a query of no table.
constexpr KindSet kRowlessKinds{Kind::Literal, Kind::Boolean, Kind::Null, Kind::Paren, Kind::Neg,
                                Kind::Cast,    Kind::Add,     Kind::Sub,  Kind::Mul,   Kind::Div,
                                Kind::Case,    Kind::Is,      Kind::Not,  Kind::Eq,    Kind::Subquery,
                                Kind::Select};

bool constant_value(const Expression* value) {
  std::vector<const Expression*> stack{value};
  while (!stack.empty()) {
    const Expression* e = stack.back();
    stack.pop_back();
    if (!e) continue;
    if (!kRowlessKinds.contains(e->kind())) return false;
    traversal::push_child_refs(*e, stack);
  }
  return true;
}
bool constant_key(const Ordered& key) { return constant_value(key.this_.get()); }
bool constant_partition(const ExprPtr& key) { return key && constant_value(key.get()); }

// MariaDB, which the tests run as MySQL, reads a window sorted by constants alone as unsorted
// and then splits another window's partitions row by row (SUM(n) OVER (PARTITION BY d) beside
// RANK() OVER (ORDER BY 0) sums each row alone). A constant key sorts nothing: it goes where
// other keys remain; alone it is RAND() * 0, as equal on every row (all rows peers, as under
// the constant), which MariaDB does not fold. RANK and its kin take no window without an order.
// A window partitioned by constants breaks its neighbours alike (SUM(0.5) OVER (PARTITION BY
// CAST(0 AS SIGNED)) beside SUM(n) OVER (PARTITION BY i)): a constant partitions nothing and goes.
ExprPtr window_function(ExprPtr n) {
  std::erase_if(n->as<WindowFunction>().over.partition_by, constant_partition);
  auto& order = n->as<WindowFunction>().over.order_by;
  if (!std::ranges::any_of(order, constant_key)) return n;
  if (!std::ranges::all_of(order, constant_key)) {
    std::erase_if(order, constant_key);
    return n;
  }
  order.resize(1);
  order[0] = Ordered{};
  order[0].this_ = make_binary(Kind::Mul, make_node(Kind::Rand, Rand{}), make_number_literal(0));
  return n;
}

ExprPtr null_if(ExprPtr n) {
  auto& f = n->as<BinaryFunc>();
  return mysql_null_if(std::move(n), f.this_, f.expression);
}

constexpr KindRule kKindRules[] = {
    {Kind::Cast, casts},
    {Kind::Uuid, random_uuid},
    {Kind::TryCast, casts},
    {Kind::SafeCast, casts},
    {Kind::Add, add},
    {Kind::Sub, sub},
    {Kind::Eq, comparison},
    {Kind::Neq, comparison},
    {Kind::Lt, comparison},
    {Kind::Lte, comparison},
    {Kind::Gt, comparison},
    {Kind::Gte, comparison},
    {Kind::Not, not_node},
    {Kind::In, in_node},
    {Kind::Delete, [](ExprPtr n) { return delete_using_as_exists(std::move(n), true); }},
    {Kind::Any, quantified_list_as_tests},
    {Kind::All, quantified_list_as_tests},
    {Kind::ILike, ilike},
    {Kind::ArrayOverlaps, array_overlaps},
    {Kind::MemberOf, member_of},
    {Kind::AggregateFunction, aggregate_function},
    {Kind::CountIf, count_if},
    {Kind::ApproxCountDistinct, approx_count_distinct_as_count},
    {Kind::ApproxDistinct, approx_count_distinct_as_count},
    {Kind::Contains, [](ExprPtr n) { return contains_as_position(std::move(n), TextMatch::Bytes); }},
    {Kind::StartsWith, [](ExprPtr n) { return starts_with_as_position(std::move(n), TextMatch::Bytes); }},
    {Kind::EndsWith, [](ExprPtr n) { return ends_with_as_substring(std::move(n), TextMatch::Bytes); }},
    {Kind::DataType, data_type},
    {Kind::CreateTable, unsigned_column_types},
    {Kind::ColumnDef, unsigned_column_types},
    {Kind::AlterTable, unsigned_column_types},
    {Kind::Substring, substring},
    {Kind::AtTimeZone, mysql_at_time_zone},
    {Kind::DateDiff, mysql_date_diff},
    {Kind::Nvl, nvl},
    {Kind::DateTrunc, mysql_date_trunc},
    {Kind::TimestampTrunc, mysql_date_trunc},
    {Kind::GroupConcat, mysql_group_concat},
    {Kind::StringAgg, mysql_group_concat},
    {Kind::ListAgg, mysql_group_concat},
    {Kind::WithinGroup, mysql_group_concat},
    {Kind::ArrayAgg, array_agg},
    {Kind::LogicalAnd, one_argument_call},
    {Kind::LogicalOr, one_argument_call},
    {Kind::BitwiseCount, one_argument_call},
    {Kind::DayOfWeek, one_argument_call},
    {Kind::DayOfMonth, one_argument_call},
    {Kind::DayOfYear, one_argument_call},
    {Kind::WeekOfYear, one_argument_call},
    {Kind::TimeStrToUnix, one_argument_call},
    {Kind::BitwiseAndAgg, one_argument_call},
    {Kind::BitwiseOrAgg, one_argument_call},
    {Kind::BitwiseXorAgg, one_argument_call},
    {Kind::ModFunc, mod_func},
    {Kind::Random, random},
    {Kind::SessionUser, session_user},
    {Kind::NullSafeNeq, null_safe_neq},
    {Kind::Show, show},
    {Kind::TimestampDiff, timestamp_diff},
    {Kind::TimeFromParts, time_from_parts},
    {Kind::JSONExtract, json_extract_colon},
    {Kind::Stuff, stuff},
    {Kind::Overlay, overlay},
    {Kind::UnixToTime, mysql_time_of_epoch},
    {Kind::Extract, extract},
    {Kind::TimeToStr, time_to_str},
    {Kind::WindowFunction, window_function},
    {Kind::NullIf, null_if},
};

}  // namespace

// A value in UTC is its wall clock, which a zone-less DATETIME holds; another zone is noted.
ExprPtr mysql_at_time_zone(ExprPtr n) {
  auto& at = n->as<AtTimeZone>();
  if (keeps_zone(*at.this_)) return current_time_in_zone(at);
  if (!is_utc_zone_literal(at.zone.get())) note_unsupported("AT TIME ZONE a zone other than UTC");
  return std::move(at.this_);
}

ExprPtr unsigned_column_types(ExprPtr node) {
  for_each_column_definition(*node, unsigned_column_type);
  return node;
}

bool is_timestamp_type(const DataType& type) {
  if (std::holds_alternative<DT::Timestamp>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && name_in(custom->name, {"TIMESTAMPTZ", "TIMESTAMPLTZ"});
}

// MariaDB sizes a DIV's text by its dividend's, which a negative quotient of a dividend narrower
// than a column's overflows (CAST(7 DIV -4 AS CHAR) is '-' in a UNION, a window or a join, and
// so is that of a SIGNED cast of the DIV): a text of a length holds any integer's.
void quotient_text_of_full_width(Cast& cast) {
  const Expression* operand = without_parens(cast.this_.get());
  auto* text = std::get_if<DT::Char>(&cast.to.v);
  if (!operand || operand->kind() != Kind::IntDiv || !text || text->length) return;
  const Expression* dividend = without_parens(operand->as<BinaryFunc>().this_.get());
  if (dividend && dividend->kind() != Kind::Column) text->length = 21;
}

ExprPtr rewrite_mysql_cast(Cast cast) {
  if (is_timestamp_type(cast.to)) return make_function_expr("TIMESTAMP", present_args(std::move(cast.this_)));
  cast.to = mysql_cast_type(std::move(cast.to));
  quotient_text_of_full_width(cast);
  cast.inferred_type.reset();
  return make_node(Kind::Cast, std::move(cast));
}

// Years and months make one count of months, weeks and days one of days, added in that order
// as MAKE_INTERVAL's are: 2020-02-29 plus a year and a month is 2021-03-29, not the 28th a year
// then a month after gives. A place of 0 adds nothing.
std::optional<std::int64_t> whole_number(const Expression& e) {
  const auto text = number_literal_text(e);
  std::int64_t v = 0;
  if (!text || std::from_chars(text->data(), text->data() + text->size(), v).ptr != text->data() + text->size()) return std::nullopt;
  return v;
}
ExprPtr scaled_sum(ExprPtr value, std::int64_t factor, ExprPtr added) {
  const auto v = whole_number(*value);
  const auto a = added ? whole_number(*added) : std::optional<std::int64_t>{0};
  if (v && a && *v <= INT32_MAX && *v >= INT32_MIN && *a <= INT32_MAX && *a >= INT32_MIN)
    return make_number_literal(*v * factor + *a);
  ExprPtr scaled = make_binary(Kind::Mul, std::move(value), make_number_literal(factor));
  return make_paren(added ? make_binary(Kind::Add, std::move(scaled), std::move(added)) : std::move(scaled));
}
void merge_into(std::vector<IntervalPart>& parts, IntervalUnit from, IntervalUnit into, std::int64_t factor) {
  auto at = [&](IntervalUnit u) { return std::ranges::find(parts, u, &IntervalPart::unit); };
  auto f = at(from);
  if (f == parts.end()) return;
  ExprPtr value = std::move(f->value);
  parts.erase(f);
  auto t = at(into);
  if (t == parts.end()) {
    parts.push_back({scaled_sum(std::move(value), factor, nullptr), into});
    return;
  }
  t->value = scaled_sum(std::move(value), factor, std::move(t->value));
}
std::vector<IntervalPart> calendar_merged(std::vector<IntervalPart> parts) {
  std::erase_if(parts, [](const IntervalPart& p) { return whole_number(*p.value) == 0; });
  merge_into(parts, IntervalUnit::Year, IntervalUnit::Month, 12);
  merge_into(parts, IntervalUnit::Week, IntervalUnit::Day, 7);
  stable_sort_items(parts, {}, [](const IntervalPart& p) { return std::ranges::find(kPositionalUnits, p.unit) - std::begin(kPositionalUnits); });
  return parts;
}

ExprPtr expand_make_interval(ExprPtr node, bool subtract) {
  auto& op = node->as<BinaryOp>();
  const Expression& right = *op.right;
  const bool call = right.kind() == Kind::Function && ascii_iequals(right.as<Function>().name, "MAKE_INTERVAL");
  if (right.kind() != Kind::MakeInterval && !call) return node;
  // Only the parts taken are moved out, so with none the node is still whole.
  std::vector<IntervalPart> parts = call ? make_interval_call_parts(op.right->as<Function>().args)
                                         : make_interval_node_parts(op.right->as<MakeInterval>());
  if (parts.empty()) return node;
  parts = calendar_merged(std::move(parts));
  if (parts.empty()) return std::move(op.left);
  ExprPtr sum = std::move(op.left);
  for (IntervalPart& part : parts) {
    // A number amount is written quoted, as this target writes every literal interval.
    if (auto digits = number_literal_text(*part.value)) part.value = make_string_literal(std::string(*digits));
    sum = make_binary(subtract ? Kind::Sub : Kind::Add, std::move(sum), make_interval(std::move(part.value), part.unit));
  }
  return sum;
}

Result<ExprPtr> transform_mysql_node(ExprPtr node) {
  if (node->kind() == Kind::Function) return rewrite_mysql_function(std::move(node));
  static const FirstRowByKind<KindRule> rules(kKindRules);
  if (const KindRule* rule = rules.find(node->kind())) return rule->rewrite(std::move(node));
  return node;
}

const KindSet& mysql_transform_kinds() {
  static constexpr KindSet kinds = kinds_of(kKindRules, KindSet{Kind::Function});
  return kinds;
}

}  // namespace trelvane::dialects
