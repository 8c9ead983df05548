#include "transpile/arg_extreme_rows.h"

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/aggregates/arg_extremes.h"
#include "traversal/children.h"
#include "traversal/walks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using normalization::aggregates::ArgExtreme;

constexpr std::string_view kRowAlias = "by_row";

bool holds_query(const Expression& e) {
  static constexpr KindSet kQueries{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery,
                                    Kind::Exists, Kind::WindowFunction};
  traversal::PreOrderWalk walk(e);
  while (const Expression* node = walk.next())
    if (kQueries.contains(node->kind())) return true;
  return false;
}

// A copy of `e` whose columns are the table's as `to` names it; none where a column is
// qualified by another name than `from`, the table's in the query.
ExprPtr requalified(const Expression& e, std::string_view from, std::string_view to) {
  ExprPtr copy = copy_node(e);
  bool foreign = false;
  traversal::visit_query_level(copy, [&](ExprPtr& node) {
    if (node->kind() != Kind::Column) return false;
    auto& column = node->as<Column>();
    foreign = foreign || (column.table && !ascii_iequals(column.table->name, from));
    column.table = make_identifier(std::string(to));
    return true;
  });
  return foreign ? nullptr : copy;
}

// The one table a query reads, and its name there; none for joins, another source or a
// sample of the table, whose rows a second reading would not find again.
const TableRef* sole_table(const Select& select) {
  if (!select.from || select.from->expressions.size() != 1 || !select.joins.empty() || !select.lateral_views.empty() ||
      select.sample)
    return nullptr;
  const Expression& source = *select.from->expressions.front();
  if (source.kind() != Kind::Table || source.as<TableRef>().table_sample) return nullptr;
  return &source.as<TableRef>();
}

// Grouping keys a row can be matched by: expressions of the table's columns, not an output
// position, an output alias, ROLLUP, CUBE or GROUPING SETS.
bool plain_keys(const Select& select) {
  if (!select.group_by) return true;
  if (select.group_by->all) return false;
  static constexpr KindSet kGroupings{Kind::Rollup, Kind::Cube, Kind::GroupingSets, Kind::Literal};
  for (const ExprPtr& key : select.group_by->expressions) {
    if (!key || kGroupings.contains(key->kind()) || holds_query(*key)) return false;
    if (is_function_named_any(*key, {"ROLLUP", "CUBE", "GROUPING SETS"})) return false;
    if (key->kind() != Kind::Column) continue;
    for (const ExprPtr& item : select.expressions)
      if (item->kind() == Kind::Alias && ascii_iequals(item->as<Alias>().alias.name, key->as<Column>().name.name) &&
          !(*item->as<Alias>().this_ == *key))
        return false;
  }
  return true;
}

struct Query {
  const Select& select;
  const TableRef& table;
  std::string name;  // the table's name in the query
};

ExprPtr conjunction(std::vector<ExprPtr> terms) {
  ExprPtr all;
  for (ExprPtr& term : terms)
    all = all ? make_binary(Kind::And, std::move(all), make_paren(std::move(term))) : make_paren(std::move(term));
  return all;
}

ExprPtr known(ExprPtr value) {
  IsNull test;
  test.this_ = std::move(value);
  test.not_ = true;
  test.postfix_form = true;
  return make_node(Kind::IsNull, std::move(test));
}

// The row's key is the group's, NULL as NULL; each side in parentheses, as MySQL's <=> binds
// as tightly as the comparison a key may be.
ExprPtr same_key(ExprPtr row, ExprPtr group) {
  if (!row || !group) return nullptr;
  return make_binary(Kind::NullSafeEq, make_paren(std::move(row)), make_paren(std::move(group)));
}

// The row subquery of one call, or none where a part names another table or nests a query.
ExprPtr row_value(const Query& q, const AggregateFunction& call, ArgExtreme extreme) {
  for (const ExprPtr& arg : call.args)
    if (holds_query(*arg)) return nullptr;
  if ((call.filter && holds_query(*call.filter)) ||
      (q.select.where_clause && holds_query(*q.select.where_clause->this_)))
    return nullptr;
  ExprPtr value = requalified(*call.args[0], q.name, kRowAlias);
  ExprPtr key = requalified(*call.args[1], q.name, kRowAlias);
  if (!value || !key) return nullptr;
  std::vector<ExprPtr> terms;
  if (q.select.where_clause) terms.push_back(requalified(*q.select.where_clause->this_, q.name, kRowAlias));
  if (call.filter) terms.push_back(requalified(*call.filter, q.name, kRowAlias));
  if (q.select.group_by)
    for (const ExprPtr& group : q.select.group_by->expressions)
      terms.push_back(same_key(requalified(*group, q.name, kRowAlias), requalified(*group, q.name, q.name)));
  for (const ExprPtr& term : terms)
    if (!term) return nullptr;
  terms.push_back(known(copy_node(*key)));
  if (!extreme.keeps_null_values) terms.push_back(known(copy_node(*value)));
  Select row;
  row.expressions.push_back(std::move(value));
  TableRef table = q.table;
  table.alias = make_identifier(std::string(kRowAlias));
  table.alias_explicit_as = true;
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Table, std::move(table)));
  row.from = From{std::move(sources)};
  row.where_clause = Where{conjunction(std::move(terms))};
  Ordered order;
  order.this_ = std::move(key);
  order.desc = extreme.max;
  row.order_by = OrderBy{};
  row.order_by->expressions.push_back(std::move(order));
  row.limit = Limit{};
  row.limit->this_ = make_number_literal(1);
  Subquery subquery;
  subquery.this_ = make_node(Kind::Select, std::move(row));
  AggFunc max;
  max.this_ = make_node(Kind::Subquery, std::move(subquery));
  return make_node(Kind::Max, std::move(max));
}

void rewrite_level(Select& select, DialectType source) {
  const TableRef* table = sole_table(select);
  if (!table || !plain_keys(select) || select.qualify) return;
  const Query q{select, *table, table->alias ? table->alias->name : table->name.name};
  auto visit = [&](ExprPtr& node) {
    if (node->kind() != Kind::AggregateFunction) return false;
    const auto& call = node->as<AggregateFunction>();
    const auto extreme = normalization::aggregates::arg_extreme_of(call.name, source);
    if (!extreme || call.args.size() != 2 || !call.order_by.empty() || call.limit) return false;
    if (ExprPtr value = row_value(q, call, *extreme)) node = std::move(value);
    return true;
  };
  for (ExprPtr& item : select.expressions) traversal::visit_query_level(item, visit);
  if (select.having) traversal::visit_query_level(select.having->this_, visit);
  if (select.order_by)
    for (Ordered& key : select.order_by->expressions) traversal::visit_query_level(key.this_, visit);
}

}  // namespace

// The statement's own query only: a nested one may name an enclosing query's columns unqualified.
void arg_extremes_as_row_subqueries(Expression& statement, DialectType source) {
  if (statement.kind() == Kind::Select) rewrite_level(statement.as<Select>(), source);
}

}  // namespace trelvane::transpile
