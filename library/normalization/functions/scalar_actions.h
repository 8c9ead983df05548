// The executor of the scalar family: the action `value` applied to `node`.
#pragma once

#include <cstdint>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::functions {

// The action that writes STR_POSITION(s, sub[, start[, occurrence]]) for the target.
inline constexpr std::uint8_t kTranslateStrPosition = 23;
// The action that writes DECODE(x, search, result, ...) as a searched CASE.
inline constexpr std::uint8_t kExpandDecode = 24;
// The action that carries ROUND to ClickHouse's rounding functions.
inline constexpr std::uint8_t kRoundForClickHouse = 1;

Result<ast::ExprPtr> execute_scalar_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::functions
