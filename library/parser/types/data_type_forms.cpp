// The forms the standard type grammar hands on: enumerations, UNION, VECTOR, OBJECT, NULLABLE,
// the spatial types, INTERVAL and the ClickHouse spellings that keep their arguments as text.
#include "parser/types/data_type_forms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "core/vector_types.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "tokens/token_text.h"

namespace trelvane::parser {

using ast::Box;
using ast::DataType;

// An inner quote is written twice, so a"b becomes "a""b", and an empty name still comes back as a
// pair of quotes rather than as nothing.
std::string double_quoted_name(std::string_view name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The comparison is exact, so "CHAR" in quotes does not match. The function cannot see whether the
// name was quoted, so the caller must pass only a name that was.
bool is_postgres_byte_char(const Parser& p, std::string_view quoted_name) {
  return p.is(DialectType::PostgreSQL) && quoted_name == "char";
}

Result<std::string> parse_type_name_part(Parser& p) {
  // The token kind has to be read before parse_name moves past the token, because afterwards the
  // cursor no longer shows whether the name was quoted.
  const bool quoted = p.at(TT::QuotedIdentifier);
  std::string name = TRY(parse_name(p));
  return quoted ? double_quoted_name(name) : name;
}

// The word already read becomes the subtype of a Geometry, so POINT SRID 4326 gives subtype POINT
// with srid 4326, and without SRID the number stays absent. The comparisons are exact, so `upper`
// must arrive in upper case.
Result<DataType> parse_spatial_subtype(Parser& p, std::string upper) {
  // PostgreSQL's POINT and POLYGON are its own geometric types, not spatial subtypes.
  if (p.is(DialectType::PostgreSQL) && (upper == "POINT" || upper == "POLYGON")) return custom_type(std::move(upper));
  Length srid;
  if (match_word(p, "SRID")) srid = TRY(expect_type_parameter(p));
  return DataType{DataType::Geometry{std::move(upper), srid}};
}

// Reads SRID n, (n) or (name [, n]) and leaves absent whatever was not written. With neither SRID
// nor "(" next, nothing is read and both fields are absent. (Point, 4326) gives subtype POINT and
// srid 4326.
Result<SpatialParameters> parse_spatial_type_parameters(Parser& p) {
  SpatialParameters out;
  // MySQL's GEOMETRY SRID 4326, as POINT SRID 4326.
  if (match_word(p, "SRID")) {
    out.srid = TRY(expect_type_parameter(p));
    return out;
  }
  if (!p.consume(TT::LParen)) return out;
  // A number in first place is the SRID on its own, so ")" must follow it; a subtype can only come
  // before the number.
  if (p.at(TT::Number)) {
    out.srid = TRY(expect_type_parameter(p));
  } else {
    out.subtype = ascii_upper(TRY(expect_name_text(p)));
    if (p.consume(TT::Comma)) out.srid = TRY(expect_type_parameter(p));
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return out;
}

// Both types share one parameter syntax, and the flag only picks which alternative holds the
// result.
Result<DataType> parse_geometry_type(Parser& p, bool geography) {
  SpatialParameters params = TRY(parse_spatial_type_parameters(p));
  if (geography) return DataType{DataType::Geography{std::move(params.subtype), params.srid}};
  return DataType{DataType::Geometry{std::move(params.subtype), params.srid}};
}

// The range is checked on the 64-bit value before the cast, since 4294967296 would otherwise wrap
// to 0. On a value out of range the cursor goes back to the number before the error is made.
Result<std::uint32_t> expect_type_parameter(Parser& p) {
  const std::size_t start = p.index;
  const std::int64_t value = TRY(expect_number(p));
  if (value >= 0 && value <= std::int64_t{UINT32_MAX}) return static_cast<std::uint32_t>(value);
  p.index = start;
  return std::unexpected(make_parse_error(p, "Type parameter must be between 0 and 4294967295, got " + std::to_string(value)));
}

// The readers that take the standard's precision of an interval's field (INTERVAL YEAR(9) TO
// MONTH, DAY TO SECOND(3)); Oracle's and Teradata's read their own interval types.
constexpr DialectType kFieldPrecisionReaders[] = {DialectType::Vertica,  DialectType::PostgreSQL,  DialectType::CockroachDB,
                                                 DialectType::Redshift, DialectType::Materialize, DialectType::RisingWave,
                                                 DialectType::Generic};

// Looks two tokens ahead before reading, so a "(" that does not open a number is left for the
// caller and the unit comes back unchanged. Once "(" and a number are seen the form is settled,
// and a missing ")" is an error. SECOND followed by (3) gives "SECOND(3)".
Result<std::string> parse_type_precision(Parser& p, std::string unit) {
  const bool reads = std::ranges::any_of(kFieldPrecisionReaders, [&](DialectType d) { return p.is(d); });
  if (!reads || !p.at(TT::LParen) || !p.peek_is(1, TT::Number)) return unit;
  ++p.index;
  const std::int64_t n = TRY(expect_number(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return unit + "(" + std::to_string(n) + ")";
}

// Only looks and never moves the cursor. The word is upper-cased first, so day matches as DAY
// does.
bool at_interval_unit_name(const Parser& p) {
  static constexpr std::string_view kUnits[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  const std::string upper = ascii_upper(p.current_text());
  return std::ranges::find(kUnits, upper) != std::end(kUnits);
}

namespace {

// Takes whatever token stands here as the unit, so callers must check the token before calling.
// The precision, if the dialect reads one, ends up inside the same string.
Result<std::string> parse_interval_unit(Parser& p) { return parse_type_precision(p, ascii_upper(TRY(consume_token_text(p)))); }

}  // namespace

// Only a unit's name is a unit: whatever else follows the type (PRECEDING in a window frame,
// IS NULL, a column constraint) is not the type's.
Result<DataType> parse_interval_type(Parser& p) {
  // PostgreSQL's INTERVAL(p) rounds the seconds to p places.
  if (p.is(DialectType::PostgreSQL) && p.at(TT::LParen) && p.peek_is(1, TT::Number) && p.peek_is(2, TT::RParen)) {
    std::string text = "INTERVAL(" + std::string(p.tokens[p.index + 1].text_view()) + ")";
    // Steps over "(", the number and ")" at once; the condition above has already checked all
    // three.
    p.index += 3;
    return custom_type(std::move(text));
  }
  // Both units are optional, and a bare INTERVAL leaves both absent. In a dialect that reads field
  // precisions, YEAR(9) TO MONTH gives unit "YEAR(9)" and to "MONTH".
  DataType::Interval interval;
  if (at_interval_unit_name(p)) interval.unit = TRY(parse_interval_unit(p));
  // A TO without an end unit stays consumed.
  if (p.consume(TT::To) && (is_word_kind(p.current_type()) || current_token_is_keyword(p)))
    interval.to = TRY(parse_interval_unit(p));
  return DataType{std::move(interval)};
}

// SET without parentheses is kept as a custom type name, while SET() is a real Set with no values,
// so the two stay distinct.
Result<DataType> parse_set_type(Parser& p) {
  if (!p.consume(TT::LParen)) return custom_type("SET");
  DataType::Set set;
  if (p.at(TT::RParen)) {
    ++p.index;
    return DataType{std::move(set)};
  }
  // The loop body runs again after each comma, so a trailing comma fails in expect_string.
  do {
    set.values.push_back(TRY(expect_string(p)));
  } while (p.consume(TT::Comma));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{std::move(set)};
}

namespace {

// ClickHouse may list a bare NULL among the values; it is matched by token kind and kept in the
// same list of strings as the text NULL.
Result<std::string> parse_enum_value(Parser& p) {
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Null)) return std::string("NULL");
  return expect_string(p);
}

// = [-] value: any one token, its text kept as written.
Result<std::optional<std::string>> parse_enum_assignment(Parser& p) {
  // A missing "=" is a success holding an empty optional, not an error, which lets the caller
  // store one entry for every value.
  if (!p.consume(TT::Eq)) return std::optional<std::string>{};
  const bool negative = p.consume(TT::Dash);
  // The sign is a separate token, so it is put back in front of the text: = - 1 is kept as "-1".
  const SourceToken* t = TRY(advance_token(p));
  return std::optional<std::string>{(negative ? "-" : "") + std::string(t->text_view())};
}

}  // namespace

// One assignment slot is pushed for each value, so both lists have the same length and are paired
// by index. ENUM('a' = 1, 'b') gives values a, b and assignments "1", absent. Keep the two pushes
// together, because data_type_to_sql pairs them the same way.
Result<DataType> parse_enum_type(Parser& p) {
  if (!p.consume(TT::LParen)) return custom_type("ENUM");
  DataType::Enum e;
  if (p.at(TT::RParen)) {
    ++p.index;
    return DataType{std::move(e)};
  }
  do {
    e.values.push_back(TRY(parse_enum_value(p)));
    e.assignments.push_back(TRY(parse_enum_assignment(p)));
  } while (p.consume(TT::Comma));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{std::move(e)};
}

// Without "(" the word is treated as the name of a custom type. With it, the members are read by
// the struct field reader and each field's name and type are moved into the Union.
Result<DataType> parse_union_type(Parser& p, std::string name) {
  if (!p.at(TT::LParen)) return parse_custom_type_arguments(p, std::move(name));
  ++p.index;
  std::vector<ast::StructField> fields = TRY(parse_struct_fields_guarded(p, FieldListMode::Parenthesized));
  TRY_VOID(expect_token(p, TT::RParen));
  DataType::Union u;
  for (ast::StructField& f : fields) u.fields.emplace_back(std::move(f.name), Box<DataType>(std::move(f.data_type)));
  return DataType{std::move(u)};
}

namespace {

// A format named the reading dialect's way, or SingleStore's or Oracle's, which the other
// readers take too; a name none of them has stays the type it names.
DataType vector_element_from_name(const Parser& p, std::string name) {
  // The order matters: the reading dialect's own meaning of a name wins over SingleStore's and
  // Oracle's. With no dialect set, Generic is asked first.
  for (DialectType d : {p.options.dialect.value_or(DialectType::Generic), DialectType::SingleStore, DialectType::Oracle})
    if (auto element = vector_element_named(d, name)) return vector_element_type(*element);
  return custom_type(std::move(name));
}

// Oracle's * leaves the dimension or the format open.
Result<std::optional<std::uint32_t>> parse_vector_dimension(Parser& p) {
  if (p.consume(TT::Star)) return std::optional<std::uint32_t>{};
  return std::optional<std::uint32_t>{TRY(expect_type_parameter(p))};
}

// Snowflake's INT and FLOAT name its 32-bit formats, whatever they name as column types.
Result<DataType> parse_vector_element_first(Parser& p) {
  // The name is read on trial. It counts only if a comma follows and the reading dialect knows it
  // as a vector format; otherwise the cursor returns to `start`, so that the ordinary type grammar
  // sees the whole type, including any parameters of its own.
  const std::size_t start = p.index;
  if (p.options.dialect && (p.at(TT::Identifier) || p.at(TT::Var))) {
    std::string name = TRY(parse_name(p));
    if (p.at(TT::Comma))
      if (auto element = vector_element_named(*p.options.dialect, name)) return vector_element_type(*element);
    p.index = start;
  }
  return parse_data_type_guarded(p);
}

}  // namespace

// The first token decides the order of the arguments: a number or "*" means dimension first, as in
// VECTOR(3, FLOAT32), and anything else means element type first, as in VECTOR(FLOAT, 256). In the
// second order the dimension is required. Without "(" every part stays absent.
Result<DataType> parse_vector_type(Parser& p) {
  if (!p.consume(TT::LParen)) return DataType{DataType::Vector{}};
  DataType::Vector vector;
  if (p.at(TT::Number) || p.at(TT::Star)) {
    vector.dimension = TRY(parse_vector_dimension(p));
    // The second consume also swallows a "*", which leaves the element type absent.
    if (p.consume(TT::Comma) && !p.consume(TT::Star))
      vector.element_type = Box<DataType>(vector_element_from_name(p, TRY(parse_name(p))));
    // Oracle's storage format: DENSE, the default, or SPARSE (generic writes it too).
    const bool storage = !p.options.dialect || p.is_any(DialectType::Oracle, DialectType::Generic);
    // The storage word is the third argument, since the first comma has already gone to the
    // element type. DENSE leaves `sparse` false, just as leaving the word out does.
    if (storage && p.consume(TT::Comma)) {
      vector.sparse = match_token_text(p, "SPARSE");
      if (!vector.sparse && !match_token_text(p, "DENSE"))
        return std::unexpected(make_parse_error(p, "Expected DENSE or SPARSE in VECTOR"));
    }
  } else {
    vector.element_type = Box<DataType>(TRY(parse_vector_element_first(p)));
    TRY_VOID(expect_token(p, TT::Comma));
    vector.dimension = TRY(parse_vector_dimension(p));
  }
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{std::move(vector)};
}

namespace {

// A quoted name keeps its quotes in the stored text, because object_text later writes names
// exactly as they are held. The tuple order of name, type and not-null flag is the one object_text
// unpacks.
Result<std::tuple<std::string, Box<DataType>, bool>> parse_object_field(Parser& p) {
  const bool quoted = p.at(TT::QuotedIdentifier);
  std::string name = TRY(parse_name(p));
  if (quoted) name = double_quoted_name(name);
  DataType type = TRY(parse_data_type_guarded(p));
  const bool not_null = match_token_text(p, "NOT");
  if (not_null) match_token_text(p, "NULL");
  return std::tuple<std::string, Box<DataType>, bool>{std::move(name), Box<DataType>(std::move(type)), not_null};
}

// The result is built from the fixed words, with FIELDS added only if it was written. When neither
// word stands here nothing is read.
std::optional<std::string> parse_object_modifier(Parser& p) {
  for (std::string_view word : {"RENAME", "ADD"}) {
    if (!match_token_text(p, word)) continue;
    if (match_token_text(p, "FIELDS")) return std::string(word) + " FIELDS";
    return std::string(word);
  }
  return std::nullopt;
}

}  // namespace

// Three results are possible: a bare OBJECT is a custom name, ClickHouse's form with a string
// argument is custom text, and anything else in parentheses is an Object. OBJECT() is accepted
// with no fields. A modifier is looked for only after the closing parenthesis of the last form.
Result<DataType> parse_object_type(Parser& p) {
  if (!p.consume(TT::LParen)) return custom_type("OBJECT");
  if (p.is(DialectType::ClickHouse) && p.at(TT::String)) {
    std::string schema = TRY(consume_token_text(p));
    TRY_VOID(expect_token(p, TT::RParen));
    return custom_type("Object('" + schema + "')");
  }
  DataType::Object object;
  if (!p.at(TT::RParen)) {
    do {
      object.fields.push_back(TRY(parse_object_field(p)));
    } while (p.consume(TT::Comma));
  }
  TRY_VOID(expect_token(p, TT::RParen));
  object.modifier = parse_object_modifier(p);
  return DataType{std::move(object)};
}

Result<DataType> parse_nullable_type(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  DataType inner = TRY(parse_data_type_guarded(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return DataType{DataType::Nullable{Box<DataType>(std::move(inner))}};
}

// parse_type_argument_list stops in front of the closing parenthesis, so it is consumed here.
Result<DataType> parse_clickhouse_time_type(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  std::string arguments = TRY(parse_type_argument_list(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return custom_type("Time(" + arguments + ")");
}

namespace {

// The space is part of the test, so a path such as skipped.a is not taken for the word.
bool starts_with_skip_word(std::string_view text) {
  return text.size() >= 5 && word_equals(text.substr(0, 4), "skip") && text[4] == ' ';
}

// JSON(..., skip a.b): the leading SKIP of each argument is written upper case.
std::string normalize_skip_words(std::string_view text) {
  // Depends on parse_type_argument_list writing each comma as ", ", which is how the start of an
  // argument is found. "a Int, skip b" becomes "a Int, SKIP b".
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  bool argument_start = true;
  while (i < text.size()) {
    if (argument_start && starts_with_skip_word(text.substr(i))) {
      out += "SKIP ";
      i += 5;
    }
    argument_start = text.substr(i, 2) == ", ";
    if (argument_start) {
      out += ", ";
      i += 2;
      continue;
    }
    // The check is needed again because stepping over "skip " may have reached the end of the
    // text.
    if (i < text.size()) out += text[i++];
  }
  return out;
}

// Digits against a "." that follows no name read as a number: "-. 5x" would come back as
// "-", ".5" and "x".
bool dot_would_start_number(std::string_view out, std::string_view next) {
  // Only a digit written directly after a final "." is at risk. After a name, as in a.1, the dot
  // is a path separator and no space is wanted; after "-." one is.
  if (out.empty() || out.back() != '.' || next.empty() || next.front() < '0' || next.front() > '9') return false;
  if (out.size() < 2) return true;
  const char before = out[out.size() - 2];
  // The cast is needed because isalnum is undefined for negative char values, which bytes outside
  // ASCII can be.
  const bool name_end = std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == ')' ||
                        before == ']' || before == '"' || before == '`' || before == '.';
  return !name_end;
}

void append_separated(std::string& out, bool separator, std::string_view text) {
  if (separator) out += ' ';
  out += text;
}

}  // namespace

Result<DataType> parse_clickhouse_json_type(Parser& p) {
  TRY_VOID(expect_token(p, TT::LParen));
  std::string arguments = TRY(parse_type_argument_list(p));
  TRY_VOID(expect_token(p, TT::RParen));
  return custom_type("JSON(" + normalize_skip_words(arguments) + ")");
}

// Rebuilds the arguments token by token with fixed spacing, so a . b Int, max=3 becomes "a.b Int,
// max = 3". It stops before the ")" that matches the caller's "(", or at the end of input, where
// the caller's expect_token is what reports the missing parenthesis.
Result<std::string> parse_type_argument_list(Parser& p) {
  std::string out;
  std::size_t depth = 0;
  bool separator = false;
  while (!p.at_end() && !(depth == 0 && p.at(TT::RParen))) {
    const SourceToken* t = TRY(advance_token(p));
    const TT type = t->token_type;
    // A "-" is written against what follows, but "->" and "--" read as other tokens.
    if (!out.empty() && out.back() == '-' && (t->text_view().starts_with('-') || t->text_view().starts_with('>'))) out += ' ';
    if (dot_would_start_number(out, t->text_view())) out += ' ';
    // Kept apart from `separator` because the cases below still need the answer left by the
    // previous token. Words, quoted tokens and ")" ask for a space before a following word; the
    // other punctuation does not.
    bool next_separator = false;
    switch (type) {
      case TT::LParen: out += '('; ++depth; break;
      // The depth cannot drop below zero, since the loop ends before a ")" seen at depth 0.
      case TT::RParen: out += ')'; --depth; next_separator = true; break;
      case TT::Comma: out += ", "; break;
      case TT::Dot: out += '.'; break;
      case TT::Dash: out += '-'; break;
      case TT::Plus: out += " + "; break;
      case TT::Eq: out += " = "; break;
      case TT::String:
      case TT::TripleDoubleQuotedString:
      case TT::TripleSingleQuotedString:
      case TT::QuotedIdentifier: append_separated(out, separator, render_quoted_token(p, *t)); next_separator = true; break;
      case TT::DollarString:
        // Only the body is kept, written as an ordinary string value, so the dollar tag does not
        // survive.
        append_separated(out, separator, render_string_value(p, tokens::split_dollar_string_tag(t->text_view()).second));
        next_separator = true;
        break;
      default:
        append_separated(out, separator, is_quoted_kind(type) ? token_source_text(p, *t) : std::string(t->text_view()));
        next_separator = true;
        break;
    }
    separator = next_separator;
  }
  return out;
}

}  // namespace trelvane::parser
