// The SingleStore dialect's per-node transform: other dialects' calls under SingleStore's
// names, time parts through DATE_FORMAT on a TIME(6) cast, collations inside casts split.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_singlestore_node(ast::ExprPtr node);
// The kinds of node it may change: those of its switch.
const KindSet& singlestore_transform_kinds();

}  // namespace trelvane::dialects
