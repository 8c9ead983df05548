/*
 * Edits statement nodes in place by moving finished parts into them, and joins two queries into a
 * new set operation node. Each setter settles the node's kind before it changes the node, so a
 * refusal leaves the tree untouched. Several list clauses go through shared helpers that either
 * extend or replace, while limits and offsets overwrite what was there. The three set operations
 * are distinct types with the same ordering, limit and offset fields, which one generic visitor
 * reaches.
 */
#include "builder/setters.h"

#include <string>

#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/node_classification.h"

namespace trelvane::builder {
namespace {

using namespace ast;

// Calls `f` with the payload of a set operation (all three share their fields), or returns
// false for any other node.
template <class F>
bool with_set_operation(Expression& node, F&& f) {
  switch (node.kind()) {
    case Kind::Union: f(node.as<Union>()); return true;
    case Kind::Intersect: f(node.as<Intersect>()); return true;
    case Kind::Except: f(node.as<Except>()); return true;
    default: return false;
  }
}

// Replaces the list or extends it, creating the clause on first use.
template <class Clause, class Items>
void put_list(OptionalBox<Clause>& clause, Items items, bool append) {
  // emplace() discards any old clause and leaves an empty one, so replacing and first use share
  // the loop below: [a, b] given [c] becomes [a, b, c] when appending and [c] otherwise.
  if (!append || !clause) clause.emplace();
  for (auto& item : items) clause->expressions.push_back(std::move(item));
}

// The empty replacing list is caught before put_list, which would leave a clause present with no
// expressions in it.
template <class Items>
void put_order_by(OptionalBox<OrderBy>& clause, Items items, bool append) {
  if (!append && items.empty()) {
    clause.reset();
    return;
  }
  put_list(clause, std::move(items), append);
}

// A null `old` means there is nothing to combine, and the condition stands alone. Repeated calls
// nest to the left: a, then b, then c gives (a AND b) AND c.
ExprPtr and_with(ExprPtr old, ExprPtr condition) {
  return old ? make_binary(Kind::And, std::move(old), std::move(condition)) : std::move(condition);
}

std::unexpected<ErrorHandle> refuse(std::string_view step, const Expression& node) {
  return std::unexpected(ErrorHandle(not_supported(step, node)));
}

}  // namespace

std::unexpected<ErrorHandle> invalid(std::string text) {
  return std::unexpected(ErrorHandle(SqlError::invalid_input(std::move(text))));
}

SqlError not_supported(std::string_view step, const Expression& node) {
  return SqlError::invalid_input(std::string(step) + " is not supported for " + std::string(expression_kind_name(node)));
}

bool is_set_operation(const Expression& node) noexcept { return is_set_operation_kind(node.kind()); }

bool is_query(const Expression& node) noexcept { return node.kind() == Kind::Select || is_set_operation(node); }

Result<void> apply_builder_select(Expression& node, Nodes items, bool append) {
  if (node.kind() != Kind::Select) return refuse("select", node);
  auto& list = node.as<Select>().expressions;
  if (!append) list.clear();
  for (auto& item : items) list.push_back(std::move(item));
  return {};
}

Result<void> apply_builder_from(Expression& node, Nodes sources) {
  From from;
  from.expressions = std::move(sources);
  // An earlier FROM is replaced whole, its sources included.
  if (node.kind() == Kind::Select)
    node.as<Select>().from = std::move(from);
  else if (node.kind() == Kind::Update)
    node.as<Update>().from_clause = std::move(from);
  else
    return refuse("from", node);
  return {};
}

Result<void> apply_builder_where(Expression& node, ExprPtr condition, bool append) {
  // Points at the clause slot of whichever kind this is, so the merging below is written once. It
  // cannot be null after the switch, since the default case returns.
  std::optional<Where>* where = nullptr;
  switch (node.kind()) {
    case Kind::Select: where = &node.as<Select>().where_clause; break;
    case Kind::Update: where = &node.as<Update>().where_clause; break;
    case Kind::Delete: where = &node.as<Delete>().where_clause; break;
    default: return refuse("where", node);
  }
  // The old condition is moved out before the slot is assigned, because the assignment replaces
  // the Where that holds it. Without `append`, `old` stays null and the earlier condition is
  // dropped there.
  ExprPtr old = append && *where ? std::move((*where)->this_) : nullptr;
  *where = Where{and_with(std::move(old), std::move(condition))};
  return {};
}

Result<void> apply_builder_group_by(Expression& node, Nodes items, bool append) {
  if (node.kind() != Kind::Select) return refuse("group_by", node);
  put_list(node.as<Select>().group_by, std::move(items), append);
  return {};
}

Result<void> apply_builder_order_by(Expression& node, Orderings items, bool append) {
  if (node.kind() == Kind::Select) {
    put_order_by(node.as<Select>().order_by, std::move(items), append);
    return {};
  }
  // The lambda runs, and moves `items`, only when the node is a set operation.
  if (with_set_operation(node, [&](auto& op) { put_order_by(op.order_by, std::move(items), append); })) return {};
  return refuse("order_by", node);
}

Result<void> apply_builder_sort_by(Expression& node, Orderings items, bool append) {
  if (node.kind() != Kind::Select) return refuse("sort_by", node);
  put_list(node.as<Select>().sort_by, std::move(items), append);
  return {};
}

Result<void> apply_builder_limit(Expression& node, ExprPtr value) {
  if (node.kind() == Kind::Select) {
    Limit limit;
    limit.this_ = std::move(value);
    node.as<Select>().limit = std::move(limit);
    return {};
  }
  // A select wraps the value in a Limit record, but a set operation's field takes the expression
  // itself, hence two paths.
  if (with_set_operation(node, [&](auto& op) { op.limit = std::move(value); })) return {};
  return refuse("limit", node);
}

Result<void> apply_builder_offset(Expression& node, ExprPtr value) {
  if (node.kind() == Kind::Select) {
    Offset offset;
    offset.this_ = std::move(value);
    node.as<Select>().offset = std::move(offset);
    return {};
  }
  // Stored bare here too, without the Offset record a select needs.
  if (with_set_operation(node, [&](auto& op) { op.offset = std::move(value); })) return {};
  return refuse("offset", node);
}

Result<void> apply_builder_lateral_view(Expression& node, ExprPtr operand, std::optional<Identifier> table_alias,
                                        std::vector<Identifier> column_aliases, bool outer) {
  if (node.kind() != Kind::Select) return refuse("lateral_view", node);
  LateralView view;
  view.this_ = std::move(operand);
  if (table_alias) view.table_alias = std::move(*table_alias);
  view.column_aliases = std::move(column_aliases);
  view.outer = outer;
  // Views accumulate in call order; this setter has no replacing form.
  node.as<Select>().lateral_views.push_back(std::move(view));
  return {};
}

Result<void> apply_builder_set(Expression& node, std::vector<std::pair<Identifier, ExprPtr>> pairs) {
  if (node.kind() != Kind::Update) return refuse("set", node);
  auto& set = node.as<Update>().set;
  // Pairs go after those already present, so a second call extends the list, and a column given
  // twice appears twice.
  for (auto& [column, value] : pairs) set.emplace_back(std::move(column), std::move(value));
  return {};
}

Result<void> apply_builder_columns(Expression& node, std::vector<Identifier> columns) {
  if (node.kind() != Kind::Insert) return refuse("columns", node);
  // Replaces the whole column list, unlike the assignments of apply_builder_set.
  node.as<Insert>().columns = std::move(columns);
  return {};
}

Result<void> apply_builder_values(Expression& node, std::vector<Nodes> rows, bool append) {
  if (node.kind() != Kind::Insert) return refuse("values", node);
  auto& insert = node.as<Insert>();
  if (!append) insert.values.clear();
  for (auto& row : rows) insert.values.push_back(std::move(row));
  // Rows and a source query exclude each other, so setting one drops the other;
  // apply_builder_query does the reverse. This holds even when `rows` is empty.
  insert.query = nullptr;
  return {};
}

Result<void> apply_builder_query(Expression& node, ExprPtr query) {
  // `query` must not be null, as it is dereferenced at once. This check comes before the node's
  // kind, so when both are wrong the error is about the query.
  if (!is_query(*query)) return invalid("insert query requires a query expression");
  if (node.kind() != Kind::Insert) return refuse("query", node);
  auto& insert = node.as<Insert>();
  insert.query = std::move(query);
  insert.values.clear();
  return {};
}

Result<void> apply_builder_when(Expression& node, bool matched, ExprPtr condition, ExprPtr action) {
  if (node.kind() != Kind::Merge) return refuse("when", node);
  When when;
  when.matched = make_boolean(matched);
  when.condition = std::move(condition);
  when.then = std::move(action);
  ExprPtr branch = make_node(Kind::When, std::move(when));
  // A reference to the slot, so the first branch can install a new Whens list in it. Later
  // branches are appended to that list, which keeps them in call order.
  ExprPtr& whens = node.as<Merge>().whens;
  if (whens && whens->kind() == Kind::Whens) {
    whens->as<Whens>().expressions.push_back(std::move(branch));
  } else {
    Whens list;
    list.expressions.push_back(std::move(branch));
    whens = make_node(Kind::Whens, std::move(list));
  }
  return {};
}

Result<ExprPtr> make_set_operation(SetOperationKind kind, ExprPtr left, ExprPtr right, bool distinct) {
  // Both operands must be non-null. A set operation counts as a query, so results can be nested as
  // operands.
  if (!is_query(*left) || !is_query(*right))
    return invalid("set operations require query expressions");
  // Moves both operands out, so it can run only once per call; each path below invokes it a single
  // time.
  auto build = [&]<class P>(Kind node_kind) {
    P op;
    op.left = std::move(left);
    op.right = std::move(right);
    op.all = !distinct;
    return make_node(node_kind, std::move(op));
  };
  switch (kind) {
    case SetOperationKind::Union: return build.operator()<Union>(Kind::Union);
    case SetOperationKind::Intersect: return build.operator()<Intersect>(Kind::Intersect);
    case SetOperationKind::Except: break;
  }
  return build.operator()<Except>(Kind::Except);
}

}  // namespace trelvane::builder
