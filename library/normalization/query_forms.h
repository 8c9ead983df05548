// Query forms of one engine that other targets lack. Where the target has the form under
// another spelling, or a plain rewrite keeps the rows, the rewrite is made; otherwise the
// form stays as read and is noted.
#pragma once

#include "ast/expression.h"
#include "core/dialect_families.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// The dialects that read MySQL's USE, FORCE and IGNORE INDEX after a table.
inline constexpr DialectSet kIndexHintDialects{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB,
                                               DialectType::Generic};
// An index hint steers the plan only: it goes where the target has none.
bool index_hints_dropped(ast::ExprPtr& node, const NormalizationContext& context);

// ClickHouse's forms of IN: GLOBAL IN is IN where no cluster spreads the query, and a tuple of
// values on the right is the list of those values.
bool clickhouse_in_forms(ast::ExprPtr& node, const NormalizationContext& context);
// IN followed by a value without parentheses, DuckDB's list membership and ClickHouse's rows
// of a table: a written-out array is the list of its values; another DuckDB value the
// PostgreSQL family's = ANY(array) and BigQuery's IN UNNEST(array); elsewhere noted.
bool in_over_an_array(ast::ExprPtr& node, const NormalizationContext& context);

// ClickHouse's PREWHERE filters before WHERE: the same rows come out of both AND-ed in WHERE.
bool prewhere_into_where(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
