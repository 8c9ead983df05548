// What the column-use walk knows of one visited scope: the scope as written (its sources are
// what resolution sees), its path, the queries of its expression subqueries and the lineage
// built from its qualified form; and the lookups over its sources, made once per scope so
// that no column reference copies or rescans the source map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/column_uses/column_uses.h"
#include "analysis/records.h"
#include "ast/expression.h"
#include "core/node_classification.h"
#include "core/text_map.h"
#include "dialects/dialect.h"
#include "lineage/context.h"
#include "semantic/resolver.h"
#include "semantic/scope.h"
#include "traversal/children.h"

namespace trelvane::analysis {

// The CTE scopes the enclosing queries hand down to a scope, nearest first, and the first of
// them for each CTE node.
struct InheritedCtes {
  std::vector<lineage::ScopeIndex> scopes;
  lineage::CteScopesByNode by_node;
  std::uint64_t serial = 0;  // tells the lists of one walk apart
};

// The lineage of the whole qualified tree, flattened once: each scope traces from its own
// scope, which then sees no scope around it (correlated references are resolved through the
// enclosing records instead). One arena for all scopes, where a context per scope would copy
// every scope below it again; the caller's, which borrows the qualified tree.
class SharedLineage {
 public:
  // `memory` holds the walk's maps by node and outlives this.
  SharedLineage(lineage::LineageContext& context, std::pmr::memory_resource& memory);

  // The arena index of a scope of the qualified tree, or nothing for a scope outside it.
  std::optional<lineage::ScopeIndex> index_of(const semantic::Scope& scope) const;
  // What a scope of the qualified tree hands down to its children: its CTE scopes, then those
  // it inherited.
  InheritedCtes hand_down(const semantic::Scope& analysed, const InheritedCtes& inherited);
  // The CTE scopes a scope starts out seeing: its own, then those of the enclosing queries it
  // names. `inherited` outlives the traces.
  lineage::StartCtes start_of(lineage::ScopeIndex root, const InheritedCtes& inherited) const;
  // Copies of the scopes at the indices, for a context of its own.
  std::vector<semantic::Scope> scopes_at(const std::vector<lineage::ScopeIndex>& indices) const;
  // The arena, tracing from `root` with `start`; what was built from another root or list
  // stays its own. `ticket` (one new_ticket gave) stands for the caller's start: asked again
  // with the one entered last, the arena is handed back without comparing the lists.
  lineage::LineageContext& trace_from(lineage::ScopeIndex root, const lineage::StartCtes& start, std::uint64_t ticket);
  std::uint64_t new_ticket() noexcept { return ++tickets_; }

 private:
  lineage::LineageContext& context_;
  std::pmr::unordered_map<const semantic::Scope*, lineage::ScopeIndex> indices_;
  std::uint64_t serials_ = 0;
  std::uint64_t tickets_ = 0, entered_ = 0;  // 0: none entered
};

// Whether the schema lists a column of a table, each table resolved once for the statement.
class SchemaColumnCheck {
 public:
  SchemaColumnCheck(const semantic::SchemaIndex& schema, DialectType dialect, std::pmr::memory_resource& memory)
      : schema_(schema), dialect_(dialect), by_source_(&memory) {}
  // A table the schema resolves whose names (no "*" among them) do not include the column, as
  // the query names it (quoted: keeping its case where the dialect keeps quoted names). The
  // table is the table source read when known (found as the query names it), else `table`.
  bool lacks(const std::string& table, const ast::Expression* source, std::string_view column, bool quoted);

 private:
  // The table the schema resolves for the name; null as in tables_.
  const semantic::IndexedTable* resolved(std::string_view table) const;
  const semantic::IndexedTable* table_named(std::string_view table);
  const semantic::SchemaIndex& schema_;
  DialectType dialect_;
  // Null: not resolved, or its names include "*" (it lacks no column). By name for the
  // references without a table source; those with one are resolved once per source.
  TextMap<const semantic::IndexedTable*> tables_;
  std::pmr::unordered_map<const ast::Expression*, const semantic::IndexedTable*> by_source_;
};

// Where one scope record traces: the shared arena from the record's scope, or a context of
// its own for a scope the qualified tree does not hold. Either is worked out when the record
// first traces: most scopes of a long CTE chain never do, and the CTEs each sees grow with
// its place in the chain.
class ScopeLineage {
 public:
  // `analysed` and `inherited` (the CTE scopes the enclosing queries hand down, nearest
  // first) outlive the record.
  ScopeLineage(SharedLineage& shared, const semantic::Scope& analysed, const InheritedCtes& inherited,
               DialectType dialect)
      : shared_(&shared), analysed_(&analysed), inherited_(&inherited), dialect_(dialect) {}
  lineage::LineageContext& context();

 private:
  SharedLineage* shared_;
  const semantic::Scope* analysed_;
  const InheritedCtes* inherited_;
  DialectType dialect_;
  std::optional<lineage::ScopeIndex> root_;
  std::optional<lineage::StartCtes> start_;
  std::uint64_t ticket_ = 0;  // the shared arena's for start_
  std::unique_ptr<lineage::LineageContext> own_;
};

// A scope's place in the tree, "root.derived[0].branches[1]": each level holds its own step
// and its parent's place, and the text is made when a use first asks for it, so that a deep
// nesting whose levels use no column makes none (each text is as long as the nesting is deep).
// The parents outlive the place.
class ScopePath {
 public:
  explicit ScopePath(std::string_view root) : label_(root) {}
  ScopePath(const ScopePath& parent, std::string_view label, std::size_t index)
      : parent_(&parent), label_(label), index_(index) {}
  ScopePath(const ScopePath&) = delete;
  ScopePath& operator=(const ScopePath&) = delete;

  const std::string& text() const;

 private:
  const ScopePath* parent_ = nullptr;
  std::string_view label_;
  std::size_t index_ = 0;
  mutable std::string text_;  // empty until asked
};

class ScopeAnalysisRecord {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `generator` is the dialect the SQL texts of the uses are written in, made once for the
  // statement; it outlives the record.
  ScopeAnalysisRecord(const QueryAnalysisContext& context, const Dialect& generator, const semantic::Scope& written,
                      WrittenScopes::Level& level, const ScopePath& path, ScopeLineage lineage,
                      SchemaColumnCheck& schema_columns);
  ScopeAnalysisRecord(const ScopeAnalysisRecord&) = delete;
  ScopeAnalysisRecord& operator=(const ScopeAnalysisRecord&) = delete;

  const semantic::Scope& scope() const noexcept { return scope_; }
  const std::string& scope_path() const { return scope_path_.text(); }
  lineage::LineageContext& lineage() { return lineage_.context(); }
  semantic::Resolver& resolver() noexcept { return resolver_; }
  DialectType dialect() const noexcept { return dialect_; }
  const Dialect& generator() const noexcept { return generator_; }
  SchemaColumnCheck& schema_columns() noexcept { return *schema_columns_; }

  // What `source.column` reads, traced once per scope (the span left out, qualified): later
  // uses of the same column, written the same way, copy it. The pointer holds until the next
  // trace.
  using References = std::vector<ColumnUseReference>;
  template <class Trace>
  const References& traced(std::string_view source, const ast::Identifier& column, Trace&& trace) {
    if (const References* known = find_traced(source, column)) return *known;
    References references = trace();
    return add_traced(source, column, std::move(references));
  }

  // Whether a source of the scope's lineage is a base table that a reference reads without a
  // trace, decided once per source: the CTEs in sight are the same for every reference of the
  // record. A scope reads a few sources; past those the verdicts are not kept.
  template <class Decide>
  bool reads_base_table(const semantic::ScopeSource& source, Decide&& decide) {
    for (const auto& [known, verdict] : base_tables_)
      if (known == &source) return verdict;
    const bool verdict = decide();
    if (base_tables_.size() < kBaseTablesKept) base_tables_.emplace_back(&source, verdict);
    return verdict;
  }

  // The position of a query among the scope's expression subqueries (the node is matched by
  // identity, wrappers looked through), or kNone.
  std::size_t subquery_position(const ast::Expression& query) const;

  // ---- the sources, by position in the scope's source map ----
  std::size_t source_count() const noexcept { return scope_.sources.size(); }
  const std::string& source_name(std::size_t at) const;
  // Whether the source is seen by the condition of join `join` (kNone: by every clause): a
  // later join introducing a name equal to the source's hides it there.
  bool visible(std::size_t at, std::size_t join) const noexcept {
    return join == kNone || hidden_after_.empty() || hidden_after_[at] == kNone || hidden_after_[at] <= join;
  }
  // Whether the condition of join `join` (kNone: every clause) sees fewer than all sources.
  bool hides_sources(std::size_t join) const noexcept { return join != kNone && !hidden_after_.empty(); }
  // The same for the source of exactly that name.
  bool visible_source(std::string_view exact_name, std::size_t join) const;
  // The first visible source whose name equals `name` for the dialect, or kNone.
  std::size_t find_equal_source(std::string_view name, std::size_t join) const;
  // The schema table the resolver reads the source's columns from (a table source with no
  // column list of its own), or null.
  const semantic::IndexedTable* listed_table(std::size_t at) const;
  // The sources whose columns are not known (no list, an empty one, or one with "*"), in order.
  const std::vector<std::size_t>& open_sources();
  // The names of the scope's query outputs, in order.
  const std::vector<std::string>& output_names();
  // The same, each in the dialect's comparison form, a quoted name kept as the dialect keeps it.
  const std::vector<std::string>& normalized_output_names();

 private:
  const semantic::Scope& scope_;
  const ScopePath& scope_path_;
  ScopeLineage lineage_;
  DialectType dialect_;
  const Dialect& generator_;
  semantic::Resolver& resolver_;
  bool sources_known_;  // as the level found: no source is open
  const semantic::SchemaIndex& schema_;  // the one the resolver reads
  std::unordered_map<const ast::Expression*, std::size_t> subqueries_;
  // By position: the last join whose name hides the source, or kNone; empty when none does.
  std::vector<std::size_t> hidden_after_;
  TextMap<std::size_t> exact_;  // filled with hidden_after_
  // Each source's name in comparison form, by position, made at the first qualified reference;
  // scanned in order unless the scope has many sources, whose positions are then hashed by form.
  static constexpr std::size_t kScannedSources = 16;
  mutable std::optional<std::vector<std::string>> forms_;
  mutable TextMap<std::vector<std::size_t>> equal_;
  std::optional<std::vector<std::size_t>> open_;
  std::optional<std::vector<std::string>> output_names_;
  std::optional<std::vector<std::string>> normalized_output_names_;
  SchemaColumnCheck* schema_columns_;
  // What traced() found, in order. A scope traces a few columns, found by a scan; past
  // kScannedTraces they are found through `traced_index_`: by source, then by column (a
  // quoted name under a leading quote, which no unquoted name begins with).
  struct Traced {
    std::string source, column;
    bool quoted;
    References references;
  };
  const References* find_traced(std::string_view source, const ast::Identifier& column) const;
  const References& add_traced(std::string_view source, const ast::Identifier& column, References references);
  void index_traced(std::size_t at);
  static constexpr std::size_t kScannedTraces = 16, kFirstTraces = 4;
  std::vector<Traced> traced_;
  TextMap<TextMap<std::size_t>> traced_index_;
  static constexpr std::size_t kBaseTablesKept = 16;
  std::vector<std::pair<const semantic::ScopeSource*, bool>> base_tables_;
};

// The records of the enclosing scopes a correlated reference may reach, nearest first.
struct EnclosingRecords {
  ScopeAnalysisRecord* record = nullptr;
  const EnclosingRecords* next = nullptr;
};

// Where a reference is resolved: a scope record, seen whole or as the condition of one of its
// SELECT's joins sees it (sources of the later joins hidden).
struct ResolutionScope {
  ScopeAnalysisRecord& record;
  std::size_t join = ScopeAnalysisRecord::kNone;
};

// Query nodes (and the subquery and CTE nodes around them) are scopes of their own: the walk
// of a scope neither records nor enters them.
inline bool is_walked_as_scope(ast::Kind kind) {
  return is_query_kind(kind) || kind == ast::Kind::Subquery || kind == ast::Kind::Cte;
}

// Operators, parentheses, casts, CASE and the predicates hold their operands alone (no field of
// theirs is a clause of a use), so their children are walked without asking which clause each is.
template <class... Payloads>
bool holds_one_of(const ast::Expression& node) {
  return (node.try_as<Payloads>() || ...);
}
inline bool holds_operands_alone(const ast::Expression& node) {
  return node.kind() != ast::Kind::Filter &&
         holds_one_of<ast::BinaryOp, ast::Paren, ast::UnaryOp, ast::Between, ast::In, ast::LikeOp, ast::Cast,
                      ast::Interval, ast::Case, ast::Exists>(node);
}

// The query a subquery-like node stands for: subquery, alias, CTE, CREATE TABLE, PREPARE and
// parentheses looked through.
const ast::Expression& inner_query(const ast::Expression& node);

// ---- reference resolution ----

// `holds_uses`, when given, is set to whether the walk below the expression could record a use
// of its own there (false only where no node of it has a child in a clause that is one).
std::vector<ColumnUseReference> record_column_use(QueryAnalysisContext& context, const ast::Expression& expression,
                                                  ColumnUseContext use, const ResolutionScope& at,
                                                  const EnclosingRecords* enclosing, bool* holds_uses = nullptr);
// Appends what one column reads to `out`.
void resolve_column_reference(QueryAnalysisContext& context, const ast::Expression& column, ColumnUseContext use,
                              const ResolutionScope& at, const EnclosingRecords* enclosing,
                              std::vector<ColumnUseReference>& out);

// ---- the walk of one scope's node ----

struct ColumnUseWalk {
  // The child path from the scope's node, one list for the whole walk of the scope: the
  // segments below the walk's parent start at `below`.
  traversal::ChildPath* path = nullptr;
  std::size_t below = 0;
  bool top = false;
  bool set_operation_filter = false;
  const ast::Expression* parent = nullptr;
  ScopeAnalysisRecord* scope = nullptr;
  QueryAnalysisContext* context = nullptr;
  const EnclosingRecords* enclosing = nullptr;
  bool parent_holds_operands_alone = false;  // no child of the parent stands in a clause of a use
};

// Records the column uses under the walk's parent, in pre-order.
void walk_column_uses(const ColumnUseWalk& walk);
// Whether the walk below the top of a scope records the child of `parent` at `path` (its
// segments from `parent`) as a use.
bool records_below_top(const ast::Expression& parent, std::span<const traversal::ChildPathSegment> path);

// The SQL of one expression in the record's dialect under the context's guard; empty when it
// fails.
std::string expression_sql_for_dialect(const QueryAnalysisContext& context, const ScopeAnalysisRecord& record,
                                       const ast::Expression& expression);

// One use per join of the SELECT with a USING list or of a NATURAL kind.
void join_using_column_uses(QueryAnalysisContext& context, const ast::Select& select, ScopeAnalysisRecord& record,
                            const EnclosingRecords* enclosing);

}  // namespace trelvane::analysis
