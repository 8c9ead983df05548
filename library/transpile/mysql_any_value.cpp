/*
 * Replaces ANY_VALUE(x) by x in each SELECT that neither groups nor holds another aggregate. The
 * SELECTs are gathered in a first walk and changed afterwards, so the tree does not change under
 * the walk. Each one is then read twice at its own query level, once to look for another aggregate
 * and once to replace.
 */
#include "transpile/mysql_any_value.h"

#include <vector>

#include "ast/ast_records.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "parser/functions/function_registry.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// ANY_VALUE is ruled out first, so that neither the kind set nor the lookup by name can count it.
bool is_other_aggregate(const Expression& node) {
  if (node.kind() == Kind::AnyValue) return false;
  if (kAggregateKinds.contains(node.kind())) return true;
  const std::string_view name = call_name(node);
  return !name.empty() && parser::is_aggregate_function_name(name, parser::NameCase::AnyAscii);
}

// The list, HAVING and ORDER BY of one query level.
template <class Visit>
void visit_level(Select& select, Visit&& visit) {
  for (ExprPtr& e : select.expressions) traversal::visit_query_level(e, visit);
  if (select.having) traversal::visit_query_level(select.having->this_, visit);
  if (select.order_by)
    for (Ordered& key : select.order_by->expressions) traversal::visit_query_level(key.this_, visit);
}

}  // namespace

void mysql_any_value_outside_aggregation(Expression& statement) {
  std::vector<Select*> selects;
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next())
    if (node->kind() == Kind::Select && !node->as<Select>().group_by)
      selects.push_back(&const_cast<Expression*>(node)->as<Select>());
  for (Select* select : selects) {
    bool aggregates = false;
    visit_level(*select, [&](ExprPtr& node) { return aggregates = aggregates || is_other_aggregate(*node); });
    // SELECT ANY_VALUE(a), COUNT(*) FROM t stays as it is, while SELECT ANY_VALUE(a), b FROM t
    // becomes SELECT a, b FROM t.
    if (aggregates) continue;
    visit_level(*select, [&](ExprPtr& node) {
      if (node->kind() != Kind::AnyValue || !node->as<AggFunc>().this_) return false;
      // The argument is moved out first, because assigning to node destroys the aggregate that
      // owns it.
      ExprPtr value = std::move(node->as<AggFunc>().this_);
      node = std::move(value);
      return true;
    });
  }
}

}  // namespace trelvane::transpile
