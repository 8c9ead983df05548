/*
 * Reads expressions that open with a special word: reserved values, typed literals, character-set
 * introducers, TIMESTAMP and DATETIME, lambdas, NEXT VALUE FOR, and keywords that stand as column,
 * table or function names. The entry points outside the anonymous namespace look at the token
 * under the cursor and return a node, an error, or a null ExprPtr that leaves the cursor where it
 * was, so the caller can try another reading. The at_ predicates only peek; the reader paired with
 * one then steps over the tokens it has seen without testing them again, so the predicate has to
 * run first. The cursor p.index is the state they share, and readers that try a form and give up
 * must put it back themselves.
 */
#include "parser/expressions/keyword_operands.h"

#include <algorithm>
#include <charconv>

#include "core/dialect_families.h"
#include "parser/core/name_index.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/bracket_literals.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/expressions/introducers.h"
#include "parser/functions/aliased_arguments.h"
#include "parser/queries/ordering.h"
#include "parser/types/data_type_forms.h"

namespace trelvane::parser {
namespace {

// Spelled in upper case, while the lookup ignores ASCII case. Of these words only
// CURRENT_TIMESTAMP may be followed by parentheses in parse_hana_reserved_expression.
constexpr NameIndex kHanaReservedExpressions(std::to_array<std::string_view>({
    "SYSUUID", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_USER", "SESSION_USER", "CURRENT_SCHEMA", "CURRENT_TIMESTAMP",
    "CURRENT_CONNECTION", "CURRENT_TRANSACTION_ISOLATION_LEVEL",
}));

// The character sets of MySQL's introducers (_utf8mb4'text').
constexpr NameIndex kIntroducerCharsets(std::to_array<std::string_view>({
    "_GBK",     "_HP8",     "_BIG5",    "_DEC8",    "_SJIS",    "_SWE7",    "_UCS2",    "_UJIS",    "_UTF8",
    "_ASCII",   "_CP850",   "_CP852",   "_CP866",   "_CP932",   "_EUCKR",   "_GREEK",   "_KOI8R",   "_KOI8U",
    "_MACCE",   "_UTF16",   "_UTF32",   "_BINARY",  "_CP1250",  "_CP1251",  "_CP1256",  "_CP1257",  "_GB2312",
    "_HEBREW",  "_LATIN1",  "_LATIN2",  "_LATIN5",  "_LATIN7",  "_TIS620",  "_EUCJPMS", "_GB18030", "_GEOSTD8",
    "_KEYBCS2", "_UTF16LE", "_UTF8MB3", "_UTF8MB4", "_ARMSCII8", "_MACROMAN",
}));

ExprPtr make_cast_to(ExprPtr value, ast::DataType type) {
  ast::Cast cast;
  cast.this_ = std::move(value);
  cast.to = std::move(type);
  return ast::make_node(Kind::Cast, std::move(cast));
}

// A quoted word stays an identifier, and a word before a dot stays a qualifier, as in
// current_user.x.
bool at_hana_reserved_expression(const Parser& p) noexcept {
  const SourceToken* t = p.current_or_last();
  return p.is(DialectType::HANA) && t && t->token_type != TT::QuotedIdentifier && !p.peek_is(1, TT::Dot) &&
         kHanaReservedExpressions.contains(t->text_view(), NameCase::AnyAscii);
}

// Must follow at_hana_reserved_expression, since the word is taken as it stands. The name is
// stored in upper case, which the comparison with CURRENT_TIMESTAMP below relies on.
Result<ExprPtr> parse_hana_reserved_expression(Parser& p) {
  ast::Function f;
  f.name = ascii_upper(TRY(advance_token(p))->text_view());
  f.source_dialect = DialectType::HANA;
  if (!p.consume(TT::LParen)) {
    f.no_parens = true;
    // Taken once the last token of the form is consumed, because the helper looks at the token
    // just before the cursor. The branch with parentheses does the same after its closing one.
    f.trailing_comments = previous_token_trailing_comments(p);
    return ast::make_node(Kind::Function, std::move(f));
  }
  if (f.name != "CURRENT_TIMESTAMP") return std::unexpected(make_parse_error(p, "This HANA reserved expression does not take parentheses"));
  // A number is required here, so CURRENT_TIMESTAMP() is an error and not a call without
  // arguments.
  const std::string_view digits = TRY(expect_token(p, TT::Number))->text_view();
  // Starts outside the accepted range of 0 to 7, so a value that was never parsed cannot pass for
  // a precision.
  std::uint8_t precision = 8;
  // std::from_chars accepts no leading plus, so it is cut off for the check only: +3 is tested as
  // 3, yet the argument keeps the text +3.
  const std::string_view unsigned_digits = digits.starts_with('+') ? digits.substr(1) : digits;
  const auto [end, ec] = std::from_chars(unsigned_digits.data(), unsigned_digits.data() + unsigned_digits.size(), precision);
  // Three ways to fail: no digits or a value too large for eight bits (300) sets ec, leftover text
  // (the .5 of 3.5) leaves end short of the last character, and 8 or 9 parse but exceed the range.
  if (ec != std::errc() || end != unsigned_digits.data() + unsigned_digits.size() || precision > 7)
    return std::unexpected(make_parse_error(p, "HANA timestamp precision must be between 0 and 7"));
  f.args.push_back(make_number_literal(std::string(digits)));
  TRY(expect_token(p, TT::RParen));
  f.trailing_comments = previous_token_trailing_comments(p);
  return ast::make_node(Kind::Function, std::move(f));
}

// APPROXIMATE PERCENTILE_CONT(...) [WITHIN GROUP (ORDER BY ...)] or APPROXIMATE COUNT(DISTINCT x);
// null, the cursor back on APPROXIMATE, for anything else.
Result<ExprPtr> parse_approximate(Parser& p) {
  // Remembers the position of APPROXIMATE itself, for the way back at the end.
  const std::size_t start = p.index++;
  if (p.at(TT::Var) && (check_word(p, "PERCENTILE_DISC") || check_word(p, "PERCENTILE_CONT"))) {
    // The prefix becomes part of the function's name, giving one call named APPROXIMATE
    // PERCENTILE_CONT, not a wrapper around a call.
    std::string name = "APPROXIMATE " + ascii_upper(p.tokens[p.index++].text_view());
    TRY(expect_token(p, TT::LParen));
    std::vector<ExprPtr> args;
    if (!p.at(TT::RParen)) args = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RParen));
    ExprPtr f = make_function_expr(std::move(name), std::move(args));
    // WITHIN GROUP is optional, but once WITHIN is consumed the rest of the clause is mandatory
    // and a missing token is an error.
    if (!p.consume(TT::Within)) return f;
    TRY(expect_token(p, TT::Group));
    TRY(expect_token(p, TT::LParen));
    TRY(expect_token(p, TT::Order));
    TRY(expect_token(p, TT::By));
    ast::WithinGroup within;
    within.this_ = std::move(f);
    within.order_by = TRY(parse_ordered_expressions(p));
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::WithinGroup, std::move(within));
  }
  // Whether this is the COUNT form shows only after the whole operand has been read. Any other
  // operand is discarded, and its tokens are read again from APPROXIMATE by whoever tries next.
  ExprPtr operand = TRY(parse_guarded_operand(p));
  if (operand->kind() == Kind::Count && operand->as<ast::CountFunc>().distinct) {
    ast::AggFunc approx;
    // Only the counted expression survives: APPROXIMATE COUNT(DISTINCT x) becomes APPROX_DISTINCT
    // over x, and the emptied Count node is dropped with operand.
    approx.this_ = std::move(operand->as<ast::CountFunc>().this_);
    approx.name = "APPROX_DISTINCT";
    return ast::make_node(Kind::ApproxDistinct, std::move(approx));
  }
  p.index = start;
  return ExprPtr{};
}

// The operand may be a parenthesised expression, a bracket or brace literal, or something that
// starts with a name, a keyword or a star. The parentheses are not recorded: only the expression
// inside them goes into the node.
Result<ExprPtr> parse_connect_by_root(Parser& p) {
  ++p.index;
  ExprPtr operand;
  if (p.consume(TT::LParen)) {
    operand = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
  } else if (ExprPtr literal = TRY(parse_bracket_or_brace_literal(p))) {
    operand = std::move(literal);
  } else {
    // Checked before the operand is read, so that a missing one, as in CONNECT_BY_ROOT at the end
    // of the input, gets a message that names the operator.
    if (p.at_end() || !(is_name_kind(p.current_type()) || current_token_is_keyword(p) || p.at(TT::Star)))
      return std::unexpected(make_parse_error(p, "Expected expression or column after CONNECT_BY_ROOT"));
    operand = TRY(parse_guarded_operand(p));
  }
  return ast::make_node(Kind::ConnectByRoot, ast::ConnectByRoot{std::move(operand)});
}

// An introducer needs a literal right after it: _utf8mb4 'a' is one, while _utf8mb4 alone or
// before a comma remains an ordinary name. With no dialect set the answer is false.
bool at_introducer(const Parser& p) noexcept {
  if (!p.options.dialect || !reads_charset_introducers(*p.options.dialect)) return false;
  if (!(p.at(TT::Var) || p.at(TT::Identifier)) || !p.current_text().starts_with('_')) return false;
  const SourceToken* next = p.peek();
  if (!next || !(next->token_type == TT::String || next->token_type == TT::BitString || next->token_type == TT::HexString)) return false;
  // The table is searched last, after the cheaper tests. A word such as _foo before a string gets
  // this far and is then refused.
  return kIntroducerCharsets.contains(p.current_text(), NameCase::AnyAscii);
}

// The character set is held as a column node whose name is the word, underscore included, and the
// literal after it becomes the expression.
Result<ExprPtr> parse_introducer(Parser& p) {
  const SourceToken& word = p.tokens[p.index++];
  ast::Introducer introducer;
  introducer.this_ = make_column(identifier_from_token(word, false));
  introducer.expression = TRY(parse_guarded_operand(p));
  return ast::make_node(Kind::Introducer, std::move(introducer));
}

// The operand stops at the bitwise-or level, so a comparison that follows is not pulled into it.
Result<ExprPtr> parse_variadic(Parser& p) {
  ++p.index;
  return ast::make_node(Kind::Variadic, ast::Variadic{TRY(parse_operand_through(p, OperandLevel::BitwiseOr))});
}

// PostgreSQL's COLLATION FOR (x) is its call pg_collation_for(x), under whose name the column
// comes out too.
Result<ExprPtr> parse_collation_for(Parser& p) {
  // Steps over COLLATION, FOR and the opening parenthesis, which parse_leading_word_form has
  // already matched.
  p.index += 3;
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_expression(p)));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr("PG_COLLATION_FOR", std::move(args));
}

// The zone clause of TIMESTAMP [(p)] WITH [LOCAL] TIME ZONE / WITHOUT TIME ZONE.
ast::DataType parse_timestamp_zone(Parser& p, std::optional<std::uint32_t> precision) {
  // No clause at all and WITHOUT TIME ZONE give the same type. The flag beside the precision is
  // true only for WITH TIME ZONE.
  if (!p.at(TT::With)) {
    if (match_token_text(p, "WITHOUT")) {
      match_token_text(p, "TIME");
      match_token_text(p, "ZONE");
    }
    return ast::DataType{ast::DataType::Timestamp{precision, false}};
  }
  ++p.index;
  const bool local = p.consume(TT::Local);
  match_token_text(p, "TIME");
  match_token_text(p, "ZONE");
  if (!local) return ast::DataType{ast::DataType::Timestamp{precision, true}};
  // The local variant is kept as a custom type's text: a precision of 3 gives TIMESTAMPLTZ(3), and
  // none gives the bare word.
  return ast::DataType{ast::DataType::Custom{precision ? "TIMESTAMPLTZ(" + std::to_string(*precision) + ")" : "TIMESTAMPLTZ"}};
}

// A string after the type makes the typed literal a cast of that string; without one the type
// itself is the expression.
ExprPtr cast_string_or_type(Parser& p, ast::DataType type) {
  if (!p.at(TT::String)) return ast::make_node(Kind::DataType, std::move(type));
  return make_cast_to(make_string_literal(std::string(p.tokens[p.index++].text_view())), std::move(type));
}

// TIMESTAMP(p) followed by WITH, WITHOUT or a string is a type; otherwise a call. The cursor on TIMESTAMP.
bool at_timestamp_precision(const Parser& p) noexcept {
  // Counted from TIMESTAMP at offset 0, the parenthesis is at 1, the number at 2, the closing
  // parenthesis at 3 and the deciding token at 4. So TIMESTAMP(3) 'text' is a type, while
  // TIMESTAMP(3) before a comma is a call.
  if (!p.peek_is(2, TT::Number)) return false;
  const SourceToken* after = p.peek(p.peek_is(3, TT::RParen) ? 4 : 3);
  return after && (after->token_type == TT::With || after->token_type == TT::String ||
                   (!is_quoted_kind(after->token_type) && word_equals(after->text_view(), "WITHOUT")));
}

// The caller has checked that a parenthesis follows the keyword; both are skipped here. The
// keyword's own spelling is handed on beside the upper-case name.
Result<ExprPtr> parse_keyword_call(Parser& p, std::string_view upper) {
  const SourceToken& keyword = p.tokens[p.index];
  p.index += 2;
  ExprPtr call = TRY(parse_typed_function(p, keyword.text_view(), upper, false));
  return parse_function_call_suffixes(p, std::move(call));
}

// Keywords that may name a table before a dot.
bool is_qualifier_keyword(TT t) noexcept {
  return t == TT::Left || t == TT::Next || t == TT::Only || t == TT::Outer || t == TT::Right || t == TT::All || t == TT::Full ||
         t == TT::If;
}

// BINARY works as a prefix cast only with something after it to cast. Before a parenthesis, comma,
// dot, semicolon or the end, it is left to be read as a name or call.
bool at_binary_cast(const Parser& p) noexcept {
  if (!p.at(TT::Var) || !word_equals(p.current_text(), "BINARY") || !p.peek()) return false;
  switch (p.peek()->token_type) {
    case TT::LParen: case TT::RParen: case TT::Comma: case TT::Dot: case TT::Semicolon: case TT::Eof: return false;
    default: return true;
  }
}

// keyword.column or keyword.*: a keyword used as a table name.
Result<ExprPtr> parse_keyword_qualifier(Parser& p) {
  const SourceToken& keyword = p.tokens[p.index++];
  TRY(expect_token(p, TT::Dot));
  // A star ends the reference, so keyword.* goes to the star reader with the keyword as its table,
  // and the column steps below do not apply.
  if (p.consume(TT::Star)) return parse_star_modifiers(p, identifier_from_token(keyword, false), {});
  ast::Column column;
  column.name = TRY(parse_identifier(p));
  column.table = identifier_from_token(keyword, false);
  column.trailing_comments = previous_token_trailing_comments(p);
  // The outer-join mark (+) is recognised by peeking at all three tokens before any is consumed,
  // so another parenthesis after the column stays unread.
  if (p.at(TT::LParen) && p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen)) {
    p.index += 3;
    column.join_mark = true;
  }
  return parse_postfix_operators(p, box_column_expression(std::move(column)));
}

// These tokens have other uses in SQL, so only a parenthesis directly after them makes a call.
// EXCEPT and INTERSECT count as functions in ClickHouse alone.
bool at_keyword_call(const Parser& p) noexcept {
  if (!p.peek_is(1, TT::LParen)) return false;
  const TT t = p.current_type();
  return t == TT::RLike || t == TT::Insert || (p.is(DialectType::ClickHouse) && (t == TT::Except || t == TT::Intersect));
}

Result<ExprPtr> parse_plain_keyword_call(Parser& p) {
  // The name is copied as written in the query, not put in upper case.
  std::string name(p.tokens[p.index].text_view());
  p.index += 2;
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return parse_function_call_suffixes(p, make_function_expr(std::move(name), std::move(args)));
}

Result<ExprPtr> parse_current_keyword(Parser& p) {
  const SourceToken& keyword = p.tokens[p.index++];
  if (p.is(DialectType::Snowflake) && keyword.token_type == TT::CurrentTime) {
    // Snowflake's CURRENT_TIME becomes a Localtime node, not a function. CURRENT_TIME and
    // CURRENT_TIME() build the same node, with no precision set.
    ast::Localtime localtime;
    if (p.consume(TT::LParen)) {
      if (!p.at(TT::RParen)) {
        std::vector<ExprPtr> args = TRY(parse_function_arguments(p));
        // The node holds one precision; a second argument would be lost.
        if (args.size() > 1) return std::unexpected(make_parse_error(p, "CURRENT_TIME takes at most one argument"));
        localtime.this_ = std::move(args.front());
      }
      TRY(expect_token(p, TT::RParen));
    }
    return parse_postfix_operators(p, ast::make_node(Kind::Localtime, std::move(localtime)));
  }
  ExprPtr f = make_function_expr(std::string(keyword.text_view()), {});
  if (p.consume(TT::LParen)) {
    if (!p.at(TT::RParen)) f->as<ast::Function>().args = TRY(parse_function_arguments(p));
    // Runs after the arguments are stored on the call, since it inspects them, and while the
    // cursor still stands on the closing parenthesis.
    TRY_VOID(refuse_current_precision(p, f->as<ast::Function>()));
    TRY(expect_token(p, TT::RParen));
  } else {
    // Keeps CURRENT_DATE apart from CURRENT_DATE(), whose argument list is just as empty.
    f->as<ast::Function>().no_parens = true;
  }
  f->as<ast::Function>().trailing_comments = previous_token_trailing_comments(p);
  return parse_postfix_operators(p, std::move(f));
}

// Trino's DECIMAL '12.345' is a DECIMAL(5, 3), of the digits written; BigQuery's BIGNUMERIC
// '...' its BIGNUMERIC. Elsewhere the word's bare decimal.
ast::DataType decimal_literal_type(const Parser& p, std::string_view word, std::string_view text) {
  // Both BigQuery spellings end up as BIGNUMERIC; BIGDECIMAL is not kept.
  if (p.is(DialectType::BigQuery) && (word_equals(word, "BIGNUMERIC") || word_equals(word, "BIGDECIMAL")))
    return ast::DataType{ast::DataType::Custom{"BIGNUMERIC"}};
  const bool trino = p.is(DialectType::Trino) || p.is(DialectType::Presto) || p.is(DialectType::Athena);
  // In 12.345 there are five digits, three of them after the point, hence DECIMAL(5, 3). Text from
  // which no exact type can be derived falls through to the bare decimal below.
  if (auto exact = trino ? decimal_of_digits(text) : std::nullopt) return std::move(*exact);
  return ast::DataType{ast::DataType::Decimal{}};
}

// The string must come directly after the word, so DECIMAL(5, 2) and a column named decimal are
// not taken here.
bool at_typed_literal_word(const Parser& p) noexcept {
  if (p.at_end() || !is_name_kind(p.current_type()) || !p.peek_is(1, TT::String)) return false;
  const std::string_view w = p.current_text();
  return word_equals(w, "NUMERIC") || word_equals(w, "DECIMAL") || word_equals(w, "BIGNUMERIC") || word_equals(w, "BIGDECIMAL");
}

// NEXT VALUE FOR sequence [OVER (ORDER BY ...)], the cursor after NEXT; null, the cursor back on
// NEXT, when VALUE FOR does not follow.
Result<ExprPtr> parse_next_value_for(Parser& p) {
  if (!match_keyword_sequence(p, {"VALUE", "FOR"})) {
    // Undoes the caller's step over NEXT, which is why this function must be entered exactly one
    // token after it.
    --p.index;
    return ExprPtr{};
  }
  std::optional<ast::Identifier> first = try_parse_identifier_or_string(p);
  if (!first) return std::unexpected(make_parse_error(p, "Expected sequence name after NEXT VALUE FOR"));
  std::vector<ast::Identifier> parts;
  parts.push_back(std::move(*first));
  while (p.consume(TT::Dot)) {
    if (p.at_end() || !(is_name_kind(p.current_type()) || current_token_is_keyword(p))) break;
    parts.push_back(identifier_from_token(p.tokens[p.index]));
    ++p.index;
  }
  ast::NextValueFor next;
  // One part is a column, and two are a column with its table: s.seq has table s and name seq.
  if (parts.size() <= 2) {
    ast::Column column;
    if (parts.size() == 2) column.table = std::move(parts[0]);
    column.name = std::move(parts.back());
    next.this_ = box_column_expression(std::move(column));
  } else {
    // Three or more parts nest to the left: a.b.c becomes Dot(Dot(a, b), c).
    next.this_ = ast::make_node(Kind::Identifier, std::move(parts[0]));
    for (std::size_t i = 1; i < parts.size(); ++i)
      next.this_ = ast::make_node(Kind::Dot, ast::DotAccess{std::move(next.this_), std::move(parts[i]), {}});
  }
  if (p.consume(TT::Over) && p.consume(TT::LParen)) {
    // OVER () is accepted too and leaves the order unset.
    if (p.at(TT::Order)) {
      ++p.index;
      p.consume(TT::By);
      next.order = ast::make_node(Kind::OrderBy, TRY(parse_order_by_items(p, false)));
    }
    TRY(expect_token(p, TT::RParen));
  }
  return ast::make_node(Kind::NextValueFor, std::move(next));
}

}  // namespace

// Shared by at_introducer here and by the writer, so a dialect added to this list changes both
// reading and writing.
bool reads_charset_introducers(DialectType dialect) noexcept {
  return dialect == DialectType::MySQL || dialect == DialectType::Doris || dialect == DialectType::StarRocks ||
         dialect == DialectType::SingleStore;
}

// The order matters little between forms, as they start with different words, but a failed
// APPROXIMATE read rewinds and falls through the remaining tests to the null result.
Result<ExprPtr> parse_leading_word_form(Parser& p) {
  if (at_hana_reserved_expression(p)) return parse_hana_reserved_expression(p);
  // Only Redshift reads APPROXIMATE before an aggregate: elsewhere it is a name.
  if (p.is_any(DialectType::Redshift, DialectType::Generic) && p.at(TT::Var) && check_word(p, "APPROXIMATE"))
    if (ExprPtr approximate = TRY(parse_approximate(p))) return approximate;
  if (p.at(TT::Var) && check_word(p, "CONNECT_BY_ROOT")) return parse_connect_by_root(p);
  if (at_introducer(p)) return parse_introducer(p);
  if (p.is_any(DialectType::PostgreSQL, DialectType::Redshift) && p.at(TT::Var) && check_word(p, "VARIADIC")) return parse_variadic(p);
  // Both following tokens are checked, because parse_collation_for skips all three blindly and
  // COLLATION alone is an ordinary name.
  if (p.is(DialectType::PostgreSQL) && p.at(TT::Var) && check_word(p, "COLLATION") && p.peek_is(1, TT::For) &&
      p.peek_is(2, TT::LParen))
    return parse_collation_for(p);
  return ExprPtr{};
}

// Reads LAMBDA x, y: body, with the cursor on LAMBDA. ClickHouse gets null before anything is
// consumed; in other dialects a missing parameter or colon is an error, not a way back.
Result<ExprPtr> parse_lambda(Parser& p) {
  if (p.is(DialectType::ClickHouse)) return ExprPtr{};
  ++p.index;
  std::vector<ast::Identifier> parameters;
  while (!p.at_end() && is_name_kind(p.current_type())) {
    parameters.push_back(identifier_from_token(p.tokens[p.index]));
    ++p.index;
    if (!p.consume(TT::Comma)) break;
  }
  if (parameters.empty()) return std::unexpected(make_parse_error(p, "LAMBDA requires at least one parameter"));
  if (!p.consume(TT::Colon)) return std::unexpected(make_parse_error(p, "Expected ':' after LAMBDA parameters"));
  ast::LambdaExpr lambda;
  lambda.parameters = std::move(parameters);
  lambda.body = TRY(parse_ternary_grown(p));
  lambda.colon = true;
  return ast::make_node(Kind::Lambda, std::move(lambda));
}

// Chooses by what follows: a parenthesis gives a precision or a call, a string gives a literal, a
// zone clause gives a type, and anything else leaves a column with the keyword as its name.
Result<ExprPtr> parse_timestamp_keyword(Parser& p) {
  const SourceToken& keyword = p.tokens[p.index];
  if (p.peek_is(1, TT::LParen)) {
    if (!at_timestamp_precision(p)) return parse_keyword_call(p, "TIMESTAMP");
    p.index += 2;
    const std::uint32_t precision = TRY(expect_type_parameter(p));
    TRY(expect_token(p, TT::RParen));
    return cast_string_or_type(p, parse_timestamp_zone(p, precision));
  }
  ++p.index;
  if (p.at(TT::String)) {
    std::string text(p.tokens[p.index++].text_view());
    // TIMESTAMP and its text build no node that keeps a comment: the literal keeps theirs.
    carry_comments_past_words(p, p.index - 2);
    // With no dialect the text becomes a cast to a plain timestamp; with one set, even Generic, it
    // stays a timestamp literal.
    if (!p.options.dialect) return make_cast_to(make_string_literal(std::move(text)), ast::DataType{ast::DataType::Timestamp{}});
    return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Timestamp{std::move(text)}});
  }
  // WITH counts only before TIME or LOCAL, since a WITH that starts some other clause must not
  // turn the name before it into a type.
  if ((p.at(TT::With) && p.peek() && (word_equals(p.peek()->text_view(), "TIME") || p.peek_is(1, TT::Local))) ||
      check_token_text(p, "WITHOUT"))
    return cast_string_or_type(p, parse_timestamp_zone(p, std::nullopt));
  return make_column(identifier_from_token(keyword, false));
}

// Simpler than TIMESTAMP: a parenthesis always means a call, and a string becomes a Datetime
// literal whether or not a dialect is set.
Result<ExprPtr> parse_datetime_keyword(Parser& p) {
  if (p.peek_is(1, TT::LParen)) return parse_keyword_call(p, "DATETIME");
  const SourceToken& keyword = p.tokens[p.index++];
  if (p.at(TT::String)) {
    std::string text(p.tokens[p.index++].text_view());
    // Two tokens have been consumed by now, so p.index - 2 is the DATETIME keyword, from which the
    // comments are gathered.
    carry_comments_past_words(p, p.index - 2);
    return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Datetime{std::move(text)}});
  }
  return make_column(identifier_from_token(keyword, false));
}

Result<ExprPtr> parse_keyword_form(Parser& p) {
  const TT t = p.current_type();
  if (at_binary_cast(p)) {
    ++p.index;
    // The cast takes a unary expression only: in BINARY a = b it covers a, and the comparison is
    // built around it.
    return make_cast_to(TRY(parse_unary_expression(p)), ast::DataType{ast::DataType::Binary{}});
  }
  // CASE and TOP before a dot are table names, as in top.x, and must be caught before they are
  // read as the start of their own constructs.
  if ((t == TT::Case || t == TT::Top) && p.peek_is(1, TT::Dot)) return parse_keyword_qualifier(p);
  if (at_keyword_call(p)) return parse_plain_keyword_call(p);
  if (t == TT::CurrentDate || t == TT::CurrentDateTime || t == TT::CurrentTime || t == TT::CurrentTimestamp)
    return parse_current_keyword(p);
  if (at_typed_literal_word(p)) {
    const std::string_view word = p.tokens[p.index++].text_view();
    std::string text(p.tokens[p.index++].text_view());
    // The type is worked out before the text is moved into the literal, because the exact decimal
    // is derived from that text.
    ast::DataType type = decimal_literal_type(p, word, text);
    return make_cast_to(make_string_literal(std::move(text)), std::move(type));
  }
  return ExprPtr{};
}

Result<ExprPtr> parse_non_name_keyword_form(Parser& p) {
  const TT t = p.current_type();
  // Both words are peeked at first, so NEXT on its own or before other words never enters the
  // sequence reader.
  if (t == TT::Next && p.peek() && word_equals(p.peek()->text_view(), "VALUE") && p.peek(2) && word_equals(p.peek(2)->text_view(), "FOR")) {
    ++p.index;
    if (ExprPtr next = TRY(parse_next_value_for(p))) return next;
  }
  if (p.is(DialectType::ClickHouse) &&
      ((t == TT::Except && !p.peek_is(1, TT::LParen)) || (t == TT::From && (p.peek_is(1, TT::Comma) || p.peek_is(1, TT::Dot))))) {
    // ClickHouse lets these keywords be names: EXCEPT unless a parenthesis follows, FROM only
    // before a comma or dot. With a dot the keyword is the table and the next name the column.
    const SourceToken& keyword = p.tokens[p.index++];
    if (!p.consume(TT::Dot)) return make_column(identifier_from_token(keyword, false));
    ast::Identifier name = TRY(parse_spanned_identifier(p, parse_name));
    return make_column(std::move(name), identifier_from_token(keyword, false));
  }
  // PostgreSQL takes DEFAULT wherever a value stands and rejects it afterwards outside a whole
  // assigned value (DEFAULT + 1): the keyword is kept, never read as a column named "default".
  if (t == TT::Default && p.is(DialectType::PostgreSQL) && !p.peek_is(1, TT::Dot)) {
    ++p.index;
    return ast::make_node(Kind::Var, ast::Var{"DEFAULT"});
  }
  // LEFT.x and the other qualifier keywords before a dot are tables, not columns.
  if (current_token_is_keyword(p) && !is_unreserved_keyword_token(p) && !(is_qualifier_keyword(t) && p.peek_is(1, TT::Dot))) {
    // A keyword that is not unreserved becomes a column only when the next token could not belong
    // to a construct it opens. Before a comma or at the end it is a name; before a string, number,
    // name or parenthesis it is left alone.
    const SourceToken* next = p.peek();
    const TT n = next ? next->token_type : TT::Eof;
    if (!(n == TT::String || n == TT::Number || is_name_kind(n) || n == TT::LParen)) {
      const SourceToken& keyword = p.tokens[p.index++];
      return make_column(identifier_from_token(keyword, false), std::nullopt, keyword.trailing_comments());
    }
  }
  return ExprPtr{};
}

Result<ExprPtr> parse_qualifier_keyword_form(Parser& p) {
  const TT t = p.current_type();
  if (is_qualifier_keyword(t) && p.peek_is(1, TT::Dot)) return parse_keyword_qualifier(p);
  // NEXT followed by a parenthesis is a function call; any other use falls back to the caller as
  // null.
  if (t != TT::Next || !p.peek_is(1, TT::LParen)) return ExprPtr{};
  std::string name(p.tokens[p.index].text_view());
  p.index += 2;
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_cast_arguments(p));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::move(name), std::move(args));
}

// The dialects whose CURRENT_DATE, CURRENT_TIME and CURRENT_TIMESTAMP take no argument: their
// writers have no precision to give, and one read would be dropped. A date has no precision
// anywhere: these dialects' CURRENT_DATE takes no argument either.
constexpr DialectSet kCurrentWithoutPrecision{DialectType::Hive, DialectType::Spark, DialectType::Databricks,
                                              DialectType::TSQL, DialectType::Fabric};
// Extends the set above, so a dialect there refuses both. Oracle is only in this one: its
// CURRENT_DATE(3) is an error, while CURRENT_TIMESTAMP(3) passes.
constexpr DialectSet kCurrentDateWithoutArgument =
    kCurrentWithoutPrecision | DialectSet{DialectType::DuckDB, DialectType::Oracle, DialectType::Snowflake};

// Succeeds for any call without arguments, so CURRENT_DATE() is accepted everywhere, and for any
// function other than the three named here.
Result<void> refuse_current_precision(const Parser& p, const ast::Function& call) {
  if (call.args.empty()) return {};
  // Calls may carry their name as the query spelled it, so it is folded before comparing; the
  // errors show the folded form.
  const std::string name = ascii_upper(call.name);
  if (name != "CURRENT_DATE" && name != "CURRENT_TIME" && name != "CURRENT_TIMESTAMP") return {};
  // A precision or a time zone is a value: no dialect reads CURRENT_DATE(*).
  for (const auto& arg : call.args)
    if (arg && arg->kind() == Kind::Star) return std::unexpected(make_parse_error(p, name + " takes no * argument"));
  // With no dialect set only the star is refused, and a precision is kept.
  if (!p.options.dialect) return {};
  const DialectSet& refusing = name == "CURRENT_DATE" ? kCurrentDateWithoutArgument : kCurrentWithoutPrecision;
  if (!refusing.contains(*p.options.dialect)) return {};
  return std::unexpected(make_parse_error(p, name + " takes no argument in " + std::string(dialect_name(*p.options.dialect))));
}

}  // namespace trelvane::parser
