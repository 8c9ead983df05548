/*
 * Takes the value entries out of a query's WITH clause and writes a copy of the value wherever its
 * name is read. The entry point goes through the entries in order, resolves each against the
 * values gathered before it, and then runs one recursive substitution over the whole query. Named
 * lambdas are applied by running the same substitution on a copy of the body, with the arguments
 * as its value list. Values are copied at each use, so no two places own the same node.
 */
#include "transpile/clickhouse_with_values.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;

struct Named {
  std::string name;
  ExprPtr value;
};
using Values = std::vector<Named>;

// Operators that bind looser than where a name may stand: a value of one goes in parentheses.
constexpr KindSet kComparisons{Kind::Eq, Kind::Neq, Kind::Lt, Kind::Lte, Kind::Gt, Kind::Gte,
                               Kind::NullSafeEq, Kind::NullSafeNeq, Kind::Neg, Kind::IntDiv,
                               Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::Xor, Kind::DPipe};

// Keeps the value's own grouping at its new place: with a = 1 named f, the test f = g becomes (a =
// 1) = g and not a = 1 = g.
ExprPtr standing_alone(const ast::Expression& value) {
  ExprPtr copy = copy_node(value);
  if (kComparisons.contains(copy->kind())) return make_paren(std::move(copy));
  return parenthesize_predicate(parenthesize_compound(std::move(copy)));
}

// The first entry wins when a name occurs twice. The pointer leads into the vector, so it holds
// only until the list grows.
const Named* named(const Values& values, std::string_view name) {
  const auto found = std::ranges::find_if(values, [&](const Named& v) { return v.name == name; });
  return found == values.end() ? nullptr : &*found;
}

// A column with a table qualifier is never a value: t.x stays as it is even where x is named.
const Named* named_column(const Values& values, const ast::Expression& node) {
  if (node.kind() != Kind::Column || node.as<ast::Column>().table) return nullptr;
  return named(values, node.as<ast::Column>().name.name);
}

void substitute(ExprPtr& node, const Values& values);

// The body of a named lambda with its arguments for its parameters.
ExprPtr applied(const ast::LambdaExpr& lambda, std::vector<ExprPtr>& args) {
  Values parameters;
  // The arguments are moved out, so the caller must replace the call node afterwards and must have
  // checked that both counts agree. One pass fills all parameters together: (x, y) -> x - y called
  // with (y, 1) gives y - 1, because an argument once placed is not searched again.
  for (std::size_t i = 0; i < args.size(); ++i) parameters.push_back({lambda.parameters[i].name, std::move(args[i])});
  ExprPtr body = copy_node(*lambda.body);
  substitute(body, parameters);
  return parenthesize_predicate(parenthesize_compound(std::move(body)));
}

// x IN a of a named array or tuple: the items themselves.
bool substitute_listed_value(ast::In& in, const Values& values) {
  if (!in.is_field || in.expressions.size() != 1 || !in.expressions[0]) return false;
  const Named* value = named_column(values, *in.expressions[0]);
  if (!value) return false;
  std::vector<ExprPtr> items;
  if (value->value->kind() == Kind::ArrayFunc || value->value->kind() == Kind::Tuple) {
    for (const ExprPtr& item : node_list_children(*value->value)) items.push_back(item ? copy_node(*item) : nullptr);
  } else {
    items.push_back(standing_alone(*value->value));
  }
  // With a standing for [1, 2], x IN a now holds the items 1 and 2. The flag for a lone name has
  // to go with it, or the list would still be marked as one.
  in.expressions = std::move(items);
  in.is_field = false;
  return true;
}

void substitute(ExprPtr& node, const Values& values) {
  if (!node) return;
  with_stack_growth([&] {
    if (const Named* value = named_column(values, *node)) {
      node = standing_alone(*value->value);
      return;
    }
    if (node->kind() == Kind::Function) {
      auto& call = node->as<ast::Function>();
      const Named* value = call.qualified_name.empty() ? named(values, call.name) : nullptr;
      if (value && value->value->kind() == Kind::Lambda &&
          value->value->as<ast::LambdaExpr>().parameters.size() == call.args.size()) {
        // Arguments are resolved in the caller's scope before they enter the body, whose own
        // parameters may reuse the same names.
        for (ExprPtr& arg : call.args) substitute(arg, values);
        node = applied(value->value->as<ast::LambdaExpr>(), call.args);
        return;
      }
    }
    if (node->kind() == Kind::In && substitute_listed_value(node->as<ast::In>(), values)) {
      substitute(node->as<ast::In>().this_, values);
      return;
    }
    // A projection of the name alone keeps it as the column's name.
    if (node->kind() == Kind::Select) {
      // These aliases already hold finished values, so the walk below passes over them by address.
      // SELECT x with x named for 1 becomes SELECT 1 AS x.
      std::vector<const ast::Expression*> named_items;
      for (ExprPtr& item : node->as<ast::Select>().expressions)
        if (const Named* value = item ? named_column(values, *item) : nullptr) {
          item = make_alias(standing_alone(*value->value), value->name);
          named_items.push_back(item.get());
        }
      traversal::for_each_child(*node, [&](ExprPtr& child) {
        if (std::ranges::find(named_items, child.get()) == named_items.end()) substitute(child, values);
      });
      return;
    }
    // A lambda's parameter hides the value of its name.
    if (node->kind() == Kind::Lambda) {
      const auto& parameters = node->as<ast::LambdaExpr>().parameters;
      Values visible;
      for (const Named& v : values)
        if (std::ranges::none_of(parameters, [&](const ast::Identifier& p) { return p.name == v.name; }))
          visible.push_back({v.name, copy_node(*v.value)});
      traversal::for_each_child(*node, [&](ExprPtr& child) { substitute(child, visible); });
      return;
    }
    traversal::for_each_child(*node, [&](ExprPtr& child) { substitute(child, values); });
  });
}

}  // namespace

bool holds_with_values(const ast::Expression& query) {
  const ast::OptionalBox<ast::With>* with = node_with_clause(query);
  return with && *with && std::ranges::any_of((*with)->ctes, [](const ast::Cte& c) { return !c.alias_first; });
}

Result<ExprPtr> clickhouse_with_values_substituted(ExprPtr query) {
  if (!query || !holds_with_values(*query)) return query;
  ast::OptionalBox<ast::With>* with = node_with_clause(*query);
  // Each value may name the ones before it.
  Values values;
  std::vector<ast::Cte> queries;
  for (ast::Cte& cte : (*with)->ctes) {
    if (cte.alias_first || !cte.this_) {
      queries.push_back(std::move(cte));
      continue;
    }
    // Resolving before storing means a stored value needs no second pass: after 1 AS a, the entry
    // a + 1 AS b is kept as 1 + 1.
    substitute(cte.this_, values);
    values.push_back({cte.alias.name, std::move(cte.this_)});
  }
  (*with)->ctes = std::move(queries);
  // A clause with no entries left is removed whole, so the query does not keep an empty WITH.
  if ((*with)->ctes.empty()) *with = std::nullopt;
  substitute(query, values);
  return query;
}

}  // namespace trelvane::transpile
