/*
 * Rewrites GROUP BY ALL and ORDER BY ALL one node at a time, by what the target reads itself. A
 * select first has its GROUP BY ALL replaced by copies of the items it groups by, then its ORDER
 * BY ALL passed to expand_order_by_all_items with the projection's column count; set operations
 * and subqueries take only the second step. An unknown width travels as an empty count, and the
 * helper's error goes back to the caller. A GROUP BY ALL that cannot be expanded is noted and left
 * in place, with no error. The same two predicates decide the rewrite and answer orders_by_all.
 */
#include "transpile/order_by_all_expansion.h"

#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/text_case.h"
#include "dialects/order_by_all.h"
#include "dialects/transform_notes.h"
#include "generator/queries/query_rewrites.h"
#include "traversal/children.h"
#include "traversal/uncommented.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

// Targets with ORDER BY ALL of their own.
constexpr DialectSet kOrderByAllTargets{D::Snowflake, D::DuckDB, D::Spark, D::ClickHouse, D::Databricks};

// Targets with GROUP BY ALL of their own.
constexpr DialectSet kGroupByAllTargets{D::Snowflake, D::DuckDB, D::Spark, D::ClickHouse, D::Databricks};

// What a select item reads outside nested queries.
struct ItemReads {
  bool aggregate = false;  // an aggregate or a window function
  // The arguments of an aggregate set this too: sum(b) gives aggregate and column both true, so
  // test aggregate first.
  bool column = false;
  bool subquery = false;
};

// Walks the item with an explicit stack and does not enter a nested query, so a column read only
// inside a scalar subquery leaves `column` false.
ItemReads reads_of(const Expression& item) {
  ItemReads reads;
  std::vector<const Expression*> stack{&item};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery || node->kind() == Kind::Exists) {
      reads.subquery = true;
      continue;
    }
    reads.aggregate = reads.aggregate || is_aggregate_function(*node) || node->kind() == Kind::WindowFunction;
    reads.column = reads.column || node->kind() == Kind::Column;
    traversal::push_child_refs(*node, stack);
  }
  return reads;
}

// Takes off one alias; an alias with no expression under it comes back as it is. The result refers
// into the select list, so it lasts only as long as the item does.
const Expression& without_alias(const Expression& item) {
  return item.kind() == Kind::Alias && item.as<Alias>().this_ ? *item.as<Alias>().this_ : item;
}

// A name the grouped expression reads that another item gives as its output name: a target
// reading output names in GROUP BY would group by that item instead.
bool reads_an_output_name(const Select& select, const Expression& grouped) {
  std::vector<const Expression*> stack{&grouped};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery || node->kind() == Kind::Exists) continue;
    // Only a bare name can be taken for an output name; t.b names its table.
    if (node->kind() == Kind::Column && !node->as<Column>().table) {
      const Identifier& name = node->as<Column>().name;
      for (const ExprPtr& item : select.expressions) {
        const auto output = gen::select_item_output_name(*item);
        if (!output || !gen::identifiers_equal(*output, name) || item->kind() != Kind::Alias) continue;
        const Expression* aliased = item->as<Alias>().this_.get();
        // With SELECT a AS b, b + 1 AS c, the item b + 1 reads b, which the first item gives to a,
        // so the answer is true. An alias that repeats its own bare column, b AS b, means the same
        // either way. The grouped item is itself in the loop, so b + 1 AS b is caught as well.
        const bool same_column = aliased && aliased->kind() == Kind::Column && !aliased->as<Column>().table &&
                                 gen::identifiers_equal(aliased->as<Column>().name, name);
        if (!same_column) return true;
      }
    }
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

// `all` is optional, and the comparison with true fails when it is unset. A clause that also lists
// expressions or asks for totals does not count and stays as written.
bool is_group_by_all(const Select& select) {
  return select.group_by && select.group_by->all == true && select.group_by->expressions.empty() &&
         !select.group_by->totals;
}

// GROUP BY ALL groups by every item that holds no aggregate or window function and reads a
// column (a constant groups nothing: an empty input still gives its one row). Where an item
// is a star or holds a subquery, or a grouped item reads another item's output name, the
// clause stays and is noted.
void expand_group_by_all(Select& select) {
  if (any_projection_is_star(select.expressions)) return dialects::note_unsupported("GROUP BY ALL over a star");
  // Collected aside, so that the early returns in the loop leave the select's own clause
  // untouched.
  std::vector<ExprPtr> grouped;
  for (const ExprPtr& item : select.expressions) {
    const Expression& expression = without_alias(*item);
    const ItemReads reads = reads_of(expression);
    if (reads.subquery) return dialects::note_unsupported("GROUP BY ALL over an item with a subquery");
    // For SELECT a, 1, a + sum(b) only a is grouped: 1 reads no column, and the last item holds an
    // aggregate although it reads a too.
    if (reads.aggregate || !reads.column) continue;
    if (reads_an_output_name(select, expression))
      return dialects::note_unsupported("GROUP BY ALL over an item reading another item's output name");
    // A copy, because the item itself stays in the select list; the alias is already off, as GROUP
    // BY takes none.
    grouped.push_back(traversal::uncommented_copy(expression));
  }
  // When sum(b) is the sole item no expression is left to list, so the whole clause goes.
  if (grouped.empty()) {
    select.group_by.reset();
    return;
  }
  select.group_by->all.reset();
  select.group_by->expressions = std::move(grouped);
}

// An aggregate anywhere in the projection outside nested queries.
bool projects_aggregate(const std::vector<ExprPtr>& projections) {
  std::vector<const Expression*> stack;
  for (const ExprPtr& p : projections) stack.push_back(p.get());
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery || node->kind() == Kind::Exists) continue;
    if (is_aggregate_function(*node)) return true;
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

// The clause is recognized as a single item holding a Var spelled "all" in any case; a column of
// that name is another kind, and a list of two items never matches.
bool is_order_by_all(const ast::OptionalBox<OrderBy>& order_by) {
  if (!order_by || order_by->expressions.size() != 1) return false;
  const ExprPtr& item = order_by->expressions.front().this_;
  return item && item->kind() == Kind::Var && ascii_iequals(item->as<Var>().this_, "all");
}

// Whether a SELECT's ORDER BY ALL must become positional for `target`.
bool select_needs_expansion(const Select& select, D target) {
  const bool distinct_on_bound = select.distinct_on && !select.distinct_on->empty() && target != D::PostgreSQL &&
                                 target != D::DuckDB;
  // Snowflake's own form is kept only for a select that projects no aggregate and has no DISTINCT
  // ON list; the other targets that have it look at DISTINCT ON alone.
  if (target == D::Snowflake) return distinct_on_bound || projects_aggregate(select.expressions);
  if (kOrderByAllTargets.contains(target)) return distinct_on_bound;
  return true;
}

// A star hides how many columns there are, so it gives no count; SELECT a, b gives 2.
std::optional<std::size_t> select_column_count(const Select& select) {
  if (select.expressions.empty() || any_projection_is_star(select.expressions)) return std::nullopt;
  return select.expressions.size();
}

template <class Query>
Result<ExprPtr> expand_set_operation(ExprPtr node, D target) {
  auto& query = node->as<Query>();
  if (!is_order_by_all(query.order_by)) return node;
  // Both sides of a set operation have the same number of columns, so the left one tells the
  // width.
  std::optional<std::size_t> count = query.left ? projection_column_count(*query.left) : std::nullopt;
  // UNION BY NAME matches columns by name and can be wider than its left side: (a, b) with (b, c)
  // gives three columns, not two. The constexpr test keeps by_name from being looked up on the
  // other two records.
  if constexpr (std::is_same_v<Query, Union>)
    if (query.by_name) count.reset();
  if (auto r = expand_order_by_all_items(query.order_by, count, target); !r) return std::unexpected(r.error());
  return node;
}

}  // namespace

bool orders_by_all(const Expression& node) noexcept {
  switch (node.kind()) {
    case Kind::Select: return is_order_by_all(node.as<Select>().order_by) || is_group_by_all(node.as<Select>());
    case Kind::Union: return is_order_by_all(node.as<Union>().order_by);
    case Kind::Intersect: return is_order_by_all(node.as<Intersect>().order_by);
    case Kind::Except: return is_order_by_all(node.as<Except>().order_by);
    case Kind::Subquery: return is_order_by_all(node.as<Subquery>().order_by);
    default: return false;
  }
}

bool has_order_by_all(D target) noexcept { return kOrderByAllTargets.contains(target); }

Result<ExprPtr> expand_order_by_all(ExprPtr node, D source, D target) {
  const bool target_lacks_it = !kOrderByAllTargets.contains(target);
  const bool target_lacks_group_by_all = !kGroupByAllTargets.contains(target);
  switch (node->kind()) {
    case Kind::Select: {
      auto& select = node->as<Select>();
      // Must come before the return below, which also ends the work for a select that has no ORDER
      // BY ALL.
      if (target_lacks_group_by_all && is_group_by_all(select)) expand_group_by_all(select);
      if (!is_order_by_all(select.order_by) || !select_needs_expansion(select, target)) return node;
      if (auto r = expand_order_by_all_items(select.order_by, select_column_count(select), target); !r)
        return std::unexpected(r.error());
      return node;
    }
    case Kind::Union: return target_lacks_it ? expand_set_operation<Union>(std::move(node), target) : std::move(node);
    case Kind::Intersect:
      return target_lacks_it ? expand_set_operation<Intersect>(std::move(node), target) : std::move(node);
    case Kind::Except: return target_lacks_it ? expand_set_operation<Except>(std::move(node), target) : std::move(node);
    case Kind::Subquery: {
      auto& subquery = node->as<Subquery>();
      if (!target_lacks_it || !is_order_by_all(subquery.order_by)) return node;
      // The ordering sits on the wrapper, while the width comes from the query inside it.
      auto count = subquery.this_ ? projection_column_count(*subquery.this_) : std::nullopt;
      if (auto r = expand_order_by_all_items(subquery.order_by, count, target); !r)
        return std::unexpected(r.error());
      return node;
    }
    case Kind::DataType: {
      auto& type = node->as<DataType>();
      // DuckDB does not enforce these lengths, so the length goes with the type whatever the
      // target: VARCHAR(10) and CHAR(3) both become TEXT.
      if (source == D::DuckDB &&
          (std::holds_alternative<DataType::Char>(type.v) || std::holds_alternative<DataType::VarChar>(type.v)))
        type = DataType{DataType::Text{}};
      return node;
    }
    default: return node;
  }
}

}  // namespace trelvane::transpile
