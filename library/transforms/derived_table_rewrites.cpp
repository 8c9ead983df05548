#include "transforms/derived_table_rewrites.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "traversal/rewrite_walk.h"
#include "transforms/library_rewrites.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

ExprPtr unqualified_column(Identifier name) {
  Column column;
  column.name = std::move(name);
  return make_node(Kind::Column, std::move(column));
}

ExprPtr derived_table(ExprPtr query, std::string alias, bool explicit_as) {
  Subquery table;
  table.this_ = std::move(query);
  table.alias = make_identifier(std::move(alias));
  table.alias_explicit_as = explicit_as;
  return make_node(Kind::Subquery, std::move(table));
}

ExprPtr select_from(std::vector<ExprPtr> projections, ExprPtr source) {
  Select outer;
  outer.expressions = std::move(projections);
  std::vector<ExprPtr> sources;
  sources.push_back(std::move(source));
  outer.from = From{std::move(sources)};
  return make_node(Kind::Select, std::move(outer));
}

// ---- QUALIFY ----

bool is_window_operand(const Expression& e) { return e.kind() == Kind::WindowFunction || e.kind() == Kind::Window; }

bool is_comparison(Kind kind) {
  return kind == Kind::Eq || kind == Kind::Neq || kind == Kind::Lt || kind == Kind::Lte || kind == Kind::Gt ||
         kind == Kind::Gte;
}

bool references_columns(const Expression& e) {
  return traversal::any_node(e, [](const Expression& n) { return n.kind() == Kind::Column; });
}

// QUALIFY may name a projection by its alias; the inner query cannot, so the aliased value
// takes the name's place.
Result<ExprPtr> inline_projection_aliases(ExprPtr condition, const std::vector<ExprPtr>& projections) {
  return traversal::walk(std::move(condition), [&](ExprPtr node) -> ExprPtr {
    if (node->kind() != Kind::Column || node->as<Column>().table) return node;
    for (const ExprPtr& projection : projections)
      if (projection->kind() == Kind::Alias && names_equal(projection->as<Alias>().alias, node->as<Column>().name))
        return copy_node(*projection->as<Alias>().this_);
    return node;
  });
}

struct Filter {
  ExprPtr value;      // projected as _w
  ExprPtr condition;  // the outer WHERE, over _w
};

ExprPtr window_column() { return unqualified_column(make_identifier("_w")); }

// A comparison with a window operand on one side compares _w with the other side, which must
// then be evaluable outside (no column of the inner query); anything else is projected whole.
Filter split_filter(ExprPtr condition) {
  if (is_comparison(condition->kind())) {
    BinaryOp& op = condition->as<BinaryOp>();
    const bool left_window = is_window_operand(*op.left);
    const bool right_window = !left_window && is_window_operand(*op.right);
    if ((left_window && !references_columns(*op.right)) || (right_window && !references_columns(*op.left))) {
      ExprPtr value = std::exchange(left_window ? op.left : op.right, window_column());
      return {std::move(value), std::move(condition)};
    }
  }
  return {std::move(condition), window_column()};
}

// The projection an outer query over the derived table uses for an inner one.
ExprPtr outer_projection(const Expression& projection) {
  if (projection.kind() == Kind::Alias) return unqualified_column(projection.as<Alias>().alias);
  if (projection.kind() == Kind::Column) return unqualified_column(projection.as<Column>().name);
  return copy_node(projection);
}

// DISTINCT (and TOP) also apply to the filtered rows.
void move_final_clauses(Select& inner, Select& outer) {
  outer.distinct = std::exchange(inner.distinct, false);
  outer.distinct_on = std::exchange(inner.distinct_on, std::nullopt);
  outer.top = std::exchange(inner.top, std::nullopt);
  move_ordering_outside(inner, outer);
}

// ---- ORDER BY / LIMIT after a UNION ----

bool has_trailing_clauses(const Union& u) { return u.order_by || u.limit || u.offset; }

// Clauses the parser left on the last SELECT belong to the union.
void take_clauses_of_last_select(Union& u) {
  if (!u.right || u.right->kind() != Kind::Select) return;
  Select& last = u.right->as<Select>();
  if (last.order_by) u.order_by = std::exchange(last.order_by, std::nullopt);
  if (last.limit) {
    u.limit = limit_node_or_value(std::move(*last.limit));
    last.limit = std::nullopt;
  }
  if (last.offset) {
    u.offset = std::move(last.offset->this_);
    last.offset = std::nullopt;
  }
  // FETCH limits the rows of the union too: left behind, it would cut the last branch only.
  if (last.fetch && !u.limit) {
    u.limit = make_node(Kind::Fetch, std::move(*last.fetch));
    last.fetch = std::nullopt;
  }
}

void set_row_limit(Select& select, ExprPtr limit) {
  if (limit->kind() == Kind::Limit) select.limit = std::move(limit->as<Limit>());
  else if (limit->kind() == Kind::Fetch) select.fetch = std::move(limit->as<Fetch>());
  else select.limit = Limit{std::move(limit)};
}

}  // namespace

Result<ExprPtr> rewrite_qualify_as_subquery(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  Select& inner = statement->as<Select>();
  if (!inner.qualify) return statement;
  ExprPtr qualify = std::move(inner.qualify->this_);
  inner.qualify = std::nullopt;

  auto inlined = inline_projection_aliases(std::move(qualify), inner.expressions);
  if (!inlined) return inlined;
  Filter filter = split_filter(std::move(*inlined));
  Select outer;
  for (const ExprPtr& projection : inner.expressions) outer.expressions.push_back(outer_projection(*projection));
  move_final_clauses(inner, outer);
  inner.expressions.push_back(make_alias(std::move(filter.value), "_w"));
  std::vector<ExprPtr> sources;
  sources.push_back(derived_table(std::move(statement), "_t", false));
  outer.from = From{std::move(sources)};
  outer.where_clause = Where{std::move(filter.condition)};
  return make_node(Kind::Select, std::move(outer));
}

namespace {

// The value an ORDER BY term orders by: the output a position or an output's name names, or
// the term itself.
const Expression& ordered_value(const Expression& term, const std::vector<ExprPtr>& projections) {
  if (const Expression* named = ordinal_projection(term, projections)) return *named;
  if (term.kind() != Kind::Column || term.as<Column>().table) return term;
  for (const ExprPtr& projection : projections)
    if (projection->kind() == Kind::Alias && names_equal(projection->as<Alias>().alias, term.as<Column>().name))
      return *projection->as<Alias>().this_;
  return term;
}

// A window's value ranks in no window of its own.
bool orders_by_window(const Select& s) {
  return std::ranges::any_of(s.order_by->expressions, [&](const Ordered& term) {
    return traversal::any_node(ordered_value(*term.this_, s.expressions),
                               [](const Expression& n) { return n.kind() == Kind::WindowFunction; });
  });
}

}  // namespace

bool ties_kept_by_rank(const Expression& node) {
  if (node.kind() != Kind::Select) return false;
  const Select& s = node.as<Select>();
  // T-SQL's TOP n WITH TIES is the same count.
  const bool fetch_ties = s.fetch && s.fetch->with_ties && !s.fetch->percent && !s.top;
  const bool top_ties = s.top && s.top->with_ties && !s.top->percent && !s.fetch;
  if ((!fetch_ties && !top_ties) || !s.order_by || (s.offset && top_ties) || s.limit || s.qualify || s.distinct ||
      s.distinct_on ||
      orders_by_window(s))
    return false;
  // The outer query names each output; two of one name, or one of the filter's, are ambiguous there.
  std::vector<Identifier> names;
  for (const ExprPtr& projection : s.expressions) {
    auto name = projection_output_name(*projection);
    if (!name || names_equal(*name, make_identifier("_w")) ||
        std::ranges::any_of(names, [&](const Identifier& seen) { return names_equal(seen, *name); }))
      return false;
    names.push_back(std::move(*name));
  }
  return !names.empty();
}

namespace {

// A count written as a whole number of one or more.
bool positive_count(const Expression& count) {
  const auto text = number_literal_text(count);
  return text && !text->empty() && std::ranges::all_of(*text, [](char ch) { return ch >= '0' && ch <= '9'; }) &&
         text->find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

// The rows past the offset that rank within offset + n: the last one taken and every row tied with it.
// The offset's rows are numbered in the same order, so that it skips as many rows as the source does.
Result<ExprPtr> ties_as_rank_filter(ExprPtr statement) {
  if (!ties_kept_by_rank(*statement)) return statement;
  Select& select = statement->as<Select>();
  std::vector<Ordered> order;
  for (const Ordered& term : select.order_by->expressions) {
    Ordered item = term;
    item.this_ = copy_node(ordered_value(*term.this_, select.expressions));
    order.push_back(std::move(item));
  }
  const auto window = [&](ExprPtr function) {
    WindowFunction w;
    w.this_ = std::move(function);
    w.over.order_by = order;
    return make_node(Kind::WindowFunction, std::move(w));
  };
  ExprPtr count = select.top ? std::move(select.top->this_)
                 : select.fetch->count ? std::move(select.fetch->count) : make_number_text("1");
  ExprPtr offset = select.offset ? std::move(select.offset->this_) : nullptr;
  select.fetch = std::nullopt;
  select.top = std::nullopt;
  select.offset = std::nullopt;
  if (!offset) {
    select.qualify = Qualify{make_binary(Kind::Lte, window(make_node(Kind::Rank, Rank{})), std::move(count))};
    return rewrite_qualify_as_subquery(std::move(statement));
  }
  // No row is taken of a count of 0, so none is tied with the last one taken.
  ExprPtr some = positive_count(*count) ? nullptr : make_binary(Kind::Gt, copy_node(*count), make_number_text("0"));
  ExprPtr last = make_binary(Kind::Add, copy_node(*offset), std::move(count));
  ExprPtr ranked = make_binary(Kind::Lte, window(make_node(Kind::Rank, Rank{})), std::move(last));
  ExprPtr past = make_binary(Kind::Gt, window(make_node(Kind::RowNumber, RowNumber{})), std::move(offset));
  ExprPtr condition = make_binary(Kind::And, std::move(ranked), std::move(past));
  if (some) condition = make_binary(Kind::And, std::move(condition), std::move(some));
  select.qualify = Qualify{std::move(condition)};
  return rewrite_qualify_as_subquery(std::move(statement));
}

Result<ExprPtr> move_trailing_order_limit_to_union(ExprPtr statement) {
  if (statement->kind() != Kind::Union) return statement;
  Union& u = statement->as<Union>();
  if (!has_trailing_clauses(u)) take_clauses_of_last_select(u);
  if (!has_trailing_clauses(u)) return statement;
  OptionalBox<OrderBy> order = std::exchange(u.order_by, std::nullopt);
  ExprPtr limit = std::move(u.limit);
  ExprPtr offset = std::move(u.offset);

  std::vector<ExprPtr> star;
  star.push_back(make_star());
  ExprPtr wrapper = select_from(std::move(star), derived_table(std::move(statement), "_l_0", true));
  Select& select = wrapper->as<Select>();
  select.order_by = std::move(order);
  if (limit) set_row_limit(select, std::move(limit));
  if (offset) select.offset = Offset{std::move(offset)};
  return wrapper;
}

// ---- LIMIT under IN, ANY and ALL ----

namespace {

template <class SetOperation>
bool set_operation_limits(const Expression& query) {
  const auto& operation = query.as<SetOperation>();
  return operation.limit || operation.offset;
}

bool limits_rows(const Expression& query) {
  switch (query.kind()) {
    case Kind::Select: {
      const Select& select = query.as<Select>();
      return select.limit || select.offset || select.fetch;
    }
    case Kind::Union: return set_operation_limits<Union>(query);
    case Kind::Intersect: return set_operation_limits<Intersect>(query);
    case Kind::Except: return set_operation_limits<Except>(query);
    default: return false;
  }
}

// The query slot of an IN or a quantified comparison (`Node` const or not); none where it
// holds no query.
template <class Node>
auto quantified_query(Node& node) -> decltype(&node.template as<In>().query) {
  const decltype(&node.template as<In>().query) none = nullptr;
  if (node.kind() == Kind::In) return node.template as<In>().query ? &node.template as<In>().query : none;
  if (node.kind() != Kind::Any && node.kind() != Kind::All) return none;
  auto& operand = node.template as<QuantifiedExpr>().subquery;
  if (!operand) return none;
  if (operand->kind() == Kind::Subquery && operand->template as<Subquery>().this_)
    return &operand->template as<Subquery>().this_;
  return &operand;
}

}  // namespace

bool holds_limited_quantified_query(const Expression& node) {
  const auto* query = quantified_query(node);
  return query && limits_rows(**query);
}

Result<ExprPtr> derive_limited_quantified_query(ExprPtr node) {
  auto* query = quantified_query(*node);
  if (!query || !limits_rows(**query)) return node;
  std::vector<ExprPtr> star;
  star.push_back(make_star());
  *query = select_from(std::move(star), derived_table(std::move(*query), "_in", true));
  return node;
}

}  // namespace trelvane::transforms
