/*
 * Reads signed decimal numbers and finds, trims and splits on white space in UTF-8 text. The blank
 * test, trim and split all step with next_code_point and ask is_unicode_space, so they agree on
 * what a blank is. Trim and split return views into the caller's text, which must outlive them.
 */
#include "generator/core/text_util.h"

namespace trelvane {

std::optional<std::int64_t> parse_i64(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Empty text or a lone sign is refused, not read as zero.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!ascii_digit(text[i])) return std::nullopt;
    const int digit = text[i] - '0';
    // Accumulate negative values downwards so the most negative value parses.
    if (negative ? __builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value)
                 : __builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value))
      return std::nullopt;
  }
  return value;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Needs i < text.size(), and moves i by at least one, so callers' loops end.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= text.size()) return -1;
    const auto b = static_cast<unsigned char>(text[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
  char32_t c = len == 4 ? (b0 & 0x07) : len == 3 ? (b0 & 0x0F) : (b0 & 0x1F);
  // Each continuation byte adds six bits: E2 80 89 goes 0x2, 0x80, 0x2009.
  for (int k = 1; k < len; ++k) {
    const int bits = cont(k);
    if (bits < 0) {
      // A broken sequence consumes only its lead byte, so the bytes after it are decoded afresh.
      len = 1;
      c = b0;
      break;
    }
    c = (c << 6) | static_cast<char32_t>(bits);
  }
  i += static_cast<std::size_t>(len);
  return c;
}

bool is_blank_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!is_unicode_space(next_code_point(text, i))) return false;
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!is_unicode_space(next_code_point(text, next))) break;
    start = next;
  }
  std::size_t end = start;
  // Inner blanks stay, as end moves only past non-blanks: " a b " gives start 1, end 4.
  for (std::size_t i = start; i < text.size();)
    if (!is_unicode_space(next_code_point(text, i))) end = i;
  return text.substr(start, end - start);
}

std::vector<std::string_view> split_unicode_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (is_unicode_space(next_code_point(text, i))) {
      // In a run of blanks at equals start, so no empty word is added.
      if (at > start) words.push_back(text.substr(start, at - start));
      start = i;
    }
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

}  // namespace trelvane
