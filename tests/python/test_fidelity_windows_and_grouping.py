"""Grouping and window clauses some targets lack, run on the real engines: GROUP BY ALL written
as the items it groups by, and the window forms a target has no words for (IGNORE NULLS,
GROUPS frames, EXCLUDE) refused with the note their transpile records, never written for the
target to reject or read otherwise."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_windows_and_grouping")

_ADJACENT_SUMS = "SELECT id, SUM(id) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW) " \
                 "FROM vals ORDER BY id"
_GROUPS_COUNT = "SELECT id, COUNT(*) OVER (ORDER BY n GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM vals ORDER BY id"

# (source, SQL, expected value over `vals`, whose n holds 7, -7, NULL, 0 and 3 for ids 1 to 5).
CASES = [
    # GROUP BY ALL groups by the items without an aggregate that read a column: a constant
    # groups nothing, so an empty input still gives its one row.
    ("duckdb", "SELECT n > 0, COUNT(*) FROM vals GROUP BY ALL ORDER BY 1", [(0, 2), (1, 2), (None, 1)]),
    ("duckdb", "SELECT id % 2 AS k, n IS NULL AS missing, 1 AS one, COUNT(*), SUM(n) FROM vals GROUP BY ALL ORDER BY 1, 2",
     [(0, 0, 1, 2, -7), (1, 0, 1, 2, 10), (1, 1, 1, 1, None)]),
    ("duckdb", "SELECT 1 AS one, COUNT(*) FROM vals WHERE id > 9 GROUP BY ALL", [(1, 0)]),
    ("duckdb", "SELECT COUNT(*), SUM(n) FROM vals GROUP BY ALL", [(5, 3)]),
    # An item's alias naming a column of the table: the group is the item's expression.
    ("duckdb", "SELECT id % 2 AS n, COUNT(*) FROM vals GROUP BY ALL ORDER BY 1", [(0, 2), (1, 3)]),
    ("snowflake", "SELECT n >= 0 AS p, COUNT(*) FROM vals GROUP BY ALL HAVING COUNT(*) > 1 ORDER BY p", [(1, 3)]),
    # PostgreSQL, MySQL and SQLite have no IGNORE NULLS in a window; RESPECT NULLS is their default.
    ("duckdb", "SELECT id, LAG(n IGNORE NULLS) OVER (ORDER BY id) FROM vals ORDER BY id",
     [(1, None), (2, 7), (3, -7), (4, -7), (5, 0)]),
    ("duckdb", "SELECT id, LEAD(n RESPECT NULLS) OVER (ORDER BY id), NTH_VALUE(n, 3 RESPECT NULLS) OVER (ORDER BY id) "
               "FROM vals ORDER BY id", [(1, -7, None), (2, None, None), (3, 0, None), (4, 3, None), (5, None, None)]),
    # MySQL's frames are ROWS and RANGE, without EXCLUDE.
    ("postgres", _GROUPS_COUNT, [(1, 2), (2, 1), (3, 2), (4, 2), (5, 2)]),
    ("postgres", _ADJACENT_SUMS, [(1, 2), (2, 4), (3, 6), (4, 8), (5, 4)]),
]

_NO_IGNORE_NULLS = "IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE"

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("duckdb", "SELECT id, LAG(n IGNORE NULLS) OVER (ORDER BY id) FROM vals ORDER BY id"): {
        target: f"Unsupported: {_NO_IGNORE_NULLS} is not supported in {name}"
        for target, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"))},
    ("postgres", _GROUPS_COUNT): {"mysql": "Unsupported: a GROUPS window frame is not supported in mysql"},
    ("postgres", _ADJACENT_SUMS): {"mysql": "Unsupported: EXCLUDE in a window frame is not supported in mysql"},
}

# MySQL 8 reads RESPECT NULLS; MariaDB, standing in for it, does not.
ENGINE_LIMITS = {
    ("duckdb", "SELECT id, LEAD(n RESPECT NULLS) OVER (ORDER BY id), NTH_VALUE(n, 3 RESPECT NULLS) OVER (ORDER BY id) "
               "FROM vals ORDER BY id"): {
        "mysql": ("SELECT id, LEAD(n) RESPECT NULLS OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id), "
                  "NTH_VALUE(n, 3) RESPECT NULLS OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id) "
                  "FROM vals ORDER BY CASE WHEN vals.id IS NULL THEN 1 ELSE 0 END, vals.id",
                  "MariaDB reads no RESPECT NULLS")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, engine_limits=ENGINE_LIMITS)


# Targets the tests do not start: the text written for them.
WRITTEN = [
    ("duckdb", "tsql", "SELECT a + b AS x, 1 AS k, SUM(c), ROW_NUMBER() OVER (ORDER BY a) AS r FROM t GROUP BY ALL",
     "SELECT a + b AS x, 1 AS k, SUM(c), ROW_NUMBER() OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a) AS r "
     "FROM t GROUP BY a + b"),
    ("bigquery", "trino", "SELECT a /* kept */, COUNT(*) FROM t GROUP BY ALL", "SELECT a /* kept */, COUNT(*) FROM t GROUP BY a"),
    ("snowflake", "oracle", "SELECT a AS a, UPPER(b) FROM t GROUP BY ALL", "SELECT a AS a, UPPER(b) FROM t GROUP BY a, UPPER(b)"),
    ("databricks", "redshift", "SELECT COUNT(*) FROM t GROUP BY ALL", "SELECT COUNT(*) FROM t"),
    # The targets with GROUP BY ALL keep it; GROUP BY ALL with listed items is a plain grouping.
    ("duckdb", "snowflake", "SELECT a, COUNT(*) FROM t GROUP BY ALL", "SELECT a, COUNT(*) FROM t GROUP BY ALL"),
    ("bigquery", "clickhouse", "SELECT a, COUNT(*) FROM t GROUP BY ALL", "SELECT a, COUNT(*) FROM t GROUP BY ALL"),
    ("duckdb", "postgres", "SELECT (SELECT MAX(a) FROM (SELECT a FROM u GROUP BY ALL) AS v) FROM t",
     "SELECT (SELECT MAX(a) FROM (SELECT a FROM u GROUP BY a) AS v) FROM t"),
    # The targets with IGNORE NULLS, GROUPS and EXCLUDE keep them; EXCLUDE NO OTHERS is the
    # default of those without.
    ("snowflake", "trino", "SELECT LAG(a) IGNORE NULLS OVER (ORDER BY b) FROM t",
     "SELECT LAG(a) IGNORE NULLS OVER (ORDER BY b) FROM t"),
    ("postgres", "sqlite", "SELECT SUM(a) OVER (ORDER BY b GROUPS 1 PRECEDING EXCLUDE TIES) FROM t",
     "SELECT SUM(a) OVER (ORDER BY b NULLS LAST GROUPS 1 PRECEDING EXCLUDE TIES) FROM t"),
    ("postgres", "mysql", "SELECT SUM(a) OVER (ORDER BY b ROWS UNBOUNDED PRECEDING EXCLUDE NO OTHERS) FROM t",
     "SELECT SUM(a) OVER (ORDER BY CASE WHEN b IS NULL THEN 1 ELSE 0 END, b ROWS UNBOUNDED PRECEDING) FROM t"),
    ("postgres", "duckdb", "SELECT SUM(a) OVER (ORDER BY b ROWS UNBOUNDED PRECEDING EXCLUDE NO OTHERS) FROM t",
     "SELECT SUM(a) OVER (ORDER BY b ROWS UNBOUNDED PRECEDING EXCLUDE NO OTHERS) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


NOTED = [
    # A star's columns are unknown; a subquery item and a name another item gives as its
    # output could be grouped otherwise.
    ("duckdb", "postgres", "SELECT *, COUNT(*) OVER () FROM t GROUP BY ALL", "GROUP BY ALL over a star"),
    ("duckdb", "mysql", "SELECT (SELECT MAX(a) FROM u) AS m, b FROM t GROUP BY ALL", "GROUP BY ALL over an item with a subquery"),
    ("snowflake", "postgres", "SELECT a AS b, b AS c FROM t GROUP BY ALL",
     "GROUP BY ALL over an item reading another item's output name"),
    ("snowflake", "mysql", "SELECT FIRST_VALUE(a) IGNORE NULLS OVER (ORDER BY b) FROM t", _NO_IGNORE_NULLS),
    ("bigquery", "sqlite", "SELECT NTH_VALUE(a, 2 IGNORE NULLS) OVER (ORDER BY b) FROM t", _NO_IGNORE_NULLS),
    *[("postgres", target, "SELECT SUM(a) OVER (ORDER BY b GROUPS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM t",
       "a GROUPS window frame") for target in ("tsql", "bigquery", "snowflake", "spark", "redshift")],
    *[("duckdb", target, "SELECT SUM(a) OVER (ORDER BY b ROWS 2 PRECEDING EXCLUDE GROUP) FROM t",
       "EXCLUDE in a window frame") for target in ("tsql", "trino", "snowflake")],
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)
