/*
 * Edits a parsed tree and hands the same tree back. The three setters turn their argument into the
 * nodes a clause holds and pass them to the matching apply function. Renaming takes two passes: a
 * read-only walk first gathers which aliases stay and which follow a renamed table, then a
 * bottom-up rebuild renames tables and column qualifiers by those rules. The gathering must end
 * before the first rename, because it looks tables up in the mapping by their old names.
 */
#include "builder/editing.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ast/ast_records.h"
#include "builder/constructors.h"
#include "builder/setters.h"
#include "core/compound_builders.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::builder {
namespace {

using namespace ast;

// What a column qualifier becomes: aliases that stay are kept out of the renaming, aliases
// replaced by a new table name follow it.
struct QualifierRules {
  std::unordered_set<std::string> kept_aliases;
  // Old alias to new table name. With t renamed to u and aliases replaced, `t AS x` gives x -> u.
  std::unordered_map<std::string, std::string> moved_aliases;
};

bool alias_replaced(const traversal::RenameState& state) {
  return state.alias_renamed_tables && !state.preserve_existing_aliases;
}

// A table without an alias needs no rule: its qualifier is its own name, which rename_qualifier
// finds in the mapping. The lookup uses the last name part only, so `s.t` matches the key t.
void note_table(const traversal::RenameState& state, const TableRef& table, QualifierRules& rules) {
  if (!table.alias) return;
  auto renamed = state.mapping.find(std::string(table.name.name));
  if (renamed != state.mapping.end() && alias_replaced(state))
    rules.moved_aliases.emplace(std::string(table.alias->name), renamed->second);
  else
    rules.kept_aliases.insert(std::string(table.alias->name));
}

// The rules cover the whole tree, not one scope. UPDATE and DELETE hold their target as a plain
// field and not as a Table node, so they are checked on their own.
QualifierRules qualifier_rules(const Expression& root, const traversal::RenameState& state) {
  QualifierRules rules;
  traversal::PreOrderWalk walk(root);
  while (const Expression* node = walk.next()) {
    if (node->kind() == Kind::Table) note_table(state, node->as<TableRef>(), rules);
    if (node->kind() == Kind::Update) note_table(state, node->as<Update>().table, rules);
    if (node->kind() == Kind::Delete) note_table(state, node->as<Delete>().table, rules);
    if (node->kind() == Kind::Subquery && node->as<Subquery>().alias)
      rules.kept_aliases.insert(std::string(node->as<Subquery>().alias->name));
  }
  // An alias that is kept somewhere wins over one moved elsewhere: the qualifier may mean it.
  for (const std::string& kept : rules.kept_aliases) rules.moved_aliases.erase(kept);
  return rules;
}

// The order of the lookups decides: a moved alias first, then a kept one, and only then the
// mapping.
void rename_qualifier(const traversal::RenameState& state, const QualifierRules& rules, Column& column) {
  if (!column.table) return;
  const std::string name(column.table->name);
  if (auto moved = rules.moved_aliases.find(name); moved != rules.moved_aliases.end()) {
    traversal::rename_identifier(*column.table, moved->second);
    return;
  }
  // An alias hides a table of the same name: with t -> u and `w AS t`, the column t.x means w and
  // keeps its qualifier.
  if (rules.kept_aliases.contains(name)) return;
  if (auto renamed = state.mapping.find(name); renamed != state.mapping.end())
    traversal::rename_identifier(*column.table, renamed->second);
}

ExprPtr rename_node(const traversal::RenameState& state, const QualifierRules& rules, ExprPtr node) {
  node = traversal::rename_tables_walk(state, std::move(node));
  if (node->kind() == Kind::Table) traversal::rename_table_ref(state, node->as<TableRef>());
  if (node->kind() == Kind::Column) rename_qualifier(state, rules, node->as<Column>());
  return node;
}

// Each node is popped twice: first to hand out its children, then, with `entered` set, to take
// `children` finished ones back from the result stack.
struct Pending {
  ExprPtr node;
  std::size_t children = 0;
  bool entered = false;
};

}  // namespace

// The result is dropped, so the caller gets no error when the node takes no LIMIT. The count
// travels as decimal text, which holds the full unsigned range.
ExprPtr set_limit_core(ExprPtr node, std::uint64_t limit) {
  static_cast<void>(apply_builder_limit(*node, make_number_text(std::to_string(limit))));
  return node;
}

ExprPtr set_offset_core(ExprPtr node, std::uint64_t offset) {
  static_cast<void>(apply_builder_offset(*node, make_number_text(std::to_string(offset))));
  return node;
}

ExprPtr set_order_by_core(ExprPtr node, std::vector<ExprPtr> items) {
  Orderings orderings;
  // An item that already has a direction keeps it; any other expression is wrapped without one.
  for (ExprPtr& item : items)
    orderings.push_back(item->kind() == Kind::Ordered ? std::move(item->as<Ordered>()) : plain_ordering(std::move(item)));
  static_cast<void>(apply_builder_order_by(*node, std::move(orderings), false));
  return node;
}

Result<ExprPtr> rename_tables_core(ExprPtr root, const traversal::RenameState& state) {
  const QualifierRules rules = qualifier_rules(*root, state);
  std::vector<Pending> work;
  std::vector<ExprPtr> done;
  work.push_back({std::move(root)});
  std::vector<ExprPtr> taken;
  while (!work.empty()) {
    Pending top = std::move(work.back());
    work.pop_back();
    if (!top.entered) {
      taken.clear();
      traversal::take_children_for_transform(*top.node, taken);
      const std::size_t count = taken.size();
      work.push_back({std::move(top.node), count, true});
      // Pushed last to first, so the first child is finished first and the results lie in child
      // order: for f(a, b) the stack `done` ends as a, b.
      for (std::size_t i = count; i-- > 0;) work.push_back({std::move(taken[i])});
      continue;
    }
    // Checked before last(), which must not be asked for more elements than there are.
    if (done.size() < top.children) return std::unexpected(ErrorHandle(SqlError::internal("transform result stack underflow")));
    traversal::ChildSource source(std::span<ExprPtr>(done).last(top.children));
    traversal::restore_transformed_children(*top.node, source);
    if (source.remaining() != 0) return std::unexpected(ErrorHandle(SqlError::internal("transform child restoration mismatch")));
    // Only now may the tail go: the source reads straight from these slots.
    done.resize(done.size() - top.children);
    done.push_back(rename_node(state, rules, std::move(top.node)));
  }
  if (done.size() != 1) return std::unexpected(ErrorHandle(SqlError::internal("unexpected transform result stack size")));
  return std::move(done.front());
}

}  // namespace trelvane::builder
