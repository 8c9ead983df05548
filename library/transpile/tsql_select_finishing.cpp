#include "transpile/tsql_select_finishing.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "generator/queries/query_rewrites.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// ORDER BY with nothing that limits rows: T-SQL wants OFFSET 0 ROWS in a nested query.
bool ordering_stands_alone(const Select& s) {
  return s.order_by && !s.top && !s.limit && !s.offset && !s.fetch && s.for_xml.empty() && s.for_json.empty();
}

void page_select(Select& s) {
  if (s.offset && !s.order_by) {
    const bool zero = s.offset->this_ && is_null_or_zero_literal(*s.offset->this_);
    if (s.fetch || !zero) s.order_by = gen::order_by_select_null();
    else s.offset.reset();
  }
  if (ordering_stands_alone(s)) {
    Offset zero;
    zero.this_ = make_number_literal(0);
    zero.rows = true;
    s.offset = std::move(zero);
  }
}

template <class SetOperation>
void page_set_operation(SetOperation& op) {
  if (op.order_by || !op.offset) return;
  if (is_null_or_zero_literal(*op.offset)) op.offset = nullptr;
  else op.order_by = gen::order_by_select_null();
}

void page_subquery(Subquery& s) {
  if (s.order_by || !s.offset) return;
  if (!s.offset->this_ || is_null_or_zero_literal(*s.offset->this_)) s.offset.reset();
  else s.order_by = gen::order_by_select_null();
}

// The ORDER BY slot of the outermost set operation: through parentheses and subqueries
// without alias.
ast::OptionalBox<OrderBy>* outer_set_operation_order(Expression& root) {
  Expression* e = &root;
  while (true) {
    switch (e->kind()) {
      case Kind::Paren: e = e->as<Paren>().this_.get(); break;
      case Kind::Subquery:
        if (e->as<Subquery>().alias) return nullptr;
        e = e->as<Subquery>().this_.get();
        break;
      case Kind::Union: return &e->as<Union>().order_by;
      case Kind::Intersect: return &e->as<Intersect>().order_by;
      case Kind::Except: return &e->as<Except>().order_by;
      default: return nullptr;
    }
    if (!e) return nullptr;
  }
}

// The queries the paging walk can change: one with an ORDER BY or an OFFSET.
constexpr KindSet kPagedKinds{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery};

bool orders_or_offsets(const Expression& node) {
  switch (node.kind()) {
    case Kind::Select: return node.as<Select>().order_by || node.as<Select>().offset;
    case Kind::Union: return static_cast<bool>(node.as<Union>().offset);
    case Kind::Intersect: return static_cast<bool>(node.as<Intersect>().offset);
    case Kind::Except: return static_cast<bool>(node.as<Except>().offset);
    case Kind::Subquery: return node.as<Subquery>().offset.has_value();
    default: return false;
  }
}

bool orders_set_operation(const Expression& node) {
  switch (node.kind()) {
    case Kind::Union: return node.as<Union>().order_by.has_value();
    case Kind::Intersect: return node.as<Intersect>().order_by.has_value();
    case Kind::Except: return node.as<Except>().order_by.has_value();
    default: return false;
  }
}

}  // namespace

bool is_null_or_zero_literal(const Expression& offset) noexcept {
  if (offset.kind() == Kind::Null) return true;
  auto text = number_literal_text(offset);
  if (!text) return false;
  std::string_view digits = *text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c == '0'; });
}

void tsql_paging_rewrite(Expression& node) {
  switch (node.kind()) {
    case Kind::Select: page_select(node.as<Select>()); break;
    case Kind::Union: page_set_operation(node.as<Union>()); break;
    case Kind::Intersect: page_set_operation(node.as<Intersect>()); break;
    case Kind::Except: page_set_operation(node.as<Except>()); break;
    case Kind::Subquery: page_subquery(node.as<Subquery>()); break;
    default: break;
  }
}

void drop_set_operation_order_by(Expression& node) {
  auto drop = [](auto& op) {
    if (!op.limit && !op.offset) op.order_by.reset();
  };
  switch (node.kind()) {
    case Kind::Union: drop(node.as<Union>()); break;
    case Kind::Intersect: drop(node.as<Intersect>()); break;
    case Kind::Except: drop(node.as<Except>()); break;
    default: break;
  }
}

// Both rewrites look at a query's own clauses only and change them where they stand; the
// paging finds its queries in the census (the queries it adds have neither ORDER BY nor
// OFFSET), and the second needs no read where the census shows no set operation (the paging
// adds none). The outermost SELECT's ORDER BY needs no OFFSET 0 ROWS: it is not paged, so no
// node is built only to be dropped (the census of the statement then stands).
Result<ExprPtr> apply_tsql_select_rewrites(ExprPtr statement) {
  const Expression* unpaged =
      statement->kind() == Kind::Select && ordering_stands_alone(statement->as<Select>()) ? statement.get() : nullptr;
  const bool set_operations = traversal::tree_may_hold(*statement, KindSet{Kind::Union, Kind::Intersect, Kind::Except});
  traversal::change_census_nodes(
      *statement, kPagedKinds, [&](const Expression& node) { return &node != unpaged && orders_or_offsets(node); },
      tsql_paging_rewrite);
  if (!set_operations) return statement;
  ast::OptionalBox<OrderBy> kept;
  if (auto* slot = outer_set_operation_order(*statement)) kept = std::exchange(*slot, std::nullopt);
  traversal::change_in_place(*statement, orders_set_operation, drop_set_operation_order_by);
  if (kept)
    if (auto* slot = outer_set_operation_order(*statement)) *slot = std::move(kept);
  return statement;
}

ExprPtr rebuild_select_for_tsql(ExprPtr statement) {
  if (statement->kind() != Kind::Select) return statement;
  auto& s = statement->as<Select>();
  const bool bare = !s.from && s.expressions.size() == 1 && s.joins.empty() && s.lateral_views.empty() && !s.prewhere &&
                    !s.where_clause && !s.group_by && !s.having && !s.qualify && !s.order_by && !s.distribute_by &&
                    !s.cluster_by && !s.sort_by && !s.limit && !s.offset && !s.limit_by && !s.into && !s.sample &&
                    !s.with && !s.top && !s.distinct_on && !s.fetch && !s.exclude && !s.distinct && s.locks.empty() &&
                    s.for_xml.empty() && s.for_json.empty();
  if (!bare) return statement;
  const Expression* projection = s.expressions.front().get();
  while (projection->kind() == Kind::Alias) projection = projection->as<Alias>().this_.get();
  if (projection->kind() != Kind::Function || projection->as<Function>().args.size() != 1 ||
      !name_in(projection->as<Function>().name,
               {"JSON_ARRAY_ELEMENTS", "JSONB_ARRAY_ELEMENTS", "JSON_ARRAY_ELEMENTS_TEXT", "JSONB_ARRAY_ELEMENTS_TEXT"}))
    return statement;
  OpenJSON open;
  open.this_ = projection->as<Function>().args.front();
  s.expressions.clear();
  s.expressions.push_back(make_column("value"));
  s.from.emplace();
  s.from->expressions.push_back(make_node(Kind::OpenJSON, std::move(open)));
  return statement;
}

}  // namespace trelvane::transpile
