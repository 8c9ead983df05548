// The collection family's executor table: the rewrite of each action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::collections {

inline constexpr std::size_t kCollectionActionCount = kFamilyActionCounts[5];

const std::array<ActionExecutor, kCollectionActionCount>& collection_executors();

}  // namespace trelvane::normalization::collections
