"""Three query forms written as the target reads them. DuckDB's array of a query's rows is ARRAY
(SELECT ...), a set operation's too (LIST_VALUE takes values, not a query). DuckDB and ClickHouse
read WINDOW before QUALIFY, BigQuery after it. A WITH nested in a query, which Spark, Hive and
T-SQL move to the statement's WITH, keeps its own rows there: a CTE whose name another CTE has,
or a table read elsewhere, is renamed in the query that defined it."""

import pytest

from engines import known_values
from engines.loading import rows_table
from target_readback import TARGETS, faults
from transpiled import note, written_and_notes

ARRAYS = [
    ("postgres", "SELECT ARRAY(SELECT 1 UNION ALL SELECT 2)"),
    ("bigquery", "SELECT ARRAY(SELECT 1 UNION ALL SELECT 2)"),
    ("duckdb", "SELECT ARRAY(SELECT 1 UNION ALL SELECT 2 ORDER BY 1)"),
    ("duckdb", "SELECT ARRAY(SELECT x FROM t ORDER BY 1)"),
    ("duckdb", "SELECT ARRAY(SELECT x FROM t INTERSECT SELECT 2)"),
]


@pytest.mark.parametrize("source, sql", ARRAYS)
def test_an_array_of_a_querys_rows_is_duckdbs_array_of_the_query(source, sql):
    [text], notes = written_and_notes(source, "duckdb", sql)
    assert text.startswith("SELECT ARRAY(SELECT") and notes == []


@pytest.mark.parametrize("target", ["snowflake", "trino", "clickhouse", "starrocks"])
def test_an_array_of_a_querys_rows_is_noted_where_brackets_would_hold_the_query(target):
    texts, notes = written_and_notes("postgres", target, ARRAYS[0][1])
    assert notes == [note("ARRAY(SELECT ...)", target).removeprefix("Unsupported: ")]


WINDOWED = [
    ("bigquery", "SELECT x, ROW_NUMBER() OVER w AS rn FROM t QUALIFY rn <= 2 WINDOW w AS (ORDER BY x DESC)"),
    ("duckdb", "SELECT x, ROW_NUMBER() OVER w AS rn FROM t WINDOW w AS (ORDER BY x DESC) QUALIFY rn <= 2"),
]
WINDOW_FIRST = "WINDOW w AS (ORDER BY x DESC) QUALIFY rn <= 2"
QUALIFY_FIRST = "QUALIFY rn <= 2 WINDOW w AS (ORDER BY x DESC)"


@pytest.mark.parametrize("source, sql", WINDOWED)
@pytest.mark.parametrize("target, order", [("duckdb", WINDOW_FIRST), ("clickhouse", WINDOW_FIRST),
                                           ("bigquery", QUALIFY_FIRST)])
def test_window_and_qualify_come_in_the_targets_order(source, sql, target, order):
    [text], notes = written_and_notes(source, target, sql)
    assert text.replace(" NULLS LAST", "").endswith(order) and notes == []


NESTED = [
    # The nested t is another CTE than the outer t, which t2 does not read.
    "WITH t AS (SELECT 1 AS x), t2 AS (WITH t AS (SELECT 2 AS x) SELECT t.x FROM t) SELECT * FROM t2",
    # The table t read outside the nested query is still the table.
    "SELECT t.x, s.x FROM t JOIN (WITH t AS (SELECT 2 AS x) SELECT x FROM t) AS s ON s.x = t.x",
    # Two nested queries of one name each read their own.
    "SELECT p.x, q.x FROM (WITH a AS (SELECT 1 AS x) SELECT x FROM a) AS p CROSS JOIN "
    "(WITH a AS (SELECT 2 AS x) SELECT x FROM a) AS q",
    # A query nested in the nested one reads its own a.
    "SELECT * FROM (WITH a AS (SELECT 1 AS x) SELECT z.x FROM (WITH a AS (SELECT 3 AS x) SELECT x FROM a) AS z) AS p",
]


@pytest.mark.parametrize("target", ["spark", "databricks", "hive", "tsql", "duckdb"])
def test_hoisted_ctes_have_names_of_their_own(m, target):
    for sql in NESTED:
        [text] = m.transpile(sql, read="spark", write=target)
        [statement] = m.parse(text, target)
        with_clause = statement.args.get("with")
        names = [cte["alias"]["name"].lower() for cte in with_clause["ctes"]] if with_clause else []
        assert len(names) == len(set(names)), text


def test_every_target_reads_back_what_it_is_written_without_a_note(m):
    cases = ARRAYS + WINDOWED + [("spark", sql) for sql in NESTED] + [("postgres", sql) for sql in NESTED]
    assert faults(m, cases, TARGETS) == []


TABLE = rows_table("array_window_hoisting", "t", [("x", "INTEGER")], [(1,), (2,), (3,), (None,)])
CASES = [
    # BigQuery sorts NULL last descending, and so does DuckDB.
    ("bigquery", WINDOWED[0][1] + " ORDER BY rn", [(3, 1), (2, 2)]),
    ("duckdb", WINDOWED[1][1] + " ORDER BY rn", [(3, 1), (2, 2)]),
    ("spark", NESTED[0], [2]),
    ("spark", NESTED[1] + " ORDER BY t.x", [(2, 2)]),
    ("spark", NESTED[2], [(1, 2)]),
    ("spark", NESTED[3], [3]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    TABLE, CASES, {}, known_values.SOURCE_ENGINE)


@pytest.mark.parametrize("source, sql, rows", [
    ("postgres", "SELECT ARRAY(SELECT x FROM t WHERE x > 1 UNION ALL SELECT 10)", [[2, 3, 10]]),
    ("duckdb", "SELECT ARRAY(SELECT x FROM t WHERE x IS NOT NULL ORDER BY 1 DESC)", [[3, 2, 1]]),
])
@pytest.mark.parametrize("target", ["postgres", "duckdb"])
def test_arrays_of_query_rows_give_the_rows_on_the_engines(m, value_table, source, sql, rows, target):
    [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    assert [list(array) for array, in value_table[target].execute(text)] == rows
