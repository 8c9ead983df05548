#include "builder/plain_names.h"

#include <array>
#include <optional>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/text_case.h"
#include "parser/plain_words.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::builder {
namespace {

using namespace ast;

// Longer texts are no names builder code writes, and their parse dwarfs what reading saves.
constexpr std::size_t kMaxTextBytes = 128;
constexpr std::size_t kMaxParts = 3;

struct NamePart {
  std::string_view name;  // without its quotes
  std::size_t begin = 0;  // of the part as written, quotes included
  std::size_t end = 0;
  bool quoted = false;
};

struct Name {
  std::array<NamePart, kMaxParts> parts;
  std::size_t count = 0;
};

constexpr bool is_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_word_char(char c) noexcept { return is_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

// The dialects whose parser reads a lone name as a column before any form of its own. BigQuery,
// Vertica and HANA try their forms on every operand first, and Oracle on every name; a custom
// dialect may tokenize otherwise than the built-in one its type names.
bool reads_names_plainly(const Dialect& dialect) noexcept {
  if (!dialect.tokenizer_config || tokens::builtin_config_dialect(*dialect.tokenizer_config) != dialect.dialect_type)
    return false;
  switch (dialect.dialect_type) {
    case DialectType::BigQuery: case DialectType::Vertica: case DialectType::HANA: case DialectType::Oracle:
      return false;
    default: return true;
  }
}

// A word of letters, digits and "_" that starts with a letter (a leading "_" is a character-set
// introducer in the MySQL family), that the tokenizer reads as no keyword.
std::optional<NamePart> read_word(const tokens::TokenizerConfig& config, std::string_view text, std::size_t at) {
  if (!is_letter(text[at])) return std::nullopt;
  std::size_t end = at + 1;
  while (end < text.size() && is_word_char(text[end])) ++end;
  const std::string_view word = text.substr(at, end - at);
  if (config.keywords.find_word(word)) return std::nullopt;
  return NamePart{word, at, end, false};
}

// A quoted name of printable ASCII without its closing quote or a backslash (so without
// escapes), in the dialect's identifier quotes when that character quotes no string.
std::optional<NamePart> read_quoted(const tokens::TokenizerConfig& config, std::string_view text, std::size_t at) {
  const std::optional<char32_t> close = config.identifier_quotes.find(static_cast<unsigned char>(text[at]));
  if (!close || *close >= 128 || config.quotes.contains(std::string(1, text[at]))) return std::nullopt;
  std::size_t end = at + 1;
  while (end < text.size() && text[end] != static_cast<char>(*close)) {
    if (text[end] < ' ' || text[end] > '~' || text[end] == '\\') return std::nullopt;
    ++end;
  }
  if (end == text.size() || end == at + 1) return std::nullopt;
  return NamePart{text.substr(at + 1, end - at - 1), at, end + 1, true};
}

// The parts of a dotted name, each a plain word or a quoted name that reads as a plain column.
std::optional<Name> read_name(const Dialect& dialect, std::string_view text) {
  if (text.empty() || text.size() > kMaxTextBytes || !reads_names_plainly(dialect)) return std::nullopt;
  const tokens::TokenizerConfig& config = *dialect.tokenizer_config;
  Name name;
  for (std::size_t at = 0;;) {
    if (name.count == kMaxParts) return std::nullopt;
    std::optional<NamePart> part = is_letter(text[at]) ? read_word(config, text, at) : read_quoted(config, text, at);
    if (!part || !parser::is_plain_column_word(part->name)) return std::nullopt;
    // USER alone is the current user's name where the word is reserved for it.
    if (!part->quoted && kBareUserDialects.contains(dialect.dialect_type) && ascii_iequals(part->name, "user"))
      return std::nullopt;
    name.parts[name.count++] = *part;
    at = part->end;
    if (at == text.size()) return name;
    if (text[at] != '.' || ++at == text.size()) return std::nullopt;
  }
}

// The parser's range of a one-line token: the column is the one after its end, counted from 1.
Span span_of(std::size_t begin, std::size_t end, std::size_t offset) {
  return Span{offset + begin, offset + end, 1, offset + end + 1};
}

Identifier identifier(const NamePart& part, std::size_t offset) {
  Identifier id;
  id.name = part.name;
  id.quoted = part.quoted;
  id.span = span_of(part.begin, part.end, offset);
  return id;
}

ExprPtr column_of(const Name& name, std::size_t offset) {
  ExprPtr node = emplace_node<Column>(Kind::Column);
  Column& column = node->as<Column>();
  const NamePart& last = name.parts[name.count - 1];
  column.name = identifier(last, offset);
  if (name.count == 2) column.table = identifier(name.parts[0], offset);
  column.span = span_of(name.parts[0].begin, last.end, offset);
  return node;
}

struct Comparison {
  std::string_view op;
  Kind kind;
};
constexpr Comparison kComparisons[] = {
    {"=", Kind::Eq}, {"<>", Kind::Neq}, {"<", Kind::Lt}, {"<=", Kind::Lte}, {">", Kind::Gt}, {">=", Kind::Gte},
};

std::optional<Kind> comparison_kind(std::string_view op) noexcept {
  for (const Comparison& c : kComparisons)
    if (c.op == op) return c.kind;
  return std::nullopt;
}

// Digits without a leading zero, short enough that no dialect reads them as anything but a number.
bool is_plain_number(std::string_view text) noexcept {
  if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

ExprPtr number_literal(std::string_view digits) {
  return make_node_from<Literal>(Kind::Literal, [digits] {
    Literal literal{.v = decltype(Literal::v)(std::in_place_type<Literal::Number>)};
    std::get_if<Literal::Number>(&literal.v)->value.append(digits);
    return literal;
  });
}

}  // namespace

ExprPtr read_plain_column(const Dialect& dialect, std::string_view text, std::size_t offset) {
  const std::optional<Name> name = read_name(dialect, text);
  if (!name || name->count > 2) return nullptr;
  return column_of(*name, offset);
}

ExprPtr read_plain_projection(const Dialect& dialect, std::string_view text, std::size_t offset) {
  const std::optional<Name> name = read_name(dialect, text);
  if (!name || name->count > 2 || parser::is_select_modifier_word(name->parts[0].name)) return nullptr;
  return column_of(*name, offset);
}

ExprPtr read_plain_comparison(const Dialect& dialect, std::string_view text, std::size_t offset) {
  const std::size_t op_at = text.find(' ') + 1;
  if (op_at == 0 || op_at >= text.size()) return nullptr;
  const std::size_t number_at = text.find(' ', op_at) + 1;
  if (number_at == 0) return nullptr;
  const std::optional<Kind> kind = comparison_kind(text.substr(op_at, number_at - 1 - op_at));
  const std::string_view number = text.substr(number_at);
  if (!kind || !is_plain_number(number)) return nullptr;
  ExprPtr column = read_plain_projection(dialect, text.substr(0, op_at - 1), offset);
  if (!column) return nullptr;
  return make_binary(*kind, std::move(column), number_literal(number));
}

ExprPtr read_plain_table(const Dialect& dialect, std::string_view text, std::size_t offset) {
  const std::optional<Name> name = read_name(dialect, text);
  if (!name) return nullptr;
  ExprPtr node = emplace_node<TableRef>(Kind::Table);
  TableRef& table = node->as<TableRef>();
  const auto& parts = name->parts;
  const std::size_t n = name->count;
  table.name = identifier(parts[n - 1], offset);
  if (n >= 2) table.schema = identifier(parts[n - 2], offset);
  if (n == 3) table.catalog = identifier(parts[0], offset);
  return node;
}

}  // namespace trelvane::builder
