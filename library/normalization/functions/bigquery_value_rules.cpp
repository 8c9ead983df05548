// Calls read from BigQuery that build or show values: temporal constructors with their time
// zones, the current date and time, parsing and formatting with BigQuery's format elements,
// STRING and TO_HEX, text search and concatenation, edit distance, regular expressions,
// STRUCT, array concatenation and series, JSON text and intervals from parts.
#include "core/node_shapes.h"
#include "core/stable_sort.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "dialects/tsql/tsql.h"
#include "generator/temporal/format_models.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/bigquery_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/functions/date_formats.h"
#include "normalization/functions/format_targets.h"
#include "normalization/integer_text.h"
#include "normalization/numeric_class.h"
#include "normalization/temporal/builders.h"
#include "transpile/shared_predicates.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;
using temporal::cast_string_literal_to_date;
using temporal::cast_string_literal_to_timestamp;
using temporal::literal_to_timestamptz_cast;


DataType timestamp_tz() { return DataType{DataType::Timestamp{std::nullopt, true}}; }
DataType time_type() { return DataType{DataType::Time{}}; }
ExprPtr at_time_zone(ExprPtr value, ExprPtr zone) {
  AtTimeZone at;
  at.this_ = std::move(value);
  at.zone = std::move(zone);
  return make_node(Kind::AtTimeZone, std::move(at));
}
std::optional<std::string_view> time_literal_text(const Expression* e) {
  if (!e || !is_literal_of<Literal::Time>(*e)) return std::nullopt;
  return std::string_view(std::get<Literal::Time>(e->as<Literal>().v).value);
}
bool is_time_cast(const Expression* e) {
  return e && e->kind() == Kind::Cast && std::holds_alternative<DataType::Time>(e->as<Cast>().to.v);
}
ExprPtr upper_key_call(Call& c) { return fn_list(ascii_uppercase(c.function().name), c.take_all()); }
// A format argument converted with `table` when it is a string literal.
ExprPtr converted(ExprPtr format, FormatTable table) {
  if (auto text = plain_string_text(format.get())) return str(convert_format(*text, table));
  return format;
}

// ---- constructors ------------------------------------------------------------------------

// TIME(t), TIME(t, zone), TIME(hour, minute, second).
Result<ExprPtr> time_call(Call& c) {
  switch (c.n()) {
    case 1: return cast_to(c.take(1), c.target() == D::Spark ? timestamp_type() : time_type());
    case 2: return cast_to(at_time_zone(cast_to(c.take(1), timestamp_tz()), c.take(2)), time_type());
    case 3:
      if (c.target() == D::PostgreSQL) return fn_list("MAKE_TIME", c.take_all());
      if (c.target() == D::MySQL) return fn_list("MAKETIME", c.take_all());
      if (c.target() == D::TSQL) return fn("TIMEFROMPARTS", c.take(1), c.take(2), c.take(3), num(0), num(0));
      return fn_list("TIME", c.take_all());
    default: return fn_list("TIME", c.take_all());
  }
}

// The time of day on the date. MySQL's + adds them as numbers, and T-SQL adds no TIME to a
// DATE: MySQL's TIMESTAMP(date, time) adds it, T-SQL's days are added to the time on 1900-01-01.
ExprPtr date_and_time(D target, ExprPtr value, ExprPtr time) {
  // SQLite's CAST to DATE makes the text a number.
  if (target == D::SQLite) return fn("DATETIME", bin(Kind::Concat, bin(Kind::Concat, fn("DATE", std::move(value)), str(" ")), std::move(time)));
  ExprPtr date = cast_to(std::move(value), DataType{DataType::Date{}});
  if (kMySqlFamily.contains(target)) return fn("TIMESTAMP", std::move(date), std::move(time));
  if (target == D::TSQL || target == D::Fabric) {
    ExprPtr days = fn("DATEDIFF", identifier("DAY"), str("1900-01-01"), std::move(date));
    return fn("DATEADD", identifier("DAY"), std::move(days), cast_to(std::move(time), timestamp_type()));
  }
  return cast_to(bin(Kind::Add, std::move(date), std::move(time)), timestamp_type());
}

// DATETIME(date, time), DATETIME(timestamp, zone), DATETIME(parts...).
Result<ExprPtr> datetime_call(Call& c) {
  if (c.target() == D::BigQuery) {
    if (auto text = c.n() == 2 ? time_literal_text(c.arg(2)) : std::nullopt) {
      std::string t(*text);
      return fn("DATETIME", c.take(1), cast_to(str(std::move(t)), time_type()));
    }
    return fn_list("DATETIME", c.take_all());
  }
  if (c.n() == 1) return cast_to(c.take(1), timestamp_type());
  if (c.n() == 2) {
    // A time of day after the date, or a time zone: a string is the zone, a time the time;
    // a column may be either.
    const Expression* second = c.arg(2);
    if (auto text = time_literal_text(second)) {
      ExprPtr time = cast_to(str(std::string(*text)), time_type());
      return date_and_time(c.target(), c.take(1), std::move(time));
    }
    // SQLite's time of day is the text of its TIME().
    const bool sqlite_time = c.target() == D::SQLite && second && is_function_named(*second, "TIME");
    if (is_time_cast(second) || sqlite_time) return date_and_time(c.target(), c.take(1), c.take(2));
    ExprPtr zoned = cast_to(at_time_zone(cast_to(c.take(1), timestamp_tz()), c.take(2)), timestamp_type());
    if (is_plain_string(second)) return zoned;
    return unkept(c.context, "BigQuery DATETIME of a value that may be a time or a time zone", std::move(zoned));
  }
  if (c.n() == 6) return timestamp_from_whole_parts(c, "BigQuery DATETIME");
  if (c.n() >= 3 && c.target() == D::Snowflake) return fn_list("TIMESTAMP_FROM_PARTS", c.take_all());
  return fn_list("DATETIME", c.take_all());
}

// ClickHouse's DateTime64 holds the years 1900 to 2299.
bool is_outside_datetime64_years(const Expression& e) {
  std::string_view text;
  if (auto s = plain_string_text(&e)) text = *s;
  else if (is_literal_of<Literal::Date>(e)) text = std::get<Literal::Date>(e.as<Literal>().v).value;
  else if (is_literal_of<Literal::Timestamp>(e)) text = std::get<Literal::Timestamp>(e.as<Literal>().v).value;
  else if (is_literal_of<Literal::Datetime>(e)) text = std::get<Literal::Datetime>(e.as<Literal>().v).value;
  else return false;
  if (text.size() < 4) return false;
  std::string_view year = text.substr(0, 4);
  if (year.starts_with('+')) year.remove_prefix(1);
  int value = 0;
  for (char ch : year) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return value < 1900 || value > 2299;
}
bool is_constant_zone(const Expression& e) {
  return is_literal_of<Literal::String>(e) || is_literal_of<Literal::TripleQuotedString>(e) ||
         is_literal_of<Literal::RawString>(e);
}
bool is_utc_zone(const Expression& e) {
  const auto text = plain_string_text(&e);
  return text && (ascii_iequals(*text, "UTC") || ascii_iequals(*text, "Etc/UTC"));
}
Result<ExprPtr> timestamp_call(Call& c) {
  if (c.target() == D::ClickHouse && (c.n() == 1 || c.n() == 2)) {
    if (is_outside_datetime64_years(*c.arg(1)))
      if (auto noted = note_unkept(c.context, "BigQuery TIMESTAMP literal is outside ClickHouse DateTime64's 1900-2299 range");
          !noted)
        return std::unexpected(std::move(noted.error()));
    if (c.n() == 2 && !is_constant_zone(*c.arg(2)))
      if (auto noted = note_unkept(c.context, "BigQuery TIMESTAMP with a non-constant time zone cannot be preserved"); !noted)
        return std::unexpected(std::move(noted.error()));
    if (c.n() == 1) return fn("toDateTime64", c.take(1), num(6), str("UTC"));
    ExprPtr local = fn("toDateTime64", c.take(1), num(6), c.take(2));
    return fn("toTimeZone", std::move(local), str("UTC"));
  }
  // SQLite keeps times as text: a cast to a timestamp type would read the text as a number.
  if (c.target() == D::SQLite && (c.n() == 1 || (c.n() == 2 && is_utc_zone(*c.arg(2)))))
    return fn("DATETIME", c.take(1));
  if (c.n() == 1) return cast_to(c.take(1), timestamp_tz());
  if (c.n() == 2) {
    if (c.target() == D::Snowflake) return fn("CONVERT_TIMEZONE", c.take(2), cast_to(c.take(1), timestamp_type()));
    return at_time_zone(cast_to(c.take(1), timestamp_type()), c.take(2));
  }
  return fn_list("TIMESTAMP", c.take_all());
}

// ---- current values ----------------------------------------------------------------------

// A clock written with empty parentheses, which not every target takes: the clock rule every
// other source's call goes through (CURDATE(), LOCALTIMESTAMP() into PostgreSQL, SQLite, ...).
Result<ExprPtr> clock_of_others(Call& c) { return translate_function_call(std::move(c.node), c.context); }
bool clock_elsewhere(const Call& c) { return c.n() == 0 && c.target() != D::BigQuery && c.target() != D::Generic; }

// CURRENT_DATETIME is the wall clock in UTC, or in the zone given, without a zone.
Result<ExprPtr> current_datetime(Call& c) {
  if (c.n() == 0) {
    if (ExprPtr clock = temporal::utc_wall_clock(c.target())) return clock;
    return unkept(c.context, "the current time in UTC", std::move(c.node));
  }
  constexpr DialectSet kWallClockInZone{D::PostgreSQL, D::Materialize, D::CockroachDB, D::RisingWave, D::DuckDB};
  if (kWallClockInZone.contains(c.target()))
    return at_time_zone(make_node(Kind::CurrentTimestamp, CurrentTimestamp{}), c.take(1));
  return unkept(c.context, "CURRENT_DATETIME in a time zone", std::move(c.node));
}
Result<ExprPtr> current_value(Call& c) {
  const D target = c.target();
  if (target == D::BigQuery) return upper_key_call(c);
  if (c.key == "CURRENT_DATE" && c.n() == 1) {
    // Today's date in a zone: the current time read in the zone, reduced to its date.
    if (target == D::Snowflake)
      return cast_to(fn("CONVERT_TIMEZONE", c.take(1), fn("CURRENT_TIMESTAMP")), DataType{DataType::Date{}});
    constexpr DialectSet kZonedTimestamps{D::DuckDB, D::PostgreSQL, D::Redshift, D::Trino, D::Presto, D::Athena};
    if (kZonedTimestamps.contains(target))
      return cast_to(at_time_zone(make_node(Kind::CurrentTimestamp, CurrentTimestamp{}), c.take(1)), DataType{DataType::Date{}});
    return at_time_zone(make_node(Kind::CurrentDate, CurrentDate{}), c.take(1));
  }
  if (c.key == "CURRENT_DATETIME" && c.n() <= 1 && target != D::Generic) return current_datetime(c);
  constexpr DialectSet kNodes{D::PostgreSQL, D::DuckDB, D::Trino, D::Presto};
  if (c.n() == 0 && kNodes.contains(target)) {
    if (c.key == "CURRENT_DATE") return make_node(Kind::CurrentDate, CurrentDate{});
    if (c.key == "CURRENT_TIME") return make_node(Kind::CurrentTime, CurrentTime{});
    if (c.key == "CURRENT_TIMESTAMP") return make_node(Kind::CurrentTimestamp, CurrentTimestamp{});
  }
  if (c.n() == 0 && c.key != "CURRENT_DATETIME" && target != D::Generic) return clock_of_others(c);
  return upper_key_call(c);
}

// ---- parsing and formatting --------------------------------------------------------------

// BigQuery fills missing date parts from 1970-01-01; DuckDB's STRPTIME from 1900-01-01. A
// format without a year is read with the year 1970 put in front.
bool names_year(std::string_view format) {
  for (std::string_view token : {"%Y", "%y", "%G", "%C", "%F", "%D", "%x", "%c"})
    if (format.find(token) != std::string_view::npos) return true;
  return false;
}
ExprPtr duckdb_parse(ExprPtr format, ExprPtr text) {
  ExprPtr f = converted(std::move(format), kExpandStrftimeShorthands);
  if (auto literal = plain_string_text(f.get()); literal && names_year(*literal)) return fn("STRPTIME", std::move(text), std::move(f));
  return fn("STRPTIME", bin(Kind::Concat, str("1970 "), std::move(text)), bin(Kind::Concat, str("%Y "), std::move(f)));
}
// PostgreSQL parses with TO_DATE and TO_TIMESTAMP and its own template patterns.
ExprPtr postgres_format(ExprPtr format) {
  return converted(converted(std::move(format), kExpandStrftimeShorthands), kStrftimeToPostgres);
}
bool postgres_target(const Call& c) { return c.target() == D::PostgreSQL || c.target() == D::Redshift; }

// The targets without a call of BigQuery's notation take the parse node, which each target's
// writer spells: MySQL's STR_TO_DATE, T-SQL's CONVERT by a numbered style, a note in SQLite.
constexpr DialectSet kParseNodeTargets{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks,
                                       D::TSQL,  D::Fabric,      D::SQLite};
bool names_any(std::string_view format, std::initializer_list<std::string_view> elements) {
  for (std::string_view element : elements)
    if (format.find(element) != std::string_view::npos) return true;
  return false;
}
// BigQuery takes a field the format does not name from 1970-01-01, where STR_TO_DATE leaves it
// zero (year 0000, month and day 00) and TO_TIMESTAMP takes the year 1 BC.
std::pair<std::string, std::string> missing_date_fields(std::string_view format) {
  std::string text, elements;
  auto add = [&](bool named, std::string_view value, std::string_view element) {
    if (named) return;
    text += value;
    elements += element;
  };
  const auto whole = [&](std::initializer_list<std::string_view> more) {
    return names_any(format, {"%F", "%D", "%x", "%c"}) || names_any(format, more);
  };
  add(whole({"%Y", "%y", "%G", "%C"}), "1970 ", "%Y ");
  add(whole({"%m", "%b", "%B", "%h", "%j"}), "01 ", "%m ");
  add(whole({"%d", "%e", "%j"}), "01 ", "%d ");
  return {std::move(text), std::move(elements)};
}
// The missing fields are put in front of the text, read by elements put in front of the format.
void fill_missing_date_fields(const Call& c, ExprPtr& format, ExprPtr& text) {
  const auto literal = plain_string_text(format.get());
  if (!literal || !(postgres_target(c) || kMySqlFamily.contains(c.target()))) return;
  std::string f = convert_format(*literal, kExpandStrftimeShorthands);
  auto [front, elements] = missing_date_fields(f);
  if (front.empty()) return;
  text = fn("CONCAT", str(front), std::move(text));
  format = str(elements + f);
}
enum class Parsed { Date, Datetime, Time };
// Whether the format reads a fraction of the second (%f, which %E6S is made, %E#S, %E*S, %E<n>S).
bool reads_fraction(std::string_view format) {
  if (names_any(format, {"%f"})) return true;
  for (std::size_t at = format.find("%E"); at != std::string_view::npos; at = format.find("%E", at + 2))
    if (at + 3 < format.size() && format[at + 3] == 'S') return true;
  return false;
}
// The MySQL family's TIME of a bare type would keep BigQuery's six places: a time parsed
// without a fraction keeps whole seconds, as its text shows them.
DataType parsed_time_type(std::string_view format, D target) {
  if (!kMySqlFamily.contains(target) || reads_fraction(format)) return time_type();
  return DataType{DataType::Time{0u}};
}
Result<ExprPtr> parse_node(Call& c, ExprPtr format, ExprPtr text, Parsed parsed) {
  std::string f = convert_format(*plain_string_text(format.get()), kExpandStrftimeShorthands);
  if (parsed == Parsed::Date) {
    StrToDate node;
    node.this_ = std::move(text);
    node.format = std::move(f);
    return make_node(Kind::StrToDate, std::move(node));
  }
  // STR_TO_DATE of a format without a time of day gives a DATE.
  const bool date_alone = !names_any(f, {"%H", "%I", "%k", "%l", "%M", "%S", "%T", "%R", "%r", "%p", "%c"});
  const DataType time = parsed_time_type(f, c.target());
  StrToTime node;
  node.this_ = std::move(text);
  node.format = std::move(f);
  ExprPtr written = make_node(Kind::StrToTime, std::move(node));
  if (parsed == Parsed::Time) return cast_to(std::move(written), time);
  if (date_alone && kMySqlFamily.contains(c.target())) return cast_to(std::move(written), timestamp_type());
  return written;
}

// PostgreSQL's template patterns and the parse node are written from a literal format only.
bool format_unread(const Call& c) {
  return (postgres_target(c) || kParseNodeTargets.contains(c.target())) && !plain_string_text(c.arg(1));
}
ExprPtr parse_kept(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  args.resize(std::min<std::size_t>(args.size(), 3));
  return fn_list(ascii_uppercase(c.function().name), std::move(args));
}
Result<ExprPtr> parse_by_unread_format(Call& c) {
  return unkept(c.context, "BigQuery parsing by a format that is not a literal", parse_kept(c));
}

Result<ExprPtr> parse_date(Call& c) {
  ExprPtr format = c.take(1);
  ExprPtr text = c.take(2);
  fill_missing_date_fields(c, format, text);
  if (postgres_target(c)) return fn("TO_DATE", std::move(text), postgres_format(std::move(format)));
  if (c.target() == D::Snowflake) return fn("_TRELVANE_DATE", std::move(text), converted(std::move(format), kStrftimeToFormatModel));
  if (c.target() == D::DuckDB) return cast_to(duckdb_parse(std::move(format), std::move(text)), DataType{DataType::Date{}});
  if (kParseNodeTargets.contains(c.target())) return parse_node(c, std::move(format), std::move(text), Parsed::Date);
  return fn("PARSE_DATE", std::move(format), std::move(text));
}
// PARSE_TIMESTAMP's text without an offset is in UTC, which the targets' timestamps without a
// zone hold as written.
Result<ExprPtr> parse_datetime_as(Call& c, std::string_view name) {
  ExprPtr format = c.take(1);
  ExprPtr text = c.take(2);
  fill_missing_date_fields(c, format, text);
  // Snowflake parses with TO_TIMESTAMP and its own format model.
  if (c.target() == D::Snowflake) return fn("TO_TIMESTAMP", std::move(text), converted(std::move(format), kStrftimeToFormatModel));
  if (c.target() == D::DuckDB) return duckdb_parse(std::move(format), std::move(text));
  if (postgres_target(c)) return cast_to(fn("TO_TIMESTAMP", std::move(text), postgres_format(std::move(format))), timestamp_type());
  if (kParseNodeTargets.contains(c.target())) return parse_node(c, std::move(format), std::move(text), Parsed::Datetime);
  return fn(std::string(name), std::move(format), std::move(text));
}
Result<ExprPtr> parse_datetime(Call& c) { return parse_datetime_as(c, "PARSE_DATETIME"); }
// An offset read from the text, or a zone named, makes the instant another wall clock than the
// one written.
bool reads_offset(const Call& c) {
  const auto format = plain_string_text(c.arg(1));
  return (c.n() >= 3 && c.arg(3)) || (format && names_any(*format, {"%z", "%Z", "%Ez"}));
}
// An offset of +HHMM (%z) alone: DuckDB's STRPTIME and PostgreSQL's TO_TIMESTAMP read it into
// a time with a zone, whose wall clock in UTC is the instant as the text without an offset
// gives it.
bool reads_numeric_offset_alone(const Call& c) {
  const auto format = plain_string_text(c.arg(1));
  return !(c.n() >= 3 && c.arg(3)) && format && names_any(*format, {"%z"}) && !names_any(*format, {"%Z", "%Ez"});
}
constexpr FormatStep kOffsetToPostgresSteps[] = {{"%z", "TZHTZM"}};
Result<ExprPtr> parse_timestamp_of_offset(Call& c) {
  ExprPtr format = c.take(1);
  ExprPtr text = c.take(2);
  fill_missing_date_fields(c, format, text);
  ExprPtr parsed = c.target() == D::DuckDB
                       ? duckdb_parse(std::move(format), std::move(text))
                       : fn("TO_TIMESTAMP", std::move(text), postgres_format(converted(std::move(format), kOffsetToPostgresSteps)));
  return at_time_zone(std::move(parsed), str("UTC"));
}
Result<ExprPtr> parse_timestamp(Call& c) {
  if ((c.target() == D::DuckDB || c.target() == D::PostgreSQL) && reads_numeric_offset_alone(c))
    return parse_timestamp_of_offset(c);
  if (c.target() == D::DuckDB) {
    ExprPtr parsed = duckdb_parse(c.take(1), c.take(2));
    if (c.n() >= 3 && c.arg(3))
      return unkept(c.context, "BigQuery PARSE_TIMESTAMP in a time zone", std::move(parsed));
    return parsed;
  }
  if (!postgres_target(c) && !kParseNodeTargets.contains(c.target())) return parse_kept(c);
  if (reads_offset(c)) return unkept(c.context, "BigQuery PARSE_TIMESTAMP of an offset or in a time zone", parse_kept(c));
  return parse_datetime_as(c, "PARSE_TIMESTAMP");
}
// PARSE_TIME gives the time of day the format reads.
Result<ExprPtr> parse_time(Call& c) {
  ExprPtr format = c.take(1);
  ExprPtr text = c.take(2);
  if (c.target() == D::DuckDB) return cast_to(duckdb_parse(std::move(format), std::move(text)), time_type());
  if (postgres_target(c)) return cast_to(fn("TO_TIMESTAMP", std::move(text), postgres_format(std::move(format))), time_type());
  if (kParseNodeTargets.contains(c.target())) return parse_node(c, std::move(format), std::move(text), Parsed::Time);
  return fn("PARSE_TIME", std::move(format), std::move(text));
}

// SQLite's STRFTIME(format, value) reads the same % elements once the shorthands are spelled out.
// SQLite's STRFTIME has no names of months or weekdays, which are spelt out, and no two-digit
// year: a literal format with a directive it lacks is noted (it would give NULL).
Result<ExprPtr> format_for_sqlite(Call& c) {
  ExprPtr format = converted(c.take(1), kExpandStrftimeShorthands);
  const auto text = plain_string_text(format.get());
  if (!text) return fn("STRFTIME", std::move(format), c.take(2));
  if (auto missing = directive_without_sqlite_form_or_name(*text))
    if (auto noted = note_unkept(c.context, "a " + std::string(c.key) + " format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return sqlite_formatted(std::string(*text), c.take(2));
}
bool sqlite_two(const Call& c) { return c.n() == 2 && c.target() == D::SQLite; }

// T-SQL's FORMAT reads .NET strings: BigQuery's shorthands are spelled out into the elements
// that have a .NET field (%e pads with a blank, which none does). An element without one, or
// a format that is not a literal, is noted.
constexpr FormatStep kShorthandsForDotnet[] = {
    {"%T", "%H:%M:%S"}, {"%X", "%H:%M:%S"}, {"%R", "%H:%M"}, {"%F", "%Y-%m-%d"}, {"%D", "%m/%d/%y"}, {"%x", "%m/%d/%y"},
};
Result<ExprPtr> format_for_tsql(Call& c) {
  const auto text = plain_string_text(c.arg(1));
  if (!text) {
    const std::string what = std::string(c.key) + " with a format that is not a literal";
    return unkept(c.context, what, std::move(c.node));
  }
  const std::string format = convert_format(*text, kShorthandsForDotnet);
  if (const auto missing = gen::directive_without_dotnet_form(format))
    if (auto noted = note_unkept(c.context, "a " + std::string(c.key) + " format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn("FORMAT", text_as_timestamp(c.take(2)), str(gen::convert_format_to_dotnet(format)));
}
bool tsql_two(const Call& c) { return c.n() == 2 && (c.target() == D::TSQL || c.target() == D::Fabric); }
// T-SQL names its zones otherwise (Windows names), so a zone of BigQuery's cannot be carried;
// the other targets' format calls take none.
bool tsql_zoned(const Call& c) { return c.n() == 3 && (c.target() == D::TSQL || c.target() == D::Fabric); }
Result<ExprPtr> zoned_format(Call& c) {
  return unkept(c.context, "BigQuery FORMAT_TIMESTAMP in a time zone", std::move(c.node));
}

// The targets with a format call of their own take it with their own elements, BigQuery's
// shorthands spelled out. An element with none there, one padded with a blank (%e, %k, %l,
// which no target pads so), a format that is not a literal and a zone are noted.
bool format_call_two(const Call& c) { return c.n() == 2 && format_call_of(c.target()); }
// Snowflake's TO_CHAR of a timestamp is written below, from its time zone's value.
bool timestamp_format_call_two(const Call& c) { return format_call_two(c) && c.target() != D::Snowflake; }
bool format_call_zoned(const Call& c) { return c.n() == 3 && format_call_of(c.target()); }
Result<ExprPtr> format_for_target(Call& c) {
  const FormatCall& call = *format_call_of(c.target());
  const auto text = plain_string_text(c.arg(1));
  if (!text) return unkept(c.context, std::string(c.key) + " with a format that is not a literal", std::move(c.node));
  const std::string format = convert_format(*text, kShorthandsForDotnet);
  auto missing = gen::first_directive_of(format, "ekl");
  if (!missing) missing = call.gap(format);
  if (missing)
    if (auto noted = note_unkept(c.context, "a " + std::string(c.key) + " format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn(std::string(call.name), text_as_timestamp(c.take(2)), str(call.convert(format)));
}

Result<ExprPtr> format_date(Call& c) {
  ExprPtr format = c.take(1);
  if (c.target() == D::DuckDB)
    return fn("STRFTIME", cast_to(c.take(2), DataType{DataType::Date{}}), converted(std::move(format), kExpandStrftimeShorthands));
  return fn("FORMAT_DATE", std::move(format), c.take(2));
}
Result<ExprPtr> format_datetime(Call& c) {
  ExprPtr format = c.take(1);
  if (c.target() == D::DuckDB)
    return fn("STRFTIME", cast_string_literal_to_timestamp(c.take(2)), converted(std::move(format), kExpandStrftimeShorthands));
  if (c.target() == D::BigQuery) {
    ExprPtr value = c.take(2);
    if (is_literal_of<Literal::Timestamp>(*value))
      value = cast_to(str(std::get<Literal::Timestamp>(value->as<Literal>().v).value), custom_type("DATETIME"));
    return fn("FORMAT_DATETIME", converted(std::move(format), kCompactStrftimeShorthands), std::move(value));
  }
  return fn("FORMAT_DATETIME", std::move(format), c.take(2));
}
Result<ExprPtr> format_timestamp(Call& c) {
  ExprPtr format = c.take(1);
  if (c.target() == D::Snowflake)
    return fn("TO_CHAR", cast_to(literal_to_timestamptz_cast(c.take(2)), timestamp_type()),
              converted(std::move(format), kStrftimeToFormatModel));
  if (c.target() == D::DuckDB)
    return fn("STRFTIME", cast_to(literal_to_timestamptz_cast(c.take(2)), timestamp_type()),
              converted(std::move(format), kExpandStrftimeShorthands));
  return fn("FORMAT_TIMESTAMP", std::move(format), c.take(2));
}

// STRING(value) and STRING(timestamp, zone): the text of the time in the zone.
Result<ExprPtr> string_call(Call& c) {
  const DataType text = c.target() == D::DuckDB ? DataType{DataType::Text{}} : DataType{DataType::VarChar{}};
  if (c.n() == 1) return cast_to(c.take(1), text);
  if (c.n() != 2) return fn_list("STRING", c.take_all());
  if (c.target() == D::Snowflake)
    return cast_to(fn("CONVERT_TIMEZONE", str("UTC"), c.take(2), c.take(1)), DataType{DataType::VarChar{}});
  ExprPtr utc = at_time_zone(cast_to(c.take(1), timestamp_type()), str("UTC"));
  return cast_to(at_time_zone(std::move(utc), c.take(2)), text);
}

// TO_HEX(bytes): lower-case hexadecimal text.
std::optional<std::string> digest_name(const Expression& e) {
  if (e.kind() != Kind::Function) return std::nullopt;
  const std::string name = ascii_uppercase(e.as<Function>().name);
  if (name_in(name, {"MD5", "MD5_BINARY"})) return "MD5";
  if (name_in(name, {"SHA1", "SHA1_BINARY"})) return "SHA1";
  if (name == "SHA256") return "SHA256";
  if (name == "SHA512") return "SHA512";
  if (name == "SHA2_BINARY" || name == "SHA2") {
    const auto& args = e.as<Function>().args;
    auto bits = args.size() == 2 ? number_literal_text(*args[1]) : std::nullopt;
    if (bits && *bits == "256") return "SHA256";
    if (bits && *bits == "512") return "SHA512";
  }
  return std::nullopt;
}
Result<ExprPtr> to_hex(Call& c) {
  const D target = c.target();
  if (target == D::BigQuery) return fn("TO_HEX", c.take(1));
  ExprPtr x = c.take(1);
  if (target == D::Snowflake) {
    // Snowflake's digests of text are lower-case hexadecimal already.
    if (auto digest = digest_name(*x)) {
      ExprPtr data = std::move(x->as<Function>().args.front());
      if (*digest == "MD5" || *digest == "SHA1") return fn(*digest, std::move(data));
      return fn("SHA2", std::move(data), num(*digest == "SHA256" ? 256 : 512));
    }
    return fn("LOWER", fn("HEX_ENCODE", std::move(x)));
  }
  if (target == D::DuckDB) {
    // DuckDB's MD5 already gives hexadecimal text; its UNHEX undone is the text itself.
    if (is_function_named(*x, "MD5")) return x;
    if (is_function_named(*x, "UNHEX") && x->as<Function>().args.size() == 1) return std::move(x->as<Function>().args.front());
  }
  if (target == D::PostgreSQL) {
    // PostgreSQL's ENCODE gives lower-case text; a decoded digest is its text again.
    if (is_function_named(*x, "DECODE") && x->as<Function>().args.size() == 2) return std::move(x->as<Function>().args.front());
    return fn("ENCODE", std::move(x), str("hex"));
  }
  // T-SQL has no HEX: CONVERT of style 2 writes bytes as hexadecimal text.
  if (kTsqlFamily.contains(target)) return dialects::tsql::lower_hex_text(std::move(x));
  // Oracle's RAWTOHEX writes bytes; it has no HEX.
  const char* hex = kPrestoFamily.contains(target) || target == D::Redshift ? "TO_HEX"
                    : target == D::Oracle                                 ? "RAWTOHEX"
                                                                          : "HEX";
  UnaryFunc lower;
  lower.this_ = fn(hex, std::move(x));
  return make_node(Kind::Lower, std::move(lower));
}

// ---- text --------------------------------------------------------------------------------

ExprPtr lower_of(ExprPtr x) {
  UnaryFunc lower;
  lower.this_ = std::move(x);
  return make_node(Kind::Lower, std::move(lower));
}
// The typed test, which targets without a CONTAINS of texts rewrite.
Result<ExprPtr> contains_substr(Call& c) {
  BinaryFunc test;
  test.this_ = lower_of(c.take(1));
  test.expression = lower_of(c.take(2));
  return make_node(Kind::Contains, std::move(test));
}

// EDIT_DISTANCE(a, b[, max_distance => m]): the distance, at most m.
Result<ExprPtr> edit_distance(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  for (ExprPtr& a : args)
    if (a->kind() == Kind::NamedArgument) a = std::move(a->as<NamedArgument>().value_);
  if (args.size() < 2) return fn_list("EDIT_DISTANCE", std::move(args));
  auto distance = [&] {
    BinaryFunc l;
    l.this_ = copy_node(*args[0]);
    l.expression = copy_node(*args[1]);
    return make_node(Kind::Levenshtein, std::move(l));
  };
  if (args.size() == 2) return distance();
  const ExprPtr& m = args[2];
  ExprPtr capped;
  if (c.target() == D::PostgreSQL) {
    // LEVENSHTEIN_LESS_EQUAL is exact up to the bound and above it beyond.
    capped = fn("LEAST", fn("LEVENSHTEIN_LESS_EQUAL", copy_node(*args[0]), copy_node(*args[1]), copy_node(*m)), copy_node(*m));
  } else {
    VarArgFunc least;
    least.expressions.push_back(distance());
    least.expressions.push_back(copy_node(*m));
    capped = make_node(Kind::Least, std::move(least));
  }
  ExprPtr unknown = bin(Kind::Or, is_null(distance()), is_null(copy_node(*m)));
  return case_when(std::move(unknown), make_null(), std::move(capped));
}

// ---- regular expressions -----------------------------------------------------------------

Result<ExprPtr> regexp_contains(Call& c) {
  // DuckDB writes the predicate node as its whole-text match; its REGEXP_MATCHES finds a part.
  if (c.target() == D::DuckDB) return fn("REGEXP_MATCHES", c.take(1), c.take(2));
  RegexpFunc r;
  r.this_ = c.take(1);
  r.pattern = c.take(2);
  return regexp_predicate_for_target(make_node(Kind::RegexpLike, std::move(r)), c.context);
}

// Whether a literal pattern has a capturing group: an opening parenthesis not escaped and
// not followed by ? (a non-capturing or look-around group). None for a pattern that is no
// literal.
std::optional<bool> has_capture_group(const Expression* pattern) {
  auto text = plain_string_text(pattern);
  if (!text) return std::nullopt;
  for (std::size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\\') {
      ++i;
      continue;
    }
    if ((*text)[i] == '(' && (i + 1 >= text->size() || (*text)[i + 1] != '?')) return true;
  }
  return false;
}
bool has_capture_group_after_first(std::string_view pattern) {
  std::size_t open = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
      continue;
    }
    if (pattern[i] == '(' && (i + 1 >= pattern.size() || pattern[i + 1] != '?') && ++open > 1) return true;
  }
  return false;
}
bool is_number_one(const Expression* e) {
  auto text = e ? number_literal_text(*e) : std::nullopt;
  return text && *text == "1";
}

// REGEXP_EXTRACT(s, p[, position[, occurrence]]): the first group when the pattern has
// one, the whole match otherwise.
Result<ExprPtr> regexp_extract(Call& c) {
  const D target = c.target();
  auto group = has_capture_group(c.arg(2));
  // The Hive family's REGEXP_EXTRACT gives '' where nothing matches: REGEXP_SUBSTR is theirs to write.
  if (target == D::Snowflake || kHive.contains(target)) {
    std::vector<ExprPtr> args = c.take_all();
    if (!group.value_or(false)) return fn_list("REGEXP_SUBSTR", std::move(args));
    while (args.size() < 4) args.push_back(num(1));
    args.resize(4);
    args.push_back(str("c"));
    args.push_back(num(1));
    return fn_list("REGEXP_SUBSTR", std::move(args));
  }
  if (target == D::SQLite) return unkept(c.context, "REGEXP_EXTRACT", std::move(c.node));
  // The first group or the whole match; more groups are an error in BigQuery.
  if ((target == D::PostgreSQL || target == D::MySQL) && c.n() == 2) {
    const bool single = group && (!*group || !has_capture_group_after_first(*plain_string_text(c.arg(2))));
    return regexp_group_as_substr(c, single ? std::optional<std::int64_t>(*group ? 1 : 0) : std::nullopt);
  }
  // From a position and of an occurrence: their REGEXP_SUBSTR's, PostgreSQL's group sixth.
  if ((target == D::PostgreSQL || target == D::MySQL) && (c.n() == 3 || c.n() == 4)) {
    const bool single = group && (!*group || !has_capture_group_after_first(*plain_string_text(c.arg(2))));
    if (!single || (*group && target == D::MySQL))
      return unkept(c.context, "BigQuery REGEXP_EXTRACT of a group from a position", std::move(c.node));
    std::vector<ExprPtr> args = c.take_all();
    if (*group) {
      if (args.size() == 3) args.push_back(num(1));
      args.push_back(str(""));
      args.push_back(num(1));
    }
    ExprPtr found = fn_list("REGEXP_SUBSTR", std::move(args));
    if (target == D::MySQL) return null_where_nothing_matched(std::move(found), c.context);
    return found;
  }
  if (!kPrestoFamily.contains(target) && target != D::DuckDB) return fn_list("REGEXP_EXTRACT", c.take_all());
  if (c.n() < 2 || c.n() > 4) return fn_list("REGEXP_EXTRACT", c.take_all());
  ExprPtr g = num(group.value_or(true) ? 1 : 0);
  const bool from_start = c.n() < 3 || is_number_one(c.arg(3));
  ExprPtr subject = c.take(1);
  if (!from_start) subject = fn("NULLIF", fn("SUBSTRING", std::move(subject), c.take(3)), str(""));
  if (c.n() == 4 && !(from_start && is_number_one(c.arg(4)))) {
    ExprPtr occurrence = c.take(4);
    return fn("ARRAY_EXTRACT", fn("REGEXP_EXTRACT_ALL", std::move(subject), c.take(2), std::move(g)), std::move(occurrence));
  }
  // DuckDB's REGEXP_EXTRACT gives '' where nothing matches, the first of its list of matches NULL.
  ExprPtr found = target == D::DuckDB
                      ? fn("ARRAY_EXTRACT", fn("REGEXP_EXTRACT_ALL", std::move(subject), c.take(2), std::move(g)), num(1))
                      : fn("REGEXP_EXTRACT", std::move(subject), c.take(2), std::move(g));
  if (!group) return unkept(c.context, "BigQuery REGEXP_EXTRACT with a pattern that is not a literal", std::move(found));
  return found;
}

Result<ExprPtr> regexp_extract_all(Call& c) {
  const bool group = has_capture_group(c.arg(2)).value_or(false);
  ExprPtr s = c.take(1);
  ExprPtr p = c.take(2);
  switch (c.target()) {
    case D::DuckDB: return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p), num(group ? 1 : 0));
    case D::Spark:
    case D::Databricks:
      if (group) return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p));
      return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p), num(0));
    case D::Trino:
    case D::Presto:
      if (group) return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p), num(1));
      return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p));
    default: return fn("REGEXP_EXTRACT_ALL", std::move(s), std::move(p));
  }
}

// ---- STRUCT ------------------------------------------------------------------------------

struct Field {
  std::optional<std::string> name;
  ExprPtr value;
};
std::vector<Field> struct_fields(Call& c) {
  std::vector<Field> fields;
  const D target = c.target();
  std::vector<ExprPtr> args = c.take_all();
  for (std::size_t i = 0; i < args.size(); ++i) {
    ExprPtr& a = args[i];
    if (a->kind() == Kind::Alias) {
      fields.push_back({a->as<Alias>().alias.name, std::move(a->as<Alias>().this_)});
      continue;
    }
    std::optional<std::string> name;
    if (target == D::Snowflake) name = "_" + std::to_string(i);
    else if (target == D::DuckDB)
      name = a->kind() == Kind::Column ? a->as<Column>().name.name.str() : "_" + std::to_string(i);
    fields.push_back({std::move(name), std::move(a)});
  }
  return fields;
}

// The Trino type named for a constant value of a ROW.
std::string data_type_name(const DataType& t);
std::string inferred_type_name(const Expression& e) {
  switch (e.kind()) {
    case Kind::Array:
    case Kind::ArrayFunc: return "ARRAY(VARCHAR)";
    case Kind::Struct:
    case Kind::StructFunc: return "ROW";
    case Kind::Cast: return data_type_name(e.as<Cast>().to);
    case Kind::Boolean: return "BOOLEAN";
    case Kind::Function: {
      const std::string name = ascii_uppercase(e.as<Function>().name);
      if (name == "NOW" || name == "CURRENT_TIMESTAMP") return "TIMESTAMP";
      if (name == "ROW" || name == "STRUCT") return "ROW";
      if (name == "CURRENT_DATE") return "DATE";
      return "VARCHAR";
    }
    default: break;
  }
  if (auto number = number_literal_text(e)) return number->find('.') != std::string_view::npos ? "DOUBLE" : "INTEGER";
  if (is_literal_of<Literal::Date>(e)) return "DATE";
  if (is_literal_of<Literal::Timestamp>(e) || is_literal_of<Literal::Datetime>(e)) return "TIMESTAMP";
  return "VARCHAR";
}
std::string data_type_name(const DataType& t) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, DataType::Boolean>) return "BOOLEAN";
        else if constexpr (std::is_same_v<V, DataType::TinyInt> || std::is_same_v<V, DataType::SmallInt> ||
                           std::is_same_v<V, DataType::Int> || std::is_same_v<V, DataType::BigInt>)
          return "INTEGER";
        else if constexpr (std::is_same_v<V, DataType::Float> || std::is_same_v<V, DataType::Double>) return "DOUBLE";
        else if constexpr (std::is_same_v<V, DataType::Date>) return "DATE";
        else if constexpr (std::is_same_v<V, DataType::Timestamp>) return "TIMESTAMP";
        else if constexpr (std::is_same_v<V, DataType::Array>) return "ARRAY(" + data_type_name(*v.element_type) + ")";
        else if constexpr (std::is_same_v<V, DataType::Struct>) {
          std::string text = "ROW(";
          for (std::size_t i = 0; i < v.fields.size(); ++i) {
            if (i) text += ", ";
            text += v.fields[i].name + " " + data_type_name(v.fields[i].data_type);
          }
          return text + ")";
        } else if constexpr (std::is_same_v<V, DataType::Custom>) return v.name;
        else return "VARCHAR";
      },
      t.v);
}

Result<ExprPtr> struct_call(Call& c) {
  const D target = c.target();
  std::vector<Field> fields = struct_fields(c);
  if (target == D::Snowflake) {
    std::vector<ExprPtr> pairs;
    for (Field& f : fields) {
      pairs.push_back(str(*f.name));
      pairs.push_back(std::move(f.value));
    }
    return fn_list("OBJECT_CONSTRUCT", std::move(pairs));
  }
  if (target == D::Hive || target == D::DuckDB || target == D::Spark || target == D::Databricks) {
    Struct s;
    for (Field& f : fields) s.fields.emplace_back(target == D::Hive ? std::nullopt : std::move(f.name), std::move(f.value));
    return make_node(Kind::Struct, std::move(s));
  }
  if (kPrestoFamily.contains(target)) {
    std::vector<ExprPtr> values;
    for (Field& f : fields) values.push_back(std::move(f.value));
    const bool named = std::ranges::all_of(fields, [](const Field& f) { return f.name.has_value(); });
    if (!named || fields.empty() || !transpile::all_items_constant(values)) {
      // The Trino family names a ROW's fields only through a cast to a type, which a value of
      // unknown type cannot be given.
      if (std::ranges::any_of(fields, [](const Field& f) { return f.name.has_value(); }))
        dialects::note_unsupported("struct field names over values of unknown type");
      return fn_list("ROW", std::move(values));
    }
    DataType::Struct type;
    type.nested = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      StructField field;
      field.name = *fields[i].name;
      field.data_type = custom_type(inferred_type_name(*values[i]));
      type.fields.push_back(std::move(field));
    }
    return cast_to(fn_list("ROW", std::move(values)), DataType{std::move(type)});
  }
  std::vector<ExprPtr> values;
  for (Field& f : fields) values.push_back(f.name ? make_alias(std::move(f.value), *f.name) : std::move(f.value));
  return fn_list("STRUCT", std::move(values));
}

// ---- arrays and series -------------------------------------------------------------------

// F(a1, F(a2, ... F(an-1, an))).
ExprPtr right_nested(std::string_view name, std::vector<ExprPtr> args) {
  ExprPtr chain = std::move(args.back());
  for (std::size_t i = args.size() - 1; i-- > 0;) chain = fn(std::string(name), std::move(args[i]), std::move(chain));
  return chain;
}
// NULL where an array that may be NULL is: BigQuery's concatenation is NULL there, DuckDB's
// LIST_CONCAT and PostgreSQL's ARRAY_CAT read it as empty.
ExprPtr null_where_an_array_is(const std::vector<ExprPtr>& args, ExprPtr joined) {
  ExprPtr any_null;
  for (const ExprPtr& a : args) {
    if (a->kind() == Kind::Array || a->kind() == Kind::ArrayFunc) continue;
    ExprPtr test = is_null(copy_node(*a));
    any_null = any_null ? bin(Kind::Or, std::move(any_null), std::move(test)) : std::move(test);
  }
  return any_null ? case_when(std::move(any_null), make_null(), std::move(joined)) : std::move(joined);
}
std::vector<ExprPtr> copies_of(const std::vector<ExprPtr>& args) {
  std::vector<ExprPtr> copies;
  for (const ExprPtr& a : args) copies.push_back(copy_node(*a));
  return copies;
}
Result<ExprPtr> array_concat(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  switch (c.target()) {
    case D::PostgreSQL:
      if (args.size() == 1) return std::move(args.front());
      if (args.size() < 2) return fn_list("ARRAY_CAT", std::move(args));
      return null_where_an_array_is(args, right_nested("ARRAY_CAT", copies_of(args)));
    case D::Snowflake:
      if (args.empty()) return fn("ARRAY_CAT");
      if (args.size() == 1) return fn("ARRAY_CAT", std::move(args.front()), make_node(Kind::ArrayFunc, ArrayConstructor{}));
      return right_nested("ARRAY_CAT", std::move(args));
    case D::DuckDB: return null_where_an_array_is(args, fn_list("LIST_CONCAT", copies_of(args)));
    case D::Hive:
    case D::Spark:
    case D::Trino:
    case D::Presto:
    case D::Databricks: return fn_list("CONCAT", std::move(args));
    case D::Redshift: return args.size() > 2 ? right_nested("ARRAY_CONCAT", std::move(args)) : fn_list("ARRAY_CONCAT", std::move(args));
    default: return fn_list("ARRAY_CONCAT", std::move(args));
  }
}
Result<ExprPtr> array_concat_agg(Call& c) {
  if (c.target() != D::Snowflake) return fn("ARRAY_CONCAT_AGG", c.take(1));
  AggFunc agg;
  agg.this_ = c.take(1);
  return fn("ARRAY_FLATTEN", make_node(Kind::ArrayAgg, std::move(agg)));
}
// NULL elements skipped or written as the third argument, '' for none.
bool join_arguments(const Call& c) { return c.n() == 2 || c.n() == 3; }
// ARRAY_AGG fails on a NULL element: its join into MySQL and SQLite is the group's GROUP_CONCAT.
Result<ExprPtr> array_to_string(Call& c) {
  if (c.target() == D::Snowflake) return null_skipping_join_for_snowflake(c);
  if ((c.target() == D::MySQL || c.target() == D::SQLite) && joins_plain_array_agg(c)) return group_concat_of_array_agg(c);
  if (c.target() != D::DuckDB) return fn_list("ARRAY_TO_STRING", c.take_all());
  return list_join_for_duckdb(c);
}

ExprPtr series(ExprPtr start, ExprPtr end, ExprPtr step) {
  GenerateSeries g;
  g.start = std::move(start);
  g.end = std::move(end);
  g.step = std::move(step);
  return make_node(Kind::GenerateSeries, std::move(g));
}
// PostgreSQL's GENERATE_SERIES yields rows where BigQuery's series is one array value: the
// array of those rows, each of `element` type when one is given.
ExprPtr postgres_series_array(ExprPtr rows, std::optional<DataType> element) {
  Select select;
  select.expressions.push_back(element ? cast_to(std::move(rows), std::move(*element)) : std::move(rows));
  return fn("ARRAY", make_node(Kind::Select, std::move(select)));
}
// A literal, negated or cast, or an INTERVAL of one: never NULL.
bool is_literal_value(const Expression& e) {
  switch (e.kind()) {
    case Kind::Literal: return true;
    case Kind::Neg: return is_literal_value(*e.as<UnaryOp>().this_);
    case Kind::Cast: return is_literal_value(*e.as<Cast>().this_);
    case Kind::Interval: return e.as<Interval>().this_ && is_literal_value(*e.as<Interval>().this_);
    default: return false;
  }
}
// BigQuery's series of a NULL bound or step is NULL where the array of no rows is empty: each
// value that can be NULL is tested (a NULL literal too, so the NULL keeps the array's type).
ExprPtr null_for_a_null_part(const GenerateSeries& parts, ExprPtr array) {
  ExprPtr test;
  for (const ExprPtr* part : {&parts.start, &parts.end, &parts.step}) {
    if (!*part || is_literal_value(**part)) continue;
    ExprPtr one = is_null(copy_node(**part));
    test = test ? bin(Kind::Or, std::move(test), std::move(one)) : std::move(one);
  }
  return test ? case_when(std::move(test), make_null(), std::move(array)) : std::move(array);
}
// The series, noted where the target has no series function to write it with.
Result<ExprPtr> target_series(const Call& c, ExprPtr start, ExprPtr end, ExprPtr step,
                              std::optional<DataType> element = std::nullopt) {
  constexpr DialectSet kRowSeriesTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave};
  ExprPtr s = series(std::move(start), std::move(end), std::move(step));
  if (collections::kTargetsWithoutSeries.contains(c.target())) return unkept(c.context, "a series of values", std::move(s));
  if (!kRowSeriesTargets.contains(c.target())) return s;
  const GenerateSeries parts = s->as<GenerateSeries>();
  return null_for_a_null_part(parts, postgres_series_array(std::move(s), std::move(element)));
}
ExprPtr optional_arg(Call& c, std::size_t i) { return c.n() >= i ? c.copy(i) : nullptr; }
// A whole number written as a literal, negated or not.
std::optional<std::int64_t> literal_integer(const Expression* e) {
  const bool negative = e && e->kind() == Kind::Neg;
  const Expression* n = negative ? e->as<UnaryOp>().this_.get() : e;
  auto digits = n ? number_literal_text(*n) : std::nullopt;
  auto value = digits ? signed_integer_text(*digits) : std::nullopt;
  if (!value || *value < 0) return std::nullopt;
  return negative ? -*value : *value;
}
// A literal step's sign: true when it counts down; none for a step of unknown sign.
std::optional<bool> literal_integer_is_negative(const Expression* e) {
  auto value = literal_integer(e);
  return value ? std::optional<bool>(*value < 0) : std::nullopt;
}
// Snowflake's ARRAY_GENERATE_RANGE counts whole numbers and stops before its end: the end moves
// one past BigQuery's, in the step's direction. Other bounds or steps are noted.
Result<ExprPtr> snowflake_range(Call& c) {
  const std::optional<bool> downward = c.n() >= 3 ? literal_integer_is_negative(c.arg(3)) : false;
  auto whole = [](const Expression* e) { return literal_integer_is_negative(e) || e->kind() == Kind::Column; };
  const bool kept = downward && whole(c.arg(1)) && whole(c.arg(2));
  std::vector<ExprPtr> args = c.take_all();
  args[1] = bin(downward.value_or(false) ? Kind::Sub : Kind::Add, std::move(args[1]), num(1));
  ExprPtr range = fn_list("ARRAY_GENERATE_RANGE", std::move(args));
  if (!kept) return unkept(c.context, "GENERATE_ARRAY of other than whole numbers by a literal step", std::move(range));
  return range;
}
// SEQUENCE counts down to an end below its start where BigQuery's series is empty, and fails
// for a step pointing away from its end: unless the literal bounds run the step's way, the
// series is the empty array there.
Result<ExprPtr> directed_sequence(Call& c) {
  const std::optional<bool> downward = c.n() >= 3 ? literal_integer_is_negative(c.arg(3)) : false;
  ExprPtr s = series(c.copy(1), c.copy(2), optional_arg(c, 3));
  if (!downward) return unkept(c.context, "GENERATE_ARRAY by a step of unknown sign", std::move(s));
  // Spark reads no ARRAY[]: its empty array is the call ARRAY().
  ExprPtr empty = kTrinoFamily.contains(c.target()) ? array_of({}) : fn_list("ARRAY", {});
  auto start = literal_integer(c.arg(1)), end = literal_integer(c.arg(2));
  if (start && end) return (*downward ? *start >= *end : *start <= *end) ? std::move(s) : std::move(empty);
  ExprPtr in_order = bin(*downward ? Kind::Gte : Kind::Lte, c.copy(1), c.copy(2));
  return fn("IF", std::move(in_order), std::move(s), std::move(empty));
}
Result<ExprPtr> generate_array(Call& c) {
  constexpr DialectSet kSequenceTargets{D::Hive, D::Spark, D::Databricks, D::Trino, D::Presto, D::Athena};
  if (c.target() == D::Snowflake && c.n() >= 2) return snowflake_range(c);
  if (kSequenceTargets.contains(c.target()) && c.n() >= 2) return directed_sequence(c);
  return target_series(c, optional_arg(c, 1), optional_arg(c, 2), optional_arg(c, 3));
}
Result<ExprPtr> generate_date_array(Call& c) {
  const D target = c.target();
  if (target == D::BigQuery || target == D::Snowflake) {
    std::vector<ExprPtr> args = c.take_all();
    if (args.size() == 2) args.push_back(interval(str("1"), IntervalUnit::Day));
    return fn_list("GENERATE_DATE_ARRAY", std::move(args));
  }
  ExprPtr step = interval_or_one_day(optional_arg(c, 3));
  if (target != D::DuckDB)
    return target_series(c, optional_arg(c, 1), optional_arg(c, 2), std::move(step), DataType{DataType::Date{}});
  auto date_end = [&](std::size_t i) -> ExprPtr {
    ExprPtr e = optional_arg(c, i);
    return e && is_plain_string(e.get()) ? cast_to(std::move(e), DataType{DataType::Date{}}) : std::move(e);
  };
  ExprPtr start = date_end(1);
  ExprPtr end = date_end(2);
  return cast_to(series(std::move(start), std::move(end), std::move(step)),
                 DataType{DataType::Array{Box<DataType>(DataType{DataType::Date{}}), std::nullopt}});
}
Result<ExprPtr> generate_timestamp_array(Call& c) {
  ExprPtr start = optional_arg(c, 1);
  ExprPtr end = optional_arg(c, 2);
  if (c.target() == D::DuckDB) {
    if (start && is_plain_string(start.get())) start = cast_to(std::move(start), timestamp_type());
    if (end && is_plain_string(end.get())) end = cast_to(std::move(end), timestamp_type());
  }
  return target_series(c, std::move(start), std::move(end), optional_arg(c, 3));
}

// ---- JSON --------------------------------------------------------------------------------

Result<ExprPtr> json_value_array(Call& c) {
  if (c.target() == D::Snowflake) {
    ExprPtr path = c.take(2);
    if (auto text = plain_string_text(path.get())) {
      std::string_view p = *text;
      while (p.starts_with('$')) p.remove_prefix(1);
      while (p.starts_with('.')) p.remove_prefix(1);
      path = str(std::string(p));
    }
    ExprPtr each = lambda_of({"x"}, cast_to(identifier("x"), DataType{DataType::VarChar{}}));
    return fn("TRANSFORM", fn("GET_PATH", fn("PARSE_JSON", c.take(1)), std::move(path)), std::move(each));
  }
  if (c.target() == D::DuckDB) {
    JsonExtractFunc j;
    j.this_ = c.take(1);
    j.path = c.take(2);
    j.arrow_syntax = true;
    return cast_to(make_node(Kind::JsonExtract, std::move(j)),
                   DataType{DataType::Array{Box<DataType>(DataType{DataType::Text{}}), std::nullopt}});
  }
  return fn("JSON_VALUE_ARRAY", c.take(1), c.take(2));
}
Result<ExprPtr> to_json_string(Call& c) {
  const D target = c.target();
  if (target == D::Snowflake || kHive.contains(target)) return fn_list("TO_JSON", c.take_all());
  ExprPtr v = c.n() >= 1 ? c.take(1) : make_null();
  if (target == D::DuckDB) return cast_to(fn("TO_JSON", std::move(v)), DataType{DataType::Text{}});
  if (target == D::Trino || target == D::Presto) return fn("JSON_FORMAT", cast_to(std::move(v), custom_type("JSON")));
  std::vector<ExprPtr> args;
  args.push_back(std::move(v));
  for (std::size_t i = 2; i <= c.n(); ++i) args.push_back(c.take(i));
  return fn_list("TO_JSON_STRING", std::move(args));
}

// ---- MAKE_INTERVAL -----------------------------------------------------------------------

int interval_part_rank(std::string_view name) {
  if (ascii_iequals(name, "day")) return 0;
  if (ascii_iequals(name, "hour")) return 1;
  if (ascii_iequals(name, "minute")) return 2;
  if (ascii_iequals(name, "second")) return 3;
  return 4;
}
// BigQuery's places are a year, month, day, hour, minute and second, by place or by those names:
// the other targets' MAKE_INTERVAL puts weeks before the days.
constexpr std::string_view kIntervalPlaceNames[] = {"year", "month", "day", "hour", "minute", "second"};

// Whether every part named is one of those places.
bool names_interval_places(const std::vector<ExprPtr>& args) {
  return std::ranges::all_of(args, [](const ExprPtr& a) {
    return a->kind() != Kind::NamedArgument || std::ranges::any_of(kIntervalPlaceNames, [&](std::string_view n) {
             return ascii_iequals(n, a->as<NamedArgument>().name.name);
           });
  });
}

Result<ExprPtr> interval_of_bigquery_places(std::vector<ExprPtr> args, Call& c) {
  static constexpr auto& kNames = kIntervalPlaceNames;
  static constexpr std::size_t kPlaces[] = {0, 1, 3, 4, 5, 6};
  IntervalParts parts;
  std::size_t position = 0;
  for (ExprPtr& a : args) {
    std::size_t at = position++;
    ExprPtr value = std::move(a);
    if (value->kind() == Kind::NamedArgument) {
      const auto* name = std::ranges::find_if(kNames, [&](std::string_view n) { return ascii_iequals(n, value->as<NamedArgument>().name.name); });
      if (name == std::end(kNames)) return unkept(c.context, "MAKE_INTERVAL of a part of another name", fn_list("MAKE_INTERVAL", std::move(args)));
      at = name - std::begin(kNames);
      value = std::move(value->as<NamedArgument>().value_);
    }
    if (at >= std::size(kPlaces) || parts[kPlaces[at]])
      return unkept(c.context, "MAKE_INTERVAL of a part of another name", fn_list("MAKE_INTERVAL", std::move(args)));
    parts[kPlaces[at]] = std::move(value);
  }
  return interval_of_parts(std::move(parts), c.target());
}

Result<ExprPtr> make_interval(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  if (c.target() == D::BigQuery) {
    std::vector<ExprPtr> positional, named;
    for (ExprPtr& a : args) (a->kind() == Kind::NamedArgument ? named : positional).push_back(std::move(a));
    stable_sort_items(named, {}, [](const ExprPtr& a) { return interval_part_rank(a->as<NamedArgument>().name.name); });
    for (ExprPtr& a : named) positional.push_back(std::move(a));
    return fn_list("MAKE_INTERVAL", std::move(positional));
  }
  // A part of another name: the call is kept whole, and noted.
  if (!names_interval_places(args))
    return unkept(c.context, "MAKE_INTERVAL of a part of another name", fn_list("MAKE_INTERVAL", std::move(args)));
  const bool all_numbers = std::ranges::all_of(args, [](const ExprPtr& a) {
    return number_literal_text(a->kind() == Kind::NamedArgument ? *a->as<NamedArgument>().value_ : *a).has_value();
  });
  if (c.target() != D::Snowflake && !(c.target() == D::DuckDB && all_numbers)) return interval_of_bigquery_places(std::move(args), c);
  // The parts written into one interval text; a part whose amount is no number cannot be.
  std::string text;
  std::size_t position = 0;
  for (const ExprPtr& a : args) {
    std::string part;
    if (a->kind() == Kind::NamedArgument) {
      auto amount = number_literal_text(*a->as<NamedArgument>().value_);
      if (!amount) return unkept(c.context, "MAKE_INTERVAL with an amount that is not a number", fn_list("MAKE_INTERVAL", std::move(args)));
      part = std::string(*amount) + " " + a->as<NamedArgument>().name.name;
    } else {
      // MAKE_INTERVAL(year, month, day, hour, minute, second).
      static constexpr std::string_view kPositions[] = {" year", " month", " day", " hour", " minute", " second"};
      auto amount = number_literal_text(*a);
      if (!amount || position >= std::size(kPositions))
        return unkept(c.context, "MAKE_INTERVAL with an amount that is not a number", fn_list("MAKE_INTERVAL", std::move(args)));
      part = std::string(*amount) + std::string(kPositions[position]);
      ++position;
    }
    if (!text.empty()) text += c.target() == D::Snowflake ? ", " : " ";
    text += part;
  }
  return interval_text(std::move(text));
}

bool two(const Call& c) { return c.n() == 2; }
bool at_least_two(const Call& c) { return c.n() >= 2; }

constexpr BigQueryRule kRules[] = {
    {"TIME", nullptr, time_call},
    {"DATETIME", nullptr, datetime_call},
    {"TIMESTAMP", nullptr, timestamp_call},
    {"CURRENT_DATE", nullptr, current_value},
    {"CURRENT_TIME", nullptr, current_value},
    {"CURRENT_DATETIME", nullptr, current_value},
    {"CURRENT_TIMESTAMP", nullptr, current_value},
    {"LOCALTIMESTAMP", clock_elsewhere, clock_of_others},
    {"LOCALTIME", clock_elsewhere, clock_of_others},
    {"CURDATE", clock_elsewhere, clock_of_others},
    {"PARSE_DATE", format_unread, parse_by_unread_format},
    {"PARSE_DATETIME", format_unread, parse_by_unread_format},
    {"PARSE_TIMESTAMP", format_unread, parse_by_unread_format},
    {"PARSE_TIME", format_unread, parse_by_unread_format},
    {"PARSE_DATE", two, parse_date},
    {"PARSE_DATETIME", two, parse_datetime},
    {"PARSE_TIMESTAMP", at_least_two, parse_timestamp},
    {"PARSE_TIME", two, parse_time},
    {"FORMAT_DATE", sqlite_two, format_for_sqlite},
    {"FORMAT_DATETIME", sqlite_two, format_for_sqlite},
    {"FORMAT_TIMESTAMP", sqlite_two, format_for_sqlite},
    {"FORMAT_DATE", tsql_two, format_for_tsql},
    {"FORMAT_DATETIME", tsql_two, format_for_tsql},
    {"FORMAT_TIMESTAMP", tsql_two, format_for_tsql},
    {"FORMAT_TIMESTAMP", tsql_zoned, zoned_format},
    {"FORMAT_DATE", format_call_two, format_for_target},
    {"FORMAT_DATETIME", format_call_two, format_for_target},
    {"FORMAT_TIMESTAMP", timestamp_format_call_two, format_for_target},
    {"FORMAT_TIMESTAMP", format_call_zoned, zoned_format},
    {"FORMAT_DATE", two, format_date},
    {"FORMAT_DATETIME", two, format_datetime},
    {"FORMAT_TIMESTAMP", two, format_timestamp},
    {"STRING", nullptr, string_call},
    {"TO_HEX", n_is<1>, to_hex},
    {"CONTAINS_SUBSTR", two, contains_substr},
    {"EDIT_DISTANCE", nullptr, edit_distance},
    {"REGEXP_CONTAINS", two, regexp_contains},
    {"REGEXP_EXTRACT", nullptr, regexp_extract},
    {"REGEXP_EXTRACT_ALL", two, regexp_extract_all},
    {"STRUCT", nullptr, struct_call},
    {"ARRAY_CONCAT", nullptr, array_concat},
    {"ARRAY_CONCAT_AGG", n_is<1>, array_concat_agg},
    {"ARRAY_TO_STRING", join_arguments, array_to_string},
    {"GENERATE_ARRAY", nullptr, generate_array},
    {"GENERATE_DATE_ARRAY", nullptr, generate_date_array},
    {"GENERATE_TIMESTAMP_ARRAY", nullptr, generate_timestamp_array},
    {"JSON_VALUE_ARRAY", two, json_value_array},
    {"TO_JSON_STRING", nullptr, to_json_string},
    {"MAKE_INTERVAL", nullptr, make_interval},
};

}  // namespace

std::span<const BigQueryRule> bigquery_value_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
