// The texts of read errors: how an offending value is described and how the alternatives of
// an unknown variant are listed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ast/read_support.h"

namespace trelvane::ast::reading {
namespace {

// Code points written as \u{...} besides the control characters: combining marks (they would
// attach to the quote) and the invisible format and separator characters.
constexpr std::pair<char32_t, char32_t> kEscapedRanges[] = {
    {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0600, 0x0605},
    {0x061C, 0x061C}, {0x064B, 0x065F}, {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x180E, 0x180E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},
    {0x20D0, 0x20FF}, {0xD800, 0xDFFF}, {0xE000, 0xF8FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
};

// kEscapedRanges must stay sorted and free of overlaps. upper_bound finds the first range that
// starts after c, so only the one before it can contain c. For U+0301 that is 0300 to 036F, a hit;
// for "A" there is no earlier range, so it is not escaped.
bool escaped_code_point(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  auto it = std::upper_bound(std::begin(kEscapedRanges), std::end(kEscapedRanges), c,
                             [](char32_t x, const auto& range) { return x < range.first; });
  return it != std::begin(kEscapedRanges) && c <= std::prev(it)->second;
}

// Decodes one UTF-8 sequence at `i`; malformed bytes come back as themselves, one at a time.
char32_t next_code_point(std::string_view s, std::size_t& i, std::size_t& length) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The high bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so 3. A continuation byte or
  // an impossible lead gives 0 and is handled as malformed, as is a sequence cut off by the end of
  // the text.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    length = 1;
    return b;
  }
  // The mask keeps the payload bits of the lead byte: 1F for two bytes, 0F for three, 07 for four.
  // E2 82 AC starts with 2, becomes 82 and ends as 20AC.
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh by
      // the next call.
      length = 1;
      return b;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  length = n;
  return c;
}

void append_quoted(std::string& out, std::string_view s) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    std::size_t length = 1;
    char32_t c = next_code_point(s, i, length);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default:
        if (escaped_code_point(c)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        } else {
          // Copies the source bytes instead of encoding c again, so the text keeps its exact
          // bytes.
          out.append(s.substr(i, length));
        }
    }
    // `length` is at least 1 even for malformed input, so the loop always ends.
    i += length;
  }
  out.push_back('"');
}

// Shortest digits that read back as the same number; positional when the first digit's
// power of ten lies in -5..15 (a whole number keeps ".0"), else with an exponent.
std::string float_text(double v) {
  // NaN and the infinities have no digits or exponent to split below. Negative zero equals 0, so
  // only signbit tells its sign.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back exactly. 1234.5 comes as
  // "1.2345e+03", which is taken apart into digits 12345 and exponent 3.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string sign;
  if (sci.front() == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = std::stoi(std::string(sci.substr(e + 1)));
  // 1e16 has exponent 16 and is written "1e+16"; 1.5e-7 becomes "1.5e-7". The exponent is written
  // without padding zeros.
  if (exponent < -5 || exponent > 15) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "e" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
  }
  // The point sits before the digits: 0.0015 has digits 15 and exponent -3, so two zeros go
  // between.
  if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  auto whole = static_cast<std::size_t>(exponent) + 1;
  // Too few digits to reach the point are padded: 1500 has digits 15 and four whole places, giving
  // "1500.0". With more digits the point falls among them, as in 12345 with four places, "1234.5".
  if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0') + ".0";
  return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Scalars are shown with their value, arrays and objects by kind alone. Texts are quoted and
// escaped, so a line break in the input does not break the message.
std::string describe(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Boolean: return v.boolean() ? "boolean `true`" : "boolean `false`";
    case ValueKind::Unsigned: return "integer `" + std::to_string(v.unsigned_number()) + "`";
    case ValueKind::Signed: return "integer `" + std::to_string(v.signed_number()) + "`";
    case ValueKind::Float: return "floating point `" + float_text(v.float_number()) + "`";
    case ValueKind::Text: {
      std::string out = "string ";
      append_quoted(out, v.text());
      return out;
    }
    case ValueKind::Array: return "sequence";
    case ValueKind::Object: return "map";
  }
  return "bytes";
}

// Keeps the order it is given. Two names read "`a` or `b`", three read "one of `a`, `b`, `c`".
std::string alternatives(std::span<const std::string_view> names) {
  auto quoted = [](std::string_view n) { return "`" + std::string(n) + "`"; };
  if (names.empty()) return "there are no variants";
  if (names.size() == 1) return quoted(names[0]);
  if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += quoted(names[i]);
  }
  return out;
}

}  // namespace

std::string with_elements(std::string_view text, std::size_t count) {
  return std::string(text) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
}

// Returns false so that a reader can fail in one return statement. A later call replaces the
// message, so readers must stop at the first false to keep the first error.
bool Reader::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool Reader::invalid_type(const Value& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

bool Reader::unit_variant_given(std::string_view expected) {
  return fail("invalid type: unit variant, expected " + std::string(expected));
}

bool Reader::invalid_value(const Value& value, std::string_view expected) {
  return fail("invalid value: " + describe(value) + ", expected " + std::string(expected));
}

bool Reader::invalid_length(std::size_t n, std::string_view expected) {
  return fail("invalid length " + std::to_string(n) + ", expected " + std::string(expected));
}

bool Reader::too_long(std::size_t length, std::size_t fields) {
  // Five elements for three fields give "invalid length 5, expected fewer elements in array" here,
  // and "invalid length 5, expected 3 elements in sequence" under the buffered rules.
  if (!buffered_) return invalid_length(length, "fewer elements in array");
  return invalid_length(length, fields == 1 ? std::string("1 element in sequence")
                                            : std::to_string(fields) + " elements in sequence");
}

bool Reader::missing_field(std::string_view key) { return fail("missing field `" + std::string(key) + "`"); }

bool Reader::unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  return fail("unknown variant `" + std::string(name) + "`, expected " + alternatives(names));
}

}  // namespace trelvane::ast::reading
