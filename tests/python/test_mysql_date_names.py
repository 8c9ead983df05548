"""MySQL's date names (QUARTER, WEEKDAY, WEEK, MONTHNAME, DAYNAME, YEARWEEK, MAKEDATE) and the
date of its parts, MAKE_DATE, on targets that spell them otherwise: the exact text, and where the
target runs here, the values the source gives (MariaDB runs MySQL's own as the reference)."""

import sqlite3

from transpiled import check, written

NAMES = "SELECT QUARTER(d), WEEKDAY(d), WEEK(d), MONTHNAME(d), DAYNAME(d) FROM t"

WRITTEN = [
    ("mysql", "sqlite", NAMES,
     "SELECT CAST((CAST(STRFTIME('%m', d) AS INTEGER) + 2) / 3 AS INTEGER), ((CAST(STRFTIME('%w', d) AS INTEGER) + 6) % 7 + 1 - 1), "
     "((CAST(STRFTIME('%j', d) AS INTEGER) + 6 - CAST(STRFTIME('%w', d) AS INTEGER)) / 7), RTRIM(SUBSTRING('January  February March    April    May      June     July     "
     "August   SeptemberOctober  November December ', CAST(STRFTIME('%m', d) AS INTEGER) * 9 - 8, 9)), "
     "RTRIM(SUBSTRING('Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ', "
     "CAST(STRFTIME('%w', d) AS INTEGER) * 9 + 1, 9)) FROM t"),
    ("mysql", "postgres", NAMES,
     "SELECT EXTRACT(QUARTER FROM d), (CAST(EXTRACT(ISODOW FROM d) AS INT) - 1), "
     "((CAST(EXTRACT(DOY FROM d) AS INT) + 6 - CAST(EXTRACT(DOW FROM d) AS INT)) / 7), "
     "TO_CHAR(d, 'FMMonth'), TO_CHAR(d, 'FMDay') FROM t"),
    ("mysql", "duckdb", NAMES,
     "SELECT QUARTER(d), (ISODOW(d) - 1), CAST(STRFTIME(d, '%U') AS INT), STRFTIME(d, '%B'), STRFTIME(d, '%A') FROM t"),
    # T-SQL's weekday follows SET DATEFIRST: the ISO weekday is counted from it.
    ("mysql", "tsql", NAMES,
     "SELECT DATEPART(QUARTER, d), ((((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) - 1), "
     "((DATEPART(DAYOFYEAR, d) + 6 - (((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7) / 7), "
     "FORMAT(CAST(d AS DATETIME2), 'MMMM'), FORMAT(CAST(d AS DATETIME2), 'dddd') FROM t"),
    ("mysql", "fabric", "SELECT MONTHNAME(d), DAYNAME(d)", "SELECT DATENAME(MONTH, d), DATENAME(WEEKDAY, d)"),
    ("mysql", "bigquery", NAMES,
     "SELECT EXTRACT(QUARTER FROM d), (MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7) + 1 - 1), "
     "CAST(FLOOR((EXTRACT(DAYOFYEAR FROM d) + 6 - (EXTRACT(DAYOFWEEK FROM d) - 1)) / 7) AS INT64), "
     "FORMAT_DATE('%B', CAST(d AS DATE)), FORMAT_DATE('%A', CAST(d AS DATE)) FROM t"),
    ("mysql", "spark", NAMES,
     "SELECT QUARTER(d), WEEKDAY(d), CAST(FLOOR((DAYOFYEAR(d) + 6 - (DAYOFWEEK(d) - 1)) / 7) AS INT), "
     "DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM'), DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEEE') FROM t"),
    ("mysql", "trino", NAMES,
     "SELECT QUARTER(d), (DAY_OF_WEEK(d) - 1), ((DAY_OF_YEAR(d) + 6 - DAY_OF_WEEK(d) % 7) / 7), "
     "DATE_FORMAT(d, '%M'), DATE_FORMAT(d, '%W') FROM t"),
    # Snowflake's DAYNAME and MONTHNAME give three letters; its weekday numbers follow a session
    # setting, the ISO ones do not.
    ("mysql", "snowflake", NAMES,
     "SELECT QUARTER(d), (DAYOFWEEKISO(d) - 1), CAST(FLOOR((DAYOFYEAR(d) + 6 - DAYOFWEEKISO(d) % 7) / 7) AS INT), "
     "TO_CHAR(d, 'MMMM'), DECODE(DAYOFWEEKISO(d), 1, 'Monday', 2, 'Tuesday', 3, 'Wednesday', 4, 'Thursday', "
     "5, 'Friday', 6, 'Saturday', 7, 'Sunday') FROM t"),
    # YEARWEEK's week belongs to the year of its Sunday.
    ("mysql", "sqlite", "SELECT YEARWEEK(d)",
     "SELECT CAST(STRFTIME('%Y', DATE(d, '-6 days', 'weekday 0')) AS INTEGER) * 100 + "
     "(CAST(STRFTIME('%j', DATE(d, '-6 days', 'weekday 0')) AS INTEGER) + 6) / 7"),
    ("mysql", "postgres", "SELECT YEARWEEK(d)",
     "SELECT CAST(EXTRACT(YEAR FROM (CAST(d AS DATE) - CAST(EXTRACT(DOW FROM d) AS INT))) AS INT) * 100 + "
     "(CAST(EXTRACT(DOY FROM (CAST(d AS DATE) - CAST(EXTRACT(DOW FROM d) AS INT))) AS INT) + 6) / 7"),
    ("mysql", "trino", "SELECT YEARWEEK(d)",
     "SELECT EXTRACT(YEAR FROM DATE_ADD('DAY', CAST(-(DAY_OF_WEEK(CAST(d AS DATE)) % 7) AS BIGINT), CAST(d AS DATE))) "
     "* 100 + ((DAY_OF_YEAR(DATE_ADD('DAY', CAST(-(DAY_OF_WEEK(CAST(d AS DATE)) % 7) AS BIGINT), CAST(d AS DATE))) "
     "+ 6) / 7)", "raise"),
    # Elsewhere the Sunday is the day less its weekday from Sunday 0, in the target's own numbers.
    ("mysql", "duckdb", "SELECT YEARWEEK(d)",
     "SELECT EXTRACT(YEAR FROM CAST(CAST(d AS DATE) + INTERVAL (-(ISODOW(CAST(d AS DATE)) % 7)) DAY AS DATE)) * 100 + "
     "CAST(FLOOR((DAYOFYEAR(CAST(CAST(d AS DATE) + INTERVAL (-(ISODOW(CAST(d AS DATE)) % 7)) DAY AS DATE)) + 6) / 7) AS INT)"),
    ("mysql", "tsql", "SELECT YEARWEEK(d)",
     "SELECT DATEPART(YEAR, DATEADD(DAY, -((((DATEPART(WEEKDAY, CAST(d AS DATE)) + @@DATEFIRST - 2) % 7) + 1) % 7), "
     "CAST(d AS DATE))) * 100 + ((DATEPART(DAYOFYEAR, DATEADD(DAY, -((((DATEPART(WEEKDAY, CAST(d AS DATE)) + "
     "@@DATEFIRST - 2) % 7) + 1) % 7), CAST(d AS DATE))) + 6) / 7)"),
    ("mysql", "bigquery", "SELECT YEARWEEK(d)",
     "SELECT EXTRACT(YEAR FROM DATE_ADD(CAST(d AS DATE), INTERVAL -(EXTRACT(DAYOFWEEK FROM CAST(d AS DATE)) - 1) DAY)) "
     "* 100 + CAST(FLOOR((EXTRACT(DAYOFYEAR FROM DATE_ADD(CAST(d AS DATE), INTERVAL -(EXTRACT(DAYOFWEEK FROM "
     "CAST(d AS DATE)) - 1) DAY)) + 6) / 7) AS INT64)"),
    ("mysql", "snowflake", "SELECT YEARWEEK(d)",
     "SELECT DATE_PART(YEAR, DATEADD(DAY, -(DAYOFWEEKISO(CAST(d AS DATE)) % 7), CAST(d AS DATE))) * 100 + "
     "CAST(FLOOR((DAYOFYEAR(DATEADD(DAY, -(DAYOFWEEKISO(CAST(d AS DATE)) % 7), CAST(d AS DATE))) + 6) / 7) AS INT)"),
    ("mysql", "spark", "SELECT YEARWEEK(d)",
     "SELECT EXTRACT(year FROM DATE_ADD(CAST(d AS DATE), -(DAYOFWEEK(CAST(d AS DATE)) - 1))) * 100 + "
     "CAST(FLOOR((DAYOFYEAR(DATE_ADD(CAST(d AS DATE), -(DAYOFWEEK(CAST(d AS DATE)) - 1))) + 6) / 7) AS INT)"),
    # Mode 2 counts as 0 does. Weeks from Monday (odd modes) take the Monday; where week 1 is the
    # first with four days in the year (1, 3, 4, 6) the week's fourth day tells its year and number.
    ("mysql", "sqlite", "SELECT YEARWEEK(d, 2)",
     "SELECT CAST(STRFTIME('%Y', DATE(d, '-6 days', 'weekday 0')) AS INTEGER) * 100 + "
     "(CAST(STRFTIME('%j', DATE(d, '-6 days', 'weekday 0')) AS INTEGER) + 6) / 7"),
    ("mysql", "sqlite", "SELECT YEARWEEK(d, 3), YEARWEEK(d, 4)",
     "SELECT CAST(STRFTIME('%Y', DATE(d, '-6 days', 'weekday 1', '+3 days')) AS INTEGER) * 100 + "
     "(CAST(STRFTIME('%j', DATE(d, '-6 days', 'weekday 1', '+3 days')) AS INTEGER) + 6) / 7, "
     "CAST(STRFTIME('%Y', DATE(d, '-6 days', 'weekday 0', '+3 days')) AS INTEGER) * 100 + "
     "(CAST(STRFTIME('%j', DATE(d, '-6 days', 'weekday 0', '+3 days')) AS INTEGER) + 6) / 7"),
    ("mysql", "postgres", "SELECT YEARWEEK(d, 1)",
     "SELECT CAST(EXTRACT(YEAR FROM (CAST(d AS DATE) - (CAST(EXTRACT(ISODOW FROM d) AS INT) - 1) + 3)) AS INT) * 100 + "
     "(CAST(EXTRACT(DOY FROM (CAST(d AS DATE) - (CAST(EXTRACT(ISODOW FROM d) AS INT) - 1) + 3)) AS INT) + 6) / 7"),
    ("mysql", "snowflake", "SELECT YEARWEEK(d, 7)",
     "SELECT DATE_PART(YEAR, DATEADD(DAY, -(DAYOFWEEKISO(CAST(d AS DATE)) - 1), CAST(d AS DATE))) * 100 + "
     "CAST(FLOOR((DAYOFYEAR(DATEADD(DAY, -(DAYOFWEEKISO(CAST(d AS DATE)) - 1), CAST(d AS DATE))) + 6) / 7) AS INT)"),
    ("mysql", "duckdb", "SELECT YEARWEEK(d, 6)",
     "SELECT EXTRACT(YEAR FROM CAST(CAST(d AS DATE) + INTERVAL (3 - (ISODOW(CAST(d AS DATE)) % 7)) DAY AS DATE)) * 100 + "
     "CAST(FLOOR((DAYOFYEAR(CAST(CAST(d AS DATE) + INTERVAL (3 - (ISODOW(CAST(d AS DATE)) % 7)) DAY AS DATE)) + 6) / 7) AS INT)"),
    *[("mysql", "snowflake", sql, "!Unsupported: MySQL's YEARWEEK in a mode other than 0 to 7 is not supported in "
       "snowflake", "raise") for sql in ("SELECT YEARWEEK(d, m)", "SELECT YEARWEEK(d, 8)")],
    # Oracle's TRUNC to 'IW' is the ISO week's Monday in every territory; the Sunday before a day
    # is the Monday after it less one.
    ("mysql", "oracle", "SELECT YEARWEEK(d), YEARWEEK(d, 3) FROM t",
     "SELECT EXTRACT(YEAR FROM (TRUNC(d + 1, 'IW') - 1)) * 100 + "
     "TRUNC((TO_NUMBER(TO_CHAR((TRUNC(d + 1, 'IW') - 1), 'DDD')) + 6) / 7), "
     "EXTRACT(YEAR FROM (TRUNC(d, 'IW') + 3)) * 100 + TRUNC((TO_NUMBER(TO_CHAR((TRUNC(d, 'IW') + 3), 'DDD')) + 6) / 7) "
     "FROM t"),
    ("mysql", "oracle", "SELECT YEARWEEK(d, 8)",
     "!Unsupported: MySQL's YEARWEEK in a mode other than 0 to 7 is not supported in oracle", "raise"),
    *[("mysql", target, "SELECT YEARWEEK(d)", f"!Unsupported: MySQL's YEARWEEK is not supported in {target}", "raise")
      for target in ("redshift", "hive", "dune", "materialize", "cockroachdb", "exasol", "hana", "teradata", "vertica")],
    # Their own YEARWEEK counts in MySQL's modes.
    *[("mysql", target, "SELECT YEARWEEK(d), YEARWEEK(d, 3)", "SELECT YEARWEEK(d), YEARWEEK(d, 3)", "raise")
      for target in ("singlestore", "doris", "starrocks", "clickhouse")],
    # Only WEEK's default mode has a form.
    ("mysql", "postgres", "SELECT WEEK(d, 0)",
     "SELECT ((CAST(EXTRACT(DOY FROM d) AS INT) + 6 - CAST(EXTRACT(DOW FROM d) AS INT)) / 7)"),
    ("mysql", "postgres", "SELECT WEEK(d, 3)",
     "!Unsupported: MySQL's WEEK in a mode other than 0 is not supported in postgresql", "raise"),
    # EXTRACT(WEEK) is WEEK in mode 0; a target with no such count is noted.
    ("mysql", "postgres", "SELECT EXTRACT(WEEK FROM d)",
     "SELECT ((CAST(EXTRACT(DOY FROM d) AS INT) + 6 - CAST(EXTRACT(DOW FROM d) AS INT)) / 7)", "raise"),
    ("mysql", "tsql", "SELECT EXTRACT(WEEK FROM d)",
     "SELECT ((DATEPART(DAYOFYEAR, d) + 6 - (((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1) % 7) / 7)", "raise"),
    *[("mysql", "oracle", sql, "!Unsupported: MySQL's WEEK is not supported in oracle", "raise")
      for sql in ("SELECT WEEK(d)", "SELECT EXTRACT(WEEK FROM d)")],
    ("mysql", "tidb", "SELECT EXTRACT(WEEK FROM d), WEEK(d)", "SELECT EXTRACT(WEEK FROM d), WEEK(d)", "raise"),
    # Doris and StarRocks count WEEK and YEARWEEK by MySQL's modes.
    *[(source, target, "SELECT WEEK(d), YEARWEEK(d), YEARWEEK(d, 3)",
       written("mysql", target, "SELECT WEEK(d), YEARWEEK(d), YEARWEEK(d, 3)"), "raise")
      for source in ("doris", "starrocks") for target in ("postgres", "sqlite", "duckdb", "tsql")],
    *[(source, "trino", "SELECT WEEK(d, 3)", "!Unsupported: MySQL's WEEK in a mode other than 0 is not supported in trino",
       "raise") for source in ("doris", "starrocks")],
    # The Presto family's and DuckDB's WEEK is the ISO week, the MySQL family's WEEK in mode 3.
    *[(source, target, "SELECT WEEK(d)", "SELECT WEEK(d, 3)", "raise")
      for source in ("presto", "trino", "duckdb") for target in ("mysql", "tidb", "doris", "starrocks")],
    # An ISO week's EXTRACT(WEEK) too: the MySQL family's counts in mode 0.
    *[(source, target, "SELECT EXTRACT(WEEK FROM d)", "SELECT WEEK(d, 3)", "raise")
      for source in ("postgres", "duckdb", "trino", "spark") for target in ("mysql", "doris", "starrocks")],
    # Snowflake's week follows the session's WEEK_START and WEEK_OF_YEAR_POLICY.
    ("snowflake", "tsql", "SELECT EXTRACT(WEEK FROM d)",
     "!Unsupported: Snowflake's week, set by the session is not supported in tsql", "raise"),
    # The year's day n is January 1 plus n - 1 days; MySQL gives NULL for a day before the first.
    ("mysql", "sqlite", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN DATE(PRINTF('%04d-01-01', CAST(STRFTIME('%Y', d) AS INTEGER)), PRINTF('%+d days', n - 1)) END"),
    # SQLite's PRINTF writes a NULL year as 0000.
    ("mysql", "sqlite", "SELECT MAKEDATE(y, n)",
     "SELECT CASE WHEN n > 0 AND y >= 0 THEN DATE(PRINTF('%04d-01-01', CASE WHEN y < 0 THEN NULL ELSE CASE WHEN y < 70 "
     "THEN y + 2000 ELSE CASE WHEN y < 100 THEN y + 1900 ELSE y END END END), PRINTF('%+d days', n - 1)) END"),
    # PostgreSQL's year and day of the year from EXTRACT are numerics: the parts are made integers.
    ("mysql", "postgres", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN CAST(n AS INT) > 0 THEN MAKE_DATE(CAST(EXTRACT(YEAR FROM d) AS INT), 1, 1) + (CAST(n AS INT) - 1) END"),
    ("mysql", "tsql", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN DATEADD(DAY, n - 1, DATEFROMPARTS(YEAR(d), 1, 1)) END"),
    ("mysql", "bigquery", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN DATE_ADD(DATE(EXTRACT(YEAR FROM d), 1, 1), INTERVAL (n - 1) DAY) END"),
    ("mysql", "snowflake", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN DATEADD(DAY, n - 1, DATE_FROM_PARTS(YEAR(d), 1, 1)) END"),
    ("mysql", "spark", "SELECT MAKEDATE(YEAR(d), n)",
     "SELECT CASE WHEN n > 0 THEN DATE_ADD(MAKE_DATE(YEAR(d), 1, 1), n - 1) END"),
    ("mysql", "trino", "SELECT MAKEDATE(y, n)", "!Unsupported: MySQL's MAKEDATE is not supported in trino", "raise"),
    # A year below 100 is read as two digits, a date's own year as it is.
    ("mysql", "duckdb", "SELECT MAKEDATE(10, 1), MAKEDATE(99, 1), MAKEDATE(YEAR(d), 1)",
     "SELECT CASE WHEN 1 > 0 THEN CAST(MAKE_DATE(2010, 1, 1) + INTERVAL (1 - 1) DAY AS DATE) END, CASE WHEN 1 > 0 THEN "
     "CAST(MAKE_DATE(1999, 1, 1) + INTERVAL (1 - 1) DAY AS DATE) END, CASE WHEN 1 > 0 THEN "
     "CAST(MAKE_DATE(YEAR(d), 1, 1) + INTERVAL (1 - 1) DAY AS DATE) END"),
    ("mysql", "tsql", "SELECT MAKEDATE(y + 1, 1)",
     "SELECT CASE WHEN 1 > 0 THEN DATEADD(DAY, 1 - 1, DATEFROMPARTS(CASE WHEN y + 1 < 0 THEN NULL ELSE CASE WHEN y + 1 < 70 "
     "THEN (y + 1) + 2000 ELSE CASE WHEN y + 1 < 100 THEN (y + 1) + 1900 ELSE y + 1 END END END, 1, 1)) END"),
    ("mysql", "postgres", "SELECT MAKEDATE(-1, n)", "SELECT NULL"),
    ("postgres", "sqlite", "SELECT MAKE_DATE(y, m, d)", "SELECT DATE(PRINTF('%04d-%02d-%02d', y, m, d))"),
    ("postgres", "mysql", "SELECT MAKE_DATE(y, m, d)", "SELECT STR_TO_DATE(CONCAT_WS('-', y, m, d), '%Y-%m-%d')"),
    ("postgres", "snowflake", "SELECT MAKE_DATE(y, m, d)", "SELECT DATE_FROM_PARTS(y, m, d)"),
    ("postgres", "trino", "SELECT MAKE_DATE(y, m, d)",
     "!Unsupported: MAKE_DATE, a date from its parts is not supported in trino", "raise"),
    # MySQL's own target keeps them (MONTHNAME is its DATE_FORMAT).
    ("mysql", "mysql", NAMES, "SELECT QUARTER(d), WEEKDAY(d), WEEK(d), DATE_FORMAT(d, '%M'), DAYNAME(d) FROM t"),
]


def test_mysql_date_names_written_for_targets():
    check(WRITTEN)


# A Monday, Sundays opening a week 1 and (2024) following a week 0, a Saturday and a Tuesday at
# the years' ends.
DAYS = ["2024-01-01", "2024-01-07", "2023-01-01", "2022-12-31", "2024-12-31"]
VALUES = [
    (1, 0, 0, "January", "Monday"),
    (1, 6, 1, "January", "Sunday"),
    (1, 6, 1, "January", "Sunday"),
    (4, 5, 52, "December", "Saturday"),
    (4, 1, 52, "December", "Tuesday"),
]
ON_DAYS = NAMES.replace(" FROM t", " FROM (SELECT CAST(? AS DATE) AS d) AS t")


# The year of the week is that of its Sunday: 2024-01-01 is in 2023's week 53.
YEARWEEKS = [202353, 202401, 202301, 202252, 202452]


# YEARWEEK in each mode (0 to 7) at years' ends that begin on each weekday; MariaDB gives these.
YEARWEEK_DAYS = ["2020-12-27", "2021-01-03", "2021-01-04", "2024-12-29", "2024-12-31", "2025-12-29", "2026-01-01",
                 "2027-01-03", "2016-01-03"]
YEARWEEKS_BY_MODE = [
    [202052, 202101, 202101, 202452, 202452, 202552, 202552, 202701, 201601],
    [202052, 202053, 202101, 202452, 202501, 202601, 202601, 202653, 201553],
    [202052, 202101, 202101, 202452, 202452, 202552, 202552, 202701, 201601],
    [202052, 202053, 202101, 202452, 202501, 202601, 202601, 202653, 201553],
    [202053, 202101, 202101, 202501, 202501, 202553, 202553, 202701, 201601],
    [202051, 202052, 202101, 202452, 202453, 202552, 202552, 202652, 201552],
    [202053, 202101, 202101, 202501, 202501, 202553, 202553, 202701, 201601],
    [202051, 202052, 202101, 202452, 202453, 202552, 202552, 202652, 201552],
]


def yearweeks_by_mode(m, cursor, target):
    found = []
    for mode in range(8):
        sql = "SELECT " + ", ".join(f"YEARWEEK(CAST('{day}' AS DATE), {mode})" for day in YEARWEEK_DAYS)
        cursor.execute(m.transpile(sql, "mysql", target, unsupported_level="raise")[0])
        found.append([int(v) for v in cursor.fetchone()])
    return found


def run(m, cursor, target, day, sql=ON_DAYS):
    cursor.execute(m.transpile(sql.replace("?", f"'{day}'"), "mysql", target)[0])
    return tuple(int(v) if not isinstance(v, str) else v for v in cursor.fetchone())


def yearweeks(m, cursor, target):
    by_mode = {}
    for call in ["YEARWEEK(CAST(? AS DATE))", "YEARWEEK(CAST(? AS DATE), 2)"]:
        by_mode[call] = [run(m, cursor, target, day, f"SELECT {call}")[0] for day in DAYS]
    assert len(set(map(tuple, by_mode.values()))) == 1, by_mode
    return next(iter(by_mode.values()))


def test_mysql_date_names_on_sqlite(m):
    cursor = sqlite3.connect(":memory:").cursor()
    assert [run(m, cursor, "sqlite", day) for day in DAYS] == VALUES
    assert yearweeks(m, cursor, "sqlite") == YEARWEEKS
    assert yearweeks_by_mode(m, cursor, "sqlite") == YEARWEEKS_BY_MODE


def test_mysql_date_names_on_postgres(m, postgres):
    assert [run(m, postgres.cursor(), "postgres", day) for day in DAYS] == VALUES
    assert yearweeks(m, postgres.cursor(), "postgres") == YEARWEEKS
    assert yearweeks_by_mode(m, postgres.cursor(), "postgres") == YEARWEEKS_BY_MODE


def test_mysql_date_names_are_mysqls_values(m, mariadb):
    assert [run(m, mariadb.cursor(), "mysql", day) for day in DAYS] == VALUES
    assert yearweeks(m, mariadb.cursor(), "mysql") == YEARWEEKS
    assert yearweeks_by_mode(m, mariadb.cursor(), "mysql") == YEARWEEKS_BY_MODE


# Doris's WEEK counts as MySQL's where it is computed; DuckDB's and PostgreSQL's ISO weeks are
# MariaDB's mode 3.
def test_weeks_of_other_sources_on_targets(m, postgres, mariadb):
    sql = "SELECT WEEK(d) FROM (SELECT CAST('{}' AS DATE) AS d) AS t"
    for cursor, target in [(sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres")]:
        weeks = []
        for day in DAYS:
            cursor.execute(m.transpile(sql.format(day), "doris", target, unsupported_level="raise")[0])
            weeks.append(int(cursor.fetchone()[0]))
        assert weeks == [row[2] for row in VALUES], target
    cursor = mariadb.cursor()
    extract = "SELECT EXTRACT(WEEK FROM d) FROM (SELECT CAST('{}' AS DATE) AS d) AS t"
    for source, query in (("duckdb", sql), ("postgres", extract)):
        iso_weeks = []
        for day in DAYS:
            cursor.execute(m.transpile(query.format(day), source, "mysql", unsupported_level="raise")[0])
            iso_weeks.append(int(cursor.fetchone()[0]))
        assert iso_weeks == [1, 1, 52, 52, 1], source


# MySQL's EXTRACT(WEEK) counts as WEEK does in mode 0, on MariaDB and where it is computed.
def test_mysql_extract_week_on_targets(m, postgres, mariadb):
    sql = "SELECT EXTRACT(WEEK FROM d) FROM (SELECT CAST(? AS DATE) AS d) AS t"
    for cursor, target in [(sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres"),
                           (mariadb.cursor(), "mysql")]:
        assert [run(m, cursor, target, day, sql)[0] for day in DAYS] == [row[2] for row in VALUES], target


# MAKEDATE's day 1, a day past February of a leap year, the last of a year, and a day 0.
MAKEDATES = "SELECT MAKEDATE(2024, 1), MAKEDATE(2024, 60), MAKEDATE(2023, 365), MAKEDATE(2024, 0)"
MAKEDATE_VALUES = ["2024-01-01", "2024-02-29", "2023-12-31", None]
MAKE_DATES = "SELECT MAKE_DATE(2024, 2, 29), MAKE_DATE(987, 12, 5)"
MAKE_DATE_VALUES = ["2024-02-29", "0987-12-05"]


def dates(m, cursor, sql, source, target):
    cursor.execute(m.transpile(sql, source, target)[0])
    return [None if v is None else str(v) for v in cursor.fetchone()]


def test_dates_of_parts_on_sqlite(m):
    cursor = sqlite3.connect(":memory:").cursor()
    assert dates(m, cursor, MAKEDATES, "mysql", "sqlite") == MAKEDATE_VALUES
    assert dates(m, cursor, MAKE_DATES, "postgres", "sqlite") == MAKE_DATE_VALUES


def test_dates_of_parts_on_postgres(m, postgres):
    assert dates(m, postgres.cursor(), MAKEDATES, "mysql", "postgres") == MAKEDATE_VALUES
    assert dates(m, postgres.cursor(), MAKE_DATES, "postgres", "postgres") == MAKE_DATE_VALUES


def test_dates_of_parts_on_mariadb(m, mariadb):
    assert dates(m, mariadb.cursor(), MAKEDATES, "mysql", "mysql") == MAKEDATE_VALUES
    assert dates(m, mariadb.cursor(), MAKE_DATES, "postgres", "mysql") == MAKE_DATE_VALUES
