// The cast operators :>, !:> and ?::, the JSON cast .: and the JSON arrows of the postfix loop.
#include "parser/expressions/postfix_operators.h"

#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/case_cast.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/typed_literals.h"
#include "parser/types/data_types.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::parser {
namespace {

ExprPtr make_cast_node(Kind kind, ExprPtr operand, ast::DataType to, bool double_colon) {
  ast::Cast cast;
  cast.this_ = std::move(operand);
  cast.to = std::move(to);
  cast.double_colon_syntax = double_colon;
  return ast::make_node(kind, std::move(cast));
}

// ClickHouse x.:"Array(String)": the quoted text is a type of its own, read by a parser over
// its tokens that shares this parse's depth guard. ClickHouse's own tokens, as the type read
// without quotes has: 5CT is one word in both.
Result<ast::DataType> parse_quoted_type(Parser& p) {
  auto source = std::make_shared<const std::string>(p.tokens[p.index++].text_view());
  auto tokens = tokens::tokenize_for_parser(*tokens::builtin_tokenizer_config(DialectType::ClickHouse), source);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  Parser nested = new_parser(std::move(*tokens), p.options);
  nested.guard_state = p.guard_state;
  return parse_data_type_guarded(nested);
}

// a.b as a column, a bare name as a column; a dot not followed by a name stays consumed.
Result<ExprPtr> parse_json_arrow_column(Parser& p, ast::Identifier first) {
  ast::Column column;
  if (p.consume(TT::Dot)) {
    std::optional<ast::Identifier> second;
    if (!p.at_end() && is_name_kind(p.current_type())) {
      second = TRY(parse_identifier_strict(p));
    } else if (is_unreserved_keyword_token(p)) {
      second = make_identifier(std::string(p.tokens[p.index++].text_view()));
    }
    if (second) {
      column.table = std::move(first);
      column.name = std::move(*second);
      return box_column_expression(std::move(column));
    }
  }
  column.span = first.span;
  column.name = std::move(first);
  return box_column_expression(std::move(column));
}

// "[a, b, ]" after a JSON arrow, the cursor after "[".
Result<ExprPtr> parse_json_path_array(Parser& p) {
  ast::ArrayConstructor array;
  array.bracket_notation = true;
  if (!p.consume(TT::RBracket)) {
    array.expressions.push_back(TRY(parse_ternary_grown(p)));
    while (p.consume(TT::Comma) && !p.at(TT::RBracket)) array.expressions.push_back(TRY(parse_ternary_grown(p)));
    TRY(expect_token(p, TT::RBracket));
  }
  return ast::make_node(Kind::ArrayFunc, std::move(array));
}

}  // namespace

Result<ExprPtr> parse_cast_operator(Parser& p, ExprPtr operand) {
  // An operand that holds no comment of its own (a literal) keeps the ones before the operator.
  operand = with_unheld_trailing_comments(p, std::move(operand));
  const std::size_t op_at = p.index;
  const TT op = p.tokens[p.index++].token_type;
  // SingleStore writes every cast as x :> T: T reads as CAST(x AS T) reads it.
  const bool colon_gt = op == TT::ColonGt || op == TT::NColonGt;
  ast::DataType to = TRY(colon_gt ? parse_data_type_guarded(p) : parse_cast_target_type_guarded(p));
  ExprPtr cast = op == TT::ColonGt ? make_cast_node(Kind::Cast, std::move(operand), std::move(to), false)
                                   : make_cast_node(Kind::TryCast, std::move(operand), std::move(to), op == TT::QDColon);
  // The operator and the type build no node: the cast keeps their comments after it, as CAST(...)
  // keeps the one after ")".
  carry_comments_past_words(p, op_at);
  if (cast->try_as<ast::Cast>()) cast->as<ast::Cast>().trailing_comments = previous_token_trailing_comments(p);
  return cast;
}

Result<ExprPtr> parse_json_cast(Parser& p, ExprPtr operand) {
  ++p.index;
  ast::JSONCast cast;
  cast.this_ = std::move(operand);
  cast.to = p.is(DialectType::ClickHouse) && p.at(TT::QuotedIdentifier) ? TRY(parse_quoted_type(p)) : TRY(parse_data_type_guarded(p));
  return ast::make_node(Kind::JSONCast, std::move(cast));
}

namespace {

// DuckDB writes x #> path as a call, whose argument @y reads as the absolute value of y: so it
// reads as one here too, not as a column named "@y" that cannot be written to read back.
Result<ExprPtr> parse_path_operand(Parser& p, TT op) {
  if (op == TT::HashArrow && p.is(DialectType::DuckDB))
    if (ExprPtr prefix = TRY(parse_prefix_operand(p))) return prefix;
  return parse_json_arrow_operand(p);
}

}  // namespace

Result<ExprPtr> parse_json_arrow(Parser& p, ExprPtr operand) {
  const TT op = p.tokens[p.index++].token_type;
  ExprPtr path = TRY(parse_path_operand(p, op));
  // PostgreSQL's :: binds tighter than its arrows: j -> 'a'::text casts the key.
  while (p.at(TT::DColon) && p.options.dialect && kPostgresDescendants.contains(*p.options.dialect))
    path = TRY(parse_double_colon_cast(p, std::move(path)));
  if (op == TT::HashArrow) {
    ast::JsonPathFunc f;
    f.this_ = std::move(operand);
    f.paths.push_back(std::move(path));
    return ast::make_node(Kind::JsonExtractPath, std::move(f));
  }
  ast::JsonExtractFunc f;
  f.this_ = std::move(operand);
  f.path = std::move(path);
  f.arrow_syntax = op != TT::DHashArrow;
  f.hash_arrow_syntax = op == TT::DHashArrow;
  return ast::make_node(op == TT::Arrow ? Kind::JsonExtract : Kind::JsonExtractScalar, std::move(f));
}

Result<ExprPtr> parse_json_arrow_operand(Parser& p) {
  const TT t = p.current_type();
  if (t == TT::Dash && p.peek_is(1, TT::Number)) {
    p.index += 2;
    return make_unary(Kind::Neg, make_number_literal(std::string(p.tokens[p.index - 1].text_view())));
  }
  if (p.consume(TT::LParen)) {
    ExprPtr inner = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::Paren, ast::Paren{std::move(inner), {}});
  }
  if (p.consume(TT::LBracket)) return parse_json_path_array(p);
  if (p.options.dialect && kPostgresDescendants.contains(*p.options.dialect) && p.consume(TT::Null)) return make_null();
  // A key in triple quotes is the same text as in single quotes, as the writer writes it.
  if (p.at(TT::String) || p.at(TT::TripleDoubleQuotedString) || p.at(TT::TripleSingleQuotedString))
    return make_string_literal(std::string(p.tokens[p.index++].text_view()));
  if (p.at(TT::Number)) {
    const std::string_view text = p.tokens[p.index++].text_view();
    const std::size_t colons = text.find("::");
    if (colons == std::string_view::npos) return make_number_literal(std::string(text));
    return make_cast_node(Kind::TryCast, make_number_literal(std::string(text.substr(0, colons))),
                          numeric_suffix_type(text.substr(colons + 2), text.substr(0, colons)), false);
  }
  // ARRAY[...] is the array of keys the writer writes for a path, not a column named ARRAY.
  if (t == TT::Var && word_equals(p.current_text(), "ARRAY") && p.peek_is(1, TT::LBracket))
    return parse_bracket_postfix(p, TRY(parse_json_arrow_column(p, TRY(parse_identifier_strict(p)))));
  if (!p.at_end() && is_name_kind(t)) return parse_json_arrow_column(p, TRY(parse_identifier_strict(p)));
  if (is_unreserved_keyword_token(p)) return parse_json_arrow_column(p, make_identifier(std::string(p.tokens[p.index++].text_view())));
  const SourceToken* at = p.current_or_last();
  return std::unexpected(make_parse_error(p, "Unexpected token in JSON path: " + std::string(tokens::token_type_name(at ? at->token_type : TT::Eof))));
}

}  // namespace trelvane::parser
