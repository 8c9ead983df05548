// COMMENT [IF EXISTS] ON [MATERIALIZED] kind object IS value.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"

namespace trelvane::parser {
namespace {

std::optional<ast::Span> merge_spans(const std::optional<ast::Span>& a, const std::optional<ast::Span>& b) {
  if (!a || !b) return std::nullopt;
  return ast::Span{a->start, b->end, b->line, b->column};
}

// FUNCTION f(INTEGER, TEXT): the signature as one name.
Result<ExprPtr> parse_routine_signature(Parser& p) {
  std::string name(TRY(advance_token(p))->text_view());
  while (p.consume(TT::Dot)) name += "." + std::string(TRY(advance_token(p))->text_view());
  if (p.consume(TT::LParen)) {
    name += '(';
    bool first = true;
    while (!p.at_end() && !p.at(TT::RParen) && !p.at(TT::Eof)) {
      if (!first) name += ", ";
      first = false;
      name += TRY(advance_token(p))->text_view();
      p.consume(TT::Comma);
    }
    TRY(expect_token(p, TT::RParen));
    name += ')';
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
  comment.this_ = comment.kind == "FUNCTION" || comment.kind == "PROCEDURE" ? TRY(parse_routine_signature(p)) : TRY(parse_commented_object(p));
  if (!p.consume(TT::Is)) return std::unexpected(make_parse_error(p, "Expected IS in COMMENT ON statement"));
  comment.expression = TRY(parse_guarded_operand(p));
  return ast::make_node(Kind::Comment, std::move(comment));
}

}  // namespace trelvane::parser
