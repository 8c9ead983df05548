#include "traversal/rename_tables.h"

#include <vector>

#include "core/keyword_names.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::traversal {
namespace {

const std::string* new_name_for(const RenameState& state, const std::string& name) {
  auto it = state.mapping.find(name);
  return it == state.mapping.end() ? nullptr : &it->second;
}

void rename_each(const RenameState& state, std::vector<ast::TableRef>& tables) {
  for (ast::TableRef& table : tables) rename_table_ref(state, table);
}

}  // namespace

void rename_identifier(ast::Identifier& id, const std::string& name, bool no_keyword) {
  // The new name also qualifies columns: a type word (DATE) would open a literal there.
  id.quoted = id.quoted || needs_quotes_as_name(name, NamePlace::Qualifier) ||
              (no_keyword && tokens::is_keyword_of_some_dialect(name));
  id.name = name;
}

void rename_table_ref(const RenameState& state, ast::TableRef& table, bool no_keyword) {
  const std::string* renamed = new_name_for(state, table.name.name);
  if (!renamed) return;
  rename_identifier(table.name, *renamed, no_keyword);
  if (!state.alias_renamed_tables || (state.preserve_existing_aliases && table.alias)) return;
  table.alias = ast::Identifier{*renamed, table.name.quoted, {}, {}};
  table.alias_explicit_as = true;
}

ast::ExprPtr rename_table_reference(const RenameState& state, ast::ExprPtr node) {
  if (!node) return node;
  if (node->kind() == ast::Kind::Table) {
    rename_table_ref(state, node->as<ast::TableRef>());
  } else if (node->kind() == ast::Kind::Column) {
    auto& qualifier = node->as<ast::Column>().table;
    if (qualifier)
      if (const std::string* renamed = new_name_for(state, qualifier->name)) rename_identifier(*qualifier, *renamed);
  }
  return node;
}

// Only the table records are handled here: the joins, FROM, ORDER BY items and data types
// of a node are made of nodes the edit's own walk already hands to the rule.
ast::ExprPtr rename_tables_walk(const RenameState& state, ast::ExprPtr node) {
  if (!node) return node;
  switch (node->kind()) {
    case ast::Kind::Update: {
      auto& update = node->as<ast::Update>();
      rename_table_ref(state, update.table, true);  // UPDATE's reader takes no keyword as its table
      rename_each(state, update.extra_tables);
      break;
    }
    case ast::Kind::Delete: {
      auto& del = node->as<ast::Delete>();
      rename_table_ref(state, del.table);
      rename_each(state, del.using_);
      rename_each(state, del.tables);
      break;
    }
    case ast::Kind::Upsert:
      rename_table_ref(state, node->as<ast::Upsert>().table);
      break;
    case ast::Kind::Insert:  // the target is a table the edit is asked to rename like any other
      rename_table_ref(state, node->as<ast::Insert>().table);
      break;
    default:
      break;
  }
  return node;
}

}  // namespace trelvane::traversal
