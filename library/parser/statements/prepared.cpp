// EXECUTE (a prepared statement with arguments, or a procedure with T-SQL parameters), PREPARE,
// DECLARE with its items, and INSTALL.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// Dialects (and the template parser) whose EXECUTE runs a prepared statement.
bool executes_prepared(const Parser& p) noexcept {
  return !p.options.dialect || p.is_any(DialectType::Generic, DialectType::PostgreSQL, DialectType::Redshift,
                                        DialectType::Materialize, DialectType::RisingWave, DialectType::CockroachDB,
                                        DialectType::DuckDB);
}

bool mysql_family(const Parser& p) noexcept {
  return p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB, DialectType::Doris, DialectType::StarRocks);
}

std::string at_name(std::string_view text) { return text.starts_with('@') ? std::string(text) : "@" + std::string(text); }

// ( value, ... ) where MAXVALUE may stand for a value; the cursor on "(".
Result<std::vector<ExprPtr>> parse_value_list(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> values;
  if (!p.at(TT::RParen)) {
    do values.push_back(p.consume(TT::Maxvalue) ? var_node("MAXVALUE") : TRY(parse_ternary_grown(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return values;
}

Result<ExprPtr> parse_execute_target(Parser& p) {
  if (!p.consume(TT::LParen)) return table_node(TRY(parse_table_ref(p)));
  ExprPtr inner = TRY(try_parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  ast::Paren paren;
  paren.this_ = inner ? std::move(inner) : make_null();
  return ast::make_node(Kind::Paren, std::move(paren));
}

// A parameter begins with a parameter token or a variable spelled with "@". A bare word is not
// one: taking it as @word would run a different statement (Snowflake EXECUTE TASK t); nor is
// "?", a value with no name (@? reads as no name).
bool at_execute_parameter(const Parser& p) noexcept {
  if (p.at(TT::Parameter)) return p.tokens[p.index].text_view() != "?";
  return p.at(TT::Var) && p.tokens[p.index].text_view().starts_with('@');
}

// T-SQL EXEC p 'a', 1: positional values before any parameter.
bool at_positional_value(const Parser& p) noexcept {
  if (!p.is_any(DialectType::TSQL, DialectType::Fabric) || p.at_end()) return false;
  switch (p.current_type()) {
    case TT::String: case TT::NationalString: case TT::Number: case TT::Null: case TT::Dash: case TT::Default: return true;
    case TT::Parameter: return p.tokens[p.index].text_view() == "?";
    default: return false;
  }
}

Result<std::vector<ExprPtr>> parse_positional_values(Parser& p) {
  std::vector<ExprPtr> values;
  while (at_positional_value(p)) {
    values.push_back(p.consume(TT::Default) ? var_node("DEFAULT") : TRY(parse_ternary_grown(p)));
    if (!p.consume(TT::Comma)) break;
  }
  return values;
}

// @a = 1, @b OUTPUT, ...
Result<std::vector<ast::ExecuteParameter>> parse_execute_parameters(Parser& p) {
  std::vector<ast::ExecuteParameter> parameters;
  while (at_execute_parameter(p)) {
    ast::ExecuteParameter parameter;
    parameter.name = at_name(p.tokens[p.index++].text_view());
    if (p.consume(TT::Eq)) {
      parameter.value_ = TRY(parse_guarded_operand(p));
    } else {
      parameter.positional = true;
      parameter.value_ = make_column(make_identifier(parameter.name));
    }
    parameter.output = p.consume(TT::Output);
    parameters.push_back(std::move(parameter));
    if (!p.consume(TT::Comma)) break;
  }
  return parameters;
}

// The texts DECLARE keeps (a type, a cursor's query, a table's columns) are the source as
// written: quoted names keep their quotes and $1 its dollar, never a record dump.

// The type as written. The type reader splits ">>" into two closers and keeps only the second
// among the tokens, so a text rebuilt from tokens gets its lost ">" back.
Result<std::string> parse_declared_type(Parser& p) {
  const std::size_t start = p.index;
  TRY(parse_data_type_guarded(p));
  std::string text = statement_text(p, start, p.index);
  if (p.source) return text;
  long open = 0;
  for (std::size_t i = start; i < p.index; ++i) open += p.tokens[i].token_type == TT::Lt ? 1 : p.tokens[i].token_type == TT::Gt ? -1 : 0;
  if (open > 0) text.append(static_cast<std::size_t>(open), '>');
  return text;
}

// The tokens up to the ")" that closes the "(" before them, as written.
Result<std::string> parse_table_columns_text(Parser& p) {
  const std::size_t start = p.index;
  int depth = 0;
  while (!p.at_end() && !(depth == 0 && p.at(TT::RParen))) {
    if (p.at(TT::LParen)) ++depth;
    if (p.at(TT::RParen)) --depth;
    ++p.index;
  }
  std::string text = statement_text(p, start, p.index);
  TRY(expect_token(p, TT::RParen));
  return text;
}

Result<ExprPtr> try_parse_declare_item(Parser& p) {
  if (check_word(p, "VAR") || check_word(p, "VARIABLE")) ++p.index;
  ExprPtr name = read_identifier_or_string(p);
  if (!name) return nullptr;
  ast::DeclareItem item;
  item.this_ = std::move(name);
  if (match_word(p, "CURSOR")) {
    if (p.consume(TT::For)) {
      const std::size_t start = p.index;
      while (!at_statement_end(p)) ++p.index;
      item.kind = "CURSOR FOR " + statement_text(p, start, p.index);
    } else {
      item.kind = "CURSOR";
    }
    return ast::make_node(Kind::DeclareItem, std::move(item));
  }
  item.has_as = p.consume(TT::As);
  const TT t = p.current_type();
  if (p.consume(TT::Table)) {
    item.kind = p.consume(TT::LParen) ? "TABLE (" + TRY(parse_table_columns_text(p)) + ")" : "TABLE";
    return ast::make_node(Kind::DeclareItem, std::move(item));
  }
  if (!(p.at_end() || t == TT::Comma || t == TT::Semicolon || t == TT::Eq || t == TT::Default || t == TT::Eof))
    item.kind = TRY(parse_declared_type(p));
  if (p.consume(TT::Default) || p.consume(TT::Eq)) item.default_ = TRY(parse_ternary_grown(p));
  return ast::make_node(Kind::DeclareItem, std::move(item));
}

// DECLARE a, b, c INT64 [DEFAULT 0]: one item with several names; null when the names are
// not followed by a type.
Result<ExprPtr> try_parse_multi_name_item(Parser& p) {
  std::vector<ExprPtr> names;
  ExprPtr first = read_identifier_or_string(p);
  if (!first || !p.at(TT::Comma)) return nullptr;
  names.push_back(std::move(first));
  while (p.consume(TT::Comma)) {
    ExprPtr name = read_identifier_or_string(p);
    if (!name) break;
    names.push_back(std::move(name));
  }
  if (names.size() < 2 || at_statement_end(p) || p.at(TT::Comma)) return nullptr;
  ast::DeclareItem item;
  item.kind = TRY(parse_declared_type(p));
  if (p.consume(TT::Default) || p.consume(TT::Eq)) item.default_ = TRY(parse_expression(p));
  item.this_ = std::move(names.front());
  for (std::size_t i = 1; i < names.size(); ++i) item.additional_names.push_back(std::move(names[i]));
  return ast::make_node(Kind::DeclareItem, std::move(item));
}

}  // namespace

Result<ExprPtr> parse_execute(Parser& p) {
  TRY(expect_token(p, TT::Execute));
  ast::ExecuteStatement execute;
  if (p.is_any(DialectType::TSQL, DialectType::Fabric) && (p.at(TT::Var) || p.at(TT::Parameter)) && p.peek_is(1, TT::Eq)) {
    execute.return_status = at_name(p.tokens[p.index].text_view());
    p.index += 2;
  }
  execute.this_ = TRY(parse_execute_target(p));
  if (executes_prepared(p)) {
    if (p.at(TT::LParen)) {
      execute.arguments = TRY(parse_value_list(p));
      execute.prepared = true;
      return ast::make_node(Kind::Execute, std::move(execute));
    }
    if (at_statement_end(p)) {
      execute.prepared = true;
      return ast::make_node(Kind::Execute, std::move(execute));
    }
  }
  execute.arguments = TRY(parse_positional_values(p));
  execute.parameters = TRY(parse_execute_parameters(p));
  // MySQL's EXECUTE s USING @a, @b: the user variables that fill the placeholders.
  if (p.at(TT::With) || (mysql_family(p) && p.at(TT::Using))) {
    const std::size_t start = p.index;
    while (!at_statement_end(p)) ++p.index;
    execute.suffix = join_token_texts(p, start, p.index);
  }
  return ast::make_node(Kind::Execute, std::move(execute));
}

Result<ExprPtr> parse_prepare(Parser& p) {
  // MySQL's PREPARE s FROM 'text' or FROM @var: the statement is only known when it runs.
  if (mysql_family(p) && p.peek_is(2, TT::From)) return collect_raw_statement(p, p.index);
  TRY(expect_token(p, TT::Prepare));
  ast::PrepareStatement prepare;
  prepare.name = TRY(parse_identifier(p));
  if (p.consume(TT::LParen)) {
    if (!p.at(TT::RParen)) {
      do prepare.parameter_types.push_back(TRY(parse_data_type_guarded(p)));
      while (p.consume(TT::Comma));
    }
    TRY(expect_token(p, TT::RParen));
  }
  TRY(expect_token(p, TT::As));
  prepare.statement = TRY(parse_statement(p));
  return ast::make_node(Kind::Prepare, std::move(prepare));
}

Result<ExprPtr> try_parse_declare(Parser& p) {
  ast::Declare declare;
  declare.replace = match_keyword_sequence(p, {"OR", "REPLACE"});
  const std::size_t start = p.index;
  if (ExprPtr item = TRY(try_parse_multi_name_item(p))) {
    declare.expressions.push_back(std::move(item));
    return ast::make_node(Kind::Declare, std::move(declare));
  }
  p.index = start;
  do {
    ExprPtr item = TRY(try_parse_declare_item(p));
    if (!item) break;
    declare.expressions.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  if (declare.expressions.empty()) return nullptr;
  return ast::make_node(Kind::Declare, std::move(declare));
}

Result<ExprPtr> parse_install(Parser& p, bool force) {
  const std::size_t start = p.index - (force ? 2 : 1);  // on INSTALL, or on FORCE before it
  ast::Install install;
  // A quoted name stays quoted: "" written bare would be no name at all.
  const bool quoted = p.at(TT::QuotedIdentifier);
  ast::Identifier name = make_identifier(TRY(parse_name(p)));
  name.quoted = quoted;
  install.this_ = ast::make_node(Kind::Identifier, std::move(name));
  if (p.consume(TT::From)) install.from_ = TRY(parse_guarded_operand(p));
  if (force) install.force = boolean_node(true);
  const ast::Expression* from = install.from_.get();
  return with_comments_among_words(p, start, ast::make_node(Kind::Install, std::move(install)), {from});
}

}  // namespace trelvane::parser
