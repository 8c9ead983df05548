#include "parser/statements/statement_clauses.h"

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

ExprPtr read_identifier_or_string(Parser& p) {
  std::optional<ast::Identifier> name = try_parse_identifier_or_string(p);
  return name ? ast::make_node(Kind::Identifier, std::move(*name)) : nullptr;
}

Result<std::vector<std::string>> read_parenthesized_names(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<std::string> names;
  if (!p.at(TT::RParen)) {
    do names.push_back(TRY(parse_name(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return names;
}

ExprPtr two_part_column(ast::Identifier table, ast::Identifier name) {
  ast::Column column;
  if (table.span && name.span) column.span = ast::Span{table.span->start, name.span->end, name.span->line, name.span->column};
  column.name = std::move(name);
  column.table = std::move(table);
  return ast::make_node(Kind::Column, std::move(column));
}

ExprPtr assignment(ExprPtr target, ExprPtr value) {
  ast::BinaryOp eq;
  eq.left = std::move(target);
  eq.right = std::move(value);
  return ast::make_node(Kind::Eq, std::move(eq));
}

std::string statement_text(const Parser& p, std::size_t start, std::size_t end) {
  if (end <= start) return {};
  if (p.source) return source_slice(p, p.tokens[start].span.start, p.tokens[end - 1].span.end);
  return join_token_texts(p, start, end);
}

}  // namespace trelvane::parser
