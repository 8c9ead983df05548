// Date parts and truncation: DATEPART / DATE_PART, DATENAME, MONTHNAME, DATETRUNC, TOMONDAY,
// LAST_DAY, EPOCH_MS and MAKE_DATE; MySQL's WEEKDAY, WEEK, YEARWEEK, DAYNAME and MAKEDATE.
#include <algorithm>
#include <vector>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/mysql/mysql_functions.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/functions/call_rules.h"
#include "normalization/temporal/classification.h"
#include "normalization/temporal/executors.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// ---- DATEPART / DATE_PART ----------------------------------------------------------------

// The upper-case name of a unit; a national or escape string names one as a string does.
std::string unit_upper_name(const Expression* a1) {
  if (auto text = a1 ? dialects::part_string_text(*a1) : std::nullopt) return ascii_uppercase(*text);
  return canonical_upper_name(a1);
}

// The unit as written: a string, a word, or a string cast to a character type.
std::string raw_unit_text(const Expression* a1) {
  if (auto text = dialects::part_string_text(*a1)) return std::string(*text);
  switch (a1->kind()) {
    case Kind::Identifier: return a1->as<Identifier>().name;
    case Kind::Column: return a1->as<Column>().name.name;
    case Kind::Var: return a1->as<Var>().this_;
    case Kind::Cast: {
      const auto& c = a1->as<Cast>();
      if (!c.format && !c.default_ && is_text_type(c.to))
        if (auto text = plain_string_text(c.this_.get())) return std::string(*text);
      break;
    }
    default: break;
  }
  return canonical_upper_name(a1);
}

// The unit text: an abbreviation spelled out, a full name kept as the user wrote it.
std::string date_part_unit(const Call& c) {
  const std::string upper = unit_upper_name(c.arg(1));
  const std::string_view expanded = expand_unit_abbreviation(upper);
  if (expanded != upper && upper != "MS" && upper != "US" && upper != "MCS") return std::string(expanded);
  return raw_unit_text(c.arg(1));
}

ExprPtr extract_of(std::string unit, Call& c) {
  ExtractFunc extract;
  extract.field = DateTimeField{DateTimeField::Custom{std::move(unit)}};
  extract.this_ = c.take(2);
  return make_node(Kind::Extract, std::move(extract));
}
Result<ExprPtr> date_part_extract(Call& c) { return extract_of(date_part_unit(c), c); }
// MySQL reads EXTRACT's unit as a keyword and writes it back in capitals.
Result<ExprPtr> date_part_extract_keyword(Call& c) { return extract_of(ascii_uppercase(date_part_unit(c)), c); }
// The MySQL-like targets have no EPOCH part; EPOCH_SECOND counts whole seconds.
bool epoch_unit(const Call& c) {
  const std::string unit = c.n() == 2 ? canonical_upper_name(c.arg(1)) : std::string();
  return unit == "EPOCH" || unit == "EPOCH_SECOND";
}
Result<ExprPtr> epoch_seconds_mysql(Call& c) {
  const bool whole = canonical_upper_name(c.arg(1)) == "EPOCH_SECOND";
  return dialects::mysql_epoch_seconds(c.take(2), whole, c.target());
}
Result<ExprPtr> date_part_tsql(Call& c) {
  const std::string unit = date_part_unit(c);
  return fn("DATEPART", identifier(unit), c.take(2));
}
bool unit_word(const Expression* e) {
  return e->kind() == Kind::Var || e->kind() == Kind::Identifier || e->kind() == Kind::Column;
}
// PostgreSQL and DuckDB read DATE_PART's unit from text: a unit word of T-SQL or Snowflake
// becomes the spelled-out name as a string, never a column reference.
bool word_unit(const Call& c) { return c.n() == 2 && unit_word(c.arg(1)); }
Result<ExprPtr> date_part_text_unit(Call& c) {
  const std::string unit = ascii_uppercase(date_part_unit(c));
  return fn("DATE_PART", str(unit), c.take(2));
}
// A national or escape string names its part as a plain string does, which each target's
// DATE_PART rules read.
ExprPtr plain_unit(ExprPtr unit) {
  if (is_plain_string(unit.get())) return unit;
  if (auto text = dialects::part_string_text(*unit)) return str(std::string(*text));
  return unit;
}
Result<ExprPtr> date_part_call(Call& c) { return fn("DATE_PART", plain_unit(c.take(1)), c.take(2)); }

// Snowflake's WEEK follows the session's WEEK_START and WEEK_OF_YEAR_POLICY; WEEKISO does not.
// An ISO week is WEEKISO; T-SQL's week (DATEFIRST at its default, Sunday) counts from January 1,
// each Sunday opening the next: (day of year + January 1's weekday from Sunday 0 - 1) / 7 + 1.
bool names_week(const Call& c) { return is_week_unit_name(unit_upper_name(c.arg(1))); }
bool iso_week_part(const Call& c) { return c.n() == 2 && kIsoWeekDialects.contains(c.source()) && names_week(c); }
bool tsql_week_part(const Call& c) { return c.n() == 2 && kTsqlFamily.contains(c.source()) && names_week(c); }
// BigQuery has no DATE_PART: a unit known before the query runs is EXTRACT's part, a weekday
// or ISO week counted as the source counts it. T-SQL's week has no such part.
bool known_unit(const Call& c) {
  const Expression* unit = c.arg(1);
  if (c.n() != 2 || !unit) return false;
  const bool named = dialects::part_string_text(*unit) || unit->kind() == Kind::Var || unit->kind() == Kind::Identifier;
  return named && !tsql_week_part(c);
}
// A unit in an escape string with a backslash is only known once its escapes are read.
bool escaped_unit(const Call& c) { return c.n() == 2 && c.arg(1) && dialects::is_escaped_part_string(*c.arg(1)); }
// The rules that read a unit's name would read DAY for a unit of no name.
bool unnamed_unit(const Call& c) { return c.n() == 2 && c.arg(1) && !names_date_part(*c.arg(1)); }
bool iso_weekday_field(const DateTimeField& field) {
  const auto* custom = std::get_if<DateTimeField::Custom>(&field.v);
  return custom && custom->value == "ISODOW";
}
// MySQL's EXTRACT has no weekday part: its own weekday call, counted as the source counts.
bool weekday_unit(const Call& c) {
  if (!known_unit(c)) return false;
  const auto field = dialects::date_time_field_from_expr(*c.arg(1));
  return field && (std::holds_alternative<DateTimeField::DayOfWeek>(field->v) || iso_weekday_field(*field));
}
// The ISO weekday by any dialect's name is EXTRACT(ISODOW), or its count from DOW where EXTRACT
// has no ISODOW.
bool iso_weekday_unit(const Call& c) {
  if (!known_unit(c)) return false;
  const auto field = dialects::date_time_field_from_expr(*c.arg(1));
  return field && iso_weekday_field(*field);
}
// T-SQL's weekday follows SET DATEFIRST: another dialect's weekday is counted over from the ISO
// weekday, which does not.
bool foreign_weekday_unit(const Call& c) { return !kTsqlFamily.contains(c.source()) && weekday_unit(c); }
// The day of the year and the quarter named by a word (T-SQL's DATEPART(dayofyear, d)), which
// PostgreSQL's and MySQL's EXTRACT and SQLite's STRFTIME spell their own way: EXTRACT of the
// field, which each target writes. MySQL's EXTRACT has no DOY and counts WEEK from Sunday, and
// SQLite has no DATE_PART: there the ISO week and these parts by a string too ('doy').
bool respelled_unit(const Call& c) {
  if (c.source() == c.target() || !known_unit(c)) return false;
  const auto field = dialects::date_time_field_from_expr(*c.arg(1));
  if (!field) return false;
  const bool day_or_quarter = std::holds_alternative<DateTimeField::DayOfYear>(field->v) ||
                              std::holds_alternative<DateTimeField::Quarter>(field->v);
  if (unit_word(c.arg(1))) return day_or_quarter;
  const bool iso_week = std::holds_alternative<DateTimeField::Week>(field->v) && kIsoWeekDialects.contains(c.source());
  return (c.target() == D::MySQL || c.target() == D::SQLite) && (day_or_quarter || iso_week);
}
Result<ExprPtr> date_part_as_extract(Call& c) {
  ExtractFunc extract;
  extract.field = *dialects::date_time_field_from_expr(*c.arg(1));
  extract.this_ = c.take(2);
  return temporal::day_of_week_for_target(make_node(Kind::Extract, std::move(extract)), c.context);
}
Result<ExprPtr> week_iso_snowflake(Call& c) { return fn("WEEKISO", c.take(2)); }
Result<ExprPtr> tsql_week_snowflake(Call& c) {
  ExprPtr x = c.take(2);
  ExprPtr new_year_day = fn("MOD", fn("DAYOFWEEKISO", fn("DATE_TRUNC", str("YEAR"), copy_node(*x))), num(7));
  ExprPtr days = bin(Kind::Sub, bin(Kind::Add, fn("DAYOFYEAR", std::move(x)), std::move(new_year_day)), num(1));
  ExprPtr weeks = fn("FLOOR", bin(Kind::Div, make_paren(std::move(days)), num(7)));
  return bin(Kind::Add, cast_to(std::move(weeks), DataType{DataType::Int{}}), num(1));
}

// The Monday starting the week: the day less its ISO weekday less one.
bool monday_week_trunc(const Call& c) { return c.n() == 2 && kIsoWeekDialects.contains(c.source()) && names_week(c); }
Result<ExprPtr> monday_week_snowflake(Call& c) { return snowflake_week_start(c.take(2), 1); }
// T-SQL's WEEK starts on Sunday (DATEFIRST at its default); its ISO_WEEK on Monday, as
// Spark's, the generic week and Snowflake's (WEEK_START at its default) do besides the ISO-week
// dialects'.
bool monday_week_trunc_to_tsql(const Call& c) {
  if (c.n() == 2 && c.source() == D::Snowflake) return is_snowflake_week_unit_name(unit_upper_name(c.arg(1)));
  return monday_week_trunc(c) ||
         (c.n() == 2 && DialectSet{D::Spark, D::Databricks, D::Generic}.contains(c.source()) && names_week(c));
}
Result<ExprPtr> monday_week_tsql(Call& c) { return fn("DATETRUNC", identifier("ISO_WEEK"), c.take(2)); }
// ClickHouse's dateTrunc week starts on Monday, BigQuery's WEEK on Sunday.
bool clickhouse_week_trunc(const Call& c) { return c.n() == 2 && c.source() == D::ClickHouse && names_week(c); }
Result<ExprPtr> monday_week_bigquery(Call& c) { return fn("DATE_TRUNC", c.take(2), identifier("ISOWEEK")); }
// T-SQL's week starts on Sunday (DATEFIRST at its default), its ISO week on Monday.
bool tsql_iso_week(const Call& c) {
  const std::string unit = canonical_upper_name(c.arg(1));
  return unit == "ISO_WEEK" || unit == "ISOWK" || unit == "ISOWW";
}
bool tsql_week_trunc(const Call& c) {
  return tsql_week_part(c) || (c.n() == 2 && kTsqlFamily.contains(c.source()) && tsql_iso_week(c));
}
Result<ExprPtr> tsql_week_start_snowflake(Call& c) {
  const bool iso = tsql_iso_week(c);
  return snowflake_week_start(c.take(2), iso ? 1 : 7);
}

// ---- DATENAME / MONTHNAME ----------------------------------------------------------------

enum class NamePart { None, Month, Weekday };
NamePart name_part(const Call& c) {
  const std::string p = canonical_upper_name(c.arg(1));
  if (p == "M" || p == "MM" || p == "MONTH") return NamePart::Month;
  if (p == "W" || p == "DW" || p == "WEEKDAY") return NamePart::Weekday;
  return NamePart::None;
}
bool names_a_part(const Call& c) { return c.n() == 2 && name_part(c) != NamePart::None; }
// T-SQL's own DATENAME, read from T-SQL or Fabric, is kept as read.
bool foreign_name_part(const Call& c) { return !kTsqlFamily.contains(c.source()) && names_a_part(c); }
// T-SQL's DATENAME of another part (year, day, week ...) is its number as text, counted as
// DATEPART counts it: no other target has that call.
bool tsql_other_name_part(const Call& c) { return c.n() == 2 && kTsqlFamily.contains(c.source()); }
// ClickHouse's dateName('month', d) names parts as T-SQL's DATENAME does, the part a string;
// into ClickHouse it stays as read.
bool clickhouse_name_part(const Call& c) { return c.n() == 2 && c.source() == D::ClickHouse; }
// Into T-SQL the part becomes its word: DATENAME(year, d) gives the year's digits as
// ClickHouse's does. Parts whose counting differs (the week) are not among these.
bool clickhouse_tsql_part(const Call& c) {
  if (!clickhouse_name_part(c) || !plain_string_text(c.arg(1))) return false;
  const std::string p = canonical_upper_name(c.arg(1));
  return p == "YEAR" || p == "QUARTER" || p == "MONTH" || p == "DAYOFYEAR" || p == "DAY" || p == "WEEKDAY" ||
         p == "HOUR" || p == "MINUTE" || p == "SECOND";
}
Result<ExprPtr> clickhouse_part_as_word(Call& c) {
  std::string part = canonical_upper_name(c.arg(1));
  return fn("DATENAME", identifier(std::move(part)), c.take(2));
}
Result<ExprPtr> monthname_mysql(Call& c) { return fn("DATE_FORMAT", c.take(1), str("%M")); }

// ---- MySQL's date names: WEEKDAY, WEEK, YEARWEEK, MONTHNAME and DAYNAME ----------------

constexpr DialectSet kMysqlDateNameTargets{D::SQLite,    D::PostgreSQL, D::DuckDB, D::TSQL,       D::Fabric,
                                           D::BigQuery,  D::Snowflake,  D::Spark,  D::Databricks, D::Trino,
                                           D::Presto,    D::Athena};

// The dialects whose DAYNAME and MONTHNAME give the full English name, and those whose give its
// first three letters.
constexpr DialectSet kFullNameSources{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::DuckDB};
constexpr DialectSet kAbbreviatedNameSources{D::Snowflake, D::Spark, D::Databricks};

// WEEKDAY(d) of MySQL and Spark: Monday 0 to Sunday 6, as HANA's counts.
constexpr DialectSet kMondayZeroWeekdaySources{D::MySQL, D::SingleStore, D::TiDB, D::Spark, D::Databricks};
bool monday_zero_weekday(const Call& c) { return c.n() == 1 && kMondayZeroWeekdaySources.contains(c.source()); }
bool monday_zero_weekday_elsewhere(const Call& c) {
  return monday_zero_weekday(c) && !kMySqlFamily.contains(c.target()) && c.target() != D::Generic && c.target() != D::HANA;
}
// WEEK's mode 0 (the default): weeks begin on Sunday, the days before the first one are week 0.
bool mysql_week_zero(const Call& c) {
  if (!kMySqlFamily.contains(c.source())) return false;
  if (c.n() == 1) return true;
  return c.n() == 2 && integer_value(c.arg(2)) == 0;
}
bool mysql_week_other_mode(const Call& c) { return kMySqlFamily.contains(c.source()) && c.n() == 2; }
bool mysql_week_elsewhere(const Call& c) {
  return kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target()) && c.n() <= 2;
}
// YEARWEEK's week by its mode (0, the default, to 7): the day it begins on, Sunday or Monday,
// and the day of it whose year and day of the year tell the year and the week. Where week 1
// holds the year's first Sunday or Monday (modes 0, 2, 5, 7) that is the week's first day;
// where it is the first week with four days in the year (1, 3, 4, 6; 1 and 3 are ISO weeks),
// its fourth. The modes of each pair differ only in WEEK's count, which YEARWEEK does not use.
struct YearWeekMode {
  bool monday;
  bool fourth_day;
};
std::optional<YearWeekMode> yearweek_mode(const Call& c) {
  if (!kMySqlFamily.contains(c.source()) || c.n() > 2) return std::nullopt;
  const auto mode = c.n() == 1 ? std::optional<std::int64_t>(0) : integer_value(c.arg(2));
  if (!mode || *mode < 0 || *mode > 7) return std::nullopt;
  const bool monday = (*mode & 1) != 0;
  return YearWeekMode{monday, monday != ((*mode & 4) != 0)};
}
bool mysql_yearweek_mode(const Call& c) { return yearweek_mode(c).has_value(); }

ExprPtr int_cast(ExprPtr x) { return cast_to(std::move(x), DataType{DataType::Int{}}); }
ExprPtr sqlite_int_field(std::string_view format, ExprPtr x) { return int_cast(fn("STRFTIME", str(std::string(format)), std::move(x))); }
ExprPtr extract_part(std::string part, ExprPtr x) {
  return extract_field(DateTimeField{DateTimeField::Custom{std::move(part)}}, std::move(x));
}
ExprPtr mod7(ExprPtr x) { return bin(Kind::Mod, std::move(x), num(7)); }

// T-SQL's week (DATEFIRST at its default, Sunday) where the target's WEEK counts ISO weeks or
// from the first Sunday: (day of year + January 1's weekday from Sunday 0 - 1) / 7 + 1.
ExprPtr tsql_week_of(ExprPtr day_of_year, ExprPtr new_year_weekday) {
  ExprPtr days = bin(Kind::Sub, bin(Kind::Add, std::move(day_of_year), std::move(new_year_weekday)), num(1));
  return bin(Kind::Add, fn("FLOOR", bin(Kind::Div, make_paren(std::move(days)), num(7))), num(1));
}
Result<ExprPtr> tsql_week_postgres(Call& c) {
  ExprPtr x = c.take(2);
  ExprPtr new_year = fn("DATE_TRUNC", str("YEAR"), copy_node(*x));
  ExprPtr week = tsql_week_of(extract_part("DOY", std::move(x)), extract_part("DOW", std::move(new_year)));
  auto& sum = week->as<BinaryOp>();
  sum.left = int_cast(std::move(sum.left));
  return week;
}
// DAYOFWEEK counts from Sunday 1.
ExprPtr sunday_zero(ExprPtr day_of_week) { return bin(Kind::Sub, std::move(day_of_week), num(1)); }
Result<ExprPtr> tsql_week_mysql(Call& c) {
  ExprPtr x = c.take(2);
  ExprPtr new_year = fn("MAKEDATE", fn("YEAR", copy_node(*x)), num(1));
  return tsql_week_of(fn("DAYOFYEAR", std::move(x)), sunday_zero(fn("DAYOFWEEK", std::move(new_year))));
}
Result<ExprPtr> tsql_week_spark(Call& c) {
  ExprPtr x = c.take(2);
  ExprPtr new_year = fn("TRUNC", copy_node(*x), str("YEAR"));
  return tsql_week_of(fn("DAYOFYEAR", std::move(x)), sunday_zero(fn("DAYOFWEEK", std::move(new_year))));
}
// SQLite divides integers whole.
Result<ExprPtr> tsql_week_sqlite(Call& c) {
  ExprPtr x = c.take(2);
  ExprPtr new_year_weekday = int_cast(fn("STRFTIME", str("%w"), copy_node(*x), str("start of year")));
  ExprPtr days = bin(Kind::Sub, bin(Kind::Add, sqlite_int_field("%j", std::move(x)), std::move(new_year_weekday)), num(1));
  return cast_to(bin(Kind::Add, bin(Kind::Div, make_paren(std::move(days)), num(7)), num(1)), DataType{DataType::Int{}});
}
// T-SQL's ISO week is the ISO week of each target's own.
bool tsql_iso_week_part(const Call& c) {
  return c.n() == 2 && kTsqlFamily.contains(c.source()) && canonical_upper_name(c.arg(1)) == "WEEKISO";
}
Result<ExprPtr> iso_week_extract(Call& c) { return extract_field(DateTimeField{DateTimeField::Week{}}, c.take(2)); }
Result<ExprPtr> iso_week_tsql(Call& c) { return fn("DATEPART", identifier("ISO_WEEK"), c.take(2)); }
Result<ExprPtr> iso_week_mysql(Call& c) { return fn("WEEK", c.take(2), num(3)); }
Result<ExprPtr> iso_week_call(Call& c) { return fn("WEEK", c.take(2)); }
Result<ExprPtr> iso_week_bigquery(Call& c) { return extract_part("ISOWEEK", c.take(2)); }
Result<ExprPtr> iso_week_oracle(Call& c) { return oracle_element_number(c.take(2), "IW"); }
// SQLite has no ISO week: the week's Thursday (three days back, then on to a Thursday) lies in
// the week's year, and its day of the year tells the week.
Result<ExprPtr> iso_week_sqlite(Call& c) {
  ExprPtr thursday = fn("DATE", c.take(2), str("-3 days"), str("weekday 4"));
  ExprPtr days = bin(Kind::Sub, sqlite_int_field("%j", std::move(thursday)), num(1));
  return bin(Kind::Add, bin(Kind::Div, make_paren(std::move(days)), num(7)), num(1));
}
// The Presto family's YEAR_OF_WEEK (YOW), the year of the ISO week: the year of the week's
// Thursday, which SQLite finds three days back and then on to a Thursday, and T-SQL as the day
// moved into the middle of its ISO year.
bool presto_iso_year(const Call& c) {
  constexpr DialectSet kPrestoWithDune{D::Trino, D::Presto, D::Athena, D::Dune};
  return c.n() == 1 && kPrestoWithDune.contains(c.source()) && !kPrestoWithDune.contains(c.target()) &&
         c.target() != D::Generic;
}
Result<ExprPtr> iso_year(Call& c) {
  switch (c.target()) {
    case D::PostgreSQL: case D::Materialize: return int_cast(extract_part("ISOYEAR", c.take(1)));
    case D::BigQuery: return extract_part("ISOYEAR", c.take(1));
    case D::DuckDB: return fn("ISOYEAR", c.take(1));
    case D::Snowflake: return fn("YEAROFWEEKISO", c.take(1));
    case D::Spark: case D::Databricks: return extract_part("YEAROFWEEK", c.take(1));
    case D::MySQL: case D::SingleStore: case D::TiDB: case D::Doris: case D::StarRocks:
      return fn("FLOOR", bin(Kind::Div, fn("YEARWEEK", c.take(1), num(3)), num(100)));
    case D::SQLite: return sqlite_int_field("%Y", fn("DATE", c.take(1), str("-3 days"), str("weekday 4")));
    case D::Oracle: return oracle_element_number(c.take(1), "IYYY");
    case D::TSQL: case D::Fabric: {
      ExprPtr x = c.take(1);
      ExprPtr days = bin(Kind::Sub, num(26), extract_part("ISO_WEEK", copy_node(*x)));
      return extract_part("YEAR", fn("DATEADD", identifier("DAY"), std::move(days), std::move(x)));
    }
    case D::ClickHouse: return fn("toISOYear", c.take(1));
    default: return unkept(c.context, "YEAR_OF_WEEK, the year of the ISO week", std::move(c.node));
  }
}
// The Presto family's WEEK is the ISO week.
bool presto_week(const Call& c) { return c.n() == 1 && (kPrestoFamily.contains(c.source()) || c.source() == D::Dune); }
Result<ExprPtr> presto_week_tsql(Call& c) { return fn("DATEPART", identifier("ISO_WEEK"), c.take(1)); }
// DuckDB's WEEK is the ISO week too; the MySQL family's counts it in mode 3.
bool iso_week_of_call(const Call& c) { return presto_week(c) || (c.n() == 1 && c.source() == D::DuckDB); }
Result<ExprPtr> iso_week_mode_3(Call& c) { return fn("WEEK", c.take(1), num(3)); }
// Snowflake's WEEK and YEAROFWEEK follow the session's WEEK_START and WEEK_OF_YEAR_POLICY.
bool snowflake_week(const Call& c) { return c.n() == 1 && c.source() == D::Snowflake; }
constexpr DialectSet kSessionWeekUnread{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::SQLite, D::PostgreSQL};
// T-SQL's and Snowflake's second, millisecond and microsecond are whole counts within their
// unit. Spark's and Exasol's EXTRACT(SECOND) keeps the fraction: each is cut from the seconds
// scaled; Trino's SECOND and MILLISECOND are whole already, and it has no finer count.
constexpr DialectSet kWholeSubSecondSources{D::TSQL, D::Fabric, D::Snowflake};
std::string sub_second_source(const Call& c) { return c.source() == D::Snowflake ? "Snowflake's" : "T-SQL's"; }
int tsql_sub_second_digits(const Call& c) {
  if (c.n() != 2 || !kWholeSubSecondSources.contains(c.source())) return -1;
  const std::string unit = canonical_upper_name(c.arg(1));
  if (unit == "SECOND") return 0;
  if (unit == "MILLISECOND") return 3;
  if (unit == "MICROSECOND") return 6;
  return unit == "NANOSECOND" ? 9 : -1;
}
bool tsql_sub_second_part(const Call& c) { return tsql_sub_second_digits(c) >= 0; }
bool tsql_second_part(const Call& c) { return tsql_sub_second_digits(c) == 0; }
// SQLite's seconds of the clock are whole where its EXTRACT(SECOND) reads them with the fraction.
Result<ExprPtr> second_sqlite(Call& c) { return sqlite_int_field("%S", c.take(2)); }
Result<ExprPtr> sub_second_from_seconds(Call& c) {
  const int digits = tsql_sub_second_digits(c);
  if (digits > 6) return unkept(c.context, sub_second_source(c) + " nanosecond date part", std::move(c.node));
  ExprPtr seconds = extract_part("SECOND", c.take(2));
  if (digits == 0) return fn("FLOOR", std::move(seconds));
  const std::int64_t scale = digits == 3 ? 1000 : 1000000;
  return fn("MOD", fn("FLOOR", bin(Kind::Mul, std::move(seconds), num(scale))), num(scale));
}
// DuckDB's MILLISECOND and MICROSECOND count from the minute; its SECOND is whole.
Result<ExprPtr> sub_second_duckdb(Call& c) {
  const int digits = tsql_sub_second_digits(c);
  if (digits == 0 || digits > 6) return keep_call(c);
  const bool milli = digits == 3;
  return fn("MOD", extract_part(milli ? "MILLISECOND" : "MICROSECOND", c.take(2)), num(milli ? 1000 : 1000000));
}
// MySQL's EXTRACT has no MILLISECOND: the microseconds of the second, in thousands.
bool tsql_millisecond_part(const Call& c) { return tsql_sub_second_digits(c) == 3; }
Result<ExprPtr> millisecond_mysql(Call& c) {
  return fn("FLOOR", bin(Kind::Div, extract_part("MICROSECOND", c.take(2)), num(1000)));
}
Result<ExprPtr> sub_second_trino(Call& c) {
  const int digits = tsql_sub_second_digits(c);
  if (digits > 3) return unkept(c.context, sub_second_source(c) + " microsecond or nanosecond date part", std::move(c.node));
  return fn(digits == 0 ? "SECOND" : "MILLISECOND", c.take(2));
}
constexpr DialectSet kNoTsqlWeekTargets{D::BigQuery, D::Oracle, D::Trino, D::Presto, D::Athena, D::Dune,
                                        D::Hive, D::ClickHouse, D::Exasol, D::Teradata, D::Vertica, D::HANA,
                                        D::Doris, D::StarRocks, D::SingleStore, D::Drill, D::Dremio, D::Druid,
                                        D::DataFusion, D::Materialize, D::RisingWave, D::CockroachDB, D::Solr,
                                        D::Tableau};

// Each target's own calls for the day of the year, the weekday from Sunday 0 and the ISO
// weekday (Monday 1): the week number and WEEKDAY are computed from them.
struct DayNumbers {
  DialectSet targets;
  ExprPtr (*day_of_year)(ExprPtr);
  ExprPtr (*from_sunday)(ExprPtr);
  ExprPtr (*iso_weekday)(ExprPtr);
  bool divides_integers;  // `/` of two integers cuts the fraction
};
const DayNumbers kDayNumbers[] = {
    {{D::SQLite}, [](ExprPtr x) { return sqlite_int_field("%j", std::move(x)); },
     [](ExprPtr x) { return sqlite_int_field("%w", std::move(x)); },
     [](ExprPtr x) { return bin(Kind::Add, mod7(make_paren(bin(Kind::Add, sqlite_int_field("%w", std::move(x)), num(6)))), num(1)); },
     true},
    {{D::PostgreSQL}, [](ExprPtr x) { return int_cast(extract_part("DOY", std::move(x))); },
     [](ExprPtr x) { return int_cast(extract_part("DOW", std::move(x))); },
     [](ExprPtr x) { return int_cast(extract_part("ISODOW", std::move(x))); }, true},
    {{D::TSQL, D::Fabric}, [](ExprPtr x) { return extract_part("DAYOFYEAR", std::move(x)); },
     [](ExprPtr x) { return mod7(extract_part("ISODOW", std::move(x))); },
     [](ExprPtr x) { return extract_part("ISODOW", std::move(x)); }, true},
    {{D::BigQuery}, [](ExprPtr x) { return extract_part("DAYOFYEAR", std::move(x)); },
     [](ExprPtr x) { return bin(Kind::Sub, extract_part("DAYOFWEEK", std::move(x)), num(1)); },
     [](ExprPtr x) { return bin(Kind::Add, fn("MOD", bin(Kind::Add, extract_part("DAYOFWEEK", std::move(x)), num(5)), num(7)), num(1)); },
     false},
    {{D::Snowflake}, [](ExprPtr x) { return fn("DAYOFYEAR", std::move(x)); },
     [](ExprPtr x) { return fn("MOD", fn("DAYOFWEEKISO", std::move(x)), num(7)); },
     [](ExprPtr x) { return fn("DAYOFWEEKISO", std::move(x)); }, false},
    {{D::DuckDB}, [](ExprPtr x) { return fn("DAYOFYEAR", std::move(x)); },
     [](ExprPtr x) { return mod7(fn("ISODOW", std::move(x))); },
     [](ExprPtr x) { return fn("ISODOW", std::move(x)); }, false},
    {{D::Spark, D::Databricks}, [](ExprPtr x) { return fn("DAYOFYEAR", std::move(x)); },
     [](ExprPtr x) { return bin(Kind::Sub, fn("DAYOFWEEK", std::move(x)), num(1)); },
     [](ExprPtr x) { return bin(Kind::Add, fn("WEEKDAY", std::move(x)), num(1)); }, false},
    {kPrestoFamily, [](ExprPtr x) { return fn("DAY_OF_YEAR", std::move(x)); },
     [](ExprPtr x) { return mod7(fn("DAY_OF_WEEK", std::move(x))); },
     [](ExprPtr x) { return fn("DAY_OF_WEEK", std::move(x)); }, true},
};
const DayNumbers& day_numbers(D target) {
  for (const DayNumbers& row : kDayNumbers)
    if (row.targets.contains(target)) return row;
  return kDayNumbers[0];
}

// Monday 0 to Sunday 6: the ISO weekday less one.
// DuckDB's WEEKDAY is its DAYOFWEEK, Sunday 0 to Saturday 6 (MySQL's and Spark's count from
// Monday 0).
bool duckdb_weekday(const Call& c) { return c.n() == 1 && c.source() == D::DuckDB && c.target() != D::DuckDB; }
Result<ExprPtr> sunday_zero_weekday(Call& c) {
  ExtractFunc extract;
  extract.field = DateTimeField{DateTimeField::DayOfWeek{}};
  extract.this_ = c.take(1);
  return temporal::day_of_week_for_target(make_node(Kind::Extract, std::move(extract)), c.context);
}
Result<ExprPtr> weekday_from_iso(Call& c) {
  return make_paren(bin(Kind::Sub, day_numbers(c.target()).iso_weekday(c.take(1)), num(1)));
}

Result<ExprPtr> week_strftime_duckdb(Call& c) { return int_cast(fn("STRFTIME", c.take(1), str("%U"))); }
// Week 1 begins on the year's first Sunday: (day of year + 6 - weekday from Sunday 0) / 7, cut.
Result<ExprPtr> week_from_day_numbers(Call& c) {
  const DayNumbers& row = day_numbers(c.target());
  ExprPtr x = c.take(1);
  ExprPtr day = row.day_of_year(copy_node(*x));
  ExprPtr days = bin(Kind::Sub, bin(Kind::Add, std::move(day), num(6)), row.from_sunday(std::move(x)));
  ExprPtr weeks = bin(Kind::Div, make_paren(std::move(days)), num(7));
  return row.divides_integers ? make_paren(std::move(weeks)) : int_cast(fn("FLOOR", std::move(weeks)));
}

constexpr std::string_view kMonthNames = "January  February March    April    May      June     July     August   SeptemberOctober  November December ";
constexpr std::string_view kDayNames = "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
bool month(const Call& c) { return c.key == "MONTHNAME"; }
// Which name a call gives: the month's or the weekday's, in full or in its first three letters
// (Jan, Thu), which every English name begins with.
struct NameForm {
  bool of_month;
  bool abbreviated = false;
};
// The name as each target writes it.
using NameOf = ExprPtr (*)(ExprPtr x, NameForm form);
const char* pick(NameForm f, const char* day, const char* short_day, const char* month, const char* short_month) {
  return f.of_month ? (f.abbreviated ? short_month : month) : (f.abbreviated ? short_day : day);
}
// SQLite names no month or day: the name is cut from a list of names nine wide, by the month
// (1 to 12) or the weekday (Sunday 0).
ExprPtr name_sqlite(ExprPtr x, NameForm f) {
  ExprPtr offset = bin(Kind::Mul, sqlite_int_field(f.of_month ? "%m" : "%w", std::move(x)), num(9));
  ExprPtr start = f.of_month ? bin(Kind::Sub, std::move(offset), num(8)) : bin(Kind::Add, std::move(offset), num(1));
  ExprPtr names = str(std::string(f.of_month ? kMonthNames : kDayNames));
  if (f.abbreviated) return fn("SUBSTRING", std::move(names), std::move(start), num(3));
  return fn("RTRIM", fn("SUBSTRING", std::move(names), std::move(start), num(9)));
}
ExprPtr name_postgres(ExprPtr x, NameForm f) { return fn("TO_CHAR", std::move(x), str(pick(f, "FMDay", "Dy", "FMMonth", "Mon"))); }
// Redshift pads a full name to nine letters and takes no FM.
ExprPtr name_redshift(ExprPtr x, NameForm f) {
  ExprPtr name = fn("TO_CHAR", std::move(x), str(pick(f, "Day", "Dy", "Month", "Mon")));
  return f.abbreviated ? std::move(name) : fn("TRIM", std::move(name));
}
ExprPtr name_duckdb(ExprPtr x, NameForm f) { return fn("STRFTIME", std::move(x), str(pick(f, "%A", "%a", "%B", "%b"))); }
// T-SQL reads DATENAME back as its FORMAT (names in the session's language, as DATENAME's).
ExprPtr name_tsql(ExprPtr x, NameForm f) {
  return fn("FORMAT", cast_to(std::move(x), custom_type("DATETIME2")), str(pick(f, "dddd", "ddd", "MMMM", "MMM")));
}
ExprPtr name_fabric(ExprPtr x, NameForm f) {
  ExprPtr name = fn("DATENAME", identifier(f.of_month ? "MONTH" : "WEEKDAY"), std::move(x));
  return f.abbreviated ? fn("SUBSTRING", std::move(name), num(1), num(3)) : std::move(name);
}
ExprPtr name_bigquery(ExprPtr x, NameForm f) {
  return fn("FORMAT_DATE", str(pick(f, "%A", "%a", "%B", "%b")), cast_to(std::move(x), DataType{DataType::Date{}}));
}
ExprPtr name_spark(ExprPtr x, NameForm f) {
  return fn("DATE_FORMAT", cast_to(std::move(x), timestamp_type()), str(pick(f, "EEEE", "EEE", "MMMM", "MMM")));
}
ExprPtr name_presto(ExprPtr x, NameForm f) { return fn("DATE_FORMAT", std::move(x), str(pick(f, "%W", "%a", "%M", "%b"))); }
ExprPtr name_mysql(ExprPtr x, NameForm f) {
  if (f.abbreviated) return fn("DATE_FORMAT", std::move(x), str(f.of_month ? "%b" : "%a"));
  return fn(f.of_month ? "MONTHNAME" : "DAYNAME", std::move(x));
}
ExprPtr name_clickhouse(ExprPtr x, NameForm f) {
  if (f.abbreviated) return fn("formatDateTime", std::move(x), str(f.of_month ? "%b" : "%a"));
  return fn("dateName", str(f.of_month ? "month" : "weekday"), std::move(x));
}
// Snowflake's own DAYNAME and MONTHNAME give three letters; the full weekday is named by the ISO
// weekday, which no session setting moves.
ExprPtr name_snowflake(ExprPtr x, NameForm f) {
  if (f.abbreviated) return fn(f.of_month ? "MONTHNAME" : "DAYNAME", std::move(x));
  if (f.of_month) return fn("TO_CHAR", std::move(x), str("MMMM"));
  std::vector<ExprPtr> args;
  args.push_back(fn("DAYOFWEEKISO", std::move(x)));
  constexpr std::string_view kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (std::size_t i = 0; i < std::size(kDays); ++i) {
    args.push_back(num(static_cast<std::int64_t>(i + 1)));
    args.push_back(str(std::string(kDays[i])));
  }
  return fn_list("DECODE", std::move(args));
}
// DAYNAME(d) and MONTHNAME(d): MySQL's and DuckDB's give the full English name, Snowflake's and
// Spark's its first three letters.
template <NameOf Name>
Result<ExprPtr> named_date(Call& c) {
  const bool abbreviated = kAbbreviatedNameSources.contains(c.source());
  return Name(c.take(1), NameForm{month(c), abbreviated});
}
// T-SQL's DATENAME(part, d) of the month or the weekday.
template <NameOf Name>
Result<ExprPtr> part_name(Call& c) {
  const bool of_month = name_part(c) == NamePart::Month;
  return Name(c.take(2), NameForm{of_month});
}

// The year * 100 + the week: the week of the day that tells them is its day of the year + 6,
// divided by 7 and cut (by FLOOR where `/` keeps a fraction).
enum class WeekCut : std::uint8_t { Divided, DividedInParentheses, Floor };
ExprPtr year_and_week(ExprPtr year, ExprPtr day_of_year, WeekCut cut) {
  ExprPtr week = bin(Kind::Div, make_paren(bin(Kind::Add, std::move(day_of_year), num(6))), num(7));
  if (cut == WeekCut::DividedInParentheses) week = make_paren(std::move(week));
  if (cut == WeekCut::Floor) week = int_cast(fn("FLOOR", std::move(week)));
  return bin(Kind::Add, bin(Kind::Mul, std::move(year), num(100)), std::move(week));
}

// SQLite's weekday modifier finds the week's first day on or after the day 6 days before.
Result<ExprPtr> yearweek_sqlite(Call& c) {
  const YearWeekMode mode = *yearweek_mode(c);
  std::vector<ExprPtr> steps;
  steps.push_back(c.take(1));
  steps.push_back(str("-6 days"));
  steps.push_back(str(mode.monday ? "weekday 1" : "weekday 0"));
  if (mode.fourth_day) steps.push_back(str("+3 days"));
  ExprPtr day = fn_list("DATE", std::move(steps));
  ExprPtr day_of_year = sqlite_int_field("%j", copy_node(*day));
  return year_and_week(sqlite_int_field("%Y", std::move(day)), std::move(day_of_year), WeekCut::Divided);
}
Result<ExprPtr> yearweek_postgres(Call& c) {
  const YearWeekMode mode = *yearweek_mode(c);
  ExprPtr x = c.take(1);
  ExprPtr back = mode.monday ? make_paren(bin(Kind::Sub, int_cast(extract_part("ISODOW", copy_node(*x))), num(1)))
                             : int_cast(extract_part("DOW", copy_node(*x)));
  ExprPtr day = bin(Kind::Sub, cast_to(std::move(x), DataType{DataType::Date{}}), std::move(back));
  if (mode.fourth_day) day = bin(Kind::Add, std::move(day), num(3));
  day = make_paren(std::move(day));
  ExprPtr day_of_year = int_cast(extract_part("DOY", copy_node(*day)));
  return year_and_week(int_cast(extract_part("YEAR", std::move(day))), std::move(day_of_year), WeekCut::Divided);
}

// The same from the target's own day numbers, the day found by a typed addition of days.
Result<ExprPtr> yearweek_from_day_numbers(Call& c) {
  const YearWeekMode mode = *yearweek_mode(c);
  const DayNumbers& row = day_numbers(c.target());
  ExprPtr x = cast_to(c.take(1), DataType{DataType::Date{}});
  ExprPtr back = mode.monday ? bin(Kind::Sub, row.iso_weekday(copy_node(*x)), num(1)) : row.from_sunday(copy_node(*x));
  DateAddFunc add;
  add.this_ = std::move(x);
  add.interval = mode.fourth_day ? bin(Kind::Sub, num(3), make_paren(std::move(back))) : negated(make_paren(std::move(back)));
  add.unit = IntervalUnit::Day;
  ExprPtr day = make_node(Kind::DateAdd, std::move(add));
  ExprPtr day_of_year = row.day_of_year(copy_node(*day));
  ExtractFunc year;
  year.field = DateTimeField{DateTimeField::Year{}};
  year.this_ = std::move(day);
  const WeekCut cut = row.divides_integers ? WeekCut::DividedInParentheses : WeekCut::Floor;
  return year_and_week(make_node(Kind::Extract, std::move(year)), std::move(day_of_year), cut);
}

// Oracle's TRUNC to 'IW' gives the Monday of the ISO week whatever the session's territory;
// the Sunday before a day is the Monday after it less one.
Result<ExprPtr> yearweek_oracle(Call& c) {
  const YearWeekMode mode = *yearweek_mode(c);
  ExprPtr x = c.take(1);
  ExprPtr day = mode.monday ? fn("TRUNC", std::move(x), str("IW"))
                            : bin(Kind::Sub, fn("TRUNC", bin(Kind::Add, std::move(x), num(1)), str("IW")), num(1));
  if (mode.fourth_day) day = bin(Kind::Add, std::move(day), num(3));
  day = make_paren(std::move(day));
  ExprPtr day_of_year = oracle_element_number(copy_node(*day), "DDD");
  ExtractFunc year;
  year.field = DateTimeField{DateTimeField::Year{}};
  year.this_ = std::move(day);
  ExprPtr week = fn("TRUNC", bin(Kind::Div, make_paren(bin(Kind::Add, std::move(day_of_year), num(6))), num(7)));
  return bin(Kind::Add, bin(Kind::Mul, make_node(Kind::Extract, std::move(year)), num(100)), std::move(week));
}
bool mysql_yearweek(const Call& c) { return kMySqlFamily.contains(c.source()) && (c.n() == 1 || c.n() == 2); }

// ---- dates from parts: MAKE_DATE(y, m, d) and MySQL's MAKEDATE(y, day of year) -----------

ExprPtr sqlite_date_text(std::string format, std::vector<ExprPtr> parts) {
  parts.insert(parts.begin(), str(std::move(format)));
  return fn_list("PRINTF", std::move(parts));
}
Result<ExprPtr> make_date_sqlite(Call& c) { return fn("DATE", sqlite_date_text("%04d-%02d-%02d", c.take_all())); }
Result<ExprPtr> make_date_mysql(Call& c) {
  return fn("STR_TO_DATE", fn("CONCAT_WS", str("-"), c.take(1), c.take(2), c.take(3)), str("%Y-%m-%d"));
}
Result<ExprPtr> make_date_snowflake(Call& c) { return fn_list("DATE_FROM_PARTS", c.take_all()); }
Result<ExprPtr> make_date_tsql(Call& c) { return fn_list("DATEFROMPARTS", c.take_all()); }
Result<ExprPtr> make_date_clickhouse(Call& c) { return fn_list("makeDate", c.take_all()); }
// The targets with no call of a date from its parts.
constexpr DialectSet kNoMakeDateTargets{D::Trino,    D::Presto,  D::Athena, D::Dune,  D::Oracle, D::Redshift,
                                        D::Hive,     D::Teradata, D::Exasol, D::Vertica, D::HANA, D::Druid,
                                        D::Solr,     D::Drill,   D::Dremio, D::Tableau};

// January 1 of the year, in the target's own call.
ExprPtr new_year(D target, ExprPtr year) {
  switch (target) {
    case D::TSQL: case D::Fabric: return fn("DATEFROMPARTS", std::move(year), num(1), num(1));
    case D::BigQuery: return fn("DATE", std::move(year), num(1), num(1));
    case D::Snowflake: return fn("DATE_FROM_PARTS", std::move(year), num(1), num(1));
    default: return fn("MAKE_DATE", std::move(year), num(1), num(1));
  }
}
// The year's day n, from January 1 plus n - 1 days; MySQL gives NULL for a day before the first.
// A date's year as YEAR(d), EXTRACT(YEAR FROM d) or SQLite's STRFTIME('%Y', d) writes it: MySQL's
// dates hold four digits.
bool is_year_of_date(const Expression& e) {
  const Expression* x = without_parens(&e);
  if (x->kind() == Kind::Year || is_function_named(*x, "YEAR")) return true;
  if (x->kind() == Kind::Extract) return std::holds_alternative<DateTimeField::Year>(x->as<ExtractFunc>().field.v);
  if (x->kind() == Kind::Cast) x = without_parens(x->as<Cast>().this_.get());
  if (!is_function_named(*x, "STRFTIME") || x->as<Function>().args.empty()) return false;
  const auto format = plain_string_text(x->as<Function>().args.front().get());
  return format && *format == "%Y";
}
// MySQL reads a year below 100 as two digits: 0 to 69 in the 2000s, 70 to 99 in the 1900s; a
// year below 0 gives no date.
ExprPtr four_digit_year(ExprPtr y) {
  if (const auto n = integer_value(y.get())) {
    if (*n < 0) return make_null();
    if (*n < 70) return num(*n + 2000);
    if (*n >= 70 && *n < 100) return num(*n + 1900);
    return y;
  }
  if (is_year_of_date(*y)) return y;
  ExprPtr short_year = bin(Kind::Lt, copy_node(*y), num(70));
  ExprPtr in_2000s = bin(Kind::Add, parenthesized_arithmetic(copy_node(*y)), num(2000));
  ExprPtr two_digits = bin(Kind::Lt, copy_node(*y), num(100));
  ExprPtr in_1900s = bin(Kind::Add, parenthesized_arithmetic(copy_node(*y)), num(1900));
  ExprPtr negative = bin(Kind::Lt, copy_node(*y), num(0));
  return case_when(std::move(negative), make_null(),
                   case_when(std::move(short_year), std::move(in_2000s),
                             case_when(std::move(two_digits), std::move(in_1900s), std::move(y))));
}
Result<ExprPtr> makedate_call(Call& c) {
  const auto literal_year = integer_value(c.arg(1));
  if (literal_year && *literal_year < 0) return make_null();
  // SQLite's PRINTF writes a NULL year as 0000.
  ExprPtr known_year;
  if (c.target() == D::SQLite && !literal_year && !is_year_of_date(*c.arg(1)))
    known_year = bin(Kind::Gte, c.copy(1), num(0));
  c.args()[0] = four_digit_year(std::move(c.args()[0]));
  // PostgreSQL's EXTRACT gives a numeric, which neither MAKE_DATE nor a date's sum takes.
  if (kPostgresDescendants.contains(c.target()))
    for (ExprPtr& part : c.args())
      if (!integer_value(part.get())) part = cast_to(std::move(part), DataType{DataType::Int{}});
  ExprPtr day = c.take(2);
  ExprPtr positive = bin(Kind::Gt, copy_node(*day), num(0));
  if (known_year) positive = bin(Kind::And, std::move(positive), std::move(known_year));
  ExprPtr later = bin(Kind::Sub, std::move(day), num(1));
  ExprPtr date;
  switch (c.target()) {
    case D::SQLite: {
      std::vector<ExprPtr> year;
      year.push_back(c.take(1));
      date = fn("DATE", sqlite_date_text("%04d-01-01", std::move(year)), fn("PRINTF", str("%+d days"), std::move(later)));
      break;
    }
    case D::TSQL: case D::Fabric: case D::Snowflake:
      date = fn("DATEADD", identifier("DAY"), std::move(later), new_year(c.target(), c.take(1)));
      break;
    case D::BigQuery: date = fn("DATE_ADD", new_year(c.target(), c.take(1)), interval(make_paren(std::move(later)), IntervalUnit::Day)); break;
    case D::Spark: case D::Databricks: date = fn("DATE_ADD", new_year(c.target(), c.take(1)), std::move(later)); break;
    case D::ClickHouse: date = fn("addDays", fn("makeDate", c.take(1), num(1), num(1)), std::move(later)); break;
    // DuckDB adds an INTEGER to a DATE, not the BIGINT its DAYOFYEAR gives.
    case D::DuckDB:
      date = duckdb_date_step(Kind::Add, new_year(c.target(), c.take(1)), interval(make_paren(std::move(later)), IntervalUnit::Day));
      break;
    default: date = bin(Kind::Add, new_year(c.target(), c.take(1)), make_paren(std::move(later))); break;
  }
  return case_when(std::move(positive), std::move(date), nullptr);
}
constexpr DialectSet kMakedateTargets{D::SQLite,      D::PostgreSQL,  D::DuckDB,     D::TSQL,     D::Fabric,
                                      D::BigQuery,    D::Snowflake,   D::Spark,      D::Databricks, D::ClickHouse,
                                      D::CockroachDB, D::Materialize, D::RisingWave};
// Doris and StarRocks have MAKEDATE too; the targets outside the family have none.
bool makedate_elsewhere(const Call& c) {
  return c.n() == 2 && kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target()) && c.target() != D::Generic;
}

// ---- DuckDB's DAYOFMONTH and DAYOFYEAR ----------------------------------------------------

// DuckDB's own spelling reaches the targets without such calls as the EXTRACT the typed node
// is written as.
bool duckdb_day_of(const Call& c) { return c.n() == 1 && c.source() == D::DuckDB; }
Result<ExprPtr> day_of_extract(Call& c) { return temporal::day_of_for_target(c.take(1), c.key == "DAYOFYEAR", c.target()); }

// ---- MySQL's periods: PERIOD_ADD and PERIOD_DIFF -----------------------------------------

// A period is YYYYMM or YYMM, a two-digit year below 70 in the 2000s and the others in the
// 1900s; 0 stands for no period and counts as month 0.
// x / n cut to a whole number, of any numeric x (the values are not negative): SQLite's cast
// cuts the fraction, FLOOR elsewhere.
ExprPtr quotient(ExprPtr x, std::int64_t n, D target) {
  ExprPtr q = bin(Kind::Div, std::move(x), num(n));
  return int_cast(target == D::SQLite ? std::move(q) : fn("FLOOR", std::move(q)));
}
std::int64_t months_of_period(std::int64_t period) {
  if (period == 0) return 0;
  std::int64_t year = period / 100;
  if (year < 70) year += 2000;
  else if (year < 100) year += 1900;
  return year * 12 + period % 100 - 1;
}
// The months since year 0 of a period: a literal's counted here, another's in the target (the
// test for 0 left out where the caller makes it).
ExprPtr period_months(ExprPtr period, D target, bool zero_tested = true) {
  if (auto value = integer_value(period.get()); value && *value >= 0) return num(months_of_period(*value));
  ExprPtr year = quotient(copy_node(*period), 100, target);
  CaseBranches century;
  century.emplace_back(bin(Kind::Lt, copy_node(*year), num(70)), bin(Kind::Add, copy_node(*year), num(2000)));
  century.emplace_back(bin(Kind::Lt, copy_node(*year), num(100)), bin(Kind::Add, copy_node(*year), num(1900)));
  ExprPtr full_year = make_case(std::move(century), std::move(year));
  ExprPtr months = bin(Kind::Sub, bin(Kind::Add, bin(Kind::Mul, std::move(full_year), num(12)),
                                      bin(Kind::Mod, copy_node(*period), num(100))),
                       num(1));
  if (!zero_tested) return months;
  return case_when(bin(Kind::Eq, std::move(period), num(0)), num(0), std::move(months));
}
bool mysql_period_call(const Call& c) {
  return c.n() == 2 && kMySqlFamily.contains(c.source()) && !kMySqlFamily.contains(c.target());
}
// PERIOD_ADD(p, n): the period n months after p, as YYYYMM; 0 stays 0.
Result<ExprPtr> period_add(Call& c) {
  ExprPtr period = c.take(1);
  ExprPtr count = c.take(2);
  const auto p = integer_value(period.get());
  const auto n = integer_value(count.get());
  if (p && n && *p >= 0) {
    const std::int64_t months = months_of_period(*p) + *n;
    if (*p == 0) return num(0);
    if (months >= 0) return num(months / 12 * 100 + months % 12 + 1);
  }
  if (p && *p == 0) return num(0);
  ExprPtr is_zero = bin(Kind::Eq, copy_node(*period), num(0));
  ExprPtr months = make_paren(bin(Kind::Add, period_months(std::move(period), c.target(), false), std::move(count)));
  ExprPtr year = quotient(copy_node(*months), 12, c.target());
  ExprPtr added = bin(Kind::Add, bin(Kind::Add, bin(Kind::Mul, std::move(year), num(100)),
                                     bin(Kind::Mod, std::move(months), num(12))),
                      num(1));
  if (p) return added;
  return case_when(std::move(is_zero), num(0), std::move(added));
}
// PERIOD_DIFF(p1, p2): the months from p2 to p1.
Result<ExprPtr> period_diff(Call& c) {
  ExprPtr later = period_months(c.take(1), c.target());
  ExprPtr earlier = period_months(c.take(2), c.target());
  if (auto a = integer_value(later.get()), b = integer_value(earlier.get()); a && b) return num(*a - *b);
  return make_paren(bin(Kind::Sub, std::move(later), std::move(earlier)));
}

// DAYNAME and MONTHNAME of one date, read from a dialect that has them, into a target of
// another meaning or none; a target's own (or one of the same meaning) keeps the call.
bool names_a_date(const Call& c) {
  if (c.n() != 1) return false;
  const D s = c.source(), t = c.target();
  if (s == t || (kMySqlFamily.contains(s) && kMySqlFamily.contains(t))) return false;
  if (kAbbreviatedNameSources.contains(s)) return !(t == D::Snowflake || t == D::Databricks);
  return kFullNameSources.contains(s);
}
bool abbreviates_a_date(const Call& c) { return names_a_date(c) && kAbbreviatedNameSources.contains(c.source()); }
// Targets whose names are not these: HANA's are in capitals; the others have no name of a date
// that this reads back.
constexpr DialectSet kNoDateNameTargets{D::HANA,  D::CockroachDB, D::RisingWave, D::DataFusion, D::Druid, D::Solr,
                                        D::Drill, D::Dremio,      D::Exasol,     D::Teradata,   D::Tableau};

#define DATE_NAME_ROWS(NAME)                                                                                    \
  row(NAME, {D::SQLite}, names_a_date, named_date<name_sqlite>),                                              \
      row(NAME, {D::PostgreSQL, D::Materialize, D::Oracle, D::Vertica}, names_a_date, named_date<name_postgres>), \
      row(NAME, {D::Redshift}, names_a_date, named_date<name_redshift>),                                      \
      row(NAME, {D::DuckDB}, names_a_date, named_date<name_duckdb>), row(NAME, {D::TSQL}, names_a_date, named_date<name_tsql>), \
      row(NAME, {D::Fabric}, names_a_date, named_date<name_fabric>),                                          \
      row(NAME, {D::BigQuery}, names_a_date, named_date<name_bigquery>),                                      \
      row(NAME, {D::Spark, D::Databricks, D::Hive}, names_a_date, named_date<name_spark>),                    \
      row(NAME, {D::Trino, D::Presto, D::Athena, D::Dune}, names_a_date, named_date<name_presto>),            \
      row(NAME, {D::Snowflake}, names_a_date, named_date<name_snowflake>),                                    \
      row(NAME, {D::ClickHouse}, names_a_date, named_date<name_clickhouse>),                                  \
      row(NAME, kMySqlFamily, abbreviates_a_date, named_date<name_mysql>),                                    \
      kept_noted(NAME, kNoDateNameTargets, names_a_date, "the English name of a date's weekday or month")

// ---- truncation --------------------------------------------------------------------------

std::string trunc_unit(const Call& c) { return canonical_upper_name(c.arg(1)); }
ExprPtr timestamp_string(ExprPtr x) {
  return is_plain_string(x.get()) ? cast_to(std::move(x), timestamp_type()) : std::move(x);
}
// T-SQL's DATETRUNC keeps its operand's type, where DATE_TRUNC of a date is a timestamp in
// DuckDB and PostgreSQL: a cut of an operand shown to be a date is made one again.
ExprPtr operand_type_kept(ExprPtr cut, const Call& c, TemporalClass operand) {
  if (!kTsqlFamily.contains(c.source()) || operand != TemporalClass::Date) return cut;
  return cast_to(std::move(cut), DataType{DataType::Date{}});
}
Result<ExprPtr> datetrunc_duckdb(Call& c) {
  const TemporalClass operand = temporal_class_of(*c.arg(2));
  return operand_type_kept(fn("DATE_TRUNC", str(trunc_unit(c)), timestamp_string(c.take(2))), c, operand);
}
Result<ExprPtr> datetrunc_spark(Call& c) {
  if (c.source() == D::ClickHouse) return fn("TRUNC", c.take(2), str(trunc_unit(c)));
  return fn("DATE_TRUNC", str(trunc_unit(c)), c.take(2));
}
Result<ExprPtr> datetrunc_tsql(Call& c) { return fn("DATETRUNC", identifier(trunc_unit(c)), c.take(2)); }
// SQLite's cuts of a date text; a unit it has none for is noted. DATETRUNC gives its operand's
// type: a DATETIME2's cut keeps its time of day, which SQLite's cuts to a day or longer drop.
// SQLite holds a date as a text of ten characters, a timestamp as a longer one: an operand of
// unknown type is told by that where it copies affordably, and noted elsewhere.
bool day_cut(const Expression& cut) {
  if (is_function_named(cut, "DATE")) return true;
  if (!is_function_named(cut, "STRFTIME")) return false;
  const auto format = plain_string_literal_text(*cut.as<Function>().args[0]);
  return format && format->find(':') == std::string_view::npos;
}
// A DATETIME2 reaches SQLite as its DATETIME() already; a choice between a date and a timestamp
// (the cut of an operand of unknown type) is of unknown type.
TemporalClass sqlite_moment_class(const Expression& x) {
  return is_function_named(x, "DATETIME") ? TemporalClass::Timestamp : temporal_class_of(x);
}
TemporalClass sqlite_cut_operand_class(const Expression& x) {
  const std::vector<const Expression*> chosen = chosen_values(x);
  const auto mixed = [&](const Expression* value) {
    return sqlite_moment_class(*value) != sqlite_moment_class(*chosen.front());
  };
  if (!chosen.empty() && std::ranges::any_of(chosen, mixed)) return TemporalClass::Unknown;
  return sqlite_moment_class(x);
}
// The test of a timestamp by its length: the one of a cut of this rule's own, or LENGTH(x) > 10
// where x copies affordably; none else.
ExprPtr sqlite_timestamp_test(const Expression& x) {
  if (x.kind() == Kind::Case && !x.as<Case>().operand && x.as<Case>().whens.size() == 1) {
    const Expression* test = std::get<0>(x.as<Case>().whens.front()).get();
    if (test && test->kind() == Kind::Gt && is_function_named(*test->as<BinaryOp>().left, "LENGTH")) return copy_node(*test);
  }
  return dialects::copies_affordably(x) ? bin(Kind::Gt, fn("LENGTH", copy_node(x)), num(10)) : nullptr;
}
Result<ExprPtr> datetrunc_sqlite(Call& c) {
  const std::string unit = trunc_unit(c);
  const TemporalClass operand = sqlite_cut_operand_class(*c.arg(2));
  ExprPtr timestamp = sqlite_timestamp_test(*c.arg(2));
  ExprPtr x = c.copy(2);
  Result<ExprPtr> cut = sqlite_truncated(std::move(x), unit, c.context, std::move(c.node));
  if (!cut || !*cut || !kTsqlFamily.contains(c.source()) || operand == TemporalClass::Date || !day_cut(**cut)) return cut;
  if (operand == TemporalClass::Timestamp) return fn("DATETIME", std::move(*cut));
  if (!timestamp) {
    dialects::note_unsupported("T-SQL's DATETRUNC of a value of unknown type (of a DATETIME2 it keeps the time of day)");
    return cut;
  }
  ExprPtr with_time = fn("DATETIME", copy_node(**cut));
  return case_when(std::move(timestamp), std::move(with_time), std::move(*cut));
}
Result<ExprPtr> datetrunc_clickhouse(Call& c) { return fn("dateTrunc", str(trunc_unit(c)), c.take(2)); }
Result<ExprPtr> datetrunc_other(Call& c) {
  const TemporalClass operand = temporal_class_of(*c.arg(2));
  return operand_type_kept(fn("DATE_TRUNC", str(trunc_unit(c)), c.take(2)), c, operand);
}

// Targets whose DATE_TRUNC('WEEK', x) is the Monday starting the week (the generic dialect's
// too: ClickHouse's toMonday reaches it as that).
constexpr DialectSet kMondayDateTruncTargets{D::DuckDB,     D::PostgreSQL,  D::Spark,       D::Databricks, D::Trino,
                                             D::Presto,     D::Athena,      D::Dune,        D::CockroachDB, D::Materialize,
                                             D::RisingWave, D::Redshift,    D::Vertica,     D::SingleStore, D::StarRocks,
                                             D::Dremio,     D::Drill,       D::Druid,       D::DataFusion,  D::Hive,
                                             D::Generic};
// DATE_TRUNC's week starts on Monday, T-SQL's on Sunday: that is the Monday week of the next
// day, one day back. T-SQL's ISO week is DATE_TRUNC's.
Result<ExprPtr> tsql_week_start_by(std::string_view trunc, Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = timestamp_string(c.take(2));
  if (iso) return fn(std::string(trunc), str("WEEK"), std::move(x));
  ExprPtr next_day = bin(Kind::Add, std::move(x), interval(str("1"), IntervalUnit::Day));
  return bin(Kind::Sub, fn(std::string(trunc), str("WEEK"), std::move(next_day)), interval(str("1"), IntervalUnit::Day));
}
Result<ExprPtr> tsql_week_start_from_monday(Call& c) { return tsql_week_start_by("DATE_TRUNC", c); }
Result<ExprPtr> tsql_week_start_clickhouse(Call& c) { return tsql_week_start_by("dateTrunc", c); }

// Oracle's TRUNC to 'IW' is the ISO week's Monday whatever the territory: the Sunday a week
// starts on is the Monday after the day less one.
Result<ExprPtr> tsql_week_start_oracle(Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = c.take(2);
  if (iso) return fn("TRUNC", std::move(x), str("IW"));
  return bin(Kind::Sub, fn("TRUNC", bin(Kind::Add, std::move(x), num(1)), str("IW")), num(1));
}

// Teradata's TRUNC to 'IW' is the ISO week's Monday: as Oracle's, the Sunday is the Monday
// after the day less one, in day intervals (Teradata adds no number to a timestamp).
Result<ExprPtr> tsql_week_start_teradata(Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = c.take(2);
  if (iso) return fn("TRUNC", std::move(x), str("IW"));
  ExprPtr next_day = bin(Kind::Add, std::move(x), interval(str("1"), IntervalUnit::Day));
  return bin(Kind::Sub, fn("TRUNC", std::move(next_day), str("IW")), interval(str("1"), IntervalUnit::Day));
}
// Exasol's DATE_TRUNC week follows the session's first weekday; TRUNC to 'IW' does not.
Result<ExprPtr> tsql_week_start_exasol(Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = c.take(2);
  if (iso) return fn("TRUNC", std::move(x), str("IW"));
  return fn("ADD_DAYS", fn("TRUNC", fn("ADD_DAYS", std::move(x), num(1)), str("IW")), negated(num(1)));
}

// MySQL's family counts the days back to the week's start: DAYOFWEEK from 1 on Sunday,
// WEEKDAY from 0 on Monday.
Result<ExprPtr> tsql_week_start_mysql(Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = c.take(2);
  ExprPtr days = iso ? fn("WEEKDAY", copy_node(*x)) : make_paren(bin(Kind::Sub, fn("DAYOFWEEK", copy_node(*x)), num(1)));
  return fn("DATE_SUB", fn("DATE", std::move(x)), interval(std::move(days), IntervalUnit::Day));
}
// HANA's WEEKDAY counts from 0 on Monday.
Result<ExprPtr> tsql_week_start_hana(Call& c) {
  const bool iso = tsql_iso_week(c);
  ExprPtr x = c.take(2);
  ExprPtr weekday = fn("WEEKDAY", copy_node(*x));
  ExprPtr days = iso ? std::move(weekday) : fn("MOD", bin(Kind::Add, std::move(weekday), num(1)), num(7));
  return fn("ADD_DAYS", fn("TO_DATE", std::move(x)), negated(std::move(days)));
}
// Tableau's DATETRUNC names the day its weeks start on.
Result<ExprPtr> tsql_week_start_tableau(Call& c) {
  const bool iso = tsql_iso_week(c);
  return fn("DATETRUNC", str("week"), c.take(2), str(iso ? "monday" : "sunday"));
}
// SQLite's 'weekday 0' moves on to the next Sunday, or stays on one: six days back first.
Result<ExprPtr> tsql_week_start_sqlite(Call& c) {
  if (tsql_iso_week(c)) return sqlite_truncated(c.take(2), "WEEK", c.context, nullptr);
  return fn("DATE", c.take(2), str("-6 days"), str("weekday 0"));
}
// BigQuery's DATE_TRUNC takes the value first and a unit word, its WEEK starting on Sunday.
Result<ExprPtr> datetrunc_bigquery(Call& c) {
  const std::string unit = tsql_iso_week(c) ? "ISOWEEK" : trunc_unit(c);
  return fn("DATE_TRUNC", c.take(2), identifier(unit));
}

Result<ExprPtr> tomonday_doris(Call& c) { return fn("DATE_TRUNC", c.take(1), str("WEEK")); }
Result<ExprPtr> tomonday_other(Call& c) { return fn("DATE_TRUNC", str("WEEK"), c.take(1)); }

bool last_day_applies(const Call& c) { return c.n() >= 1 && c.source() != D::BigQuery; }
Result<ExprPtr> last_day_of_month(Call& c) { return fn("LAST_DAY_OF_MONTH", c.take(1)); }
Result<ExprPtr> eomonth(Call& c) { return fn("EOMONTH", c.take(1)); }
Result<ExprPtr> last_day(Call& c) { return fn("LAST_DAY", c.take(1)); }
// DuckDB's LAST_DAY reaches here as its call: it is written as the typed node's rewrite
// writes it where a target has no LAST_DAY.
bool duckdb_last_day(const Call& c) { return c.n() == 1 && c.source() == D::DuckDB; }
Result<ExprPtr> month_end_truncated(Call& c) { return month_end_by_truncation(c.take(1)); }
// PostgreSQL's own transform spells the typed node.
Result<ExprPtr> typed_last_day(Call& c) {
  LastDayFunc last;
  last.this_ = c.take(1);
  return make_node(Kind::LastDay, std::move(last));
}
Result<ExprPtr> last_day_sqlite(Call& c) {
  return fn("DATE", c.take(1), str("start of month"), str("+1 month"), str("-1 day"));
}

Result<ExprPtr> epoch_ms_seconds(Call& c) { return fn("FROM_UNIXTIME", bin(Kind::Div, c.take(1), num(1000))); }
Result<ExprPtr> timestamp_millis(Call& c) { return fn("TIMESTAMP_MILLIS", c.take(1)); }
Result<ExprPtr> epoch_ms(Call& c) { return fn("EPOCH_MS", c.take(1)); }
Result<ExprPtr> date_of_parts(Call& c) { return fn_list("DATE", c.take_all()); }

// T-SQL's DATEPART is an INT, PostgreSQL's DATE_PART a double and its EXTRACT a NUMERIC, which
// divide with a fraction and take no %: cast to an integer.
bool tsql_part_into_postgres(const Call& c) {
  return kTsqlFamily.contains(c.source()) && c.target() == D::PostgreSQL && word_unit(c);
}
Result<ExprPtr> tsql_integer_part(Call& c) {
  Result<ExprPtr> part = respelled_unit(c) || iso_weekday_unit(c) ? date_part_as_extract(c) : date_part_text_unit(c);
  if (!part) return part;
  return cast_to(std::move(*part), DataType{DataType::Int{}});
}

// The targets whose DATE_PART reads its part from a value, one computed per row too.
constexpr DialectSet kPartValueTargets{D::PostgreSQL, D::CockroachDB, D::Materialize, D::RisingWave, D::DuckDB, D::Generic};

#define DATE_PART_ROWS(NAME)                                                       \
  kept_noted(NAME, {D::Spark, D::Databricks, D::MySQL, D::BigQuery, D::TSQL, D::Fabric, D::SQLite}, escaped_unit, \
             "a date part named by an escape string with a backslash"),             \
      kept_noted(NAME, {D::Spark, D::Databricks, D::MySQL, D::TSQL, D::Fabric, D::Snowflake, D::BigQuery}, unnamed_unit, \
                 "a date part that is not a name (NULL, a number or an expression)"), \
      kept(NAME, kPartValueTargets, unnamed_unit),                                  \
      kept_noted_others(NAME, unnamed_unit, "a date part that is not a name (NULL, a number or an expression)"), \
      row(NAME, {D::PostgreSQL}, tsql_part_into_postgres, tsql_integer_part),      \
      row(NAME, {D::Spark, D::Databricks}, n_is<2>, date_part_extract),            \
      row(NAME, {D::MySQL}, weekday_unit, date_part_as_extract),                     \
      row(NAME, kMySqlFamily, epoch_unit, epoch_seconds_mysql),                    \
      row(NAME, {D::PostgreSQL, D::Redshift, D::MySQL, D::SQLite}, respelled_unit, date_part_as_extract), \
      row(NAME, {D::Oracle}, known_unit, date_part_as_extract),                      \
      row(NAME, {D::MySQL}, n_is<2>, date_part_extract_keyword),                   \
      row(NAME, {D::BigQuery}, known_unit, date_part_as_extract),                    \
      row(NAME, {D::TSQL, D::Fabric}, foreign_weekday_unit, date_part_as_extract),    \
      row(NAME, {D::TSQL, D::Fabric}, n_is<2>, date_part_tsql),                    \
      row(NAME, {D::PostgreSQL, D::Redshift, D::DuckDB}, iso_weekday_unit, date_part_as_extract), \
      row(NAME, {D::PostgreSQL, D::Redshift, D::DuckDB}, word_unit, date_part_text_unit), \
      others(NAME, n_is<2>, date_part_call)

constexpr CallRule kRules[] = {
    row("DATEPART", {D::Snowflake}, iso_week_part, week_iso_snowflake),
    row("DATE_PART", {D::Snowflake}, iso_week_part, week_iso_snowflake),
    row("DATEPART", {D::Snowflake}, tsql_week_part, tsql_week_snowflake),
    row("DATE_PART", {D::Snowflake}, tsql_week_part, tsql_week_snowflake),
    row("DATE_TRUNC", {D::Snowflake}, monday_week_trunc, monday_week_snowflake),
    row("DATE_TRUNC", {D::TSQL, D::Fabric}, monday_week_trunc_to_tsql, monday_week_tsql),
    row("DATEPART", {D::TSQL, D::Fabric}, iso_week_part, iso_week_tsql),
    row("DATE_PART", {D::TSQL, D::Fabric}, iso_week_part, iso_week_tsql),
    row("DATE_PART", {D::Spark, D::Databricks, D::Exasol, D::PostgreSQL, D::Oracle}, tsql_sub_second_part,
        sub_second_from_seconds),
    row("DATE_PART", {D::SQLite}, tsql_second_part, second_sqlite),
    row("DATE_PART", {D::DuckDB}, tsql_sub_second_part, sub_second_duckdb),
    row("DATE_PART", {D::MySQL, D::TiDB}, tsql_millisecond_part, millisecond_mysql),
    row("DATE_PART", {D::Trino, D::Presto, D::Athena, D::Dune}, tsql_sub_second_part, sub_second_trino),
    row("DATE_PART", {D::PostgreSQL, D::Redshift, D::DuckDB}, tsql_week_part, tsql_week_postgres),
    row("DATE_PART", {D::MySQL, D::TiDB}, tsql_week_part, tsql_week_mysql),
    row("DATE_PART", {D::Spark, D::Databricks}, tsql_week_part, tsql_week_spark),
    row("DATE_PART", {D::SQLite}, tsql_week_part, tsql_week_sqlite),
    kept_noted("DATE_PART", kNoTsqlWeekTargets, tsql_week_part, "T-SQL's week counted from January 1"),
    row("DATE_PART", {D::PostgreSQL, D::Redshift, D::Spark, D::Databricks}, tsql_iso_week_part, iso_week_extract),
    row("DATE_PART", {D::MySQL, D::TiDB}, tsql_iso_week_part, iso_week_mysql),
    row("DATE_PART", {D::Trino, D::Presto, D::Athena, D::Dune, D::Exasol}, tsql_iso_week_part, iso_week_call),
    row("DATE_PART", {D::BigQuery}, tsql_iso_week_part, iso_week_bigquery),
    row("DATE_PART", {D::Oracle}, tsql_iso_week_part, iso_week_oracle),
    row("DATE_PART", {D::SQLite}, tsql_iso_week_part, iso_week_sqlite),
    DATE_PART_ROWS("DATEPART"),
    DATE_PART_ROWS("DATE_PART"),
    kept("DATENAME", {D::ClickHouse}, clickhouse_name_part),
    row("DATENAME", {D::Spark, D::Databricks, D::Hive}, names_a_part, part_name<name_spark>),
    row("DATENAME", {D::TSQL}, foreign_name_part, part_name<name_tsql>),
    row("DATENAME", {D::TSQL, D::Fabric}, clickhouse_tsql_part, clickhouse_part_as_word),
    kept_noted("DATENAME", {D::TSQL, D::Fabric}, clickhouse_name_part,
               "ClickHouse's dateName of a part other than the month or the weekday"),
    kept("DATENAME", {D::TSQL, D::Fabric, D::Generic}),
    row("DATENAME", {D::PostgreSQL, D::Oracle}, names_a_part, part_name<name_postgres>),
    row("DATENAME", {D::SQLite}, names_a_part, part_name<name_sqlite>),
    row("DATENAME", {D::DuckDB}, names_a_part, part_name<name_duckdb>),
    row("DATENAME", {D::BigQuery}, names_a_part, part_name<name_bigquery>),
    row("DATENAME", {D::Trino, D::Presto, D::Athena, D::Dune}, names_a_part, part_name<name_presto>),
    row("DATENAME", kMySqlFamily, names_a_part, part_name<name_mysql>),
    row("DATENAME", {D::Snowflake}, names_a_part, part_name<name_snowflake>),
    {"DATENAME", DialectSet{}, true, names_a_part, keep_call_noted, "DATENAME of the month or the weekday"},
    {"DATENAME", DialectSet{}, true, tsql_other_name_part, keep_call_noted,
     "T-SQL's DATENAME of a part other than the month or the weekday"},
    {"DATENAME", DialectSet{}, true, clickhouse_name_part, keep_call_noted,
     "ClickHouse's dateName of a part other than the month or the weekday"},
    DATE_NAME_ROWS("MONTHNAME"),
    row("MONTHNAME", {D::MySQL}, n_is<1>, monthname_mysql),
    DATE_NAME_ROWS("DAYNAME"),
    others("WEEKDAY", duckdb_weekday, sunday_zero_weekday),
    kept("WEEKDAY", {D::Spark, D::Databricks}),
    row("WEEKDAY", kMysqlDateNameTargets, monday_zero_weekday, weekday_from_iso),
    kept_noted_others("WEEKDAY", monday_zero_weekday_elsewhere, "WEEKDAY, the weekday from Monday 0"),
    row("DAYOFMONTH", {}, nullptr, nullptr),
    others("YEAR_OF_WEEK", presto_iso_year, iso_year),
    others("YOW", presto_iso_year, iso_year),
    row("WEEK", {D::TSQL, D::Fabric}, presto_week, presto_week_tsql),
    row("WEEK", kMySqlFamily, iso_week_of_call, iso_week_mode_3),
    kept_noted("WEEK", kSessionWeekUnread, snowflake_week, "Snowflake's week, set by the session"),
    kept_noted("YEAROFWEEK", kSessionWeekUnread, snowflake_week, "Snowflake's week, set by the session"),
    row("WEEK", {D::DuckDB}, mysql_week_zero, week_strftime_duckdb),
    row("WEEK", kMysqlDateNameTargets, mysql_week_zero, week_from_day_numbers),
    kept_noted("WEEK", kMysqlDateNameTargets, mysql_week_other_mode, "MySQL's WEEK in a mode other than 0"),
    {"WEEK", {}, true, mysql_week_elsewhere, keep_call_noted, "MySQL's WEEK"},
    row("YEARWEEK", {D::SQLite}, mysql_yearweek_mode, yearweek_sqlite),
    row("YEARWEEK", {D::PostgreSQL}, mysql_yearweek_mode, yearweek_postgres),
    row("YEARWEEK", {D::DuckDB, D::TSQL, D::Fabric, D::BigQuery, D::Snowflake, D::Spark, D::Databricks, D::Trino,
                     D::Presto, D::Athena},
        mysql_yearweek_mode, yearweek_from_day_numbers),
    kept_noted("YEARWEEK", kMysqlDateNameTargets, mysql_week_other_mode, "MySQL's YEARWEEK in a mode other than 0 to 7"),
    row("YEARWEEK", {D::Oracle}, mysql_yearweek_mode, yearweek_oracle),
    kept_noted("YEARWEEK", {D::Oracle}, mysql_week_other_mode, "MySQL's YEARWEEK in a mode other than 0 to 7"),
    kept("YEARWEEK", {D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::ClickHouse, D::Generic}),
    {"YEARWEEK", {}, true, mysql_yearweek, keep_call_noted, "MySQL's YEARWEEK"},

    row("DATETRUNC", {D::BigQuery}, clickhouse_week_trunc, monday_week_bigquery),
    row("DATETRUNC", {D::TSQL, D::Fabric}, clickhouse_week_trunc, monday_week_tsql),
    row("DATETRUNC", {D::Snowflake}, clickhouse_week_trunc, monday_week_snowflake),
    row("DATETRUNC", kMondayDateTruncTargets, tsql_week_trunc, tsql_week_start_from_monday),
    row("DATETRUNC", {D::ClickHouse}, tsql_week_trunc, tsql_week_start_clickhouse),
    row("DATETRUNC", {D::MySQL, D::TiDB, D::Doris}, tsql_week_trunc, tsql_week_start_mysql),
    row("DATETRUNC", {D::Oracle}, tsql_week_trunc, tsql_week_start_oracle),
    row("DATETRUNC", {D::Teradata}, tsql_week_trunc, tsql_week_start_teradata),
    row("DATETRUNC", {D::Exasol}, tsql_week_trunc, tsql_week_start_exasol),
    row("DATETRUNC", {D::HANA}, tsql_week_trunc, tsql_week_start_hana),
    row("DATETRUNC", {D::Tableau}, tsql_week_trunc, tsql_week_start_tableau),
    kept_noted("DATETRUNC", {D::Solr}, tsql_week_trunc, "T-SQL's DATETRUNC by week"),
    row("DATETRUNC", {D::SQLite}, tsql_week_trunc, tsql_week_start_sqlite),
    row("DATETRUNC", {D::SQLite}, n_is<2>, datetrunc_sqlite),
    row("DATETRUNC", {D::BigQuery}, n_is<2>, datetrunc_bigquery),
    row("DATETRUNC", {D::DuckDB}, n_is<2>, datetrunc_duckdb),
    row("DATETRUNC", {D::Spark, D::Databricks}, n_is<2>, datetrunc_spark),
    row("DATETRUNC", {D::TSQL, D::Fabric}, n_is<2>, datetrunc_tsql),
    row("DATETRUNC", {D::ClickHouse}, n_is<2>, datetrunc_clickhouse),
    row("DATETRUNC", {D::Snowflake}, tsql_week_trunc, tsql_week_start_snowflake),
    others("DATETRUNC", n_is<2>, datetrunc_other),
    row("TOMONDAY", {D::Doris}, n_is<1>, tomonday_doris),
    others("TOMONDAY", n_is<1>, tomonday_other),

    row("LAST_DAY", {D::PostgreSQL}, duckdb_last_day, typed_last_day),
    row("LAST_DAY", {D::Materialize, D::CockroachDB, D::RisingWave}, duckdb_last_day, month_end_truncated),
    row("LAST_DAY", {D::SQLite}, duckdb_last_day, last_day_sqlite),
    row("LAST_DAY", kPrestoFamily, last_day_applies, last_day_of_month),
    row("LAST_DAY", {D::TSQL, D::Fabric}, last_day_applies, eomonth),
    others("LAST_DAY", last_day_applies, last_day),
    row("LAST_DAY_OF_MONTH", kPrestoFamily, last_day_applies, last_day_of_month),
    row("LAST_DAY_OF_MONTH", {D::TSQL, D::Fabric}, last_day_applies, eomonth),
    others("LAST_DAY_OF_MONTH", last_day_applies, last_day),
    row("EPOCH_MS", {D::Hive, D::Trino, D::Presto}, n_is<1>, epoch_ms_seconds),
    row("EPOCH_MS", {D::Spark, D::Databricks}, n_is<1>, timestamp_millis),
    others("EPOCH_MS", n_is<1>, epoch_ms),
    row("MAKE_DATE", {D::BigQuery}, n_is<3>, date_of_parts),
    row("MAKE_DATE", {D::SQLite}, n_is<3>, make_date_sqlite),
    row("MAKE_DATE", kMySqlFamily, n_is<3>, make_date_mysql),
    row("MAKE_DATE", {D::Snowflake}, n_is<3>, make_date_snowflake),
    row("MAKE_DATE", {D::TSQL, D::Fabric}, n_is<3>, make_date_tsql),
    row("MAKE_DATE", {D::ClickHouse}, n_is<3>, make_date_clickhouse),
    kept_noted("MAKE_DATE", kNoMakeDateTargets, n_is<3>, "MAKE_DATE, a date from its parts"),
    row("DAYOFMONTH", temporal::kNoDayOfCallTargets, duckdb_day_of, day_of_extract),
    row("DAYOFYEAR", temporal::kNoDayOfCallTargets, duckdb_day_of, day_of_extract),
    others("PERIOD_ADD", mysql_period_call, period_add),
    others("PERIOD_DIFF", mysql_period_call, period_diff),
    row("MAKEDATE", kMakedateTargets, makedate_elsewhere, makedate_call),
    kept_noted_others("MAKEDATE", makedate_elsewhere, "MySQL's MAKEDATE"),
};
#undef DATE_PART_ROWS
#undef DATE_NAME_ROWS

}  // namespace

std::span<const CallRule> date_part_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
