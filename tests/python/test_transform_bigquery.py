"""BigQuery's own spellings: what a query read elsewhere becomes when written for BigQuery."""

import re

import pytest

from transpiled import check


def one(m, sql, read, write):
    out = m.transpile(sql, read=read, write=write)
    assert len(out) == 1
    return out[0]


BIGQUERY = [
    ("generic", "SELECT nvl(a, b), NVL(a)", "SELECT IFNULL(a, b), NVL(a)"),
    ("generic", "SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD')", "SELECT PARSE_DATE('%F', s)"),
    # A zoneless TIMESTAMP is BigQuery's DATETIME; a zone in the format makes it a TIMESTAMP.
    ("generic", "SELECT CAST(s AS TIMESTAMP FORMAT 'YYYY-MM-DD HH24:MI:SS')", "SELECT PARSE_DATETIME('%F %T', s)"),
    ("generic", "SELECT CAST(x AS JSON)", "SELECT PARSE_JSON(x)"),
    ("generic", "SELECT TRY_CAST(x AS TEXT)", "SELECT SAFE_CAST(x AS STRING)"),
    # The group asked for is made the pattern's only capturing one.
    ("generic", "SELECT REGEXP_SUBSTR(s, '(a)(b)', 1, 1, 'c', 2), REGEXP_REPLACE(s, p, r, 1, 'c'), REGEXP_REPLACE(s, p, r)",
     "SELECT REGEXP_EXTRACT(s, '(?:a)(b)', 1, 1), REGEXP_REPLACE(s, p, r), REGEXP_REPLACE(s, p, r)"),
    ("generic", "SELECT md5(x), LEVENSHTEIN(a, b)", "SELECT MD5(x), EDIT_DISTANCE(a, b)"),
    ("generic", "SELECT EDITDISTANCE(a, b, 3)", "SELECT EDIT_DISTANCE(a, b, max_distance => 3)"),
    ("generic", "SELECT a ILIKE 'x%'", "SELECT LOWER(a) LIKE LOWER('x%')"),
    ("generic", "SELECT ARRAY_CONTAINS(arr, 3)", "SELECT EXISTS(SELECT 1 FROM UNNEST(arr) AS _col WHERE _col = 3)"),
    ("generic", "SELECT GROUP_CONCAT(x) FROM t", "SELECT STRING_AGG(x) FROM t"),
    ("generic", "SELECT CAST(s AS TIMESTAMP FORMAT 'YYYYMMDD' AT TIME ZONE 'UTC')",
     "SELECT PARSE_TIMESTAMP('%Y%m%d', s, 'UTC')"),
    ("generic", "SELECT TRY_CAST(s AS TIMESTAMP FORMAT 'YYYYMMDD' AT TIME ZONE 'UTC')",
     "SELECT SAFE.PARSE_TIMESTAMP('%Y%m%d', s, 'UTC')"),
    ("generic", "SELECT CAST(s AS TEXT FORMAT 'YYYY')", "SELECT CAST(s AS STRING FORMAT 'YYYY')"),
    ("snowflake", "SELECT v:a.b FROM t", "SELECT JSON_EXTRACT(v, '$.a.b') FROM t"),
    # GROUP BY names the projection's alias only when the query is also ordered; positions stay.
    # PostgreSQL sorts NULLs last where BigQuery sorts them first, so the order says so.
    ("postgres", "SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b ORDER BY s",
     "SELECT a + b AS s, COUNT(*) FROM t GROUP BY s ORDER BY s NULLS LAST"),
    ("postgres", "SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b", "SELECT a + b AS s, COUNT(*) FROM t GROUP BY a + b"),
    ("postgres", "SELECT x + 1 AS y FROM t GROUP BY 1 ORDER BY y",
     "SELECT x + 1 AS y FROM t GROUP BY 1 ORDER BY y NULLS LAST"),
    ("postgres", 'SELECT * FROM "INFORMATION_SCHEMA".TABLES', "SELECT * FROM `INFORMATION_SCHEMA.TABLES` AS TABLES"),
    ("postgres", "CREATE FUNCTION f() RETURNS TABLE(id INT, name TEXT) AS 'SELECT 1 AS id'",
     "CREATE TABLE FUNCTION f() RETURNS TABLE <id INT64, name STRING> AS SELECT 1 AS id"),
]


@pytest.mark.parametrize("read, sql, expected", BIGQUERY)
def test_written_for_bigquery(m, read, sql, expected):
    assert one(m, sql, read, "bigquery") == expected


# Types are named as BigQuery names them when it is the target. A zoned timestamp is an instant
# (TIMESTAMP), one without a zone a civil date and time (DATETIME); a decimal keeps the
# precision and scale it rounds to. As the source, BigQuery's TIMESTAMP is the instant.
TYPES = [
    ("postgres", "bigquery",
     "SELECT CAST(x AS INT), CAST(x AS VARCHAR(20)), CAST(x AS BOOLEAN), CAST(x AS DOUBLE PRECISION), CAST(x AS BYTEA)",
     "SELECT CAST(x AS INT64), SUBSTRING(CAST(x AS STRING), 1, 20), CAST(x AS BOOL), CAST(x AS FLOAT64), CAST(x AS BYTES)"),
    ("postgres", "bigquery", "SELECT CAST(x AS TIMESTAMPTZ), CAST(x AS TIMESTAMP), CAST(x AS UUID), CAST(x AS INT[])",
     "SELECT CAST(x AS TIMESTAMP), CAST(x AS DATETIME), CAST(x AS STRING), CAST(x AS ARRAY<INT64>)"),
    ("postgres", "bigquery", "SELECT CAST(x AS DECIMAL(10, 2)), CAST(x AS DECIMAL(40, 2)), CAST(x AS NUMERIC)",
     "SELECT CAST(x AS NUMERIC(10, 2)), CAST(x AS BIGNUMERIC(40, 2)), CAST(x AS NUMERIC)"),
    ("snowflake", "bigquery", "SELECT CAST(x AS BYTEINT), TRY_CAST(x AS SMALLINT)",
     "SELECT CAST(x AS INT64), SAFE_CAST(x AS INT64)"),
    ("bigquery", "bigquery",
     "SELECT CAST(x AS INT64), CAST(x AS NUMERIC(10, 2)), CAST(x AS STRUCT<a INT64>), CAST(x AS TIMESTAMP), "
     "CAST(x AS DATETIME)",
     "SELECT CAST(x AS INT64), CAST(x AS NUMERIC(10, 2)), CAST(x AS STRUCT<a INT64>), CAST(x AS TIMESTAMP), "
     "CAST(x AS DATETIME)"),
    ("bigquery", "postgres", "SELECT CAST(x AS INT64), CAST(x AS STRING), CAST(x AS TIMESTAMP), CAST(x AS DATETIME)",
     "SELECT CAST(x AS BIGINT), CAST(x AS TEXT), CAST(x AS TIMESTAMPTZ), CAST(x AS TIMESTAMP)"),
    # STRING(L) and BYTES(L) bound the length (a cast raises past it): kept within BigQuery and
    # in columns; another source's cast that neither cuts nor raises takes no bound.
    ("bigquery", "bigquery", "SELECT CAST(x AS STRING(3)), CAST(x AS BYTES(3)), CAST(x AS NVARCHAR(10)), 'x'::varchar(3)",
     "SELECT CAST(x AS STRING(3)), CAST(x AS BYTES(3)), CAST(x AS STRING(10)), CAST('x' AS STRING(3))"),
    ("tsql", "bigquery", "CREATE TABLE t (a NVARCHAR(10), b VARCHAR(3), c VARBINARY(4))",
     "CREATE TABLE t (a STRING(10), b STRING(3), c BYTES(4))"),
    ("spark", "bigquery", "SELECT CAST(s AS VARCHAR(2)), CAST(b AS VARBINARY(3))", "SELECT SAFE_CAST(s AS STRING), SAFE_CAST(b AS BYTES)"),
]


# A cast to a bounded STRING raises past its length, which the other targets' casts cut or
# keep; BINARY(n) pads, which BYTES does not.
@pytest.mark.parametrize("read, write, sql, note", [
    ("bigquery", "postgres", "SELECT CAST(x AS STRING(3))",
     "BigQuery's cast to STRING(L), which raises past its length, is not supported in postgresql"),
    ("bigquery", "duckdb", "SELECT CAST(x AS STRING(3))",
     "BigQuery's cast to STRING(L), which raises past its length, is not supported in duckdb"),
    ("bigquery", "bigquery", "SELECT CAST(x AS BINARY(3))", "The target's bytes have no length to be padded to"),
])
def test_bounded_bigquery_types_the_target_cannot_keep_are_noted(m, read, write, sql, note):
    with pytest.warns(UserWarning, match=re.escape(note)):
        m.transpile(sql, read=read, write=write)


@pytest.mark.parametrize("read, write, sql, expected", TYPES)
def test_types_take_bigquery_names_only_for_bigquery(m, read, write, sql, expected):
    assert one(m, sql, read, write) == expected


# BigQuery's own spellings read back as the node or standard call other targets map; its
# timestamps from epoch numbers keep their scale.
FROM_BIGQUERY = [
    ("postgres", "SELECT BYTE_LENGTH(s), TIMESTAMP_MILLIS(t)", "SELECT OCTET_LENGTH(s), TO_TIMESTAMP(t / 1000.0)"),
    ("tsql", "SELECT BYTE_LENGTH(s), TIMESTAMP_SECONDS(t)",
     "SELECT DATALENGTH(s), DATEADD(SECOND, t, CAST('1970-01-01' AS DATETIME2))"),
    ("sqlite", "SELECT BYTE_LENGTH(s), TIMESTAMP_MICROS(t)",
     "SELECT LENGTH(CAST(s AS BLOB)), RTRIM(RTRIM(STRFTIME('%Y-%m-%d %H:%M:%f', t / 1000000.0, 'unixepoch'), '0'), '.')"),
    ("mysql", "SELECT BYTE_LENGTH(s), TIMESTAMP_MILLIS(t)",
     "SELECT LENGTH(s), COALESCE(FROM_UNIXTIME(t / 1000.0), FROM_UNIXTIME(0) + INTERVAL (t / 1000.0) SECOND)"),
    ("bigquery", "SELECT BYTE_LENGTH(s), TIMESTAMP_MILLIS(t)", "SELECT BYTE_LENGTH(s), TIMESTAMP_MILLIS(t)"),
    # SQLite reads a cast to a timestamp type as a number; its times are text in UTC.
    ("sqlite", "SELECT TIMESTAMP(x), TIMESTAMP(x, 'UTC')", "SELECT DATETIME(x), DATETIME(x)"),
    ("mysql", "SELECT TIMESTAMP(x, 'UTC')", "SELECT TIMESTAMP(x)"),
    # the digests are bytes: hexadecimal text is decoded, and TO_HEX of it is the text again
    ("duckdb", "SELECT MD5(x), SHA1(x), TO_HEX(MD5(x))", "SELECT UNHEX(MD5(x)), UNHEX(SHA1(x)), MD5(x)"),
    ("postgres", "SELECT MD5(x), TO_HEX(MD5(x)), TO_HEX(SHA256(x))",
     "SELECT DECODE(MD5(x), 'hex'), MD5(x), ENCODE(SHA256(CONVERT_TO(x, 'UTF8')), 'hex')"),
    ("mysql", "SELECT MD5(x), SHA1(x)", "SELECT UNHEX(MD5(x)), UNHEX(SHA1(x))"),
    # BigQuery's quotient of integers is a FLOAT64; T-SQL and SQLite would truncate it
    ("tsql", "SELECT SAFE_DIVIDE(a, b), SAFE_DIVIDE(1.5, 2)",
     "SELECT IIF(b <> 0, CAST(a AS FLOAT) / b, NULL), IIF(2 <> 0, 1.5 / 2, NULL)"),
    ("sqlite", "SELECT SAFE_DIVIDE(a, b)", "SELECT IIF(b <> 0, CAST(a AS REAL) / b, NULL)"),
    ("athena", "SELECT SAFE_DIVIDE(a, b), SAFE_DIVIDE(a + 1, 2), SAFE_DIVIDE(1.5, 2)",
     "SELECT IF(b <> 0, CAST(a AS DOUBLE) / b, NULL), IF(2 <> 0, CAST((a + 1) AS DOUBLE) / 2, NULL), "
     "IF(2 <> 0, 1.5 / 2, NULL)"),
    ("redshift", "SELECT SAFE_DIVIDE(a, b), SAFE_DIVIDE(1.5, 2)",
     "SELECT CASE WHEN b <> 0 THEN CAST(a AS DOUBLE PRECISION) / b ELSE NULL END, "
     "CASE WHEN 2 <> 0 THEN 1.5 / 2 ELSE NULL END"),
    ("oracle", "SELECT SAFE_DIVIDE(a, b)", "SELECT CASE WHEN b <> 0 THEN a / b ELSE NULL END"),
]


@pytest.mark.parametrize("write, sql, expected", FROM_BIGQUERY)
def test_bigquery_spellings_reach_other_targets_in_their_form(m, write, sql, expected):
    assert one(m, sql, "bigquery", write) == expected


# Calls whose arguments BigQuery orders or spells otherwise. A format BigQuery cannot read as
# written is kept and noted: refused when unsupported constructs raise.
CALLS = [
    ("snowflake", "bigquery", "SELECT TO_DATE(x, 'YYYY-MM-DD'), TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS'), TO_DATE(x)",
     "SELECT PARSE_DATE('%F', x), PARSE_TIMESTAMP('%F %T', x), CAST(x AS DATE)"),
    ("oracle", "bigquery", "SELECT TO_DATE(x, 'DD/MM/YYYY'), TO_DATE(x, '%d.%m.%Y')",
     "SELECT PARSE_DATE('%d/%m/%Y', x), PARSE_DATE('%d.%m.%Y', x)"),
    ("postgres", "bigquery", "SELECT TO_DATE(x, 'yyyy-mm-dd')", "SELECT PARSE_DATE('yyyy-mm-dd', x)"),
    ("postgres", "bigquery", "SELECT TO_DATE(x, 'yyyy-mm-dd')",
     "!Unsupported: TO_DATE with a format not written as a format model in capitals is not supported in bigquery",
     "raise"),
    # Snowflake's weeks start on Monday, BigQuery's WEEK on Sunday: its ISOWEEK counts the same.
    ("snowflake", "bigquery", "SELECT DATEDIFF(week, s, e), DATEDIFF(day, s, e)", "SELECT DATE_DIFF(e, s, ISOWEEK), DATE_DIFF(e, s, DAY)"),
    ("tsql", "bigquery", "SELECT DATEDIFF(week, s, e)", "SELECT DATE_DIFF(CAST(e AS DATETIME), CAST(s AS DATETIME), WEEK)"),
    ("snowflake", "bigquery", "SELECT TO_DATE(x, f)",
     "!Unsupported: TO_DATE with a format not written as a format model in capitals is not supported in bigquery",
     "raise"),
    ("snowflake", "bigquery", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e', 2)",
     "!Unsupported: REGEXP_SUBSTR of a pattern or group other than a literal with that group is not supported in bigquery",
     "raise"),
]


def test_calls_take_bigquery_argument_order():
    check(CALLS)


# BigQuery's truncations (value first, unit word second) reach the targets whose DATE_TRUNC
# takes the unit first in that order.
TRUNCATIONS = [
    ("bigquery", "materialize", "SELECT DATE_TRUNC(d, MONTH), TIMESTAMP_TRUNC(ts, HOUR)",
     "SELECT DATE_TRUNC('MONTH', d), DATE_TRUNC('HOUR', ts)"),
    ("bigquery", "snowflake", "SELECT DATETIME_TRUNC(ts, DAY)", "SELECT DATE_TRUNC('DAY', ts)"),
    ("bigquery", "trino", "SELECT TIMESTAMP_TRUNC(ts, MINUTE)", "SELECT DATE_TRUNC('MINUTE', ts)"),
    ("bigquery", "postgres", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'UTC')", "SELECT DATE_TRUNC('DAY', ts, 'UTC')"),
    ("bigquery", "oracle", "SELECT DATE_TRUNC(d, MONTH)", "SELECT TRUNC(d, 'MM')"),
    ("bigquery", "vertica", "SELECT TIMESTAMP_TRUNC(ts, HOUR)", "SELECT DATE_TRUNC('HOUR', ts)"),
    # DuckDB's WEEK starts on Monday: BigQuery's Sunday week is shifted onto it, its Monday
    # weeks are DuckDB's own.
    ("bigquery", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, WEEK), TIMESTAMP_TRUNC(ts, WEEK(MONDAY)), TIMESTAMP_TRUNC(ts, ISOWEEK)",
     "SELECT (DATE_TRUNC('WEEK', ts + INTERVAL '1' DAY) - INTERVAL '1' DAY), DATE_TRUNC('WEEK', ts), DATE_TRUNC('WEEK', ts)"),
]


def test_truncations_take_the_unit_first():
    check(TRUNCATIONS)
