// Calls read from BigQuery carried to the target's functions and argument conventions.
#pragma once

#include "normalization/functions/call_rules.h"

namespace trelvane::normalization::functions {

// Any other node is returned unchanged.
Result<ExprPtr> translate_bigquery_function(ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::functions
