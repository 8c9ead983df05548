// A search through every node of a tree, without recursion.
#pragma once

#include <vector>

#include "ast/expression.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

// Whether any node of the tree, the root included, satisfies `pred`.
template <class Pred>
bool any_node(const ast::Expression& root, Pred pred) {
  std::vector<const ast::Expression*> pending{&root};
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    if (pred(*node)) return true;
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

}  // namespace trelvane::optimizer
