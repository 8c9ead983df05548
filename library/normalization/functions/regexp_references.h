// The group references of a REGEXP_REPLACE replacement, which dialects write as \n or as $n.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane::normalization::functions {

// The source and the target write a replacement's references differently.
bool replacement_references_differ(DialectType source, DialectType target);

// A replacement literal's text as the target reads it: each reference to a group, or to the
// whole match, in the target's words, each literal character kept literal. Where the text holds
// what the target cannot say alike (a reference of two digits, a named one, the whole match
// where the target has no word for it), the feature to note.
std::expected<std::string, std::string_view> replacement_for_target(std::string_view text, DialectType source,
                                                                    DialectType target);
// The same into DuckDB, with DuckDB's own words for what it cannot read: it takes $12 and $a
// for literal text, a value no strictness may let through.
std::expected<std::string, std::string_view> replacement_for_duckdb(std::string_view text, DialectType source);

}  // namespace trelvane::normalization::functions
