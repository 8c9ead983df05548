"""DuckDB's list comprehension [e FOR x IN list IF c], which DuckDB alone reads, is its
list_transform(list_filter(list, x -> c), x -> e) in every other target, carried as those calls
are (Trino's and Spark's TRANSFORM and FILTER, ClickHouse's arrayMap and arrayFilter, a query
of the elements in PostgreSQL, noted where the target has no lambdas). One with a position
variable counts positions before the filter, which the calls do not say: noted, as is a
comprehension read from a dialect that has none. On the engines PostgreSQL gives DuckDB's lists."""

import pytest

from engines import known_values
from engines.value_table import value_table
from target_readback import TARGETS, fault
from transpiled import written_and_notes

WRITTEN = [
    ("SELECT [x + 1 FOR x IN a IF x > 0] FROM t", {
        "trino": "SELECT TRANSFORM(FILTER(a, x -> x > 0), x -> x + 1) FROM t",
        "spark": "SELECT TRANSFORM(FILTER(a, x -> x > 0), x -> x + 1) FROM t",
        "clickhouse": "SELECT arrayMap(x -> x + 1, arrayFilter(x -> x > 0, a)) FROM t",
        "duckdb": "SELECT [x + 1 FOR x IN a IF x > 0] FROM t"}),
    # The element alone is the filter; no condition, the transform alone.
    ("SELECT [x FOR x IN a IF x > 0], [x * 2 FOR x IN a] FROM t", {
        "trino": "SELECT FILTER(a, x -> x > 0), TRANSFORM(a, x -> x * 2) FROM t",
        "clickhouse": "SELECT arrayFilter(x -> x > 0, a), arrayMap(x -> x * 2, a) FROM t"}),
]


@pytest.mark.parametrize("sql, texts", WRITTEN)
def test_a_comprehension_is_the_targets_list_calls(m, sql, texts):
    wrong = [f"{target}: {found!r}" for target, text in texts.items()
             if (found := written_and_notes("duckdb", target, sql)) != ([text], [])]
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("sql", [case[0] for case in WRITTEN] + ["SELECT [x FOR x, i IN a IF i > 1] FROM t"])
def test_a_comprehension_holds_in_every_target(m, sql):
    wrong = [f"{target}: {found}" for target in TARGETS if (found := fault(m, "duckdb", sql, target))]
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source, sql", [
    ("duckdb", "SELECT [x FOR x, i IN a IF i > 1] FROM t"),
    ("generic", "SELECT [x + 1 FOR x IN a] FROM t"),
])
def test_a_comprehension_the_calls_cannot_say_is_noted(source, sql):
    for target in ("trino", "spark", "clickhouse", "postgres", "snowflake"):
        notes = written_and_notes(source, target, sql)[1]
        assert notes == [f"a list comprehension is not supported in {'postgresql' if target == 'postgres' else target}"]


# ---- on the engines ----

CASES = [
    "SELECT [x * 2 FOR x IN [1, 2, 3] IF x > 1] AS a",
    "SELECT [x FOR x IN [3, NULL, 1] IF x IS NOT NULL] AS a",
    "SELECT [x + 1 FOR x IN [5, 4, 6]] AS a",
    "SELECT [x FOR x IN [1, 2] IF x > 5] AS a",
]


@pytest.fixture(scope="module")
def databases():
    return known_values.databases(value_table("array_slices"))


@pytest.mark.parametrize("sql", CASES)
def test_postgresql_gives_duckdbs_lists(m, databases, sql):
    expected = databases["duckdb"].execute(sql)
    [text] = m.transpile(sql, read="duckdb", write="postgres", unsupported_level="raise")
    assert "FOR" not in text
    assert databases["postgres"].execute(text) == expected, text
