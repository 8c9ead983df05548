// A CTE that reads its own name: recursive in the dialects that need no keyword for it, an
// outer table of that name in the others unless WITH RECURSIVE says otherwise.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// Whether `dialect` reads a CTE that names itself in its body as recursive without RECURSIVE.
bool reads_self_reference_as_recursion(DialectType dialect) noexcept;

// WITH n AS (... FROM n ...) as WITH RECURSIVE n AS (...), at every WITH of the statement.
Result<ast::ExprPtr> mark_self_reading_ctes_recursive(ast::ExprPtr statement);

}  // namespace trelvane::transforms
