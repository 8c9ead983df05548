// T-SQL spells concatenation as +, the operator it also adds numbers and dates with: which
// one runs depends on the operand types. A sum is carried as a concatenation only where T-SQL
// itself can only have concatenated; a sum whose operand types are unknown stays numeric.
// Spark and Hive read a text operand of arithmetic as a number, NULL when it holds none.
#include <algorithm>

#include "core/compound_builders.h"
#include "dialects/transform_notes.h"
#include "core/node_shapes.h"
#include "normalization/operators/operator_builders.h"

namespace trelvane::normalization::operators {

using namespace ast;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool may_stand_in_a_number(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == '+' || c == '-' || c == '.' || c == '$' || c == '\\' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// A text T-SQL cannot read as a number, a date or money: no digit at all, and some character
// that is no blank, sign, point or currency symbol (the empty text and ' ' read as 0).
bool unreadable_as_number(std::string_view text) {
  bool other = false;
  for (char c : text) {
    if (is_digit(c)) return false;
    other = other || !may_stand_in_a_number(c);
  }
  return other;
}

const Expression& without_parens(const Expression& e) {
  const Expression* x = &e;
  while (x->kind() == Kind::Paren && x->as<Paren>().this_) x = x->as<Paren>().this_.get();
  return *x;
}

bool unreadable_literal(const Expression& e) {
  auto text = string_kind_literal_text(without_parens(e));
  return text && unreadable_as_number(*text);
}

// A text operand whose value is certain to hold such a text: the literal itself, or a
// concatenation with one among its parts (the chains are left-deep, so they are walked down
// the left side).
bool certainly_text(const Expression& e) {
  const Expression* x = &without_parens(e);
  while (x->kind() == Kind::Concat) {
    const auto& c = x->as<BinaryOp>();
    if (!c.left || !c.right) return false;
    if (unreadable_literal(*c.right)) return true;
    x = &without_parens(*c.left);
  }
  return unreadable_literal(*x);
}

}  // namespace

bool tsql_text_addition_as_concat(ExprPtr& node) {
  if (node->kind() != Kind::Add) return false;
  auto& sum = node->as<BinaryOp>();
  if (!sum.left || !sum.right) return false;
  const bool both_texts = yields_string(without_parens(*sum.left)) && yields_string(without_parens(*sum.right));
  if (!both_texts && !certainly_text(*sum.left) && !certainly_text(*sum.right)) return false;
  node = make_binary(Kind::Concat, std::move(sum.left), std::move(sum.right));
  return true;
}

bool hive_text_arithmetic_noted(ExprPtr& node) {
  // A text without a digit holds no number for Spark (blanks and '' included), where other
  // engines take it for 0 or refuse it: no form keeps the NULL.
  auto digitless = [](const ExprPtr& e) {
    const auto text = e ? string_kind_literal_text(without_parens(*e)) : std::nullopt;
    return text && std::ranges::none_of(*text, is_digit);
  };
  const auto& op = node->as<BinaryOp>();
  if (digitless(op.left) || digitless(op.right))
    dialects::note_unsupported("arithmetic on a text that holds no number, which Spark and Hive read as NULL,");
  return false;
}

}  // namespace trelvane::normalization::operators
