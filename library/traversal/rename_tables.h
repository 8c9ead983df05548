// The renaming rule of the table-renaming edit, and the step that carries it into the table
// records of INSERT, UPDATE, DELETE and upsert statements, which are no nodes of their own. The edit
// walks every node bottom-up and runs `rename_tables_walk`, then `rename_table_reference`,
// on each; so every table and every column qualifier meets the rule exactly once.
#pragma once

#include <string>
#include <unordered_map>

#include "ast/ast_records.h"

namespace trelvane::traversal {

struct RenameState {
  // Old table name to new, compared byte for byte (case, quoting and spaces count).
  std::unordered_map<std::string, std::string> mapping;
  bool alias_renamed_tables = false;
  bool preserve_existing_aliases = true;
};

// A `table` takes its new name (and, if asked, the new name as alias); a `column` takes the
// new name of its qualifier. Every other node comes back as it was. Names are looked up
// once: mappings are not chained.
ast::ExprPtr rename_table_reference(const RenameState& state, ast::ExprPtr node);

// The rule applied to the target and table lists of an INSERT, UPDATE, DELETE or upsert node.
ast::ExprPtr rename_tables_walk(const RenameState& state, ast::ExprPtr node);

// The name takes the new text, quoted when it is no plain name or a keyword: bare, "$$" would
// read as a string, "@x" as a stage or a variable and "select" as a keyword. `no_keyword`: the
// name stands where a reader takes no keyword of any dialect as a name (an UPDATE's table).
void rename_identifier(ast::Identifier& id, const std::string& name, bool no_keyword = false);

// The rule applied to one table record.
void rename_table_ref(const RenameState& state, ast::TableRef& table, bool no_keyword = false);

}  // namespace trelvane::traversal
