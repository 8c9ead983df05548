// Small text helpers shared by the scanners and the parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trelvane::tokens {

// The bytes [start, end) of `text` as a new string; the range must lie inside the text on
// character boundaries (a broken range is a programming error and throws std::logic_error).
std::string copy_source_slice(std::string_view text, std::size_t start, std::size_t end);

// True when the escape-follow characters contain the letter u (\uXXXX escapes apply).
bool follow_chars_include_u(const std::vector<char32_t>& chars) noexcept;

// A tagged dollar string's token text is tag, NUL, body (an empty tag for $$...$$ whose body
// holds a NUL); without NUL there is no tag.
std::pair<std::optional<std::string>, std::string> split_dollar_string_tag(std::string_view text);

// Binary digits to lowercase hex, `group` digits per two hex digits, from the left; no checks
// or padding (the caller validates and pads to a multiple of the group).
std::string binary_digits_to_hex(std::string_view digits, std::size_t group);

// Two lowercase hex digits for each byte of `bytes`.
std::string bytes_to_hex(std::string_view bytes);

}  // namespace trelvane::tokens
