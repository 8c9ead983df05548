// What a LIKE pattern means beyond its wildcards. PostgreSQL, the MySQL and Hive families,
// BigQuery and ClickHouse read a backslash in a pattern as escaping the character after it;
// SQLite, Oracle, Trino's family and T-SQL's read it as itself. SQLite ignores the case of ASCII
// letters, as the MySQL and T-SQL families do by their default collations; the others match it.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// The rewrites of LIKE patterns, and of LENGTH into T-SQL, that a pair of dialects needs, run
// in one walk of the nodes they act on.
struct TextMatchRewrites {
  bool brackets = false;            // into T-SQL: a [ read as itself
  bool backslash_source = false;    // the source's LIKE escapes with a backslash
  bool escape_named = false;        // ... into a target whose LIKE does not
  bool backslashes_doubled = false; // the other way
  bool case_ignored = false;        // from SQLite: ILIKE
  bool case_matched = false;        // into SQLite: GLOB
  bool blanks_counted = false;      // LENGTH into T-SQL
  DialectType target{};
  bool any() const noexcept;
};
TextMatchRewrites text_match_rewrites(DialectType source, DialectType target) noexcept;
Result<ast::ExprPtr> rewrite_text_matches(ast::ExprPtr statement, const TextMatchRewrites& rewrites);

// SQLite's GLOB, as an operator or a call, for DuckDB, whose GLOB escapes with a backslash and
// negates a set with [!...]: a literal pattern in DuckDB's notation; one of unknown value, or
// with a set DuckDB would read otherwise, noted.
ast::ExprPtr sqlite_glob_for_duckdb(ast::ExprPtr node);

}  // namespace trelvane::transpile
