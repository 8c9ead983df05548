// PRAGMA [schema.]name [= value | (arguments)] and ALTER SESSION SET / UNSET.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// PRAGMA switches ON and OFF are stored in lower case whatever their spelling.
ExprPtr try_switch(Parser& p) {
  // ON may be a keyword token or a plain word, so both are tried. A null result tells the callers
  // to read an ordinary value from the same position.
  if (p.consume(TT::On) || match_word(p, "ON")) return var_node("on");
  if (match_word(p, "OFF")) return var_node("off");
  return nullptr;
}

// The cursor must be on "(", which is skipped unchecked. An empty () gives no arguments.
Result<std::vector<ExprPtr>> parse_pragma_arguments(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    do {
      // The switch is tried before the expression reader, so in (ON, 5) the first argument becomes
      // the var "on" and the second is parsed as an expression.
      ExprPtr arg = try_switch(p);
      args.push_back(arg ? std::move(arg) : TRY(parse_ternary_grown(p)));
    } while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return args;
}

// name = value, name TO value or name := value; nothing (cursor restored) for anything else.
Result<ExprPtr> try_parse_session_item(Parser& p) {
  const std::size_t start = p.index;
  // TRANSACTION needs no "=" after it: the item gets a null value, and any words that follow are
  // left unread.
  if (match_keyword_sequence(p, {"TRANSACTION"})) {
    ast::SetItem item;
    item.name = var_node("TRANSACTION");
    item.value_ = make_null();
    return ast::make_node(Kind::SetItem, std::move(item));
  }
  // The result is kept instead of using TRY because a failed read here normally means "no item".
  // Guard errors are the exception and still go up to the caller.
  Result<ExprPtr> name = parse_guarded_operand(p);
  if (!name) {
    if (is_guard_error(name.error())) return std::unexpected(std::move(name.error()));
    p.index = start;
    return nullptr;
  }
  if (!match_any_keyword_text(p, {"=", "TO", ":="})) {
    p.index = start;
    return nullptr;
  }
  ExprPtr value;
  // Strings are handled first so they stay string literals; the identifier branch below stores its
  // result as a bare var.
  if (p.at(TT::String)) {
    value = make_string_literal(std::string(p.tokens[p.index++].text_view()));
  } else if (p.at(TT::True) || p.at(TT::False)) {
    value = boolean_node(p.tokens[p.index++].token_type == TT::True);
  } else if (ExprPtr id = read_identifier_or_string(p)) {
    value = var_node(id->as<ast::Identifier>().name);
  } else {
    value = TRY(parse_guarded_operand(p));
    // A value that parses as a column is reduced to a var holding the column's name, the same
    // shape the identifier branch gives.
    if (value->kind() == Kind::Column) value = var_node(value->as<ast::Column>().name.name);
  }
  ast::SetItem item;
  item.name = std::move(*name);
  item.value_ = std::move(value);
  return ast::make_node(Kind::SetItem, std::move(item));
}

}  // namespace

Result<ExprPtr> parse_pragma(Parser& p) {
  TRY(expect_token(p, TT::Pragma));
  ast::Pragma pragma;
  ast::Identifier name = TRY(parse_quoted_name_part(p));
  name.span.reset();
  if (p.consume(TT::Dot)) {
    pragma.schema = std::move(name);
    name = TRY(parse_quoted_name_part(p));
    name.span.reset();
  }
  pragma.name = std::move(name);
  if (p.at(TT::LParen)) {
    pragma.args = TRY(parse_pragma_arguments(p));
  } else if (p.consume(TT::Eq)) {
    ExprPtr value = try_switch(p);
    pragma.value_ = value ? std::move(value) : TRY(parse_expression(p));
    // Set only for "name = value", which tells that form apart from name(arguments); a bare name
    // has neither arguments nor a value.
    pragma.use_assignment_syntax = true;
  }
  return ast::make_node(Kind::Pragma, std::move(pragma));
}

// Returns null when neither SET nor UNSET comes next, which leaves the caller to handle the
// statement another way.
Result<ExprPtr> try_parse_alter_session(Parser& p) {
  ast::AlterSession session;
  if (p.consume(TT::Set)) {
    do {
      ExprPtr item = TRY(try_parse_session_item(p));
      // An item that cannot be read ends the list without an error, and the node is still built
      // from the items gathered so far.
      if (!item) break;
      session.expressions.push_back(std::move(item));
    } while (p.consume(TT::Comma));
  } else if (match_keyword_sequence(p, {"UNSET"})) {
    // UNSET takes names alone, stored in the same list as SET's items; the unset flag tells the
    // two apart.
    do {
      ExprPtr name = read_identifier_or_string(p);
      if (!name) break;
      session.expressions.push_back(std::move(name));
    } while (p.consume(TT::Comma));
    session.unset = boolean_node(true);
  } else {
    return nullptr;
  }
  return ast::make_node(Kind::AlterSession, std::move(session));
}

}  // namespace trelvane::parser
