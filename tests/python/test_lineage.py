"""Column lineage from Python: the trees of lineage and lineage_at (with and without a schema),
output_columns, source_tables, their errors, and oracles over the TPC-H and TPC-DS queries."""

import glob
import os

import pytest
from engines import tpcds_fixture
from fixtures.tpch_schema import TPCH_SCHEMA

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
TPCH = sorted(glob.glob(os.path.join(CORPUS, "tpch", "q*.sql")))
TPCDS = sorted(glob.glob(os.path.join(CORPUS, "tpcds", "q*.sql")))
# TPC-H column prefixes name their tables.
TPCH_PREFIXES = {"r": "region", "n": "nation", "p": "part", "s": "supplier", "ps": "partsupp", "c": "customer",
                 "o": "orders", "l": "lineitem"}


def shape(node):
    """(name, source_kind, children) all the way down; a set branch adds its operator and ordinal."""
    children = tuple(shape(child) for child in node["downstream"])
    if "set_branch" in node:
        branch = node["set_branch"]
        return (node["name"], node["source_kind"], (branch["operator"], branch["ordinal"], branch["all"]), children)
    return (node["name"], node["source_kind"], children)


def leaves(node, seen=None):
    """Each distinct leaf once: results share nodes reached along several paths."""
    seen = set() if seen is None else seen
    if id(node) in seen:
        return []
    seen.add(id(node))
    if not node["downstream"]:
        return [node]
    return [leaf for child in node["downstream"] for leaf in leaves(child, seen)]


def without_spans(value):
    if isinstance(value, dict):
        return {k: without_spans(v) for k, v in value.items() if k != "span"}
    if isinstance(value, list):
        return [without_spans(v) for v in value]
    return value


def read_query(path):
    with open(path) as f:
        return f.read().strip().rstrip(";")


TREES = [
    # (column or ordinal, sql, dialect, expected shape)
    (0, "SELECT a, b FROM t", "generic", ("a", "root", (("t.a", "table", ()),))),
    ("c", "SELECT a AS b, b + 1 AS c FROM t", "generic", ("c", "root", (("t.a", "table", ()),))),
    ("x", "SELECT * FROM t", "generic", ("x", "root", (("t.x", "table", ()),))),
    ("a", "WITH c AS (SELECT a FROM t) SELECT x.a FROM c AS x", "generic",
     ("a", "root", (("a", "cte", (("t.a", "table", ()),)),))),
    ("a", "SELECT d.a FROM (SELECT a FROM t) AS d", "generic",
     ("a", "root", (("a", "derived_table", (("t.a", "table", ()),)),))),
    ("x", "SELECT d.x FROM (SELECT a FROM t) AS d(x)", "generic",
     ("x", "root", (("x", "derived_table", (("t.a", "table", ()),)),))),
    ("x", "WITH c(x) AS (SELECT a FROM t) SELECT x FROM c", "generic",
     ("x", "root", (("x", "cte", (("t.a", "table", ()),)),))),
    ("b", "WITH c AS (SELECT a FROM t) SELECT c.b FROM c", "generic", ("b", "root", (("c.b", "cte", ()),))),
    ("b", "WITH c AS (SELECT a, b FROM t) SELECT * FROM c", "generic",
     ("b", "root", (("b", "cte", (("t.b", "table", ()),)),))),
    ("n", "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", "generic",
     ("n", "root", (("n", "cte", (("n", "root", ("union", 0, True), ()),
                                  ("?", "root", ("union", 1, True), (("r.n", "cte", ()),)))),))),
    ("a", "SELECT a FROM t UNION ALL SELECT b FROM u", "generic",
     ("a", "root", (("a", "root", ("union", 0, True), (("t.a", "table", ()),)),
                    ("b", "root", ("union", 1, True), (("u.b", "table", ()),))))),
    (0, "SELECT a FROM t EXCEPT SELECT b FROM u", "generic",
     ("_0", "root", (("a", "root", ("except", 0, False), (("t.a", "table", ()),)),
                     ("b", "root", ("except", 1, False), (("u.b", "table", ()),))))),
    ("a", "SELECT a, b FROM t UNION BY NAME SELECT b, a FROM u", "duckdb",
     ("a", "root", (("a", "root", ("union", 0, False), (("t.a", "table", ()),)),
                    ("a", "root", ("union", 1, False), (("u.a", "table", ()),))))),
    ("v", "SELECT v FROM t, UNNEST(t.arr) AS u(v)", "generic",
     ("v", "root", (("_0.v", "virtual", (("t.arr", "table", ()),)),))),
    ("v", "SELECT v FROM t LATERAL VIEW EXPLODE(t.arr) e AS v", "hive",
     ("v", "root", (("_0.v", "virtual", (("t.arr", "table", ()),)),))),
    ("a", "SELECT * FROM t PIVOT(SUM(v) FOR k IN ('a', 'b')) AS p", "snowflake",
     ("a", "root", (("t.v", "table", ()),))),
    ("b_s", "SELECT * FROM t PIVOT(SUM(v) AS s, MAX(w) FOR k IN ('a', 'b')) AS p", "snowflake",
     ("b_s", "root", (("t.v", "table", ()),))),
    ("a_max(w)", "SELECT * FROM t PIVOT(SUM(v) AS s, MAX(w) FOR k IN ('a', 'b')) AS p", "snowflake",
     ("a_max(w)", "root", (("t.w", "table", ()),))),
    ("x", "SELECT * FROM (SELECT id, k, v FROM t) PIVOT(SUM(v) FOR k IN ('a', 'b')) AS p(x, y, z)", "snowflake",
     ("x", "root", (("id", "root", (("t.id", "table", ()),)),))),
    ("val", "SELECT val FROM t UNPIVOT(val FOR name IN (a, b))", "snowflake",
     ("val", "root", (("t.a", "table", ()), ("t.b", "table", ())))),
    # A query held bare in a call has no scope to trace: the column says it reads an unknown.
    ("a", "SELECT ARRAY(SELECT a FROM t) AS a", "generic", ("a", "root", (("?", "unknown", ()),))),
    # Reads that cannot be traced stay in the tree as unknown steps.
    ("m", "SELECT (SELECT * FROM u) AS m FROM t", "generic", ("m", "root", (("?", "unknown", ()),))),
    ("a", "SELECT a FROM t UNION SELECT * FROM u", "generic",
     ("a", "root", (("a", "root", ("union", 0, False), (("t.a", "table", ()),)),
                    ("?", "unknown", ("union", 1, False), ())))),
    ("v", "SELECT v FROM t1, t2, UNNEST(arr) AS u(v)", "generic",
     ("v", "root", (("_0.v", "virtual", (("arr", "unknown", ()),)),))),
    ("m", "SELECT (SELECT max(y) FROM u) AS m FROM t", "generic",
     ("m", "root", (("?", "root", (("u.y", "table", ()),)),))),
    # A qualifier of an enclosing query is traced there, not made a table of its own.
    ("m", "SELECT (SELECT o.x + u.y FROM u) AS m FROM orders o", "generic",
     ("m", "root", (("?", "root", (("u.y", "table", ()), ("o.x", "table", ()))),))),
    # Without a schema an unqualified column of several sources, or an unknown qualifier, is unknown.
    ("a", "SELECT a FROM t1, t2", "generic", ("a", "root", (("a", "unknown", ()),))),
    ("a", "SELECT z.a FROM t", "generic", ("a", "root", (("z.a", "unknown", ()),))),
    ("A", 'SELECT "A" FROM t', "postgres", ("A", "root", (("t.A", "table", ()),))),
    ("a", 'SELECT "A" FROM t', "postgres", ("a", "root", (("t.A", "table", ()),))),
    ("x", "SELECT x FROM t LEFT SEMI JOIN u ON t.k = u.k", "spark", ("x", "root", (("t.x", "table", ()),))),
]


@pytest.mark.parametrize("target, sql, dialect, expected", TREES)
def test_lineage_trees(m, target, sql, dialect, expected):
    tree = m.lineage_at(target, sql, dialect) if isinstance(target, int) else m.lineage(target, sql, dialect)
    assert shape(tree) == expected


def test_node_dicts_keep_their_key_order_and_leave_absent_keys_out(m):
    tree = m.lineage("a", "SELECT x.a FROM s.t AS x UNION SELECT b FROM u")
    assert list(tree) == ["name", "expression", "source", "downstream", "source_name", "source_kind",
                          "reference_node_name"]
    branch = tree["downstream"][0]
    assert list(branch) == ["name", "expression", "source", "downstream", "source_name", "source_kind", "set_branch",
                            "reference_node_name"]
    leaf = branch["downstream"][0]
    assert (leaf["name"], leaf["source_name"], leaf["source_alias"]) == ("x.a", "s.t", "x")
    assert list(leaf)[6] == "source_alias"
    assert leaf["expression"] == without_spans(m.parse_one("x.a").to_dict())
    assert without_spans(leaf["source"]) == without_spans(m.parse_one("SELECT 1 FROM s.t AS x").find("table").to_dict())
    # Every source is its scope's whole query.
    sql = "SELECT x.a FROM s.t AS x UNION SELECT b FROM u"
    assert tree["source"] == m.parse_one(sql).to_dict()
    assert without_spans(branch["source"]) == without_spans(m.parse_one("SELECT x.a FROM s.t AS x").to_dict())


def test_bare_star_has_one_step_per_source(m):
    tree = m.lineage("*", "SELECT * FROM t AS x JOIN u ON x.k = u.k")
    steps = sorted((c["name"], c["source_name"], c.get("source_alias")) for c in tree["downstream"])
    assert steps == [("u.*", "u", None), ("x.*", "t", "x")]
    assert [c["name"] for c in m.lineage("*", "SELECT x.* FROM t AS x JOIN u ON x.k = u.k")["downstream"]] == ["x.*"]


@pytest.mark.parametrize("call, message, reason, column, ordinal", [
    (lambda m: m.lineage_at(2, "SELECT a, b FROM t"), "Cannot resolve output ordinal 2: not found", "not_found", None, 2),
    (lambda m: m.lineage("a", "SELECT a, a FROM t"), "Cannot resolve column 'a': ambiguous", "ambiguous", "a", None),
    (lambda m: m.lineage("x", "SELECT * FROM t, u"),
     "Cannot resolve column 'x': indeterminate because an output wildcard could not be expanded", "indeterminate", "x",
     None),
    (lambda m: m.lineage_at(1, "SELECT *, a FROM t, u"),
     "Cannot resolve output ordinal 1: indeterminate because an output wildcard could not be expanded",
     "indeterminate", None, 1),
    (lambda m: m.lineage("x", "SELECT * FROM t UNION SELECT * FROM u"),
     "Cannot resolve column 'x': indeterminate because an output wildcard could not be expanded", "indeterminate", "x",
     None),
    (lambda m: m.lineage("b", "SELECT a FROM t UNION ALL SELECT b FROM u"), "Cannot resolve column 'b': not found",
     "not_found", "b", None),
    (lambda m: m.lineage("x", "SELECT t.*, u.* FROM t JOIN u ON t.k = u.k"),
     "Cannot resolve column 'x': indeterminate because an output wildcard could not be expanded", "indeterminate", "x",
     None),
    (lambda m: m.lineage("x", 'SELECT * FROM "T"'),
     "Cannot resolve column 'x': indeterminate because an output wildcard could not be expanded", "indeterminate", "x",
     None),
    (lambda m: m.source_tables("q", "SELECT a FROM t"), "Cannot resolve column 'q': not found", "not_found", "q", None),
])
def test_column_resolution_errors(m, call, message, reason, column, ordinal):
    with pytest.raises(m.ColumnResolutionError) as caught:
        call(m)
    assert str(caught.value) == message
    assert (caught.value.reason, caught.value.column, caught.value.ordinal) == (reason, column, ordinal)
    assert isinstance(caught.value, m.TranspileError)


def test_argument_and_statement_errors(m):
    with pytest.raises(OverflowError):
        m.lineage_at(-1, "SELECT a FROM t", "no-such-dialect")
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        m.lineage("a", "SELECT a FROM t", "nope")
    with pytest.raises(TypeError, match="dialect"):
        m.lineage("a", "SELECT a FROM t", None)
    for sql, count in [("SELECT 1; SELECT 2", 2), ("", 0)]:
        with pytest.raises(m.ParseError, match=f"^Expected 1 statement, found {count}$"):
            m.lineage("a", sql)
    with pytest.raises(m.TranspileError, match="^Invalid input: column resolution requires a SELECT expression$"):
        m.lineage("a", "DELETE FROM t")


# ---- with a schema ---------------------------------------------------------------------------

SCHEMA = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "k", "type": "INT"}]},
                     {"name": "u", "columns": [{"name": "b", "type": "TEXT"}, {"name": "k", "type": "INT"}]}]}


@pytest.mark.parametrize("target, sql, expected", [
    # stars are expanded against the schema, bare and qualified, and through a CTE
    ("b", "SELECT * FROM t JOIN u ON t.k = u.k", ("b", "root", (("u.b", "table", ()),))),
    (2, "SELECT * FROM t JOIN u ON t.k = u.k", ("b", "root", (("u.b", "table", ()),))),
    ("a", "SELECT x.* FROM t AS x JOIN u ON x.k = u.k", ("a", "root", (("x.a", "table", ()),))),
    ("b", "WITH c AS (SELECT * FROM t JOIN u ON t.k = u.k) SELECT * FROM c",
     ("b", "root", (("b", "cte", (("u.b", "table", ()),)),))),
    # an unqualified column of a FROM with several tables finds its table
    ("b", "SELECT b FROM t JOIN u ON t.k = u.k", ("b", "root", (("u.b", "table", ()),))),
    ("s", "SELECT a || b AS s FROM t, u", ("s", "root", (("u.b", "table", ()), ("t.a", "table", ())))),
    # a name both tables hold stays unknown: the schema does not pick one
    ("k", "SELECT k FROM t, u", ("k", "root", (("k", "unknown", ()),))),
])
def test_lineage_with_schema(m, target, sql, expected):
    if isinstance(target, int):
        assert shape(m.lineage_at_with_schema(target, sql, SCHEMA)) == expected
    else:
        assert shape(m.lineage_with_schema(target, sql, SCHEMA)) == expected


def test_each_call_reads_its_own_schema(m):
    # a schema brought again is indexed once; another one, or another dialect, anew
    def names(schema, dialect="generic"):
        return [c["name"] for c in m.output_columns_with_schema("SELECT * FROM t", schema, dialect)["columns"]]
    other = {"tables": [{"name": "t", "columns": [{"name": "Z", "type": "INT"}]}]}
    assert names(SCHEMA) == ["a", "k"]
    assert names(SCHEMA) == ["a", "k"]
    assert names(other) == ["z"]
    assert names(other, "snowflake") == ["Z"]
    assert names(SCHEMA) == ["a", "k"]


def test_stars_need_the_schema_to_be_expanded(m):
    sql = "SELECT * FROM t JOIN u ON t.k = u.k"
    with pytest.raises(m.ColumnResolutionError, match="indeterminate because an output wildcard could not be expanded"):
        m.lineage("b", sql)
    assert m.output_columns(sql)["ordinalComplete"] is False
    assert m.output_columns_with_schema(sql, SCHEMA) == {"columns": [
        {"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "k", "ordinal": 1},
        {"kind": "named", "name": "b", "ordinal": 2}, {"kind": "named", "name": "k", "ordinal": 3}],
        "ordinalComplete": True}
    # a table the schema does not know keeps its star
    assert m.output_columns_with_schema("SELECT * FROM t JOIN v ON t.k = v.k", SCHEMA)["ordinalComplete"] is False
    with pytest.raises(m.ColumnResolutionError, match="indeterminate because an output wildcard could not be expanded"):
        m.lineage_at_with_schema(0, "SELECT * FROM t JOIN v ON t.k = v.k", SCHEMA)


def test_schema_function_errors(m):
    invalid = "^Invalid schema object \\(expected ValidationSchema shape\\): "
    for call in (lambda: m.lineage_with_schema("a", "SELECT a FROM t", None),
                 lambda: m.lineage_at_with_schema(0, "SELECT a FROM t", {"tables": 3}),
                 lambda: m.output_columns_with_schema("SELECT a FROM t", [])):
        with pytest.raises(ValueError, match=invalid):
            call()
    # the dialect is resolved before the schema is read; the ordinal is read before both
    with pytest.raises(ValueError, match="^Unknown dialect: nope$"):
        m.lineage_with_schema("a", "SELECT a FROM t", None, "nope")
    with pytest.raises(OverflowError):
        m.lineage_at_with_schema(-1, "SELECT a FROM t", None, "nope")
    with pytest.raises(TypeError, match="dialect"):
        m.output_columns_with_schema("SELECT a FROM t", SCHEMA, None)
    with pytest.raises(TypeError, match="schema"):
        m.lineage_with_schema("a", "SELECT a FROM t")
    failed = "^Internal error: Lineage qualification failed with schema: Unknown output column: 5$"
    for call in (lambda: m.lineage_with_schema("a", "SELECT a FROM t GROUP BY 5", SCHEMA),
                 lambda: m.output_columns_with_schema("SELECT a FROM t GROUP BY 5", SCHEMA)):
        with pytest.raises(m.TranspileError, match=failed) as caught:
            call()
        assert not isinstance(caught.value, m.ColumnResolutionError)
    with pytest.raises(m.TranspileError, match="^Invalid input: output_columns requires a SELECT or set-operation query$"):
        m.output_columns_with_schema("INSERT INTO t VALUES (1, 2)", SCHEMA)
    # keywords in the documented order, and the query of an INSERT traced
    tree = m.lineage_with_schema(column="b", sql="INSERT INTO x SELECT b FROM t, u", schema=SCHEMA, dialect="spark")
    assert shape(tree) == ("b", "root", (("u.b", "table", ()),))


def test_table_valued_sources_type_and_name_their_columns(m):
    sql = "SELECT {} FROM t, UNNEST(t.arr) AS u WITH OFFSET AS o"
    offset = m.lineage("o", sql.format("o"), "bigquery")["downstream"][0]
    assert (offset["name"], offset["source_kind"], offset["source_alias"]) == ("_0.o", "virtual", "u")
    assert offset["expression"]["column"]["inferred_type"]["data_type"] == "big_int"
    # Without annotated types the array's element type is unknown.
    element = m.lineage("u", sql.format("u"), "bigquery")["downstream"][0]
    assert element["expression"]["column"]["inferred_type"] == {"data_type": "unknown"}
    assert [d["name"] for d in element["downstream"]] == ["t.arr"]
    flatten = m.lineage("v", "SELECT f.value AS v FROM t, LATERAL FLATTEN(input => t.arr) f", "snowflake")
    assert [c["name"] for c in flatten["downstream"]] == ["_0.value"]


def test_lateral_alias_chain_reaches_the_table(m):
    tree = m.lineage("d", "SELECT a AS b, b * 2 AS c, c + b AS d FROM t")
    assert {leaf["name"] for leaf in leaves(tree)} == {"t.a"}


OUTPUT_COLUMNS = [
    ("SELECT a, b AS c, 1 + 2, t.*, d FROM t", "generic",
     [{"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "c", "ordinal": 1},
      {"kind": "unnamed", "ordinal": 2}, {"kind": "wildcard", "qualifier": "t", "startOrdinal": 3},
      {"kind": "named", "name": "d", "ordinal": None}], False),
    ("SELECT *, a FROM t", "generic",
     [{"kind": "wildcard", "qualifier": None, "startOrdinal": 0}, {"kind": "named", "name": "a", "ordinal": None}],
     False),
    ("WITH c AS (SELECT a, b FROM t) SELECT * FROM c", "generic",
     [{"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "b", "ordinal": 1}], True),
    ("WITH c AS (SELECT a, 1 FROM t) SELECT * FROM c", "generic", [{"kind": "named", "name": "a", "ordinal": 0}], True),
    ("SELECT x FROM a UNION SELECT y FROM b", "generic", [{"kind": "named", "name": "x", "ordinal": 0}], True),
    ("SELECT a, b FROM t UNION BY NAME SELECT b, a FROM u", "duckdb",
     [{"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "b", "ordinal": 1}], True),
    ("INSERT INTO t SELECT a FROM s", "generic", [{"kind": "named", "name": "a", "ordinal": 0}], True),
    ("SELECT a, b, x + 1 FROM t", "generic",
     [{"kind": "named", "name": "a", "ordinal": 0}, {"kind": "named", "name": "b", "ordinal": 1},
      {"kind": "unnamed", "ordinal": 2}], True),
]


@pytest.mark.parametrize("sql, dialect, columns, complete", OUTPUT_COLUMNS)
def test_output_columns(m, sql, dialect, columns, complete):
    result = m.output_columns(sql, dialect)
    assert list(result) == ["columns", "ordinalComplete"]
    assert result == {"columns": columns, "ordinalComplete": complete}


def test_output_columns_of_statements_without_a_query(m):
    for sql in ["DELETE FROM t", "INSERT INTO t VALUES (1)"]:
        with pytest.raises(m.TranspileError,
                           match="^Invalid input: output_columns requires a SELECT or set-operation query$"):
            m.output_columns(sql)


@pytest.mark.parametrize("column, sql, tables", [
    ("x", "SELECT a.x FROM s.t1 AS a JOIN t2 ON a.k = t2.k", ["t1"]),
    ("a", "SELECT a FROM t UNION SELECT a FROM t", ["t"]),
    ("a", "SELECT x.a + y.b AS a FROM z AS x, Y AS y", ["Y", "z"]),
    ("a", "SELECT 1 AS a", []),
    ("m", "SELECT (SELECT o.x FROM u) AS m FROM orders o", ["orders"]),
    ("x", "SELECT t.*, t.* FROM t JOIN u ON t.k = u.k", ["t"]),
    ("a", "INSERT INTO t SELECT a FROM s", ["s"]),
])
def test_source_tables(m, column, sql, tables):
    assert m.source_tables(column, sql) == tables


def test_chained_ctes_give_a_shared_tree_of_linear_size(m):
    levels = 60
    ctes = ["c0 AS (SELECT a, b FROM t)"] + [f"c{k} AS (SELECT a + b AS a, a + b AS b FROM c{k - 1})"
                                             for k in range(1, levels + 1)]
    sql = "WITH " + ", ".join(ctes) + f" SELECT a FROM c{levels}"
    tree = m.lineage("a", sql)
    assert {leaf["name"] for leaf in leaves(tree)} == {"t.a", "t.b"}
    assert m.source_tables("a", sql) == ["t"]


# Which CTE a name finds: the nearest WITH list's first, a CTE's own body reads the outer CTE of
# its name, and a list's later CTEs read its earlier ones. Each case again with ten more CTEs in
# the outer list, past the few that are scanned rather than found by name.
MORE_CTES = "".join(f", f{i} AS (SELECT {i} AS a)" for i in range(10))
CTE_NAMES = [
    # (sql with {more} where the further CTEs go, expected shape)
    ("WITH x AS (SELECT a FROM t1){more} "
     "SELECT d.a FROM (WITH x AS (SELECT a FROM t2) SELECT e.a FROM (SELECT a FROM x) AS e) AS d",
     ("a", "root", (("a", "derived_table", (("a", "derived_table", (("a", "cte", (("t2.a", "table", ()),)),)),)),))),
    ("WITH x AS (SELECT a FROM t1){more}, y AS (WITH x AS (SELECT a FROM x) SELECT a FROM x) SELECT a FROM y",
     ("a", "root", (("a", "cte", (("a", "cte", (("a", "cte", (("t1.a", "table", ()),)),)),)),))),
    ("WITH x AS (SELECT a FROM t1){more}, y AS (SELECT a FROM x), z AS (SELECT a FROM y) SELECT a FROM z",
     ("a", "root", (("a", "cte", (("a", "cte", (("a", "cte", (("t1.a", "table", ()),)),)),)),))),
    ("WITH x AS (SELECT a FROM t1){more} SELECT (SELECT MAX(a) FROM x) AS a FROM (SELECT 1 AS b) AS d",
     ("a", "root", (("?", "root", (("a", "cte", (("t1.a", "table", ()),)),)),))),
]


@pytest.mark.parametrize("more", ["", MORE_CTES], ids=["few", "many"])
@pytest.mark.parametrize("sql, expected", CTE_NAMES)
def test_a_cte_name_finds_the_nearest_definition(m, sql, more, expected):
    assert shape(m.lineage("a", sql.format(more=more))) == expected


@pytest.mark.parametrize("sql, expected", [
    ("WITH u AS (SELECT x AS y FROM c) SELECT u.y FROM db.u", ("y", "root", (("u.y", "table", ()),))),
    ("WITH u AS (SELECT x AS y FROM c) SELECT y FROM k.db.u", ("y", "root", (("u.y", "table", ()),))),
    ("WITH u AS (SELECT x AS y FROM c) SELECT u.y FROM u", ("y", "root", (("y", "cte", (("c.x", "table", ()),)),))),
])
def test_only_a_bare_table_name_reads_a_cte(m, sql, expected):
    assert shape(m.lineage("y", sql)) == expected


def test_a_long_chain_of_ctes_is_traced_to_its_table(m):
    # Each step of 3,000 CTEs sees all those before it; the trace follows every one down to t.
    ctes = ["c0 AS (SELECT a FROM t)"] + [f"c{k} AS (SELECT a FROM c{k - 1} WHERE a > {k})" for k in range(1, 3000)]
    sql = "WITH " + ", ".join(ctes) + " SELECT a FROM c2999"
    tree = m.lineage("a", sql)
    steps = []
    while tree["downstream"]:
        (tree,) = tree["downstream"]
        steps.append((tree["source_kind"], tree["source_name"]))
    assert steps == [("cte", f"c{k}") for k in range(2999, -1, -1)] + [("table", "t")]
    assert m.source_tables("a", sql) == ["t"]


# Sources that read each other, which no engine takes: the trace ends where it would enter a
# source it is inside, in a leaf naming the column read there.
CYCLES = [
    ("postgres", "b", "SELECT l.b FROM LATERAL (SELECT t.a AS b) AS l, LATERAL (SELECT l.b AS a) AS t", "l.b"),
    ("snowflake", "x", "SELECT p.x FROM (t JOIN u ON t.k = u.k) PIVOT(SUM(p.x) FOR c IN ('x')) AS p", "p.x"),
    ("snowflake", "k", "SELECT p.k FROM (t JOIN u ON t.k = u.k) UNPIVOT(k FOR c IN (p.k)) AS p", "p.k"),
]


@pytest.mark.parametrize("dialect, column, sql, leaf", CYCLES)
def test_sources_that_read_each_other_end_in_a_leaf(m, dialect, column, sql, leaf):
    assert [node["name"] for node in leaves(m.lineage(column, sql, dialect))] == [leaf]
    assert m.source_tables(column, sql, dialect) == []


def test_lateral_aliases_that_each_read_the_one_before_twice_stay_linear(m):
    # 2^60 paths through the aliases; each alias is worked out once.
    aliases = ", ".join(f"x{k - 1} + x{k - 1} AS x{k}" for k in range(1, 61))
    tree = m.lineage("x60", f"SELECT a AS x0, {aliases} FROM t")
    assert [leaf["name"] for leaf in leaves(tree)] == ["t.a"]


def test_fan_out_past_the_step_budget_is_a_clear_error(m):
    columns = [f"a{i}" for i in range(40)]
    total = " + ".join(columns)
    ctes = [f"c0 AS (SELECT {', '.join(columns)} FROM t)"] + [
        f"c{k} AS (SELECT {', '.join(f'{total} AS {c}' for c in columns)} FROM c{k - 1})" for k in range(1, 61)]
    with pytest.raises(m.TranspileError, match="^Internal error: lineage exceeds its budget of 1000000 steps$"):
        m.lineage("a0", "WITH " + ", ".join(ctes) + " SELECT a0 FROM c60")


def test_a_union_chain_whose_written_queries_pass_the_budget_is_a_clear_error(m):
    # A chain of n branches is n - 1 set operations deep, and each one's node holds its whole
    # query: the dicts would hold about n²/2 branches. Each tree node they would hold is a step;
    # the tables the column reads hold no query and are still named.
    wide = ", ".join(f"c{j}" for j in range(12))
    sql = " UNION ALL ".join(f"SELECT {i} AS a, {wide} FROM t{i}" for i in range(400))
    for call in (lambda: m.lineage_at(0, sql), lambda: m.lineage("c0", sql)):
        with pytest.raises(m.TranspileError, match="^Internal error: lineage exceeds its budget of 1000000 steps$"):
            call()
    assert len(m.source_tables("c0", sql)) == 400
    assert len(m.lineage_at(0, sql.rsplit(" UNION ALL ", 100)[0])["downstream"]) == 2


def test_a_union_of_many_selects_is_not_taken_for_a_cycle(m):
    sql = " UNION ALL ".join(f"SELECT a{i} AS a FROM t{i}" for i in range(80))
    assert len(m.source_tables("a", sql)) == 80


def test_virtual_sources_naming_each_other_end(m):
    tree = m.lineage("x", "SELECT x FROM UNNEST(v.a) AS u(x), UNNEST(u.b) AS v(a)", "bigquery")
    assert tree["downstream"][0]["name"] == "_0.x"


@pytest.mark.skipif(not TPCH, reason="the TPC-H corpus is not beside the repository")
def test_tpch_lineage_oracle(m):
    hand_checked = {}
    for path in TPCH:
        sql = read_query(path)
        name = os.path.basename(path)
        query_tables = {t for t in TPCH_PREFIXES.values() if t in sql}
        for ordinal, column in enumerate(m.output_columns(sql, "spark")["columns"]):
            tree = m.lineage_at(ordinal, sql, "spark")
            for leaf in leaves(tree):
                kind = leaf["source_kind"]
                if kind == "table":
                    column_name = leaf["expression"]["column"]["name"]["name"]
                    assert TPCH_PREFIXES[column_name.split("_")[0]] == leaf["source"]["table"]["name"]["name"], name
                elif kind == "unknown":
                    # Without a schema only an unqualified column of a scope with several sources is unknown.
                    assert leaf["expression"]["column"]["table"] is None, (name, leaf["name"])
                    prefix = leaf["name"].split("_")[0]
                    if prefix in TPCH_PREFIXES:
                        assert TPCH_PREFIXES[prefix] in query_tables, (name, leaf["name"])
                    else:  # an output of a CTE or derived table beside a table
                        assert f"as {leaf['name']}" in sql, (name, leaf["name"])
                else:
                    # A leaf that reads no column: count(*), a literal.
                    assert kind == "root" and not leaf["downstream"], (name, leaf["name"])
            if column["kind"] == "named":
                assert set(m.source_tables(column["name"], sql, "spark")) <= query_tables, name
            hand_checked[(name, column.get("name"))] = tree
    q1 = hand_checked[("q01.sql", "sum_disc_price")]
    assert sorted(leaf["name"] for leaf in leaves(q1)) == ["lineitem.l_discount", "lineitem.l_extendedprice"]
    # q13's count(o_orderkey) reads a join of customer and orders: without a schema it is unknown.
    q13 = hand_checked[("q13.sql", "c_count")]
    assert shape(q13) == ("c_count", "root", (("c_count", "derived_table", (("o_orderkey", "unknown", ()),)),))


@pytest.mark.skipif(not TPCDS, reason="the TPC-DS corpus is not beside the repository")
def test_tpcds_sweep_raises_only_resolution_errors(m):
    traced = 0
    for path in TPCDS:
        sql = read_query(path)
        for ordinal, _ in enumerate(m.output_columns(sql, "spark")["columns"]):
            try:
                m.lineage_at(ordinal, sql, "spark")
                traced += 1
            except m.ColumnResolutionError:
                pass
    assert traced > 500


@pytest.mark.skipif(not TPCH, reason="the TPC-H corpus is not beside the repository")
def test_tpch_lineage_oracle_with_the_schema(m):
    for path in TPCH:
        sql = read_query(path)
        name = os.path.basename(path)
        query_tables = {t for t in TPCH_PREFIXES.values() if t in sql}
        columns = m.output_columns_with_schema(sql, TPCH_SCHEMA, "spark")
        assert columns["ordinalComplete"], name
        for ordinal, column in enumerate(columns["columns"]):
            tables = set()
            for leaf in leaves(m.lineage_at_with_schema(ordinal, sql, TPCH_SCHEMA, "spark")):
                if leaf["source_kind"] == "table":
                    column_name = leaf["expression"]["column"]["name"]["name"]
                    table = leaf["source"]["table"]["name"]["name"]
                    assert TPCH_PREFIXES[column_name.split("_")[0]] == table, (name, leaf["name"])
                    tables.add(table)
                else:
                    # Every column read reaches its table; only what reads none ends here: count(*), a literal.
                    assert leaf["source_kind"] == "root" and not leaf["downstream"], (name, leaf["name"])
            assert tables <= query_tables, (name, column)
    q15 = m.lineage_with_schema("total_revenue", read_query(os.path.join(CORPUS, "tpch", "q15.sql")), TPCH_SCHEMA, "spark")
    assert shape(q15) == ("total_revenue", "root", (("total_revenue", "cte", (
        ("lineitem.l_discount", "table", ()), ("lineitem.l_extendedprice", "table", ()))),))
    assert q15["downstream"][0]["source_name"] == "revenue0"
    q13 = m.lineage_with_schema("c_count", read_query(os.path.join(CORPUS, "tpch", "q13.sql")), TPCH_SCHEMA, "spark")
    assert shape(q13) == ("c_count", "root", (("c_count", "derived_table", (("orders.o_orderkey", "table", ()),)),))


@pytest.mark.skipif(not TPCDS, reason="the TPC-DS corpus is not beside the repository")
def test_tpcds_sweep_with_the_schema_traces_every_column(m):
    schema = {"tables": [{"name": table, "columns": [{"name": c} for c, _ in columns]}
                         for table, columns in tpcds_fixture.COLUMNS.items()]}
    for path in TPCDS:
        sql = read_query(path)
        for ordinal, _ in enumerate(m.output_columns_with_schema(sql, schema, "spark")["columns"]):
            tree = m.lineage_at_with_schema(ordinal, sql, schema, "spark")
            assert all(leaf["source_kind"] != "unknown" for leaf in leaves(tree)), (path, ordinal)


@pytest.mark.parametrize("with_schema", [False, True])
@pytest.mark.parametrize("sql, expected", [
    ("WITH x -> x + 1 AS f SELECT arrayMap(f, arr) AS y FROM t", {"t.arr"}),
    ("WITH 1 AS k SELECT k + a AS y FROM t", {"t.a"}),
    ("WITH 1 AS k SELECT t.k AS y FROM t", {"t.k"}),
    ("WITH 1 AS k SELECT (SELECT k + a FROM t) AS y", {"t.a"}),
])
def test_clickhouse_with_values_are_not_traced_to_table_columns(m, sql, expected, with_schema):
    # t has columns named like the values; the names the WITH gives still read the values.
    schema = {"tables": [{"name": "t", "columns": [{"name": c, "type": "INT"} for c in ("a", "f", "k")]
                          + [{"name": "arr", "type": "ARRAY(INT)"}]}]}
    node = m.lineage_with_schema("y", sql, schema, "clickhouse") if with_schema else m.lineage("y", sql, "clickhouse")
    assert {leaf["name"] for leaf in leaves(node)} == expected


def _names(node):
    return [node["name"], [_names(child) for child in node.get("downstream", [])]]


# A derived table's or CTE's output is matched by name as its reader writes it: quotes and case
# tell outputs apart, outputs without a name still take a place, two outputs of one name or a
# name a column list hid leave the read as an untraced leaf.
@pytest.mark.parametrize("target, sql, expected", [
    ("a", "SELECT a FROM (SELECT x AS a, y AS A FROM t) AS d", ["a", [["d.a", []]]]),
    ("a", "SELECT a FROM (SELECT a, a FROM t) AS d", ["a", [["d.a", []]]]),
    ("x", "WITH c(k) AS (SELECT x FROM t) SELECT x FROM c", ["x", [["c.x", []]]]),
    ("k", "WITH c(k) AS (SELECT x FROM t) SELECT k FROM c", ["k", [["k", [["t.x", []]]]]]),
    ("y", "WITH c(k) AS (SELECT x, y FROM t) SELECT y FROM c", ["y", [["y", [["t.y", []]]]]]),
    ("A", 'SELECT "A" FROM (SELECT u.v AS "A", w AS a FROM u) AS d', ["A", [["A", [["u.v", []]]]]]),
    ("a", 'SELECT a FROM (SELECT u.v AS "A", w AS a FROM u) AS d', ["a", [["a", [["u.w", []]]]]]),
    ("b", "SELECT b FROM (SELECT 1 + 2, u.b FROM u) AS d", ["b", [["b", [["u.b", []]]]]]),
    ("c", "SELECT d.c FROM (SELECT u.b FROM u) AS d", ["c", [["d.c", []]]]),
])
def test_reads_into_a_query_match_its_outputs_by_name(m, target, sql, expected):
    assert _names(m.lineage(target, sql)) == expected


# A lambda parameter is no column: only what the call reads outside its lambdas is traced, and a
# column of the same name outside the lambda still is one.
LAMBDA_CASES = [
    ("SELECT arrayMap(x -> x + 1, arr) AS y FROM t", "clickhouse", {"t.arr"}),
    ("SELECT TRANSFORM(arr, x -> x + 1) AS y FROM t", "spark", {"t.arr"}),
    ("SELECT list_transform(arr, x -> x + 1) AS y FROM t", "duckdb", {"t.arr"}),
    ("SELECT arrayMap(x -> x + 1, arr) AS y FROM t", "generic", {"t.arr"}),
    ("SELECT arrayMap((x, k) -> x + k + a, arr, ks) AS y FROM t", "clickhouse", {"t.arr", "t.ks", "t.a"}),
    ("SELECT arrayMap(x -> x + 1, arr)[1] + x AS y FROM t", "clickhouse", {"t.arr", "t.x"}),
    ("SELECT y FROM (SELECT TRANSFORM(arr, x -> x * 2) AS y FROM t) AS s", "spark", {"t.arr"}),
]


@pytest.mark.parametrize("sql, dialect, reads", LAMBDA_CASES)
def test_lambda_parameters_are_no_columns(m, sql, dialect, reads):
    schema = {"tables": [{"name": "t", "columns": [{"name": name, "type": "INT"}
                                                   for name in ("arr", "ks", "a", "x", "k")]}]}
    trees = [m.lineage("y", sql, dialect), m.lineage_at(0, sql, dialect),
             m.lineage_with_schema("y", sql, schema, dialect), m.lineage_at_with_schema(0, sql, schema, dialect)]
    for tree in trees:
        assert {leaf["name"] for leaf in leaves(tree)} == reads
    assert m.source_tables("y", sql, dialect) == ["t"]
