// Read-only walks over a tree. All keep an explicit stack or queue of references into the
// tree, so no depth of tree can exhaust the native stack; the tree must outlive the walk
// and must not change during it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ast/expression.h"
#include "core/kind_set.h"
#include "traversal/scratch_vector.h"

namespace trelvane::traversal {

// The walks of trees run on this thread and the nodes they reached, which the benches print
// beside the times; the library only adds to them. A walk run inside another (by a rewrite
// of the outer one) adds its nodes but is not another walk.
struct WalkCounts {
  std::uint64_t walks = 0;
  std::uint64_t nodes = 0;
  std::uint32_t open = 0;
};
WalkCounts& thread_walk_counts() noexcept;

// Counts one walk while it lives; `reached` is added to the nodes when it ends.
class CountedWalk {
 public:
  CountedWalk() noexcept : counts_(thread_walk_counts()) { counts_.walks += counts_.open++ == 0; }
  CountedWalk(const CountedWalk&) = delete;
  CountedWalk& operator=(const CountedWalk&) = delete;
  ~CountedWalk() {
    --counts_.open;
    counts_.nodes += reached;
  }
  std::uint64_t reached = 0;

 private:
  WalkCounts& counts_;
};

// Every node of a subtree in depth-first pre-order: a node before its descendants, an
// earlier child's subtree before a later child's.
class PreOrderWalk {
 public:
  // The stack is borrowed from the thread: most scans are short, and one of its own would
  // cost an allocation each.
  explicit PreOrderWalk(const ast::Expression& root) { stack_->push_back(&root); }
  // The next node, or null when the walk is over.
  const ast::Expression* next();

 private:
  ScratchVector<const ast::Expression*> stack_;
  CountedWalk counted_;
};

// Every node of a subtree level by level, each level in child order.
class BreadthFirstWalk {
 public:
  explicit BreadthFirstWalk(const ast::Expression& root) : queue_{&root} {}
  const ast::Expression* next();

 private:
  std::deque<const ast::Expression*> queue_;
};

// The nodes of one query scope in depth-first pre-order, the root first whatever its kind.
// Nested queries, CTE definitions and derived tables are neither returned nor entered; a
// subquery without an alias is returned but not entered.
class ScopeWalk {
 public:
  explicit ScopeWalk(const ast::Expression& root) : stack_{&root} {}
  const ast::Expression* next();

 private:
  std::vector<const ast::Expression*> stack_;
};

// The nodes of a tree, level by level (a node's descendants after it), and the set of their
// kinds. The census of the last tree
// asked about on this thread is remembered: its kinds while no node is built on the thread
// (a rewrite that only moves, changes or drops nodes adds no kind), its nodes while none is
// built or freed either, so the checks of consecutive steps that leave the tree alone cost
// one scan between them.
struct TreeCensus {
  const ast::Expression* root = nullptr;
  std::uint64_t built = 0;
  std::uint64_t freed = 0;
  KindSet kinds{};
  std::vector<const ast::Expression*> nodes;
};

// The census of `root`, taken out of the thread's memory while it is read, so that a test
// run over its nodes may ask about other trees; `keep_census` puts it back.
TreeCensus take_census(const ast::Expression& root);
void keep_census(TreeCensus&& census);

// The census of `root` lent for reading, without moving it out of the thread's memory: while
// a loan is open, a census asked for by a test run over its nodes is counted apart (into
// `spare`, for another loan), and the lent one is left as it is.
class CensusLoan {
 public:
  explicit CensusLoan(const ast::Expression& root);
  ~CensusLoan();
  CensusLoan(const CensusLoan&) = delete;
  CensusLoan& operator=(const CensusLoan&) = delete;
  const TreeCensus& operator*() const noexcept { return *census_; }
  const TreeCensus* operator->() const noexcept { return census_; }

 private:
  std::optional<TreeCensus> spare_;
  const TreeCensus* census_;
};

// Whether the tree under `root` may hold a node of one of `kinds`: false only when it holds
// none.
bool tree_may_hold(const ast::Expression& root, const KindSet& kinds);
// The kinds `tree_may_hold` tests, for a caller that tests a few kinds one by one: valid
// until the next census of the thread.
const KindSet& census_kinds(const ast::Expression& root);

// The kinds that make a query of their own where they stand (DuckDB binds none inside a lambda).
inline constexpr KindSet kQueryKinds{ast::Kind::Select, ast::Kind::Subquery, ast::Kind::Exists};

// Whether some node of the tree whose kind is one of `kinds` passes `test`; nodes of other
// kinds are not looked at.
template <class Test>
bool any_node_of(const ast::Expression& root, const KindSet& kinds, Test&& test) {
  const CensusLoan census(root);
  // The census's kinds already tell a tree that holds none of `kinds`.
  if (!census->kinds.intersects(kinds)) return false;
  for (const ast::Expression* node : census->nodes)
    if (kinds.contains(node->kind()) && test(*node)) return true;
  return false;
}

// The greatest number of child links below `root` (0 for a node without children).
std::uint64_t compute_tree_depth(const ast::Expression& root);

// References to the node's direct children, in order.
std::vector<const ast::Expression*> direct_children(const ast::Expression& node);

// `base`, else the first of base_1, base_2, ... that no table and no table's or derived table's
// alias under `root` is named (ASCII case ignored): a name for a table the writer adds that no
// reader takes for one of the statement's own.
std::string unused_table_name(const ast::Expression& root, std::string_view base);

// The name text of every `column` in the subtree, in pre-order, duplicates kept.
std::vector<std::string> collect_column_names(const ast::Expression& root);

}  // namespace trelvane::traversal
