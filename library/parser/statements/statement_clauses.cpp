#include "parser/statements/statement_clauses.h"

#include <utility>

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/query_clauses.h"

namespace trelvane::parser {

Result<ExprPtr> try_parse_dml_top(Parser& p) {
  if (!p.at(TT::Top) || !p.peek_is(1, TT::LParen)) return ExprPtr{};
  p.index += 2;
  ExprPtr count = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  if (p.at(TT::Percent)) return std::unexpected(make_parse_error(p, "TOP ... PERCENT is not supported in DELETE or UPDATE"));
  return count;
}

Result<void> parse_where_or_current_of(Parser& p, std::optional<ast::Where>& where,
                                       ast::OptionalBox<ast::Identifier>& cursor) {
  if (match_keyword_sequence(p, {"CURRENT", "OF"})) {
    cursor = TRY(parse_identifier(p));
    return {};
  }
  where = ast::Where{TRY(parse_expression(p))};
  return {};
}

Result<ExprPtr> parse_returning_targets(Parser& p) {
  std::vector<ExprPtr> targets = TRY(parse_argument_expressions(p, 0));
  return targets.size() == 1 ? std::move(targets.front()) : tuple_node(std::move(targets));
}

Result<std::vector<ExprPtr>> parse_returning_items(Parser& p) {
  std::vector<ExprPtr> items = TRY(parse_select_expressions(p));
  if (!p.consume(TT::Into)) return items;
  ast::Returning returning;
  returning.expressions = std::move(items);
  returning.into = TRY(parse_returning_targets(p));
  std::vector<ExprPtr> single;
  single.push_back(ast::make_node(Kind::Returning, std::move(returning)));
  return single;
}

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

namespace {

// DEFAULT is the column's default only as a whole value: DEFAULT + 1 is no value at all.
bool at_default_value(const Parser& p) noexcept {
  if (!p.at(TT::Default)) return false;
  const SourceToken* next = p.peek();
  if (!next) return true;
  switch (next->token_type) {
    case TT::Comma: case TT::RParen: case TT::Semicolon: case TT::Eof: case TT::Where: case TT::From:
    case TT::Returning: case TT::When: return true;
    default: return false;
  }
}

// A bare DEFAULT among the items of the parenthesized row at the cursor.
bool row_holds_default(const Parser& p) noexcept {
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.token_count; ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && --depth == 0) return false;
    else if (t == TT::Default && depth == 1 && (p.tokens[i - 1].token_type == TT::LParen || p.tokens[i - 1].token_type == TT::Comma))
      return true;
  }
  return false;
}

}  // namespace

Result<ExprPtr> parse_assigned_value(Parser& p) {
  if (!at_default_value(p)) return parse_expression(p);
  ++p.index;
  return var_node("DEFAULT");
}

Result<ExprPtr> parse_assigned_row(Parser& p) {
  // ROW(DEFAULT, 1) is the row (DEFAULT, 1).
  const bool row_word = (p.at(TT::Row) || check_word(p, "ROW")) && p.peek_is(1, TT::LParen);
  if (row_word) ++p.index;
  if (!p.at(TT::LParen) || !row_holds_default(p)) {
    if (row_word) --p.index;
    return parse_expression(p);
  }
  ++p.index;
  std::vector<ExprPtr> items;
  do items.push_back(TRY(parse_assigned_value(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return tuple_node(std::move(items));
}

ExprPtr assignment(ExprPtr target, ExprPtr value) {
  ast::BinaryOp eq;
  eq.left = std::move(target);
  eq.right = std::move(value);
  return ast::make_node(Kind::Eq, std::move(eq));
}

Result<ast::Identifier> parse_quoted_name_part(Parser& p) {
  const bool quoted = p.at(TT::QuotedIdentifier);
  ast::Identifier part = TRY(parse_spanned_identifier(p, parse_name));
  part.quoted = quoted;
  return part;
}

std::string dotted_name_text(const std::vector<ast::Identifier>& parts) {
  std::string text;
  for (const ast::Identifier& part : parts) {
    if (!text.empty()) text += '.';
    if (!part.quoted) {
      text += part.name;
      continue;
    }
    text += '"';
    for (char c : part.name) text += c == '"' ? "\"\"" : std::string(1, c);
    text += '"';
  }
  return text;
}

namespace {

bool is_account_part(TT t) noexcept { return t == TT::String || is_name_kind(t); }

}  // namespace

std::optional<std::string> try_parse_account_name(Parser& p) {
  if (p.at_end() || !is_account_part(p.current_type())) return std::nullopt;
  const SourceToken* next = p.peek();
  if (!next) return std::nullopt;
  // 'u'@h reads as a string and the variable @h.
  if (next->token_type == TT::Var && next->text_view().starts_with("@") && next->text_view().size() > 1) {
    std::string text = render_quoted_token(p, p.tokens[p.index]) + std::string(next->text_view());
    p.index += 2;
    return text;
  }
  const SourceToken* host = p.peek(2);
  if (next->token_type != TT::DAt || !host || !is_account_part(host->token_type)) return std::nullopt;
  std::string text = render_quoted_token(p, p.tokens[p.index]) + "@" + render_quoted_token(p, *host);
  p.index += 3;
  return text;
}

namespace {

void append_comment_text(std::string& text, std::string_view comment) {
  const std::string block = comment_in_kept_text(comment);
  if (block.empty()) return;
  text += ' ';
  text += block;
}

// The comments between two tokens of such a text; `after`'s own unless they are written already.
void append_comments_between(std::string& text, const SourceToken* before, const SourceToken& after, bool after_written) {
  if (before)
    for (const std::string& c : before->trailing_comments()) append_comment_text(text, c);
  if (!after_written)
    for (const std::string& c : after.comments()) append_comment_text(text, c);
}

}  // namespace

Result<ExprPtr> collect_command_after(Parser& p, std::string head) {
  const SourceToken* previous = p.previous();
  // ClickHouse's text ends at the ")" closing the parenthesis it is read in, = ALL (RENAME x).
  const bool clickhouse = p.is(DialectType::ClickHouse);
  // BEGIN ...; END and WHILE x BEGIN ...; END are one statement each; the head word read
  // last may be the BEGIN.
  const std::size_t end = has_block_statements(p) && p.index > 0 ? statement_end_over_blocks(p, p.index - 1) : p.index;
  bool written_early = false;  // the comments before the token were written before the ";" ahead of it
  for (std::size_t depth = 0; p.index < end || !at_statement_end(p);) {
    if (clickhouse && p.at(TT::LParen)) ++depth;
    if (clickhouse && p.at(TT::RParen) && depth-- == 0) break;
    const SourceToken* t = TRY(advance_token(p));
    const std::size_t before_comments = head.size();
    if (p.text_has_comments) append_comments_between(head, previous, *t, std::exchange(written_early, false));
    // A comment after a ";" of the text is read back as the statement's before it: it is
    // written there already, so that the text reads back as written.
    if (p.text_has_comments && t->token_type == TT::Semicolon && (p.index < end || !at_statement_end(p))) {
      for (const std::string& c : p.current()->comments()) append_comment_text(head, c);
      written_early = true;
    }
    // A comment moved between two tokens written together still stands apart from the next.
    if (!previous || previous->span.end < t->span.start || head.size() != before_comments) head += ' ';
    append_token_text(head, render_quoted_token(p, *t));
    previous = t;
  }
  return command_node(std::move(head));
}

std::string statement_text(const Parser& p, std::size_t start, std::size_t end) {
  if (end <= start) return {};
  if (p.source) return source_slice(p, p.tokens[start].span.start, p.tokens[end - 1].span.end);
  return join_token_texts(p, start, end);
}

}  // namespace trelvane::parser
