// Whole statements reshaped for the target before the node walk: set-returning calls in the
// projection, T-SQL temporary tables, OFFSET ... ROWS, CREATE TABLE columns and constraints,
// view column lists, VALUES framing and index null ordering. Fails only where a strict call
// meets table properties the target has no place for.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

Result<ast::ExprPtr> normalize_statements(ast::ExprPtr statement, const NormalizationContext& context);

namespace statements {

// Storage format, partitioning and free-form options in the target's form, in place; true
// when some entry went for want of a form there (the Trino family's WITH pairs take only
// names or texts set to texts, numbers, booleans or names).
bool normalize_table_properties(ast::CreateTable& table, DialectType source, DialectType target);
// Another engine's storage (Redshift's distribution, sort keys and compression; BigQuery's
// labels), which changes no row: dropped; BigQuery's descriptions as the table's and columns'
// comments.
void other_engines_storage(ast::CreateTable& table, DialectType source, DialectType target);
// What the target's CREATE TABLE cannot state, removed or rewritten in place.
void normalize_table_columns(ast::CreateTable& table, DialectType source, DialectType target);
// BigQuery's one quoted path `p.d.t` as the catalog, schema and name it reads as, in every
// table the statement names, in place.
void split_bigquery_table_paths(ast::Expression& statement);
// DuckDB's list comprehensions as its LIST_FILTER and LIST_TRANSFORM calls, which the node walk
// writes for the target.
Result<ast::ExprPtr> duckdb_comprehensions_as_calls(ast::ExprPtr statement);

}  // namespace statements
}  // namespace trelvane::normalization
