// HANA's hierarchy generator functions HIERARCHY and HIERARCHY_SPANTREE, in FROM or as a call.
#pragma once

#include <string_view>

#include "parser/core/parser.h"

namespace trelvane::parser {

// SOURCE ... [START WHERE ...] [SIBLING ORDER BY ...] [DEPTH n] [MULTIPARENT ...] [ORPHAN ...]
// [CYCLE ...] [CACHE [FORCE] | NO CACHE], the cursor after "("; through the closing ")".
Result<ExprPtr> parse_hana_hierarchy(Parser& p, std::string_view upper);

}  // namespace trelvane::parser
