// The T-SQL per-node transform: constructs T-SQL lacks or spells differently turned into its
// own forms, named calls through one table, date format models into %-codes, and data types
// into the names T-SQL accepts. Fabric's transform builds on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects::tsql {

Result<ast::ExprPtr> transform_tsql_node(ast::ExprPtr node);
// The kinds the transform changes while no boolean has come out of it in the walk; after
// one has, it may change the children of any node (`booleans_out_in_walk`).
const KindSet& tsql_transform_kinds();
// The node's boolean children that are values as 1 and 0; its clause marks stay booleans.
void booleans_to_numbers(ast::Expression& node);
// Whether a node of the walk under way may hold a boolean child: only once a boolean has come
// out of the transform, since every child comes out before its parent goes in. Outside a walk,
// always. `note_boolean_out` is told each node the transform hands back.
bool booleans_out_in_walk();
void note_boolean_out(const ast::Expression& node);
// As the source: STDEV, STDEVP, VAR and VARP calls are read as the statistics they are, so
// that other targets spell them their own way; the rest as transform_tsql_node.
Result<ast::ExprPtr> transform_tsql_source_node(ast::ExprPtr node);
ast::ExprPtr tsql_statistic_call(ast::ExprPtr node);
// The statistics (STDEV, VAR and their kin) as their nodes, which a source keeps for the
// target to spell.
bool tsql_statistic_kind(ast::Kind kind) noexcept;
// ISNULL(JSON_QUERY(...), JSON_VALUE(...)), its calls read as calls or as the JSON nodes: the
// fallback for a path that may reach an object or a scalar.
bool is_tsql_json_fallback(const ast::Expression& node);
// T-SQL's two-argument ISNULL read as the COALESCE it is.
ast::ExprPtr isnull_to_coalesce(ast::ExprPtr node);
// As the source: a JSON_QUERY or JSON_VALUE with a path stays its node, for the planner to
// write as the family's own call (whose NULL for a scalar its targets keep; other sources'
// JSON_QUERY is widened to the ISNULL fallback) or as another target's extraction.
bool tsql_source_json_extraction(const ast::Expression& node);
// As the source: the unit word of DATEADD, DATEDIFF and DATETRUNC as the unit T-SQL reads it.
ast::ExprPtr tsql_source_unit_word(ast::ExprPtr node);
// DATEPART's weekday as the day-of-week node, for targets outside the family (T-SQL and Fabric
// count it alike, by the session's DATEFIRST, so between them it stays as written).
ast::ExprPtr tsql_weekday_part(ast::ExprPtr node);
// AT TIME ZONE of a zone by its Windows name, noted for targets outside the family.
ast::ExprPtr windows_zone_name_noted(ast::ExprPtr node);
// A LIKE pattern whose sets are each of one character ([_], [%]) as that character, escaped
// where it is % or _, for a target whose LIKE takes an ESCAPE.
ast::ExprPtr like_single_sets_escaped(ast::ExprPtr node);
// LIKE whose pattern holds a [character set], noted for targets outside the family.
ast::ExprPtr like_character_set_noted(ast::ExprPtr node);
// The same LIKE, for DuckDB, as the whole-text match of the regular expression it reads as;
// a pattern of unknown value, or with a set left open, stays for the note.
ast::ExprPtr like_character_set_as_full_match(ast::ExprPtr node);
// CAST(x AS BIT) as the number T-SQL gives, for targets whose BIT is no such number.
ast::ExprPtr bit_cast_as_number(ast::ExprPtr node);
// A generic call renamed, reshaped or replaced by a dedicated node; unknown names unchanged.
ast::ExprPtr rewrite_tsql_function(ast::ExprPtr call);
// A series' bounds as GENERATE_SERIES counts them: the step written, the three of one type; a
// series of fractions is noted.
void keep_series_numbers(ast::ExprPtr& start, ast::ExprPtr& end, ast::ExprPtr& step);
ast::ExprPtr map_tsql_data_type(ast::DataType type);

struct TypeParameters {
  std::string base;
  std::optional<std::uint32_t> first;
  std::optional<std::uint32_t> second;
};
// NAME(p, s) as its base text and the first two unsigned parameters.
TypeParameters split_type_parameters(std::string_view text);

// PostgreSQL and Oracle date format models (YYYY-MM-DD, FMMonth ...) as %-codes.
std::string format_model_to_strftime(std::string_view model);
// Parses CONVERT has a style for; any other is noted and becomes a CAST.
ast::ExprPtr str_to_time_in_style(ast::ExprPtr node);
ast::ExprPtr str_to_date_in_style(ast::ExprPtr node);
ast::ExprPtr to_date_with_format(ast::ExprPtr value, ast::ExprPtr format);
ast::ExprPtr to_timestamp_with_format(ast::ExprPtr value, ast::ExprPtr format);
ast::ExprPtr to_char_with_format(ast::ExprPtr value, ast::ExprPtr format);

// A lateral join as CROSS or OUTER APPLY, its ON moved into a filtering derived table unless
// always true; fails only where the rewrite of that condition fails.
Result<ast::Join> rewrite_lateral_join(ast::Join join);
// FROM a, b next to an APPLY (or a lateral item) as explicit joins.
void convert_comma_sources_to_joins(ast::Select& select);
// Row values compared with or tested against a subquery or VALUES list, in the projections and
// conditions of a SELECT, as correlated EXISTS.
void rewrite_row_predicates(ast::Select& select);
// Ranking and offset window functions lose their frame and take their named window's spec.
void inline_named_windows(ast::Select& select);
// name = expression projections as aliases, lateral joins and comma sources as APPLY, and
// names for the columns of FROM-less CTEs.
Result<ast::ExprPtr> rewrite_tsql_select(ast::ExprPtr select);

// The unnamed projections of a FROM-less query under a derived table or CTE without column
// names get aliases: T-SQL requires every such column to have a name.
ast::ExprPtr name_derived_table_projections(ast::ExprPtr subquery);
void name_cte_projections(ast::Cte& cte);
// The same for a query written as a derived table (CREATE TABLE ... AS written as SELECT INTO).
void name_query_projections(const ast::ExprPtr& query);

// Aggregates and string/number functions T-SQL spells differently.
ast::ExprPtr rewrite_tsql_aggregate(ast::ExprPtr aggregate);
// T-SQL's COUNT is an INT, which fails past 2^31 - 1 rows where other dialects count on: a
// statement read outside the family counts with COUNT_BIG, of the same DISTINCT and FILTER.
// While a scope that asks for it is open on the thread, the transform writes each COUNT so.
class CountsAsCountBig {
 public:
  explicit CountsAsCountBig(bool asked) noexcept;
  ~CountsAsCountBig();
  CountsAsCountBig(const CountsAsCountBig&) = delete;
  CountsAsCountBig& operator=(const CountsAsCountBig&) = delete;

 private:
  bool outer_;
};
ast::ExprPtr count_as_count_big(ast::ExprPtr count);
// CAST(MIN(CASE ...) AS BIT) OVER (...) as CAST(MIN(CASE ...) OVER (...) AS BIT).
ast::ExprPtr move_bit_cast_out_of_window(ast::ExprPtr window);
// The text LEN measures with its trailing blanks counted, as other dialects' LENGTH counts
// them: its blanks replaced by another character. A text literal ending in no blank, and NULL,
// stay as they are.
ast::ExprPtr blanks_counted_by_len(ast::ExprPtr text);
ast::ExprPtr overlay_to_stuff(ast::OverlayFunc overlay);
ast::ExprPtr starts_with_to_left(ast::BinaryFunc starts_with);
// TO_NUMBER(x, '999.99') as TRY_CONVERT(DECIMAL(18, 2), x); other formats unchanged.
ast::ExprPtr to_number_to_try_convert(ast::ToNumber to_number);

// x IS [NOT] TRUE / FALSE, for the test value given, as a T-SQL predicate.
ast::ExprPtr rewrite_is_true_false(ast::IsTrueFalse test, bool value);
// The same for an IsTrue (Value true) or IsFalse node: also Oracle's, which has no such test.
template <bool Value>
ast::ExprPtr is_true_false(ast::ExprPtr node) {
  return rewrite_is_true_false(std::move(node->as<ast::IsTrueFalse>()), Value);
}

// Builders shared by the rewrites.
ast::ExprPtr getdate_call();
ast::ExprPtr current_date_time_cast(ast::DataType type);
ast::ExprPtr convert_with_style(ast::DataType type, ast::ExprPtr value);
// The lower-case hexadecimal text of bytes, of `hex_digits` digits.
ast::ExprPtr lower_hex_of(ast::ExprPtr bytes, std::uint32_t hex_digits);
// The lower-case hexadecimal text of HASHBYTES(algorithm, value), of `hex_digits` digits.
ast::ExprPtr hex_digest(std::string_view algorithm, std::uint32_t hex_digits, ast::ExprPtr value);
ast::ExprPtr md5_hex(ast::ExprPtr value);
ast::ExprPtr lower_hex_text(ast::ExprPtr value);
ast::ExprPtr to_hex_trimmed(ast::ExprPtr value);
// MIN or MAX over CASE WHEN x THEN 1 WHEN NOT x THEN 0 END, as BIT: BOOL_AND and BOOL_OR.
ast::ExprPtr bool_aggregate_to_bit(ast::ExprPtr value, ast::ExprPtr filter, std::string_view aggregate);
ast::ExprPtr time_from_parts(ast::ExprPtr hours, ast::ExprPtr minutes, ast::ExprPtr seconds);
struct SecondsParts {
  std::uint64_t whole;
  std::uint64_t micros;
};
std::optional<SecondsParts> seconds_literal_parts(const ast::Expression& node);
// The text of a string literal, looked for through casts to text types.
std::optional<std::string_view> string_literal_text(const ast::Expression& node);
// 'hex' in any ASCII case.
bool is_hex_text(std::string_view text) noexcept;
// A JSON path text given "$." or "$" in front; any other path unchanged.
ast::ExprPtr normalized_json_path(ast::ExprPtr path);

}  // namespace trelvane::dialects::tsql
