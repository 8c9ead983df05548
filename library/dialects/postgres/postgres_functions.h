// The named-call rules of the PostgreSQL transform, for `Function` and `AggregateFunction`.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> rewrite_postgres_function(ast::ExprPtr call);
Result<ast::ExprPtr> rewrite_postgres_aggregate(ast::ExprPtr call);

}  // namespace trelvane::dialects
