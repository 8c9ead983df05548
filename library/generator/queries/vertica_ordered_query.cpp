// Vertica sorts NULLs through extra CASE keys, and under DISTINCT or a set operation every
// sort key must be an output. The ordering therefore moves to an outer SELECT over the query
// named _vertica_ordered, each key turned into a reference to one of its output columns.
#include "core/names.h"
#include "generator/queries/query_rewrites.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

// Shared by refused() and so by each failure path of the rewrite: a caller learns that the query
// cannot be moved under an outer SELECT, not which of the conditions failed.
SqlError vertica_ordered_set_op_error() {
  return SqlError::unsupported(
      "Vertica ordered DISTINCT/set operation requires unique named outputs and resolvable sort keys", "vertica");
}

namespace {

std::unexpected<SqlError> refused() { return std::unexpected(vertica_ordered_set_op_error()); }

// Follows left operands and wrappers because a set operation takes its output names from its
// leftmost SELECT: for (SELECT a UNION SELECT b) EXCEPT SELECT c it returns the SELECT of a. Null
// means a missing child or some other kind of node on the way.
const ast::Select* leftmost_select(const Expression& query) {
  const Expression* cur = &query;
  while (cur) {
    switch (cur->kind()) {
      case Kind::Select: return &cur->as<ast::Select>();
      case Kind::Subquery: cur = cur->as<ast::Subquery>().this_.get(); break;
      case Kind::Union: cur = cur->as<ast::Union>().left.get(); break;
      case Kind::Intersect: cur = cur->as<ast::Intersect>().left.get(); break;
      case Kind::Except: cur = cur->as<ast::Except>().left.get(); break;
      case Kind::Paren: cur = cur->as<ast::Paren>().this_.get(); break;
      default: return nullptr;
    }
  }
  return nullptr;
}

// The two vectors run in parallel: names[i] is the output name of projections[i], so one index
// serves both.
struct Outputs {
  std::vector<ExprPtr> projections;
  std::vector<ast::Identifier> names;
};

Result<Outputs> unique_named_outputs(const ast::Select& leftmost) {
  Outputs out;
  NameSet seen;
  for (const ExprPtr& p : leftmost.expressions) {
    if (!p) return refused();
    std::optional<ast::Identifier> name;
    if (p->kind() == Kind::Column) name = p->as<ast::Column>().name;
    else if (p->kind() == Kind::Alias && p->as<ast::Alias>().column_aliases.empty()) name = p->as<ast::Alias>().alias;
    // Names are compared in lowercase, so SELECT a, A is refused: a reference to either through
    // the derived table would be ambiguous. An unnamed expression such as a + 1 is refused because
    // the outer SELECT could not refer to it.
    if (!name || !seen.insert(ascii_lowered(name->name)).second) return refused();
    out.projections.push_back(p);
    out.names.push_back(std::move(*name));
  }
  return out;
}

template <class R>
Status move_set_operation_ordering(R& u, ast::Select& outer) {
  // The outputs were read from the leftmost SELECT by position, so modifiers that match columns in
  // another way are refused before anything is moved.
  if (u.by_name || u.corresponding || u.side || u.kind) return refused();
  // The WITH clause goes to the outer SELECT too; its names stay visible inside the derived table.
  outer.with = std::exchange(u.with, std::nullopt);
  outer.order_by = std::exchange(u.order_by, std::nullopt);
  split_row_limit(std::exchange(u.limit, nullptr), outer.limit, outer.fetch);
  if (u.offset) outer.offset = ast::Offset{std::exchange(u.offset, nullptr), std::nullopt};
  return {};
}

// Moves the ordering clauses of `query` into `outer`; a subquery shell is dropped.
Status move_ordering(ExprPtr& query, ast::Select& outer) {
  switch (query->kind()) {
    case Kind::Select: {
      auto& s = query->as<ast::Select>();
      if (s.into || !s.locks.empty() || s.exclude) return refused();
      outer.with = std::exchange(s.with, std::nullopt);
      outer.order_by = std::exchange(s.order_by, std::nullopt);
      // Row limits travel with the ORDER BY. Left inside, they would cut the rows before the outer
      // sort had put them in order.
      outer.limit = std::exchange(s.limit, std::nullopt);
      outer.offset = std::exchange(s.offset, std::nullopt);
      outer.fetch = std::exchange(s.fetch, std::nullopt);
      outer.top = std::exchange(s.top, std::nullopt);
      return {};
    }
    case Kind::Union: return move_set_operation_ordering(query->as<ast::Union>(), outer);
    case Kind::Intersect: return move_set_operation_ordering(query->as<ast::Intersect>(), outer);
    case Kind::Except: return move_set_operation_ordering(query->as<ast::Except>(), outer);
    case Kind::Subquery: {
      auto& s = query->as<ast::Subquery>();
      outer.order_by = std::exchange(s.order_by, std::nullopt);
      outer.limit = std::exchange(s.limit, std::nullopt);
      outer.offset = std::exchange(s.offset, std::nullopt);
      // The child is taken into a local first, because s lives inside the node that query holds
      // and the assignment below may release it.
      ExprPtr inner = std::move(s.this_);
      if (!inner) return refused();
      query = std::move(inner);
      return {};
    }
    default: return refused();
  }
}

// Tries a position, then a bare output name, then an equal expression. The order matters: with
// outputs a AS b, c AS a, the key a gives index 1, the output named a, and not index 0, whose
// expression is a.
std::optional<std::size_t> output_for_key(const Expression& key, const Outputs& outputs) {
  if (const auto p = position_number(key); p && *p >= 1 && *p <= outputs.names.size()) return *p - 1;
  if (key.kind() == Kind::Column && !key.as<ast::Column>().table) {
    const std::string& name = key.as<ast::Column>().name.name;
    for (std::size_t i = 0; i < outputs.names.size(); ++i)
      if (ascii_iequals(outputs.names[i].name, name)) return i;
  }
  // Reached by qualified keys and expressions: a + b finds the output a + b AS total, since the
  // alias is taken off before comparing.
  for (std::size_t i = 0; i < outputs.projections.size(); ++i) {
    const ExprPtr& p = outputs.projections[i];
    const Expression* compared = p->kind() == Kind::Alias ? p->as<ast::Alias>().this_.get() : p.get();
    if (compared && same_structure(*compared, key)) return i;
  }
  return std::nullopt;
}

ExprPtr derived_column(const std::string& table, const ast::Identifier& name) {
  return make_column_node(name, ast::Identifier{table, false, {}, {}});
}

}  // namespace

Result<ExprPtr> rewrite_vertica_ordered_query(ExprPtr query) {
  if (!query) return refused();
  // The outputs are read before move_ordering, which may replace query with the child of a
  // subquery shell.
  const ast::Select* leftmost = leftmost_select(*query);
  if (!leftmost) return refused();
  auto outputs = unique_named_outputs(*leftmost);
  if (!outputs) return std::unexpected(std::move(outputs.error()));
  // Names already used in the query are gathered first, so that the derived table's alias clashes
  // with none of them.
  NameSet names;
  collect_lowercase_names(names, *query);
  const std::string derived = unique_lowercase_name(names, "_vertica_ordered");

  ast::Select outer;
  if (auto s = move_ordering(query, outer); !s) return std::unexpected(std::move(s.error()));
  if (!outer.order_by) return refused();
  // Only the key is replaced, so direction and NULLS placement stay on the item: ORDER BY a + b
  // DESC becomes _vertica_ordered.total DESC when a + b is output as total. A key that is no
  // output refuses the whole query, as the outer SELECT could not see it.
  for (ast::Ordered& item : outer.order_by->expressions) {
    const auto i = item.this_ ? output_for_key(*item.this_, *outputs) : std::nullopt;
    if (!i) return refused();
    item.this_ = derived_column(derived, outputs->names[*i]);
  }
  // Lists the same outputs in the same order and under the same names, so the result keeps its
  // columns.
  for (const ast::Identifier& name : outputs->names)
    outer.expressions.push_back(make_alias_node(derived_column(derived, name), name));
  outer.from = ast::From{};
  outer.from->expressions.push_back(make_aliased_subquery(std::move(query), ast::Identifier{derived, false, {}, {}}));
  return ast::make_node(Kind::Select, std::move(outer));
}

}  // namespace trelvane::gen
