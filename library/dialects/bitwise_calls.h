// Bitwise operators reaching targets that spell them as calls (Oracle's BITAND, Teradata's
// SHIFTLEFT) or have only an AND call, from which OR, XOR and the shifts are computed.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "ast/expression.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {

// A target's calls for the bitwise operators; an empty name is computed from the others:
// a | b as a + b - AND(a, b), a ^ b as a + b - 2 * AND(a, b), ~a as -1 - a, a << n as
// a * POWER(2, n) and a >> n as FLOOR(a / POWER(2, n)).
struct BitwiseCalls {
  std::string_view and_call, or_call, xor_call, not_call, left_shift_call, right_shift_call;
};

// The operator node as the target's call or its computation; a computation that would write
// an operand twice is noted instead where the operand may draw another value when written
// again, or is large (each level of a nested OR would double the text).
ast::ExprPtr bitwise_operator_as_call(ast::ExprPtr node, const BitwiseCalls& calls);

template <const BitwiseCalls& Calls>
ast::ExprPtr bitwise_step(ast::ExprPtr node) {
  return bitwise_operator_as_call(std::move(node), Calls);
}

// The rows of a target's kind table for the six operators.
template <const BitwiseCalls& Calls>
constexpr std::array<KindRow, 6> bitwise_rows() {
  using ast::Kind;
  return {{{Kind::BitwiseAnd, bitwise_step<Calls>},
           {Kind::BitwiseOr, bitwise_step<Calls>},
           {Kind::BitwiseXor, bitwise_step<Calls>},
           {Kind::BitwiseNot, bitwise_step<Calls>},
           {Kind::BitwiseLeftShift, bitwise_step<Calls>},
           {Kind::BitwiseRightShift, bitwise_step<Calls>}}};
}

}  // namespace trelvane::dialects
