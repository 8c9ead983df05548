#include "transforms/join_rewrites.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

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
  if (condition) probe.where_clause = Where{std::move(condition)};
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

ExprPtr column_of_name(const Identifier& name) {
  Column column;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

ExprPtr column_of(const Identifier& source, const Identifier& name) {
  ExprPtr column = column_of_name(name);
  column->as<Column>().table = source;
  return column;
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

bool is_star_projection(const ExprPtr& e) {
  return e->kind() == Kind::Star || (e->kind() == Kind::Column && e->as<Column>().name.name.str() == "*");
}

const Expression& projected_value(const Expression& projection) {
  return projection.kind() == Kind::Alias ? *projection.as<Alias>().this_ : projection;
}

// The projection an ORDER BY term sorts by: a position, the same value, or an output name
// where neither the term nor the projection names another table.
std::optional<std::size_t> ordered_projection(const std::vector<ExprPtr>& projections, const Expression& term) {
  if (term.kind() == Kind::Literal && std::holds_alternative<Literal::Number>(term.as<Literal>().v)) {
    const std::string& digits = std::get<Literal::Number>(term.as<Literal>().v).value;
    std::size_t position = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9' || position > projections.size()) return std::nullopt;
      position = position * 10 + static_cast<std::size_t>(c - '0');
    }
    if (position >= 1 && position <= projections.size()) return position - 1;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < projections.size(); ++i)
    if (term == projected_value(*projections[i])) return i;
  if (term.kind() != Kind::Column) return std::nullopt;
  const Column& column = term.as<Column>();
  for (std::size_t i = 0; i < projections.size(); ++i) {
    const auto output = projection_output_name(*projections[i]);
    if (!output || !names_equal(column.name, *output)) continue;
    const Expression& value = projected_value(*projections[i]);
    const bool other_table = column.table && value.kind() == Kind::Column && value.as<Column>().table &&
                             !names_equal(*column.table, *value.as<Column>().table);
    if (!other_table) return i;
  }
  return std::nullopt;
}

bool output_name_shared(const std::vector<ExprPtr>& projections, std::size_t k) {
  const auto name = projection_output_name(*projections[k]);
  if (!name) return false;
  for (std::size_t i = 0; i < projections.size(); ++i) {
    const auto other = i == k ? std::nullopt : projection_output_name(*projections[i]);
    if (other && names_equal(*name, *other)) return true;
  }
  return false;
}

// The projection whose output name a term can sort the union by: one no other projection
// has. Under a star positions count output columns, not projections.
std::optional<std::size_t> named_projection(const std::vector<ExprPtr>& projections, const Expression& term) {
  if (term.kind() == Kind::Literal && std::ranges::any_of(projections, is_star_projection)) return std::nullopt;
  const auto k = ordered_projection(projections, term);
  if (!k || !projection_output_name(*projections[*k]) || output_name_shared(projections, *k)) return std::nullopt;
  return k;
}

// Whether the union can sort by the output names as they are: each term the value or the
// position of a projection named alone, or a position under no NULL placement (which the
// target may write as a CASE key no position can stand for).
bool ordered_by_outputs(const Select& select) {
  if (!select.order_by) return true;
  return std::ranges::all_of(select.order_by->expressions, [&](const Ordered& o) {
    if (named_projection(select.expressions, *o.this_)) return true;
    return o.this_->kind() == Kind::Literal && !o.nulls_first &&
           (std::ranges::any_of(select.expressions, is_star_projection) ||
            ordered_projection(select.expressions, *o.this_));
  });
}

// The ORDER BY of a branch as the union's, its terms over the branch's output names (the ones
// `ordered_by_outputs` found alone); other positions stay.
OrderBy order_over_outputs(OrderBy order, const std::vector<ExprPtr>& projections) {
  for (Ordered& term : order.expressions)
    if (const auto k = named_projection(projections, *term.this_))
      term.this_ = column_of_name(*projection_output_name(*projections[*k]));
  return order;
}

// Whether some ORDER BY term sorts by no projection.
bool orders_by_other_values(const Select& select) {
  return select.order_by && std::ranges::any_of(select.order_by->expressions, [&](const Ordered& o) {
           return !ordered_projection(select.expressions, *o.this_);
         });
}

std::string numbered(std::string_view prefix, std::size_t i) { return std::string(prefix) + std::to_string(i); }

// SELECT _c0 AS a, ... FROM (left UNION ALL right) AS _u ORDER BY ... LIMIT ...: the branches'
// outputs under names of their own and the values the query sorts by as hidden columns, so
// that the union is sorted by names it has once.
ExprPtr sorted_union(ExprPtr left_query, ExprPtr right_query, Union united) {
  Select& left = left_query->as<Select>();
  Select& right = right_query->as<Select>();
  Select outer;
  for (std::size_t i = 0; i < left.expressions.size(); ++i) {
    ExprPtr column = make_column(numbered("_c", i));
    if (auto name = projection_output_name(*left.expressions[i])) {
      Alias alias;
      alias.this_ = std::move(column);
      alias.alias = std::move(*name);
      column = make_node(Kind::Alias, std::move(alias));
    }
    outer.expressions.push_back(std::move(column));
  }
  const std::size_t width = left.expressions.size();
  if (left.order_by) {
    OrderBy order = std::move(*left.order_by);
    std::size_t hidden = 0;
    for (Ordered& term : order.expressions) {
      if (const auto k = ordered_projection(left.expressions, *term.this_)) {
        term.this_ = make_column(numbered("_c", *k));
        continue;
      }
      right.expressions.push_back(copy_node(*term.this_));
      left.expressions.push_back(make_alias(std::move(term.this_), numbered("_o", hidden)));
      term.this_ = make_column(numbered("_o", hidden++));
    }
    outer.order_by = std::move(order);
  }
  for (std::size_t i = 0; i < width; ++i)
    left.expressions[i] = make_alias(copy_node(projected_value(*left.expressions[i])), numbered("_c", i));
  outer.limit = std::exchange(left.limit, std::nullopt);
  outer.offset = std::exchange(left.offset, std::nullopt);
  outer.fetch = std::exchange(left.fetch, std::nullopt);
  for (Select* branch : {&left, &right}) {
    branch->order_by = std::nullopt;
    branch->limit = std::nullopt;
    branch->offset = std::nullopt;
    branch->fetch = std::nullopt;
  }
  united.left = std::move(left_query);
  united.right = std::move(right_query);
  Subquery source;
  source.this_ = make_node(Kind::Union, std::move(united));
  source.alias = make_identifier("_u");
  outer.from = From{};
  outer.from->expressions.push_back(make_node(Kind::Subquery, std::move(source)));
  return make_node(Kind::Select, std::move(outer));
}

// Whether the union's ORDER BY or FETCH must stand on a query over it: a union takes no FETCH.
bool needs_outer_query(const Select& select) { return select.fetch || !ordered_by_outputs(select); }

// Whether that query can be written: names the union lacks are added as hidden columns, which
// a star cannot take beside it and which DISTINCT would count.
bool can_sort_outside(const Select& select) {
  return !std::ranges::any_of(select.expressions, is_star_projection) &&
         !(select.distinct && orders_by_other_values(select));
}

}  // namespace

Result<ExprPtr> semi_anti_joins_to_exists(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& select = statement->as<Select>();
  std::vector<Join> kept;
  std::vector<ExprPtr> conditions;
  for (Join& join : select.joins) {
    const auto negated = exists_negation(join.kind);
    // USING names columns of both sides, which EXISTS cannot tell apart without their tables.
    if (!negated || !join.using_.empty()) {
      kept.push_back(std::move(join));
      continue;
    }
    // Without ON the join keeps every row, or none, by whether the joined source has rows.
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
  const bool star = std::ranges::any_of(select.expressions, is_star_projection);
  for (std::size_t k = 0; k < select.joins.size(); ++k) {
    const Join& join = select.joins[k];
    if (join.kind == JoinKind::NaturalFull) return true;
    if (is_full(join) && (!join_condition(select, k) || (star && !join.using_.empty()))) return true;
  }
  return false;
}

bool full_join_order_beyond_union(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const Select& select = node.as<Select>();
  return std::ranges::any_of(select.joins, is_full) && needs_outer_query(select) && !can_sort_outside(select);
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
  if (needs_outer_query(left) && can_sort_outside(left)) return sorted_union(std::move(statement), std::move(right_query), std::move(united));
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
