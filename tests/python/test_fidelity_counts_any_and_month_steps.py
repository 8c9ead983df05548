"""ClickHouse's count() and any(x), a DISTINCT aggregate over a window, the month steps of Doris
and StarRocks, and Hive's CASCADE on a column change: each translated into the target's
equivalent where it has one (held to the source's value on the engines the tests start), else
kept with an unsupported note, never changed silently."""

import re
import warnings

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity_counts_any_month_steps")

# (source, SQL, expected value) over `vals`, whose s holds 'abc', '', NULL, 'ab  ' and
# 'Hello World' and n 7, -7, NULL, 0 and 3.
CASES = [
    # count() counts rows, none of which may be left out; PostgreSQL and MySQL refuse COUNT().
    ("clickhouse", "SELECT count() FROM vals", 5),
    ("clickhouse", "SELECT count() FROM vals WHERE id > 9", 0),
    # any skips NULLs: of a NULL and one value it is the value.
    ("clickhouse", "SELECT any(s) FROM vals WHERE id IN (3, 5) GROUP BY id > 0", "Hello World"),
    # Its FILTER stays with it: only row 5 passes.
    ("clickhouse", "SELECT any(s) FILTER (WHERE n > 0 AND id > 1) FROM vals GROUP BY id > 0", "Hello World"),
    # uniq over a window is the count of distinct values, which these engines refuse over a window.
    ("clickhouse", "SELECT uniq(n) OVER () FROM vals WHERE id = 1", 1),
    # A month's step ends at the month's last day, and keeps the day where the month has it.
    ("doris", "SELECT DATE_ADD(DATE '2024-01-31', INTERVAL 1 MONTH), DATE_ADD(DATE '2024-02-29', INTERVAL 1 MONTH), "
              "DATE_SUB(DATE '2024-03-31', INTERVAL 1 MONTH)", [("2024-02-29", "2024-03-29", "2024-02-29")]),
    ("starrocks", "SELECT DATE_ADD(DATE '2024-02-29', INTERVAL 12 MONTH), DATE_SUB(DATE '2024-05-31', INTERVAL 1 MONTH)",
     [("2025-02-28", "2024-04-30")]),
    ("doris", "SELECT MONTHS_ADD(DATE '2024-02-29', 1), MONTHS_SUB(DATE '2024-03-31', 1)", [("2024-03-29", "2024-02-29")]),
    # An interval of parts, some from a column, adds its months at once, then its days and time:
    # a year and a month from 2020-02-29 is 2021-03-29, where a year then a month is the 28th.
    ("spark", "SELECT CAST(DATE '2020-02-29' + make_interval(1, 1, 0, n) AS DATE), "
              "CAST(TIMESTAMP '2020-01-31 00:00:00' - make_ym_interval(1, n) AS DATE), "
              "CAST(TIMESTAMP '2020-01-01 00:00:00' + make_dt_interval(n, 25, 0, 0) AS DATE) FROM vals WHERE id = 5",
     [("2021-04-01", "2018-10-31", "2020-01-05")]),
    ("spark", "SELECT CAST(DATE '2020-02-22' + make_interval(5, 0, 1) AS DATE), DATE '2020-01-01' + INTERVAL n DAY "
              "FROM vals WHERE id = 5", [("2025-03-01", "2020-01-04")]),
    # BigQuery's places are a year, month, day, hour, minute and second: no weeks.
    ("bigquery", "SELECT CAST(CAST('2020-02-29' AS DATE) + MAKE_INTERVAL(1, 1, n) AS DATE) FROM vals WHERE id = 5",
     "2021-04-01"),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Generation error: {feature} is not supported in {name.get(t, t)}" for t in targets}


NO_ROWS = "a ClickHouse aggregate over no rows (0, nan or a default for a column that is not Nullable)"

_NO_MAKE_INTERVAL = {"sqlite": "Unsupported: MAKE_INTERVAL is not supported in sqlite"}

REFUSED = {
    ("spark", "SELECT CAST(DATE '2020-02-29' + make_interval(1, 1, 0, n) AS DATE), "
              "CAST(TIMESTAMP '2020-01-31 00:00:00' - make_ym_interval(1, n) AS DATE), "
              "CAST(TIMESTAMP '2020-01-01 00:00:00' + make_dt_interval(n, 25, 0, 0) AS DATE) FROM vals WHERE id = 5"):
        _NO_MAKE_INTERVAL,
    ("spark", "SELECT CAST(DATE '2020-02-22' + make_interval(5, 0, 1) AS DATE), DATE '2020-01-01' + INTERVAL n DAY "
              "FROM vals WHERE id = 5"): {
        "sqlite": "Unsupported: date and time arithmetic with INTERVAL values is not supported in sqlite"},
    ("bigquery", "SELECT CAST(CAST('2020-02-29' AS DATE) + MAKE_INTERVAL(1, 1, n) AS DATE) FROM vals WHERE id = 5"):
        _NO_MAKE_INTERVAL,
    ("clickhouse", "SELECT uniq(n) OVER () FROM vals WHERE id = 1"):
        _noted("DISTINCT in a window aggregate", "sqlite", "postgres", "mysql"),
    # A group's FILTER may let no row through, where ClickHouse's any gives the type's default.
    ("clickhouse", "SELECT any(s) FILTER (WHERE n > 0 AND id > 1) FROM vals GROUP BY id > 0"): {
        t: f"Unsupported: {NO_ROWS} is not supported in {t.replace('postgres', 'postgresql')}"
        for t in ("sqlite", "postgres", "mysql", "duckdb")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, {})


# Where no test engine runs: by the target's rules.
WRITTEN = [
    # DuckDB has no MAKE_INTERVAL: its parts are summed as one interval (a part of 0 left out).
    ("spark", "duckdb", "SELECT d + make_interval(1, 2, 0, n), make_dt_interval(n), make_ym_interval(0, 0) FROM t",
     "SELECT d + (INTERVAL 1 YEAR + INTERVAL 2 MONTH + INTERVAL (n) DAY), INTERVAL (n) DAY, INTERVAL 0 DAY FROM t"),
    ("postgres", "duckdb", "SELECT MAKE_INTERVAL(days => n, hours => 2) FROM t",
     "SELECT (INTERVAL (n) DAY + INTERVAL 2 HOUR) FROM t"),
    # Spark's halves of an interval are the others' MAKE_INTERVAL of those places.
    ("databricks", "postgres", "SELECT make_dt_interval(n, 1), make_ym_interval(1, n) FROM t",
     "SELECT MAKE_INTERVAL(0, 0, 0, n, 1), MAKE_INTERVAL(1, n) FROM t"),
    ("spark", "databricks", "SELECT make_dt_interval(n, 1) FROM t", "SELECT MAKE_DT_INTERVAL(n, 1) FROM t"),
    # Spark's ANY_VALUE takes a NULL unless told to skip them; it reads FILTER before IGNORE NULLS.
    ("clickhouse", "spark", "SELECT any(x) FROM t GROUP BY g", "SELECT ANY_VALUE(x) IGNORE NULLS FROM t GROUP BY g"),
    ("spark", "spark", "SELECT ANY_VALUE(x) FILTER(WHERE y > 0) IGNORE NULLS FROM t",
     "SELECT ANY_VALUE(x) FILTER(WHERE y > 0) IGNORE NULLS FROM t"),
    ("clickhouse", "clickhouse", "SELECT any(x) FILTER(WHERE y > 0), count() FROM t",
     "SELECT any(x) FILTER(WHERE y > 0), count() FROM t"),
    # DuckDB reads COUNT() as the count of rows; the others need the star.
    ("clickhouse", "duckdb", "SELECT count() FROM t", "SELECT COUNT() FROM t"),
    ("clickhouse", "tsql", "SELECT count() FROM t", "SELECT COUNT_BIG(*) FROM t"),
    ("clickhouse", "oracle", "SELECT count() FROM t", "SELECT COUNT(*) FROM t"),
    # Oracle's ADD_MONTHS moves a month's last day to the last day: the earlier of it and the day
    # after the day before moved keeps Doris's step.
    ("doris", "oracle", "SELECT MONTHS_ADD(d, 1) FROM t",
     "SELECT d + NUMTODSINTERVAL(LEAST(ADD_MONTHS(TRUNC(d, 'DD'), 1), ADD_MONTHS(TRUNC(d, 'DD') - 1, 1) + 1) - "
     "TRUNC(d, 'DD'), 'DAY') FROM t"),
    ("starrocks", "oracle", "SELECT DATE_ADD(d, INTERVAL 2 MONTH) FROM t",
     "SELECT d + NUMTODSINTERVAL(LEAST(ADD_MONTHS(TRUNC(d, 'DD'), 2), ADD_MONTHS(TRUNC(d, 'DD') - 1, 2) + 1) - "
     "TRUNC(d, 'DD'), 'DAY') FROM t"),
    # So does Hive's: its steps add a MONTH interval, which keeps the day where the month has it.
    ("mysql", "hive", "SELECT DATE_ADD(d, INTERVAL 1 MONTH), DATE_ADD(d, INTERVAL 1 QUARTER), DATE_ADD(d, INTERVAL n MONTH) FROM t",
     "SELECT d + INTERVAL '1' MONTH, d + INTERVAL '3' MONTH, d + INTERVAL (n) MONTH FROM t"),
    ("doris", "hive", "SELECT DATE_ADD(d, INTERVAL 1 MONTH), MONTHS_ADD(d, 2) FROM t",
     "SELECT d + INTERVAL '1' MONTH, d + INTERVAL '2' MONTH FROM t"),
    ("tsql", "hive", "SELECT DATEADD(month, n, d), DATEADD(year, 1, d) FROM t",
     "SELECT d + INTERVAL (n) MONTH, d + INTERVAL '12' MONTH FROM t"),
    ("bigquery", "hive", "SELECT DATE_ADD(d, INTERVAL 1 MONTH) FROM t", "SELECT d + INTERVAL '1' MONTH FROM t"),
    # Spark's ADD_MONTHS keeps the day, Hive's and Oracle's carry the last day; Snowflake's carries it too.
    ("tsql", "spark", "SELECT DATEADD(month, n, d) FROM t", "SELECT ADD_MONTHS(d, n) FROM t"),
    # Spark's interval of years or months is a step that keeps the day where the month has it
    # (2024-02-29 less two years is 2022-02-28, as in MySQL), and a date's step a date. Its
    # INTERVAL reads a literal amount only and has no QUARTER: another amount scales one unit.
    *[("mysql", target, "SELECT DATE_ADD(d, INTERVAL -2 YEAR), DATE_ADD(d, INTERVAL n MONTH), "
       "DATE_SUB(d, INTERVAL n + 1 YEAR), DATE_ADD(d, INTERVAL 2 QUARTER), DATE_SUB(d, INTERVAL '1' QUARTER), "
       "DATE_ADD(d, INTERVAL n QUARTER) FROM t",
       "SELECT d + INTERVAL -2 YEAR, d + (INTERVAL '1' MONTH * (n)), d - (INTERVAL '1' YEAR * (n + 1)), "
       "d + INTERVAL '6' MONTH, d - INTERVAL '3' MONTH, d + (INTERVAL '3' MONTH * (n)) FROM t")
      for target in ("spark", "databricks")],
    ("spark", "hive", "SELECT ADD_MONTHS(d, 1), ADD_MONTHS(d, n) FROM t",
     "SELECT d + INTERVAL '1' MONTH, d + INTERVAL (n) MONTH FROM t"),
    ("databricks", "oracle", "SELECT ADD_MONTHS(d, 1) FROM t",
     "SELECT CAST(d + NUMTODSINTERVAL(LEAST(ADD_MONTHS(TRUNC(d, 'DD'), 1), ADD_MONTHS(TRUNC(d, 'DD') - 1, 1) + 1) - "
     "TRUNC(d, 'DD'), 'DAY') AS DATE) FROM t"),
    ("snowflake", "hive", "SELECT ADD_MONTHS(d, 1) FROM t", "SELECT ADD_MONTHS(d, 1) FROM t"),
    ("hive", "oracle", "SELECT ADD_MONTHS(d, 1) FROM t", "SELECT ADD_MONTHS(d, 1) FROM t"),
    # Oracle and DuckDB take DISTINCT in a window aggregate.
    ("spark", "oracle", "SELECT COUNT(DISTINCT x) OVER (PARTITION BY y) FROM t",
     "SELECT COUNT(DISTINCT x) OVER (PARTITION BY y) FROM t"),
    ("clickhouse", "duckdb", "SELECT uniqExact(x) OVER () FROM t", "SELECT COUNT(DISTINCT x) OVER () FROM t"),
    ("hive", "hive", "ALTER TABLE t CHANGE a b INT CASCADE", "ALTER TABLE t CHANGE COLUMN a b INT CASCADE"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_written_in_the_targets_form(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


# A FILTER carried over, and noted: a group's FILTER may let no row through, where ClickHouse's
# any gives the type's default.
@pytest.mark.parametrize("target, text", [
    ("databricks", "SELECT ANY_VALUE(x) FILTER(WHERE y > 0) IGNORE NULLS FROM t GROUP BY g"),
    ("duckdb", "SELECT ANY_VALUE(x) FILTER(WHERE y > 0) FROM t GROUP BY g"),
    ("snowflake", "SELECT ANY_VALUE(IFF(y > 0, x, NULL)) FROM t GROUP BY g"),
])
def test_filtered_any_written_and_noted(m, target, text):
    with pytest.warns(UserWarning, match=re.escape(f"{NO_ROWS} is not supported in {target}")):
        assert m.transpile("SELECT any(x) FILTER (WHERE y > 0) FROM t GROUP BY g", read="clickhouse",
                           write=target) == [text]


# Kept as written (or as near as the target reads it), with the note of what it cannot keep.
NOTED = [
    ("clickhouse", "tsql", "SELECT uniqExact(x) OVER (PARTITION BY y) FROM t", "DISTINCT in a window aggregate", "tsql"),
    ("bigquery", "redshift", "SELECT SUM(DISTINCT x) OVER () FROM t", "DISTINCT in a window aggregate", "redshift"),
    ("postgres", "spark", "SELECT COUNT(DISTINCT x) OVER () FROM t", "DISTINCT in a window aggregate", "spark"),
    ("hive", "spark", "ALTER TABLE t CHANGE a b INT CASCADE", "CASCADE on a column change", "spark"),
    ("hive", "databricks", "ALTER TABLE t CHANGE a a BIGINT CASCADE", "CASCADE on a column change", "databricks"),
    ("hive", "spark", "ALTER TABLE t CHANGE a b STRING COMMENT 'c' CASCADE", "CASCADE on a column change", "spark"),
]


@pytest.mark.parametrize("source, target, sql, feature, name", NOTED)
def test_noted_where_the_target_has_no_equivalent(m, source, target, sql, feature, name):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        m.transpile(sql, read=source, write=target)
    assert f"{feature} is not supported in {name}" in [str(w.message) for w in caught]
    with pytest.raises(m.GenerateError, match=re.escape(f"{feature} is not supported in {name}")):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# A part of a name MAKE_INTERVAL has none of is taken out with its note; the step it leaves
# into MySQL is no crash.
@pytest.mark.parametrize("target", ["mysql", "postgres", "duckdb", "sqlite", "tsql"])
def test_make_interval_of_a_part_of_another_name_is_noted(m, target):
    with pytest.raises((m.TranspileError, m.GenerateError), match="MAKE_INTERVAL"):
        m.transpile("SELECT d + MAKE_INTERVAL(foo => 1), d + MAKE_INTERVAL(1, foo => 2) FROM t", read="bigquery",
                    write=target, unsupported_level="raise")
