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
// PostgreSQL's TABLE [ONLY] t [*] with the clauses a query block may end with, read as
// SELECT * FROM t; without its set operations.
// `offset` counts tokens from the current one.
bool at_table_query(const Parser& p, std::size_t offset = 0) noexcept;
Result<ExprPtr> parse_table_query(Parser& p);

}  // namespace trelvane::parser
