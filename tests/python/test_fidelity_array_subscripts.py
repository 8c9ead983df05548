"""Array subscripts between dialects: the Hive family's, Snowflake's, Redshift's and BigQuery's
bare index count from 0, BigQuery's ORDINAL and the others' from 1; DuckDB and ClickHouse count
a negative index from the end. PostgreSQL, the engine with arrays the tests start, subscripts a
constructor or a call only in parentheses. A literal index moves by one; a computed one, which
may be a map's key, or a negative one counted from the end, is noted. A map's subscript is its
key and a JSON document's a key or a position counted from 0 in each, which stay: where the
operand's form (a constructor, a cast) does not tell an array from a map, a source that
subscripts maps notes the moved index."""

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
    # A JSON document's position counts from 0 in each; PostgreSQL subscripts a JSONB one.
    ("snowflake", "SELECT PARSE_JSON('[10, 20]')[1], PARSE_JSON('{\"k\": 5}')['k'], PARSE_JSON('[{\"a\": 3}]')[0]['a']",
     [(20, 5, 3)]),
    ("bigquery", "SELECT PARSE_JSON('[10, 20]')[1], PARSE_JSON('{\"k\": [7]}')['k'][0]", [(20, 7)]),
    # A path's document and TO_JSON's are JSON there, made JSONB to be subscripted.
    ("bigquery", "SELECT JSON_QUERY('{\"a\": [5, 6]}', '$.a')[1], JSON_QUERY('{\"a\": [{\"b\": 8}]}', '$.a')[0]['b'], "
     "TO_JSON(2)[0]", [(6, 8, None)]),
    # The others' ELEMENT_AT is PostgreSQL's subscript: NULL past the end.
    ("spark", "SELECT ELEMENT_AT(ARRAY(10, 20), 2), ELEMENT_AT(ARRAY(10, 20), 3)", [(20, None)]),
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
    ("spark", "duckdb", "SELECT CAST(a AS ARRAY<INT>)[0], SEQUENCE(1, 3)[2], COLLECT_LIST(x)[0] FROM t",
     "SELECT TRY_CAST(a AS INT[])[1], GENERATE_SERIES(1, 3)[3], COALESCE(ARRAY_AGG(x) FILTER(WHERE x IS NOT NULL), [])[1] FROM t"),
    ("snowflake", "trino", "SELECT a[0], a['k'] FROM t", "SELECT ELEMENT_AT(a, 1), ELEMENT_AT(a, 'k') FROM t"),
    ("postgres", "snowflake", "SELECT CAST(a AS INT[])[1] FROM t", "SELECT CAST(a AS ARRAY(INT))[0] FROM t"),
    # Where the text stays the same, so does its reading of an array or a document.
    ("postgres", "duckdb", "SELECT a[1], a[i] FROM t", "SELECT a[1], a[i] FROM t"),
    ("trino", "bigquery", "SELECT CAST(a AS ARRAY(INTEGER))[3] FROM t", "SELECT CAST(a AS ARRAY<INT64>)[2] FROM t"),
    # A map's key stays, from a constructor or a cast.
    ("spark", "duckdb", "SELECT MAP(1, 'x')[1], MAP_FROM_ARRAYS(k, v)[0] FROM t", "SELECT MAP([1], ['x'])[1], MAP(k, v)[0] FROM t"),
    ("spark", "trino", "SELECT MAP(1, 'x')[1] FROM t", "SELECT ELEMENT_AT(MAP(ARRAY[1], ARRAY['x']), 1) FROM t"),
    ("duckdb", "spark", "SELECT MAP {1: 'x'}[1], MAP([1], ['x'])[1], CAST(m AS MAP(INT, VARCHAR))[1] FROM t",
     "SELECT MAP(1, 'x')[1], MAP_FROM_ARRAYS(ARRAY(1), ARRAY('x'))[1], CAST(m AS MAP<INT, STRING>)[1] FROM t"),
    ("trino", "spark", "SELECT MAP(ARRAY[1], ARRAY['x'])[1] FROM t", "SELECT MAP_FROM_ARRAYS(ARRAY(1), ARRAY('x'))[1] FROM t"),
    # A JSON document's position counts from 0 in each (PostgreSQL's JSONB, Snowflake's VARIANT,
    # BigQuery's JSON), and its key is a key.
    ("postgres", "snowflake", "SELECT CAST(j AS JSONB)[0], CAST(j AS JSONB)['k'] FROM t",
     "SELECT CAST(j AS VARIANT)[0], CAST(j AS VARIANT)['k'] FROM t"),
    ("snowflake", "postgres", "SELECT PARSE_JSON(j)[0], v[0] FROM t", "SELECT JSON_EXTRACT_PATH(CAST(j AS JSON), '0'), v[1] FROM t"),
    ("bigquery", "snowflake", "SELECT PARSE_JSON(j)[0], JSON_QUERY(j, '$.a')[1] FROM t",
     "SELECT PARSE_JSON(j)[0], GET_PATH(PARSE_JSON(j), 'a')[1] FROM t"),
    ("bigquery", "postgres", "SELECT PARSE_JSON(j)[0], a[0] FROM t", "SELECT JSON_EXTRACT_PATH(CAST(j AS JSON), '0'), a[1] FROM t"),
    # A negative key is no position from the end.
    ("bigquery", "spark", "SELECT a[OFFSET(1)], a[ORDINAL(1)], a[i] FROM t", "SELECT a[1], a[0], a[i] FROM t"),
    ("hive", "spark", "SELECT a[0], a[i] FROM t", "SELECT a[0], a[i] FROM t"),
    # Redshift navigates its SUPER arrays from 0.
    ("postgres", "redshift", "SELECT CAST(a AS INT[])[1] FROM t", "SELECT (CAST(a AS INTEGER[]))[0] FROM t"),
    ("redshift", "postgres", "SELECT a[0] FROM t", "SELECT a[1] FROM t"),
    ("bigquery", "redshift", "SELECT a[OFFSET(0)], a[ORDINAL(1)], a[1] FROM t", "SELECT a[0], a[0], a[1] FROM t"),
    ("redshift", "spark", "SELECT a[0] FROM t", "SELECT a[0] FROM t"),
])
def test_subscripts_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# The Trino family's subscript fails past an array's end and for a map's missing key, where the
# sources give NULL as its ELEMENT_AT does; ELEMENT_AT counts a negative position from the end
# and fails on 0, so a computed index from a source that does neither is kept to 1 and up.
# BigQuery's OFFSET and bare index fail past the end as the subscript does.
@pytest.mark.parametrize("source, target, sql, written", [
    ("postgres", "trino", "SELECT CAST(a AS INT[])[2], (ARRAY[1, 2])[i] FROM t",
     "SELECT ELEMENT_AT(CAST(a AS ARRAY(INTEGER)), 2), ELEMENT_AT(ARRAY[1, 2], NULLIF(GREATEST(i, 0), 0)) FROM t"),
    ("duckdb", "athena", "SELECT a[2], a[-1], a[i], m['k'] FROM t",
     "SELECT ELEMENT_AT(a, 2), ELEMENT_AT(a, -1), ELEMENT_AT(a, NULLIF(i, 0)), ELEMENT_AT(m, 'k') FROM t"),
    # A position of 0, or a negative one the source does not count from the end, is NULL there.
    ("postgres", "trino", "SELECT CAST(a AS INT[])[0], ARRAY[1, 2][-1] FROM t",
     "SELECT ELEMENT_AT(CAST(a AS ARRAY(INTEGER)), NULL), ELEMENT_AT(ARRAY[1, 2], NULL) FROM t"),
    ("duckdb", "presto", "SELECT a[0], [1, 2][-3] FROM t", "SELECT ELEMENT_AT(a, NULL), ELEMENT_AT(ARRAY[1, 2], -3) FROM t"),
    ("spark", "presto", "SELECT ARRAY(1, 2)[5], MAP(1, 'x')[k] FROM t",
     "SELECT ELEMENT_AT(ARRAY[1, 2], 6), ELEMENT_AT(MAP(ARRAY[1], ARRAY['x']), k) FROM t"),
    ("snowflake", "trino", "SELECT a[3] FROM t", "SELECT ELEMENT_AT(a, 4) FROM t"),
    # Athena's map is built from arrays of keys and values, as Trino's and Presto's is.
    ("spark", "athena", "SELECT MAP(1, 'x')[k], SIZE(a), ARRAY_TO_STRING(a, ',') FROM t",
     "SELECT ELEMENT_AT(MAP(ARRAY[1], ARRAY['x']), k), CARDINALITY(a), ARRAY_JOIN(a, ',') FROM t"),
    # The source's NULL for a position before the first is the subscript's failure, not a
    # position from the end.
    ("spark", "trino", "SELECT ARRAY(1, 2)[-1] FROM t", "SELECT ARRAY[1, 2][0] FROM t"),
    ("bigquery", "trino", "SELECT a[OFFSET(1)], a[2], a[SAFE_OFFSET(1)] FROM t",
     "SELECT a[2], a[3], ELEMENT_AT(a, 2) FROM t"),
    # Spark's and Databricks' subscript past the end fails under ANSI rules: TRY_ELEMENT_AT's is NULL.
    *(("bigquery", target, "SELECT a[OFFSET(1)], a[SAFE_OFFSET(1)], a[SAFE_ORDINAL(i)] FROM t",
       "SELECT a[1], TRY_ELEMENT_AT(a, 2), TRY_ELEMENT_AT(a, i) FROM t") for target in ("spark", "databricks")),
    ("trino", "presto", "SELECT a[2], m['k'] FROM t", "SELECT a[2], m['k'] FROM t"),
    # DuckDB's ELEMENT_AT gives a map's value in a list: the others' is its subscript.
    ("spark", "duckdb", "SELECT ELEMENT_AT(m, 'k'), ELEMENT_AT(MAP(1, 2), 1), ELEMENT_AT(a, -1) FROM t",
     "SELECT m['k'], MAP([1], [2])[1], a[-1] FROM t"),
    ("trino", "duckdb", "SELECT ELEMENT_AT(a, i) FROM t", "SELECT a[i] FROM t"),
])
def test_subscripts_written_by_element_at(m, source, target, sql, written):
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
    # A map keeps its key, noted as any ClickHouse subscript is.
    ("clickhouse", "spark", "SELECT map(1, 'x')[1] FROM t", "SELECT MAP(1, 'x')[1] FROM t", True),
    ("duckdb", "clickhouse", "SELECT MAP {1: 'x'}[-1] FROM t", "SELECT map(1, 'x')[-1] FROM t", True),
])
def test_clickhouse_subscripts_past_the_end(m, source, target, sql, written, noted):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [written]
    note = PAST_THE_END.format(target.replace("postgres", "postgresql"))
    assert (note in [str(w.message) for w in caught]) == noted


@pytest.mark.parametrize("source, target, sql, note", [
    ("spark", "postgres", "SELECT a[i] FROM t", "computed or negative index"),
    # A column, or a value of another form, may be a map of the sources that subscript maps.
    *[(source, target, f"SELECT {sql} FROM t", "may be a map") for source, target, sql in (
        ("spark", "postgres", "a[1]"), ("spark", "duckdb", "a[0], a[2]"), ("hive", "trino", "COALESCE(a, b)[0]"),
        ("duckdb", "spark", "m[1]"), ("clickhouse", "spark", "m[1]"), ("trino", "bigquery", "a[3]"))],
    ("snowflake", "duckdb", "SELECT a[n + 1] FROM t", "computed or negative index"),
    ("duckdb", "spark", "SELECT a[i] FROM t", "computed or negative index"),
    ("hive", "clickhouse", "SELECT a[-1] FROM t", "computed or negative index"),
    ("duckdb", "postgres", "SELECT a[-1] FROM t", "count from the end"),
    ("clickhouse", "trino", "SELECT a[-2] FROM t", "count from the end"),
    ("duckdb", "spark", "SELECT ELEMENT_AT(m, 'k') FROM t", "a map's value in a list"),
    # PostgreSQL subscripts a JSONB document too, from 0: a column is taken for an array only
    # where the translation gives it another position or form.
    *[("postgres", target, f"SELECT {sql} FROM t", "may be a JSONB document") for target, sql in (
        ("trino", "a[1]"), ("trino", "a[0]"), ("presto", "a[i]"), ("spark", "a[1]"), ("bigquery", "COALESCE(a, b)[2]"),
        ("snowflake", "a[1]"))],
    # PostgreSQL counts a negative position into a JSON document from the end, the others give NULL.
    *[(source, target, sql, "PostgreSQL counts from the end") for source, target, sql in (
        ("snowflake", "postgres", "SELECT PARSE_JSON(j)[-1] FROM t"),
        ("bigquery", "postgres", "SELECT PARSE_JSON(j)[i] FROM t"),
        ("postgres", "snowflake", "SELECT CAST(j AS JSONB)[-2] FROM t"),
        ("postgres", "bigquery", "SELECT CAST(j AS JSONB)[n - 1] FROM t"))],
])
def test_subscripts_that_may_pick_another_element_are_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# The Hive family's ARRAY(a, b) is a list of values: targets without arrays refuse it.
@pytest.mark.parametrize("target", ["sqlite", "mysql", "tsql"])
def test_hive_arrays_into_targets_without_arrays_are_refused(m, target):
    with pytest.raises((m.GenerateError, m.TranspileError), match="Arrays are not supported|an array subscript"):
        m.transpile("SELECT ARRAY(1, 2)[0] FROM t", read="spark", write=target, unsupported_level="raise")


# A text split into an array, where the target has no arrays.
@pytest.mark.parametrize("source, target", [("bigquery", "sqlite"), ("bigquery", "mysql"), ("duckdb", "oracle")])
def test_splits_into_targets_without_arrays_are_noted(m, source, target):
    with pytest.raises(m.TranspileError, match="SPLIT is not supported"):
        m.transpile("SELECT SPLIT(b, ',')[OFFSET(1)] FROM t" if source == "bigquery" else "SELECT SPLIT(b, ',') FROM t",
                    read=source, write=target, unsupported_level="raise")
