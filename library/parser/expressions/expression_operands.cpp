// Operands: the literal and parameter level, the primary dispatch, literal tokens, keyword-led
// operands, parameters and placeholders, the star, and the postfix operators.
#include <algorithm>
#include <charconv>
#include <span>

#include "core/caret_dialects.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/expressions/case_cast.h"
#include "parser/expressions/collection_literals.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/functions/call_parsers.h"
#include "parser/functions/function_registry.h"
#include "parser/expressions/interval.h"
#include "parser/expressions/keyword_operands.h"
#include "parser/expressions/postfix_operators.h"
#include "parser/core/name_index.h"
#include "parser/plain_words.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/queries/query_statements.h"
#include "parser/expressions/typed_literals.h"

namespace trelvane::parser {
namespace {

bool in_words(std::string_view upper, std::initializer_list<std::string_view> words) noexcept {
  return std::ranges::find(words, upper) != words.end();
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) noexcept {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ExprPtr make_parameter(ast::Parameter param) { return ast::make_node(Kind::Parameter, std::move(param)); }

ExprPtr make_cast(ExprPtr operand, ast::DataType to) {
  ast::Cast cast;
  cast.this_ = std::move(operand);
  cast.to = std::move(to);
  return ast::make_node(Kind::Cast, std::move(cast));
}

struct SingleStoreJsonOperator;
const SingleStoreJsonOperator* singlestore_json_operator(const Parser& p);
Result<ExprPtr> parse_singlestore_json_extraction(Parser& p, ExprPtr operand, const SingleStoreJsonOperator& op);

// The suffixes after an operand that did not pass the postfix loop, in their fixed order: the
// outer-join mark, Vertica's factorial, the model attribute "!", the colon JSON path, the ::
// chain and Teradata's (FORMAT '...') phrase.
Result<ExprPtr> parse_double_colon_casts(Parser& p, ExprPtr operand) {
  if (operand->kind() == Kind::Column && p.at(TT::LParen) && p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen)) {
    p.index += 3;
    operand->as<ast::Column>().join_mark = true;
  }
  if (p.is(DialectType::Vertica)) {
    while (p.at(TT::Exclamation) && !p.peek_is(1, TT::Exclamation)) {
      ++p.index;
      std::vector<ExprPtr> args;
      args.push_back(std::move(operand));
      operand = make_function_expr("FACTORIAL", std::move(args));
    }
  }
  while (p.consume(TT::Exclamation)) {
    ast::ModelAttribute attribute;
    attribute.this_ = std::move(operand);
    attribute.expression = TRY(parse_guarded_operand(p));
    operand = ast::make_node(Kind::ModelAttribute, std::move(attribute));
  }
  if (p.at(TT::Colon)) operand = TRY(parse_colon_json_path_guarded(p, std::move(operand)));
  while (p.at(TT::DColon) || p.at(TT::DColonDollar) || p.at(TT::DColonPercent) || p.at(TT::DColonQMark)) {
    if (const SingleStoreJsonOperator* op = singlestore_json_operator(p)) {
      operand = TRY(parse_singlestore_json_extraction(p, std::move(operand), *op));
      continue;
    }
    operand = TRY(parse_double_colon_cast(p, std::move(operand)));
  }
  // The JSON arrows follow any operand as they follow a column: CASE ... END ->> 'a',
  // LAG(j) OVER (...) -> 'k' (ClickHouse's -> is a lambda's).
  while (p.at(TT::DArrow) || p.at(TT::HashArrow) || p.at(TT::DHashArrow) || (p.at(TT::Arrow) && !p.is(DialectType::ClickHouse)))
    operand = TRY(parse_json_arrow(p, std::move(operand)));
  if (p.is(DialectType::Teradata) && p.at(TT::LParen) && p.peek_is(1, TT::Format)) {
    p.index += 2;
    ast::FormatPhrase phrase;
    phrase.this_ = std::move(operand);
    phrase.format = TRY(expect_string(p));
    TRY(expect_token(p, TT::RParen));
    operand = ast::make_node(Kind::FormatPhrase, std::move(phrase));
  }
  return operand;
}

// The tokens on which parse_double_colon_casts acts; after any other the operand is complete.
constexpr tokens::TokenTypeSet kCastSuffixTokens = {
    TT::DColon, TT::DColonDollar, TT::DColonPercent, TT::DColonQMark, TT::Exclamation, TT::LParen, TT::Colon,
    TT::Arrow, TT::DArrow, TT::HashArrow, TT::DHashArrow,
};

// An operand of the literal level, read by `read` under one depth-guard level, and its ::
// suffixes. One result object, replaced only when a suffix follows, so that the operand is not
// moved out and back in on its way up.
template <class Read>
[[gnu::always_inline]] inline Result<ExprPtr> guarded_operand_and_casts(Parser& p, Read&& read) {
  Result<ExprPtr> operand = guarded_level(p, read);
  if (operand && kCastSuffixTokens.contains(p.current_type())) operand = parse_double_colon_casts(p, std::move(*operand));
  return operand;
}

[[gnu::always_inline]] inline Result<ExprPtr> parse_guarded_operand_and_casts(Parser& p) {
  return guarded_operand_and_casts(p, [&] { return parse_literal_or_parameter(p); });
}

[[gnu::noinline]] Result<ExprPtr> parse_typed_literal_or_type_call(Parser& p) {
  if (ExprPtr prefixed = TRY(parse_prefix_operand(p))) return prefixed;
  ExprPtr operand = TRY(parse_typed_literal(p));
  if (!operand) return parse_guarded_operand_and_casts(p);
  return parse_double_colon_casts(p, std::move(operand));
}

// --- BigQuery and Vertica operand forms ---

bool is_bigquery_parameter_name(std::string_view name) {
  auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; };
  if (name.empty() || !letter(static_cast<unsigned char>(name[0]))) return false;
  return std::ranges::all_of(name, [&](char c) { return letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9'); });
}

Result<ExprPtr> parse_bigquery_parameter(Parser& p) {
  ast::Parameter param;
  param.style = ast::ParameterStyle::At;
  const bool separate_at = p.consume(TT::DAt);  // "@" as a token of its own, the name after it
  if (separate_at) {
    if (p.at(TT::QuotedIdentifier)) {
      param.name = std::string(p.tokens[p.index++].text_view());
      param.quoted = true;
      return parse_postfix_operators(p, make_parameter(std::move(param)));
    }
    if (!(p.at(TT::Identifier) || p.at(TT::Var) || current_token_is_keyword(p)))
      return std::unexpected(make_parse_error(p, "Expected parameter name after @"));
  }
  const std::string_view text = p.tokens[p.index++].text_view();
  const std::string_view name = separate_at ? text : text.substr(1);
  if (!is_bigquery_parameter_name(name)) return std::unexpected(make_parse_error(p, "Invalid BigQuery parameter name"));
  param.name = std::string(name);
  return parse_postfix_operators(p, make_parameter(std::move(param)));
}

std::string binary_digits_to_hex(std::string_view bits) {
  std::string padded((8 - bits.size() % 8) % 8, '0');
  padded += bits;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < padded.size(); i += 8) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 8; ++k) v = v * 2 + (padded[i + k] == '1');
    hex += kHex[v >> 4];
    hex += kHex[v & 15];
  }
  return hex;
}

// Vertica binary literals are kept as hexadecimal text.
Result<ExprPtr> parse_vertica_binary(Parser& p) {
  const SourceToken& t = p.tokens[p.index++];
  const std::string_view text = t.text_view();
  std::string hex;
  if (t.token_type == TT::BitString) {
    if (!std::ranges::all_of(text, [](char c) { return c == '0' || c == '1'; }))
      return std::unexpected(make_parse_error(p, "Invalid binary literal"));
    hex = binary_digits_to_hex(text);
  } else {
    if (!std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
      return std::unexpected(make_parse_error(p, "Invalid hexadecimal literal"));
    if (text.size() % 2) hex = "0";
    for (char c : text) hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return parse_postfix_operators(p, ast::make_node(Kind::Vertica, ast::VerticaExpression{ast::VerticaExpression::Binary{std::move(hex)}}));
}

// INTERVAL[YM] [(p)] 'value' [unit [TO unit]].
Result<ExprPtr> parse_vertica_interval(Parser& p, bool year_month) {
  const std::size_t start = p.index++;
  ast::VerticaExpression::Interval interval;
  interval.year_month = year_month;
  interval.precision = TRY(parse_vertica_bound_integer(p));
  if (interval.precision && *interval.precision > 6)
    return std::unexpected(make_parse_error(p, "Interval precision must be between 0 and 6"));
  interval.this_ = make_string_literal(TRY(expect_string(p)));
  VerticaIntervalQualifier qualifier = TRY(parse_vertica_interval_qualifier(p));
  interval.unit = std::move(qualifier.unit);
  interval.end_unit = std::move(qualifier.end_unit);
  // Its words and its amount keep no comment: theirs go after the last, where the node ends.
  carry_comments_past_words(p, start);
  return parse_postfix_operators(p, ast::make_node(Kind::Vertica, ast::VerticaExpression{std::move(interval)}));
}

// Returns null when no Vertica form applies.
Result<ExprPtr> parse_vertica_operand(Parser& p) {
  const SourceToken* t = p.current_or_last();
  const std::string upper = ascii_upper(t->text_view());
  if (upper == "SET" && p.peek_is(1, TT::LBracket)) {
    p.index += 2;
    ast::VerticaExpression::Set set;
    if (!p.consume(TT::RBracket)) {
      set.values = TRY(parse_argument_expressions(p, 0));
      TRY(expect_token(p, TT::RBracket));
    }
    return parse_postfix_operators(p, ast::make_node(Kind::Vertica, ast::VerticaExpression{std::move(set)}));
  }
  if (in_words(upper, {"MONEY", "NUMBER", "NUMERIC", "DECIMAL"}) && p.peek_is(1, TT::String)) {
    ast::DataType type = TRY(parse_data_type_guarded(p));
    ast::Cast cast;
    cast.this_ = make_string_literal(TRY(expect_string(p)));
    cast.to = std::move(type);
    return parse_postfix_operators(p, ast::make_node(Kind::Cast, std::move(cast)));
  }
  if (in_words(upper, {"INTERVAL", "INTERVALYM"}) && (p.peek_is(1, TT::LParen) || p.peek_is(1, TT::String)))
    return parse_vertica_interval(p, upper == "INTERVALYM");
  if (p.at(TT::BitString) || p.at(TT::HexString)) return parse_vertica_binary(p);
  if (p.at_end() && (t->token_type == TT::BitString || t->token_type == TT::HexString)) return std::unexpected(end_of_input_error(p));
  return ExprPtr{};
}

// --- literal tokens ---

bool all_hex(std::string_view s) noexcept {
  return std::ranges::all_of(s, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// MySQL: 0x followed by something that is not a hex digit is a name. Inline: every number
// asks, and outside MySQL the answer is one compare.
[[gnu::always_inline]] inline bool is_mysql_hex_like_name(const Parser& p, std::string_view text) noexcept {
  return p.is(DialectType::MySQL) && text.size() >= 3 && (text.starts_with("0x") || text.starts_with("0X")) && !all_hex(text.substr(2));
}

}  // namespace

std::optional<ast::DataType> decimal_of_digits(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point), fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  const auto digits = [](std::string_view s) { return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; }); };
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  const auto scale = static_cast<std::uint32_t>(fraction.size());
  const auto precision = std::max(static_cast<std::uint32_t>(whole.size()) + scale, 1u);
  if (precision > 38) return std::nullopt;
  return ast::DataType{ast::DataType::Decimal{precision, scale}};
}

ast::DataType numeric_suffix_type(std::string_view name, std::string_view number) {
  // The Hive family's 1.5BD is a DECIMAL of the digits written.
  if (name == "DECIMAL")
    if (auto exact = decimal_of_digits(number)) return std::move(*exact);
  if (name == "FLOAT") return ast::DataType{ast::DataType::Float{}};
  if (name == "BIGINT") return ast::DataType{ast::DataType::BigInt{}};
  if (name == "DOUBLE") return ast::DataType{ast::DataType::Double{}};
  if (name == "TINYINT") return ast::DataType{ast::DataType::TinyInt{}};
  if (name == "DECIMAL") return ast::DataType{ast::DataType::Decimal{}};
  if (name == "SMALLINT") return ast::DataType{ast::DataType::SmallInt{}};
  return ast::DataType{ast::DataType::Custom{std::string(name)}};
}

namespace {

// A literal of a token's text, filled in the node's own storage: a record built apart would be
// moved in with its text, and nearly every statement has literals.
template <class Alternative>
ExprPtr token_literal(std::string_view text) {
  return ast::make_node_from<ast::Literal>(Kind::Literal, [text] {
    ast::Literal literal{.v = decltype(ast::Literal::v)(std::in_place_type<Alternative>)};
    std::get_if<Alternative>(&literal.v)->value.append(text);
    return literal;
  });
}

ExprPtr parse_number_token(Parser& p) {
  const SourceToken& t = p.tokens[p.index++];
  const std::string_view text = t.text_view();
  if (is_mysql_hex_like_name(p, text)) return ast::make_node(Kind::Identifier, identifier_from_token(t, true));
  const SourceToken* next = p.current();
  const bool glued = next && next->span.start == t.span.end && is_word_kind(next->token_type);
  if (glued && p.is(DialectType::Teradata) && text == "0") {
    // Teradata writes hex literals as 0x1F, which arrives as 0 and x1F.
    const std::string_view word = next->text_view();
    if (word.size() >= 2 && (word[0] == 'x' || word[0] == 'X') && all_hex(word.substr(1))) {
      ++p.index;
      return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::HexString{std::string(word.substr(1))}});
    }
  }
  if (glued && p.is(DialectType::ClickHouse) && next->text_view().starts_with('_')) {
    ++p.index;
    return make_number_literal(std::string(text) + std::string(next->text_view()));
  }
  if (const auto colons = text.find("::"); colons != std::string_view::npos)
    return make_cast(make_number_literal(std::string(text.substr(0, colons))),
                     numeric_suffix_type(text.substr(colons + 2), text.substr(0, colons)));
  return token_literal<ast::Literal::Number>(text);
}

ExprPtr string_literal_with_comments(const SourceToken& t) {
  ExprPtr literal = token_literal<ast::Literal::String>(t.text_view());
  if (!t.trailing_comments().empty()) literal = make_annotated(std::move(literal), t.trailing_comments());
  return literal;
}

// PostgreSQL continues a string with the next one only across blanks and -- comments that hold a
// line break: 'a' 'b' on one line, or with a /* */ comment between, is an error there, never a
// concatenation.
bool postgres_string_continues(const Parser& p) {
  if (!p.is_any(DialectType::PostgreSQL, DialectType::Redshift) || !p.source) return true;
  const std::string between = source_slice(p, p.tokens[p.index - 1].span.end, p.tokens[p.index].span.start);
  bool line_break = false;
  for (std::size_t i = 0; i < between.size(); ++i) {
    const char c = between[i];
    if (c == '-' && i + 1 < between.size() && between[i + 1] == '-') {
      while (i + 1 < between.size() && between[i + 1] != '\n') ++i;
    } else if (c == '\n') {
      line_break = true;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f') {
      return false;
    }
  }
  return line_break;
}

Result<ExprPtr> parse_literal_token(Parser& p) {
  const SourceToken& t = p.tokens[p.index];
  auto text = [&] { return std::string(t.text_view()); };
  auto literal = [&](auto variant) { return ast::make_node(Kind::Literal, ast::Literal{std::move(variant)}); };
  auto triple_quoted = [&](std::string quote) {
    return literal(ast::Literal::TripleQuotedString{std::tuple{text(), std::move(quote)}});
  };
  ExprPtr result;
  switch (t.token_type) {
    case TT::String: {
      ++p.index;
      result = string_literal_with_comments(t);
      if (p.at(TT::String)) {
        // Adjacent strings concatenate.
        std::vector<ExprPtr> parts;
        parts.push_back(std::move(result));
        while (p.at(TT::String)) {
          if (!postgres_string_continues(p))
            return std::unexpected(make_parse_error(p, "A string continues on a new line only, with nothing but blanks before it"));
          parts.push_back(string_literal_with_comments(p.tokens[p.index++]));
        }
        result = make_function_expr("CONCAT", std::move(parts));
      }
      break;
    }
    case TT::Number: result = parse_number_token(p); break;
    case TT::HexNumber:
      ++p.index;
      result = is_mysql_hex_like_name(p, t.text_view()) ? ast::make_node(Kind::Identifier, identifier_from_token(t, true))
                                                        : literal(ast::Literal::HexNumber{text()});
      break;
    case TT::UnicodeString: {
      ++p.index;
      ast::UnicodeString u;
      u.this_ = make_string_literal(text());
      if (match_word(p, "UESCAPE")) u.escape = TRY(parse_guarded_operand(p));
      result = ast::make_node(Kind::UnicodeString, std::move(u));
      break;
    }
    default:
      ++p.index;
      switch (t.token_type) {
        case TT::DollarString: result = literal(ast::Literal::DollarString{text()}); break;
        case TT::TripleDoubleQuotedString: result = triple_quoted("\""); break;
        case TT::TripleSingleQuotedString: result = triple_quoted("'"); break;
        case TT::BitString: result = literal(ast::Literal::BitString{text()}); break;
        case TT::HexString: result = literal(ast::Literal::HexString{text()}); break;
        case TT::ByteString: result = literal(ast::Literal::ByteString{text()}); break;
        case TT::NationalString: result = literal(ast::Literal::NationalString{text()}); break;
        case TT::EscapeString: result = literal(ast::Literal::EscapeString{text()}); break;
        default: result = literal(ast::Literal::RawString{text()}); break;
      }
  }
  return parse_postfix_operators(p, std::move(result));
}

bool is_literal_token(TT t) noexcept {
  switch (t) {
    case TT::String: case TT::DollarString: case TT::TripleDoubleQuotedString: case TT::TripleSingleQuotedString:
    case TT::Number: case TT::BitString: case TT::HexString: case TT::HexNumber: case TT::ByteString:
    case TT::NationalString: case TT::EscapeString: case TT::RawString: case TT::UnicodeString:
      return true;
    default: return false;
  }
}

// --- keyword-led operands ---

Result<ExprPtr> parse_exists(Parser& p) {
  if (p.is(DialectType::ClickHouse) && !p.peek_is(1, TT::LParen))
    return ast::make_node(Kind::Identifier, identifier_from_token(p.tokens[p.index++], false));
  ++p.index;
  // The comments around EXISTS and "(" go to what is read inside.
  carry_trailing_comments_forward(p, p.index - 1);
  TRY(expect_token(p, TT::LParen));
  carry_comments_forward(p);
  auto starts_query = [&](std::size_t offset) {
    return p.peek_is(offset, TT::Select) || p.peek_is(offset, TT::With) || p.peek_is(offset, TT::From) ||
           at_table_query(p, offset);
  };
  if (starts_query(0) || (p.at(TT::LParen) && starts_query(1))) {
    ast::Exists e;
    e.this_ = TRY(parse_statement(p));
    TRY(expect_token(p, TT::RParen));
    return ast::make_node(Kind::Exists, std::move(e));
  }
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_expression(p)));
  TRY(expect_token(p, TT::Comma));
  args.push_back(TRY(parse_expression(p)));
  TRY(expect_token(p, TT::RParen));
  return make_function_expr("EXISTS", std::move(args));
}

// PostgreSQL's TIME (p) '...' and TIME WITH TIME ZONE '...': the time type of the words, cast to.
bool at_postgres_time_type_literal(const Parser& p) noexcept {
  if (!p.is(DialectType::PostgreSQL) || !p.at(TT::Time)) return false;
  const bool precision = p.peek_is(1, TT::LParen) && p.peek_is(2, TT::Number) && p.peek_is(3, TT::RParen);
  const SourceToken* after = p.peek(precision ? 4 : 1);
  return after && (after->token_type == TT::With || (precision && after->token_type == TT::String) ||
                   (is_word_kind(after->token_type) && word_equals(after->text_view(), "WITHOUT")));
}

Result<ExprPtr> parse_date_or_time(Parser& p) {
  if (at_postgres_time_type_literal(p))
    if (ExprPtr literal = TRY(parse_postgres_typed_literal(p))) return literal;
  const SourceToken& keyword = p.tokens[p.index++];
  const bool is_date = keyword.token_type == TT::Date;
  if (p.at(TT::LParen)) {
    ++p.index;
    ExprPtr call = TRY(parse_typed_function(p, keyword.text_view(), is_date ? "DATE" : "TIME", false));
    return parse_function_call_suffixes(p, std::move(call));
  }
  if (p.at(TT::String)) {
    std::string text(p.tokens[p.index++].text_view());
    // DATE and its text build no node that keeps a comment: the literal keeps theirs.
    carry_comments_past_words(p, p.index - 2);
    if (!is_date) return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Time{std::move(text)}});
    if (p.options.dialect) return ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Date{std::move(text)}});
    return make_cast(make_string_literal(std::move(text)), ast::DataType{ast::DataType::Date{}});
  }
  ExprPtr column = make_column(identifier_from_token(keyword, false));
  if (is_date) return column;
  return parse_postfix_operators(p, std::move(column));
}

Result<ExprPtr> parse_timestamptz(Parser& p) {
  const std::size_t keyword_index = p.index;
  const SourceToken& keyword = p.tokens[p.index++];
  ast::DataType::Timestamp type;
  type.timezone = true;
  if (p.at(TT::LParen) && p.peek_is(1, TT::Number) && p.peek_is(2, TT::RParen) && p.peek_is(3, TT::String)) {
    ++p.index;
    type.precision = TRY(expect_type_parameter(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.at(TT::String)) {
    ExprPtr text = make_string_literal(std::string(p.tokens[p.index++].text_view()));
    carry_comments_past_words(p, keyword_index);
    return make_cast(std::move(text), ast::DataType{type});
  }
  return parse_postfix_operators(p, make_column(identifier_from_token(keyword, false)));
}

Result<ExprPtr> parse_row_constructor(Parser& p) {
  std::string name(p.current_text());
  p.index += 2;
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) args = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return parse_function_call_suffixes(p, make_function_expr(std::move(name), std::move(args)));
}

// --- parameters and placeholders ---

bool at_name_token_or_unreserved(const Parser& p) noexcept {
  return (!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p);
}

Result<ExprPtr> parse_percent_parameter(Parser& p) {
  auto at_s = [&] { return p.at(TT::Var) && p.current_text() == "s"; };
  ast::Parameter param;
  param.style = ast::ParameterStyle::Percent;
  if (p.peek_is(1, TT::Var) && p.peek()->text_view() == "s") {
    p.index += 2;
    return make_parameter(std::move(param));
  }
  if (!p.peek_is(1, TT::LParen)) {
    ++p.index;
    return std::unexpected(make_parse_error(p, "Expected 's' or '(' after % for parameter"));
  }
  p.index += 2;
  if (!at_name_token_or_unreserved(p)) return std::unexpected(make_parse_error(p, "Expected parameter name after %("));
  param.name = std::string(p.tokens[p.index++].text_view());
  TRY(expect_token(p, TT::RParen));
  if (at_s()) ++p.index;
  return make_parameter(std::move(param));
}

Result<ExprPtr> parse_colon_parameter(Parser& p) {
  ++p.index;
  ast::Parameter param;
  param.style = ast::ParameterStyle::Colon;
  // The suffixes any operand takes follow, as after $name (DuckDB's :a -> '$.k').
  if (at_name_token_or_unreserved(p)) {
    param.name = std::string(p.tokens[p.index++].text_view());
    return parse_postfix_operators(p, make_parameter(std::move(param)));
  }
  if (p.at(TT::Number)) {
    const std::string_view text = p.tokens[p.index++].text_view();
    param.index = parse_u32_decimal(text);
    if (!param.index) return std::unexpected(make_parse_error(p, "Invalid colon parameter: :" + std::string(text)));
    return parse_postfix_operators(p, make_parameter(std::move(param)));
  }
  return std::unexpected(make_parse_error(p, "Expected parameter name after :"));
}

Result<ExprPtr> parse_at_parameter(Parser& p) {
  ++p.index;
  ast::Parameter param;
  param.style = ast::ParameterStyle::At;
  const TT t = p.current_type();
  if (p.at_end() || !(t == TT::String || is_name_kind(t) || t == TT::Number || tokens::is_keyword_type(t)))
    return std::unexpected(make_parse_error(p, "Expected variable name after @"));
  param.string_quoted = t == TT::String;
  param.quoted = t == TT::QuotedIdentifier;
  param.name = std::string(p.tokens[p.index++].text_view());
  return make_parameter(std::move(param));
}

Result<ExprPtr> parse_double_at_parameter(Parser& p) {
  ++p.index;
  ast::Parameter param;
  param.style = ast::ParameterStyle::DoubleAt;
  if (p.at(TT::Identifier) || p.at(TT::Var)) {
    std::string name(p.tokens[p.index++].text_view());
    if (p.consume(TT::Dot) && (p.at(TT::Identifier) || p.at(TT::Var) || is_unreserved_keyword_token(p))) {
      name += '.';
      name += p.tokens[p.index++].text_view();
    }
    param.name = std::move(name);
  } else if (current_token_is_keyword(p)) {
    param.name = std::string(p.tokens[p.index++].text_view());
  } else {
    return std::unexpected(make_parse_error(p, "Expected variable name after @@"));
  }
  return make_parameter(std::move(param));
}

Result<ExprPtr> parse_dollar_parameter(Parser& p) {
  const std::uint64_t mark_end = p.tokens[p.index++].span.end;
  ast::Parameter param;
  param.style = ast::ParameterStyle::Dollar;
  if (p.consume(TT::LBrace)) {
    param.style = ast::ParameterStyle::DollarBrace;
    // ${1} is how a position is written where variables are substituted.
    const bool position = p.at(TT::Number) && parse_u32_decimal(p.tokens[p.index].text_view());
    // The braces end the name: a keyword is a name there (${WHERE}, T-SQL's @WHERE for Hive).
    if (!position && !at_name_token_or_unreserved(p) && !current_token_is_keyword(p))
      return std::unexpected(make_parse_error(p, "Expected identifier after ${"));
    param.name = std::string(p.tokens[p.index++].text_view());
    if (p.consume(TT::Colon)) {
      if (!at_name_token_or_unreserved(p)) return std::unexpected(make_parse_error(p, "Expected identifier after : in ${...}"));
      param.expression = std::string(p.tokens[p.index++].text_view());
    }
    TRY(expect_token(p, TT::RBrace));
    // ${a}.b as $a.b: the writer gives $a so where variables are substituted.
    return parse_postfix_operators(p, make_parameter(std::move(param)));
  }
  if (p.at(TT::Number)) {
    const std::string_view text = p.tokens[p.index++].text_view();
    param.index = parse_u32_decimal(text);
    if (!param.index) return std::unexpected(make_parse_error(p, "Invalid dollar parameter: $" + std::string(text)));
    return parse_postfix_operators(p, make_parameter(std::move(param)));
  }
  const bool name = (!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p) ||
                    (p.is(DialectType::DuckDB) && current_token_is_keyword(p));
  if (!name) return std::unexpected(make_parse_error(p, "Expected number or identifier after $"));
  // $ name with a blank between is no parameter: written $name it would read as another token.
  if (p.tokens[p.index].span.start != mark_end) return std::unexpected(make_parse_error(p, "Expected a name right after $"));
  param.quoted = p.at(TT::QuotedIdentifier);
  param.name = std::string(p.tokens[p.index++].text_view());
  return parse_postfix_operators(p, make_parameter(std::move(param)));
}

// T-SQL's $123.45 is a MONEY constant (it has no $n parameters): the cast keeps MONEY's
// arithmetic, $1 / 3 being 0.3333, not 0. The cursor is on the digits after $.
ExprPtr parse_money_constant(Parser& p) {
  std::string digits(p.tokens[p.index++].text_view());
  const bool fraction = p.at(TT::Dot) && p.peek_is(1, TT::Number) && p.tokens[p.index].span.start == p.tokens[p.index - 1].span.end &&
                        p.tokens[p.index + 1].span.start == p.tokens[p.index].span.end;
  if (fraction) {
    digits += '.';
    digits += p.tokens[p.index + 1].text_view();
    p.index += 2;
  }
  return make_cast(make_number_literal(std::move(digits)), ast::DataType{ast::DataType::Custom{"MONEY"}});
}

Result<ExprPtr> parse_positional_parameter(Parser& p) {
  if (p.is_any(DialectType::TSQL, DialectType::Fabric) && p.current_text() != "?")
    return parse_postfix_operators(p, parse_money_constant(p));
  const std::string_view text = p.tokens[p.index++].text_view();
  ast::Parameter param;
  param.index = parse_u32_decimal(text);
  // $ and digits past the 32-bit range would be written as ?, another parameter: refused, as
  // $ 99999999999 is.
  if (!param.index && !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
    return std::unexpected(make_parse_error_at(p, p.index - 1, "Invalid dollar parameter: $" + std::string(text)));
  // A placeholder takes the casts and suffixes any operand takes (SingleStore's ? :> INT).
  if (!param.index) return parse_postfix_operators(p, ast::make_node(Kind::Placeholder, ast::Placeholder{}));
  param.style = ast::ParameterStyle::Dollar;
  return parse_postfix_operators(p, make_parameter(std::move(param)));
}

// Returns null when the current token is no parameter mark.
Result<ExprPtr> parse_parameter_mark(Parser& p) {
  switch (p.current_type()) {
    case TT::Colon: return parse_colon_parameter(p);
    case TT::DAt: return parse_at_parameter(p);
    case TT::AtAt: return parse_double_at_parameter(p);
    case TT::Dollar: return parse_dollar_parameter(p);
    case TT::Parameter: return parse_positional_parameter(p);
    case TT::QDColon: {
      // ?::type: a typed placeholder.
      ++p.index;
      ast::Cast cast;
      cast.this_ = ast::make_node(Kind::Placeholder, ast::Placeholder{});
      cast.to = TRY(parse_cast_target_type_guarded(p));
      cast.double_colon_syntax = true;
      return ast::make_node(Kind::Cast, std::move(cast));
    }
    default: return ExprPtr{};
  }
}

// --- star ---

Result<ExprPtr> parse_star_operand(Parser& p) {
  if (check_next_word(p, "COLUMNS") && p.peek_is(2, TT::LParen)) {
    p.index += 3;
    ast::Columns columns;
    columns.this_ = p.consume(TT::Star) ? ast::make_node(Kind::Star, ast::Star{}) : TRY(parse_expression(p));
    TRY(expect_token(p, TT::RParen));
    columns.unpack = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
    return ast::make_node(Kind::Columns, std::move(columns));
  }
  if (ExprPtr like = TRY(parse_star_like_or_operand(p))) return parse_postfix_operators(p, std::move(like));
  ++p.index;
  return parse_star_rest(p);
}

// --- the primary dispatch ---

// ARRAY<...>, STRUCT<...>, MAP<...> and MAP {...}.
bool at_type_constructor(const Parser& p, std::string_view text) noexcept {
  if (p.peek_is(1, TT::Lt)) return word_equals(text, "ARRAY") || word_equals(text, "STRUCT") || word_equals(text, "MAP");
  return p.peek_is(1, TT::LBrace) && word_equals(text, "MAP");
}

// What is left when no form applies: a keyword that may be a name becomes a column.
Result<ExprPtr> parse_name_fallback(Parser& p) {
  if (can_parse_as_name(p) && !p.peek_is(1, TT::Join) && !p.peek_is(1, TT::LParen)) {
    const SourceToken& t = p.tokens[p.index++];
    return parse_postfix_operators(p, make_column(identifier_from_token(t, false), std::nullopt, t.trailing_comments()));
  }
  const SourceToken* t = p.current_or_last();
  return std::unexpected(make_parse_error(p, "Unexpected token: " + std::string(tokens::token_type_name(t ? t->token_type : TT::Eof))));
}

// An unreserved keyword standing as a name, qualifier or call.
Result<ExprPtr> parse_unreserved_keyword_operand(Parser& p) {
  const SourceToken& keyword = p.tokens[p.index++];
  const std::string_view name = keyword.text_view();
  if (p.at(TT::LParen) && !(p.is(DialectType::Teradata) && p.peek_is(1, TT::Format))) {
    ++p.index;
    const std::string upper = ascii_upper(name);
    if (p.is(DialectType::ClickHouse) && is_clickhouse_overlay_name(upper))
      return parse_function_call_suffixes(p, TRY(parse_keyword_separated_arguments(p, name, false, upper)));
    ExprPtr call = TRY(parse_typed_or_parametric_call(p, name, upper, false));
    return parse_function_call_suffixes(p, std::move(call));
  }
  if (!p.consume(TT::Dot)) return parse_postfix_operators(p, make_column(identifier_from_token(keyword, false), std::nullopt, keyword.trailing_comments()));
  auto dot = [&](std::string field) {
    ast::DotAccess d;
    d.this_ = make_column(identifier_from_token(keyword, false));
    d.field = make_identifier(std::move(field));
    return ast::make_node(Kind::Dot, std::move(d));
  };
  if (p.consume(TT::Star)) return parse_star_modifiers(p, identifier_from_token(keyword, false), {});
  if (at_field_number(p)) return parse_postfix_operators(p, dot(std::string(p.tokens[p.index++].text_view())));
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Caret)) {
    std::string field = "^";
    if (p.at(TT::Identifier) || p.at(TT::Var) || current_token_is_keyword(p)) field += p.tokens[p.index++].text_view();
    return parse_postfix_operators(p, dot(std::move(field)));
  }
  ast::Identifier member = TRY(parse_identifier(p));
  // kw.name(+) is the outer-join mark of a column, not a call.
  if (!p.at(TT::LParen) || (p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen))) {
    ast::Column column;
    column.name = std::move(member);
    column.table = identifier_from_token(keyword, false);
    column.trailing_comments = previous_token_trailing_comments(p);
    if (p.at(TT::LParen) && p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen)) {
      p.index += 3;
      column.join_mark = true;
    }
    return parse_postfix_operators(p, box_column_expression(std::move(column)));
  }
  ++p.index;
  carry_comments_past_call_name(p, p.index - 2);
  std::vector<ExprPtr> args;
  // The arguments of a call after a name qualifier: kw.f(...) reads as it is written.
  if (!p.at(TT::RParen)) args = TRY(parse_function_arguments(p));
  TRY(expect_token(p, TT::RParen));
  if (args.empty()) carry_comments_out_of_empty_parentheses(p);
  ExprPtr receiver = ast::make_node(Kind::Identifier, identifier_from_token(keyword, false));
  return parse_postfix_operators(p, make_method_or_function_call(p, std::move(receiver), std::move(member), std::move(args)));
}

// The forms tried after the type constructors, in their fixed order.
Result<ExprPtr> parse_keyword_and_name_operands(Parser& p) {
  if (!p.at_end()) {
    const bool name = is_name_kind(p.current_type());
    if (!name || name_may_begin_keyword_form(p))
      if (ExprPtr form = TRY(parse_keyword_form(p))) return form;
    if (name) return parse_function_call(p);
    if (ExprPtr form = TRY(parse_non_name_keyword_form(p))) return form;
  }
  if (at_percent_sign(p)) return parse_percent_parameter(p);
  if (!is_unreserved_keyword_token(p)) {
    if (ExprPtr param = TRY(parse_parameter_mark(p))) return param;
    if (ExprPtr form = TRY(parse_qualifier_keyword_form(p))) return form;
    return parse_name_fallback(p);
  }
  return parse_unreserved_keyword_operand(p);
}

struct SingleStoreJsonOperator {
  TT token;
  std::string_view function;
  std::string_view message;
};

constexpr SingleStoreJsonOperator kSingleStoreJsonOperators[] = {
    {TT::DColon, "JSON_EXTRACT_JSON", "Expected identifier or number after :: in JSON path"},
    {TT::DColonDollar, "JSON_EXTRACT_STRING", "Expected identifier or number after ::$ in JSON path"},
    {TT::DColonPercent, "JSON_EXTRACT_DOUBLE", "Expected identifier or number after ::% in JSON path"},
    {TT::DColonQMark, "__SS_JSON_PATH_QMARK__", "Expected identifier or number after ::? in JSON path"},
};

const SingleStoreJsonOperator* singlestore_json_operator(const Parser& p) {
  if (!p.is(DialectType::SingleStore)) return nullptr;
  const auto* op = std::ranges::find_if(kSingleStoreJsonOperators, [&](const auto& o) { return p.at(o.token); });
  return op != std::end(kSingleStoreJsonOperators) ? op : nullptr;
}

Result<ExprPtr> parse_singlestore_json_extraction(Parser& p, ExprPtr operand, const SingleStoreJsonOperator& op) {
  operand = with_unheld_trailing_comments(p, std::move(operand));
  const std::size_t op_at = p.index++;
  const TT t = p.current_type();
  const bool key = !p.at_end() && (t == TT::Number || t == TT::Identifier || t == TT::Var ||
                                   (t == TT::QuotedIdentifier && op.token == TT::DColon));
  if (!key) return std::unexpected(make_parse_error(p, std::string(op.message)));
  std::vector<ExprPtr> args;
  args.push_back(std::move(operand));
  args.push_back(make_string_literal(std::string(p.tokens[p.index++].text_view())));
  // The operator and the key build no node of their own: the call keeps their comments after it.
  carry_comments_past_words(p, op_at);
  return with_unheld_trailing_comments(p, make_function_expr(std::string(op.function), std::move(args)));
}

Result<ExprPtr> parse_collation(Parser& p, ExprPtr operand) {
  ++p.index;
  ast::CollationExpr c;
  if (p.at(TT::String) || p.at(TT::QuotedIdentifier)) {
    c.quoted = p.at(TT::String);
    c.double_quoted = !c.quoted;
    c.collation = std::string(p.tokens[p.index++].text_view());
  } else {
    c.collation = TRY(parse_name(p));
  }
  c.this_ = std::move(operand);
  return ast::make_node(Kind::Collation, std::move(c));
}

ast::DataType array_of(ast::DataType element) {
  ast::DataType::Array a;
  a.element_type = std::move(element);
  return ast::DataType{std::move(a)};
}

}  // namespace

bool at_signed_number_cast(const Parser& p) noexcept {
  return p.at(TT::Dash) && p.peek_is(1, TT::Number) && p.peek_is(2, TT::DColon) && in_dialects(kHiveFamily, p.options.dialect);
}

Result<ExprPtr> parse_signed_number_cast(Parser& p) {
  ++p.index;
  return parse_postfix_operators(p, make_unary(Kind::Neg, parse_number_token(p)));
}

ExprPtr make_method_or_function_call(const Parser& p, ExprPtr receiver, ast::Identifier method, std::vector<ExprPtr> args) {
  const ast::Expression& r = *receiver;
  const bool safe = (r.kind() == Kind::Identifier && word_equals(r.as<ast::Identifier>().name, "SAFE")) ||
                    (r.kind() == Kind::Column && !r.as<ast::Column>().table && word_equals(r.as<ast::Column>().name.name, "SAFE"));
  if (p.is(DialectType::BigQuery) && safe && !method.quoted) return make_function_expr("SAFE." + method.name, std::move(args));
  ast::MethodCall call;
  call.this_ = std::move(receiver);
  call.method = std::move(method);
  call.args = std::move(args);
  return ast::make_node(Kind::MethodCall, std::move(call));
}

namespace {

// A name and "(" on which none of the forms tried before calls acts (dialect operands, prefix
// operands, leading words, TIMESTAMPTZ, BINARY): the primary level would pass it to the call.
bool at_plain_call(const Parser& p) noexcept {
  if (p.at_end() || !is_name_kind(p.current_type()) || !p.peek_is(1, TT::LParen)) return false;
  if (p.is_any(DialectType::BigQuery, DialectType::Vertica, DialectType::HANA)) return false;
  const std::string_view text = p.current_text();
  return !may_begin_prefix_operand(p) && !may_begin_leading_word_form(p) && !name_may_begin_keyword_form(p) &&
         !word_equals(text, "TIMESTAMPTZ") && !word_equals(text, "TIMESTAMP_TZ");
}

// Tokens that begin neither a prefix form nor a typed literal of the word tables: IF, DATE and
// TIME, whose literals the primary level reads (DATE '2020-01-01' would try both tables), and
// "(" before a list of literals.
constexpr tokens::TokenTypeSet kNoTypedLiteralWords = {TT::If, TT::Date, TT::Time, TT::LParen};

}  // namespace

Result<ExprPtr> parse_unary_operand(Parser& p) {
  if (at_plain_call(p)) return guarded_operand_and_casts(p, [&] { return parse_function_call(p); });
  // Most operands begin neither form.
  if (!kNoTypedLiteralWords.contains(p.current_type()) && (may_begin_prefix_operand(p) || may_begin_typed_literal(p)))
    return parse_typed_literal_or_type_call(p);
  return parse_guarded_operand_and_casts(p);
}

namespace {

// parse_literal_or_parameter where a form may stand before the primary dispatch; out of line so
// that the common case passes straight on.
[[gnu::noinline]] Result<ExprPtr> parse_literal_or_parameter_forms(Parser& p) {
  if (p.tokens.empty()) return std::unexpected(SqlError::parse("Unexpected end of input"));
  if (p.is(DialectType::BigQuery) && (p.at(TT::DAt) || (p.at(TT::Var) && p.current_text().starts_with('@'))))
    return parse_bigquery_parameter(p);
  if (p.is(DialectType::Vertica))
    if (ExprPtr e = TRY(parse_vertica_operand(p))) return e;
  if (p.at(TT::If) && std::ranges::find(p.failed_if_positions, p.index) == p.failed_if_positions.end()) {
    // IF( in an operand is a call in every dialect: the T-SQL IF statement is read where a
    // statement starts, and taken here it would swallow the rest of the query as its text.
    const bool statement_like = p.index + 1 >= p.tokens.size() || !(p.peek_is(1, TT::Dot) || p.peek_is(1, TT::LParen));
    if (statement_like) {
      const std::size_t start = p.index++;
      if (ExprPtr e = TRY(parse_if_expression_or_statement(p))) return e;
      p.index = start;
      p.failed_if_positions.push_back(start);
    }
  }
  return parse_primary_expression(p);
}

// Tokens after a name on which no operand form acts (no call, member, cast, typed literal or
// postfix operator): the name is then a plain column. The closers of an expression, the
// binary operators and a word (an implicit alias).
constexpr tokens::TokenTypeSet kPlainNameFollowers = [] {
  tokens::TokenTypeSet set = kExpressionClosers;
  for (TT t : {TT::Eq, TT::Neq, TT::Lt, TT::Lte, TT::Gt, TT::Gte, TT::Plus, TT::Dash, TT::Star, TT::Slash, TT::Percent,
               TT::DPipe, TT::And, TT::Or, TT::Not, TT::Is, TT::In, TT::Between, TT::Like, TT::ILike, TT::Var})
    set.insert(t);
  return set;
}();

// Words that some operand form reads whatever follows them.
constexpr std::string_view kNamesWithForms[] = {
    "APPROXIMATE", "ARRAY", "BINARY", "CONNECT_BY_ROOT", "MAP", "STRUCT", "TIMESTAMPTZ", "TIMESTAMP_TZ", "VARIADIC",
};

// Names that never stand alone as a plain column: those words and the niladic calls.
constexpr NameIndex kNotPlainNames([] {
  std::array<std::string_view, std::size(kNamesWithForms) + std::size(kNiladicNames)> all{};
  std::ranges::copy(kNiladicNames, std::ranges::copy(kNamesWithForms, all.begin()).out);
  return all;
}());

bool is_plain_name(const SourceToken& t) noexcept { return is_plain_column_word(t.text_view()); }

bool ends_plain_name(const Parser& p, std::size_t after) noexcept {
  return after >= p.token_count || kPlainNameFollowers.contains(p.tokens[after].token_type);
}

// Where `name` or `qualifier.name` standing as a plain column would end by its shape alone
// (0: no such shape here).
std::size_t plain_column_extent(const Parser& p) noexcept {
  const std::size_t i = p.index;
  if (ends_plain_name(p, i + 1)) return i + 1;
  if (i + 2 >= p.token_count || p.tokens[i + 1].token_type != TT::Dot) return 0;
  return is_name_kind(p.tokens[i + 2].token_type) && ends_plain_name(p, i + 3) ? i + 3 : 0;
}

// Which simple operands the primary level reads as the plain node, by dialect (the last entry
// for the template parser, which has none): BigQuery, Vertica and HANA try forms of their own
// on any operand first, and Oracle and the template parser on any name. One load answers for
// every operand, where a test per dialect would cost a compare each.
struct SimpleOperands {
  bool literals;
  bool names;
};
constexpr auto kSimpleOperands = [] {
  std::array<SimpleOperands, kDialectCount + 1> rules{};
  rules.fill({true, true});
  for (DialectType d : {DialectType::BigQuery, DialectType::Vertica, DialectType::HANA})
    rules[static_cast<std::size_t>(d)] = {false, false};
  rules[static_cast<std::size_t>(DialectType::Oracle)].names = false;
  rules[kDialectCount].names = false;
  return rules;
}();

const SimpleOperands& simple_operands(const Parser& p) noexcept {
  const std::optional<DialectType> d = p.options.dialect;
  return kSimpleOperands[d ? static_cast<std::size_t>(*d) : kDialectCount];
}

// Whether the name at the cursor stands as a column where the dialect reads names so.
bool reads_as_plain_column(const Parser& p) noexcept {
  const SourceToken& first = p.tokens[p.index];
  // PostgreSQL's DOUBLE PRECISION '0.5' is a typed literal, whose first word reads as a name.
  const bool postgres_literal = p.is(DialectType::PostgreSQL) && p.peek_is(2, TT::String) && p.peek() &&
                                is_word_kind(p.peek()->token_type);
  return !(first.token_type == TT::Var && (may_begin_prefix_operand(p) || postgres_literal || at_bare_user(p))) &&
         is_plain_name(first);
}

ExprPtr make_plain_column(Parser& p, std::size_t end) {
  const SourceToken& first = p.tokens[p.index];
  const bool first_quoted = first.token_type == TT::QuotedIdentifier;
  const bool qualified = end == p.index + 3;
  if (qualified) {
    ++p.index;
    carry_comments_past_dot(p, true);
  }
  p.index = end;
  if (!qualified) return make_token_column(first, first_quoted);
  const SourceToken& name = p.tokens[end - 1];
  return make_token_column(name, name.token_type == TT::QuotedIdentifier, &first, first_quoted);
}

}  // namespace

bool is_plain_column_word(std::string_view word) noexcept { return !kNotPlainNames.contains(word, NameCase::AnyAscii); }

std::size_t simple_operand_end(const Parser& p) noexcept {
  if (p.at_end()) return 0;
  // The shape first: it turns most other operands away before the dialect and word tests.
  const TT t = p.current_type();
  const bool name = is_name_kind(t);
  std::size_t end = 0;
  if (name) {
    end = plain_column_extent(p);
  } else if ((t == TT::String || t == TT::Number) && ends_plain_name(p, p.index + 1)) {
    end = p.index + 1;
  }
  if (!end || !(name ? simple_operands(p).names : simple_operands(p).literals) || !depth_guard_admits(p, 1)) return 0;
  return !name || reads_as_plain_column(p) ? end : 0;
}

namespace {

// The literal level's own steps, without the forms tested before a literal. Out of line: its
// frame is large, and the columns, the commoner simple operands, need none of it.
[[gnu::noinline]] Result<ExprPtr> parse_guarded_literal(Parser& p) {
  return guarded_operand_and_casts(p, [&] { return parse_literal_token(p); });
}

// A literal that ends at `end`: the token there takes no suffix, no cast and no adjacent
// string, and simple_operand_end saw the depth guard admit its level, so the node is built
// without passing the level. A number that took the word after it goes the whole way.
Result<ExprPtr> parse_simple_literal(Parser& p, std::size_t end) {
  const SourceToken& t = p.tokens[p.index];
  if (t.token_type == TT::String) {
    ++p.index;
    return string_literal_with_comments(t);
  }
  const std::size_t start = p.index;
  ExprPtr number = parse_number_token(p);
  if (p.index == end) return number;
  p.index = start;
  return parse_guarded_literal(p);
}

}  // namespace

Result<ExprPtr> parse_simple_operand(Parser& p, std::size_t end) {
  if (is_name_kind(p.current_type())) return make_plain_column(p, end);
  return parse_simple_literal(p, end);
}

Result<ExprPtr> parse_literal_or_parameter(Parser& p) {
  if (p.tokens.empty() || p.is_any(DialectType::BigQuery, DialectType::Vertica) || p.at(TT::If))
    return parse_literal_or_parameter_forms(p);
  return parse_primary_expression(p);
}

namespace {

// SingleStore writes NULL::INT as NULL :> INT: the keyword literals take the cast operators,
// and nothing else of the postfix loop, which would read NULL.x or NULL[1] anew.
Result<ExprPtr> parse_keyword_literal_casts(Parser& p, ExprPtr literal) {
  while (p.at(TT::ColonGt) || p.at(TT::NColonGt)) literal = TRY(parse_cast_operator(p, std::move(literal)));
  return literal;
}

}  // namespace

Result<ExprPtr> parse_primary_expression(Parser& p) {
  const TT t = p.current_type();
  // Literals are the commonest operands, and outside HANA (whose reserved words are also read
  // from string texts) no form tested before them applies to a literal token.
  if (is_literal_token(t) && !p.is(DialectType::HANA)) return parse_literal_token(p);
  if (!p.at_end() && may_begin_leading_word_form(p))
    if (ExprPtr form = TRY(parse_leading_word_form(p))) return form;
  switch (p.at_end() ? TT::Eof : t) {
    case TT::LParen: {
      // The parentheses keep the comments after "(", which the parser holds before the next token.
      std::vector<std::string> comments = p.tokens[p.index++].trailing_comments();
      if (!p.at_end()) {
        std::vector<std::string> after = p.tokens[p.index].take_comments();
        comments.insert(comments.end(), after.begin(), after.end());
      }
      return parse_parenthesized_expression(p, std::move(comments));
    }
    case TT::LBracket: return parse_array_literal(p);
    case TT::LBrace: return parse_brace_operand(p);
    case TT::True:
    case TT::False: ++p.index; return parse_keyword_literal_casts(p, ast::make_node(Kind::Boolean, ast::BooleanLiteral{t == TT::True}));
    case TT::Null: ++p.index; return parse_keyword_literal_casts(p, make_null());
    case TT::Lambda:
      if (ExprPtr lambda = TRY(parse_lambda(p))) return lambda;
      break;
    // A cast is an operand like a call: CAST(x AS INT[])[1] subscripts the cast.
    case TT::TryCast: return parse_postfix_operators(p, TRY(parse_try_cast(p)));
    case TT::SafeCast: return parse_postfix_operators(p, TRY(parse_safe_cast(p)));
    case TT::Cast: return parse_postfix_operators(p, TRY(parse_cast_expression(p)));
    case TT::Case:
      if (!p.peek_is(1, TT::Dot)) return parse_case_expression(p);
      break;
    case TT::Exists: return parse_exists(p);
    case TT::Time: case TT::Date: return parse_date_or_time(p);
    case TT::TimestampTz: return parse_timestamptz(p);
    case TT::Interval:
      if (ExprPtr interval = TRY(parse_interval_guarded(p, true))) return interval;
      return ast::make_node(Kind::Identifier, identifier_from_token(p.tokens[p.index++], false));
    default: break;
  }
  if (p.at_end()) return parse_keyword_and_name_operands(p);
  const std::string_view text = p.current_text();
  if ((word_equals(text, "TIMESTAMPTZ") || word_equals(text, "TIMESTAMP_TZ")) && !is_quoted_kind(t)) return parse_timestamptz(p);
  if (t == TT::Star) return parse_star_operand(p);
  if (is_literal_token(t)) return parse_literal_token(p);
  if (t == TT::Timestamp) return parse_timestamp_keyword(p);
  if (t == TT::DateTime) return parse_datetime_keyword(p);
  if (t == TT::Row && p.peek_is(1, TT::LParen)) return parse_row_constructor(p);
  if ((is_name_kind(t) || is_unreserved_keyword_token(p)) && at_type_constructor(p, text))
    if (ExprPtr constructor = TRY(parse_type_constructor(p))) return constructor;
  return parse_keyword_and_name_operands(p);
}

namespace {

// The comments in the empty brackets just read and after them, left after "]".
std::vector<std::string> comments_inside_empty_brackets(Parser& p) {
  if (!p.text_has_comments) return {};
  carry_comments_out_of_empty_parentheses(p);
  return previous_token_trailing_comments(p);
}

}  // namespace

Result<ExprPtr> parse_postfix_operator_loop(Parser& p, ExprPtr operand) {
  for (;;) {
    if (p.is(DialectType::ClickHouse) && p.at(TT::LBracket) && p.peek_is(1, TT::RBracket)) {
      // x[] casts to an array of JSON, x[][] to an array of arrays of JSON.
      p.index += 2;
      std::vector<std::string> inside = comments_inside_empty_brackets(p);
      ast::DataType type = array_of(ast::DataType{ast::DataType::Json{}});
      while (p.at(TT::LBracket) && p.peek_is(1, TT::RBracket)) {
        // The comments move: a copy left after an earlier "]" would be a second one.
        if (p.text_has_comments) p.tokens[p.index - 1].set_trailing_comments({});
        p.index += 2;
        if (p.text_has_comments) std::ranges::move(comments_inside_empty_brackets(p), std::back_inserter(inside));
        type = array_of(std::move(type));
      }
      ast::JSONCast cast;
      cast.this_ = std::move(operand);
      cast.to = std::move(type);
      operand = ast::make_node(Kind::JSONCast, std::move(cast));
      // The brackets build no node: the comments in and between them go on after the last "]",
      // where the reader after the cast takes them.
      if (inside.size() > p.tokens[p.index - 1].trailing_comments().size()) p.tokens[p.index - 1].set_trailing_comments(std::move(inside));
      continue;
    }
    if (p.at_end()) return operand;
    if (const SingleStoreJsonOperator* op = singlestore_json_operator(p)) {
      operand = TRY(parse_singlestore_json_extraction(p, std::move(operand), *op));
      continue;
    }
    switch (p.current_type()) {
      case TT::LBracket: operand = TRY(parse_bracket_postfix(p, std::move(operand))); continue;
      case TT::Dot: operand = TRY(parse_dot_postfix(p, std::move(operand))); continue;
      case TT::DotColon: operand = TRY(parse_json_cast(p, std::move(operand))); continue;
      // Outside SingleStore ::$, ::% and ::? cast like ::.
      case TT::DColon: case TT::DColonDollar: case TT::DColonPercent: case TT::DColonQMark:
        operand = TRY(parse_double_colon_cast(p, std::move(operand)));
        continue;
      case TT::ColonGt: case TT::NColonGt: case TT::QDColon: operand = TRY(parse_cast_operator(p, std::move(operand))); continue;
      case TT::Collate: operand = TRY(parse_collation(p, std::move(operand))); continue;
      case TT::Arrow:
        if (p.is(DialectType::ClickHouse)) return operand;  // a lambda's arrow
        [[fallthrough]];
      case TT::DArrow: case TT::HashArrow: case TT::DHashArrow: operand = TRY(parse_json_arrow(p, std::move(operand))); continue;
      case TT::LParen:
        if (operand->kind() == Kind::Column && p.peek_is(1, TT::Plus) && p.peek_is(2, TT::RParen)) {
          p.index += 3;
          operand->as<ast::Column>().join_mark = true;
          continue;
        }
        return operand;
      default: return operand;
    }
  }
}

Result<ExprPtr> parse_star_like_or_operand(Parser& p) {
  if (!p.is(DialectType::ClickHouse) || !p.at(TT::Star) || !(p.peek_is(1, TT::Like) || p.peek_is(1, TT::ILike))) return ExprPtr{};
  const Kind kind = p.peek_is(1, TT::Like) ? Kind::Like : Kind::ILike;
  const SourceToken& star_token = p.tokens[p.index];
  p.index += 2;
  ast::LikeOp op;
  op.right = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  ast::Star star;
  star.trailing_comments = star_token.trailing_comments().items();
  star.except = TRY(parse_star_except_columns(p));
  op.left = ast::make_node(Kind::Star, std::move(star));
  return ast::make_node(kind, std::move(op));
}

Result<std::int64_t> expect_number(Parser& p) {
  const bool negative = p.consume(TT::Dash);
  if (!p.at(TT::Number)) return std::unexpected(make_parse_error(p, "Expected number"));
  std::string_view text = p.tokens[p.index++].text_view();
  const std::string shown(text);
  std::int64_t value = 0;
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || (plus && text.starts_with('-')) || ec != std::errc() || end != text.data() + text.size())
    return std::unexpected(make_parse_error(p, "Invalid number: " + shown));
  return negative ? -value : value;
}

}  // namespace trelvane::parser
