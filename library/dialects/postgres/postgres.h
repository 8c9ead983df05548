// The PostgreSQL dialect's per-node transform: typed nodes and calls of other dialects in
// the spelling PostgreSQL accepts (interval arithmetic, STRING_AGG, GEN_RANDOM_UUID, type names).
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_postgres_node(ast::ExprPtr node);
// The kinds of node it may change: its rules' kinds.
const KindSet& postgres_transform_kinds();
// Interval arithmetic (DATE_ADD, DATE_SUB, an INTERVAL of a computed amount) as PostgreSQL
// writes it, for its variants too; any other node unchanged.
Result<ast::ExprPtr> transform_postgres_interval_node(ast::ExprPtr node);

ast::ExprPtr map_postgres_data_type(ast::DataType type);
bool is_plain_json_path(const ast::Expression& path);
// A cast to text or an integer type: an arrow's key or position by its type (j -> 'a'::text).
bool is_key_or_position_cast(const ast::Cast& cast);

}  // namespace trelvane::dialects
