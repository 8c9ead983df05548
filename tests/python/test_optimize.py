"""optimize(): the statements rewritten by the optimizer pipeline and written back in their
dialect. Every rewrite must keep the rows a query returns: expression rewrites are run over a
small table of awkward values on SQLite, PostgreSQL and MariaDB, and every TPC-H and TPC-DS
query the pipeline changes is run before and after on the same engines."""

import decimal
import glob
import os

import pytest

from engines import compare, differential, query_shape, session, servers, tpcds_fixture

CASES = [
    # canonical forms
    ("SELECT a FROM t ORDER BY a ASC", "generic", "SELECT a FROM t ORDER BY a"),
    ("SELECT a FROM t ORDER BY a DESC NULLS FIRST", "generic", "SELECT a FROM t ORDER BY a DESC NULLS FIRST"),
    ("CAST('ab' AS VARCHAR(2))", "generic", "'ab'"),
    # PostgreSQL's bare literal is of unknown type, which a polymorphic argument cannot take
    ("CAST('ab' AS TEXT)", "postgres", "CAST('ab' AS TEXT)"),
    # a cast that shortens its text is kept: it is what the query computes
    ("CAST('abcdef' AS VARCHAR(2))", "generic", "CAST('abcdef' AS VARCHAR(2))"),
    ("CAST('ab' AS CHAR(3))", "generic", "CAST('ab' AS CHAR(3))"),
    # SQLite compares by the affinity a cast gives: CAST('12' AS TEXT) = 12 holds, '12' = 12 not
    ("CAST('12' AS TEXT) = 12", "sqlite", "CAST('12' AS TEXT) = 12"),
    # normal form of a root predicate
    ("(a AND b) OR c", "generic", "(a OR c) AND (b OR c)"),
    ("a OR (b AND c)", "generic", "(a OR b) AND (a OR c)"),
    ("a AND (b OR c)", "generic", "a AND (b OR c)"),
    # boolean rules that hold under NULL
    ("NULL OR FALSE", "generic", "NULL"),
    ("TRUE AND NULL", "generic", "NULL"),
    ("x AND TRUE", "generic", "x"),
    ("x OR FALSE", "generic", "x"),
    ("0 AND x", "generic", "FALSE"),
    ("a OR (a AND b)", "generic", "a"),
    # parentheses make the inner chain one operand
    ("a OR (b OR a)", "generic", "a OR (b OR a)"),
    ("NOT a = b", "generic", "a <> b"),
    ("NOT NOT (a > 1)", "generic", "(a > 1)"),
    # ... and those that do not: x AND NOT x is NULL for a NULL x, x OR (NOT x AND y) is NULL
    # for a NULL x and a true y, where x OR y is TRUE
    ("a AND NOT a", "generic", "a AND NOT a"),
    ("x OR (NOT x AND y)", "generic", "(x OR NOT x) AND (x OR y)"),
    # where numbers are truth values, NOT NOT 5 is 1 and TRUE AND 5 is 1
    ("NOT NOT x", "mysql", "NOT NOT x"),
    ("x AND TRUE", "sqlite", "x AND TRUE"),
    ("(x > 1) AND TRUE", "mysql", "(x > 1)"),
    # arithmetic
    ("1 + 2", "generic", "3"),
    ("x + 0", "postgres", "x"),
    ("x * 1", "postgres", "x"),
    ("x / 1", "postgres", "x"),
    # arithmetic turns a text into a number: '1' + 0 is 1 everywhere, and where types are
    # loose a column may be a text ('a' + 0 is 0 in MySQL and SQLite)
    ("'1' + 0", "postgres", "'1' + 0"),
    ("x + 0", "generic", "x + 0"),
    ("x * 1", "mysql", "x * 1"),
    ("x / 1", "sqlite", "x / 1"),
    ("- -x", "mysql", "- -x"),
    ("x * 0", "generic", "x * 0"),
    ("0 / x", "generic", "0 / x"),
    ("0 / 0", "generic", "0 / 0"),
    ("6 / 3", "generic", "6 / 3"),
    ("9007199254740993 + 0", "generic", "9007199254740993"),
    ("9007199254740993 + 1", "generic", "9007199254740994"),
    ("2147483647 + 1", "generic", "2147483647 + 1"),
    # a literal past 64 bits is left to the engine (the product of two once overflowed 128 bits)
    ("22222222222222222222222222222 * 22222222222", "generic", "22222222222222222222222222222 * 22222222222"),
    ("100000000000000000000 - 100000000000000000000", "generic", "100000000000000000000 - 100000000000000000000"),
    # a decimal sum folds only where both sides fit a literal's digits at the larger scale (an
    # integer scaled to 33 places once overflowed 128 bits)
    ("5555555 - .555554555555000000000000000000000", "postgres", "5555555 - 0.555554555555000000000000000000000"),
    ("5555555 - .5555545555", "postgres", "5555554.4444454445"),
    # decimals are exact where the dialect reads them so, doubles where it reads doubles
    ("0.1 + 0.2", "postgres", "0.3"),
    ("0.1 + 0.2", "sqlite", "0.30000000000000004"),
    ("0.1 + 0.2", "generic", "0.1 + 0.2"),
    ("(1.5 + 1.5) / 2", "postgres", "1.5"),
    ("1.5 + 1.5", "postgres", "3.0"),
    ("7.5 / 2.5", "mysql", "3.0"),
    ("1.0 / 3", "postgres", "1.0 / 3"),
    ("1e308 * 10", "sqlite", "1e308 * 10"),
    ("-(1.50)", "postgres", "-1.50"),
    ("-(-x)", "generic", "-(-x)"),
    ("- -x", "postgres", "x"),
    # comparisons and equations
    ("1 = 1.0", "generic", "TRUE"),
    ("'a' = 'a'", "generic", "TRUE"),
    ("'B' < 'a'", "generic", "'B' < 'a'"),
    ("'a' = 'A'", "generic", "'a' = 'A'"),
    # x + 1 = 3 is not x = 2 for the double x = 2 - 2^-52; doubling is exact, so x * 2 = 6 is
    # x = 3 where no text converts to a number
    ("x + 1 = 3", "postgres", "x + 1 = 3"),
    ("10 - x = 4", "postgres", "10 - x = 4"),
    ("x * 2 = 6", "postgres", "x = 3"),
    ("x * 3 = 9", "postgres", "x * 3 = 9"),
    ("x * 2 = 6", "sqlite", "x * 2 = 6"),
    ("x * 2 = 5", "postgres", "x * 2 = 5"),
    ("x + 1 > 3", "generic", "x + 1 > 3"),
    # concatenation
    ("'a' || 'b'", "generic", "'ab'"),
    # beside a text only: '' || x is a text for a number x, ARRAY[1] || NULL is the array in
    # PostgreSQL; SQLite concatenates texts alone
    ("'' || x", "generic", "'' || x"),
    ("'a' || NULL", "postgres", "NULL"),
    ("x || NULL", "postgres", "x || NULL"),
    ("x || NULL", "sqlite", "NULL"),
    ("'a' || NULL", "oracle", "'a'"),
    ("x || NULL", "oracle", "x || NULL"),
    # CASE
    ("CASE WHEN FALSE THEN 1 WHEN x THEN 2 END", "generic", "CASE WHEN x THEN 2 END"),
    ("CASE WHEN 1 THEN 'a' ELSE 'b' END", "generic", "'a'"),
    ("CASE WHEN 0 THEN 'a' END", "generic", "NULL"),
    ("CASE x WHEN 1 THEN 'a' END", "generic", "CASE x WHEN 1 THEN 'a' END"),
    # joins: ordered after the sources their conditions read, in one normal form
    ("SELECT a.x FROM a JOIN c ON c.x = b.x JOIN b ON b.y = a.y", "generic",
     "SELECT a.x FROM a JOIN b ON b.y = a.y JOIN c ON c.x = b.x"),
    ("SELECT 1 FROM a CROSS JOIN z CROSS JOIN y", "generic", "SELECT 1 FROM a CROSS JOIN y CROSS JOIN z"),
    ("SELECT 1 FROM a JOIN b", "generic", "SELECT 1 FROM a JOIN b ON TRUE"),
    ("SELECT 1 FROM a LEFT OUTER JOIN b ON a.x = b.x", "generic", "SELECT 1 FROM a LEFT JOIN b ON a.x = b.x"),
    # a NATURAL join takes no ON; MySQL's CROSS JOIN ... ON keeps its condition as an inner join
    ("SELECT 1 FROM a NATURAL JOIN b", "generic", "SELECT 1 FROM a NATURAL JOIN b"),
    ("SELECT 1 FROM a CROSS JOIN b ON a.x = b.x", "mysql", "SELECT 1 FROM a JOIN b ON a.x = b.x"),
    # no reordering where a dependency is not seen, a LEFT join or USING stands, or a star
    # lists the columns in join order
    # qualifiers meet source names in any case: Q reads q, so p stays after q
    ("SELECT 1 FROM a JOIN r ON r.k = a.k JOIN q ON q.k = r.k JOIN p ON p.k = Q.k", "generic",
     "SELECT 1 FROM a JOIN r ON r.k = a.k JOIN q ON q.k = r.k JOIN p ON p.k = Q.k"),
    ("SELECT 1 FROM a JOIN c ON c.x = y JOIN b ON b.y = a.y", "generic",
     "SELECT 1 FROM a JOIN c ON c.x = y JOIN b ON b.y = a.y"),
    ("SELECT 1 FROM a LEFT JOIN c ON c.x = b.x JOIN b ON b.y = a.y", "generic",
     "SELECT 1 FROM a LEFT JOIN c ON c.x = b.x JOIN b ON b.y = a.y"),
    ("SELECT 1 FROM a JOIN c USING (x) JOIN b ON b.y = a.y", "generic",
     "SELECT 1 FROM a JOIN c USING (x) JOIN b ON b.y = a.y"),
    ("SELECT * FROM a JOIN c ON c.x = b.x JOIN b ON b.y = a.y", "generic",
     "SELECT * FROM a JOIN c ON c.x = b.x JOIN b ON b.y = a.y"),
    # derived tables of the root SELECT become CTEs, equal ones shared
    ("SELECT * FROM (SELECT 1 AS x) AS a", "generic", "WITH _cte AS (SELECT 1 AS x) SELECT * FROM _cte AS a"),
    ("SELECT * FROM (SELECT x FROM t) AS a JOIN (SELECT x FROM t) AS b ON a.x = b.x", "generic",
     "WITH _cte AS (SELECT x FROM t) SELECT * FROM _cte AS a JOIN _cte AS b ON a.x = b.x"),
    # ... but not when they may compute other rows each time
    ("SELECT * FROM (SELECT RANDOM() AS r) AS a, (SELECT RANDOM() AS r) AS b", "postgres",
     "WITH _cte AS (SELECT RANDOM() AS r), _cte_2 AS (SELECT RANDOM() AS r) SELECT * FROM _cte AS a, _cte_2 AS b"),
    ("SELECT 1 FROM (SELECT COUNT(*) FROM t)", "generic", "WITH _cte AS (SELECT COUNT(*) FROM t) SELECT 1 FROM _cte"),
    ("SELECT * FROM (SELECT 1, 2) AS t(a, b)", "generic", "WITH _cte(a, b) AS (SELECT 1, 2) SELECT * FROM _cte AS t"),
    # ... but not when their column aliases differ, which a reference could not carry
    ("SELECT 1 FROM (SELECT 1, 2) AS t(a, b) JOIN (SELECT 1, 2) AS u(c, d) ON t.a = u.c", "generic",
     "WITH _cte(a, b) AS (SELECT 1, 2), _cte_2(c, d) AS (SELECT 1, 2) SELECT 1 FROM _cte AS t JOIN _cte_2 AS u ON t.a = u.c"),
    # new CTEs come after those they may read; taken names are not reused in any case
    ("WITH w AS (SELECT 1 AS q) SELECT * FROM (SELECT q FROM w) AS a", "generic",
     "WITH w AS (SELECT 1 AS q), _cte AS (SELECT q FROM w) SELECT * FROM _cte AS a"),
    ("SELECT * FROM _CTE, (SELECT 1) AS s", "generic", "WITH _cte_2 AS (SELECT 1) SELECT * FROM _CTE, _cte_2 AS s"),
    # an alias keeps its quotes: "Q" is not the name Q
    ('SELECT "Q".a FROM (SELECT a FROM t) AS "Q", (SELECT a FROM t) AS "R"', "postgres",
     'WITH _cte AS (SELECT a FROM t) SELECT "Q".a FROM _cte AS "Q", _cte AS "R"'),
    ("SELECT * FROM (SELECT x FROM _cte) AS s", "generic", "WITH _cte_2 AS (SELECT x FROM _cte) SELECT * FROM _cte_2 AS s"),
    # a LATERAL derived table reads the sources before it: it stays
    ("SELECT * FROM t, LATERAL (SELECT t.a) AS s", "generic", "SELECT * FROM t, LATERAL (SELECT t.a) AS s"),
    ("SELECT * FROM t CROSS JOIN (SELECT t.a) AS s", "generic", "SELECT * FROM t CROSS JOIN (SELECT t.a) AS s"),
    # derived tables that only filter and project merge into the SELECT around them
    ("SELECT x.a, x.c FROM (SELECT t.a, t.b + 1 AS c FROM t WHERE t.d > 0) AS x WHERE x.a = 1", "generic",
     "SELECT t.a, t.b + 1 AS c FROM t WHERE t.d > 0 AND t.a = 1"),
    ("WITH c AS (SELECT a FROM t WHERE b > 0) SELECT c.a FROM c", "generic", "SELECT a FROM t WHERE b > 0"),
    ("SELECT SUM(x.v) FROM (SELECT a * 2 AS v FROM t) AS x", "generic", "SELECT SUM(a * 2) FROM t"),
    ("SELECT x.p FROM (SELECT a FROM t) AS x(p)", "generic", "SELECT a AS p FROM t"),
    # the output name stays as written, quotes and case included
    ('SELECT x."Mixed" FROM (SELECT a AS "Mixed" FROM t) AS x', "postgres", 'SELECT a AS "Mixed" FROM t'),
    ('SELECT x."A" FROM (SELECT a AS "A" FROM t) AS x', "postgres", 'SELECT a AS "A" FROM t'),
    ("WITH c(p) AS (SELECT a FROM t) SELECT c.p FROM c", "generic", "SELECT a AS p FROM t"),
    ('WITH "C" AS (SELECT a FROM t) SELECT "C".a FROM "C" JOIN u ON u.id = "C".a', "postgres",
     'SELECT "C".a FROM (SELECT a FROM t) AS "C" JOIN u ON u.id = "C".a'),
    # ... but a CTE naming its columns that would stay a derived table with a column list,
    # which MariaDB cannot read, stays a CTE
    ("WITH c(p, q) AS (SELECT a, b FROM t) SELECT x.p FROM c AS x JOIN u ON u.k = x.q", "generic",
     "WITH c(p, q) AS (SELECT a, b FROM t) SELECT x.p FROM c AS x JOIN u ON u.k = x.q"),
    # ... and no others: a star, an aggregate anywhere in the inner projections, an inner
    # QUALIFY or star, a computed column read twice, an unqualified name the derived table
    # does not give, a CTE read twice
    ("WITH c AS (SELECT a FROM t) SELECT * FROM c", "generic", "WITH c AS (SELECT a FROM t) SELECT * FROM c"),
    ("SELECT x.c FROM (SELECT COUNT(*) AS c FROM t) AS x WHERE x.c > 0", "generic",
     "WITH _cte AS (SELECT COUNT(*) AS c FROM t) SELECT x.c FROM _cte AS x WHERE x.c > 0"),
    ("SELECT x.a FROM (SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1) AS x", "generic",
     "WITH _cte AS (SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1) SELECT x.a FROM _cte AS x"),
    ("SELECT x.a FROM (SELECT * FROM t) AS x", "generic", "WITH _cte AS (SELECT * FROM t) SELECT x.a FROM _cte AS x"),
    # a call that may give several rows, as generate_series does, or a function not known
    ("SELECT COUNT(*) FROM (SELECT generate_series(1, 3) AS n FROM w) AS x", "postgres",
     "WITH _cte AS (SELECT GENERATE_SERIES(1, 3) AS n FROM w) SELECT COUNT(*) FROM _cte AS x"),
    ("SELECT x.a FROM (SELECT a, my_udf(a) AS u FROM t) AS x", "postgres",
     "WITH _cte AS (SELECT a, MY_UDF(a) AS u FROM t) SELECT x.a FROM _cte AS x"),
    ("SELECT x.v + x.v FROM (SELECT a + 1 AS v FROM t) AS x", "generic",
     "SELECT x.v + x.v FROM (SELECT a + 1 AS v FROM t) AS x"),
    ("SELECT x.a AS k FROM (SELECT a FROM t) AS x ORDER BY k", "generic",
     "SELECT x.a AS k FROM (SELECT a FROM t) AS x ORDER BY k"),
    # an ORDER BY name that is also an output alias means the projection; a constant put in
    # the place of an ORDER BY or GROUP BY key would read as a column position
    ("SELECT x.b AS a FROM (SELECT t.a, t.b FROM t) AS x ORDER BY a", "generic",
     "SELECT x.b AS a FROM (SELECT t.a, t.b FROM t) AS x ORDER BY a"),
    ("SELECT x.p AS a FROM (SELECT a, b AS p FROM t) AS x ORDER BY x.a", "generic",
     "SELECT x.p AS a FROM (SELECT a, b AS p FROM t) AS x ORDER BY x.a"),
    ("SELECT x.a FROM (SELECT a, 2 AS k FROM t) AS x ORDER BY x.k", "generic",
     "SELECT x.a FROM (SELECT a, 2 AS k FROM t) AS x ORDER BY x.k"),
    ("SELECT COUNT(*) FROM (SELECT 1 AS one, a FROM t) AS x GROUP BY x.one", "generic",
     "SELECT COUNT(*) FROM (SELECT 1 AS one, a FROM t) AS x GROUP BY x.one"),
    ("WITH c AS (SELECT a FROM t) SELECT a FROM c WHERE a > (SELECT MAX(a) FROM c)", "generic",
     "WITH c AS (SELECT a FROM t) SELECT a FROM c WHERE a > (SELECT MAX(a) FROM c)"),
    # a LEFT join goes only when nothing else reads its source and the source gives at most
    # one row: each row before it then stays exactly one row
    ("SELECT t.a FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id", "generic", "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT t.a FROM t"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT x FROM u LIMIT 1) AS v ON t.id = v.x AND t.b > 0", "generic",
     "WITH _cte AS (SELECT x FROM u LIMIT 1) SELECT t.a FROM t"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT x FROM u LIMIT 2) AS v ON t.id = v.x", "generic",
     "WITH _cte AS (SELECT x FROM u LIMIT 2) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.x"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT COUNT(*) AS c, x FROM u) AS v ON t.id = v.c", "generic",
     "WITH _cte AS (SELECT COUNT(*) AS c, x FROM u) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.c"),
    # a DISTINCT or GROUP BY on the equated columns is no proof where the comparison converts:
    # the distinct texts '1' and '01' both equal 1 in MySQL, the decimals 0.2 and
    # 0.20000000000000000001 both equal the double 0.2 in PostgreSQL
    ("SELECT t.a FROM t LEFT JOIN (SELECT DISTINCT id FROM u) AS v ON t.id = v.id", "postgres",
     "WITH _cte AS (SELECT DISTINCT id FROM u) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.id"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT id, MAX(x) AS m FROM u GROUP BY id) AS v ON t.id = v.id", "mysql",
     "WITH _cte AS (SELECT id, MAX(x) AS m FROM u GROUP BY id) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.id"),
    ("SELECT o.k FROM o LEFT JOIN l ON o.k = l.k", "generic", "SELECT o.k FROM o LEFT JOIN l ON o.k = l.k"),
    # the source read elsewhere: through an unquoted qualifier in another case, a star, an
    # unqualified column, QUALIFY; a NATURAL join after it takes its columns
    ("SELECT t.a, V.id FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id", "generic",
     "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT t.a, V.id FROM t LEFT JOIN _cte AS v ON t.id = v.id"),
    ("SELECT * FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id", "generic",
     "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT * FROM t LEFT JOIN _cte AS v ON t.id = v.id"),
    ("SELECT a FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id", "generic",
     "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT a FROM t LEFT JOIN _cte AS v ON t.id = v.id"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id QUALIFY v.id > 1", "generic",
     "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.id QUALIFY v.id > 1"),
    ("SELECT t.a FROM t LEFT JOIN (SELECT MAX(id) AS id FROM u) AS v ON t.id = v.id NATURAL JOIN w", "generic",
     "WITH _cte AS (SELECT MAX(id) AS id FROM u) SELECT t.a FROM t LEFT JOIN _cte AS v ON t.id = v.id NATURAL JOIN w"),
    # quoted names stay quoted through every rewrite
    ('SELECT "My Col" FROM "T" ORDER BY "My Col" ASC', "postgres", 'SELECT "My Col" FROM "T" ORDER BY "My Col"'),
    ('SELECT x."A" FROM (SELECT "A" FROM t) AS x', "postgres", 'SELECT "A" FROM t'),
    # ClickHouse reads a query written before AS as an expression's value: the lifted one comes after its name
    ("SELECT a FROM (SELECT 'x' AS a)", "clickhouse", "WITH _cte AS (SELECT 'x' AS a) SELECT a FROM _cte"),
    # the comment after an empty tuple stays before the AS it is given, as after any tuple
    ("WITH c(x, y) AS (SELECT () /* c */, (1, 2) /* d */ FROM t) SELECT x, y FROM c", "clickhouse",
     "SELECT () /* c */ AS x, (1, 2) /* d */ AS y FROM t"),
    # queries pass through the simplifier untouched
    ("SELECT 1 + 2 FROM t", "generic", "SELECT 1 + 2 FROM t"),
]


@pytest.mark.parametrize("sql, dialect, expected", CASES, ids=[f"{d}:{s}" for s, d, _ in CASES])
def test_optimize_cases(m, sql, dialect, expected):
    assert m.optimize(sql, read=dialect) == expected


def test_statements_are_joined_and_dialects_chosen(m):
    assert m.optimize("") == ""
    assert m.optimize("SELECT 1 + 2; SELECT a FROM t ORDER BY a ASC") == "SELECT 1 + 2;\nSELECT a FROM t ORDER BY a"
    # read wins over dialect; None for either counts as absent
    assert m.optimize("'a' || NULL", "postgres", read="oracle") == "'a'"
    assert m.optimize("'a' || NULL", None, read=None) == "NULL"
    assert m.optimize("SELECT TOP 1 a FROM t", "tsql") == "SELECT TOP 1 a FROM t"


def test_errors(m):
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        m.optimize("SELECT 1", "nope")
    with pytest.raises(m.ParseError):
        m.optimize("SELECT (")
    with pytest.raises(TypeError):
        m.optimize(None)


def test_size_limits(m):
    # The leftmost 1 of n ones added lies n - 1 levels down; past 767 levels the default passes
    # do not run. ClickHouse reads trees that deep.
    ones = lambda n: " + ".join(["1"] * n)
    assert m.optimize(ones(768), read="clickhouse") == "768"
    assert m.optimize(ones(769), read="clickhouse") == ones(769)
    # From 20,000 nodes on, the normal form is skipped: (a AND b) OR f(...) has n + 6 nodes.
    wide = lambda n: "(a AND b) OR f(" + ", ".join(["1"] * n) + ")"
    assert m.optimize(wide(19993)).startswith("(a OR F(")
    assert m.optimize(wide(19994)).startswith("(a AND b) OR F(")
    # From 50,000 nodes on only simplify and canonicalize run, and still fold.
    assert m.optimize("f(" + ", ".join(["1 + 2"] * 17000) + ")").startswith("F(3, 3")


def test_forty_ored_ands_are_estimated_without_building_their_clauses(m):
    predicate = " OR ".join(f"(a{i} AND b{i})" for i in range(40))
    assert m.optimize(predicate) == predicate


def test_deep_expressions_do_not_overflow_the_stack(isolated):
    out = isolated("""
        import _trelvane_sql as m
        for text in ["1 + " * 700 + "1", "- " * 700 + "x", "(" * 500 + "x" + ")" * 500, "NOT " * 700 + "x"]:
            print(len(m.optimize(text, read="clickhouse")) > 0)
    """)
    assert out.split() == ["True"] * 4


# ---- on the engines ----------------------------------------------------------------------

ROWS = [
    (1, None, None, None, None),
    (2, 0, "0.1", "a", True),
    (3, 1, "-1.5", "A", False),
    (4, -1, "2.5", "a ", None),
    (5, 9007199254740993, "0", "", True),
]

EXPRESSIONS = [
    "i + 0", "0 + i", "i * 1", "i * 0", "0 * i", "i / 1", "i - 0", "-(-i)", "-(0.50)", "1 + 2", "0.1 + 0.2",
    "(1.5 + 1.5) / 2", "1.5 * 2", "7.5 / 2.5", "6 / 3", "9007199254740993 + 0", "9007199254740992 + 1",
    "i + 1 = 3", "10 - i = 4", "i * 2 = 2", "i * 2 = 5", "d + 0 = 2.5", "b AND TRUE", "TRUE AND b", "b OR FALSE",
    "b AND NOT b", "b OR (b AND (i > 0))", "(b AND (i > 0)) OR b", "NOT NOT b", "NOT (i = 1)", "NOT (i < 1)",
    "NULL OR FALSE", "NULL AND TRUE", "FALSE OR NULL", "(i > 0) AND (i > 0)", "'B' < 'a'", "'a' = 'A'",
    "'a ' = 'a'", "'a' = 'a'", "s = 'a'", "CASE WHEN 1 = 1 THEN 'x' ELSE 'y' END",
    "CASE WHEN FALSE THEN 1 WHEN b THEN 2 END", "CASE WHEN NULL THEN 1 ELSE 0 END", "CASE i WHEN 1 THEN 'one' END",
    "((((i))))", "(i + 1) * 1", "1 = 1.0", "0.30 = 0.3",
]
TEXT_EXPRESSIONS = {
    "sqlite": ["'a' || 'b'", "s || NULL", "'' || s", "CAST('abcdef' AS VARCHAR(2))", "CAST(s AS VARCHAR(1))"],
    "postgres": ["'a' || 'b'", "s || NULL", "'' || s", "CAST('abcdef' AS VARCHAR(2))", "CAST('ab' AS VARCHAR(5))",
                 "CAST('ab' AS TEXT)", "CONCAT_WS(',', 'a', NULL, 'b')", "CONCAT_WS(',', s, NULL)"],
    "mysql": ["CONCAT_WS(',', 'a', NULL, 'b')", "CONCAT_WS(',', s, NULL)", "CONCAT('a', s)"],
}
DIALECT = {"sqlite": "sqlite", "postgres": "postgres", "mysql": "mysql"}
CREATE = {
    "sqlite": "CREATE TABLE vals (k INTEGER, i INTEGER, d NUMERIC, s TEXT, b BOOLEAN)",
    "postgres": "CREATE TABLE vals (k INT, i BIGINT, d NUMERIC(20, 10), s VARCHAR(10), b BOOLEAN)",
    "mysql": "CREATE TABLE vals (k INT, i BIGINT, d DECIMAL(20, 10), s VARCHAR(10), b BOOLEAN)",
}


def literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, str):
        return "'" + value + "'"
    return str(value)


def normal(rows):
    out = []
    for row in rows:
        values = []
        for value in row:
            if isinstance(value, bool):
                value = int(value)
            if isinstance(value, float):
                value = decimal.Decimal(repr(value))
            values.append(value)
        out.append(tuple(values))
    return out


@pytest.fixture(scope="module")
def engines():
    made = {}
    for name, server_class in session.ENGINES.items():
        try:
            server = server_class()
        except servers.ServerUnavailable as reason:
            pytest.skip(str(reason))
        connection = server.connect("optimize_values")
        cursor = connection.cursor()
        cursor.execute("DROP TABLE IF EXISTS vals")
        cursor.execute(CREATE[name])
        for row in ROWS:
            cursor.execute("INSERT INTO vals VALUES (" + ", ".join(literal(v) for v in row) + ")")
        cursor.close()
        made[name] = (server, connection)
    yield made
    for server, _ in made.values():
        server.stop()


def run(server, connection, expression):
    try:
        return normal(server.execute(connection, f"SELECT {expression} FROM vals ORDER BY k")), None
    except Exception as error:  # the engine's own refusal
        if hasattr(connection, "rollback"):
            connection.rollback()
        return None, error


@pytest.mark.parametrize("engine", ["sqlite", "postgres", "mysql"])
def test_expression_rewrites_keep_every_value(m, engines, engine):
    server, connection = engines[engine]
    changed = 0
    for expression in EXPRESSIONS + TEXT_EXPRESSIONS[engine]:
        rewritten = m.optimize(expression, read=DIALECT[engine])
        if rewritten == m.transpile(expression, read=DIALECT[engine], write=DIALECT[engine])[0]:
            continue
        changed += 1
        before, refusal = run(server, connection, m.transpile(expression, read=DIALECT[engine], write=DIALECT[engine])[0])
        after, after_refusal = run(server, connection, rewritten)
        if refusal is not None:
            assert after_refusal is not None, f"{expression} fails on {engine} but {rewritten} runs"
            continue
        assert after_refusal is None, f"{rewritten} (from {expression}) fails on {engine}: {after_refusal}"
        assert before == after, f"{engine}: {expression} gives {before}, {rewritten} gives {after}"
    print(f"{engine}: {changed} expressions rewritten")
    assert changed >= 20


# The TPC-H and TPC-DS queries the pipeline changes, run before and after.

TPCH = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch", "q*.sql")))
TPCDS = sorted(glob.glob(os.path.join(tpcds_fixture.CORPUS, "q*.sql")))


def changed_queries(m, paths):
    changed = []
    for path in paths:
        sql = open(path).read()
        if m.optimize(sql, read="spark") != m.transpile(sql, read="spark", write="spark")[0]:
            changed.append(path)
    return changed


def test_corpus_queries_the_pipeline_changes(m):
    tpch, tpcds = changed_queries(m, TPCH), changed_queries(m, TPCDS)
    print(f"optimize changes {len(tpch)} of {len(TPCH)} TPC-H and {len(tpcds)} of {len(TPCDS)} TPC-DS queries")
    for path in TPCH + TPCDS:
        assert m.optimize(open(path).read(), read="spark")




def same_rows(m, path, databases, refusals=None):
    sql = open(path).read()
    optimized = m.optimize(sql, read="spark")
    if optimized == m.transpile(sql, read="spark", write="spark")[0]:
        pytest.skip("optimize leaves the query as it is")
    before = differential.agreed_rows(m, sql, "spark", databases, refusals)
    after = differential.agreed_rows(m, optimized, "spark", databases, refusals)
    # As the engines are compared: rows of equal sort keys come in any order (q65's four tied
    # keys came apart between plans), sums of floats within the tolerance.
    if before is None or after is None:  # every engine refused one of them
        assert before == after
        return
    difference = compare.first_difference(before, after, query_shape.shape_of(m, sql, "spark"))
    assert difference is None, f"{difference}\n{optimized}"


@pytest.mark.parametrize("path", TPCH, ids=[os.path.basename(p)[:-4] for p in TPCH])
def test_optimized_tpch_query_gives_the_same_rows(m, tpch, path):
    same_rows(m, path, tpch)


@pytest.mark.parametrize("path", TPCDS, ids=[os.path.basename(p)[:-4] for p in TPCDS])
def test_optimized_tpcds_query_gives_the_same_rows(m, tpcds, path):
    from test_tpcds_engines import REFUSED, TOO_SLOW

    name = os.path.basename(path)[:-4]
    databases = {engine: db for engine, db in tpcds.items() if engine not in TOO_SLOW.get(name, {})}
    same_rows(m, path, databases, REFUSED.get(name))


# Hand-written queries aimed at the rewrites, over the TPC-H data.
AIMED = [
    ("spark", "SELECT n.n_name, r.r_name, s.s_name FROM nation n JOIN supplier s ON s.s_nationkey = n.n_nationkey "
              "JOIN region r ON r.r_regionkey = n.n_regionkey ORDER BY 1, 2, 3"),
    ("mysql", "SELECT n.n_name FROM nation n CROSS JOIN region r ON r.r_regionkey = n.n_regionkey ORDER BY 1"),
    ("spark", "SELECT a.n_name, b.n_name FROM (SELECT n_name, n_regionkey FROM nation) AS a "
              "JOIN (SELECT n_name, n_regionkey FROM nation) AS b ON a.n_regionkey = b.n_regionkey ORDER BY 1, 2"),
    ("spark", "SELECT x.k, x.c FROM (SELECT n_regionkey AS k, COUNT(*) AS c FROM nation GROUP BY n_regionkey) AS x "
              "ORDER BY 1"),
    ("spark", "SELECT t.n_name FROM (SELECT n_name FROM nation ORDER BY n_name LIMIT 3) AS t ORDER BY 1"),
    ("spark", "SELECT 1 FROM (SELECT COUNT(*) AS c FROM nation) AS x"),
    ("spark", "SELECT n.n_name, r.r_name FROM nation n NATURAL JOIN (SELECT r_regionkey AS n_regionkey, r_name FROM region) r "
              "JOIN supplier s ON s.s_nationkey = n.n_nationkey ORDER BY 1, 2"),
    ("spark", "SELECT n.n_name FROM nation n LEFT JOIN (SELECT DISTINCT r_regionkey FROM region) AS r "
              "ON n.n_regionkey = r.r_regionkey ORDER BY 1"),
    ("spark", "SELECT c.c_custkey FROM customer c LEFT JOIN (SELECT o_custkey, COUNT(*) AS n FROM orders "
              "GROUP BY o_custkey) AS o ON c.c_custkey = o.o_custkey ORDER BY 1"),
    ("spark", "SELECT o.o_orderkey FROM orders o LEFT JOIN lineitem l ON o.o_orderkey = l.l_orderkey ORDER BY 1"),
    ("spark", "SELECT SUM(x.v), COUNT(*) FROM (SELECT n_nationkey * 2 AS v FROM nation WHERE n_regionkey > 1) AS x"),
    ("spark", "SELECT x.n_name FROM (SELECT n_name, n_regionkey FROM nation WHERE n_regionkey = 1) AS x "
              "WHERE x.n_name LIKE '%A%' ORDER BY 1"),
    ("spark", "WITH c AS (SELECT n_name, n_regionkey FROM nation) SELECT c.n_name FROM c WHERE c.n_regionkey IN "
              "(SELECT n_regionkey FROM c WHERE n_name LIKE 'A%') ORDER BY 1"),
    ("spark", "WITH c AS (SELECT n_name, n_regionkey + 1 AS k FROM nation) SELECT CONCAT(c.n_name, '!'), c.k FROM c "
              "WHERE c.k > 2 ORDER BY 1"),
]


@pytest.mark.parametrize("read, sql", AIMED, ids=[str(i) for i in range(len(AIMED))])
def test_aimed_queries_give_the_same_rows(m, tpch, read, sql):
    optimized = m.optimize(sql, read=read)
    if optimized == m.transpile(sql, read=read, write=read)[0]:
        pytest.skip("optimize leaves the query as it is")
    # Only MySQL runs its CROSS JOIN ... ON as written.
    databases = {"mysql": tpch["mysql"]} if read == "mysql" else tpch
    before = differential.agreed_rows(m, sql, read, databases)
    after = differential.agreed_rows(m, optimized, read, databases)
    assert before == after, optimized
