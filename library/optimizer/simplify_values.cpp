// The simplifier's rules for arithmetic, comparisons, concatenation and CASE.
#include <algorithm>
#include <optional>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "optimizer/exact_number.h"
#include "optimizer/simplifier.h"
#include "optimizer/simplify.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

Arithmetic arithmetic_of(Kind kind) {
  switch (kind) {
    case Kind::Add: return Arithmetic::Add;
    case Kind::Sub: return Arithmetic::Sub;
    case Kind::Mul: return Arithmetic::Mul;
    default: return Arithmetic::Div;
  }
}

// The truth of `op` over an ordering (-1, 0, 1).
bool holds(Kind op, int order) {
  switch (op) {
    case Kind::Eq: return order == 0;
    case Kind::Neq: return order != 0;
    case Kind::Lt: return order < 0;
    case Kind::Lte: return order <= 0;
    case Kind::Gt: return order > 0;
    default: return order >= 0;  // Gte
  }
}

bool has_number_value(const Expression& node) {
  const std::string* text = number_text(node);
  return text && number_value(*text);
}

// A searched WHEN whose condition is constantly true or constantly not true.
bool is_truthy_constant(const Expression& node) {
  if (is_true(node)) return true;
  const std::string* text = number_text(node);
  if (!text) return false;
  auto value = number_value(*text);
  return value && *value != 0;
}

bool is_falsy_constant(const Expression& node) { return is_false(node) || is_number_with_value(node, 0); }

bool is_power_of_two(const std::string& text) {
  if (text.empty() || text.size() > 18 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const long long value = std::stoll(text);
  return value > 0 && (value & (value - 1)) == 0;
}

}  // namespace

// x * 0 and 0 / x are not 0 when x is NULL (and 0 / 0 fails), so they stay.
ExprPtr Simplifier::simplify_arithmetic(Kind kind, BinaryOp& op) {
  ExprPtr left = run(std::move(op.left)), right = run(std::move(op.right));
  const std::string *a = number_text(*left), *b = number_text(*right);
  if (a && b)
    if (auto folded = fold_arithmetic(arithmetic_of(kind), *a, *b, dialect_)) return make_number_text(std::move(*folded));
  auto identity = [&](const ExprPtr& kept, const Expression& other, double neutral) {
    return is_number_with_value(other, neutral) && stays_number(*kept);
  };
  switch (kind) {
    case Kind::Add:
      if (identity(left, *right, 0)) return left;
      if (identity(right, *left, 0)) return right;
      break;
    case Kind::Sub:
      if (identity(left, *right, 0)) return left;
      if (a && !has_number_value(*left) && *left == *right) return make_number_text("0");
      break;
    case Kind::Mul:
      if (identity(left, *right, 1)) return left;
      if (identity(right, *left, 1)) return right;
      break;
    default:
      if (identity(left, *right, 1)) return left;
      break;
  }
  return make_binary(kind, std::move(left), std::move(right));
}

// Texts are ordered and compared by the collation in force, which the tree does not know:
// only texts that are byte for byte the same are certainly equal.
ExprPtr Simplifier::simplify_comparison(Kind kind, BinaryOp& op) {
  ExprPtr left = run(std::move(op.left)), right = run(std::move(op.right));
  const std::string *a = number_text(*left), *b = number_text(*right);
  if (a && b)
    if (auto order = compare_number_texts(*a, *b, dialect_)) return make_boolean(holds(kind, *order));
  const std::string *s = string_text(*left), *t = string_text(*right);
  if (s && t && *s == *t) return make_boolean(holds(kind, 0));
  if (kind == Kind::Eq && b)
    if (ExprPtr solved = solve_equation(left, *b)) return solved;
  return make_binary(kind, std::move(left), std::move(right));
}

// x * f = t as x = t / f for a factor f that is a power of two: multiplying by it is exact
// for doubles too, where x + 1 = 3 and x = 2 differ for x = 2 - 2^-52. Only where no text
// converts: in SQLite the text '3.0' times 2 is 6 but is not 3. Null when the step does not
// apply; `left` is then untouched.
ExprPtr Simplifier::solve_equation(ExprPtr& left, const std::string& target) {
  if (left->kind() != Kind::Mul || !has_strict_types(dialect_)) return nullptr;
  auto& step = left->as<BinaryOp>();
  auto solved = [&](ExprPtr& rest, const std::string& factor) -> ExprPtr {
    if (!is_power_of_two(factor) || !divides_exactly(target, factor)) return nullptr;
    return make_binary(Kind::Eq, std::move(rest), make_number_text(std::to_string(std::stoll(target) / std::stoll(factor))));
  };
  if (const std::string* b = number_text(*step.right)) return solved(step.left, *b);
  if (const std::string* a = number_text(*step.left)) return solved(step.right, *a);
  return nullptr;
}

// Oracle reads NULL as the empty text in a concatenation; elsewhere it makes the result NULL.
// Only beside a text: '' || x is a text where x is a number, and ARRAY[1] || NULL is the
// array in PostgreSQL. SQLite concatenates nothing but texts, so there x || NULL is NULL.
ExprPtr Simplifier::simplify_concat(BinaryOp& op) {
  ExprPtr left = run(std::move(op.left)), right = run(std::move(op.right));
  const std::string *s = string_text(*left), *t = string_text(*right);
  if (s && t) return make_string_literal(*s + *t);
  const bool null_is_empty = dialect_ == DialectType::Oracle;
  const bool texts_only = dialect_ == DialectType::SQLite;
  if (is_null(*left) && (t || texts_only)) return null_is_empty ? right : left;
  if (is_null(*right) && (s || texts_only)) return null_is_empty ? left : right;
  return make_binary(Kind::Concat, std::move(left), std::move(right));
}

ExprPtr Simplifier::simplify_concat_ws(ConcatWs& call) {
  ExprPtr separator = run(std::move(call.separator));
  if (is_null(*separator)) return separator;
  std::vector<ExprPtr> arguments;
  for (ExprPtr& argument : call.expressions) {
    ExprPtr simplified = run(std::move(argument));
    if (!is_null(*simplified)) arguments.push_back(std::move(simplified));
  }
  if (arguments.empty()) return make_string_literal("");
  if (const std::string* glue = string_text(*separator)) {
    std::string joined;
    bool all_texts = true;
    for (std::size_t i = 0; i < arguments.size() && all_texts; ++i) {
      const std::string* text = string_text(*arguments[i]);
      all_texts = text != nullptr;
      if (text) joined += (i ? *glue : "") + *text;
    }
    if (all_texts) return make_string_literal(std::move(joined));
  }
  return make_concat_ws(std::move(separator), std::move(arguments));
}

ExprPtr Simplifier::simplify_case(Case& node) {
  const bool searched = !node.operand;
  CaseBranches kept;
  for (auto& [condition, result] : node.whens) {
    ExprPtr test = run(std::move(condition));
    if (searched && kept.empty() && is_truthy_constant(*test)) return run(std::move(result));
    if (is_null(*test) || (searched && is_falsy_constant(*test))) continue;
    kept.emplace_back(std::move(test), run(std::move(result)));
  }
  ExprPtr otherwise = node.else_ ? run(std::move(node.else_)) : nullptr;
  if (kept.empty()) return otherwise ? std::move(otherwise) : make_null();
  Case rebuilt;
  if (!searched) rebuilt.operand = run(std::move(node.operand));
  rebuilt.whens = std::move(kept);
  rebuilt.else_ = std::move(otherwise);
  return make_node(Kind::Case, std::move(rebuilt));
}

}  // namespace trelvane::optimizer
