"""Collections of Hive's family (COLLECT_LIST, COLLECT_SET, ARRAY_AGG), Snowflake's ARRAY_AGG and
ClickHouse's groupArray and groupUniqArray skip NULL elements and give [] where no value is collected, a window frame of none included;
the ARRAY_AGG of DuckDB, the Trino family and PostgreSQL keeps NULLs and gives NULL there. The
written SQL is checked against each side's documented reading, and run on PostgreSQL."""

import warnings

import pytest

from engines import differential, session
from engines.loading import rows_table
from transpiled import check

_EMPTY = {"duckdb": "[]", "trino": "ARRAY[]", "presto": "ARRAY[]"}

WRITTEN = [
    *[(source, target, "SELECT COLLECT_LIST(x), COLLECT_SET(x) FROM t",
       f"SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL), {_EMPTY[target]}), "
       f"COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), {_EMPTY[target]}) FROM t")
      for source in ("spark", "hive", "databricks") for target in ("duckdb", "trino")],
    ("spark", "presto", "SELECT COLLECT_SET(x) FROM t", "SELECT COALESCE(SET_AGG(x) FILTER(WHERE x IS NOT NULL), ARRAY[]) FROM t"),
    # The source's FILTER is kept beside the test for NULLs (it was dropped).
    *[("spark", target, "SELECT COLLECT_LIST(x) FILTER (WHERE y > 0), COLLECT_SET(x) FILTER (WHERE y > 0) FROM t",
       f"SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE y > 0 AND x IS NOT NULL), {_EMPTY[target]}), "
       f"COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE y > 0 AND x IS NOT NULL), {_EMPTY[target]}) FROM t")
      for target in ("duckdb", "trino")],
    # Spark's ARRAY_AGG is its COLLECT_LIST.
    *[(source, target, "SELECT ARRAY_AGG(x) FROM t",
       f"SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE NOT x IS NULL), {_EMPTY[target]}) FROM t")
      for source in ("spark", "databricks") for target in ("duckdb", "trino", "presto")],
    # A window call takes COALESCE around the whole of it: a frame without a value is [] too.
    *[("spark", target, "SELECT COLLECT_LIST(x) OVER (PARTITION BY y ORDER BY z ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
       "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL) OVER (PARTITION BY y ORDER BY z NULLS FIRST "
       f"ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), {_EMPTY[target]}) FROM t")
      for target in ("duckdb", "trino", "presto")],
    ("databricks", "duckdb", "SELECT ARRAY_AGG(x) OVER (PARTITION BY y) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE NOT x IS NULL) OVER (PARTITION BY y), []) FROM t"),
    ("snowflake", "trino", "SELECT ARRAY_AGG(x) OVER (PARTITION BY y), ARRAY_AGG(x) WITHIN GROUP (ORDER BY y) OVER (PARTITION BY z) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL) OVER (PARTITION BY y), ARRAY[]), "
     "COALESCE(ARRAY_AGG(x ORDER BY y) FILTER(WHERE x IS NOT NULL) OVER (PARTITION BY z), ARRAY[]) FROM t"),
    ("snowflake", "presto", "SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY y DESC) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x ORDER BY y DESC NULLS FIRST) FILTER(WHERE x IS NOT NULL), ARRAY[]) FROM t"),
    # The size of no values is 0 at the source.
    ("spark", "trino", "SELECT y FROM t GROUP BY y HAVING SIZE(COLLECT_SET(x)) > 0",
     "SELECT y FROM t GROUP BY y HAVING CARDINALITY(COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), ARRAY[])) > 0"),
    # Sources whose ARRAY_AGG gives NULL for no values, and targets that give [] as the source does.
    ("trino", "duckdb", "SELECT ARRAY_AGG(x) FROM t", "SELECT ARRAY_AGG(x) FROM t"),
    ("duckdb", "trino", "SELECT ARRAY_AGG(x) OVER (PARTITION BY y) FROM t", "SELECT ARRAY_AGG(x) OVER (PARTITION BY y) FROM t"),
    ("spark", "databricks", "SELECT COLLECT_LIST(x) OVER (PARTITION BY y) FROM t", "SELECT COLLECT_LIST(x) OVER (PARTITION BY y) FROM t"),
    ("spark", "snowflake", "SELECT COLLECT_SET(x) FROM t", "SELECT ARRAY_UNIQUE_AGG(x) FROM t"),
    # ClickHouse's collections are the Hive family's, and theirs are groupArray and groupUniqArray.
    *[("clickhouse", target, "SELECT y, groupArray(x), groupUniqArray(x) FROM t GROUP BY y",
       f"SELECT y, COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL), {_EMPTY[target]}), "
       f"COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), {_EMPTY[target]}) FROM t GROUP BY y")
      for target in ("duckdb", "trino")],
    ("clickhouse", "presto", "SELECT groupArray(x) OVER (PARTITION BY y) FROM t",
     "SELECT COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL) OVER (PARTITION BY y), ARRAY[]) FROM t"),
    ("clickhouse", "spark", "SELECT y, groupArray(x), groupUniqArray(x) FROM t GROUP BY y",
     "SELECT y, COLLECT_LIST(x), COLLECT_SET(x) FROM t GROUP BY y"),
    ("clickhouse", "snowflake", "SELECT y, groupArray(x), groupUniqArray(x) FROM t GROUP BY y",
     "SELECT y, ARRAY_AGG(x), ARRAY_UNIQUE_AGG(x) FROM t GROUP BY y"),
    ("clickhouse", "clickhouse", "SELECT y, groupArray(x) FROM t GROUP BY y", "SELECT y, groupArray(x) FROM t GROUP BY y"),
]


def test_collections_keep_their_empty_array_and_skip_nulls():
    check(row + ("raise",) for row in WRITTEN)
    # A strict ClickHouse target asks for its empty-input setting for every aggregate.
    check([("hive", "clickhouse", "SELECT y, COLLECT_LIST(x), COLLECT_SET(x) FROM t GROUP BY y",
            "SELECT y, groupArray(x), groupUniqArray(x) FROM t GROUP BY y"),
           ("spark", "clickhouse", "SELECT COLLECT_LIST(x) FROM t", "SELECT groupArray(x) FROM t")])


NULLS_LEFT_OUT = "ARRAY_AGG's NULL elements, which the target's collection leaves out (and gives [] over no rows)"


# The others' ARRAY_AGG (DuckDB's LIST too) into a target whose collection leaves NULLs out is
# noted, unless its FILTER or IGNORE NULLS leaves them out already.
@pytest.mark.parametrize("source, target, sql, written, noted", [
    ("postgres", "spark", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", "SELECT y, COLLECT_LIST(x) FROM t GROUP BY y", True),
    ("postgres", "snowflake", "SELECT ARRAY_AGG(x) OVER (PARTITION BY y) FROM t",
     "SELECT ARRAY_AGG(x) OVER (PARTITION BY y) FROM t", True),
    ("duckdb", "hive", "SELECT y, LIST(x) FROM t GROUP BY y", "SELECT y, COLLECT_LIST(x) FROM t GROUP BY y", True),
    ("duckdb", "clickhouse", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", True),
    ("trino", "databricks", "SELECT y, ARRAY_AGG(x) FILTER (WHERE z > 0 AND x IS NOT NULL) FROM t GROUP BY y",
     "SELECT y, COLLECT_LIST(x) FILTER(WHERE z > 0 AND x IS NOT NULL) FROM t GROUP BY y", False),
    ("snowflake", "spark", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", "SELECT y, COLLECT_LIST(x) FROM t GROUP BY y", False),
    ("postgres", "duckdb", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", "SELECT y, ARRAY_AGG(x) FROM t GROUP BY y", False),
    # DuckDB's LIST with its modifiers is ARRAY_AGG with them; ClickHouse takes no FILTER clause.
    ("duckdb", "clickhouse", "SELECT y, LIST(x) FILTER (WHERE z > 0) FROM t GROUP BY y",
     "SELECT y, groupArrayIf(x, z > 0) FROM t GROUP BY y", True),
    ("duckdb", "clickhouse", "SELECT y, LIST(DISTINCT x) FILTER (WHERE x IS NOT NULL) FROM t GROUP BY y",
     "SELECT y, groupUniqArrayIf(x, NOT (x IS NULL)) FROM t GROUP BY y", False),
    ("postgres", "clickhouse", "SELECT ARRAY_AGG(x) FILTER (WHERE x IS NOT NULL) OVER (PARTITION BY y) FROM t",
     "SELECT groupArrayIf(x, NOT (x IS NULL)) OVER (PARTITION BY y) FROM t", False),
    ("duckdb", "spark", "SELECT y, LIST(DISTINCT x) FROM t GROUP BY y", "SELECT y, COLLECT_LIST(DISTINCT x) FROM t GROUP BY y",
     True),
    ("duckdb", "trino", "SELECT y, LIST(x ORDER BY z) FILTER (WHERE z > 0) FROM t GROUP BY y",
     "SELECT y, ARRAY_AGG(x ORDER BY z) FILTER(WHERE z > 0) FROM t GROUP BY y", False),
])
def test_collections_that_leave_nulls_out_are_noted(m, source, target, sql, written, noted):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [written]
    assert (f"{NULLS_LEFT_OUT} is not supported in {target}" in [str(w.message) for w in caught]) == noted


# COLLECT_LIST and ClickHouse's collections have no order of their own: an ordered ARRAY_AGG is
# noted (with a LIMIT the Hive family's writer keeps the order).
@pytest.mark.parametrize("source, target, sql, written", [
    ("postgres", "spark", "SELECT ARRAY_AGG(x ORDER BY z) FROM t", "SELECT COLLECT_LIST(x) FROM t"),
    ("duckdb", "hive", "SELECT LIST(x ORDER BY z DESC) FROM t", "SELECT COLLECT_LIST(x) FROM t"),
    # ClickHouse sorts the collection after only by the value or a column whose NULLs go last:
    # PostgreSQL's descending key puts them first, BigQuery's ascending one too.
    ("postgres", "clickhouse", "SELECT y, ARRAY_AGG(x ORDER BY z DESC) FROM t GROUP BY y",
     "SELECT y, ARRAY_AGG(x ORDER BY z DESC NULLS FIRST) FROM t GROUP BY y"),
    ("bigquery", "clickhouse", "SELECT ARRAY_AGG(x ORDER BY z) FROM t", "SELECT ARRAY_AGG(x ORDER BY z NULLS FIRST) FROM t"),
    ("duckdb", "clickhouse", "SELECT ARRAY_AGG(x ORDER BY z, x) FROM t", "SELECT ARRAY_AGG(x ORDER BY z, x) FROM t"),
    ("postgres", "clickhouse", "SELECT ARRAY_AGG(x ORDER BY x + 1) FROM t", "SELECT ARRAY_AGG(x ORDER BY x + 1) FROM t"),
    ("postgres", "clickhouse", "SELECT ARRAY_AGG(DISTINCT x ORDER BY z) FROM t", "SELECT ARRAY_AGG(DISTINCT x ORDER BY z) FROM t"),
])
def test_ordered_collections_without_an_order_are_noted(m, source, target, sql, written):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [written]
    assert f"an ordered ARRAY_AGG is not supported in {target}" in [str(w.message) for w in caught]


# ClickHouse takes no ORDER BY in a call: the collection is sorted after (NULL keys last), by
# itself where the key is the value, else paired with a column's value and sorted on it. A
# window goes on the collection inside.
@pytest.mark.parametrize("source, sql, written", [
    ("postgres", "SELECT ARRAY_AGG(x ORDER BY x), ARRAY_AGG(DISTINCT x ORDER BY x DESC) FROM t",
     "SELECT arraySort(ARRAY_AGG(x)), arrayReverseSort(ARRAY_AGG(DISTINCT x)) FROM t"),
    ("postgres", "SELECT y, ARRAY_AGG(x ORDER BY z) FROM t GROUP BY y",
     "SELECT y, arrayMap(p -> tupleElement(p, 1), arraySort(p -> tupleElement(p, 2), ARRAY_AGG((x, z)))) "
     "FROM t GROUP BY y"),
    ("duckdb", "SELECT LIST(x ORDER BY z DESC) FILTER (WHERE z > 0) FROM t",
     "SELECT arrayMap(p -> tupleElement(p, 1), arrayReverseSort(p -> tupleElement(p, 2), groupArrayIf((x, z), z > 0))) FROM t"),
    ("postgres", "SELECT ARRAY_AGG(x ORDER BY z DESC NULLS LAST) FROM t",
     "SELECT arrayMap(p -> tupleElement(p, 1), arrayReverseSort(p -> tupleElement(p, 2), ARRAY_AGG((x, z)))) FROM t"),
    ("duckdb", "SELECT ARRAY_AGG(x ORDER BY z) OVER (PARTITION BY y), ARRAY_AGG(x ORDER BY x) OVER (ORDER BY y) FROM t",
     "SELECT arrayMap(p -> tupleElement(p, 1), arraySort(p -> tupleElement(p, 2), ARRAY_AGG((x, z)) OVER (PARTITION BY y))), "
     "arraySort(ARRAY_AGG(x) OVER (ORDER BY y)) FROM t"),
])
def test_ordered_collections_are_sorted_after_on_clickhouse(m, source, sql, written):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write="clickhouse") == [written]
    assert "an ordered ARRAY_AGG is not supported in clickhouse" not in [str(w.message) for w in caught]


# ---- on PostgreSQL, whose ARRAY_AGG keeps NULLs and gives NULL for no rows ----

ROWS = [(1, 1, 10), (1, 2, None), (2, 1, None), (3, 1, 30), (3, 2, 20)]


VALS = rows_table("fidelity_collections", "vals", [("g", "INTEGER"), ("y", "INTEGER"), ("x", "INTEGER")], ROWS)

ON_POSTGRES = [
    ("snowflake", "SELECT g, ARRAY_AGG(x) WITHIN GROUP (ORDER BY y) FROM vals GROUP BY g ORDER BY g",
     [(1, [10]), (2, []), (3, [30, 20])]),
    ("snowflake", "SELECT g, y, ARRAY_AGG(x) OVER (PARTITION BY g ORDER BY y ROWS BETWEEN CURRENT ROW AND 1 FOLLOWING) "
                  "FROM vals ORDER BY g, y", [(1, 1, [10]), (1, 2, []), (2, 1, []), (3, 1, [30, 20]), (3, 2, [20])]),
    ("snowflake", "SELECT ARRAY_AGG(x) FROM vals WHERE g = 2", [([],)]),
    ("spark", "SELECT g, ARRAY_AGG(x) FROM vals WHERE y = 1 GROUP BY g ORDER BY g", [(1, [10]), (2, []), (3, [30])]),
    ("clickhouse", "SELECT g, groupArray(x), groupUniqArray(x) FROM vals GROUP BY g ORDER BY g",
     [(1, [10], [10]), (2, [], []), (3, [30, 20], [20, 30])]),
    ("clickhouse", "SELECT groupArray(x) FROM vals WHERE g > 9", [([],)]),
    ("duckdb", "SELECT g, LIST(x ORDER BY y DESC) FILTER (WHERE y > 0), LIST(DISTINCT x) FROM vals GROUP BY g ORDER BY g",
     [(1, [None, 10], [10, None]), (2, [None], [None]), (3, [20, 30], [20, 30])]),
    ("databricks", "SELECT g, y, ARRAY_AGG(x) OVER (PARTITION BY g ORDER BY y ROWS BETWEEN CURRENT ROW AND CURRENT ROW) "
                   "FROM vals ORDER BY g, y", [(1, 1, [10]), (1, 2, []), (2, 1, []), (3, 1, [30]), (3, 2, [20])]),
]


@pytest.fixture(scope="module")
def postgres():
    return differential.engine_databases(session, VALS)["postgres"]


@pytest.mark.parametrize("source, sql, expected", ON_POSTGRES, ids=[f"{c[0]}-{i}" for i, c in enumerate(ON_POSTGRES)])
def test_collections_give_the_source_value_on_postgres(m, postgres, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="postgres", unsupported_level="raise")
    assert [tuple(row) for row in postgres.execute(written)] == expected, written


# ---- the NULLs of an ordered collection's sort key keep the source's place ----

KEYED = rows_table("fidelity_collection_keys", "keyed", [("k", "INTEGER"), ("x", "INTEGER")], [(1, 10), (None, 20), (2, 30)])

# Each source's reading: PostgreSQL puts NULLs first descending, BigQuery first ascending,
# DuckDB and Trino last both ways.
KEYED_ORDER = [
    ("postgres", "SELECT ARRAY_AGG(x ORDER BY k DESC) FROM keyed", [20, 30, 10]),
    ("postgres", "SELECT ARRAY_AGG(x ORDER BY k) FROM keyed", [10, 30, 20]),
    ("duckdb", "SELECT ARRAY_AGG(x ORDER BY k DESC) FROM keyed", [30, 10, 20]),
    ("trino", "SELECT ARRAY_AGG(x ORDER BY k DESC) FROM keyed", [30, 10, 20]),
    ("bigquery", "SELECT ARRAY_AGG(x ORDER BY k) FROM keyed", [20, 10, 30]),
    ("bigquery", "SELECT ARRAY_AGG(x IGNORE NULLS ORDER BY x - x, k) FROM keyed", [20, 10, 30]),
    ("bigquery", "SELECT ARRAY_AGG(x IGNORE NULLS ORDER BY k DESC) FROM keyed", [30, 10, 20]),
]


@pytest.fixture(scope="module")
def keyed_engines():
    return differential.engine_databases(session, KEYED, session.WITH_DUCKDB)


@pytest.mark.parametrize("target", ["postgres", "duckdb"])
@pytest.mark.parametrize("source, sql, expected", KEYED_ORDER, ids=[f"{c[0]}-{i}" for i, c in enumerate(KEYED_ORDER)])
def test_ordered_collections_keep_the_place_of_null_keys(m, keyed_engines, target, source, sql, expected):
    [written] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    assert [list(row[0]) for row in keyed_engines[target].execute(written)] == [expected], written
