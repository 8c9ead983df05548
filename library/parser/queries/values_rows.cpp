// VALUES rows: the inside of one parenthesized row (shared with INSERT) and a whole VALUES
// list as a table expression with its alias.
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/queries/query_clauses.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// A comment after a literal value would otherwise be lost: literals have no comment list.
ExprPtr annotate_literal(const Parser& p, ExprPtr value) {
  const Kind k = value->kind();
  if (k != Kind::Literal && k != Kind::Boolean && k != Kind::Null) return value;
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  if (comments.empty()) return value;
  return make_annotated(std::move(value), std::move(comments));
}

Result<ExprPtr> parse_row_value(Parser& p) {
  ExprPtr value;
  if (p.consume(TT::Default)) {
    value = ast::make_node(Kind::Var, ast::Var{"DEFAULT"});
  } else {
    value = annotate_literal(p, TRY(parse_expression(p)));
  }
  if (p.consume(TT::As)) value = make_alias(std::move(value), TRY(parse_identifier(p)));
  return value;
}

// VALUES 1, 2: each expression is a row of one value.
Result<void> parse_unparenthesized_rows(Parser& p, ast::Values& values) {
  do {
    ast::Tuple row;
    row.expressions.push_back(TRY(parse_expression(p)));
    values.expressions.push_back(std::move(row));
  } while (p.consume(TT::Comma));
  return {};
}

Result<void> parse_parenthesized_rows(Parser& p, ast::Values& values) {
  for (;;) {
    TRY(expect_token(p, TT::LParen));
    ast::Tuple row;
    row.expressions = TRY(parse_values_row(p));
    TRY(expect_token(p, TT::RParen));
    keep_comments_after_row(p, row.expressions);
    values.expressions.push_back(std::move(row));
    if (!p.consume(TT::Comma)) return {};
    // ClickHouse lets the list end with a comma.
    if (p.is(DialectType::ClickHouse) && !p.at(TT::LParen)) return {};
  }
}

Result<void> parse_values_alias(Parser& p, ast::Values& values) {
  if (p.at(TT::Var)) {
    values.alias = make_identifier(std::string(p.tokens[p.index++].text_view()));
  } else if (p.consume(TT::As)) {
    values.alias = make_identifier(TRY(expect_name_text(p)));
  } else {
    return {};
  }
  if (p.consume(TT::LParen)) {
    values.column_aliases = TRY(parse_qualified_name_parts(p));
    TRY(expect_token(p, TT::RParen));
  }
  return {};
}

}  // namespace

Result<std::vector<ExprPtr>> parse_values_row(Parser& p) {
  // A row is no node: its first value takes the comments around its "(".
  if (p.index > 0 && p.tokens[p.index - 1].token_type == TT::LParen) carry_comments_forward(p);
  std::vector<ExprPtr> row;
  do {
    row.push_back(TRY(parse_row_value(p)));
  } while (p.consume(TT::Comma) && !p.at(TT::RParen));
  return row;
}

Result<ExprPtr> parse_values_rows(Parser& p, bool allow_set_operations) {
  TRY(expect_token(p, TT::Values));
  ast::Values values;
  TRY_VOID(p.at(TT::LParen) ? parse_parenthesized_rows(p, values) : parse_unparenthesized_rows(p, values));
  TRY_VOID(parse_values_alias(p, values));
  ExprPtr node = ast::make_node(Kind::Values, std::move(values));
  if (!allow_set_operations) return node;
  node = TRY(parse_set_operations(p, std::move(node)));
  // A VALUES list holds no ORDER BY or row limit of its own.
  if (node->kind() == Kind::Values && (p.at(TT::Order) || p.at(TT::Limit) || p.at(TT::Offset) || p.at(TT::Fetch)))
    return std::unexpected(make_parse_error(p, "ORDER BY, LIMIT, OFFSET or FETCH after a VALUES list is not supported"));
  return node;
}

}  // namespace trelvane::parser
