// Date and time formats. The tree keeps a format as strftime-style text (%Y-%m-%d, %-d for a
// number without leading zero, %L for three digits of the second); each target reads its own notation, so a writer converts the
// text before it places it in a string literal. One converter walks the text; per-target
// token tables say what each directive becomes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trelvane::gen {

// PostgreSQL, Redshift and Exasol: FM for each unpadded number, Day and Mon names.
std::string convert_format_to_oracle(std::string_view format);
// Oracle's own models, where FM switches fill mode on and off, FMMonth and FMDay are names
// without padding and FF6 counts microseconds.
std::string oracle_format_model(std::string_view format);
// The same targets with TM-prefixed names and more directives.
std::string convert_format_to_postgres(std::string_view format);
// The first week-of-year directive (%U, %W) those elements cannot count, if any.
std::optional<std::string> directive_without_postgres_form(std::string_view format);
// The first directive of any kind they have no element for (%U, %w, %C, %s ...), if any.
std::optional<std::string> directive_without_postgres_element(std::string_view format);
// The first directive of `format` whose letter is in `letters`, if any.
std::optional<std::string> first_directive_of(std::string_view format, std::string_view letters);
// "a double quote" when a format with directives holds one: a model that quotes its literal
// letters (Oracle, Snowflake, Exasol, Teradata) has no way to write it, one would end the text.
std::optional<std::string> double_quote_without_model_form(std::string_view format);
// The first directive Oracle's elements lack (the ISO weekday and week, the 12-hour clock,
// the zone ...), if any.
std::optional<std::string> directive_without_oracle_form(std::string_view format);
// MySQL's directives in a DATE_FORMAT format that no PostgreSQL element counts alike (%U and %u
// weeks, their years, %w from 0, %%).
std::optional<std::string> mysql_directive_without_postgres_form(std::string_view format);
// A MySQL DATE_FORMAT format as a TO_CHAR pattern.
std::string convert_mysql_format_to_postgres(std::string_view format);
// MySQL's directives that strftime (DuckDB, BigQuery) counts otherwise; it shares %U and has %V
// and %G for %v and %x.
std::optional<std::string> mysql_directive_without_strftime_form(std::string_view format);
// Snowflake's lower-case format model.
std::string convert_format_to_snowflake(std::string_view format);
// The first directive Snowflake's elements lack when formatting (names, unpadded fields,
// weeks ...), if any.
std::optional<std::string> directive_without_snowflake_form(std::string_view format);
std::string convert_format_to_exasol(std::string_view format);
// The first directive Exasol's elements do not count alike (the epoch, the day of the year, the
// weekday from 0, the Sunday and Monday weeks that its UW counts otherwise ...), if any.
std::optional<std::string> directive_without_exasol_form(std::string_view format);
// MySQL's specifiers (%i for minutes, %M for the month's name, %T for a whole time of day), as
// the Presto family reads them.
std::string convert_format_to_mysql(std::string_view format);
// The first strftime directive those specifiers have no form for (%W, %u, %s, %z ...), if any.
std::optional<std::string> directive_without_mysql_form(std::string_view format);
// The same for the Presto family, which also refuses %U and %w.
std::optional<std::string> directive_without_presto_form(std::string_view format);
// A MySQL DATE_FORMAT format as ClickHouse's formatDateTime reads it: the specifiers they
// share are copied, MySQL's ISO week and its year (%v, %x) renamed.
std::string convert_mysql_format_to_clickhouse(std::string_view format);
// The first MySQL specifier formatDateTime counts otherwise (unpadded fields, which it pads
// or blank-pads, %f, %r without seconds there, %D, the Sunday and Monday weeks), if any.
std::optional<std::string> mysql_directive_without_clickhouse_form(std::string_view format);
// strftime's directives as ClickHouse's formatDateTime reads them (%i the minutes, %M the
// month's name).
std::string convert_format_to_clickhouse(std::string_view format);
// The first directive formatDateTime has no form for (the epoch, fractions of the second, the
// Sunday and Monday weeks, unpadded or blank-padded hours ...), if any.
std::optional<std::string> directive_without_clickhouse_form(std::string_view format);
// Java date patterns; `padded` selects two-letter numeric fields (dd) over one-letter ones (d).
std::string convert_format_to_java(std::string_view format, bool padded);
// The first directive Java's padded patterns have no letters for, if any.
std::optional<std::string> directive_without_java_form(std::string_view format);
std::string convert_format_to_teradata(std::string_view format);
// The first directive Teradata's TO_CHAR has no element for (the epoch, the weekday, the weeks,
// a doubled percent, which its models cannot write), if any.
std::optional<std::string> directive_without_teradata_form(std::string_view format);
// .NET format strings of T-SQL and Fabric FORMAT().
std::string convert_format_to_dotnet(std::string_view format);
// The first directive those format strings have no field for (the day of the year, weeks,
// the zone ...), if any.
std::optional<std::string> directive_without_dotnet_form(std::string_view format);

// A lower-case format model (yyyy-mm-DD hh24:mi:ss) back to strftime-style text or to Java.
std::string convert_snowflake_format_to_strftime(std::string_view model);
std::string convert_snowflake_format_to_java(std::string_view model);

}  // namespace trelvane::gen
