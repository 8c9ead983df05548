// Formatting and parsing of dates: STRFTIME, STRPTIME, DATE_FORMAT, STR_TO_DATE and TO_DATE,
// with literal format texts converted between pattern families (date_formats.h). A format
// that is not a string literal is passed on unchanged.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "core/dialect_families.h"
#include "dialects/snowflake/format_text.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_formats.h"
#include "normalization/functions/format_targets.h"
#include "normalization/functions/oracle_format_model.h"
#include "normalization/normalize.h"
#include "normalization/temporal/builders.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// Targets without MySQL's STR_TO_DATE, which parse by a format with their own call or not at all.
constexpr DialectSet kWithoutStrToDate{D::Snowflake, D::BigQuery,    D::Hive,       D::Spark,   D::Databricks, D::Teradata,
                                       D::Vertica,   D::SQLite,      D::ClickHouse, D::Dune,    D::Drill,      D::Materialize,
                                       D::RisingWave, D::CockroachDB, D::HANA,      D::DataFusion, D::Dremio,  D::Druid,
                                       D::Solr,      D::Tableau};

// The format argument converted with `table` when it is a string literal, else itself.
ExprPtr converted(ExprPtr format, FormatTable table) {
  if (auto text = plain_string_text(format.get())) return str(convert_format(*text, table));
  return format;
}

// Notes `what` and the directive a target has no form for, when there is one.
Result<void> note_missing(const Call& c, std::string_view what, const std::optional<std::string>& missing) {
  if (!missing) return {};
  return note_unkept(c.context, std::string(what) + *missing);
}

// ---- STRFTIME / STRPTIME (strftime tokens) ----------------------------------------------

// SQLite writes the format first, DuckDB the value; the generic dialect takes either order, the
// format being the argument that is a text literal.
bool strftime_format_first(const Call& c) {
  if (c.source() == D::SQLite) return true;
  return c.source() == D::Generic && c.n() == 2 && plain_string_text(c.arg(1)) && !plain_string_text(c.arg(2));
}
std::size_t strftime_value(const Call& c) { return strftime_format_first(c) ? 2 : 1; }
std::size_t strftime_format(const Call& c) { return strftime_format_first(c) ? 1 : 2; }

// A format built by CONCAT keeps its literal pieces converted.
using TextConversion = std::string (*)(std::string_view);
ExprPtr format_pieces_converted(const Expression& format, TextConversion convert) {
  if (auto text = plain_string_text(&format)) return str(convert(*text));
  if (format.kind() == Kind::Function && ascii_iequals(format.as<Function>().name, "concat")) {
    std::vector<ExprPtr> parts;
    for (const ExprPtr& a : format.as<Function>().args) parts.push_back(format_pieces_converted(*a, convert));
    return fn_list("CONCAT", std::move(parts));
  }
  return copy_node(format);
}
ExprPtr strftime_format_to_java(const Expression& format) {
  return format_pieces_converted(format, [](std::string_view t) { return gen::convert_format_to_java(t, true); });
}

// A strftime format as PostgreSQL's pattern; a directive with none there (the weeks, the epoch,
// the weekday from 0), which TO_CHAR would write as its text, is noted.
std::optional<std::string> directive_without_postgres_pattern(std::string_view text) {
  if (auto weeks = gen::directive_without_postgres_form(text)) return weeks;
  return directive_unread(text, kStrftimeToPostgres);
}
Result<ExprPtr> postgres_pattern(Call& c, std::size_t format) {
  const auto text = plain_string_text(c.arg(format));
  if (const auto missing = text ? directive_without_postgres_pattern(*text) : std::nullopt)
    if (auto noted = note_unkept(c.context, "a strftime format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return text ? str(convert_format(quote_literal_letters(*text), kStrftimeToPostgres)) : c.take(format);
}
Result<ExprPtr> strftime_postgres(Call& c) {
  auto f = postgres_pattern(c, strftime_format(c));
  if (!f) return f;
  // SQLite's dates are text; PostgreSQL's TO_CHAR of an untyped text is ambiguous.
  ExprPtr value = c.take(strftime_value(c));
  return fn("TO_CHAR", c.source() == D::SQLite ? text_as_timestamp(std::move(value)) : std::move(value), std::move(*f));
}
// TO_TIMESTAMP gives a time with a zone, read in the session's zone: cast back, it is the
// wall clock STRPTIME gives.
Result<ExprPtr> strptime_postgres(Call& c) {
  auto f = postgres_pattern(c, 2);
  if (!f) return f;
  return cast_to(fn("TO_TIMESTAMP", c.take(1), std::move(*f)), timestamp_type());
}
Result<ExprPtr> strftime_bigquery(Call& c) {
  const std::size_t value = strftime_value(c);
  ExprPtr f = c.take(strftime_format(c));
  return fn("FORMAT_DATE", converted(std::move(f), kStrftimeToBigQuery), c.take(value));
}
bool from_sqlite(const Call& c) { return c.n() == 2 && c.source() == D::SQLite; }
Result<ExprPtr> strftime_duckdb_from_sqlite(Call& c) {
  return fn("STRFTIME", cast_to(c.take(2), timestamp_type()), c.take(1));
}
// SQLite's %J is the Julian day with its fraction (2460374.5 at midnight), which no target's
// format writes (BigQuery's %J is the ISO day of the year); DuckDB's STRFTIME refuses %s, the
// epoch's seconds. A format with either keeps the call, noted.
std::optional<std::string> sqlite_directive_without_form(const Call& c) {
  const bool carried = from_sqlite(c) && c.target() != D::SQLite && c.target() != D::Generic;
  const auto text = carried ? plain_string_text(c.arg(1)) : std::nullopt;
  return text ? gen::first_directive_of(*text, c.target() == D::DuckDB ? "Js" : "J") : std::nullopt;
}
bool sqlite_format_without_form(const Call& c) { return sqlite_directive_without_form(c).has_value(); }
Result<ExprPtr> sqlite_format_kept(Call& c) {
  const std::string what = "a strftime format with " + *sqlite_directive_without_form(c);
  return unkept(c.context, what, std::move(c.node));
}
// SQLite's %s alone, its way to the epoch's seconds: SQLite keeps a time to the millisecond
// (09.9996 is 10.000), so the whole seconds of the value's rounded millisecond, as text.
constexpr DialectSet kSqliteEpochTargets{D::DuckDB, D::PostgreSQL};
bool sqlite_epoch_format(const Call& c) {
  const auto text = from_sqlite(c) ? plain_string_text(c.arg(1)) : std::nullopt;
  return text && *text == "%s";
}
ExprPtr whole_of_rounded_millisecond(ExprPtr seconds) {
  ExprPtr millis = fn("ROUND", bin(Kind::Mul, std::move(seconds), num(1000)));
  ExprPtr whole = fn("FLOOR", bin(Kind::Div, std::move(millis), make_number_text("1000.0")));
  return cast_to(std::move(whole), DataType{DataType::BigInt{}});
}
Result<ExprPtr> sqlite_epoch_text(Call& c) {
  ExprPtr seconds = extract_field(DateTimeField{DateTimeField::Epoch{}}, cast_to(c.take(2), timestamp_type()));
  return cast_to(whole_of_rounded_millisecond(std::move(seconds)), DataType{DataType::Text{}});
}
// SQLite's UNIXEPOCH(value, modifier...) is the same whole count of the moved value, 'now' when
// it has none, as an integer; a modifier with no form ('subsec' among them) is noted.
bool sqlite_unixepoch(const Call& c) { return c.source() == D::SQLite; }
Result<ExprPtr> unixepoch_of_moved_value(Call& c) {
  if (c.n() == 0) c.args().push_back(str("now"));
  auto moved = sqlite_moved_value(c, 1, false);
  if (!moved || !c.node) return moved;
  return whole_of_rounded_millisecond(temporal::epoch_seconds(c.target(), std::move(*moved), false));
}
// The dialect rules of these targets read a STRFTIME of the value first, as DuckDB writes it:
// SQLite's is turned round, its text read as a timestamp.
constexpr DialectSet kStrftimeValueFirst{D::Oracle, D::Exasol, D::Drill, D::Dremio, D::Teradata};
Result<ExprPtr> strftime_value_first(Call& c) {
  ExprPtr value = text_as_timestamp(c.take(2));
  return fn("STRFTIME", std::move(value), c.take(1));
}
// Java patterns quote literal letters and have no letters for the epoch, the weekday's number
// or the weeks: a directive without one is noted.
Result<ExprPtr> strftime_hive(Call& c) {
  if (const auto text = plain_string_text(c.arg(strftime_format(c))))
    if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_java_form(*text)); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr f = strftime_format_to_java(*c.arg(strftime_format(c)));
  return fn("DATE_FORMAT", c.take(strftime_value(c)), std::move(f));
}
// Directives strftime and MySQL's DATE_FORMAT read alike once %M and %S are renamed; others
// (%s the epoch, %f, %W, %e, ...) count differently and keep the call.
bool has_directive_in(std::string_view format, std::string_view letters) {
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
    if (at + 1 < format.size() && letters.find(format[at + 1]) != std::string_view::npos) return true;
  return false;
}
// SQLite's %f is the seconds with three places (DuckDB's is microseconds): the target's own
// seconds and milliseconds, before its other directives are read; noted where it has none.
struct SqliteSeconds {
  DialectSet targets;
  std::string_view directives;
};
constexpr SqliteSeconds kSqliteSeconds[] = {
    {{D::DuckDB}, "%S.%g"},
    {{D::PostgreSQL, D::Redshift, D::RisingWave, D::Hive, D::Spark, D::Databricks, D::TSQL, D::Fabric}, "%S.%L"},
    {{D::BigQuery}, "%E3S"},
};
bool sqlite_seconds_format(const Call& c) {
  const auto text = from_sqlite(c) ? plain_string_text(c.arg(1)) : std::nullopt;
  return text && c.target() != D::SQLite && c.target() != D::Generic && has_directive_in(*text, "f");
}
std::string with_directive_replaced(std::string_view format, char directive, std::string_view by) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    if (format[++i] == directive) out += by;
    else out.append({'%', format[i]});
  }
  return out;
}
// SQLite's %f rounds the seconds to the millisecond, but to no more than 59.999, where the
// targets' milliseconds are cut: the value is moved to its rounded millisecond within its
// minute, which leaves the fields before the seconds as they are.
constexpr DialectSet kRoundsMillisecondsAsSqlite{D::DuckDB, D::PostgreSQL};
ExprPtr sqlite_millisecond_of(ExprPtr value) {
  ExprPtr stamp = cast_to(std::move(value), timestamp_type());
  auto micros = [&stamp] { return extract_field(DateTimeField{DateTimeField::Microsecond{}}, copy_node(*stamp)); };
  ExprPtr millis = fn("ROUND", bin(Kind::Div, micros(), make_number_text("1000.0")));
  ExprPtr rounded = fn("LEAST", bin(Kind::Mul, std::move(millis), num(1000)), num(59999000));
  ExprPtr step = cast_to(bin(Kind::Sub, std::move(rounded), micros()), DataType{DataType::BigInt{}});
  return make_paren(bin(Kind::Add, std::move(stamp), bin(Kind::Mul, std::move(step), interval(num(1), IntervalUnit::Microsecond))));
}
// SQLite's %S beside its %f keeps the second as it stands (09 beside 10.000): the format is
// written in pieces, each %f from the value moved to its rounded millisecond.
Result<ExprPtr> sqlite_seconds_in_pieces(Call& c, std::string_view seconds) {
  const std::string text(*plain_string_text(c.arg(1)));
  ExprPtr result;
  auto put = [&](std::string format, ExprPtr value) -> Result<void> {
    auto part = format.find('%') == std::string::npos
                    ? Result<ExprPtr>(str(std::move(format)))
                    : translate_function_call(fn("STRFTIME", str(std::move(format)), std::move(value)), c.context);
    if (!part) return std::unexpected(std::move(part.error()));
    result = result ? bin(Kind::Concat, std::move(result), std::move(*part)) : std::move(*part);
    return {};
  };
  std::string piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] != '%' || next != 'f') {
      piece.push_back(text[i]);
      if (text[i] == '%' && next != '\0') piece.push_back(text[++i]);
      continue;
    }
    ++i;
    if (!piece.empty())
      if (auto put_piece = put(std::exchange(piece, std::string()), copy_node(*c.arg(2))); !put_piece)
        return std::unexpected(std::move(put_piece.error()));
    if (auto put_seconds = put(std::string(seconds), sqlite_millisecond_of(copy_node(*c.arg(2)))); !put_seconds)
      return std::unexpected(std::move(put_seconds.error()));
  }
  if (!piece.empty())
    if (auto put_piece = put(std::move(piece), copy_node(*c.arg(2))); !put_piece) return std::unexpected(std::move(put_piece.error()));
  return result;
}
Result<ExprPtr> sqlite_seconds_in_target(Call& c) {
  for (const SqliteSeconds& row : kSqliteSeconds)
    if (row.targets.contains(c.target())) {
      const bool rounded = kRoundsMillisecondsAsSqlite.contains(c.target());
      if (rounded && has_directive_in(*plain_string_text(c.arg(1)), "S")) return sqlite_seconds_in_pieces(c, row.directives);
      if (!rounded)
        if (auto noted = note_unkept(c.context, "SQLite's %f rounding the seconds to the millisecond"); !noted)
          return std::unexpected(std::move(noted.error()));
      std::string text = with_directive_replaced(*plain_string_text(c.arg(1)), 'f', row.directives);
      ExprPtr value = rounded ? sqlite_millisecond_of(c.take(2)) : c.take(2);
      return translate_function_call(fn("STRFTIME", str(std::move(text)), std::move(value)), c.context);
    }
  return unkept(c.context, "SQLite's %f of the seconds with three places", std::move(c.node));
}
bool percent_format_of(std::string_view format, std::string_view letters) { return !directive_outside(format, letters); }
bool strftime_for_mysql(const Call& c) {
  auto text = c.n() == 2 ? plain_string_text(c.arg(strftime_format(c))) : std::nullopt;
  return text && percent_format_of(*text, "YmdHMSTjw%");
}
// DuckDB's STRFTIME reads strftime's directives; SQLite's %f, %s and %J mean other things, so
// its calls with other directives are kept.
bool strftime_of_duckdb(const Call& c) { return c.n() == 2 && (c.source() == D::DuckDB || c.source() == D::Generic); }
// Targets without a STRFTIME read SQLite's directives as DuckDB's: its %f, the one that differs,
// is rewritten or noted before.
bool strftime_of_duckdb_or_sqlite(const Call& c) { return strftime_of_duckdb(c) || from_sqlite(c); }

// Presto's DATE_FORMAT reads MySQL's directives, converted one directive at a time. A directive
// with none there (the week of a year from Monday, the ISO weekday, the epoch seconds, the
// zone) is noted.
ExprPtr mysql_directives(ExprPtr format) {
  if (auto text = plain_string_text(format.get())) return str(gen::convert_format_to_mysql(*text));
  return format;
}
Result<ExprPtr> in_mysql_directives(Call& c, std::string name, std::size_t value, std::size_t format) {
  const auto text = plain_string_text(c.arg(format));
  const auto gap = kPrestoFamily.contains(c.target()) ? gen::directive_without_presto_form : gen::directive_without_mysql_form;
  if (const auto missing = text ? gap(*text) : std::nullopt)
    if (auto noted = note_unkept(c.context, "a strftime format with " + *missing); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr f = c.take(format);
  return fn(std::move(name), c.take(value), mysql_directives(std::move(f)));
}
Result<ExprPtr> strftime_mysql_tokens(Call& c) {
  return in_mysql_directives(c, "DATE_FORMAT", strftime_value(c), strftime_format(c));
}
// MySQL has no STRFTIME: SQLite's format with a directive DATE_FORMAT reads otherwise (%s its
// seconds there, %W its weekday's name) or lacks keeps the call, noted.
Result<ExprPtr> strftime_mysql_from_sqlite(Call& c) {
  const auto text = plain_string_text(c.arg(1));
  if (!text) return unkept(c.context, "STRFTIME with a format that is not a literal", std::move(c.node));
  if (const auto missing = gen::directive_without_mysql_form(*text)) {
    const std::string what = "a strftime format with " + *missing;
    return unkept(c.context, what, std::move(c.node));
  }
  return strftime_mysql_tokens(c);
}
// FORMAT reads .NET strings: AM/PM as tt, literal words quoted; a directive with no field
// there is noted.
Result<ExprPtr> strftime_tsql(Call& c) {
  const Expression& format = *c.arg(strftime_format(c));
  if (const auto text = plain_string_text(&format))
    if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_dotnet_form(*text)); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr f = format_pieces_converted(format, gen::convert_format_to_dotnet);
  return fn("FORMAT", c.take(strftime_value(c)), std::move(f));
}
// SQLite's STRFTIME(format, value, modifier...) formats the value the modifiers move.
bool sqlite_strftime_modifiers(const Call& c) {
  return c.source() == D::SQLite && c.n() >= 3 && c.target() != D::SQLite && c.target() != D::Generic;
}
// Into PostgreSQL, MySQL and DuckDB: the value the modifiers move, formatted as by the call of
// two arguments. A format that call has no form for is noted on the call as written.
Result<ExprPtr> strftime_of_moved_value(Call& c) {
  ExprPtr written = copy_node(*c.node);
  auto moved = sqlite_moved_value(c, 2, false);
  if (!moved || !c.node) return moved;
  ExprPtr format = c.take(1);
  auto formatted = translate_function_call(fn("STRFTIME", std::move(format), std::move(*moved)), c.context);
  if (!formatted || c.target() == D::DuckDB || !is_function_named(**formatted, "STRFTIME")) return formatted;
  return unkept(c.context, "SQLite's STRFTIME with modifiers", std::move(written));
}
// SQLite's STRFTIME takes the format first, with its %f the seconds and their milliseconds
// (DuckDB's %f is microseconds); its missing names are spelt out. A directive with no form
// there, or a format that is not a literal, is noted.
Result<ExprPtr> strftime_sqlite(Call& c) {
  const std::size_t value = strftime_value(c), format = strftime_format(c);
  const auto text = plain_string_text(c.arg(format));
  if (!text) {
    if (auto noted = note_unkept(c.context, "STRFTIME of a format that is not a literal"); !noted)
      return std::unexpected(std::move(noted.error()));
    return fn("STRFTIME", c.take(format), c.take(value));
  }
  const auto missing = has_directive_in(*text, "f") ? std::optional<std::string>("%f") : directive_without_sqlite_form_or_name(*text);
  if (auto noted = note_missing(c, "a strftime format with ", missing); !noted) return std::unexpected(std::move(noted.error()));
  return sqlite_formatted(convert_format(*text, kSecondsWithMillis), c.take(value));
}

Result<ExprPtr> strptime_bigquery(Call& c) {
  return fn("PARSE_TIMESTAMP", converted(c.take(2), kStrftimeToBigQuery), c.take(1));
}
bool literal_second(const Call& c) { return c.n() == 2 && is_plain_string(c.arg(2)); }
// Java's parse patterns, lenient about padding; literal letters quoted.
ExprPtr java_parse_pattern(ExprPtr format) {
  if (auto text = plain_string_text(format.get())) return str(gen::convert_format_to_java(*text, false));
  return format;
}
Result<ExprPtr> strptime_hive(Call& c) {
  ExprPtr parsed = fn("UNIX_TIMESTAMP", c.take(1), java_parse_pattern(c.take(2)));
  return cast_to(fn("FROM_UNIXTIME", std::move(parsed)), timestamp_type());
}
Result<ExprPtr> strptime_spark(Call& c) { return fn("TO_TIMESTAMP", c.take(1), java_parse_pattern(c.take(2))); }
Result<ExprPtr> strptime_presto(Call& c) { return in_mysql_directives(c, "DATE_PARSE", 1, 2); }
// STR_TO_DATE gives a DATE for a format without a time: STRPTIME's value is a timestamp.
Result<ExprPtr> strptime_mysql(Call& c) {
  auto parsed = in_mysql_directives(c, "STR_TO_DATE", 1, 2);
  if (!parsed) return parsed;
  return cast_to(std::move(*parsed), timestamp_type());
}

// ---- DATE_FORMAT -------------------------------------------------------------------------

bool from_presto(const Call& c) { return c.n() >= 2 && kPrestoFamily.contains(c.source()); }
bool from_presto_literal(const Call& c) { return from_presto(c) && is_plain_string(c.arg(2)); }
// MySQL's and Presto's %f is six places of the second, Spark's SSSSSS; Hive's S counts
// milliseconds, so there it is noted.
Result<ExprPtr> percent_format_hive(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  std::optional<std::string> missing = mysql_directive_without_java_form(format);
  if (!missing && c.target() == D::Hive) missing = gen::first_directive_of(format, "f");
  if (auto noted = note_missing(c, "a DATE_FORMAT format with ", missing); !noted) return std::unexpected(std::move(noted.error()));
  return fn("DATE_FORMAT", c.take(1), str(mysql_format_to_java(format, JavaNumbers::Padded)));
}
Result<ExprPtr> presto_format_presto(Call& c) {
  return fn("DATE_FORMAT", c.take(1), converted(c.take(2), kCollapseMysqlTime));
}

std::string mysql_to_strftime(std::string_view text) { return convert_format(text, kMysqlToStrftime); }
bool from_mysql(const Call& c) { return c.n() >= 2 && kMySqlFamily.contains(c.source()); }
// A generic DATE_FORMAT with percent directives reads them as MySQL does, as the MySQL targets
// keep it.
bool generic_percent_literal(const Call& c) {
  const auto text = c.n() >= 2 && c.source() == D::Generic ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && text->find('%') != std::string_view::npos;
}
bool from_mysql_literal(const Call& c) {
  return (from_mysql(c) && is_plain_string(c.arg(2))) || generic_percent_literal(c);
}
Result<ExprPtr> mysql_format_postgres(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a DATE_FORMAT format with ", gen::mysql_directive_without_postgres_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  std::string text = gen::convert_mysql_format_to_postgres(format);
  // MySQL reads a date from text; PostgreSQL's TO_CHAR of an untyped text is ambiguous.
  return fn("TO_CHAR", text_as_timestamp(c.take(1)), str(std::move(text)));
}
Result<void> note_mysql_weeks(const Call& c) {
  const std::string what = "a " + std::string(c.key) + " format with ";
  return note_missing(c, what, gen::mysql_directive_without_strftime_form(*plain_string_text(c.arg(2))));
}
// MySQL's unpadded fields and 12-hour forms, which DuckDB spells otherwise, after the
// directives strftime shares.
constexpr FormatStep kMysqlToDuckdbSteps[] = {
    {"%e", "%-d"}, {"%c", "%-m"}, {"%k", "%-H"}, {"%l", "%-I"}, {"%h", "%I"}, {"%r", "%I:%M:%S %p"},
};
std::string mysql_to_duckdb(std::string_view text) { return convert_format(mysql_to_strftime(text), kMysqlToDuckdbSteps); }
// MySQL reads a date from text; DuckDB's STRFTIME takes a date or timestamp only.
Result<ExprPtr> mysql_format_duckdb(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  return fn("STRFTIME", text_as_timestamp(c.take(1)), str(mysql_to_duckdb(*plain_string_text(c.arg(2)))));
}
Result<ExprPtr> mysql_format_bigquery(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  const std::string strftime = mysql_to_strftime(*plain_string_text(c.arg(2)));
  return fn("FORMAT_DATE", str(convert_format(strftime, kStrftimeToBigQuery)), c.take(1));
}
// SQLite's STRFTIME takes the format first and has no names of months or weekdays (spelt out
// for DATE_FORMAT), no unpadded fields, no 12-hour clock, no microseconds and none of MySQL's
// week counts (%W and %f mean other things there): a MySQL format with any of those keeps the
// call, noted.
constexpr std::string_view kSqliteReadsMysql = "YmdHisSTjw%";
constexpr std::string_view kSqliteSpellsMysql = "YmdHisSTjw%WMab";
bool mysql_literal(const Call& c) { return from_mysql_literal(c) || from_presto_literal(c); }
// MySQL's specifiers in a format that is not a literal cannot be moved to another's.
bool mysql_format_unread_elsewhere(const Call& c) {
  return from_mysql(c) && !is_plain_string(c.arg(2)) && !kMySqlFamily.contains(c.target()) && c.target() != D::Generic;
}
bool mysql_format_sqlite_reads(const Call& c) {
  return mysql_literal(c) && percent_format_of(*plain_string_text(c.arg(2)), kSqliteSpellsMysql);
}
Result<ExprPtr> mysql_format_sqlite(Call& c) {
  return sqlite_formatted(mysql_to_strftime(*plain_string_text(c.arg(2))), c.take(1));
}
// MySQL's FROM_UNIXTIME(seconds, format) formats the seconds' date and time, which STRFTIME
// reads from seconds with the 'unixepoch' modifier.
bool epoch_format(const Call& c) { return c.n() == 2 && from_mysql_literal(c); }
bool epoch_format_sqlite_reads(const Call& c) {
  return epoch_format(c) && percent_format_of(*plain_string_text(c.arg(2)), kSqliteReadsMysql);
}
Result<ExprPtr> epoch_format_sqlite(Call& c) {
  ExprPtr f = str(mysql_to_strftime(*plain_string_text(c.arg(2))));
  ExprPtr seconds = c.copy(1);
  ExprPtr formatted = fn("STRFTIME", std::move(f), c.take(1), str("unixepoch"));
  return from_mysql(c) ? null_before_epoch(std::move(seconds), std::move(formatted)) : std::move(formatted);
}
// Elsewhere the seconds become a timestamp that is formatted; MySQL gives NULL before 1970.
ExprPtr epoch_text(const Call& c, ExprPtr seconds, ExprPtr formatted) {
  return from_mysql(c) ? null_before_epoch(std::move(seconds), std::move(formatted)) : std::move(formatted);
}
// Redshift's and T-SQL's time of the seconds: the conversion node, which each writes in its
// own form (Redshift has no TO_TIMESTAMP of a number).
ExprPtr seconds_time(Call& c) {
  if (c.target() == D::PostgreSQL) return fn("TO_TIMESTAMP", c.take(1));
  UnixToTime u;
  u.this_ = c.take(1);
  return make_node(Kind::UnixToTime, std::move(u));
}
Result<ExprPtr> epoch_format_postgres(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a FROM_UNIXTIME format with ", gen::mysql_directive_without_postgres_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  ExprPtr seconds = c.copy(1);
  ExprPtr text = fn("TO_CHAR", seconds_time(c), str(gen::convert_mysql_format_to_postgres(format)));
  return epoch_text(c, std::move(seconds), std::move(text));
}
Result<ExprPtr> epoch_format_duckdb(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  ExprPtr seconds = c.copy(1);
  ExprPtr text = fn("STRFTIME", fn("TO_TIMESTAMP", c.take(1)), str(mysql_to_duckdb(*plain_string_text(c.arg(2)))));
  return epoch_text(c, std::move(seconds), std::move(text));
}
Result<ExprPtr> epoch_format_bigquery(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  const std::string strftime = mysql_to_strftime(*plain_string_text(c.arg(2)));
  ExprPtr seconds = c.copy(1);
  ExprPtr text = fn("FORMAT_TIMESTAMP", str(convert_format(strftime, kStrftimeToBigQuery)), fn("TIMESTAMP_SECONDS", c.take(1)));
  return epoch_text(c, std::move(seconds), std::move(text));
}
// The targets that format the seconds' time as they format MySQL's DATE_FORMAT of it.
constexpr DialectSet kFormatsOfEpochTime{D::Oracle, D::Snowflake, D::Trino,      D::Presto, D::Athena, D::Dune,  D::Hive,
                                         D::Spark,  D::Databricks, D::DataFusion, D::Dremio, D::Drill, D::Exasol, D::Teradata};
// MySQL's and ClickHouse's FROM_UNIXTIME(seconds, format) for a target with no such call, or
// one whose format reads other letters.
bool formatted_epoch_elsewhere(const Call& c) {
  constexpr DialectSet kOwnFormattedEpoch{D::MySQL,     D::SingleStore, D::TiDB,   D::Doris,
                                          D::StarRocks, D::ClickHouse,  D::Generic};
  const bool source = kOwnFormattedEpoch.contains(c.source()) && c.source() != D::Generic;
  return c.n() == 2 && source && !kOwnFormattedEpoch.contains(c.target());
}
// Elsewhere the seconds' time is formatted as MySQL's DATE_FORMAT of it is on the target.
Result<ExprPtr> epoch_format_of_time(Call& c) {
  ExprPtr format = c.take(2);
  return normalize_in_context(fn("DATE_FORMAT", fn("FROM_UNIXTIME", c.take(1)), std::move(format)),
                              NormalizationContext{c.source(), c.target(), c.context.strict, c.context.notes});
}
Result<ExprPtr> mysql_format_sqlite_lacks(Call& c) {
  const std::string_view read = c.key == "DATE_FORMAT" ? kSqliteSpellsMysql : kSqliteReadsMysql;
  const auto missing = directive_outside(*plain_string_text(c.arg(2)), read);
  if (auto noted = note_missing(c, "a " + ascii_uppercase(c.function().name) + " format with ", missing); !noted)
    return std::unexpected(std::move(noted.error()));
  return keep_call(c);
}
// ClickHouse's formatDateTime shares most of MySQL's specifiers; it takes no text for a date.
Result<ExprPtr> mysql_format_clickhouse(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a DATE_FORMAT format with ", gen::mysql_directive_without_clickhouse_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  std::string text = gen::convert_mysql_format_to_clickhouse(format);
  return fn("formatDateTime", text_as_timestamp(c.take(1)), str(std::move(text)));
}

// Any other source: a Java-style pattern (Hive family) or a format passed on as written.
bool other_source(const Call& c) { return c.n() >= 2; }
bool hive_source(const Call& c) { return kHive.contains(c.source()); }
ExprPtr hive_format_value(Call& c) {
  ExprPtr v = c.take(1);
  if (!hive_source(c)) return v;
  const D t = c.target();
  if (is_plain_string(v.get())) {
    if (t == D::DuckDB || kPrestoFamily.contains(t)) return cast_to(std::move(v), timestamp_type());
    if (t == D::BigQuery) return cast_to(std::move(v), custom_type("DATETIME"));
    return v;
  }
  if (kPrestoFamily.contains(t) && v->kind() == Kind::Cast && std::holds_alternative<DataType::Date>(v->as<Cast>().to.v))
    return cast_to(std::move(v), timestamp_type());
  return v;
}
Result<ExprPtr> java_format_postgres(Call& c) { return fn("TO_CHAR", c.take(1), converted(c.take(2), kJavaToOracle)); }
// A Java pattern's fractions of the second by the target's own directives (`steps`) before its
// other letters are read; a fraction left without one is noted.
Result<ExprPtr> java_format_fractions(Call& c, bool literal, FormatTable steps) {
  if (!literal) return c.take(2);
  const std::string_view pattern = *plain_string_text(c.arg(2));
  std::vector<FormatStep> dropped(steps.begin(), steps.end());
  for (FormatStep& step : dropped) step.to = {};
  if (auto noted = note_missing(c, "a DATE_FORMAT pattern with ", java_fraction_without_form(convert_format(pattern, dropped), ""));
      !noted)
    return std::unexpected(std::move(noted.error()));
  return str(java_format_to_strptime(convert_format(pattern, steps)));
}
// BigQuery writes a fraction with its seconds.
constexpr FormatStep kJavaFractionsToBigQuery[] = {{"ss.SSSSSS", "%E6S"}, {"ss.SSS", "%E3S"}};
Result<ExprPtr> java_format_bigquery(Call& c) {
  auto f = java_format_fractions(c, is_plain_string(c.arg(2)), kJavaFractionsToBigQuery);
  if (!f) return f;
  return fn("FORMAT_DATE", std::move(*f), hive_format_value(c));
}
// A format in a column, or from outside the Hive family, is handed over as written.
Result<ExprPtr> java_format_duckdb(Call& c) {
  ExprPtr f = c.take(2);
  return fn("STRFTIME", hive_format_value(c), std::move(f));
}
// Presto's %f writes six digits of the second.
Result<ExprPtr> java_format_presto(Call& c) {
  if (!hive_source(c)) return fn_list("DATE_FORMAT", c.take_all());
  ExprPtr f = c.take(2);
  if (auto text = plain_string_text(f.get())) {
    if (auto noted = note_missing(c, "a DATE_FORMAT pattern with ", java_fraction_without_form(*text, "6")); !noted)
      return std::unexpected(std::move(noted.error()));
    f = str(java_pattern_to_mysql(*text));
  }
  return fn("DATE_FORMAT", hive_format_value(c), std::move(f));
}

// T-SQL's FORMAT reads .NET strings: MySQL's specifiers and Java's patterns reach them through
// strftime's directives, with literal text escaped as for STRFTIME.
Result<ExprPtr> dotnet_format_of(Call& c, std::string_view what, const std::string& strftime, ExprPtr value) {
  if (auto noted = note_missing(c, what, gen::directive_without_dotnet_form(strftime)); !noted)
    return std::unexpected(std::move(noted.error()));
  return fn("FORMAT", std::move(value), str(gen::convert_format_to_dotnet(strftime)));
}
Result<ExprPtr> dotnet_format(Call& c, std::string_view what, const std::string& strftime) {
  return dotnet_format_of(c, what, strftime, text_as_timestamp(c.take(1)));
}
Result<ExprPtr> mysql_format_tsql(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  return dotnet_format(c, "a DATE_FORMAT format with ", mysql_to_duckdb(*plain_string_text(c.arg(2))));
}
// T-SQL's DATEADD counts whole seconds, so a fraction of the seconds MySQL would show in %f is
// noted; Fabric's counts microseconds.
Result<ExprPtr> epoch_format_tsql(Call& c) {
  if (auto noted = note_mysql_weeks(c); !noted) return std::unexpected(std::move(noted.error()));
  const std::string_view format = *plain_string_text(c.arg(2));
  if (c.target() == D::TSQL && has_directive_in(format, "f"))
    if (auto noted = note_unkept(c.context, "a FROM_UNIXTIME format with %f"); !noted)
      return std::unexpected(std::move(noted.error()));
  const std::string strftime = mysql_to_duckdb(format);
  ExprPtr seconds = c.copy(1);
  auto text = dotnet_format_of(c, "a FROM_UNIXTIME format with ", strftime, seconds_time(c));
  if (!text) return text;
  return epoch_text(c, std::move(seconds), std::move(*text));
}
bool java_literal(const Call& c) { return c.n() == 2 && hive_source(c) && is_plain_string(c.arg(2)); }
// MySQL's, Presto's and Java's format models are read from a literal only.
bool source_format_model(const Call& c) { return c.n() == 2 && (from_mysql(c) || from_presto(c) || hive_source(c)); }
// A Java pattern's letter runs as strftime's directives, for a target whose fractions of the
// second have the lengths `digits` and whose elements `gap` finds missing: a run, a fraction or
// a directive with none there is noted.
using FormatGap = std::optional<std::string> (*)(std::string_view);
Result<std::string> java_pattern_as_strftime(const Call& c, std::string_view digits, FormatGap gap) {
  const std::string_view pattern = *plain_string_text(c.arg(2));
  std::string strftime = java_pattern_to_strftime(pattern, true);
  auto missing = java_letters_without_strftime_form(pattern);
  if (!missing) missing = java_fraction_without_form(pattern, digits);
  if (!missing && gap) missing = gap(strftime);
  if (auto noted = note_missing(c, "a DATE_FORMAT pattern with ", missing); !noted)
    return std::unexpected(std::move(noted.error()));
  return strftime;
}
Result<ExprPtr> java_format_tsql(Call& c) {
  auto strftime = java_pattern_as_strftime(c, "36", nullptr);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return dotnet_format(c, "a DATE_FORMAT pattern with ", *strftime);
}
// The MySQL family's DATE_FORMAT reads %-specifiers, six digits of the second only.
Result<ExprPtr> java_format_mysql(Call& c) {
  auto strftime = java_pattern_as_strftime(c, "6", gen::directive_without_mysql_form);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return fn("DATE_FORMAT", c.take(1), str(gen::convert_format_to_mysql(*strftime)));
}
// DuckDB's STRFTIME has every strftime element a Java letter run reads as; %g writes the
// milliseconds.
constexpr FormatStep kMillisToDuckdb[] = {{"%L", "%g"}};
Result<ExprPtr> java_format_duckdb_literal(Call& c) {
  auto strftime = java_pattern_as_strftime(c, "36", nullptr);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return fn("STRFTIME", hive_format_value(c), str(convert_format(*strftime, kMillisToDuckdb)));
}
// BigQuery writes a fraction of the second only with its seconds and has no unpadded numbers.
constexpr FormatStep kSecondFractionsToBigQuery[] = {{"%S.%f", "%E6S"}, {"%S.%L", "%E3S"}};
constexpr FormatStep kFractionsWithSeconds[] = {{"ss.SSSSSS", ""}, {"ss.SSS", ""}};
Result<ExprPtr> java_format_bigquery_literal(Call& c) {
  const std::string apart = convert_format(*plain_string_text(c.arg(2)), kFractionsWithSeconds);
  if (auto noted = note_missing(c, "a DATE_FORMAT pattern with ", java_fraction_without_form(apart, "")); !noted)
    return std::unexpected(std::move(noted.error()));
  auto strftime = java_pattern_as_strftime(c, "36", nullptr);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  std::string format = convert_format(*strftime, kSecondFractionsToBigQuery);
  if (auto noted = note_missing(c, "a DATE_FORMAT pattern with ", directive_without_bigquery_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  return fn("FORMAT_DATE", str(std::move(format)), hive_format_value(c));
}
// TO_CHAR's format models: PostgreSQL's MS and US, Oracle's and Snowflake's FF3 and FF6. Spark
// reads a date from text; TO_CHAR of a text has no format or is ambiguous.
template <FormatGap gap, std::string (*model)(std::string_view)>
Result<ExprPtr> java_format_model(Call& c) {
  auto strftime = java_pattern_as_strftime(c, "36", gap);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return fn("TO_CHAR", text_as_timestamp(c.take(1)), str(model(*strftime)));
}
Result<ExprPtr> java_format_sqlite(Call& c) {
  auto strftime = java_pattern_as_strftime(c, "3", directive_without_sqlite_form_or_name);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return sqlite_formatted(convert_format(*strftime, kSecondsWithMillis), c.take(1));
}
bool java_format(const Call& c) { return c.n() == 2 && hive_source(c); }

// ---- STR_TO_DATE -------------------------------------------------------------------------

// MySQL's STR_TO_DATE gives a DATETIME where its format names a date and a time of day (%M is
// the month's name, %i the minutes), a DATE where it names no time of day, a TIME where it
// names no date: that type, none for a DATETIME.
std::optional<DataType> mysql_parse_type(std::string_view format) {
  const bool time_of_day = has_directive_in(format, "HkIhliSsfprT");
  const bool date = !time_of_day || has_directive_in(format, "YymcdejabMWDUuVvXxw");
  if (time_of_day && date) return std::nullopt;
  return date ? DataType{DataType::Date{}} : DataType{DataType::Time{}};
}
bool is_date(const std::optional<DataType>& type) { return type && std::holds_alternative<DataType::Date>(type->v); }
// `parsed`, a timestamp, cast to the type STR_TO_DATE gives for `format`.
ExprPtr as_mysql_parses(ExprPtr parsed, std::string_view format) {
  auto type = mysql_parse_type(format);
  return type ? cast_to(std::move(parsed), std::move(*type)) : parsed;
}
// STR_TO_DATE's literal format in MySQL's specifiers: a generic call writes strftime's.
std::string mysql_parse_format(const Call& c) {
  const std::string_view text = *plain_string_text(c.arg(2));
  return kMySqlFamily.contains(c.source()) ? std::string(text) : gen::convert_format_to_mysql(text);
}
// Presto's DATE_PARSE reads MySQL's specifiers.
Result<ExprPtr> date_parse_as_parsed(Call& c) {
  const std::string format = mysql_parse_format(c);
  return as_mysql_parses(fn("DATE_PARSE", c.take(1), str(format)), format);
}
Result<ExprPtr> date_parse_as_date(Call& c) {
  return cast_to(fn("DATE_PARSE", c.take(1), c.take(2)), DataType{DataType::Date{}});
}
// TO_DATE drops a time of day, so a format with one is read by TO_TIMESTAMP; the format's
// specifiers become the TO_CHAR elements that read them.
Result<ExprPtr> str_to_date_postgres(Call& c) {
  if (!is_plain_string(c.arg(2))) return cast_to(fn("TO_DATE", c.take(1), c.take(2)), timestamp_type());
  const std::string format = mysql_parse_format(c);
  if (auto noted = note_missing(c, "a STR_TO_DATE format with ", gen::mysql_directive_without_postgres_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  auto type = mysql_parse_type(format);
  ExprPtr f = str(gen::convert_mysql_format_to_postgres(format));
  if (is_date(type)) return fn("TO_DATE", c.take(1), std::move(f));
  // TO_TIMESTAMP gives a TIMESTAMPTZ.
  return cast_to(fn("TO_TIMESTAMP", c.take(1), std::move(f)), type ? std::move(*type) : timestamp_type());
}

// DuckDB parses with STRPTIME, which fails where MySQL gives NULL (TRY_STRPTIME does not),
// into a timestamp: a format without a time of day gives MySQL's DATE, one without a date its
// TIME. MySQL's week counts and ordinal days have no DuckDB directive to parse by.
constexpr std::string_view kDuckdbParsesMysql = "YymcdeHkIhliSsfprTjabMW%";
Result<ExprPtr> str_to_date_duckdb(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a STR_TO_DATE format with ", directive_outside(format, kDuckdbParsesMysql)); !noted)
    return std::unexpected(std::move(noted.error()));
  return as_mysql_parses(fn("TRY_STRPTIME", c.take(1), str(mysql_to_duckdb(format))), format);
}
Result<ExprPtr> str_to_date_unread(Call& c) {
  if (auto noted = note_unkept(c.context, ascii_uppercase(c.function().name) + " with a format that is not a literal"); !noted)
    return std::unexpected(std::move(noted.error()));
  return keep_call(c);
}

// Oracle parses with format models, T-SQL with CONVERT's numbered styles, which the T-SQL
// rules pick for the parse node's strftime format (a format no style reads is noted there).
ExprPtr strftime_parse_node(ExprPtr text, std::string format) {
  StrToTime parse;
  parse.this_ = std::move(text);
  parse.format = std::move(format);
  return make_node(Kind::StrToTime, std::move(parse));
}
Result<ExprPtr> strptime_oracle(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_oracle_form(format)); !noted)
    return std::unexpected(std::move(noted.error()));
  return fn("TO_TIMESTAMP", c.take(1), str(gen::oracle_format_model(format)));
}
Result<ExprPtr> strptime_tsql(Call& c) { return strftime_parse_node(c.take(1), std::string(*plain_string_text(c.arg(2)))); }

// MySQL's STR_TO_DATE in strftime's directives; one with none (a week count, an ordinal day
// with its suffix) is noted.
Result<std::string> mysql_parse_as_strftime(const Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a STR_TO_DATE format with ", directive_outside(format, kDuckdbParsesMysql)); !noted)
    return std::unexpected(std::move(noted.error()));
  return mysql_to_duckdb(format);
}
// Oracle has no time of day without a date: TO_DATE for a date, TO_TIMESTAMP for both.
Result<ExprPtr> str_to_date_oracle(Call& c) {
  const std::string_view format = *plain_string_text(c.arg(2));
  const auto type = mysql_parse_type(format);
  if (type && !is_date(type)) {
    if (auto noted = note_unkept(c.context, "a STR_TO_DATE format without a date"); !noted)
      return std::unexpected(std::move(noted.error()));
    return keep_call(c);
  }
  auto strftime = mysql_parse_as_strftime(c);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  if (!directive_outside(format, kDuckdbParsesMysql))
    if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_oracle_form(*strftime)); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn(type ? "TO_DATE" : "TO_TIMESTAMP", c.take(1), str(gen::oracle_format_model(*strftime)));
}
// The parse as a node of its own, which each target's writer spells with its own call and format notation.
Result<ExprPtr> str_to_date_node(Call& c) {
  auto strftime = mysql_parse_as_strftime(c);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  const std::string format(*plain_string_text(c.arg(2)));
  if (!is_date(mysql_parse_type(format))) return as_mysql_parses(strftime_parse_node(c.take(1), std::move(*strftime)), format);
  StrToDate parse;
  parse.this_ = c.take(1);
  parse.format = std::move(*strftime);
  return make_node(Kind::StrToDate, std::move(parse));
}

// A format that reads a date alone.
bool literal_date_format(const Call& c) {
  return literal_second(c) && is_date(mysql_parse_type(*plain_string_text(c.arg(2))));
}

// ---- TO_DATE -----------------------------------------------------------------------------

bool doris_one(const Call& c) { return c.n() == 1 && (c.source() == D::Doris || c.source() == D::StarRocks); }
Result<ExprPtr> cast_date(Call& c) { return cast_to(c.take(1), DataType{DataType::Date{}}); }
Result<ExprPtr> date_call(Call& c) { return fn("DATE", c.take(1)); }
Result<ExprPtr> to_date_one(Call& c) { return fn("TO_DATE", c.take(1)); }

bool hive_default_format(const Call& c) {
  if (!kHive.contains(c.source())) return false;
  if (c.n() == 1) return true;
  auto text = plain_string_text(c.arg(2));
  return c.n() == 2 && text && *text == "yyyy-MM-dd";
}
Result<ExprPtr> try_to_date_snowflake(Call& c) { return fn("TRY_TO_DATE", c.take(1), str("yyyy-mm-DD")); }
Result<ExprPtr> try_cast_date(Call& c) { return try_cast_to(c.take(1), DataType{DataType::Date{}}); }
// Snowflake's TO_DATE and TRY_TO_DATE of a value alone are its casts to DATE, as DuckDB's are.
bool snowflake_one(const Call& c) { return c.n() == 1 && c.source() == D::Snowflake; }
Result<ExprPtr> timestamp_then_date(Call& c) {
  return cast_to(cast_to(c.take(1), timestamp_type()), DataType{DataType::Date{}});
}
bool hive_literal_format(const Call& c) { return c.n() == 2 && kHive.contains(c.source()) && is_plain_string(c.arg(2)); }
Result<ExprPtr> to_date_bigquery(Call& c) {
  std::string f(*plain_string_text(c.arg(2)));
  static constexpr FormatStep kSteps[] = {{"yyyy", "YYYY"}, {"dd", "DD"}};
  f = convert_format(f, kSteps);
  Cast safe;
  safe.this_ = c.take(1);
  safe.to = timestamp_type();
  safe.format = str(std::move(f));
  return cast_to(make_node(Kind::SafeCast, std::move(safe)), DataType{DataType::Date{}});
}
Result<ExprPtr> to_date_snowflake(Call& c) { return fn("TRY_TO_DATE", c.take(1), c.take(2)); }
Result<ExprPtr> to_date_duckdb(Call& c) {
  ExprPtr parsed = fn("TRY_STRPTIME", c.take(1), str(java_format_to_strptime(*plain_string_text(c.arg(2)))));
  return cast_to(cast_to(std::move(parsed), timestamp_type()), DataType{DataType::Date{}});
}
Result<ExprPtr> to_date_presto(Call& c) {
  constexpr FormatStep kSteps[] = {{"yyyy", "%Y"}, {"SSSSSS", "%f"}, {"MM", "%m"}, {"dd", "%d"},
                                   {"HH", "%H"},   {"mm", "%M"},     {"ss", "%S"}, {"yy", "%y"}};
  ExprPtr f = str(convert_format(*plain_string_text(c.arg(2)), kSteps));
  return cast_to(fn("DATE_PARSE", c.take(1), std::move(f)), DataType{DataType::Date{}});
}
Result<ExprPtr> to_date_two(Call& c) { return fn("TO_DATE", c.take(1), c.take(2)); }
bool hive_two(const Call& c) { return c.n() == 2 && kHive.contains(c.source()); }

bool names_time_of_day(std::string_view strftime) {
  for (std::string_view token : {"%H", "%I", "%M", "%S", "%f", "%p", "%-H", "%-I", "%-M", "%-S"})
    if (strftime.find(token) != std::string_view::npos) return true;
  return false;
}
// STR_TO_DATE gives a DATETIME exactly when the format names a time of day: TO_DATE is a date,
// TO_TIMESTAMP a timestamp, whichever fields the format names.
ExprPtr mysql_parse_of(Call& c, const std::string& strftime) {
  ExprPtr parsed = fn("STR_TO_DATE", c.take(1), str(gen::convert_format_to_mysql(strftime)));
  const bool date = c.key == "TO_DATE";
  if (date == names_time_of_day(strftime)) return fn(date ? "DATE" : "TIMESTAMP", std::move(parsed));
  return parsed;
}

// TO_DATE and TO_TIMESTAMP with a format model (DD/MM/YYYY HH24:MI:SS) of PostgreSQL, Redshift,
// Oracle or Teradata: MySQL's STR_TO_DATE reads its own specifiers and would match nothing.
bool format_model_parse(const Call& c) {
  return c.n() == 2 && is_plain_string(c.arg(2)) &&
         DialectSet{D::PostgreSQL, D::Redshift, D::Oracle, D::Teradata}.contains(c.source());
}
// Their TO_DATE and TO_TIMESTAMP read a Java pattern or no format at all.
constexpr DialectSet kParseNodeTargets{D::Hive, D::Spark, D::Databricks, D::SQLite, D::ClickHouse};
// Their TO_TIMESTAMP gives a TIMESTAMPTZ.
constexpr DialectSet kZonedParseTargets{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave};
// The parse by a format model as its own node, which each target spells with its own call and
// format notation (or notes where it has none).
// A model element with no strftime directive (MS, US, FF3, a week) is noted.
Result<std::string> format_model_as_strftime(const Call& c) {
  const std::string_view model = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a " + std::string(c.key) + " format with ", oracle_model_to_strftime(model).missing);
      !noted)
    return std::unexpected(std::move(noted.error()));
  static constexpr FormatStep kMeridiem[] = {{"AM", "%p"}, {"PM", "%p"}};
  return convert_format(convert_format(ascii_uppercase(model), kFormatModelToStrftime), kMeridiem);
}
Result<ExprPtr> format_model_str_to_date(Call& c) {
  auto converted = format_model_as_strftime(c);
  if (!converted) return std::unexpected(std::move(converted.error()));
  std::string format = std::move(*converted);
  if (c.key != "TO_DATE") return strftime_parse_node(c.take(1), std::move(format));
  StrToDate parse;
  parse.format = std::move(format);
  parse.this_ = c.take(1);
  return make_node(Kind::StrToDate, std::move(parse));
}
// Oracle's TO_TIMESTAMP gives a timestamp without a zone, PostgreSQL's a TIMESTAMPTZ.
bool oracle_model_parse(const Call& c) { return c.source() == D::Oracle && format_model_parse(c); }
Result<ExprPtr> format_model_timestamp(Call& c) {
  return cast_to(fn("TO_TIMESTAMP", c.take(1), c.take(2)), timestamp_type());
}
Result<ExprPtr> str_to_date_mysql(Call& c) {
  auto strftime = format_model_as_strftime(c);
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  return mysql_parse_of(c, *strftime);
}

// Oracle's DATE holds a time of day: its TO_DATE by a model that names one is the other
// dialects' timestamp parse, whose time their date parse would drop.
bool oracle_timed_model(const Call& c) {
  return c.source() == D::Oracle && format_model_parse(c) &&
         names_time_of_day(oracle_model_to_strftime(*plain_string_text(c.arg(2))).format);
}
template <Builder B>
Result<ExprPtr> as_timestamp_parse(Call& c) {
  c.key = "TO_TIMESTAMP";
  return B(c);
}
Result<ExprPtr> timestamp_parse_call(Call& c) { return fn("TO_TIMESTAMP", c.take(1), c.take(2)); }

// TO_DATE and TO_TIMESTAMP with a Java pattern (yyyy-MM-dd HH:mm:ss) of the Hive family or
// Drill, read by letter runs into MySQL's specifiers. A letter run without a specifier (a week
// number, a zone name) or a directive MySQL lacks is noted. TO_DATE is a date, TO_TIMESTAMP a
// timestamp, whichever fields the pattern names.
bool java_pattern_parse(const Call& c) {
  return c.n() == 2 && is_plain_string(c.arg(2)) && (kHive.contains(c.source()) || c.source() == D::Drill);
}
Result<ExprPtr> java_pattern_str_to_date(Call& c) {
  const std::string_view pattern = *plain_string_text(c.arg(2));
  const std::string strftime = java_pattern_to_strftime(pattern, false);
  if (auto noted = note_missing(c, "a date pattern with ", java_letters_without_strftime_form(pattern)); !noted)
    return std::unexpected(std::move(noted.error()));
  if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_mysql_form(strftime)); !noted)
    return std::unexpected(std::move(noted.error()));
  return mysql_parse_of(c, strftime);
}
bool hive_one_arg(const Call& c) { return c.n() == 1 && kHive.contains(c.source()); }
// Elsewhere the pattern's parse is its node, which the target's writer spells with its own call
// and notation (or notes); their TO_DATE and TO_TIMESTAMP read another notation or none.
Result<ExprPtr> java_pattern_node(Call& c) {
  const std::string_view pattern = *plain_string_text(c.arg(2));
  if (auto noted = note_missing(c, "a date pattern with ", java_letters_without_strftime_form(pattern)); !noted)
    return std::unexpected(std::move(noted.error()));
  std::string strftime = java_pattern_to_strftime(pattern, false);
  if (c.key != "TO_DATE") {
    ExprPtr parsed = strftime_parse_node(c.take(1), std::move(strftime));
    return kZonedParseTargets.contains(c.context.target) ? cast_to(std::move(parsed), timestamp_type()) : std::move(parsed);
  }
  StrToDate parse;
  parse.this_ = c.take(1);
  parse.format = std::move(strftime);
  return make_node(Kind::StrToDate, std::move(parse));
}
constexpr DialectSet kJavaParseNodeTargets{D::PostgreSQL, D::Redshift,   D::Materialize, D::RisingWave, D::Oracle,
                                           D::SQLite,     D::ClickHouse, D::Vertica,     D::Exasol,     D::Teradata,
                                           D::CockroachDB, D::DataFusion, D::Dremio,     D::Druid,      D::Solr,
                                           D::Tableau,    D::HANA};

// TO_DATE and TO_TIMESTAMP with a Snowflake format model (YYYY-MM-DD HH24:MI:SS), read into
// strftime's directives; an element without one is noted.
bool snowflake_model_parse(const Call& c) {
  const auto text = c.n() == 2 && c.source() == D::Snowflake ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && text->find('%') == std::string_view::npos;
}
// FF3's three digits are strftime's milliseconds (%g), which a parse reads as `millis`: MySQL's
// %f reads up to six digits. FF9's nine (%n) have no directive to parse by.
Result<std::string> snowflake_model_as_strftime(const Call& c, std::string_view millis) {
  dialects::snowflake::StrftimeFormat converted = dialects::snowflake::snowflake_model_to_strftime(*plain_string_text(c.arg(2)));
  if (!converted.missing && converted.format.find("%n") != std::string::npos) converted.missing = "FF9";
  if (auto noted = note_missing(c, "a " + std::string(c.key) + " format with ", converted.missing); !noted)
    return std::unexpected(std::move(noted.error()));
  const FormatStep steps[] = {{"%g", millis}};
  return convert_format(converted.format, steps);
}
Result<ExprPtr> snowflake_model_mysql(Call& c) {
  auto strftime = snowflake_model_as_strftime(c, "%f");
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_mysql_form(*strftime)); !noted)
    return std::unexpected(std::move(noted.error()));
  return mysql_parse_of(c, *strftime);
}
// The parse as its node, which the target's writer spells with its own call (or notes).
Result<ExprPtr> snowflake_model_node(Call& c) {
  auto strftime = snowflake_model_as_strftime(c, "%L");
  if (!strftime) return std::unexpected(std::move(strftime.error()));
  if (c.key != "TO_DATE") return strftime_parse_node(c.take(1), std::move(*strftime));
  StrToDate parse;
  parse.this_ = c.take(1);
  parse.format = std::move(*strftime);
  return make_node(Kind::StrToDate, std::move(parse));
}
// PostgreSQL's TO_TIMESTAMP gives a TIMESTAMPTZ, Snowflake's a timestamp without a zone.
Result<ExprPtr> snowflake_model_postgres(Call& c) {
  auto parsed = snowflake_model_node(c);
  if (!parsed) return parsed;
  return cast_to(std::move(*parsed), timestamp_type());
}

// ---- between DuckDB's STRFTIME and Snowflake's TO_CHAR ---------------------------------------

// Snowflake has no STRFTIME: the typed format node is written as its TO_CHAR model, whose
// elements lacking a directive's counterpart are noted there.
Result<ExprPtr> strftime_snowflake(Call& c) {
  const auto text = plain_string_text(c.arg(strftime_format(c)));
  if (!text) return unkept(c.context, "STRFTIME with a format known when the query runs", std::move(c.node));
  TimeToStr t;
  t.format = std::string(*text);
  t.this_ = text_as_timestamp(c.take(strftime_value(c)));
  return make_node(Kind::TimeToStr, std::move(t));
}
// ClickHouse's formatDateTime names the minutes %i and the month %M; a directive it has no
// form for is noted. It takes no text for a date.
Result<ExprPtr> strftime_clickhouse(Call& c) {
  const auto text = plain_string_text(c.arg(strftime_format(c)));
  if (!text) return unkept(c.context, "STRFTIME with a format known when the query runs", std::move(c.node));
  if (auto noted = note_missing(c, "a strftime format with ", gen::directive_without_clickhouse_form(*text)); !noted)
    return std::unexpected(std::move(noted.error()));
  const std::string format = gen::convert_format_to_clickhouse(*text);
  return fn("formatDateTime", text_as_timestamp(c.take(strftime_value(c))), str(format));
}

// Snowflake's TO_CHAR of a date or time reads a format model; DuckDB's STRFTIME, to which it
// is renamed, reads strftime's directives. A model with a percent sign is taken as strftime's.
bool snowflake_model_to_duckdb(const Call& c) {
  const auto text = c.n() == 2 && c.source() == D::Snowflake ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && text->find('%') == std::string_view::npos;
}
Result<ExprPtr> to_char_duckdb(Call& c) {
  dialects::snowflake::StrftimeFormat converted = dialects::snowflake::snowflake_model_to_strftime(*plain_string_text(c.arg(2)));
  if (converted.missing)
    if (auto noted = note_unkept(c.context, "a TO_CHAR format with " + *converted.missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return fn("STRFTIME", c.take(1), str(std::move(converted.format)));
}

// Elsewhere Snowflake's model reaches the target's own formatting call: PostgreSQL's TO_CHAR
// writes MON and DY in capitals where Snowflake writes Feb and Thu, MySQL and SQLite have none.
Result<ExprPtr> to_char_formatted(Call& c) {
  dialects::snowflake::StrftimeFormat converted = dialects::snowflake::snowflake_model_to_strftime(*plain_string_text(c.arg(2)));
  if (converted.missing)
    if (auto noted = note_unkept(c.context, "a TO_CHAR format with " + *converted.missing); !noted)
      return std::unexpected(std::move(noted.error()));
  return formatted_on_target(c.context, "a TO_CHAR format with ", converted.format, c.take(1));
}
constexpr DialectSet kOwnFormatCall{D::PostgreSQL, D::Redshift, D::SQLite, D::MySQL, D::SingleStore, D::TiDB};

// Oracle's TO_CHAR of a date reads its model where MySQL and SQLite read strftime's directives,
// and DuckDB's STRFTIME, to which it is renamed. A number model is left to the number's rules.
// Teradata's TO_CHAR reads Oracle's model.
bool oracle_date_model(const Call& c) {
  const auto text = c.n() == 2 && DialectSet{D::Oracle, D::Teradata}.contains(c.source()) ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && !oracle_model_to_strftime(*text).numeric;
}

// PostgreSQL's TO_CHAR reads the same model, but for SSSS, its seconds since midnight, and FM,
// which fills only the element after it where Oracle's holds until the next FM: each FM is
// closed after its element. An FM before anything but one element has no such form.
constexpr std::string_view kFillModeElements[] = {
    "DD", "D", "DDD", "MM", "MONTH", "MON", "DAY", "DY", "HH", "HH12", "HH24", "MI", "SS", "YYYY", "YYY", "YY", "Y",
    "IYYY", "IW", "WW", "W", "Q", "CC", "J",
};
std::optional<std::string> postgres_model_as_oracle(std::string_view t) {
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '"') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] != '"') j += t[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, t.size());
      out.append(t.substr(i, j - i));
      i = j;
      continue;
    }
    if (i + 1 < t.size() && ascii_uppercase(t.substr(i, 2)) == "FM") {
      std::size_t end = i + 2;
      while (end < t.size() && std::isalnum(static_cast<unsigned char>(t[end]))) ++end;
      std::string element = ascii_uppercase(t.substr(i + 2, end - i - 2));
      if (element.ends_with("TH")) element.resize(element.size() - 2);
      if (std::find(std::begin(kFillModeElements), std::end(kFillModeElements), element) == std::end(kFillModeElements))
        return std::nullopt;
      out.append(t.substr(i, end - i)).append("FM");
      i = end;
      continue;
    }
    out.push_back(t[i++]);
  }
  return out;
}
bool postgres_date_model(const Call& c) {
  const auto text = c.n() == 2 && kPostgresDescendants.contains(c.source()) ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && !oracle_model_to_strftime(*text).numeric;
}
bool postgres_model_unread(const Call& c) {
  if (!postgres_date_model(c)) return false;
  const std::string_view text = *plain_string_text(c.arg(2));
  return ascii_uppercase(text).find("SSSS") != std::string::npos || !postgres_model_as_oracle(text);
}
Result<ExprPtr> oracle_to_char_formatted(Call& c);
Result<ExprPtr> postgres_to_char_formatted(Call& c) {
  c.args()[1] = str(*postgres_model_as_oracle(*plain_string_text(c.arg(2))));
  return oracle_to_char_formatted(c);
}
// Each part formatted on its own and in its own case, a padded name filled with blanks to nine
// characters, the longest of the English names.
Result<ExprPtr> formatted_in_pieces(const NormalizationContext& context, const std::vector<FormatPiece>& pieces,
                                    ExprPtr value) {
  ExprPtr result;
  for (const FormatPiece& piece : pieces) {
    if (piece.format.empty()) continue;
    auto text = piece.format.find('%') == std::string::npos
                    ? Result<ExprPtr>(str(piece.format))
                    : formatted_on_target(context, "a TO_CHAR format with ", piece.format, copy_node(*value));
    if (!text) return text;
    ExprPtr part = piece.padded ? fn("SUBSTR", bin(Kind::Concat, std::move(*text), str("         ")), num(1), num(9))
                                : std::move(*text);
    if (piece.text_case != TextCase::AsWritten)
      part = fn(piece.text_case == TextCase::Upper ? "UPPER" : "LOWER", std::move(part));
    result = result ? bin(Kind::Concat, std::move(result), std::move(part)) : std::move(part);
  }
  return result;
}
Result<ExprPtr> oracle_to_char_formatted(Call& c) {
  const OracleModelFormat converted = oracle_model_to_strftime(*plain_string_text(c.arg(2)));
  if (converted.missing)
    if (auto noted = note_unkept(c.context, "a TO_CHAR format with " + *converted.missing); !noted)
      return std::unexpected(std::move(noted.error()));
  auto text = converted.pieces.empty() ? formatted_on_target(c.context, "a TO_CHAR format with ", converted.format, c.take(1))
                                       : formatted_in_pieces(c.context, converted.pieces, c.take(1));
  if (!text || converted.text_case == TextCase::AsWritten) return text;
  return fn(converted.text_case == TextCase::Upper ? "UPPER" : "LOWER", std::move(*text));
}
constexpr DialectSet kOracleModelTargets{D::SQLite, D::MySQL, D::SingleStore, D::TiDB, D::DuckDB};

// A number's model, which these targets have no call to write a number by.
bool number_model(const Call& c) {
  const auto text = c.n() == 2 && c.source() != c.target() ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && oracle_model_to_strftime(*text).numeric;
}
constexpr DialectSet kNoNumberModel{D::SQLite, D::MySQL, D::SingleStore, D::TiDB, D::TSQL, D::Fabric};

// SQLite's time value 'now' is the current UTC time, which a cast of the text is not (DuckDB
// refuses it, PostgreSQL fixes it where the statement is read).
bool sqlite_now_value(const Call& c) {
  const auto text = from_sqlite(c) ? plain_string_text(c.arg(2)) : std::nullopt;
  return text && ascii_iequals(*text, "now");
}
Result<ExprPtr> strftime_of_now(Call& c) {
  return translate_function_call(fn("STRFTIME", c.take(1), utc_now()), c.context);
}

constexpr CallRule kRules[] = {
    row("STRFTIME", {D::DuckDB, D::PostgreSQL}, sqlite_now_value, strftime_of_now),
    row("STRFTIME", kSqliteEpochTargets, sqlite_epoch_format, sqlite_epoch_text),
    row("UNIXEPOCH", {D::DuckDB, D::PostgreSQL, D::MySQL}, sqlite_unixepoch, unixepoch_of_moved_value),
    others("STRFTIME", sqlite_format_without_form, sqlite_format_kept),
    // RisingWave's TO_CHAR reads PostgreSQL's patterns.
    others("STRFTIME", sqlite_seconds_format, sqlite_seconds_in_target),
    row("STRFTIME", {D::PostgreSQL, D::MySQL, D::DuckDB}, sqlite_strftime_modifiers, strftime_of_moved_value),
    kept_noted_others("STRFTIME", sqlite_strftime_modifiers, "SQLite's STRFTIME with modifiers"),
    row("STRFTIME", {D::PostgreSQL, D::Redshift, D::RisingWave}, n_is<2>, strftime_postgres),
    row("STRFTIME", {D::BigQuery}, n_is<2>, strftime_bigquery),
    row("STRFTIME", {D::DuckDB}, from_sqlite, strftime_duckdb_from_sqlite),
    row("STRFTIME", kHive, n_is<2>, strftime_hive),
    row("STRFTIME", kPrestoFamily, n_is<2>, strftime_mysql_tokens),
    row("STRFTIME", kMySqlFamily, strftime_for_mysql, strftime_mysql_tokens),
    row("STRFTIME", kMySqlFamily, strftime_of_duckdb, strftime_mysql_tokens),
    row("STRFTIME", kMySqlFamily, from_sqlite, strftime_mysql_from_sqlite),
    row("STRFTIME", kStrftimeValueFirst, from_sqlite, strftime_value_first),
    row("STRFTIME", {D::TSQL, D::Fabric}, n_is<2>, strftime_tsql),
    row("STRFTIME", {D::Snowflake}, strftime_of_duckdb_or_sqlite, strftime_snowflake),
    row("STRFTIME", {D::ClickHouse}, strftime_of_duckdb_or_sqlite, strftime_clickhouse),
    row("STRFTIME", {D::SQLite}, strftime_of_duckdb, strftime_sqlite),
    row("TO_CHAR", {D::DuckDB}, snowflake_model_to_duckdb, to_char_duckdb),
    row("TO_CHAR", kOwnFormatCall, snowflake_model_to_duckdb, to_char_formatted),
    row("TO_CHAR", kOracleModelTargets, oracle_date_model, oracle_to_char_formatted),
    kept_noted("TO_CHAR", kOracleModelTargets, postgres_model_unread,
               "a TO_CHAR format with SSSS, or with FM before other than one element"),
    row("TO_CHAR", kOracleModelTargets, postgres_date_model, postgres_to_char_formatted),
    kept_noted("TO_CHAR", kNoNumberModel, number_model, "TO_CHAR of a number format model"),

    row("STRPTIME", {D::BigQuery}, n_is<2>, strptime_bigquery),
    row("STRPTIME", {D::Hive}, literal_second, strptime_hive),
    row("STRPTIME", {D::Spark, D::Databricks}, n_is<2>, strptime_spark),
    row("STRPTIME", kPrestoFamily, n_is<2>, strptime_presto),
    row("STRPTIME", {D::Oracle}, literal_second, strptime_oracle),
    row("STRPTIME", {D::TSQL, D::Fabric}, literal_second, strptime_tsql),
    row("STRPTIME", {D::Oracle, D::TSQL, D::Fabric}, n_is<2>, str_to_date_unread),
    row("STRPTIME", {D::PostgreSQL, D::Redshift}, literal_second, strptime_postgres),
    row("STRPTIME", kMySqlFamily, literal_second, strptime_mysql),
    kept_noted("STRPTIME", {D::SQLite, D::PostgreSQL, D::Redshift, D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks},
               nullptr, "STRPTIME"),

    row("DATE_FORMAT", kPrestoFamily, from_presto_literal, presto_format_presto),
    row("DATE_FORMAT", {D::SQLite}, mysql_format_sqlite_reads, mysql_format_sqlite),
    row("DATE_FORMAT", {D::SQLite}, mysql_literal, mysql_format_sqlite_lacks),
    row("FROM_UNIXTIME", {D::SQLite}, epoch_format_sqlite_reads, epoch_format_sqlite),
    row("FROM_UNIXTIME", {D::SQLite}, epoch_format, mysql_format_sqlite_lacks),
    row("FROM_UNIXTIME", {D::PostgreSQL}, epoch_format, epoch_format_postgres),
    row("FROM_UNIXTIME", {D::DuckDB}, epoch_format, epoch_format_duckdb),
    row("FROM_UNIXTIME", {D::BigQuery}, epoch_format, epoch_format_bigquery),
    row("FROM_UNIXTIME", {D::Redshift}, epoch_format, epoch_format_postgres),
    row("FROM_UNIXTIME", {D::TSQL, D::Fabric}, epoch_format, epoch_format_tsql),
    row("FROM_UNIXTIME", {D::PostgreSQL, D::Redshift, D::DuckDB, D::BigQuery, D::TSQL, D::Fabric}, from_mysql,
        str_to_date_unread),
    row("FROM_UNIXTIME", kFormatsOfEpochTime, epoch_format, epoch_format_of_time),
    kept_noted_others("FROM_UNIXTIME", formatted_epoch_elsewhere, "FROM_UNIXTIME with a format"),
    row("DATE_FORMAT", {D::TSQL, D::Fabric}, mysql_literal, mysql_format_tsql),
    row("DATE_FORMAT", {D::TSQL, D::Fabric}, java_literal, java_format_tsql),
    row("DATE_FORMAT", {D::TSQL, D::Fabric}, source_format_model, str_to_date_unread),
    row("DATE_FORMAT", {D::ClickHouse}, mysql_literal, mysql_format_clickhouse),
    kept_noted("DATE_FORMAT", {D::ClickHouse}, from_mysql, "a DATE_FORMAT format that is not a literal"),
    kept_noted_others("DATE_FORMAT", mysql_format_unread_elsewhere, "a DATE_FORMAT format that is not a literal"),
    // Presto's DATE_FORMAT reads MySQL's specifiers: a literal format is carried as MySQL's is.
    row("DATE_FORMAT", {D::PostgreSQL, D::Redshift}, mysql_literal, mysql_format_postgres),
    row("DATE_FORMAT", {D::DuckDB}, mysql_literal, mysql_format_duckdb),
    row("DATE_FORMAT", {D::BigQuery}, mysql_literal, mysql_format_bigquery),
    row("DATE_FORMAT", kHive, mysql_literal, percent_format_hive),
    kept_noted("DATE_FORMAT", {D::DuckDB, D::BigQuery}, from_presto, "a DATE_FORMAT format that is not a literal"),
    others("DATE_FORMAT", from_presto, keep_call),
    row("DATE_FORMAT", kMySqlFamily, java_literal, java_format_mysql),
    row("DATE_FORMAT", {D::PostgreSQL, D::Redshift}, java_literal,
        java_format_model<gen::directive_without_postgres_form, gen::convert_format_to_postgres>),
    row("DATE_FORMAT", {D::Oracle}, java_literal, java_format_model<gen::directive_without_oracle_form, gen::oracle_format_model>),
    row("DATE_FORMAT", {D::Snowflake}, java_literal,
        java_format_model<gen::directive_without_snowflake_form, gen::convert_format_to_snowflake>),
    row("DATE_FORMAT", {D::SQLite}, java_literal, java_format_sqlite),
    row("DATE_FORMAT", {D::DuckDB}, java_literal, java_format_duckdb_literal),
    row("DATE_FORMAT", {D::BigQuery}, java_literal, java_format_bigquery_literal),
    row("DATE_FORMAT", {D::PostgreSQL, D::Snowflake, D::SQLite}, java_format, str_to_date_unread),
    // Redshift's own DATE_FORMAT rule notes a format that is not a literal.
    row("DATE_FORMAT", {D::Redshift}, java_format, keep_call),
    row("DATE_FORMAT", kMySqlFamily, java_format, str_to_date_unread),
    row("DATE_FORMAT", {D::MySQL, D::Hive, D::Spark, D::Databricks, D::SingleStore}, nullptr, keep_call),
    row("DATE_FORMAT", {D::PostgreSQL, D::Redshift}, other_source, java_format_postgres),
    row("DATE_FORMAT", {D::BigQuery}, other_source, java_format_bigquery),
    row("DATE_FORMAT", {D::DuckDB}, other_source, java_format_duckdb),
    row("DATE_FORMAT", kPrestoFamily, other_source, java_format_presto),

    row("STR_TO_DATE", kPrestoFamily, literal_second, date_parse_as_parsed),
    row("STR_TO_DATE", kPrestoFamily, n_is<2>, date_parse_as_date),
    row("STR_TO_DATE", {D::PostgreSQL, D::Redshift}, n_is<2>, str_to_date_postgres),
    row("STR_TO_DATE", {D::DuckDB}, literal_second, str_to_date_duckdb),
    row("STR_TO_DATE", {D::DuckDB}, n_is<2>, str_to_date_unread),
    row("STR_TO_DATE", {D::Oracle}, literal_second, str_to_date_oracle),
    row("STR_TO_DATE", {D::TSQL, D::Fabric}, literal_second, str_to_date_node),
    // Exasol's own rule reads a time of day into its TO_DATE.
    row("STR_TO_DATE", {D::Exasol}, literal_date_format, str_to_date_node),
    row("STR_TO_DATE", kWithoutStrToDate, literal_second, str_to_date_node),
    row("STR_TO_DATE", {D::Oracle, D::TSQL, D::Fabric}, n_is<2>, str_to_date_unread),

    row("TO_DATE", {D::PostgreSQL, D::Redshift}, snowflake_one, cast_date),
    row("TO_DATE", {D::SQLite}, snowflake_one, date_call),
    row("TRY_TO_DATE", {D::PostgreSQL, D::Redshift, D::MySQL, D::SQLite}, snowflake_one, try_cast_date),
    row("TO_DATE", {D::DuckDB, D::TSQL, D::Oracle}, doris_one, cast_date),
    row("TO_DATE", {D::MySQL, D::SingleStore}, doris_one, date_call),
    others("TO_DATE", doris_one, to_date_one),
    row("TO_DATE", {D::MySQL, D::TiDB}, hive_one_arg, date_call),
    row("TO_DATE", {D::Snowflake}, hive_default_format, try_to_date_snowflake),
    row("TO_DATE", {D::DuckDB}, hive_default_format, try_cast_date),
    row("TO_DATE", kPrestoFamily, hive_default_format, timestamp_then_date),
    // PostgreSQL's and Redshift's TO_DATE take a format, SQLite has none.
    row("TO_DATE", {D::PostgreSQL, D::Redshift}, hive_default_format, cast_date),
    row("TO_DATE", {D::SQLite}, hive_default_format, date_call),
    others("TO_DATE", hive_default_format, to_date_one),
    row("TO_DATE", {D::BigQuery}, hive_literal_format, to_date_bigquery),
    row("TO_DATE", {D::Snowflake}, hive_literal_format, to_date_snowflake),
    row("TO_DATE", {D::DuckDB}, hive_literal_format, to_date_duckdb),
    row("TO_DATE", kPrestoFamily, hive_literal_format, to_date_presto),
    row("TO_DATE", kMySqlFamily, java_pattern_parse, java_pattern_str_to_date),
    row("TO_DATE", kJavaParseNodeTargets, java_pattern_parse, java_pattern_node),
    others("TO_DATE", hive_two, to_date_two),
    row("TO_DATE", {D::MySQL}, oracle_timed_model, as_timestamp_parse<str_to_date_mysql>),
    row("TO_DATE", kParseNodeTargets, oracle_timed_model, as_timestamp_parse<format_model_str_to_date>),
    row("TO_DATE", kZonedParseTargets, oracle_timed_model, format_model_timestamp),
    kept("TO_DATE", {D::Oracle}, oracle_timed_model),
    others("TO_DATE", oracle_timed_model, timestamp_parse_call),
    row("TO_DATE", {D::MySQL}, format_model_parse, str_to_date_mysql),
    row("TO_DATE", kParseNodeTargets, format_model_parse, format_model_str_to_date),
    row("TO_TIMESTAMP", {D::MySQL}, format_model_parse, str_to_date_mysql),
    row("TO_TIMESTAMP", kParseNodeTargets, format_model_parse, format_model_str_to_date),
    row("TO_TIMESTAMP", kZonedParseTargets, oracle_model_parse, format_model_timestamp),
    row("TO_TIMESTAMP", kMySqlFamily, java_pattern_parse, java_pattern_str_to_date),
    row("TO_TIMESTAMP", kJavaParseNodeTargets, java_pattern_parse, java_pattern_node),
    // The Trino family's DATE_PARSE and T-SQL's CONVERT styles read strftime's directives.
    row("TO_TIMESTAMP", {D::Snowflake, D::Trino, D::Presto, D::Athena, D::Dune, D::TSQL, D::Fabric}, java_pattern_parse,
        java_pattern_node),
    row("TO_DATE", kMySqlFamily, snowflake_model_parse, snowflake_model_mysql),
    row("TO_TIMESTAMP", kMySqlFamily, snowflake_model_parse, snowflake_model_mysql),
    row("TO_DATE", kParseNodeTargets, snowflake_model_parse, snowflake_model_node),
    row("TO_TIMESTAMP", kParseNodeTargets, snowflake_model_parse, snowflake_model_node),
    row("TO_TIMESTAMP", kZonedParseTargets, snowflake_model_parse, snowflake_model_postgres),
};

}  // namespace

std::span<const CallRule> date_format_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
