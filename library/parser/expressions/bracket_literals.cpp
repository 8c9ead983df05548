// Collection literals. An element after a comma that fails to parse ends the list and its
// error is dropped, which is how a trailing comma ([1, 2, ]) is accepted; the closing token is
// then required where the cursor stands.
#include "parser/expressions/bracket_literals.h"

#include "parser/expressions/expression.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

Result<ExprPtr> parse_element(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}

void append_elements_after_commas(Parser& p, std::vector<ExprPtr>& elements) {
  while (p.consume(TT::Comma)) {
    auto element = parse_element(p);
    if (!element) return;
    elements.push_back(std::move(*element));
  }
}

Result<ExprPtr> parse_brace_literal(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> elements;
  if (!p.at(TT::RBrace)) {
    if (auto first = parse_element(p)) {
      elements.push_back(std::move(*first));
      append_elements_after_commas(p, elements);
    }
  }
  TRY(expect_token(p, TT::RBrace));
  ast::Struct s;
  for (ExprPtr& e : elements) s.fields.emplace_back(std::nullopt, std::move(e));
  return ast::make_node(Kind::Struct, std::move(s));
}

Result<ExprPtr> parse_loop_variable(Parser& p) { return parse_guarded_operand(p); }

// [element FOR x [, i] IN list [IF condition]], the cursor on FOR.
Result<ExprPtr> parse_comprehension(Parser& p, ExprPtr element) {
  ++p.index;
  ast::Comprehension c;
  c.this_ = std::move(element);
  c.expression = TRY(parse_loop_variable(p));
  if (p.consume(TT::Comma)) c.position = TRY(parse_loop_variable(p));
  if (!p.at(TT::In)) return std::unexpected(make_parse_error(p, "Expected IN in comprehension"));
  ++p.index;
  c.iterator = TRY(parse_expression(p));
  if (p.consume(TT::If)) c.condition = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RBracket));
  return ast::make_node(Kind::Comprehension, std::move(c));
}

Result<ExprPtr> parse_bracket_literal(Parser& p) {
  ++p.index;
  ast::Array array;
  if (p.consume(TT::RBracket)) return ast::make_node(Kind::Array, std::move(array));
  ExprPtr first = p.at(TT::Colon) ? TRY(parse_slice_rest(p, ExprPtr{})) : TRY(parse_slice_rest(p, TRY(parse_element(p))));
  if (p.at(TT::For)) return parse_comprehension(p, std::move(first));
  array.expressions.push_back(std::move(first));
  append_elements_after_commas(p, array.expressions);
  TRY(expect_token(p, TT::RBracket));
  return ast::make_node(Kind::Array, std::move(array));
}

}  // namespace

Result<ExprPtr> parse_bracket_or_brace_literal(Parser& p) {
  if (p.at(TT::LBrace)) return parse_brace_literal(p);
  if (p.at(TT::LBracket)) return parse_bracket_literal(p);
  return ExprPtr{};
}

bool consume_open_slice_end(Parser& p) noexcept {
  if (!p.at(TT::Dash) || !p.peek_is(1, TT::Colon)) return false;
  ++p.index;
  return true;
}

Result<ExprPtr> parse_slice_rest(Parser& p, ExprPtr start) {
  if (!p.consume(TT::Colon)) return start;
  ast::Slice slice;
  slice.this_ = std::move(start);
  if (!consume_open_slice_end(p) && !p.at(TT::RBracket) && !p.at(TT::Colon)) {
    // One operand: an arithmetic end must be parenthesised.
    slice.expression = TRY(parse_unary_expression(p));
  }
  if (p.consume(TT::Colon) && !p.at(TT::RBracket)) slice.step = TRY(parse_unary_expression(p));
  return ast::make_node(Kind::Slice, std::move(slice));
}

}  // namespace trelvane::parser
