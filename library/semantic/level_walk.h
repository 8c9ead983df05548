// The nodes of one query level in depth-first pre-order, the root first whatever its kind:
// at a SELECT its list, FROM items, join tables and conditions, WHERE, GROUP BY, HAVING,
// QUALIFY, ORDER BY, LIMIT and OFFSET; at operators and calls their operands. CTE bodies,
// derived tables and nested queries are neither returned nor entered; a subquery without an
// alias and EXISTS are returned but not entered. Reads each kind's fields directly, so the
// walks the checks make for every query level cost no child paths.
#pragma once

#include <algorithm>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "traversal/scratch_vector.h"

namespace trelvane::semantic {

// Nested queries, CTE definitions and derived tables are levels of their own.
inline bool starts_another_level(const ast::Expression& node) {
  switch (node.kind()) {
    case ast::Kind::Cte:
    case ast::Kind::Select:
    case ast::Kind::Union:
    case ast::Kind::Intersect:
    case ast::Kind::Except: return true;
    case ast::Kind::Subquery: return node.as<ast::Subquery>().alias.has_value();
    default: return false;
  }
}

// Columns and literals, half of a level's nodes, have no children.
inline bool is_level_leaf(const ast::Expression& node) {
  return node.kind() == ast::Kind::Column || node.kind() == ast::Kind::Literal;
}

// Which nodes below the roots a walk returns: all of the level's, or all but columns and
// literals (for a search that needs neither, such as the one for nested queries).
enum class LevelNodes : bool { All, Inner };

template <LevelNodes kNodes>
class BasicLevelWalk {
 public:
  explicit BasicLevelWalk(const ast::Expression& root) : stack_{&root} {}
  BasicLevelWalk() = default;
  // Starts over at `root`, keeping the stack's storage.
  void restart(const ast::Expression& root) {
    stack_.clear();
    stack_.push_back(&root);
  }
  // Starts over at each of `roots` in turn, as one walk.
  void restart(const std::vector<const ast::Expression*>& roots) { stack_.assign(roots.rbegin(), roots.rend()); }
  // The next node, or null when the walk is over. A leaf is returned without the call.
  const ast::Expression* next() {
    if (stack_.empty()) return nullptr;
    const ast::Expression* node = stack_.back();
    stack_.pop_back();
    if (!is_level_leaf(*node)) push_children_of(*node);
    return node;
  }

 private:
  // Children go on the stack last first, so that they come out in field order.
  void push_children_of(const ast::Expression& node);
  static bool skipped(const ast::Expression& child) {
    return starts_another_level(child) || (kNodes == LevelNodes::Inner && is_level_leaf(child));
  }
  [[gnu::always_inline]] void push(const ast::ExprPtr& child) {
    if (child && !skipped(*child)) stack_.push_back(child.get());
  }
  void push_all(const std::vector<ast::ExprPtr>& children) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) push(*it);
  }
  std::vector<const ast::Expression*> stack_;
};

using LevelWalk = BasicLevelWalk<LevelNodes::All>;

// Appends the node's direct children in field order, as traversal::push_child_refs does, with
// the operators, calls and leaves that make up most of a query read directly.
void push_children(const ast::Expression& node, std::vector<const ast::Expression*>& out);

// Whether some node of the subtree passes `test`; the nodes are met in no set order, on a
// stack lent by the thread.
template <class Test>
bool any_node(const ast::Expression& root, Test&& test) {
  traversal::ScratchVector<const ast::Expression*> lent;
  std::vector<const ast::Expression*>& stack = *lent;
  stack.push_back(&root);
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (test(*node)) return true;
    push_children(*node, stack);
  }
  return false;
}

// Every node of a subtree in depth-first pre-order, children in field order.
class TreeWalk {
 public:
  explicit TreeWalk(const ast::Expression& root) : stack_{&root} {}
  TreeWalk() = default;
  void restart(const ast::Expression& root) {
    stack_.clear();
    stack_.push_back(&root);
  }
  const ast::Expression* next() {
    if (stack_.empty()) return nullptr;
    const ast::Expression* node = stack_.back();
    stack_.pop_back();
    const std::size_t first = stack_.size();
    push_children(*node, stack_);
    std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end());
    return node;
  }

 private:
  std::vector<const ast::Expression*> stack_;
};

}  // namespace trelvane::semantic
