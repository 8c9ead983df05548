// DataFusion's per-node transform: its lower-case names for regular-expression matches,
// formatting, NULL defaults, squares and string aggregation.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_datafusion_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& datafusion_transform_kinds();

}  // namespace trelvane::dialects
