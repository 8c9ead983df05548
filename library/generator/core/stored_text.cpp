#include "generator/core/stored_text.h"

#include "generator/core/text_util.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

bool is_plain_word(std::string_view text) noexcept {
  if (text.empty() || !(ascii_alpha(text[0]) || text[0] == '_')) return false;
  for (char c : text)
    if (!(ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '$')) return false;
  return true;
}

bool is_plain_phrase(std::string_view text) noexcept {
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    if (!is_plain_word(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start)))
      return false;
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

void write_stored_name(Generator& g, std::string_view name) {
  if (is_plain_word(name)) g.write(name);
  else write_quoted_identifier(g, name, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
}

void write_stored_keyword(Generator& g, std::string_view words) {
  if (is_plain_phrase(words)) g.write_keyword(words);
  else write_quoted_identifier(g, words, g.cfg().identifier_quote_open, g.cfg().identifier_quote_close);
}

Status write_stored_fragment(Generator& g, std::string_view text, std::string_view what) {
  int depth = 0;
  bool safe = !text.empty();
  for (char c : text) {
    if (c == '(') ++depth;
    else if (c == ')') safe = safe && --depth >= 0;
    else if (!(ascii_alpha(c) || ascii_digit(c) || c == '_' || c == ' ' || c == ',' || c == '.')) safe = false;
  }
  if (!safe || depth != 0)
    return std::unexpected(SqlError::generate(std::string(what) + " text cannot be written as SQL: " + std::string(text)));
  g.write(text);
  return {};
}

}  // namespace trelvane::gen
