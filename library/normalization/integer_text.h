// Reading a literal's text as a signed 64-bit integer, the way the index and position
// rewrites of several families need it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvane::normalization {

// An optional "+" or "-" and at least one digit, within 64 bits; none for anything else.
inline std::optional<std::int64_t> signed_integer_text(std::string_view text) {
  const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() == start) return std::nullopt;
  for (char c : text.substr(start))
    if (c < '0' || c > '9') return std::nullopt;
  if (text[0] == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace trelvane::normalization
