/*
 * Finds constant text in expression trees, drops the character casts around it, and works out on
 * constants what TRANSLATE would give. string_literal_text decides whether a node is constant
 * text, and strip_string_literal_casts asks it before dropping a cast, so casts of other values
 * stay. The LIKE and TRANSLATE rewrites build on these two. Lengths and positions are counted in
 * UTF-8 code points, not bytes, so that the TRANSLATE length test and the folding agree. No state
 * is kept between calls.
 */
#include "transpile/string_literals.h"

#include <algorithm>
#include <vector>

#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using DT = DataType;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool is_cast_kind(Kind kind) { return kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast; }

// The code points of a UTF-8 text, each as its byte range.
std::vector<std::string_view> characters(std::string_view text) {
  // The pieces are views into the given text, which must outlive them. A byte of the form 10xxxxxx
  // continues a character: the two bytes C3 A9 make one piece.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

bool is_character_type(const DataType& type) noexcept {
  if (std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v) ||
      std::holds_alternative<DT::String>(type.v) || std::holds_alternative<DT::Text>(type.v) ||
      std::holds_alternative<DT::TextWithLength>(type.v))
    return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  std::string_view name = custom->name;
  // Without a parenthesis find gives npos and the whole name is kept. The trim drops a blank
  // before the parenthesis, so "VARCHAR (10)" is compared as "VARCHAR".
  name = trimmed(name.substr(0, name.find('(')));
  return name_in(name, {"CHAR", "TEXT", "NCHAR", "NTEXT", "STRING", "VARCHAR", "NVARCHAR", "CHARACTER VARYING"});
}

std::optional<std::string_view> string_literal_text(const Expression& node) noexcept {
  const Expression* e = &node;
  while (true) {
    switch (e->kind()) {
      case Kind::Literal: return string_kind_literal_text(*e);
      case Kind::Paren: e = e->as<Paren>().this_.get(); break;
      case Kind::Alias: e = e->as<Alias>().this_.get(); break;
      case Kind::Cast:
      case Kind::TryCast:
      case Kind::SafeCast:
        // A cast to another type ends the search, as its value need not be the literal's text:
        // '01'::int::text is not '01'.
        if (!is_character_type(e->as<Cast>().to)) return std::nullopt;
        e = e->as<Cast>().this_.get();
        break;
      default: return std::nullopt;
    }
    if (!e) return std::nullopt;
  }
}

ExprPtr strip_string_literal_casts(ExprPtr expression) {
  if (is_cast_kind(expression->kind())) {
    auto& cast = expression->as<Cast>();
    // The inner test keeps x::text as it is for a column x. Nested casts go one at a time by
    // recursion, so 'a'::varchar::text ends as 'a'.
    if (is_character_type(cast.to) && cast.this_ && string_literal_text(*cast.this_))
      return strip_string_literal_casts(std::move(cast.this_));
    return expression;
  }
  if (expression->kind() == Kind::Paren) {
    auto& inner = expression->as<Paren>().this_;
    if (inner && string_literal_text(*inner)) inner = strip_string_literal_casts(std::move(inner));
  }
  return expression;
}

void unwrap_like_escape_call(LikeOp& like) {
  if (like.escape || !like.right || like.right->kind() != Kind::Function) return;
  const auto& call = like.right->as<Function>();
  if (call.quoted || call.distinct || !ascii_iequals(call.name, "LIKE_ESCAPE") || call.args.size() != 2) return;
  // The call lives inside like.right, so both arguments are taken out before the assignment that
  // replaces it.
  ExprPtr pattern = strip_string_literal_casts(ExprPtr(call.args[0]));
  like.escape = strip_string_literal_casts(ExprPtr(call.args[1]));
  like.right = std::move(pattern);
}

ExprPtr normalize_translate_arguments(Function call) {
  // The call must have at least three arguments, none of them null, as they are read here without
  // a test.
  auto from_text = string_literal_text(*call.args[1]);
  auto to_text = string_literal_text(*call.args[2]);
  if (!from_text || !to_text) return make_node(Kind::Function, std::move(call));
  const std::size_t from_length = char_count(*from_text);
  const std::size_t to_length = char_count(*to_text);
  // With a shorter third argument, only a constant source can be folded: 'abc' with 'abc' and 'x'
  // becomes 'x', since b and c have no counterpart. For another source the call goes back with its
  // casts still in place.
  if (to_length < from_length) {
    auto source = string_literal_text(*call.args[0]);
    if (!source) return make_node(Kind::Function, std::move(call));
    return make_string_literal(translate_text(*source, *from_text, *to_text));
  }
  // Characters past the length of the second argument match nothing, so 'ab' with 'xyz' needs 'xy'
  // alone. The copy is made while the argument that holds the text is still in place.
  std::string shortened = to_length > from_length ? prefix_chars(*to_text, from_length) : std::string();
  call.args[1] = strip_string_literal_casts(std::move(call.args[1]));
  call.args[2] = to_length > from_length ? make_string_literal(std::move(shortened))
                                         : strip_string_literal_casts(std::move(call.args[2]));
  return make_node(Kind::Function, std::move(call));
}

std::size_t char_count(std::string_view text) noexcept {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string prefix_chars(std::string_view text, std::size_t count) {
  std::string out;
  for (std::string_view c : characters(text)) {
    // The test comes before the decrement, so a count of 0 gives an empty text, and a count beyond
    // the end gives the whole text.
    if (count-- == 0) break;
    out += c;
  }
  return out;
}

std::string translate_text(std::string_view text, std::string_view from, std::string_view to) {
  const auto from_chars = characters(from);
  const auto to_chars = characters(to);
  std::string out;
  for (std::string_view c : characters(text)) {
    // The search stops at the first match, so a repeated character in from follows its first
    // place: with from "aba" and to "xyz", a becomes x and never z.
    auto at = std::find(from_chars.begin(), from_chars.end(), c);
    if (at == from_chars.end()) {
      out += c;
      continue;
    }
    const auto position = static_cast<std::size_t>(at - from_chars.begin());
    if (position < to_chars.size()) out += to_chars[position];
  }
  return out;
}

}  // namespace trelvane::transpile
