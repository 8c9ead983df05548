// Literals whose meaning follows the column they go into, which the statement alone does not
// show: T-SQL's 1 into a BIT, MySQL's TRUE into a TINYINT, PostgreSQL's '\x0102' into a bytea.
// Written as the value the source's column holds, the target's column takes it as the source
// meant. A script's CREATE TABLE tells the INSERT ... VALUES after it its columns' types.
#pragma once

#include <optional>
#include <string_view>
#include <span>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Targets whose BOOLEAN column takes a truth value only, no integer.
inline constexpr DialectSet kTruthOnlyBooleanTargets =
    kPostgresDescendants | kTrinoFamily | DialectSet{DialectType::BigQuery, DialectType::DuckDB};

// The value `literal` stands for in a column of the source's `type`, as a literal of that
// value's own kind (written for `target`); none where it is the literal's own (or the type is
// not one of these).
ast::ExprPtr typed_literal(const ast::Expression& literal, const ast::DataType& type, DialectType source,
                           DialectType target);

// What the target does otherwise with `literal` in a column of `type`, where it does.
std::optional<std::string_view> typed_literal_note(const ast::Expression& literal, const ast::DataType& type,
                                                   DialectType target);

// The columns a CREATE TABLE declares, by table, as ALTER TABLE leaves them; `known` off where
// an ALTER may have changed them otherwise.
struct DeclaredColumns {
  std::string schema;
  std::string table;
  std::vector<std::pair<std::string, ast::DataType>> columns;
  bool known = true;
  // The columns a sequence numbers (PostgreSQL's serial, an identity), which a given value does
  // not move on.
  std::vector<std::string> sequenced;
};
// `declared` with the table a CREATE TABLE declares, or one declared before as an ALTER TABLE
// leaves it, added last.
void follow_declared_columns(const ast::Expression& statement, DialectType source, std::vector<DeclaredColumns>& declared);

// The literals of an INSERT ... VALUES into a table `declared` names (the latest entry for it),
// and of an ALTER TABLE's SET DEFAULT there, each written as the value its column holds;
// `notes` takes what the target does otherwise. MySQL's TRUE and FALSE into a column not
// declared are PostgreSQL's '1' and '0', which its integers and booleans take alike.
void literals_as_typed(ast::Expression& statement, std::span<const DeclaredColumns> declared, DialectType source,
                            DialectType target, std::vector<std::string>& notes);

}  // namespace trelvane::transpile
