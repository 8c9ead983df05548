// Whether an expression yields a floating-point, decimal or integer number, as far as its
// shape tells without a schema.
#pragma once

#include <cstdint>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization {

enum class NumericClass : std::uint8_t { Float, Decimal, Integer, Unknown };

NumericClass numeric_class_of_type(const ast::DataType& type) noexcept;

// Through aliases, parentheses and negation; NULLIF by its first operand; arithmetic by its
// operands (unknown, else float, else decimal, else integer); division is float, integer
// division integer; number literals by their text; casts by their type; other nodes by their
// inferred type.
NumericClass numeric_class_of(const ast::Expression& expression);

}  // namespace trelvane::normalization
