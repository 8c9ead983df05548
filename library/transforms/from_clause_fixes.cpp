#include "transforms/from_clause_fixes.h"

#include <string>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

bool is_kind(const ExprPtr& e, Kind kind) { return e && e->kind() == kind; }

bool is_paren_values(const ExprPtr& e) { return is_kind(e, Kind::Paren) && is_kind(e->as<Paren>().this_, Kind::Values); }

// The subquery with a parenthesised VALUES body as one over the bare VALUES.
ExprPtr with_bare_values(ExprPtr subquery) {
  ExprPtr& body = subquery->as<Subquery>().this_;
  if (is_paren_values(body)) body = std::move(body->as<Paren>().this_);
  return subquery;
}

ExprPtr unwrapped(ExprPtr entry) {
  if (is_kind(entry, Kind::Subquery)) return with_bare_values(std::move(entry));
  if (!is_kind(entry, Kind::Paren)) return entry;
  ExprPtr& inner = entry->as<Paren>().this_;
  if (is_kind(inner, Kind::Subquery)) {
    const ExprPtr& body = inner->as<Subquery>().this_;
    if (is_paren_values(body) || is_kind(body, Kind::Values)) return with_bare_values(std::move(inner));
    return entry;
  }
  if (is_paren_values(inner)) return std::move(inner);
  return entry;
}

void name_if_unnamed(ExprPtr& source, std::size_t& counter) {
  if (!is_kind(source, Kind::Subquery) || source->as<Subquery>().alias) return;
  Subquery& derived = source->as<Subquery>();
  derived.alias = make_identifier("_d" + std::to_string(counter++));
  derived.alias_explicit_as = true;
}

bool has_unnamed_derived_table(const Expression& node) {
  if (node.kind() != Kind::Select || !node.as<Select>().from) return false;
  const Select& select = node.as<Select>();
  auto unnamed = [](const ExprPtr& e) { return is_kind(e, Kind::Subquery) && !e->as<Subquery>().alias; };
  for (const ExprPtr& entry : select.from->expressions)
    if (unnamed(entry)) return true;
  for (const Join& join : select.joins)
    if (unnamed(join.this_)) return true;
  return false;
}

}  // namespace

Result<ExprPtr> alias_unnamed_derived_tables(ExprPtr statement) {
  std::size_t counter = 0;
  return traversal::walk_if(std::move(statement), has_unnamed_derived_table, [&](ExprPtr node) {
    if (!has_unnamed_derived_table(*node)) return node;
    Select& select = node->as<Select>();
    for (ExprPtr& entry : select.from->expressions) name_if_unnamed(entry, counter);
    for (Join& join : select.joins) name_if_unnamed(join.this_, counter);
    return node;
  });
}

Result<ExprPtr> name_anonymous_derived_tables(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().from) return statement;
  std::size_t counter = 0;
  for (ExprPtr& entry : statement->as<Select>().from->expressions) {
    if (entry->kind() != Kind::Alias) continue;
    Alias& alias = entry->as<Alias>();
    if (!alias.alias.name.empty() || alias.column_aliases.empty()) continue;
    alias.alias = make_identifier("_t" + std::to_string(counter++));
  }
  return statement;
}

Result<ExprPtr> unwrap_parenthesized_values(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().from) return statement;
  for (ExprPtr& entry : statement->as<Select>().from->expressions) entry = unwrapped(std::move(entry));
  return statement;
}

}  // namespace trelvane::transforms
