// Calls read from BigQuery carried to the target's functions and argument conventions: one
// table of rules by name over dates and numbers, one over values, texts and collections.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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

// The weekday (Sunday 0) a BigQuery week unit (WEEK, WEEK(day), ISOWEEK) starts on; none for
// other units.
std::optional<std::int64_t> week_start_day(std::string_view u);

// Any other node is returned unchanged.
Result<ExprPtr> translate_bigquery_function(ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::functions
