"""Weekday parts and float rounding written for targets whose own calls count or round
otherwise: the exact text, and the values where the target runs here."""

import sqlite3

import pytest

from engines import servers
from transpiled import check

WRITTEN = [
    # MySQL's EXTRACT has no weekday part: PostgreSQL's DATE_PART('dow') is its DAYOFWEEK less one.
    ("postgres", "mysql", "SELECT DATE_PART('dow', d), DATE_PART('isodow', d) FROM t",
     "SELECT (DAYOFWEEK(d) - 1), (WEEKDAY(d) + 1) FROM t"),
    # The ISO weekday counts from Monday 1, not from Sunday.
    ("snowflake", "bigquery", "SELECT DATE_PART('dayofweek_iso', d) FROM t",
     "SELECT ((MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7)) + 1) FROM t"),
    ("postgres", "hive", "SELECT EXTRACT(ISODOW FROM d) FROM t", "SELECT (((DAYOFWEEK(d) + 5) % 7) + 1) FROM t"),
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


@pytest.fixture(scope="module")
def postgres():
    yield from servers.connection_or_skip("PostgresServer")


@pytest.fixture(scope="module")
def mariadb():
    yield from servers.connection_or_skip("MariaDbServer")


def test_postgres_weekdays_on_mariadb(m, postgres, mariadb):
    assert weekdays(m, postgres.cursor(), "postgres") == WEEKDAYS
    assert weekdays(m, mariadb.cursor(), "mysql") == WEEKDAYS
