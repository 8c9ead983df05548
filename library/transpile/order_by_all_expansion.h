// ORDER BY ALL (Snowflake, DuckDB, Spark, ClickHouse, Databricks) as positional ordering for
// targets that lack it, or refused where the projection's column count is unknown; GROUP BY
// ALL (those and BigQuery) as the items it groups by.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// One node of the walk: selects, set operations and subqueries with ORDER BY ALL, selects
// with GROUP BY ALL; and, from DuckDB, CHAR and VARCHAR types as TEXT.
Result<ast::ExprPtr> expand_order_by_all(ast::ExprPtr node, DialectType source, DialectType target);
// A query ordered or grouped BY ALL (the nodes the expansion acts on, DuckDB's types aside).
bool orders_by_all(const ast::Expression& node) noexcept;
// Whether `target` reads ORDER BY ALL itself.
bool has_order_by_all(DialectType target) noexcept;

}  // namespace trelvane::transpile
