/*
 * Turns letter-token date formats into percent directives, and decodes UTF-8 one character at a
 * time. convert_format_tokens walks the format from the left, trying quoted text, then a token,
 * then a stray letter or digit, then other bytes, and removes what it consumed each round.
 * take_first_char is independent of that walk, which works on bytes.
 */
#include "core/format_tokens.h"


#include "core/text_case.h"

namespace trelvane {
namespace {

struct FormatToken {
  std::string_view token;
  std::string_view directive;
  std::string_view presto_directive;
};

// Tried in this order: HH24 before anything starting with H, MM before MI.
constexpr FormatToken kFormatTokens[] = {
    {"HH24", "%H", "%H"}, {"YYYY", "%Y", "%Y"}, {"MM", "%m", "%m"},
    {"DD", "%d", "%d"},   {"MI", "%M", "%i"},   {"SS", "%S", "%s"},
};

constexpr char32_t kReplacement = 0xFFFD;

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void append_escaped(std::string& out, char c) {
  out.push_back(c);
  if (c == '%') out.push_back('%');
}

const FormatToken* token_at(std::string_view rest) {
  for (const auto& t : kFormatTokens)
    if (rest.size() >= t.token.size() && ascii_iequals(rest.substr(0, t.token.size()), t.token)) return &t;
  return nullptr;
}

}  // namespace

std::optional<char32_t> take_first_char(std::string_view& cursor) noexcept {
  if (cursor.empty()) return std::nullopt;
  auto lead = static_cast<unsigned char>(cursor[0]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > cursor.size()) {
    cursor.remove_prefix(1);
    return kReplacement;
  }
  // Keeps the payload bits of the lead byte: for C3 A9 the length is 2, the mask 0x1F leaves 3,
  // and the loop appends 0x29 to give U+00E9.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(cursor[i]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is dropped, so the byte that broke the sequence is read afresh by the
      // next call.
      cursor.remove_prefix(1);
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  cursor.remove_prefix(length);
  return c;
}

std::optional<std::string> convert_format_tokens(std::string_view format, bool presto_family) {
  std::string out;
  // Bytewise: every token, quote and "%" is ASCII, and other UTF-8 bytes are copied as they are.
  while (!format.empty()) {
    if (format.front() == '"') {
      auto close = format.find('"', 1);
      if (close == std::string_view::npos) return std::nullopt;
      for (char c : format.substr(1, close - 1)) append_escaped(out, c);
      format.remove_prefix(close + 1);
    } else if (const auto* t = token_at(format)) {
      out += presto_family ? t->presto_directive : t->directive;
      format.remove_prefix(t->token.size());
    } else if (is_ascii_alnum(format.front())) {
      // An unknown letter fails the whole conversion instead of passing as text: HH12 is refused,
      // while YYYY"T"HH24 gives %YT%H.
      return std::nullopt;
    } else {
      append_escaped(out, format.front());
      format.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace trelvane
