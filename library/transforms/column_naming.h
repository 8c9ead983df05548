// Statement passes that name output columns where the target cannot take a column list:
// a CTE's column list moved onto its body's projections, and explicit aliases for the bare
// column projections of derived tables.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// WITH t(a, b) AS (SELECT x, y ...) as WITH t AS (SELECT x AS a, y AS b ...).
Result<ast::ExprPtr> cte_column_list_to_aliases(ast::ExprPtr statement);

// In an aliased derived table without a column list and without a star projection, each
// bare column projection c gets the alias c.
Result<ast::ExprPtr> name_derived_table_columns(ast::ExprPtr statement);

}  // namespace trelvane::transforms
