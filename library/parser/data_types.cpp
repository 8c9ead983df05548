/*
 * Turns the tokens of a SQL type into a DataType tree. parse_data_type_core reads the possibly
 * dotted name, upper-cases a copy for lookup and settles a NATIONAL prefix.
 * parse_standard_data_type then tries the unsigned and 128-bit integer names, the sorted table
 * kNameForms, and last a custom type that keeps the name as written. The table yields a Form, and
 * parse_named_form switches on it to the function that reads lengths, precision or further words.
 * Suffixes such as LIST and array brackets wrap the result afterwards. The functions share the
 * cursor in Parser, so each one starts where the previous one stopped, and errors travel up
 * through TRY.
 */
#include "parser/data_types.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "parser/expression.h"
#include "parser/names.h"
#include "parser/statement.h"
#include "parser/token_cursor.h"

namespace trelvane::parser {
namespace {

using ast::DataType;
using Length = std::optional<std::uint32_t>;

// Stored lengths keep the low 32 bits of the number read, so -1 is 4294967295.
std::uint32_t low_bits(std::int64_t value) { return static_cast<std::uint32_t>(value); }

// Wraps text in a Custom node, used where no other node can hold the spelling, such as
// VARCHAR(MAX) or ANY TYPE.
DataType custom(std::string name) { return DataType{DataType::Custom{std::move(name)}}; }

// (n), or nothing without "(".
Result<Length> parse_optional_length(Parser& p) {
  // An absent Length means no "(" was written, which differs from a length of 0. Once "(" is
  // consumed, a number and ")" must follow, so "()" is an error here.
  if (!p.consume(TT::LParen)) return Length{};
  const std::uint32_t n = low_bits(TRY(expect_number(p)));
  TRY_VOID(expect_token(p, TT::RParen));
  return Length{n};
}

// (n) where "()" is accepted and leaves the length absent.
Result<Length> parse_optional_length_or_empty(Parser& p) {
  if (!p.consume(TT::LParen)) return Length{};
  // Consuming ")" here is what sets this apart from parse_optional_length: INT() gives the same
  // absent length as INT.
  if (p.consume(TT::RParen)) return Length{};
  const std::uint32_t n = low_bits(TRY(expect_number(p)));
  TRY_VOID(expect_token(p, TT::RParen));
  return Length{n};
}

// Both parts are optional: (10, 2) gives 10 and 2, (10) leaves the scale absent, and no
// parentheses leave both absent.
struct PrecisionScale {
  Length precision, scale;
};

// (p [, s]); the precision is required once "(" is written.
Result<PrecisionScale> parse_precision_scale(Parser& p) {
  PrecisionScale out;
  if (!p.consume(TT::LParen)) return out;
  out.precision = low_bits(TRY(expect_number(p)));
  if (p.consume(TT::Comma)) out.scale = low_bits(TRY(expect_number(p)));
  TRY_VOID(expect_token(p, TT::RParen));
  return out;
}

// Takes TIME and then ZONE where they are present and cannot fail. The caller has already read
// WITH or WITHOUT, and that word alone decides the time zone flag. The words are matched by text
// because they may be keyword tokens rather than plain words.
void match_time_zone_words(Parser& p) {
  match_token_text(p, "TIME");
  match_token_text(p, "ZONE");
}

// --- the forms of the name table ---

Result<DataType> parse_integer_form(Parser& p, std::string_view upper) {
  const Length length = TRY(parse_optional_length_or_empty(p));
  if (upper == "TINYINT") return DataType{DataType::TinyInt{length}};
  if (upper == "SMALLINT") return DataType{DataType::SmallInt{length}};
  if (upper == "BIGINT") return DataType{DataType::BigInt{length}};
  // The table sends five names here, so what is left is INT or INTEGER. The flag keeps them apart
  // for writing back: INT(11) is length 11 and false, INTEGER is no length and true.
  return DataType{DataType::Int{length, upper == "INTEGER"}};
}

Result<DataType> parse_floating_form(Parser& p, std::string_view upper) {
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  // FLOAT and REAL share one node; the flag records that REAL was the spelling.
  return DataType{DataType::Float{ps.precision, ps.scale, upper == "REAL"}};
}

Result<DataType> parse_double_form(Parser& p) {
  // PRECISION is optional and leaves no trace, so DOUBLE and DOUBLE PRECISION give equal nodes. It
  // has to be read before the parentheses, which come after it.
  match_word(p, "PRECISION");
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  return DataType{DataType::Double{ps.precision, ps.scale}};
}

Result<DataType> parse_decimal_form(Parser& p) {
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  return DataType{DataType::Decimal{ps.precision, ps.scale}};
}

// Reads what follows CHAR, CHARACTER or NCHAR. The word forms are tried before "(" because the
// length of CHARACTER VARYING(10) stands after VARYING and belongs to the VarChar.
Result<DataType> parse_character_form(Parser& p, std::string_view upper) {
  const bool national = upper == "NCHAR";
  if (match_word(p, "LARGE") && match_word(p, "OBJECT")) return DataType{DataType::Text{}};
  if (match_word(p, "VARYING")) return DataType{DataType::VarChar{TRY(parse_optional_length_or_empty(p)), false}};
  // With "()" both parentheses are consumed and the test is false, so control goes on below as if
  // no length had been written.
  if (p.consume(TT::LParen) && !p.consume(TT::RParen)) {
    const std::uint32_t n = low_bits(TRY(expect_number(p)));
    TRY_VOID(expect_token(p, TT::RParen));
    if (national) return custom("NCHAR(" + std::to_string(n) + ")");
    return DataType{DataType::Char{n}};
  }
  // Reached when no number was given: CHAR CHARACTER SET latin1 becomes a CharacterSet node
  // holding the name latin1.
  if (match_word(p, "CHARACTER") && p.consume(TT::Set)) return DataType{DataType::CharacterSet{TRY(parse_name(p))}};
  if (national) return custom("NCHAR");
  return DataType{DataType::Char{}};
}

Result<DataType> parse_varchar_form(Parser& p, std::string_view upper) {
  const bool national = upper == "NVARCHAR";
  // The result for a missing or empty length; NVARCHAR has no node of its own and is kept as text.
  auto bare = [&] { return national ? custom("NVARCHAR") : DataType{DataType::VarChar{}}; };
  if (!p.consume(TT::LParen)) return bare();
  if (p.consume(TT::RParen)) return bare();
  // MAX is not a number and cannot go into a Length, so the type becomes text. The name is put
  // back in upper case: varchar(max) gives VARCHAR(MAX).
  if (check_token_text(p, "MAX")) {
    ++p.index;
    TRY_VOID(expect_token(p, TT::RParen));
    return custom(std::string(upper) + "(MAX)");
  }
  // A second "(" is accepted, as in VARCHAR((10)), and then needs its own ")" before the outer
  // one. The VarChar node remembers the doubling; the national form is written with single
  // parentheses.
  const bool doubled = p.consume(TT::LParen);
  const std::uint32_t n = low_bits(TRY(expect_number(p)));
  if (doubled) TRY_VOID(expect_token(p, TT::RParen));
  TRY_VOID(expect_token(p, TT::RParen));
  if (national) return custom("NVARCHAR(" + std::to_string(n) + ")");
  return DataType{DataType::VarChar{n, doubled}};
}

Result<DataType> parse_binary_form(Parser& p) {
  // BINARY LARGE OBJECT is the long spelling of BLOB and gives the same node.
  if (match_word(p, "LARGE") && match_word(p, "OBJECT")) return DataType{DataType::Blob{}};
  if (match_word(p, "VARYING")) return DataType{DataType::VarBinary{TRY(parse_optional_length(p))}};
  return DataType{DataType::Binary{TRY(parse_optional_length(p))}};
}

Result<DataType> parse_varbinary_form(Parser& p) {
  // The order of the two tests matters: without "(" the ")" is left alone, as it may close a list
  // around the type. When both fail to return, "(" is already consumed and a number or MAX
  // follows.
  if (!p.consume(TT::LParen) || p.consume(TT::RParen)) return DataType{DataType::VarBinary{}};
  if (check_token_text(p, "MAX")) {
    ++p.index;
    TRY_VOID(expect_token(p, TT::RParen));
    return custom("VARBINARY(MAX)");
  }
  const std::uint32_t n = low_bits(TRY(expect_number(p)));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::VarBinary{n}};
}

// Reads the word after LONG. LONG VARCHAR is Text, or TextWithLength with a length; LONG VARBINARY
// is Blob, or custom text with a length; anything else is left unread and the type is plain LONG.
Result<DataType> parse_long_form(Parser& p) {
  if (match_word(p, "VARCHAR")) {
    const Length length = TRY(parse_optional_length(p));
    if (length) return DataType{DataType::TextWithLength{*length}};
    return DataType{DataType::Text{}};
  }
  if (match_word(p, "VARBINARY")) {
    if (!p.consume(TT::LParen)) return DataType{DataType::Blob{}};
    // Written back with the signed number that was read.
    const std::int64_t n = TRY(expect_number(p));
    TRY_VOID(expect_token(p, TT::RParen));
    return custom("LONG VARBINARY(" + std::to_string(n) + ")");
  }
  return custom("LONG");
}

Result<DataType> parse_time_form(Parser& p) {
  // The precision stands before WITH: TIME(3) WITH TIME ZONE gives precision 3 and true. WITHOUT
  // TIME ZONE is consumed and gives the same node as a bare TIME.
  DataType::Time time{TRY(parse_optional_length_or_empty(p)), false};
  if (p.consume(TT::With)) {
    time.timezone = true;
    match_time_zone_words(p);
  } else if (match_token_text(p, "WITHOUT")) {
    match_time_zone_words(p);
  }
  return DataType{time};
}

Result<DataType> parse_timestamp_form(Parser& p) {
  DataType::Timestamp stamp{TRY(parse_optional_length(p)), false};
  if (p.consume(TT::With)) {
    // LOCAL stands between WITH and TIME, so it must be taken first; otherwise
    // match_time_zone_words would match nothing and leave LOCAL TIME ZONE in the input.
    if (p.consume(TT::Local)) {
      match_time_zone_words(p);
      return custom("TIMESTAMPLTZ");
    }
    match_time_zone_words(p);
    stamp.timezone = true;
  } else if (match_token_text(p, "WITHOUT")) {
    match_time_zone_words(p);
  }
  return DataType{stamp};
}

// TIMESTAMPLTZ and TIMESTAMPNTZ keep an optional precision in their text.
Result<DataType> parse_named_precision(Parser& p, std::string_view canonical) {
  // The caller passes the canonical name, so both spellings meet: TIMESTAMP_LTZ(3) and
  // TIMESTAMPLTZ(3) give the text TIMESTAMPLTZ(3).
  const Length length = TRY(parse_optional_length(p));
  if (!length) return custom(std::string(canonical));
  return custom(std::string(canonical) + "(" + std::to_string(*length) + ")");
}

// A type the tree does not model: its name and its arguments as written, so that it can be
// written back. Nesting is not tracked; the first ")" ends the list.
Result<DataType> parse_custom_type(Parser& p, std::string text) {
  if (!p.consume(TT::LParen)) return custom(std::move(text));
  std::vector<std::string> arguments;
  // True when the next token opens a new argument: at the start and after each comma. Other tokens
  // are joined to the current argument with a blank, so (a INT, b INT) yields "a INT" and "b INT".
  bool start_new = true;
  while (!p.at(TT::RParen)) {
    // At the end of input this returns an error, which is what stops the loop when the list is not
    // closed.
    const SourceToken* t = TRY(advance_token(p));
    if (start_new) arguments.emplace_back(t->text_view());
    else arguments.back().append(" ").append(t->text_view());
    start_new = p.consume(TT::Comma);
  }
  TRY_VOID(expect_token(p, TT::RParen));
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : ", ") + a;
  return custom(std::move(text) + "(" + joined + ")");
}

// The syntax that may follow a type name. Several names can share a Form; the function then tells
// them apart by the upper-cased name.
enum class Form : std::uint8_t {
  Boolean, Date, Uuid, JsonB, Json, Blob, BinaryFloat, BinaryDouble, Integer, Floating, Double, Decimal, Character,
  VarChar, Text, String, Long, Binary, VarBinary, ByteA, Bit, VarBit, Time, TimeTz, Timestamp, TimestampTz,
  TimestampLtz, TimestampNtz, Any, Signed, Custom,
};

// The name must be in upper case, because the lookup compares bytes without folding.
struct NameForm {
  std::string_view name;
  Form form;
};

// Sorted by name for binary search. Names with a form of their own, then the names that keep
// their upper-cased spelling as a Custom type.
constexpr auto kNameForms = std::to_array<NameForm>({
    {"AGGREGATEFUNCTION", Form::Custom}, {"ANY", Form::Any}, {"BIGINT", Form::Integer},
    {"BIGSERIAL", Form::Custom}, {"BINARY", Form::Binary}, {"BINARY_DOUBLE", Form::BinaryDouble},
    {"BINARY_FLOAT", Form::BinaryFloat}, {"BIT", Form::Bit}, {"BLOB", Form::Blob}, {"BOOL", Form::Boolean},
    {"BOOLEAN", Form::Boolean}, {"BYTEA", Form::ByteA}, {"BYTEINT", Form::Custom}, {"CHAR", Form::Character},
    {"CHARACTER", Form::Character}, {"CLOB", Form::Custom}, {"CURSOR", Form::Custom}, {"DATE", Form::Date},
    {"DATETIME", Form::Custom}, {"DATETIME2", Form::Custom}, {"DATETIMEOFFSET", Form::Custom},
    {"DECIMAL", Form::Decimal}, {"DOUBLE", Form::Double}, {"FIXED", Form::Custom}, {"FIXEDSTRING", Form::Custom},
    {"FLOAT", Form::Floating}, {"FLOAT32", Form::Custom}, {"FLOAT4", Form::Custom}, {"FLOAT64", Form::Custom},
    {"FLOAT8", Form::Custom}, {"HIERARCHYID", Form::Custom}, {"HLLSKETCH", Form::Custom}, {"IMAGE", Form::Custom},
    {"INT", Form::Integer}, {"INT2", Form::Custom}, {"INT256", Form::Custom}, {"INT4", Form::Custom},
    {"INT8", Form::Custom}, {"INTEGER", Form::Integer}, {"IPADDRESS", Form::Custom}, {"IPV4", Form::Custom},
    {"IPV6", Form::Custom}, {"JSON", Form::Json}, {"JSONB", Form::JsonB}, {"LONG", Form::Long},
    {"LONGBLOB", Form::Custom}, {"LONGTEXT", Form::Custom}, {"LOWCARDINALITY", Form::Custom},
    {"MEDIUMBLOB", Form::Custom}, {"MEDIUMINT", Form::Custom}, {"MEDIUMTEXT", Form::Custom},
    {"MONEY", Form::Custom}, {"NCHAR", Form::Character}, {"NCLOB", Form::Custom}, {"NESTED", Form::Custom},
    {"NTEXT", Form::Text}, {"NUMBER", Form::Custom}, {"NUMERIC", Form::Decimal}, {"NVARCHAR", Form::VarChar},
    {"NVARCHAR2", Form::Custom}, {"RAW", Form::Custom}, {"REAL", Form::Floating}, {"RING", Form::Custom},
    {"ROWVERSION", Form::Custom}, {"SERIAL", Form::Custom}, {"SIGNED", Form::Signed},
    {"SIMPLEAGGREGATEFUNCTION", Form::Custom}, {"SMALLDATETIME", Form::Custom}, {"SMALLINT", Form::Integer},
    {"SMALLMONEY", Form::Custom}, {"SMALLSERIAL", Form::Custom}, {"SQL_VARIANT", Form::Custom},
    {"STRING", Form::String}, {"SUPER", Form::Custom}, {"SYSNAME", Form::Custom}, {"TABLE", Form::Custom},
    {"TEXT", Form::Text}, {"TIME", Form::Time}, {"TIMESTAMP", Form::Timestamp}, {"TIMESTAMPLTZ", Form::TimestampLtz},
    {"TIMESTAMPNTZ", Form::TimestampNtz}, {"TIMESTAMPTZ", Form::TimestampTz}, {"TIMESTAMP_LTZ", Form::TimestampLtz},
    {"TIMESTAMP_NTZ", Form::TimestampNtz}, {"TIMESTAMP_TZ", Form::TimestampTz}, {"TIMETZ", Form::TimeTz},
    {"TINYBLOB", Form::Custom}, {"TINYINT", Form::Integer}, {"TINYTEXT", Form::Custom},
    {"UINT256", Form::Custom}, {"UNIQUEIDENTIFIER", Form::Custom}, {"UNSIGNED", Form::Signed},
    {"UUID", Form::Uuid}, {"VARBINARY", Form::VarBinary}, {"VARBIT", Form::VarBit}, {"VARCHAR", Form::VarChar},
    {"VARCHAR2", Form::Custom}, {"VARIANT", Form::Custom}, {"XML", Form::Custom}, {"YEAR", Form::Custom},
});
// Binary search would miss entries in an unsorted table, so a misplaced one stops the build. The
// order is by byte: digits come before letters and "_" after them, hence INT8 before INTEGER and
// TIMESTAMPTZ before TIMESTAMP_LTZ. Equal names would pass this check, and the first of them would
// win.
static_assert(std::ranges::is_sorted(kNameForms, {}, &NameForm::name));

std::optional<Form> form_of(std::string_view upper) {
  const auto* it = std::ranges::lower_bound(kNameForms, upper, {}, &NameForm::name);
  // lower_bound gives the first entry not less than the name, which need not be equal: INT3 lands
  // on INT4 and must be reported as absent.
  if (it == kNameForms.end() || it->name != upper) return std::nullopt;
  return it->form;
}

Result<DataType> parse_signed_form(Parser& p, std::string upper) {
  // An INTEGER or INT after the name is consumed and dropped, so SIGNED INTEGER and SIGNED both
  // give the text SIGNED.
  if (check_word(p, "INTEGER") || check_token_text(p, "INTEGER") || check_token_text(p, "INT")) ++p.index;
  return custom(std::move(upper));
}

// Takes its own copy of the name: the form functions view it while they run, and the last two
// cases move it into the result.
Result<DataType> parse_named_form(Parser& p, Form form, std::string upper) {
  switch (form) {
    case Form::Boolean: return DataType{DataType::Boolean{}};
    case Form::Date: return DataType{DataType::Date{}};
    case Form::Uuid: return DataType{DataType::Uuid{}};
    case Form::JsonB: return DataType{DataType::JsonB{}};
    case Form::Json: return DataType{DataType::Json{}};
    case Form::Blob: return DataType{DataType::Blob{}};
    case Form::BinaryFloat: return DataType{DataType::Float{}};
    case Form::BinaryDouble: return DataType{DataType::Double{}};
    case Form::Integer: return parse_integer_form(p, upper);
    case Form::Floating: return parse_floating_form(p, upper);
    case Form::Double: return parse_double_form(p);
    case Form::Decimal: return parse_decimal_form(p);
    case Form::Character: return parse_character_form(p, upper);
    case Form::VarChar: return parse_varchar_form(p, upper);
    case Form::Text: {
      const Length length = TRY(parse_optional_length(p));
      if (length) return DataType{DataType::TextWithLength{*length}};
      return DataType{DataType::Text{}};
    }
    case Form::String: return DataType{DataType::String{TRY(parse_optional_length(p))}};
    case Form::Long: return parse_long_form(p);
    case Form::Binary: return parse_binary_form(p);
    case Form::VarBinary: return parse_varbinary_form(p);
    // No length is read for BYTEA; a "(" after it stays in the input.
    case Form::ByteA: return DataType{DataType::VarBinary{}};
    case Form::Bit: return DataType{DataType::Bit{TRY(parse_optional_length(p))}};
    case Form::VarBit: return DataType{DataType::VarBit{TRY(parse_optional_length(p))}};
    case Form::Time: return parse_time_form(p);
    case Form::TimeTz: return DataType{DataType::Time{TRY(parse_optional_length(p)), true}};
    case Form::Timestamp: return parse_timestamp_form(p);
    case Form::TimestampTz: return DataType{DataType::Timestamp{TRY(parse_optional_length(p)), true}};
    case Form::TimestampLtz: return parse_named_precision(p, "TIMESTAMPLTZ");
    case Form::TimestampNtz: return parse_named_precision(p, "TIMESTAMPNTZ");
    case Form::Any:
      if (p.consume(TT::Type)) return custom("ANY TYPE");
      return custom("ANY");
    case Form::Signed: return parse_signed_form(p, std::move(upper));
    case Form::Custom: return parse_custom_type(p, std::move(upper));
  }
  // Each enumerator has returned above; this gives the function a result on its last path.
  return custom(std::move(upper));
}

// The type after its name has been read.
Result<DataType> parse_standard_data_type(Parser& p, std::string upper, std::string name) {
  // These two tests come before the table, which does not hold their names, so UINT8 or HUGEINT
  // would otherwise end as custom text.
  if (auto type = unsigned_int_type_from_name(upper)) return *type;
  if (is_int128_type_name(p, upper)) return DataType{DataType::Int128{}};
  if (auto form = form_of(upper)) return parse_named_form(p, *form, std::move(upper));
  // A name outside the table keeps the case it was written in, while the table's Custom names are
  // stored in upper case.
  return parse_custom_type(p, std::move(name));
}

// NATIONAL CHARACTER VARYING(n) is a VarChar; NATIONAL CHAR continues as NCHAR.
struct NationalOutcome {
  std::optional<DataType> finished;
  bool is_nchar = false;
};

Result<NationalOutcome> parse_national_prefix(Parser& p) {
  const bool character = check_token_text(p, "CHARACTER");
  if (!character && !check_token_text(p, "CHAR")) return NationalOutcome{};
  ++p.index;
  // VARYING is tested just after CHARACTER. After CHAR it stays in the input, and
  // parse_character_form reads it: NATIONAL CHAR VARYING(10) also ends as VarChar 10.
  if (!character || !match_word(p, "VARYING")) return NationalOutcome{std::nullopt, true};
  return NationalOutcome{DataType{DataType::VarChar{TRY(parse_optional_length_or_empty(p)), false}}, false};
}

// Reads the rest after "[" has been consumed. The size goes out through the reference, absent for
// "[]"; the returned 0 has no meaning and merely lets the call report an error.
Result<std::uint32_t> parse_array_dimension(Parser& p, Length& dimension) {
  if (p.at(TT::Number)) dimension = low_bits(TRY(expect_number(p)));
  TRY_VOID(expect_token(p, TT::RBracket));
  return 0u;
}

DataType wrap_array(DataType element, Length dimension) {
  return DataType{DataType::Array{ast::Box<DataType>(std::move(element)), dimension}};
}

// ARRAY, ARRAY[n] and any number of [] or [n] after a type; the last pair is outermost.
Result<DataType> parse_array_type_brackets(Parser& p, DataType type) {
  if (check_word(p, "ARRAY")) {
    ++p.index;
    Length dimension;
    if (p.consume(TT::LBracket)) TRY_VOID(parse_array_dimension(p, dimension));
    type = wrap_array(std::move(type), dimension);
  }
  while (p.consume(TT::LBracket)) {
    Length dimension;
    TRY_VOID(parse_array_dimension(p, dimension));
    // The type so far becomes the element, so INT[3][4] is an array of 4 whose elements are arrays
    // of 3 INT.
    type = wrap_array(std::move(type), dimension);
  }
  return type;
}

bool is_clickhouse_string_type(const DataType& type) {
  return std::holds_alternative<DataType::Char>(type.v) || std::holds_alternative<DataType::VarChar>(type.v) ||
         std::holds_alternative<DataType::String>(type.v) || std::holds_alternative<DataType::Text>(type.v);
}

Result<DataType> parse_data_type_suffixes(Parser& p, DataType type, bool array_brackets) {
  // LIST is read before the brackets, so INT LIST[3] is an array of 3 lists. It may arrive as a
  // plain word or as its own token kind, and both are tested.
  while (check_word(p, "LIST") || p.at(TT::List)) {
    ++p.index;
    type = DataType{DataType::List{ast::Box<DataType>(std::move(type))}};
  }
  if (array_brackets) type = TRY(parse_array_type_brackets(p, std::move(type)));
  // For ClickHouse these types collapse to String in that exact case, as its type names are
  // case-sensitive; a length is dropped, so VARCHAR(10) becomes String.
  if (p.is(DialectType::ClickHouse) && is_clickhouse_string_type(type)) return custom("String");
  return type;
}

// The dotted type name as written.
Result<std::string> parse_type_name(Parser& p) {
  // No built-in name contains a dot, so a dotted name such as app.INT falls through the lookups
  // and becomes a custom type.
  std::string name = TRY(parse_name(p));
  while (p.consume(TT::Dot)) name += "." + TRY(parse_name(p));
  return name;
}

Result<DataType> parse_data_type_core(Parser& p, bool array_brackets) {
  std::string name = TRY(parse_type_name(p));
  std::string upper = ascii_upper(name);
  if (upper == "NATIONAL" && !p.at_end()) {
    NationalOutcome national = TRY(parse_national_prefix(p));
    if (national.finished) return std::move(*national.finished);
    // Replacing the lookup name is enough: NCHAR is in the table, so the written name NATIONAL is
    // not used afterwards.
    if (national.is_nchar) upper = "NCHAR";
  }
  DataType type = TRY(parse_standard_data_type(p, std::move(upper), std::move(name)));
  return parse_data_type_suffixes(p, std::move(type), array_brackets);
}

}  // namespace

// Folds the case itself, so callers may pass a name as written. An absent result means the name is
// not one of these unsigned types, not an error.
std::optional<DataType> unsigned_int_type_from_name(std::string_view name) {
  const std::string upper = ascii_upper(name);
  if (upper == "UINT8" || upper == "UTINYINT") return DataType{DataType::UInt8{}};
  if (upper == "UINT16" || upper == "USMALLINT") return DataType{DataType::UInt16{}};
  if (upper == "UINT32" || upper == "UINTEGER") return DataType{DataType::UInt32{}};
  if (upper == "UINT64" || upper == "UBIGINT") return DataType{DataType::UInt64{}};
  if (upper == "UINT128" || upper == "UHUGEINT") return DataType{DataType::UInt128{}};
  return std::nullopt;
}

// LARGEINT counts for StarRocks alone; elsewhere it goes on to the table and ends as a custom
// type.
bool is_int128_type_name(const Parser& p, std::string_view name) noexcept {
  return word_equals(name, "HUGEINT") || word_equals(name, "INT128") ||
         (p.is(DialectType::StarRocks) && word_equals(name, "LARGEINT"));
}

Result<DataType> parse_data_type_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_data_type_core(p, true); });
}

// Differs from parse_data_type_guarded in leaving array suffixes unread, the word ARRAY included;
// LIST is still taken.
Result<DataType> parse_cast_target_type_guarded(Parser& p) {
  // In x::INT[1] the brackets subscript the cast value.
  return guarded_level(p, [&] { return parse_data_type_core(p, false); });
}

// Parses input that consists of one type and nothing else. The guard precheck runs before the
// parse and the tree limits are checked after it.
Result<DataType> parse_data_type_statement(Parser& p) {
  TRY_VOID(parse_all_guard_precheck(p));
  if (p.tokens.empty()) return std::unexpected(SqlError::parse("Unexpected end of input"));
  DataType type = TRY(parse_data_type_guarded(p));
  // One closing semicolon is optional; a second one, or any other token left over, is an error.
  p.consume(TT::Semicolon);
  if (!p.at_end()) return std::unexpected(make_parse_error(p, "Unexpected token after data type: " + std::string(p.current_text())));
  std::vector<ExprPtr> as_statement;
  // The limit check works on expression nodes, so the type is wrapped in one. It is passed without
  // a move because it is still returned below.
  as_statement.push_back(ast::make_node(Kind::DataType, type));
  TRY_VOID(check_ast_limits_after_parse(as_statement, p.options.guard));
  return type;
}

}  // namespace trelvane::parser
