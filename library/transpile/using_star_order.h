// A star over a USING or NATURAL join: PostgreSQL, MySQL and the standard put the merged
// columns first, SQLite and DuckDB leave every column in its table's place. Without the
// tables' columns no star keeps the order across that line.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Whether the two dialects place the merged columns under a star apart.
bool merged_columns_placed_apart(DialectType source, DialectType target);

// Notes each query whose unqualified star stands over a USING or NATURAL join.
void note_stars_over_merged_columns(const ast::Expression& statement);

}  // namespace trelvane::transpile
