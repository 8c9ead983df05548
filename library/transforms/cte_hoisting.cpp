#include "transforms/cte_hoisting.h"

#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/stack_growth.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

struct Collected {
  std::vector<Cte> ctes;
  bool recursive = false;
};

// The places a nested query is reached through: FROM items, join sources, projections, and
// last the WHERE condition.
template <class F>
void for_each_nested_place(Select& select, F&& f) {
  if (select.from)
    for (ExprPtr& source : select.from->expressions) f(*source);
  for (Join& join : select.joins) f(*join.this_);
  for (ExprPtr& projection : select.expressions) f(*projection);
  if (select.where_clause) f(*select.where_clause->this_);
}

void collect_nested_ctes(Expression& e, Collected& into, bool top) {
  with_stack_growth([&] {
    switch (e.kind()) {
      case Kind::Select: {
        Select& select = e.as<Select>();
        if (!top && select.with) {
          into.recursive = into.recursive || select.with->recursive;
          for (const Cte& cte : select.with->ctes) into.ctes.push_back(cte);
        }
        for_each_nested_place(select, [&](Expression& child) { collect_nested_ctes(child, into, false); });
        break;
      }
      case Kind::Subquery: collect_nested_ctes(*e.as<Subquery>().this_, into, false); break;
      case Kind::Alias: collect_nested_ctes(*e.as<Alias>().this_, into, false); break;
      default: break;
    }
  });
}

// The CTEs a CTE body defines, the deepest first.
void collect_cte_body_ctes(const Expression& body, Collected& into) {
  if (body.kind() != Kind::Select || !body.as<Select>().with) return;
  const With& with = *body.as<Select>().with;
  into.recursive = into.recursive || with.recursive;
  for (const Cte& cte : with.ctes) {
    with_stack_growth([&] { collect_cte_body_ctes(*cte.this_, into); });
    into.ctes.push_back(cte);
  }
}

void strip_with_clauses(Expression& e) {
  with_stack_growth([&] {
    Expression* node = &e;
    if (node->kind() == Kind::Alias) return strip_with_clauses(*node->as<Alias>().this_);
    if (node->kind() == Kind::Subquery && node->as<Subquery>().this_->kind() == Kind::Select)
      node = node->as<Subquery>().this_.get();
    if (node->kind() != Kind::Select) return;
    node->as<Select>().with = std::nullopt;
    for_each_nested_place(node->as<Select>(), strip_with_clauses);
  });
}

void drop_body_with(Cte& cte) {
  if (cte.this_->kind() == Kind::Select) cte.this_->as<Select>().with = std::nullopt;
}

}  // namespace

Result<ExprPtr> hoist_nested_ctes(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  Collected nested;
  collect_nested_ctes(*statement, nested, true);
  std::vector<std::pair<std::string, std::vector<Cte>>> pending;
  bool recursive = nested.recursive;
  if (select.with)
    for (const Cte& cte : select.with->ctes) {
      Collected body;
      collect_cte_body_ctes(*cte.this_, body);
      recursive = recursive || body.recursive;
      if (!body.ctes.empty()) pending.emplace_back(cte.alias.name, std::move(body.ctes));
    }
  if (nested.ctes.empty() && pending.empty()) return statement;

  for_each_nested_place(select, strip_with_clauses);
  if (!select.with) select.with = With{};
  if (recursive) select.with->recursive = true;
  if (!pending.empty()) {
    std::vector<Cte> rebuilt;
    for (Cte& cte : select.with->ctes) {
      drop_body_with(cte);
      for (auto& [name, ctes] : pending) {
        if (name != cte.alias.name || ctes.empty()) continue;
        for (Cte& inner : ctes) {
          drop_body_with(inner);
          rebuilt.push_back(std::move(inner));
        }
        ctes.clear();
        break;
      }
      rebuilt.push_back(std::move(cte));
    }
    select.with->ctes = std::move(rebuilt);
  }
  for (Cte& cte : nested.ctes) select.with->ctes.push_back(std::move(cte));
  return statement;
}

}  // namespace trelvane::transforms
