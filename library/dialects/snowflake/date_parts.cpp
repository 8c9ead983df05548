#include "dialects/snowflake/date_parts.h"

#include <string>
#include <utility>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"

namespace trelvane::dialects::snowflake {
namespace {

using namespace ast;

struct PartAlias {
  std::string_view alias;
  std::string_view canonical;
};

constexpr PartAlias kPartAliases[] = {
    {"Y", "YEAR"}, {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YYYY", "YEAR"}, {"YEARS", "YEAR"},
    {"Q", "QUARTER"}, {"QTR", "QUARTER"}, {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"},
    {"MM", "MONTH"}, {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"},
    {"W", "WEEK"}, {"WK", "WEEK"}, {"WY", "WEEK"}, {"WOY", "WEEK"}, {"WEEKOFYEAR", "WEEK"},
    {"WEEK_ISO", "WEEKISO"}, {"WEEKOFYEARISO", "WEEKISO"}, {"WEEKOFYEAR_ISO", "WEEKISO"},
    {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"}, {"DAYOFMONTH", "DAY"},
    {"DW", "DAYOFWEEK"}, {"DOW", "DAYOFWEEK"}, {"WEEKDAY", "DAYOFWEEK"}, {"DAY OF WEEK", "DAYOFWEEK"},
    {"DW_ISO", "DAYOFWEEKISO"}, {"DOW_ISO", "DAYOFWEEKISO"}, {"WEEKDAY_ISO", "DAYOFWEEKISO"},
    {"DAYOFWEEK_ISO", "DAYOFWEEKISO"},
    {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"}, {"DAY OF YEAR", "DAYOFYEAR"},
    {"H", "HOUR"}, {"HH", "HOUR"}, {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"},
    {"MI", "MINUTE"}, {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"},
    {"S", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"},
    {"US", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"}, {"USECOND", "MICROSECOND"},
    {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"}, {"MICROSECS", "MICROSECOND"},
    {"MICROSECONDS", "MICROSECOND"},
    {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"}, {"NSECOND", "NANOSECOND"},
    {"NSECONDS", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"},
    {"EPOCH_SECOND", "EPOCH_SECOND"}, {"EPOCH_SECONDS", "EPOCH_SECOND"},
    {"EPOCH_MILLISECOND", "EPOCH_MILLISECOND"}, {"EPOCH_MILLISECONDS", "EPOCH_MILLISECOND"},
    {"EPOCH_MICROSECOND", "EPOCH_MICROSECOND"}, {"EPOCH_MICROSECONDS", "EPOCH_MICROSECOND"},
    {"EPOCH_NANOSECOND", "EPOCH_NANOSECOND"}, {"EPOCH_NANOSECONDS", "EPOCH_NANOSECOND"},
    {"TZH", "TIMEZONE_HOUR"}, {"TZM", "TIMEZONE_MINUTE"},
    {"DEC", "DECADE"}, {"DECS", "DECADE"}, {"DECADES", "DECADE"},
    {"C", "CENTURY"}, {"CENT", "CENTURY"}, {"CENTS", "CENTURY"}, {"CENTURIES", "CENTURY"},
    {"MIL", "MILLENNIUM"}, {"MILS", "MILLENNIUM"}, {"MILLENIA", "MILLENNIUM"},
};

constexpr std::string_view kCanonicalParts[] = {
    "YEAR",         "QUARTER",           "MONTH",       "WEEK",          "WEEKISO",       "DAY",
    "DAYOFWEEK",    "DAYOFWEEKISO",      "DAYOFYEAR",   "HOUR",          "MINUTE",        "SECOND",
    "MILLISECOND",  "MICROSECOND",       "NANOSECOND",  "EPOCH_SECOND",  "EPOCH_MILLISECOND",
    "EPOCH_MICROSECOND", "EPOCH_NANOSECOND", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "DECADE", "CENTURY", "MILLENNIUM",
};

ExprPtr identifier_node(std::string name) { return make_node(Kind::Identifier, make_identifier(std::move(name))); }

// The canonical word for an alias, and a canonical word in upper case: Snowflake reads
// DATEADD(day, ...) back with its unit spelled DAY, so writing it so keeps output stable.
std::optional<std::string> snowflake_part_word(std::string_view text) {
  if (auto canonical = canonical_snowflake_date_part(text)) return std::string(*canonical);
  std::string upper = ascii_uppercase(text);
  for (std::string_view part : kCanonicalParts)
    if (part == upper) return upper;
  return std::nullopt;
}

ExprPtr canonical_or_same(ExprPtr part) {
  auto word = date_part_word(*part);
  auto canonical = word ? snowflake_part_word(*word) : std::nullopt;
  return canonical ? identifier_node(std::move(*canonical)) : std::move(part);
}

}  // namespace

std::optional<std::string_view> canonical_snowflake_date_part(std::string_view text) {
  const std::string upper = ascii_uppercase(text);
  for (const PartAlias& row : kPartAliases)
    if (row.alias == upper) return row.canonical;
  return std::nullopt;
}

std::optional<std::string_view> date_part_word(const Expression& part) {
  switch (part.kind()) {
    case Kind::Identifier: return std::string_view(part.as<Identifier>().name);
    case Kind::Column:
      if (part.as<Column>().table) return std::nullopt;
      return std::string_view(part.as<Column>().name.name);
    case Kind::Var: return std::string_view(part.as<Var>().this_);
    default: return std::nullopt;
  }
}

ExprPtr date_part_to_identifier(ExprPtr part) {
  // A text that is no word ('' or 'a b') would be no unit written bare either: it stays a text.
  if (auto text = plain_string_literal_text(*part); text && is_ascii_word(*text))
    return identifier_node(snowflake_part_word(*text).value_or(std::string(*text)));
  return canonical_or_same(std::move(part));
}

// DATE_PART's part: an alias as its canonical word; a word that is no alias (day, DAY) stays as
// written, which DATE_PART reads back alike.
ExprPtr date_part_name_to_identifier(ExprPtr part) {
  auto word = date_part_word(*part);
  auto canonical = word ? canonical_snowflake_date_part(*word) : std::nullopt;
  return canonical ? identifier_node(std::string(*canonical)) : std::move(part);
}

}  // namespace trelvane::dialects::snowflake
