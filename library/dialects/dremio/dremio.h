// Dremio's per-node transform: renames to Dremio's function names.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_dremio_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& dremio_transform_kinds();

}  // namespace trelvane::dialects
