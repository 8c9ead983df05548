#include "optimizer/eliminate_subqueries.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "core/names.h"
#include "core/node_accessors.h"
#include "core/node_classification.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "optimizer/structural_key.h"
#include "optimizer/tree_search.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

// Names compare without ASCII case: _CTE and _cte are one name where names fold.
void collect_source_names(const Expression& item, NameSet& taken) {
  if (item.kind() == Kind::Table) {
    const auto& table = item.as<TableRef>();
    taken.insert(ascii_lowercase(table.name.name));
    if (table.alias) taken.insert(ascii_lowercase(table.alias->name));
  } else if (item.kind() == Kind::Subquery) {
    if (const auto& alias = item.as<Subquery>().alias) taken.insert(ascii_lowercase(alias->name));
  }
}

// The source names the query defines for itself, at any depth.
void collect_inner_names(const Expression& query, NameSet& names) {
  std::vector<const Expression*> pending{&query};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    collect_source_names(*node, names);
    if (node->kind() == Kind::Select)
      if (const auto& with = node->as<Select>().with)
        for (const Cte& cte : with->ctes) names.insert(ascii_lowercase(cte.alias.name));
    traversal::collect_child_refs_with_path(*node, pending);
  }
}

// The column names a derived table of the FROM list shows: DuckDB lets a later derived table
// read them unqualified, as LATERAL would (FROM (SELECT 1 AS i) t, (SELECT i + 1)).
// False when some are unknown: a table's, or a star's.
bool collect_output_names(const Expression& item, NameSet& names) {
  if (item.kind() != Kind::Subquery) return false;
  const auto& subquery = item.as<Subquery>();
  for (const Identifier& column : subquery.column_aliases) names.insert(ascii_lowercase(column.name));
  if (!subquery.this_ || subquery.this_->kind() != Kind::Select) return false;
  bool known = true;
  for (const ExprPtr& projection : subquery.this_->as<Select>().expressions) {
    if (!projection || projection->kind() == Kind::Star) known = false;
    else if (const std::string_view name = node_output_name_text(*projection); !name.empty()) names.insert(ascii_lowercase(name));
  }
  return known;
}

// The column names the query's own FROM list shows, when all of them are known (a table's
// are not, here).
std::optional<NameSet> own_columns(const Expression& query) {
  if (query.kind() != Kind::Select || !query.as<Select>().from) return std::nullopt;
  const auto& select = query.as<Select>();
  NameSet names;
  for (const ExprPtr& item : select.from->expressions)
    if (!item || !collect_output_names(*item, names)) return std::nullopt;
  for (const Join& join : select.joins)
    if (!join.this_ || !collect_output_names(*join.this_, names)) return std::nullopt;
  return names;
}

// Whether the query reads a column of the outer query's sources: through a name it does not
// define, by an unqualified name an outer derived table shows and its own FROM list does not,
// or by any name when it has no FROM. Lifted out of the FROM list it would no longer see them.
bool reads_outer_sources(const Expression& query, const NameSet& outer, const NameSet& outer_columns) {
  NameSet inner;
  collect_inner_names(query, inner);
  const std::optional<NameSet> own = own_columns(query);
  // Without a FROM of its own, any name it reads is another source's.
  const bool no_sources = query.kind() == Kind::Select && !query.as<Select>().from;
  std::vector<const Expression*> pending{&query};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Column) {
      const auto& column = node->as<Column>();
      const std::string name = ascii_lowercase(column.name.name);
      if (!column.table && (no_sources || (own && !own->contains(name) && outer_columns.contains(name)))) return true;
      if (column.table && !inner.contains(ascii_lowercase(column.table->name)) &&
          outer.contains(ascii_lowercase(column.table->name)))
        return true;
    }
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

struct Lifting {
  NameSet taken;
  NameSet outer;
  std::vector<NameSet> shown;  // the column names each item of the FROM list shows, in order
  std::size_t at = 0;          // the item being lifted
  bool reads_unnamed = false;  // a column qualified by unnamed_subquery is read
  std::unordered_map<std::string, std::string> names_by_key;
  std::vector<Cte> ctes;
};

// A derived table lifts into a CTE only when nothing of it would be lost on the way: no
// LATERAL mark, no ORDER BY or LIMIT of its own outside the parentheses, no comments, a query
// (DuckDB's PIVOT statement in a CTE no longer sees the CTEs before it), and the name it is read
// by when it has no alias.
bool liftable(const Subquery& subquery, const Lifting& lifting) {
  if (subquery.lateral || subquery.order_by || subquery.limit || subquery.offset || subquery.distribute_by ||
      subquery.sort_by || subquery.cluster_by || !subquery.trailing_comments.empty() || !subquery.this_ ||
      !is_query_kind(subquery.this_->kind()) || (!subquery.alias && lifting.reads_unnamed))
    return false;
  NameSet outer_columns;
  for (std::size_t i = 0; i < lifting.shown.size(); ++i)
    if (i != lifting.at) outer_columns.insert(lifting.shown[i].begin(), lifting.shown[i].end());
  return !reads_outer_sources(*subquery.this_, lifting.outer, outer_columns);
}

// A call that may give another value each time: RANDOM(), UUID(), a sequence, and any
// function the reader does not know, which may be such.
bool may_differ_per_call(const Expression& node) {
  switch (node.kind()) {
    case Kind::Rand: case Kind::Randn: case Kind::Random: case Kind::Randstr: case Kind::Uuid: case Kind::Uniform:
    case Kind::Normal: case Kind::Zipf: case Kind::NextValueFor: case Kind::Function: return true;
    default: return false;
  }
}

// Two equal derived tables compute their rows twice; one CTE read twice may compute them
// once, so the two would agree where RANDOM() made them differ.
bool computes_the_same_each_time(const Expression& query) { return !any_node(query, may_differ_per_call); }

ExprPtr table_reference(std::string name, const OptionalBox<Identifier>& alias) {
  TableRef table;
  table.name = make_identifier(std::move(name));
  // The alias as written: quoted, "Q" is not the name Q.
  if (alias && !alias->name.empty()) table.alias = Identifier(*alias);
  return make_node(Kind::Table, std::move(table));
}

// Equal derived tables share a CTE only when their column aliases agree too: a reference to
// the CTE has no place of its own for them.
std::string cte_key(const Subquery& subquery) {
  std::string key = structural_key(*subquery.this_);
  for (const Identifier& column : subquery.column_aliases) key += "\n" + std::string(std::string_view(column.name)) + (column.quoted ? "\"" : "");
  return key;
}

ExprPtr derived_table_to_cte(ExprPtr item, Lifting& lifting) {
  if (item->kind() != Kind::Subquery) return item;
  auto& subquery = item->as<Subquery>();
  if (!liftable(subquery, lifting)) return item;
  const std::string key = cte_key(subquery);
  if (auto found = lifting.names_by_key.find(key); found != lifting.names_by_key.end())
    return table_reference(found->second, subquery.alias);
  std::string name = next_free_name(lifting.taken, "_cte");
  lifting.taken.insert(name);
  if (computes_the_same_each_time(*subquery.this_)) lifting.names_by_key.emplace(key, name);
  Cte cte;
  cte.alias = make_identifier(name);
  // name AS (query): ClickHouse reads a query written first as an expression's value.
  cte.alias_first = true;
  cte.this_ = std::move(subquery.this_);
  for (Identifier& column : subquery.column_aliases) cte.columns.push_back(std::move(column));
  lifting.ctes.push_back(std::move(cte));
  return table_reference(std::move(name), subquery.alias);
}

}  // namespace

ExprPtr eliminate_subqueries(ExprPtr tree) {
  if (tree->kind() != Kind::Select) return tree;
  auto& select = tree->as<Select>();
  Lifting lifting;
  auto take_names = [&](const ExprPtr& item) {
    collect_source_names(*item, lifting.taken);
    collect_output_names(*item, lifting.shown.emplace_back());
  };
  if (select.from)
    for (const ExprPtr& item : select.from->expressions) take_names(item);
  for (const Join& join : select.joins)
    if (join.this_) take_names(join.this_);
  lifting.outer = lifting.taken;
  lifting.reads_unnamed = any_node(*tree, reads_unnamed_subquery);
  // Every name the statement uses: a new CTE must not hide a table some query reads.
  collect_lowercase_names(lifting.taken, *tree);
  if (select.with)
    for (const Cte& cte : select.with->ctes) lifting.taken.insert(ascii_lowercase(cte.alias.name));
  auto lift = [&](ExprPtr& item) {
    item = derived_table_to_cte(std::move(item), lifting);
    ++lifting.at;
  };
  if (select.from) std::ranges::for_each(select.from->expressions, lift);
  for (Join& join : select.joins)
    if (join.this_) lift(join.this_);
  if (lifting.ctes.empty()) return tree;
  if (!select.with) select.with = With{};
  // After the CTEs already there: a lifted query may read them.
  for (Cte& cte : lifting.ctes) select.with->ctes.push_back(std::move(cte));
  return tree;
}

}  // namespace trelvane::optimizer
