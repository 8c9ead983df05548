// Small rewrites single dialect chains need: CTE materialization hints dropped, UNNEST of a
// series as a derived table, BETWEEN spelled out in DELETE, UNNEST join aliases as column names.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// Node step: the CTEs of a statement's WITH clause lose [NOT] MATERIALIZED.
Result<ast::ExprPtr> drop_cte_materialization(ast::ExprPtr node);

// Node step on SELECT: UNNEST(series) sources as
// (SELECT CAST(value AS DATE) FROM series AS _t(value)) AS _unnested_generate_series.
Result<ast::ExprPtr> rewrite_unnest_generate_series(ast::ExprPtr node);

// DELETE ... WHERE with x BETWEEN l AND h as x >= l AND x <= h (NOT BETWEEN as x < l OR x > h).
Result<ast::ExprPtr> expand_between_in_delete(ast::ExprPtr statement);

// Node step on SELECT: JOIN UNNEST(...) AS x as JOIN UNNEST(...) AS _u(x).
Result<ast::ExprPtr> alias_unnest_join_columns(ast::ExprPtr node);

}  // namespace trelvane::transforms
