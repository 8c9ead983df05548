// Clause readers of INSERT that MERGE and the dispatcher do not need.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// ON CONFLICT ...: the cursor after CONFLICT.
Result<ExprPtr> parse_on_conflict(Parser& p);
// ON DUPLICATE KEY UPDATE ...: the cursor on KEY.
Result<ExprPtr> parse_duplicate_key_update(Parser& p);

}  // namespace trelvane::parser
