// The operator family's executor table: the rewrite of each action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::operators {

inline constexpr std::size_t kOperatorActionCount = kFamilyActionCounts[7];

const std::array<ActionExecutor, kOperatorActionCount>& operator_executors();

}  // namespace trelvane::normalization::operators
