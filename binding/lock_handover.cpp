// Python 3.11 only tells whether the lock is taken through its runtime state (lock_state.c).
#include "lock_handover.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <pthread.h>
#include <sched.h>

extern "C" void trelvane_check_interpreter_lock_state(void);
extern "C" int trelvane_interpreter_lock_taken(void);

namespace trelvane::py {
namespace {

// Longer than a few holds by other threads; a lock held longer (Python code running) is
// waited for asleep. Past the first microseconds the holder may have lost its processor to
// other work on the machine, so the waiting thread gives its own up between looks.
constexpr auto kAwakeWait = std::chrono::microseconds(50);
constexpr auto kSpinOnly = std::chrono::microseconds(3);

// Set while one returning thread asks for a free lock: the others keep waiting awake rather
// than all asking at once, when all but one would be put to sleep.
std::atomic<bool> asking{false};

void pause_briefly() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

bool lock_free() noexcept { return !trelvane_interpreter_lock_taken() && !asking.load(std::memory_order_relaxed); }

// Waits until the lock is free and this thread is the one to ask; false when the wait ran out.
bool wait_for_turn() noexcept {
  const auto until = std::chrono::steady_clock::now() + kAwakeWait;
  for (;;) {
    if (lock_free() && !asking.exchange(true, std::memory_order_acquire)) return true;
    for (int i = 0; i < 32 && !lock_free(); ++i) pause_briefly();
    if (lock_free()) continue;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    if (until - now < kAwakeWait - kSpinOnly) sched_yield();
  }
}

struct Turn {
  bool held;
  ~Turn() {
    if (held) asking.store(false, std::memory_order_release);
  }
};

}  // namespace

void check_lock_state() noexcept {
  trelvane_check_interpreter_lock_state();
  // A process forked while a thread was asking would otherwise keep its turn taken for ever.
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { asking.store(false); }); });
}

void take_lock_back(PyThreadState* state) {
  Turn turn{wait_for_turn()};
  PyEval_RestoreThread(state);
}

}  // namespace trelvane::py
