#include "parser/statements/statement_clauses.h"

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

ExprPtr read_identifier_or_string(Parser& p) {
  const TT t = p.current_type();
  if (p.at_end() || !(is_name_kind(t) || t == TT::String)) return nullptr;
  return ast::make_node(Kind::Identifier, identifier_from_token(p.tokens[p.index++], t == TT::String || t == TT::QuotedIdentifier));
}

Result<std::optional<ast::OnCluster>> read_on_cluster(Parser& p) {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::On) || !p.peek_is(1, TT::Cluster)) return std::nullopt;
  p.index += 2;
  ExprPtr name;
  if (p.at(TT::String)) {
    name = make_string_literal(std::string(p.tokens[p.index++].text_view()));
  } else if (ExprPtr id = read_identifier_or_string(p)) {
    name = std::move(id);
  } else if (current_token_is_keyword(p)) {
    name = identifier_node(std::string(p.tokens[p.index++].text_view()));
  } else {
    return std::unexpected(make_parse_error(p, "Expected cluster name after ON CLUSTER"));
  }
  return ast::OnCluster{std::move(name)};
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

Result<ExprPtr> read_dotted_path(Parser& p) {
  const auto at_segment = [&] { return !p.at_end() && (is_name_kind(p.current_type()) || current_token_is_keyword(p)); };
  if (!at_segment()) return nullptr;
  std::vector<ast::Identifier> parts;
  do {
    if (!at_segment()) return std::unexpected(expected_identifier_error(p));
    parts.push_back(identifier_from_token(p.tokens[p.index], p.at(TT::QuotedIdentifier)));
    ++p.index;
  } while (p.consume(TT::Dot));
  ast::TableRef table;
  table.name = std::move(parts.back());
  if (parts.size() >= 2) table.schema = std::move(parts[parts.size() - 2]);
  if (parts.size() >= 3) table.catalog = std::move(parts[parts.size() - 3]);
  return table_node(std::move(table));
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
