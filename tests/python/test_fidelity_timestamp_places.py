"""A timestamp named without its places of the second holds the source's default: six in
PostgreSQL, DuckDB, BigQuery and Spark, nine in Snowflake and Hive, three for T-SQL's DATETIME
(ticks of 1/300 second). A target whose plain timestamp keeps fewer (ClickHouse's DateTime and
the MySQL family's DATETIME none, Trino's TIMESTAMP three) is given the places by name, where
its plain type would drop the fraction silently."""

import datetime

import pytest

from engines import differential, session
from engines.loading import fixed_tables
from transpiled import check

WRITTEN = [
    # ClickHouse's DateTime keeps whole seconds: DateTime64 of the source's places.
    ("postgres", "clickhouse", "SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMPTZ), CAST(x AS TIMESTAMP(0))",
     "SELECT CAST(x AS DateTime64(6)), CAST(x AS DateTime64(6)), CAST(x AS DateTime)"),
    ("postgres", "clickhouse", "CREATE TABLE t (x TIMESTAMP, y TIMESTAMPTZ)", "CREATE TABLE t (x DateTime64(6), y DateTime64(6))"),
    ("duckdb", "clickhouse", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DateTime64(6))"),
    ("bigquery", "clickhouse", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS DateTime64(6))"),
    ("spark", "clickhouse", "SELECT CAST(x AS TIMESTAMP_NTZ)", "SELECT CAST(x AS DateTime64(6))"),
    ("snowflake", "clickhouse", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DateTime64(9))"),
    # Trino's plain TIMESTAMP keeps three places, Exasol's too; Oracle's six.
    ("postgres", "trino", "SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMPTZ), CAST(x AS TIMESTAMP(3))",
     "SELECT CAST(x AS TIMESTAMP(6)), CAST(x AS TIMESTAMP(6) WITH TIME ZONE), CAST(x AS TIMESTAMP(3))"),
    ("postgres", "dune", "CREATE TABLE t (x TIMESTAMP)", "CREATE TABLE t (x TIMESTAMP(6))"),
    ("bigquery", "trino", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS TIMESTAMP(6))"),
    ("snowflake", "trino", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP(9))"),
    ("postgres", "exasol", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP(6))"),
    ("snowflake", "oracle", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP(9))"),
    # A target whose plain timestamp keeps the source's places is written as it was.
    *[("postgres", target, "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP)")
      for target in ("duckdb", "snowflake", "oracle", "redshift", "spark")],
    ("trino", "postgres", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS TIMESTAMP)"),
    # SQLite's timestamps are texts of any places: its TIMESTAMP names none elsewhere.
    ("sqlite", "trino", "CREATE TABLE t (x TIMESTAMP)", "CREATE TABLE t (x TIMESTAMP)"),
    # A target whose timestamp keeps fewer places and names no more: a value, a column or a
    # text of more places is noted, a text of as few or a date is kept.
    *[(source, target, sql, f"!Unsupported: a timestamp's places of the second past the {past} is not supported in {name}")
      for source, target, name, past in (("postgres", "presto", "presto", "third"), ("bigquery", "athena", "athena", "third"),
                                         ("duckdb", "drill", "drill", "third"), ("snowflake", "postgres", "postgresql", "sixth"),
                                         ("snowflake", "spark", "spark", "sixth"), ("snowflake", "mysql", "mysql", "sixth"),
                                         ("snowflake", "tsql", "tsql", "seventh"), ("hive", "duckdb", "duckdb", "sixth"))
      for sql in ("SELECT CAST(x AS TIMESTAMP)", "CREATE TABLE t (x TIMESTAMP)")],
    ("postgres", "presto", "SELECT CAST('2024-01-02 03:04:05.1234' AS TIMESTAMP)",
     "!Unsupported: a timestamp's places of the second past the third is not supported in presto"),
    ("postgres", "presto", "SELECT CAST('2024-01-02 03:04:05.120' AS TIMESTAMP), CAST(CAST(x AS DATE) AS TIMESTAMP)",
     "SELECT CAST('2024-01-02 03:04:05.120' AS TIMESTAMP), CAST(CAST(x AS DATE) AS TIMESTAMP)"),
    ("snowflake", "postgres", "SELECT CAST(CAST(x AS TIMESTAMP(6)) AS TIMESTAMP), CAST('2024-01-02 03:04:05.123456' AS TIMESTAMP)",
     "SELECT CAST(CAST(x AS TIMESTAMP(6)) AS TIMESTAMP), CAST('2024-01-02 03:04:05.123456' AS TIMESTAMP)"),
    ("hive", "spark", "SELECT CAST(x AS TIMESTAMP)", "!Unsupported: a timestamp's places of the second past the sixth is not supported in spark"),
    # T-SQL's DATETIME shows three places: MySQL's DATETIME and ClickHouse's DateTime keep none.
    ("tsql", "mysql", "SELECT CAST(x AS DATETIME), CAST(x AS DATETIME2(0))", "SELECT CAST(x AS DATETIME(3)), CAST(x AS DATETIME)"),
    ("tsql", "mysql", "CREATE TABLE t (x DATETIME)", "CREATE TABLE t (x DATETIME(3))"),
    ("tsql", "doris", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS DATETIME(3))"),
    ("tsql", "clickhouse", "CREATE TABLE t (x DATETIME)", "CREATE TABLE t (x DateTime64(3))"),
    ("tsql", "postgres", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS TIMESTAMP)"),
    ("tsql", "trino", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS TIMESTAMP)"),
    # SQLite's DATETIME() keeps none: a value or a text with places is noted.
    ("tsql", "sqlite", "SELECT CAST(x AS DATETIME)",
     "!Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, is not supported in sqlite"),
    ("tsql", "sqlite", "SELECT CAST('2024-01-02 03:04:05.003' AS DATETIME)",
     "!Unsupported: a DATETIME2 text with more places of the second than the target keeps is not supported in sqlite"),
    ("tsql", "sqlite", "SELECT CAST('2024-01-02 03:04:05' AS DATETIME)", "SELECT DATETIME('2024-01-02 03:04:05')"),
]


def test_timestamp_places_are_named_where_the_target_keeps_fewer():
    check(row + ("raise",) for row in WRITTEN)


NOTHING = fixed_tables("fidelity_timestamp_places")


@pytest.fixture(scope="module")
def mariadb():
    return differential.engine_databases(session, NOTHING)["mysql"]


def test_tsql_datetime_keeps_its_milliseconds_on_mariadb(m, mariadb):
    sql = "SELECT CAST('2024-01-02 03:04:05.997' AS DATETIME), CAST(CAST('2024-01-02 03:04:05.003' AS DATETIME) AS DATETIME)"
    [written] = m.transpile(sql, read="tsql", write="mysql", unsupported_level="raise")
    expected = (datetime.datetime(2024, 1, 2, 3, 4, 5, 997000), datetime.datetime(2024, 1, 2, 3, 4, 5, 3000))
    assert [tuple(row) for row in mariadb.execute(written)] == [expected], written
