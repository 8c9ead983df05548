// Lambda parameters inside higher-order calls (x -> x + 1, (a, b) -> a.f > b) are read as
// column references; binding turns the references that name a parameter into identifiers
// (or casts to the parameter's declared type, or field accesses for param.field), so they
// are neither resolved against tables nor reported as unknown or ungrouped columns.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::semantic {

bool contains_lambda(const ast::Expression& expression);

// Rewrites the tree in place and returns it; a tree without a lambda comes back untouched
// after one read-only search. Walks with an explicit stack.
ast::ExprPtr bind_lambda_parameters(ast::ExprPtr expression, DialectType dialect);

}  // namespace trelvane::semantic
