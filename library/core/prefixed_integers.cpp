#include "core/prefixed_integers.h"

#include <vector>

namespace trelvane {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds A-F onto a-f.
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// 16, 8 or 2 for a text opening with 0x, 0o or 0b and a digit or separator after it; else 0.
int prefix_base(std::string_view text) {
  // Three characters at least, so a bare 0x is no prefixed integer and `substr(2)` in the callers
  // is never empty.
  if (text.size() < 3 || text[0] != '0') return 0;
  switch (text[1] | 0x20) {
    case 'x': return 16;
    case 'o': return 8;
    case 'b': return 2;
    default: return 0;
  }
}

std::string_view without_sign(std::string_view text) {
  return text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
}

// Digits below the base after the prefix; a separator only before a digit.
bool digits_of_base(std::string_view digits, int base) {
  const auto digit = [base](char c) {
    const int v = digit_value(c);
    return v >= 0 && v < base;
  };
  if (digits.empty()) return false;
  // Takes 0x_FF and 0b1_0, but neither 0x1_ nor 0x1__0, whose first separator has no digit after
  // it.
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (!digit(digits[i]) && !(digits[i] == '_' && i + 1 < digits.size() && digit(digits[i + 1]))) return false;
  return true;
}

}  // namespace

bool is_octal_or_binary_text(std::string_view text) {
  text = without_sign(text);
  const int base = prefix_base(text);
  return (base == 8 || base == 2) && digits_of_base(text.substr(2), base);
}

std::optional<std::string> prefixed_integer_in_decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  text = without_sign(text);
  const int base = prefix_base(text);
  if (base == 0 || !digits_of_base(text.substr(2), base)) return std::nullopt;
  // Decimal digits are kept one by one, so a value wider than any machine integer converts
  // exactly.
  std::vector<int> decimal{0};  // least significant digit first
  for (char c : text.substr(2)) {
    if (c == '_') continue;
    int carry = digit_value(c);
    for (int& d : decimal) {
      // Multiplies the number so far by the base and adds the new digit. For 0x1F, 1 leaves {1};
      // then F gives 1 * 16 + 15 = 31, leaving 1 with carry 3, so {1, 3} reads back as 31.
      const int v = d * base + carry;
      d = v % 10;
      carry = v / 10;
    }
    // The carry can reach 15 in base 16, so it may add two digits. Nothing is added for zero, so
    // 0x00F gives 15 without leading zeros.
    for (; carry > 0; carry /= 10) decimal.push_back(carry % 10);
  }
  std::string out = negative ? "-" : "";
  for (auto d = decimal.rbegin(); d != decimal.rend(); ++d) out.push_back(static_cast<char>('0' + *d));
  return out;
}

}  // namespace trelvane
