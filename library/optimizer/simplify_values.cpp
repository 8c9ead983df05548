// The simplifier's rules for arithmetic, comparisons, concatenation and CASE.
#include <optional>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "optimizer/exact_number.h"
#include "optimizer/simplifier.h"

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

}  // namespace

// x * 0 and 0 / x are not 0 when x is NULL (and 0 / 0 fails), so they stay.
ExprPtr Simplifier::simplify_arithmetic(Kind kind, BinaryOp& op) {
  ExprPtr left = run(std::move(op.left)), right = run(std::move(op.right));
  const std::string *a = number_text(*left), *b = number_text(*right);
  if (a && b)
    if (auto folded = fold_arithmetic(arithmetic_of(kind), *a, *b, dialect_)) return make_number_text(std::move(*folded));
  switch (kind) {
    case Kind::Add:
      if (is_number_with_value(*right, 0)) return left;
      if (is_number_with_value(*left, 0)) return right;
      break;
    case Kind::Sub:
      if (is_number_with_value(*right, 0)) return left;
      if (a && !has_number_value(*left) && *left == *right) return make_number_text("0");
      break;
    case Kind::Mul:
      if (is_number_with_value(*right, 1)) return left;
      if (is_number_with_value(*left, 1)) return right;
      break;
    default:
      if (is_number_with_value(*right, 1)) return left;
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

// A = t for A one arithmetic step away from a column: x + 1 = 3 is x = 2. Null when no step
// applies; `left` is then untouched.
ExprPtr Simplifier::solve_equation(ExprPtr& left, const std::string& target) {
  const Kind kind = left->kind();
  if (kind != Kind::Add && kind != Kind::Sub && kind != Kind::Mul) return nullptr;
  auto& step = left->as<BinaryOp>();
  const std::string *a = number_text(*step.left), *b = number_text(*step.right);
  auto solved = [&](ExprPtr& rest, std::optional<std::string> value) -> ExprPtr {
    if (!value) return nullptr;
    return make_binary(Kind::Eq, std::move(rest), make_number_text(std::move(*value)));
  };
  switch (kind) {
    case Kind::Add:
      if (b) return solved(step.left, fold_arithmetic(Arithmetic::Sub, target, *b, dialect_));
      if (a) return solved(step.right, fold_arithmetic(Arithmetic::Sub, target, *a, dialect_));
      return nullptr;
    case Kind::Sub:
      if (b) return solved(step.left, fold_arithmetic(Arithmetic::Add, target, *b, dialect_));
      if (a) return solved(step.right, fold_arithmetic(Arithmetic::Sub, *a, target, dialect_));
      return nullptr;
    default:
      // Only whole multiples: x * 2 = 5 has no integer solution.
      if (b && divides_exactly(target, *b)) return solved(step.left, std::to_string(std::stoll(target) / std::stoll(*b)));
      if (a && divides_exactly(target, *a)) return solved(step.right, std::to_string(std::stoll(target) / std::stoll(*a)));
      return nullptr;
  }
}

// Oracle reads NULL as the empty text in a concatenation; elsewhere it makes the result NULL.
ExprPtr Simplifier::simplify_concat(BinaryOp& op) {
  ExprPtr left = run(std::move(op.left)), right = run(std::move(op.right));
  const std::string *s = string_text(*left), *t = string_text(*right);
  if (s && t) return make_string_literal(*s + *t);
  if (s && s->empty()) return right;
  if (t && t->empty()) return left;
  const bool null_is_empty = dialect_ == DialectType::Oracle;
  if (is_null(*left)) return null_is_empty ? right : left;
  if (is_null(*right)) return null_is_empty ? left : right;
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
