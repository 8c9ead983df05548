// The SQLite dialect's per-node transform: calls and operators of other dialects in the
// spelling SQLite accepts (INSTR, GROUP_CONCAT, IIF, STRFTIME, JULIANDAY, ...).
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_sqlite_node(ast::ExprPtr node);
// The kinds of node it may change: its rules' kinds.
const KindSet& sqlite_transform_kinds();

}  // namespace trelvane::dialects
