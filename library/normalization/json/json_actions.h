// The JSON family's executor table: the rewrite of each action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::json {

inline constexpr std::size_t kJsonActionCount = kFamilyActionCounts[6];

const std::array<ActionExecutor, kJsonActionCount>& json_executors();

}  // namespace trelvane::normalization::json
