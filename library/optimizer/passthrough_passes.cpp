/*
 * Each pass returns the tree it was handed; the flag or dialect beside it goes unread.
 */
#include "optimizer/passthrough_passes.h"

namespace trelvane::optimizer {

ast::ExprPtr pushdown_projections(ast::ExprPtr tree, bool) { return tree; }
ast::ExprPtr pushdown_predicates(ast::ExprPtr tree, DialectType) { return tree; }
ast::ExprPtr eliminate_ctes(ast::ExprPtr tree) { return tree; }

}  // namespace trelvane::optimizer
