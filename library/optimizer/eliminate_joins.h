// LEFT joins that add nothing to a query: their source is read only by their own condition
// and gives at most one row for each row before it, so every row stays exactly as it was.
#pragma once

#include "ast/expression.h"

namespace trelvane::optimizer {

ast::ExprPtr eliminate_joins(ast::ExprPtr tree);

}  // namespace trelvane::optimizer
