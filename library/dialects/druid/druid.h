// Druid's per-node transform: MOD for the remainder operator and CURRENT_TIMESTAMP without
// a precision.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_druid_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& druid_transform_kinds();

}  // namespace trelvane::dialects
