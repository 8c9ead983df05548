/*
 * Parses PostgreSQL interval text into months, days and microseconds, and writes such a value back
 * as verbose text or as a list of date parts. The outer parser strips blanks, a leading '@' and a
 * trailing 'ago', then picks the ISO reader if the first character after any signs is P, and the
 * verbose reader otherwise. Both readers add into one accumulator, so repeated units sum up. The
 * qualifier then cuts or rounds the result, and 'ago' negates it last. A reader that returns false
 * may leave the accumulator half filled; the outer parser discards it and returns none.
 */
#include "normalization/postgres_interval_literal.h"

#include <limits>
#include <string>
#include <vector>

#include "core/text_case.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::normalization {
namespace {

constexpr Int128 kMicrosPerHour = 3'600'000'000;
constexpr Int128 kMicrosPerMinute = 60'000'000;
constexpr Int128 kMicrosPerSecond = 1'000'000;
constexpr Int128 kMicrosPerDay = 86'400'000'000;
constexpr std::uint8_t kMonth = 5, kDay = 7, kMinute = 9, kSecond = 10;

// The lowest 128-bit value has no positive counterpart, so it is checked for before a negation.
constexpr Int128 kInt128Min = static_cast<Int128>(static_cast<unsigned __int128>(1) << 127);

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim_front(std::string_view t) {
  while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
  return t;
}
std::string_view trim_back(std::string_view t) {
  while (!t.empty() && is_blank(t.back())) t.remove_suffix(1);
  return t;
}

// The views point into `text`, which must outlive them. Runs of blanks yield no empty words.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<Int128> power_of_ten(std::uint32_t n) {
  Int128 value = 1;
  for (std::uint32_t i = 0; i < n; ++i)
    if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
  return value;
}

// On overflow the wrapped sum is still stored in the target, so a false result means the value is
// lost.
bool add(Int128& target, Int128 amount) { return !__builtin_add_overflow(target, amount, &target); }

// Drops the remainder of `value` modulo `unit` (remainder with the sign of the value).
void truncate_to(Int128& value, Int128 unit) { value -= value % unit; }

// Reads years-months such as '1-2', which is 1 * 12 + 2 = 14 months. The caller has already taken
// off the leading sign, passes it separately and has found a dash in `rest`. The sign covers both
// fields, so '-1-2' is -14.
bool add_years_months(IntervalAccumulator& a, std::string_view rest, Int128 sign) {
  const auto dash = rest.find('-');
  // Both fields must be present and there must be exactly one dash.
  if (dash == 0 || dash + 1 >= rest.size() || rest.find('-', dash + 1) != std::string_view::npos) return false;
  auto years = parse_interval_integer(rest.substr(0, dash));
  auto months = parse_interval_integer(rest.substr(dash + 1));
  if (!years || !months || rest[dash + 1] == '+' || rest[dash + 1] == '-') return false;
  Int128 total = 0;
  if (__builtin_mul_overflow(*years, 12, &total) || !add(total, *months) || __builtin_mul_overflow(total, sign, &total))
    return false;
  a.has_date_part = true;
  return add(a.months, total);
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of a count glued to the unit after it ('1w', '1.5days'); 0 when there is none.
std::size_t glued_count_length(std::string_view piece) {
  std::size_t n = piece.starts_with('+') || piece.starts_with('-') ? 1 : 0;
  const std::size_t digits = n;
  while (n < piece.size() && ((piece[n] >= '0' && piece[n] <= '9') || piece[n] == '.')) ++n;
  if (n == digits || n == piece.size() || !is_ascii_letter(piece[n])) return 0;
  // Splits only when the letters name a unit. Otherwise the piece stays whole and its letters are
  // left for the number parser to judge.
  return postgres_interval_unit_from_name(piece.substr(n)) ? n : 0;
}

// The words PostgreSQL reads a verbose interval in: split at blanks and commas, a sign standing
// apart joined to the count after it ('1 month - 1 day'), a count glued to its unit split off.
std::vector<std::string> verbose_words(std::string_view text) {
  // Owned strings rather than views, because joining a detached sign to its count creates text
  // that does not exist in the input.
  std::vector<std::string> words;
  std::string sign;
  for (std::string_view word : words_of(text)) {
    // One blank-separated word can hold several pieces: 'day,2' becomes 'day' and '2'. Empty
    // pieces, as from doubled commas, are skipped.
    while (!word.empty()) {
      const std::size_t comma = word.find(',');
      const std::string_view piece = word.substr(0, comma);
      word = comma == std::string_view::npos ? std::string_view{} : word.substr(comma + 1);
      if (piece.empty()) continue;
      if (piece == "+" || piece == "-") {
        sign = piece;
        continue;
      }
      const std::size_t glued = glued_count_length(piece);
      words.push_back(sign + std::string(glued ? piece.substr(0, glued) : piece));
      if (glued) words.emplace_back(piece.substr(glued));
      sign.clear();
    }
  }
  // A sign with nothing after it is kept as a word of its own, so the reader fails on it instead
  // of silently dropping it.
  if (!sign.empty()) words.push_back(sign);
  return words;
}

// Consumes words from left to right: a time with colons, a years-months pair, or a count followed
// by its unit. Each word carries its own sign, so '-1 02:03' is minus one day plus 7380000000
// microseconds.
bool read_verbose(IntervalAccumulator& a, std::string_view text, std::uint8_t default_unit) {
  const std::vector<std::string> words = verbose_words(text);
  if (words.empty()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word.find(':') != std::string_view::npos) {
      auto micros = parse_interval_time_text(word);
      if (!micros || !add(a.microseconds, *micros)) return false;
      a.has_time_part = true;
      continue;
    }
    std::string_view rest = word;
    Int128 sign = 1;
    if (rest.starts_with('+') || rest.starts_with('-')) {
      sign = rest.front() == '-' ? -1 : 1;
      rest.remove_prefix(1);
    }
    // The leading sign is already gone from `rest`, so a dash found here is inside the word and
    // marks years-months.
    if (rest.find('-') != std::string_view::npos) {
      if (!add_years_months(a, rest, sign)) return false;
      continue;
    }
    auto number = parse_postgres_interval_text(word);
    if (!number) return false;
    if (i + 1 < words.size()) {
      if (auto unit = postgres_interval_unit_from_name(words[i + 1])) {
        if (!accumulate_interval_amount(a, *number, *unit)) return false;
        // Steps over the unit word just used; the loop's own increment moves on to the next count.
        ++i;
        continue;
      }
      // A count directly before a time means days, as in '1 02:03'. The time word is not consumed
      // here but read in the next round.
      if (words[i + 1].find(':') != std::string_view::npos) {
        if (!add_interval_days(a, *number, 1)) return false;
        a.has_date_part = true;
        continue;
      }
      return false;
    }
    // A bare number is accepted only as the entire text. '5' takes the default unit, while the
    // trailing 2 in '1 day 2' makes the text invalid.
    if (words.size() != 1 || !accumulate_interval_amount(a, *number, default_unit)) return false;
  }
  return true;
}

// Reads the date-like form, such as P0001-02-03T04:05:06, which gives 14 months, 3 days and
// 14706000000 microseconds. All four parts are parsed before the accumulator is touched.
bool read_iso_alternative(IntervalAccumulator& a, std::string_view date, std::string_view time) {
  std::vector<std::string_view> parts;
  for (std::size_t dash = date.find('-'); dash != std::string_view::npos; dash = date.find('-')) {
    parts.push_back(date.substr(0, dash));
    date.remove_prefix(dash + 1);
  }
  parts.push_back(date);
  if (parts.size() != 3) return false;
  auto years = parse_postgres_interval_text(parts[0]);
  auto months = parse_postgres_interval_text(parts[1]);
  auto days = parse_postgres_interval_text(parts[2]);
  auto micros = parse_interval_time_text(time);
  if (!years || !months || !days || !micros) return false;
  if (!accumulate_interval_amount(a, *years, 3) || !accumulate_interval_amount(a, *months, kMonth) ||
      !accumulate_interval_amount(a, *days, kDay) || !add(a.microseconds, *micros))
    return false;
  a.has_date_part = a.has_time_part = true;
  return true;
}

// Collects characters until a designator letter closes the number. In 'P1Y2MT3M' the first M adds
// 2 months and the second, after T, adds 3 minutes.
bool read_iso_designators(IntervalAccumulator& a, std::string_view body) {
  std::string number;
  bool in_time = false;
  for (char c : body) {
    const char upper = ascii_upper(c);
    if (upper == 'T') {
      // A T may not interrupt a number that still lacks its designator.
      if (!number.empty()) return false;
      in_time = true;
      continue;
    }
    std::optional<std::uint8_t> unit;
    switch (upper) {
      case 'Y': unit = std::uint8_t{3}; break;
      case 'M': unit = in_time ? kMinute : kMonth; break;
      case 'W': unit = std::uint8_t{6}; break;
      case 'D': unit = kDay; break;
      case 'H': unit = std::uint8_t{8}; break;
      case 'S': unit = kSecond; break;
      default: break;
    }
    if (!unit) {
      // Signs, points and stray characters alike are collected here; the decimal parser rejects
      // what is not a number once a designator arrives.
      number.push_back(c);
      continue;
    }
    if (number.empty()) return false;
    auto amount = parse_postgres_interval_text(number);
    if (!amount || !accumulate_interval_amount(a, *amount, *unit)) return false;
    number.clear();
  }
  // Digits left over without a designator, as in 'P1Y2', make the text invalid.
  return number.empty();
}

bool read_iso(IntervalAccumulator& a, std::string_view text) {
  Int128 sign = 1;
  if (text.starts_with('+') || text.starts_with('-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  if (text.empty() || ascii_upper(text.front()) != 'P') return false;
  std::string_view body = text.substr(1);
  if (body.empty()) return false;
  const auto t = body.find_first_of("Tt");
  bool read = false;
  if (t != std::string_view::npos) {
    std::string_view date = body.substr(0, t);
    std::string_view time = body.substr(t + 1);
    // Both tests are needed: 'P-1Y-2MT3H' also has two dashes before the T, but no colon after it,
    // and belongs to the designator form.
    if (std::ranges::count(date, '-') == 2 && time.find(':') != std::string_view::npos) {
      if (!read_iso_alternative(a, date, time)) return false;
      read = true;
    }
  }
  if (!read && !read_iso_designators(a, body)) return false;
  // The outer sign applies on top of the signs inside: '-P1DT-2H' gives -1 day and +7200000000
  // microseconds.
  return !__builtin_mul_overflow(a.months, sign, &a.months) && !__builtin_mul_overflow(a.days, sign, &a.days) &&
         !__builtin_mul_overflow(a.microseconds, sign, &a.microseconds);
}

// Drops what is finer than the qualifier's last field and keeps the coarser components. Only case
// 10 can fail, since the truncations move toward zero and cannot overflow.
bool apply_qualifier(IntervalAccumulator& a, const IntervalQualifier& q) {
  switch (q.end) {
    case 0: truncate_to(a.months, 12000); a.days = a.microseconds = 0; break;
    case 1: truncate_to(a.months, 1200); a.days = a.microseconds = 0; break;
    case 2: truncate_to(a.months, 120); a.days = a.microseconds = 0; break;
    // Whole years remain: 14 months become 12, and -14 become -12.
    case 3: truncate_to(a.months, 12); a.days = a.microseconds = 0; break;
    case 4: truncate_to(a.months, 3); a.days = a.microseconds = 0; break;
    case 5: a.days = a.microseconds = 0; break;
    case 6: truncate_to(a.days, 7); a.microseconds = 0; break;
    case 7: a.microseconds = 0; break;
    case 8: truncate_to(a.microseconds, kMicrosPerHour); break;
    case 9: truncate_to(a.microseconds, kMicrosPerMinute); break;
    case 10:
      // Rounds to the requested number of decimals instead of truncating. With precision 2, the
      // step is 10^4, so 1234500 microseconds become 123 steps, or 1230000.
      if (q.second_precision && *q.second_precision < 6) {
        auto step = power_of_ten(6 - *q.second_precision);
        auto rounded = decimal_to_scaled_integer(a.microseconds, 1, *step, 0);
        if (!rounded || __builtin_mul_overflow(*rounded, *step, &a.microseconds)) return false;
      }
      // Rounding can reach a full day: 23:59:59.6 at precision 0 becomes 86400000000 microseconds,
      // which turns into one day and zero time. Longer times are carried the same way, so 25 hours
      // become 1 day and 1 hour.
      if (a.microseconds >= kMicrosPerDay || a.microseconds <= -kMicrosPerDay) {
        const Int128 whole = a.microseconds / kMicrosPerDay;
        if (!add(a.days, whole)) return false;
        a.microseconds -= whole * kMicrosPerDay;
      }
      break;
    case 11: truncate_to(a.microseconds, 1000); break;
    default: break;
  }
  return true;
}

}  // namespace

// Accepts hours:minutes with optional seconds, so '1:30' is 90 minutes, not 90 seconds. The sign
// is removed first and applied to the finished total, which makes '-1:30' minus 90 minutes rather
// than minus one hour plus 30 minutes.
std::optional<Int128> parse_interval_time_text(std::string_view text) {
  Int128 sign = 1;
  if (text.starts_with('+') || text.starts_with('-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  std::vector<std::string_view> pieces;
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':')) {
    pieces.push_back(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  pieces.push_back(text);
  if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
  auto hours = parse_postgres_interval_text(pieces[0]);
  auto minutes = parse_postgres_interval_text(pieces[1]);
  // Hours and minutes must be whole numbers, and minutes must be 0 to 59. Hours have no upper
  // limit of their own beyond overflow, so '100:00' is valid.
  if (!hours || !minutes || hours->scale != 0 || minutes->scale != 0 || minutes->mantissa < 0 ||
      minutes->mantissa > 59)
    return std::nullopt;
  Int128 total = 0;
  if (__builtin_mul_overflow(hours->mantissa, kMicrosPerHour, &total) || !add(total, minutes->mantissa * kMicrosPerMinute))
    return std::nullopt;
  if (pieces.size() == 3) {
    auto seconds = parse_postgres_interval_text(pieces[2]);
    if (!seconds || seconds->mantissa < 0) return std::nullopt;
    auto scale = power_of_ten(seconds->scale);
    Int128 limit = 0;
    // Tests seconds < 60 without dividing: 59.5 is mantissa 595 at scale 1 and is compared with
    // 600.
    if (!scale || __builtin_mul_overflow(*scale, 60, &limit) || seconds->mantissa >= limit) return std::nullopt;
    // Digits beyond the sixth are rounded, so 59.9999999 seconds yield a full 60000000
    // microseconds. The range check came first, and the total simply runs into the next minute.
    auto micros = decimal_to_scaled_integer(seconds->mantissa, kMicrosPerSecond, 1, seconds->scale);
    if (!micros || !add(total, *micros)) return std::nullopt;
  }
  if (__builtin_mul_overflow(total, sign, &total)) return std::nullopt;
  return total;
}

std::optional<IntervalAccumulator> parse_postgres_interval(std::string_view text,
                                                           std::optional<IntervalQualifier> qualifier) {
  text = trim_back(trim_front(text));
  if (text.starts_with('@')) text = trim_front(text.substr(1));
  bool ago = false;
  if (text.size() >= 3 && ascii_iequals(text.substr(text.size() - 3), "ago")) {
    text = trim_back(text.substr(0, text.size() - 3));
    ago = true;
  }
  // Used only to choose the reader. The readers get `text` with its signs still on, because they
  // have to apply them.
  std::string_view unsigned_text = text;
  while (unsigned_text.starts_with('+') || unsigned_text.starts_with('-')) unsigned_text.remove_prefix(1);
  IntervalAccumulator a;
  const bool iso = !unsigned_text.empty() && ascii_upper(unsigned_text.front()) == 'P';
  // The unit for a text that is just a number: the qualifier's first field, or seconds without
  // one, so '5' is 5000000 microseconds.
  const std::uint8_t default_unit = qualifier ? qualifier->start : kSecond;
  if (!(iso ? read_iso(a, text) : read_verbose(a, text, default_unit))) return std::nullopt;
  if (qualifier && !apply_qualifier(a, *qualifier)) return std::nullopt;
  // Negates what was read, signs included: '1 day 2 hours ago' gives -1 day and -7200000000
  // microseconds, and '-1 day ago' gives +1 day.
  if (ago) {
    if (a.months == kInt128Min || a.days == kInt128Min || a.microseconds == kInt128Min) return std::nullopt;
    a.months = -a.months;
    a.days = -a.days;
    a.microseconds = -a.microseconds;
  }
  return a;
}

namespace {

std::string integer_text(Int128 value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic is defined even for the lowest value, whose magnitude of 2^127
  // does not fit the signed type.
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  std::string digits;
  // The body runs at least once, so zero gives '0' instead of an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

// The separating blank goes in only when text is already there, so the result has none at either
// end.
void append_count(std::string& text, std::string count, std::string_view unit, bool one) {
  if (!text.empty()) text += ' ';
  text += count;
  text += ' ';
  text += unit;
  if (!one) text += 's';
}

}  // namespace

std::string verbose_interval_text(const IntervalAccumulator& interval) {
  std::string text;
  // Zero amounts are left out, and both 1 and -1 take the singular.
  const auto count = [&](Int128 amount, std::string_view unit) {
    if (amount != 0) append_count(text, integer_text(amount), unit, amount == 1 || amount == -1);
  };
  // Division and remainder both keep the sign of the value, so each part states its own: -14
  // months read '-1 year -2 months'.
  count(interval.months / 12, "year");
  count(interval.months % 12, "month");
  count(interval.days, "day");
  const Int128 micros = interval.microseconds;
  count(micros / kMicrosPerHour, "hour");
  count(micros % kMicrosPerHour / kMicrosPerMinute, "minute");
  const Int128 seconds = micros % kMicrosPerMinute;
  if (seconds % kMicrosPerSecond == 0) {
    count(seconds / kMicrosPerSecond, "second");
  } else {
    // A fraction of a second to its microseconds, its trailing zeros left off.
    std::string fraction = integer_text((seconds < 0 ? -seconds : seconds) % kMicrosPerSecond);
    // Padding to six digits keeps the place value: 50 microseconds become '000050', then '00005'
    // once trailing zeros are cut. The fraction is not zero in this branch, so the trimming loop
    // stops before the string is empty.
    fraction.insert(0, 6 - fraction.size(), '0');
    while (fraction.back() == '0') fraction.pop_back();
    // The sign is written separately because it would vanish when the whole part is zero: -500000
    // microseconds must read '-0.5 seconds'.
    const std::string whole = (seconds < 0 ? "-" : "") + integer_text((seconds < 0 ? -seconds : seconds) / kMicrosPerSecond);
    append_count(text, whole + "." + fraction, "second", false);
  }
  // An interval with all components zero still needs a count and a unit to be readable as an
  // interval.
  return text.empty() ? "0 days" : text;
}

// Returns all six parts in a fixed order, zeros included. Hours are not carried into days:
// 90061000001 microseconds give 25 hours, 1 minute, 1 second and 1 microsecond. The parts of a
// negative time are each negative or zero, so they add back up to the original value.
std::array<std::pair<std::string_view, Int128>, 6> postgres_interval_parts(const IntervalAccumulator& interval) {
  const Int128 hours = interval.microseconds / kMicrosPerHour;
  const Int128 rest = interval.microseconds - hours * kMicrosPerHour;
  return {{{"MONTH", interval.months},
           {"DAY", interval.days},
           {"HOUR", hours},
           {"MINUTE", rest / kMicrosPerMinute},
           {"SECOND", (rest % kMicrosPerMinute) / kMicrosPerSecond},
           {"MICROSECOND", rest % kMicrosPerSecond}}};
}

}  // namespace trelvane::normalization
