/*
 * Three independent passes that edit the FROM list of a single SELECT in place; other statements
 * pass through untouched, and nested queries are not visited. One strips redundant parentheses
 * around VALUES, one names entries that carry just a column list, and one names derived tables
 * with no alias, looking at the joins as well. The last works through pointers into the query's
 * own lists, so these must not grow or shrink while it runs.
 */
#include "transforms/from_clause_fixes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/text_case.h"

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

// Removes redundant layers around VALUES: a subquery over (VALUES ...) loses the inner parentheses
// and keeps its alias, a parenthesised subquery over VALUES also loses the outer ones, and
// ((VALUES ...)) becomes (VALUES ...). A parenthesised subquery over another query is returned
// unchanged.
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

// The name a FROM entry is visible under, or null.
const Identifier* visible_name(const Expression& entry) {
  if (entry.kind() == Kind::Table) {
    const TableRef& table = entry.as<TableRef>();
    return table.alias ? &*table.alias : &table.name;
  }
  if (entry.kind() == Kind::Subquery && entry.as<Subquery>().alias) return &*entry.as<Subquery>().alias;
  return nullptr;
}

// The FROM entries and join sources of a query, in order.
std::vector<ExprPtr*> from_entries(Select& select) {
  std::vector<ExprPtr*> entries;
  if (select.from)
    for (ExprPtr& entry : select.from->expressions) entries.push_back(&entry);
  for (Join& join : select.joins)
    if (join.this_) entries.push_back(&join.this_);
  return entries;
}

// A derived table without a name: a query in parentheses, or a VALUES list (Snowflake's FROM
// VALUES (...), whose rows PostgreSQL reads only as a named table).
bool is_unaliased_derived_table(const ExprPtr& entry) {
  return (is_kind(entry, Kind::Subquery) && !entry->as<Subquery>().alias) || (is_kind(entry, Kind::Values) && !entry->as<Values>().alias);
}

}  // namespace

// Looks in the same places as from_entries, FROM and the joins; the two must agree for the answer
// to match what name_unaliased_derived_tables does.
bool holds_unaliased_derived_table(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const Select& select = node.as<Select>();
  if (select.from && std::ranges::any_of(select.from->expressions, is_unaliased_derived_table)) return true;
  return std::ranges::any_of(select.joins, [](const Join& join) { return is_unaliased_derived_table(join.this_); });
}

Result<ExprPtr> name_unaliased_derived_tables(ExprPtr node) {
  if (node->kind() != Kind::Select) return node;
  std::vector<ExprPtr*> entries = from_entries(node->as<Select>());
  // Names are compared without regard to case: beside a table aliased _Q_0, the first unnamed
  // derived table becomes _q_1.
  auto taken = [&](const std::string& name) {
    for (ExprPtr* entry : entries)
      if (const Identifier* used = visible_name(**entry); used && ascii_iequals(used->name, name)) return true;
    return false;
  };
  std::size_t counter = 0;
  for (ExprPtr* entry : entries) {
    if (!is_unaliased_derived_table(*entry)) continue;
    std::string name;
    // The counter moves on after each attempt, even a refused one, so two tables named in the same
    // pass get different names.
    do name = "_q_" + std::to_string(counter++);
    while (taken(name));
    if ((*entry)->kind() == Kind::Values) {
      (*entry)->as<Values>().alias = make_identifier(std::move(name));
      continue;
    }
    Subquery& derived = (*entry)->as<Subquery>();
    derived.alias = make_identifier(std::move(name));
    derived.alias_explicit_as = true;
  }
  return node;
}

Result<ExprPtr> name_anonymous_derived_tables(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().from) return statement;
  std::size_t counter = 0;
  for (ExprPtr& entry : statement->as<Select>().from->expressions) {
    if (entry->kind() != Kind::Alias) continue;
    Alias& alias = entry->as<Alias>();
    // An entry that has a name, or has no column list, is skipped without using up a number, so
    // the generated names stay consecutive.
    if (!alias.alias.name.empty() || alias.column_aliases.empty()) continue;
    alias.alias = make_identifier("_t" + std::to_string(counter++));
  }
  return statement;
}

Result<ExprPtr> unwrap_parenthesized_values(ExprPtr statement) {
  if (statement->kind() != Kind::Select || !statement->as<Select>().from) return statement;
  // The entry is moved out of its slot and the result moved back, so unwrapped has to return an
  // entry on all its paths.
  for (ExprPtr& entry : statement->as<Select>().from->expressions) entry = unwrapped(std::move(entry));
  return statement;
}

}  // namespace trelvane::transforms
