// The date and time family's executors, indexed by action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::temporal {

inline constexpr std::size_t kTemporalActionCount = kFamilyActionCounts[1];

const std::array<ActionExecutor, kTemporalActionCount>& temporal_executors();

}  // namespace trelvane::normalization::temporal
