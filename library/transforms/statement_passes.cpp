/*
 * Expands quantified LIKE and ILIKE nodes in one walk, then strips the LIKE ALL marker in a second
 * walk that starts only after the first has succeeded on the whole statement.
 */
#include "transforms/statement_passes.h"

#include "traversal/rewrite_walk.h"
#include "transpile/grouping_and_like.h"

namespace trelvane::transforms {

Result<ast::ExprPtr> duckdb_like_any_all_passes(ast::ExprPtr statement) {
  if (!statement || !traversal::any_node_of(*statement, KindSet{ast::Kind::Like, ast::Kind::ILike}, transpile::is_quantified_like)) return statement;
  auto expanded = traversal::walk(std::move(statement), transpile::expand_like_any_all);
  if (!expanded) return expanded;
  return traversal::walk(std::move(*expanded), transpile::strip_like_all_marker);
}

}  // namespace trelvane::transforms
