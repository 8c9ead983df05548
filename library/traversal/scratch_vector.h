// A vector lent by the thread for the length of one walk step. Walks nest (a step walks a
// child's subtree), so each borrower gets its own vector; returned vectors keep their
// capacity, and the next walk reuses them instead of allocating.
#pragma once

#include <utility>
#include <vector>

namespace trelvane::traversal {

template <class T>
class ScratchVector {
 public:
  ScratchVector() {
    auto& spare = spares();
    if (!spare.empty()) {
      items_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchVector() {
    items_.clear();
    spares().push_back(std::move(items_));
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() noexcept { return items_; }
  std::vector<T>* operator->() noexcept { return &items_; }
  const std::vector<T>& operator*() const noexcept { return items_; }
  const std::vector<T>* operator->() const noexcept { return &items_; }

 private:
  static std::vector<std::vector<T>>& spares() {
    thread_local std::vector<std::vector<T>> spare;
    return spare;
  }
  std::vector<T> items_;
};

// A walk's push: room is made only on the rare call that needs it, so the common one stays a
// store and an increment where it is made.
template <class T>
[[gnu::noinline]] void make_room(std::vector<T>& work) {
  work.reserve(2 * work.capacity() + 64);
}

template <class T>
[[gnu::always_inline]] inline void push_entry(std::vector<T>& work, const T& entry) {
  if (work.size() == work.capacity()) [[unlikely]]
    make_room(work);
  // Said again so that the push keeps no way to grow of its own.
  if (work.size() == work.capacity()) __builtin_unreachable();
  work.push_back(entry);
}

}  // namespace trelvane::traversal
