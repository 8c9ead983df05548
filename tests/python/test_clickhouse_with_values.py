"""ClickHouse's WITH <expression> AS <name> names a value (or a lambda), which no other dialect's
WITH does: the value is written where its name is used, x IN a of a named array as x IN (its
items), a lambda applied where its name is called, and a projection of the name alone keeps the
name as its column's. Run on the engines, the translations give the rows ClickHouse gives
(computed by hand)."""

import pytest

from engines import known_values
from engines.loading import rows_table
from target_readback import TARGETS, faults
from transpiled import written_and_notes

WRITTEN = [
    ("WITH [1, 2, 3] AS a SELECT x FROM t WHERE x IN a", "postgres", "SELECT x FROM t WHERE x IN (1, 2, 3)"),
    ("WITH [1, 2, 3] AS a SELECT x FROM t WHERE x NOT IN a", "duckdb", "SELECT x FROM t WHERE NOT x IN (1, 2, 3)"),
    ("WITH 1 AS one SELECT one + x, one FROM t", "mysql", "SELECT 1 + x, 1 AS one FROM t"),
    # A value names the ones before it; a compound one keeps its parentheses where it is used.
    ("WITH 1 AS one, one + 1 AS two SELECT two * 3", "postgres", "SELECT (1 + 1) * 3"),
    # The query CTEs stay, and see the values.
    ("WITH 2 AS k, c AS (SELECT k AS y) SELECT y FROM c", "duckdb", "WITH c AS (SELECT 2 AS y) SELECT y FROM c"),
    ("WITH (SELECT 5) AS m SELECT x FROM t WHERE x < m", "postgres", "SELECT x FROM t WHERE x < (SELECT 5)"),
    ("WITH v -> v * 2 AS double SELECT double(x) AS d FROM t", "sqlite", "SELECT (x * 2) AS d FROM t"),
    # A lambda's own parameter is not the value of its name; a qualified column is no value.
    ("WITH 5 AS x SELECT arrayMap(x -> x + 1, [x]), t.x FROM t", "duckdb",
     "SELECT LIST_TRANSFORM([5], LAMBDA x : x + 1), t.x FROM t"),
    # Each query level sees its own; the names reach the queries nested in it.
    ("SELECT * FROM (WITH 2 AS k SELECT k) AS s", "postgres", "SELECT * FROM (SELECT 2 AS k) AS s"),
    ("WITH 3 AS k SELECT x FROM t WHERE x IN (SELECT k)", "postgres", "SELECT x FROM t WHERE x IN (SELECT 3 AS k)"),
    ("WITH 1 AS a SELECT a UNION ALL SELECT a + 1", "duckdb", "SELECT 1 AS a UNION ALL SELECT 1 + 1"),
]


@pytest.mark.parametrize("sql, target, text", WRITTEN)
def test_with_values_are_written_where_their_names_stand(sql, target, text):
    assert written_and_notes("clickhouse", target, sql) == ([text], [])


def test_clickhouse_keeps_its_own_with_values():
    sql = "WITH [1, 2] AS a, x -> x + 1 AS f SELECT f(y) FROM t WHERE y IN a"
    assert written_and_notes("clickhouse", "clickhouse", sql) == ([sql], [])


def test_every_target_reads_back_what_it_is_written_without_a_note(m):
    cases = [("clickhouse", sql) for sql, _, _ in WRITTEN]
    assert faults(m, cases, TARGETS) == []


TABLE = rows_table("clickhouse_with_values", "t", [("x", "INTEGER")], [(1,), (2,), (3,), (None,)])
CASES = [
    ("clickhouse", "WITH [1, 3] AS a SELECT x FROM t WHERE x IN a ORDER BY x", [1, 3]),
    ("clickhouse", "WITH [1, 3] AS a SELECT x FROM t WHERE x NOT IN a ORDER BY x", [2]),
    ("clickhouse", "WITH 10 AS ten, ten * 2 AS twenty SELECT x + ten, twenty FROM t WHERE x < 3 ORDER BY x",
     [(11, 20), (12, 20)]),
    ("clickhouse", "WITH v -> v * 2 AS double SELECT double(x + 1) FROM t WHERE x > 1 ORDER BY x", [6, 8]),
    ("clickhouse", "WITH 2 AS k SELECT x FROM t WHERE x > (SELECT k) ORDER BY x", [3]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 _no_source_engine) = known_values.engine_value_tests(TABLE, CASES, {}, known_values.SOURCE_ENGINE)
