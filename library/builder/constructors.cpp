/*
 * Builds tree nodes from the plain values a caller of the builder gives: names, type and field
 * texts, operator codes and literals. Text that will end up as SQL is checked or quoted first, and
 * what cannot stand as one name, type or field is returned as an error, not thrown. Table and
 * column names are split at their dots and go part by part through builder_identifier, which
 * decides the quoting. Casts and extracts look in a table of known words before they turn to the
 * parser or to a custom field. The operator and ordering functions take finished nodes and cannot
 * report an error.
 */
#include "builder/constructors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "builder/evaluate.h"
#include "core/compound_builders.h"
#include "core/keyword_names.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "core/text_words.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::builder {
namespace {

using namespace ast;


// Keeps empty parts so that callers can refuse them: "a..b" gives "a", "" and "b", and an empty
// text gives one empty part. The parts are views into `text`.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = text.find('.', start);
    // After the last dot `dot` is npos and the count is huge; substr cuts it to what is left.
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::string_view trim_spaces(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// `make` is a function pointer, so the constant table holds no `DataType`, and each lookup builds
// a fresh one.
struct ShorthandType {
  std::string_view name;
  DataType (*make)();
};

template <class T>
DataType type_of() {
  return DataType{T{}};
}

// INTEGER is the same type as INT; the flag alone records which spelling was asked for.
DataType integer_type() {
  DataType::Int type;
  type.integer_spelling = true;
  return DataType{type};
}

// Matched against the whole uppercased text, so only bare names hit: " varchar " is found here
// after trimming, while "VARCHAR(20)" goes on to the parser.
constexpr std::array<ShorthandType, 14> kShorthandTypes{{
    {"INT", type_of<DataType::Int>},
    {"INTEGER", integer_type},
    {"BIGINT", type_of<DataType::BigInt>},
    {"SMALLINT", type_of<DataType::SmallInt>},
    {"TINYINT", type_of<DataType::TinyInt>},
    {"BOOL", type_of<DataType::Boolean>},
    {"BOOLEAN", type_of<DataType::Boolean>},
    {"TEXT", type_of<DataType::Text>},
    {"DATE", type_of<DataType::Date>},
    {"CHAR", type_of<DataType::Char>},
    {"VARCHAR", type_of<DataType::VarChar>},
    {"FLOAT", type_of<DataType::Float>},
    {"DOUBLE", type_of<DataType::Double>},
    {"TIMESTAMP", type_of<DataType::Timestamp>},
}};

struct FieldName {
  std::string_view name;
  DateTimeField (*make)();
};

template <class T>
DateTimeField field_of() {
  return DateTimeField{T{}};
}

// Some fields have two spellings, such as DOW and DAYOFWEEK. The array size must equal the number
// of rows: a larger one would add rows with an empty name, which an empty field text would match,
// and a null `make`.
constexpr std::array<FieldName, 20> kFields{{
    {"YEAR", field_of<DateTimeField::Year>},
    {"MONTH", field_of<DateTimeField::Month>},
    {"DAY", field_of<DateTimeField::Day>},
    {"HOUR", field_of<DateTimeField::Hour>},
    {"MINUTE", field_of<DateTimeField::Minute>},
    {"SECOND", field_of<DateTimeField::Second>},
    {"MILLISECOND", field_of<DateTimeField::Millisecond>},
    {"MICROSECOND", field_of<DateTimeField::Microsecond>},
    {"DOW", field_of<DateTimeField::DayOfWeek>},
    {"DAYOFWEEK", field_of<DateTimeField::DayOfWeek>},
    {"DOY", field_of<DateTimeField::DayOfYear>},
    {"DAYOFYEAR", field_of<DateTimeField::DayOfYear>},
    {"WEEK", field_of<DateTimeField::Week>},
    {"QUARTER", field_of<DateTimeField::Quarter>},
    {"EPOCH", field_of<DateTimeField::Epoch>},
    {"TIMEZONE", field_of<DateTimeField::Timezone>},
    {"TIMEZONE_HOUR", field_of<DateTimeField::TimezoneHour>},
    {"TIMEZONE_MINUTE", field_of<DateTimeField::TimezoneMinute>},
    {"DATE", field_of<DateTimeField::Date>},
    {"TIME", field_of<DateTimeField::Time>},
}};

// The node kinds of the `BinaryOp` codes, in code order; Xor, Like, ILike and RLike have
// payloads of their own and are built apart.
constexpr std::array<Kind, 18> kBinaryKinds{
    Kind::Eq,  Kind::Neq, Kind::Lt,  Kind::Lte, Kind::Gt,  Kind::Gte,  Kind::And,   Kind::Or,         Kind::Xor,
    Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod, Kind::Like, Kind::ILike, Kind::RegexpLike, Kind::Is,
};

ExprPtr make_like(Kind kind, ExprPtr left, ExprPtr right) {
  LikeOp like;
  like.left = std::move(left);
  like.right = std::move(right);
  return make_node(kind, std::move(like));
}

}  // namespace

// The text is stored as given and only `quoted` depends on the rule. A qualifier is judged by its
// own place, since a word may need quotes in one place and not in another. `NoKeyword` also quotes
// whatever is a keyword in some dialect.
Result<Identifier> builder_identifier(std::string_view text, NameRule rule) {
  if (text.empty()) return invalid("a name must not be empty");
  Identifier id = make_identifier(std::string(text));
  id.quoted = needs_quotes_as_name(text, rule == NameRule::Qualifier ? NamePlace::Qualifier : NamePlace::Name) ||
              (rule == NameRule::NoKeyword && tokens::is_keyword_of_some_dialect(text));
  return id;
}

Result<TableRef> table_ref_from_name(std::string_view text, NameRule rule) {
  std::vector<std::string_view> parts = split_dots(text);
  // Besides giving a clear message, this limit protects the slot index below: with four parts, i +
  // 3 - 4 would wrap at i = 0.
  if (parts.size() > 3)
    return std::unexpected(SqlError::invalid_input("table name has more than three parts: " + std::string(text)));
  TableRef table;
  // Qualifiers are aligned to the right. For "s.t" part 0 goes to slot 0 + 3 - 2 = 1, the schema;
  // for "c.s.t" parts 0 and 1 fill catalog and schema. The last part is the table name, and it
  // alone follows the caller's rule.
  OptionalBox<Identifier>* slots[] = {&table.catalog, &table.schema};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto part = builder_identifier(parts[i], i + 1 == parts.size() ? rule : NameRule::Qualifier);
    if (!part) return invalid("a table name must not have an empty part: " + std::string(text));
    if (i + 1 == parts.size())
      table.name = std::move(*part);
    else
      *slots[i + 3 - parts.size()] = std::move(*part);
  }
  return table;
}

// One or two parts give a column with an optional table. Three or more give a column from the
// first two, wrapped in one dot access for each further part.
Result<ExprPtr> column_from_name(std::string_view text) {
  // A last part "*" is the star (t.*, *), not a column named so.
  auto part = [](std::string_view name, bool last) -> Result<Identifier> {
    if (last && name == "*") return make_identifier(std::string(name));
    return builder_identifier(name, last ? NameRule::Plain : NameRule::Qualifier);
  };
  std::vector<std::string_view> parts = split_dots(text);
  bool any_empty = false;
  for (auto p : parts) any_empty = any_empty || p.empty();
  Column column;
  // "a.b.c.d" becomes column b of table a, then field c of that, then field d of the result. Each
  // round moves the node built so far into the next one, so the last field ends up outermost.
  if (parts.size() >= 3 && !any_empty) {
    auto table = part(parts[0], false);
    auto name = part(parts[1], false);
    if (!table || !name) return invalid("a column name must not have an empty part: " + std::string(text));
    column.table = std::move(*table);
    column.name = std::move(*name);
    ExprPtr node = make_node(Kind::Column, std::move(column));
    for (std::size_t i = 2; i < parts.size(); ++i) {
      auto field = part(parts[i], i + 1 == parts.size());
      if (!field) return std::move(field).failure();
      DotAccess dot;
      dot.this_ = std::move(node);
      dot.field = std::move(*field);
      node = make_node(Kind::Dot, std::move(dot));
    }
    return node;
  }
  // Reached with fewer than three parts or with an empty one. Only the last dot splits here, so
  // "a." fails on its empty name and ".a" on its empty qualifier.
  const std::size_t last = text.rfind('.');
  auto name = part(last == std::string_view::npos ? text : text.substr(last + 1), true);
  if (!name) return invalid("a column name must not have an empty part: " + std::string(text));
  std::optional<Identifier> table;
  if (last != std::string_view::npos) {
    auto qualifier = part(text.substr(0, last), false);
    if (!qualifier) return invalid("a column name must not have an empty part: " + std::string(text));
    table = std::move(*qualifier);
  }
  // The star, as the parser reads * and t.*.
  if (name->name == "*" && !name->quoted) {
    // "t.*" keeps its table and "*" has none. Longer paths such as "a.b.*" returned earlier, with
    // the star as the field of a dot access.
    Star star;
    if (table) star.table = std::move(*table);
    return make_node(Kind::Star, std::move(star));
  }
  column.name = std::move(*name);
  if (table) column.table = std::move(*table);
  return make_node(Kind::Column, std::move(column));
}

// Known bare names skip the parser. Other texts, such as "DECIMAL(10, 2)", are parsed in the given
// dialect inside a cast of a placeholder x, and only the resulting type is kept.
Result<ExprPtr> make_builder_cast(const Dialect& dialect, ExprPtr node, std::string_view type_text) {
  const std::string key = ascii_uppercase(trim_spaces(type_text));
  for (const ShorthandType& t : kShorthandTypes)
    if (t.name == key) return make_cast(std::move(node), t.make());
  // Any other text must read as one data type and nothing more: the rest of a longer text
  // would be cut off, or read as SQL around the cast.
  auto refused = [&] { return invalid("a cast type must be one data type: " + std::string(type_text)); };
  auto parsed = parse_expression_fragment(dialect, "CAST(x AS " + std::string(type_text) + ")");
  // A text that closes the parenthesis early changes the outermost node: "INT) + (1" makes it an
  // addition, so its kind is no longer Cast.
  if (!parsed || parsed->size() != 1 || parsed->front()->kind() != Kind::Cast) return refused();
  Cast& cast = parsed->front()->as<Cast>();
  // The outermost node can still be a cast and hold more than a type. "INT)::DECIMAL(3" leaves a
  // `::` cast on the outside, and a format, a default or a comment would be lost, since only `to`
  // is taken.
  if (cast.double_colon_syntax || cast.format || cast.default_ || !cast.trailing_comments.empty()) return refused();
  return make_cast(std::move(node), std::move(cast.to));
}

// The lookup ignores ASCII case but does not trim. A word outside the table becomes a custom field
// in its uppercased form, so "century" is kept as CENTURY.
Result<ExprPtr> make_builder_extract(std::string_view field_text, ExprPtr node) {
  const std::string key = ascii_uppercase(field_text);
  for (const FieldName& f : kFields)
    if (f.name == key) return make_extract(std::move(node), f.make());
  // A field of its own is written as given: only a plain word stays one field.
  if (!is_plain_name(key)) return invalid("an EXTRACT field must be one plain word: " + std::string(field_text));
  return make_extract(std::move(node), DateTimeField{DateTimeField::Custom{key}});
}

Result<ExprPtr> make_builder_function(std::string_view name, Nodes args) {
  // The name is written as one name: a dotted one would read back as a method call, and other
  // characters as other tokens.
  if (!is_plain_name(name)) return invalid("a function name must be one plain name: " + std::string(name));
  ExprPtr call = make_function_expr(std::string(name), std::move(args));
  // Set after the node is made, because whether the name needs quotes depends on its place in
  // front of a call.
  call->as<Function>().quoted = reads_as_keyword(name, NamePlace::Call);
  return call;
}

// The operator code indexes kBinaryKinds, so the enumeration and that array must keep the same
// order. The kind alone does not settle the payload: an operator with a payload of its own needs a
// case here, or it falls to make_binary.
ExprPtr make_binary_operation(BuilderBinaryOp op, ExprPtr left, ExprPtr right) {
  const Kind kind = kBinaryKinds[static_cast<std::size_t>(op)];
  switch (op) {
    case BuilderBinaryOp::Xor: {
      Xor x;
      x.this_ = std::move(left);
      x.expression = std::move(right);
      return make_node(kind, std::move(x));
    }
    case BuilderBinaryOp::Like:
    case BuilderBinaryOp::ILike: return make_like(kind, std::move(left), std::move(right));
    case BuilderBinaryOp::RLike: {
      RegexpFunc regexp;
      regexp.this_ = std::move(left);
      regexp.pattern = std::move(right);
      return make_node(kind, std::move(regexp));
    }
    default: return make_binary(kind, std::move(left), std::move(right));
  }
}

ExprPtr make_unary_operation(BuilderUnaryOp op, ExprPtr operand) {
  switch (op) {
    case BuilderUnaryOp::Not: return make_not(std::move(operand));
    case BuilderUnaryOp::Neg: {
      UnaryOp neg;
      neg.this_ = std::move(operand);
      return make_node(Kind::Neg, std::move(neg));
    }
    case BuilderUnaryOp::IsNull: return make_binary(Kind::Is, std::move(operand), make_null());
    // Leaves the switch for the last return, which builds NOT (x IS NULL) from the same parts as
    // IsNull; no separate kind is used.
    case BuilderUnaryOp::IsNotNull: break;
  }
  return make_not(make_binary(Kind::Is, std::move(operand), make_null()));
}

ExprPtr make_between(ExprPtr node, ExprPtr low, ExprPtr high) {
  Between between;
  between.this_ = std::move(node);
  between.low = std::move(low);
  between.high = std::move(high);
  return make_node(Kind::Between, std::move(between));
}

// Leaves `desc` and `explicit_asc` at their defaults, for an ordering where no direction was asked
// for.
Ordered plain_ordering(ExprPtr node) {
  Ordered ordered;
  ordered.this_ = std::move(node);
  return ordered;
}

// Exactly one of the two flags ends up true, so an ascending order requested here is marked as
// explicit.
ExprPtr make_ordered(ExprPtr node, bool desc) {
  Ordered ordered = plain_ordering(std::move(node));
  ordered.desc = desc;
  ordered.explicit_asc = !desc;
  return make_node(Kind::Ordered, std::move(ordered));
}

Result<ExprPtr> make_float_literal(double value) {
  if (!std::isfinite(value))
    return std::unexpected(SqlError::invalid_input("NaN and infinite numbers have no SQL literal"));
  char buffer[400];  // the fixed form of the largest double has 309 digits
  // Without a precision, to_chars writes the shortest digits that read back as the same double,
  // and the fixed form avoids an exponent: 1e21 gives "1000000000000000000000". Small values run
  // longer than large ones: 2.2250738585072014e-308 takes 326 characters, still within the buffer.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::unexpected(SqlError::internal("float literal does not fit its buffer"));
  std::string text(buffer, end);
  // Negative zero keeps its sign in to_chars; it is written as a plain zero.
  if (text == "-0") text = "0";
  return make_number_text(std::move(text));
}

// The case numbers follow the order of the alternatives in `BuilderValue`. Reordering them would
// still compile, because std::get selects by type, but it would then throw. Only the double case
// can return an error of its own.
Result<ExprPtr> make_value_node(const BuilderValue& value) {
  switch (value.index()) {
    case 0: return make_null();
    case 1: return make_boolean(std::get<bool>(value));
    case 2: return make_number_literal(std::get<std::int64_t>(value));
    case 3: return make_float_literal(std::get<double>(value));
    case 4: return make_string_literal(std::get<std::string>(value));
    // A `BigInteger` already carries its digits as text, so they become the literal without
    // passing through a fixed-width number.
    default: return make_number_text(std::get<BigInteger>(value).digits);
  }
}

}  // namespace trelvane::builder
