"""Aggregates carried between dialects: (source, target, SQL) -> the exact text written; an
expected text starting with "!" is the message of the TranspileError the call must raise.
Then rewritten aggregates run on SQLite against hand-computed values."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import written


ARRAY_AGGREGATION = [
    # Snowflake's ARRAY_AGG drops NULL elements and gives [] for none; DuckDB and Trino keep
    # them and give NULL.
    ("snowflake", "duckdb", "SELECT ARRAY_AGG(x) FROM t", "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL), []) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY y DESC) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x ORDER BY y DESC NULLS FIRST) FILTER(WHERE x IS NOT NULL), []) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY y DESC NULLS LAST, z) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x ORDER BY y DESC NULLS LAST, z) FILTER(WHERE x IS NOT NULL), []) FROM t"),
    ("snowflake", "databricks", "SELECT ARRAY_AGG(x) FROM t", "SELECT COLLECT_LIST(x) FROM t"),
    # An existing filter comes first.
    ("spark", "duckdb", "SELECT ARRAY_AGG(x) FILTER (WHERE c > 0) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE c > 0 AND NOT x IS NULL), []) FROM t"),
    # IGNORE NULLS becomes a filter; every key keeps BigQuery's placement of its NULLs.
    ("bigquery", "duckdb", "SELECT ARRAY_AGG(x IGNORE NULLS ORDER BY a, b, c) FROM t",
     "SELECT ARRAY_AGG(x ORDER BY a NULLS FIRST, b NULLS FIRST, c NULLS FIRST) FILTER(WHERE x IS NOT NULL) FROM t"),
    ("bigquery", "duckdb", "SELECT ARRAY_AGG(x IGNORE NULLS ORDER BY a DESC) FROM t",
     "SELECT ARRAY_AGG(x ORDER BY a DESC) FILTER(WHERE x IS NOT NULL) FROM t"),
    ("duckdb", "spark", "SELECT ARRAY_AGG(x ORDER BY y) FROM t", "SELECT COLLECT_LIST(x) FROM t"),
    ("duckdb", "mysql", "SELECT ARRAY_AGG(x) FROM t", "SELECT GROUP_CONCAT(x) FROM t"),
    ("spark", "duckdb", "SELECT COLLECT_LIST(x) FROM t", "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL), []) FROM t"),
    ("spark", "duckdb", "SELECT COLLECT_SET(x) FROM t", "SELECT COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), []) FROM t"),
    ("spark", "snowflake", "SELECT COLLECT_SET(DISTINCT x) FROM t", "SELECT ARRAY_UNIQUE_AGG(x) FROM t"),
    ("spark", "presto", "SELECT COLLECT_SET(x) FROM t", "SELECT COALESCE(SET_AGG(x) FILTER(WHERE x IS NOT NULL), ARRAY[]) FROM t"),
]

STRING_AGGREGATION = [
    ("tsql", "mysql", "SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT GROUP_CONCAT(x ORDER BY y SEPARATOR ',') FROM t"),
    ("tsql", "sqlite", "SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t", "SELECT GROUP_CONCAT(x, ',') FROM t"),
    ("tsql", "tsql", "SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT STRING_AGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t"),
    ("postgres", "spark", "SELECT STRING_AGG(x, ',') FILTER (WHERE c) FROM t", "SELECT LISTAGG(x, ',') FROM t"),
    ("postgres", "mysql", "SELECT STRING_AGG(x, '-' ORDER BY y) FROM t",
     "SELECT GROUP_CONCAT(x ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END, y SEPARATOR '-') FROM t"),
    ("mysql", "postgres", "SELECT GROUP_CONCAT(a) FROM t", "SELECT STRING_AGG(CAST(a AS TEXT), ',') FROM t"),
    ("mysql", "postgres", "SELECT GROUP_CONCAT(CONCAT(a, b)) FROM t",
     "SELECT STRING_AGG(CAST(a AS TEXT) || CAST(b AS TEXT), ',') FROM t"),
    # MySQL sorts NULLs first ascending, PostgreSQL last.
    ("mysql", "postgres",
     "SELECT GROUP_CONCAT(x ORDER BY y), GROUP_CONCAT(x ORDER BY y DESC), GROUP_CONCAT(x ORDER BY y DESC NULLS FIRST) FROM t",
     "SELECT STRING_AGG(CAST(x AS TEXT), ',' ORDER BY y NULLS FIRST), STRING_AGG(CAST(x AS TEXT), ',' ORDER BY y DESC "
     "NULLS LAST), STRING_AGG(CAST(x AS TEXT), ',' ORDER BY y DESC) FROM t"),
    ("mysql", "tsql", "SELECT GROUP_CONCAT(DISTINCT x), GROUP_CONCAT(CONCAT(a, b)) FROM t",
     "SELECT STRING_AGG(x, ','), STRING_AGG(CAST(a AS VARCHAR(MAX)) + CAST(b AS VARCHAR(MAX)), ',') FROM t"),
    ("mysql", "presto", "SELECT GROUP_CONCAT(x SEPARATOR '-'), GROUP_CONCAT(CONCAT(a, b)) FROM t",
     "SELECT ARRAY_JOIN(ARRAY_AGG(x), '-'), ARRAY_JOIN(ARRAY_AGG(CONCAT(CAST(a AS VARCHAR), CAST(b AS VARCHAR))), ',') FROM t"),
    ("mysql", "trino", "SELECT GROUP_CONCAT(CONCAT(a, b) SEPARATOR '-') FROM t",
     "SELECT LISTAGG(CONCAT(CAST(a AS VARCHAR), CAST(b AS VARCHAR)), '-') FROM t"),
    ("mysql", "sqlite", "SELECT GROUP_CONCAT(CONCAT(a, b) ORDER BY y SEPARATOR '-') FROM t",
     "SELECT GROUP_CONCAT(a || b, '-') FROM t"),
    ("mysql", "spark", "SELECT GROUP_CONCAT(x ORDER BY y SEPARATOR '-') FROM t",
     "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t"),
    ("mysql", "doris", "SELECT GROUP_CONCAT(x) FROM t", "SELECT GROUP_CONCAT(x) FROM t"),
    # LISTAGG becomes the target's own string aggregation; without a delimiter it joins with ''.
    ("snowflake", "postgres", "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y DESC), LISTAGG(x) FROM t",
     "SELECT COALESCE(STRING_AGG(CAST(x AS TEXT), '-' ORDER BY y DESC), ''), COALESCE(STRING_AGG(CAST(x AS TEXT), ''), '') "
     "FROM t"),
    ("snowflake", "bigquery", "SELECT LISTAGG(DISTINCT x, '-') FROM t",
     "SELECT COALESCE(STRING_AGG(DISTINCT x, '-'), '') FROM t"),
    ("oracle", "mysql", "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT GROUP_CONCAT(CASE WHEN CHARSET(x) <> 'binary' THEN x ELSE REGEXP_REPLACE(REGEXP_REPLACE(CAST(x AS CHAR), "
     "'(\\\\.[0-9]*[1-9])0+$|\\\\.0+$', '\\\\1'), '^(-?)0\\\\.', '\\\\1.') END ORDER BY CASE WHEN x IS NULL THEN 1 "
     "ELSE 0 END, x SEPARATOR '-') FROM t"),
    ("snowflake", "sqlite", "SELECT LISTAGG(x, '-') FROM t", "SELECT COALESCE(GROUP_CONCAT(x, '-'), '') FROM t"),
    ("snowflake", "trino", "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t"),
    # SQLite's GROUP_CONCAT has no ORDER BY: the order of the values is not kept.
    ("snowflake", "sqlite", "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT COALESCE(GROUP_CONCAT(x, '-'), '') FROM t"),
    ("mysql", "sqlite", "SELECT GROUP_CONCAT(x ORDER BY y) FROM t",
     "!Unsupported: an ordered string aggregation is not supported in sqlite", "raise"),
    ("sqlite", "mysql", "SELECT GROUP_CONCAT(x) FROM t", "SELECT GROUP_CONCAT(x SEPARATOR ',') FROM t"),
    # PostgreSQL's (a, b, c) is one row value, counted though a field is NULL, as DuckDB's is.
    ("postgres", "duckdb", "SELECT COUNT(DISTINCT (a, b, c)) FROM t", "SELECT COUNT(DISTINCT ((a, b, c))) FROM t"),
    ("mysql", "duckdb", "SELECT COUNT(DISTINCT a, b, c) FROM t",
     "SELECT COUNT(DISTINCT CASE WHEN a IS NULL THEN NULL WHEN b IS NULL THEN NULL WHEN c IS NULL THEN NULL "
     "ELSE (a, b, c) END) FROM t"),
    # Snowflake has no FILTER clause.
    ("postgres", "snowflake",
     "SELECT SUM(x) FILTER (WHERE c), COUNT(*) FILTER (WHERE c), COUNT(x) FILTER (WHERE x IS NOT NULL) FROM t",
     "SELECT SUM(IFF(c, x, NULL)), COUNT_IF(c), COUNT(IFF(NOT x IS NULL, x, NULL)) FROM t"),
    ("postgres", "snowflake", "SELECT ARRAY_AGG(x ORDER BY y) FILTER (WHERE c) FROM t",
     "SELECT ARRAY_AGG(IFF(c, x, NULL)) WITHIN GROUP (ORDER BY y) FROM t"),
]

PERCENTILES_AND_RENAMES = [
    ("bigquery", "duckdb",
     "SELECT APPROX_QUANTILES(x, 4), APPROX_QUANTILES(x, 3), APPROX_QUANTILES(x, n), APPROX_QUANTILES(x) FROM t",
     "SELECT APPROX_QUANTILE(x, [0, 0.25, 0.5, 0.75, 1]), APPROX_QUANTILE(x, [0, 0.3333333333333333, "
     "0.6666666666666666, 1]), APPROX_QUANTILE(x, [0, 0.5, 1]), APPROX_QUANTILES(x) FROM t"),
    # Zero buckets would need a NaN fraction, which no literal holds: the call stays.
    ("bigquery", "duckdb", "SELECT APPROX_QUANTILES(x, 0) FROM t", "SELECT APPROX_QUANTILES(x, 0) FROM t"),
    ("bigquery", "duckdb", "SELECT PERCENTILE_CONT(x, 0.5) OVER () FROM t", "SELECT QUANTILE_CONT(x, 0.5) OVER () FROM t"),
    ("bigquery", "duckdb", "SELECT ANY_VALUE(x HAVING MAX y), ANY_VALUE(x HAVING MIN y) FROM t",
     "SELECT ARG_MAX_NULL(x, y), ARG_MIN_NULL(x, y) FROM t"),
    ("duckdb", "postgres",
     "SELECT QUANTILE_CONT(x, 0.5), QUANTILE_DISC(x, 0.25), QUANTILE_CONT(x, 0.5, 1), QUANTILE_CONT(DISTINCT x, 0.5) FROM t",
     "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x), PERCENTILE_DISC(0.25) WITHIN GROUP (ORDER BY x), "
     "QUANTILE_CONT(x, 0.5, 1), QUANTILE_CONT(DISTINCT x, 0.5) FROM t"),
    ("duckdb", "trino", "SELECT QUANTILE_CONT(x, 0.5), QUANTILE(x, 0.5) FROM t",
     "SELECT APPROX_PERCENTILE(x, 0.5), APPROX_PERCENTILE(x, 0.5) FROM t"),
    ("duckdb", "hive", "SELECT quantile(x, 0.5) FROM t", "SELECT PERCENTILE(x, 0.5) FROM t"),
    ("duckdb", "snowflake", "SELECT APPROX_QUANTILE(x, 0.5) FROM t", "SELECT APPROX_PERCENTILE(x, 0.5) FROM t"),
    ("postgres", "spark", "SELECT PERCENTILE_CONT(0.9) WITHIN GROUP (ORDER BY x) FROM t", "SELECT PERCENTILE(x, 0.9) FROM t"),
    ("postgres", "trino", "SELECT PERCENTILE_CONT(0.9) WITHIN GROUP (ORDER BY x) FROM t", "SELECT APPROX_PERCENTILE(x, 0.9) FROM t"),
    # Spark's PERCENTILE interpolates; DuckDB's QUANTILE is the discrete one.
    ("spark", "duckdb", "SELECT PERCENTILE(x, 0.5) FROM t",
     "SELECT QUANTILE_CONT(CAST(x AS DOUBLE), 0.5 ORDER BY CAST(x AS DOUBLE) NULLS FIRST) FROM t"),
    # MAX_BY keeps a NULL value at the largest key, which ClickHouse skips outside a tuple; a count
    # of values is noted where the target takes none.
    ("presto", "clickhouse", "SELECT MIN_BY(a, b) FROM t GROUP BY c",
     "SELECT tupleElement(argMin(tuple(a), b), 1) FROM t GROUP BY c"),
    ("presto", "duckdb", "SELECT MAX_BY(a, b, 3), MAX_BY(a, b) FROM t", "SELECT ARG_MAX(a, b, 3), ARG_MAX_NULL(a, b) FROM t"),
    ("trino", "spark", "SELECT MAX_BY(a, b, 3) FROM t",
     "!Unsupported: MAX_BY or ARG_MAX of a count of values is not supported in spark", "raise"),
    ("spark", "clickhouse", "SELECT MAX_BY(a, b) FILTER (WHERE p) FROM t GROUP BY c",
     "SELECT tupleElement(argMax(tuple(a), b) FILTER(WHERE p), 1) FROM t GROUP BY c"),
    # ClickHouse's argMax skips NULL values as DuckDB's ARG_MAX does; its -OrNull form gives NULL
    # over no rows. BigQuery has MAX_BY.
    ("duckdb", "clickhouse", "SELECT ARG_MAX(a, b), ARG_MIN_NULL(a, b) FROM t GROUP BY c",
     "SELECT argMax(a, b), tupleElement(argMin(tuple(a), b), 1) FROM t GROUP BY c"),
    ("duckdb", "clickhouse", "SELECT ARG_MIN(a, b) FILTER (WHERE p) FROM t", "SELECT argMinOrNull(a, b) FILTER(WHERE p) FROM t"),
    ("duckdb", "bigquery", "SELECT ARG_MAX(a, b), ARG_MIN_NULL(a, b) FROM t",
     "SELECT MAX_BY(a, CASE WHEN a IS NOT NULL THEN b ELSE NULL END), MIN_BY(a, b) FROM t"),
    ("clickhouse", "spark", "SELECT argMax(a, b) FROM t GROUP BY c",
     "SELECT MAX_BY(a, CASE WHEN a IS NOT NULL THEN b ELSE NULL END) FROM t GROUP BY c"),
    ("clickhouse", "duckdb", "SELECT argMin(a, b) FROM t GROUP BY c", "SELECT ARG_MIN(a, b) FROM t GROUP BY c"),
    ("snowflake", "duckdb", "SELECT MIN_BY(a, b) FROM t", "SELECT ARG_MIN_NULL(a, b) FROM t"),
    # DuckDB's ARG_MAX skips a NULL value as MAX_BY skips a NULL key; a FILTER joins that test.
    ("duckdb", "trino", "SELECT ARG_MAX(a, b), MIN_BY(a, b) FILTER (WHERE p) FROM t",
     "SELECT MAX_BY(a, CASE WHEN a IS NOT NULL THEN b ELSE NULL END), "
     "MIN_BY(a, CASE WHEN p AND a IS NOT NULL THEN b ELSE NULL END) FROM t"),
    ("duckdb", "snowflake", "SELECT ARG_MIN(a, b) FILTER (WHERE p), ARG_MAX(a, b) OVER (PARTITION BY g) FROM t",
     "SELECT MIN_BY(a, CASE WHEN p AND a IS NOT NULL THEN b ELSE NULL END), "
     "MAX_BY(a, CASE WHEN a IS NOT NULL THEN b ELSE NULL END) OVER (PARTITION BY g) FROM t"),
    ("duckdb", "spark", "SELECT ARG_MAX(a, b), ARG_MAX(a, b, 2) FROM t",
     "SELECT MAX_BY(a, CASE WHEN a IS NOT NULL THEN b ELSE NULL END), ARG_MAX(a, b, 2) FROM t"),
    ("postgres", "clickhouse", "SELECT VARIANCE(x), STDDEV(x) FROM t",
     "SELECT CASE WHEN COUNT(x) > 1 THEN varSamp(x) END, CASE WHEN COUNT(x) > 1 THEN stddevSamp(x) END FROM t"),
    ("postgres", "snowflake", "SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM t", "SELECT BITANDAGG(x), BITORAGG(x), BITXORAGG(x) FROM t"),
    ("bigquery", "spark", "SELECT ANY_VALUE(x) FROM t", "SELECT ANY_VALUE(x) IGNORE NULLS FROM t"),
    ("spark", "trino", "SELECT APPROX_COUNT_DISTINCT(x) FROM t", "SELECT APPROX_DISTINCT(x) FROM t"),
    ("snowflake", "duckdb", "SELECT CORR(a, b) FROM t", "SELECT CASE WHEN ISNAN(CORR(a, b)) THEN NULL ELSE CORR(a, b) END FROM t"),
    ("spark", "duckdb", "SELECT FIRST(x, TRUE) FROM t", "SELECT ANY_VALUE(x) FROM t"),
    ("clickhouse", "duckdb", "SELECT uniq(x), any(x) FROM t", "SELECT APPROX_COUNT_DISTINCT(x), ANY_VALUE(x) FROM t"),
]

MEDIAN_TO_CLICKHOUSE = [
    ("SELECT MEDIAN(x) FROM t", None, "SELECT medianExactWeightedInterpolatedOrNull(x, 1) FROM t"),
    ("SELECT MEDIAN(x) FROM t", "raise",
     "!Unsupported: Snowflake MEDIAN with an unresolved input type cannot be preserved is not supported in clickhouse"),
    ("SELECT MEDIAN(DISTINCT x) FROM t", "raise",
     "!Unsupported: Snowflake MEDIAN modifiers cannot be preserved for ClickHouse is not supported in clickhouse"),
    ("SELECT MEDIAN(CAST(x AS INT)), MEDIAN(CAST(x AS DECIMAL(10, 0))), MEDIAN(CAST(x AS DECIMAL(10, 2))), "
     "MEDIAN(CAST(x AS DECIMAL(76, 0))), MEDIAN(CAST(x AS DOUBLE)) FROM t", "raise",
     "SELECT medianExactWeightedInterpolatedOrNull(CAST(CAST(ROUND(x, 0) AS Nullable(Int32)) AS Decimal(39, 1)), 1), "
     "medianExactWeightedInterpolatedOrNull(CAST(CAST(x AS Decimal(10, 0)) AS Decimal(11, 1)), 1), "
     "medianExactWeightedInterpolatedOrNull(CAST(x AS Decimal(10, 2)), 1), "
     "medianExactWeightedInterpolatedOrNull(CAST(CAST(x AS Decimal(76, 0)) AS Decimal(76, 1)), 1), "
     "medianExactWeightedInterpolatedOrNull(CAST(x AS Nullable(Float64)), 1) FROM t"),
    ("SELECT MEDIAN(CAST(x AS DECIMAL(10, 0))) FILTER (WHERE c) FROM t", None,
     "SELECT medianExactWeightedInterpolatedOrNull(CASE WHEN c THEN CAST(CAST(x AS Decimal(10, 0)) AS Decimal(11, 1)) "
     "ELSE NULL END, 1) FROM t"),
]


@pytest.mark.parametrize("rows", [ARRAY_AGGREGATION, STRING_AGGREGATION, PERCENTILES_AND_RENAMES],
                         ids=["array", "string", "percentiles"])
def test_aggregates_are_written_for_the_target(rows):
    for source, target, sql, expected, *level in rows:
        assert written(source, target, sql, *level) == expected, (source, target, sql, *level)


def test_median_to_clickhouse_refuses_only_when_strict():
    for sql, level, expected in MEDIAN_TO_CLICKHOUSE:
        assert written("snowflake", "clickhouse", sql, level) == expected, sql


def test_group_concat_distinct_to_tsql_refuses_only_when_strict():
    sql = "SELECT GROUP_CONCAT(DISTINCT x) FROM t"
    assert written("mysql", "tsql", sql) == "SELECT STRING_AGG(x, ',') FROM t"
    assert written("mysql", "tsql", sql, "raise") == "!Unsupported: GROUP_CONCAT with DISTINCT is not supported in tsql"


# Rewritten aggregates run on SQLite: the MySQL and T-SQL spellings carried over must give
# the values MySQL and T-SQL give.
@pytest.fixture
def db():
    connection = sqlite3.connect(":memory:")
    connection.executescript(
        "CREATE TABLE lineitem (l_orderkey INT, l_returnflag TEXT, l_quantity INT, l_comment TEXT);"
        "INSERT INTO lineitem VALUES (1, 'A', 10, 'x'), (1, 'N', 20, 'y'), (2, 'A', 30, NULL), (2, 'R', NULL, 'z');")
    yield connection
    connection.close()


SQLITE_VALUES = [
    ("mysql", "SELECT l_orderkey, GROUP_CONCAT(CONCAT(l_returnflag, l_comment) SEPARATOR '|') FROM lineitem "
     "WHERE l_comment IS NOT NULL GROUP BY l_orderkey ORDER BY l_orderkey", [(1, "Ax|Ny"), (2, "Rz")]),
    ("tsql", "SELECT STRING_AGG(l_returnflag, ',') WITHIN GROUP (ORDER BY l_returnflag) FROM lineitem WHERE l_orderkey = 2",
     [("A,R",)]),
    ("mysql", "SELECT SUM(l_quantity) / COUNT(*) FROM lineitem", [(15.0,)]),
]


def test_rewritten_aggregates_compute_the_source_values_on_sqlite(db):
    for source, sql, expected in SQLITE_VALUES:
        rewritten = m.transpile(sql, source, "sqlite")[0]
        assert db.execute(rewritten).fetchall() == expected, rewritten
