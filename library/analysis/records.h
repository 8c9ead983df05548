// The records the parts of query analysis share: how sure a column reference is, the column
// references of projections and column uses, the per-call projection state with its scope
// arena, and the column-use records. Every record is made for one `analyze_query` call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/guard.h"
#include "core/text_map.h"
#include "lineage/context.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/set_operation_types.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"
#include "traversal/child_visitor.h"

namespace trelvane::gen {
class ClauseTexts;
}  // namespace trelvane::gen

namespace trelvane::analysis {

// "resolved", "ambiguous", "unknown" (optimizer::column_confidence_text).
using ReferenceConfidence = optimizer::ColumnConfidence;
// (start, end) of a column reference's span; the span confidence map holds only ambiguous
// and unknown entries.
using SpanPosition = optimizer::ReferencePosition;
using SpanConfidenceMap = optimizer::ConfidenceMap;

// A column reference without a span; output keys "sourceName", "sourceAlias", "sourceKind",
// "table", "column", "unqualified", "confidence".
struct ColumnReference {
  std::string column;  // "*" for a star
  std::optional<std::string> source_name;
  std::optional<std::string> source_alias;
  std::optional<std::string> table;
  bool unqualified = false;
  ReferenceConfidence confidence = ReferenceConfidence::Resolved;
  semantic::SourceKind source_kind = semantic::SourceKind::Unknown;
  // Not written out: the table source read, so that the schema check finds the table as the
  // query names it (quoted parts keep their case), and whether the column was quoted, so that
  // it finds the column so too.
  const ast::Expression* table_source = nullptr;
  bool quoted = false;
  // Equal as written out.
  bool operator==(const ColumnReference& other) const {
    return column == other.column && source_name == other.source_name && source_alias == other.source_alias &&
           table == other.table && unqualified == other.unqualified && confidence == other.confidence &&
           source_kind == other.source_kind;
  }
};

enum class Nullability : std::uint8_t { NonNull, Nullable, Unknown };
// "non_null", "nullable", "unknown".
std::string_view nullability_text(Nullability value) noexcept;

// What the schema says of one column: never NULL (a primary key), and its declared nullability.
struct ColumnNullability {
  bool never_null = false;
  std::optional<bool> nullable;
};
// Keyed by (table key, column key), both ASCII lower-cased.
using ColumnNullabilityMap = std::map<std::pair<std::string, std::string>, ColumnNullability>;

// A FROM/JOIN item under the name it is visible by, and the entry of the CTE it reads when it
// is a bare table name that names one.
struct FromItem {
  std::string_view name;  // the key of the scope's source map, in the tree or the scope
  const ast::Expression* item = nullptr;
  std::optional<std::size_t> cte;
};

// A scope's FROM items by name, a later item of a name replacing the earlier in place. Scanned
// while short; past that a hash index finds names, so a FROM list of hundreds of joins is read
// in linear time.
class FromItems {
 public:
  explicit FromItems(std::pmr::memory_resource* memory) : items_(memory), index_(memory) {}
  const FromItem* find(std::string_view name) const;
  // `name` must outlive the entry.
  void insert_or_assign(std::string_view name, const ast::Expression* item);
  std::size_t size() const noexcept { return items_.size(); }
  void reserve(std::size_t count) { items_.reserve(count); }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }
  auto begin() noexcept { return items_.begin(); }
  auto end() noexcept { return items_.end(); }

 private:
  static constexpr std::size_t kScanned = 8;
  std::pmr::vector<FromItem> items_;
  std::pmr::unordered_map<std::string_view, std::size_t> index_;  // filled past kScanned items
};

// The source a qualifier written as `text` (quoted or not) found, none when it found none.
// Outside the entry, so that its optional sees a complete type.
struct QualifiedSource {
  std::string_view text;
  bool quoted = false;
  std::string_view name;  // the key of the scope's source map
  const semantic::ScopeSource* source = nullptr;
  const FromItem* from = nullptr;
};

// One analysed scope of the qualified form, in the arena of the projection state.
// Its maps live in the projection state's buffer, freed with it at once.
struct AnalysisScopeEntry {
  explicit AnalysisScopeEntry(std::pmr::memory_resource* memory)
      : children(memory), from_names(memory), null_supplying(memory), answers(memory) {}
  const semantic::Scope* scope = nullptr;  // points into the call's scope tree
  std::pmr::vector<std::size_t> children;
  std::optional<std::pair<std::size_t, std::size_t>> branches;  // left, right
  const ast::Expression* node = nullptr;
  FromItems from_names;
  std::pmr::unordered_set<std::string, TextHash, std::equal_to<>> null_supplying;  // normalized source names
  // No source stands for an analysed query or may be filled with NULLs: only the schema can
  // tell whether a column read here is NULL.
  bool reads_tables_only = false;
  // The GROUP BY items when a grouping construct is among them, found at the first output or
  // column asked of the entry (every one asks).
  bool grouping_found = false;
  const std::vector<ast::ExprPtr>* grouping_items = nullptr;
  // Each output's nullability once answered, by position.
  std::pmr::vector<std::optional<Nullability>> answers;
  // The columns of a scope mostly name a few sources, one after another.
  std::optional<QualifiedSource> last_qualified;
};

// What the projections read through lineage nodes, worked out once per node from the nodes
// below it: the deduplicated references of its leaves, and how sure its recorded spans make
// them. The projections of each level of a long set operation read all the steps below that
// level, which walking again for every level would make quadratic.
class LineageReadings {
 public:
  // The first of each group of equal references of the leaves, in depth-first order.
  const std::vector<ColumnReference>& leaf_references(const lineage::LineageNode& node);
  // Ambiguous when any span under the node was recorded ambiguous, else unknown when any was
  // recorded, else none; `spans` is the same on every call.
  std::optional<ReferenceConfidence> span_confidence(const lineage::LineageNode& node, const SpanConfidenceMap& spans);

 private:
  // The entries by node live in one buffer, freed at once: each projection meets a few nodes.
  std::pmr::monotonic_buffer_resource memory_{1024};
  std::vector<std::vector<ColumnReference>> lists_{{}};  // the first one empty
  std::pmr::unordered_map<const lineage::LineageNode*, std::size_t> list_of_{&memory_};
  std::pmr::unordered_map<const lineage::LineageNode*, std::optional<ReferenceConfidence>> confidence_{&memory_};
};

enum class OutputProjectionStatus : std::uint8_t {
  Found,
  Padded,  // found, but some branch of a name-aligned set operation lacks the column
  NotFound,
};

struct OutputProjection {
  const ast::Expression* expression = nullptr;
  OutputProjectionStatus status = OutputProjectionStatus::NotFound;
};

// The projection state of one call. Its maps by node live in one buffer, freed at once; the
// first part of it inside the state, which lives on the caller's stack: a request of 2 KB from
// malloc is one for its large bins, which sweeps its fast bins together on every call.
struct ProjectionNullabilityContext {
  alignas(std::max_align_t) std::byte memory_bytes[2048];
  std::pmr::monotonic_buffer_resource memory{memory_bytes, sizeof memory_bytes};
  std::vector<AnalysisScopeEntry> entries;
  const semantic::SchemaIndex* schema = nullptr;  // none without a schema
  const ColumnNullabilityMap* column_nullability = nullptr;
  const SpanConfidenceMap* recorded_spans = nullptr;
  // The requests being answered, innermost last: no deeper than the nullability depth limit.
  std::pmr::vector<std::pair<std::size_t, std::size_t>> in_progress{&memory};
  DialectType dialect = DialectType::Generic;
  std::pmr::unordered_map<const semantic::Scope*, std::size_t> scope_identities{&memory};
  std::pmr::unordered_map<const semantic::Scope*, std::unique_ptr<lineage::LineageContext>> lineage_cache{&memory};
  LineageReadings lineage_readings;
  // Per query node, its output names and the SELECT its projections come from (null: none). Each
  // level of a long set operation asks, and a positional one's are those of its left operand.
  std::pmr::unordered_map<const ast::Expression*, std::vector<std::string>> output_names{&memory};
  std::pmr::unordered_map<const ast::Expression*, const ast::Select*> projection_selects{&memory};
  optimizer::SetOperationTypeContext set_operation_types;
  // Per entry, filled at its first unqualified column: each normalized output name of its
  // sources -> the one entry of the scope's source map that has it, null when several do; none
  // when the names of a source cannot be told. One pass over the sources serves every column.
  std::unordered_map<
      std::size_t, std::optional<std::unordered_map<std::string, const std::pair<std::string, semantic::ScopeSource>*>>>
      unqualified_sources;
  // Per source of an entry that a derived table or CTE stands behind: the names it outputs,
  // filled at the first column read through it; for a long list, also the position of each
  // normalized name (none when several outputs have it), as every column of a wide one is read.
  struct SourceOutputs {
    std::optional<std::vector<ast::Identifier>> names;
    TextMap<std::optional<std::size_t>> positions;
  };
  std::pmr::unordered_map<const semantic::ScopeSource*, SourceOutputs> source_outputs{&memory};
  semantic::KeptAlignments alignments{&memory};  // of the set operations that align by name
  // Per name-aligned set operation and output position, the projection behind it: each level of
  // a BY NAME chain asks for those of the levels below.
  std::pmr::map<std::pair<const ast::Expression*, std::size_t>, OutputProjection> aligned_projections{&memory};
};

// ---- column uses ----------------------------------------------------------------------------

enum class ColumnUseContext : std::uint8_t {
  Join,
  Filter,
  Group,
  Having,
  Qualify,
  WindowPartition,
  WindowOrder,
  WindowFrame,
  Order,
  AggregateOrder,
  SetOperationFilter,
};
// "join", "filter", "group", "having", "qualify", "window_partition", "window_order",
// "window_frame", "order", "aggregate_order", "set_operation_filter".
std::string_view column_use_context_text(ColumnUseContext context) noexcept;

// Output keys "sourceName", "sourceAlias", "sourceKind", "table", "column", "unqualified",
// "confidence", "span" (left out when absent).
struct ColumnUseReference {
  std::optional<SpanPosition> span;
  std::string column;
  std::optional<std::string> source_name;
  std::optional<std::string> source_alias;
  std::optional<std::string> table;
  bool unqualified = false;
  ReferenceConfidence confidence = ReferenceConfidence::Resolved;
  semantic::SourceKind source_kind = semantic::SourceKind::Unknown;
  // Not written out: the table source read and whether the column was quoted, for the schema
  // check (as in ColumnReference).
  const ast::Expression* table_source = nullptr;
  bool quoted = false;
  // Equal as written out.
  bool operator==(const ColumnUseReference& other) const {
    return span == other.span && column == other.column && source_name == other.source_name &&
           source_alias == other.source_alias && table == other.table && unqualified == other.unqualified &&
           confidence == other.confidence && source_kind == other.source_kind;
  }
};

// Output keys in field order; "span" left out when absent.
struct ColumnUse {
  ColumnUseContext context = ColumnUseContext::Filter;
  std::string scope_path;
  std::string expression_path;
  std::string expression_sql;
  std::optional<SpanPosition> span;
  std::vector<ColumnUseReference> references;
};

// The column-use state of one call.
struct QueryAnalysisContext {
  std::optional<ComplexityGuardOptions> guard;
  std::vector<ColumnUse> column_uses;
  const semantic::SchemaIndex* schema_index = nullptr;  // an empty index without a schema
  const SpanConfidenceMap* span_confidence = nullptr;
  DialectType dialect = DialectType::Generic;
  // ast::nodes_built when the analysis began: the nodes built since bound every tree it holds.
  std::uint64_t nodes_built_before = 0;
  // The clause conditions written inside the texts written so far, each as it is alone.
  gen::ClauseTexts* clause_texts = nullptr;
  // The children of one node of a recorded expression, refilled at each node: one list serves
  // every use of the statement.
  std::vector<const ast::Expression*> child_scratch;
  // The expression path of the use being recorded, rewritten for each.
  std::string path_scratch;
  // The segments from a node of a recorded expression to each of its children.
  std::vector<traversal::ChildPathSegment> host_path_scratch;
};

}  // namespace trelvane::analysis
