"""Date and time constructs carried between dialects: (source, target, SQL) -> the exact text
written, grouped by kind of construct; then rewrites run on SQLite against hand-computed
values."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import written


CURRENT_TIME_AND_ZONES = [
    # ClickHouse keeps sub-second precision only through now64.
    ("snowflake", "clickhouse", "SELECT CURRENT_TIMESTAMP(3)", "SELECT now64(3)"),
    ("snowflake", "clickhouse", "SELECT CURRENT_TIMESTAMP()", "SELECT now64(9)"),
    ("snowflake", "clickhouse", "SELECT LOCALTIME", "SELECT toTime64(now64(9), 9)"),
    ("snowflake", "clickhouse", "SELECT CURRENT_TIME(6)", "SELECT toTime64(now64(6), 6)"),
    ("snowflake", "clickhouse", "SELECT CURRENT_TIMESTAMP, LOCALTIMESTAMP(3)", "SELECT now64(9), now64(3)"),
    ("snowflake", "redshift", "SELECT CONVERT_TIMEZONE('UTC', ts)", "SELECT CONVERT_TIMEZONE('UTC', 'UTC', ts)"),
    ("snowflake", "redshift", "SELECT CONVERT_TIMEZONE('UTC', 'Europe/Paris', ts)",
     "SELECT CONVERT_TIMEZONE('UTC', 'Europe/Paris', ts)"),
    ("postgres", "snowflake", "SELECT x AT TIME ZONE 'Asia/Tokyo'", "SELECT CONVERT_TIMEZONE('Asia/Tokyo', x)"),
    ("postgres", "bigquery", "SELECT x AT TIME ZONE 'Asia/Tokyo'", "SELECT TIMESTAMP(DATETIME(x, 'Asia/Tokyo'))"),
    ("postgres", "spark", "SELECT x AT TIME ZONE 'Asia/Tokyo'", "SELECT FROM_UTC_TIMESTAMP(x, 'Asia/Tokyo')"),
    ("postgres", "trino", "SELECT x AT TIME ZONE 'Asia/Tokyo'", "SELECT AT_TIMEZONE(x, 'Asia/Tokyo')"),
    ("postgres", "duckdb", "SELECT DATE_BIN(step, ts, origin)", "SELECT TIME_BUCKET(step, ts, origin)"),
]

DATE_PARTS = [
    # T-SQL has no fractional seconds part: seconds and microseconds are added up.
    ("postgres", "tsql", "SELECT EXTRACT(MILLISECOND FROM ts)",
     "SELECT DATEPART(SECOND, ts) * 1000 + DATEPART(MICROSECOND, ts) / 1000.0"),
    ("postgres", "tsql", "SELECT DATE_PART('milliseconds', ts)",
     "SELECT CAST(DATEPART(SECOND, ts) * 1000 + DATEPART(MICROSECOND, ts) / 1000.0 AS FLOAT)"),
    ("postgres", "tsql", "SELECT DATE_PART('second', ts)",
     "SELECT CAST(DATEPART(SECOND, ts) + DATEPART(MICROSECOND, ts) / 1000000.0 AS FLOAT)"),
    ("postgres", "tsql", "SELECT DATE_PART('us', ts)",
     "SELECT CAST(DATEPART(SECOND, ts) * 1000000 + DATEPART(MICROSECOND, ts) AS FLOAT)"),
    ("postgres", "tsql", "SELECT EXTRACT(EPOCH FROM CAST(t AS TIME))",
     "SELECT DATEDIFF(SECOND, CAST('00:00:00' AS TIME(6)), CAST(t AS TIME)) + "
     "DATEPART(MICROSECOND, CAST(t AS TIME)) / 1000000.0"),
    ("postgres", "tsql", "SELECT DATE_PART('year', ts)", "SELECT CAST(DATEPART(year, ts) AS FLOAT)"),
    ("postgres", "snowflake", "SELECT DATE_PART('DAY', x)", "SELECT DATE_PART(day, x)"),
    ("oracle", "trino", "SELECT TRUNC(d, 'mm')", "SELECT DATE_TRUNC('mm', d)"),
    # Only the full unit names map to ClickHouse's fields; others are kept as written.
    ("oracle", "clickhouse", "SELECT TRUNC(d, 'mm'), TRUNC(d, 'month')", "SELECT dateTrunc('MM', d), dateTrunc('MONTH', d)"),
    # A unit spelled as a string cast to text is still the unit.
    ("snowflake", "duckdb", "SELECT DATEADD(CAST('hour' AS VARCHAR), 1, x)", "SELECT x + INTERVAL 1 HOUR"),
    # Weekday numbers keep the source's count: MySQL and BigQuery from Sunday 1, DuckDB,
    # Snowflake and PostgreSQL from Sunday 0, Trino and ClickHouse from Monday 1 (ISO).
    ("mysql", "duckdb", "SELECT DAYOFWEEK(x)", "SELECT (DAYOFWEEK(x) + 1)"),
    ("mysql", "spark", "SELECT DAYOFWEEK(x)", "SELECT DAYOFWEEK(x)"),
    ("spark", "spark", "SELECT DAYOFWEEK(x)", "SELECT DAYOFWEEK(x)"),
    ("duckdb", "duckdb", "SELECT DAYOFWEEK(x), ISODOW(x)", "SELECT DAYOFWEEK(x), ISODOW(x)"),
    ("mysql", "postgres", "SELECT DAYOFWEEK(x)", "SELECT (EXTRACT(DOW FROM x) + 1)"),
    ("mysql", "trino", "SELECT DAYOFWEEK(x)", "SELECT ((DAY_OF_WEEK(x) % 7) + 1)"),
    ("mysql", "sqlite", "SELECT DAYOFWEEK(x)", "SELECT (CAST(STRFTIME('%w', x) AS INTEGER) + 1)"),
    ("mysql", "bigquery", "SELECT DAYOFWEEK(x)", "SELECT EXTRACT(DAYOFWEEK FROM x)"),
    ("trino", "mysql", "SELECT DAY_OF_WEEK(x)", "SELECT (((DAYOFWEEK(x) + 5) % 7) + 1)"),
    ("trino", "duckdb", "SELECT DAY_OF_WEEK(x)", "SELECT ISODOW(x)"),
    ("trino", "sqlite", "SELECT DAY_OF_WEEK(x)", "SELECT (((CAST(STRFTIME('%w', x) AS INTEGER) + 6) % 7) + 1)"),
    ("clickhouse", "snowflake", "SELECT DAYOFWEEK(x)", "SELECT DAYOFWEEKISO(x)"),
    ("snowflake", "mysql", "SELECT DAYOFWEEK(x)", "SELECT (DAYOFWEEK(x) - 1)"),
    ("snowflake", "trino", "SELECT DAYOFWEEK(x)", "SELECT (DAY_OF_WEEK(x) % 7)"),
    ("duckdb", "postgres", "SELECT DAYOFWEEK(x), ISODOW(x)", "SELECT EXTRACT(DOW FROM x), EXTRACT(ISODOW FROM x)"),
    ("duckdb", "mysql", "SELECT ISODOW(x)", "SELECT (((DAYOFWEEK(x) + 5) % 7) + 1)"),
    # T-SQL's weekday part follows SET DATEFIRST: the count goes through the ISO form, which
    # does not.
    ("mysql", "tsql", "SELECT DAYOFWEEK(x)",
     "SELECT (((((DATEPART(WEEKDAY, x) + @@DATEFIRST - 2) % 7) + 1) % 7) + 1)"),
    ("postgres", "tsql", "SELECT EXTRACT(DOW FROM x)",
     "SELECT ((((DATEPART(WEEKDAY, x) + @@DATEFIRST - 2) % 7) + 1) % 7)"),
    ("postgres", "snowflake", "SELECT EXTRACT(DOW FROM x)", "SELECT DATE_PART(DAYOFWEEK, x)"),
    ("postgres", "mysql", "SELECT EXTRACT(DOW FROM x)", "SELECT (DAYOFWEEK(x) - 1)"),
    ("bigquery", "postgres", "SELECT EXTRACT(DAYOFWEEK FROM x)", "SELECT (EXTRACT(DOW FROM x) + 1)"),
    ("bigquery", "sqlite", "SELECT EXTRACT(DAYOFWEEK FROM x)", "SELECT (CAST(STRFTIME('%w', x) AS INTEGER) + 1)"),
    ("spark", "duckdb", "SELECT EXTRACT(DOW FROM x)", "SELECT (DAYOFWEEK(x) + 1)"),
    ("spark", "snowflake", "SELECT WEEKOFYEAR(d)", "SELECT WEEKISO(d)"),
    # The ISO week in each target's spelling; SQLite counts it from the day of the year of the
    # week's Thursday.
    *[(source, target, sql, out) for source, sql in (("spark", "SELECT WEEKOFYEAR(d)"), ("bigquery", "SELECT EXTRACT(ISOWEEK FROM d)"))
      for target, out in (("postgres", "SELECT EXTRACT(WEEK FROM d)"), ("mysql", "SELECT WEEKOFYEAR(d)"),
                          ("trino", "SELECT WEEK(d)"), ("oracle", "SELECT TO_NUMBER(TO_CHAR(d, 'IW'))"),
                          ("clickhouse", "SELECT toISOWeek(d)"), ("duckdb", "SELECT WEEKOFYEAR(d)"),
                          ("sqlite", "SELECT CAST((CAST(STRFTIME('%j', DATE(d, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1 AS INTEGER)"))],
    ("spark", "bigquery", "SELECT WEEKOFYEAR(d)", "SELECT EXTRACT(ISOWEEK FROM d)"),
]

MONTHS = [
    ("snowflake", "duckdb", "SELECT MONTHS_BETWEEN('2024-03-31', '2024-02-29')",
     "SELECT CASE WHEN DAY(CAST('2024-03-31' AS TIMESTAMP)) = DAY(CAST('2024-02-29' AS TIMESTAMP)) OR "
     "(DAY(LAST_DAY(CAST('2024-03-31' AS TIMESTAMP))) = DAY(CAST('2024-03-31' AS TIMESTAMP)) AND "
     "DAY(LAST_DAY(CAST('2024-02-29' AS TIMESTAMP))) = DAY(CAST('2024-02-29' AS TIMESTAMP))) THEN "
     "(YEAR(CAST('2024-03-31' AS TIMESTAMP)) * 12 + MONTH(CAST('2024-03-31' AS TIMESTAMP)) - "
     "(YEAR(CAST('2024-02-29' AS TIMESTAMP)) * 12 + MONTH(CAST('2024-02-29' AS TIMESTAMP)))) ELSE "
     "((YEAR(CAST('2024-03-31' AS TIMESTAMP)) * 12 + MONTH(CAST('2024-03-31' AS TIMESTAMP)) - "
     "(YEAR(CAST('2024-02-29' AS TIMESTAMP)) * 12 + MONTH(CAST('2024-02-29' AS TIMESTAMP)))) * 31 + "
     "(DAY(CAST('2024-03-31' AS TIMESTAMP)) - DAY(CAST('2024-02-29' AS TIMESTAMP)))) / 31.0 END"),
    # Trino counts whole months only, and says so; Snowflake and Redshift have MONTHS_BETWEEN's
    # fractions themselves (DATEDIFF(MONTH) counted whole months).
    ("snowflake", "trino", "SELECT MONTHS_BETWEEN(a, b)", "SELECT DATE_DIFF('MONTH', b, a)"),
    ("oracle", "snowflake", "SELECT MONTHS_BETWEEN(a, b)", "SELECT MONTHS_BETWEEN(a, b)"),
    ("spark", "redshift", "SELECT MONTHS_BETWEEN(a, b)", "SELECT MONTHS_BETWEEN(a, b)"),
    # Snowflake keeps a month end a month end, with its time of day (from the next day's month,
    # back a day); fractions round to whole months.
    ("snowflake", "duckdb", "SELECT ADD_MONTHS(d, 1.5)",
     "SELECT CASE WHEN LAST_DAY(d) = CAST(d AS DATE) THEN (d + INTERVAL 1 DAY) + TO_MONTHS(CAST(ROUND(1.5) AS INT)) "
     "- INTERVAL 1 DAY ELSE d + TO_MONTHS(CAST(ROUND(1.5) AS INT)) END"),
    ("snowflake", "duckdb", "SELECT ADD_MONTHS(d, -1)",
     "SELECT CASE WHEN LAST_DAY(d) = CAST(d AS DATE) THEN (d + INTERVAL 1 DAY) + INTERVAL (-1) MONTH - INTERVAL 1 DAY "
     "ELSE d + INTERVAL (-1) MONTH END"),
    ("snowflake", "duckdb", "SELECT ADD_MONTHS(CAST(s AS DATE), 1)",
     "SELECT CAST(CASE WHEN LAST_DAY(CAST(s AS DATE)) = CAST(s AS DATE) THEN LAST_DAY(CAST(s AS DATE) + INTERVAL 1 MONTH) "
     "ELSE CAST(s AS DATE) + INTERVAL 1 MONTH END AS DATE)"),
    # Spark's ADD_MONTHS gives a DATE, where the targets' month steps of a timestamp keep one.
    ("spark", "duckdb", "SELECT ADD_MONTHS('2024-01-31', 1)",
     "SELECT CAST(CAST('2024-01-31' AS TIMESTAMP) + INTERVAL 1 MONTH AS DATE)"),
    # MySQL and PostgreSQL have no ADD_MONTHS: a month step, and for Oracle's, Snowflake's and
    # Hive's a month's last day kept one, Oracle's and Snowflake's with its time of day; Spark's
    # gives a DATE.
    ("oracle", "mysql", "SELECT ADD_MONTHS(d, 1)",
     "SELECT CASE WHEN LAST_DAY(d) = DATE(d) THEN DATE_ADD(DATE_ADD(d, INTERVAL 1 MONTH), "
     "INTERVAL DATEDIFF(LAST_DAY(DATE_ADD(d, INTERVAL 1 MONTH)), DATE_ADD(d, INTERVAL 1 MONTH)) DAY) "
     "ELSE DATE_ADD(d, INTERVAL 1 MONTH) END"),
    ("spark", "mysql", "SELECT ADD_MONTHS('2024-01-31', n)", "SELECT DATE_ADD(CAST('2024-01-31' AS DATE), INTERVAL n MONTH)"),
    ("hive", "postgres", "SELECT ADD_MONTHS(d, -1)",
     "SELECT CASE WHEN CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) = d "
     "THEN CAST(DATE_TRUNC('MONTH', CAST(d + INTERVAL '1 MONTH' * (-1) AS DATE)) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE) "
     "ELSE CAST(d + INTERVAL '1 MONTH' * (-1) AS DATE) END"),
    # NEXT_DAY, the first such weekday after the date, where the target has none.
    ("spark", "sqlite", "SELECT NEXT_DAY(d, 'MO'), NEXT_DAY('2020-12-31', 'sunday')",
     "SELECT DATE(d, '+1 day', 'weekday 1'), DATE('2020-12-31', '+1 day', 'weekday 0')"),
    ("oracle", "postgres", "SELECT NEXT_DAY(d, 'MON')",
     "SELECT CAST(d AS DATE) + ((7 - CAST(EXTRACT(DOW FROM CAST(d AS DATE)) AS INT)) % 7) + 1"),
    ("hive", "mysql", "SELECT NEXT_DAY(d, 'Sat')", "SELECT DATE_ADD(d, INTERVAL (((13 - DAYOFWEEK(d)) % 7) + 1) DAY)"),
    # Trino's DAY_OF_WEEK counts Sunday 7, BigQuery's Sunday 1.
    ("spark", "trino", "SELECT NEXT_DAY(d, 'SU')",
     "SELECT DATE_ADD('DAY', CAST(((6 - (DAY_OF_WEEK(CAST(d AS DATE)) % 7)) % 7) + 1 AS BIGINT), CAST(d AS DATE))"),
    ("oracle", "bigquery", "SELECT NEXT_DAY(DATE '2024-01-31', 'MON')",
     "SELECT DATE_ADD(CAST('2024-01-31' AS DATE), INTERVAL ((MOD(8 - EXTRACT(DAYOFWEEK FROM CAST('2024-01-31' AS DATE)), 7)) + 1) "
     "DAY)"),
    ("spark", "postgres", "SELECT ADD_MONTHS(d, n + 1), ADD_MONTHS(d, 12)",
     "SELECT CAST(d + INTERVAL '1 MONTH' * (n + 1) AS DATE), CAST(d + INTERVAL '12 MONTH' AS DATE)"),
    ("spark", "bigquery", "SELECT ADD_MONTHS('2024-01-31', 1)",
     "SELECT CAST(DATE_ADD(CAST('2024-01-31' AS DATETIME), INTERVAL 1 MONTH) AS DATE)"),
    ("spark", "tsql", "SELECT ADD_MONTHS('2024-01-31', 1)",
     "SELECT CAST(DATEADD(MONTH, 1, CAST('2024-01-31' AS DATETIME2)) AS DATE)"),
    ("spark", "snowflake", "SELECT ADD_MONTHS(d, 1)", "SELECT CAST(DATEADD(MONTH, 1, d) AS DATE)"),
    ("spark", "trino", "SELECT ADD_MONTHS(DATE '2024-01-31', 1)", "SELECT DATE_ADD('MONTH', 1, CAST('2024-01-31' AS DATE))"),
    ("snowflake", "snowflake", "SELECT ADD_MONTHS(d, 1)", "SELECT ADD_MONTHS(d, 1)"),
    ("spark", "trino", "SELECT ADD_MONTHS(d, n)", "SELECT CAST(DATE_ADD('MONTH', CAST(n AS BIGINT), d) AS DATE)"),
    # Oracle's and Hive's ADD_MONTHS keep a month's last day one where the target's month step
    # stops at the shorter month's end: its last-day call over the step, or Snowflake's own.
    ("oracle", "duckdb", "SELECT ADD_MONTHS(d, 1)",
     "SELECT CASE WHEN LAST_DAY(d) = CAST(d AS DATE) THEN (d + INTERVAL 1 DAY) + INTERVAL 1 MONTH - INTERVAL 1 DAY "
     "ELSE d + INTERVAL 1 MONTH END"),
    ("hive", "spark", "SELECT ADD_MONTHS('2024-02-29', 1)",
     "SELECT CASE WHEN LAST_DAY(CAST('2024-02-29' AS DATE)) = CAST('2024-02-29' AS DATE) "
     "THEN LAST_DAY(ADD_MONTHS('2024-02-29', 1)) ELSE ADD_MONTHS('2024-02-29', 1) END"),
    ("oracle", "trino", "SELECT ADD_MONTHS(d, 1)",
     "SELECT CASE WHEN LAST_DAY_OF_MONTH(d) = CAST(d AS DATE) THEN DATE_ADD('DAY', -1, DATE_ADD('MONTH', 1, DATE_ADD('DAY', 1, d))) "
     "ELSE DATE_ADD('MONTH', 1, d) END"),
    ("oracle", "tsql", "SELECT ADD_MONTHS(d, 1)",
     "SELECT CASE WHEN EOMONTH(d) = CAST(d AS DATE) THEN DATEADD(DAY, -1, DATEADD(MONTH, 1, DATEADD(DAY, 1, d))) "
     "ELSE DATEADD(MONTH, 1, d) END"),
    ("snowflake", "bigquery", "SELECT ADD_MONTHS(ts, 1)",
     "SELECT CASE WHEN LAST_DAY(ts) = CAST(ts AS DATE) THEN DATE_SUB(DATE_ADD(DATE_ADD(ts, INTERVAL 1 DAY), INTERVAL 1 MONTH), "
     "INTERVAL 1 DAY) ELSE DATE_ADD(ts, INTERVAL 1 MONTH) END"),
    ("oracle", "redshift", "SELECT ADD_MONTHS(ts, -2)",
     "SELECT CASE WHEN LAST_DAY(ts) = CAST(ts AS DATE) THEN DATEADD(DAY, -1, DATEADD(MONTH, -2, DATEADD(DAY, 1, ts))) "
     "ELSE DATEADD(MONTH, -2, ts) END"),
    # A DATE's month end is the last day of the step.
    ("snowflake", "trino", "SELECT ADD_MONTHS(CAST(s AS DATE), 1)",
     "SELECT CASE WHEN LAST_DAY_OF_MONTH(CAST(s AS DATE)) = CAST(s AS DATE) "
     "THEN LAST_DAY_OF_MONTH(DATE_ADD('MONTH', 1, CAST(s AS DATE))) ELSE DATE_ADD('MONTH', 1, CAST(s AS DATE)) END"),
    ("oracle", "snowflake", "SELECT ADD_MONTHS(d, 1)", "SELECT ADD_MONTHS(d, 1)"),
]

DIFFERENCES = [
    # Snowflake's DATEDIFF counts boundaries; PostgreSQL's relatives have no DATEDIFF and not all
    # have AGE: calendar units from the fields, the others as for PostgreSQL.
    ("snowflake", "risingwave", "SELECT DATEDIFF(month, a, b), DATEDIFF(year, a, b)",
     "SELECT CAST((EXTRACT(YEAR FROM b) - EXTRACT(YEAR FROM a)) * 12 + (EXTRACT(MONTH FROM b) - EXTRACT(MONTH FROM a)) AS BIGINT), "
     "CAST((EXTRACT(YEAR FROM b) - EXTRACT(YEAR FROM a)) AS BIGINT)"),
    ("snowflake", "cockroachdb", "SELECT DATEDIFF(quarter, a, b)",
     "SELECT CAST((EXTRACT(YEAR FROM b) - EXTRACT(YEAR FROM a)) * 4 + (EXTRACT(QUARTER FROM b) - EXTRACT(QUARTER FROM a)) AS BIGINT)"),
    ("snowflake", "materialize", "SELECT DATEDIFF(hour, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('HOUR', b) - DATE_TRUNC('HOUR', a)) / 3600 AS BIGINT)"),
    ("tsql", "cockroachdb", "SELECT DATEDIFF(day, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('DAY', b) - DATE_TRUNC('DAY', a)) / 86400 AS BIGINT)"),
    # Exasol's DAYS_BETWEEN counts the days of the dates; its other ..._BETWEEN count fractions.
    ("snowflake", "exasol", "SELECT DATEDIFF(day, a, b)", "SELECT DAYS_BETWEEN(b, a)"),
]

DATE_IN_ZONE = [
    # A text without its own zone is a UTC time; fixed offsets are added in minutes.
    ("bigquery", "duckdb", "SELECT DATE(ts, 'America/New_York')",
     "SELECT CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE 'America/New_York' AS DATE)"),
    ("bigquery", "duckdb", "SELECT DATE('2024-05-01 10:00:00', '+05:30')",
     "SELECT CAST(CAST('2024-05-01 10:00:00' AS TIMESTAMP) AT TIME ZONE 'UTC' AT TIME ZONE 'UTC' "
     "+ INTERVAL '330' MINUTE AS DATE)"),
    ("bigquery", "duckdb", "SELECT DATE('2024-05-01 10:00:00+02', '-08')",
     "SELECT CAST(CAST('2024-05-01 10:00:00+02' AS TIMESTAMPTZ) AT TIME ZONE 'UTC' + INTERVAL '-480' MINUTE AS DATE)"),
    ("bigquery", "duckdb", "SELECT DATE('2024-05-01', '+5:3')",
     "SELECT CAST(CAST('2024-05-01' AS TIMESTAMP) AT TIME ZONE 'UTC' AT TIME ZONE 'UTC' + INTERVAL '303' MINUTE AS DATE)"),
    ("bigquery", "duckdb", "SELECT DATE(TIMESTAMP '2024-05-01T10:00:00Z', '+05:')",
     "SELECT CAST(CAST('2024-05-01T10:00:00Z' AS TIMESTAMPTZ) AT TIME ZONE '+05:' AS DATE)"),
    ("bigquery", "duckdb", "SELECT DATE(ts, '+15')", "SELECT CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE '+15' AS DATE)"),
]

GENERIC_TRUNCATION_AND_ADDITION = [
    ("generic", "spark", "SELECT DATE_TRUNC('month', x)", "SELECT TRUNC(x, 'MONTH')"),
    ("generic", "starrocks", "SELECT DATE_TRUNC('month', x)", "SELECT DATE_TRUNC('MONTH', x)"),
    ("generic", "mysql", "SELECT DATE_TRUNC('month', x)",
     "SELECT STR_TO_DATE(CONCAT(YEAR(x), ' ', MONTH(x), ' 1'), '%Y %c %e')"),
    ("generic", "mysql", "SELECT DATE_TRUNC('quarter', x)",
     "SELECT STR_TO_DATE(CONCAT(YEAR(x), ' ', QUARTER(x) * 3 - 2, ' 1'), '%Y %c %e')"),
    ("generic", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, 'day', 'Europe/Paris')",
     "SELECT DATE_TRUNC('DAY', ts AT TIME ZONE 'Europe/Paris') AT TIME ZONE 'Europe/Paris'"),
    # A zone held in a column is cut in, not replaced by UTC; Trino truncates the value read in
    # the zone.
    ("generic", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, DAY, tz)",
     "SELECT DATE_TRUNC('DAY', ts AT TIME ZONE tz) AT TIME ZONE tz"),
    ("generic", "trino", "SELECT TIMESTAMP_TRUNC(ts, 'hour', 'UTC')", "SELECT DATE_TRUNC('HOUR', ts AT TIME ZONE 'UTC')"),
    ("generic", "mysql", "SELECT TS_OR_DS_ADD(x, 1, 'fortnight')", "SELECT DATE_ADD(x, INTERVAL 1 DAY)"),
    ("generic", "hive", "SELECT TS_OR_DS_ADD(x, 1, 'fortnight')", "SELECT DATE_ADD(x, 1)"),
    ("generic", "duckdb", "SELECT TS_OR_DS_ADD(x, 2, 'month')", "SELECT CAST(x AS DATE) + INTERVAL 2 MONTH"),
    ("generic", "presto", "SELECT TS_OR_DS_ADD(x, 2, 'week')",
     "SELECT DATE_ADD('WEEK', 2, CAST(CAST(x AS TIMESTAMP) AS DATE))"),
]

DATE_STRINGS = [
    ("generic", "mysql", "SELECT TS_OR_DS_TO_DATE_STR(x)", "SELECT SUBSTRING(CAST(x AS STRING), 1, 10)"),
    ("generic", "tsql", "SELECT TS_OR_DS_TO_DATE_STR(x)", "SELECT SUBSTRING(CAST(x AS VARCHAR), 1, 10)"),
    ("generic", "duckdb", "SELECT DATE_STR_TO_DATE(x)", "SELECT CAST(x AS DATE)"),
    ("generic", "snowflake", "SELECT TIME_STR_TO_DATE(x)", "SELECT TO_DATE(x)"),
    ("generic", "presto", "SELECT TIME_STR_TO_DATE(x)", "SELECT CAST(x AS TIMESTAMP)"),
    ("generic", "mysql", "SELECT TIME_STR_TO_TIME('2024-01-02 03:04:05.123')",
     "SELECT CAST('2024-01-02 03:04:05.123' AS DATETIME(3))"),
    ("generic", "trino", "SELECT TIME_STR_TO_TIME('2024-01-02 03:04:05.123')",
     "SELECT CAST('2024-01-02 03:04:05.123' AS TIMESTAMP(3))"),
    ("generic", "presto", "SELECT TIME_STR_TO_TIME('2024-01-02 03:04:05.123')",
     "SELECT CAST('2024-01-02 03:04:05.123' AS TIMESTAMP)"),
    ("generic", "mysql", "SELECT TIME_STR_TO_TIME('2024-01-02 03:04:05.')",
     "SELECT CAST('2024-01-02 03:04:05.' AS DATETIME)"),
    ("generic", "clickhouse", "SELECT TIME_STR_TO_TIME('2024-01-02 03:04:05+02:00', 'Europe/Berlin')",
     "SELECT CAST('2024-01-02 03:04:05' AS DateTime64(6, 'Europe/Berlin'))"),
    ("generic", "clickhouse", "SELECT TIME_STR_TO_TIME('2024-01-02', 'Europe/Berlin')",
     "SELECT CAST('2024-01-02' AS DateTime64(6, 'Europe/Berlin'))"),
    ("generic", "tsql", "SELECT TIME_STR_TO_TIME(x, 'UTC')", "SELECT CAST(x AS DATETIMEOFFSET) AT TIME ZONE 'UTC'"),
    ("generic", "tsql", "SELECT TIME_STR_TO_TIME(x, zone)", "SELECT CAST(x AS DATETIME2)"),
    ("generic", "spark", "SELECT DATE_TO_DATE_STR(x)", "SELECT CAST(x AS STRING)"),
    ("generic", "redshift", "SELECT TIME_TO_TIME_STR(x)", "SELECT CAST(x AS VARCHAR(MAX))"),
    ("generic", "presto", "SELECT STR_TO_DATE(x, '%Y-%m-%d')", "SELECT CAST(DATE_PARSE(x, '%Y-%m-%d') AS DATE)"),
    ("generic", "hive", "SELECT STR_TO_DATE(x, '%Y-%m-%d')", "SELECT CAST(x AS DATE)"),
    ("generic", "mysql", "SELECT STR_TO_DATE(x, '%-d.%-m.%Y %H:%M:%S')", "SELECT STR_TO_DATE(x, '%e.%c.%Y %T')"),
    ("generic", "spark", "SELECT STR_TO_DATE(x, '%d/%m/%Y')", "SELECT TO_DATE(x, 'd/M/yyyy')"),
    ("generic", "hive", "SELECT STR_TO_DATE(x, '%d/%m/%Y')",
     "SELECT CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'd/M/yyyy')) AS DATE)"),
    ("generic", "mysql", "SELECT STR_TO_DATE(x, f)", "SELECT STR_TO_DATE(x, f)"),
    # PostgreSQL's cast reads only ISO text: the format goes to TO_DATE, or to TO_TIMESTAMP where
    # it names a time of day, which TO_DATE drops. The Trino family keeps a parsed time of day,
    # its minutes as %i (%M is the month's name there).
    ("generic", "postgres", "SELECT STR_TO_DATE(x, '%Y-%m-%d'), STR_TO_DATE(x, '%d/%m/%Y %H:%M:%S')",
     "SELECT TO_DATE(x, 'YYYY-MM-DD'), CAST(TO_TIMESTAMP(x, 'DD/MM/YYYY HH24:MI:SS') AS TIMESTAMP)"),
    ("generic", "redshift", "SELECT STR_TO_DATE(x, f)", "SELECT CAST(TO_DATE(x, f) AS TIMESTAMP)"),
    ("generic", "trino", "SELECT STR_TO_DATE(x, '%Y-%m-%d %H:%M:%S'), STR_TO_DATE(x, '%d/%m/%Y')",
     "SELECT DATE_PARSE(x, '%Y-%m-%d %T'), CAST(DATE_PARSE(x, '%d/%m/%Y') AS DATE)"),
]

EPOCHS_AND_DATE_INTEGERS = [
    ("duckdb", "spark", "SELECT EPOCH_MS(x)", "SELECT TIMESTAMP_MILLIS(x)"),
    ("duckdb", "postgres", "SELECT EPOCH_MS(x)", "SELECT TO_TIMESTAMP(CAST(x AS DOUBLE PRECISION) / POWER(10, 3))"),
    ("duckdb", "trino", "SELECT EPOCH_MS(x)", "SELECT FROM_UNIXTIME(CAST(x AS DOUBLE) / POW(10, 3))"),
    ("duckdb", "clickhouse", "SELECT EPOCH_MS(x)", "SELECT fromUnixTimestamp64Milli(CAST(x AS Nullable(Int64)))"),
    ("duckdb", "sqlite", "SELECT EPOCH_MS(x)", "SELECT EPOCH_MS(x)"),
    # Of a date or timestamp EPOCH_MS counts milliseconds, rounded; DATE_PART's epoch counts
    # and EPOCH_US are cut to their units.
    ("duckdb", "spark", "SELECT EPOCH_MS(CAST(x AS TIMESTAMP)), EPOCH_US(x), DATE_PART('epoch_millisecond', x)",
     "SELECT CAST(ROUND(UNIX_MICROS(CAST(x AS TIMESTAMP_NTZ)) / 1000.0, 0) AS BIGINT), UNIX_MICROS(x), UNIX_MILLIS(x)"),
    ("duckdb", "snowflake", "SELECT EPOCH_MS(DATE '2024-02-29'), DATE_PART('epoch_millisecond', x)",
     "SELECT CAST(ROUND(DATE_PART(EPOCH_MICROSECOND, CAST('2024-02-29' AS DATE)) / 1000.0, 0) AS BIGINT), "
     "DATE_PART(EPOCH_MILLISECOND, x)"),
    ("duckdb", "tsql", "SELECT EPOCH_MS(NOW()), EPOCH_NS(x)",
     "SELECT CAST(ROUND(DATEDIFF_BIG(MICROSECOND, '1970-01-01', GETDATE()) / 1000.0, 0) AS BIGINT), "
     "DATEDIFF_BIG(NANOSECOND, '1970-01-01', x)"),
    ("duckdb", "bigquery", "SELECT DATE_PART('epoch_microsecond', x)", "SELECT UNIX_MICROS(x)"),
    ("duckdb", "duckdb", "SELECT EPOCH_MS(CAST(x AS TIMESTAMP)), EPOCH_US(x)", "SELECT EPOCH_MS(CAST(x AS TIMESTAMP)), EPOCH_US(x)"),
    ("generic", "duckdb", "SELECT UNIX_TO_TIME(x), TIME_TO_UNIX(y), STR_TO_UNIX(z, '%Y')",
     "SELECT TO_TIMESTAMP(x), EPOCH(y), EPOCH(STRPTIME(z, '%Y'))"),
    ("generic", "trino", "SELECT DATE_TO_DI(d)", "SELECT CAST(DATE_FORMAT(d, '%Y%m%d') AS INT)"),
    ("generic", "spark", "SELECT DATE_TO_DI(d)", "SELECT CAST(DATE_FORMAT(d, 'yyyyMMdd') AS INT)"),
    ("generic", "duckdb", "SELECT DI_TO_DATE(n)", "SELECT CAST(STRPTIME(CAST(n AS TEXT), '%Y%m%d') AS DATE)"),
    ("generic", "presto", "SELECT DI_TO_DATE(n)", "SELECT CAST(DATE_PARSE(CAST(n AS VARCHAR), '%Y%m%d') AS DATE)"),
    ("generic", "duckdb", "SELECT UNIX_TO_STR(x, f)", "SELECT STRFTIME(TO_TIMESTAMP(x), f)"),
    ("generic", "presto", "SELECT UNIX_TO_STR(x, f)", "SELECT DATE_FORMAT(FROM_UNIXTIME(x), f)"),
    ("generic", "presto", "SELECT UNIX_TO_TIME_STR(x)", "SELECT CAST(FROM_UNIXTIME(x) AS VARCHAR)"),
    ("generic", "duckdb", "SELECT UNIX_TO_TIME_STR(x)", "SELECT CAST(TO_TIMESTAMP(x) AS TEXT)"),
    # A DATE plus whole days stays a DATE there, where an interval would make it a timestamp.
    ("generic", "postgres", "SELECT DATE_FROM_UNIX_DATE(19000)", "SELECT (CAST('1970-01-01' AS DATE) + 19000)"),
    ("generic", "postgres", "SELECT DATE_FROM_UNIX_DATE(-5)", "SELECT (CAST('1970-01-01' AS DATE) + -5)"),
    ("generic", "postgres", "SELECT DATE_FROM_UNIX_DATE(n + 1)", "SELECT (CAST('1970-01-01' AS DATE) + (n + 1))"),
    ("generic", "duckdb", "SELECT DATE_FROM_UNIX_DATE(n)", "SELECT CAST(CAST('1970-01-01' AS DATE) + INTERVAL (n) DAY AS DATE)"),
    ("generic", "tsql", "SELECT DATE_FROM_UNIX_DATE(n)", "SELECT DATEADD(DAY, n, CAST('1970-01-01' AS DATE))"),
    ("generic", "presto", "SELECT DATE_FROM_UNIX_DATE(n)", "SELECT DATE_ADD('DAY', CAST(n AS BIGINT), CAST('1970-01-01' AS DATE))"),
    ("generic", "duckdb", "SELECT TIME_STR_TO_UNIX(x)", "SELECT EPOCH(CAST(x AS TIMESTAMP))"),
    ("generic", "spark", "SELECT TIME_STR_TO_UNIX(x)", "SELECT TIME_STR_TO_UNIX(x)"),
    ("generic", "presto", "SELECT TIME_STR_TO_UNIX(x)", "SELECT TO_UNIXTIME(DATE_PARSE(x, '%Y-%m-%d %T'))"),
]


@pytest.mark.parametrize(
    "rows",
    [CURRENT_TIME_AND_ZONES, DATE_PARTS, MONTHS, DIFFERENCES, DATE_IN_ZONE, GENERIC_TRUNCATION_AND_ADDITION,
     DATE_STRINGS, EPOCHS_AND_DATE_INTEGERS],
    ids=["current-time-and-zones", "date-parts", "months", "differences", "date-in-zone",
         "generic-truncation-and-addition", "date-strings", "epochs-and-date-integers"],
)
def test_temporal_constructs_are_translated(rows):
    mismatches = [(s, t, sql, written(s, t, sql), want) for s, t, sql, want in rows if written(s, t, sql) != want]
    assert not mismatches


ISO_8601_FOR_DUCKDB = [
    # The format is chosen from the argument's exact type; what the type leaves open is refused.
    ("trino", "SELECT TO_ISO8601(DATE '2024-01-02')", None,
     "SELECT STRFTIME(CAST('2024-01-02' AS DATE), '%Y-%m-%d')"),
    ("trino", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(3)))", None,
     "SELECT STRFTIME(CAST(t AS TIMESTAMP(3)), '%Y-%m-%dT%H:%M:%S.%g')"),
    ("trino", "SELECT TO_ISO8601(CAST(x AS TIMESTAMP))", None,
     "SELECT STRFTIME(CAST(x AS TIMESTAMP(3)), '%Y-%m-%dT%H:%M:%S.%g')"),
    # A TIMESTAMP literal's type comes from its digits: two give no exact format, six do.
    ("trino", "SELECT TO_ISO8601(TIMESTAMP '2024-01-02 03:04:05.12')", None,
     "SELECT STRFTIME(CAST('2024-01-02 03:04:05.12' AS TIMESTAMP(3)), '%Y-%m-%dT%H:%M:%S.%n')"),
    ("trino", "SELECT TO_ISO8601(TIMESTAMP '2024-01-02 03:04:05.12')", "raise",
     "!Unsupported: TO_ISO8601: exact source precision and time zone cannot be preserved is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(TIMESTAMP '2024-01-02 03:04:05.123456')", None,
     "SELECT STRFTIME(CAST('2024-01-02 03:04:05.123456' AS TIMESTAMP(6)), '%Y-%m-%dT%H:%M:%S.%f')"),
    ("trino", "SELECT TO_ISO8601(TIMESTAMP '2024-01-02 03:04:05')", None,
     "SELECT STRFTIME(CAST('2024-01-02 03:04:05' AS TIMESTAMP(0)), '%Y-%m-%dT%H:%M:%S')"),
    ("trino", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(6) WITH TIME ZONE))", None,
     "SELECT STRFTIME(CAST(CAST(t AS TIMESTAMPTZ) AT TIME ZONE 'UTC' AS TIMESTAMP(6)), '%Y-%m-%dT%H:%M:%S.%n') || 'Z'"),
    ("trino", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(6) WITH TIME ZONE))", "raise",
     "!Unsupported: TO_ISO8601: exact source precision and time zone cannot be preserved is not supported in duckdb"),
    ("presto", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(3)))", None,
     "SELECT STRFTIME(CAST(t AS TIMESTAMP(3)), '%Y-%m-%dT%H:%M:%S.%n')"),
    ("presto", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(6)))", None,
     "!Unsupported: TO_ISO8601: Presto timestamp precision above milliseconds is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(x, y)", None,
     "!Unsupported: TO_ISO8601: expected one date or timestamp argument is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(x)", None,
     "!Unsupported: TO_ISO8601: unresolved argument type or timestamp precision is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(CAST(t AS TIMESTAMP(9) WITH TIME ZONE))", None,
     "!Unsupported: TO_ISO8601: timestamp precision exceeds DuckDB's representation is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(CAST(x AS TIMESTAMP(5)))", None,
     "!Unsupported: TO_ISO8601: unsupported timestamp CAST precision is not supported in duckdb"),
    ("trino", "SELECT TO_ISO8601(CAST('2024-01-02 03:04:05.123456' AS TIMESTAMP(3)))", None,
     "!Unsupported: TO_ISO8601: precision-reducing CAST requires a verified source rounding conversion "
     "is not supported in duckdb"),
]


@pytest.mark.parametrize("source, sql, level, expected", ISO_8601_FOR_DUCKDB)
def test_iso_8601_text_for_duckdb(source, sql, level, expected):
    kwargs = {"unsupported_level": level} if level else {}
    try:
        result = m.transpile(sql, source, "duckdb", **kwargs)[0]
    except m.TranspileError as error:
        result = "!" + str(error)
    assert result == expected


SQLITE_VALUES = [
    ("generic", "SELECT DATE_TO_DI('2024-03-05')", 20240305),
    ("generic", "SELECT TS_OR_DI_TO_DI('2024-03-05 10:11:12')", 20240305),
    ("generic", "SELECT DATE_STR_TO_DATE('2024-03-05')", "2024-03-05"),
    ("generic", "SELECT TIME_STR_TO_TIME('2024-03-05 10:11:12')", "2024-03-05 10:11:12"),
    ("generic", "SELECT TIME_STR_TO_DATE('2024-03-05 10:11:12')", "2024-03-05"),
    ("generic", "SELECT DATE_TO_DI(DATE_STR_TO_DATE(d)) FROM (SELECT '1999-12-31' AS d) AS t", 19991231),
]

# 2024-01-07 is a Sunday, 2024-01-13 a Saturday: each source's own weekday numbers.
WEEKDAYS = [
    ("mysql", "DAYOFWEEK(d)", (1, 7)),
    ("spark", "DAYOFWEEK(d)", (1, 7)),
    ("bigquery", "EXTRACT(DAYOFWEEK FROM d)", (1, 7)),
    ("snowflake", "DAYOFWEEK(d)", (0, 6)),
    ("duckdb", "DAYOFWEEK(d)", (0, 6)),
    ("duckdb", "ISODOW(d)", (7, 6)),
    ("postgres", "EXTRACT(DOW FROM d)", (0, 6)),
    ("trino", "DAY_OF_WEEK(d)", (7, 6)),
    ("clickhouse", "DAYOFWEEK(d)", (7, 6)),
]


@pytest.mark.parametrize("source, call, expected", WEEKDAYS)
def test_weekday_numbers_keep_the_source_count_on_sqlite(source, call, expected):
    sql = f"SELECT {call} FROM (SELECT '2024-01-07' AS d UNION ALL SELECT '2024-01-13') AS t ORDER BY 1"
    text = m.transpile(sql, source, "sqlite", unsupported_level="raise")[0]
    with sqlite3.connect(":memory:") as connection:
        got = [row[0] for row in connection.execute(text)]
    assert sorted(got) == sorted(expected), text


@pytest.mark.parametrize("source, sql, expected", SQLITE_VALUES)
def test_rewrites_compute_the_same_value_on_sqlite(source, sql, expected):
    text = m.transpile(sql, source, "sqlite")[0]
    with sqlite3.connect(":memory:") as connection:
        (value,) = connection.execute(text).fetchone()
    assert value == expected, text


LINEITEM = [(1, "1996-03-13", 17), (1, "1996-04-12", 36), (2, "1997-01-28", 38), (3, "1994-02-02", 45)]

LINEITEM_QUERIES = [
    ("generic", "SELECT DATE_TO_DI(l_shipdate) AS di, SUM(l_quantity) FROM lineitem GROUP BY 1 ORDER BY 1",
     [(19940202, 45.0), (19960313, 17.0), (19960412, 36.0), (19970128, 38.0)]),
    ("generic", "SELECT COUNT(*) FROM lineitem WHERE TS_OR_DI_TO_DI(l_shipdate) BETWEEN 19960101 AND 19961231", [(2,)]),
    ("generic", "SELECT TIME_STR_TO_DATE(l_shipdate || ' 10:00:00') FROM lineitem WHERE l_orderkey = 3",
     [("1994-02-02",)]),
    ("postgres", "WITH t(a) AS (VALUES (1), (2)) SELECT SUM(a) FROM t", [(3,)]),
]


@pytest.mark.parametrize("source, sql, expected", LINEITEM_QUERIES)
def test_lineitem_queries_on_sqlite(source, sql, expected):
    text = m.transpile(sql, source, "sqlite")[0]
    with sqlite3.connect(":memory:") as connection:
        connection.execute("CREATE TABLE lineitem (l_orderkey INTEGER, l_shipdate TEXT, l_quantity REAL)")
        connection.executemany("INSERT INTO lineitem VALUES (?, ?, ?)", LINEITEM)
        assert connection.execute(text).fetchall() == expected, text

