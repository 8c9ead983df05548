// Hash maps and sets keyed by text that are looked up by string_view, without building a
// string for the lookup.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/text_case.h"

namespace trelvane {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// Names compared without regard to ASCII letter case (SQL function names), looked up as
// written: the hash folds each byte as it goes, so no upper-cased copy is made.
struct FoldedTextHash {
  constexpr std::size_t operator()(std::string_view text) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (char c : text) h = (h ^ static_cast<unsigned char>(ascii_upper(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldedTextEquals {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return ascii_iequals(a, b); }
};
// Keys must outlive the map (string literals in practice).
template <class V>
using FoldedNameMap = std::unordered_map<std::string_view, V, FoldedTextHash, FoldedTextEquals>;

}  // namespace trelvane
