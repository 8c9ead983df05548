// PostgreSQL interval literals read the way PostgreSQL reads them: the verbose form
// ('1 year 2 mons -3 days 04:05:06.5', with '@' and 'ago'), the SQL-standard forms ('1-2',
// '3 4:05:06'), ISO 8601 with designators (P1Y2M3DT4H) and its alternative form
// (P0001-02-03T04:05:06), and a unit qualifier (INTERVAL '5' DAY, DAY TO MINUTE, SECOND(p)).
// Exact: every overflow makes the literal unreadable rather than wrong.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "normalization/postgres_interval.h"

namespace trelvane::normalization {

// The units of a qualifier as codes 0 millennium to 13 nanosecond; the precision counts only
// when the end unit is SECOND.
struct IntervalQualifier {
  std::uint8_t start;
  std::uint8_t end;
  std::optional<std::uint32_t> second_precision;
};

// 'hh:mm[:ss.f]' with an optional sign, as microseconds.
std::optional<Int128> parse_interval_time_text(std::string_view text);

// Months, days and microseconds of the literal; none when it cannot be represented.
std::optional<IntervalAccumulator> parse_postgres_interval(std::string_view text,
                                                           std::optional<IntervalQualifier> qualifier);

// MONTH, DAY, HOUR, MINUTE, SECOND and MICROSECOND amounts of an interval, in that order.
std::array<std::pair<std::string_view, Int128>, 6> postgres_interval_parts(const IntervalAccumulator& interval);

// The interval as a text of one signed count after another ('1 year 2 months -1 day 2 hours
// 30.5 seconds'), which PostgreSQL and DuckDB read alike, field by field; '0 days' for none.
std::string verbose_interval_text(const IntervalAccumulator& interval);

}  // namespace trelvane::normalization
