// ClickHouse's WITH <expression> AS <name>: a name for a value (or a lambda), not a query.
// Other dialects have no such CTE: the value is written where the name is used.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// The query's WITH clause names a value or a lambda.
bool holds_with_values(const ast::Expression& query);

// The query's WITH values and lambdas substituted where their names stand as columns (and
// the lambdas applied where their names are called); their CTEs dropped. x IN a of a named
// array or tuple is x IN (its items).
Result<ast::ExprPtr> clickhouse_with_values_substituted(ast::ExprPtr query);

}  // namespace trelvane::transpile
