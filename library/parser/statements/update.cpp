// UPDATE: targets with aliases, joins after them, FROM before or after SET, the assignments,
// OUTPUT, WHERE, RETURNING, ORDER BY and LIMIT (or T-SQL's TOP); T-SQL UPDATE STATISTICS stays text.
#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// The dialects whose UPDATE takes MySQL's LOW_PRIORITY and IGNORE before the table.
constexpr DialectSet kUpdateModifierDialects{DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore};

// [ONLY] name[.name[.name]] or IDENTIFIER(...) [[AS] alias]; an extra target's alias may not be a keyword.
Result<ast::TableRef> parse_update_target(Parser& p, bool alias_may_be_keyword) {
  ast::TableRef table;
  table.only = p.consume(TT::Only);
  if (at_dml_identifier_call(p)) {
    TRY_VOID(parse_identifier_call(p, table));
  } else {
    std::vector<ast::Identifier> parts;
    // A non-reserved keyword names a table as well (UPDATE date SET ...).
    do parts.push_back(TRY(parse_identifier_unreserved(p)));
    while (parts.size() < 3 && p.consume(TT::Dot));
    table.name = std::move(parts.back());
    if (parts.size() >= 2) table.schema = std::move(parts[parts.size() - 2]);
    if (parts.size() == 3) table.catalog = std::move(parts.front());
    if (!table.only) skip_inheritance_star(p);
  }
  table.trailing_comments = previous_token_trailing_comments(p);
  if (p.consume(TT::As)) {
    table.alias = TRY(parse_identifier(p));
    table.alias_explicit_as = true;
  } else if (!p.at_end() && is_name_kind(p.current_type()) && (alias_may_be_keyword || !current_token_is_keyword(p))) {
    table.alias = TRY(parse_identifier(p));
  }
  return table;
}

// a.b.c: the column's parts joined into one name, a quoted part in its quotes ("My T".c), so
// that each part is quoted for the target on its own.
Result<ast::Identifier> parse_assigned_column(Parser& p) {
  std::vector<ast::Identifier> parts;
  do parts.push_back(TRY(parse_identifier_unreserved(p)));
  while (p.consume(TT::Dot));
  if (parts.size() == 1) return std::move(parts.front());
  ast::Identifier column = make_identifier(dotted_name_text(parts));
  if (parts.front().span && parts.back().span)
    column.span = ast::Span{parts.front().span->start, parts.back().span->end, parts.back().span->line, parts.back().span->column};
  return column;
}

// column = value, or PostgreSQL's (a, b) = row (a row constructor or a subquery).
Result<void> parse_assignment(Parser& p, ast::Update& update) {
  if (!p.consume(TT::LParen)) {
    const std::size_t first = p.index;
    ast::Identifier column = TRY(parse_assigned_column(p));
    column.trailing_comments = comments_of_name_from(p, first);
    // PostgreSQL's SET a[1] = x changes one element: an assignment holds a whole column only.
    if (p.at(TT::LBracket))
      return std::unexpected(make_parse_error(p, "An assignment to an element of a column (SET a[i] = ...) is not supported"));
    TRY(expect_token(p, TT::Eq));
    carry_comments_forward(p);
    ExprPtr value = TRY(parse_assigned_value(p));
    update.set.emplace_back(std::move(column), with_unheld_trailing_comments(p, std::move(value)));
    return {};
  }
  std::vector<ast::Identifier> columns;
  do columns.push_back(TRY(parse_assigned_column(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  TRY(expect_token(p, TT::Eq));
  update.row_set.emplace_back(std::move(columns), TRY(parse_assigned_row(p)));
  return {};
}

Result<void> parse_from(Parser& p, ast::Update& update) {
  update.from_clause = ast::From{TRY(parse_from_items(p))};
  update.from_joins = TRY(parse_joins(p));
  return {};
}


}  // namespace

Result<ExprPtr> parse_update(Parser& p) {
  const SourceToken* keyword = TRY(expect_token(p, TT::Update));
  ast::Update update;
  update.leading_comments = keyword->comments();
  if (p.at(TT::Hint)) update.hint = parse_hint_comment(p);
  // T-SQL UPDATE STATISTICS: the statement's tokens as written.
  if (check_word(p, "STATISTICS")) return collect_command_after(p, "UPDATE");
  update.limit = TRY(try_parse_dml_top(p));
  // No node holds MySQL's modifiers; read as the table's name they would change the statement.
  if (p.options.dialect && kUpdateModifierDialects.contains(*p.options.dialect) &&
      (p.at(TT::Ignore) || check_word(p, "LOW_PRIORITY")))
    return std::unexpected(make_parse_error(p, "UPDATE LOW_PRIORITY and UPDATE IGNORE are not supported"));
  update.table = TRY(parse_update_target(p, true));
  while (p.consume(TT::Comma)) update.extra_tables.push_back(TRY(parse_update_target(p, false)));
  update.table_joins = TRY(parse_joins(p));
  if (p.consume(TT::From)) {
    update.from_before_set = true;
    TRY_VOID(parse_from(p, update));
  }
  TRY(expect_token(p, TT::Set));
  do TRY_VOID(parse_assignment(p, update));
  while (p.consume(TT::Comma));
  if (p.consume(TT::Output)) update.output = TRY(parse_output_clause(p));
  if (!update.from_before_set && p.consume(TT::From)) TRY_VOID(parse_from(p, update));
  if (p.consume(TT::Where)) TRY_VOID(parse_where_or_current_of(p, update.where_clause, update.current_of));
  if (p.consume(TT::Returning)) update.returning = TRY(parse_returning_items(p));
  update.order_by = TRY(parse_order_by_clause(p));
  if (!update.limit && p.consume(TT::Limit)) update.limit = TRY(parse_expression(p));
  return ast::make_node(Kind::Update, std::move(update));
}

}  // namespace trelvane::parser
