#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialects/transform_rules.h"

namespace trelvane::dialects {

// REGEXP_SUBSTR in the words of the family the row's target names: TRINO, SPARK or HIVE.
ExprPtr regexp_substr_in_family(ast::Function& call, const CallRow& row);

// The case and e letters of REGEXP_SUBSTR's parameters, its fifth argument (none when absent),
// or nothing, noted, where they are no literal or have other letters. The last of c and i counts.
struct RegexpSubstrParameters {
  bool ignore_case = false;
  bool extract = false;  // e: group 1 unless another is named
};
std::optional<RegexpSubstrParameters> regexp_substr_parameters(const ast::Function& call);
// (?i) before the pattern.
ExprPtr case_insensitive_pattern(ExprPtr pattern);
// A case-insensitive match, or a match whose flags only choose the case, as a match without
// flags whose pattern carries the case as (?i): for targets whose match takes no flags but whose
// pattern library reads (?i). Flags of other letters, which the pattern cannot carry, are noted.
ExprPtr match_case_in_pattern(ExprPtr node);
// The pattern with each capturing group made non-capturing but the group'th (every one for 0),
// or nothing where it has fewer groups.
std::optional<std::string> pattern_capturing_only(std::string_view pattern, std::int64_t group);
// Whether every match of the pattern takes at least one character (one other than a space):
// each alternative holds a character, a class or a group that does, not repeated down to
// none. Syntax it does not read (a backreference, \Q) counts as what may match without one.
bool pattern_always_takes(std::string_view pattern, bool other_than_space);

}  // namespace trelvane::dialects
