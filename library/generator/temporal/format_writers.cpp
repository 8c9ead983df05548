// Dates and times written as text, epoch numbers turned into timestamps and back, and the
// conversions of values that may be timestamps or date strings.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/temporal/format_models.h"
#include "generator/temporal/parse_writers.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// A percent sign is what tells strftime text from a format already in a target's own notation. The
// Snowflake and ClickHouse branches below choose their conversion by it.
bool has_percent(std::string_view format) { return format.find('%') != std::string_view::npos; }

// Targets are tested in order and the first match writes the whole call. Each branch picks the
// function name together with the converter for that function's notation, so the two have to
// change together. A target that matches none gets TIME_TO_STR with the format as stored.
Status write_time_to_str(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TimeToStr>();
  auto call = [&](std::string_view name, const std::string& format) {
    return CallWriter(g, name).arg(t.this_).string_arg(format).close();
  };
  const std::string& f = t.format;
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::Oracle}))) {
    // Oracle is checked against its whole element table, the other three for the week counts %U
    // and %W alone. %j passes for both, %U is reported for both.
    if (const auto missing = g.target_is(D::Oracle) ? directive_without_oracle_form(f) : directive_without_postgres_form(f))
      if (auto s = report_unsupported(g, "a strftime format with " + *missing + " is not supported in " +
                                             target_dialect_name(g));
          !s)
        return s;
    return call("TO_CHAR", g.target_is(D::Oracle) ? oracle_format_model(f) : convert_format_to_postgres(f));
  }
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) return call("DATE_FORMAT", convert_format_to_java(f, true));
  if (g.target_is(D::Drill)) return call("TO_CHAR", convert_format_to_java(f, true));
  if (g.target_is(D::Exasol)) return call("TO_CHAR", convert_format_to_exasol(f));
  // Without a percent sign the text counts as a Snowflake model already and is passed on
  // unchanged.
  if (g.target_is(D::Snowflake)) return call("TO_CHAR", has_percent(f) ? convert_format_to_snowflake(f) : f);
  if (g.target_in(dialects({D::TSQL, D::Fabric})))
    return CallWriter(g, "FORMAT").arg(t.this_).string_arg(convert_format_to_dotnet(f)).arg(t.culture).close();
  // A format without directives is read as a lower-case model and takes two steps: "yyyy-mm-DD
  // hh24:mi" becomes "%Y-%m-%d %H:%M", then "%Y-%m-%d %H:%i", since ClickHouse writes minutes as
  // %i.
  if (g.target_is(D::ClickHouse))
    return CallWriter::verbatim(g, "formatDateTime")
        .arg(t.this_)
        .string_arg(convert_format_to_clickhouse(has_percent(f) ? f : convert_snowflake_format_to_strftime(f)))
        .close();
  if (g.target_in(dialects({D::Trino, D::Presto, D::Athena, D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks}))) {
    if (const auto missing = directive_without_mysql_form(f))
      if (auto s = report_unsupported(g, "a strftime format with " + *missing + " is not supported in " +
                                             target_dialect_name(g));
          !s)
        return s;
    // "%Y-%m-%d %H:%M:%S" comes out as "%Y-%m-%d %T", while a %M outside that time of day becomes
    // %i, because MySQL's %M is the name of the month.
    return call("DATE_FORMAT", convert_format_to_mysql(f));
  }
  if (g.target_is(D::DuckDB)) return call("STRFTIME", f);
  // FORMAT_DATE takes the format before the value, so the shared lambda, which writes the value
  // first, does not fit.
  if (g.target_is(D::BigQuery)) return CallWriter(g, "FORMAT_DATE").string_arg(f).arg(t.this_).close();
  return call("TIME_TO_STR", f);
}

Status write_unix_to_str(Generator& g, const Expression& e) {
  const auto& u = e.as<ast::UnixToStr>();
  const std::string_view format = u.format ? std::string_view(*u.format) : std::string_view();
  if (g.target_is(D::DuckDB)) {
    // The inner call goes straight to the generator, not through this writer. Marking an argument
    // as written makes the format that follows come out as the second one.
    CallWriter call(g, "STRFTIME");
    call.mark_written();
    if (auto s = CallWriter(g, "TO_TIMESTAMP").arg(u.this_).close(); !s) return s;
    return call.string_arg(format).close();
  }
  // The stored format is written without conversion here; the comparison for Hive below expects it
  // in Java's notation.
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
    CallWriter call(g, "FROM_UNIXTIME");
    call.arg(u.this_);
    // Hive's default layout needs no format argument.
    if (u.format && !(g.target_is(D::Hive) && *u.format == "yyyy-MM-dd HH:mm:ss")) call.string_arg(*u.format);
    return call.close();
  }
  if (g.target_in(dialects({D::Trino, D::Presto}))) {
    CallWriter call(g, "DATE_FORMAT");
    call.mark_written();
    if (auto s = CallWriter(g, "FROM_UNIXTIME").arg(u.this_).close(); !s) return s;
    return call.string_arg(format).close();
  }
  CallWriter call(g, "UNIX_TO_STR");
  call.arg(u.this_);
  if (u.format) call.string_arg(*u.format);
  return call.close();
}

// Here the format is a child expression and not stored text, so it may be a column or any other
// value. It is generated like the first argument and no token table is applied.
Status write_date_format(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::DateFormatFunc>();
  return CallWriter(g, e.kind() == Kind::DateFormat ? "DATE_FORMAT" : "FORMAT_DATE").arg(d.this_).arg(d.format).close();
}

Status write_to_char(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::ToChar>();
  CallWriter call(g, "TO_CHAR");
  call.arg(t.this_);
  if (t.format) call.string_arg(*t.format);
  return call.arg(t.nlsparam).close();
}

// The phrase follows its operand and is not a function call, so it is written piece by piece: a
// value x with the format YYYY gives x (FORMAT 'YYYY').
Status write_format_phrase(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::FormatPhrase>();
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  g.write(" (");
  g.write_keyword("FORMAT");
  g.write_space();
  write_string_literal(g, f.format);
  g.write(')');
  return {};
}

// Epoch numbers: the scale is the power of ten by which the number exceeds seconds.
Status write_unix_to_time(Generator& g, const Expression& e) {
  const auto& u = e.as<ast::UnixToTime>();
  // A missing scale counts as seconds. With scale 3 the number is in milliseconds, and
  // 1700000000000 / POWER(10, 3) gives 1700000000 seconds.
  const std::int64_t scale = u.scale.value_or(0);
  const std::string power = "POWER(10, " + std::to_string(scale) + ")";
  auto call = [&](std::string_view name) { return CallWriter(g, name).arg(u.this_).close(); };
  // Wraps the value in raw SQL inside one call. For BigQuery at scale 9 the result is
  // TIMESTAMP_SECONDS(CAST(x / POWER(10, 9) AS INT64)); a parenthesis opened in `before` must be
  // closed in `after`.
  auto scaled = [&](std::string_view name, std::string_view before, std::string_view after) {
    CallWriter c(g, name);
    return c.raw(before).child(u.this_).raw(after).close();
  };
  if (g.target_is(D::BigQuery)) {
    if (scale == 0) return call("TIMESTAMP_SECONDS");
    if (scale == 3) return call("TIMESTAMP_MILLIS");
    if (scale == 6) return call("TIMESTAMP_MICROS");
    // TIMESTAMP_SECONDS accepts whole numbers only, so the quotient is cast to INT64 and parts of
    // a second are not kept.
    return scaled("TIMESTAMP_SECONDS", "CAST(", " / " + power + " AS INT64)");
  }
  if (g.target_in(dialects({D::Spark, D::Databricks}))) {
    if (scale == 3) return call("TIMESTAMP_MILLIS");
    if (scale == 6) return call("TIMESTAMP_MICROS");
    if (scale != 0) return scaled("TIMESTAMP_SECONDS", "", " / " + power);
    // Spark's FROM_UNIXTIME returns a string, so the cast is needed to give a timestamp as the
    // other scales do.
    CallWriter cast(g, "CAST");
    if (auto s = CallWriter(g, "FROM_UNIXTIME").arg(u.this_).close(); !s) return s;
    return cast.mark_written().raw(" ").keyword("AS TIMESTAMP").close();
  }
  if (g.target_is(D::DuckDB)) {
    if (scale == 0) return call("TO_TIMESTAMP");
    if (scale == 3) return call("EPOCH_MS");
    if (scale == 6) return call("MAKE_TIMESTAMP");
    if (auto s = scaled("TO_TIMESTAMP", "", " / " + power); !s) return s;
    // TO_TIMESTAMP yields a timestamp with time zone in DuckDB; reading it at UTC turns it into a
    // plain timestamp that does not depend on the session's zone.
    g.write_space_keyword("AT TIME ZONE");
    g.write(" 'UTC'");
    return {};
  }
  if (g.target_in(dialects({D::Trino, D::Presto}))) {
    if (scale == 0) return call("FROM_UNIXTIME");
    // The division is done in DOUBLE, so the fraction survives: 1500 at scale 3 becomes 1.5
    // seconds.
    return scaled("FROM_UNIXTIME", "CAST(", " AS DOUBLE) / POW(10, " + std::to_string(scale) + ")");
  }
  if (g.target_is(D::Hive)) return scale == 0 ? call("FROM_UNIXTIME") : scaled("FROM_UNIXTIME", "", " / " + power);
  // Redshift gets arithmetic from the epoch instead of a function. The outer parentheses keep the
  // sum whole inside a larger expression; the inner pair, written only with a scale, groups the
  // division before the interval multiplies it.
  if (g.target_is(D::Redshift)) {
    g.write("(TIMESTAMP 'epoch' + ");
    if (scale != 0) g.write('(');
    if (auto s = generate_optional_child(g, u.this_); !s) return s;
    if (scale != 0) g.write(" / " + power + ")");
    g.write(" * INTERVAL '1 SECOND')");
    return {};
  }
  if (g.target_in(dialects({D::Doris, D::StarRocks}))) return call("FROM_UNIXTIME");
  if (g.target_is(D::Exasol)) return call("FROM_POSIX_TIME");
  // Adding a number to an Oracle DATE adds days, hence the division by the 86400 seconds of a day:
  // 43200 gives 0.5, which is noon on January 1st 1970.
  if (g.target_is(D::Oracle)) {
    g.write("TO_DATE('1970-01-01', 'YYYY-MM-DD') + (");
    if (auto s = generate_optional_child(g, u.this_); !s) return s;
    g.write(" / 86400)");
    return {};
  }
  CallWriter c(g, "TO_TIMESTAMP");
  c.arg(u.this_);
  // Snowflake's default scale is seconds; elsewhere a stored scale is always passed on.
  if (u.scale && (!g.target_is(D::Snowflake) || *u.scale > 0)) c.raw_arg(std::to_string(*u.scale));
  return c.close();
}

Status write_str_to_unix(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::StrToUnix>();
  // The format argument is left out when there is none, so the function falls back on its own
  // default layout.
  auto call = [&](std::string_view name, const std::optional<std::string>& format) {
    CallWriter c(g, name);
    c.arg(s.this_);
    if (format) c.string_arg(*format);
    return c.close();
  };
  if (g.target_is(D::DuckDB)) {
    // The outer name must be written before the inner call to give EPOCH(STRPTIME(...)).
    CallWriter epoch(g, "EPOCH");
    if (auto r = call("STRPTIME", s.format); !r) return r;
    return epoch.mark_written().close();
  }
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) {
    std::optional<std::string> java;
    // One-letter fields are used because the pattern reads text: d accepts both 5 and 05.
    if (s.format) java = convert_format_to_java(*s.format, false);
    // A format already in Java's notation has no directives and comes through the conversion
    // unchanged, so it can match here. "%Y-%m-%d %H:%M:%S" becomes "yyyy-M-d H:m:s", does not
    // match and stays an argument.
    if (g.target_is(D::Hive) && java == "yyyy-MM-dd HH:mm:ss") java.reset();
    return call("UNIX_TIMESTAMP", java);
  }
  if (g.target_in(dialects({D::Doris, D::StarRocks}))) return call("UNIX_TIMESTAMP", s.format);
  if (g.target_in(dialects({D::Trino, D::Presto}))) {
    // Parse as text, or failing that as a timestamp re-formatted first.
    const std::string parse = s.format ? *s.format : "%Y-%m-%d %T";
    // Calls opened this way have no writer to close them. The closing parentheses are counted by
    // hand in the literals below, so a change in nesting must change those too.
    auto open = [&](std::string_view name) {
      g.write_keyword(name);
      g.write('(');
    };
    auto cast_value = [&](std::string_view type) -> Status {
      open("CAST");
      if (auto r = generate_optional_child(g, s.this_); !r) return r;
      g.write_space_keyword(type);
      g.write(')');
      return {};
    };
    open("TO_UNIXTIME");
    open("COALESCE");
    // TRY turns a failed parse into NULL, which lets COALESCE move on to the second attempt.
    open("TRY");
    open("DATE_PARSE");
    if (auto r = cast_value("AS VARCHAR"); !r) return r;
    g.write(", ");
    write_string_literal(g, parse);
    // Closes DATE_PARSE and TRY, then starts the second argument of COALESCE.
    g.write(")), ");
    open("PARSE_DATETIME");
    open("DATE_FORMAT");
    if (auto r = cast_value("AS TIMESTAMP"); !r) return r;
    g.write(", ");
    write_string_literal(g, parse);
    g.write("), ");
    // The Java pattern has no %T: its hours, minutes and seconds are spelled out.
    std::string java_source = parse;
    // The replacement contains no %T, so searching again from the same position cannot loop
    // forever.
    for (std::size_t at = java_source.find("%T"); at != std::string::npos; at = java_source.find("%T", at))
      java_source.replace(at, 2, "%H:%M:%S");
    // This pattern must describe exactly the text that DATE_FORMAT has just produced, whose
    // numbers are padded, hence the two-letter fields: the default layout gives "yyyy-MM-dd
    // HH:mm:ss".
    write_string_literal(g, convert_format_to_java(java_source, true));
    // Closes PARSE_DATETIME, COALESCE and TO_UNIXTIME.
    g.write(")))");
    return {};
  }
  return call("STR_TO_UNIX", s.format);
}

Status write_time_to_unix(Generator& g, const Expression& e) {
  const auto& u = e.as<ast::UnaryFunc>();
  std::string_view name = "TIME_TO_UNIX";
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::Drill}))) name = "UNIX_TIMESTAMP";
  else if (g.target_in(dialects({D::Trino, D::Presto}))) name = "TO_UNIXTIME";
  else if (g.target_is(D::DuckDB)) name = "EPOCH";
  return CallWriter(g, name).arg(u.this_).close();
}

Status write_unix_timestamp(Generator& g, const Expression& e) {
  const auto& u = e.as<ast::UnixTimestampFunc>();
  CallWriter call(g, "UNIX_TIMESTAMP");
  if (u.this_) return call.arg(u.this_).arg(u.format).close();
  // Without a value the current time is meant. The Hive family gets it spelled out as an argument,
  // other targets an empty argument list.
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks}))) call.keyword("CURRENT_TIMESTAMP").raw("()");
  return call.close();
}

Status write_ts_or_ds_to_date(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TsOrDsToDate>();
  // These layouts are the ISO ones that a cast or a one-argument function reads by itself, so the
  // format is dropped. Past the plain branch the format is known to be set, and the code there
  // dereferences it unchecked.
  const bool plain = !t.format || *t.format == "%Y-%m-%d" || *t.format == "%Y-%m-%d %H:%M:%S";
  // Opens the cast, lets the callback write the value in place, then adds AS DATE. The callback
  // must write exactly one expression.
  auto cast_as_date = [&](auto&& write_value) -> Status {
    CallWriter cast(g, "CAST");
    if (auto s = write_value(); !s) return s;
    return cast.mark_written().raw(" ").keyword("AS").raw(" ").keyword("DATE").close();
  };
  if (plain) {
    if (g.target_in(dialects({D::MySQL, D::SQLite, D::StarRocks}))) return CallWriter(g, "DATE").arg(t.this_).close();
    if (g.target_in(dialects({D::Snowflake, D::Hive, D::Spark, D::Databricks, D::Doris})))
      return CallWriter(g, "TO_DATE").arg(t.this_).close();
    // A direct cast to DATE refuses a string with a time of day in these engines, so the value
    // passes through TIMESTAMP first.
    if (g.target_in(dialects({D::Trino, D::Presto, D::Athena})))
      return cast_as_date([&] { return CallWriter(g, "CAST").arg(t.this_).raw(" ").keyword("AS").raw(" ").keyword("TIMESTAMP").close(); });
    // A cast to a plain DATE fails on NULL in ClickHouse; the Nullable type lets it through.
    if (g.target_is(D::ClickHouse))
      return CallWriter(g, "CAST").arg(t.this_).raw(" ").keyword("AS").raw(" Nullable(DATE)").close();
    return CallWriter(g, "CAST").arg(t.this_).raw(" ").keyword("AS").raw(" ").keyword("DATE").close();
  }
  if (g.target_is(D::Snowflake))
    return CallWriter(g, "TO_DATE").arg(t.this_).string_arg(convert_format_to_snowflake(*t.format)).close();
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks})))
    return CallWriter(g, "TO_DATE").arg(t.this_).string_arg(convert_format_to_java(*t.format, true)).close();
  // Doris's TO_DATE takes no format; its STR_TO_DATE reads MySQL's.
  if (g.target_is(D::Doris)) return CallWriter(g, "STR_TO_DATE").arg(t.this_).string_arg(mysql_format(*t.format)).close();
  // The remaining targets reuse the string-to-time writer through a temporary node that exists
  // only during this call.
  ast::StrToTime parse;
  parse.this_ = t.this_;
  parse.format = *t.format;
  if (g.target_in(dialects({D::MySQL, D::StarRocks}))) return generate_str_to_time(g, parse);
  // The parsed value may carry a time of day, so it is cast down to a date.
  return cast_as_date([&] { return generate_str_to_time(g, parse); });
}

Status write_ts_or_ds_to_time(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TsOrDsToTime>();
  CallWriter call(g, "TS_OR_DS_TO_TIME");
  call.arg(t.this_);
  if (t.format) call.string_arg(*t.format);
  return call.close();
}

Status write_time_str_to_date(Generator& g, const Expression& e) {
  return CallWriter(g, g.target_is(D::Hive) ? "TO_DATE" : "TIME_STR_TO_DATE").arg(e.as<ast::UnaryFunc>().this_).close();
}

// Each writer reads its node as one fixed type without testing the kind, so a kind may be paired
// only with a writer for its own node type. DateFormat and FormatDate share one, which tells them
// apart by kind.
constexpr KindWriterRow kRows[] = {
    {Kind::TimeToStr, write_time_to_str},
    {Kind::UnixToStr, write_unix_to_str},
    {Kind::DateFormat, write_date_format},
    {Kind::FormatDate, write_date_format},
    {Kind::ToChar, write_to_char},
    {Kind::FormatPhrase, write_format_phrase},
    {Kind::UnixToTime, write_unix_to_time},
    {Kind::StrToUnix, write_str_to_unix},
    {Kind::TimeToUnix, write_time_to_unix},
    {Kind::UnixTimestamp, write_unix_timestamp},
    {Kind::TsOrDsToDate, write_ts_or_ds_to_date},
    {Kind::TsOrDsToTime, write_ts_or_ds_to_time},
    {Kind::TimeStrToDate, write_time_str_to_date},
};

}  // namespace

// Initialised at compile time, so code that runs during static initialisation elsewhere can
// already read it. The writers themselves are local to this unit and are reached through this
// span.
constinit const std::span<const KindWriterRow> kTemporalFormatWriters{kRows};

}  // namespace trelvane::gen
