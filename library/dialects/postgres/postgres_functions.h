// The named-call rules of the PostgreSQL transform, for `Function` and `AggregateFunction`.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> rewrite_postgres_function(ast::ExprPtr call);
Result<ast::ExprPtr> rewrite_postgres_aggregate(ast::ExprPtr call);
// The transform of PostgreSQL as a source: its UUID generators as the `Uuid` node.
Result<ast::ExprPtr> transform_postgres_source_node(ast::ExprPtr node);
// PostgreSQL rounds to decimal places only a NUMERIC (there is no ROUND(double precision,
// integer)): a value computed in floating point comes back cast to NUMERIC, any other as is.
ast::ExprPtr numeric_for_places(ast::ExprPtr value);

}  // namespace trelvane::dialects
