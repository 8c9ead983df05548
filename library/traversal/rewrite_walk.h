// One bottom-up pass of `transform_tree` with a rewrite that may or may not fail: passes
// write `walk(tree, rewrite)` whatever the rewrite returns (a node, or a node or an error).
#pragma once

#include <type_traits>
#include <utility>

#include "traversal/transform.h"

namespace trelvane::traversal {

template <class F>
Result<ast::ExprPtr> walk(ast::ExprPtr tree, F&& rewrite) {
  auto step = [&](ast::ExprPtr node) -> Result<ast::ExprPtr> { return rewrite(std::move(node)); };
  return transform_tree(std::move(tree), step);
}

}  // namespace trelvane::traversal
