#include "optimizer/eliminate_subqueries.h"

#include <unordered_map>
#include <vector>

#include "ast/ast_records.h"
#include "core/names.h"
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

// Whether the query reads a column through a name it does not define, one of the outer
// query's sources: lifted out of the FROM list it would no longer see that source.
bool reads_outer_sources(const Expression& query, const NameSet& outer) {
  NameSet inner;
  collect_inner_names(query, inner);
  std::vector<const Expression*> pending{&query};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Column) {
      const auto& table = node->as<Column>().table;
      if (table && !inner.contains(ascii_lowercase(table->name)) && outer.contains(ascii_lowercase(table->name))) return true;
    }
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

// A derived table lifts into a CTE only when nothing of it would be lost on the way: no
// LATERAL mark, no ORDER BY or LIMIT of its own outside the parentheses, no comments.
bool liftable(const Subquery& subquery, const NameSet& outer) {
  if (subquery.lateral || subquery.order_by || subquery.limit || subquery.offset || subquery.distribute_by ||
      subquery.sort_by || subquery.cluster_by || !subquery.trailing_comments.empty() || !subquery.this_)
    return false;
  return !reads_outer_sources(*subquery.this_, outer);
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

struct Lifting {
  NameSet taken;
  NameSet outer;
  std::unordered_map<std::string, std::string> names_by_key;
  std::vector<Cte> ctes;
};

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
  if (!liftable(subquery, lifting.outer)) return item;
  const std::string key = cte_key(subquery);
  if (auto found = lifting.names_by_key.find(key); found != lifting.names_by_key.end())
    return table_reference(found->second, subquery.alias);
  std::string name = next_free_name(lifting.taken, "_cte");
  lifting.taken.insert(name);
  if (computes_the_same_each_time(*subquery.this_)) lifting.names_by_key.emplace(key, name);
  Cte cte;
  cte.alias = make_identifier(name);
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
  if (select.from)
    for (const ExprPtr& item : select.from->expressions) collect_source_names(*item, lifting.taken);
  for (const Join& join : select.joins)
    if (join.this_) collect_source_names(*join.this_, lifting.taken);
  lifting.outer = lifting.taken;
  // Every name the statement uses: a new CTE must not hide a table some query reads.
  collect_lowercase_names(lifting.taken, *tree);
  if (select.with)
    for (const Cte& cte : select.with->ctes) lifting.taken.insert(ascii_lowercase(cte.alias.name));
  if (select.from)
    for (ExprPtr& item : select.from->expressions) item = derived_table_to_cte(std::move(item), lifting);
  for (Join& join : select.joins)
    if (join.this_) join.this_ = derived_table_to_cte(std::move(join.this_), lifting);
  if (lifting.ctes.empty()) return tree;
  if (!select.with) select.with = With{};
  // After the CTEs already there: a lifted query may read them.
  for (Cte& cte : lifting.ctes) select.with->ctes.push_back(std::move(cte));
  return tree;
}

}  // namespace trelvane::optimizer
