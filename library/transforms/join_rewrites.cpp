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

// The name a FROM or JOIN item is visible under, quoted as written.
std::optional<Identifier> visible_name(const Expression& item) {
  if (item.kind() == Kind::Table) {
    const auto& table = item.as<TableRef>();
    return table.alias ? *table.alias : table.name;
  }
  if (item.kind() == Kind::Subquery && item.as<Subquery>().alias) return *item.as<Subquery>().alias;
  return std::nullopt;
}

ExprPtr column_of(const Identifier& source, const Identifier& name) {
  Column column;
  column.name = name;
  column.table = source;
  return make_node(Kind::Column, std::move(column));
}

// What pairs the rows of the FULL join `k`: its ON, or its USING columns of the one named item
// on its left equal to the joined item's; nothing where no such condition can be written.
std::optional<ExprPtr> join_condition(const Select& select, std::size_t k) {
  const Join& join = select.joins[k];
  if (join.on) return copy_node(*join.on);
  if (join.using_.empty() || k != 0 || !select.from || select.from->expressions.size() != 1) return std::nullopt;
  const auto left = visible_name(*select.from->expressions.front());
  const auto right = join.this_ ? visible_name(*join.this_) : std::nullopt;
  if (!left || !right) return std::nullopt;
  std::vector<ExprPtr> equalities;
  for (const Identifier& name : join.using_)
    equalities.push_back(make_binary(Kind::Eq, column_of(*left, name), column_of(*right, name)));
  return make_chain(Kind::And, std::move(equalities));
}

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

bool full_join_without_condition(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const Select& select = node.as<Select>();
  // MySQL's RIGHT JOIN ... USING puts the right item's columns first under a star.
  const bool star = std::ranges::any_of(select.expressions, [](const ExprPtr& e) {
    return e->kind() == Kind::Star || (e->kind() == Kind::Column && e->as<Column>().name.name.str() == "*");
  });
  for (std::size_t k = 0; k < select.joins.size(); ++k) {
    const Join& join = select.joins[k];
    if (join.kind == JoinKind::NaturalFull) return true;
    if (is_full(join) && (!join_condition(select, k) || (star && !join.using_.empty()))) return true;
  }
  return false;
}

Result<ExprPtr> emulate_full_outer_join(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& left = statement->as<Select>();
  const auto full_joins = std::ranges::count_if(left.joins, is_full);
  if (full_joins == 0) return statement;
  // A query the union cannot stand for is refused or noted before the dialect transforms.
  if (full_join_beyond_emulation(*statement) || full_join_without_condition(*statement)) return statement;
  const auto k = static_cast<std::size_t>(std::ranges::find_if(left.joins, is_full) - left.joins.begin());

  // The second branch repeats the query without its comments: the first keeps them, once.
  ExprPtr right_query = traversal::uncommented_copy(*statement);
  Select& right = right_query->as<Select>();
  left.joins[k].kind = JoinKind::Left;
  right.joins[k].kind = JoinKind::Right;
  // A right row the left side matches came already through the LEFT join. The left side is
  // the FROM items with every join before the FULL one (taken from the uncommented branch).
  if (right.from && !right.from->expressions.empty()) {
    std::vector<Join> before(right.joins.begin(), right.joins.begin() + static_cast<std::ptrdiff_t>(k));
    and_into_where(right, make_not(exists_test(right.from->expressions, std::move(before), *join_condition(right, k), false)));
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
