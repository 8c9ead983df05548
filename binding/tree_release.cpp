#include "tree_release.h"

#include "py_ref.h"

#include <vector>

namespace trelvane::py {
namespace {

// How much waits at most: a few hundred statements' trees. A tree above the node bound is
// freed at once without the lock, since its freeing costs far more than handing the lock over.
constexpr std::size_t kMaxWaitingTrees = 256;
constexpr std::uint64_t kMaxWaitingNodes = std::uint64_t{1} << 16;

void free_now(const ast::Expression* tree) noexcept {
  ast::ExprPtr reclaimed(const_cast<ast::Expression*>(tree));  // frees with stack growth
}

// The trees set aside by this thread; any left when the thread ends are freed then.
struct Waiting {
  std::vector<const ast::Expression*> trees;
  std::uint64_t nodes = 0;

  void free_all() noexcept {
    for (const ast::Expression* tree : trees) free_now(tree);
    trees.clear();
    nodes = 0;
  }
  ~Waiting() { free_all(); }
};
// Initial-exec: reached on every call, and the general model looks the slot up each time.
thread_local Waiting waiting [[gnu::tls_model("initial-exec")]];

void free_without_lock(const ast::Expression* tree) noexcept {
  PyThreadState* state = PyEval_SaveThread();
  free_now(tree);
  waiting.free_all();
  PyEval_RestoreThread(state);
}

}  // namespace

void release_tree(const ast::Expression* tree, std::uint64_t nodes) noexcept {
  // Without the lock, or while the interpreter shuts down (a thread that gives the lock up
  // then may never get it back), the tree goes at once.
  if (!PyGILState_Check() || _Py_IsFinalizing()) return free_now(tree);
  if (nodes > kMaxWaitingNodes || waiting.trees.size() >= kMaxWaitingTrees ||
      waiting.nodes + nodes > kMaxWaitingNodes)
    return free_without_lock(tree);
  try {
    waiting.trees.push_back(tree);
    waiting.nodes += nodes;
  } catch (...) {
    free_now(tree);
  }
}

void free_released_trees() noexcept {
  if (!waiting.trees.empty()) waiting.free_all();
}

}  // namespace trelvane::py
