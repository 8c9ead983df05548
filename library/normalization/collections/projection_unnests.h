// UNNEST calls in a projection list, rewritten as row sources for the targets that need them.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::collections {

// For BigQuery, Snowflake, Trino and Presto: a SELECT whose projections call UNNEST (through
// aliases and + - * /) joins a position series and one position-numbered source per array
// instead; the projections that call no UNNEST stay where they are. False, and the node
// untouched, for other targets and for a SELECT without such a projection.
bool expand_projection_unnests(ast::ExprPtr& node, DialectType target);

// PostgreSQL's series in FROM, a GENERATE_ARRAY call by now, read by BigQuery as UNNEST of it
// named as PostgreSQL names its column.
void series_sources_as_unnests(ast::Expression& node);

// A SELECT with a projection whose UNNEST calls that rewrite cannot place: two of them, or one
// inside a call other than + - * /.
bool has_unexpanded_projection_unnest(const ast::Expression& node);

}  // namespace trelvane::normalization::collections
