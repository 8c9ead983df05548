// Teradata's LOCKING request modifier before a query: LOCKING TABLE t FOR ACCESS SELECT ...
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {

Result<ExprPtr> parse_locking_statement(Parser& p) {
  TRY(expect_token(p, TT::Lock));
  // A null modifier means no lock mode was found after the keyword, which is an error here because
  // the statement cannot exist without one.
  ExprPtr modifier = TRY(try_parse_lock_mode(p));
  if (!modifier) return std::unexpected(make_parse_error(p, "Expected LOCKING clause"));
  ExprPtr query;
  // A query that starts with WITH goes through the general statement parser; otherwise a SELECT is
  // required.
  if (p.at(TT::With)) {
    query = TRY(parse_statement(p));
  } else {
    ExprPtr select = TRY(parse_select(p));
    if (!select) return std::unexpected(make_parse_error(p, "Expected a query after the LOCKING clause"));
    // The SELECT just read becomes the left side of any set operation after it, so the modifier
    // wraps the whole chain and not only its first SELECT.
    query = TRY(parse_set_operations(p, std::move(select)));
  }
  ast::LockingStatement statement;
  statement.this_ = std::move(modifier);
  statement.expression = std::move(query);
  return ast::make_node(Kind::LockingStatement, std::move(statement));
}

}  // namespace trelvane::parser
