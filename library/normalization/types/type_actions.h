// The type family's executors, indexed by action value.
#pragma once

#include <array>

#include "normalization/actions.h"

namespace trelvane::normalization::types {

inline constexpr std::size_t kTypeActionCount = kFamilyActionCounts[2];

const std::array<ActionExecutor, kTypeActionCount>& type_executors();

// A cast to a date or time for SQLite, which has none: its DATE(), DATETIME() or TIME() of the
// value (a typed literal its text; a lenient cast of a date's text that names no day NULL).
Result<ast::ExprPtr> sqlite_date_time_value(ast::ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::types
