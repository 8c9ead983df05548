// Column uses outside the SELECT list: filters, grouping, ordering, windows, join conditions,
// USING and NATURAL merges and set-operation filter branches, scope by scope.
#pragma once

#include "analysis/records.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Appends the column uses of the whole query to context.column_uses. `written` is the scope
// tree of the query as written (its nodes give paths and SQL texts), `analysed` that of the
// qualified query (its lineage reaches base columns).
void collect_column_uses(QueryAnalysisContext& context, const semantic::Scope& written,
                         const semantic::Scope& analysed);

}  // namespace trelvane::analysis
