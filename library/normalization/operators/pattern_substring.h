// PostgreSQL's SUBSTRING(s FROM 'pattern'): the part of s the regular expression matches, or
// the part its first parenthesised group does, NULL where nothing matches.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization::operators {

// A SUBSTRING whose start is a text literal and that has no length, written as the target's
// extraction; noted where the target has none that gives the same. One with a text for its
// length too (the SQL regular expression and its escape) is noted.
bool pattern_substring_for_target(ast::ExprPtr& node, const NormalizationContext& context);

// PostgreSQL's REGEXP_SUBSTR(s, p[, start[, n[, flags[, group]]]]) where the target takes no
// group (MySQL's family: a group 0 is dropped, another noted), has no REGEXP_SUBSTR
// (ClickHouse: its extraction where the text matches, noted where that cannot give the same),
// or whose '.' misses a newline without a flag (T-SQL's s).
bool postgres_regexp_substr_for_target(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization::operators
