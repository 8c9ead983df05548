// Lambda parameters inside higher-order calls (x -> x + 1, (a, b) -> a.f > b) are read as
// column references; binding turns the references that name a parameter into identifiers
// (or casts to the parameter's declared type, or field accesses for param.field), so they
// are neither resolved against tables nor reported as unknown or ungrouped columns.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::semantic {

// ClickHouse's WITH also names values: WITH x -> x + 1 AS f, WITH 1 AS k. Such a name read in
// the query that holds the WITH, or in a query inside it, is that value, not a table's column:
// binding turns it into an identifier as well (a lambda parameter of the same name wins).

bool contains_lambda(const ast::Expression& expression);
// Whether the tree holds a WITH that names a value (ClickHouse only).
bool contains_with_value(const ast::Expression& expression, DialectType dialect);

// Rewrites the tree in place and returns it; a tree without a lambda or a WITH value comes back
// untouched after one read-only search. Walks with an explicit stack.
ast::ExprPtr bind_lambda_parameters(ast::ExprPtr expression, DialectType dialect);

}  // namespace trelvane::semantic
