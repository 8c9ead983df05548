"""T-SQL's DATETIME2(p) rounds the second to p places (seven by default, more spelled in a text
are refused). The places are kept where the target's timestamp takes them, and noted where it
keeps six whatever is asked; a text whose fraction has more places than the target keeps is
noted. PostgreSQL rounds as T-SQL does: run there against T-SQL's documented values."""

import datetime
import warnings

import pytest

from engines import differential, session
from engines.loading import fixed_tables
from transpiled import check

# (text, places, T-SQL's value)
ROUNDED = [
    ("2024-01-02 03:04:05.1234567", 3, datetime.datetime(2024, 1, 2, 3, 4, 5, 123000)),
    ("2024-01-02 03:04:05.1235", 3, datetime.datetime(2024, 1, 2, 3, 4, 5, 124000)),
    ("2024-01-02 03:04:05.5", 0, datetime.datetime(2024, 1, 2, 3, 4, 6)),
    ("2024-12-31 23:59:59.996", 2, datetime.datetime(2025, 1, 1)),
    ("2024-01-02 03:04:05.123456", 6, datetime.datetime(2024, 1, 2, 3, 4, 5, 123456)),
]

NOTHING = fixed_tables("fidelity_datetime2_places")


@pytest.fixture(scope="module")
def postgres():
    return differential.engine_databases(session, NOTHING)["postgres"]


def test_datetime2_places_round_on_postgres_as_tsql_does(m, postgres):
    sql = "SELECT " + ", ".join(f"CAST('{text}' AS DATETIME2({places}))" for text, places, _ in ROUNDED)
    [written] = m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")
    assert [tuple(row) for row in postgres.execute(written)] == [tuple(value for *_, value in ROUNDED)], written


# T-SQL's DATETIME counts 1/300 of a second: (text, T-SQL's value).
DATETIME_ROUNDED = [
    ("2024-01-02 03:04:05.001", datetime.datetime(2024, 1, 2, 3, 4, 5)),
    ("2024-01-02 03:04:05.002", datetime.datetime(2024, 1, 2, 3, 4, 5, 3000)),
    ("2024-01-02 03:04:05.005", datetime.datetime(2024, 1, 2, 3, 4, 5, 7000)),
    ("2024-01-02 03:04:05.009", datetime.datetime(2024, 1, 2, 3, 4, 5, 10000)),
    ("2024-01-02 03:04:05.12", datetime.datetime(2024, 1, 2, 3, 4, 5, 120000)),
    ("2024-01-02 03:04:05", datetime.datetime(2024, 1, 2, 3, 4, 5)),
]


def test_datetime_texts_round_on_postgres_as_tsql_does(m, postgres):
    sql = "SELECT " + ", ".join(f"CAST('{text}' AS DATETIME)" for text, _ in DATETIME_ROUNDED)
    [written] = m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")
    assert [tuple(row) for row in postgres.execute(written)] == [tuple(value for _, value in DATETIME_ROUNDED)], written


_FEW_PLACES = "a DATETIME2 that rounds the second to fewer than six places"
_TEXT_PLACES = "a DATETIME2 text with more places of the second than the target keeps"
_SEVENTH_PLACE = "a T-SQL timestamp value's seventh place of the second, which the target's timestamp drops,"

WRITTEN = [
    ("tsql", "postgres", "SELECT CAST(x AS DATETIME2(3)), CAST(x AS DATETIME2(0))",
     "SELECT CAST(x AS TIMESTAMP(3)), CAST(x AS TIMESTAMP(0))"),
    # A value's seventh place is dropped where the target's timestamp keeps six; a date, a
    # timestamp of fewer places, GETDATE()'s DATETIME or a text of six places holds none.
    *[("tsql", target, f"SELECT CAST(x AS {tsql_type})", f"!Unsupported: {_SEVENTH_PLACE} is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("oracle", "oracle"))
      for tsql_type in ("DATETIME2", "DATETIME2(7)", "DATETIMEOFFSET")],
    ("tsql", "postgres", "SELECT CAST(SYSDATETIME() AS DATETIME2)", f"!Unsupported: {_SEVENTH_PLACE} is not supported in postgresql"),
    ("tsql", "postgres", "SELECT CAST(CAST(x AS DATE) AS DATETIME2), CAST(GETDATE() AS DATETIME2), "
     "CAST(CAST(x AS DATETIME2(3)) AS DATETIME2), CAST(CAST(x AS DATETIME) AS DATETIME2), "
     "CAST('2024-01-02 03:04:05.123456' AS DATETIME2)",
     "SELECT CAST(CAST(x AS DATE) AS TIMESTAMP), CAST(CURRENT_TIMESTAMP AS TIMESTAMP), "
     "CAST(CAST(x AS TIMESTAMP(3)) AS TIMESTAMP), CAST(CAST(x AS TIMESTAMP) AS TIMESTAMP), "
     "CAST('2024-01-02 03:04:05.123456' AS TIMESTAMP)"),
    # Trino's zoned timestamp and Snowflake's keep seven places.
    ("tsql", "trino", "SELECT CAST(x AS DATETIMEOFFSET)", "SELECT CAST(x AS TIMESTAMP(7) WITH TIME ZONE)"),
    ("tsql", "snowflake", "SELECT CAST(x AS DATETIME2)", "SELECT CAST(x AS TIMESTAMP)"),
    # SMALLDATETIME rounds to the minute: a value or a text with seconds is noted, a date or a
    # text of whole minutes is kept.
    *[("tsql", target, sql, f"!Unsupported: a SMALLDATETIME, which rounds the seconds to the minute, is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("fabric", "fabric"))
      for sql in ("SELECT CAST(x AS SMALLDATETIME)", "SELECT CAST('2024-01-02 03:04:35' AS SMALLDATETIME)",
                  "SELECT CAST('2024-01-02 03:04:00.5' AS SMALLDATETIME)")],
    ("tsql", "postgres", "SELECT CAST(CAST(x AS DATE) AS SMALLDATETIME), CAST('2024-01-02 03:04' AS SMALLDATETIME), "
     "CAST('2024-01-02 03:04:00.000' AS SMALLDATETIME), CAST('2024-01-02' AS SMALLDATETIME)",
     "SELECT CAST(CAST(x AS DATE) AS TIMESTAMP), CAST('2024-01-02 03:04' AS TIMESTAMP), "
     "CAST('2024-01-02 03:04:00.000' AS TIMESTAMP), CAST('2024-01-02' AS TIMESTAMP)"),
    ("tsql", "mysql", "SELECT CAST(x AS DATETIME2(3)), CAST(x AS DATETIME2(0))", "SELECT CAST(x AS DATETIME(3)), CAST(x AS DATETIME)"),
    ("tsql", "fabric", "SELECT CAST(x AS DATETIME2(3))", "SELECT CAST(x AS DATETIME2(3))"),
    ("tsql", "trino", "SELECT CAST(x AS DATETIME2(2))", "SELECT CAST(x AS TIMESTAMP(2))"),
    ("tsql", "clickhouse", "SELECT CAST(x AS DATETIME2(3))", "SELECT CAST(x AS DateTime64(3))"),
    *[("tsql", target, "SELECT CAST(x AS DATETIME2(3))", f"!Unsupported: {_FEW_PLACES} is not supported in {target}")
      for target in ("bigquery", "spark", "databricks", "hive", "duckdb", "sqlite")],
    # Seven places: six are kept by most targets, nine by Snowflake; a seventh place that is 0
    # is no place.
    *[("tsql", target, "SELECT CAST('2024-01-02 03:04:05.1234567' AS DATETIME2)", f"!Unsupported: {_TEXT_PLACES} is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("fabric", "fabric"), ("bigquery", "bigquery"))],
    ("tsql", "postgres", "SELECT CAST('2024-01-02 03:04:05.12345678' AS DATETIMEOFFSET)",
     f"!Unsupported: {_TEXT_PLACES} is not supported in postgresql"),
    ("tsql", "snowflake", "SELECT CAST('2024-01-02 03:04:05.1234567' AS DATETIME2)",
     "SELECT CAST('2024-01-02 03:04:05.1234567' AS TIMESTAMP)"),
    ("tsql", "postgres", "SELECT CAST('2024-01-02 03:04:05.1234560' AS DATETIME2(7))",
     "SELECT CAST('2024-01-02 03:04:05.1234560' AS TIMESTAMP)"),
    # SQLite's DATETIME keeps no fraction; ClickHouse's DateTime64 the places named, cutting the
    # rest where T-SQL rounds them.
    ("tsql", "sqlite", "SELECT CAST('2024-01-02 03:04:05.5' AS DATETIME2)", f"!Unsupported: {_TEXT_PLACES} is not supported in sqlite"),
    ("tsql", "sqlite", "SELECT CAST('2024-01-02 03:04:05' AS DATETIME2)", "SELECT DATETIME('2024-01-02 03:04:05')"),
    ("tsql", "clickhouse", "SELECT CAST('2024-01-02 03:04:05.1234567' AS DATETIME2)",
     "SELECT CAST('2024-01-02 03:04:05.1234567' AS DateTime64(7))"),
    ("tsql", "clickhouse", "SELECT CAST('2024-01-02 03:04:05.1235' AS DATETIME2(3))",
     f"!Unsupported: {_TEXT_PLACES} is not supported in clickhouse"),
    ("tsql", "clickhouse", "SELECT CAST('2024-01-02 03:04:05.1230' AS DATETIME2(3))",
     "SELECT CAST('2024-01-02 03:04:05.1230' AS DateTime64(3))"),
    # A value's places: ClickHouse's DateTime keeps none and Trino's TIMESTAMP three, but both take
    # the places asked; Presto's and Athena's timestamps keep three, SQLite's DATETIME none.
    ("tsql", "clickhouse", "SELECT CAST(x AS DATETIME2), CAST(x AS DATETIME2(7)), CAST(x AS DATETIME2(6))",
     "SELECT CAST(x AS DateTime64(7)), CAST(x AS DateTime64(7)), CAST(x AS DateTime64(6))"),
    ("tsql", "clickhouse", "CREATE TABLE t (a DATETIME2, b DATETIME2(6))", "CREATE TABLE t (a DateTime64(7), b DateTime64(6))"),
    ("tsql", "trino", "SELECT CAST(x AS DATETIME2), CAST(x AS DATETIME2(6))", "SELECT CAST(x AS TIMESTAMP(7)), CAST(x AS TIMESTAMP(6))"),
    *[("tsql", target, "SELECT CAST(x AS DATETIME2)",
       f"!Unsupported: a DATETIME2 that keeps places of the second past the millisecond is not supported in {target}")
      for target in ("presto", "athena")],
    *[("tsql", "sqlite", sql,
       "!Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, is not supported in sqlite")
      for sql in ("SELECT CAST(x AS DATETIME2)", "SELECT CAST(x AS DATETIME2(7))")],
    # A column's type is no cast: SQLite keeps the text as written.
    ("tsql", "sqlite", "CREATE TABLE t (a DATETIME2)", "CREATE TABLE t (a TIMESTAMP(7))"),
    # T-SQL's DATETIME rounds to 1/300 of a second: another dialect's DATETIME, or a timestamp of
    # its places, is DATETIME2 of the source's places (none in the MySQL family's DATETIME).
    ("mysql", "tsql", "SELECT CAST(x AS DATETIME), CAST(x AS DATETIME(3)), CAST('2024-01-02 03:04:05.5' AS DATETIME)",
     "SELECT CAST(x AS DATETIME2(0)), CAST(x AS DATETIME2(3)), CAST('2024-01-02 03:04:05.5' AS DATETIME2(0))"),
    ("mysql", "tsql", "CREATE TABLE t (a DATETIME(6), b DATETIME, c TIMESTAMP(3))",
     "CREATE TABLE t (a DATETIME2(6), b DATETIME2(0), c DATETIME2(3))"),
    ("postgres", "tsql", "CREATE TABLE t (a TIMESTAMP(3), b TIMESTAMP(0))", "CREATE TABLE t (a DATETIME2(3), b DATETIME2(0))"),
    *[(source, "tsql", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS DATETIME2(6))") for source in ("duckdb", "redshift")],
    ("mysql", "fabric", "SELECT CAST(x AS DATETIME(3))", "SELECT CAST(x AS DATETIME2(3))"),
    # The MySQL family's DATETIME rounds to whole seconds, Fabric's DATETIME2 of the places named
    # too; a T-SQL column of seven places is noted where the target's type keeps six, and TIME's
    # places are named within what the target's TIME takes.
    ("mysql", "fabric", "CREATE TABLE t (a DATETIME, b DATETIME(6))", "CREATE TABLE t (a DATETIME2(0), b DATETIME2(6))"),
    ("mysql", "fabric", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS DATETIME2(0))"),
    *[("mysql", target, "CREATE TABLE t (a TIMESTAMP, b TIMESTAMP(3))", "CREATE TABLE t (a DATETIME2(0), b DATETIME2(3))")
      for target in ("tsql", "fabric")],
    # MySQL's TIME is an elapsed time too (-838:59:59 to 838:59:59), which a time of day does not hold.
    *[("mysql", target, "CREATE TABLE t (c TIME, d TIME(2))",
       f"!Unsupported: MySQL's TIME past a day or below zero (it holds -838:59:59 to 838:59:59) is not supported in {target}")
      for target in ("tsql", "fabric")],
    ("doris", "tsql", "SELECT CAST(x AS DATETIME), CAST(x AS TIME)", "SELECT CAST(x AS DATETIME2(0)), CAST(x AS TIME(0))"),
    ("tsql", "fabric", "CREATE TABLE t (a DATETIME, b DATETIME2(3))", "CREATE TABLE t (a DATETIME2(6), b DATETIME2(3))"),
    *[("tsql", target, f"CREATE TABLE t (a {column})",
       f"!Unsupported: a T-SQL column's seventh place of the second, which the target's type drops, is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("mysql", "mysql"), ("fabric", "fabric"))
      for column in ("DATETIME2", "DATETIME2(7)", "DATETIMEOFFSET(7)") if (target, column) != ("fabric", "DATETIMEOFFSET(7)")],
    ("tsql", "postgres", "CREATE TABLE t (a DATETIME2(6), b DATETIME2(3))", "CREATE TABLE t (a TIMESTAMP, b TIMESTAMP(3))"),
    ("tsql", "trino", "CREATE TABLE t (a DATETIME2(7))", "CREATE TABLE t (a TIMESTAMP(7))"),
    ("tsql", "mysql", "CREATE TABLE t (a TIME(3), b TIME(6))", "CREATE TABLE t (a TIME(3), b TIME(6))"),
    ("postgres", "duckdb", "SELECT CAST(x AS TIME(6)), CAST(x AS TIME)", "SELECT CAST(x AS TIME), CAST(x AS TIME)"),
    ("tsql", "tsql", "SELECT CAST(x AS DATETIME)", "SELECT CAST(x AS DATETIME)"),
    # A DATETIME text whose rounding carries into the second, or a finer timestamp made one.
    *[("tsql", target, "SELECT CAST('2024-01-02 03:04:05.999' AS DATETIME)",
       f"!Unsupported: a T-SQL DATETIME text rounded to 1/300 of a second is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("fabric", "fabric"))],
    ("tsql", "postgres", "SELECT CAST(CAST(x AS DATETIME2(3)) AS DATETIME)",
     "!Unsupported: a T-SQL DATETIME of a finer timestamp, rounded to 1/300 of a second, is not supported in postgresql"),
    ("tsql", "fabric", "SELECT CAST('2024-01-02 03:04:05.005' AS DATETIME)", "SELECT CAST('2024-01-02 03:04:05.007' AS DATETIME2(6))"),
    # Snowflake's timestamps keep nine places, T-SQL's DATETIME2 seven.
    ("snowflake", "tsql", "SELECT CAST(x AS TIMESTAMP(9))",
     "!Unsupported: a timestamp's digits of the second beyond the seventh is not supported in tsql"),
]


def test_datetime2_places_are_kept_or_noted():
    check(row + ("raise",) for row in WRITTEN)


# TIME(7) is refused by MySQL and DuckDB, whose TIME takes no places; PostgreSQL keeps six.
@pytest.mark.parametrize("source, target, sql, feature", [
    *[("tsql", target, "CREATE TABLE t (a TIME(7))", "a time's digits of the second beyond the sixth")
      for target in ("postgres", "duckdb", "mysql")],
    ("postgres", "duckdb", "SELECT CAST(x AS TIME(3))", "a time that rounds the second to fewer than six places"),
])
def test_time_places_the_target_cannot_keep_are_refused(m, source, target, sql, feature):
    name = {"postgres": "postgresql"}.get(target, target)
    with pytest.raises(m.GenerateError, match=f"{feature} is not supported in {name}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
    with warnings.catch_warnings(record=True):
        warnings.simplefilter("always")
        [written] = m.transpile(sql, read=source, write=target)
    assert "TIME(7)" not in written and (target != "duckdb" or "TIME(" not in written)


def test_snowflake_datetime_past_seven_places_is_noted_for_tsql(m):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile("SELECT CAST(x AS DATETIME)", read="snowflake", write="tsql") == ["SELECT CAST(x AS DATETIME2(7))"]
    assert "a timestamp's digits of the second beyond the seventh" in [str(w.message) for w in caught]
