"""Calls read from BigQuery carried to each target: (source, target, SQL) -> the exact text
written; "!" starts the message of a refusal, a fifth element is the unsupported level. Then
the rewrites run on SQLite against hand-computed values."""

import sqlite3
import warnings

import pytest

import _trelvane_sql as m
from transpiled import check

# Constructors and zones, current values, parsing and formatting with BigQuery's elements,
# STRING and TO_HEX, CONCAT's NULL, edit distances, regular-expression groups, STRUCT,
# arrays, series, JSON and intervals from parts.
CALLS = [
    ('bigquery', 'duckdb', "SELECT TIME(12, 30, 0), TIME(ts), TIME(ts, 'UTC')",
     "SELECT MAKE_TIME(12, 30, 0), CAST(ts AS TIME), CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE 'UTC' AS TIME)"),
    ('bigquery', 'tsql', 'SELECT TIME(12, 30, 0)',
     'SELECT TIMEFROMPARTS(12, 30, 0, 0, 0)'),
    ('bigquery', 'postgres', 'SELECT TIME(12, 30, 0)',
     'SELECT MAKE_TIME(12, 30, 0)'),
    ('bigquery', 'mysql', 'SELECT TIME(12, 30, 0)',
     'SELECT MAKETIME(12, 30, 0)'),
    ('bigquery', 'duckdb', "SELECT DATETIME(d), DATETIME(d, TIME '10:00:00'), DATETIME(ts, 'UTC')",
     "SELECT CAST(d AS TIMESTAMP), CAST(CAST(d AS DATE) + CAST('10:00:00' AS TIME) AS TIMESTAMP), CAST(CAST(ts AS TIMESTAMPTZ) AT TIME ZONE 'UTC' AS TIMESTAMP)"),
    ('bigquery', 'bigquery', "SELECT DATETIME(d, TIME '10:00:00')",
     "SELECT DATETIME(d, CAST('10:00:00' AS TIME))"),
    ('bigquery', 'snowflake', 'SELECT DATETIME(2020, 1, 2, 3, 4, 5)',
     'SELECT TIMESTAMP_FROM_PARTS(2020, 1, 2, 3, 4, 5)'),
    ('bigquery', 'duckdb', "SELECT TIMESTAMP('2024-01-01'), TIMESTAMP(s, 'UTC')",
     "SELECT CAST('2024-01-01' AS TIMESTAMPTZ), CAST(s AS TIMESTAMP) AT TIME ZONE 'UTC'"),
    ('bigquery', 'snowflake', "SELECT TIMESTAMP(s, 'UTC')",
     "SELECT CONVERT_TIMEZONE('UTC', CAST(s AS TIMESTAMP))"),
    ('bigquery', 'clickhouse', "SELECT TIMESTAMP('2300-01-01 00:00:00')",
     "SELECT toDateTime64('2300-01-01 00:00:00', 6, 'UTC')"),
    ('bigquery', 'clickhouse', "SELECT TIMESTAMP('2300-01-01 00:00:00')",
     "!Unsupported: BigQuery TIMESTAMP literal is outside ClickHouse DateTime64's 1900-2299 range is not supported in clickhouse", 'raise'),
    ('bigquery', 'clickhouse', 'SELECT TIMESTAMP(ts, tz)',
     '!Unsupported: BigQuery TIMESTAMP with a non-constant time zone cannot be preserved is not supported in clickhouse', 'raise'),
    ('bigquery', 'clickhouse', "SELECT TIMESTAMP(ts, 'Europe/Paris')",
     "SELECT toTimeZone(toDateTime64(ts, 6, 'Europe/Paris'), 'UTC')"),
    ('bigquery', 'duckdb', "SELECT CURRENT_DATE('America/New_York'), CURRENT_DATE(), CURRENT_TIMESTAMP()",
     "SELECT CAST(CURRENT_TIMESTAMP AT TIME ZONE 'America/New_York' AS DATE), CURRENT_DATE, CURRENT_TIMESTAMP"),
    ('bigquery', 'snowflake', "SELECT CURRENT_DATE('America/New_York')",
     "SELECT CAST(CONVERT_TIMEZONE('America/New_York', CURRENT_TIMESTAMP()) AS DATE)"),
    # CURRENT_DATETIME is the wall clock in UTC (or in the zone given), without a zone; a
    # DATETIME literal is a cast to the timestamp without a zone.
    ('bigquery', 'postgres', "SELECT CURRENT_TIMESTAMP(), CURRENT_DATETIME(), CURRENT_DATETIME('Asia/Tokyo')",
     "SELECT CURRENT_TIMESTAMP, CURRENT_TIMESTAMP AT TIME ZONE 'UTC', CURRENT_TIMESTAMP AT TIME ZONE 'Asia/Tokyo'"),
    *(('bigquery', target, "SELECT CURRENT_DATETIME(), DATETIME '2024-01-02 03:04:05.5'", written, 'raise')
      for target, written in (
          ('tsql', "SELECT SYSUTCDATETIME(), CAST('2024-01-02 03:04:05.5' AS DATETIME2)"),
          ('mysql', "SELECT UTC_TIMESTAMP(), CAST('2024-01-02 03:04:05.5' AS DATETIME(1))"),
          ('duckdb', "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', CAST('2024-01-02 03:04:05.5' AS TIMESTAMP)"))),
    ('bigquery', 'tsql', "SELECT CURRENT_DATETIME('Asia/Tokyo')",
     '!Unsupported: CURRENT_DATETIME in a time zone is not supported in tsql', 'raise'),
    ('bigquery', 'bigquery', 'SELECT current_timestamp(), CURRENT_DATE',
     'SELECT CURRENT_TIMESTAMP(), CURRENT_DATE'),
    ('bigquery', 'duckdb', "SELECT PARSE_DATE('%m/%d', s), PARSE_DATETIME('%F %T', s), PARSE_TIMESTAMP('%F', s, 'UTC')",
     "SELECT CAST(STRPTIME('1970 ' || s, '%Y ' || '%m/%d') AS DATE), STRPTIME(s, '%Y-%m-%d %H:%M:%S'), STRPTIME(s, '%Y-%m-%d')"),
    ('bigquery', 'snowflake', "SELECT PARSE_DATE('%Y-%m-%d', s), PARSE_DATETIME('%Y-%m-%d', s)",
     "SELECT TO_DATE(s, 'yyyy-mm-DD'), TO_TIMESTAMP(s, 'yyyy-mm-DD')"),
    ('bigquery', 'postgres', "SELECT PARSE_DATE('%Y-%m-%d', s)",
     "SELECT TO_DATE(s, 'YYYY-MM-DD')"),
    ('bigquery', 'duckdb', "SELECT FORMAT_DATE('%Y', d), FORMAT_DATETIME('%F', dt), FORMAT_TIMESTAMP('%Y', ts)",
     "SELECT STRFTIME(CAST(d AS DATE), '%Y'), STRFTIME(dt, '%Y-%m-%d'), STRFTIME(CAST(ts AS TIMESTAMP), '%Y')"),
    ('bigquery', 'snowflake', "SELECT FORMAT_TIMESTAMP('%Y-%m-%d %H:%M:%S', ts)",
     "SELECT TO_CHAR(CAST(ts AS TIMESTAMP), 'yyyy-mm-DD hh24:mi:ss')"),
    ('bigquery', 'bigquery', "SELECT FORMAT_DATETIME('%Y-%m-%d %H:%M:%S', TIMESTAMP '2020-01-01 00:00:00')",
     "SELECT FORMAT_DATETIME('%Y-%m-%d %T', CAST('2020-01-01 00:00:00' AS DATETIME))"),
    ('bigquery', 'duckdb', "SELECT STRING(x), STRING(ts, 'UTC')",
     "SELECT CAST(x AS TEXT), CAST(CAST(ts AS TIMESTAMP) AT TIME ZONE 'UTC' AT TIME ZONE 'UTC' AS TEXT)"),
    ('bigquery', 'snowflake', "SELECT STRING(ts, 'UTC')",
     "SELECT CAST(CONVERT_TIMEZONE('UTC', 'UTC', ts) AS VARCHAR)"),
    ('bigquery', 'postgres', 'SELECT STRING(x)',
     'SELECT CAST(x AS VARCHAR)'),
    ('bigquery', 'snowflake', 'SELECT TO_HEX(MD5(s)), TO_HEX(md5(s)), TO_HEX(x)',
     'SELECT MD5(s), MD5(s), LOWER(HEX_ENCODE(x))'),
    ('bigquery', 'duckdb', 'SELECT TO_HEX(SHA256(s)), TO_HEX(x)',
     'SELECT SHA256(s), LOWER(HEX(x))'),
    ('bigquery', 'trino', 'SELECT TO_HEX(x)',
     'SELECT LOWER(TO_HEX(x))'),
    # PostgreSQL has no HEX: ENCODE gives the lower-case text.
    ('bigquery', 'postgres', 'SELECT TO_HEX(x)',
     "SELECT ENCODE(x, 'hex')"),
    ('bigquery', 'bigquery', 'SELECT to_hex(x)',
     'SELECT TO_HEX(x)'),
    ('bigquery', 'clickhouse', 'SELECT SAFE_DIVIDE(1.5, CAST(x AS FLOAT64))',
     'SELECT CASE WHEN NOT (isNaN(CAST(1.5 AS Nullable(Float64))) OR isNaN(CAST(x AS Nullable(Float64)))) AND (CAST(x AS Nullable(Float64)) = 0 OR (isFinite(CAST(1.5 AS Nullable(Float64))) AND isFinite(CAST(x AS Nullable(Float64))) AND NOT isFinite(CAST(1.5 AS Nullable(Float64)) / CAST(x AS Nullable(Float64))))) THEN NULL ELSE CAST(1.5 AS Nullable(Float64)) / CAST(x AS Nullable(Float64)) END'),
    ('bigquery', 'clickhouse', 'SELECT SAFE_DIVIDE(CAST(a AS NUMERIC), CAST(b AS INT64))',
     '!Unsupported: BigQuery SAFE_DIVIDE with decimal operand types cannot be preserved is not supported in clickhouse', 'raise'),
    ('bigquery', 'clickhouse', 'SELECT SAFE_DIVIDE(a, b)',
     '!Unsupported: BigQuery SAFE_DIVIDE with unresolved operand types cannot be preserved is not supported in clickhouse', 'raise'),
    ('bigquery', 'clickhouse', 'SELECT SAFE_DIVIDE(a, b)',
     'SELECT CASE WHEN b <> 0 THEN a / b ELSE NULL END'),
    ('bigquery', 'duckdb', 'SELECT CONCAT(a, b), CONCAT(a, b, c)',
     'SELECT a || b, a || b || c'),
    ('bigquery', 'postgres', "SELECT CONTAINS_SUBSTR(a, 'x')",
     "SELECT POSITION(LOWER('x') IN LOWER(a)) > 0"),
    ('bigquery', 'duckdb', 'SELECT EDIT_DISTANCE(a, b, max_distance => 2), EDIT_DISTANCE(a, b)',
     'SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 2 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN(a, b), 2) END, LEVENSHTEIN(a, b)'),
    ('bigquery', 'postgres', 'SELECT EDIT_DISTANCE(a, b, max_distance => 2)',
     'SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 2 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN_LESS_EQUAL(a, b, 2), 2) END'),
    ('bigquery', 'postgres', "SELECT REGEXP_CONTAINS(s, 'a')",
     "SELECT s ~ 'a'"),
    ('bigquery', 'trino', "SELECT REGEXP_EXTRACT(s, 'a(b)', 3), REGEXP_EXTRACT(s, 'a(b)', 1), REGEXP_EXTRACT(s, p), REGEXP_EXTRACT(s, p, 2, 3)",
     "SELECT REGEXP_EXTRACT(NULLIF(SUBSTR(s, 3), ''), 'a(b)', 1), REGEXP_EXTRACT(s, 'a(b)', 1), REGEXP_EXTRACT(s, p, 1), ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTR(s, 2), ''), p, 1), 3)"),
    ('bigquery', 'snowflake', 'SELECT REGEXP_EXTRACT(s, p)',
     'SELECT REGEXP_SUBSTR(s, p)'),
    ('bigquery', 'mysql', 'SELECT REGEXP_EXTRACT(s, p)',
     'SELECT REGEXP_EXTRACT(s, p)'),
    ('bigquery', 'duckdb', "SELECT REGEXP_EXTRACT_ALL(s, 'a(b'), REGEXP_EXTRACT_ALL(s, 'a(b)'), REGEXP_EXTRACT_ALL(s, col)",
     "SELECT REGEXP_EXTRACT_ALL(s, 'a(b', 1), REGEXP_EXTRACT_ALL(s, 'a(b)', 1), REGEXP_EXTRACT_ALL(s, col)"),
    ('bigquery', 'spark', "SELECT REGEXP_EXTRACT_ALL(s, 'a(b)'), REGEXP_EXTRACT_ALL(s, 'ab')",
     "SELECT REGEXP_EXTRACT_ALL(s, 'a(b)'), REGEXP_EXTRACT_ALL(s, 'ab', 0)"),
    ('bigquery', 'trino', "SELECT STRUCT(1 AS a, 'x' AS b), STRUCT(col1 AS a, 2 AS b)",
     "SELECT CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR)), ROW(col1, 2)"),
    ('bigquery', 'snowflake', 'SELECT STRUCT(1, 2)',
     "SELECT OBJECT_CONSTRUCT('_0', 1, '_1', 2)"),
    ('bigquery', 'duckdb', 'SELECT STRUCT(t.c, 5)',
     "SELECT {'c': t.c, '_1': 5}"),
    ('bigquery', 'hive', 'SELECT STRUCT(x AS a)',
     'SELECT STRUCT(x)'),
    # NULL where an array is: ARRAY_CAT reads NULL as empty.
    ('bigquery', 'postgres', 'SELECT ARRAY_CONCAT(a, b, c)',
     'SELECT CASE WHEN a IS NULL OR b IS NULL OR c IS NULL THEN NULL ELSE ARRAY_CAT(a, ARRAY_CAT(b, c)) END'),
    ('bigquery', 'redshift', 'SELECT ARRAY_CONCAT(a, b, c), ARRAY_CONCAT(a, b)',
     'SELECT ARRAY_CONCAT(a, ARRAY_CONCAT(b, c)), ARRAY_CONCAT(a, b)'),
    ('bigquery', 'snowflake', 'SELECT ARRAY_CONCAT(a)',
     'SELECT ARRAY_CAT(a, [])'),
    ('bigquery', 'snowflake', 'SELECT ARRAY_CONCAT_AGG(a)',
     'SELECT ARRAY_FLATTEN(ARRAY_AGG(a))'),
    ('bigquery', 'duckdb', "SELECT ARRAY_TO_STRING(a, ',', 'NULL')",
     "SELECT ARRAY_TO_STRING(LIST_TRANSFORM(a, LAMBDA _e : COALESCE(CAST(_e AS TEXT), 'NULL')), ',')"),
    ('bigquery', 'duckdb', "SELECT GENERATE_ARRAY(1, 5), GENERATE_DATE_ARRAY('2020-01-01', '2020-01-31'), GENERATE_TIMESTAMP_ARRAY(a, b, INTERVAL 1 HOUR)",
     "SELECT GENERATE_SERIES(1, 5), CAST(GENERATE_SERIES(CAST('2020-01-01' AS DATE), CAST('2020-01-31' AS DATE), INTERVAL '1' DAY) AS DATE[]), GENERATE_SERIES(a, b, INTERVAL '1' HOUR)"),
    ('bigquery', 'bigquery', 'SELECT GENERATE_DATE_ARRAY(a, b)',
     "SELECT GENERATE_DATE_ARRAY(a, b, INTERVAL '1' DAY)"),
    ('bigquery', 'postgres', 'SELECT GENERATE_ARRAY(1, 5)',
     'SELECT ARRAY(SELECT GENERATE_SERIES(1, 5))'),
    ('bigquery', 'snowflake', "SELECT JSON_VALUE_ARRAY(j, '$.a.b')",
     "SELECT TRANSFORM(GET_PATH(PARSE_JSON(j), 'a.b'), x -> CAST(x AS VARCHAR))"),
    ('bigquery', 'duckdb', "SELECT JSON_VALUE_ARRAY(j, '$.a'), TO_JSON_STRING(), TO_JSON_STRING(x)",
     "SELECT CAST(j -> '$.a' AS TEXT[]), CAST(TO_JSON(NULL) AS TEXT), CAST(TO_JSON(x) AS TEXT)"),
    ('bigquery', 'trino', 'SELECT TO_JSON_STRING(x)',
     'SELECT JSON_FORMAT(CAST(x AS JSON))'),
    ('bigquery', 'duckdb', 'SELECT MAKE_INTERVAL(1, 2, 3)',
     "SELECT INTERVAL '1 year 2 month 3 day'"),
    # An amount of a column: DuckDB's interval of that many units, summed as one.
    ('bigquery', 'duckdb', 'SELECT MAKE_INTERVAL(day => x), MAKE_INTERVAL(1, x)',
     'SELECT INTERVAL (x) DAY, (INTERVAL 1 YEAR + INTERVAL (x) MONTH)', 'raise'),
    # The others' MAKE_INTERVAL takes weeks before the days.
    ('bigquery', 'postgres', 'SELECT MAKE_INTERVAL(1, 2, 3), MAKE_INTERVAL(hour => x, year => 1)',
     'SELECT MAKE_INTERVAL(1, 2, 0, 3), MAKE_INTERVAL(1, 0, 0, 0, x)', 'raise'),
    ('bigquery', 'snowflake', 'SELECT MAKE_INTERVAL(day => x)',
     '!Unsupported: MAKE_INTERVAL with an amount that is not a number is not supported in snowflake', 'raise'),
    ('bigquery', 'spark', 'SELECT MAKE_INTERVAL(1, foo => 2)',
     '!Unsupported: MAKE_INTERVAL of a part of another name is not supported in spark', 'raise'),
    ('bigquery', 'postgres', "SELECT PARSE_DATE('%F', s), PARSE_DATETIME('%d/%m/%Y %T', s)",
     "SELECT TO_DATE(s, 'YYYY-MM-DD'), CAST(TO_TIMESTAMP(s, 'DD/MM/YYYY HH24:MI:SS') AS TIMESTAMP)"),
    # DATETIME of its parts: T-SQL's call fails on a part out of range as BigQuery's does; the
    # others carry one over (PostgreSQL's 24:00:00 the next day), noted unless known in range.
    ('bigquery', 'tsql', "SELECT DATETIME(y, mo, d, h, mi, s)", "SELECT DATETIME2FROMPARTS(y, mo, d, h, mi, s, 0, 0)"),
    *[('bigquery', target, "SELECT DATETIME(2024, 2, 29, 23, 59, 59)", f"SELECT {written}")
      for target, written in (('postgres', "MAKE_TIMESTAMP(2024, 2, 29, 23, 59, 59)"),
                              ('snowflake', "TIMESTAMP_FROM_PARTS(2024, 2, 29, 23, 59, 59)"),
                              ('mysql', "TIMESTAMP(STR_TO_DATE(CONCAT_WS('-', 2024, 2, 29), '%Y-%m-%d'), MAKETIME(23, 59, 59))"))],
    ('bigquery', 'postgres', "SELECT DATETIME(2024, 2, 29, h, 5, 9)",
     '!Unsupported: BigQuery DATETIME of parts that may be out of range and be carried over is not supported in postgresql',
     'raise'),
    ('bigquery', 'postgres', "SELECT DATETIME(2024, mo, d, 13, mi, 9)", "SELECT MAKE_TIMESTAMP(2024, mo, d, 13, mi, 9)"),
    *[('bigquery', target, sql,
       f'!Unsupported: BigQuery DATETIME of parts that may be out of range and be carried over is not supported in {target}',
       'raise')
      for target in ('snowflake', 'mysql', 'sqlite')
      for sql in ("SELECT DATETIME(2023, 2, 29, 13, 5, 9)", "SELECT DATETIME(y, 1, 1, 0, 0, 0)")],
    ('bigquery', 'duckdb', "SELECT DATETIME(2024, 2, 29, 13, 5, s)",
     '!Unsupported: BigQuery DATETIME of parts that may be out of range and be carried over is not supported in duckdb',
     'raise'),
    # Trino casts the text of the parts, which fails out of range; parts not known in range are
    # noted, where the cast might read what BigQuery refuses.
    *[('bigquery', target, "SELECT DATETIME(2024, 2, 29, 13, 5, 9)",
       "SELECT CAST(FORMAT('%04d-%02d-%02d %02d:%02d:%02d', 2024, 2, 29, 13, 5, 9) AS TIMESTAMP(6))", 'raise')
      for target in ('trino', 'dune')],
    ('bigquery', 'trino', "SELECT DATETIME(y, 1, 1, 0, 0, 0)",
     '!Unsupported: BigQuery DATETIME of parts that may be out of range and be carried over is not supported in trino',
     'raise'),
    # A target without a form keeps the call under its own name, noted.
    ('bigquery', 'presto', "SELECT DATETIME(2024, 2, 29, 13, 5, 9)", "SELECT DATETIME(2024, 2, 29, 13, 5, 9)"),
    ('bigquery', 'presto', "SELECT DATETIME(2024, 2, 29, 13, 5, 9)",
     '!Unsupported: BigQuery DATETIME, a timestamp from its parts is not supported in presto', 'raise'),
    # A date and a time of day: MySQL's + adds numbers, T-SQL adds no TIME to a DATE.
    ('bigquery', 'mysql', "SELECT DATETIME(d, CAST(t AS TIME))", "SELECT TIMESTAMP(CAST(d AS DATE), CAST(t AS TIME(6)))"),
    ('bigquery', 'tsql', "SELECT DATETIME(d, CAST(t AS TIME))",
     "SELECT DATEADD(DAY, DATEDIFF(DAY, '1900-01-01', CAST(d AS DATE)), CAST(CAST(t AS TIME) AS DATETIME2))"),
    ('bigquery', 'sqlite', "SELECT DATETIME(d, CAST(t AS TIME))", "SELECT DATETIME(DATE(d) || ' ' || TIME(t))"),
    # T-SQL parses by CONVERT's numbered styles; a format without one is noted.
    ('bigquery', 'tsql', "SELECT PARSE_DATETIME('%F %T', s), PARSE_TIMESTAMP('%Y-%m-%d', s), PARSE_DATE('%Y%m%d', s), "
                         "PARSE_TIME('%H:%M:%S', s)",
     "SELECT CONVERT(DATETIME2, s, 120), CONVERT(DATETIME2, s, 23), CONVERT(DATE, s, 112), "
     "CAST(CONVERT(DATETIME2, s, 108) AS TIME)"),
    ('bigquery', 'fabric', "SELECT PARSE_DATETIME('%d %B %Y', s)",
     "!Unsupported: parsing with the format '%d %B %Y', which CONVERT has no style for, is not supported in fabric",
     'raise'),
    # STR_TO_DATE gives a DATE for a format without a time of day, and zero for a field it does
    # not name.
    ('bigquery', 'mysql', "SELECT PARSE_DATETIME('%d/%m/%Y %I:%M %p', s), PARSE_TIMESTAMP('%F', s), PARSE_DATE('%m/%Y', s), "
                          "PARSE_TIME('%H:%M', s)",
     "SELECT STR_TO_DATE(s, '%d/%m/%Y %I:%i %p'), TIMESTAMP(STR_TO_DATE(s, '%Y-%m-%d')), "
     "STR_TO_DATE(CONCAT('01 ', s), '%d %m/%Y'), CAST(STR_TO_DATE(s, '%H:%i') AS TIME(0))"),
    ('bigquery', 'postgres', "SELECT PARSE_DATETIME('%H:%M', s), PARSE_TIMESTAMP('%F %T', s), PARSE_TIME('%H:%M', s)",
     "SELECT CAST(TO_TIMESTAMP(CONCAT('1970 01 01 ', s), 'YYYY MM DD HH24:MI') AS TIMESTAMP), "
     "CAST(TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS') AS TIMESTAMP), CAST(TO_TIMESTAMP(s, 'HH24:MI') AS TIME)"),
    *[('bigquery', target, sql, f"!Unsupported: {note} is not supported in {name}", 'raise')
      for target, name in (('postgres', 'postgresql'), ('mysql', 'mysql'), ('tsql', 'tsql'))
      for sql, note in (("SELECT PARSE_DATETIME(f, s)", "BigQuery parsing by a format that is not a literal"),
                        ("SELECT PARSE_TIMESTAMP('%F %T%z', s)", "BigQuery PARSE_TIMESTAMP of an offset or in a time zone"),
                        ("SELECT PARSE_TIMESTAMP('%F %T', s, 'Asia/Tokyo')",
                         "BigQuery PARSE_TIMESTAMP of an offset or in a time zone"))
      if (target, sql) != ('postgres', "SELECT PARSE_TIMESTAMP('%F %T%z', s)")],
    # An offset of +HHMM is read into a time with a zone, the instant's wall clock in UTC taken.
    ('bigquery', 'postgres', "SELECT PARSE_TIMESTAMP('%F %T%z', s), PARSE_TIMESTAMP('%H:%M%z', s)",
     "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SSTZHTZM') AT TIME ZONE 'UTC', "
     "TO_TIMESTAMP(CONCAT('1970 01 01 ', s), 'YYYY MM DD HH24:MITZHTZM') AT TIME ZONE 'UTC'", 'raise'),
    ('bigquery', 'duckdb', "SELECT PARSE_TIMESTAMP('%F %T%z', s)",
     "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S%z') AT TIME ZONE 'UTC'", 'raise'),
    *[('bigquery', target, sql, f"!Unsupported: BigQuery PARSE_TIMESTAMP of an offset or in a time zone is not supported in {target}",
       'raise')
      for target in ('redshift', 'mysql') for sql in ("SELECT PARSE_TIMESTAMP('%F %T%Ez', s)", "SELECT PARSE_TIMESTAMP('%F %T%z%Z', s)")],
    ('bigquery', 'snowflake', 'SELECT MAKE_INTERVAL(year => 1, day => 2)',
     "SELECT INTERVAL '1 year, 2 day'"),
    ('bigquery', 'bigquery', 'SELECT MAKE_INTERVAL(year => 1, day => 2, hour => 3)',
     'SELECT MAKE_INTERVAL(day => 2, hour => 3, year => 1)'),
    ('bigquery', 'postgres', "SELECT ROUND(x, 2, 'round_half_even')",
     "SELECT ROUND(x, 2, 'round_half_even')"),
    ('bigquery', 'duckdb', "SELECT ROUND(x, 2, 'round_half_even')",
     'SELECT ROUND_EVEN(x, 2)'),
    ('bigquery', 'spark', 'SELECT GENERATE_UUID()',
     'SELECT CAST(UUID() AS STRING)'),
    ('bigquery', 'postgres', 'SELECT SHA1(x)',
     '!Unsupported: SHA1 is not supported in postgresql', 'raise'),
    ('bigquery', 'mysql', 'SELECT TO_HEX_MD5(x)',
     'SELECT TO_HEX_MD5(x)'),
]


def test_bigquery_calls_are_translated():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        check(CALLS)


SQLITE_VALUES = [
    # (SQL, expected value)
    # BigQuery's CONCAT is NULL when an argument is NULL.
    ("SELECT CONCAT('a', NULL)", None),
    ("SELECT CONCAT('a', 'b', 'c')", "abc"),
    ("SELECT FORMAT_DATE('%F', '2024-03-05')", "2024-03-05"),
    ("SELECT FORMAT_DATETIME('%d/%m/%Y %T', '2024-03-05 10:11:12')", "05/03/2024 10:11:12"),
    ("SELECT DATE_ADD('2024-02-28', INTERVAL 2 DAY)", "2024-03-01"),
    ("SELECT DATE_SUB('2024-03-31', INTERVAL 1 MONTH)", "2024-02-29"),
    ("SELECT DATE_DIFF('2024-03-01', '2024-02-01', DAY)", 29),
    ("SELECT SAFE_DIVIDE(7, 2)", 3.5),
    ("SELECT SAFE_DIVIDE(7, 0)", None),
    ("SELECT TIMESTAMP('2024-03-05 10:11:12+02:00')", "2024-03-05 08:11:12"),
]


@pytest.mark.parametrize("sql, expected", SQLITE_VALUES)
def test_bigquery_calls_compute_the_same_value_on_sqlite(sql, expected):
    text = m.transpile(sql, "bigquery", "sqlite")[0]
    with sqlite3.connect(":memory:") as connection:
        (value,) = connection.execute(text).fetchone()
    assert value == expected, text


# A DATETIME literal and the UTC wall clock run on PostgreSQL and MariaDB as timestamps without a zone.
def test_bigquery_datetimes_run_on_postgres_and_mysql(postgres, mariadb):
    import datetime

    sql = "SELECT DATETIME '2024-01-02 03:04:05.5', CURRENT_DATETIME()"
    for target, connection in (("postgres", postgres), ("mysql", mariadb)):
        [written] = m.transpile(sql, read="bigquery", write=target, unsupported_level="raise")
        cursor = connection.cursor()
        cursor.execute(written)
        literal, clock = cursor.fetchone()
        assert literal == datetime.datetime(2024, 1, 2, 3, 4, 5, 500000), (target, written)
        utc = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
        assert clock.tzinfo is None and abs((clock - utc).total_seconds()) < 120, (target, written, clock)
