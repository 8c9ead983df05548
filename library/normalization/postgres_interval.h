// Exact interval arithmetic for the normalization of PostgreSQL intervals and of DATEADD
// targets: decimal texts read without floating point, intervals split into a value and a
// unit, quantities turned into operands, and the months-days-microseconds accumulator that
// holds a PostgreSQL interval while its parts are added up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization {

using Int128 = __int128;

// A decimal number m / 10^scale.
struct ScaledDecimal {
  Int128 mantissa = 0;
  std::uint32_t scale = 0;
  bool operator==(const ScaledDecimal&) const = default;
};

// "1.50" is (150, 2), "2e3" (2000, 0), "-.5" (-5, 1); none for anything else or on overflow.
std::optional<ScaledDecimal> parse_postgres_interval_text(std::string_view text);

// The integer nearest to x * y / (z * 10^k), halves away from zero; none on overflow or when
// z * 10^k is not positive.
std::optional<Int128> decimal_to_scaled_integer(Int128 x, Int128 y, Int128 z, std::uint32_t k);

// A unit name in any case (surrounding blanks ignored): full names, plurals, one-letter forms.
std::optional<ast::IntervalUnit> interval_unit_from_name(std::string_view name);
// '2 days' as the number 2 and Day; none for another shape.
std::optional<std::pair<ast::ExprPtr, ast::IntervalUnit>> interval_from_text(std::string_view text);

// The value and unit of an interval node or a cast to INTERVAL (Day when none is named);
// none for any other expression.
std::optional<std::pair<ast::ExprPtr, ast::IntervalUnit>> interval_value_and_unit(const ast::Expression& e);

// A quantity as an operand: ':name' texts as parameters, numeric texts as number literals
// (negated when asked), anything else unchanged or negated.
ast::ExprPtr interval_quantity_operand(ast::ExprPtr quantity, bool negate);

// DATEADD(DAY, quantity, date), the quantity negated when asked.
ast::ExprPtr dateadd_days(ast::ExprPtr quantity, bool negate, ast::ExprPtr date);

// A parameter, a placeholder, or an integer literal that fits 64 bits (through - and ()).
bool is_integer_quantity(const ast::Expression& e);

// A PostgreSQL interval as three independent components.
struct IntervalAccumulator {
  Int128 months = 0;
  Int128 days = 0;
  Int128 microseconds = 0;
  bool has_date_part = false;
  bool has_time_part = false;
};

// Units 0-13: millennium, century, decade, year, quarter, month, week, day, hour, minute,
// second, millisecond, microsecond, nanosecond. False on overflow or an unusable scale.
bool accumulate_interval_amount(IntervalAccumulator& accumulator, ScaledDecimal amount, std::uint8_t unit);

// The seconds of (a - b) + INTERVAL 'n unit' (or minus, or a chain of such steps), PostgreSQL's
// EXTRACT(EPOCH FROM ...) of an interval between two moments stepped by whole counts of units of
// fixed length (a week or shorter): the difference's seconds, counted by `seconds_of`, plus n
// times each unit's. Null for any other value, which is left as it is.
ast::ExprPtr stepped_difference_seconds(ast::ExprPtr& value, const std::function<ast::ExprPtr(ast::ExprPtr)>& seconds_of);
// `amount` units of `days_per_unit` days: whole days, the fraction spilled into microseconds.
bool add_interval_days(IntervalAccumulator& accumulator, ScaledDecimal amount, unsigned __int128 days_per_unit);

}  // namespace trelvane::normalization
