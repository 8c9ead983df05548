// Passes that keep their place in the pass list but hand the tree on unchanged: moving
// projections or predicates, or removing CTEs, is left to the engines.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::optimizer {

ast::ExprPtr pushdown_projections(ast::ExprPtr tree, bool enabled);
ast::ExprPtr pushdown_predicates(ast::ExprPtr tree, DialectType dialect);
ast::ExprPtr eliminate_ctes(ast::ExprPtr tree);

}  // namespace trelvane::optimizer
