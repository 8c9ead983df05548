// POSEXPLODE for DuckDB, which lacks it: a position column from GENERATE_SUBSCRIPTS next to the
// value column from UNNEST.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// SELECT POSEXPLODE(arr) AS (p, v) as SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS p, UNNEST(arr) AS v,
// in the select list and in FROM (as a derived table).
Result<ast::ExprPtr> rewrite_posexplode_for_duckdb(ast::ExprPtr statement);

}  // namespace trelvane::transforms
