// A difference between two date or time values in a unit, as integer arithmetic over EXTRACT
// and AGE cast to BIGINT; and the small casts it is built from.
#pragma once

#include <cstdint>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

ast::ExprPtr cast_to_plain_timestamp(ast::ExprPtr x);
// A string literal cast so, any other operand as it is: the date and time calls and nodes
// PostgreSQL receives from other dialects read a text as a date, where PostgreSQL would type
// an untyped text by the other operand or find no single reading of it.
ast::ExprPtr timestamp_of_text(ast::ExprPtr x);
ast::ExprPtr cast_to_bigint(ast::ExprPtr x);
ast::ExprPtr age_of_pair(const ast::Expression& left, const ast::Expression& right);
// The unit's word as PostgreSQL's INTERVAL and DATE_TRUNC read it.
std::string_view postgres_unit_word(ast::IntervalUnit unit);

// What a difference counts: the unit boundaries crossed (T-SQL's and Snowflake's DATEDIFF)
// or the whole units elapsed (MySQL's TIMESTAMPDIFF).
enum class Counted : std::uint8_t { Boundaries, Elapsed };
// Units from right to left.
ast::ExprPtr expand_date_diff_by_unit(const ast::Expression& left, const ast::Expression& right, ast::IntervalUnit unit,
                                      Counted counted);

}  // namespace trelvane::dialects
