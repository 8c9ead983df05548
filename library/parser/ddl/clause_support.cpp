// Node builders, expression levels and token-run texts that the DDL readers share.
#include "parser/core/clause_readers.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {

ExprPtr make_var(std::string text) { return ast::make_node(Kind::Var, ast::Var{std::move(text)}); }
ExprPtr make_raw(std::string sql) { return ast::make_node(Kind::Raw, ast::Raw{std::move(sql)}); }
ExprPtr make_boolean(bool value) { return ast::make_node(Kind::Boolean, ast::BooleanLiteral{value}); }
ExprPtr make_identifier_node(ast::Identifier id) { return ast::make_node(Kind::Identifier, std::move(id)); }
ExprPtr make_table_node(ast::TableRef table) { return ast::make_node(Kind::Table, std::move(table)); }
ExprPtr make_tuple(std::vector<ExprPtr> items) { return ast::make_node(Kind::Tuple, ast::Tuple{std::move(items)}); }

// One item is returned as it is, without a tuple around it; an empty list still gives a tuple, so
// the result is not null for want of items.
ExprPtr single_or_tuple(std::vector<ExprPtr> items) {
  if (items.size() == 1) return std::move(items.front());
  return make_tuple(std::move(items));
}

namespace {
std::string quoted_with(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    // Doubles the quote character inside the text, so it's becomes 'it''s' with single quotes.
    if (c == quote) out += c;
  }
  return out + quote;
}
}  // namespace

std::string single_quoted(std::string_view text) { return quoted_with(text, '\''); }
std::string double_quoted(std::string_view text) { return quoted_with(text, '"'); }

// Gives back a NOT NULL that the expression parser took as a test on the value. For 0 NOT NULL the
// value is Not(Is(0, ...)); the cursor returns to NOT and 0 alone is returned, so the caller can
// read the constraint. An explicit x IS NOT NULL is left whole, because the token before NOT is
// IS.
ExprPtr before_postfix_not_null(Parser& p, ExprPtr value) {
  const bool postfix_not_null = p.index >= 3 && p.tokens[p.index - 1].token_type == TT::Null &&
                                p.tokens[p.index - 2].token_type == TT::Not && p.tokens[p.index - 3].token_type != TT::Is;
  if (!postfix_not_null || !value || value->kind() != Kind::Not) return value;
  ExprPtr& tested = value->as<ast::UnaryOp>().this_;
  if (!tested || tested->kind() != Kind::Is) return value;
  p.index -= 2;
  return std::move(tested->as<ast::BinaryOp>().left);
}

ast::TableRef table_function_ref(ExprPtr call, std::vector<std::string> trailing_comments) {
  ast::TableRef table;
  table.identifier_func = std::move(call);
  table.trailing_comments = std::move(trailing_comments);
  return table;
}

ExprPtr command_for_read_tokens(const Parser& p, std::size_t start) {
  std::string text;
  // With the source at hand the text is cut from it, which keeps the spacing and spelling between
  // the first and last token read. Otherwise the tokens are joined. If nothing was read the text
  // stays empty, and tokens[p.index - 1] is not touched.
  if (p.index > start)
    text = p.source ? source_slice(p, p.tokens[start].span.start, p.tokens[p.index - 1].span.end) : join_token_texts(p, start, p.index);
  return ast::make_node(Kind::Command, ast::Command{std::move(text)});
}

// The levels run from tightest to loosest, each taking the previous result as its left side: a OR
// b AND c groups as a OR (b AND c).
Result<ExprPtr> parse_or_level_expression(Parser& p) {
  ExprPtr left = TRY(parse_operator_expression(p));
  left = TRY(parse_and_operators(p, std::move(left)));
  left = TRY(parse_xor_operators(p, std::move(left)));
  return parse_or_operators(p, std::move(left));
}

Result<ExprPtr> parse_conjunction(Parser& p) {
  auto left = parse_operator_expression(p);
  if (left) left = parse_and_operators(p, std::move(*left));
  if (!left) {
    // Guard errors must reach the caller. Other failures become a null expression inside a
    // successful result, so callers have to test the pointer as well; the cursor is not reset
    // here.
    if (is_guard_error(left.error())) return left;
    return ExprPtr{};
  }
  return left;
}

Result<ExprPtr> parse_guarded_value(Parser& p) { return parse_guarded_operand(p); }

// Starts at depth 1, so the opening parenthesis must already be consumed. It stops on the matching
// closing one without consuming it, or at the end of the input if there is none.
void skip_balanced_group(Parser& p) {
  int depth = 1;
  for (; !p.at_end(); ++p.index) {
    const TT t = p.current_type();
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen && --depth == 0) return;
  }
}

Result<std::string> capture_time_travel_clause(Parser& p, std::string keyword) {
  TRY(expect_token(p, TT::LParen));
  std::string text = std::move(keyword) + " (";
  std::optional<TT> previous;
  int depth = 1;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index++];
    const TT type = t.token_type;
    if (type == TT::RParen && --depth == 0) break;
    if (type == TT::LParen) ++depth;
    // No space follows these tokens, so ( - 60 * 5 ) is written as (-60 * 5): the minus stays
    // attached to its number while the star is spaced on both sides.
    const bool tight_after = previous && (*previous == TT::LParen || *previous == TT::Comma || *previous == TT::Dash ||
                                          *previous == TT::Arrow);
    if (!text.ends_with('(') && !text.ends_with(' ') && !tight_after && type != TT::LParen && type != TT::RParen &&
        type != TT::Comma)
      text += ' ';
    text += type == TT::String ? single_quoted(t.text_view()) : std::string(t.text_view());
    if (type == TT::Comma || type == TT::Arrow) text += ' ';
    previous = type;
  }
  return text + ")";
}

Result<std::vector<ExprPtr>> parse_parenthesized_expressions(Parser& p) {
  std::vector<ExprPtr> items;
  if (!p.consume(TT::LParen)) return items;
  while (!p.at(TT::RParen)) {
    ExprPtr item = TRY(guarded_level(p, [&] { return try_parse_ternary_expression(p); }));
    // A null item ends the list without an error of its own; the check for the closing parenthesis
    // then reports whatever is left. A missing opening parenthesis gives the same empty list as
    // ().
    if (!item) break;
    items.push_back(std::move(item));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return items;
}

}  // namespace trelvane::parser
