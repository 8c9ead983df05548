// Pieces of the query grammar shared between the SELECT body and the FROM clause.
#pragma once

#include <vector>

#include "parser/parser.h"

namespace trelvane::parser {

// The comma-separated items between the SELECT head and the next clause.
Result<std::vector<ExprPtr>> parse_select_expressions(Parser& p);
// FROM items after the FROM keyword; at least one.
Result<std::vector<ExprPtr>> parse_from_items(Parser& p);
// The joins after the FROM items (possibly none).
Result<std::vector<ast::Join>> parse_joins(Parser& p);
// One FROM item under one depth-guard level.
Result<ExprPtr> parse_table_source_guarded(Parser& p);

}  // namespace trelvane::parser
