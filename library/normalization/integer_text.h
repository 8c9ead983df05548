// Reading a literal's text as a signed integer, the way the index and position rewrites and
// the lenient casts of several families need it.
#pragma once

#include <algorithm>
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

// A decimal's text of an optional sign and digits, and where `rounds` a point and more digits,
// with no blanks nor exponent, rounded half away from zero ('-2.5' is -3) to an integer within
// a signed integer of `bits` (32 or 64); none for another text or one past the range.
inline std::optional<std::int64_t> integer_text_within(std::string_view text, int bits, bool rounds) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t point = rounds ? std::min(text.find('.'), text.size()) : text.size();
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  const auto digits = [](std::string_view part) { return part.find_first_not_of("0123456789") == std::string_view::npos; };
  constexpr std::size_t kMaxDigits = 18;
  if ((whole.empty() && fraction.empty()) || whole.size() > kMaxDigits || !digits(whole) || !digits(fraction))
    return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), value);
  if (!fraction.empty() && fraction.front() >= '5') ++value;
  if (bits == 32 && value > (std::int64_t{1} << 31) - (negative ? 0 : 1)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace trelvane::normalization
