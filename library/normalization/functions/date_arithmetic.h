// Date arithmetic for SQLite, whose date functions take modifier texts, shared by the rules
// of every source.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::functions {

// Whether a date addition keeps the value's time of day: not for a date, yes for a time
// stamp, and for a value of unknown type (a column) as its text holds one when the query runs.
enum class SqliteTimeOfDay : std::uint8_t { Dropped, Kept, AsStored };
// A date (a date cast, DATE(x), date text) drops its time of day; a time stamp (a cast to one,
// DATETIME(x), a text with a time after its date) keeps it; a value of unknown type (a column)
// keeps the one its text holds.
SqliteTimeOfDay sqlite_time_kept(const ast::Expression& x);

// DATE(x, ...), DATETIME(x, ...), or STRFTIME(...) in the layout of either or the one chosen by
// the value's length: a date or a date and time as SQLite stores them.
bool is_sqlite_stored_date_call(const ast::Expression& x);

// DATE(date, 'n UNIT') or DATETIME(...) for units below a day or a value known to hold a time,
// STRFTIME in the layout of either, chosen by the value's length, for one stored either way;
// a null node where SQLite has no such modifier and the call is not strict (the caller keeps
// its call), an error when it is.
// Whether SQLite's date functions take a modifier for the upper-case unit (YEAR to SECOND).
bool sqlite_has_modifier(std::string_view unit);
Result<ast::ExprPtr> sqlite_date_add(ast::ExprPtr date, ast::ExprPtr amount, std::string_view unit,
                                     const NormalizationContext& context,
                                     SqliteTimeOfDay time = SqliteTimeOfDay::Dropped);
// ADD_MONTHS(date, n): the day kept, or the month's last day where the month is shorter; with
// `month_end_to_month_end` (Oracle, Snowflake, Hive) a month's last day gives the last day. The
// time of day is kept as `time` says.
Result<ast::ExprPtr> sqlite_add_months(ast::ExprPtr date, ast::ExprPtr n, bool month_end_to_month_end,
                                       const NormalizationContext& context, SqliteTimeOfDay time);
// (JULIANDAY(DATE(later)) - JULIANDAY(DATE(earlier))): whole days between two dates.
ast::ExprPtr sqlite_day_span(ast::ExprPtr later, ast::ExprPtr earlier);
// CAST(x AS INTEGER).
ast::ExprPtr integer_cast(ast::ExprPtr x);
// x truncated to the start of an upper-case unit (YEAR, QUARTER, MONTH, WEEK from Monday,
// DAY, HOUR, MINUTE, SECOND); any other unit is noted and `as_written` kept.
Result<ast::ExprPtr> sqlite_truncated(ast::ExprPtr x, std::string_view unit, const NormalizationContext& context,
                                      ast::ExprPtr as_written);

// The year, quarter or month boundaries crossed from start to end, counted from the calendar
// fields where the target has calls for them (YEAR, QUARTER, MONTH; SQLite's STRFTIME); none
// for other units and targets.
std::optional<ast::ExprPtr> calendar_boundaries(DialectType target, std::string_view unit, const ast::ExprPtr& end,
                                                const ast::ExprPtr& start);

}  // namespace trelvane::normalization::functions
