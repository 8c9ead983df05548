#include "optimizer/exact_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trelvane::optimizer {
namespace {

enum class DecimalLiterals : char { Exact, Float, Unknown };

// How each dialect reads a literal such as 0.1: an exact decimal, a double, or not known well
// enough to fold.
constexpr std::array<DecimalLiterals, kDialectCount> kDecimalLiterals = [] {
  std::array<DecimalLiterals, kDialectCount> table{};
  table.fill(DecimalLiterals::Exact);
  for (DialectType d : {DialectType::SQLite, DialectType::BigQuery, DialectType::ClickHouse, DialectType::Hive,
                        DialectType::DataFusion, DialectType::Drill, DialectType::Druid})
    table[static_cast<std::size_t>(d)] = DecimalLiterals::Float;
  for (DialectType d : {DialectType::Generic, DialectType::Solr, DialectType::Tableau, DialectType::Dremio})
    table[static_cast<std::size_t>(d)] = DecimalLiterals::Unknown;
  return table;
}();

constexpr unsigned kMaxDigits = 36;
constexpr __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr __int128 kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr __int128 kInt32Min = std::numeric_limits<std::int32_t>::min();

DecimalLiterals decimal_literals(DialectType dialect) { return kDecimalLiterals[static_cast<std::size_t>(dialect)]; }

__int128 power_of_ten(unsigned exponent) {
  __int128 value = 1;
  for (unsigned i = 0; i < exponent; ++i) value *= 10;
  return value;
}

unsigned digit_count(__int128 value) {
  unsigned digits = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++digits;
  return digits;
}

bool fits_digits(__int128 value) { return digit_count(value) <= kMaxDigits; }

std::string digits_text(__int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string text;
  for (__int128 rest = negative ? -value : value; rest > 0; rest /= 10) text += static_cast<char>('0' + rest % 10);
  if (negative) text += '-';
  std::reverse(text.begin(), text.end());
  return text;
}

// The decimal text with `scale` digits after the point; a decimal result keeps at least one,
// so that it stays a decimal where it is read again.
std::string exact_text(ExactNumber number) {
  const bool negative = number.mantissa < 0;
  std::string digits = digits_text(negative ? -number.mantissa : number.mantissa);
  if (number.scale == 0) return (negative ? "-" : "") + digits;
  if (digits.size() <= number.scale) digits.insert(0, number.scale - digits.size() + 1, '0');
  digits.insert(digits.size() - number.scale, ".");
  return (negative ? "-" : "") + digits;
}

// Both numbers at the larger scale, when both then still fit the digits a literal holds (checked
// before scaling: a mantissa of many digits scaled far would pass 128 bits).
bool align(ExactNumber& a, ExactNumber& b) {
  const unsigned scale = std::max(a.scale, b.scale);
  if (scale > kMaxDigits) return false;
  const auto fits_scaled = [&](const ExactNumber& n) { return digit_count(n.mantissa) + (scale - n.scale) <= kMaxDigits; };
  if (!fits_scaled(a) || !fits_scaled(b)) return false;
  a.mantissa *= power_of_ten(scale - a.scale);
  b.mantissa *= power_of_ten(scale - b.scale);
  a.scale = b.scale = scale;
  return true;
}

// Integers keep to the width the engines give them: two values of 32 bits whose result needs
// more overflow in several engines, so such a sum is left to the engine.
std::optional<std::string> fold_integers(Arithmetic op, __int128 a, __int128 b) {
  // A literal past 64 bits is no integer of the engines, and the product of two could pass 128.
  if (a > kInt64Max || a < kInt64Min || b > kInt64Max || b < kInt64Min) return std::nullopt;
  __int128 result = 0;
  switch (op) {
    case Arithmetic::Add: result = a + b; break;
    case Arithmetic::Sub: result = a - b; break;
    case Arithmetic::Mul: result = a * b; break;
    case Arithmetic::Div: return std::nullopt;  // integer division differs between engines
  }
  if (result > kInt64Max || result < kInt64Min) return std::nullopt;
  const bool narrow = a >= kInt32Min && a <= kInt32Max && b >= kInt32Min && b <= kInt32Max;
  if (narrow && (result > kInt32Max || result < kInt32Min)) return std::nullopt;
  return digits_text(result);
}

// The exact quotient when it ends within the digits a literal can hold.
std::optional<ExactNumber> exact_quotient(ExactNumber a, ExactNumber b) {
  if (b.mantissa == 0 || !align(a, b)) return std::nullopt;
  __int128 numerator = a.mantissa, denominator = b.mantissa;
  for (unsigned scale = 1; scale <= 18; ++scale) {
    if (!fits_digits(numerator) || digit_count(numerator) >= kMaxDigits) return std::nullopt;
    numerator *= 10;
    if (numerator % denominator == 0) return ExactNumber{numerator / denominator, scale};
  }
  return std::nullopt;
}

std::optional<std::string> fold_exact(Arithmetic op, ExactNumber a, ExactNumber b) {
  ExactNumber result;
  switch (op) {
    case Arithmetic::Add:
    case Arithmetic::Sub:
      if (!align(a, b)) return std::nullopt;
      result = {op == Arithmetic::Add ? a.mantissa + b.mantissa : a.mantissa - b.mantissa, a.scale};
      break;
    case Arithmetic::Mul:
      if (a.scale + b.scale > kMaxDigits || digit_count(a.mantissa) + digit_count(b.mantissa) > kMaxDigits)
        return std::nullopt;
      result = {a.mantissa * b.mantissa, a.scale + b.scale};
      break;
    case Arithmetic::Div: {
      auto quotient = exact_quotient(a, b);
      if (!quotient) return std::nullopt;
      result = *quotient;
      break;
    }
  }
  if (!fits_digits(result.mantissa)) return std::nullopt;
  return exact_text(result);
}

// Shortest positional text that reads back as the same double, with a point kept so that it
// stays a floating-point literal.
std::optional<std::string> fold_doubles(Arithmetic op, double a, double b) {
  double result = 0;
  switch (op) {
    case Arithmetic::Add: result = a + b; break;
    case Arithmetic::Sub: result = a - b; break;
    case Arithmetic::Mul: result = a * b; break;
    case Arithmetic::Div:
      if (b == 0) return std::nullopt;
      result = a / b;
      break;
  }
  if (!std::isfinite(result) || std::fabs(result) >= 1e21) return std::nullopt;
  std::array<char, 400> buffer;
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), result, std::chars_format::fixed);
  if (error != std::errc()) return std::nullopt;
  std::string text(buffer.data(), end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<ExactNumber> read_exact_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  ExactNumber number;
  unsigned digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMaxDigits) return std::nullopt;
      number.mantissa = number.mantissa * 10 + (c - '0');
      if (point) ++number.scale;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  if (negative) number.mantissa = -number.mantissa;
  return number;
}

std::optional<double> number_value(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> fold_arithmetic(Arithmetic op, std::string_view left, std::string_view right,
                                           DialectType dialect) {
  auto a = read_exact_number(left), b = read_exact_number(right);
  if (!a || !b) return std::nullopt;
  if (a->scale == 0 && b->scale == 0) return fold_integers(op, a->mantissa, b->mantissa);
  switch (decimal_literals(dialect)) {
    case DecimalLiterals::Exact: return fold_exact(op, *a, *b);
    case DecimalLiterals::Float: {
      auto x = number_value(left), y = number_value(right);
      return x && y ? fold_doubles(op, *x, *y) : std::nullopt;
    }
    case DecimalLiterals::Unknown: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> compare_number_texts(std::string_view left, std::string_view right, DialectType dialect) {
  auto a = read_exact_number(left), b = read_exact_number(right);
  if (!a || !b || !align(*a, *b)) return std::nullopt;
  const bool decimal = a->scale > 0;
  // Doubles of 16 or more significant digits may be equal where the decimals are not.
  if (decimal && decimal_literals(dialect) != DecimalLiterals::Exact &&
      (digit_count(a->mantissa) > 15 || digit_count(b->mantissa) > 15))
    return std::nullopt;
  return a->mantissa < b->mantissa ? -1 : a->mantissa > b->mantissa ? 1 : 0;
}

std::string negated_number_text(std::string_view text) {
  if (!text.empty() && text.front() == '-') return std::string(text.substr(1));
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return "-" + std::string(text);
}

bool divides_exactly(std::string_view dividend, std::string_view divisor) {
  auto a = read_exact_number(dividend), b = read_exact_number(divisor);
  auto in_int64 = [](__int128 v) { return v <= kInt64Max && v >= kInt64Min; };
  return a && b && a->scale == 0 && b->scale == 0 && b->mantissa != 0 && in_int64(a->mantissa) &&
         in_int64(b->mantissa) && a->mantissa % b->mantissa == 0;
}

}  // namespace trelvane::optimizer
