// Solr's per-node transform. Solr reads || as OR, so a string concatenation from another
// dialect is written as CONCAT.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_solr_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& solr_transform_kinds();

}  // namespace trelvane::dialects
