/*
 * Cuts, splits and hex-encodes pieces of source text; the functions share no state, and text they
 * return is a new string.
 */
#include "tokens/token_text.h"

#include <algorithm>
#include <stdexcept>

namespace trelvane::tokens {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so in "é" (C3 A9) index 1 is no boundary, while
// 0 and 2, the end, are.
bool is_char_boundary(std::string_view text, std::size_t i) noexcept {
  return i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

}  // namespace

std::string copy_source_slice(std::string_view text, std::size_t start, std::size_t end) {
  // The range tests come first: they keep both indexes within the size, so the boundary test never
  // reads past the text.
  if (start > end || end > text.size() || !is_char_boundary(text, start) || !is_char_boundary(text, end)) {
    throw std::logic_error("source slice outside the text or off a character boundary");
  }
  return std::string(text.substr(start, end - start));
}

bool follow_chars_include_u(const std::vector<char32_t>& chars) noexcept {
  return std::find(chars.begin(), chars.end(), U'u') != chars.end();
}

std::pair<std::optional<std::string>, std::string> split_dollar_string_tag(std::string_view text) {
  const std::size_t nul = text.find('\0');
  // The first NUL ends the tag; later ones stay in the body.
  if (nul == std::string_view::npos) return {std::nullopt, std::string(text)};
  return {std::string(text.substr(0, nul)), std::string(text.substr(nul + 1))};
}

std::string binary_digits_to_hex(std::string_view digits, std::size_t group) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // A zero step would never advance the loop.
  if (group == 0) return out;
  for (std::size_t at = 0; at < digits.size(); at += group) {
    unsigned value = 0;
    for (char d : digits.substr(at, group)) value = (value << 1) | (d == '1' ? 1u : 0u);
    // Two digits per group; a wider group writes all its hex digits.
    std::string piece;
    // Runs once even for zero, so 0000 in a group of four gives 0, then 00.
    do {
      piece.insert(piece.begin(), kHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    if (piece.size() < 2) piece.insert(piece.begin(), '0');
    out += piece;
  }
  return out;
}

std::string bytes_to_hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A negative char would give a negative index.
    const auto byte = static_cast<unsigned char>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

}  // namespace trelvane::tokens
