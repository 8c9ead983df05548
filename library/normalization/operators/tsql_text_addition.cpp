// T-SQL spells concatenation as +, the operator it also adds numbers and dates with: which
// one runs depends on the operand types. A sum is carried as a concatenation only where T-SQL
// itself can only have concatenated; a sum whose operand types are unknown stays numeric; a
// text beside an operand of unknown type is a concatenation with a note.
// Spark and Hive read a text operand of arithmetic as a number, NULL when it holds none.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "dialects/transform_notes.h"
#include "core/node_shapes.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "core/kind_set.h"
#include "traversal/children.h"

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

// An operand whose type the text does not show: a column or a call of no known type.
bool of_unknown_type(const Expression& x) {
  if (x.kind() == Kind::Column) {
    const DataType* type = inferred_type_of(x);
    return !type || std::holds_alternative<DataType::Unknown>(type->v);
  }
  return x.kind() == Kind::Function || x.kind() == Kind::Subquery;
}

// What the text shows of an operand's type, strongest first: a text no number can be read
// from, a text, one of unknown type, a text literal a number can be read from, another type.
enum class Shown { Certain, Text, Unknown, Readable, Other };

// The calls whose value is one of their branches (a CASE's conditions are predicates, which
// show no text); a JSON path's scalar is a text too.
constexpr KindSet kBranching{Kind::Case, Kind::IfFunc, Kind::Coalesce, Kind::IfNull, Kind::Nvl, Kind::NullIf};
constexpr KindSet kJsonTexts{Kind::JsonExtractScalar, Kind::JSONExtractScalar};
// Branches nested deeper than this are not looked into: the stack stays bounded.
constexpr int kBranchDepth = 16;

Shown shown_type(const Expression& e, int depth) {
  const Expression& x = without_parens(e);
  if (certainly_text(x)) return Shown::Certain;
  if (string_kind_literal_text(x)) return Shown::Readable;
  if (yields_string(x) || kJsonTexts.contains(x.kind())) return Shown::Text;
  if (!kBranching.contains(x.kind()) || depth >= kBranchDepth) return of_unknown_type(x) ? Shown::Unknown : Shown::Other;
  Shown strongest = Shown::Other;
  traversal::for_each_child(const_cast<Expression&>(x), [&](ExprPtr& branch) {
    if (branch) strongest = std::min(strongest, std::max(shown_type(*branch, depth + 1), Shown::Text));
  });
  return strongest;
}

bool texts_or_readable(Shown a, Shown b) {
  auto text = [](Shown s) { return s == Shown::Text || s == Shown::Readable; };
  return text(a) && text(b);
}

}  // namespace

bool tsql_text_addition_as_concat(ExprPtr& node) {
  if (node->kind() != Kind::Add) return false;
  auto& sum = node->as<BinaryOp>();
  if (!sum.left || !sum.right) return false;
  const Shown left = shown_type(*sum.left, 0);
  const Shown right = shown_type(*sum.right, 0);
  const Shown strongest = std::min(left, right);
  const bool concat = strongest == Shown::Certain || texts_or_readable(left, right);
  // A text beside an operand of unknown type is a concatenation unless that operand is a
  // number or a date, which T-SQL adds the text to (a text literal a number can be read from
  // too); two of unknown type stay a sum, noted: the column types decide.
  const auto beside_unknown = [&](Shown text) {
    return (left == text && right == Shown::Unknown) || (left == Shown::Unknown && right == text);
  };
  const bool text_beside_unknown = beside_unknown(Shown::Text) || beside_unknown(Shown::Readable);
  if (!concat && text_beside_unknown) {
    dialects::note_unsupported("T-SQL's + of a text and an operand of unknown type (a concatenation unless that "
                               "operand is a number), written as a concatenation,");
  } else if (!concat) {
    if (left == Shown::Unknown && right == Shown::Unknown)
      dialects::note_unsupported("T-SQL's + of two operands of unknown types (a concatenation where both are texts, "
                                 "a sum otherwise)");
    return false;
  }
  node = make_binary(Kind::Concat, std::move(sum.left), std::move(sum.right));
  return true;
}

namespace {

bool is_char_cast(const Expression& x) {
  const Expression& e = without_parens(x);
  return is_cast_like(e) && std::holds_alternative<DataType::Char>(e.as<Cast>().to.v);
}

// A compared text as T-SQL compares it, its trailing blanks left out: a literal's cut from it,
// another's by RTRIM.
void compared_without_trailing_blanks(ExprPtr& side) {
  if (const auto text = string_kind_literal_text(without_parens(*side))) {
    const std::size_t end = text->find_last_not_of(' ');
    if (end + 1 != text->size()) side = make_string_literal(std::string(text->substr(0, end == text->npos ? 0 : end + 1)));
    return;
  }
  if (is_call_named_any(without_parens(*side), {"RTRIM"})) return;
  side = functions::fn("RTRIM", std::move(side));
}

// A literal of no digit ('' or blanks), which a column is compared with as a text (T-SQL would
// read it as the number 0 beside a number, which such a test is seldom of).
bool digitless_literal(const Expression& e) {
  const auto text = string_kind_literal_text(without_parens(e));
  return text && std::ranges::none_of(*text, is_digit);
}

// Whether two compared operands are texts as the text of the query shows them: one a text no
// number can be read from or of no digit, or both texts. A literal of digits beside an operand
// of unknown type is left as it is: it may be a number or a date compared.
bool compared_as_texts(const Expression& a, const Expression& b) {
  if (is_char_cast(a) || is_char_cast(b)) return false;
  const Shown left = shown_type(a, 0), right = shown_type(b, 0);
  return std::min(left, right) == Shown::Certain || texts_or_readable(left, right) || digitless_literal(a) ||
         digitless_literal(b);
}

}  // namespace

bool tsql_text_comparison_without_trailing_blanks(ExprPtr& node) {
  if (node->kind() == Kind::In) {
    auto& in = node->as<In>();
    if (!in.this_ || in.query || in.expressions.empty()) return false;
    if (!std::ranges::any_of(in.expressions, [&](const ExprPtr& e) { return e && compared_as_texts(*in.this_, *e); }))
      return false;
    compared_without_trailing_blanks(in.this_);
    for (ExprPtr& e : in.expressions)
      if (e) compared_without_trailing_blanks(e);
    return false;
  }
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right || !compared_as_texts(*op.left, *op.right)) return false;
  compared_without_trailing_blanks(op.left);
  compared_without_trailing_blanks(op.right);
  return false;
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
