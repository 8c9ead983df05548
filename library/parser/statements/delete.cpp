// DELETE in all its forms: targets before FROM or listed after it (MySQL), ONLY, ON CLUSTER,
// FORCE INDEX, alias, joins, USING sources, ClickHouse IN PARTITION, OUTPUT, WHERE, ORDER BY,
// LIMIT and RETURNING.
#include "parser/core/comment_ownership.h"
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

bool at_alias_name(const Parser& p) noexcept { return !p.at_end() && is_name_kind(p.current_type()); }

// [AS] alias after a name; the name token is unquoted in the tree only if written so.
Result<void> parse_optional_alias(Parser& p, ast::OptionalBox<ast::Identifier>& alias, bool& explicit_as) {
  if (p.consume(TT::As)) {
    explicit_as = true;
    alias = TRY(parse_identifier(p));
  } else if (at_alias_name(p)) {
    alias = TRY(parse_identifier(p));
  }
  return {};
}

// (VALUES ...) or any parenthesized source of USING, with its alias and column aliases.
Result<ast::TableRef> parse_parenthesized_using_source(Parser& p) {
  ExprPtr source;
  if (p.peek_is(1, TT::Values)) {
    ++p.index;
    ExprPtr rows = TRY(parse_values_rows(p, true));
    TRY(expect_token(p, TT::RParen));
    ast::Paren paren;
    paren.this_ = std::move(rows);
    source = ast::make_node(Kind::Paren, std::move(paren));
  } else {
    source = TRY(parse_guarded_operand(p));
  }
  ast::TableRef table;
  if (p.consume(TT::As)) {
    table.alias = TRY(parse_identifier(p));
    table.alias_explicit_as = true;
    if (p.consume(TT::LParen)) {
      table.column_aliases = TRY(parse_qualified_name_parts(p));
      TRY(expect_token(p, TT::RParen));
    }
  }
  table.hints.push_back(std::move(source));
  return table;
}

// USING sources; a join after a named source takes over the rest of the list.
Result<void> parse_using_sources(Parser& p, ast::Delete& del) {
  do {
    if (p.at(TT::LParen)) {
      del.using_.push_back(TRY(parse_parenthesized_using_source(p)));
      continue;
    }
    const std::size_t first = p.index;
    // A dotted name (USING s.u AS x) or IDENTIFIER(...), as the target is named.
    ast::TableRef source = TRY(parse_table_ref(p));
    source.leading_comments.clear();
    source.trailing_comments = comments_of_name_from(p, first);
    if (!at_join_keyword(p)) TRY_VOID(parse_optional_alias(p, source.alias, source.alias_explicit_as));
    if (at_join_keyword(p)) {
      del.using_.push_back(std::move(source));
      std::vector<ast::Join> joins = TRY(parse_joins(p));
      for (ast::Join& join : joins) del.joins.push_back(std::move(join));
      return {};
    }
    del.using_.push_back(std::move(source));
  } while (p.consume(TT::Comma));
  return {};
}

// DELETE t1, t2 FROM ...: the targets named before FROM.
Result<std::vector<ast::TableRef>> parse_listed_targets(Parser& p) {
  std::vector<ast::TableRef> targets;
  do targets.push_back(TRY(parse_table_ref(p)));
  while (p.consume(TT::Comma));
  return targets;
}

// DELETE FROM t1, t2 USING ...: plain names after the target.
Result<void> parse_from_list(Parser& p, ast::Delete& del) {
  del.tables.push_back(del.table);
  while (p.consume(TT::Comma)) {
    ast::TableRef table;
    table.name = TRY(parse_identifier_strict(p));
    del.tables.push_back(std::move(table));
  }
  del.tables_from_using = true;
  return {};
}

Result<void> parse_target(Parser& p, ast::Delete& del) {
  std::vector<ast::TableRef> listed;
  if (!p.at(TT::From) && !p.at(TT::Only)) {
    listed = TRY(parse_listed_targets(p));
    if (p.consume(TT::Output)) del.output = TRY(parse_output_clause(p));
  }
  if (p.consume(TT::From)) {
    const bool only = p.consume(TT::Only);
    del.table = TRY(parse_table_ref(p));
    if (!only) skip_inheritance_star(p);
    del.table.only = only;
    del.tables = std::move(listed);
    return {};
  }
  del.no_from = true;
  if (p.consume(TT::Only)) {
    del.table = TRY(parse_table_ref(p));
    del.table.only = true;
    return {};
  }
  del.table = std::move(listed.front());
  del.tables.assign(std::make_move_iterator(listed.begin() + 1), std::make_move_iterator(listed.end()));
  return {};
}

}  // namespace

Result<ExprPtr> parse_delete(Parser& p) {
  const SourceToken* keyword = TRY(expect_token(p, TT::Delete));
  ast::Delete del;
  del.leading_comments = keyword->comments();
  if (p.at(TT::Hint)) del.hint = parse_hint_comment(p);
  del.limit = TRY(try_parse_dml_top(p));
  const bool from = p.at(TT::From);
  TRY_VOID(parse_target(p, del));
  // T-SQL's DELETE FROM t FROM sources: the first FROM is a noise word before the target, the
  // same statement as DELETE t FROM sources.
  if (from && del.tables.empty() && p.is_any(DialectType::TSQL, DialectType::Fabric)) {
    if (p.consume(TT::Output)) del.output = TRY(parse_output_clause(p));
    if (p.consume(TT::From)) {
      del.tables.push_back(std::move(del.table));
      del.table = TRY(parse_table_ref(p));
    }
  }
  del.on_cluster = TRY(parse_on_cluster(p));
  if (from && del.tables.empty() && p.at(TT::Comma)) TRY_VOID(parse_from_list(p, del));
  if (match_keyword_sequence(p, {"FORCE", "INDEX"})) {
    TRY(expect_token(p, TT::LParen));
    del.force_index = TRY(parse_identifier(p)).name;
    TRY(expect_token(p, TT::RParen));
  } else if (!check_word(p, "FORCE")) {
    TRY_VOID(parse_optional_alias(p, del.alias, del.alias_explicit_as));
  }
  del.joins = TRY(parse_joins(p));
  if (p.at(TT::Using)) {
    // The joins of USING's sources follow them; joins before USING would read back among them.
    if (!del.joins.empty()) return std::unexpected(make_parse_error(p, "A join before USING in DELETE is not supported"));
    ++p.index;
    TRY_VOID(parse_using_sources(p, del));
  }
  if (p.is(DialectType::ClickHouse) && p.at(TT::In) && p.peek() && word_equals(p.peek()->text_view(), "PARTITION")) {
    p.index += 2;
    del.partition = TRY(parse_guarded_operand(p));
  }
  if (!del.output && p.consume(TT::Output)) del.output = TRY(parse_output_clause(p));
  if (p.consume(TT::Where)) TRY_VOID(parse_where_or_current_of(p, del.where_clause, del.current_of));
  del.order_by = TRY(parse_order_by_clause(p));
  if (!del.limit && p.consume(TT::Limit)) del.limit = TRY(parse_expression(p));
  if (p.consume(TT::Returning)) del.returning = TRY(parse_returning_items(p));
  return ast::make_node(Kind::Delete, std::move(del));
}

}  // namespace trelvane::parser
