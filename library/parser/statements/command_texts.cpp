// Statements kept as text: the rendered and plain command collectors, RM/REMOVE, GET, UNLOAD,
// DEALLOCATE, FORCE, CREATE STREAM and CREATE FILE FORMAT, and Snowflake DECLARE blocks. Every
// collector stops at the statement's ";" and writes quoted tokens back in their quotes, so the
// text reads back as the same statement.
#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// A token as a command writes it: quoted kinds back in their quotes, the rest as written.
TextPiece rendered_piece(const Parser& p, const SourceToken& token) { return {render_quoted_token(p, token), token.token_type}; }

// The rest of the statement as items.
Result<std::vector<TextPiece>> rendered_rest(Parser& p, std::vector<TextPiece> pieces) {
  while (!at_statement_end(p)) pieces.push_back(rendered_piece(p, *TRY(advance_token(p))));
  return pieces;
}

ExprPtr raw(std::string sql) { return ast::make_node(Kind::Raw, ast::Raw{std::move(sql)}); }

std::size_t skip_to_statement_end(Parser& p) {
  while (!at_statement_end(p)) ++p.index;
  return p.index;
}

// Plain blanks between items, none around ".", ":" and "::".
bool plain_separator(TT previous, TT current) noexcept {
  constexpr tokens::TokenTypeSet tight = {TT::Dot, TT::Colon, TT::DColon};
  return !tight.contains(previous) && !tight.contains(current);
}

std::string join_plain(const std::vector<TextPiece>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && plain_separator(pieces[i - 1].second, pieces[i].second)) out += ' ';
    out += pieces[i].first;
  }
  return out;
}

// UNLOAD's ARRAY['a', 'b'] keeps its elements tight with ", " between them.
void append_unload_array(Parser& p, std::string& out) {
  out += p.tokens[p.index++].text_view();
  out += '[';
  ++p.index;
  while (!p.at_end() && !p.at(TT::RBracket) && !p.at(TT::Eof)) {
    out += render_quoted_token(p, p.tokens[p.index++]);
    if (p.consume(TT::Comma)) out += ", ";
  }
  if (p.consume(TT::RBracket)) out += ']';
}

}  // namespace

Result<ExprPtr> collect_rendered_command(Parser& p) {
  std::vector<TextPiece> pieces;
  pieces.emplace_back(ascii_upper(p.previous()->text_view()), TT::Var);
  return command_node(join_tokens_as_text(TRY(rendered_rest(p, std::move(pieces)))));
}

Result<ExprPtr> collect_plain_command(Parser& p) {
  std::string text = p.previous() ? std::string(p.previous()->text_view()) : std::string();
  const std::string rest = join_plain(TRY(rendered_rest(p, {})));
  if (!rest.empty()) text += ' ' + rest;
  return command_node(std::move(text));
}

Result<ExprPtr> parse_remove(Parser& p) {
  const SourceToken* word = TRY(advance_token(p));
  std::vector<TextPiece> pieces;
  pieces.emplace_back(ascii_upper(word->text_view()), word->token_type);
  return command_node(join_tokens_as_text(TRY(rendered_rest(p, std::move(pieces)))));
}

Result<ExprPtr> parse_get(Parser& p) {
  const SourceToken* get = TRY(advance_token(p));
  std::vector<TextPiece> pieces;
  pieces.emplace_back("GET", get->token_type);
  return command_node(join_tokens_as_text(TRY(rendered_rest(p, std::move(pieces)))));
}

Result<ExprPtr> parse_unload(Parser& p) {
  std::string out(TRY(advance_token(p))->text_view());
  out += ' ';
  while (!at_statement_end(p)) {
    const SourceToken& t = p.tokens[p.index];
    if (word_equals(t.text_view(), "ARRAY") && p.peek_is(1, TT::LBracket)) {
      append_unload_array(p, out);
      continue;
    }
    ++p.index;
    out += render_quoted_token(p, t);
    const SourceToken* next = p.current();
    if (!next) continue;
    constexpr tokens::TokenTypeSet tight_after_string = {TT::RParen, TT::Comma, TT::Semicolon, TT::Eof};
    constexpr tokens::TokenTypeSet tight = {TT::RParen, TT::LBracket, TT::RBracket, TT::Comma, TT::Semicolon, TT::Eof};
    const bool blank = t.token_type == TT::String
                           ? !tight_after_string.contains(next->token_type)
                           : !tight.contains(next->token_type) && t.token_type != TT::LParen && t.token_type != TT::LBracket;
    if (blank) out += ' ';
  }
  return command_node(std::move(out));
}

Result<ExprPtr> parse_deallocate(Parser& p) {
  ++p.index;
  if (match_word(p, "PREPARE")) {
    std::string text = "DEALLOCATE PREPARE";
    if (!at_statement_end(p)) text += ' ' + render_quoted_token(p, p.tokens[p.index++]);
    return command_node(std::move(text));
  }
  std::vector<TextPiece> pieces = TRY(rendered_rest(p, {}));
  std::string text = "DEALLOCATE";
  for (const TextPiece& piece : pieces) text += ' ' + piece.first;
  return command_node(std::move(text));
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
