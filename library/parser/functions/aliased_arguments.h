// Argument lists whose items may carry AS aliases, TABLE or MODEL prefixes and Oracle's
// DEFAULT ... ON CONVERSION ERROR.
#pragma once

#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// From the token after "(" up to, not including, ")"; empty positions between commas hold no item.
Result<std::vector<ExprPtr>> parse_cast_arguments(Parser& p);

}  // namespace trelvane::parser
