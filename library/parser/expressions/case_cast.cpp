// CASE and the CAST family: keyword-led operands that consume their own keyword.
#include "parser/expressions/case_cast.h"

#include <utility>

#include "parser/core/comment_ownership.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// The chain from the operator expression through AND, XOR and OR, without assignment.
Result<ExprPtr> parse_boolean_expression(Parser& p) {
  ExprPtr e = TRY(parse_operator_expression(p));
  e = TRY(parse_and_operators(p, std::move(e)));
  e = TRY(parse_xor_operators(p, std::move(e)));
  return parse_or_operators(p, std::move(e));
}

Result<ExprPtr> parse_guarded_literal(Parser& p) {
  return guarded_level(p, [&] { return parse_literal_or_parameter(p); });
}

// ClickHouse: CAST(c ? a : b AS T) casts the conditional.
Result<ExprPtr> parse_cast_ternary(Parser& p, ExprPtr condition) {
  if (!p.is(DialectType::ClickHouse) || !p.consume(TT::Parameter)) return condition;
  if (p.at(TT::Colon)) return std::unexpected(make_parse_error(p, "Expected true expression after ? in ClickHouse ternary"));
  ast::IfFunc f;
  f.condition = std::move(condition);
  f.true_value = TRY(parse_boolean_expression(p));
  f.false_value = p.consume(TT::Colon) ? TRY(parse_boolean_expression(p)) : make_null();
  return ast::make_node(Kind::IfFunc, std::move(f));
}

ExprPtr make_cast_to_str_type(ExprPtr operand, ExprPtr type) {
  ast::CastToStrType c;
  c.this_ = std::move(operand);
  c.to = std::move(type);
  return ast::make_node(Kind::CastToStrType, std::move(c));
}

bool at_clickhouse_alias_before_end(const Parser& p) {
  if (!p.is(DialectType::ClickHouse) || !is_word_kind(p.current_type())) return false;
  const SourceToken* next = p.peek();
  if (!next) return false;
  const TT t = next->token_type;
  return t == TT::RParen || t == TT::Comma || t == TT::For || t == TT::From || t == TT::As;
}

ExprPtr alias_with_current_name(Parser& p, ExprPtr expression) {
  ast::Identifier alias;
  alias.name = std::string(p.tokens[p.index++].text_view());
  return make_alias(std::move(expression), std::move(alias));
}

// ClickHouse lets an operand carry a bare alias: CAST(x y AS T).
ExprPtr parse_clickhouse_implicit_alias(Parser& p, ExprPtr expression) {
  if (!at_clickhouse_alias_before_end(p)) return expression;
  return alias_with_current_name(p, std::move(expression));
}

}  // namespace

// As above, and AS name as well.
ExprPtr parse_clickhouse_inline_alias(Parser& p, ExprPtr expression) {
  if (p.is(DialectType::ClickHouse) && p.at(TT::As) && p.peek() && is_word_kind(p.peek()->token_type)) {
    ++p.index;
    return alias_with_current_name(p, std::move(expression));
  }
  return parse_clickhouse_implicit_alias(p, std::move(expression));
}

namespace {

// ClickHouse CAST(x, 'T'): the type is an expression.
Result<ExprPtr> finish_cast_to_str_type(Parser& p, ExprPtr operand) {
  ExprPtr type = parse_clickhouse_inline_alias(p, TRY(parse_expression(p)));
  TRY_VOID(expect_token(p, TT::RParen));
  return make_cast_to_str_type(std::move(operand), std::move(type));
}

bool at_clickhouse_alias_name(const Parser& p, TT after) {
  return (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p)) && p.peek_is(1, after);
}

// DEFAULT v ON CONVERSION ERROR.
Result<ExprPtr> parse_conversion_default(Parser& p) {
  if (!p.consume(TT::Default)) return ExprPtr{};
  ExprPtr value = TRY(parse_guarded_literal(p));
  if (!match_keyword_sequence(p, {"ON", "CONVERSION", "ERROR"}))
    return std::unexpected(make_parse_error(p, "Expected ON CONVERSION ERROR"));
  return value;
}

// ", fmt" or FORMAT fmt [AT TIME ZONE zone]; FORMAT may wrap its value in parentheses.
Result<ExprPtr> parse_cast_format(Parser& p) {
  if (p.consume(TT::Comma)) return parse_expression(p);
  if (!p.consume(TT::Format)) return ExprPtr{};
  const bool parenthesized = p.consume(TT::LParen);
  ExprPtr format = TRY(parse_guarded_literal(p));
  if (parenthesized) TRY_VOID(expect_token(p, TT::RParen));
  if (!match_keyword_sequence(p, {"AT", "TIME", "ZONE"})) return format;
  ast::AtTimeZone at;
  at.this_ = std::move(format);
  at.zone = TRY(parse_guarded_literal(p));
  return ast::make_node(Kind::AtTimeZone, std::move(at));
}

ExprPtr make_cast(Kind kind, ExprPtr operand, ast::DataType to, ExprPtr format, ExprPtr default_value,
                  std::vector<std::string> trailing_comments) {
  ast::Cast c;
  c.this_ = std::move(operand);
  c.to = std::move(to);
  c.format = std::move(format);
  c.default_ = std::move(default_value);
  c.trailing_comments = std::move(trailing_comments);
  return ast::make_node(kind, std::move(c));
}

Result<std::vector<std::string>> expect_closing_paren(Parser& p) {
  const SourceToken* close = TRY(expect_token(p, TT::RParen));
  return close->trailing_comments();
}

// A cast's operand keeps the comments before it and those after it that no node holds (a
// literal's), where they were written: CAST(1 /* c */ AS INT) reads back as written.
Result<ExprPtr> keeping_operand_comments(Parser& p) {
  ExprPtr operand = TRY(keeping_pending_comments(p, [&] { return parse_boolean_expression(p); }));
  return with_unheld_trailing_comments(p, std::move(operand));
}

// TRY_CAST and SAFE_CAST: no dialect forms.
Result<ExprPtr> parse_checked_cast(Parser& p, TT keyword, Kind kind) {
  TRY_VOID(expect_token(p, keyword));
  TRY_VOID(expect_token(p, TT::LParen));
  ExprPtr operand = TRY(keeping_operand_comments(p));
  TRY_VOID(expect_token(p, TT::As));
  ast::DataType to = TRY(parse_data_type_guarded(p));
  ExprPtr format = p.consume(TT::Format) ? TRY(parse_expression(p)) : ExprPtr{};
  auto comments = TRY(expect_closing_paren(p));
  return make_cast(kind, std::move(operand), std::move(to), std::move(format), ExprPtr{}, std::move(comments));
}

}  // namespace

Result<ExprPtr> parse_case_expression(Parser& p) {
  const SourceToken* keyword = TRY(expect_token(p, TT::Case));
  ast::Case node;
  node.comments = keyword->trailing_comments();
  if (!p.at(TT::When)) node.operand = TRY(parse_expression(p));
  // A literal before THEN, ELSE or END keeps the comment after it: no node holds it otherwise.
  while (p.consume(TT::When)) {
    ExprPtr condition = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
    TRY_VOID(expect_token(p, TT::Then));
    ExprPtr result = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
    if (p.is(DialectType::ClickHouse) && p.consume(TT::As)) {
      ast::Identifier alias;
      alias.name = TRY(parse_name(p));
      result = make_alias(std::move(result), std::move(alias));
    }
    node.whens.emplace_back(std::move(condition), std::move(result));
  }
  if (p.consume(TT::Else)) node.else_ = with_unheld_trailing_comments(p, TRY(parse_expression(p)));
  TRY_VOID(expect_token(p, TT::End));
  return ast::make_node(Kind::Case, std::move(node));
}

namespace {

Result<ExprPtr> parse_cast_words(Parser& p) {
  TRY_VOID(expect_token(p, TT::Cast));
  TRY_VOID(expect_token(p, TT::LParen));
  ExprPtr operand = TRY(keeping_operand_comments(p));
  operand = TRY(parse_cast_ternary(p, std::move(operand)));
  operand = parse_clickhouse_implicit_alias(p, std::move(operand));
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (clickhouse && p.consume(TT::Comma)) return finish_cast_to_str_type(p, std::move(operand));
  TRY_VOID(expect_token(p, TT::As));
  if (clickhouse && at_clickhouse_alias_name(p, TT::As)) {
    operand = make_alias(std::move(operand), TRY(parse_identifier(p)));
    TRY_VOID(expect_token(p, TT::As));
  } else if (clickhouse && at_clickhouse_alias_name(p, TT::Comma)) {
    operand = make_alias(std::move(operand), TRY(parse_identifier(p)));
    TRY_VOID(expect_token(p, TT::Comma));
    return finish_cast_to_str_type(p, std::move(operand));
  }
  if (p.is(DialectType::Teradata) && p.consume(TT::Format)) {
    ExprPtr format = TRY(parse_expression(p));
    auto comments = TRY(expect_closing_paren(p));
    return make_cast(Kind::Cast, std::move(operand), ast::DataType{ast::DataType::Unknown{}}, std::move(format),
                     ExprPtr{}, std::move(comments));
  }
  ast::DataType to = TRY(parse_data_type_guarded(p));
  ExprPtr default_value = TRY(parse_conversion_default(p));
  ExprPtr format = TRY(parse_cast_format(p));
  auto comments = TRY(expect_closing_paren(p));
  return make_cast(Kind::Cast, std::move(operand), std::move(to), std::move(format), std::move(default_value),
                   std::move(comments));
}

}  // namespace

// The words of a cast (AS, FORMAT, the type's) build no node: their comments go after it.
template <class Read>
Result<ExprPtr> keeping_comments_of_cast_words(Parser& p, Read&& read) {
  const std::size_t first = p.index;
  ExprPtr cast = TRY(read());
  if (carry_unheld_comments_to_end(p, first, *cast))
    if (cast->try_as<ast::Cast>()) cast->as<ast::Cast>().trailing_comments = previous_token_trailing_comments(p);
  return cast;
}

Result<ExprPtr> parse_cast_expression(Parser& p) {
  return keeping_comments_of_cast_words(p, [&] { return parse_cast_words(p); });
}

Result<ExprPtr> parse_try_cast(Parser& p) {
  return keeping_comments_of_cast_words(p, [&] { return parse_checked_cast(p, TT::TryCast, Kind::TryCast); });
}
Result<ExprPtr> parse_safe_cast(Parser& p) {
  return keeping_comments_of_cast_words(p, [&] { return parse_checked_cast(p, TT::SafeCast, Kind::SafeCast); });
}

Result<ExprPtr> parse_double_colon_cast(Parser& p, ExprPtr operand) {
  // An operand that holds no comment of its own (a literal) keeps the ones before the operator.
  operand = with_unheld_trailing_comments(p, std::move(operand));
  ++p.index;
  if (p.is(DialectType::Vertica) && p.consume(TT::Exclamation)) {
    // x::!T casts to NULL instead of failing.
    ast::DataType to = TRY(parse_cast_target_type_guarded(p));
    return ast::make_node(Kind::Vertica, ast::VerticaExpression{ast::VerticaExpression::SafeCast{std::move(operand), std::move(to)}});
  }
  const std::size_t op_at = p.index - 1;
  ast::DataType to = TRY(parse_cast_target_type_guarded(p));
  ast::Cast c;
  c.this_ = std::move(operand);
  c.to = std::move(to);
  c.double_colon_syntax = true;
  // The operator and the type build no node: the cast keeps their comments after it, as CAST(...)
  // keeps the one after ")".
  carry_comments_past_words(p, op_at);
  c.trailing_comments = previous_token_trailing_comments(p);
  return ast::make_node(Kind::Cast, std::move(c));
}

}  // namespace trelvane::parser
