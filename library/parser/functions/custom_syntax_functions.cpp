// String, number, conversion, collection and XML calls with a grammar of their own: keywords
// between the arguments (TRIM(BOTH 'x' FROM s), SUBSTRING(s FROM 2 FOR 3)), clauses after ")"
// (MATCH ... AGAINST, TRANSFORM ... USING) or a node that depends on the argument count.
#include "parser/functions/custom_syntax_functions.h"

#include <algorithm>
#include <array>

#include "parser/functions/call_parsers.h"
#include "parser/expressions/case_cast.h"
#include "parser/functions/custom_syntax_readers.h"
#include "parser/types/data_types.h"
#include "parser/ddl/ddl.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_index.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/functions/xml_functions.h"
#include "tokens/unicode_classes.h"

namespace trelvane::parser {
namespace {

using namespace custom_syntax;

// The operand of TRIM, POSITION and RANGE_N: comparisons, IN and the logical operators are
// left to the caller, where they are keywords of the call's own syntax.
Result<ExprPtr> parse_bitwise_operand(Parser& p) { return parse_operand_through(p, OperandLevel::BitwiseOr); }

// `expr [AS name], ...` up to ")" (STRUCT, XMLATTRIBUTES, XMLFOREST).
Result<std::vector<ExprPtr>> parse_expressions_with_aliases(Parser& p) {
  std::vector<ExprPtr> items;
  // An empty list is answered before parse_expression is asked for an item. The ")" stays for the
  // caller, so XMLFOREST() gives no items and is then closed by close_with.
  if (p.at(TT::RParen)) return items;
  do {
    ExprPtr item = TRY(parse_expression(p));
    // The name after AS must be an identifier. Without AS the item goes in as parse_expression
    // returned it.
    if (p.consume(TT::As)) item = make_alias(std::move(item), TRY(parse_identifier(p)));
    items.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  return items;
}

// Text that decode_utf8 cannot decode counts as having no white space, so parse_charset_name
// returns such a name as it stands.
bool has_unicode_white_space(std::string_view text) {
  auto chars = tokens::decode_utf8(text);
  return chars && std::ranges::any_of(*chars, tokens::is_unicode_white_space);
}

// A character set after USING keeps its spelling; one with white space gets grave accents.
Result<std::string> parse_charset_name(Parser& p) {
  // Taking just the name drops whatever quoting the identifier had. The next line puts grave
  // accents back when the name could not stand as one word: utf8mb4 stays bare, a name with a
  // space inside is wrapped.
  std::string name = TRY(parse_identifier(p)).name;
  return has_unicode_white_space(name) ? "`" + name + "`" : name;
}

// --- names of two to six letters ---

Result<ExprPtr> parse_pi(Parser& p, const CallName&) { return close_with(p, ast::make_node(Kind::Pi, ast::Pi{})); }

// RANDOM(lo, hi) draws from a range; RAND takes only a seed.
Result<ExprPtr> parse_rand(Parser& p, const CallName& call) {
  // Both names share this reader, and the flag decides two things: the node of the empty call and
  // whether a second argument is allowed.
  const bool random = call.canonical == "RANDOM";
  if (p.consume(TT::RParen)) return random ? ast::make_node(Kind::Random, ast::Random{}) : ast::make_node(Kind::Rand, ast::Rand{});
  // Each form with arguments becomes a Rand node, for RANDOM too: RANDOM(1, 10) has lower 1, upper
  // 10 and no seed, while RANDOM(5) has seed 5. Just the empty RANDOM() gives a Random node, so
  // code that handles RANDOM has to look at both kinds.
  ast::Rand r;
  ExprPtr first = TRY(parse_expression(p));
  // The order of the test matters: for RAND the comma is not consumed, so RAND(1, 2) ends as an
  // error at close_with instead of being read as a range.
  if (random && p.consume(TT::Comma)) {
    r.lower = std::move(first);
    r.upper = TRY(parse_expression(p));
  } else {
    r.seed = std::move(first);
  }
  return close_with(p, ast::make_node(Kind::Rand, std::move(r)));
}

// Dialects where LOG(x) is the natural logarithm.
constexpr DialectType kNaturalLogDialects[] = {
    DialectType::MySQL, DialectType::BigQuery, DialectType::Hive,  DialectType::Spark,
    DialectType::TSQL,  DialectType::ClickHouse, DialectType::Databricks, DialectType::Drill, DialectType::Dremio,
};
// Dialects where LOG(x, b) names the value first and the base second.
constexpr DialectType kValueFirstLogDialects[] = {DialectType::BigQuery, DialectType::TSQL, DialectType::Tableau, DialectType::Fabric};

template <std::size_t N>
bool dialect_in(const Parser& p, const DialectType (&dialects)[N]) {
  // With no dialect set the answer is false. LOG(x) then stays a Log without a base, and LOG(b, x)
  // is read with the base first.
  return p.options.dialect && std::ranges::find(dialects, *p.options.dialect) != std::end(dialects);
}

Result<ExprPtr> parse_log(Parser& p, const CallName&) {
  ExprPtr first = TRY(parse_expression(p));
  ast::LogFunc log;
  if (!p.consume(TT::Comma)) {
    TRY(expect_token(p, TT::RParen));
    // The natural-log list matters for one argument alone: LOG(10) is Ln of 10 in MySQL and a Log
    // with no base in PostgreSQL. A call with two arguments names its base and does not come
    // through here.
    if (dialect_in(p, kNaturalLogDialects)) {
      ast::UnaryFunc ln;
      ln.this_ = std::move(first);
      return ast::make_node(Kind::Ln, std::move(ln));
    }
    log.this_ = std::move(first);
    return ast::make_node(Kind::Log, std::move(log));
  }
  ExprPtr second = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  // Both orders end in the same node. LOG(2, 8) in PostgreSQL and LOG(8, 2) in BigQuery each give
  // this_ = 8 and base = 2, so later code need not know which dialect was read.
  const bool value_first = dialect_in(p, kValueFirstLogDialects);
  log.this_ = value_first ? std::move(first) : std::move(second);
  log.base = value_first ? std::move(second) : std::move(first);
  return ast::make_node(Kind::Log, std::move(log));
}

// NVL, IFNULL and NVL2 take dedicated nodes only with the arguments those hold.
Result<ExprPtr> parse_null_replacement(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args = TRY(parse_optional_arguments(p));
  TRY(expect_token(p, TT::RParen));
  // NVL2 is settled before the tests on two arguments below, because its node needs exactly three.
  // NVL2(a, b) stays a plain call.
  if (call.canonical == "NVL2") {
    if (args.size() != 3) return written_function(call, std::move(args));
    ast::Nvl2Func f;
    f.this_ = std::move(args[0]);
    f.true_value = std::move(args[1]);
    f.false_value = std::move(args[2]);
    return ast::make_node(Kind::Nvl2, std::move(f));
  }
  // From here on at least two arguments exist, which the accesses to args[0] and args[1] for NVL
  // rely on.
  if (args.size() < 2) return written_function(call, std::move(args));
  if (call.canonical == "IFNULL") {
    ast::VarArgFunc f;
    f.expressions = std::move(args);
    // IFNULL shares the Coalesce node with COALESCE, so original_name is what tells them apart
    // afterwards. ClickHouse keeps the spelling of the call; elsewhere it is the upper-case name.
    f.original_name = p.is(DialectType::ClickHouse) ? std::string(call.written) : std::string("IFNULL");
    return ast::make_node(Kind::Coalesce, std::move(f));
  }
  // The Nvl node has two operands, so NVL(a, b, c) becomes a COALESCE call that keeps all three.
  // IFNULL has returned by now, whatever its count.
  if (args.size() > 2) return make_function_expr("COALESCE", std::move(args));
  ast::BinaryFunc f;
  f.this_ = std::move(args[0]);
  f.expression = std::move(args[1]);
  f.original_name = "NVL";
  return ast::make_node(Kind::Nvl, std::move(f));
}

// CHR(65 USING utf8mb4): only the charset form has a node of its own.
Result<ExprPtr> parse_char_function(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args = TRY(parse_optional_arguments(p));
  // USING comes after the whole argument list, so the list is read first and the node chosen
  // afterwards. CHAR(77, 121) stays a plain call with its two arguments.
  if (!p.consume(TT::Using)) return close_with(p, written_function(call, std::move(args)));
  ast::CharFunc f;
  f.args = std::move(args);
  f.charset = TRY(parse_charset_name(p));
  // CHAR and CHR share this reader. The node's name is set for CHR alone; for CHAR it keeps the
  // default that the node declares.
  if (call.canonical == "CHR") f.name = "CHR";
  return close_with(p, ast::make_node(Kind::CharFunc, std::move(f)));
}

// The characters may be null, meaning none were given. The two flags keep what the position cannot
// say: TRIM(s), TRIM('x' FROM s) and TRIM(BOTH 'x' FROM s) all have position Both, but the first
// has neither flag, the second just standard, and the third both.
ExprPtr make_trim(ExprPtr string, ExprPtr characters, ast::TrimPosition position, bool standard, bool explicit_position) {
  ast::TrimFunc t;
  t.this_ = std::move(string);
  t.characters = std::move(characters);
  t.position = position;
  t.sql_standard_syntax = standard;
  t.position_explicit = explicit_position;
  return ast::make_node(Kind::Trim, std::move(t));
}

std::optional<ast::TrimPosition> trim_position_keyword(TT type) {
  switch (type) {
    case TT::Leading: return ast::TrimPosition::Leading;
    case TT::Trailing: return ast::TrimPosition::Trailing;
    case TT::Both: return ast::TrimPosition::Both;
    default: return std::nullopt;
  }
}

Result<ExprPtr> parse_trim_operand(Parser& p) {
  // FROM builds no node, so a comment written between the operand and FROM would have nothing to
  // hold it. It is attached to the operand before any ClickHouse alias is read.
  return parse_clickhouse_inline_alias(p, with_unheld_trailing_comments(p, TRY(parse_bitwise_operand(p))));
}

// TRIM([position] [characters] FROM string).
Result<ExprPtr> parse_standard_trim(Parser& p, ast::TrimPosition position, bool explicit_position) {
  // FROM directly here means that no characters were given, as in TRIM(LEADING FROM s) or
  // TRIM(FROM s).
  if (p.consume(TT::From)) {
    ExprPtr string = TRY(parse_expression(p));
    return close_with(p, make_trim(std::move(string), nullptr, position, true, explicit_position));
  }
  ExprPtr first = TRY(parse_trim_operand(p));
  // Without FROM the single operand is the string and not the characters: TRIM(LEADING s) trims s.
  if (!p.consume(TT::From)) return close_with(p, make_trim(std::move(first), nullptr, position, true, explicit_position));
  ExprPtr string = TRY(parse_trim_operand(p));
  // The characters are written first but passed second. TRIM(BOTH 'x' FROM s) reaches this line
  // with first = 'x' and string = s.
  return close_with(p, make_trim(std::move(string), std::move(first), position, true, explicit_position));
}

Result<ExprPtr> parse_trim(Parser& p, const CallName&) {
  // The position word has to be looked for before any expression is read, or it would be handed to
  // the expression parser as an operand. It is consumed here, so parse_standard_trim starts after
  // it.
  if (const auto position = trim_position_keyword(p.current_type())) {
    ++p.index;
    return parse_standard_trim(p, *position, true);
  }
  // FROM is tested but not consumed, since parse_standard_trim decides by it that there are no
  // characters.
  if (p.at(TT::From)) return parse_standard_trim(p, ast::TrimPosition::Both, false);
  ExprPtr first = TRY(parse_aliased_argument(p));
  if (p.consume(TT::Comma)) {
    ExprPtr second = TRY(parse_expression(p));
    // Spark names the characters first: TRIM(chars, str).
    if (p.is(DialectType::Spark)) std::swap(first, second);
    return close_with(p, make_trim(std::move(first), std::move(second), ast::TrimPosition::Both, false, false));
  }
  // Here the first argument turns out to be the characters, so the two swap places as in
  // parse_standard_trim. Position Both is filled in and marked as not written.
  if (p.consume(TT::From)) {
    ExprPtr string = TRY(parse_aliased_argument(p));
    return close_with(p, make_trim(std::move(string), std::move(first), ast::TrimPosition::Both, true, false));
  }
  return close_with(p, make_trim(std::move(first), nullptr, ast::TrimPosition::Both, false, false));
}

// The unit after TO in CEIL(ts TO day): a Var token, or nothing.
ExprPtr parse_rounding_target(Parser& p) {
  // TO is already consumed when this returns null. A token of another type is left in place, and
  // the caller goes on to look for a comma or the ")".
  if (!p.at(TT::Var)) return nullptr;
  return make_var(std::string(p.tokens[p.index++].text_view()));
}

Result<ExprPtr> parse_ceil_or_floor(Parser& p, const CallName& call) {
  ExprPtr value = TRY(parse_expression(p));
  ExprPtr target;
  ExprPtr second;
  if (p.consume(TT::To)) target = parse_rounding_target(p);
  // A unit and a second argument exclude each other: the comma is tried here when no unit was
  // read. CEIL(x, 2) gives second = 2 and no target, CEIL(ts TO day) the reverse.
  if (!target && p.consume(TT::Comma)) second = TRY(parse_expression(p));
  // CEIL is closed at once, so a third argument is an error for it. FLOOR goes on to check for
  // more.
  if (call.canonical == "CEIL") {
    ast::CeilFunc f{std::move(value), std::move(second), std::move(target)};
    return close_with(p, ast::make_node(Kind::Ceil, std::move(f)));
  }
  if (p.consume(TT::Comma)) {
    // FLOOR with three or more arguments is some dialect's own function: keep it as written.
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    if (second) args.push_back(std::move(second));
    do args.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
    return close_with(p, written_function(call, std::move(args)));
  }
  ast::FloorFunc f{std::move(value), std::move(second), std::move(target)};
  return close_with(p, ast::make_node(Kind::Floor, std::move(f)));
}

// INSTR(s, sub [, pos]), STRPOS(s, sub [, occurrence]) and LOCATE(sub, s [, pos]).
Result<ExprPtr> parse_string_position(Parser& p, const CallName& call) {
  const bool locate = call.canonical == "LOCATE";
  // LOCATE may have no argument or just one, and such a call is kept as written. INSTR and STRPOS
  // have no such way out: for them the first expression and the comma are required.
  if (locate && p.consume(TT::RParen)) return written_function(call, {});
  ExprPtr first = TRY(parse_expression(p));
  if (locate && p.consume(TT::RParen)) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(first));
    return written_function(call, std::move(args));
  }
  TRY(expect_token(p, TT::Comma));
  ExprPtr second = TRY(parse_expression(p));
  ExprPtr third = p.consume(TT::Comma) ? TRY(parse_expression(p)) : nullptr;
  // INSTR(s, sub, position, occurrence), as Oracle, BigQuery and Vertica read it and the
  // writer writes it.
  ExprPtr fourth = third && call.canonical == "INSTR" && p.consume(TT::Comma) ? TRY(parse_expression(p)) : nullptr;
  TRY(expect_token(p, TT::RParen));
  ast::StrPosition s;
  // LOCATE names the substring first and the others the string first. LOCATE('b', s) and INSTR(s,
  // 'b') both give this_ = s and substr = 'b'.
  s.this_ = locate ? std::move(second) : std::move(first);
  s.substr = locate ? std::move(first) : std::move(second);
  (call.canonical == "STRPOS" ? s.occurrence : s.position) = std::move(third);
  // The test on fourth is needed: for STRPOS(s, 'b', 2) the occurrence was set just above, and
  // assigning a null fourth would erase it.
  if (fourth) s.occurrence = std::move(fourth);
  return ast::make_node(Kind::StrPosition, std::move(s));
}

// MySQL full-text search modifiers, longest first.
std::optional<std::string> parse_match_modifier(Parser& p) {
  // Trying these forms in turn relies on a failed match leaving the cursor where it was: IN
  // BOOLEAN MODE first fails here at its second word and must still be found from IN below.
  if (match_keyword_sequence(p, {"IN", "NATURAL", "LANGUAGE", "MODE"})) {
    if (match_keyword_sequence(p, {"WITH", "QUERY", "EXPANSION"})) return "IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION";
    return "IN NATURAL LANGUAGE MODE";
  }
  if (match_keyword_sequence(p, {"IN", "BOOLEAN", "MODE"})) return "IN BOOLEAN MODE";
  if (match_keyword_sequence(p, {"WITH", "QUERY", "EXPANSION"})) return "WITH QUERY EXPANSION";
  // Having no modifier is no error, since AGAINST('x') is complete. Words that match none of the
  // forms stay unread and make close_with fail in parse_match.
  return std::nullopt;
}

Result<ExprPtr> parse_match(Parser& p, const CallName&) {
  std::vector<ExprPtr> columns;
  // MATCH(TABLE docs) gets a single Var with the text TABLE docs in place of a column list. In
  // ClickHouse the word is left to the ordinary argument reader.
  if (!p.is(DialectType::ClickHouse) && p.consume(TT::Table)) {
    columns.push_back(make_var("TABLE " + TRY(parse_name(p))));
  } else {
    columns = TRY(parse_optional_arguments(p));
  }
  // This closes the column list, not the whole form. AGAINST opens a second pair of parentheses,
  // which close_with ends at the bottom.
  TRY(expect_token(p, TT::RParen));
  // ClickHouse's match(s, pattern) is its regular expression test, which it also writes so.
  if (p.is(DialectType::ClickHouse) && columns.size() == 2 && !check_token_text(p, "AGAINST")) {
    ast::RegexpFunc f;
    f.this_ = std::move(columns[0]);
    f.pattern = std::move(columns[1]);
    return ast::make_node(Kind::RegexpLike, std::move(f));
  }
  // Without AGAINST this is an ordinary function named MATCH, with the arguments read so far. In
  // ClickHouse it is reached for argument counts other than two.
  if (!check_token_text(p, "AGAINST")) return make_function_expr("MATCH", std::move(columns));
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  ast::MatchAgainst m;
  // The search text is read as a literal or parameter and not as a full expression, because a
  // modifier may follow: in AGAINST('x' IN BOOLEAN MODE) an expression parser would take IN for
  // its operator.
  m.this_ = TRY(guarded_level(p, [&] { return parse_literal_or_parameter(p); }));
  m.expressions = std::move(columns);
  if (auto modifier = parse_match_modifier(p)) m.modifier = make_var(std::move(*modifier));
  return close_with(p, ast::make_node(Kind::MatchAgainst, std::move(m)));
}

Result<ExprPtr> parse_struct(Parser& p, const CallName& call) {
  std::vector<ExprPtr> fields = TRY(parse_expressions_with_aliases(p));
  return close_with(p, written_function(call, std::move(fields)));
}

// --- names of seven letters and more ---

Result<ExprPtr> parse_initcap(Parser& p, const CallName&) {
  ExprPtr value = TRY(parse_expression(p));
  // The Initcap node has one operand, so a second argument, such as a set of delimiters, makes it
  // a plain INITCAP call. No third one is read.
  if (p.consume(TT::Comma)) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    args.push_back(TRY(parse_expression(p)));
    return close_with(p, make_function_expr("INITCAP", std::move(args)));
  }
  ast::UnaryFunc f;
  f.this_ = std::move(value);
  return close_with(p, ast::make_node(Kind::Initcap, std::move(f)));
}

Result<ExprPtr> parse_flatten(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args;
  // FLATTEN() is accepted: the argument reader is called when there is something before the ")",
  // and otherwise the list stays empty.
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  return close_with(p, written_function(call, std::move(args)));
}

// Teradata RANGE_N(x BETWEEN 1 AND 5, 6 AND 10 EACH 2).
Result<ExprPtr> parse_range_n(Parser& p, const CallName&) {
  ast::RangeN r;
  // Reading at the bitwise level stops before BETWEEN. A full expression would take x BETWEEN 1
  // AND 5 as one comparison and leave no ranges.
  r.this_ = TRY(parse_bitwise_operand(p));
  TRY(expect_token(p, TT::Between));
  // Each range is one expression, its AND included, so the call above gives the items 1 AND 5 and
  // 6 AND 10, and each = 2. The test runs again after a comma, so a comma directly before EACH or
  // ")" ends the list without an error.
  while (!p.at(TT::RParen) && !p.at(TT::Each)) {
    r.expressions.push_back(TRY(parse_expression(p)));
    if (!p.consume(TT::Comma)) break;
  }
  if (p.consume(TT::Each)) r.each = TRY(parse_expression(p));
  return close_with(p, ast::make_node(Kind::RangeN, std::move(r)));
}

// T-SQL CONVERT(NVARCHAR(20), x [, style]): the type comes first. NCHAR and NVARCHAR keep
// their own spelling, which the char types would lose.
ast::DataType convert_target_type(std::string_view type_word, ast::DataType type) {
  // NVARCHAR(20) arrives as a character type of length 20 and leaves as the custom type
  // NVARCHAR(20); with no length the text is just NVARCHAR. If the type parsed to something other
  // than Char or VarChar, it is returned unchanged even for these two words.
  if (type_word != "NCHAR" && type_word != "NVARCHAR") return type;
  std::optional<std::uint32_t> length;
  if (const auto* c = std::get_if<ast::DataType::Char>(&type.v)) length = c->length;
  else if (const auto* v = std::get_if<ast::DataType::VarChar>(&type.v)) length = v->length;
  else return type;
  std::string text(type_word);
  if (length) text += "(" + std::to_string(*length) + ")";
  return ast::DataType{ast::DataType::Custom{std::move(text)}};
}

// The type of a type-first CONVERT, or nothing with the cursor back at the first argument.
Result<std::optional<ast::DataType>> try_parse_convert_type(Parser& p) {
  const std::size_t start = p.index;
  // The word is saved before the type is parsed, because the parsed type no longer says whether
  // NCHAR or NVARCHAR was written.
  const std::string type_word = ascii_upper(p.current_text());
  // The count is raised for the attempt and lowered right after it, before the result is looked
  // at. Do not put a TRY or a return between the two, or the parser would go on as if still
  // speculating.
  ++p.speculation;
  auto type = parse_data_type_guarded(p);
  --p.speculation;
  // A failed attempt normally means that the argument is no type. Guard errors are the exception:
  // they are passed on, as reading the same tokens again as an expression would hide them.
  if (!type && is_guard_error(type.error())) return std::unexpected(std::move(type.error()));
  // A type counts only with a comma after it, and that comma is consumed on success. The caller
  // can therefore read the value at once, or start again at the first argument.
  if (!type || !p.consume(TT::Comma)) {
    p.index = start;
    return std::optional<ast::DataType>{};
  }
  return std::optional<ast::DataType>{convert_target_type(type_word, std::move(*type))};
}

// MySQL's CONVERT(x, CHAR(3)): the type after the comma closes the call, or nothing with the
// cursor back at it.
Result<std::optional<ast::DataType>> try_parse_convert_target(Parser& p) {
  const std::size_t start = p.index;
  ++p.speculation;
  auto type = parse_data_type_guarded(p);
  --p.speculation;
  if (!type && is_guard_error(type.error())) return std::unexpected(std::move(type.error()));
  // Unlike the type-first form, a type here must be the last thing in the call. The ")" is tested
  // but left for close_with.
  if (!type || !p.at(TT::RParen)) {
    p.index = start;
    return std::optional<ast::DataType>{};
  }
  return std::optional<ast::DataType>{std::move(*type)};
}

Result<ExprPtr> parse_convert(Parser& p, const CallName& call) {
  // Any spelling other than TRY_CONVERT is treated as CONVERT, including where the MySQL form is
  // tested below.
  const std::string name = call.upper == "TRY_CONVERT" ? "TRY_CONVERT" : "CONVERT";
  std::vector<ExprPtr> args;
  if (p.is_any(DialectType::TSQL, DialectType::Fabric)) {
    if (auto type = TRY(try_parse_convert_type(p))) {
      // The type takes the first argument place, so CONVERT(INT, x, 1) is a call with the
      // arguments INT, x and 1, in the order they were written.
      args.push_back(ast::make_node(Kind::DataType, std::move(*type)));
      args.push_back(TRY(parse_expression(p)));
      if (p.consume(TT::Comma)) args.push_back(TRY(parse_expression(p)));
      return close_with(p, make_function_expr(name, std::move(args)));
    }
  }
  // T-SQL and Fabric come here too when the first argument was no type. The cursor is then back
  // just after the "(", so nothing is lost.
  args.push_back(TRY(parse_expression(p)));
  if (p.consume(TT::Using)) {
    // CONVERT(x USING utf8mb4) is modelled as a cast to a character set, so it shares the Cast
    // node with CONVERT(x, CHAR(3)).
    ast::Cast cast;
    cast.this_ = std::move(args.front());
    cast.to = ast::DataType{ast::DataType::CharacterSet{TRY(parse_charset_name(p))}};
    return close_with(p, ast::make_node(Kind::Cast, std::move(cast)));
  }
  if (name == "CONVERT" && p.is_any(DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB) &&
      p.consume(TT::Comma)) {
    if (auto type = TRY(try_parse_convert_target(p))) {
      ast::Cast cast;
      cast.this_ = std::move(args.front());
      cast.to = std::move(*type);
      return close_with(p, ast::make_node(Kind::Cast, std::move(cast)));
    }
    // The comma was already consumed in the condition above, so the second argument has to be read
    // here. The loop below finds just the ones after it.
    args.push_back(TRY(parse_expression(p)));
  }
  while (p.consume(TT::Comma)) args.push_back(TRY(parse_expression(p)));
  return close_with(p, make_function_expr(name, std::move(args)));
}

ExprPtr make_overlay(ExprPtr string, ExprPtr replacement, ExprPtr from, ExprPtr length) {
  ast::OverlayFunc f{std::move(string), std::move(replacement), std::move(from), std::move(length)};
  return ast::make_node(Kind::Overlay, std::move(f));
}

// OVERLAY(s PLACING r FROM n [FOR m]) and OVERLAY(s, r, n [, m]).
Result<ExprPtr> parse_overlay(Parser& p, const CallName& call) {
  ExprPtr string = TRY(parse_held_argument(p));
  if (p.consume(TT::Placing)) {
    ExprPtr replacement = TRY(parse_held_argument(p));
    TRY(expect_token(p, TT::From));
    ExprPtr from = TRY(parse_held_argument(p));
    ExprPtr length = p.consume(TT::For) ? TRY(parse_held_argument(p)) : nullptr;
    return close_with(p, make_overlay(std::move(string), std::move(replacement), std::move(from), std::move(length)));
  }
  // How many arguments there are is not known yet, so the first ones wait in a list. Three or four
  // build the Overlay node from it; OVERLAY(s) and OVERLAY(s, r) have no start and stay plain
  // calls.
  std::vector<ExprPtr> args;
  args.push_back(std::move(string));
  if (p.consume(TT::Comma)) {
    args.push_back(TRY(parse_held_argument(p)));
    if (p.consume(TT::Comma)) {
      ExprPtr from = TRY(parse_held_argument(p));
      ExprPtr length = p.consume(TT::Comma) ? TRY(parse_held_argument(p)) : nullptr;
      return close_with(p, make_overlay(std::move(args[0]), std::move(args[1]), std::move(from), std::move(length)));
    }
  }
  return close_with(p, written_function(call, std::move(args)));
}

Result<ExprPtr> parse_position(Parser& p, const CallName&) {
  ExprPtr node = TRY(parse_position_arguments(p));
  // A null node means that no argument was there, as in POSITION(). parse_position_arguments does
  // not treat that as an error itself, so it is refused here.
  if (!node) return std::unexpected(make_parse_error(p, "Expected expression in POSITION"));
  return close_with(p, std::move(node));
}

Result<ExprPtr> parse_coalesce(Parser& p, const CallName& call) {
  ast::VarArgFunc f;
  f.expressions = TRY(parse_optional_arguments(p));
  // For ClickHouse the written name is kept, as it is for IFNULL in parse_null_replacement, which
  // builds the same kind of node. In other dialects original_name stays at its default.
  if (p.is(DialectType::ClickHouse)) f.original_name = std::string(call.written);
  return close_with(p, ast::make_node(Kind::Coalesce, std::move(f)));
}

ExprPtr make_substring(ExprPtr string, ExprPtr start, ExprPtr length, bool keywords) {
  // The last field records whether the call used keywords or commas. The values alone do not show
  // it: SUBSTRING(s, 2, 3) and SUBSTRING(s FROM 2 FOR 3) have the same three operands.
  ast::SubstringFunc f{std::move(string), std::move(start), std::move(length), keywords};
  return ast::make_node(Kind::Substring, std::move(f));
}

// SUBSTRING(s, 2, 3), SUBSTRING(s FROM 2 FOR 3) and SUBSTRING(s FOR 3 [FROM 2]).
Result<ExprPtr> parse_substring(Parser& p, const CallName& call) {
  ExprPtr string = TRY(parse_aliased_argument(p));
  if (p.consume(TT::Comma)) {
    ExprPtr start = TRY(parse_aliased_argument(p));
    ExprPtr length = p.consume(TT::Comma) ? TRY(parse_aliased_argument(p)) : nullptr;
    return close_with(p, make_substring(std::move(string), std::move(start), std::move(length), false));
  }
  if (p.consume(TT::From)) {
    ExprPtr start = TRY(parse_aliased_argument(p));
    ExprPtr length = p.consume(TT::For) ? TRY(parse_aliased_argument(p)) : nullptr;
    return close_with(p, make_substring(std::move(string), std::move(start), std::move(length), true));
  }
  // PostgreSQL's SUBSTRING(s SIMILAR pattern ESCAPE e) is the match the older SUBSTRING(s FROM
  // pattern FOR e) spells.
  if (p.is(DialectType::PostgreSQL) && match_token_text(p, "SIMILAR")) {
    // The pattern takes the place of the start and the escape that of the length, so the node
    // equals the one for FROM pattern FOR escape. Code that reads start and length must not assume
    // numbers. ESCAPE is required here.
    ExprPtr pattern = TRY(parse_aliased_argument(p));
    TRY(expect_token(p, TT::Escape));
    ExprPtr escape = TRY(parse_aliased_argument(p));
    return close_with(p, make_substring(std::move(string), std::move(pattern), std::move(escape), true));
  }
  if (p.consume(TT::For)) {
    // The length is written first in this form. SUBSTRING(s FOR 3 FROM 2) has start 2 and length
    // 3; SUBSTRING(s FOR 3) has start 1 and length 3.
    ExprPtr length = TRY(parse_aliased_argument(p));
    // Without FROM the substring starts at the first character.
    ExprPtr start = p.consume(TT::From) ? TRY(parse_aliased_argument(p)) : make_number_literal("1");
    return close_with(p, make_substring(std::move(string), std::move(start), std::move(length), true));
  }
  // With neither a comma nor a keyword there is just the string, and SUBSTRING(s) is kept as
  // written.
  std::vector<ExprPtr> args;
  args.push_back(std::move(string));
  return close_with(p, written_function(call, std::move(args)));
}

Result<ExprPtr> parse_normalize(Parser& p, const CallName&) {
  ast::Normalize n;
  n.this_ = TRY(parse_expression(p));
  if (p.consume(TT::Comma)) n.form = TRY(parse_expression(p));
  return close_with(p, ast::make_node(Kind::Normalize, std::move(n)));
}

// ROW FORMAT ... of TRANSFORM's input or output; null when no ROW stands here.
Result<ExprPtr> parse_transform_row_format(Parser& p) {
  // Null is a normal answer that leaves the cursor in place. Once ROW is consumed there is no way
  // back, and FORMAT must follow.
  if (!p.consume(TT::Row)) return ExprPtr{};
  TRY(expect_token(p, TT::Format));
  return parse_row_format(p);
}

// Hive's TRANSFORM(cols) [ROW FORMAT ...] [RECORDWRITER ...] USING 'script' [AS (...)]
// [ROW FORMAT ...] [RECORDREADER ...] is a query clause; without USING it is the higher-order
// function TRANSFORM(array, x -> ...).
Result<ExprPtr> parse_transform(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  // The clauses stand after the ")", so it is consumed here, and both results are returned without
  // close_with.
  TRY(expect_token(p, TT::RParen));
  ast::QueryTransform t;
  t.row_format_before = TRY(parse_transform_row_format(p));
  if (match_keyword_sequence(p, {"RECORDWRITER"})) t.record_writer = TRY(parse_expression(p));
  // USING decides between the two meanings. Until then the arguments are held apart from the node,
  // so that they can go to either a Function or a QueryTransform.
  if (!p.consume(TT::Using)) {
    // A row format or record writer belongs to the clause form only.
    if (t.row_format_before || t.record_writer) return std::unexpected(make_parse_error(p, "Expected USING in TRANSFORM"));
    ast::Function f = new_function_call(std::string(call.written), std::move(args));
    f.quoted = call.quoted;
    return ast::make_node(Kind::Function, std::move(f));
  }
  t.expressions = std::move(args);
  t.command_script = TRY(parse_expression(p));
  if (p.consume(TT::As)) {
    // AS must be followed by a list in parentheses. This is checked first so that the error names
    // TRANSFORM.
    if (!p.at(TT::LParen)) return std::unexpected(make_parse_error(p, "Expected ( after AS in TRANSFORM"));
    t.schema = TRY(parse_schema(p, nullptr));
  }
  // The same clause may occur twice: before USING it belongs to the input of the script, here to
  // its output. The two are kept in separate fields.
  t.row_format_after = TRY(parse_transform_row_format(p));
  if (match_keyword_sequence(p, {"RECORDREADER"})) t.record_reader = TRY(parse_expression(p));
  return ast::make_node(Kind::QueryTransform, std::move(t));
}

Result<ExprPtr> parse_xmltable_call(Parser& p, const CallName&) {
  ExprPtr table = TRY(parse_xmltable(p));
  // Null means that no table could be read although no error was reported, so an error is made
  // here rather than passing a null node on.
  if (!table) return std::unexpected(make_parse_error(p, "Failed to parse XMLTABLE"));
  return close_with(p, std::move(table));
}

// Without a name the call stays a function of no arguments.
Result<ExprPtr> parse_xmlelement(Parser& p, const CallName& call) {
  ExprPtr element = TRY(parse_xmlelement_arguments(p));
  if (!element) return close_with(p, written_function(call, {}));
  return close_with(p, std::move(element));
}

Result<ExprPtr> parse_xmlcomment(Parser& p, const CallName&) {
  std::vector<ExprPtr> args = TRY(parse_optional_arguments(p));
  return close_with(p, make_function_expr("XMLCOMMENT", std::move(args)));
}

Result<ExprPtr> parse_xmlattributes(Parser& p, const CallName&) {
  std::vector<ExprPtr> attributes = TRY(parse_expressions_with_aliases(p));
  return close_with(p, make_function_expr("XMLATTRIBUTES", std::move(attributes)));
}

// XMLFOREST(x AS a, y): each value an element of its alias's (or its column's) name.
Result<ExprPtr> parse_xmlforest(Parser& p, const CallName&) {
  std::vector<ExprPtr> elements = TRY(parse_expressions_with_aliases(p));
  return close_with(p, make_function_expr("XMLFOREST", std::move(elements)));
}

// The SQL/XML calls whose arguments hold keywords (XMLPARSE(CONTENT x), XMLPI(NAME n, ...),
// XMLROOT(x, VERSION v), XMLEXISTS(p PASSING x)) have no node that keeps those keywords: with
// one of them the call is refused; without, it is a plain call.
struct XmlKeywordForm {
  std::string_view name;
  // A form with a single keyword leaves the second place empty, and at_form_word skips it.
  std::string_view words[2];
  // Whether the keywords come after the first argument rather than right after "(".
  bool after_first_argument;
  std::string_view refusal;
};

// Each name that kReaders sends to parse_xml_keyword_form needs a row here. Add or remove the two
// together.
constexpr XmlKeywordForm kXmlKeywordForms[] = {
    {"XMLEXISTS", {"PASSING", {}}, true, "XMLEXISTS(... PASSING ...) is not supported"},
    {"XMLPARSE", {"CONTENT", "DOCUMENT"}, false, "XMLPARSE(CONTENT|DOCUMENT ...) is not supported"},
    {"XMLPI", {"NAME", {}}, false, "XMLPI(NAME ...) is not supported"},
    {"XMLROOT", {"VERSION", {}}, true, "XMLROOT(..., VERSION ...) is not supported"},
    {"XMLSERIALIZE", {"CONTENT", "DOCUMENT"}, false, "XMLSERIALIZE(CONTENT|DOCUMENT ... AS type) is not supported"},
};

bool at_form_word(const Parser& p, const XmlKeywordForm& form) noexcept {
  for (std::string_view word : form.words)
    if (!word.empty() && check_token_text(p, word)) return true;
  return false;
}

Result<ExprPtr> parse_xml_keyword_form(Parser& p, const CallName& call) {
  // The result of the search is dereferenced without a test. That holds because the five names
  // routed to this reader all have a row in the table.
  const XmlKeywordForm& form =
      *std::find_if(std::begin(kXmlKeywordForms), std::end(kXmlKeywordForms),
                    [&](const XmlKeywordForm& f) { return f.name == call.canonical; });
  // The error is built when the lambda is called, so it is made with the cursor standing at the
  // keyword.
  const auto refused = [&] { return std::unexpected(make_parse_error(p, std::string(form.refusal))); };
  if (!form.after_first_argument && at_form_word(p, form)) return refused();
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    args.push_back(TRY(parse_expression(p)));
    // The keyword may follow an argument directly or after a comma, so it is tested on both sides
    // of the comma. XMLEXISTS(p PASSING x) stops in this condition, XMLROOT(x, VERSION v) at the
    // break.
    while (!at_form_word(p, form) && p.consume(TT::Comma)) {
      if (at_form_word(p, form)) break;
      args.push_back(TRY(parse_expression(p)));
    }
    if (form.after_first_argument && at_form_word(p, form)) return refused();
  }
  return close_with(p, written_function(call, std::move(args)));
}

Result<ExprPtr> parse_array_intersect(Parser& p, const CallName& call) {
  ast::VarArgFunc f;
  // The first argument is required and read as a full expression; the ones after a comma are read
  // at the ternary level.
  f.expressions.push_back(TRY(parse_expression(p)));
  while (p.consume(TT::Comma)) f.expressions.push_back(TRY(parse_ternary_argument(p)));
  f.original_name = std::string(call.written);
  return close_with(p, ast::make_node(Kind::ArrayIntersect, std::move(f)));
}

Result<ExprPtr> parse_current_schemas(Parser& p, const CallName&) {
  ast::CurrentSchemas s;
  // The argument is optional here: CURRENT_SCHEMAS() gives a node whose this_ is null.
  if (!p.at(TT::RParen)) s.this_ = TRY(parse_expression(p));
  return close_with(p, ast::make_node(Kind::CurrentSchemas, std::move(s)));
}

// A reader starts just after the "(" and must consume the matching ")" itself, mostly through
// close_with.
struct CustomReader {
  std::string_view name;
  Reader read;
};

// The key is the canonical name. Where several names share a reader, as INSTR, LOCATE and STRPOS
// do, the reader tells them apart by call.canonical, so a new name added to such a row may need a
// branch there.
constexpr CustomReader kReaders[] = {
    {"ARRAY_INTERSECT", parse_array_intersect},
    {"CEIL", parse_ceil_or_floor},
    {"CHAR", parse_char_function},
    {"CHR", parse_char_function},
    {"COALESCE", parse_coalesce},
    {"CONVERT", parse_convert},
    {"CURRENT_SCHEMAS", parse_current_schemas},
    {"FLATTEN", parse_flatten},
    {"FLOOR", parse_ceil_or_floor},
    {"IFNULL", parse_null_replacement},
    {"INITCAP", parse_initcap},
    {"INSTR", parse_string_position},
    {"LOCATE", parse_string_position},
    {"LOG", parse_log},
    {"MATCH", parse_match},
    {"NORMALIZE", parse_normalize},
    {"NVL", parse_null_replacement},
    {"NVL2", parse_null_replacement},
    {"OVERLAY", parse_overlay},
    {"PI", parse_pi},
    {"POSITION", parse_position},
    {"RAND", parse_rand},
    {"RANDOM", parse_rand},
    {"RANGE_N", parse_range_n},
    {"STRPOS", parse_string_position},
    {"STRUCT", parse_struct},
    {"SUBSTRING", parse_substring},
    {"TRANSFORM", parse_transform},
    {"TRIM", parse_trim},
    {"XMLATTRIBUTES", parse_xmlattributes},
    {"XMLCOMMENT", parse_xmlcomment},
    {"XMLELEMENT", parse_xmlelement},
    {"XMLEXISTS", parse_xml_keyword_form},
    {"XMLFOREST", parse_xmlforest},
    {"XMLPARSE", parse_xml_keyword_form},
    {"XMLPI", parse_xml_keyword_form},
    {"XMLROOT", parse_xml_keyword_form},
    {"XMLSERIALIZE", parse_xml_keyword_form},
    {"XMLTABLE", parse_xmltable_call},
};
// Hashed: a binary search over the names cost a string compare at each of its steps.
constexpr NameIndex kReaderIndex(kReaders);

// --- POSITION ---

// One POSITION argument, or null where none starts.
Result<ExprPtr> try_parse_position_argument(Parser& p) {
  // The null lets the caller tell an empty call and a trailing comma from a syntax error.
  if (p.at_end() || p.at(TT::RParen) || p.at(TT::Comma)) return ExprPtr{};
  // The operand stops before IN, which parse_position_arguments needs to see: in POSITION('b' IN
  // s) a full expression would take the whole text as a membership test.
  ExprPtr argument = parse_optional_argument_alias(p, TRY(parse_bitwise_operand(p)));
  return parse_clickhouse_inline_alias(p, std::move(argument));
}

ExprPtr make_str_position(ExprPtr string, ExprPtr substr, ExprPtr position) {
  ast::StrPosition s;
  s.this_ = std::move(string);
  s.substr = std::move(substr);
  s.position = std::move(position);
  return ast::make_node(Kind::StrPosition, std::move(s));
}

}  // namespace

Result<ExprPtr> parse_position_arguments(Parser& p) {
  ExprPtr first = TRY(try_parse_position_argument(p));
  if (!first) return ExprPtr{};
  // The needle comes before IN and the haystack after it, so they are passed on in reverse:
  // POSITION('b' IN 'abc') has this_ = 'abc' and substr = 'b'. This form has no start position.
  if (p.consume(TT::In)) {
    ExprPtr haystack = TRY(try_parse_position_argument(p));
    if (!haystack) return std::unexpected(make_parse_error(p, "Expected expression after IN in POSITION"));
    return make_str_position(std::move(haystack), std::move(first), nullptr);
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(first));
  while (p.consume(TT::Comma)) {
    ExprPtr next = TRY(try_parse_position_argument(p));
    // A comma with no argument after it ends the list quietly; the ")" is checked by the caller.
    if (!next) break;
    // The node holds the string, the substring and the start; a fourth value would be lost.
    if (args.size() == 3) return std::unexpected(make_parse_error(p, "POSITION takes at most three arguments"));
    args.push_back(std::move(next));
  }
  // Filling the list up to three with nulls makes the fixed indexes below valid for shorter calls.
  // A missing start is then simply a null position.
  args.resize(3);
  // ClickHouse's position(haystack, needle); elsewhere the needle comes first.
  if (p.is(DialectType::ClickHouse)) return make_str_position(std::move(args[0]), std::move(args[1]), std::move(args[2]));
  ExprPtr haystack = args[1] ? std::move(args[1]) : make_string_literal("");
  // POSITION('b', 'abc', 2) gives this_ = 'abc', substr = 'b' and position = 2. ClickHouse gets
  // the same node from position('abc', 'b', 2).
  return make_str_position(std::move(haystack), std::move(args[0]), std::move(args[2]));
}

Result<ExprPtr> parse_custom_syntax_function(Parser& p, const CallName& call) {
  // This table is asked first and the date readers second. A name in neither gives a null node
  // with nothing consumed, so the caller can still read the call in another way.
  if (const CustomReader* reader = kReaderIndex.find(call.canonical)) return reader->read(p, call);
  return parse_custom_syntax_date_function(p, call);
}

}  // namespace trelvane::parser
