#include "dialects/snowflake/format_text.h"

#include <cctype>
#include <optional>
#include <utility>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "generator/temporal/format_models.h"

namespace trelvane::dialects::snowflake {
namespace {

struct Element {
  std::string_view input;      // lower case
  std::string_view output;     // the normal form
  std::string_view directive;  // strftime's, empty when it has none
};

// Tried in this order at each position, so the longer element wins.
constexpr Element kElements[] = {
    {"yyyy", "yyyy", "%Y"}, {"yy", "yy", "%y"},     {"mmmm", "mmmm", "%B"}, {"mon", "mon", "%b"},
    {"mm", "mm", "%m"},     {"dd", "DD", "%d"},     {"dy", "dy", "%a"},     {"hh24", "hh24", "%H"},
    {"hh12", "hh12", "%I"}, {"hh", "hh", "%H"},     {"mi", "mi", "%M"},     {"ss", "ss", "%S"},
    {"am", "pm", "%p"},     {"pm", "pm", "%p"},     {"tzh", "tzh", ""},     {"tzm", "tzm", ""},
};

struct ElementAt {
  std::size_t length = 0;
  std::string output;
  std::string_view directive;
};

// FF names its digits, and alone stands for nine. DuckDB's %g holds three, %f six and %n nine;
// no directive holds another count.
std::string_view fraction_directive(char digits) {
  return digits == '3' ? "%g" : digits == '6' ? "%f" : digits == '9' ? "%n" : "";
}

std::optional<ElementAt> element_at(std::string_view rest) {
  if (ascii_istarts_with(rest, "ff")) {
    const bool digit = rest.size() > 2 && std::isdigit(static_cast<unsigned char>(rest[2]));
    const char digits = digit ? rest[2] : '9';
    return ElementAt{digit ? 3u : 2u, std::string("ff") + digits, fraction_directive(digits)};
  }
  for (const Element& element : kElements)
    if (ascii_istarts_with(rest, element.input))
      return ElementAt{element.input.size(), std::string(element.output), element.directive};
  return std::nullopt;
}

// Text in double quotes is literal text, to the end when the quote is not closed.
struct Quoted {
  std::string_view inner;
  std::size_t length = 0;
};
Quoted quoted_at(std::string_view rest) {
  const std::size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) return {rest.substr(1), rest.size()};
  return {rest.substr(1, close - 1), close + 1};
}

bool ascii_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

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
    // Copied whole, quotes kept, so no element inside it is read.
    if (rest.front() == '"') {
      const std::size_t length = quoted_at(rest).length;
      out.append(rest.substr(0, length));
      at += length;
      continue;
    }
    if (const auto element = element_at(rest)) {
      out.append(element->output);
      at += element->length;
      continue;
    }
    out.push_back(text[at++]);
  }
  return out;
}

// Quoted text and other characters are literal, a percent sign doubled; a run of letters that
// is no element with a directive (the zone's TZH and TZM, FF of other digits) is kept and noted.
StrftimeFormat snowflake_model_to_strftime(std::string_view model) {
  StrftimeFormat out;
  auto literal = [&out](char ch) { out.format.append(ch == '%' ? "%%" : std::string(1, ch)); };
  std::size_t at = 0;
  while (at < model.size()) {
    const std::string_view rest = model.substr(at);
    if (rest.front() == '"') {
      const Quoted quoted = quoted_at(rest);
      for (char ch : quoted.inner) literal(ch);
      at += quoted.length;
      continue;
    }
    if (const auto element = element_at(rest); element && !element->directive.empty()) {
      out.format.append(element->directive);
      at += element->length;
      continue;
    }
    if (ascii_letter(rest.front())) {
      std::size_t end = 0;
      while (end < rest.size() && (ascii_letter(rest[end]) || (end > 0 && rest[end] >= '0' && rest[end] <= '9'))) ++end;
      if (!out.missing) out.missing = std::string(rest.substr(0, end));
      out.format.append(rest.substr(0, end));
      at += end;
      continue;
    }
    literal(rest.front());
    ++at;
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
  if (auto quote = gen::double_quote_without_model_form(text)) return quote;
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 2))
    if (at + 1 < text.size() && text[at + 1] != '%' && mysql_specifier_element(text[at + 1]).empty())
      return std::string(text.substr(at, 2));
  return std::nullopt;
}

}  // namespace trelvane::dialects::snowflake
