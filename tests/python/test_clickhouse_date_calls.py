"""ClickHouse's own date functions on other targets: the shared truncations, parts and steps each
target writes, notes where a mode or a time zone has no form, and ClickHouse's values given back
by SQLite and PostgreSQL."""

import datetime
import sqlite3

import pytest

from transpiled import check

NOTE = "!Unsupported: {} is not supported in {}"

WRITTEN = [
    ("clickhouse", "postgres",
     "SELECT toStartOfMonth(d), toStartOfHour(ts), toMonday(d), toStartOfWeek(d), toStartOfWeek(d, 1)",
     "SELECT DATE_TRUNC('MONTH', d), DATE_TRUNC('HOUR', ts), DATE_TRUNC('WEEK', d), "
     "DATE_TRUNC('WEEK', d + INTERVAL '1 DAY') + INTERVAL '-1 DAY', DATE_TRUNC('WEEK', d)"),
    # BigQuery's and T-SQL's WEEK start on Sunday: ClickHouse's Monday weeks are their ISO weeks.
    ("clickhouse", "bigquery", "SELECT toMonday(d), toStartOfDay(ts), dateTrunc('week', d)",
     "SELECT DATE_TRUNC(d, ISOWEEK), DATE_TRUNC(ts, DAY), DATE_TRUNC(d, ISOWEEK)"),
    ("clickhouse", "tsql", "SELECT toMonday(d), toStartOfYear(d)", "SELECT DATETRUNC(ISO_WEEK, d), DATETRUNC(YEAR, d)"),
    ("clickhouse", "snowflake", "SELECT toMonday(d)", "SELECT DATEADD(DAY, 1 - DAYOFWEEKISO(d), DATE_TRUNC('DAY', d))"),
    ("clickhouse", "mysql", "SELECT toStartOfQuarter(d)", "SELECT MAKEDATE(YEAR(d), 1) + INTERVAL (QUARTER(d) - 1) QUARTER"),
    ("clickhouse", "postgres",
     "SELECT toYYYYMM(d), toYYYYMMDD(d), toHour(ts), toDayOfMonth(d), toUnixTimestamp(ts)",
     "SELECT (EXTRACT(YEAR FROM d) * 100 + EXTRACT(MONTH FROM d)), "
     "(EXTRACT(YEAR FROM d) * 10000 + EXTRACT(MONTH FROM d) * 100 + EXTRACT(DAY FROM d)), EXTRACT(HOUR FROM ts), "
     "EXTRACT(DAY FROM d), FLOOR(EXTRACT(EPOCH FROM ts))"),
    # The weekday's mode: Monday 1 (0, the default), Monday 0, Sunday 0, Sunday 1.
    ("clickhouse", "postgres", "SELECT toDayOfWeek(d), toDayOfWeek(d, 1), toDayOfWeek(d, 2), toDayOfWeek(d, 3)",
     "SELECT EXTRACT(ISODOW FROM d), (EXTRACT(ISODOW FROM d) - 1), (EXTRACT(ISODOW FROM d) % 7), "
     "((EXTRACT(ISODOW FROM d) % 7) + 1)"),
    ("clickhouse", "trino", "SELECT toDayOfWeek(d), toHour(ts)", "SELECT DAY_OF_WEEK(d), EXTRACT(HOUR FROM ts)"),
    # PostgreSQL's second holds its fraction, ClickHouse's the whole seconds.
    ("clickhouse", "postgres", "SELECT toSecond(ts), toMinute(ts)",
     "SELECT FLOOR(EXTRACT(SECOND FROM ts)), EXTRACT(MINUTE FROM ts)"),
    ("clickhouse", "postgres", "SELECT addDays(d, 3), subtractMonths(d, n + 1), addHours(ts, 2)",
     "SELECT d + INTERVAL '3 DAY', d + INTERVAL '1 MONTH' * -(n + 1), ts + INTERVAL '2 HOUR'"),
    ("clickhouse", "tsql", "SELECT addWeeks(d, 1), subtractDays(d, 2)", "SELECT DATEADD(WEEK, 1, d), DATEADD(DAY, -(2), d)"),
    # ClickHouse keeps its own spellings.
    ("clickhouse", "clickhouse", "SELECT toStartOfMonth(d), toDayOfWeek(d, 2), addDays(d, 1)",
     "SELECT toStartOfMonth(d), toDayOfWeek(d, 2), addDays(d, 1)"),
    # A time zone argument or a mode known only when the query runs has no shared form.
    ("clickhouse", "postgres", "SELECT toStartOfDay(ts, 'Asia/Tokyo')",
     NOTE.format("toStartOfDay with a time zone", "postgresql"), "raise"),
    ("clickhouse", "mysql", "SELECT toHour(ts, 'UTC')", NOTE.format("toHour with a time zone", "mysql"), "raise"),
    ("clickhouse", "postgres", "SELECT toDayOfWeek(d, m)", NOTE.format("toDayOfWeek with a computed mode", "postgresql"),
     "raise"),
    ("clickhouse", "bigquery", "SELECT toStartOfWeek(d, m)",
     NOTE.format("toStartOfWeek with a computed mode", "bigquery"), "raise"),
    ("clickhouse", "postgres", "SELECT toStartOfDay(ts, 'UTC')", "SELECT TOSTARTOFDAY(ts, 'UTC')", "warn"),
]


def test_clickhouse_date_calls_written_for_targets():
    check(WRITTEN)


# A Saturday, a Sunday at midnight, a Monday's last second and a Sunday at the turn of a year.
MOMENTS = ["2024-01-06 10:00:00", "2024-01-07 00:00:00", "2024-01-08 23:59:59", "2023-12-31 12:00:00"]
CALLS = ("toMonday(d)", "toStartOfWeek(d)", "toStartOfWeek(d, 3)", "toStartOfMonth(d)", "toYYYYMMDD(d)",
         "toDayOfWeek(d)", "toDayOfWeek(d, 2)", "toDayOfWeek(d, 3)", "toHour(d)", "toUnixTimestamp(d)",
         "toSecond(d)")


def clickhouse_values(moment):
    t = datetime.datetime.fromisoformat(moment)
    day = t.date()
    iso = day.isoweekday()
    return [str(day - datetime.timedelta(days=iso - 1)), str(day - datetime.timedelta(days=iso % 7)),
            str(day - datetime.timedelta(days=iso - 1)), str(day.replace(day=1)),
            day.year * 10000 + day.month * 100 + day.day, iso, iso % 7, iso % 7 + 1, t.hour,
            int(t.replace(tzinfo=datetime.timezone.utc).timestamp()), t.second]


def values_on(m, cursor, target, cast):
    found = []
    for moment in MOMENTS:
        sql = f"SELECT {', '.join(CALLS)} FROM (SELECT {cast.format(moment)} AS d) AS t"
        cursor.execute(m.transpile(sql, "clickhouse", target, unsupported_level="raise")[0])
        row = cursor.fetchone()
        found.append([str(v)[:10] if i < 4 else int(v) for i, v in enumerate(row)])
    return found


def test_clickhouse_date_calls_on_sqlite(m):
    found = values_on(m, sqlite3.connect(":memory:").cursor(), "sqlite", "'{}'")
    assert found == [clickhouse_values(moment) for moment in MOMENTS]


def test_clickhouse_date_calls_on_postgres(m, postgres):
    found = values_on(m, postgres.cursor(), "postgres", "CAST('{}' AS DateTime)")
    assert found == [clickhouse_values(moment) for moment in MOMENTS]
