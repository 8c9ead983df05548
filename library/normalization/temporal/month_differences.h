// MONTHS_BETWEEN on targets without it: whole months between two dates where they fall on the
// same day of the month or on two month ends, else the months between their months plus the
// rest counted in 31-day months.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::temporal {

// Whether `fractional_months` has a form for the target.
bool counts_fractional_months(DialectType target);
// The months from b to a: their fraction counts the time of day too when `with_time` (Oracle's
// and the Hive family's; Snowflake's counts days only), rounded to eight digits when `rounded`
// (the Hive family's default).
ast::ExprPtr fractional_months(DialectType target, ast::ExprPtr a, ast::ExprPtr b, bool with_time, bool rounded);

}  // namespace trelvane::normalization::temporal
