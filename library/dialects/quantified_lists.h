// x op ANY / ALL of a list of values, for targets without arrays: IN, NOT IN or a chain of
// comparisons, which give the same three-valued answer.
#pragma once

#include "ast/ast_kinds.h"
#include "ast/expression.h"

namespace trelvane::dialects {

// An Any or All node so rewritten; the node itself when its operand is no list of values (a
// subquery, a column).
ast::ExprPtr quantified_list_as_tests(ast::ExprPtr node);

}  // namespace trelvane::dialects
