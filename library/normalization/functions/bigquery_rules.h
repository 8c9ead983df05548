// Calls read from BigQuery carried to the target's functions and argument conventions: one
// table of rules by name over dates and numbers, one over values, texts and collections.
#pragma once

#include <span>

#include "normalization/functions/call_rules.h"

namespace trelvane::normalization::functions {

// A rule applies when its condition holds; the first of a name that applies builds the
// result. A call no rule of its name takes is passed through.
struct BigQueryRule {
  std::string_view name;
  Condition applies;
  Builder build;
};
std::span<const BigQueryRule> bigquery_date_and_number_rules();
std::span<const BigQueryRule> bigquery_value_rules();

// Any other node is returned unchanged.
Result<ExprPtr> translate_bigquery_function(ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::functions
