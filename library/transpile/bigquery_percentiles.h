// BigQuery's PERCENTILE_CONT and PERCENTILE_DISC are analytic functions only: a percentile of a
// group, which the others compute, has no form there.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// Into BigQuery: a PERCENTILE_CONT or PERCENTILE_DISC that is not a window's call is noted.
void note_bigquery_group_percentiles(const ast::Expression& statement);

}  // namespace trelvane::transpile
