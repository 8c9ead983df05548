#include "optimizer/merge_subqueries.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/compound_builders.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "optimizer/tree_search.h"
#include "parser/functions/function_registry.h"
#include "semantic/names.h"
#include "transpile/shared_predicates.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

std::string upper(std::string_view text) { return semantic::unicode_upper(text); }

bool is_query_kind(Kind kind) {
  switch (kind) {
    case Kind::Select: case Kind::Subquery: case Kind::Union: case Kind::Intersect: case Kind::Except:
    case Kind::Exists: case Kind::Star: return true;
    default: return false;
  }
}

// A call that may give several rows for one, as generate_series and unnest do in
// PostgreSQL: unread after a merge it would be dropped with the rows it made. Any function the
// reader does not know may be one.
bool may_give_rows(const Expression& node) {
  switch (node.kind()) {
    case Kind::Unnest: case Kind::Explode: case Kind::ExplodeOuter: case Kind::ExplodingGenerateSeries:
    case Kind::GenerateSeries: case Kind::Function: return true;
    default: return false;
  }
}

// An aggregate or window anywhere in the expression, a nested query or a call that may give
// rows: merged into another SELECT it would aggregate, be evaluated over other rows or lose
// the rows it made.
bool computes_over_rows(const Expression& expression) {
  std::vector<const Expression*> pending{&expression};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (is_query_kind(node->kind()) || node->kind() == Kind::WindowFunction || is_aggregate_call(*node) ||
        may_give_rows(*node))
      return true;
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

bool is_trivial(const Expression& expression) {
  switch (expression.kind()) {
    case Kind::Column: case Kind::Literal: case Kind::Boolean: case Kind::Null: return true;
    default: return false;
  }
}

// What a derived table puts in the outer query's place: its columns by name.
struct Derived {
  std::string alias;  // ASCII-lower-cased; empty without an alias
  std::unordered_map<std::string, const Expression*> columns;  // upper-cased name
  std::unordered_set<std::string> inner_sources;                // lower-cased
  std::unordered_map<std::string, std::size_t> uses;
};

std::optional<std::string> source_name(const Expression& item) {
  switch (item.kind()) {
    case Kind::Table: {
      const auto& table = item.as<TableRef>();
      return ascii_lowercase(table.alias ? table.alias->name : table.name.name);
    }
    case Kind::Subquery:
      if (const auto& alias = item.as<Subquery>().alias) return ascii_lowercase(alias->name);
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The output names of the inner projections (the derived table's column aliases first), or
// nothing when two share a name or the aliases do not match the projections one to one.
bool read_columns(const Subquery& subquery, const Select& inner, Derived& derived) {
  const auto& aliases = subquery.column_aliases;
  if (!aliases.empty() && aliases.size() != inner.expressions.size()) return false;
  for (std::size_t i = 0; i < inner.expressions.size(); ++i) {
    const Expression& item = *inner.expressions[i];
    const Expression* value = item.kind() == Kind::Alias ? item.as<Alias>().this_.get() : &item;
    std::string name;
    if (!aliases.empty()) name = std::string(std::string_view(aliases[i].name));
    else if (item.kind() == Kind::Alias) name = std::string(std::string_view(item.as<Alias>().alias.name));
    else if (item.kind() == Kind::Column) name = std::string(std::string_view(item.as<Column>().name.name));
    else continue;  // an unnamed column cannot be read from outside
    if (!derived.columns.emplace(upper(name), value).second) return false;
  }
  for (const ExprPtr& item : inner.from->expressions)
    if (auto name = source_name(*item)) derived.inner_sources.insert(*name);
  for (const Join& join : inner.joins)
    if (auto name = source_name(*join.this_)) derived.inner_sources.insert(*name);
  return true;
}

// The derived table's column a reference reads, null when it reads another source; `ok`
// turns false where the merge could change what the reference means.
const Expression* resolve(const Column& column, Derived& derived, bool& ok) {
  if (column.table) {
    const std::string qualifier = ascii_lowercase(column.table->name);
    if (qualifier != derived.alias) {
      // After the merge the inner sources are visible here and would capture the name.
      if (derived.inner_sources.contains(qualifier)) ok = false;
      return nullptr;
    }
  }
  auto found = derived.columns.find(upper(column.name.name));
  // An unqualified name outside the derived table may be an output alias or a correlated
  // column, which an inner source of the same name would capture after the merge.
  if (found == derived.columns.end()) {
    ok = false;
    return nullptr;
  }
  ++derived.uses[found->first];
  return found->second;
}

// DuckDB's alias(x) gives the name of its argument, not its value: substituted, the argument
// would name the inner expression instead.
bool reads_argument_names(const Expression& node) { return is_call_named(node, "ALIAS"); }

// Whether every reference in the expression can be substituted.
bool check_references(const Expression& expression, Derived& derived) {
  bool ok = true;
  std::vector<const Expression*> pending{&expression};
  while (ok && !pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (is_query_kind(node->kind()) || reads_argument_names(*node)) return false;
    if (node->kind() == Kind::Column) {
      resolve(node->as<Column>(), derived, ok);
      continue;
    }
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return ok;
}

// The derived column a reference reads, without counting a use.
const Expression* derived_value(const Column& column, const Derived& derived) {
  if (column.table && ascii_lowercase(column.table->name) != derived.alias) return nullptr;
  auto found = derived.columns.find(upper(column.name.name));
  return found == derived.columns.end() ? nullptr : found->second;
}

// A constant put in an ORDER BY, GROUP BY or DISTINCT ON key may read as a column position:
// ORDER BY x.k for a k of 2 is not ORDER BY 2, nor GROUP BY ROLLUP (x.k) ROLLUP (2).
bool keys_stay_keys(const Select& outer, const Derived& derived) {
  std::vector<const Expression*> keys;
  if (outer.group_by)
    for (const ExprPtr& key : outer.group_by->expressions) keys.push_back(key.get());
  if (outer.order_by)
    for (const Ordered& key : outer.order_by->expressions) keys.push_back(key.this_.get());
  if (outer.distinct_on)
    for (const ExprPtr& key : *outer.distinct_on) keys.push_back(key.get());
  auto is_column = [](const Expression& e) { return e.kind() == Kind::Column; };
  auto reads_constant = [&](const Expression& node) {
    const Expression* value = is_column(node) ? derived_value(node.as<Column>(), derived) : nullptr;
    return value && !any_node(*value, is_column);
  };
  return std::ranges::none_of(keys, [&](const Expression* key) { return key && any_node(*key, reads_constant); });
}

// A bare name in ORDER BY, and in some dialects GROUP BY and HAVING, means the projection of
// that output name. So the outer query's own bare names must not name a projection other than
// the derived column of that name (SELECT x.b AS a ... ORDER BY a), and the bare names a merge
// brings in must not name a merged projection other than that column (SELECT x.p AS a ...
// ORDER BY x.a is not SELECT b AS a ... ORDER BY a).
struct OutputNames {
  std::unordered_set<std::string> outer;
  std::unordered_set<std::string> merged;
};

OutputNames output_names(const Select& outer, const Derived& derived) {
  OutputNames names;
  for (const ExprPtr& item : outer.expressions) {
    const bool aliased = item->kind() == Kind::Alias;
    const Expression& value = aliased ? *item->as<Alias>().this_ : *item;
    if (!aliased && value.kind() != Kind::Column) continue;
    const std::string name = upper(aliased ? item->as<Alias>().alias.name : value.as<Column>().name.name);
    auto named = [&](const Expression* e) { return e && e->kind() == Kind::Column && upper(e->as<Column>().name.name) == name; };
    const Expression* merged = value.kind() == Kind::Column ? derived_value(value.as<Column>(), derived) : nullptr;
    if (!merged || !named(&value)) names.outer.insert(name);
    if (!named(merged)) names.merged.insert(name);
  }
  return names;
}

bool reads_bare_name(const Expression& expression, const std::unordered_set<std::string>& names) {
  return any_node(expression, [&](const Expression& node) {
    return node.kind() == Kind::Column && !node.as<Column>().table && names.contains(upper(node.as<Column>().name.name));
  });
}

// Whether the clause, or what the merge would put in it, reads one of the names bare.
bool meets_output_names(const Expression& clause, const Derived& derived, const OutputNames& names) {
  return reads_bare_name(clause, names.outer) || any_node(clause, [&](const Expression& node) {
           const Expression* value = node.kind() == Kind::Column ? derived_value(node.as<Column>(), derived) : nullptr;
           return value && reads_bare_name(*value, names.merged);
         });
}

// DuckDB's WHERE may read the select list's aliases (SELECT x > 1 AS n ... WHERE n IS NOT NULL):
// merged into a query that no longer projects them, it would read a name not there.
bool where_reads_own_alias(const Select& inner) {
  if (!inner.where_clause || !inner.where_clause->this_) return false;
  std::unordered_set<std::string> aliases;
  for (const ExprPtr& item : inner.expressions) {
    if (item->kind() != Kind::Alias) continue;
    const auto& alias = item->as<Alias>();
    const std::string name = upper(alias.alias.name);
    const Expression* value = alias.this_.get();
    if (!value || value->kind() != Kind::Column || upper(value->as<Column>().name.name) != name) aliases.insert(name);
  }
  return !aliases.empty() && reads_bare_name(*inner.where_clause->this_, aliases);
}

// Whether the outer query reads the derived table by the names a merge takes away: DuckDB's
// COLUMNS(...) picks columns by their names, and names a derived table without an alias
// unnamed_subquery.
bool reads_derived_names(const Expression& clause, const Derived& derived) {
  return any_node(clause, [&](const Expression& node) {
    if (is_function_named(node, "COLUMNS")) return true;
    return derived.alias.empty() && reads_unnamed_subquery(node);
  });
}

ExprPtr substituted(const Column& column, Derived& derived) {
  bool ok = true;
  const Expression* value = resolve(column, derived, ok);
  return value ? copy_node(*value) : nullptr;
}

// Every column of the derived table in the slot's tree replaced by what the inner query
// computes for it.
struct Substitution final : traversal::ChildVisitor {
  explicit Substitution(Derived& d) : derived(d) {}
  void child(ExprPtr& slot) override {
    if (!slot) return;
    if (slot->kind() == Kind::Column) {
      if (ExprPtr value = substituted(slot->as<Column>(), derived)) slot = std::move(value);
      return;
    }
    with_stack_growth([&] { traversal::visit_child_slots(*slot, *this); });
  }
  Derived& derived;
};

// A projection keeps its output name: x.c becomes t.b + 1 AS c.
void substitute_projection(ExprPtr& item, Derived& derived) {
  if (item->kind() != Kind::Column) {
    Substitution(derived).child(item);
    return;
  }
  const Column& column = item->as<Column>();
  const Identifier name = column.name;
  ExprPtr value = substituted(column, derived);
  if (!value) return;
  // Written as it was, quotes included: x."A" for a AS "A" is the column "A", not a.
  auto same_name = [&](const Identifier& other) {
    return std::string_view(other.name) == std::string_view(name.name) && other.quoted == name.quoted;
  };
  if (value->kind() == Kind::Column && same_name(value->as<Column>().name)) {
    item = std::move(value);
    return;
  }
  item = make_alias(std::move(value), std::string(std::string_view(name.name)));
  item->as<Alias>().alias.quoted = name.quoted;
}

bool is_derived_table(const Expression& item) {
  return item.kind() == Kind::Subquery && item.as<Subquery>().this_ && item.as<Subquery>().this_->kind() == Kind::Select;
}

// Every slot of the outer SELECT but its FROM list and its CTE bodies, which do not see the
// derived table, and, unless asked for, its projections.
template <class Action>
void for_outer_clauses(Select& outer, bool projections, Action&& action) {
  std::optional<From> from = std::move(outer.from);
  OptionalBox<With> with = std::move(outer.with);
  std::vector<ExprPtr> items = std::move(outer.expressions);
  outer.from.reset();
  outer.with = std::nullopt;
  outer.expressions.clear();
  if (projections)
    for (ExprPtr& item : items) action(item);
  struct Visitor final : traversal::ChildVisitor {
    explicit Visitor(Action& a) : act(a) {}
    void child(ExprPtr& slot) override {
      if (slot) act(slot);
    }
    Action& act;
  } visitor(action);
  ExprPtr holder = make_node(Kind::Select, std::move(outer));
  traversal::visit_child_slots(*holder, visitor);
  outer = std::move(holder->as<Select>());
  outer.from = std::move(from);
  outer.with = std::move(with);
  outer.expressions = std::move(items);
}

// Merges the only source of the SELECT when it is a mergeable derived table.
void merge_from_derived_table(Select& outer, bool isolate_tables) {
  if (!outer.from || outer.from->expressions.empty()) return;
  if (std::ranges::any_of(outer.expressions, [](const ExprPtr& e) { return e->kind() == Kind::Star; })) return;
  const std::size_t sources = outer.from->expressions.size() + outer.joins.size();
  // Without isolation a merge would have to tell other sources' unqualified columns apart,
  // which needs a schema: only the single-source case is merged.
  if (sources != 1 || !isolate_tables) return;
  ExprPtr& item = outer.from->expressions.front();
  if (!is_derived_table(*item)) return;
  auto& subquery = item->as<Subquery>();
  Select& inner = subquery.this_->as<Select>();
  if (!is_mergeable_select(inner) || !subquery.trailing_comments.empty() || subquery.lateral || subquery.order_by ||
      subquery.limit || subquery.offset)
    return;
  Derived derived;
  derived.alias = subquery.alias ? ascii_lowercase(subquery.alias->name) : "";
  if (!read_columns(subquery, inner, derived) || where_reads_own_alias(inner)) return;
  bool ok = keys_stay_keys(outer, derived);
  for_outer_clauses(outer, true, [&](ExprPtr& slot) { ok = ok && !reads_derived_names(*slot, derived); });
  for_outer_clauses(outer, true, [&](ExprPtr& slot) { ok = ok && check_references(*slot, derived); });
  const OutputNames names = output_names(outer, derived);
  if (ok && (!names.outer.empty() || !names.merged.empty()))
    for_outer_clauses(outer, false, [&](ExprPtr& slot) { ok = ok && !meets_output_names(*slot, derived, names); });
  if (!ok) return;
  // A computed column read twice would be computed twice: its text would grow with every
  // level merged, and a volatile call would give two values.
  for (const auto& [name, count] : derived.uses)
    if (count > 1 && !is_trivial(*derived.columns[name])) return;
  for (ExprPtr& projection : outer.expressions) substitute_projection(projection, derived);
  for_outer_clauses(outer, false, [&](ExprPtr& slot) { Substitution(derived).child(slot); });
  ExprPtr inner_node = std::move(subquery.this_);
  Select& body = inner_node->as<Select>();
  outer.from = std::move(body.from);
  std::vector<Join> joins = std::move(body.joins);
  for (Join& join : outer.joins) joins.push_back(std::move(join));
  outer.joins = std::move(joins);
  if (body.where_clause) {
    if (outer.where_clause)
      outer.where_clause->this_ = make_binary(Kind::And, std::move(body.where_clause->this_), std::move(outer.where_clause->this_));
    else
      outer.where_clause = std::move(body.where_clause);
  }
}

}  // namespace

bool is_aggregate_call(const Expression& node) {
  if (transpile::is_aggregate_function(node)) return true;
  if (node.kind() != Kind::Function) return false;
  const std::string& name = node.as<Function>().name;
  return parser::is_aggregate_function_name(name, parser::NameCase::AnyAscii) ||
         parser::is_duckdb_extra_aggregate(name, parser::NameCase::AnyAscii);
}

bool is_mergeable_select(Select& select) {
  if (!select.from || select.from->expressions.empty()) return false;
  for (const ExprPtr& item : select.expressions) {
    const Expression& value = item->kind() == Kind::Alias ? *item->as<Alias>().this_ : *item;
    if (computes_over_rows(value)) return false;
  }
  // Everything else of the record empty: compared with a fresh record with the four parts
  // of a plain body moved out and back.
  auto expressions = std::move(select.expressions);
  auto from = std::move(select.from);
  auto joins = std::move(select.joins);
  auto where = std::move(select.where_clause);
  auto dialect = select.source_dialect;
  select.expressions.clear();
  select.from.reset();
  select.joins.clear();
  select.where_clause.reset();
  select.source_dialect.reset();
  const bool plain = select == Select{};
  select.expressions = std::move(expressions);
  select.from = std::move(from);
  select.joins = std::move(joins);
  select.where_clause = std::move(where);
  select.source_dialect = dialect;
  return plain;
}

namespace {

// Visits every SELECT reachable through FROM items, join tables, projections, the WHERE
// condition, derived tables and set operations, inner ones first.
ExprPtr merge_walk(ExprPtr node, bool isolate_tables) {
  return with_stack_growth([&]() -> ExprPtr {
    auto walk = [&](ExprPtr& slot) {
      if (slot) slot = merge_walk(std::move(slot), isolate_tables);
    };
    switch (node->kind()) {
      case Kind::Select: {
        auto& select = node->as<Select>();
        if (select.from)
          for (ExprPtr& item : select.from->expressions) walk(item);
        for (Join& join : select.joins) walk(join.this_);
        for (ExprPtr& item : select.expressions) walk(item);
        if (select.where_clause) walk(select.where_clause->this_);
        merge_from_derived_table(select, isolate_tables);
        return std::move(node);
      }
      case Kind::Union: walk(node->as<Union>().left); walk(node->as<Union>().right); return std::move(node);
      case Kind::Intersect: walk(node->as<Intersect>().left); walk(node->as<Intersect>().right); return std::move(node);
      case Kind::Except: walk(node->as<Except>().left); walk(node->as<Except>().right); return std::move(node);
      case Kind::Subquery: walk(node->as<Subquery>().this_); return std::move(node);
      default: return std::move(node);
    }
  });
}

// References to each CTE name anywhere in the statement, and among the root's own FROM items
// and join tables, where an inlined CTE takes the reference's place.
struct References {
  std::unordered_map<std::string, std::size_t> anywhere;
  std::unordered_map<std::string, std::size_t> in_root_sources;
};

References count_references(const Expression& root, const Select& select) {
  References counts;
  std::vector<const Expression*> pending{&root};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Table) ++counts.anywhere[upper(node->as<TableRef>().name.name)];
    traversal::collect_child_refs_with_path(*node, pending);
  }
  auto count_source = [&](const ExprPtr& item) {
    if (item && item->kind() == Kind::Table) ++counts.in_root_sources[upper(item->as<TableRef>().name.name)];
  };
  if (select.from) std::ranges::for_each(select.from->expressions, count_source);
  for (const Join& join : select.joins) count_source(join.this_);
  return counts;
}

// A CTE's body does not see the CTEs defined after it, but the main query does: moved there,
// a table name of the body could come to mean one of them.
bool reads_later_names(const std::vector<Cte>& ctes, std::size_t index) {
  std::unordered_set<std::string> later;
  for (std::size_t i = index; i < ctes.size(); ++i) later.insert(upper(ctes[i].alias.name));
  std::vector<const Expression*> pending{ctes[index].this_.get()};
  while (!pending.empty()) {
    const Expression* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Table && later.contains(upper(node->as<TableRef>().name.name))) return true;
    traversal::collect_child_refs_with_path(*node, pending);
  }
  return false;
}

bool plain_reference(const TableRef& table) {
  return !table.schema && !table.catalog && !table.when && !table.table_sample && table.hints.empty() &&
         !table.system_time && table.partitions.empty() && !table.changes && !table.version && !table.only &&
         !table.final_ && table.leading_comments.empty() && table.trailing_comments.empty();
}

// The reference becomes the derived table the CTE stands for, under the reference's alias
// (or the CTE's name), quotes kept, with the column names the CTE gives its body.
ExprPtr inline_reference(ExprPtr item, const std::unordered_map<std::string, const Cte*>& inlined) {
  if (!item || item->kind() != Kind::Table) return item;
  const auto& table = item->as<TableRef>();
  auto found = inlined.find(upper(table.name.name));
  if (found == inlined.end()) return item;
  const Cte& cte = *found->second;
  Subquery subquery;
  subquery.this_ = copy_node(*cte.this_);
  subquery.alias = Identifier(table.alias ? *table.alias : table.name);
  if (!table.column_aliases.empty())
    for (const Identifier& column : table.column_aliases) subquery.column_aliases.push_back(column);
  else
    for (const Identifier& column : cte.columns) subquery.column_aliases.push_back(column);
  return make_node(Kind::Subquery, std::move(subquery));
}

// The root's sources that list their own column names.
std::size_t sources_naming_columns(const Select& select) {
  std::size_t count = 0;
  auto count_source = [&](const ExprPtr& item) {
    count += item && item->kind() == Kind::Subquery && !item->as<Subquery>().column_aliases.empty();
  };
  if (select.from) std::ranges::for_each(select.from->expressions, count_source);
  for (const Join& join : select.joins) count_source(join.this_);
  return count;
}

}  // namespace

// A CTE read exactly once, from the root's FROM list, with a mergeable body becomes that
// derived table; then the walk merges derived tables, twice so that an inlined one merges too.
ExprPtr merge_subqueries(ExprPtr tree, bool isolate_tables) {
  if (tree->kind() != Kind::Select) return merge_walk(std::move(tree), isolate_tables);
  auto& select = tree->as<Select>();
  const bool star = std::ranges::any_of(select.expressions, [](const ExprPtr& e) { return e->kind() == Kind::Star; });
  if (star || !select.with || select.with->recursive) return merge_walk(std::move(tree), isolate_tables);
  const References counts = count_references(*tree, select);
  std::unordered_map<std::string, std::size_t> definitions;
  for (const Cte& cte : select.with->ctes) ++definitions[upper(cte.alias.name)];
  std::unordered_map<std::string, const Cte*> inlined;
  auto& ctes = select.with->ctes;
  for (std::size_t i = 0; i < ctes.size(); ++i) {
    Cte& cte = ctes[i];
    const std::string name = upper(cte.alias.name);
    auto anywhere = counts.anywhere.find(name);
    auto in_sources = counts.in_root_sources.find(name);
    if (definitions[name] != 1 || anywhere == counts.anywhere.end() || anywhere->second != 1 ||
        in_sources == counts.in_root_sources.end() || !cte.this_ || cte.this_->kind() != Kind::Select ||
        !cte.comments.empty() || !is_mergeable_select(cte.this_->as<Select>()) || reads_later_names(ctes, i))
      continue;
    inlined.emplace(name, &cte);
  }
  auto reference_is_plain = [&](const ExprPtr& item) {
    return !item || item->kind() != Kind::Table || !inlined.contains(upper(item->as<TableRef>().name.name)) ||
           plain_reference(item->as<TableRef>());
  };
  if (select.from && !std::ranges::all_of(select.from->expressions, reference_is_plain)) inlined.clear();
  for (const Join& join : select.joins)
    if (!reference_is_plain(join.this_)) inlined.clear();
  if (inlined.empty()) return merge_walk(std::move(tree), isolate_tables);
  ExprPtr original = copy_node(*tree);
  const std::size_t naming_columns = sources_naming_columns(select);
  if (select.from)
    for (ExprPtr& item : select.from->expressions) item = inline_reference(std::move(item), inlined);
  for (Join& join : select.joins) join.this_ = inline_reference(std::move(join.this_), inlined);
  std::vector<Cte> kept;
  for (Cte& cte : select.with->ctes)
    if (!inlined.contains(upper(cte.alias.name))) kept.push_back(std::move(cte));
  if (kept.empty()) select.with = std::nullopt;
  else select.with->ctes = std::move(kept);
  ExprPtr merged = merge_walk(merge_walk(std::move(tree), isolate_tables), isolate_tables);
  // A CTE naming its columns that did not dissolve would stay a derived table with a column
  // list, which MariaDB cannot read: then no CTE is inlined.
  if (merged->kind() == Kind::Select && sources_naming_columns(merged->as<Select>()) > naming_columns)
    return merge_walk(std::move(original), isolate_tables);
  return merged;
}

}  // namespace trelvane::optimizer
