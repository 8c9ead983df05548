"""The current time with places of the second: MySQL's NOW(3), CURTIME(2), UTC_TIMESTAMP(3) and
kin, and the others' CURRENT_TIMESTAMP(p), LOCALTIMESTAMP(p) and LOCALTIME(p). A target whose
call takes the places is given them; DuckDB's clock is cut to them, SQLite's written by its %f
(three places at most), T-SQL's SYSDATETIME cast to a DATETIME2 or TIME of them; elsewhere the
places are noted. The values change by the moment, so the engines are held to what does not:
that each call runs and the length of the text MySQL writes for it."""

import sqlite3

import _trelvane_sql
from engines import known_values
from engines.loading import fixed_tables
from transpiled import check, note

NOTHING = fixed_tables("fidelity_clock_places")

CASES = [
    ("mysql", "SELECT NOW(3) IS NOT NULL, CURRENT_TIMESTAMP(2) IS NOT NULL, LOCALTIMESTAMP(1) IS NOT NULL, "
              "SYSDATE(0) IS NOT NULL, CURTIME(3) IS NOT NULL, UTC_TIMESTAMP(3) IS NOT NULL, UTC_TIME(2) IS NOT NULL",
     [(1, 1, 1, 1, 1, 1, 1)]),
    ("mysql", "SELECT NOW(6) IS NOT NULL, CURTIME(5) IS NOT NULL", [(1, 1)]),
    # MySQL writes all p places; its DATETIME of none has no point.
    ("mysql", "SELECT CHAR_LENGTH(CONCAT(NOW(3), '')), CHAR_LENGTH(CONCAT(NOW(0), '')), CHAR_LENGTH(CONCAT(NOW(1), ''))",
     [(23, 19, 21)]),
    ("postgres", "SELECT LOCALTIMESTAMP(3) IS NOT NULL, CURRENT_TIMESTAMP(0) IS NOT NULL, LOCALTIME(2) IS NOT NULL",
     [(True, True, True)]),
    # Clocks without places, with MySQL's empty parentheses: the target's own clock of the same
    # reading (MySQL's LOCALTIME is a date and time, its UTC_TIME and UTC_DATE UTC's).
    ("mysql", "SELECT LOCALTIMESTAMP() IS NOT NULL, CURRENT_TIMESTAMP() IS NOT NULL, CURRENT_TIME() IS NOT NULL, "
              "UTC_TIME() IS NOT NULL, UTC_DATE() IS NOT NULL, CURRENT_DATE() IS NOT NULL, LOCALTIME() IS NOT NULL",
     [(1, 1, 1, 1, 1, 1, 1)]),
    ("mysql", "SELECT CHAR_LENGTH(CONCAT(CAST(LOCALTIME() AS DATE), '')), CHAR_LENGTH(CONCAT(UTC_DATE(), '')), "
              "EXTRACT(HOUR FROM UTC_TIME()) BETWEEN 0 AND 23, EXTRACT(HOUR FROM LOCALTIME) BETWEEN 0 AND 23",
     [(10, 10, 1, 1)]),
]

REFUSED = {
    ("mysql", "SELECT NOW(6) IS NOT NULL, CURTIME(5) IS NOT NULL"): {
        "sqlite": note("the current time to 6 places of the second", "sqlite")},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(NOTHING, CASES, REFUSED, known_values.SOURCE_ENGINE))


WRITTEN = [
    # A target whose call takes the places is given them; PostgreSQL's NOW takes none, and MySQL's
    # times are its session's, PostgreSQL's and Trino's LOCALTIME.
    ("mysql", "postgres", "SELECT NOW(3), CURTIME(2), LOCALTIMESTAMP(1), UTC_TIMESTAMP(3)",
     "SELECT CURRENT_TIMESTAMP(3), LOCALTIME(2), LOCALTIMESTAMP(1), CURRENT_TIMESTAMP(3) AT TIME ZONE 'UTC'"),
    ("mysql", "trino", "SELECT NOW(3), CURTIME(2)", "SELECT CURRENT_TIMESTAMP(3), LOCALTIME(2)"),
    ("mysql", "snowflake", "SELECT NOW(3), CURTIME(2)", "SELECT CURRENT_TIMESTAMP(3), CURRENT_TIME(2)"),
    ("mysql", "clickhouse", "SELECT NOW(3), CURTIME(2)", "SELECT now64(3), toTime64(now64(2), 2)"),
    ("mysql", "mysql", "SELECT NOW(3), CURTIME(2)", "SELECT NOW(3), CURRENT_TIME(2)"),
    # Doris and StarRocks read NOW(p) and CURRENT_TIMESTAMP(p) as their clock of p places.
    *[(dialect, dialect, "SELECT CURRENT_TIMESTAMP(0), NOW(3), NOW()", "SELECT CURRENT_TIMESTAMP(0), CURRENT_TIMESTAMP(3), CURRENT_TIMESTAMP")
      for dialect in ("doris", "starrocks")],
    # DuckDB's clock keeps six places: cut to a second or a millisecond, else to a bucket.
    ("mysql", "duckdb", "SELECT NOW(3), NOW(0), NOW(6), SYSDATE(2), CURTIME(3), UTC_TIMESTAMP(1)",
     "SELECT DATE_TRUNC('MILLISECOND', CURRENT_TIMESTAMP), DATE_TRUNC('SECOND', CURRENT_TIMESTAMP), CURRENT_TIMESTAMP, "
     "TIME_BUCKET(INTERVAL 10000 MICROSECOND, CURRENT_TIMESTAMP), CAST(DATE_TRUNC('MILLISECOND', LOCALTIMESTAMP) AS TIME), "
     "TIME_BUCKET(INTERVAL 100000 MICROSECOND, CURRENT_TIMESTAMP AT TIME ZONE 'UTC')"),
    ("postgres", "duckdb", "SELECT CURRENT_TIMESTAMP(3), LOCALTIMESTAMP(0), LOCALTIME(2)",
     "SELECT DATE_TRUNC('MILLISECOND', CURRENT_TIMESTAMP), DATE_TRUNC('SECOND', LOCALTIMESTAMP), "
     "CAST(TIME_BUCKET(INTERVAL 10000 MICROSECOND, LOCALTIMESTAMP) AS TIME)"),
    ("mysql", "sqlite", "SELECT NOW(3), NOW(1), NOW(0), CURTIME(2)",
     "SELECT STRFTIME('%Y-%m-%d %H:%M:%f', 'now'), SUBSTR(STRFTIME('%Y-%m-%d %H:%M:%f', 'now'), 1, 21), CURRENT_TIMESTAMP, "
     "SUBSTR(STRFTIME('%H:%M:%f', 'now'), 1, 11)"),
    *[(source, "tsql", sql, "SELECT CAST(SYSDATETIME() AS DATETIME2(3)), CAST(SYSDATETIME() AS TIME(2))")
      for source, sql in (("mysql", "SELECT NOW(3), CURTIME(2)"), ("postgres", "SELECT LOCALTIMESTAMP(3), LOCALTIME(2)"))],
    ("mysql", "tsql", "SELECT UTC_TIMESTAMP(3)", "SELECT CAST(SYSUTCDATETIME() AS DATETIME2(3))"),
    ("mysql", "spark", "SELECT NOW(3), NOW(0), NOW(6)",
     "SELECT DATE_TRUNC('MILLISECOND', CURRENT_TIMESTAMP()), DATE_TRUNC('SECOND', CURRENT_TIMESTAMP()), CURRENT_TIMESTAMP()"),
    ("postgres", "databricks", "SELECT CURRENT_TIMESTAMP(3)", "SELECT DATE_TRUNC('MILLISECOND', CURRENT_TIMESTAMP())"),
    ("mysql", "bigquery", "SELECT NOW(6), NOW(3), LOCALTIMESTAMP(0)",
     "SELECT CURRENT_TIMESTAMP(), TIMESTAMP_TRUNC(CURRENT_TIMESTAMP(), MILLISECOND), DATETIME_TRUNC(CURRENT_DATETIME(), SECOND)"),
    ("mysql", "oracle", "SELECT SYSDATE(2), LOCALTIMESTAMP(3)", "SELECT CURRENT_TIMESTAMP(2), LOCALTIMESTAMP(3)"),
    # A clock without places, bare or with empty parentheses: the target's clock, bare where
    # it writes a keyword (PostgreSQL and DuckDB reject CURRENT_TIMESTAMP()).
    ("mysql", "postgres", "SELECT LOCALTIMESTAMP(), UTC_TIME(), CURRENT_DATE(), CURRENT_TIME(), LOCALTIME(), UTC_DATE, LOCALTIME",
     "SELECT LOCALTIMESTAMP, CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIME), CURRENT_DATE, LOCALTIME, LOCALTIMESTAMP, "
     "CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS DATE), LOCALTIMESTAMP"),
    ("mysql", "duckdb", "SELECT CURRENT_TIMESTAMP(), UTC_TIME(), CURRENT_TIME()",
     "SELECT CURRENT_TIMESTAMP, CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIME), LOCALTIME"),
    ("mysql", "sqlite", "SELECT LOCALTIMESTAMP(), LOCALTIME(), UTC_TIME(), UTC_DATE(), CURRENT_TIME()",
     "SELECT CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, TIME('now'), DATE('now'), CURRENT_TIME"),
    ("mysql", "tsql", "SELECT UTC_TIME(), UTC_DATE()",
     "SELECT CAST(SYSUTCDATETIME() AS TIME), CAST(SYSUTCDATETIME() AS DATE)"),
    ("mysql", "mysql", "SELECT LOCALTIME(), UTC_TIME(), CURRENT_DATE()", "SELECT LOCALTIME(), UTC_TIME(), CURRENT_DATE()"),
    *[(source, target, "SELECT CURRENT_TIMESTAMP(), LOCALTIME(), CURRENT_DATE()", written)
      for source in ("snowflake", "databricks")
      for target, written in (("postgres", "SELECT CURRENT_TIMESTAMP, LOCALTIME, CURRENT_DATE"),
                              ("duckdb", "SELECT CURRENT_TIMESTAMP, LOCALTIME, CURRENT_DATE"),
                              ("sqlite", "SELECT CURRENT_TIMESTAMP, CURRENT_TIME, CURRENT_DATE"),
                              ("mysql", "SELECT CURRENT_TIMESTAMP(), CURRENT_TIME(), CURRENT_DATE"))],
    ("databricks", "postgres", "SELECT LOCALTIMESTAMP()", "SELECT LOCALTIMESTAMP"),
    # BigQuery's own clocks and the other sources' names read from it take the same rule.
    *[("bigquery", target, "SELECT CURRENT_TIMESTAMP(), CURRENT_TIME(), LOCALTIMESTAMP(), LOCALTIME(), CURDATE()", written)
      for target, written in (("postgres", "SELECT CURRENT_TIMESTAMP, CURRENT_TIME, LOCALTIMESTAMP, LOCALTIME, CURRENT_DATE"),
                              ("duckdb", "SELECT CURRENT_TIMESTAMP, CURRENT_TIME, LOCALTIMESTAMP, LOCALTIME, CURRENT_DATE"),
                              ("sqlite", "SELECT CURRENT_TIMESTAMP, CURRENT_TIME, CURRENT_TIMESTAMP, CURRENT_TIME, CURRENT_DATE"),
                              ("bigquery", "SELECT CURRENT_TIMESTAMP(), CURRENT_TIME(), LOCALTIMESTAMP(), LOCALTIME(), CURDATE()"))],
    ("snowflake", "postgres", "SELECT CURRENT_TIME()", "SELECT LOCALTIME"),
    # A call of places no form keeps is noted.
    *[(source, target, sql, "!" + note(f"the current time to {places} places of the second", target), "raise")
      for source, target, sql, places in (("mysql", "sqlite", "SELECT NOW(6)", 6), ("mysql", "bigquery", "SELECT NOW(2)", 2),
                                          ("mysql", "spark", "SELECT NOW(2)", 2), ("mysql", "spark", "SELECT CURTIME(3)", 3),
                                          ("postgres", "hive", "SELECT CURRENT_TIMESTAMP(3)", 3),
                                          ("mysql", "snowflake", "SELECT UTC_TIMESTAMP(3)", 3))],
]


def test_the_current_time_keeps_its_places_or_is_noted():
    check(WRITTEN)



def test_bigquery_clocks_run_on_sqlite():
    # SQLite rejects CURRENT_TIMESTAMP() and has no LOCALTIMESTAMP or CURDATE.
    sql = _trelvane_sql.transpile("SELECT CURRENT_TIMESTAMP(), CURRENT_TIME(), LOCALTIMESTAMP(), LOCALTIME(), CURDATE()",
                                 read="bigquery", write="sqlite")[0]
    row = sqlite3.connect(":memory:").execute(sql).fetchone()
    assert [len(v) for v in row] == [19, 8, 19, 8, 10]
