/*
 * Reads decimal numbers strictly: `parse_u32_list` cuts the text at each separator and hands the
 * pieces to `parse_unsigned_decimal`, and one bad piece discards the whole list.
 */
#include "semantic/u32_list.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace trelvane::semantic {
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports a value past 64 bits as an error, so 18446744073709551616 gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint32_t>> parse_u32_list(std::string_view text, char separator) {
  std::vector<std::uint32_t> values;
  while (true) {
    const std::size_t end = text.find(separator);
    // A trailing separator leaves an empty last piece, so "12:30:" fails, as empty text does.
    const std::optional<std::uint64_t> value = parse_unsigned_decimal(text.substr(0, end));
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    values.push_back(static_cast<std::uint32_t>(*value));
    if (end == std::string_view::npos) return values;
    text.remove_prefix(end + 1);
  }
}

}  // namespace trelvane::semantic
