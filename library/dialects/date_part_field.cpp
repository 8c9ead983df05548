/*
 * Turns the node that names a date part into a date-time field. The node's text is taken first, if
 * it is of a kind that can name a part, then upper-cased and looked up in a fixed list of
 * spellings; text not in the list becomes a custom field. The string helpers also serve callers
 * directly, and they split escape strings into those readable as written and those whose escapes
 * must be read first.
 */
#include "dialects/date_part_field.h"

#include <string>
#include <string_view>

#include "core/node_shapes.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {
namespace {

using F = ast::DateTimeField;

// One accepted spelling and the field it stands for; several spellings may share a field.
struct Spelling {
  std::string_view text;
  F field;
};

// The lookup compares exactly against upper-cased text, so a spelling added here must be in upper
// case or it will not match.
const Spelling kSpellings[] = {
    {"Y", {F::Year{}}},          {"YY", {F::Year{}}},           {"YR", {F::Year{}}},
    {"YYY", {F::Year{}}},        {"YRS", {F::Year{}}},          {"YEAR", {F::Year{}}},
    {"YYYY", {F::Year{}}},       {"YEARS", {F::Year{}}},        {"MM", {F::Month{}}},
    {"MON", {F::Month{}}},       {"MONS", {F::Month{}}},        {"MONTH", {F::Month{}}},
    {"MONTHS", {F::Month{}}},    {"D", {F::Day{}}},             {"DD", {F::Day{}}},
    {"DAY", {F::Day{}}},         {"DAYS", {F::Day{}}},          {"DAYOFMONTH", {F::Day{}}},
    {"H", {F::Hour{}}},          {"HH", {F::Hour{}}},           {"HR", {F::Hour{}}},
    {"HRS", {F::Hour{}}},        {"HOUR", {F::Hour{}}},         {"HOURS", {F::Hour{}}},
    {"MI", {F::Minute{}}},       {"MIN", {F::Minute{}}},        {"MINS", {F::Minute{}}},
    {"MINUTE", {F::Minute{}}},   {"MINUTES", {F::Minute{}}},    {"S", {F::Second{}}},
    {"SEC", {F::Second{}}},      {"SECS", {F::Second{}}},       {"SECOND", {F::Second{}}},
    {"SECONDS", {F::Second{}}},  {"MS", {F::Millisecond{}}},    {"MSEC", {F::Millisecond{}}},
    {"MILLISECOND", {F::Millisecond{}}},                        {"MILLISECONDS", {F::Millisecond{}}},
    {"US", {F::Microsecond{}}},  {"USEC", {F::Microsecond{}}},  {"MICROSECOND", {F::Microsecond{}}},
    {"MICROSECONDS", {F::Microsecond{}}},                       {"DW", {F::DayOfWeek{}}},
    {"DOW", {F::DayOfWeek{}}},   {"DAYOFWEEK", {F::DayOfWeek{}}}, {"DAYOFWEEK_ISO", {F::Custom{"ISODOW"}}},
    {"DOY", {F::DayOfYear{}}},   {"DAYOFYEAR", {F::DayOfYear{}}}, {"W", {F::Week{}}},
    {"WK", {F::Week{}}},         {"WOY", {F::Week{}}},          {"WEEK", {F::Week{}}},
    {"WEEKOFYEAR", {F::Week{}}}, {"Q", {F::Quarter{}}},         {"QTR", {F::Quarter{}}},
    {"QTRS", {F::Quarter{}}},    {"QUARTER", {F::Quarter{}}},   {"QUARTERS", {F::Quarter{}}},
    {"EPOCH", {F::Epoch{}}},     {"EPOCH_SECOND", {F::Epoch{}}}, {"EPOCH_SECONDS", {F::Epoch{}}},
    {"TZH", {F::TimezoneHour{}}}, {"TIMEZONE", {F::TimezoneHour{}}}, {"TIMEZONE_HOUR", {F::TimezoneHour{}}},
    {"TZM", {F::TimezoneMinute{}}}, {"TIMEZONE_MINUTE", {F::TimezoneMinute{}}},
    // The ISO weekday (Monday 1) by its other dialects' names.
    {"DAYOFWEEKISO", {F::Custom{"ISODOW"}}}, {"DOW_ISO", {F::Custom{"ISODOW"}}}, {"DW_ISO", {F::Custom{"ISODOW"}}},
    {"WEEKDAY_ISO", {F::Custom{"ISODOW"}}}, {"ISO_DOW", {F::Custom{"ISODOW"}}}, {"ISO_WEEKDAY", {F::Custom{"ISODOW"}}},
    {"ISO_DAYOFWEEK", {F::Custom{"ISODOW"}}},
};

// An escape string's text as held: its prefix (E: or e:) and its escapes as written.
std::optional<std::string_view> escape_string_text(const ast::Expression& part) {
  // The view points into the text the node holds, so it must not outlive the node. A held value of
  // E:day gives day.
  if (!is_literal_of<ast::Literal::EscapeString>(part)) return std::nullopt;
  std::string_view text = std::get<ast::Literal::EscapeString>(part.as<ast::Literal>().v).value;
  if (text.starts_with("E:") || text.starts_with("e:")) text.remove_prefix(2);
  return text;
}

std::optional<std::string_view> part_text(const ast::Expression& part) {
  switch (part.kind()) {
    case ast::Kind::Literal: return part_string_text(part);
    case ast::Kind::Identifier: return part.as<ast::Identifier>().name;
    // A bare word such as year may parse as a column. With a table in front, as in t.year, it is a
    // reference to a value and names no part.
    case ast::Kind::Column: {
      const auto& column = part.as<ast::Column>();
      if (column.table) return std::nullopt;
      return column.name.name;
    }
    case ast::Kind::Var: return part.as<ast::Var>().this_;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::string_view> part_string_text(const ast::Expression& part) {
  if (is_literal_of<ast::Literal::String>(part)) return std::get<ast::Literal::String>(part.as<ast::Literal>().v).value;
  if (is_literal_of<ast::Literal::NationalString>(part))
    return std::get<ast::Literal::NationalString>(part.as<ast::Literal>().v).value;
  // A backslash means the held text differs from what the string denotes, so it is not offered as
  // a part name.
  const auto escaped = escape_string_text(part);
  if (escaped && escaped->find('\\') == std::string_view::npos) return escaped;
  return std::nullopt;
}

// For an escape string this is the opposite case of part_string_text: E'day' is false here and has
// a text there, while E'd\141y' is true here and has none.
bool is_escaped_part_string(const ast::Expression& part) {
  const auto escaped = escape_string_text(part);
  return escaped && escaped->find('\\') != std::string_view::npos;
}

std::optional<ast::DateTimeField> date_time_field_from_expr(const ast::Expression& part) {
  const std::optional<std::string_view> text = part_text(part);
  if (!text) return std::nullopt;
  std::string upper = upper_name(*text);
  for (const Spelling& spelling : kSpellings)
    if (spelling.text == upper) return spelling.field;
  // Falling through still gives a field. For example, isodow is not listed and becomes
  // Custom("ISODOW"), the same field the listed DAYOFWEEK_ISO gives.
  return F{F::Custom{std::move(upper)}};
}

}  // namespace trelvane::dialects
