// LIMIT values with PERCENT and the FETCH clause body.
#pragma once

#include <utility>

#include "parser/parser.h"

namespace trelvane::parser {

struct LimitValue {
  ExprPtr value;
  bool percent = false;
};

// After LIMIT: the value and whether PERCENT (or a clause-ending %) followed it.
Result<LimitValue> parse_limit_percent(Parser& p);
// After FETCH: direction, count, PERCENT, ROW(S), ONLY, WITH TIES.
Result<ast::Fetch> parse_fetch_clause(Parser& p);

}  // namespace trelvane::parser
