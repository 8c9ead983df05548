// Oracle's STDDEV and VARIANCE of one value are 0, where its STDDEV_SAMP and VAR_SAMP, and the
// others' STDDEV and VARIANCE, are NULL.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// From Oracle: each STDDEV(x) and VARIANCE(x), a window's too, becomes
// CASE WHEN COUNT(x) = 1 THEN 0 ELSE STDDEV(x) END, the COUNT reading what the aggregate reads.
void oracle_deviations_of_one_value(ast::Expression& statement);

}  // namespace trelvane::transpile
