/*
 * Looks words up in a table of unit spellings sorted at compile time, splits a text such as '5
 * days' into a value and its unit, and judges a year text by its digits. The split hands its
 * second word to the unit lookup, so both accept the same spellings. The year test stands apart
 * and never converts the text to a number, so a long run of digits cannot overflow.
 */
#include "generator/temporal/interval_text.h"

#include <algorithm>
#include <array>

#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

using U = ast::IntervalUnit;

struct UnitWord {
  std::string_view word;
  U unit;
};

// Sorting here lets the rows below stay grouped by unit, while the binary search still gets the
// word order it needs.
constexpr auto sorted_words(auto rows) {
  std::sort(rows.begin(), rows.end(), [](const UnitWord& a, const UnitWord& b) { return a.word < b.word; });
  return rows;
}

// Words must be upper case, because the lookup upper-cases its input before comparing. A bare M
// has no row, so it names no unit.
constexpr auto kUnitWords = sorted_words(std::to_array<UnitWord>({
    {"Y", U::Year}, {"YR", U::Year}, {"YY", U::Year}, {"YRS", U::Year}, {"YEAR", U::Year}, {"YYYY", U::Year},
    {"YEARS", U::Year}, {"Q", U::Quarter}, {"QQ", U::Quarter}, {"QTR", U::Quarter}, {"QTRS", U::Quarter},
    {"QUARTER", U::Quarter}, {"QUARTERS", U::Quarter}, {"MM", U::Month}, {"MON", U::Month}, {"MONS", U::Month},
    {"MONTH", U::Month}, {"MONTHS", U::Month}, {"W", U::Week}, {"WK", U::Week}, {"WW", U::Week}, {"WKS", U::Week},
    {"WEEK", U::Week}, {"WEEKS", U::Week}, {"ISOWEEK", U::Week}, {"D", U::Day}, {"DD", U::Day}, {"DAY", U::Day},
    {"DAYS", U::Day}, {"H", U::Hour}, {"HH", U::Hour}, {"HR", U::Hour}, {"HRS", U::Hour}, {"HOUR", U::Hour},
    {"HOURS", U::Hour}, {"N", U::Minute}, {"MI", U::Minute}, {"MIN", U::Minute}, {"MINS", U::Minute},
    {"MINUTE", U::Minute}, {"MINUTES", U::Minute}, {"S", U::Second}, {"SS", U::Second}, {"SEC", U::Second},
    {"SECS", U::Second}, {"SECOND", U::Second}, {"SECONDS", U::Second}, {"MS", U::Millisecond},
    {"MSEC", U::Millisecond}, {"MSECS", U::Millisecond}, {"MSECOND", U::Millisecond}, {"MSECONDS", U::Millisecond},
    {"MILLISEC", U::Millisecond}, {"MILLISECS", U::Millisecond}, {"MILLISECON", U::Millisecond},
    {"MILLISECOND", U::Millisecond}, {"MILLISECONDS", U::Millisecond}, {"US", U::Microsecond},
    {"MCS", U::Microsecond}, {"USEC", U::Microsecond}, {"USECS", U::Microsecond}, {"USECOND", U::Microsecond},
    {"USECONDS", U::Microsecond}, {"MICROSEC", U::Microsecond}, {"MICROSECS", U::Microsecond},
    {"MICROSECOND", U::Microsecond}, {"MICROSECONDS", U::Microsecond}, {"NS", U::Nanosecond},
    {"NSEC", U::Nanosecond}, {"NSECS", U::Nanosecond}, {"NSECOND", U::Nanosecond}, {"NANOSEC", U::Nanosecond},
    {"NSECONDS", U::Nanosecond}, {"NANOSECS", U::Nanosecond}, {"NANOSECOND", U::Nanosecond},
    {"NANOSECONDS", U::Nanosecond},
}));

}  // namespace

std::optional<ast::IntervalUnit> interval_unit_from_text(std::string_view text) {
  const std::string upper = ascii_uppered(trim_unicode_space(text));
  if (upper.empty()) return std::nullopt;
  // lower_bound gives the first word not below the text, which need not be equal to it: DAYZ lands
  // on DD, and the comparison below turns that into no unit.
  const auto it = std::lower_bound(kUnitWords.begin(), kUnitWords.end(), std::string_view(upper),
                                   [](const UnitWord& w, std::string_view t) { return w.word < t; });
  if (it == kUnitWords.end() || it->word != upper) return std::nullopt;
  return it->unit;
}

std::optional<std::pair<ast::ExprPtr, ast::IntervalUnit>> split_interval_text(std::string_view text) {
  const auto words = split_unicode_space(text);
  // Words after the second are ignored, and the first is not checked to be a number.
  if (words.size() < 2) return std::nullopt;
  const auto unit = interval_unit_from_text(words[1]);
  if (!unit) return std::nullopt;
  return std::pair{ast::make_node(ast::Kind::Literal, ast::Literal{ast::Literal::String{std::string(words[0])}}), *unit};
}

bool is_year_text_out_of_range(std::string_view text, bool negative) {
  text = trim_unicode_space(text);
  while (!text.empty() && text.back() == ',') text.remove_suffix(1);
  if (text.empty()) return false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  } else if (text.front() == '+') {
    text.remove_prefix(1);
  }
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), ascii_digit);
  if (negative) return digits;
  if (!digits) return false;
  while (!text.empty() && text.front() == '0') text.remove_prefix(1);
  // With leading zeros gone the length decides: 0000 becomes empty and is outside, 02024 becomes
  // 2024 and is inside, 10000 keeps five digits and is outside.
  return text.empty() || text.size() > 4;
}

}  // namespace trelvane::gen
