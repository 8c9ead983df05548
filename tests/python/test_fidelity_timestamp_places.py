"""A timestamp named without its places of the second holds the source's default: six in
PostgreSQL, DuckDB, BigQuery and Spark, nine in Snowflake and Hive, three for T-SQL's DATETIME
(ticks of 1/300 second). A target whose plain timestamp keeps fewer (ClickHouse's DateTime and
the MySQL family's DATETIME none, Trino's TIMESTAMP three) is given the places by name, where
its plain type would drop the fraction silently."""

import datetime
import decimal
import warnings

import pytest

from engines import differential, session
from engines.loading import fixed_tables
from transpiled import check, target_name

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
    # A date has no fraction of the second to drop.
    ("hive", "duckdb", "SELECT CAST(DATE '2024-02-29' AS TIMESTAMP), CAST(CURRENT_DATE AS TIMESTAMP)",
     "SELECT TRY_CAST(CAST('2024-02-29' AS DATE) AS TIMESTAMP), TRY_CAST(CURRENT_DATE AS TIMESTAMP)"),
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
    # A TIME named without places holds the source's too: six in PostgreSQL, DuckDB and BigQuery,
    # three in Trino, seven in T-SQL, nine in Snowflake; the MySQL family's keeps whole seconds.
    *[(source, target, "SELECT CAST(x AS TIME), CAST(x AS TIME(2))", f"SELECT {cast('TIME(6)')}, {cast('TIME(2)')}")
      for source in ("postgres", "redshift", "duckdb", "bigquery")
      for target, cast in (("mysql", "CAST(x AS {})".format), ("tidb", "CAST(x AS {})".format),
                           ("singlestore", "x :> {}".format))],
    ("postgres", "mysql", "CREATE TABLE t (a TIME, b TIME(3), c TIME(0))", "CREATE TABLE t (a TIME(6), b TIME(3), c TIME(0))"),
    ("trino", "mysql", "SELECT CAST(x AS TIME)", "SELECT CAST(x AS TIME(3))"),
    *[(source, "trino", "SELECT CAST(x AS TIME)", f"SELECT CAST(x AS TIME({places}))")
      for source, places in (("postgres", 6), ("duckdb", 6), ("snowflake", 9), ("tsql", 7))],
    # A target whose TIME keeps as many or more is written as it was.
    *[(source, target, "SELECT CAST(x AS TIME)", "SELECT CAST(x AS TIME)")
      for source, target in (("postgres", "snowflake"), ("postgres", "tsql"), ("postgres", "duckdb"),
                             ("trino", "postgres"), ("mysql", "postgres"), ("sqlite", "mysql"))],
]


def test_timestamp_places_are_named_where_the_target_keeps_fewer():
    check(row + ("raise",) for row in WRITTEN)


# Past the most the target's TIME keeps, the places are noted, a bare TIME as its named form:
# (source, target, SQL, the last place kept, the text written at the default level).
TIME_NOTED = [
    *[(source, target, f"SELECT CAST(x AS {time})", past, f"SELECT CAST(x AS {written})")
      for source, target, past, written in (("tsql", "postgres", "sixth", "TIME(6)"), ("tsql", "mysql", "sixth", "TIME(6)"),
                                            ("tsql", "duckdb", "sixth", "TIME"), ("snowflake", "postgres", "sixth", "TIME(6)"),
                                            ("snowflake", "bigquery", "sixth", "TIME"), ("snowflake", "tsql", "seventh", "TIME(7)"),
                                            ("postgres", "presto", "third", "TIME(3)"))
      for time in ("TIME", "TIME(9)")],
    ("tsql", "mysql", "CREATE TABLE t (a TIME)", "sixth", "CREATE TABLE t (a TIME(6))"),
    ("postgres", "teradata", "SELECT CAST(x AS TIME(9))", "sixth", "SELECT CAST(x AS TIME(6))"),
]


@pytest.mark.parametrize("source, target, sql, past, text", TIME_NOTED)
def test_time_places_past_the_targets_most_are_noted(m, source, target, sql, past, text):
    feature = f"a time's digits of the second beyond the {past} is not supported in {target_name(target)}"
    with pytest.raises(m.GenerateError, match=f"{feature}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [text]
    assert feature in [str(w.message) for w in caught]


def test_a_postgres_time_is_noted_for_hana_whose_time_keeps_whole_seconds(m):
    with pytest.raises(m.GenerateError, match="a time's digits of the second$"):
        m.transpile("SELECT CAST(x AS TIME)", read="postgres", write="hana", unsupported_level="raise")


NOTHING = fixed_tables("fidelity_timestamp_places")


@pytest.fixture(scope="module")
def mariadb():
    return differential.engine_databases(session, NOTHING)["mysql"]


def test_tsql_datetime_keeps_its_milliseconds_on_mariadb(m, mariadb):
    sql = "SELECT CAST('2024-01-02 03:04:05.997' AS DATETIME), CAST(CAST('2024-01-02 03:04:05.003' AS DATETIME) AS DATETIME)"
    [written] = m.transpile(sql, read="tsql", write="mysql", unsupported_level="raise")
    expected = (datetime.datetime(2024, 1, 2, 3, 4, 5, 997000), datetime.datetime(2024, 1, 2, 3, 4, 5, 3000))
    assert [tuple(row) for row in mariadb.execute(written)] == [expected], written


def test_postgres_time_keeps_its_places_on_mariadb(m, mariadb):
    statements = ["CREATE TEMPORARY TABLE times (a TIME, b TIMESTAMP)",
                  "INSERT INTO times VALUES ('10:11:12.345678', '2024-01-02 10:11:12.345678')",
                  "SELECT a, CAST(b AS TIME), CAST('23:59:59.999999' AS TIME) FROM times"]
    written = [m.transpile(sql, read="postgres", write="mysql", unsupported_level="raise")[0] for sql in statements]
    try:
        for sql in written[:2]:
            mariadb.execute(sql)
        rows = [tuple(row) for row in mariadb.execute(written[2])]
    finally:
        mariadb.execute("DROP TEMPORARY TABLE IF EXISTS times")
    assert rows == [(datetime.timedelta(hours=10, minutes=11, seconds=12, microseconds=345678),) * 2
                    + (datetime.timedelta(hours=23, minutes=59, seconds=59, microseconds=999999),)], written


# A timestamp literal as a column's default keeps its places on MariaDB, which stores a
# default's TIMESTAMP() call as a cast to a DATETIME of none and reads it so after an ALTER.
# (source, DDL, the DDL written, the default read back)
LITERAL_DEFAULTS = [
    ("bigquery", "CREATE TABLE literal_default (k INT64, a DATETIME DEFAULT DATETIME '2024-01-02 03:04:05.999999')",
     "CREATE TABLE literal_default (k BIGINT, a DATETIME(6) DEFAULT CAST('2024-01-02 03:04:05.999999' AS DATETIME(6)))",
     datetime.datetime(2024, 1, 2, 3, 4, 5, 999999)),
    ("bigquery", "CREATE TABLE literal_default (k INT64, a DATETIME DEFAULT DATETIME '2024-01-02 03:04:05')",
     "CREATE TABLE literal_default (k BIGINT, a DATETIME(6) DEFAULT CAST('2024-01-02 03:04:05' AS DATETIME))",
     datetime.datetime(2024, 1, 2, 3, 4, 5)),
    ("postgres", "CREATE TABLE literal_default (k INT, a TIMESTAMP(3) DEFAULT TIMESTAMP '2024-01-02 03:04:05.125')",
     "CREATE TABLE literal_default (k INT, a DATETIME(3) DEFAULT (CAST('2024-01-02 03:04:05.125' AS DATETIME(6))))",
     datetime.datetime(2024, 1, 2, 3, 4, 5, 125000)),
]


@pytest.mark.parametrize("source, sql, text, expected", LITERAL_DEFAULTS)
def test_a_timestamp_literal_default_keeps_its_places_on_mariadb(m, mariadb, source, sql, text, expected):
    assert m.transpile(sql, read=source, write="mysql", unsupported_level="raise") == [text]
    try:
        for statement in (text, "ALTER TABLE literal_default ADD COLUMN b INT", "INSERT INTO literal_default (k) VALUES (1)"):
            mariadb.execute(statement)
        rows = [tuple(row) for row in mariadb.execute("SELECT a FROM literal_default")]
    finally:
        mariadb.execute("DROP TABLE IF EXISTS literal_default")
    assert rows == [(expected,)]


# The MySQL family's quotient keeps div_precision_increment places, 4 by default (the servers
# here may run with more): the counts hold every place at the default too.
EPOCH_PLACES = [
    ("bigquery", "SELECT UNIX_SECONDS(TIMESTAMP '2024-02-29 13:05:09.999999'), "
                 "UNIX_MILLIS(TIMESTAMP '2024-02-29 13:05:09.9999999')", (1709211909, 1709211909999)),
    ("postgres", "SELECT EXTRACT(EPOCH FROM TIMESTAMP '2024-02-29 13:05:09.999999'), "
                 "EXTRACT(SECOND FROM TIMESTAMP '2024-02-29 13:05:59.999999')",
     (decimal.Decimal("1709211909.999999"), decimal.Decimal("59.999999"))),
]


@pytest.mark.parametrize("source, sql, expected", EPOCH_PLACES)
def test_counts_of_seconds_keep_their_places_at_mariadbs_default_division(m, mariadb, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="mysql", unsupported_level="raise")
    mariadb.execute("SET SESSION div_precision_increment = 4")
    try:
        [row] = mariadb.execute(written)
    finally:
        mariadb.execute("SET SESSION div_precision_increment = DEFAULT")
    assert tuple(row) == expected, written
