// Databricks' per-node transform: the Spark family's spellings plus Databricks' own date
// arithmetic, list aggregates and JSON paths.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_databricks_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& databricks_transform_kinds();
ast::ExprPtr rewrite_databricks_function(ast::Function call);

}  // namespace trelvane::dialects
