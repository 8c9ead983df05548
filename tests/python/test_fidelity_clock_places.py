"""The current time with places of the second: MySQL's NOW(3), CURTIME(2), UTC_TIMESTAMP(3) and
kin, and the others' CURRENT_TIMESTAMP(p), LOCALTIMESTAMP(p) and LOCALTIME(p). A target whose
call takes the places is given them; DuckDB's clock is cut to them, SQLite's written by its %f
(three places at most), T-SQL's SYSDATETIME cast to a DATETIME2 or TIME of them; elsewhere the
places are noted. The values change by the moment, so the engines are held to what does not:
that each call runs and the length of the text MySQL writes for it."""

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
    # A call of places no form keeps is noted.
    *[(source, target, sql, "!" + note(f"the current time to {places} places of the second", target), "raise")
      for source, target, sql, places in (("mysql", "sqlite", "SELECT NOW(6)", 6), ("mysql", "bigquery", "SELECT NOW(2)", 2),
                                          ("mysql", "spark", "SELECT NOW(2)", 2), ("mysql", "spark", "SELECT CURTIME(3)", 3),
                                          ("postgres", "hive", "SELECT CURRENT_TIMESTAMP(3)", 3),
                                          ("mysql", "snowflake", "SELECT UTC_TIMESTAMP(3)", 3))],
]


def test_the_current_time_keeps_its_places_or_is_noted():
    check(WRITTEN)

