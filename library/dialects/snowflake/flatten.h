// The row-expanding constructs of other dialects as Snowflake's FLATTEN, whose rows have the
// columns SEQ, KEY, PATH, INDEX, VALUE and THIS.
#pragma once

#include "ast/expression.h"

namespace trelvane::dialects::snowflake {

// UNNEST(arr) as TABLE(FLATTEN(INPUT => arr)) AS _t0(seq, key, path, index, value, this).
ast::ExprPtr unnest_to_flatten(ast::ExprPtr node);
// An alias over such a table names it, and its one column alias names the VALUE column.
ast::ExprPtr aliased_flatten(ast::ExprPtr node);
// LATERAL FLATTEN(...) gets the six column names; LATERAL EXPLODE(arr) [AS v(a)] becomes a
// LATERAL FLATTEN whose VALUE column is a.
ast::ExprPtr lateral_flatten(ast::ExprPtr node);
// LATERAL VIEW [OUTER] EXPLODE / POSEXPLODE as a LATERAL FLATTEN among the FROM items.
ast::ExprPtr lateral_views_to_flatten(ast::ExprPtr node);

}  // namespace trelvane::dialects::snowflake
