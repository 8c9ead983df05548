// Fixed tables of upper-case names looked up by hash: an open-addressed index built at compile
// time over a hash of the ASCII upper-cased name, so a lookup hashes the word once and compares
// about one row, either byte for byte or with the word's ASCII case folded (no upper-cased copy).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trelvane::parser {

enum class NameCase : std::uint8_t {
  Exact,     // the word must be written as in the table
  AnyAscii,  // ASCII letters of the word may be in either case
};

namespace name_index_detail {

constexpr char upper_ascii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The length and the first, middle and last bytes upper-cased, mixed by one multiply: a word
// and its upper-cased form share a slot. Cheaper than a pass over every byte; names that share
// all four cost one more probe.
constexpr std::uint32_t folded_hash(std::string_view text) noexcept {
  const std::size_t n = text.size();
  if (n == 0) return 0;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(upper_ascii(text[i]))}; };
  const std::uint64_t key = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 | std::uint64_t{n} << 24;
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40);
}

// A plain loop: the names are short, and a library compare call would cost more than it.
constexpr bool names_match(std::string_view word, std::string_view name, NameCase match) noexcept {
  if (word.size() != name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((match == NameCase::AnyAscii ? upper_ascii(word[i]) : word[i]) != name[i]) return false;
  return true;
}

constexpr std::string_view row_name(std::string_view row) noexcept { return row; }
template <class Row>
constexpr std::string_view row_name(const Row& row) noexcept {
  return row.name;
}

}  // namespace name_index_detail

// The rows of a table (names in upper case, no name twice) with their hash index. A repeated
// name or one with a lower-case letter fails the build.
template <class Row, std::size_t N>
class NameIndex {
 public:
  template <class Rows>
  constexpr explicit NameIndex(const Rows& rows) {
    using namespace name_index_detail;
    std::size_t i = 0;
    for (const Row& row : rows) {
      rows_[i] = row;
      const std::string_view name = row_name(row);
      for (char c : name)
        if (c >= 'a' && c <= 'z') throw "a table name holds a lower-case letter";
      lengths_[letter_slot(name)] |= length_bit(name.size());
      std::size_t slot = folded_hash(name) & kMask;
      for (; slots_[slot] != 0; slot = (slot + 1) & kMask)
        if (row_name(rows_[slots_[slot] - 1]) == name) throw "a table name is repeated";
      slots_[slot] = static_cast<std::uint16_t>(++i);
    }
  }

  constexpr const Row* find(std::string_view word, NameCase match = NameCase::Exact) const noexcept {
    using namespace name_index_detail;
    if (!(lengths_[letter_slot(word)] & length_bit(word.size()))) return nullptr;
    for (std::size_t slot = folded_hash(word) & kMask; slots_[slot] != 0; slot = (slot + 1) & kMask) {
      const Row& row = rows_[slots_[slot] - 1];
      if (names_match(word, row_name(row), match)) return &row;
    }
    return nullptr;
  }
  constexpr bool contains(std::string_view word, NameCase match = NameCase::Exact) const noexcept {
    return find(word, match) != nullptr;
  }
  constexpr const std::array<Row, N>& rows() const noexcept { return rows_; }

 private:
  // At most half the slots are taken, which keeps probe runs short.
  static constexpr std::size_t kSlots = std::bit_ceil(2 * N);
  static constexpr std::size_t kMask = kSlots - 1;
  static_assert(N < 65535);

  // Most words looked up are in no table; their first letter and length turn most away
  // before hashing.
  static constexpr std::uint64_t length_bit(std::size_t size) noexcept { return std::uint64_t{1} << (size < 63 ? size : 63); }
  static constexpr std::size_t letter_slot(std::string_view word) noexcept {
    const char c = word.empty() ? '\0' : name_index_detail::upper_ascii(word[0]);
    return c >= 'A' && c <= 'Z' ? static_cast<std::size_t>(c - 'A') : 26;
  }

  std::array<Row, N> rows_{};
  std::array<std::uint16_t, kSlots> slots_{};
  // By first letter (A to Z, then anything else), bit n: a name of n bytes (bit 63: 63 or more).
  std::array<std::uint64_t, 27> lengths_{};
};

template <class Row, std::size_t N>
NameIndex(const Row (&)[N]) -> NameIndex<Row, N>;
template <class Row, std::size_t N>
NameIndex(const std::array<Row, N>&) -> NameIndex<Row, N>;

}  // namespace trelvane::parser
