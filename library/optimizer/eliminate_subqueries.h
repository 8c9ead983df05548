// The derived tables of the root SELECT lifted into CTEs of its WITH clause; equal derived
// tables share one.
#pragma once

#include "ast/expression.h"

namespace trelvane::optimizer {

ast::ExprPtr eliminate_subqueries(ast::ExprPtr tree);

}  // namespace trelvane::optimizer
