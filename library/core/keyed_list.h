// Entries kept in the order they came, found by key: a level of a query has a few, looked up
// down the list without a node allocated for each; past `Indexed` entries a hash index finds
// them. Adding under a known key replaces its value in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_map.h"

namespace trelvane {

template <class Key, class Value, std::size_t Indexed>
class KeyedList {
 public:
  using Entry = std::pair<Key, Value>;

  const Value* find(std::string_view key) const {
    if (!positions_.empty()) {
      auto found = positions_.find(key);
      return found == positions_.end() ? nullptr : &entries_[found->second].second;
    }
    for (const auto& [name, value] : entries_)
      if (name == key) return &value;
    return nullptr;
  }
  Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  void put(Key key, Value value) {
    if (Value* known = find(key)) {
      *known = std::move(value);
      return;
    }
    if (entries_.size() == Indexed)
      for (std::size_t i = 0; i < entries_.size(); ++i) positions_.emplace(std::string(entries_[i].first), i);
    if (!positions_.empty()) positions_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }

  void reserve(std::size_t n) { entries_.reserve(n); }
  bool empty() const noexcept { return entries_.empty(); }
  std::size_t size() const noexcept { return entries_.size(); }
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  TextMap<std::size_t> positions_;
};

}  // namespace trelvane
