// LEFT joins that add nothing to a query: their source is read only by their own condition
// and gives at most one row for each row before it, so every row stays exactly as it was.
// Only where comparisons do not convert between types: there a join could match two rows
// that DISTINCT or GROUP BY kept apart.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

ast::ExprPtr eliminate_joins(ast::ExprPtr tree, DialectType dialect);

}  // namespace trelvane::optimizer
