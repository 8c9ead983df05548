"""Arrays and maps carried between dialects: (source, target, SQL) -> the exact text written."""

import re

import pytest

import _trelvane_sql as m
from transpiled import written


SERIES_AND_LENGTHS = [
    # ARRAY_GENERATE_RANGE excludes its end; the series of the targets include it.
    ("snowflake", "postgres", "SELECT ARRAY_GENERATE_RANGE(1, 10, 2) FROM t", "SELECT GENERATE_SERIES(1, 10 - 1, 2) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_GENERATE_RANGE(1, 10, 2) FROM t", "SELECT RANGE(1, 10, 2) FROM t"),
    ("snowflake", "trino", "SELECT ARRAY_GENERATE_RANGE(0, -3), ARRAY_GENERATE_RANGE(0, c), ARRAY_GENERATE_RANGE(0, 5) FROM t",
     "SELECT SEQUENCE(0, -4), SEQUENCE(0, c - 1), SEQUENCE(0, 4) FROM t"),
    ("snowflake", "bigquery", "SELECT ARRAY_GENERATE_RANGE(0, 5) FROM t", "SELECT GENERATE_ARRAY(0, 5 - 1) FROM t"),
    # ARRAY_LENGTH(a, 1) would be NULL for an empty array.
    ("duckdb", "postgres", "SELECT CARDINALITY(a), ARRAY_LENGTH(a) FROM t", "SELECT CARDINALITY(a), CARDINALITY(a) FROM t"),
    ("duckdb", "spark", "SELECT CARDINALITY(a) FROM t", "SELECT SIZE(a) FROM t"),
    ("duckdb", "mysql", "SELECT CARDINALITY(a) FROM t", "SELECT CARDINALITY(a) FROM t"),
    ("duckdb", "snowflake", "SELECT ARRAY_LENGTH(a) FROM t", "SELECT ARRAY_SIZE(a) FROM t"),
    ("drill", "drill", "SELECT ARRAY_SIZE(a) FROM t", "SELECT REPEATED_COUNT(a) FROM t"),
    # PostgreSQL's GENERATE_SERIES yields rows: targets that build an array unnest it.
    ("postgres", "duckdb", "SELECT generate_series(1, 3) FROM t", "SELECT UNNEST(GENERATE_SERIES(1, 3)) FROM t"),
    ("postgres", "bigquery", "SELECT x FROM t WHERE x IN (SELECT * FROM UNNEST(GENERATE_SERIES(1, 3)))",
     "SELECT x FROM t WHERE x IN (SELECT * FROM UNNEST(GENERATE_ARRAY(1, 3)))"),
    ("postgres", "trino", "SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)", "SELECT * FROM UNNEST(SEQUENCE(1, 3)) AS s(n)"),
    # PostgreSQL's descendants keep the series; Dune unnests it as Trino does.
    ("postgres", "materialize", "SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)", "SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)"),
    ("postgres", "dune", "SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)", "SELECT * FROM UNNEST(SEQUENCE(1, 3)) AS s(n)"),
    # BigQuery reads a series in FROM as UNNEST of the array, named as PostgreSQL names the column.
    ("postgres", "bigquery", "SELECT n FROM generate_series(1, 3) AS s(n)", "SELECT n FROM UNNEST(GENERATE_ARRAY(1, 3)) AS n"),
    ("postgres", "bigquery", "SELECT s FROM t JOIN generate_series(1, 3) AS s ON t.x = s",
     "SELECT s FROM t JOIN UNNEST(GENERATE_ARRAY(1, 3)) AS s ON t.x = s"),
    ("postgres", "bigquery", "SELECT generate_series FROM generate_series(1, 3)",
     "SELECT generate_series FROM UNNEST(GENERATE_ARRAY(1, 3)) AS generate_series"),
    # Only a bare CURRENT_TIMESTAMP bound is cast; a step text becomes an interval.
    ("postgres", "spark", "SELECT GENERATE_SERIES(CURRENT_TIMESTAMP, CURRENT_TIMESTAMP + INTERVAL '1' DAY, '1 hour') FROM t",
     "SELECT EXPLODE(SEQUENCE(CAST(CURRENT_TIMESTAMP() AS TIMESTAMP), CURRENT_TIMESTAMP() + INTERVAL '1' DAY, "
     "INTERVAL '1' HOUR)) FROM t"),
    ("postgres", "postgres", "SELECT GENERATE_SERIES(a, b, '1 day'), GENERATE_SERIES(a, b, ' 7   days '), "
     "GENERATE_SERIES(a, b, '2 hour'), GENERATE_SERIES(a, b, '10day'), GENERATE_SERIES(a, b, '\u00a03 months\u3000') FROM t",
     "SELECT GENERATE_SERIES(a, b, INTERVAL '1 DAY'), GENERATE_SERIES(a, b, INTERVAL '7 DAYS'), "
     "GENERATE_SERIES(a, b, INTERVAL '2 HOURS'), GENERATE_SERIES(a, b, INTERVAL '10 DAYS'), "
     "GENERATE_SERIES(a, b, INTERVAL '3 MONTHS') FROM t"),
    ("postgres", "spark", "SELECT GENERATE_SERIES(a, b, '2 weeks'), GENERATE_SERIES(a, b, '1.5 days'), "
     "GENERATE_SERIES(a, b, '-1 day'), GENERATE_SERIES(a, b, '5 fortnights'), GENERATE_SERIES(a, b, s) FROM t",
     "SELECT EXPLODE(SEQUENCE(a, b, INTERVAL '2' WEEK)), EXPLODE(SEQUENCE(a, b, '1.5 days')), "
     "EXPLODE(SEQUENCE(a, b, '-1 day')), EXPLODE(SEQUENCE(a, b, '5 fortnights')), EXPLODE(SEQUENCE(a, b, s)) FROM t"),
    # Trino unnests the series as a row source: the projection's UNNEST joins a position series.
    ("postgres", "trino", "SELECT GENERATE_SERIES(1, n) AS i FROM t",
     "SELECT IF(_u.pos = _u_2.pos_2, _u_2.i) AS i FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
     "GREATEST(CARDINALITY(SEQUENCE(1, n))))) AS _u(pos) CROSS JOIN UNNEST(SEQUENCE(1, n)) WITH "
     "ORDINALITY AS _u_2(i, pos_2) WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(SEQUENCE(1, n)) AND "
     "_u_2.pos_2 = CARDINALITY(SEQUENCE(1, n)))"),
]

CONSTRUCTORS_AND_ACCESS = [
    ("spark", "duckdb", "SELECT ARRAY(1, 2), ARRAYS(1) FROM t", "SELECT [1, 2], ARRAYS(1) FROM t"),
    ("spark", "trino", "SELECT ARRAY(1, 2) FROM t", "SELECT ARRAY[1, 2] FROM t"),
    ("duckdb", "postgres", "SELECT [1, 2] FROM t", "SELECT ARRAY[1, 2] FROM t"),
    ("bigquery", "redshift", "SELECT [1, 2] FROM t", "SELECT ARRAY(1, 2) FROM t"),
    ("trino", "postgres", "SELECT ELEMENT_AT(arr, 2) FROM t", "SELECT (arr)[2] FROM t"),
    ("trino", "bigquery", "SELECT ELEMENT_AT(arr, 2) FROM t", "SELECT arr[SAFE_ORDINAL(2)] FROM t"),
    # One-based subscripts become zero-based ones; only integer literals are shifted (a position
    # before the first gives NULL on both sides), a computed index is noted.
    ("postgres", "spark", "SELECT x[1], x[-1], x[i], x[1.5] FROM t", "SELECT x[0], x[-2], x[i], x[1.5] FROM t"),
    ("spark", "trino", "SELECT ARRAY_CONTAINS(a, 1) FROM t", "SELECT CONTAINS(a, 1) FROM t"),
    ("spark", "snowflake", "SELECT ARRAY_CONTAINS(a, 1) FROM t", "SELECT ARRAY_CONTAINS(CAST(1 AS VARIANT), a) FROM t"),
    ("spark", "snowflake", "SELECT MAP_FROM_ARRAYS(k, v) FROM t", "SELECT OBJECT_CONSTRUCT(k, v) FROM t"),
    ("spark", "duckdb", "SELECT MAP_FROM_ARRAYS(k, v) FROM t", "SELECT MAP(k, v) FROM t"),
    ("spark", "clickhouse", "SELECT ARRAY_DISTINCT(a) FROM t", "SELECT arrayDistinct(a) FROM t"),
    # Snowflake counts positions from 0 and takes the element first.
    ("snowflake", "duckdb", "SELECT ARRAY_POSITION(b, a) FROM t", "SELECT ARRAY_POSITION(a, b) - 1 FROM t"),
    # ... and back: one-based positions, with Spark's 0 for a missing element kept.
    ("duckdb", "snowflake", "SELECT ARRAY_POSITION(a, b) FROM t", "SELECT ARRAY_POSITION(b, a) + 1 FROM t"),
    ("spark", "snowflake", "SELECT ARRAY_POSITION(a, b) FROM t", "SELECT COALESCE(ARRAY_POSITION(b, a) + 1, 0) FROM t"),
]

LIST_OPERATIONS = [
    ("spark", "duckdb", "SELECT ARRAY_SUM(a) FROM t", "SELECT LIST_SUM(a) FROM t"),
    ("databricks", "spark", "SELECT ARRAY_SUM(a) FROM t", "SELECT AGGREGATE(a, 0, (acc, x) -> acc + x, acc -> acc) FROM t"),
    ("spark", "trino", "SELECT ARRAY_SUM(a), ARRAY_SUM(a, b) FROM t",
     "SELECT REDUCE(a, 0, (acc, x) -> acc + x, acc -> acc), ARRAY_SUM(a, b) FROM t"),
    ("spark", "presto", "SELECT ARRAY_SUM(a) FROM t", "SELECT ARRAY_SUM(a) FROM t"),
    ("spark", "clickhouse", "SELECT ARRAY_SUM(a) FROM t", "SELECT arraySum(a) FROM t"),
    # Snowflake's ARRAY_EXCEPT removes one occurrence per element of b; elsewhere it is a set difference.
    ("snowflake", "duckdb", "SELECT ARRAY_EXCEPT(a, b) FROM t",
     "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LIST_TRANSFORM(LIST_FILTER(LIST_ZIP(a, GENERATE_SERIES(1, "
     "LENGTH(a))), LAMBDA pair : (LENGTH(LIST_FILTER(a[1:pair[2]], LAMBDA e : e IS NOT DISTINCT FROM pair[1])) > "
     "LENGTH(LIST_FILTER(b, LAMBDA e : e IS NOT DISTINCT FROM pair[1])))), LAMBDA pair : pair[1]) END FROM t"),
    ("spark", "duckdb", "SELECT ARRAY_EXCEPT(a, b) FROM t",
     "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LIST_FILTER(LIST_DISTINCT(a), "
     "LAMBDA e : LENGTH(LIST_FILTER(b, LAMBDA x : x IS NOT DISTINCT FROM e)) = 0) END FROM t"),
    ("spark", "trino", "SELECT ARRAY_EXCEPT(a, b) FROM t", "SELECT ARRAY_EXCEPT(a, b) FROM t"),
    # NULL elements stay (PostgreSQL removes them for a NULL value); a NULL value gives NULL.
    ("spark", "duckdb", "SELECT ARRAY_REMOVE(a, 3), ARRAY_REMOVE(a, v) FROM t",
     "SELECT LIST_FILTER(a, LAMBDA _u : _u IS NULL OR _u <> 3), "
     "CASE WHEN v IS NULL THEN NULL ELSE LIST_FILTER(a, LAMBDA _u : _u IS NULL OR _u <> v) END FROM t"),
    ("spark", "clickhouse", "SELECT ARRAY_REMOVE(a, 3) FROM t", "SELECT arrayFilter(_u -> _u IS NULL OR _u <> 3, a) FROM t"),
    ("postgres", "duckdb", "SELECT ARRAY_REMOVE(a, v) FROM t",
     "SELECT LIST_FILTER(a, LAMBDA _u : (_u IS NULL) <> (v IS NULL) OR _u <> v) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_DISTINCT(a) FROM t",
     "SELECT CASE WHEN ARRAY_LENGTH(a) <> LIST_COUNT(a) THEN LIST_APPEND(LIST_DISTINCT(LIST_FILTER(a, "
     "LAMBDA _u : NOT _u IS NULL)), NULL) ELSE LIST_DISTINCT(a) END FROM t"),
    # BigQuery cannot return NULL elements; a NULL value still gives NULL.
    ("spark", "bigquery", "SELECT ARRAY_REMOVE(a, 3), ARRAY_REMOVE(a, v) FROM t",
     "SELECT ARRAY(SELECT _u FROM UNNEST(a) AS _u WHERE _u <> 3), "
     "CASE WHEN v IS NULL THEN NULL ELSE ARRAY(SELECT _u FROM UNNEST(a) AS _u WHERE _u <> v) END FROM t"),
    # ARRAY_ANY: an empty array, or one with an element the predicate holds for.
    ("spark", "postgres", "SELECT ARRAY_ANY(arr, v -> v > 1) FROM t",
     "SELECT (CARDINALITY(arr) = 0 OR CARDINALITY(ARRAY(SELECT v FROM UNNEST(arr) AS _t0(v) WHERE v > 1)) <> 0) FROM t"),
    ("spark", "bigquery", "SELECT ARRAY_ANY(arr, f) FROM t",
     "SELECT (ARRAY_LENGTH(arr) = 0 OR ARRAY_LENGTH(ARRAY(SELECT x FROM UNNEST(arr) AS x WHERE f)) <> 0) FROM t"),
    ("spark", "duckdb", "SELECT ARRAY_ANY(arr, x -> x > 1) FROM t",
     "SELECT (ARRAY_LENGTH(arr) = 0 OR ARRAY_LENGTH(LIST_FILTER(arr, LAMBDA x : x > 1)) <> 0) FROM t"),
    # Spark's legacy SIZE(NULL) is -1: a NULL array is answered NULL before it is measured.
    ("spark", "databricks", "SELECT ARRAY_ANY(arr, x -> x > 1) FROM t",
     "SELECT CASE WHEN arr IS NULL THEN NULL ELSE (SIZE(arr) = 0 OR SIZE(FILTER(arr, x -> x > 1)) <> 0) END FROM t"),
    ("spark", "clickhouse", "SELECT ARRAY_ANY(arr, x -> x > 1) FROM t",
     "SELECT (LENGTH(arr) = 0 OR LENGTH(arrayFilter(x -> x > 1, arr)) <> 0) FROM t"),
    ("spark", "trino", "SELECT ARRAY_ANY(arr, x -> x > 1) FROM t", "SELECT ANY_MATCH(arr, x -> x > 1) FROM t"),
    ("spark", "hive", "SELECT ARRAY_ANY(arr, f), ARRAY_ANY(arr) FROM t", "SELECT ARRAY_ANY(arr, f), ARRAY_ANY(arr) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_CONTAINS(x, a) FROM t",
     "SELECT CASE WHEN x IS NULL THEN NULLIF(ARRAY_LENGTH(a) <> LIST_COUNT(a), FALSE) ELSE ARRAY_CONTAINS(a, x) END FROM t"),
]

RECORDS = [
    ("duckdb", "trino", "SELECT {'a': 1, 'b': 'x'}, {'a': 1.5}, {'a': col} FROM t",
     "SELECT CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR)), CAST(ROW(1.5) AS ROW(a DOUBLE)), ROW(col) FROM t"),
    ("duckdb", "bigquery", "SELECT {'a': 1, 'b': 'x'} FROM t", "SELECT STRUCT(1 AS a, 'x' AS b) FROM t"),
    # Spark names unnamed fields by position.
    ("spark", "duckdb", "SELECT STRUCT(1 AS a, 'x' AS b), STRUCT(1, 2) FROM t",
     "SELECT {'a': 1, 'b': 'x'}, {'col1': 1, 'col2': 2} FROM t"),
    ("spark", "trino", "SELECT STRUCT(1 AS a, 'x' AS b) FROM t", "SELECT CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR)) FROM t"),
    # BigQuery's array of row structs: one object per row, aggregated; the row sources stay.
    ("bigquery", "snowflake",
     "SELECT ARRAY(SELECT AS STRUCT t.a, b + 1 AS c FROM t JOIN u ON t.k = u.k WHERE d GROUP BY t.a, b HAVING COUNT(*) > 1)",
     "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT('a', t.a, 'c', b + 1)) FROM t JOIN u ON t.k = u.k WHERE d "
     "GROUP BY t.a, b HAVING COUNT(*) > 1)"),
    ("bigquery", "snowflake", "SELECT ARRAY(SELECT AS STRUCT * FROM t)", "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT(*)) FROM t)"),
    # An array of one value per row is an aggregate of the values: Snowflake has no array of a subquery.
    ("bigquery", "snowflake", "SELECT ARRAY(SELECT AS VALUE x FROM t), ARRAY(SELECT y AS z FROM u WHERE v GROUP BY y)",
     "SELECT (SELECT ARRAY_AGG(x) FROM t), (SELECT ARRAY_AGG(y) FROM u WHERE v GROUP BY y)"),
    # A set operation is aggregated whole, as a derived table naming its one column.
    ("bigquery", "snowflake", "SELECT ARRAY(SELECT 1 UNION ALL SELECT 2)",
     "SELECT (SELECT ARRAY_AGG(_u.v) FROM (SELECT 1 UNION ALL SELECT 2) AS _u(v))"),
    ("bigquery", "snowflake", "SELECT ARRAY(SELECT a FROM t UNION DISTINCT SELECT b FROM u LIMIT 3)",
     "SELECT (SELECT ARRAY_AGG(_u.v) FROM (SELECT a FROM t UNION SELECT b FROM u LIMIT 3) AS _u(v))"),
]


# What the aggregated objects cannot hold: the order and the choice of rows, and a field
# without a name. Noted at warn, refused at raise.
UNKEPT_STRUCT_ARRAYS = [
    ("SELECT ARRAY(SELECT AS STRUCT a FROM t ORDER BY a LIMIT 2)",
     "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT('a', a)) FROM t)",
     "ARRAY(SELECT AS STRUCT ...) with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH is not supported in snowflake"),
    ("SELECT ARRAY(SELECT DISTINCT AS STRUCT a FROM t)",
     "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT('a', a)) FROM t)",
     "ARRAY(SELECT AS STRUCT ...) with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH is not supported in snowflake"),
    ("SELECT ARRAY(SELECT AS STRUCT a + 1 FROM t)",
     "SELECT (SELECT ARRAY_AGG(OBJECT_CONSTRUCT(a + 1)) FROM t)",
     "ARRAY(SELECT AS STRUCT ...) with an unnamed field is not supported in snowflake"),
    ("SELECT ARRAY(SELECT AS VALUE a FROM t ORDER BY a)",
     "SELECT (SELECT ARRAY_AGG(a) FROM t)",
     "ARRAY(SELECT ...) with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH is not supported in snowflake"),
    ("SELECT ARRAY(SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1)",
     "SELECT (SELECT ARRAY_AGG(_u.v) FROM (SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1 NULLS FIRST) AS _u(v))",
     "ARRAY(SELECT ...) with DISTINCT, ORDER BY, LIMIT, OFFSET, QUALIFY or WITH is not supported in snowflake"),
    # BigQuery itself refuses an array of rows of two columns.
    ("SELECT ARRAY(SELECT x, y FROM t)", "SELECT [SELECT x, y FROM t]",
     "ARRAY(SELECT ...) of more than one column is not supported in snowflake"),
]


@pytest.mark.parametrize("sql,nearest,message", UNKEPT_STRUCT_ARRAYS)
def test_struct_arrays_the_objects_cannot_keep_are_noted(sql, nearest, message):
    with pytest.warns(UserWarning, match=re.escape(message)):
        assert m.transpile(sql, "bigquery", "snowflake") == [nearest]
    assert written("bigquery", "snowflake", sql, "raise") == "!Unsupported: " + message


# UNNEST in a projection yields one row per element, the shorter arrays padded with NULL; these
# targets need the arrays as row sources joined to a position series over the longest one. Each
# array is joined so that an empty or NULL one gives a row of NULLs instead of losing the rows.
PROJECTION_UNNESTS = [
    ("postgres", "trino", "SELECT UNNEST(a) AS x, UNNEST(b) FROM t",
     "SELECT IF(_u.pos = _u_2.pos_2, _u_2.x) AS x, IF(_u.pos = _u_3.pos_3, _u_3.col_2) AS col_2 FROM t "
     "CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(COALESCE(CARDINALITY(a), 0), COALESCE(CARDINALITY(b), 0)))) AS _u(pos) "
     "LEFT JOIN UNNEST(a) WITH ORDINALITY AS _u_2(x, pos_2) ON TRUE "
     "LEFT JOIN UNNEST(b) WITH ORDINALITY AS _u_3(col_2, pos_3) ON TRUE "
     "WHERE ((_u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(a) AND _u_2.pos_2 = CARDINALITY(a)) OR _u_2.pos_2 IS NULL) "
     "AND (_u.pos = _u_3.pos_3 OR (_u.pos > CARDINALITY(b) AND _u_3.pos_3 = CARDINALITY(b)) OR _u_3.pos_3 IS NULL)) "
     # SEQUENCE(1, 0) is [1, 0]: a row of empty arrays keeps none.
     "AND GREATEST(COALESCE(CARDINALITY(a), 0), COALESCE(CARDINALITY(b), 0)) > 0"),
    ("postgres", "bigquery", "SELECT UNNEST(a) FROM t",
     "SELECT IF(pos = pos_2, col, NULL) AS col FROM t CROSS JOIN UNNEST(GENERATE_ARRAY(0, "
     "GREATEST(ARRAY_LENGTH(a)) - 1)) AS pos CROSS JOIN UNNEST(a) AS col WITH OFFSET AS pos_2 WHERE pos = "
     "pos_2 OR (pos > (ARRAY_LENGTH(a) - 1) AND pos_2 = (ARRAY_LENGTH(a) - 1))"),
    ("duckdb", "snowflake", "SELECT UNNEST(a) FROM t",
     "SELECT IFF(_u.pos = _u_2.pos_2, _u_2.col, NULL) AS col FROM t CROSS JOIN TABLE(FLATTEN(INPUT => "
     "ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(a)) - 1) + 1))) AS _u(seq, key, path, index, pos, "
     "this) CROSS JOIN TABLE(FLATTEN(INPUT => a)) AS _u_2(seq, key, path, pos_2, col, this) WHERE _u.pos "
     "= _u_2.pos_2 OR (_u.pos > (ARRAY_SIZE(a) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(a) - 1))"),
    # The other projections stay; an existing WHERE is kept before the added filter; the
    # arithmetic around the call stays; without FROM the series is the FROM.
    ("postgres", "presto", "SELECT id, unnest(a) + 1 AS n FROM t WHERE c > 0",
     "SELECT id, IF(_u.pos = _u_2.pos_2, _u_2.n) + 1 AS n FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
     "GREATEST(CARDINALITY(a)))) AS _u(pos) CROSS JOIN UNNEST(a) WITH ORDINALITY AS _u_2(n, pos_2) WHERE "
     "c > 0 AND (_u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(a) AND _u_2.pos_2 = CARDINALITY(a)))"),
    ("postgres", "trino", "SELECT UNNEST(a)",
     "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(a)))) "
     "AS _u(pos) CROSS JOIN UNNEST(a) WITH ORDINALITY AS _u_2(col, pos_2) WHERE _u.pos = _u_2.pos_2 OR "
     "(_u.pos > CARDINALITY(a) AND _u_2.pos_2 = CARDINALITY(a))"),
    ("duckdb", "duckdb", "SELECT UNNEST(a) AS x FROM t", "SELECT UNNEST(a) AS x FROM t"),
]


@pytest.mark.parametrize("rows", [SERIES_AND_LENGTHS, CONSTRUCTORS_AND_ACCESS, LIST_OPERATIONS, RECORDS, PROJECTION_UNNESTS],
                         ids=["series", "access", "lists", "records", "projection-unnests"])
def test_collections_are_written_for_the_target(rows):
    for source, target, sql, expected in rows:
        assert written(source, target, sql) == expected, (source, target, sql)


@pytest.fixture(scope="module")
def postgres():
    from engines import servers

    try:
        server = servers.PostgresServer()
        connection = server.connect()
    except (servers.ServerUnavailable, ImportError) as reason:
        pytest.skip(str(reason))
    yield connection
    server.stop()


def test_array_any_answers_true_false_and_null_on_postgres(postgres):
    # An empty array, one with a match, one without, and a NULL array.
    sql = m.transpile("SELECT id, ARRAY_ANY(arr, v -> v > 1) FROM t ORDER BY id", "spark", "postgres")[0]
    cursor = postgres.cursor()
    cursor.execute("CREATE TEMPORARY TABLE t (id INT, arr INT[]);"
                   "INSERT INTO t VALUES (1, '{}'), (2, '{0, 2}'), (3, '{0, 1}'), (4, NULL)")
    cursor.execute(sql)
    assert cursor.fetchall() == [(1, True), (2, True), (3, False), (4, None)]


def test_projection_unnests_keep_the_rows_of_empty_and_null_arrays(postgres):
    # The Trino form read back for PostgreSQL (with a SEQUENCE of its own) against PostgreSQL's
    # own answer: an empty or NULL array beside a longer one gives NULLs, not fewer rows.
    sql = "SELECT id, UNNEST(a) AS x, UNNEST(b) AS y FROM pairs"
    rewritten = m.transpile(m.transpile(sql, "postgres", "trino")[0], "trino", "postgres")[0]
    cursor = postgres.cursor()
    cursor.execute("CREATE FUNCTION sequence(lo BIGINT, hi BIGINT) RETURNS BIGINT[] "
                   "AS 'SELECT ARRAY(SELECT generate_series(lo, hi))' LANGUAGE sql")
    cursor.execute("CREATE TEMPORARY TABLE pairs (id INT, a INT[], b INT[]);"
                   "INSERT INTO pairs VALUES (1, '{1, 2}', '{}'), (2, '{}', '{}'), (3, NULL, '{5}'), (4, '{1}', '{7, 8, 9}'),"
                   "(5, '{NULL, 3}', NULL)")
    cursor.execute(sql)
    expected = sorted(cursor.fetchall(), key=repr)
    cursor.execute(rewritten)
    assert sorted(cursor.fetchall(), key=repr) == expected
    assert len(expected) == 8


# Where the rewrite has no place for a call, the SELECT is left as written and noted.
@pytest.mark.parametrize("target", ["trino", "bigquery"])
@pytest.mark.parametrize("sql", ["SELECT UNNEST(a) * UNNEST(b) FROM t", "SELECT COALESCE(UNNEST(a), 0) FROM t",
                                 "SELECT UPPER(UNNEST(a)) AS u FROM t"])
def test_projection_unnests_the_rewrite_cannot_place_are_noted(sql, target):
    message = f"UNNEST in a projection beside another UNNEST or inside a call is not supported in {target}"
    with pytest.warns(UserWarning, match=re.escape(message)):
        assert m.transpile(sql, "postgres", target) == [sql]
    assert written("postgres", target, sql, "raise") == "!Unsupported: " + message


# A series reaching a target with no series function: noted at warn, refused at raise.
NOTED_SERIES = [
    ("postgres", "mysql", "SELECT GENERATE_SERIES(1, 3) FROM t", "SELECT SEQUENCE(1, 3) FROM t"),
    ("postgres", "sqlite", "SELECT * FROM GENERATE_SERIES(1, 3) AS s(n)", "SELECT * FROM SEQUENCE(1, 3) AS s(n)"),
    ("postgres", "snowflake", "SELECT GENERATE_SERIES(1, 3)", "SELECT SEQUENCE(1, 3)"),
    ("spark", "mysql", "SELECT SEQUENCE(1, 3)", "SELECT SEQUENCE(1, 3)"),
    ("trino", "oracle", "SELECT * FROM UNNEST(SEQUENCE(1, 3))", "SELECT * FROM TABLE(SEQUENCE(1, 3))"),
    ("snowflake", "sqlite", "SELECT ARRAY_GENERATE_RANGE(1, 3)", "SELECT ARRAY_GENERATE_RANGE(1, 3)"),
    ("duckdb", "sqlite", "SELECT * FROM generate_series(1, 3)", "SELECT * FROM GENERATE_SERIES(1, 3)"),
    ("bigquery", "mysql", "SELECT GENERATE_ARRAY(1, 3)", "SELECT GENERATE_SERIES(1, 3)"),
    ("bigquery", "sqlite", "SELECT GENERATE_ARRAY(1, 3, 2)", "SELECT GENERATE_SERIES(1, 3, 2)"),
    ("bigquery", "mysql", "SELECT GENERATE_DATE_ARRAY(a, b)", "SELECT GENERATE_SERIES(a, b, INTERVAL '1' DAY)"),
]


@pytest.mark.parametrize("source,target,sql,nearest", NOTED_SERIES)
def test_series_without_a_target_series_are_noted(source, target, sql, nearest):
    message = f"a series of values is not supported in {target}"
    with pytest.warns(UserWarning, match=re.escape(message)):
        assert m.transpile(sql, source, target) == [nearest]
    assert written(source, target, sql, "raise") == "!Unsupported: " + message


# Spark's and Trino's SEQUENCE is an array that counts down where the stop is below the start:
# PostgreSQL's series of rows gathered into an array, the step written where it is -1.
SEQUENCES_ON_POSTGRES = [
    ("spark", "SELECT SEQUENCE(1, 3)", "SELECT ARRAY(SELECT GENERATE_SERIES(1, 3))"),
    ("spark", "SELECT SEQUENCE(3, 1)", "SELECT ARRAY(SELECT GENERATE_SERIES(3, 1, -1))"),
    # A NULL bound gives NULL, where PostgreSQL's series of no rows is {}; bounds not known
    # give the step by their order.
    ("trino", "SELECT SEQUENCE(a, b, 2) FROM t",
     "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE ARRAY(SELECT GENERATE_SERIES(a, b, 2)) END FROM t"),
    ("trino", "SELECT SEQUENCE(a, b) FROM t",
     "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE ARRAY(SELECT GENERATE_SERIES(a, b, "
     "CASE WHEN a <= b THEN 1 ELSE -1 END)) END FROM t"),
    ("trino", "SELECT x FROM UNNEST(SEQUENCE(1, 9, -2)) AS s(x)",
     "SELECT x FROM UNNEST(ARRAY(SELECT GENERATE_SERIES(1, 9, -2))) AS s(x)"),
]


@pytest.mark.parametrize("source,sql,expected", SEQUENCES_ON_POSTGRES)
def test_sequences_reach_postgres_as_series_arrays(source, sql, expected):
    assert written(source, "postgres", sql, "raise") == expected


# Over dates (a series PostgreSQL yields as timestamps), the values are not kept.
@pytest.mark.parametrize("sql,nearest", [
    ("SELECT SEQUENCE(DATE '2024-01-01', DATE '2024-01-03', INTERVAL '1' DAY)",
     "SELECT ARRAY(SELECT GENERATE_SERIES(CAST('2024-01-01' AS DATE), CAST('2024-01-03' AS DATE), INTERVAL '1 DAY'))"),
])
def test_sequences_postgres_cannot_keep_are_noted(sql, nearest):
    message = "SEQUENCE whose step or element type PostgreSQL's GENERATE_SERIES cannot keep is not supported in postgresql"
    with pytest.warns(UserWarning, match=re.escape(message)):
        assert m.transpile(sql, "trino", "postgres") == [nearest]
    assert written("trino", "postgres", sql, "raise") == "!Unsupported: " + message


def test_one_argument_series_from_postgres_is_refused():
    # PostgreSQL has no GENERATE_SERIES(stop); DuckDB's would count from 0.
    for target in ("duckdb", "bigquery"):
        assert written("postgres", target, "SELECT GENERATE_SERIES(5)") == (
            "!Invalid input: PostgreSQL's GENERATE_SERIES needs a start and a stop")
    assert written("postgres", "postgres", "SELECT GENERATE_SERIES(5)") == "SELECT GENERATE_SERIES(5)"
