// The reusable statement rewrites that dialect transform chains and the transpile stage
// chain together (a trailing ORDER BY moved onto a set operation, QUALIFY through a derived
// table, ...). Each consumes a statement (or, for the node rewrites, one node of a walk) and
// returns the rewritten one; a statement it does not handle comes back unchanged.
//
// Passes whose body is not written yet are bound to `pass_unchanged` (or `keep_node`), so
// the chains already run every pass in its final place; writing a pass means replacing its
// binding below by a declaration and giving it a body.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transforms {

using StatementPass = Result<ast::ExprPtr> (*)(ast::ExprPtr statement);
using NodeRewrite = Result<ast::ExprPtr> (*)(ast::ExprPtr node);

Result<ast::ExprPtr> pass_unchanged(ast::ExprPtr statement);
Result<ast::ExprPtr> keep_node(ast::ExprPtr node);

// A walk of the whole statement with one node rewrite; a rewrite still bound to `keep_node`
// costs no walk.
template <NodeRewrite Rewrite>
Result<ast::ExprPtr> walk_with(ast::ExprPtr statement) {
  if constexpr (Rewrite == keep_node) return statement;
  else return traversal::walk(std::move(statement), Rewrite);
}

// ---- passes of the dialect chains ----------------------------------------------------------

inline constexpr StatementPass wrap_qualify_in_derived_table = pass_unchanged;
inline constexpr StatementPass semi_anti_joins_to_exists = pass_unchanged;
inline constexpr StatementPass split_full_join_into_union = pass_unchanged;
inline constexpr StatementPass date_array_sources_to_recursive_cte = pass_unchanged;
inline constexpr StatementPass cte_column_list_to_aliases = pass_unchanged;
inline constexpr StatementPass inline_named_windows = pass_unchanged;
inline constexpr StatementPass flatten_exploded_projections = pass_unchanged;
inline constexpr StatementPass duckdb_explode_to_unnest = pass_unchanged;
inline constexpr StatementPass hoist_nested_ctes = pass_unchanged;
inline constexpr StatementPass name_aliased_sources = pass_unchanged;
inline constexpr StatementPass unwrap_parenthesized_values = pass_unchanged;
inline constexpr StatementPass expand_between_in_delete = pass_unchanged;
inline constexpr StatementPass alias_derived_table_columns = pass_unchanged;
inline constexpr StatementPass move_trailing_order_limit_to_union = pass_unchanged;
// EXPLODE / POSEXPLODE projections as cross-joined UNNEST sources for BigQuery, Trino, Presto.
inline Result<ast::ExprPtr> explode_to_unnest_join(ast::ExprPtr statement, DialectType /*target*/) {
  return statement;
}

// DuckDB: LIKE ANY / LIKE ALL as OR / AND chains of plain LIKEs.
Result<ast::ExprPtr> duckdb_like_any_all_passes(ast::ExprPtr statement);
// T-SQL and Fabric: a non-boolean value in a condition becomes value <> 0.
Result<ast::ExprPtr> ensure_bools(ast::ExprPtr statement);

// Node rewrites that chains run as walks.
inline constexpr NodeRewrite unnest_generate_series_to_subquery = keep_node;
inline constexpr NodeRewrite clear_cte_materialization = keep_node;
inline Result<ast::ExprPtr> distinct_on_to_row_number(ast::ExprPtr node, int /*mode*/, DialectType /*dialect*/) {
  return node;
}

// ---- cross-dialect passes of the transpile stage -------------------------------------------

// DISTINCT ON through ROW_NUMBER() for targets without it.
inline Result<ast::ExprPtr> distinct_on_for_target(ast::ExprPtr statement, DialectType /*target*/,
                                                   DialectType /*source*/) {
  return statement;
}
// BigQuery: STRUCT elements of an array take the field names of the first one.
inline constexpr NodeRewrite name_struct_fields_in_arrays = keep_node;
// BigQuery to DuckDB: UNNEST sources over arrays of structs or JSON.
inline constexpr NodeRewrite bigquery_unnest_sources_for_duckdb = keep_node;
// BigQuery comma joins of UNNEST sources as CROSS JOINs (DuckDB, Spark, Trino, Presto,
// Databricks, Athena), and the twin for BigQuery and Redshift targets.
inline constexpr NodeRewrite bigquery_comma_unnest_joins = keep_node;
inline constexpr NodeRewrite bigquery_comma_unnest_joins_native = keep_node;
inline constexpr NodeRewrite bigquery_sources_for_redshift = keep_node;
// PostgreSQL and Redshift: UNNEST(...) AS t as UNNEST(...) AS _u(t) for Trino, Presto, Athena.
inline constexpr NodeRewrite alias_unnest_column = keep_node;
// Hive, Spark, Databricks: UNNEST sources after the first FROM source as lateral views.
inline constexpr NodeRewrite unnest_sources_to_lateral_views = keep_node;
// T-SQL: GROUPING SETS with ordered-set percentiles through a grouped derived table.
inline constexpr NodeRewrite wrap_grouped_percentile = keep_node;

}  // namespace trelvane::transforms
