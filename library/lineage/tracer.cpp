// Tracing one column reference of a scope into the source it names: a CTE, a derived table,
// a pivot, a base table, a table-valued source, a source of an enclosing query, or nothing
// that can be known (an "unknown" leaf that names no table).
#include <algorithm>

#include "core/node_builders.h"
#include "core/text_case.h"
#include "lineage/context.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;
using semantic::ScopeSource;

std::optional<std::string> lineage_source_name(const ast::Expression* item) {
  item = skip_parens(item);
  if (!item) return std::nullopt;
  switch (item->kind()) {
    case K::Table: {
      const auto& table = item->as<ast::TableRef>();
      return std::string(table.alias ? table.alias->name : table.name.name);
    }
    case K::Subquery: {
      const auto& alias = item->as<ast::Subquery>().alias;
      return alias ? std::optional(std::string(alias->name)) : std::nullopt;
    }
    case K::Pivot:
    case K::Unpivot: {
      const auto& alias = item->kind() == K::Pivot ? item->as<ast::Pivot>().alias : item->as<ast::Unpivot>().alias;
      const ast::Expression* input = item->kind() == K::Pivot ? item->as<ast::Pivot>().this_.get()
                                                              : item->as<ast::Unpivot>().this_.get();
      if (alias) return std::string(alias->name);
      return input ? semantic::source_name_of(*input) : std::string("_0");
    }
    case K::Alias: {
      const auto& alias = item->as<ast::Alias>();
      const ast::Expression* inner = skip_parens(alias.this_.get());
      const bool named = (alias.this_ && alias.this_->kind() == K::Unnest) ||
                         (inner && (is_query_kind(inner->kind()) || inner->kind() == K::Subquery));
      return named ? std::optional(std::string(alias.alias.name)) : std::nullopt;
    }
    case K::Unnest: {
      const auto& alias = item->as<ast::UnnestFunc>().alias;
      return alias ? std::optional(std::string(alias->name)) : std::nullopt;
    }
    case K::Lateral: return item->as<ast::Lateral>().alias;
    default: return std::nullopt;
  }
}

std::optional<std::string> lateral_view_name(const ast::LateralView& view) {
  if (view.table_alias) return std::string(view.table_alias->name);
  if (!view.column_aliases.empty()) return std::string(view.column_aliases.front().name);
  return std::nullopt;
}

// The item's query as a derived scope holds it: parentheses, aliases and subquery wrappers off.
const ast::Expression* derived_query_of(const ast::Expression* item) {
  item = skip_parens(item);
  if (!item) return nullptr;
  if (is_query_kind(item->kind())) return item;
  if (item->kind() == K::Alias) {
    const ast::Expression* inner = skip_parens(item->as<ast::Alias>().this_.get());
    return inner && (is_query_kind(inner->kind()) || inner->kind() == K::Subquery) ? inner : nullptr;
  }
  if (item->kind() == K::Subquery) return item->as<ast::Subquery>().this_.get();
  return nullptr;
}

// The enclosing scope whose sources hold `table`, for a correlated reference: the search goes
// up from expression subqueries, set-operation branches and LATERAL derived tables, whose rows
// see the query around them; a CTE body or a plain derived table sees none.
template <class Holds>
std::optional<ScopeIndex> enclosing_scope(const LineageContext& context, ScopeIndex scope, Holds&& holds) {
  for (ScopeIndex current = scope;;) {
    const ScopeEntry& entry = context.entry(current);
    const auto type = entry.scope.scope_type;
    const bool sees_outer = type == semantic::ScopeType::Subquery || type == semantic::ScopeType::SetOperand ||
                            entry.scope.is_lateral;
    // Nothing above the root the trace started from is seen.
    if (current == context.root || !entry.parent || !sees_outer) return std::nullopt;
    current = *entry.parent;
    if (holds(current)) return current;
  }
}

std::optional<ScopeIndex> enclosing_scope_with(const LineageContext& context, ScopeIndex scope, std::string_view table) {
  return enclosing_scope(context, scope,
                         [&](ScopeIndex at) { return context.entry(at).scope.sources.find(table) != nullptr; });
}

// What the references of a scope see, from where the scope is written.
VisibleId seen_inside(LineageContext& context, ScopeIndex scope) {
  return context.visible_below(scope, context.visible_from_written(scope));
}

// No source of this scope is named `table`: a source of an enclosing query, else unknown.
void trace_unplaced(LineageContext& context, LineageNode& parent, TracePoint at, std::string_view table,
                    ColumnName column, std::string_view reference_name) {
  if (auto outer = enclosing_scope_with(context, at.scope, table)) {
    trace_qualified_column(context, parent, {*outer, seen_inside(context, *outer)}, table, column, reference_name);
    return;
  }
  append_unknown_leaf(context, parent, table, column);
}

const ast::Expression* virtual_input(const ScopeSource& source) {
  if (source.lateral_view) return source.lateral_view->this_.get();
  return source.expression;
}

// A table-valued source's own inputs (UNNEST(t.arr) reads t.arr), traced into `node`. A source
// already followed on this path is not followed again: sources may name each other.
void follow_virtual_source(LineageContext& context, LineageNode& node, TracePoint at, std::string_view table,
                           const ScopeSource& source) {
  const ast::Expression* input = virtual_input(source);
  if (!input) return;
  auto mark = std::make_pair(at.scope, std::string(table));
  std::set<std::pair<ScopeIndex, std::string>>& following = context.occasional().following;
  if (!following.insert(mark).second) return;
  const ScopeEntry& entry = context.entry(at.scope);
  std::set<std::pair<std::string_view, std::string_view>> handled;  // (qualifier or "\0", column)
  for (const ColumnReference& reference : collect_column_references(*input)) {
    const std::string_view qualifier = reference.table ? reference.table->name.view() : std::string_view("\0", 1);
    if (!handled.emplace(qualifier, reference.name).second) continue;
    if (reference.table) {
      if (reference.table->name != table)
        trace_qualified_column(context, node, at, qualifier, {reference.name, reference.quoted}, node.name);
      continue;
    }
    std::vector<std::string> names = scope_source_names(context, at.scope);
    std::erase_if(names, [&](const std::string& name) {
      const ScopeSource* s = entry.scope.sources.find(name);
      return s && s->kind == LineageSourceKind::Virtual;
    });
    if (names.size() == 1)
      trace_qualified_column(context, node, at, names.front(), {reference.name, reference.quoted}, node.name);
    else  // none or several other sources: which one it reads is not known
      append_unknown_leaf(context, node, "", {reference.name, reference.quoted});
  }
  following.erase(mark);
}

// How a step into a CTE or derived scope went: a column the scope's outputs do not list is told
// apart from one that cannot be traced (a recursive self-reference, an unexpanded star).
enum class ScopeStep : std::uint8_t { Traced, Missing, Untraced };

// A CTE or derived step of the source named `source_name`.
// A CTE's body sees what is visible where the CTE is written, not where it is read. A scope read
// from its own body (or a body it reads) is not entered again: that ends every cycle, so a trace
// follows any depth.
ScopeStep trace_into_scope(LineageContext& context, LineageNode& parent, TracePoint at, ScopeIndex scope,
                           std::string_view source_name, ColumnName column, std::string_view reference_name) {
  if (context.is_entered(scope)) return ScopeStep::Untraced;
  const VisibleId visible = context.entry(scope).scope.cte ? context.visible_from_written(scope) : at.visible;
  context.set_entered(scope, true);
  auto node = build_lineage_node(context, ColumnTarget{std::string(column)}, {scope, visible},
                                 {reference_name, source_name, reference_name, column.reference()});
  context.set_entered(scope, false);
  if (!node) {
    const SqlError& error = node.error();
    const bool missing =
        error.kind == ErrorKind::ColumnResolution && error.reason == ColumnResolutionReason::NotFound;
    return missing ? ScopeStep::Missing : ScopeStep::Untraced;
  }
  parent.downstream.push_back(*node);
  return ScopeStep::Traced;
}

// The named source step and, for a table-valued source, the steps of its inputs.
void trace_named_source(LineageContext& context, LineageNode& parent, TracePoint at, std::string_view table,
                        ColumnName column, std::string_view reference_name) {
  const ScopeSource* source = context.entry(at.scope).scope.sources.find(table);
  if (!source || source->is_scope) {
    trace_unplaced(context, parent, at, table, column, reference_name);
    return;
  }
  LineageNode& node = make_source_column_node(context, table, column, *source);
  if (source->kind == LineageSourceKind::Virtual) follow_virtual_source(context, node, at, table, *source);
  parent.downstream.push_back(&node);
}

// The one source of several that may hold `column`; none where none or several may.
const std::string* only_possible_holder(LineageContext& context, TracePoint at, const std::vector<std::string>& names,
                                        ColumnName column) {
  const std::string* holder = nullptr;
  for (const std::string& name : names) {
    const ScopeSource* source = context.entry(at.scope).scope.sources.find(name);
    if (source && source->is_scope)
      if (auto scope = find_source_scope(context, at, name); scope && scope_lacks_column(context, *scope, column))
        continue;
    if (holder) return nullptr;
    holder = &name;
  }
  return holder;
}

}  // namespace

void append_unknown_leaf(LineageContext& context, LineageNode& parent, std::string_view table, ColumnName column) {
  LineageNode& leaf = context.new_node();
  leaf.name = table.empty() ? std::string(column) : std::string(table) + "." + std::string(column);
  ast::Column expression;
  expression.name = make_identifier(std::string(column.text));
  expression.name.quoted = column.quoted;
  if (!table.empty()) expression.table = make_identifier(std::string(table));
  leaf.expression = context.keep(ast::make_node(K::Column, std::move(expression)));
  leaf.source = parent.source;
  leaf.source_kind = LineageSourceKind::Unknown;
  parent.downstream.push_back(&leaf);
}

std::optional<ScopeIndex> derived_scope_of(const LineageContext& context, const ScopeEntry& entry,
                                           const ast::Expression* item) {
  const ast::Expression* query = derived_query_of(item);
  if (!query) return std::nullopt;
  for (ScopeIndex scope : entry.derived)
    if (context.entry(scope).scope.expression == query) return scope;
  const ast::Expression* bare = without_query_wrappers(query);
  for (ScopeIndex scope : entry.derived)
    if (without_query_wrappers(context.entry(scope).scope.expression) == bare) return scope;
  return std::nullopt;
}

std::optional<ScopeIndex> find_source_scope(LineageContext& context, TracePoint at, std::string_view name) {
  const ScopeEntry& entry = context.entry(at.scope);
  for (ScopeIndex scope : entry.ctes)
    if (defines_cte(context.entry(scope), name)) return scope;
  if (auto scope = context.find_visible_cte(at.visible, name)) return scope;
  const ScopeSource* source = entry.scope.sources.find(name);
  if (!source || !source->is_scope) return std::nullopt;
  return derived_scope_of(context, entry, source->expression);
}

std::vector<std::string> list_scope_source_names(const ScopeEntry& entry) {
  std::vector<std::string> names;
  const ast::Expression* query = scope_query(entry);
  if (!query || query->kind() != K::Select) return names;
  const auto& select = query->as<ast::Select>();
  auto add = [&](std::optional<std::string> name) {
    if (name && !name->empty() && std::find(names.begin(), names.end(), *name) == names.end())
      names.push_back(std::move(*name));
  };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) add(lineage_source_name(item.get()));
  for (const ast::Join& join : select.joins)
    if (!is_semi_or_anti(join.kind)) add(lineage_source_name(join.this_.get()));
  for (const ast::LateralView& view : select.lateral_views) add(lateral_view_name(view));
  return names;
}

const std::vector<std::string>& scope_source_names(LineageContext& context, ScopeIndex scope) {
  if (context.source_names.size() <= scope) context.source_names.resize(context.scopes.size());
  std::optional<std::vector<std::string>>& names = context.source_names[scope];
  if (!names) names = list_scope_source_names(context.entry(scope));
  return *names;
}

void trace_qualified_column(LineageContext& context, LineageNode& parent, TracePoint at, std::string_view table,
                            ColumnName column, std::string_view reference_name) {
  if (!context.take_step()) return;
  const ScopeEntry& entry = context.entry(at.scope);
  const auto& sources = entry.scope.sources;
  const auto& inherited = entry.scope.cte_sources;
  const ScopeSource* by_table = sources.find(table);
  const bool inherited_table = inherited.find(table) != nullptr;
  // FROM cte AS x: x stands for the CTE's name.
  std::string_view cte_name = table;
  const bool renamed =
      !inherited_table && by_table && by_table->is_scope && by_table->cte && inherited.find(by_table->cte->alias.name);
  if (renamed) cte_name = by_table->cte->alias.name.view();
  const ScopeSource* by_name = by_table ? by_table : sources.find(cte_name);

  if (by_name && by_name->expression && (by_name->expression->kind() == K::Pivot ||
                                         by_name->expression->kind() == K::Unpivot)) {
    // A pivot whose inputs name the pivot itself (SUM(p.x) in PIVOT ... AS p) is not applied
    // again on the same path: that read has no source.
    auto mark = std::make_pair(at.scope, std::string(table));
    std::set<std::pair<ScopeIndex, std::string>>& following = context.occasional().following;
    if (!following.insert(mark).second) {
      append_unknown_leaf(context, parent, table, column);
      return;
    }
    const ast::Expression& item = *by_name->expression;
    const bool applied = item.kind() == K::Pivot
                             ? apply_pivot_sources(context, parent, at, item.as<ast::Pivot>(), column)
                             : apply_unpivot_sources(context, parent, at, item.as<ast::Unpivot>(), column);
    following.erase(mark);
    if (applied) return;
  }

  const bool names_table = by_table && semantic::is_qualified_table(*by_table);
  if (!names_table && (inherited_table || renamed || context.find_visible_cte(at.visible, cte_name))) {
    ScopeStep step = ScopeStep::Untraced;
    if (auto scope = find_source_scope(context, at, cte_name))
      step = trace_into_scope(context, parent, at, *scope, cte_name, column, reference_name);
    if (step == ScopeStep::Traced) return;
    if (sources.empty()) {
      trace_unplaced(context, parent, at, table, column, reference_name);
      return;
    }
    // The CTE could not be traced (a recursive self-reference, a column it lacks): its column.
    if (by_name && by_name->kind == LineageSourceKind::Cte) {
      LineageNode& leaf = make_source_column_node(context, cte_name, column, *by_name);
      leaf.missing_column = step == ScopeStep::Missing;
      parent.downstream.push_back(&leaf);
      return;
    }
  }

  const ScopeSource* source = by_table;
  if (!source || !source->is_scope) {
    trace_named_source(context, parent, at, table, column, reference_name);
    return;
  }
  std::optional<ScopeIndex> scope;
  if (inherited_table) {
    auto own = std::find_if(entry.ctes.begin(), entry.ctes.end(),
                            [&](ScopeIndex s) { return defines_cte(context.entry(s), table); });
    if (own != entry.ctes.end()) scope = *own;
  } else {
    scope = derived_scope_of(context, entry, source->expression);
  }
  if (scope && trace_into_scope(context, parent, at, *scope, table, column, reference_name) == ScopeStep::Traced)
    return;
  trace_named_source(context, parent, at, table, column, reference_name);
}

void trace_unqualified_column(LineageContext& context, LineageNode& parent, TracePoint at, ColumnName column,
                              std::string_view reference_name) {
  if (!context.take_step()) return;
  const ScopeEntry& entry = context.entry(at.scope);
  const std::vector<std::string>& names = scope_source_names(context, at.scope);
  // A name exactly one table-valued source exposes is that source's, however many sources the
  // scope has.
  std::vector<const std::string*> exposing;
  for (const std::string& name : names) {
    const ScopeSource* source = entry.scope.sources.find(name);
    if (!source || source->kind != LineageSourceKind::Virtual) continue;
    if (exposes_column(*source, column, context.dialect)) exposing.push_back(&name);
  }
  if (exposing.size() == 1) {
    trace_qualified_column(context, parent, at, *exposing.front(), column, reference_name);
    return;
  }
  // Beside a source whose columns are not known (FROM IDENTIFIER(:t), a table function), which
  // source holds the name is not known either.
  if (entry.scope.unregistered_source) {
    append_unknown_leaf(context, parent, "", column);
    return;
  }
  if (names.size() == 1) {
    trace_qualified_column(context, parent, at, names.front(), column, reference_name);
    return;
  }
  // Of several sources, a CTE or derived table whose outputs lack the name cannot hold it: the
  // one source left is the column's. Where more are left, which one holds it is not known.
  if (const std::string* holder = only_possible_holder(context, at, names, column)) {
    trace_qualified_column(context, parent, at, *holder, column, reference_name);
    return;
  }
  // A subquery without sources of its own reads the query around it.
  if (names.empty())
    if (auto outer = enclosing_scope(context, at.scope,
                                     [&](ScopeIndex s) { return !scope_source_names(context, s).empty(); })) {
      trace_unqualified_column(context, parent, {*outer, seen_inside(context, *outer)}, column, reference_name);
      return;
    }
  append_unknown_leaf(context, parent, "", column);
}

}  // namespace trelvane::lineage
