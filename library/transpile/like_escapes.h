// LIKE's default escape. PostgreSQL, the MySQL and Hive families, BigQuery and ClickHouse read a
// backslash in a pattern as escaping the character after it; SQLite, Oracle, Trino's family
// and T-SQL's read it as itself.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

bool like_escapes_with_backslash(DialectType dialect) noexcept;
bool like_has_no_default_escape(DialectType dialect) noexcept;
// A LIKE without ESCAPE names the backslash as its escape, where the pattern may hold one.
ast::ExprPtr backslash_named_as_escape(ast::ExprPtr node);
// A LIKE without ESCAPE whose pattern is a text: each backslash doubled, matching itself.
ast::ExprPtr pattern_backslashes_doubled(ast::ExprPtr node);

}  // namespace trelvane::transpile
