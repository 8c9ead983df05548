"""Date calls of five dialects transpiled to SQLite, PostgreSQL and MySQL and run on the real
engines: each row's value is known, and every engine must give it, or refuse the row with the
unsupported note its transpile records. Month ends, leap days, the turn of a year and weeks
across it are where the dialects' calls differ most. Each engine runs every case of a source
dialect in one test, on one set of servers per test process."""

import datetime

import pytest

from engines import known_values
from engines.loading import rows_table

# A Thursday closing a year whose ISO week 53 runs on to the Sunday after, a month's last day
# and a leap day.
DAYS = [datetime.date(2020, 12, 31), datetime.date(2021, 1, 3), datetime.date(2024, 1, 31),
        datetime.date(2024, 2, 29)]


DAY_TABLE = rows_table(
    "date_rewrites", "days", [("d", {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE",
                                      "duckdb": "DATE"}),
                              ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME",
                                      "duckdb": "TIMESTAMP"})],
    [(d, datetime.datetime.combine(d, datetime.time(13, 5, 9))) for d in DAYS])


# BigQuery's parses by a format and the kind of value each gives.
PARSES = [
    ("SELECT PARSE_DATETIME('%Y-%m-%d %H:%M:%S', '2024-02-29 13:05:09')", "2024-02-29 13:05:09"),
    ("SELECT PARSE_DATETIME('%d %B %Y %I:%M %p', '29 February 2024 01:05 PM')", "2024-02-29 13:05:00"),
    ("SELECT PARSE_DATETIME('%H:%M', '13:05')", "1970-01-01 13:05:00"),
    ("SELECT PARSE_DATETIME('%d/%m %H', '28/02 13')", "1970-02-28 13:00:00"),
    ("SELECT PARSE_TIMESTAMP('%Y-%m-%d', '2024-02-29')", "2024-02-29"),
    ("SELECT PARSE_TIMESTAMP('%F %T', '2024-02-29 13:05:09')", "2024-02-29 13:05:09"),
    ("SELECT PARSE_DATE('%d/%m/%Y', '29/02/2024')", "2024-02-29"),
    ("SELECT PARSE_DATE('%m/%Y', '02/2024')", "2024-02-01"),
    ("SELECT CAST(PARSE_TIME('%H:%M', '13:05') AS STRING)", "13:05:00"),
    ("SELECT CAST(PARSE_TIME('%I:%M:%S %p', '01:05:09 PM') AS STRING)", "13:05:09"),
]


# (source, SQL, expected value, or the column or rows of values over `days` ordered by d). A
# DATE is also cast to text in the source, so that a DATE turned into a timestamp on the way
# shows.
CASES = [
    # BigQuery: its WEEK starts on Sunday, WEEK(day) on the day named, ISOWEEK on Monday; a DATE
    # stays a DATE; DATE_DIFF counts the boundaries between its values.
    ("bigquery", "SELECT DATE_TRUNC(DATE '2020-12-31', WEEK)", "2020-12-27"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2021-01-03', WEEK)", "2021-01-03"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2021-01-03', WEEK(SUNDAY))", "2021-01-03"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2021-01-03', WEEK(MONDAY))", "2020-12-28"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2021-01-03', ISOWEEK)", "2020-12-28"),
    ("bigquery", "SELECT CAST(DATE_TRUNC(DATE '2021-01-03', ISOWEEK) AS STRING)", "2020-12-28"),
    ("bigquery", "SELECT CAST(DATE_TRUNC(DATE '2021-01-06', WEEK) AS STRING)", "2021-01-03"),
    ("bigquery", "SELECT CAST(DATE_TRUNC(DATE '2024-02-29', MONTH) AS STRING)", "2024-02-01"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2024-05-17', QUARTER)", "2024-04-01"),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2024-05-17', YEAR)", "2024-01-01"),
    ("bigquery", "SELECT DATE_DIFF(DATE '2024-03-01', DATE '2024-02-28', DAY)", 2),
    ("bigquery", "SELECT DATE_DIFF(DATE '2024-01-07', DATE '2024-01-06', WEEK)", 1),
    ("bigquery", "SELECT DATE_DIFF(DATE '2024-01-13', DATE '2024-01-07', WEEK)", 0),
    ("bigquery", "SELECT DATE_DIFF(DATE '2021-01-04', DATE '2021-01-03', ISOWEEK)", 1),
    ("bigquery", "SELECT DATE_DIFF(DATE '2024-02-01', DATE '2024-01-31', MONTH)", 1),
    # DATETIME_DIFF counts the boundaries crossed too.
    ("bigquery", "SELECT DATETIME_DIFF(DATETIME '2024-01-01 11:00:00', DATETIME '2024-01-01 10:59:00', HOUR), "
                 "DATETIME_DIFF(DATETIME '2024-01-02 00:00:01', DATETIME '2024-01-01 23:59:59', DAY), "
                 "DATETIME_DIFF(DATETIME '2024-01-01 10:00:00', DATETIME '2024-01-01 10:01:59', MINUTE), "
                 "DATETIME_DIFF(DATETIME '2024-02-01 00:00:00', DATETIME '2024-01-31 23:00:00', MONTH)", [(1, 1, -1, 1)]),
    ("bigquery", "SELECT DATE_DIFF(DATE '2021-01-01', DATE '2020-12-31', YEAR)", 1),
    ("bigquery", "SELECT DATE_DIFF(DATE '2020-12-31', DATE '2021-01-01', YEAR)", -1),
    ("bigquery", "SELECT DATE_ADD(DATE '2024-01-31', INTERVAL 1 MONTH)", "2024-02-29"),
    ("bigquery", "SELECT CAST(DATE_ADD(DATE '2024-01-31', INTERVAL 1 MONTH) AS STRING)", "2024-02-29"),
    ("bigquery", "SELECT DATE_SUB(DATE '2024-03-31', INTERVAL 1 MONTH)", "2024-02-29"),
    ("bigquery", "SELECT DATE_ADD(DATE '2024-02-29', INTERVAL 1 YEAR)", "2025-02-28"),
    ("bigquery", "SELECT CAST(DATE_ADD(DATE '2020-12-31', INTERVAL 1 DAY) AS STRING)", "2021-01-01"),
    ("bigquery", "SELECT DATE_SUB(DATE '2021-01-03', INTERVAL 1 WEEK)", "2020-12-27"),
    ("bigquery", "SELECT DATE_ADD(DATE '2024-11-30', INTERVAL 1 QUARTER)", "2025-02-28"),
    ("bigquery", "SELECT FORMAT_DATE('%Y-%m-%d', DATE '2024-02-29')", "2024-02-29"),
    ("bigquery", "SELECT FORMAT_DATE('%d/%m/%y', DATE '2024-02-29')", "29/02/24"),
    ("bigquery", "SELECT FORMAT_DATE('%b %d, %Y', DATE '2024-02-29')", "Feb 29, 2024"),
    ("bigquery", "SELECT FORMAT_DATE('%A %B', DATE '2024-02-29')", "Thursday February"),
    ("bigquery", "SELECT FORMAT_DATE('%a %j', DATE '2024-02-29')", "Thu 060"),
    ("bigquery", "SELECT FORMAT_DATE('%F', DATE '2024-02-29')", "2024-02-29"),
    ("bigquery", "SELECT EXTRACT(DAYOFWEEK FROM DATE '2024-01-07')", 1),
    ("bigquery", "SELECT EXTRACT(DAYOFWEEK FROM DATE '2024-01-13')", 7),
    ("bigquery", "SELECT EXTRACT(DAYOFYEAR FROM DATE '2024-12-31')", 366),
    ("bigquery", "SELECT EXTRACT(WEEK FROM DATE '2021-01-02')", 0),
    ("bigquery", "SELECT EXTRACT(WEEK FROM DATE '2021-01-03')", 1),
    ("bigquery", "SELECT EXTRACT(WEEK FROM DATE '2020-12-31')", 52),
    ("bigquery", "SELECT EXTRACT(ISOWEEK FROM DATE '2021-01-03')", 53),
    ("bigquery", "SELECT EXTRACT(ISOWEEK FROM DATE '2024-12-31')", 1),
    ("bigquery", "SELECT LAST_DAY(DATE '2024-02-10')", "2024-02-29"),
    ("bigquery", "SELECT CAST(LAST_DAY(DATE '2023-02-10') AS STRING)", "2023-02-28"),
    ("bigquery", "SELECT LAST_DAY(DATE '2024-02-10', YEAR)", "2024-12-31"),
    ("bigquery", "SELECT LAST_DAY(DATE '2024-02-10', QUARTER)", "2024-03-31"),
    ("bigquery", "SELECT LAST_DAY(DATE '2024-02-10', WEEK)", "2024-02-10"),
    ("bigquery", "SELECT DATE_TRUNC(d, WEEK) FROM days ORDER BY d",
     ["2020-12-27", "2021-01-03", "2024-01-28", "2024-02-25"]),
    ("bigquery", "SELECT CAST(DATE_TRUNC(d, MONTH) AS STRING) FROM days ORDER BY d",
     ["2020-12-01", "2021-01-01", "2024-01-01", "2024-02-01"]),
    # A DATETIME's cut is a DATETIME, whose text has the time of day.
    ("bigquery", "SELECT DATE_TRUNC(d, QUARTER), CAST(DATETIME_TRUNC(CAST(ts AS DATETIME), QUARTER) AS STRING) FROM days "
                 "ORDER BY d",
     [("2020-10-01", "2020-10-01 00:00:00"), ("2021-01-01", "2021-01-01 00:00:00"), ("2024-01-01", "2024-01-01 00:00:00"),
      ("2024-01-01", "2024-01-01 00:00:00")]),
    ("bigquery", "SELECT DATE_ADD(d, INTERVAL 1 MONTH) FROM days ORDER BY d",
     ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-29"]),
    ("bigquery", "SELECT DATE_DIFF(d, DATE '2020-12-31', MONTH) FROM days ORDER BY d", [0, 1, 37, 38]),
    ("bigquery", "SELECT EXTRACT(ISOWEEK FROM d) FROM days ORDER BY d", [53, 53, 5, 9]),
    ("bigquery", "SELECT EXTRACT(WEEK FROM d) FROM days ORDER BY d", [52, 1, 4, 8]),
    # Spark and Hive: DATEDIFF and DATE_ADD count days of dates, whatever the time of day;
    # MONTHS_BETWEEN counts whole months of equal days or month ends and 31sts otherwise, the
    # time of day in them, to eight digits;
    # Hive's ADD_MONTHS keeps a month's end, Spark's does not.
    ("spark", "SELECT DATEDIFF('2024-03-01', '2024-02-28')", 2),
    ("spark", "SELECT DATEDIFF(DATE '2021-01-01', DATE '2020-12-31')", 1),
    ("spark", "SELECT DATE_ADD('2024-02-28', 2)", "2024-03-01"),
    ("spark", "SELECT CAST(DATE_ADD(DATE '2020-12-31', 1) AS STRING)", "2021-01-01"),
    ("spark", "SELECT ADD_MONTHS('2024-01-31', 1)", "2024-02-29"),
    ("spark", "SELECT ADD_MONTHS(DATE '2024-02-29', 12)", "2025-02-28"),
    ("spark", "SELECT ADD_MONTHS(DATE '2024-03-31', -1)", "2024-02-29"),
    # A Java pattern's mm is the minutes.
    ("spark", "SELECT TO_TIMESTAMP('29/02/2024 13:05', 'dd/MM/yyyy HH:mm')", "2024-02-29 13:05:00"),
    ("spark", "SELECT TO_DATE('29.02.2024', 'dd.MM.yyyy')", "2024-02-29"),
    ("spark", "SELECT MONTHS_BETWEEN('2024-03-15', '2024-01-31')", 1.48387097),
    ("spark", "SELECT MONTHS_BETWEEN(DATE '2024-02-29', DATE '2024-01-31')", 1.0),
    ("spark", "SELECT MONTHS_BETWEEN(DATE '2024-01-31', DATE '2024-03-15')", -1.48387097),
    ("spark", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-02-15')", 1.0),
    ("spark", "SELECT MONTHS_BETWEEN('1997-02-28 10:30:00', '1996-10-30')", 3.94959677),
    ("spark", "SELECT MONTHS_BETWEEN('2024-04-30 10:00:00', '2024-02-29 22:00:00')", 2.0),
    ("spark", "SELECT TRUNC(DATE '2024-05-17', 'MM')", "2024-05-01"),
    ("spark", "SELECT TRUNC('2024-05-17', 'YEAR')", "2024-01-01"),
    ("spark", "SELECT TRUNC(DATE '2024-05-17', 'Q')", "2024-04-01"),
    ("spark", "SELECT DATE_FORMAT(DATE '2024-02-29', 'yyyy-MM-dd')", "2024-02-29"),
    ("spark", "SELECT DATE_FORMAT(DATE '2024-02-29', 'dd/MM/yy')", "29/02/24"),
    ("spark", "SELECT DATE_FORMAT(DATE '2024-02-29', 'EEE, MMM d yyyy')", "Thu, Feb 29 2024"),
    ("spark", "SELECT DATE_FORMAT(TIMESTAMP '2024-02-29 13:05:09', 'yyyy-MM-dd HH:mm:ss')", "2024-02-29 13:05:09"),
    ("spark", "SELECT NEXT_DAY(DATE '2024-02-29', 'MO')", "2024-03-04"),
    ("spark", "SELECT NEXT_DAY(DATE '2024-03-04', 'Mon')", "2024-03-11"),
    ("spark", "SELECT WEEKOFYEAR(DATE '2021-01-03')", 53),
    ("spark", "SELECT WEEKOFYEAR('2024-12-31')", 1),
    ("spark", "SELECT DAYOFWEEK(DATE '2024-01-07')", 1),
    ("spark", "SELECT DAYOFWEEK('2024-01-13')", 7),
    ("spark", "SELECT TO_DATE('2024-02-29 10:00:00')", "2024-02-29"),
    ("spark", "SELECT TO_DATE(ts), TO_DATE(ts, 'yyyy-MM-dd') FROM days ORDER BY d",
     [("2020-12-31", "2020-12-31"), ("2021-01-03", "2021-01-03"), ("2024-01-31", "2024-01-31"),
      ("2024-02-29", "2024-02-29")]),
    ("spark", "SELECT ADD_MONTHS(d, 1) FROM days ORDER BY d", ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-29"]),
    ("spark", "SELECT DATEDIFF(d, '2020-12-31') FROM days ORDER BY d", [0, 3, 1126, 1155]),
    # Days and months in one query: DuckDB holds a constant 30 days equal to a month.
    ("spark", "SELECT ADD_MONTHS(d, 1), DATE_ADD(d, 30), DATE_SUB(d, 30) FROM days ORDER BY d",
     [("2021-01-31", "2021-01-30", "2020-12-01"), ("2021-02-03", "2021-02-02", "2020-12-04"),
      ("2024-02-29", "2024-03-01", "2024-01-01"), ("2024-03-29", "2024-03-30", "2024-01-30")]),
    ("spark", "SELECT DATEDIFF(DATE_ADD(d, 30), ADD_MONTHS(d, 1)) FROM days ORDER BY d", [-1, -1, 1, 1]),
    ("spark", "SELECT WEEKOFYEAR(d), DAYOFWEEK(d) FROM days ORDER BY d", [(53, 5), (53, 1), (5, 4), (9, 5)]),
    ("hive", "SELECT DATEDIFF('2024-03-01 23:00:00', '2024-02-28 01:00:00')", 2),
    ("hive", "SELECT DATE_SUB('2024-03-01', 1)", "2024-02-29"),
    ("hive", "SELECT ADD_MONTHS('2024-01-31', 1)", "2024-02-29"),
    ("hive", "SELECT TRUNC('2024-02-29', 'MM')", "2024-02-01"),
    ("hive", "SELECT DATE_FORMAT('2024-02-29', 'EEEE MMMM')", "Thursday February"),
    ("hive", "SELECT NEXT_DAY('2020-12-31', 'SUNDAY')", "2021-01-03"),
    ("hive", "SELECT WEEKOFYEAR('2021-01-04')", 1),
    ("hive", "SELECT ADD_MONTHS(d, 1) FROM days ORDER BY d", ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-31"]),
    ("hive", "SELECT ADD_MONTHS('2024-02-29', 1)", "2024-03-31"),
    ("hive", "SELECT DATE_ADD(d, 30), ADD_MONTHS(d, 1), DATE_SUB(d, 30) FROM days ORDER BY d",
     [("2021-01-30", "2021-01-31", "2020-12-01"), ("2021-02-02", "2021-02-03", "2020-12-04"),
      ("2024-03-01", "2024-02-29", "2024-01-01"), ("2024-03-30", "2024-03-31", "2024-01-30")]),
    # Snowflake: DATEADD by months ends at a shorter month's end; DATEDIFF counts boundaries, its
    # weeks from Monday; DAYOFWEEK counts from Sunday 0; WEEK follows the session's settings.
    ("snowflake", "SELECT DATEADD(month, 1, '2024-01-31'::DATE)", "2024-02-29"),
    ("snowflake", "SELECT DATEADD(year, 1, TO_DATE('2024-02-29'))", "2025-02-28"),
    ("snowflake", "SELECT DATEADD(day, 1, '2020-12-31'::DATE)", "2021-01-01"),
    ("snowflake", "SELECT DATEADD(week, -1, '2021-01-03'::DATE)", "2020-12-27"),
    # A DATE plus an interval of days or longer stays a DATE.
    ("snowflake", "SELECT CAST('2024-01-31'::DATE + INTERVAL '1 month' AS VARCHAR), "
                  "CAST(TO_DATE('2020-12-31') + INTERVAL '1 day' AS VARCHAR)", [("2024-02-29", "2021-01-01")]),
    ("snowflake", "SELECT DATEDIFF(month, '2024-01-31'::DATE, '2024-02-01'::DATE)", 1),
    ("snowflake", "SELECT DATEDIFF(year, '2020-12-31'::DATE, '2021-01-01'::DATE)", 1),
    ("snowflake", "SELECT DATEDIFF(day, '2024-02-28'::DATE, '2024-03-01'::DATE)", 2),
    ("snowflake", "SELECT DATEDIFF(week, '2021-01-03'::DATE, '2021-01-04'::DATE)", 1),
    ("snowflake", "SELECT DATEDIFF(week, '2021-01-04'::DATE, '2021-01-10'::DATE)", 0),
    ("snowflake", "SELECT DATEDIFF(hour, '2024-01-01 10:59:00'::TIMESTAMP, '2024-01-01 11:00:00'::TIMESTAMP)", 1),
    # A text cast to TIMESTAMP_NTZ is a timestamp: SQLite's DATETIME reads it.
    ("snowflake", "SELECT DATEDIFF(day, '2024-02-28 23:00:00'::TIMESTAMP_NTZ, CAST('2024-03-01 01:00:00' AS TIMESTAMP_NTZ)), "
                  "'2024-02-29 12:00:00'::TIMESTAMP_NTZ::DATE", [(2, "2024-02-29")]),
    ("snowflake", "SELECT DATE_TRUNC('week', '2021-01-03'::DATE)", "2020-12-28"),
    ("snowflake", "SELECT DATE_TRUNC('month', '2024-02-29'::DATE)", "2024-02-01"),
    ("snowflake", "SELECT DATE_TRUNC('quarter', '2024-05-17'::DATE)", "2024-04-01"),
    ("snowflake", "SELECT DAYOFWEEK('2024-01-07'::DATE)", 0),
    ("snowflake", "SELECT DAYOFWEEK('2024-01-13'::DATE)", 6),
    ("snowflake", "SELECT DAYOFWEEKISO('2024-01-07'::DATE)", 7),
    ("snowflake", "SELECT DAYOFWEEKISO('2024-01-08'::DATE)", 1),
    ("snowflake", "SELECT TO_CHAR('2024-02-29'::DATE, 'YYYY-MM-DD')", "2024-02-29"),
    ("snowflake", "SELECT TO_CHAR('2024-02-29'::DATE, 'DD/MM/YY')", "29/02/24"),
    ("snowflake", "SELECT TO_CHAR('2024-02-29'::DATE, 'MON DD, YYYY')", "Feb 29, 2024"),
    ("snowflake", "SELECT TO_CHAR('2024-02-29 13:05:09'::TIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')", "2024-02-29 13:05:09"),
    ("snowflake", "SELECT TO_CHAR('2024-02-29'::DATE, 'DY')", "Thu"),
    ("snowflake", "SELECT TRUNC('2024-02-29 13:05:09'::TIMESTAMP, 'hour'), TRUNC('2024-02-29'::DATE, 'day')",
     [("2024-02-29 13:00:00", "2024-02-29")]),
    ("snowflake", "SELECT WEEK('2021-01-03'::DATE), EXTRACT(week FROM '2021-01-03'::DATE)", [(53, 53)]),
    # Snowflake's MONTHS_BETWEEN counts the days of the month, not their time.
    ("snowflake", "SELECT MONTHS_BETWEEN('2019-03-01 02:00:00'::TIMESTAMP, '2019-02-15 01:00:00'::TIMESTAMP)",
     0.5483870967741935),
    ("snowflake", "SELECT MONTHS_BETWEEN('2024-04-30'::DATE, '2024-02-29'::DATE)", 2.0),
    # Ten months and 30/31 is eleven less 1/31: one value, which DISTINCT and = take as one.
    ("snowflake", "SELECT COUNT(DISTINCT MONTHS_BETWEEN(a, b)) FROM (SELECT '2025-01-31'::DATE AS a, "
                  "'2024-03-01'::DATE AS b UNION ALL SELECT '2024-02-29'::DATE, '2023-03-30'::DATE) AS s", 1),
    ("snowflake", "SELECT LAST_DAY('2024-02-10'::DATE)", "2024-02-29"),
    # Snowflake's ADD_MONTHS keeps a month's last day a last day, and a time stamp's time.
    ("snowflake", "SELECT ADD_MONTHS('2024-02-29 13:05:09'::TIMESTAMP, 1), ADD_MONTHS('2024-01-30'::DATE, 1)",
     [("2024-03-31 13:05:09", "2024-02-29")]),
    ("snowflake", "SELECT LAST_DAY('2024-02-10'::DATE, 'year')", "2024-12-31"),
    ("snowflake", "SELECT LAST_DAY(d, 'quarter'), LAST_DAY(ts, 'year') FROM days ORDER BY d",
     [("2020-12-31", "2020-12-31"), ("2021-03-31", "2021-12-31"), ("2024-03-31", "2024-12-31"), ("2024-03-31", "2024-12-31")]),
    # Redshift and Teradata add days to a DATE with + n, and DATE - DATE counts them; Redshift's
    # ADD_MONTHS keeps a month's last day a last day, Teradata's cuts a day past the new month's
    # end to it and gives a DATE.
    ("redshift", "SELECT DATE '2024-02-28' + 1, DATE '2024-03-01' - DATE '2024-02-28', DATE '2024-02-29' - 30",
     [("2024-02-29", 2, "2024-01-30")]),
    ("redshift", "SELECT TRUNC(TIMESTAMP '2024-02-29 13:05:09') + 1, NEXT_DAY(DATE '2024-01-31', 'Monday') - "
                 "DATE '2024-01-31'", [("2024-03-01", 5)]),
    ("redshift", "SELECT ADD_MONTHS(d, 1) FROM days ORDER BY d", ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-31"]),
    # Redshift's DATE_CMP is -1, 0 or 1 as the first date is before, on or after the second.
    ("redshift", "SELECT DATE_CMP(d, DATE '2021-01-03'), DATE_CMP(CAST(ts AS DATE), d), DATE_CMP(d, CAST(NULL AS DATE)) "
                 "FROM days ORDER BY d", [(-1, 0, None), (0, 0, None), (1, 0, None), (1, 0, None)]),
    ("teradata", "SELECT ADD_MONTHS(DATE '2024-02-29', 1), ADD_MONTHS(DATE '2024-01-31', 1) + 1",
     [("2024-03-29", "2024-03-01")]),
    ("teradata", "SELECT DATE '2024-03-01' - DATE '2024-02-28', DATE '2024-02-28' + 1", [(2, "2024-02-29")]),
    # TRUNC of a DATE_TRUNC is a DATE, and so is MIN of one, or of LEAST of ADD_MONTHS of one.
    ("redshift", "SELECT TRUNC(DATE_TRUNC('week', TIMESTAMP '2024-02-29 13:05:09')) + 1, "
                 "MIN(TRUNC(DATE_TRUNC('month', TIMESTAMP '2024-02-29 13:05:09'))) - 1", [("2024-02-27", "2024-01-31")]),
    ("teradata", "SELECT MAX(LEAST(ADD_MONTHS(d, 1), d)) + 1 FROM days", "2024-03-01"),
    ("teradata", "SELECT FIRST_VALUE(DATE '2024-01-15' + INTERVAL '2' MONTH) OVER (ORDER BY d) + -30 FROM days ORDER BY d",
     ["2024-02-14"] * 4),
    # Teradata's TO_CHAR reads Oracle's model; a cast by a format alone sets the text the value takes.
    ("teradata", "SELECT TO_CHAR(d, 'DD/MM/YYYY'), CAST(CAST(d AS FORMAT 'YYYY-MM-DD') AS VARCHAR(10)) FROM days ORDER BY d",
     [("31/12/2020", "2020-12-31"), ("03/01/2021", "2021-01-03"), ("31/01/2024", "2024-01-31"),
      ("29/02/2024", "2024-02-29")]),
    # Trino's FROM_ISO8601_DATE is the day its text names.
    ("trino", "SELECT FROM_ISO8601_DATE('2000-03-01'), DATE_DIFF('day', FROM_ISO8601_DATE('2000-03-01'), DATE '2000-03-31')",
     [("2000-03-01", 30)]),
    ("snowflake", "SELECT TIMESTAMPDIFF(month, '2024-01-31'::DATE, '2024-02-01'::DATE)", 1),
    ("snowflake", "SELECT TIMESTAMPDIFF(minute, '2024-01-01 10:59:59'::TIMESTAMP, '2024-01-01 11:00:00'::TIMESTAMP)",
     1),
    ("snowflake", "SELECT DATEADD(month, 1, d) FROM days ORDER BY d",
     ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-29"]),
    ("snowflake", "SELECT DATEDIFF(month, '2020-12-31'::DATE, d), DAYOFWEEKISO(d) FROM days ORDER BY d",
     [(0, 4), (1, 7), (37, 3), (38, 4)]),
    # A format model parses in the model's order; TO_DATE drops a time of day, TO_TIMESTAMP
    # keeps one and is midnight without.
    ("snowflake", "SELECT TO_DATE('29/02/2024', 'DD/MM/YYYY')", "2024-02-29"),
    ("snowflake", "SELECT TO_DATE('29/02/2024 13:05', 'DD/MM/YYYY HH24:MI')", "2024-02-29"),
    ("snowflake", "SELECT TO_TIMESTAMP('29/02/2024 13:05:09', 'DD/MM/YYYY HH24:MI:SS')", "2024-02-29 13:05:09"),
    ("snowflake", "SELECT TO_TIMESTAMP('29.02.2024', 'DD.MM.YYYY')", "2024-02-29"),
    ("snowflake", "SELECT TO_TIMESTAMP('2024-02-29 13:05:09.250', 'YYYY-MM-DD HH24:MI:SS.FF3')", "2024-02-29 13:05:09.250000"),
    # Snowflake's and Spark's DAYNAME and MONTHNAME give three letters, DuckDB's the full name;
    # Spark's WEEKDAY counts from Monday 0.
    ("snowflake", "SELECT DAYNAME(d), MONTHNAME(d) FROM days ORDER BY d",
     [("Thu", "Dec"), ("Sun", "Jan"), ("Wed", "Jan"), ("Thu", "Feb")]),
    ("spark", "SELECT DAYNAME(DATE '2024-02-29'), MONTHNAME(DATE '2024-02-29')", [("Thu", "Feb")]),
    ("spark", "SELECT WEEKDAY(d) FROM days ORDER BY d", [3, 6, 2, 3]),
    ("duckdb", "SELECT DAYNAME(d), MONTHNAME(d), DAYOFMONTH(d), DAYOFYEAR(d) FROM days ORDER BY d",
     [("Thursday", "December", 31, 366), ("Sunday", "January", 3, 3), ("Wednesday", "January", 31, 31),
      ("Thursday", "February", 29, 60)]),
    # DuckDB's timestamps and times from parts, the seconds with a fraction.
    ("duckdb", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9), MAKE_DATE(2024, 2, 29)",
     [("2024-02-29 13:05:09", "2024-02-29")]),
    ("duckdb", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9.25)", "2024-02-29 13:05:09.250000"),
    ("duckdb", "SELECT MAKE_TIMESTAMP(CAST(YEAR(d) AS INT), CAST(MONTH(d) AS INT), CAST(DAY(d) AS INT), 23, 59, 59) "
              "FROM days ORDER BY d",
     ["2020-12-31 23:59:59", "2021-01-03 23:59:59", "2024-01-31 23:59:59", "2024-02-29 23:59:59"]),
    ("duckdb", "SELECT CAST(MAKE_TIME(13, 5, 9) AS VARCHAR)", "13:05:09"),
    ("duckdb", "SELECT LAST_DAY(d) FROM days ORDER BY d", ["2020-12-31", "2021-01-31", "2024-01-31", "2024-02-29"]),
    # PostgreSQL's TO_CHAR reads Oracle's model, but its FM fills only the element after it.
    ("postgres", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS') FROM days ORDER BY d",
     ["2020-12-31 00:00:00", "2021-01-03 00:00:00", "2024-01-31 00:00:00", "2024-02-29 00:00:00"]),
    ("postgres", "SELECT TO_CHAR(DATE '2024-02-09', 'FMDD MM/FMMM Mon YYYY')", "9 02/2 Feb 2024"),
    # MySQL's periods: YYMM below 70 is in the 2000s, from 70 in the 1900s; 0 is no period.
    ("mysql", "SELECT PERIOD_ADD(202401, 2), PERIOD_ADD(2412, 1), PERIOD_DIFF(202403, 9912), PERIOD_ADD(7001, -1)",
     [(202403, 202501, 291, 196912)]),
    ("mysql", "SELECT PERIOD_ADD(0, 3)", 0),
    ("mysql", "SELECT CAST(MAKETIME(13, 5, 9) AS CHAR)", "13:05:09"),
    # FROM_DAYS counts MySQL's day numbers, 719528 on 1970-01-01.
    ("mysql", "SELECT FROM_DAYS(739310)", "2024-02-29"),
    ("mysql", "SELECT CAST(DATE '2024-01-31' + INTERVAL 1 MONTH AS CHAR), CAST(DATE_ADD(DATE '2020-12-31', INTERVAL 1 DAY) AS CHAR), "
              "CAST(DATE_SUB(DATE '2021-01-01', INTERVAL 1 YEAR) AS CHAR), CAST(INTERVAL 2 DAY + DATE '2020-12-31' AS CHAR)",
     [("2024-02-29", "2021-01-01", "2020-01-01", "2021-01-02")]),
    ("mysql", "SELECT MAKEDATE(2024, 60), MAKEDATE(2023, 366), MAKEDATE(2024, 0)", [("2024-02-29", "2024-01-01", None)]),
    ("mysql", "SELECT MAKEDATE(10, 1), MAKEDATE(99, 32), MAKEDATE(-1, 1)", [("2010-01-01", "1999-02-01", None)]),
    ("mysql", "SELECT MAKEDATE(MOD(YEAR(d), 100), 1) FROM days ORDER BY d",
     ["2020-01-01", "2021-01-01", "2024-01-01", "2024-01-01"]),
    ("mysql", "SELECT MAKEDATE(YEAR(d), DAYOFYEAR(d)) FROM days ORDER BY d",
     ["2020-12-31", "2021-01-03", "2024-01-31", "2024-02-29"]),
    # BigQuery's and Spark's counts from 1970, cut to whole units; T-SQL's timestamps from parts.
    ("bigquery", "SELECT UNIX_SECONDS(TIMESTAMP '2024-02-29 13:05:09'), UNIX_DATE(DATE '2024-02-29')",
     [(1709211909, 19782)]),
    ("bigquery", "SELECT UNIX_SECONDS(TIMESTAMP '1969-12-31 23:59:59.5'), UNIX_DATE(DATE '1969-12-31')", [(-1, -1)]),
    ("bigquery", "SELECT UNIX_MILLIS(TIMESTAMP '2024-02-29 13:05:09.257'), UNIX_MICROS(TIMESTAMP '1969-12-31 23:59:59.5')",
     [(1709211909257, -500000)]),
    # The counts are floored: a microsecond before a boundary, before 1970 and after it, and at
    # the ends of the range, where a double has lost the last microseconds.
    ("bigquery", "SELECT UNIX_MILLIS(TIMESTAMP '1969-12-31 23:59:59.999999'), "
                 "UNIX_MILLIS(TIMESTAMP '2024-01-01 00:00:00.000999'), "
                 "UNIX_MILLIS(TIMESTAMP '0001-01-01 00:00:00.000999')",
     [(-1, 1704067200000, -62135596800000)]),
    ("bigquery", "SELECT UNIX_SECONDS(TIMESTAMP '0001-01-01 00:00:00.999999'), "
                 "UNIX_SECONDS(TIMESTAMP '9999-12-31 23:59:59.999999')",
     [(-62135596800, 253402300799)]),
    ("snowflake", "SELECT DATE_PART(EPOCH_MILLISECOND, '1969-12-31 23:59:59.999999'::TIMESTAMP), "
                  "DATE_PART(EPOCH_SECOND, '9999-12-31 23:59:59.999999'::TIMESTAMP)",
     [(-1, 253402300799)]),
    ("spark", "SELECT UNIX_MILLIS(TIMESTAMP '1969-12-31 23:59:59.999999')", -1),
    # DuckDB's EPOCH_MS of a date or timestamp counts its milliseconds, rounded half away from
    # zero; of a number it is the timestamp. EPOCH_US and EPOCH_NS count the smaller units.
    ("duckdb", "SELECT EPOCH_MS(TIMESTAMP '2020-01-01 00:00:00.0015'), EPOCH_MS(TIMESTAMP '1969-12-31 23:59:59.9995'), "
               "EPOCH_MS(DATE '2024-02-29'), EPOCH_MS(CAST('2020-01-01 00:00:01.25' AS TIMESTAMP))",
     [(1577836800002, -1, 1709164800000, 1577836801250)]),
    ("duckdb", "SELECT EPOCH_US(TIMESTAMP '1969-12-31 23:59:59.999999'), EPOCH_NS(TIMESTAMP '2024-02-29 13:05:09.25')",
     [(-1, 1709211909250000000)]),
    ("duckdb", "SELECT EPOCH_MS(CAST(ts AS TIMESTAMP)) FROM days ORDER BY d",
     [1609419909000, 1609679109000, 1706706309000, 1709211909000]),
    # A DATE moved by days or more stays a DATE, shown as text; a column's type is not known.
    ("snowflake", "SELECT CAST(DATEADD(day, 1, '2024-02-28'::DATE) AS VARCHAR)", "2024-02-29"),
    ("tsql", "SELECT CAST(DATEADD(month, 1, CAST('2024-01-31' AS DATE)) AS VARCHAR(30))", "2024-02-29"),
    ("trino", "SELECT CAST(DATE_ADD('day', 1, DATE '2024-02-28') AS VARCHAR)", "2024-02-29"),
    ("mysql", "SELECT CAST(DATE_ADD(d, INTERVAL 1 DAY) AS CHAR) FROM days ORDER BY d",
     ["2021-01-01", "2021-01-04", "2024-02-01", "2024-03-01"]),
    # BigQuery's DATETIME of its parts and of a date and a time of day.
    ("bigquery", "SELECT DATETIME(2024, 2, 29, 13, 5, 9)", "2024-02-29 13:05:09"),
    ("bigquery", "SELECT DATETIME(DATE '2024-02-29', TIME '13:05:09')", "2024-02-29 13:05:09"),
    ("bigquery", "SELECT DATETIME(d, CAST('23:59:59' AS TIME)) FROM days ORDER BY d",
     ["2020-12-31 23:59:59", "2021-01-03 23:59:59", "2024-01-31 23:59:59", "2024-02-29 23:59:59"]),
    # BigQuery parses by a format, a field it does not name taken from 1970-01-01.
    *[("bigquery", sql, value) for sql, value in PARSES],
    # Trino's DATE_PARSE reads MySQL's specifiers, each number with or without its leading
    # zero, and gives a timestamp where the format has no time.
    ("trino", "SELECT DATE_PARSE('2024-02-29 13:05:09', '%Y-%m-%d %H:%i:%s')", "2024-02-29 13:05:09"),
    ("trino", "SELECT DATE_PARSE('29/2/2024', '%d/%c/%Y'), DATE_PARSE('February 9, 2024 01:05 PM', '%M %e, %Y %h:%i %p'), "
              "DATE_PARSE('70-01-02 5:07', '%y-%m-%d %k:%i')",
     [("2024-02-29", "2024-02-09 13:05:00", "1970-01-02 05:07:00")]),
    ("trino", "SELECT DATE_PARSE('2024-02-29 13:05:09.25', '%Y-%m-%d %T.%f')",
     datetime.datetime(2024, 2, 29, 13, 5, 9, 250000)),
    # An offset read from the text: the instant, as its wall clock in UTC.
    ("bigquery", "SELECT PARSE_TIMESTAMP('%Y-%m-%d %H:%M:%S%z', '2024-02-29 13:05:09+0530'), "
                 "PARSE_TIMESTAMP('%F %T%z', '2024-02-29 23:05:09-0800')",
     [("2024-02-29 07:35:09", "2024-03-01 07:05:09")]),
    ("bigquery", "SELECT CAST(DATE_FROM_UNIX_DATE(19782) AS STRING), CAST(DATE_FROM_UNIX_DATE(-1) AS STRING)",
     [("2024-02-29", "1969-12-31")]),
    ("spark", "SELECT UNIX_SECONDS(ts), UNIX_DATE(d) FROM days ORDER BY d",
     [(1609419909, 18627), (1609679109, 18630), (1706706309, 19753), (1709211909, 19782)]),
    ("tsql", "SELECT DATETIMEFROMPARTS(2024, 2, 29, 13, 5, 9, 0), SMALLDATETIMEFROMPARTS(2024, 2, 29, 13, 5)",
     [("2024-02-29 13:05:09", "2024-02-29 13:05:00")]),
    ("tsql", "SELECT DATETIME2FROMPARTS(2024, 2, 29, 13, 5, 9, 25, 2)", "2024-02-29 13:05:09.250000"),
    ("tsql", "SELECT CAST(TIMEFROMPARTS(13, 5, 9, 0, 0) AS VARCHAR(8))", "13:05:09"),
    ("mysql", "SELECT FROM_DAYS(TO_DAYS(d) + 1) FROM days ORDER BY d",
     ["2021-01-01", "2021-01-04", "2024-02-01", "2024-03-01"]),
    ("mysql", "SELECT PERIOD_ADD(YEAR(d) * 100 + MONTH(d), 11), PERIOD_DIFF(YEAR(d) * 100 + MONTH(d), 6912) "
              "FROM days ORDER BY d",
     [(202111, -588), (202112, -587), (202412, -551), (202501, -550)]),
    ("mysql", "SELECT PERIOD_ADD(MOD(YEAR(d), 100) * 100 + MONTH(d), 1), PERIOD_DIFF(MOD(YEAR(d), 100) * 100 + MONTH(d), 7001) "
              "FROM days ORDER BY d",
     [(202101, 611), (202102, 612), (202402, 648), (202403, 649)]),
    # MySQL: STR_TO_DATE with a time of day gives a DATETIME.
    ("mysql", "SELECT STR_TO_DATE('29/02/2024 13:05:09', '%d/%m/%Y %H:%i:%s')", "2024-02-29 13:05:09"),
    ("mysql", "SELECT STR_TO_DATE('2024-02-29', '%Y-%m-%d')", "2024-02-29"),
    # T-SQL: DATEDIFF counts boundaries (31 January to 1 February is a month), its weeks from
    # Sunday; DATEPART(weekday) counts from Sunday 1; FORMAT reads .NET patterns, CONVERT styles.
    ("tsql", "SELECT DATEADD(month, 1, CAST('2024-01-31' AS DATE))", "2024-02-29"),
    ("tsql", "SELECT DATEADD(year, 1, CAST('2024-02-29' AS DATE))", "2025-02-28"),
    ("tsql", "SELECT DATEADD(day, 1, CAST('2020-12-31' AS DATE))", "2021-01-01"),
    ("tsql", "SELECT DATEADD(hour, 2, CAST('2020-12-31 23:00:00' AS DATETIME2))", "2021-01-01 01:00:00"),
    ("tsql", "SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", 1),
    ("tsql", "SELECT DATEDIFF(year, '2020-12-31', '2021-01-01')", 1),
    ("tsql", "SELECT DATEDIFF(day, '2024-02-28 23:59:00', '2024-03-01 00:01:00')", 2),
    ("tsql", "SELECT DATEDIFF(week, '2024-01-06', '2024-01-07')", 1),
    ("tsql", "SELECT DATEDIFF(week, '2024-01-07', '2024-01-13')", 0),
    ("tsql", "SELECT DATEDIFF(hour, '2024-01-01 10:59:00', '2024-01-01 11:00:00')", 1),
    ("tsql", "SELECT DATEDIFF(quarter, '2024-03-31', '2024-04-01')", 1),
    ("tsql", "SELECT DATEPART(weekday, CAST('2024-01-07' AS DATE))", 1),
    ("tsql", "SELECT DATEPART(weekday, '2024-01-13')", 7),
    # Style 120 is yyyy-mm-dd hh:mi:ss, cut to the VARCHAR's length; + of two texts joins them.
    ("tsql", "SELECT CONVERT(VARCHAR(13), ts, 120) + ':00:00' FROM days ORDER BY d",
     ["2020-12-31 13:00:00", "2021-01-03 13:00:00", "2024-01-31 13:00:00", "2024-02-29 13:00:00"]),
    ("tsql", "SELECT EOMONTH(CAST('2024-02-10' AS DATE))", "2024-02-29"),
    ("tsql", "SELECT EOMONTH('2024-01-31', 1)", "2024-02-29"),
    ("tsql", "SELECT EOMONTH(CAST('2024-12-15' AS DATE), -10)", "2024-02-29"),
    ("tsql", "SELECT FORMAT(CAST('2024-02-29' AS DATE), 'yyyy-MM-dd')", "2024-02-29"),
    ("tsql", "SELECT FORMAT(CAST('2024-02-29' AS DATE), 'dd/MM/yyyy')", "29/02/2024"),
    ("tsql", "SELECT FORMAT(CAST('2024-02-29' AS DATE), 'dddd, MMMM d yyyy')", "Thursday, February 29 2024"),
    ("tsql", "SELECT FORMAT(CAST('2024-02-29 13:05:09' AS DATETIME2), 'hh:mm tt')", "01:05 PM"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), CAST('2024-02-29' AS DATE), 112)", "20240229"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), CAST('2024-02-29' AS DATE), 23)", "2024-02-29"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), CAST('2024-02-29' AS DATE), 101)", "02/29/2024"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), CAST('2024-02-29' AS DATE), 103)", "29/02/2024"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), d, 111) FROM days ORDER BY d",
     ["2020/12/31", "2021/01/03", "2024/01/31", "2024/02/29"]),
    ("tsql", "SELECT CONVERT(VARCHAR(5), CAST('2024-02-29 13:05:09' AS DATETIME2), 108)", "13:05"),
    ("tsql", "SELECT CONVERT(VARCHAR(19), CAST('2024-02-29 13:05:09' AS DATETIME2), 120)", "2024-02-29 13:05:09"),
    ("tsql", "SELECT DATEFROMPARTS(2024, 2, 29)", "2024-02-29"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), DATEFROMPARTS(2020, 12, 31), 23)", "2020-12-31"),
    ("tsql", "SELECT DATEADD(month, 1, d) FROM days ORDER BY d",
     ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-29"]),
    ("tsql", "SELECT DATEDIFF(month, '2020-12-31', d), DATEPART(weekday, d) FROM days ORDER BY d",
     [(0, 5), (1, 1), (37, 4), (38, 5)]),
    ("tsql", "SELECT EOMONTH(d) FROM days ORDER BY d", ["2020-12-31", "2021-01-31", "2024-01-31", "2024-02-29"]),
    # Trino: DATE_DIFF counts whole months as a month step does, so from a month's end to a
    # shorter month's end is a month.
    ("trino", "SELECT DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-29')", 1),
    ("trino", "SELECT DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-28')", 0),
    ("trino", "SELECT DATE_DIFF('month', DATE '2024-03-31', DATE '2024-02-29')", -1),
    ("trino", "SELECT DATE_DIFF('month', DATE '2024-03-15', DATE '2024-02-20')", 0),
    ("trino", "SELECT DATE_DIFF('year', DATE '2024-02-29', DATE '2025-02-28')", 1),
    ("trino", "SELECT DATE_DIFF('month', TIMESTAMP '2024-01-31 10:00:00', TIMESTAMP '2024-02-29 09:00:00')", 0),
    ("trino", "SELECT DATE_DIFF('quarter', d, DATE '2024-12-31') FROM days ORDER BY d", [16, 15, 3, 3]),
    # YEAR_OF_WEEK is the year of the ISO week, which 2021-01-03 ends and 2024-12-30 begins.
    ("trino", "SELECT YEAR_OF_WEEK(d), YOW(DATE '2024-12-30') FROM days ORDER BY d",
     [(2020, 2025), (2020, 2025), (2024, 2025), (2024, 2025)]),
    # Oracle: ADD_MONTHS keeps a month's last day a last day; MONTHS_BETWEEN counts 31sts, the
    # time of day in them; IW is the ISO week; TO_CHAR writes a name in its element's case, and
    # without a format as the session or Oracle's own number rules have it.
    ("oracle", "SELECT ADD_MONTHS(DATE '2024-01-31', 1)", "2024-02-29"),
    ("oracle", "SELECT ADD_MONTHS(DATE '2024-02-29', 1)", "2024-03-31"),
    ("oracle", "SELECT ADD_MONTHS(DATE '2023-02-28', 12)", "2024-02-29"),
    ("oracle", "SELECT ADD_MONTHS(DATE '2024-03-30', -1)", "2024-02-29"),
    ("oracle", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-31')", 1.4838709677419355),
    ("oracle", "SELECT MONTHS_BETWEEN(DATE '2024-02-29', DATE '2024-01-31')", 1.0),
    # A NUMBER, which TRUNC takes to places (PostgreSQL's TRUNC has none of a double).
    ("oracle", "SELECT TRUNC(MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-31'), 2)", 1.48),
    ("oracle", "SELECT MONTHS_BETWEEN(DATE '2021-01-03', DATE '2020-12-31')", 0.09677419354838712),
    # Ten months and 30/31 is eleven less 1/31: one value, which DISTINCT and = take as one.
    ("oracle", "SELECT CASE WHEN MONTHS_BETWEEN(DATE '2025-01-31', DATE '2024-03-01') = "
               "MONTHS_BETWEEN(DATE '2024-02-29', DATE '2023-03-30') THEN 1 ELSE 0 END", 1),
    ("oracle", "SELECT MONTHS_BETWEEN(TIMESTAMP '2024-03-15 12:00:00', TIMESTAMP '2024-02-14 00:00:00')",
     1.0483870967741935),
    ("oracle", "SELECT MONTHS_BETWEEN(TIMESTAMP '2024-03-15 23:00:00', TIMESTAMP '2024-01-15 01:00:00')", 2.0),
    ("oracle", "SELECT MONTHS_BETWEEN(ts, DATE '2020-12-31') FROM days ORDER BY d", [0.0, 0.11436267921146959, 37.0, 38.0]),
    ("oracle", "SELECT TRUNC(DATE '2021-01-03', 'IW')", "2020-12-28"),
    ("oracle", "SELECT TRUNC(DATE '2020-12-31', 'IW')", "2020-12-28"),
    ("oracle", "SELECT TRUNC(DATE '2024-02-29', 'MM')", "2024-02-01"),
    ("oracle", "SELECT TRUNC(DATE '2024-05-17', 'Q')", "2024-04-01"),
    ("oracle", "SELECT TRUNC(TIMESTAMP '2024-02-29 13:05:09', 'HH12'), TRUNC(DATE '2024-02-29', 'SYYYY')",
     [("2024-02-29 13:00:00", "2024-01-01")]),
    ("oracle", "SELECT TRUNC(DATE '2024-02-29', 'DAY')", "2024-02-25"),
    ("oracle", "SELECT LAST_DAY(DATE '2024-02-10')", "2024-02-29"),
    # A date moved by days, ADD_MONTHS, LAST_DAY and a CASE of dates are dates: their difference
    # is days with their fraction.
    ("oracle", "SELECT ((CAST(ts AS DATE) - 0.5) - TRUNC(CAST(ts AS DATE))), (ADD_MONTHS(CAST(ts AS DATE), 1) - "
               "CAST(ts AS DATE)), (CASE WHEN d IS NULL THEN CAST(ts AS DATE) ELSE TRUNC(CAST(ts AS DATE)) END - "
               "(1 + CAST(ts AS DATE))) FROM days ORDER BY d",
     [(0.04524305555555555, 31, -1.5452430555555556), (0.04524305555555555, 31, -1.5452430555555556),
      (0.04524305555555555, 29, -1.5452430555555556), (0.04524305555555555, 31, -1.5452430555555556)]),
    # Their days, 1463/24, times -3 are -182.87499.. to Oracle's digits (a double's -182.875000..01
    # rounds the other way: noted into DuckDB and SQLite).
    ("oracle", "SELECT ROUND((CAST(TIMESTAMP '2024-02-29 23:00:00' AS DATE) - DATE '2023-12-31') * -3, 2)", -182.87),
    # A TIMESTAMP cast to DATE is rounded to whole seconds, a half second up: of a literal, and
    # of a column, whose type the text does not show.
    ("oracle", "SELECT CAST(TIMESTAMP '2024-01-31 23:59:58.5' AS DATE), CAST(TIMESTAMP '2024-02-29 12:00:00.499' AS DATE), "
               "CAST(TIMESTAMP '1999-12-31 23:58:59.75' AS DATE)",
     [("2024-01-31 23:59:59", "2024-02-29 12:00:00", "1999-12-31 23:59:00")]),
    ("oracle", "SELECT CAST(x AS DATE) FROM (SELECT TIMESTAMP '2023-12-31 12:30:59.999999' AS x FROM DUAL) s",
     "2023-12-31 12:31:00"),
    # Oracle's DATE holds a time of day, which LAST_DAY keeps.
    ("oracle", "SELECT LAST_DAY(CAST(ts AS DATE)) FROM days ORDER BY d",
     ["2020-12-31 13:05:09", "2021-01-31 13:05:09", "2024-01-31 13:05:09", "2024-02-29 13:05:09"]),
    ("oracle", "SELECT LAST_DAY(TIMESTAMP '2023-02-10 18:30:00')", "2023-02-28 18:30:00"),
    # A date literal moved by whole days is that day at midnight, equal to the stored date.
    ("oracle", "SELECT NULLIF(d, DATE '2021-01-02' + 1), NULLIF(d, DATE '2021-01-02' + 1 + 0.5) FROM days ORDER BY d",
     [("2020-12-31", "2020-12-31"), (None, "2021-01-03"), ("2024-01-31", "2024-01-31"), ("2024-02-29", "2024-02-29")]),
    # A DATE at midnight equals (and is no later than) the same day's date.
    ("oracle", "SELECT COUNT(*) FROM days WHERE d >= TRUNC(CAST(ts AS DATE)) AND TRUNC(CAST(ts AS DATE), 'YYYY') <= d", 4),
    # A text is compared as a text, though it reads as a moment: 'abc' is unequal, not unknown.
    ("oracle", "SELECT COUNT(*) FROM (SELECT 'abc' AS s FROM DUAL UNION ALL SELECT '2024-01-01 12:00:00' FROM DUAL) x "
               "WHERE NOT (s = '2024-01-01 12:00:00')", 1),
    # A TIMESTAMP literal's fraction of the second counts in a comparison with a date.
    ("oracle", "SELECT COUNT(*) FROM days WHERE CAST(ts AS DATE) < TIMESTAMP '2024-02-29 13:05:09.5' AND "
               "ts <> TIMESTAMP '2024-01-31 13:05:09.25' AND NULLIF(ts, TIMESTAMP '2021-01-03 13:05:09.75') IS NOT NULL", 4),
    # A TIMESTAMP literal chosen beside a DATE is a moment compared with the date at midnight.
    ("oracle", "SELECT COUNT(*) FROM days WHERE NVL(TIMESTAMP '2024-02-29 00:00:00', d) = d", 1),
    ("oracle", "SELECT COUNT(*) FROM days WHERE d BETWEEN TIMESTAMP '2024-01-31 00:00:00' AND TIMESTAMP '2024-02-29 00:00:00' "
               "AND d IN (TIMESTAMP '2024-01-31 00:00:00', TIMESTAMP '2024-02-29 00:00:00')", 2),
    ("oracle", "SELECT d FROM days WHERE CASE WHEN d > DATE '2024-01-01' THEN TIMESTAMP '2024-02-29 00:00:00' ELSE d END = d "
               "ORDER BY d", ["2020-12-31", "2021-01-03", "2024-02-29"]),
    # ADD_MONTHS of a choice between a DATE and a DATE with a time of day keeps the chosen's time.
    ("oracle", "SELECT ADD_MONTHS(GREATEST(DATE '2021-01-01', CAST(ts AS DATE)), 13) FROM days ORDER BY d",
     ["2022-02-01", "2022-02-03 13:05:09", "2025-02-28 13:05:09", "2025-03-31 13:05:09"]),
    # So does one between a DATE and LAST_DAY of one, which keeps its time of day.
    ("oracle", "SELECT ADD_MONTHS(NVL2(ts, LAST_DAY(CAST(ts AS DATE)), DATE '2021-01-01'), 13) FROM days ORDER BY d",
     ["2022-01-31 13:05:09", "2022-02-28 13:05:09", "2025-02-28 13:05:09", "2025-03-31 13:05:09"]),
    ("oracle", "SELECT NEXT_DAY(DATE '2024-02-29', 'MONDAY')", "2024-03-04"),
    ("oracle", "SELECT NEXT_DAY(DATE '2020-12-31', 'SUN')", "2021-01-03"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-29', 'YYYY-MM-DD')", "2024-02-29"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-29', 'DD/MM/YYYY')", "29/02/2024"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-29', 'DD-MON-YYYY')", "29-FEB-2024"),
    ("oracle", "SELECT TO_CHAR(DATE '2021-01-03', 'IW')", "53"),
    ("oracle", "SELECT TO_CHAR(TIMESTAMP '2024-02-29 13:05:09', 'Dy, DD Mon YYYY HH:MI AM')", "Thu, 29 Feb 2024 01:05 PM"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-09', 'fmDD month')", "9 february"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-29', 'Mon MON')", "Feb FEB"),
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-29', 'Dy DD-MON-YYYY'), TO_CHAR(DATE '2024-02-09', 'fmMonth mon'), "
               "TO_CHAR(DATE '2024-02-29', 'DAY Mon')", [("Thu 29-FEB-2024", "February feb", "THURSDAY  Feb")]),
    ("oracle", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH24:MI:SS') FROM days ORDER BY d",
     ["2020-12-31 13:05:09", "2021-01-03 13:05:09", "2024-01-31 13:05:09", "2024-02-29 13:05:09"]),
    ("oracle", "SELECT TO_CHAR(d, 'IYYY-IW') FROM days ORDER BY d", ["2020-53", "2020-53", "2024-05", "2024-09"]),
    ("oracle", "SELECT TO_CHAR(12), TO_CHAR('x')", [("12", "x")]),
    ("oracle", "SELECT TO_CHAR(0.5)", ".5"),
    # Oracle's text of a number has no leading 0 and no trailing zeros after the point.
    ("oracle", "SELECT TO_CHAR(0.50), TO_CHAR(12.0), TO_CHAR(007.250), TO_CHAR(0.0)", [(".5", "12", "7.25", "0")]),
    ("oracle", "SELECT ADD_MONTHS(d, 1) FROM days ORDER BY d",
     ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-31"]),
    ("oracle", "SELECT ADD_MONTHS(ts, 1) FROM days ORDER BY d",
     ["2021-01-31 13:05:09", "2021-02-03 13:05:09", "2024-02-29 13:05:09", "2024-03-31 13:05:09"]),
    ("oracle", "SELECT ADD_MONTHS(ts, -1) FROM days ORDER BY d",
     ["2020-11-30 13:05:09", "2020-12-03 13:05:09", "2023-12-31 13:05:09", "2024-01-31 13:05:09"]),
    ("oracle", "SELECT ADD_MONTHS(TIMESTAMP '2024-01-31 10:00:00', 1), ADD_MONTHS(TIMESTAMP '2024-02-28 10:00:00', 1)",
     [("2024-02-29 10:00:00", "2024-03-28 10:00:00")]),
    ("oracle", "SELECT TRUNC(ADD_MONTHS(d, 1)) FROM days ORDER BY d",
     ["2021-01-31", "2021-02-03", "2024-02-29", "2024-03-31"]),
    ("oracle", "SELECT TRUNC(CAST(ts AS DATE)) FROM days ORDER BY d",
     ["2020-12-31", "2021-01-03", "2024-01-31", "2024-02-29"]),
    # NULLIF is of its first value's type: the TRUNC of a date's.
    ("oracle", "SELECT TRUNC(NULLIF(ADD_MONTHS(d, 0), DATE '2024-02-29')) FROM days ORDER BY d",
     ["2020-12-31", "2021-01-03", "2024-01-31", None]),
    # A bare value beside a DATE in NULLIF, or in a COALESCE, is one too, as is MIN, MAX or LAG
    # of one: their difference counts days.
    ("oracle", "SELECT MIN(NULLIF(d, DATE '2020-12-31')) - MAX(NULLIF(DATE '2024-02-29', d)), "
               "MAX(COALESCE(d, DATE '2020-01-01')) - MIN(NULLIF(d, DATE '2020-12-31')) FROM days", [(-1152, 1152)]),
    ("oracle", "SELECT LAG(NULLIF(d, DATE '2020-12-31')) OVER (ORDER BY d) - NULLIF(d, DATE '2020-12-31') FROM days "
               "ORDER BY d", [None, None, -1123, -29]),
    ("oracle", "SELECT TRUNC(NULLIF(ts, TIMESTAMP '2021-01-03 13:05:09')), TRUNC(MAX(COALESCE(ts, DATE '2020-01-01')) "
               "OVER (ORDER BY d)) FROM days ORDER BY d",
     [("2020-12-31", "2020-12-31"), (None, "2021-01-03"), ("2024-01-31", "2024-01-31"), ("2024-02-29", "2024-02-29")]),
    ("oracle", "SELECT TRUNC(d, 'IW'), LAST_DAY(d) FROM days ORDER BY d",
     [("2020-12-28", "2020-12-31"), ("2020-12-28", "2021-01-31"), ("2024-01-29", "2024-01-31"),
      ("2024-02-26", "2024-02-29")]),
    # A bare TIME keeps its source's places of the second, where MySQL's keeps whole seconds.
    ("postgres", "SELECT CAST(CAST('10:11:12.345678' AS TIME) AS TEXT)", "10:11:12.345678"),
    ("duckdb", "SELECT CAST(CAST('10:11:12.345678' AS TIME) AS VARCHAR)", "10:11:12.345678"),
    ("trino", "SELECT CAST(CAST('10:11:12.345' AS TIME) AS VARCHAR)", "10:11:12.345"),
]

# The targets that refuse a case, with the note their transpile records.
_DATETIME_DIFFS = ("SELECT DATETIME_DIFF(DATETIME '2024-01-01 11:00:00', DATETIME '2024-01-01 10:59:00', HOUR), "
                   "DATETIME_DIFF(DATETIME '2024-01-02 00:00:01', DATETIME '2024-01-01 23:59:59', DAY), "
                   "DATETIME_DIFF(DATETIME '2024-01-01 10:00:00', DATETIME '2024-01-01 10:01:59', MINUTE), "
                   "DATETIME_DIFF(DATETIME '2024-02-01 00:00:00', DATETIME '2024-01-31 23:00:00', MONTH)")
REFUSED = {
    **{("trino", sql): {"sqlite": "Unsupported: DATE_PARSE is not supported in sqlite"}
       for sql in ("SELECT DATE_PARSE('2024-02-29 13:05:09', '%Y-%m-%d %H:%i:%s')",
                   "SELECT DATE_PARSE('29/2/2024', '%d/%c/%Y'), DATE_PARSE('February 9, 2024 01:05 PM', '%M %e, %Y %h:%i %p'), "
                   "DATE_PARSE('70-01-02 5:07', '%y-%m-%d %k:%i')",
                   "SELECT DATE_PARSE('2024-02-29 13:05:09.25', '%Y-%m-%d %T.%f')")},
    ("bigquery", _DATETIME_DIFFS): {
        "sqlite": "Generation error: TIMESTAMPDIFF is not supported in sqlite; TIMESTAMPDIFF is not supported in sqlite; "
                  "TIMESTAMPDIFF is not supported in sqlite; ... and 1 more",
    },
    ("bigquery", "SELECT UNIX_MILLIS(TIMESTAMP '2024-02-29 13:05:09.257'), UNIX_MICROS(TIMESTAMP '1969-12-31 23:59:59.5')"): {
        "sqlite": "Unsupported: UNIX_MILLIS, a count of time since 1970 is not supported in sqlite",
    },
    ("bigquery", "SELECT UNIX_MILLIS(TIMESTAMP '1969-12-31 23:59:59.999999'), "
                 "UNIX_MILLIS(TIMESTAMP '2024-01-01 00:00:00.000999'), "
                 "UNIX_MILLIS(TIMESTAMP '0001-01-01 00:00:00.000999')"): {
        "sqlite": "Unsupported: UNIX_MILLIS, a count of time since 1970 is not supported in sqlite",
    },
    ("snowflake", "SELECT DATE_PART(EPOCH_MILLISECOND, '1969-12-31 23:59:59.999999'::TIMESTAMP), "
                  "DATE_PART(EPOCH_SECOND, '9999-12-31 23:59:59.999999'::TIMESTAMP)"): {
        "sqlite": "Unsupported: the epoch milliseconds of a date and time is not supported in sqlite",
    },
    ("duckdb", "SELECT EPOCH_MS(TIMESTAMP '2020-01-01 00:00:00.0015'), EPOCH_MS(TIMESTAMP '1969-12-31 23:59:59.9995'), "
               "EPOCH_MS(DATE '2024-02-29'), EPOCH_MS(CAST('2020-01-01 00:00:01.25' AS TIMESTAMP))"): {
        "sqlite": "Unsupported: EPOCH_MS, the epoch milliseconds of a date and time is not supported in sqlite",
    },
    ("duckdb", "SELECT EPOCH_US(TIMESTAMP '1969-12-31 23:59:59.999999'), EPOCH_NS(TIMESTAMP '2024-02-29 13:05:09.25')"): {
        "sqlite": "Unsupported: the epoch microseconds of a date and time is not supported in sqlite",
    },
    ("duckdb", "SELECT EPOCH_MS(CAST(ts AS TIMESTAMP)) FROM days ORDER BY d"): {
        "sqlite": "Unsupported: EPOCH_MS, the epoch milliseconds of a date and time is not supported in sqlite",
    },
    **{(source, sql): {
        target: "Unsupported: a step by days or more of a value of unknown type, which the target's sum makes a "
                f"timestamp where it is a DATE, is not supported in {name}"
        for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"))}
       for source, sql in (("mysql", "SELECT CAST(DATE_ADD(d, INTERVAL 1 DAY) AS CHAR) FROM days ORDER BY d"),
                           ("snowflake", "SELECT DATEADD(month, 1, d) FROM days ORDER BY d"),
                           ("tsql", "SELECT DATEADD(month, 1, d) FROM days ORDER BY d"))},
    # SQLite's time of day is a text, which DATETIME's second argument reads as a zone.
    ("bigquery", "SELECT DATETIME(DATE '2024-02-29', TIME '13:05:09')"): {
        "sqlite": "Unsupported: AT TIME ZONE a zone other than UTC is not supported in sqlite",
    },
    ("spark", "SELECT UNIX_MILLIS(TIMESTAMP '1969-12-31 23:59:59.999999')"): {
        "sqlite": "Unsupported: UNIX_MILLIS, a count of time since 1970 is not supported in sqlite",
    },
    ("tsql", "SELECT DATETIME2FROMPARTS(2024, 2, 29, 13, 5, 9, 25, 2)"): {
        "sqlite": "Unsupported: MAKE_TIMESTAMP of seconds that may hold a fraction is not supported in sqlite",
    },
    ("postgres", "SELECT TO_CHAR(DATE '2024-02-09', 'FMDD MM/FMMM Mon YYYY')"): {
        "sqlite": "Unsupported: a TO_CHAR format with %-d is not supported in sqlite",
    },
    ("duckdb", "SELECT MAKE_TIMESTAMP(2024, 2, 29, 13, 5, 9.25)"): {
        "sqlite": "Unsupported: MAKE_TIMESTAMP of seconds that may hold a fraction is not supported in sqlite",
    },
    ("bigquery", "SELECT FORMAT_DATE('%d/%m/%y', DATE '2024-02-29')"): {
        "sqlite": "Unsupported: a FORMAT_DATE format with %y is not supported in sqlite",
    },
    # The end of a year and a quarter is written by each target's month steps; SQLite's steps
    # have no quarter.
    ("bigquery", "SELECT LAST_DAY(DATE '2024-02-10', QUARTER)"): {
        "sqlite": "Unsupported: LAST_DAY of a unit other than MONTH is not supported in sqlite",
    },
    ("snowflake", "SELECT LAST_DAY(d, 'quarter'), LAST_DAY(ts, 'year') FROM days ORDER BY d"): {
        "sqlite": "Unsupported: LAST_DAY of a unit other than MONTH is not supported in sqlite",
    },
    ("spark", "SELECT TRUNC(DATE '2024-05-17', 'Q')"): {
        "sqlite": "Unsupported: truncation to 'Q' units is not supported in sqlite",
    },
    ("spark", "SELECT DATE_FORMAT(DATE '2024-02-29', 'dd/MM/yy')"): {
        "sqlite": "Unsupported: a DATE_FORMAT pattern with %y is not supported in sqlite",
    },
    ("spark", "SELECT DATE_FORMAT(DATE '2024-02-29', 'EEE, MMM d yyyy')"): {
        "sqlite": "Unsupported: a DATE_FORMAT pattern with %-d is not supported in sqlite",
    },
    ("snowflake", "SELECT TO_CHAR('2024-02-29'::DATE, 'DD/MM/YY')"): {
        "sqlite": "Unsupported: a TO_CHAR format with %y is not supported in sqlite",
    },
    ("tsql", "SELECT FORMAT(CAST('2024-02-29' AS DATE), 'dddd, MMMM d yyyy')"): {
        "sqlite": "Unsupported: a FORMAT pattern with %-d is not supported in sqlite",
    },
    ("tsql", "SELECT FORMAT(CAST('2024-02-29 13:05:09' AS DATETIME2), 'hh:mm tt')"): {
        "sqlite": "Unsupported: a FORMAT pattern with %I is not supported in sqlite",
    },
    ("oracle", "SELECT TO_CHAR(DATE '2021-01-03', 'IW')"): {
        "sqlite": "Unsupported: a TO_CHAR format with %V is not supported in sqlite",
    },
    ("oracle", "SELECT TO_CHAR(TIMESTAMP '2024-02-29 13:05:09', 'Dy, DD Mon YYYY HH:MI AM')"): {
        "sqlite": "Unsupported: a TO_CHAR format with %I is not supported in sqlite",
    },
    ("oracle", "SELECT TO_CHAR(DATE '2024-02-09', 'fmDD month')"): {
        "sqlite": "Unsupported: a TO_CHAR format with %-d is not supported in sqlite",
    },
    ("oracle", "SELECT TO_CHAR(d, 'IYYY-IW') FROM days ORDER BY d"): {
        "sqlite": "Unsupported: a TO_CHAR format with %G is not supported in sqlite",
    },
    ("oracle", "SELECT TRUNC(DATE '2024-02-29', 'DAY')"): {
        target: f"Unsupported: TRUNC to the first day of the week the session sets is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))
    },
    ("snowflake", "SELECT WEEK('2021-01-03'::DATE), EXTRACT(week FROM '2021-01-03'::DATE)"): {
        target: f"Unsupported: Snowflake's week, set by the session is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"))
    },
    **{("trino", sql): {"sqlite": f"Unsupported: DATE_DIFF in {unit} units ending on the last day of a shorter month "
                                  "is not supported in sqlite"}
       for sql, unit in (("SELECT DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-29')", "MONTH"),
                         ("SELECT DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-28')", "MONTH"),
                         ("SELECT DATE_DIFF('month', DATE '2024-03-31', DATE '2024-02-29')", "MONTH"),
                         ("SELECT DATE_DIFF('month', DATE '2024-03-15', DATE '2024-02-20')", "MONTH"),
                         ("SELECT DATE_DIFF('year', DATE '2024-02-29', DATE '2025-02-28')", "YEAR"),
                         ("SELECT DATE_DIFF('month', TIMESTAMP '2024-01-31 10:00:00', TIMESTAMP '2024-02-29 09:00:00')",
                          "MONTH"),
                         ("SELECT DATE_DIFF('quarter', d, DATE '2024-12-31') FROM days ORDER BY d", "QUARTER"))},
    # SQLite has no parse by a format: a constant text of whole numeric fields, a year, a month
    # and a day among them (and for a date no time of day), is the moment it spells; a field
    # left out, named by a word or cut to fewer digits is refused.
    **{("snowflake", sql): {"sqlite": f"Generation error: parsing a {kind} by a format is not supported in sqlite"}
       for sql, kind in (("SELECT TO_DATE('29/02/2024 13:05', 'DD/MM/YYYY HH24:MI')", "date"),
                         ("SELECT TO_TIMESTAMP('2024-02-29 13:05:09.250', 'YYYY-MM-DD HH24:MI:SS.FF3')", "timestamp"))},
    ("bigquery", "SELECT PARSE_TIMESTAMP('%Y-%m-%d %H:%M:%S%z', '2024-02-29 13:05:09+0530'), "
                 "PARSE_TIMESTAMP('%F %T%z', '2024-02-29 23:05:09-0800')"): {
        target: f"Unsupported: BigQuery PARSE_TIMESTAMP of an offset or in a time zone is not supported in {target}"
        for target in ("mysql", "sqlite")},
    **{("bigquery", sql): {"sqlite": "Generation error: parsing a {} by a format is not supported in sqlite".format(
        "date" if "PARSE_DATE(" in sql else "timestamp")} for sql, _ in PARSES[1:4] + PARSES[7:]},
}


# SQLite's NULLIF is a CASE by then, whose type no longer shows.
REFUSED[("oracle", "SELECT TRUNC(NULLIF(ts, TIMESTAMP '2021-01-03 13:05:09')), TRUNC(MAX(COALESCE(ts, DATE '2020-01-01')) "
                   "OVER (ORDER BY d)) FROM days ORDER BY d")] = {
    "sqlite": "Unsupported: TRUNC of a value of unknown type, which Oracle cuts to its day where it is a date, is not "
              "supported in sqlite"}
_PRODUCT_OF_DAYS = "SELECT ROUND((CAST(TIMESTAMP '2024-02-29 23:00:00' AS DATE) - DATE '2023-12-31') * -3, 2)"
REFUSED[("oracle", _PRODUCT_OF_DAYS)] = {
    target: f"Unsupported: a sum or product of Oracle's exact quotients rounded to a whole number or to places, which "
            f"{name} divides as doubles, is not supported in {target}" for target, name in (("duckdb", "DuckDB"), ("sqlite", "SQLite"))}


# Faults not mended yet: the target is given text it cannot run, or that gives another value.
# They are listed so that each is seen; one that comes to give its value fails the test until
# it is taken off the list.
OPEN_FAULTS = {
    # SQLite reads a text's fraction of the second rounded to the millisecond.
    ("bigquery", "SELECT UNIX_SECONDS(TIMESTAMP '0001-01-01 00:00:00.999999'), "
                 "UNIX_SECONDS(TIMESTAMP '9999-12-31 23:59:59.999999')"): {"sqlite": "rounds to the millisecond"},
}


@pytest.fixture(scope="module")
def day_table():
    return known_values.databases(DAY_TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_date_calls_give_their_values_on_every_engine(m, day_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, day_table, cases, REFUSED, OPEN_FAULTS)
    assert not wrong, "\n".join(wrong)
