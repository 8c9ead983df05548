// SQLite's integers are 64 bits wide where PostgreSQL and DuckDB type a small literal as a
// 32-bit INT; MySQL computes bits as unsigned 64-bit numbers where the others sign them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "normalization/operators/operator_builders.h"

namespace trelvane::normalization::operators {

using namespace ast;

namespace {

DataType bigint_type() { return DataType{DataType::BigInt{}}; }

// The digits of an unsigned integer literal.
std::optional<std::string_view> literal_digits(const Expression* e) {
  const auto text = e ? number_literal_text(*without_parens(e)) : std::nullopt;
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return text;
}
bool integer_literal(const ExprPtr& e) { return literal_digits(e.get()).has_value(); }
// The value of a literal PostgreSQL and DuckDB type as a 32-bit INT, negated or not; a longer
// one is a BIGINT already.
std::optional<std::int64_t> int_literal(const ExprPtr& e) {
  const Expression* x = e ? without_parens(e.get()) : nullptr;
  const bool negated = x && x->kind() == Kind::Neg;
  if (negated) x = x->as<UnaryOp>().this_.get();
  const auto digits = literal_digits(x);
  if (!digits || digits->size() > 10) return std::nullopt;
  const auto value = static_cast<std::int64_t>(std::stoull(std::string(*digits)));
  if (value > 2147483647) return std::nullopt;
  return negated ? -value : value;
}

// Whether a sum, difference or product of two such values leaves the 32 bits.
bool leaves_int(Kind kind, std::int64_t a, std::int64_t b) {
  const std::int64_t exact = kind == Kind::Add ? a + b : kind == Kind::Sub ? a - b : a * b;
  return exact < -2147483648LL || exact > 2147483647LL;
}

constexpr KindSet kShifts{Kind::BitwiseLeftShift, Kind::BitwiseRightShift};

}  // namespace

bool literals_as_bigint(ExprPtr& node) {
  auto& op = node->as<BinaryOp>();
  // A shift's width is its left operand's; a sum or product of two literals is computed in
  // the wider of their types.
  const auto left = int_literal(op.left);
  if (!left) return false;
  const auto right = kShifts.contains(node->kind()) ? std::nullopt : int_literal(op.right);
  if (kShifts.contains(node->kind()) || (right && leaves_int(node->kind(), *left, *right)))
    op.left = make_cast(std::move(op.left), bigint_type());
  return false;
}

bool bits_as_signed(ExprPtr& node) {
  if (node->kind() == Kind::BitwiseRightShift && !integer_literal(node->as<BinaryOp>().left)) {
    // MySQL shifts the sign bit in as a zero: no cast gives a negative number's shift back.
    dialects::note_unsupported("a right shift of a number that may be negative");
    return false;
  }
  node = make_cast(std::move(node), bigint_type());
  return true;
}

}  // namespace trelvane::normalization::operators
