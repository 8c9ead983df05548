// Statement passes that prepare the FROM list of a query for Spark and Databricks: names for
// derived tables that have only a column list, and VALUES lists without extra parentheses.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// FROM entries aliased only by a column list, AS (a, b), are named _t0, _t1, ...
Result<ast::ExprPtr> name_anonymous_derived_tables(ast::ExprPtr statement);

// ((VALUES ...)) AS v in FROM as (VALUES ...) AS v.
Result<ast::ExprPtr> unwrap_parenthesized_values(ast::ExprPtr statement);

}  // namespace trelvane::transforms
