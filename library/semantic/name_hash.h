// A short name's hash and the word its last bytes make, for the tables that look names up
// by the thousand per statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trelvane::semantic {

// The last `n` (< 8) bytes at `p` as one word, zero-padded as a copy into a zeroed word
// would give it: in fixed-size pieces, which compile to loads where a copy of a variable
// length calls the library.
inline std::uint64_t tail_word(const char* p, std::size_t n) noexcept {
  std::uint64_t word = 0;
  unsigned shift = 0;
  if (n & 4) {
    std::uint32_t piece;
    std::memcpy(&piece, p, 4);
    word = piece;
    p += 4;
    shift = 32;
  }
  if (n & 2) {
    std::uint16_t piece;
    std::memcpy(&piece, p, 2);
    word |= static_cast<std::uint64_t>(piece) << shift;
    p += 2;
    shift += 16;
  }
  if (n & 1) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(*p)) << shift;
  return word;
}

// A short name's hash, eight bytes mixed at a time, where the library's string hash takes
// several times as long.
inline std::uint64_t name_hash(std::string_view name) noexcept {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ name.size();
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    h = (h ^ word) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  h = (h ^ tail_word(name.data() + at, name.size() - at)) * 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 29);
}

}  // namespace trelvane::semantic
