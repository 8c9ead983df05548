// ClickHouse's aggregates of a value that is not Nullable give 0, nan or the type's default
// over no rows, where the other dialects' give NULL; a query with GROUP BY has no empty group,
// and a window's frame holds its own row, so only a query without GROUP BY tells them apart.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Into ClickHouse: a plain SUM, AVG, MIN, MAX or ANY_VALUE (no DISTINCT, FILTER or ordering) of
// a query without GROUP BY or of a window becomes its -OrNull form, which gives NULL over no
// rows; nothing changes where the statement sets aggregate_functions_null_for_empty.
void clickhouse_scalar_aggregates_or_null(ast::Expression& statement, DialectType source);

// From ClickHouse: such a query's aggregates other than counts and -OrNull forms are noted,
// since the text does not say whether the column is Nullable; unless the statement sets
// aggregate_functions_null_for_empty.
void note_clickhouse_aggregates_over_no_rows(const ast::Expression& statement);

}  // namespace trelvane::transpile
