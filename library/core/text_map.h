// Hash maps and sets keyed by text that are looked up by string_view, without building a
// string for the lookup.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace trelvane {

// A text with its hash worked out once, for looking it up in several maps.
struct HashedText {
  explicit HashedText(std::string_view t) noexcept : text(t), hash(std::hash<std::string_view>{}(t)) {}
  std::string_view text;
  std::size_t hash;
};
inline bool operator==(const std::string& a, const HashedText& b) noexcept { return a == b.text; }

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  std::size_t operator()(const HashedText& text) const noexcept { return text.hash; }
};

template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

}  // namespace trelvane
