// Units of a fixed length divide the microseconds elapsed (exact for values kept to the
// microsecond, as MySQL keeps them); months are the month boundaries crossed, less one where
// the end's day and time of its month fall short of the start's (back in time: more one), as
// MySQL counts them; quarters and years are whole months divided down.
#include "normalization/functions/elapsed_differences.h"

#include <cstdint>
#include <string>

#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;
using D = DialectType;

struct FixedUnit {
  std::string_view unit;
  std::int64_t microseconds;
};
constexpr FixedUnit kFixedUnits[] = {
    {"MICROSECOND", 1},          {"MILLISECOND", 1000},          {"SECOND", 1000000},
    {"MINUTE", 60000000},        {"HOUR", 3600000000},           {"DAY", 86400000000},
    {"WEEK", 604800000000},
};
struct MonthUnit {
  std::string_view unit;
  std::int64_t months;
};
constexpr MonthUnit kMonthUnits[] = {{"MONTH", 1}, {"QUARTER", 3}, {"YEAR", 12}};

// What a target counts with: the whole units of a fixed length (`microseconds` long) between
// two values, the month boundaries crossed, a text of a value's day of the month and time of day
// that sorts as they do, and a quotient of whole months truncated toward zero.
struct BoundaryTarget {
  ExprPtr (*fixed)(std::string_view unit, std::int64_t microseconds, ExprPtr start, ExprPtr end);
  ExprPtr (*months)(ExprPtr start, ExprPtr end);
  ExprPtr (*day_and_time)(ExprPtr x);
  ExprPtr (*month_quotient)(ExprPtr months, std::int64_t divisor);
};

ExprPtr unit_first_diff(std::string_view unit, ExprPtr start, ExprPtr end) {
  return fn("DATEDIFF", identifier(std::string(unit)), std::move(start), std::move(end));
}
// Integer division truncates toward zero in T-SQL and Redshift.
ExprPtr integer_quotient(ExprPtr dividend, std::int64_t divisor) {
  return divisor == 1 ? std::move(dividend) : make_paren(bin(Kind::Div, std::move(dividend), num(divisor)));
}
// Snowflake divides to six decimals, rounded: a microsecond short of an hour would round up to
// the hour. The remainder (of the dividend's sign) is taken off first, so the quotient is whole.
ExprPtr snowflake_fixed(std::string_view, std::int64_t microseconds, ExprPtr start, ExprPtr end) {
  ExprPtr elapsed = unit_first_diff("MICROSECOND", std::move(start), std::move(end));
  if (microseconds == 1) return elapsed;
  ExprPtr rest = fn("MOD", copy_node(*elapsed), num(microseconds));
  ExprPtr whole = make_paren(bin(Kind::Sub, std::move(elapsed), std::move(rest)));
  return cast_to(bin(Kind::Div, std::move(whole), num(microseconds)), DataType{DataType::BigInt{}});
}
// T-SQL's DATEDIFF is an INT: microseconds overflow it past 35 minutes.
ExprPtr tsql_fixed(std::string_view, std::int64_t microseconds, ExprPtr start, ExprPtr end) {
  return integer_quotient(fn("DATEDIFF_BIG", identifier("MICROSECOND"), std::move(start), std::move(end)), microseconds);
}
ExprPtr redshift_fixed(std::string_view, std::int64_t microseconds, ExprPtr start, ExprPtr end) {
  return integer_quotient(unit_first_diff("MICROSECOND", std::move(start), std::move(end)), microseconds);
}
// DuckDB's DATE_SUB counts the whole units elapsed.
ExprPtr duckdb_fixed(std::string_view unit, std::int64_t, ExprPtr start, ExprPtr end) {
  return fn("DATE_SUB", str(std::string(unit)), std::move(start), std::move(end));
}

// BigQuery's DATETIME_DIFF in microseconds is exact; DIV truncates toward zero.
ExprPtr bigquery_diff(std::string unit, ExprPtr start, ExprPtr end) {
  return fn("DATETIME_DIFF", cast_to(std::move(end), custom_type("DATETIME")), cast_to(std::move(start), custom_type("DATETIME")),
            identifier(std::move(unit)));
}
ExprPtr bigquery_quotient(ExprPtr dividend, std::int64_t divisor) {
  return divisor == 1 ? std::move(dividend) : fn("DIV", std::move(dividend), num(divisor));
}
ExprPtr bigquery_fixed(std::string_view, std::int64_t microseconds, ExprPtr start, ExprPtr end) {
  return bigquery_quotient(bigquery_diff("MICROSECOND", std::move(start), std::move(end)), microseconds);
}

ExprPtr datediff_months(ExprPtr start, ExprPtr end) { return unit_first_diff("MONTH", std::move(start), std::move(end)); }
ExprPtr duckdb_months(ExprPtr start, ExprPtr end) {
  return fn("DATE_DIFF", str("MONTH"), std::move(start), std::move(end));
}
ExprPtr bigquery_months(ExprPtr start, ExprPtr end) { return bigquery_diff("MONTH", std::move(start), std::move(end)); }

// Months over 3 or 12 lie a third from a whole number at least: Snowflake's six decimals and
// DuckDB's double truncate them exactly.
ExprPtr snowflake_month_quotient(ExprPtr months, std::int64_t divisor) {
  return fn("TRUNC", bin(Kind::Div, std::move(months), num(divisor)));
}
ExprPtr duckdb_month_quotient(ExprPtr months, std::int64_t divisor) {
  return cast_to(fn("TRUNC", bin(Kind::Div, std::move(months), num(divisor))), DataType{DataType::BigInt{}});
}

ExprPtr snowflake_day_and_time(ExprPtr x) {
  return fn("TO_CHAR", cast_to(std::move(x), timestamp_type()), str("DD HH24:MI:SS.FF6"));
}
ExprPtr tsql_day_and_time(ExprPtr x) {
  return fn("FORMAT", cast_to(std::move(x), custom_type("DATETIME2")), str("dd HH:mm:ss.ffffff"));
}
ExprPtr redshift_day_and_time(ExprPtr x) {
  return fn("TO_CHAR", cast_to(std::move(x), timestamp_type()), str("DD HH24:MI:SS.US"));
}
ExprPtr duckdb_day_and_time(ExprPtr x) {
  return fn("STRFTIME", cast_to(std::move(x), timestamp_type()), str("%d %H:%M:%S.%f"));
}
ExprPtr bigquery_day_and_time(ExprPtr x) {
  return fn("FORMAT_DATETIME", str("%d %H:%M:%E6S"), cast_to(std::move(x), custom_type("DATETIME")));
}

constexpr BoundaryTarget kSnowflake{snowflake_fixed, datediff_months, snowflake_day_and_time, snowflake_month_quotient};
constexpr BoundaryTarget kTsql{tsql_fixed, datediff_months, tsql_day_and_time, integer_quotient};
constexpr BoundaryTarget kRedshift{redshift_fixed, datediff_months, redshift_day_and_time, integer_quotient};
constexpr BoundaryTarget kDuckDB{duckdb_fixed, duckdb_months, duckdb_day_and_time, duckdb_month_quotient};
constexpr BoundaryTarget kBigQuery{bigquery_fixed, bigquery_months, bigquery_day_and_time, bigquery_quotient};

const BoundaryTarget& boundary_target(D target) {
  switch (target) {
    case D::Snowflake: return kSnowflake;
    case D::Redshift: return kRedshift;
    case D::DuckDB: return kDuckDB;
    case D::BigQuery: return kBigQuery;
    default: return kTsql;
  }
}

ExprPtr elapsed_months(const BoundaryTarget& t, const ExprPtr& start, const ExprPtr& end) {
  auto crossed = [&] { return t.months(copy_node(*start), copy_node(*end)); };
  auto end_rest = [&] { return t.day_and_time(copy_node(*end)); };
  auto start_rest = [&] { return t.day_and_time(copy_node(*start)); };
  ExprPtr short_forward = bin(Kind::And, bin(Kind::Gt, crossed(), num(0)), bin(Kind::Lt, end_rest(), start_rest()));
  ExprPtr short_back = bin(Kind::And, bin(Kind::Lt, crossed(), num(0)), bin(Kind::Gt, end_rest(), start_rest()));
  ExprPtr correction = case_when(std::move(short_forward), num(1), case_when(std::move(short_back), num(-1), num(0)));
  return make_paren(bin(Kind::Sub, crossed(), std::move(correction)));
}

}  // namespace

Result<ExprPtr> elapsed_units_on_boundary_target(std::string_view unit, ExprPtr start, ExprPtr end,
                                                 const NormalizationContext& context) {
  const BoundaryTarget& t = boundary_target(context.target);
  // DuckDB's differences take no text: MySQL reads a text there as a datetime.
  if (context.target == D::DuckDB) {
    start = temporal::cast_string_literal_to_timestamp(std::move(start));
    end = temporal::cast_string_literal_to_timestamp(std::move(end));
  }
  for (const FixedUnit& row : kFixedUnits) {
    if (row.unit != unit) continue;
    return t.fixed(unit, row.microseconds, std::move(start), std::move(end));
  }
  for (const MonthUnit& row : kMonthUnits) {
    if (row.unit != unit) continue;
    ExprPtr months = elapsed_months(t, start, end);
    return row.months == 1 ? std::move(months) : t.month_quotient(std::move(months), row.months);
  }
  ExprPtr crossed = context.target == D::DuckDB     ? fn("DATE_DIFF", str(std::string(unit)), std::move(start), std::move(end))
                    : context.target == D::BigQuery ? bigquery_diff(std::string(unit), std::move(start), std::move(end))
                                                    : unit_first_diff(unit, std::move(start), std::move(end));
  return unkept(context, "TIMESTAMPDIFF in " + std::string(unit) + " units", std::move(crossed));
}

}  // namespace trelvane::normalization::functions
