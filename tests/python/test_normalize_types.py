"""Casts and data types carried between dialects: (source, target, SQL) -> the exact text
written."""

import pytest

import _trelvane_sql as m
from transpiled import written


CASTS = [
    # PostgreSQL rounds a float cast to an integer; T-SQL truncates.
    # A float's tie goes to the even integer there, where T-SQL's ROUND takes it away from zero.
    ("postgres", "tsql", "SELECT CAST(CAST(y AS FLOAT8) AS INT)",
     "SELECT CAST(CASE WHEN ABS(CAST(y AS FLOAT) - CAST(CAST(y AS FLOAT) AS BIGINT)) = 0.5 "
     "THEN 2 * ROUND((CAST(y AS FLOAT) / 2), 0) ELSE ROUND(CAST(y AS FLOAT), 0) END AS INTEGER)"),
    ("postgres", "tsql", "SELECT CAST((CAST(y AS REAL)) AS SMALLINT)",
     "SELECT CAST(CASE WHEN ABS((CAST(y AS REAL)) - CAST((CAST(y AS REAL)) AS BIGINT)) = 0.5 "
     "THEN 2 * ROUND(((CAST(y AS REAL)) / 2), 0) ELSE ROUND((CAST(y AS REAL)), 0) END AS SMALLINT)"),
    # A column of unknown type may hold a fraction: the rounding source's cast rounds it.
    ("postgres", "tsql", "SELECT CAST(x AS INT), x::BIGINT", "SELECT CAST(ROUND(x, 0) AS INTEGER), CAST(ROUND(x, 0) AS BIGINT)"),
    # A truncating source's cast becomes the rounding target's truncation.
    ("tsql", "postgres", "SELECT CAST(x AS INT), CAST(x * 1.5 AS BIGINT)",
     "SELECT CAST(TRUNC(x) AS INT), CAST(TRUNC(x * 1.5) AS BIGINT)"),
    ("sqlite", "mysql", "SELECT CAST(x AS INTEGER)", "SELECT CAST(TRUNCATE(x, 0) AS SIGNED)"),
    ("spark", "trino", "SELECT CAST(x AS INT)", "SELECT CAST(TRUNCATE(x) AS INTEGER)"),
    ("spark", "duckdb", "SELECT CAST(1.5 AS INT)", "SELECT CAST(TRUNC(1.5) AS INT)"),
    ("bigquery", "spark", "SELECT CAST(x AS INT64), SAFE_CAST(x AS INT64)",
     "SELECT CAST(ROUND(x, 0) AS BIGINT), TRY_CAST(x AS BIGINT)"),
    # Known integers, text, truth values and values already whole are cast as written.
    ("tsql", "postgres",
     "SELECT CAST(1 AS INT), CAST(COUNT(*) AS INT), CAST('12' AS INT), CAST(a > b AS INT), CAST(CAST(x AS INT) + 1 AS INT)",
     "SELECT CAST(1 AS INT), CAST(COUNT(*) AS INT), CAST('12' AS INT), CAST(a > b AS INT), CAST(CAST(TRUNC(x) AS INT) + 1 AS INT)"),
    ("postgres", "tsql", "SELECT CAST(ROUND(x) AS INT), CAST(TRUNC(x) AS INT), CAST(ROUND(x, 2) AS INT)",
     "SELECT CAST(ROUND(x, 0) AS INTEGER), CAST(ROUND(x, 0, 1) AS INTEGER), CAST(ROUND(ROUND(x, 2), 0) AS INTEGER)"),
    # Both cut alike, or one whose cut is not known: as written.
    ("tsql", "spark", "SELECT CAST(x AS INT)", "SELECT CAST(x AS INT)"),
    ("postgres", "snowflake", "SELECT CAST(x AS INT)", "SELECT CAST(x AS INT)"),
    ("tsql", "teradata", "SELECT CAST(x AS INT)", "SELECT CAST(x AS INT)"),
    ("postgres", "mysql", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DATETIME(6))"),
    ("postgres", "spark", "SELECT CAST(x AS TIMESTAMPTZ)", "SELECT CAST(x AS TIMESTAMP)"),
    ("postgres", "mysql", "SELECT CAST(x AS TIMESTAMPTZ)", "SELECT TIMESTAMP(x)"),
    ("spark", "duckdb", "SELECT CAST(x AS TIMESTAMP)", "SELECT TRY_CAST(x AS TIMESTAMPTZ)"),
    ("hive", "databricks", "SELECT CAST(x AS VARCHAR(10))", "SELECT TRY_CAST(x AS STRING)"),
    # Read and written in the same dialect, a cast keeps its failure behaviour and its type.
    ("databricks", "databricks", "SELECT CAST(x AS VARCHAR(10))", "SELECT CAST(x AS VARCHAR(10))"),
    ("spark", "spark", "SELECT CAST(x AS VARCHAR(13))", "SELECT CAST(x AS VARCHAR(13))"),
    ("hive", "spark", "SELECT CAST(x AS STRUCT<a: VARCHAR(3), b: INT>)", "SELECT CAST(x AS STRUCT<a: STRING, b: INT>)"),
    ("duckdb", "spark", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP_NTZ)"),
    ("duckdb", "postgres", "SELECT CAST(x AS DECIMAL), CAST(y AS DECIMAL(10))",
     "SELECT CAST(x AS DECIMAL(18, 3)), CAST(y AS DECIMAL(10))"),
    ("mysql", "postgres", "SELECT CAST(x AS CHAR)", "SELECT CAST(x AS TEXT)"),
    ("snowflake", "duckdb", "SELECT TO_DATE(x)", "SELECT CAST(x AS DATE)"),
    ("hive", "trino", "SELECT YEAR('2024-01-01')", "SELECT YEAR(CAST(CAST('2024-01-01' AS TIMESTAMP(9)) AS DATE))"),
    ("hive", "duckdb", "SELECT YEAR('2024-01-01')", "SELECT YEAR(CAST('2024-01-01' AS DATE))"),
]

TYPE_NAMES = [
    # Type nodes written with another dialect's names become built-in types.
    ("bigquery", "duckdb", "SELECT JSON_VALUE(x RETURNING NUMERIC)", "SELECT JSON_VALUE(x, '$' RETURNING DECIMAL(38, 9))"),
    ("bigquery", "snowflake", "SELECT JSON_VALUE(x RETURNING NUMERIC)", "SELECT JSON_VALUE(x, '$' RETURNING DECIMAL)"),
    ("bigquery", "duckdb", "SELECT JSON_VALUE(x RETURNING INT64)", "SELECT JSON_VALUE(x, '$' RETURNING BIGINT)"),
    ("oracle", "postgres",
     "SELECT JSON_VALUE(x, '$.a' RETURNING NVARCHAR2(10)), JSON_VALUE(x, '$.a' RETURNING VARCHAR2)",
     "SELECT JSON_VALUE(CAST(x AS JSON), '$.a' RETURNING VARCHAR(10)), JSON_VALUE(CAST(x AS JSON), '$.a' RETURNING VARCHAR)"),
]

AGGREGATE_ARGUMENTS = [
    # Bitwise aggregates of fractions round to integers first.
    ("postgres", "duckdb",
     "SELECT BIT_AND(CAST(x AS FLOAT(10))), BIT_OR(CAST(y AS DECIMAL(10, 2))), BIT_XOR(CAST(z AS DOUBLE PRECISION)), BIT_AND(w)",
     "SELECT BIT_AND(CAST(ROUND(CAST(x AS REAL)) AS INT)), BIT_OR(CAST(CAST(y AS DECIMAL(10, 2)) AS INT)), "
     "BIT_XOR(CAST(ROUND(CAST(z AS DOUBLE)) AS INT)), BIT_AND(w)"),
]

TRUNCATION_AND_FORMATS = [
    ("snowflake", "duckdb", "SELECT DATE_TRUNC('hour', CAST(x AS TIME))",
     "SELECT CAST(DATE_TRUNC('hour', CAST('1970-01-01' AS DATE) + CAST(x AS TIME)) AS TIME)"),
    ("snowflake", "duckdb", "SELECT DATE_TRUNC('month', CAST(x AS TIMESTAMP))",
     "SELECT CAST(DATE_TRUNC('month', CAST(x AS TIMESTAMP)) AS TIMESTAMP)"),
    ("bigquery", "duckdb", "SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD')", "SELECT CAST(STRPTIME(x, '%Y-%m-%d') AS DATE)"),
    # BigQuery's TIMESTAMP is an instant.
    ("bigquery", "duckdb", "SELECT SAFE_CAST(x AS TIMESTAMP FORMAT 'YYYYMMDD HH24:MI:SS')",
     "SELECT CAST(TRY_STRPTIME(x, '%Y%m%d %H:%M:%S') AS TIMESTAMPTZ)"),
    # DuckDB's strptime has no %F or %T shorthands.
    ("bigquery", "duckdb", "SELECT PARSE_TIMESTAMP('%F %T', s), PARSE_DATE('%F', d)",
     "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S'), CAST(STRPTIME(d, '%Y-%m-%d') AS DATE)"),
    # Teradata's FORMAT is read as a strftime format, which BigQuery takes as it is.
    ("teradata", "bigquery", "SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD')", "SELECT PARSE_DATE('%Y-%m-%d', x)"),
    # BigQuery's PARSE_* read dates and times: a number's format stays a cast, noted.
    ("generic", "bigquery", "SELECT CAST(x AS DECIMAL(5, 2), 'fmt')", "SELECT CAST(x AS NUMERIC(5, 2) FORMAT 'fmt')"),
]


@pytest.mark.parametrize("rows", [CASTS, TYPE_NAMES, AGGREGATE_ARGUMENTS, TRUNCATION_AND_FORMATS],
                         ids=["casts", "type-names", "aggregate-arguments", "truncation-and-formats"])
def test_types_are_translated(rows):
    mismatches = [(s, t, sql, written(s, t, sql), want) for s, t, sql, want in rows if written(s, t, sql) != want]
    assert not mismatches
