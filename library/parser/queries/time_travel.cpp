// Time travel on a table reference: CHANGES, AT/BEFORE (kind => expr), FOR SYSTEM_TIME (kept as
// text), VERSION/TIMESTAMP AS OF and Dremio's AT TIMESTAMP/SNAPSHOT. A clause after a factor
// that is not a table is read and has nowhere to go.
#include "parser/queries/table_suffixes.h"

#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

ast::TableRef* table_of(ast::Expression& factor) {
  return factor.kind() == Kind::Table ? &factor.as<ast::TableRef>() : nullptr;
}

ExprPtr upper_identifier(std::string_view word) { return ast::make_node(Kind::Identifier, make_identifier(ascii_upper(word))); }

// A table-travel clause after a factor that has no place for it is refused, not dropped.
Result<void> store_or_refuse(Parser& p, ast::Expression& factor, std::string_view clause) {
  if (table_of(factor)) return {};
  return std::unexpected(make_parse_error(p, std::string(clause) + " applies to a table name only"));
}

// Moves to the first token outside parentheses whose type is in `ends` (or the end), so that
// a bound such as CURRENT_TIMESTAMP() or f(a, b) is taken whole.
void skip_to_bound_end(Parser& p, const tokens::TokenTypeSet& ends) {
  std::size_t depth = 0;
  while (!p.at_end() && !p.at(TT::Eof)) {
    if (p.at(TT::LParen)) ++depth;
    else if (depth > 0 && p.at(TT::RParen)) --depth;
    else if (depth == 0 && ends.contains(p.current_type())) break;
    ++p.index;
  }
}

// Tokens up to (not including) the first whose type is in `ends`, as one line of SQL. A bound
// with no tokens would be written as a clause the engines refuse: it is an error here.
Result<std::string> bound_text(Parser& p, const tokens::TokenTypeSet& ends, std::string_view after) {
  const std::size_t start = p.index;
  skip_to_bound_end(p, ends);
  if (p.index == start) return std::unexpected(make_parse_error(p, "Expected a value after FOR SYSTEM_TIME " + std::string(after)));
  return tokens_to_sql_text(p, start, p.index);
}

constexpr tokens::TokenTypeSet kBoundEndsA = {
    TT::RParen, TT::Comma, TT::Semicolon, TT::Cross, TT::Except, TT::Full, TT::Having, TT::Inner, TT::Intersect, TT::Join,
    TT::Left,   TT::Limit, TT::Outer,     TT::Pivot, TT::Right,  TT::Union, TT::Unpivot, TT::Where, TT::With, TT::As,
    TT::Group,  TT::Order, TT::Eof,
};
// The same without PIVOT, UNPIVOT, WITH and AS (the bound after an alias).
constexpr tokens::TokenTypeSet kBoundEndsB = {
    TT::RParen, TT::Comma, TT::Semicolon, TT::Cross, TT::Except, TT::Full, TT::Having, TT::Inner, TT::Intersect, TT::Join,
    TT::Left,   TT::Limit, TT::Outer,     TT::Right, TT::Union,  TT::Where, TT::Group,  TT::Order, TT::Eof,
};

bool at_system_time(const Parser& p) noexcept {
  if (!p.at(TT::For) || !p.peek()) return false;
  if (word_equals(p.peek()->text_view(), "SYSTEM_TIME")) return true;
  return p.peek(2) && word_equals(p.peek()->text_view(), "SYSTEM") && word_equals(p.peek(2)->text_view(), "TIME");
}

// FOR and SYSTEM_TIME, or FOR SYSTEM TIME.
void consume_system_time_words(Parser& p) { p.index += word_equals(p.peek()->text_view(), "SYSTEM_TIME") ? 2 : 3; }

// FOR SYSTEM_TIME with its bounds kept as SQL text.
Result<std::string> parse_system_time(Parser& p) {
  consume_system_time_words(p);
  static constexpr tokens::TokenTypeSet kAnd = {TT::And, TT::Eof};
  static constexpr tokens::TokenTypeSet kTo = {TT::To, TT::Eof};
  if (p.at(TT::Between) || p.at(TT::From)) {
    const bool between = p.at(TT::Between);
    ++p.index;
    const std::string_view opener = between ? "BETWEEN" : "FROM";
    const std::string_view joiner = between ? "AND" : "TO";
    std::string first = TRY(bound_text(p, between ? kAnd : kTo, opener));
    if (!p.at(between ? TT::And : TT::To))
      return std::unexpected(make_parse_error(p, "Expected " + std::string(joiner) + " in FOR SYSTEM_TIME " + std::string(opener)));
    ++p.index;
    std::string second = TRY(bound_text(p, kBoundEndsA, joiner));
    return "FOR SYSTEM_TIME " + std::string(opener) + " " + first + " " + std::string(joiner) + " " + second;
  }
  if (p.consume(TT::As)) {
    if (!match_token_text(p, "OF")) return std::string("FOR SYSTEM_TIME AS");
    return "FOR SYSTEM_TIME AS OF " + TRY(bound_text(p, kBoundEndsA, "AS OF"));
  }
  if (match_word(p, "CONTAINED")) {
    TRY(expect_token(p, TT::In));
    TRY(expect_token(p, TT::LParen));
    const std::size_t start = p.index;
    for (int depth = 1; !p.at_end() && !p.at(TT::Eof); ++p.index) {
      if (p.at(TT::LParen)) ++depth;
      if (p.at(TT::RParen) && --depth == 0) break;
    }
    std::string inner = tokens_to_sql_text(p, start, p.index);
    TRY(expect_token(p, TT::RParen));
    return "FOR SYSTEM_TIME CONTAINED IN (" + inner + ")";
  }
  if (p.consume(TT::All)) return std::string("FOR SYSTEM_TIME ALL");
  return std::string("FOR SYSTEM_TIME");
}

// VERSION|TIMESTAMP AS OF expr, the cursor on AS; absent when AS OF and an operand do not follow.
Result<std::optional<ast::Version>> parse_version_as_of(Parser& p, std::string_view word) {
  if (!p.consume(TT::As) || !match_token_text(p, "OF")) return std::nullopt;
  ExprPtr expression = TRY(parse_bitwise_expression(p));
  if (!expression) return std::nullopt;
  return ast::Version{upper_identifier(word), "AS OF", std::move(expression)};
}

// The comments after the version's value (which a literal keeps none of) are the table's: the
// reader around the table would keep them once more.
void keep_version(ast::TableRef& table, ast::Version version) {
  if (version.expression && version.expression->kind() == Kind::Annotated) {
    auto& annotated = version.expression->as<ast::Annotated>();
    table.trailing_comments.insert(table.trailing_comments.end(), annotated.trailing_comments.begin(),
                                   annotated.trailing_comments.end());
    ExprPtr value = std::move(annotated.this_);
    version.expression = std::move(value);
  }
  table.version = std::move(version);
}

Result<void> store_version(Parser& p, ast::Expression& factor, std::optional<ast::Version> version, std::string_view clause) {
  if (!version) return std::unexpected(make_parse_error(p, "Expected AS OF and a value after " + std::string(clause)));
  TRY_VOID(store_or_refuse(p, factor, clause));
  keep_version(*table_of(factor), std::move(*version));
  return {};
}

// Dremio AT TIMESTAMP expr / AT SNAPSHOT expr.
Result<void> parse_dremio_at(Parser& p, ast::Expression& factor) {
  ++p.index;
  const bool snapshot = word_equals(p.tokens[p.index++].text_view(), "SNAPSHOT");
  ExprPtr expression = TRY(parse_bitwise_expression(p));
  if (!expression) return std::unexpected(make_parse_error(p, "Expected Dremio time travel expression"));
  TRY_VOID(store_or_refuse(p, factor, "AT"));
  keep_version(*table_of(factor), ast::Version{upper_identifier(snapshot ? "VERSION" : "TIMESTAMP"), "AS OF", std::move(expression)});
  return {};
}

Result<void> store_historical_data(Parser& p, ast::Expression& factor) {
  ExprPtr when = TRY(parse_historical_data(p));
  if (!when) return {};
  TRY_VOID(store_or_refuse(p, factor, "AT/BEFORE"));
  table_of(factor)->when = std::move(when->as<ast::HistoricalData>());
  return {};
}

}  // namespace

Result<ExprPtr> parse_changes_clause(Parser& p) {
  if (!match_keyword_sequence(p, {"CHANGES", "(", "INFORMATION", "=>"})) return ExprPtr{};
  ast::Changes changes;
  if (!p.at(TT::RParen) && !p.at(TT::Eof) && !p.at_end())
    changes.information = ast::make_node(Kind::Var, ast::Var{std::string(p.tokens[p.index++].text_view())});
  TRY(expect_token(p, TT::RParen));
  changes.at_before = TRY(parse_historical_data(p));
  changes.end = TRY(parse_historical_data(p));
  return ast::make_node(Kind::Changes, std::move(changes));
}

Result<ExprPtr> parse_historical_data(Parser& p) {
  const std::size_t start = p.index;
  const SourceToken* opener = p.current();
  if (!match_any_keyword_text(p, {"AT", "BEFORE", "END"})) return ExprPtr{};
  const SourceToken* kind = p.peek();
  // AT (word => ...) is always this clause: a wrong word or a missing value is an error here,
  // where the word and the value were expected, not a column list of an alias named AT.
  const bool clause = p.at(TT::LParen) && p.peek_is(2, TT::FArrow);
  if (!p.consume(TT::LParen) || !match_any_keyword_text(p, {"OFFSET", "STATEMENT", "STREAM", "TIMESTAMP", "VERSION"})) {
    if (clause) return std::unexpected(make_parse_error_at(p, start + 2, "Expected OFFSET, STATEMENT, STREAM, TIMESTAMP or VERSION after " + ascii_upper(opener->text_view()) + " ("));
    p.index = start;
    return ExprPtr{};
  }
  if (!p.consume(TT::FArrow)) {
    // AT (offset) or AT (offset, x) may still be an alias AT with its column names; AT (OFFSET -60)
    // is the clause with its => missing.
    if (p.at_end() || p.at(TT::RParen) || p.at(TT::Comma)) {
      p.index = start;
      return ExprPtr{};
    }
    return std::unexpected(make_parse_error(p, "Expected => after " + ascii_upper(opener->text_view()) + " (" + ascii_upper(kind->text_view())));
  }
  ExprPtr expression = TRY(parse_bitwise_expression(p));
  if (!expression) return std::unexpected(make_parse_error(p, "Expected an expression after =>"));
  TRY(expect_token(p, TT::RParen));
  ast::HistoricalData data{upper_identifier(opener->text_view()), ascii_upper(kind->text_view()), std::move(expression)};
  return ast::make_node(Kind::HistoricalData, std::move(data));
}

Result<void> parse_time_travel_before_alias(Parser& p, ast::Expression& factor) {
  if (check_token_text(p, "CHANGES")) {
    if (ExprPtr changes = TRY(parse_changes_clause(p))) {
      TRY_VOID(store_or_refuse(p, factor, "CHANGES"));
      table_of(factor)->changes = std::move(changes->as<ast::Changes>());
    }
  }
  if (p.is(DialectType::Dremio) && check_word(p, "AT") && p.peek() &&
      (word_equals(p.peek()->text_view(), "TIMESTAMP") || word_equals(p.peek()->text_view(), "SNAPSHOT")))
    TRY_VOID(parse_dremio_at(p, factor));
  if (p.at(TT::Before) || check_token_text(p, "AT")) TRY_VOID(store_historical_data(p, factor));
  if (!p.is(DialectType::BigQuery) && at_system_time(p)) {
    std::string text = TRY(parse_system_time(p));
    TRY_VOID(store_or_refuse(p, factor, "FOR SYSTEM_TIME"));
    table_of(factor)->system_time = std::move(text);
  }
  if (p.at(TT::For) && p.peek() && (word_equals(p.peek()->text_view(), "VERSION") || word_equals(p.peek()->text_view(), "TIMESTAMP"))) {
    const std::string_view word = p.tokens[p.index + 1].text_view();
    p.index += 2;
    TRY_VOID(store_version(p, factor, TRY(parse_version_as_of(p, word)), "FOR " + ascii_upper(word)));
  }
  if ((check_token_text(p, "VERSION") || check_token_text(p, "TIMESTAMP")) && p.peek_is(1, TT::As) && p.peek(2) &&
      word_equals(p.peek(2)->text_view(), "OF")) {
    const std::string_view word = p.tokens[p.index++].text_view();
    TRY_VOID(store_version(p, factor, TRY(parse_version_as_of(p, word)), ascii_upper(word)));
  }
  return {};
}

Result<void> parse_duckdb_historical_data(Parser& p, ast::Expression& factor) {
  if (p.is(DialectType::DuckDB) && (p.at(TT::Before) || check_word(p, "AT"))) TRY_VOID(store_historical_data(p, factor));
  return {};
}

Result<void> parse_system_time_after_alias(Parser& p, ast::Expression& factor) {
  if (!at_system_time(p)) return {};
  consume_system_time_words(p);
  if (!p.consume(TT::As) || !match_token_text(p, "OF"))
    return std::unexpected(make_parse_error(p, "Expected AS OF after FOR SYSTEM_TIME"));
  const std::size_t start = p.index;
  skip_to_bound_end(p, kBoundEndsB);
  if (p.index == start) return std::unexpected(make_parse_error(p, "Expected a value after FOR SYSTEM_TIME AS OF"));
  std::string text = "FOR SYSTEM_TIME AS OF " + join_token_texts(p, start, p.index);
  TRY_VOID(store_or_refuse(p, factor, "FOR SYSTEM_TIME"));
  table_of(factor)->system_time = std::move(text);
  return {};
}

}  // namespace trelvane::parser
