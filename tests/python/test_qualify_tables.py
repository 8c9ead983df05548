"""qualify_tables from Python: what each option does to a tree, the argument errors, deep input,
and the TPC-H and TPC-DS queries qualified and run on SQLite, PostgreSQL and MariaDB, where the
qualified text must return the rows of the original."""

import builtins
import glob
import os
import sqlite3

import pytest

from engines import compare, query_shape, tpcds_fixture

from test_tpcds_engines import KNOWN as TPCDS_TIED, TOO_SLOW as TPCDS_TOO_SLOW


def qualified(m, sql, dialect=None, **options):
    read = dialect or "generic"
    tree = m.qualify_tables(m.parse_one(sql, read), dialect=dialect, **options)
    [text] = m.generate(tree, read)
    return text


CANONICAL = {"canonicalize_table_aliases": True}

CASES = [
    # aliases of unaliased tables, cased as the dialect reads an unquoted name
    ("SELECT a FROM t", None, {}, "SELECT a FROM t AS t"),
    ("SELECT a FROM Foo", None, {}, "SELECT a FROM Foo AS foo"),
    ("SELECT a FROM Foo", "mysql", {}, "SELECT a FROM Foo AS Foo"),
    ("SELECT a FROM Foo", "snowflake", {}, "SELECT a FROM Foo AS FOO"),
    # a quoted name is its own alias exactly: casing it would name another table
    ('SELECT "Foo".a FROM "Foo"', "postgres", {}, 'SELECT "Foo".a FROM "Foo" AS "Foo"'),
    ("SELECT a FROM t AS x", None, {}, "SELECT a FROM t AS x"),
    ("SELECT a FROM t", None, {"alias_unaliased_tables": False}, "SELECT a FROM t"),
    # db and catalog
    ("SELECT a FROM t", None, {"db": "d", "catalog": "c"}, "SELECT a FROM c.d.t AS t"),
    ("SELECT a FROM s.t", None, {"db": "d", "catalog": "c"}, "SELECT a FROM c.s.t AS t"),
    ("SELECT a FROM x.s.t", None, {"db": "d", "catalog": "c"}, "SELECT a FROM x.s.t AS t"),
    ("SELECT a FROM t", None, {"catalog": "c"}, "SELECT a FROM t AS t"),
    ("SELECT a FROM s.t", None, {"catalog": "c"}, "SELECT a FROM c.s.t AS t"),
    ("SELECT a FROM t", "snowflake", {"db": "d"}, "SELECT a FROM D.t AS T"),
    ("SELECT a FROM t", None, {"db": "a.b"}, 'SELECT a FROM "a.b".t AS t'),
    # an unquoted name keeps its other letters as written: SQLite and PostgreSQL fold ASCII only
    ("SELECT ÄB.a FROM ÄB", "sqlite", {}, "SELECT ÄB.a FROM ÄB AS Äb"),
    ("SELECT äb.a FROM äb", "snowflake", {}, "SELECT äb.a FROM äb AS äB"),
    # an aliased table is no longer named by its schema: s.t.a follows it to its alias
    ("SELECT s.t.a, c.s.u.b, t.d FROM s.t, c.s.u", None, {}, "SELECT t.a, u.b, t.d FROM s.t AS t, c.s.u AS u"),
    ("SELECT s.t.a FROM s.t AS x", None, {}, "SELECT s.t.a FROM s.t AS x"),
    # CTE names stay CTE names, in nested FROM clauses and set-operation branches too
    ("WITH w AS (SELECT 1) SELECT * FROM w", None, {"db": "d"}, "WITH w AS (SELECT 1) SELECT * FROM w AS w"),
    ("WITH w AS (SELECT 1) SELECT * FROM (SELECT * FROM w)", None, {"db": "d"},
     "WITH w AS (SELECT 1) SELECT * FROM (SELECT * FROM w AS w) AS _1"),
    ("WITH w AS (SELECT 1) SELECT * FROM w UNION ALL SELECT * FROM w", None, {"db": "d"},
     "WITH w AS (SELECT 1) SELECT * FROM w AS w UNION ALL SELECT * FROM w AS w"),
    ("WITH v AS (SELECT * FROM w), w AS (SELECT 1) SELECT * FROM v", None, {"db": "d"},
     "WITH v AS (SELECT * FROM d.w AS w), w AS (SELECT 1) SELECT * FROM v AS v"),
    ("WITH w AS (SELECT 1) SELECT * FROM s.w", None, {"catalog": "c"},
     "WITH w AS (SELECT 1) SELECT * FROM c.s.w AS w"),
    # subqueries
    ("SELECT * FROM (SELECT a FROM t)", None, {}, "SELECT * FROM (SELECT a FROM t AS t) AS _1"),
    ("SELECT * FROM (SELECT a FROM t)", None, {"alias_unaliased_subqueries": False},
     "SELECT * FROM (SELECT a FROM t AS t)"),
    ("SELECT * FROM (SELECT a FROM t)", None, {"alias_prefix": ""}, "SELECT * FROM (SELECT a FROM t AS t) AS _1"),
    ("SELECT * FROM t WHERE a IN (SELECT b FROM u)", None, {}, "SELECT * FROM t AS t WHERE a IN (SELECT b FROM u)"),
    # set operations
    ("SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y)", None, {},
     "SELECT a FROM x AS x UNION SELECT a FROM y AS y"),
    ("SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y)", None, {"normalize_set_operation_subqueries": False},
     "SELECT * FROM (SELECT a FROM x AS x UNION SELECT a FROM y AS y) AS _1"),
    ("SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y) AS s", None, {},
     "SELECT * FROM (SELECT a FROM x AS x UNION SELECT a FROM y AS y) AS s"),
    ("SELECT DISTINCT * FROM (SELECT a FROM x UNION SELECT a FROM y)", None, {},
     "SELECT DISTINCT * FROM (SELECT a FROM x AS x UNION SELECT a FROM y AS y) AS _1"),
    ("(SELECT a FROM x) UNION (SELECT a FROM y)", "postgres", {},
     "SELECT * FROM (SELECT a FROM x AS x) AS _0 UNION SELECT * FROM (SELECT a FROM y AS y) AS _1"),
    ("(SELECT a FROM x) UNION (SELECT a FROM y)", "postgres", {"alias_unaliased_subqueries": False},
     "(SELECT a FROM x AS x) UNION (SELECT a FROM y AS y)"),
    # a branch that reads a set operation keeps its own SELECT: unwrapped, it would bind anew
    ("SELECT 1 INTERSECT SELECT * FROM (SELECT a FROM x UNION SELECT a FROM y)", None, {},
     "SELECT 1 INTERSECT SELECT * FROM (SELECT a FROM x AS x UNION SELECT a FROM y AS y) AS _1"),
    # canonical aliases, with the qualifiers of every clause and kind rewritten
    ("SELECT x.a, u.b FROM t AS x JOIN u ON x.id = u.id WHERE x.a > 1", None, CANONICAL,
     "SELECT _0.a, _1.b FROM t AS _0 JOIN u AS _1 ON _0.id = _1.id WHERE _0.a > 1"),
    ("SELECT x.a + 1, x.*, CAST(x.b AS INT) FROM t AS x WHERE x.c BETWEEN 1 AND 2 ORDER BY x.a", None, CANONICAL,
     "SELECT _0.a + 1, _0.*, CAST(_0.b AS INT) FROM t AS _0 WHERE _0.c BETWEEN 1 AND 2 ORDER BY _0.a"),
    ("SELECT x.a FROM t AS x WHERE x.b IN (SELECT x.c FROM u WHERE u.d = x.d) "
     "AND EXISTS(SELECT 1 FROM v AS x WHERE x.e = 1)", None, CANONICAL,
     "SELECT _0.a FROM t AS _0 WHERE _0.b IN (SELECT _0.c FROM u WHERE u.d = _0.d) "
     "AND EXISTS(SELECT 1 FROM v AS x WHERE x.e = 1)"),
    ("SELECT t.a FROM t JOIN t ON t.a = t.b", None, CANONICAL, "SELECT _1.a FROM t AS _0 JOIN t AS _1 ON _1.a = _1.b"),
    ("SELECT X.a FROM t AS x", "postgres", CANONICAL, "SELECT _0.a FROM t AS _0"),
    ("SELECT x.a FROM t AS x", None, {**CANONICAL, "alias_prefix": "T"}, "SELECT t0.a FROM t AS t0"),
    ("SELECT s.a FROM (SELECT x.a FROM t AS x) AS s", None, CANONICAL,
     "SELECT _1.a FROM (SELECT _0.a FROM t AS _0) AS _1"),
    ("WITH c AS (SELECT a FROM t) SELECT c.a FROM c", None, CANONICAL,
     "WITH c AS (SELECT a FROM t AS _0) SELECT _1.a FROM c AS _1"),
    # generated names avoid every source name of the tree
    ("SELECT * FROM _0 JOIN (SELECT 1) ON TRUE", None, {}, "SELECT * FROM _0 AS _0 JOIN (SELECT 1) AS _1 ON TRUE"),
    # only queries are qualified
    ("INSERT INTO t SELECT * FROM u", None, {}, "INSERT INTO t SELECT * FROM u"),
    ("CREATE TABLE t AS SELECT * FROM u", None, {}, "CREATE TABLE t AS SELECT * FROM u"),
]


@pytest.mark.parametrize("sql, dialect, options, expected", CASES)
def test_qualify_tables_cases(m, sql, dialect, options, expected):
    assert qualified(m, sql, dialect, **options) == expected


def test_results_follow_the_shape_of_the_ast_argument(m):
    tree = m.parse_one("SELECT a FROM t")
    before = tree.to_dict()
    one = m.qualify_tables(tree)
    assert isinstance(one, m.Expression) and m.generate(one) == ["SELECT a FROM t AS t"]
    assert tree.to_dict() == before, "the node object handed in stays as it was"
    from_dict = m.qualify_tables(before)
    assert isinstance(from_dict, m.Expression)
    listed = m.qualify_tables([before, m.parse_one("SELECT b FROM u")])
    assert isinstance(listed, list) and [m.generate(t)[0] for t in listed] == [
        "SELECT a FROM t AS t", "SELECT b FROM u AS u"]
    assert m.qualify_tables([]) == []
    # each tree numbers its generated names afresh
    two = m.qualify_tables([m.parse_one("SELECT * FROM (SELECT 1)")] * 2)
    assert [m.generate(t)[0] for t in two] == ["SELECT * FROM (SELECT 1) AS _1"] * 2


@pytest.mark.parametrize("call, error, text", [
    (lambda m: m.qualify_tables(1, dialect="nope"), "GenerateError",
     "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"),
    (lambda m: m.qualify_tables(("SELECT 1",)), "GenerateError",
     "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"),
    (lambda m: m.qualify_tables({"nonsense": 1}), "GenerateError", "Failed to decode AST expression: "),
    (lambda m: m.qualify_tables([m.parse_one("SELECT 1"), 5]), "GenerateError",
     "Failed to decode AST expression list item: "),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), dialect="nope"), "ValueError", "Unknown dialect: nope"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), alias_prefix=None), "TypeError", "alias_prefix"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), canonicalize_table_aliases=None), "TypeError",
     "canonicalize_table_aliases"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), alias_unaliased_tables=None), "TypeError",
     "alias_unaliased_tables"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), alias_unaliased_subqueries=None), "TypeError",
     "alias_unaliased_subqueries"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), normalize_set_operation_subqueries=None), "TypeError",
     "normalize_set_operation_subqueries"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), db=5), "TypeError", "db"),
    (lambda m: m.qualify_tables(m.parse_one("SELECT 1"), "d"), "TypeError", "positional"),
])
def test_argument_errors(m, call, error, text):
    with pytest.raises(getattr(m, error, None) or getattr(builtins, error)) as raised:
        call(m)
    assert text in str(raised.value)
    if error == "GenerateError" and text.endswith(": "):
        assert str(raised.value).startswith(text)
    elif error != "TypeError":
        assert str(raised.value) == text


def test_a_non_ascii_table_name_keeps_its_rows_on_sqlite(m):
    connection = sqlite3.connect(":memory:")
    connection.execute('CREATE TABLE "ÄB" (a INT)')
    connection.execute('INSERT INTO "ÄB" VALUES (1)')
    sql = "SELECT ÄB.a FROM ÄB"
    for options in ({}, CANONICAL):
        text = qualified(m, sql, "sqlite", **options)
        assert text != sql and connection.execute(text).fetchall() == [(1,)], text


def test_none_counts_as_absent_for_the_optional_texts(m):
    tree = m.parse_one("SELECT a FROM t")
    assert m.generate(m.qualify_tables(tree, db=None, catalog=None, dialect=None)) == ["SELECT a FROM t AS t"]


def test_deep_nesting_with_the_guard_off_qualifies(isolated):
    out = isolated("""
        depth = 100000
        sql = "SELECT * FROM (" * depth + "SELECT a FROM t" + ") AS x" * depth
        tree = m.parse_one(sql, complexity_guard=NO_LIMITS)
        for options in ({}, {"canonicalize_table_aliases": True}):
            result = m.qualify_tables(tree, **options)
            d = result.to_dict()
            print(d["select"]["from"]["expressions"][0]["subquery"]["alias"]["name"])
        """)
    # the outermost subquery keeps its alias, or takes the last of 100001 generated names
    assert out.split() == ["x", "_100000"]


# ---- the corpus on the engines -------------------------------------------------------------

TPCH = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch", "q*.sql")))
TPCDS = sorted(glob.glob(os.path.join(tpcds_fixture.CORPUS, "q*.sql")))
VARIANTS = {"default": {}, "canonical": CANONICAL}


def name_of(path):
    return os.path.basename(path)[:-4]


def spark_texts(m, sql):
    """The query as read and written back in Spark SQL, then qualified in each variant."""
    tree = m.parse_one(sql, "spark")
    [original] = m.generate(tree, "spark")
    variants = {}
    for variant, options in VARIANTS.items():
        [variants[variant]] = m.generate(m.qualify_tables(tree, dialect="spark", **options), "spark")
    return original, variants


def test_the_rewrite_changes_every_corpus_query(m):
    """How many corpus queries the rewrite changes, so that the engine comparisons below count as
    evidence: all with canonical aliases; by default all but TPC-DS q6, q41 and q44, whose
    tables all have aliases already and which read no unaliased subquery."""
    paths = TPCH + TPCDS
    if not paths:
        pytest.skip("the corpus is not beside the repository")
    changed = {variant: 0 for variant in VARIANTS}
    for path in paths:
        original, variants = spark_texts(m, open(path).read())
        for variant, text in variants.items():
            changed[variant] += text != original
    assert len(TPCH) == 22 and len(TPCDS) == 103
    assert changed == {"default": 122, "canonical": 125}


def rows_agree_after_qualifying(m, databases, path, tied=False):
    """Each engine that runs the original query must give its rows for the qualified texts too.
    A query whose limit cuts through tied rows (`tied`) may give other tied rows for another
    plan of the same query: only their count is compared."""
    sql = open(path).read()
    shape = query_shape.Shape(ordered=False, limited=True) if tied else query_shape.shape_of(m, sql, "spark")
    _, variants = spark_texts(m, sql)
    compared = 0
    for engine, database in sorted(databases.items()):
        [before] = m.transpile(sql, read="spark", write=engine)
        try:
            expected = compare.normal_rows(database.execute(before))
        except Exception:  # a construct the engine lacks (grouping sets, STDDEV_SAMP in SQLite, ...)
            continue
        for variant, text in variants.items():
            [after] = m.transpile(text, read="spark", write=engine)
            try:
                rows = compare.normal_rows(database.execute(after))
            except Exception as error:
                pytest.fail(f"{engine} could not run the {variant} qualified query: {error}\n{after}")
            difference = compare.first_difference(expected, rows, shape)
            assert difference is None, f"{engine}, {variant}: {difference}\nbefore: {before}\nafter: {after}"
            compared += 1
    assert compared, "no engine ran the query"




@pytest.mark.skipif(not TPCH, reason="the TPC-H corpus is not beside the repository")
@pytest.mark.parametrize("path", TPCH, ids=[name_of(p) for p in TPCH])
def test_qualified_tpch_query_returns_the_original_rows(m, tpch, path):
    rows_agree_after_qualifying(m, tpch, path)


@pytest.mark.skipif(not TPCDS, reason="the TPC-DS corpus is not beside the repository")
@pytest.mark.parametrize("path", TPCDS, ids=[name_of(p) for p in TPCDS])
def test_qualified_tpcds_query_returns_the_original_rows(m, tpcds, path):
    name = name_of(path)
    databases = {engine: db for engine, db in tpcds.items() if engine not in TPCDS_TOO_SLOW.get(name, {})}
    rows_agree_after_qualifying(m, databases, path, tied=name in TPCDS_TIED)


# ---- the mended shapes on PostgreSQL ------------------------------------------------------

POSTGRES_SETUP = [
    "DROP SCHEMA IF EXISTS qs CASCADE",
    "CREATE SCHEMA qs",
    "CREATE TABLE qs.t (a INT, b INT)",
    "INSERT INTO qs.t VALUES (1, 10), (2, 20), (3, 30)",
    # a base table of a CTE's name in the default schema: naming it instead of the CTE changes the rows
    "CREATE TABLE qs.w (a INT)",
    "INSERT INTO qs.w VALUES (100)",
    'CREATE TABLE qs."Foo" (a INT)',
    'INSERT INTO qs."Foo" VALUES (7)',
    "CREATE TABLE qs.foo (a INT)",
    "INSERT INTO qs.foo VALUES (8)",
    # PostgreSQL folds the ASCII letters of an unquoted name only: this is "Äb"
    "CREATE TABLE qs.ÄB (a INT)",
    "INSERT INTO qs.ÄB VALUES (9)",
]

POSTGRES_QUERIES = [
    "SELECT qs.t.a, qs.t.b FROM qs.t ORDER BY 1",
    "SELECT x.a FROM qs.t AS x WHERE EXISTS(SELECT 1 FROM qs.t AS y WHERE y.a = x.a + 1) ORDER BY 1",
    "SELECT X.a + 1, CAST(x.b AS TEXT) FROM qs.t AS x WHERE x.a BETWEEN 1 AND 2 ORDER BY 1",
    "SELECT x.a, y.c FROM qs.t AS x CROSS JOIN LATERAL (SELECT x.b * 2 AS c) AS y ORDER BY 1",
    "SELECT t.a FROM qs.t WHERE t.a IN (SELECT u.a FROM qs.t AS u WHERE u.b > t.b - 15) ORDER BY 1",
    'SELECT "Foo".a FROM qs."Foo"',
    "SELECT Foo.a FROM qs.Foo",
    "SELECT ÄB.a FROM qs.ÄB",
    "WITH w AS (SELECT 1 AS a) SELECT * FROM (SELECT * FROM w) AS s",
    "WITH w AS (SELECT 1 AS a) SELECT a FROM w UNION ALL SELECT a FROM w",
    "SELECT * FROM (SELECT a FROM qs.t UNION SELECT a FROM qs.w) AS s ORDER BY 1",
    "SELECT 2 INTERSECT SELECT * FROM (SELECT a FROM qs.t UNION ALL SELECT a FROM qs.w) AS s",
]


@pytest.fixture(scope="module")
def postgres_schema(postgres):
    cursor = postgres.cursor()
    for statement in POSTGRES_SETUP:
        cursor.execute(statement)
    return postgres


def postgres_rows(connection, sql):
    cursor = connection.cursor()
    cursor.execute("SET search_path TO qs")
    cursor.execute(sql)
    return cursor.fetchall()


POSTGRES_OPTIONS = {"default": {}, "canonical": CANONICAL, "db": {"db": "qs"}, "db-canonical": {"db": "qs", **CANONICAL}}


@pytest.mark.parametrize("variant", POSTGRES_OPTIONS)
@pytest.mark.parametrize("sql", POSTGRES_QUERIES)
def test_mended_shapes_keep_their_rows_on_postgres(m, postgres_schema, sql, variant):
    text = qualified(m, sql, "postgres", **POSTGRES_OPTIONS[variant])
    assert postgres_rows(postgres_schema, text) == postgres_rows(postgres_schema, sql), text


def test_the_postgres_shapes_are_rewritten(m):
    """All are changed but, without canonical aliases, the three queries whose tables all have a
    schema and an alias already: the row comparisons above are evidence for 42 rewrites of 48."""
    unchanged = [(sql, variant) for sql in POSTGRES_QUERIES for variant, options in POSTGRES_OPTIONS.items()
                 if qualified(m, sql, "postgres", **options) == sql]
    assert unchanged == [(POSTGRES_QUERIES[i], variant) for i in (1, 2, 3) for variant in ("default", "db")]
