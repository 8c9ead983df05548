// Table-level constraints (PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, EXCLUDE, ClickHouse ASSUME,
// DEFAULT ... FOR) and the REFERENCES clause with its referential actions. The caller reads
// CONSTRAINT name and passes the name in.
#include "parser/core/comment_ownership.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using TC = ast::TableConstraint;

// Consumes nothing when neither word is there, so callers can try it at once after the constraint
// keyword.
std::optional<std::string> read_clustering(Parser& p) {
  if (match_word(p, "CLUSTERED")) return "CLUSTERED";
  if (match_word(p, "NONCLUSTERED")) return "NONCLUSTERED";
  return std::nullopt;
}

// The clustering word is written before the column list and the other modifiers after it. Callers
// therefore read it early and hand it over here, where it is assigned last and so decides the
// final value.
ast::ConstraintModifiers modifiers_with_clustering(Parser& p, std::optional<std::string> clustered) {
  ast::ConstraintModifiers m = parse_constraint_modifiers(p);
  m.clustered = std::move(clustered);
  return m;
}

// name [(n)] [ASC|DESC], ...: prefix lengths and directions stay in the name text.
Result<std::vector<ast::Identifier>> parse_constraint_column_list(Parser& p) {
  std::vector<ast::Identifier> columns;
  do {
    const SourceToken* first = p.current_or_last();
    // Must be taken before the name is parsed, since the cursor then moves past the token that
    // shows the quoting.
    const bool quoted = !p.at_end() && p.at(TT::QuotedIdentifier);
    std::string name = TRY(parse_name_unreserved(p));
    // Comments are collected before a length or direction is read; later the previous token would
    // no longer be the name. The pointer difference turns the first token into its index.
    std::vector<std::string> trailing = first ? comments_of_name_from(p, static_cast<std::size_t>(first - p.tokens.data()))
                                              : previous_token_trailing_comments(p);
    if (p.consume(TT::LParen)) {
      // For title(20) DESC the name becomes "title(20)" here and "title(20) DESC" below, all in
      // one identifier.
      if (p.at(TT::Number)) name += "(" + std::string(p.tokens[p.index++].text_view()) + ")";
      TRY(expect_token(p, TT::RParen));
    }
    if (p.consume(TT::Asc)) name += " ASC";
    else if (p.consume(TT::Desc)) name += " DESC";
    ast::Identifier id = make_identifier(std::move(name));
    id.quoted = quoted;
    id.trailing_comments = std::move(trailing);
    const SourceToken& last = *p.previous();
    // The span runs from the first token of the name to the last one consumed, so it covers the
    // length and direction too.
    id.span = ast::Span{first ? first->span.start : 0, last.span.end, last.span.line, last.span.column};
    columns.push_back(std::move(id));
  } while (p.consume(TT::Comma));
  return columns;
}

// An absent INCLUDE gives an empty list and is no error; once the word is read, the parentheses
// are required.
Result<std::vector<ast::Identifier>> parse_include_columns(Parser& p) {
  if (!match_word(p, "INCLUDE")) return std::vector<ast::Identifier>{};
  TRY(expect_token(p, TT::LParen));
  std::vector<ast::Identifier> names = TRY(parse_column_name_list(p));
  TRY(expect_token(p, TT::RParen));
  return names;
}

// A ClickHouse key read from `start`: a key that is no plain name keeps its text as written,
// never a placeholder, and the comments among its tokens stay after it.
ast::Identifier clickhouse_key_text(const Parser& p, const ast::Expression& item, std::size_t start) {
  // An Annotated wrapper is looked through first, so that a plain name inside it is still
  // recognised as a plain name.
  const ast::Expression& value = item.kind() == Kind::Annotated ? *item.as<ast::Annotated>().this_ : item;
  ast::Identifier key = make_identifier(option_value_text(value).value_or(join_token_texts(p, start, p.index)));
  // The token range ends at the cursor, so this must run right after the key was parsed and before
  // anything more is consumed.
  for (std::size_t i = start; i < p.index; ++i) {
    const SourceToken& t = p.tokens[i];
    key.trailing_comments.insert(key.trailing_comments.end(), t.comments().begin(), t.comments().end());
    key.trailing_comments.insert(key.trailing_comments.end(), t.trailing_comments().begin(), t.trailing_comments().end());
  }
  return key;
}

// The key columns of PRIMARY KEY ( ... ) by dialect: Databricks marks TIMESERIES columns,
// ClickHouse keys are expressions kept as their text.
Result<void> parse_primary_key_list(Parser& p, TC::PrimaryKey& key) {
  // An empty list is accepted. The closing parenthesis stays unread here in every case, as the
  // caller expects it.
  if (p.at(TT::RParen)) return {};
  if (p.is(DialectType::Databricks)) {
    do {
      ast::Identifier name = TRY(parse_identifier(p));
      // A TIMESERIES column goes into both lists, so it is copied here before the move on the next
      // line empties it.
      if (match_word(p, "TIMESERIES")) key.timeseries_columns.push_back(name);
      key.columns.push_back(std::move(name));
    } while (p.consume(TT::Comma));
  } else if (p.is(DialectType::ClickHouse)) {
    do {
      const std::size_t start = p.index;
      ExprPtr item = TRY(parse_ternary_grown(p));
      key.columns.push_back(clickhouse_key_text(p, *item, start));
    } while (p.consume(TT::Comma));
  } else {
    key.columns = TRY(parse_constraint_column_list(p));
  }
  return {};
}

// The cursor must stand on PRIMARY with KEY behind it; the dispatcher has checked both, so they
// are skipped unseen.
Result<TC> parse_primary_key(Parser& p, std::optional<ast::Identifier> name) {
  p.index += 2;
  std::optional<std::string> clustered = read_clustering(p);
  TC::PrimaryKey key;
  // Settled before an inline name is looked for, because that name lands in the same variable. It
  // keeps CONSTRAINT pk PRIMARY KEY (a) apart from PRIMARY KEY pk (a).
  key.has_constraint_keyword = name.has_value();
  const bool clickhouse = p.is(DialectType::ClickHouse);
  // ClickHouse is left out because a bare word after PRIMARY KEY is the key column there, not a
  // constraint name.
  if (!name && !clickhouse) {
    if (!p.at_end() && is_name_kind(p.current_type())) name = TRY(parse_identifier_strict(p));
    else if (p.is(DialectType::MySQL) && p.at(TT::String)) name = make_quoted_identifier(TRY(consume_token_text(p)));
  }
  key.name = std::move(name);
  const bool bare_column = !p.at_end() && (is_name_kind(p.current_type()) || (!p.at(TT::LParen) && is_unreserved_keyword_token(p)));
  // ClickHouse allows PRIMARY KEY id with no parentheses, which gives one column. In the other
  // dialects a word still standing here fails on the expected parenthesis.
  if (clickhouse && bare_column) {
    key.columns.push_back(TRY(parse_identifier(p)));
  } else {
    TRY(expect_token(p, TT::LParen));
    TRY_VOID(parse_primary_key_list(p, key));
    TRY(expect_token(p, TT::RParen));
  }
  key.include_columns = TRY(parse_include_columns(p));
  key.modifiers = modifiers_with_clustering(p, std::move(clustered));
  return TC{std::move(key)};
}

// Yields one of two records: a Unique constraint, or an Index of kind UNIQUE when INDEX or KEY was
// written before a parenthesized list.
Result<TC> parse_unique(Parser& p, std::optional<ast::Identifier> name) {
  ++p.index;
  std::optional<std::string> clustered = read_clustering(p);
  const bool key_word = p.consume(TT::Index) || p.consume(TT::Key);
  const bool nulls_not_distinct = match_keyword_sequence(p, {"NULLS", "NOT", "DISTINCT"});
  // Saved before an inline name can fill the variable, so it is true only for a name the caller
  // passed in.
  const bool named = name.has_value();
  // A word counts as a name only with a parenthesis behind it. UNIQUE u (a) has name u and column
  // a, while in UNIQUE a the word is left for the branch below as the column.
  if (!name && !p.at_end() && is_name_kind(p.current_type()) && p.peek_is(1, TT::LParen)) name = TRY(parse_identifier_strict(p));
  if (!p.at(TT::LParen)) {
    TC::Unique unique;
    unique.name = std::move(name);
    unique.columns.push_back(make_identifier(TRY(expect_name_text(p))));
    unique.has_constraint_keyword = named;
    unique.nulls_not_distinct = nulls_not_distinct;
    unique.modifiers = modifiers_with_clustering(p, std::move(clustered));
    return TC{std::move(unique)};
  }
  ++p.index;
  std::vector<ast::Identifier> columns;
  std::vector<ast::IndexKeyPart> key_parts;
  // MySQL key parts can hold more than a name, so they are kept as parts beside the column names
  // drawn from them; elsewhere key_parts stays empty.
  if (key_word && p.is(DialectType::MySQL)) std::tie(columns, key_parts) = key_parts_to_column_names(TRY(parse_index_key_parts(p)));
  else columns = TRY(parse_constraint_column_list(p));
  TRY(expect_token(p, TT::RParen));
  ast::ConstraintModifiers modifiers = modifiers_with_clustering(p, std::move(clustered));
  if (key_word) {
    TC::Index index;
    index.name = std::move(name);
    index.columns = std::move(columns);
    index.key_parts = std::move(key_parts);
    index.kind = "UNIQUE";
    index.modifiers = std::move(modifiers);
    index.use_key_keyword = true;
    return TC{std::move(index)};
  }
  TC::Unique unique;
  unique.name = std::move(name);
  unique.columns = std::move(columns);
  unique.columns_parenthesized = true;
  unique.modifiers = std::move(modifiers);
  unique.has_constraint_keyword = named;
  unique.nulls_not_distinct = nulls_not_distinct;
  return TC{std::move(unique)};
}

// Referential actions have two homes. After REFERENCES they belong to the reference and are read
// by its own parser; without it they are stored on the key itself.
Result<TC> parse_foreign_key(Parser& p, std::optional<ast::Identifier> name) {
  p.index += 2;
  TC::ForeignKey key;
  key.name = std::move(name);
  TRY(expect_token(p, TT::LParen));
  key.columns = TRY(parse_column_name_list(p));
  TRY(expect_token(p, TT::RParen));
  if (p.consume(TT::References)) {
    key.references = TRY(parse_references_clause(p));
  } else {
    // ON DELETE and ON UPDATE may come in either order here, and a repeated one replaces the
    // earlier. ON is consumed only together with its event.
    for (;;) {
      if (p.at(TT::On) && p.peek_is(1, TT::Delete)) {
        p.index += 2;
        key.on_delete = TRY(parse_referential_action(p));
      } else if (p.at(TT::On) && p.peek_is(1, TT::Update)) {
        p.index += 2;
        key.on_update = TRY(parse_referential_action(p));
      } else {
        break;
      }
    }
  }
  key.modifiers = parse_constraint_modifiers(p);
  return TC{std::move(key)};
}

// ( expression ) or ( query ); ClickHouse also an unparenthesized expression.
Result<ExprPtr> parse_check_condition(Parser& p) {
  if (p.consume(TT::LParen)) {
    // A query is told from an expression by its first word, SELECT or WITH, before either parser
    // runs.
    ExprPtr condition = (p.at(TT::Select) || p.at(TT::With)) ? TRY(parse_statement(p)) : TRY(parse_expression(p));
    TRY(expect_token(p, TT::RParen));
    return condition;
  }
  if (p.is(DialectType::ClickHouse)) return parse_or_level_expression(p);
  // Reached only when no opening parenthesis is there, so this call fails and serves to raise the
  // usual error; the return below just completes the function.
  TRY(expect_token(p, TT::LParen));
  return ExprPtr{};
}

Result<TC> parse_check(Parser& p, std::optional<ast::Identifier> name) {
  ++p.index;
  TC::Check check;
  check.name = std::move(name);
  check.expression = TRY(parse_check_condition(p));
  check.modifiers = parse_constraint_modifiers(p);
  return TC{std::move(check)};
}

// One EXCLUDE element: its tokens up to WITH as text, then the operator token.
Result<ast::ExcludeElement> parse_exclude_element(Parser& p) {
  std::string text;
  int depth = 0;
  while (!p.at_end()) {
    const TT t = p.current_type();
    // WITH or a closing parenthesis ends the element only outside nested parentheses, so those
    // inside a function call stay in the text.
    if ((t == TT::RParen && depth == 0) || (t == TT::With && depth == 0)) break;
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen) --depth;
    const SourceToken& token = p.tokens[p.index++];
    if (!text.empty()) text += ' ';
    // A string token's text comes without its quotes, so they are put back to keep the literal a
    // literal.
    text += t == TT::String ? single_quoted(token.text_view()) : std::string(token.text_view());
  }
  // Tokens were joined with single spaces, and this takes out those around punctuation: "lower ( a
  // , b )" ends as "lower(a, b)". Each replacement shortens the text by one character, so the
  // inner loop ends.
  for (auto [from, to] : {std::pair{" (", "("}, {" )", ")"}, {"( ", "("}, {" ,", ","}})
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, 2, to);
  ast::ExcludeElement element;
  element.expression = std::move(text);
  TRY(expect_token(p, TT::With));
  // The operator is one token: room WITH = gives the text room and the operator =.
  element.operator_ = TRY(consume_token_text(p));
  return element;
}

// The optional clauses are read in one fixed order: USING, elements, INCLUDE, WITH parameters,
// tablespace, WHERE, modifiers. One written out of turn is not picked up here.
Result<TC> parse_exclude(Parser& p, std::optional<ast::Identifier> name) {
  ++p.index;
  TC::Exclude exclude;
  exclude.name = std::move(name);
  if (p.consume(TT::Using)) exclude.using_ = TRY(expect_name_text(p));
  TRY(expect_token(p, TT::LParen));
  do exclude.elements.push_back(TRY(parse_exclude_element(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  exclude.include_columns = TRY(parse_include_columns(p));
  if (p.consume(TT::With)) {
    TRY(expect_token(p, TT::LParen));
    do {
      std::string key = TRY(expect_name_text(p));
      TRY(expect_token(p, TT::Eq));
      exclude.with_params.emplace_back(std::move(key), TRY(consume_token_text(p)));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  // USING INDEX without TABLESPACE is left for the caller.
  const SourceToken* third = p.peek(2);
  // All three words are checked before any is consumed, and the third may not exist near the end
  // of input, hence the null test.
  if (p.at(TT::Using) && p.peek_is(1, TT::Index) && third && is_word_kind(third->token_type) &&
      word_equals(third->text_view(), "TABLESPACE")) {
    p.index += 3;
    exclude.using_index_tablespace = TRY(expect_name_text(p));
  }
  if (p.consume(TT::Where)) {
    TRY(expect_token(p, TT::LParen));
    exclude.where_clause = TRY(parse_expression(p));
    TRY(expect_token(p, TT::RParen));
  }
  exclude.modifiers = parse_constraint_modifiers(p);
  return TC{std::move(exclude)};
}

// Takes off one layer only, so ((x)) becomes (x). A null or an expression of another kind comes
// back unchanged.
ExprPtr without_paren(ExprPtr e) {
  if (e && e->kind() == Kind::Paren) return std::move(e->as<ast::Paren>().this_);
  return e;
}

// Takes what the dispatcher did not match, including PRIMARY or FOREIGN without KEY, which ends in
// the error below.
Result<TC> parse_constraint_fallback(Parser& p, std::optional<ast::Identifier> name) {
  if (p.is(DialectType::ClickHouse) && match_word(p, "ASSUME")) {
    TC::Assume assume;
    assume.name = std::move(name);
    // A parenthesized query goes to the statement parser, so its parentheses are consumed here;
    // for an expression they are part of what is parsed and are removed afterwards.
    if (p.at(TT::LParen) && (p.peek_is(1, TT::Select) || p.peek_is(1, TT::With))) {
      ++p.index;
      assume.expression = TRY(parse_statement(p));
      TRY(expect_token(p, TT::RParen));
    } else {
      assume.expression = without_paren(TRY(parse_ternary_grown(p)));
    }
    return TC{std::move(assume)};
  }
  if (p.consume(TT::Default)) {
    TC::Default def;
    def.name = std::move(name);
    def.expression = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::For));
    def.column = TRY(parse_identifier_strict(p));
    return TC{std::move(def)};
  }
  return std::unexpected(make_parse_error(p, "Expected PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, or EXCLUDE"));
}

// FULL has a token type of its own, while SIMPLE and PARTIAL are compared as words in any letter
// case. The end test must come before the token is read.
std::optional<ast::MatchType> read_match_type(Parser& p) {
  if (p.consume(TT::Full)) return ast::MatchType::Full;
  if (p.at_end() || !is_word_kind(p.current_type())) return std::nullopt;
  const std::string word = ascii_upper(p.tokens[p.index++].text_view());
  if (word == "SIMPLE") return ast::MatchType::Simple;
  if (word == "PARTIAL") return ast::MatchType::Partial;
  return std::nullopt;
}

// Reads each event at most once, in either order. ON UPDATE CASCADE ON DELETE SET NULL fills both
// fields and sets on_update_first, which is the only record of the order.
Result<void> read_actions(Parser& p, ast::ForeignKeyRef& ref) {
  auto at_event = [&](TT event) { return p.at(TT::On) && p.peek_is(1, event); };
  const bool delete_first = at_event(TT::Delete);
  // With neither event ahead nothing is consumed, so an ON that belongs to something else stays
  // for the caller.
  if (!delete_first && !at_event(TT::Update)) return {};
  p.index += 2;
  if (delete_first) {
    ref.on_delete = TRY(parse_referential_action(p));
    if (at_event(TT::Update)) {
      p.index += 2;
      ref.on_update = TRY(parse_referential_action(p));
    }
  } else {
    ref.on_update_first = true;
    ref.on_update = TRY(parse_referential_action(p));
    if (at_event(TT::Delete)) {
      p.index += 2;
      ref.on_delete = TRY(parse_referential_action(p));
    }
  }
  return {};
}

}  // namespace

Result<ast::ReferentialAction> parse_referential_action(Parser& p) {
  if (p.consume(TT::Cascade)) return ast::ReferentialAction::Cascade;
  if (p.consume(TT::Restrict)) return ast::ReferentialAction::Restrict;
  // SET is consumed only together with NULL or DEFAULT, so SET before another word falls through
  // to the error with the cursor still on it.
  if (p.at(TT::Set) && p.peek_is(1, TT::Null)) {
    p.index += 2;
    return ast::ReferentialAction::SetNull;
  }
  if (p.at(TT::Set) && p.peek_is(1, TT::Default)) {
    p.index += 2;
    return ast::ReferentialAction::SetDefault;
  }
  if (p.consume(TT::No)) {
    // ACTION is optional: NO by itself also gives NoAction.
    if (p.at(TT::Var) && word_equals(p.current_text(), "ACTION")) ++p.index;
    return ast::ReferentialAction::NoAction;
  }
  return std::unexpected(make_parse_error(p, "Expected CASCADE, SET NULL, SET DEFAULT, RESTRICT, or NO ACTION"));
}

// Starts behind the word REFERENCES, which the caller has consumed. The column list may be missing
// and then stays empty.
Result<ast::ForeignKeyRef> parse_references_clause(Parser& p) {
  ast::ForeignKeyRef ref;
  ref.table = TRY(parse_table_ref(p));
  if (p.consume(TT::LParen)) {
    ref.columns = TRY(parse_column_name_list(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.consume(TT::Match)) ref.match_type = read_match_type(p);
  TRY_VOID(read_actions(p, ref));
  // MATCH may stand on either side of the actions. For ON DELETE CASCADE MATCH FULL it is found
  // here, and match_after_actions becomes true because an action came first.
  if (!ref.match_type && p.consume(TT::Match)) {
    ref.match_after_actions = ref.on_delete || ref.on_update;
    ref.match_type = read_match_type(p);
  }
  // The field has three states: true, false, and unset when nothing was written. NOT is looked at
  // together with the next word, so the NOT of NOT NULL is left alone.
  if (match_word(p, "DEFERRABLE")) ref.deferrable = true;
  else if (p.at(TT::Not) && check_next_word(p, "DEFERRABLE")) {
    p.index += 2;
    ref.deferrable = false;
  }
  return ref;
}

// Chooses the reader by the current token without consuming it, and each reader skips its own
// keywords. PRIMARY and FOREIGN need KEY behind them because their readers skip two tokens. The
// name is moved only in a branch that returns, so it is still whole for the fallback after a
// break.
Result<ast::TableConstraint> parse_table_constraint(Parser& p, std::optional<ast::Identifier> name) {
  switch (p.current_type()) {
    case TT::PrimaryKey:
      if (p.peek_is(1, TT::Key)) return parse_primary_key(p, std::move(name));
      break;
    case TT::ForeignKey:
      if (p.peek_is(1, TT::Key)) return parse_foreign_key(p, std::move(name));
      break;
    case TT::Unique: return parse_unique(p, std::move(name));
    case TT::Check: return parse_check(p, std::move(name));
    case TT::Exclude: return parse_exclude(p, std::move(name));
    default: break;
  }
  return parse_constraint_fallback(p, std::move(name));
}

}  // namespace trelvane::parser
