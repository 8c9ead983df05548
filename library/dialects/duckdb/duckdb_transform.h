// DuckDB's per-node transform: calls, kinds and types written in other dialects' vocabulary
// become the forms DuckDB reads. Applied bottom-up by the transpile stage, as source and as
// target; every rewrite below sees operands that are already rewritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::duckdb {

Result<ast::ExprPtr> transform_duckdb_node(ast::ExprPtr node);
// The kinds of node `transform_duckdb_node` may change.
const KindSet& duckdb_transform_kinds();
// As the source: the same, but DATE_PART's epoch counts in units smaller than a second stay
// the call, which the normalization writes as each target counts them.
Result<ast::ExprPtr> transform_duckdb_source_node(ast::ExprPtr node);

// A named call by its upper-cased name; calls without a row come back unchanged.
Result<ast::ExprPtr> transform_duckdb_function(ast::Function call);
// DuckDB's date calls choose no overload for a bare string literal, which the source reads as
// a date or a date and time: the literal at the date argument of such a call (by its
// upper-cased name) is cast to a TIMESTAMP, which holds either.
void cast_date_literal(std::string_view upper_name, std::vector<ast::ExprPtr>& args);
// One such literal (any other value stays) as a TIMESTAMP.
void timestamp_of_text(ast::ExprPtr& x);

// An aggregate call without a kind of its own.
Result<ast::ExprPtr> transform_duckdb_aggregate(ast::AggregateFunction aggregate);

// Each takes a node of its kind and returns its replacement.
ast::ExprPtr rewrite_duckdb_select(ast::ExprPtr node);
ast::ExprPtr rewrite_duckdb_window_function(ast::ExprPtr node);
ast::ExprPtr rewrite_duckdb_within_group(ast::ExprPtr node);
ast::ExprPtr rewrite_duckdb_table_argument(ast::ExprPtr node);
ast::ExprPtr rewrite_duckdb_create_function(ast::ExprPtr node);

ast::ExprPtr transform_duckdb_data_type(ast::DataType type);
// The types of the columns a DuckDB CREATE TABLE or ALTER TABLE makes, as what they hold.
void duckdb_column_types(ast::Expression& statement);
// INTERVAL 'n unit' as INTERVAL 'n' UNIT.
ast::ExprPtr transform_duckdb_interval(ast::Interval interval);
// LIST(DISTINCT x) FILTER (WHERE NOT x IS NULL), as an `ArrayAgg`.
ast::ExprPtr distinct_non_null_list(ast::ExprPtr operand);
// CAST(STRUCT() AS MAP(...)) as CAST(MAP() AS MAP(...)).
ast::ExprPtr cast_empty_struct_to_map(ast::ExprPtr e);

// Date arithmetic from (unit, amount, date), (unit, start, end) and (part, expression).
ast::ExprPtr build_duckdb_date_add(std::vector<ast::ExprPtr> args);
ast::ExprPtr build_duckdb_date_diff(std::vector<ast::ExprPtr> args);
ast::ExprPtr build_duckdb_date_part(std::vector<ast::ExprPtr> args);
// The whole seconds and milliseconds since 1970, floored as the microseconds are.
ast::ExprPtr duckdb_epoch_whole_seconds(ast::ExprPtr t);
ast::ExprPtr duckdb_epoch_millis(ast::ExprPtr t);

// Format words (YYYY-MM-DD HH24:MI:SS) as strftime specifiers; only string literals change.
std::string convert_time_format_to_strftime(std::string_view text);
ast::ExprPtr convert_format_literal_to_strftime(ast::ExprPtr e);
// %F, %T and %i of a string literal spelled out; other expressions are copied.
ast::ExprPtr expand_strftime_shorthands(const ast::Expression& e);

// ["key"] written as ."key", the dot left out at the start and after a dot.
std::string parse_json_path_segments(std::string_view path);
// A path text with its "$" root: "a.b" as "$.a.b", "[0]" as "$[0]"; "$..." as written.
std::string dollar_json_path(std::string_view text);

// ROUND(F(x * POWER(10, d)) / POWER(10, d), d), F being CEIL or FLOOR.
ast::ExprPtr scaled_rounding(const char* name, ast::ExprPtr value, ast::ExprPtr digits);

}  // namespace trelvane::duckdb
