#include "optimizer/optimize_joins.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/compound_builders.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

// Inner and cross joins commute with each other; NATURAL and USING joins name their columns
// through the sources before them, so they stay where they are.
bool is_reorderable(const Join& join) {
  if (join.kind != JoinKind::Inner && join.kind != JoinKind::Cross) return false;
  if (!join.using_.empty() || !join.this_) return false;
  const Kind source = join.this_->kind();
  return source == Kind::Table || (source == Kind::Subquery && !join.this_->as<Subquery>().lateral);
}

// Only these take ON TRUE when they have no condition: a NATURAL, CROSS, APPLY, ARRAY or
// POSITIONAL join with ON is no SQL.
bool takes_on_true(JoinKind kind) {
  return kind == JoinKind::Inner || kind == JoinKind::Left || kind == JoinKind::Right || kind == JoinKind::Full ||
         kind == JoinKind::Outer;
}

void normalize_join(Join& join) {
  if (join.kind == JoinKind::Cross) {
    // MySQL reads CROSS JOIN ... ON p as an inner join on p: the condition stays.
    if (!join.on) return;
    join.kind = JoinKind::Inner;
  }
  join.use_inner_keyword = false;
  join.use_outer_keyword = false;
  if (!join.on && join.using_.empty() && takes_on_true(join.kind)) join.on = make_boolean(true);
}

// Source names and qualifiers meet without ASCII case, as unquoted names do: a condition
// reading B.x depends on the join of b.
std::optional<std::string> folded_source_name(const Expression& source) {
  auto name = join_source_name(source);
  return name ? std::optional(ascii_lowercase(*name)) : std::nullopt;
}

}  // namespace

std::optional<std::string> join_source_name(const Expression& source) {
  switch (source.kind()) {
    case Kind::Table: {
      const auto& table = source.as<TableRef>();
      return std::string(std::string_view(table.alias ? table.alias->name : table.name.name));
    }
    case Kind::Subquery: {
      const auto& subquery = source.as<Subquery>();
      if (!subquery.alias) return std::nullopt;
      return std::string(std::string_view(subquery.alias->name));
    }
    case Kind::Alias: return std::string(std::string_view(source.as<Alias>().alias.name));
    default: return std::nullopt;
  }
}

std::optional<std::set<std::string>> other_table_names(const Join& join) {
  std::set<std::string> names;
  if (!join.on) return names;
  std::vector<const Expression*> pending{join.on.get()};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    switch (node->kind()) {
      case Kind::Column: {
        const auto& column = node->as<Column>();
        if (!column.table) return std::nullopt;
        names.emplace(ascii_lowercase(column.table->name));
        continue;
      }
      case Kind::Select: case Kind::Subquery: case Kind::Union: case Kind::Intersect: case Kind::Except:
      case Kind::Star: return std::nullopt;
      default: traversal::collect_child_refs_with_path(*node, pending);
    }
  }
  if (auto own = folded_source_name(*join.this_)) names.erase(*own);
  return names;
}

ExprPtr reorder_joins(ExprPtr tree) {
  if (tree->kind() != Kind::Select) return tree;
  auto& select = tree->as<Select>();
  if (select.joins.empty() || !std::ranges::all_of(select.joins, is_reorderable)) return tree;
  // A bare star lists the columns in join order: moving a join would move its columns.
  if (std::ranges::any_of(select.expressions, [](const ExprPtr& item) { return item->kind() == Kind::Star; }))
    return tree;
  std::map<std::string, std::size_t> join_by_name;
  std::map<std::string, std::set<std::string>> graph;
  for (std::size_t i = 0; i < select.joins.size(); ++i) {
    auto name = folded_source_name(*select.joins[i].this_);
    auto dependencies = other_table_names(select.joins[i]);
    if (!dependencies) return tree;
    if (!name) continue;
    join_by_name[*name] = i;
    graph[*name] = std::move(*dependencies);
  }
  for (const auto& [_, dependencies] : std::map(graph))
    for (const std::string& dependency : dependencies) graph.try_emplace(dependency);
  std::vector<std::string> order;
  while (!graph.empty()) {
    std::vector<std::string> ready;
    for (const auto& [name, dependencies] : graph)
      if (dependencies.empty()) ready.push_back(name);  // the map keeps them in byte order
    if (ready.empty()) return tree;                    // a cycle
    for (const std::string& name : ready) graph.erase(name);
    for (auto& [_, dependencies] : graph)
      for (const std::string& name : ready) dependencies.erase(name);
    order.insert(order.end(), ready.begin(), ready.end());
  }
  std::optional<std::string> from_name;
  if (select.from && !select.from->expressions.empty()) from_name = folded_source_name(*select.from->expressions.front());
  std::vector<std::size_t> positions;
  for (const std::string& name : order) {
    if (name == from_name) continue;
    if (auto found = join_by_name.find(name); found != join_by_name.end()) positions.push_back(found->second);
  }
  if (positions.empty() || positions.size() != select.joins.size()) return tree;
  std::vector<Join> reordered;
  reordered.reserve(positions.size());
  for (std::size_t i : positions) reordered.push_back(std::move(select.joins[i]));
  select.joins = std::move(reordered);
  return tree;
}

ExprPtr optimize_joins(ExprPtr tree) {
  tree = reorder_joins(std::move(tree));
  if (tree->kind() == Kind::Select)
    for (Join& join : tree->as<Select>().joins) normalize_join(join);
  return tree;
}

}  // namespace trelvane::optimizer
