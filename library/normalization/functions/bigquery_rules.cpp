// Calls read from BigQuery: date and time arithmetic with INTERVAL arguments, differences
// with the unit last, truncation, epoch values, integer division and modulo, SAFE_
// arithmetic, UUIDs and COUNTIF. A call no row takes is passed through: rebuilt with
// its name, arguments, comments and flags.
#include "normalization/functions/bigquery_rules.h"

#include <algorithm>
#include <unordered_map>

#include "core/compound_builders.h"
#include "core/names.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/sqlite/sqlite_dates.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/functions/scalar_actions.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"
#include "normalization/postgres_interval.h"
#include "normalization/temporal/classification.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/date_in_zone.h"

namespace trelvane::normalization::functions {

std::optional<std::int64_t> week_start_day(std::string_view u) {
  static constexpr std::string_view kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  if (u == "WEEK") return 0;
  if (u == "ISOWEEK") return 1;
  for (std::int64_t i = 0; i < 7; ++i)
    if (u.size() == kDays[i].size() + 6 && u.starts_with("WEEK(") && u.substr(5, kDays[i].size()) == kDays[i]) return i;
  return std::nullopt;
}

namespace {

using namespace ast;
using U = IntervalUnit;

// ---- shared sub-steps --------------------------------------------------------------------

// The amount and unit of an INTERVAL argument; a bare amount counts days.
struct Split {
  ExprPtr value;
  U unit;
};
// BigQuery writes INTERVAL 5 DAY; the amount is read back as the number it names.
ExprPtr numeric_amount(ExprPtr value) {
  auto text = plain_string_text(value.get());
  if (!text) return value;
  std::string_view digits = *text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos) return value;
  return num_text(std::string(*text));
}
Split interval_split(ExprPtr x) {
  if (auto split = interval_value_and_unit(*x)) return {numeric_amount(std::move(split->first)), split->second};
  return {std::move(x), U::Day};
}

// A number amount as a string literal where the target reads the interval from text.
ExprPtr value_as_string(ExprPtr value) {
  if (is_number(value.get())) return str(std::string(*number_literal_text(*value)));
  return value;
}

ExprPtr date_string(ExprPtr x) { return temporal::cast_string_literal_to_date(std::move(x)); }
ExprPtr timestamp_string(ExprPtr x) { return temporal::cast_string_literal_to_timestamp(std::move(x)); }

ExprPtr date_add_node(Kind kind, ExprPtr date, ExprPtr value, U unit) {
  DateAddFunc add;
  add.this_ = std::move(date);
  add.interval = std::move(value);
  add.unit = unit;
  return make_node(kind, std::move(add));
}

// ---- DATE_ADD / DATE_SUB -----------------------------------------------------------------

// SQLite's modifier texts; the arithmetic node where SQLite has no modifier for the unit.
Result<ExprPtr> sqlite_or_node(Kind kind, ExprPtr date, ExprPtr value, U unit, const NormalizationContext& context) {
  ExprPtr amount = kind == Kind::DateSub ? bin(Kind::Mul, parenthesized_arithmetic(copy_node(*value)), num(-1))
                                         : copy_node(*value);
  auto built = sqlite_date_add(copy_node(*date), std::move(amount), unit_name(unit), context);
  if (!built || *built) return built;
  return date_add_node(kind, std::move(date), std::move(value), unit);
}

// date + INTERVAL 'n UNIT' for a literal amount, date + INTERVAL '1 UNIT' * amount otherwise,
// cast back to the DATE BigQuery gives (PostgreSQL's sum is a timestamp). Its intervals have
// no quarter: a quarter is three months.
ExprPtr postgres_interval_arithmetic(Kind op, ExprPtr date, ExprPtr value, U unit) {
  if (unit == U::Quarter) {
    value = bin(Kind::Mul, parenthesized_arithmetic(std::move(value)), num(3));
    unit = U::Month;
  }
  const std::string name(unit_name(unit));
  date = date_string(std::move(date));
  ExprPtr step = literal_amount_text(value.get())
                     ? interval_text(*literal_amount_text(value.get()) + " " + name)
                     : bin(Kind::Mul, interval_text("1 " + name), parenthesized_arithmetic(std::move(value)));
  return cast_to(bin(op, std::move(date), std::move(step)), DataType{DataType::Date{}});
}

Result<ExprPtr> date_add_two(Call& c) {
  ExprPtr date = c.take(1);
  auto [value, unit] = interval_split(c.take(2));
  const std::string u(unit_name(unit));
  const U rederived = unit == U::Nanosecond ? U::Day : unit;
  switch (c.target()) {
    case D::PostgreSQL: return postgres_interval_arithmetic(Kind::Add, std::move(date), std::move(value), unit);
    case D::MySQL:
    case D::BigQuery: return fn("DATE_ADD", std::move(date), interval(value_as_string(std::move(value)), rederived));
    case D::Snowflake: {
      ExprPtr amount = literal_amount_text(value.get()) ? str(*literal_amount_text(value.get())) : std::move(value);
      return fn("DATEADD", identifier(u), std::move(amount), date_string(std::move(date)));
    }
    case D::DuckDB:
      return duckdb_date_step(Kind::Add, date_string(std::move(date)), interval(value_as_string(std::move(value)), unit));
    case D::Hive:
    case D::Spark:
      if (unit == U::Day) return fn("DATE_ADD", std::move(date), std::move(value));
      // Hive's ADD_MONTHS moves a month's last day to the other month's last day.
      if (unit == U::Month && c.target() == D::Hive)
        return bin(Kind::Add, std::move(date),
                   interval(literal_amount_text(value.get()) ? std::move(value) : make_paren(std::move(value)), U::Month));
      if (unit == U::Month) return fn("ADD_MONTHS", std::move(date), std::move(value));
      return fn("DATE_ADD", std::move(date), interval(std::move(value), rederived));
    case D::Trino:
    case D::Presto:
    case D::Athena: {
      ExprPtr amount = literal_amount_text(value.get()) ? str(*literal_amount_text(value.get())) : std::move(value);
      return fn("DATE_ADD", str(u), cast_to(std::move(amount), DataType{DataType::BigInt{}}), std::move(date));
    }
    case D::TSQL:
    case D::Fabric: {
      if (is_plain_string(date.get())) date = cast_to(std::move(date), custom_type("DATETIME2"));
      return fn("DATEADD", identifier(u), std::move(value), std::move(date));
    }
    case D::Redshift:
    case D::Databricks: return fn("DATEADD", identifier(u), std::move(value), std::move(date));
    case D::SQLite: return sqlite_or_node(Kind::DateAdd, std::move(date), std::move(value), unit, c.context);
    default: return date_add_node(Kind::DateAdd, std::move(date), std::move(value), unit);
  }
}

// Another dialect's DATE_ADD(unit, n, d) read from BigQuery; a unit that names none ('day,')
// leaves the call as written: taken for a word it would not read back, taken for DAY it would
// step by another unit.
bool three_by_unit(const Call& c) {
  return c.n() == 3 && unit_from_name(expand_unit_abbreviation(canonical_upper_name(c.arg(1)))).has_value();
}
bool three_by_no_unit(const Call& c) { return c.n() == 3 && c.target() != D::BigQuery && !three_by_unit(c); }
Result<ExprPtr> unit_text_noted(Call& c) {
  return unkept(c.context, "a date step or difference by a unit text that names no unit", std::move(c.node));
}
Result<ExprPtr> date_add_three(Call& c) {
  const std::string u = canonical_upper_name(c.arg(1));
  ExprPtr amount = c.take(2);
  ExprPtr date = c.take(3);
  switch (c.target()) {
    case D::Snowflake:
    case D::Redshift: return fn("DATEADD", identifier(u), std::move(amount), std::move(date));
    case D::TSQL:
      if (is_plain_string(date.get())) date = cast_to(std::move(date), custom_type("DATETIME2"));
      return fn("DATEADD", identifier(u), std::move(amount), std::move(date));
    case D::DuckDB:
      return bin(Kind::Add, std::move(date), interval(std::move(amount), unit_from_name(u).value_or(U::Day)));
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("DATE_ADD", str(u), std::move(amount), std::move(date));
    default: return fn("DATE_ADD", identifier(u), std::move(amount), std::move(date));
  }
}

Result<ExprPtr> date_sub(Call& c) {
  ExprPtr date = c.take(1);
  auto [value, unit] = interval_split(c.take(2));
  switch (c.target()) {
    case D::PostgreSQL: return postgres_interval_arithmetic(Kind::Sub, std::move(date), std::move(value), unit);
    case D::Snowflake: return date_add_node(Kind::DateSub, date_string(std::move(date)), std::move(value), unit);
    case D::DuckDB: return duckdb_date_step(Kind::Sub, date_string(std::move(date)), interval(std::move(value), unit));
    case D::SQLite: return sqlite_or_node(Kind::DateSub, std::move(date), std::move(value), unit, c.context);
    default: return date_add_node(Kind::DateSub, std::move(date), std::move(value), unit);
  }
}

// TIME_ADD, DATETIME_ADD, TIMESTAMP_ADD and their _SUB forms.
Result<ExprPtr> timestamp_arithmetic(Call& c) {
  const std::string_view key = c.key;
  const bool sub = key.ends_with("_SUB");
  const bool timestamp = key.starts_with("TIMESTAMP");
  const bool datetime = key.starts_with("DATETIME");
  ExprPtr t = c.take(1);
  auto [value, unit] = interval_split(c.take(2));
  const std::string u(unit_name(unit));
  auto times_minus_one = [](ExprPtr v) { return bin(Kind::Mul, std::move(v), negated(num(1))); };
  const Kind op = sub ? Kind::DateSub : Kind::DateAdd;
  switch (c.target()) {
    case D::MySQL:
      if (timestamp && !is_function_named(*t, "timestamp")) t = fn("TIMESTAMP", std::move(t));
      return date_add_node(op, std::move(t), std::move(value), unit);
    case D::Snowflake: {
      TimestampAdd add;
      add.this_ = sub ? times_minus_one(std::move(value)) : std::move(value);
      add.expression = timestamp_string(std::move(t));
      add.unit = u;
      return make_node(Kind::TimestampAdd, std::move(add));
    }
    case D::DuckDB:
      if (datetime || timestamp) t = timestamp_string(std::move(t));
      return date_add_node(op, std::move(t), std::move(value), unit);
    case D::Spark:
    case D::Databricks:
      if (sub) {
        if (c.target() == D::Databricks || (!datetime && !timestamp))
          return fn("TIMESTAMPADD", identifier(u), times_minus_one(std::move(value)), std::move(t));
        if (timestamp) t = timestamp_string(std::move(t));
        return bin(Kind::Sub, std::move(t), interval(std::move(value), unit));
      }
      if (datetime) {
        if (c.target() == D::Databricks) return fn("TIMESTAMPADD", identifier(u), std::move(value), std::move(t));
        return bin(Kind::Add, std::move(t), interval(std::move(value), unit));
      }
      if (timestamp) t = timestamp_string(std::move(t));
      return fn("DATE_ADD", identifier(u), std::move(value), std::move(t));
    default: return date_add_node(op, std::move(t), std::move(value), unit);
  }
}

Result<ExprPtr> last_day_without_part(Call& c) { return fn("LAST_DAY", c.take(1)); }

// ---- differences and truncation ----------------------------------------------------------

// The week-start shift of DuckDB's week differences: BigQuery's weeks start on Sunday.
std::optional<std::optional<std::string_view>> week_shift(std::string_view u) {
  struct Shift {
    std::string_view unit;
    std::optional<std::string_view> days;
  };
  static constexpr Shift kShifts[] = {
      {"WEEK", "1"},           {"ISOWEEK", std::nullopt},  {"WEEK(SUNDAY)", "1"},      {"WEEK(MONDAY)", std::nullopt},
      {"WEEK(TUESDAY)", "-1"}, {"WEEK(WEDNESDAY)", "-2"},  {"WEEK(THURSDAY)", "-3"},   {"WEEK(FRIDAY)", "-4"},
      {"WEEK(SATURDAY)", "-5"},
  };
  for (const Shift& s : kShifts)
    if (s.unit == u) return s.days;
  if (u.starts_with("WEEK(")) return std::optional<std::string_view>("1");
  return std::nullopt;
}
ExprPtr trunc_to_shifted_week(ExprPtr x, std::optional<std::string_view> shift) {
  if (shift) {
    Interval i;
    i.this_ = str(std::string(*shift));
    IntervalUnitSpec spec;
    spec.v = IntervalUnitSpec::Simple{U::Day, false};
    i.unit = std::move(spec);
    x = bin(Kind::Add, std::move(x), make_node(Kind::Interval, std::move(i)));
  }
  return fn("DATE_TRUNC", str("WEEK"), std::move(x));
}

ExprPtr snowflake_week_trunc(ExprPtr x, std::int64_t first_day);
ExprPtr mysql_week_trunc(ExprPtr x, std::int64_t first_day);
ExprPtr sqlite_week_trunc(ExprPtr x, std::int64_t first_day, bool timestamp);

// The week boundaries crossed, for targets whose own week difference follows a session setting
// (Snowflake's WEEK_START), counts Sunday weeks only (T-SQL's, whatever DATEFIRST says) or
// whole weeks (the MySQL family's TIMESTAMPDIFF, Spark's and Databricks' DATEDIFF), or have none
// (SQLite). `first` is the weeks' first day, Sunday 0.
std::optional<ExprPtr> week_boundaries(D target, std::string_view u, std::int64_t first, ExprPtr& later,
                                       ExprPtr& earlier) {
  if (target == D::Snowflake) {
    // Both moved back to their week's first day: the days between them are whole weeks.
    ExprPtr days = fn("DATEDIFF", identifier("DAY"), snowflake_week_trunc(date_string(std::move(earlier)), first),
                      snowflake_week_trunc(date_string(std::move(later)), first));
    return cast_to(bin(Kind::Div, std::move(days), num(7)), DataType{DataType::BigInt{}});
  }
  if (target == D::TSQL || target == D::Fabric) {
    // Moved so that the weeks' first day falls on a Sunday.
    auto moved = [&](ExprPtr x) { return first == 0 ? std::move(x) : fn("DATEADD", identifier("DAY"), num(-first), std::move(x)); };
    return fn("DATEDIFF", identifier("WEEK"), moved(std::move(earlier)), moved(std::move(later)));
  }
  if (kMySqlFamily.contains(target) && target != D::StarRocks)
    return fn("TIMESTAMPDIFF", identifier("WEEK"), mysql_week_trunc(std::move(earlier), first),
              mysql_week_trunc(std::move(later), first));
  if (target == D::Spark || target == D::Databricks || target == D::Redshift) {
    // Both moved onto the Monday weeks their DATE_TRUNC gives.
    const auto shift = week_shift(u).value_or(std::nullopt);
    ExprPtr days = fn("DATEDIFF", identifier("DAY"), trunc_to_shifted_week(date_string(std::move(earlier)), shift),
                      trunc_to_shifted_week(date_string(std::move(later)), shift));
    return cast_to(bin(Kind::Div, std::move(days), num(7)), DataType{DataType::BigInt{}});
  }
  if (target == D::SQLite) {
    ExprPtr days = sqlite_day_span(sqlite_week_trunc(std::move(later), first, false),
                                   sqlite_week_trunc(std::move(earlier), first, false));
    return integer_cast(bin(Kind::Div, std::move(days), num(7)));
  }
  return std::nullopt;
}

Result<ExprPtr> date_diff(Call& c) {
  const std::string u = canonical_upper_name(c.arg(3));
  ExprPtr later = c.take(1);
  ExprPtr earlier = c.take(2);
  // The boundaries crossed, as DATE_DIFF counts them, where the target counts whole units.
  if (auto span = calendar_boundaries(c.target(), u, later, earlier)) return std::move(*span);
  if (const auto first = week_start_day(u))
    if (auto span = week_boundaries(c.target(), u, *first, later, earlier)) return std::move(*span);
  switch (c.target()) {
    case D::MySQL:
      // MySQL's DATEDIFF counts days only.
      if (u == "DAY") return fn("DATEDIFF", date_string(std::move(later)), date_string(std::move(earlier)));
      return unkept(c.context, "BigQuery DATE_DIFF in " + u + " units",
                    fn("TIMESTAMPDIFF", identifier(u), std::move(earlier), std::move(later)));
    case D::BigQuery:
      return fn(c.function().name, date_string(std::move(later)), date_string(std::move(earlier)),
                identifier(u == "WEEK(SUNDAY)" ? "WEEK" : u));
    // DuckDB's and the Presto family's DATE_DIFF('unit', start, end); their weeks start on a
    // Monday, so both dates move onto the weeks BigQuery's unit counts.
    case D::DuckDB:
    case D::Trino:
    case D::Presto:
    case D::Athena:
    case D::Dune: {
      later = date_string(std::move(later));
      earlier = date_string(std::move(earlier));
      if (auto shift = week_shift(u))
        return fn("DATE_DIFF", str("WEEK"), trunc_to_shifted_week(std::move(earlier), *shift),
                  trunc_to_shifted_week(std::move(later), *shift));
      return fn("DATE_DIFF", str(u), std::move(earlier), std::move(later));
    }
    case D::StarRocks: {
      // StarRocks counts whole weeks.
      ExprPtr diff = fn("DATE_DIFF", str(u), date_string(std::move(later)), date_string(std::move(earlier)));
      if (week_start_day(u)) return unkept(c.context, "BigQuery DATE_DIFF in " + u + " units", std::move(diff));
      return diff;
    }
    // The targets whose own week difference counts Monday weeks.
    case D::PostgreSQL:
    case D::CockroachDB:
    case D::Materialize:
    case D::RisingWave:
      // PostgreSQL has no DATEDIFF: days are the difference of two dates.
      if (u == "DAY" && c.target() == D::PostgreSQL)
        return make_paren(bin(Kind::Sub, cast_to(std::move(later), DataType{DataType::Date{}}),
                              cast_to(std::move(earlier), DataType{DataType::Date{}})));
      // The family's week difference counts Monday weeks: a week from another day is moved onto one.
      if (auto shift = week_shift(u)) {
        auto moved = [&](ExprPtr x) {
          x = date_string(std::move(x));
          return *shift ? bin(Kind::Add, std::move(x), interval(str(std::string(**shift)), U::Day)) : std::move(x);
        };
        return fn("DATEDIFF", identifier("WEEK"), moved(std::move(earlier)), moved(std::move(later)));
      }
      return fn("DATEDIFF", identifier(u), std::move(earlier), std::move(later));
    case D::Hive:
      // Hive's DATEDIFF(end, start) counts days only.
      if (u == "DAY") return fn("DATEDIFF", std::move(later), std::move(earlier));
      return unkept(c.context, "BigQuery DATE_DIFF in " + u + " units",
                    fn("DATEDIFF", identifier(u), std::move(earlier), std::move(later)));
    case D::SQLite:
      // Whole days (and weeks) through Julian day numbers; other units are no day count.
      if (u == "DAY") return integer_cast(sqlite_day_span(std::move(later), std::move(earlier)));
      return unkept(c.context, "BigQuery DATE_DIFF in " + u + " units",
                    fn("DATEDIFF", identifier(u), std::move(earlier), std::move(later)));
    default: {
      ExprPtr diff = fn("DATEDIFF", identifier(u), std::move(earlier), std::move(later));
      // No other DATEDIFF reads a week's first day, nor counts Sunday weeks as BigQuery's WEEK.
      if (week_start_day(u) && c.target() != D::Generic)
        return unkept(c.context, "BigQuery DATE_DIFF in " + u + " units", std::move(diff));
      return diff;
    }
  }
}

// DATETIME_DIFF counts the unit's boundaries crossed (10:59 to 11:00 is an hour) where
// PostgreSQL's and MySQL's differences count whole units elapsed: both ends are cut to the unit
// first (MySQL's by DATE_FORMAT, whose text it reads back as a DATETIME).
struct UnitStart {
  std::string_view unit;
  std::string_view mysql_format;
};
constexpr UnitStart kUnitStarts[] = {
    {"SECOND", "%Y-%m-%d %H:%i:%s"}, {"MINUTE", "%Y-%m-%d %H:%i:00"}, {"HOUR", "%Y-%m-%d %H:00:00"},
    {"DAY", "%Y-%m-%d"},             {"MONTH", "%Y-%m-01"},           {"YEAR", "%Y-01-01"},
};
ExprPtr cut_to_unit_start(ExprPtr x, std::string_view unit, D target) {
  const auto start = std::ranges::find(kUnitStarts, unit, &UnitStart::unit);
  if (start == std::end(kUnitStarts) || (target != D::PostgreSQL && target != D::MySQL)) return x;
  if (target == D::MySQL) return fn("DATE_FORMAT", std::move(x), str(std::string(start->mysql_format)));
  return fn("DATE_TRUNC", str(ascii_lowercase(unit)), timestamp_string(std::move(x)));
}

Result<ExprPtr> timestamp_diff(Call& c) {
  const std::string u = canonical_upper_name(c.arg(3));
  ExprPtr later = c.take(1);
  ExprPtr earlier = c.take(2);
  const bool datetime = c.key == "DATETIME_DIFF";
  const bool timestamp = c.key == "TIMESTAMP_DIFF";
  if (datetime && (u == "WEEK" || u == "MONTH") && (c.target() == D::DuckDB || c.target() == D::Trino || c.target() == D::Presto)) {
    auto trunc = [&](ExprPtr x) {
      x = timestamp_string(std::move(x));
      if (u == "WEEK") x = bin(Kind::Add, std::move(x), interval(str("1"), U::Day));
      return fn("DATE_TRUNC", str(u), std::move(x));
    };
    later = trunc(std::move(later));
    earlier = trunc(std::move(earlier));
  }
  if (datetime) {
    later = cut_to_unit_start(std::move(later), u, c.target());
    earlier = cut_to_unit_start(std::move(earlier), u, c.target());
  }
  switch (c.target()) {
    case D::BigQuery: return fn(c.function().name, std::move(later), std::move(earlier), identifier(u));
    case D::Snowflake: {
      TimestampDiff d;
      d.this_ = std::move(earlier);
      d.expression = std::move(later);
      d.unit = u;
      return make_node(Kind::TimestampDiff, std::move(d));
    }
    case D::DuckDB:
      if (c.key != "TIME_DIFF") {
        later = timestamp_string(std::move(later));
        earlier = timestamp_string(std::move(earlier));
      }
      // TIMESTAMP_DIFF counts the whole units elapsed, as DuckDB's DATE_SUB does; its DATE_DIFF
      // counts the boundaries crossed.
      return fn(timestamp ? "DATE_SUB" : "DATE_DIFF", str(u), std::move(earlier), std::move(later));
    case D::Trino:
    case D::Presto: return fn("DATE_DIFF", str(u), std::move(earlier), std::move(later));
    // SQLite has no TIMESTAMPDIFF: the whole units elapsed are counted as MySQL's are there.
    case D::SQLite:
      if (timestamp) {
        NormalizationContext as_mysql = c.context;
        as_mysql.source = D::MySQL;
        return translate_function_call(fn("TIMESTAMPDIFF", identifier(u), std::move(earlier), std::move(later)), as_mysql);
      }
      [[fallthrough]];
    default: return fn("TIMESTAMPDIFF", identifier(u), std::move(earlier), std::move(later));
  }
}

// The targets whose DATE_TRUNC (or their transform's: Hive's writes its TRUNC and FLOOR_ calls,
// Doris's puts the unit after the value) reads the unit first.
constexpr DialectSet kUnitFirstTrunc{D::PostgreSQL, D::Snowflake,   D::DuckDB,      D::Spark,     D::Trino,
                                     D::Presto,     D::Redshift,    D::TSQL,        D::ClickHouse, D::Databricks,
                                     D::Materialize, D::RisingWave, D::CockroachDB, D::Exasol,    D::Vertica,
                                     D::Athena,     D::Dune,        D::Fabric,      D::Oracle,
                                     D::DataFusion, D::StarRocks,   D::SingleStore, D::Dremio,    D::Drill,
                                     D::Hive,       D::Doris};

// DATE_TRUNC('UNIT', x) as the targets with that form read it. BigQuery's WEEK starts on
// Sunday and WEEK(day) on the day named, where their WEEK starts on Monday: the value is
// shifted onto a Monday week and back.
ExprPtr unit_first_trunc(std::string_view u, ExprPtr x) {
  auto shift = week_shift(u);
  if (!shift) return fn("DATE_TRUNC", str(std::string(u)), std::move(x));
  if (!*shift) return fn("DATE_TRUNC", str("WEEK"), std::move(x));
  ExprPtr monday_week = trunc_to_shifted_week(std::move(x), *shift);
  return make_paren(bin(Kind::Sub, std::move(monday_week), interval(str(std::string(**shift)), U::Day)));
}


// SQLite: the value moved back to its week's first day, '-n days' with n counted from %w.
ExprPtr sqlite_week_trunc(ExprPtr x, std::int64_t first_day, bool timestamp) {
  ExprPtr weekday = cast_to(fn("STRFTIME", str("%w"), copy_node(*x)), DataType{DataType::Int{}});
  ExprPtr back = bin(Kind::Mod, make_paren(bin(Kind::Add, std::move(weekday), num(7 - first_day))), num(7));
  DPipe days;
  days.this_ = str("-");
  DPipe text;
  text.this_ = cast_to(std::move(back), DataType{DataType::Text{}});
  text.expression = str(" days");
  days.expression = make_node(Kind::DPipe, std::move(text));
  if (timestamp) return fn("DATETIME", std::move(x), str("start of day"), make_node(Kind::DPipe, std::move(days)));
  return fn("DATE", std::move(x), make_node(Kind::DPipe, std::move(days)));
}

// MySQL: DATE(x) moved back to its week's first day. WEEKDAY counts from Monday 0 and
// DAYOFWEEK from Sunday 1; a week from another day is counted from DAYOFWEEK.
ExprPtr mysql_week_trunc(ExprPtr x, std::int64_t first_day) {
  ExprPtr back = first_day == 1 ? fn("WEEKDAY", copy_node(*x))
                 : first_day == 0
                     ? bin(Kind::Sub, fn("DAYOFWEEK", copy_node(*x)), num(1))
                     : bin(Kind::Mod, make_paren(bin(Kind::Add, fn("DAYOFWEEK", copy_node(*x)), num(6 - first_day))), num(7));
  return fn("DATE_SUB", fn("DATE", std::move(x)), interval(std::move(back), U::Day));
}

// SQLite's writer takes the unit-first form of every unit but weeks.
bool writes_unit_first_trunc(D target, std::string_view u) {
  return kUnitFirstTrunc.contains(target) || (target == D::SQLite && !week_shift(u));
}

// A DATE_TRUNC of a value not known to hold a time of day, to a day or longer: a DATE.
bool cuts_a_date(const Expression& x, std::string_view u) {
  static constexpr std::string_view kDateUnits[] = {"DAY", "MONTH", "QUARTER", "YEAR", "ISOYEAR"};
  if (std::find(std::begin(kDateUnits), std::end(kDateUnits), u) == std::end(kDateUnits) && !week_start_day(u)) return false;
  const auto type = temporal::temporal_data_type_of(x);
  return !type || std::holds_alternative<DataType::Date>(type->v);
}

// Snowflake's WEEK follows the session's WEEK_START: a week is counted back to its first day.
ExprPtr snowflake_week_trunc(ExprPtr x, std::int64_t first_day) {
  return snowflake_week_start(std::move(x), first_day == 0 ? 7 : first_day);
}

Result<ExprPtr> date_trunc(Call& c) {
  const std::string u = canonical_upper_name(c.arg(2));
  if (c.target() == D::SQLite) {
    if (auto first = week_start_day(u)) return sqlite_week_trunc(c.take(1), *first, false);
    // SQLite's own DATE_TRUNC reading has no quarter.
    if (u == "QUARTER") return dialects::sqlite_quarter_start(c.take(1));
  }
  if (c.target() == D::Snowflake)
    if (auto first = week_start_day(u)) return snowflake_week_trunc(c.take(1), *first);
  if (c.target() == D::MySQL)
    if (auto first = week_start_day(u)) return mysql_week_trunc(c.take(1), *first);
  if (!writes_unit_first_trunc(c.target(), u)) return fn("DATE_TRUNC", c.take(1), c.take(2));
  // PostgreSQL's and DuckDB's DATE_TRUNC give a timestamp where BigQuery's gives the DATE it is
  // given.
  if ((c.target() == D::PostgreSQL || c.target() == D::DuckDB) && cuts_a_date(*c.arg(1), u))
    return cast_to(unit_first_trunc(u, c.take(1)), DataType{DataType::Date{}});
  return unit_first_trunc(u, c.take(1));
}

// The target's truncation of a value without a zone.
ExprPtr zoneless_timestamp_trunc(D target, const std::string& u, ExprPtr value) {
  if (target == D::SQLite) {
    if (auto first = week_start_day(u)) return sqlite_week_trunc(std::move(value), *first, true);
    // A DATETIME's cut is one, whose text keeps the time of day as SQLite's timestamps do.
    if (u == "QUARTER") return fn("DATETIME", dialects::sqlite_quarter_start(std::move(value)));
    if (writes_unit_first_trunc(target, u)) return fn("DATETIME", unit_first_trunc(u, std::move(value)));
  }
  if (target == D::Snowflake)
    if (auto first = week_start_day(u)) return snowflake_week_trunc(std::move(value), *first);
  if (target == D::MySQL)
    if (auto first = week_start_day(u)) return mysql_week_trunc(std::move(value), *first);
  // MySQL's cut to a day or longer is a DATE.
  if (target == D::MySQL && (u == "YEAR" || u == "QUARTER" || u == "MONTH" || u == "DAY"))
    return cast_to(unit_first_trunc(u, std::move(value)), timestamp_type());
  if (writes_unit_first_trunc(target, u)) return unit_first_trunc(u, std::move(value));
  return fn("TIMESTAMP_TRUNC", str(u), std::move(value));
}

// A zone names the calendar the unit is cut in. PostgreSQL's and ClickHouse's DATE_TRUNC take
// the zone, but not BigQuery's week units; MySQL's transform notes the zone itself.
Result<ExprPtr> timestamp_trunc(Call& c) {
  const std::string u = canonical_upper_name(c.arg(2));
  ExprPtr value = c.take(1);
  if (c.target() == D::DuckDB) value = timestamp_string(std::move(value));
  if (c.n() < 3) return zoneless_timestamp_trunc(c.target(), u, std::move(value));
  ExprPtr zone = c.take(3);
  if ((c.target() == D::PostgreSQL || c.target() == D::ClickHouse) && !week_shift(u))
    return fn("DATE_TRUNC", str(u), std::move(value), std::move(zone));
  if (temporal::truncates_in_zone(c.target())) {
    auto cut = [&](ExprPtr local) { return zoneless_timestamp_trunc(c.target(), u, std::move(local)); };
    return temporal::truncation_in_zone(c.target(), std::move(value), std::move(zone), cut);
  }
  ExprPtr kept = fn("TIMESTAMP_TRUNC", str(u), std::move(value), std::move(zone));
  if (c.target() == D::MySQL) return kept;
  return unkept(c.context, "a truncation in a time zone", std::move(kept));
}

// ---- epoch values ------------------------------------------------------------------------

Result<ExprPtr> unix_date(Call& c) {
  if (c.target() != D::DuckDB) return days_since_epoch_call(c);
  return fn("DATE_DIFF", str("DAY"), cast_to(str("1970-01-01"), DataType{DataType::Date{}}), date_string(c.take(1)));
}
ExprPtr timestamptz_string(ExprPtr x) { return temporal::literal_to_timestamptz_cast(std::move(x)); }
Result<ExprPtr> unix_seconds(Call& c) {
  // The count runs down to the second before, as BigQuery's does before 1970.
  if (c.target() == D::DuckDB) return temporal::epoch_seconds(D::DuckDB, timestamptz_string(c.take(1)), true);
  if (c.target() == D::Snowflake) {
    DataType::Timestamp tz;
    tz.timezone = true;
    TimestampDiff d;
    d.this_ = cast_to(str("1970-01-01 00:00:00+00"), DataType{tz});
    d.expression = c.take(1);
    d.unit = "SECONDS";
    return make_node(Kind::TimestampDiff, std::move(d));
  }
  return epoch_count(c, 0);
}
Result<ExprPtr> unix_millis(Call& c) {
  if (c.target() == D::DuckDB) return temporal::epoch_units(D::DuckDB, timestamptz_string(c.take(1)), 3);
  return epoch_count(c, 3);
}
Result<ExprPtr> unix_micros(Call& c) {
  if (c.target() == D::DuckDB) return temporal::epoch_units(D::DuckDB, timestamptz_string(c.take(1)), 6);
  return epoch_count(c, 6);
}
Result<ExprPtr> timestamp_seconds(Call& c) { return time_of_epoch_count(c, 0); }
Result<ExprPtr> timestamp_millis(Call& c) { return time_of_epoch_count(c, 3); }
Result<ExprPtr> timestamp_micros(Call& c) { return time_of_epoch_count(c, 6); }

// ---- arithmetic, hashes, identifiers -----------------------------------------------------

Result<ExprPtr> int_div(Call& c) {
  BinaryFunc d;
  d.this_ = c.take(1);
  d.expression = c.take(2);
  ExprPtr quotient = make_node(Kind::IntDiv, std::move(d));
  // DIV truncates a NUMERIC too.
  return c.target() == D::DuckDB ? operators::duckdb_truncated_division(std::move(quotient)) : std::move(quotient);
}
bool is_arithmetic(const Expression& e) {
  const Kind k = e.kind();
  return k == Kind::Add || k == Kind::Sub || k == Kind::Mul || k == Kind::Div || k == Kind::Mod || k == Kind::ModFunc;
}
Result<ExprPtr> modulo(Call& c) {
  constexpr DialectSet kOperator{D::PostgreSQL, D::Snowflake, D::DuckDB, D::Hive,       D::Spark, D::Trino,
                                 D::Presto,     D::TSQL,      D::Databricks, D::Athena, D::Fabric};
  if (!kOperator.contains(c.target())) return fn("MOD", c.take(1), c.take(2));
  auto p = [](ExprPtr x) { return is_arithmetic(*x) ? make_paren(std::move(x)) : std::move(x); };
  ExprPtr left = p(c.take(1));
  return bin(Kind::Mod, std::move(left), p(c.take(2)));
}
// INT64 and BOOL take a JSON number or boolean, which PostgreSQL casts only from its text (a
// number's by NUMERIC, so that 2.0 is 2).
Result<ExprPtr> int64_cast(Call& c) {
  if (c.target() != D::PostgreSQL) return cast_to(c.take(1), DataType{DataType::BigInt{}});
  return cast_to(cast_to(cast_to(c.take(1), DataType{DataType::Text{}}), DataType{DataType::Decimal{}}),
                 DataType{DataType::BigInt{}});
}
Result<ExprPtr> json_bool(Call& c) {
  if (c.target() == D::PostgreSQL)
    return cast_to(cast_to(c.take(1), DataType{DataType::Text{}}), DataType{DataType::Boolean{}});
  if (c.target() == D::DuckDB) return cast_to(c.take(1), DataType{DataType::Boolean{}});
  return fn_list("BOOL", c.take_all());
}
// Each kind holds a record of its own name.
template <Kind K, class Payload>
Result<ExprPtr> safe_arithmetic(Call& c) {
  Payload op;
  op.this_ = c.take(1);
  op.expression = c.take(2);
  return make_node(K, std::move(op));
}
Result<ExprPtr> generate_uuid(Call& c) {
  ExprPtr uuid = make_node(Kind::Uuid, Uuid{});
  switch (c.target()) {
    case D::DuckDB: return cast_to(std::move(uuid), DataType{DataType::Text{}});
    case D::Hive:
    case D::Spark:
    case D::Databricks: return cast_to(std::move(uuid), DataType{DataType::String{}});
    case D::Trino:
    case D::Presto: return cast_to(std::move(uuid), DataType{DataType::VarChar{}});
    default: return uuid;
  }
}
Result<ExprPtr> countif(Call& c) {
  AggFunc agg;
  agg.this_ = c.take(1);
  return make_node(Kind::CountIf, std::move(agg));
}
Result<ExprPtr> round_with_mode(Call& c) {
  if (c.target() == D::ClickHouse) return execute_scalar_action(kRoundForClickHouse, std::move(c.node), c.context);
  return round_mode_for_target(c);
}
bool round_applies(const Call& c) { return c.target() == D::ClickHouse ? c.n() >= 1 : c.n() == 3; }

Result<ExprPtr> safe_divide(Call& c) { return operators::safe_quotient(c.take(1), c.take(2), c.context); }

Result<ExprPtr> date_in_zone_duckdb(Call& c) { return temporal::rewrite_date_in_zone_for_duckdb(c.take(1), c.take(2)); }
bool two_for_duckdb(const Call& c) { return c.n() == 2 && c.target() == D::DuckDB; }
// DATE(year, month, day) fails on a day its month lacks, as PostgreSQL's MAKE_DATE does; MySQL
// and SQLite have no call that fails there (theirs give NULL or roll into the next month).
bool date_of_parts(const Call& c) { return c.n() == 3; }
// Of three literals that name a day, that day's DATE literal, which every target writes.
std::optional<std::string> literal_day(const Call& c) {
  const auto year = integer_value(c.arg(1)), month = integer_value(c.arg(2)), day = integer_value(c.arg(3));
  if (!year || !month || !day || *year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  const auto padded = [](std::int64_t value, std::size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
  };
  std::string text = padded(*year, 4) + "-" + padded(*month, 2) + "-" + padded(*day, 2);
  return is_iso_date_text(text) ? std::optional<std::string>(std::move(text)) : std::nullopt;
}
Result<ExprPtr> make_date_or_noted(Call& c) {
  if (c.target() == D::PostgreSQL) return fn("MAKE_DATE", c.take(1), c.take(2), c.take(3));
  if (auto day = literal_day(c)) return make_node(Kind::Literal, Literal{Literal::Date{std::move(*day)}});
  return unkept(c.context, "BigQuery's DATE of a year, month and day", std::move(c.node));
}

// A difference's unit written last, as a word: one computed per row is no unit a rule may read.
bool unit_word_last(const Call& c) { return c.n() == 3 && is_unit_word(c.arg(3)); }
bool computed_unit_last(const Call& c) { return c.n() == 3 && c.target() != D::BigQuery && !is_unit_word(c.arg(3)); }
Result<ExprPtr> computed_unit_noted(Call& c) {
  return unkept(c.context, std::string(c.key) + " in a unit read from each row", std::move(c.node));
}

constexpr BigQueryRule kRules[] = {
    {"DATE", two_for_duckdb, date_in_zone_duckdb},
    {"DATE", date_of_parts, make_date_or_noted},
    {"DATE_ADD", n_is<2>, date_add_two},
    {"DATE_ADD", three_by_unit, date_add_three},
    {"DATE_ADD", three_by_no_unit, unit_text_noted},
    {"DATE_SUB", n_is<2>, date_sub},
    {"TIME_ADD", n_is<2>, timestamp_arithmetic},
    {"TIME_SUB", n_is<2>, timestamp_arithmetic},
    {"DATETIME_ADD", n_is<2>, timestamp_arithmetic},
    {"DATETIME_SUB", n_is<2>, timestamp_arithmetic},
    {"TIMESTAMP_ADD", n_is<2>, timestamp_arithmetic},
    {"TIMESTAMP_SUB", n_is<2>, timestamp_arithmetic},
    {"LAST_DAY", n_is<2>, last_day_without_part},
    {"DATE_DIFF", unit_word_last, date_diff},
    {"DATE_DIFF", computed_unit_last, computed_unit_noted},
    {"TIME_DIFF", unit_word_last, timestamp_diff},
    {"TIME_DIFF", computed_unit_last, computed_unit_noted},
    {"DATETIME_DIFF", unit_word_last, timestamp_diff},
    {"DATETIME_DIFF", computed_unit_last, computed_unit_noted},
    {"TIMESTAMP_DIFF", unit_word_last, timestamp_diff},
    {"TIMESTAMP_DIFF", computed_unit_last, computed_unit_noted},
    {"DATE_TRUNC", n_is<2>, date_trunc},
    {"DATETIME_TRUNC", n_at_least<2>, timestamp_trunc},
    {"TIMESTAMP_TRUNC", n_at_least<2>, timestamp_trunc},
    {"UNIX_DATE", n_is<1>, unix_date},
    {"UNIX_SECONDS", n_is<1>, unix_seconds},
    {"UNIX_MILLIS", n_is<1>, unix_millis},
    {"UNIX_MICROS", n_is<1>, unix_micros},
    {"TIMESTAMP_SECONDS", n_is<1>, timestamp_seconds},
    {"TIMESTAMP_MILLIS", n_is<1>, timestamp_millis},
    {"TIMESTAMP_MICROS", n_is<1>, timestamp_micros},
    {"DIV", n_is<2>, int_div},
    {"MOD", n_is<2>, modulo},
    {"INT64", n_is<1>, int64_cast},
    {"BOOL", n_is<1>, json_bool},
    {"SAFE_ADD", n_is<2>, safe_arithmetic<Kind::SafeAdd, SafeAdd>},
    {"SAFE_SUBTRACT", n_is<2>, safe_arithmetic<Kind::SafeSubtract, SafeSubtract>},
    {"SAFE_MULTIPLY", n_is<2>, safe_arithmetic<Kind::SafeMultiply, SafeMultiply>},
    {"SAFE_DIVIDE", n_is<2>, safe_divide},
    {"GENERATE_UUID", nullptr, generate_uuid},
    {"COUNTIF", n_is<1>, countif},
    {"ROUND", round_applies, round_with_mode},
};

// Unmatched or declining: the call rebuilt without its span, inferred type and ON ERROR.
ExprPtr passed_through(ExprPtr node) {
  auto& f = node->as<Function>();
  Function rebuilt = new_function_call(std::move(f.name), std::move(f.args));
  rebuilt.trailing_comments = std::move(f.trailing_comments);
  rebuilt.distinct = f.distinct;
  rebuilt.use_bracket_syntax = f.use_bracket_syntax;
  rebuilt.no_parens = f.no_parens;
  rebuilt.quoted = f.quoted;
  return make_node(Kind::Function, std::move(rebuilt));
}

}  // namespace

std::span<const BigQueryRule> bigquery_date_and_number_rules() { return kRules; }

Result<ExprPtr> translate_bigquery_function(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return node;
  static const auto index = [] {
    std::unordered_map<std::string_view, std::vector<const BigQueryRule*>> m;
    for (auto family : {bigquery_date_and_number_rules, bigquery_value_rules})
      for (const BigQueryRule& rule : family()) m[rule.name].push_back(&rule);
    return m;
  }();
  const std::string key = ascii_uppercase(node->as<Function>().name);
  const auto found = index.find(key);
  if (found == index.end()) return passed_through(std::move(node));
  Call call{std::move(node), key, context};
  for (const BigQueryRule* rule : found->second)
    if (!rule->applies || rule->applies(call)) return keeping_call_comments(call, rule->build(call));
  return passed_through(std::move(call.node));
}

}  // namespace trelvane::normalization::functions
