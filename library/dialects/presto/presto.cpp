/*
 * Rewrites syntax tree nodes written for other SQL dialects into the calls and casts Presto has,
 * one node at a time. The node's kind is looked up in a table first; the rows for plain calls and
 * for aggregates lead on to further tables keyed by the call's name. A call rewriter moves the
 * arguments out of the old call into a new one, or returns null for an argument shape it does not
 * handle. The rows lie in separate arrays handed out as spans, so a related dialect can combine
 * them with rows of its own. The tables are built once, on first use.
 */
#include "dialects/presto/presto.h"

#include <utility>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "parser/expressions/date_parts.h"
#include "dialects/format_calls.h"
#include "dialects/presto/presto_family.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_rules.h"
#include "generator/temporal/format_models.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;
using T = ast::DataType;

// The nodes are pushed one by one because an initializer list would copy its elements instead of
// moving them.
std::vector<ExprPtr> pair_of(ExprPtr a, ExprPtr b) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return args;
}

ExprPtr timestamp_cast(ExprPtr value) { return make_cast(std::move(value), T{T::Timestamp{}}); }

// ARRAY_JOIN(ARRAY_AGG(value)[, separator]).
ExprPtr array_join_of(ExprPtr value, ExprPtr separator) {
  std::vector<ExprPtr> aggregated;
  aggregated.push_back(std::move(value));
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("ARRAY_AGG", std::move(aggregated)));
  if (separator) args.push_back(std::move(separator));
  return make_function_expr("ARRAY_JOIN", std::move(args));
}

// Of LISTAGG(x, ',') the last argument becomes the separator and the first the aggregated value:
// ARRAY_JOIN(ARRAY_AGG(x), ','). The size test keeps a lone argument from being taken for both.
// The caller's vector is left with moved-from entries.
ExprPtr array_join_of_args(std::vector<ExprPtr>& args) {
  ExprPtr separator = args.size() >= 2 ? std::move(args.back()) : nullptr;
  return array_join_of(std::move(args.front()), std::move(separator));
}

// ---- calls shared by the family ----

ExprPtr random_call_without_seed(ast::Function& call, const CallRow&) {
  // RANDOM takes no seed here, so RAND(42) becomes RANDOM() and the lost seed is noted.
  if (!call.args.empty()) note_unsupported("RAND with a seed");
  return make_function_expr("RANDOM", {});
}

// TO_DATE(s, model) and TO_TIMESTAMP(s, model) as DATE_PARSE with the model in its
// directives; DATE_PARSE gives a timestamp, which TO_DATE casts to a date.
ExprPtr cast_or_parse(ast::Function& call, const CallRow& row) {
  // TO_DATE('2024-01-02', 'YYYY-MM-DD') becomes CAST(DATE_PARSE('2024-01-02', '%Y-%m-%d') AS
  // DATE), and TO_DATE(s) a plain cast. Both null returns come before anything is moved out, so
  // the call is still whole then.
  if (call.args.empty()) return nullptr;
  T type = row.target == "DATE" ? T{T::Date{}} : T{T::Timestamp{}};
  if (call.args.size() == 1) return make_cast(std::move(call.args[0]), std::move(type));
  if (call.args.size() > 2) return nullptr;
  if (auto format = plain_string_literal_text(*call.args[1]))
    call.args[1] = make_string_literal(convert_format_to_presto(*format));
  else
    note_unsupported(upper_name(call.name) + " with a format that is not a literal");
  ExprPtr parsed = make_function_expr("DATE_PARSE", std::move(call.args));
  return row.target == "DATE" ? make_cast(std::move(parsed), std::move(type)) : std::move(parsed);
}

ExprPtr to_char_converted(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  // Asked before the format is touched: a call this helper keeps must not have its model rewritten
  // into date directives.
  if (ExprPtr kept = number_model_to_char_kept(call)) return kept;
  if (auto format = plain_string_literal_text(*call.args[1]))
    call.args[1] = make_string_literal(convert_format_to_presto(*format));
  return make_function_expr("DATE_FORMAT", std::move(call.args));
}

// The format comes first in the call read here and second in DATE_FORMAT: STRFTIME('%Y', d)
// becomes DATE_FORMAT(d, '%Y').
ExprPtr format_value_first(ast::Function& call, const CallRow&) {
  if (call.args.size() < 2) return nullptr;
  return make_function_expr("DATE_FORMAT", pair_of(std::move(call.args[1]), std::move(call.args[0])));
}

ExprPtr rename_at_least_two(ast::Function& call, const CallRow& row) {
  return call.args.size() >= 2 ? rename_call(call, row) : nullptr;
}

// Duplicates are removed from the finished array, so ARRAY_AGG has to be the inner call:
// COLLECT_SET(x) becomes ARRAY_DISTINCT(ARRAY_AGG(x)).
ExprPtr distinct_array_agg(ast::Function& call, const CallRow&) {
  if (call.args.empty()) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(make_function_expr("ARRAY_AGG", std::move(call.args)));
  return make_function_expr("ARRAY_DISTINCT", std::move(args));
}

// MySQL's DATE_ADD(d, INTERVAL n unit) and DATE_SUB as DATE_ADD('unit', n, d); there is no
// DATE_SUB.
// DATE_ADD(DAY, n, d), the unit a bare word as other dialects write it, takes the unit as a
// string here.
ExprPtr interval_step_call(ast::Function& call, const CallRow& row) {
  // An empty target marks the adding rows, so a DATE_SUB of three arguments does not enter this
  // branch and goes to the interval form below.
  if (call.args.size() == 3 && row.target.empty()) {
    const auto unit = parser::interval_unit_from_expression(*call.args[0]);
    // A literal in first place, as in DATE_ADD('day', 3, d), is already the form wanted, so only a
    // bare unit word is turned into a string.
    if (!unit || call.args[0]->kind() == Kind::Literal) return nullptr;
    call.args[0] = make_string_literal(std::string(unit_word(*unit)));
    return make_function_expr("DATE_ADD", std::move(call.args));
  }
  return interval_step_node(call, row.target == "SUB", false);
}

// A row holds the call's name, its rewriter and the text the rewriter reads as row.target. That
// text also selects behaviour: "DATE" adds a cast in cast_or_parse, "SUB" makes interval_step_call
// subtract. The DATE_ADD and DATEADD rows must keep it empty, or their three-argument form would
// no longer be recognized.
constexpr CallRow kFamilyCalls[] = {
    {"REGEXP_SUBSTR", regexp_substr_in_family, "TRINO"},
    {"ISINF", rename_with_count, "IS_INFINITE", 1},
    {"IS_INF", rename_with_count, "IS_INFINITE", 1},
    {"NVL", coalesce_of_pair},
    {"IFNULL", coalesce_of_pair},
    {"ISNULL", coalesce_of_pair},
    {"NOW", current_timestamp_call},
    {"GETDATE", current_timestamp_call},
    {"LEN", length_of_one},
    {"RAND", random_call_without_seed},
    {"SIZE", rename_with_count, "CARDINALITY", 1},
    {"ARRAY_LENGTH", rename_with_count, "CARDINALITY", 1},
    {"INSTR", rename_at_least_two, "STRPOS"},
    {"LOCATE", rename_first_two_swapped, "STRPOS"},
    {"CHARINDEX", rename_first_two_swapped, "STRPOS"},
    {"TO_DATE", cast_or_parse, "DATE"},
    {"TO_TIMESTAMP", cast_or_parse, "TIMESTAMP"},
    {"STRFTIME", format_value_first},
    {"COLLECT_LIST", rename_with_args, "ARRAY_AGG"},
    {"GET_JSON_OBJECT", rename_with_count, "JSON_EXTRACT_SCALAR", 2},
    {"DATE_ADD", interval_step_call},
    {"DATEADD", interval_step_call},
    {"DATE_SUB", interval_step_call, "SUB"},
};

constexpr CallRow kCollectionCalls[] = {
    {"RLIKE", rename_with_count, "REGEXP_LIKE", 2},
    {"REGEXP", rename_with_count, "REGEXP_LIKE", 2},
    {"LEVENSHTEIN", rename_with_args, "LEVENSHTEIN_DISTANCE"},
    {"COLLECT_SET", distinct_array_agg},
    {"ARRAY_CONTAINS", rename_with_count, "CONTAINS", 2},
};

// Not among the tables of Presto itself, whose own rows turn STRING_AGG and GROUP_CONCAT into
// ARRAY_JOIN; these are for a dialect that has LISTAGG.
constexpr CallRow kListaggCalls[] = {
    {"SUBSTR", rename_call, "SUBSTRING"},
    {"TO_CHAR", to_char_converted},
    {"STRING_AGG", rename_with_args, "LISTAGG"},
    {"GROUP_CONCAT", rename_with_args, "LISTAGG"},
};

// ---- Presto's own calls ----

ExprPtr array_join_call(ast::Function& call, const CallRow&) {
  return call.args.empty() ? nullptr : array_join_of_args(call.args);
}

// A missing replacement removes the matches.
ExprPtr replacement_given(ast::Function& call, const CallRow& row) {
  // Just the two-argument form needs work: REPLACE(s, 'a') becomes REPLACE(s, 'a', ''). The target
  // in these rows repeats the call's own name, so the added argument is the whole change.
  if (call.args.size() != 2) return nullptr;
  call.args.push_back(make_string_literal(""));
  return rename_call(call, row);
}

// Shared by GET_PATH and the colon path, so both get their path rooted the same way: GET_PATH(v,
// 'a.b') extracts '$.a.b' from v.
ExprPtr json_extract_node(ExprPtr value, ExprPtr path) {
  ast::JsonExtractFunc extract;
  extract.this_ = std::move(value);
  extract.path = prefix_json_path(std::move(path));
  return make_node(Kind::JsonExtract, std::move(extract));
}

ExprPtr get_path_call(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  return json_extract_node(std::move(call.args[0]), std::move(call.args[1]));
}

// A bare unit word can reach this point as any of three node kinds. Its upper-case text is
// returned, so the comparisons that follow need one spelling; any other kind, a string literal
// included, gives no word.
std::optional<std::string> unit_word(const ast::Expression& unit) {
  switch (unit.kind()) {
    case Kind::Var: return upper_name(unit.as<ast::Var>().this_);
    case Kind::Column: return upper_name(unit.as<ast::Column>().name.name);
    case Kind::Identifier: return upper_name(unit.as<ast::Identifier>().name);
    default: return std::nullopt;
  }
}

// DATE_PART of epoch seconds or milliseconds through TO_UNIXTIME.
ExprPtr epoch_date_part(ast::Function& call, const CallRow&) {
  if (call.args.size() != 2) return nullptr;
  const std::optional<std::string> unit = unit_word(*call.args[0]);
  if (!unit) return nullptr;
  const bool seconds = name_in(*unit, {"EPOCH_SECOND", "EPOCH_SECONDS"});
  const bool millis = name_in(*unit, {"EPOCH_MILLISECOND", "EPOCH_MILLISECONDS"});
  // Other units leave here with null, before the second argument is moved, so an ordinary
  // DATE_PART(year, ts) is not disturbed.
  if (!seconds && !millis) return nullptr;
  std::vector<ExprPtr> args;
  args.push_back(timestamp_cast(std::move(call.args[1])));
  ExprPtr unix_time = make_function_expr("TO_UNIXTIME", std::move(args));
  // TO_UNIXTIME counts in seconds, so DATE_PART(epoch_millisecond, ts) becomes TO_UNIXTIME(CAST(ts
  // AS TIMESTAMP)) * 1000.
  return seconds ? std::move(unix_time) : make_binary(Kind::Mul, std::move(unix_time), make_number_text("1000"));
}

constexpr CallRow kPrestoCalls[] = {
    {"LISTAGG", array_join_call},
    {"STRING_AGG", array_join_call},
    {"GROUP_CONCAT", array_join_call},
    {"TO_CHAR", to_char_converted},
    {"REPLACE", replacement_given, "REPLACE"},
    {"REGEXP_REPLACE", replacement_given, "REGEXP_REPLACE"},
    {"GET_PATH", get_path_call},
    {"DATE_PART", epoch_date_part},
    {"PARSE_JSON", rename_call, "JSON_PARSE"},
};

// ---- aggregates ----

ExprPtr array_join_aggregate(ast::AggregateFunction& aggregate, const AggregateRow&) {
  return array_join_of_args(aggregate.args);
}

constexpr AggregateRow kFamilyAggregates[] = {
    {"COUNT_IF", aggregate_conditional_count},
    {"ANY_VALUE", aggregate_to_call, "ARBITRARY"},
};

constexpr AggregateRow kVarianceAggregates[] = {
    {"VAR", aggregate_renamed, "VAR_POP"},
    {"VARIANCE", aggregate_renamed, "VAR_SAMP"},
};

// Like the LISTAGG call rows, these stay out of Presto's aggregate table, which has rows of its
// own for the same names.
constexpr AggregateRow kListaggAggregates[] = {
    {"STRING_AGG", aggregate_to_call, "LISTAGG"},
    {"GROUP_CONCAT", aggregate_to_call, "LISTAGG"},
};

constexpr AggregateRow kPrestoAggregates[] = {
    {"LISTAGG", array_join_aggregate},
    {"STRING_AGG", array_join_aggregate},
    {"GROUP_CONCAT", array_join_aggregate},
};

// ---- nodes ----

// Seconds since 1970 as FROM_UNIXTIME, which Athena and Dune have too.
ExprPtr unix_to_from_unixtime(ExprPtr node) { return epoch_seconds_call(std::move(node), "FROM_UNIXTIME"); }
// The converter here is the MySQL one because Presto's DATE_FORMAT reads MySQL's % directives. It
// is not convert_format_to_presto, which starts from models such as YYYY-MM-DD.
ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "DATE_FORMAT", gen::convert_format_to_mysql, gen::directive_without_presto_form);
}

// The edit distance under the family's name.
ExprPtr levenshtein_distance(ExprPtr node) {
  auto& f = node->as<ast::BinaryFunc>();
  return call_of_two("LEVENSHTEIN_DISTANCE", std::move(f.this_), std::move(f.expression));
}

constexpr KindRow kFamilyKinds[] = {
    {Kind::Levenshtein, levenshtein_distance},
    {Kind::IntDiv, int_div_truncated<kTruncateCall>},
    {Kind::UnixToTime, unix_to_from_unixtime},
    {Kind::TimeToStr, time_to_str},
    {Kind::ILike, ilike_to_lowered_like},
    {Kind::IfNull, null_default_to_coalesce},
    {Kind::Nvl, null_default_to_coalesce},
    {Kind::TryCast, safe_cast_to_try_cast},
    {Kind::SafeCast, safe_cast_to_try_cast},
    {Kind::Explode, explode_to_unnest},
    {Kind::ExplodeOuter, explode_to_unnest},
    {Kind::Rand, random_without_seed},
};

// DELETE has no table alias in Presto: the WHERE clause names bare columns.
ExprPtr delete_without_alias(ExprPtr node) {
  auto& del = node->as<ast::Delete>();
  if (!del.alias) return node;
  // The qualifiers must go together with the alias they name: DELETE FROM t AS x WHERE x.a = 1
  // becomes DELETE FROM t WHERE a = 1. A DELETE without an alias has returned above with its
  // qualifiers kept.
  del.alias = std::nullopt;
  del.alias_explicit_as = false;
  if (del.where_clause) del.where_clause->this_ = strip_column_qualifiers(std::move(del.where_clause->this_));
  return node;
}

ExprPtr colon_path_to_json_extract(ExprPtr node) {
  auto& extract = node->as<ast::JSONExtract>();
  // The variant_extract flag picks out the extractions to convert; others come back as they are.
  // The node read is a JSONExtract and the one built a JsonExtract, two distinct kinds whose names
  // differ in case alone.
  if (!extract.variant_extract) return node;
  return json_extract_node(std::move(extract.this_), std::move(extract.expression));
}

ExprPtr presto_aggregate(ExprPtr node) {
  static const AggregateTable table{kFamilyAggregates, kVarianceAggregates, kPrestoAggregates};
  return table.apply(std::move(node));
}

ExprPtr presto_function(ExprPtr node) { return rewrite_presto_function(std::move(node->as<ast::Function>())); }

// A list aggregate can arrive as a typed node, as a generic aggregate or as a plain call. The
// typed kinds are handled by rows here, the other two by name in kPrestoAggregates and
// kPrestoCalls, so a change to one form usually concerns all three.
constexpr KindRow kPrestoKinds[] = {
    {Kind::Delete, delete_without_alias},
    {Kind::GroupConcat, array_join_of_array_agg},
    {Kind::StringAgg, array_join_of_array_agg},
    {Kind::ListAgg, array_join_of_array_agg},
    {Kind::WithinGroup, array_join_of_array_agg},
    {Kind::AggregateFunction, presto_aggregate},
    {Kind::Function, presto_function},
    {Kind::JSONExtract, colon_path_to_json_extract},
};

struct FormatToken {
  std::string_view from;
  std::string_view to;
};
// The first match wins, so a longer token must stand before its own prefix: with "yy" ahead of
// "yyyy", a four-digit year would come out as "%y%y". The tokens are in lower case because the
// model is lowered before the search.
constexpr FormatToken kFormatTokens[] = {{"yyyy", "%Y"}, {"yy", "%y"}, {"hh24", "%H"}, {"hh", "%H"},
                                         {"mi", "%i"},   {"mm", "%m"}, {"dd", "%d"},   {"ss", "%s"}};

// The length comes from the lead byte: 0xC3 gives 2, 0xE2 gives 3. ASCII and continuation bytes
// give 1, so the result is at least 1 and the scan that uses it moves forward.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::span<const CallRow> presto_family_calls() { return kFamilyCalls; }
std::span<const CallRow> presto_collection_calls() { return kCollectionCalls; }
std::span<const CallRow> listagg_family_calls() { return kListaggCalls; }
std::span<const AggregateRow> presto_family_aggregates() { return kFamilyAggregates; }
std::span<const AggregateRow> variance_aggregates() { return kVarianceAggregates; }
std::span<const AggregateRow> listagg_aggregates() { return kListaggAggregates; }
std::span<const KindRow> presto_family_kinds() { return kFamilyKinds; }

// Roots a literal path at $: 'a.b' becomes '$.a.b' and '[0].x' becomes '$[0].x', while a path that
// starts with $ is returned as it came. A path that is not a plain literal cannot be read here and
// is passed through.
ExprPtr prefix_json_path(ExprPtr path) {
  const auto text = plain_string_literal_text(*path);
  if (!text) return path;
  // Emptiness is tested first because front() on an empty text is undefined.
  if (text->empty()) return make_string_literal("$.");
  if (text->front() == '[') return make_string_literal("$" + std::string(*text));
  if (text->front() == '$') return path;
  return make_string_literal("$." + std::string(*text));
}

// Scans from left to right, taking one token or one whole character per round: 'YYYY-MM-DD
// HH24:MI:SS' becomes '%Y-%m-%d %H:%i:%s'. Text that matches no token, such as the dashes and
// colons, is copied.
std::string convert_format_to_presto(std::string_view given) {
  // Format models are read in either case; a text with % directives is left as it is.
  const std::string lowered = given.find('%') == std::string_view::npos ? ascii_lowercase(given) : std::string(given);
  const std::string_view format = lowered;
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const FormatToken* match = nullptr;
    for (const FormatToken& token : kFormatTokens)
      if (format.substr(i).starts_with(token.from)) {
        match = &token;
        break;
      }
    // The minimum keeps the step inside the text when it ends in the middle of a multi-byte
    // character: a lead byte of 0xE2 with one byte left steps 1, not 3.
    const std::size_t step = match ? match->from.size()
                                   : std::min(utf8_length(static_cast<unsigned char>(format[i])), format.size() - i);
    out += match ? match->to : format.substr(i, step);
    i += step;
  }
  return out;
}

// Takes ownership of the tree and returns it with the qualifiers removed; a caller must store the
// result, since a node may be replaced and not just edited. The recursion runs under
// with_stack_growth because a long AND chain nests one level per condition.
ExprPtr strip_column_qualifiers(ExprPtr node) {
  return with_stack_growth([&]() -> ExprPtr {
    const auto strip = [](ExprPtr& child) {
      // Optional children may be null, such as the query of an IN over a plain list, and are
      // skipped.
      if (child) child = strip_column_qualifiers(std::move(child));
    };
    switch (node->kind()) {
      case Kind::Column: {
        auto& column = node->as<ast::Column>();
        if (column.table) {
          // The span and the inferred type were recorded for the qualified column, so they are
          // cleared along with the table.
          column.table = std::nullopt;
          column.span = std::nullopt;
          column.inferred_type = std::nullopt;
        }
        // The lambda captures node by reference, so a plain return would copy the pointer; the
        // explicit move is needed here and in the other cases.
        return std::move(node);
      }
      case Kind::Dot: {
        // A dotted access is replaced by a new column of its last field, so everything left of the
        // dot is dropped: a.b.c becomes c.
        ast::Column column;
        column.name = std::move(node->as<ast::DotAccess>().field);
        return make_node(Kind::Column, std::move(column));
      }
      case Kind::And: case Kind::Or: case Kind::Eq: case Kind::Neq:
      case Kind::Lt: case Kind::Lte: case Kind::Gt: case Kind::Gte: {
        auto& op = node->as<ast::BinaryOp>();
        strip(op.left);
        strip(op.right);
        return std::move(node);
      }
      case Kind::Not: strip(node->as<ast::UnaryOp>().this_); return std::move(node);
      case Kind::IsNull: strip(node->as<ast::IsNull>().this_); return std::move(node);
      case Kind::Paren: strip(node->as<ast::Paren>().this_); return std::move(node);
      case Kind::Alias: strip(node->as<ast::Alias>().this_); return std::move(node);
      // Covers both forms, the value list and the subquery, besides the tested operand.
      case Kind::In: {
        auto& in = node->as<ast::In>();
        strip(in.this_);
        for (ExprPtr& element : in.expressions) strip(element);
        strip(in.query);
        return std::move(node);
      }
      case Kind::Function:
        for (ExprPtr& arg : node->as<ast::Function>().args) strip(arg);
        return std::move(node);
      case Kind::Subquery: strip(node->as<ast::Subquery>().this_); return std::move(node);
      case Kind::Select: {
        auto& select = node->as<ast::Select>();
        for (ExprPtr& projection : select.expressions) strip(projection);
        if (select.where_clause) strip(select.where_clause->this_);
        return std::move(node);
      }
      default: return std::move(node);
    }
  });
}

ExprPtr rewrite_presto_function(ast::Function call) {
  static const CallTable table{kFamilyCalls, kCollectionCalls, kPrestoCalls};
  return table.apply(std::move(call));
}

Result<ExprPtr> transform_presto_node(ExprPtr node) {
  static const KindTable table{kFamilyKinds, kPrestoKinds};
  return table.apply(std::move(node));
}

const KindSet& presto_transform_kinds() {
  // Built from the same two arrays as the table in transform_presto_node. A row added to either
  // array reaches both places, but a further array given to that table must be listed here too, or
  // its kinds would be missing from the set.
  static const KindSet kinds = row_kinds({kFamilyKinds, kPrestoKinds});
  return kinds;
}

}  // namespace trelvane::dialects
