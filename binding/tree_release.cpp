#include "tree_release.h"

#include "py_ref.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace trelvane::py {
namespace {

// How much waits on a thread at most: a few hundred statements' trees. A tree above the node
// bound goes to the freeing thread at once, since freeing it costs far more than handing it.
constexpr std::size_t kMaxWaitingTrees = 256;
constexpr std::uint64_t kMaxWaitingNodes = std::uint64_t{1} << 16;
// What the freeing thread may have left to free before trees are freed where they drop again:
// memory stays bounded when trees drop faster than one thread frees them.
constexpr std::uint64_t kMaxHandedNodes = std::uint64_t{1} << 18;
// How long the freeing thread waits for more before it ends; ending gives the blocks it kept
// back to the memory of the threads that build trees.
constexpr std::chrono::milliseconds kFreeingLinger{50};

void free_now(const ast::Expression* tree) noexcept {
  ast::ExprPtr reclaimed(const_cast<ast::Expression*>(tree));  // frees with stack growth
}

void free_all(std::vector<const ast::Expression*>& trees) noexcept {
  for (const ast::Expression* tree : trees) free_now(tree);
  trees.clear();
}

// The trees handed to the freeing thread, and whether it runs.
struct Handed {
  std::mutex mutex;
  std::condition_variable more;
  std::vector<const ast::Expression*> trees;
  std::uint64_t nodes = 0;  // of the handed trees not freed yet, those being freed included
  bool freeing = false;
};

Handed* handed = nullptr;

// A forked child has no freeing thread, and the parent's may have been waiting on the
// condition: the child starts over, with the trees that were still waiting to be freed.
void lock_for_fork() { handed->mutex.lock(); }
void unlock_after_fork() { handed->mutex.unlock(); }
void start_over_in_child() {
  Handed* parent = handed;
  handed = new Handed;
  handed->trees = std::move(parent->trees);
}

// Never destroyed: the freeing thread may still run while the process exits.
[[maybe_unused]] const bool handed_made = [] {
  handed = new Handed;
  pthread_atfork(lock_for_fork, unlock_after_fork, start_over_in_child);
  return true;
}();

void run_freeing_thread() noexcept {
  Handed& h = *handed;
  std::unique_lock lock(h.mutex);
  std::vector<const ast::Expression*> batch;
  while (h.more.wait_for(lock, kFreeingLinger, [&] { return !h.trees.empty(); })) {
    batch.swap(h.trees);
    const std::uint64_t nodes = h.nodes;
    lock.unlock();
    free_all(batch);
    lock.lock();
    h.nodes -= nodes;
  }
  h.freeing = false;
}

// Hands `trees` (of `nodes` nodes) to the freeing thread, started if it does not run; false
// when it has too much left to free or cannot be started, leaving `trees` as they were.
bool hand_over(std::vector<const ast::Expression*>& trees, std::uint64_t nodes) noexcept {
  Handed& h = *handed;
  std::lock_guard lock(h.mutex);
  if (h.nodes >= kMaxHandedNodes) return false;
  try {
    if (!h.freeing) {
      std::thread(run_freeing_thread).detach();
      h.freeing = true;
    }
    h.trees.insert(h.trees.end(), trees.begin(), trees.end());
  } catch (...) {
    return false;
  }
  h.nodes += nodes;
  trees.clear();
  h.more.notify_one();
  return true;
}

// The trees set aside by this thread; any left when the thread ends are freed then.
struct Waiting {
  std::vector<const ast::Expression*> trees;
  std::uint64_t nodes = 0;

  void free_all() noexcept {
    py::free_all(trees);
    nodes = 0;
  }
  ~Waiting() { free_all(); }
};
// Initial-exec: reached on every call, and the general model looks the slot up each time.
thread_local Waiting waiting [[gnu::tls_model("initial-exec")]];

void hand_over_or_free(const ast::Expression* tree, std::uint64_t nodes) noexcept {
  std::vector<const ast::Expression*> one;
  try {
    one.push_back(tree);
  } catch (...) {
    return free_now(tree);
  }
  if (!hand_over(one, nodes)) free_all(one);
}

}  // namespace

void release_tree(const ast::Expression* tree, std::uint64_t nodes) noexcept {
  if (!PyGILState_Check()) return free_now(tree);
  if (nodes > kMaxWaitingNodes) return hand_over_or_free(tree, nodes);
  if (waiting.trees.size() >= kMaxWaitingTrees || waiting.nodes + nodes > kMaxWaitingNodes) {
    if (hand_over(waiting.trees, waiting.nodes))
      waiting.nodes = 0;
    else
      waiting.free_all();
  }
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
