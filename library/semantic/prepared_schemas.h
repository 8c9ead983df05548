// What a schema document becomes for one use and one dialect, built once and reused while
// callers pass the same document again (the usual case: one schema, many queries).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/dialect_type.h"
#include "semantic/schema_index.h"

namespace trelvane::semantic {

// The `Prepared` form of `schema` for `dialect` (a type with the `schema` and `dialect` it was
// built from), made by `build` unless one of the few most recently used is of an equal
// document. Calls on several threads share them: `Prepared` is read only once built.
template <class Prepared>
std::shared_ptr<const Prepared> recently_prepared(
    std::shared_ptr<const ValidationSchema> schema, DialectType dialect,
    std::shared_ptr<const Prepared> (*build)(std::shared_ptr<const ValidationSchema>, DialectType)) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const Prepared>> recent;  // most recently used first
  constexpr std::size_t kKept = 4;
  {
    std::lock_guard lock(mutex);
    for (auto it = recent.begin(); it != recent.end(); ++it) {
      if ((*it)->dialect != dialect || ((*it)->schema != schema && *(*it)->schema != *schema)) continue;
      std::rotate(recent.begin(), it, it + 1);
      return recent.front();
    }
  }
  std::shared_ptr<const Prepared> prepared = build(std::move(schema), dialect);
  std::lock_guard lock(mutex);
  recent.insert(recent.begin(), prepared);
  if (recent.size() > kKept) recent.pop_back();
  return prepared;
}

}  // namespace trelvane::semantic
