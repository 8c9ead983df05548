// PIVOT and UNPIVOT sources: which input columns each output column is computed from, traced
// into the pivot's input.
#include <algorithm>

#include "core/stack_growth.h"
#include "core/text_map.h"
#include "lineage/context.h"
#include "semantic/names.h"
#include "semantic/source_columns.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;
// A column a pivot output reads: its name may be one the pivot made, so it is held here.
struct PivotRead {
  // The qualifier as written, borrowed from the syntax tree; null when there is none.
  // trace_pivot_input_column picks its path by it.
  const ast::Identifier* table = nullptr;
  std::string name;
  bool quoted = false;
};
using References = std::vector<PivotRead>;
using PivotSourceMap = TextMap<References>;

// Copies the names so that they can sit beside names the pivot made; the qualifiers still point
// into the tree.
References pivot_reads(const std::vector<ColumnReference>& found) {
  References out;
  out.reserve(found.size());
  for (const ColumnReference& reference : found) out.push_back({reference.table, std::string(reference.name), reference.quoted});
  return out;
}

// The USING list, when there is one, holds the aggregations; otherwise they are in `expressions`.
const std::vector<ast::ExprPtr>& aggregations_of(const ast::Pivot& pivot) {
  return pivot.using_.empty() ? pivot.expressions : pivot.using_;
}

void append_references(References& out, const ast::Expression* expression) {
  if (!expression) return;
  References found = pivot_reads(collect_column_references(*expression));
  out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

// The query a pivot reads, when it is a subquery or a CTE the scope sees.
const ast::Expression* pivot_input_query(const ast::Pivot& pivot, const ScopeEntry& entry) {
  // Null for a base table or any other input, which makes pivot_output_sources work without the
  // input's column names.
  const ast::Expression* input = skip_parens(pivot.this_.get());
  if (!input) return nullptr;
  if (input->kind() == K::Subquery) return input->as<ast::Subquery>().this_.get();
  if (input->kind() != K::Table) return nullptr;
  const auto& table = input->as<ast::TableRef>();
  // A CTE is named without schema or catalog, so a qualified name cannot mean one even if a CTE
  // has the same last part.
  if (table.schema || table.catalog) return nullptr;
  const semantic::ScopeSource* cte = entry.scope.cte_sources.find(table.name.name);
  return cte ? cte->expression : nullptr;
}

// The input's column names, or nothing when a star hides them.
std::optional<std::vector<std::string>> input_column_names(const ast::Expression& query) {
  const ast::Select* select = leftmost_select(query);
  std::vector<std::string> names;
  // No SELECT gives an empty list, not nullopt: the caller then still goes on, with the generated
  // columns as the only outputs.
  if (!select) return names;
  for (const OutputColumn& out : list_projection_outputs(*select)) {
    if (out.kind == OutputColumn::Kind::Wildcard) return std::nullopt;
    if (out.name) names.push_back(*out.name);
  }
  return names;
}

// Maps each output name, normalized for the dialect, to the input columns behind it. Take an input
// (id, q, x) with SUM(x) FOR q, generated columns a and b, and alias columns (k, m). The outputs
// are id, a, b and the final names k, m, b, so k reads id while m and b read x.
PivotSourceMap pivot_output_sources(const ast::Pivot& pivot, const ScopeEntry& entry, DialectType dialect) {
  const std::vector<std::string> generated = semantic::pivot_generated_columns(pivot);
  const auto& aggregations = aggregations_of(pivot);
  const std::size_t width = aggregations.size();
  PivotSourceMap by_aggregation;
  // With no aggregation the body never runs, so the inner loop's step of `width` cannot be zero.
  for (std::size_t j = 0; j < width && !generated.empty(); ++j) {
    References references;
    append_references(references, aggregations[j].get());
    // Generated columns are taken as one group per pivoted value, with the aggregations in order
    // inside each group. With two aggregations and four columns, columns 0 and 2 read the first
    // aggregation's references, and 1 and 3 the second's.
    for (std::size_t k = j; k < generated.size(); k += width) by_aggregation[normalized(generated[k], dialect)] = references;
  }
  const ast::Expression* query = pivot_input_query(pivot, entry);
  if (!query) return by_aggregation;
  auto inputs = input_column_names(*query);
  // Alias columns rename by position, which needs the full output list; while a star hides part of
  // it, the map stays keyed by the generated names.
  if (!inputs) return by_aggregation;
  // Columns the pivot itself mentions are consumed by it. The input's remaining columns come out
  // first, in input order, with the generated ones after them.
  TextSet referenced;
  for (const auto* list : {&pivot.fields, &pivot.expressions, &pivot.using_})
    for (const ast::ExprPtr& e : *list)
      if (e)
        for (const ColumnReference& r : collect_column_references(*e)) referenced.insert(normalized(r.name, dialect));
  std::vector<std::string> outputs;
  for (const std::string& name : *inputs)
    if (!referenced.contains(normalized(name, dialect))) outputs.push_back(name);
  outputs.insert(outputs.end(), generated.begin(), generated.end());
  std::vector<std::string> finals;
  for (const ast::Identifier& id : pivot.alias_columns) finals.emplace_back(id.name);
  // A short alias list renames the leading outputs only; the rest keep their names.
  for (std::size_t i = pivot.alias_columns.size(); i < outputs.size(); ++i) finals.push_back(outputs[i]);
  PivotSourceMap result;
  for (std::size_t i = 0; i < std::min(finals.size(), outputs.size()); ++i) {
    auto found = by_aggregation.find(normalized(outputs[i], dialect));
    // An output no aggregation made is an input column passed through, so it reads the input
    // column of its own name.
    result[normalized(finals[i], dialect)] =
        found != by_aggregation.end() ? found->second : References{PivotRead{nullptr, outputs[i]}};
  }
  return result;
}

// One input column of a pivot or unpivot, traced into the input: a CTE, a base table, a
// subquery, or a source of the scope.
void trace_pivot_input_column(LineageContext& context, LineageNode& parent, TracePoint at, const ast::Expression* input,
                              const PivotRead& reference) {
  input = skip_parens(input);
  const ScopeEntry& entry = context.entry(at.scope);
  if (input && input->kind() == K::Table) {
    const auto& table = input->as<ast::TableRef>();
    // The CTE test comes before the base table case, since a bare name that matches a visible CTE
    // refers to that CTE.
    if (!table.schema && !table.catalog && entry.scope.cte_sources.find(table.name.name)) {
      auto scope = find_source_scope(context, at, table.name.name);
      auto node = scope ? build_lineage_node(context, ColumnTarget{reference.name}, {*scope, at.visible},
                                             {parent.name, table.name.name.view(), parent.name, reference.quoted})
                        : unresolved(ColumnTarget{reference.name}, ColumnResolutionReason::NotFound);
      // A column that cannot be followed does not fail the trace: it becomes an unknown leaf, so
      // the parent still shows that something was read.
      if (node)
        parent.downstream.push_back(*node);
      else
        append_unknown_leaf(context, parent, "", {reference.name, reference.quoted});
      return;
    }
    semantic::ScopeSource source{.expression = input, .kind = LineageSourceKind::Table};
    if (table.alias) source.alias = table.alias->name;
    // The alias, where given, is the name shown for the source; the walk ends here with a column
    // node.
    const std::string shown = table.alias ? std::string(table.alias->name) : std::string(table.name.name);
    parent.downstream.push_back(&make_source_column_node(context, shown, {reference.name, reference.quoted}, source));
    return;
  }
  if (input && input->kind() == K::Subquery) {
    auto scope = derived_scope_of(context, entry, input);
    if (!scope) {
      append_unknown_leaf(context, parent, "", {reference.name, reference.quoted});
      return;
    }
    // An unqualified name is one of the subquery's own outputs, so its node can be built directly
    // in the subquery's scope.
    if (!reference.table) {
      auto node = build_lineage_node(context, ColumnTarget{reference.name}, {*scope, at.visible},
                                     {"", "", "", reference.quoted});
      if (node)
        parent.downstream.push_back(*node);
      else
        append_unknown_leaf(context, parent, "", {reference.name, reference.quoted});
      return;
    }
    // A qualified name refers to a source inside the subquery. The subquery gets a step node of
    // its own, and the column is traced below it in the inner scope.
    LineageNode& step = context.new_node();
    step.expression = step.source = input->as<ast::Subquery>().this_.get();
    step.name = reference.name;
    trace_qualified_column(context, step, {*scope, at.visible}, reference.table->name, {reference.name, reference.quoted},
                           parent.name);
    parent.downstream.push_back(&step);
    return;
  }
  // For any other input the reference is resolved in the pivot's own scope, which takes a
  // qualifier to say which source is meant.
  if (reference.table)
    trace_qualified_column(context, parent, at, reference.table->name, {reference.name, reference.quoted}, parent.name);
  else
    append_unknown_leaf(context, parent, "", {reference.name, reference.quoted});
}

// Lowercases whatever the dialect, unlike the normalized keys of the source maps, so a name looked
// up here must be lowercased the same way.
TextSet lowered_references(const std::vector<const ast::Expression*>& expressions) {
  TextSet names;
  for (const ast::Expression* e : expressions)
    if (e)
      for (const ColumnReference& r : collect_column_references(*e)) names.insert(semantic::unicode_lower(r.name));
  return names;
}

// Flattens an entry to its columns in written order, which apply_unpivot_sources relies on to pair
// them with the value columns: `(a, b)` gives a, then b, with or without an alias around it.
References unpivot_column_references(const ast::Expression* entry) {
  while (entry && entry->kind() == K::PivotAlias) entry = entry->as<ast::PivotAlias>().this_.get();
  if (!entry) return {};
  switch (entry->kind()) {
    case K::Identifier: {
      const auto& id = entry->as<ast::Identifier>();
      return {PivotRead{nullptr, std::string(id.name), id.quoted}};
    }
    case K::Column: {
      const auto& column = entry->as<ast::Column>();
      return {PivotRead{column.table ? &*column.table : nullptr, std::string(column.name.name), column.name.quoted}};
    }
    case K::Tuple: {
      References out;
      for (const ast::ExprPtr& element : entry->as<ast::Tuple>().expressions) {
        // Tuples may nest, so the recursion runs where the stack can grow.
        References inner = with_stack_growth([&] { return unpivot_column_references(element.get()); });
        out.insert(out.end(), inner.begin(), inner.end());
      }
      return out;
    }
    default: return pivot_reads(collect_column_references(*entry));
  }
}

}  // namespace

// True means the column was handled here, even when its aggregation reads no column and nothing
// was added to `parent`. False leaves `parent` untouched.
bool apply_pivot_sources(LineageContext& context, LineageNode& parent, TracePoint at, const ast::Pivot& pivot,
                         ColumnName column) {
  if (pivot.unpivot) return false;
  const PivotSourceMap sources = pivot_output_sources(pivot, context.entry(at.scope), context.dialect);
  if (auto found = sources.find(normalized(column, context.dialect)); found != sources.end()) {
    for (const PivotRead& reference : found->second)
      trace_pivot_input_column(context, parent, at, pivot.this_.get(), reference);
    return true;
  }
  // A column the pivot neither consumes nor makes passes through from its input.
  std::vector<const ast::Expression*> for_columns, aggregated;
  for (const ast::ExprPtr& field : pivot.fields)
    if (field && field->kind() == K::In) for_columns.push_back(field->as<ast::In>().this_.get());
  for (const ast::ExprPtr& e : pivot.expressions) aggregated.push_back(e.get());
  const std::string lowered = semantic::unicode_lower(column);
  // A consumed column is no longer an output of the pivot, so it must not be passed through from
  // the input under its old name.
  if (lowered_references(for_columns).contains(lowered) || lowered_references(aggregated).contains(lowered)) return false;
  trace_pivot_input_column(context, parent, at, pivot.this_.get(), PivotRead{nullptr, std::string(column.text), column.quoted});
  return true;
}

// For value columns (v, w) over the entries (a, b) and (c, d), v reads a and c, w reads b and d,
// and the name column reads all four. Any other column returns false with nothing added.
bool apply_unpivot_sources(LineageContext& context, LineageNode& parent, TracePoint at, const ast::Unpivot& unpivot,
                           std::string_view column) {
  std::vector<std::string> value_names{unpivot.value_column.name};
  for (const ast::Identifier& id : unpivot.extra_value_columns) value_names.emplace_back(id.name);
  std::vector<References> per_value(value_names.size());
  References all;
  for (const ast::ExprPtr& entry : unpivot.columns) {
    References references = unpivot_column_references(entry.get());
    all.insert(all.end(), references.begin(), references.end());
    for (std::size_t k = 0; k < value_names.size(); ++k) {
      // References pair with the value columns by position only when the counts agree; otherwise
      // each value column is given all of the entry's references, so none is lost.
      if (references.size() == value_names.size())
        per_value[k].push_back(references[k]);
      else
        per_value[k].insert(per_value[k].end(), references.begin(), references.end());
    }
  }
  PivotSourceMap sources;
  const DialectType dialect = context.dialect;
  // The name column tells which entry a row came from, so it is tied to the columns of all
  // entries. The value columns are stored after it and win if a name coincides.
  sources[normalized(unpivot.name_column.name, dialect)] = std::move(all);
  for (std::size_t k = 0; k < value_names.size(); ++k) sources[normalized(value_names[k], dialect)] = std::move(per_value[k]);
  auto found = sources.find(normalized(column, dialect));
  if (found == sources.end()) return false;
  for (const PivotRead& reference : found->second)
    trace_pivot_input_column(context, parent, at, unpivot.this_.get(), reference);
  return true;
}

}  // namespace trelvane::lineage
