// SQLite's integers are 64 bits wide where PostgreSQL and DuckDB type a small literal as a
// 32-bit INT; MySQL computes bits as unsigned 64-bit numbers where the others sign them.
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
// A literal PostgreSQL and DuckDB type as a 32-bit INT, negated or not; a longer one is a
// BIGINT already.
bool int_literal(const ExprPtr& e) {
  const Expression* x = e ? without_parens(e.get()) : nullptr;
  if (x && x->kind() == Kind::Neg) x = x->as<UnaryOp>().this_.get();
  const auto digits = literal_digits(x);
  return digits && digits->size() <= 10 && std::stoull(std::string(*digits)) <= 2147483647;
}

constexpr KindSet kShifts{Kind::BitwiseLeftShift, Kind::BitwiseRightShift};

}  // namespace

bool literals_as_bigint(ExprPtr& node) {
  auto& op = node->as<BinaryOp>();
  // A shift's width is its left operand's; a sum or product of two literals is computed in
  // the wider of their types.
  if (int_literal(op.left) && (kShifts.contains(node->kind()) || int_literal(op.right)))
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
