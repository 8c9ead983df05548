// ORDER BY ALL (Snowflake, DuckDB, Spark, ClickHouse, Databricks) orders by every output
// column left to right. Transpiling from those sources rewrites it as ORDER BY 1, 2, ..., n
// when the number of output columns is known.
#pragma once

#include <cstddef>
#include <optional>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane {

// The number of output columns of a query when it is known: a select without stars, the
// left input of a set operation (unknown for UNION BY NAME), the inner query of a subquery
// or parentheses.
std::optional<std::size_t> projection_column_count(const ast::Expression& query);

// Replaces a clause that is exactly ORDER BY ALL by the positional items 1..n, each with the
// ALL item's direction and NULL placement. Fails with `Unsupported` (clause unchanged) when n
// is unknown.
Result<void> expand_order_by_all_items(ast::OptionalBox<ast::OrderBy>& clause, std::optional<std::size_t> column_count,
                                       DialectType target);

}  // namespace trelvane
