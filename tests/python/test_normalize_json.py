"""JSON constructors, casts, parsing and extraction carried between dialects:
(source, target, SQL) -> the exact text written. Then extractions run on SQLite."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import written


CONSTRUCTORS_AND_CASTS = [
    ("postgres", "tsql", "SELECT JSONB_BUILD_OBJECT('a', 1, 'b', x) FROM t", "SELECT JSON_OBJECT('a': 1, 'b': x) FROM t"),
    # DISTINCT keeps the call; ascending keys get PostgreSQL's NULLS LAST spelled out.
    ("postgres", "tsql", "SELECT JSONB_AGG(x), JSON_AGG(DISTINCT x), JSONB_AGG(x ORDER BY y DESC NULLS LAST) FROM t",
     "SELECT JSON_ARRAYAGG(x NULL ON NULL), JSON_ARRAYAGG(DISTINCT x), JSON_ARRAYAGG(x ORDER BY y DESC NULL ON NULL) FROM t"),
    ("duckdb", "snowflake", "SELECT CAST(x AS JSON) FROM t", "SELECT CAST(x AS VARIANT) FROM t"),
    ("postgres", "snowflake", "SELECT CAST('{\"a\":1}' AS JSON) FROM t", "SELECT PARSE_JSON('{\"a\":1}') FROM t"),
    ("postgres", "trino", "SELECT CAST('{\"a\":1}' AS JSON) FROM t", "SELECT JSON_PARSE('{\"a\":1}') FROM t"),
    ("duckdb", "trino", "SELECT TRY_CAST(x AS JSON), JSON(x), JSON_VALID(x) FROM t",
     "SELECT TRY(JSON_PARSE(x)), JSON_PARSE(x), x IS JSON FROM t"),
    ("postgres", "spark", "SELECT CAST(x AS JSON) FROM t", "SELECT TO_JSON(x) FROM t"),
    ("postgres", "duckdb", "SELECT TO_JSON(x) FROM t", "SELECT CAST(TO_JSON(x) AS TEXT) FROM t"),
    ("postgres", "bigquery", "SELECT TO_JSON(x) FROM t", "SELECT TO_JSON_STRING(x) FROM t"),
    ("postgres", "trino", "SELECT TO_JSON(x) FROM t", "SELECT JSON_FORMAT(CAST(x AS JSON)) FROM t"),
    ("postgres", "duckdb", "SELECT JSON_OBJECT_AGG(k, v), JSONB_EXISTS(doc, 'k'), JSONB_EXISTS(doc, kc) FROM t",
     "SELECT JSON_GROUP_OBJECT(k, v), JSON_EXISTS(doc, '$.k'), JSONB_EXISTS(doc, kc) FROM t"),
    ("mysql", "snowflake", "SELECT JSON_KEYS(x) FROM t", "SELECT OBJECT_KEYS(x) FROM t"),
    ("mysql", "spark", "SELECT JSON_KEYS(x) FROM t", "SELECT JSON_OBJECT_KEYS(x) FROM t"),
    ("mysql", "postgres", "SELECT JSON_KEYS(x) FROM t", "SELECT JSON_KEYS(x) FROM t"),
    ("snowflake", "mysql", "SELECT PARSE_JSON(x) FROM t", "SELECT JSON_EXTRACT(x, '$') FROM t"),
    ("snowflake", "tidb", "SELECT PARSE_JSON(x) FROM t", "SELECT JSON_EXTRACT(x, '$') FROM t"),
    ("snowflake", "sqlite", "SELECT PARSE_JSON(x) FROM t", "SELECT JSON(x) FROM t"),
    ("snowflake", "spark", "SELECT PARSE_JSON(x), GET_PATH(PARSE_JSON(x), 'a') FROM t",
     "SELECT PARSE_JSON(x), GET_JSON_OBJECT(x, '$.a') FROM t"),
    ("postgres", "spark", "SELECT CAST(PARSE_JSON(s) AS STRUCT<a INT>), CAST(col AS MAP<STRING, INT>) FROM t",
     "SELECT FROM_JSON(s, 'STRUCT<a: INT>'), CAST(col AS MAP<STRING, INT>) FROM t"),
    ("duckdb", "spark", "SELECT CAST(PARSE_JSON(s) AS STRUCT(a INT, b VARCHAR[])) FROM t",
     "SELECT FROM_JSON(s, 'STRUCT<a: INT, b: ARRAY<STRING>>') FROM t"),
    # RETURNING a character type becomes a cast; nested constructors lose theirs first.
    ("postgres", "tsql", "SELECT JSON_OBJECT('a' VALUE 1 RETURNING TEXT), JSON_ARRAY(1, 2 RETURNING JSONB) FROM t",
     "SELECT CAST(JSON_OBJECT('a': 1) AS VARCHAR(MAX)), JSON_ARRAY(1, 2) FROM t"),
    ("oracle", "tsql", "SELECT JSON_ARRAY(1, JSON_OBJECT('a' VALUE 1 RETURNING CLOB) RETURNING VARCHAR2(100)) FROM t",
     "SELECT JSON_ARRAY(1, JSON_OBJECT('a': 1)) FROM t"),
]

EXTRACTION = [
    # MySQL's position [0] of a value that is no array is the value itself.
    ("mysql", "postgres", "SELECT JSON_EXTRACT(doc, '$.a.b[0]') FROM t",
     "SELECT CASE WHEN JSON_TYPEOF(JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a', 'b')) = 'array' "
     "THEN JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a', 'b', '0') ELSE JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a', 'b') END FROM t"),
    ("mysql", "redshift", "SELECT JSON_EXTRACT(doc, '$.a.b[0]') FROM t",
     "SELECT JSON_EXTRACT_PATH_TEXT(doc, 'a', 'b', '0') FROM t"),
    ("mysql", "hive", "SELECT JSON_EXTRACT(doc, '$.a.b[0]'), JSON_EXTRACT(doc, '$[\"a b\"]') FROM t",
     "SELECT GET_JSON_OBJECT(doc, '$.a.b[0]'), GET_JSON_OBJECT(doc, '$[\\'a b\\']') FROM t"),
    ("postgres", "snowflake", "SELECT JSON_VALUE(doc, '$.a'), JSON_VALUE(PARSE_JSON(doc), '$.a') FROM t",
     "SELECT CASE WHEN IS_OBJECT(GET_PATH(PARSE_JSON(doc), 'a')) OR IS_ARRAY(GET_PATH(PARSE_JSON(doc), 'a')) OR IS_NULL_VALUE(GET_PATH(PARSE_JSON(doc), 'a')) THEN NULL ELSE CAST(GET_PATH(PARSE_JSON(doc), 'a') AS VARCHAR) END, "
     "CASE WHEN IS_OBJECT(GET_PATH(PARSE_JSON(doc), 'a')) OR IS_ARRAY(GET_PATH(PARSE_JSON(doc), 'a')) OR IS_NULL_VALUE(GET_PATH(PARSE_JSON(doc), 'a')) THEN NULL ELSE CAST(GET_PATH(PARSE_JSON(doc), 'a') AS VARCHAR) END FROM t"),
    ("mysql", "tsql", "SELECT JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a') FROM t",
     "SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')), JSON_VALUE(doc, '$.a') FROM t"),
    # MySQL's JSON_VALUE is the scalar's text, as ->> is (-> would keep a string's quotes), and
    # NULL for an object or an array.
    ("mysql", "duckdb", "SELECT JSON_VALUE(doc, '$.a') FROM t",
     "SELECT CASE WHEN JSON_TYPE(doc -> '$.a') IN ('OBJECT', 'ARRAY') THEN NULL ELSE doc ->> '$.a' END FROM t"),
    ("mysql", "spark", "SELECT JSON_VALUE(doc, '$.a') FROM t", "SELECT GET_JSON_OBJECT(doc, '$.a') FROM t"),
    ("mysql", "trino", "SELECT JSON_VALUE(doc, '$.a') FROM t", "SELECT JSON_VALUE(doc, '$.a') FROM t"),
    ("mysql", "snowflake", "SELECT JSON_EXTRACT(doc, '$.a[*].b'), JSON_EXTRACT(doc, '$..a'), JSON_EXTRACT(doc, '$') FROM t",
     "SELECT GET_PATH(PARSE_JSON(doc), 'a.b'), GET_PATH(PARSE_JSON(doc), '.a'), GET_PATH(PARSE_JSON(doc), '') FROM t"),
    ("mysql", "sqlite", "SELECT JSON_EXTRACT(doc, '$.a[*][''b'']') FROM t", "SELECT doc -> '$.a.\"b\"' FROM t"),
    ("mysql", "duckdb", "SELECT JSON_EXTRACT(doc, '$.a[*][''b'']') FROM t", "SELECT doc -> '$.a[*].\"b\"' FROM t"),
    ("mysql", "clickhouse", "SELECT JSON_EXTRACT(doc, '$.items[0].name'), JSON_EXTRACT(doc, '$.a[-1]') FROM t",
     "SELECT JSONExtractRaw(doc, 'items', 1, 'name'), JSONExtractRaw(doc, 'a', 0) FROM t"),
    ("postgres", "clickhouse", "SELECT doc ->> 'a' FROM t", "SELECT JSONExtract(doc, 'a', 'Nullable(String)') FROM t"),
    ("mysql", "mysql", "SELECT JSON_EXTRACT(doc, '$[\"a\"]') FROM t", "SELECT JSON_EXTRACT(doc, '$.\"a\"') FROM t"),
    ("duckdb", "bigquery", "SELECT JSON_EXTRACT(doc, '$[\"a\"][*].b') FROM t", "SELECT JSON_EXTRACT(doc, '$[\\'a\\'].b') FROM t"),
    ("bigquery", "postgres", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b') FROM t",
     "SELECT CASE WHEN JSON_TYPEOF(JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a', 'b')) IN ('object', 'array') THEN NULL "
     "ELSE CAST(doc AS JSON) #>> '{a,b}' END FROM t"),
    ("bigquery", "snowflake", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b') FROM t",
     "SELECT CASE WHEN IS_OBJECT(GET_PATH(PARSE_JSON(doc), 'a.b')) OR IS_ARRAY(GET_PATH(PARSE_JSON(doc), 'a.b')) OR IS_NULL_VALUE(GET_PATH(PARSE_JSON(doc), 'a.b')) THEN NULL ELSE CAST(GET_PATH(PARSE_JSON(doc), 'a.b') AS VARCHAR) END FROM t"),
    ("bigquery", "duckdb", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b') FROM t",
     "SELECT CASE WHEN JSON_TYPE(doc -> '$.a.b') IN ('OBJECT', 'ARRAY') THEN NULL ELSE doc ->> '$.a.b' END FROM t"),
    # MySQL has no JSON_EXTRACT_SCALAR: NULL for an object, an array and a JSON null, else the text.
    ("bigquery", "mysql", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b') FROM t",
     "SELECT CASE WHEN JSON_TYPE(JSON_EXTRACT(doc, '$.a.b')) IN ('OBJECT', 'ARRAY', 'NULL') THEN NULL "
     "ELSE JSON_UNQUOTE(JSON_EXTRACT(doc, '$.a.b')) END FROM t"),
    ("bigquery", "hive", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b') FROM t", "SELECT GET_JSON_OBJECT(doc, '$.a.b') FROM t"),
    # T-SQL reads $-rooted paths; where the source does not say whether the path reaches a
    # scalar, both readers are tried.
    ("mysql", "tsql", "SELECT JSON_EXTRACT(doc, '$.a'), doc -> '$.a[*].b', doc ->> '$.c' FROM t",
     "SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')), JSON_QUERY(doc, '$.a[*].b'), ISNULL(JSON_QUERY(doc, '$.c'), JSON_VALUE(doc, '$.c')) FROM t"),
    ("postgres", "tsql", "SELECT doc -> 'a', doc ->> 'a', doc -> 0 FROM t",
     "SELECT JSON_QUERY(doc, '$.a'), ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')), JSON_QUERY(doc, '$[0]') FROM t"),
    # PostgreSQL's text-array paths name one step per item.
    ("postgres", "tsql", "SELECT doc #>> '{a,2}', doc #> '{a,b}' FROM t",
     "SELECT ISNULL(JSON_QUERY(doc, '$.a[2]'), JSON_VALUE(doc, '$.a[2]')), JSON_QUERY(doc, '$.a.b') FROM t"),
    ("postgres", "clickhouse", "SELECT doc #>> '{a,2}' FROM t", "SELECT JSONExtract(doc, 'a', 3, 'Nullable(String)') FROM t"),
    # T-SQL's fallback for a path that may reach an object or a scalar is the target's one
    # extraction of either, its calls read as the JSON nodes; in another order, or with another
    # second argument, it is the COALESCE it is.
    ("tsql", "postgres", "SELECT ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')) FROM t",
     "SELECT JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a') FROM t"),
    ("tsql", "mysql", "SELECT ISNULL(JSON_QUERY(doc, '$.a.b'), JSON_VALUE(doc, '$.a.b')) FROM t",
     "SELECT JSON_EXTRACT(doc, '$.a.b') FROM t"),
    ("fabric", "snowflake", "SELECT isnull(json_query(doc, '$.a'), json_value(doc, '$.a')) FROM t",
     "SELECT GET_PATH(PARSE_JSON(doc), 'a') FROM t"),
    ("tsql", "postgres", "SELECT ISNULL(JSON_VALUE(doc, '$.a'), JSON_QUERY(doc, '$.a')) FROM t",
     "SELECT COALESCE(CASE WHEN JSON_TYPEOF(JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a')) IN ('object', 'array') THEN NULL "
     "ELSE CAST(doc AS JSON) ->> 'a' END, JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a')) FROM t"),
    ("tsql", "postgres", "SELECT ISNULL(JSON_QUERY(doc, '$.a'), 'x') FROM t",
     "SELECT COALESCE(JSON_EXTRACT_PATH(CAST(doc AS JSON), 'a'), 'x') FROM t"),
    # The empty key, quoted in a path or an arrow's whole text, is a key.
    ("mysql", "singlestore", "SELECT JSON_EXTRACT(doc, '$.\"\"'), JSON_EXTRACT(doc, '$[\"\"].a') FROM t",
     "SELECT JSON_EXTRACT_JSON(doc, ''), JSON_EXTRACT_JSON(doc, '', 'a') FROM t"),
    ("singlestore", "singlestore", 'SELECT b->"""""" FROM t', "SELECT JSON_EXTRACT_JSON(b, '') FROM t"),
    ("duckdb", "postgres", "SELECT doc -> '' FROM t", "SELECT JSON_EXTRACT_PATH(CAST(doc AS JSON), '') FROM t"),
]


@pytest.mark.parametrize("rows", [CONSTRUCTORS_AND_CASTS, EXTRACTION], ids=["values", "extraction"])
def test_json_is_written_for_the_target(rows):
    for source, target, sql, expected in rows:
        assert written(source, target, sql) == expected, (source, target, sql)


def test_extractions_read_the_same_values_on_sqlite():
    db = sqlite3.connect(":memory:")
    db.executescript("CREATE TABLE t (doc TEXT);"
                     "INSERT INTO t VALUES ('{\"a\": {\"b\": [5, 6]}, \"c d\": \"x\"}');")
    for source, sql, expected in [
        ("mysql", "SELECT JSON_EXTRACT(doc, '$.a.b[1]') FROM t", [('6',)]),
        ("mysql", "SELECT JSON_EXTRACT(doc, '$[\"c d\"]') FROM t", [('"x"',)]),
        # BigQuery's scalar is the number's text.
        ("bigquery", "SELECT JSON_EXTRACT_SCALAR(doc, '$.a.b[0]') FROM t", [("5",)]),
    ]:
        rewritten = written(source, "sqlite", sql)
        assert db.execute(rewritten).fetchall() == expected, rewritten


# T-SQL's ISNULL(JSON_QUERY(doc, p), JSON_VALUE(doc, p)) gives an object or an array as its
# JSON text and a number as its digits; into PostgreSQL it runs and gives them alike.
def test_tsql_json_fallback_runs_on_postgres(postgres):
    cursor = postgres.cursor()
    cursor.execute("CREATE TEMPORARY TABLE t (id INT, doc TEXT)")
    cursor.execute("INSERT INTO t VALUES (1, '{\"a\": {\"b\": 1}}'), (2, '{\"a\": [1, 2]}'), (3, '{\"a\": 5}'), "
                   "(4, '{\"z\": 1}')")
    sql = written("tsql", "postgres", "SELECT CAST(ISNULL(JSON_QUERY(doc, '$.a'), JSON_VALUE(doc, '$.a')) AS "
                  "NVARCHAR(100)) FROM t ORDER BY id")
    cursor.execute(sql)
    assert cursor.fetchall() == [('{"b": 1}',), ("[1, 2]",), ("5",), (None,)], sql


# T-SQL has no parsed JSON: its JSON functions take the text, which is written with a note.
@pytest.mark.parametrize("source", ["snowflake", "tsql", "fabric"])
def test_parse_json_into_tsql_is_noted(source):
    target = "fabric" if source == "fabric" else "tsql"
    with pytest.warns(UserWarning, match=f"PARSE_JSON is not supported in {target}"):
        assert m.transpile("SELECT PARSE_JSON(s) FROM t", read=source, write=target) == ["SELECT s FROM t"]
