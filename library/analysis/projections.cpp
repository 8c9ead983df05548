#include "analysis/projections.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

#include "analysis/nullability.h"
#include "analysis/references.h"
#include "core/kind_set.h"
#include "core/names.h"
#include "core/node_classification.h"
#include "core/stack_growth.h"
#include "core/text_map.h"
#include "core/thread_kept.h"
#include "lineage/context.h"
#include "optimizer/set_operation_types.h"
#include "optimizer/type_unification.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "semantic/output_names.h"
#include "semantic/schema_index.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using Status = OutputProjectionStatus;

bool is_set_operation(const ast::Expression& node) {
  return node.kind() == K::Union || node.kind() == K::Intersect || node.kind() == K::Except;
}

bool is_cast(const ast::Expression& node) {
  return node.kind() == K::Cast || node.kind() == K::TryCast || node.kind() == K::SafeCast;
}

bool is_star(const ast::Expression& node) {
  return node.kind() == K::Star || (node.kind() == K::Column && node.as<ast::Column>().name.name == "*");
}

const ast::Expression* child_of(const ast::ExprPtr& child) { return child.get(); }

// Through subquery, parenthesis and annotation wrappers, repeatedly.
const ast::Expression& without_query_wrappers(const ast::Expression& node) {
  const ast::Expression* at = &node;
  while (true) {
    const ast::Expression* inner = nullptr;
    switch (at->kind()) {
      case K::Subquery: inner = child_of(at->as<ast::Subquery>().this_); break;
      case K::Paren: inner = child_of(at->as<ast::Paren>().this_); break;
      case K::Annotated: inner = child_of(at->as<ast::Annotated>().this_); break;
      default: break;
    }
    if (!inner) return *at;
    at = inner;
  }
}

// Through annotation, parenthesis and alias wrappers, repeatedly: the projection's value.
const ast::Expression& projection_value(const ast::Expression& projection) {
  const ast::Expression* at = &projection;
  while (true) {
    const ast::Expression* inner = nullptr;
    switch (at->kind()) {
      case K::Annotated: inner = child_of(at->as<ast::Annotated>().this_); break;
      case K::Paren: inner = child_of(at->as<ast::Paren>().this_); break;
      case K::Alias: inner = child_of(at->as<ast::Alias>().this_); break;
      default: break;
    }
    if (!inner) return *at;
    at = inner;
  }
}

const ast::Expression* left_operand(const ast::Expression& node) {
  return semantic::visit_set_operation(node, [](const auto& op) { return op.left.get(); });
}
const ast::Expression* right_operand(const ast::Expression& node) {
  return semantic::visit_set_operation(node, [](const auto& op) { return op.right.get(); });
}

OutputProjection padded_if(OutputProjection found, bool padded) {
  if (padded && found.status == Status::Found) found.status = Status::Padded;
  return found;
}

// One output of the projection list: the projection, and the output position it stands at.
// A column found on no side of a name-aligned set operation has no entry, and the positions of
// the later ones stay theirs.
struct ProjectionEntry {
  const ast::Expression* expression = nullptr;
  std::size_t position = 0;
  bool padded = false;
};

// What finding the projections behind name-aligned set operations keeps: their alignments, and
// the projection behind each of their positions (none: not kept).
struct Kept {
  semantic::KeptAlignments& alignments;
  decltype(ProjectionNullabilityContext::aligned_projections)* projections = nullptr;
};

// Every column of a BY NAME chain asks each level below for its alignment: it is worked out once.
const semantic::SetOpAlignment& alignment_of(const ast::Expression& node, DialectType dialect,
                                             semantic::KeptAlignments& kept) {
  return semantic::kept_set_operation_alignment(node, dialect, [&]() -> semantic::KeptAlignments& { return kept; });
}

OutputProjection projection_at(const ast::Expression& node, std::size_t position, DialectType dialect, Kept kept);

OutputProjection aligned_projection(const ast::Expression& node, const semantic::AlignedOutputColumn& column,
                                    DialectType dialect, Kept kept) {
  if (!is_set_operation(node)) return {};
  if (column.left_index) {
    if (const ast::Expression* left = left_operand(node)) {
      OutputProjection found =
          with_stack_growth([&] { return projection_at(*left, *column.left_index, dialect, kept); });
      if (found.status != Status::NotFound) return padded_if(found, !column.right_index);
    }
  }
  if (column.right_index) {
    if (const ast::Expression* right = right_operand(node)) {
      OutputProjection found =
          with_stack_growth([&] { return projection_at(*right, *column.right_index, dialect, kept); });
      return padded_if(found, !column.left_index);
    }
  }
  return {};
}

// The projection behind output `position` of a name-aligned set operation, kept when `kept` keeps them.
OutputProjection kept_aligned_projection(const ast::Expression& node, std::size_t position,
                                         const semantic::AlignedOutputColumn& column, DialectType dialect, Kept kept) {
  if (!kept.projections) return aligned_projection(node, column, dialect, kept);
  if (auto known = kept.projections->find({&node, position}); known != kept.projections->end()) return known->second;
  const OutputProjection found = aligned_projection(node, column, dialect, kept);
  kept.projections->emplace(std::pair{&node, position}, found);
  return found;
}

OutputProjection projection_at(const ast::Expression& node, std::size_t position, DialectType dialect, Kept kept) {
  const ast::Expression* at = &node;
  while (true) {
    const semantic::SetOpAlignment& alignment = alignment_of(*at, dialect, kept.alignments);
    if (const auto* columns = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
      if (position >= columns->size()) return {};
      return kept_aligned_projection(*at, position, (*columns)[position], dialect, kept);
    }
    // Positional: a chain of set operations is followed down its left side without recursion.
    const ast::Expression* inner = nullptr;
    switch (at->kind()) {
      case K::Paren: inner = at->as<ast::Paren>().this_.get(); break;
      case K::Subquery: inner = at->as<ast::Subquery>().this_.get(); break;
      case K::Select: {
        const auto& projections = at->as<ast::Select>().expressions;
        if (position >= projections.size() || !projections[position]) return {};
        return {projections[position].get(), Status::Found};
      }
      default:
        if (is_set_operation(*at)) inner = left_operand(*at);
        break;
    }
    if (!inner) return {};
    at = inner;
  }
}

// The SELECT under subqueries and left operands of set operations, kept for every node on the way.
const ast::Select* projection_select(ProjectionNullabilityContext& state, const ast::Expression& q) {
  std::vector<const ast::Expression*> path;
  const ast::Select* select = nullptr;
  for (const ast::Expression* at = &q; at;) {
    if (auto known = state.projection_selects.find(at); known != state.projection_selects.end()) {
      select = known->second;
      break;
    }
    if (at->kind() == K::Select) {
      select = &at->as<ast::Select>();
      break;
    }
    path.push_back(at);
    at = at->kind() == K::Subquery ? at->as<ast::Subquery>().this_.get()
         : is_set_operation(*at)   ? left_operand(*at)
                                   : nullptr;
  }
  for (const ast::Expression* node : path) state.projection_selects.emplace(node, select);
  return select;
}

std::vector<ProjectionEntry> projection_entries(const ast::Expression& q, DialectType dialect,
                                                ProjectionNullabilityContext& state) {
  std::vector<ProjectionEntry> entries;
  const semantic::SetOpAlignment& alignment = alignment_of(q, dialect, state.alignments);
  if (const auto* columns = std::get_if<std::vector<semantic::AlignedOutputColumn>>(&alignment)) {
    entries.reserve(columns->size());
    for (std::size_t position = 0; position < columns->size(); ++position) {
      const OutputProjection found = kept_aligned_projection(q, position, (*columns)[position], dialect,
                                                             Kept{state.alignments, &state.aligned_projections});
      if (found.status == Status::NotFound) continue;
      entries.push_back({found.expression, position, found.status == Status::Padded});
    }
    return entries;
  }
  const ast::Select* select = projection_select(state, q);
  if (!select) return entries;
  const auto& projections = select->expressions;
  entries.reserve(projections.size());
  for (std::size_t position = 0; position < projections.size(); ++position)
    if (projections[position]) entries.push_back({projections[position].get(), position, false});
  return entries;
}

// The name a projection gives itself when the query's output names do not cover it.
std::optional<std::string> own_name(const ast::Expression& projection) {
  const ast::Expression* at = &projection;
  while (at->kind() == K::Annotated && at->as<ast::Annotated>().this_) at = at->as<ast::Annotated>().this_.get();
  switch (at->kind()) {
    case K::Identifier: return at->as<ast::Identifier>().name.str();
    case K::Column: return at->as<ast::Column>().name.name.str();
    case K::Alias: return at->as<ast::Alias>().alias.name.str();
    case K::Star: return std::string("*");
    case K::Aliases:
      // AS (k, v): the first name.
      for (const ast::ExprPtr& element : at->as<ast::Aliases>().expressions)
        if (element->kind() == K::Identifier) return element->as<ast::Identifier>().name.str();
      return std::nullopt;
    default: return std::nullopt;
  }
}

TransformKind transform_kind_of(const ast::Expression& x) {
  if (is_star(x)) return TransformKind::Star;
  if (is_cast(x)) return TransformKind::Cast;
  if (contains_aggregate_function(x)) return TransformKind::Aggregation;
  if (x.kind() == K::Identifier || x.kind() == K::Column) return TransformKind::Direct;
  const ast::Expression* at = &x;
  while (true) {
    const ast::Expression* inner = nullptr;
    if (is_cast(*at)) inner = at->as<ast::Cast>().this_.get();
    else if (at->kind() == K::Neg || at->kind() == K::BitwiseNot) inner = at->as<ast::UnaryOp>().this_.get();
    if (!inner) break;
    at = inner;
  }
  const bool constant = at->kind() == K::Literal || at->kind() == K::Boolean || at->kind() == K::Null;
  return constant ? TransformKind::Constant : TransformKind::Expression;
}

std::optional<std::string> star_table_of(const ast::Expression& x) {
  const ast::OptionalBox<ast::Identifier>* table = nullptr;
  if (x.kind() == K::Star) table = &x.as<ast::Star>().table;
  else if (x.kind() == K::Column && x.as<ast::Column>().name.name == "*") table = &x.as<ast::Column>().table;
  if (!table || !table->has_value()) return std::nullopt;
  return (*table)->name.str();
}

// The type a set-operation column holds: a plain string literal's is the dialect's text type.
std::optional<ast::DataType> set_operation_value_type(const optimizer::ColumnTypeInfo& info, DialectType dialect) {
  using Kind = optimizer::ColumnTypeInfo::Kind;
  if (info.kind == Kind::Known) return info.type;
  if (info.kind == Kind::TextLiteral) return optimizer::dialect_text_type(dialect);
  return std::nullopt;
}

// A type with no type, text or expression inside it: equal ones compare in a few steps.
bool is_flat_type(const ast::DataType& type) {
  return std::visit(
      [](const auto& alternative) {
        using T = std::decay_t<decltype(alternative)>;
        using D = ast::DataType;
        return std::is_same_v<T, D::Boolean> || std::is_same_v<T, D::TinyInt> || std::is_same_v<T, D::SmallInt> ||
               std::is_same_v<T, D::Int> || std::is_same_v<T, D::BigInt> || std::is_same_v<T, D::Float> ||
               std::is_same_v<T, D::Double> || std::is_same_v<T, D::Decimal> || std::is_same_v<T, D::Char> ||
               std::is_same_v<T, D::VarChar> || std::is_same_v<T, D::Date>;
      },
      type.v);
}

// The texts of the flat types a thread wrote last: the projections of a workload hold the same
// few types query after query, and writing one starts a generator.
struct KeptTypeTexts {
  struct Entry {
    DialectType dialect;
    ast::DataType type;
    std::optional<std::string> text;
  };
  std::array<std::optional<Entry>, 16> entries;
  std::size_t next = 0;  // the entry replaced next
};

std::optional<std::string> type_sql(const ast::DataType& type, DialectType dialect) {
  if (!is_flat_type(type)) return data_type_sql(type, dialect);
  KeptTypeTexts& kept = thread_kept<KeptTypeTexts>();
  for (const auto& entry : kept.entries)
    if (entry && entry->dialect == dialect && entry->type == type) return entry->text;
  std::optional<std::string> text = data_type_sql(type, dialect);
  kept.entries[kept.next] = KeptTypeTexts::Entry{dialect, type, text};
  kept.next = (kept.next + 1) % kept.entries.size();
  return text;
}

std::optional<std::string> type_text(const ast::DataType* type, DialectType dialect) {
  if (!type || std::holds_alternative<ast::DataType::Unknown>(type->v)) return std::nullopt;
  return type_sql(*type, dialect);
}

// What one analysis of projections shares between its columns.
struct ProjectionRun {
  const semantic::Scope& scope;
  DialectType dialect;
  ProjectionNullabilityContext& state;
  lineage::LineageContext* lineage = nullptr;
  lineage::ScopeIndex lineage_scope = 0;
  TextMap<const semantic::IndexedTable*> schema_tables{};  // null: not in the schema
  lineage::BaseTableOutput read{};  // the last base-table read, its memory reused

  // The scopes below the root (set-operation branches) are traced in the root's context: a
  // context of their own would copy their whole subtree again, once per level of a chain.
  void find_lineage_scope() {
    const semantic::Scope* root = state.entries.empty() ? &scope : state.entries.front().scope;
    auto& shared = state.lineage_cache[root];
    if (!shared) shared = lineage::build_lineage_context(*root, {}, dialect);
    shared->enter_first_frame();
    if (root == &scope) {
      lineage = shared.get();
      lineage_scope = lineage->root;
      return;
    }
    if (auto index = lineage::find_scope_index(*shared, scope)) {
      lineage = shared.get();
      lineage_scope = *index;
      return;
    }
    auto& own = state.lineage_cache[&scope];
    if (!own) own = lineage::build_lineage_context(scope, {}, dialect);
    lineage = own.get();
    lineage_scope = lineage->root;
  }

  Result<const lineage::LineageNode*> traced_node(std::size_t position, const ast::Expression& x) {
    auto node = trace(ColumnTarget{std::uint64_t{position}});
    // Past an unexpanded star output positions are not known; the star itself is found by name.
    if (!node && is_star(x)) node = trace(ColumnTarget{std::string("*")});
    return node;
  }

  Result<const lineage::LineageNode*> trace(ColumnTarget target) {
    if (!lineage) find_lineage_scope();
    // The arena may be shared with traces from other roots (column uses): these start at its own.
    lineage->enter_first_frame();
    return lineage::trace_output_column(*lineage, lineage_scope, target);
  }

  // The references of a projection over base-table columns alone, directly or through one
  // derived table or CTE, read without the trace's nodes. Its spans are those of the projection,
  // which the caller reads anyway, and of the projections it steps into (the leaves the trace
  // would make carry none).
  std::optional<std::vector<ColumnReference>> base_table_upstream(std::size_t position) {
    if (!lineage) find_lineage_scope();
    lineage->enter_first_frame();
    if (!lineage::base_table_output_reads_through_queries(*lineage, lineage_scope, position, read)) return std::nullopt;
    std::vector<ColumnReference> references = base_table_references(read);
    if (state.recorded_spans) {
      // Ambiguous wins; otherwise any hit is unknown, as the trace's steps would combine them.
      SpanConfidence found;
      for (const ast::Expression* step : read.steps)
        if (auto hit = expression_span_confidence(*step, *state.recorded_spans))
          if (found != ReferenceConfidence::Ambiguous) found = hit;
      if (found)
        for (ColumnReference& reference : references) reference.confidence = *found;
    }
    return references;
  }

  std::vector<ColumnReference> upstream(std::size_t position, const ast::Expression& x) {
    std::vector<ColumnReference> references;
    // Where the trace reached every leaf, the queries nested in the projection read what it
    // found: a subquery's filter (EXISTS (SELECT 1 FROM u WHERE u.a = t.a)) is a use, not an input.
    bool traced_whole = false;
    if (auto read = base_table_upstream(position)) references = std::move(*read);
    else if (auto node = traced_node(position, x)) {
      references = state.lineage_readings.leaf_references(**node);
      traced_whole = !has_untraced_step(**node);
      if (state.recorded_spans)
        if (auto confidence = state.lineage_readings.span_confidence(**node, *state.recorded_spans))
          for (ColumnReference& reference : references) reference.confidence = *confidence;
    }
    if (references.empty()) references = expression_column_references(x, scope, !traced_whole);
    if (state.recorded_spans)
      if (auto confidence = expression_span_confidence(x, *state.recorded_spans))
        for (ColumnReference& reference : references) reference.confidence = *confidence;
    if (state.schema) check_against_schema(references);
    return references;
  }

  // A reference to a known table's column the schema does not list is not sure.
  void check_against_schema(std::vector<ColumnReference>& references) {
    for (ColumnReference& reference : references) {
      if (!reference.table) continue;
      std::string storage;
      const semantic::IndexedTable* table =
          schema_table(table_lookup_name(*reference.table, reference.table_source, dialect, storage));
      if (table && !lists_column(*table, reference))
        reference.confidence = ReferenceConfidence::Unknown;
    }
  }

  // Each table resolved once for the run: the projections of a query read few tables.
  const semantic::IndexedTable* schema_table(std::string_view name) {
    auto found = schema_tables.find(name);
    if (found == schema_tables.end()) {
      auto table = state.schema->resolve_table(name);
      found = schema_tables.emplace(std::string(name), table ? *table : nullptr).first;
    }
    return found->second;
  }

  // The index keeps its column names in comparison form: the reference's form is looked up as
  // it stands, a quoted name keeping its case where the dialect keeps quoted names.
  bool lists_column(const semantic::IndexedTable& table, const ColumnReference& reference) const {
    std::string storage;
    const std::string_view wanted = semantic::column_form_view(reference.column, reference.quoted, dialect, storage);
    return table.position_of(wanted, semantic::name_hash(wanted)) || table.position_of("*", semantic::name_hash("*"));
  }

  std::optional<TransformFunction> transform_function(const ast::Expression& x,
                                                      const std::vector<ColumnReference>& upstream) const {
    auto function = single_transform_function(x, scope, dialect);
    if (!function) return function;
    const bool all_resolved = std::ranges::all_of(
        upstream, [](const ColumnReference& r) { return r.confidence == ReferenceConfidence::Resolved; });
    for (ColumnReference& argument : function->column_args) {
      auto same = std::ranges::find_if(upstream, [&](const ColumnReference& r) {
        return r.column == argument.column && r.table == argument.table;
      });
      if (same != upstream.end()) argument.confidence = same->confidence;
      else if (!all_resolved) argument.confidence = ReferenceConfidence::Unknown;
    }
    return function;
  }

  Nullability nullability(std::size_t position, bool padded) {
    if (padded) return Nullability::Nullable;
    auto entry = state.scope_identities.find(&scope);
    if (entry == state.scope_identities.end()) return Nullability::Unknown;
    return output_nullability(state, entry->second, position, 0);
  }
};

}  // namespace

std::string_view transform_kind_text(TransformKind kind) noexcept {
  static constexpr std::string_view kTexts[] = {"direct", "cast", "aggregation", "constant", "expression", "star"};
  return kTexts[static_cast<std::size_t>(kind)];
}

bool contains_aggregate_function(const ast::Expression& expression) {
  // Asked of every projection: one walk's list serves them all.
  semantic::TreeWalk& walk = thread_kept<semantic::TreeWalk>();
  walk.restart(expression);
  while (const ast::Expression* node = walk.next())
    if (kAggregateKinds.contains(node->kind())) return true;
  return false;
}

OutputProjection find_output_projection(const ast::Expression& node, std::size_t position, DialectType dialect) {
  std::pmr::monotonic_buffer_resource memory;
  semantic::KeptAlignments kept{&memory};
  return projection_at(node, position, dialect, Kept{kept});
}

const std::vector<std::string>& query_output_names(ProjectionNullabilityContext& state, const ast::Expression& query,
                                                   DialectType dialect) {
  std::vector<const ast::Expression*> path;
  const ast::Expression* at = &query;
  for (; !state.output_names.contains(at) && is_set_operation(*at); at = left_operand(*at)) {
    if (semantic::aligns_by_name(*at, dialect) || !left_operand(*at)) break;
    path.push_back(at);
  }
  auto found = state.output_names.find(at);
  if (found == state.output_names.end())
    found = state.output_names.emplace(at, semantic::output_column_names(*at, dialect, &state.alignments)).first;
  for (const ast::Expression* node : path) state.output_names.emplace(node, found->second);
  return state.output_names.at(&query);
}

std::vector<ProjectionAnalysis> analyze_projections(const ast::Expression& query, const semantic::Scope& scope,
                                                    DialectType dialect, ProjectionNullabilityContext& state) {
  const ast::Expression& q = without_query_wrappers(query);
  const std::vector<ProjectionEntry> entries = projection_entries(q, dialect, state);
  // A name-aligned set operation's outputs are named by its alignment; any other query's by the
  // projection at each position, named or not.
  const bool by_name =
      std::holds_alternative<std::vector<semantic::AlignedOutputColumn>>(alignment_of(q, dialect, state.alignments));
  const std::vector<std::string>* names = by_name ? &query_output_names(state, query, dialect) : nullptr;
  const std::vector<optimizer::OutputColumnType>* column_types = nullptr;
  if (is_set_operation(q)) {
    state.set_operation_types.dialect = dialect;
    auto cached = state.set_operation_types.columns.find(&query);
    if (cached == state.set_operation_types.columns.end())
      cached = state.set_operation_types.columns
                   .emplace(&query, optimizer::query_output_column_types(state.set_operation_types, query, 0))
                   .first;
    column_types = &cached->second;
  }

  ProjectionRun run{scope, dialect, state};
  std::vector<ProjectionAnalysis> out;
  out.reserve(entries.size());
  for (const ProjectionEntry& entry : entries) {
    const ast::Expression& projection = *entry.expression;
    const ast::Expression& x = projection_value(projection);
    ProjectionAnalysis& analysis = out.emplace_back();  // made in place: one is large to move
    analysis.index = entry.position;
    if (names && entry.position < names->size())
      analysis.name = (*names)[entry.position];
    else
      analysis.name = own_name(projection);
    analysis.is_star = is_star(x);
    analysis.upstream = run.upstream(entry.position, x);
    analysis.transform_function = run.transform_function(x, analysis.upstream);
    analysis.star_table = star_table_of(x);
    analysis.transform_kind = transform_kind_of(x);
    analysis.nullability = run.nullability(entry.position, entry.padded);
    // A set operation's column types come from all its branches, not from the projection.
    if (!column_types) {
      if (is_cast(x)) analysis.cast_type = type_sql(x.as<ast::Cast>().to, dialect);
      const ast::DataType* inferred = inferred_type_of(projection);
      analysis.type_hint = type_text(inferred ? inferred : inferred_type_of(x), dialect);
    } else if (entry.position < column_types->size()) {
      const optimizer::OutputColumnType& column = (*column_types)[entry.position];
      const std::optional<ast::DataType> value = set_operation_value_type(column.info, dialect);
      if (value && !optimizer::type_contains_unknown(*value)) analysis.type_hint = type_sql(*value, dialect);
      if (column.cast_type) analysis.cast_type = type_sql(*column.cast_type, dialect);
    }
  }
  return out;
}

}  // namespace trelvane::analysis
