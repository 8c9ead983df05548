// The last clauses of a query: T-SQL's OPTION ( ... ) hint kept as normalised text, HANA's
// tail (FOR JSON/XML result serialization, WITH COLLATION, WITH HINT) and ClickHouse's
// SETTINGS and FORMAT.
#include "core/node_classification.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

// Adds one space between pieces, but none after "(" or after a space already there, so the ", "
// and " = " written by parse_query_option_text are not followed by a second one.
void append_separated(std::string& text, std::string_view piece) {
  if (!text.ends_with(' ') && !text.ends_with('(')) text += ' ';
  text += piece;
}

// Quotes inside the value are doubled: it's becomes 'it''s'.
std::string single_quoted(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// FOR JSON ('key'='value', ...) [RETURNS type].
Result<ast::ResultSerialization> parse_result_serialization(Parser& p) {
  // Skips FOR and takes the next token as the format without checking either, so the caller must
  // have seen FOR JSON or FOR XML. The format is kept in upper case.
  ++p.index;
  ast::ResultSerialization serialization;
  serialization.format = ascii_upper(p.tokens[p.index++].text_view());
  if (p.consume(TT::LParen)) {
    // Once "(" is read, at least one 'key'='value' pair is required, and a comma must be followed
    // by another pair.
    for (;;) {
      const SourceToken* key = TRY(expect_token(p, TT::String));
      TRY(expect_token(p, TT::Eq));
      const SourceToken* value = TRY(expect_token(p, TT::String));
      serialization.options.emplace_back(std::string(key->text_view()), std::string(value->text_view()));
      if (!p.consume(TT::Comma)) break;
    }
    TRY(expect_token(p, TT::RParen));
  }
  if (match_token_text(p, "RETURNS")) serialization.returning = TRY(parse_data_type_guarded(p));
  return serialization;
}

Result<ExprPtr> parse_hint_directive(Parser& p) {
  ast::HintExpression::Directive directive;
  directive.name = TRY(parse_identifier(p));
  if (p.consume(TT::LParen)) {
    // The list is created before anything is read into it, so a directive written with () has an
    // empty argument list, while one without parentheses has none at all.
    directive.arguments.emplace();
    if (!p.at(TT::RParen)) *directive.arguments = TRY(parse_function_arguments(p));
    TRY(expect_token(p, TT::RParen));
  }
  // REMOTE is looked for before CASCADE, so the two are accepted together only in that order.
  directive.remote = match_token_text(p, "REMOTE");
  directive.cascade = match_token_text(p, "CASCADE");
  ast::Hint hint;
  hint.source_dialect = p.options.dialect;
  hint.expressions.push_back(ast::HintExpression{std::move(directive)});
  return ast::make_node(Kind::Hint, std::move(hint));
}

// ClickHouse SETTINGS a = 1, ... and FORMAT name, each at most once, in either order.
[[gnu::noinline]] Result<void> parse_clickhouse_select_tail(Parser& p, ast::Select& select) {
  // Each pass takes one clause, and the tests for an unset field stop a second SETTINGS or FORMAT
  // from being read: it stays at the cursor and the loop returns.
  for (;;) {
    if (!select.settings && p.consume(TT::Settings)) {
      std::vector<ExprPtr> settings;
      do settings.push_back(TRY(parse_ternary_grown(p)));
      while (p.consume(TT::Comma));
      select.settings = std::move(settings);
    } else if (!select.format && p.consume(TT::Format)) {
      // NULL has a token type of its own, so as a format name it is taken by its text and not
      // through parse_identifier.
      if (p.at(TT::Null)) {
        select.format = ast::make_node(Kind::Identifier, make_identifier(std::string(p.tokens[p.index++].text_view())));
      } else {
        select.format = ast::make_node(Kind::Identifier, TRY(parse_identifier(p)));
      }
      // Inline data belongs after the FORMAT of an INSERT; after a query it is no clause.
      if (!p.at_end() && !p.at(TT::Semicolon) && !p.at(TT::Settings) && !p.at(TT::Eof) && !p.at(TT::RParen))
        return std::unexpected(make_parse_error(p, "Unexpected text after FORMAT name"));
    } else {
      return {};
    }
  }
}

}  // namespace

std::optional<std::string> parse_query_option_text(Parser& p) {
  // Both tokens are checked before the cursor moves, so the word OPTION without "(" is left
  // unread.
  if (!check_word(p, "OPTION") || !p.peek_is(1, TT::LParen)) return std::nullopt;
  p.index += 2;
  std::string text = "OPTION(";
  // depth starts at 1 for the "(" already skipped. The ")" that brings it to 0 ends the loop
  // before it is appended, and the return adds it back. OPTION (MAXDOP 2, RECOMPILE) becomes
  // OPTION(MAXDOP 2, RECOMPILE).
  for (int depth = 1; !p.at_end();) {
    const SourceToken& token = p.tokens[p.index++];
    switch (token.token_type) {
      case TT::LParen: ++depth; break;
      case TT::RParen: --depth; break;
      default: break;
    }
    if (depth == 0) break;
    switch (token.token_type) {
      case TT::Comma: text += ", "; break;
      case TT::Eq: text += " = "; break;
      case TT::String: append_separated(text, single_quoted(token.text_view())); break;
      default: append_separated(text, token.text_view()); break;
    }
  }
  return text + ")";
}

Result<std::vector<ExprPtr>> parse_with_hint_clause(Parser& p) {
  std::vector<ExprPtr> hints;
  // An empty list means there is no such clause, and the cursor has not moved. Once WITH HINT is
  // read, at least one directive is needed.
  if (!p.at(TT::With) || !check_next_word(p, "HINT")) return hints;
  p.index += 2;
  TRY(expect_token(p, TT::LParen));
  do hints.push_back(TRY(parse_hint_directive(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return hints;
}

Result<void> parse_hana_select_tail(Parser& p, ast::Select& select) {
  if (!p.is(DialectType::HANA)) return {};
  // Each HANA clause is recognised by two words, so a FOR or WITH that begins something else is
  // left unread.
  if (p.at(TT::For) && (check_next_word(p, "JSON") || check_next_word(p, "XML")))
    select.result_serialization = TRY(parse_result_serialization(p));
  if (p.at(TT::With) && check_next_word(p, "COLLATION")) {
    p.index += 2;
    select.query_collation = TRY(parse_identifier(p));
  }
  select.query_hints = TRY(parse_with_hint_clause(p));
  return {};
}

Result<void> parse_select_closing_clauses(Parser& p, ast::Select& select) {
  // The locking clauses come first, and the later steps rely on them leaving HANA's FOR JSON or
  // FOR XML and T-SQL's FOR BROWSE at the cursor.
  LockingClauses locking = TRY(parse_locking_clauses(p));
  select.locks = std::move(locking.locks);
  select.for_xml = std::move(locking.for_xml);
  select.for_json = std::move(locking.for_json);
  TRY_VOID(parse_hana_select_tail(p, select));
  // FOR BROWSE is stored in the same field as the OPTION text, and only one of the two is read for
  // a query.
  if (p.is(DialectType::TSQL) && p.at(TT::For) && check_next_word(p, "BROWSE")) {
    p.index += 2;
    select.option = "FOR BROWSE";
  } else {
    select.option = parse_query_option_text(p);
  }
  if (p.is(DialectType::ClickHouse)) TRY_VOID(parse_clickhouse_select_tail(p, select));
  // Worked out last, because select_source_dialect is given the select with its closing clauses
  // filled in.
  select.source_dialect = select_source_dialect(p.options.dialect, select);
  return {};
}

}  // namespace trelvane::parser
