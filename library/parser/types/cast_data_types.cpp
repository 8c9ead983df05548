// The target of the :: operators: one name token and a shorter grammar than column types, so
// that x::INT[1] subscripts the cast value in most dialects. Also the bare-name lookups that
// other parsers use to recognise type names.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_index.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {

using ast::Box;
using ast::DataType;

namespace {

// Passed to the form readers shared with column types, so that they apply the cast target's rules
// where the two grammars differ.
constexpr TypeGrammar kCast = TypeGrammar::CastTarget;

// One value for each way of reading what follows the name, not for each type. BIGINT, INT and
// TINYINT share Integer, and parse_cast_form passes the spelled name along where the reader has to
// tell them apart.
enum class CastForm : std::uint8_t {
  Integer, Binary, Floating, Double, BinaryDouble, Decimal, Character, NationalCharacter, VarChar, NVarChar,
  VarBinary, Time, TimeTz, Timestamp, TimestampTz, TimestampLtz, TimestampNtz, Interval, Array, Map, Struct,
  Row, Vector, Nullable, Signed, Spatial, Geometry, Bit, VarBit,
};

struct CastName {
  std::string_view name;
  CastForm form;
};

// Sorted by name for binary search.
constexpr auto kCastForms = std::to_array<CastName>({
    {"ARRAY", CastForm::Array}, {"BIGINT", CastForm::Integer}, {"BINARY", CastForm::Binary},
    {"BINARY_DOUBLE", CastForm::BinaryDouble}, {"BINARY_FLOAT", CastForm::Floating}, {"BIT", CastForm::Bit}, {"BPCHAR", CastForm::Character},
    {"CHAR", CastForm::Character}, {"CHARACTER", CastForm::Character}, {"DECIMAL", CastForm::Decimal},
    {"DOUBLE", CastForm::Double}, {"FLOAT", CastForm::Floating},
    {"GEOMETRY", CastForm::Geometry}, {"GEOMETRYCOLLECTION", CastForm::Spatial}, {"INT", CastForm::Integer},
    {"INTEGER", CastForm::Integer}, {"INTERVAL", CastForm::Interval},
    {"LINESTRING", CastForm::Spatial}, {"MAP", CastForm::Map}, {"MULTILINESTRING", CastForm::Spatial},
    {"MULTIPOINT", CastForm::Spatial}, {"MULTIPOLYGON", CastForm::Spatial},
    {"NCHAR", CastForm::NationalCharacter}, {"NULLABLE", CastForm::Nullable}, {"NUMBER", CastForm::Decimal},
    {"NUMERIC", CastForm::Decimal}, {"NVARCHAR", CastForm::NVarChar},
    {"POINT", CastForm::Spatial}, {"POLYGON", CastForm::Spatial}, {"REAL", CastForm::Floating},
    {"RECORD", CastForm::Row}, {"ROW", CastForm::Row}, {"SIGNED", CastForm::Signed},
    {"SMALLINT", CastForm::Integer}, {"STRUCT", CastForm::Struct}, {"TIME", CastForm::Time},
    {"TIMESTAMP", CastForm::Timestamp}, {"TIMESTAMPLTZ", CastForm::TimestampLtz},
    {"TIMESTAMPNTZ", CastForm::TimestampNtz}, {"TIMESTAMPTZ", CastForm::TimestampTz},
    {"TIMESTAMP_LTZ", CastForm::TimestampLtz}, {"TIMESTAMP_NTZ", CastForm::TimestampNtz},
    {"TIMESTAMP_TZ", CastForm::TimestampTz}, {"TIMETZ", CastForm::TimeTz}, {"TINYINT", CastForm::Integer},
    {"UNSIGNED", CastForm::Signed}, {"VARBINARY", CastForm::VarBinary}, {"VARBIT", CastForm::VarBit},
    {"VARCHAR", CastForm::VarChar}, {"VECTOR", CastForm::Vector},
});
// lower_bound needs this order, so a row in the wrong place stops the build instead of making
// lookups miss. An underscore sorts after the capital letters: TIMESTAMP_LTZ comes after
// TIMESTAMPTZ, and BINARY_DOUBLE after BINARY.
static_assert(std::ranges::is_sorted(kCastForms, {}, &CastName::name));

// Expects a name already in upper case. lower_bound gives the first row not less than the name, so
// equality must still be tested: DATE lands on DECIMAL and yields nothing, which sends it on to
// parse_cast_named_type.
std::optional<CastForm> cast_form_of(std::string_view upper) {
  const auto* it = std::ranges::lower_bound(kCastForms, upper, {}, &CastName::name);
  if (it == kCastForms.end() || it->name != upper) return std::nullopt;
  return it->form;
}

// The names current_is_type_name knows.
constexpr NameIndex kCommonTypeNames(std::to_array<std::string_view>({
    "ARRAY", "BIGINT", "BINARY", "BLOB", "BOOL", "BOOLEAN", "CHAR", "DATE", "DATETIME", "DECIMAL", "DOUBLE",
    "FLOAT", "INT", "INTEGER", "INTERVAL", "JSON", "MAP", "NCHAR", "NUMBER", "NUMERIC", "NVARCHAR", "OBJECT",
    "REAL", "SMALLINT", "STRING", "STRUCT", "TEXT", "TIME", "TIMESTAMP", "TINYINT", "VARBINARY", "VARCHAR",
    "VARCHAR2", "VARIANT",
}));

// Holds a maker function instead of a finished type, so each successful lookup builds a new
// DataType that the caller owns.
struct NameType {
  std::string_view name;
  DataType (*make)();
};

// Builds the alternative with its default fields: a bare VARCHAR or DECIMAL carries no length or
// precision from here.
template <class V>
DataType make_plain() {
  return DataType{V{}};
}
// INTEGER gives the same Int alternative as INT; the second field, set here, keeps the two
// spellings apart.
DataType make_integer_spelling() { return DataType{DataType::Int{std::nullopt, true}}; }
// Shares the Float alternative with FLOAT and differs by its last field.
DataType make_real() { return DataType{DataType::Float{std::nullopt, std::nullopt, true}}; }
// Time with its second field set, the same value that CastForm::TimeTz builds when no precision is
// written.
DataType make_time_tz() { return DataType{DataType::Time{std::nullopt, true}}; }

// Sorted by name for binary search.
constexpr auto kNameTypes = std::to_array<NameType>({
    {"BIGINT", make_plain<DataType::BigInt>}, {"BINARY", make_plain<DataType::Binary>},
    {"BINARY_DOUBLE", make_plain<DataType::Double>}, {"BINARY_FLOAT", make_plain<DataType::Float>},
    {"BIT", make_plain<DataType::Bit>}, {"BLOB", make_plain<DataType::Blob>}, {"BOOL", make_plain<DataType::Boolean>},
    {"BOOLEAN", make_plain<DataType::Boolean>}, {"BYTEA", make_plain<DataType::VarBinary>},
    {"CHAR", make_plain<DataType::Char>}, {"CHARACTER", make_plain<DataType::Char>}, {"DATE", make_plain<DataType::Date>},
    {"DECIMAL", make_plain<DataType::Decimal>}, {"DOUBLE", make_plain<DataType::Double>},
    {"FLOAT", make_plain<DataType::Float>}, {"INT", make_plain<DataType::Int>}, {"INTEGER", make_integer_spelling},
    {"INTERVAL", make_plain<DataType::Interval>}, {"JSON", make_plain<DataType::Json>},
    {"JSONB", make_plain<DataType::JsonB>}, {"NCHAR", make_plain<DataType::Char>}, {"NTEXT", make_plain<DataType::Text>},
    {"NUMERIC", make_plain<DataType::Decimal>}, {"NVARCHAR", make_plain<DataType::VarChar>}, {"REAL", make_real},
    {"SMALLINT", make_plain<DataType::SmallInt>}, {"STRING", make_plain<DataType::String>},
    {"TEXT", make_plain<DataType::Text>}, {"TIME", make_plain<DataType::Time>}, {"TIMESTAMP", make_plain<DataType::Timestamp>},
    {"TIMETZ", make_time_tz}, {"TINYINT", make_plain<DataType::TinyInt>}, {"UUID", make_plain<DataType::Uuid>},
    {"VARBINARY", make_plain<DataType::VarBinary>}, {"VARBIT", make_plain<DataType::VarBit>},
    {"VARCHAR", make_plain<DataType::VarChar>},
});
// The second binary search depends on the same ordering. This table serves bare names, whereas
// kCastForms picks a reader that may take arguments, so a name such as CHAR stands in both.
static_assert(std::ranges::is_sorted(kNameTypes, {}, &NameType::name));

// Expects upper case. Unsigned integer names and the Int128 names come first because they have no
// rows in kNameTypes; the Int128 test also takes the parser, the table search does not. No match
// gives nullopt, which data_type_from_name turns into a custom type.
std::optional<DataType> builtin_type_from_name(const Parser& p, std::string_view upper) {
  if (auto type = unsigned_int_type_from_name(upper)) return type;
  if (is_int128_type_name(p, upper)) return DataType{DataType::Int128{}};
  const auto* it = std::ranges::lower_bound(kNameTypes, upper, {}, &NameType::name);
  if (it == kNameTypes.end() || it->name != upper) return std::nullopt;
  return it->make();
}

// --- forms of the cast grammar that differ from the column-type grammar ---

Result<DataType> parse_cast_array(Parser& p) {
  // The two bracket styles read their element differently. ARRAY<...> takes the full column-type
  // grammar through parse_data_type_guarded, while ARRAY(...) stays in the cast grammar. A bare
  // ARRAY becomes a custom type with no element.
  if (p.consume(TT::Lt)) {
    DataType element = TRY(parse_data_type_guarded(p));
    TRY_VOID(expect_closing_angle_bracket(p));
    return DataType{DataType::Array{Box<DataType>(std::move(element)), std::nullopt}};
  }
  if (!p.consume(TT::LParen)) return custom_type("ARRAY");
  DataType element = TRY(parse_cast_target_type_guarded(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::Array{Box<DataType>(std::move(element)), std::nullopt}};
}

Result<DataType> parse_cast_map(Parser& p) {
  // Only looks at the "<", because parse_generic_type consumes it itself; consuming it here would
  // make that reader see a bare MAP.
  if (p.at(TT::Lt)) return parse_generic_type(p, "MAP");
  // Remembers which opener was used, since it decides both the separator and the closer: MAP[INT
  // => TEXT] needs the arrow and "]", MAP(INT, TEXT) the comma and ")". With neither opener, MAP
  // is returned as a custom name.
  const bool bracket = p.at(TT::LBracket);
  if (!bracket && !p.at(TT::LParen)) return custom_type("MAP");
  ++p.index;
  DataType key = TRY(parse_cast_target_type_guarded(p));
  TRY_VOID(expect_token(p, bracket ? TT::FArrow : TT::Comma));
  DataType value = TRY(parse_cast_target_type_guarded(p));
  TRY_VOID(expect_token(p, bracket ? TT::RBracket : TT::RParen));
  return DataType{DataType::Map{Box<DataType>(std::move(key)), Box<DataType>(std::move(value))}};
}

// Serves ROW and RECORD. Without parentheses the spelled word is kept as a custom type; with them
// both go through parse_generic_type as ROW, so RECORD(a INT) and ROW(a INT) give the same struct.
Result<DataType> parse_cast_row(Parser& p, std::string upper) {
  if (!p.at(TT::LParen)) return custom_type(std::move(upper));
  return parse_generic_type(p, "ROW");
}

// The parentheses are required. The inner type comes back through the guarded entry point, so
// NULLABLE(ARRAY(INT)) takes a further nesting level for each type inside.
Result<DataType> parse_cast_nullable(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  DataType inner = TRY(parse_cast_target_type_guarded(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::Nullable{Box<DataType>(std::move(inner))}};
}

// Called once the name has been consumed, so each reader starts at whatever follows it. The upper
// argument is the spelled name, needed where several names share a form. Every enumerator returns
// from the switch; the line after it covers a value outside the enum by keeping the name as a
// custom type.
Result<DataType> parse_cast_form(Parser& p, CastForm form, std::string upper) {
  switch (form) {
    case CastForm::Integer: return parse_integer_form(p, upper, kCast);
    // x::POINT reads as CAST(x AS POINT) does.
    case CastForm::Spatial: return parse_spatial_subtype(p, std::move(upper));
    // x::GEOMETRY(POINT) reads as CAST(x AS GEOMETRY(POINT)) does.
    case CastForm::Geometry: return parse_geometry_type(p, false);
    // The length is optional: BINARY(16) carries 16, and a bare BINARY carries none.
    case CastForm::Binary: return DataType{DataType::Binary{TRY(parse_optional_length(p))}};
    // x::BIT(8) and x::VARBIT(8) keep their lengths, as CAST(x AS BIT(8)) does.
    case CastForm::Bit: return parse_bit_form(p);
    case CastForm::VarBit: return DataType{DataType::VarBit{TRY(parse_optional_length(p))}};
    case CastForm::Floating: return parse_floating_form(p, upper);
    case CastForm::Double: return parse_double_form(p);
    // Reads nothing after the name, so a "(" written there stays unread.
    case CastForm::BinaryDouble: return DataType{DataType::Double{}};
    case CastForm::Decimal: return parse_decimal_form(p);
    // PostgreSQL's BPCHAR without a length pads to no length: it is no CHAR(1).
    case CastForm::Character:
      if (upper == "BPCHAR" && p.is(DialectType::PostgreSQL) && !p.at(TT::LParen)) return custom_type(std::move(upper));
      return parse_character_form(p, false, kCast);
    case CastForm::NationalCharacter: return parse_character_form(p, true, kCast);
    case CastForm::VarChar: return parse_varchar_form(p, false, kCast);
    case CastForm::NVarChar: return parse_varchar_form(p, true, kCast);
    case CastForm::VarBinary: return parse_varbinary_form(p);
    case CastForm::Time: return parse_time_form(p, kCast);
    // TIMETZ(3) becomes a Time with precision 3 and the zone field set; without parentheses the
    // precision stays empty.
    case CastForm::TimeTz: return DataType{DataType::Time{TRY(parse_optional_length(p)), true}};
    case CastForm::Timestamp: return parse_timestamp_form(p);
    case CastForm::TimestampTz: return DataType{DataType::Timestamp{TRY(parse_optional_length(p)), true}};
    // TIMESTAMPLTZ and TIMESTAMP_LTZ both arrive here and come out under the one name without the
    // underscore. The NTZ pair below is folded in the same way.
    case CastForm::TimestampLtz: return parse_named_precision(p, "TIMESTAMPLTZ");
    case CastForm::TimestampNtz: return parse_named_precision(p, "TIMESTAMPNTZ");
    case CastForm::Interval: return parse_interval_type(p);
    case CastForm::Array: return parse_cast_array(p);
    case CastForm::Map: return parse_cast_map(p);
    case CastForm::Struct: return parse_struct_type(p);
    case CastForm::Row: return parse_cast_row(p, std::move(upper));
    case CastForm::Vector: return parse_vector_type(p);
    case CastForm::Nullable: return parse_cast_nullable(p);
    case CastForm::Signed: return parse_signed_form(p, std::move(upper));
  }
  return custom_type(std::move(upper));
}

// The type must hold Json, JsonB or Custom, because std::get throws for any other alternative. The
// one caller tests for these three before it calls.
std::string clickhouse_base_name(const DataType& type) {
  if (std::holds_alternative<DataType::Json>(type.v)) return "JSON";
  if (std::holds_alternative<DataType::JsonB>(type.v)) return "JSONB";
  return ascii_upper(std::get<DataType::Custom>(type.v).name);
}

// Names without a form of their own.
Result<DataType> parse_cast_named_type(Parser& p, std::string name, const std::string& upper) {
  // Looked up in upper case, so an unknown name comes back as a custom type built from the
  // upper-case spelling. The original spelling stays in name for the branches that need it.
  DataType type = data_type_from_name(p, upper);
  const bool is_custom = std::holds_alternative<DataType::Custom>(type.v);
  const bool is_json = std::holds_alternative<DataType::Json>(type.v) || std::holds_alternative<DataType::JsonB>(type.v);
  // ClickHouse types with arguments are kept as text under their upper-case base name:
  // DateTime64(3) becomes the custom type DATETIME64(3). JSON needs the separate test because the
  // lookup knows it as a built-in and not as a custom type.
  if (p.is(DialectType::ClickHouse) && (is_custom || is_json) && p.consume(TT::LParen)) {
    std::string arguments = TRY(parse_type_argument_list(p));
    TRY_VOID(expect_token(p, TT::RParen));
    return custom_type(clickhouse_base_name(type) + "(" + arguments + ")");
  }
  // A known type is complete here. What follows deals with names that the lookup did not
  // recognise.
  if (!is_custom) return type;
  if (p.at(TT::Dot)) {
    // Each part of a dotted type name is a name, as CAST ... AS reads it back.
    while (p.consume(TT::Dot)) name += "." + TRY(parse_type_name_part(p));
    // Built from the name as written, not from its upper-case copy, so mySchema.myType keeps its
    // letter case.
    return custom_type(std::move(name));
  }
  // With no dialect set, the spelling of an unknown name is kept: myType stays myType. With a
  // dialect, the type looked up as MYTYPE is returned instead.
  if (!p.options.dialect) return custom_type(std::move(name));
  return type;
}

// For these dialects the COLLATE is left unread, so the expression parser can apply it to the
// cast's result.
bool casts_take_no_collation(const Parser& p) noexcept {
  return p.is_any(DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Redshift);
}

// Applies what may follow a complete type, in a fixed order: LIST, then collation, then array
// brackets. Each step wraps or changes the type built so far.
Result<DataType> parse_cast_suffixes(Parser& p, DataType type) {
  if (p.is(DialectType::Materialize)) {
    // LIST may arrive as a word or as its own token. The loop wraps once for each, so INT LIST
    // LIST becomes a list of lists of INT.
    while (check_word(p, "LIST") || p.at(TT::List)) {
      ++p.index;
      type = DataType{DataType::List{Box<DataType>(std::move(type))}};
    }
  }
  // x::text COLLATE "C" collates the cast's value: these dialects' type names take no
  // collation, in CAST(x AS T) neither.
  if (!casts_take_no_collation(p)) type = TRY(attach_collation_to_type(p, std::move(type)));
  // In the other dialects the "[" is left unread, and x::INT[1] then subscripts the cast value. In
  // these three it belongs to the type and makes an array.
  if (!p.is_any(DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Redshift)) return type;
  return parse_array_type_brackets(p, std::move(type));
}

// Reads one target type without counting a nesting level; parse_cast_target_type_guarded adds
// that. The order of attempts matters: Vertica's forms before any name is consumed, quoted names
// before upper-casing, Oracle's types before the shared ones, and the general named type last.
Result<DataType> parse_cast_data_type(Parser& p) {
  // An empty optional means that no Vertica type stands here and parsing goes on with the name; a
  // malformed one returns its error through TRY.
  if (auto vertica = TRY(parse_vertica_data_type(p))) return std::move(*vertica);
  // Has to be noted before parse_name moves past the token, because the returned text no longer
  // tells whether it was quoted.
  const bool quoted = p.at(TT::QuotedIdentifier);
  std::string name = TRY(parse_name(p));
  if (quoted) {
    // PostgreSQL's "char" is a type of its own, distinct from CHAR. The lookup below ignores
    // letter case and would turn it into CHAR, so this test has to come first.
    if (is_postgres_byte_char(p, name)) return parse_cast_suffixes(p, custom_type(double_quoted_name(name)));
    DataType type = data_type_from_name(p, name);
    // A quoted name that matches a built-in, such as "int", gives that type. Any other gets its
    // quotes back inside the custom name, so its spelling survives. Neither goes on to the
    // suffixes.
    if (std::holds_alternative<DataType::Custom>(type.v)) return custom_type(double_quoted_name(name));
    return type;
  }
  std::string upper = ascii_upper(name);
  // An Oracle type takes a collation but skips parse_cast_suffixes, so no LIST or brackets are
  // read after it.
  if (auto oracle = TRY(parse_oracle_data_type(p, upper))) return attach_collation_to_type(p, std::move(*oracle));
  DataType type;
  if (auto builtin = unsigned_int_type_from_name(upper)) {
    type = std::move(*builtin);
  } else if (is_int128_type_name(p, upper)) {
    type = DataType{DataType::Int128{}};
  } else if (auto form = cast_form_of(upper)) {
    // Passes a copy of upper, because the form reader may move its argument.
    type = TRY(parse_cast_form(p, *form, upper));
    // CHAR CHARACTER SET x is final.
    if (std::holds_alternative<DataType::CharacterSet>(type.v)) return type;
  } else {
    type = TRY(parse_cast_named_type(p, std::move(name), upper));
  }
  return parse_cast_suffixes(p, std::move(type));
}

}  // namespace

// The lookup ignores letter case, but an unknown name keeps the caller's spelling: varchar gives
// VarChar, while myType gives a custom type named myType. It consumes no tokens and reads no
// length.
DataType data_type_from_name(const Parser& p, std::string_view name) {
  if (auto type = builtin_type_from_name(p, ascii_upper(name))) return std::move(*type);
  return custom_type(std::string(name));
}

// Looks at the current token's text and consumes nothing. The list is narrower than kNameTypes:
// UUID has a row there but is not listed here. The end test has to come before the text is read.
bool current_is_type_name(const Parser& p) {
  if (p.at_end()) return false;
  const std::string_view text = p.current_text();
  return kCommonTypeNames.contains(text, NameCase::AnyAscii) || unsigned_int_type_from_name(text).has_value();
}

// Entry point for a cast target, and the one that nested ARRAY(...), MAP and NULLABLE elements
// come back through, so every such element runs under guarded_level and gets the same two final
// steps. Normalisation comes before the composite check, which therefore judges the normalised
// type.
Result<DataType> parse_cast_target_type_guarded(Parser& p) {
  DataType type = TRY(guarded_level(p, [&] { return parse_cast_data_type(p); }));
  return refuse_composite_type(p, normalize_vertica_data_type(p, std::move(type)));
}

}  // namespace trelvane::parser
