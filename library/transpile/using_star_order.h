// A star over a USING or NATURAL join: PostgreSQL, MySQL and the standard put the merged
// columns first, SQLite and DuckDB leave every column in its table's place. Where both
// sides' columns are known (derived tables and CTEs that name them) the star is written as
// its columns in the source's order; elsewhere no star keeps the order across that line.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Whether the two dialects place the merged columns under a star apart.
bool merged_columns_placed_apart(DialectType source, DialectType target);

// Each unqualified star over a USING join of two items whose columns are known becomes those
// columns in the order the source gives them; each other star over a USING or NATURAL join
// is noted.
void keep_star_order_over_merged_columns(ast::Expression& statement, DialectType source);

}  // namespace trelvane::transpile
