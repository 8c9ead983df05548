// Drill's per-node transform: the REPEATED_ array functions, POW, REGEXP_MATCHES, TO_CHAR
// with Joda patterns and plain CURRENT_TIMESTAMP.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_drill_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& drill_transform_kinds();
// As the source: Drill's own spellings read as the typed nodes they stand for.
Result<ast::ExprPtr> transform_drill_source_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
