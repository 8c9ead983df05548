// PostgreSQL's row-value comparison with a single-row subquery, (a, b) = (SELECT x, y ...),
// for T-SQL and Fabric, which have no row values.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// The equality as a scalar subquery comparing column by column with SQL's three-valued
// result: CAST((SELECT CASE WHEN r.c1 = a AND r.c2 = b THEN 1 WHEN r.c1 <> a OR r.c2 <> b
// THEN 0 ELSE NULL END FROM (query) AS r(c1, c2)) AS BOOLEAN). Any other node unchanged.
ast::ExprPtr row_value_eq_to_scalar_subquery(ast::ExprPtr node);

}  // namespace trelvane::transpile
