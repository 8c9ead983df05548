"""Date calls one dialect has and another lacks, written in the other's own words: the names of
a date's weekday and month (full in MySQL and DuckDB, three letters in Snowflake and Spark),
PostgreSQL's TO_CHAR models, MySQL's periods and day numbers, timestamps, times and dates from
their parts, the weekday from Monday 0, the ISO week's year, DuckDB's day of the month and year
and its LAST_DAY, the current time in UTC, and BigQuery's, Spark's and MySQL's counts of seconds
or days since 1970; where a target has no form of the value (MySQL's TIME of any number of
hours, PostgreSQL's intervals of months, days and seconds), the note. The engines' values are held in
test_date_rewrites_on_engines.py."""

from transpiled import check

NAMES = "SELECT DAYNAME(d), MONTHNAME(d)"

WRITTEN_NAMES = [
    # Full names.
    ("duckdb", "postgres", NAMES, "SELECT TO_CHAR(d, 'FMDay'), TO_CHAR(d, 'FMMonth')"),
    ("duckdb", "mysql", NAMES, "SELECT DAYNAME(d), DATE_FORMAT(d, '%M')"),
    ("duckdb", "duckdb", NAMES, NAMES),
    ("duckdb", "snowflake", NAMES,
     "SELECT DECODE(DAYOFWEEKISO(d), 1, 'Monday', 2, 'Tuesday', 3, 'Wednesday', 4, 'Thursday', 5, 'Friday', "
     "6, 'Saturday', 7, 'Sunday'), TO_CHAR(d, 'MMMM')"),
    ("duckdb", "sqlite", "SELECT DAYNAME(d)",
     "SELECT RTRIM(SUBSTRING('Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ', "
     "CAST(STRFTIME('%w', d) AS INTEGER) * 9 + 1, 9))"),
    ("doris", "hive", NAMES,
     "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEEE'), DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM')"),
    ("mysql", "clickhouse", NAMES, "SELECT dateName('weekday', d), dateName('month', d)"),
    # Redshift pads a full name and has no FM.
    ("mysql", "redshift", NAMES, "SELECT TRIM(TO_CHAR(d, 'Day')), TRIM(TO_CHAR(d, 'Month'))"),
    ("mysql", "oracle", NAMES, "SELECT TO_CHAR(d, 'FMDay'), TO_CHAR(d, 'FMMonth')"),
    ("starrocks", "dune", NAMES, "SELECT DATE_FORMAT(d, '%W'), DATE_FORMAT(d, '%M')"),
    # Three letters.
    ("snowflake", "postgres", NAMES, "SELECT TO_CHAR(d, 'Dy'), TO_CHAR(d, 'Mon')"),
    ("snowflake", "mysql", NAMES, "SELECT DATE_FORMAT(d, '%a'), DATE_FORMAT(d, '%b')"),
    ("snowflake", "duckdb", NAMES, "SELECT STRFTIME(d, '%a'), STRFTIME(d, '%b')"),
    ("snowflake", "databricks", NAMES, NAMES),
    ("snowflake", "spark", NAMES,
     "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEE'), DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMM')"),
    ("snowflake", "tsql", NAMES, "SELECT FORMAT(CAST(d AS DATETIME2), 'ddd'), FORMAT(CAST(d AS DATETIME2), 'MMM')"),
    ("snowflake", "fabric", "SELECT DAYNAME(d)", "SELECT SUBSTRING(DATENAME(WEEKDAY, d), 1, 3)"),
    ("snowflake", "bigquery", NAMES, "SELECT FORMAT_DATE('%a', CAST(d AS DATE)), FORMAT_DATE('%b', CAST(d AS DATE))"),
    ("snowflake", "trino", NAMES, "SELECT DATE_FORMAT(d, '%a'), DATE_FORMAT(d, '%b')"),
    ("snowflake", "clickhouse", NAMES, "SELECT formatDateTime(d, '%a'), formatDateTime(d, '%b')"),
    ("snowflake", "sqlite", "SELECT MONTHNAME(d)",
     "SELECT SUBSTRING('January  February March    April    May      June     July     August   SeptemberOctober  "
     "November December ', CAST(STRFTIME('%m', d) AS INTEGER) * 9 - 8, 3)"),
    ("spark", "snowflake", NAMES, NAMES),
    ("databricks", "spark", "SELECT DAYNAME(d)", "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEE')"),
    ("spark", "postgres", NAMES, "SELECT TO_CHAR(d, 'Dy'), TO_CHAR(d, 'Mon')"),
    # HANA's names are in capitals; the others have none this reads back.
    ("duckdb", "hana", "SELECT DAYNAME(d)",
     "!Unsupported: the English name of a date's weekday or month is not supported in hana", "raise"),
    ("snowflake", "risingwave", "SELECT MONTHNAME(d)",
     "!Unsupported: the English name of a date's weekday or month is not supported in risingwave", "raise"),
    ("mysql", "teradata", "SELECT DAYNAME(d)",
     "!Unsupported: the English name of a date's weekday or month is not supported in teradata", "raise"),
    # Another count of arguments is no call of these.
    ("duckdb", "postgres", "SELECT DAYNAME(d, 1)", "SELECT DAYNAME(d, 1)"),
]


def test_weekday_and_month_names_for_targets():
    check(WRITTEN_NAMES)


WRITTEN_PERIODS = [
    # Literal periods are counted here: YYMM below 70 is in the 2000s, from 70 in the 1900s.
    ("mysql", "postgres", "SELECT PERIOD_ADD(202401, 2), PERIOD_ADD(2412, 1), PERIOD_ADD(7001, -1)",
     "SELECT 202403, 202501, 196912"),
    ("mysql", "sqlite", "SELECT PERIOD_DIFF(202403, 9912), PERIOD_DIFF(6901, 7001)", "SELECT 291, 1188"),
    ("tidb", "snowflake", "SELECT PERIOD_ADD(0, 5), PERIOD_ADD(0, n)", "SELECT 0, 0"),
    ("mysql", "postgres", "SELECT PERIOD_ADD(202401, n)",
     "SELECT CAST(FLOOR((24288 + n) / 12) AS INT) * 100 + (24288 + n) % 12 + 1"),
    # A period of a column: SQLite's cast cuts the quotient, FLOOR elsewhere; 0 stays 0.
    ("mysql", "sqlite", "SELECT PERIOD_DIFF(p, 202401)",
     "SELECT (CASE WHEN p = 0 THEN 0 ELSE CASE WHEN CAST(p / 100 AS INTEGER) < 70 THEN CAST(p / 100 AS INTEGER) + 2000 "
     "WHEN CAST(p / 100 AS INTEGER) < 100 THEN CAST(p / 100 AS INTEGER) + 1900 ELSE CAST(p / 100 AS INTEGER) END * 12 "
     "+ p % 100 - 1 END - 24288)"),
    ("mysql", "tsql", "SELECT PERIOD_ADD(p, 1)",
     "SELECT CASE WHEN p = 0 THEN 0 ELSE CAST(FLOOR((CASE WHEN CAST(FLOOR(p / 100) AS INTEGER) < 70 THEN "
     "CAST(FLOOR(p / 100) AS INTEGER) + 2000 WHEN CAST(FLOOR(p / 100) AS INTEGER) < 100 THEN "
     "CAST(FLOOR(p / 100) AS INTEGER) + 1900 ELSE CAST(FLOOR(p / 100) AS INTEGER) END * 12 + p % 100 - 1 + 1) / 12) "
     "AS INTEGER) * 100 + (CASE WHEN CAST(FLOOR(p / 100) AS INTEGER) < 70 THEN CAST(FLOOR(p / 100) AS INTEGER) + 2000 "
     "WHEN CAST(FLOOR(p / 100) AS INTEGER) < 100 THEN CAST(FLOOR(p / 100) AS INTEGER) + 1900 ELSE "
     "CAST(FLOOR(p / 100) AS INTEGER) END * 12 + p % 100 - 1 + 1) % 12 + 1 END"),
    ("mysql", "doris", "SELECT PERIOD_ADD(p, 1)", "SELECT PERIOD_ADD(p, 1)"),
    # FROM_DAYS: days after 1970-01-01, MySQL's day 719528; a DATE plus days stays a DATE in
    # PostgreSQL. Below day 366 MySQL gives its zero date.
    ("mysql", "postgres", "SELECT FROM_DAYS(n)", "SELECT (CAST('1970-01-01' AS DATE) + (n - 719528))"),
    ("mysql", "sqlite", "SELECT FROM_DAYS(739310)", "SELECT DATE('1970-01-01', '19782 DAY')"),
    ("mysql", "tsql", "SELECT FROM_DAYS(n)", "SELECT DATEADD(DAY, (n - 719528), CAST('1970-01-01' AS DATE))"),
    ("mysql", "trino", "SELECT FROM_DAYS(739310)", "SELECT DATE_ADD('DAY', 19782, CAST('1970-01-01' AS DATE))"),
    ("mysql", "duckdb", "SELECT FROM_DAYS(100)",
     "!Unsupported: FROM_DAYS of a day before year 1, MySQL's zero date is not supported in duckdb", "raise"),
]


def test_mysql_periods_for_targets():
    check(WRITTEN_PERIODS)


WRITTEN_DAYS = [
    # Spark's WEEKDAY counts from Monday 0 as MySQL's does.
    ("spark", "postgres", "SELECT WEEKDAY(d)", "SELECT (CAST(EXTRACT(ISODOW FROM d) AS INT) - 1)"),
    ("databricks", "duckdb", "SELECT WEEKDAY(d)", "SELECT (ISODOW(d) - 1)"),
    ("spark", "mysql", "SELECT WEEKDAY(d)", "SELECT WEEKDAY(d)"),
    ("mysql", "hana", "SELECT WEEKDAY(d)", "SELECT WEEKDAY(d) FROM SYS.DUMMY"),
    ("mysql", "oracle", "SELECT WEEKDAY(d)",
     "!Unsupported: WEEKDAY, the weekday from Monday 0 is not supported in oracle", "raise"),
    # TiDB's and Vertica's DAYOFWEEK count from Sunday 1, as MySQL's does.
    ("tidb", "postgres", "SELECT DAYOFWEEK(d)", "SELECT (EXTRACT(DOW FROM d) + 1)"),
    ("vertica", "sqlite", "SELECT DAYOFWEEK(d)", "SELECT (CAST(STRFTIME('%w', d) AS INTEGER) + 1)"),
    ("duckdb", "tidb", "SELECT DAYOFWEEK(d)", "SELECT (DAYOFWEEK(d) - 1)"),
    ("mysql", "tidb", "SELECT DAYOFWEEK(d)", "SELECT DAYOFWEEK(d)"),
    # The Presto family's YEAR_OF_WEEK, the ISO week's year: the year of its Thursday in SQLite,
    # of the day moved into the middle of its ISO year in T-SQL.
    ("trino", "snowflake", "SELECT YEAR_OF_WEEK(d), YOW(d)", "SELECT YEAROFWEEKISO(d), YEAROFWEEKISO(d)"),
    ("presto", "sqlite", "SELECT YEAR_OF_WEEK(d)",
     "SELECT CAST(STRFTIME('%Y', DATE(d, '-3 days', 'weekday 4')) AS INTEGER)"),
    ("trino", "tsql", "SELECT YOW(d)", "SELECT DATEPART(YEAR, DATEADD(DAY, 26 - DATEPART(ISO_WEEK, d), d))"),
    ("athena", "oracle", "SELECT YEAR_OF_WEEK(d)", "SELECT TO_NUMBER(TO_CHAR(d, 'IYYY'))"),
    ("trino", "spark", "SELECT YEAR_OF_WEEK(d)", "SELECT EXTRACT(YEAROFWEEK FROM d)"),
    ("trino", "hive", "SELECT YEAR_OF_WEEK(d)",
     "!Unsupported: YEAR_OF_WEEK, the year of the ISO week is not supported in hive", "raise"),
    # The MySQL family's other members step months and weekdays in MySQL's words: TiDB and
    # SingleStore have no ADD_MONTHS, MONTHS_BETWEEN or NEXT_DAY.
    ("spark", "tidb", "SELECT ADD_MONTHS(d, 1), NEXT_DAY(d, 'MON')",
     "SELECT DATE_ADD(d, INTERVAL 1 MONTH), DATE_ADD(d, INTERVAL (((8 - DAYOFWEEK(d)) % 7) + 1) DAY)"),
    ("oracle", "singlestore", "SELECT ADD_MONTHS(d, 1)",
     "SELECT CASE WHEN LAST_DAY(d) = DATE(d) THEN DATE_ADD(DATE_ADD(d, INTERVAL 1 MONTH), INTERVAL "
     "DATEDIFF(LAST_DAY(DATE_ADD(d, INTERVAL 1 MONTH)), DATE_ADD(d, INTERVAL 1 MONTH)) DAY) ELSE "
     "DATE_ADD(d, INTERVAL 1 MONTH) END"),
    ("snowflake", "tidb", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-31')",
     "SELECT CASE WHEN DAY(CAST('2024-03-15' AS DATE)) = DAY(CAST('2024-01-31' AS DATE)) OR "
     "(DAY(LAST_DAY(CAST('2024-03-15' AS DATE))) = DAY(CAST('2024-03-15' AS DATE)) AND "
     "DAY(LAST_DAY(CAST('2024-01-31' AS DATE))) = DAY(CAST('2024-01-31' AS DATE))) THEN "
     "(YEAR(CAST('2024-03-15' AS DATE)) * 12 + MONTH(CAST('2024-03-15' AS DATE)) - "
     "(YEAR(CAST('2024-01-31' AS DATE)) * 12 + MONTH(CAST('2024-01-31' AS DATE)))) ELSE "
     "((YEAR(CAST('2024-03-15' AS DATE)) * 12 + MONTH(CAST('2024-03-15' AS DATE)) - "
     "(YEAR(CAST('2024-01-31' AS DATE)) * 12 + MONTH(CAST('2024-01-31' AS DATE)))) * 31 + "
     "(DAY(CAST('2024-03-15' AS DATE)) - DAY(CAST('2024-01-31' AS DATE)))) / 31E0 END"),
    # DuckDB's day of the month and of the year, where the target has no such call.
    ("duckdb", "postgres", "SELECT DAYOFMONTH(d), DAYOFYEAR(d)", "SELECT EXTRACT(DAY FROM d), EXTRACT(DOY FROM d)"),
    ("duckdb", "bigquery", "SELECT DAYOFYEAR(d)", "SELECT EXTRACT(DAYOFYEAR FROM d)"),
    ("duckdb", "sqlite", "SELECT DAYOFMONTH(d)", "SELECT CAST(STRFTIME('%d', d) AS INTEGER)"),
    ("duckdb", "tsql", "SELECT DAYOFYEAR(d)", "SELECT DATEPART(DAYOFYEAR, d)"),
    ("mysql", "materialize", "SELECT DAYOFMONTH(d), QUARTER(d)", "SELECT EXTRACT(DAY FROM d), EXTRACT(QUARTER FROM d)"),
    # Oracle's EXTRACT has neither the day of the year nor the quarter.
    *[(source, "oracle", "SELECT DAYOFMONTH(d), DAYOFYEAR(d), QUARTER(d)",
       "SELECT EXTRACT(DAY FROM d), TO_NUMBER(TO_CHAR(d, 'DDD')), TO_NUMBER(TO_CHAR(d, 'Q'))")
      for source in ("mysql", "duckdb", "snowflake")],
    # DuckDB's LAST_DAY as the typed node's forms.
    ("duckdb", "postgres", "SELECT LAST_DAY(d)",
     "SELECT CAST(DATE_TRUNC('month', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"),
    ("duckdb", "sqlite", "SELECT LAST_DAY(d)", "SELECT DATE(d, 'start of month', '+1 month', '-1 day')"),
    # PostgreSQL's descendants but Redshift have no LAST_DAY either.
    *[(source, target, "SELECT LAST_DAY(d)",
       "SELECT CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)")
      for source in ("duckdb", "mysql") for target in ("materialize", "cockroachdb", "risingwave")],
    ("snowflake", "redshift", "SELECT LAST_DAY(d)", "SELECT LAST_DAY(d)"),
]


PARTS = "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9.25), MAKE_TIME(13, 5, 9)"

WRITTEN_PARTS = [
    # A literal's fraction goes apart where the target counts it apart: T-SQL in the precision
    # given after it, Snowflake in nanoseconds.
    ("postgres", "tsql", PARTS, "SELECT DATETIME2FROMPARTS(2024, 2, 29, 13, 5, 9, 25, 2), TIMEFROMPARTS(13, 5, 9, 0, 0)"),
    ("duckdb", "snowflake", PARTS,
     "SELECT TIMESTAMP_FROM_PARTS(2024, 2, 29, 13, 5, 9, 250000000), TIME_FROM_PARTS(13, 5, 9, 0)"),
    # MySQL's MAKETIME takes the fraction as it is, of a column too.
    ("postgres", "mysql", "SELECT MAKE_TIMESTAMP(y, mo, d, h, mi, s), MAKE_TIME(h, mi, s)",
     "SELECT TIMESTAMP(STR_TO_DATE(CONCAT_WS('-', y, mo, d), '%Y-%m-%d'), MAKETIME(h, mi, s)), MAKETIME(h, mi, s)"),
    ("duckdb", "bigquery", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9), MAKE_TIME(13, 5, 9)",
     "SELECT DATETIME(2024, 2, 29, 13, 5, 9), TIME(13, 5, 9)"),
    ("duckdb", "sqlite", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9)",
     "SELECT DATETIME(PRINTF('%04d-%02d-%02d %02d:%02d:%02d', 2024, 2, 29, 13, 5, 9))"),
    ("postgres", "clickhouse", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9)", "SELECT makeDateTime(2024, 2, 29, 13, 5, 9)"),
    ("spark", "duckdb", "SELECT MAKE_TIMESTAMP(y, mo, d, h, mi, s)", "SELECT MAKE_TIMESTAMP(y, mo, d, h, mi, s)"),
    # Whole seconds only, or no call of the parts at all; Spark has no TIME.
    ("duckdb", "bigquery", "SELECT MAKE_TIMESTAMP(y, mo, d, h, mi, s)",
     "!Unsupported: MAKE_TIMESTAMP of seconds that may hold a fraction is not supported in bigquery", "raise"),
    ("postgres", "trino", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9)",
     "!Unsupported: MAKE_TIMESTAMP, a timestamp from its parts is not supported in trino", "raise"),
    ("postgres", "spark", "SELECT MAKE_TIME(13, 5, 9)",
     "!Unsupported: MAKE_TIME, a time of day from its parts is not supported in spark", "raise"),
    # MySQL's MAKETIME is MAKE_TIME within a day; its TIME runs to 838 hours.
    ("mysql", "postgres", "SELECT MAKETIME(h, mi, s)", "SELECT MAKE_TIME(h, mi, s)"),
    ("tidb", "tsql", "SELECT MAKETIME(13, 5, 9.5)", "SELECT TIMEFROMPARTS(13, 5, 9, 5, 1)"),
    ("mysql", "sqlite", "SELECT MAKETIME(13, 5, 9)", "SELECT TIME(PRINTF('%02d:%02d:%02d', 13, 5, 9))"),
    ("mysql", "duckdb", "SELECT MAKETIME(30, 0, 0)",
     "!Unsupported: MySQL's MAKETIME of more hours than a day's is not supported in duckdb", "raise"),
    # MAKE_DATE, and T-SQL's DATEFROMPARTS through it.
    ("postgres", "tsql", "SELECT MAKE_DATE(y, m, d)", "SELECT DATEFROMPARTS(y, m, d)"),
    ("duckdb", "doris", "SELECT MAKE_DATE(y, m, d)", "SELECT STR_TO_DATE(CONCAT_WS('-', y, m, d), '%Y-%m-%d')"),
    ("tsql", "clickhouse", "SELECT DATEFROMPARTS(y, m, d)", "SELECT makeDate(y, m, d)"),
    ("tsql", "oracle", "SELECT DATEFROMPARTS(y, m, d)",
     "!Unsupported: MAKE_DATE, a date from its parts is not supported in oracle", "raise"),
    # T-SQL's other calls of parts reach the targets as MAKE_TIMESTAMP and MAKE_TIME do: their
    # fractions counted in milliseconds or in the precision given after them join the seconds.
    ("tsql", "mysql", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 0)",
     "SELECT TIMESTAMP(STR_TO_DATE(CONCAT_WS('-', 2020, 1, 2), '%Y-%m-%d'), MAKETIME(3, 4, 5))"),
    ("tsql", "postgres", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 250), DATETIME2FROMPARTS(2024, 2, 29, 1, 2, 3, 25, 2)",
     "SELECT MAKE_TIMESTAMP(2020, 1, 2, 3, 4, 5.25), MAKE_TIMESTAMP(2024, 2, 29, 1, 2, 3.25)"),
    ("fabric", "bigquery", "SELECT SMALLDATETIMEFROMPARTS(2024, 2, 29, 1, 2), TIMEFROMPARTS(1, 2, 3, 0, 0)",
     "SELECT DATETIME(2024, 2, 29, 1, 2, 0), TIME(1, 2, 3)"),
    ("tsql", "mysql", "SELECT DATETIME2FROMPARTS(y, mo, d, h, mi, s, f, 3), TIMEFROMPARTS(h, mi, s, f, 1)",
     "SELECT TIMESTAMP(STR_TO_DATE(CONCAT_WS('-', y, mo, d), '%Y-%m-%d'), MAKETIME(h, mi, s + (f / 1000.0))), "
     "MAKETIME(h, mi, s + (f / 10.0))"),
    ("tsql", "tsql", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 1)", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 1)"),
    # A DATETIME's milliseconds are rounded to a 300th of a second; a precision must be known; an
    # offset has no equal; a target without the parts' calls, or whole seconds only, notes them.
    *[("tsql", target, sql, f"!Unsupported: {feature} is not supported in {target}", "raise")
      for target, sql, feature in (
          ("mysql", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 1)",
           "DATETIMEFROMPARTS' milliseconds, which a DATETIME rounds to a 300th of a second"),
          ("mysql", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, ms)",
           "DATETIMEFROMPARTS' milliseconds, which a DATETIME rounds to a 300th of a second"),
          ("mysql", "SELECT DATETIME2FROMPARTS(y, mo, d, h, mi, s, f, p)",
           "DATETIME2FROMPARTS of a precision that is not a literal"),
          ("snowflake", "SELECT DATETIMEOFFSETFROMPARTS(2024, 2, 29, 1, 2, 3, 0, 1, 0, 0)",
           "T-SQL's DATETIMEOFFSETFROMPARTS, a time with its own offset"),
          ("hive", "SELECT DATETIMEFROMPARTS(2020, 1, 2, 3, 4, 5, 0)", "MAKE_TIMESTAMP, a timestamp from its parts"),
          ("sqlite", "SELECT TIMEFROMPARTS(1, 2, 3, 5, 1)", "MAKE_TIME of seconds that may hold a fraction"),
      )],
    # MySQL's MAKEDATE in the family's other members too, and where the target has a date from
    # parts.
    ("doris", "clickhouse", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN addDays(makeDate(YEAR(d), 1, 1), n - 1) END"),
    ("mysql", "duckdb", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN CAST(MAKE_DATE(YEAR(d), 1, 1) + INTERVAL (n - 1) DAY AS DATE) END"),
    # PostgreSQL's EXTRACT gives a numeric, which neither MAKE_DATE nor a date's sum takes.
    ("mysql", "cockroachdb", "SELECT MAKEDATE(YEAR(d), 60)",
     "SELECT CASE WHEN 60 > 0 THEN MAKE_DATE(CAST(EXTRACT(YEAR FROM d) AS INT), 1, 1) + (60 - 1) END"),
    ("starrocks", "doris", "SELECT MAKEDATE(y, n)", "SELECT MAKEDATE(y, n)"),
    ("mysql", "oracle", "SELECT MAKEDATE(y, n)", "!Unsupported: MySQL's MAKEDATE is not supported in oracle", "raise"),
]


def test_timestamps_times_and_dates_from_parts_for_targets():
    check(WRITTEN_PARTS)


WRITTEN_FORMATS = [
    # PostgreSQL's TO_CHAR model is Oracle's, read into the targets' strftime directives; its FM
    # fills the one element after it.
    ("postgres", "mysql", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS')", "SELECT DATE_FORMAT(d, '%Y-%m-%d %T')"),
    ("redshift", "sqlite", "SELECT TO_CHAR(d, 'YYYY-MM-DD')", "SELECT STRFTIME('%Y-%m-%d', d)"),
    ("postgres", "duckdb", "SELECT TO_CHAR(d, 'FMDD MM Mon YYYY')", "SELECT STRFTIME(d, '%-d %m %b %Y')"),
    ("postgres", "mysql", "SELECT TO_CHAR(d, 'fmdd/mm \"FM\"')", "SELECT DATE_FORMAT(d, '%e/%m FM')"),
    # SSSS is the seconds since midnight; an FM before more than one element has no such form.
    *[("postgres", "mysql", f"SELECT TO_CHAR(d, '{model}')",
       "!Unsupported: a TO_CHAR format with SSSS, or with FM before other than one element is not supported in mysql",
       "raise") for model in ("SSSS", "FMDDMM")],
    ("postgres", "sqlite", "SELECT TO_CHAR(d, 'MS')",
     "!Unsupported: a TO_CHAR format with MS is not supported in sqlite", "raise"),
]


def test_postgres_date_models_for_targets():
    check(WRITTEN_FORMATS)


def test_weekdays_and_days_of_for_targets():
    check(WRITTEN_DAYS)


UTC_NOW = [
    ("tsql", "postgres", "SELECT GETUTCDATE(), SYSUTCDATETIME()",
     "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', CURRENT_TIMESTAMP AT TIME ZONE 'UTC'"),
    ("tsql", "sqlite", "SELECT GETUTCDATE()", "SELECT DATETIME('now')"),
    ("tsql", "mysql", "SELECT SYSUTCDATETIME()", "SELECT UTC_TIMESTAMP()"),
    ("mysql", "tsql", "SELECT UTC_TIMESTAMP()", "SELECT SYSUTCDATETIME()"),
    ("mysql", "snowflake", "SELECT UTC_TIMESTAMP()", "SELECT SYSDATE()"),
    ("mysql", "bigquery", "SELECT UTC_TIMESTAMP()", "SELECT CURRENT_DATETIME('UTC')"),
    ("tsql", "spark", "SELECT GETUTCDATE()", "SELECT TO_UTC_TIMESTAMP(CURRENT_TIMESTAMP(), CURRENT_TIMEZONE())"),
    ("tsql", "trino", "SELECT GETUTCDATE()", "SELECT CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIMESTAMP)"),
    ("tsql", "oracle", "SELECT GETUTCDATE()", "SELECT SYS_EXTRACT_UTC(CURRENT_TIMESTAMP)"),
    ("mysql", "clickhouse", "SELECT UTC_TIMESTAMP()", "SELECT now('UTC')"),
    ("mysql", "starrocks", "SELECT UTC_TIMESTAMP()", "SELECT UTC_TIMESTAMP()"),
    # Redshift's clock follows the session's zone.
    ("tsql", "redshift", "SELECT GETUTCDATE()", "!Unsupported: the current time in UTC is not supported in redshift",
     "raise"),
    # A value that carries its own offset has no equal in the others' zoned timestamps.
    ("tsql", "postgres", "SELECT SWITCHOFFSET(d, '+01:00')",
     "!Unsupported: T-SQL's SWITCHOFFSET, a DATETIMEOFFSET at another offset is not supported in postgresql", "raise"),
    ("tsql", "snowflake", "SELECT TODATETIMEOFFSET(d, 60)",
     "!Unsupported: T-SQL's TODATETIMEOFFSET, a time with its own offset is not supported in snowflake", "raise"),
    ("fabric", "tsql", "SELECT SWITCHOFFSET(d, '+01:00')", "SELECT SWITCHOFFSET(d, '+01:00')"),
    # MySQL's other TIME calls count hours past a day's; CONVERT_TZ's offsets are east of UTC,
    # a POSIX zone's west.
    *[("mysql", target, sql, f"!Unsupported: MySQL's {feature} is not supported in {name}", "raise")
      for target, name, sql, feature in (
          ("postgres", "postgresql", "SELECT SEC_TO_TIME(s)", "SEC_TO_TIME, a TIME of any number of hours"),
          ("sqlite", "sqlite", "SELECT TIME_TO_SEC(t)", "TIME_TO_SEC, the seconds of a TIME of any number of hours"),
          ("snowflake", "snowflake", "SELECT TIMEDIFF(a, b)", "TIMEDIFF, a TIME of any number of hours"),
          ("duckdb", "duckdb", "SELECT ADDTIME(a, '01:00:00')", "ADDTIME of a TIME of any number of hours"),
          ("tsql", "tsql", "SELECT TO_SECONDS(d)", "TO_SECONDS, the seconds since year 0"),
          ("postgres", "postgresql", "SELECT CONVERT_TZ(a, '+00:00', '+01:00')", "CONVERT_TZ between zones or offsets"),
      )],
    ("mysql", "starrocks", "SELECT TIMEDIFF(a, b), SEC_TO_TIME(s)", "SELECT TIMEDIFF(a, b), SEC_TO_TIME(s)"),
    # AGE's years, months and days have an equal in DuckDB and PostgreSQL's descendants only.
    ("postgres", "clickhouse", "SELECT AGE(a, b)",
     "!Unsupported: PostgreSQL's AGE, an interval of years, months and days is not supported in clickhouse", "raise"),
]


def test_current_utc_time_and_offsets_for_targets():
    check(UTC_NOW)


WRITTEN_EPOCHS = [
    # BigQuery's and Spark's counts from 1970, cut to whole units: the milliseconds and
    # microseconds only where the target's seconds hold an exact fraction.
    # MySQL's TIMESTAMPDIFF cuts its seconds toward zero, its microseconds are exact.
    ("bigquery", "mysql", "SELECT UNIX_SECONDS(ts), UNIX_MILLIS(ts), UNIX_MICROS(ts)",
     "SELECT CAST(FLOOR(TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.000001) AS SIGNED), "
     "CAST(FLOOR(TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.001) AS SIGNED), "
     "TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts)"),
    ("bigquery", "mysql", "SELECT UNIX_SECONDS(CURRENT_TIMESTAMP())", "SELECT UNIX_TIMESTAMP()"),
    ("bigquery", "postgres", "SELECT UNIX_MICROS(ts)", "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM ts) * 1000000) AS BIGINT)"),
    ("bigquery", "tsql", "SELECT UNIX_SECONDS(ts), UNIX_MILLIS(ts), UNIX_MICROS(ts)",
     "SELECT DATEDIFF_BIG(SECOND, '1970-01-01', ts), DATEDIFF_BIG(MILLISECOND, '1970-01-01', ts), "
     "DATEDIFF_BIG(MICROSECOND, '1970-01-01', ts)"),
    ("bigquery", "snowflake", "SELECT UNIX_MILLIS(ts)", "SELECT DATE_PART(EPOCH_MILLISECOND, ts)"),
    ("bigquery", "trino", "SELECT UNIX_SECONDS(ts)", "SELECT CAST(FLOOR(TO_UNIXTIME(ts)) AS BIGINT)"),
    ("spark", "postgres", "SELECT UNIX_SECONDS(ts), TIMESTAMP_SECONDS(n), TIMESTAMP_MILLIS(n)",
     "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM ts)) AS BIGINT), TO_TIMESTAMP(n), TO_TIMESTAMP(n / 1000.0)"),
    ("databricks", "duckdb", "SELECT UNIX_MICROS(ts), TIMESTAMP_MICROS(n)", "SELECT EPOCH_US(ts), MAKE_TIMESTAMP(n)"),
    ("spark", "databricks", "SELECT UNIX_SECONDS(ts), TIMESTAMP_SECONDS(n)", "SELECT UNIX_SECONDS(ts), TIMESTAMP_SECONDS(n)"),
    # Trino's seconds are a double, whose fraction a count of milliseconds would be cut from.
    ("bigquery", "trino", "SELECT UNIX_MILLIS(ts)",
     "!Unsupported: UNIX_MILLIS, a count of time since 1970 is not supported in trino", "raise"),
    ("spark", "clickhouse", "SELECT UNIX_SECONDS(ts)",
     "!Unsupported: UNIX_SECONDS, a count of time since 1970 is not supported in clickhouse", "raise"),
    # Days since 1970, as the target writes a difference of days and a date step.
    ("bigquery", "cockroachdb", "SELECT UNIX_DATE(d), DATE_FROM_UNIX_DATE(n)",
     "SELECT (CAST(d AS DATE) - CAST('1970-01-01' AS DATE)), (CAST('1970-01-01' AS DATE) + n)"),
    ("spark", "sqlite", "SELECT UNIX_DATE(d), DATE_FROM_UNIX_DATE(n)",
     "SELECT CAST((JULIANDAY(DATE(d)) - JULIANDAY(DATE('1970-01-01'))) AS INTEGER), "
     "DATE('1970-01-01', CAST(n AS TEXT) || ' DAY')"),
    ("bigquery", "exasol", "SELECT DATE_FROM_UNIX_DATE(n)", "SELECT ADD_DAYS(CAST('1970-01-01' AS DATE), n)"),
    ("bigquery", "oracle", "SELECT UNIX_DATE(d)",
     "!Unsupported: UNIX_DATE, the days since 1970 is not supported in oracle", "raise"),
    # MySQL's day number: Oracle has no difference of days that MySQL's DATEDIFF reaches.
    ("mysql", "cockroachdb", "SELECT TO_DAYS(d)", "SELECT ((CAST(d AS DATE) - CAST('1970-01-01' AS DATE)) + 719528)"),
    ("mysql", "oracle", "SELECT TO_DAYS(d)",
     "!Unsupported: MySQL's TO_DAYS, the days since year 0 is not supported in oracle", "raise"),
    # FROM_UNIXTIME where the target has none, with a format and without.
    ("mysql", "vertica", "SELECT FROM_UNIXTIME(n)", "SELECT CASE WHEN n >= 0 THEN TO_TIMESTAMP(n) END"),
    ("hive", "exasol", "SELECT FROM_UNIXTIME(n)", "SELECT FROM_POSIX_TIME(n)"),
    ("mysql", "exasol", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')",
     "SELECT TO_CHAR(CASE WHEN n >= 0 THEN FROM_POSIX_TIME(n) END, 'YYYY-MM-DD')"),
    ("tidb", "dune", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')",
     "SELECT DATE_FORMAT(CASE WHEN n >= 0 THEN FROM_UNIXTIME(n) END, '%Y-%m-%d')"),
    ("mysql", "clickhouse", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')"),
    *[(source, target, sql, f"!Unsupported: {feature} is not supported in {name}", "raise")
      for source, target, name, sql, feature in (
          ("mysql", "cockroachdb", "cockroachdb", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')", "FROM_UNIXTIME with a format"),
          ("mysql", "trino", "trino", "SELECT FROM_UNIXTIME(n, f)", "FROM_UNIXTIME with a format"),
          ("clickhouse", "postgres", "postgresql", "SELECT FROM_UNIXTIME(n, '%Y-%m-%d')", "FROM_UNIXTIME with a format"),
          ("hive", "sqlite", "sqlite", "SELECT FROM_UNIXTIME(n, 'yyyy-MM-dd')", "FROM_UNIXTIME with a Java pattern"),
      )],
    # The Hive family's UNIX_TIMESTAMP reads a text in the session's zone, as MySQL's does.
    ("spark", "mysql", "SELECT UNIX_TIMESTAMP(s, 'dd/MM/yyyy')", "SELECT UNIX_TIMESTAMP(STR_TO_DATE(s, '%d/%m/%Y'))"),
    ("hive", "spark", "SELECT UNIX_TIMESTAMP(s, 'dd/MM/yyyy')", "SELECT UNIX_TIMESTAMP(s, 'dd/MM/yyyy')"),
    ("spark", "snowflake", "SELECT UNIX_TIMESTAMP(s)",
     "!Unsupported: UNIX_TIMESTAMP of a date and time in the session time zone is not supported in snowflake", "raise"),
    ("hive", "trino", "SELECT UNIX_TIMESTAMP(s, 'dd/MM/yyyy')",
     "!Unsupported: UNIX_TIMESTAMP of a text read by a pattern in the session time zone is not supported in trino",
     "raise"),
    # PostgreSQL's intervals keep months, days and microseconds apart, as no other target's do.
    ("postgres", "cockroachdb", "SELECT JUSTIFY_HOURS(i), JUSTIFY_INTERVAL(i)", "SELECT JUSTIFY_HOURS(i), JUSTIFY_INTERVAL(i)"),
    *[(source, target, f"SELECT {call}(i)", f"!Unsupported: PostgreSQL's {call}, {what} is not supported in {target}",
       "raise")
      for source, target, call, what in (
          ("postgres", "mysql", "JUSTIFY_DAYS", "an interval's days carried into months"),
          ("postgres", "snowflake", "JUSTIFY_HOURS", "an interval's hours carried into days"),
          ("redshift", "duckdb", "JUSTIFY_INTERVAL", "an interval's hours and days carried into days and months"),
      )],
]


def test_counts_from_1970_and_intervals_for_targets():
    check(WRITTEN_EPOCHS)
