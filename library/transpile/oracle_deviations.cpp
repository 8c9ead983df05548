/*
 * Walks the statement with a stack of child slots and wraps each STDDEV or VARIANCE in a CASE that
 * gives 0 when its COUNT is 1. Working on slots lets a node be replaced in place; the statement
 * itself has no slot, so only nodes below it are replaced.
 */
#include "transpile/oracle_deviations.h"

#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "traversal/children.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

constexpr KindSet kDeviations{Kind::Stddev, Kind::Variance};

const AggFunc* deviation_of(const Expression& node) {
  const Expression* call = node.kind() == Kind::WindowFunction ? node.as<WindowFunction>().this_.get() : &node;
  if (!call || !kDeviations.contains(call->kind())) return nullptr;
  const auto& agg = call->as<AggFunc>();
  return agg.this_ ? &agg : nullptr;
}

// The COUNT is built before node is moved into the ELSE, as agg refers into node. It takes over
// DISTINCT and FILTER, so that both aggregates read the same values.
void counted_as_zero_of_one(ExprPtr& node, const AggFunc& agg) {
  CountFunc count;
  count.this_ = copy_node(*agg.this_);
  count.distinct = agg.distinct;
  if (agg.filter) count.filter = copy_node(*agg.filter);
  ExprPtr counted = make_node(Kind::Count, std::move(count));
  if (node->kind() == Kind::WindowFunction) {
    // Copying the whole window call keeps its OVER: the test becomes COUNT(x) OVER (...) = 1 with
    // the same window.
    ExprPtr window = copy_node(*node);
    window->as<WindowFunction>().this_ = std::move(counted);
    counted = std::move(window);
  }
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Eq, std::move(counted), make_number_literal(1)), make_number_literal(0));
  node = make_case(std::move(branches), std::move(node));
}

}  // namespace

void oracle_deviations_of_one_value(Expression& statement) {
  std::vector<ExprPtr*> stack;
  traversal::for_each_child(statement, [&](ExprPtr& child) { stack.push_back(&child); });
  while (!stack.empty()) {
    ExprPtr* slot = stack.back();
    stack.pop_back();
    if (!*slot) continue;
    if (const AggFunc* agg = deviation_of(**slot)) {
      counted_as_zero_of_one(*slot, *agg);
      // The new CASE still holds the aggregate in its ELSE, so descending into it would wrap the
      // same call again without end.
      continue;
    }
    traversal::for_each_child(**slot, [&](ExprPtr& child) { stack.push_back(&child); });
  }
}

}  // namespace trelvane::transpile
