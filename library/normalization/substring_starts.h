// SUBSTRING starts before the first character, read as the source reads them and written for
// a target that reads them otherwise.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// A literal negative start counted from the end (Oracle, MySQL, Spark and the like) for a
// target whose SUBSTRING counts the length from such a start (PostgreSQL, T-SQL); a start
// that is no literal is noted.
bool substring_start_from_end(ast::ExprPtr& node, const NormalizationContext& context);
// A literal start before the first character, from which PostgreSQL and T-SQL count the
// length, for a target that counts a negative start from the end: the length left from the
// first character. A start that may be negative and is no literal is noted.
bool substring_from_first(ast::ExprPtr& node, const NormalizationContext& context);
// A literal negative start past the first character between dialects that count it from the
// end but differ there (the first character, fewer characters, '' or NULL): the source's value.
bool substring_past_first_as_source(ast::ExprPtr& node, const NormalizationContext& context);
// A start of 0, from which SQLite and DuckDB count the length as PostgreSQL does, for a target
// where it gives '' or is the first character.
bool substring_zero_start_shrinks(ast::ExprPtr& node, const NormalizationContext& context);
// A start of 0, which gives '' in MySQL, Presto and ClickHouse, for targets where it does not.
bool substring_zero_start_empty(ast::ExprPtr& node, const NormalizationContext& context);
// A start other than a literal that may be 0, between dialects that read a start of 0 otherwise
// (one character fewer, the first character, ''): noted.
bool substring_zero_start_noted(ast::ExprPtr& node, const NormalizationContext& context);

// A negative length, which SQLite and DuckDB read as that many characters before the start,
// for a target that gives '' or fails: the start moved back and the length made positive,
// the start left to the rules after this one. A length that may be negative is noted where
// the target would give another value for it. Gives false: the node is still the source's
// SUBSTRING.
bool substring_length_counted_back(ast::ExprPtr& node, const NormalizationContext& context);

// A substring search from a start that may lie before the first character, which MySQL and
// Spark read as a miss (0), T-SQL as a search from the first character, and Oracle and
// BigQuery as a search back from the end: the source's value, or noted.
bool search_start_as_source(ast::ExprPtr& node, const NormalizationContext& context);
// The same, first taking Spark's 0 for a NULL start (NULL elsewhere) and MariaDB's 0 for a search
// of what may be '' from a start past the last character, each as a branch of a CASE.
bool search_as_source(ast::ExprPtr& node, const NormalizationContext& context);
// T-SQL's reading of a search's start before the first character, for a target that reads it
// otherwise: a literal one left out, another held at 1 (or noted where it is too large to copy).
bool search_start_held_at_first(ast::ExprPtr& start);

}  // namespace trelvane::normalization
