#include "transpile/table_clauses.h"

#include <algorithm>
#include <span>

#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

// Targets that read COMMENT 'x' after a table's body; the others are given the comment as the
// MySQL family's COMMENT option, which each writes its own way or leaves out with a note.
constexpr DialectSet kCommentClauseTargets =
    kHiveFamily | kTrinoFamily | DialectSet{D::ClickHouse, D::DataFusion, D::Generic};

void comment_as_option(CreateTable& table, D target) {
  if (kCommentClauseTargets.contains(target)) return;
  std::erase_if(table.properties, [&](const ExprPtr& node) {
    if (!node || node->kind() != Kind::SchemaCommentProperty) return false;
    const ExprPtr& value = node->as<SchemaCommentProperty>().this_;
    const auto text = value ? plain_string_literal_text(*value) : std::nullopt;
    if (!text) return false;
    table.mysql_table_options.emplace_back("COMMENT", sql_quoted(*text));
    return true;
  });
}

// Targets that read free-form WITH (name=value) parameters of every dialect's; PostgreSQL takes
// its storage parameters alone, T-SQL its own options.
constexpr DialectSet kWithParameterTargets = kTrinoFamily | DialectSet{D::Generic};

constexpr std::string_view kPostgresStorageParameters[] = {
    "fillfactor", "toast_tuple_target", "parallel_workers", "user_catalog_table", "vacuum_index_cleanup",
    "vacuum_truncate", "log_autovacuum_min_duration", "oids"};
constexpr std::string_view kPostgresStorageParameterPrefixes[] = {"autovacuum_", "toast."};

bool is_postgres_storage_parameter(std::string_view key) {
  const std::string name = ascii_lowercase(key);
  return std::ranges::find(kPostgresStorageParameters, name) != std::end(kPostgresStorageParameters) ||
         std::ranges::any_of(kPostgresStorageParameterPrefixes, [&](std::string_view p) { return name.starts_with(p); });
}

bool is_external(const CreateTable& table) { return table.table_modifier && ascii_iequals(*table.table_modifier, "EXTERNAL"); }

// The WITH parameters the target reads, each other one left out with its note. An external
// table's options are noted with the table, and kept for it.
void with_parameters_for_target(CreateTable& table, D source, D target) {
  if (table.with_properties.empty() || kWithParameterTargets.contains(target)) return;
  if (kPostgresFamily.contains(target)) {
    if (is_external(table)) return;
    std::erase_if(table.with_properties, [](const auto& pair) {
      if (is_postgres_storage_parameter(std::get<0>(pair))) return false;
      dialects::note_unsupported("the table property " + std::get<0>(pair));
      return true;
    });
    return;
  }
  if (kTsqlFamily.contains(target) && kTsqlFamily.contains(source)) return;
  table.with_properties.clear();
  dialects::note_unsupported("the table clause WITH (name=value)");
}

// The Trino family names each table property; Delta's delta.x is no such name.
void named_properties_for_target(CreateTable& table, D target) {
  if (!kTrinoFamily.contains(target)) return;
  const auto unnamed = [](const auto& pair) {
    const std::string& key = std::get<0>(pair);
    return key.empty() || !std::ranges::all_of(key, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  };
  if (std::erase_if(table.with_properties, unnamed) > 0) dialects::note_unsupported("a table property whose key is no name");
}

// MySQL's ON UPDATE sets the column to its value at each change of the row: where the target
// has no such column, the column keeps the value it was given.
constexpr DialectSet kOnUpdateTargets = kMySqlFamily | DialectSet{D::Generic};

void on_update_for_target(CreateTable& table, D target) {
  if (kOnUpdateTargets.contains(target)) return;
  for (ColumnDef& column : table.columns)
    if (column.on_update) {
      column.on_update = nullptr;
      dialects::note_unsupported("a column's ON UPDATE (its value no longer follows each change of the row)");
    }
}

// PostgreSQL's UNLOGGED table writes no log of its changes, which only a crash shows: elsewhere
// the table is logged (CockroachDB takes the word for an ordinary table).
constexpr DialectSet kUnloggedTargets{D::PostgreSQL, D::CockroachDB, D::Generic};

void unlogged_for_target(CreateTable& table, D target) {
  if (!table.table_modifier || !ascii_iequals(*table.table_modifier, "UNLOGGED") || kUnloggedTargets.contains(target)) return;
  table.table_modifier.reset();
  dialects::note_unsupported("UNLOGGED tables");
}

// Doris's and StarRocks's ENGINE names their own engines (OLAP, hive), which no MySQL has.
constexpr DialectSet kDorisFamily{D::Doris, D::StarRocks};

void doris_engine_for_target(CreateTable& table, D source, D target) {
  if (!kDorisFamily.contains(source) || kDorisFamily.contains(target)) return;
  if (std::erase_if(table.mysql_table_options, [](const auto& option) { return ascii_iequals(std::get<0>(option), "ENGINE"); }) > 0)
    dialects::note_unsupported("the table option ENGINE");
}

// SQLite's, DuckDB's and the MySQL family's temporary tables keep their rows to the session's
// end, as ON COMMIT PRESERVE ROWS does; they empty at no COMMIT.
constexpr DialectSet kWithoutOnCommit = kMySqlFamily | DialectSet{D::SQLite, D::DuckDB};

void on_commit_for_target(CreateTable& table, D target) {
  if (!table.on_commit || !kWithoutOnCommit.contains(target)) return;
  if (*table.on_commit != OnCommitAction::PreserveRows)
    dialects::note_unsupported(*table.on_commit == OnCommitAction::Drop ? "ON COMMIT DROP" : "ON COMMIT DELETE ROWS");
  table.on_commit.reset();
}

}  // namespace

void table_clauses_for_target(CreateTable& table, D source, D target) {
  comment_as_option(table, target);
  with_parameters_for_target(table, source, target);
  named_properties_for_target(table, target);
  on_update_for_target(table, target);
  unlogged_for_target(table, target);
  doris_engine_for_target(table, source, target);
  on_commit_for_target(table, target);
}

}  // namespace trelvane::transpile
