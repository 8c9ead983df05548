// Date-format texts moved between the three pattern families: percent tokens in the MySQL
// manner, strftime tokens, and Java-style letter patterns. One converter applies an ordered
// table of whole-text replacements; each table below is one direction between two families.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trelvane::normalization::functions {

struct FormatStep {
  std::string_view from;
  std::string_view to;
};
using FormatTable = std::span<const FormatStep>;

// Each step replaces every non-overlapping occurrence, left to right, in the text the
// previous step left; replaced text is not scanned again by the same step.
std::string convert_format(std::string_view text, FormatTable steps);
// A percent format with each run of literal letters in double quotes, as format models (TO_CHAR,
// TO_DATE) need them so that they do not read the letters as fields, and a doubled percent as
// one. A text without directives is a model already and stays as it is.
std::string quote_literal_letters(std::string_view format);
// MySQL's DATE_FORMAT or Presto's DATE_PARSE format as a Java pattern, and its first directive
// that has no form there. Unpadded numbers are the one-letter fields, as parsing reads them.
enum class JavaNumbers { Padded, Unpadded };
std::string mysql_format_to_java(std::string_view format, JavaNumbers numbers);
std::optional<std::string> mysql_directive_without_java_form(std::string_view format);

// The strftime layout of a Presto-family DATE_PARSE format, and whether it reads a time; none
// where a specifier has no twin there, or the year, month or day is left out (each target
// fills those in otherwise: MySQL with zeros, PostgreSQL with year 1).
struct ParseLayout {
  std::string layout;
  bool timed = false;
};
std::optional<ParseLayout> presto_parse_layout(std::string_view format);

// strftime tokens to ...
extern const FormatTable kStrftimeToPostgres;
extern const FormatTable kStrftimeToBigQuery;
// MySQL percent tokens to ...
extern const FormatTable kMysqlToStrftime;
extern const FormatTable kCollapseMysqlTime;
// Java letter patterns (and T-SQL style patterns) to ...
extern const FormatTable kJavaToOracle;
extern const FormatTable kStyleToStrftime;
extern const FormatTable kStyleToMysql;
extern const FormatTable kStyleToPostgres;
extern const FormatTable kStyleToSpark;
// SQL format models (YYYY-MM-DD HH24:MI:SS, upper-case letters only) to strftime tokens, and
// strftime tokens (their shorthands spelled out first) to Snowflake's format model.
extern const FormatTable kFormatModelToStrftime;
extern const FormatTable kStrftimeToFormatModel;
// strftime shorthands (%T, %F, %D, %x, %c, %e, %E6S) spelled out, and two groups shortened
// back (%H:%M:%S to %T, %x to %D).
extern const FormatTable kExpandStrftimeShorthands;
extern const FormatTable kCompactStrftimeShorthands;

// Java letters to strptime tokens, then a lone z or Z to %Z or %z.
std::string java_format_to_strptime(std::string_view text);
// The same tokens for MySQL-style parsing: %M and %S become %i and %s.
std::string java_pattern_to_mysql(std::string_view text);

// A Java date pattern read letter run by letter run as strftime specifiers: y (yy: %y, else
// %Y), M (%m, MMM %b, MMMM %B), d, H, h, m, s (padded %d %H %I %M %S; one letter unpadded
// when `unpadded_single` is set, as formatting writes it), S (%f; SSS %L, the milliseconds,
// when formatting), a (%p), E (%a, EEEE %A). Quoted text is literal text ('' a quote); a % in
// it is written %%.
std::string java_pattern_to_strftime(std::string_view text, bool unpadded_single);
// The first run of pattern letters that has no strftime specifier there (w, Q, z ...), if any.
std::optional<std::string> java_letters_without_strftime_form(std::string_view text);
// The first run of S (that many digits of the second) whose length is not one of `digits`
// ("36": three or six), if any.
std::optional<std::string> java_fraction_without_form(std::string_view text, std::string_view digits);
// The first strftime directive BigQuery's elements lack: an unpadded number, or a fraction of
// the second not written with its seconds (%E3S, %E6S), if any.
std::optional<std::string> directive_without_bigquery_form(std::string_view format);
// The first directive (%x or %-x; a doubled percent is none) that no step of `steps` reads as
// it stands, if any.
std::optional<std::string> directive_unread(std::string_view format, FormatTable steps);
// The first percent directive whose letter is not in `letters`, if any.
std::optional<std::string> directive_outside(std::string_view format, std::string_view letters);
// SQLite's STRFTIME has the padded numbers, the day of the year and the weekday from 0 only;
// its %f is the seconds with their milliseconds (strftime's %S.%L). The first directive of a
// strftime format it has no form for, if any.
extern const FormatTable kSecondsWithMillis;
std::optional<std::string> directive_without_sqlite_form(std::string_view format);
// As above, where the names of weekdays and months are spelt out by a CASE.
std::optional<std::string> directive_without_sqlite_form_or_name(std::string_view format);
// A .NET custom date pattern (T-SQL's FORMAT: yyyy-MM-dd, dddd, hh:mm tt, fff ...) as strftime
// directives; text in quotes or after a backslash, and characters that are no field, are
// literal. `missing` is the first run of letters with no directive (y alone, z, K, g ...).
struct DotnetPattern {
  std::string strftime;
  std::optional<std::string> missing;
};
DotnetPattern dotnet_pattern_to_strftime(std::string_view pattern);

}  // namespace trelvane::normalization::functions

namespace trelvane::ast {
class Expression;
}

namespace trelvane::normalization::functions {

// A date formatted by number fields alone, with nothing between them (strftime's and
// DATE_FORMAT's '%m', '%Y%m%d', TO_CHAR's 'MM'): a text of digits, which every engine's cast
// reads as the integer it spells.
bool formats_digits_alone(const ast::Expression& e);

}  // namespace trelvane::normalization::functions
