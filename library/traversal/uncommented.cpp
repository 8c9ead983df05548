/*
 * Clears the comments of a tree's nodes in place and returns that same tree, null included; the
 * copying form leaves its argument untouched.
 */
#include "traversal/uncommented.h"

#include "core/compound_builders.h"
#include "traversal/comment_fields.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::traversal {

ast::ExprPtr uncommented(ast::ExprPtr tree) {
  if (tree) change_in_place(*tree, [](const ast::Expression&) { return true; }, clear_own_comments);
  return tree;
}

ast::ExprPtr uncommented_copy(const ast::Expression& tree) { return uncommented(copy_node(tree)); }

}  // namespace trelvane::traversal
