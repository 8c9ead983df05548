// Entries kept in the order they came, found by key: a level of a query has a few, looked up
// down the list without a node allocated for each; past `Indexed` entries a hash index finds
// them. Adding under a known key replaces its value in place. The index lives behind a pointer:
// a list that never grows past `Indexed` (nearly all) is a vector and a null pointer, cheap to
// move, with no hash table built, moved or destroyed each time a source is handed on.
#pragma once

#include <cstddef>
#include <memory>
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

  KeyedList() = default;
  KeyedList(const KeyedList& other)
      : entries_(other.entries_),
        positions_(other.positions_ ? std::make_unique<TextMap<std::size_t>>(*other.positions_) : nullptr) {}
  KeyedList(KeyedList&&) noexcept = default;
  KeyedList& operator=(const KeyedList& other) {
    if (this != &other) *this = KeyedList(other);
    return *this;
  }
  KeyedList& operator=(KeyedList&&) noexcept = default;

  const Value* find(std::string_view key) const {
    if (positions_) {
      auto found = positions_->find(key);
      return found == positions_->end() ? nullptr : &entries_[found->second].second;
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
    // The entry goes in first and the index after it, so that a failed allocation leaves the
    // index naming only entries that are there.
    entries_.emplace_back(std::move(key), std::move(value));
    try {
      if (entries_.size() == Indexed + 1) {
        auto positions = std::make_unique<TextMap<std::size_t>>();
        for (std::size_t i = 0; i < entries_.size(); ++i) positions->emplace(std::string(entries_[i].first), i);
        positions_ = std::move(positions);
      } else if (positions_) {
        positions_->emplace(std::string(entries_.back().first), entries_.size() - 1);
      }
    } catch (...) {
      entries_.pop_back();
      throw;
    }
  }

  void reserve(std::size_t n) { entries_.reserve(n); }
  bool empty() const noexcept { return entries_.empty(); }
  std::size_t size() const noexcept { return entries_.size(); }
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unique_ptr<TextMap<std::size_t>> positions_;
};

}  // namespace trelvane
