// Hive's per-node transform: generic calls, operators and aggregates in Hive's spellings.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_hive_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& hive_transform_kinds();
// As the source, Hive's own truncations (FLOOR_MINUTE, ...) are read as shared forms too.
Result<ast::ExprPtr> transform_hive_source_node(ast::ExprPtr node);
ast::ExprPtr rewrite_hive_function(ast::Function call);

}  // namespace trelvane::dialects
