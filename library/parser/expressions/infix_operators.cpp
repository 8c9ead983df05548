/*
 * Turns an operator found after a parsed left operand into a node joining both sides. A constexpr
 * table maps single tokens to a node kind and a build shape, and a second table derived from it
 * makes the lookup a single index. Operator runs are tried first, then the table, then the forms
 * with syntax of their own: OVERLAPS, MEMBER OF and OPERATOR(...). When nothing matches, the
 * result is a null node and the left operand stays with the caller.
 */
#include "parser/expressions/infix_operators.h"

#include <array>

#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/postgres_operators.h"

namespace trelvane::parser {
namespace {

enum class Shape : std::uint8_t { Binary, NamedBinaryFunc, RegexpILike, NotRegexpLike, NotRegexpILike, Distance };

struct InfixOperator {
  TT token;
  Kind kind;
  Shape shape;
  std::string_view written;  // kept as original_name where the node keeps one
};

// Row order carries no meaning, but a token may appear only once. Kinds may repeat: "@?" and "?"
// both build JSONBContains, and only original_name tells them apart afterwards.
constexpr InfixOperator kInfixOperators[] = {
    {TT::AtAt, Kind::TsMatch, Shape::Binary, ""},
    {TT::AtQMark, Kind::JSONBContains, Shape::NamedBinaryFunc, "@?"},
    {TT::LtAt, Kind::ArrayContainedBy, Shape::Binary, ""},
    {TT::AtGt, Kind::ArrayContainsAll, Shape::Binary, ""},
    {TT::DAmp, Kind::ArrayOverlaps, Shape::Binary, ""},
    {TT::Adjacent, Kind::Adjacent, Shape::Binary, ""},
    {TT::QMarkAmp, Kind::JSONBContainsAllTopKeys, Shape::Binary, ""},
    {TT::QMarkPipe, Kind::JSONBContainsAnyTopKeys, Shape::Binary, ""},
    {TT::Parameter, Kind::JSONBContains, Shape::NamedBinaryFunc, "?"},
    {TT::AmpLt, Kind::ExtendsLeft, Shape::Binary, ""},
    {TT::AmpGt, Kind::ExtendsRight, Shape::Binary, ""},
    {TT::HashDash, Kind::JSONBDeleteAtPath, Shape::Binary, ""},
    {TT::IRLike, Kind::RegexpILike, Shape::RegexpILike, ""},
    {TT::NotRLike, Kind::RegexpLike, Shape::NotRegexpLike, ""},
    {TT::NotIRLike, Kind::RegexpILike, Shape::NotRegexpILike, ""},
    {TT::CaretAt, Kind::StartsWith, Shape::NamedBinaryFunc, "^@"},
    {TT::LrArrow, Kind::EuclideanDistance, Shape::Distance, ""},
};

// The parser is needed only for the NotRegexpLike shape; the other shapes depend on the row and
// the two operands alone.
ExprPtr build(const Parser& p, const InfixOperator& op, ExprPtr left, ExprPtr right) {
  switch (op.shape) {
    case Shape::Binary: return make_binary(op.kind, std::move(left), std::move(right));
    case Shape::NamedBinaryFunc: {
      ast::BinaryFunc f;
      f.this_ = std::move(left);
      f.expression = std::move(right);
      f.original_name = std::string(op.written);
      return ast::make_node(op.kind, std::move(f));
    }
    case Shape::RegexpILike: return ast::make_node(Kind::RegexpILike, ast::RegexpILike{std::move(left), std::move(right), {}});
    case Shape::NotRegexpLike: return make_regexp_match(p, std::move(left), std::move(right), true);
    case Shape::NotRegexpILike:
      // Works on the right operand in place, so it has to run before the next statement moves that
      // operand away.
      flip_negated_quantifier(*right);
      return make_unary(Kind::Not, ast::make_node(Kind::RegexpILike, ast::RegexpILike{std::move(left), std::move(right), {}}));
    case Shape::Distance: return ast::make_node(Kind::EuclideanDistance, ast::EuclideanDistance{std::move(left), std::move(right)});
  }
  return ExprPtr{};
}

// Entry t: 1 + the index in kInfixOperators of token kind t's operator, 0 for none. Every
// token after an operand that no other predicate takes (an alias word, most often) asks, so
// the answer is one load rather than a walk of the list.
constexpr auto kInfixOperatorSlots = [] {
  // Zero-filled, so a token without a row reads as "none".
  std::array<std::uint8_t, tokens::kTokenTypeCount> slots{};
  for (std::size_t i = 0; i < std::size(kInfixOperators); ++i) {
    std::uint8_t& slot = slots[static_cast<std::size_t>(kInfixOperators[i].token)];
    // Reached during constant evaluation, this throw stops the build, so a duplicate row cannot
    // silently replace an earlier one.
    if (slot != 0) throw "a token has two infix operators";
    // The shift by one keeps row 0 distinct from "none": AtAt at index 0 stores 1, LtAt at index 2
    // stores 3, and operator_at subtracts the one again. A byte limits the table to 255 rows.
    slot = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}();

const InfixOperator* operator_at(const Parser& p) {
  const TT t = p.current_type();
  if (t == TT::Parameter && p.is(DialectType::ClickHouse)) return nullptr;  // the ternary's "?" there
  const std::uint8_t slot = kInfixOperatorSlots[static_cast<std::size_t>(t)];
  return slot ? &kInfixOperators[slot - 1] : nullptr;
}

// OPERATOR(schema.op) b; the cursor on OPERATOR.
Result<ExprPtr> parse_operator_form(Parser& p, ExprPtr left) {
  ast::Operator op;
  TRY_VOID(read_operator_name(p, op));
  op.this_ = std::move(left);
  op.expression = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  return ast::make_node(Kind::Operator, std::move(op));
}

// OVERLAPS is a predicate only when an operand can follow it.
bool overlaps_takes_operand(const Parser& p) noexcept {
  // Tokens that end an operand or open the next clause. In "SELECT a overlaps FROM t" the next
  // token is FROM, so the word is left unconsumed for the caller.
  static constexpr tokens::TokenTypeSet kEnders = {
      TT::RParen, TT::Comma, TT::Semicolon, TT::Except, TT::From, TT::GroupBy, TT::Having, TT::Intersect, TT::Join,
      TT::Limit, TT::On, TT::OrderBy, TT::Union, TT::Where, TT::As, TT::Eof,
  };
  const SourceToken* next = p.peek();
  return next && !kEnders.contains(next->token_type);
}

// x MEMBER OF (array), the cursor after MEMBER.
Result<ExprPtr> parse_member_of(Parser& p, ExprPtr left) {
  TRY(expect_token(p, TT::Of));
  TRY(expect_token(p, TT::LParen));
  // The parentheses delimit the array, so a whole ternary-level expression is accepted here,
  // unlike the BitwiseOr-level operands of the other forms.
  ExprPtr array = TRY(guarded_level(p, [&] { return parse_ternary_expression(p); }));
  TRY(expect_token(p, TT::RParen));
  return make_binary(Kind::MemberOf, std::move(left), std::move(array));
}

}  // namespace

// left is taken by reference so that a null result leaves it usable. In the table and OVERLAPS
// branches it is moved only after the right operand has parsed, so an error there leaves it intact
// too.
Result<ExprPtr> parse_infix_operator(Parser& p, ExprPtr& left) {
  if (may_start_binary_operator_run(p))
    if (const std::optional<OperatorRun> run = binary_operator_run_at(p)) return parse_binary_operator_run(p, std::move(left), *run);
  if (const InfixOperator* op = operator_at(p)) {
    ++p.index;
    ExprPtr right = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
    return build(p, *op, std::move(left), std::move(right));
  }
  // The lookahead must come before the cursor moves, since nothing here steps back once OVERLAPS
  // is consumed.
  if (p.at(TT::Overlaps) && overlaps_takes_operand(p)) {
    ++p.index;
    ast::OverlapsExpr overlaps;
    overlaps.expression = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
    overlaps.this_ = std::move(left);
    return ast::make_node(Kind::Overlaps, std::move(overlaps));
  }
  if (match_word(p, "MEMBER")) return parse_member_of(p, std::move(left));
  if (p.at(TT::Operator)) return parse_operator_form(p, std::move(left));
  return ExprPtr{};
}

}  // namespace trelvane::parser
