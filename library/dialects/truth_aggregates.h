// Truth aggregates (BOOL_AND, BOOL_OR) for targets without truth values, over ones and zeros.
#pragma once

#include <string_view>

#include "ast/expression.h"

namespace trelvane::dialects {

// AGGREGATE(CASE WHEN value THEN 1 WHEN NOT value THEN 0 ELSE NULL END), the filter folded
// into both tests: NULLs and filtered rows are skipped as the truth aggregate skips them.
ast::ExprPtr truth_aggregate_of_numbers(ast::ExprPtr value, ast::ExprPtr filter, std::string_view aggregate);

// BOOL_AND as MIN and BOOL_OR as MAX of those numbers.
ast::ExprPtr truth_aggregate_as_numbers(ast::ExprPtr node);

}  // namespace trelvane::dialects
