// The base columns one recorded expression reads: ordinals, stars of a filtering branch,
// scalar subqueries, output aliases, qualified and unqualified columns (correlated ones in
// the enclosing scopes), columns merged by USING or NATURAL joins, and the fixed shapes of
// the references that cannot be traced.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory_resource>
#include <span>

#include "analysis/column_uses/scope_record.h"
#include "analysis/references.h"
#include "analysis/relations.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/qualify_columns_scope.h"
#include "semantic/names.h"
#include "traversal/children.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using References = std::vector<ColumnUseReference>;
constexpr std::size_t kNone = ScopeAnalysisRecord::kNone;

void append(References& out, References more) {
  // Most recorded expressions read one column: its list becomes the whole result.
  if (out.empty()) {
    out = std::move(more);
    return;
  }
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// ---- the fixed shapes ----

enum class Shape : std::uint8_t { Ambiguous, Open, MissingInSource, Unresolved };

ColumnUseReference shaped_reference(Shape shape, const ast::Column& column, std::optional<SpanPosition> span) {
  ColumnUseReference reference;
  reference.span = span;
  reference.column = column.name.name.str();
  reference.confidence = shape == Shape::Ambiguous ? ReferenceConfidence::Ambiguous : ReferenceConfidence::Unknown;
  reference.source_kind = semantic::SourceKind::Unknown;
  const std::optional<std::string> qualifier = column.table ? std::optional(column.table->name.str()) : std::nullopt;
  switch (shape) {
    case Shape::Ambiguous:
    case Shape::Open: reference.unqualified = true; break;
    case Shape::MissingInSource:
      reference.source_name = qualifier;
      reference.table = qualifier;
      break;
    case Shape::Unresolved:
      reference.source_name = qualifier;
      reference.table = qualifier;
      reference.unqualified = !qualifier;
      break;
  }
  return reference;
}

// ---- lineage ----

// Appends copies of references traced once, with the span and qualification of this use.
void place(const References& traced, std::optional<SpanPosition> span, bool unqualified, References& out) {
  for (const ColumnUseReference& reference : traced) {
    ColumnUseReference& copy = out.emplace_back(reference);
    copy.span = span;
    copy.unqualified = unqualified;
  }
}

const lineage::LineageNode* output_lineage(ScopeAnalysisRecord& record, std::uint64_t index) {
  auto node = lineage::trace_output_column(record.lineage(), ColumnTarget{index});
  return node ? *node : nullptr;
}

// The references of output column `index` of the record's scope: read without the trace's nodes
// where it reads base-table columns alone, directly or through one derived table or CTE. None
// when it cannot be traced.
std::optional<References> output_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                                            std::uint64_t index, std::optional<SpanPosition> span, bool unqualified) {
  lineage::LineageContext& lineage = record.lineage();
  lineage::BaseTableOutput read;
  if (lineage::base_table_output_reads_through_queries(lineage, lineage.root, index, read))
    return base_table_use_references(context, read, span, unqualified);
  if (const lineage::LineageNode* node = output_lineage(record, index))
    return lineage_node_references(context, *node, span, unqualified);
  return std::nullopt;
}

// A column of a base table the scope names (qualified, or no CTE of that name in sight) reads just that
// column: the one reference its trace would end in, made without building the trace's nodes.
// The steps they would have taken still count against the budget, so that the traces after it
// stop where they did. False when the source is anything else.
bool append_base_table_reference(ScopeAnalysisRecord& record, std::string_view source, const ast::Identifier& column,
                                 std::optional<SpanPosition> span, bool unqualified, References& out) {
  constexpr std::size_t kTraceSteps = 3;  // the column's node, its qualified step, the table's column
  lineage::LineageContext& lineage = record.lineage();
  const semantic::Scope& scope = lineage.entry(lineage.root).scope;
  const semantic::ScopeSource* named = scope.sources.find(source);
  if (!named || named->is_scope || named->kind != semantic::SourceKind::Table || named->cte ||
      named->generated_name || !named->expression || named->expression->kind() != K::Table)
    return false;
  const bool base_table = record.reads_base_table(*named, [&] {
    return semantic::is_qualified_table(*named) ||
           (!scope.cte_sources.find(source) && !lineage.find_visible_cte(lineage.start_visible(), source));
  });
  if (!base_table) return false;
  if (lineage.over_budget || lineage.steps + kTraceSteps > lineage.step_budget) return false;
  lineage.steps += kTraceSteps;
  ColumnUseReference& reference = out.emplace_back();
  reference.span = span;
  reference.column.assign(column.name.view());
  reference.quoted = column.quoted;
  reference.table = semantic::table_name_parts(named->expression->as<ast::TableRef>());
  reference.table_source = named->expression;
  if (!reference.table->empty()) reference.source_name = reference.table;
  reference.source_alias = named->alias;
  reference.unqualified = unqualified;
  reference.confidence = ReferenceConfidence::Resolved;
  reference.source_kind = semantic::SourceKind::Table;
  return true;
}

void append_traced_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record, std::string_view source,
                              const ast::Identifier& column, std::optional<SpanPosition> span, bool unqualified,
                              References& out) {
  if (append_base_table_reference(record, source, column, span, unqualified, out)) return;
  const std::string_view name = column.name.view();
  const References& traced = record.traced(source, column, [&] {
    lineage::LineageContext& lineage = record.lineage();
    // A derived table's or CTE's column over base-table columns is read in one step, without nodes.
    lineage::BaseTableOutput read;
    if (lineage::table_column_reads_through_query(lineage, source, {name, column.quoted}, read))
      return base_table_use_references(context, read, std::nullopt, false);
    return lineage_node_references(context, lineage::trace_table_column(lineage, source, name, column.quoted),
                                   std::nullopt, false);
  });
  place(traced, span, unqualified, out);
}

// Every output column of the scope's query, for a star among the projections of a filtering
// branch.
References star_output_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                                  std::optional<SpanPosition> span) {
  References out;
  const std::size_t outputs = record.output_names().size();
  for (std::size_t i = 0; i < outputs; ++i)
    if (auto references = output_references(context, record, i, span, true)) append(out, std::move(*references));
  return out;
}

// A column that joins merge from several sources reads each of them.
void append_merged_column_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                                     const std::vector<std::string_view>& providers, const ast::Identifier& column,
                                     std::optional<SpanPosition> span, References& out) {
  for (std::string_view provider : providers)
    append_traced_references(context, record, provider, column, span, true, out);
}

// The first output column of the scope's subquery at `position`.
References scalar_subquery_references(QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                                      std::size_t position) {
  lineage::LineageContext& lineage = record.lineage();
  const lineage::ScopeEntry& root = lineage.entry(lineage.root);
  // Without a lineage scope for it (the two forms disagree) the subquery adds nothing.
  if (position >= root.subqueries.size()) return {};
  const lineage::TracePoint at{root.subqueries[position], lineage.start_visible()};
  lineage::BaseTableOutput read;
  if (lineage::base_table_output_reads_seen_from(lineage, at.scope, at.visible, 0, read))
    return base_table_use_references(context, read, std::nullopt, false);
  auto node = lineage::build_lineage_node(lineage, ColumnTarget{std::uint64_t{0}}, at, {});
  if (!node || lineage.over_budget) return {};
  return lineage_node_references(context, **node, std::nullopt, false);
}

// ---- the expression's own shape ----

// A positive decimal integer literal (one leading "+" allowed) that fits in 64 bits.
std::optional<std::uint64_t> ordinal_of(const ast::Expression& expression) {
  if (expression.kind() != K::Literal) return std::nullopt;
  const auto* number = std::get_if<ast::Literal::Number>(&expression.as<ast::Literal>().v);
  if (!number) return std::nullopt;
  std::string_view text = number->value;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

bool is_star(const ast::Expression& expression) {
  const ast::Expression* node = &unwrapped_projection(expression);
  return node->kind() == K::Star || (node->kind() == K::Column && node->as<ast::Column>().name.name.view() == "*");
}

// A table reference is uncertain when the schema lists the table without the column.
void check_table_references(const QueryAnalysisContext& context, ScopeAnalysisRecord& record,
                            References& references) {
  if (context.schema_index->empty()) return;
  for (ColumnUseReference& reference : references) {
    if (reference.source_kind != semantic::SourceKind::Table || reference.column == "*" || !reference.table) continue;
    if (record.schema_columns().lacks(*reference.table, reference.table_source, reference.column, reference.quoted))
      reference.confidence = ReferenceConfidence::Unknown;
  }
}

// ---- the sources a reference sees ----

// The visible sources providing `column`, in source order.
std::vector<std::string_view> visible_providers(ScopeAnalysisRecord& record, std::size_t join,
                                                const ast::Identifier& column) {
  std::vector<std::string_view> out;
  for (const std::string& source : record.resolver().sources_with_column(column.name, column.quoted))
    if (record.visible_source(source, join)) out.push_back(source);
  return out;
}

// The first of some sources and how many there are, counted up to two: what an unqualified
// name asks of the sources that provide it and of those whose columns are not known.
template <class T>
struct FirstTwo {
  T first{};
  std::size_t count = 0;
  // Takes in one more; false once two are in.
  bool take(T item) {
    if (count++ == 0) first = item;
    return count < 2;
  }
};

FirstTwo<std::string_view> first_visible_providers(ScopeAnalysisRecord& record, std::size_t join,
                                                   const ast::Identifier& column) {
  FirstTwo<std::string_view> out;
  // Where every source is seen the resolver's listing tells, without making the provider list.
  if (!record.hides_sources(join)) {
    const semantic::Resolver::Listing listing = record.resolver().listing_of(column.name, column.quoted);
    if (listing.first) out.first = *listing.first;
    out.count = listing.sources;
    return out;
  }
  for (const std::string& source : record.resolver().sources_with_column(column.name, column.quoted))
    if (record.visible_source(source, join) && !out.take(source)) break;
  return out;
}

FirstTwo<std::size_t> first_visible_open_sources(ScopeAnalysisRecord& record, std::size_t join) {
  FirstTwo<std::size_t> out;
  for (std::size_t at : record.open_sources())
    if (record.visible(at, join) && !out.take(at)) break;
  return out;
}

// A source a qualifier names: the nearest record that has one (the resolution scope's, then
// the enclosing ones) and its position there.
struct NamedSource {
  ScopeAnalysisRecord* record = nullptr;
  std::size_t at = kNone;
};

NamedSource source_named(const ResolutionScope& at, const EnclosingRecords* enclosing, std::string_view qualifier) {
  if (const std::size_t found = at.record.find_equal_source(qualifier, at.join); found != kNone)
    return {&at.record, found};
  for (const EnclosingRecords* outer = enclosing; outer; outer = outer->next)
    if (const std::size_t found = outer->record->find_equal_source(qualifier, kNone); found != kNone)
      return {outer->record, found};
  return {};
}

// x.y where x names no source may be the field y of a column x: the struct-field rewrite over
// the visible sources and those of the enclosing scopes decides. Null when it fails.
ast::ExprPtr struct_field_rewrite(const QueryAnalysisContext& context, const ast::Expression& column,
                                  const ResolutionScope& at, const EnclosingRecords* enclosing) {
  const ScopeAnalysisRecord& record = at.record;
  semantic::Scope merged = record.scope();
  merged.sources.erase_if([&](const std::string& name, const semantic::ScopeSource&) {
    return !record.visible_source(name, at.join);
  });
  TextSet names;
  for (const auto& [name, _] : merged.sources) names.insert(semantic::normalize_identifier_name(name, context.dialect));
  for (const EnclosingRecords* outer = enclosing; outer; outer = outer->next)
    for (const auto& [name, source] : outer->record->scope().sources)
      if (names.insert(semantic::normalize_identifier_name(name, context.dialect)).second)
        merged.sources.insert(name, source);
  semantic::clear_scope_caches(merged);
  semantic::Resolver resolver(merged, *context.schema_index, false);
  const optimizer::ScopeResolution resolution{merged, resolver, *context.schema_index};
  ast::ExprPtr rewritten = ast::make_node(K::Column, column.as<ast::Column>());
  if (!optimizer::resolve_struct_field_references(rewritten, resolution)) return nullptr;
  return rewritten;
}

bool is_alias_context(ColumnUseContext use) {
  return use == ColumnUseContext::Group || use == ColumnUseContext::Having || use == ColumnUseContext::Qualify ||
         use == ColumnUseContext::Order;
}

// An unqualified name in GROUP BY, HAVING, QUALIFY or ORDER BY may name an output column.
// False when none has the name.
bool append_output_alias_references(QueryAnalysisContext& context, const ResolutionScope& at,
                                    const ast::Column& column, std::optional<SpanPosition> span, References& out) {
  ScopeAnalysisRecord& record = at.record;
  const std::string_view name = column.name.name.view();
  const std::vector<std::string>& outputs = record.normalized_output_names();
  std::string storage;
  const std::string_view wanted = semantic::alias_match_view(name, column.name.quoted, context.dialect, storage);
  // An output without a name has an empty form: no name reads it.
  if (wanted.empty()) return false;
  std::optional<std::size_t> position;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i] != wanted) continue;
    if (position) {
      out.push_back(shaped_reference(Shape::Ambiguous, column, span));
      return true;
    }
    position = i;
  }
  if (!position) return false;
  auto references = output_references(context, record, *position, span, true);
  if (!references) return false;
  append(out, std::move(*references));
  return true;
}

// A source whose columns are known (no "*" among them) and do not include `name`.
bool lacks_column(const QueryAnalysisContext& context, ScopeAnalysisRecord& record, std::size_t at,
                  const ast::Identifier& name) {
  // A schema table lists its names as quoted ones: where quotes keep the case, each name is
  // its own form, found through the table's slots without listing the columns.
  const semantic::IndexedTable* table = record.listed_table(at);
  if (table && !semantic::lowers_quoted(context.dialect)) {
    if (table->column_names.empty() || table->position_of("*", semantic::name_hash("*"))) return false;
    std::string storage;
    const std::string_view wanted = semantic::column_form_view(name.name, name.quoted, context.dialect, storage);
    return !table->position_of(wanted, semantic::name_hash(wanted));
  }
  auto columns = record.resolver().source_columns(record.source_name(at));
  if (!columns || (*columns)->empty()) return false;
  // Most references name the column as the source lists it.
  auto exact_or_star = [&](const semantic::SourceColumn& c) {
    return (c.name == name.name.view() && c.quoted == name.quoted) || c.name == "*";
  };
  if (std::any_of((*columns)->begin(), (*columns)->end(), exact_or_star)) return false;
  std::string storage;
  const std::string_view wanted = semantic::column_form_view(name.name, name.quoted, context.dialect, storage);
  return std::none_of((*columns)->begin(), (*columns)->end(), [&](const semantic::SourceColumn& c) {
    std::string form;
    return semantic::column_form_view(c.name, c.quoted, context.dialect, form) == wanted;
  });
}

// A qualified column of the source at `at` of the record.
void append_qualified(QueryAnalysisContext& context, ScopeAnalysisRecord& record, std::size_t at,
                      const ast::Column& column, std::optional<SpanPosition> span, References& out) {
  if (lacks_column(context, record, at, column.name)) {
    out.push_back(shaped_reference(Shape::MissingInSource, column, span));
    return;
  }
  append_traced_references(context, record, record.source_name(at), column.name, span, false, out);
}

// An unqualified column as one scope record sees it, `providers` its visible sources that list
// the name; false when the record cannot place it.
bool append_in_record(QueryAnalysisContext& context, ScopeAnalysisRecord& record, std::size_t join,
                      const ast::Column& column, const FirstTwo<std::string_view>& providers,
                      std::optional<SpanPosition> span, References& out) {
  const std::string_view name = column.name.name.view();
  auto shaped = [&](Shape shape) {
    out.push_back(shaped_reference(shape, column, span));
    return true;
  };
  auto traced = [&](std::string_view source, bool unqualified) {
    append_traced_references(context, record, source, column.name, span, unqualified, out);
    return true;
  };
  if (providers.count >= 2) {
    const ast::Expression* query = record.scope().expression;
    if (!query || !optimizer::joins_share_column(*query, name)) return shaped(Shape::Ambiguous);
    std::vector<std::string_view> all = visible_providers(record, join, column.name);
    std::sort(all.begin(), all.end());
    append_merged_column_references(context, record, all, column.name, span, out);
    return true;
  }
  const FirstTwo<std::size_t> open = first_visible_open_sources(record, join);
  // A FROM item that registers no source (FROM IDENTIFIER(:t), a table function) is one more
  // whose columns are not known.
  const std::size_t opens = open.count + (record.scope().unregistered_source ? 1 : 0);
  if (providers.count == 1) {
    const bool only_provider =
        opens == 0 || (opens == 1 && open.count == 1 && record.source_name(open.first) == providers.first);
    if (!only_provider) return shaped(Shape::Open);
    return traced(providers.first, true);
  }
  if (opens == 1 && open.count == 1) return traced(record.source_name(open.first), true);
  if (opens >= 1) return shaped(Shape::Open);
  return false;
}

// What the columns and subqueries read, in the order given, with the table references checked.
void resolve_read(QueryAnalysisContext& context, std::span<const ast::Expression* const> read, ColumnUseContext use,
                  const ResolutionScope& at, const EnclosingRecords* enclosing, References& out) {
  ScopeAnalysisRecord& record = at.record;
  // A subquery reads a few columns where a column mostly reads one: room for them at the first,
  // where growing would move all read before.
  constexpr std::size_t kPerSubquery = 4;
  std::size_t room = read.size();
  for (const ast::Expression* node : read) room += node->kind() == K::Column ? 0 : kPerSubquery - 1;
  out.reserve(room);
  for (const ast::Expression* node : read) {
    if (node->kind() != K::Column) {
      // Matched by identity: a copy of the same text elsewhere is another subquery.
      if (const std::size_t position = record.subquery_position(*node); position != kNone)
        append(out, scalar_subquery_references(context, record, position));
    } else if (node->as<ast::Column>().name.name.view() != "*") {
      resolve_column_reference(context, *node, use, at, enclosing, out);
    }
  }
  check_table_references(context, record, out);
}

}  // namespace

std::vector<ColumnUseReference> record_column_use(QueryAnalysisContext& context, const ast::Expression& expression,
                                                  ColumnUseContext use, const ResolutionScope& at,
                                                  const EnclosingRecords* enclosing, bool* holds_uses) {
  ScopeAnalysisRecord& record = at.record;
  References out;
  if (use == ColumnUseContext::Group || use == ColumnUseContext::Order) {
    if (const std::optional<std::uint64_t> ordinal = ordinal_of(expression)) {
      if (auto references = output_references(context, record, *ordinal - 1, std::nullopt, true))
        out = std::move(*references);
      check_table_references(context, record, out);
      return out;
    }
  }
  if (use == ColumnUseContext::SetOperationFilter && is_star(expression)) {
    out = star_output_references(context, record, optimizer::reference_position(expression));
    check_table_references(context, record, out);
    return out;
  }
  // A bare column (most items of a GROUP BY or ORDER BY list) holds nothing below: it is read
  // without the walk.
  if (!traversal::kind_can_have_children(expression.kind())) {
    if (holds_uses) *holds_uses = false;
    const ast::Expression* const node = &expression;
    const bool read = expression.kind() == K::Column || is_walked_as_scope(expression.kind());
    resolve_read(context, std::span(&node, read ? 1 : 0), use, at, enclosing, out);
    return out;
  }
  // The columns and subqueries in pre-order, gathered first: most read one reference each, so
  // the list is made once at about its size. The walk's lists start in a buffer on the stack.
  // It meets every node the walk for uses below the expression would enter (those under an
  // EXISTS or a column too, only not read), and tells whether that walk could record one.
  alignas(std::max_align_t) std::byte scratch_bytes[512];
  std::pmr::monotonic_buffer_resource scratch(scratch_bytes, sizeof scratch_bytes);
  struct Visit {
    const ast::Expression* node;
    bool read;  // not below an EXISTS or a column
  };
  std::pmr::vector<Visit> stack({Visit{&expression, true}}, &scratch);
  std::pmr::vector<const ast::Expression*> read(&scratch);
  // The walk is over before any reference is resolved, so a nested call may reuse the lists.
  std::vector<const ast::Expression*>& children = context.child_scratch;
  traversal::ChildPath& path = context.host_path_scratch;
  bool uses_below = !holds_uses;  // nothing to tell: the children are listed without their paths
  while (!stack.empty()) {
    const auto [node, reading] = stack.back();
    stack.pop_back();
    const bool column = node->kind() == K::Column;
    if (reading && (is_walked_as_scope(node->kind()) || column)) read.push_back(node);
    if (is_walked_as_scope(node->kind()) || !traversal::kind_can_have_children(node->kind())) continue;
    children.clear();
    if (uses_below || holds_operands_alone(*node)) {
      traversal::collect_child_refs_with_path(*node, children);
    } else {
      path.clear();
      traversal::visit_children_with_path(*node, path,
                                          [&](const traversal::ChildPath& at, const ast::Expression& child) {
                                            uses_below = uses_below || records_below_top(*node, at);
                                            children.push_back(&child);
                                          });
    }
    const bool read_below = reading && !column && node->kind() != K::Exists;
    // Once a use below is known, only the columns matter: what no column can hold is left.
    if (!read_below && uses_below) continue;
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back({*child, read_below});
  }
  if (holds_uses) *holds_uses = uses_below;
  resolve_read(context, read, use, at, enclosing, out);
  return out;
}

void resolve_column_reference(QueryAnalysisContext& context, const ast::Expression& node, ColumnUseContext use,
                              const ResolutionScope& at, const EnclosingRecords* enclosing,
                              std::vector<ColumnUseReference>& out) {
  const auto& column = node.as<ast::Column>();
  const std::optional<SpanPosition> span = optimizer::reference_position(node);
  if (column.table) {
    if (const NamedSource named = source_named(at, enclosing, column.table->name.view()); named.record) {
      append_qualified(context, *named.record, named.at, column, span, out);
      return;
    }
    if (ast::ExprPtr rewritten = struct_field_rewrite(context, node, at, enclosing);
        rewritten && rewritten->kind() != K::Column) {
      append(out, with_stack_growth([&] { return record_column_use(context, *rewritten, use, at, enclosing); }));
      return;
    }
    out.push_back(shaped_reference(Shape::Unresolved, column, span));
    return;
  }
  // A source column wins over an output alias of its name, except in ORDER BY.
  std::optional<FirstTwo<std::string_view>> providers;
  if (is_alias_context(use)) {
    if (use != ColumnUseContext::Order) providers = first_visible_providers(at.record, at.join, column.name);
    if ((!providers || providers->count == 0) && append_output_alias_references(context, at, column, span, out))
      return;
  }
  if (!providers) providers = first_visible_providers(at.record, at.join, column.name);
  if (append_in_record(context, at.record, at.join, column, *providers, span, out)) return;
  for (const EnclosingRecords* outer = enclosing; outer; outer = outer->next) {
    ScopeAnalysisRecord& record = *outer->record;
    const FirstTwo<std::string_view> listed = first_visible_providers(record, kNone, column.name);
    if (append_in_record(context, record, kNone, column, listed, span, out)) return;
  }
  out.push_back(shaped_reference(Shape::Unresolved, column, span));
}

}  // namespace trelvane::analysis
