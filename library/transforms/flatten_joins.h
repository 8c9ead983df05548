// Snowflake: projections that flatten an array (a LATERAL FLATTEN in the select list, or an
// EXPLODE read from Spark or Hive) become a position range joined with each flattened array,
// the rows kept where an array's position matches the range's (or, past a shorter array's
// end, its last position), and each array's element picked in the select list.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

Result<ast::ExprPtr> flatten_exploded_projections(ast::ExprPtr statement);

}  // namespace trelvane::transforms
