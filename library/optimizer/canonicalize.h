// One canonical spelling of what a statement says in several ways: ascending orderings lose
// their ASC mark, aliases their AS, function calls their source position, and a cast of a
// string literal that cannot change it goes.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

ast::ExprPtr canonicalize_expression(ast::ExprPtr tree, DialectType dialect);

}  // namespace trelvane::optimizer
