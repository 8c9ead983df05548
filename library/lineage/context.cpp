// The lineage context: the flattened scope tree, the node arena, and the contexts of query
// analysis.
#include "lineage/context.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

#include "ast/ast_kinds.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"
#include "core/thread_kept.h"

namespace trelvane::lineage {

// The step that equals the budget still succeeds: with a budget of 100 the 100th call returns true
// and the 101st false. The flag is not cleared here, so later calls go on returning false.
bool LineageContext::take_step() {
  if (++steps > step_budget) over_budget = true;
  return !over_budget;
}

// Stack-like storage that a thread keeps from one arena to the next, lent to one arena at a time.
// The flag is atomic, so an arena destroyed on another thread can still hand the buffer back.
struct NodeArena::KeptBuffer {
  // Most statements' steps fit; a larger one goes on in heap buffers.
  static constexpr std::size_t kSize = 32 * 1024;
  alignas(std::max_align_t) std::byte bytes[kSize];
  std::atomic<bool> lent{false};
};

namespace {

// A small query's steps fit in the first buffer the heap gives when the thread's is lent.
constexpr std::size_t kFirstHeapBuffer = 4096;

// The exchange tests and takes the buffer in one step. A second arena made on the thread while the
// first is alive gets null and starts on the heap, so two arenas never write to the same bytes.
std::shared_ptr<NodeArena::KeptBuffer> borrow_kept_buffer() {
  std::shared_ptr<NodeArena::KeptBuffer>& kept = thread_kept<std::shared_ptr<NodeArena::KeptBuffer>>();
  if (!kept) kept = std::make_shared<NodeArena::KeptBuffer>();
  if (kept->lent.exchange(true)) return nullptr;
  return kept;
}

}  // namespace

// The initialiser of memory_ reads lent_, so lent_ has to be declared before it in the class:
// members are initialised in the order of their declaration, not in the order written here.
NodeArena::NodeArena()
    : lent_(borrow_kept_buffer()),
      memory_(lent_ ? std::pmr::monotonic_buffer_resource(lent_->bytes, KeptBuffer::kSize)
                    : std::pmr::monotonic_buffer_resource(kFirstHeapBuffer)) {}

// The memory resource gives back bytes without running destructors, so the nodes, which own
// strings and vectors, are destroyed by hand. Every block but the last is full: after 11 nodes the
// blocks hold 8 and 3, and the last one's 3 comes from used_.
NodeArena::~NodeArena() {
  for (std::size_t i = 0; i < blocks_.size(); ++i)
    std::destroy_n(blocks_[i].nodes, i + 1 == blocks_.size() ? used_ : blocks_[i].capacity);
  // Nothing reads the buffer past this point: the members using it went first.
  if (lent_) lent_->lent.store(false);
}

// Blocks grow as 8, 16, 32 and so on, and a full block is left where it is instead of being
// copied. References to earlier nodes therefore stay valid while the arena lives, which the
// pointers in downstream rely on.
LineageNode& NodeArena::emplace_back() {
  if (blocks_.empty() || used_ == blocks_.back().capacity) {
    const std::size_t capacity = blocks_.empty() ? 8 : 2 * blocks_.back().capacity;
    void* nodes = memory_.allocate(capacity * sizeof(LineageNode), alignof(LineageNode));
    blocks_.push_back({static_cast<LineageNode*>(nodes), capacity});
    used_ = 0;
  }
  auto* node = ::new (blocks_.back().nodes + used_) LineageNode{.name = {},
                                                                .downstream = std::pmr::vector<const LineageNode*>(&memory_),
                                                                .source_name = {},
                                                                .source_alias = {},
                                                                .set_branch = {},
                                                                .reference_node_name = {}};
  // The count goes up only after the node is constructed, so the destructor never meets an
  // unfinished one. It covers the last block alone, while made_ runs on across blocks.
  ++used_;
  ++made_;
  return *node;
}

// Made at the first request, so contexts that never need these tables do not pay for them. That is
// why enter tests the pointer before clearing.
LineageContext::Occasional& LineageContext::occasional() {
  if (!occasional_) occasional_ = std::make_unique<Occasional>(nodes.memory());
  return *occasional_;
}

// The result of take_step is ignored because a reference must be returned in any case. Past the
// budget a node is still made, and the overrun shows in over_budget, which trace_output_column
// checks at the end.
LineageNode& LineageContext::new_node() {
  take_step();
  return nodes.emplace_back();
}

// The context takes ownership and hands out a plain pointer. Growth of `made` moves the owning
// pointers but not the expressions, so earlier results stay valid.
const ast::Expression* LineageContext::keep(ast::ExprPtr expression) {
  return made.emplace_back(std::move(expression)).get();
}

// Order counts in the mix, as it does in lookup: the same parts in another order are a different
// list. Unequal lists may share a hash, which intern_visible settles by comparing their contents.
std::size_t VisiblePartsHash::operator()(const VisibleParts& parts) const noexcept {
  auto mix = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); };
  std::size_t h = parts.size();
  for (const VisiblePart& part : parts) {
    h = mix(h, (std::size_t{part.owner} << 8) | static_cast<std::size_t>(part.kind));
    h = mix(h, (std::size_t{part.hidden_from} << 32) | part.hidden_to);
  }
  return h;
}

bool defines_cte(const ScopeEntry& entry, std::string_view name) {
  return entry.scope.cte && entry.scope.cte->alias.name == name;
}

namespace {

// Lists up to this long are scanned rather than indexed by name.
constexpr std::size_t kScannedList = 8;

}  // namespace

void LineageContext::enter(ScopeIndex at, StartCtes start) {
  root = at;
  // Entering the same root with an equal start keeps all the tables built so far. Any other pair
  // replaces the frame and empties what was worked out for the old one.
  if (frame_ && frame_->root == at && frame_->start == start) return;
  // The first start has to be copied here, because the next line moves it into the frame.
  if (!first_) first_.emplace(at, start);
  frame_.emplace(at, std::move(start), nodes.memory());
  in_first_frame = frame_->root == first_->first && frame_->start == first_->second;
  built.clear();
  counted_reads.clear();
  if (occasional_) {
    occasional_->step_reads.clear();
    occasional_->step_read_list.clear();
  }
  traced = false;
  // Visible ids are positions in visible_lists_, so the lists, their hash index and the ids in
  // below_ must be emptied together; an id left over would point at another list.
  visible_lists_.clear();
  visible_ids_.clear();
  below_.clear();
  // A key holds a scope in its upper 32 bits and a visible id in its lower 32. All bits set stands
  // for no remembered key, so the first lookup in the new frame cannot match an old one.
  last_below_key = ~std::uint64_t{0};
}

void LineageContext::enter_first_frame_again() {
  // Another frame is left: the start is copied only now. A context never entered has none.
  if (first_) enter(first_->first, first_->second);
}

LineageContext::Frame& LineageContext::enter_at_root() {
  enter(root, {});
  return *frame_;
}

// Worked out once per frame. The listed CTEs come before the named ones, so they win when both
// define a name. The Named part is added only when both tables exist and have entries, which lets
// named_scope use them without a test.
VisibleId LineageContext::make_start_visible() {
  Frame& frame = current();
  if (!frame.start_visible) {
    const StartCtes& start = frame.start;
    VisibleParts parts(nodes.memory());
    if (!start.listed.empty()) parts.push_back({VisiblePart::Kind::Listed});
    if (start.names && !start.names->empty() && start.inherited && !start.inherited->empty())
      parts.push_back({VisiblePart::Kind::Named});
    frame.start_visible = intern_visible(std::move(parts));
  }
  return *frame.start_visible;
}

// Equal lists share one id, so ids can be compared and used as keys in place of the lists. The
// hash only narrows the search; the full comparison decides.
VisibleId LineageContext::intern_visible(VisibleParts parts) {
  const std::size_t hash = VisiblePartsHash{}(parts);
  for (auto [it, end] = visible_ids_.equal_range(hash); it != end; ++it)
    if (visible_lists_[it->second] == parts) return it->second;
  const auto id = static_cast<VisibleId>(visible_lists_.size());
  visible_lists_.push_back(std::move(parts));
  visible_ids_.emplace(hash, id);
  return id;
}

std::span<const ScopeIndex> LineageContext::part_list(const VisiblePart& part) const {
  // A Named part has no list and must not be passed here; first_in_part and written_below sort it
  // out beforehand.
  if (part.kind == VisiblePart::Kind::Owned) return entry(part.owner).ctes;
  return frame_->start.listed;
}

// Null tells candidates that the list is short enough to scan. An owner's index depends only on
// that scope's CTEs and outlives a change of frame, while the start's index lives in the frame
// itself.
LineageContext::ListNames* LineageContext::part_names(const VisiblePart& part) {
  if (part_list(part).size() <= kScannedList) return nullptr;
  return part.kind == VisiblePart::Kind::Owned ? &owned_names_[part.owner] : &frame_->start_names;
}

std::span<const ScopeIndex> LineageContext::candidates(std::span<const ScopeIndex> list, ListNames* names,
                                                       std::string_view name) {
  // Up to 8 entries the whole list comes back, other names included, so callers still have to
  // check what they get. A longer list is indexed at its first lookup and yields just the scopes
  // of that name, in list order; an unknown name yields none.
  if (list.size() <= kScannedList) return list;
  if (!names->made) {
    for (ScopeIndex scope : list)
      if (const ast::Cte* cte = entry(scope).scope.cte) names->by_name[std::string(cte->alias.name)].push_back(scope);
    names->made = true;
  }
  auto found = names->by_name.find(name);
  if (found == names->by_name.end()) return {};
  return found->second;
}

std::optional<ScopeIndex> LineageContext::first_in_list(std::span<const ScopeIndex> list, ListNames* names,
                                                        std::string_view name, const VisiblePart& part) {
  // A hidden match does not end the search: a later scope of the same name in this list may still
  // be taken.
  for (ScopeIndex scope : candidates(list, names, name))
    if (defines_cte(entry(scope), name) && !part.hides(scope)) return scope;
  return std::nullopt;
}

bool LineageContext::list_holds(std::span<const ScopeIndex> list, ListNames* names, ScopeIndex scope) {
  const ast::Cte* cte = entry(scope).scope.cte;
  if (!cte) return false;
  const std::span<const ScopeIndex> found = candidates(list, names, cte->alias.name);
  return std::find(found.begin(), found.end(), scope) != found.end();
}

std::optional<ScopeIndex> LineageContext::named_scope(std::string_view name) {
  Frame& of = *frame_;
  const semantic::ScopeSource* source = of.start.names->find(name);
  if (!source || !source->cte) return std::nullopt;
  auto inherited = of.start.inherited->find(source->cte);
  // The inherited scope counts only if its own CTE bears the name asked for, not merely because
  // the table of names leads to it.
  if (inherited == of.start.inherited->end() || !defines_cte(entry(inherited->second), name)) return std::nullopt;
  // A CTE the start lists itself is not taken again.
  for (ScopeIndex listed : candidates(of.start.listed, &of.start_names, name))
    if (entry(listed).scope.cte == source->cte) return std::nullopt;
  return inherited->second;
}

std::optional<ScopeIndex> LineageContext::first_in_part(const VisiblePart& part, std::string_view name) {
  if (part.kind != VisiblePart::Kind::Named) return first_in_list(part_list(part), part_names(part), name, part);
  std::optional<ScopeIndex> scope = named_scope(name);
  // The tables give at most one scope for a name, so when that one is hidden there is no next
  // candidate, unlike in a list.
  if (scope && part.hides(*scope)) return std::nullopt;
  return scope;
}

std::optional<ScopeIndex> LineageContext::find_defined_cte(VisibleId visible, std::string_view name) {
  // A long list is left to the parts, which index theirs by name.
  if (defined_ctes.size() <= kScannedList &&
      std::none_of(defined_ctes.begin(), defined_ctes.end(), [&](const ast::Cte* cte) { return cte->alias.name == name; }))
    return std::nullopt;
  // The parts run from the innermost WITH outwards, because find_visible_below puts a scope's own
  // CTEs in front. The first hit therefore shadows outer CTEs: with t defined both inside and in
  // the start, the inner t is found.
  for (const VisiblePart& part : visible_lists_[visible])
    if (auto scope = first_in_part(part, name)) return scope;
  return std::nullopt;
}

VisibleId LineageContext::find_visible_below(std::uint64_t key) {
  if (auto it = below_.find(key); it != below_.end()) {
    last_below_key = key;
    return last_below_id = it->second;
  }
  const auto scope = static_cast<ScopeIndex>(key >> 32);
  const auto visible = static_cast<VisibleId>(key);
  VisibleId id = visible;
  // A scope without CTEs adds nothing, so what lies below it keeps the same id and no list is
  // built.
  if (!entry(scope).ctes.empty()) {
    const VisibleParts& seen = visible_lists_[visible];
    VisibleParts parts(nodes.memory());
    parts.reserve(seen.size() + 1);
    parts.push_back(VisiblePart{VisiblePart::Kind::Owned, scope});
    // `seen` refers into visible_lists_, so its parts are copied before intern_visible, which may
    // add to that container.
    parts.insert(parts.end(), seen.begin(), seen.end());
    id = intern_visible(std::move(parts));
  }
  below_.emplace(key, id);
  last_below_key = key;
  return last_below_id = id;
}

namespace {

// A CTE that reads its own name is one of a recursive WITH: it sees every CTE of its WITH.
bool reads_itself(const ScopeEntry& entry) {
  if (!entry.scope.cte) return false;
  const semantic::ScopeSource* own = entry.scope.cte_sources.find(entry.scope.cte->alias.name);
  // Compares nodes, not names. If WITH t AS (SELECT * FROM t) reads an outer t, the name leads to
  // another CTE node and the answer is false.
  return own && own->cte == entry.scope.cte;
}

}  // namespace

VisibleId LineageContext::written_below(ScopeIndex scope, VisibleId parent_visible) {
  // The scope must have a parent; visible_written_below_root ensures this by stopping its climb at
  // scopes without one.
  const ScopeIndex parent = *entry(scope).parent;
  VisibleId id = visible_below(parent, parent_visible);
  // Only a CTE's body has a scope for its CTE node, and its parent lists it.
  if (!entry(scope).scope.cte || reads_itself(entry(scope))) return id;
  // Its own CTE and those after it, up to the parent's index, are hidden wherever its WITH lists them.
  VisibleParts parts(visible_lists_[id], nodes.memory());
  for (VisiblePart& part : parts)
    if (part.kind != VisiblePart::Kind::Named && list_holds(part_list(part), part_names(part), scope)) {
      // The range works because flatten_borrowed_scope_tree numbers CTEs in order and before their
      // parent. With a, b and c at 0, 1 and 2 under parent 3, the body of b gets a range from 1 up
      // to 3 and still sees a. For the start's list the range ends at the root, so outer CTEs,
      // which build_lineage_context numbers after the root, stay visible.
      part.hidden_from = scope;
      part.hidden_to = part.kind == VisiblePart::Kind::Owned ? part.owner : root;
    }
  return intern_visible(std::move(parts));
}

VisibleId LineageContext::visible_written_below_root(ScopeIndex scope) {
  const VisibleId start = start_visible();
  // Up to the first scope whose list is known, then down again: nesting may be deep.
  std::pmr::vector<ScopeIndex> chain(nodes.memory());
  VisibleId visible = start;
  for (ScopeIndex at = scope;; at = *entry(at).parent) {
    auto& written = frame_->written;
    if (auto known = written.find(at); known != written.end()) {
      visible = known->second;
      break;
    }
    // The climb ends at the root or at the top of a tree. The root and the CTE scopes the start
    // lists see what the start gives; the top of any other tree sees nothing.
    if (at == root || !entry(at).parent) {
      const std::vector<ScopeIndex>& listed = frame_->start.listed;
      visible = at == root || std::find(listed.begin(), listed.end(), at) != listed.end()
                    ? start
                    : intern_visible(VisibleParts(nodes.memory()));
      written.emplace(at, visible);
      break;
    }
    chain.push_back(at);
  }
  // The chain was filled from the inside out, so it is walked backwards to have each parent's list
  // ready before its child's. Each result is stored, and a later call for a nearby scope stops its
  // climb there.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    visible = written_below(*it, visible);
    frame_->written.emplace(*it, visible);
  }
  return visible;
}

namespace {

// Each child is flattened with all that lies below it before the next one starts. The recursion is
// as deep as the query's nesting, hence the stack growth around each call.
std::pmr::vector<ScopeIndex> flatten_children(LineageContext& context, const std::vector<semantic::Scope>& children) {
  std::pmr::vector<ScopeIndex> indices(context.nodes.memory());
  indices.reserve(children.size());
  for (const semantic::Scope& child : children)
    indices.push_back(with_stack_growth([&] { return flatten_borrowed_scope_tree(context, child); }));
  return indices;
}

}  // namespace

std::unique_ptr<LineageContext> new_context(DialectType dialect, bool sources_omitted) {
  auto context = std::make_unique<LineageContext>();
  // Most statements have a few query levels: the list grows once at most.
  context->scopes.reserve(4);
  context->dialect = dialect;
  context->sources_omitted = sources_omitted;
  context->null_node = context->keep(make_null());
  return context;
}

// The tree is moved into the context first and then flattened from there, so the context owns it.
// With the borrowing form ownership stays with the caller.
ScopeIndex flatten_scope_tree(LineageContext& context, semantic::Scope scope) {
  return flatten_borrowed_scope_tree(context, context.owned_trees.emplace_front(std::move(scope)));
}

ScopeIndex flatten_borrowed_scope_tree(LineageContext& context, const semantic::Scope& scope) {
  std::pmr::vector<ScopeIndex> subqueries = flatten_children(context, scope.subquery_scopes);
  std::pmr::vector<ScopeIndex> derived = flatten_children(context, scope.derived_table_scopes);
  std::pmr::vector<ScopeIndex> ctes = flatten_children(context, scope.cte_scopes);
  std::pmr::vector<ScopeIndex> branches = flatten_children(context, scope.branch_scopes);
  // The index is taken only after all children are in the list, so a child's index is below its
  // parent's. For WITH a, b over a plain query, a gets 0, b gets 1 and the query 2.
  // written_below's hidden ranges depend on this order.
  const auto index = static_cast<ScopeIndex>(context.scopes.size());
  context.scopes.push_back(
      ScopeEntry{scope, std::move(subqueries), std::move(derived), std::move(ctes), std::move(branches), std::nullopt});
  const ScopeEntry& entry = context.scopes.back();
  if (scope.cte) context.defined_ctes.push_back(scope.cte);
  // Children learn their parent only now, since its index was unknown while they were flattened.
  // The scope a tree is flattened from keeps no parent, which marks the top for later climbs.
  for (const auto* list : {&entry.subqueries, &entry.derived, &entry.ctes, &entry.branches})
    for (ScopeIndex child : *list) context.scopes[child].parent = index;
  return index;
}

std::unique_ptr<LineageContext> build_lineage_context(semantic::Scope scope, const std::vector<semantic::Scope>& outer_ctes,
                                                      DialectType dialect) {
  auto context = new_context(dialect, true);
  // Copied before the next line moves the scope away.
  const semantic::CteSources inherited = scope.cte_sources;
  context->root = flatten_scope_tree(*context, std::move(scope));
  const auto& ctes = context->entry(context->root).ctes;
  // The list is copied at once: flattening outer CTEs below adds to `scopes`, which may move the
  // entry that `ctes` refers to.
  StartCtes start{{ctes.begin(), ctes.end()}};
  // The enclosing queries' CTE scopes may come from another copy of the tree: they are matched
  // by content.
  auto same = [](const ast::Cte* a, const ast::Cte* b) { return a && b && (a == b || *a == *b); };
  for (const semantic::Scope& outer : outer_ctes) {
    if (inherited.empty()) break;
    if (!outer.cte) continue;
    // An outer CTE is taken only if the root's own sources lead to the same definition under that
    // name, so one that is shadowed or out of reach is left out.
    const semantic::ScopeSource* source = inherited.find(outer.cte->alias.name);
    if (!source || !same(source->cte, outer.cte)) continue;
    bool seen = false;
    for (ScopeIndex index : start.listed) seen = seen || same(context->entry(index).scope.cte, outer.cte);
    // Each outer scope is copied into the context. It is listed after the root's own CTEs, so
    // those win on an equal name, and a definition already listed is not added twice.
    if (!seen) start.listed.push_back(flatten_scope_tree(*context, outer));
  }
  context->enter(context->root, std::move(start));
  return context;
}

// The start holds the tree's own CTEs alone; no CTEs of enclosing queries are brought in.
std::unique_ptr<LineageContext> borrow_lineage_context(const semantic::Scope& tree, DialectType dialect) {
  auto context = new_context(dialect, true);
  context->root = flatten_borrowed_scope_tree(*context, tree);
  const auto& ctes = context->entry(context->root).ctes;
  context->enter(context->root, StartCtes{{ctes.begin(), ctes.end()}});
  return context;
}

const LineageNode& trace_table_column(LineageContext& context, std::string_view table, std::string_view column,
                                      bool quoted) {
  // The trace begins at a column reference and not at an output column, so the node gets a made-up
  // qualified column as its expression and the shared null node as its source before the tracing
  // starts. It lives in the context's arena and is valid no longer than the context.
  LineageNode& node = context.new_node();
  node.name = std::string(column);
  node.expression = context.keep(make_qualified_column(std::string(table), std::string(column)));
  node.source = context.null_node;
  TracePoint at{context.root, context.start_visible()};
  trace_qualified_column(context, node, at, table, {column, quoted}, column);
  return node;
}

Result<const LineageNode*> trace_output_column(LineageContext& context, const ColumnTarget& target) {
  return trace_output_column(context, context.root, target);
}

Result<const LineageNode*> trace_output_column(LineageContext& context, ScopeIndex scope, const ColumnTarget& target) {
  // A scope below the root sees the CTEs of the queries around it, not only the start's.
  TracePoint at{scope, context.visible_from_written(scope)};
  // The scope is marked as entered just for the build. Errors come back as a value, so the mark is
  // also taken off when the build fails.
  context.set_entered(scope, true);
  auto node = build_lineage_node(context, target, at, {});
  context.set_entered(scope, false);
  // Errors below the root are dropped for fallbacks; an exhausted budget is not one of them.
  if (context.over_budget) return std::unexpected(ErrorHandle(step_budget_error(context.step_budget)));
  return node;
}

std::optional<ScopeIndex> find_scope_index(LineageContext& context, const semantic::Scope& scope) {
  // Each scope of a long set operation asks: a scan per call would make them quadratic.
  auto& by_node = context.occasional().scopes_by_node;
  // The index is filled at the first call, so the trees to be searched must be flattened before
  // it.
  if (by_node.empty())
    for (ScopeIndex i = 0; i < context.scopes.size(); ++i) by_node[context.scopes[i].scope.expression].push_back(i);
  auto found = by_node.find(scope.expression);
  if (found == by_node.end()) return std::nullopt;
  // One expression can belong to several scopes, so the scope type decides between them; among
  // equals the lowest index is returned.
  for (ScopeIndex i : found->second)
    if (context.scopes[i].scope.scope_type == scope.scope_type) return i;
  return std::nullopt;
}

}  // namespace trelvane::lineage
