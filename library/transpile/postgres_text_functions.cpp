/*
 * Rewrites single nodes of a PostgreSQL syntax tree: BYTEA casts of hexadecimal text become
 * literals, and text function calls get arguments in a form T-SQL reads. Both rewriters take
 * ownership of one node and return it, changed or not, or a replacement. Neither descends into
 * children, so a caller has to offer them the nodes one by one. A node whose shape or literal
 * arguments do not fit comes back as it was.
 */
#include "transpile/postgres_text_functions.h"

#include <string>

#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "transpile/postgres_tsql_checks.h"
#include "transpile/string_literals.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using DT = DataType;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The digits of '\x41 42': pairs of hex digits, blanks only between pairs; none otherwise.
std::optional<std::string> bytea_hex_digits(std::string_view text) {
  // The prefix alone passes: '\x' yields an empty digit string, which callers must tell apart from
  // nullopt.
  if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') return std::nullopt;
  std::string digits;
  std::size_t i = 2;
  while (i < text.size()) {
    // An odd digit count fails here, as does a blank right after the prefix: for '\x414' the
    // second round finds '4' with no partner.
    if (i + 1 >= text.size() || !is_hex_digit(text[i]) || !is_hex_digit(text[i + 1])) return std::nullopt;
    digits += text.substr(i, 2);
    i += 2;
    std::size_t after = i;
    while (after < text.size() && is_ascii_space(text[after])) ++after;
    // Blanks must lead to another pair, so '\x41 ' is rejected while '\x41 42' gives 4142.
    if (after > i && after == text.size()) return std::nullopt;
    i = after;
  }
  return digits;
}

// A start position that is a number: through negation, parentheses and aliases.
bool is_numeric_start(const Expression* e) {
  // Each round unwraps one layer; a missing child ends the loop and counts as not numeric.
  while (e) {
    if (const DataType* inferred = inferred_type_of(*e); inferred && is_numeric_data_type(*inferred)) return true;
    switch (e->kind()) {
      case Kind::Neg: e = e->as<UnaryOp>().this_.get(); break;
      case Kind::Paren: e = e->as<Paren>().this_.get(); break;
      case Kind::Alias: e = e->as<Alias>().this_.get(); break;
      case Kind::Cast:
      case Kind::TryCast:
      // The cast's target type decides alone, whatever its operand is.
      case Kind::SafeCast: return is_numeric_data_type(e->as<Cast>().to);
      case Kind::Literal:
        return is_literal_of<Literal::Number>(*e) || is_literal_of<Literal::HexNumber>(*e);
      default: return false;
    }
  }
  return false;
}

ExprPtr rewrite_translate_node(ExprPtr node) {
  auto& t = node->as<Translate>();
  if (!t.from_ || !t.to) return node;
  auto from = string_literal_text(*t.from_);
  auto to = string_literal_text(*t.to);
  if (!from || !to) return node;
  const std::size_t from_length = char_count(*from);
  const std::size_t to_length = char_count(*to);
  // T-SQL wants both texts equally long, while PostgreSQL deletes the characters of the first that
  // have no partner in the second. No T-SQL call with these texts does that, so the result is
  // computed here, which needs the source to be a literal too.
  if (to_length < from_length) {
    auto source = t.this_ ? string_literal_text(*t.this_) : std::nullopt;
    if (!source) return node;
    return make_string_literal(translate_text(*source, *from, *to));
  }
  // PostgreSQL ignores surplus replacement characters, so they can be cut: from 'ab' and to 'xyz'
  // (2 and 3 characters) leave 'xy'.
  ExprPtr shortened = to_length > from_length ? make_string_literal(prefix_chars(*to, from_length)) : nullptr;
  t.from_ = strip_string_literal_casts(std::move(t.from_));
  t.to = shortened ? std::move(shortened) : strip_string_literal_casts(std::move(t.to));
  return node;
}

}  // namespace

bool is_numeric_data_type(const DataType& type) noexcept {
  if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::SmallInt>(type.v) ||
      std::holds_alternative<DT::Int>(type.v) || std::holds_alternative<DT::BigInt>(type.v) ||
      std::holds_alternative<DT::Float>(type.v) || std::holds_alternative<DT::Double>(type.v) ||
      std::holds_alternative<DT::Decimal>(type.v))
    return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  // NUMERIC(10,2) is compared as NUMERIC; with no parenthesis find gives npos and substr keeps the
  // whole name.
  std::string_view name = std::string_view(custom->name).substr(0, custom->name.find('('));
  while (!name.empty() && is_ascii_space(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_ascii_space(name.back())) name.remove_suffix(1);
  return name_in(name, {"INT", "REAL", "FLOAT", "MONEY", "BIGINT", "TINYINT", "INTEGER", "DECIMAL", "NUMERIC",
                        "SMALLINT", "SMALLMONEY"});
}

ExprPtr rewrite_bytea_hex_casts(ExprPtr node) {
  if (node->kind() != Kind::Cast) return node;
  const auto& cast = node->as<Cast>();
  if (!is_bytea_type(cast.to) || !cast.this_) return node;
  const Expression* operand = without_parens(cast.this_.get());
  auto text = operand ? plain_string_literal_text(*operand) : std::nullopt;
  if (!text) return node;
  auto digits = bytea_hex_digits(*text);
  // Text that is not well-formed hex keeps its cast; an empty digit string still becomes a
  // literal.
  if (!digits) return node;
  return make_node(Kind::Literal, Literal{Literal::HexString{std::move(*digits)}});
}

ExprPtr rewrite_postgres_text_functions_for_tsql(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Like:
    case Kind::ILike: unwrap_like_escape_call(node->as<LikeOp>()); return node;
    case Kind::Substring: {
      auto& s = node->as<SubstringFunc>();
      // With a text after FROM, PostgreSQL's SUBSTRING matches a pattern, so a length is added
      // only when the start is known to be a number. SUBSTRING stops at the end of the string, so
      // the large length means "the rest".
      if (!s.length && is_numeric_start(s.start.get())) s.length = make_number_literal(2147483647);
      return node;
    }
    case Kind::Trim: {
      auto& characters = node->as<TrimFunc>().characters;
      if (characters) characters = strip_string_literal_casts(std::move(characters));
      return node;
    }
    case Kind::Translate: return rewrite_translate_node(std::move(node));
    case Kind::Function: break;
    default: return node;
  }
  auto& call = node->as<Function>();
  if (call.quoted) return node;
  if (is_function_named_any(*node, {"BTRIM", "LTRIM", "RTRIM"}) && call.args.size() == 2) {
    call.args[1] = strip_string_literal_casts(std::move(call.args[1]));
    return node;
  }
  // A TRANSLATE held as a generic call is handled here; one with its own node kind went to
  // rewrite_translate_node above.
  if (is_function_named(*node, "TRANSLATE") && call.args.size() == 3) return normalize_translate_arguments(std::move(call));
  return node;
}

}  // namespace trelvane::transpile
