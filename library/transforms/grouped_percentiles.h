// PostgreSQL's grouped PERCENTILE_CONT / PERCENTILE_DISC for T-SQL and Fabric, which have them
// only as window functions: the percentiles are partitioned by the GROUP BY keys and one row per
// group is kept with DISTINCT (through a derived table when a key is not projected).
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// Node step on SELECT.
Result<ast::ExprPtr> rewrite_grouped_percentiles(ast::ExprPtr node);

}  // namespace trelvane::transforms
