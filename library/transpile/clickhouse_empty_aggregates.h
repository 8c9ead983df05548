// ClickHouse's aggregates of a value that is not Nullable give 0, nan or the type's default
// where they read no value, where the other dialects' give NULL; a query with GROUP BY has no
// empty group, but a group's FILTER may let no row through and a window's frame may hold none.
// Its sample statistics of one value are nan where the others' are NULL.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Into ClickHouse: an aggregate that may read no value becomes its -OrNull form (DISTINCT and
// FILTER kept), a sample variance or deviation CASE WHEN COUNT(x) > 1 THEN ... END and a string
// aggregation (arrayStringConcat, '' of no value) CASE WHEN COUNT(x) > 0 THEN ... END; what no
// form keeps is noted. Nothing changes where the statement sets aggregate_functions_null_for_empty.
void clickhouse_scalar_aggregates_or_null(ast::Expression& statement, DialectType source);

// From ClickHouse: aggregates that may read no value, other than counts and -OrNull forms, are
// noted, since the text does not say whether the column is Nullable (unless the statement sets
// aggregate_functions_null_for_empty); so are its sample statistics.
void note_clickhouse_aggregates_over_no_rows(const ast::Expression& statement);

// Into and from ClickHouse: a subscript past an array's end, or by a key a map lacks, is the
// type's default in ClickHouse and NULL in the others; noted unless a literal index is within a
// constructor's elements.
void note_clickhouse_subscripts_past_the_end(const ast::Expression& statement);

}  // namespace trelvane::transpile
