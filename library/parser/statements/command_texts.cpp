// Statements kept as text: the rendered and plain command collectors, RM/REMOVE, GET, UNLOAD,
// DEALLOCATE, FORCE, CREATE STREAM and CREATE FILE FORMAT, and Snowflake DECLARE blocks. Every
// collector stops at the statement's ";" and writes quoted tokens back in their quotes, so the
// text reads back as the same statement.
#include <algorithm>

#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

ExprPtr raw(std::string sql) { return ast::make_node(Kind::Raw, ast::Raw{std::move(sql)}); }

std::size_t skip_to_statement_end(Parser& p) {
  while (!at_statement_end(p)) ++p.index;
  return p.index;
}

}  // namespace

Result<ExprPtr> collect_rendered_command(Parser& p) { return collect_command_after(p, ascii_upper(p.previous()->text_view())); }

Result<ExprPtr> collect_plain_command(Parser& p) {
  return collect_command_after(p, p.previous() ? std::string(p.previous()->text_view()) : std::string());
}

Result<ExprPtr> parse_remove(Parser& p) {
  const SourceToken* word = TRY(advance_token(p));
  return collect_command_after(p, ascii_upper(word->text_view()));
}

Result<ExprPtr> parse_get(Parser& p) {
  TRY(advance_token(p));
  return collect_command_after(p, "GET");
}

Result<ExprPtr> parse_unload(Parser& p) {
  const SourceToken* word = TRY(advance_token(p));
  return collect_command_after(p, std::string(word->text_view()));
}

Result<ExprPtr> parse_deallocate(Parser& p) {
  ++p.index;
  if (match_word(p, "PREPARE")) {
    std::string text = "DEALLOCATE PREPARE";
    if (!at_statement_end(p)) text += ' ' + render_quoted_token(p, p.tokens[p.index++]);
    return command_node(std::move(text));
  }
  return collect_command_after(p, "DEALLOCATE");
}

Result<ExprPtr> parse_force_statement(Parser& p) {
  if (match_word(p, "INSTALL")) return parse_install(p, true);
  return collect_plain_command(p);
}

// OR REPLACE stays in the text: without it the statement would fail on an existing stream.
ExprPtr parse_create_stream(Parser& p, bool or_replace) {
  ++p.index;
  const std::size_t start = p.index;
  const std::size_t end = skip_to_statement_end(p);
  return raw(std::string(or_replace ? "CREATE OR REPLACE STREAM " : "CREATE STREAM ") + join_token_texts(p, start, end));
}

ExprPtr parse_create_file_format(Parser& p, bool or_replace, bool temporary) {
  for (int i = 0; i < 2 && !p.at_end(); ++i) ++p.index;
  const std::size_t start = p.index;
  const std::size_t end = skip_to_statement_end(p);
  std::string sql = "CREATE";
  if (or_replace) sql += " OR REPLACE";
  if (temporary) sql += " TEMPORARY";
  sql += " FILE FORMAT ";
  sql += join_token_texts(p, start, end);
  return raw(std::move(sql));
}

bool declare_block_follows(const Parser& p) noexcept {
  if (!p.at(TT::Declare)) return false;
  const std::size_t last = std::min(p.token_count, p.index + 129);
  for (std::size_t i = p.index + 1; i < last; ++i)
    if (p.tokens[i].token_type == TT::Begin) return true;
  return false;
}

ExprPtr collect_command_through_block_end(Parser& p) {
  const std::size_t start = p.index;
  int begins = 0;
  bool inside = false;
  while (!p.at_end() && !p.at(TT::Eof)) {
    const TT t = p.tokens[p.index++].token_type;
    if (t == TT::Begin) {
      ++begins;
      inside = true;
    } else if (t == TT::End && inside) {
      if (begins < 2) break;
      --begins;
    }
  }
  std::string text;
  if (p.index > start)
    text = p.source ? source_slice(p, p.tokens[start].span.start, p.tokens[p.index - 1].span.end) : join_token_texts(p, start, p.index);
  return command_node(std::move(text));
}

}  // namespace trelvane::parser
