// The statement pass for targets that take a WITH clause only at the start of a statement:
// CTEs of nested queries and of CTE bodies move to the top-level WITH clause.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// SELECT * FROM (WITH a AS (...) SELECT x FROM a) AS s as WITH a AS (...) SELECT * FROM (SELECT x FROM a) AS s.
Result<ast::ExprPtr> hoist_nested_ctes(ast::ExprPtr statement);

}  // namespace trelvane::transforms
