// How each dialect matches a bare name against a query's output aliases (ORDER BY tot beside
// AS "Tot"): shared by translation, which keeps the source's reading, and by analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane {

// Ignoring case, or folding an unquoted name (to lower or upper case) and keeping a quoted one.
enum class AliasCase : std::uint8_t { Ignored, FoldLower, FoldUpper };

// Absent for the dialects whose rule is not known.
std::optional<AliasCase> alias_case(DialectType dialect);

// The name in the form compared under the rule (ASCII letters folded).
std::string alias_form(std::string_view name, bool quoted, AliasCase rule);

}  // namespace trelvane
