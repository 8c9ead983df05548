// The step for Hive, Spark and Databricks targets, which expand arrays with EXPLODE rather
// than UNNEST table sources: the first FROM item becomes EXPLODE(...), later ones and inner or
// cross joins of UNNEST become LATERAL VIEWs.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// Node step on SELECT.
Result<ast::ExprPtr> unnest_to_lateral_view(ast::ExprPtr node);

}  // namespace trelvane::transforms
