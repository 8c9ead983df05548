"""optimize() held against the engines: for each rewrite family a table of queries a careless
rewrite would get wrong, each run before and after on SQLite, PostgreSQL, MariaDB and DuckDB over a
few small tables with duplicates, NULLs, mixed case, trailing blanks, texts that read as
numbers and a double just below 2. A query the pipeline leaves as it is proves nothing and is
not counted; one it changes must give the same rows on every engine where the original runs."""

import os

import pytest

from engines import compare, differential, session


class SmallTables:
    NAME = "optimize_rewrites"
    CREATE = {
        "sqlite": ["CREATE TABLE t (id INTEGER, a INTEGER, b INTEGER, s TEXT, f REAL)",
                   "CREATE TABLE u (id INTEGER, x INTEGER, s TEXT, ts TEXT, m INTEGER)",
                   "CREATE TABLE w (m INTEGER, z INTEGER)"],
        "postgres": ["CREATE TABLE t (id INT, a INT, b INT, s VARCHAR(10), f DOUBLE PRECISION)",
                     "CREATE TABLE u (id INT, x INT, s VARCHAR(10), ts VARCHAR(10), m INT)",
                     "CREATE TABLE w (m INT, z INT)"],
        "mysql": ["CREATE TABLE t (id INT, a INT, b INT, s VARCHAR(10), f DOUBLE)",
                  "CREATE TABLE u (id INT, x INT, s VARCHAR(10), ts VARCHAR(10), m INT)",
                  "CREATE TABLE w (m INT, z INT)"],
        "duckdb": ["CREATE TABLE t (id INT, a INT, b INT, s VARCHAR(10), f DOUBLE)",
                   "CREATE TABLE u (id INT, x INT, s VARCHAR(10), ts VARCHAR(10), m INT)",
                   "CREATE TABLE w (m INT, z INT)"],
    }
    ROWS = {
        "t": ["(1, 10, 100, 'a', 1.9999999999999998)", "(2, 20, NULL, 'A', 2.0)", "(3, NULL, 300, 'a ', 0.2)",
              "(NULL, 40, 400, NULL, NULL)", "(5, 50, 500, 'b', -0.0)", "(1, 11, 101, 'B', 3.0)"],
        "u": ["(1, 7, 'a', '1', 1)", "(1, 8, 'A', '01', 2)", "(2, 9, 'b', '2', 3)", "(NULL, 1, NULL, NULL, NULL)",
              "(4, 2, 'a ', '4', 4)"],
        "w": ["(1, 100)", "(2, 200)", "(9, 900)"],
    }

    @staticmethod
    def build_rows():
        return SmallTables.ROWS

    @staticmethod
    def load(engine, connection, rows):
        cursor = connection.cursor()
        for table in rows:
            cursor.execute(f"DROP TABLE IF EXISTS {table}")
        for statement in SmallTables.CREATE[engine]:
            cursor.execute(statement)
        for table, values in rows.items():
            cursor.execute(f"INSERT INTO {table} VALUES " + ", ".join(values))
        cursor.close()
        if hasattr(connection, "commit"):
            connection.commit()


@pytest.fixture(scope="module")
def tables():
    return differential.engine_databases(session, SmallTables, session.WITH_DUCKDB)


# (read dialect, query). Those marked as faults changed rows or failed before the rewrite
# learned to refuse them; they stay here so that a rewrite taking them up again is run.
FAMILIES = {
    "merge_subqueries": [
        ("postgres", "SELECT x.a FROM (SELECT a FROM t WHERE b > 100) AS x WHERE x.a > 10 ORDER BY x.a"),
        ("postgres", "SELECT DISTINCT x.id FROM (SELECT id, a FROM t) AS x"),
        ("postgres", "SELECT x.id, COUNT(*) FROM (SELECT id, a + 1 AS k FROM t) AS x GROUP BY x.id HAVING MAX(x.k) > 20"),
        ("postgres", "SELECT (SELECT COUNT(*) FROM (SELECT u.id FROM u WHERE u.id = t.id) AS x) FROM t"),
        ("postgres", "SELECT x.r FROM (SELECT id, a AS r FROM t) AS x WHERE x.r IS NULL OR x.r > 15 ORDER BY 1"),
        ("postgres", "SELECT x.a, ROW_NUMBER() OVER (ORDER BY x.a) FROM (SELECT a FROM t WHERE a > 10) AS x ORDER BY 1"),
        ("postgres", "SELECT x.n FROM (SELECT t.id AS n, u.x FROM t LEFT JOIN u ON u.id = t.id) AS x "
                     "WHERE x.x IS NULL ORDER BY 1"),
        ("postgres", "SELECT y.n FROM (SELECT x.n FROM (SELECT id AS n FROM t) AS x) AS y ORDER BY 1"),
        ("mysql", "SELECT x.s, COUNT(*) FROM (SELECT s FROM t WHERE s IS NOT NULL) AS x GROUP BY x.s"),
        ("spark", "SELECT x.p FROM (SELECT id, a FROM t WHERE a > 10) AS x(p, q) ORDER BY 1"),
        ("postgres", "WITH c AS (SELECT id, a FROM t) SELECT c.a FROM c ORDER BY c.a LIMIT 2"),
        ("postgres", "WITH c AS (SELECT id, a FROM t), d AS (SELECT id FROM c) SELECT c.a FROM c JOIN d ON c.id = d.id"),
        ("postgres", "WITH c AS (SELECT id, a FROM t) SELECT c.a FROM c WHERE c.id IN (SELECT id FROM c)"),
        ("postgres", "WITH c AS (SELECT id, a FROM t ORDER BY a LIMIT 2) SELECT c.a FROM c"),
        ("postgres", "WITH c0(id, a) AS (SELECT id, a + 1 AS a FROM t) SELECT a FROM c0 ORDER BY a"),
        # faults: MariaDB reads no derived table with a column list; ORDER BY a meant the
        # output alias; the constant became a column position; the rows generate_series and
        # unnest made were dropped with their unread column
        ("mysql", "WITH c0(id, a) AS (SELECT id, x AS a FROM u), c1 AS (SELECT id, a FROM t) "
                  "SELECT c0.id, (SELECT COUNT(*) FROM c1 WHERE c1.id = c0.id) AS n FROM c0"),
        ("spark", "WITH c0(id, a) AS (SELECT id, x AS a FROM u), c1 AS (SELECT id, x AS a FROM u) "
                  "SELECT x.a FROM c0 AS x JOIN c1 AS y ON x.id = y.id"),
        ("postgres", "SELECT x.b AS a FROM (SELECT t.a, t.b FROM t) AS x ORDER BY a"),
        ("sqlite", "SELECT x.b AS a FROM (SELECT t.a, t.b FROM t) AS x ORDER BY a"),
        ("postgres", "SELECT x.a FROM (SELECT a, 2 AS k FROM t) AS x ORDER BY x.k"),
        ("postgres", "SELECT COUNT(*) FROM (SELECT generate_series(1, 3) AS n FROM w) AS x"),
        ("postgres", "SELECT COUNT(*) FROM (SELECT unnest(ARRAY[1, 2]) AS n FROM w) AS x"),
        ("mysql", "SELECT COUNT(*) FROM (SELECT 1 AS one, a FROM t) AS x GROUP BY x.one"),
        ("postgres", "SELECT x.p AS a FROM (SELECT a, b AS p FROM t) AS x ORDER BY x.a"),
        ("mysql", "SELECT x.p AS a, COUNT(*) FROM (SELECT a, b AS p FROM t) AS x GROUP BY x.a, x.p ORDER BY x.a"),
    ],
    "eliminate_joins": [
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT MAX(m) AS mx FROM w) AS v ON v.mx = t.id ORDER BY 1"),
        ("mysql", "SELECT t.a FROM t LEFT JOIN (SELECT m FROM w ORDER BY m LIMIT 1) AS v ON v.m = t.id ORDER BY 1"),
        ("sqlite", "SELECT t.a, COUNT(*) FROM t LEFT JOIN (SELECT COUNT(*) AS c FROM u) AS v ON v.c = t.a GROUP BY t.a"),
        ("spark", "SELECT t.a FROM t LEFT JOIN (SELECT MIN(id) AS k, MAX(id) AS h FROM u) AS v "
                  "ON t.id BETWEEN v.k AND v.h ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT x FROM u LIMIT 2) AS v ON v.x > t.a ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT m FROM w) AS v ON v.m = t.id ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT m, COUNT(*) AS c FROM w GROUP BY m) AS v "
                     "ON v.m = t.id AND t.b > 100 ORDER BY 1"),
        ("postgres", "WITH v AS (SELECT DISTINCT m FROM w) SELECT t.a FROM t LEFT JOIN v ON v.m = t.id ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT m FROM w) AS v ON v.m = t.id "
                     "JOIN u ON u.id = t.id ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT s FROM u) AS v ON t.s = v.s ORDER BY 1"),
        ("postgres", "SELECT COUNT(*) FROM t LEFT JOIN (SELECT DISTINCT m FROM w) AS v ON v.m = t.id GROUP BY t.a"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT m FROM w) AS v ON v.m = t.id WHERE v.m IS NULL"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT m, z FROM w) AS v ON v.m = t.id ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN u ON u.id = t.id ORDER BY 1"),
        # faults: the texts '1' and '01' are distinct but both equal 1, and the decimals 0.2 and
        # 0.20000000000000000001 the double 0.2; V.id read the source; the NATURAL join took
        # v's column m
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT d FROM (VALUES (0.2), (0.20000000000000000001)) "
                     "AS z(d)) AS v ON t.f = v.d"),
        ("mysql", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT ts FROM u) AS v ON t.id = v.ts"),
        ("sqlite", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT ts FROM u) AS v ON t.id = v.ts"),
        ("spark", "SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT ts FROM u) AS v ON t.id = v.ts"),
        ("postgres", "SELECT t.a, V.m FROM t LEFT JOIN (SELECT DISTINCT m FROM w) AS v ON t.id = v.m"),
        ("postgres", "SELECT t.a FROM t LEFT JOIN (SELECT id, MAX(m) AS m FROM u GROUP BY id) AS v ON t.id = v.id "
                     "NATURAL JOIN w"),
    ],
    "optimize_joins": [
        ("postgres", "SELECT t.a, w.z FROM t JOIN w ON w.m = u.m JOIN u ON u.id = t.id ORDER BY 1, 2"),
        ("sqlite", "SELECT COUNT(*) FROM t JOIN w ON w.m = u.m JOIN u ON u.id = t.id"),
        ("mysql", "SELECT COUNT(*) FROM t CROSS JOIN u ON u.id = t.id"),
        ("postgres", "SELECT COUNT(*) FROM t JOIN u"),
        ("postgres", "SELECT t.a FROM t LEFT OUTER JOIN u ON u.id = t.id ORDER BY 1"),
        ("postgres", "SELECT t.a FROM t FULL OUTER JOIN u ON u.id = t.id ORDER BY 1"),
        ("postgres", "SELECT COUNT(*) FROM t, u JOIN w ON w.m = u.m"),
        ("postgres", "SELECT * FROM t NATURAL JOIN (SELECT id, x AS a FROM u) AS y ORDER BY 1"),
        # fault: Q.id reads q, which the reorder put after p
        ("postgres", "SELECT COUNT(*) FROM t AS a JOIN t AS r ON r.id = a.id JOIN t AS q ON q.id = r.id "
                     "JOIN t AS p ON p.id = Q.id"),
        ("spark", "SELECT COUNT(*) FROM t AS a JOIN t AS r ON r.id = a.id JOIN t AS q ON q.id = r.id "
                  "JOIN t AS p ON p.id = Q.id"),
    ],
    "eliminate_subqueries": [
        ("postgres", "SELECT * FROM (SELECT a FROM t) AS x, (SELECT a FROM t) AS y ORDER BY 1, 2"),
        ("postgres", "SELECT x.a FROM (SELECT a FROM t UNION SELECT x FROM u) AS x ORDER BY 1"),
        ("postgres", "SELECT * FROM (SELECT id FROM t) AS x(i) JOIN (SELECT id FROM t) AS y(j) ON x.i = y.j"),
        ("postgres", "SELECT x.i FROM (SELECT id FROM t ORDER BY id LIMIT 2) AS x(i) ORDER BY 1"),
        ("postgres", "WITH _cte AS (SELECT 5 AS id) SELECT * FROM _cte, (SELECT id FROM t) AS y ORDER BY 1, 2"),
        ("postgres", "SELECT * FROM t, (SELECT MAX(u.id) AS mx FROM u WHERE u.id < 3) AS y ORDER BY 1"),
        ("postgres", "SELECT * FROM t JOIN (SELECT id FROM u) AS y USING (id) ORDER BY 1, 2"),
        ("postgres", "SELECT t.a FROM t, LATERAL (SELECT u.x FROM u WHERE u.id = t.id) AS y ORDER BY 1"),
        # faults: a quoted alias lost its quotes; one CTE read twice gave both sides the same
        # random number
        ("postgres", 'WITH "C" AS (SELECT a FROM t) SELECT "C".a FROM "C" JOIN u ON u.id = "C".a'),
        ("mysql", "SELECT `Q`.a, `R`.x FROM (SELECT a FROM t) AS `Q`, (SELECT x FROM u) AS `R`"),
        ("postgres", "SELECT x.r = y.r FROM (SELECT RANDOM() AS r FROM w) AS x JOIN (SELECT RANDOM() AS r FROM w) AS y "
                     "ON TRUE"),
    ],
    "canonicalize": [
        ("postgres", "SELECT a FROM t ORDER BY a ASC"),
        ("postgres", "SELECT CAST('ab' AS VARCHAR(5)) AS c, s FROM t WHERE s = CAST('a' AS TEXT)"),
        ("spark", "SELECT s FROM t WHERE s = CAST('a' AS STRING) ORDER BY s ASC, a DESC"),
        ("mysql", "SELECT a FROM t ORDER BY a ASC"),
        ("postgres", "SELECT CAST('abcdef' AS VARCHAR(2))"),
        # fault: a SQLite cast gives its value an affinity, which decides the comparison
        ("sqlite", "SELECT CAST('12' AS TEXT) = 12"),
        ("sqlite", "SELECT a FROM t WHERE a + 0 = CAST('10' AS TEXT)"),
    ],
}

# Expressions rewritten as roots, then run over t. Faults: a text read as a number by the
# arithmetic, equations solved over the double 2 - 2^-52.
EXPRESSIONS = [
    "f + 1 = 3", "1 + f = 3", "f * 3 = 6", "f * 2 = 4", "a * 2 = 20", "f + 0.1 = 0.3", "a + 0.5 = 10.5", "id + 0 = 1",
    "s + 0", "s * 1", "s / 1", "- -s", "'1' + 0", "'12' + 0", "a / 1", "a + 0", "- -a", "5 / 2", "5.0 / 2", "a - a",
    "CASE WHEN 2 THEN 'x' END", "CASE WHEN 0.0 THEN 'x' ELSE 'y' END", "NOT NOT (a > 1)", "(a > 1) AND TRUE",
    "(a > 1) OR ((a > 1) AND (b > 1))", "s || NULL", "'a' = 'a '", "1 = 1.0", "0.1 = 0.10", "9007199254740993 = 9007199254740992",
    "- -9223372036854775807", "'' || id", "id || ''", "s || NULL", "'a' || NULL", "0 AND (a > 1)", "NULL AND 0", "CASE WHEN NULL THEN 1 END", "(a = 1) OR TRUE",
]

# Where only one engine reads them. Fault: an array concatenated with NULL is the array.
ENGINE_EXPRESSIONS = {"sqlite": [], "postgres": ["ARRAY[1, 2] || NULL", "ARRAY[1] || NULL = ARRAY[1]"], "mysql": [],
                      "duckdb": ["[1, 2] || NULL", "[1] || NULL = [1]"]}

ENGINES = ["sqlite", "postgres", "mysql", "duckdb"]


def ordered(sql):
    """Whether the query orders its rows: by an ORDER BY after its last parenthesis, not one
    inside a derived table."""
    return "ORDER BY" in sql.upper().rsplit(")", 1)[-1]


def rows_of(database, sql, in_order=True):
    try:
        rows = compare.normal_rows(database.execute(sql))
    except Exception as error:  # the engine's own refusal
        if hasattr(database.connection, "rollback"):
            database.connection.rollback()
        return None, error
    return (rows if in_order else sorted(rows, key=repr)), None


def held_on_engines(m, read, sql, optimized, databases):
    """What differs on the engines where the original runs, as a list of messages."""
    faults = []
    for engine in ENGINES:
        before_sql = m.transpile(sql, read=read, write=engine)[0]
        after_sql = m.transpile(optimized, read=read, write=engine)[0]
        before, refusal = rows_of(databases[engine], before_sql, ordered(sql))
        if refusal is not None:
            continue
        after, failure = rows_of(databases[engine], after_sql, ordered(sql))
        if failure is not None:
            faults.append(f"{engine}: {after_sql} fails: {failure}")
        elif before != after:
            faults.append(f"{engine}: {before_sql} gives {before}, {after_sql} gives {after}")
    return faults


@pytest.mark.parametrize("family", sorted(FAMILIES))
def test_rewrites_keep_the_rows(m, tables, family):
    changed, faults = 0, []
    for read, sql in FAMILIES[family]:
        optimized = m.optimize(sql, read=read)
        if optimized == m.transpile(sql, read=read, write=read)[0]:
            continue
        changed += 1
        faults += [f"{read}: {sql}\n  -> {optimized}\n  {fault}" for fault in held_on_engines(m, read, sql, optimized, tables)]
    print(f"{family}: {changed} of {len(FAMILIES[family])} queries rewritten, all checked on {', '.join(ENGINES)}")
    assert not faults, "\n".join(faults)
    assert changed, f"no query of {family} was rewritten: the table proves nothing"


@pytest.mark.parametrize("engine", ENGINES)
def test_expression_rewrites_keep_every_value(m, tables, engine):
    changed, faults = 0, []
    for expression in EXPRESSIONS + ENGINE_EXPRESSIONS[engine]:
        written = m.transpile(expression, read=engine, write=engine)[0]
        rewritten = m.optimize(expression, read=engine)
        if rewritten == written:
            continue
        changed += 1
        before, refusal = rows_of(tables[engine], f"SELECT id, {written} FROM t ORDER BY id, a")
        if refusal is not None:
            continue
        after, failure = rows_of(tables[engine], f"SELECT id, {rewritten} FROM t ORDER BY id, a")
        if failure is not None or before != after:
            faults.append(f"{expression} -> {rewritten}: {before} against {failure or after}")
    print(f"{engine}: {changed} of {len(EXPRESSIONS) + len(ENGINE_EXPRESSIONS[engine])} expressions rewritten")
    assert not faults, "\n".join(faults)
    assert changed


# Deep and wide queries come back in one piece, read back, and without exhausting the stack.
SHAPES = {
    "nested derived tables": lambda: nested("SELECT a FROM t", 120, "SELECT x{i}.a FROM ({q}) AS x{i}"),
    "nested doubled columns": lambda: nested("SELECT a + 1 AS a FROM t", 40, "SELECT x{i}.a + x{i}.a AS a FROM ({q}) AS x{i}"),
    "nested scalar subqueries": lambda: nested("SELECT 1", 120, "SELECT ({q}) AS v{i} FROM t"),
    "500 joins": lambda: "SELECT 1 FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.k = t{i - 1}.k" for i in range(1, 500)),
    "300 joins in reverse": lambda: "SELECT 1 FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.k = t{i + 1}.k" for i in range(1, 300))
    + " JOIN t300 ON t300.k = t0.k",
    "300 removable LEFT joins": lambda: "SELECT t0.a FROM t0 " + " ".join(
        f"LEFT JOIN (SELECT DISTINCT k FROM u{i}) AS v{i} ON v{i}.k = t0.k" for i in range(300)),
    "500 chained CTEs": lambda: "WITH " + ", ".join(f"c{i} AS (SELECT a FROM {f'c{i - 1}' if i else 't'})" for i in range(500))
    + " SELECT c499.a FROM c499",
    "200 UNION branches": lambda: " UNION ALL ".join(f"SELECT a FROM (SELECT a FROM t{i}) AS x" for i in range(200)),
    "2000 ORed ANDs": lambda: "SELECT 1 FROM t WHERE " + " OR ".join(f"(a{i} AND b{i})" for i in range(2000)),
}


def nested(query, depth, step):
    for i in range(depth):
        query = step.format(i=i, q=query)
    return query


def test_deep_and_wide_queries(isolated):
    out = isolated(f"""
        import sys
        sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r})
        from test_optimize_on_engines import SHAPES
        for shape in SHAPES.values():
            for read in ("postgres", "spark"):
                print(len(m.parse(m.optimize(shape(), read=read), read)))
    """)
    assert len(out.split()) == 2 * len(SHAPES)
