// The aggregate family's executor table: the rewrite of each action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::aggregates {

inline constexpr std::size_t kAggregateActionCount = kFamilyActionCounts[4];

const std::array<ActionExecutor, kAggregateActionCount>& aggregate_executors();

}  // namespace trelvane::normalization::aggregates
