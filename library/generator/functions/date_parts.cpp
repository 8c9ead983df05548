/*
 * Resolves unit texts through alias tables sorted at compile time and writes T-SQL calls from what
 * they give. The two T-SQL mappers trim and upper-case the text, find its row by binary search and
 * return a TsqlDatePart, whose variant decides what the writers put out. The writers check a
 * part's free text before the call is begun and stop at the first failed Status.
 * canonical_unit_name stands apart, with a lower-case table of its own and a plain string as its
 * result.
 */
#include "generator/functions/date_parts.h"

#include <algorithm>
#include <array>

#include "generator/core/call_writer.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

namespace {

struct UnitAlias {
  std::string_view text;
  std::string_view canonical;
};

// Sorting in byte order lets the rows be listed by meaning while look_up still searches by halves.
// In that order '_' follows the capital letters, so ISOWEEK stands before ISO_WEEK. Keep each text
// unique: std::sort does not keep equal rows in their listed order.
template <std::size_t N>
constexpr std::array<UnitAlias, N> sorted(std::array<UnitAlias, N> rows) {
  std::sort(rows.begin(), rows.end(), [](const UnitAlias& a, const UnitAlias& b) { return a.text < b.text; });
  return rows;
}

// The match is exact, so the caller first folds the text to the case of the table. The result
// views the table's literal, not `text`, and stays valid after the caller's folded copy is gone.
template <std::size_t N>
std::optional<std::string_view> look_up(const std::array<UnitAlias, N>& rows, std::string_view text) {
  const auto it = std::lower_bound(rows.begin(), rows.end(), text,
                                   [](const UnitAlias& row, std::string_view t) { return row.text < t; });
  // lower_bound gives the first row not below the text, which need not equal it. WEEKDAY sought in
  // kTruncParts lands on WEEKISO, and only this comparison turns that into no match.
  if (it == rows.end() || it->text != text) return std::nullopt;
  return it->canonical;
}

// The date parts T-SQL's DATEPART and DATETRUNC both accept, by upper-case alias.
constexpr auto kTruncParts = sorted(std::to_array<UnitAlias>({
    {"YEAR", "YEAR"}, {"YY", "YEAR"}, {"YR", "YEAR"}, {"YYY", "YEAR"}, {"YRS", "YEAR"}, {"YYYY", "YEAR"},
    {"YEARS", "YEAR"}, {"QUARTER", "QUARTER"}, {"Q", "QUARTER"}, {"QQ", "QUARTER"}, {"QTR", "QUARTER"},
    {"QTRS", "QUARTER"}, {"QUARTERS", "QUARTER"}, {"MONTH", "MONTH"}, {"M", "MONTH"}, {"MM", "MONTH"},
    {"MON", "MONTH"}, {"MONS", "MONTH"}, {"MONTHS", "MONTH"}, {"DAYOFYEAR", "DAYOFYEAR"}, {"Y", "DAYOFYEAR"},
    {"DY", "DAYOFYEAR"}, {"DOY", "DAYOFYEAR"}, {"DAY", "DAY"}, {"D", "DAY"}, {"DD", "DAY"}, {"DAYS", "DAY"},
    {"DAYOFMONTH", "DAY"}, {"WEEK", "WEEK"}, {"W", "WEEK"}, {"WK", "WEEK"}, {"WW", "WEEK"}, {"WY", "WEEK"},
    {"WOY", "WEEK"}, {"WEEKS", "WEEK"}, {"WEEKOFYEAR", "WEEK"}, {"HOUR", "HOUR"}, {"H", "HOUR"}, {"HH", "HOUR"},
    {"HR", "HOUR"}, {"HRS", "HOUR"}, {"HOURS", "HOUR"}, {"MINUTE", "MINUTE"}, {"N", "MINUTE"}, {"MI", "MINUTE"},
    {"MIN", "MINUTE"}, {"MINS", "MINUTE"}, {"MINUTES", "MINUTE"}, {"SECOND", "SECOND"}, {"S", "SECOND"},
    {"SS", "SECOND"}, {"SEC", "SECOND"}, {"SECS", "SECOND"}, {"SECONDS", "SECOND"}, {"MILLISECOND", "MILLISECOND"},
    {"MS", "MILLISECOND"}, {"MSEC", "MILLISECOND"}, {"MSECS", "MILLISECOND"}, {"MSECOND", "MILLISECOND"},
    {"MSECONDS", "MILLISECOND"}, {"MILLISEC", "MILLISECOND"}, {"MILLISECS", "MILLISECOND"},
    {"MILLISECON", "MILLISECOND"}, {"MILLISECONDS", "MILLISECOND"}, {"MICROSECOND", "MICROSECOND"},
    {"US", "MICROSECOND"}, {"MCS", "MICROSECOND"}, {"USEC", "MICROSECOND"}, {"USECS", "MICROSECOND"},
    {"USECOND", "MICROSECOND"}, {"USECONDS", "MICROSECOND"}, {"MICROSEC", "MICROSECOND"},
    {"MICROSECS", "MICROSECOND"}, {"MICROSECONDS", "MICROSECOND"}, {"ISO_WEEK", "ISO_WEEK"}, {"ISOWK", "ISO_WEEK"},
    {"ISOWW", "ISO_WEEK"}, {"ISOWEEK", "ISO_WEEK"}, {"WEEKISO", "ISO_WEEK"}, {"WEEK_ISO", "ISO_WEEK"},
    {"WEEKOFYEARISO", "ISO_WEEK"}, {"WEEKOFYEAR_ISO", "ISO_WEEK"},
}));

// Markers, not words to write: map_tsql_date_part turns both into variants with an empty text, and
// the writers spell those cases out themselves.
constexpr std::string_view kEpoch = "<epoch>";
constexpr std::string_view kIsoDayOfWeek = "<isodow>";

// The parts DATEPART takes beyond those DATETRUNC takes.
constexpr auto kDatePartOnlyParts = sorted(std::to_array<UnitAlias>({
    {"WEEKDAY", "WEEKDAY"}, {"DW", "WEEKDAY"}, {"DOW", "WEEKDAY"}, {"DAYOFWEEK", "WEEKDAY"},
    {"NANOSECOND", "NANOSECOND"}, {"NS", "NANOSECOND"}, {"NSEC", "NANOSECOND"}, {"NANOSEC", "NANOSECOND"},
    {"NSECOND", "NANOSECOND"}, {"NSECONDS", "NANOSECOND"}, {"NANOSECS", "NANOSECOND"},
    {"TZOFFSET", "TZOFFSET"}, {"TZ", "TZOFFSET"}, {"TZM", "TZOFFSET"}, {"TIMEZONE_MINUTE", "TZOFFSET"},
    {"EPOCH", kEpoch}, {"EPOCH_SECOND", kEpoch}, {"EPOCH_SECONDS", kEpoch},
    {"ISODOW", kIsoDayOfWeek}, {"ISO_DOW", kIsoDayOfWeek}, {"DOW_ISO", kIsoDayOfWeek}, {"DW_ISO", kIsoDayOfWeek},
    {"ISO_WEEKDAY", kIsoDayOfWeek}, {"WEEKDAY_ISO", kIsoDayOfWeek}, {"DAYOFWEEKISO", kIsoDayOfWeek},
    {"ISO_DAYOFWEEK", kIsoDayOfWeek}, {"DAYOFWEEK_ISO", kIsoDayOfWeek},
}));

// The keys are lower case, and some letters mean something else than in kTruncParts: m is MINUTE
// where M there is MONTH, and y is YEAR where Y there is DAYOFYEAR. The two tables cannot be
// merged.
constexpr auto kCanonicalUnits = sorted(std::to_array<UnitAlias>({
    {"y", "YEAR"}, {"yy", "YEAR"}, {"year", "YEAR"}, {"yyyy", "YEAR"}, {"years", "YEAR"},
    {"q", "QUARTER"}, {"qq", "QUARTER"}, {"quarter", "QUARTER"}, {"quarters", "QUARTER"},
    {"mm", "MONTH"}, {"mon", "MONTH"}, {"mons", "MONTH"}, {"month", "MONTH"}, {"months", "MONTH"},
    {"w", "WEEK"}, {"wk", "WEEK"}, {"week", "WEEK"}, {"weeks", "WEEK"},
    {"d", "DAY"}, {"day", "DAY"}, {"days", "DAY"},
    {"h", "HOUR"}, {"hh", "HOUR"}, {"hour", "HOUR"}, {"hours", "HOUR"},
    {"m", "MINUTE"}, {"n", "MINUTE"}, {"mi", "MINUTE"}, {"minute", "MINUTE"}, {"minutes", "MINUTE"},
    {"s", "SECOND"}, {"ss", "SECOND"}, {"second", "SECOND"}, {"seconds", "SECOND"},
    {"ms", "MILLISECOND"}, {"millisecond", "MILLISECOND"}, {"milliseconds", "MILLISECOND"},
    {"us", "MICROSECOND"}, {"microsecond", "MICROSECOND"}, {"microseconds", "MICROSECOND"},
}));

TsqlDatePart named(std::string text) { return {TsqlDatePart::Variant::Named, std::move(text)}; }

}  // namespace

TsqlDatePart map_tsql_date_part(std::string_view unit) {
  const std::string_view trimmed = trim_unicode_space(unit);
  const std::string upper = ascii_uppered(trimmed);
  auto canonical = look_up(kTruncParts, upper);
  if (!canonical) canonical = look_up(kDatePartOnlyParts, upper);
  if (!canonical) return {TsqlDatePart::Variant::Unsupported, upper};
  if (*canonical == kEpoch) return {TsqlDatePart::Variant::Epoch, {}};
  if (*canonical == kIsoDayOfWeek) return {TsqlDatePart::Variant::IsoDayOfWeek, {}};
  // The canonical name keeps the user's spelling (day stays day).
  return named(*canonical == upper ? std::string(trimmed) : std::string(*canonical));
}

// Parts that only DATEPART takes, such as dow, end as Unsupported here. The user's spelling is not
// kept: day gives DAY.
TsqlDatePart map_tsql_trunc_unit(std::string_view unit) {
  const std::string upper = ascii_uppered(trim_unicode_space(unit));
  const auto canonical = look_up(kTruncParts, upper);
  if (!canonical) return {TsqlDatePart::Variant::Unsupported, upper};
  return named(std::string(*canonical));
}

std::string canonical_unit_name(std::string_view unit) {
  // The longest alias has 12 characters, so the limit changes no result; it spares long texts the
  // lowered copy and the search. The text is not trimmed, so a unit with blanks around it matches
  // no row.
  if (unit.size() <= 64)
    if (const auto canonical = look_up(kCanonicalUnits, ascii_lowered(unit))) return std::string(*canonical);
  return ascii_uppered(unit);
}

namespace {

// A part is written as a bare word, so a text from the tree must be one (or WEEK of one): any
// other text would read as SQL of its own.
Status check_part_word(std::string_view part) {
  std::string_view word = part;
  // WEEK(MONDAY) has 12 characters: from index 5, 12 - 6 = 6 of them give MONDAY. WEEK() has just
  // 6, so it is not unwrapped and is tested whole.
  if (word.size() > 6 && ascii_istarts_with(word, "WEEK(") && word.back() == ')') word = word.substr(5, word.size() - 6);
  if (is_plain_word(word)) return {};
  return std::unexpected(unsafe_text_error("date part", part));
}

}  // namespace

Status generate_datepart_function(Generator& g, const TsqlDatePart& part, const Expression& value) {
  using V = TsqlDatePart::Variant;
  if (part.variant == V::Named || part.variant == V::Unsupported)
    if (auto s = check_part_word(part.text); !s) return s;
  switch (part.variant) {
    case V::Epoch: {
      // T-SQL has no epoch part: the seconds since 1970-01-01 with their fraction, counted in a
      // BIGINT (DATEDIFF's INT of seconds would drop the fraction and overflow in 2038). Calls
      // and parentheses are laid out in pretty text as they read back.
      const bool block = g.pretty();
      open_parenthesized(g, block);
      // The epoch comes first, so later times count up. For 1970-01-01 00:00:01.5 the difference
      // is 1500000, and dividing by 1000000.0 gives 1.5; an integer divisor would give 1.
      auto s = CallWriter(g, "DATEDIFF_BIG")
                   .keyword_arg("MICROSECOND")
                   .written_by([](Generator& w) -> Status {
                     w.write_keyword("CAST");
                     w.write("('1970-01-01' AS ");
                     w.write_keyword("DATETIME2");
                     w.write(')');
                     return {};
                   })
                   .arg(&value)
                   .close();
      if (!s) return s;
      g.write(" / 1000000.0");
      close_parenthesized(g, block);
      return {};
    }
    case V::IsoDayOfWeek: {
      // Monday 1 to Sunday 7, whatever the server's first day of the week.
      const bool block = g.pretty();
      // Builds (((DATEPART(WEEKDAY, x) + @@DATEFIRST - 2) % 7) + 1), so three closings must
      // follow. With DATEFIRST 7, Sunday is 1: 1 + 7 - 2 = 6, and 6 + 1 = 7; Monday is 2: 7 % 7 =
      // 0, which gives 1. Both terms are at least 1, so the sum never falls below 0 and the
      // remainder is never negative.
      for (int i = 0; i < 3; ++i) open_parenthesized(g, block);
      // DATEPART is written on one line, as it reads back.
      g.write_keyword("DATEPART");
      g.write("(WEEKDAY, ");
      if (auto s = generate_child(g, value); !s) return s;
      g.write(") + @@DATEFIRST - 2");
      close_parenthesized(g, block);
      g.write(" % 7");
      close_parenthesized(g, block);
      g.write(" + 1");
      close_parenthesized(g, block);
      return {};
    }
    case V::Unsupported:
      // An error from the report ends the writer before the call is begun; otherwise the call
      // follows in the Named form with the part's own text.
      if (auto s = report_unsupported(g, "DATEPART " + part.text + " is not supported by T-SQL/Fabric"); !s) return s;
      [[fallthrough]];
    case V::Named:
      g.write_keyword("DATEPART");
      g.write('(');
      g.write_keyword(part.text);
      g.write(", ");
      if (auto s = generate_child(g, value); !s) return s;
      g.write(')');
      return {};
  }
  return {};
}

// A Named part is written without a look at kTruncParts, so the part should come from
// map_tsql_trunc_unit, which admits only what that table lists.
Status generate_date_trunc_function(Generator& g, const TsqlDatePart& part, const Expression& value) {
  using V = TsqlDatePart::Variant;
  std::string_view unit = part.text;
  // Epoch and IsoDayOfWeek carry an empty text, so the report and the call take a fixed word from
  // here, which needs no word check.
  if (part.variant == V::Epoch) unit = "EPOCH";
  else if (part.variant == V::IsoDayOfWeek) unit = "ISODOW";
  else if (auto s = check_part_word(unit); !s) return s;
  if (part.variant != V::Named) {
    if (auto s = report_unsupported(g, "DATETRUNC " + std::string(unit) + " is not supported by T-SQL/Fabric"); !s) return s;
  }
  g.write_keyword("DATETRUNC");
  g.write('(');
  g.write_keyword(unit);
  g.write(", ");
  if (auto s = generate_child(g, value); !s) return s;
  g.write(')');
  return {};
}

}  // namespace trelvane::gen
