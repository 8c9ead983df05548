#include "normalization/rules.h"

namespace trelvane::normalization {

std::optional<PlannedAction> plan_action(const ast::Expression&, const NormalizationContext&) { return std::nullopt; }

}  // namespace trelvane::normalization
