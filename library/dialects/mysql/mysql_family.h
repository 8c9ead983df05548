// The per-node transforms of TiDB, Doris and StarRocks: one set of rules for the MySQL-like
// dialects, with the date arithmetic, names and node forms that Doris and StarRocks add; and
// the family's source transform, which reads its own date calls as the other dialects do.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_mysql_family_source_node(ast::ExprPtr node);
// The column types of CREATE TABLE and ALTER TABLE as what MySQL's hold, in the shared types.
void mysql_column_types(ast::Expression& statement);
Result<ast::ExprPtr> transform_tidb_node(ast::ExprPtr node);
Result<ast::ExprPtr> transform_doris_node(ast::ExprPtr node);
Result<ast::ExprPtr> transform_starrocks_node(ast::ExprPtr node);
// The kinds of node they may change: TiDB's and Doris's the same, StarRocks's a few more.
const KindSet& tidb_doris_transform_kinds();
const KindSet& starrocks_transform_kinds();

}  // namespace trelvane::dialects
