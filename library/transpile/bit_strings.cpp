/*
 * Turns bit-string literals into what a target can hold: a plain number, a cast to BIT, or the
 * literal as it is with a note. The cast pass runs first and folds what stands under an integer
 * type; where a target needs it, a second walk treats the literals still left as bits. The order
 * matters: with the literals first, a string under a cast would be noted or rewritten on its own,
 * and the integer type above it would no longer decide.
 */
#include "transpile/bit_strings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/kind_set.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// The bits of B'...', or of X'...' where it stands for bits, most significant first.
std::optional<std::string> bits_of(const Expression& node, bool hex_is_bits) {
  if (node.kind() != Kind::Literal) return std::nullopt;
  const auto& literal = node.as<Literal>();
  // The text of B'...' is handed on unchecked, so code that needs 0 and 1 alone has to test for
  // them.
  if (const auto* bits = std::get_if<Literal::BitString>(&literal.v)) return bits->value;
  const auto* hex = std::get_if<Literal::HexString>(&literal.v);
  if (!hex || !hex_is_bits) return std::nullopt;
  std::string bits;
  for (char c : hex->value) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    // Each digit gives four bits, leading zeros included: X'1F' is 00011111, eight wide, and that
    // width counts later.
    for (int shift = 3; shift >= 0; --shift) bits += (digit >> shift) & 1 ? '1' : '0';
  }
  return bits;
}

// The number of fewer than `width` bits; none for more or for another character.
std::optional<std::uint64_t> number_of(std::string_view bits, std::size_t width) {
  // Strictly fewer, since the top bit of a signed type is its sign: for TINYINT 1111111 is 127,
  // and eight bits are refused. A width of 0, no integer type, refuses everything.
  if (bits.empty() || bits.size() >= width) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') return std::nullopt;
    value = value << 1 | static_cast<std::uint64_t>(c == '1');
  }
  return value;
}

// The bits a signed integer type holds (the MySQL family's SIGNED and UNSIGNED are 64); none
// for another type.
std::size_t integer_width(const DataType& type) {
  if (std::holds_alternative<DataType::TinyInt>(type.v)) return 8;
  if (std::holds_alternative<DataType::SmallInt>(type.v)) return 16;
  if (std::holds_alternative<DataType::Int>(type.v)) return 32;
  if (std::holds_alternative<DataType::BigInt>(type.v)) return 64;
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  return custom && (ascii_iequals(custom->name, "SIGNED") || ascii_iequals(custom->name, "UNSIGNED")) ? 64 : 0;
}

ExprPtr number_literal(std::uint64_t value) { return make_number_text(std::to_string(value)); }

// The bit strings of & | and # under a cast to an integer, all of one width, as their numbers:
// on strings of one width these are the operations of the numbers (~ and the shifts are not,
// since they keep the width). Nothing changes where anything else takes part.
void bit_operations_as_numbers(ExprPtr& operand, bool hex_is_bits, std::size_t width) {
  // The slots and their numbers are gathered first and written only when the whole tree has
  // passed, so an early return leaves the operand untouched. CAST(B'101' & B'011' AS INT) becomes
  // CAST(5 & 3 AS INT).
  std::vector<ExprPtr*> pending{&operand};
  std::vector<std::pair<ExprPtr*, std::uint64_t>> numbers;
  std::optional<std::size_t> bits_width;
  while (!pending.empty()) {
    ExprPtr* e = pending.back();
    pending.pop_back();
    if (!*e) return;
    const Kind k = (*e)->kind();
    if (k == Kind::Paren) {
      pending.push_back(&(*e)->as<Paren>().this_);
    } else if (k == Kind::BitwiseAnd || k == Kind::BitwiseOr || k == Kind::BitwiseXor) {
      auto& op = (*e)->as<BinaryOp>();
      pending.push_back(&op.left);
      pending.push_back(&op.right);
    } else {
      const auto bits = bits_of(**e, hex_is_bits);
      const auto value = bits ? number_of(*bits, width) : std::nullopt;
      // The first string sets the width and the others must match it: B'101' & B'11' stays as
      // bits.
      if (!value || (bits_width && *bits_width != bits->size())) return;
      bits_width = bits->size();
      numbers.emplace_back(e, *value);
    }
  }
  for (auto& [e, value] : numbers) *e = number_literal(value);
}

// Needs a Cast node. A bit string directly under the cast replaces the cast too, CAST(B'101' AS
// INT) being 5, while an expression of bit operations keeps its cast and changes only its
// operands.
Result<ExprPtr> cast_bits_as_number(ExprPtr node, bool hex_is_bits) {
  auto& cast = node->as<Cast>();
  if (!cast.this_) return node;
  const std::size_t width = integer_width(cast.to);
  const auto bits = bits_of(*cast.this_, hex_is_bits);
  if (!bits) {
    if (width > 0) bit_operations_as_numbers(cast.this_, hex_is_bits, width);
    return node;
  }
  const auto value = number_of(*bits, width);
  return value ? number_literal(*value) : std::move(node);
}

Result<ExprPtr> bits_as_number(ExprPtr node, bool hex_is_bits) {
  const auto bits = bits_of(*node, hex_is_bits);
  if (!bits) return node;
  // A width of 64 lets through at most 63 bits, so the number fits a signed 64-bit integer.
  const auto value = number_of(*bits, 64);
  dialects::note_unsupported(value ? "a bit string, which SQLite holds as the number of its bits"
                                   : "a bit string of more than 63 bits");
  return value ? number_literal(*value) : std::move(node);
}

Result<ExprPtr> bits_as_bit_cast(ExprPtr node) {
  auto bits = bits_of(*node, true);
  if (!bits || bits->find_first_not_of("01") != std::string::npos) return node;
  return make_cast(make_string_literal(std::move(*bits)), DataType{DataType::Bit{}});
}

template <Kind K>
bool is_kind(const Expression& node) noexcept {
  return node.kind() == K;
}

template <class Rewrite>
Result<ExprPtr> walk_literals(ExprPtr statement, Rewrite rewrite) {
  // The kind is tested again before the rewrite, so a rewrite can count on being given a literal.
  return traversal::walk_if(std::move(statement), KindSet{Kind::Literal}, is_kind<Kind::Literal>, [&](ExprPtr n) {
    return n->kind() == Kind::Literal ? rewrite(std::move(n)) : Result<ExprPtr>(std::move(n));
  });
}

}  // namespace

Result<ExprPtr> bit_string_casts_as_numbers(ExprPtr statement, bool hex_is_bits) {
  return traversal::walk_if(std::move(statement), KindSet{Kind::Cast}, is_kind<Kind::Cast>, [&](ExprPtr n) {
    return n->kind() == Kind::Cast ? cast_bits_as_number(std::move(n), hex_is_bits) : Result<ExprPtr>(std::move(n));
  });
}

Result<ExprPtr> bit_strings_for_sqlite(ExprPtr statement, bool hex_is_bits) {
  auto casts = bit_string_casts_as_numbers(std::move(statement), hex_is_bits);
  if (!casts) return casts;
  return walk_literals(std::move(*casts), [&](ExprPtr n) { return bits_as_number(std::move(n), hex_is_bits); });
}

Result<ExprPtr> bit_strings_noted(ExprPtr statement, std::string_view note) {
  auto casts = bit_string_casts_as_numbers(std::move(statement), true);
  if (!casts) return casts;
  return walk_literals(std::move(*casts), [&](ExprPtr n) -> Result<ExprPtr> {
    if (bits_of(*n, true)) dialects::note_unsupported(note);
    return n;
  });
}

Result<ExprPtr> bit_strings_for_duckdb(ExprPtr statement) {
  auto casts = bit_string_casts_as_numbers(std::move(statement), true);
  if (!casts) return casts;
  // The text inside the new cast is an ordinary string literal, which bits_of passes over, so the
  // rewrite would leave it alone.
  return walk_literals(std::move(*casts), bits_as_bit_cast);
}

}  // namespace trelvane::transpile
