#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/statements/statement_normalization.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::statements {
namespace {

using namespace ast;
using functions::fn;

// The loop variable of a comprehension, x of FOR x IN, as a lambda parameter.
std::optional<Identifier> loop_name(const ExprPtr& variable) {
  if (!variable || variable->kind() != Kind::Column || variable->as<Column>().table) return std::nullopt;
  return variable->as<Column>().name;
}

ExprPtr lambda_of(const Identifier& element, const std::optional<Identifier>& position, ExprPtr body) {
  LambdaExpr lambda;
  lambda.parameters.push_back(element);
  if (position) lambda.parameters.push_back(*position);
  lambda.body = std::move(body);
  return make_node(Kind::Lambda, std::move(lambda));
}

// [f(x) FOR x IN list IF p(x)]: the elements kept by the condition, each mapped. With a position
// (FOR x, i IN list) and a condition, the position counts the list's elements before the filter,
// which the mapped list no longer holds.
Result<ExprPtr> comprehension_as_calls(ExprPtr node) {
  if (node->kind() != Kind::Comprehension) return node;
  auto& c = node->as<Comprehension>();
  const std::optional<Identifier> element = loop_name(c.expression);
  const std::optional<Identifier> position = c.position ? loop_name(c.position) : std::nullopt;
  if (!element || !c.iterator || !c.this_ || (c.position && !position) || (position && c.condition)) {
    dialects::note_unsupported("a list comprehension");
    return node;
  }
  ExprPtr list = std::move(c.iterator);
  if (c.condition) list = fn("LIST_FILTER", std::move(list), lambda_of(*element, std::nullopt, std::move(c.condition)));
  return fn("LIST_TRANSFORM", std::move(list), lambda_of(*element, position, std::move(c.this_)));
}

}  // namespace

Result<ExprPtr> duckdb_comprehensions_as_calls(ExprPtr statement) {
  return traversal::walk_if(
      std::move(statement), [](const Expression& e) { return e.kind() == Kind::Comprehension; }, comprehension_as_calls);
}

}  // namespace trelvane::normalization::statements
