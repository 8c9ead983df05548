/*
 * Decodes, encodes and classifies UTF-8 text. `decode_one` holds the validity rules: `decode_utf8`
 * walks forward with it, and `trim_unicode_white_space` uses it at the front and, through
 * `decode_last`, at the back. `is_ascii` needs no decoding and only looks for a set high bit, in
 * blocks that shrink towards the end of the text.
 */
#include "tokens/unicode_classes.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trelvane::tokens {
namespace {

// The top bit of each of eight bytes; a byte has it set exactly when it is not ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Copying avoids an unaligned or aliasing read; eight bytes must be readable at `p`.
std::uint64_t load64(const char* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

bool is_continuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Length and value of the sequence at `p` (at least one byte remains), or 0 when malformed.
std::size_t decode_one(const unsigned char* p, std::size_t left, char32_t& out) noexcept {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len;
  char32_t value;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    // `min` is the smallest value that needs this length, so overlong forms fail below: C0 80
    // decodes to 0, under 0x80.
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte or 0xF8 and above cannot start a sequence.
    return 0;
  }
  // Must precede the loop, which would otherwise read past the text.
  if (left < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if (!is_continuation(p[i])) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  // F4 90 80 80 gives 0x110000 and is refused. Surrogates pass: ED A0 80 gives 0xD800.
  if (value < min || value > 0x10FFFF) return 0;
  out = value;
  return len;
}

// The character that ends at byte `end` (exclusive), or none when malformed.
std::size_t decode_last(std::string_view text, std::size_t end, char32_t& out) noexcept {
  // Steps back over continuation bytes, four bytes at most, to a possible lead byte. `end` must be
  // above 0.
  std::size_t begin = end;
  while (begin > 0 && end - begin < 4) {
    --begin;
    if (!is_continuation(static_cast<unsigned char>(text[begin]))) break;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + begin;
  const std::size_t len = decode_one(p, end - begin, out);
  // The sequence has to fill the whole span: for "a" followed by a stray 0x80 the span is 2 but
  // only 1 byte decodes, so the result is 0.
  return len == end - begin ? len : 0;
}

}  // namespace

bool is_unicode_white_space(char32_t c) noexcept {
  // The controls 0x1C to 0x1F do not count as white space here.
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_ascii(std::string_view text) noexcept {
  const char* p = text.data();
  std::size_t n = text.size();
#if defined(__SSE2__)
  // The byte mask of the high bits is the test: 64 bytes per step, then 16.
  auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  // Combining four loads lets one mask test cover 64 bytes.
  for (; n >= 64; p += 64, n -= 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(load(p), load(p + 16)), _mm_or_si128(load(p + 32), load(p + 48)));
    if (_mm_movemask_epi8(any) != 0) return false;
  }
  for (; n >= 16; p += 16, n -= 16) {
    if (_mm_movemask_epi8(load(p)) != 0) return false;
  }
#else
  while (n >= 64) {
    std::uint64_t acc = 0;
    for (int k = 0; k < 8; ++k) acc |= load64(p + 8 * k);
    if (acc & kHighBits) return false;
    p += 64;
    n -= 64;
  }
#endif
  // Runs at most once after the SSE2 loops, up to seven times after the portable one.
  while (n >= 8) {
    if (load64(p) & kHighBits) return false;
    p += 8;
    n -= 8;
  }
  for (; n > 0; --n, ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

// Does not check `c`, which must be at most 0x10FFFF. 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

Result<std::vector<char32_t>> decode_utf8(std::string_view text) {
  std::vector<char32_t> chars;
  // There are never more characters than bytes, so this avoids regrowth.
  chars.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  std::uint64_t line = 1, column = 1;
  while (i < text.size()) {
    char32_t c;
    const std::size_t len = decode_one(p + i, text.size() - i, c);
    if (len == 0) {
      // Error offsets count characters, not bytes: a bad byte after one two-byte character is at
      // 1.
      const std::uint64_t at = chars.size();
      return std::unexpected(SqlError::tokenize("Invalid UTF-8 sequence", line, column + 1, at, at + 1));
    }
    chars.push_back(c);
    if (c == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += len;
  }
  return chars;
}

// Returns a view into `text`. A malformed sequence stops the trimming on its side and is kept.
std::string_view trim_unicode_white_space(std::string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    char32_t c;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + begin;
    const std::size_t len = decode_one(p, end - begin, c);
    if (len == 0 || !is_unicode_white_space(c)) break;
    begin += len;
  }
  while (end > begin) {
    char32_t c;
    const std::size_t len = decode_last(text, end, c);
    if (len == 0 || !is_unicode_white_space(c)) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

}  // namespace trelvane::tokens
