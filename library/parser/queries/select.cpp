// SELECT: the head (hints, TOP, quantifiers, modifiers), the projection list with its aliases
// and comments, and the clause sequence of the body.
#include <algorithm>

#include "parser/functions/call_parsers.h"
#include "parser/expressions/expression.h"
#include "parser/queries/limit_clauses.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/queries/ordering.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/select_clauses.h"
#include "parser/queries/set_operations.h"
#include "parser/queries/table_suffixes.h"
#include "parser/plain_words.h"
#include "core/dialect_families.h"
#include "core/node_accessors.h"
#include "core/node_classification.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// --- SELECT head ---

// The comments after the words and parentheses of TOP, and after its count where the count
// holds none of them: the writer puts them all after the count, where they read back.
void keep_top_comments(const Parser& p, std::size_t start, std::size_t count_start, std::size_t count_end, ast::Top& top) {
  std::vector<std::string> comments;
  for (std::size_t i = start; i < p.index; ++i) {
    const SourceToken& token = p.tokens[i];
    // Past the count, a word's comments before it are those carried from the word before
    // (WITH's to TIES): no node takes them either.
    if (i > count_end || (!top.parenthesized && i == count_end)) {
      const auto& before = token.comments().items();
      comments.insert(comments.end(), before.begin(), before.end());
    }
    // The count's nodes hold the comments inside it.
    if (token.trailing_comments().empty() || (i >= count_start && i + 1 < count_end)) continue;
    std::vector<std::string> after = token.trailing_comments().items();
    // A query counts its own comments.
    if (i + 1 == count_end && top.this_->kind() == Kind::Subquery) continue;
    if (i + 1 == count_end) drop_comments_held_by(*top.this_, after);
    comments.insert(comments.end(), after.begin(), after.end());
  }
  if (!comments.empty()) top.this_ = make_annotated(std::move(top.this_), std::move(comments));
}

Result<ast::Top> parse_top(Parser& p) {
  const std::size_t start = p.index++;
  ast::Top top;
  std::size_t count_end = 0;
  const bool parenthesized = p.consume(TT::LParen);
  const std::size_t count_start = p.index;
  if (parenthesized) {
    if (p.at(TT::Select) || p.at(TT::With)) {
      top.this_ = make_subquery(TRY(parse_statement(p)));
    } else {
      top.this_ = TRY(parse_expression(p));
    }
    count_end = p.index;
    TRY(expect_token(p, TT::RParen));
    top.parenthesized = true;
  } else {
    // TOP * is no count: the star is the select list's, which TOP must stand before.
    if (p.at(TT::Star)) return std::unexpected(make_parse_error(p, "Expected a row count after TOP"));
    top.this_ = TRY(parse_guarded_operand(p));
    count_end = p.index;
  }
  top.percent = p.consume(TT::Percent);
  if (p.at(TT::With) && p.peek_is(1, TT::Ties)) {
    p.index += 2;
    top.with_ties = true;
  }
  keep_top_comments(p, start, count_start, count_end, top);
  return top;
}

// TOP. and TOP AS name are a column named TOP: AS is no count.
bool at_top_clause(const Parser& p) noexcept { return p.at(TT::Top) && !p.peek_is(1, TT::Dot) && !p.peek_is(1, TT::As); }

constexpr std::string_view kOperationModifiers[] = {"SQL_NO_CACHE",     "HIGH_PRIORITY",     "STRAIGHT_JOIN",      "SQL_BIG_RESULT",
                                                    "SQL_SMALL_RESULT", "SQL_BUFFER_RESULT", "SQL_CALC_FOUND_ROWS"};

void parse_operation_modifiers(Parser& p, ast::ListBox<std::string>& out) {
  if (!p.options.dialect || !kSelectModifierDialects.contains(*p.options.dialect)) return;
  for (;;) {
    if (p.consume(TT::StraightJoin)) {
      out.emplace_back("STRAIGHT_JOIN");
      continue;
    }
    if (!p.at(TT::Var) || p.current_text().empty()) return;
    std::string upper = ascii_upper(p.current_text());
    if (std::ranges::find(kOperationModifiers, upper) == std::end(kOperationModifiers)) return;
    ++p.index;
    out.push_back(std::move(upper));
  }
}

// Redshift: EXCLUDE after the projection.
Result<std::optional<std::vector<ExprPtr>>> parse_redshift_exclude(Parser& p, std::vector<ExprPtr>& projection) {
  using List = std::optional<std::vector<ExprPtr>>;
  bool read = false;
  if (!projection.empty() && projection.back()->kind() == Kind::Alias &&
      word_equals(projection.back()->as<ast::Alias>().alias.name, "exclude") &&
      ((!p.at_end() && (is_name_kind(p.current_type()) || p.at(TT::LParen))) || is_unreserved_keyword_token(p))) {
    // The projection read EXCLUDE as an implicit alias.
    ExprPtr inner = std::move(projection.back()->as<ast::Alias>().this_);
    projection.back() = std::move(inner);
    read = true;
  } else if (p.consume(TT::Exclude)) {
    read = true;
  }
  if (!read || p.at_end()) return List{};
  std::vector<ExprPtr> items;
  if (p.at(TT::LParen)) {
    do {
      ++p.index;
      items.push_back(TRY(parse_ternary_grown(p)));
    } while (p.at(TT::Comma));
    p.consume(TT::RParen);  // a missing ")" is tolerated
  } else {
    for (;;) {
      const TT t = p.current_type();
      if (p.at_end() || t == TT::RParen || t == TT::Semicolon || t == TT::From || t == TT::Where) break;
      items.push_back(TRY(parse_ternary_grown(p)));
      if (!p.consume(TT::Comma) || p.at_end()) break;
    }
  }
  return items.empty() ? List{} : List{std::move(items)};
}

Result<std::optional<ast::SelectInto>> parse_select_into(Parser& p) {
  using Into = std::optional<ast::SelectInto>;
  ast::SelectInto into;
  auto set_targets = [&](std::vector<ExprPtr> targets) {
    if (targets.size() == 1) {
      into.this_ = std::move(targets.front());
    } else {
      into.this_ = make_null();
      into.expressions = std::move(targets);
    }
  };
  if (match_keyword_sequence(p, {"BULK", "COLLECT", "INTO"})) {
    std::vector<ExprPtr> targets;
    targets.push_back(TRY(parse_ternary_grown(p)));
    while (p.consume(TT::Comma)) targets.push_back(TRY(parse_ternary_grown(p)));
    into.bulk_collect = true;
    set_targets(std::move(targets));
    return Into{std::move(into)};
  }
  if (!p.consume(TT::Into)) return Into{};
  // TEMP, TEMPORARY and UNLOGGED before a name qualify the table; before FROM they are its name.
  // PostgreSQL's family may write TABLE before the name, after them or alone.
  const bool table_word = p.options.dialect && kPostgresDescendants.contains(*p.options.dialect);
  auto name_at = [&](std::size_t offset) {
    const SourceToken* t = p.peek(offset);
    if (table_word && t && t->token_type == TT::Table) t = p.peek(offset + 1);
    return t && is_name_kind(t->token_type);
  };
  const bool qualified = name_at(1);
  if (qualified && (p.consume(TT::Temporary) || match_word(p, "TEMP"))) {
    into.temporary = true;
  } else if (qualified && match_word(p, "UNLOGGED")) {
    into.unlogged = true;
  }
  if (table_word && p.at(TT::Table) && name_at(1)) ++p.index;
  std::vector<ExprPtr> targets;
  targets.push_back(ast::make_node(Kind::Table, TRY(parse_table_ref(p))));
  if (p.consume(TT::Comma)) {
    targets.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma)) targets.push_back(TRY(parse_ternary_grown(p)));
  }
  set_targets(std::move(targets));
  return Into{std::move(into)};
}

// The writer puts the comments after SELECT in front of it; after a token that keeps no
// comments of its own ("(", ")", a set operator, the AS before a table's or view's query, the
// BEGIN of a procedure's body) they are read back from that token.
bool comments_before_select_are_unowned(TT before) noexcept {
  switch (before) {
    case TT::LParen: case TT::RParen: case TT::Union: case TT::Intersect: case TT::Except: case TT::All: case TT::Distinct:
    case TT::As: case TT::Begin:
      return true;
    default: return false;
  }
}

// The comments before SELECT and those after it, which the record keeps.
void keep_comments_around_select(ast::Select& head, const SourceToken* before, const SourceToken& select) {
  head.leading_comments = select.comments();
  if (before && comments_before_select_are_unowned(before->token_type)) head.post_select_comments = before->trailing_comments();
  head.post_select_comments.insert(head.post_select_comments.end(), select.trailing_comments().begin(),
                                   select.trailing_comments().end());
}

// SELECT up to the end of the projection, read into the record (a new one: without comments
// in the text its comment lists stay as they are, empty).
Result<void> parse_select_head(Parser& p, ast::Select& head) {
  const SourceToken* before = p.previous();
  const SourceToken* select = TRY(expect_token(p, TT::Select));
  if (p.text_has_comments) keep_comments_around_select(head, before, *select);
  if (p.at(TT::Hint)) head.hint = parse_hint_comment(p);
  if (at_top_clause(p)) head.top = TRY(parse_top(p));
  if (p.at(TT::Distinct) || (p.at(TT::Unique) && p.is(DialectType::Oracle))) {
    ++p.index;
    head.distinct = true;
    if (p.consume(TT::On)) {
      TRY(expect_token(p, TT::LParen));
      head.distinct_on = TRY(parse_argument_expressions(p, 0));
      TRY(expect_token(p, TT::RParen));
    }
  } else if (check_word(p, "DISTINCTROW")) {
    ++p.index;
    head.distinct = true;
  } else if (p.at(TT::All) && !p.peek_is(1, TT::Dot)) {
    ++p.index;
    // DISTINCT is no column name: SELECT ALL DISTINCT x says two opposite things.
    if (p.at(TT::Distinct)) return std::unexpected(make_parse_error(p, "Expected expression after SELECT ALL, not DISTINCT"));
  }
  if (!head.top && at_top_clause(p)) head.top = TRY(parse_top(p));
  parse_operation_modifiers(p, head.operation_modifiers);
  if (p.consume(TT::As)) {
    if (match_word(p, "STRUCT")) {
      head.kind = "STRUCT";
    } else if (match_word(p, "VALUE")) {
      head.kind = "VALUE";
    } else {
      --p.index;
    }
  }
  head.expressions = TRY(parse_select_expressions(p));
  // Only PostgreSQL reads a SELECT that selects nothing; elsewhere the words after SELECT were
  // meant as something else, and reading on would drop them.
  if (head.expressions.empty() && !p.is(DialectType::PostgreSQL))
    return std::unexpected(make_parse_error(p, "Expected expression after SELECT"));
  if (p.is(DialectType::Redshift)) head.exclude = TRY(parse_redshift_exclude(p, head.expressions));
  head.into = TRY(parse_select_into(p));
  return {};
}

// --- projection list ---

constexpr tokens::TokenTypeSet kListEnd = {TT::Except, TT::From,  TT::Intersect, TT::Into, TT::Limit,     TT::Union,
                                           TT::Where,  TT::Order, TT::Qualify,   TT::Eof,  TT::Semicolon};

constexpr tokens::TokenTypeSet kOperatorFollowers = {
    TT::RParen, TT::LBracket, TT::Comma, TT::Dot, TT::Dash, TT::Plus, TT::Semicolon, TT::Star, TT::Slash,
    TT::Lt,     TT::Lte,      TT::Gt,    TT::Gte, TT::Not,  TT::Eq,   TT::Neq,       TT::And,  TT::Or,
    TT::Amp,    TT::DPipe,    TT::Pipe,  TT::Between, TT::In, TT::Is, TT::Like,      TT::As,   TT::Percent,
};

bool followed_by_operator_or_end(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  return !next || kOperatorFollowers.contains(next->token_type);
}

bool clickhouse_keyword_item(const Parser& p) noexcept {
  if (!p.is(DialectType::ClickHouse)) return false;
  if ((p.at(TT::Intersect) || p.at(TT::Except)) && p.peek_is(1, TT::LParen)) return true;
  return (p.at(TT::From) || p.at(TT::Except)) && (followed_by_operator_or_end(p) || p.peek_is(1, TT::From));
}

bool at_list_end(const Parser& p) {
  if (clickhouse_keyword_item(p)) return false;
  if (p.at_end() || kListEnd.contains(p.current_type())) return true;
  return is_word_kind(p.current_type()) && p.current_text().size() == 4 &&
         check_keyword_text_sequence(p, {"BULK", "COLLECT", "INTO"});
}

bool trailing_comma_ends_list(const Parser& p) noexcept {
  if (!(p.options.allow_trailing_commas || p.is_any(DialectType::ClickHouse, DialectType::Snowflake))) return false;
  if (p.at_end()) return true;
  switch (p.current_type()) {
    case TT::From: return !(p.is(DialectType::ClickHouse) && followed_by_operator_or_end(p));
    case TT::Except: return !(p.peek_is(1, TT::LParen) || p.peek_is(1, TT::Comma));
    // FORMAT and SETTINGS open clauses in ClickHouse only: elsewhere they are names.
    case TT::Format: return p.is(DialectType::ClickHouse) && !p.peek_is(1, TT::LParen);
    case TT::Settings: return p.is(DialectType::ClickHouse) && !(p.peek_is(1, TT::LParen) || p.peek_is(1, TT::LBracket));
    case TT::GroupBy: case TT::Having: case TT::Intersect: case TT::Limit: case TT::RParen: case TT::Semicolon:
    case TT::Union: case TT::Where: case TT::Order: case TT::Eof:
      return true;
    default: return false;
  }
}

// The items of a long projection, counted ahead so that the list is allocated once; a short
// list grows from a few slots, which costs less than the count.
bool opens_bracket(TT t) { return t == TT::LParen || t == TT::LBracket || t == TT::LBrace; }
bool closes_bracket(TT t) { return t == TT::RParen || t == TT::RBracket || t == TT::RBrace; }

// Any closing bracket closes the latest one open; one with none open is passed over.
const std::vector<std::size_t>& bracket_ends(const Parser& p) {
  if (!p.bracket_ends.empty() || p.tokens.empty()) return p.bracket_ends;
  p.bracket_ends.assign(p.tokens.size(), p.tokens.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < p.tokens.size(); ++i) {
    const TT t = p.tokens[i].token_type;
    if (opens_bracket(t)) {
      open.push_back(i);
    } else if (closes_bracket(t) && !open.empty()) {
      p.bracket_ends[open.back()] = i;
      open.pop_back();
    }
  }
  return p.bracket_ends;
}

std::size_t projection_capacity(const Parser& p) {
  if (p.tokens.size() - p.index < 4096) return 8;
  const std::vector<std::size_t>& ends = bracket_ends(p);
  std::size_t commas = 0;
  for (std::size_t i = p.index; i < p.tokens.size(); ++i) {
    const TT t = p.tokens[i].token_type;
    if (opens_bracket(t)) {
      i = ends[i];  // past its closing bracket next
    } else if (closes_bracket(t)) {
      if (t == TT::RParen) break;
    } else {
      if (t == TT::Comma) ++commas;
      if (t == TT::Semicolon || (kListEnd.contains(t) && t != TT::Eof)) break;
    }
  }
  return commas + 1;
}

bool limit_starts_clause(const Parser& p) noexcept {
  const SourceToken* next = p.peek();
  if (!next) return false;
  switch (next->token_type) {
    case TT::Parameter: case TT::Number: case TT::Var: case TT::Identifier: case TT::QuotedIdentifier: case TT::All:
    case TT::LParen: case TT::Case:
      return true;
    // A literal, a signed count or a :name / ${name} placeholder follows no alias either: the
    // writer writes a count of any kind there (TOP 'x', TOP NULL read elsewhere).
    case TT::String: case TT::BitString: case TT::HexString: case TT::ByteString: case TT::NationalString:
    case TT::EscapeString: case TT::RawString: case TT::UnicodeString: case TT::Null: case TT::True: case TT::False:
    case TT::Interval: case TT::Dash: case TT::Plus: case TT::Colon: case TT::Dollar:
      return true;
    // A call opened by a keyword (CAST(9 AS INT), as 9D is written) follows no alias.
    default: return p.peek_is(2, TT::LParen);
  }
}

bool alias_candidate(const Parser& p) {
  switch (p.current_type()) {
    case TT::QuotedIdentifier: case TT::If: case TT::Full: case TT::Left: case TT::Right: case TT::Outer: case TT::Only:
    case TT::Next: case TT::All: case TT::Var:
      return true;
    case TT::String: return p.is_any(DialectType::MySQL, DialectType::SQLite, DialectType::TSQL, DialectType::Fabric);
    case TT::Overlaps: return true;
    case TT::Apply: return p.is(DialectType::ClickHouse) && !p.peek_is(1, TT::LParen);
    default: return is_unreserved_keyword_token(p) || at_clause_keyword(p);
  }
}

bool alias_refused(const Parser& p) {
  const TT t = p.current_type();
  if (at_tsql_batch_separator_line(p)) return true;
  if (check_keyword_text_sequence(p, {"BULK", "COLLECT", "INTO"})) return true;
  if (p.is(DialectType::ClickHouse) && (t == TT::Format || t == TT::Settings)) return true;
  if (t == TT::Fetch || t == TT::Qualify) return true;
  // END closes the block a statement stands in (BEGIN SELECT 1 END); no alias is named so.
  if (t == TT::End && !p.is(DialectType::ClickHouse)) return true;
  // BigQuery FULL [OUTER] UNION ...: the set operation's side, not an alias.
  if (at_bigquery_outer_set_operation(p)) return true;
  if ((t == TT::Limit || t == TT::Offset) && (!p.is_any(DialectType::Hive, DialectType::Spark) || limit_starts_clause(p))) return true;
  if (check_keyword_text_sequence(p, {"GROUP", "BY"}) || check_keyword_text_sequence(p, {"ORDER", "BY"})) return true;
  if (at_window_clause(p)) return true;
  return p.is(DialectType::ClickHouse) && check_word(p, "PARALLEL") && p.peek_is(1, TT::With);
}

bool string_alias_dialect(const Parser& p, bool explicit_as) noexcept {
  return p.is_any(DialectType::MySQL, DialectType::SQLite, DialectType::TSQL, DialectType::Fabric) ||
         (explicit_as && p.is(DialectType::DuckDB));
}

std::vector<std::string> copy_trailing(const Parser& p) { return previous_token_trailing_comments(p); }

// Whether copy_trailing would copy anything: most names have no comment to take.
bool has_trailing(const Parser& p) noexcept { return previous_token_has_trailing_comments(p); }

// An alias's name read into its place: a plain name token, the common case, is written there
// directly rather than moved through a result.
Result<void> read_alias_name(Parser& p, ast::Identifier& name) {
  const TT t = p.current_type();
  if (t == TT::Identifier || t == TT::Var || t == TT::QuotedIdentifier) {
    fill_identifier(name, p.tokens[p.index++], t == TT::QuotedIdentifier);
    return {};
  }
  name = TRY(parse_identifier(p));
  return {};
}

// The comment lists of the item functions below are taken by reference: nearly every item has
// none, and a moved copy of each would be one more list to destroy.
// `l`: the comments before the item, written after the alias's name as after AS.
Result<ExprPtr> parse_implicit_alias(Parser& p, ExprPtr item, std::vector<std::string>& t, const std::vector<std::string>& l) {
  // Built in the node's own storage: the record is large, and a moved copy of it would be one
  // more to destroy.
  ExprPtr node = ast::emplace_node<ast::Alias>(Kind::Alias);
  ast::Alias& alias = node->as<ast::Alias>();
  if (p.at(TT::String) && string_alias_dialect(p, false)) {
    fill_identifier(alias.alias, p.tokens[p.index++], true);
  } else {
    TRY_VOID(read_alias_name(p, alias.alias));
  }
  alias.this_ = std::move(item);
  // Most items have no comments: empty lists are left as they are rather than replaced.
  if (!t.empty()) alias.pre_alias_comments = std::move(t);
  if (std::vector<std::string> trailing = copy_trailing(p); !trailing.empty()) alias.trailing_comments = std::move(trailing);
  if (!l.empty()) alias.trailing_comments.insert(alias.trailing_comments.end(), l.begin(), l.end());
  return node;
}

Result<ExprPtr> parse_explicit_alias(Parser& p, ExprPtr item, std::vector<std::string>& t, const std::vector<std::string>& l) {
  const SourceToken& as = p.tokens[p.index++];
  ExprPtr node = ast::emplace_node<ast::Alias>(Kind::Alias);
  ast::Alias& alias = node->as<ast::Alias>();
  if (p.is(DialectType::ClickHouse)) alias.alias_keyword = token_source_text(p, as);
  // Most AS tokens have no comment: an empty list is not copied.
  std::vector<std::string> a;
  if (!as.trailing_comments().empty()) a = as.trailing_comments().items();
  alias.alias_explicit_as = true;
  if (!t.empty()) alias.pre_alias_comments = std::move(t);
  if (p.consume(TT::LParen)) {
    for (;;) {
      if (p.at_end()) break;
      const TT tt = p.current_type();
      if (!is_name_kind(tt) && tt != TT::String) break;
      alias.column_aliases.push_back(identifier_from_token(p.tokens[p.index], tt == TT::QuotedIdentifier || tt == TT::String));
      ++p.index;
      if (!p.consume(TT::Comma)) break;
    }
    p.consume(TT::RParen);  // a missing ")" is tolerated
    alias.this_ = std::move(item);
    alias.trailing_comments = std::move(a);
    const auto closing = copy_trailing(p);
    alias.trailing_comments.insert(alias.trailing_comments.end(), closing.begin(), closing.end());
    return node;
  }
  const bool string_name = p.at(TT::String) && string_alias_dialect(p, true);
  if (string_name) {
    fill_identifier(alias.alias, p.tokens[p.index++], true);
  } else {
    TRY_VOID(read_alias_name(p, alias.alias));
  }
  // A comment after AS is written after the name, where it reads back.
  std::vector<std::string> comments = std::move(a);
  if (has_trailing(p)) {
    const auto name_comments = copy_trailing(p);
    comments.insert(comments.end(), name_comments.begin(), name_comments.end());
  }
  if (!p.pending_comments.empty()) {
    auto pending = std::exchange(p.pending_comments, {});
    comments.insert(comments.end(), pending.begin(), pending.end());
  } else if (!l.empty()) {
    comments.insert(comments.end(), l.begin(), l.end());
  }
  if (p.is(DialectType::DuckDB) && string_name && alias.alias.name.empty()) {
    // DuckDB AS '' keeps the item without an alias.
    std::vector<std::string> kept = std::move(alias.pre_alias_comments);
    kept.insert(kept.end(), comments.begin(), comments.end());
    return kept.empty() ? std::move(item) : make_annotated(std::move(item), std::move(kept));
  }
  if (p.is(DialectType::Vertica) && p.at(TT::LParen) &&
      ((item->kind() == Kind::Function && word_equals(item->as<ast::Function>().name, "row")) || item->kind() == Kind::Struct)) {
    ++p.index;
    do alias.column_aliases.push_back(TRY(parse_identifier(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  alias.this_ = std::move(item);
  if (!comments.empty()) alias.trailing_comments = std::move(comments);
  return node;
}

// name: expression (dialects whose expression parser leaves a single colon after a name).
Result<ExprPtr> parse_colon_alias(Parser& p, ExprPtr item, std::vector<std::string>& t) {
  const bool name_item = item->kind() == Kind::Identifier || (item->kind() == Kind::Column && !item->as<ast::Column>().table);
  if (!name_item) return item;
  ast::Alias alias;
  alias.alias = item->kind() == Kind::Identifier ? std::move(item->as<ast::Identifier>()) : std::move(item->as<ast::Column>().name);
  const std::vector<std::string> colon = p.tokens[p.index++].trailing_comments();
  alias.this_ = TRY(parse_ternary_grown(p));
  alias.trailing_comments = std::move(t);
  alias.trailing_comments.insert(alias.trailing_comments.end(), colon.begin(), colon.end());
  const auto last = copy_trailing(p);
  alias.trailing_comments.insert(alias.trailing_comments.end(), last.begin(), last.end());
  return ast::make_node(Kind::Alias, std::move(alias));
}

// Items that keep their own trailing comments need no wrapper.
bool carries_own_comments(Kind k) noexcept {
  switch (k) {
    case Kind::Column: case Kind::Subquery: case Kind::Cast: case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div:
    case Kind::Mod: case Kind::BitwiseAnd: case Kind::BitwiseOr: case Kind::BitwiseXor: case Kind::Concat:
    case Kind::Function: case Kind::Paren: case Kind::Annotated:
      return true;
    default: return false;
  }
}

Result<ExprPtr> finish_projection_item(Parser& p, ExprPtr item, std::vector<std::string>& l) {
  // A leading comment a comparison's first operand kept is not the alias's as well.
  if (!l.empty()) drop_comments_held_at_left_edge(*item, l);
  // A comma or FROM (reserved, so never an alias) after an item without comments adds nothing.
  if ((p.at(TT::Comma) || p.at(TT::From)) && l.empty() && !has_trailing(p)) return item;
  std::vector<std::string> t = copy_trailing(p);
  const bool item_has_trailing_comments = !t.empty();
  if (item_has_trailing_comments) drop_comments_held_by(*item, t, *p.previous());
  if (p.at(TT::As)) return parse_explicit_alias(p, std::move(item), t, l);
  if (p.at(TT::Colon)) {
    if (p.peek_is(1, TT::Colon)) return item;
    return parse_colon_alias(p, std::move(item), t);
  }
  if (!p.at_end() && alias_candidate(p) && !alias_refused(p)) return parse_implicit_alias(p, std::move(item), t, l);
  if (item_has_trailing_comments)
    return t.empty() || carries_own_comments(item->kind()) ? std::move(item) : make_annotated(std::move(item), std::move(t));
  if (!l.empty()) return make_annotated(std::move(item), std::move(l));
  return item;
}

// --- star items and ClickHouse column modifiers ---

Result<ExprPtr> parse_boolean_right_side(Parser& p) {
  ExprPtr e = TRY(parse_operator_expression(p));
  e = TRY(parse_and_operators(p, std::move(e)));
  e = TRY(parse_xor_operators(p, std::move(e)));
  return parse_or_operators(p, std::move(e));
}

// ClickHouse: `* = 1`, `* IS NOT NULL` and the like take the star as their left operand.
Result<ExprPtr> parse_star_operator_continuation(Parser& p, ExprPtr star) {
  static constexpr std::pair<TT, Kind> kBinary[] = {
      {TT::And, Kind::And}, {TT::Or, Kind::Or},   {TT::Dash, Kind::Sub}, {TT::Plus, Kind::Add}, {TT::Lt, Kind::Lt},
      {TT::Lte, Kind::Lte}, {TT::Gt, Kind::Gt},   {TT::Gte, Kind::Gte},  {TT::Eq, Kind::Eq},    {TT::Neq, Kind::Neq},
      {TT::Slash, Kind::Div}, {TT::Percent, Kind::Mod},
  };
  if (p.consume(TT::Is)) {
    const bool negated = p.consume(TT::Not);
    ExprPtr right = p.consume(TT::Null) ? make_null() : TRY(parse_boolean_right_side(p));
    ExprPtr is = make_binary(Kind::Is, std::move(star), std::move(right));
    return negated ? make_unary(Kind::Not, std::move(is)) : std::move(is);
  }
  if (p.at(TT::Not) || p.at(TT::In) || p.at(TT::Between) || p.at(TT::Like)) {
    // The predicate forms read the star as their left operand.
    return parse_predicate_operators(p, std::move(star), {});
  }
  const auto* op = std::ranges::find(kBinary, p.current_type(), &std::pair<TT, Kind>::first);
  if (p.at_end() || op == std::end(kBinary)) return star;
  ++p.index;
  ExprPtr right = TRY(parse_boolean_right_side(p));
  return make_binary(op->second, std::move(star), std::move(right));
}

Result<ExprPtr> parse_star_item(Parser& p) {
  ExprPtr item = TRY(parse_star_like_or_operand(p));
  if (!item) {
    const SourceToken& star = p.tokens[p.index++];
    item = TRY(parse_star_modifiers(p, std::nullopt, star.trailing_comments()));
  }
  if (!p.is(DialectType::ClickHouse)) return item;
  item = TRY(parse_clickhouse_column_modifiers(p, std::move(item)));
  return parse_star_operator_continuation(p, std::move(item));
}

bool is_columns_selection(const ExprPtr& item) {
  switch (item->kind()) {
    case Kind::Star: case Kind::Columns: return true;
    case Kind::Function: return word_equals(item->as<ast::Function>().name, "columns");
    case Kind::MethodCall: return word_equals(item->as<ast::MethodCall>().method.name, "columns");
    default: return false;
  }
}

}  // namespace

ast::Hint parse_hint_comment(Parser& p) {
  const SourceToken& token = p.tokens[p.index++];
  ast::Hint hint;
  if (!token.text_view().empty()) hint.expressions.emplace_back(ast::HintExpression::Raw{std::string(token.text_view())});
  return hint;
}

bool at_clause_keyword(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Enum: case TT::Add: case TT::Collate: case TT::Copy: case TT::Get: case TT::Put: case TT::Rename:
    case TT::Show: case TT::Sample:
      return !p.at_end();
    case TT::Format: return !p.at_end() && !p.is(DialectType::ClickHouse);
    case TT::Limit:
    case TT::Offset:
      return !p.at_end() && p.is_any(DialectType::Hive, DialectType::Spark, DialectType::Databricks) && !limit_starts_clause(p);
    default: return false;
  }
}

// The comments after a comma that closes the list follow its last item, which holds them as it
// holds those written after it: kept as the statement's closing ones, they would read back as
// the item's, and a star writes its own before its modifiers.
void keep_comments_after_closing_comma(const Parser& p, ExprPtr& item) {
  if (!p.text_has_comments || !item) return;
  std::vector<std::string> after = previous_token_trailing_comments(p);
  if (after.empty()) return;
  if (item->kind() == Kind::Star) {
    auto& held = item->as<ast::Star>().trailing_comments;
    held.insert(held.end(), after.begin(), after.end());
    return;
  }
  item = with_unheld_trailing_comments(p, std::move(item));
}

Result<std::vector<ExprPtr>> parse_select_expressions(Parser& p) {
  std::vector<ExprPtr> items;
  items.reserve(projection_capacity(p));
  for (bool after_comma = false;; after_comma = true) {
    // A comma before the end of the list closes it in every dialect that reads it there.
    if (at_list_end(p)) {
      if (after_comma) keep_comments_after_closing_comma(p, items.back());
      break;
    }
    // *COLUMNS(...) unpacks a selection into the list: an operand like any other item.
    if (p.at(TT::Star) && !(check_next_word(p, "COLUMNS") && p.peek_is(2, TT::LParen))) {
      items.push_back(TRY(parse_star_item(p)));
    } else {
      std::vector<std::string> l = current_token_comments(p);
      ExprPtr item = TRY(parse_aliasable_item(p));
      if (p.is(DialectType::ClickHouse) && is_columns_selection(item)) item = TRY(parse_clickhouse_column_modifiers(p, std::move(item)));
      items.push_back(TRY(finish_projection_item(p, std::move(item), l)));
      // What is left unplaced is the item's leading comment, which `l` carried.
      p.pending_comments.clear();
    }
    if (!p.consume(TT::Comma)) break;
    if (trailing_comma_ends_list(p)) {
      keep_comments_after_closing_comma(p, items.back());
      break;
    }
  }
  return items;
}

Result<ast::Offset> parse_offset_value(Parser& p) {
  ast::Offset offset;
  offset.this_ = TRY(parse_offset_count(p));
  if (p.consume(TT::Row) || p.consume(TT::Rows)) offset.rows = true;
  return offset;
}

// The expression of the clause read last before LIMIT: a comment after its last token belongs
// to it, not to the LIMIT as well.
ExprPtr* expression_before_limit(ast::Select& select) {
  auto last = [](std::vector<ExprPtr>& list) { return list.empty() ? nullptr : &list.back(); };
  if (select.order_by) return select.order_by->expressions.empty() ? nullptr : &select.order_by->expressions.back().this_;
  if (select.qualify) return &select.qualify->this_;
  if (select.having) return &select.having->this_;
  if (select.group_by) return last(select.group_by->expressions);
  if (select.where_clause) return &select.where_clause->this_;
  if (!select.joins.empty()) return select.joins.back().on ? &select.joins.back().on : &select.joins.back().this_;
  if (select.from) return last(select.from->expressions);
  return last(select.expressions);
}

void append_comments(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// ClickHouse LIMIT n BY columns, the cursor after BY.
Result<void> parse_limit_by(Parser& p, ast::Select& select) {
  if (p.at_end() || p.at(TT::Semicolon) || p.at(TT::RParen))
    return std::unexpected(make_parse_error(p, "Expected expression after LIMIT BY"));
  select.limit_by = TRY(parse_argument_expressions(p, 0));
  if (!p.consume(TT::Limit)) return {};
  // LIMIT n BY x LIMIT m: the limit holds the per-group count, the overall count is kept as the
  // query's FETCH FIRST m ROWS ONLY, which is what it means. Its offset and ties have no place.
  ast::Fetch overall;
  overall.direction = "FIRST";
  overall.count = TRY(parse_expression(p));
  overall.rows = true;
  if (p.at(TT::Comma) || p.at(TT::Offset) || (p.at(TT::With) && p.peek_is(1, TT::Ties)))
    return std::unexpected(make_parse_error(p, "An offset or WITH TIES on the LIMIT after LIMIT BY is not supported"));
  select.fetch = std::move(overall);
  return {};
}

ast::VerticaSelectExtensions& vertica_extensions(ast::Select& select) {
  if (!select.vertica) select.vertica.emplace();
  return *select.vertica;
}

const ast::Expression* last_of(const std::vector<ExprPtr>& list) { return list.empty() ? nullptr : list.back().get(); }

// The grouping key written last, where nothing (WITH TOTALS, the clause's comments) follows it.
const ast::Expression* last_grouping_key(const ast::GroupBy& group) {
  return group.totals || !group.comments.empty() ? nullptr : last_of(group.expressions);
}

// The ON condition or the source a join ends with, where no USING list or other part follows.
const ast::Expression* last_join_part(const ast::Join& join) {
  if (!join.using_.empty() || join.match_condition || !join.pivots.empty() || !join.comments.empty()) return nullptr;
  return join.on ? join.on.get() : join.this_.get();
}

// Clauses written after the sources that hold no key this looks at.
bool has_clause_after_sources(const ast::Select& select) {
  return select.prewhere || !select.lateral_views.empty() || select.sample || select.connect || select.into ||
         select.vertica || select.exclude;
}

// The node written last before LIMIT, where nothing else is: the ordering key that ends the
// query, the condition or grouping key of one with no later clause, or the last join, source or
// select item of one with no clause after them.
const ast::Expression* written_last_before_limit(const ast::Select& select) {
  if (select.distribute_by || select.cluster_by || select.sort_by) return nullptr;
  if (select.order_by) {
    if (select.order_by->expressions.empty()) return nullptr;
    const ast::Ordered& last = select.order_by->expressions.back();
    const bool modified = last.desc || last.explicit_asc || last.nulls_first || last.with_fill;
    return modified ? nullptr : last.this_.get();
  }
  if (select.windows) return nullptr;
  if (select.qualify) return select.qualify->this_.get();
  if (select.having) return select.having->this_.get();
  if (select.group_by) return last_grouping_key(*select.group_by);
  if (select.where_clause) return select.where_clause->this_.get();
  if (has_clause_after_sources(select)) return nullptr;
  if (!select.joins.empty()) return last_join_part(select.joins.back());
  if (select.from) return last_of(select.from->expressions);
  return last_of(select.expressions);
}

// The comments written last before LIMIT, with those the node there holds from before it
// (WHERE /* c */ x, ORDER BY /* c */ e): read back, they are the limit's, so they are the
// limit's on the first read as well.
std::vector<std::string> comments_before_limit(const Parser& p, const ast::Select& select) {
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  const ast::Expression* last = written_last_before_limit(select);
  if (!last) return comments;
  std::vector<std::string> held = comments_held_on_right_edge(*last);
  drop_comments_held_by(*last, comments);
  append_comments(held, comments);
  return held;
}

// LIMIT v, LIMIT o, v and OFFSET in the SELECT's fixed order; OFFSET may also come first.
Result<void> parse_select_limit_and_offset(Parser& p, ast::Select& select) {
  if (p.at(TT::Limit)) {
    std::vector<std::string> comments = comments_before_limit(p, select);
    if (ExprPtr* before = expression_before_limit(select)) take_comments_from_right_edge(*before, comments);
    append_comments(comments, p.current()->comments());
    ++p.index;
    LimitValue limit = TRY(parse_limit_percent(p));
    if (p.consume(TT::Comma)) {
      // LIMIT offset, count has no PERCENT form: the percent would be lost.
      if (limit.percent) return std::unexpected(make_parse_error(p, "Invalid LIMIT offset/count combination"));
      select.offset = ast::Offset{std::move(limit.value), std::nullopt};
      limit = LimitValue{TRY(parse_expression(p)), false};
    }
    // The writer puts the clause's comments after its value, where they are read back.
    std::vector<std::string> after_value = previous_token_trailing_comments(p);
    drop_comments_held_by(*limit.value, after_value, *p.previous());
    comments.insert(comments.end(), after_value.begin(), after_value.end());
    if (p.at(TT::With) && p.peek_is(1, TT::Ties)) {
      // LIMIT n WITH TIES keeps the rows tied with the last one: the FETCH FIRST n ROWS WITH
      // TIES of the tree, so the ties are not lost.
      p.index += 2;
      ast::Fetch fetch;
      fetch.direction = "FIRST";
      fetch.count = comments.empty() ? std::move(limit.value) : make_annotated(std::move(limit.value), std::move(comments));
      fetch.percent = limit.percent;
      fetch.rows = true;
      fetch.with_ties = true;
      select.fetch = std::move(fetch);
    } else {
      select.limit = ast::Limit{std::move(limit.value), limit.percent, std::move(comments)};
    }
    // Vertica LIMIT n OVER (PARTITION BY ... ORDER BY ...) limits each partition.
    if (p.is(DialectType::Vertica) && p.at(TT::Over) && p.peek_is(1, TT::LParen)) {
      ++p.index;
      vertica_extensions(select).limit_over = TRY(parse_window_specification(p));
      // Vertica also takes the query's ORDER BY after the partitioned LIMIT.
      if (!select.order_by) select.order_by = TRY(parse_order_by_clause(p));
    }
  }
  if (!select.offset && p.consume(TT::Offset)) {
    select.offset = TRY(parse_offset_value(p));
    if (!select.limit && p.consume(TT::Limit)) {
      LimitValue limit = TRY(parse_limit_percent(p));
      select.limit = ast::Limit{std::move(limit.value), limit.percent, {}};
    }
  }
  if (p.is(DialectType::ClickHouse) && select.limit && p.consume(TT::By)) TRY_VOID(parse_limit_by(p, select));
  return {};
}

namespace {

// A query block that stops here, as most do after a clause or two, reads none of the clauses
// after it: each reader would only look at the token and pass; the source dialect is still set.
bool select_block_stops(const Parser& p) noexcept {
  return p.at_end() || p.at(TT::RParen) || p.at(TT::Semicolon);
}

ExprPtr stopped_select(const Parser& p, ExprPtr node) {
  ast::Select& select = node->as<ast::Select>();
  select.source_dialect = select_source_dialect(p.options.dialect, select);
  return node;
}

// LIMIT and OFFSET in either order, then FETCH (and in PostgreSQL an OFFSET after it).
Result<void> parse_row_limits(Parser& p, ast::Select& select) {
  TRY_VOID(parse_select_limit_and_offset(p, select));
  if (!p.at(TT::Fetch)) return {};
  const bool limited = select.limit || select.fetch;
  std::vector<std::string> held = previous_token_trailing_comments(p);
  std::vector<std::string> comments = held;
  append_comments(comments, p.current()->comments());
  ++p.index;
  select.fetch = TRY(parse_fetch_clause(p, std::move(comments)));
  // Held by the clause (its count, or itself without one), they leave the clause before.
  if (ExprPtr* before = expression_before_limit(select)) take_comments_from_right_edge(*before, held);
  if (limited) return std::unexpected(make_parse_error(p, "LIMIT and FETCH cannot be combined in the same query"));
  // PostgreSQL takes OFFSET after FETCH too: FETCH FIRST 1 ROW ONLY OFFSET 1.
  if (p.is(DialectType::PostgreSQL) && !select.offset && p.consume(TT::Offset)) select.offset = TRY(parse_offset_value(p));
  return {};
}

}  // namespace

Result<ExprPtr> parse_select(Parser& p) {
  // Built in place: the record is large, and a SELECT is made once per query block.
  ExprPtr node = ast::emplace_node<ast::Select>(Kind::Select);
  ast::Select& select = node->as<ast::Select>();
  TRY_VOID(parse_select_head(p, select));
  if (p.consume(TT::From)) select.from = ast::From{TRY(parse_from_items(p))};
  if (select_block_stops(p)) return stopped_select(p, std::move(node));
  select.joins = TRY(parse_joins(p));
  // A PIVOT after the joins pivots the joined rows; its source is the last join's.
  while (!select.joins.empty() && (p.at(TT::Pivot) || p.at(TT::Unpivot))) {
    const bool unpivot = p.tokens[p.index++].token_type == TT::Unpivot;
    ExprPtr pivot = unpivot ? TRY(parse_unpivot_clause(p, make_null())) : TRY(parse_pivot_clause(p, make_null()));
    select.joins.back().pivots.push_back(std::move(pivot));
  }
  select.lateral_views = TRY(parse_lateral_views(p));
  if (p.consume(TT::Prewhere)) select.prewhere = TRY(parse_expression(p));
  // A condition ending in a node that holds no comments (IN (...), EXISTS (...)) keeps the
  // comment after it.
  if (p.consume(TT::Where)) select.where_clause = ast::Where{with_unheld_trailing_comments(p, TRY(parse_expression(p)))};
  if (select_block_stops(p)) return stopped_select(p, std::move(node));
  if (auto series = TRY(parse_vertica_timeseries(p))) vertica_extensions(select).timeseries.emplace(std::move(*series));
  select.connect = TRY(parse_hierarchical_clause(p));
  select.group_by = TRY(parse_group_by_clause(p));
  if (select_block_stops(p)) return stopped_select(p, std::move(node));
  if (p.at(TT::Having)) {
    std::vector<std::string> comments = current_token_comments(p);
    ++p.index;
    select.having = ast::Having{with_unheld_trailing_comments(p, TRY(parse_expression(p))), std::move(comments)};
  }
  if (auto match = TRY(parse_vertica_match_clause(p))) vertica_extensions(select).match_clause.emplace(std::move(*match));
  if (p.consume(TT::Qualify)) select.qualify = ast::Qualify{with_unheld_trailing_comments(p, TRY(parse_expression(p)))};
  TRY_VOID(parse_window_and_distribution_clauses(p, select));
  TRY_VOID(parse_select_tail(p, select));
  if (select.vertica.has_value() && select.vertica->match_clause.has_value() && (select.distinct || select.group_by || select.having))
    return std::unexpected(make_parse_error(p, "MATCH cannot be combined with DISTINCT, GROUP BY or HAVING"));
  return node;
}

Result<void> parse_select_tail(Parser& p, ast::Select& select) {
  select.order_by = TRY(parse_order_by_clause(p));
  // Past a Vertica MATCH clause the block still has its combination check.
  if (!select.vertica && select_block_stops(p)) {
    select.source_dialect = select_source_dialect(p.options.dialect, select);
    return {};
  }
  TRY_VOID(parse_row_limits(p, select));
  // One row limit per query: a TOP beside LIMIT or FETCH has no single meaning.
  if (select.top && (select.limit || select.fetch))
    return std::unexpected(make_parse_error(p, select.limit ? "TOP and LIMIT cannot be combined in the same query"
                                                            : "TOP and FETCH cannot be combined in the same query"));
  if (p.at(TT::TableSample) || p.at(TT::Sample) || p.at(TT::Using)) select.sample = TRY(parse_query_sample(p));
  TRY_VOID(parse_select_closing_clauses(p, select));
  // PostgreSQL reads the row limit after the locking clauses too: ... FOR UPDATE LIMIT 1.
  const bool limited = select.limit || select.offset || select.fetch;
  const bool limit_follows = p.at(TT::Limit) || p.at(TT::Offset) || p.at(TT::Fetch);
  if (p.is(DialectType::PostgreSQL) && !select.locks.empty() && !limited && limit_follows) {
    TRY_VOID(parse_row_limits(p, select));
    select.source_dialect = select_source_dialect(p.options.dialect, select);
  }
  return {};
}

bool is_select_modifier_word(std::string_view word) noexcept {
  return word_equals(word, "DISTINCTROW") ||
         std::ranges::any_of(kOperationModifiers, [&](std::string_view m) { return word_equals(word, m); });
}

}  // namespace trelvane::parser
