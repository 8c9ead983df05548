// Trees the temporal rewrites build: casts that pin a literal's type, a DATE_TRUNC spelled
// with STR_TO_DATE for MySQL, ClickHouse's current-time calls, DATEPART with a bare unit and the
// seconds since 1970 in each target's own calls.
#pragma once

#include "normalization/context.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::temporal {

// A string literal cast to DATE (a DATE literal becomes the cast of its text); anything else
// unchanged.
ast::ExprPtr cast_string_literal_to_date(ast::ExprPtr x);
// A string literal cast to TIMESTAMP, and a TIMESTAMP or DATETIME literal to the cast of its
// text; anything else unchanged.
ast::ExprPtr cast_string_literal_to_timestamp(ast::ExprPtr x);
// The same cast to TIMESTAMP WITH TIME ZONE.
ast::ExprPtr literal_to_timestamptz_cast(ast::ExprPtr x);
// A string literal cast to T-SQL's DATETIME2; anything else unchanged.
ast::ExprPtr cast_string_literal_to_datetime2(ast::ExprPtr x);
// The start of the unit (DAY, WEEK, MONTH, QUARTER, YEAR, exact spelling) from DATE, YEAR,
// WEEK, MONTH, QUARTER, CONCAT and STR_TO_DATE; DATE_TRUNC('unit', x) for any other unit.
ast::ExprPtr date_trunc_via_str_to_date(std::string_view unit, const ast::Expression& x);
ast::ExprPtr make_at_time_zone(ast::ExprPtr value, ast::ExprPtr zone);
// Whether the target's DATE_TRUNC('unit', x, zone) cuts in the zone, as PostgreSQL's does.
bool reads_zoned_date_trunc(DialectType target);
// Whether `truncation_in_zone` has a form for the target.
bool truncates_in_zone(DialectType target);
// A truncation of x to the wall-clock unit of `zone`, where `cut` writes the target's own
// truncation of a value without a zone: x moved to the zone's wall clock, cut, and moved back
// where the target's cut value does not keep the zone. Only for targets that `truncates_in_zone`.
ast::ExprPtr truncation_in_zone(DialectType target, ast::ExprPtr x, ast::ExprPtr zone,
                                               const std::function<ast::ExprPtr(ast::ExprPtr)>& cut);
// now64(p) and toTime64(now64(p), p), the comments on the outer call.
ast::ExprPtr make_now64(ast::ExprPtr precision, std::vector<std::string> trailing_comments);
ast::ExprPtr make_to_time64_now(ast::ExprPtr precision, std::vector<std::string> trailing_comments);
// The wall clock in UTC as a timestamp without a zone, in the target's own words; null where
// the target's clocks follow the session's zone (Redshift's) or it has none.
ast::ExprPtr utc_wall_clock(DialectType target);
// The current time of day (`time`) or date and time, in UTC or not, cut to `places` of the
// second (0 to 6) as `target` writes it: its clock by its own precision where it takes one,
// else its clock cut. Null where the target has no form.
struct ClockReading {
  bool time = false;
  bool utc = false;
  bool local = false;  // a local timestamp, without a zone
  std::uint32_t places = 6;
};
ast::ExprPtr clock_to_places(DialectType target, const ClockReading& reading);
// The same reading without places (or the date, `date`), as the target writes its own clock:
// a bare keyword where it has one. Null where the target has no form.
ast::ExprPtr clock_now(DialectType target, const ClockReading& reading, bool date);
// Whether the target writes a current-time call with a precision as it reads it.
bool takes_clock_places(DialectType target, bool time);
// Whether `epoch_seconds` has a form for the target.
bool counts_epoch_seconds(DialectType target);
// The seconds from 1970 to the date and time t in the target's own calls, with their fraction
// unless `whole`. Only for targets that `counts_epoch_seconds`.
ast::ExprPtr epoch_seconds(DialectType target, ast::ExprPtr t, bool whole);
// Whether `epoch_units` has a form for the target at the scale (0, 3, 6 or 9): the smaller units
// only where the count is exact, not cut from a double's seconds.
bool counts_epoch_units(DialectType target, int scale);
// The whole count of 10^-scale seconds from 1970 to t, cut down to the unit as BigQuery's
// UNIX_SECONDS, UNIX_MILLIS and UNIX_MICROS cut it. Only for targets that `counts_epoch_units`.
ast::ExprPtr epoch_units(DialectType target, ast::ExprPtr t, int scale);
// DuckDB's EPOCH_MS of a date or time: its milliseconds since 1970 rounded half away from zero,
// noted where the target counts no microseconds.
Result<ast::ExprPtr> rounded_epoch_millis(const NormalizationContext& context, ast::ExprPtr t);
// Whether `days_since_epoch` has a form for the target.
bool counts_epoch_days(DialectType target);
// The whole days from 1970-01-01 to the date d, and the date `days` after that day, as the
// target writes a difference of days and a date step (the context's target; its source is not
// read). Only for targets that `counts_epoch_days`.
Result<ast::ExprPtr> days_since_epoch(ast::ExprPtr d, const NormalizationContext& context);
Result<ast::ExprPtr> date_after_epoch_days(ast::ExprPtr days, const NormalizationContext& context);
// DATEPART(unit, x) with the unit a bare identifier.
ast::ExprPtr make_datepart_call(std::string unit, ast::ExprPtr x);
// A series step written as the text '<digits> <unit>' ('1 day', '7 DAYS', '10hour') as an
// interval: INTERVAL '7 DAYS' for PostgreSQL, DuckDB and Redshift, INTERVAL '7' DAY
// elsewhere. Any other step (a sign, a fraction, an unknown unit, a column) unchanged.
ast::ExprPtr parse_step_interval_literal(ast::ExprPtr step, DialectType target);
// A date and time rounded to whole seconds, a half second up, as Oracle's cast of a TIMESTAMP to
// DATE rounds it: the value half a second on, cut, in the target's own words. Only for targets
// that `rounds_to_whole_seconds`: the others' cast to a timestamp of no places rounds by itself.
bool rounds_to_whole_seconds(DialectType target);
ast::ExprPtr rounded_to_whole_seconds(DialectType target, ast::ExprPtr x);

}  // namespace trelvane::normalization::temporal
