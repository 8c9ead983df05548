// The executors of planned actions, one table per family. An executor consumes the node it
// was planned for and returns its rewrite, the node unchanged, or an error.
#pragma once

#include <cstdint>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization {

using ActionExecutor = Result<ast::ExprPtr> (*)(ast::ExprPtr node, const NormalizationContext& context);

// The family wrappers: the executor of `value` in the family's table.
Result<ast::ExprPtr> run_scalar_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_temporal_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_type_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> apply_statement_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_aggregate_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_collection_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_json_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);
Result<ast::ExprPtr> run_operator_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context);

// The wrapper of the action's family.
Result<ast::ExprPtr> run_planned_action(PlannedAction action, ast::ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization
