/*
 * Rewrites a DuckDB list comprehension as LIST_FILTER and LIST_TRANSFORM calls whose lambdas take
 * the loop variable as their parameter. The filter wraps the list and the transform wraps the
 * result, so the element is computed only for the values kept. A step that would change nothing is
 * left out. The checks that hand the node back run before anything is moved out of it, so a node
 * returned with a note is still whole.
 */
#include "transpile/list_comprehensions.h"

#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;
using D = DialectType;

// x -> body, for the loop variable x.
ExprPtr lambda_of(const ast::Identifier& variable, ExprPtr body) {
  ast::LambdaExpr lambda;
  lambda.parameters.push_back(variable);
  lambda.body = std::move(body);
  return ast::make_node(Kind::Lambda, std::move(lambda));
}

// The loop variable's name, where it is a bare one.
const ast::Identifier* loop_variable(const ast::Comprehension& c) {
  if (!c.expression) return nullptr;
  if (c.expression->kind() == Kind::Identifier) return &c.expression->as<ast::Identifier>();
  if (c.expression->kind() != Kind::Column) return nullptr;
  const auto& column = c.expression->as<ast::Column>();
  // A qualified column such as t.x gives null, since a lambda parameter is a single identifier.
  return column.table ? nullptr : &column.name;
}

// The element is the loop variable itself: the filter alone gives the list.
bool element_is_variable(const ast::Comprehension& c, const ast::Identifier& variable) {
  if (!c.this_ || c.this_->kind() != Kind::Column) return false;
  const auto& column = c.this_->as<ast::Column>();
  // x and "x" count as different; the miss costs only an extra LIST_TRANSFORM.
  return !column.table && column.name.name == variable.name && column.name.quoted == variable.quoted;
}

}  // namespace

Result<ExprPtr> comprehension_for_target(ExprPtr node, D source, D target) {
  if (node->kind() != Kind::Comprehension || target == D::DuckDB || target == D::Generic) return node;
  auto& c = node->as<ast::Comprehension>();
  const ast::Identifier* variable = loop_variable(c);
  if (source != D::DuckDB || c.position || !variable || !c.this_ || !c.iterator) {
    dialects::note_unsupported("a list comprehension");
    return node;
  }
  const ast::Identifier name = *variable;
  ExprPtr list = std::move(c.iterator);
  if (c.condition) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(list));
    args.push_back(lambda_of(name, std::move(c.condition)));
    list = make_function_expr("LIST_FILTER", std::move(args));
  }
  // [x FOR x IN l IF x > 1] ends here as LIST_FILTER(l, x -> x > 1), and without the IF as l
  // itself.
  if (element_is_variable(c, name)) return list;
  std::vector<ExprPtr> args;
  args.push_back(std::move(list));
  args.push_back(lambda_of(name, std::move(c.this_)));
  return make_function_expr("LIST_TRANSFORM", std::move(args));
}

}  // namespace trelvane::transpile
