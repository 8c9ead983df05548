// The units of TRUNC(x, model) as Oracle, Spark and Snowflake write them (Oracle's models and
// the unit words of the other two), for targets whose TRUNC takes numbers only. Oracle's DAY,
// DY and D, the first day of a week its session sets, are written as the Sunday that starts it
// (sunday_week_start) before a target reads them: DAY here is Snowflake's day.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ast/expression.h"

namespace trelvane::dialects {

// The lower-case DATE_TRUNC unit of an upper-case model; none for a model without one here
// (Oracle's WW and W weeks from the year's or month's first day, its ISO year, ...).
std::optional<std::string_view> trunc_model_unit(std::string_view upper_model);

// TRUNC(x, model) for the targets whose DATE_TRUNC takes the unit's text and gives a timestamp
// (PostgreSQL, DuckDB): a cut to a day or longer is cast back to the date it is in the source,
// and a text literal is read as a timestamp. None, with the call left whole, where the second
// argument is no model text; a model without a unit is noted and none.
ast::ExprPtr date_trunc_by_model(std::vector<ast::ExprPtr>& args);

// The Sunday that starts d's week, as a date: d less ISODOW(d) % 7 days, the date step every
// target writes whatever its own numbering of weekdays.
ast::ExprPtr sunday_week_start(ast::ExprPtr d);

}  // namespace trelvane::dialects
