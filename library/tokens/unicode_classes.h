// Character classes and UTF-8 helpers of the non-ASCII scanning path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/sql_error.h"

namespace trelvane::tokens {

// Unicode Alphabetic property.
bool is_unicode_alphabetic(char32_t c) noexcept;
// General categories Nd, Nl and No.
bool is_unicode_numeric(char32_t c) noexcept;
// Unicode White_Space property.
bool is_unicode_white_space(char32_t c) noexcept;

// True when every byte is below 0x80; tests eight bytes at a time.
bool is_ascii(std::string_view text) noexcept;

void append_utf8(std::string& out, char32_t c);
std::string utf8_of(char32_t c);

// Decodes UTF-8 into scalar values. Surrogate code points in their three-byte form (what a
// Python string with lone surrogates becomes under "surrogatepass") are kept as values, so
// encoding them again restores the same bytes. Any other malformed sequence is a Tokenize
// error "Invalid UTF-8 sequence" at that character.
Result<std::vector<char32_t>> decode_utf8(std::string_view text);

// `text` without Unicode white space at both ends.
std::string_view trim_unicode_white_space(std::string_view text) noexcept;

}  // namespace trelvane::tokens
