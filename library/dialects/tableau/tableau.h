// Tableau's per-node transform: IFNULL for two-argument NULL defaults, FIND for string
// positions and COUNTD for distinct counts.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_tableau_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& tableau_transform_kinds();

}  // namespace trelvane::dialects
