"""Normalization actions: emulations, date parts, character types, rounding casts, regular
expressions and projected UNNEST; and the three readings settled by their algorithm."""
import sqlite3

import pytest

TRANSPILED = [
    ("duckdb", "oracle", "SELECT IS_ASCII(name)",
     "SELECT NVL(REGEXP_LIKE(name, '^[' || CHR(1) || '-' || CHR(127) || ']*$'), TRUE)"),
    # A DATE_PART unit given as text is Snowflake's bare part name, in small letters.
    ("postgresql", "snowflake", "SELECT DATE_PART('DAY', x)", "SELECT DATE_PART(day, x)"),
    ("snowflake", "snowflake", "SELECT DATE_PART(day, x), DATE_PART(yy, x)", "SELECT DATE_PART(day, x), DATE_PART(YEAR, x)"),
    # CHAR and VARCHAR anywhere in a STRUCT are STRING in the Hive family.
    ("spark", "spark", "SELECT CAST(x AS STRUCT<a VARCHAR(3), b STRUCT<c CHAR(1)>>)",
     "SELECT CAST(x AS STRUCT<a: STRING, b: STRUCT<c: STRING>>)"),
    ("hive", "hive", "SELECT CAST(x AS STRUCT<a VARCHAR(3), b STRUCT<c CHAR(1)>>)",
     "SELECT CAST(x AS STRUCT<a: STRING, b: STRUCT<c: STRING>>)"),
    ("spark", "spark", "SELECT CAST(x AS ARRAY<VARCHAR(2)>)", "SELECT CAST(x AS ARRAY<VARCHAR(2)>)"),
    # A cast that gives NULL for what it cannot convert is not rounded where its operand's type is
    # unknown (ROUND would read a text as a number); a number is rounded.
    ("bigquery", "databricks", "SELECT SAFE_CAST(x AS INT64), SAFE_CAST(1.5 AS INT64)",
     "SELECT TRY_CAST(x AS BIGINT), TRY_CAST(ROUND(1.5, 0) AS BIGINT)"),
    ("snowflake", "sqlite", "SELECT TRY_CAST(x AS INT)", "SELECT CAST(x AS INTEGER)"),
    # A plain cast from a rounding dialect refuses a text with a fraction, so whatever reaches it
    # is a number: rounded, unknown type or not.
    ("postgresql", "tsql", "SELECT CAST(x AS INT)", "SELECT CAST(ROUND(x, 0) AS INTEGER)"),
    ("postgresql", "tsql", "SELECT CAST(1.5 AS INT), CAST(CAST(y AS NUMERIC(5, 2)) AS INT), CAST(a + 0.5 AS INT)",
     "SELECT CAST(ROUND(1.5, 0) AS INTEGER), CAST(ROUND(CAST(y AS NUMERIC(5, 2)), 0) AS INTEGER), "
     "CAST(ROUND(a + 0.5, 0) AS INTEGER)"),
    # Exasol's REGEXP_LIKE matches the whole string.
    ("mysql", "exasol", "SELECT REGEXP_LIKE(a, 'b')", "SELECT a REGEXP_LIKE '.*b.*'"),
    ("mysql", "exasol", "SELECT REGEXP_LIKE(a, p)", "SELECT a REGEXP_LIKE ('.*(?:' || p || ').*')"),
    ("exasol", "exasol", "SELECT a REGEXP_LIKE 'b'", "SELECT a REGEXP_LIKE 'b'"),
    # Snowflake's REGEXP_LIKE is a full match whose parameters are inline flags.
    ("snowflake", "clickhouse", "SELECT REGEXP_LIKE(s, 'ab', 'i')", "SELECT match(s, '(?i-s)^(ab)$')"),
    ("snowflake", "clickhouse", "SELECT REGEXP_LIKE(s, 'ab')", "SELECT match(s, '(?-s)^(ab)$')"),
    ("snowflake", "clickhouse", "SELECT REGEXP_LIKE(s, 'ab', 'ims'), REGEXP_LIKE(s, 'ab', 'ic')",
     "SELECT match(s, '(?ims)^(ab)$'), match(s, '(?-s)^(ab)$')"),
    # One projected UNNEST takes the plain series and cross join; several keep NULL rows.
    ("postgresql", "bigquery", "SELECT UNNEST(a) FROM t",
     "SELECT IF(pos = pos_2, col, NULL) AS col FROM t CROSS JOIN UNNEST(GENERATE_ARRAY(0, GREATEST(ARRAY_LENGTH(a)) - 1)) "
     "AS pos CROSS JOIN UNNEST(a) AS col WITH OFFSET AS pos_2 WHERE pos = pos_2 OR (pos > (ARRAY_LENGTH(a) - 1) AND "
     "pos_2 = (ARRAY_LENGTH(a) - 1))"),
    ("postgresql", "bigquery", "SELECT UNNEST(a), UNNEST(b) FROM t",
     "SELECT IF(pos = pos_2, col, NULL) AS col, IF(pos = pos_3, col_2, NULL) AS col_2 FROM t CROSS JOIN "
     "UNNEST(GENERATE_ARRAY(0, GREATEST(COALESCE(ARRAY_LENGTH(a), 0), COALESCE(ARRAY_LENGTH(b), 0)) - 1)) AS pos "
     "LEFT JOIN UNNEST(a) AS col WITH OFFSET AS pos_2 ON TRUE LEFT JOIN UNNEST(b) AS col_2 WITH OFFSET AS pos_3 ON TRUE "
     "WHERE ((pos = pos_2 OR (pos > (ARRAY_LENGTH(a) - 1) AND pos_2 = (ARRAY_LENGTH(a) - 1)) OR pos_2 IS NULL) AND "
     "(pos = pos_3 OR (pos > (ARRAY_LENGTH(b) - 1) AND pos_3 = (ARRAY_LENGTH(b) - 1)) OR pos_3 IS NULL))"),
    # VARIANCE(DISTINCT x) keeps DISTINCT, and so its value; ClickHouse's of one value is nan,
    # so the value is taken where two or more are counted.
    ("generic", "clickhouse", "SELECT VARIANCE(DISTINCT x), STDDEV(DISTINCT x), VARIANCE(x)",
     "SELECT CASE WHEN COUNT(DISTINCT x) > 1 THEN varSamp(DISTINCT x) END, "
     "CASE WHEN COUNT(DISTINCT x) > 1 THEN stddevSamp(DISTINCT x) END, CASE WHEN COUNT(x) > 1 THEN varSamp(x) END"),
    # The MERGE action is any word the algorithm reads as a variable.
    ("generic", "generic", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN MOVE",
     "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN MOVE"),
]


@pytest.mark.parametrize("source, target, sql, written", TRANSPILED)
def test_transpiled(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target) == [written]


def test_snowflake_parameters_that_cannot_be_flags(m):
    with pytest.raises(m.TranspileError, match="Snowflake REGEXP_LIKE parameter `x` cannot be preserved"):
        m.transpile("SELECT REGEXP_LIKE(s, 'ab', 'x')", read="snowflake", write="clickhouse", unsupported_level="raise")


def test_drop_names_the_token_type_of_the_word(m):
    with pytest.raises(m.ParseError, match="after DROP, got Warehouse$"):
        m.parse("DROP WAREHOUSE w", read="postgresql")
    assert m.transpile("DROP WAREHOUSE w", read="snowflake", write="snowflake") == ["DROP WAREHOUSE w"]


# PostgreSQL rounds a number cast to an integer, SQLite truncates it; a text is parsed alike.
@pytest.mark.parametrize("sql", ["SELECT CAST(2.5 AS INT)", "SELECT CAST(x AS INT) FROM (SELECT '7' AS x) AS s",
                                 "SELECT CAST(-2.7 AS INT)"])
def test_integer_casts_on_sqlite_as_on_postgres(m, postgres, sql):
    cursor = postgres.cursor()
    cursor.execute(sql)
    expected = cursor.fetchone()[0]
    (written,) = m.transpile(sql, read="postgresql", write="sqlite")
    assert sqlite3.connect(":memory:").execute(written).fetchone()[0] == expected
