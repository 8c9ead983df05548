/*
 * Rewrites one tree node at a time for Athena, joining the Presto family's rows with a few of its
 * own. The node's kind picks a handler, and plain calls and aggregates are then looked up by name
 * in tables built at first use.
 */
#include "dialects/athena/athena.h"

#include <utility>

#include "dialects/presto/presto_family.h"
#include "dialects/string_aggregates.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using ast::Kind;

// The filter and DISTINCT are handed on with the condition, so that the count built from it can
// keep them.
ExprPtr count_if_to_count(ExprPtr node) {
  auto& count = node->as<ast::AggFunc>();
  return conditional_count(std::move(count.this_), std::move(count.filter), count.distinct);
}

ExprPtr athena_function(ExprPtr node) {
  static const CallTable table{presto_family_calls(), listagg_family_calls()};
  return table.apply(std::move(node));
}

ExprPtr athena_aggregate(ExprPtr node) {
  static const AggregateTable table{presto_family_aggregates(), listagg_aggregates()};
  return table.apply(std::move(node));
}

constexpr KindRow kAthenaKinds[] = {
    {Kind::Coalesce, coalesce_without_original_name},
    {Kind::CountIf, count_if_to_count},
    {Kind::GroupConcat, string_aggregation_as_listagg},
    {Kind::StringAgg, string_aggregation_as_listagg},
    {Kind::Function, athena_function},
    {Kind::AggregateFunction, athena_aggregate},
};

}  // namespace

Result<ExprPtr> transform_athena_node(ExprPtr node) {
  static const KindTable table{presto_family_kinds(), kAthenaKinds};
  return table.apply(std::move(node));
}

// Built from the same two lists as the table above, so the kinds announced are the kinds handled.
const KindSet& athena_transform_kinds() {
  static const KindSet kinds = row_kinds({presto_family_kinds(), kAthenaKinds});
  return kinds;
}

}  // namespace trelvane::dialects
