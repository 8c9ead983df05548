// The per-node transforms of TiDB and Doris: one set of rules for the two MySQL-like
// dialects, with Doris's date arithmetic, aggregate names and REGEXP added.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_tidb_node(ast::ExprPtr node);
Result<ast::ExprPtr> transform_doris_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
