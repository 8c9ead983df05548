// The rows of a constant table found by name (ASCII case ignored) through a table of slots
// built at compile time: a lookup hashes the name once and compares it with a row or two,
// with no upper-cased copy, no search of sorted text and nothing built at run time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_case.h"
#include "core/text_map.h"

namespace trelvane {

template <std::size_t Slots>
struct NameSlots {
  static_assert(std::has_single_bit(Slots));
  static constexpr std::uint16_t kEmpty = 0xFFFF;

  // By slot, the first row added under a name; kEmpty where none was.
  std::array<std::uint16_t, Slots> rows = [] {
    std::array<std::uint16_t, Slots> empty{};
    empty.fill(kEmpty);
    return empty;
  }();

  // The slot holding the row of `name`, else the empty slot it would take (the table is
  // never full: `add` refuses the last free slot).
  template <class NameOf>
  constexpr std::size_t slot_of(std::string_view name, NameOf&& name_of) const noexcept {
    std::size_t at = FoldedTextHash{}(name) & (Slots - 1);
    while (rows[at] != kEmpty && !ascii_iequals(name_of(rows[at]), name)) at = (at + 1) & (Slots - 1);
    return at;
  }

  // The first row added under `name`, or kEmpty.
  template <class NameOf>
  constexpr std::uint16_t find(std::string_view name, NameOf&& name_of) const noexcept {
    return rows[slot_of(name, name_of)];
  }

  // Puts `row` in the slot of its name when no row of the name is there yet; the slot.
  template <class NameOf>
  constexpr std::size_t add(std::uint16_t row, NameOf&& name_of) {
    const std::size_t at = slot_of(name_of(row), name_of);
    if (rows[at] == kEmpty) {
      if (++used_ >= Slots) throw "NameSlots: more names than slots";
      rows[at] = row;
    }
    return at;
  }

 private:
  std::size_t used_ = 0;
};

}  // namespace trelvane
