// The lineage context: the scope tree of one prepared statement flattened into an arena, the
// arena of the nodes built over it, and what the builder shares between its steps (nodes
// already built on the same terms, the virtual sources being followed, the node budget).
// Internal to the lineage files.
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/node_classification.h"
#include "core/text_map.h"
#include "lineage/lineage.h"
#include "semantic/output_names.h"

namespace trelvane::lineage {

// Past this many steps (nodes made and references traced) a trace stops with an error rather
// than grow without bound: shared steps keep real queries far below it.
inline constexpr std::size_t kMaxLineageSteps = 1000000;

using ScopeIndex = std::uint32_t;
using VisibleId = std::uint32_t;  // an interned list of visible CTE scopes

struct ScopeEntry {
  const semantic::Scope& scope;  // its child lists are read through the index lists below
  std::pmr::vector<ScopeIndex> subqueries, derived, ctes, branches;  // in the context's arena
  std::optional<ScopeIndex> parent;
};

// A column reference found in an expression: its qualifier as written, if any, and its name,
// both read in place in the tree.
struct ColumnReference {
  const ast::Identifier* table = nullptr;
  std::string_view name;
  bool quoted = false;
};

// A column name a trace follows, and whether the reference wrote it in quotes: the leaf it
// reaches keeps the quotes, so that a schema check does not take Wide for "Wide".
struct ColumnName {
  ColumnName(std::string_view text, bool quoted = false, bool by_caller = false)
      : text(text), quoted(quoted), by_caller(by_caller) {}
  operator std::string_view() const noexcept { return text; }
  // The quotes it is matched by (column_match_form): none for a name the caller gave.
  std::optional<bool> reference() const { return by_caller ? std::nullopt : std::optional(quoted); }
  std::string_view text;
  bool quoted = false;
  // A name the caller gave, not one the query writes: the column a star stands in for when the
  // caller's target is found through it.
  bool by_caller = false;
};

// The lateral aliases of one SELECT: each alias name's first projection, and, per aliasing
// projection once worked out, the references it reads. Made at the first unqualified reference
// of the SELECT: once qualified against a schema, most SELECTs have none.
struct LateralAliases {
  TextMap<std::size_t> first;
  std::vector<std::optional<std::vector<ColumnReference>>> reads;
  // Each projection's place in the list, made when a reference first reads an alias.
  std::unordered_map<const ast::Expression*, std::size_t> positions;
};

// Lists of names this long are scanned for a name; a longer one is looked up by its names, kept
// at the first ask: every column of a wide query is asked for.
inline constexpr std::size_t kScannedNames = 16;

// Per name in the form a step matches it: the first output that has it, and whether a later
// one has it too.
struct FirstOutput {
  std::size_t first = 0;
  bool repeated = false;
};
using OutputsByName = TextMap<FirstOutput>;

// The first of a list of `count` names equal to `wanted`, and whether a later one is too (told
// only when `repeats`): a short list is scanned, a long one looked up in the map `kept()` gives,
// made at the first ask. `forms(each)` calls each(name, index) in order until each gives false.
template <class Forms, class Kept>
std::optional<FirstOutput> first_named(std::size_t count, std::string_view wanted, Forms forms, Kept kept,
                                       bool repeats = true) {
  std::optional<FirstOutput> first;
  if (count <= kScannedNames) {
    forms([&](std::string_view form, std::size_t i) {
      if (form != wanted) return true;
      if (first) first->repeated = true;
      else first = FirstOutput{i};
      return repeats && !first->repeated;
    });
    return first;
  }
  std::optional<OutputsByName>& names = kept();
  if (!names) {
    names.emplace().reserve(count);
    forms([&](std::string_view form, std::size_t i) {
      if (auto [at, made] = names->try_emplace(std::string(form), FirstOutput{i}); !made) at->second.repeated = true;
      return true;
    });
  }
  if (auto found = names->find(wanted); found != names->end()) first = found->second;
  return first;
}

// The outputs of one SELECT as the builder matches targets against them, each part worked out
// at its first ask: a wide SELECT is asked for each of its columns.
struct SelectOutputs {
  explicit SelectOutputs(std::pmr::memory_resource* memory) : by_position(memory) {}
  // The projection of each output up to the first star (an AS (a, b) list makes several).
  std::pmr::vector<const ast::Expression*> by_position;
  bool has_star = false;
  bool plain = true;  // no star and no AS (a, b) list: output N is projection N
  std::vector<OutputColumn> outputs;  // listed for a SELECT that is not plain
  // A wide SELECT's names by index into by_position (plain) or outputs, made at the first name
  // asked: names the caller gives, names references read.
  std::optional<OutputsByName> normalized, reference_forms;
  // A narrow SELECT's names in the same two forms, in order, made at the first name asked: a
  // step into a derived table or CTE asks for each column it reads.
  using ListedForms = std::vector<std::pair<std::string, std::size_t>>;  // form, index as above
  std::optional<ListedForms> listed_normalized, listed_reference_forms;
  // The one source its stars stand for, once asked: the table of a name found through them.
  std::optional<std::optional<std::string>> star_table;
};

// The CTE scopes handed down by enclosing queries, by CTE node: the first scope listed for each.
using CteScopesByNode = std::unordered_map<const ast::Cte*, ScopeIndex>;

// The CTE scopes a trace starts out seeing: `listed`, in order, then the scope of each CTE
// that `names` finds among `inherited` (unless a listed scope holds the same node). Each name
// finds one CTE, so these need no order.
struct StartCtes {
  std::vector<ScopeIndex> listed;
  const semantic::CteSources* names = nullptr;
  const CteScopesByNode* inherited = nullptr;
  // Tells apart the lists a caller made one after another at the same address.
  std::uint64_t serial = 0;
  bool operator==(const StartCtes&) const = default;
};

// One part of a list of visible CTE scopes: the CTEs of a scope, or the start's listed or named
// ones, less those whose index lies in [hidden_from, hidden_to): a CTE's body does not see
// itself or the CTEs after it in a WITH that is not recursive, and a scope's CTEs come before its
// index. A step puts a part before those it saw instead of copying them, so that a step costs no
// more in a long WITH list.
struct VisiblePart {
  enum class Kind : std::uint8_t { Owned, Listed, Named };
  Kind kind = Kind::Listed;
  ScopeIndex owner = 0;  // whose CTEs an owned part holds
  ScopeIndex hidden_from = 0, hidden_to = 0;
  bool hides(ScopeIndex scope) const noexcept { return hidden_from <= scope && scope < hidden_to; }
  bool operator==(const VisiblePart&) const = default;
};
// Nearest first; a context makes its lists in its arena's memory.
using VisibleParts = std::pmr::vector<VisiblePart>;

// A map of a context whose entries live in its arena's buffer, freed with it at once.
template <class Key, class Value, class Hash = std::hash<Key>>
using ArenaMap = std::pmr::unordered_map<Key, Value, Hash>;

struct VisiblePartsHash {
  std::size_t operator()(const VisibleParts& parts) const noexcept;
};

// The nodes of a context, which keep their addresses: made in blocks that double, each node
// built when it is asked for. The blocks, the nodes' downstream lists and the step memo take
// their memory from one buffer that grows, freed at once with the arena: a trace's steps then
// cost no allocation each, and freeing them none.
class NodeArena {
 public:
  NodeArena();
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();
  LineageNode& emplace_back();
  std::size_t size() const noexcept { return made_; }
  std::pmr::memory_resource* memory() noexcept { return &memory_; }

  // The first buffer of a thread's arenas, lent to one arena at a time: the calls of a thread
  // then build their steps in memory the last call left warm, and ask the heap for none.
  struct KeptBuffer;

 private:
  struct Block {
    LineageNode* nodes;
    std::size_t capacity;
  };
  // The thread's buffer while this arena has it; another arena of the thread meanwhile starts
  // on the heap. Shared, so that an arena outliving its thread keeps the buffer alive.
  std::shared_ptr<KeptBuffer> lent_;
  std::pmr::monotonic_buffer_resource memory_;
  std::vector<Block> blocks_;
  std::size_t used_ = 0, made_ = 0;  // used_: the nodes built in the last block
};

// A column of a base table that a trace would end in: the table's source and the column as read.
struct BaseTableRead {
  const semantic::ScopeSource* source = nullptr;
  std::string_view column;
  bool quoted = false;
};

// A step into a derived table or CTE that reads of base-table outputs follow: the column read,
// from the step's scope and the CTEs it sees, matched by the reference's quotes.
struct StepRead {
  ScopeIndex scope = 0;
  VisibleId visible = 0;
  std::string_view column;
  std::optional<bool> reference;
  bool operator==(const StepRead&) const = default;
};

struct StepReadHash {
  std::size_t operator()(const StepRead& read) const noexcept;
};

struct LineageContext {
  // The scope trees the arena was given to keep; a borrowed tree outlives the context instead.
  std::forward_list<semantic::Scope> owned_trees;
  bool sources_omitted = false;
  ScopeIndex root = 0;
  DialectType dialect = DialectType::Generic;

  NodeArena nodes;
  std::vector<ScopeEntry> scopes;  // after the arena, which their index lists take memory from
  std::pmr::vector<ast::ExprPtr> made{nodes.memory()};  // expressions the builder made for its nodes
  const ast::Expression* null_node = nullptr;
  std::size_t step_budget = kMaxLineageSteps;
  std::size_t steps = 0;
  bool over_budget = false;
  bool traced = false;  // a trace of the frame has asked the memo: counted reads go to `built` at once
  bool subqueries_scoped = true;  // the scope tree holds the expression subqueries (see build_scope)
  bool in_first_frame = false;  // the frame is the one the context was first entered with
  // The entry of visible_below's memo found last, by its key; none is all ones. Kept here, where
  // the flags leave room: past 1032 bytes a context is one the heap keeps in no per-thread list.
  VisibleId last_below_id = 0;
  std::uint64_t last_below_key = ~std::uint64_t{0};

  // The steps built, by their terms: entries and keys live in the arena's buffer. A step read
  // without its nodes (base_table_output_reads) holds the steps it counted, given back when the
  // step is built after all, so that it counts once as a built one would.
  struct CountedSteps {
    std::size_t steps = 0;
  };
  std::pmr::unordered_map<std::string_view, std::variant<const LineageNode*, ErrorHandle, CountedSteps>, TextHash,
                          std::equal_to<>>
      built{nodes.memory()};
  // The key of the step last looked up in `built`, in the arena's memory.
  std::pmr::string key_buffer{nodes.memory()};
  // The reads by position of a scope's output (base_table_output_reads) counted while no trace
  // of the frame has asked the memo, in the order of their terms: their keys are written into
  // `built` only when a trace is to ask it, so that a statement read field by field without a
  // trace writes none.
  struct CountedRead {
    ScopeIndex scope = 0;
    VisibleId visible = 0;
    std::uint64_t position = 0;
    std::size_t steps = 0;
  };
  std::pmr::vector<CountedRead> counted_reads{nodes.memory()};
  // Writes the counted reads into `built` and sends later ones there: a trace asks it now.
  void begin_traces();
  ArenaMap<const ast::Select*, SelectOutputs> select_outputs{nodes.memory()};
  // Per scope, the names of its FROM items, once asked for (scope_source_names).
  std::vector<std::optional<std::vector<std::string>>> source_names;
  // What few traces ask for, made at the first ask: a context smaller than a kilobyte is one the
  // heap hands out and takes back from its per-thread lists, where a larger one costs a search.
  struct Occasional {
    explicit Occasional(std::pmr::memory_resource* memory)
        : lateral_aliases(memory), scopes_by_node(memory), star_columns(memory), listed_names(memory),
          alignments(memory), aligned_names(memory), step_reads(memory), step_read_list(memory) {}
    ArenaMap<const ast::Select*, LateralAliases> lateral_aliases;
    // The scopes by node, in arena order, for find_scope_index; made at its first call.
    ArenaMap<const ast::Expression*, std::vector<ScopeIndex>> scopes_by_node;
    std::set<std::pair<ScopeIndex, std::string>> following;  // virtual sources and pivots on the current path
    // The columns made to read a name through a star (find_projection), none of a SELECT's own.
    std::pmr::unordered_set<const ast::Expression*> star_columns;
    // A long column list's names by scope and form (listed_column_ordinal).
    ArenaMap<std::uint64_t, std::optional<OutputsByName>> listed_names;
    semantic::KeptAlignments alignments;  // of the set operations that align by name
    // A wide name-aligned set operation's column names: those the caller gives, those references read.
    ArenaMap<const ast::Expression*, std::array<std::optional<OutputsByName>, 2>> aligned_names;
    // What the steps the reads follow read (add_query_step_reads), the frame's: a column several
    // reads step into, as a CTE's read from the FROM and from a subquery, is read once. The keys'
    // texts live in the arena's buffer.
    struct StepReads {
      const ast::Expression* projection = nullptr;  // none: the step reads anything else
      std::size_t first = 0, count = 0;             // its reads in `step_read_list`
    };
    ArenaMap<StepRead, StepReads, StepReadHash> step_reads;
    std::pmr::vector<BaseTableRead> step_read_list;
  };
  Occasional& occasional();
  bool is_star_column(const ast::Expression& projection) const {
    return occasional_ && occasional_->star_columns.contains(&projection);
  }

  LineageNode& new_node();
  // Counts one step; false once the budget is spent.
  bool take_step();
  const ast::Expression* keep(ast::ExprPtr expression);
  const ScopeEntry& entry(ScopeIndex index) const { return scopes[index]; }

  // Traces from now on start at `root`, which sees no scope above it, and see the CTE scopes of
  // `start` first. The nodes built from another root or start stay (traces may keep them), but
  // not its memo: a step there may have climbed above this root. One arena serves every scope
  // traced from.
  void enter(ScopeIndex root, StartCtes start);
  // Back to the root and start the context was first entered with; asked before each read.
  void enter_first_frame() {
    if (in_first_frame) root = first_->first;
    else enter_first_frame_again();
  }
  const StartCtes& start() noexcept { return current().start; }
  // The visible list of a trace's first step; each read and trace asks, the first one makes it.
  VisibleId start_visible() {
    if (frame_ && frame_->start_visible) return *frame_->start_visible;
    return make_start_visible();
  }
  // The first visible CTE scope that defines `name`, if any.
  std::optional<ScopeIndex> find_visible_cte(VisibleId visible, std::string_view name) {
    // Most statements define none: each qualified read of a table asks.
    if (defined_ctes.empty()) return std::nullopt;
    return find_defined_cte(visible, name);
  }
  // What the steps into a scope see: its CTEs, then those visible to it.
  VisibleId visible_below(ScopeIndex scope, VisibleId visible) {
    // The steps of a read or trace mostly ask for the pair asked last.
    const std::uint64_t key = (std::uint64_t{scope} << 32) | visible;
    return key == last_below_key ? last_below_id : find_visible_below(key);
  }
  // What a scope sees from where it is written, whatever path the trace came by: the CTEs
  // visible where its WITH stands and, for a CTE, those before it in its WITH (all of them in
  // a recursive one).
  VisibleId visible_from_written(ScopeIndex scope) {
    // The root sees what the start sees: each field's read asks.
    return scope == root ? start_visible() : visible_written_below_root(scope);
  }

  // The CTEs the scopes define, in arena order (flatten_borrowed_scope_tree): a name none of
  // them has is visible nowhere, which spares the lists a look-up for every table read.
  std::vector<const ast::Cte*> defined_ctes;

  // By scope, whether the current path has entered it: a CTE read from its own body is not
  // entered again, nor a derived table read from inside itself (laterals that read each other).
  // All false between traces.
  std::vector<bool> entered_scopes;
  // Marks the scope entered (or no longer): the list grows to the scopes at the first mark.
  void set_entered(ScopeIndex scope, bool entered) {
    if (entered_scopes.size() <= scope) entered_scopes.resize(scopes.size());
    entered_scopes[scope] = entered;
  }
  bool is_entered(ScopeIndex scope) const { return scope < entered_scopes.size() && entered_scopes[scope]; }
  // The stack of the walk for a projection's column references, kept from projection to projection.
  std::vector<const ast::Expression*> reference_walk;

 private:
  // By name: the CTE scopes of a list, in order; made on the first look-up in a long list.
  struct ListNames {
    TextMap<std::vector<ScopeIndex>> by_name;
    bool made = false;
  };
  std::span<const ScopeIndex> part_list(const VisiblePart& part) const;
  // The names of a part's list, kept for a long one only (null for a short one, scanned instead).
  ListNames* part_names(const VisiblePart& part);
  // The scopes of the list that may define `name`: a short list whole, else those indexed under it.
  std::span<const ScopeIndex> candidates(std::span<const ScopeIndex> list, ListNames* names, std::string_view name);
  // The first scope of the list that defines `name` and is not left out.
  std::optional<ScopeIndex> first_in_list(std::span<const ScopeIndex> list, ListNames* names, std::string_view name,
                                          const VisiblePart& part);
  bool list_holds(std::span<const ScopeIndex> list, ListNames* names, ScopeIndex scope);
  std::optional<ScopeIndex> named_scope(std::string_view name);
  std::optional<ScopeIndex> first_in_part(const VisiblePart& part, std::string_view name);
  VisibleId intern_visible(VisibleParts parts);
  void enter_first_frame_again();
  VisibleId make_start_visible();
  VisibleId find_visible_below(std::uint64_t key);
  VisibleId visible_written_below_root(ScopeIndex scope);
  // The written list of a scope whose parent's is known.
  VisibleId written_below(ScopeIndex scope, VisibleId parent_visible);

  // A root and what its traces start out seeing.
  struct Frame {
    Frame(ScopeIndex root, StartCtes start, std::pmr::memory_resource* memory)
        : root(root), start(std::move(start)), written(memory) {}
    ScopeIndex root = 0;
    StartCtes start;
    ListNames start_names;
    std::optional<VisibleId> start_visible;
    ArenaMap<ScopeIndex, VisibleId> written;  // scope -> visible_from_written
  };
  // The frame traces run in; a context never entered is entered at its root, seeing no CTE first.
  Frame& current() { return frame_ ? *frame_ : enter_at_root(); }
  Frame& enter_at_root();
  std::optional<ScopeIndex> find_defined_cte(VisibleId visible, std::string_view name);

  std::unique_ptr<Occasional> occasional_;  // freed before the arena it allocates from
  std::optional<Frame> frame_;
  std::optional<std::pair<ScopeIndex, StartCtes>> first_;
  ArenaMap<ScopeIndex, ListNames> owned_names_{nodes.memory()};
  // The visible lists met so far, the frame's; they name its start's parts, so a new frame drops them.
  std::pmr::vector<VisibleParts> visible_lists_{nodes.memory()};
  // Their ids by the lists' hashes: the lists themselves are kept once, above.
  std::pmr::unordered_multimap<std::size_t, VisibleId> visible_ids_{nodes.memory()};
  ArenaMap<std::uint64_t, VisibleId> below_{nodes.memory()};  // (scope, visible) -> visible_below
};

// Whether the scope is the CTE of exactly that name.
bool defines_cte(const ScopeEntry& entry, std::string_view name);

// An empty context; analysis contexts omit node sources.
std::unique_ptr<LineageContext> new_context(DialectType dialect, bool sources_omitted);

// Flattens the scope tree into the arena, children before their parent; the scope's index. The
// arena keeps the tree it is given; a borrowed tree must outlive the context.
ScopeIndex flatten_scope_tree(LineageContext& context, semantic::Scope scope);
ScopeIndex flatten_borrowed_scope_tree(LineageContext& context, const semantic::Scope& scope);

// A prepared statement and a fresh context over its scope tree (see build_scope for
// `expression_subqueries`).
Result<LineageTree> lineage_tree_of(Result<PreparedStatement> prepared, std::optional<DialectType> dialect,
                                    bool expression_subqueries = true);
// The tree's context made afresh over its statement's scopes, nothing traced or counted yet.
void rescope_lineage_tree(LineageTree& tree, DialectType dialect, bool expression_subqueries);

// The lineage of one output column of a scope of the arena, which sees the CTEs visible where it
// is written (the root: those the start sees).
Result<const LineageNode*> trace_output_column(LineageContext& context, ScopeIndex scope, const ColumnTarget& target);
// The arena entry made from a scope of the tree the arena was flattened from (its copy stands
// for the same node), if any.
std::optional<ScopeIndex> find_scope_index(LineageContext& context, const semantic::Scope& scope);

// The projection making an output column, and the base-table columns its trace would end in.
struct BaseTableOutput {
  const ast::Expression* projection = nullptr;
  std::vector<BaseTableRead> reads;  // the leaves in the trace's order, repeats kept
  // The projections of the derived tables and CTEs the reads step into, as the trace's steps
  // below the first hold them.
  std::vector<const ast::Expression*> steps;
};
// What the trace of output `position` of `scope` would end in when its projection reads only
// qualified columns of base tables the scope names (no star, nested query, CTE or derived
// table on the way), made without building its nodes. The steps the trace would take count as
// taken the first time; none when it reads anything else, was traced already or would not fit
// the budget, and the trace itself is to be asked.
std::optional<BaseTableOutput> base_table_output_reads(LineageContext& context, ScopeIndex scope,
                                                       std::uint64_t position);
// The same into `out` (its memory reused; whether it was read), where also a qualified reference
// to a derived table or CTE of the scope whose column's projection reads only base-table columns
// of its own query is followed that one step, as the trace would (its column list, quotes and
// the CTEs it sees), the step's own reads in the reference's place.
bool base_table_output_reads_through_queries(LineageContext& context, ScopeIndex scope, std::uint64_t position,
                                             BaseTableOutput& out);
// What trace_table_column would end in, into `out` (its memory reused; whether it was read), when
// `table` is a derived table or CTE of the root whose `column` is made by a projection reading
// only base-table columns of its own query: that step's reads, the step in `out.steps` (no
// projection of the root's own). Counted as the trace would count its steps; false, counting
// nothing, when the step is built already or would not fit the budget.
bool table_column_reads_through_query(LineageContext& context, std::string_view table, ColumnName column,
                                      BaseTableOutput& out);

// Where a trace stands: the scope and the CTE scopes visible from outside its query.
struct TracePoint {
  ScopeIndex scope = 0;
  VisibleId visible = 0;
};

// The same as build_lineage_node(context, position, {scope, visible, 0}, {}) would end in, no CTE
// entered: a scope traced as seen from elsewhere (an expression subquery from its enclosing root).
bool base_table_output_reads_seen_from(LineageContext& context, ScopeIndex scope, VisibleId visible,
                                       std::uint64_t position, BaseTableOutput& out);

// Names a step carries down: the scope name, the source name and the
// reference node name; and, when the step's column is one a reference in the query reads,
// whether that reference is quoted.
struct StepNames {
  std::string_view scope_name;
  std::string_view source_name;
  std::string_view reference_name;
  std::optional<bool> quoted = std::nullopt;
};

// The form in which a step's column and the names a scope exposes are matched. A column read by
// a reference in the query (`reference` set: its quotes) matches as the dialect resolves names:
// quoted ones keep their case where the dialect keeps it, unquoted ones fold, so that under
// PostgreSQL a does not name "A". A name the caller gives (`reference` empty) is folded as
// written, and so is every exposed name, quotes or not: callers name outputs as they are listed.
std::string column_match_form(std::string_view name, bool quoted, std::optional<bool> reference, DialectType dialect);

// ---- small shared readings (node_builder.cpp) ----

const ast::Expression* skip_parens(const ast::Expression* node);
// Through subquery, CTE and parenthesis wrappers, repeatedly.
const ast::Expression* without_query_wrappers(const ast::Expression* node);
// Semi and anti joins add no source a column or star can read.
bool is_semi_or_anti(ast::JoinKind kind);

// ---- the node builder (node_builder.cpp) ----

std::unexpected<ErrorHandle> unresolved(const ColumnTarget& target, ColumnResolutionReason reason);

// "lineage exceeds its budget of {} steps".
SqlError step_budget_error(std::size_t budget);

Result<const LineageNode*> build_lineage_node(LineageContext& context, const ColumnTarget& target, TracePoint at,
                                              StepNames names);
// The query a scope stands for, through subquery, CTE and parenthesis wrappers. Each read and
// step asks: most scopes stand for their SELECT itself.
inline const ast::Expression* scope_query(const ScopeEntry& entry) {
  const ast::Expression* node = entry.scope.expression;
  return node && node->kind() == ast::Kind::Select ? node : without_query_wrappers(node);
}
void set_node_origin(LineageNode& node, const ScopeEntry& entry, std::string_view source_name,
                     std::string_view reference_name);
LineageSourceKind lineage_source_kind_of(const ScopeEntry& entry, semantic::ScopeType type, std::string_view source_name,
                                         std::size_t reference_length);
void apply_source_entry(LineageNode& node, std::string_view name, const semantic::ScopeSource& source);
// A column named `name` with a copy of `table` (or no table).
ast::ExprPtr make_source_column(std::string_view name, const ast::Identifier* table);

// Column references under an expression, right to left; nested queries are not entered (they
// go to `queries` when given). A window naming one of `windows` also reads that window's
// partition and ordering.
std::vector<ColumnReference> collect_column_references(const ast::Expression& expression,
                                                       const std::vector<ast::NamedWindow>* windows = nullptr,
                                                       std::vector<const ast::Expression*>* queries = nullptr);
// The same with the walk's stack kept by the caller from call to call.
std::vector<ColumnReference> collect_column_references(const ast::Expression& expression,
                                                       const std::vector<ast::NamedWindow>* windows,
                                                       std::vector<const ast::Expression*>* queries,
                                                       std::vector<const ast::Expression*>& stack);
// The same into `out`, whose memory is reused: what it held is replaced.
void collect_column_references(const ast::Expression& expression, const std::vector<ast::NamedWindow>* windows,
                               std::vector<const ast::Expression*>* queries, std::vector<const ast::Expression*>& stack,
                               std::vector<ColumnReference>& out);

std::string normalized(std::string_view text, DialectType dialect);

// ---- lateral aliases (lateral_aliases.cpp) ----

// The column references a projection reads: its own (repeats kept), except that an unqualified
// name an earlier projection defines as an alias reads that alias's references instead (once).
std::vector<ColumnReference> projection_reads(LineageContext& context, const ast::Select& select,
                                              const ast::Expression& projection,
                                              std::vector<const ast::Expression*>& queries);
// The same into `out`, whose memory is reused, the walk's stack kept by the caller.
void projection_reads(LineageContext& context, const ast::Select& select, const ast::Expression& projection,
                      std::vector<const ast::Expression*>& queries, std::vector<ColumnReference>& out,
                      std::vector<const ast::Expression*>& stack);

// ---- set operations (set_operations.cpp) ----

Result<LineageNode*> build_set_operation_node(LineageContext& context, const ColumnTarget& target, TracePoint at,
                                                    const ast::Expression& query, StepNames names);

// ---- stars (stars.cpp) ----

struct StarSource {
  std::string visible_name;
  std::string match_key;
  std::string full_name;
  bool quoted = false;
  bool not_expandable = false;
};
std::vector<StarSource> list_star_sources(const ast::Select& select);
bool is_star_projection(const ast::Expression& projection);
ast::ExprPtr resolve_name_through_stars(const ast::Select& select, const std::vector<StarSource>& sources,
                                        std::string_view name);
void add_star_downstream(LineageContext& context, LineageNode& node, const ast::Star& star, const ScopeEntry& entry);
// The key a name is matched under: as written when quoted, else lower-cased.
std::string match_key_of(std::string_view text, bool quoted);

// ---- the tracer (tracer.cpp) ----

void trace_qualified_column(LineageContext& context, LineageNode& parent, TracePoint at, std::string_view table,
                            ColumnName column, std::string_view reference_name);
void trace_unqualified_column(LineageContext& context, LineageNode& parent, TracePoint at, ColumnName column,
                              std::string_view reference_name);
std::optional<ScopeIndex> find_source_scope(LineageContext& context, TracePoint at, std::string_view name);
std::vector<std::string> list_scope_source_names(const ScopeEntry& entry);
// The same, worked out once per scope of the context.
const std::vector<std::string>& scope_source_names(LineageContext& context, ScopeIndex scope);
// The scope derived from a source item (a query in FROM, an aliased query), if any.
std::optional<ScopeIndex> derived_scope_of(const LineageContext& context, const ScopeEntry& entry,
                                           const ast::Expression* item);
void append_unknown_leaf(LineageContext& context, LineageNode& parent, std::string_view table, ColumnName column);
// A query the column reads but that could not be traced (no scope stands for it, or its trace
// failed): an unknown step "?" showing the query, so that no read is left out.
LineageNode& untraced_query_step(LineageContext& context, const ast::Expression* query, const ast::Expression* source);

// ---- pivots (pivots.cpp) ----

bool apply_pivot_sources(LineageContext& context, LineageNode& parent, TracePoint at, const ast::Pivot& pivot,
                         ColumnName column);
bool apply_unpivot_sources(LineageContext& context, LineageNode& parent, TracePoint at, const ast::Unpivot& unpivot,
                           std::string_view column);

// ---- source nodes (source_nodes.cpp) ----

LineageNode& make_source_column_node(LineageContext& context, std::string_view source_name, ColumnName column,
                                     const semantic::ScopeSource& source);
LineageNode& make_table_column_leaf(LineageContext& context, std::string_view table, std::string_view column);
// The source item a node shows: the expression, or a lateral view made into a node.
const ast::Expression* source_item(LineageContext& context, const semantic::ScopeSource& source);
// Whether a reference to `column` reads a name the virtual source exposes.
bool exposes_column(const semantic::ScopeSource& source, ColumnName column, DialectType dialect);

// The outputs of a SELECT as the builder matches targets against them, made at their first ask:
// every column of a SELECT that several columns are traced through asks for them.
SelectOutputs& select_outputs_of(LineageContext& context, const ast::Select& select);
// The first output a name names (in the form a step matches it) and whether another has it too.
struct NamedOutput {
  const ast::Expression* projection = nullptr;
  std::optional<std::uint64_t> ordinal;  // none past a star
  bool named = true;                     // false: a star, named "*"
  bool repeated = false;
};
std::optional<NamedOutput> named_output(SelectOutputs& known, const ast::Select& select, std::string_view wanted,
                                        std::optional<bool> reference, DialectType dialect);

// ---- output columns (output_columns.cpp) ----

std::vector<OutputColumn> list_projection_outputs(const ast::Select& select);
bool has_wildcard(const std::vector<OutputColumn>& outputs);
std::optional<std::string> projection_output_name(const ast::Expression& projection);
// Whether that name is written in quotes.
bool projection_output_quoted(const ast::Expression& projection);
// Looks through annotations; most projections have none.
const ast::Expression& through_annotations(const ast::Expression& node);
inline const ast::Expression& unannotated(const ast::Expression& node) {
  return node.kind() == ast::Kind::Annotated ? through_annotations(node) : node;
}
// The left-most SELECT under subquery, CTE, parenthesis and set-operation wrappers.
const ast::Select* leftmost_select(const ast::Expression& query);
// Whether every output of the scope is known by name (a SELECT without a star) and none is
// `column`: an unqualified reference to it cannot read that scope.
bool scope_lacks_column(LineageContext& context, ScopeIndex scope, ColumnName column);

}  // namespace trelvane::lineage
