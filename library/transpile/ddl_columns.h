// The columns of CREATE TABLE and ALTER TABLE ... ADD COLUMN in the target's forms: a column
// that numbers itself (an identity, AUTO_INCREMENT, a serial, SQLite's row id) in the form the
// target numbers one, and the types that need more than a name there (MySQL's ENUM, a struct
// kept in PostgreSQL's JSON), with the objects they need made before the table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// The columns a script's CREATE INDEX statements name, by table: the CREATE TABLE before them
// keys those columns too (MySQL's TEXT takes no index without a prefix).
struct IndexedColumns {
  std::string table;
  std::vector<std::string> columns;
};
std::vector<IndexedColumns> script_indexed_columns(std::span<const ast::ExprPtr> statements);

// The table's columns in the target's forms, noted where none keeps their meaning. `indexed`:
// the columns the script indexes.
void table_columns_for_target(ast::CreateTable& table, DialectType source, DialectType target,
                              std::span<const IndexedColumns> indexed = {});

// A column ALTER TABLE adds to `table`, in the target's forms; the key the ALTER adds with it
// where the target numbers only a column that leads one (MySQL's AUTO_INCREMENT).
std::optional<ast::TableConstraint> added_column_for_target(ast::ColumnDef& column, const ast::TableRef& table,
                                                            DialectType source, DialectType target);

// The statements that make what the columns of `table` need before the statement that holds
// them: DuckDB's sequences of the numbered columns, whose DEFAULT then takes the next value,
// and PostgreSQL's enum types, which the columns then name. `like` gives the new statements'
// IF NOT EXISTS, TEMPORARY and OR REPLACE. What cannot be made was noted by the forms above.
struct MadeBefore {
  bool if_not_exists = false;
  bool temporary = false;
  bool or_replace = false;
};
std::vector<ast::ExprPtr> objects_for_columns(std::vector<ast::ColumnDef*> columns, const ast::TableRef& table,
                                              MadeBefore like, DialectType target);

}  // namespace trelvane::transpile
