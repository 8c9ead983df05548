// Oracle's own type names, with the parameter ranges Oracle enforces checked while parsing.
#include <limits>
#include <string>
#include <utility>

#include "parser/types/data_type_forms.h"
#include "parser/expressions/expression.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::DataType;
using ast::OracleDataType;
using OT = OracleDataType;

namespace {

// Reads one number that must lie in min..max, both ends included. The value stays in a signed
// 64-bit integer until both checks have passed, so the cast at the end can't wrap. With limits 1
// and 38, 38 is returned and 39 gives the "between 1 and 38" error.
Result<std::uint32_t> parse_oracle_precision(Parser& p, std::string_view label, std::uint32_t min, std::uint32_t max) {
  const std::int64_t value = TRY(expect_number(p));
  if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
    return std::unexpected(make_parse_error(p, std::string(label) + " must be non-negative"));
  if (value < min || value > max)
    return std::unexpected(make_parse_error(p, std::string(label) + " must be between " + std::to_string(min) + " and " +
                                                   std::to_string(max)));
  return static_cast<std::uint32_t>(value);
}

// "(" n ")" when "(" follows, else absent.
Result<Length> parse_optional_oracle_precision(Parser& p, std::string_view label, std::uint32_t min, std::uint32_t max) {
  // Once "(" is read, a number and ")" must follow, so an empty pair of parentheses is an error
  // and not an absent precision.
  if (!p.consume(TT::LParen)) return Length{};
  const std::uint32_t n = TRY(parse_oracle_precision(p, label, min, max));
  TRY_VOID(expect_token(p, TT::RParen));
  return Length{n};
}

// As an upper limit this leaves the lower one as the only real bound: a length of 0 is refused,
// any other 32-bit value passes.
constexpr std::uint32_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

Result<OT> parse_oracle_char_length(Parser& p, ast::OracleCharacterKind kind) {
  OT::Character c{kind, std::nullopt, std::nullopt};
  if (!p.consume(TT::LParen)) return OT{c};
  c.length = TRY(parse_oracle_precision(p, "Oracle character length", 1, kMaxLength));
  // National kinds count characters only.
  if (kind == ast::OracleCharacterKind::Char || kind == ast::OracleCharacterKind::VarChar) {
    // The unit is optional, and without one the semantics stay unset. For the national kinds the
    // word is never read, so NCHAR(10 BYTE) fails at the ")" expected below.
    if (match_token_text(p, "BYTE")) c.semantics = ast::OracleLengthSemantics::Byte;
    else if (match_token_text(p, "CHAR")) c.semantics = ast::OracleLengthSemantics::Char;
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return OT{c};
}

// Precision and scale are filled independently: NUMBER(10) sets only the precision, NUMBER(*,2)
// only the scale, and NUMBER(10,2) both.
Result<OT> parse_oracle_number(Parser& p) {
  OT::Number n;
  if (!p.consume(TT::LParen)) return OT{n};
  if (!p.consume(TT::Star)) n.precision = TRY(parse_oracle_precision(p, "Oracle NUMBER precision", 1, 38));
  if (p.consume(TT::Comma)) {
    // The scale can't go through parse_oracle_precision, which refuses everything below zero,
    // while here the range starts at -84.
    const std::int64_t scale = TRY(expect_number(p));
    if (scale < std::numeric_limits<std::int32_t>::min() || scale > std::numeric_limits<std::int32_t>::max())
      return std::unexpected(make_parse_error(p, "Oracle NUMBER scale is out of range"));
    if (scale < -84 || scale > 127)
      return std::unexpected(make_parse_error(p, "Oracle NUMBER scale must be between -84 and 127"));
    n.scale = static_cast<std::int32_t>(scale);
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return OT{n};
}

SqlError expected(const Parser& p, std::string_view words) { return make_parse_error(p, "Expected " + std::string(words)); }

// Takes TO and the word after it together or not at all; on a mismatch the index hasn't moved. A
// quoted word doesn't count as the keyword.
bool match_to_word(Parser& p, std::string_view word) {
  if (!p.at(TT::To) || !p.peek() || !word_equals(p.peek()->text_view(), word) || is_quoted_kind(p.peek()->token_type))
    return false;
  p.index += 2;
  return true;
}

Result<OT> parse_oracle_interval_year(Parser& p) {
  if (p.at_end()) return std::unexpected(expected(p, "TO MONTH"));
  OT::IntervalYearToMonth interval;
  if (p.consume(TT::LParen)) {
    interval.year_precision = TRY(parse_oracle_precision(p, "Oracle INTERVAL YEAR precision", 0, 9));
    TRY_VOID(expect_token(p, TT::RParen));
    if (p.at_end()) return std::unexpected(expected(p, "TO MONTH"));
  }
  // TO MONTH is required, with or without a year precision: YEAR(4) TO MONTH is read, YEAR(4)
  // alone is an error.
  if (!match_to_word(p, "MONTH")) return std::unexpected(expected(p, "TO MONTH"));
  return OT{interval};
}

Result<OT> parse_oracle_interval_day(Parser& p) {
  if (p.at_end()) return std::unexpected(expected(p, "TO SECOND"));
  OT::IntervalDayToSecond interval;
  // Each unit has its own optional precision, and 0 is allowed: DAY(2) TO SECOND(6) stores 2 for
  // the day and 6 for the fractional seconds.
  interval.day_precision = TRY(parse_optional_oracle_precision(p, "Oracle INTERVAL DAY precision", 0, 9));
  if (p.at_end() || !match_to_word(p, "SECOND")) return std::unexpected(expected(p, "TO SECOND"));
  interval.fractional_seconds_precision = TRY(parse_optional_oracle_precision(p, "Oracle INTERVAL SECOND precision", 0, 9));
  return OT{interval};
}

// TIME stays consumed when ZONE doesn't follow. The callers must therefore treat false as an
// error, as both do, and not try another reading.
bool match_time_zone(Parser& p) { return match_token_text(p, "TIME") && match_token_text(p, "ZONE"); }

Result<OT> parse_oracle_timestamp(Parser& p) {
  OT::Timestamp stamp{TRY(parse_optional_oracle_precision(p, "Oracle TIMESTAMP precision", 0, 9)), ast::OracleTimezone::None};
  // Once WITH is read there is no way back: TIME ZONE or LOCAL TIME ZONE has to follow.
  if (p.consume(TT::With)) {
    const bool local = p.consume(TT::Local);
    if (!match_time_zone(p)) return std::unexpected(expected(p, local ? "LOCAL TIME ZONE" : "TIME ZONE"));
    stamp.timezone = local ? ast::OracleTimezone::WithLocalTimeZone : ast::OracleTimezone::WithTimeZone;
  } else if (match_token_text(p, "WITHOUT") && !match_time_zone(p)) {
    // Reached only when WITHOUT was read and TIME ZONE did not follow. A complete WITHOUT TIME
    // ZONE leaves the timezone at None, the same result as writing nothing.
    return std::unexpected(expected(p, "TIME ZONE"));
  }
  return OT{stamp};
}

// Nothing when the name is no Oracle type here (or INTERVAL is not followed by YEAR or DAY).
Result<std::optional<OT>> parse_oracle_type_by_name(Parser& p, std::string_view upper) {
  using K = ast::OracleCharacterKind;
  if (upper == "RAW") return std::optional<OT>{OT{OT::Raw{TRY(parse_optional_oracle_precision(p, "Oracle RAW length", 1, kMaxLength))}}};
  // CHAR VARYING and NCHAR VARYING are Oracle's names for VARCHAR2 and NVARCHAR2.
  if (upper == "CHAR" && match_word(p, "VARYING")) return std::optional<OT>{TRY(parse_oracle_char_length(p, K::VarChar))};
  // The VARYING forms are tried before the plain names, which would otherwise match first and
  // leave VARYING unread.
  if (upper == "NCHAR" && match_word(p, "VARYING")) return std::optional<OT>{TRY(parse_oracle_char_length(p, K::NVarChar))};
  if (upper == "CHAR") return std::optional<OT>{TRY(parse_oracle_char_length(p, K::Char))};
  if (upper == "VARCHAR2") return std::optional<OT>{TRY(parse_oracle_char_length(p, K::VarChar))};
  if (upper == "NCHAR") return std::optional<OT>{TRY(parse_oracle_char_length(p, K::NChar))};
  if (upper == "NVARCHAR2") return std::optional<OT>{TRY(parse_oracle_char_length(p, K::NVarChar))};
  if (upper == "DATE") return std::optional<OT>{OT{OT::Date{}}};
  if (upper == "CLOB" || upper == "NCLOB") return std::optional<OT>{OT{OT::Clob{upper == "NCLOB"}}};
  if (upper == "BLOB") return std::optional<OT>{OT{OT::Blob{}}};
  // A following RAW is consumed and becomes the flag, so LONG and LONG RAW share one type.
  if (upper == "LONG") return std::optional<OT>{OT{OT::Long{match_token_text(p, "RAW")}}};
  if (upper == "FLOAT") return std::optional<OT>{OT{OT::Float{TRY(parse_optional_oracle_precision(p, "Oracle FLOAT precision", 1, 126))}}};
  if (upper == "ROWID") return std::optional<OT>{OT{OT::RowId{}}};
  if (upper == "NUMBER") return std::optional<OT>{TRY(parse_oracle_number(p))};
  if (upper == "TIMESTAMP") return std::optional<OT>{TRY(parse_oracle_timestamp(p))};
  if (upper == "BINARY_FLOAT") return std::optional<OT>{OT{OT::BinaryFloat{}}};
  if (upper == "BINARY_DOUBLE") return std::optional<OT>{OT{OT::BinaryDouble{}}};
  if (upper == "INTERVAL") {
    // Reading YEAR or DAY commits to an interval type, and whatever is missing after it is an
    // error.
    if (match_token_text(p, "YEAR")) return std::optional<OT>{TRY(parse_oracle_interval_year(p))};
    if (match_token_text(p, "DAY")) return std::optional<OT>{TRY(parse_oracle_interval_day(p))};
  }
  return std::optional<OT>{};
}

}  // namespace

// Expects the type name already consumed and upper-cased, since the names are compared exactly. An
// empty optional is no error: parse_data_type_core then goes on to the shared grammar. A type
// found here is returned by that caller at once, without its suffix step.
Result<std::optional<DataType>> parse_oracle_data_type(Parser& p, std::string_view upper) {
  if (!p.is(DialectType::Oracle)) return std::optional<DataType>{};
  std::optional<OT> type = TRY(parse_oracle_type_by_name(p, upper));
  if (!type) return std::optional<DataType>{};
  return std::optional<DataType>{DataType{DataType::Oracle{std::move(*type)}}};
}

}  // namespace trelvane::parser
