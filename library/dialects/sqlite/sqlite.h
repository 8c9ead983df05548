// The SQLite dialect's per-node transform: calls and operators of other dialects in the
// spelling SQLite accepts (INSTR, GROUP_CONCAT, IIF, STRFTIME, JULIANDAY, ...).
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_sqlite_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
