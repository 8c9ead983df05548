#include "traversal/walks.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/nodes_freed.h"
#include "core/text_case.h"
#include "traversal/child_refs.h"
#include "traversal/children.h"
#include "traversal/transient_nodes.h"

namespace trelvane::traversal {
namespace {

using K = ast::Kind;

void push_in_pre_order(const ast::Expression& node, std::vector<const ast::Expression*>& stack) {
  auto first = static_cast<std::ptrdiff_t>(stack.size());
  push_child_refs(node, stack);
  std::reverse(stack.begin() + first, stack.end());
}

// Which children belong to the same scope, by kind, as child-path patterns; a kind not
// listed keeps all its children.
struct ScopeChildren {
  std::span<const K> kinds;
  std::span<const std::string_view> patterns;  // empty: none
};

constexpr K kSelectKinds[] = {K::Select};
// The clauses a scope's columns live in; prewhere, windows, DISTINCT ON and lateral views
// are not part of it.
constexpr std::string_view kSelectParts[] = {"expressions", "from", "joins.*.this", "joins.*.on", "joins.*.match_condition",
                                             "where_clause", "group_by", "having", "qualify", "order_by.expressions.*.this",
                                             "limit", "offset"};
constexpr K kOperandKinds[] = {K::Alias, K::Cast, K::Not, K::Neg, K::BitwiseNot, K::IsNull, K::Ordered, K::Paren,
                               K::Extract};
constexpr std::string_view kOperand[] = {"this"};
constexpr K kPrepareKinds[] = {K::Prepare};
constexpr std::string_view kPrepared[] = {"statement"};
constexpr K kInKinds[] = {K::In};
constexpr std::string_view kInParts[] = {"this", "expressions"};
constexpr K kCallKinds[] = {K::Function, K::AggregateFunction};
constexpr std::string_view kArguments[] = {"args"};
constexpr K kWindowFunctionKinds[] = {K::WindowFunction};
constexpr std::string_view kWindowFunctionParts[] = {"this", "over.partition_by", "over.order_by.*.this"};
constexpr K kOpaqueKinds[] = {K::Literal, K::Identifier, K::Column, K::Table, K::Subquery, K::Exists};

constexpr ScopeChildren kScopeChildren[] = {
    {kSelectKinds, kSelectParts},  {kOperandKinds, kOperand},       {kPrepareKinds, kPrepared},
    {kInKinds, kInParts},          {kCallKinds, kArguments},        {kWindowFunctionKinds, kWindowFunctionParts},
    {kOpaqueKinds, {}},
};

const ScopeChildren* scope_children_of(K kind) {
  static const auto table = [] {
    std::array<const ScopeChildren*, ast::kKindCount> t{};
    for (const ScopeChildren& entry : kScopeChildren)
      for (K k : entry.kinds) t[static_cast<std::size_t>(k)] = &entry;
    return t;
  }();
  return table[static_cast<std::size_t>(kind)];
}

// Nested queries, CTE definitions and derived tables are scopes of their own.
bool starts_another_scope(const ast::Expression& node) {
  switch (node.kind()) {
    case K::Cte:
    case K::Select:
    case K::Union:
    case K::Intersect:
    case K::Except:
      return true;
    case K::Subquery:
      return node.as<ast::Subquery>().alias.has_value();
    default:
      return false;
  }
}

}  // namespace

const ast::Expression* PreOrderWalk::next() {
  std::vector<const ast::Expression*>& stack = *stack_;
  if (stack.empty()) return nullptr;
  const ast::Expression* node = stack.back();
  stack.pop_back();
  ++counted_.reached;
  push_in_pre_order(*node, stack);
  return node;
}

const ast::Expression* BreadthFirstWalk::next() {
  if (queue_.empty()) return nullptr;
  const ast::Expression* node = queue_.front();
  queue_.pop_front();
  queue_child_refs(*node, queue_);
  return node;
}

const ast::Expression* ScopeWalk::next() {
  if (stack_.empty()) return nullptr;
  const ast::Expression* node = stack_.back();
  stack_.pop_back();
  const ScopeChildren* scope = scope_children_of(node->kind());
  auto first = static_cast<std::ptrdiff_t>(stack_.size());
  if (scope && scope->patterns.empty()) return node;
  if (!scope) {
    // Every child of the same scope: no paths are needed to pick them.
    push_child_refs(*node, stack_);
    auto kept = std::remove_if(stack_.begin() + first, stack_.end(),
                               [](const ast::Expression* child) { return starts_another_scope(*child); });
    stack_.erase(kept, stack_.end());
    std::reverse(stack_.begin() + first, stack_.end());
    return node;
  }
  ChildPath path;
  visit_children_with_path(*node, path, [&](const ChildPath& p, const ast::Expression& child) {
    if (starts_another_scope(child)) return;
    if (std::none_of(scope->patterns.begin(), scope->patterns.end(),
                              [&](std::string_view pattern) { return path_matches(p, pattern); }))
      return;
    stack_.push_back(&child);
  });
  std::reverse(stack_.begin() + first, stack_.end());
  return node;
}

WalkCounts& thread_walk_counts() noexcept {
  thread_local WalkCounts counts;
  return counts;
}

namespace {

TreeCensus& thread_census() {
  thread_local TreeCensus census;
  return census;
}

void count(const ast::Expression& root, TreeCensus& census) {
  census.root = &root;
  census.built = ast::nodes_built;
  census.freed = ast::nodes_freed;
  census.kinds = KindSet{};
  CountedWalk counted;
  // The list of nodes is its own work list: each node's children are appended behind it.
  std::vector<const ast::Expression*>& nodes = census.nodes;
  nodes.clear();
  nodes.push_back(&root);
  // One appender for the whole count: a census is taken again after most steps that change a
  // tree, each time over all its nodes.
  ChildRefAppender appender(nodes);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const ast::Expression* node = nodes[i];
    census.kinds.add(node->kind());
    ++counted.reached;
    append_child_refs(*node, appender);
  }
}

// Whether the thread's census is lent to a reader, who must find it as it was.
thread_local bool census_lent = false;

bool current(const TreeCensus& census, const ast::Expression& root) {
  return census.root == &root && census.built == ast::nodes_built && census.freed == ast::nodes_freed;
}

}  // namespace

TreeCensus take_census(const ast::Expression& root) {
  TreeCensus census;
  if (!census_lent) {
    census = std::move(thread_census());
    thread_census().root = nullptr;
  }
  if (!current(census, root)) count(root, census);
  return census;
}

void keep_census(TreeCensus&& census) {
  if (!census_lent) thread_census() = std::move(census);
}

CensusLoan::CensusLoan(const ast::Expression& root) {
  if (census_lent) {
    spare_.emplace();
    count(root, *spare_);
    census_ = &*spare_;
    return;
  }
  TreeCensus& census = thread_census();
  if (!current(census, root)) count(root, census);
  census_lent = true;
  census_ = &census;
}

CensusLoan::~CensusLoan() {
  if (!spare_) census_lent = false;
}

void census_skips_transient_nodes(std::uint64_t built_before, std::uint64_t built, std::uint64_t freed) {
  TreeCensus& census = thread_census();
  // A census taken among the transient nodes counted some of them already.
  if (!census.root || census.built > built_before) return;
  census.built += built;
  census.freed += freed;
}

namespace {

// The children of `node`, in the census's order.
void children_of(const ast::Expression& node, std::vector<const ast::Expression*>& out) {
  out.clear();
  ChildRefAppender appender(out);
  append_child_refs(node, appender);
}

// Where the children of the node listed at `at` belong in the census's list: the list holds
// the children of each node behind those of every node listed before it.
std::size_t children_place(const TreeCensus& census, std::size_t at,
                           std::vector<const ast::Expression*>& scratch) {
  for (std::size_t i = at + 1; i < census.nodes.size(); ++i) {
    children_of(*census.nodes[i], scratch);
    if (!scratch.empty())
      return static_cast<std::size_t>(std::find(census.nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                 census.nodes.end(), scratch.front()) -
                                       census.nodes.begin());
  }
  return census.nodes.size();
}

}  // namespace

void census_replaces_node(const ast::Expression* freed, const ast::Expression& built, std::uint64_t built_before,
                          std::uint64_t freed_before) {
  TreeCensus& census = thread_census();
  const std::uint64_t made = ast::nodes_built - built_before;
  if (census_lent || !census.root || census.built != built_before || census.freed != freed_before ||
      ast::nodes_freed != freed_before + 1 || (made != 1 && made != 2))
    return;
  const auto at = std::ranges::find(census.nodes, freed);
  if (at == census.nodes.end()) {
    // A node of another tree: the census's own is as it was.
    if (made != 1) return;
  } else {
    const auto index = static_cast<std::size_t>(at - census.nodes.begin());
    if (made == 2) {
      // The second node built is the new node's one child, without children of its own, where
      // the old node had none.
      ScratchVector<const ast::Expression*> children_list;
      std::vector<const ast::Expression*>& children = *children_list;
      children_of(built, children);
      if (children.size() != 1) return;
      const ast::Expression* leaf = children.front();
      children_of(*leaf, children);
      if (!children.empty()) return;
      const std::size_t place = children_place(census, index, children);
      census.nodes.insert(census.nodes.begin() + static_cast<std::ptrdiff_t>(place), leaf);
      census.kinds.add(leaf->kind());
    }
    if (census.root == freed) census.root = &built;
    census.nodes[index] = &built;
    census.kinds.add(built.kind());
  }
  census.built = ast::nodes_built;
  census.freed = ast::nodes_freed;
}

// Out of line: the caller then holds the kinds by address, and reads them without finding
// the thread's census again for every word.
[[gnu::noinline]] const KindSet& census_kinds(const ast::Expression& root) {
  TreeCensus& census = thread_census();
  if (census.root == &root && census.built == ast::nodes_built) return census.kinds;
  if (census_lent) {
    // A census lent to a reader stays as it is: the kinds are counted apart.
    thread_local KindSet apart;
    apart = CensusLoan(root)->kinds;
    return apart;
  }
  count(root, census);
  return census.kinds;
}

bool tree_may_hold(const ast::Expression& root, const KindSet& kinds) { return census_kinds(root).intersects(kinds); }

std::uint64_t compute_tree_depth(const ast::Expression& root) {
  std::vector<DepthEntry> stack{{&root, 0}};
  std::uint64_t deepest = 0;
  while (!stack.empty()) {
    DepthEntry entry = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, entry.depth);
    visit_children_with_path_for_depth(*entry.node, entry.depth, stack);
  }
  return deepest;
}

std::vector<const ast::Expression*> direct_children(const ast::Expression& node) {
  std::vector<const ast::Expression*> out;
  collect_child_refs_with_path(node, out);
  return out;
}

std::vector<std::string> collect_column_names(const ast::Expression& root) {
  std::vector<std::string> names;
  PreOrderWalk walk(root);
  while (const ast::Expression* node = walk.next())
    if (node->kind() == K::Column) names.push_back(node->as<ast::Column>().name.name);
  return names;
}

namespace {

bool names_a_table(const ast::Expression& root, std::string_view name) {
  auto named = [&](const ast::OptionalBox<ast::Identifier>& alias) { return alias && ascii_iequals(alias->name, name); };
  return any_node_of(root, {ast::Kind::Table, ast::Kind::Subquery}, [&](const ast::Expression& node) {
    if (node.kind() == ast::Kind::Subquery) return named(node.as<ast::Subquery>().alias);
    const auto& table = node.as<ast::TableRef>();
    return ascii_iequals(table.name.name, name) || named(table.alias);
  });
}

}  // namespace

std::string unused_table_name(const ast::Expression& root, std::string_view base) {
  std::string name(base);
  for (std::size_t n = 1; names_a_table(root, name); ++n) name = std::string(base) + "_" + std::to_string(n);
  return name;
}

}  // namespace trelvane::traversal
