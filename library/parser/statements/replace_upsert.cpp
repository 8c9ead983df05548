// REPLACE [INTO] t [(columns)] VALUES ... | query (an INSERT marked as a replace), the REPLACE
// function called as a statement, Teradata REPLACE VIEW, and HANA UPSERT.
#include "parser/core/comment_ownership.h"
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl.h"
#include "parser/expressions/expression.h"
#include "parser/queries/query_clauses.h"
#include "parser/statements/insert_forms.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// Reads the arguments of REPLACE(...) used as a function, so the entries are call arguments, not a
// VALUES row; both parentheses are consumed here.
Result<std::vector<ExprPtr>> parse_parenthesized_row(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> row = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return row;
}

// A row of REPLACE INTO ... VALUES, read as INSERT's rows are: DEFAULT is the keyword, never a
// column of that name.
Result<std::vector<ExprPtr>> parse_replaced_row(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> row;
  // An empty () gives an empty row, and parse_values_row is not called for it.
  if (!p.at(TT::RParen)) row = TRY(parse_values_row(p));
  TRY(expect_token(p, TT::RParen));
  keep_comments_after_row(p, row);
  return row;
}

// Starts just after REPLACE. INTO is optional, so REPLACE t and REPLACE INTO t build the same
// node; the token after the name and columns then decides between SET, VALUES and a query.
Result<ExprPtr> parse_replace_into(Parser& p) {
  ast::Insert insert;
  insert.is_replace = true;
  insert.priority = match_insert_priority(p);
  p.consume(TT::Into);
  insert.table.name = TRY(parse_identifier_unreserved(p));
  // The first name counts as the table until a dot shows it was the schema: for s.t, "s" is stored
  // as the name, moved to the schema, and "t" takes its place.
  if (p.consume(TT::Dot)) {
    insert.table.schema = std::move(insert.table.name);
    insert.table.name = TRY(parse_identifier_unreserved(p));
  }
  if (p.consume(TT::LParen)) {
    if (!p.at(TT::RParen)) {
      do insert.columns.push_back(TRY(parse_identifier_strict(p)));
      while (p.consume(TT::Comma));
    }
    TRY(expect_token(p, TT::RParen));
  }
  // A statement that stops here is accepted as an Insert with neither rows nor a query. This has
  // to be tested before the last branch, which would try to parse a statement from nothing.
  if (at_statement_end(p)) return ast::make_node(Kind::Insert, std::move(insert));
  if (p.consume(TT::Set)) {
    insert.values.push_back(TRY(parse_set_assignments(p, insert)));
  } else if (p.consume(TT::Values)) {
    do insert.values.push_back(TRY(parse_replaced_row(p)));
    while (p.consume(TT::Comma));
  } else {
    insert.query = TRY(parse_statement(p));
  }
  return ast::make_node(Kind::Insert, std::move(insert));
}

}  // namespace

// The parenthesis is tested first, since REPLACE(a, b, c) is a function call while the other forms
// go on with a word.
Result<ExprPtr> parse_replace(Parser& p) {
  TRY(expect_token(p, TT::Replace));
  if (p.at(TT::LParen)) return make_function_expr("REPLACE", TRY(parse_parenthesized_row(p)));
  if (p.is(DialectType::Teradata) && p.at(TT::View)) {
    ViewPrefix prefix;
    // The REPLACE token is already consumed, so the view parser learns of it only through this
    // prefix.
    prefix.or_replace = true;
    return parse_create_view(p, prefix);
  }
  return parse_replace_into(p);
}

// Skips the current token unchecked, so the caller must have the cursor on the statement's first
// word. The optional clauses are read in a fixed order: PARTITION (...), then the column list,
// then the source.
Result<ExprPtr> parse_upsert(Parser& p) {
  ++p.index;
  ast::Upsert upsert;
  upsert.source_dialect = p.options.dialect;
  upsert.table = TRY(parse_table_ref(p));
  if (p.consume(TT::Partition)) {
    TRY(expect_token(p, TT::LParen));
    upsert.partition = TRY(parse_expression(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.consume(TT::LParen)) {
    upsert.columns = TRY(parse_qualified_name_parts(p));
    TRY(expect_token(p, TT::RParen));
  }
  // A source other than VALUES returns from here, so WITH PRIMARY KEY and WHERE are read only
  // after VALUES rows, and at most one of the two.
  if (!p.at(TT::Values)) {
    upsert.source = TRY(parse_statement(p));
    return ast::make_node(Kind::Upsert, std::move(upsert));
  }
  upsert.source = TRY(parse_values_rows(p, true));
  if (p.consume(TT::With)) {
    // PRIMARY KEY can arrive as two words or as one combined token, so both are tried before the
    // error.
    if (!match_keyword_sequence(p, {"PRIMARY", "KEY"}) && !p.consume(TT::PrimaryKey))
      return std::unexpected(make_parse_error(p, "Expected PRIMARY KEY after UPSERT WITH"));
    upsert.primary_key = true;
  } else if (p.consume(TT::Where)) {
    upsert.condition = TRY(parse_expression(p));
  }
  return ast::make_node(Kind::Upsert, std::move(upsert));
}

}  // namespace trelvane::parser
