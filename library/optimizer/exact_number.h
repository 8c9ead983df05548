// Number literals as the simplifier folds them: exact decimals where the dialect reads decimal
// literals as exact numbers, doubles where it reads them as floating point, and integers the
// same everywhere. A fold that the target would compute otherwise (overflow, a non-finite or
// rounded result, a dialect whose literal types are not known) does not happen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/dialect_type.h"

namespace trelvane::optimizer {

// value = mantissa / 10^scale, exactly as written (1.50 keeps its scale 2).
struct ExactNumber {
  __int128 mantissa = 0;
  unsigned scale = 0;
};

// Digits with an optional sign and point; no exponent, at most 36 digits.
std::optional<ExactNumber> read_exact_number(std::string_view text);

// The value of a number text in the standard decimal syntax (sign, digits, point, exponent;
// inf and nan words), as a double.
std::optional<double> number_value(std::string_view text);

enum class Arithmetic : char { Add, Sub, Mul, Div };

// The text of `left op right` as the dialect computes it from two literal texts, or nothing
// when the result cannot be written exactly as a literal of the same meaning.
std::optional<std::string> fold_arithmetic(Arithmetic op, std::string_view left, std::string_view right,
                                           DialectType dialect);

// The ordering of two literal texts (-1, 0, 1), when it is certain in the dialect.
std::optional<int> compare_number_texts(std::string_view left, std::string_view right, DialectType dialect);

// The literal text of the negated number: the sign changes, digits and scale stay.
std::string negated_number_text(std::string_view text);

// Whether `dividend` is a whole multiple of `divisor`, both integer texts (divisor not zero).
bool divides_exactly(std::string_view dividend, std::string_view divisor);

}  // namespace trelvane::optimizer
