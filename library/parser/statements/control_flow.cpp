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

std::size_t statement_end_index(const Parser& p) noexcept {
  std::size_t i = p.index;
  while (i < p.token_count && p.tokens[i].token_type != TT::Semicolon && p.tokens[i].token_type != TT::Eof) ++i;
  return i;
}

// IF (condition) rest: the text as written, parentheses included, so that it reads back as
// the same statement.
ExprPtr parse_if_command(Parser& p) {
  const std::size_t start = p.index;
  p.index = statement_end_index(p);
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

Result<ExprPtr> parse_for_loop(Parser& p) {
  ast::ForIn loop;
  loop.this_ = TRY(parse_simple_predicate(p));
  if (!loop.this_) return std::unexpected(make_parse_error(p, "Expected expression after FOR"));
  match_keyword_sequence(p, {"DO"});
  loop.expression = TRY(parse_statement(p));
  return ast::make_node(Kind::ForIn, std::move(loop));
}

}  // namespace trelvane::parser
