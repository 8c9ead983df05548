// Simple nested queries flattened into the queries that read them: CTEs read once become the
// derived table they stand for, and a derived table that only filters and projects dissolves
// into the SELECT around it.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::optimizer {

ast::ExprPtr merge_subqueries(ast::ExprPtr tree, bool isolate_tables);

// A body of FROM, joins, WHERE and a list of named or plain column projections: nothing a
// merge would have to carry over or drop (grouping, windows, limits, ordering, stars, nested
// queries, hints, comments).
bool is_mergeable_select(ast::Select& select);

// An aggregate call, of a kind of its own or by the name of a plain function.
bool is_aggregate_call(const ast::Expression& node);

}  // namespace trelvane::optimizer
