"""Array calls of the Spark and Trino families whose DuckDB and PostgreSQL namesakes differ at
NULLs, at a value not found or at a series' direction, run on both: membership is NULL where a
value is not found in an array that holds a NULL, a position is 0 where the value is missing,
a join skips NULL elements or writes its third argument for them, and a SEQUENCE counts down
where its stop is below its start and is NULL for a NULL bound."""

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
    ("spark", "SELECT SEQUENCE(1, 3), SEQUENCE(3, 1), SEQUENCE(1, 9, 4), SEQUENCE(2, 2)", ([1, 2, 3], [3, 2, 1], [1, 5, 9], [2])),
    ("trino", "SELECT SEQUENCE(1, n) FROM vals WHERE id IN (2, 3, 4) ORDER BY id", [([1, 0, -1, -2, -3, -4, -5, -6, -7],), (None,), ([1, 0],)]),
    ("spark", "SELECT SEQUENCE(n, 10, 5) FROM vals WHERE id IN (1, 3) ORDER BY id", [([7],), (None,)]),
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


# Steps of dates or times give timestamps there: noted.
@pytest.mark.parametrize("target", ["duckdb", "postgres"])
def test_sequences_of_dates_are_noted(m, target):
    with pytest.raises(m.TranspileError, match="SEQUENCE whose step or element type"):
        m.transpile("SELECT SEQUENCE(DATE '2024-01-01', DATE '2024-01-03', INTERVAL 1 DAY)", read="spark", write=target,
                    unsupported_level="raise")
