// The standard data-type grammar: what follows a type name in most dialects, decided by the
// upper-cased name. Names the tree does not model become Custom with their arguments as
// written, so they can be written back.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::DataType;

// Without an opening parenthesis nothing is consumed and the length stays empty, so callers can
// call this unconditionally after a type name. INT(11) gives 11. Empty parentheses count as no
// length only when allow_empty is set; otherwise the closing parenthesis is handed to
// expect_type_parameter in place of a number.
Result<Length> parse_optional_length(Parser& p, bool allow_empty) {
  if (!p.consume(TT::LParen)) return Length{};
  if (allow_empty && p.consume(TT::RParen)) return Length{};
  const std::uint32_t n = TRY(expect_type_parameter(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return Length{n};
}

// Both members stay unset unless they are written, so no dialect default is filled in here.
// DECIMAL gives neither, DECIMAL(10) gives precision 10 with no scale, and DECIMAL(10, 2) gives
// both.
Result<PrecisionScale> parse_precision_scale(Parser& p) {
  PrecisionScale out;
  if (!p.consume(TT::LParen)) return out;
  out.precision = TRY(expect_type_parameter(p));
  if (p.consume(TT::Comma)) out.scale = TRY(expect_type_parameter(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return out;
}

// Both words are optional and the match results are dropped. Callers therefore decide the zone
// flag from the WITH or WITHOUT they have already read, not from these words.
void match_time_zone_words(Parser& p) {
  match_token_text(p, "TIME");
  match_token_text(p, "ZONE");
}

Result<std::string> expect_string(Parser& p) {
  if (p.at(TT::String) || p.at(TT::DollarString)) return std::string(p.tokens[p.index++].text_view());
  // The end of input is tested first because there is then no current token whose type could be
  // named in the message.
  std::string got = p.at_end() ? "end of input" : std::string(tokens::token_type_name(p.current_type()));
  return std::unexpected(make_parse_error(p, "Expected string, got " + got));
}

// Only the standard grammar accepts empty parentheses, as in INT(). A name that is none of the
// three tested below falls through to Int, so callers must pass integer type names only.
Result<DataType> parse_integer_form(Parser& p, std::string_view upper, TypeGrammar grammar) {
  const Length length = TRY(parse_optional_length(p, grammar == TypeGrammar::Standard));
  if (upper == "TINYINT") return DataType{DataType::TinyInt{length}};
  if (upper == "SMALLINT") return DataType{DataType::SmallInt{length}};
  if (upper == "BIGINT") return DataType{DataType::BigInt{length}};
  // The flag records that the long spelling INTEGER was used, since INT and INTEGER share one
  // node.
  return DataType{DataType::Int{length, upper == "INTEGER"}};
}

// FLOAT and REAL share the Float node; the last member is what keeps REAL apart from FLOAT.
Result<DataType> parse_floating_form(Parser& p, std::string_view upper) {
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  return DataType{DataType::Float{ps.precision, ps.scale, upper == "REAL"}};
}

Result<DataType> parse_double_form(Parser& p) {
  // PRECISION is optional and leaves no trace: DOUBLE and DOUBLE PRECISION give the same node. It
  // has to be read before the parenthesis, which follows it.
  match_word(p, "PRECISION");
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  return DataType{DataType::Double{ps.precision, ps.scale}};
}

// The spelling is not passed in, so DEC, DECIMAL and NUMERIC all end as the same Decimal node.
Result<DataType> parse_decimal_form(Parser& p) {
  const PrecisionScale ps = TRY(parse_precision_scale(p));
  return DataType{DataType::Decimal{ps.precision, ps.scale}};
}

namespace {

// The length becomes part of the type's text: NVARCHAR with 50 gives NVARCHAR(50), and without a
// length just NVARCHAR. The test is for presence, so a length of 0 is still written.
DataType name_with_length(std::string_view base, Length length) {
  if (!length) return custom_type(std::string(base));
  return custom_type(std::string(base) + "(" + std::to_string(*length) + ")");
}

}  // namespace

// Tries the continuations of CHAR in a fixed order: LARGE OBJECT, VARYING, a length in
// parentheses, then CHARACTER SET. A successful match consumes its tokens, so a later test sees
// only what the earlier ones left.
Result<DataType> parse_character_form(Parser& p, bool national, TypeGrammar grammar) {
  const bool standard = grammar == TypeGrammar::Standard;
  // CHARACTER LARGE OBJECT; a LARGE without OBJECT stays consumed.
  if (standard && match_word(p, "LARGE") && match_word(p, "OBJECT")) return DataType{DataType::Text{}};
  if (match_word(p, "VARYING")) {
    const Length length = TRY(parse_optional_length(p, standard));
    // Only the other grammars keep the national spelling here. Under the standard one NCHAR
    // VARYING(20) becomes a plain VarChar of length 20.
    if (national && !standard) return name_with_length("NVARCHAR", length);
    return DataType{DataType::VarChar{length, false}};
  }
  // The condition itself consumes tokens. For CHAR() in the standard grammar it takes both
  // parentheses and turns out false, so parsing goes on below as if no length had been written.
  // With CHAR(10) it takes only the opening one and the number is read inside.
  if (p.consume(TT::LParen) && !(standard && p.consume(TT::RParen))) {
    const std::uint32_t n = TRY(expect_type_parameter(p));
    TRY_VOID(expect_token(p, TT::RParen));
    if (national) return name_with_length("NCHAR", n);
    return DataType{DataType::Char{n}};
  }
  // CHAR CHARACTER SET name keeps only the character set; a CHARACTER without SET stays consumed.
  if (match_word(p, "CHARACTER") && p.consume(TT::Set)) return DataType{DataType::CharacterSet{TRY(parse_name(p))}};
  // Reached when no length was read. NCHAR has no node of its own here and is kept as a Custom
  // name, just as NCHAR(10) is above.
  if (national) return custom_type("NCHAR");
  return DataType{DataType::Char{}};
}

// VARCHAR and VARCHAR() mean the same here: both return the bare type. The closing parenthesis is
// tried only once the opening one has been consumed, so a stray one after a bare VARCHAR is left
// alone.
Result<DataType> parse_varchar_form(Parser& p, bool national, TypeGrammar grammar) {
  auto bare = [&] { return national ? custom_type("NVARCHAR") : DataType{DataType::VarChar{}}; };
  if (!p.consume(TT::LParen) || p.consume(TT::RParen)) return bare();
  // MAX is looked for before the number, because expect_type_parameter would otherwise be given
  // the word. It is kept inside a Custom name, as the VarChar built below takes a number for its
  // length.
  if (check_word(p, "MAX")) {
    ++p.index;
    TRY_VOID(expect_token(p, TT::RParen));
    return custom_type(national ? "NVARCHAR(MAX)" : "VARCHAR(MAX)");
  }
  // VARCHAR((10)) is remembered so that it is written back doubled.
  const bool doubled = grammar == TypeGrammar::Standard && p.consume(TT::LParen);
  const std::uint32_t n = TRY(expect_type_parameter(p));
  // Closes the inner pair; the next line closes the outer one. VARCHAR((10)) needs both, and a
  // missing one is an error.
  if (doubled) TRY_VOID(expect_token(p, TT::RParen));
  TRY_VOID(expect_token(p, TT::RParen));
  // The doubling is carried only by VarChar, so NVARCHAR((10)) is kept as NVARCHAR(10).
  if (national) return name_with_length("NVARCHAR", n);
  return DataType{DataType::VarChar{n, doubled}};
}

// Follows parse_varchar_form without the national and doubled cases: VARBINARY and VARBINARY()
// both give a node without a length, and VARBINARY(16) gives 16.
Result<DataType> parse_varbinary_form(Parser& p) {
  if (!p.consume(TT::LParen) || p.consume(TT::RParen)) return DataType{DataType::VarBinary{}};
  // MAX is kept as text for the same reason as in parse_varchar_form.
  if (check_word(p, "MAX")) {
    ++p.index;
    TRY_VOID(expect_token(p, TT::RParen));
    return custom_type("VARBINARY(MAX)");
  }
  const std::uint32_t n = TRY(expect_type_parameter(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::VarBinary{n}};
}

Result<DataType> parse_time_form(Parser& p, TypeGrammar grammar) {
  // The precision comes before the zone words, so it must be read first. TIME(3) WITH TIME ZONE
  // ends with precision 3 and the zone flag set.
  DataType::Time time{TRY(parse_optional_length(p, grammar == TypeGrammar::Standard)), false};
  if (p.consume(TT::With)) {
    time.timezone = true;
    match_time_zone_words(p);
  } else if (match_token_text(p, "WITHOUT")) {
    // WITHOUT TIME ZONE is the default spelled out. Its words are consumed so that they do not
    // trip the caller, and the node equals that of a bare TIME.
    match_time_zone_words(p);
  }
  return DataType{time};
}

Result<DataType> parse_timestamp_form(Parser& p) {
  // BigQuery's TIMESTAMP is an instant, as a timestamp with a time zone is elsewhere; its
  // civil date and time is DATETIME.
  DataType::Timestamp stamp{TRY(parse_optional_length(p)), p.is_any(DialectType::BigQuery)};
  if (p.consume(TT::With)) {
    // WITH LOCAL TIME ZONE keeps its places as the TIMESTAMPLTZ(p) a literal of it names.
    if (p.consume(TT::Local)) {
      match_time_zone_words(p);
      // Returns early with a Custom name instead of the Timestamp built so far: TIMESTAMP(3) WITH
      // LOCAL TIME ZONE becomes TIMESTAMPLTZ(3).
      return name_with_length("TIMESTAMPLTZ", stamp.precision);
    }
    match_time_zone_words(p);
    stamp.timezone = true;
  } else if (match_token_text(p, "WITHOUT")) {
    // Only consumes the words. The zone flag keeps the value it was given from the dialect at the
    // start.
    match_time_zone_words(p);
  }
  return DataType{stamp};
}

// The canonical name replaces the spelling that was read, so TIMESTAMP_LTZ(6) and TIMESTAMPLTZ(6)
// both become TIMESTAMPLTZ(6).
Result<DataType> parse_named_precision(Parser& p, std::string_view canonical) {
  return name_with_length(canonical, TRY(parse_optional_length(p)));
}

DataType parse_signed_form(Parser& p, std::string upper) {
  // An INTEGER or INT after SIGNED or UNSIGNED is skipped and not kept: SIGNED INTEGER and SIGNED
  // give the same Custom type. At most one token is skipped, and without a match the cursor stays
  // put.
  if (check_word(p, "INTEGER") || check_token_text(p, "INTEGER") || check_token_text(p, "INT")) ++p.index;
  return custom_type(std::move(upper));
}

namespace {

// The words must be tried before the length, since they stand between BINARY and its parenthesis.
// BINARY LARGE OBJECT gives Blob, BINARY VARYING(16) gives VarBinary 16 and BINARY(16) gives
// Binary 16. As in parse_character_form, a LARGE without OBJECT stays consumed.
Result<DataType> parse_binary_form(Parser& p) {
  if (match_word(p, "LARGE") && match_word(p, "OBJECT")) return DataType{DataType::Blob{}};
  if (match_word(p, "VARYING")) return DataType{DataType::VarBinary{TRY(parse_optional_length(p))}};
  return DataType{DataType::Binary{TRY(parse_optional_length(p))}};
}

// LONG is only a type by itself when neither VARCHAR nor VARBINARY follows. LONG VARCHAR is mapped
// to the text nodes and LONG VARBINARY without a size to Blob, so those spellings are not kept.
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
    return custom_type("LONG VARBINARY(" + std::to_string(n) + ")");
  }
  return custom_type("LONG");
}

// A length selects a different node: TEXT(100) gives TextWithLength 100 and TEXT gives Text. NTEXT
// arrives here too and comes out the same as TEXT.
Result<DataType> parse_text_form(Parser& p) {
  const Length length = TRY(parse_optional_length(p));
  if (length) return DataType{DataType::TextWithLength{*length}};
  return DataType{DataType::Text{}};
}

// Looks ahead without consuming. The string after the parenthesis is what tells a zone argument
// from a precision, so TIME(3) still goes to parse_time_form.
bool at_clickhouse_time_zone_argument(const Parser& p) {
  return p.is(DialectType::ClickHouse) && p.at(TT::LParen) && p.peek_is(1, TT::String);
}

// Every dialect but ClickHouse: a flat list of argument texts; nesting is not tracked, so the
// first ")" ends the list.
Result<std::string> parse_flat_type_arguments(Parser& p) {
  std::vector<std::string> arguments;
  // True at the start so that the first token opens an argument; afterwards it is true only when a
  // comma has just been consumed. Tokens not split by a comma are joined with one space, so 20
  // BYTE stays one argument.
  bool start_new = true;
  // Stops in front of the closing parenthesis, which the caller consumes. Empty parentheses give
  // an empty text.
  while (!p.at(TT::RParen)) {
    // DuckDB's type modifiers are constants: a column KEY(a, b) is no column of its
    // (SingleStore's SORT KEY (a, b) is no column either).
    if (p.is(DialectType::DuckDB) && p.column_type_depth && !p.at_end() && !p.at(TT::Number) && !p.at(TT::Dash) &&
        !is_string_literal_kind(p.current_type()))
      return std::unexpected(make_parse_error(p, "Expected a constant as type modifier"));
    const SourceToken* t = TRY(advance_token(p));
    // A quoted argument keeps its quotes: 'x' is not the name x.
    const std::string text = render_quoted_token(p, *t);
    if (start_new) arguments.push_back(text);
    else arguments.back().append(" ").append(text);
    start_new = p.consume(TT::Comma);
  }
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : ", ") + a;
  return joined;
}

// Names that are parsed alike share one value, such as TINYINT and BIGINT under Integer. Where the
// spelling still matters, parse_named_form passes the upper-cased name along as well.
enum class Form : std::uint8_t {
  Boolean, Date, Uuid, JsonB, Json, Blob, BinaryFloat, BinaryDouble, Integer, Floating, Double, Decimal, Character,
  VarChar, Text, String, Long, Binary, VarBinary, ByteA, Bit, VarBit, Time, TimeTz, Timestamp, TimestampTz,
  TimestampLtz, TimestampNtz, Any, Signed, Set, Enum, Union, Vector, Object, Nullable, Interval, Geometry,
  Geography, Spatial, Custom,
};

// Names must be in upper case, since form_of compares them without folding case.
struct NameForm {
  std::string_view name;
  Form form;
};

// Sorted by name for binary search. Form::Custom names keep their upper-cased spelling.
constexpr auto kNameForms = std::to_array<NameForm>({
    {"AGGREGATEFUNCTION", Form::Custom}, {"ANY", Form::Any}, {"BIGINT", Form::Integer},
    {"BIGSERIAL", Form::Custom}, {"BINARY", Form::Binary}, {"BINARY_DOUBLE", Form::BinaryDouble},
    {"BINARY_FLOAT", Form::BinaryFloat}, {"BIT", Form::Bit}, {"BLOB", Form::Blob}, {"BOOL", Form::Boolean},
    {"BOOLEAN", Form::Boolean}, {"BYTEA", Form::ByteA}, {"BYTEINT", Form::Custom}, {"CHAR", Form::Character},
    {"CHARACTER", Form::Character}, {"CLOB", Form::Custom}, {"CURSOR", Form::Custom}, {"DATE", Form::Date},
    {"DATETIME", Form::Custom}, {"DATETIME2", Form::Custom}, {"DATETIMEOFFSET", Form::Custom},
    {"DEC", Form::Decimal}, {"DECIMAL", Form::Decimal}, {"DOUBLE", Form::Double}, {"ENUM", Form::Enum}, {"FIXED", Form::Custom},
    {"FIXEDSTRING", Form::Custom}, {"FLOAT", Form::Floating}, {"FLOAT32", Form::Custom}, {"FLOAT4", Form::Custom},
    {"FLOAT64", Form::Custom}, {"FLOAT8", Form::Custom}, {"GEOGRAPHY", Form::Geography},
    {"GEOMETRY", Form::Geometry}, {"GEOMETRYCOLLECTION", Form::Spatial}, {"HIERARCHYID", Form::Custom},
    {"HLLSKETCH", Form::Custom}, {"IMAGE", Form::Custom}, {"INT", Form::Integer}, {"INT2", Form::Custom},
    {"INT256", Form::Custom}, {"INT4", Form::Custom}, {"INT8", Form::Custom}, {"INTEGER", Form::Integer},
    {"INTERVAL", Form::Interval}, {"IPADDRESS", Form::Custom}, {"IPV4", Form::Custom}, {"IPV6", Form::Custom},
    {"JSON", Form::Json}, {"JSONB", Form::JsonB}, {"LINESTRING", Form::Spatial}, {"LONG", Form::Long},
    {"LONGBLOB", Form::Custom}, {"LONGTEXT", Form::Custom}, {"LOWCARDINALITY", Form::Custom},
    {"MEDIUMBLOB", Form::Custom}, {"MEDIUMINT", Form::Custom}, {"MEDIUMTEXT", Form::Custom},
    {"MONEY", Form::Custom}, {"MULTILINESTRING", Form::Spatial}, {"MULTIPOINT", Form::Spatial},
    {"MULTIPOLYGON", Form::Spatial}, {"NCHAR", Form::Character}, {"NCLOB", Form::Custom},
    {"NESTED", Form::Custom}, {"NTEXT", Form::Text}, {"NULLABLE", Form::Nullable}, {"NUMBER", Form::Custom},
    {"NUMERIC", Form::Decimal}, {"NVARCHAR", Form::VarChar}, {"NVARCHAR2", Form::Custom},
    {"OBJECT", Form::Object}, {"POINT", Form::Spatial}, {"POLYGON", Form::Spatial}, {"RAW", Form::Custom},
    {"REAL", Form::Floating}, {"RING", Form::Custom}, {"ROWVERSION", Form::Custom}, {"SERIAL", Form::Custom},
    {"SET", Form::Set}, {"SIGNED", Form::Signed}, {"SIMPLEAGGREGATEFUNCTION", Form::Custom},
    {"SMALLDATETIME", Form::Custom}, {"SMALLINT", Form::Integer}, {"SMALLMONEY", Form::Custom},
    {"SMALLSERIAL", Form::Custom}, {"SQL_VARIANT", Form::Custom}, {"STRING", Form::String},
    {"SUPER", Form::Custom}, {"SYSNAME", Form::Custom}, {"TABLE", Form::Custom}, {"TEXT", Form::Text},
    {"TIME", Form::Time}, {"TIMESTAMP", Form::Timestamp}, {"TIMESTAMPLTZ", Form::TimestampLtz},
    {"TIMESTAMPNTZ", Form::TimestampNtz}, {"TIMESTAMPTZ", Form::TimestampTz}, {"TIMESTAMP_LTZ", Form::TimestampLtz},
    {"TIMESTAMP_NTZ", Form::TimestampNtz}, {"TIMESTAMP_TZ", Form::TimestampTz}, {"TIMETZ", Form::TimeTz},
    {"TINYBLOB", Form::Custom}, {"TINYINT", Form::Integer}, {"TINYTEXT", Form::Custom},
    {"UINT256", Form::Custom}, {"UNION", Form::Union}, {"UNIQUEIDENTIFIER", Form::Custom},
    {"UNSIGNED", Form::Signed}, {"UUID", Form::Uuid}, {"VARBINARY", Form::VarBinary}, {"VARBIT", Form::VarBit},
    {"VARCHAR", Form::VarChar}, {"VARCHAR2", Form::Custom}, {"VARIANT", Form::Custom}, {"VECTOR", Form::Vector},
    {"XML", Form::Custom}, {"YEAR", Form::Custom},
});
// A misplaced entry stops the build instead of making form_of miss names at run time. The order is
// by character code: digits come before letters, which come before the underscore, so INT8
// precedes INTEGER and TIMESTAMPTZ precedes TIMESTAMP_LTZ.
static_assert(std::ranges::is_sorted(kNameForms, {}, &NameForm::name));

std::optional<Form> form_of(std::string_view upper) {
  const auto* it = std::ranges::lower_bound(kNameForms, upper, {}, &NameForm::name);
  // lower_bound gives the first entry not less than the name, which need not be equal: FOO lands
  // on GEOGRAPHY. A name after YEAR gives the end, which must be ruled out before the entry is
  // read.
  if (it == kNameForms.end() || it->name != upper) return std::nullopt;
  return it->form;
}

// Copied from kNameForms at compile time, so a name added to that table appears here by itself and
// in the same order.
constexpr auto kStandardTypeNames = [] {
  std::array<std::string_view, kNameForms.size()> names{};
  for (std::size_t i = 0; i < kNameForms.size(); ++i) names[i] = kNameForms[i].name;
  return names;
}();

constexpr TypeGrammar kStandard = TypeGrammar::Standard;

// The type name has already been consumed; the cursor stands on whatever follows it. The two
// strings are moved only in the branch that returns with them, so no later use sees an emptied
// one.
Result<DataType> parse_named_form(Parser& p, Form form, std::string upper, std::string name) {
  switch (form) {
    case Form::Boolean: return DataType{DataType::Boolean{}};
    case Form::Date: return DataType{DataType::Date{}};
    case Form::Uuid: return DataType{DataType::Uuid{}};
    case Form::JsonB: return DataType{DataType::JsonB{}};
    case Form::Json:
      // Only ClickHouse gives a parenthesis after JSON a meaning here. In other dialects it is
      // left unread.
      if (p.is(DialectType::ClickHouse) && p.at(TT::LParen)) return parse_clickhouse_json_type(p);
      return DataType{DataType::Json{}};
    case Form::Blob: return DataType{DataType::Blob{}};
    case Form::BinaryFloat: return DataType{DataType::Float{}};
    case Form::BinaryDouble: return DataType{DataType::Double{}};
    case Form::Integer: return parse_integer_form(p, upper, kStandard);
    case Form::Floating: return parse_floating_form(p, upper);
    case Form::Double: return parse_double_form(p);
    case Form::Decimal: return parse_decimal_form(p);
    case Form::Character: return parse_character_form(p, upper == "NCHAR", kStandard);
    case Form::VarChar: return parse_varchar_form(p, upper == "NVARCHAR", kStandard);
    case Form::Text: return parse_text_form(p);
    case Form::String: return DataType{DataType::String{TRY(parse_optional_length(p))}};
    case Form::Long: return parse_long_form(p);
    case Form::Binary: return parse_binary_form(p);
    case Form::VarBinary: return parse_varbinary_form(p);
    // BYTEA takes no length: it becomes a VarBinary without one and a following parenthesis is not
    // touched.
    case Form::ByteA: return DataType{DataType::VarBinary{}};
    case Form::Bit: return parse_bit_form(p);
    case Form::VarBit: return DataType{DataType::VarBit{TRY(parse_optional_length(p))}};
    case Form::Time:
      // Must come before parse_time_form, which would take the parenthesis and then demand a
      // number where the zone string stands.
      if (at_clickhouse_time_zone_argument(p)) return parse_clickhouse_time_type(p);
      return parse_time_form(p, kStandard);
    // Gives the same node as TIME WITH TIME ZONE, so the short spelling is not remembered.
    case Form::TimeTz: return DataType{DataType::Time{TRY(parse_optional_length(p)), true}};
    case Form::Timestamp: return parse_timestamp_form(p);
    case Form::TimestampTz: return DataType{DataType::Timestamp{TRY(parse_optional_length(p)), true}};
    case Form::TimestampLtz: return parse_named_precision(p, "TIMESTAMPLTZ");
    case Form::TimestampNtz: return parse_named_precision(p, "TIMESTAMPNTZ");
    case Form::Any: return custom_type(p.consume(TT::Type) ? "ANY TYPE" : "ANY");
    case Form::Signed: return parse_signed_form(p, std::move(upper));
    case Form::Set: return parse_set_type(p);
    case Form::Enum: return parse_enum_type(p);
    // The union parser gets the name as it was written, while the other branches that need a name
    // use the upper-cased one.
    case Form::Union: return parse_union_type(p, std::move(name));
    case Form::Vector: return parse_vector_type(p);
    case Form::Object: return parse_object_type(p);
    case Form::Nullable: return parse_nullable_type(p);
    case Form::Interval: return parse_interval_type(p);
    case Form::Geometry: return parse_geometry_type(p, false);
    case Form::Geography: return parse_geometry_type(p, true);
    case Form::Spatial: return parse_spatial_subtype(p, std::move(upper));
    case Form::Custom: return parse_custom_type_arguments(p, std::move(upper));
  }
  // Each enumerator returns inside the switch. This line only gives the path after it a value, and
  // a new enumerator without a case would end up here as a Custom name without arguments.
  return custom_type(std::move(upper));
}

}  // namespace

// BIT VARYING(8) gives the same VarBit node as VARBIT(8). VARYING has to be tried first, as the
// length follows it.
Result<DataType> parse_bit_form(Parser& p) {
  if (match_word(p, "VARYING")) return DataType{DataType::VarBit{TRY(parse_optional_length(p))}};
  return DataType{DataType::Bit{TRY(parse_optional_length(p))}};
}

// The text is used exactly as passed, so the caller decides on its case. VARCHAR2(20 BYTE) comes
// back as that same text, and without a parenthesis the name stands alone.
Result<DataType> parse_custom_type_arguments(Parser& p, std::string text) {
  if (!p.consume(TT::LParen)) return custom_type(std::move(text));
  // The list parsers stop before the closing parenthesis, which is checked next for both.
  // ClickHouse has its own because its arguments can be types with parentheses of their own.
  std::string arguments =
      p.is(DialectType::ClickHouse) ? TRY(parse_type_argument_list(p)) : TRY(parse_flat_type_arguments(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return custom_type(std::move(text) + "(" + arguments + ")");
}

namespace {

// Teradata's PERIOD(DATE), PERIOD(TIME[(n)] [WITH TIME ZONE]) and PERIOD(TIMESTAMP[(n)] [WITH
// TIME ZONE]): kept as text, the element's precision and zone in it.
Result<DataType> parse_teradata_period(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  std::string element;
  for (std::string_view name : {"DATE", "TIMESTAMP", "TIME"})
    if (match_token_text(p, name)) {
      element = name;
      break;
    }
  // An empty element means that none of the three names matched. Nothing else sets it, so no
  // separate flag is needed.
  if (element.empty()) return std::unexpected(make_parse_error(p, "Expected DATE, TIME or TIMESTAMP in PERIOD"));
  // DATE has neither precision nor zone, so PERIOD(DATE) goes straight to the closing parenthesis
  // and PERIOD(DATE(3)) fails there.
  if (element != "DATE") {
    if (p.consume(TT::LParen)) {
      element += "(" + std::to_string(TRY(expect_type_parameter(p))) + ")";
      TRY_VOID(expect_token(p, TT::RParen));
    }
    if (p.consume(TT::With)) {
      // Both words are required here, unlike in match_time_zone_words, because the text added
      // below claims a zone. PERIOD(TIMESTAMP(6) WITH TIME ZONE) is rebuilt piece by piece into
      // that same text.
      if (!match_keyword_sequence(p, {"TIME", "ZONE"})) return std::unexpected(make_parse_error(p, "Expected TIME ZONE"));
      element += " WITH TIME ZONE";
    }
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return custom_type("PERIOD(" + element + ")");
}

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run and callers
// need not copy it.
std::span<const std::string_view> standard_type_names() noexcept { return kStandardTypeNames; }

// The order decides which rule wins: unsigned integer names, then Teradata's PERIOD, then the
// 128-bit integer names, then the table. A name taken by an earlier rule never reaches the table,
// even if it is listed there.
Result<DataType> parse_standard_data_type(Parser& p, std::string upper, std::string name) {
  if (auto type = unsigned_int_type_from_name(upper)) return *type;
  // Without the parenthesis, or in another dialect, PERIOD is treated as any unlisted name and
  // falls to the last line.
  if (upper == "PERIOD" && p.is(DialectType::Teradata) && p.at(TT::LParen)) return parse_teradata_period(p);
  if (is_int128_type_name(p, upper)) return DataType{DataType::Int128{}};
  // The Form is returned by value and holds no view of the name, so moving the strings here is
  // allowed.
  if (auto form = form_of(upper)) return parse_named_form(p, *form, std::move(upper), std::move(name));
  // A name the table does not list keeps its written case: MyType(3) stays MyType(3), while a
  // listed Custom name such as number(3) becomes NUMBER(3).
  return parse_custom_type_arguments(p, std::move(name));
}

}  // namespace trelvane::parser
