// Storage a thread keeps from one call to the next, so that work done again and again reuses
// what the calls before allocated.
#pragma once

#include <memory>

namespace trelvane {

// The calling thread's object of type T (one per type), made at its first use. Only a pointer
// is thread-local: the static TLS block of a loaded module is small. Taken through a call that
// is not inlined, as a thread_local named in a loop is looked up again at each use.
template <class T>
[[gnu::noinline]] T& thread_kept() {
  thread_local std::unique_ptr<T> value;
  if (!value) value = std::make_unique<T>();
  return *value;
}

}  // namespace trelvane
