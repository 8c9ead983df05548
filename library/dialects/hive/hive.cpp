#include "dialects/hive/hive.h"

#include <algorithm>
#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_notes.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// ---- calls ----

// DATE_SUB(d, n) is DATE_ADD(d, n * -1); DATE_SUB(d, INTERVAL ...) is d - INTERVAL ...
ExprPtr date_sub_call(ast::Function& call, const CallRow& row) {
  if (ExprPtr arithmetic = interval_arithmetic(call, row)) return arithmetic;
  if (call.args.size() != 2) return nullptr;
  ExprPtr amount = std::move(call.args[1]);
  const Kind kind = amount->kind();
  if (kind != Kind::Literal && kind != Kind::Identifier && kind != Kind::Column) amount = make_paren(std::move(amount));
  call.args[1] = make_binary(Kind::Mul, std::move(amount), make_number_text("-1"));
  return make_function_expr("DATE_ADD", std::move(call.args));
}

// TO_TIMESTAMP(s) is CAST(s AS TIMESTAMP); a CAST without a type would not read back.
ExprPtr to_timestamp_cast(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1) return nullptr;
  return make_cast(std::move(call.args[0]), ast::DataType{ast::DataType::Timestamp{}});
}

// DATE_TRUNC('unit', x): Hive's TRUNC takes the value first and cuts only to a year, quarter
// or month (any other unit gives NULL); its FLOOR_ calls cut to a week (from Monday), a day, an
// hour, a minute or a second. A unit with neither form is noted.
ExprPtr date_trunc_call(ast::Function& call, const CallRow&) {
  const auto unit = call.args.size() == 2 ? plain_string_literal_text(*call.args[0]) : std::nullopt;
  static constexpr std::string_view kTruncUnits[] = {"YEAR", "YYYY", "YY", "QUARTER", "Q", "MONTH", "MON", "MM"};
  static constexpr std::string_view kFloorUnits[] = {"WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};
  const std::string upper = unit ? ascii_uppercase(*unit) : std::string();
  if (std::ranges::find(kTruncUnits, upper) != std::end(kTruncUnits)) {
    std::swap(call.args[0], call.args[1]);
    return make_function_expr("TRUNC", std::move(call.args));
  }
  if (std::ranges::find(kFloorUnits, upper) != std::end(kFloorUnits)) {
    call.args.erase(call.args.begin());
    return make_function_expr("FLOOR_" + upper, std::move(call.args));
  }
  note_unsupported("DATE_TRUNC to a unit Hive has no form for");
  return nullptr;
}

constexpr CallRow kHiveCalls[] = {
    {"DATE_ADD", interval_arithmetic},
    {"ARRAY_AGG", rename_call, "COLLECT_LIST"},
    {"GROUP_CONCAT", rename_with_args, "COLLECT_LIST"},
    {"LISTAGG", rename_with_args, "COLLECT_LIST"},
    {"STRING_AGG", rename_with_args, "COLLECT_LIST"},
    {"ARRAY_LENGTH", rename_call, "SIZE"},
    {"ARRAY_SIZE", rename_call, "SIZE"},
    {"CARDINALITY", rename_call, "SIZE"},
    {"CEIL", ceil_of_one},
    {"CEILING", ceil_of_one},
    {"CHARINDEX", str_position_of_three},
    {"INSTR", rename_with_count, "LOCATE", 2},
    {"POSITION", rename_with_count, "LOCATE", 2},
    {"STRPOS", rename_swapped_pair, "LOCATE"},
    {"CURRENT_DATE", current_date_call},
    {"CURRENT_TIMESTAMP", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"NOW", current_timestamp_call},
    {"RAND", rand_call},
    {"RANDOM", rand_call},
    {"DATEPART", rename_call, "EXTRACT"},
    {"DATE_PART", date_part_to_extract},
    {"DATE_SUB", date_sub_call},
    {"DATE_TRUNC", date_trunc_call},
    {"FLATTEN", rename_with_count, "EXPLODE", 1},
    {"UNNEST", rename_with_count, "EXPLODE", 1},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"NVL", coalesce_of_pair},
    {"JSON_EXTRACT", rename_call, "GET_JSON_OBJECT"},
    {"JSON_EXTRACT_SCALAR", rename_call, "GET_JSON_OBJECT"},
    {"LEN", length_of_one},
    {"LOG", rename_with_count, "LN", 1},
    {"PARSE_JSON", rename_call, "FROM_JSON"},
    {"REGEXP_LIKE", rename_call, "RLIKE"},
    {"RLIKE", rename_call, "RLIKE"},
    {"REGEXP_REPLACE", rename_keeping_first, "REGEXP_REPLACE", 3},
    {"REGEXP_SUBSTR", regexp_substr_in_family, "HIVE"},
    {"STRFTIME", to_char_as_date_format},
    {"TO_CHAR", to_char_as_date_format},
    {"TO_TIMESTAMP", to_timestamp_cast},
};

// ---- nodes ----

ExprPtr hive_aggregate(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  if (!is_list_aggregate(aggregate, {"LISTAGG", "ARRAY_AGG", "STRING_AGG", "GROUP_CONCAT"})) return node;
  return make_function_expr("COLLECT_LIST", std::move(aggregate.args));
}

// Hive's CAST already yields NULL where a conversion fails.
// Hive's FLOOR_MINUTE(t) and its kin truncate a timestamp: read as DATE_TRUNC('MINUTE', t),
// the form every other target writes its own way.
ExprPtr floor_to_unit(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 1) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(std::string(row.target)));
  args.push_back(std::move(call.args[0]));
  return make_function_expr("DATE_TRUNC", std::move(args));
}

constexpr CallRow kHiveSourceCalls[] = {
    {"FLOOR_YEAR", floor_to_unit, "YEAR"},     {"FLOOR_QUARTER", floor_to_unit, "QUARTER"},
    {"FLOOR_MONTH", floor_to_unit, "MONTH"},   {"FLOOR_WEEK", floor_to_unit, "WEEK"},
    {"FLOOR_DAY", floor_to_unit, "DAY"},       {"FLOOR_HOUR", floor_to_unit, "HOUR"},
    {"FLOOR_MINUTE", floor_to_unit, "MINUTE"}, {"FLOOR_SECOND", floor_to_unit, "SECOND"},
};

ExprPtr safe_cast_to_cast(ExprPtr node) { return make_node(Kind::Cast, std::move(node->as<ast::Cast>())); }

ExprPtr hive_function(ExprPtr node) { return rewrite_hive_function(std::move(node->as<ast::Function>())); }
ExprPtr hive_source_function(ExprPtr node) {
  static const CallTable table{kHiveCalls, kHiveSourceCalls};
  return table.apply(std::move(node));
}

// Hive's DATE_ADD takes days: a typed addition becomes d + INTERVAL 'n' UNIT, an amount that is
// no number in parentheses; a unit finer than seconds, which Hive's intervals lack, is noted.
ExprPtr hive_date_step(ExprPtr node) {
  if (ExprPtr interval = date_step_as_interval(node->kind(), node->as<ast::DateAddFunc>(), false)) return interval;
  note_unsupported("date arithmetic in units finer than seconds");
  return node;
}

constexpr KindRow kHiveKinds[] = {
    {Kind::DateAdd, hive_date_step},
    {Kind::DateSub, hive_date_step},
    {Kind::ILike, ilike_to_lowered_like},
    {Kind::Concat, concat_operator_to_call},
    {Kind::Function, hive_function},
    {Kind::AggregateFunction, hive_aggregate},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::SafeCast, safe_cast_to_cast},
    {Kind::Random, random_to_rand},
    {Kind::Unnest, unnest_to_explode},
    {Kind::GroupConcat, concat_ws_of_collected},
    {Kind::StringAgg, concat_ws_of_collected},
    {Kind::ListAgg, concat_ws_of_collected},
    {Kind::WithinGroup, concat_ws_of_collected},
};

constexpr KindRow kHiveSourceKinds[] = {
    {Kind::Function, hive_source_function},
};

}  // namespace

ExprPtr rewrite_hive_function(ast::Function call) {
  static const CallTable table{kHiveCalls};
  return table.apply(std::move(call));
}

Result<ExprPtr> transform_hive_node(ExprPtr node) {
  static const KindTable table{kHiveKinds};
  return table.apply(std::move(node));
}

const KindSet& hive_transform_kinds() {
  static const KindSet kinds = row_kinds({kHiveKinds});
  return kinds;
}

Result<ExprPtr> transform_hive_source_node(ExprPtr node) {
  static const KindTable table{kHiveKinds, kHiveSourceKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
