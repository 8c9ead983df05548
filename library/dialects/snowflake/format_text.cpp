#include "dialects/snowflake/format_text.h"

#include <cctype>
#include <utility>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::dialects::snowflake {
namespace {

struct Element {
  std::string_view input;  // lower case
  std::string_view output;
};

// Tried in this order at each position, so the longer element wins.
constexpr Element kElements[] = {
    {"yyyy", "yyyy"}, {"yy", "yy"},     {"mmmm", "mmmm"}, {"mon", "mon"}, {"mm", "mm"}, {"dd", "DD"},
    {"dy", "dy"},     {"hh24", "hh24"}, {"hh12", "hh12"}, {"hh", "hh"},   {"mi", "mi"}, {"ss", "ss"},
    {"am", "pm"},     {"pm", "pm"},     {"tzh", "tzh"},   {"tzm", "tzm"},
};

bool starts_with_folded(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  return true;
}

struct Specifier {
  char letter;
  std::string_view output;
};

// %w, the weekday number, has no element and stays as written.
constexpr Specifier kMySqlSpecifiers[] = {
    {'Y', "yyyy"}, {'y', "yy"}, {'M', "mmmm"}, {'b', "mon"}, {'m', "mm"}, {'d', "DD"}, {'a', "DY"},
    {'H', "hh24"}, {'i', "mi"}, {'S', "ss"},   {'s', "ss"},  {'f', "ff"}, {'T', "hh24:mi:ss"},
};

}  // namespace

std::string normalize_snowflake_format(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    // Quoted text is literal text: copied whole, quotes kept, so no element inside it is read.
    if (rest.front() == '"') {
      const std::size_t close = rest.find('"', 1);
      const std::size_t length = close == std::string_view::npos ? rest.size() : close + 1;
      out.append(rest.substr(0, length));
      at += length;
      continue;
    }
    if (starts_with_folded(rest, "ff")) {
      const bool digit = rest.size() > 2 && std::isdigit(static_cast<unsigned char>(rest[2]));
      out.append("ff");
      out.push_back(digit ? rest[2] : '9');
      at += digit ? 3 : 2;
      continue;
    }
    bool matched = false;
    for (const Element& element : kElements) {
      if (!starts_with_folded(rest, element.input)) continue;
      out.append(element.output);
      at += element.input.size();
      matched = true;
      break;
    }
    if (!matched) out.push_back(text[at++]);
  }
  return out;
}

ast::ExprPtr normalize_format_argument(ast::ExprPtr argument) {
  auto text = plain_string_literal_text(*argument);
  return text ? make_string_literal(normalize_snowflake_format(*text)) : std::move(argument);
}

std::string mysql_format_to_snowflake(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%' || at + 1 == text.size()) {
      out.push_back(text[at]);
      continue;
    }
    const char letter = text[++at];
    std::string_view output;
    for (const Specifier& s : kMySqlSpecifiers)
      if (s.letter == letter) output = s.output;
    if (output.empty()) {
      out.push_back('%');
      out.push_back(letter);
    } else {
      out.append(output);
    }
  }
  return out;
}

}  // namespace trelvane::dialects::snowflake
