#include "diff/diff_tree.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "diff/diff_children.h"

namespace trelvane::diff {
namespace {

using ast::ExprPtr;
using ast::Kind;

// A node waiting to be numbered, and the number of the node that added it.
struct Pending {
  ast::Expression* node;
  std::optional<NodeNumber> parent;
};

template <class P>
ExprPtr negated_copy(const ast::Expression& predicate) {
  if (predicate.as<P>().not_) return nullptr;
  ExprPtr copy = copy_node(predicate);
  copy->as<P>().not_ = true;
  return copy;
}

struct NegationRow {
  Kind kind;
  ExprPtr (*negated)(const ast::Expression&);
};

// The predicates that carry their own negation. The writer spells `x IS NOT NULL` and
// `NOT x IS NULL` alike, and reading that text back gives the NOT node around the plain
// predicate: both shapes are one statement.
constexpr NegationRow kNegationRows[] = {
    {Kind::IsNull, negated_copy<ast::IsNull>},
    {Kind::In, negated_copy<ast::In>},
    {Kind::Between, negated_copy<ast::Between>},
    {Kind::Exists, negated_copy<ast::Exists>},
};

// A NOT around a plain predicate of that kind becomes the negated predicate, made and kept by
// the tree; any other node enters as it is.
ast::Expression* folded_negation(ast::Expression& node, DiffTree& tree) {
  if (node.kind() != Kind::Not) return &node;
  const ExprPtr& operand = node.as<ast::UnaryOp>().this_;
  if (!operand) return &node;
  for (const NegationRow& row : kNegationRows) {
    if (row.kind != operand->kind()) continue;
    ExprPtr negated = row.negated(*operand);
    if (!negated) return &node;
    tree.made_nodes.push_back(std::move(negated));
    return tree.made_nodes.back().get();
  }
  return &node;
}

// Collects a node's diff children; the clause records become nodes of their own kind, kept by
// the tree.
class ChildCollector final : public DiffChildVisitor {
 public:
  explicit ChildCollector(DiffTree& tree) : tree_(tree) {}
  void child(ExprPtr& slot) override { found.push_back(folded_negation(*slot, tree_)); }
  void cte(ast::Cte& cte) override { keep(ast::make_node(Kind::Cte, cte)); }
  void join(ast::Join& join) override { keep(ast::make_node(Kind::Join, join)); }
  void ordered(ast::Ordered& item) override { keep(ast::make_node(Kind::Ordered, item)); }

  std::vector<ast::Expression*> found;

 private:
  void keep(ExprPtr node) {
    found.push_back(node.get());
    tree_.made_nodes.push_back(std::move(node));
  }
  DiffTree& tree_;
};

}  // namespace

DiffTree build_diff_tree(ast::Expression& statement) {
  DiffTree tree;
  std::vector<Pending> stack;
  if (statement.kind() != Kind::Identifier) stack.push_back({folded_negation(statement, tree), std::nullopt});
  ChildCollector collector(tree);
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    const auto n = static_cast<NodeNumber>(tree.nodes.size());
    tree.nodes.push_back(next.node);
    tree.children.emplace_back();
    if (next.parent) tree.children[*next.parent].push_back(n);
    collector.found.clear();
    visit_diff_children(*next.node, collector);
    // The first child is taken next, so that numbers follow pre-order.
    for (auto it = collector.found.rbegin(); it != collector.found.rend(); ++it) stack.push_back({*it, n});
  }
  const std::size_t count = tree.nodes.size();
  tree.subtree_end.resize(count);
  for (std::size_t v = count; v-- > 0;)
    tree.subtree_end[v] = tree.children[v].empty() ? static_cast<NodeNumber>(v + 1) : tree.subtree_end[tree.children[v].back()];
  tree.leaves_before.assign(count + 1, 0);
  for (std::size_t v = 0; v < count; ++v) tree.leaves_before[v + 1] = tree.leaves_before[v] + (tree.is_leaf(v) ? 1 : 0);
  return tree;
}

std::vector<NodeNumber> diff_tree_leaves(const DiffTree& tree) {
  std::vector<NodeNumber> leaves;
  for (NodeNumber v = 0; v < tree.size(); ++v)
    if (tree.is_leaf(v)) leaves.push_back(v);
  return leaves;
}

}  // namespace trelvane::diff
