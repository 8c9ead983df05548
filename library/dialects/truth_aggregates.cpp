/*
 * Turns a truth value into a CASE over 1, 0 and NULL and puts a numeric aggregate around it. The
 * node form takes value and filter out of the aggregate, picks the function and leaves the
 * building to the general form.
 */
#include "dialects/truth_aggregates.h"

#include <string>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "transforms/boolean_conditions.h"
#include "traversal/uncommented.h"

namespace trelvane::dialects {

using namespace ast;

ExprPtr truth_aggregate_of_numbers(ExprPtr value, ExprPtr filter, std::string_view aggregate) {
  ExprPtr when_true;
  ExprPtr when_false;
  // The second branch repeats the value and filter without their comments: the first keeps them, once.
  if (filter) {
    // The copies must be taken before the originals are moved into the first branch. A row whose
    // filter is false or NULL passes neither test and falls to ELSE NULL.
    when_false = make_binary(Kind::And, traversal::uncommented_copy(*filter), make_not(traversal::uncommented_copy(*value)));
    when_true = make_binary(Kind::And, std::move(filter), std::move(value));
  } else {
    when_false = make_not(traversal::uncommented_copy(*value));
    when_true = std::move(value);
  }
  CaseBranches branches;
  branches.emplace_back(std::move(when_true), make_number_literal(1));
  branches.emplace_back(std::move(when_false), make_number_literal(0));
  ExprPtr cases = transforms::ensure_booleans_in_query(make_case(std::move(branches), make_null()));
  if (cases->kind() == Kind::And || cases->kind() == Kind::Or || cases->kind() == Kind::Not)
    cases = transforms::ensure_boolean_condition(std::move(cases));
  std::vector<ExprPtr> args;
  args.push_back(std::move(cases));
  return make_function_expr(std::string(aggregate), std::move(args));
}

ExprPtr truth_aggregate_as_numbers(ExprPtr node) {
  auto& agg = node->as<AggFunc>();
  // Without a value there is nothing to test, and the node goes back unchanged.
  if (!agg.this_) return node;
  // One false row pulls MIN down to 0 and one true row lifts MAX to 1: true, false, NULL become 1,
  // 0, NULL, so MIN is 0 and MAX is 1.
  return truth_aggregate_of_numbers(std::move(agg.this_), std::move(agg.filter),
                                    node->kind() == Kind::LogicalAnd ? "MIN" : "MAX");
}

}  // namespace trelvane::dialects
