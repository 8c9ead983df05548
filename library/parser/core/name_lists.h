// Comma-separated name lists: the column lists of CTEs, key lists and set-operation columns.
#pragma once

#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// One `Identifier` per name (quoted flag, span over its tokens, trailing comments of its last
// token); ClickHouse joins dotted parts into one name and lets a comma end the list before ")".
Result<std::vector<ast::Identifier>> parse_qualified_name_parts(Parser& p);

}  // namespace trelvane::parser
