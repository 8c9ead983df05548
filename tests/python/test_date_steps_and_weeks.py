"""MySQL's date steps and the week numbers of several dialects on targets that spell them
otherwise: the exact text, and the values where an engine runs it."""

import re
import sqlite3
import warnings

import pytest

import _trelvane_sql as m
from transpiled import check

STEPS = "SELECT DATE_ADD(d, INTERVAL 2 DAY), DATE_SUB(d, INTERVAL 3 MONTH), DATE_ADD(d, INTERVAL 2 HOUR) FROM t"

# DATE_ADD(d, INTERVAL ...) is no call Teradata, Trino or Athena has; a step finer than a day
# gives MySQL a date and time, which a DATE cannot take there (nor BigQuery's DATE_ADD).
DATE_STEPS = [
    ("mysql", "teradata", STEPS,
     "SELECT d + INTERVAL '2' DAY, d - INTERVAL '3' MONTH, CAST(d AS TIMESTAMP) + INTERVAL '2' HOUR FROM t"),
    ("mysql", "athena", STEPS,
     "SELECT DATE_ADD('DAY', 2, d), DATE_ADD('MONTH', -3, d), DATE_ADD('HOUR', 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "trino", STEPS,
     "SELECT DATE_ADD('DAY', 2, d), DATE_ADD('MONTH', -3, d), DATE_ADD('HOUR', 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "bigquery", STEPS,
     "SELECT DATE_ADD(d, INTERVAL '2' DAY), DATE_SUB(d, INTERVAL '3' MONTH), "
     "DATETIME_ADD(CAST(d AS DATETIME), INTERVAL 2 HOUR) FROM t"),
    # A value already cast to a date and time is not cast again; a column amount is a BIGINT.
    ("mysql", "bigquery", "SELECT DATE_SUB(CAST(d AS DATETIME), INTERVAL n MINUTE)",
     "SELECT DATETIME_SUB(CAST(d AS DATETIME), INTERVAL n MINUTE)"),
    ("mysql", "athena", "SELECT DATE_SUB(CAST(d AS DATETIME), INTERVAL n + 1 MINUTE)",
     "SELECT DATE_ADD('MINUTE', CAST(-(n + 1) AS BIGINT), CAST(d AS TIMESTAMP))"),
    # Trino has no DATE_SUB: BigQuery's step back is a step forward by the amount negated.
    ("bigquery", "trino", "SELECT DATE_SUB(d, INTERVAL 1 DAY), TIMESTAMP_SUB(ts, INTERVAL n HOUR)",
     "SELECT DATE_ADD('DAY', -1, d), DATE_ADD('HOUR', -CAST(n AS BIGINT), ts)"),
    # Teradata's intervals hold two digits: a larger or unknown amount is noted.
    ("mysql", "teradata", "SELECT DATE_ADD(d, INTERVAL 2 WEEK), DATE_SUB(d, INTERVAL 1 QUARTER)",
     "SELECT d + INTERVAL '14' DAY, d - INTERVAL '3' MONTH"),
    ("mysql", "teradata", "SELECT DATE_ADD(d, INTERVAL n DAY)",
     "!Unsupported: date arithmetic by other than a whole literal of 0 to 99 units is not supported in teradata",
     "raise"),
    # Redshift's step is DATEADD, also from the interval text PostgreSQL's family spells.
    ("mysql", "redshift", STEPS, "SELECT DATEADD(DAY, 2, d), DATEADD(MONTH, -3, d), DATEADD(HOUR, 2, d) FROM t"),
    ("mysql", "redshift", "SELECT DATE_SUB(d, INTERVAL n + 1 HOUR)", "SELECT DATEADD(HOUR, -(n + 1), d)"),
    # DATEADD keeps only the whole part of its amount: a fraction of a second is counted in
    # milliseconds or microseconds; one finer, or too many for an INT, is noted.
    ("mysql", "tsql", "SELECT DATE_ADD(d, INTERVAL 1.5 SECOND), DATE_SUB(d, INTERVAL '0.000250' SECOND)",
     "SELECT DATEADD(MILLISECOND, 1500, d), DATEADD(MICROSECOND, -250, d)", "raise"),
    ("mysql", "fabric", "SELECT DATE_ADD(d, INTERVAL 0.25 SECOND), DATE_ADD(d, INTERVAL 3 SECOND)",
     "SELECT DATEADD(MILLISECOND, 250, d), DATEADD(SECOND, 3, d)", "raise"),
    *((("mysql", "tsql", f"SELECT DATE_ADD(d, INTERVAL {amount} SECOND)",
        "!Unsupported: a DATEADD amount of seconds with a fraction is not supported in tsql", "raise")
       for amount in ("0.0000001", "3000000.5"))),
    # BigQuery's DATE_SUB reaches the targets whose one call adds a signed amount as that call.
    ("bigquery", "tsql", "SELECT DATE_SUB(d, INTERVAL 2 MONTH), DATE_SUB(d, INTERVAL n + 1 DAY)",
     "SELECT DATEADD(MONTH, -2, d), DATEADD(DAY, -(n + 1), d)"),
    ("bigquery", "fabric", "SELECT DATE_SUB(d, INTERVAL 2 MONTH)", "SELECT DATEADD(MONTH, -2, d)"),
    ("bigquery", "redshift", "SELECT DATE_SUB(d, INTERVAL 2 MONTH)", "SELECT DATEADD(MONTH, -2, d)"),
    ("bigquery", "exasol", "SELECT DATE_ADD(d, INTERVAL 2 DAY), DATE_SUB(d, INTERVAL 1 QUARTER)",
     "SELECT ADD_DAYS(d, 2), ADD_MONTHS(d, -1 * 3)"),
    # DataFusion reads the call back as a plain one, which it writes in lower case.
    ("bigquery", "datafusion", "SELECT DATE_ADD(d, INTERVAL 2 DAY), DATE_SUB(d, INTERVAL 2 MONTH)",
     "SELECT date_add(d, INTERVAL '2' DAY), date_sub(d, INTERVAL '2' MONTH)"),
    # Spark's DATE_ADD(d, days) is not MySQL's interval form and keeps its own rule.
    ("spark", "athena", "SELECT DATE_ADD(d, 5)", "SELECT DATE_ADD('DAY', 5, d)"),
]


def test_mysql_date_steps_on_targets_without_them():
    check(DATE_STEPS)


def months_on(d, n):
    """Oracle's month step: ADD_MONTHS of the day, kept from moving past the day a month's end
    would give, as days added to the value itself, which keeps its type and time of day."""
    day = f"TRUNC({d}, 'DD')"
    return f"{d} + NUMTODSINTERVAL(LEAST(ADD_MONTHS({day}, {n}), ADD_MONTHS({day} - 1, {n}) + 1) - {day}, 'DAY')"


# Oracle has no DATE_ADD or DATEADD, no week or quarter interval, and an interval literal of two
# digits at most: days and finer add an INTERVAL or NUMTODSINTERVAL; months go through
# ADD_MONTHS, which would move a month's last day to the other month's last day (29 February
# 2024 and one month is 29 March), and Oracle's own month sum raises past a month's end.
ORACLE_STEPS = [
    ("vertica", "oracle", "SELECT TIMESTAMPADD(day, 1, d), TIMESTAMPADD(week, 2, d), TIMESTAMPADD(SQL_TSI_HOUR, n, d)",
     "SELECT d + NUMTODSINTERVAL(1, 'DAY'), d + NUMTODSINTERVAL(14, 'DAY'), "
     "CAST(d AS TIMESTAMP) + NUMTODSINTERVAL(n, 'HOUR')", "raise"),
    ("vertica", "oracle", "SELECT TIMESTAMPADD(month, n + 1, d), TIMESTAMPADD(year, 1, d)",
     f"SELECT {months_on('d', 'n + 1')}, {months_on('d', 12)}", "raise"),
    ("bigquery", "oracle", "SELECT DATE_SUB(d, INTERVAL 2 QUARTER)", f"SELECT {months_on('d', '-2 * 3')}", "raise"),
    ("vertica", "oracle", "SELECT TIMESTAMPADD(millisecond, 1, d)",
     "!Unsupported: date arithmetic in MILLISECOND units is not supported in oracle", "raise"),
    ("postgres", "oracle", "SELECT d + INTERVAL '1 day', d - INTERVAL '2 hours', INTERVAL '3 weeks', d + INTERVAL '100 days'",
     "SELECT d + INTERVAL '1' DAY, d - INTERVAL '2' HOUR, INTERVAL '21' DAY, d + NUMTODSINTERVAL(100, 'DAY')", "raise"),
    ("postgres", "oracle", "SELECT d + INTERVAL '1 month', d - INTERVAL '2 years', INTERVAL '2 years'",
     f"SELECT {months_on('d', 1)}, {months_on('d', -24)}, INTERVAL '2' YEAR", "raise"),
    ("postgres", "oracle", "SELECT d + INTERVAL '1 day 2 hours'",
     "!Unsupported: an interval of several units written as one text is not supported in oracle", "raise"),
    # The Hive family's DATE_ADD gives the date, whatever the time of day.
    ("spark", "oracle", "SELECT DATE_ADD(d, 3), DATE_SUB(d, n + 1), DATE_ADD(d, INTERVAL 2 DAY)",
     "SELECT TRUNC(d, 'DD') + 3, TRUNC(d, 'DD') - (n + 1), d + INTERVAL '2' DAY", "raise"),
    *((source, "oracle", "SELECT DATEADD(day, 3, d), DATEADD(month, -1, d), DATEADD(week, n, d), DATEADD(qq, 1, d)",
       f"SELECT d + NUMTODSINTERVAL(3, 'DAY'), {months_on('d', -1)}, d + NUMTODSINTERVAL(n * 7, 'DAY'), "
       f"{months_on('d', 3)}", "raise")
      for source in ("tsql", "snowflake")),
    ("tsql", "oracle", "SELECT DATEADD(ms, 1, d)",
     "!Unsupported: date arithmetic in MILLISECOND units is not supported in oracle", "raise"),
    ("tsql", "oracle", "SELECT DATEADD(tzoffset, 1, d)",
     "!Unsupported: DATEADD by a unit Oracle has no step for is not supported in oracle", "raise"),
    ("tsql", "oracle", "SELECT DATEADD(tzoffset, 1, d)", "SELECT DATEADD(TZOFFSET, 1, d)", "warn"),
    ("tsql", "oracle", "SELECT DATEADD(day, 1.5, d)",
     "!Unsupported: a DATEADD amount with a fraction is not supported in oracle", "raise"),
    ("mysql", "oracle", "SELECT DATE_ADD(d, INTERVAL 3 MONTH), d - INTERVAL 1 YEAR, d + INTERVAL n DAY, "
     "DATE_SUB(d, INTERVAL 2 DAY)",
     f"SELECT {months_on('d', 3)}, {months_on('d', -12)}, d + NUMTODSINTERVAL(n, 'DAY'), d - INTERVAL '2' DAY", "raise"),
    # Oracle's own steps stay as written: its month sum past a month's end is its own error to raise.
    ("oracle", "oracle", "SELECT d + INTERVAL '1' DAY, d + 1, INTERVAL '2' YEAR + INTERVAL '1' MONTH, d + INTERVAL '3' MONTH, "
     "d - INTERVAL '1' YEAR",
     "SELECT d + INTERVAL '1' DAY, d + 1, INTERVAL '2' YEAR + INTERVAL '1' MONTH, d + INTERVAL '3' MONTH, "
     "d - INTERVAL '1' YEAR", "raise"),
]


def test_date_steps_on_oracle():
    check(ORACLE_STEPS)


# PostgreSQL's ISODOW counts from Monday 1, which BigQuery's DAYOFWEEK (Sunday 1) is counted
# over to; its WEEK is the ISO week, BigQuery's ISOWEEK (BigQuery's WEEK starts on Sunday).
# BigQuery has no % operator: the remainder is MOD.
BIGQUERY_WEEKS = [
    ("postgres", "bigquery", "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d), EXTRACT(DOW FROM d) FROM t",
     "SELECT ((MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7)) + 1), EXTRACT(ISOWEEK FROM d), (EXTRACT(DAYOFWEEK FROM d) - 1) "
     "FROM t"),
    ("duckdb", "bigquery", "SELECT EXTRACT(WEEK FROM d)", "SELECT EXTRACT(ISOWEEK FROM d)"),
    # BigQuery has no DATE_PART: a unit written in the query is EXTRACT's part, counted alike.
    ("postgres", "bigquery", "SELECT DATE_PART('isodow', d), DATE_PART('week', d), DATE_PART('dow', d)",
     "SELECT ((MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7)) + 1), EXTRACT(ISOWEEK FROM d), (EXTRACT(DAYOFWEEK FROM d) - 1)"),
    ("snowflake", "bigquery", "SELECT DATE_PART(year, d)", "SELECT EXTRACT(YEAR FROM d)"),
    # BigQuery's own WEEK, and targets that read ISODOW, keep the part.
    ("bigquery", "bigquery", "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISOWEEK FROM d)",
     "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISOWEEK FROM d)"),
    ("postgres", "duckdb", "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d)",
     "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d)"),
    ("postgres", "bigquery", "SELECT a % b, (a + 1) % 7 % c", "SELECT MOD(a, b), MOD(MOD(a + 1, 7), c)"),
]


def test_iso_weekdays_and_weeks_on_bigquery():
    check(BIGQUERY_WEEKS)


# A weekday counted over keeps its place in the select list on every target: Dune's, whose
# numbering was unknown, once came out as nothing ("SELECT , 1").
@pytest.mark.parametrize("source", ["postgres", "tsql", "duckdb"])
@pytest.mark.parametrize("target", sorted(m.dialects()))
def test_a_weekday_is_never_written_as_nothing(source, target):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            texts = m.transpile("SELECT EXTRACT(ISODOW FROM d), 1", read=source, write=target)
        except m.TranspileError:
            return
    assert not re.search(r"SELECT\s*,", texts[0]), texts


# Dune runs Trino's functions: its weekday, day of month and of year are DAY_OF_WEEK,
# DAY_OF_MONTH and DAY_OF_YEAR (1 for Monday), with no note.
@pytest.mark.parametrize("source, sql, written", [
    ("trino", "SELECT DAY_OF_WEEK(d), DAY_OF_MONTH(d), DAY_OF_YEAR(d) FROM t",
     "SELECT DAY_OF_WEEK(d), DAY_OF_MONTH(d), DAY_OF_YEAR(d) FROM t"),
    ("spark", "SELECT DAYOFWEEK(d) FROM t", "SELECT ((DAY_OF_WEEK(d) % 7) + 1) FROM t"),
    ("postgres", "SELECT EXTRACT(ISODOW FROM d), EXTRACT(DOW FROM d)", "SELECT DAY_OF_WEEK(d), (DAY_OF_WEEK(d) % 7)"),
    ("dune", "SELECT DAY_OF_WEEK(d), DOW(d) FROM t", "SELECT DAY_OF_WEEK(d), DOW(d) FROM t"),
])
def test_dune_writes_trinos_day_names(source, sql, written):
    assert m.transpile(sql, read=source, write="dune", unsupported_level="raise") == [written]


# Snowflake's WEEK follows the session's WEEK_START and WEEK_OF_YEAR_POLICY: an ISO week
# (Redshift's and PostgreSQL's, from Monday) is WEEKISO, and T-SQL's week, from January 1 with each Sunday
# opening the next (DATEFIRST at its default), is counted from January 1's weekday. Redshift's
# DATE_PART is a double.
SNOWFLAKE_WEEKS = [
    ("redshift", "snowflake", "SELECT DATEPART(week, d), DATE_PART('w', d), EXTRACT(WEEK FROM d), DATEPART(day, d)",
     "SELECT CAST(WEEKISO(d) AS DOUBLE), CAST(WEEKISO(d) AS DOUBLE), WEEKISO(d), CAST(DATE_PART(day, d) AS DOUBLE)"),
    ("postgres", "snowflake", "SELECT EXTRACT(WEEK FROM d), DATE_PART('week', d)", "SELECT WEEKISO(d), WEEKISO(d)"),
    ("tsql", "snowflake", "SELECT DATEPART(wk, d), DATEPART(iso_week, d)",
     "SELECT CAST(FLOOR((DAYOFYEAR(d) + DAYOFWEEKISO(DATE_TRUNC('YEAR', d)) % 7 - 1) / 7) AS INT) + 1, "
     "DATE_PART(WEEKISO, d)"),
    ("snowflake", "snowflake", "SELECT DATE_PART(WEEK, d)", "SELECT DATE_PART(WEEK, d)"),
    # A week truncated to its Monday is counted back by the ISO weekday, which WEEK_START does
    # not move; other units keep DATE_TRUNC.
    ("redshift", "snowflake", "SELECT DATE_TRUNC('week', d), DATE_TRUNC('month', d)",
     "SELECT DATEADD(DAY, 1 - DAYOFWEEKISO(d), DATE_TRUNC('DAY', d)), DATE_TRUNC('month', d)"),
    ("postgres", "snowflake", "SELECT DATE_TRUNC('WEEK', ts)",
     "SELECT DATEADD(DAY, 1 - DAYOFWEEKISO(ts), DATE_TRUNC('DAY', ts))"),
    # T-SQL's week starts on Sunday (DATEFIRST at its default), its ISO week on Monday; BigQuery's
    # WEEK on Sunday and WEEK(day) on the day named: each counted back to that day.
    ("tsql", "snowflake", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d), DATETRUNC(month, d)",
     "SELECT DATEADD(DAY, -(DAYOFWEEKISO(d) % 7), DATE_TRUNC('DAY', d)), DATEADD(DAY, 1 - DAYOFWEEKISO(d), "
     "DATE_TRUNC('DAY', d)), DATE_TRUNC('MONTH', d)"),
    ("bigquery", "snowflake",
     "SELECT DATE_TRUNC(d, WEEK), DATE_TRUNC(d, WEEK(MONDAY)), DATE_TRUNC(d, ISOWEEK), TIMESTAMP_TRUNC(t, WEEK(WEDNESDAY))",
     "SELECT DATEADD(DAY, -(DAYOFWEEKISO(d) % 7), DATE_TRUNC('DAY', d)), DATEADD(DAY, 1 - DAYOFWEEKISO(d), "
     "DATE_TRUNC('DAY', d)), DATEADD(DAY, 1 - DAYOFWEEKISO(d), DATE_TRUNC('DAY', d)), "
     "DATEADD(DAY, -((DAYOFWEEKISO(t) + 4) % 7), DATE_TRUNC('DAY', t))"),
]


def test_other_dialects_weeks_on_snowflake():
    check(SNOWFLAKE_WEEKS)


# DATE_TRUNC's week starts on Monday: T-SQL's Sunday week is the Monday week of the next day,
# one day back; its ISO week is DATE_TRUNC's.
TSQL_WEEKS = [
    *((("tsql", target, "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
        f"SELECT DATE_TRUNC('WEEK', d + INTERVAL {one}) - INTERVAL {one}, DATE_TRUNC('WEEK', d)", "raise")
       for target, one in (*((t, "'1 DAY'") for t in ("postgres", "materialize", "redshift", "vertica")),
                           *((t, "'1' DAY") for t in ("duckdb", "spark", "databricks", "trino", "presto", "athena",
                                                      "cockroachdb", "risingwave", "singlestore", "starrocks",
                                                      "dremio", "drill", "druid", "generic"))))),
    ("tsql", "datafusion", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT date_trunc('WEEK', d + INTERVAL '1' DAY) - INTERVAL '1' DAY, date_trunc('WEEK', d)", "raise"),
    # Hive's FLOOR_WEEK starts on Monday.
    ("tsql", "hive", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT FLOOR_WEEK(d + INTERVAL '1' DAY) - INTERVAL '1' DAY, FLOOR_WEEK(d)", "raise"),
    # Oracle's TRUNC to 'IW' is the ISO week whatever the session says (Exasol's DATE_TRUNC
    # week follows the session's first weekday); Teradata adds no number to a timestamp.
    ("tsql", "teradata", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT TRUNC(d + INTERVAL '1' DAY, 'IW') - INTERVAL '1' DAY, TRUNC(d, 'IW')", "raise"),
    ("tsql", "exasol", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT ADD_DAYS(TRUNC(ADD_DAYS(d, 1), 'IW'), -1), TRUNC(d, 'IW')", "raise"),
    ("tsql", "hana", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT ADD_DAYS(TO_DATE(d), -MOD(WEEKDAY(d) + 1, 7)), ADD_DAYS(TO_DATE(d), -WEEKDAY(d)) FROM SYS.DUMMY", "raise"),
    ("tsql", "tableau", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT DATETRUNC('week', d, 'sunday'), DATETRUNC('week', d, 'monday')", "raise"),
    ("tsql", "solr", "SELECT DATETRUNC(week, d)",
     "!Unsupported: T-SQL's DATETRUNC by week is not supported in solr", "raise"),
    ("tsql", "clickhouse", "SELECT DATETRUNC(wk, d), DATETRUNC(isowk, d)",
     "SELECT dateTrunc('WEEK', d + INTERVAL '1' DAY) - INTERVAL '1' DAY, dateTrunc('WEEK', d)", "raise"),
    ("tsql", "trino", "SELECT DATETRUNC(week, '2024-01-07')",
     "SELECT DATE_TRUNC('WEEK', CAST('2024-01-07' AS TIMESTAMP(7)) + INTERVAL '1' DAY) - INTERVAL '1' DAY", "raise"),
    # MySQL's DAYOFWEEK and SQLite's 'weekday 0' count from Sunday; BigQuery's WEEK starts on
    # Sunday, its ISOWEEK on Monday, and its DATE_TRUNC takes the value first.
    *((("tsql", target, "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
        "SELECT DATE_SUB(DATE(d), INTERVAL (DAYOFWEEK(d) - 1) DAY), DATE_SUB(DATE(d), INTERVAL WEEKDAY(d) DAY)", "raise")
       for target in ("mysql", "tidb", "doris"))),
    ("tsql", "sqlite", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT DATE(d, '-6 days', 'weekday 0'), DATE(d, '-6 days', 'weekday 1')", "raise"),
    ("tsql", "bigquery", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d), DATETRUNC(month, d)",
     "SELECT DATE_TRUNC(d, WEEK), DATE_TRUNC(d, ISOWEEK), DATE_TRUNC(d, MONTH)", "raise"),
]
# The other way, a Monday week (PostgreSQL's, DuckDB's, Trino's, Spark's, the generic one) is
# T-SQL's ISO_WEEK: its WEEK starts on Sunday.
MONDAY_WEEKS_ON_TSQL = [
    *((source, target, "SELECT DATE_TRUNC('week', d), DATE_TRUNC('WEEK', d), DATE_TRUNC('day', d)",
       "SELECT DATETRUNC(ISO_WEEK, d), DATETRUNC(ISO_WEEK, d), DATETRUNC(DAY, d)", "raise")
      for source in ("postgres", "redshift", "duckdb", "trino", "spark", "databricks", "generic")
      for target in ("tsql", "fabric")),
    ("tsql", "tsql", "SELECT DATETRUNC(week, d), DATETRUNC(iso_week, d)",
     "SELECT DATETRUNC(WEEK, d), DATETRUNC(ISO_WEEK, d)", "raise"),
    # Snowflake's week starts on Monday at the default WEEK_START, in any of its spellings.
    *(("snowflake", target, "SELECT DATE_TRUNC('week', d), DATE_TRUNC(wk, d), DATE_TRUNC('WOY', d), DATE_TRUNC('month', d)",
       "SELECT DATETRUNC(ISO_WEEK, d), DATETRUNC(ISO_WEEK, d), DATETRUNC(ISO_WEEK, d), DATETRUNC(MONTH, d)", "raise")
      for target in ("tsql", "fabric")),
]


def test_tsql_weeks_on_monday_week_targets():
    check(TSQL_WEEKS)


def test_monday_weeks_on_tsql():
    check(MONDAY_WEEKS_ON_TSQL)


# Hive's TRUNC takes the value first and cuts only to a year, quarter or month (NULL for any
# other unit); its FLOOR_ calls cut to a week from Monday, a day and the clock units.
HIVE_TRUNCATION = [
    ("postgres", "hive", "SELECT DATE_TRUNC('month', d), DATE_TRUNC('QUARTER', d), DATE_TRUNC('year', d)",
     "SELECT TRUNC(d, 'month'), TRUNC(d, 'QUARTER'), TRUNC(d, 'year')", "raise"),
    ("snowflake", "hive", "SELECT DATE_TRUNC('week', d), DATE_TRUNC('day', d), DATE_TRUNC('hour', d)",
     "SELECT FLOOR_WEEK(d), FLOOR_DAY(d), FLOOR_HOUR(d)", "raise"),
    ("tsql", "hive", "SELECT DATETRUNC(month, d), DATETRUNC(minute, d)",
     "SELECT TRUNC(d, 'MONTH'), FLOOR_MINUTE(d)", "raise"),
    ("postgres", "hive", "SELECT DATE_TRUNC('millisecond', d)",
     "!Unsupported: DATE_TRUNC to a unit Hive has no form for is not supported in hive", "raise"),
    ("hive", "hive", "SELECT FLOOR_HOUR(t), TRUNC(d, 'MM')", "SELECT FLOOR_HOUR(t), TRUNC(d, 'MM')"),
]


def test_unit_first_truncation_on_hive():
    check(HIVE_TRUNCATION)


# BigQuery's value-first truncations reach Hive through its unit-first forms; StarRocks's
# DATE_TRUNC takes the unit first and Doris's the value first, whichever call they come from,
# and neither takes a zone.
TRUNCATION_ARGUMENT_ORDER = [
    ("bigquery", "hive", "SELECT TIMESTAMP_TRUNC(t, MINUTE), DATETIME_TRUNC(t, HOUR), TIMESTAMP_TRUNC(t, MONTH)",
     "SELECT FLOOR_MINUTE(t), FLOOR_HOUR(t), TRUNC(t, 'MONTH')", "raise"),
    ("bigquery", "hive", "SELECT DATE_TRUNC(d, WEEK), TIMESTAMP_TRUNC(t, WEEK(MONDAY)), DATE_TRUNC(d, YEAR)",
     "SELECT (FLOOR_WEEK(d + INTERVAL '1' DAY) - INTERVAL '1' DAY), FLOOR_WEEK(t), TRUNC(d, 'YEAR')", "raise"),
    ("bigquery", "hive", "SELECT TIMESTAMP_TRUNC(t, MILLISECOND)",
     "!Unsupported: DATE_TRUNC to a unit Hive has no form for is not supported in hive", "raise"),
    ("generic", "starrocks", "SELECT DATE_TRUNC('month', d), TIMESTAMP_TRUNC(t, 'month'), TIMESTAMP_TRUNC(t, minute)",
     "SELECT DATE_TRUNC('MONTH', d), DATE_TRUNC('MONTH', t), DATE_TRUNC('MINUTE', t)", "raise"),
    ("generic", "doris", "SELECT DATE_TRUNC('month', d), TIMESTAMP_TRUNC(t, 'month')",
     "SELECT DATE_TRUNC(d, 'MONTH'), DATE_TRUNC(t, 'MONTH')", "raise"),
    *((("generic", target, "SELECT TIMESTAMP_TRUNC(t, 'day', 'UTC')",
        f"!Unsupported: TIMESTAMP_TRUNC in a time zone is not supported in {target}", "raise")
       for target in ("starrocks", "doris"))),
]


def test_truncation_argument_order():
    check(TRUNCATION_ARGUMENT_ORDER)


# A zone names the calendar a truncation cuts in: the value is read in the zone where the
# target's truncation then keeps it (Trino, Snowflake), or moved to the zone's wall clock and
# back (DuckDB, PostgreSQL, Hive, Spark, Databricks). A target with no form for it is noted.
UNSUPPORTED_ZONE = "!Unsupported: a truncation in a time zone is not supported in "
TRUNCATION_IN_A_ZONE = [
    ("bigquery", "trino", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'America/New_York')",
     "SELECT DATE_TRUNC('DAY', ts AT TIME ZONE 'America/New_York')"),
    ("bigquery", "snowflake", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'America/New_York')",
     "SELECT DATE_TRUNC('DAY', CONVERT_TIMEZONE('America/New_York', ts))"),
    ("bigquery", "spark", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'America/New_York')",
     "SELECT TO_UTC_TIMESTAMP(DATE_TRUNC('DAY', FROM_UTC_TIMESTAMP(ts, 'America/New_York')), 'America/New_York')"),
    ("bigquery", "databricks", "SELECT TIMESTAMP_TRUNC(ts, MONTH, 'America/New_York')",
     "SELECT TO_UTC_TIMESTAMP(DATE_TRUNC('MONTH', FROM_UTC_TIMESTAMP(CAST(ts AS TIMESTAMP), 'America/New_York')), "
     "'America/New_York')"),
    # An hour is cut in the zone too: Kolkata's offset has half an hour.
    ("bigquery", "hive", "SELECT TIMESTAMP_TRUNC(ts, HOUR, 'Asia/Kolkata')",
     "SELECT TO_UTC_TIMESTAMP(FLOOR_HOUR(FROM_UTC_TIMESTAMP(ts, 'Asia/Kolkata')), 'Asia/Kolkata')"),
    ("bigquery", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, HOUR, 'Asia/Kolkata')",
     "SELECT DATE_TRUNC('HOUR', ts AT TIME ZONE 'Asia/Kolkata') AT TIME ZONE 'Asia/Kolkata'"),
    # BigQuery's Sunday week is shifted onto the target's Monday week in the zone's calendar.
    ("bigquery", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, WEEK, 'Asia/Tokyo')",
     "SELECT (DATE_TRUNC('WEEK', ts AT TIME ZONE 'Asia/Tokyo' + INTERVAL '1' DAY) - INTERVAL '1' DAY) "
     "AT TIME ZONE 'Asia/Tokyo'"),
    ("bigquery", "postgres", "SELECT TIMESTAMP_TRUNC(ts, WEEK, 'Asia/Tokyo')",
     "SELECT (DATE_TRUNC('WEEK', ts AT TIME ZONE 'Asia/Tokyo' + INTERVAL '1 DAY') - INTERVAL '1 DAY') "
     "AT TIME ZONE 'Asia/Tokyo'"),
    ("bigquery", "clickhouse", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'Asia/Tokyo')", "SELECT dateTrunc('DAY', ts, 'Asia/Tokyo')"),
    ("bigquery", "clickhouse", "SELECT TIMESTAMP_TRUNC(ts, WEEK, 'Asia/Tokyo')", UNSUPPORTED_ZONE + "clickhouse"),
    ("bigquery", "tsql", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'Asia/Tokyo')", UNSUPPORTED_ZONE + "tsql"),
    ("postgres", "trino", "SELECT DATE_TRUNC('day', ts, 'Europe/Paris')",
     "SELECT DATE_TRUNC('day', ts AT TIME ZONE 'Europe/Paris')"),
    ("postgres", "snowflake", "SELECT DATE_TRUNC('day', ts, 'Europe/Paris')",
     "SELECT DATE_TRUNC('day', CONVERT_TIMEZONE('Europe/Paris', ts))"),
    ("postgres", "spark", "SELECT DATE_TRUNC('month', ts, 'Europe/Paris')",
     "SELECT TO_UTC_TIMESTAMP(DATE_TRUNC('month', FROM_UTC_TIMESTAMP(ts, 'Europe/Paris')), 'Europe/Paris')"),
    ("postgres", "hive", "SELECT DATE_TRUNC('day', ts, 'Europe/Paris')",
     "SELECT TO_UTC_TIMESTAMP(FLOOR_DAY(FROM_UTC_TIMESTAMP(ts, 'Europe/Paris')), 'Europe/Paris')"),
    ("postgres", "duckdb", "SELECT DATE_TRUNC('day', ts, 'Europe/Paris')",
     "SELECT DATE_TRUNC('day', ts AT TIME ZONE 'Europe/Paris') AT TIME ZONE 'Europe/Paris'"),
    # PostgreSQL's Monday week is these targets' week, not Snowflake's, whose week follows the
    # session; BigQuery takes a zone for a day and longer units only.
    ("postgres", "trino", "SELECT DATE_TRUNC('week', ts, 'UTC')", "SELECT DATE_TRUNC('week', ts AT TIME ZONE 'UTC')"),
    ("postgres", "snowflake", "SELECT DATE_TRUNC('week', ts, 'UTC')", UNSUPPORTED_ZONE + "snowflake"),
    ("postgres", "bigquery", "SELECT DATE_TRUNC('month', ts, 'UTC')", "SELECT TIMESTAMP_TRUNC(ts, MONTH, 'UTC')"),
    ("postgres", "bigquery", "SELECT DATE_TRUNC('hour', ts, 'UTC')", UNSUPPORTED_ZONE + "bigquery"),
    ("postgres", "redshift", "SELECT DATE_TRUNC('day', ts, 'UTC')", UNSUPPORTED_ZONE + "redshift"),
    ("postgres", "clickhouse", "SELECT DATE_TRUNC('day', ts, 'UTC')", "SELECT dateTrunc('DAY', ts, 'UTC')"),
    ("generic", "snowflake", "SELECT TIMESTAMP_TRUNC(ts, 'day', tz)", "SELECT DATE_TRUNC('DAY', CONVERT_TIMEZONE(tz, ts))"),
    ("generic", "tsql", "SELECT TIMESTAMP_TRUNC(ts, 'day', 'UTC')",
     "!Unsupported: TIMESTAMP_TRUNC in a time zone is not supported in tsql"),
    ("generic", "hive", "SELECT TIMESTAMP_TRUNC(ts, 'day', 'UTC')",
     "SELECT TO_UTC_TIMESTAMP(FLOOR_DAY(FROM_UTC_TIMESTAMP(ts, 'UTC')), 'UTC')"),
]


def test_truncation_in_a_zone():
    check([(*row, "raise") for row in TRUNCATION_IN_A_ZONE])


# 20:10 UTC on Saturday 9 March 2024 is 05:10 on Sunday in Tokyo and 01:40 in Kolkata: the
# zone's Sunday week starts that day, its hour half an hour after a UTC hour.
ZONED_CUTS = [
    ("SELECT TIMESTAMP_TRUNC(ts, WEEK, 'Asia/Tokyo') FROM t", "2024-03-09 15:00:00+00:00"),
    ("SELECT TIMESTAMP_TRUNC(ts, HOUR, 'Asia/Kolkata') FROM t", "2024-03-09 19:30:00+00:00"),
    ("SELECT TIMESTAMP_TRUNC(ts, DAY, 'Asia/Tokyo') FROM t", "2024-03-09 15:00:00+00:00"),
]


def test_truncation_in_a_zone_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute("SET TIME ZONE 'UTC'")
    try:
        table = "(SELECT CAST('2024-03-09 20:10:00+00' AS TIMESTAMPTZ) AS ts) AS t"
        for sql, moment in ZONED_CUTS:
            written = m.transpile(sql, "bigquery", "postgres", unsupported_level="raise")[0]
            cursor.execute(written.replace("FROM t", "FROM " + table))
            assert str(cursor.fetchone()[0]) == moment, sql
    finally:
        cursor.execute("RESET TIME ZONE")


# MySQL's compound units (DAY_HOUR, MINUTE_SECOND, ...) are read as the span of fields they
# name, not as an alias after the interval; MySQL's dialects write them back as one word.
# MySQL fills the fields from the right ('2' DAY_HOUR is two hours) with any punctuation between
# them: PostgreSQL gets each field spelled out, and elsewhere, as no other dialect reads the text
# alike, they are noted, as are a sign and a fraction of a second.
COMPOUND_UNITS = [
    ("mysql", "mysql",
     "SELECT d + INTERVAL 1 DAY_HOUR, DATE_ADD(d, INTERVAL '1:2' MINUTE_SECOND), d - INTERVAL '1-2' YEAR_MONTH",
     "SELECT d + INTERVAL 1 DAY_HOUR, DATE_ADD(d, INTERVAL '1:2' MINUTE_SECOND), d - INTERVAL '1-2' YEAR_MONTH"),
    ("mysql", "tidb", "SELECT DATE_SUB(d, INTERVAL '1.5' SECOND_MICROSECOND) AS x",
     "SELECT DATE_SUB(d, INTERVAL '1.5' SECOND_MICROSECOND) AS x"),
    ("mysql", "postgres",
     "SELECT d + INTERVAL '1 2' DAY_HOUR, DATE_ADD(d, INTERVAL '1:2' MINUTE_SECOND), DATE_SUB(d, INTERVAL 5 DAY_SECOND)",
     "SELECT d + INTERVAL '1 DAY 2 HOUR', d + INTERVAL '1 MINUTE 2 SECOND', d + INTERVAL '-5 SECOND'", "raise"),
    ("mysql", "postgres", "SELECT d - INTERVAL '1-2' YEAR_MONTH, DATE_ADD('2024-01-01', INTERVAL '1 2:3' DAY_MINUTE)",
     "SELECT d - INTERVAL '1 YEAR 2 MONTH', CAST('2024-01-01' AS TIMESTAMP) + INTERVAL '1 DAY 2 HOUR 3 MINUTE'", "raise"),
    ("mysql", "postgres", "SELECT d + INTERVAL '-1 2' DAY_HOUR",
     "!Unsupported: MySQL's compound interval unit DAY_HOUR is not supported in postgresql", "raise"),
    ("mysql", "postgres", "SELECT DATE_ADD(d, INTERVAL '1.5' SECOND_MICROSECOND)",
     "!Unsupported: MySQL's compound interval unit SECOND_MICROSECOND is not supported in postgresql", "raise"),
    ("mysql", "postgres", "SELECT d + INTERVAL '1 2 3' DAY_HOUR",
     "!Unsupported: MySQL's compound interval unit DAY_HOUR is not supported in postgresql", "raise"),
    ("mysql", "tsql", "SELECT DATE_ADD(d, INTERVAL '1 2' DAY_HOUR)",
     "!Unsupported: MySQL's compound interval unit DAY_HOUR is not supported in tsql", "raise"),
    ("mysql", "trino", "SELECT DATE_SUB(d, INTERVAL x HOUR_MINUTE)",
     "!Unsupported: MySQL's compound interval unit HOUR_MINUTE is not supported in trino", "raise"),
    # Outside MySQL's dialects the word is a name, and the standard span stays as it was.
    ("postgres", "postgres", "SELECT INTERVAL '1 2' DAY TO HOUR, 1 AS day_hour",
     "SELECT INTERVAL '1 2' DAY TO HOUR, 1 AS day_hour"),
]


def test_mysql_compound_interval_units():
    check(COMPOUND_UNITS)


# A short text fills the fields from the right; a whole one gives every field.
MYSQL_STEPS = [
    ("DATE_ADD('2024-01-01', INTERVAL '1 2' DAY_HOUR)", "2024-01-02 02:00:00"),
    ("DATE_ADD('2024-01-01', INTERVAL 5 DAY_HOUR)", "2024-01-01 05:00:00"),
    ("DATE_ADD('2024-01-01', INTERVAL 1.5 DAY_HOUR)", "2024-01-02 05:00:00"),
    ("CAST('2024-01-01 10:00:00' AS DATETIME) - INTERVAL '1:30' MINUTE_SECOND", "2024-01-01 09:58:30"),
    ("DATE_SUB('2024-03-31', INTERVAL '1-1' YEAR_MONTH)", "2023-02-28"),
]


def values_on(m, cursor, target):
    found = []
    for step, _ in MYSQL_STEPS:
        cursor.execute(m.transpile(f"SELECT {step}", "mysql", target)[0])
        # PostgreSQL's sum is a time stamp where MySQL gives a date at midnight.
        found.append(str(cursor.fetchone()[0]).removesuffix(" 00:00:00"))
    return found


def test_mysql_compound_units_keep_mysqls_values(m, mariadb):
    assert values_on(m, mariadb.cursor(), "mysql") == [value for _, value in MYSQL_STEPS]


def test_mysql_compound_units_on_postgres(m, postgres):
    assert values_on(m, postgres.cursor(), "postgres") == [value for _, value in MYSQL_STEPS]


# A Saturday, a Sunday, a Monday and a Sunday across a new year: the Sunday and the Monday
# starting each one's week.
WEEK_DAYS = ["2024-01-06 10:00:00", "2024-01-07 00:00:00", "2024-01-08 23:59:59", "2023-12-31 12:00:00"]
SUNDAYS = ["2023-12-31", "2024-01-07", "2024-01-07", "2023-12-31"]
MONDAYS = ["2024-01-01", "2024-01-01", "2024-01-08", "2023-12-25"]


def week_starts(m, cursor, target, unit):
    starts = []
    for day in WEEK_DAYS:
        cursor.execute(m.transpile(f"SELECT DATETRUNC({unit}, CAST('{day}' AS DATETIME2))", "tsql", target,
                                   unsupported_level="raise")[0])
        starts.append(str(cursor.fetchone()[0]).removesuffix(" 00:00:00"))
    return starts


def test_tsql_sunday_weeks_on_postgres(m, postgres):
    for target in ("postgres", "cockroachdb", "materialize", "risingwave", "redshift"):
        assert week_starts(m, postgres.cursor(), target, "week") == SUNDAYS, target
        assert week_starts(m, postgres.cursor(), target, "iso_week") == MONDAYS, target


def test_tsql_weeks_on_sqlite_and_mariadb(m, mariadb):
    for cursor, target in ((sqlite3.connect(":memory:").cursor(), "sqlite"), (mariadb.cursor(), "mysql"),
                           (mariadb.cursor(), "tidb"), (mariadb.cursor(), "doris")):
        assert week_starts(m, cursor, target, "week") == SUNDAYS, target
        assert week_starts(m, cursor, target, "iso_week") == MONDAYS, target


# T-SQL's DATEADD and DATEDIFF read W and Y as the weekday and the day of the year, each a step
# of one day, where other dialects read a week and a year; its DATETRUNC abbreviations are
# spelled out, the day of the year cut to the day, and a unit the target cannot cut is noted.
TSQL_UNIT_WORDS = [
    ("tsql", "postgres",
     "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d), DATEADD(dw, 3, d), DATEADD(weekday, 1, d), DATEADD(dayofyear, 1, d)",
     "SELECT d + INTERVAL '1 DAY', d + INTERVAL '2 DAY', d + INTERVAL '3 DAY', d + INTERVAL '1 DAY', "
     "d + INTERVAL '1 DAY'", "ignore"),
    ("tsql", "oracle", "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d)",
     "SELECT d + NUMTODSINTERVAL(1, 'DAY'), d + NUMTODSINTERVAL(2, 'DAY')"),
    ("tsql", "snowflake", "SELECT DATEADD(w, 1, d), DATEADD(dy, 2, d), DATEADD(wk, 1, d), DATEADD(yy, 1, d)",
     "SELECT DATEADD(DAY, 1, d), DATEADD(DAY, 2, d), DATEADD(WEEK, 1, d), DATEADD(YEAR, 1, d)"),
    ("fabric", "redshift", "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d)", "SELECT DATEADD(DAY, 1, d), DATEADD(DAY, 2, d)"),
    ("tsql", "exasol", "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d)", "SELECT ADD_DAYS(d, 1), ADD_DAYS(d, 2)"),
    ("tsql", "tsql", "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d)", "SELECT DATEADD(W, 1, d), DATEADD(Y, 2, d)"),
    ("tsql", "postgres", "SELECT DATEDIFF(w, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('DAY', b) - DATE_TRUNC('DAY', a)) / 86400 AS BIGINT)"),
    # Snowflake's W and Y are a week and a year.
    ("snowflake", "postgres", "SELECT DATEADD(w, 1, d), DATEADD(y, 2, d)",
     "SELECT d + INTERVAL '1 WEEK', d + INTERVAL '2 YEAR'", "ignore"),
    ("tsql", "postgres",
     "SELECT DATETRUNC(yy, d), DATETRUNC(qq, d), DATETRUNC(mm, d), DATETRUNC(dd, d), DATETRUNC(dy, d), "
     "DATETRUNC(hh, d), DATETRUNC(mi, d), DATETRUNC(ss, d), DATETRUNC(mcs, d)",
     "SELECT DATE_TRUNC('YEAR', d), DATE_TRUNC('QUARTER', d), DATE_TRUNC('MONTH', d), DATE_TRUNC('DAY', d), "
     "DATE_TRUNC('DAY', d), DATE_TRUNC('HOUR', d), DATE_TRUNC('MINUTE', d), DATE_TRUNC('SECOND', d), "
     "DATE_TRUNC('MICROSECOND', d)"),
    ("tsql", "snowflake", "SELECT DATETRUNC(yyyy, d), DATETRUNC(m, d), DATETRUNC(y, d), DATETRUNC(n, d)",
     "SELECT DATE_TRUNC('YEAR', d), DATE_TRUNC('MONTH', d), DATE_TRUNC('DAY', d), DATE_TRUNC('MINUTE', d)"),
    # A cut to a day or longer of an operand of unknown type keeps the time of day where the
    # operand's text is a timestamp's, as DATETRUNC keeps a DATETIME2 one.
    ("tsql", "sqlite", "SELECT DATETRUNC(yy, d), DATETRUNC(q, d), DATETRUNC(d, d), DATETRUNC(mi, d)",
     "SELECT CASE WHEN LENGTH(d) > 10 THEN DATETIME(STRFTIME('%Y-01-01', d)) ELSE STRFTIME('%Y-01-01', d) END, "
     "CASE WHEN LENGTH(d) > 10 THEN DATETIME(DATE(d, 'start of month', '-' || ((CAST(STRFTIME('%m', d) AS INTEGER) - 1) % 3) "
     "|| ' months')) ELSE DATE(d, 'start of month', '-' || ((CAST(STRFTIME('%m', d) AS INTEGER) - 1) % 3) || ' months') END, "
     "CASE WHEN LENGTH(d) > 10 THEN DATETIME(DATE(d)) ELSE DATE(d) END, STRFTIME('%Y-%m-%d %H:%M:00', d)"),
    ("tsql", "sqlite", "SELECT DATETRUNC(month, CAST('2024-02-29' AS DATE)), DATETRUNC(day, CAST('2024-02-29 12:00:00' AS DATETIME2))",
     "SELECT STRFTIME('%Y-%m-01', DATE('2024-02-29')), DATETIME(DATE(DATETIME('2024-02-29 12:00:00')))"),
    *((("tsql", "sqlite", f"SELECT DATETRUNC({unit}, d)",
        f"!Unsupported: truncation to {name} units is not supported in sqlite", "raise")
       for unit, name in (("mcs", "MICROSECOND"), ("ms", "MILLISECOND")))),
    ("tsql", "mysql", "SELECT DATETRUNC(mcs, d)",
     "!Unsupported: DATE_TRUNC to a unit MySQL has no form for is not supported in mysql", "raise"),
    # A word T-SQL has no reading of its own for is read as every dialect's unit words read it.
    ("tsql", "spark", "SELECT DATETRUNC(hr, d), DATETRUNC(qtr, d)", "SELECT DATE_TRUNC('HOUR', d), DATE_TRUNC('QUARTER', d)"),
    # DATEPART's W and DW are the weekday, 1 on Sunday; WK the week, counted from January 1 with
    # each Sunday opening the next, where the target's own week is ISO's or MySQL's.
    ("tsql", "postgres", "SELECT DATEPART(w, d), DATEPART(dw, d), DATEPART(weekday, d), DATEPART(wk, d)",
     "SELECT (EXTRACT(DOW FROM d) + 1), (EXTRACT(DOW FROM d) + 1), (EXTRACT(DOW FROM d) + 1), "
     "CAST(FLOOR((EXTRACT(DOY FROM d) + EXTRACT(DOW FROM DATE_TRUNC('YEAR', d)) - 1) / 7) AS INT) + 1"),
    ("tsql", "sqlite", "SELECT DATEPART(w, d)", "SELECT (CAST(STRFTIME('%w', d) AS INTEGER) + 1)"),
    ("fabric", "mysql", "SELECT DATEPART(w, d), DATEPART(ww, d)",
     "SELECT DAYOFWEEK(d), FLOOR((DAYOFYEAR(d) + (DAYOFWEEK(MAKEDATE(YEAR(d), 1)) - 1) - 1) / 7) + 1"),
    ("tsql", "spark", "SELECT DATEPART(week, d)", "SELECT FLOOR((DAYOFYEAR(d) + (DAYOFWEEK(TRUNC(d, 'YEAR')) - 1) - 1) / 7) + 1"),
    ("tsql", "sqlite", "SELECT DATEPART(wk, d)",
     "SELECT CAST((CAST(STRFTIME('%j', d) AS INTEGER) + CAST(STRFTIME('%w', d, 'start of year') AS INTEGER) - 1) / 7 + 1"
     " AS INTEGER)"),
    ("tsql", "trino", "SELECT DATEPART(wk, d)",
     "!Unsupported: T-SQL's week counted from January 1 is not supported in trino", "raise"),
    # The ISO week is each target's own ISO week.
    *[("tsql", target, "SELECT DATEPART(iso_week, d)", out) for target, out in [
        ("postgres", "SELECT EXTRACT(WEEK FROM d)"), ("mysql", "SELECT WEEK(d, 3)"),
        ("spark", "SELECT EXTRACT(week FROM d)"), ("trino", "SELECT WEEK(d)"), ("exasol", "SELECT WEEK(d)"),
        ("bigquery", "SELECT EXTRACT(ISOWEEK FROM d)"), ("oracle", "SELECT TO_NUMBER(TO_CHAR(d, 'IW'))")]],
    # And the other way: an ISO week reaches T-SQL as its ISO_WEEK.
    ("postgres", "tsql", "SELECT EXTRACT(WEEK FROM d), DATE_PART('week', d)",
     "SELECT DATEPART(ISO_WEEK, d), CAST(DATEPART(ISO_WEEK, d) AS FLOAT)"),
    ("trino", "fabric", "SELECT EXTRACT(WEEK FROM d), DATE_PART('week', d)", "SELECT DATEPART(ISO_WEEK, d), DATEPART(ISO_WEEK, d)"),
    # The Hive family's EXTRACT(WEEK) and everyone's WEEKOFYEAR are ISO weeks too.
    ("spark", "tsql", "SELECT EXTRACT(WEEK FROM d), WEEKOFYEAR(d)", "SELECT DATEPART(ISO_WEEK, d), DATEPART(ISO_WEEK, d)"),
    ("mysql", "fabric", "SELECT WEEKOFYEAR(d)", "SELECT DATEPART(ISO_WEEK, d)"),
    ("tsql", "duckdb", "SELECT DATEPART(dw, d)", "SELECT (DAYOFWEEK(d) + 1)"),
    ("tsql", "tsql", "SELECT DATEPART(w, d), DATEPART(wk, d)", "SELECT DATEPART(WEEKDAY, d), DATEPART(WEEK, d)"),
    # Fabric counts the weekday by the session's DATEFIRST as T-SQL does: between them it stays.
    ("tsql", "fabric", "SELECT DATEPART(w, d), DATEPART(weekday, d)", "SELECT DATEPART(WEEKDAY, d), DATEPART(WEEKDAY, d)"),
    ("fabric", "tsql", "SELECT DATEPART(dw, d)", "SELECT DATEPART(WEEKDAY, d)"),
    # Oracle's 'IW' week starts on Monday: T-SQL's week, from Sunday, starts the day before.
    ("tsql", "oracle", "SELECT DATETRUNC(week, d), DATETRUNC(wk, d), DATETRUNC(iso_week, d), DATETRUNC(dd, d)",
     "SELECT TRUNC(d + 1, 'IW') - 1, TRUNC(d + 1, 'IW') - 1, TRUNC(d, 'IW'), TRUNC(d, 'DD')"),
    ("tsql", "fabric", "SELECT DATETRUNC(dd, d), DATETRUNC(isowk, d)", "SELECT DATETRUNC(DAY, d), DATETRUNC(ISO_WEEK, d)"),
    ("tsql", "bigquery", "SELECT DATETRUNC(wk, d), DATETRUNC(isoww, d), DATETRUNC(qq, d)",
     "SELECT DATE_TRUNC(d, WEEK), DATE_TRUNC(d, ISOWEEK), DATE_TRUNC(d, QUARTER)"),
]


def test_tsql_unit_words_on_other_targets():
    check([(*row, "raise") if len(row) == 4 else row for row in TSQL_UNIT_WORDS])


# A unit-first DATE_TRUNC reaches BigQuery with the value first: its week, from Monday, as
# WEEK(MONDAY); a DATETIME or a TIMESTAMP through its own truncation.
BIGQUERY_TRUNCS = [
    ("postgres", "bigquery",
     "SELECT DATE_TRUNC('week', d), DATE_TRUNC('week', CAST(x AS TIMESTAMP)), "
     "DATE_TRUNC('hour', CAST(x AS TIMESTAMPTZ)), DATE_TRUNC('month', CAST(x AS DATE))",
     "SELECT DATE_TRUNC(d, WEEK(MONDAY)), DATETIME_TRUNC(CAST(x AS DATETIME), WEEK(MONDAY)), "
     "TIMESTAMP_TRUNC(CAST(x AS TIMESTAMP), HOUR), DATE_TRUNC(CAST(x AS DATE), MONTH)"),
    ("snowflake", "bigquery", "SELECT DATE_TRUNC('WEEK', d), DATE_TRUNC('day', d)",
     "SELECT DATE_TRUNC(d, WEEK(MONDAY)), DATE_TRUNC(d, DAY)"),
    ("duckdb", "bigquery", "SELECT DATE_TRUNC('week', TIMESTAMP '2024-01-03 10:00:00')",
     "SELECT DATETIME_TRUNC(CAST('2024-01-03 10:00:00' AS DATETIME), WEEK(MONDAY))"),
    ("generic", "bigquery", "SELECT DATE_TRUNC('week', d)", "SELECT DATE_TRUNC(d, WEEK)"),
]


def test_unit_first_truncation_on_bigquery():
    check(BIGQUERY_TRUNCS)


# A Wednesday at the end of January: a weekday or a day of the year is one day on. The weekday
# part counts from 1 on Sunday.
TSQL_DAY_STEPS = [
    ("DATEADD(w, 1, CAST('2024-01-31' AS DATE))", "2024-02-01"),
    ("DATEADD(y, 2, CAST('2024-01-31' AS DATE))", "2024-02-02"),
    ("DATEADD(dw, -1, CAST('2024-03-01' AS DATE))", "2024-02-29"),
    ("DATEADD(dy, 1, CAST('2024-12-31' AS DATE))", "2025-01-01"),
    ("DATEDIFF(w, CAST('2024-01-01' AS DATE), CAST('2024-01-31' AS DATE))", "30"),
    ("DATEPART(w, CAST('2024-01-31' AS DATE))", "4"),
    ("DATEPART(dw, CAST('2024-01-28' AS DATE))", "1"),
    ("DATEPART(weekday, CAST('2024-02-03' AS DATE))", "7"),
    ("DATETRUNC(yy, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-01-01"),
    ("DATETRUNC(qq, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-04-01"),
    ("DATETRUNC(mm, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-05-01"),
    ("DATETRUNC(dy, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-05-17"),
    ("DATETRUNC(hh, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-05-17 13:00:00"),
    ("DATETRUNC(mi, CAST('2024-05-17 13:45:30' AS DATETIME2))", "2024-05-17 13:45:00"),
]


def tsql_values_on(m, cursor, target):
    found = []
    for sql, _ in TSQL_DAY_STEPS:
        cursor.execute(m.transpile(f"SELECT {sql}", "tsql", target, unsupported_level="raise")[0])
        found.append(str(cursor.fetchone()[0]).removesuffix(" 00:00:00"))
    return found


def test_tsql_unit_words_keep_their_values(m, postgres, mariadb):
    expected = [value for _, value in TSQL_DAY_STEPS]
    for cursor, target in ((sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres"),
                           (mariadb.cursor(), "mysql")):
        assert tsql_values_on(m, cursor, target) == expected, target


# T-SQL's week and ISO week of days around the turn of years whose January 1 falls on a Monday
# (2024), a Sunday (2023), a Saturday (2022) and a Friday (2021).
WEEK_PART_DAYS = {"2024-01-01": (1, 1), "2024-01-06": (1, 1), "2024-01-07": (2, 1), "2023-01-01": (1, 52),
                  "2023-01-07": (1, 1), "2023-01-08": (2, 1), "2022-12-31": (53, 52), "2021-01-03": (2, 53)}


def test_tsql_weeks_keep_their_values(m, postgres, mariadb):
    sql = "SELECT " + ", ".join(f"DATEPART(wk, CAST('{day}' AS DATE)), DATEPART(iso_week, CAST('{day}' AS DATE))"
                                for day in WEEK_PART_DAYS)
    expected = [n for weeks in WEEK_PART_DAYS.values() for n in weeks]
    for cursor, target in [(postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]:
        cursor.execute(m.transpile(sql, "tsql", target, unsupported_level="raise")[0])
        assert [int(v) for v in cursor.fetchone()] == expected, target
    weeks = "SELECT " + ", ".join(f"DATEPART(wk, CAST('{day}' AS DATE))" for day in WEEK_PART_DAYS)
    cursor = sqlite3.connect(":memory:").cursor()
    cursor.execute(m.transpile(weeks, "tsql", "sqlite", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == [week for week, _ in WEEK_PART_DAYS.values()]


# A DATE moved by days or more stays a DATE in MySQL, T-SQL, Snowflake and Trino, where the sum
# of a date and an interval is a timestamp in PostgreSQL and DuckDB: a known DATE's is cast
# back, a value of unknown type noted. Hours give a timestamp everywhere; Redshift's DATEADD
# and PostgreSQL's own sum give one too.
UNKNOWN_STEP = ("Unsupported: a step by days or more of a value of unknown type, which the target's sum makes a "
                "timestamp where it is a DATE, is not supported in {}")
DATE_STEPS = [
    *[(source, target, sql, "!" + UNKNOWN_STEP.format(name), "raise")
      for source, sql in (("mysql", "SELECT d + INTERVAL 1 DAY"), ("mysql", "SELECT DATE_SUB(d, INTERVAL 1 MONTH)"),
                          ("tsql", "SELECT DATEADD(week, 1, d)"), ("trino", "SELECT DATE_ADD('year', 1, d)"))
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"))],
    ("snowflake", "duckdb", "SELECT DATEADD(day, 1, d::DATE)", "SELECT CAST(CAST(d AS DATE) + INTERVAL 1 DAY AS DATE)"),
    ("tsql", "postgres", "SELECT DATEADD(month, 1, CAST(d AS DATE))",
     "SELECT CAST(CAST(d AS DATE) + INTERVAL '1 MONTH' AS DATE)"),
    ("mysql", "duckdb", "SELECT DATE_ADD(d, INTERVAL 1 HOUR)", "SELECT d + INTERVAL '1' HOUR"),
    ("redshift", "postgres", "SELECT DATEADD(day, 1, d)", "SELECT d + INTERVAL '1 DAY'"),
    ("postgres", "duckdb", "SELECT d + INTERVAL '1 day'", "SELECT d + INTERVAL '1' DAY"),
]


def test_date_steps_keep_a_date():
    check([(*row, "raise") if len(row) == 4 else row for row in DATE_STEPS])
