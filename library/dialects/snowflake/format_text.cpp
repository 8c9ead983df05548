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

// The others (%w the weekday number, %W its name, the week counts ...) have no element.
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

namespace {

std::string_view mysql_specifier_element(char letter) {
  for (const Specifier& s : kMySqlSpecifiers)
    if (s.letter == letter) return s.output;
  return {};
}

}  // namespace

// Literal letters are quoted, which the model would otherwise read as elements, and a doubled
// percent is the one it stands for. A text without specifiers (a Java pattern) stays as written.
std::string mysql_format_to_snowflake(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);
  const auto letter_at = [&](std::size_t i) { return (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'); };
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (letter_at(at)) {
      std::size_t end = at;
      while (end < text.size() && letter_at(end)) ++end;
      out.append("\"").append(text.substr(at, end - at)).append("\"");
      at = end - 1;
      continue;
    }
    if (c != '%' || at + 1 == text.size()) {
      out.push_back(c);
      continue;
    }
    const char letter = text[++at];
    const std::string_view output = mysql_specifier_element(letter);
    if (letter == '%') {
      out.push_back('%');
    } else if (output.empty()) {
      out.push_back('%');
      out.push_back(letter);
    } else {
      out.append(output);
    }
  }
  return out;
}

std::optional<std::string> mysql_directive_without_snowflake_form(std::string_view text) {
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 2))
    if (at + 1 < text.size() && text[at + 1] != '%' && mysql_specifier_element(text[at + 1]).empty())
      return std::string(text.substr(at, 2));
  return std::nullopt;
}

}  // namespace trelvane::dialects::snowflake
