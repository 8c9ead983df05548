#include "dialects/clickhouse/clickhouse.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/clickhouse/date_calls.h"
#include "dialects/clickhouse/shared_types.h"
#include "dialects/clickhouse_aggregates.h"
#include "dialects/dialect.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "generator/core/generate_entries.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

ExprPtr fresh(std::string_view name, std::vector<ExprPtr> args) { return make_function_expr(std::string(name), std::move(args)); }

ExprPtr like_node(Kind kind, ExprPtr left, ExprPtr right) {
  ast::LikeOp like;
  like.left = std::move(left);
  like.right = std::move(right);
  return make_node(kind, std::move(like));
}

// ---- node kinds ----

// ClickHouse reads a bare value list element as written; a parenthesised one keeps its
// operators' grouping whatever the column type.
ExprPtr parenthesized_values(ExprPtr node) {
  for (std::vector<ExprPtr>& row : node->as<ast::Insert>().values)
    for (ExprPtr& value : row)
      if (value && value->kind() != Kind::Paren) value = make_paren(std::move(value));
  return node;
}

// A failed conversion is NULL only through accurateCastOrNull: CAST (also to a Nullable type)
// raises. The target type is written as ClickHouse names it.
ExprPtr safe_cast_to_accurate_cast(ExprPtr node) {
  auto& cast = node->as<ast::Cast>();
  if (cast.format || cast.default_) {
    note_unsupported("TRY_CAST with a format or default");
    return node;
  }
  auto text = generate_with_dialect(builtin_dialect(DialectType::ClickHouse), *make_node(Kind::DataType, ast::DataType(cast.to)));
  if (!text) return node;
  std::string type = std::move(*text);
  if (type.starts_with("Nullable(") && type.ends_with(')')) type = type.substr(9, type.size() - 10);
  std::vector<ExprPtr> args;
  args.push_back(std::move(cast.this_));
  args.push_back(make_string_literal(std::move(type)));
  return fresh("accurateCastOrNull", std::move(args));
}

// ClickHouse reads every character type as String, which has no length: a cast to a
// character type of a given length keeps its first characters through substringUTF8.
ExprPtr cast_to_string_type(ExprPtr node) {
  using T = ast::DataType;
  auto& cast = node->as<ast::Cast>();
  std::optional<std::uint32_t> length;
  if (const auto* v = std::get_if<T::VarChar>(&cast.to.v)) length = v->length;
  else if (const auto* c = std::get_if<T::Char>(&cast.to.v)) length = c->length;
  else return node;
  cast.to = T{T::Text{}};
  if (!length) return node;
  std::vector<ExprPtr> args;
  args.push_back(std::move(node));
  args.push_back(make_number_text("1"));
  args.push_back(number_literal_from_int(*length));
  return fresh("substringUTF8", std::move(args));
}

// AND binds tighter than OR in ClickHouse too; the parentheses keep the written grouping clear.
ExprPtr or_with_grouped_and(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  if (op.left && op.left->kind() == Kind::And) op.left = make_paren(std::move(op.left));
  if (op.right && op.right->kind() == Kind::And) op.right = make_paren(std::move(op.right));
  op.inferred_type.reset();
  return node;
}

ExprPtr not_of_grouped_predicate(ExprPtr node) {
  auto& op = node->as<ast::UnaryOp>();
  op.this_ = parenthesize_predicate(std::move(op.this_));
  op.inferred_type.reset();
  return node;
}

ExprPtr in_with_grouped_operand(ExprPtr node) {
  auto& in = node->as<ast::In>();
  if (in.not_ && in.global) return node;
  in.this_ = parenthesize_compound(std::move(in.this_));
  in.expressions = unwrap_single_array_argument(std::move(in.expressions), in.query, in.unnest);
  if (!in.not_) return node;
  in.not_ = false;
  return make_not(parenthesize_predicate(std::move(node)));
}

ExprPtr is_null_with_grouped_operand(ExprPtr node) {
  auto& test = node->as<ast::IsNull>();
  test.this_ = parenthesize_compound(std::move(test.this_));
  if (!test.not_) return node;
  test.not_ = false;
  test.postfix_form = false;
  return make_not(make_paren(std::move(node)));
}

ExprPtr is_with_grouped_operand(ExprPtr node) {
  auto& op = node->as<ast::BinaryOp>();
  op.left = parenthesize_compound(std::move(op.left));
  return node;
}

// ClickHouse's EXTRACT has no day of the year: its DAYOFYEAR call.
ExprPtr extract_day_of_year(ExprPtr node) {
  auto& extract = node->as<ast::ExtractFunc>();
  if (!extract.this_ || !std::holds_alternative<ast::DateTimeField::DayOfYear>(extract.field.v)) return node;
  std::vector<ExprPtr> args;
  args.push_back(std::move(extract.this_));
  return make_function_expr("DAYOFYEAR", std::move(args));
}

// ClickHouse reads no AT TIME ZONE: its zones belong to its DateTime types.
ExprPtr noted_at_time_zone(ExprPtr node) {
  note_unsupported("AT TIME ZONE");
  return node;
}

// countIf(condition); a DISTINCT or FILTER has no place in it.
ExprPtr count_if_call(ExprPtr node) {
  auto& count = node->as<ast::AggFunc>();
  if (count.distinct || count.filter) note_unsupported("COUNT_IF with DISTINCT or FILTER");
  std::vector<ExprPtr> args;
  args.push_back(std::move(count.this_));
  return fresh("countIf", std::move(args));
}

template <const char* Name>
ExprPtr binary_call(ExprPtr node) {
  auto& pair = node->as<ast::BinaryFunc>();
  std::vector<ExprPtr> args;
  args.push_back(std::move(pair.this_));
  args.push_back(std::move(pair.expression));
  return fresh(Name, std::move(args));
}
constexpr char kStartsWith[] = "startsWith";
constexpr char kEndsWith[] = "endsWith";

// randCanonical() is uniform in [0, 1) like RANDOM(); it takes no seed and no bounds.
ExprPtr random_canonical(ExprPtr node) {
  if (node->kind() == Kind::Rand) {
    const auto& rand = node->as<ast::Rand>();
    if (rand.seed) note_unsupported("RAND with a seed");
    if (rand.lower || rand.upper) note_unsupported("RAND with bounds");
  }
  return fresh("randCanonical", {});
}

// arrayJoin unnests one array into rows of the select list; further arrays, ordinality and
// aliases have no counterpart in a call. An UNNEST among the sources keeps its form.
ExprPtr unnest_to_array_join(ExprPtr node) {
  auto& unnest = node->as<ast::UnnestFunc>();
  if (!unnest.expressions.empty() || unnest.with_ordinality || unnest.alias || unnest.offset_alias) {
    note_unsupported("UNNEST of several arrays, WITH ORDINALITY or an alias");
    return node;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(unnest.this_));
  return fresh("arrayJoin", std::move(args));
}

ExprPtr projected_unnest(ExprPtr item) {
  if (item->kind() == Kind::Unnest) return unnest_to_array_join(std::move(item));
  if (item->kind() != Kind::Alias) return item;
  auto& alias = item->as<ast::Alias>();
  if (alias.this_ && alias.this_->kind() == Kind::Unnest && alias.column_aliases.empty())
    alias.this_ = unnest_to_array_join(std::move(alias.this_));
  return item;
}

ExprPtr select_unnest_items(ExprPtr node) {
  for (ExprPtr& item : node->as<ast::Select>().expressions) item = projected_unnest(std::move(item));
  return node;
}

ExprPtr explode_to_array_join(ExprPtr node) {
  // An empty array gives no row; EXPLODE_OUTER keeps one with NULL.
  if (node->kind() == Kind::ExplodeOuter) note_unsupported("EXPLODE_OUTER");
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("arrayJoin", std::move(args));
}

ExprPtr brace_map_call(ExprPtr node) {
  auto& map = node->as<ast::MapConstructor>();
  if (!map.curly_brace_syntax) return node;
  std::vector<ExprPtr> args;
  for (std::size_t i = 0; i < map.keys.size() && i < map.values.size(); ++i) {
    args.push_back(std::move(map.keys[i]));
    args.push_back(std::move(map.values[i]));
  }
  return fresh("map", std::move(args));
}

ExprPtr type_name_call(ExprPtr node) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(node->as<ast::UnaryFunc>().this_));
  return fresh("toTypeName", std::move(args));
}

// groupArray(x): DISTINCT keeps each value once (groupUniqArray) and FILTER becomes the -If
// combinator.
ExprPtr collection(ExprPtr value, bool distinct, ExprPtr filter) {
  std::string collect = distinct ? "groupUniqArray" : "groupArray";
  std::vector<ExprPtr> collected;
  collected.push_back(std::move(value));
  if (filter) {
    collect += "If";
    collected.push_back(std::move(filter));
  }
  return fresh(collect, std::move(collected));
}

bool is_collection(const ast::Expression& node) {
  return is_function_named_any(node, {"groupArray", "groupUniqArray", "groupArrayIf", "groupUniqArrayIf"});
}

// arrayStringConcat(groupArray(x), separator): groupArray skips NULLs as the string
// aggregates do. ClickHouse has no ordered form.
ExprPtr string_aggregation(ExprPtr value, ExprPtr separator, bool distinct, ExprPtr filter, bool ordered) {
  if (ordered) note_unsupported("ordered string aggregation");
  std::vector<ExprPtr> args;
  args.push_back(collection(std::move(value), distinct, std::move(filter)));
  if (separator) args.push_back(std::move(separator));
  return fresh("arrayStringConcat", std::move(args));
}

template <class Payload>
ExprPtr typed_string_aggregation(ExprPtr node) {
  auto& g = node->as<Payload>();
  bool ordered = g.order_by && !g.order_by->empty();
  if constexpr (requires { g.limit; })
    if (g.limit) note_unsupported("LIMIT in a string aggregation");
  ExprPtr separator = std::move(g.separator);
  // GROUP_CONCAT joins with a comma unless told otherwise; the others with nothing.
  if (!separator && node->kind() == Kind::GroupConcat) separator = make_string_literal(",");
  return string_aggregation(std::move(g.this_), std::move(separator), g.distinct, std::move(g.filter), ordered);
}

// A FILTER over a string aggregation built above moves into the -If combinator.
ExprPtr filter_into_combinator(ExprPtr node) {
  auto& filter = node->as<ast::Filter>();
  if (!filter.this_ || !is_function_named(*filter.this_, "arrayStringConcat")) return node;
  auto& args = filter.this_->as<ast::Function>().args;
  if (args.empty() || !is_function_named_any(*args[0], {"groupArray", "groupUniqArray"})) return node;
  auto& collect = args[0]->as<ast::Function>();
  if (collect.args.size() != 1) return node;
  collect.name += "If";
  collect.args.push_back(std::move(filter.expression));
  return std::move(filter.this_);
}

// ClickHouse has ARRAY_AGG as groupArray's other name, but no FILTER clause: a filtered one is
// its -If form.
ExprPtr filtered_collection(ExprPtr node) {
  auto& aggregate = node->as<ast::AggFunc>();
  // Nor an ORDER BY inside a call.
  if (!aggregate.order_by.empty()) note_unsupported("an ordered ARRAY_AGG");
  if (!aggregate.filter || !aggregate.order_by.empty() || aggregate.limit) return node;
  return collection(std::move(aggregate.this_), aggregate.distinct, std::move(aggregate.filter));
}

// A string aggregation in a window: the window goes on the collection inside, since ClickHouse
// takes no window over arrayStringConcat.
ExprPtr window_on_collection(ExprPtr node) {
  auto& window = node->as<ast::WindowFunction>();
  if (!window.this_ || !is_function_named(*window.this_, "arrayStringConcat")) return node;
  auto& args = window.this_->as<ast::Function>().args;
  if (args.empty() || !is_collection(*args[0])) return node;
  ExprPtr concatenation = std::move(window.this_);
  window.this_ = std::move(args[0]);
  args[0] = std::move(node);
  return concatenation;
}

// LISTAGG(...) WITHIN GROUP (ORDER BY ...): ClickHouse has no ordered form of the string
// aggregation built for it.
ExprPtr unordered_string_aggregation(ExprPtr node) {
  auto& within = node->as<ast::WithinGroup>();
  if (!within.this_ || !is_function_named(*within.this_, "arrayStringConcat")) return node;
  if (!within.order_by.empty()) note_unsupported("ordered string aggregation");
  return std::move(within.this_);
}

template <const char* Name>
ExprPtr aggregate_call(ExprPtr node) {
  auto& aggregate = node->as<ast::AggFunc>();
  if (aggregate.filter || !aggregate.order_by.empty() || aggregate.limit) return node;
  std::vector<ExprPtr> args;
  args.push_back(std::move(aggregate.this_));
  return fresh(Name, std::move(args));
}
constexpr char kAny[] = "any";
constexpr char kUniq[] = "uniq";

ExprPtr clickhouse_aggregate(ExprPtr node) {
  auto& aggregate = node->as<ast::AggregateFunction>();
  if (!aggregate.order_by.empty() || aggregate.limit) note_unsupported("ORDER BY or LIMIT inside " + aggregate.name);
  const bool keeps_modifiers = !aggregate.distinct && !aggregate.filter;
  ExprPtr rewritten = clickhouse_aggregate_function(std::move(aggregate));
  // any and uniq give the same answer with DISTINCT; the other calls would count duplicates.
  if (!keeps_modifiers && rewritten->kind() == Kind::Function && !is_function_named_any(*rewritten, {"any", "uniq"}))
    note_unsupported("DISTINCT or FILTER in " + rewritten->as<ast::Function>().name);
  return rewritten;
}

// ---- calls ----

// or(a, b, ...) and and(a, b, ...) as operator chains.
ExprPtr or_chain(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  return or_with_grouped_and(make_chain(Kind::Or, std::move(call.args)));
}

ExprPtr and_chain(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  return make_chain(Kind::And, std::move(call.args));
}

// xor(a, b, c) as nested two-argument calls, each argument call grouped.
ExprPtr xor_pairs(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  ExprPtr result = parenthesize_xor_call(std::move(call.args[0]));
  for (std::size_t i = 1; i < call.args.size(); ++i) {
    std::vector<ExprPtr> pair;
    pair.push_back(std::move(result));
    pair.push_back(parenthesize_xor_call(std::move(call.args[i])));
    result = fresh(call.name, std::move(pair));
  }
  return result;
}

ExprPtr like_call(ast::Function& call, const CallRow& row) {
  if (call.args.size() != 2) return nullptr;
  ExprPtr like = like_node(row.target == "ILIKE" ? Kind::ILike : Kind::Like, std::move(call.args[0]), std::move(call.args[1]));
  return row.target == "NOT" ? make_not(std::move(like)) : std::move(like);
}

ExprPtr same_name_call(ast::Function& call, const CallRow&) { return fresh(call.name, std::move(call.args)); }

ExprPtr utc_timestamp_node(ast::Function&, const CallRow&) { return make_node(Kind::UtcTimestamp, ast::UtcTimestamp{}); }
// extract(text, pattern) takes the first group's match, or '' where nothing matches: no other
// dialect reads it so, and some would take it for a date part. Kept as written, noted, as a
// call of any other count is, which reads nowhere else as a call (the others' EXTRACT is the
// date part's).
ExprPtr noted_pattern_extract(ast::Function&, const CallRow&) {
  note_unsupported("EXTRACT");
  return nullptr;
}

// The unit of dateTrunc is read in any case; written in capitals it reads back unchanged.
ExprPtr date_trunc_call(ast::Function& call, const CallRow&) {
  if (!call.args.empty())
    if (auto unit = plain_string_literal_text(*call.args[0])) call.args[0] = make_string_literal(upper_name(*unit));
  return fresh("dateTrunc", std::move(call.args));
}

ExprPtr start_of_day(ast::Function& call, const CallRow&) {
  if (call.args.size() != 1) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal("DAY"));
  args.push_back(std::move(call.args[0]));
  return fresh("dateTrunc", std::move(args));
}

constexpr CallRow kClickHouseCalls[] = {
    {"OR", or_chain},
    {"AND", and_chain},
    {"XOR", xor_pairs},
    {"CHR", rename_call, "CHAR"},
    {"CHAR", rename_call, "CHAR"},
    // A row value is ClickHouse's tuple.
    {"ROW", rename_call, "tuple"},
    {"LIKE", like_call, "LIKE"},
    {"ILIKE", like_call, "ILIKE"},
    {"NOTLIKE", like_call, "NOT"},
    {"MATCH", rename_call, "match"},
    {"ISNAN", rename_call, "isNaN"},
    {"IS_NAN", rename_call, "isNaN"},
    {"TYPEOF", rename_call, "toTypeName"},
    {"DATETRUNC", date_trunc_call},
    {"DATE_TRUNC", date_trunc_call},
    {"LEVENSHTEIN", rename_with_count, "editDistance", 2},
    {"EDITDISTANCE", rename_call, "editDistance"},
    {"LEVENSHTEINDISTANCE", rename_with_count, "editDistance", 2},
    {"STR_TO_DATE", rename_call, "STR_TO_DATE"},
    {"UTCTIMESTAMP", utc_timestamp_node},
    {"TOSTARTOFDAY", start_of_day},
    {"CURRENTSCHEMAS", rename_with_count, "CURRENT_SCHEMAS", 1},
    {"CURRENT_SCHEMAS", rename_call, "CURRENT_SCHEMAS"},
    {"CURRENTDATABASE", rename_with_count, "CURRENT_DATABASE", 0},
    {"CURRENT_DATABASE", rename_call, "CURRENT_DATABASE"},
    {"SUBSTRING_INDEX", same_name_call},
    {"UNNEST", rename_with_count, "arrayJoin", 1},
    {"JSONEXTRACTSTRING", rename_call, "JSONExtractString"},
};

// ClickHouse's own spellings of shared forms, for ClickHouse as the source.
constexpr CallRow kClickHouseSourceCalls[] = {
    {"OR", or_chain},          {"AND", and_chain},           {"LIKE", like_call, "LIKE"},
    {"ILIKE", like_call, "ILIKE"}, {"NOTLIKE", like_call, "NOT"}, {"UTCTIMESTAMP", utc_timestamp_node},
    {"EXTRACT", noted_pattern_extract},
};

ExprPtr clickhouse_function(ExprPtr node) {
  static const CallTable table{kClickHouseCalls};
  return table.apply(std::move(node));
}

ExprPtr clickhouse_source_function(ExprPtr node) {
  static const CallTable table{kClickHouseSourceCalls, clickhouse_date_source_calls(), clickhouse_conversion_source_calls()};
  return table.apply(std::move(node));
}

constexpr KindRow kClickHouseKinds[] = {
    {Kind::Insert, parenthesized_values},
    {Kind::Cast, cast_to_string_type},
    {Kind::TryCast, safe_cast_to_accurate_cast},
    {Kind::SafeCast, safe_cast_to_accurate_cast},
    {Kind::Or, or_with_grouped_and},
    {Kind::Not, not_of_grouped_predicate},
    {Kind::In, in_with_grouped_operand},
    {Kind::IsNull, is_null_with_grouped_operand},
    {Kind::Is, is_with_grouped_operand},
    {Kind::Function, clickhouse_function},
    {Kind::AggregateFunction, clickhouse_aggregate},
    {Kind::IfFunc, conditional_to_case},
    {Kind::CountIf, count_if_call},
    {Kind::Extract, extract_day_of_year},
    {Kind::AtTimeZone, noted_at_time_zone},
    {Kind::UnixToTime, noted_epoch_conversion},
    {Kind::StartsWith, binary_call<kStartsWith>},
    {Kind::EndsWith, binary_call<kEndsWith>},
    {Kind::Random, random_canonical},
    {Kind::Rand, random_canonical},
    {Kind::Select, select_unnest_items},
    {Kind::Filter, filter_into_combinator},
    {Kind::AnyValue, aggregate_call<kAny>},
    {Kind::ApproxDistinct, aggregate_call<kUniq>},
    {Kind::ApproxCountDistinct, aggregate_call<kUniq>},
    {Kind::Explode, explode_to_array_join},
    {Kind::ExplodeOuter, explode_to_array_join},
    {Kind::MapFunc, brace_map_call},
    {Kind::Typeof, type_name_call},
    {Kind::GroupConcat, typed_string_aggregation<ast::GroupConcatFunc>},
    {Kind::StringAgg, typed_string_aggregation<ast::StringAggFunc>},
    {Kind::ListAgg, typed_string_aggregation<ast::ListAggFunc>},
    {Kind::ArrayAgg, filtered_collection},
    {Kind::WithinGroup, unordered_string_aggregation},
    {Kind::WindowFunction, window_on_collection},
};

ExprPtr data_type_to_shared_type(ExprPtr node) {
  auto& type = node->as<ast::DataType>();
  type = clickhouse_shared_type(std::move(type));
  return node;
}

constexpr KindRow kClickHouseSourceKinds[] = {
    {Kind::Function, clickhouse_source_function},
    {Kind::Cast, clickhouse_cast_to_shared_type},
    {Kind::TryCast, clickhouse_cast_to_shared_type},
    {Kind::SafeCast, clickhouse_cast_to_shared_type},
    {Kind::DataType, data_type_to_shared_type},
    {Kind::CreateTable, clickhouse_columns_to_shared_types},
    {Kind::ColumnDef, clickhouse_columns_to_shared_types},
    {Kind::AlterTable, clickhouse_columns_to_shared_types},
};

}  // namespace

const KindSet& clickhouse_transform_kinds() {
  static constexpr KindSet kinds = row_kinds({kClickHouseKinds});
  return kinds;
}

Result<ExprPtr> transform_clickhouse_node(ExprPtr node) {
  static const KindTable table{kClickHouseKinds};
  return table.apply(std::move(node));
}

Result<ExprPtr> transform_clickhouse_source_node(ExprPtr node) {
  static const KindTable table{kClickHouseSourceKinds};
  return table.apply(std::move(node));
}

}  // namespace trelvane::dialects
