"""Date formats carried between format languages: SQLite's %f rounds the seconds to the
millisecond (to no more than 59.999) where the targets' milliseconds are cut; a doubled percent
is one literal percent sign in every language, and Java patterns, which read every letter as a
field, quote literal letters; targets without a STRFTIME (Snowflake, ClickHouse) get their own
call and format language, and a directive they have no form for is noted."""

import re

import pytest

from engines import known_values
from engines.loading import rows_table

STAMPS = [
    (1, "2024-03-05 04:07:09.1236"),
    (2, "2024-03-05 04:07:09.9996"),
    (3, "2024-03-05 04:07:59.9996"),
    (4, "2024-03-05 08:30:00"),
]

STAMP_TABLE = rows_table(
    "fidelity_format_directives", "stamps",
    [("id", "INTEGER"),
     ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP(6)", "mysql": "DATETIME(6)", "duckdb": "TIMESTAMP"})],
    STAMPS)

ROUNDED = "SELECT STRFTIME('%f', ts), STRFTIME('%H:%M:%f', ts), STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM stamps ORDER BY id"
PERCENT_SQLITE = "SELECT STRFTIME('100%% %Y', ts) FROM stamps WHERE id = 4"
TRINO_UNPADDED = "SELECT DATE_FORMAT(ts, '%e/%c %k:%i'), DATE_FORMAT(ts, '%l %p') FROM stamps WHERE id = 4"
PERCENT_DUCKDB = "SELECT STRFTIME(ts, '100%% %Y at %H') FROM stamps WHERE id = 4"

# (source, SQL, the rows over `stamps`).
CASES = [
    # The seconds' fraction rounded, past the second but not past the minute; %S alone is cut.
    ("sqlite", ROUNDED,
     [("09.124", "04:07:09.124", "2024-03-05 04:07:09"), ("10.000", "04:07:10.000", "2024-03-05 04:07:09"),
      ("59.999", "04:07:59.999", "2024-03-05 04:07:59"), ("00.000", "08:30:00.000", "2024-03-05 08:30:00")]),
    ("sqlite", PERCENT_SQLITE, "100% 2024"),
    ("duckdb", PERCENT_DUCKDB, "100% 2024 at 08"),
    # Literal words whose letters TO_CHAR-style models read as fields (T, MI, DAY, Y ...).
    ("sqlite", "SELECT STRFTIME('Time %H:%M, day %d', ts) FROM stamps WHERE id = 4", "Time 08:30, day 05"),
    ("duckdb", "SELECT STRFTIME(ts, 'Time %H:%M, day %d') FROM stamps WHERE id = 4", "Time 08:30, day 05"),
    ("mysql", "SELECT DATE_FORMAT(ts, 'Time %H:%i, day %d') FROM stamps WHERE id = 4", "Time 08:30, day 05"),
    # A double quote in the text, which would open quoted text in a model.
    ("duckdb", "SELECT STRFTIME(ts, 'say \"hi\" %H') FROM stamps WHERE id = 4", 'say "hi" 08'),
    ("mysql", "SELECT DATE_FORMAT(ts, 'say \"hi\" %H') FROM stamps WHERE id = 4", 'say "hi" 08'),
    # Presto's DATE_FORMAT reads MySQL's specifiers: names, unpadded numbers and the 12-hour clock.
    ("trino", "SELECT DATE_FORMAT(ts, '%d/%m/%Y %T'), DATE_FORMAT(ts, '%W %M %j') FROM stamps WHERE id = 4",
     [("05/03/2024 08:30:00", "Tuesday March 065")]),
    ("trino", TRINO_UNPADDED, [("5/3 8:30", "8 AM")]),
]

REFUSED = {
    ("sqlite", ROUNDED): {"mysql": "Unsupported: SQLite's %f of the seconds with three places is not supported in mysql"},
    ("trino", TRINO_UNPADDED): {"sqlite": "Unsupported: a DATE_FORMAT format with %e is not supported in sqlite"},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(STAMP_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


def transpiled(m, sql, source, target):
    [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    return text


# (source, SQL, target, the text written).
WRITTEN = [
    # Snowflake's TO_CHAR model, ClickHouse's formatDateTime, for SQLite's format and DuckDB's.
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM t", "snowflake",
     "SELECT TO_CHAR(ts, 'yyyy-mm-DD hh24:mi:ss') FROM t"),
    ("sqlite", "SELECT STRFTIME('%d/%m/%Y', '2024-03-05')", "snowflake",
     "SELECT TO_CHAR(CAST('2024-03-05' AS TIMESTAMP), 'DD/mm/yyyy')"),
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', ts) FROM t", "clickhouse",
     "SELECT formatDateTime(ts, '%Y-%m-%d %H:%i:%S') FROM t"),
    ("sqlite", "SELECT STRFTIME('%j %w %H:%M 100%%', '2024-03-05')", "clickhouse",
     "SELECT formatDateTime(CAST('2024-03-05' AS DateTime), '%j %w %H:%i 100%%')"),
    ("duckdb", "SELECT STRFTIME(ts, '%A %d %B %Y, %H:%M') FROM t", "clickhouse",
     "SELECT formatDateTime(ts, '%W %d %M %Y, %H:%i') FROM t"),
    # A doubled percent is one percent sign in a Java pattern; literal letters are quoted.
    ("sqlite", "SELECT STRFTIME('100%% %Y', ts) FROM t", "spark", "SELECT DATE_FORMAT(ts, '100% yyyy') FROM t"),
    ("duckdb", "SELECT STRFTIME(ts, '%%Y %Y-%m-%dT%H') FROM t", "databricks",
     "SELECT DATE_FORMAT(ts, '%\\'Y\\' yyyy-MM-dd\\'T\\'HH') FROM t"),
    ("duckdb", "SELECT STRFTIME(ts, '%F %T') FROM t", "hive", "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd HH:mm:ss') FROM t"),
    ("duckdb", "SELECT STRPTIME(s, '%d%%%m at %Y') FROM t", "spark",
     "SELECT TO_TIMESTAMP(s, 'd%M \\'at\\' yyyy') FROM t"),
    # Format models quote literal letters; blanks and punctuation stay bare.
    *[(source, sql, target, f"SELECT TO_CHAR(ts, '\"at\" {hour}, \"day\" DD') FROM t")
      for source, sql in [("sqlite", "SELECT STRFTIME('at %H, day %d', ts) FROM t"),
                          ("duckdb", "SELECT STRFTIME(ts, 'at %H, day %d') FROM t"),
                          ("mysql", "SELECT DATE_FORMAT(ts, 'at %H, day %d') FROM t")]
      for target, hour in [("exasol", "HH"), ("oracle", "HH24"), ("teradata", "HH")]],
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d %H:%M', ts) FROM t", "exasol", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH:MI') FROM t"),
    ("mysql", "SELECT STR_TO_DATE(s, 'on %d.%m.%Y') FROM t", "exasol", "SELECT TO_DATE(s, '\"on\" DD.MM.YYYY') FROM t"),
]


@pytest.mark.parametrize("source, sql, target, expected", WRITTEN)
def test_formats_are_written_in_the_targets_language(m, source, sql, target, expected):
    assert transpiled(m, sql, source, target) == expected


# (source, SQL, target, the note): directives the target has no form for.
NOTED = [
    ("sqlite", "SELECT STRFTIME('%s', ts) FROM t", "clickhouse", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%W', ts) FROM t", "clickhouse", "a strftime format with %W"),
    ("sqlite", "SELECT STRFTIME('%J', ts) FROM t", "snowflake", "a strftime format with %J"),
    ("sqlite", "SELECT STRFTIME('%w', ts) FROM t", "snowflake", "a strftime format with %w"),
    ("sqlite", "SELECT STRFTIME('%f', ts) FROM t", "clickhouse", "SQLite's %f of the seconds with three places"),
    ("sqlite", "SELECT STRFTIME(fmt, ts) FROM t", "clickhouse", "STRFTIME with a format known when the query runs"),
    ("sqlite", "SELECT STRFTIME('%s %w', ts) FROM t", "spark", "a strftime format with %s"),
    ("sqlite", "SELECT STRFTIME('%H:%M:%f', ts) FROM t", "spark", "SQLite's %f rounding the seconds to the millisecond"),
    ("sqlite", "SELECT STRFTIME('%f', ts) FROM t", "bigquery", "SQLite's %f rounding the seconds to the millisecond"),
    ("generic", "SELECT TIME_TO_STR(ts, 'week %U') FROM t", "exasol", "a strftime format with %U"),
    # Quoted text in a model cannot hold a double quote (PostgreSQL's takes it escaped).
    *[("duckdb", "SELECT STRFTIME(ts, 'say \"hi\" %H') FROM t", target, "a strftime format with a double quote")
      for target in ("oracle", "snowflake", "exasol", "teradata")],
    *[("mysql", "SELECT DATE_FORMAT(ts, 'say \"hi\" %H') FROM t", target, "a DATE_FORMAT format with a double quote")
      for target in ("oracle", "snowflake", "teradata")],
    ("generic", "SELECT TIME_TO_STR(ts, '%H\"') FROM t", "exasol", "a strftime format with a double quote"),
]


@pytest.mark.parametrize("source, sql, target, note", NOTED)
def test_directives_without_a_form_are_noted(m, source, sql, target, note):
    with pytest.raises(m.TranspileError, match=f"^Unsupported: {re.escape(note)} is not supported in {target}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_literal_letters_in_a_teradata_format_phrase_are_noted(m):
    # Its FORMAT phrase, unlike its TO_CHAR, has no quoted text.
    sql = "SELECT STR_TO_DATE(s, 'on %Y-%m-%d'), STR_TO_DATE(s, '%Y-%m-%d') FROM t"
    with pytest.warns(UserWarning, match="^a date format with literal letters is not supported in teradata$") as seen:
        m.transpile(sql, read="mysql", write="teradata")
    assert len(seen) == 1
