// Statement passes that prepare the FROM list of a query: names for derived tables that have
// none (MySQL requires one) or only a column list (Spark, Databricks), and VALUES lists
// without extra parentheses.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// FROM entries aliased only by a column list, AS (a, b), are named _t0, _t1, ...
Result<ast::ExprPtr> name_anonymous_derived_tables(ast::ExprPtr statement);

// Derived tables without an alias, in FROM or a join of any query, named _d0, _d1, ...
Result<ast::ExprPtr> alias_unnamed_derived_tables(ast::ExprPtr statement);

// ((VALUES ...)) AS v in FROM as (VALUES ...) AS v.
Result<ast::ExprPtr> unwrap_parenthesized_values(ast::ExprPtr statement);

}  // namespace trelvane::transforms
