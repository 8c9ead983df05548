// MATCH_RECOGNIZE ( ... ) after a table factor. Its sub-clauses are optional and read only in
// their fixed order; the row pattern is kept as normalised text.
#include "parser/queries/table_suffixes.h"

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/queries/ordering.h"

namespace trelvane::parser {
namespace {

using Rows = ast::MatchRecognizeRows;
using After = ast::MatchRecognizeAfter;

// The next token must be `type` (or the plain word), else `message`.
Result<void> require(Parser& p, bool present, std::string_view message) {
  // The caller's test has already run, and consumed its tokens, by the time this is entered; this
  // only turns a false result into an error at the current cursor.
  if (!present) return std::unexpected(make_parse_error(p, std::string(message)));
  return {};
}

bool take_word(Parser& p, std::string_view word) { return match_word(p, word); }

Result<std::vector<ast::MatchRecognizeMeasure>> parse_measures(Parser& p) {
  std::vector<ast::MatchRecognizeMeasure> measures;
  do {
    ast::MatchRecognizeMeasure measure;
    // RUNNING or FINAL is an optional prefix of the single measure, so it is read again for each
    // one and does not carry over to the next after a comma.
    if (p.consume(TT::Running)) {
      measure.window_frame = ast::MatchRecognizeSemantics::Running;
    } else if (p.consume(TT::Final)) {
      measure.window_frame = ast::MatchRecognizeSemantics::Final;
    }
    measure.this_ = TRY(parse_ternary_grown(p));
    // The alias is optional. When present it wraps the expression already read, so this_ holds an
    // Alias node for LAST(x) AS y and the bare expression for LAST(x).
    if (p.consume(TT::As)) {
      ast::Alias alias;
      alias.this_ = std::move(measure.this_);
      alias.alias = TRY(parse_spanned_identifier(p, expect_name_text));
      measure.this_ = ast::make_node(Kind::Alias, std::move(alias));
    }
    measures.push_back(std::move(measure));
  } while (p.consume(TT::Comma));
  return measures;
}

// ALL ROWS PER MATCH [SHOW EMPTY MATCHES | OMIT EMPTY MATCHES | WITH UNMATCHED ROWS] or ONE ROW
// PER MATCH; absent otherwise.
Result<std::optional<Rows>> parse_rows_per_match(Parser& p) {
  // ALL commits to this form: from here a missing word is an error. Only the suffix after MATCH is
  // optional, and without one the plain AllRowsPerMatch is returned.
  if (p.consume(TT::All)) {
    TRY_VOID(require(p, p.consume(TT::Rows), "Expected ROWS after ALL"));
    TRY_VOID(require(p, take_word(p, "PER"), "Expected PER after ALL ROWS"));
    TRY_VOID(require(p, p.consume(TT::Match), "Expected MATCH after ALL ROWS PER"));
    if (p.consume(TT::Show) || take_word(p, "SHOW")) {
      // The && runs left to right, so MATCHES is tried only after EMPTY was consumed; one message
      // covers either word missing.
      TRY_VOID(require(p, take_word(p, "EMPTY") && take_word(p, "MATCHES"), "Expected EMPTY MATCHES after SHOW"));
      return Rows::AllRowsPerMatchShowEmptyMatches;
    }
    if (take_word(p, "OMIT")) {
      TRY_VOID(require(p, take_word(p, "EMPTY") && take_word(p, "MATCHES"), "Expected EMPTY MATCHES after OMIT"));
      return Rows::AllRowsPerMatchOmitEmptyMatches;
    }
    if (p.consume(TT::With)) {
      TRY_VOID(require(p, take_word(p, "UNMATCHED") && p.consume(TT::Rows), "Expected UNMATCHED ROWS after WITH"));
      return Rows::AllRowsPerMatchWithUnmatchedRows;
    }
    return Rows::AllRowsPerMatch;
  }
  // Nothing has been consumed at this point, so the caller can go on to the next sub-clause from
  // the same token.
  if (!take_word(p, "ONE")) return std::nullopt;
  TRY_VOID(require(p, p.consume(TT::Row), "Expected ROW after ONE"));
  TRY_VOID(require(p, take_word(p, "PER"), "Expected PER after ONE ROW"));
  TRY_VOID(require(p, p.consume(TT::Match), "Expected MATCH after ONE ROW PER"));
  return Rows::OneRowPerMatch;
}

ast::Identifier plain_name(std::string text) { return make_identifier(std::move(text)); }

// AFTER MATCH SKIP ..., the cursor after AFTER.
Result<After> parse_after_match_skip(Parser& p) {
  TRY_VOID(require(p, p.consume(TT::Match), "Expected MATCH after AFTER"));
  TRY_VOID(require(p, take_word(p, "SKIP"), "Expected SKIP after AFTER MATCH"));
  constexpr std::string_view kSkipTarget = "Expected PAST LAST ROW or TO ... after AFTER MATCH SKIP";
  if (take_word(p, "PAST")) {
    TRY_VOID(require(p, p.consume(TT::Last) && p.consume(TT::Row), "Expected LAST ROW after PAST"));
    return After{After::PastLastRow{}};
  }
  // After TO a target needs NEXT ROW, or FIRST or LAST before a name. A bare name, as in SKIP TO
  // x, reaches the error at the end.
  TRY_VOID(require(p, p.consume(TT::To), kSkipTarget));
  if (p.consume(TT::Next) || take_word(p, "NEXT")) {
    TRY_VOID(require(p, p.consume(TT::Row), "Expected ROW after NEXT"));
    return After{After::ToNextRow{}};
  }
  if (p.consume(TT::First)) return After{After::ToFirst{plain_name(TRY(expect_name_text(p)))}};
  if (p.consume(TT::Last)) return After{After::ToLast{plain_name(TRY(expect_name_text(p)))}};
  return std::unexpected(make_parse_error(p, "Expected NEXT ROW, FIRST x, or LAST x after TO"));
}

// Text that attaches to the pattern element before it; parse_pattern_text writes no space in front
// of it.
bool is_quantifier(std::string_view text) noexcept {
  return text.starts_with('{') || text == "*" || text == "+" || text == "?";
}

// The pattern's tokens up to its closing ")" as one text, the cursor after the opening "(".
Result<std::string> parse_pattern_text(Parser& p) {
  // Rebuilds the pattern from token texts, so the source's own spacing is lost. For example (A
  // (B C) + D) becomes A(B C)+ D: no space goes before or after "(", before ")" or before a
  // quantifier, and one space separates the rest.
  std::string text;
  // Depth starts at 1 for the "(" the caller consumed. Only the ")" that brings it to 0 ends the
  // pattern, so nested groups stay inside the text.
  for (int depth = 1;;) {
    if (p.at_end() || p.at(TT::Eof)) return std::unexpected(make_parse_error(p, "Unclosed parenthesis in PATTERN clause"));
    const SourceToken& t = p.tokens[p.index++];
    if (t.token_type == TT::LParen) {
      text += '(';
      ++depth;
    } else if (t.token_type == TT::RParen) {
      // The outer ")" is consumed but not written, so the text has no enclosing parentheses and
      // PATTERN () gives an empty string.
      if (--depth == 0) return text;
      text += ')';
    } else {
      const std::string_view word = t.text_view();
      if (!text.empty() && !text.ends_with('(') && !text.ends_with(' ') && !is_quantifier(word)) text += ' ';
      text += word;
    }
  }
}

Result<std::vector<std::tuple<ast::Identifier, ExprPtr>>> parse_definitions(Parser& p) {
  std::vector<std::tuple<ast::Identifier, ExprPtr>> definitions;
  do {
    ast::Identifier name = TRY(parse_spanned_identifier(p, expect_name_text));
    // AS is required here, unlike in a measure, because a definition always pairs a name with its
    // condition.
    TRY(expect_token(p, TT::As));
    definitions.emplace_back(std::move(name), TRY(parse_ternary_grown(p)));
  } while (p.consume(TT::Comma));
  return definitions;
}

}  // namespace

Result<ExprPtr> parse_match_recognize(Parser& p, ExprPtr source) {
  // Each sub-clause below is tested once, in this order, and skipped when absent. One written out
  // of order is therefore never matched: with DEFINE before PATTERN, the closing ")" check meets
  // PATTERN and fails.
  TRY(expect_token(p, TT::LParen));
  ast::MatchRecognize match;
  match.this_ = std::move(source);
  // Both words are checked before either is consumed, so PARTITION or ORDER without BY is left in
  // place and fails at the closing ")".
  if (p.at(TT::Partition) && p.peek_is(1, TT::By)) {
    p.index += 2;
    match.partition_by = TRY(parse_argument_expressions(p, 0));
  }
  if (p.at(TT::Order) && p.peek_is(1, TT::By)) {
    p.index += 2;
    // Siblings is false because only ORDER directly followed by BY gets here. The items follow the
    // query ORDER BY grammar, and only the item list is kept.
    match.order_by = TRY(parse_order_by_items(p, false)).expressions;
  }
  if (p.consume(TT::Measures)) match.measures = TRY(parse_measures(p));
  match.rows = TRY(parse_rows_per_match(p));
  if (p.consume(TT::After)) match.after = TRY(parse_after_match_skip(p));
  if (p.consume(TT::Pattern)) {
    TRY(expect_token(p, TT::LParen));
    // parse_pattern_text consumes the closing ")" itself, so no check for it follows here; the ")"
    // expected at the end belongs to MATCH_RECOGNIZE.
    match.pattern = TRY(parse_pattern_text(p));
  }
  if (p.consume(TT::Define)) match.define = TRY(parse_definitions(p));
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::MatchRecognize, std::move(match));
}

}  // namespace trelvane::parser
