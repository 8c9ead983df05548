// T-SQL and Fabric have no aggregate FILTER clause: the filter moves into the aggregate's
// argument as a CASE without ELSE, so rows failing it contribute NULL (SUM(x) FILTER (WHERE
// c) as SUM(CASE WHEN c THEN x END), COUNT(*) FILTER (WHERE c) as COUNT(CASE WHEN c THEN 1 END)).
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

Result<ast::ExprPtr> run_aggregate_filter_pass(ast::ExprPtr statement);

}  // namespace trelvane::transpile
