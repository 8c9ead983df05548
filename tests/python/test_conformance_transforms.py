"""Dialect transforms and transpile passes: forms each target reads, and results kept."""
import sqlite3

import pytest

TRANSPILED = [
    # DuckDB's RANGE source numbers its rows itself: ROW_NUMBER() - 1 is its column range.
    ("generic", "duckdb", "SELECT (ROW_NUMBER() OVER (ORDER BY a) - 1) % 3 FROM range(10) AS r",
     'SELECT "range" % 3 FROM RANGE(0, 10) AS r'),
    ("generic", "duckdb", "SELECT (ROW_NUMBER() OVER () - 2) % 3 FROM range(10) AS r",
     "SELECT (ROW_NUMBER() OVER () - 2) % 3 FROM RANGE(0, 10) AS r"),
    ("generic", "duckdb", "SELECT (ROW_NUMBER() OVER () - 1) % 3 FROM generate_series(1, 10)",
     "SELECT (ROW_NUMBER() OVER () - 1) % 3 FROM GENERATE_SERIES(1, 10)"),
    ("snowflake", "duckdb", "SELECT EDITDISTANCE(a, b)", "SELECT LEVENSHTEIN(a, b)"),
    ("snowflake", "duckdb", "SELECT EDITDISTANCE(a, b, 3)",
     "SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 3 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN(a, b), 3) END"),
    ("postgresql", "bigquery", "SELECT GEN_RANDOM_UUID()", "SELECT GENERATE_UUID()"),
    ("postgresql", "duckdb", "SELECT GEN_RANDOM_UUID(), UUID_GENERATE_V4()", "SELECT UUID(), UUID()"),
    ("postgresql", "postgresql", "SELECT GEN_RANDOM_UUID()", "SELECT GEN_RANDOM_UUID()"),
    ("generic", "redshift", "SELECT CONVERT_TIMEZONE('America/New_York', ts)",
     "SELECT CONVERT_TIMEZONE('UTC', 'America/New_York', ts)"),
    ("generic", "redshift", "SELECT CONVERT_TIMEZONE('A', 'B', ts)", "SELECT CONVERT_TIMEZONE('A', 'B', ts)"),
    # T-SQL reads grouping sets as flat lists of distinct members, and no GROUPING SETS nested.
    ("generic", "tsql", "SELECT a FROM t GROUP BY ROLLUP(a, (b, a, b))", "SELECT a FROM t GROUP BY ROLLUP (a, (b, a))"),
    ("generic", "fabric", "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), GROUPING SETS (c, (d, d)))",
     "SELECT a FROM t GROUP BY GROUPING SETS ((a, b), c, (d))"),
    ("generic", "tsql", "SELECT a FROM t GROUP BY CUBE((a, b), (a, (b)))", "SELECT a FROM t GROUP BY CUBE ((a, b), (a, b))"),
    ("generic", "tsql", "SELECT a FROM t GROUP BY GROUPING SETS (a, ROLLUP((b, b)))",
     "SELECT a FROM t GROUP BY GROUPING SETS (a, ROLLUP ((b)))"),
    ("generic", "tsql", "SELECT a FROM t GROUP BY CUBE((a), ((a), b), (a, a, a))",
     "SELECT a FROM t GROUP BY CUBE ((a), (a, b), (a))"),
    ("generic", "tsql", "SELECT a FROM t GROUP BY a, b", "SELECT a FROM t GROUP BY a, b"),
    ("oracle", "singlestore", "SELECT NVL(a, b)", "SELECT IFNULL(a, b)"),
    ("tsql", "singlestore", "SELECT CHARINDEX('x', s)", "SELECT INSTR(s, 'x')"),
    ("tsql", "tidb", "SELECT CHARINDEX('x', s)", "SELECT INSTR(s, 'x')"),
    # INSTR has no start position: LOCATE keeps it.
    ("tsql", "singlestore", "SELECT CHARINDEX('x', s, 3)", "SELECT LOCATE('x', s, 3)"),
    ("duckdb", "starrocks", "SELECT STRFTIME(d, '%Y')", "SELECT DATE_FORMAT(d, '%Y')"),
    ("sqlite", "singlestore", "SELECT STRFTIME('%Y', d)", "SELECT DATE_FORMAT(d, '%Y')"),
    # The generic dialect takes either order: the format is the text literal.
    ("generic", "tidb", "SELECT STRFTIME('%Y', d)", "SELECT DATE_FORMAT(d, '%Y')"),
    ("generic", "tidb", "SELECT STRFTIME(d, '%Y')", "SELECT DATE_FORMAT(d, '%Y')"),
    ("generic", "bigquery", "SELECT STRFTIME('%Y', d)", "SELECT FORMAT_DATE('%Y', d)"),
    ("generic", "postgresql", "SELECT STRFTIME('%Y', d)", "SELECT TO_CHAR(d, 'YYYY')"),
    # RisingWave's TO_CHAR reads PostgreSQL's patterns.
    ("duckdb", "risingwave", "SELECT STRFTIME(d, '%Y')", "SELECT TO_CHAR(d, 'YYYY')"),
    # Exasol's MI is the minutes; MySQL's DATE_FORMAT %M is the month's name.
    ("duckdb", "exasol", "SELECT STRFTIME(d, '%H:%M')", "SELECT TO_CHAR(d, 'HH:MI')"),
    ("duckdb", "exasol", "SELECT STRFTIME(d, '%Y-%m-%d %T')", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH:MI:SS')"),
    ("mysql", "exasol", "SELECT DATE_FORMAT(d, '%H:%i %M')", "SELECT TO_CHAR(d, 'HH:MI MONTH')"),
    # Generic SQL divides integers as fractions, SQLite truncates them.
    ("generic", "sqlite", "SELECT 7 / 2", "SELECT CAST(7 AS REAL) / 2"),
    ("generic", "sqlite", "SELECT 7 / 2.0, CAST(a AS DOUBLE) / b, a / CAST(b AS REAL)",
     "SELECT 7 / 2.0, CAST(a AS REAL) / b, a / CAST(b AS REAL)"),
    # PostgreSQL, T-SQL and SQLite divide integers as SQLite does: no cast.
    ("postgresql", "sqlite", "SELECT 7 / 2", "SELECT 7 / 2"),
    ("tsql", "sqlite", "SELECT 7 / 2", "SELECT 7 / 2"),
    ("sqlite", "sqlite", "SELECT 7 / 2", "SELECT 7 / 2"),
]


@pytest.mark.parametrize("source, target, sql, written", TRANSPILED)
def test_transpiled(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target) == [written]


@pytest.mark.parametrize("source, sql, value", [
    ("generic", "SELECT 7 / 2", 3.5),
    ("generic", "SELECT -7 / 2", -3.5),
    ("postgresql", "SELECT 7 / 2", 3),
    ("tsql", "SELECT 7 / 2", 3),
])
def test_division_on_sqlite(m, source, sql, value):
    (written,) = m.transpile(sql, read=source, write="sqlite")
    assert sqlite3.connect(":memory:").execute(written).fetchone()[0] == value
