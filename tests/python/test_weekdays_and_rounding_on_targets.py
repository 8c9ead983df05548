"""Weekday parts and float rounding written for targets whose own calls count or round
otherwise: the exact text, and the values where the target runs here."""

import datetime
import sqlite3

from transpiled import check

WRITTEN = [
    # SQLite's and ClickHouse's EXTRACT have no ISO weekday or week (nor ClickHouse's a day of
    # the year): their own forms count them.
    ("postgres", "sqlite", "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISODOW FROM d) FROM t",
     "SELECT CAST((CAST(STRFTIME('%j', DATE(d, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1 AS INTEGER), "
     "(((CAST(STRFTIME('%w', d) AS INTEGER) + 6) % 7) + 1) FROM t"),
    ("postgres", "clickhouse", "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISODOW FROM d), EXTRACT(DOY FROM d) FROM t",
     "SELECT toISOWeek(d), DAYOFWEEK(d), DAYOFYEAR(d) FROM t"),
    ("spark", "clickhouse", "SELECT EXTRACT(WEEK FROM d) FROM t", "SELECT toISOWeek(d) FROM t"),
    ("snowflake", "clickhouse", "SELECT EXTRACT(WEEK FROM d) FROM t",
     "!Unsupported: Snowflake's week, set by the session is not supported in clickhouse", "raise"),
    # MySQL's EXTRACT has no weekday part: PostgreSQL's DATE_PART('dow') is its DAYOFWEEK less one.
    ("postgres", "mysql", "SELECT DATE_PART('dow', d), DATE_PART('isodow', d) FROM t",
     "SELECT (DAYOFWEEK(d) - 1), (WEEKDAY(d) + 1) FROM t"),
    # T-SQL's weekday counts from Sunday 1 as MySQL's does, Snowflake's from Sunday 0.
    ("tsql", "mysql", "SELECT DATEPART(dw, d)", "SELECT DAYOFWEEK(d)"),
    ("snowflake", "mysql", "SELECT DATE_PART(dow, d)", "SELECT (DAYOFWEEK(d) - 1)"),
    # T-SQL's DATEPART(WEEKDAY) follows SET DATEFIRST: a weekday from Sunday 0 is counted from
    # the ISO weekday, which @@DATEFIRST corrects; PostgreSQL's and Redshift's DATE_PART stays a double.
    ("postgres", "tsql", "SELECT DATE_PART('dow', d), EXTRACT(DOW FROM d)",
     "SELECT CAST(((((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7) AS FLOAT), "
     "((((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7)", "raise"),
    ("redshift", "tsql", "SELECT DATE_PART(dow, d)",
     "SELECT CAST(((((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7) AS FLOAT)", "raise"),
    *((source, target, "SELECT DATE_PART(dow, d)", "SELECT ((((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7)")
      for source in ("snowflake", "duckdb") for target in ("tsql", "fabric")),
    ("tsql", "tsql", "SELECT DATEPART(dw, d)", "SELECT DATEPART(WEEKDAY, d)"),
    # Oracle's own day numbers follow the session's territory; the days since TRUNC(d, 'IW'),
    # the ISO week's Monday, count the same in every one.
    ("mysql", "oracle", "SELECT DAYOFWEEK(d), DAYOFWEEK_ISO(d) FROM t",
     "SELECT (MOD(TRUNC(d) - TRUNC(d, 'IW') + 1, 7) + 1), (TRUNC(d) - TRUNC(d, 'IW') + 1) FROM t"),
    ("spark", "oracle", "SELECT DAYOFWEEK(d) FROM t", "SELECT (MOD(TRUNC(d) - TRUNC(d, 'IW') + 1, 7) + 1) FROM t"),
    ("postgres", "oracle", "SELECT EXTRACT(DOW FROM d), EXTRACT(ISODOW FROM d), EXTRACT(MONTH FROM d) FROM t",
     "SELECT MOD(TRUNC(d) - TRUNC(d, 'IW') + 1, 7), (TRUNC(d) - TRUNC(d, 'IW') + 1), EXTRACT(MONTH FROM d) FROM t"),
    # The ISO weekday counts from Monday 1, not from Sunday.
    ("snowflake", "bigquery", "SELECT DATE_PART('dayofweek_iso', d) FROM t",
     "SELECT ((MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7)) + 1) FROM t"),
    ("postgres", "hive", "SELECT EXTRACT(ISODOW FROM d) FROM t", "SELECT (((DAYOFWEEK(d) + 5) % 7) + 1) FROM t"),
    # Snowflake's names of it are PostgreSQL's ISODOW and MySQL's WEEKDAY from 0; Redshift's
    # EXTRACT has no ISODOW, so it is counted from DOW.
    *[("snowflake", target, "SELECT DATE_PART('dayofweek_iso', d), DATE_PART(dow_iso, d) FROM t", f"SELECT {iso}, {iso} FROM t")
      for target, iso in [("postgres", "EXTRACT(ISODOW FROM d)"), ("mysql", "(WEEKDAY(d) + 1)"),
                          ("redshift", "(((EXTRACT(DOW FROM d) + 6) % 7) + 1)")]],
    ("postgres", "redshift", "SELECT EXTRACT(ISODOW FROM d) FROM t", "SELECT (((EXTRACT(DOW FROM d) + 6) % 7) + 1) FROM t"),
    # A part named by a national or escape string is the part its text names; an escape string
    # with a backslash is only known once read, so it is noted.
    ("postgres", "mysql", "SELECT DATE_PART(E'year', d), DATE_PART(N'mm', d), DATE_PART(E'isodow', d) FROM t",
     "SELECT EXTRACT(YEAR FROM d), EXTRACT(MONTH FROM d), (WEEKDAY(d) + 1) FROM t"),
    ("postgres", "tsql", "SELECT DATE_PART(E'year', d), DATE_PART(N'second', d) FROM t",
     "SELECT CAST(DATEPART(year, d) AS FLOAT), CAST(DATEPART(SECOND, d) + DATEPART(MICROSECOND, d) / 1000000.0 AS FLOAT) "
     "FROM t"),
    *[("postgres", target, "SELECT DATE_PART(E'dow', d), DATE_PART(N'year', d) FROM t", out, "raise")
      for target, out in [("sqlite", "SELECT CAST(STRFTIME('%w', d) AS INTEGER), CAST(STRFTIME('%Y', d) AS INTEGER) FROM t"),
                          ("duckdb", "SELECT EXTRACT(DAYOFWEEK FROM d), EXTRACT(YEAR FROM d) FROM t")]],
    *[("postgres", target, r"SELECT DATE_PART(E'y\x65ar', d) FROM t",
       f"!Unsupported: a date part named by an escape string with a backslash is not supported in {target}", "raise")
      for target in ("mysql", "tsql", "sqlite")],
    # A part of no name is only known when the query runs; it is not read as DAY.
    *[("snowflake", target, "SELECT DATE_PART(NULL, d) FROM t",
       f"!Unsupported: a date part that is not a name (NULL, a number or an expression) is not supported in {target}",
       "raise") for target in ("mysql", "tsql", "spark")],
    # PostgreSQL and MySQL round a double's tie to the even neighbour; these targets' ROUND takes
    # it away from zero.
    *[("postgres", target, "SELECT ROUND(CAST(x AS DOUBLE PRECISION)), ROUND(x) FROM t",
       f"SELECT CASE WHEN ABS(CAST(x AS {double}) - ROUND(CAST(x AS {double}), 0)) = 0.5 "
       f"THEN 2 * ROUND((CAST(x AS {double}) / 2), 0) ELSE ROUND(CAST(x AS {double}), 0) END, ROUND(x) FROM t")
      for target, double in [("snowflake", "DOUBLE"), ("bigquery", "FLOAT64"),
                             ("spark", "DOUBLE"), ("databricks", "DOUBLE"), ("hive", "DOUBLE"), ("trino", "DOUBLE"),
                             ("presto", "DOUBLE"), ("athena", "DOUBLE")]],
    # DuckDB's ROUND_EVEN takes the tie to the even neighbour.
    ("postgres", "duckdb", "SELECT ROUND(CAST(x AS DOUBLE PRECISION)), ROUND(x) FROM t",
     "SELECT ROUND_EVEN(CAST(x AS DOUBLE), 0), ROUND(x) FROM t"),
    ("mysql", "duckdb", "SELECT ROUND(2.5E0), ROUND(x * 1E0, 1) FROM t",
     "SELECT ROUND_EVEN(2.5E0, 0), ROUND_EVEN(x * 1E0 * 10, 0) / 10 FROM t"),
    # PostgreSQL rounds only a NUMERIC to places, a tie away from zero: MySQL's float to places
    # is the NUMERIC of its digits with the tie taken to the even neighbour; to a whole number
    # PostgreSQL's ROUND of a double is MySQL's. A value of unknown type to places is made a
    # NUMERIC, which an exact one is alike, and noted, as a double would round otherwise.
    ("mysql", "postgres", "SELECT ROUND(CAST(x AS DOUBLE), 2), ROUND(2.5E0), ROUND(x * 1E0, -1) FROM t",
     "SELECT CASE WHEN ABS(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 100 - ROUND(CAST(CAST(x AS DOUBLE PRECISION) "
     "AS DECIMAL) * 100, 0)) = 0.5 THEN 2 * ROUND(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 100 * 0.5, 0) "
     "ELSE ROUND(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 100, 0) END * 0.01, ROUND(CAST(2.5E0 AS DOUBLE PRECISION)), "
     "CASE WHEN ABS(CAST(x * 1E0 AS DECIMAL) * 0.1 - ROUND(CAST(x * 1E0 AS DECIMAL) * 0.1, 0)) = 0.5 "
     "THEN 2 * ROUND(CAST(x * 1E0 AS DECIMAL) * 0.1 * 0.5, 0) ELSE ROUND(CAST(x * 1E0 AS DECIMAL) * 0.1, 0) END * 10 FROM t",
     "raise"),
    # MySQL's quotient of exact numbers is exact: 2.5000, whose tie goes up.
    ("mysql", "postgres", "SELECT ROUND(x), ROUND(CAST(x AS DECIMAL(5, 2)), 1), ROUND(5 / 2) FROM t",
     "SELECT ROUND(x), ROUND(CAST(x AS DECIMAL(5, 2)), 1), "
     "ROUND(CAST(ROUND(CAST(5 AS DECIMAL) / NULLIF(2, 0), 4) AS DECIMAL)) FROM t", "raise"),
    ("mysql", "postgres", "SELECT ROUND(x, 2) FROM t", "SELECT ROUND(CAST(x AS DECIMAL), 2) FROM t"),
    ("mysql", "postgres", "SELECT ROUND(x, 2) FROM t",
     "!Unsupported: ROUND to places of a value that may be a double, as the source computes it, is not supported in "
     "postgresql", "raise"),
    # MariaDB and ClickHouse round a double's tie to the even neighbour themselves.
    ("postgres", "mysql", "SELECT ROUND(CAST(x AS DOUBLE PRECISION))", "SELECT ROUND(CAST(x AS DOUBLE))"),
    ("postgres", "clickhouse", "SELECT ROUND(CAST(x AS DOUBLE PRECISION))", "SELECT ROUND(CAST(x AS Nullable(Float64)))"),
]


def test_weekdays_and_rounding_written_for_targets():
    check(WRITTEN)


# A Sunday, a Monday and a Saturday.
DAYS = ["2024-01-07", "2024-01-08", "2024-01-13"]
WEEKDAYS = [(0, 7), (1, 1), (6, 6)]
WEEKDAY_SQL = "SELECT DATE_PART('dow', CAST('{day}' AS DATE)), DATE_PART('isodow', CAST('{day}' AS DATE))"


def weekdays(m, cursor, target):
    found = []
    for day in DAYS:
        cursor.execute(m.transpile(WEEKDAY_SQL.format(day=day), "postgres", target, unsupported_level="raise")[0])
        found.append(tuple(int(v) for v in cursor.fetchone()))
    return found


def test_postgres_weekdays_on_mariadb(m, postgres, mariadb):
    assert weekdays(m, postgres.cursor(), "postgres") == WEEKDAYS
    assert weekdays(m, mariadb.cursor(), "mysql") == WEEKDAYS
    # Redshift's count from DOW reads on PostgreSQL as well.
    assert weekdays(m, postgres.cursor(), "redshift") == WEEKDAYS


# Snowflake's ISO weekday and a year named by an escape string, on each engine.
def test_snowflake_iso_weekday_and_escaped_year_on_engines(m, postgres, mariadb):
    def value(cursor, sql, source, target):
        cursor.execute(m.transpile(sql, source, target, unsupported_level="raise")[0])
        return int(cursor.fetchone()[0])

    for cursor, target in [(postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]:
        iso = [value(cursor, f"SELECT DATE_PART('dayofweek_iso', CAST('{day}' AS DATE))", "snowflake", target) for day in DAYS]
        assert iso == [7, 1, 6]
        assert value(cursor, "SELECT DATE_PART(E'year', CAST('2024-01-07' AS DATE))", "postgres", target) == 2024
    # SQLite has no DATE_PART: the weekday from Sunday 0 is its %w.
    on_sqlite = sqlite3.connect(":memory:").cursor()
    assert [value(on_sqlite, f"SELECT DATE_PART(E'dow', CAST('{day}' AS DATE))", "postgres", "sqlite") for day in DAYS] == \
        [value(postgres.cursor(), f"SELECT DATE_PART('dow', CAST('{day}' AS DATE))", "postgres", "postgres") for day in DAYS]


# MariaDB's ROUND of a double keeps PostgreSQL's even ties, so it is written as it stands.
ROUNDS = "SELECT ROUND(CAST(2.5 AS DOUBLE PRECISION)), ROUND(CAST(3.5 AS DOUBLE PRECISION)), ROUND(CAST(-0.5 AS DOUBLE PRECISION))"


def test_postgres_float_ties_on_mariadb(m, postgres, mariadb):
    for cursor, target in [(postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]:
        cursor.execute(m.transpile(ROUNDS, "postgres", target)[0])
        assert [float(v) for v in cursor.fetchone()] == [2.0, 4.0, 0.0]


def test_postgres_iso_weeks_and_weekdays_on_sqlite(m):
    # Days around three New Years, where ISO weeks 52, 53 and 1 meet.
    days = [datetime.date(2020, 12, 25) + datetime.timedelta(n) for n in range(0, 800, 3)]
    sql = m.transpile("SELECT EXTRACT(WEEK FROM d), EXTRACT(ISODOW FROM d) FROM t", "postgres", "sqlite")[0]
    cursor = sqlite3.connect(":memory:").cursor()
    cursor.execute("CREATE TABLE t (d TEXT)")
    cursor.executemany("INSERT INTO t VALUES (?)", [(day.isoformat(),) for day in days])
    assert cursor.execute(sql).fetchall() == [(day.isocalendar()[1], day.isoweekday()) for day in days]
