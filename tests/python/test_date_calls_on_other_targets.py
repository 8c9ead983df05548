"""SQLite's TIME and JULIANDAY and PostgreSQL's AGE on other targets: the exact text, notes
where no form keeps the value, and SQLite's own values given back by PostgreSQL and MariaDB."""

import sqlite3

import pytest

from transpiled import check, target_name

CALLS = "SELECT TIME(d), JULIANDAY(d) FROM t"

WRITTEN = [
    # SQLite divides its whole milliseconds by 86400000.0: the same steps give the same double.
    ("sqlite", "postgres", CALLS,
     "SELECT TO_CHAR(CAST(d AS TIME), 'HH24:MI:SS'), "
     "CAST(EXTRACT(EPOCH FROM CAST(d AS TIMESTAMP)) * 1000 + 210866760000000 AS DOUBLE PRECISION) / 86400000 FROM t"),
    # MySQL's day number, TO_DAYS, starts 1721059.5 days later; the seconds divide as a double.
    ("sqlite", "mysql", CALLS,
     "SELECT TIME_FORMAT(d, '%H:%i:%s'), TO_DAYS(d) + TIME_TO_SEC(TIME(d)) / 86400E0 + 1721059.5 FROM t"),
    ("sqlite", "duckdb", CALLS,
     "SELECT STRFTIME(CAST('1970-01-01' AS DATE) + CAST(d AS TIME), '%H:%M:%S'), "
     "CAST(EPOCH_MS(CAST(d AS TIMESTAMP)) + 210866760000000 AS DOUBLE) / 86400000 FROM t"),
    # 'now' (in UTC) and modifiers are noted.
    ("sqlite", "postgres", "SELECT TIME('now')",
     "!Unsupported: SQLite's TIME of 'now' or with modifiers is not supported in postgresql", "raise"),
    ("sqlite", "mysql", "SELECT JULIANDAY(d, '+1 day')",
     "!Unsupported: SQLite's JULIANDAY of 'now' or with modifiers is not supported in mysql", "raise"),
    # Modifiers have forms on PostgreSQL, MySQL and DuckDB only: elsewhere they are noted.
    *[("sqlite", target, sql, f"!Unsupported: SQLite's {name} with modifiers is not supported in {target}", "raise")
      for target in ("trino", "bigquery", "tsql", "spark")
      for name, sql in (("DATE", "SELECT DATE(d, '+1 day')"), ("DATETIME", "SELECT DATETIME(d, '+1.5 seconds')"),
                        ("TIME", "SELECT TIME(d, '+1 hour')"), ("JULIANDAY", "SELECT JULIANDAY(d, 'start of day')"))],
    *[("sqlite", target, "SELECT STRFTIME('%Y', d, '+1 day')",
       f"!Unsupported: SQLite's STRFTIME with modifiers is not supported in {target_name(target)}", "raise")
      for target in ("trino", "bigquery")],
    # There STRFTIME formats the value the modifiers move; a modifier or format with no form
    # there is noted on the call as written.
    ("sqlite", "postgres", "SELECT STRFTIME('%Y', d, '+1 day')", "SELECT TO_CHAR(CAST(d AS TIMESTAMP) + INTERVAL '1 DAY', 'YYYY')"),
    ("sqlite", "mysql", "SELECT STRFTIME('%Y', d, '+1 day')", "SELECT DATE_FORMAT(DATE_ADD(d, INTERVAL 1 DAY), '%Y')"),
    ("sqlite", "duckdb", "SELECT STRFTIME('%Y', 'now', '+1 day')",
     "SELECT STRFTIME(CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' + INTERVAL 1 DAY AS TIMESTAMP), '%Y')"),
    *[("sqlite", target, "SELECT STRFTIME('%Y', d, 'weekday 0')",
       f"!Unsupported: the SQLite date modifier 'weekday 0' is not supported in {target_name(target)}", "raise")
      for target in ("postgres", "mysql", "duckdb")],
    ("sqlite", "mysql", "SELECT STRFTIME('%H:%M:%f', d, '+1 second')",
     "!Unsupported: SQLite's %f of the seconds with three places is not supported in mysql", "raise"),
    ("sqlite", "postgres", "SELECT STRFTIME('%H:%M:%f', d, '+1 second')",
     "SELECT TO_CHAR((CAST(CAST(d AS TIMESTAMP) + INTERVAL '1 SECOND' AS TIMESTAMP) + CAST(LEAST(ROUND(EXTRACT(MICROSECOND "
     "FROM CAST(CAST(d AS TIMESTAMP) + INTERVAL '1 SECOND' AS TIMESTAMP)) / 1000.0) * 1000, 59999000) - EXTRACT(MICROSECOND "
     "FROM CAST(CAST(d AS TIMESTAMP) + INTERVAL '1 SECOND' AS TIMESTAMP)) AS BIGINT) * INTERVAL '1 MICROSECOND'), "
     "'HH24:MI:SS.MS')", "raise"),
    # AGE's years, months and days have an equal in DuckDB only.
    ("postgres", "duckdb", "SELECT AGE(a, b), AGE(a)", "SELECT AGE(a, b), AGE(a)"),
    ("postgres", "mysql", "SELECT AGE(a, b)",
     "!Unsupported: PostgreSQL's AGE, an interval of years, months and days is not supported in mysql", "raise"),
    ("postgres", "snowflake", "SELECT AGE(a)",
     "!Unsupported: PostgreSQL's AGE, an interval of years, months and days is not supported in snowflake", "raise"),
    # Calls kept by name where the target has none of that name.
    *[("snowflake", target, "SELECT MONTHS_BETWEEN(a, b)",
       f"!Unsupported: MONTHS_BETWEEN is not supported in {target}", "raise") for target in ("tsql", "bigquery", "clickhouse")],
    *[("clickhouse", target, "SELECT formatDateTime(d, '%M')", f"!Unsupported: FORMATDATETIME is not supported in {name}",
       "raise") for target, name in [("postgres", "postgresql"), ("sqlite", "sqlite")]],
    ("clickhouse", "mysql", "SELECT formatDateTime(d, '%M')", "SELECT DATE_FORMAT(d, '%M')", "raise"),
    *[("tsql", target, "SELECT ISDATE(x)", f"!Unsupported: ISDATE is not supported in {name}", "raise")
      for target, name in [("postgres", "postgresql"), ("mysql", "mysql"), ("sqlite", "sqlite")]],
    ("snowflake", "postgres", "SELECT CONVERT_TIMEZONE('UTC', ts)",
     "!Unsupported: CONVERT_TIMEZONE with two arguments is not supported in postgresql", "raise"),
    *[("snowflake", target, "SELECT CONVERT_TIMEZONE('UTC', 'Europe/Paris', ts)",
       f"!Unsupported: CONVERT_TIMEZONE is not supported in {target}", "raise")
      for target in ("sqlite", "tsql", "bigquery", "clickhouse", "oracle")],
    ("snowflake", "trino", "SELECT CONVERT_TIMEZONE('UTC', ts)",
     "!Unsupported: CONVERT_TIMEZONE with two arguments is not supported in trino", "raise"),
    ("snowflake", "databricks", "SELECT CONVERT_TIMEZONE('UTC', ts)", "SELECT CONVERT_TIMEZONE('UTC', ts)", "raise"),
    ("snowflake", "mysql", "SELECT CONVERT_TIMEZONE('UTC', 'Europe/Paris', ts)",
     "SELECT CONVERT_TZ(ts, 'UTC', 'Europe/Paris')", "raise"),
    # Spark's rounding flag: kept where MONTHS_BETWEEN takes it, the two-argument difference elsewhere.
    ("spark", "databricks", "SELECT MONTHS_BETWEEN(a, b, FALSE)", "SELECT MONTHS_BETWEEN(a, b, FALSE)", "raise"),
    ("spark", "trino", "SELECT MONTHS_BETWEEN(a, b, FALSE)", "SELECT DATE_DIFF('MONTH', b, a)"),
    ("spark", "snowflake", "SELECT MONTHS_BETWEEN(a, b, FALSE)", "SELECT MONTHS_BETWEEN(a, b)", "raise"),
    ("oracle", "trino", "SELECT MONTHS_BETWEEN(a, b)",
     "!Unsupported: MONTHS_BETWEEN's fraction of a month is not supported in trino", "raise"),
    ("spark", "hive", "SELECT MONTHS_BETWEEN(a, b, TRUE)", "SELECT MONTHS_BETWEEN(a, b)", "raise"),
]


def test_date_calls_written_for_targets():
    check(WRITTEN)


# Midnight, a time with seconds, the epoch and a day long before it.
MOMENTS = ["2024-03-05 00:00:00", "2024-03-05 13:45:10", "1970-01-01 00:00:00", "1601-12-31 06:00:00"]
ON_MOMENT = "SELECT TIME(d), JULIANDAY(d) FROM (SELECT '{}' AS d) AS t"


def sqlite_values():
    cursor = sqlite3.connect(":memory:").cursor()
    return [tuple(cursor.execute(ON_MOMENT.format(moment)).fetchone()) for moment in MOMENTS]


def values_on(m, cursor, target):
    found = []
    for moment in MOMENTS:
        cursor.execute(m.transpile(ON_MOMENT.format(moment), "sqlite", target)[0])
        time, day = cursor.fetchone()
        found.append((time, day))
    return found


def same_values(found, expected):
    assert [time for time, _ in found] == [time for time, _ in expected]
    assert [float(day) for _, day in found] == pytest.approx([day for _, day in expected], abs=1e-6)


def test_sqlite_time_and_julian_day_on_postgres(m, postgres):
    same_values(values_on(m, postgres.cursor(), "postgres"), sqlite_values())


def test_sqlite_time_and_julian_day_on_mariadb(m, mariadb):
    same_values(values_on(m, mariadb.cursor(), "mysql"), sqlite_values())


# MySQL's FROM_UNIXTIME is NULL before 1970 (PostgreSQL's TO_TIMESTAMP counts back from it) and
# a time from the epoch on.
SECONDS = [-10, -0.5, 0, 1700000010]


def test_mysql_seconds_before_the_epoch_on_postgres(m, postgres, mariadb):
    def nulls(cursor, target):
        found = []
        for x in SECONDS:
            cursor.execute(m.transpile(f"SELECT FROM_UNIXTIME(x) IS NULL FROM (SELECT {x} AS x) AS t", "mysql", target)[0])
            found.append(bool(cursor.fetchone()[0]))
        return found

    assert nulls(postgres.cursor(), "postgres") == nulls(mariadb.cursor(), "mysql") == [True, True, False, False]


# Additions built from calls to a column of unknown type keep the time of day its text holds,
# and a date stays a date; MariaDB gives MySQL's own values.
ADDITIONS = [
    ("mysql", "SELECT DATE_ADD(d, INTERVAL 1 DAY), DATE_SUB(d, INTERVAL 1 MONTH), DATE_ADD(d, INTERVAL 1 MONTH) FROM t"),
    ("snowflake", "SELECT DATEADD(day, 1, d), DATEADD(month, -1, d), DATEADD(month, 1, d) FROM t"),
    ("tsql", "SELECT DATEADD(day, 1, d), DATEADD(month, -1, d), DATEADD(month, 1, d) FROM t"),
]
ADDED = {
    "2024-01-31 10:20:30": ["2024-02-01 10:20:30", "2023-12-31 10:20:30", "2024-02-29 10:20:30"],
    "2024-01-31": ["2024-02-01", "2023-12-31", "2024-02-29"],
}


def added(m, cursor, source, sql, target, stored):
    on_value = sql.replace(" FROM t", f" FROM (SELECT '{stored}' AS d) AS t")
    cursor.execute(m.transpile(on_value, source, target, unsupported_level="raise")[0])
    return [str(v) for v in cursor.fetchone()]


def test_call_additions_on_sqlite_keep_the_stored_time(m):
    cursor = sqlite3.connect(":memory:").cursor()
    for source, sql in ADDITIONS:
        for stored, expected in ADDED.items():
            assert added(m, cursor, source, sql, "sqlite", stored) == expected, (source, stored)


def test_mysql_call_additions_are_mysqls_values(m, mariadb):
    source, sql = ADDITIONS[0]
    for stored, expected in ADDED.items():
        # MariaDB writes a text's time with its (zero) microseconds.
        found = [v.removesuffix(".000000") for v in added(m, mariadb.cursor(), source, sql, "mysql", stored)]
        assert found == expected


# StarRocks' DATE_DIFF(unit, a, b) is a minus b in whole units elapsed; every target gets the
# operands in the order that keeps the sign.
STARROCKS_DIFFS = "SELECT DATE_DIFF('day', a, b), DATE_DIFF('month', a, b) FROM t"
STARROCKS_WRITTEN = [
    ("starrocks", "postgres", STARROCKS_DIFFS,
     "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(a AS TIMESTAMP) - CAST(b AS TIMESTAMP)) / 86400) AS BIGINT), "
     "CAST(TRUNC(EXTRACT(YEAR FROM AGE(a, b)) * 12 + EXTRACT(MONTH FROM AGE(a, b))) AS BIGINT) FROM t"),
    # DuckDB's DATE_DIFF counts boundaries crossed, its DATE_SUB whole units.
    ("starrocks", "duckdb", STARROCKS_DIFFS, "SELECT DATE_SUB('DAY', b, a), DATE_SUB('MONTH', b, a) FROM t"),
    ("starrocks", "trino", STARROCKS_DIFFS, "SELECT DATE_DIFF('DAY', b, a), DATE_DIFF('MONTH', b, a) FROM t"),
    # Snowflake's and T-SQL's DATEDIFF counts boundaries: the whole units come from the
    # microseconds, and from the months less one where the end's day and time fall short.
    ("starrocks", "snowflake", STARROCKS_DIFFS,
     "SELECT CAST((DATEDIFF(MICROSECOND, b, a) - DATEDIFF(MICROSECOND, b, a) % 86400000000) / 86400000000 AS BIGINT), "
     "(DATEDIFF(MONTH, b, a) - CASE WHEN DATEDIFF(MONTH, b, a) > 0 AND TO_CHAR(CAST(a AS TIMESTAMP), 'DD hh24:mi:ss.ff6') "
     "< TO_CHAR(CAST(b AS TIMESTAMP), 'DD hh24:mi:ss.ff6') THEN 1 ELSE CASE WHEN DATEDIFF(MONTH, b, a) < 0 AND "
     "TO_CHAR(CAST(a AS TIMESTAMP), 'DD hh24:mi:ss.ff6') > TO_CHAR(CAST(b AS TIMESTAMP), 'DD hh24:mi:ss.ff6') THEN -1 "
     "ELSE 0 END END) FROM t"),
    ("starrocks", "tsql", STARROCKS_DIFFS,
     "SELECT (DATEDIFF_BIG(MICROSECOND, b, a) / 86400000000), (DATEDIFF(MONTH, b, a) - CASE WHEN DATEDIFF(MONTH, b, a) > 0 "
     "AND FORMAT(CAST(a AS DATETIME2), 'dd HH:mm:ss.ffffff') < FORMAT(CAST(b AS DATETIME2), 'dd HH:mm:ss.ffffff') THEN 1 "
     "ELSE CASE WHEN DATEDIFF(MONTH, b, a) < 0 AND FORMAT(CAST(a AS DATETIME2), 'dd HH:mm:ss.ffffff') > "
     "FORMAT(CAST(b AS DATETIME2), 'dd HH:mm:ss.ffffff') THEN -1 ELSE 0 END END) FROM t"),
    ("starrocks", "mysql", STARROCKS_DIFFS, "SELECT TIMESTAMPDIFF(DAY, b, a), TIMESTAMPDIFF(MONTH, b, a) FROM t"),
    ("starrocks", "bigquery", STARROCKS_DIFFS,
     "SELECT DIV(DATETIME_DIFF(CAST(a AS DATETIME), CAST(b AS DATETIME), MICROSECOND), 86400000000), "
     "(DATETIME_DIFF(CAST(a AS DATETIME), CAST(b AS DATETIME), MONTH) - CASE WHEN DATETIME_DIFF(CAST(a AS DATETIME), "
     "CAST(b AS DATETIME), MONTH) > 0 AND FORMAT_DATETIME('%d %H:%M:%E6S', CAST(a AS DATETIME)) < "
     "FORMAT_DATETIME('%d %H:%M:%E6S', CAST(b AS DATETIME)) THEN 1 ELSE CASE WHEN DATETIME_DIFF(CAST(a AS DATETIME), "
     "CAST(b AS DATETIME), MONTH) < 0 AND FORMAT_DATETIME('%d %H:%M:%E6S', CAST(a AS DATETIME)) > "
     "FORMAT_DATETIME('%d %H:%M:%E6S', CAST(b AS DATETIME)) THEN -1 ELSE 0 END END) FROM t"),
    ("starrocks", "starrocks", STARROCKS_DIFFS, STARROCKS_DIFFS),
]


def test_starrocks_date_diff_keeps_its_sign():
    check(STARROCKS_WRITTEN)


# (a, b, days, months) as StarRocks counts them: whole units elapsed from b to a.
STARROCKS_SPANS = [
    ("2024-03-05 10:00:00", "2024-03-01 12:00:00", 3, 0),
    ("2024-01-01 00:00:00", "2024-03-31 00:00:00", -90, -2),
    ("2024-05-31 00:00:00", "2024-02-29 00:00:00", 92, 3),
]


def starrocks_spans_on(m, cursor, target):
    found = []
    for a, b, _, _ in STARROCKS_SPANS:
        typed = "CAST('{}' AS TIMESTAMP)" if target == "postgres" else "'{}'"
        sql = STARROCKS_DIFFS.replace(" FROM t", f" FROM (SELECT {typed.format(a)} AS a, {typed.format(b)} AS b) AS t")
        cursor.execute(m.transpile(sql, "starrocks", target, unsupported_level="raise")[0])
        found.append(tuple(int(v) for v in cursor.fetchone()))
    return found


def test_starrocks_date_diff_on_postgres_and_sqlite(m, postgres):
    expected = [(days, months) for _, _, days, months in STARROCKS_SPANS]
    assert starrocks_spans_on(m, postgres.cursor(), "postgres") == expected
    assert starrocks_spans_on(m, sqlite3.connect(":memory:").cursor(), "sqlite") == expected


# BigQuery's DATE_DIFF counts the boundaries crossed (2024-01-31 to 2024-02-01 is a month),
# which the calendar fields give where the target's differences count whole units elapsed.
BIGQUERY_DIFFS = "SELECT DATE_DIFF(b, a, MONTH), DATE_DIFF(b, a, QUARTER), DATE_DIFF(b, a, YEAR) FROM t"
BIGQUERY_CALENDAR_SPAN = ("SELECT ((YEAR(b) - YEAR(a)) * 12 + (MONTH(b) - MONTH(a))), "
                          "((YEAR(b) - YEAR(a)) * 4 + (QUARTER(b) - QUARTER(a))), (YEAR(b) - YEAR(a)) FROM t")
BIGQUERY_DIFFS_WRITTEN = [("bigquery", target, BIGQUERY_DIFFS, BIGQUERY_CALENDAR_SPAN, "raise")
                          for target in ("mysql", "starrocks", "spark", "hive", "trino")]
# (a, b, months, quarters, years) as BigQuery counts them from a to b.
BIGQUERY_SPANS = [
    ("2024-01-31", "2024-02-01", 1, 0, 0),
    ("2023-12-31", "2024-01-01", 1, 1, 1),
    ("2024-05-15", "2024-01-20", -4, -1, 0),
    ("2022-03-01", "2024-03-31", 24, 8, 2),
]


def test_bigquery_date_diff_counts_boundaries_where_the_target_counts_whole_units():
    check(BIGQUERY_DIFFS_WRITTEN)


def bigquery_spans_on(m, cursor, target):
    found = []
    for a, b, *_ in BIGQUERY_SPANS:
        sql = BIGQUERY_DIFFS.replace(" FROM t", f" FROM (SELECT DATE '{a}' AS a, DATE '{b}' AS b) AS t")
        cursor.execute(m.transpile(sql, "bigquery", target, unsupported_level="raise")[0])
        found.append(tuple(int(v) for v in cursor.fetchone()))
    return found


def test_bigquery_date_diff_on_sqlite_and_mariadb(m, mariadb):
    expected = [(months, quarters, years) for _, _, months, quarters, years in BIGQUERY_SPANS]
    assert bigquery_spans_on(m, sqlite3.connect(":memory:").cursor(), "sqlite") == expected
    assert bigquery_spans_on(m, mariadb.cursor(), "mysql") == expected


# MySQL's TIMESTAMPDIFF counts whole units elapsed (2024-01-31 to 2024-02-01 is no month); the
# targets whose differences count boundaries get the whole units, the ones without a difference
# of that meaning a note.
ELAPSED_WRITTEN = [
    ("mysql", "tsql", "SELECT TIMESTAMPDIFF(HOUR, a, b), TIMESTAMPDIFF(MICROSECOND, a, b)",
     "SELECT (DATEDIFF_BIG(MICROSECOND, a, b) / 3600000000), DATEDIFF_BIG(MICROSECOND, a, b)"),
    ("mysql", "redshift", "SELECT TIMESTAMPDIFF(WEEK, a, b)", "SELECT (DATEDIFF(MICROSECOND, a, b) / 604800000000)"),
    ("mysql", "duckdb", "SELECT TIMESTAMPDIFF(SECOND, a, b), TIMESTAMPDIFF(DAY, a, b)",
     "SELECT DATE_SUB('SECOND', a, b), DATE_SUB('DAY', a, b)"),
    # Whole quarters and years are whole months divided down, toward zero.
    ("mysql", "redshift", "SELECT TIMESTAMPDIFF(YEAR, a, b)",
     "SELECT ((DATEDIFF(MONTH, a, b) - CASE WHEN DATEDIFF(MONTH, a, b) > 0 AND TO_CHAR(CAST(b AS TIMESTAMP), "
     "'DD HH24:MI:SS.US') < TO_CHAR(CAST(a AS TIMESTAMP), 'DD HH24:MI:SS.US') THEN 1 ELSE CASE WHEN DATEDIFF(MONTH, a, b) "
     "< 0 AND TO_CHAR(CAST(b AS TIMESTAMP), 'DD HH24:MI:SS.US') > TO_CHAR(CAST(a AS TIMESTAMP), 'DD HH24:MI:SS.US') "
     "THEN -1 ELSE 0 END END) / 12)"),
    ("mysql", "duckdb", "SELECT TIMESTAMPDIFF(QUARTER, a, b)",
     "SELECT CAST(TRUNC((DATE_DIFF('MONTH', a, b) - CASE WHEN DATE_DIFF('MONTH', a, b) > 0 AND "
     "STRFTIME(CAST(b AS TIMESTAMP), '%d %H:%M:%S.%f') < STRFTIME(CAST(a AS TIMESTAMP), '%d %H:%M:%S.%f') THEN 1 ELSE "
     "CASE WHEN DATE_DIFF('MONTH', a, b) < 0 AND STRFTIME(CAST(b AS TIMESTAMP), '%d %H:%M:%S.%f') > "
     "STRFTIME(CAST(a AS TIMESTAMP), '%d %H:%M:%S.%f') THEN -1 ELSE 0 END END) / 3) AS BIGINT)"),
    ("mysql", "snowflake", "SELECT TIMESTAMPDIFF(YEAR, a, b)",
     "SELECT TRUNC((DATEDIFF(MONTH, a, b) - CASE WHEN DATEDIFF(MONTH, a, b) > 0 AND TO_CHAR(CAST(b AS TIMESTAMP), "
     "'DD hh24:mi:ss.ff6') < TO_CHAR(CAST(a AS TIMESTAMP), 'DD hh24:mi:ss.ff6') THEN 1 ELSE CASE WHEN "
     "DATEDIFF(MONTH, a, b) < 0 AND TO_CHAR(CAST(b AS TIMESTAMP), 'DD hh24:mi:ss.ff6') > TO_CHAR(CAST(a AS TIMESTAMP), "
     "'DD hh24:mi:ss.ff6') THEN -1 ELSE 0 END END) / 12)"),
    # Spark's three-argument DATEDIFF is its TIMESTAMPDIFF.
    ("databricks", "fabric", "SELECT DATEDIFF(MINUTE, a, b)", "SELECT (DATEDIFF_BIG(MICROSECOND, a, b) / 60000000)"),
    ("mysql", "trino", "SELECT TIMESTAMPDIFF(MONTH, a, b)", "SELECT DATE_DIFF('MONTH', a, b)"),
    ("mysql", "spark", "SELECT TIMESTAMPDIFF(MONTH, a, b)", "SELECT TIMESTAMPDIFF(MONTH, a, b)"),
    # BigQuery's DATETIME_DIFF counts boundaries; DIV truncates toward zero.
    ("mysql", "bigquery", "SELECT TIMESTAMPDIFF(MONTH, a, b)",
     "SELECT (DATETIME_DIFF(CAST(b AS DATETIME), CAST(a AS DATETIME), MONTH) - CASE WHEN DATETIME_DIFF(CAST(b AS DATETIME), "
     "CAST(a AS DATETIME), MONTH) > 0 AND FORMAT_DATETIME('%d %H:%M:%E6S', CAST(b AS DATETIME)) < "
     "FORMAT_DATETIME('%d %H:%M:%E6S', CAST(a AS DATETIME)) THEN 1 ELSE CASE WHEN DATETIME_DIFF(CAST(b AS DATETIME), "
     "CAST(a AS DATETIME), MONTH) < 0 AND FORMAT_DATETIME('%d %H:%M:%E6S', CAST(b AS DATETIME)) > "
     "FORMAT_DATETIME('%d %H:%M:%E6S', CAST(a AS DATETIME)) THEN -1 ELSE 0 END END)", "raise"),
    ("spark", "bigquery", "SELECT TIMESTAMPDIFF(HOUR, a, b)",
     "SELECT DIV(DATETIME_DIFF(CAST(b AS DATETIME), CAST(a AS DATETIME), MICROSECOND), 3600000000)", "raise"),
    ("mysql", "clickhouse", "SELECT TIMESTAMPDIFF(DAY, a, b)",
     "!Unsupported: TIMESTAMPDIFF in whole units elapsed is not supported in clickhouse", "raise"),
    # Hive counts dates: whole days elapsed are one less where the end's time of day falls short.
    *((source, "hive", sql, "SELECT (DATEDIFF(b, a) - CASE WHEN DATEDIFF(b, a) > 0 AND SUBSTR(CAST(b AS STRING), 12) < "
       "SUBSTR(CAST(a AS STRING), 12) THEN 1 ELSE CASE WHEN DATEDIFF(b, a) < 0 AND SUBSTR(CAST(b AS STRING), 12) > "
       "SUBSTR(CAST(a AS STRING), 12) THEN -1 ELSE 0 END END)", "raise")
      for source, sql in (("spark", "SELECT TIMESTAMPDIFF(DAY, a, b)"), ("mysql", "SELECT TIMESTAMPDIFF(DAY, a, b)"),
                          ("databricks", "SELECT DATEDIFF(DAY, a, b)"))),
    ("mysql", "hive", "SELECT TIMESTAMPDIFF(SECOND, a, b)",
     "!Unsupported: DATEDIFF in whole SECOND units elapsed between values with fractions of a second is not supported "
     "in hive", "raise"),
    # Whole years elapsed are whole months elapsed, which MONTHS_BETWEEN counts but at month ends.
    ("spark", "hive", "SELECT TIMESTAMPDIFF(YEAR, a, b)",
     "!Unsupported: DATEDIFF in whole YEAR units elapsed to a month's end or an earlier time of day is not supported "
     "in hive", "raise"),
    ("databricks", "hive", "SELECT DATEDIFF(QUARTER, a, b)", "SELECT CAST(MONTHS_BETWEEN(b, a) / 3 AS INT)"),
    # Boundaries crossed are the source's own meaning: nothing changes.
    ("tsql", "snowflake", "SELECT DATEDIFF(MONTH, a, b)", "SELECT DATEDIFF(MONTH, a, b)"),
    # Trino's DATE_DIFF and DuckDB's DATE_SUB count whole units too, and from a start's day the
    # end's month lacks they count from its last day (2024-01-31 to 2024-02-29 is a month),
    # where TIMESTAMPDIFF finds none: the same count between them, a note on month units elsewhere.
    ("trino", "duckdb", "SELECT DATE_DIFF('month', a, b), DATE_DIFF('hour', a, b)",
     "SELECT DATE_SUB('MONTH', a, b), DATE_SUB('HOUR', a, b)"),
    ("duckdb", "trino", "SELECT DATE_SUB('month', a, b)", "SELECT DATE_DIFF('MONTH', a, b)"),
    ("presto", "tsql", "SELECT DATE_DIFF('hour', a, b)", "SELECT (DATEDIFF_BIG(MICROSECOND, a, b) / 3600000000)"),
    ("trino", "postgres", "SELECT DATE_DIFF('hour', a, b)", "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 3600) AS BIGINT)"),
    ("duckdb", "mysql", "SELECT DATE_SUB('day', a, b)", "SELECT TIMESTAMPDIFF(DAY, a, b)"),
    # MySQL's and PostgreSQL's month steps stop at a shorter month's end as Trino's count does: the
    # boundaries crossed, less one where the start moved on by them passes the end.
    ("trino", "mysql", "SELECT DATE_DIFF('month', a, b)",
     "SELECT ((EXTRACT(YEAR FROM b) * 12 + EXTRACT(MONTH FROM b) - (EXTRACT(YEAR FROM a) * 12 + EXTRACT(MONTH FROM a))) - "
     "CASE WHEN (EXTRACT(YEAR FROM b) * 12 + EXTRACT(MONTH FROM b) - (EXTRACT(YEAR FROM a) * 12 + EXTRACT(MONTH FROM a))) > 0 "
     "AND DATE_ADD(a, INTERVAL (EXTRACT(YEAR FROM b) * 12 + EXTRACT(MONTH FROM b) - (EXTRACT(YEAR FROM a) * 12 + "
     "EXTRACT(MONTH FROM a))) MONTH) > b THEN 1 ELSE CASE WHEN (EXTRACT(YEAR FROM b) * 12 + EXTRACT(MONTH FROM b) - "
     "(EXTRACT(YEAR FROM a) * 12 + EXTRACT(MONTH FROM a))) < 0 AND DATE_ADD(a, INTERVAL (EXTRACT(YEAR FROM b) * 12 + "
     "EXTRACT(MONTH FROM b) - (EXTRACT(YEAR FROM a) * 12 + EXTRACT(MONTH FROM a))) MONTH) < b THEN -1 ELSE 0 END END)",
     "raise"),
    ("trino", "sqlite", "SELECT DATE_DIFF('month', a, b)",
     "!Unsupported: DATE_DIFF in MONTH units ending on the last day of a shorter month is not supported in sqlite", "raise"),
    ("duckdb", "snowflake", "SELECT DATE_SUB('year', a, b)",
     "!Unsupported: DATE_DIFF in YEAR units ending on the last day of a shorter month is not supported in snowflake",
     "raise"),
    ("mysql", "trino", "SELECT TIMESTAMPDIFF(QUARTER, a, b)",
     "!Unsupported: TIMESTAMPDIFF in QUARTER units ending on the last day of a shorter month is not supported in trino",
     "raise"),
    ("trino", "bigquery", "SELECT DATE_DIFF('hour', a, b)",
     "SELECT DIV(DATETIME_DIFF(CAST(b AS DATETIME), CAST(a AS DATETIME), MICROSECOND), 3600000000)", "raise"),
    ("duckdb", "duckdb", "SELECT DATE_SUB('month', a, b)", "SELECT DATE_SUB('month', a, b)"),
]


def test_elapsed_units_on_other_targets():
    check(ELAPSED_WRITTEN)


# Spark's FROM_UTC_TIMESTAMP and TO_UTC_TIMESTAMP on PostgreSQL give Spark's wall-clock times
# whatever the session's zone, for a plain timestamp and for the current (zoned) one.
ZONE_SHIFTS = [
    ("SELECT FROM_UTC_TIMESTAMP('2024-01-01 10:00:00', 'Asia/Tokyo')", "SELECT TIMESTAMP '2024-01-01 19:00:00'"),
    ("SELECT TO_UTC_TIMESTAMP('2024-01-01 10:00:00', 'Asia/Tokyo')", "SELECT TIMESTAMP '2024-01-01 01:00:00'"),
    ("SELECT FROM_UTC_TIMESTAMP(CURRENT_TIMESTAMP(), 'Asia/Tokyo')",
     "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'Asia/Tokyo'"),
    ("SELECT TO_UTC_TIMESTAMP(CURRENT_TIMESTAMP(), 'Asia/Tokyo')",
     "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC' - INTERVAL '9 hours'"),
]


def test_spark_zone_shifts_on_postgres_follow_no_session_zone(m, postgres):
    cursor = postgres.cursor()
    for zone in ("UTC", "America/New_York"):
        cursor.execute(f"SET TIME ZONE '{zone}'")
        for sql, expected in ZONE_SHIFTS:
            cursor.execute(f"SELECT ({m.transpile(sql, 'spark', 'postgres', unsupported_level='raise')[0]}) = ({expected})")
            assert cursor.fetchone() == (True,), (zone, sql)
    cursor.execute("SET TIME ZONE 'UTC'")


# Snowflake's TIMESTAMP_TZ keeps the offset it was given and reads its parts, truncations, text
# and dates at that offset; PostgreSQL's and DuckDB's TIMESTAMPTZ and BigQuery's TIMESTAMP keep
# the instant alone and read it in the session's zone or in UTC. The instant itself, its epoch
# and its seconds, and a timestamp of another kind, are the same there.
# Snowflake's timestamps keep nine places of the second, the targets' six: noted as well.
OFFSET_READ = ("!Unsupported: reading a TIMESTAMP_TZ value's wall clock at its own offset; "
               "a timestamp's places of the second past the sixth is not supported in ")
OFFSET_TIMESTAMPS = [
    *[("snowflake", target, "SELECT EXTRACT(HOUR FROM x::TIMESTAMP_TZ)", OFFSET_READ + name, "raise")
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("bigquery", "bigquery"))],
    *[("snowflake", "postgres", sql, OFFSET_READ + "postgresql", "raise")
      for sql in ("SELECT DATE_PART(DAY, CAST(x AS TIMESTAMPTZ))", "SELECT HOUR(TO_TIMESTAMP_TZ(CAST(s AS TIMESTAMP)))",
                  "SELECT x::TIMESTAMP_TZ::DATE", "SELECT DATE_TRUNC('DAY', x::TIMESTAMP_TZ)",
                  "SELECT TO_CHAR(x::TIMESTAMP_TZ, 'YYYY-MM-DD')", "SELECT EXTRACT(TIMEZONE_HOUR FROM x::TIMESTAMP_TZ)")],
    ("snowflake", "postgres",
     "SELECT x::TIMESTAMP_TZ, EXTRACT(EPOCH FROM x::TIMESTAMP_TZ), SECOND(x::TIMESTAMP_TZ), "
     "EXTRACT(HOUR FROM x::TIMESTAMP_LTZ), EXTRACT(HOUR FROM x::TIMESTAMP_NTZ)",
     "SELECT CAST(x AS TIMESTAMPTZ), CAST(FLOOR(EXTRACT(EPOCH FROM CAST(x AS TIMESTAMPTZ))) AS BIGINT), FLOOR(EXTRACT(SECOND FROM "
     "CAST(x AS TIMESTAMPTZ))), EXTRACT(HOUR FROM CAST(x AS TIMESTAMPTZ)), EXTRACT(HOUR FROM CAST(x AS TIMESTAMP))",
     "warn"),
    # Trino's zoned timestamp keeps the zone it was given.
    ("snowflake", "trino", "SELECT EXTRACT(HOUR FROM x::TIMESTAMP_TZ)",
     "SELECT EXTRACT(HOUR FROM CAST(x AS TIMESTAMP(9) WITH TIME ZONE))", "raise"),
    ("snowflake", "postgres", "SELECT EXTRACT(HOUR FROM x::TIMESTAMP_TZ)",
     "SELECT EXTRACT(HOUR FROM CAST(x AS TIMESTAMPTZ))", "warn"),
]


def test_snowflake_offset_timestamps_read_at_their_offset_are_noted():
    check(OFFSET_TIMESTAMPS)



# CONVERT_TIMEZONE(from, to, ts): ts read as a wall clock in the first zone, shown in the second.
ZONE_CONVERSIONS = [
    ("snowflake", "postgres", "SELECT CONVERT_TIMEZONE('UTC', 'America/New_York', d) FROM t",
     "SELECT CAST(d AS TIMESTAMP) AT TIME ZONE 'UTC' AT TIME ZONE 'America/New_York' FROM t"),
    ("redshift", "trino", "SELECT CONVERT_TIMEZONE('UTC', 'Asia/Tokyo', d) FROM t",
     "SELECT CAST(AT_TIMEZONE(WITH_TIMEZONE(CAST(d AS TIMESTAMP(6)), 'UTC'), 'Asia/Tokyo') AS TIMESTAMP(6)) FROM t"),
    ("snowflake", "dune", "SELECT CONVERT_TIMEZONE('UTC', 'Asia/Tokyo', d) FROM t",
     "SELECT CAST(AT_TIMEZONE(WITH_TIMEZONE(CAST(d AS TIMESTAMP(9)), 'UTC'), 'Asia/Tokyo') AS TIMESTAMP(9)) FROM t"),
]


def test_zone_conversions_written_for_targets(m):
    check(ZONE_CONVERSIONS)
    for _, target, _, expected in ZONE_CONVERSIONS:
        assert m.transpile(expected, target, target) == [expected]


def test_snowflake_zone_conversion_on_postgres(m, postgres):
    sql = "SELECT CONVERT_TIMEZONE('UTC', 'America/New_York', '2024-07-01 12:00:00'), " \
          "CONVERT_TIMEZONE('Asia/Tokyo', 'UTC', '2024-01-01 09:30:00')"
    cursor = postgres.cursor()
    cursor.execute(m.transpile(sql, "snowflake", "postgres")[0])
    assert [str(v) for v in cursor.fetchone()] == ["2024-07-01 08:00:00", "2024-01-01 00:30:00"]


# AT TIME ZONE where the target has no such operator, or names zones otherwise.
AT_TIME_ZONE = [
    ("postgres", "hive", "SELECT d AT TIME ZONE 'America/New_York' FROM t",
     "SELECT FROM_UTC_TIMESTAMP(d, 'America/New_York') FROM t"),
    ("postgres", "clickhouse", "SELECT d AT TIME ZONE 'UTC' FROM t",
     "!Unsupported: AT TIME ZONE is not supported in clickhouse", "raise"),
    # T-SQL names its zones as Windows does.
    *[("postgres", target, "SELECT d AT TIME ZONE 'America/New_York' FROM t",
       f"!Unsupported: AT TIME ZONE a zone named by its IANA name is not supported in {target}", "raise")
      for target in ("tsql", "fabric")],
    ("tsql", "fabric", "SELECT d AT TIME ZONE 'Pacific Standard Time' FROM t",
     "SELECT d AT TIME ZONE 'Pacific Standard Time' FROM t", "raise"),
    # and no other engine reads a Windows name.
    *[("tsql", target, "SELECT d AT TIME ZONE 'Pacific Standard Time' FROM t",
       f"!Unsupported: AT TIME ZONE a zone named by its Windows name is not supported in {name}", "raise")
      for target, name in [("postgres", "postgresql"), ("snowflake", "snowflake")]],
    ("tsql", "postgres", "SELECT d AT TIME ZONE 'UTC' FROM t", "SELECT d AT TIME ZONE 'UTC' FROM t", "raise"),
]


def test_at_time_zone_written_for_targets():
    check(AT_TIME_ZONE)
