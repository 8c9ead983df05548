// The expression grammar, loosest binding first: ternary and assignment, OR, XOR, AND, NOT,
// comparisons and predicates, bitwise OR, bitwise XOR, bitwise AND, shifts, additive,
// AT TIME ZONE, multiplicative, power, unary prefixes, operands. Each binary level is a loop
// over an owned left operand, so chains cost no stack; operands recurse through
// `with_stack_growth` and the depth guard.
//
// Functions named try_... and the optional-clause readers return a null ExprPtr for "no match".
#pragma once

#include <string>
#include <vector>

#include "core/node_builders.h"
#include "parser/core/parser.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/postgres_operators.h"

namespace trelvane::parser {

// --- entries ---
Result<ExprPtr> parse_expression(Parser& p);
Result<ExprPtr> parse_ternary_expression(Parser& p);
// The same where the caller has simple_operand_end at the cursor already.
Result<ExprPtr> parse_ternary_expression_from(Parser& p, std::size_t simple_end);
// The same on a grown stack where little is left: for callers that recurse through clauses.
inline Result<ExprPtr> parse_ternary_grown(Parser& p) {
  return with_stack_growth([&] { return parse_ternary_expression(p); });
}
inline Result<ExprPtr> parse_ternary_grown_from(Parser& p, std::size_t simple_end) {
  return with_stack_growth([&] { return parse_ternary_expression_from(p, simple_end); });
}
Result<ExprPtr> try_parse_ternary_expression(Parser& p);
// The same on a grown stack, leaving the comments before its first token that no operator
// placed in `pending_comments`: for an item reader that writes them after its alias.
Result<ExprPtr> parse_aliasable_item(Parser& p);
// The boolean chain below the ternary level; ordinary errors become no match, guard errors stay.
Result<ExprPtr> try_parse_expression(Parser& p);
// One operand of AND: a leading NOT, or the levels from the unary prefixes to the predicates.
Result<ExprPtr> parse_operator_expression(Parser& p);

// --- boolean levels ---
Result<ExprPtr> parse_or_operators(Parser& p, ExprPtr left);
Result<ExprPtr> parse_xor_operators(Parser& p, ExprPtr left);
Result<ExprPtr> parse_and_operators(Parser& p, ExprPtr left);
// Long uncommented AND (OR) chains become balanced trees, so later walks stay shallow.
ExprPtr rebalance_boolean_chain(ExprPtr expression, bool is_and);

// --- arithmetic and bitwise levels ---
enum class OperandLevel : std::uint8_t {
  Unary, Power, Multiplicative, AtTimeZone, Additive, Shift, BitwiseAnd, BitwiseXor, BitwiseOr,
};
// An operand parsed from the unary level up to and including `last`.
Result<ExprPtr> parse_operand_through(Parser& p, OperandLevel last);
Result<ExprPtr> parse_unary_expression(Parser& p);
// Multiplicative (without MOD), additive and bitwise OR continued over an operand already read.
Result<ExprPtr> continue_arithmetic_expression(Parser& p, ExprPtr left);
// An operand through the bitwise OR level; no match (a null ExprPtr) when it fails without
// having consumed a token.
Result<ExprPtr> parse_bitwise_expression(Parser& p);
// After IF in operand position: the T-SQL IF statement, or a condition with its THEN and ELSE
// branches; no match (null) when neither reads.
Result<ExprPtr> parse_if_expression_or_statement(Parser& p);

// --- comparisons and predicates ---
Result<ExprPtr> parse_predicate_operators(Parser& p, ExprPtr left, std::vector<std::string> leading_comments);
// One operand and at most one BETWEEN, LIKE, ILIKE, IN, IS or NOT NULL after it, without
// comparisons or boolean operators (the head of FOR target IN source DO ...); null when no
// operand starts here.
Result<ExprPtr> parse_simple_predicate(Parser& p);
// The token kinds on which the predicate level acts, besides words (SOUNDS LIKE, MEMBER OF...).
inline constexpr tokens::TokenTypeSet kPredicateTokens = {
    TT::Lt, TT::Lte, TT::Gt, TT::Gte, TT::Eq, TT::Neq, TT::NullsafeEq, TT::Like, TT::ILike, TT::Tilde, TT::RLike,
    TT::Glob, TT::Match, TT::Not, TT::Between, TT::In, TT::Is, TT::IsNull, TT::NotNull, TT::NotLike, TT::NotILike,
    // the PostgreSQL-style infix operators and OVERLAPS
    TT::AtAt, TT::AtQMark, TT::LtAt, TT::AtGt, TT::DAmp, TT::Adjacent, TT::QMarkAmp, TT::QMarkPipe, TT::IRLike,
    TT::NotRLike, TT::NotIRLike, TT::Overlaps, TT::AmpLt, TT::AmpGt, TT::HashDash, TT::CaretAt, TT::LrArrow,
    TT::Operator, TT::Parameter,
};
// The first tokens of PostgreSQL operator runs that no other predicate begins with (<<|, |&>).
// Elsewhere the arithmetic levels take them first; one that is left finds no predicate and ends
// the level, so the test needs no dialect.
inline constexpr tokens::TokenTypeSet kOperatorRunStarters = {TT::LtLt, TT::GtGt, TT::Pipe, TT::PipeGt};
inline constexpr tokens::TokenTypeSet kPredicateOrRunTokens = [] {
  tokens::TokenTypeSet all = kPredicateTokens;
  for (std::size_t i = 0; i < tokens::kTokenTypeCount; ++i)
    if (kOperatorRunStarters.contains(static_cast<TT>(i))) all.insert(static_cast<TT>(i));
  return all;
}();
// The words on which the predicate level acts (SOUNDS LIKE, SIMILAR TO, MEMBER OF, ClickHouse's
// GLOBAL IN, HANA's LIKE_REGEXPR, Exasol's REGEXP_LIKE, Vertica's INTERPOLATE).
inline constexpr std::string_view kPredicateWords[] = {
    "SOUNDS", "SIMILAR", "MEMBER", "GLOBAL", "LIKE_REGEXPR", "REGEXP_LIKE", "INTERPOLATE",
};
// Any other word after an operand, most often an alias, passes no predicate; an operator run
// is tested too, as the level would.
inline bool at_predicate_word(const Parser& p) noexcept {
  const std::string_view text = p.current_text();
  for (std::string_view word : kPredicateWords)
    if (word_equals(text, word)) return true;
  return may_start_binary_operator_run(p);
}
// Whether the current token may begin a comparison or predicate; without leading comments to
// place, an operand before any other token (a comma, AS, FROM) skips the predicate level.
[[gnu::always_inline]] inline bool may_continue_predicate(const Parser& p) noexcept {
  // HANA reads LIKE_REGEXPR from the last token at the end of input.
  if (p.at_end()) return p.is(DialectType::HANA);
  const TT t = p.current_type();
  // Drill writes ILIKE as a quoted word.
  return kPredicateOrRunTokens.contains(t) || (is_word_kind(t) && at_predicate_word(p)) ||
         (t == TT::QuotedIdentifier && p.is(DialectType::Drill));
}

// --- operands ---
// Tokens that close an expression: after a simple operand, no level acts on them.
inline constexpr tokens::TokenTypeSet kExpressionClosers = {
    TT::Comma, TT::RParen, TT::Semicolon, TT::As,   TT::From,  TT::Where,   TT::Then,   TT::When,
    TT::Else,  TT::End,    TT::On,        TT::Join, TT::Order, TT::GroupBy, TT::Having, TT::Limit,
};
// A plain column or a string or number literal that nothing after it extends is built without
// walking the operand levels; the same node the levels give. simple_operand_end tells where
// one ends (0 when the operand is anything else, or when the depth guard would refuse it: the
// levels report that); parse_simple_operand builds it.
std::size_t simple_operand_end(const Parser& p) noexcept;
Result<ExprPtr> parse_simple_operand(Parser& p, std::size_t end);
// The operand of the unary level (typed literals, IF, then the literal level).
Result<ExprPtr> parse_unary_operand(Parser& p);
Result<ExprPtr> parse_literal_or_parameter(Parser& p);
Result<ExprPtr> parse_primary_expression(Parser& p);
// parse_literal_or_parameter under one depth-guard level.
[[gnu::always_inline]] inline Result<ExprPtr> parse_guarded_operand(Parser& p) {
  return guarded_level(p, [&] { return parse_literal_or_parameter(p); });
}
// The tokens on which the postfix loop acts; any other ends the operand.
inline constexpr tokens::TokenTypeSet kPostfixTokens = {
    TT::LBracket, TT::Dot, TT::DotColon, TT::DColon, TT::DColonDollar, TT::DColonPercent, TT::DColonQMark, TT::ColonGt,
    TT::NColonGt, TT::QDColon, TT::Arrow, TT::DArrow, TT::HashArrow, TT::DHashArrow, TT::Collate, TT::LParen,
};
Result<ExprPtr> parse_postfix_operator_loop(Parser& p, ExprPtr operand);
// Inline: nearly every operand passes here, and most are followed by no postfix operator.
inline Result<ExprPtr> parse_postfix_operators(Parser& p, ExprPtr operand) {
  if (!kPostfixTokens.contains(p.current_type())) return operand;
  return parse_postfix_operator_loop(p, std::move(operand));
}
// Spark's grammar reads the minus before a number as the literal's sign: -1::STRING casts -1,
// where PostgreSQL's :: binds first and negates the cast.
bool at_signed_number_cast(const Parser& p) noexcept;
Result<ExprPtr> parse_signed_number_cast(Parser& p);
// ClickHouse: * LIKE pattern selects columns; no match elsewhere.
Result<ExprPtr> parse_star_like_or_operand(Parser& p);
Result<std::int64_t> expect_number(Parser& p);
// The type a number's ::SUFFIX names (the tokenizer folds it into the number's text): DECIMAL
// of the digits the number writes (the Hive family's 1.5BD).
ast::DataType numeric_suffix_type(std::string_view name, std::string_view number);
// DECIMAL(p, s) of a plain decimal text's digits ([-+]digits[.digits]), 38 at most.
std::optional<ast::DataType> decimal_of_digits(std::string_view text);

// --- calls ---
// Comma-separated call arguments up to the closing parenthesis (not consumed).
Result<std::vector<ExprPtr>> parse_argument_expressions(Parser& p, std::size_t expected_count);
Result<ExprPtr> parse_function_call(Parser& p);
Result<ExprPtr> parse_typed_function(Parser& p, std::string_view name, std::string_view upper, bool quoted);
// `set` with the words that begin a call's suffix outside Oracle: WITHIN GROUP, FILTER, a null
// treatment, KEEP, OVER.
constexpr tokens::TokenTypeSet with_call_suffix_starts(tokens::TokenTypeSet set) {
  for (TT t : {TT::Within, TT::Filter, TT::Respect, TT::Ignore, TT::Keep, TT::Over}) set.insert(t);
  return set;
}
inline constexpr tokens::TokenTypeSet kCallSuffixStarts = with_call_suffix_starts({});
inline constexpr tokens::TokenTypeSet kCallFollowUps = with_call_suffix_starts(kPostfixTokens);
Result<ExprPtr> parse_call_suffix_chain(Parser& p, ExprPtr call);
// Postfix operators, then the call suffixes. Inline: most calls are followed by neither. A word
// after a DuckDB call may be its EXPORT_STATE.
[[gnu::always_inline]] inline Result<ExprPtr> parse_function_call_suffixes(Parser& p, ExprPtr call) {
  if (!p.is(DialectType::Oracle) && !kCallFollowUps.contains(p.current_type()) &&
      !(p.at(TT::Var) && p.is(DialectType::DuckDB)))
    return call;
  return parse_call_suffix_chain(p, std::move(call));
}
Result<std::vector<ExprPtr>> parse_function_arguments(Parser& p);
Result<ExprPtr> parse_function_argument(Parser& p);
// What an opening parenthesis in operand position begins; the "(" is consumed.
Result<ExprPtr> parse_parenthesized_expression(Parser& p, std::vector<std::string> open_comments);
// EXCLUDE/EXCEPT, REPLACE and RENAME after a star.
Result<ExprPtr> parse_star_modifiers(Parser& p, std::optional<ast::Identifier> table, std::vector<std::string> trailing_comments);
// What follows a bare star: its modifiers, or the comments after it.
Result<ExprPtr> parse_star_rest(Parser& p);

// receiver.method(args); BigQuery SAFE.f(args) is the function SAFE.f.
ExprPtr make_method_or_function_call(const Parser& p, ExprPtr receiver, ast::Identifier method, std::vector<ExprPtr> args);

// a !~ ANY(l) holds where some pattern does not match: NOT (a ~ ALL(l)), and the other way
// round; the quantifier of a negated match's pattern is so turned.
void flip_negated_quantifier(ast::Expression& pattern);
// a ~ b, or a !~ b when `negated`. DuckDB's matches any part of the text, as its regexp_matches
// does (its full match is the RegexpLike node); elsewhere a RegexpLike.
ExprPtr make_regexp_match(const Parser& p, ExprPtr left, ExprPtr right, bool negated);

// --- node builders ---
ExprPtr make_binary(Kind kind, ExprPtr left, ExprPtr right);
ExprPtr make_unary(Kind kind, ExprPtr operand);
ExprPtr make_number_literal(std::string text);
ExprPtr make_annotated(ExprPtr expression, std::vector<std::string> comments);
ExprPtr make_alias(ExprPtr expression, ast::Identifier alias);
ExprPtr make_subquery(ExprPtr statement);
ExprPtr make_null();

}  // namespace trelvane::parser
