// White space and the words between it, in ASCII: SQL's own separators, which no other byte of
// a UTF-8 text is taken for.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace trelvane {

// The blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_ascii_space(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An ASCII letter or "_", then ASCII letters, digits and "_": a name every dialect reads bare
// as one name, unless it is one of its keywords.
constexpr bool is_plain_name(std::string_view text) noexcept {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text.empty() || !letter(text.front())) return false;
  for (char c : text.substr(1))
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// The text without ASCII white space at either end.
constexpr std::string_view ascii_trimmed(std::string_view text) noexcept {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

// The words of a text, between runs of ASCII white space.
inline std::vector<std::string_view> ascii_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_ascii_space(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !is_ascii_space(text[end])) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace trelvane
