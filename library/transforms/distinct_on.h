// DISTINCT ON through ROW_NUMBER() for targets that lack it: the first row of each group,
// numbered in a derived table.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// How DESC window ordering items without NULLS FIRST/LAST are treated: 0 as written, 1 with
// NULLS FIRST, 2 with a leading CASE WHEN x IS NULL THEN 1 ELSE 0 END DESC item.
using NullMode = int;

// One node of a walk: a SELECT DISTINCT ON (...) as
// SELECT outputs FROM (SELECT ..., ROW_NUMBER() OVER (...) AS _row_number) AS _t WHERE _row_number = 1.
// An ORDER BY holding a window function is an `Unsupported` error naming `dialect`.
Result<ast::ExprPtr> eliminate_distinct_on(ast::ExprPtr node, NullMode mode, DialectType dialect);

// The whole statement, with the null mode of the target (and, for StarRocks, the source);
// PostgreSQL and DuckDB targets keep DISTINCT ON.
Result<ast::ExprPtr> rewrite_distinct_on_for_target(ast::ExprPtr statement, DialectType target, DialectType source);

}  // namespace trelvane::transforms
