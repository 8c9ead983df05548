/*
 * Builds SQLite expressions for date parts and truncations, and evaluates constant date texts
 * against a format while SQL is being rewritten. Extraction and truncation look a field up in a
 * small table of STRFTIME formats, treat the quarter separately because STRFTIME rows do not cover
 * it here, and hand back a generic Extract or DateTrunc node when nothing matches. Unit names in
 * function arguments are first resolved to a field by parse_sqlite_date_part, whose result the
 * callers pass on. spelled_moment builds no call: it reads the text itself and yields either a
 * complete normalized text or nothing.
 */
#include "dialects/sqlite/sqlite_dates.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <variant>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/text_case.h"

namespace trelvane::dialects {
namespace {

using namespace ast;
using F = DateTimeField;

DataType integer_type() { return DataType{DataType::Int{std::nullopt, true}}; }
DataType real_type() { return DataType{DataType::Float{std::nullopt, std::nullopt, true}}; }

struct ExtractRow {
  DateTimeField field;
  std::string_view format;
  // // Chooses the cast around STRFTIME's text: REAL keeps the fraction %f gives (07.250 becomes
  // 7.25), an integer drops the leading zero (08 becomes 8).
  bool real;
};

const ExtractRow kExtractRows[] = {
    {F{F::Year{}}, "%Y", false},      {F{F::Month{}}, "%m", false},
    {F{F::Day{}}, "%d", false},       {F{F::Hour{}}, "%H", false},
    {F{F::Minute{}}, "%M", false},    {F{F::Second{}}, "%f", true},
    {F{F::DayOfWeek{}}, "%w", false}, {F{F::DayOfYear{}}, "%j", false},
    {F{F::Epoch{}}, "%s", true},
};

struct TruncRow {
  DateTimeField field;
  std::string_view format;  // empty: DATE(x)
};

// // The fields below the unit are written into the format as constants, so 2024-08-19 under the
// month row gives 2024-08-01.
const TruncRow kTruncRows[] = {
    {F{F::Year{}}, "%Y-01-01"},
    {F{F::Month{}}, "%Y-%m-01"},
    {F{F::Day{}}, ""},
    {F{F::Hour{}}, "%Y-%m-%d %H:00:00"},
    {F{F::Minute{}}, "%Y-%m-%d %H:%M:00"},
    {F{F::Second{}}, "%Y-%m-%d %H:%M:%S"},
};

struct PartName {
  std::string_view name;
  DateTimeField field;
};

// // Spellings are lower case because the lookup lower-cases the unit before comparing. Note mm is
// the month and mi the minute. Quarter and week have no entry, so a call naming them by text
// resolves to no field.
const std::vector<PartName>& part_names() {
  static const std::vector<PartName> names = [] {
    std::vector<PartName> v;
    auto add = [&](std::initializer_list<std::string_view> spellings, DateTimeField field) {
      for (std::string_view s : spellings) v.push_back({s, field});
    };
    add({"yy", "year", "yyyy"}, F{F::Year{}});
    add({"mm", "mon", "month"}, F{F::Month{}});
    add({"dd", "day"}, F{F::Day{}});
    add({"h", "hh", "hr", "hrs", "hour", "hours"}, F{F::Hour{}});
    add({"mi", "min", "mins", "minute", "minutes"}, F{F::Minute{}});
    add({"s", "ss", "sec", "secs", "second", "seconds"}, F{F::Second{}});
    add({"dw", "dow", "dayofweek"}, F{F::DayOfWeek{}});
    add({"dy", "doy", "dayofyear"}, F{F::DayOfYear{}});
    add({"epoch"}, F{F::Epoch{}});
    return v;
  }();
  return names;
}

// // The view points into the node, so it must not outlive it. A column qualified by a table is a
// real column reference, not a unit word, and gives an empty view.
std::string_view unit_name_text(const Expression& unit) {
  switch (unit.kind()) {
    case Kind::Column: return unit.as<Column>().table ? std::string_view{} : unit.as<Column>().name.name.view();
    case Kind::Var: return unit.as<Var>().this_;
    case Kind::Identifier: return unit.as<Identifier>().name;
    case Kind::Literal:
      if (const auto* s = std::get_if<Literal::String>(&unit.as<Literal>().v)) return s->value;
      return {};
    default: return {};
  }
}

}  // namespace

ExprPtr make_strftime_call(std::string format, ExprPtr value) {
  std::vector<ExprPtr> args;
  args.push_back(make_string_literal(std::move(format)));
  args.push_back(std::move(value));
  return make_function_expr("STRFTIME", std::move(args));
}

ExprPtr sqlite_extract_expr(const DateTimeField& field, ExprPtr x) {
  for (const ExtractRow& row : kExtractRows)
    if (row.field == field)
      return make_cast(make_strftime_call(std::string(row.format), std::move(x)), row.real ? real_type() : integer_type());
  // The quarter is counted from the month; integer division cuts it to 1..4. The cast tells
  // the rules after that it is an integer, not a source's quotient of a double.
  if (std::holds_alternative<F::Quarter>(field.v)) {
    // // Adding 2 before dividing by 3 rounds up: March is 5 / 3 = 1, April 6 / 3 = 2, December 14
    // / 3 = 4. Without the inner cast the month would be text.
    ExprPtr month = make_cast(make_strftime_call("%m", std::move(x)), integer_type());
    return make_cast(make_binary(Kind::Div, make_paren(make_binary(Kind::Add, std::move(month), make_number_literal(2))),
                                 make_number_literal(3)),
                     integer_type());
  }
  // // A field with neither a row nor a special case, such as a week, stays an Extract node.
  ExtractFunc extract;
  extract.this_ = std::move(x);
  extract.field = field;
  return make_node(Kind::Extract, std::move(extract));
}

// DATE(x, 'start of month', '-' || ((month - 1) % 3) || ' months'): back to the quarter's
// first month. SQLite's || binds tighter than %, hence the parentheses.
ExprPtr sqlite_quarter_start(ExprPtr x) {
  // // x is written twice in the result, so it is copied here and moved only into the DATE call
  // below.
  ExprPtr month = make_cast(make_strftime_call("%m", copy_node(*x)), integer_type());
  // // Months to step back: August gives (8 - 1) % 3 = 1, hence '-1 months' and 1 July; the first
  // month of a quarter gives 0.
  ExprPtr into_quarter = make_paren(
      make_binary(Kind::Mod, make_paren(make_binary(Kind::Sub, std::move(month), make_number_literal(1))), make_number_literal(3)));
  DPipe minus;
  minus.this_ = make_string_literal("-");
  minus.expression = std::move(into_quarter);
  DPipe modifier;
  modifier.this_ = make_node(Kind::DPipe, std::move(minus));
  modifier.expression = make_string_literal(" months");
  std::vector<ExprPtr> args;
  args.push_back(std::move(x));
  // // Must come before the month step: from 31 May, one month back would be 31 April, which
  // SQLite carries over into May.
  args.push_back(make_string_literal("start of month"));
  args.push_back(make_node(Kind::DPipe, std::move(modifier)));
  return make_function_expr("DATE", std::move(args));
}

ExprPtr sqlite_date_trunc_expr(const DateTimeField& field, ExprPtr x) {
  if (std::holds_alternative<F::Quarter>(field.v)) return sqlite_quarter_start(std::move(x));
  for (const TruncRow& row : kTruncRows) {
    if (row.field != field) continue;
    if (row.format.empty()) {
      std::vector<ExprPtr> args;
      args.push_back(std::move(x));
      return make_function_expr("DATE", std::move(args));
    }
    return make_strftime_call(std::string(row.format), std::move(x));
  }
  DateTruncFunc trunc;
  trunc.this_ = std::move(x);
  trunc.unit = field;
  return make_node(Kind::DateTrunc, std::move(trunc));
}

// // Matching ignores case; a unit that is not a plain word or string, or is not listed, gives
// nullopt and leaves the choice of fallback to the caller.
std::optional<DateTimeField> parse_sqlite_date_part(const Expression& unit) {
  const std::string name = ascii_lowercase(unit_name_text(unit));
  if (name.empty()) return std::nullopt;
  for (const PartName& part : part_names())
    if (part.name == name) return part.field;
  return std::nullopt;
}

// // Looks at the outermost node only. REAL or DOUBLE may also arrive as a custom type name, so
// those are compared by name, ignoring case.
bool is_real_cast(const Expression& node) {
  if (node.kind() != Kind::Cast) return false;
  const DataType& to = node.as<Cast>().to;
  if (std::holds_alternative<DataType::Float>(to.v) || std::holds_alternative<DataType::Double>(to.v)) return true;
  const auto* custom = std::get_if<DataType::Custom>(&to.v);
  return custom && (ascii_iequals(custom->name, "real") || ascii_iequals(custom->name, "double"));
}

namespace {

struct MomentField {
  char directive;
  int width, low, high;
  // int value = -1;  // would follow
  int value = -1;
};

// Reads the field's digits at `at`, moving past them; false where they are not its full width
// of digits in its range.
bool read_field(std::string_view text, std::size_t& at, MomentField& field) {
  // // The start is clamped because substr throws when it lies past the end; the short piece then
  // fails the width test.
  const std::string_view digits = text.substr(std::min(at, text.size()), static_cast<std::size_t>(field.width));
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.size() != static_cast<std::size_t>(field.width) || error != std::errc{} ||
      end != digits.data() + digits.size() || value < field.low || value > field.high)
    return false;
  // // Position and value change only on success.
  field.value = value;
  at += digits.size();
  return true;
}

// // Pads with zeros on the left: 7 at width 2 is 07. The comparison keeps the unsigned
// subtraction from wrapping when the number is already wider.
std::string padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// // The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int days_in_month(int year, int month) {
  constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// // Matches the text against the whole format: 03/02/2024 under %d/%m/%Y gives 2024-02-03. Year,
// month and day are required in any order; with time set, missing time fields count as 0, so a
// format ending at %H with 07 gives 07:00:00.
std::optional<std::string> spelled_moment(std::string_view text, std::string_view format, bool time) {
  std::array<MomentField, 6> fields{{{'Y', 4, 1, 9999}, {'m', 2, 1, 12}, {'d', 2, 1, 31}, {'H', 2, 0, 23},
                                     {'M', 2, 0, 59}, {'S', 2, 0, 59}}};
  std::size_t at = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      if (at >= text.size() || text[at++] != format[i]) return std::nullopt;
      continue;
    }
    // // A lone % at the end of the format matches nothing.
    if (++i == format.size()) return std::nullopt;
    auto field = std::ranges::find(fields, format[i], &MomentField::directive);
    // // Relies on the array order: hour, minute and second sit at index 3 and up.
    const bool time_field = field - fields.begin() >= 3;
    // // The end test comes first, since the later ones dereference the iterator. An unknown
    // directive, a repeated one, or a time field when only a date is wanted ends the attempt.
    if (field == fields.end() || field->value >= 0 || (time_field && !time) || !read_field(text, at, *field))
      return std::nullopt;
  }
  const auto [year, month, day, hour, minute, second] =
      std::apply([](const auto&... f) { return std::array<int, 6>{f.value...}; }, fields);
  // // Text left over is a mismatch. The month is tested before days_in_month uses it, as an
  // unread -1 would index outside its table; 30 February fails on the last test.
  if (at != text.size() || year < 0 || month < 0 || day < 0 || day > days_in_month(year, month)) return std::nullopt;
  std::string moment = padded(year, 4) + "-" + padded(month, 2) + "-" + padded(day, 2);
  if (time)
    moment += " " + padded(std::max(hour, 0), 2) + ":" + padded(std::max(minute, 0), 2) + ":" + padded(std::max(second, 0), 2);
  return moment;
}

}  // namespace trelvane::dialects
