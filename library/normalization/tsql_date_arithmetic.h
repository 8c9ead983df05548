// Date arithmetic for T-SQL and Fabric, which add to dates only through DATEADD: the first
// stage of the PostgreSQL interval rewrite, and the temporal tests it asks of an operand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"
#include "normalization/postgres_interval.h"

namespace trelvane::normalization {

enum class TemporalClass : std::uint8_t { Time, Date, Timestamp, Unknown };

// What a value holds, from its kind, its cast or its inferred type.
TemporalClass temporal_class_of(const ast::Expression& node);
TemporalClass temporal_class_of_type(const ast::DataType& type);

// A moment less a moment (d - DATE '2024-01-01', ts - TIMESTAMP '...'): an interval or a count of
// days, not a moment a step moves; under a cast to a timestamp too.
bool moment_less_moment(ast::Expression& value);

// PostgreSQL's unit words ("m" is minute, "mm" month) as codes 0 millennium to 13 nanosecond.
std::optional<std::uint8_t> postgres_interval_unit_from_name(std::string_view name);
// An optionally signed decimal integer; none for fractions, exponents or overflow.
std::optional<Int128> parse_interval_integer(std::string_view text);

// One count of one unit, year or finer (the codes of postgres_interval_unit_from_name), held
// by an interval literal operand (INTERVAL '3' MONTH, INTERVAL '3 months'); none otherwise.
struct SingleUnitInterval {
  Int128 count;
  std::uint8_t unit;
};
std::optional<SingleUnitInterval> single_unit_interval(const ast::Expression& operand);

// DuckDB's sum or difference of a value and an interval, made two steps where the interval is
// of days or smaller units holding whole months' 30 days, which DuckDB takes for those months.
bool interval_of_whole_months_in_days(const ast::Expression& step);
ast::ExprPtr duckdb_interval_step(ast::Kind op, ast::ExprPtr value, ast::ExprPtr step);

// An interval literal or a cast of a text to INTERVAL of more than one count and unit ('1 month
// - 1 day', '1-2', 'P1Y2M', '1 year, 2 months') or with a qualifier of two units (YEAR TO MONTH).
bool interval_text_of_several_parts(const ast::Expression& operand);
// Whether the interval's text counts days or a time before months or years ('1 day, 1 month'),
// which Snowflake adds in that order.
bool lists_days_before_months(const ast::Expression& operand);
// The months, days and microseconds of an interval literal or a cast of a text to INTERVAL, its
// text and qualifier read as PostgreSQL reads them; none for another shape or an unreadable text.
std::optional<IntervalAccumulator> interval_literal_value(const ast::Expression& operand);

// Oracle's value ± a number adds days where the value is a DATE and numbers where it is one:
// the note for such a sum beside a value whose type the text does not show (a column, a call
// of unknown type), none for any other node.
std::optional<std::string_view> oracle_days_beside_unknown(const ast::Expression& node);

// SQLite compares dates as their texts, where '2024-02-29' is less than '2024-02-29 00:00:00':
// a comparison (BETWEEN, IN of a list, NULLIF) of Oracle values one of which is a DATE or
// TIMESTAMP compares them all as DATETIME's texts, the time of day written always (as
// JULIANDAY's counts where a TIMESTAMP literal has a fraction of the second). Changed in place;
// false.
bool oracle_moments_compared_as_datetimes(ast::ExprPtr& node);

// Oracle's CASE, NVL, NVL2, DECODE, COALESCE, LEAST and GREATEST of dates give one DATE: where
// one of the values is written with its time of day ('2024-01-01 00:00:00'), the others (a DATE
// column's '2024-01-01') are brought to DATETIME's text too, so that they order, compare and
// group as dates; so are DECODE's value and those it is compared with. Changed in place; false.
bool oracle_dates_chosen_as_datetimes(ast::ExprPtr& node);

// An Add or Sub as DATEADD/DATEDIFF calls for a T-SQL or Fabric target; null when this stage
// leaves the node as it is. A PostgreSQL interval literal that holds more than one unit is not
// spelled out here: it stays, and is refused as interval arithmetic the target cannot write.
// The node's operands are moved into the calls; it is left whole when the result is null.
Result<ast::ExprPtr> rewrite_tsql_interval_arithmetic(ast::Expression& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
