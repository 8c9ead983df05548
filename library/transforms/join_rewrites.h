// Statement passes that trade joins a target lacks for conditions and set operations it has:
// SEMI and ANTI joins as [NOT] EXISTS, a FULL OUTER JOIN as a UNION of a LEFT and a RIGHT join.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// Each SEMI / ANTI join of the root query becomes [NOT] EXISTS (SELECT 1 FROM joined WHERE on),
// ANDed onto the WHERE clause (one without ON, EXISTS (SELECT 1 FROM joined)); one with USING
// stays a join.
Result<ast::ExprPtr> semi_anti_joins_to_exists(ast::ExprPtr statement);

// A query with exactly one FULL join as the LEFT join's rows UNION ALL the RIGHT join's
// rows that no row of the left side matches. ORDER BY, LIMIT and OFFSET move onto the union
// (onto a query over it where the union's output names cannot stand for the terms, and for a
// FETCH) and
// DISTINCT makes it a UNION; a grouped, aggregating or windowed query is left as written,
// since its rows would be computed per branch.
Result<ast::ExprPtr> emulate_full_outer_join(ast::ExprPtr statement);

// A query whose FULL joins that emulation cannot rewrite: more than one, or rows computed
// over all joined rows.
bool full_join_beyond_emulation(const ast::Expression& node);

// A query with a FULL join whose ORDER BY the union cannot sort by (a value no output column
// holds, or an output name two columns share) or with a FETCH, under a star or beside DISTINCT.
bool full_join_order_beyond_union(const ast::Expression& node);

// A query with a FULL join whose unmatched right rows cannot be told apart without the tables'
// columns: NATURAL FULL, or FULL ... USING after more than one named item or under a star.
bool full_join_without_condition(const ast::Expression& node);

}  // namespace trelvane::transforms
