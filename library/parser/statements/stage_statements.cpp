// Stage paths (@stage/dir/file, @~, @%table) of COPY and PUT, the PUT statement, and CREATE
// STAGE kept as rebuilt text.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/stage_paths.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "tokens/token_text.h"

namespace trelvane::parser {
namespace {

// The two stage-path grammars differ in what a path piece may be and in how a quoted stage
// name is written.
enum class PathGrammar : std::uint8_t { Copy, Put };

bool at_stage_name(const Parser& p) noexcept {
  return !p.at_end() && (p.at(TT::Var) || p.at(TT::Identifier) || p.at(TT::QuotedIdentifier) || current_token_is_keyword(p));
}

void append_stage_name(Parser& p, std::string& text) {
  if (!at_stage_name(p)) return;
  const SourceToken& t = p.tokens[p.index++];
  // A quoted name keeps its quotes: unquoted, it would name another stage (upper-cased, or cut
  // at a blank).
  if (t.token_type == TT::QuotedIdentifier) {
    text += '"';
    text += t.text_view();
    text += '"';
  } else {
    text += t.text_view();
  }
}

bool is_path_piece(const Parser& p, PathGrammar grammar) noexcept {
  const TT t = p.current_type();
  if (p.at_end()) return false;
  if (grammar == PathGrammar::Copy)
    return t == TT::Dot || t == TT::Dash || t == TT::Star || t == TT::Number || t == TT::Identifier || t == TT::Var ||
           t == TT::To || is_unreserved_keyword_token(p);
  return t == TT::Var || current_token_is_keyword(p) || t == TT::Number || t == TT::Identifier || t == TT::QuotedIdentifier ||
         t == TT::Dash;
}

// /dir/part_1.csv: pieces glued together; a piece followed by "=" names an option instead.
void append_path(Parser& p, std::string& text, PathGrammar grammar) {
  if (!p.consume(TT::Slash)) return;
  text += '/';
  for (;;) {
    if (p.consume(TT::Slash)) {
      text += '/';
    } else if (is_path_piece(p, grammar) && !p.peek_is(1, TT::Eq)) {
      text += p.tokens[p.index++].text_view();
    } else {
      return;
    }
  }
}

// The "%" before a table name: the stage is that table's.
void append_table_stage_mark(Parser& p, std::string& text) {
  if (p.consume(TT::Mod) || p.consume(TT::Percent)) text += '%';
}

ExprPtr parse_stage_path(Parser& p, PathGrammar grammar) {
  std::string text;
  if (p.at(TT::Var)) {
    text = p.tokens[p.index++].text_view();
  } else {
    ++p.index;
    text = "@";
    if (p.consume(TT::Tilde)) {
      text += '~';
      if (grammar == PathGrammar::Put) {
        append_path(p, text, grammar);
        return make_string_literal(std::move(text));
      }
    } else {
      append_table_stage_mark(p, text);
    }
    append_stage_name(p, text);
  }
  // @db.schema.%table: the table stage of a table in another schema.
  while (p.consume(TT::Dot)) {
    text += '.';
    append_table_stage_mark(p, text);
    append_stage_name(p, text);
  }
  append_path(p, text, grammar);
  return make_string_literal(std::move(text));
}

// PUT's local source: a string, or the tokens before the target glued together.
void parse_put_source(Parser& p, ast::PutStmt& put) {
  if (p.at(TT::String)) {
    put.source = p.tokens[p.index++].text_view();
    put.source_quoted = true;
    return;
  }
  // A quoted token keeps its quotes: its text alone would not read back as it.
  while (!at_statement_end(p) && !p.at(TT::DAt) && !p.at(TT::Parameter) && !p.at(TT::String) && !p.at(TT::DollarString) &&
         !at_stage_reference(p))
    put.source += render_quoted_token(p, p.tokens[p.index++]);
}

Result<ExprPtr> parse_put_target(Parser& p) {
  if (p.consume(TT::Parameter)) return ast::make_node(Kind::Placeholder, ast::Placeholder{});
  if (p.at(TT::String)) return make_string_literal(std::string(p.tokens[p.index++].text_view()));
  // A dollar-quoted target's text holds its tag before the body: the body is the target.
  if (p.at(TT::DollarString)) return make_string_literal(std::string(tokens::split_dollar_string_tag(p.tokens[p.index++].text_view()).second));
  if (p.at(TT::DAt) || at_stage_reference(p)) return parse_stage_path(p, PathGrammar::Put);
  return std::unexpected(make_parse_error(p, "Expected stage reference starting with @"));
}

// CREATE STAGE's text: blanks between tokens except around "(", ")", ",", "." and "=".
bool stage_text_blank(TT previous, TT current) noexcept {
  constexpr tokens::TokenTypeSet tight_after = {TT::LParen, TT::Dot, TT::Eq};
  constexpr tokens::TokenTypeSet tight_before = {TT::LParen, TT::RParen, TT::Comma, TT::Dot, TT::Eq};
  return !tight_after.contains(previous) && !tight_before.contains(current);
}

// FILE_FORMAT = name is written FILE_FORMAT=(FORMAT_NAME=name).
bool at_named_file_format(const Parser& p, std::size_t i, std::size_t end) noexcept {
  const SourceToken& t = p.tokens[i];
  return (t.token_type == TT::Var || t.token_type == TT::Identifier) && word_equals(t.text_view(), "FILE_FORMAT") &&
         i + 1 < end && p.tokens[i + 1].token_type == TT::Eq && !(i + 2 < end && p.tokens[i + 2].token_type == TT::LParen);
}

// Quoted kinds keep their quotes so that the text reads back as the same statement.
std::string stage_token_text(const Parser& p, const SourceToken& t) { return render_quoted_token(p, t); }

std::string rebuild_stage_text(const Parser& p, std::size_t start, std::size_t end) {
  std::string out;
  std::optional<TT> previous;
  for (std::size_t i = start; i < end;) {
    if (at_named_file_format(p, i, end)) {
      if (!out.empty() && previous != TT::LParen) out += ' ';
      out += "FILE_FORMAT=(FORMAT_NAME=";
      i += 2;
      if (i < end) {
        const SourceToken& name = p.tokens[i];
        if (name.token_type == TT::String || name.token_type == TT::Var || name.token_type == TT::Identifier) {
          out += stage_token_text(p, name);
          ++i;
          if (name.token_type != TT::String && i + 1 < end && p.tokens[i].token_type == TT::Dot) {
            out += "." + std::string(p.tokens[i + 1].text_view());
            i += 2;
          }
        }
      }
      out += ')';
      previous = TT::RParen;
      continue;
    }
    const SourceToken& t = p.tokens[i++];
    if (previous && stage_text_blank(*previous, t.token_type)) out += ' ';
    out += stage_token_text(p, t);
    previous = t.token_type;
  }
  return out;
}

}  // namespace

bool at_stage_reference(const Parser& p) noexcept {
  return p.at(TT::DAt) || (p.at(TT::Var) && p.current_text().starts_with('@'));
}

Result<ExprPtr> parse_file_location(Parser& p) {
  const TT t = p.current_type();
  if (!p.at_end()) {
    if (t == TT::String) return make_string_literal(std::string(p.tokens[p.index++].text_view()));
    if (t == TT::QuotedIdentifier) return ast::make_node(Kind::Identifier, make_quoted_identifier(std::string(p.tokens[p.index++].text_view())));
    if (at_stage_reference(p)) return parse_stage_path(p, PathGrammar::Copy);
    if (t == TT::Var || current_token_is_keyword(p)) return make_column(make_identifier(std::string(p.tokens[p.index++].text_view())));
  }
  return std::unexpected(make_parse_error(p, "Expected file location"));
}

Result<ExprPtr> parse_put(Parser& p) {
  const std::size_t start = p.index;
  TRY(expect_token(p, TT::Put));
  ast::PutStmt put;
  parse_put_source(p, put);
  put.target = TRY(parse_put_target(p));
  while (!at_statement_end(p) && (p.at(TT::Var) || current_token_is_keyword(p))) {
    ast::CopyParameter parameter;
    parameter.name = p.tokens[p.index++].text_view();
    parameter.eq = true;
    if (p.consume(TT::Eq)) parameter.value_ = TRY(parse_guarded_operand(p));
    put.params.push_back(std::move(parameter));
  }
  std::vector<const ast::Expression*> values;
  for (const ast::CopyParameter& parameter : put.params) values.push_back(parameter.value_.get());
  return with_comments_among_words(p, start, ast::make_node(Kind::Put, std::move(put)), values);
}

ExprPtr parse_create_stage(Parser& p, bool or_replace, bool temporary) {
  ++p.index;
  const std::size_t start = p.index;
  while (!at_statement_end(p)) ++p.index;
  std::string sql = "CREATE";
  if (or_replace) sql += " OR REPLACE";
  if (temporary) sql += " TEMPORARY";
  sql += " STAGE ";
  sql += rebuild_stage_text(p, start, p.index);
  return ast::make_node(Kind::Raw, ast::Raw{std::move(sql)});
}

}  // namespace trelvane::parser
