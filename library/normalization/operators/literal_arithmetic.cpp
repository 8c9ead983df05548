// Sums, differences and products of exact decimal literals for a target that reads them as
// binary floating point: SQLite computes 0.06 - 0.01 as 0.049999999999999996, where the
// source's decimal arithmetic gives 0.05, so the value is worked out here and written once.
#include <algorithm>
#include <optional>
#include <string>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {
namespace {

using namespace ast;
using Int128 = __int128;

// Digits with at most one point, as a scaled integer: "0.06" is 6 at scale 2. Exponents and
// texts too long to be held exactly are no decimal literal here.
struct Scaled {
  Int128 value = 0;
  int scale = 0;
};

std::optional<Scaled> scaled_decimal(std::string_view text) {
  if (text.empty() || text.size() > 30) return std::nullopt;
  Scaled s;
  bool point = false;
  bool digits = false;
  for (char c : text) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    s.value = s.value * 10 + (c - '0');
    digits = true;
    if (point) ++s.scale;
  }
  if (!digits) return std::nullopt;
  return s;
}

std::optional<Scaled> operand(const Expression* e) {
  if (!e) return std::nullopt;
  auto text = number_literal_text(*e);
  return text ? scaled_decimal(*text) : std::nullopt;
}

Int128 power_of_ten(int n) {
  Int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

std::string decimal_text(Scaled s) {
  const bool negative = s.value < 0;
  Int128 v = negative ? -s.value : s.value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v > 0);
  if (s.scale > 0) {
    while (static_cast<int>(digits.size()) <= s.scale) digits.insert(digits.begin(), '0');
    digits.insert(digits.end() - s.scale, '.');
  }
  return negative ? "-" + digits : digits;
}

}  // namespace

bool is_exact_decimal_arithmetic(const Expression& node) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub && node.kind() != Kind::Mul) return false;
  const auto& op = node.as<BinaryOp>();
  auto a = operand(op.left.get());
  auto b = operand(op.right.get());
  // Two integers are exact in floating point already.
  return a && b && (a->scale > 0 || b->scale > 0);
}

Rewrite fold_decimal_literals(ExprPtr node, const Ctx&) {
  if (!is_exact_decimal_arithmetic(*node)) return node;
  const auto& op = node->as<BinaryOp>();
  Scaled a = *operand(op.left.get());
  Scaled b = *operand(op.right.get());
  Scaled result;
  if (node->kind() == Kind::Mul) {
    if (a.scale + b.scale > 30) return node;
    result = {a.value * b.value, a.scale + b.scale};
  } else {
    const int scale = std::max(a.scale, b.scale);
    const Int128 x = a.value * power_of_ten(scale - a.scale);
    const Int128 y = b.value * power_of_ten(scale - b.scale);
    result = {node->kind() == Kind::Add ? x + y : x - y, scale};
  }
  ExprPtr folded = make_number_text(decimal_text(result));
  return result.value < 0 ? make_paren(std::move(folded)) : std::move(folded);
}

}  // namespace trelvane::normalization::operators
