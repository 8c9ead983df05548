"""Everyday date and time queries of DuckDB, PostgreSQL, MySQL and SQLite, one or two per family
of the faults their translations met: the parts of a date by name (the day of the year, the ISO
week, the quarter, the weekday), whole units between two DATE values, the digits of a date
formatted as a number, DATE_TRUNC's timestamp, the day arithmetic of dates chosen by COALESCE,
CASE, MIN or MAX, the quotient of a date part, and a truncating quotient of a sum. Each case's
rows are worked out from its source's documented rules and written beside it (and held to the
source's own engine); on DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite each translation
gives them, or is refused with the note listed. A summary prints, per engine, the translations
that ran, gave the source's rows, were noted and stay open."""

from engines import everyday
from engines.everyday import at, by_id, day, noted
from engines.loading import rows_table

# Month ends, 29 February, a year's last day and last second, a midnight, and a row of NULLs.
# 2024-02-29 is a Thursday, 2023-12-31 a Sunday, 2024-01-31 a Wednesday.
ROWS = [
    (1, day("2024-02-29"), at("2024-02-29 12:00:00"), 7),
    (2, day("2023-12-31"), at("2023-12-31 23:59:59"), -7),
    (3, day("2024-01-31"), at("2024-03-01 00:00:00"), 4),
    (4, None, None, None),
]

TABLE = rows_table("date_families", "t", [("id", "INTEGER"), ("d", everyday.DATE), ("ts", everyday.TIMESTAMP),
                                          ("n", "INTEGER")], ROWS)

# The day of the year, the ISO week (Monday first; week 1 holds the year's first Thursday) and
# the quarter of each d.
_PARTS = by_id([60, 365, 31, None], [9, 52, 5, None], [1, 4, 1, None])

CASES = [
    # Trino's LAST_DAY_OF_MONTH is a DATE, of a timestamp too; Teradata's OADD_MONTHS takes a
    # month's last day to the new month's last day.
    ("trino", "SELECT id, LAST_DAY_OF_MONTH(d), LAST_DAY_OF_MONTH(ts) FROM t ORDER BY id",
     by_id([day("2024-02-29"), day("2023-12-31"), day("2024-01-31"), None],
           [day("2024-02-29"), day("2023-12-31"), day("2024-03-31"), None])),
    # A week's last day: BigQuery's WEEK starts on Sunday, WEEK(day) on the day, ISOWEEK on
    # Monday; Snowflake's week on Monday (WEEK_START's default). A timestamp's is a date.
    ("bigquery", "SELECT id, LAST_DAY(d, WEEK), LAST_DAY(d, WEEK(SATURDAY)), LAST_DAY(d, ISOWEEK) FROM t ORDER BY id",
     by_id([day("2024-03-02"), day("2024-01-06"), day("2024-02-03"), None],
           [day("2024-03-01"), day("2024-01-05"), day("2024-02-02"), None],
           [day("2024-03-03"), day("2023-12-31"), day("2024-02-04"), None])),
    ("snowflake", "SELECT id, LAST_DAY(d, 'week'), LAST_DAY(ts, 'WEEK') FROM t ORDER BY id",
     by_id([day("2024-03-03"), day("2023-12-31"), day("2024-02-04"), None],
           [day("2024-03-03"), day("2023-12-31"), day("2024-03-03"), None])),
    ("teradata", "SELECT id, OADD_MONTHS(d, 1), OADD_MONTHS(d, -1) FROM t ORDER BY id",
     by_id([day("2024-03-31"), day("2024-01-31"), day("2024-02-29"), None],
           [day("2024-01-31"), day("2023-11-30"), day("2023-12-31"), None])),
    # BigQuery's DATETIME_TRUNC and Trino's DATE_TRUNC of a timestamp are timestamps, equal to a
    # timestamp at the cut (SQLite's text of one has its time of day).
    ("bigquery", "SELECT id FROM t WHERE DATETIME_TRUNC(ts, DAY) = ts OR DATETIME_TRUNC(ts, MONTH) = "
                 "DATETIME '2023-12-01 00:00:00' ORDER BY id", [(2,), (3,)]),
    ("trino", "SELECT id FROM t WHERE DATE_TRUNC('day', CAST(ts AS TIMESTAMP)) = ts OR "
              "DATE_TRUNC('month', TIMESTAMP '2024-02-29 12:00:00') = ts ORDER BY id", [(3,)]),
    # DATE_PART by a string names the part: MySQL's EXTRACT has no DOY and counts WEEK from Sunday,
    # SQLite has no DATE_PART.
    ("postgres", "SELECT id, DATE_PART('doy', d), DATE_PART('week', d), DATE_PART('quarter', d) FROM t ORDER BY id",
     _PARTS),
    ("duckdb", "SELECT id, DATE_PART('doy', d), DATE_PART('week', d), DATE_PART('quarter', d) FROM t ORDER BY id",
     _PARTS),
    # DuckDB's WEEKDAY is its DAYOFWEEK, from Sunday 0; MySQL's WEEKDAY counts from Monday 0.
    ("duckdb", "SELECT id, WEEKDAY(d), DAYOFWEEK(d) FROM t ORDER BY id", by_id([4, 0, 3, None], [4, 0, 3, None])),
    ("mysql", "SELECT id, WEEKDAY(d), DAYOFWEEK(d) FROM t ORDER BY id", by_id([3, 6, 2, None], [5, 1, 4, None])),
    # MySQL's TIMESTAMPDIFF takes a DATE at its midnight: 1, 61 and 30 days before 2024-03-01.
    ("mysql", "SELECT id, TIMESTAMPDIFF(SECOND, d, DATE '2024-03-01'), TIMESTAMPDIFF(HOUR, d, DATE '2024-03-01'), "
              "TIMESTAMPDIFF(WEEK, d, DATE '2024-03-01') FROM t ORDER BY id",
     by_id([86400, 5270400, 2592000, None], [24, 1464, 720, None], [0, 8, 4, None])),
    # A date formatted by number fields alone is the digits a cast to an integer reads.
    ("sqlite", "SELECT id, CAST(STRFTIME('%m', ts) AS INTEGER), CAST(STRFTIME('%j', d) AS INTEGER), "
               "CAST(STRFTIME('%Y%m%d', d) AS INTEGER) FROM t ORDER BY id",
     by_id([2, 12, 3, None], [60, 365, 31, None], [20240229, 20231231, 20240131, None])),
    # DATE_TRUNC gives a timestamp: the month's start equals ts only at 2024-03-01 00:00:00.
    ("postgres", "SELECT id, DATE_TRUNC('month', ts) = ts, DATE_TRUNC('day', ts) < ts FROM t ORDER BY id",
     by_id([False, False, True, None], [True, True, False, None])),
    ("duckdb", "SELECT id, DATE_TRUNC('year', ts) = CAST('2024-01-01 00:00:00' AS TIMESTAMP) FROM t ORDER BY id",
     by_id([True, False, True, None])),
    # DuckDB's is a plain timestamp, of a DATE too: its text has no zone.
    ("duckdb", "SELECT id, CAST(DATE_TRUNC('month', d) AS VARCHAR) FROM t ORDER BY id",
     by_id(["2024-02-01 00:00:00", "2023-12-01 00:00:00", "2024-01-01 00:00:00", None])),
    # A date chosen by COALESCE, CASE or MAX, and MAKE_DATE, is a date: a number is a count of days.
    ("postgres", "SELECT id, COALESCE(CAST(d AS DATE), DATE '2024-01-01') - DATE '2024-01-01', "
                 "CASE WHEN id > 2 THEN DATE '2024-03-01' END - 1, MAKE_DATE(2024, 3, 1) - 1 FROM t ORDER BY id",
     by_id([59, -1, 30, 0], [None, None, day("2024-02-29"), day("2024-02-29")], [day("2024-02-29")] * 4)),
    ("duckdb", "SELECT MAX(CAST(d AS DATE)) + 1, MIN(CAST(d AS DATE)) - DATE '2023-12-01' FROM t",
     [(day("2024-03-01"), 30)]),
    # PostgreSQL's EXTRACT is a NUMERIC and its DATE_PART a DOUBLE PRECISION: the quotient keeps
    # its fraction.
    ("postgres", "SELECT id, EXTRACT(DOW FROM d) / 2, DATE_PART('day', d) / 7 FROM t ORDER BY id",
     by_id([2, 0, 1.5, None], [29 / 7, 31 / 7, 31 / 7, None])),
    # A day step by an interval and DATE_TRUNC give timestamps, whose text holds the time of day.
    ("postgres", "SELECT id, CAST(CAST(d AS DATE) + INTERVAL '1 day' AS TEXT), CAST(DATE_TRUNC('month', ts) AS TEXT) "
                 "FROM t ORDER BY id",
     by_id(["2024-03-01 00:00:00", "2024-01-01 00:00:00", "2024-02-01 00:00:00", None],
           ["2024-02-01 00:00:00", "2023-12-01 00:00:00", "2024-03-01 00:00:00", None])),
    ("duckdb", "SELECT id, CAST(CAST(d AS DATE) - INTERVAL 1 DAY AS VARCHAR), CAST(DATE_TRUNC('day', ts) AS VARCHAR) "
               "FROM t ORDER BY id",
     by_id(["2024-02-28 00:00:00", "2023-12-30 00:00:00", "2024-01-30 00:00:00", None],
           ["2024-02-29 00:00:00", "2023-12-31 00:00:00", "2024-03-01 00:00:00", None])),
    ("postgres", "SELECT id, CONCAT('at ', DATE '2024-02-28' + INTERVAL '7 days') FROM t WHERE id = 1",
     [(1, "at 2024-03-06 00:00:00")]),
    # The seconds of an interval between two moments stepped by minutes or days.
    ("postgres", "SELECT id, EXTRACT(EPOCH FROM ts - TIMESTAMP '2024-01-01 00:00:00' + INTERVAL '90 minutes'), "
                 "EXTRACT(EPOCH FROM ts - ts - INTERVAL '2 days') FROM t ORDER BY id",
     by_id([5146200, 5399, 5189400, None], [-172800, -172800, -172800, None])),
    # Stepped by a month, which has no fixed count of seconds: PostgreSQL counts 30 days.
    ("postgres", "SELECT id, EXTRACT(EPOCH FROM ts - ts + INTERVAL '1 month') FROM t ORDER BY id",
     by_id([2592000, 2592000, 2592000, None])),
    # DIV of a difference: the difference is divided, (7 - 1) / 2 and (-7 - 1) / 2.
    ("postgres", "SELECT id, DIV(n - 1, 2) FROM t ORDER BY id", by_id([3, -4, 1, None])),
    # A weekday inside a count of days since 1970 is counted once: 2024-02-29 is day 5 of its
    # week (Sunday 1), 19782 days after 1970-01-01.
    ("bigquery", "SELECT id, UNIX_DATE(CASE EXTRACT(DAYOFWEEK FROM d) WHEN 5 THEN d END) FROM t ORDER BY id",
     by_id([19782, None, None, None])),
]


def _case(source, fragment):
    return everyday.case_key(CASES, source, fragment)


# (source, SQL) to {target: the note its transpile refuses the case with}. Into MySQL the weekday
# is MySQL's DAYOFWEEK less one by the time its quotient is read, a value of no known type there.
REFUSED = {
    _case("postgres", "EXTRACT(DOW FROM d) / 2"): noted("integer division of values of unknown type", "mysql"),
    # SQLite has no interval to step the one between two moments by.
    _case("postgres", "INTERVAL '90 minutes'"): noted("date and time arithmetic with INTERVAL values", "sqlite"),
    _case("postgres", "INTERVAL '1 month'"): {
        **noted("date and time arithmetic with INTERVAL values", "sqlite"),
        **noted("the seconds of a difference of two moments stepped by an interval of months, years or a fraction,",
                "mysql")},
}

(tables, outcomes, test_translations_give_the_source_rows_or_the_listed_note,
 test_the_counts_of_translations_run_and_right, test_the_expected_rows_are_the_source_engines_own,
 test_texts_written_without_a_note_are_read_by_the_targets_own_parser) = everyday.everyday_tests(
    TABLE, CASES, everyday.Listings(REFUSED, {}, {}), engine_sources=("mysql", "postgres", "duckdb", "sqlite"))
