// The operators of the predicate level that take a left operand and a bitwise-level right
// operand and are not comparisons: PostgreSQL's array, range, JSONB and text-search operators,
// the regular-expression tokens, ^@, <->, OPERATOR(schema.op), OVERLAPS and MEMBER OF.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// The node of the operator at the cursor over `left`; null, nothing consumed and `left`
// untouched, when no such operator stands here.
Result<ExprPtr> parse_infix_operator(Parser& p, ExprPtr& left);

}  // namespace trelvane::parser
