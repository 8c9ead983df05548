// Date and time calls that convert between texts, Unix times, day numbers and time zones:
// parsing with a MySQL-style or Java-style pattern, seconds since 1970 in both directions,
// MySQL's day numbers, UTC conversions, ISO 8601 texts and timestamps from their parts.
#include <algorithm>
#include <charconv>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/dialect_families.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_formats.h"
#include "normalization/normalize.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/classification.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// Their own UNIX_SECONDS, TIMESTAMP_SECONDS, UNIX_DATE and the like.
constexpr DialectSet kOwnScaledEpochs{D::BigQuery, D::Spark, D::Databricks, D::Generic};

bool from_hive(const Call& c) { return kHive.contains(c.source()); }
bool from_presto(const Call& c) { return kPrestoFamily.contains(c.source()); }

// A string literal converted by `convert`; any other format expression unchanged.
template <class Convert>
ExprPtr converted_format(ExprPtr format, Convert convert) {
  if (auto text = plain_string_text(format.get())) return str(convert(*text));
  return format;
}
std::string java_parse_format(std::string_view text) { return java_pattern_to_strftime(text, false); }
std::string java_output_format(std::string_view text) { return java_pattern_to_strftime(text, true); }

// ---- MAKE_INTERVAL and Spark's MAKE_DT_INTERVAL and MAKE_YM_INTERVAL -----------------------

constexpr IntervalUnit kPartUnits[] = {IntervalUnit::Year, IntervalUnit::Month,  IntervalUnit::Week,  IntervalUnit::Day,
                                       IntervalUnit::Hour, IntervalUnit::Minute, IntervalUnit::Second};
// PostgreSQL's names of its MAKE_INTERVAL's places.
constexpr std::string_view kPartNames[] = {"years", "months", "weeks", "days", "hours", "mins", "secs"};

// The dialects whose MAKE_INTERVAL takes PostgreSQL's places, and Spark's two of its halves.
constexpr DialectSet kPostgresOrderIntervals{D::PostgreSQL, D::Spark, D::Databricks};
constexpr DialectSet kSparkIntervals{D::Spark, D::Databricks};

bool is_part_name(const Expression& a) {
  return std::ranges::any_of(kPartNames, [&](std::string_view n) { return ascii_iequals(n, a.as<NamedArgument>().name.name); });
}
// At most Count places in order from the first (then PostgreSQL's names of places).
template <std::size_t First, std::size_t Count>
bool interval_places(const Call& c) {
  std::size_t positional = 0;
  for (const ExprPtr& a : c.args())
    if (a->kind() != Kind::NamedArgument) ++positional;
    else if (!is_part_name(*a)) return false;
  return c.n() >= 1 && positional <= Count;
}
template <std::size_t First>
Result<ExprPtr> interval_from_places(Call& c) {
  IntervalParts parts;
  std::size_t at = First;
  for (ExprPtr& a : c.args()) {
    if (a->kind() != Kind::NamedArgument) {
      parts[at++] = std::move(a);
      continue;
    }
    const auto* name = std::ranges::find_if(kPartNames, [&](std::string_view n) { return ascii_iequals(n, a->as<NamedArgument>().name.name); });
    parts[name - std::begin(kPartNames)] = std::move(a->as<NamedArgument>().value_);
  }
  return interval_of_parts(std::move(parts), c.target());
}
bool postgres_order_to_duckdb(const Call& c) { return kPostgresOrderIntervals.contains(c.source()) && interval_places<0, 7>(c); }
// Spark's halves, for a target without them.
bool spark_half_elsewhere(const Call& c) { return kSparkIntervals.contains(c.source()) && !kHive.contains(c.target()); }
bool day_time_half(const Call& c) { return spark_half_elsewhere(c) && interval_places<3, 4>(c); }
bool year_month_half(const Call& c) { return spark_half_elsewhere(c) && interval_places<0, 2>(c); }

}  // namespace

ExprPtr interval_of_parts(IntervalParts parts, DialectType target) {
  if (target == D::DuckDB) {
    std::vector<ExprPtr> sum;
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (parts[i] && number_literal_text(*parts[i]) != "0") sum.push_back(make_interval(std::move(parts[i]), kPartUnits[i]));
    if (sum.empty()) return make_interval(num(0), IntervalUnit::Day);
    // One interval, added at once: a year and a month are 13 months from the date.
    return sum.size() == 1 ? std::move(sum.front()) : make_paren(make_chain(Kind::Add, std::move(sum)));
  }
  std::size_t count = parts.size();
  while (count > 0 && !parts[count - 1]) --count;
  std::vector<ExprPtr> args;
  for (std::size_t i = 0; i < count; ++i) args.push_back(parts[i] ? std::move(parts[i]) : num(0));
  return fn_list("MAKE_INTERVAL", std::move(args));
}

namespace {

// ---- TO_DAYS: MySQL's day number, 719528 on 1970-01-01 -------------------------------------

constexpr std::int64_t kDayNumberOfEpoch = 719528;
// The days since 1970-01-01 plus MySQL's number of that day; MySQL's own day zero is no date
// the other calendars share.
bool day_number_call(const Call& c) { return c.n() == 1 && temporal::counts_epoch_days(c.target()); }
Result<ExprPtr> day_number(Call& c) {
  auto days = temporal::days_since_epoch(c.take(1), c.context);
  if (!days) return days;
  return make_paren(bin(Kind::Add, std::move(*days), num(kDayNumberOfEpoch)));
}

Result<ExprPtr> days_interval(Call& c) {
  IntervalParts parts;
  parts[3] = c.take(1);
  return interval_of_parts(std::move(parts), c.target());
}

// FROM_DAYS(n): the date of MySQL's day number n, n - 719528 days after 1970-01-01. MySQL
// gives its zero date for a number below 366, which no other target has.
bool mysql_day_number_call(const Call& c) {
  return c.n() == 1 && kMySqlFamily.contains(c.source()) && c.target() != D::Generic;
}
Result<ExprPtr> date_of_day_number(Call& c) {
  const auto n = integer_value(c.arg(1));
  if (n && *n < 366) return unkept(c.context, "FROM_DAYS of a day before year 1, MySQL's zero date", std::move(c.node));
  ExprPtr days = n ? num(*n - kDayNumberOfEpoch) : make_paren(bin(Kind::Sub, c.take(1), num(kDayNumberOfEpoch)));
  return temporal::date_after_epoch_days(std::move(days), c.context);
}

// UNIX_DATE(d) of BigQuery and Spark: the days since 1970-01-01.
bool unix_date_elsewhere(const Call& c) {
  return c.n() == 1 && (c.source() == D::Spark || c.source() == D::Databricks) && !kOwnScaledEpochs.contains(c.target());
}

// The Presto family's MILLISECOND(x) is within the second: DuckDB's MILLISECOND and PostgreSQL's
// EXTRACT(MILLISECOND) count from the minute, the seconds' included; MySQL counts microseconds.
bool presto_millisecond(const Call& c) { return c.n() == 1 && from_presto(c); }
Result<ExprPtr> millisecond_of_the_second(Call& c) {
  ExprPtr x = c.take(1);
  if (c.target() == D::MySQL)
    return fn("FLOOR", bin(Kind::Div, extract_field(DateTimeField{DateTimeField::Microsecond{}}, std::move(x)), num(1000)));
  ExprPtr from_minute = extract_field(DateTimeField{DateTimeField::Millisecond{}}, std::move(x));
  if (c.target() == D::PostgreSQL) from_minute = fn("FLOOR", std::move(from_minute));
  return fn("MOD", std::move(from_minute), num(1000));
}

// ---- parsing -----------------------------------------------------------------------------

bool trino_parse(const Call& c) { return c.n() >= 2 && from_presto(c); }
bool is_date_only_format(std::string_view text) { return text == "%F" || text == "%Y-%m-%d"; }
bool is_standard_datetime_format(std::string_view text) {
  return convert_format(text, kCollapseMysqlTime) == "%Y-%m-%d %T";
}
// Whether the target's parse needs a cast to be DATE_PARSE's TIMESTAMP: PostgreSQL's
// TO_TIMESTAMP is zoned, MySQL's STR_TO_DATE of a layout without a time is a DATE.
bool parse_cast_to_timestamp(D target, bool timed) {
  return target == D::PostgreSQL || (kMySqlFamily.contains(target) && !timed);
}

// Into a target that parses by a layout of its own, the parse node its writer gives the
// target's call of. A format with a specifier that has no twin is kept and noted.
Result<ExprPtr> parsed_by_layout(Call& c, std::string_view format) {
  const auto layout = presto_parse_layout(format);
  if (!layout) return keep_call(c);
  StrToTime parse;
  parse.format = layout->layout;
  parse.this_ = c.take(1);
  ExprPtr parsed = make_node(Kind::StrToTime, std::move(parse));
  return parse_cast_to_timestamp(c.target(), layout->timed) ? cast_to(std::move(parsed), timestamp_type()) : parsed;
}

// Into the Hive family the format's letters outside a directive are quoted text; a directive
// without a Java form (and %f into Hive, whose S counts milliseconds) is noted.
Result<ExprPtr> date_parse_hive(Call& c, std::string_view format) {
  std::optional<std::string> missing = mysql_directive_without_java_form(format);
  if (!missing && c.target() == D::Hive) missing = gen::first_directive_of(format, "f");
  if (missing)
    if (auto noted = note_unkept(c.context, "a DATE_PARSE format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn("TO_TIMESTAMP", c.take(1), str(mysql_format_to_java(format, JavaNumbers::Unpadded)));
}

// DATE_PARSE(text, MySQL-style format) of the Presto family.
constexpr DialectSet kLayoutParseTargets{D::PostgreSQL, D::MySQL};
Result<ExprPtr> date_parse_for_target(Call& c) {
  auto text = plain_string_text(c.arg(2));
  const D target = c.target();
  const auto layout = text ? presto_parse_layout(*text) : std::nullopt;
  if (target == D::DuckDB && layout) return fn("STRPTIME", c.take(1), str(layout->layout));
  if (target == D::DuckDB)
    return fn("STRPTIME", c.take(1), converted_format(c.take(2), [](std::string_view t) { return convert_format(t, kMysqlToStrftime); }));
  if (!text) return keep_call(c);
  if (target == D::Hive && (is_standard_datetime_format(*text) || is_date_only_format(*text)))
    return cast_to(c.take(1), timestamp_type());
  if (kHive.contains(target)) return date_parse_hive(c, *text);
  if (kPrestoFamily.contains(target)) return fn("DATE_PARSE", c.take(1), str(convert_format(*text, kCollapseMysqlTime)));
  if (kLayoutParseTargets.contains(target)) return parsed_by_layout(c, *text);
  return keep_call(c);
}

Result<ExprPtr> timestamp_cast(Call& c) { return cast_to(c.take(1), timestamp_type()); }
bool hive_one(const Call& c) { return c.n() == 1 && from_hive(c); }
bool hive_two(const Call& c) { return c.n() == 2 && from_hive(c); }
// MySQL reads the date and time of UNIX_TIMESTAMP(d) in the session's time zone, as the Hive
// and Presto families do; the other targets count its seconds from UTC or have no such call.
constexpr DialectSet kSessionZoneTargets{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Hive,
                                         D::Spark, D::Databricks, D::Trino, D::Presto, D::Athena};
bool mysql_session_zone_epoch(const Call& c) {
  return c.n() == 1 && kMySqlFamily.contains(c.source()) && !kSessionZoneTargets.contains(c.target());
}
// The Hive family's UNIX_TIMESTAMP(x) is kept where the target has the call or writes its own
// form of it; the others are noted as MySQL's is.
bool hive_one_without_own_call(const Call& c) {
  constexpr DialectSet kOwnCall{D::MySQL,      D::SingleStore, D::TiDB,     D::Doris,  D::StarRocks, D::Hive,
                                D::Spark,      D::Databricks,  D::PostgreSQL, D::BigQuery, D::DuckDB, D::Trino,
                                D::Presto,     D::Generic};
  return hive_one(c) && !kOwnCall.contains(c.target());
}
// UNIX_TIMESTAMP(text, Java pattern) of the Hive family: MySQL's reads the text parsed first.
bool hive_two_elsewhere(const Call& c) { return hive_two(c) && !kHive.contains(c.target()) && c.target() != D::Generic; }
Result<ExprPtr> hive_unix_timestamp_for_mysql(Call& c) {
  const auto text = plain_string_text(c.arg(2));
  if (!text) return unkept(c.context, "UNIX_TIMESTAMP with a pattern that is not a literal", std::move(c.node));
  ExprPtr format = str(gen::convert_format_to_mysql(java_parse_format(*text)));
  return fn("UNIX_TIMESTAMP", fn("STR_TO_DATE", c.take(1), std::move(format)));
}
// Spark's MONTHS_BETWEEN(a, b, roundOff): Spark and Databricks keep the rounding flag; other
// targets have none, and take the two-argument difference as they write it.
bool months_between_rounding_elsewhere(const Call& c) {
  return c.n() == 3 && c.context.target != D::Spark && c.context.target != D::Databricks;
}
Result<ExprPtr> months_between_of_two(Call& c) {
  ast::BinaryFunc months;
  months.this_ = c.take(1);
  months.expression = c.take(2);
  return normalize_node(ast::make_node(ast::Kind::MonthsBetween, std::move(months)), c.context);
}

Result<ExprPtr> session_zone_epoch_noted(Call& c) {
  return unkept(c.context, "UNIX_TIMESTAMP of a date and time in the session time zone", fn("UNIX_TIMESTAMP", c.take(1)));
}
// UNIX_TIMESTAMP() of the MySQL and Hive families: the whole seconds since 1970 now, counted
// in UTC by each target's own calls; a target with none of them is noted.
ExprPtr now() { return make_node(Kind::CurrentTimestamp, CurrentTimestamp{}); }
ExprPtr whole_seconds(ExprPtr seconds) { return cast_to(fn("FLOOR", std::move(seconds)), DataType{DataType::BigInt{}}); }
ExprPtr epoch_of(ExprPtr t) { return extract_field(DateTimeField{DateTimeField::Custom{"EPOCH"}}, std::move(t)); }
ExprPtr epoch_of_now() { return epoch_of(now()); }
struct NowSeconds {
  DialectSet targets;
  ExprPtr (*build)();
};
const NowSeconds kNowSeconds[] = {
    {{D::SQLite}, [] { return cast_to(fn("STRFTIME", str("%s"), str("now")), DataType{DataType::BigInt{}}); }},
    {kPostgresDescendants, [] { return whole_seconds(epoch_of_now()); }},
    {{D::DuckDB}, [] { return whole_seconds(fn("EPOCH", now())); }},
    {kPrestoFamily, [] { return whole_seconds(fn("TO_UNIXTIME", now())); }},
    {{D::BigQuery}, [] { return fn("UNIX_SECONDS", now()); }},
    {{D::Snowflake}, [] { return fn("DATE_PART", identifier("EPOCH_SECOND"), now()); }},
    {{D::TSQL, D::Fabric}, [] { return fn("DATEDIFF_BIG", identifier("SECOND"), str("1970-01-01"), fn("SYSUTCDATETIME")); }},
};
bool unix_timestamp_now_elsewhere(const Call& c) {
  constexpr DialectSet kOwnNow{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Hive, D::Spark, D::Databricks, D::Generic};
  return c.n() == 0 && (kMySqlFamily.contains(c.source()) || kHive.contains(c.source())) && !kOwnNow.contains(c.target());
}
Result<ExprPtr> unix_timestamp_now(Call& c) {
  for (const NowSeconds& row : kNowSeconds)
    if (row.targets.contains(c.target())) return row.build();
  return unkept(c.context, "UNIX_TIMESTAMP of the current time", std::move(c.node));
}
// TO_UNIXTIME(t) of the Presto family: t's seconds since 1970 with their fraction, in each
// target's own calls; a target with none that keeps the fraction is noted.
bool presto_epoch_elsewhere(const Call& c) {
  constexpr DialectSet kOwnEpoch{D::Trino, D::Presto, D::Athena, D::Dune, D::DuckDB, D::Generic};
  return c.n() == 1 && from_presto(c) && !kOwnEpoch.contains(c.target());
}
Result<ExprPtr> seconds_of_time(Call& c) {
  if (temporal::counts_epoch_seconds(c.target())) return temporal::epoch_seconds(c.target(), c.take(1), false);
  return unkept(c.context, "TO_UNIXTIME's seconds with their fraction", std::move(c.node));
}
// Within the Hive family TO_TIMESTAMP(x) already is the cast.
bool hive_one_elsewhere(const Call& c) { return hive_one(c) && !kHive.contains(c.target()); }
bool duckdb_one(const Call& c) { return c.n() == 1 && c.source() == D::DuckDB; }
bool snowflake_one(const Call& c) { return c.n() == 1 && c.source() == D::Snowflake; }
// TO_TIMESTAMP(seconds) of DuckDB and PostgreSQL as the conversion node, for targets whose
// TO_TIMESTAMP parses text (HANA) or that have none (MySQL, TiDB, SQLite).
bool epoch_seconds_one(const Call& c) { return c.n() == 1 && (c.source() == D::DuckDB || c.source() == D::PostgreSQL); }
Result<ExprPtr> seconds_since_epoch(Call& c) {
  UnixToTime u;
  u.this_ = c.take(1);
  return make_node(Kind::UnixToTime, std::move(u));
}
// Snowflake's TO_TIMESTAMP_TZ reads a date or a timestamp as a cast to the zoned timestamp
// does; a number, or a text of digits, it reads as seconds since 1970.
bool snowflake_zoned_elsewhere(const Call& c) { return c.source() == D::Snowflake && c.target() != D::Snowflake; }
bool snowflake_zoned_of_temporal(const Call& c) {
  return c.n() == 1 && snowflake_zoned_elsewhere(c) && temporal::temporal_data_type_of(*c.arg(1));
}
Result<ExprPtr> zoned_timestamp_cast(Call& c) { return cast_to(c.take(1), DataType{DataType::Timestamp{std::nullopt, true}}); }
Result<ExprPtr> hive_parse_for_duckdb(Call& c) {
  return fn("STRPTIME", c.take(1), converted_format(c.take(2), java_parse_format));
}

// STR_TO_TIME(text, format) with a literal format, carried as text. A format held in a column
// stays a call: taking the default layout in its place would read other texts.
bool literal_format_two(const Call& c) { return c.n() == 2 && plain_string_text(c.arg(2)); }
Result<ExprPtr> str_to_time_node(Call& c) {
  StrToTime s;
  s.format = std::string(*plain_string_text(c.arg(2)));
  s.this_ = c.take(1);
  return make_node(Kind::StrToTime, std::move(s));
}

// ---- Unix times --------------------------------------------------------------------------

// (TIMESTAMP 'epoch' + t * INTERVAL '1 SECOND').
ExprPtr epoch_plus_seconds(ExprPtr t) {
  Literal epoch;
  epoch.v = Literal::Timestamp{"epoch"};
  ExprPtr seconds = bin(Kind::Mul, std::move(t), interval_text("1 SECOND"));
  return make_paren(bin(Kind::Add, make_node(Kind::Literal, std::move(epoch)), std::move(seconds)));
}
Result<ExprPtr> redshift_from_seconds(Call& c) { return epoch_plus_seconds(c.take(1)); }
Result<ExprPtr> presto_from_unixtime_for_spark(Call& c) { return cast_to(fn_list("FROM_UNIXTIME", c.take_all()), timestamp_type()); }
bool presto_one(const Call& c) { return c.n() == 1 && from_presto(c); }
// The Hive and Presto families' FROM_UNIXTIME counts back before 1970: into MySQL the node,
// whose writer counts on where MySQL's call stops.
bool counted_back_one(const Call& c) { return hive_one(c) || presto_one(c); }
// Presto's FROM_UNIXTIME(n, zone) and (n, hours, minutes) give the moment in that zone or at that
// offset; elsewhere a second argument is a format or nothing.
bool presto_zoned_elsewhere(const Call& c) {
  return c.n() >= 2 && from_presto(c) && !kPrestoFamily.contains(c.target()) && c.target() != D::Generic;
}
constexpr DialectSet kWithoutFromUnixtime{D::CockroachDB, D::Materialize, D::RisingWave, D::DataFusion, D::Drill, D::Druid,
                                          D::Exasol,      D::Solr,        D::Tableau,    D::Teradata,   D::Vertica};
// MySQL's FROM_UNIXTIME is NULL before 1970; the other dialects count back from it.
bool mysql_epoch_elsewhere(const Call& c) {
  return c.n() == 1 && kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target());
}
template <Builder build>
Result<ExprPtr> mysql_epoch(Call& c) {
  if (!mysql_epoch_elsewhere(c)) return build(c);
  ExprPtr seconds = c.copy(1);
  auto built = build(c);
  if (!built) return built;
  return null_before_epoch(std::move(seconds), std::move(*built));
}
// A letter run, a fraction of the second or a directive the target's format has no element
// for (the target's fractions have the lengths `digits`).
using FormatGap = std::optional<std::string> (*)(std::string_view);
Result<void> note_pattern_gap(const Call& c, std::string_view digits, FormatGap gap) {
  const auto text = plain_string_text(c.arg(2));
  if (!text) return {};
  auto missing = java_letters_without_strftime_form(*text);
  if (!missing) missing = java_fraction_without_form(*text, digits);
  if (!missing) missing = gap(java_output_format(*text));
  if (!missing) return {};
  return note_unkept(c.context, "a FROM_UNIXTIME pattern with " + *missing);
}
// T-SQL's FORMAT of the seconds' time, in .NET fields; a format not a literal is noted.
Result<ExprPtr> hive_from_unixtime_tsql(Call& c) {
  if (!is_plain_string(c.arg(2))) return unkept(c.context, "FROM_UNIXTIME with a format that is not a literal", std::move(c.node));
  if (auto noted = note_pattern_gap(c, "36", gen::directive_without_dotnet_form); !noted)
    return std::unexpected(std::move(noted.error()));
  ExprPtr format = str(gen::convert_format_to_dotnet(java_output_format(*plain_string_text(c.arg(2)))));
  auto time = seconds_since_epoch(c);
  if (!time) return time;
  return fn("FORMAT", std::move(*time), std::move(format));
}
// FROM_UNIXTIME(seconds, Java pattern) of the Hive family: the text the pattern formats, its
// letters in each target's own format (DuckDB's %g the milliseconds), of the seconds' time in
// each target's own form.
constexpr FormatStep kMillisForDuckdb[] = {{"%L", "%g"}};
std::string duckdb_pattern(std::string_view t) { return convert_format(java_output_format(t), kMillisForDuckdb); }
std::string mysql_pattern(std::string_view t) { return gen::convert_format_to_mysql(java_output_format(t)); }
std::string postgres_pattern(std::string_view t) { return gen::convert_format_to_postgres(java_output_format(t)); }
std::string oracle_pattern(std::string_view t) { return gen::oracle_format_model(java_output_format(t)); }
std::string snowflake_pattern(std::string_view t) { return gen::convert_format_to_snowflake(java_output_format(t)); }
std::string bigquery_pattern(std::string_view t) { return convert_format(java_output_format(t), kStrftimeToBigQuery); }
std::optional<std::string> no_gap(std::string_view) { return std::nullopt; }
ExprPtr presto_epoch_text(ExprPtr s, ExprPtr f) { return fn("DATE_FORMAT", fn("FROM_UNIXTIME", std::move(s)), std::move(f)); }
ExprPtr duckdb_epoch_text(ExprPtr s, ExprPtr f) { return fn("STRFTIME", fn("TO_TIMESTAMP", std::move(s)), std::move(f)); }
ExprPtr mysql_epoch_text(ExprPtr s, ExprPtr f) { return fn("FROM_UNIXTIME", std::move(s), std::move(f)); }
// MySQL's FROM_UNIXTIME is NULL before 1970: the conversion node's writer counts on there.
ExprPtr mysql_counted_epoch_text(ExprPtr s, ExprPtr f) {
  UnixToTime u;
  u.this_ = std::move(s);
  return fn("DATE_FORMAT", make_node(Kind::UnixToTime, std::move(u)), std::move(f));
}
ExprPtr postgres_epoch_text(ExprPtr s, ExprPtr f) { return fn("TO_CHAR", fn("TO_TIMESTAMP", std::move(s)), std::move(f)); }
ExprPtr redshift_epoch_text(ExprPtr s, ExprPtr f) { return fn("TO_CHAR", epoch_plus_seconds(std::move(s)), std::move(f)); }
// Oracle's time of the seconds is the conversion node, a DATE, so it has no fraction.
ExprPtr oracle_epoch_text(ExprPtr s, ExprPtr f) {
  UnixToTime u;
  u.this_ = std::move(s);
  return fn("TO_CHAR", make_node(Kind::UnixToTime, std::move(u)), std::move(f));
}
ExprPtr bigquery_epoch_text(ExprPtr s, ExprPtr f) {
  return fn("FORMAT_TIMESTAMP", std::move(f), fn("TIMESTAMP_SECONDS", std::move(s)));
}
struct EpochPattern {
  DialectSet targets;
  std::string_view digits;
  FormatGap gap;
  std::string (*convert)(std::string_view);
  ExprPtr (*text)(ExprPtr seconds, ExprPtr format);
};
constexpr EpochPattern kEpochPatterns[] = {
    {kPrestoFamily, "6", gen::directive_without_presto_form, mysql_pattern, presto_epoch_text},
    {{D::DuckDB}, "36", no_gap, duckdb_pattern, duckdb_epoch_text},
    {{D::PostgreSQL}, "36", gen::directive_without_postgres_form, postgres_pattern, postgres_epoch_text},
    {{D::Redshift}, "36", gen::directive_without_postgres_form, postgres_pattern, redshift_epoch_text},
    {{D::MySQL}, "6", gen::directive_without_mysql_form, mysql_pattern, mysql_counted_epoch_text},
    {kMySqlFamily, "6", gen::directive_without_mysql_form, mysql_pattern, mysql_epoch_text},
    {{D::Oracle}, "", gen::directive_without_oracle_form, oracle_pattern, oracle_epoch_text},
    {{D::Snowflake}, "36", gen::directive_without_snowflake_form, snowflake_pattern, postgres_epoch_text},
    {{D::BigQuery}, "", directive_without_bigquery_form, bigquery_pattern, bigquery_epoch_text},
};
Result<ExprPtr> hive_from_unixtime_formatted(Call& c) {
  const auto pattern = std::ranges::find_if(kEpochPatterns, [&](const EpochPattern& p) { return p.targets.contains(c.target()); });
  if (pattern == std::end(kEpochPatterns)) {
    ExprPtr kept = fn("FROM_UNIXTIME", c.take(1), c.take(2));
    if (kHive.contains(c.target()) || c.target() == D::Generic) return kept;
    return unkept(c.context, "FROM_UNIXTIME with a Java pattern", std::move(kept));
  }
  const auto text = plain_string_text(c.arg(2));
  if (!text)
    if (auto noted = note_unkept(c.context, "FROM_UNIXTIME with a format that is not a literal"); !noted)
      return std::unexpected(std::move(noted.error()));
  if (auto noted = note_pattern_gap(c, pattern->digits, pattern->gap); !noted) return std::unexpected(std::move(noted.error()));
  ExprPtr format = text ? str(pattern->convert(*text)) : c.take(2);
  return pattern->text(c.take(1), std::move(format));
}

// UNIX_TIMESTAMP(value) of the Hive family reads text in the layout yyyy-MM-dd HH:mm:ss or
// takes a timestamp as it is.
Result<ExprPtr> hive_unix_timestamp_for_presto(Call& c) {
  constexpr std::string_view kLayout = "%Y-%m-%d %H:%i:%s";
  ExprPtr parsed = fn("TRY", fn("DATE_PARSE", cast_to(c.copy(1), DataType{DataType::VarChar{}}), str(std::string(kLayout))));
  ExprPtr formatted = fn("PARSE_DATETIME", fn("DATE_FORMAT", c.take(1), str(std::string(kLayout))), str("yyyy-MM-dd HH:mm:ss"));
  return fn("TO_UNIXTIME", fn("COALESCE", std::move(parsed), std::move(formatted)));
}
// STRPTIME reads text only: a date or timestamp counts its whole seconds as it is.
Result<ExprPtr> hive_unix_timestamp_for_duckdb(Call& c) {
  if (c.n() == 1 && temporal::is_date_or_timestamp(*c.arg(1))) return whole_seconds(fn("EPOCH", c.take(1)));
  ExprPtr format = c.n() == 2 ? converted_format(c.take(2), java_parse_format) : str("%Y-%m-%d %H:%M:%S");
  return fn("EPOCH", fn("STRPTIME", c.take(1), std::move(format)));
}

// Of a date or timestamp it counts whole seconds, where PostgreSQL's epoch and MySQL's
// UNIX_TIMESTAMP of a DATETIME(6) keep the fraction.
bool hive_one_of_time(const Call& c) { return hive_one(c) && temporal::is_date_or_timestamp(*c.arg(1)); }
Result<ExprPtr> hive_unix_timestamp_of_time(Call& c) {
  if (kMySqlFamily.contains(c.target())) return whole_seconds(fn("UNIX_TIMESTAMP", c.take(1)));
  return whole_seconds(epoch_of(c.take(1)));
}
// MySQL's UNIX_TIMESTAMP is NULL (0 in MySQL itself) before 1970 and past its last second,
// where the Hive family counts on: there the microseconds from the epoch's time of day in the
// session's zone are counted (exact in a zone whose offset is still that of 1970). Whole
// seconds, floored as the Hive family's are.
constexpr DialectSet kMicrosecondDiffMysqls{D::MySQL, D::SingleStore, D::TiDB};
Result<ExprPtr> hive_unix_timestamp_for_mysqls(Call& c) {
  ExprPtr micros = fn("TIMESTAMPDIFF", identifier("MICROSECOND"), fn("FROM_UNIXTIME", num(0)), c.copy(1));
  ExprPtr counted = fn("NULLIF", fn("UNIX_TIMESTAMP", c.take(1)), num(0));
  return whole_seconds(fn("COALESCE", std::move(counted), bin(Kind::Mul, std::move(micros), num_text("0.000001"))));
}

// ---- counts from 1970 at a scale: BigQuery's and Spark's UNIX_SECONDS and TIMESTAMP_SECONDS --

constexpr std::string_view kEpochCountNames[] = {"UNIX_SECONDS", "UNIX_MILLIS", "UNIX_MICROS"};
bool spark_scaled_epoch(const Call& c) {
  return c.n() == 1 && (c.source() == D::Spark || c.source() == D::Databricks) && !kOwnScaledEpochs.contains(c.target());
}
template <int scale>
Result<ExprPtr> spark_epoch_count(Call& c) { return epoch_count(c, scale); }
template <int scale>
Result<ExprPtr> spark_time_of_epoch_count(Call& c) { return time_of_epoch_count(c, scale); }

// ---- time zones --------------------------------------------------------------------------

ExprPtr at_time_zone(ExprPtr value, ExprPtr zone) {
  AtTimeZone at;
  at.this_ = std::move(value);
  at.zone = std::move(zone);
  return make_node(Kind::AtTimeZone, std::move(at));
}
ExprPtr timestamp_operand(Call& c) {
  ExprPtr p = c.take(1);
  return is_plain_string(p.get()) ? cast_to(std::move(p), timestamp_type()) : std::move(p);
}
// BigQuery has no AT TIME ZONE: a DATETIME read in one zone is a TIMESTAMP, shown in another
// as a DATETIME.
ExprPtr bigquery_zone_change(ExprPtr p, ExprPtr from, ExprPtr to) {
  ExprPtr q = p->kind() == Kind::Cast ? std::move(p->as<Cast>().this_) : std::move(p);
  return fn("DATETIME", fn("TIMESTAMP", cast_to(std::move(q), custom_type("DATETIME")), std::move(from)), std::move(to));
}
// The Hive family's timestamps are read as UTC wall-clock times. `x AT TIME ZONE zone` reads a
// plain timestamp as local in the zone, but gives a zoned one's (an instant's) local time: one
// known to be zoned is read as its UTC time first, or the result would follow the session's
// zone and shift the wrong way.
bool zoned_in_target(const Expression& x) {
  if (x.kind() == Kind::CurrentTimestamp) return true;
  if (x.kind() == Kind::Function && x.as<Function>().args.empty() && is_call_named_any(x, {"CURRENT_TIMESTAMP", "NOW"}))
    return true;
  if (!is_cast_like(x)) return false;
  const auto* t = std::get_if<DataType::Timestamp>(&x.as<Cast>().to.v);
  return t && t->timezone;
}
ExprPtr utc_wall_clock(ExprPtr p) {
  return zoned_in_target(*p) ? at_time_zone(std::move(p), str("UTC")) : std::move(p);
}
// TO_UTC_TIMESTAMP(local, zone): the UTC time of a local time in the zone.
Result<ExprPtr> to_utc_timestamp(Call& c) {
  ExprPtr p = timestamp_operand(c);
  ExprPtr zone = c.take(2);
  switch (c.target()) {
    case D::BigQuery: return bigquery_zone_change(std::move(p), std::move(zone), str("UTC"));
    case D::Snowflake: return fn("CONVERT_TIMEZONE", std::move(zone), str("UTC"), std::move(p));
    case D::Spark:
    case D::Databricks: return fn("TO_UTC_TIMESTAMP", std::move(p), std::move(zone));
    case D::Trino:
    case D::Presto:
    case D::Athena: return at_time_zone(fn("WITH_TIMEZONE", std::move(p), std::move(zone)), str("UTC"));
    default: return at_time_zone(at_time_zone(utc_wall_clock(std::move(p)), std::move(zone)), str("UTC"));
  }
}
// FROM_UTC_TIMESTAMP(utc, zone): the local time in the zone of a UTC time. `x AT TIME ZONE
// zone` reads a plain timestamp as local in that zone, so the UTC reading comes first.
Result<ExprPtr> from_utc_timestamp(Call& c) {
  ExprPtr p = timestamp_operand(c);
  ExprPtr zone = c.take(2);
  switch (c.target()) {
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("AT_TIMEZONE", std::move(p), std::move(zone));
    case D::Spark:
    case D::Databricks: return fn("FROM_UTC_TIMESTAMP", std::move(p), std::move(zone));
    case D::Snowflake: return fn("CONVERT_TIMEZONE", str("UTC"), std::move(zone), std::move(p));
    case D::BigQuery: return bigquery_zone_change(std::move(p), str("UTC"), std::move(zone));
    default: return at_time_zone(at_time_zone(utc_wall_clock(std::move(p)), str("UTC")), std::move(zone));
  }
}

// ---- ISO 8601 texts and timestamps from parts --------------------------------------------

bool presto_text_elsewhere(const Call& c) { return c.n() == 1 && from_presto(c) && !kPrestoFamily.contains(c.target()); }
// SQLite's CAST AS DATE reads a text's leading digits (2000 of '2000-03-01'); its DATE reads the day.
Result<ExprPtr> iso_date(Call& c) {
  if (c.target() == D::SQLite) return fn("DATE", c.take(1));
  return cast_to(c.take(1), DataType{DataType::Date{}});
}
Result<ExprPtr> iso_timestamp(Call& c) {
  DataType::Timestamp t;
  t.timezone = c.target() == D::Snowflake || c.target() == D::DuckDB;
  return cast_to(c.take(1), DataType{t});
}
Result<ExprPtr> snowflake_timestamp_from_parts(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  args[6] = bin(Kind::Mul, std::move(args[6]), num(1000000));
  return fn_list("TIMESTAMP_FROM_PARTS", std::move(args));
}
Result<ExprPtr> duckdb_timestamp_from_parts(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  ExprPtr milliseconds = std::move(args[6]);
  args.pop_back();
  args[5] = bin(Kind::Add, std::move(args[5]), make_paren(bin(Kind::Div, std::move(milliseconds), num_text("1000.0"))));
  return fn_list("MAKE_TIMESTAMP", std::move(args));
}

// MAKE_TIMESTAMP(y, mo, d, h, mi, s) and MAKE_TIME(h, mi, s) of PostgreSQL, DuckDB and Spark,
// whose seconds may hold a fraction. The targets whose calls take whole seconds and the
// fraction apart are given them from a literal; seconds known only when the query runs are
// noted there.
constexpr DialectSet kFromPartsSources{D::PostgreSQL, D::Redshift,   D::Materialize, D::RisingWave, D::CockroachDB,
                                       D::DuckDB,     D::Spark,      D::Databricks};
struct LiteralSeconds {
  std::int64_t whole;
  std::string fraction;  // the digits after the point, none for whole seconds
};
std::optional<LiteralSeconds> literal_seconds(const Expression* e) {
  if (!e || !is_number(e)) return std::nullopt;
  const auto text = literal_amount_text(e);
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  LiteralSeconds s{0, {}};
  std::size_t i = 0;
  for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i) s.whole = s.whole * 10 + ((*text)[i] - '0');
  if (i == 0 || s.whole >= 60) return std::nullopt;
  if (i < text->size()) {
    if ((*text)[i] != '.') return std::nullopt;
    s.fraction = text->substr(i + 1);
    if (s.fraction.empty() || s.fraction.size() > 7 ||
        s.fraction.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    while (!s.fraction.empty() && s.fraction.back() == '0') s.fraction.pop_back();
  }
  return s;
}
// The fraction as a count of 10^-digits seconds (digits >= its length).
std::int64_t fraction_units(const std::string& fraction, std::size_t digits) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < digits; ++i) n = n * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return n;
}
// Spark has no TIME type, nor MAKE_TIME.
constexpr DialectSet kMakeTimeSources{D::PostgreSQL, D::Redshift,   D::Materialize,
                                      D::RisingWave, D::CockroachDB, D::DuckDB};
// MySQL's MAKETIME(h, mi, s) is MAKE_TIME within a day; its TIME runs to 838 hours.
bool parts_call(const Call& c) {
  if (c.key == "MAKETIME") {
    const auto hours = integer_value(c.arg(1));
    return c.n() == 3 && kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target()) &&
           c.target() != D::Generic && (!hours || (*hours >= 0 && *hours < 24));
  }
  const bool time = c.key == "MAKE_TIME";
  const DialectSet& own = time ? kMakeTimeSources : kFromPartsSources;
  return c.n() == (time ? 3 : 6) && own.contains(c.source()) && !own.contains(c.target()) && c.target() != D::Generic;
}
bool maketime_within_a_day(const Call& c) { return parts_call(c) && c.key == "MAKETIME"; }
bool mysql_time_call(const Call& c) {
  return kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target()) && c.target() != D::Generic;
}
// MySQL's TIMESTAMP(x) is x as a DATETIME, a time of no zone (BigQuery's TIMESTAMP(x) is
// zoned); its TIMESTAMP(x, t) adds the time t, which no other dialect's TIMESTAMP does.
bool mysql_datetime_of_one(const Call& c) { return c.n() == 1 && mysql_time_call(c); }
bool mysql_datetime_plus_time(const Call& c) { return c.n() == 2 && mysql_time_call(c); }
// SQLite keeps times as text: a cast would read the text as a number.
Result<ExprPtr> mysql_datetime_of(Call& c) {
  if (c.target() == D::SQLite) return fn("DATETIME", c.take(1));
  return timestamp_cast(c);
}
bool whole_seconds_parts(const Call& c) {
  const auto s = literal_seconds(c.arg(c.n()));
  return parts_call(c) && s && s->fraction.empty();
}
bool literal_seconds_parts(const Call& c) { return parts_call(c) && literal_seconds(c.arg(c.n())); }
// MySQL's TIMESTAMP(date, time) and MAKETIME take the fraction as it is.
Result<ExprPtr> timestamp_from_parts_mysql(Call& c) {
  ExprPtr date = fn("STR_TO_DATE", fn("CONCAT_WS", str("-"), c.take(1), c.take(2), c.take(3)), str("%Y-%m-%d"));
  return fn("TIMESTAMP", std::move(date), fn("MAKETIME", c.take(4), c.take(5), c.take(6)));
}
Result<ExprPtr> time_from_parts_mysql(Call& c) { return fn_list("MAKETIME", c.take_all()); }
// The parts before the seconds, then the whole seconds and the fraction as `units` digits.
std::vector<ExprPtr> parts_with_fraction(Call& c, std::size_t units, bool precision) {
  const LiteralSeconds s = *literal_seconds(c.arg(c.n()));
  std::vector<ExprPtr> args = c.take_all();
  args.back() = num(s.whole);
  const std::size_t digits = units ? units : s.fraction.size();
  args.push_back(num(fraction_units(s.fraction, digits)));
  if (precision) args.push_back(num(static_cast<std::int64_t>(digits)));
  return args;
}
// T-SQL's fractions are counted in the precision given after them.
Result<ExprPtr> timestamp_from_parts_tsql(Call& c) {
  const char* name = c.n() == 3 ? "TIMEFROMPARTS" : "DATETIME2FROMPARTS";
  return fn_list(name, parts_with_fraction(c, 0, true));
}
Result<ExprPtr> timestamp_from_parts_snowflake(Call& c) {
  const char* name = c.n() == 3 ? "TIME_FROM_PARTS" : "TIMESTAMP_FROM_PARTS";
  return fn_list(name, parts_with_fraction(c, 9, false));
}
Result<ExprPtr> timestamp_from_parts_bigquery(Call& c) {
  const char* name = c.n() == 3 ? "TIME" : "DATETIME";
  return fn_list(name, c.take_all());
}
Result<ExprPtr> timestamp_from_parts_clickhouse(Call& c) { return fn_list("makeDateTime", c.take_all()); }
Result<ExprPtr> timestamp_from_parts_sqlite(Call& c) {
  const bool time = c.n() == 3;
  std::vector<ExprPtr> parts = c.take_all();
  parts.insert(parts.begin(), str(time ? "%02d:%02d:%02d" : "%04d-%02d-%02d %02d:%02d:%02d"));
  return fn(time ? "TIME" : "DATETIME", fn_list("PRINTF", std::move(parts)));
}
// Whole parts, BigQuery's: the parts a target carries over when out of range (PostgreSQL's and
// DuckDB's 24:00:00 and 60 seconds the next day and minute, Snowflake's month 13 the next
// year) must be known in range; T-SQL's call fails as BigQuery's does.
enum PartBits : unsigned { kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32, kAllParts = 63 };
Result<ExprPtr> whole_parts_tsql(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  args.push_back(num(0));
  args.push_back(num(0));
  return fn_list("DATETIME2FROMPARTS", std::move(args));
}
Result<ExprPtr> whole_parts_make_timestamp(Call& c) { return fn_list("MAKE_TIMESTAMP", c.take_all()); }
Result<ExprPtr> whole_parts_snowflake(Call& c) { return fn_list("TIMESTAMP_FROM_PARTS", c.take_all()); }
// Trino has no call from parts: the text of them cast, which fails out of range as BigQuery's
// call does (a year past 9999 or a 24th hour the cast may read).
Result<ExprPtr> whole_parts_trino(Call& c) {
  std::vector<ExprPtr> parts = c.take_all();
  parts.insert(parts.begin(), str("%04d-%02d-%02d %02d:%02d:%02d"));
  return cast_to(fn_list("FORMAT", std::move(parts)), DataType{DataType::Timestamp{}});
}
struct WholePartsForm {
  DialectSet targets;
  Result<ExprPtr> (*build)(Call&);
  unsigned carried;
};
const WholePartsForm kWholePartsForms[] = {
    {{D::TSQL, D::Fabric}, whole_parts_tsql, 0},
    {{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB, D::DuckDB, D::Spark, D::Databricks},
     whole_parts_make_timestamp, kHour | kSecond},
    {kMySqlFamily, timestamp_from_parts_mysql, kAllParts},
    {{D::Snowflake}, whole_parts_snowflake, kAllParts},
    {{D::SQLite}, timestamp_from_parts_sqlite, kAllParts},
    {{D::ClickHouse}, timestamp_from_parts_clickhouse, kAllParts},
    {{D::Trino, D::Dune}, whole_parts_trino, kAllParts},
};
bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The parts not known to be in range: those that are not integer literals within it.
unsigned parts_not_known_in_range(const Call& c) {
  const auto v = [&](std::size_t i) { return integer_value(c.arg(i)); };
  const auto within = [](std::optional<std::int64_t> x, std::int64_t low, std::int64_t high) { return x && *x >= low && *x <= high; };
  unsigned unsure = 0;
  if (!within(v(1), 1, 9999)) unsure |= kYear;
  if (!within(v(2), 1, 12)) unsure |= kMonth;
  constexpr std::int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::int64_t last = 28;
  if (!(unsure & (kYear | kMonth))) last = kDays[*v(2) - 1] + (*v(2) == 2 && leap_year(*v(1)) ? 1 : 0);
  if (!within(v(3), 1, last)) unsure |= kDay;
  if (!within(v(4), 0, 23)) unsure |= kHour;
  if (!within(v(5), 0, 59)) unsure |= kMinute;
  if (!within(v(6), 0, 59)) unsure |= kSecond;
  return unsure;
}

// The targets with a call of a timestamp or a time from parts; MAKE_TIME's besides have a TIME type.
constexpr DialectSet kTimestampFromPartsTargets{D::MySQL,     D::SingleStore, D::TiDB,      D::Doris,
                                                D::StarRocks, D::TSQL,        D::Fabric,    D::Snowflake,
                                                D::BigQuery,  D::SQLite,      D::ClickHouse};
constexpr DialectSet kTimeFromPartsTargets{D::MySQL,  D::SingleStore, D::TiDB,      D::Doris,   D::StarRocks,
                                           D::TSQL,   D::Fabric,      D::Snowflake, D::BigQuery, D::SQLite};
bool timestamp_parts_elsewhere(const Call& c) {
  return parts_call(c) && !(c.n() == 3 ? kTimeFromPartsTargets : kTimestampFromPartsTargets).contains(c.target());
}

// ---- SQLite's DATE and DATETIME: a time value and modifiers ------------------------------


bool sqlite_date_call(const Call& c) { return c.source() == D::SQLite && c.n() >= 1; }

struct ModifierUnit {
  std::string_view name;
  IntervalUnit unit;
  bool exact;      // months and years carry past a month's end differently
  double seconds;  // a fraction of the unit as SQLite counts it: a month's as 30 days, a year's as 365
};
constexpr ModifierUnit kModifierUnits[] = {
    {"day", IntervalUnit::Day, true, 86400.0},          {"hour", IntervalUnit::Hour, true, 3600.0},
    {"minute", IntervalUnit::Minute, true, 60.0},       {"second", IntervalUnit::Second, true, 1.0},
    {"month", IntervalUnit::Month, false, 2592000.0},   {"year", IntervalUnit::Year, false, 31536000.0},
};

// "+N unit" or "-N unit": `whole` units, then `milliseconds` more where N has a fraction. SQLite
// takes a fractional count of days to seconds whole as milliseconds, and a month's or year's
// fraction after the whole ones, each rounded half away from zero.
struct ModifierStep {
  std::int64_t whole = 0;
  std::int64_t milliseconds = 0;
  const ModifierUnit* unit = nullptr;
};
std::optional<ModifierStep> modifier_step(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const std::size_t number = i;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t digits = i;
  std::int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 1000000000; ++i) n = n * 10 + (text[i] - '0');
  bool fraction = false;
  if (i < text.size() && text[i] == '.') {
    fraction = true;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    }
  }
  if (i == digits || (fraction && i == digits + 1) || i == text.size() || text[i] != ' ') return std::nullopt;
  std::string word = ascii_lowercase(text.substr(text.find_first_not_of(' ', i)));
  while (!word.empty() && word.back() == ' ') word.pop_back();
  if (word.ends_with('s')) word.pop_back();
  const auto* unit = std::ranges::find(kModifierUnits, word, &ModifierUnit::name);
  if (unit == std::ranges::end(kModifierUnits)) return std::nullopt;
  if (!fraction) return ModifierStep{negative ? -n : n, 0, unit};
  double r = 0;
  const std::string_view amount = text.substr(number + (text[number] == '+'), i - number - (text[number] == '+'));
  if (std::from_chars(amount.data(), amount.data() + amount.size(), r).ec != std::errc{} || r * unit->seconds > 1e12 ||
      r * unit->seconds < -1e12)
    return std::nullopt;
  const auto whole = unit->exact ? 0 : static_cast<std::int64_t>(r);
  const double rounder = r < 0 ? -0.5 : 0.5;
  return ModifierStep{whole, static_cast<std::int64_t>((r - static_cast<double>(whole)) * 1000.0 * unit->seconds + rounder), unit};
}

// The time value: 'now' is the current UTC time. MySQL's DATE_ADD reads a text; PostgreSQL
// and DuckDB add intervals to a TIMESTAMP.
ExprPtr sqlite_time_value(ExprPtr x, bool date, bool mysql) {
  const auto text = plain_string_text(x.get());
  if (!text || !ascii_iequals(*text, "now")) return mysql ? std::move(x) : cast_to(std::move(x), timestamp_type());
  return mysql ? fn(date ? "UTC_DATE" : "UTC_TIMESTAMP") : utc_now();
}

// A date text whose day is one every month has (28 or less): month and year steps from it
// land on that day in every dialect.
bool day_in_every_month(const Expression* value) {
  const auto text = plain_string_text(value);
  if (!text || text->size() < 10 || (*text)[4] != '-' || (*text)[7] != '-') return false;
  const char tens = (*text)[8], ones = (*text)[9];
  return tens >= '0' && ones >= '0' && ones <= '9' && (tens < '2' || (tens == '2' && ones <= '8'));
}

// 'start of day', 'start of month' and 'start of year': the value cut to the unit's first moment.
std::optional<std::string_view> start_of_unit(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kStarts[] = {
      {"start of day", "DAY"}, {"start of month", "MONTH"}, {"start of year", "YEAR"}};
  const std::string lower = ascii_lowercase(text);
  for (const auto& [modifier, unit] : kStarts)
    if (lower == modifier) return unit;
  return std::nullopt;
}

// A time of day, "HH:MM" or "HH:MM:SS" with a sign or none, which SQLite adds to the value: its
// seconds. A fraction is left to the note.
std::optional<std::int64_t> time_of_day_seconds(std::string_view text) {
  std::int64_t sign = 1;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  std::int64_t seconds = 0;
  for (std::size_t at = 0, part = 0; at < text.size(); at += 3, ++part) {
    const char tens = text[at], ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9' || (at + 2 < text.size() && text[at + 2] != ':'))
      return std::nullopt;
    const std::int64_t value = (tens - '0') * 10 + (ones - '0');
    if (value > (part == 0 ? 23 : 59)) return std::nullopt;
    seconds = seconds * 60 + value;
  }
  return sign * (text.size() == 5 ? seconds * 60 : seconds);
}
// A time of day's text as SQLite's TIME gives it: "HH:MM" with its seconds, "HH:MM:SS" with
// any fraction of the second cut.
std::optional<std::string> whole_seconds_of_time_text(std::string_view text) {
  const std::string_view seconds = text.substr(0, 8);
  const std::string_view fraction = text.substr(seconds.size());
  if (!time_of_day_seconds(seconds) ||
      (!fraction.empty() && (seconds.size() != 8 || fraction.size() < 2 || fraction.front() != '.' ||
                             fraction.find_first_not_of("0123456789", 1) != std::string_view::npos)))
    return std::nullopt;
  return seconds.size() == 5 ? std::string(seconds) + ":00" : std::string(seconds);
}
constexpr ModifierUnit kSecondStep{"second", IntervalUnit::Second, true, 1.0};

// SQLite's TIME(x) as each target writes it: x's time of day as a text 'HH:MM:SS', its fraction
// of the second cut. The operand is read as a time, which a time of day and a date and time
// both are; DuckDB formats a timestamp only, and MySQL's TIME_FORMAT reads a text of either.
ExprPtr as_time(ExprPtr x) { return cast_to(std::move(x), DataType{DataType::Time{}}); }
ExprPtr as_time_on_a_day(ExprPtr x) {
  return bin(Kind::Add, cast_to(str("1970-01-01"), DataType{DataType::Date{}}), as_time(std::move(x)));
}
ExprPtr as_written(ExprPtr x) { return x; }
struct TimeOfDayForm {
  DialectType target;
  std::string_view name;
  std::string_view format;
  ExprPtr (*operand)(ExprPtr);
};
constexpr TimeOfDayForm kTimeOfDayForms[] = {
    {D::PostgreSQL, "TO_CHAR", "HH24:MI:SS", as_time},
    {D::DuckDB, "STRFTIME", "%H:%M:%S", as_time_on_a_day},
    {D::MySQL, "TIME_FORMAT", "%H:%i:%s", as_written},
};
const TimeOfDayForm& time_of_day_form(DialectType target) {
  return *std::ranges::find(kTimeOfDayForms, target, &TimeOfDayForm::target);
}
// A modifier that is SQLite's TIME(x), as the target writes it (the call's own rule ran first).
bool is_time_of_day(const Expression* modifier, DialectType target) {
  const TimeOfDayForm& form = time_of_day_form(target);
  if (!modifier || !is_function_named(*modifier, form.name) || modifier->as<Function>().args.size() != 2) return false;
  const auto format = plain_string_text(modifier->as<Function>().args[1].get());
  return format && *format == form.format;
}
// The time of day, a text 'HH:MM:SS' (or NULL), added to the value as the seconds it counts.
ExprPtr time_of_day_added(ExprPtr value, const Expression& time, bool mysql) {
  if (mysql) return fn("DATE_ADD", std::move(value), interval(fn("TIME_TO_SEC", copy_node(time)), IntervalUnit::Second));
  return bin(Kind::Add, std::move(value), cast_to(copy_node(time), DataType{DataType::Interval{}}));
}

// One modifier: a step of `amount` units, carried past a month's end or not, a cut to the
// start of `start`, or the time of day of `time_of`.
struct SqliteModifier {
  std::int64_t amount = 0;
  const ModifierUnit* unit = nullptr;
  bool carried = false;
  std::string_view start;
  const Expression* time_of = nullptr;
};

// A step of milliseconds in the largest unit that counts it whole: microseconds, where MySQL
// has no milliseconds.
SqliteModifier milliseconds_step(std::int64_t milliseconds) {
  static constexpr ModifierUnit kMicrosecond{"microsecond", IntervalUnit::Microsecond, true, 1e-6};
  for (const ModifierUnit& unit : kModifierUnits)
    if (const auto size = static_cast<std::int64_t>(unit.seconds * 1000); unit.exact && milliseconds % size == 0)
      return {milliseconds / size, &unit, false, {}};
  return {milliseconds * 1000, &kMicrosecond, false, {}};
}

// SQLite's month and year steps keep the day and carry past the month's end (January 31 and a
// month is March 2): the step is taken from the month's first day, and the days and time into
// the month are added back.
ExprPtr carried_month_step(ExprPtr value, ExprPtr step) {
  ExprPtr month = fn("DATE_TRUNC", str("MONTH"), copy_node(*value));
  ExprPtr into_month = make_paren(bin(Kind::Sub, std::move(value), copy_node(*month)));
  return bin(Kind::Add, bin(Kind::Add, std::move(month), std::move(step)), std::move(into_month));
}

ExprPtr applied(ExprPtr value, const SqliteModifier& m, bool mysql) {
  if (m.time_of) return time_of_day_added(std::move(value), *m.time_of, mysql);
  if (!m.unit) return fn("DATE_TRUNC", str(std::string(m.start)), std::move(value));
  ExprPtr step = interval(num(m.amount), m.unit->unit);
  if (mysql) return fn("DATE_ADD", std::move(value), std::move(step));
  if (m.carried) return carried_month_step(std::move(value), std::move(step));
  return bin(Kind::Add, std::move(value), std::move(step));
}

}  // namespace

// SQLite's time value with each modifier applied in turn: "+N unit" steps and, where the target
// has DATE_TRUNC, cuts to the start of a day, month or year; other modifiers are noted. A
// month's end is carried over as SQLite does on PostgreSQL and DuckDB, once (each carried step
// copies all before it): a further one is noted, as every one on MySQL.
Result<ExprPtr> sqlite_moved_value(Call& c, std::size_t value_at, bool date) {
  const bool mysql = c.target() == D::MySQL;
  std::vector<SqliteModifier> modifiers;
  bool day_kept = day_in_every_month(c.arg(value_at));
  int carried = 0;
  for (std::size_t i = value_at + 1; i <= c.n(); ++i) {
    const auto text = plain_string_text(c.arg(i));
    if (is_time_of_day(c.arg(i), c.target())) {
      modifiers.push_back({0, nullptr, false, {}, c.arg(i)});
      day_kept = false;
      continue;
    }
    if (const auto seconds = text ? time_of_day_seconds(*text) : std::nullopt) {
      modifiers.push_back({*seconds, &kSecondStep, false, {}});
      day_kept = false;
      continue;
    }
    const auto start = text && !mysql ? start_of_unit(*text) : std::nullopt;
    const auto step = text && !start ? modifier_step(*text) : std::nullopt;
    if (!start && !step)
      return unkept(c.context, "the SQLite date modifier " + (text ? "'" + std::string(*text) + "'" : std::string("of an expression")),
                    std::move(c.node));
    if (start) {
      day_kept = day_kept || *start != "DAY";
      modifiers.push_back({0, nullptr, false, *start});
      continue;
    }
    if (step->whole != 0 || step->milliseconds == 0) {
      const bool carries = !step->unit->exact && !day_kept;
      if (carries && (mysql || ++carried > 1))
        if (auto noted = note_unkept(c.context, "SQLite's month and year steps past a month's end"); !noted)
          return std::unexpected(std::move(noted.error()));
      // After a step of days or hours, or a carried one, the day is no longer the text's.
      day_kept = day_kept && !step->unit->exact;
      modifiers.push_back({step->whole, step->unit, carries && !mysql && carried <= 1, {}});
    }
    if (step->milliseconds != 0) {
      modifiers.push_back(milliseconds_step(step->milliseconds));
      day_kept = false;
    }
  }
  ExprPtr value = sqlite_time_value(c.take(value_at), date && modifiers.empty(), mysql);
  for (const SqliteModifier& m : modifiers) value = applied(std::move(value), m, mysql);
  return value;
}

namespace {

// SQLite's DATE and DATETIME: the moved value as a date, or its date and time.
Result<ExprPtr> sqlite_date_steps(Call& c) {
  const bool mysql = c.target() == D::MySQL;
  const bool date = c.key == "DATE";
  auto moved = sqlite_moved_value(c, 1, date);
  if (!moved || !c.node) return moved;
  ExprPtr value = std::move(*moved);
  if (is_function_named(*value, "UTC_DATE")) return value;
  if (date) return mysql ? fn("DATE", std::move(value)) : cast_to(std::move(value), DataType{DataType::Date{}});
  if (is_function_named(*value, "UTC_TIMESTAMP")) return value;
  // DATETIME keeps whole seconds, cut: MySQL's CAST to a DATETIME rounds them, its formatting cuts.
  return mysql ? fn("DATE_FORMAT", std::move(value), str("%Y-%m-%d %H:%i:%s")) : fn("DATE_TRUNC", str("SECOND"), std::move(value));
}

// ---- SQLite's TIME and JULIANDAY of a value ----------------------------------------------

// One value, not 'now' (the current UTC time) and without modifiers: the others are noted.
Result<ExprPtr> sqlite_value_call(Call& c, ExprPtr (*build)(ExprPtr)) {
  const auto text = plain_string_text(c.arg(1));
  if (c.n() != 1 || (text && ascii_iequals(*text, "now")))
    return unkept(c.context, "SQLite's " + std::string(c.key) + " of 'now' or with modifiers", std::move(c.node));
  return build(c.take(1));
}
ExprPtr as_timestamp(ExprPtr x) { return cast_to(std::move(x), timestamp_type()); }
// TIME gives the time of day as text, whole seconds: a time text is that text.
template <DialectType Target>
Result<ExprPtr> sqlite_time_of_day(Call& c) {
  return sqlite_value_call(c, [](ExprPtr x) {
    if (const auto text = plain_string_text(x.get()); text && !text->starts_with('+') && !text->starts_with('-'))
      if (const auto whole = whole_seconds_of_time_text(*text)) return str(std::move(*whole));
    const TimeOfDayForm& form = time_of_day_form(Target);
    return fn(std::string(form.name), form.operand(std::move(x)), str(std::string(form.format)));
  });
}
// JULIANDAY counts days from noon of 4714 BC (proleptic Gregorian), the fraction of the day
// included: SQLite divides its whole milliseconds since then by 86400000.0, a double, and
// 1970-01-01 is 210866760000000 of them. The same steps give the same double, so that the
// difference of two carries SQLite's rounding.
ExprPtr julian_of_epoch_milliseconds(ExprPtr milliseconds) {
  ExprPtr since = bin(Kind::Add, std::move(milliseconds), num_text("210866760000000"));
  return bin(Kind::Div, make_cast(std::move(since), DataType{DataType::Double{}}), num(86400000));
}
Result<ExprPtr> julianday_postgres(Call& c) {
  return sqlite_value_call(c, [](ExprPtr x) {
    ExtractFunc epoch;
    epoch.field = DateTimeField{DateTimeField::Epoch{}};
    epoch.this_ = as_timestamp(std::move(x));
    return julian_of_epoch_milliseconds(bin(Kind::Mul, make_node(Kind::Extract, std::move(epoch)), num(1000)));
  });
}
Result<ExprPtr> julianday_duckdb(Call& c) {
  return sqlite_value_call(c, [](ExprPtr x) { return julian_of_epoch_milliseconds(fn("EPOCH_MS", as_timestamp(std::move(x)))); });
}
// MySQL's day number (TO_DAYS) is 1721059.5 days behind; the seconds of the day divided as a double.
Result<ExprPtr> julianday_mysql(Call& c) {
  return sqlite_value_call(c, [](ExprPtr x) {
    ExprPtr day = bin(Kind::Div, fn("TIME_TO_SEC", fn("TIME", copy_node(*x))), num_text("86400E0"));
    return bin(Kind::Add, bin(Kind::Add, fn("TO_DAYS", std::move(x)), std::move(day)), num_text("1721059.5"));
  });
}
bool from_sqlite(const Call& c) { return c.source() == D::SQLite && c.n() >= 1; }
// A SQLite date call with modifiers into a target that has no rule for them.
bool sqlite_modifiers_elsewhere(const Call& c) {
  return c.source() == D::SQLite && c.n() >= 2 &&
         !DialectSet{D::PostgreSQL, D::MySQL, D::DuckDB, D::SQLite, D::Generic}.contains(c.target());
}

// PostgreSQL's AGE is an interval of years, months and days: only DuckDB's counts the same.
bool from_postgres(const Call& c) { return kPostgresFamily.contains(c.source()) && (c.n() == 1 || c.n() == 2); }

// ---- the current time in UTC: T-SQL's GETUTCDATE and SYSUTCDATETIME, MySQL's UTC_TIMESTAMP --

bool utc_now_call(const Call& c) {
  if (c.n() != 0) return false;
  if (kTsqlFamily.contains(c.source())) return !kTsqlFamily.contains(c.target()) && c.target() != D::Generic;
  return kMySqlFamily.contains(c.source()) && c.key == "UTC_TIMESTAMP" && !kMySqlFamily.contains(c.target()) &&
         c.target() != D::Generic;
}
Result<ExprPtr> utc_now(Call& c) {
  if (ExprPtr clock = temporal::utc_wall_clock(c.target())) return clock;
  return unkept(c.context, "the current time in UTC", std::move(c.node));
}

// ---- The current time with places of the second: NOW(3), CURRENT_TIMESTAMP(3) and kin -----

// MySQL's clocks are its session's wall clock (LOCALTIME a date and time too); the others'
// CURRENT_TIMESTAMP is zoned, LOCALTIMESTAMP and LOCALTIME local, CURRENT_TIME a time of day.
struct ClockName {
  std::string_view name;
  bool mysql;
  temporal::ClockReading reading;
  bool date = false;
};
constexpr ClockName kClockNames[] = {
    {"NOW", true, {}},
    {"CURRENT_TIMESTAMP", true, {}},
    {"SYSDATE", true, {}},
    {"LOCALTIMESTAMP", true, {.local = true}},
    {"LOCALTIME", true, {.local = true}},
    {"CURTIME", true, {.time = true, .local = true}},
    {"CURRENT_TIME", true, {.time = true, .local = true}},
    {"UTC_TIMESTAMP", true, {.utc = true}},
    {"UTC_TIME", true, {.time = true, .utc = true}},
    {"CURRENT_TIMESTAMP", false, {}},
    {"LOCALTIMESTAMP", false, {.local = true}},
    {"CURRENT_TIME", false, {.time = true}},
    {"LOCALTIME", false, {.time = true, .local = true}},
    {"CURRENT_DATE", true, {}, true},
    {"CURDATE", true, {}, true},
    {"UTC_DATE", true, {.utc = true}, true},
    {"CURRENT_DATE", false, {}, true},
};
const ClockName* clock_name(const Call& c) {
  const bool mysql = kMySqlFamily.contains(c.source());
  for (const ClockName& clock : kClockNames)
    if (clock.name == c.key && clock.mysql == mysql) return &clock;
  return nullptr;
}
// One literal number of places, 0 to 6, into a target of another family. A MySQL clock is
// rewritten for every such target (PostgreSQL's NOW takes none); the others' only where the
// target's call takes no places (Drill and Druid note them themselves).
constexpr DialectSet kClockPlacesNoted{D::Generic, D::Drill, D::Druid};
bool clock_with_places(const Call& c) {
  const ClockName* clock = clock_name(c);
  if (!clock || clock->date || c.n() != 1 || c.source() == D::Generic || kClockPlacesNoted.contains(c.target()) ||
      c.target() == c.source() || (clock->mysql && kMySqlFamily.contains(c.target())))
    return false;
  const auto places = integer_value(c.arg(1));
  return places && *places >= 0 && *places <= 6 &&
         (clock->mysql || !temporal::takes_clock_places(c.target(), clock->reading.time));
}
Result<ExprPtr> clock_to_places(Call& c) {
  temporal::ClockReading reading = clock_name(c)->reading;
  reading.places = static_cast<std::uint32_t>(*integer_value(c.arg(1)));
  if (ExprPtr now = temporal::clock_to_places(c.target(), reading)) return now;
  return unkept(c.context, "the current time to " + std::to_string(reading.places) + " places of the second", std::move(c.node));
}

// A clock without places written with empty parentheses, as MySQL, Snowflake and Spark allow,
// or MySQL's bare (the same call), into a target of another family: the target's clock of the
// same reading (PostgreSQL and DuckDB reject CURRENT_TIMESTAMP() and have no UTC_TIME).
bool clock_without_places(const Call& c) {
  const ClockName* clock = clock_name(c);
  return clock && c.n() == 0 && (clock->mysql || !c.function().no_parens) && c.source() != D::Generic &&
         c.target() != D::Generic && c.target() != c.source() && !(clock->mysql && kMySqlFamily.contains(c.target()));
}
Result<ExprPtr> clock_now(Call& c) {
  const ClockName* clock = clock_name(c);
  if (ExprPtr now = temporal::clock_now(c.target(), clock->reading, clock->date)) return now;
  return unkept(c.context, "the current " + std::string(clock->date ? "date" : "time") + " in UTC", std::move(c.node));
}

// T-SQL's SYSDATETIME is the local time to seven places: the target's finest clock without a
// zone, SQLite's to the millisecond it keeps.
bool tsql_now_call(const Call& c) { return c.n() == 0 && kTsqlFamily.contains(c.source()); }
Result<ExprPtr> finest_local_clock(Call& c) {
  const temporal::ClockReading reading{.local = true, .places = c.target() == D::SQLite ? 3u : 6u};
  if (ExprPtr now = temporal::clock_to_places(c.target(), reading)) return now;
  return unkept(c.context, "T-SQL's SYSDATETIME, the local time to seven places", std::move(c.node));
}

// ---- T-SQL's DATETIMEOFFSET calls -----------------------------------------------------------

// A value that carries its own offset: the other targets' zoned timestamps keep an instant only.
bool tsql_offset_call(const Call& c) {
  return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()) && c.target() != D::Generic;
}
bool postgres_age_elsewhere(const Call& c) {
  return from_postgres(c) && !kPostgresDescendants.contains(c.target()) && c.target() != D::Generic;
}

// ---- T-SQL's dates and times from parts ---------------------------------------------------

bool tsql_call_elsewhere(const Call& c) {
  return kTsqlFamily.contains(c.source()) && !kTsqlFamily.contains(c.target()) && c.target() != D::Generic;
}
// The seconds with a fraction counted in 10^-digits: one literal where both are literals
// (3 and 250 in milliseconds are 3.25), else s + fraction / 10^digits.
ExprPtr seconds_with_fraction(ExprPtr s, ExprPtr fraction, std::int64_t digits) {
  std::int64_t scale = 1;
  for (std::int64_t i = 0; i < digits; ++i) scale *= 10;
  const auto whole = integer_value(s.get());
  const auto part = integer_value(fraction.get());
  if (part && *part == 0) return s;
  if (whole && part && *whole >= 0 && *part > 0 && *part < scale) {
    std::string digits_text = std::to_string(*part);
    digits_text.insert(0, static_cast<std::size_t>(digits) - digits_text.size(), '0');
    while (digits_text.back() == '0') digits_text.pop_back();
    return num_text(std::to_string(*whole) + "." + digits_text);
  }
  ExprPtr per_second = num_text(std::to_string(scale) + ".0");
  return bin(Kind::Add, parenthesized_arithmetic(std::move(s)),
             make_paren(bin(Kind::Div, parenthesized_arithmetic(std::move(fraction)), std::move(per_second))));
}
// The parts as PostgreSQL's MAKE_TIMESTAMP or MAKE_TIME, written for the target as that call is.
Result<ExprPtr> as_postgres_parts(Call& c, const char* name, std::vector<ExprPtr> parts) {
  return normalize_in_context(fn_list(name, std::move(parts)),
                              NormalizationContext{D::PostgreSQL, c.target(), c.context.strict, c.context.notes});
}
// A DATETIME holds its milliseconds rounded to a 300th of a second (.000, .003, .007).
bool kept_by_datetime(const Expression* milliseconds) {
  const auto n = integer_value(milliseconds);
  return n && *n >= 0 && *n < 1000 && (*n % 10 == 0 || *n % 10 == 3 || *n % 10 == 7);
}
Result<ExprPtr> datetime_from_parts(Call& c) {
  if (!kept_by_datetime(c.arg(7)))
    if (auto noted = note_unkept(c.context, "DATETIMEFROMPARTS' milliseconds, which a DATETIME rounds to a 300th of a second");
        !noted)
      return std::unexpected(std::move(noted.error()));
  std::vector<ExprPtr> parts = c.take_all();
  parts[5] = seconds_with_fraction(std::move(parts[5]), std::move(parts[6]), 3);
  parts.pop_back();
  return as_postgres_parts(c, "MAKE_TIMESTAMP", std::move(parts));
}
// DATETIME2FROMPARTS(y, mo, d, h, mi, s, fraction, precision) and TIMEFROMPARTS(h, mi, s,
// fraction, precision): the fraction counts 10^-precision seconds, a literal precision.
bool literal_precision_last(const Call& c) {
  const auto p = integer_value(c.arg(c.n()));
  return p && *p >= 0 && *p <= 7;
}
Result<ExprPtr> fraction_from_parts(Call& c) {
  const std::int64_t precision = *integer_value(c.arg(c.n()));
  std::vector<ExprPtr> parts = c.take_all();
  parts.pop_back();
  ExprPtr fraction = std::move(parts.back());
  parts.pop_back();
  parts.back() = seconds_with_fraction(std::move(parts.back()), std::move(fraction), precision);
  const char* name = parts.size() == 3 ? "MAKE_TIME" : "MAKE_TIMESTAMP";
  return as_postgres_parts(c, name, std::move(parts));
}
bool datetime2_parts_elsewhere(const Call& c) { return c.n() == 8 && tsql_call_elsewhere(c) && literal_precision_last(c); }
bool time_parts_elsewhere(const Call& c) { return c.n() == 5 && tsql_call_elsewhere(c) && literal_precision_last(c); }
// SMALLDATETIMEFROMPARTS(y, mo, d, h, mi): whole minutes.
bool minute_parts_elsewhere(const Call& c) { return c.n() == 5 && tsql_call_elsewhere(c); }
Result<ExprPtr> minute_from_parts(Call& c) {
  std::vector<ExprPtr> parts = c.take_all();
  parts.push_back(num(0));
  return as_postgres_parts(c, "MAKE_TIMESTAMP", std::move(parts));
}

// PostgreSQL's intervals keep months, days and microseconds apart, which JUSTIFY_DAYS,
// JUSTIFY_HOURS and JUSTIFY_INTERVAL carry between; the other targets' intervals do not.
constexpr DialectSet kJustifyingDialects{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::Generic};
bool justify_elsewhere(const Call& c) {
  return c.n() == 1 && kPostgresDescendants.contains(c.source()) && !kJustifyingDialects.contains(c.target());
}

constexpr CallRule kRules[] = {
    row("TIME", {D::PostgreSQL}, from_sqlite, sqlite_time_of_day<D::PostgreSQL>),
    row("TIME", {D::MySQL}, from_sqlite, sqlite_time_of_day<D::MySQL>),
    row("TIME", {D::DuckDB}, from_sqlite, sqlite_time_of_day<D::DuckDB>),
    row("JULIANDAY", {D::PostgreSQL}, from_sqlite, julianday_postgres),
    row("JULIANDAY", {D::MySQL}, from_sqlite, julianday_mysql),
    row("JULIANDAY", {D::DuckDB}, from_sqlite, julianday_duckdb),
    kept_noted_others("TIME", sqlite_modifiers_elsewhere, "SQLite's TIME with modifiers"),
    kept_noted_others("JULIANDAY", sqlite_modifiers_elsewhere, "SQLite's JULIANDAY with modifiers"),
    kept("AGE", {D::DuckDB}),
    kept_noted_others("AGE", postgres_age_elsewhere, "PostgreSQL's AGE, an interval of years, months and days"),
    others("GETUTCDATE", utc_now_call, utc_now),
    others("SYSUTCDATETIME", utc_now_call, utc_now),
    others("UTC_TIMESTAMP", utc_now_call, utc_now),
    others("NOW", clock_with_places, clock_to_places),
    others("CURRENT_TIMESTAMP", clock_with_places, clock_to_places),
    others("LOCALTIMESTAMP", clock_with_places, clock_to_places),
    others("LOCALTIME", clock_with_places, clock_to_places),
    others("SYSDATE", clock_with_places, clock_to_places),
    others("CURTIME", clock_with_places, clock_to_places),
    others("CURRENT_TIME", clock_with_places, clock_to_places),
    others("UTC_TIMESTAMP", clock_with_places, clock_to_places),
    others("UTC_TIME", clock_with_places, clock_to_places),
    others("CURRENT_TIMESTAMP", clock_without_places, clock_now),
    others("LOCALTIMESTAMP", clock_without_places, clock_now),
    others("LOCALTIME", clock_without_places, clock_now),
    others("CURTIME", clock_without_places, clock_now),
    others("CURRENT_TIME", clock_without_places, clock_now),
    others("UTC_TIME", clock_without_places, clock_now),
    others("CURRENT_DATE", clock_without_places, clock_now),
    others("CURDATE", clock_without_places, clock_now),
    others("UTC_DATE", clock_without_places, clock_now),
    row("SYSDATETIME", {D::MySQL, D::SQLite}, tsql_now_call, finest_local_clock),
    row("MILLISECOND", {D::DuckDB, D::PostgreSQL, D::MySQL}, presto_millisecond, millisecond_of_the_second),
    kept_noted_others("SWITCHOFFSET", tsql_offset_call, "T-SQL's SWITCHOFFSET, a DATETIMEOFFSET at another offset"),
    kept_noted_others("TODATETIMEOFFSET", tsql_offset_call, "T-SQL's TODATETIMEOFFSET, a time with its own offset"),
    kept_noted_others("SYSDATETIMEOFFSET", tsql_offset_call, "T-SQL's SYSDATETIMEOFFSET, the time with the server's offset"),
    row("DATE", {D::MySQL, D::PostgreSQL, D::DuckDB}, sqlite_date_call, sqlite_date_steps),
    row("DATETIME", {D::MySQL, D::PostgreSQL, D::DuckDB}, sqlite_date_call, sqlite_date_steps),
    kept_noted_others("DATE", sqlite_modifiers_elsewhere, "SQLite's DATE with modifiers"),
    kept_noted_others("DATETIME", sqlite_modifiers_elsewhere, "SQLite's DATETIME with modifiers"),
    // DuckDB's TO_DAYS(n) is an interval of n days, MySQL's the day number of a date.
    kept("TO_DAYS", {D::DuckDB}, duckdb_one),
    row("TO_DAYS", {D::PostgreSQL}, duckdb_one, days_interval),
    kept_noted_others("TO_DAYS", duckdb_one, "DuckDB's TO_DAYS, an interval of days"),
    kept("TO_DAYS", kMySqlFamily),
    others("TO_DAYS", day_number_call, day_number),
    kept_noted_others("TO_DAYS", [](const Call& c) { return c.n() == 1 && c.target() != D::Generic; },
                      "MySQL's TO_DAYS, the days since year 0"),
    kept("FROM_DAYS", kMySqlFamily),
    others("FROM_DAYS", mysql_day_number_call, date_of_day_number),

    row("DATE_PARSE",
        {D::DuckDB, D::Hive, D::Spark, D::Databricks, D::Trino, D::Presto, D::Athena, D::PostgreSQL, D::MySQL},
        trino_parse, date_parse_for_target),
    others("TIMESTAMP", mysql_datetime_of_one, mysql_datetime_of),
    kept_noted_others("TIMESTAMP", mysql_datetime_plus_time, "MySQL's TIMESTAMP(x, time)"),
    others("TO_TIMESTAMP", hive_one_elsewhere, timestamp_cast),
    rename("TO_TIMESTAMP", {D::BigQuery}, duckdb_one, "TIMESTAMP_SECONDS"),
    rename("TO_TIMESTAMP", {D::Hive, D::Spark, D::Databricks, D::Trino, D::Presto, D::Athena}, duckdb_one, "FROM_UNIXTIME"),
    row("TO_TIMESTAMP", {D::HANA, D::MySQL, D::TiDB, D::SQLite}, epoch_seconds_one, seconds_since_epoch),
    row("TO_TIMESTAMP", {D::DuckDB}, hive_two, hive_parse_for_duckdb),
    // T-SQL's rule reads TO_TIMESTAMP(x) as seconds; Snowflake's parses x when it is text.
    kept_noted("TO_TIMESTAMP", kTsqlFamily, snowflake_one, "TO_TIMESTAMP of a value that may be text or seconds"),
    others("TO_TIMESTAMP_TZ", snowflake_zoned_of_temporal, zoned_timestamp_cast),
    kept_noted_others("TO_TIMESTAMP_TZ", snowflake_zoned_elsewhere, "TO_TIMESTAMP_TZ of a value that may be text or seconds"),
    others("STR_TO_TIME", literal_format_two, str_to_time_node),
    // DuckDB's STRPTIME reads the same strftime layout from a column too.
    rename("STR_TO_TIME", {D::DuckDB}, n_is<2>, "STRPTIME"),

    {"FROM_UNIXTIME", {D::PostgreSQL, D::DuckDB}, false, n_is<1>, mysql_epoch<call_with_all_arguments>, "TO_TIMESTAMP"},
    row("FROM_UNIXTIME", {D::Redshift}, n_is<1>, mysql_epoch<redshift_from_seconds>),
    row("FROM_UNIXTIME", {D::SQLite}, n_is<1>, mysql_epoch<seconds_since_epoch>),
    row("FROM_UNIXTIME", {D::Spark, D::Databricks}, presto_one, presto_from_unixtime_for_spark),
    row("FROM_UNIXTIME", {D::MySQL}, counted_back_one, seconds_since_epoch),
    row("FROM_UNIXTIME", {D::TSQL, D::Fabric}, n_is<1>, mysql_epoch<seconds_since_epoch>),
    row("FROM_UNIXTIME", {D::TSQL, D::Fabric}, hive_two, hive_from_unixtime_tsql),
    row("FROM_UNIXTIME", {D::Oracle, D::Snowflake, D::HANA}, n_is<1>, mysql_epoch<seconds_since_epoch>),
    // These have no FROM_UNIXTIME: the conversion node is written as each one's own call.
    row("FROM_UNIXTIME", kWithoutFromUnixtime, n_is<1>, mysql_epoch<seconds_since_epoch>),
    others("FROM_UNIXTIME", mysql_epoch_elsewhere, mysql_epoch<rebuilt_with_all_arguments>),
    others("FROM_UNIXTIME", hive_two, hive_from_unixtime_formatted),
    // HANA has no FROM_UNIXTIME: only the seconds' time is counted from 1970 there.
    kept_noted("FROM_UNIXTIME", {D::HANA}, n_at_least<2>, "FROM_UNIXTIME with a time zone, an offset or a format"),
    kept_noted_others("FROM_UNIXTIME", presto_zoned_elsewhere, "Presto's FROM_UNIXTIME in a time zone or at an offset"),
    others("UNIX_SECONDS", spark_scaled_epoch, spark_epoch_count<0>),
    others("UNIX_MILLIS", spark_scaled_epoch, spark_epoch_count<3>),
    others("UNIX_MICROS", spark_scaled_epoch, spark_epoch_count<6>),
    others("UNIX_DATE", unix_date_elsewhere, days_since_epoch_call),
    others("TIMESTAMP_SECONDS", spark_scaled_epoch, spark_time_of_epoch_count<0>),
    others("TIMESTAMP_MILLIS", spark_scaled_epoch, spark_time_of_epoch_count<3>),
    others("TIMESTAMP_MICROS", spark_scaled_epoch, spark_time_of_epoch_count<6>),
    row("UNIX_TIMESTAMP", {D::Trino, D::Presto}, hive_one, hive_unix_timestamp_for_presto),
    row("UNIX_TIMESTAMP", {D::DuckDB}, hive_one, hive_unix_timestamp_for_duckdb),
    row("UNIX_TIMESTAMP", kMicrosecondDiffMysqls, hive_one, hive_unix_timestamp_for_mysqls),
    row("UNIX_TIMESTAMP", kPostgresDescendants | kMySqlFamily, hive_one_of_time, hive_unix_timestamp_of_time),
    others("UNIX_TIMESTAMP", hive_one_without_own_call, session_zone_epoch_noted),
    rename_others("UNIX_TIMESTAMP", hive_one, "UNIX_TIMESTAMP"),
    others("UNIX_TIMESTAMP", mysql_session_zone_epoch, session_zone_epoch_noted),
    others("UNIX_TIMESTAMP", unix_timestamp_now_elsewhere, unix_timestamp_now),
    rename("UNIX_TIMESTAMP", kPrestoFamily, n_is<1>, "TO_UNIXTIME"),
    rename_others("UNIX_TIMESTAMP", n_is<1>, "UNIX_TIMESTAMP"),
    row("UNIX_TIMESTAMP", {D::DuckDB}, hive_two, hive_unix_timestamp_for_duckdb),
    row("UNIX_TIMESTAMP", kMySqlFamily, hive_two, hive_unix_timestamp_for_mysql),
    kept_noted_others("UNIX_TIMESTAMP", hive_two_elsewhere, "UNIX_TIMESTAMP of a text read by a pattern in the session time zone"),
    rename("TO_UNIXTIME", kHive, n_is<1>, "UNIX_TIMESTAMP"),
    others("TO_UNIXTIME", presto_epoch_elsewhere, seconds_of_time),
    rename("TO_UNIX_TIMESTAMP", kHive, n_at_least<1>, "UNIX_TIMESTAMP"),
    rename_others("TO_UNIX_TIMESTAMP", n_at_least<1>, "TO_UNIX_TIMESTAMP"),
    rename("FORMATDATETIME", {D::MySQL}, n_at_least<2>, "DATE_FORMAT"),
    kept_noted("FORMATDATETIME", {D::PostgreSQL, D::SQLite}, n_at_least<1>, "FORMATDATETIME"),
    others("MONTHS_BETWEEN", months_between_rounding_elsewhere, months_between_of_two),

    others("TO_UTC_TIMESTAMP", n_is<2>, to_utc_timestamp),
    others("FROM_UTC_TIMESTAMP", n_is<2>, from_utc_timestamp),
    others("FROM_ISO8601_DATE", presto_text_elsewhere, iso_date),
    others("FROM_ISO8601_TIMESTAMP", presto_text_elsewhere, iso_timestamp),
    others("FROM_ISO8601_TIMESTAMP_NANOS", presto_text_elsewhere, iso_timestamp),
    row("MAKE_TIMESTAMP", kMySqlFamily, parts_call, timestamp_from_parts_mysql),
    row("MAKE_TIMESTAMP", {D::TSQL, D::Fabric}, literal_seconds_parts, timestamp_from_parts_tsql),
    row("MAKE_TIMESTAMP", {D::Snowflake}, literal_seconds_parts, timestamp_from_parts_snowflake),
    row("MAKE_TIMESTAMP", {D::BigQuery}, whole_seconds_parts, timestamp_from_parts_bigquery),
    row("MAKE_TIMESTAMP", {D::SQLite}, whole_seconds_parts, timestamp_from_parts_sqlite),
    row("MAKE_TIMESTAMP", {D::ClickHouse}, whole_seconds_parts, timestamp_from_parts_clickhouse),
    kept_noted_others("MAKE_TIMESTAMP", timestamp_parts_elsewhere, "MAKE_TIMESTAMP, a timestamp from its parts"),
    kept_noted_others("MAKE_TIMESTAMP", parts_call, "MAKE_TIMESTAMP of seconds that may hold a fraction"),
    row("MAKE_INTERVAL", {D::DuckDB}, postgres_order_to_duckdb, interval_from_places<0>),
    others("MAKE_DT_INTERVAL", day_time_half, interval_from_places<3>),
    others("MAKE_YM_INTERVAL", year_month_half, interval_from_places<0>),
    rename("MAKETIME", kMakeTimeSources, maketime_within_a_day, "MAKE_TIME"),
    row("MAKETIME", {D::TSQL, D::Fabric}, literal_seconds_parts, timestamp_from_parts_tsql),
    row("MAKETIME", {D::Snowflake}, literal_seconds_parts, timestamp_from_parts_snowflake),
    row("MAKETIME", {D::BigQuery}, whole_seconds_parts, timestamp_from_parts_bigquery),
    row("MAKETIME", {D::SQLite}, whole_seconds_parts, timestamp_from_parts_sqlite),
    kept_noted_others("MAKETIME", timestamp_parts_elsewhere, "MAKETIME, a time of day from its parts"),
    kept_noted_others("MAKETIME", parts_call, "MAKETIME of seconds that may hold a fraction"),
    kept_noted_others("MAKETIME", mysql_time_call, "MySQL's MAKETIME of more hours than a day's"),
    // MySQL's TIME runs to 838 hours either way; the others' is a time of day, or absent.
    kept_noted_others("SEC_TO_TIME", mysql_time_call, "MySQL's SEC_TO_TIME, a TIME of any number of hours"),
    kept_noted_others("TIME_TO_SEC", mysql_time_call, "MySQL's TIME_TO_SEC, the seconds of a TIME of any number of hours"),
    kept_noted_others("ADDTIME", mysql_time_call, "MySQL's ADDTIME of a TIME of any number of hours"),
    kept_noted_others("SUBTIME", mysql_time_call, "MySQL's SUBTIME of a TIME of any number of hours"),
    kept_noted_others("TIMEDIFF", mysql_time_call, "MySQL's TIMEDIFF, a TIME of any number of hours"),
    kept_noted_others("TIME_FORMAT", mysql_time_call, "MySQL's TIME_FORMAT of a TIME of any number of hours"),
    kept_noted_others("TO_SECONDS", mysql_time_call, "MySQL's TO_SECONDS, the seconds since year 0"),
    // An offset '+01:00' is east of UTC in MySQL, west in a POSIX zone name.
    kept_noted_others("CONVERT_TZ", mysql_time_call, "MySQL's CONVERT_TZ between zones or offsets"),
    row("MAKE_TIME", kMySqlFamily, parts_call, time_from_parts_mysql),
    row("MAKE_TIME", {D::TSQL, D::Fabric}, literal_seconds_parts, timestamp_from_parts_tsql),
    row("MAKE_TIME", {D::Snowflake}, literal_seconds_parts, timestamp_from_parts_snowflake),
    row("MAKE_TIME", {D::BigQuery}, whole_seconds_parts, timestamp_from_parts_bigquery),
    row("MAKE_TIME", {D::SQLite}, whole_seconds_parts, timestamp_from_parts_sqlite),
    kept_noted_others("MAKE_TIME", timestamp_parts_elsewhere, "MAKE_TIME, a time of day from its parts"),
    kept_noted_others("MAKE_TIME", parts_call, "MAKE_TIME of seconds that may hold a fraction"),
    row("DATETIMEFROMPARTS", {D::Snowflake}, n_is<7>, snowflake_timestamp_from_parts),
    row("DATETIMEFROMPARTS", {D::DuckDB}, n_is<7>, duckdb_timestamp_from_parts),
    kept("DATETIMEFROMPARTS", {D::TSQL}),
    others("DATETIMEFROMPARTS", [](const Call& c) { return c.n() == 7 && tsql_call_elsewhere(c); }, datetime_from_parts),
    rename_others("DATETIMEFROMPARTS", n_is<7>, "DATETIMEFROMPARTS"),
    others("DATETIME2FROMPARTS", datetime2_parts_elsewhere, fraction_from_parts),
    kept_noted_others("DATETIME2FROMPARTS", tsql_call_elsewhere, "DATETIME2FROMPARTS of a precision that is not a literal"),
    others("TIMEFROMPARTS", time_parts_elsewhere, fraction_from_parts),
    kept_noted_others("TIMEFROMPARTS", tsql_call_elsewhere, "TIMEFROMPARTS of a precision that is not a literal"),
    others("SMALLDATETIMEFROMPARTS", minute_parts_elsewhere, minute_from_parts),
    kept_noted_others("DATETIMEOFFSETFROMPARTS", tsql_offset_call, "T-SQL's DATETIMEOFFSETFROMPARTS, a time with its own offset"),
    kept_noted_others("JUSTIFY_DAYS", justify_elsewhere, "PostgreSQL's JUSTIFY_DAYS, an interval's days carried into months"),
    kept_noted_others("JUSTIFY_HOURS", justify_elsewhere, "PostgreSQL's JUSTIFY_HOURS, an interval's hours carried into days"),
    kept_noted_others("JUSTIFY_INTERVAL", justify_elsewhere,
                      "PostgreSQL's JUSTIFY_INTERVAL, an interval's hours and days carried into days and months"),
};

}  // namespace

Result<ExprPtr> timestamp_from_whole_parts(Call& c, std::string_view call_name) {
  for (const WholePartsForm& form : kWholePartsForms) {
    if (!form.targets.contains(c.target())) continue;
    if (parts_not_known_in_range(c) & form.carried)
      if (auto noted = note_unkept(c.context, std::string(call_name) + " of parts that may be out of range and be carried over");
          !noted)
        return std::unexpected(std::move(noted.error()));
    return form.build(c);
  }
  // The call is kept under its own name; the note's names its dialect.
  return unkept(c.context, std::string(call_name) + ", a timestamp from its parts", fn_list(std::string(c.key), c.take_all()));
}

Result<ExprPtr> epoch_count(Call& c, int scale) {
  if (temporal::counts_epoch_units(c.target(), scale)) return temporal::epoch_units(c.target(), c.take(1), scale);
  const std::string name(kEpochCountNames[scale / 3]);
  if (c.target() == D::Generic) return fn(name, c.take(1));
  return unkept(c.context, name + ", a count of time since 1970", fn(name, c.take(1)));
}

Result<ExprPtr> days_since_epoch_call(Call& c) {
  if (c.target() == D::Generic) return fn("UNIX_DATE", c.take(1));
  if (!temporal::counts_epoch_days(c.target()))
    return unkept(c.context, "UNIX_DATE, the days since 1970", fn("UNIX_DATE", c.take(1)));
  return temporal::days_since_epoch(c.take(1), c.context);
}

Result<ExprPtr> time_of_epoch_count(Call& c, int scale) {
  UnixToTime u;
  u.this_ = c.take(1);
  u.scale = scale;
  return make_node(Kind::UnixToTime, std::move(u));
}

std::span<const CallRule> time_call_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
