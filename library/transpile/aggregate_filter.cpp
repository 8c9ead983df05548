/*
 * Moves the condition of an aggregate's FILTER into the aggregate's argument as a CASE.
 * run_aggregate_filter_pass walks the statement, kFilterHolderKinds and holds_filter pick out the
 * nodes, and aggregate_filter_to_case rewrites them. A condition arrives either on a Filter node
 * around the aggregate or in a field of the aggregate's own record, and both routes end in the
 * same helpers, chosen by record type. The helpers edit the aggregate in place and take over the
 * condition, so callers move it out of its field before handing it on.
 */
#include "transpile/aggregate_filter.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/rewrite_walk.h"
#include "transforms/boolean_conditions.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// The aggregates whose record holds the argument in `this` and a `filter` of their own.
constexpr KindSet kAggFuncKinds{
    Kind::Sum,         Kind::Avg,           Kind::Min,          Kind::Max,        Kind::ArrayAgg,
    Kind::Stddev,      Kind::StddevPop,     Kind::StddevSamp,   Kind::Variance,   Kind::VarPop,
    Kind::VarSamp,     Kind::Median,        Kind::Mode,         Kind::First,      Kind::Last,
    Kind::AnyValue,    Kind::ApproxDistinct, Kind::ApproxCountDistinct, Kind::LogicalAnd, Kind::LogicalOr,
    Kind::Skewness,    Kind::ArrayConcatAgg, Kind::ArrayUniqueAgg, Kind::BoolXorAgg, Kind::BitwiseAndAgg,
    Kind::BitwiseOrAgg, Kind::BitwiseXorAgg,
};

// CASE WHEN c THEN v END, the condition repaired for T-SQL.
ExprPtr case_when_then(ExprPtr condition, ExprPtr value) {
  CaseBranches branches;
  branches.emplace_back(transforms::ensure_boolean_condition(std::move(condition)), std::move(value));
  // With no ELSE a failing row yields NULL, which SUM, AVG and COUNT skip. An ELSE 0 would let the
  // row in: over 10, 20 and a filtered-out 30, AVG gives 15 this way but 10 with the zero.
  return make_case(std::move(branches), nullptr);
}

void filter_count(CountFunc& count, ExprPtr condition) {
  // A star has no value to wrap, so 1 stands for each passing row. COUNT(x) keeps x, so a passing
  // row whose x is NULL stays uncounted.
  ExprPtr value = count.star || !count.this_ ? make_number_literal(1) : std::move(count.this_);
  count.star = false;
  count.filter = nullptr;
  count.this_ = case_when_then(std::move(condition), std::move(value));
}

template <class Record>
void filter_argument(Record& record, ExprPtr condition) {
  record.filter = nullptr;
  record.this_ = case_when_then(std::move(condition), std::move(record.this_));
}

// Handles aggregates held as a name and an argument list. A call without arguments that is not a
// row count has nowhere to put a CASE, so it gets the condition back as its filter.
void apply_filter_to_aggregate_function(AggregateFunction& f, ExprPtr condition) {
  // COUNT(x) is not a row count here and takes the branch that wraps arguments.
  const bool counts_rows =
      (ascii_iequals(f.name, "COUNT") || ascii_iequals(f.name, "COUNT_BIG")) &&
      (f.args.empty() || (f.args.size() == 1 && f.args.front()->kind() == Kind::Star));
  if (counts_rows) {
    f.args.clear();
    f.args.push_back(case_when_then(std::move(condition), make_number_literal(1)));
  } else if (!f.args.empty()) {
    // The condition is passed without a move because each argument needs it: f(x, y) becomes
    // f(CASE WHEN c THEN x END, CASE WHEN c THEN y END).
    for (ExprPtr& arg : f.args) arg = case_when_then(condition, std::move(arg));
  } else {
    f.filter = std::move(condition);
  }
}

// GroupConcat, StringAgg and ListAgg have record types of their own, so they stay out of
// kAggFuncKinds, whose kinds are read as AggFunc. Another kind with its own record also needs a
// case in the switches below.
bool carries_own_filter(Kind kind) {
  return kAggFuncKinds.contains(kind) || kind == Kind::GroupConcat || kind == Kind::StringAgg || kind == Kind::ListAgg;
}

// The default branch reads the record as AggFunc, so callers check carries_own_filter first.
void filter_own_argument(Expression& aggregate, ExprPtr condition) {
  switch (aggregate.kind()) {
    case Kind::GroupConcat: filter_argument(aggregate.as<GroupConcatFunc>(), std::move(condition)); break;
    case Kind::StringAgg: filter_argument(aggregate.as<StringAggFunc>(), std::move(condition)); break;
    case Kind::ListAgg: filter_argument(aggregate.as<ListAggFunc>(), std::move(condition)); break;
    default: filter_argument(aggregate.as<AggFunc>(), std::move(condition)); break;
  }
}

// The aggregate with the condition moved into it; another kind keeps a FILTER.
ExprPtr apply_filter_to_aggregate(ExprPtr aggregate, ExprPtr condition) {
  const Kind kind = aggregate->kind();
  if (kind == Kind::AggregateFunction) {
    apply_filter_to_aggregate_function(aggregate->as<AggregateFunction>(), std::move(condition));
  } else if (kind == Kind::WithinGroup && aggregate->as<WithinGroup>().this_) {
    // The condition belongs to the aggregate inside, so the call recurses and the WithinGroup node
    // around it stays.
    auto& inner = aggregate->as<WithinGroup>().this_;
    inner = apply_filter_to_aggregate(std::move(inner), std::move(condition));
  } else if (kind == Kind::Count) {
    filter_count(aggregate->as<CountFunc>(), std::move(condition));
  } else if (carries_own_filter(kind) && kind != Kind::CountIf) {
    filter_own_argument(*aggregate, std::move(condition));
  } else if (kind == Kind::CountIf) {
    aggregate->as<AggFunc>().filter = std::move(condition);
  } else {
    Filter filter;
    filter.this_ = std::move(aggregate);
    filter.expression = std::move(condition);
    return make_node(Kind::Filter, std::move(filter));
  }
  return aggregate;
}

Result<ExprPtr> aggregate_filter_to_case(ExprPtr node) {
  const Kind kind = node->kind();
  switch (kind) {
    case Kind::Filter: {
      auto& f = node->as<Filter>();
      ExprPtr condition = std::move(f.expression);
      // CASE WHEN takes the bare predicate, so a Where node around it is peeled off.
      if (condition && condition->kind() == Kind::Where) condition = std::move(condition->as<Where>().this_);
      if (!f.this_ || !condition) return node;
      // The returned aggregate takes the place of the whole Filter node.
      return apply_filter_to_aggregate(std::move(f.this_), std::move(condition));
    }
    case Kind::AggregateFunction: {
      auto& f = node->as<AggregateFunction>();
      // The field is emptied before the call, so a filter found there afterwards is one the helper
      // put back.
      if (f.filter) apply_filter_to_aggregate_function(f, std::exchange(f.filter, nullptr));
      return node;
    }
    case Kind::WithinGroup: {
      auto& inner = node->as<WithinGroup>().this_;
      if (!inner) return node;
      auto rewritten = run_aggregate_filter_pass(std::move(inner));
      if (!rewritten) return rewritten;
      inner = std::move(*rewritten);
      return node;
    }
    case Kind::Count: {
      auto& count = node->as<CountFunc>();
      if (count.filter) filter_count(count, std::exchange(count.filter, nullptr));
      return node;
    }
    default: break;
  }
  if (carries_own_filter(kind) && kind != Kind::CountIf) {
    // The pointer lets one test and one exchange serve all four record types.
    ExprPtr* filter = nullptr;
    switch (kind) {
      case Kind::GroupConcat: filter = &node->as<GroupConcatFunc>().filter; break;
      case Kind::StringAgg: filter = &node->as<StringAggFunc>().filter; break;
      case Kind::ListAgg: filter = &node->as<ListAggFunc>().filter; break;
      default: filter = &node->as<AggFunc>().filter; break;
    }
    if (*filter) filter_own_argument(*node, std::exchange(*filter, nullptr));
  }
  return node;
}

// A FILTER clause, on its own node or in an aggregate's record.
constexpr KindSet kFilterHolderKinds = [] {
  KindSet kinds = kAggFuncKinds;
  for (Kind kind : {Kind::Filter, Kind::AggregateFunction, Kind::Count, Kind::GroupConcat, Kind::StringAgg, Kind::ListAgg})
    kinds.add(kind);
  return kinds;
}();

bool holds_filter(const Expression& node) {
  switch (node.kind()) {
    case Kind::Filter: return true;
    case Kind::AggregateFunction: return static_cast<bool>(node.as<AggregateFunction>().filter);
    case Kind::Count: return static_cast<bool>(node.as<CountFunc>().filter);
    case Kind::GroupConcat: return static_cast<bool>(node.as<GroupConcatFunc>().filter);
    case Kind::StringAgg: return static_cast<bool>(node.as<StringAggFunc>().filter);
    case Kind::ListAgg: return static_cast<bool>(node.as<ListAggFunc>().filter);
    // The kind is tested first, since only these kinds may be read as AggFunc.
    default: return kAggFuncKinds.contains(node.kind()) && node.as<AggFunc>().filter;
  }
}

}  // namespace

Result<ExprPtr> run_aggregate_filter_pass(ExprPtr statement) {
  return with_stack_growth(
      [&] { return traversal::walk_if(std::move(statement), kFilterHolderKinds, holds_filter, aggregate_filter_to_case); });
}

}  // namespace trelvane::transpile
