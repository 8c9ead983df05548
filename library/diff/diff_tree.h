// A statement flattened for the structural diff: the nodes that take part in it, numbered in
// pre-order, with each node's children. All matching and edit decisions speak of these numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "ast/expression.h"

namespace trelvane::diff {

using NodeNumber = std::uint32_t;

// Pre-order numbering keeps every subtree in one run of numbers: node v's subtree is
// [v, subtree_end[v]). The tree refers into the statement it was built from, which must
// outlive it (the edit script blanks a node's children there for a moment), and owns the
// nodes it made: the clause records entered as nodes of their own,
// and the negated predicates that stand for a NOT around a plain one.
struct DiffTree {
  std::vector<ast::Expression*> nodes;
  std::vector<std::vector<NodeNumber>> children;
  std::vector<NodeNumber> subtree_end;
  // leaves_before[v]: the leaves numbered below v; one more entry than nodes.
  std::vector<NodeNumber> leaves_before;
  std::vector<ast::ExprPtr> made_nodes;

  std::size_t size() const noexcept { return nodes.size(); }
  bool is_leaf(NodeNumber v) const noexcept { return children[v].empty(); }
  NodeNumber leaf_count_under(NodeNumber v) const noexcept {
    return leaves_before[subtree_end[v]] - leaves_before[v];
  }
};

// Flattens `statement` with an explicit stack, so no depth of tree costs native stack. A
// statement that is itself an identifier gives an empty tree.
DiffTree build_diff_tree(ast::Expression& statement);

// The numbers of all leaves, ascending.
std::vector<NodeNumber> diff_tree_leaves(const DiffTree& tree);

}  // namespace trelvane::diff
