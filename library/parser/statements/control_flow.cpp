// FOR condition [DO] statement, and the T-SQL procedural IF at a statement's start: the
// DROP TABLE IF EXISTS idiom becomes a DROP TABLE, any IF (condition) ... stays text.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

bool word_at(const Parser& p, std::size_t i, std::string_view word) noexcept {
  return i < p.token_count && !is_quoted_kind(p.tokens[i].token_type) && word_equals(p.tokens[i].text_view(), word);
}

// Where an IF statement ends: at a semicolon or an END outside the blocks it opens (the END
// of a procedure body around it), but not at a semicolon before its ELSE. The statements of
// its BEGIN ... END blocks are its own.
std::size_t if_statement_end(const Parser& p) noexcept {
  std::size_t depth = 0;
  std::size_t i = p.index;
  for (; i < p.token_count; ++i) {
    const TT type = p.tokens[i].token_type;
    if (type == TT::Eof) break;
    if (type == TT::Begin) {
      // BEGIN TRAN and its kin open no block.
      if (!word_at(p, i + 1, "TRAN") && !word_at(p, i + 1, "TRANSACTION") && !word_at(p, i + 1, "DISTRIBUTED")) ++depth;
    } else if (type == TT::Case) {
      ++depth;
    } else if (type == TT::End) {
      if (depth == 0) break;
      --depth;
      if (word_at(p, i + 1, "TRY") || word_at(p, i + 1, "CATCH")) ++i;
    } else if (type == TT::Semicolon && depth == 0 && !(i + 1 < p.token_count && p.tokens[i + 1].token_type == TT::Else)) {
      break;
    }
  }
  return i;
}

// IF condition statement [ELSE statement]: the text as written, parentheses included, so that
// it reads back as the same statement.
ExprPtr parse_if_command(Parser& p) {
  const std::size_t start = p.index;
  p.index = if_statement_end(p);
  return command_node("IF " + trim_white_space(statement_text(p, start, p.index)));
}

// IF OBJECT_ID('t') IS NOT NULL [BEGIN] DROP TABLE t [; END], also written IF NOT OBJECT_ID('t')
// IS NULL (the form the writer uses); null when the shape differs.
Result<ExprPtr> try_parse_drop_if_exists(Parser& p) {
  const bool negated = p.consume(TT::Not);
  if (!match_word(p, "OBJECT_ID")) return nullptr;
  ast::DropTable drop;
  if (p.consume(TT::LParen)) {
    const std::size_t start = p.index;
    TRY(parse_argument_expressions(p, 0));
    drop.object_id_args = trim_white_space(statement_text(p, start, p.index));
    p.consume(TT::RParen);
  }
  if (!(negated ? match_keyword_sequence(p, {"IS", "NULL"}) : match_keyword_sequence(p, {"IS", "NOT", "NULL"}))) return nullptr;
  const bool block = p.consume(TT::Begin);
  if (block && p.at_end()) return nullptr;
  if (!p.at(TT::Drop) || !p.peek_is(1, TT::Table) || p.index + 2 >= p.token_count) return nullptr;
  p.index += 2;
  do drop.names.push_back(TRY(parse_table_ref(p)));
  while (p.consume(TT::Comma));
  if (block) {
    p.consume(TT::Semicolon);
    p.consume(TT::End);
  }
  drop.if_exists = true;
  return ast::make_node(Kind::DropTable, std::move(drop));
}

}  // namespace

Result<ExprPtr> try_parse_if_function_or_statement(Parser& p) {
  if (p.at(TT::LParen)) return parse_if_command(p);
  const std::size_t start = p.index;
  ExprPtr drop = TRY(try_parse_drop_if_exists(p));
  if (!drop) p.index = start;
  return drop;
}

ExprPtr parse_if_statement_text(Parser& p) { return parse_if_command(p); }

Result<ExprPtr> parse_for_loop(Parser& p) {
  ast::ForIn loop;
  loop.this_ = TRY(parse_simple_predicate(p));
  if (!loop.this_) return std::unexpected(make_parse_error(p, "Expected expression after FOR"));
  match_keyword_sequence(p, {"DO"});
  loop.expression = TRY(parse_statement(p));
  return ast::make_node(Kind::ForIn, std::move(loop));
}

}  // namespace trelvane::parser
