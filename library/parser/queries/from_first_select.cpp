// FROM-first queries (DuckDB style): FROM t [SELECT ...] [WHERE ...] ... with a clause set
// shorter than the SELECT body's, read in one fixed order; and PostgreSQL's TABLE t, which is
// SELECT * FROM t.
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/query_statements.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// The clauses come in their own order here: the select list is read after the FROM items.
ExprPtr* from_first_expression_before_limit(ast::Select& select, bool selected) {
  if (select.order_by || select.having || select.group_by || select.where_clause) return expression_before_limit(select);
  if (select.prewhere) return &select.prewhere;
  if (selected) return &select.expressions.back();
  return expression_before_limit(select);
}

Result<void> parse_from_first_clauses(Parser& p, ast::Select& select, bool selected) {
  if (p.consume(TT::Prewhere)) select.prewhere = TRY(parse_expression(p));
  if (p.consume(TT::Where)) select.where_clause = ast::Where{TRY(parse_expression(p))};
  if (p.consume(TT::Group)) {
    TRY(expect_token(p, TT::By));
    // GROUP BY ALL as after a SELECT body: read as a column, ALL would be written "ALL".
    select.group_by = TRY(parse_group_by(p));
  }
  if (p.consume(TT::Having)) select.having = ast::Having{TRY(parse_expression(p)), {}};
  if (p.consume(TT::Order)) {
    TRY(expect_token(p, TT::By));
    select.order_by = TRY(parse_order_by_items(p, false));
  }
  if (p.at(TT::Limit)) {
    // As after a SELECT body, the comments around LIMIT are its value's, where the writer puts
    // them: those after the clause read last, and those the clause written last holds from
    // before it (FROM /* c */ t LIMIT 1 is written SELECT * FROM t /* c */ LIMIT 1).
    std::vector<std::string> comments = comments_before_limit(p, select);
    if (ExprPtr* before = from_first_expression_before_limit(select, selected)) take_comments_from_right_edge(*before, comments);
    if (ExprPtr* written_last = expression_before_limit(select)) take_comments_from_right_edge(*written_last, comments);
    const std::vector<std::string>& own = p.tokens[p.index++].comments();
    comments.insert(comments.end(), own.begin(), own.end());
    ExprPtr value = TRY(parse_expression(p));
    std::vector<std::string> after = previous_token_trailing_comments(p);
    drop_comments_held_by(*value, after, *p.previous());
    comments.insert(comments.end(), after.begin(), after.end());
    select.limit = ast::Limit{std::move(value), false, std::move(comments)};
  }
  if (p.consume(TT::Offset)) {
    ast::Offset offset;
    offset.this_ = TRY(parse_expression(p));
    if (p.consume(TT::Row) || p.consume(TT::Rows)) offset.rows = true;
    select.offset = std::move(offset);
  }
  return {};
}

}  // namespace

Result<ExprPtr> parse_from_first_select(Parser& p) {
  TRY(expect_token(p, TT::From));
  ast::Select select;
  select.from = ast::From{TRY(parse_from_items(p))};
  select.joins = TRY(parse_joins(p));
  const bool selected = p.consume(TT::Select);
  if (selected) {
    select.expressions = TRY(parse_select_expressions(p));
    // FROM t SELECT with nothing selected would be written as a SELECT no engine reads.
    if (select.expressions.empty()) return std::unexpected(make_parse_error(p, "Expected expression after SELECT"));
  } else {
    select.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  }
  TRY_VOID(parse_from_first_clauses(p, select, selected));
  return parse_set_operations(p, ast::make_node(Kind::Select, std::move(select)));
}

bool at_table_query(const Parser& p, std::size_t offset) noexcept {
  if (!p.peek_is(offset, TT::Table) || !p.is(DialectType::PostgreSQL)) return false;
  const SourceToken* name = p.peek(offset + 1);
  return name && (name->token_type == TT::Only || is_name_kind(name->token_type));
}

Result<ExprPtr> parse_table_query(Parser& p) {
  TRY(expect_token(p, TT::Table));
  ExprPtr node = ast::emplace_node<ast::Select>(Kind::Select);
  ast::Select& select = node->as<ast::Select>();
  const bool only = p.consume(TT::Only);
  ast::TableRef table = TRY(parse_table_ref(p));
  table.only = only;
  // t * names the table with its descendants, as t alone does.
  if (!only) p.consume(TT::Star);
  select.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  select.from = ast::From{};
  select.from->expressions.push_back(ast::make_node(Kind::Table, std::move(table)));
  TRY_VOID(parse_select_tail(p, select));
  return node;
}

}  // namespace trelvane::parser
