// The type family's executors, indexed by action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::types {

inline constexpr std::size_t kTypeActionCount = kFamilyActionCounts[2];

const std::array<ActionExecutor, kTypeActionCount>& type_executors();

}  // namespace trelvane::normalization::types
