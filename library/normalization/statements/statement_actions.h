// The statement family's executors, indexed by action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::statements {

inline constexpr std::size_t kStatementActionCount = kFamilyActionCounts[3];

const std::array<ActionExecutor, kStatementActionCount>& statement_executors();

}  // namespace trelvane::normalization::statements
