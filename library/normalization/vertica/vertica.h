// Statements read from Vertica for another dialect, and BigQuery's COUNTIF for Vertica.
// Vertica's own meanings (statement-start clocks, DATEDIFF counting unit boundaries, NULL
// placement by sort-key type) are written out or refused, whatever the unsupported level.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::normalization::vertica {

// One node of a Vertica statement, bottom-up, before the other families see it.
Result<ast::ExprPtr> normalize_source_node(ast::ExprPtr node, DialectType target);

// SELECT ... LIMIT n OVER (PARTITION BY ... ORDER BY ...) for PostgreSQL and DuckDB: the rows
// numbered per partition by ROW_NUMBER() in a derived table, n or fewer kept; refused for
// other targets and for queries whose outputs or keys cannot be named.
Result<ast::ExprPtr> rewrite_partitioned_limit(ast::ExprPtr node, DialectType target);

// Every ordering of a Vertica statement states where its NULLs go: window and WITHIN GROUP
// keys from their direction, query keys from the type of the sort key.
Result<ast::ExprPtr> normalize_order_nulls(ast::ExprPtr node, DialectType target);

// COUNTIF(c) as COUNT(CASE WHEN c THEN 1 END).
Result<ast::ExprPtr> countif_as_count(ast::ExprPtr node);

}  // namespace trelvane::normalization::vertica
