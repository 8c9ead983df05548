// IF in operand position: the T-SQL procedural IF (command text or the DROP TABLE idiom) and
// the condition with THEN and ELSE branches.
#include "parser/core/comment_ownership.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// A literal before ELSE or END keeps the comment after it, as in CASE: no node holds it otherwise.
Result<ExprPtr> parse_branch(Parser& p, const char* message) {
  ExprPtr branch = TRY(try_parse_expression(p));
  if (!branch) return std::unexpected(make_parse_error(p, message));
  return with_unheld_trailing_comments(p, std::move(branch));
}

// THEN a [ELSE b] [END] after a condition. Without THEN there is no IF construct (null): the
// caller reads IF by the ordinary path rather than dropping the word.
Result<ExprPtr> parse_then_else_branches(Parser& p, ExprPtr condition) {
  if (!p.at(TT::Then)) return ExprPtr{};
  ast::IfFunc f;
  f.condition = with_unheld_trailing_comments(p, std::move(condition));
  ++p.index;
  f.true_value = TRY(parse_branch(p, "Expected expression after THEN"));
  if (p.consume(TT::Else)) f.false_value = TRY(parse_branch(p, "Expected expression after ELSE"));
  p.consume(TT::End);
  return ast::make_node(Kind::IfFunc, std::move(f));
}

}  // namespace

Result<ExprPtr> parse_if_expression_or_statement(Parser& p) {
  if (p.at(TT::LParen) || p.is_any(DialectType::TSQL, DialectType::Fabric)) {
    if (ExprPtr statement = TRY(try_parse_if_function_or_statement(p))) return statement;
  }
  ExprPtr condition = TRY(try_parse_expression(p));
  if (!condition) return condition;
  return parse_then_else_branches(p, std::move(condition));
}

}  // namespace trelvane::parser
