// The match flags of a regular-expression test carried between engines whose letters, and
// whose default reading of '.' against a newline, differ.
#pragma once

#include <cstdint>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization::operators {

// What a pattern's match is read for: a test only, or the text it matches too (an extraction,
// a replacement, a count or a position).
enum class MatchUse : std::uint8_t { Test, MatchedText };

// Rewrites `pattern` and `flags` (either may gain or lose options) so that the target matches
// what the source does: flags other than the case's become the target's inline options or
// its own letters, a $ that meets a final newline in one engine and not in the other is
// written as the source reads it; what the target cannot read alike is noted. Leaves what it
// cannot read.
void regexp_flags_for_target(ast::ExprPtr& pattern, ast::ExprPtr& flags, const NormalizationContext& context,
                             MatchUse use);
// Whether the rewrite above knows how the target spells its options (a '.' that meets a newline).
bool spells_match_options(DialectType target);
// Whether the pattern has a '.' outside a bracket expression, which reads a newline by the options.
bool has_wildcard_dot(std::string_view pattern);

// The same for a call whose flags are an argument (REGEXP_LIKE, REGEXP_REPLACE, REGEXP_SUBSTR,
// REGEXP_INSTR, REGEXP_COUNT and DuckDB's REGEXP_MATCHES and REGEXP_EXTRACT), where the source's
// call places them.
void regexp_call_flags_for_target(ast::Function& call, const NormalizationContext& context);

// MySQL's and MariaDB's matches take the case from the text's collation, which ignores it by
// default: a source's match of the case has (?-i) put before its pattern.
void case_kept_against_collation(ast::ExprPtr& pattern);

// DuckDB's l option reads the pattern as a text: a literal pattern is written with its operators
// escaped and the option dropped; another is noted.
void duckdb_literal_pattern(ast::Function& call);

}  // namespace trelvane::normalization::operators
