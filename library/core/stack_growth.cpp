/*
 * Finds how much stack the running thread has left and runs a function on a freshly mapped stack
 * when asked. Both share the thread-local stack_low, the lowest usable address of the current
 * stack, which is swapped for the new segment's while the function runs and then put back.
 */
#include "core/stack_growth.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TRELVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELVANE_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TRELVANE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace trelvane {

constinit thread_local char* detail::stack_low [[gnu::tls_model("initial-exec")]] = nullptr;

namespace {

char* thread_stack_low() noexcept {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
  void* addr = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attr, &addr, &size);
  std::size_t guard = 0;
  pthread_attr_getguardsize(&attr, &guard);
  pthread_attr_destroy(&attr);
  return static_cast<char*>(addr) + guard;
}

struct Trampoline {
  void (*fn)(void*);
  void* arg;
  std::exception_ptr error;
  ucontext_t caller;
};

// Hands the trampoline to the entry function, as makecontext portably passes only int arguments.
thread_local Trampoline* pending_trampoline = nullptr;

void trampoline_entry() {
  Trampoline* t = pending_trampoline;
  try {
    t->fn(t->arg);
  } catch (...) {
    // An exception cannot unwind past the segment's first frame into the caller's stack, so it is
    // carried across in the trampoline.
    t->error = std::current_exception();
  }
  // Returning through uc_link resumes the caller.
}

}  // namespace

std::size_t detail::first_remaining_stack(const char* here) noexcept {
  stack_low = thread_stack_low();
  if (stack_low == nullptr) return kStackRedZone;  // unknown: never switch
  return here > stack_low ? static_cast<std::size_t>(here - stack_low) : 0;
}

void run_on_new_stack(std::size_t size, void (*fn)(void*), void* arg) {
  constexpr std::size_t kGuard = 64 * 1024;
  void* mem = mmap(nullptr, size + kGuard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                   -1, 0);
  if (mem == MAP_FAILED) throw std::bad_alloc();
  // Stacks grow downwards, so an overrun hits these inaccessible pages and faults instead of
  // overwriting other memory.
  mprotect(mem, kGuard, PROT_NONE);
  char* low = static_cast<char*>(mem) + kGuard;

  Trampoline t{fn, arg, nullptr, {}};
  ucontext_t segment;
  getcontext(&segment);
  segment.uc_stack.ss_sp = low;
  segment.uc_stack.ss_size = size;
  segment.uc_link = &t.caller;
  makecontext(&segment, trampoline_entry, 0);

  // Calls can nest, so the outer call's values are saved rather than reset to null.
  char* saved_low = detail::stack_low;
  Trampoline* saved_pending = pending_trampoline;
  pending_trampoline = &t;
  detail::stack_low = low;
  swapcontext(&t.caller, &segment);
  detail::stack_low = saved_low;
  pending_trampoline = saved_pending;
#ifdef TRELVANE_ADDRESS_SANITIZER
  // Frames an exception unwound on the segment stay poisoned in the shadow; memory mapped at
  // the same address later (a node slab) would read as a stack overflow.
  ASAN_UNPOISON_MEMORY_REGION(low, size);
#endif
  munmap(mem, size + kGuard);
  // Rethrown last, once the thread-locals are restored and the segment is unmapped, since nothing
  // after this line would run.
  if (t.error) std::rethrow_exception(t.error);
}

}  // namespace trelvane
