/*
 * Builds, for a target dialect, the expression trees of time values: counts since 1970, clock
 * readings, dates from day counts, truncations, step intervals and roundings to the second. Tables
 * and switches keyed by target choose the form, and predicates beside the builders tell a caller
 * which targets have one. A builder without a form for its target gives null, gives its input back
 * or reports the value as unkept, so the predicate or the result has to be checked. Day counts
 * take another path: they are written as MySQL calls and sent through the normalizer with MySQL as
 * the source. Trees are owned by one parent, so an operand is moved into its last use and copied
 * for the others.
 */
#include "normalization/temporal/builders.h"

#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/mysql/mysql_functions.h"
#include "normalization/functions/builders.h"
#include "normalization/normalize.h"
#include "normalization/postgres_interval.h"
#include "normalization/tsql_date_arithmetic.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization::temporal {

using namespace ast;
using functions::bin;
using functions::fn;
using functions::num_text;
using functions::num;
using functions::str;

namespace {

using D = DialectType;

ExprPtr per_second(ExprPtr count, ExprPtr scale) { return bin(Kind::Div, std::move(count), std::move(scale)); }
ExprPtr integer(ExprPtr x) { return make_cast(std::move(x), DataType{DataType::Int{}}); }
// SQLite's %s drops the fraction that %f holds beside the whole seconds of %S.
ExprPtr sqlite_seconds(ExprPtr t, bool whole) {
  ExprPtr seconds = fn("STRFTIME", str("%s"), copy_node(*t));
  // STRFTIME gives text, so the whole count is cast to be a number.
  if (whole) return integer(std::move(seconds));
  ExprPtr with_fraction = fn("STRFTIME", str("%f"), copy_node(*t));
  // At 12:00:07.250 this adds 07.250 to the whole count and takes 07 away, which leaves the count
  // plus 0.25. The arithmetic turns the three texts into numbers, and t is moved only here, after
  // both copies were made.
  return make_paren(bin(Kind::Sub, bin(Kind::Add, std::move(seconds), std::move(with_fraction)), fn("STRFTIME", str("%S"), std::move(t))));
}
// The unnamed flag is there for the table's signature; epoch_seconds floors the fraction for the
// targets whose builder ignores it.
ExprPtr postgres_seconds(ExprPtr t, bool) {
  ExtractFunc e;
  e.this_ = std::move(t);
  e.field = DateTimeField{DateTimeField::Custom{"EPOCH"}};
  return make_node(Kind::Extract, std::move(e));
}
// BigQuery's division of two integers gives a floating-point number, so the microseconds survive
// as a fraction.
ExprPtr bigquery_seconds(ExprPtr t, bool) { return per_second(fn("UNIX_MICROS", std::move(t)), num(1000000)); }
ExprPtr snowflake_seconds(ExprPtr t, bool) {
  return per_second(fn("DATE_PART", functions::identifier("EPOCH_MICROSECOND"), std::move(t)), num(1000000));
}
// T-SQL's CURRENT_TIMESTAMP is the local time; the count runs from UTC. DATEDIFF's INT would
// overflow in 2038.
ExprPtr tsql_seconds(ExprPtr t, bool whole) {
  if (t->kind() == Kind::CurrentTimestamp || is_function_named(*t, "CURRENT_TIMESTAMP")) t = fn("SYSUTCDATETIME");
  // DATEDIFF_BIG counts the second boundaries crossed, which from a start on a whole second is the
  // floor: half a second before 1970 gives -1, and 0.9 seconds after it gives 0.
  if (whole) return fn("DATEDIFF_BIG", functions::identifier("SECOND"), str("1970-01-01"), std::move(t));
  // T-SQL divides two integers as integers, so the scale is written with a decimal point: 1500000
  // microseconds give 1.5 and not 1.
  return per_second(fn("DATEDIFF_BIG", functions::identifier("MICROSECOND"), str("1970-01-01"), std::move(t)), num_text("1000000.0"));
}

// The zero point as a TIMESTAMP literal, for the targets that subtract two moments or count
// between them.
ExprPtr epoch_start() {
  Literal start;
  start.v = Literal::Timestamp{"1970-01-01 00:00:00"};
  return make_node(Kind::Literal, std::move(start));
}
ExprPtr trino_seconds(ExprPtr t, bool) { return fn("TO_UNIXTIME", std::move(t)); }
ExprPtr duckdb_seconds(ExprPtr t, bool whole) {
  return whole ? duckdb::duckdb_epoch_whole_seconds(std::move(t)) : fn("EPOCH", std::move(t));
}
ExprPtr spark_seconds(ExprPtr t, bool) { return per_second(fn("UNIX_MICROS", std::move(t)), num(1000000)); }
// A DATE less a TIMESTAMP is a DAY TO SECOND interval as a TIMESTAMP's is, so both count alike;
// the interval's fields add up to the seconds with their fraction.
ExprPtr oracle_seconds(ExprPtr t, bool) {
  // The clock's value is zoned: its UTC time is counted.
  if (t->kind() == Kind::CurrentTimestamp || t->kind() == Kind::Systimestamp || is_function_named(*t, "CURRENT_TIMESTAMP"))
    t = fn("SYS_EXTRACT_UTC", std::move(t));
  // The span is copied into four EXTRACT calls, so the moment's expression appears four times in
  // the result.
  ExprPtr span = make_paren(bin(Kind::Sub, std::move(t), epoch_start()));
  auto field = [&](DateTimeField f) { return functions::extract_field(std::move(f), copy_node(*span)); };
  // One day, one hour, one minute and 1.5 seconds after the start give 86400 + 3600 + 60 + 1.5 =
  // 90061.5.
  ExprPtr days = bin(Kind::Mul, field(DateTimeField{DateTimeField::Day{}}), num(86400));
  ExprPtr hours = bin(Kind::Mul, field(DateTimeField{DateTimeField::Hour{}}), num(3600));
  ExprPtr minutes = bin(Kind::Mul, field(DateTimeField{DateTimeField::Minute{}}), num(60));
  return bin(Kind::Add, bin(Kind::Add, bin(Kind::Add, std::move(days), std::move(hours)), std::move(minutes)),
             field(DateTimeField{DateTimeField::Second{}}));
}

// Exasol's SECONDS_BETWEEN keeps the fraction.
ExprPtr exasol_seconds(ExprPtr t, bool) { return fn("SECONDS_BETWEEN", std::move(t), epoch_start()); }

// One row ties a set of targets to the builder of their seconds since 1970.
struct EpochSeconds {
  DialectSet targets;
  // The flag asks for whole seconds. Only the builders of the targets in kOwnWholeSeconds read it,
  // so a builder that starts to honour it needs its targets added there too.
  ExprPtr (*build)(ExprPtr, bool);
};
// Searched from the top, so a target in two rows would get the first. counts_epoch_seconds reads
// the same table, which keeps its answer in step with epoch_seconds. The MySQL family has no row
// because both functions ask for it first.
const EpochSeconds kEpochSeconds[] = {
    {{D::SQLite}, sqlite_seconds},
    {kPostgresDescendants, postgres_seconds},
    {{D::Vertica, D::Druid, D::DataFusion, D::Dremio}, postgres_seconds},
    {{D::BigQuery}, bigquery_seconds},
    {{D::Snowflake}, snowflake_seconds},
    {kTsqlFamily, tsql_seconds},
    {{D::Trino, D::Presto, D::Athena, D::Dune}, trino_seconds},
    {{D::Spark, D::Databricks}, spark_seconds},
    {{D::Oracle}, oracle_seconds},
    {{D::Exasol}, exasol_seconds},
    {{D::DuckDB}, duckdb_seconds},
};
// These count whole seconds themselves; the others are cut from the fraction.
constexpr DialectSet kOwnWholeSeconds{D::SQLite, D::TSQL, D::Fabric, D::DuckDB};

}  // namespace

// The current date and time in UTC without a zone, or null for a target not listed. clock_now
// passes that null on to its own caller.
ExprPtr utc_wall_clock(DialectType target) {
  // Called afresh for each use, since a node can have only one parent.
  auto now = [] { return make_node(Kind::CurrentTimestamp, CurrentTimestamp{}); };
  auto at_utc = [&] { return make_at_time_zone(now(), str("UTC")); };
  switch (target) {
    case D::PostgreSQL: case D::Materialize: case D::CockroachDB: case D::RisingWave: case D::DuckDB: return at_utc();
    case D::MySQL: case D::SingleStore: case D::TiDB: case D::Doris: case D::StarRocks: return fn("UTC_TIMESTAMP");
    case D::SQLite: return fn("DATETIME", str("now"));
    case D::TSQL: case D::Fabric: return fn("SYSUTCDATETIME");
    case D::Snowflake: return fn("SYSDATE");
    case D::BigQuery: return fn("CURRENT_DATETIME", str("UTC"));
    // Spark's clock shows the session's zone, so the value is shifted from that zone to UTC.
    case D::Spark: case D::Databricks: return fn("TO_UTC_TIMESTAMP", now(), fn("CURRENT_TIMEZONE"));
    // AT TIME ZONE leaves a zoned value in these targets; the cast to a plain TIMESTAMP drops the
    // zone and keeps UTC's wall clock.
    case D::Trino: case D::Presto: case D::Athena: case D::Dune: return functions::cast_to(at_utc(), DataType{DataType::Timestamp{}});
    case D::Oracle: return fn("SYS_EXTRACT_UTC", now());
    case D::ClickHouse: return fn("now", str("UTC"));
    default: return nullptr;
  }
}

namespace {

// The targets whose current-time calls take their places: CURRENT_TIMESTAMP(p) and
// CURRENT_TIME(p) (Oracle has no time of day).
constexpr DialectSet kClockPlaces{D::PostgreSQL, D::Trino, D::Presto,      D::Athena, D::Snowflake,
                                  D::Oracle,     D::MySQL, D::TiDB,        D::SingleStore};
// Their LOCALTIME(p), a time of day without a zone where CURRENT_TIME(p) has one.
constexpr DialectSet kLocalTimePlaces{D::PostgreSQL, D::Trino, D::Presto, D::Athena};
constexpr DialectSet kTimePlaces{D::PostgreSQL, D::Trino, D::Presto, D::Athena, D::Snowflake, D::MySQL, D::TiDB, D::SingleStore};

// Without places the precision is left out and the target's default applies; 0 is a precision of
// its own.
ExprPtr current_timestamp(std::optional<std::uint32_t> places = std::nullopt) {
  CurrentTimestamp now;
  now.precision = places;
  return make_node(Kind::CurrentTimestamp, std::move(now));
}
ExprPtr as_time(ExprPtr x) { return make_cast(std::move(x), DataType{DataType::Time{}}); }
// A clock of six places cut with DATE_TRUNC to a second or a millisecond; null for other places.
ExprPtr truncated_to_places(ExprPtr x, std::uint32_t places) {
  // The clock has no more than six places, so there is nothing to cut for six or more.
  if (places >= 6) return x;
  if (places != 0 && places != 3) return nullptr;
  return fn("DATE_TRUNC", str(places == 0 ? "SECOND" : "MILLISECOND"), std::move(x));
}
// DuckDB's clock of six places, cut, or to a bucket of microseconds.
ExprPtr duckdb_clock(const ClockReading& r) {
  // Makes a new node at each call, because the first attempt below uses one up even when it gives
  // null. A time of day also starts from a full timestamp and becomes a TIME only at the end.
  const auto now = [&] {
    if (r.utc) return make_at_time_zone(current_timestamp(), str("UTC"));
    return r.time || r.local ? make_node(Kind::Localtimestamp, Localtimestamp{}) : current_timestamp();
  };
  ExprPtr cut = truncated_to_places(now(), r.places);
  if (!cut) {
    // The bucket is 10 to the power of 6 - places microseconds: two places multiply four times and
    // give 10000, a hundredth of a second. Places 0, 3 and six or more were handled above.
    std::int64_t width = 1;
    for (std::uint32_t i = r.places; i < 6; ++i) width *= 10;
    cut = fn("TIME_BUCKET", functions::interval(num(width), IntervalUnit::Microsecond), now());
  }
  // The cut comes before the cast, since TIME_BUCKET works on dates and timestamps and not on a
  // time of day.
  return r.time ? as_time(std::move(cut)) : cut;
}
// SQLite's clock keeps milliseconds, in its %f; CURRENT_TIMESTAMP and CURRENT_TIME whole seconds.
ExprPtr sqlite_clock(const ClockReading& r) {
  // More than three digits can't be had from this clock, so null tells the caller there is no
  // form.
  if (r.places > 3) return nullptr;
  if (r.places == 0) return r.time ? make_node(Kind::CurrentTime, CurrentTime{}) : current_timestamp();
  ExprPtr text = fn("STRFTIME", str(r.time ? "%H:%M:%f" : "%Y-%m-%d %H:%M:%f"), str("now"));
  if (r.places == 3) return text;
  // The text up to and with the decimal point is 9 characters for a time and 20 for a date and
  // time. Two places therefore keep 11 or 22 characters, as in 12:34:56.78. The remaining digits
  // are dropped, not rounded.
  return fn("SUBSTR", std::move(text), num(1), num((r.time ? 9 : 20) + r.places));
}
// BigQuery's clocks keep six places, cut by its own truncations to a second or a millisecond.
ExprPtr bigquery_clock(const ClockReading& r) {
  ExprPtr now = r.local ? fn("CURRENT_DATETIME") : current_timestamp();
  if (r.places >= 6) return now;
  if (r.places != 0 && r.places != 3) return nullptr;
  // The truncation has to match the clock's type: DATETIME_TRUNC for CURRENT_DATETIME,
  // TIMESTAMP_TRUNC for CURRENT_TIMESTAMP.
  return fn(r.local ? "DATETIME_TRUNC" : "TIMESTAMP_TRUNC", std::move(now),
            functions::identifier(r.places == 0 ? "SECOND" : "MILLISECOND"));
}
// The target's own call of the places: LOCALTIME(p) for a time without a zone where it has one.
ExprPtr clock_of_places(DialectType target, const ClockReading& r) {
  // A local time for a target outside kLocalTimePlaces falls through to CURRENT_TIME(p).
  if (r.time && r.local && kLocalTimePlaces.contains(target)) {
    Localtime now;
    now.this_ = num(r.places);
    return make_node(Kind::Localtime, std::move(now));
  }
  if (r.time) {
    CurrentTime now;
    now.precision = r.places;
    return make_node(Kind::CurrentTime, std::move(now));
  }
  if (!r.local) return current_timestamp(r.places);
  Localtimestamp now;
  now.this_ = num(r.places);
  return make_node(Kind::Localtimestamp, std::move(now));
}

}  // namespace

// The clock without asked places. UTC is looked at first, then date, which wins over r.time; the
// result is null only for UTC on a target that utc_wall_clock doesn't know.
ExprPtr clock_now(DialectType target, const ClockReading& r, bool date) {
  if (r.utc) {
    // SQLite has no date types and a cast to DATE would give a number, so its own functions make
    // the text.
    if (target == D::SQLite) return fn(date ? "DATE" : r.time ? "TIME" : "DATETIME", str("now"));
    ExprPtr now = utc_wall_clock(target);
    // A null is handed on before the cast below could wrap it, and a full date and time needs no
    // cast.
    if (!now || (!r.time && !date)) return now;
    return make_cast(std::move(now), date ? DataType{DataType::Date{}} : DataType{DataType::Time{}});
  }
  if (date) return make_node(Kind::CurrentDate, CurrentDate{});
  if (!r.time) return r.local ? make_node(Kind::Localtimestamp, Localtimestamp{}) : current_timestamp();
  // MySQL's LOCALTIME is a date and time; its CURRENT_TIME the local time of day.
  if (r.local && !kMySqlFamily.contains(target)) return make_node(Kind::Localtime, Localtime{});
  return make_node(Kind::CurrentTime, CurrentTime{});
}

// Speaks only of the target's own calls with places. Whether the reading is in UTC isn't asked
// here; clock_to_places checks that itself.
bool takes_clock_places(DialectType target, bool time) { return (time ? kTimePlaces : kClockPlaces).contains(target); }

// The clock cut to r.places, or null where the target has no form for that mix of places, time and
// zone. Callers have to test the result.
ExprPtr clock_to_places(DialectType target, const ClockReading& r) {
  // A UTC reading can't use these calls, which show the session's or the local time, so it goes on
  // to the switch.
  if (takes_clock_places(target, r.time) && !r.utc) return clock_of_places(target, r);
  switch (target) {
    case D::DuckDB: return duckdb_clock(r);
    // PostgreSQL's clock of the places, read on UTC's wall clock.
    case D::PostgreSQL: {
      ExprPtr now = make_at_time_zone(current_timestamp(r.places), str("UTC"));
      return r.time ? as_time(std::move(now)) : now;
    }
    case D::SQLite: return sqlite_clock(r);
    case D::ClickHouse:
      if (r.utc) return nullptr;
      return r.time ? make_to_time64_now(num(r.places), {}) : make_now64(num(r.places), {});
    case D::BigQuery: return r.time || r.utc ? nullptr : bigquery_clock(r);
    case D::TSQL:
    case D::Fabric:
      // The precision in the type brings the clock's seven places down to the asked number.
      return make_cast(fn(r.utc ? "SYSUTCDATETIME" : "SYSDATETIME"),
                       r.time ? DataType{DataType::Time{r.places}} : DataType{DataType::Timestamp{r.places}});
    case D::Spark:
    case D::Databricks: return r.time || r.utc ? nullptr : truncated_to_places(current_timestamp(), r.places);
    default: return nullptr;
  }
}

// Ask this before epoch_seconds, which hands the moment back uncounted for a target that is not
// covered.
bool counts_epoch_seconds(DialectType target) {
  return kMySqlFamily.contains(target) ||
         std::ranges::any_of(kEpochSeconds, [&](const EpochSeconds& row) { return row.targets.contains(target); });
}

// Seconds from 1970 to t, with their fraction or whole. A difference of two moments is an
// interval, not a moment, so without whole it is split and each side counted by a call of this
// function. The sides keep their fractions: cut first, 10.2 less 9.8 would give 1 and not 0.4.
// With whole no split is tried.
ExprPtr epoch_seconds(DialectType target, ExprPtr t, bool whole) {
  if (kMySqlFamily.contains(target)) return dialects::mysql_epoch_seconds(std::move(t), whole, target);
  if (!whole)
    if (ExprPtr stepped = stepped_difference_seconds(t, [&](ExprPtr d) { return epoch_seconds(target, std::move(d), false); }))
      return stepped;
  // The seconds of the interval between two moments are the difference of theirs.
  if (BinaryOp* between = moment_difference(*t); between && !whole)
    return make_paren(bin(Kind::Sub, epoch_seconds(target, std::move(between->left), false),
                          epoch_seconds(target, std::move(between->right), false)));
  for (const EpochSeconds& row : kEpochSeconds)
    if (row.targets.contains(target)) {
      if (!whole || kOwnWholeSeconds.contains(target)) return row.build(std::move(t), whole);
      // FLOOR comes before the cast because casts differ: PostgreSQL rounds 1.5 up to 2, and
      // others cut towards zero, which would turn -0.5 into 0 where the floor is -1.
      return make_cast(fn("FLOOR", row.build(std::move(t), false)), DataType{DataType::BigInt{}});
    }
  // No row matched, so the moment goes back as it came.
  return t;
}

namespace {
// Their seconds' fraction is an exact decimal, so a count of smaller units cut from it is too.
constexpr DialectSet kExactFractionSeconds{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Oracle};
// Each of these has its own case in epoch_units' switch; a target added here without one would
// take the default there.
constexpr DialectSet kOwnEpochUnits{D::DuckDB, D::Snowflake, D::TSQL,  D::Fabric, D::Spark,
                                    D::Databricks, D::BigQuery, D::MySQL, D::SingleStore, D::TiDB};
}  // namespace

// Their timestamps hold whole microseconds at most: the nanoseconds are the microseconds' thousands.
constexpr DialectSet kMicrosecondTimestamps{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::BigQuery,
                                            D::Spark,      D::Databricks,  D::MySQL,       D::SingleStore, D::TiDB};
// Nanoseconds from a call of their own; for the targets in kMicrosecondTimestamps epoch_units
// multiplies instead.
constexpr DialectSet kOwnNanoseconds{D::DuckDB, D::Snowflake, D::TSQL, D::Fabric};

// The scale is a power of ten: 0 for seconds, 3 for milliseconds, 6 for microseconds and 9 for
// nanoseconds. Targets whose seconds are doubles are left out for 3 and 6 unless they have their
// own calls: as a double, 1.005 * 1000 is just under 1005 and would be floored to 1004.
bool counts_epoch_units(DialectType target, int scale) {
  if (scale == 0) return counts_epoch_seconds(target) || kOwnEpochUnits.contains(target);
  if (scale == 9) return kOwnNanoseconds.contains(target) || kMicrosecondTimestamps.contains(target);
  return kOwnEpochUnits.contains(target) || kExactFractionSeconds.contains(target);
}

// Whole units since 1970 for a scale that counts_epoch_units accepts. It doesn't check the target,
// so one that was refused would still get a tree.
ExprPtr epoch_units(DialectType target, ExprPtr t, int scale) {
  constexpr DialectSet kOwnCalls{D::Spark, D::Databricks, D::BigQuery};
  if (scale == 0)
    return kOwnCalls.contains(target) ? fn("UNIX_SECONDS", std::move(t)) : epoch_seconds(target, std::move(t), true);
  if (scale == 9) {
    // Calls itself with 6, which goes past this branch, so it recurses once: 1500000 microseconds
    // become 1500000000 nanoseconds.
    if (!kOwnNanoseconds.contains(target)) return bin(Kind::Mul, epoch_units(target, std::move(t), 6), num(1000));
    if (target == D::DuckDB) return fn("EPOCH_NS", std::move(t));
    if (target == D::Snowflake) return fn("DATE_PART", functions::identifier("EPOCH_NANOSECOND"), std::move(t));
    return fn("DATEDIFF_BIG", functions::identifier("NANOSECOND"), str("1970-01-01"), std::move(t));
  }
  // From here on a scale other than 3 is read as microseconds.
  const bool millis = scale == 3;
  switch (target) {
    case D::DuckDB: return millis ? duckdb::duckdb_epoch_millis(std::move(t)) : fn("EPOCH_US", std::move(t));
    case D::Snowflake:
      return fn("DATE_PART", functions::identifier(millis ? "EPOCH_MILLISECOND" : "EPOCH_MICROSECOND"), std::move(t));
    case D::TSQL:
    case D::Fabric:
      return fn("DATEDIFF_BIG", functions::identifier(millis ? "MILLISECOND" : "MICROSECOND"), str("1970-01-01"), std::move(t));
    case D::Spark:
    case D::Databricks:
    case D::BigQuery: return fn(millis ? "UNIX_MILLIS" : "UNIX_MICROS", std::move(t));
    case D::MySQL:
    case D::SingleStore:
    case D::TiDB:
      if (!millis) return dialects::mysql_epoch_micros(std::move(t));
      // Milliseconds are derived from the microseconds and floored, so a remainder is dropped
      // downwards before 1970 as well as after it.
      return make_cast(fn("FLOOR", dialects::mysql_exact_units(dialects::mysql_epoch_micros(std::move(t)), 3)),
                       DataType{DataType::BigInt{}});
    default: {
      // The fraction is scaled before it is floored: 1.2345 seconds become 1234.5 and then 1234
      // milliseconds. Whole seconds multiplied by 1000 would have lost the 234.
      ExprPtr scaled = bin(Kind::Mul, epoch_seconds(target, std::move(t), false), num(millis ? 1000 : 1000000));
      return make_cast(fn("FLOOR", std::move(scaled)), DataType{DataType::BigInt{}});
    }
  }
}

// Rounds to the nearest millisecond where epoch_units with scale 3 cuts: 1234567 microseconds give
// 1235 here and 1234 there. A target without microsecond counts goes to unkept, with the EPOCH_MS
// call as the expression.
Result<ExprPtr> rounded_epoch_millis(const NormalizationContext& context, ExprPtr t) {
  if (!counts_epoch_units(context.target, 6))
    return unkept(context, "EPOCH_MS, the epoch milliseconds of a date and time", fn("EPOCH_MS", std::move(t)));
  // Each target divides the whole microseconds exactly, or as a double exact far past 2100.
  ExprPtr thousandths = bin(Kind::Div, epoch_units(context.target, std::move(t), 6), num_text("1000.0"));
  // The second argument is written out because T-SQL's ROUND requires it.
  return make_cast(fn("ROUND", std::move(thousandths), num(0)), DataType{DataType::BigInt{}});
}

namespace {
// The targets whose difference of two dates in days MySQL's DATEDIFF is written as; CockroachDB
// and RisingWave subtract the dates as PostgreSQL does.
constexpr DialectSet kDayDifferenceTargets{
    D::MySQL,  D::SingleStore, D::TiDB,      D::Doris,    D::StarRocks, D::BigQuery, D::ClickHouse, D::Databricks,
    D::Spark,  D::Hive,        D::DuckDB,    D::Exasol,   D::TSQL,      D::Fabric,   D::PostgreSQL, D::Materialize,
    D::CockroachDB, D::RisingWave, D::Redshift, D::Presto, D::Trino,    D::Athena,   D::Snowflake,  D::SQLite,
    D::Vertica};
ExprPtr epoch_date(D target) {
  // SQLite reads dates from text; a cast to DATE would make the text a number.
  ExprPtr epoch = str("1970-01-01");
  return target == D::SQLite ? std::move(epoch) : make_cast(std::move(epoch), DataType{DataType::Date{}});
}
// Only the source dialect changes; target, strictness and notes are the caller's.
NormalizationContext from_mysql(const NormalizationContext& context) {
  return NormalizationContext{D::MySQL, context.target, context.strict, context.notes};
}
}  // namespace

// The targets for which days_since_epoch has a form; ask before calling it.
bool counts_epoch_days(DialectType target) { return kDayDifferenceTargets.contains(target); }

namespace {

// The name marks the place to fill in after normalizing. It has to be one that no real column has,
// since an unqualified column of this name is replaced.
constexpr std::string_view kStandIn = "__trelvane_normalized_value";

// The value is normalized already, from its own source: MySQL's call around a computed one is
// normalized around a stand-in of its type, which the value then takes the place of (read again
// as MySQL's, a BigQuery weekday number would be stepped twice). A literal or a column is read as
// it stands.
template <class Around>
Result<ExprPtr> normalized_around(ExprPtr value, const NormalizationContext& mysql, Around&& around) {
  // A null value takes this path too and reaches around as null.
  if (!value || KindSet{Kind::Literal, Kind::Boolean, Kind::Null, Kind::Column}.contains(value->kind()))
    return normalize_in_context(around(std::move(value)), mysql);
  ExprPtr stand_in = make_column(std::string(kStandIn));
  switch (temporal_class_of(*value)) {
    case TemporalClass::Date: set_inferred_type(*stand_in, DataType{DataType::Date{}}); break;
    case TemporalClass::Timestamp: set_inferred_type(*stand_in, DataType{DataType::Timestamp{}}); break;
    default: break;
  }
  auto normalized = normalize_in_context(around(std::move(stand_in)), mysql);
  if (!normalized) return normalized;
  return traversal::walk(std::move(*normalized), KindSet{Kind::Column}, [&](ExprPtr node) -> ExprPtr {
    const auto& column = node->as<Column>();
    if (column.table || column.name.name != kStandIn) return node;
    return copy_node(*value);
  });
}

}  // namespace

// Gives the date less 1970-01-01 in days, so 1970-01-11 gives 10. The order of DATEDIFF's
// arguments sets the sign.
Result<ExprPtr> days_since_epoch(ExprPtr d, const NormalizationContext& context) {
  NormalizationContext mysql = from_mysql(context);
  // These two are written as PostgreSQL, whose date subtraction they share; the epoch is still
  // chosen for the real target.
  if (context.target == D::CockroachDB || context.target == D::RisingWave) mysql.target = D::PostgreSQL;
  const D target = context.target;
  return normalized_around(std::move(d), mysql, [&](ExprPtr x) { return fn("DATEDIFF", std::move(x), epoch_date(target)); });
}

// The inverse of days_since_epoch: 10 gives 1970-01-11.
Result<ExprPtr> date_after_epoch_days(ExprPtr days, const NormalizationContext& context) {
  ExprPtr epoch = epoch_date(context.target);
  // A DATE plus whole days is a DATE there, where an interval would make it a timestamp.
  if (kPostgresDescendants.contains(context.target))
    return make_paren(bin(Kind::Add, std::move(epoch), functions::parenthesized_arithmetic(std::move(days))));
  // The lambda gives its epoch away, so it works for one call only; normalized_around calls it
  // once on either of its paths.
  return normalized_around(std::move(days), from_mysql(context), [&](ExprPtr x) {
    DateAddFunc add;
    add.this_ = std::move(epoch);
    add.interval = std::move(x);
    add.unit = IntervalUnit::Day;
    return make_node(Kind::DateAdd, std::move(add));
  });
}

// A string or a DATE literal both become a CAST of the text, and other expressions come back
// unchanged, so columns and calls are not cast.
ExprPtr cast_string_literal_to_date(ExprPtr x) {
  if (is_literal_of<Literal::String>(*x)) return make_cast(std::move(x), DataType{DataType::Date{}});
  if (is_literal_of<Literal::Date>(*x))
    return make_cast(str(std::get<Literal::Date>(x->as<Literal>().v).value), DataType{DataType::Date{}});
  return x;
}

namespace {
// Covers string, TIMESTAMP and DATETIME literals; a DATE literal and anything that is no literal
// come back as they were. The zone flag decides between a plain and a zoned TIMESTAMP.
ExprPtr literal_to_timestamp_cast(ExprPtr x, bool zone) {
  const DataType type{DataType::Timestamp{std::nullopt, zone}};
  if (is_literal_of<Literal::String>(*x)) return make_cast(std::move(x), type);
  if (is_literal_of<Literal::Timestamp>(*x)) return make_cast(str(std::get<Literal::Timestamp>(x->as<Literal>().v).value), type);
  if (is_literal_of<Literal::Datetime>(*x)) return make_cast(str(std::get<Literal::Datetime>(x->as<Literal>().v).value), type);
  return x;
}
}  // namespace

ExprPtr cast_string_literal_to_timestamp(ExprPtr x) { return literal_to_timestamp_cast(std::move(x), false); }
ExprPtr literal_to_timestamptz_cast(ExprPtr x) { return literal_to_timestamp_cast(std::move(x), true); }

// Only a plain string is cast; typed literals stay as they are.
ExprPtr cast_string_literal_to_datetime2(ExprPtr x) {
  if (!is_literal_of<Literal::String>(*x)) return x;
  return make_cast(std::move(x), functions::custom_type("DATETIME2"));
}

// Truncates by writing the period's first day as text and parsing it again. The unit has to be in
// upper case; x is only borrowed and is copied for each use.
ExprPtr date_trunc_via_str_to_date(std::string_view unit, const Expression& x) {
  auto year = [&] { return fn("YEAR", copy_node(x)); };
  auto parse = [](ExprPtr text, std::string format) { return fn("STR_TO_DATE", std::move(text), str(std::move(format))); };
  if (unit == "DAY") return fn("DATE", copy_node(x));
  // Mode 1 starts weeks on Monday and numbers them as %u reads them, and the final 1 is Monday for
  // %w. For 2024-02-14 the text is 2024 7 1, which parses to 2024-02-12.
  if (unit == "WEEK")
    return parse(fn("CONCAT", year(), str(" "), fn("WEEK", copy_node(x), num(1)), str(" 1")), "%Y %u %w");
  if (unit == "MONTH") return parse(fn("CONCAT", year(), str(" "), fn("MONTH", copy_node(x)), str(" 1")), "%Y %c %e");
  if (unit == "QUARTER") {
    // The quarter's first month is three times its number less 2, so quarter 3 gives 9 - 2 = 7,
    // July.
    ExprPtr first_month = make_binary(Kind::Sub, make_binary(Kind::Mul, fn("QUARTER", copy_node(x)), num(3)), num(2));
    return parse(fn("CONCAT", year(), str(" "), std::move(first_month), str(" 1")), "%Y %c %e");
  }
  if (unit == "YEAR") return parse(fn("CONCAT", year(), str(" 1 1")), "%Y %c %e");
  // Units not handled above, the ones below a day among them, keep the DATE_TRUNC call.
  return fn("DATE_TRUNC", str(std::string(unit)), copy_node(x));
}

ExprPtr make_at_time_zone(ExprPtr value, ExprPtr zone) {
  AtTimeZone a;
  a.this_ = std::move(value);
  a.zone = std::move(zone);
  return make_node(Kind::AtTimeZone, std::move(a));
}

bool reads_zoned_date_trunc(DialectType target) {
  using D = DialectType;
  return DialectSet{D::PostgreSQL, D::RisingWave, D::ClickHouse, D::Generic}.contains(target);
}

// The targets truncation_in_zone has a form for. DuckDB and PostgreSQL are served by its default
// branch, so a target added here without a case of its own gets the AT TIME ZONE form.
bool truncates_in_zone(DialectType target) {
  using D = DialectType;
  constexpr DialectSet kTargets{D::Trino, D::Presto,     D::Athena, D::Snowflake, D::DuckDB,
                                D::PostgreSQL, D::Hive, D::Spark,  D::Databricks};
  return kTargets.contains(target);
}

// Trino's and Snowflake's timestamps in a zone truncate there and keep the instant; AT TIME
// ZONE turns DuckDB's and PostgreSQL's instant into the zone's wall clock and back; Hive, Spark
// and Databricks shift the UTC wall clock to the zone's and back.
ExprPtr truncation_in_zone(DialectType target, ExprPtr x, ExprPtr zone, const std::function<ExprPtr(ExprPtr)>& cut) {
  using D = DialectType;
  switch (target) {
    case D::Trino:
    case D::Presto:
    case D::Athena: return cut(make_at_time_zone(std::move(x), std::move(zone)));
    case D::Snowflake: return cut(fn("CONVERT_TIMEZONE", std::move(zone), std::move(x)));
    case D::Hive:
    case D::Spark:
    case D::Databricks: {
      // The zone is needed there and back, so the first use is a copy. For New York in January,
      // 03:00 UTC on the 15th becomes 22:00 on the 14th; a cut to the day gives midnight of the
      // 14th, which goes back as 05:00 UTC on the 14th.
      ExprPtr local = fn("FROM_UTC_TIMESTAMP", std::move(x), copy_node(*zone));
      return fn("TO_UTC_TIMESTAMP", cut(std::move(local)), std::move(zone));
    }
    default: {
      // The first AT TIME ZONE removes the zone and the second puts it back, so the cut works on
      // the zone's wall clock and the result is an instant again.
      ExprPtr local = make_at_time_zone(std::move(x), copy_node(*zone));
      return make_at_time_zone(cut(std::move(local)), std::move(zone));
    }
  }
}

ExprPtr make_now64(ExprPtr precision, std::vector<std::string> trailing_comments) {
  ExprPtr call = fn("now64", std::move(precision));
  call->as<Function>().trailing_comments = std::move(trailing_comments);
  return call;
}

// The precision goes into both calls: now64 has to supply the digits that toTime64 is asked to
// keep. It is copied for the inner call before it is moved into the outer one.
ExprPtr make_to_time64_now(ExprPtr precision, std::vector<std::string> trailing_comments) {
  ExprPtr now = fn("now64", copy_node(*precision));
  ExprPtr call = fn("toTime64", std::move(now), std::move(precision));
  call->as<Function>().trailing_comments = std::move(trailing_comments);
  return call;
}

ExprPtr make_datepart_call(std::string unit, ExprPtr x) {
  return fn("DATEPART", functions::identifier(std::move(unit)), std::move(x));
}

namespace {

struct StepUnit {
  std::string_view singular;
  IntervalUnit unit;
};

// Singular and in upper case, as parse_step_interval_literal compares them. A unit that is absent,
// such as QUARTER, leaves the step as it was.
constexpr StepUnit kStepUnits[] = {
    {"DAY", IntervalUnit::Day},       {"HOUR", IntervalUnit::Hour}, {"MINUTE", IntervalUnit::Minute},
    {"SECOND", IntervalUnit::Second}, {"WEEK", IntervalUnit::Week}, {"MONTH", IntervalUnit::Month},
    {"YEAR", IntervalUnit::Year},
};

// White space at either end: ASCII blanks and the UTF-8 forms of U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The range runs from tab to carriage return, with line feed, vertical tab and form feed between
// them.
bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Each round removes at most one space, ASCII or wide, and the loop ends with the first round that
// removes none, so mixed runs go too. Wide spaces are compared as whole byte sequences and no
// character is split. The result is a view into the caller's text and may be empty.
std::string_view trimmed(std::string_view t) {
  for (bool cut = true; cut && !t.empty();) {
    cut = ascii_space(t.front());
    if (cut) t.remove_prefix(1);
    for (std::string_view w : kWideSpaces)
      if (!cut && t.starts_with(w)) t.remove_prefix(w.size()), cut = true;
  }
  for (bool cut = true; cut && !t.empty();) {
    cut = ascii_space(t.back());
    if (cut) t.remove_suffix(1);
    for (std::string_view w : kWideSpaces)
      if (!cut && t.ends_with(w)) t.remove_suffix(w.size()), cut = true;
  }
  return t;
}

}  // namespace

ExprPtr parse_step_interval_literal(ExprPtr step, DialectType target) {
  auto text = functions::plain_string_text(step.get());
  if (!text) return step;
  const std::string_view t = trimmed(*text);
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  // Either no leading digits, which covers an empty text, or a bare number without a unit.
  if (digits == 0 || digits == t.size()) return step;
  // The count stays text, so a long number can't overflow and leading zeros are kept.
  const std::string number(t.substr(0, digits));
  const std::string unit = ascii_uppercase(trimmed(t.substr(digits)));
  // DAYS gives DAY. The view points into unit, which has to outlive it.
  const std::string_view singular =
      unit.size() > 3 && unit.back() == 'S' ? std::string_view(unit).substr(0, unit.size() - 1) : std::string_view(unit);
  const StepUnit* known = nullptr;
  for (const StepUnit& u : kStepUnits)
    if (u.singular == singular) known = &u;
  if (!known) return step;
  if (target == DialectType::PostgreSQL || target == DialectType::DuckDB || target == DialectType::Redshift) {
    // With a count other than 1 the plural is written, so 7 day gives 7 DAYS; with 1 the word
    // stays as it was spelled. The unit can't be empty here, since it matched a known one.
    const std::string word = number == "1" || unit.back() == 'S' ? unit : unit + "S";
    return functions::interval_text(number + " " + word);
  }
  // The other targets get the number as a string with the unit as a keyword, as in INTERVAL '7'
  // DAY.
  return functions::interval(functions::str(number), known->unit);
}

namespace {

// Adding half a second before a cut rounds to the nearest second: 10.5 becomes 11.0 and is cut to
// 11, while 10.49 becomes 10.99 and is cut to 10. The cast comes first so that the interval is
// added to a date and time and not to text. MySQL has no MILLISECOND unit, hence the flag.
ExprPtr half_second_on(ExprPtr x, DataType type, bool microseconds) {
  ExprPtr half = microseconds ? functions::interval(num(500000), IntervalUnit::Microsecond)
                              : functions::interval(num(500), IntervalUnit::Millisecond);
  return bin(Kind::Add, make_cast(std::move(x), std::move(type)), std::move(half));
}
ExprPtr second_cut_rounded(ExprPtr x) {
  return fn("DATE_TRUNC", str("SECOND"), half_second_on(std::move(x), functions::timestamp_type(), false));
}
ExprPtr bigquery_rounded(ExprPtr x) {
  return fn("DATETIME_TRUNC", half_second_on(std::move(x), functions::custom_type("DATETIME"), false),
            functions::identifier("SECOND"));
}
// The MySQL family's cast to a DATETIME rounds in MySQL and cuts in MariaDB; its formatting cuts.
ExprPtr mysql_rounded(ExprPtr x) {
  // DATETIME(6) keeps the fraction until the half second is added; a plain DATETIME would already
  // round or cut it. The formatted text has no fraction, so the final cast gives the same value in
  // MySQL and MariaDB.
  ExprPtr text = fn("DATE_FORMAT", half_second_on(std::move(x), functions::custom_type("DATETIME(6)"), true),
                    str("%Y-%m-%d %H:%i:%s"));
  return make_cast(std::move(text), functions::custom_type("DATETIME"));
}
// SQLite's DATETIME cuts the milliseconds it keeps.
ExprPtr sqlite_rounded(ExprPtr x) { return fn("DATETIME", std::move(x), str("+0.5 seconds")); }

struct SecondRounding {
  DialectSet targets;
  ExprPtr (*build)(ExprPtr);
};
constexpr SecondRounding kSecondRoundings[] = {
    {{D::DuckDB, D::Spark, D::Databricks}, second_cut_rounded},
    {{D::BigQuery}, bigquery_rounded},
    {kMySqlFamily, mysql_rounded},
    {{D::SQLite}, sqlite_rounded},
};

// Points into the static table, or is null when the target has no row.
const SecondRounding* second_rounding(DialectType target) {
  for (const SecondRounding& row : kSecondRoundings)
    if (row.targets.contains(target)) return &row;
  return nullptr;
}

}  // namespace

bool rounds_to_whole_seconds(DialectType target) { return second_rounding(target) != nullptr; }
// Requires that rounds_to_whole_seconds is true for the target, because the row is dereferenced
// without a test.
ExprPtr rounded_to_whole_seconds(DialectType target, ExprPtr x) { return second_rounding(target)->build(std::move(x)); }

}  // namespace trelvane::normalization::temporal
