"""Forms that PostgreSQL's and DuckDB's own parsers reject, written as the target's own form or
noted: a text written without a note reads back in its target and the target's parser takes it;
a form no text of the target keeps is noted at the default level and refused at "raise". The
written forms that run give the rows the source's form means."""

import re
import warnings

import pytest

from engines import session
from transpiled import note, read_back_fault, target_name, written_and_notes

# (source, target, sql, the text written without a note)
WRITTEN = [
    # A VALUES row's names are the names of the VALUES table's columns.
    ("generic", "postgres", "VALUES ('a' AS name, 1 AS n)", "SELECT * FROM (VALUES ('a', 1)) AS _values(name, n)"),
    ("generic", "duckdb", "VALUES ('a' AS name, 1 AS n), ('b', 2)",
     "SELECT * FROM (VALUES ('a', 1), ('b', 2)) AS _values(name, n)"),
    ("generic", "postgres", "SELECT * FROM (VALUES ('a', 1 AS n)) AS v", "SELECT * FROM (VALUES ('a', 1)) AS v(column1, n)"),
    ("generic", "duckdb", "SELECT * FROM (VALUES ('a' AS name, 1 AS n)) AS v(x)", "SELECT * FROM (VALUES ('a', 1)) AS v(x)"),
    ("generic", "postgres", "WITH c AS (VALUES ('a' AS name)) SELECT name FROM c",
     "WITH c(name) AS (SELECT * FROM (VALUES ('a')) AS _values) SELECT name FROM c"),
    ("generic", "postgres", "INSERT INTO t VALUES (1 AS a, 2 AS b)", "INSERT INTO t VALUES (1, 2)"),
    ("bigquery", "postgres", "SELECT * FROM (VALUES ('a' AS name, 1 AS n))",
     "SELECT * FROM (SELECT 'a' AS name, 1 AS n) AS _values"),
    ("generic", "sqlite", "VALUES ('a' AS name, 1 AS n)",
     "SELECT * FROM (SELECT column1 AS name, column2 AS n FROM (VALUES ('a', 1))) AS _values"),
    ("generic", "mysql", "VALUES ('a' AS name, 1 AS n)", "SELECT * FROM (SELECT 'a' AS name, 1 AS n) AS _values"),
    # Spark's named VALUES statement.
    ("spark", "postgres", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)"),
    ("spark", "duckdb", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)"),
    ("spark", "mysql", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (SELECT 1 AS a, 2 AS b) AS v"),
    # A field of a call's result, and its fields.
    ("generic", "postgres", "SELECT f(a).b, f(a).b.c, CAST(x AS r).b, x[1].b, (x).b, t.c.d FROM t",
     "SELECT (F(a)).b, (F(a)).b.c, (CAST(x AS r)).b, x[1].b, (x).b, t.c.d FROM t"),
    ("bigquery", "postgres", "SELECT f(a).b FROM t", "SELECT (F(a)).b FROM t"),
    ("generic", "postgres", "SELECT f(a).* FROM t", "SELECT (F(a)).* FROM t"),
    ("generic", "duckdb", "SELECT f(a).* FROM t", "SELECT UNNEST(F(a)) FROM t"),
    ("duckdb", "duckdb", "SELECT f(a).b FROM t", "SELECT F(a).b FROM t"),
    # A value named inside an item that nothing calls by the name.
    ("generic", "postgres", "SELECT (1 AS one) + 1", "SELECT (1) + 1"),
    ("databricks", "duckdb", "SELECT (a /* c */ AS x) + 1 FROM t", "SELECT (a /* c */) + 1 FROM t"),
    # A table in parentheses.
    ("mysql", "postgres", "SELECT * FROM (t) JOIN (u) ON TRUE", "SELECT * FROM t JOIN u ON TRUE"),
    ("mysql", "postgres", "SELECT * FROM (t) AS x, ((u /* c */)) AS y (a, b)", "SELECT * FROM t AS x, u AS y(a, b) /* c */"),
    ("spark", "postgres", "SELECT * FROM (t AS a) AS x", "SELECT * FROM t AS x"),
    ("spark", "duckdb", "SELECT * FROM (t)", "SELECT * FROM (t)"),
    # COMMIT AND NO CHAIN is the plain COMMIT where no chain is read.
    ("postgres", "duckdb", "COMMIT AND NO CHAIN", "COMMIT"),
    ("postgres", "sqlite", "COMMIT AND NO CHAIN", "COMMIT"),
    ("mysql", "postgres", "COMMIT AND NO CHAIN", "COMMIT AND NO CHAIN"),
    ("postgres", "mysql", "COMMIT AND CHAIN", "COMMIT AND CHAIN"),
    # A constraint that says ENFORCED says what every one of these targets does.
    ("mysql", "postgres", "CREATE TABLE t (a INT, CONSTRAINT c CHECK (a > 0) ENFORCED)",
     "CREATE TABLE t (a INT, CONSTRAINT c CHECK (a > 0))"),
    ("snowflake", "duckdb", "ALTER TABLE t ADD CONSTRAINT c UNIQUE (a) ENFORCED", "ALTER TABLE t ADD CONSTRAINT c UNIQUE (a)"),
    # PostgreSQL's own storage parameters stay.
    ("generic", "postgres", "CREATE TABLE t (a INT) WITH (fillfactor = 70, autovacuum_enabled = false)",
     "CREATE TABLE t (a INT) WITH (fillfactor=70, autovacuum_enabled=false)"),
    ("postgres", "postgres", "DROP TRIGGER tr ON t", "DROP TRIGGER tr ON t"),
]

# (source, target, sql, the note's feature)
NOTED = [
    ("snowflake", "postgres", "SELECT (a AS one) + 1, one * 2 FROM t", "a name given to a value inside an item"),
    ("snowflake", "duckdb", "SELECT (a AS one) + 1 FROM t WHERE one > 1", "a name given to a value inside an item"),
    ("postgres", "duckdb", "COMMIT AND CHAIN", "COMMIT AND CHAIN"),
    ("mysql", "postgres", "DROP TRIGGER tr", "DROP TRIGGER without its table"),
    ("sqlite", "postgres", "DROP TRIGGER IF EXISTS tr", "DROP TRIGGER without its table"),
    ("postgres", "duckdb", "DROP TRIGGER tr ON t", "DROP TRIGGER"),
    ("snowflake", "postgres", "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) NOT ENFORCED", "a constraint NOT ENFORCED"),
    ("databricks", "duckdb", "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) NOT ENFORCED", "a constraint NOT ENFORCED"),
    ("bigquery", "postgres", "CREATE TABLE t (a INT64, PRIMARY KEY (a) NOT ENFORCED)", "a constraint NOT ENFORCED"),
    ("trino", "postgres", "CREATE TABLE t (a INT, d DATE) WITH (partitioned_by = ARRAY['d'])",
     "the table property PARTITIONED_BY"),
    ("athena", "postgres", "CREATE TABLE t WITH (format = 'PARQUET') AS SELECT 1 AS a", "the table property FORMAT"),
    ("tsql", "postgres", "CREATE TABLE t (a INT) WITH (DATA_COMPRESSION = PAGE)", "the table property DATA_COMPRESSION"),
    ("trino", "duckdb", "CREATE TABLE t (a INT, d DATE) WITH (partitioned_by = ARRAY['d'])",
     "CREATE TABLE properties (storage, partitioning and options)"),
]


@pytest.mark.parametrize("source, target, sql, expected", WRITTEN)
def test_written_in_the_target_form_its_parser_takes(m, source, target, sql, expected):
    texts, notes = written_and_notes(source, target, sql)
    assert (texts, notes) == ([expected], []), (source, target, sql)
    assert read_back_fault(target, expected) is None


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_forms_no_target_text_keeps_are_noted(m, source, target, sql, feature):
    texts, notes = written_and_notes(source, target, sql)
    assert note(feature, target).removeprefix("Unsupported: ") in notes, (source, target, sql, notes)
    with pytest.raises((m.TranspileError, m.GenerateError), match=re.escape(feature)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# ---- The written forms on the engines.

@pytest.fixture(scope="module")
def duckdb():
    try:
        server = session.server("duckdb")
    except Exception as reason:
        pytest.skip(str(reason))
    return server.connect("forms_target_parsers_reject")


def fetched(connection, sql):
    cursor = connection.cursor()
    cursor.execute(sql)
    return [tuple(int(v) if isinstance(v, int) else v for v in row) for row in cursor.fetchall()]


# The names a VALUES row gives are the names the query's columns go by, with the rows' values:
# the query is read again by those names.
@pytest.mark.parametrize("sql, names, rows", [
    ("VALUES ('a' AS name, 1 AS n), ('b', 2)", "name, n", [("a", 1), ("b", 2)]),
    ("SELECT n + 1 AS m FROM (VALUES ('a', 1 AS n)) AS v", "m", [(2,)]),
    ("WITH c AS (VALUES (5 AS k)) SELECT k * 2 AS d FROM c", "d", [(10,)]),
    ("SELECT (f.x).b AS b FROM (SELECT CAST(ROW(1, 2) AS pair) AS x) AS f", "b", [(2,)]),
])
def test_named_values_and_fields_give_their_rows(m, postgres, duckdb, sql, names, rows):
    postgres.cursor().execute("DROP TYPE IF EXISTS pair CASCADE; CREATE TYPE pair AS (a INT, b INT)")
    duckdb.cursor().execute("DROP TYPE IF EXISTS pair")
    duckdb.cursor().execute("CREATE TYPE pair AS STRUCT(a INT, b INT)")
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="generic", write=target, unsupported_level="raise")
        assert fetched(connection, f"SELECT {names} FROM ({text}) AS q ORDER BY 1") == rows, (target, text)


def test_a_table_in_parentheses_and_a_value_named_inside_an_item_run(m, postgres, duckdb):
    setup = ["DROP TABLE IF EXISTS pt", "CREATE TABLE pt (a INT)", "INSERT INTO pt VALUES (1), (2)"]
    sql = "SELECT (a AS x) + 1 AS y FROM (pt) ORDER BY y"
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        for statement in setup:
            connection.cursor().execute(statement)
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert fetched(connection, text) == [(2,), (3,)], (target, text)


def test_commit_without_its_chain_commits_on_duckdb(m, duckdb):
    [begin] = m.transpile("BEGIN", read="postgres", write="duckdb")
    [commit] = m.transpile("COMMIT AND NO CHAIN", read="postgres", write="duckdb", unsupported_level="raise")
    cursor = duckdb.cursor()
    cursor.execute(begin)
    cursor.execute(commit)
    cursor.execute(begin)
    cursor.execute(commit)
