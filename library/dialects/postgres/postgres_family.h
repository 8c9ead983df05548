// The per-node transforms of RisingWave, Materialize and CockroachDB: one set of rules for
// the three PostgreSQL-like dialects, differing in a few function names.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_risingwave_node(ast::ExprPtr node);
Result<ast::ExprPtr> transform_cockroachdb_node(ast::ExprPtr node);
// The kinds of node each may change: calls and the kinds of the shared rules.
const KindSet& risingwave_transform_kinds();
const KindSet& cockroachdb_transform_kinds();

}  // namespace trelvane::dialects
