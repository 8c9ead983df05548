/*
 * Replaces one bitwise operator node with the target's named call, or with arithmetic where the
 * target's name for it is empty. The kind of the node picks the case, and the operands are moved
 * into the new tree, not copied. Shifts without a call of their own go through power_of_two; OR
 * and XOR pass may_repeat before computed_from_and builds their sum. That check has to come before
 * the moves, since a refused node is handed back whole with a note.
 */
#include "dialects/bitwise_calls.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "traversal/walks.h"

namespace trelvane::dialects {
namespace {

using ast::ExprPtr;
using ast::Kind;

ExprPtr call(std::string_view name, ExprPtr a, ExprPtr b = nullptr) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  if (b) args.push_back(std::move(b));
  return make_function_expr(std::string(name), std::move(args));
}

// Whether an operand may be written twice: it is small and draws the same value, the calls
// of a computation already made here included (a | b | c).
bool may_repeat(const ast::Expression& operand, std::string_view and_call) {
  constexpr int kMaxNodes = 24;
  int nodes = 0;
  traversal::PreOrderWalk walk(operand);
  while (const ast::Expression* node = walk.next()) {
    if (++nodes > kMaxNodes) return false;
    // These calls are exempt by name alone: the walk still reaches their arguments, so one holding
    // a call that may draw another value is refused.
    const bool computed = node->kind() == Kind::Function && is_call_named_any(*node, {and_call, "POWER", "FLOOR"});
    if (!computed && may_draw_another_value(*node)) return false;
  }
  return true;
}

// 2^n as a number where n is a literal of a 64-bit shift, else POWER(2, n).
ExprPtr power_of_two(ExprPtr n) {
  constexpr std::int64_t kWidth = 64;
  const auto shift = number_literal_text(*n);
  std::int64_t count = -1;
  // The literal must parse to its last character: 1.5 stops at the point, and a number too large
  // leaves count at -1, so both go to POWER. The largest shift folded is 62, as 1 << 63 does not
  // fit a signed 64-bit number; a shift of 3 gives 8.
  if (shift && std::from_chars(shift->data(), shift->data() + shift->size(), count).ptr == shift->data() + shift->size() &&
      count >= 0 && count < kWidth - 1)
    return make_number_literal(std::int64_t{1} << count);
  return call("POWER", make_number_literal(2), std::move(n));
}

// a + b - k * AND(a, b): the bits of either, less those of both once (OR) or twice (XOR).
ExprPtr computed_from_and(std::string_view and_call, ExprPtr a, ExprPtr b, int both) {
  // Copied first, because the sum below takes the originals. For 6 and 3 the AND is 2, so OR is 9
  // - 2 = 7 and XOR is 9 - 2 * 2 = 5.
  ExprPtr shared = call(and_call, copy_node(*a), copy_node(*b));
  if (both != 1) shared = make_binary(Kind::Mul, make_number_literal(both), std::move(shared));
  return make_paren(make_binary(Kind::Sub, make_binary(Kind::Add, std::move(a), std::move(b)), std::move(shared)));
}

std::string_view operator_text(Kind kind) {
  switch (kind) {
    case Kind::BitwiseOr: return "|";
    case Kind::BitwiseXor: return "^";
    default: return "&";
  }
}

}  // namespace

ExprPtr bitwise_operator_as_call(ExprPtr node, const BitwiseCalls& calls) {
  const Kind kind = node->kind();
  if (kind == Kind::BitwiseNot) {
    ExprPtr x = std::move(node->as<ast::UnaryOp>().this_);
    if (!calls.not_call.empty()) return call(calls.not_call, std::move(x));
    // Two's complement: ~a is -1 - a.
    return make_paren(make_binary(Kind::Sub, make_number_text("-1"), std::move(x)));
  }
  auto& op = node->as<ast::BinaryOp>();
  if (!op.left || !op.right) return node;
  switch (kind) {
    case Kind::BitwiseAnd: return call(calls.and_call, std::move(op.left), std::move(op.right));
    case Kind::BitwiseLeftShift:
      if (!calls.left_shift_call.empty()) return call(calls.left_shift_call, std::move(op.left), std::move(op.right));
      return make_paren(make_binary(Kind::Mul, std::move(op.left), power_of_two(std::move(op.right))));
    case Kind::BitwiseRightShift:
      if (!calls.right_shift_call.empty()) return call(calls.right_shift_call, std::move(op.left), std::move(op.right));
      // FLOOR rounds towards minus infinity, as an arithmetic shift does: -5 >> 1 becomes
      // FLOOR(-2.5), which is -3, where cutting the fraction off would give -2.
      return call("FLOOR", make_binary(Kind::Div, std::move(op.left), power_of_two(std::move(op.right))));
    default: break;
  }
  const std::string_view named = kind == Kind::BitwiseOr ? calls.or_call : calls.xor_call;
  if (!named.empty()) return call(named, std::move(op.left), std::move(op.right));
  // Both operands are checked while the node still owns them, so the return below gives back a
  // complete operator.
  if (!may_repeat(*op.left, calls.and_call) || !may_repeat(*op.right, calls.and_call)) {
    note_unsupported(std::string("the bitwise ") + std::string(operator_text(kind)) +
                     " of a value that may not be written twice, computed from the target's AND,");
    return node;
  }
  return computed_from_and(calls.and_call, std::move(op.left), std::move(op.right), kind == Kind::BitwiseOr ? 1 : 2);
}

}  // namespace trelvane::dialects
