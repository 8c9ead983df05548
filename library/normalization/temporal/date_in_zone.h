// DATE(value, zone) for DuckDB: the calendar date of a point in time as seen in a zone.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::normalization::temporal {

// A text without its own zone is read as UTC; a fixed offset such as '+05:30' within
// +-14:59 is added in minutes to the UTC wall-clock time, any other zone goes to AT TIME ZONE.
Result<ast::ExprPtr> rewrite_date_in_zone_for_duckdb(ast::ExprPtr value, ast::ExprPtr zone);

}  // namespace trelvane::normalization::temporal
