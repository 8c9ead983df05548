// Databricks' per-node transform: the Spark family's spellings plus Databricks' own date
// arithmetic, list aggregates and JSON paths.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_databricks_node(ast::ExprPtr node);
ast::ExprPtr rewrite_databricks_function(ast::Function call);
// The first argument, when it names a date part (a word, a bare column, a `Var`), as an
// upper-case identifier; the list keeps its length and order.
std::vector<ast::ExprPtr> normalize_unit_argument(std::vector<ast::ExprPtr> args);

}  // namespace trelvane::dialects
