// FROM items that start with "(": a statement, VALUES, a table with joins, or a nested source
// with its own alias, joins, set operations and ORDER BY/LIMIT/OFFSET. Which node holds the
// parentheses (Subquery, JoinedTable, Paren or Tuple) is what later walks rely on.
#include <algorithm>
#include <array>
#include <optional>

#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/select_clauses.h"
#include "parser/queries/set_operations.h"
#include "parser/core/statement.h"
#include "parser/queries/table_factor.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"

namespace trelvane::parser {
namespace {

ExprPtr make_paren(ExprPtr inner) {
  ast::Paren paren;
  paren.this_ = std::move(inner);
  return ast::make_node(Kind::Paren, std::move(paren));
}

ExprPtr make_closed_subquery(ExprPtr inner, std::vector<std::string> trailing_comments) {
  ast::Subquery sub;
  sub.this_ = std::move(inner);
  sub.trailing_comments = std::move(trailing_comments);
  return ast::make_node(Kind::Subquery, std::move(sub));
}

bool at_set_operator(const Parser& p) noexcept { return p.at(TT::Union) || p.at(TT::Intersect) || p.at(TT::Except); }

bool is_set_operation(const ExprPtr& node) {
  const Kind k = node->kind();
  return k == Kind::Union || k == Kind::Intersect || k == Kind::Except;
}

bool at_statement_in_parentheses(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Select: case TT::With: case TT::From: case TT::Describe: case TT::Merge: case TT::Pivot: case TT::Unpivot:
      return !p.at_end();
    case TT::Var: return word_equals(p.current_text(), "EXPLAIN") || word_equals(p.current_text(), "SUMMARIZE");
    case TT::Table: return at_table_query(p);
    default: return false;
  }
}

// (SELECT ...) and the like; a set operation right after ")" is read into the same item where
// the item opens an enclosing parenthesis.
Result<ExprPtr> parse_parenthesized_statement_source(Parser& p) {
  const std::size_t open = p.index - 1;
  // ClickHouse reads (EXPLAIN ...) as a table of the plan; the statement stays raw text.
  ExprPtr inner = p.is(DialectType::ClickHouse) && check_word(p, "EXPLAIN") ? parse_raw_command(p) : TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  if (at_set_operator(p) && set_operator_continues_parenthesized_query(p, open))
    inner = TRY(parse_set_operations(p, make_subquery(std::move(inner))));
  return make_closed_subquery(std::move(inner), std::move(comments));
}

// (VALUES ...): the alias written inside belongs to the parenthesized source.
Result<ExprPtr> parse_parenthesized_values(Parser& p) {
  ExprPtr rows = TRY(parse_values_rows(p, true));
  TRY(expect_token(p, TT::RParen));
  ExprPtr sub = make_closed_subquery(nullptr, previous_token_trailing_comments(p));
  auto& subquery = sub->as<ast::Subquery>();
  if (rows->kind() == Kind::Values) {
    auto& values = rows->as<ast::Values>();
    subquery.alias = std::exchange(values.alias, std::nullopt);
    subquery.column_aliases = std::exchange(values.column_aliases, {});
  }
  subquery.this_ = std::move(rows);
  return sub;
}

Result<ExprPtr> make_joined_table(Parser& p, ExprPtr left) {
  ast::JoinedTable joined;
  joined.joins = TRY(parse_joins(p));
  joined.lateral_views = TRY(parse_lateral_views(p));
  if (joined.joins.empty() && joined.lateral_views.empty()) return left;
  joined.left = std::move(left);
  return ast::make_node(Kind::JoinedTable, std::move(joined));
}

// (1) and other statements that start with no table.
Result<ExprPtr> parse_parenthesized_statement_rest(Parser& p) {
  ExprPtr inner = TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  return make_closed_subquery(std::move(inner), previous_token_trailing_comments(p));
}

// Whether tokens [from, to) hold no query, so reading them again reads no source in
// parentheses again: retrying each level that holds another would take exponential time.
bool holds_no_query(const Parser& p, std::size_t from, std::size_t to) noexcept {
  for (std::size_t i = from; i < to; ++i)
    switch (p.tokens[i].token_type) {
      case TT::Select: case TT::With: case TT::From: case TT::Values: return false;
      default: break;
    }
  return true;
}

// The text from start read again as an expression in parentheses, where it holds no query;
// nothing (and the position left as it was) where it does not read as one.
std::optional<ExprPtr> reread_as_expression(Parser& p, std::size_t start) {
  const std::size_t end = p.index;
  if (!holds_no_query(p, start, end)) return std::nullopt;
  p.index = start;
  if (auto statement = parse_parenthesized_statement_rest(p)) return std::move(*statement);
  p.index = end;
  return std::nullopt;
}

// Forms of their own that make rows: read in FROM, such a call stays the table function.
constexpr std::array kRowMakingForms{
    Kind::Unnest, Kind::Explode, Kind::ExplodeOuter, Kind::Generate, Kind::ExplodingGenerateSeries,
    Kind::GenerateSeries, Kind::GenerateDateArray, Kind::GenerateTimestampArray, Kind::JSONTable,
    Kind::ReadCSV, Kind::ReadParquet, Kind::XMLTable, Kind::TableFromRows,
};

// A call the expression reader reads as a form of its own (IF, CAST, COALESCE: the calls
// ?:, :: and ?? are written as) is that expression, as (a ? b : c) was read, not a table
// function of that name; a call it reads as any other call, or as a form that makes rows,
// stays the table function.
bool call_is_an_expression_form(const ExprPtr& source, const ExprPtr& expression) {
  const auto& read = expression->as<ast::Subquery>().this_;
  return source->kind() == Kind::Function && read && read->kind() != Kind::Function &&
         std::ranges::find(kRowMakingForms, read->kind()) == kRowMakingForms.end();
}

// (t), (t AS x JOIN u ON ...): the joins stay inside the parentheses. A table that ends before
// ")" opens an expression, (a - b), read as (1) is: the writer writes both alike; so does text
// no table reads, (CAST(a AS INT)).
Result<ExprPtr> parse_parenthesized_table(Parser& p) {
  const std::size_t start = p.index;
  // The outer "(" builds no node: the source keeps the comments after it, and so does the text
  // read again as an expression, which gets them back from the source read first.
  std::vector<std::string> before;
  if (p.text_has_comments) before = p.tokens[start].comments().items();
  auto reread = [&] {
    if (!before.empty()) p.tokens[start].set_comments(before);
    return reread_as_expression(p, start);
  };
  auto read = parse_commented_table_source(p);
  if (!read) {
    if (auto expression = reread()) return std::move(*expression);
    return std::unexpected(std::move(read.error()));
  }
  ExprPtr source = std::move(*read);
  if (at_close_paren(p) && source->kind() == Kind::Function) {
    const std::size_t call_end = p.index;
    if (auto expression = reread(); expression && call_is_an_expression_form(source, *expression))
      return std::move(*expression);
    p.index = call_end;
  }
  ExprPtr joined = TRY(make_joined_table(p, std::move(source)));
  if (!p.at_end() && !p.at(TT::RParen) && joined->kind() != Kind::JoinedTable)
    if (auto expression = reread()) return std::move(*expression);
  TRY(expect_token(p, TT::RParen));
  if (joined->kind() == Kind::JoinedTable) return joined;
  return make_paren(std::move(joined));
}

// --- nested parentheses ---

Result<ExprPtr> parse_nested_alias(Parser& p, ExprPtr source) {
  const bool bare = !p.at_end() && is_name_kind(p.current_type());
  if (!bare && !p.consume(TT::As)) return source;
  ast::Identifier name = make_identifier(TRY(expect_name_text(p)));
  if (source->kind() == Kind::Subquery) {
    source->as<ast::Subquery>().alias = std::move(name);
    return source;
  }
  return make_alias(std::move(source), std::move(name));
}

// ClickHouse ((SELECT 1), 2, 3): a list of sources.
Result<ExprPtr> parse_clickhouse_source_list(Parser& p, ExprPtr first) {
  ast::Tuple list;
  list.expressions.push_back(std::move(first));
  while (p.consume(TT::Comma) && !p.at(TT::RParen)) list.expressions.push_back(TRY(parse_expression(p)));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Tuple, std::move(list));
}

bool at_join_start(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Full: case TT::Inner: case TT::Join: case TT::Left: case TT::Right: case TT::Outer: case TT::Cross:
      return !p.at_end();
    default: return false;
  }
}

Result<ExprPtr> parse_nested_continuation(Parser& p, ExprPtr source) {
  if (at_bigquery_outer_set_operation(p) || at_set_operator(p)) return parse_set_operations(p, std::move(source));
  if (at_join_start(p)) return make_joined_table(p, std::move(source));
  return source;
}

// ORDER BY, LIMIT and OFFSET written inside the parentheses, after the nested source.
Result<ExprPtr> parse_inner_modifiers(Parser& p, ExprPtr source) {
  if (!(p.at(TT::Order) || p.at(TT::Limit) || p.at(TT::Offset))) return source;
  ast::Subquery sub;
  if (p.at(TT::Order)) {
    ++p.index;
    TRY(expect_token(p, TT::By));
    sub.order_by = TRY(parse_order_by_items(p, false));
  }
  if (p.consume(TT::Limit)) sub.limit = ast::Limit{TRY(parse_expression(p))};
  if (p.consume(TT::Offset)) sub.offset = ast::Offset{TRY(parse_expression(p))};
  sub.this_ = std::move(source);
  sub.modifiers_inside = true;
  return ast::make_node(Kind::Subquery, std::move(sub));
}

// A subquery with its own modifiers or a set operation keeps its node, as do joins read after
// the nested source, whose node holds these parentheses; anything else is marked as
// parenthesized.
ExprPtr close_nested_source(ExprPtr source, bool joined_here) {
  if (joined_here) return source;
  if (source->kind() == Kind::Subquery) {
    const auto& sub = source->as<ast::Subquery>();
    if (sub.order_by || sub.limit || sub.offset || (sub.this_ && is_set_operation(sub.this_))) return source;
  }
  return make_paren(std::move(source));
}

Result<ExprPtr> parse_nested_parenthesized_source(Parser& p) {
  // The outer "(" builds no node: the source inside keeps the comments after it, as after FROM.
  const std::size_t start = p.index;
  std::vector<std::string> before;
  if (p.text_has_comments) before = p.tokens[start].comments().items();
  // ((a = b) = c) is an expression that opens with one in parentheses, as the writer writes
  // (a = b = c): read again as one where no source in parentheses closes there.
  auto reread = [&] {
    if (!before.empty()) p.tokens[start].set_comments(before);
    return reread_as_expression(p, start);
  };
  auto read = parse_commented_table_source(p);
  if (!read) {
    if (auto expression = reread()) return std::move(*expression);
    return std::unexpected(std::move(read.error()));
  }
  ExprPtr source = TRY(parse_nested_alias(p, std::move(*read)));
  if (p.is(DialectType::ClickHouse) && p.at(TT::Comma)) return parse_clickhouse_source_list(p, std::move(source));
  const bool joins_follow = at_join_start(p);
  source = TRY(parse_nested_continuation(p, std::move(source)));
  source = TRY(parse_inner_modifiers(p, std::move(source)));
  if (!p.at_end() && !p.at(TT::RParen))
    if (auto expression = reread()) return std::move(*expression);
  TRY(expect_token(p, TT::RParen));
  const bool joined_here = joins_follow && source->kind() == Kind::JoinedTable;
  return close_nested_source(std::move(source), joined_here);
}

}  // namespace

Result<ExprPtr> parse_parenthesized_table_source(Parser& p) {
  ++p.index;
  if (at_statement_in_parentheses(p)) return parse_parenthesized_statement_source(p);
  if (p.at(TT::Values)) return parse_parenthesized_values(p);
  // NOT opens a negation, never a table: (NOT REGEXP_LIKE(a, b)) is how a !~ b is written.
  if (p.at(TT::Not)) return parse_parenthesized_statement_rest(p);
  if (!p.at_end() && is_name_kind(p.current_type())) return parse_parenthesized_table(p);
  if (p.at(TT::LParen)) return parse_nested_parenthesized_source(p);
  if (is_unreserved_keyword_token(p) || can_parse_as_name(p)) return parse_parenthesized_table(p);
  // A unary plus is not kept: (+a + 8) would be written (a + 8), a table followed by junk.
  if (p.at(TT::Plus)) return std::unexpected(make_parse_error(p, "A source in parentheses cannot start with a unary plus"));
  // Nor is a semicolon, which the statement reader skips: (;a - b) would be written (a - b).
  if (p.at(TT::Semicolon)) return std::unexpected(make_parse_error(p, "Unexpected token: Semicolon"));
  return parse_parenthesized_statement_rest(p);
}

}  // namespace trelvane::parser
