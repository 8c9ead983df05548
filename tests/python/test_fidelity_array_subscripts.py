"""Array subscripts between dialects: the Hive family's, Snowflake's and BigQuery's bare index
count from 0, BigQuery's ORDINAL and the others' from 1; DuckDB and ClickHouse count a negative
index from the end. PostgreSQL, the engine with arrays the tests start, subscripts a
constructor or a call only in parentheses. A literal index moves by one; a computed one, which
may be a map's key, or a negative one counted from the end, is noted."""

import warnings

import pytest

from engines import compare, differential, session
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity_subscripts")

# (source, SQL, PostgreSQL's rows).
ON_POSTGRES = [
    ("spark", "SELECT ARRAY(10, 20, 30)[0], ARRAY(10, 20, 30)[2]", [(10, 30)]),
    ("hive", "SELECT ARRAY(10, 20)[5]", [(None,)]),
    ("snowflake", "SELECT [10, 20, 30][1]", [(20,)]),
    ("bigquery", "SELECT [10, 20, 30][OFFSET(0)], [10, 20, 30][ORDINAL(3)], [10, 20, 30][SAFE_OFFSET(7)]",
     [(10, 30, None)]),
    ("bigquery", "SELECT [10, 20, 30][OFFSET(id - 1)] FROM vals WHERE id < 4 ORDER BY id", [10, 20, 30]),
    ("duckdb", "SELECT [10, 20, 30][1], [10, 20, 30][2:3], LIST_VALUE(1, 2)[2]", [(10, [20, 30], 2)]),
    ("trino", "SELECT ARRAY[10, 20][2], ELEMENT_AT(ARRAY[10, 20], 1)", [(20, 10)]),
    ("postgres", "SELECT (ARRAY[10, 20])[2], (STRING_TO_ARRAY('a,b', ','))[1]", [(20, "a")]),
    ("clickhouse", "SELECT [10, 20, 30][3]", [(30,)]),
]


@pytest.fixture(scope="module")
def postgres():
    return differential.engine_databases(session, VALUE_TABLE)["postgres"]


@pytest.mark.parametrize("source, sql, expected", ON_POSTGRES)
def test_subscripts_give_the_sources_element_on_postgres(m, postgres, source, sql, expected):
    [text] = m.transpile(sql, read=source, write="postgres", unsupported_level="raise")
    found = compare.normal_rows(postgres.execute(text))
    wanted = compare.normal_rows([row if isinstance(row, tuple) else (row,) for row in expected])
    assert found == wanted, text


@pytest.mark.parametrize("source, target, sql, written", [
    ("spark", "duckdb", "SELECT a[0], a[2] FROM t", "SELECT a[1], a[3] FROM t"),
    ("snowflake", "trino", "SELECT a[0], a['k'] FROM t", "SELECT a[1], a['k'] FROM t"),
    ("postgres", "snowflake", "SELECT a[1] FROM t", "SELECT a[0] FROM t"),
    ("trino", "bigquery", "SELECT a[3] FROM t", "SELECT a[2] FROM t"),
    ("bigquery", "spark", "SELECT a[OFFSET(1)], a[ORDINAL(1)], a[i] FROM t", "SELECT a[1], a[0], a[i] FROM t"),
    ("hive", "spark", "SELECT a[0], a[i] FROM t", "SELECT a[0], a[i] FROM t"),
])
def test_subscripts_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


PAST_THE_END = ("a subscript past the end of a ClickHouse array or a key its map lacks (the type's default, where "
                "the others give NULL) is not supported in {}")


# Past an array's end, or by a key its map lacks, ClickHouse gives the type's default and the
# others NULL: written, and noted unless a literal index is within a constructor.
@pytest.mark.parametrize("source, target, sql, written, noted", [
    ("bigquery", "clickhouse", "SELECT a[i] FROM t", "SELECT a[i + 1] FROM t", True),
    ("duckdb", "clickhouse", "SELECT a[-1] FROM t", "SELECT a[-1] FROM t", True),
    ("postgres", "clickhouse", "SELECT a[3] FROM t", "SELECT a[3] FROM t", True),
    ("clickhouse", "postgres", "SELECT a[3] FROM t", "SELECT a[3] FROM t", True),
    ("clickhouse", "duckdb", "SELECT m['k'] FROM t", "SELECT m['k'] FROM t", True),
    ("clickhouse", "postgres", "SELECT [10, 20][3]", "SELECT (ARRAY[10, 20])[3]", True),
    ("clickhouse", "postgres", "SELECT [10, 20][2]", "SELECT (ARRAY[10, 20])[2]", False),
    ("postgres", "clickhouse", "SELECT (ARRAY[1, 2])[1]", "SELECT ([1, 2])[1]", False),
])
def test_clickhouse_subscripts_past_the_end(m, source, target, sql, written, noted):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [written]
    note = PAST_THE_END.format(target.replace("postgres", "postgresql"))
    assert (note in [str(w.message) for w in caught]) == noted


@pytest.mark.parametrize("source, target, sql, note", [
    ("spark", "postgres", "SELECT a[i] FROM t", "computed or negative index"),
    ("snowflake", "duckdb", "SELECT a[n + 1] FROM t", "computed or negative index"),
    ("duckdb", "spark", "SELECT a[i] FROM t", "computed or negative index"),
    ("hive", "clickhouse", "SELECT a[-1] FROM t", "computed or negative index"),
    ("duckdb", "postgres", "SELECT a[-1] FROM t", "count from the end"),
    ("clickhouse", "trino", "SELECT a[-2] FROM t", "count from the end"),
])
def test_subscripts_that_may_pick_another_element_are_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# The Hive family's ARRAY(a, b) is a list of values: targets without arrays refuse it.
@pytest.mark.parametrize("target", ["sqlite", "mysql", "tsql"])
def test_hive_arrays_into_targets_without_arrays_are_refused(m, target):
    with pytest.raises(m.GenerateError, match="Arrays are not supported"):
        m.transpile("SELECT ARRAY(1, 2)[0] FROM t", read="spark", write=target, unsupported_level="raise")


# A text split into an array, where the target has no arrays.
@pytest.mark.parametrize("source, target", [("bigquery", "sqlite"), ("bigquery", "mysql"), ("duckdb", "oracle")])
def test_splits_into_targets_without_arrays_are_noted(m, source, target):
    with pytest.raises(m.TranspileError, match="SPLIT is not supported"):
        m.transpile("SELECT SPLIT(b, ',')[OFFSET(1)] FROM t" if source == "bigquery" else "SELECT SPLIT(b, ',') FROM t",
                    read=source, write=target, unsupported_level="raise")
