// Athena's per-node transform: the Presto family's names, LISTAGG and conditional counts.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_athena_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& athena_transform_kinds();

}  // namespace trelvane::dialects
