// Queries that begin with WITH or FROM, and the clauses after a parenthesized query.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// WITH [RECURSIVE] ctes [SEARCH/CYCLE] statement: the statement carries the CTE list.
Result<ExprPtr> parse_with_statement(Parser& p);
// SEARCH BREADTH|DEPTH FIRST BY col SET col [USING col], or CYCLE col SET col [USING col];
// null when neither follows.
Result<ExprPtr> parse_cte_search_cycle(Parser& p);
// FROM t [SELECT ...] [WHERE ...] ... and its set operations.
Result<ExprPtr> parse_from_first_select(Parser& p);

}  // namespace trelvane::parser
