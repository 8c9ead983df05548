// The Hive family's, Snowflake's and ClickHouse's collections of a group's values leave NULLs out
// and give [] over no rows, where the ARRAY_AGG of the others keeps NULLs and gives NULL.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// Into those targets from the others: an ARRAY_AGG that may meet a NULL is noted; one whose
// FILTER or IGNORE NULLS leaves NULLs out is not.
void note_array_agg_nulls_left_out(const ast::Expression& statement);

}  // namespace trelvane::transpile
