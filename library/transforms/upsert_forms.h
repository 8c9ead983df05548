// MySQL's INSERT ... ON DUPLICATE KEY UPDATE as the ON CONFLICT ... DO UPDATE SET of the
// targets that have it, and the unique keys of the tables a script creates, which say the
// conflict target where the target names one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// The unique keys a CREATE TABLE declares: its PRIMARY KEY and UNIQUE columns and constraints.
struct DeclaredKeys {
  std::string schema;
  std::string table;
  std::vector<std::vector<std::string>> keys;
};

// The keys of a CREATE TABLE statement; none for any other statement.
std::optional<DeclaredKeys> declared_keys(const ast::Expression& statement);

// What a target's ON CONFLICT ... DO UPDATE without a conflict target means.
enum class ConflictTarget {
  // A clash with any unique key, as MySQL's clause (SQLite).
  AnyKey,
  // The table's only unique key; a table of several is refused (DuckDB).
  SoleKey,
  // Nothing: the conflict columns must be named (PostgreSQL).
  Named,
};

// INSERT ... ON DUPLICATE KEY UPDATE b = b + VALUES(b) as INSERT ... ON CONFLICT [(key)] DO
// UPDATE SET b = t.b + EXCLUDED.b. `declared` holds the keys of the tables created before the
// statement, the latest last. A form the target cannot say is noted and kept.
Result<ast::ExprPtr> duplicate_key_update_as_on_conflict(ast::ExprPtr statement, std::span<const DeclaredKeys> declared,
                                                         ConflictTarget target);

// INSERT ... ON CONFLICT [(key)] DO UPDATE SET b = t.b + EXCLUDED.b as INSERT ... ON DUPLICATE
// KEY UPDATE b = t.b + VALUES(b), and DO NOTHING as a key set to itself. MySQL's clause fires
// on a clash with any unique key: a conflict target said the same only where it is the table's
// only key, and is noted where the keys say otherwise or are not known. A form MySQL cannot
// say (a WHERE, a constraint's name, a partial index) is noted and left out.
Result<ast::ExprPtr> on_conflict_as_duplicate_key_update(ast::ExprPtr statement, std::span<const DeclaredKeys> declared);

// SQLite's and DuckDB's ON CONFLICT for PostgreSQL: a bare column of DO UPDATE is the stored
// row's there, where PostgreSQL finds it ambiguous with EXCLUDED's, so it is qualified; a DO
// UPDATE of no conflict target (SQLite's fires on any unique key, DuckDB's on the only one)
// names the table's only key, and is noted where the keys are several or not known.
Result<ast::ExprPtr> on_conflict_for_postgres(ast::ExprPtr statement, std::span<const DeclaredKeys> declared);

}  // namespace trelvane::transforms
