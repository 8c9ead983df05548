// Appending to a list once per child of every node a walk meets: the append that finds the
// list out of room grows it out of line, so that the append itself, flattened into its
// caller, needs no frame of its own.
#pragma once

#include <vector>

namespace trelvane::traversal {

template <class T>
[[gnu::noinline]] void append_growing(std::vector<T>& list, T item) {
  list.push_back(item);
}

template <class T>
[[gnu::always_inline]] inline void append_in_line(std::vector<T>& list, T item) {
  if (list.size() == list.capacity()) [[unlikely]] {
    append_growing(list, item);
    return;
  }
  // Said again so that the append keeps no way to grow.
  if (list.size() == list.capacity()) __builtin_unreachable();
  list.push_back(item);
}

}  // namespace trelvane::traversal
