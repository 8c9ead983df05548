// CALL: HANA's structured form (procedure, library member, arguments, ASYNC, WITH HINT) and the
// command text every other dialect keeps.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/select_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// ( ) or (arguments); the "(" is current.
Result<std::vector<ExprPtr>> parse_call_arguments(Parser& p) {
  ++p.index;
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return args;
}

// Expects the cursor on CALL and skips it unchecked. The parts after the name are optional but
// read in fixed order: CALL s.f(1) ASYNC gives name {s, f}, one argument and asynchronous set.
Result<ExprPtr> parse_hana_call(Parser& p) {
  ++p.index;
  ast::Call call;
  call.source_dialect = p.options.dialect;
  call.name.push_back(TRY(parse_identifier(p)));
  // Takes one dot at most, so in a.b.c the ".c" is left unread at the cursor.
  if (p.consume(TT::Dot)) call.name.push_back(TRY(parse_identifier(p)));
  if (p.consume(TT::Colon)) call.member = TRY(parse_identifier(p));
  if (p.at(TT::LParen)) call.arguments = TRY(parse_call_arguments(p));
  call.asynchronous = match_token_text(p, "ASYNC");
  call.hints = TRY(parse_with_hint_clause(p));
  if (call.member && (call.asynchronous || !call.hints.empty()))
    return std::unexpected(make_parse_error(p, "Library member CALL does not support ASYNC or hints"));
  return ast::make_node(Kind::Call, std::move(call));
}

}  // namespace

Result<ExprPtr> parse_call(Parser& p) {
  if (p.is(DialectType::HANA)) return parse_hana_call(p);
  // Steps past CALL first, because collect_rendered_command takes the command's leading word from
  // the previous token. The HANA branch must instead start with CALL still current.
  TRY(advance_token(p));
  return collect_rendered_command(p);
}

}  // namespace trelvane::parser
