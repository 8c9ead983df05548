// Statement passes that wrap a query in a derived table so that a clause the target reads
// differently (QUALIFY, ORDER BY / LIMIT after a UNION) applies to the whole inner result.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// SELECT ... QUALIFY c as SELECT <outputs> FROM (SELECT ..., w AS _w) AS _t WHERE <c over _w>.
// The filter comes before DISTINCT, ORDER BY and the row limits, so those move outside.
Result<ast::ExprPtr> rewrite_qualify_as_subquery(ast::ExprPtr statement);

// SELECT ... ORDER BY k FETCH FIRST n ROWS WITH TIES (or TOP n WITH TIES), for a target
// without WITH TIES, as the rows whose RANK() OVER (ORDER BY k) is at most n, filtered as
// QUALIFY is and ordered by k outside. Only a query whose outputs all have names of their own,
// without OFFSET, PERCENT or DISTINCT (which ranks the distinct rows), is one
// (`ties_kept_by_rank`).
bool ties_kept_by_rank(const ast::Expression& node);
Result<ast::ExprPtr> ties_as_rank_filter(ast::ExprPtr statement);

// A top-level UNION with ORDER BY / LIMIT / OFFSET (its own, or left on its last SELECT) as
// SELECT * FROM (union) AS _l_0 with those clauses.
Result<ast::ExprPtr> move_trailing_order_limit_to_union(ast::ExprPtr statement);

// MySQL reads no LIMIT in the query of IN, ANY or ALL: x IN (SELECT ... LIMIT n) as
// x IN (SELECT * FROM (SELECT ... LIMIT n) AS _in), the same rows.
bool holds_limited_quantified_query(const ast::Expression& node);
Result<ast::ExprPtr> derive_limited_quantified_query(ast::ExprPtr node);

}  // namespace trelvane::transforms
