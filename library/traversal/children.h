// Child access for every node kind: path visits, take and restore, reference visits for
// depth-first and breadth-first walks, and in-place visits. Every operation meets a node's
// direct children in one order (the payload's child-holding fields in declaration order,
// list elements by index, nested records in place), so callers may pair their results by
// position. None of them descends below the node's direct children: walks over whole trees
// keep their own stack or queue, so tree depth costs heap, not native stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"
#include "core/stack_growth.h"
#include "traversal/child_visitor.h"
#include "traversal/scratch_vector.h"

namespace trelvane::traversal {

// ---- path visits ---------------------------------------------------------------------

// Whether `path` lies at or below `pattern`: field names separated by ".", "*" for any
// index ("windows.*.spec.order_by"). The empty pattern matches nothing.
bool path_matches(const ChildPath& path, std::string_view pattern);
// The same over the kept segments of a shallow path, for patterns of at most
// ShallowPath::kKept segments; a field segment equals a part of the same text, an index "*".
bool segment_matches(const ShallowPath::Segment& segment, std::string_view part);
bool shallow_path_matches(const ShallowPath& path, std::string_view pattern);

// Calls action(const ChildPath&, const ast::Expression&) for every direct child of `node`,
// with `path` extended by the child's segments; `path` holds what it held on return.
template <class Action>
void visit_children_with_path(const ast::Expression& node, ChildPath& path, Action&& action) {
  struct Visitor final : ChildVisitor {
    Visitor(ChildPath& p, Action& a) : ChildVisitor(&p), act(a) {}
    void child(ast::ExprPtr& slot) override { act(std::as_const(path()), std::as_const(*slot)); }
    Action& act;
  } visitor(path, action);
  // Read-only: the visitor never writes through the slots it is handed.
  visit_child_slots(const_cast<ast::Expression&>(node), visitor);
}

// A node and its depth below the root of a measuring walk.
struct DepthEntry {
  const ast::Expression* node;
  std::uint64_t depth;
};

// The guard's and the depth walk's step: appends (child, depth + 1) for every child, in order.
void visit_children_with_path_for_guard(const ast::Expression& node, std::uint64_t depth,
                                        std::vector<DepthEntry>& stack);
void visit_children_with_path_for_depth(const ast::Expression& node, std::uint64_t depth,
                                        std::vector<DepthEntry>& stack);

// One flag per child, in order: whether any segment of the child's path is `ctes` (the
// child is the body of a common table expression). Pairs with `take_children_for_transform`.
void visit_children_with_path_for_binding(const ast::Expression& node, std::vector<bool>& flags);

// Appends a reference to every direct child, in order.
void collect_child_refs_with_path(const ast::Expression& node, std::vector<const ast::Expression*>& out);

// ---- take and restore ----------------------------------------------------------------

// Moves every child of `node` to the end of `taken`, leaving a `null` node in each place.
void take_children_for_transform(ast::Expression& node, std::vector<ast::ExprPtr>& taken);

// A consuming cursor over replacement children.
class ChildSource {
 public:
  explicit ChildSource(std::span<ast::ExprPtr> nodes) noexcept : nodes_(nodes) {}
  // The next node, or null when the source is exhausted.
  ast::ExprPtr* next() noexcept { return next_ < nodes_.size() ? &nodes_[next_++] : nullptr; }
  std::size_t remaining() const noexcept { return nodes_.size() - next_; }

 private:
  std::span<ast::ExprPtr> nodes_;
  std::size_t next_ = 0;
};

// Put one node from `source` into each child place of `node`, in the order of the take.
// A source that runs dry is a broken invariant of the caller: std::logic_error with the
// family's text ("validated transform child count", "scope transform child", "alias binding
// child", "lambda binding child"). Nodes left in the source stay there.
void restore_transformed_children(ast::Expression& node, ChildSource& source);
void restore_scope_transformed_children(ast::Expression& node, ChildSource& source);
void restore_alias_bound_children(ast::Expression& node, ChildSource& source);
void restore_lambda_bound_children(ast::Expression& node, ChildSource& source);

// ---- reference visits ----------------------------------------------------------------

// Appends references to the children in order (the first child lies deepest); a pre-order
// walk reverses the run it just pushed.
void push_child_refs(const ast::Expression& node, std::vector<const ast::Expression*>& stack);

// As push_child_refs, and calls check(const ast::DataType&) on every data type held by the
// node's payload (the node's own value for kind `data_type`), before its positions.
template <class Check>
void push_child_refs_for_check(const ast::Expression& node, std::vector<const ast::Expression*>& stack,
                               Check&& check) {
  struct Visitor final : ChildVisitor {
    Visitor(std::vector<const ast::Expression*>& s, Check& c) : out(s), chk(c) {}
    void child(ast::ExprPtr& slot) override { out.push_back(slot.get()); }
    void data_type(ast::DataType& type) override { chk(std::as_const(type)); }
    std::vector<const ast::Expression*>& out;
    Check& chk;
  } visitor(stack, check);
  visit_child_slots(const_cast<ast::Expression&>(node), visitor);
}

// Appends references to the children at the back of a breadth-first queue, in order.
void queue_child_refs(const ast::Expression& node, std::deque<const ast::Expression*>& queue);

// ---- in-place visits -----------------------------------------------------------------

// Calls step(ast::ExprPtr&) on every child slot of `node`, in order. The step may replace
// the child or change it in place; the places of the node itself do not move.
template <class Step>
void for_each_child(ast::Expression& node, Step&& step) {
  struct Visitor final : ChildVisitor {
    explicit Visitor(Step& s) : st(s) {}
    void child(ast::ExprPtr& slot) override { st(slot); }
    Step& st;
  } visitor(step);
  visit_child_slots(node, visitor);
}

// Calls visit(ast::ExprPtr&) on the nodes of one query level below `root`, parents first,
// entering a node's children when it returns false. A nested query and a window have levels
// of their own and are not entered.
template <class Visit>
void visit_query_level(ast::ExprPtr& root, Visit&& visit) {
  static constexpr KindSet kOwnLevels{ast::Kind::Select,   ast::Kind::Union,  ast::Kind::Intersect,
                                      ast::Kind::Except,   ast::Kind::Subquery, ast::Kind::Exists,
                                      ast::Kind::WindowFunction};
  // Borrowed from the thread: a query's levels are visited one select item at a time.
  ScratchVector<ast::ExprPtr*> scratch;
  std::vector<ast::ExprPtr*>& stack = *scratch;
  stack.push_back(&root);
  while (!stack.empty()) {
    ast::ExprPtr* slot = stack.back();
    stack.pop_back();
    if (!*slot || kOwnLevels.contains((*slot)->kind()) || visit(*slot)) continue;
    for_each_child(**slot, [&](ast::ExprPtr& child) { stack.push_back(&child); });
  }
}

// Type annotation recurses through this: visitor(ast::Expression&) on every child in order.
template <class Visit>
void visit_children_for_annotation(ast::Expression& node, Visit&& visit) {
  for_each_child(node, [&](ast::ExprPtr& slot) { visit(*slot); });
}

// The binding of column qualifiers recurses through this: step(ast::Expression&) per child.
template <class Bind>
void visit_children_for_binding(ast::Expression& node, Bind&& bind) {
  for_each_child(node, [&](ast::ExprPtr& slot) { bind(*slot); });
}

// Rewrites every child of `node` with rewrite(ast::ExprPtr) -> Result<ast::ExprPtr>, given a
// full copy so that a failure leaves the child as it was. The first error is kept in `error`
// (empty on entry); the children after it are neither copied nor rewritten.
template <class Rewrite>
void transform_children_in_scope(ast::Expression& node, std::optional<SqlError>& error, Rewrite&& rewrite) {
  for_each_child(node, [&](ast::ExprPtr& slot) {
    if (error) return;
    Result<ast::ExprPtr> result = rewrite(ast::ExprPtr(slot));
    if (result)
      slot = std::move(*result);
    else
      error = std::move(result.error());
  });
}

// Runs check(ast::ExprPtr&) -> Result<void> on every child, each behind the stack guard, and
// keeps the first failure in `result` (successful on entry); later children are not checked.
template <class Check>
void transform_children_stack_guarded(ast::Expression& node, Result<void>& result, Check&& check) {
  for_each_child(node, [&](ast::ExprPtr& slot) {
    if (!result) return;
    result = with_stack_growth([&] { return check(slot); });
  });
}

}  // namespace trelvane::traversal
