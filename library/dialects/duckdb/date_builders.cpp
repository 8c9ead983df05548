// Date arithmetic with a unit word (DATEADD(day, 3, d), DATEDIFF('week', a, b),
// DATE_PART('dow', d)) as DuckDB's interval arithmetic, DATE_DIFF and EXTRACT; and interval
// literals whose unit is written inside the string.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "normalization/functions/builders.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using namespace ast;
using normalization::functions::bin;
using normalization::functions::cast_to;
using normalization::functions::fn;
using normalization::functions::interval;
using normalization::functions::num;
using normalization::functions::plain_string_text;
using normalization::functions::str;

// The unit written as a word: a column, variable, string or identifier; none for other nodes.
std::optional<std::string> unit_word(const Expression& e) {
  // An unquoted day in DATEADD(day, 3, d) can arrive as a column, so only the column's own name is
  // read. The result is in upper case, as the tables below need.
  switch (e.kind()) {
    case Kind::Column: return semantic::unicode_upper(e.as<Column>().name.name);
    case Kind::Var: return semantic::unicode_upper(e.as<Var>().this_);
    case Kind::Identifier: return semantic::unicode_upper(e.as<Identifier>().name);
    default: break;
  }
  if (auto text = plain_string_text(&e)) return semantic::unicode_upper(*text);
  return std::nullopt;
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (word == name) return true;
  return false;
}

DataType type_date() { return DataType{DataType::Date{}}; }
DataType timestamp_ns() { return DataType{DataType::Custom{.name = "TIMESTAMP_NS"}}; }
// The cast comes first so that dates and coarser timestamps are counted in nanoseconds as well.
ExprPtr epoch_ns(ExprPtr e) { return fn("EPOCH_NS", cast_to(std::move(e), timestamp_ns())); }

// Words for one unit of date addition, with the factor that brings the amount to the interval unit
// in the row.
struct AddUnit {
  std::initializer_list<std::string_view> words;
  IntervalUnit unit;
  std::int64_t factor;
};
// Quarters and weeks are written through a smaller unit: 2 quarters become 2 * 3 months, and 3
// weeks become 3 * 7 days. No word stands in two rows.
const AddUnit kAddUnits[] = {
    {{"YEAR", "YYYY", "YY"}, IntervalUnit::Year, 1},
    {{"QUARTER", "QTR"}, IntervalUnit::Month, 3},
    {{"MONTH", "MON", "MM"}, IntervalUnit::Month, 1},
    {{"WEEK", "WK"}, IntervalUnit::Day, 7},
    {{"DAY", "DD"}, IntervalUnit::Day, 1},
    {{"HOUR", "HH"}, IntervalUnit::Hour, 1},
    {{"MINUTE", "MIN", "MI"}, IntervalUnit::Minute, 1},
    {{"SECOND", "SEC", "SS"}, IntervalUnit::Second, 1},
    {{"MILLISECOND", "MS"}, IntervalUnit::Millisecond, 1},
    {{"MICROSECOND", "US"}, IntervalUnit::Microsecond, 1},
};

struct PartField {
  std::initializer_list<std::string_view> words;
  DateTimeField field;
};
// Words that EXTRACT can take as a field. ISODOW has no field of its own and is passed by name.
const PartField kPartFields[] = {
    {{"YEAR", "YYYY", "YY"}, DateTimeField{DateTimeField::Year{}}},
    {{"QUARTER", "QTR"}, DateTimeField{DateTimeField::Quarter{}}},
    {{"MONTH", "MON", "MM"}, DateTimeField{DateTimeField::Month{}}},
    {{"WEEK", "WK"}, DateTimeField{DateTimeField::Week{}}},
    {{"DAY", "DD", "D", "DAYOFMONTH"}, DateTimeField{DateTimeField::Day{}}},
    {{"DAYOFWEEK", "DOW"}, DateTimeField{DateTimeField::DayOfWeek{}}},
    {{"DAYOFYEAR", "DOY"}, DateTimeField{DateTimeField::DayOfYear{}}},
    {{"HOUR", "HH"}, DateTimeField{DateTimeField::Hour{}}},
    {{"MINUTE", "MIN", "MI"}, DateTimeField{DateTimeField::Minute{}}},
    {{"SECOND", "SEC", "SS"}, DateTimeField{DateTimeField::Second{}}},
    {{"MILLISECOND", "MS"}, DateTimeField{DateTimeField::Millisecond{}}},
    {{"MICROSECOND", "US"}, DateTimeField{DateTimeField::Microsecond{}}},
    {{"TIMEZONE_HOUR"}, DateTimeField{DateTimeField::TimezoneHour{}}},
    {{"TIMEZONE_MINUTE"}, DateTimeField{DateTimeField::TimezoneMinute{}}},
    {{"DAYOFWEEKISO", "DAYOFWEEK_ISO"}, DateTimeField{DateTimeField::Custom{.value = "ISODOW"}}},
};

// STRFTIME gives text, so the result is cast to the numeric type the date part should have.
ExprPtr strftime_as(ExprPtr e, const char* format, DataType type) {
  return cast_to(fn("STRFTIME", std::move(e), str(format)), std::move(type));
}

// The date parts that are no EXTRACT field: calls over the expression.
ExprPtr part_call(std::string_view w, ExprPtr& e) {
  // %V is the ISO week number, and %G below is the year that week belongs to, which can differ
  // from the calendar year around January 1st.
  if (w == "WEEKISO") return strftime_as(std::move(e), "%V", DataType{DataType::Int{}});
  if (is_one_of(w, {"YEAROFWEEK", "YEAROFWEEKISO"})) return strftime_as(std::move(e), "%G", DataType{DataType::Int{}});
  // DuckDB's own epoch keeps the fraction; the whole seconds of EPOCH_SECOND are floored.
  if (w == "EPOCH") return fn("EPOCH", std::move(e));
  if (is_one_of(w, {"EPOCH_SECOND", "EPOCH_SECONDS"})) return duckdb_epoch_whole_seconds(std::move(e));
  if (is_one_of(w, {"EPOCH_MILLISECOND", "EPOCH_MILLISECONDS"})) return duckdb_epoch_millis(std::move(e));
  if (is_one_of(w, {"EPOCH_MICROSECOND", "EPOCH_MICROSECONDS"})) return fn("EPOCH_US", std::move(e));
  if (is_one_of(w, {"EPOCH_NANOSECOND", "EPOCH_NANOSECONDS"})) return fn("EPOCH_NS", std::move(e));
  // The cast to TIMESTAMP_NS comes before formatting, so the value has nanosecond digits for %n to
  // print.
  if (is_one_of(w, {"NANOSECOND", "NANOSECONDS", "NS"}))
    return strftime_as(cast_to(std::move(e), timestamp_ns()), "%n", DataType{DataType::BigInt{}});
  // Each branch above moves the expression only once its word has matched, so on null the caller
  // still owns it and can go on using it.
  return nullptr;
}

// A quoted date such as '2024-01-31' is cast to DATE, giving DATE_DIFF a typed operand instead of
// a bare string; other expressions pass through untouched.
ExprPtr date_operand(ExprPtr x) { return is_literal_of<Literal::String>(*x) ? cast_to(std::move(x), type_date()) : std::move(x); }

// Expects the word in upper case. A lone M means minutes; months need at least MON.
std::optional<IntervalUnit> interval_unit(std::string_view text) {
  struct Row {
    std::initializer_list<std::string_view> words;
    IntervalUnit unit;
  };
  static const Row kRows[] = {
      {{"Y", "YEAR", "YEARS"}, IntervalUnit::Year},
      {{"Q", "QUARTER", "QUARTERS"}, IntervalUnit::Quarter},
      {{"MON", "MONS", "MONTH", "MONTHS"}, IntervalUnit::Month},
      {{"W", "WEEK", "WEEKS"}, IntervalUnit::Week},
      {{"D", "DAY", "DAYS"}, IntervalUnit::Day},
      {{"H", "HR", "HRS", "HOUR", "HOURS"}, IntervalUnit::Hour},
      {{"M", "MIN", "MINS", "MINUTE", "MINUTES"}, IntervalUnit::Minute},
      {{"S", "SEC", "SECS", "SECOND", "SECONDS"}, IntervalUnit::Second},
      {{"MS", "MILLISECOND", "MILLISECONDS"}, IntervalUnit::Millisecond},
      {{"US", "MICROSECOND", "MICROSECONDS"}, IntervalUnit::Microsecond},
  };
  for (const Row& row : kRows)
    if (is_one_of(text, row.words)) return row.unit;
  return std::nullopt;
}

// Unicode white space at either end: ASCII spaces and the multi-byte spaces in UTF-8.
std::string_view trim_space(std::string_view s) {
  static constexpr std::string_view kSpaces[] = {" ",      "\t",     "\n",     "\v",     "\f",     "\r",
                                                 "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
                                                 "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
                                                 "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F",
                                                 "\u3000"};
  // Passes repeat until one removes nothing, because the spaces can be mixed. With a no-break
  // space followed by an ASCII space, the first pass has already tried the ASCII one when it
  // removes the other, and the second pass takes the rest.
  for (bool trimmed = true; trimmed && !s.empty();) {
    trimmed = false;
    for (std::string_view space : kSpaces) {
      // Whole byte sequences are removed, so a multi-byte character is never split.
      if (s.starts_with(space)) s.remove_prefix(space.size()), trimmed = true;
      if (s.ends_with(space)) s.remove_suffix(space.size()), trimmed = true;
    }
  }
  return s;
}

// Plain range tests accept the negative char values that bytes of multi-byte text may have, which
// std::isdigit must not be given.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of "-?digits(.digits*)?" at the start of s; 0 when there is no number.
std::size_t number_prefix(std::string_view s) {
  std::size_t i = s.starts_with('-') ? 1 : 0;
  const std::size_t digits_from = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  // A lone minus sign or a leading point has no digits before it and counts as no number.
  if (i == digits_from) return 0;
  // The digits after the point are optional: "1." gives 2 and "-1.5 day" gives 4.
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
  }
  return i;
}

}  // namespace

// EPOCH_MS rounds to the nearest millisecond, and EPOCH's double has lost the last microseconds
// far from 1970: the value is cut to the unit first, which each then counts exactly.
ExprPtr duckdb_epoch_whole_seconds(ExprPtr t) {
  // Truncating also floors times before 1970: half a second before it gives -1, not 0.
  return cast_to(fn("EPOCH", fn("DATE_TRUNC", str("SECOND"), std::move(t))), DataType{DataType::BigInt{}});
}
// At 1.9996 seconds this gives 1999, where rounding would give 2000.
ExprPtr duckdb_epoch_millis(ExprPtr t) { return fn("EPOCH_MS", fn("DATE_TRUNC", str("MILLISECOND"), std::move(t))); }

// Takes exactly the unit, the amount and the date, in that order; the count isn't checked here, so
// the caller must ensure it.
ExprPtr build_duckdb_date_add(std::vector<ExprPtr> args) {
  const std::string w = unit_word(*args[0]).value_or("");
  ExprPtr amount = std::move(args[1]);
  ExprPtr date = std::move(args[2]);
  // DuckDB's intervals go no finer than microseconds, so nanoseconds are added to the integer
  // count and turned back into a timestamp.
  if (w == "NANOSECOND" || w == "NS")
    return fn("MAKE_TIMESTAMP_NS", bin(Kind::Add, epoch_ns(std::move(date)), std::move(amount)));
  IntervalUnit unit = IntervalUnit::Day;
  std::int64_t factor = 1;
  for (const AddUnit& row : kAddUnits)
    if (is_one_of(w, row.words)) unit = row.unit, factor = row.factor;
  // DATEADD(week, 3, d) becomes d plus an interval of 3 * 7 days; a factor of 1 adds no
  // multiplication.
  if (factor != 1) amount = bin(Kind::Mul, std::move(amount), num(factor));
  return bin(Kind::Add, std::move(date), interval(std::move(amount), unit));
}

// Takes exactly the unit, the start and the end, unchecked like the addition above.
ExprPtr build_duckdb_date_diff(std::vector<ExprPtr> args) {
  const std::string w = unit_word(*args[0]).value_or("");
  ExprPtr start = std::move(args[1]);
  ExprPtr end = std::move(args[2]);
  if (w == "WEEK" || w == "WK") {
    // Both sides are cut to the Monday of their week, so week boundaries are counted, not spans of
    // seven days. From Sunday 2024-01-07 to Monday 2024-01-08 the starts are January 1st and 8th,
    // which gives 1.
    auto week_start = [](ExprPtr x) { return fn("DATE_TRUNC", str("WEEK"), cast_to(std::move(x), type_date())); };
    return fn("DATE_DIFF", str("WEEK"), week_start(std::move(start)), week_start(std::move(end)));
  }
  // Here the end comes first, since the difference is a plain subtraction.
  if (w == "NANOSECOND" || w == "NS") return bin(Kind::Sub, epoch_ns(std::move(end)), epoch_ns(std::move(start)));
  return fn("DATE_DIFF", str(w), date_operand(std::move(start)), date_operand(std::move(end)));
}

ExprPtr build_duckdb_date_part(std::vector<ExprPtr> args) {
  ExprPtr e = std::move(args[1]);
  // Only reads the first argument, which is therefore still whole when the fallback below moves it
  // into DATE_PART.
  const std::optional<std::string> w = unit_word(*args[0]);
  if (!w) return fn("DATE_PART", std::move(args[0]), std::move(e));
  for (const PartField& row : kPartFields)
    if (is_one_of(*w, row.words)) return make_extract(std::move(e), row.field);
  // The EXTRACT fields have been tried by now. If this gives null, the expression hasn't been
  // moved and goes into the last EXTRACT.
  if (ExprPtr call = part_call(*w, e)) return call;
  // An unknown word is passed on as a custom field, in upper case.
  return make_extract(std::move(e), DateTimeField{DateTimeField::Custom{.value = *w}});
}

ExprPtr transform_duckdb_interval(Interval i) {
  // Captures the interval by reference and moves it out when called, so it includes changes made
  // before the call and may run only once, as the returned value.
  auto keep = [&] { return make_node(Kind::Interval, std::move(i)); };
  // DuckDB reads INTERVAL -1 YEAR as no interval: a negative amount is parenthesized.
  if (i.unit && i.this_ && number_literal_text(*i.this_).value_or("").starts_with('-')) {
    i.this_ = make_paren(std::move(i.this_));
    return keep();
  }
  // Only a string amount with no separate unit can hold the unit inside it.
  if (i.unit || !i.this_ || !is_literal_of<Literal::String>(*i.this_)) return keep();
  const std::string_view s = trim_space(*plain_string_text(i.this_.get()));
  const std::size_t n = number_prefix(s);
  // DuckDB cuts the fraction off a quantity before a unit keyword (INTERVAL '1.5' DAY is one
  // day) but reads it inside the text: a fractional quantity stays there.
  if (n == 0 || s.substr(0, n).find('.') != std::string_view::npos) return keep();
  // For '5 min' the number takes one character, and trimming the remainder leaves "min".
  const std::string_view rest = trim_space(s.substr(n));
  // Text with several parts, such as '1 day 2 hours', has digits and spaces in the remainder and
  // stays as written.
  if (rest.empty() || !std::ranges::all_of(rest, is_ascii_letter)) return keep();
  const std::optional<IntervalUnit> unit = interval_unit(ascii_uppercase(rest));
  // A word outside the unit table leaves the interval unchanged.
  if (!unit) return keep();
  // The amount remains a string and keeps its sign: '-3 days' becomes INTERVAL '-3' DAY.
  return interval(str(std::string(s.substr(0, n))), *unit);
}

}  // namespace trelvane::duckdb
