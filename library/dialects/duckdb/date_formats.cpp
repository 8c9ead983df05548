// Format texts of other conventions (format words, MySQL shorthands, %E6S) as the strftime
// specifiers DuckDB formats and parses with. Only string literals are converted.
#include <string>
#include <string_view>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "normalization/functions/builders.h"

namespace trelvane::duckdb {
namespace {

using namespace ast;

// Format literals are rewritten from left to right in a single pass, so text already written out
// is not read again. Format words go through an ordered table, then the fraction form FF, then a
// second table, and whatever matches none is copied one whole UTF-8 character at a time. The
// shorthand expansion is a separate walk over pairs that begin with %. Both functions on
// expressions unwrap a string literal first and hand back other expressions with their content
// unchanged.
struct Token {
  std::string_view word;
  std::string_view written;
};
// Tried in order at each position; the first that matches is replaced.
constexpr Token kWords[] = {
    {"HH24MISS", "%H%M%S"}, {"MMMM", "%B"}, {"YYYY", "%Y"}, {"YY", "%y"}, {"MON", "%b"}, {"HH24", "%H"},
    {"HH12", "%I"},         {"HH", "%I"},   {"MISS", "%M%S"}, {"MI", "%M"}, {"MM", "%m"}, {"DD", "%d"},
    {"DY", "%a"},           {"SS", "%S"},
};
constexpr Token kAfterFractions[] = {{"AM", "%p"}, {"PM", "%p"}, {"TZH", "%z"}, {"TZM", ""}};

// The position must not lie beyond the end of the text, or the unsigned subtraction wraps. The
// text is upper-cased and the word is not, so the table words have to be in capitals.
bool matches_at(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (ascii_upper(text[at + i]) != word[i]) return false;
  return true;
}

const Token* token_at(std::string_view text, std::size_t at, std::span<const Token> tokens) {
  for (const Token& t : tokens)
    if (matches_at(text, at, t.word)) return &t;
  return nullptr;
}

// The byte length of the UTF-8 character that starts with c.
std::size_t char_length(unsigned char c) { return c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

std::optional<std::string_view> literal_text(const Expression& e) {
  return normalization::functions::plain_string_text(&e);
}

}  // namespace

std::string convert_time_format_to_strftime(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (const Token* t = token_at(text, i, kWords)) {
      out += t->written;
      i += t->word.size();
    } else if (matches_at(text, i, "FF")) {
      // FF takes one following digit with it: FF3 gives %f, FF9 gives %n, and a bare FF gives %f.
      i += 2;
      const char digit = i < text.size() ? text[i] : '\0';
      const bool has_digit = digit >= '0' && digit <= '9';
      out += has_digit && digit >= '7' ? "%n" : "%f";
      if (has_digit) ++i;
    } else if (const Token* u = token_at(text, i, kAfterFractions)) {
      out += u->written;
      i += u->word.size();
    } else {
      const std::size_t n = std::min(char_length(static_cast<unsigned char>(text[i])), text.size() - i);
      out += text.substr(i, n);
      i += n;
    }
  }
  return out;
}

ExprPtr convert_format_literal_to_strftime(ExprPtr e) {
  auto text = literal_text(*e);
  return text ? make_string_literal(convert_time_format_to_strftime(*text)) : std::move(e);
}

ExprPtr expand_strftime_shorthands(const Expression& e) {
  auto text = literal_text(e);
  if (!text) return copy_node(e);
  std::string out;
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    // A % at the very end has no partner and is copied. Elsewhere the pair is consumed together,
    // so %%T stays %%T instead of having its T expanded.
    if (c != '%' || i + 1 == text->size()) {
      out += c;
      continue;
    }
    const char next = (*text)[++i];
    out += next == 'F' ? "%Y-%m-%d" : next == 'T' ? "%H:%M:%S" : next == 'i' ? "%M" : std::string{'%', next};
  }
  return make_string_literal(std::move(out));
}

}  // namespace trelvane::duckdb
