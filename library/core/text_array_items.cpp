/*
 * Walks the text between the outer braces once, gathering characters into a buffer that each comma
 * outside double quotes, and then the end of the text, turns into an item.
 */
#include "core/text_array_items.h"

namespace trelvane {

namespace {

std::string_view unquoted(std::string_view s) {
  const bool quoted = s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front();
  return quoted ? s.substr(1, s.size() - 2) : s;
}

}  // namespace

std::vector<std::string> text_array_items(std::string_view array) {
  std::vector<std::string> segments;
  // The first and last characters go unchecked, so the braces must be there; an empty view makes
  // substr throw.
  const std::string_view items = array.substr(1, array.size() - 2);
  std::string item;
  bool quoted = false;
  bool was_quoted = false;
  auto flush = [&] {
    std::string_view text = item;
    if (!was_quoted) {
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      text = unquoted(text);
    }
    // An item in double quotes is kept even when empty: {a,"",,b} gives a, an empty string and b.
    if (was_quoted || !text.empty()) segments.emplace_back(text);
    item.clear();
    was_quoted = false;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char c = items[i];
    if (quoted && c == '\\' && i + 1 < items.size()) {
      item += items[++i];
    } else if (c == '"') {
      quoted = !quoted;
      was_quoted = true;
    } else if (c == ',' && !quoted) {
      flush();
    } else {
      item += c;
    }
  }
  flush();
  return segments;
}

}  // namespace trelvane
