/*
 * Turns a grouped query of percentiles into window functions: the percentile gains OVER (PARTITION
 * BY the group keys), GROUP BY goes away, and DISTINCT folds the repeated rows back to one per
 * group. rewrite_grouped_percentiles builds the new select list beside the old one and leaves the
 * query alone if a projection is neither a key nor a percentile it can convert. With the keys
 * projected it edits the query in place; otherwise grouped_percentile_via_derived_table computes
 * them in an inner query and hides them from the outer one. Original projections, rewritten
 * projections and generated names share one index order there.
 */
#include "transforms/grouped_percentiles.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "traversal/rewrite_walk.h"
#include "transforms/library_rewrites.h"
#include "transpile/shared_predicates.h"

namespace trelvane::transforms {
namespace {

using namespace ast;

// An alias passed here must hold an expression, as it is dereferenced unchecked.
const Expression& value_of(const Expression& projection) {
  return projection.kind() == Kind::Alias ? *projection.as<Alias>().this_ : projection;
}

// Gives nullopt unless e is a percentile ordered by exactly one term. The work is done on a copy,
// since the caller may still return the query as it was, and the derived-table path matches ORDER
// BY against the original projections.
std::optional<ExprPtr> percentile_to_window_function(const Expression& e, const std::vector<ExprPtr>& keys) {
  if (e.kind() != Kind::WithinGroup) return std::nullopt;
  const WithinGroup& group = e.as<WithinGroup>();
  if (!group.this_ || !is_percentile_cont_or_disc(*group.this_) || group.order_by.size() != 1) return std::nullopt;
  ExprPtr copy = copy_node(e);
  // An explicit NULLS FIRST or NULLS LAST is not carried into the window form.
  copy->as<WithinGroup>().order_by.front().nulls_first = std::nullopt;
  WindowFunction window;
  window.this_ = std::move(copy);
  window.over.partition_by = keys;
  return make_node(Kind::WindowFunction, std::move(window));
}

// These keys group at several levels at once, which a single PARTITION BY cannot express. GROUPING
// SETS is recognised both as its own node kind and as a function of that name.
bool blocks_rewrite(const ExprPtr& key) {
  return key->kind() == Kind::Cube || key->kind() == Kind::Rollup || key->kind() == Kind::GroupingSets ||
         (key->kind() == Kind::Function && ascii_iequals(key->as<Function>().name, "GROUPING SETS"));
}

// HAVING filters groups, and there are none left to filter once GROUP BY is gone, so such a query
// is not touched; the same goes for one without explicit keys.
bool rewritable(const Select& select) {
  if (!select.group_by || select.group_by->expressions.empty()) return false;
  if (select.group_by->all || select.group_by->totals || select.having) return false;
  return std::ranges::none_of(select.group_by->expressions, blocks_rewrite);
}

// The alias is removed before the comparison, so with GROUP BY a the projection a AS b counts as a
// key.
bool is_key(const Expression& projection, const std::vector<ExprPtr>& keys) {
  const Expression& value = value_of(projection);
  return std::ranges::any_of(keys, [&](const ExprPtr& key) { return *key == value; });
}

// ---- derived table, for keys the query does not project ----

// The name an outer query gives the column of a projection.
std::optional<Identifier> output_name(const Expression& projection) {
  // WITHIN GROUP has no name of its own, so the loop goes down to what it wraps: an unaliased
  // PERCENTILE_CONT(0.5) WITHIN GROUP (...) is called percentile_cont.
  const Expression* e = &projection;
  while (e->kind() == Kind::WithinGroup && e->as<WithinGroup>().this_) e = e->as<WithinGroup>().this_.get();
  switch (e->kind()) {
    case Kind::Alias:
      if (e->as<Alias>().alias.name.empty()) return std::nullopt;
      return e->as<Alias>().alias;
    case Kind::Column: return e->as<Column>().name;
    case Kind::Identifier: return e->as<Identifier>();
    case Kind::Function: {
      const Function& f = e->as<Function>();
      // An unquoted function name is lowercased, while a quoted one keeps its spelling and stays
      // quoted.
      return f.quoted ? make_quoted_identifier(f.name) : make_identifier(ascii_lowercase(f.name));
    }
    case Kind::AggregateFunction: return make_identifier(ascii_lowercase(e->as<AggregateFunction>().name));
    case Kind::PercentileCont: return make_identifier("percentile_cont");
    case Kind::PercentileDisc: return make_identifier("percentile_disc");
    default: return std::nullopt;
  }
}

// Gives base, then base_2, base_3 and so on, ignoring case, and appends the result so that later
// calls avoid it.
std::string unique_name_in_list(std::vector<std::string>& names, const std::string& base) {
  std::string name = base;
  for (int n = 2; std::ranges::any_of(names, [&](const std::string& used) { return ascii_iequals(used, name); }); ++n)
    name = base + "_" + std::to_string(n);
  names.push_back(name);
  return name;
}

void collect_source_name(const Expression& source, std::vector<std::string>& names) {
  switch (source.kind()) {
    case Kind::Table: {
      const TableRef& table = source.as<TableRef>();
      names.push_back(table.alias ? table.alias->name : table.name.name);
      break;
    }
    case Kind::Subquery:
      if (source.as<Subquery>().alias) names.push_back(source.as<Subquery>().alias->name);
      break;
    case Kind::Alias:
      if (!source.as<Alias>().alias.name.empty()) names.push_back(source.as<Alias>().alias.name);
      break;
    default: break;
  }
}

ExprPtr derived_column_ref(const std::string& table, const std::string& column) {
  return make_qualified_column(table, column);
}

// projections[i] belongs to the i-th projection and groups[j] to the j-th key; both name columns
// of the derived table called table.
struct DerivedNames {
  std::string table;
  std::vector<std::string> projections;
  std::vector<std::string> groups;
};

// The lists start with names the query already shows, so a generated name gives way to them: if
// the query projects _trelvane_group_0, the first key becomes _trelvane_group_0_2. It must run
// while select still has its FROM and joins.
DerivedNames choose_names(const Select& select, const std::vector<ExprPtr>& inputs, std::size_t keys) {
  DerivedNames names;
  std::vector<std::string> outputs;
  for (const ExprPtr& p : inputs)
    if (auto name = output_name(*p)) outputs.push_back(name->name);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    names.projections.push_back(unique_name_in_list(outputs, "_trelvane_projection_" + std::to_string(i)));
  for (std::size_t j = 0; j < keys; ++j)
    names.groups.push_back(unique_name_in_list(outputs, "_trelvane_group_" + std::to_string(j)));
  std::vector<std::string> sources;
  if (select.from)
    for (const ExprPtr& source : select.from->expressions) collect_source_name(*source, sources);
  for (const Join& join : select.joins) collect_source_name(*join.this_, sources);
  names.table = unique_name_in_list(sources, "_trelvane_grouped_percentile");
  return names;
}

// An ORDER BY node over the input query as one over the derived table's columns.
ExprPtr order_node_over_derived(ExprPtr node, const std::vector<ExprPtr>& inputs, const std::vector<ExprPtr>& keys,
                                const DerivedNames& names) {
  std::optional<Identifier> referenced;
  // Only an unqualified name can refer to an output column; t.p has to equal a whole projection or
  // key instead.
  if (node->kind() == Kind::Identifier) referenced = node->as<Identifier>();
  if (node->kind() == Kind::Column && !node->as<Column>().table) referenced = node->as<Column>().name;
  // Projections are tried before keys. ORDER BY p, where p is the alias of the second projection,
  // becomes the derived column _trelvane_projection_1; a key that is not projected is found by the
  // second loop under its group name. A node that matches neither is returned as it is.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (*node == value_of(*inputs[i])) return derived_column_ref(names.table, names.projections[i]);
    if (referenced)
      if (auto output = output_name(*inputs[i]); output && names_equal(*referenced, *output))
        return derived_column_ref(names.table, names.projections[i]);
  }
  for (std::size_t j = 0; j < keys.size(); ++j)
    if (*node == *keys[j]) return derived_column_ref(names.table, names.groups[j]);
  return node;
}

// The clauses that apply to the one-row-per-group result.
void move_result_clauses(Select& inner, Select& outer) {
  // std::exchange is used because a moved-from optional still counts as set, which would leave the
  // clause on the inner query too. FROM, the joins and WHERE are not moved: they decide which rows
  // the percentiles see.
  outer.with = std::exchange(inner.with, std::nullopt);
  outer.top = std::exchange(inner.top, std::nullopt);
  outer.order_by = std::exchange(inner.order_by, std::nullopt);
  outer.limit = std::exchange(inner.limit, std::nullopt);
  outer.offset = std::exchange(inner.offset, std::nullopt);
  outer.limit_by = std::exchange(inner.limit_by, std::nullopt);
  outer.fetch = std::exchange(inner.fetch, std::nullopt);
  outer.distribute_by = std::exchange(inner.distribute_by, std::nullopt);
  outer.cluster_by = std::exchange(inner.cluster_by, std::nullopt);
  outer.sort_by = std::exchange(inner.sort_by, std::nullopt);
  outer.settings = std::exchange(inner.settings, std::nullopt);
  outer.format = std::move(inner.format);
  outer.hint = std::exchange(inner.hint, std::nullopt);
  outer.into = std::exchange(inner.into, std::nullopt);
  outer.locks = std::move(inner.locks);
  outer.for_xml = std::move(inner.for_xml);
  outer.for_json = std::move(inner.for_json);
  outer.leading_comments = std::move(inner.leading_comments);
  outer.post_select_comments = std::move(inner.post_select_comments);
  outer.kind = std::exchange(inner.kind, std::nullopt);
  outer.operation_modifiers = std::move(inner.operation_modifiers);
  outer.option = std::exchange(inner.option, std::nullopt);
  outer.exclude = std::exchange(inner.exclude, std::nullopt);
  // Copied here because the caller then sets inner.distinct for its own folding; the outer query
  // must keep what was originally asked for.
  outer.distinct = inner.distinct;
}

Result<ExprPtr> grouped_percentile_via_derived_table(ExprPtr statement, std::vector<ExprPtr> inputs,
                                                     std::vector<ExprPtr> windows, std::vector<ExprPtr> keys) {
  Select& inner = statement->as<Select>();
  const DerivedNames names = choose_names(inner, inputs, keys.size());
  std::vector<ExprPtr> inner_list;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    ExprPtr value = windows[i]->kind() == Kind::Alias ? std::move(windows[i]->as<Alias>().this_) : std::move(windows[i]);
    inner_list.push_back(make_alias(std::move(value), names.projections[i]));
  }
  // The keys join the inner list even when some are projected already, so that DISTINCT keeps
  // groups with equal percentiles apart.
  for (std::size_t j = 0; j < keys.size(); ++j) inner_list.push_back(make_alias(copy_node(*keys[j]), names.groups[j]));

  Select outer;
  move_result_clauses(inner, outer);
  inner.expressions = std::move(inner_list);
  // The window function repeats its value on all rows of a group, so DISTINCT now does the folding
  // that GROUP BY did.
  inner.group_by = std::nullopt;
  inner.distinct = true;

  // Outer columns keep the names the query had: an alias is copied with its other settings, and an
  // unaliased column or function gets its output name as an alias. A projection without such a
  // name shows its generated column name.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ExprPtr column = derived_column_ref(names.table, names.projections[i]);
    if (inputs[i]->kind() == Kind::Alias) {
      ExprPtr projection = copy_node(*inputs[i]);
      projection->as<Alias>().this_ = std::move(column);
      outer.expressions.push_back(std::move(projection));
    } else if (auto name = output_name(*inputs[i])) {
      Alias alias;
      alias.this_ = std::move(column);
      alias.alias = std::move(*name);
      outer.expressions.push_back(make_node(Kind::Alias, std::move(alias)));
    } else {
      outer.expressions.push_back(std::move(column));
    }
  }
  // ORDER BY now runs outside, where the source tables are out of reach, so its terms are mapped
  // to columns of the derived table. The walk also visits parts of a term, so a key inside an
  // expression such as k + 1 is replaced as well.
  if (outer.order_by)
    for (Ordered& term : outer.order_by->expressions) {
      auto mapped = traversal::walk(std::move(term.this_),
                                    [&](ExprPtr node) { return order_node_over_derived(std::move(node), inputs, keys, names); });
      if (!mapped) return mapped;
      term.this_ = std::move(*mapped);
    }

  Subquery table;
  table.this_ = std::move(statement);
  table.alias = make_identifier(names.table);
  table.alias_explicit_as = true;
  std::vector<ExprPtr> sources;
  sources.push_back(make_node(Kind::Subquery, std::move(table)));
  outer.from = From{std::move(sources)};
  return make_node(Kind::Select, std::move(outer));
}

}  // namespace

Result<ExprPtr> rewrite_grouped_percentiles(ExprPtr node) {
  if (node->kind() != Kind::Select || !rewritable(node->as<Select>())) return node;
  Select& select = node->as<Select>();
  // A copy, because the derived-table path clears group_by and still needs the keys afterwards to
  // map ORDER BY.
  const std::vector<ExprPtr> keys = select.group_by->expressions;
  std::vector<ExprPtr> rewritten;
  bool converted = false;
  for (const ExprPtr& projection : select.expressions) {
    if (is_key(*projection, keys)) {
      rewritten.push_back(projection);
      continue;
    }
    auto window = percentile_to_window_function(value_of(*projection), keys);
    // Nothing has been written to node at this point, so giving up returns the query untouched.
    if (!window) return node;
    converted = true;
    if (projection->kind() == Kind::Alias) {
      ExprPtr alias = copy_node(*projection);
      alias->as<Alias>().this_ = std::move(*window);
      rewritten.push_back(std::move(alias));
    } else {
      rewritten.push_back(std::move(*window));
    }
  }
  // A query that projects keys alone stays a plain GROUP BY.
  if (!converted) return node;
  if (transpile::all_in_expression_list(keys, select.expressions)) {
    // SELECT k, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t GROUP BY k becomes SELECT
    // DISTINCT k, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY k) FROM t.
    // Four rows with k = 1 give four equal rows, which DISTINCT reduces to one.
    select.expressions = std::move(rewritten);
    select.group_by = std::nullopt;
    select.distinct = true;
    return node;
  }
  // With a key missing from the select list, DISTINCT in place would merge groups: if k = 1 and k
  // = 2 both have median 5, GROUP BY k gives two rows, but DISTINCT over the median alone gives
  // one. The original projections go along as inputs, to supply the outer names and the ORDER BY
  // matches.
  std::vector<ExprPtr> inputs = select.expressions;
  return grouped_percentile_via_derived_table(std::move(node), std::move(inputs), std::move(rewritten), keys);
}

}  // namespace trelvane::transforms
