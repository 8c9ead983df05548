// What a LIKE pattern means beyond its wildcards. PostgreSQL, the MySQL and Hive families,
// BigQuery and ClickHouse read a backslash in a pattern as escaping the character after it;
// SQLite, Oracle, Trino's family and T-SQL's read it as itself. SQLite ignores the case of ASCII
// letters, as the MySQL and T-SQL families do by their default collations; the others match it.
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

// Into T-SQL, whose LIKE reads [ as opening a set of characters: a [ read as itself is written
// [[], in a text pattern as spelt (an escaped character left as it is, the backslash counting
// as the escape where the source reads it so), in any other pattern by REPLACE as it is read.
ast::ExprPtr brackets_as_themselves(ast::ExprPtr node, bool backslash_escapes);

bool like_matches_case(DialectType dialect) noexcept;
// Into SQLite, a LIKE that may meet an ASCII letter as GLOB, which matches case: a text
// pattern is spelt with GLOB's wildcards, any other is converted by REPLACE as it is read. A
// pattern already lowered (ILIKE's form) stays; one with an escape that is not a text is noted.
ast::ExprPtr case_matched_as_glob(ast::ExprPtr node);
// From SQLite, a LIKE that may meet an ASCII letter as ILIKE, which ignores case too; for
// HANA, which takes no ILIKE, as LIKE over both sides lowered.
ast::ExprPtr case_ignored_as_ilike(ast::ExprPtr node, DialectType target);

}  // namespace trelvane::transpile
