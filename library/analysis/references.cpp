#include "analysis/references.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <unordered_set>
#include <utility>

#include "core/node_classification.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"
#include "optimizer/analysis_helpers.h"
#include "semantic/level_walk.h"
#include "semantic/names.h"
#include "traversal/children.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using lineage::LineageNode;
using semantic::SourceKind;

// The nodes a walk has met: a short list, scanned while the tree is small (most are), hashed
// once it grows.
class SeenNodes {
 public:
  // Made once at its full length: a list grown one node at a time costs more than the walk.
  SeenNodes() { listed_.reserve(kScanned + 1); }
  bool insert(const LineageNode* node) {
    if (!hashed_.empty()) return hashed_.insert(node).second;
    if (std::find(listed_.begin(), listed_.end(), node) != listed_.end()) return false;
    listed_.push_back(node);
    if (listed_.size() > kScanned) hashed_.insert(listed_.begin(), listed_.end());
    return true;
  }

 private:
  static constexpr std::size_t kScanned = 32;
  std::vector<const LineageNode*> listed_;
  std::unordered_set<const LineageNode*> hashed_;
};

// The nodes of a lineage tree in pre-order, downstream nodes in order, each shared node once.
// Iterative: lineage trees may be as deep as the query's nesting.
template <class Visit>
void for_each_lineage_node(const LineageNode& root, Visit&& visit) {
  std::vector<const LineageNode*> stack;
  stack.reserve(16);
  stack.push_back(&root);
  SeenNodes seen;
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!seen.insert(node)) continue;
    visit(*node);
    for (auto it = node->downstream.rbegin(); it != node->downstream.rend(); ++it)
      if (*it) stack.push_back(*it);
  }
}

std::optional<std::string> non_empty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The reference a leaf that reads a star or a column gives, written into `reference`.
void write_leaf_reference(const LineageNode& leaf, ColumnReference& reference) {
  reference.source_name = non_empty(leaf.source_name);
  reference.source_alias = leaf.source_alias;
  reference.source_kind = leaf.source_kind;
  reference.table = source_qualified_table_name(leaf.source);
  if (reference.table) reference.table_source = leaf.source;
  if (leaf.expression->kind() == K::Star) {
    reference.column.assign(1, '*');
    reference.unqualified = true;
    reference.confidence =
        leaf.source_kind == SourceKind::Unknown ? ReferenceConfidence::Unknown : ReferenceConfidence::Resolved;
    return;
  }
  const auto& column = leaf.expression->as<ast::Column>();
  reference.column = column.name.name.str();
  reference.quoted = column.name.quoted;
  if (!reference.table && column.table) reference.table = column.table->name.str();
  reference.unqualified = !column.table;
  const bool unplaced = leaf.source_name.empty() && leaf.source_kind == SourceKind::Unknown;
  reference.confidence =
      unplaced || leaf.missing_column ? ReferenceConfidence::Unknown : ReferenceConfidence::Resolved;
}

// Ambiguous wins; otherwise any hit is unknown (the map holds nothing else).
void combine(SpanConfidence& found, ReferenceConfidence hit) {
  if (found != ReferenceConfidence::Ambiguous) found = hit;
}

void add_expression_hits(const ast::Expression& expression, const SpanConfidenceMap& spans, SpanConfidence& found) {
  semantic::LevelWalk walk(expression);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::Column) continue;
    const auto position = optimizer::reference_position(*node);
    if (!position) continue;
    if (auto hit = spans.find(*position); hit != spans.end()) combine(found, hit->second);
  }
}

// The reference of a column resolved to one source of the scope, found under `name`.
void take_source(ColumnReference& reference, const std::string& name, const semantic::ScopeSource& source) {
  reference.source_name = name;
  reference.source_alias = source.alias;
  reference.source_kind = source.kind;
  reference.table = source_qualified_table_name(source.expression);
  if (reference.table) reference.table_source = source.expression;
  else reference.table = name;
  reference.confidence = ReferenceConfidence::Resolved;
}

// The query levels an expression's walk stands in: the given scope, then the scopes of the
// queries nested in the expression, each knowing the level it is nested in.
struct QueryLevel {
  const semantic::Scope* scope = nullptr;
  std::size_t outer = 0;  // index of the enclosing level; the first level is its own
};

// The scope of a query written directly inside `scope` (a subquery, derived table, CTE body or
// set-operation branch), found by its node; null when the scope tree has none for it.
const semantic::Scope* nested_scope(const semantic::Scope& scope, const ast::Expression& query) {
  for (const auto* list :
       {&scope.subquery_scopes, &scope.derived_table_scopes, &scope.cte_scopes, &scope.branch_scopes})
    for (const semantic::Scope& child : *list)
      if (child.expression && semantic::scope_query_node(*child.expression) == &query) return &child;
  return nullptr;
}

bool starts_query(const ast::Expression& node) {
  return node.kind() == K::Subquery || node.kind() == K::Cte || is_query_kind(node.kind());
}

// A column inside a nested query is read where SQL reads it: a qualifier names a source of its
// own level or, when it names none there, of an enclosing one; an unqualified column belongs to
// the innermost level that has sources.
ColumnReference column_reference_in_levels(const ast::Column& column, const std::vector<QueryLevel>& levels,
                                           std::size_t level) {
  ColumnReference reference;
  reference.column = column.name.name.str();
  reference.unqualified = !column.table;
  if (column.table) {
    const std::string qualifier = column.table->name.str();
    for (std::size_t at = level;; at = levels[at].outer) {
      if (const semantic::ScopeSource* source = levels[at].scope->sources.find(qualifier)) {
        take_source(reference, qualifier, *source);
        return reference;
      }
      if (at == levels[at].outer) break;
    }
    reference.source_name = qualifier;
    reference.table = qualifier;
    reference.confidence = ReferenceConfidence::Unknown;
    return reference;
  }
  std::size_t at = level;
  // A FROM item that registers no source (a table function) may hold the name too.
  auto placeless = [&](const semantic::Scope& scope) { return scope.sources.empty() && !scope.unregistered_source; };
  while (placeless(*levels[at].scope) && at != levels[at].outer) at = levels[at].outer;
  const semantic::SourceMap& sources = levels[at].scope->sources;
  if (sources.size() == 1 && !levels[at].scope->unregistered_source) {
    const auto& [name, source] = *sources.begin();
    take_source(reference, name, source);
    return reference;
  }
  reference.confidence = sources.empty() ? ReferenceConfidence::Unknown : ReferenceConfidence::Ambiguous;
  return reference;
}

template <class Reference>
std::size_t reference_hash(const Reference& reference) {
  auto mix = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); };
  auto text = [](const std::optional<std::string>& t) { return t ? std::hash<std::string_view>{}(*t) + 1 : 0; };
  std::size_t h = std::hash<std::string_view>{}(reference.column);
  h = mix(h, text(reference.source_name));
  h = mix(h, text(reference.source_alias));
  h = mix(h, text(reference.table));
  return mix(h, (static_cast<std::size_t>(reference.unqualified) << 16) |
                    (static_cast<std::size_t>(reference.confidence) << 8) |
                    static_cast<std::size_t>(reference.source_kind));
}

ReferenceConfidence confidence_of_kind(SourceKind kind) {
  switch (kind) {
    case SourceKind::DerivedTable:
    case SourceKind::Cte:
    case SourceKind::Unknown: return ReferenceConfidence::Unknown;
    default: return ReferenceConfidence::Resolved;
  }
}

}  // namespace

void lineage_leaf_references(const LineageNode& node, std::vector<ColumnReference>& out) {
  for_each_lineage_node(node, [&](const LineageNode& visited) {
    if (!visited.downstream.empty()) return;
    const ast::Expression* read = visited.expression;
    if (read && (read->kind() == K::Star || read->kind() == K::Column))
      write_leaf_reference(visited, out.emplace_back());
  });
}

namespace {

// The first of each group of equal references, in their order.
template <class Reference>
std::vector<Reference> first_of_each(std::vector<Reference> references) {
  constexpr std::size_t kScanned = 16;  // a short list is cheaper to scan than to hash
  if (references.size() <= kScanned) {
    // Kept in place, first of each in order: no second list.
    auto end = references.begin();
    for (auto at = references.begin(); at != references.end(); ++at) {
      if (std::find(references.begin(), end, *at) != end) continue;
      if (end != at) *end = std::move(*at);
      ++end;
    }
    references.erase(end, references.end());
    return references;
  }
  std::vector<Reference> kept;
  kept.reserve(references.size());
  // The references kept, by position, hashed on every field: a set operation of thousands of
  // branches gives lists that long, which comparing each with all kept would make quadratic.
  auto hash = [&](std::size_t at) { return reference_hash(kept[at]); };
  auto equal = [&](std::size_t a, std::size_t b) { return kept[a] == kept[b]; };
  std::unordered_set<std::size_t, decltype(hash), decltype(equal)> seen(references.size(), hash, equal);
  for (Reference& reference : references) {
    kept.push_back(std::move(reference));
    if (!seen.insert(kept.size() - 1).second) kept.pop_back();
  }
  return kept;
}

// One reference per read of a base-table output, in the reads' order, deduplicated. Both kinds
// of reference are built in place: a list made and then converted would copy every name.
template <class Reference>
std::vector<Reference> read_references(const lineage::BaseTableOutput& output) {
  std::vector<Reference> references(output.reads.size());
  for (std::size_t i = 0; i < output.reads.size(); ++i) {
    const lineage::BaseTableRead& read = output.reads[i];
    Reference& reference = references[i];
    reference.column = read.column;
    reference.quoted = read.quoted;
    reference.table = semantic::table_name_parts(read.source->expression->as<ast::TableRef>());
    reference.table_source = read.source->expression;
    if (!reference.table->empty()) reference.source_name = reference.table;
    reference.source_alias = read.source->alias;
    reference.source_kind = SourceKind::Table;
  }
  // Returned apart: a conditional expression would copy the list it names.
  if (references.size() > 1) return first_of_each(std::move(references));
  return references;
}

}  // namespace

std::vector<ColumnReference> dedupe_column_references(std::vector<ColumnReference> references) {
  return first_of_each(std::move(references));
}

namespace {

// Post-order over the nodes below `root` that `known` does not hold yet, each child before its
// parent; iterative, as lineage trees may be as deep as the query's nesting. A node is marked
// known when first met, so a step reached again (or a cycle) is not walked twice.
template <class Known, class Make>
void after_children(const LineageNode& root, Known&& known, Make&& make) {
  if (!known(root)) return;
  // Most projections step through a few nodes: the stack starts in a buffer of its own.
  alignas(std::max_align_t) std::byte scratch_bytes[256];
  std::pmr::monotonic_buffer_resource scratch(scratch_bytes, sizeof scratch_bytes);
  std::pmr::vector<std::pair<const LineageNode*, std::size_t>> stack({{&root, 0}}, &scratch);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->downstream.size()) {
      const LineageNode* child = node->downstream[next++];
      if (child && known(*child)) stack.emplace_back(child, 0);
      continue;
    }
    make(*node);
    stack.pop_back();
  }
}

}  // namespace

bool has_untraced_step(const LineageNode& node) {
  bool untraced = false;
  for_each_lineage_node(node, [&](const LineageNode& visited) {
    untraced = untraced || (visited.downstream.empty() && visited.source_kind == SourceKind::Unknown);
  });
  return untraced;
}

const std::vector<ColumnReference>& LineageReadings::leaf_references(const LineageNode& node) {
  auto first_met = [&](const LineageNode& n) { return list_of_.try_emplace(&n, 0).second; };
  after_children(node, first_met, [&](const LineageNode& n) {
    std::size_t& list = list_of_.find(&n)->second;
    if (n.downstream.empty()) {
      if (!n.expression || (n.expression->kind() != K::Star && n.expression->kind() != K::Column)) return;
      write_leaf_reference(n, lists_.emplace_back(1).back());
      list = lists_.size() - 1;
      return;
    }
    // The children's lists: most steps read one, which is then theirs too.
    std::size_t first = 0, count = 0;
    for (const LineageNode* child : n.downstream)
      if (child)
        if (std::size_t at = list_of_.find(child)->second; at && count++ == 0) first = at;
    list = first;
    if (count <= 1) return;
    std::vector<ColumnReference> joined;
    for (const LineageNode* child : n.downstream)
      if (child)
        if (std::size_t at = list_of_.find(child)->second)
          joined.insert(joined.end(), lists_[at].begin(), lists_[at].end());
    lists_.push_back(dedupe_column_references(std::move(joined)));
    list = lists_.size() - 1;
  });
  return lists_[list_of_.find(&node)->second];
}

std::optional<ReferenceConfidence> LineageReadings::span_confidence(const LineageNode& node,
                                                                    const SpanConfidenceMap& spans) {
  if (spans.empty()) return std::nullopt;
  auto first_met = [&](const LineageNode& n) { return confidence_.try_emplace(&n).second; };
  after_children(node, first_met, [&](const LineageNode& n) {
    SpanConfidence found;
    if (n.expression) add_expression_hits(*n.expression, spans, found);
    for (const LineageNode* child : n.downstream)
      if (child)
        if (const SpanConfidence& below = confidence_.at(child)) combine(found, *below);
    confidence_[&n] = found;
  });
  return confidence_.at(&node);
}

SpanConfidence expression_span_confidence(const ast::Expression& expression, const SpanConfidenceMap& spans) {
  SpanConfidence found;
  if (!spans.empty()) add_expression_hits(expression, spans, found);
  return found;
}

SpanConfidence lineage_span_confidence(const LineageNode& node, const SpanConfidenceMap& spans) {
  SpanConfidence found;
  if (spans.empty()) return found;
  for_each_lineage_node(node, [&](const LineageNode& visited) {
    if (visited.expression) add_expression_hits(*visited.expression, spans, found);
  });
  return found;
}

std::vector<ColumnReference> expression_column_references(const ast::Expression& expression,
                                                          const semantic::Scope& scope, bool into_queries) {
  std::vector<ColumnReference> references;
  std::vector<QueryLevel> levels{{&scope, 0}};
  // Pre-order, children left to right; each node with the level it is read in.
  std::vector<std::pair<const ast::Expression*, std::size_t>> stack{{&expression, 0}};
  std::vector<const ast::Expression*> children;
  while (!stack.empty()) {
    const auto [node, level] = stack.back();
    stack.pop_back();
    if (node->kind() == K::Column) {
      const auto& column = node->as<ast::Column>();
      if (column.name.name.view() != "*") references.push_back(column_reference_in_levels(column, levels, level));
    }
    children.clear();
    traversal::push_child_refs(*node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      std::size_t child_level = level;
      if (starts_query(**it)) {
        if (!into_queries) continue;
        if (const semantic::Scope* nested = nested_scope(*levels[level].scope, *semantic::scope_query_node(**it))) {
          child_level = levels.size();
          levels.push_back({nested, level});
        }
      }
      stack.emplace_back(*it, child_level);
    }
  }
  return dedupe_column_references(std::move(references));
}

std::vector<ColumnReference> base_table_references(const lineage::BaseTableOutput& output) {
  return read_references<ColumnReference>(output);
}

namespace {

std::vector<ColumnUseReference> use_references(std::vector<ColumnReference> kept, std::optional<SpanPosition> span,
                                               bool unqualified, SpanConfidence found) {
  std::vector<ColumnUseReference> references;
  references.reserve(kept.size());
  for (ColumnReference& leaf : kept) {
    ColumnUseReference reference;
    reference.span = span;
    reference.column = std::move(leaf.column);
    reference.source_name = std::move(leaf.source_name);
    reference.source_alias = std::move(leaf.source_alias);
    reference.table = std::move(leaf.table);
    reference.table_source = leaf.table_source;
    reference.quoted = leaf.quoted;
    reference.unqualified = unqualified;
    reference.confidence = confidence_of_kind(leaf.source_kind);
    reference.source_kind = leaf.source_kind;
    references.push_back(std::move(reference));
  }
  if (found)
    for (ColumnUseReference& reference : references) reference.confidence = *found;
  return references;
}

}  // namespace

std::vector<ColumnUseReference> lineage_node_references(const QueryAnalysisContext& context, const LineageNode& node,
                                                        std::optional<SpanPosition> span, bool unqualified) {
  std::vector<ColumnReference> leaves;
  lineage_leaf_references(node, leaves);
  return use_references(dedupe_column_references(std::move(leaves)), span, unqualified,
                        context.span_confidence ? lineage_span_confidence(node, *context.span_confidence)
                                                : SpanConfidence{});
}

std::vector<ColumnUseReference> base_table_use_references(const QueryAnalysisContext& context,
                                                          const lineage::BaseTableOutput& output,
                                                          std::optional<SpanPosition> span, bool unqualified) {
  // The trace's other nodes are columns made for it, which carry no span.
  SpanConfidence found;
  if (context.span_confidence && !context.span_confidence->empty()) {
    if (output.projection) add_expression_hits(*output.projection, *context.span_confidence, found);
    for (const ast::Expression* step : output.steps) add_expression_hits(*step, *context.span_confidence, found);
  }
  // Every reference has the same span, qualification and confidence: deduplicated before they
  // are set, the same ones are kept.
  std::vector<ColumnUseReference> references = read_references<ColumnUseReference>(output);
  for (ColumnUseReference& reference : references) {
    reference.span = span;
    reference.unqualified = unqualified;
    reference.confidence = found.value_or(confidence_of_kind(SourceKind::Table));
  }
  return references;
}

std::optional<std::string> source_qualified_table_name(const ast::Expression* source) {
  if (!source || source->kind() != K::Table) return std::nullopt;
  return semantic::table_name_parts(source->as<ast::TableRef>());
}

std::optional<std::string> quoted_table_lookup_text(const ast::TableRef& table) {
  const bool quoted =
      table.name.quoted || (table.schema && table.schema->quoted) || (table.catalog && table.catalog->quoted);
  if (!quoted) return std::nullopt;
  std::string text;
  auto append = [&](const ast::Identifier& part) {
    if (!text.empty()) text += '.';
    if (!part.quoted) {
      text += part.name.view();
      return;
    }
    text += '"';
    for (char c : part.name.view()) text.append(c == '"' ? 2 : 1, c);
    text += '"';
  };
  if (table.catalog) append(*table.catalog);
  if (table.schema) append(*table.schema);
  append(table.name);
  return text;
}

std::string_view table_lookup_name(const std::string& table, const ast::Expression* source, DialectType dialect,
                                   std::string& storage) {
  // Where quotes keep no case the dotted name serves, as every other lookup of the table has it.
  if (!source || semantic::lowers_quoted(dialect)) return table;
  auto quoted = quoted_table_lookup_text(source->as<ast::TableRef>());
  if (!quoted) return table;
  storage = std::move(*quoted);
  return storage;
}

std::optional<std::string> data_type_sql(const ast::DataType& type, DialectType dialect) {
  // The nodes built for the copy bound its size, so the generator need not measure it.
  const std::uint64_t built_before = ast::nodes_built;
  const ast::ExprPtr node = ast::make_node(K::DataType, ast::DataType(type));
  const std::uint64_t bound = ast::nodes_built - built_before;
  Result<std::string> text = [&]() -> Result<std::string> {
    // Athena picks its settings by the tree; every other dialect has one set, shared.
    if (dialect == DialectType::Athena) return generate_with_dialect(builtin_dialect(dialect), *node, bound);
    gen::Generator generator(builtin_generator_config(dialect));
    if (dialect == DialectType::ClickHouse) generator.nullable_wrapping = -1;
    return gen::generate_sql_text(generator, *node, bound);
  }();
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace trelvane::analysis
