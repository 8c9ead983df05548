/*
 * Reads an expression tree, without changing it, to tell what date or time type a node has and
 * which second, sub-second or epoch part it asks for. Types are taken from the node's shape first
 * (a literal, a cast, a current-time call) and for other nodes from the inferred type, so a column
 * nobody has typed gives no answer. EXTRACT fields and DATEPART arguments meet in one table of
 * part names, and the time-of-day test then decides whether an EPOCH part counts. The functions
 * share no state, and those returning an optional use nullopt for "not recognised".
 */
#include "normalization/temporal/classification.h"

#include "core/compound_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::normalization::temporal {

using namespace ast;

namespace {

// True only for the space and the control characters 9 to 13; the bytes of a multi-byte UTF-8
// space do not count.
bool is_unicode_space_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_unicode_space_byte(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_unicode_space_byte(text.back())) text.remove_suffix(1);
  return text;
}

bool is_text_type(const DataType& type) {
  return std::holds_alternative<DataType::VarChar>(type.v) || std::holds_alternative<DataType::Text>(type.v) ||
         std::holds_alternative<DataType::TextWithLength>(type.v);
}

// The part named by DATEPART's first argument, looking through casts to text.
std::optional<std::string_view> datepart_name(const Expression* e) {
  while (e->kind() == Kind::Cast && is_text_type(e->as<Cast>().to)) e = e->as<Cast>().this_.get();
  // A bare unit, as in DATEPART(ms, x), can stand in the tree as a column, so a column without a
  // table is read as a name; t.ms is a real column and gives nullopt.
  if (auto text = plain_string_literal_text(*e)) return text;
  if (e->kind() == Kind::Column && !e->as<Column>().table) return e->as<Column>().name.name;
  if (e->kind() == Kind::Identifier) return e->as<Identifier>().name;
  return std::nullopt;
}

std::optional<SubsecondPart> extract_field_part(const DateTimeField& field) {
  if (std::holds_alternative<DateTimeField::Second>(field.v)) return SubsecondPart::Second;
  if (std::holds_alternative<DateTimeField::Millisecond>(field.v)) return SubsecondPart::Millisecond;
  if (std::holds_alternative<DateTimeField::Microsecond>(field.v)) return SubsecondPart::Microsecond;
  if (std::holds_alternative<DateTimeField::Epoch>(field.v)) return SubsecondPart::Epoch;
  // Custom field names go through the same table as DATEPART names, so both spellings agree.
  if (const auto* custom = std::get_if<DateTimeField::Custom>(&field.v)) return sub_second_part_from_name(custom->value);
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// nn<sep>nn<sep>nn... : digits where the pattern has 'd', the separators where it has them.
bool matches_pattern(std::string_view text, std::string_view pattern) {
  // Only a prefix has to match: longer text passes, so a caller checks the length itself or reads
  // on after the pattern.
  if (text.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] == 'd' ? !is_digit(text[i]) : text[i] != pattern[i]) return false;
  return true;
}

DataType timestamp_of(std::uint32_t precision, bool zone) { return DataType{DataType::Timestamp{precision, zone}}; }

}  // namespace

// The type a timestamp's text implies: '2024-01-15 10:30:00.123+02' gives precision 3 with a zone,
// '2024-01-15 10:30:00' precision 0 without one. Digits are checked by position, not by calendar
// range, and a date without a time gives nullopt.
std::optional<DataType> timestamp_text_type(std::string_view text) {
  text = trimmed(text);
  // Trimming has to come first, since a leading space would be found here as the separator and
  // leave an empty date.
  const auto separator = text.find_first_of("T ");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view date = text.substr(0, separator);
  if (date.size() != 10 || !matches_pattern(date, "dddd-dd-dd") || date.starts_with("0000")) return std::nullopt;
  std::string_view time = text.substr(separator + 1);
  while (!time.empty() && is_unicode_space_byte(time.front())) time.remove_prefix(1);
  if (!matches_pattern(time, "dd:dd:dd")) return std::nullopt;
  // Eight is the length of "dd:dd:dd", already matched above.
  std::string_view rest = time.substr(8);
  std::uint32_t precision = 0;
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    while (precision < rest.size() && is_digit(rest[precision])) ++precision;
    // A point with no digit after it, as in '10:30:00.', is refused rather than read as precision
    // 0.
    if (precision == 0) return std::nullopt;
    rest.remove_prefix(precision);
  }
  // Whatever non-blank text is left counts as a zone; it is not parsed, so '+02', 'Z' and 'UTC'
  // are alike here.
  const bool zone = rest.find_first_not_of(" \t\n\r") != std::string_view::npos;
  return timestamp_of(precision, zone);
}

std::optional<DataType> temporal_data_type_of(const Expression& node) {
  const Expression* e = without_parens(&node);
  if (e->kind() == Kind::Literal) {
    if (is_literal_of<Literal::Date>(*e)) return DataType{DataType::Date{}};
    if (is_literal_of<Literal::Timestamp>(*e))
      return timestamp_text_type(std::get<Literal::Timestamp>(e->as<Literal>().v).value);
    // Other literals, plain strings and times among them, stop here and never reach the inferred
    // type.
    return std::nullopt;
  }
  if (is_cast_like(*e)) {
    const auto& cast = e->as<Cast>();
    // An inferred type wins over the type written in the cast.
    if (cast.inferred_type) return DataType(*cast.inferred_type);
    if (std::holds_alternative<DataType::Date>(cast.to.v)) return DataType{DataType::Date{}};
    // A cast to TIMESTAMP with no precision is reported with precision 3, unlike a literal, whose
    // precision is its count of fraction digits.
    if (const auto* ts = std::get_if<DataType::Timestamp>(&cast.to.v)) return timestamp_of(ts->precision.value_or(3), ts->timezone);
    return std::nullopt;
  }
  if (e->kind() == Kind::CurrentDate) return DataType{DataType::Date{}};
  const DataType* inferred = inferred_type_of(*e);
  // The inferred type is passed on whatever it is, an integer included, so a caller must still
  // test that it is temporal.
  return inferred ? std::optional<DataType>(*inferred) : std::nullopt;
}

namespace {
// A date and time type as a target names it: DATETIME(6), TIMESTAMP_NTZ.
bool is_date_time_type(const DataType& type) {
  if (std::holds_alternative<DataType::Date>(type.v) || std::holds_alternative<DataType::Timestamp>(type.v))
    return true;
  // Custom types are matched by prefix in either case, so DATETIME2 and TIMESTAMP_NTZ pass; for a
  // type that is not custom the name stays empty and fails both tests.
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  const std::string name = custom ? ascii_uppercase(custom->name) : std::string();
  return name.starts_with("DATETIME") || name.starts_with("TIMESTAMP");
}
}  // namespace

bool is_date_or_timestamp(const Expression& node) {
  const Expression* e = without_parens(&node);
  if (e->kind() == Kind::CurrentTimestamp) return true;
  for (const std::string_view name : {"NOW", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP"})
    if (is_function_named(*e, name)) return true;
  // The cast's target is tested here because temporal_data_type_of gives nullopt for a custom
  // target such as DATETIME2 when no type was inferred.
  if (is_cast_like(*e) && is_date_time_type(e->as<Cast>().to)) return true;
  const auto type = temporal_data_type_of(node);
  return type && is_date_time_type(*type);
}

bool is_time_data_type(const DataType& type) {
  if (std::holds_alternative<DataType::Time>(type.v)) return true;
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  if (!custom) return false;
  const std::string upper = ascii_uppercase(custom->name);
  // The parenthesis in the prefix lets TIME(3) through and keeps TIMESTAMP out.
  return upper == "TIME" || upper.starts_with("TIME(");
}

// Null is accepted and gives false; parentheses and aliases are looked through in any nesting.
bool is_time_valued(const Expression* e) {
  while (e && (e->kind() == Kind::Paren || e->kind() == Kind::Alias))
    e = e->kind() == Kind::Paren ? e->as<Paren>().this_.get() : e->as<Alias>().this_.get();
  if (!e) return false;
  if (e->kind() == Kind::Literal) return is_literal_of<Literal::Time>(*e);
  // A cast is judged by its written target alone; its inferred type is not consulted.
  if (is_cast_like(*e)) return is_time_data_type(e->as<Cast>().to);
  if (e->kind() == Kind::CurrentTime || e->kind() == Kind::Localtime) return true;
  const DataType* inferred = inferred_type_of(*e);
  return inferred && is_time_data_type(*inferred);
}

// The scale is the power of ten that divides the second: one second after 1970 began counts as 1
// at scale 0 and 1000 at scale 3. Parts that are not epoch counts give nullopt.
std::optional<int> epoch_part_scale(const DateTimeField& field) {
  if (std::holds_alternative<DateTimeField::Epoch>(field.v)) return 0;
  const auto* custom = std::get_if<DateTimeField::Custom>(&field.v);
  if (!custom) return std::nullopt;
  struct Row {
    std::string_view name;
    int scale;
  };
  static constexpr Row kScales[] = {
      {"EPOCH", 0},
      {"EPOCH_SECOND", 0},
      {"EPOCH_SECONDS", 0},
      {"EPOCH_MILLISECOND", 3},
      {"EPOCH_MILLISECONDS", 3},
      {"EPOCH_MICROSECOND", 6},
      {"EPOCH_MICROSECONDS", 6},
      {"EPOCH_NANOSECOND", 9},
      {"EPOCH_NANOSECONDS", 9},
  };
  for (const Row& row : kScales)
    if (ascii_iequals(custom->value, row.name)) return row.scale;
  return std::nullopt;
}

std::optional<SubsecondPart> sub_second_part_from_name(std::string_view name) {
  struct Row {
    std::string_view name;
    SubsecondPart part;
  };
  // Names are compared exactly with the uppercased input, so entries must be in upper case. The
  // finer counts, such as EPOCH_MILLISECOND, are absent here and only epoch_part_scale knows them.
  static constexpr Row kNames[] = {
      {"S", SubsecondPart::Second},           {"SS", SubsecondPart::Second},
      {"SEC", SubsecondPart::Second},         {"SECS", SubsecondPart::Second},
      {"SECOND", SubsecondPart::Second},      {"SECONDS", SubsecondPart::Second},
      {"MS", SubsecondPart::Millisecond},     {"MSEC", SubsecondPart::Millisecond},
      {"MSECS", SubsecondPart::Millisecond},  {"MILLISEC", SubsecondPart::Millisecond},
      {"MILLISECS", SubsecondPart::Millisecond}, {"MILLISECOND", SubsecondPart::Millisecond},
      {"MILLISECONDS", SubsecondPart::Millisecond}, {"US", SubsecondPart::Microsecond},
      {"MCS", SubsecondPart::Microsecond},    {"USEC", SubsecondPart::Microsecond},
      {"USECS", SubsecondPart::Microsecond},  {"MICROSEC", SubsecondPart::Microsecond},
      {"MICROSECS", SubsecondPart::Microsecond}, {"MICROSECOND", SubsecondPart::Microsecond},
      {"MICROSECONDS", SubsecondPart::Microsecond}, {"EPOCH", SubsecondPart::Epoch},
      {"EPOCH_SECOND", SubsecondPart::Epoch}, {"EPOCH_SECONDS", SubsecondPart::Epoch},
  };
  // Trimming and uppercasing let ' ms ' match MS.
  const std::string upper = ascii_uppercase(trimmed(name));
  for (const Row& row : kNames)
    if (row.name == upper) return row.part;
  return std::nullopt;
}

bool is_datepart_call(const Expression& node) {
  // The check for exactly two arguments is what lets sub_second_extract index both of them.
  return node.kind() == Kind::Function && node.as<Function>().args.size() == 2 &&
         (ascii_iequals(node.as<Function>().name, "DATEPART") || ascii_iequals(node.as<Function>().name, "DATE_PART"));
}

std::optional<SubsecondExtract> sub_second_extract(const Expression& node) {
  std::optional<SubsecondPart> part;
  const Expression* value = nullptr;
  if (is_datepart_call(node)) {
    const auto& args = node.as<Function>().args;
    if (auto name = datepart_name(args[0].get())) part = sub_second_part_from_name(*name);
    value = args[1].get();
  } else if (node.kind() == Kind::Extract) {
    part = extract_field_part(node.as<ExtractFunc>().field);
    value = node.as<ExtractFunc>().this_.get();
  }
  // Reached with no part for any other kind of node and for units such as MINUTE.
  if (!part || !value) return std::nullopt;
  // EPOCH is kept only for a time of day, where it counts seconds since midnight (00:01:30 is 90).
  // For a date, a timestamp or a value of unknown type it is refused.
  if (*part == SubsecondPart::Epoch && !is_time_valued(value)) return std::nullopt;
  return SubsecondExtract{*part, copy_node(*value)};
}

// Builds the whole extract and drops it, so a caller that also needs the part or value should call
// sub_second_extract once instead.
bool is_sub_second_extract(const Expression& node) { return sub_second_extract(node).has_value(); }

}  // namespace trelvane::normalization::temporal
