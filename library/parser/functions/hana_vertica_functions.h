// HANA's own function forms (generic calls held to argument-count rules, the regular-expression
// functions with keyword-separated arguments, the time-zone conversions) and Vertica's
// USING PARAMETERS inside a call's parentheses.
#pragma once

#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

// HANA, the cursor after "(": the call in HANA's own form (quoted names, built-ins other than
// the common-path names, HIERARCHY, FUZZY, CONTAINS ...).
Result<ExprPtr> parse_hana_function(Parser& p, std::string_view name, std::string_view upper, bool quoted);
// LOCATE_REGEXPR(... IN ...) and friends, the cursor after "("; with `subject` given, the
// predicate form subject LIKE_REGEXPR pattern [FLAG f], the cursor after LIKE_REGEXPR.
Result<ExprPtr> parse_hana_regexpr_function(Parser& p, std::string_view upper, ExprPtr subject);
// Vertica f(args USING PARAMETERS name = value, ...), the cursor after "(".
Result<ExprPtr> parse_vertica_using_parameters(Parser& p, std::string_view name, std::string_view upper);

}  // namespace trelvane::parser
