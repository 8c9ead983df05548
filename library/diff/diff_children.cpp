#include "diff/diff_children.h"

#include <array>
#include <vector>

#include "traversal/children.h"

namespace trelvane::diff {
namespace {

using ast::ExprPtr;
using ast::Kind;
using ChildRule = void (*)(ast::Expression&, DiffChildVisitor&);

// Identifiers are names, not parts of the statement's shape: they never enter the diff.
void offer(ExprPtr& slot, DiffChildVisitor& v) {
  if (slot && slot->kind() != Kind::Identifier) v.child(slot);
}
void offer(std::vector<ExprPtr>& slots, DiffChildVisitor& v) {
  for (ExprPtr& slot : slots) offer(slot, v);
}

// The named fields of payload P, in the order given.
template <class P, auto... Fields>
void fields(ast::Expression& node, DiffChildVisitor& v) {
  P& payload = node.as<P>();
  (offer(payload.*Fields, v), ...);
}

void no_children(ast::Expression&, DiffChildVisitor&) {}

// Each WHEN's condition and then its result, between the operand and ELSE.
void case_children(ast::Expression& node, DiffChildVisitor& v) {
  auto& c = node.as<ast::Case>();
  offer(c.operand, v);
  for (auto& [condition, result] : c.whens) {
    offer(condition, v);
    offer(result, v);
  }
  offer(c.else_, v);
}

// The clauses that carry the query's meaning; QUALIFY, WINDOW, DISTINCT ON, TOP, SAMPLE and the
// rest stay in the select's own text.
void select_children(ast::Expression& node, DiffChildVisitor& v) {
  auto& s = node.as<ast::Select>();
  if (s.with)
    for (ast::Cte& cte : s.with->ctes) v.cte(cte);
  offer(s.expressions, v);
  if (s.from) offer(s.from->expressions, v);
  for (ast::Join& join : s.joins) v.join(join);
  if (s.where_clause) offer(s.where_clause->this_, v);
  if (s.group_by) offer(s.group_by->expressions, v);
  if (s.having) offer(s.having->this_, v);
  if (s.order_by)
    for (ast::Ordered& item : s.order_by->expressions) v.ordered(item);
  if (s.limit) offer(s.limit->this_, v);
  if (s.offset) offer(s.offset->this_, v);
}

// Kinds without a row of their own: every direct child but identifiers.
void direct_children(ast::Expression& node, DiffChildVisitor& v) {
  traversal::for_each_child(node, [&](ExprPtr& slot) { offer(slot, v); });
}

template <class P>
constexpr ChildRule left_right = fields<P, &P::left, &P::right>;
template <class P>
constexpr ChildRule this_only = fields<P, &P::this_>;

struct ChildRow {
  Kind kind;
  ChildRule rule;
};

// The window of a window function, a cast's target type, a join's kind and USING list and the
// name of an anonymous call are not children: they belong to the node's own text.
constexpr ChildRow kChildRows[] = {
    {Kind::Literal, no_children},
    {Kind::Boolean, no_children},
    {Kind::Null, no_children},
    {Kind::Column, no_children},
    {Kind::Table, no_children},
    {Kind::Star, no_children},
    {Kind::DataType, no_children},
    {Kind::CurrentDate, no_children},
    {Kind::CurrentTime, no_children},
    {Kind::CurrentTimestamp, no_children},
    {Kind::Union, left_right<ast::Union>},
    {Kind::Intersect, left_right<ast::Intersect>},
    {Kind::Except, left_right<ast::Except>},
    {Kind::And, left_right<ast::BinaryOp>},
    {Kind::Or, left_right<ast::BinaryOp>},
    {Kind::Add, left_right<ast::BinaryOp>},
    {Kind::Sub, left_right<ast::BinaryOp>},
    {Kind::Mul, left_right<ast::BinaryOp>},
    {Kind::Div, left_right<ast::BinaryOp>},
    {Kind::Mod, left_right<ast::BinaryOp>},
    {Kind::Eq, left_right<ast::BinaryOp>},
    {Kind::Neq, left_right<ast::BinaryOp>},
    {Kind::Lt, left_right<ast::BinaryOp>},
    {Kind::Lte, left_right<ast::BinaryOp>},
    {Kind::Gt, left_right<ast::BinaryOp>},
    {Kind::Gte, left_right<ast::BinaryOp>},
    {Kind::Like, left_right<ast::LikeOp>},
    {Kind::ILike, left_right<ast::LikeOp>},
    {Kind::BitwiseAnd, left_right<ast::BinaryOp>},
    {Kind::BitwiseOr, left_right<ast::BinaryOp>},
    {Kind::BitwiseXor, left_right<ast::BinaryOp>},
    {Kind::Concat, left_right<ast::BinaryOp>},
    {Kind::Cast, this_only<ast::Cast>},
    {Kind::Not, this_only<ast::UnaryOp>},
    {Kind::Neg, this_only<ast::UnaryOp>},
    {Kind::BitwiseNot, this_only<ast::UnaryOp>},
    {Kind::IsNull, this_only<ast::IsNull>},
    {Kind::Exists, this_only<ast::Exists>},
    {Kind::Ordered, this_only<ast::Ordered>},
    {Kind::Paren, this_only<ast::Paren>},
    {Kind::Lambda, fields<ast::LambdaExpr, &ast::LambdaExpr::body>},
    {Kind::Subquery, this_only<ast::Subquery>},
    {Kind::Alias, this_only<ast::Alias>},
    {Kind::Cte, this_only<ast::Cte>},
    {Kind::WindowFunction, this_only<ast::WindowFunction>},
    {Kind::In, fields<ast::In, &ast::In::this_, &ast::In::expressions, &ast::In::query>},
    {Kind::Between, fields<ast::Between, &ast::Between::this_, &ast::Between::low, &ast::Between::high>},
    {Kind::Case, case_children},
    {Kind::Join, fields<ast::Join, &ast::Join::this_, &ast::Join::on>},
    {Kind::Function, fields<ast::Function, &ast::Function::args>},
    {Kind::AggregateFunction, fields<ast::AggregateFunction, &ast::AggregateFunction::args>},
    {Kind::Array, fields<ast::Array, &ast::Array::expressions>},
    {Kind::Tuple, fields<ast::Tuple, &ast::Tuple::expressions>},
    {Kind::Coalesce, fields<ast::VarArgFunc, &ast::VarArgFunc::expressions>},
    {Kind::Anonymous, fields<ast::Anonymous, &ast::Anonymous::expressions>},
    {Kind::Select, select_children},
};

constexpr std::array<ChildRule, ast::kKindCount> kRuleOfKind = [] {
  std::array<ChildRule, ast::kKindCount> rules{};
  rules.fill(direct_children);
  for (const ChildRow& row : kChildRows) rules[static_cast<std::size_t>(row.kind)] = row.rule;
  return rules;
}();

}  // namespace

void visit_diff_children(ast::Expression& node, DiffChildVisitor& visitor) { kRuleOfKind[node.index()](node, visitor); }

}  // namespace trelvane::diff
