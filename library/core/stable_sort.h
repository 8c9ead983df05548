// A sort that keeps equal items in the order they came. std::stable_sort asks for its buffer
// through get_temporary_buffer, which libstdc++ 12 marks deprecated in C++23 (clang warns at every
// caller): here the positions are sorted, ties by position, and each item is then moved to its
// place along the cycles of that order, with no second list of items. The few items of most
// lists are ordered on the stack, by insertion.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace trelvane {

template <class T, class Less = std::ranges::less, class Key = std::identity>
void stable_sort_items(std::vector<T>& items, Less less = {}, Key key = {}) {
  auto before = [&](const T& a, const T& b) { return std::invoke(less, std::invoke(key, a), std::invoke(key, b)); };
  if (std::is_sorted(items.begin(), items.end(), before)) return;
  const std::size_t n = items.size();
  constexpr std::size_t kInFrame = 32;
  std::array<std::size_t, kInFrame> frame;
  std::vector<std::size_t> heap;
  if (n > kInFrame) heap.resize(n);
  const std::span<std::size_t> order(n > kInFrame ? heap.data() : frame.data(), n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n > kInFrame) {
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return before(items[a], items[b]) || (!before(items[b], items[a]) && a < b);
    });
  } else {
    for (std::size_t i = 1; i < n; ++i)
      for (std::size_t j = i; j > 0 && before(items[order[j]], items[order[j - 1]]); --j) std::swap(order[j], order[j - 1]);
  }
  // Position j takes the item at order[j]; a position is marked done by order[j] == j.
  for (std::size_t start = 0; start < n; ++start) {
    if (order[start] == start) continue;
    T held = std::move(items[start]);
    std::size_t j = start;
    while (true) {
      const std::size_t from = order[j];
      order[j] = j;
      if (from == start) {
        items[j] = std::move(held);
        break;
      }
      items[j] = std::move(items[from]);
      j = from;
    }
  }
}

}  // namespace trelvane
