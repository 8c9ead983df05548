"""Higher-order array calls (TRANSFORM, FILTER, folds, EXISTS / FORALL and the Trino matches,
ZIP_WITH, ClickHouse's arrayMap family) carried into DuckDB and run there: its lambdas are
written LAMBDA x : body, its list functions take the list first, count the element index from
1 (Spark's from 0) and give the source's value over NULL elements, empty lists and NULL lists."""

import pytest

from engines import differential, session
from engines.value_table import value_table

_EMPTY_SPARK = "FILTER(ARRAY(1), x -> x > 5)"

ON_DUCKDB = [
    # DuckDB reads both of its lambda forms.
    ("duckdb", "SELECT LIST_TRANSFORM([1, 2], x -> x + 1), LIST_TRANSFORM([1, 2], lambda x, i: x * 10 + i)",
     ([2, 3], [11, 22])),
    ("spark", "SELECT TRANSFORM(ARRAY(10, 20, NULL), (x, i) -> i), TRANSFORM(ARRAY(1, NULL), x -> x + 1)",
     ([0, 1, 2], [2, None])),
    ("spark", "SELECT FILTER(ARRAY(5, 6, 7), (x, i) -> i > 0), FILTER(ARRAY(1, NULL, 3), x -> x > 1)", ([6, 7], [3])),
    ("databricks", "SELECT FILTER(ARRAY(5, 6, 7), (x, i) -> x > i * 3)", ([5, 6, 7],)),
    ("spark", "SELECT AGGREGATE(ARRAY(1, 2, 3), 0, (acc, x) -> acc + x, acc -> acc * 10), "
              f"AGGREGATE({_EMPTY_SPARK}, 5, (acc, x) -> acc + x), AGGREGATE(ARRAY(1, NULL), 0, (acc, x) -> acc + x)",
     (60, 5, None)),
    ("spark", "SELECT EXISTS(ARRAY(1, NULL), x -> x > 1), EXISTS(ARRAY(1, NULL, 3), x -> x > 1), "
              f"EXISTS(ARRAY(1), x -> x > 1), EXISTS({_EMPTY_SPARK}, x -> x > 1)",
     (None, True, False, False)),
    ("spark", "SELECT FORALL(ARRAY(2, NULL), x -> x > 1), FORALL(ARRAY(0, NULL), x -> x > 1), "
              f"FORALL(ARRAY(2, 3), x -> x > 1), FORALL({_EMPTY_SPARK}, x -> x > 1)",
     (None, False, True, True)),
    ("spark", "SELECT ZIP_WITH(ARRAY(1, 2), ARRAY(10), (x, y) -> x + COALESCE(y, 0)), "
              "ZIP_WITH(CAST(NULL AS ARRAY<INT>), ARRAY(1), (x, y) -> x)",
     ([11, 2], None)),
    ("trino", "SELECT REDUCE(ARRAY[1, 2, 3], 0, (s, x) -> s + x, s -> s * 2), ZIP_WITH(ARRAY[1], ARRAY[2, 3], (x, y) -> y)",
     (12, [2, 3])),
    ("trino", "SELECT ANY_MATCH(ARRAY[1, NULL], x -> x > 1), ALL_MATCH(ARRAY[2, 3], x -> x > 1), "
              "NONE_MATCH(ARRAY[1, NULL], x -> x > 1), NONE_MATCH(ARRAY[1, 3], x -> x > 2)",
     (None, True, None, False)),
    ("snowflake", "SELECT TRANSFORM([1, 2], x -> x * 2), REDUCE([1, 2, 3], 0, (acc, x) -> acc + x)", ([2, 4], 6)),
    ("clickhouse", "SELECT arrayMap(x -> x * 2, [1, 2]), arrayFilter(x -> x > 1, [1, 2, 3]), "
                   "arrayExists(x -> x > 2, [1, 2]), arrayAll(x -> x > 0, [1, 2])",
     ([2, 4], [2, 3], False, True)),
    # ClickHouse's fold takes the lambda first and the start last; its count and sum take the
    # elements where the lambda gives other than 0 (NULL is not counted), and a sum of none is 0.
    ("clickhouse", "SELECT arrayFold((acc, x) -> acc * 10 + x, [1, 2, 3], 5), arrayFold((acc, x) -> acc + x, [], 7), "
                   "arrayCount(x -> x > 1, [1, NULL, 3]), arrayCount(x -> x > 5, [1])",
     (5123, 7, 1, 0)),
    ("clickhouse", "SELECT arraySum(x -> x * 2, [1, NULL, 3]), arraySum([]), arraySum([1, NULL]), "
                   "arraySum(x -> x, [NULL]), arraySum(x -> x * 2, [1, 2])",
     (8, 0, 1, 0, 6)),
    ("clickhouse", "SELECT arrayExists(x -> x > 1, [1, NULL]), arrayAll(x -> x > 0, [1, NULL]), arrayAll(x -> x > 0, [])",
     (False, False, True)),
    # Snowflake's typed parameters are casts in the body.
    ("snowflake", "SELECT FILTER([1, 2, 3], x INT -> x > 1), TRANSFORM([1, 2], x INT -> x * 3)", ([2, 3], [3, 6])),
    # Over a column, NULL rows included.
    ("spark", "SELECT TRANSFORM(ARRAY(n, NULL), (x, i) -> COALESCE(x, i)) FROM vals ORDER BY id",
     [([7, 1],), ([-7, 1],), ([0, 1],), ([0, 1],), ([3, 1],)]),
]


def _plain(value):
    # The worker hands BIGINT list elements over as text.
    if isinstance(value, list):
        return [int(v) if isinstance(v, str) and v.lstrip("-").isdigit() else v for v in value]
    return value


@pytest.fixture(scope="module")
def duckdb():
    return differential.engine_databases(session, value_table("higher_order"), ("duckdb",))["duckdb"]


@pytest.mark.parametrize("source, sql, expected", ON_DUCKDB)
def test_higher_order_calls_give_the_source_value_on_duckdb(m, duckdb, source, sql, expected):
    [written] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
    assert " -> " not in written, written
    rows = [tuple(_plain(v) for v in row) for row in duckdb.execute(written)]
    assert rows == (expected if isinstance(expected, list) else [expected]), written


# The index parameter counted as the target counts it; noted where the target's lambdas take
# none, or where a lambda inside binds the parameter again.
WRITTEN = [
    ("duckdb", "spark", "SELECT LIST_TRANSFORM(a, lambda x, i: x + i)", "SELECT TRANSFORM(a, (x, i) -> x + (i + 1))"),
    ("duckdb", "databricks", "SELECT LIST_FILTER(a, (x, i) -> i > 1)", "SELECT FILTER(a, (x, i) -> (i + 1) > 1)"),
    ("spark", "spark", "SELECT TRANSFORM(a, (x, i) -> x + i)", "SELECT TRANSFORM(a, (x, i) -> x + i)"),
    ("spark", "duckdb", "SELECT TRANSFORM(a, (x, i) -> TRANSFORM(x, y -> y + i))",
     "SELECT LIST_TRANSFORM(a, LAMBDA x, i : LIST_TRANSFORM(x, LAMBDA y : y + (i - 1)))"),
]


@pytest.mark.parametrize("source, target, sql, expected", WRITTEN)
def test_lambda_index_is_counted_as_the_target_counts_it(m, source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [expected]


# DuckDB's LIST_REDUCE takes the start after the merge, the other folds before it: the fold
# written for each target and read back gives DuckDB's value (a merge that is not commutative
# tells the start from the elements), NULL and empty lists included.
REDUCED = ("SELECT LIST_REDUCE([1, 2, 3], (acc, x) -> acc * 10 + x, 5), ARRAY_REDUCE([], (acc, x) -> acc + x, 7), "
           "REDUCE(CAST(NULL AS INT[]), (acc, x) -> acc + x, 0)")


@pytest.mark.parametrize("target, fold", [("spark", "AGGREGATE(ARRAY(1, 2, 3), 5, "), ("databricks", "AGGREGATE("),
                                          ("trino", "REDUCE(ARRAY[1, 2, 3], 5, "), ("snowflake", "REDUCE([1, 2, 3], 5, ")])
def test_duckdb_folds_take_each_targets_argument_order(m, duckdb, target, fold):
    [written] = m.transpile(REDUCED, read="duckdb", write=target, unsupported_level="raise")
    assert fold in written, written
    [back] = m.transpile(written, read=target, write="duckdb", unsupported_level="raise")
    assert [tuple(_plain(v) for v in row) for row in duckdb.execute(back)] == [(5123, 7, None)], (written, back)


# ClickHouse's calls over one array in each target's list calls, the lambda after the list;
# the others' into ClickHouse's, the lambda first. Trino's REDUCE always takes a finish, and a
# fold that takes none applies it through a one-element list.
ACROSS = [
    *[("clickhouse", target, "SELECT arrayMap(x -> x * 2, a), arrayFilter(x -> x > 1, a), arrayExists(x -> x > 2, a), "
       "arrayAll(x -> x > 0, a), arrayCount(x -> x > 1, a), arrayFold((acc, x) -> acc + x, a, 0) FROM t",
       f"SELECT TRANSFORM(a, x -> x * 2), FILTER(a, x -> x > 1), {size}(FILTER(a, x -> x > 2)) > 0, "
       f"{size}(FILTER(a, x -> x > 0)) = {size}(a), {size}(FILTER(a, x -> x > 1)), {fold} FROM t")
      for target, size, fold in [("spark", "SIZE", "AGGREGATE(a, 0, (acc, x) -> acc + x)"),
                                 ("databricks", "SIZE", "AGGREGATE(a, 0, (acc, x) -> acc + x)"),
                                 ("trino", "CARDINALITY", "REDUCE(a, 0, (acc, x) -> acc + x, s -> s)"),
                                 ("snowflake", "ARRAY_SIZE", "REDUCE(a, 0, (acc, x) -> acc + x)")]],
    ("spark", "clickhouse", "SELECT TRANSFORM(a, x -> x + 1), FILTER(a, x -> x > 1), AGGREGATE(a, 0, (acc, x) -> acc + x) FROM t",
     "SELECT arrayMap(x -> x + 1, a), arrayFilter(x -> x > 1, a), arrayFold((acc, x) -> acc + x, a, 0) FROM t"),
    ("duckdb", "clickhouse", "SELECT LIST_TRANSFORM(a, x -> x + 1), LIST_REDUCE(a, (acc, x) -> acc + x, 0) FROM t",
     "SELECT arrayMap(x -> x + 1, a), arrayFold((acc, x) -> acc + x, a, 0) FROM t"),
    ("spark", "trino", "SELECT AGGREGATE(a, 0, (acc, x) -> acc + x) FROM t", "SELECT REDUCE(a, 0, (acc, x) -> acc + x, s -> s) FROM t"),
    ("snowflake", "presto", "SELECT REDUCE(a, 0, (acc, x) -> acc + x) FROM t",
     "SELECT REDUCE(a, 0, (acc, x) -> acc + x, s -> s) FROM t"),
    ("trino", "snowflake", "SELECT REDUCE(a, 0, (acc, x) -> acc + x, s -> s * 2) FROM t",
     "SELECT TRANSFORM([REDUCE(a, 0, (acc, x) -> acc + x)], s -> s * 2)[0] FROM t"),
    ("spark", "clickhouse", "SELECT AGGREGATE(a, 0, (acc, x) -> acc + x, s -> s * 2) FROM t",
     "SELECT arrayMap(s -> s * 2, [arrayFold((acc, x) -> acc + x, a, 0)])[1] FROM t"),
    # Spark's EXISTS and FORALL are Trino's ANY_MATCH and ALL_MATCH, NULL where a test is and none
    # decides; NONE_MATCH is NOT EXISTS.
    ("spark", "trino", "SELECT EXISTS(a, x -> x > 1), FORALL(a, x -> x > 1) FROM t",
     "SELECT ANY_MATCH(a, x -> x > 1), ALL_MATCH(a, x -> x > 1) FROM t"),
    ("trino", "spark", "SELECT ANY_MATCH(a, x -> x > 1), ALL_MATCH(a, x -> x > 1), NONE_MATCH(a, x -> x > 1) FROM t",
     "SELECT EXISTS(a, x -> x > 1), FORALL(a, x -> x > 1), NOT EXISTS(a, x -> x > 1) FROM t"),
    # Without a match of their own, the test is spelled out by filters.
    ("spark", "clickhouse", "SELECT EXISTS(a, x -> x > 1) FROM t",
     "SELECT CASE WHEN a IS NULL THEN NULL WHEN length(arrayFilter(x -> (x > 1), a)) > 0 THEN TRUE "
     "WHEN length(arrayFilter(x -> (x > 1) IS NULL, a)) > 0 THEN NULL ELSE FALSE END FROM t"),
    ("trino", "snowflake", "SELECT ALL_MATCH(a, x -> x > 1) FROM t",
     "SELECT CASE WHEN a IS NULL THEN NULL WHEN ARRAY_SIZE(FILTER(a, x -> NOT (x > 1))) > 0 THEN FALSE "
     "WHEN ARRAY_SIZE(FILTER(a, x -> (x > 1) IS NULL)) > 0 THEN NULL ELSE TRUE END FROM t"),
    ("clickhouse", "clickhouse", "SELECT arrayFold((acc, x) -> acc + x, a, 0), arraySum(x -> x, a) FROM t",
     "SELECT arrayFold((acc, x) -> acc + x, a, 0), arraySum(x -> x, a) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, expected", ACROSS)
def test_higher_order_calls_take_each_targets_form(m, source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [expected]


# The folds and matches of one dialect, through another and back, give DuckDB the source's value.
@pytest.mark.parametrize("source, via, sql, expected", [
    ("trino", "spark", "SELECT NONE_MATCH(ARRAY[1, NULL], x -> x > 1), NONE_MATCH(ARRAY[1, 3], x -> x > 2), "
                       "REDUCE(ARRAY[1, 2], 0, (s, x) -> s + x, s -> s * 3)", (None, False, 9)),
    ("spark", "trino", "SELECT EXISTS(ARRAY(1, NULL), x -> x > 1), FORALL(ARRAY(2, 3), x -> x > 1), "
                       "AGGREGATE(ARRAY(1, 2, 3), 5, (acc, x) -> acc * 10 + x)", (None, True, 5123)),
    ("trino", "snowflake", "SELECT REDUCE(ARRAY[1, 2], 0, (s, x) -> s + x, s -> s * 3)", (9,)),
])
def test_higher_order_calls_keep_their_value_through_another_dialect(m, duckdb, source, via, sql, expected):
    [written] = m.transpile(sql, read=source, write=via, unsupported_level="raise")
    [back] = m.transpile(written, read=via, write="duckdb", unsupported_level="raise")
    assert [tuple(_plain(v) for v in row) for row in duckdb.execute(back)] == [expected], (written, back)


NOTED = [
    ("spark", "trino", "SELECT TRANSFORM(a, (x, i) -> x + i)", "a lambda over the element index"),
    # DuckDB folds from the first element without a start, and may pass the element index.
    *[("duckdb", target, sql, note) for target in ("spark", "trino", "snowflake") for sql, note in [
        ("SELECT LIST_REDUCE(a, (acc, x) -> acc + x)", "a LIST_REDUCE without an initial value"),
        ("SELECT LIST_REDUCE(a, (acc, x, i) -> acc + x * i, 0)", "a LIST_REDUCE lambda of other than two parameters")]],
    ("duckdb", "bigquery", "SELECT LIST_REDUCE(a, (acc, x) -> acc + x, 0)", "DuckDB's LIST_REDUCE"),
    ("duckdb", "snowflake", "SELECT LIST_FILTER(a, lambda x, i: i > 1)", "a lambda over the element index"),
    ("spark", "duckdb", "SELECT TRANSFORM(a, (x, i) -> TRANSFORM(x, i -> i + 1))",
     "a lambda parameter bound again inside its body"),
    ("clickhouse", "duckdb", "SELECT arrayMap((x, y) -> x + y, a, b)", "a ClickHouse lambda over several arrays"),
    ("clickhouse", "spark", "SELECT arrayFold((acc, x, y) -> acc + x * y, a, b, 0)", "a ClickHouse lambda over several arrays"),
    # A sum whose start takes the elements' type has no fold to be written by; the plain count
    # of non-zero elements no lambda to filter by.
    *[("clickhouse", target, "SELECT arraySum(x -> x * 2, a)", "ClickHouse's arraySum") for target in ("spark", "trino")],
    ("clickhouse", "duckdb", "SELECT arrayCount(a)", "ClickHouse's arrayCount"),
    # Targets without lambdas.
    ("clickhouse", "bigquery", "SELECT arrayMap(x -> x + 1, a)", "ClickHouse's arrayMap"),
    *[("clickhouse", target, "SELECT arrayFold((acc, x) -> acc + x, a, 0)", "ClickHouse's arrayFold")
      for target in ("postgres", "bigquery")],
    ("spark", "clickhouse", "SELECT TRANSFORM(a, (x, i) -> x + i)", "a lambda over the element index"),
    ("snowflake", "duckdb", "SELECT MY_FN(a, x INT -> x)", "a lambda with typed parameters"),
]


@pytest.mark.parametrize("source, target, sql, note", NOTED)
def test_lambdas_the_target_cannot_take_are_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# A lambda left for a target that has none is noted where it is written.
@pytest.mark.parametrize("target", ["postgres", "bigquery", "sqlite", "mysql", "tsql", "hive"])
def test_lambdas_for_targets_without_them_are_noted(m, target):
    sql = "SELECT AGGREGATE(a, 0, (s, x) -> s + x) FROM t"
    with pytest.raises(m.GenerateError, match="Lambdas are not supported"):
        m.transpile(sql, read="spark", write=target, unsupported_level="raise")
    with pytest.warns(UserWarning, match="Lambdas are not supported"):
        m.transpile(sql, read="spark", write=target)
