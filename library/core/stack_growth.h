// Deep trees are walked by plain recursion; every recursive step calls `with_stack_growth`,
// which continues on a fresh stack segment when the current one runs low. This keeps deep
// input (a million-term OR chain, 100,000 nested parentheses) from overflowing the native
// stack without turning every walk into an explicit-stack loop.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace trelvane {

// Continue on a new segment when less than this much stack remains.
inline constexpr std::size_t kStackRedZone = std::size_t{1} << 20;
// Size of each new segment.
inline constexpr std::size_t kStackSegmentSize = std::size_t{8} << 20;

namespace detail {
// Low end of the stack the thread is running on now (its own stack or a segment); null until
// first asked. Read inline: every guarded parse level tests the stack.
extern constinit thread_local char* stack_low [[gnu::tls_model("initial-exec")]];
std::size_t first_remaining_stack(const char* here) noexcept;
}  // namespace detail

// Bytes left between the current stack pointer and the low end of the current stack.
// The frame address, not a local's: AddressSanitizer may keep locals on a heap-held fake stack.
[[gnu::always_inline]] inline std::size_t remaining_stack() noexcept {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  const char* low = detail::stack_low;
  if (low == nullptr) return detail::first_remaining_stack(here);
  return here > low ? static_cast<std::size_t>(here - low) : 0;
}

// Runs fn(arg) on a fresh segment of `size` bytes and returns when it has finished.
// Exceptions thrown by fn are carried back and rethrown on the caller's stack.
void run_on_new_stack(std::size_t size, void (*fn)(void*), void* arg);

namespace detail {
// The rare case of with_stack_growth, kept out of line so that the test before it inlines.
template <class F>
[[gnu::noinline]] decltype(auto) run_grown(F&& f) {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    run_on_new_stack(kStackSegmentSize, [](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f);
  } else {
    struct Frame {
      std::remove_reference_t<F>* fn;
      std::optional<R> result;
    } frame{&f, std::nullopt};
    run_on_new_stack(
        kStackSegmentSize, [](void* p) {
          auto* fr = static_cast<Frame*>(p);
          fr->result.emplace((*fr->fn)());
        },
        &frame);
    return R(std::move(*frame.result));
  }
}
}  // namespace detail

// Forced inline: every recursive step passes here, and as a call of its own it would add a
// frame and a move of the result to each.
template <class F>
[[gnu::always_inline]] inline decltype(auto) with_stack_growth(F&& f) {
  if (remaining_stack() >= kStackRedZone) [[likely]] return std::forward<F>(f)();
  return detail::run_grown(std::forward<F>(f));
}

// Frees what a unique_ptr `owner` holds, on a fresh segment when the stack runs low, so that
// freeing a deep chain of boxed values cannot overflow it. With no segment to be had while
// memory is exhausted the value is left unfreed rather than end the process.
template <class Owner>
void reset_with_stack_growth(Owner& owner) noexcept {
  if (remaining_stack() >= kStackRedZone) {
    owner.reset();
    return;
  }
  try {
    detail::run_grown([&] { owner.reset(); });
  } catch (...) {
    static_cast<void>(owner.release());
  }
}

}  // namespace trelvane
