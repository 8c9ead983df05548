// Statement passes that prepare the FROM list of a query: names for derived tables that have
// only a column list or no name at all, and VALUES lists without extra parentheses.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// FROM entries aliased only by a column list, AS (a, b), are named _t0, _t1, ...
Result<ast::ExprPtr> name_anonymous_derived_tables(ast::ExprPtr statement);

// A query node whose FROM or JOIN holds a derived table without a name gives it _q_0, _q_1,
// ... (skipping names its FROM already uses): MySQL, T-SQL and PostgreSQL before 16 refuse an
// unnamed derived table. Other nodes come back unchanged.
Result<ast::ExprPtr> name_unaliased_derived_tables(ast::ExprPtr node);
// Whether the node is a query that rewrite would change.
bool holds_unaliased_derived_table(const ast::Expression& node);

// ((VALUES ...)) AS v in FROM as (VALUES ...) AS v.
Result<ast::ExprPtr> unwrap_parenthesized_values(ast::ExprPtr statement);

}  // namespace trelvane::transforms
