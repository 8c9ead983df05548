// ClickHouse's LIMIT n BY x keeps the first n rows of each x in the query's order; elsewhere
// the same rows are those a ROW_NUMBER() over that partition and order numbers n or less.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// A select with LIMIT n BY keys becomes one with QUALIFY ROW_NUMBER() OVER (PARTITION BY keys
// ORDER BY the query's order) <= n, which the target's own QUALIFY rules then write. A select
// the filter would number differently (DISTINCT, a QUALIFY of its own, a per-group offset, an
// order by position or WITH FILL) keeps its LIMIT BY, which the writer notes.
ast::ExprPtr clickhouse_limit_by_as_qualify(ast::ExprPtr node);

}  // namespace trelvane::transpile
