#include "lock_handover.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace trelvane::py {
namespace {

// When the thread that took the lock back through here last did so (monotonic nanoseconds),
// while it may still hold it; 0 once it gave the lock up. Nothing depends on it being right:
// a thread that gave the lock up elsewhere (sleeping, reading a file) leaves it set, so a
// claim older than any call's hold counts as given up.
std::atomic<std::int64_t> claim{0};
thread_local std::int64_t own_claim [[gnu::tls_model("initial-exec")]] = 0;

// A call holds the lock for a few microseconds; a claim older than this is taken to be a
// thread that gave the lock up elsewhere, or holds it for Python code of its own.
constexpr std::int64_t kStaleClaimNs = 20'000;
// Past this a thread stops waiting awake and queues for the lock as the interpreter does: the
// others hold it longer than waking up costs.
constexpr std::int64_t kMaxWaitNs = 100'000;

std::int64_t now_ns() noexcept {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Tells the processor this is a wait loop, so that it yields to its other hardware thread.
void relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void wait_for_turn() noexcept {
  const std::int64_t start = now_ns();
  for (;;) {
    std::int64_t held = claim.load(std::memory_order_relaxed);
    const std::int64_t now = now_ns();
    if (held == 0 || now - held > kStaleClaimNs) {
      if (claim.compare_exchange_weak(held, now, std::memory_order_acquire, std::memory_order_relaxed)) {
        own_claim = now;
        return;
      }
      continue;
    }
    if (now - start > kMaxWaitNs) return;
    for (int i = 0; i < 16; ++i) relax();
  }
}

}  // namespace

PyThreadState* give_lock_up() noexcept {
  PyThreadState* state = PyEval_SaveThread();
  if (std::int64_t mine = own_claim) {
    own_claim = 0;
    claim.compare_exchange_strong(mine, 0, std::memory_order_release, std::memory_order_relaxed);
  }
  return state;
}

void take_lock_back(PyThreadState* state) {
  wait_for_turn();
  PyEval_RestoreThread(state);
}

}  // namespace trelvane::py
