"""analyze_query from Python: the order in which arguments and options are checked and their
errors, the statements it refuses, the shape of its result dict, projections, CTE facts,
relations, stars, set operations, nullability and confidences, and sweeps over the TPC-H and
TPC-DS queries with their schemas."""

import glob
import json
import os
import types

import pytest
from engines import tpcds_fixture
from fixtures.tpch_schema import TPCH_SCHEMA

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
TPCH = sorted(glob.glob(os.path.join(CORPUS, "tpch", "q*.sql")))
TPCDS = sorted(glob.glob(os.path.join(CORPUS, "tpcds", "q*.sql")))
TPCDS_SCHEMA = {"tables": [{"name": table, "columns": [{"name": c} for c, _ in columns]}
                           for table, columns in tpcds_fixture.COLUMNS.items()]}

RESULT_KEYS = ["shape", "ctes", "cteFacts", "projections", "relations", "baseTables", "starProjections",
               "setOperations", "columnUses"]
REFERENCE_KEYS = ["sourceName", "sourceAlias", "sourceKind", "table", "column", "unqualified", "confidence"]
DIALECT_NAMES = ["generic", "postgresql", "mysql", "bigquery", "snowflake", "duckdb", "sqlite", "hive", "spark",
                 "trino", "presto", "redshift", "tsql", "oracle", "clickhouse", "databricks", "athena", "teradata",
                 "doris", "starrocks", "materialize", "risingwave", "singlestore", "cockroachdb", "tidb", "druid",
                 "solr", "tableau", "dune", "fabric", "drill", "dremio", "exasol", "datafusion", "hana", "vertica"]
EXPECTED_DIALECTS = "one of " + ", ".join(f"`{name}`" for name in DIALECT_NAMES)


def schema(**tables):
    """{"t": "a, b"} as a schema object; a column written "b!" is declared NOT NULL, "b?" nullable,
    "b#" a primary key."""
    out = []
    for name, columns in tables.items():
        listed = []
        for column in columns.split(","):
            column = column.strip()
            entry = {"name": column.rstrip("!?#")}
            if column.endswith("!"):
                entry["nullable"] = False
            elif column.endswith("?"):
                entry["nullable"] = True
            elif column.endswith("#"):
                entry["primaryKey"] = True
            listed.append(entry)
        out.append({"name": name, "columns": listed})
    return {"tables": out}


def read_query(path):
    with open(path) as f:
        return f.read().strip().rstrip(";")


def projections(m, sql, **options):
    return m.analyze_query(sql, options or None)["projections"]


# ---- arguments and options, in the order they are checked ------------------------------------

BAD_CALLS = [
    # (keyword arguments, exception, message)
    ({"complexity_guard": 5}, TypeError, "complexity_guard"),
    ({"dialect": "nope", "options": {"dialect": "mysql"}}, ValueError, "Unknown dialect: nope"),
    ({"dialect": "nope", "complexity_guard": {"maxTokens": -1}}, ValueError, "Unknown dialect: nope"),
    ({"complexity_guard": {"maxTokens": "x"}, "options": 5}, TypeError,
     "Complexity guard limits must be nonnegative integers or None"),
    ({"complexity_guard": {"maxTokens": -1}}, ValueError, "Invalid complexity guard options: "),
    ({"options": [("dialect", "mysql")]}, ValueError,
     "Invalid analyze_query options object: 'list' object is not an instance of 'dict'"),
    ({"options": types.MappingProxyType({})}, ValueError,
     "Invalid analyze_query options object: 'mappingproxy' object is not an instance of 'dict'"),
    ({"options": {"complexityGuard": 5}}, TypeError, "'int' object is not an instance of 'dict'"),
    ({"options": {"complexityGuard": {"maxTokens": True}}}, TypeError,
     "Complexity guard limits must be nonnegative integers or None"),
    ({"options": {"complexityGuard": {"maxDepth": 1}}}, ValueError, "Invalid complexity guard options: "),
    ({"options": {"complexityGuard": {}}, "complexity_guard": {}}, ValueError,
     "Specify complexity_guard either as a keyword or in options, not both"),
    # The guard pre-check runs before the record is read, whatever the key order.
    ({"options": {"Dialect": "mysql", "complexityGuard": {}}, "complexity_guard": {}}, ValueError,
     "Specify complexity_guard either as a keyword or in options, not both"),
    ({"options": {"Dialect": "mysql"}}, ValueError,
     "Invalid analyze_query options object: unknown field `Dialect`, expected one of `complexityGuard`, `dialect`, "
     "`schema`"),
    ({"options": {"complexity_guard": None}}, ValueError, "unknown field `complexity_guard`"),
    ({"options": {1: "mysql"}}, ValueError, "Invalid analyze_query options object: dict keys must have type str"),
    ({"options": {"dialect": "postgres"}}, ValueError,
     "Invalid analyze_query options object: unknown variant `postgres`, expected " + EXPECTED_DIALECTS),
    ({"options": {"dialect": "PostgreSQL"}}, ValueError, "unknown variant `PostgreSQL`, expected " + EXPECTED_DIALECTS),
    ({"options": {"dialect": None}}, ValueError,
     "Invalid analyze_query options object: expected either a str or dict for enum"),
    ({"options": {"dialect": 3}}, ValueError, "expected either a str or dict for enum"),
    ({"options": {"dialect": {"mysql": 1, "duckdb": 2}}}, ValueError, "expected tagged enum dict to have exactly 1 key"),
    ({"options": {"dialect": {"Duck": None}}}, ValueError, "unknown variant `Duck`"),
    ({"options": {"schema": {"tables": 5}}}, ValueError, "Invalid analyze_query options object: "),
    ({"options": {"schema": {"tables": [{"name": "t"}]}}}, ValueError, "missing field `columns`"),
]


@pytest.mark.parametrize("kwargs, error, message", BAD_CALLS)
def test_bad_arguments_and_options(m, kwargs, error, message):
    with pytest.raises(error) as caught:
        m.analyze_query("SELECT a FROM t", **kwargs)
    assert type(caught.value) is error
    assert message in str(caught.value)


ACCEPTED_OPTIONS = [
    None,
    {},
    {"schema": None},
    {"complexityGuard": None},
    {"dialect": {"duckdb": None}},
    {"dialect": "generic", "schema": schema(t="a")},
]


def test_signature(m):
    assert m.analyze_query.__text_signature__ == '(sql, options=None, dialect="generic", *, complexity_guard=None)'


@pytest.mark.parametrize("options", ACCEPTED_OPTIONS)
def test_accepted_options(m, options):
    assert m.analyze_query("SELECT a FROM t", options)["projections"][0]["name"] == "a"


def test_options_guard_none_leaves_the_keyword_guard(m):
    sql = "SELECT a, b, c, d, e FROM t"
    assert m.analyze_query(sql, {"complexityGuard": None}, complexity_guard={"maxTokens": 100})
    with pytest.raises(m.ParseError, match="E_GUARD"):
        m.analyze_query(sql, {"complexityGuard": None}, complexity_guard={"maxTokens": 5})
    with pytest.raises(m.ParseError, match="E_GUARD"):
        m.analyze_query(sql, {"complexityGuard": {"maxTokens": 5}})


# Backquoted names read as names only in MySQL; generic and T-SQL read them otherwise.
BACKQUOTED = "WITH c AS (SELECT `a` FROM t) SELECT a FROM c"


@pytest.mark.parametrize("options, dialect", [
    ({"dialect": "mysql"}, "generic"),
    ({"dialect": "generic"}, "mysql"),
    ({"dialect": "mysql"}, "tsql"),
    (None, "MySQL"),
])
def test_options_dialect_wins_unless_generic(m, options, dialect):
    facts = m.analyze_query(BACKQUOTED, options, dialect)["cteFacts"]
    assert facts == [{"name": "c", "columns": [], "bodySql": "SELECT `a` FROM t", "outputColumns": ["a"]}]


# ---- statements ---------------------------------------------------------------------------------

REFUSED = [
    ("INSERT INTO t VALUES (1)", "TranspileError", "analyze_query requires a SELECT or set operation query"),
    ("UPDATE t SET a = 1", "TranspileError", "analyze_query requires a SELECT or set operation query"),
    # Only one wrapper is looked through.
    ("((SELECT a FROM t))", "TranspileError", "analyze_query requires a SELECT or set operation query"),
    ("SELECT 1; SELECT 2", "ParseError", "Expected 1 statement, found 2"),
    ("", "ParseError", "Expected 1 statement, found 0"),
    ("SELECT a FROM", "ParseError", ""),
]


@pytest.mark.parametrize("sql, error, message", REFUSED)
def test_refused_statements(m, sql, error, message):
    with pytest.raises(getattr(m, error)) as caught:
        m.analyze_query(sql)
    assert message in str(caught.value)


SHAPES = [
    ("SELECT a FROM t", "select"),
    ("(SELECT a FROM t)", "select"),
    ("PREPARE p AS SELECT a FROM t", "select"),
    ("SELECT a FROM (SELECT a FROM t UNION SELECT b FROM u) AS s", "select"),
    ("SELECT a FROM t UNION SELECT b FROM u", "set_operation"),
    ("SELECT a FROM t EXCEPT SELECT b FROM u", "set_operation"),
]


@pytest.mark.parametrize("sql, shape", SHAPES)
def test_shape(m, sql, shape):
    assert m.analyze_query(sql)["shape"] == shape


def test_result_keys_in_order_and_empty_lists(m):
    result = m.analyze_query("SELECT a FROM t WHERE b > 1 ORDER BY a")
    assert list(result) == RESULT_KEYS
    assert result["ctes"] == [] and result["cteFacts"] == [] and result["setOperations"] == []
    assert result["starProjections"] == []
    projection = result["projections"][0]
    assert list(projection) == ["index", "name", "isStar", "starTable", "transformKind", "castType", "typeHint",
                                "nullability", "upstream"]
    assert list(projection["upstream"][0]) == REFERENCE_KEYS
    assert list(result["relations"][0]) == ["name", "alias", "kind", "columns", "catalog", "schema", "table"]
    # A column use without a span of its own (b > 1) leaves the key out; its references keep theirs.
    filter_use, order_use = result["columnUses"]
    assert list(filter_use) == ["context", "scopePath", "expressionPath", "expressionSql", "references"]
    assert list(order_use) == ["context", "scopePath", "expressionPath", "expressionSql", "span", "references"]
    assert list(filter_use["references"][0]) == REFERENCE_KEYS + ["span"]
    assert order_use["span"] == {"start": 37, "end": 38}


def test_rows_alike_are_separate_dicts(m):
    # Rows with the same kinds, flags and confidence share how they are made, never the dict or
    # its lists and spans: changing one row changes no other, in the same result or in the next
    # one.
    sql = "SELECT a, b FROM t JOIN u ON t.a = u.a WHERE t.b > 1 AND t.c > 2"
    first, again = m.analyze_query(sql), json.loads(json.dumps(m.analyze_query(sql)))
    rows = [*first["projections"], *first["relations"], *first["columnUses"],
            *(r for p in first["projections"] for r in p["upstream"]),
            *(r for use in first["columnUses"] for r in use["references"])]
    lists = [value for row in rows for value in row.values() if isinstance(value, list)]
    spans = [row["span"] for row in rows if "span" in row]
    assert spans
    for items in lists:
        items.append("added")
    for span in spans:
        span["start"] = -1
        span["added"] = True
    for row in rows:
        for key in list(row):
            row[key] = "changed"
        row["added"] = True
    assert m.analyze_query(sql) == again
    assert all(set(row.values()) == {"changed", True} for row in rows)
    assert all(items[-1] == "added" for items in lists)
    assert all(span["start"] == -1 and span["added"] for span in spans)


def test_names_stay_their_own_across_calls(m):
    # Short and medium result texts are kept between calls in tables of fixed size: names that
    # differ only in their middle, around the lengths where one table ends and the next or none
    # takes over, or in non-ASCII letters, more of them than the tables hold, each come back as
    # written, also in an earlier result.
    def name(i):
        return [f"aaaaaaaaaa{i:04}bbbbbbbbbb", f"c{'x' * (i % 47)}{i:04}", f"é{i:04}{'ü' * (i % 25)}",
                f"d{'y' * (100 + i % 40)}{i:04}", f"{'z' * 60}{i:04}{'z' * 60}"][i % 5]

    names = [name(i) for i in range(3000)]
    results = []
    for start in range(0, len(names), 50):
        batch = names[start:start + 50]
        sql = "SELECT " + ", ".join(f'"{n}"' for n in batch) + ' FROM "t"'
        results.append((batch, m.analyze_query(sql)))
    for batch, result in results:
        assert [p["name"] for p in result["projections"]] == batch
        assert [p["upstream"][0]["column"] for p in result["projections"]] == batch


@pytest.mark.parametrize("length", [200, 256, 1000, 1100, 5000])
def test_long_condition_texts_stay_their_own_across_calls(m, length):
    # A column use's rows are kept by a key holding its whole SQL text, as far as the key's room
    # goes, and a long key is found by its two ends: conditions of one length that differ only in
    # their last letter, only in their first, or only in one letter in their middle (more of those
    # than the slots a key may take), each come back as written, with their references, call
    # after call.
    def text(head, middle, tail):
        half = (length - 9) // 2
        return f"a = '{head}{'x' * half}{middle}{'x' * (length - 9 - half)}{tail}'"

    variants = [("p", "x", "p"), ("p", "x", "q"), ("q", "x", "q"), *(("p", c, "p") for c in "abcdef")]
    for _ in range(3):
        for head, middle, tail in variants:
            (use,) = m.analyze_query(f"SELECT a FROM t WHERE {text(head, middle, tail)}")["columnUses"]
            assert use["expressionSql"] == text(head, middle, tail)
            (reference,) = use["references"]
            assert reference["column"] == "a" and reference["span"] == {"start": 22, "end": 23}


# Statements whose rows differ in one value each: the source's alias, the qualifier, the
# confidence, the kind of source, the context, the path, the span, the cast, the name.
LOOK_ALIKES = [
    "SELECT a FROM t", "SELECT t.a FROM t", "SELECT x.a FROM t AS x", "SELECT a FROM t AS x", "SELECT a AS b FROM t",
    "SELECT CAST(a AS INT) AS c FROM t", "SELECT CAST(a AS TEXT) AS c FROM t", "SELECT UPPER(a) FROM t", "SELECT a + 1 FROM t",
    "SELECT a FROM t WHERE a > 1", "SELECT a FROM t  WHERE a > 1", "SELECT a FROM t GROUP BY a", "SELECT a FROM t GROUP BY b, a", "SELECT a FROM t ORDER BY a",
    "SELECT * FROM t",
    "SELECT t.* FROM t", "SELECT a FROM u", "SELECT a FROM (SELECT a FROM t) AS s", "WITH s AS (SELECT a FROM t) SELECT a FROM s",
    "SELECT a FROM t JOIN u ON t.a = u.a", "SELECT c FROM t JOIN u ON t.a = u.a", "SELECT a FROM t UNION SELECT a FROM u",
]


@pytest.mark.skipif(not hasattr(os, "fork"), reason="needs fork")
def test_rows_kept_between_calls_depend_on_nothing_but_their_values(isolated):
    # Rows are kept between calls by their values: each statement, with a schema and without,
    # gives the same after all the others in one process as alone in a process of its own (a
    # fork of one that has analysed nothing yet).
    calls = [(sql, tables) for sql in LOOK_ALIKES for tables in (None, schema(t="a, b", u="a, c"))]
    out = isolated(f"""
        import json, os, sys
        calls = {calls!r}
        for sql, tables in calls:
            sys.stdout.flush()
            if os.fork() == 0:
                print(json.dumps(m.analyze_query(sql, {{"schema": tables}})), flush=True)
                os._exit(0)
            os.wait()
        for sql, tables in calls:
            print(json.dumps(m.analyze_query(sql, {{"schema": tables}})))
    """).splitlines()
    alone, together = out[:len(calls)], out[len(calls):]
    assert [json.loads(line) for line in together] == [json.loads(line) for line in alone]


def test_table_columns_follow_the_schema_of_each_call(m):
    # More schemas than the preparations kept, in turn: a table's columns are those of the call's
    # schema, also where a freed preparation's memory holds another one's lists.
    schemas = [schema(t=f"a{i}, b{i}, c{i}") for i in range(7)]
    for _ in range(3):
        for i, tables in enumerate(schemas):
            result = m.analyze_query("SELECT * FROM t JOIN (SELECT 1 AS k) AS d ON TRUE", {"schema": tables})
            expected = [f"a{i}", f"b{i}", f"c{i}"]
            assert [r["columns"] for r in result["relations"]] == [["k"], expected]
            assert [r["columns"] for r in result["baseTables"]] == [expected]


def test_optional_keys_left_out(m):
    result = m.analyze_query("SELECT FOO(a) AS f, 1 + 2 FROM t")
    first, second = result["projections"]
    assert list(first)[5] == "transformFunction"
    assert "transformFunction" not in second and second["name"] is None
    assert list(first["transformFunction"]) == ["name", "literalArgs", "columnArgs"]
    assert list(first["transformFunction"]["columnArgs"][0]) == REFERENCE_KEYS


# ---- CTE facts ------------------------------------------------------------------------------

CTE_FACTS = [
    ("WITH c AS (SELECT 1 AS x) SELECT x FROM c", ["c"],
     [{"name": "c", "columns": [], "bodySql": "SELECT 1 AS x", "outputColumns": ["x"]}]),
    ("WITH c(y) AS (SELECT 1) SELECT y FROM c", ["c"],
     [{"name": "c", "columns": ["y"], "bodySql": "SELECT 1", "outputColumns": []}]),
    ("WITH a AS (SELECT x FROM t), b AS (SELECT x FROM a) SELECT x FROM b", ["a", "b"],
     [{"name": "a", "columns": [], "bodySql": "SELECT x FROM t", "outputColumns": ["x"]},
      {"name": "b", "columns": [], "bodySql": "SELECT x FROM a", "outputColumns": ["x"]}]),
    # CTEs of nested queries are named but give no facts.
    ("SELECT x FROM (WITH c AS (SELECT 1 AS x) SELECT x FROM c) AS d", [], []),
]


@pytest.mark.parametrize("sql, ctes, facts", CTE_FACTS)
def test_cte_facts(m, sql, ctes, facts):
    result = m.analyze_query(sql)
    assert result["ctes"] == ctes
    assert result["cteFacts"] == facts


# ---- projections ----------------------------------------------------------------------------

PROJECTION_KINDS = [
    # (sql, [(name, transformKind, castType)])
    ("SELECT a, b AS c, 1 AS one, COUNT(*) AS n FROM t",
     [("a", "direct", None), ("c", "direct", None), ("one", "constant", None), ("n", "aggregation", None)]),
    ("SELECT CAST(x AS INT) AS i, CAST(SUM(x) AS INT) AS s FROM t", [("i", "cast", "INT"), ("s", "cast", "INT")]),
    ("SELECT -1 AS m, NOT TRUE AS n, CAST(NULL AS TEXT) AS z, a + 1 AS e FROM t",
     [("m", "constant", None), ("n", "expression", None), ("z", "cast", "TEXT"), ("e", "expression", None)]),
    ("SELECT (a) AS p, SUM(a) + 1 AS q, ROW_NUMBER() OVER (ORDER BY a) AS r FROM t",
     [("p", "direct", None), ("q", "aggregation", None), ("r", "expression", None)]),
    ("SELECT * FROM t", [("*", "star", None)]),
]


@pytest.mark.parametrize("sql, expected", PROJECTION_KINDS)
def test_projection_transform_kinds(m, sql, expected):
    got = [(p["name"], p["transformKind"], p["castType"]) for p in projections(m, sql)]
    assert got == expected
    assert [p["index"] for p in projections(m, sql)] == list(range(len(expected)))


CAST_TEXTS = [
    # (dialect, castType of INT, DOUBLE and DECIMAL(15, 2))
    ("generic", ["INT", "DOUBLE", "DECIMAL(15, 2)"]),
    ("bigquery", ["INT64", "FLOAT64", "NUMERIC(15, 2)"]),
    ("postgresql", ["INT", "DOUBLE PRECISION", "DECIMAL(15, 2)"]),
    ("tsql", ["INTEGER", "FLOAT", "DECIMAL(15, 2)"]),
]


def test_type_texts_are_those_of_each_calls_dialect(m):
    # The texts of types written before are kept from call to call: each call still gets its dialect's.
    sql = "SELECT CAST(x AS INT) AS a, CAST(x AS DOUBLE) AS b, CAST(x AS DECIMAL(15, 2)) AS c FROM t"
    for dialect, texts in CAST_TEXTS + CAST_TEXTS[::-1]:
        assert [p["castType"] for p in projections(m, sql, dialect=dialect)] == texts, dialect
    # More types than are kept, twice over: each keeps its own parameters.
    wide = ", ".join(f"CAST(x AS DECIMAL({p}, 1)) AS c{p}" for p in range(2, 40))
    for _ in range(2):
        assert [p["castType"] for p in projections(m, f"SELECT {wide} FROM t")] == [
            f"DECIMAL({p}, 1)" for p in range(2, 40)]


def ref(column, table=None, *, kind=None, confidence="resolved", unqualified=None, source=None, alias=None):
    return {"sourceName": source if source is not None else table, "sourceAlias": alias,
            "sourceKind": kind or ("table" if table else "unknown"), "table": table, "column": column,
            "unqualified": (table is None) if unqualified is None else unqualified, "confidence": confidence}


TRANSFORM_FUNCTIONS = [
    ("SELECT DATE_TRUNC('month', ts) AS m FROM t",
     {"name": "DATE_TRUNC", "literalArgs": ["month"], "columnArgs": [ref("ts", "t", unqualified=True)]}),
    ("SELECT FOO(a, 'x', 1, TRUE, NULL, b) AS f FROM t",
     {"name": "FOO", "literalArgs": ["x", "1", "true", "NULL"],
      "columnArgs": [ref("a", "t", unqualified=True), ref("b", "t", unqualified=True)]}),
    ("SELECT FOO(a, a) AS f FROM t", {"name": "FOO", "literalArgs": [], "columnArgs": [ref("a", "t", unqualified=True)]}),
    ("SELECT EXTRACT(DAY FROM ts) AS d FROM t",
     {"name": "EXTRACT", "literalArgs": ["day"], "columnArgs": [ref("ts", "t", unqualified=True)]}),
    ("SELECT FOO(a) + BAR(b) AS f FROM t", None),
    ("SELECT DATE_TRUNC('month', DATE_ADD(ts, INTERVAL 1 DAY)) AS f FROM t", None),
    ("SELECT COALESCE(a, b) AS f FROM t", None),
]


@pytest.mark.parametrize("sql, function", TRANSFORM_FUNCTIONS)
def test_transform_functions(m, sql, function):
    (projection,) = projections(m, sql)
    assert projection.get("transformFunction") == function


@pytest.mark.parametrize("dialect, sql", [
    ("spark", "SELECT TRANSFORM(arr, x -> x + 1) AS y FROM t WHERE EXISTS(arr, x -> x > 0)"),
    ("spark", "SELECT FILTER(arr, (x, i) -> x > i) AS y FROM t WHERE EXISTS(arr, x -> x > 0)"),
    ("duckdb", "SELECT list_transform(arr, lambda x: x + 1) AS y FROM t WHERE list_any(arr, lambda x: x > 0)"),
])
def test_lambda_parameters_are_not_table_columns(m, dialect, sql):
    # t has columns named like the parameters: only arr is read.
    schema = {"tables": [{"name": "t", "columns": [{"name": "arr"}, {"name": "x"}, {"name": "i"}]}]}
    analysis = m.analyze_query(sql, {"schema": schema, "dialect": dialect})
    (projection,) = analysis["projections"]
    assert [(r["table"], r["column"]) for r in projection["upstream"]] == [("t", "arr")]
    assert {(r["table"], r["column"]) for use in analysis["columnUses"] for r in use["references"]} == {("t", "arr")}


# ClickHouse's WITH names values (a lambda, an expression), which the query reads by name; t also
# has columns of those names, and the value still wins over them.
WITH_VALUES = [
    # (sql, upstream of y, columns the uses read)
    ("WITH x -> x + 1 AS f SELECT arrayMap(f, arr) AS y FROM t", {("t", "arr")}, set()),
    ("WITH 1 AS k SELECT k + a AS y FROM t", {("t", "a")}, set()),
    ("WITH x -> x > 1 AS f SELECT a AS y FROM t WHERE arrayExists(f, arr)", {("t", "a")}, {("t", "arr")}),
    ("WITH 1 AS k SELECT a AS y FROM t WHERE a > k", {("t", "a")}, {("t", "a")}),
    # A qualified name is the table's column; a query inside the one with the WITH sees its values.
    ("WITH 1 AS k SELECT t.k AS y FROM t", {("t", "k")}, set()),
    ("WITH 1 AS k SELECT (SELECT k + a FROM t) AS y", {("t", "a")}, set()),
]
WITH_VALUES_SCHEMA = {"tables": [{"name": "t", "columns": [{"name": c} for c in ("arr", "a", "f", "k")]}]}


@pytest.mark.parametrize("with_schema", [False, True])
@pytest.mark.parametrize("sql, upstream, used", WITH_VALUES)
def test_clickhouse_with_values_are_not_table_columns(m, sql, upstream, used, with_schema):
    options = {"dialect": "clickhouse", **({"schema": WITH_VALUES_SCHEMA} if with_schema else {})}
    analysis = m.analyze_query(sql, options)
    (projection,) = analysis["projections"]
    assert {(r["table"], r["column"]) for r in projection["upstream"]} == upstream
    assert {(r["table"], r["column"]) for use in analysis["columnUses"] for r in use["references"]} == used


def test_stars_and_their_upstream(m):
    (bare,) = projections(m, "SELECT * FROM t")
    assert (bare["isStar"], bare["starTable"], bare["transformKind"]) == (True, None, "star")
    (qualified,) = projections(m, "SELECT t.* FROM t")
    assert (qualified["isStar"], qualified["starTable"]) == (True, "t")
    assert [r["column"] for r in qualified["upstream"]] == ["*"]


def test_type_hints(m):
    sql = "SELECT CAST(a AS INT) AS i, a, 'x' AS s FROM t"
    got = [(p["name"], p["typeHint"]) for p in projections(m, sql, schema=schema(t="a"))]
    assert got[0] == ("i", "INT")
    assert got[2][1] is not None


CONFIDENCES = [
    # (sql, schema, confidence of the first projection's upstream references)
    ("SELECT id FROM a JOIN b", None, "unknown"),
    ("SELECT id FROM a JOIN b", schema(a="id", b="id"), "ambiguous"),
    ("SELECT id FROM a JOIN b ON TRUE", None, "unknown"),
    ("SELECT id FROM a JOIN b ON TRUE", schema(a="id", b="id"), "ambiguous"),
    ("SELECT id FROM a JOIN b ON TRUE", schema(a="id", b="x"), "resolved"),
    ("SELECT id FROM a", None, "resolved"),
    ("SELECT a.zz FROM a", schema(a="id"), "unknown"),
    ("SELECT a.zz FROM a", {"tables": [{"name": "a", "columns": [{"name": "*"}]}]}, "resolved"),
    ("WITH c AS (SELECT id FROM a JOIN b ON TRUE) SELECT * FROM c", schema(a="id", b="id"), "ambiguous"),
    ("SELECT x.id FROM (SELECT id FROM a JOIN b ON TRUE) AS x", None, "unknown"),
    # Qualified with b, but a may hold id too: the derived table's and the CTE's recorded span reaches the outer
    # projection.
    ("SELECT d.v FROM (SELECT id AS v FROM a JOIN b ON TRUE) AS d",
     {"tables": [{"name": "a", "columns": [{"name": "*"}]}, {"name": "b", "columns": [{"name": "id"}]}]}, "unknown"),
    ("WITH d AS (SELECT id AS v FROM a JOIN b ON TRUE) SELECT d.v + 1 FROM d",
     {"tables": [{"name": "a", "columns": [{"name": "*"}]}, {"name": "b", "columns": [{"name": "id"}]}]}, "unknown"),
]


@pytest.mark.parametrize("sql, tables, confidence", CONFIDENCES)
def test_upstream_confidence(m, sql, tables, confidence):
    first = m.analyze_query(sql, {"schema": tables} if tables else None)["projections"][0]
    assert first["upstream"] and {r["confidence"] for r in first["upstream"]} == {confidence}


OPEN_A = {"tables": [{"name": "a", "columns": [{"name": "*"}]}, {"name": "b", "columns": [{"name": "id"}]}]}
LEVEL_CONFIDENCES = [
    # (FROM items, schema, confidence of the unqualified id, table it is read from when resolved)
    ("a JOIN zz ON TRUE", schema(a="id"), "unknown", None),
    ("a JOIN zz ON TRUE JOIN yy ON TRUE", schema(a="id"), "unknown", None),
    ("a JOIN b ON TRUE", OPEN_A, "unknown", None),
    ("a JOIN (SELECT * FROM zz) AS d ON TRUE", schema(a="id"), "unknown", None),
    ("a JOIN (SELECT 1 AS id) AS d ON TRUE", schema(a="id"), "ambiguous", None),
    ("a, b", schema(a="id", b="ID"), "ambiguous", None),
    ("a JOIN a AS a2 ON TRUE", schema(a="id", b="x"), "ambiguous", None),
    # a table read twice makes only its own names ambiguous, wherever it stands in the list
    ("a JOIN a AS a2 ON TRUE JOIN b ON TRUE", schema(a="x", b="id"), "resolved", "b"),
    ("b JOIN a ON TRUE JOIN a AS a2 ON TRUE", schema(a="id", b="x"), "ambiguous", None),
    ("b JOIN a ON TRUE JOIN a AS a2 ON TRUE", schema(a="ID", b="x"), "ambiguous", None),
    # names of derived tables beside each other and beside a table, in any spelling
    ("(SELECT 1 AS id) AS d, (SELECT 2 AS id) AS e", schema(a="x"), "ambiguous", None),
    ("(SELECT 1 AS ID) AS d, a", schema(a="id"), "ambiguous", None),
    ("a, (SELECT 1 AS z, 2 AS z) AS d", schema(a="id"), "resolved", "a"),
    ("a JOIN b ON TRUE", schema(a="id", b="x, id"), "ambiguous", None),
    ("a JOIN (SELECT 1 AS x) AS d ON TRUE", schema(a="id"), "resolved", "a"),
    ("a JOIN b ON TRUE JOIN c ON TRUE", schema(a="x", b="id", c="y"), "resolved", "b"),
]


@pytest.mark.parametrize("sources, tables, confidence, table", LEVEL_CONFIDENCES)
def test_level_confidence_of_schema_tables_beside_other_sources(m, sources, tables, confidence, table):
    # The projection and the filter read the same name: both see the level the same way.
    result = m.analyze_query(f"SELECT id FROM {sources} WHERE id > 0", {"schema": tables})
    assert {r["confidence"] for r in result["projections"][0]["upstream"]} == {confidence}
    (use,) = [u for u in result["columnUses"] if u["context"] == "filter"]
    assert [(r["column"], r["table"], r["confidence"]) for r in use["references"]] == [("id", table, confidence)]


@pytest.mark.parametrize("cte, confidence, table", [
    ("SELECT 1 AS id", "ambiguous", None),
    ("SELECT 1 AS z", "resolved", "a"),
    ("SELECT * FROM zz", "unknown", None),
])
def test_level_confidence_of_a_schema_table_beside_a_cte(m, cte, confidence, table):
    result = m.analyze_query(f"WITH c AS ({cte}) SELECT id FROM a, c WHERE id > 0", {"schema": schema(a="id, x")})
    (use,) = [u for u in result["columnUses"] if u["context"] == "filter"]
    assert [(r["table"], r["confidence"]) for r in use["references"]] == [(table, confidence)]


@pytest.mark.parametrize("tables, confidence", [(None, "unknown"), (schema(a="id", b="id"), "ambiguous")])
def test_column_use_confidence_survives_qualification(m, tables, confidence):
    (use,) = m.analyze_query("SELECT 1 FROM a JOIN b WHERE id > 1", {"schema": tables} if tables else None)["columnUses"]
    assert [(r["column"], r["confidence"]) for r in use["references"]] == [("id", confidence)]


@pytest.mark.parametrize("sql", [
    "WITH c AS (SELECT a FROM t, u) SELECT c.a FROM c WHERE c.a > 0",
    "WITH c AS (SELECT a FROM t, u) SELECT c.a FROM c ORDER BY 1",
    "SELECT d.x FROM (SELECT a AS x FROM t, u) AS d ORDER BY x",
    "SELECT d.x FROM (SELECT a AS x FROM t, u) AS d GROUP BY d.x",
    "SELECT 1 FROM v WHERE (SELECT max(a) FROM t, u) > 0",
])
def test_column_uses_read_through_a_query_keep_the_confidence_recorded_inside_it(m, sql):
    # Qualified with t, but u may hold a: the span inside the subquery, derived table or CTE decides.
    result = m.analyze_query(sql, {"schema": schema(t="a, b")})
    (use,) = [u for u in result["columnUses"] if u["context"] != "projection"]
    assert [(r["table"], r["column"], r["confidence"]) for r in use["references"]] == [("t", "a", "unknown")]


def test_schema_missing_a_table_still_analyses_unqualified(m):
    result = m.analyze_query("SELECT a FROM t JOIN u ON t.x = u.x", {"schema": schema(t="a, x")})
    assert result["projections"][0]["name"] == "a"


def test_qualification_failure_that_ends_the_analysis(m):
    with pytest.raises(m.TranspileError, match="query analysis qualification failed: Unknown output column"):
        m.analyze_query("SELECT a FROM t GROUP BY 7", {"schema": schema(t="a")})


def test_threads_sharing_a_schema_get_the_same_analysis(m):
    import concurrent.futures

    tables = schema(t="a!, b", u="b#, c")
    sql = "SELECT t.a, u.c, COUNT(*) AS n FROM t LEFT JOIN u ON t.b = u.b WHERE u.c > 1 GROUP BY t.a, u.c"
    expected = m.analyze_query(sql, {"schema": tables})
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: m.analyze_query(sql, {"schema": tables}), range(200)))
    assert all(result == expected for result in results)
    assert [p["nullability"] for p in expected["projections"]] == ["non_null", "nullable", "non_null"]


# ---- nullability --------------------------------------------------------------------------

NULLABILITY = [
    # (sql, schema, nullability of each projection)
    ("SELECT 1 AS one, NULL AS n, 'x' AS s", None, ["non_null", "nullable", "non_null"]),
    # Of the aggregates only the counts are known never to be NULL.
    ("SELECT COUNT(*) AS c, COUNT(a) AS d, SUM(a) AS s FROM t", schema(t="a!"), ["non_null", "non_null", "unknown"]),
    ("SELECT a, b, c FROM t", schema(t="a!, b?, c#"), ["non_null", "nullable", "non_null"]),
    ("SELECT a FROM t", None, ["unknown"]),
    ("SELECT u.b FROM t LEFT JOIN u ON t.a = u.b", schema(t="a!", u="b!"), ["nullable"]),
    ("SELECT t.a FROM t LEFT JOIN u ON t.a = u.b", schema(t="a!", u="b!"), ["non_null"]),
    ("SELECT t.a FROM t RIGHT JOIN u ON t.a = u.b", schema(t="a!", u="b!"), ["nullable"]),
    ("SELECT t.a, u.b FROM t FULL JOIN u ON t.a = u.b", schema(t="a!", u="b!"), ["nullable", "nullable"]),
    ("SELECT a FROM t UNION ALL SELECT b FROM u", schema(t="a!", u="b?"), ["nullable"]),
    ("SELECT a FROM t UNION ALL SELECT b FROM u", schema(t="a!", u="b!"), ["non_null"]),
    ("SELECT a FROM t GROUP BY ROLLUP (a)", schema(t="a#"), ["nullable"]),
    # Columns read through several derived tables and CTEs: each source's own outputs.
    ("SELECT x.a, y.a, x.b FROM (SELECT 1 AS a, NULL AS b) AS x, (SELECT NULL AS a) AS y", None,
     ["non_null", "nullable", "nullable"]),
    ("WITH c AS (SELECT NULL AS b, 1 AS a), e AS (SELECT 1 AS b) SELECT c.a, c.b, e.b, b FROM c, e", None,
     ["non_null", "nullable", "non_null", "unknown"]),
    # Without a schema that tells, a table's column is unknown; an outer join, a derived table or
    # a CTE beside it (under an alias, or named in another case) still tells, as does ROLLUP.
    ("SELECT u.b, t.a FROM t LEFT JOIN u ON t.a = u.b", None, ["nullable", "unknown"]),
    ("SELECT x.a, t.b FROM t, (SELECT 1 AS a) AS x", None, ["non_null", "unknown"]),
    ("WITH c AS (SELECT 1 AS a) SELECT k.a, t.b FROM c AS k, t", None, ["non_null", "unknown"]),
    ("WITH C AS (SELECT 1 AS a) SELECT c.a FROM c", None, ["non_null"]),
    ("SELECT a, b FROM t GROUP BY ROLLUP (a), b", None, ["nullable", "unknown"]),
    # A long FROM list: its sources are found by name among many.
    ("SELECT D0.a, d9.a, t.b FROM t, "
     + ", ".join(f"(SELECT {'NULL' if i == 9 else i} AS a) AS d{i}" for i in range(10)),
     None, ["non_null", "nullable", "unknown"]),
]


@pytest.mark.parametrize("sql, tables, expected", NULLABILITY)
def test_nullability(m, sql, tables, expected):
    got = [p["nullability"] for p in projections(m, sql, **({"schema": tables} if tables else {}))]
    assert got == expected


def test_nullability_of_columns_qualified_alike_finds_each_source(m):
    # Qualifiers that differ only in quoting, asked in turn, name different sources.
    sql = 'SELECT "T".a, T.a, "T".a FROM (SELECT 1 AS a) AS "T", (SELECT NULL AS a) AS t'
    got = [p["nullability"] for p in projections(m, sql, dialect="postgresql")]
    assert got == ["non_null", "nullable", "non_null"]


# ---- relations, base tables, stars ------------------------------------------------------------

def relation(name, alias=None, kind="table", columns=(), table=None):
    return {"name": name, "alias": alias, "kind": kind, "columns": list(columns), "catalog": None, "schema": None,
            "table": table if table is not None else (name if kind == "table" else None)}


RELATIONS = [
    ("SELECT * FROM t AS a JOIN u ON a.x = u.x", None,
     [relation("t", "a"), relation("u")], [relation("t", "a"), relation("u")]),
    ("SELECT 1 FROM t AS x JOIN t AS y ON x.a = y.a", schema(t="a"),
     [relation("t", "x", columns=["a"]), relation("t", "y", columns=["a"])], [relation("t", "x", columns=["a"])]),
    ("WITH c AS (SELECT 1 AS x) SELECT * FROM t", None,
     [relation("c", kind="cte", columns=["x"]), relation("t")], [relation("t")]),
]


@pytest.mark.parametrize("sql, tables, relations, base_tables", RELATIONS)
def test_relations_and_base_tables(m, sql, tables, relations, base_tables):
    result = m.analyze_query(sql, {"schema": tables} if tables else None)
    assert result["relations"] == relations
    assert result["baseTables"] == base_tables


def test_many_relations_are_each_listed_once(m):
    # Past a short list of sources the keys are looked up another way: a source repeated on either
    # side of that point is still listed once.
    sql = " UNION ALL ".join(f"SELECT a FROM t{i % 20} AS x{i % 3}" for i in range(80))
    result = m.analyze_query(sql)
    names = sorted({(f"t{i % 20}", f"x{i % 3}") for i in range(80)})
    assert result["relations"] == [relation(name, alias) for name, alias in names]
    tables = sorted(f"t{k}" for k in range(20))
    assert result["baseTables"] == [relation(name, f"x{int(name[1:]) % 3}") for name in tables]


def test_relation_columns_stay_those_of_each_calls_schema(m):
    # A relation's dicts are kept by its name and all its columns: one table under schemas whose
    # columns differ in one name, in their order or in their count, or without a schema, called
    # in turn, and another table with the same columns, each come back with their own.
    column_lists = ["a, b, c", "a, x, c", "c, b, a", "a, b", "a, b, c, d", "a, b, c, d, e, f, g, h, i, j, k, l, m", None]
    for _ in range(2):
        for columns in column_lists:
            for name in ("t", "u"):
                tables = schema(**{name: columns}) if columns else None
                result = m.analyze_query(f"SELECT 1 FROM {name}", {"schema": tables})
                expected = [relation(name, columns=columns.split(", ") if columns else ())]
                assert result["relations"] == expected and result["baseTables"] == expected


STARS = [
    ("SELECT * FROM t", schema(t="a, b"), [{"index": 0, "table": None, "expandedColumns": ["a", "b"]}]),
    ("SELECT x, u.*, * FROM t JOIN u ON t.a = u.c", schema(t="a, b", u="c"),
     [{"index": 1, "table": "u", "expandedColumns": ["c"]},
      {"index": 2, "table": None, "expandedColumns": ["a", "b", "c"]}]),
    ("SELECT * FROM t", None, [{"index": 0, "table": None, "expandedColumns": []}]),
    ("WITH c AS (SELECT 1 AS x, 2 AS y) SELECT * FROM c", None,
     [{"index": 0, "table": None, "expandedColumns": ["x", "y"]}]),
]


@pytest.mark.parametrize("sql, tables, stars", STARS)
def test_star_projections(m, sql, tables, stars):
    assert m.analyze_query(sql, {"schema": tables} if tables else None)["starProjections"] == stars


@pytest.mark.parametrize("call", ["COUNT(a ORDER BY b)", "COUNT(DISTINCT a ORDER BY b)", "SUM(a ORDER BY b)"])
def test_an_aggregates_order_is_upstream_of_its_projection(m, call):
    (projection,) = m.analyze_query(f"SELECT {call} FROM t", None, "postgresql")["projections"]
    assert sorted(r["column"] for r in projection["upstream"]) == ["a", "b"]


def test_stars_expand_through_the_schema_and_ctes(m):
    result = m.analyze_query("WITH c AS (SELECT * FROM t) SELECT * FROM c", {"schema": schema(t="a, b")})
    assert [p["name"] for p in result["projections"]] == ["a", "b"]
    assert [r["table"] for p in result["projections"] for r in p["upstream"]] == ["t", "t"]


# ---- set operations -------------------------------------------------------------------------

SET_OPERATIONS = [
    # (sql, [(kind, all, distinct, branch roles)]), in pre-order
    ("SELECT a FROM t UNION ALL SELECT b FROM u", [("union", True, False, ["value", "value"])]),
    ("SELECT a FROM t UNION SELECT b FROM u", [("union", False, False, ["value", "value"])]),
    ("SELECT a FROM t UNION DISTINCT SELECT b FROM u", [("union", False, True, ["value", "value"])]),
    ("SELECT a FROM t INTERSECT SELECT b FROM u", [("intersect", False, False, ["value", "filter"])]),
    ("SELECT a FROM t EXCEPT SELECT b FROM u", [("except", False, False, ["value", "filter"])]),
    ("(SELECT a FROM t UNION SELECT b FROM u) EXCEPT SELECT c FROM v",
     [("except", False, False, ["value", "filter"]), ("union", False, False, ["value", "value"])]),
    ("SELECT a FROM (SELECT a FROM t UNION SELECT b FROM u) AS s", []),
]


@pytest.mark.parametrize("sql, expected", SET_OPERATIONS)
def test_set_operations(m, sql, expected):
    operations = m.analyze_query(sql)["setOperations"]
    got = [(o["kind"], o["all"], o["distinct"], [b["role"] for b in o["branches"]]) for o in operations]
    assert got == expected
    for operation in operations:
        assert list(operation) == ["kind", "all", "distinct", "outputColumns", "branches"]
        assert [b["index"] for b in operation["branches"]] == [0, 1]
        assert list(operation["branches"][0]) == ["index", "role", "projections"]


def test_set_operation_branches_have_their_own_projections(m):
    (operation,) = m.analyze_query("SELECT a FROM t UNION ALL SELECT CAST(b AS INT) FROM u")["setOperations"]
    assert operation["outputColumns"] == ["a"]
    left, right = (b["projections"] for b in operation["branches"])
    assert (left[0]["name"], left[0]["transformKind"]) == ("a", "direct")
    assert (right[0]["transformKind"], right[0]["castType"]) == ("cast", "INT")
    assert [r["table"] for r in right[0]["upstream"]] == ["u"]


def test_set_operation_branches_read_the_statements_ctes(m):
    result = m.analyze_query("WITH c AS (SELECT a FROM t) SELECT a FROM c UNION SELECT b FROM u")
    (operation,) = result["setOperations"]
    left, right = (b["projections"][0]["upstream"] for b in operation["branches"])
    facts = [(r["sourceKind"], r["table"], r["column"], r["confidence"]) for r in left + right]
    assert facts == [("table", "t", "a", "resolved"), ("table", "u", "b", "resolved")]
    assert result["projections"][0]["upstream"] == left + right


NESTED_WITH_BRANCHES = [
    # The inner union's branches read the WITH of the union around them, also where the
    # statement's own WITH names a CTE the same.
    ("SELECT x FROM t UNION (WITH a AS (SELECT u.y AS x FROM u) SELECT x FROM a UNION SELECT x FROM a)",
     [("table", "u", "y")]),
    ("WITH a AS (SELECT t.z AS x FROM t) SELECT x FROM t "
     "UNION (WITH a AS (SELECT u.y AS x FROM u) SELECT x FROM a UNION SELECT x FROM a)",
     [("table", "u", "y")]),
    # A CTE of an inner WITH sees those before it, not itself.
    ("SELECT x FROM t UNION (WITH a AS (SELECT u.y AS x FROM u), b AS (SELECT x FROM a) "
     "SELECT x FROM b UNION SELECT x FROM a)",
     [("table", "u", "y")]),
]


@pytest.mark.parametrize("sql, expected", NESTED_WITH_BRANCHES)
def test_nested_set_operation_branches_read_the_with_around_them(m, sql, expected):
    outer, inner = m.analyze_query(sql)["setOperations"]
    for branch in inner["branches"] + outer["branches"][1:]:
        (projection,) = branch["projections"]
        assert [(r["sourceKind"], r["table"], r["column"]) for r in projection["upstream"]] == expected


def test_set_operation_types_come_from_both_branches(m):
    (projection,) = projections(m, "SELECT 1 AS a UNION ALL SELECT CAST(2.5 AS DOUBLE)")
    assert projection["castType"] is not None or projection["typeHint"] is not None
    assert projection["name"] == "a"


def test_each_level_of_a_long_union_reads_the_branches_below_it(m):
    # Branch 20 reads two tables, whose unqualified column is unknown without a schema: the left
    # branch of every level holding it is unknown, those below stay resolved. References come
    # in the order the branches give them, each once.
    tables = ["t3", "t1", "t3", "t0", "t2", "t1", "t4", "t0"] * 4
    branches = [f"SELECT a FROM {t}" if i != 20 else "SELECT a FROM t5, t6" for i, t in enumerate(tables)]
    result = m.analyze_query(" UNION ".join(branches))
    operations = result["setOperations"]
    assert len(operations) == len(branches) - 1

    def expected(count):
        seen = []
        for i in range(count):
            read = (None, "a") if i == 20 else (tables[i], "a")
            if read not in seen:
                seen.append(read)
        confidence = "unknown" if count > 20 else "resolved"
        return [(table, column, confidence) for table, column in seen]

    def read(projections):
        (projection,) = projections
        return [(r["table"], r["column"], r["confidence"]) for r in projection["upstream"]]

    for level, operation in enumerate(operations):
        left, right = operation["branches"]
        held = len(branches) - 1 - level
        assert read(left["projections"]) == expected(held), level
        assert read(right["projections"]) == ([(None, "a", "unknown")] if held == 20 else [(tables[held], "a", "resolved")])
    assert read(result["projections"]) == expected(len(branches))


def test_column_uses_read_the_ctes_of_enclosing_queries(m):
    # The branches of a derived table read a CTE of its own WITH and, through a CTE of the
    # statement's, the one before it there; also with many more CTEs in the statement's list.
    for more in ["", "".join(f", f{i} AS (SELECT {i} AS a)" for i in range(10))]:
        sql = (f"WITH x AS (SELECT a FROM t1 WHERE a > 0){more}, y AS (SELECT a FROM x WHERE a > 1) "
               "SELECT a FROM (WITH z AS (SELECT a FROM t2 WHERE a > 5) "
               "SELECT a FROM y WHERE a > 2 UNION SELECT a FROM z WHERE a > 3) AS d WHERE a > 4")
        got = [(u["scopePath"], u["expressionSql"], [(r["table"], r["sourceKind"]) for r in u["references"]])
               for u in m.analyze_query(sql)["columnUses"]]
        y = "root.ctes[11]" if more else "root.ctes[1]"
        assert got == [("root", "a > 4", [("t1", "table"), ("t2", "table")]),
                       ("root.ctes[0]", "a > 0", [("t1", "table")]),
                       (y, "a > 1", [("t1", "table")]),
                       ("root.derived[0].ctes[0]", "a > 5", [("t2", "table")]),
                       ("root.derived[0].branches[0]", "a > 2", [("t1", "table")]),
                       ("root.derived[0].branches[1]", "a > 3", [("t2", "table")])], more


def test_name_aligned_set_operation_pads_with_null(m):
    sql = "SELECT a, b FROM t UNION ALL BY NAME SELECT a FROM u"
    got = [(p["index"], p["name"], p["nullability"])
           for p in projections(m, sql, dialect="duckdb", schema=schema(t="a!, b!", u="a!"))]
    assert got == [(0, "a", "non_null"), (1, "b", "nullable")]


# ---- column uses ------------------------------------------------------------------------------

COLUMN_USES = [
    # (sql, dialect, [(context, scopePath, expressionPath, expressionSql, [(table, column)])])
    ("SELECT a FROM t JOIN u ON t.x = u.y", "generic",
     [("join", "root", "joins[0].on", "t.x = u.y", [("t", "x"), ("u", "y")])]),
    ("SELECT a FROM t JOIN u USING (x)", "generic",
     [("join", "root", "joins[0].using", "USING (x)", [("t", "x"), ("u", "x")])]),
    ("SELECT a FROM t WHERE b > 1", "generic", [("filter", "root", "where_clause.this", "b > 1", [("t", "b")])]),
    ("SELECT COUNT(*) FILTER (WHERE b > 1) FROM t", "generic",
     [("filter", "root", "expressions[0].filter", "b > 1", [("t", "b")])]),
    ("SELECT a FROM t GROUP BY a, b", "generic",
     [("group", "root", "group_by.expressions[0]", "a", [("t", "a")]),
      ("group", "root", "group_by.expressions[1]", "b", [("t", "b")])]),
    ("SELECT a FROM t GROUP BY a HAVING SUM(b) > 1", "generic",
     [("group", "root", "group_by.expressions[0]", "a", [("t", "a")]),
      ("having", "root", "having.this", "SUM(b) > 1", [("t", "b")])]),
    ("SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) = 1", "snowflake",
     [("qualify", "root", "qualify.this", "ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) = 1", [("t", "b"), ("t", "c")]),
      ("window_partition", "root", "qualify.this.left.over.partition_by[0]", "b", [("t", "b")]),
      ("window_order", "root", "qualify.this.left.over.order_by[0].this", "c", [("t", "c")])]),
    ("SELECT SUM(a) OVER (PARTITION BY b ORDER BY c ROWS BETWEEN d PRECEDING AND CURRENT ROW) FROM t", "generic",
     [("window_partition", "root", "expressions[0].over.partition_by[0]", "b", [("t", "b")]),
      ("window_order", "root", "expressions[0].over.order_by[0].this", "c", [("t", "c")]),
      ("window_frame", "root", "expressions[0].over.frame.start[0]", "d", [("t", "d")])]),
    # uses nested below the operators, CASE, casts and predicates of a recorded expression
    ("SELECT a FROM t GROUP BY a HAVING (CASE WHEN COUNT(*) FILTER (WHERE b > 1) > 0 THEN 1 ELSE 0 END) = 1", "generic",
     [("group", "root", "group_by.expressions[0]", "a", [("t", "a")]),
      ("having", "root", "having.this", "(CASE WHEN COUNT(*) FILTER(WHERE b > 1) > 0 THEN 1 ELSE 0 END) = 1",
       [("t", "b")]),
      ("filter", "root", "having.this.left.this.whens[0][0].left.filter", "b > 1", [("t", "b")])]),
    ("SELECT a FROM t WHERE NOT (a BETWEEN 1 AND SUM(b) OVER (PARTITION BY c ORDER BY d))", "generic",
     [("filter", "root", "where_clause.this", "NOT (a BETWEEN 1 AND SUM(b) OVER (PARTITION BY c ORDER BY d))",
       [("t", "a"), ("t", "b"), ("t", "c"), ("t", "d")]),
      ("window_partition", "root", "where_clause.this.this.this.high.over.partition_by[0]", "c", [("t", "c")]),
      ("window_order", "root", "where_clause.this.this.this.high.over.order_by[0].this", "d", [("t", "d")])]),
    ("SELECT a FROM t WHERE a IN (1, CAST(ROW_NUMBER() OVER (PARTITION BY c) AS INT))"
     " AND EXISTS (SELECT 1 FROM u WHERE u.x = t.a)", "generic",
     [("filter", "root", "where_clause.this",
       "a IN (1, CAST(ROW_NUMBER() OVER (PARTITION BY c) AS INT)) AND EXISTS(SELECT 1 FROM u WHERE u.x = t.a)",
       [("t", "a"), ("t", "c")]),
      ("window_partition", "root", "where_clause.this.left.expressions[1].this.over.partition_by[0]", "c",
       [("t", "c")]),
      ("filter", "root.subqueries[0]", "where_clause.this", "u.x = t.a", [("u", "x"), ("t", "a")])]),
    ("SELECT a FROM t JOIN u ON t.a = -(SUM(u.b) FILTER (WHERE u.c LIKE 'x%'))", "postgresql",
     [("join", "root", "joins[0].on", "t.a = -(SUM(u.b) FILTER(WHERE u.c LIKE 'x%'))",
       [("t", "a"), ("u", "b"), ("u", "c")]),
      ("filter", "root", "joins[0].on.right.this.this.filter", "u.c LIKE 'x%'", [("u", "c")])]),
    ("SELECT a FROM t ORDER BY b DESC", "generic", [("order", "root", "order_by.expressions[0].this", "b", [("t", "b")])]),
    ("SELECT a FROM t ORDER BY 1", "generic", [("order", "root", "order_by.expressions[0].this", "1", [("t", "a")])]),
    ("SELECT STRING_AGG(a, ',' ORDER BY b) FROM t", "postgresql",
     [("aggregate_order", "root", "expressions[0].order_by[0].this", "b", [("t", "b")])]),
    ("SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY b) FROM t", "postgresql",
     [("aggregate_order", "root", "expressions[0].order_by[0].this", "b", [("t", "b")])]),
    ("SELECT a FROM t EXCEPT SELECT b FROM u", "generic",
     [("set_operation_filter", "root.branches[1]", "expressions[0]", "b", [("u", "b")])]),
    ("SELECT a FROM t UNION SELECT a FROM u WHERE c = 1", "generic",
     [("filter", "root.branches[1]", "where_clause.this", "c = 1", [("u", "c")])]),
    ("SELECT a FROM (SELECT a FROM t WHERE b = 1) AS d", "generic",
     [("filter", "root.derived[0]", "where_clause.this", "b = 1", [("t", "b")])]),
    ("WITH c AS (SELECT a FROM t WHERE b = 1) SELECT a FROM c", "generic",
     [("filter", "root.ctes[0]", "where_clause.this", "b = 1", [("t", "b")])]),
    # a qualified table named like a visible CTE is the table
    ("WITH u AS (SELECT x AS y FROM c) SELECT 1 FROM db.u WHERE u.y = 1", "generic",
     [("filter", "root", "where_clause.this", "u.y = 1", [("db.u", "y")])]),
    ("WITH u AS (SELECT x AS y FROM c) SELECT 1 FROM k.db.u WHERE y = 1", "generic",
     [("filter", "root", "where_clause.this", "y = 1", [("k.db.u", "y")])]),
]


@pytest.mark.parametrize("guard", [{}, {"maxAstNodes": 14}, {"maxAstDepth": 5}, {"maxAstNodes": 14, "maxAstDepth": 5}])
def test_column_use_texts_under_the_tightest_guard_the_query_passes(m, guard):
    # The analysis builds many more nodes than the query has: a limit below their count is
    # still met by each text's tree.
    sql = "SELECT a FROM t WHERE b + c * 2 > 1 AND d = 3"
    (use,) = m.analyze_query(sql, {"complexityGuard": guard})["columnUses"]
    assert use["expressionSql"] == "b + c * 2 > 1 AND d = 3"


@pytest.mark.parametrize("sql, dialect, expected", COLUMN_USES)
def test_column_uses_per_context(m, sql, dialect, expected):
    uses = m.analyze_query(sql, None, dialect)["columnUses"]
    got = [(u["context"], u["scopePath"], u["expressionPath"], u["expressionSql"],
            [(r["table"], r["column"]) for r in u["references"]]) for u in uses]
    assert got == expected


# Conditions of a query written inside a larger text (a subquery's in the condition holding it,
# a CTE's in its body): a name opening one is quoted where it would open a statement alone
NESTED_CONDITIONS = ["a = 1", "show = 1 AND show.x = 2", "show.x = 2 AND show = 1", "desc.x > 0",
                     "a = 1 /* c */", "CAST(a AS INT) > 0 OR b IS NULL", "NOT EXISTS(SELECT 1 FROM v WHERE show = a)"]
NESTED_CONDITION_PLACES = [
    # (query around the query, how many times it holds it)
    ("SELECT * FROM t WHERE EXISTS({q})", 1),
    ("SELECT * FROM t WHERE b IN ({q}) AND NOT EXISTS({q})", 2),
    ("WITH c AS ({q}) SELECT * FROM c WHERE c.a > 0", 1),
    ("WITH c AS ({q}), e AS (SELECT * FROM c WHERE EXISTS({q})) SELECT * FROM e", 2),
    ("SELECT * FROM ({q}) AS d WHERE d.a > 0", 1),
]


@pytest.mark.parametrize("dialect", ["generic", "postgresql", "mysql", "tsql", "oracle", "clickhouse", "athena",
                                     "teradata", "bigquery"])
@pytest.mark.parametrize("around, times", NESTED_CONDITION_PLACES)
@pytest.mark.parametrize("condition", NESTED_CONDITIONS)
def test_nested_condition_texts_are_those_written_alone(m, dialect, around, times, condition):
    query = f"SELECT a FROM u WHERE {condition} GROUP BY a HAVING {condition}"
    alone = [u["expressionSql"] for u in m.analyze_query(query, None, dialect)["columnUses"]]
    nested = m.analyze_query(around.format(q=query), None, dialect)["columnUses"]
    held = [u["expressionSql"] for u in nested if u["scopePath"] not in ("root", "root.ctes[1]")]
    assert held == alone * times


# Bare columns as use texts: names a target writes as they are, lowers, quotes, or reads otherwise
# (a statement's word opening the text, a keyword, Oracle's USER, a variable, a comment after it)
USE_COLUMNS = ["a", "Ab", "a$b", "_x1", "show", "desc", "user", "uid", "local", "true", "all", "select", '"q"',
               "a /* c */", "@v", "format", "values"]


@pytest.mark.parametrize("dialect", DIALECT_NAMES)
def test_bare_column_use_texts_are_the_columns_written_alone(m, dialect):
    for column in USE_COLUMNS:
        sql = f"SELECT 1 FROM t GROUP BY {column}"
        try:
            tree = m.parse_one(sql, dialect=dialect)
        except m.TrelvaneError:
            continue
        alone = [m.generate(e, dialect=dialect)[0] for e in tree.args["group_by"]["expressions"]]
        uses = m.analyze_query(sql, None, dialect)["columnUses"]
        assert [u["expressionSql"] for u in uses] == alone, column


NESTED_SUBQUERY_READS = [
    # (sql, upstream of each projection, references of each use): the one expression subquery
    # sits at or below the root level, and what reads its output is traced into it
    ("SELECT d.m FROM (SELECT (SELECT MAX(y) FROM u) AS m FROM t) AS d WHERE d.m > 1",
     [[("u", "y")]], [[("u", "y")]]),
    ("WITH c AS (SELECT (SELECT MAX(y) FROM u) AS m FROM t) SELECT m FROM c WHERE m > 1",
     [[("u", "y")]], [[("u", "y")]]),
    ("SELECT a FROM t UNION SELECT (SELECT MAX(y) FROM u) FROM u", [[("t", "a"), ("u", "y")]], []),
    ("SELECT (SELECT MAX(y) FROM u) AS m FROM t ORDER BY m", [[("u", "y")]], [[("u", "y")]]),
    ("SELECT d.a FROM (SELECT a FROM t) AS d WHERE d.a > 1", [[("t", "a")]], [[("t", "a")]]),
]


@pytest.mark.parametrize("sql, upstream, uses", NESTED_SUBQUERY_READS)
def test_reads_traced_into_expression_subqueries_at_any_level(m, sql, upstream, uses):
    result = m.analyze_query(sql, {"schema": schema(t="a, b", u="x, y")})
    assert [[(r["table"], r["column"]) for r in p["upstream"]] for p in result["projections"]] == upstream
    assert [[(r["table"], r["column"]) for r in u["references"]] for u in result["columnUses"]] == uses


# (sql, upstream of each projection as (table, column, confidence)): a derived table asked for
# several names answers each from the names it listed at the first ask, a repeated one too
DERIVED_NAMES = [
    ("SELECT d.y, d.x FROM (SELECT t.a AS x, t.b AS y, t.c AS X FROM t) AS d",
     [[("t", "b", "resolved")], [("d", "x", "unknown")]]),
    ('SELECT d.y, d."X" FROM (SELECT t.a AS x, t.b AS y, t.c AS "X" FROM t) AS d',
     [[("t", "b", "resolved")], [("t", "c", "resolved")]]),
    ("SELECT y, x FROM (SELECT t.a AS x, t.b AS y, t.c AS X FROM t) AS d WHERE x > 0 AND y > 0",
     [[("t", "b", "resolved")], [("d", "x", "unknown")]]),
]


@pytest.mark.parametrize("sql, upstream", DERIVED_NAMES)
def test_derived_table_names_read_one_after_another(m, sql, upstream):
    result = m.analyze_query(sql, {"schema": schema(t="a, b, c")})
    assert [[(r["table"], r["column"], r["confidence"]) for r in p["upstream"]]
            for p in result["projections"]] == upstream


STAR_AND_PLAIN = schema(t="*", u="a")
NAME_FORMS = [
    # (sql, options, [(table, column, confidence)] of the one use): output aliases and qualifiers
    # matched in the dialect's comparison form, whether or not the name folds
    ("SELECT b AS Total FROM t ORDER BY TOTAL", None, [("t", "b", "resolved")]),
    ("SELECT b AS x, c AS y, d AS Z FROM t ORDER BY z", None, [("t", "d", "resolved")]),
    ("SELECT b AS x, c AS X FROM t ORDER BY x", None, [(None, "x", "ambiguous")]),
    ("SELECT 1 FROM t WHERE T.b = 1", None, [("t", "b", "resolved")]),
    # PostgreSQL's quoted alias keeps its case: an unquoted tot names the input column, "Tot" the alias
    ('SELECT b AS "Tot" FROM t ORDER BY tot', {"dialect": "postgresql"}, [("t", "tot", "resolved")]),
    ('SELECT b AS "Tot" FROM t ORDER BY "Tot"', {"dialect": "postgresql"}, [("t", "b", "resolved")]),
    ('SELECT b AS Tot FROM t ORDER BY "tot"', {"dialect": "postgresql"}, [("t", "b", "resolved")]),
    ('SELECT b AS "TOT" FROM t ORDER BY tot', {"dialect": "snowflake"}, [("t", "b", "resolved")]),
    ('SELECT b AS "Tot" FROM t ORDER BY tot', {"dialect": "duckdb"}, [("t", "b", "resolved")]),
    # MySQL and T-SQL match aliases ignoring case, quoted or not
    ("SELECT b AS `Tot` FROM t ORDER BY tot", {"dialect": "mysql"}, [("t", "b", "resolved")]),
    ("SELECT b AS [Tot] FROM t ORDER BY tot", {"dialect": "tsql"}, [("t", "b", "resolved")]),
    # a quoted name and an unquoted one of a CTE are traced apart, in either order
    ('WITH c AS (SELECT x AS "A", y AS a FROM t) SELECT 1 FROM c WHERE "A" = 1 AND a = 2',
     {"dialect": "postgresql"}, [("t", "x", "resolved"), ("t", "y", "resolved")]),
    ('WITH c AS (SELECT y AS a, x AS "A" FROM t) SELECT 1 FROM c WHERE a = 2 AND "A" = 1',
     {"dialect": "postgresql"}, [("t", "y", "resolved"), ("t", "x", "resolved")]),
    # a schema table listing "*" lacks no column; one listing its names lacks the others
    ("SELECT 1 FROM t JOIN u ON t.zz = u.a AND u.zz = 1", {"schema": STAR_AND_PLAIN},
     [("t", "zz", "resolved"), ("u", "a", "resolved"), ("u", "zz", "unknown")]),
    # an alias after a star or an unnamed output, and one of a set operation's first branch
    ("SELECT *, b AS x FROM t ORDER BY x", {"schema": schema(t="a, b")}, [("t", "b", "resolved")]),
    ('SELECT a + 1, b AS "X" FROM t ORDER BY "X"', {"dialect": "postgresql", "schema": schema(t="a, b")},
     [("t", "b", "resolved")]),
    ("SELECT a AS x FROM t UNION SELECT b FROM u ORDER BY x", None, [("t", "a", "resolved"), ("u", "b", "resolved")]),
]


@pytest.mark.parametrize("sql, options, expected", NAME_FORMS)
def test_column_use_names_in_comparison_form(m, sql, options, expected):
    (use,) = m.analyze_query(sql, options)["columnUses"]
    assert [(r["table"], r["column"], r["confidence"]) for r in use["references"]] == expected


LISTED_TABLES = {"tables": [{"name": "u", "columns": [{"name": "a"}, {"name": "b"}]},
                            {"name": "s", "columns": [{"name": "*"}]}, {"name": "e", "columns": []}]}
QUALIFIED_READS = [
    # (sql, dialect, [(sourceName, column, confidence)] of the one use): a qualified column of a
    # schema table is looked up in the table's names in the dialect's comparison form; a table
    # listing "*" or nothing lacks no column, a column list on the source does not hide them
    ("SELECT 1 FROM u WHERE u.a = 1 AND u.A = 2 AND u.zz = 3", "generic",
     [("u", "a", "resolved"), ("u", "A", "resolved"), ("u", "zz", "unknown")]),
    ('SELECT 1 FROM u WHERE u."A" = 1 AND u."a" = 2 AND u.A = 3', "postgresql",
     [("u", "A", "unknown"), ("u", "a", "resolved"), ("u", "A", "resolved")]),
    ('SELECT 1 FROM u WHERE u."A" = 1 AND u."a" = 2 AND u.zz = 3', "duckdb",
     [("u", "A", "resolved"), ("u", "a", "resolved"), ("u", "zz", "unknown")]),
    ('SELECT 1 FROM u WHERE u."A" = 1 AND u.zz = 2', "snowflake", [("u", "A", "resolved"), ("u", "zz", "unknown")]),
    ("SELECT 1 FROM u AS x(p, q) WHERE x.a = 1 AND x.p = 1", "postgresql",
     [("u", "a", "resolved"), ("x", "p", "unknown")]),
    ("SELECT 1 FROM s JOIN e ON s.zz = e.zz", "generic", [("s", "zz", "resolved"), ("e", "zz", "unknown")]),
    ("SELECT 1 FROM u JOIN u AS v ON u.zz = v.a", "generic", [("u", "zz", "unknown"), ("u", "a", "resolved")]),
    ("SELECT 1 FROM u WHERE nope.a = 1 AND a.b = 2", "generic", [("nope", "a", "unknown"), ("u", "a", "resolved")]),
    # a qualifier no source of the subquery has names the enclosing query's
    ("SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM u AS w WHERE u.zz = w.a AND U.b = 1)", "postgresql",
     [("u", "zz", "unknown"), ("u", "a", "resolved"), ("u", "b", "resolved")]),
]


@pytest.mark.parametrize("sql, dialect, expected", QUALIFIED_READS)
def test_qualified_columns_of_schema_tables(m, sql, dialect, expected):
    use = m.analyze_query(sql, {"schema": LISTED_TABLES, "dialect": dialect})["columnUses"][-1]
    assert [(r["sourceName"], r["column"], r["confidence"]) for r in use["references"]] == expected


SOURCE_OR_ALIAS = [
    # (sql, [(table, column)] of each use): GROUP BY and HAVING read a source column before an
    # output alias of its name, ORDER BY the alias; a name no source of a subquery lists is the
    # enclosing query's
    ("SELECT a AS b FROM t GROUP BY b", [[("t", "b")]]),
    ("SELECT a AS b FROM t ORDER BY b", [[("t", "a")]]),
    ("SELECT a AS c FROM t GROUP BY c HAVING c > 1", [[("t", "a")], [("t", "a")]]),
    ("SELECT a AS b FROM t GROUP BY a HAVING b > 1", [[("t", "a")], [("t", "b")]]),
    ("SELECT x AS a FROM t JOIN u ON t.a = u.x GROUP BY a", [[("t", "a"), ("u", "x")], [("t", "a")]]),
    ("SELECT t.a AS x FROM t JOIN u ON t.a = u.x GROUP BY x", [[("t", "a"), ("u", "x")], [("u", "x")]]),
    ("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u GROUP BY a)", [[], [("t", "a")]]),
    ("SELECT a FROM t WHERE EXISTS (SELECT x AS a FROM u GROUP BY a)", [[], [("u", "x")]]),
]


@pytest.mark.parametrize("sql, expected", SOURCE_OR_ALIAS)
def test_grouping_names_read_a_source_column_before_an_alias(m, sql, expected):
    uses = m.analyze_query(sql, {"schema": schema(t="a, b", u="x")})["columnUses"]
    assert [[(r["table"], r["column"]) for r in u["references"]] for u in uses] == expected


# Without a schema an output without a name keeps its place: the names after it read their own
# expressions, in a SELECT and in a set operation's first branch.
UNNAMED_BEFORE = [
    ("SELECT a + 1, b FROM t GROUP BY b", [("t", "b")]),
    ("SELECT a + 1, b AS x FROM t ORDER BY x", [("t", "b")]),
    ("SELECT a + 1, b AS x, t.* FROM t ORDER BY x", [("t", "b")]),
    ("SELECT f(a) AS (p, q), b AS x FROM t ORDER BY x", [("t", "b")]),
    ("SELECT a + 1, b AS x FROM t UNION SELECT 1, 2 ORDER BY x", [("t", "b")]),
]


@pytest.mark.parametrize("sql, expected", UNNAMED_BEFORE)
def test_a_name_after_an_unnamed_output_reads_its_own_column(m, sql, expected):
    [use] = m.analyze_query(sql)["columnUses"]
    assert [(r["table"], r["column"]) for r in use["references"]] == expected


@pytest.mark.parametrize("tables", [3, 20])
def test_qualifiers_name_their_sources_in_few_and_many(m, tables):
    # a qualifier in another case, one naming the enclosing query's source, one naming none
    names = ", ".join(f"t{i}" for i in range(tables))
    sql = (f"SELECT 1 FROM {names} JOIN u ON T0.a = u.x WHERE t{tables - 1}.b = 1"
           " AND EXISTS (SELECT 1 FROM v WHERE v.y = T1.a AND v.y = nope.a)")
    uses = m.analyze_query(sql, {"dialect": "postgresql"})["columnUses"]
    assert [[(r["sourceName"], r["column"], r["confidence"]) for r in u["references"]] for u in uses] == [
        [("t0", "a", "resolved"), ("u", "x", "resolved")],
        [(f"t{tables - 1}", "b", "resolved")],
        [("v", "y", "resolved"), ("t1", "a", "resolved"), ("v", "y", "resolved"), ("nope", "a", "unknown")]]


@pytest.mark.parametrize("columns", [["b", "a", "b", "a", "c"], [f"c{i % 9}" for i in range(30)]])
def test_upstream_lists_each_column_once(m, columns):
    # short lists and those past the length where the duplicates are found by hashing
    (projection,) = m.analyze_query(f"SELECT {' + '.join(columns)} FROM t")["projections"]
    upstream = [r["column"] for r in projection["upstream"]]
    assert sorted(upstream) == sorted(set(columns))


def test_column_use_paths_of_many_digit_positions(m):
    sql = "SELECT a FROM t ORDER BY " + ", ".join(f"c{i}" for i in range(12))
    paths = [use["expressionPath"] for use in m.analyze_query(sql)["columnUses"]]
    assert paths == [f"order_by.expressions[{i}].this" for i in range(12)]


def unspanned(references):
    return [{k: v for k, v in r.items() if k != "span"} for r in references]


# Columns of a CTE read in one condition, more than a scope finds by scanning what it traced,
# some twice and quoted: each reads the column of t it renames, as it does read alone.
TRACED = {**{f"x{i}": f"p{i}" for i in range(20)}, '"A"': "y", "a": "z", '"x3"': "p3"}
TRACED_READS = [*TRACED, "x3", "x0"]


@pytest.mark.parametrize("count", [3, len(TRACED_READS)])
def test_many_columns_traced_in_one_scope_read_as_each_alone(m, count):
    reads = TRACED_READS[-count:]
    query = ("WITH c AS (SELECT " + ", ".join(f"p{i} AS x{i}" for i in range(20)) + ', y AS "A", z AS a FROM t) '
             "SELECT 1 FROM c WHERE {} > 0")
    options = {"dialect": "postgresql"}
    (use,) = m.analyze_query(query.format(" + ".join(reads)), options)["columnUses"]
    assert [(r["table"], r["column"]) for r in use["references"]] == [("t", TRACED[read]) for read in reads]
    alone = [r for read in reads for r in m.analyze_query(query.format(read), options)["columnUses"][0]["references"]]
    assert unspanned(use["references"]) == unspanned(alone)


# (schema, the references of the filter) An unqualified name no source lists is read from the
# one source whose columns are not known, and from none when all of them are.
OPEN_SOURCE_READS = [
    (schema(a="x", b="y"), [("a", "x", "resolved"), ("b", "y", "resolved"), (None, "z", "unknown")]),
    (schema(a="x"), [(None, "x", "unknown"), ("b", "y", "resolved"), ("b", "z", "resolved")]),
    (schema(a="x", b="*"), [(None, "x", "unknown"), ("b", "y", "resolved"), ("b", "z", "resolved")]),
    (schema(a="x", b="y, x"), [(None, "x", "ambiguous"), ("b", "y", "resolved"), (None, "z", "unknown")]),
]


@pytest.mark.parametrize("tables, references", OPEN_SOURCE_READS)
def test_a_name_no_source_lists_is_read_from_the_open_source(m, tables, references):
    (use,) = m.analyze_query("SELECT 1 FROM a, b WHERE x = y AND z = 1", {"schema": tables})["columnUses"]
    assert [(r.get("table"), r["column"], r["confidence"]) for r in use["references"]] == references


def test_each_of_many_subqueries_reads_its_own_sources(m):
    # more scopes than a statement's levels are found by scanning
    sql = "SELECT a FROM t WHERE " + " AND ".join(f"a > (SELECT MAX(v) FROM u{i} WHERE w{i} > 1)" for i in range(20))
    uses = m.analyze_query(sql)["columnUses"]
    reads = {use["scopePath"]: [(r["table"], r["column"]) for r in use["references"]] for use in uses[1:]}
    assert reads == {f"root.subqueries[{i}]": [(f"u{i}", f"w{i}")] for i in range(20)}


@pytest.mark.parametrize("sql", [
    "SELECT a FROM t WHERE b > 1 GROUP BY c",
    # offsets on both sides of where the ints of small numbers stop being kept
    "SELECT a FROM t WHERE " + " AND ".join(f"c{i} > {i}" for i in range(700)),
])
def test_column_use_spans_point_into_the_text(m, sql):
    # twice: the second call copies the spans' dicts kept from the first, more than are kept
    for _ in range(2):
        for use in m.analyze_query(sql)["columnUses"]:
            for reference in use["references"]:
                assert sql[reference["span"]["start"]:reference["span"]["end"]] == reference["column"]
            if "span" in use:
                assert sql[use["span"]["start"]:use["span"]["end"]] == use["expressionSql"]


def test_natural_join_without_a_schema_reads_unknown_columns(m):
    (use,) = m.analyze_query("SELECT a FROM t NATURAL JOIN u")["columnUses"]
    assert (use["context"], use["expressionPath"]) == ("join", "joins[0].natural")
    assert {r["confidence"] for r in use["references"]} == {"unknown"}


# ---- deep and wide statements ---------------------------------------------------------------------

@pytest.mark.parametrize("program", [
    # 3,000 nested derived tables
    '"SELECT a FROM " + "(SELECT a FROM " * 3000 + "t" + ") AS x" * 3000',
    # a chain of 3,000 set operations
    '" UNION ALL ".join(["SELECT a FROM t"] * 3000)',
    # 3,000 nested scalar subqueries
    '"SELECT " + "(SELECT " * 3000 + "1" + ")" * 3000',
    # 2,000 joins
    '"SELECT t0.a FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.a = t{i - 1}.a" for i in range(1, 2001))',
    # 3,000 nested CTEs
    '"WITH " + ", ".join(f"c{i} AS (SELECT a FROM {\'c\' + str(i - 1) if i else \'t\'})" for i in range(3000)) + '
    '" SELECT a FROM c2999"',
])
def test_deep_and_wide_statements_finish_or_fail_with_a_code(isolated, program):
    out = isolated(f"""
        sql = {program}
        try:
            result = m.analyze_query(sql, complexity_guard=NO_LIMITS)
            print("ok", len(result["projections"]))
        except m.TrelvaneError as e:
            print("error", str(e)[:80])
    """)
    assert out.startswith("ok") or "E_GUARD" in out or "budget" in out, out


def test_a_wide_select_keeps_every_column_in_its_place(m):
    # Past a few columns a SELECT's outputs are looked up, not scanned: a repeated column, a
    # star between columns and the columns after it keep their places, names and reads.
    first, last = [f"c{i}" for i in range(120)], [f"d{i}" for i in range(120)]
    sql = "SELECT " + ", ".join(first) + ", c7 AS again, c7, t.*, " + ", ".join(last) + " FROM t"
    got = m.analyze_query(sql)["projections"]
    names = first + ["again", "c7", "*"] + last
    assert [(p["index"], p["name"]) for p in got] == list(enumerate(names))
    assert [[r["column"] for r in p["upstream"]] for p in got] == [[n] for n in first + ["c7", "c7", "*"] + last]
    assert [p["isStar"] for p in got] == [name == "*" for name in names]


def test_a_wide_select_reads_only_the_aliases_before_each_column(m):
    # p0 reads the table's column: the alias p0 comes after it.
    pad = ", ".join(f"p{i}" for i in range(40))
    got = m.analyze_query(f"SELECT t.x AS a, a + 1 AS b, {pad}, b * 2 AS c, a AS p0 FROM t")["projections"]
    reads = {(p["index"], p["name"]): [(r["table"], r["column"]) for r in p["upstream"]] for p in got}
    assert reads[(2, "p0")] == [("t", "p0")] and reads[(3, "p1")] == [("t", "p1")]
    assert reads[(1, "b")] == reads[(42, "c")] == reads[(43, "p0")] == [("t", "x")]


PAD = [f"p{i}" for i in range(40)]


# (dialect, query whose {reads} read the padded query, each read and the columns it reads) The
# padding columns make both queries wide; each read of the wide query gives what it gives read
# alone. A read the query does not answer (a repeated name, one a column list hid, one no
# output has) stays a read of the query.
WIDE_READS = [
    ("postgres", "SELECT {reads} FROM (SELECT x AS a, y AS \"A\", u.b, 1 + 2, z AS dup, w AS dup, {pad} FROM u) AS d",
     {"a": ["u.x"], "\"A\"": ["u.y"], "b": ["u.b"], "d.b": ["u.b"], "dup": ["d.dup"], "d.missing": ["d.missing"],
      "p3": ["u.p3"]}),
    ("generic", "SELECT {reads} FROM (SELECT u.x AS a, *, {pad} FROM u) AS d",
     {"a": ["u.x"], "p1": ["u.p1"], "d.through_star": ["u.through_star"]}),
    # The list renames the first outputs: x is no longer seen, y is.
    ("generic", "WITH c(k, " + ", ".join(f"q{i}" for i in range(40)) + ") AS (SELECT x, {pad}, y FROM t) "
     "SELECT {reads} FROM c", {"k": ["t.x"], "q5": ["t.p5"], "x": ["c.x"], "y": ["t.y"], "c.q39": ["t.p39"]}),
    ("postgres", "SELECT {reads} FROM (SELECT x, {pad} FROM t) AS d(\"K\", " + ", ".join(f"q{i}" for i in range(40))
     + ")", {"\"K\"": ["t.x"], "k": ["d.k"], "q3": ["t.p3"]}),
    ("generic", "SELECT {reads} FROM (SELECT a, b, {pad} FROM t UNION SELECT c, d, {pad} FROM u) AS s",
     {"a": ["t.a", "u.c"], "s.b": ["t.b", "u.d"], "p2": ["t.p2", "u.p2"], "c": ["s.c"]}),
]


@pytest.mark.parametrize("dialect, template, reads", WIDE_READS)
def test_reads_of_a_wide_query_match_as_each_read_alone(m, dialect, template, reads):
    options = {"dialect": "postgresql" if dialect == "postgres" else dialect}
    pad = ", ".join(PAD)
    wide = m.analyze_query(template.format(reads=", ".join([*reads, *PAD]), pad=pad), options)["projections"]
    assert [[f"{r['table']}.{r['column']}" for r in p["upstream"]] for p in wide[:len(reads)]] == list(reads.values())
    for index, read in enumerate(reads):
        alone = m.analyze_query(template.format(reads=read, pad=pad), options)["projections"][0]
        assert {**wide[index], "index": 0} == alone, read


def test_nullability_read_through_a_wide_query(m):
    # A repeated name leaves its read untraced and its nullability unknown.
    pad = ", ".join(PAD)
    sql = (f"WITH c AS (SELECT t.x AS a, t.y AS b, t.y AS b, 1 AS n, NULL AS z, 2 AS d, 3 AS d, {pad} FROM t) "
           f"SELECT c.a, c.b, c.n, c.z, c.d, c.p7, {pad} FROM c")
    got = m.analyze_query(sql)["projections"][:6]
    assert [[(r["sourceName"], r["column"]) for r in p["upstream"]] for p in got] == [
        [("t", "x")], [("c", "b")], [("c", "n")], [("c", "z")], [("c", "d")], [("t", "p7")]]
    assert [p["nullability"] for p in got] == ["unknown", "unknown", "non_null", "nullable", "unknown", "unknown"]


def test_a_wide_union_by_name_pairs_its_columns_by_name(m):
    # A column one side lacks is padded with NULL; the pairs keep the left side's order.
    pad = ", ".join(PAD)
    union = f"SELECT t.a, t.b, {pad} FROM t UNION BY NAME SELECT u.c, u.b, {pad} FROM u"
    got = m.analyze_query(union, {"dialect": "duckdb"})["projections"]
    assert [p["name"] for p in got] == ["a", "b", *PAD, "c"]
    rows = [([(r["table"], r["column"]) for r in p["upstream"]], p["nullability"]) for p in got]
    assert rows[:3] + rows[-1:] == [([("t", "a")], "nullable"), ([("t", "b"), ("u", "b")], "unknown"),
                                    ([("t", "p0"), ("u", "p0")], "unknown"), ([("u", "c")], "nullable")]
    read = m.analyze_query(f"SELECT s.c, s.a, s.p5 FROM ({union}) AS s", {"dialect": "duckdb"})["projections"]
    assert [[(r["table"], r["column"]) for r in p["upstream"]] for p in read] == [
        [("u", "c")], [("t", "a")], [("t", "p5"), ("u", "p5")]]


CHAINED_BY_NAME = [
    # (sql, [(name, columns it is read from, nullability)]): every column is non-null in the
    # schema, so a nullable one is padded on some branch.
    ("((SELECT a, b, x FROM t) UNION BY NAME SELECT b, y, a FROM u) UNION ALL BY NAME SELECT z, a, x FROM v",
     [("a", ["t.a", "u.a", "v.a"], "non_null"), ("b", ["t.b", "u.b"], "nullable"), ("x", ["t.x", "v.x"], "nullable"),
      ("y", ["u.y"], "nullable"), ("z", ["v.z"], "nullable")]),
    # The chain on the right: the left side's order, then the names it adds; u lacks x.
    ("SELECT x, a FROM t UNION BY NAME (SELECT y, a FROM u UNION BY NAME SELECT a, x FROM v)",
     [("x", ["t.x", "v.x"], "nullable"), ("a", ["t.a", "u.a", "v.a"], "non_null"), ("y", ["u.y"], "nullable")]),
    # A positional level under a BY NAME one pairs its own columns by position.
    ("(SELECT a, b FROM t UNION ALL SELECT b, a FROM u) UNION BY NAME SELECT b, z FROM v",
     [("a", ["t.a", "u.b"], "nullable"), ("b", ["t.b", "u.a", "v.b"], "non_null"), ("z", ["v.z"], "nullable")]),
]


def read_columns(projection):
    return sorted(f"{r['table']}.{r['column']}" for r in projection["upstream"])


@pytest.mark.parametrize("sql,expected", CHAINED_BY_NAME)
def test_a_chained_union_by_name_pairs_each_level_by_name(m, sql, expected):
    tables = schema(t="a!, b!, x!", u="a!, b!, y!", v="a!, b!, x!, z!")
    got = projections(m, sql, dialect="duckdb", schema=tables)
    assert [(p["index"], p["name"], read_columns(p), p["nullability"]) for p in got] == [
        (i, *row) for i, row in enumerate(expected)]
    names = [c["name"] for c in m.output_columns(sql, "duckdb")["columns"]]
    assert names == [name for name, _, _ in expected]
    # Read back through a derived table, in another order.
    read = projections(m, f"SELECT s.{names[-1]}, s.{names[0]} FROM ({sql}) AS s", dialect="duckdb", schema=tables)
    assert [read_columns(p) for p in read] == [expected[-1][1], expected[0][1]]


# ---- the TPC-H and TPC-DS queries -------------------------------------------------------------------

def schema_columns(tables):
    return {t["name"]: {c["name"] for c in t["columns"]} for t in tables["tables"]}


def lineage_tables(node, seen=None):
    seen = set() if seen is None else seen
    if id(node) in seen:
        return set()
    seen.add(id(node))
    tables = {node["source"]["table"]["name"]["name"]} if node["source_kind"] == "table" and not node["downstream"] else set()
    for child in node["downstream"]:
        tables |= lineage_tables(child, seen)
    return tables


def check_corpus_projections(result, columns, name):
    """Every reference is resolved; one that reaches a table names a column the schema gives it.
    A derived table's or CTE's column that reads no table (a literal, COUNT(*)) ends there."""
    for projection in result["projections"]:
        for reference in projection["upstream"]:
            where = (name, projection["name"], reference)
            assert reference["confidence"] == "resolved", where
            if reference["column"] == "*":
                continue
            assert reference["sourceKind"] in ("table", "derived_table", "cte"), where
            if reference["sourceKind"] == "table":
                assert reference["column"] in columns[reference["table"]], where


@pytest.mark.skipif(not TPCH, reason="the TPC-H corpus is not beside the repository")
def test_tpch_queries_with_the_schema(m):
    columns = schema_columns(TPCH_SCHEMA)
    for path in TPCH:
        sql, name = read_query(path), os.path.basename(path)
        result = m.analyze_query(sql, {"schema": TPCH_SCHEMA, "dialect": "spark"})
        check_corpus_projections(result, columns, name)
        written_names = {c.get("name") for c in m.output_columns(sql, "spark")["columns"]}
        for ordinal, projection in enumerate(result["projections"]):
            upstream = {r["table"] for r in projection["upstream"] if r["sourceKind"] == "table"}
            assert upstream == lineage_tables(m.lineage_at_with_schema(ordinal, sql, TPCH_SCHEMA, "spark")), \
                (name, projection["name"])
            if projection["name"] in written_names:
                assert set(m.source_tables(projection["name"], sql, "spark")) <= upstream, (name, projection["name"])
        assert {t["name"] for t in result["baseTables"]} <= set(columns), name


@pytest.mark.skipif(not TPCDS, reason="the TPC-DS corpus is not beside the repository")
def test_tpcds_queries_with_the_schema(m):
    columns = schema_columns(TPCDS_SCHEMA)
    for path in TPCDS:
        result = m.analyze_query(read_query(path), {"schema": TPCDS_SCHEMA, "dialect": "spark"})
        check_corpus_projections(result, columns, os.path.basename(path))


def test_a_quoted_cte_name_is_not_hidden_by_one_that_only_folds_alike(m):
    sql = 'WITH "C" AS (SELECT a FROM t), c AS (SELECT b FROM t) SELECT * FROM "C", c'
    result = m.analyze_query(sql, {"schema": schema(t="a, b"), "dialect": "postgresql"})
    assert [(p["name"], [(u["table"], u["column"]) for u in p["upstream"]]) for p in result["projections"]] == [
        ("a", [("t", "a")]), ("b", [("t", "b")])]


def test_relations_whose_name_and_alias_bytes_run_alike_stay_apart(m):
    # quoted names may hold any byte: a name and an alias never run into each other
    relations = m.analyze_query('SELECT 1 FROM "a\x00\x01b" AS c, "a" AS "b\x00\x01c"')["relations"]
    assert sorted((r["name"], r["alias"]) for r in relations) == [("a", "b\x00\x01c"), ("a\x00\x01b", "c")]
