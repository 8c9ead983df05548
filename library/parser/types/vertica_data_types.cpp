// Vertica's own type syntax: bracketed collections with element or byte bounds, ROW types,
// LONG VARBINARY, numeric names with Vertica's default precision and scale, and intervals with
// a precision and a qualifier.
#include <charconv>
#include <string>
#include <utility>

#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::Box;
using ast::DataType;
using ast::VerticaDataType;

namespace {

// A decimal text within 32 unsigned bits, with an optional leading "+".
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  // from_chars does not accept a leading plus, so one is removed first. A minus sign is refused by
  // it for unsigned values.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Each test catches a different bad text: nothing left after the plus, a value too large such as
  // 4294967296, and trailing characters as in 12a, where the conversion stops early.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Gives an empty string when there is no token, which equals none of the keywords it is compared
// with. Nothing is consumed.
std::string current_upper_text(const Parser& p) {
  const SourceToken* t = p.current_or_last();
  return t ? ascii_upper(t->text_view()) : std::string();
}

// The current token's text as a number; the token is consumed even when the text is invalid.
Result<std::optional<std::uint32_t>> consume_u32(Parser& p) {
  // Guards the index below. Running out of tokens is an error here, while a token that is no
  // number gives an empty optional, so callers can word that message themselves.
  if (p.at_end()) return std::unexpected(end_of_input_error(p));
  return parse_u32_decimal(p.tokens[p.index++].text_view());
}

// Without a comma there is no element bound and nothing is consumed. After a comma a positive
// number is required, so zero is refused.
Result<std::optional<ast::VerticaCollectionBound>> parse_element_bound(Parser& p) {
  if (!p.consume(TT::Comma)) return std::optional<ast::VerticaCollectionBound>{};
  const std::optional<std::uint32_t> bound = parse_u32_decimal(TRY(consume_token_text(p)));
  if (!bound) return std::unexpected(make_parse_error(p, "Invalid collection bound"));
  if (*bound == 0) return std::unexpected(make_parse_error(p, "Collection bound must be positive"));
  return std::optional<ast::VerticaCollectionBound>{ast::VerticaCollectionBound{ast::VerticaCollectionBound::Elements{*bound}}};
}

// The caller must have checked the word and the bracket, as both are skipped unseen. ARRAY[INT,
// 10] is bounded to 10 elements and ARRAY[INT](100) to 100 bytes. The element is parsed as a full
// type, so collections can nest.
Result<DataType> parse_vertica_collection(Parser& p, bool is_set) {
  p.index += 2;  // the word and "["
  DataType element = TRY(parse_data_type_guarded(p));
  std::optional<ast::VerticaCollectionBound> bound = TRY(parse_element_bound(p));
  TRY_VOID(expect_token(p, TT::RBracket));
  const Length size = TRY(parse_vertica_bound_integer(p));
  // The two kinds of bound exclude each other, so ARRAY[INT, 10](100) is an error, and so is a
  // byte size of 0.
  if (size && (*size == 0 || bound))
    return std::unexpected(make_parse_error(p, "Specify either an element bound or a positive byte size"));
  if (size) bound = ast::VerticaCollectionBound{ast::VerticaCollectionBound::Bytes{*size}};
  if (is_set) return DataType{DataType::Vertica{VerticaDataType{VerticaDataType::Set{Box<DataType>(std::move(element)), bound}}}};
  return DataType{DataType::Vertica{VerticaDataType{VerticaDataType::Array{Box<DataType>(std::move(element)), bound}}}};
}

Result<DataType> parse_vertica_row(Parser& p) {
  p.index += 2;  // ROW and "("
  VerticaDataType::Row row;
  // The loop runs its body before looking for a comma, so at least one field is required and ROW()
  // fails on its missing name.
  do {
    ast::Identifier name = TRY(parse_identifier(p));
    ast::StructField field;
    // The field name is stored as a plain string with no quoted flag, so the quotes are put back
    // into the text; without them a quoted name would look like a bare one.
    field.name = name.quoted ? double_quoted_name(name.name) : name.name.str();
    field.data_type = TRY(parse_data_type_guarded(p));
    row.fields.push_back(std::move(field));
  } while (p.consume(TT::Comma));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::Vertica{VerticaDataType{std::move(row)}}};
}

// The precision and scale passed in are the defaults and are overwritten by what is written in
// parentheses. A bare MONEY gives 18 and 4; NUMBER(10, 2) gives 10 and 2.
Result<DataType> parse_vertica_numeric(Parser& p, std::uint32_t precision, std::uint32_t scale) {
  ++p.index;
  if (p.consume(TT::LParen)) {
    precision = TRY(parse_non_negative_integer(p));
    if (p.consume(TT::Comma)) scale = TRY(parse_non_negative_integer(p));
    TRY_VOID(expect_token(p, TT::RParen));
  }
  // Checked after the defaults and the written values are merged. The precision must lie between 1
  // and 1024 and the scale may equal it: NUMERIC(5, 5) passes and NUMERIC(5, 6) does not.
  if (scale > precision || precision == 0 || precision > 1024)
    return std::unexpected(make_parse_error(p, "Invalid Vertica numeric precision or scale"));
  return DataType{DataType::Decimal{precision, scale}};
}

Result<DataType> parse_vertica_interval(Parser& p, bool year_month) {
  ++p.index;
  const Length precision = TRY(parse_vertica_bound_integer(p));
  // The value is unsigned, so only the upper end needs a test. A precision of 0 is accepted and
  // differs from none being written.
  if (precision && *precision > 6) return std::unexpected(make_parse_error(p, "Interval precision must be between 0 and 6"));
  VerticaIntervalQualifier q = TRY(parse_vertica_interval_qualifier(p));
  return DataType{DataType::Vertica{VerticaDataType{VerticaDataType::Interval{precision, year_month, std::move(q.unit), std::move(q.end_unit)}}}};
}

bool is_start_unit(std::string_view upper) {
  return upper == "DAY" || upper == "YEAR" || upper == "HOUR" || upper == "MONTH" || upper == "MINUTE" || upper == "SECOND";
}

// DAY and YEAR are left out because they can only start a range: DAY TO HOUR is accepted, HOUR TO
// DAY is not.
bool is_end_unit(std::string_view upper) { return upper == "HOUR" || upper == "MINUTE" || upper == "SECOND" || upper == "MONTH"; }

}  // namespace

// A missing parenthesis gives an empty length, while (0) gives 0. The difference matters to
// callers: the collection parser refuses 0 and the interval parser accepts it.
Result<Length> parse_vertica_bound_integer(Parser& p) {
  if (!p.consume(TT::LParen)) return Length{};
  const std::optional<std::uint32_t> n = TRY(consume_u32(p));
  if (!n) return std::unexpected(make_parse_error(p, "Expected non-negative integer precision or bound"));
  TRY_VOID(expect_token(p, TT::RParen));
  return Length{*n};
}

// Unlike parse_vertica_bound_integer, this reads just the number and leaves the parentheses to the
// caller.
Result<std::uint32_t> parse_non_negative_integer(Parser& p) {
  const std::optional<std::uint32_t> n = TRY(consume_u32(p));
  if (!n) return std::unexpected(make_parse_error(p, "Expected non-negative integer"));
  return *n;
}

Result<VerticaIntervalQualifier> parse_vertica_interval_qualifier(Parser& p) {
  VerticaIntervalQualifier q;
  // The unit is only looked at before it is consumed, so after a bare INTERVAL a word that is no
  // unit is left for the caller and the qualifier stays empty.
  if (is_start_unit(current_upper_text(p))) {
    q.unit = TRY(parse_type_precision(p, ascii_upper(TRY(consume_token_text(p)))));
  }
  if (p.consume(TT::To)) {
    // After TO an end unit is required, so the token can be consumed before it is tested; a wrong
    // one is an error anyway.
    std::string end = ascii_upper(TRY(consume_token_text(p)));
    if (!is_end_unit(end)) return std::unexpected(make_parse_error(p, "Invalid interval end unit"));
    q.end_unit = TRY(parse_type_precision(p, std::move(end)));
  }
  return q;
}

// An empty optional means that the type has no special Vertica form. The cursor has not moved
// then, so the caller can go on with another grammar; a real syntax error is returned as an error
// instead.
Result<std::optional<DataType>> parse_vertica_data_type(Parser& p) {
  using Found = std::optional<DataType>;
  if (!p.is(DialectType::Vertica)) return Found{};
  const std::string word = current_upper_text(p);
  // The bracket or parenthesis is checked before anything is consumed, since these words alone do
  // not settle the form. The two parsers rely on it when they skip two tokens.
  if ((word == "ARRAY" || word == "SET") && p.peek_is(1, TT::LBracket)) return Found{TRY(parse_vertica_collection(p, word == "SET"))};
  if (word == "ROW" && p.peek_is(1, TT::LParen)) return Found{TRY(parse_vertica_row(p))};
  if (word == "LONG" && check_next_word(p, "VARBINARY")) {
    p.index += 2;
    return Found{DataType{DataType::Vertica{VerticaDataType{VerticaDataType::LongVarBinary{TRY(parse_vertica_bound_integer(p))}}}}};
  }
  if (word == "MONEY") return Found{TRY(parse_vertica_numeric(p, 18, 4))};
  if (word == "NUMBER") return Found{TRY(parse_vertica_numeric(p, 38, 0))};
  if (word == "DECIMAL" || word == "NUMERIC") return Found{TRY(parse_vertica_numeric(p, 37, 15))};
  // INTERVALYM differs from INTERVAL only in the flag that is passed on.
  if (word == "INTERVAL" || word == "INTERVALYM") return Found{TRY(parse_vertica_interval(p, word == "INTERVALYM"))};
  return Found{};
}

}  // namespace trelvane::parser
