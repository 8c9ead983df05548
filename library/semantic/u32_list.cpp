#include "semantic/u32_list.h"

#include <algorithm>
#include <charconv>

namespace trelvane::semantic {
namespace {

std::optional<std::uint32_t> parse_u32(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> parse_u32_list(std::string_view text, char separator) {
  std::vector<std::uint32_t> values;
  while (true) {
    const std::size_t end = text.find(separator);
    const std::optional<std::uint32_t> value = parse_u32(text.substr(0, end));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (end == std::string_view::npos) return values;
    text.remove_prefix(end + 1);
  }
}

}  // namespace trelvane::semantic
