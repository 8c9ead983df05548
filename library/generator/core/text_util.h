// ASCII-only text helpers: the generator never changes the case of non-ASCII characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_case.h"
#include "tokens/unicode_classes.h"

namespace trelvane {

constexpr bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool ascii_hex_digit(char c) { return ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

inline std::string ascii_lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

inline std::string ascii_uppered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// An optional sign, then decimal digits only, within the signed 64-bit range.
std::optional<std::int64_t> parse_i64(std::string_view text);

// Unicode White_Space, for the code points that matter in SQL text.
bool is_unicode_space(char32_t c);
// The text without Unicode white space at either end.
std::string_view trim_unicode_space(std::string_view text);
// The words between runs of Unicode white space.
std::vector<std::string_view> split_unicode_space(std::string_view text);
// True when the text is empty or holds only white space.
bool is_blank_text(std::string_view text);
// Decodes one UTF-8 code point at `i` and advances `i`; invalid bytes come back one at a time.
char32_t next_code_point(std::string_view text, std::size_t& i);
using tokens::append_utf8;  // one UTF-8 encoder for the whole library

}  // namespace trelvane
