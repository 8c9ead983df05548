// COMMENT [IF EXISTS] ON [MATERIALIZED] kind object IS value.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/postgres_operators.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"

namespace trelvane::parser {
namespace {

std::optional<ast::Span> merge_spans(const std::optional<ast::Span>& a, const std::optional<ast::Span>& b) {
  if (!a || !b) return std::nullopt;
  return ast::Span{a->start, b->end, b->line, b->column};
}

// The token after the ")" that closes the "(" at the cursor; the cursor when none closes it.
std::size_t after_closing_parenthesis(const Parser& p) {
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.token_count; ++i) {
    if (p.tokens[i].token_type == TT::LParen) ++depth;
    else if (p.tokens[i].token_type == TT::RParen && --depth == 0) return i + 1;
  }
  return p.index;
}

// FUNCTION f(INTEGER, TEXT) or OPERATOR === (INTEGER, INTEGER): the signature as one name, its
// argument types as written (character varying, int[]).
Result<ExprPtr> parse_routine_signature(Parser& p, bool operator_name) {
  std::string name;
  if (operator_name) {
    name = TRY(parse_qualified_operator_name(p));
  } else {
    name = std::string(TRY(advance_token(p))->text_view());
    while (p.consume(TT::Dot)) name += "." + std::string(TRY(advance_token(p))->text_view());
  }
  if (p.at(TT::LParen)) {
    const std::size_t end = after_closing_parenthesis(p);
    if (end == p.index) return std::unexpected(make_parse_error(p, "Expected RParen after the argument types"));
    name += (operator_name ? " " : "") + join_token_texts(p, p.index, end);
    p.index = end;
  }
  return ast::make_node(Kind::Identifier, make_identifier(std::move(name)));
}

// One part is an identifier; more parts are a column whose qualifier holds all but the last
// (joined into one name, quoted parts in their quotes). Quoted names stay quoted.
Result<ExprPtr> parse_commented_object(Parser& p) {
  std::vector<ast::Identifier> parts;
  do parts.push_back(TRY(parse_quoted_name_part(p)));
  while (p.consume(TT::Dot));
  if (parts.size() == 1) return ast::make_node(Kind::Identifier, std::move(parts.front()));
  ast::Identifier name = std::move(parts.back());
  parts.pop_back();
  ast::Identifier table = parts.size() > 1 ? make_identifier(dotted_name_text(parts)) : std::move(parts.front());
  if (parts.size() > 1) table.span = merge_spans(parts.front().span, parts.back().span);
  ast::Column column;
  column.span = merge_spans(table.span, name.span);
  column.name = std::move(name);
  column.table = std::move(table);
  return ast::make_node(Kind::Column, std::move(column));
}

}  // namespace

Result<ExprPtr> parse_comment_on(Parser& p) {
  TRY(expect_token(p, TT::Comment));
  ast::Comment comment;
  comment.exists = match_if_exists(p);
  TRY(expect_token(p, TT::On));
  if (p.consume(TT::Materialized) || (p.at(TT::Var) && word_equals(p.current_text(), "MATERIALIZED") && ++p.index))
    comment.materialized = true;
  comment.kind = ascii_upper(TRY(parse_name(p)));
  const bool routine = comment.kind == "FUNCTION" || comment.kind == "PROCEDURE" || comment.kind == "AGGREGATE";
  const bool operator_name = comment.kind == "OPERATOR" && p.is(DialectType::PostgreSQL);
  comment.this_ = routine || operator_name ? TRY(parse_routine_signature(p, operator_name)) : TRY(parse_commented_object(p));
  if (!p.consume(TT::Is)) return std::unexpected(make_parse_error(p, "Expected IS in COMMENT ON statement"));
  comment.expression = TRY(parse_guarded_operand(p));
  return ast::make_node(Kind::Comment, std::move(comment));
}

}  // namespace trelvane::parser
