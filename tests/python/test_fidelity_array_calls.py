"""Array calls of the Spark and Trino families whose DuckDB and PostgreSQL namesakes differ at
NULLs, at a value not found or at a series' direction, run on both: membership is NULL where a
value is not found in an array that holds a NULL, a position is 0 where the value is missing,
a join skips NULL elements or writes its third argument for them, a SEQUENCE counts down
where its stop is below its start and is NULL for a NULL bound, a SLICE takes a length, and
(on DuckDB) a sort puts NULLs where the Hive family does and ARRAY_DISTINCT keeps the order
and a NULL."""

import pytest

from engines import differential, session
from engines.value_table import value_table

# (source, SQL, the source's row). vals: n is 7, -7, NULL, 0, 3 by id.
CASES = [
    ("spark", "SELECT ARRAY_CONTAINS(ARRAY(1, NULL), 2), ARRAY_CONTAINS(ARRAY(1, NULL), 1), ARRAY_CONTAINS(ARRAY(1, 3), 2), "
              "ARRAY_CONTAINS(ARRAY(1, NULL), CAST(NULL AS INT))", (None, True, False, None)),
    ("databricks", "SELECT ARRAY_CONTAINS(ARRAY(n, 1), 2) FROM vals WHERE id IN (1, 3) ORDER BY id", [(False,), (None,)]),
    ("spark", "SELECT ARRAY_POSITION(ARRAY(1, 2), 5), ARRAY_POSITION(ARRAY(1, 2, 2), 2), "
              "ARRAY_POSITION(ARRAY(1, NULL), CAST(NULL AS INT))", (0, 2, None)),
    ("trino", "SELECT ARRAY_POSITION(ARRAY[10, 20], n) FROM vals WHERE id IN (1, 3) ORDER BY id", [(0,), (None,)]),
    ("spark", "SELECT ARRAY_JOIN(ARRAY('a', NULL, 'b'), ','), ARRAY_JOIN(ARRAY('a', NULL, 'b'), ',', 'N'), "
              "ARRAY_JOIN(ARRAY(CAST(NULL AS STRING)), '-')", ("a,b", "a,N,b", "")),
    ("trino", "SELECT ARRAY_JOIN(ARRAY['x', NULL], '|', '?'), ARRAY_JOIN(ARRAY[s], ',') FROM vals WHERE id = 3", ("x|?", "")),
    ("spark", "SELECT ARRAY_JOIN(ARRAY('a', 'b'), CAST(NULL AS STRING)), ARRAY_JOIN(CAST(NULL AS ARRAY<STRING>), ',')", (None, None)),
    # CONCAT_WS of an array joins its elements as ARRAY_JOIN does (the others' CONCAT_WS writes
    # the array's own text), of no elements or a group of no rows ''.
    ("hive", "SELECT CONCAT_WS(',', ARRAY('a', NULL, 'b')), CONCAT_WS('-', SPLIT('x1y', '1')), "
             "CONCAT_WS(',', ARRAY(CAST(NULL AS STRING)))", ("a,b", "x-y", "")),
    ("spark", "SELECT CONCAT_WS('+', COLLECT_LIST(s)) FROM vals WHERE id IN (1, 3)", ("abc",)),
    ("databricks", "SELECT CONCAT_WS('+', COLLECT_SET(CAST(n AS STRING))) FROM vals WHERE id > 99", ("",)),
    ("spark", "SELECT SEQUENCE(1, 3), SEQUENCE(3, 1), SEQUENCE(1, 9, 4), SEQUENCE(2, 2)", ([1, 2, 3], [3, 2, 1], [1, 5, 9], [2])),
    ("trino", "SELECT SEQUENCE(1, n) FROM vals WHERE id IN (2, 3, 4) ORDER BY id", [([1, 0, -1, -2, -3, -4, -5, -6, -7],), (None,), ([1, 0],)]),
    ("spark", "SELECT SEQUENCE(n, 10, 5) FROM vals WHERE id IN (1, 3) ORDER BY id", [([7],), (None,)]),
    # SLICE(a, start, length), from 1.
    ("spark", "SELECT SLICE(ARRAY(1, 2, 3, 4), 2, 2), SLICE(ARRAY(1, 2), 2, 5), SLICE(ARRAY(1, 2), 1, 0), "
              "SLICE(ARRAY(1, 2), 4, 1)", ([2, 3], [2], [], [])),
    ("trino", "SELECT SLICE(ARRAY[n, 1], 1, 1) FROM vals WHERE id = 1", [([7],)]),
    # ClickHouse's has and indexOf find a NULL among the elements, and give FALSE or 0 where
    # the value is missing.
    ("clickhouse", "SELECT has([1, NULL], NULL), has([1, NULL], 2), has([1, 2], 2), indexOf([1, NULL, 3], 3), "
                   "indexOf([1, 2], 5), indexOf([1, NULL], NULL), has([1, 2], NULL)", (True, False, True, 3, 0, 2, False)),
    ("clickhouse", "SELECT has([1, 7], n), indexOf([1, 7], n), arrayConcat([n], [2]) FROM vals WHERE id IN (1, 3) ORDER BY id",
     [(True, 2, [7, 2]), (False, 0, [None, 2])]),
    # Maps, filters and tests of each element by a lambda (PostgreSQL's by a query over the
    # elements): ClickHouse's keep, find or count an element where the lambda gives other than
    # 0, so a NULL test is not found; Spark's and Trino's matches are NULL there when none decides.
    ("clickhouse", "SELECT arrayMap(x -> x * 2, [1, NULL, 3]), arrayFilter(x -> x > 1, [3, NULL, 1, 2]), "
                   "arrayExists(x -> x > 1, [1, NULL]), arrayAll(x -> x > 0, [1, NULL]), arrayAll(x -> x > 0, [1, 2])",
     ([2, None, 6], [3, 2], False, False, True)),
    ("clickhouse", "SELECT arrayCount(x -> x > 1, [1, NULL, 3]), arraySum(x -> x * 2, [1, NULL, 3]), arraySum([1, NULL]), "
                   "arrayCount(x -> x > n, [1, 9]) FROM vals WHERE id = 1", (1, 8, 1, 1)),
    ("spark", "SELECT TRANSFORM(ARRAY(1, NULL), x -> x + 1), FILTER(ARRAY(5, NULL, 7), x -> x > 5), "
              "EXISTS(ARRAY(1, NULL), x -> x > 1), FORALL(ARRAY(2, 3), x -> x > 1), FORALL(ARRAY(0, NULL), x -> x > 1)",
     ([2, None], [7], None, True, False)),
    ("trino", "SELECT TRANSFORM(ARRAY[n], x -> x * 10), NONE_MATCH(ARRAY[1, n], x -> x > 5) FROM vals WHERE id IN (1, 3) ORDER BY id",
     [([70], False), ([None], None)]),
    ("spark", "SELECT TRANSFORM(CAST(NULL AS ARRAY<INT>), x -> x + 1)", (None,)),
    # DuckDB's membership is FALSE where a value is missing beside a NULL element, and its
    # position NULL where missing.
    ("duckdb", "SELECT LIST_CONTAINS([1, NULL], 2), ARRAY_CONTAINS([1, 2], 2), LIST_POSITION([1, NULL], NULL), "
               "LIST_POSITION([1, 2], 5)", (False, True, 2, None)),
    ("duckdb", "SELECT LIST_CONTAINS([n, NULL], 5), ARRAY_CONTAINS([1, NULL], n) FROM vals WHERE id IN (1, 3) ORDER BY id",
     [(False, False), (False, None)]),
    ("duckdb", "SELECT ARRAY_HAS([1, NULL], 2), LIST_INDEXOF([1, NULL], NULL), ARRAY_INDEXOF([5, 6], 6)", (False, 2, 2)),
    # DuckDB's GENERATE_SERIES and RANGE outside FROM are one list (NULL for a NULL bound, RANGE
    # without its stop), in FROM rows; PostgreSQL's GENERATE_SERIES is rows anywhere.
    ("duckdb", "SELECT GENERATE_SERIES(1, 3), RANGE(1, 3), RANGE(4), RANGE(10, 1, -3), GENERATE_SERIES(3, 1)",
     ([1, 2, 3], [1, 2], [0, 1, 2, 3], [10, 7, 4], [])),
    ("duckdb", "SELECT GENERATE_SERIES(1, n), RANGE(n), RANGE(n, 10, 2) FROM vals WHERE id IN (1, 3) ORDER BY id",
     [([1, 2, 3, 4, 5, 6, 7], [0, 1, 2, 3, 4, 5, 6], [7, 9]), (None, None, None)]),
    ("duckdb", "SELECT x FROM RANGE(1, 4) AS r(x) ORDER BY x", [(1,), (2,), (3,)]),
    ("postgres", "SELECT GENERATE_SERIES(1, 3)", [(1,), (2,), (3,)]),
    # BigQuery's ARRAY_TO_STRING skips NULL elements or writes its third argument for them, and
    # is '' for none, NULL for a NULL separator; ClickHouse's length of an array counts elements.
    ("bigquery", "SELECT ARRAY_TO_STRING(['a', NULL, 'b'], ','), ARRAY_TO_STRING(['a', NULL], ',', 'N'), "
                 "ARRAY_TO_STRING([CAST(NULL AS STRING)], '-'), ARRAY_TO_STRING(['a'], CAST(NULL AS STRING))",
     ("a,b", "a,N", "", None)),
    ("bigquery", "SELECT ARRAY_TO_STRING([s, 'x'], '+') FROM vals WHERE id IN (1, 3) ORDER BY id", [("abc+x",), ("x",)]),
    ("clickhouse", "SELECT length([1, NULL, 3]), length('abc'), length([n]) FROM vals WHERE id = 3", (3, 3, 1)),
    # EXPLODE_OUTER gives a row of NULL for an empty or NULL array, where UNNEST gives none.
    ("spark", "SELECT id, EXPLODE_OUTER(CASE WHEN n IS NULL THEN CAST(NULL AS ARRAY<INT>) WHEN n > 0 THEN ARRAY(n, 1) "
              "ELSE SLICE(ARRAY(n), 2, 1) END) AS x FROM vals WHERE id IN (1, 3, 4) ORDER BY id, x",
     [(1, 1), (1, 7), (3, None), (4, None)]),
    # ELEMENT_AT counts a negative position from the end.
    ("spark", "SELECT ELEMENT_AT(ARRAY(10, 20, 30), -1), ELEMENT_AT(ARRAY(10, 20), -3), ELEMENT_AT(ARRAY(10, 20), 2)",
     (30, None, 20)),
    ("trino", "SELECT ELEMENT_AT(ARRAY[10, 20, 30], n - 9), ELEMENT_AT(ARRAY[10, 20, 30], n - 5) FROM vals WHERE id = 1",
     (20, 20)),
    # The length of an empty array is 0, of a NULL one NULL.
    ("bigquery", "SELECT ARRAY_LENGTH(GENERATE_ARRAY(5, 1)), ARRAY_LENGTH(CAST(NULL AS ARRAY<INT64>)), ARRAY_LENGTH([1, NULL])",
     (0, None, 2)),
    ("trino", "SELECT CARDINALITY(SLICE(ARRAY[1, 2], 3, 1))", (0,)),
    # BigQuery's concatenation is NULL where an array is.
    ("bigquery", "SELECT ARRAY_CONCAT([1], CAST(NULL AS ARRAY<INT64>)), ARRAY_CONCAT([1], [NULL, 2], [3])",
     (None, [1, None, 2, 3])),
    ("bigquery", "SELECT ARRAY_CONCAT([n], IF(n IS NULL, NULL, [2])) FROM vals WHERE id IN (1, 3) ORDER BY id",
     [([7, 2],), (None,)]),
]

# PostgreSQL has no call of these: DuckDB's values.
ON_DUCKDB = [
    # The Hive family sorts NULLs first ascending, last descending.
    ("spark", "SELECT SORT_ARRAY(ARRAY(3, NULL, 1)), SORT_ARRAY(ARRAY(3, NULL, 1), FALSE), SORT_ARRAY(ARRAY(3, NULL, 1), TRUE)",
     ([None, 1, 3], [3, 1, None], [None, 1, 3])),
    ("databricks", "SELECT SORT_ARRAY(ARRAY(2, NULL, 1), n > 0) FROM vals WHERE id IN (1, 2) ORDER BY id",
     [([None, 1, 2],), ([2, 1, None],)]),
    # ARRAY_DISTINCT keeps each value's first place, NULL too.
    ("spark", "SELECT ARRAY_DISTINCT(ARRAY(2, NULL, 1, 2, NULL)), ARRAY_DISTINCT(ARRAY(3, 1, 3))", ([2, None, 1], [3, 1])),
    ("trino", "SELECT ARRAY_DISTINCT(ARRAY[n, n, 5]) FROM vals WHERE id IN (1, 3) ORDER BY id", [([7, 5],), ([None, 5],)]),
    # Spark's FLATTEN is NULL where an inner array is.
    ("spark", "SELECT FLATTEN(ARRAY(ARRAY(1), NULL)), FLATTEN(ARRAY(ARRAY(1), ARRAY(NULL, 2)))", (None, [1, None, 2])),
]


def _plain(value):
    # The DuckDB worker hands BIGINT list elements over as text.
    if isinstance(value, list):
        return [int(v) if isinstance(v, str) and v.lstrip("-").isdigit() else v for v in value]
    return int(value) if isinstance(value, str) and value.lstrip("-").isdigit() else value


@pytest.fixture(scope="module")
def engines():
    return differential.engine_databases(session, value_table("fidelity_array_calls"), ("duckdb", "postgres"))


@pytest.mark.parametrize("target", ["duckdb", "postgres"])
@pytest.mark.parametrize("source, sql, expected", CASES, ids=[f"{c[0]}-{i}" for i, c in enumerate(CASES)])
def test_array_calls_give_the_source_value(m, engines, target, source, sql, expected):
    [written] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    rows = [tuple(_plain(v) for v in row) for row in engines[target].execute(written)]
    assert rows == (expected if isinstance(expected, list) else [expected]), written


@pytest.mark.parametrize("source, sql, expected", ON_DUCKDB, ids=[f"{c[0]}-{i}" for i, c in enumerate(ON_DUCKDB)])
def test_array_calls_give_the_source_value_on_duckdb(m, engines, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
    rows = [tuple(_plain(v) for v in row) for row in engines["duckdb"].execute(written)]
    assert rows == (expected if isinstance(expected, list) else [expected]), written


# What the target cannot take is noted: SQLite and MySQL hold no arrays, PostgreSQL and DuckDB
# lack some of the calls, and a SLICE from the end or by computed bounds has no fixed range.
@pytest.mark.parametrize("source, target, sql, note", [
    *[("spark", target, f"SELECT {call} FROM t", name) for target in ("sqlite", "mysql")
      for call, name in [("SIZE(a)", "ARRAY_LENGTH"), ("ARRAY_CONTAINS(a, 1)", "ARRAY_CONTAINS"),
                         ("ARRAY_POSITION(a, 1)", "ARRAY_POSITION"), ("ARRAY_JOIN(a, ',')", "ARRAY_JOIN"),
                         ("ELEMENT_AT(a, 1)", "ELEMENT_AT"), ("SLICE(a, 1, 2)", "SLICE"), ("SORT_ARRAY(a)", "ARRAY_SORT")]],
    ("trino", "mysql", "SELECT CARDINALITY(a) FROM t", "CARDINALITY"),
    *[("spark", "postgres", f"SELECT {call} FROM t", name) for call, name in [
        ("ARRAY_DISTINCT(a)", "ARRAY_DISTINCT"), ("ARRAY_UNION(a, b)", "ARRAY_UNION"), ("ARRAY_MAX(a)", "ARRAY_MAX"),
        ("ARRAYS_OVERLAP(a, b)", "ARRAYS_OVERLAP"), ("SORT_ARRAY(a, up)", "ARRAY_SORT")]],
    ("spark", "duckdb", "SELECT ARRAY_UNION(a, b) FROM t", "ARRAY_UNION"),
    ("duckdb", "postgres", "SELECT RANGE(a, b, c) FROM t", "RANGE with a step not a whole number of known sign"),
    ("duckdb", "trino", "SELECT GENERATE_SERIES(a, b, s) FROM t", "GENERATE_SERIES with a step of unknown sign"),
    ("duckdb", "clickhouse", "SELECT GENERATE_SERIES(a, b, s) FROM t", "GENERATE_SERIES with a step of unknown sign"),
    ("duckdb", "clickhouse", "SELECT RANGE(a, b, s) FROM t", "RANGE with a step of unknown sign"),
    ("duckdb", "clickhouse", "SELECT GENERATE_SERIES(TIMESTAMP '2024-01-01', TIMESTAMP '2024-01-03', INTERVAL 1 DAY)",
     "GENERATE_SERIES with a step of unknown sign"),
    ("duckdb", "clickhouse", "SELECT RANGE(series_offset, 0, -1) FROM t", "RANGE counting down from a column named"),
    ("duckdb", "postgres", "SELECT RANGE(TIMESTAMP '2024-01-01', TIMESTAMP '2024-01-03', INTERVAL 1 DAY)",
     "RANGE with a step not a whole number"),
    *[(source, target, sql, "SLICE other than from a literal position") for target in ("duckdb", "postgres")
      for source, sql in [("spark", "SELECT SLICE(a, -1, 1) FROM t"), ("trino", "SELECT SLICE(a, i, 2) FROM t")]],
])
def test_array_calls_the_target_lacks_are_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# Steps of dates or times give timestamps there: noted.
@pytest.mark.parametrize("target", ["duckdb", "postgres"])
def test_sequences_of_dates_are_noted(m, target):
    with pytest.raises(m.TranspileError, match="SEQUENCE whose step or element type"):
        m.transpile("SELECT SEQUENCE(DATE '2024-01-01', DATE '2024-01-03', INTERVAL 1 DAY)", read="spark", write=target,
                    unsupported_level="raise")


_NULLS_FIRST = ("(a, b) -> CASE WHEN a IS NULL AND b IS NULL THEN 0 WHEN a IS NULL THEN -1 WHEN b IS NULL THEN 1 "
                "WHEN a < b THEN -1 WHEN a > b THEN 1 ELSE 0 END")
_DESCENDING_NULLS_LAST = ("(a, b) -> CASE WHEN a IS NULL AND b IS NULL THEN 0 WHEN a IS NULL THEN 1 WHEN b IS NULL THEN -1 "
                          "WHEN a < b THEN 1 WHEN a > b THEN -1 ELSE 0 END")


# Targets the tests do not start: the Trino family's ARRAY_SORT puts NULLs last and hands its
# comparator NULL elements; the Spark and Trino families' membership is NULL for a value missing
# beside a NULL element and their position 0 where missing, finding no NULL.
@pytest.mark.parametrize("source, target, sql, written", [
    ("spark", "trino", "SELECT SORT_ARRAY(a), SORT_ARRAY(a, FALSE) FROM t",
     f"SELECT ARRAY_SORT(a, {_NULLS_FIRST}), ARRAY_SORT(a, {_DESCENDING_NULLS_LAST}) FROM t"),
    ("spark", "presto", "SELECT SORT_ARRAY(a, up) FROM t",
     f"SELECT IF(up, ARRAY_SORT(a, {_NULLS_FIRST}), ARRAY_SORT(a, {_DESCENDING_NULLS_LAST})) FROM t"),
    ("duckdb", "trino", "SELECT LIST_REVERSE_SORT(a) FROM t", f"SELECT ARRAY_SORT(a, {_DESCENDING_NULLS_LAST}) FROM t"),
    ("duckdb", "spark", "SELECT LIST_CONTAINS(a, x), ARRAY_CONTAINS([1, NULL], 2) FROM t",
     "SELECT CASE WHEN a IS NULL OR x IS NULL THEN NULL ELSE COALESCE(ARRAY_CONTAINS(a, x), FALSE) END, "
     "COALESCE(ARRAY_CONTAINS(ARRAY(1, NULL), 2), FALSE) FROM t"),
    ("duckdb", "trino", "SELECT LIST_HAS(a, 1) FROM t",
     "SELECT CASE WHEN a IS NULL THEN NULL ELSE COALESCE(CONTAINS(a, 1), FALSE) END FROM t"),
    ("duckdb", "spark", "SELECT ARRAY_POSITION(a, 1), LIST_POSITION(a, x) FROM t",
     "SELECT NULLIF(ARRAY_POSITION(a, 1), 0), CASE WHEN x IS NULL THEN NULLIF(ARRAY_POSITION(TRANSFORM(a, _e -> _e IS NULL), "
     "TRUE), 0) ELSE NULLIF(ARRAY_POSITION(a, x), 0) END FROM t"),
    ("duckdb", "trino", "SELECT LIST_INDEXOF(a, 2) FROM t", "SELECT NULLIF(ARRAY_POSITION(a, 2), 0) FROM t"),
    # DuckDB's GENERATE_SERIES and RANGE count up only: the families' SEQUENCE counts down where
    # the stop is below the start.
    ("duckdb", "spark", "SELECT GENERATE_SERIES(3, 1), GENERATE_SERIES(a, b), GENERATE_SERIES(a, b, -2) FROM t",
     "SELECT ARRAY(), IF(b < a, ARRAY(), SEQUENCE(a, b)), IF(b > a, ARRAY(), SEQUENCE(a, b, -2)) FROM t"),
    ("duckdb", "trino", "SELECT RANGE(1, 3), RANGE(3, 1), GENERATE_SERIES(a, b) FROM t",
     "SELECT SEQUENCE(1, 2), ARRAY[], IF(b < a, ARRAY[], SEQUENCE(a, b)) FROM t"),
    ("duckdb", "snowflake", "SELECT GENERATE_SERIES(1, 3), GENERATE_SERIES(a, b), GENERATE_SERIES(10, 1, -3) FROM t",
     "SELECT ARRAY_GENERATE_RANGE(1, 4), ARRAY_GENERATE_RANGE(a, b + 1), ARRAY_GENERATE_RANGE(10, 0, -3) FROM t"),
    # ClickHouse's range leaves its stop out and counts up: GENERATE_SERIES's stop one step on, a
    # step going down taken off the start, DuckDB's [] where its list is empty (a zero step too).
    ("duckdb", "clickhouse", "SELECT RANGE(4), GENERATE_SERIES(3), RANGE(1, 10, 3), GENERATE_SERIES(1, 10, 3), "
     "RANGE(a, b), GENERATE_SERIES(a, b, 2) FROM t",
     "SELECT range(0, 4), range(0, 4), range(1, 10, 3), range(1, 11, 3), range(a, b), range(a, b + 1, 2) FROM t"),
    ("duckdb", "clickhouse", "SELECT RANGE(10, 1, -3), GENERATE_SERIES(5, 1, -2), GENERATE_SERIES(a, b, -1) FROM t",
     "SELECT arrayMap(series_offset -> 10 - series_offset, range(0, 9, 3)), "
     "arrayMap(series_offset -> 5 - series_offset, range(0, 5, 2)), "
     "arrayMap(series_offset -> a - series_offset, range(0, a - (b - 1), 1)) FROM t"),
    ("duckdb", "clickhouse", "SELECT RANGE(-3), GENERATE_SERIES(3, 1), RANGE(1, 5, 0), RANGE(1, 5, -1)",
     "SELECT [], [], [], []"),
    # In FROM they are the rows of that SEQUENCE.
    ("duckdb", "trino", "SELECT x FROM RANGE(1, 3) AS r(x) JOIN GENERATE_SERIES(a, b) AS g(y) ON TRUE",
     "SELECT x FROM UNNEST(SEQUENCE(1, 2)) AS r(x) JOIN UNNEST(IF(b < a, ARRAY[], SEQUENCE(a, b))) AS g(y) ON TRUE"),
    ("duckdb", "spark", "SELECT x FROM RANGE(3) AS r(x)", "SELECT x FROM EXPLODE(SEQUENCE(0, 2)) AS r(x)"),
    ("clickhouse", "spark", "SELECT length([1, 2]), length(arrayMap(x -> x + 1, a)), length(s) FROM t",
     "SELECT SIZE(ARRAY(1, 2)), SIZE(TRANSFORM(a, x -> x + 1)), OCTET_LENGTH(s) FROM t"),
    # Snowflake's ARRAY_TO_STRING writes a NULL element as '' and takes no text for it: the joins
    # that skip NULL elements, or write their third argument there, drop or replace them first.
    *[(source, "snowflake", f"SELECT {name}(a, ','), {name}(a, '-', 'N') FROM t",
       "SELECT ARRAY_TO_STRING(ARRAY_COMPACT(a), ','), ARRAY_TO_STRING(TRANSFORM(a, _e -> COALESCE(_e, 'N')), '-') FROM t")
      for source, name in (("bigquery", "ARRAY_TO_STRING"), ("postgres", "ARRAY_TO_STRING"), ("trino", "ARRAY_JOIN"),
                           ("spark", "ARRAY_JOIN"))],
    ("snowflake", "snowflake", "SELECT ARRAY_TO_STRING(a, ',') FROM t", "SELECT ARRAY_TO_STRING(a, ',') FROM t"),
])
def test_array_calls_written_for_targets_not_started(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]
