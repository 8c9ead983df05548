#include "lock_handover.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace trelvane::py {
namespace {

// Who holds the lock through this module, or is taking it: 0 when nobody; otherwise the
// monotonic nanoseconds its holder took it (or began to take it, or returned from its call),
// shifted left by two, with kTaking set while it is still being taken and kReturned once its
// call has returned to Python code. Nothing depends on it being right: a thread that gave the
// lock up elsewhere (sleeping, reading a file) leaves it set, so a hold older than any call's
// counts as given up.
constexpr std::int64_t kTaking = 1;
constexpr std::int64_t kReturned = 2;
std::atomic<std::int64_t> claim{0};
thread_local std::int64_t own_claim [[gnu::tls_model("initial-exec")]] = 0;
// Bumped each time a claim is given up or the waiting turn passes on, for the threads asleep.
std::atomic<std::uint32_t> claims_given_up{0};
std::atomic<std::uint32_t> sleepers{0};
// The threads waiting awake for the claim: two at most, so that the lock passes to a thread
// that is running when it is given up, and the second is still running when the first has
// taken it (a thread woken then often comes later than the next hand-over), while the other
// waiters sleep.
constexpr std::uint32_t kAwakeWaiters = 2;
std::atomic<std::uint32_t> awake_waiters{0};
// Calls working without the lock. The process's exit destroys the tables they read, so the
// interpreter's end waits for them first; none can start then, since starting needs the lock.
std::atomic<std::int32_t> unlocked_calls{0};

// A forked child has only the thread that forked: a claim of another thread would never be
// given up there.
[[maybe_unused]] const bool forgets_claims_in_child = [] {
  pthread_atfork(nullptr, nullptr, [] {
    claim.store(0);
    own_claim = 0;
    sleepers.store(0);
    awake_waiters.store(0);
    unlocked_calls.store(0);
  });
  return true;
}();

// Python code between two calls holds the lock for a few microseconds; a hold returned to
// Python longer ago than this is taken to be a thread that gave the lock up elsewhere, or
// holds it for Python code of its own. One waiting thread then queues for the lock as the
// interpreter does (which makes such a holder give it up in time), while the others keep
// waiting for that one.
constexpr std::int64_t kStaleHoldNs = 60'000;
// Inside a call the lock is held to build the result, tens of microseconds for a tree as
// dicts and more for a large one: the waiting thread stays awake for it, up to this long.
constexpr std::int64_t kStaleCallHoldNs = 2'000'000;
// The awake waiter waits without yielding its processor this long.
constexpr std::int64_t kBusyWaitNs = 50'000;
// A thread taking the lock longer than this queues behind a holder outside the module (Python
// code, another extension, a thread that left the claim set when it was ended): the others
// then queue for the lock in the interpreter too, as they would without the module.
constexpr std::int64_t kStaleTakingNs = 1'000'000;
// A thread that lost the claim to the others for this long queues in the interpreter too,
// rather than wait on for a turn that nothing promises it: as long as the interpreter lets a
// thread wait before it asks the holder to let go.
constexpr std::int64_t kMaxWaitNs = 5'000'000;

std::int64_t now_ns() noexcept {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t taking_claim(std::int64_t now) noexcept { return now << 2 | kTaking; }
std::int64_t holding_claim(std::int64_t now) noexcept { return now << 2; }
std::int64_t returned_claim(std::int64_t now) noexcept { return now << 2 | kReturned; }

// How long after its time `held` goes stale.
std::int64_t stale_after(std::int64_t held) noexcept {
  return (held & kTaking) ? kStaleTakingNs : (held & kReturned) ? kStaleHoldNs : kStaleCallHoldNs;
}

// How long until `held` goes stale.
std::int64_t time_left(std::int64_t held, std::int64_t now) noexcept { return (held >> 2) + stale_after(held) - now; }

bool free_to_take(std::int64_t held, std::int64_t now) noexcept {
  return held == 0 || ((held & kTaking) == 0 && time_left(held, now) < 0);
}

// Tells the processor this is a wait loop, so that it yields to its other hardware thread.
void relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

#if defined(__linux__)
// Sleeps until a claim is given up, `held` is no longer the claim, or `ns` pass; false where
// the module has no wake-up of its own, and the thread queues for the lock in the interpreter.
bool sleep_while_claimed(std::int64_t held, std::int64_t ns) noexcept {
  sleepers.fetch_add(1);
  const std::uint32_t seen = claims_given_up.load();
  if (claim.load() == held) {
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    syscall(SYS_futex, &claims_given_up, FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
  }
  sleepers.fetch_sub(1);
  return true;
}

void wake_a_sleeper() noexcept {
  claims_given_up.fetch_add(1);
  if (sleepers.load() != 0) syscall(SYS_futex, &claims_given_up, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
#else
bool sleep_while_claimed(std::int64_t, std::int64_t) noexcept { return false; }
void wake_a_sleeper() noexcept {}
#endif

// The waiting turn of a thread: it waits awake while it holds it, asleep otherwise, and passes
// it on when it stops waiting. The thread that gives the claim up next wakes a sleeper to take
// it, on its way to its core work: the waking is then not in the way of the hand-over.
class WaitingTurn {
 public:
  WaitingTurn() = default;
  WaitingTurn(const WaitingTurn&) = delete;
  WaitingTurn& operator=(const WaitingTurn&) = delete;
  ~WaitingTurn() {
    if (awake_) awake_waiters.fetch_sub(1);
  }
  // Whether this thread waits awake: it does once fewer than kAwakeWaiters others do.
  bool awake() {
    for (std::uint32_t n = awake_waiters.load(std::memory_order_relaxed); !awake_ && n < kAwakeWaiters;)
      awake_ = awake_waiters.compare_exchange_weak(n, n + 1);
    return awake_;
  }

 private:
  bool awake_ = false;
};

// The claim this thread takes, or 0 when it queues for the lock without one.
std::int64_t wait_for_turn() noexcept {
  const std::int64_t start = now_ns();
  WaitingTurn turn;
  for (;;) {
    std::int64_t held = claim.load(std::memory_order_relaxed);
    const std::int64_t now = now_ns();
    if (free_to_take(held, now)) {
      const std::int64_t mine = taking_claim(now);
      if (claim.compare_exchange_weak(held, mine, std::memory_order_acquire, std::memory_order_relaxed)) return mine;
      continue;
    }
    if (now - start > kMaxWaitNs) return 0;
    const std::int64_t left = time_left(held, now);
    if ((held & kTaking) && left < 0) return 0;
    if (turn.awake()) {
      // Past the holds of a few calls, a waiter on a busy machine lets others run meanwhile.
      if (now - start < kBusyWaitNs)
        relax();
      else
        sched_yield();
      continue;
    }
    if (!sleep_while_claimed(held, std::max<std::int64_t>(std::min(left, start + kMaxWaitNs - now), 1'000))) return 0;
  }
}

void give_claim_up(std::int64_t mine) noexcept {
  // A thread waiting awake takes it; a sleeper woken now waits awake in its place by the time
  // the claim is given up again.
  if (claim.compare_exchange_strong(mine, 0)) wake_a_sleeper();
}

// Gives a taking claim up if the thread ends while taking the lock.
struct ClaimWhileTaking {
  std::int64_t mine;
  bool taken = false;
  ~ClaimWhileTaking() {
    if (!taken && mine) give_claim_up(mine);
  }
};

}  // namespace

PyThreadState* give_lock_up() noexcept {
  unlocked_calls.fetch_add(1, std::memory_order_relaxed);
  PyThreadState* state = PyEval_SaveThread();
  if (std::int64_t mine = own_claim) {
    own_claim = 0;
    give_claim_up(mine);
  }
  return state;
}

void take_lock_back(PyThreadState* state) {
  // Counted out before the lock is asked for: an ending interpreter ends the thread there.
  unlocked_calls.fetch_sub(1, std::memory_order_release);
  ClaimWhileTaking taking{wait_for_turn()};
  PyEval_RestoreThread(state);
  taking.taken = true;
  // Held from now: the others wait for this thread's hold, not for its wait. Also set by a
  // thread that queued without a claim, so that the others do not queue behind it as well.
  own_claim = holding_claim(now_ns());
  claim.store(own_claim, std::memory_order_relaxed);
}

void note_call_returned() noexcept {
  std::int64_t mine = own_claim;
  if (mine == 0 || (mine & kReturned)) return;
  const std::int64_t returned = returned_claim(now_ns());
  own_claim = claim.compare_exchange_strong(mine, returned, std::memory_order_relaxed) ? returned : 0;
}

void wait_at_exit_for_unlocked_calls() {
  static const bool registered = [] {
    return Py_AtExit([] {
      while (unlocked_calls.load(std::memory_order_acquire) > 0) {
        timespec pause{0, 200'000};
        nanosleep(&pause, nullptr);
      }
    }) == 0;
  }();
  (void)registered;
}

}  // namespace trelvane::py
