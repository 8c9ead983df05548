"""SQLite's STRFTIME(format, value) carried to every target: the targets that write a format
with their own elements (Oracle's and Exasol's models, Drill's Java patterns, Dremio's and
Teradata's TO_CHAR, MySQL's DATE_FORMAT) get the literal format in them, and a directive
they have no element for, or count otherwise, is noted: SQLite's %J (the Julian day with its
fraction), %s (the epoch's seconds, carried whole to DuckDB and PostgreSQL), %w (the weekday from 0), %W (the weeks from the first
Monday) and a doubled percent. %S beside %f keeps the second SQLite writes."""

import re

import pytest

from engines import known_values
from engines.loading import rows_table

STAMPS = [
    (1, "2024-03-05 04:07:09.1236"),
    (2, "2024-03-05 04:07:09.9996"),
    (3, "2024-03-05 04:07:59.9996"),
    (4, "2023-01-01 23:30:00"),
]

STAMP_TABLE = rows_table(
    "fidelity_sqlite_strftime", "stamps",
    [("id", "INTEGER"),
     ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP(6)", "mysql": "DATETIME(6)", "duckdb": "TIMESTAMP"})],
    STAMPS)

SECONDS_BESIDE_FRACTION = "SELECT STRFTIME('%S|%f|%M', ts) FROM stamps ORDER BY id"
DAY_COUNTS = "SELECT STRFTIME('%j %w %d/%m/%Y 100%%', ts) FROM stamps ORDER BY id"
MONDAY_WEEKS = "SELECT STRFTIME('%W', ts) FROM stamps ORDER BY id"
EPOCH = "SELECT STRFTIME('%s', ts) FROM stamps ORDER BY id"
JULIAN_DAY = "SELECT STRFTIME('%J', ts) FROM stamps WHERE id = 4"


def unsupported(what, target):
    return f"Unsupported: {what} is not supported in {target}"


# (source, SQL, the rows over `stamps`).
CASES = [
    # The second as SQLite writes it beside its rounded fraction: 09 beside 10.000.
    ("sqlite", SECONDS_BESIDE_FRACTION,
     ["09|09.124|07", "09|10.000|07", "59|59.999|07", "00|00.000|30"]),
    ("sqlite", DAY_COUNTS,
     ["065 2 05/03/2024 100%", "065 2 05/03/2024 100%", "065 2 05/03/2024 100%", "001 0 01/01/2023 100%"]),
    ("sqlite", MONDAY_WEEKS, ["10", "10", "10", "00"]),
    # The epoch's seconds of the time kept to the millisecond: 09.9996 counts as 10.
    ("sqlite", EPOCH, ["1709611629", "1709611630", "1709611680", "1672615800"]),
    ("sqlite", JULIAN_DAY, "2459946.479166667"),
]

REFUSED = {
    ("sqlite", SECONDS_BESIDE_FRACTION): {"mysql": unsupported("SQLite's %f of the seconds with three places", "mysql")},
    ("sqlite", DAY_COUNTS): {"postgres": unsupported("a strftime format with %w", "postgresql")},
    ("sqlite", MONDAY_WEEKS): {"postgres": unsupported("a strftime format with %W", "postgresql"),
                               "mysql": unsupported("a strftime format with %W", "mysql")},
    ("sqlite", EPOCH): {"mysql": unsupported("a strftime format with %s", "mysql")},
    ("sqlite", JULIAN_DAY): {target: unsupported("a strftime format with %J", name)
                             for target, name in [("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb")]},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(STAMP_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


# (target, SQL, the text written): the literal format in the target's own elements.
WRITTEN = [
    ("oracle", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM t", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH24:MI:SS') FROM t"),
    ("oracle", "SELECT STRFTIME('%d/%m/%Y', '2024-03-05')",
     "SELECT TO_CHAR(CAST('2024-03-05' AS TIMESTAMP), 'DD/MM/YYYY')"),
    ("exasol", "SELECT STRFTIME('%Y-%m-%d %H:%M', ts) FROM t", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH:MI') FROM t"),
    ("drill", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM t", "SELECT TO_CHAR(ts, 'yyyy-MM-dd HH:mm:ss') FROM t"),
    ("dremio", "SELECT STRFTIME('%Y-%m-%d %H:%M', ts) FROM t", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH24:MI') FROM t"),
    ("teradata", "SELECT STRFTIME('%Y-%m-%d %j', ts) FROM t", "SELECT TO_CHAR(ts, 'YYYY-MM-DD DDD') FROM t"),
    ("mysql", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM t", "SELECT DATE_FORMAT(ts, '%Y-%m-%d %T') FROM t"),
]


@pytest.mark.parametrize("target, sql, expected", WRITTEN)
def test_literal_formats_are_written_in_the_targets_elements(m, target, sql, expected):
    assert m.transpile(sql, read="sqlite", write=target, unsupported_level="raise") == [expected]


def test_strftime_shorthands_and_unpadded_minutes_have_postgres_elements(m):
    sql = "SELECT STRFTIME(ts, '%D %R %-M:%-S %h') FROM t"
    assert m.transpile(sql, read="duckdb", write="postgres", unsupported_level="raise") == [
        "SELECT TO_CHAR(ts, 'MM/DD/YY HH24:MI FMMI:FMSS Mon') FROM t"]


# (source, SQL, target, the note).
NOTED = [
    # Teradata's TO_CHAR has no epoch, Julian day, weekday or weeks, and no escape for a percent.
    *[("sqlite", f"SELECT STRFTIME('{directive}', ts) FROM t", "teradata", f"a strftime format with {directive}")
      for directive in ["%s", "%w", "%W", "%%"]],
    # No target writes SQLite's Julian day; BigQuery's %J is the ISO day of the year.
    *[("sqlite", "SELECT STRFTIME('%J', ts) FROM t", target, "a strftime format with %J")
      for target in ["bigquery", "teradata", "oracle", "exasol", "drill", "dremio", "hive", "trino"]],
    ("sqlite", "SELECT STRFTIME('%Y %j', ts) FROM t", "exasol", "a strftime format with %j"),
    ("sqlite", "SELECT STRFTIME('%U', ts) FROM t", "exasol", "a strftime format with %U"),
    ("duckdb", "SELECT STRFTIME(ts, '%s') FROM t", "exasol", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%w', ts) FROM t", "drill", "a strftime format with %w"),
    ("sqlite", "SELECT STRFTIME('%s', ts) FROM t", "dremio", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%s', ts) FROM t", "oracle", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%w', ts) FROM t", "trino", "a strftime format with %w"),
    # A format known only when the query runs is the one thing those targets cannot convert.
    ("sqlite", "SELECT STRFTIME(fmt, ts) FROM t", "oracle", "STRFTIME with a format that is not a literal"),
    ("sqlite", "SELECT STRFTIME(fmt, ts) FROM t", "mysql", "STRFTIME with a format that is not a literal"),
    # TO_CHAR would write a directive without an element as its text.
    ("duckdb", "SELECT STRFTIME(ts, '%e') FROM t", "postgres", "a strftime format with %e"),
    ("sqlite", "SELECT STRFTIME('%s', ts) FROM t", "redshift", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%Y %s', ts) FROM t", "duckdb", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%Y %s', ts) FROM t", "postgres", "a strftime format with %s"),
]


@pytest.mark.parametrize("source, sql, target, note", NOTED)
def test_directives_without_an_element_are_noted(m, source, sql, target, note):
    name = {"postgres": "postgresql"}.get(target, target)
    with pytest.raises(m.TranspileError, match=f"^{re.escape(unsupported(note, name))}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
