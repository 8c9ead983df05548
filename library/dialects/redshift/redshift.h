// Redshift's per-node transform: LIMIT for TOP, COALESCE, GETDATE, LEN, CHARINDEX with its
// argument order, DATEADD, TO_CHAR with format models, JSON_EXTRACT_PATH_TEXT with path keys,
// LISTAGG, CAST for CONVERT and summed CASE for COUNT_IF.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_redshift_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& redshift_transform_kinds();
// Redshift read as a source: CONVERT(type, value) is the cast of the value.
Result<ast::ExprPtr> transform_redshift_source_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
