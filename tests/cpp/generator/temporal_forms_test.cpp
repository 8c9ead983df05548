// Date and time writers: format conversion, parsing and formatting per target, epoch numbers,
// arithmetic, truncation and extraction, construction from parts, series and time zones.
#include "form_tables.h"
#include "generator/temporal/format_models.h"
#include "generator/temporal/interval_text.h"
#include "generator/temporal/parse_writers.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;
using F = ast::DateTimeField;

// One row of the format table: a converter, the format given to it and the text it must return.
// The converter is a plain function pointer, which lets the table be constexpr and lets one loop
// run all the converters, but it also means that a converter with further parameters needs a small
// wrapper to fit.
struct Conversion {
  std::string (*convert)(std::string_view);
  std::string_view format;
  std::string_view expected;
};

// The Java converter takes a second argument, so these two wrappers fix it to match the pointer
// type in the table. With true, %d becomes dd and %m becomes MM; with false they become d and M.
// An explicit %-d is a single d even in the padded form.
std::string java_padded(std::string_view f) { return convert_format_to_java(f, true); }
std::string java_unpadded(std::string_view f) { return convert_format_to_java(f, false); }

// Letters that look alike differ between models: the minute is MI for Oracle but mm for Java,
// where MM is the month. The rows with a doubled percent check the reading order: in "%%Y" the
// pair is consumed first and stands for a percent sign, so the Y left over is a literal letter to
// be quoted and not the year.
TEST(FormatModels, StrftimeDirectivesPerTarget) {
  static constexpr Conversion cases[] = {
      {convert_format_to_oracle, "%Y-%m-%d %H:%M:%S", "YYYY-MM-DD HH24:MI:SS"},
      {convert_format_to_postgres, "%Y-%m-%d %H:%M:%S", "YYYY-MM-DD HH24:MI:SS"},
      {convert_format_to_snowflake, "%Y-%m-%d %H:%M:%S", "yyyy-mm-DD hh24:mi:ss"},
      {convert_format_to_exasol, "%Y-%m-%d %H:%M:%S", "YYYY-MM-DD HH:MI:SS"},
      {convert_format_to_teradata, "%Y-%m-%d %H:%M:%S", "YYYY-MM-DD HH:MI:SS"},
      {java_padded, "%Y-%m-%d %H:%M:%S", "yyyy-MM-dd HH:mm:ss"},
      {java_unpadded, "%Y-%m-%d %H:%M:%S", "yyyy-M-d H:m:s"},
      {convert_format_to_oracle, "%-d/%-m/%Y", "FMDD/FMMM/YYYY"},
      {convert_format_to_snowflake, "%-d/%-m/%Y", "dd/mm/yyyy"},
      {java_padded, "%-d/%-m/%Y", "d/M/yyyy"},
      {convert_format_to_exasol, "%-d/%-m/%Y", "%-d/%-m/YYYY"},
      {convert_format_to_teradata, "%-d/%-m/%Y", "%-d/%-m/YYYY"},
      {convert_format_to_postgres, "%a %B %p", "TMDy TMMonth AM"},
      // %L is three digits of the second.
      {convert_format_to_postgres, "%S.%L %S.%f", "SS.MS SS.US"},
      {oracle_format_model, "%S.%L", "SS.FF3"},
      // Unlisted directives: the percent sign alone, or with the next character. Format models
      // quote literal letters and write a doubled percent as one; a text without directives is
      // a model already.
      {convert_format_to_snowflake, "%j", "%\"j\""},
      {convert_format_to_oracle, "%%Y", "%\"Y\""},
      {convert_format_to_postgres, "%%Y", "%\"Y\""},
      {convert_format_to_postgres, "at %H, %Y A.D.", "\"at\" HH24, YYYY \"A\".\"D\"."},
      {convert_format_to_exasol, "at %H, %Y A.D.", "\"at\" HH, YYYY \"A\".\"D\"."},
      {convert_format_to_teradata, "at %H %-d%%", "\"at\" HH %-d%"},
      {convert_format_to_postgres, "say \"hi\" %H", "\"say\" \\\"\"hi\"\\\" HH24"},
      {convert_format_to_postgres, "YYYY-MM", "YYYY-MM"},
      {convert_format_to_postgres, "%-x%-", "%-x%-"},
      {convert_format_to_exasol, "%-%Y", "%-YYYY"},
      {convert_format_to_oracle, "100%", "100%"},
      {convert_format_to_oracle, "", ""},
      {java_padded, "\\%Y 'T' %H", "\\%'Y' 'T' HH"},
      // Java reads every letter as a field and no percent sign: literal letters are quoted, a
      // doubled percent is the one it stands for.
      {java_padded, "100%% %Y at %H", "100% yyyy 'at' HH"},
      {java_padded, "%%Y %F %T", "%'Y' yyyy-MM-dd HH:mm:ss"},
      {java_unpadded, "%F %T", "yyyy-M-d H:m:s"},
      {convert_format_to_clickhouse, "%Y-%m-%d %H:%M:%S %A %B %% %s", "%Y-%m-%d %H:%i:%S %W %M %% %s"},
      {convert_format_to_oracle, "%Y年%m月", "YYYY年MM月"},
      {convert_format_to_dotnet, "%-d/%-m/%Y %p %-y %%Y %", "d\\/M\\/yyyy tt %-\\y \\%Y \\%"},
      {convert_snowflake_format_to_strftime, "yyyy-mm-DD hh24:mi:ss.ff3", "%Y-%m-%d %H:%M:%S.%f"},
      {convert_snowflake_format_to_java, "yyyy-mm-DD hh24:mi:ss.ff3", "yyyy-M-d H:m:s.SSS"},
      {convert_snowflake_format_to_strftime, "YYYY-MM dd", "YYYY-MM dd"},
      {convert_snowflake_format_to_java, "hh:mon", "HH:MMM"},
  };
  // The format is printed on failure because the loop gives all rows the same source line. Several
  // rows share a format, so the converter at fault has to be told from the expected text.
  for (const Conversion& c : cases) EXPECT_EQ(c.convert(c.format), c.expected) << c.format;
}

// Without a format the parse has no layout argument at all, which the writers treat differently
// from any given layout. The value defaults to the column x, and tests that need a literal or a
// cast pass their own.
ExprPtr str_to_date(std::optional<std::string> format, ExprPtr value = column("x")) {
  return node(Kind::StrToDate, ast::StrToDate{std::move(value), std::move(format), nullptr});
}

// Unlike the date helper this one always carries a format, so the cases differ only in the layout
// text.
ExprPtr str_to_time(std::string format) {
  return node(Kind::StrToTime, ast::StrToTime{column("x"), std::move(format), nullptr, nullptr, nullptr});
}

// With no layout to translate, some targets keep their parse function with one argument, while
// Teradata and T-SQL fall back to a plain CAST.
TEST(ParsingDates, FunctionAndFormatPerTarget) {
  expect_forms(*str_to_date(std::nullopt), {{D::PostgreSQL, "TO_DATE(x)"}, {D::BigQuery, "PARSE_DATE(x)"},
                                            {D::DuckDB, "CAST(STRPTIME(x) AS DATE)"}, {D::Teradata, "CAST(x AS DATE)"},
                                            {D::TSQL, "CAST(x AS DATE)"}, {D::MySQL, "STR_TO_DATE(x)"}});
  // One layout ends up in four places: as the second argument for PostgreSQL, as the first for
  // BigQuery, inside the type of Teradata's CAST, and as the style number 23 for T-SQL.
  const ExprPtr dated = str_to_date("%Y-%m-%d");
  expect_forms(*dated, {{D::PostgreSQL, "TO_DATE(x, 'YYYY-MM-DD')"}, {D::BigQuery, "PARSE_DATE('%Y-%m-%d', x)"},
                        {D::Spark, "TO_DATE(x, 'yyyy-MM-dd')"}, {D::Teradata, "CAST(x AS DATE FORMAT 'YYYY-MM-DD')"},
                        {D::TSQL, "CONVERT(DATE, x, 23)"}, {D::Snowflake, "TO_DATE(x, 'yyyy-mm-DD')"}});
  // Lowering the keywords reaches the function names and the type, but the directives inside the
  // format literal must keep their case, since %Y and %y, or %M and %m, mean different things.
  EXPECT_EQ(sql(*dated, lower_keywords(D::DuckDB)), "cast(strptime(x, '%Y-%m-%d') as date)");

  // MySQL and BigQuery get the shorthands, %T for %H:%M:%S and %F for %Y-%m-%d. Hive needs no
  // format for this layout and casts directly. Spark's pattern has single letters here, yyyy-M-d,
  // although its TO_DATE above is written with the padded yyyy-MM-dd.
  expect_forms(*str_to_time("%Y-%m-%d %H:%M:%S"), {{D::MySQL, "STR_TO_DATE(x, '%Y-%m-%d %T')"},
                                                   {D::BigQuery, "PARSE_TIMESTAMP('%F %T', x)"},
                                                   {D::PostgreSQL, "TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS')"},
                                                   {D::Hive, "CAST(x AS TIMESTAMP)"},
                                                   {D::Spark, "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')"},
                                                   {D::TSQL, "CONVERT(DATETIME2, x, 120)"},
                                                   {D::Generic, "STR_TO_TIME(x, '%Y-%m-%d %H:%M:%S')"}});
  // Any other layout takes Hive through epoch seconds: the text is parsed with the pattern, turned
  // back into a date string and then cast.
  expect_forms(*str_to_time("%d.%m.%Y %H:%M"), {{D::Hive, "CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'd.M.yyyy H:m')) AS TIMESTAMP)"}});
  // Trino's DATE_PARSE follows MySQL's directives, where the day and month without padding are %e
  // and %c, so %-d and %-m have to be renamed.
  expect_forms(*str_to_time("%-d/%-m/%Y"), {{D::Trino, "DATE_PARSE(x, '%e/%c/%Y')"}});
  // This layout has no percent sign and is already a format model. Targets that read strftime
  // directives or Java patterns need it translated, while PostgreSQL and Snowflake take it
  // unchanged.
  expect_forms(*str_to_time("yyyy-mm-DD hh24:mi:ss"), {{D::DuckDB, "STRPTIME(x, '%Y-%m-%d %H:%M:%S')"},
                                                       {D::MySQL, "STR_TO_DATE(x, '%Y-%m-%d %T')"},
                                                       {D::PostgreSQL, "TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')"},
                                                       {D::Snowflake, "TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')"},
                                                       {D::Spark, "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')"}});
  // The T is a literal letter, so the Java pattern puts it in single quotes. Each of those quotes
  // is then doubled because the pattern itself stands inside a SQL string.
  expect_forms(*str_to_time("%Y-%m-%dT%H:%M:%S"), {{D::Drill, "TO_TIMESTAMP(x, 'yyyy-MM-dd''T''HH:mm:ss')"}});
  // Snowflake's TO_TIMESTAMP reads its own format model, not strftime's directives.
  expect_forms(*str_to_time("%Y-%m-%d"), {{D::Snowflake, "TO_TIMESTAMP(x, 'yyyy-mm-DD')"}});
  // With no format given, the third field moves up to be the second argument, and no empty
  // argument is left between the two.
  expect_forms(*node(Kind::ParseDatetime, ast::ParseDatetime{column("x"), std::nullopt, column("z")}),
               {{D::BigQuery, "PARSE_DATETIME(x, z)"}});
}

// CONVERT takes a style number in place of a layout, so only layouts with a known number can be
// written that way. The second half covers literal years that fall outside the range from 1 to
// 9999.
TEST(ParsingDates, TsqlStylesAndTheDateRange) {
  // The separators and the width of the year belong to the layout: %m/%d/%Y is style 101, %Y%m%d
  // without separators is 112, and %b %d, %y with a two-digit year is 7.
  expect_forms(*str_to_date("%m/%d/%Y"), {{D::TSQL, "CONVERT(DATE, x, 101)"}});
  expect_forms(*str_to_date("%Y%m%d"), {{D::Fabric, "CONVERT(DATE, x, 112)"}});
  expect_forms(*str_to_date("%b %d, %y"), {{D::TSQL, "CONVERT(DATE, x, 7)"}});
  EXPECT_EQ(sql(*str_to_date("%Y-%m-%d"), lower_keywords(D::TSQL)), "convert(date, x, 23)");
  // A layout without a style number: CAST, and a note of what was lost.
  Generator g(config_for(D::TSQL));
  // The write succeeds at the default level and leaves its message on the generator, which is why
  // this case keeps the generator instead of calling sql().
  ASSERT_TRUE(generate_sql_text(g, *str_to_date("%Y/%j")));
  ASSERT_EQ(g.unsupported_messages.size(), 1u);
  EXPECT_EQ(g.unsupported_messages[0], "T-SQL/Fabric DATE parsing format '%Y/%j' has no CONVERT style mapping");
  // At the Immediate level the same message ends the write as an error, so no text with a lost
  // layout is returned.
  EXPECT_EQ(sql(*str_to_date("%Y/%j"), at_level(D::TSQL, UnsupportedLevel::Immediate)),
            "Generation error: T-SQL/Fabric DATE parsing format '%Y/%j' has no CONVERT style mapping");

  // A literal date, the layout it is read with, and whether its year must be reported as outside
  // the range.
  struct Year {
    std::string_view date, format;
    bool outside;
  };
  // The year is found by walking the date along its format. With %Y%m%d, "20240101" gives the year
  // 2024, but with %Y-%m-%d the digits up to the first dash count, so "20240101-01-01" has the
  // year 20240101. In "01-02--2024" the second of the two dashes is the sign of the year. A text
  // such as "abc" has no year and is not reported.
  static constexpr Year years[] = {
      {"0000-01-01", "%Y-%m-%d", true},   {"10000-01-01", "%Y-%m-%d", true}, {"-0044-03-15", "%Y-%m-%d", true},
      {"0001-01-01", "%Y-%m-%d", false},  {"9999-12-31", "%Y-%m-%d", false}, {"abc", "%Y-%m-%d", false},
      {"20240101", "%Y%m%d", false},      {"20240101-01-01", "%Y-%m-%d", true}, {"01/02/12345", "%d/%m/%Y", true},
      {"01-02--2024", "%d-%m-%Y", true},  {"01 02 2024", "%d %m %Y", false},
  };
  for (const Year& y : years) EXPECT_EQ(literal_year_outside_date_range(y.date, y.format), y.outside) << y.date;

  // Copies the shared config before changing it, as the original is const and may be in use
  // elsewhere. Only the source dialect is altered; the target's writing rules stay those of the
  // config passed in.
  auto from_postgres = [](std::shared_ptr<const GeneratorConfig> base) {
    GeneratorConfig c = *base;
    c.source_dialect = D::PostgreSQL;
    return std::make_shared<const GeneratorConfig>(c);
  };
  // The year 0000 does not change the text, which is the ordinary CONVERT with style 23. It is
  // reported only through the one message checked below.
  Generator pg(from_postgres(config_for(D::TSQL)));
  ASSERT_EQ(*generate_sql_text(pg, *str_to_date("%Y-%m-%d", str("0000-01-01"))), "CONVERT(DATE, '0000-01-01', 23)");
  EXPECT_EQ(pg.unsupported_messages.size(), 1u);
  // The value is cut to the length of the character type it is cast to before the check.
  ast::Cast cut{str("10000-01-01"), ast::DataType{ast::DataType::VarChar{4u, false}}, {}, false, nullptr, nullptr, {}};
  // The literal's year is 10000, which alone would be reported. Cast to VARCHAR(4) it becomes
  // "1000", a year inside the range, so no message may appear. The last check of this test pins
  // that cut value.
  Generator cast_gen(from_postgres(config_for(D::TSQL)));
  ASSERT_TRUE(generate_sql_text(cast_gen, *str_to_date("%Y-%m-%d", node(Kind::Cast, cut))));
  EXPECT_TRUE(cast_gen.unsupported_messages.empty());
  EXPECT_EQ(*constant_string_value(*node(Kind::Cast, cut)), "1000");
}

TEST(FormattingDates, FormatsPerTarget) {
  // Builds the formatting node for the column t. The culture is optional and is null in most
  // cases, which leaves out the argument.
  auto time_to_str = [](std::string format, ExprPtr culture = nullptr) {
    return node(Kind::TimeToStr, ast::TimeToStr{column("t"), std::move(format), std::move(culture), nullptr});
  };
  // As with parsing, BigQuery wants the format before the value. MySQL, Trino, DuckDB and
  // ClickHouse keep the directives of this layout unchanged, while the others need a model or a
  // pattern of their own.
  expect_forms(*time_to_str("%Y-%m-%d"), {{D::PostgreSQL, "TO_CHAR(t, 'YYYY-MM-DD')"},
                                          {D::Oracle, "TO_CHAR(t, 'YYYY-MM-DD')"},
                                          {D::Spark, "DATE_FORMAT(t, 'yyyy-MM-dd')"},
                                          {D::Snowflake, "TO_CHAR(t, 'yyyy-mm-DD')"},
                                          {D::TSQL, "FORMAT(t, 'yyyy-MM-dd')"},
                                          {D::ClickHouse, "formatDateTime(t, '%Y-%m-%d')"},
                                          {D::Trino, "DATE_FORMAT(t, '%Y-%m-%d')"},
                                          {D::DuckDB, "STRFTIME(t, '%Y-%m-%d')"},
                                          {D::BigQuery, "FORMAT_DATE('%Y-%m-%d', t)"},
                                          {D::MySQL, "DATE_FORMAT(t, '%Y-%m-%d')"}});
  // In a .NET format an unescaped colon stands for the time separator of the culture, so each
  // colon gets a backslash to stay a colon. The doubled backslash is C++ spelling for one. The
  // culture follows as the third argument.
  expect_forms(*time_to_str("%Y-%m-%d %H:%M:%S", str("de-de")), {{D::TSQL, "FORMAT(t, 'yyyy-MM-dd HH\\:mm\\:ss', 'de-de')"}});
  // There is no directive in this layout, so it counts as a finished model and keeps its capitals.
  // Compare the first case, where the translated year comes out as yyyy.
  expect_forms(*time_to_str("YYYY-MM-DD"), {{D::Snowflake, "TO_CHAR(t, 'YYYY-MM-DD')"}});
  // ClickHouse function names are case-sensitive, so formatDateTime must keep its capitals even
  // when keywords are lowered.
  EXPECT_EQ(sql(*time_to_str("%Y-%m-%d"), lower_keywords(D::ClickHouse)), "formatDateTime(t, '%Y-%m-%d')");

  auto unix_to_str = [](std::optional<std::string> format) {
    return node(Kind::UnixToStr, ast::UnixToStr{column("u"), std::move(format)});
  };
  // The layout is the one FROM_UNIXTIME uses by default in Hive, so it is dropped there, but
  // Spark's text keeps it. Trino's FROM_UNIXTIME gives a timestamp, so a DATE_FORMAT has to be put
  // around it.
  expect_forms(*unix_to_str("yyyy-MM-dd HH:mm:ss"), {{D::Hive, "FROM_UNIXTIME(u)"},
                                                     {D::Spark, "FROM_UNIXTIME(u, 'yyyy-MM-dd HH:mm:ss')"},
                                                     {D::Athena, "UNIX_TO_STR(u, 'yyyy-MM-dd HH:mm:ss')"},
                                                     {D::Trino, "DATE_FORMAT(FROM_UNIXTIME(u), 'yyyy-MM-dd HH:mm:ss')"}});
  expect_forms(*unix_to_str(std::nullopt), {{D::DuckDB, "STRFTIME(TO_TIMESTAMP(u), '')"}});
  expect_forms(*node(Kind::ToChar, ast::ToChar{column("t"), std::nullopt, str("lang"), nullptr}),
               {{D::Oracle, "TO_CHAR(t, 'lang')"}});
  expect_forms(*node(Kind::FormatPhrase, ast::FormatPhrase{column("t"), "YYYY"}), {{D::Teradata, "t (FORMAT 'YYYY')"}});
}

TEST(EpochConversions, ScalesPerTarget) {
  // The scale is the power of ten by which the number exceeds whole seconds: none or 0 for
  // seconds, 3 for milliseconds, 9 for nanoseconds. The fields are set by name so that all the
  // others keep their defaults.
  auto unix_to_time = [](std::optional<std::int64_t> scale) {
    ast::UnixToTime u;
    u.this_ = column("e");
    u.scale = scale;
    return node(Kind::UnixToTime, std::move(u));
  };
  // Redshift's form adds the number as an interval to the epoch, multiplying the column by an
  // interval of one second.
  expect_forms(*unix_to_time(std::nullopt), {{D::BigQuery, "TIMESTAMP_SECONDS(e)"},
                                             {D::Spark, "CAST(FROM_UNIXTIME(e) AS TIMESTAMP)"},
                                             {D::Redshift, "(TIMESTAMP 'epoch' + e * INTERVAL '1 SECOND')"},
                                             {D::Snowflake, "TO_TIMESTAMP(e)"},
                                             {D::PostgreSQL, "TO_TIMESTAMP(e)"}});
  expect_forms(*unix_to_time(0), {{D::Snowflake, "TO_TIMESTAMP(e)"}, {D::PostgreSQL, "TO_TIMESTAMP(e, 0)"}});
  expect_forms(*unix_to_time(3), {{D::BigQuery, "TIMESTAMP_MILLIS(e)"}, {D::DuckDB, "EPOCH_MS(e)"},
                                  {D::Trino, "FROM_UNIXTIME(CAST(e AS DOUBLE) / POW(10, 3))"},
                                  {D::Snowflake, "TO_TIMESTAMP(e, 3)"},
                                  {D::Oracle, "TO_DATE('1970-01-01', 'YYYY-MM-DD') + (e / 86400)"}});
  // A negative scale goes the other way: dividing by POWER(10, -3) multiplies by 1000, so an input
  // of 2 stands for 2000 seconds. POWER gives a floating-point number and TIMESTAMP_SECONDS takes
  // an integer, hence the cast to INT64.
  expect_forms(*unix_to_time(-3), {{D::BigQuery, "TIMESTAMP_SECONDS(CAST(e / POWER(10, -3) AS INT64))"}});
  // Nanoseconds have no function of their own in these two forms, so the value is divided down to
  // seconds first: 1500000000 becomes 1.5. Redshift needs the parentheses to keep the division
  // together before it is multiplied by the interval.
  expect_forms(*unix_to_time(9), {{D::DuckDB, "TO_TIMESTAMP(e / POWER(10, 9)) AT TIME ZONE 'UTC'"},
                                  {D::Redshift, "(TIMESTAMP 'epoch' + (e / POWER(10, 9)) * INTERVAL '1 SECOND')"}});
  EXPECT_EQ(sql(*unix_to_time(9), lower_keywords(D::DuckDB)), "to_timestamp(e / POWER(10, 9)) at time zone 'UTC'");

  // Both parts can be missing, the value as a null pointer and the format as an empty optional.
  auto str_to_unix = [](ExprPtr value, std::optional<std::string> format) {
    return node(Kind::StrToUnix, ast::StrToUnix{std::move(value), std::move(format)});
  };
  // With neither part present the functions are still written, with empty parentheses. The writers
  // therefore have to test the value pointer before they follow it.
  expect_forms(*str_to_unix(nullptr, std::nullopt), {{D::Generic, "STR_TO_UNIX()"}, {D::DuckDB, "EPOCH(STRPTIME())"}});
  // This strftime layout is translated to single-letter fields, which is not the spelling Hive has
  // as its default, so it is written out. The next case has exactly the default spelling and loses
  // the argument.
  expect_forms(*str_to_unix(column("s"), "%Y-%m-%d %H:%M:%S"), {{D::Hive, "UNIX_TIMESTAMP(s, 'yyyy-M-d H:m:s')"}});
  expect_forms(*str_to_unix(column("s"), "yyyy-MM-dd HH:mm:ss"), {{D::Hive, "UNIX_TIMESTAMP(s)"}});
  // Without a format the value may be text or a timestamp. The first branch parses it as text, and
  // TRY turns a failed parse into NULL, so COALESCE goes on to the second branch, which casts the
  // value to a timestamp, formats it and parses that.
  expect_forms(*str_to_unix(column("s"), std::nullopt),
               {{D::Trino, "TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(s AS VARCHAR), '%Y-%m-%d %T')), "
                           "PARSE_DATETIME(DATE_FORMAT(CAST(s AS TIMESTAMP), '%Y-%m-%d %T'), 'yyyy-MM-dd HH:mm:ss')))"}});
  // A format has no use without a value, so it is not written. Hive's text then names the current
  // timestamp, while Presto's has empty parentheses.
  expect_forms(*node(Kind::UnixTimestamp, ast::UnixTimestampFunc{nullptr, str("f")}),
               {{D::Hive, "UNIX_TIMESTAMP(CURRENT_TIMESTAMP())"}, {D::Presto, "UNIX_TIMESTAMP()"}});
  expect_forms(*node(Kind::TimeToUnix, ast::UnaryFunc{column("t"), std::nullopt, {}}),
               {{D::Drill, "UNIX_TIMESTAMP(t)"}, {D::Athena, "TIME_TO_UNIX(t)"}, {D::Trino, "TO_UNIXTIME(t)"}});
}

TEST(DateStrings, PlainAndCustomFormats) {
  auto to_date = [](std::optional<std::string> format) {
    return node(Kind::TsOrDsToDate, ast::TsOrDsToDate{column("x"), std::move(format), nullptr});
  };
  // The ISO layout counts as plain, just like no layout at all, and both must give the same text.
  // For these targets that means a cast or a one-argument function.
  for (const auto& plain : {std::optional<std::string>(), std::optional<std::string>("%Y-%m-%d")})
    expect_forms(*to_date(plain), {{D::Trino, "CAST(CAST(x AS TIMESTAMP) AS DATE)"},
                                   {D::MySQL, "DATE(x)"},
                                   {D::Snowflake, "TO_DATE(x)"},
                                   {D::ClickHouse, "CAST(x AS Nullable(DATE))"},
                                   {D::PostgreSQL, "CAST(x AS DATE)"}});
  // Any other layout has to reach the target. Those with a parsing date function get it there, and
  // PostgreSQL and SQLite parse to a time first and cast the result to a date.
  const ExprPtr custom = to_date("%d/%m/%Y");
  expect_forms(*custom, {{D::Hive, "TO_DATE(x, 'dd/MM/yyyy')"},
                         {D::Doris, "STR_TO_DATE(x, '%d/%m/%Y')"},
                         {D::Snowflake, "TO_DATE(x, 'DD/mm/yyyy')"},
                         {D::MySQL, "STR_TO_DATE(x, '%d/%m/%Y')"},
                         {D::SQLite, "CAST(STR_TO_TIME(x, '%d/%m/%Y') AS DATE)"},
                         {D::PostgreSQL, "CAST(TO_TIMESTAMP(x, 'DD/MM/YYYY') AS DATE)"}});
  // The parse is written for HANA too: only the node kind itself is refused there.
  expect_forms(*custom, {{D::HANA, "CAST(STR_TO_TIME(x, '%d/%m/%Y') AS DATE)"}});
  // The plain layout is matched exactly. One trailing space makes this a custom layout, and the
  // space is kept in the format that is written.
  expect_forms(*to_date("%Y-%m-%d "), {{D::MySQL, "STR_TO_DATE(x, '%Y-%m-%d ')"}});
  // ClickHouse type names are case-sensitive, so the type is left as it is while cast and as are
  // lowered. Nullable lets a NULL value pass through the cast.
  EXPECT_EQ(sql(*to_date(std::nullopt), lower_keywords(D::ClickHouse)), "cast(x as Nullable(DATE))");
  expect_forms(*node(Kind::TimeStrToDate, ast::UnaryFunc{column("x"), std::nullopt, {}}),
               {{D::Hive, "TO_DATE(x)"}, {D::Spark, "TIME_STR_TO_DATE(x)"}});
}

TEST(DateArithmetic, AddSubAndDifferences) {
  // The same payload serves addition and subtraction, and the node's kind alone tells them apart.
  // The unit is fixed to days so that the cases differ only in amount and target.
  auto add = [](Kind kind, ExprPtr amount) {
    return node(kind, ast::DateAddFunc{column("x"), std::move(amount), ast::IntervalUnit::Day});
  };
  expect_forms(*add(Kind::DateAdd, number("5")), {{D::PostgreSQL, "x + INTERVAL '5 DAY'"},
                                                  {D::Trino, "DATE_ADD('DAY', 5, x)"},
                                                  // A number amount stays a number where
                                                  // INTERVAL reads one.
                                                  {D::BigQuery, "DATE_ADD(x, INTERVAL 5 DAY)"},
                                                  {D::Generic, "DATE_ADD(x, INTERVAL 5 DAY)"},
                                                  {D::MySQL, "DATE_ADD(x, INTERVAL 5 DAY)"}});
  // Presto's text has no subtracting function: it adds the negated amount, so 5 turns into -5.
  // PostgreSQL changes the operator and leaves the amount alone.
  expect_forms(*add(Kind::DateSub, number("5")), {{D::PostgreSQL, "x - INTERVAL '5 DAY'"}, {D::Presto, "DATE_ADD('DAY', -5, x)"}});
  // DATE_ADD takes a whole number, and the type of a column cannot be seen in the tree, so it is
  // cast to BIGINT. The next case is arithmetic on number literals only and needs no cast.
  expect_forms(*add(Kind::DateAdd, column("n")), {{D::Trino, "DATE_ADD('DAY', CAST(n AS BIGINT), x)"}});
  expect_forms(*add(Kind::DateAdd, binary(Kind::Mul, number("2"), number("3"))), {{D::Trino, "DATE_ADD('DAY', 2 * 3, x)"}});
  // The unit is lowered too, although it stands inside a string literal, because the writer puts
  // it there as a keyword and not as text from the tree.
  EXPECT_EQ(sql(*add(Kind::DateAdd, number("5")), lower_keywords(D::PostgreSQL)), "x + interval '5 day'");
  EXPECT_EQ(sql(*add(Kind::DateAdd, number("5")), lower_keywords(D::Trino)), "date_add('day', 5, x)");
  // A quote in the amount stays inside the interval literal.
  expect_forms(*add(Kind::DateAdd, str("1'; DROP")), {{D::PostgreSQL, "x + INTERVAL '''1''''; DROP'' DAY'"}});

  // DATEDIFF counts from the start (`expression`) to the end (`this`) on every target.
  const ExprPtr diff = node(Kind::DateDiff, ast::DateDiffFunc{column("end_at"), column("start_at"), ast::IntervalUnit::Month});
  expect_forms(*diff, {{D::Snowflake, "DATEDIFF(MONTH, start_at, end_at)"},
                       {D::DuckDB, "DATEDIFF(MONTH, start_at, end_at)"},
                       {D::Redshift, "DATEDIFF(MONTH, start_at, end_at)"}});
  // MySQL's DATEDIFF takes no unit and subtracts its second argument from the first, so the end
  // comes first here. That is the opposite order from the three-argument forms above, with the
  // same direction of counting.
  expect_forms(*node(Kind::DateDiff, ast::DateDiffFunc{column("a"), column("b"), std::nullopt}), {{D::MySQL, "DATEDIFF(a, b)"}});

  expect_forms(*node(Kind::TimeAdd, ast::TimeAdd{column("t"), number("1"), std::string("minute")}),
               {{D::BigQuery, "TIME_ADD(t, 1, minute)"}});
  expect_forms(*node(Kind::TimestampSub, ast::TimestampSub{column("ts"), number("3"), std::string("DAY")}),
               {{D::BigQuery, "TIMESTAMP_SUB(ts, INTERVAL 3 DAY)"}});
  expect_forms(*node(Kind::TimestampSub, ast::TimestampSub{column("ts"), number("3"), std::nullopt}),
               {{D::BigQuery, "TIMESTAMP_SUB(ts, INTERVAL 3)"}});
  expect_forms(*node(Kind::TsOrDsAdd, ast::TsOrDsAdd{column("a"), column("b"), std::nullopt, column("r")}),
               {{D::Generic, "TS_OR_DS_ADD(a, b, r)"}});
  expect_forms(*node(Kind::DateBin, ast::DateBin{column("i"), column("t"), std::string("day"), column("z"), column("o")}),
               {{D::PostgreSQL, "DATE_BIN(i, t, o)"}});
}

// These two helpers apply a field to the column x, so the cases below vary only the field and the
// target.
ExprPtr trunc(F unit) { return node(Kind::DateTrunc, ast::DateTruncFunc{column("x"), std::move(unit)}); }
ExprPtr extract(F field) { return node(Kind::Extract, ast::ExtractFunc{column("x"), std::move(field)}); }

TEST(DateParts, TruncationPerTarget) {
  const ExprPtr month = trunc(F{F::Month{}});
  // PostgreSQL and ClickHouse take the unit as a string, but T-SQL takes it as a bare word, so
  // only there is it written without quotes.
  expect_forms(*month, {{D::PostgreSQL, "DATE_TRUNC('MONTH', x)"}, {D::ClickHouse, "dateTrunc('MONTH', x)"},
                        {D::TSQL, "DATETRUNC(MONTH, x)"}});
  EXPECT_EQ(sql(*month, lower_keywords(D::PostgreSQL)), "date_trunc('month', x)");
  // The function name keeps its inner capital while the unit is lowered, so the two cannot be
  // lowered together as one piece of text.
  EXPECT_EQ(sql(*month, lower_keywords(D::ClickHouse)), "dateTrunc('month', x)");
  EXPECT_EQ(sql(*month, lower_keywords(D::TSQL)), "datetrunc(month, x)");
  // Truncating a timestamp uses the same payload as truncating a date, and the generic text makes
  // no difference between the two kinds.
  expect_forms(*node(Kind::TimestampTrunc, ast::DateTruncFunc{column("x"), F{F::Day{}}}), {{D::Generic, "DATE_TRUNC('DAY', x)"}});
  // The weekday says on which day the week begins and is compared without regard to case. Sunday
  // becomes the plain WEEK, and Monday becomes ISO_WEEK, as ISO weeks begin on Monday.
  for (std::string_view sunday : {"sunday", "Sunday", "SUNDAY"})
    expect_forms(*trunc(F{F::WeekWithModifier{std::string(sunday)}}), {{D::TSQL, "DATETRUNC(WEEK, x)"}});
  expect_forms(*trunc(F{F::WeekWithModifier{"monday"}}), {{D::TSQL, "DATETRUNC(ISO_WEEK, x)"}});
  // T-SQL has no unit for a week that begins on a Tuesday. The unit is written as it came, and the
  // message, which quotes the weekday in the tree's own spelling, is what tells the caller.
  Generator g(config_for(D::TSQL));
  ASSERT_EQ(*generate_sql_text(g, *trunc(F{F::WeekWithModifier{"tuesday"}})), "DATETRUNC(WEEK(tuesday), x)");
  EXPECT_EQ(g.unsupported_messages, std::vector<std::string>{"DATETRUNC WEEK(tuesday) is not supported by T-SQL/Fabric"});
  EXPECT_EQ(sql(*trunc(F{F::DayOfWeek{}}), at_level(D::Fabric, UnsupportedLevel::Immediate)),
            "Generation error: DATETRUNC WEEKDAY is not supported by T-SQL/Fabric");
  // A custom unit is text from the tree: it stays inside the string literal.
  expect_forms(*trunc(F{F::Custom{"x') --"}}), {{D::PostgreSQL, "DATE_TRUNC('x'') --', x)"}});
}

TEST(DateParts, ExtractionPerTarget) {
  // Spark's field names are written in lower case even when keywords are in capitals, and T-SQL
  // has no EXTRACT, so it gets DATEPART with the field first.
  expect_forms(*extract(F{F::Minute{}}), {{D::Generic, "EXTRACT(MINUTE FROM x)"}, {D::Spark, "EXTRACT(minute FROM x)"},
                                          {D::TSQL, "DATEPART(MINUTE, x)"}});
  // The same field has three names: dow for Spark and PostgreSQL, DAYOFWEEK for DuckDB and WEEKDAY
  // for T-SQL.
  expect_forms(*extract(F{F::DayOfWeek{}}), {{D::Spark, "EXTRACT(dow FROM x)"}, {D::DuckDB, "EXTRACT(DAYOFWEEK FROM x)"},
                                             {D::PostgreSQL, "EXTRACT(DOW FROM x)"}, {D::TSQL, "DATEPART(WEEKDAY, x)"}});
  expect_forms(*extract(F{F::TimezoneMinute{}}), {{D::TSQL, "DATEPART(TZOFFSET, x)"}});
  // DATEPART knows no epoch, so the microseconds since 1970 are counted and divided. The count
  // needs DATEDIFF_BIG because the 32-bit result of DATEDIFF would overflow after about 36
  // minutes. The divisor has a decimal point so that the fraction survives: 1500000 gives 1.5 and
  // not 1.
  expect_forms(*extract(F{F::Epoch{}}), {{D::TSQL, "(DATEDIFF_BIG(MICROSECOND, CAST('1970-01-01' AS DATETIME2), x) / 1000000.0)"}});
  // A custom field that is a plain word keeps the spelling of the tree, here with its one capital.
  expect_forms(*extract(F{F::Custom{"Dayofweek"}}), {{D::Hive, "EXTRACT(Dayofweek FROM x)"}});
  // Only the word WEEK follows the target's case. The weekday in parentheses is text from the tree
  // and stays as given.
  expect_forms(*extract(F{F::WeekWithModifier{"Monday"}}), {{D::BigQuery, "EXTRACT(WEEK(Monday) FROM x)"},
                                                           {D::Spark, "EXTRACT(week(Monday) FROM x)"}});
  EXPECT_EQ(sql(*extract(F{F::DayOfWeek{}}), lower_keywords(D::Spark)), "extract(dow from x)");
  // A custom field is a name: text that is no plain word is quoted, never pasted.
  expect_forms(*extract(F{F::Custom{"year FROM t); DROP TABLE u; --"}}),
               {{D::PostgreSQL, "EXTRACT(\"year FROM t); DROP TABLE u; --\" FROM x)"}});

  const ExprPtr last = node(Kind::LastDay, ast::LastDayFunc{column("x"), F{F::WeekWithModifier{"MONDAY"}}});
  expect_forms(*last, {{D::BigQuery, "LAST_DAY(x, WEEK)"}, {D::Generic, "LAST_DAY(x, WEEK(MONDAY))"}});
  expect_forms(*node(Kind::TimeTrunc, ast::TimeTrunc{column("t"), "hour", column("z")}), {{D::BigQuery, "TIME_TRUNC(t, hour)"}});
  expect_forms(*node(Kind::TimeSlice, ast::TimeSlice{column("t"), number("4"), "HOUR", std::string("END")}),
               {{D::Snowflake, "TIME_SLICE(t, 4, HOUR)"}});
  // Calling rfind with position 0 tests whether the text starts with the words. The unit here is a
  // bare word without quotes, so text that is no plain word is refused, where a custom EXTRACT
  // field would be quoted as a name.
  EXPECT_EQ(sql(*node(Kind::TimeTrunc, ast::TimeTrunc{column("t"), "x) -- y", nullptr}), D::BigQuery).rfind("Generation error", 0), 0u);
}

TEST(DatesFromParts, NamedIntervalsAndEveryPart) {
  // The braces leave every part null. The first node is built from that state, and the parts set
  // afterwards must not show up in it, as the first expected text confirms.
  ast::MakeInterval interval{};
  const ExprPtr empty = node(Kind::MakeInterval, interval);
  interval.day = number("3");
  interval.hour = number("4");
  interval.minute = number("5");
  const ExprPtr parts = node(Kind::MakeInterval, interval);
  expect_forms(*empty, {{D::PostgreSQL, "MAKE_INTERVAL()"}});
  // The parts are written by name, so the missing years and months leave no gap that could move
  // the days. This is what separates it from the positional functions below.
  expect_forms(*parts, {{D::PostgreSQL, "MAKE_INTERVAL(days => 3, hours => 4, mins => 5)"}});
  EXPECT_EQ(sql(*parts, lower_keywords(D::PostgreSQL)), "make_interval(days => 3, hours => 4, mins => 5)");
  // The parts go by position: a part left out before a given one would move the later part
  // into its place (the day read as the month), so the tree is refused instead.
  expect_forms(*node(Kind::DateFromParts, ast::DateFromParts{number("2024"), number("1"), number("5"), nullptr}),
               {{D::Snowflake, "DATE_FROM_PARTS(2024, 1, 5)"}});
  // Leaving out parts at the end is allowed, since nothing comes after them that could move
  // forward.
  expect_forms(*node(Kind::DateFromParts, ast::DateFromParts{number("2024"), nullptr, nullptr, nullptr}),
               {{D::Snowflake, "DATE_FROM_PARTS(2024)"}});
  EXPECT_EQ(sql(*node(Kind::DateFromParts, ast::DateFromParts{number("2024"), nullptr, number("5"), nullptr}), D::Snowflake),
            "Generation error: DATE_FROM_PARTS with a part missing before a given one cannot be written by position");
  // The fourth field has no argument in Snowflake's function. It is left out of the text, and
  // exactly one message must record that.
  Generator overflow(config_for(D::Snowflake));
  ASSERT_EQ(*generate_sql_text(overflow, *node(Kind::DateFromParts, ast::DateFromParts{number("2024"), number("1"),
                                                                                      number("5"), column("o")})),
            "DATE_FROM_PARTS(2024, 1, 5)");
  EXPECT_EQ(overflow.unsupported_messages.size(), 1u);
  // The fields are not in the order of the arguments: the zone is the first field but is written
  // last, after the date and the time.
  ast::TimestampFromParts ts{column("z"), nullptr, column("d"), column("t")};
  expect_forms(*node(Kind::TimestampFromParts, ts), {{D::Snowflake, "TIMESTAMP_FROM_PARTS(d, t, z)"}});
  // Now a milliseconds part is given without the parts that come before it by position, so the
  // tree must be refused. Only a piece of the message is compared, as the function's name stands
  // in front of it.
  ts.milli = column("m");
  ts.zone = nullptr;
  EXPECT_NE(sql(*node(Kind::TimestampFromParts, ts), D::Snowflake).find("cannot be written by position"), std::string::npos);
  // The minute is missing between hour 1 and second 3. Written by position, the 3 would be read as
  // the minute.
  EXPECT_NE(sql(*node(Kind::TimeFromParts, ast::TimeFromParts{number("1"), nullptr, number("3"), nullptr, nullptr, {}}),
                D::Snowflake)
                .find("cannot be written by position"),
            std::string::npos);

  // T-SQL counts fractions at a precision; elsewhere the fourth part is nanoseconds.
  ast::TimeFromParts time{number("1"), number("2"), number("3"), nullptr, number("5"), 2};
  // The 5 is a count of fractions and the 2 their precision, so together they mean 5 hundredths,
  // or 0.05 seconds. The fifth argument is therefore needed to give the fourth its meaning.
  const ExprPtr fractions = node(Kind::TimeFromParts, time);
  expect_forms(*fractions, {{D::TSQL, "TIMEFROMPARTS(1, 2, 3, 5, 2)"}});
  Generator g(config_for(D::Snowflake));
  // Written as the fourth part, the 5 would be read as 5 nanoseconds, so the fractions are dropped
  // and one message is left.
  ASSERT_EQ(*generate_sql_text(g, *fractions), "TIME_FROM_PARTS(1, 2, 3)");
  EXPECT_EQ(g.unsupported_messages.size(), 1u);
  // Fractions and precision are cleared together before the nanoseconds are set, so that the node
  // carries only one way of giving the part below a second.
  time.fractions = nullptr;
  time.precision.reset();
  time.nano = number("9");
  expect_forms(*node(Kind::TimeFromParts, time), {{D::Snowflake, "TIME_FROM_PARTS(1, 2, 3, 9)"}});
  expect_forms(*node(Kind::TimeUnit, ast::TimeUnit{std::string("Day")}), {{D::Generic, "Day"}});
  // Without lowering the unit keeps its mixed case, as the case above shows. Lowering changes the
  // whole word and not just its first letter.
  EXPECT_EQ(sql(*node(Kind::TimeUnit, ast::TimeUnit{std::string("Day")}), lower_keywords(D::Generic)), "day");
}

TEST(SeriesAndZones, WeekStepsAndLocalTime) {
  // The bounds stay fixed at 1 and 10, so that only the step decides how the text differs.
  auto series = [](ExprPtr step) {
    return node(Kind::GenerateSeries, ast::GenerateSeries{number("1"), number("10"), std::move(step), nullptr});
  };
  expect_forms(*series(number("2")), {{D::Spark, "SEQUENCE(1, 10, 2)"}, {D::Trino, "SEQUENCE(1, 10, 2)"},
                                      {D::PostgreSQL, "GENERATE_SERIES(1, 10, 2)"}, {D::Generic, "GENERATE_SERIES(1, 10, 2)"}});
  // A node with no bounds and no step is still written, with nothing between the parentheses.
  expect_forms(*node(Kind::GenerateSeries, ast::GenerateSeries{}), {{D::Generic, "GENERATE_SERIES()"}});
  // An interval can carry its unit in two ways: as a separate field, or within the text of its
  // value. Passing no unit builds the second form.
  auto interval = [](ExprPtr value, std::optional<ast::IntervalUnit> unit) {
    ast::Interval i{std::move(value), std::nullopt};
    if (unit) i.unit = ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{*unit, false}};
    return node(Kind::Interval, std::move(i));
  };
  // Trino's interval literals have no week, so a step of 2 weeks is written as 2 times 7 days,
  // which is 14 days. The parentheses keep the product together as one argument. PostgreSQL reads
  // weeks itself.
  const ExprPtr weeks = series(interval(number("2"), ast::IntervalUnit::Week));
  expect_forms(*weeks, {{D::Trino, "SEQUENCE(1, 10, (2 * INTERVAL '7' DAY))"}, {D::PostgreSQL, "GENERATE_SERIES(1, 10, INTERVAL '2 WEEK')"}});
  // The unit is in the text here, with spaces around it, so the number has to be split off before
  // the same product can be written.
  expect_forms(*series(interval(str("  3 WEEK "), std::nullopt)), {{D::Presto, "SEQUENCE(1, 10, (3 * INTERVAL '7' DAY))"}});
  // The rewriting needs a number followed by the singular word. The plural in the first text and
  // the missing number in the second leave the literal as it came.
  for (const char* unchanged : {"2 weeks", "x week"})
    EXPECT_EQ(sql(*series(interval(str(unchanged), std::nullopt)), D::Presto),
              std::string("SEQUENCE(1, 10, INTERVAL '") + unchanged + "')");

  auto at_zone = [](ExprPtr zone) { return node(Kind::AtTimeZone, ast::AtTimeZone{column("x"), std::move(zone)}); };
  // An identifier called Local, in whatever case, means the session's own zone and becomes the
  // keyword form. Since it is then a keyword, its spelling follows the keyword setting and not the
  // tree, as the lowered case shows.
  const ExprPtr local = at_zone(ast::make_node(Kind::Identifier, ident("Local", true)));
  expect_forms(*local, {{D::PostgreSQL, "x AT LOCAL"}, {D::Exasol, "x AT LOCAL"}});
  EXPECT_EQ(sql(*local, lower_keywords(D::PostgreSQL)), "x at local");
  // A named zone takes another route in Exasol, where a function call converts from UTC to the
  // zone. PostgreSQL keeps the operator.
  expect_forms(*at_zone(str("Europe/Berlin")), {{D::Exasol, "CONVERT_TZ(x, 'UTC', 'Europe/Berlin')"},
                                                {D::PostgreSQL, "x AT TIME ZONE 'Europe/Berlin'"}});
  // The first operator reads x as local time in the named zone, and the second gives the UTC clock
  // time. Noon in New York in January thus becomes 17:00.
  expect_forms(*node(Kind::FromTimeZone, ast::FromTimeZone{column("x"), str("America/New_York")}),
               {{D::Generic, "x AT TIME ZONE 'America/New_York' AT TIME ZONE 'UTC'"}});
  // The source zone is null, so the form with two arguments is written, in which the single zone
  // is the target and the value comes last.
  expect_forms(*node(Kind::ConvertTimezone, ast::ConvertTimezone{nullptr, str("UTC"), column("t"), {}}),
               {{D::Snowflake, "CONVERT_TIMEZONE('UTC', t)"}});
}

TEST(CurrentValues, ParenthesesAndSysdate) {
  expect_forms(*node(Kind::CurrentTime, ast::CurrentTime{3u}), {{D::PostgreSQL, "CURRENT_TIME(3)"}});
  // Without a precision, MySQL's text has empty parentheses, but PostgreSQL does not accept them,
  // so the bare word is needed there. With a precision, as above, PostgreSQL does take
  // parentheses.
  expect_forms(*node(Kind::CurrentTime, ast::CurrentTime{}), {{D::MySQL, "CURRENT_TIME()"}, {D::PostgreSQL, "CURRENT_TIME"}});
  // The second field marks that the source spelled this as SYSDATE. Targets with such a function
  // keep it, Vertica has GETDATE(), and the rest fall back to the current timestamp.
  const ExprPtr sysdate = node(Kind::CurrentTimestamp, ast::CurrentTimestamp{std::nullopt, true});
  expect_forms(*sysdate, {{D::Snowflake, "SYSDATE()"}, {D::Oracle, "SYSDATE"}, {D::Redshift, "SYSDATE"},
                          {D::Vertica, "GETDATE()"}, {D::MySQL, "CURRENT_TIMESTAMP()"},
                          {D::PostgreSQL, "CURRENT_TIMESTAMP"}, {D::Generic, "CURRENT_TIMESTAMP"}});
  // Oracle's SYSDATE takes no precision, so the 6 is left out. DuckDB writes the standard function
  // and can keep it.
  expect_forms(*node(Kind::CurrentTimestamp, ast::CurrentTimestamp{6u, true}), {{D::Oracle, "SYSDATE"},
                                                                                 {D::DuckDB, "CURRENT_TIMESTAMP(6)"}});
  EXPECT_EQ(sql(*node(Kind::CurrentTimestamp, ast::CurrentTimestamp{}), lower_keywords(D::BigQuery)), "current_timestamp()");
  // The zone is a string literal and not a keyword, so it stays in capitals when the function name
  // is lowered.
  EXPECT_EQ(sql(*node(Kind::UtcTimestamp, ast::UtcTimestamp{}), lower_keywords(D::ClickHouse)), "current_timestamp('UTC')");
  expect_forms(*node(Kind::Localtime, ast::Localtime{number("3")}), {{D::PostgreSQL, "LOCALTIME(3)"}});
  expect_forms(*node(Kind::Date, ast::UnaryFunc{str("2020-01-01"), std::nullopt, {}}),
               {{D::Exasol, "TO_DATE('2020-01-01')"}, {D::MySQL, "DATE('2020-01-01')"}});
  const ExprPtr timestamp = node(Kind::Timestamp, ast::TimestampFunc{column("x"), column("z"), false});
  // Exasol's function is written with the value alone, while BigQuery takes the zone as its second
  // argument.
  expect_forms(*timestamp, {{D::BigQuery, "TIMESTAMP(x, z)"}, {D::Exasol, "TO_TIMESTAMP(x)"}});
  expect_forms(*node(Kind::Timestamp, ast::TimestampFunc{}), {{D::BigQuery, "TIMESTAMP()"}, {D::Exasol, "TO_TIMESTAMP()"}});
}

TEST(IntervalText, UnitsSplitsAndYears) {
  // The spaces around the word are ignored, and short forms, plurals and any case are accepted.
  EXPECT_EQ(interval_unit_from_text(" mins "), ast::IntervalUnit::Minute);
  EXPECT_EQ(interval_unit_from_text("Qtrs"), ast::IntervalUnit::Quarter);
  EXPECT_EQ(interval_unit_from_text("MILLISECON"), ast::IntervalUnit::Millisecond);
  // A lone M could be minutes or months, so it gives no unit. An unknown word and an empty text
  // likewise give an empty result rather than a default.
  for (const char* none : {"M", "MSECONDSS", ""}) EXPECT_FALSE(interval_unit_from_text(none)) << none;
  // The first word is the amount and the second the unit. Repeated spaces are skipped, and the
  // words that follow, here "ago", do not stop the split.
  const auto split = split_interval_text("  3   WEEK  ago");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->second, ast::IntervalUnit::Week);
  // The amount comes back as a string literal and not as a number, so it is written in quotes.
  EXPECT_EQ(sql(*split->first, D::Generic), "'3'");
  // Both halves are required: a number without a unit and a number with an unknown unit each give
  // an empty result, and the caller then has the original text to fall back on.
  EXPECT_FALSE(split_interval_text("10"));
  EXPECT_FALSE(split_interval_text("10 parsecs"));
  // A year as text, and whether it must be reported as outside 1 to 9999.
  struct Year {
    const char* text;
    bool outside;
  };
  // The value counts and not the number of digits, so "00099" is the year 99 and inside the range,
  // while "0000" is 0 and outside. A sign is read, and commas at the end do not disturb it. Text
  // that is no number, like "20a4" or the empty text, is not reported.
  for (const Year y : {Year{"2024", false}, Year{"0000", true}, Year{"10000", true}, Year{"00099", false}, Year{"-1", true},
                       Year{"+1", false}, Year{"2024,,", false}, Year{"20a4", false}, Year{"", false}})
    EXPECT_EQ(is_year_text_out_of_range(y.text, false), y.outside) << y.text;
  EXPECT_TRUE(is_year_text_out_of_range("12345", true));
}

}  // namespace
}  // namespace trelvane::gen::testing
