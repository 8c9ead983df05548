/*
 * Replaces DISTINCT ON, for targets other than PostgreSQL and DuckDB, by numbering the rows of
 * each key group in an inner query and keeping number 1 in an outer one. The entry point picks a
 * null mode from the target and source dialects, then walks the statement and rewrites each SELECT
 * that has the clause. The mode matters because the null order of a descending sort decides which
 * row comes first.
 */
#include "transforms/distinct_on.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "traversal/children.h"
#include "traversal/rewrite_walk.h"
#include "transforms/library_rewrites.h"

namespace trelvane::transforms {
namespace {

using namespace ast;
using D = DialectType;

// 0 leaves the ordering alone, 1 writes NULLS FIRST on descending terms, and 2 gets the same order
// from an extra sort term, for targets such as MySQL and T-SQL that have no NULLS FIRST syntax.
NullMode null_mode_for(D target, D source) {
  switch (target) {
    case D::MySQL:
    case D::TSQL:
    case D::SingleStore:
    case D::Fabric: return 2;
    case D::Snowflake:
    case D::Redshift:
    case D::Oracle: return 0;
    case D::StarRocks: return source == D::Redshift ? 2 : 0;
    default: return 1;
  }
}

// Nested queries are not entered, since a window function inside one belongs to that query.
bool holds_window_function(const Expression& e) {
  std::vector<const Expression*> stack{&e};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == Kind::WindowFunction) return true;
    if (node->kind() == Kind::Select || node->kind() == Kind::Subquery || node->kind() == Kind::Exists) continue;
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

ExprPtr is_null_rank(const Expression& e) {
  IsNull test;
  test.this_ = copy_node(e);
  CaseBranches branches;
  branches.emplace_back(make_node(Kind::IsNull, std::move(test)), make_number_text("1"));
  return make_case(std::move(branches), make_number_text("0"));
}

// Only descending terms without nulls_first set are changed. In mode 2, x DESC becomes CASE WHEN x
// IS NULL THEN 1 ELSE 0 END DESC, x DESC: nulls rank 1 and so come before the values, which rank
// 0.
std::vector<Ordered> apply_null_mode(std::vector<Ordered> items, NullMode mode) {
  if (mode == 0) return items;
  std::vector<Ordered> out;
  for (Ordered& item : items) {
    if (item.desc && !item.nulls_first) {
      if (mode == 1) {
        item.nulls_first = true;
      } else {
        Ordered rank;
        rank.this_ = is_null_rank(*item.this_);
        rank.desc = true;
        out.push_back(std::move(rank));
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

Result<std::vector<Ordered>> window_ordering(const Select& select, const std::vector<ExprPtr>& keys, NullMode mode,
                                             D dialect) {
  std::vector<Ordered> items;
  // Without ORDER BY the keys order the window. They are equal within a partition, so which row
  // gets number 1 is left open.
  if (!select.order_by) {
    for (const ExprPtr& key : keys) {
      Ordered item;
      item.this_ = key;
      items.push_back(std::move(item));
    }
    return items;
  }
  for (const Ordered& term : select.order_by->expressions) {
    Ordered item = term;
    // A position means nothing inside OVER, where 2 would be a constant, so the projection it
    // points to takes its place.
    if (const Expression* projection = ordinal_projection(*item.this_, select.expressions))
      item.this_ = copy_node(*projection);
    // Window functions cannot be nested inside another window's ORDER BY.
    if (holds_window_function(*item.this_))
      return std::unexpected(SqlError::unsupported(
          "DISTINCT ON ordering by a window expression requires an additional query layer",
          std::string(dialect_variant_name(dialect))));
    items.push_back(std::move(item));
  }
  return apply_null_mode(std::move(items), mode);
}

ExprPtr named_column(const Identifier& name) {
  Column column;
  column.name = name;
  return make_node(Kind::Column, std::move(column));
}

ExprPtr row_number_over(std::vector<ExprPtr> partition, std::vector<Ordered> order) {
  WindowFunction window;
  window.this_ = make_node(Kind::RowNumber, RowNumber{});
  window.over.partition_by = std::move(partition);
  window.over.order_by = std::move(order);
  return make_alias(make_node(Kind::WindowFunction, std::move(window)), "_row_number");
}

}  // namespace

// SELECT DISTINCT ON (t.a) t.a, b AS c FROM t becomes SELECT a, c FROM (SELECT t.a AS a, b AS c,
// ROW_NUMBER() OVER (PARTITION BY t.a ORDER BY t.a) AS _row_number FROM t) AS _t WHERE _row_number
// = 1.
Result<ExprPtr> eliminate_distinct_on(ExprPtr node, NullMode mode, DialectType dialect) {
  if (node->kind() != Kind::Select || !node->as<Select>().distinct_on) return node;
  Select& inner = node->as<Select>();
  std::vector<ExprPtr> keys = std::move(*inner.distinct_on);
  inner.distinct_on = std::nullopt;
  if (keys.empty()) return node;
  // Must run before the projections and keys are moved out below: positions are looked up in
  // inner.expressions, and the keys may serve as the ordering.
  auto ordering = window_ordering(inner, keys, mode, dialect);
  if (!ordering) return std::unexpected(std::move(ordering.error()));

  std::vector<ExprPtr> inner_list;
  std::vector<ExprPtr> outer_list;
  for (ExprPtr& projection : inner.expressions) {
    if (projection->kind() == Kind::Column) {
      const Identifier name = projection->as<Column>().name;
      outer_list.push_back(named_column(name));
      inner_list.push_back(make_alias(std::move(projection), name.name));
      // Puts back the whole identifier, since make_alias was given only its text.
      inner_list.back()->as<Alias>().alias = name;
    } else if (projection->kind() == Kind::Alias) {
      outer_list.push_back(named_column(projection->as<Alias>().alias));
      inner_list.push_back(std::move(projection));
    } else {
      outer_list.push_back(copy_node(*projection));
      inner_list.push_back(std::move(projection));
    }
  }
  inner_list.push_back(row_number_over(std::move(keys), std::move(*ordering)));

  Select outer;
  outer.expressions = std::move(outer_list);
  inner.expressions = std::move(inner_list);
  inner.distinct = false;
  // The first row of each group is chosen before the query's ORDER BY and row limits apply.
  move_ordering_outside(inner, outer);

  Subquery table;
  // inner lives in this node, so its edits are finished before the node is handed to the derived
  // table.
  table.this_ = std::move(node);
  table.alias = make_identifier("_t");
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Subquery, std::move(table)));
  outer.from = From{std::move(sources)};
  outer.where_clause = Where{make_binary(Kind::Eq, make_column("_row_number"), make_number_text("1"))};
  return make_node(Kind::Select, std::move(outer));
}

Result<ExprPtr> rewrite_distinct_on_for_target(ExprPtr statement, DialectType target, DialectType source) {
  if (target == D::PostgreSQL || target == D::DuckDB) return statement;
  const NullMode mode = null_mode_for(target, source);
  auto has_distinct_on = [](const Expression& e) { return e.kind() == Kind::Select && e.as<Select>().distinct_on; };
  return traversal::walk_if(std::move(statement), KindSet{Kind::Select}, has_distinct_on,
                            [&](ExprPtr node) { return eliminate_distinct_on(std::move(node), mode, target); });
}

}  // namespace trelvane::transforms
