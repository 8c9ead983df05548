#include "transforms/join_rewrites.h"

#include <algorithm>
#include <optional>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "transforms/library_rewrites.h"
#include "traversal/uncommented.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// Whether a join kind becomes an EXISTS test, and whether the test is negated.
std::optional<bool> exists_negation(JoinKind kind) {
  switch (kind) {
    case JoinKind::Semi:
    case JoinKind::LeftSemi: return false;
    case JoinKind::Anti:
    case JoinKind::LeftAnti: return true;
    default: return std::nullopt;
  }
}

// [NOT] EXISTS (SELECT 1 FROM sources... WHERE condition).
ExprPtr exists_test(std::vector<ExprPtr> sources, std::vector<Join> joins, ExprPtr condition, bool negated) {
  Select probe;
  probe.expressions.push_back(make_number_text("1"));
  probe.from = From{std::move(sources)};
  probe.joins = std::move(joins);
  probe.where_clause = Where{std::move(condition)};
  Exists exists;
  // The query itself, as the parser reads EXISTS (SELECT ...).
  exists.this_ = make_node(Kind::Select, std::move(probe));
  exists.not_ = negated;
  return make_node(Kind::Exists, std::move(exists));
}

void and_into_where(Select& select, ExprPtr condition) {
  if (!select.where_clause) {
    select.where_clause = Where{std::move(condition)};
    return;
  }
  select.where_clause->this_ = make_binary(Kind::And, std::move(select.where_clause->this_), std::move(condition));
}

bool is_full(const Join& join) { return join.kind == JoinKind::Full; }

// Rows of a grouped, aggregating or windowed query depend on all joined rows at once.
bool computes_over_all_rows(const Select& select) {
  if (select.group_by || select.having) return true;
  auto holds = [](const ExprPtr& e) { return holds_aggregate_or_window(*e); };
  if (std::ranges::any_of(select.expressions, holds)) return true;
  return select.order_by &&
         std::ranges::any_of(select.order_by->expressions, [](const Ordered& o) { return holds_aggregate_or_window(*o.this_); });
}

// The ORDER BY of a branch as the union's, its terms over the branch's output columns.
OrderBy order_over_outputs(OrderBy order, const std::vector<ExprPtr>& projections) {
  for (Ordered& term : order.expressions)
    if (auto output = order_term_over_outputs(projections, *term.this_)) term.this_ = std::move(*output);
  return order;
}

}  // namespace

Result<ExprPtr> semi_anti_joins_to_exists(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  std::vector<Join> kept;
  std::vector<ExprPtr> conditions;
  for (Join& join : select.joins) {
    const auto negated = exists_negation(join.kind);
    if (!negated) {
      kept.push_back(std::move(join));
      continue;
    }
    if (!join.on) continue;
    std::vector<ExprPtr> sources;
    sources.push_back(std::move(join.this_));
    conditions.push_back(exists_test(std::move(sources), {}, std::move(join.on), *negated));
  }
  select.joins = std::move(kept);
  if (!conditions.empty()) and_into_where(select, make_chain(Kind::And, std::move(conditions)));
  return statement;
}

bool full_join_beyond_emulation(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const Select& select = node.as<Select>();
  const auto full = std::ranges::count_if(select.joins, is_full);
  return full > 1 || (full == 1 && computes_over_all_rows(select));
}

Result<ExprPtr> emulate_full_outer_join(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& left = statement->as<Select>();
  const auto full_joins = std::ranges::count_if(left.joins, is_full);
  if (full_joins == 0) return statement;
  // A query the union cannot stand for is refused or noted before the dialect transforms.
  if (full_join_beyond_emulation(*statement)) return statement;
  const auto k = static_cast<std::size_t>(std::ranges::find_if(left.joins, is_full) - left.joins.begin());

  // The second branch repeats the query without its comments: the first keeps them, once.
  ExprPtr right_query = traversal::uncommented_copy(*statement);
  Select& right = right_query->as<Select>();
  left.joins[k].kind = JoinKind::Left;
  right.joins[k].kind = JoinKind::Right;
  // A right row the left side matches came already through the LEFT join. The left side is
  // the FROM items with every join before the FULL one (taken from the uncommented branch).
  if (right.from && !right.from->expressions.empty() && right.joins[k].on) {
    std::vector<Join> before(right.joins.begin(), right.joins.begin() + static_cast<std::ptrdiff_t>(k));
    and_into_where(right, make_not(exists_test(right.from->expressions, std::move(before),
                                               copy_node(*right.joins[k].on), false)));
  }
  right.with = std::nullopt;

  Union united;
  united.all = !left.distinct;
  if (left.order_by) united.order_by = order_over_outputs(std::move(*left.order_by), left.expressions);
  if (left.limit) united.limit = limit_node_or_value(std::move(*left.limit));
  if (left.offset) united.offset = std::move(left.offset->this_);
  for (Select* branch : {&left, &right}) {
    branch->order_by = std::nullopt;
    branch->limit = std::nullopt;
    branch->offset = std::nullopt;
  }
  united.left = std::move(statement);
  united.right = std::move(right_query);
  return make_node(Kind::Union, std::move(united));
}

}  // namespace trelvane::transforms
