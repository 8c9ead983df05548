// The named-call rules of the MySQL transform.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> rewrite_mysql_function(ast::ExprPtr call);

}  // namespace trelvane::dialects
