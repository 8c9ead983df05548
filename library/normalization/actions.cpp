/*
 * Sends a planned action to the function that rewrites its node. run_planned_action picks a
 * wrapper by the action's family, and the wrapper picks an executor by the action's value, through
 * run and the family's table; the scalar wrapper instead hands the value straight to
 * functions::execute_scalar_action. The node is moved along this whole path, so a caller has it
 * back only through the Result. Nothing is kept here between calls.
 */
#include "normalization/actions.h"

#include <array>

#include "normalization/aggregates/aggregate_actions.h"
#include "normalization/collections/collection_actions.h"
#include "normalization/functions/scalar_actions.h"
#include "normalization/json/json_actions.h"
#include "normalization/operators/operator_actions.h"
#include "normalization/statements/statement_actions.h"
#include "normalization/temporal/temporal_actions.h"
#include "normalization/types/type_actions.h"

namespace trelvane::normalization {
namespace {

template <std::size_t N>
using ExecutorTable = std::array<ActionExecutor, N>;

// Each family's table, indexed by action value, lives with its executors.
template <std::size_t N>
Result<ast::ExprPtr> run(const ExecutorTable<N>& table, std::uint8_t value, ast::ExprPtr node,
                         const NormalizationContext& context) {
  // A value at or past the table's end is not an error: with a table of 41 entries, 40 runs the
  // last executor and 41 gives the node back as it came.
  if (value >= N) return node;
  return table[value](std::move(node), context);
}

}  // namespace

Result<ast::ExprPtr> run_scalar_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return functions::execute_scalar_action(value, std::move(node), context);
}
Result<ast::ExprPtr> run_temporal_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return run(temporal::temporal_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> run_type_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return run(types::type_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> apply_statement_action(std::uint8_t value, ast::ExprPtr node,
                                            const NormalizationContext& context) {
  return run(statements::statement_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> run_aggregate_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return run(aggregates::aggregate_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> run_collection_action(std::uint8_t value, ast::ExprPtr node,
                                           const NormalizationContext& context) {
  return run(collections::collection_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> run_json_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return run(json::json_executors(), value, std::move(node), context);
}
Result<ast::ExprPtr> run_operator_action(std::uint8_t value, ast::ExprPtr node, const NormalizationContext& context) {
  return run(operators::operator_executors(), value, std::move(node), context);
}

Result<ast::ExprPtr> run_planned_action(PlannedAction action, ast::ExprPtr node, const NormalizationContext& context) {
  using Wrapper = Result<ast::ExprPtr> (*)(std::uint8_t, ast::ExprPtr, const NormalizationContext&);
  // The family's numeric value is the index, so the wrappers must stand in the order of the family
  // enum: family 4 reaches run_aggregate_action, just as the aggregate table takes its size from
  // kFamilyActionCounts[4]. The wrappers share one signature, so a swapped pair would still
  // compile and send actions to the wrong table.
  static constexpr Wrapper kWrappers[] = {run_scalar_action,    run_temporal_action,   run_type_action,
                                          apply_statement_action, run_aggregate_action, run_collection_action,
                                          run_json_action,      run_operator_action};
  return kWrappers[static_cast<std::size_t>(action.family)](action.value, std::move(node), context);
}

}  // namespace trelvane::normalization
