/*
 * Reads interval texts and expression nodes into exact values and turns them back into operand
 * expressions. Decimal text becomes a mantissa and a power-of-ten scale, and amounts in a unit are
 * then added to an accumulator of months, days and microseconds using overflow-checked 128-bit
 * integers. On the expression side, a value and unit are taken from an interval or cast node, and
 * the value can be rewritten as a parameter, number or negation for DATEADD. The last function
 * combines both sides: it checks each step around a difference before it takes the tree apart.
 * Failure is reported by an empty result, false or null.
 */
#include "normalization/postgres_interval.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "dialects/transform_notes.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/text_words.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using UInt128 = unsigned __int128;

constexpr Int128 kMicrosPerDay = Int128{86400000000};

// True for an empty view as well, so callers for whom emptiness matters test it separately.
bool all_digits(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

// The largest power that fits is 10^38, so an n of 39 or more gives none. The loop stops at the
// first overflow, which keeps a huge n cheap.
std::optional<Int128> power_of_ten(std::uint32_t n) {
  Int128 value = 1;
  for (std::uint32_t i = 0; i < n; ++i)
    if (__builtin_mul_overflow(value, Int128{10}, &value)) return std::nullopt;
  return value;
}

// Nearest integer to n / d (d > 0), halves away from zero.
Int128 rounded_quotient(Int128 n, Int128 d) {
  Int128 q = n / d;
  Int128 r = n % d;
  Int128 magnitude = r < 0 ? -r : r;
  // Comparing with d - magnitude avoids doubling the remainder, which could overflow. For -7 / 2,
  // q is -3 and the magnitude is 1; 1 >= 2 - 1 holds, so the result is -4.
  if (magnitude >= d - magnitude) q += n < 0 ? -1 : 1;
  return q;
}

struct UnitName {
  std::string_view name;
  IntervalUnit unit;
};

// Searched from the top, ignoring case. There is no entry for a lone M, so that letter gives no
// unit, while N stands for minutes.
constexpr UnitName kUnitNames[] = {
    {"Y", IntervalUnit::Year},      {"YEAR", IntervalUnit::Year},           {"YEARS", IntervalUnit::Year},
    {"Q", IntervalUnit::Quarter},   {"QUARTER", IntervalUnit::Quarter},     {"QUARTERS", IntervalUnit::Quarter},
    {"MONTH", IntervalUnit::Month}, {"MONTHS", IntervalUnit::Month},        {"W", IntervalUnit::Week},
    {"WEEK", IntervalUnit::Week},   {"WEEKS", IntervalUnit::Week},          {"D", IntervalUnit::Day},
    {"DAY", IntervalUnit::Day},     {"DAYS", IntervalUnit::Day},            {"H", IntervalUnit::Hour},
    {"HOUR", IntervalUnit::Hour},   {"HOURS", IntervalUnit::Hour},          {"N", IntervalUnit::Minute},
    {"MINUTE", IntervalUnit::Minute}, {"MINUTES", IntervalUnit::Minute},    {"S", IntervalUnit::Second},
    {"SECOND", IntervalUnit::Second}, {"SECONDS", IntervalUnit::Second},    {"MILLISECOND", IntervalUnit::Millisecond},
    {"MILLISECONDS", IntervalUnit::Millisecond}, {"MICROSECOND", IntervalUnit::Microsecond},
    {"MICROSECONDS", IntervalUnit::Microsecond}, {"NANOSECOND", IntervalUnit::Nanosecond},
    {"NANOSECONDS", IntervalUnit::Nanosecond},
};

// Falls back to Day both for a name that is not in the table and for a kind of node that carries
// no unit name, so the caller always gets a unit.
IntervalUnit unit_of_expression(const Expression& e) {
  switch (e.kind()) {
    case Kind::Year: return IntervalUnit::Year;
    case Kind::Month: return IntervalUnit::Month;
    case Kind::Var: return interval_unit_from_name(e.as<Var>().this_).value_or(IntervalUnit::Day);
    case Kind::Identifier: return interval_unit_from_name(e.as<Identifier>().name).value_or(IntervalUnit::Day);
    case Kind::Column: return interval_unit_from_name(e.as<Column>().name.name).value_or(IntervalUnit::Day);
    default: return IntervalUnit::Day;
  }
}

// ':name' or ':2' as a colon-style parameter; none for any other text.
std::optional<Parameter> colon_parameter(std::string_view text) {
  if (text.size() < 2 || text.front() != ':') return std::nullopt;
  std::string_view name = text.substr(1);
  // The cast matters because isalnum is undefined for negative char values, which bytes above 127
  // can be.
  if (!std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
    return std::nullopt;
  Parameter p;
  p.style = ParameterStyle::Colon;
  std::uint32_t index = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  // A name becomes an index only if it is all digits and fits 32 bits. ':2' gives index 2, while
  // ':2a' and ':99999999999' keep their text as a name.
  if (all_digits(name) && ec == std::errc() && end == name.data() + name.size()) p.index = index;
  else p.name = std::string(name);
  return p;
}

// Consumes the expression. An existing negation is unwrapped instead of being wrapped again, so
// negating -x gives x.
ExprPtr negated(ExprPtr e) {
  if (e->kind() == Kind::Neg) return std::move(e->as<UnaryOp>().this_);
  UnaryOp neg;
  neg.this_ = std::move(e);
  return make_node(Kind::Neg, std::move(neg));
}

// A floating-point value as a number literal: the shortest round-trip decimal, or a plain
// integer (saturating at 64 bits) when it is whole.
ExprPtr number_of(double value) {
  if (std::isfinite(value) && value == std::trunc(value)) {
    // This constant rounds to 2^63 as a double. Values at or beyond it are caught before the cast,
    // which would be undefined for them. A whole -0.0 passes through the cast and comes out as
    // plain 0.
    constexpr double high = 9223372036854775807.0;
    if (value >= high) return make_number_literal(std::numeric_limits<std::int64_t>::max());
    if (value <= -high) return make_number_literal(std::numeric_limits<std::int64_t>::min());
    return make_number_literal(static_cast<std::int64_t>(value));
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return make_number_text(std::string(buffer, end));
}

std::optional<double> read_double(std::string_view text) {
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  std::string copy(ascii_trimmed(text));
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  // The number must use up the whole trimmed text: '2x' stops at the x and gives none.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// months or microseconds += amount * factor / divisor, rounded.
bool add_scaled(Int128& target, ScaledDecimal amount, Int128 factor, Int128 divisor) {
  // The sum is written to the target even when it overflows, so after false the target must not be
  // used.
  auto product = decimal_to_scaled_integer(amount.mantissa, factor, divisor, amount.scale);
  return product && !__builtin_add_overflow(target, *product, &target);
}

}  // namespace

std::optional<ScaledDecimal> parse_postgres_interval_text(std::string_view text) {
  text = ascii_trimmed(text);
  std::int32_t exponent = 0;
  if (auto mark = text.find_first_of("eE"); mark != std::string_view::npos) {
    std::string_view digits = text.substr(mark + 1);
    text = text.substr(0, mark);
    if (digits.empty()) return std::nullopt;
    const bool negative = digits.front() == '-';
    // The sign is taken off by hand because from_chars does not accept a leading '+'. What remains
    // must be digits only, so a second sign is rejected.
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || !all_digits(digits)) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (ec != std::errc()) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // One side of the point may be empty, so '5.' and '.5' are both read, but a point alone or an
  // empty text is not. A second point lands in the fraction and fails the digit test.
  if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  Int128 mantissa = 0;
  for (char c : std::string(whole) + std::string(fraction))
    if (__builtin_mul_overflow(mantissa, Int128{10}, &mantissa) ||
        __builtin_add_overflow(mantissa, Int128{c - '0'}, &mantissa))
      return std::nullopt;
  if (negative) mantissa = -mantissa;
  // The exponent moves the point: '2.5e-1' has mantissa 25 and scale 1 + 1 = 2, which is 0.25. For
  // '1.5e3' the scale is 1 - 3 = -2, so the mantissa 15 is multiplied by 100 and the scale becomes
  // 0.
  std::int64_t scale = static_cast<std::int64_t>(fraction.size()) - exponent;
  if (scale < 0) {
    auto factor = power_of_ten(static_cast<std::uint32_t>(-scale));
    if (!factor || __builtin_mul_overflow(mantissa, *factor, &mantissa)) return std::nullopt;
    scale = 0;
  }
  // Rejects a scale above 38, so 10^scale can be computed for each number returned from here.
  if (!power_of_ten(static_cast<std::uint32_t>(scale))) return std::nullopt;
  return ScaledDecimal{mantissa, static_cast<std::uint32_t>(scale)};
}

std::optional<Int128> decimal_to_scaled_integer(Int128 x, Int128 y, Int128 z, std::uint32_t k) {
  auto p = power_of_ten(k);
  Int128 divisor = 0, product = 0;
  // Both products are formed exactly before the single division, so rounding happens once. With x
  // = 15, y = 12, z = 1 and k = 1 this is 180 / 10 = 18: one and a half years in months.
  if (!p || __builtin_mul_overflow(z, *p, &divisor) || divisor <= 0 || __builtin_mul_overflow(x, y, &product))
    return std::nullopt;
  return rounded_quotient(product, divisor);
}

std::optional<IntervalUnit> interval_unit_from_name(std::string_view name) {
  name = ascii_trimmed(name);
  for (const UnitName& entry : kUnitNames)
    if (ascii_iequals(name, entry.name)) return entry.unit;
  return std::nullopt;
}

std::optional<std::pair<ExprPtr, IntervalUnit>> interval_from_text(std::string_view text) {
  text = ascii_trimmed(text);
  // The first blank divides number from unit. A text without one, such as '2', gives none, and
  // callers then take the unit from the node instead. Further blanks before the unit are trimmed
  // by the name lookup.
  auto gap = std::ranges::find_if(text, is_ascii_space);
  if (gap == text.end()) return std::nullopt;
  std::string_view number = text.substr(0, static_cast<std::size_t>(gap - text.begin()));
  auto unit = interval_unit_from_name(text.substr(number.size()));
  auto value = read_double(number);
  if (!unit || !value) return std::nullopt;
  return std::make_pair(make_number_text(std::string(number)), *unit);
}

std::optional<std::pair<ExprPtr, IntervalUnit>> interval_value_and_unit(const Expression& e) {
  if (e.kind() == Kind::Cast && std::holds_alternative<DataType::Interval>(e.as<Cast>().to.v)) {
    const auto& cast = e.as<Cast>();
    if (!cast.this_) return std::nullopt;
    // A unit written inside the literal wins over the one named by the type: if the text reads as
    // '3 hours', the declared unit is not consulted.
    if (auto text = plain_string_literal_text(*cast.this_))
      if (auto read = interval_from_text(*text)) return read;
    const auto& unit = std::get<DataType::Interval>(cast.to.v).unit;
    // The value is copied, so the caller's tree stays intact and the returned pair owns its own
    // node.
    return std::make_pair(copy_node(*cast.this_),
                          unit ? interval_unit_from_name(*unit).value_or(IntervalUnit::Day) : IntervalUnit::Day);
  }
  if (e.kind() != Kind::Interval) return std::nullopt;
  const auto& interval = e.as<Interval>();
  if (interval.this_)
    if (auto text = plain_string_literal_text(*interval.this_))
      if (auto read = interval_from_text(*text)) return read;
  // An interval without a value counts as zero.
  ExprPtr value = interval.this_ ? copy_node(*interval.this_) : make_number_literal(0);
  IntervalUnit unit = IntervalUnit::Day;
  if (interval.unit) {
    if (const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v)) unit = simple->unit;
    else if (const auto* expr = std::get_if<IntervalUnitSpec::Expr>(&interval.unit->v); expr && expr->value)
      unit = unit_of_expression(*expr->value);
  }
  return std::make_pair(std::move(value), unit);
}

ExprPtr interval_quantity_operand(ExprPtr quantity, bool negate) {
  if (auto text = plain_string_literal_text(*quantity))
    if (auto parameter = colon_parameter(*text)) {
      ExprPtr node = make_node(Kind::Parameter, std::move(*parameter));
      return negate ? negated(std::move(node)) : std::move(node);
    }
  // Numeric strings and number literals take the same path, so the minus sign goes into the
  // literal itself: '3' with negate set becomes -3 rather than a negation node around 3.
  auto text = plain_string_literal_text(*quantity);
  if (!text) text = number_literal_text(*quantity);
  if (text)
    if (auto value = read_double(*text)) return number_of(negate ? -*value : *value);
  return negate ? negated(std::move(quantity)) : std::move(quantity);
}

// Takes ownership of both expressions. The argument order is unit, quantity, date, with the unit
// passed as an identifier rather than a string.
ExprPtr dateadd_days(ExprPtr quantity, bool negate, ExprPtr date) {
  std::vector<ExprPtr> args;
  args.push_back(make_node(Kind::Identifier, make_identifier("DAY")));
  args.push_back(interval_quantity_operand(std::move(quantity), negate));
  args.push_back(std::move(date));
  return make_function_expr("DATEADD", std::move(args));
}

bool is_integer_quantity(const Expression& e) {
  const Expression* node = &e;
  // Signs and parentheses are peeled off in a loop, in whatever order they are nested, until the
  // operand itself is reached. A wrapper with no operand ends the loop with null and counts as not
  // an integer.
  while (node && (node->kind() == Kind::Neg || node->kind() == Kind::Paren))
    node = node->kind() == Kind::Neg ? node->as<UnaryOp>().this_.get() : node->as<Paren>().this_.get();
  if (!node) return false;
  if (node->kind() == Kind::Parameter || node->kind() == Kind::Placeholder) return true;
  auto text = number_literal_text(*node);
  if (!text) return false;
  std::string_view digits = *text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  std::int64_t value = 0;
  // Parsing starts after the sign, since from_chars would refuse a '+'. A point or an exponent
  // fails the digit test, so 2.0 is not an integer quantity here.
  auto [end, ec] = std::from_chars(text->data() + (text->size() - digits.size()), text->data() + text->size(), value);
  return !digits.empty() && all_digits(digits) && ec == std::errc() && end == text->data() + text->size();
}

// For 1.5 units of 7 days, mantissa 15 and scale 1 give a product of 105; divided by 10 that is 10
// whole days with remainder 5, or 43200000000 microseconds. After false the accumulator may be
// partly changed and must be discarded.
bool add_interval_days(IntervalAccumulator& acc, ScaledDecimal amount, UInt128 days_per_unit) {
  auto divisor = power_of_ten(amount.scale);
  if (!divisor || days_per_unit > static_cast<UInt128>(std::numeric_limits<Int128>::max())) return false;
  Int128 product = 0;
  if (__builtin_mul_overflow(amount.mantissa, static_cast<Int128>(days_per_unit), &product)) return false;
  const Int128 whole = product / *divisor;
  if (__builtin_add_overflow(acc.days, whole, &acc.days)) return false;
  if (const Int128 remainder = product - whole * *divisor; remainder != 0) {
    auto micros = decimal_to_scaled_integer(remainder, kMicrosPerDay, 1, amount.scale);
    if (!micros || __builtin_add_overflow(acc.microseconds, *micros, &acc.microseconds)) return false;
    acc.has_time_part = true;
  }
  // Spilled fractions can add up to a day or more. The carry keeps the microseconds strictly
  // within one day either way, and since division truncates toward zero, the carry has the sign of
  // the microseconds.
  if (acc.microseconds >= kMicrosPerDay || acc.microseconds <= -kMicrosPerDay) {
    const Int128 carry = acc.microseconds / kMicrosPerDay;
    if (__builtin_add_overflow(acc.days, carry, &acc.days)) return false;
    acc.microseconds -= carry * kMicrosPerDay;
  }
  return true;
}

// Units 0-4 become months, rounded to a whole month; 5 splits into months and days; 6 and 7 go
// through days; 8-13 become microseconds. 1.5 years is 15 * 12 / 10 = 18 months. A unit above 13
// returns false.
bool accumulate_interval_amount(IntervalAccumulator& acc, ScaledDecimal amount, std::uint8_t unit) {
  static constexpr Int128 kMonthFactors[] = {12000, 1200, 120, 12, 3};
  static constexpr Int128 kMicroFactors[] = {3600000000, 60000000, 1000000, 1000, 1, 1};
  if (unit <= 7) acc.has_date_part = true;
  else acc.has_time_part = true;
  if (unit <= 4) return add_scaled(acc.months, amount, kMonthFactors[unit], 1);
  // Nanoseconds are the one unit smaller than the stored resolution, hence the divisor: 1500 of
  // them are 1.5 microseconds and round to 2.
  if (unit >= 8 && unit <= 13) return add_scaled(acc.microseconds, amount, kMicroFactors[unit - 8], unit == 13 ? 1000 : 1);
  if (unit == 5) {
    // The fraction of a month is counted as part of 30 days: 1.5 months adds 1 month, and the
    // remainder 5 at scale 1 gives 150 / 10 = 15 days.
    auto divisor = power_of_ten(amount.scale);
    if (!divisor) return false;
    const Int128 whole = amount.mantissa / *divisor;
    if (__builtin_add_overflow(acc.months, whole, &acc.months)) return false;
    const Int128 remainder = amount.mantissa - whole * *divisor;
    return remainder == 0 || add_interval_days(acc, {remainder, amount.scale}, 30);
  }
  if (unit == 6) return add_interval_days(acc, amount, 7);
  if (unit == 7) return add_interval_days(acc, amount, 1);
  return false;
}

namespace {
// Seconds are kept as decimal text so that 0.001 and 0.000001 reach the number literal exactly as
// written, with no floating-point step. A unit without a row makes the caller give up.
struct UnitSeconds {
  IntervalUnit unit;
  std::string_view seconds;
};
constexpr UnitSeconds kFixedUnitSeconds[] = {
    {IntervalUnit::Week, "604800"}, {IntervalUnit::Day, "86400"},      {IntervalUnit::Hour, "3600"},
    {IntervalUnit::Minute, "60"},   {IntervalUnit::Second, "1"},        {IntervalUnit::Millisecond, "0.001"},
    {IntervalUnit::Microsecond, "0.000001"},
};
// Stops at an empty pair of parentheses instead of returning null, so the result is null only if
// the argument was.
Expression* inside_parens(Expression* x) {
  while (x && x->kind() == Kind::Paren && x->as<Paren>().this_) x = x->as<Paren>().this_.get();
  return x;
}
}  // namespace

ExprPtr stepped_difference_seconds(ExprPtr& value, const std::function<ExprPtr(ExprPtr)>& seconds_of) {
  // The steps down the chain's left side, outermost first, to the difference they step
  // (a - b + INTERVAL '1 second' + INTERVAL '1 second'), walked without the native stack.
  std::vector<Expression*> steps;
  for (Expression* x = inside_parens(value.get()); x && (x->kind() == Kind::Add || x->kind() == Kind::Sub);
       x = inside_parens(x->as<BinaryOp>().left.get())) {
    const auto& step = x->as<BinaryOp>();
    if (!step.left || !step.right) return nullptr;
    steps.push_back(x);
    // The innermost step is the one whose left side is the difference itself. Going further would
    // walk into the a - b, which is also a Sub node.
    if (moment_difference(*step.left)) break;
  }
  if (steps.empty() || !moment_difference(*steps.back()->as<BinaryOp>().left)) return nullptr;
  std::vector<ExprPtr> step_seconds;
  for (Expression* x : steps) {
    // Works on copies, so returning null from this loop leaves the caller's tree unchanged.
    auto count = interval_value_and_unit(*x->as<BinaryOp>().right);
    const auto* row = count ? std::ranges::find_if(kFixedUnitSeconds, [&](const UnitSeconds& r) { return r.unit == count->second; })
                            : std::end(kFixedUnitSeconds);
    // Months and years have no fixed count of seconds: the step cannot be added to the difference's.
    if (row == std::end(kFixedUnitSeconds) || !is_integer_quantity(*count->first)) {
      dialects::note_unsupported("the seconds of a difference of two moments stepped by an interval of months, years or a fraction,");
      return nullptr;
    }
    step_seconds.push_back(make_binary(Kind::Mul, make_paren(std::move(count->first)), make_number_text(std::string(row->seconds))));
  }
  // Moves the difference out of the tree, so from here on `value` is no longer complete and the
  // caller must replace it with the result. That is why each step has been checked first.
  ExprPtr seconds = seconds_of(std::move(steps.back()->as<BinaryOp>().left));
  // Rebuilds from the innermost step outward, keeping each step's own operator. With S as the
  // difference's seconds, + 2 days - 1 hour becomes ((S + (2) * 86400) - (1) * 3600).
  for (std::size_t i = steps.size(); i-- > 0;)
    seconds = make_paren(make_binary(steps[i]->kind(), std::move(seconds), std::move(step_seconds[i])));
  return seconds;
}

}  // namespace trelvane::normalization
