// A hash map keyed by node addresses, held in one flat table: the checks of a statement note
// something about many of its nodes, and a table grown by doubling allocates a few times per
// statement where a node-based map allocates once per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <utility>
#include <vector>

namespace trelvane::validation {

template <class V>
class PointerMap {
 public:
  V* find(const void* key) noexcept {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = index_of(key);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  const V* find(const void* key) const noexcept { return const_cast<PointerMap*>(this)->find(key); }
  bool contains(const void* key) const noexcept { return find(key) != nullptr; }

  // The entry of `key`, made with `value` when there is none; whether it was made.
  std::pair<V*, bool> try_emplace(const void* key, V value) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    for (std::size_t i = index_of(key);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.key == key) return {&slot.value, false};
      if (!slot.key) {
        slot.key = key;
        slot.value = std::move(value);
        ++size_;
        return {&slot.value, true};
      }
    }
  }
  void insert_or_assign(const void* key, V value) {
    auto [slot, made] = try_emplace(key, value);
    if (!made) *slot = std::move(value);
  }

  // Removes the entry of `key`, moving later entries of its run back into the gap.
  void erase(const void* key) noexcept {
    if (slots_.empty()) return;
    std::size_t i = index_of(key);
    while (slots_[i].key != key) {
      if (!slots_[i].key) return;
      i = (i + 1) & mask();
    }
    slots_[i] = Slot{};
    --size_;
    for (std::size_t j = (i + 1) & mask(); slots_[j].key; j = (j + 1) & mask()) {
      const std::size_t home = index_of(slots_[j].key);
      // The entry at j may move to the gap at i unless its home lies cyclically in (i, j].
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      slots_[i] = std::move(slots_[j]);
      slots_[j] = Slot{};
      i = j;
    }
  }

  std::size_t size() const noexcept { return size_; }
  // Empties the map. A table grown large is let go, so that emptying it stays cheap.
  void clear() noexcept {
    constexpr std::size_t kKeptSlots = 4096;
    if (slots_.size() > kKeptSlots) slots_ = {};
    else if (size_ > 0) std::fill(slots_.begin(), slots_.end(), Slot{});
    size_ = 0;
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };
  std::size_t mask() const noexcept { return slots_.size() - 1; }
  std::size_t index_of(const void* key) const noexcept {
    // Nodes are aligned: the low bits carry nothing, so the address is mixed before masking.
    auto bits = reinterpret_cast<std::uintptr_t>(key);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 20) & mask();
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    size_ = 0;
    for (Slot& slot : old)
      if (slot.key) try_emplace(slot.key, std::move(slot.value));
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace trelvane::validation
