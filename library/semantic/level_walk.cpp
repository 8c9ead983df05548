/*
 * Gathers the child nodes of an expression for walks that keep their own stack. push_children
 * appends children in reading order, reading the common kinds directly and handing other kinds, or
 * common ones with rarer clauses, to the general visit. push_children_of serves the level walk: it
 * pushes onto that walk's stack in reverse, so that the first child is popped first, and it does
 * not go below subqueries and EXISTS. Its general path reuses push_children, then filters and
 * reverses what that added.
 */
#include "semantic/level_walk.h"

#include <algorithm>

#include "traversal/children.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

// Null slots are dropped here, so callers can pass optional operands without testing them.
[[gnu::always_inline]] inline void push(std::vector<const ast::Expression*>& out, const ast::ExprPtr& e) {
  if (e) out.push_back(e.get());
}

void push_list(std::vector<const ast::Expression*>& out, const std::vector<ast::ExprPtr>& list) {
  for (const ast::ExprPtr& e : list) push(out, e);
}

// A SELECT of the usual clauses only: its children read directly, in field order. Any rarer
// clause sends it to the general visit.
bool push_select_children(const ast::Select& s, std::vector<const ast::Expression*>& out) {
  // These tests come before the first push, so returning false leaves `out` unchanged and the
  // general visit adds no child twice. A field that holds expressions must be either tested here
  // or pushed below, or a walk would miss its nodes.
  if (s.vertica || !s.lateral_views.empty() || s.distribute_by || s.cluster_by || s.sort_by || s.limit_by || s.fetch ||
      s.distinct_on || s.top || s.sample || s.settings || s.format || s.windows || s.hint || s.connect || s.into ||
      !s.locks.empty() || !s.for_xml.empty() || !s.for_json.empty() || s.result_serialization || !s.query_hints.empty() ||
      s.exclude)
    return false;
  // Joins and ORDER BY items can have rarer parts of their own, which the pushes below do not
  // read, so they too are checked before anything is added.
  for (const ast::Join& join : s.joins)
    if (!join.pivots.empty()) return false;
  if (s.order_by)
    for (const ast::Ordered& o : s.order_by->expressions)
      if (o.with_fill) return false;
  push_list(out, s.expressions);
  if (s.from) push_list(out, s.from->expressions);
  for (const ast::Join& join : s.joins) {
    push(out, join.this_);
    push(out, join.on);
    push(out, join.match_condition);
  }
  push(out, s.prewhere);
  if (s.where_clause) push(out, s.where_clause->this_);
  if (s.group_by) push_list(out, s.group_by->expressions);
  if (s.having) push(out, s.having->this_);
  if (s.qualify) push(out, s.qualify->this_);
  if (s.order_by)
    for (const ast::Ordered& o : s.order_by->expressions) push(out, o.this_);
  if (s.limit) push(out, s.limit->this_);
  if (s.offset) push(out, s.offset->this_);
  // CTE bodies come after LIMIT and OFFSET, although WITH is written first in SQL; a caller must
  // not take this order for the order of the text.
  if (s.with) {
    for (const ast::Cte& cte : s.with->ctes) push(out, cte.this_);
    push(out, s.with->search);
  }
  return true;
}

}  // namespace

// A kind read in full returns from its case, while a `break` leads to the general visit at the
// end. A case must therefore decide to break before it pushes anything.
void push_children(const ast::Expression& node, std::vector<const ast::Expression*>& out) {
  switch (node.kind()) {
    case K::Select:
      if (push_select_children(node.as<ast::Select>(), out)) return;
      break;
    // Leaves for this walk: nothing is pushed and the general visit is skipped.
    case K::Column: case K::Literal: case K::Identifier: case K::Null: case K::Boolean: return;
    case K::And: case K::Or: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Eq: case K::Neq:
    case K::Lt: case K::Lte: case K::Gt: case K::Gte: case K::Concat: case K::Is: case K::BitwiseAnd: case K::BitwiseOr:
    case K::BitwiseXor: {
      // The kinds listed above share one record type. A kind may join the list only if its node
      // holds a BinaryOp, as the cast relies on it.
      const auto& op = node.as<ast::BinaryOp>();
      push(out, op.left);
      push(out, op.right);
      return;
    }
    case K::Not: case K::Neg: case K::BitwiseNot: push(out, node.as<ast::UnaryOp>().this_); return;
    case K::Paren: push(out, node.as<ast::Paren>().this_); return;
    case K::Alias: push(out, node.as<ast::Alias>().this_); return;
    case K::IsNull: push(out, node.as<ast::IsNull>().this_); return;
    case K::Like: case K::ILike: {
      const auto& op = node.as<ast::LikeOp>();
      push(out, op.left);
      push(out, op.right);
      push(out, op.escape);
      return;
    }
    case K::Between: {
      const auto& b = node.as<ast::Between>();
      push(out, b.this_);
      push(out, b.low);
      push(out, b.high);
      return;
    }
    case K::In: {
      const auto& in = node.as<ast::In>();
      push(out, in.this_);
      push_list(out, in.expressions);
      push(out, in.query);
      push(out, in.unnest);
      return;
    }
    case K::Case: {
      const auto& c = node.as<ast::Case>();
      push(out, c.operand);
      // Conditions and results alternate: CASE x WHEN 1 THEN a ELSE b END gives x, 1, a, b.
      for (const auto& [condition, result] : c.whens) {
        push(out, condition);
        push(out, result);
      }
      push(out, c.else_);
      return;
    }
    case K::Cast: case K::TryCast: case K::SafeCast: {
      const auto& c = node.as<ast::Cast>();
      push(out, c.this_);
      push(out, c.format);
      push(out, c.default_);
      return;
    }
    case K::Count: {
      const auto& c = node.as<ast::CountFunc>();
      // An ORDER BY inside the aggregate is not read by this case, so such a call goes to the
      // general visit with `out` still unchanged.
      if (!c.order_by.empty()) break;
      push(out, c.this_);
      push(out, c.filter);
      return;
    }
    case K::Sum: case K::Avg: case K::Min: case K::Max: {
      const auto& a = node.as<ast::AggFunc>();
      if (!a.order_by.empty() || a.having_max) break;
      push(out, a.this_);
      push(out, a.filter);
      push(out, a.limit);
      return;
    }
    case K::Function: {
      const auto& f = node.as<ast::Function>();
      if (f.on_error) break;
      push_list(out, f.args);
      return;
    }
    default: break;
  }
  traversal::push_child_refs(node, out);
}

// The last entry pushed is the first popped, so operands are pushed from right to left: for a + b,
// b goes first and a is visited first.
template <LevelNodes kNodes>
void BasicLevelWalk<kNodes>::push_children_of(const ast::Expression& start) {
  const ast::Expression* node = &start;
  switch (node->kind()) {
    case K::Select: {
      // The clauses run from last to first, so OFFSET is popped after the projections. Unlike
      // push_children, this case does not read the WITH, so CTE bodies are not walked as part of
      // this level.
      const auto& s = node->as<ast::Select>();
      if (s.offset) push(s.offset->this_);
      if (s.limit) push(s.limit->this_);
      if (s.order_by)
        for (auto it = s.order_by->expressions.rbegin(); it != s.order_by->expressions.rend(); ++it) push(it->this_);
      if (s.qualify) push(s.qualify->this_);
      if (s.having) push(s.having->this_);
      if (s.group_by) push_all(s.group_by->expressions);
      if (s.where_clause) push(s.where_clause->this_);
      for (auto it = s.joins.rbegin(); it != s.joins.rend(); ++it) {
        push(it->match_condition);
        push(it->on);
        push(it->this_);
      }
      if (s.from) push_all(s.from->expressions);
      push_all(s.expressions);
      break;
    }
    case K::Alias: push(node->as<ast::Alias>().this_); break;
    case K::Cast: push(node->as<ast::Cast>().this_); break;
    case K::Not:
    case K::Neg:
    case K::BitwiseNot: push(node->as<ast::UnaryOp>().this_); break;
    case K::IsNull: push(node->as<ast::IsNull>().this_); break;
    case K::Ordered: push(node->as<ast::Ordered>().this_); break;
    case K::Paren: push(node->as<ast::Paren>().this_); break;
    case K::Extract: push(node->as<ast::ExtractFunc>().this_); break;
    case K::Prepare: push(node->as<ast::PrepareStatement>().statement); break;
    case K::In: {
      // The subquery of an IN, which push_children does include, is not pushed: its nodes belong
      // to another query level.
      const auto& in = node->as<ast::In>();
      push_all(in.expressions);
      push(in.this_);
      break;
    }
    case K::And: case K::Or: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Eq: case K::Neq:
    case K::Lt: case K::Lte: case K::Gt: case K::Gte: case K::Concat: case K::Is: case K::BitwiseAnd: case K::BitwiseOr:
    case K::BitwiseXor: {
      const auto& op = node->as<ast::BinaryOp>();
      push(op.right);
      push(op.left);
      break;
    }
    case K::Like: case K::ILike: {
      const auto& op = node->as<ast::LikeOp>();
      push(op.escape);
      push(op.right);
      push(op.left);
      break;
    }
    case K::Between: {
      const auto& b = node->as<ast::Between>();
      push(b.high);
      push(b.low);
      push(b.this_);
      break;
    }
    case K::Case: {
      const auto& c = node->as<ast::Case>();
      // For CASE x WHEN 1 THEN a ELSE b END the pushes are b, a, 1, x, which pop as x, 1, a, b.
      push(c.else_);
      for (auto it = c.whens.rbegin(); it != c.whens.rend(); ++it) {
        push(std::get<1>(*it));
        push(std::get<0>(*it));
      }
      push(c.operand);
      break;
    }
    case K::Count: {
      const auto& c = node->as<ast::CountFunc>();
      // The jump is taken before any push, so the general path finds just its own additions above
      // `first`.
      if (!c.order_by.empty()) goto general;
      push(c.filter);
      push(c.this_);
      break;
    }
    case K::Sum: case K::Avg: case K::Min: case K::Max: {
      const auto& a = node->as<ast::AggFunc>();
      if (!a.order_by.empty() || a.having_max) goto general;
      push(a.limit);
      push(a.filter);
      push(a.this_);
      break;
    }
    case K::Function:
      if (node->as<ast::Function>().on_error) goto general;
      push_all(node->as<ast::Function>().args);
      break;
    case K::AggregateFunction: push_all(node->as<ast::AggregateFunction>().args); break;
    case K::WindowFunction: {
      // The function is pushed last and so is popped first, followed by the partition keys and
      // then the ORDER BY keys.
      const auto& w = node->as<ast::WindowFunction>();
      for (auto it = w.over.order_by.rbegin(); it != w.over.order_by.rend(); ++it) push(it->this_);
      push_all(w.over.partition_by);
      push(w.this_);
      break;
    }
    // The walk stops at these nodes, which keeps the body of a subquery or an EXISTS out of the
    // enclosing level.
    case K::Identifier:
    case K::Table:
    case K::Subquery:
    case K::Exists: break;
    default:
    general: {
      // Entries below `first` belong to nodes still waiting and must not move, so only the new
      // tail is filtered and reversed. With p on the stack and children a, b, c of which b is
      // skipped, the stack goes from p, a, b, c to p, a, c and then p, c, a, and a is popped next.
      // An index is used because pushing may reallocate the stack.
      const std::size_t first = stack_.size();
      push_children(*node, stack_);
      auto kept = std::remove_if(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end(),
                                 [](const ast::Expression* child) { return skipped(*child); });
      stack_.erase(kept, stack_.end());
      std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end());
      break;
    }
  }
}

// The member template is defined in this source file, so the forms that other sources use must be
// instantiated here. A further LevelNodes value would need its own line, or its callers would not
// link.
template class BasicLevelWalk<LevelNodes::All>;
template class BasicLevelWalk<LevelNodes::Inner>;

}  // namespace trelvane::semantic
