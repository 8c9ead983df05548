// One bottom-up pass of `transform_tree` with a rewrite that may or may not fail: passes
// write `walk(tree, rewrite)` whatever the rewrite returns (a node, or a node or an error).
// A rewrite that acts only on nodes of some shape can be run as `walk_if(tree, shape,
// rewrite)`: a read-only scan costs a fraction of a rewriting walk, and most statements hold
// no node of the shape at all.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>
#include <utility>

#include "ast/nodes_freed.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"
#include "traversal/transform.h"
#include "traversal/walks.h"

namespace trelvane::traversal {

template <class F>
Result<ast::ExprPtr> walk(ast::ExprPtr tree, F&& rewrite) {
  auto step = [&](ast::ExprPtr node) -> Result<ast::ExprPtr> { return rewrite(std::move(node)); };
  return transform_tree(std::move(tree), step);
}

// The walk for a rewrite that hands back every node of a kind outside `kinds` as it came: it
// is not called on those nodes, and records of those kinds are not built into nodes for it.
template <class F>
Result<ast::ExprPtr> walk(ast::ExprPtr tree, const KindSet& kinds, F&& rewrite) {
  auto step = [&](ast::ExprPtr node) -> Result<ast::ExprPtr> { return rewrite(std::move(node)); };
  return transform_tree(std::move(tree), RewriteFn(step, kinds));
}

// Whether some node of the tree passes `test(const ast::Expression&)`.
template <class Test>
bool any_node(const ast::Expression& tree, Test&& test) {
  PreOrderWalk nodes(tree);
  while (const ast::Expression* node = nodes.next())
    if (test(*node)) return true;
  return false;
}

// The walk, when some node passes `acts_on`; the tree unchanged otherwise. `rewrite` must
// hand back every node that fails `acts_on` as it was.
template <class Test, class F>
Result<ast::ExprPtr> walk_if(ast::ExprPtr tree, Test&& acts_on, F&& rewrite) {
  if (!tree || !any_node(*tree, acts_on)) return tree;
  return walk(std::move(tree), std::forward<F>(rewrite));
}

// A walk for a rewrite that only changes nodes where they stand: `change(ast::Expression&)`
// is given every node that passes `acts_on`, in pre-order, before the node's children are
// looked at, and each node is looked at once: one read of the tree instead of a scan and a
// rewriting walk. It gives what the bottom-up walk of the same rewrite gives when the change
// never replaces a node, reads nothing of the node's descendants that it changes itself, and
// does nothing to the nodes it adds.
template <class Test, class Change>
void change_in_place(ast::Expression& tree, Test&& acts_on, Change&& change) {
  std::vector<ast::Expression*> stack{&tree};
  while (!stack.empty()) {
    ast::Expression* node = stack.back();
    stack.pop_back();
    if (acts_on(std::as_const(*node))) change(*node);
    const std::size_t first = stack.size();
    for_each_child(*node, [&](ast::ExprPtr& child) { stack.push_back(child.get()); });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

// The same for a change that reads and changes only the node's own fields (a query's own
// clauses, say), where only nodes of `kinds` pass `acts_on` and no node the change adds does:
// the nodes are found in the tree's census, so a tree the census already knows is not walked
// again. A change that frees nodes may free some still to be changed: the census is taken
// afresh for the rest.
template <class Test, class Change>
void change_census_nodes(ast::Expression& tree, const KindSet& kinds, Test&& acts_on, Change&& change) {
  ScratchVector<ast::Expression*> changed_list;
  std::vector<ast::Expression*>& changed = *changed_list;
  ScratchVector<ast::Expression*> chosen_list;
  std::vector<ast::Expression*>& chosen = *chosen_list;
  for (bool again = true; again;) {
    again = false;
    chosen.clear();
    TreeCensus census = take_census(tree);
    for (const ast::Expression* node : census.nodes)
      if (kinds.contains(node->kind()) && std::ranges::find(changed, node) == changed.end() && acts_on(*node))
        chosen.push_back(const_cast<ast::Expression*>(node));
    keep_census(std::move(census));
    for (ast::Expression* node : chosen) {
      const std::uint64_t freed = ast::nodes_freed;
      change(*node);
      changed.push_back(node);
      if (ast::nodes_freed != freed) {
        again = true;
        break;
      }
    }
  }
}

// The same, for a test that only nodes of `kinds` can pass: only those nodes of the tree's
// census are tested, so consecutive steps that leave the tree alone share one scan.
template <class Test, class F>
Result<ast::ExprPtr> walk_if(ast::ExprPtr tree, const KindSet& kinds, Test&& acts_on, F&& rewrite) {
  if (!tree || !any_node_of(*tree, kinds, acts_on)) return tree;
  return walk(std::move(tree), std::forward<F>(rewrite));
}

}  // namespace trelvane::traversal
