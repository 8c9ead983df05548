// Current date and time calls (GETDATE, SYSDATE, CURDATE, CURTIME), the end of a month
// (EOMONTH), and calls that only change their name or argument order between dialects.
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/mysql/mysql_functions.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/temporal/builders.h"
#include "normalization/text_patterns.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// ---- current values ----------------------------------------------------------------------

ExprPtr current_timestamp(bool sysdate) {
  CurrentTimestamp t;
  // Keeps a call that was SYSDATE apart from one that was a plain current timestamp, so that the
  // writer of the node can still tell them apart.
  t.sysdate = sysdate;
  return make_node(Kind::CurrentTimestamp, std::move(t));
}
// Exasol's and Vertica's APPROXIMATE_COUNT_DISTINCT, the estimate the others name their own way
// (Trino's APPROX_DISTINCT).
Result<ExprPtr> approximate_count_distinct(Call& c) {
  AggFunc a;
  a.this_ = c.take(1);
  return make_node(kPrestoFamily.contains(c.target()) ? Kind::ApproxDistinct : Kind::ApproxCountDistinct, std::move(a));
}
// E(), the base of the natural logarithm, of a dialect that has it, where the target has no E:
// EXP(1).
constexpr DialectSet kWithEulerNumber{D::Dremio,     D::Drill, D::Doris,  D::StarRocks, D::Spark,
                                      D::Hive,       D::Databricks, D::ClickHouse, D::Trino,
                                      D::Presto,     D::Athena,     D::Dune};
// An E with arguments is some other function, and is left alone.
bool euler_number_of_source(const Call& c) { return c.n() == 0 && kWithEulerNumber.contains(c.source()); }
Result<ExprPtr> euler_number(Call&) { return fn("EXP", num(1)); }
// Doris's and StarRocks's DAYS_ADD(d, n) and its kin: steps of their unit, as MySQL's
// DATE_ADD and DATE_SUB take them (a month's step keeps the day, or the month's last day).
constexpr DialectSet kUnitStepDialects{D::Doris, D::StarRocks};
bool unit_step_of_source(const Call& c) { return c.n() == 2 && kUnitStepDialects.contains(c.source()); }
template <IntervalUnit unit, bool backwards>
Result<ExprPtr> unit_step(Call& c) {
  // The direction lies in the node's kind, not in the sign of the amount: DAYS_SUB(d, 3) becomes a
  // DateSub of 3 days, and a negative amount passes through unchanged.
  DateAddFunc a;
  a.this_ = c.take(1);
  a.interval = c.take(2);
  a.unit = unit;
  return make_node(backwards ? Kind::DateSub : Kind::DateAdd, std::move(a));
}
// DuckDB's EPOCH(t): the seconds since 1970 with their fraction, where the target has no EPOCH.
bool epoch_counted_by_target(const Call& c) { return c.n() == 1 && temporal::counts_epoch_seconds(c.target()); }
Result<ExprPtr> epoch_seconds_call(Call& c) { return temporal::epoch_seconds(c.target(), c.take(1), false); }
Result<ExprPtr> epoch_seconds_mysql(Call& c) { return dialects::mysql_epoch_seconds(c.take(1), false, c.target()); }
Result<ExprPtr> getdate_call(Call&) { return fn("GETDATE"); }
Result<ExprPtr> now_timestamp(Call&) { return current_timestamp(false); }
Result<ExprPtr> snowflake_sysdate(Call& c) {
  // The same node is handed back with its parentheses forced on, so a bare SYSDATE comes out as
  // SYSDATE().
  c.function().no_parens = false;
  return std::move(c.node);
}
// AT TIME ZONE 'UTC' turns the zoned current timestamp into a plain timestamp holding the UTC wall
// clock, whatever the session's zone is.
Result<ExprPtr> utc_timestamp(Call&) {
  AtTimeZone at;
  at.this_ = current_timestamp(false);
  at.zone = str("UTC");
  return make_node(Kind::AtTimeZone, std::move(at));
}
Result<ExprPtr> sysdate_timestamp(Call&) { return current_timestamp(true); }
// Oracle's SYSDATE is a DATE, the server's wall clock in whole seconds: the target's local clock
// cut to the second, where it has one (a fraction would change comparisons and texts).
constexpr temporal::ClockReading kWholeSecondsClock{.local = true, .places = 0};
bool oracle_sysdate_elsewhere(const Call& c) {
  // The clock is built here only to learn whether the target has one, and is then dropped;
  // whole_seconds_clock builds it again. Without one the condition fails and the general SYSDATE
  // rows are left to answer.
  return c.n() == 0 && c.source() == D::Oracle && temporal::clock_to_places(c.target(), kWholeSecondsClock);
}
Result<ExprPtr> whole_seconds_clock(Call& c) { return temporal::clock_to_places(c.target(), kWholeSecondsClock); }
Result<ExprPtr> current_date(Call&) { return make_node(Kind::CurrentDate, CurrentDate{}); }
Result<ExprPtr> current_time(Call&) { return make_node(Kind::CurrentTime, CurrentTime{}); }
// MySQL's CURTIME(p) keeps its places: the current time's rules write them.
bool curtime_without_places(const Call& c) {
  // True means the rule applies and any argument is dropped. CURTIME(3) from MySQL gives 3, within
  // 0 to 6, so the result is false and the call stays for the other rules; CURTIME(9), or an
  // argument that is not a known integer (read as -1), becomes a plain current time.
  if (!kMySqlFamily.contains(c.source()) || c.n() != 1) return true;
  const std::int64_t places = integer_value(c.arg(1)).value_or(-1);
  return places < 0 || places > 6;
}

// ---- EOMONTH(d[, months]) ----------------------------------------------------------------

ExprPtr as_date(ExprPtr d) {
  // An expression that is already a cast to DATE is returned as it is, which avoids a cast within
  // a cast.
  if (d->kind() == Kind::Cast && std::holds_alternative<DataType::Date>(d->as<Cast>().to.v)) return d;
  return cast_to(std::move(d), DataType{DataType::Date{}});
}
// The parameters are date first, while DATEADD takes the unit, the amount and then the date.
ExprPtr months_later(ExprPtr d, ExprPtr m) { return fn("DATEADD", identifier("MONTH"), std::move(m), std::move(d)); }
ExprPtr month_interval(ExprPtr m) { return interval(std::move(m), IntervalUnit::Month); }
// Null stands for an absent second argument; each EOMONTH builder tests for it before it shifts
// the date.
ExprPtr maybe_months(Call& c) { return c.n() >= 2 ? c.take(2) : nullptr; }

// PostgreSQL has no LAST_DAY, so the end is reached from the month's start. For '2024-01-15' and
// 1: the shift gives 2024-02-15, truncation 2024-02-01, another month 2024-03-01, and one day back
// 2024-02-29.
Result<ExprPtr> eomonth_postgres(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = as_date(c.take(1));
  if (m) {
    auto text = literal_amount_text(m.get());
    // A literal amount goes into the interval's text, as in '3 MONTH'. Any other expression cannot
    // stand inside that text, so it multiplies an interval of one month instead, in parentheses so
    // that n + 1 is multiplied as a whole. The text is read through a plain pointer because m must
    // still be owned for the second case.
    ExprPtr shift = text ? interval_text(*text + " MONTH")
                         : bin(Kind::Mul, interval_text("1 MONTH"), parenthesized_arithmetic(std::move(m)));
    d = bin(Kind::Add, std::move(d), std::move(shift));
  }
  // Truncation comes after the shift. January 31 plus a month is cut to the last day of February,
  // which still truncates to February 1, so the shortened day does no harm.
  ExprPtr next_month = bin(Kind::Add, fn("DATE_TRUNC", str("MONTH"), std::move(d)), interval_text("1 MONTH"));
  // DATE_TRUNC and interval arithmetic give timestamps; the outer cast brings the result back to a
  // DATE.
  return cast_to(bin(Kind::Sub, std::move(next_month), interval_text("1 DAY")), DataType{DataType::Date{}});
}
Result<ExprPtr> eomonth_mysql(Call& c) {
  ExprPtr m = maybe_months(c);
  // DATE strips a time only in this branch. With months the DATE_ADD goes straight into LAST_DAY,
  // which returns a date either way.
  if (!m) return fn("LAST_DAY", fn("DATE", c.take(1)));
  DateAddFunc add;
  add.this_ = c.take(1);
  add.interval = std::move(m);
  add.unit = IntervalUnit::Month;
  return fn("LAST_DAY", make_node(Kind::DateAdd, std::move(add)));
}
Result<ExprPtr> eomonth_bigquery(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = as_date(c.take(1));
  if (m) d = fn("DATE_ADD", std::move(d), month_interval(std::move(m)));
  return fn("LAST_DAY", std::move(d));
}
Result<ExprPtr> eomonth_snowflake(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = fn("TO_DATE", c.take(1));
  if (m) d = months_later(std::move(d), std::move(m));
  return fn("LAST_DAY", std::move(d));
}
Result<ExprPtr> eomonth_duckdb(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = as_date(c.take(1));
  // A negated amount is wrapped, giving INTERVAL (-1) MONTH, so that the minus stays inside the
  // interval's amount.
  if (m) d = bin(Kind::Add, std::move(d), month_interval(m->kind() == Kind::Neg ? make_paren(std::move(m)) : std::move(m)));
  return fn("LAST_DAY", std::move(d));
}
Result<ExprPtr> eomonth_hive(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = c.take(1);
  // Hive's own LAST_DAY and ADD_MONTHS read date strings, so its argument goes in bare; the other
  // targets of this rule get an explicit TO_DATE.
  if (c.target() != D::Hive) d = fn("TO_DATE", std::move(d));
  if (m) d = fn("ADD_MONTHS", std::move(d), std::move(m));
  return fn("LAST_DAY", std::move(d));
}
Result<ExprPtr> eomonth_presto(Call& c) {
  ExprPtr m = maybe_months(c);
  // The cast goes through a timestamp because Trino and Presto refuse to cast a string with a time
  // of day, such as '2024-01-15 10:30:00', straight to DATE.
  ExprPtr d = cast_to(cast_to(c.take(1), timestamp_type()), DataType{DataType::Date{}});
  if (m) d = fn("DATE_ADD", str("MONTH"), std::move(m), std::move(d));
  return fn("LAST_DAY_OF_MONTH", std::move(d));
}
Result<ExprPtr> eomonth_redshift(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = as_date(c.take(1));
  if (m) d = months_later(std::move(d), std::move(m));
  // The months have already been folded into a DATEADD, so both spellings take a single argument
  // here.
  return fn(c.target() == D::Redshift ? "LAST_DAY" : "EOMONTH", std::move(d));
}
Result<ExprPtr> eomonth_clickhouse(Call& c) {
  ExprPtr m = maybe_months(c);
  // ClickHouse's plain Date cannot hold NULL and a cast of NULL to it raises an error; Nullable
  // lets a NULL date give a NULL result.
  ExprPtr d = cast_to(c.take(1), DataType{DataType::Nullable{Box<DataType>(DataType{DataType::Date{}})}});
  if (m) d = fn("DATE_ADD", identifier("MONTH"), std::move(m), std::move(d));
  return fn("LAST_DAY", std::move(d));
}
// SQLite has no LAST_DAY: the month's start, one month on, one day back.
Result<ExprPtr> eomonth_sqlite(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = c.take(1);
  if (m) {
    // The shift is the one step here that can fail; its error is returned unchanged, and d is
    // replaced only on success.
    auto shifted = sqlite_date_add(std::move(d), std::move(m), "MONTH", c.context);
    if (!shifted) return shifted;
    d = std::move(*shifted);
  }
  // SQLite applies modifiers from left to right: 2024-01-31 goes to 2024-01-01, 2024-02-01 and
  // then 2024-01-31. The month's start must come first, since January 31 plus one month overflows
  // into March and would end in the wrong month.
  return fn("DATE", std::move(d), str("start of month"), str("+1 month"), str("-1 day"));
}
Result<ExprPtr> eomonth_other(Call& c) {
  ExprPtr m = maybe_months(c);
  ExprPtr d = c.take(1);
  if (m) d = months_later(std::move(d), std::move(m));
  return fn("LAST_DAY", std::move(d));
}

// ---- renames -----------------------------------------------------------------------------

template <const char* Name>
Result<ExprPtr> call_named(Call& c) { return fn_list(Name, c.take_all()); }
// Keeps the name found in the call and rebuilds only the node around its arguments.
Result<ExprPtr> rebuilt_all(Call& c) { return fn_list(c.function().name, c.take_all()); }
// T-SQL's DATEFROMPARTS is MAKE_DATE, in the target's spelling of that (SQLite and MySQL have
// no MAKE_DATE).
Result<ExprPtr> date_from_parts(Call& c) { return translate_function_call(fn_list("MAKE_DATE", c.take_all()), c.context); }

// Snowflake's DATE_FROM_PARTS carries a month or a day past its range into the next (month 13
// is January of the year after, day 0 the last day of the month before): the first day of the
// year stepped by the months and then the days, in the target's own steps.
bool snowflake_date_from_parts(const Call& c) { return c.n() == 3 && c.source() == D::Snowflake; }
// Turns a part counted from 1 into an offset from January 1: month 1 gives 0, month 13 gives 12
// and day 0 gives -1. The inner parentheses keep a part such as m + 1 together, the outer ones
// keep the difference together under an interval or a concatenation.
ExprPtr less_one(ExprPtr part) { return make_paren(bin(Kind::Sub, parenthesized_arithmetic(std::move(part)), num(1))); }
// DATE_FROM_PARTS(2023, 13, 0) starts at 2023-01-01, goes 12 months on to 2024-01-01 and one day
// back to 2023-12-31. The caller's condition guarantees the three parts taken here.
Result<ExprPtr> overflowing_date_from_parts(Call& c) {
  ExprPtr months = less_one(c.take(2));
  ExprPtr days = less_one(c.take(3));
  if (c.target() == D::SQLite) {
    // From a fixed first of January, each step a modifier that a NULL part makes NULL.
    auto modifier = [](ExprPtr amount, std::string unit) {
      // Joins the amount to its unit at run time, so the parts may be columns: (13 - 1) || '
      // months' gives '12 months'. The space before the unit is part of the modifier's syntax.
      DPipe joined;
      joined.this_ = std::move(amount);
      joined.expression = str(" " + unit);
      return make_node(Kind::DPipe, std::move(joined));
    };
    // The year is an offset from the fixed start as well: 2023 gives '23 years' and 1999 gives '-1
    // years'.
    ExprPtr years = make_paren(bin(Kind::Sub, parenthesized_arithmetic(c.take(1)), num(2000)));
    return fn("DATE", str("2000-01-01"), modifier(std::move(years), "years"), modifier(std::move(months), "months"),
              modifier(std::move(days), "days"));
  }
  // MySQL's MAKEDATE takes a year and a day of the year, so a single 1 already means January 1;
  // MAKE_DATE needs both the month and the day.
  ExprPtr first = kMySqlFamily.contains(c.target()) ? fn("MAKEDATE", c.take(1), num(1)) : fn("MAKE_DATE", c.take(1), num(1), num(1));
  // Months must be added before days. For (2023, 2, 31) this gives February 1 and then 30 days on,
  // March 3; with the days first, January 31 plus a month would be cut to February 28. Starting
  // from the first of a month, the month step never meets a day that the new month lacks.
  ExprPtr stepped = bin(Kind::Add, std::move(first), interval(std::move(months), IntervalUnit::Month));
  stepped = bin(Kind::Add, std::move(stepped), interval(std::move(days), IntervalUnit::Day));
  // A date plus an interval is a timestamp in PostgreSQL, so the cast restores the DATE that the
  // call returns.
  return cast_to(std::move(stepped), DataType{DataType::Date{}});
}

// Named arrays are needed because call_named takes its name as a template argument, and a string
// literal cannot be one.
constexpr char kStartsWith[] = "STARTS_WITH";
constexpr char kStartsWithJoined[] = "STARTSWITH";
constexpr char kBoolOr[] = "BOOL_OR";
constexpr char kSplitToMap[] = "SPLIT_TO_MAP";
constexpr char kIsNanUnderscore[] = "IS_NAN";
constexpr char kIsNan[] = "ISNAN";
constexpr char kApproxDistinct[] = "APPROX_DISTINCT";
constexpr char kApproxCountDistinct[] = "APPROX_COUNT_DISTINCT";
constexpr char kUnixTimestamp[] = "UNIX_TIMESTAMP";
constexpr char kToUnixtime[] = "TO_UNIXTIME";
constexpr char kEpoch[] = "EPOCH";
constexpr char kGetJsonObject[] = "GET_JSON_OBJECT";

Result<ExprPtr> array_join_hive(Call& c) {
  // CONCAT_WS skips NULL elements: a text written for them has no place.
  if (c.n() > 2)
    if (auto noted = note_unkept(c.context, "ARRAY_JOIN with a text for NULL elements"); !noted)
      return std::unexpected(std::move(noted.error()));
  // The order turns round: ARRAY_JOIN(a, ',') becomes CONCAT_WS(',', a). A third argument reaches
  // this line only if the note above was accepted, and is then dropped.
  ExprPtr separator = c.take(2);
  return fn("CONCAT_WS", std::move(separator), c.take(1));
}
template <Kind K>
Result<ExprPtr> string_aggregate(Call& c) {
  // Both kinds take the value and the separator from the same places; the template argument
  // chooses the node's type at compile time, and with it how the aggregate is written for the
  // target.
  GroupConcatFunc agg;
  agg.this_ = c.take(1);
  agg.separator = c.take(2);
  if constexpr (K == Kind::StringAgg) {
    StringAggFunc s;
    s.this_ = std::move(agg.this_);
    s.separator = std::move(agg.separator);
    return make_node(Kind::StringAgg, std::move(s));
  } else {
    return make_node(Kind::GroupConcat, std::move(agg));
  }
}
Result<ExprPtr> weekiso(Call& c) {
  // Renamed in place, so the arguments and whatever else the node carries stay as they are.
  c.function().name = "WEEKISO";
  return std::move(c.node);
}
// Removes the call and leaves its argument: PARSE_JSON(x) becomes x.
Result<ExprPtr> first_argument(Call& c) { return c.take(1); }
Result<ExprPtr> variant_cast(Call& c) { return cast_to(c.take(1), custom_type("VARIANT")); }
// Limits the JSON rules to T-SQL and Fabric calls with both a document and a path. A call with the
// path left out, or one from another dialect with the same function name, does not match.
bool from_tsql_pair(const Call& c) { return c.n() == 2 && (c.source() == D::TSQL || c.source() == D::Fabric); }
Result<ExprPtr> key_named(Call& c) { return fn_list(std::string(c.key), c.take_all()); }
// Hive's and Spark's ENCODE require a character set, so the UTF-8 that the one-argument form
// implies is written out.
Result<ExprPtr> encode_utf8(Call& c) { return fn("ENCODE", c.take(1), str("utf-8")); }
Result<ExprPtr> to_utf8(Call& c) { return fn("TO_UTF8", c.take(1)); }
Result<ExprPtr> encode_one(Call& c) { return fn("ENCODE", c.take(1)); }
Result<ExprPtr> decode_utf8(Call& c) { return fn("DECODE", c.take(1), str("utf-8")); }
Result<ExprPtr> to_number_double(Call& c) { return cast_to(c.take(1), DataType{DataType::Double{}}); }
Result<ExprPtr> to_number_call(Call& c) { return fn("TO_NUMBER", c.take(1)); }
// ClickHouse function names are case-sensitive, hence the mixed case; this is its sample standard
// deviation.
Result<ExprPtr> stddev_samp(Call& c) { return fn("stddevSamp", c.take(1)); }
Result<ExprPtr> trim_side(Call& c) {
  TrimFunc trim;
  trim.this_ = c.take(1);
  trim.characters = c.take(2);
  // The side comes from the rule's key, so one builder serves three names. Whatever is neither
  // LTRIM nor RTRIM trims both sides, which in the table below is BTRIM; a new row using this
  // builder under another name would get that too.
  trim.position = c.key == "LTRIM"   ? TrimPosition::Leading
                  : c.key == "RTRIM" ? TrimPosition::Trailing
                                     : TrimPosition::Both;
  trim.sql_standard_syntax = true;
  trim.position_explicit = true;
  // The old call node is replaced, so the type already inferred for it is moved over; otherwise it
  // would be lost with the call.
  trim.inferred_type = std::move(c.function().inferred_type);
  return make_node(Kind::Trim, std::move(trim));
}
// LTRIM, RTRIM and BTRIM take off any of a set of characters; MySQL's TRIM takes off a whole
// text, which is the same only for a single character: a set of several is taken off by a
// regular expression, one of unknown value noted. StarRocks' TRIM is not known to read either.
bool single_character_second(const Call& c) {
  auto text = plain_string_text(c.arg(2));
  return c.n() == 2 && text && text->size() == 1;
}
Result<ExprPtr> trim_side_of_set(Call& c) {
  // This test must come before trim_side, which moves the arguments out of the call: unkept needs
  // the node still whole to hand it back. LTRIM(x, ' ') passes for any of these targets, while
  // LTRIM(x, 'ab') passes only where the target is in kTrimsRepeatedText.
  if (!kTrimsRepeatedText.contains(c.target()) && !single_character_second(c))
    return unkept(c.context, "trimming a set of characters", std::move(c.node));
  auto node = trim_side(c);
  // Runs on the finished TRIM node, and only if building it succeeded, to adjust how its
  // characters are read.
  if (node) trim_characters_as_source_reads_them(*node, c.context);
  return node;
}
Result<ExprPtr> trim_call(Call& c) { return fn_list("TRIM", c.take_all()); }

// Rows for one name run from the particular to the general, and their conditions overlap. EPOCH
// has a row for targets that count epoch seconds ahead of the one that accepts any single
// argument, and SYSDATE has the Oracle clock ahead of the plain timestamp. Put a new special case
// above the general row it overlaps. A null condition sets no demand on the arguments, so its
// builder must cope with any number of them.
constexpr CallRule kRules[] = {
    row("GETDATE", {D::Redshift, D::Vertica}, n_is<0>, getdate_call),
    row("GETDATE", {D::TSQL}, nullptr, keep_call),
    others("GETDATE", n_is<0>, now_timestamp),
    row("SYSDATE", {D::Redshift, D::Oracle}, n_is<0>, keep_call),
    others("SYSDATE", oracle_sysdate_elsewhere, whole_seconds_clock),
    row("SYSDATE", {D::Vertica}, n_is<0>, getdate_call),
    row("SYSDATE", {D::Snowflake}, n_is<0>, snowflake_sysdate),
    row("SYSDATE", {D::DuckDB}, n_is<0>, utc_timestamp),
    others("SYSDATE", n_is<0>, sysdate_timestamp),
    others("CURDATE", nullptr, current_date),
    others("CURTIME", curtime_without_places, current_time),

    row("EOMONTH", {D::PostgreSQL}, n_at_least<1>, eomonth_postgres),
    row("EOMONTH", {D::MySQL}, n_at_least<1>, eomonth_mysql),
    row("EOMONTH", {D::BigQuery}, n_at_least<1>, eomonth_bigquery),
    row("EOMONTH", {D::Snowflake}, n_at_least<1>, eomonth_snowflake),
    row("EOMONTH", {D::DuckDB}, n_at_least<1>, eomonth_duckdb),
    row("EOMONTH", kHive, n_at_least<1>, eomonth_hive),
    row("EOMONTH", kPrestoFamily, n_at_least<1>, eomonth_presto),
    row("EOMONTH", {D::Redshift, D::TSQL, D::Fabric}, n_at_least<1>, eomonth_redshift),
    row("EOMONTH", {D::ClickHouse}, n_at_least<1>, eomonth_clickhouse),
    row("EOMONTH", {D::SQLite}, n_at_least<1>, eomonth_sqlite),
    others("EOMONTH", n_at_least<1>, eomonth_other),

    row("STARTSWITH", {D::PostgreSQL, D::Trino, D::Presto, D::Redshift}, n_is<2>, call_named<kStartsWith>),
    row("STARTSWITH", {D::Spark, D::Databricks}, n_is<2>, call_named<kStartsWithJoined>),
    others("STARTSWITH", n_is<2>, rebuilt_all),
    row("LOGICAL_OR", {D::Spark, D::Databricks}, n_is<1>, call_named<kBoolOr>),
    others("LOGICAL_OR", n_is<1>, rebuilt_all),
    row("ARRAY_JOIN", {D::Hive}, n_at_least<2>, array_join_hive),
    row("STRING_AGG", {D::MySQL, D::SQLite, D::Doris, D::StarRocks, D::SingleStore}, n_at_least<2>,
        string_aggregate<Kind::GroupConcat>),
    row("STRING_AGG", {D::PostgreSQL, D::Redshift}, n_at_least<2>, string_aggregate<Kind::StringAgg>),
    row("STR_TO_MAP", kPrestoFamily, n_at_least<1>, call_named<kSplitToMap>),
    row("WEEKOFYEAR", {D::Snowflake}, nullptr, weekiso),
    row("PARSE_JSON", {D::MySQL, D::SQLite, D::Doris, D::StarRocks}, n_is<1>, first_argument),
    row("TO_VARIANT", {D::DuckDB}, n_is<1>, variant_cast),
    row("JSON_QUERY", kHive, from_tsql_pair, call_named<kGetJsonObject>),
    others("JSON_QUERY", from_tsql_pair, key_named),
    row("JSON_VALUE", kHive, from_tsql_pair, call_named<kGetJsonObject>),
    others("JSON_VALUE", from_tsql_pair, key_named),

    row("ISNAN", {D::PostgreSQL, D::BigQuery, D::Trino, D::Presto, D::Redshift, D::ClickHouse, D::Athena}, nullptr,
        call_named<kIsNanUnderscore>),
    others("ISNAN", nullptr, call_named<kIsNan>),
    row("IS_NAN", {D::PostgreSQL, D::BigQuery, D::Trino, D::Presto, D::Redshift, D::ClickHouse, D::Athena}, nullptr,
        call_named<kIsNanUnderscore>),
    others("IS_NAN", nullptr, call_named<kIsNan>),
    row("EPOCH", kHive, n_is<1>, call_named<kUnixTimestamp>),
    row("EPOCH", {D::Trino, D::Presto}, n_is<1>, call_named<kToUnixtime>),
    row("EPOCH", kMySqlFamily, n_is<1>, epoch_seconds_mysql),
    others("EPOCH", epoch_counted_by_target, epoch_seconds_call),
    others("EPOCH", n_is<1>, call_named<kEpoch>),
    row("ENCODE", kHive, n_is<1>, encode_utf8),
    row("ENCODE", kPrestoFamily, n_is<1>, to_utf8),
    others("ENCODE", n_is<1>, encode_one),
    row("TO_UTF8", {D::Spark, D::Databricks}, n_is<1>, encode_utf8),
    row("FROM_UTF8", {D::Spark, D::Databricks}, n_is<1>, decode_utf8),
    row("TO_NUMBER", {D::Snowflake, D::Oracle}, n_is<1>, to_number_call),
    others("TO_NUMBER", n_is<1>, to_number_double),
    row("STDDEV", {D::ClickHouse}, n_is<1>, stddev_samp),
    row("LTRIM", {D::Hive, D::Spark, D::ClickHouse, D::Databricks}, n_is<2>, trim_side),
    row("RTRIM", {D::Hive, D::Spark, D::ClickHouse, D::Databricks}, n_is<2>, trim_side),
    row("LTRIM", kMySqlFamily, n_is<2>, trim_side_of_set),
    row("RTRIM", kMySqlFamily, n_is<2>, trim_side_of_set),
    row("BTRIM", kMySqlFamily, n_is<2>, trim_side_of_set),
    row("BTRIM", {D::SQLite, D::MySQL, D::DuckDB}, n_is<1>, trim_call),
    // DuckDB's TRIM of two arguments takes off a set, as BTRIM does.
    row("BTRIM", {D::SQLite, D::DuckDB}, n_is<2>, trim_call),
    rename("APPROX_DISTINCT", {D::BigQuery, D::Spark, D::Databricks}, n_at_least<1>, "APPROX_COUNT_DISTINCT"),
    // Hive's takes the value alone: the accuracy is dropped.
    rename_first("APPROX_DISTINCT", {D::Hive}, n_at_least<1>, "APPROX_COUNT_DISTINCT"),
    rename_others("APPROX_DISTINCT", n_at_least<1>, "APPROX_DISTINCT"),
    row("APPROX_COUNT_DISTINCT", kPrestoFamily, n_at_least<1>, call_named<kApproxDistinct>),
    others("APPROX_COUNT_DISTINCT", n_at_least<1>, call_named<kApproxCountDistinct>),
    kept("APPROXIMATE_COUNT_DISTINCT", {D::Exasol, D::Vertica}),
    others("APPROXIMATE_COUNT_DISTINCT", n_is<1>, approximate_count_distinct),
#define UNIT_STEP_ROWS(UNITS, UNIT)                                                                         \
  row(UNITS "_ADD", kUnitStepDialects.others(), unit_step_of_source, unit_step<IntervalUnit::UNIT, false>), \
      row(UNITS "_SUB", kUnitStepDialects.others(), unit_step_of_source, unit_step<IntervalUnit::UNIT, true>)
    UNIT_STEP_ROWS("YEARS", Year),
    UNIT_STEP_ROWS("MONTHS", Month),
    UNIT_STEP_ROWS("WEEKS", Week),
    UNIT_STEP_ROWS("DAYS", Day),
    UNIT_STEP_ROWS("HOURS", Hour),
    UNIT_STEP_ROWS("MINUTES", Minute),
    UNIT_STEP_ROWS("SECONDS", Second),
#undef UNIT_STEP_ROWS
    kept("E", kWithEulerNumber),
    others("E", euler_number_of_source, euler_number),
    row("DATE_FROM_PARTS", {D::PostgreSQL, D::MySQL, D::SQLite}, snowflake_date_from_parts, overflowing_date_from_parts),
    row("DATEFROMPARTS", {D::TSQL}, nullptr, keep_call),
    others("DATEFROMPARTS", n_is<3>, date_from_parts),
};

}  // namespace

// The span refers to a constant table with static storage, so it stays valid for the whole run and
// callers may keep it.
std::span<const CallRule> rename_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
