// EXPLODE / POSEXPLODE projections for BigQuery, Trino and Presto, which unnest arrays in FROM:
// a position series joined with every array unnested with its positions, the rows kept where
// the positions line up, and each array's element picked in the select list.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

Result<ast::ExprPtr> explode_to_unnest(ast::ExprPtr statement, DialectType dialect);

// CROSS JOIN source, with no condition: how the aligned sources join the query.
ast::Join cross_join(ast::ExprPtr source);

}  // namespace trelvane::transforms
