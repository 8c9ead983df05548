// WITH and common table expressions. Besides the standard name [(cols)] AS (statement) form,
// ClickHouse binds expressions (WITH 1 AS x) and lambdas (WITH f -> body) as CTEs.
#include <algorithm>

#include "core/node_accessors.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/queries/query_statements.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

bool at_name_or_keyword(const Parser& p) noexcept {
  return (!p.at_end() && is_name_kind(p.current_type())) || current_token_is_keyword(p);
}

ExprPtr identifier_node(std::string name) { return ast::make_node(Kind::Identifier, make_identifier(std::move(name))); }

// --- ClickHouse expression form: WITH expr AS name ---

bool is_bare_word(std::string_view text) noexcept {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text.empty() || !letter(text.front())) return false;
  return std::ranges::all_of(text, [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// name AS [[NOT] MATERIALIZED] (SELECT|WITH ...: the standard form, whatever else follows. So is
// name -> body: read as an expression it would leave the CTE without a usable name.
bool clickhouse_standard_form_ahead(const Parser& p) noexcept {
  if (!at_name_or_keyword(p)) return false;
  if (p.peek_is(1, TT::Arrow)) return true;
  if (!p.peek_is(1, TT::As)) return false;
  std::size_t i = 2;
  if (p.peek_is(i, TT::Not) && p.peek_is(i + 1, TT::Materialized)) {
    i += 2;
  } else if (p.peek_is(i, TT::Materialized)) {
    ++i;
  }
  return p.peek_is(i, TT::LParen) && (p.peek_is(i + 1, TT::Select) || p.peek_is(i + 1, TT::With));
}

// The CTE, or null (cursor restored) when the standard form must be tried instead.
Result<std::optional<ast::Cte>> try_parse_expression_cte(Parser& p) {
  using Cte = std::optional<ast::Cte>;
  const std::size_t start = p.index;
  ++p.speculation;
  Result<ExprPtr> parsed = parse_expression(p);
  --p.speculation;
  if (!parsed) {
    if (is_guard_error(parsed.error())) return std::unexpected(std::move(parsed.error()));
    p.index = start;
    return Cte{};
  }
  ast::Cte cte;
  ExprPtr expression = std::move(*parsed);
  if (expression->kind() == Kind::Alias) {
    ast::Alias& alias = expression->as<ast::Alias>();
    cte.alias = std::move(alias.alias);
    cte.this_ = std::move(alias.this_);
    cte.comments = std::move(alias.pre_alias_comments);
    cte.comments.insert(cte.comments.end(), alias.trailing_comments.begin(), alias.trailing_comments.end());
  } else if (p.at(TT::As) && [&] { ++p.index; return at_name_or_keyword(p); }()) {
    // The comments around AS and after the name are written after the name, where they read back.
    std::vector<std::string> before_as = p.tokens[p.index - 2].trailing_comments();
    drop_comments_held_by(*expression, before_as, p.tokens[p.index - 2]);
    cte.comments = std::move(before_as);
    const auto& after_as = p.tokens[p.index - 1].trailing_comments();
    cte.comments.insert(cte.comments.end(), after_as.begin(), after_as.end());
    cte.alias = TRY(parse_identifier(p));
    std::vector<std::string> after_name = previous_token_trailing_comments(p);
    std::erase_if(after_name, [&](const std::string& c) { return std::ranges::find(cte.alias.trailing_comments, c) != cte.alias.trailing_comments.end(); });
    cte.comments.insert(cte.comments.end(), after_name.begin(), after_name.end());
    cte.this_ = std::move(expression);
  } else if (p.at(TT::Comma) || p.at(TT::Select)) {
    // The expression as written names it (never a dump of its record).
    const ast::Span& from = p.tokens[start].span;
    const ast::Span& to = p.tokens[p.index - 1].span;
    cte.alias = make_identifier(p.source ? source_slice(p, from.start, to.end) : join_token_texts(p, start, p.index));
    // A name that is no bare word (1, a+b, f(x)) is written after AS in quotes, where it reads back.
    cte.alias.quoted = !is_bare_word(cte.alias.name);
    // A comment after a ")" right before SELECT is the SELECT's: the expression keeps no copy.
    if (p.at(TT::Select) && p.tokens[p.index - 1].token_type == TT::RParen)
      take_comments_from_right_edge(expression, previous_token_trailing_comments(p));
    cte.this_ = std::move(expression);
  } else {
    p.index = start;
    return Cte{};
  }
  return Cte{std::move(cte)};
}

// --- standard form ---

Result<ExprPtr> parse_parenthesized_cte_body(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  ExprPtr body = TRY(parse_statement(p));
  TRY(expect_token(p, TT::RParen));
  return body;
}

// ClickHouse: name -> body [AS name].
Result<ast::Cte> parse_lambda_cte(Parser& p, ast::Identifier parameter) {
  ast::LambdaExpr lambda;
  lambda.body = TRY(parse_expression(p));
  ast::Cte cte;
  cte.alias = parameter;
  lambda.parameters.push_back(std::move(parameter));
  if (p.consume(TT::As) && at_name_or_keyword(p)) cte.alias = TRY(parse_identifier(p));
  cte.this_ = ast::make_node(Kind::Lambda, std::move(lambda));
  return cte;
}

// The comments after a name that the name itself does not hold.
std::vector<std::string> unheld_by_name(std::vector<std::string> comments, const ast::Identifier& name) {
  std::erase_if(comments, [&](const std::string& c) { return std::ranges::find(name.trailing_comments, c) != name.trailing_comments.end(); });
  return comments;
}

Result<ast::Cte> parse_standard_cte(Parser& p) {
  ast::Cte cte;
  const std::vector<std::string> before_name = current_token_comments(p);
  cte.alias = TRY(parse_alias_name(p));
  std::vector<std::string> before_columns;
  if (p.at(TT::LParen) && !p.peek_is(1, TT::Select)) {
    // The name's comments are written after the column list, before AS.
    before_columns = unheld_by_name(previous_token_trailing_comments(p), cte.alias);
    ++p.index;
    cte.columns = TRY(parse_qualified_name_parts(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.at(TT::Using) && p.peek_is(1, TT::Key)) {
    p.index += 2;
    TRY(expect_token(p, TT::LParen));
    cte.key_expressions = TRY(parse_qualified_name_parts(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Arrow)) return parse_lambda_cte(p, std::move(cte.alias));
  if (p.at(TT::As)) {
    // The writer puts the comments after AS before it, where the name's token holds them.
    cte.comments = unheld_by_name(previous_token_trailing_comments(p), cte.alias);
    const auto& after_as = p.tokens[p.index++].trailing_comments();
    cte.comments.insert(cte.comments.end(), after_as.begin(), after_as.end());
  }
  cte.comments.insert(cte.comments.begin(), before_columns.begin(), before_columns.end());
  cte.comments.insert(cte.comments.begin(), before_name.begin(), before_name.end());
  if (p.consume(TT::Not)) {
    TRY(expect_token(p, TT::Materialized));
    cte.materialized = false;
  } else if (p.consume(TT::Materialized)) {
    cte.materialized = true;
  }
  cte.this_ = TRY(parse_parenthesized_cte_body(p));
  cte.alias_first = true;
  return cte;
}

// After a CTE: whether another one follows (the separator is consumed).
bool consume_cte_separator(Parser& p, bool expression_form) {
  if (!expression_form && p.consume(TT::With)) {
    p.consume(TT::Recursive);
    return true;
  }
  if (!p.consume(TT::Comma)) return false;
  if (p.is(DialectType::ClickHouse) && p.at(TT::Select)) return false;
  if (!expression_form) p.consume(TT::With);
  return true;
}

Result<void> parse_cte_list(Parser& p, std::vector<ast::Cte>& ctes) {
  for (;;) {
    if (p.is(DialectType::ClickHouse) && !clickhouse_standard_form_ahead(p)) {
      if (auto cte = TRY(try_parse_expression_cte(p))) {
        ctes.push_back(std::move(*cte));
        if (!consume_cte_separator(p, true)) return {};
        continue;
      }
    }
    ast::Cte cte = TRY(parse_standard_cte(p));
    const bool expression_form = !cte.alias_first;  // the lambda form separates like expressions
    ctes.push_back(std::move(cte));
    if (!consume_cte_separator(p, expression_form)) return {};
  }
}

// --- attaching the list to its statement ---

// A statement that already has a CTE list (WITH a AS (...) (WITH b AS (...) SELECT ...))
// keeps both: the outer CTEs come first so the inner ones may still refer to them.
Result<void> merge_with(Parser& p, ast::OptionalBox<ast::With>& slot, ast::With&& with) {
  if (!slot) {
    slot = std::move(with);
    return {};
  }
  if (slot->search && with.search) return std::unexpected(make_parse_error(p, "Cannot combine two SEARCH/CYCLE clauses in one WITH"));
  with.ctes.insert(with.ctes.end(), std::make_move_iterator(slot->ctes.begin()), std::make_move_iterator(slot->ctes.end()));
  with.recursive = with.recursive || slot->recursive;
  with.leading_comments.insert(with.leading_comments.end(), slot->leading_comments.begin(), slot->leading_comments.end());
  if (!with.search) with.search = std::move(slot->search);
  slot = std::move(with);
  return {};
}

Result<void> attach_to_merge(Parser& p, ast::Merge& merge, ast::With&& with) {
  ast::OptionalBox<ast::With> slot;
  if (merge.with_ && merge.with_->kind() == Kind::With) slot = std::move(merge.with_->as<ast::With>());
  TRY_VOID(merge_with(p, slot, std::move(with)));
  merge.with_ = ast::make_node(Kind::With, std::move(*slot));
  return {};
}

bool plain_subquery(const ast::Subquery& s) noexcept { return !s.alias && !s.order_by && !s.limit && !s.offset; }

// The child of a wrapper around a query (parentheses, a subquery, an alias), else null.
ExprPtr* wrapped_query(ast::Expression& node) {
  ExprPtr* inner = nullptr;
  switch (node.kind()) {
    case Kind::Paren: inner = &node.as<ast::Paren>().this_; break;
    case Kind::Subquery: inner = &node.as<ast::Subquery>().this_; break;
    case Kind::Alias: inner = &node.as<ast::Alias>().this_; break;
    default: break;
  }
  return inner && *inner ? inner : nullptr;
}

// Plain parentheses around the statement are dropped. A subquery that carries an alias or
// clauses of its own stays, and the query inside it takes the list. A statement with no place
// for the list is an error: dropping it would leave references to undefined names.
Result<void> attach_with(Parser& p, ExprPtr& statement, ast::With&& with, std::size_t statement_start) {
  ExprPtr* slot = &statement;
  bool outer_kept = false;  // below a kept wrapper nothing is unwrapped any more
  for (;;) {
    ast::Expression& node = **slot;
    if (ast::OptionalBox<ast::With>* target = node_with_clause(node)) return merge_with(p, *target, std::move(with));
    if (node.kind() == Kind::Merge) return attach_to_merge(p, node.as<ast::Merge>(), std::move(with));
    ExprPtr* inner = wrapped_query(node);
    if (!inner) {
      p.index = statement_start;
      return std::unexpected(make_parse_error(p, "Cannot attach WITH clause to " + std::string(node.kind_name()) + " statement"));
    }
    const bool droppable = node.kind() == Kind::Paren || (node.kind() == Kind::Subquery && plain_subquery(node.as<ast::Subquery>()));
    if (droppable && !outer_kept) {
      ExprPtr child = std::move(*inner);
      *slot = std::move(child);
    } else {
      outer_kept = true;
      slot = inner;
    }
  }
}

}  // namespace

Result<ExprPtr> parse_cte_search_cycle(Parser& p) {
  ast::RecursiveWithSearch search;
  if (match_keyword_sequence(p, {"SEARCH"})) {
    if (match_keyword_sequence(p, {"BREADTH"})) {
      search.kind = "BREADTH";
    } else if (match_keyword_sequence(p, {"DEPTH"})) {
      search.kind = "DEPTH";
    } else {
      return ExprPtr{};
    }
    match_keyword_sequence(p, {"FIRST"});
    match_keyword_sequence(p, {"BY"});
  } else if (p.consume(TT::Cycle)) {
    search.kind = "CYCLE";
  } else {
    return ExprPtr{};
  }
  search.this_ = identifier_node(TRY(expect_name_text(p)));
  if (p.at(TT::Comma)) {
    ast::Tuple columns;
    columns.expressions.push_back(std::move(search.this_));
    while (p.consume(TT::Comma)) columns.expressions.push_back(identifier_node(TRY(expect_name_text(p))));
    search.this_ = ast::make_node(Kind::Tuple, std::move(columns));
  }
  if (!match_keyword_sequence(p, {"SET"})) return std::unexpected(make_parse_error(p, "Expected SET in CYCLE/SEARCH clause"));
  search.expression = identifier_node(TRY(expect_name_text(p)));
  if (search.kind == "CYCLE" && match_keyword_sequence(p, {"TO"})) {
    search.mark = TRY(parse_expression(p));
    if (!match_keyword_sequence(p, {"DEFAULT"})) return std::unexpected(make_parse_error(p, "Expected DEFAULT in CYCLE clause"));
    search.unmarked = TRY(parse_expression(p));
  }
  if (p.consume(TT::Using)) search.using_ = identifier_node(TRY(expect_name_text(p)));
  return ast::make_node(Kind::RecursiveWithSearch, std::move(search));
}

Result<ExprPtr> parse_with_statement(Parser& p) {
  const SourceToken* before = p.previous();
  const SourceToken* with_token = TRY(expect_token(p, TT::With));
  ast::With with;
  // The AS before a view's or a table's query keeps no comment: the one after it is the list's,
  // where the list's are written.
  if (before && before->token_type == TT::As) with.leading_comments = before->trailing_comments();
  with.leading_comments.insert(with.leading_comments.end(), with_token->comments().begin(), with_token->comments().end());
  with.recursive = p.consume(TT::Recursive);
  TRY_VOID(parse_cte_list(p, with.ctes));
  with.search = TRY(parse_cte_search_cycle(p));
  const std::size_t statement_start = p.index;
  ExprPtr statement = TRY(parse_statement(p));
  TRY_VOID(attach_with(p, statement, std::move(with), statement_start));
  return statement;
}

}  // namespace trelvane::parser
