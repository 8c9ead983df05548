/*
 * Rewrites the USING list of a DELETE for targets that lack the clause or read it differently.
 * Both rewrites depend on one test, whether an entry is the deleted table itself, and change the
 * node in place.
 */
#include "dialects/delete_using.h"

#include <algorithm>
#include <utility>

#include "core/compound_builders.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::dialects {

using namespace ast;

namespace {

// A missing identifier equals only another missing one, so t and db.t differ. Quoting must agree,
// while ASCII case is ignored.
bool same_identifier(const Identifier* a, const Identifier* b) {
  if (!a || !b) return a == b;
  return a->quoted == b->quoted && ascii_iequals(a->name.view(), b->name.view());
}

// MySQL's USING lists the deleted table among the sources: that entry is the table itself.
bool is_deleted_table(const Delete& d, const TableRef& t) {
  auto part = [](const OptionalBox<Identifier>& box) -> const Identifier* { return box ? &*box : nullptr; };
  // An alias on the statement takes precedence over one on the table. In DELETE FROM t AS a USING
  // t, the entry lacks the alias and counts as a separate source.
  const Identifier* deleted_alias = d.alias ? part(d.alias) : part(d.table.alias);
  return same_identifier(&t.name, &d.table.name) && same_identifier(part(t.schema), part(d.table.schema)) &&
         same_identifier(part(t.catalog), part(d.table.catalog)) && same_identifier(part(t.alias), deleted_alias);
}

}  // namespace

bool using_lists_deleted_table(const Delete& d) {
  return std::ranges::any_of(d.using_, [&](const TableRef& t) { return is_deleted_table(d, t); });
}

ExprPtr delete_using_as_exists(ExprPtr node, bool reads_listed_table) {
  auto& d = node->as<Delete>();
  if (d.using_.empty() || d.tables_from_using) return node;
  const bool lists_deleted = using_lists_deleted_table(d);
  if (lists_deleted && reads_listed_table) return node;
  const bool named = std::ranges::all_of(d.using_, [](const TableRef& t) { return !t.name.name.empty(); });
  if (!named || !d.joins.empty() || !d.tables.empty() || !d.returning.empty() || d.output || d.limit || d.order_by) {
    note_unsupported("DELETE ... USING");
    return node;
  }
  Select probe;
  probe.expressions.push_back(make_number_text("1"));
  probe.from.emplace();
  // The deleted table is left out so that its columns in the condition refer to the outer row.
  // USING u WHERE t.id = u.id becomes WHERE EXISTS (SELECT 1 FROM u WHERE t.id = u.id).
  for (TableRef& table : d.using_)
    if (!is_deleted_table(d, table)) probe.from->expressions.push_back(make_node(Kind::Table, std::move(table)));
  d.using_.clear();
  // The old condition must move into the subquery before the next line overwrites it.
  probe.where_clause = std::move(d.where_clause);
  d.where_clause = Where{make_node(Kind::Exists, Exists{make_node(Kind::Select, std::move(probe)), false})};
  return node;
}

ExprPtr delete_using_without_deleted_table(ExprPtr node) {
  auto& d = node->as<Delete>();
  std::erase_if(d.using_, [&](const TableRef& t) { return is_deleted_table(d, t); });
  return node;
}

}  // namespace trelvane::dialects
