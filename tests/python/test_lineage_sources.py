"""Every function that traces columns reaches the same sources for the query shapes users write:
derived tables without an alias, columns written db.t.a, stars over derived tables and CTEs,
projections without a name, date parts written as words, and lineage that reads no column.
Each row is run in five dialects, with and without a schema, at several nesting depths, and the
form under test is set beside a form that was always traced right: both must read the same
table columns, and lineage, source_tables, output_columns, OpenLineage and analyze_query must
agree with each other on every output column."""

import glob
import os

import pytest

from engines import hits_fixture, tpcds_fixture
from fixtures.tpch_schema import TPCH_SCHEMA
from lineage_agreement import ANALYSIS_DIALECT, OPENLINEAGE, disagreements, output_names, traced

DIALECTS = ["postgres", "snowflake", "bigquery", "duckdb", "generic"]
SCHEMA = {"tables": [{"name": "t", "columns": [{"name": c} for c in ("a", "b", "ts", "ts2")]},
                     {"name": "u", "columns": [{"name": "b"}]},
                     {"name": "db.t", "columns": [{"name": "a"}, {"name": "b"}]}]}


def nested(sql, columns, levels, aliased):
    """The query inside `levels` derived tables that pass its columns through."""
    for level in range(levels):
        sql = f"SELECT {', '.join(columns)} FROM ({sql})" + (f" AS w{level}" if aliased else "")
    return sql


def reads(m, sql, dialect, schema, analysed=True):
    rows = traced(m, sql, dialect, schema, analysed)
    assert not disagreements(rows), (sql, dialect, disagreements(rows))
    return [(name, row["lineage"]) for name, row in rows]


def check_same_reads(m, written, reference, expected, dialect, analysed=True):
    for schema in (None, SCHEMA):
        for sql in (written, reference):
            assert reads(m, sql, dialect, schema, analysed) == expected, (sql, dialect, schema is not None)


def chain(levels, unaliased):
    """SELECT a AS c FROM t inside `levels` derived tables, those at the depths `unaliased`
    (0 innermost) without an alias."""
    sql = "SELECT a AS c FROM t"
    for level in range(levels):
        sql = f"SELECT c FROM ({sql})" + ("" if level in unaliased else f" AS s{level}")
    return sql


# (written form, form with every derived table aliased, the reads of each output column)
UNALIASED = [
    *[(chain(n, places), chain(n, set()), [("c", {"t.a"})])
      for n in range(1, 6) for places in ({n - 1}, {0}, set(range(n)))],
    # far deeper than any real query: every level is followed
    (chain(150, {0}), chain(150, set()), [("c", {"t.a"})]),
    # only the derived table has c and d: neither can be another source's
    ("SELECT c, d FROM (SELECT a AS c FROM t) CROSS JOIN (SELECT b AS d FROM u)",
     "SELECT c, d FROM (SELECT a AS c FROM t) AS x CROSS JOIN (SELECT b AS d FROM u) AS y",
     [("c", {"t.a"}), ("d", {"u.b"})]),
    ("SELECT a FROM t CROSS JOIN (SELECT b FROM u)", "SELECT a FROM t CROSS JOIN (SELECT b FROM u) AS x",
     [("a", {"t.a"})]),
    # t or the derived table may hold a: ambiguous, read from neither (never t's at random)
    ("SELECT a FROM t CROSS JOIN (SELECT b AS a FROM u)", "SELECT a FROM t CROSS JOIN (SELECT b AS a FROM u) AS x",
     [("a", set())]),
    ("WITH w AS (SELECT c FROM (SELECT a AS c FROM t)) SELECT c FROM w",
     "WITH w AS (SELECT c FROM (SELECT a AS c FROM t) AS s) SELECT c FROM w", [("c", {"t.a"})]),
    ("WITH w AS (SELECT c FROM (SELECT a AS c FROM t)) SELECT c FROM w UNION SELECT b FROM u",
     "WITH w AS (SELECT c FROM (SELECT a AS c FROM t) AS s) SELECT c FROM w UNION SELECT b FROM u",
     [("c", {"t.a", "u.b"})]),
    # inside a scalar subquery, whose own sources are the derived table's alone (never u's)
    ("SELECT (SELECT MAX(c) FROM (SELECT a AS c FROM t)) AS m FROM u",
     "SELECT (SELECT MAX(c) FROM (SELECT a AS c FROM t) AS s) AS m FROM u", [("m", {"t.a"})]),
    ("SELECT c FROM (SELECT a AS c FROM t UNION ALL SELECT b FROM u)",
     "SELECT c FROM (SELECT a AS c FROM t UNION ALL SELECT b FROM u) AS s", [("c", {"t.a", "u.b"})]),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("written, aliased, expected", UNALIASED)
def test_a_derived_table_without_alias_is_a_source_like_one_with(m, dialect, written, aliased, expected):
    check_same_reads(m, written, aliased, expected, dialect)


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("statement", ["INSERT INTO x {}", "CREATE TABLE x AS {}"])
def test_a_derived_table_without_alias_is_traced_under_a_statement(m, dialect, statement):
    check_same_reads(m, statement.format(chain(2, {0, 1})), statement.format(chain(2, set())), [("c", {"t.a"})],
                     dialect, analysed=False)


# (written form, the same with the bare table name, the reads of each output column)
TABLE_PATHS = [
    ("SELECT db.t.a, b FROM db.t", "SELECT t.a, b FROM db.t", [("a", {"db.t.a"}), ("b", {"db.t.b"})]),
    ("SELECT {q}db{q}.{q}t{q}.a FROM {q}db{q}.{q}t{q}", "SELECT t.a FROM db.t", [("a", {"db.t.a"})]),
    ("SELECT db.t.a + 1 AS p FROM db.t WHERE db.t.b > 0", "SELECT t.a + 1 AS p FROM db.t WHERE t.b > 0",
     [("p", {"db.t.a"})]),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("levels", range(5))
@pytest.mark.parametrize("written, bare, expected", TABLE_PATHS)
def test_a_column_qualified_by_schema_and_table_is_that_tables(m, dialect, levels, written, bare, expected):
    quote = "`" if dialect == "bigquery" else '"'
    columns = [name for name, _ in expected]
    for aliased in (True, False):
        check_same_reads(m, nested(written.format(q=quote), columns, levels, aliased),
                         nested(bare, columns, levels, aliased), expected, dialect)


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("sql, expected", [
    ("SELECT c.db.t.a FROM c.db.t", [("a", {"c.db.t.a"})]),
    # the prefix names no source: a field of the column s.col, as before
    ("SELECT s.col.f FROM s", [(None, {"s.col"})]),
    # an aliased table is no longer visible by its path
    ("SELECT db.t.a FROM db.t AS x", [(None, set())]),
])
def test_a_dotted_column_is_a_table_column_only_where_its_prefix_names_a_source(m, dialect, sql, expected):
    assert reads(m, sql, dialect, None) == expected


UNNAMED = [
    ("SELECT a + 1, a FROM t", [None, "a"]),
    ("SELECT MIN(a), b, MAX(a), a FROM t GROUP BY b, a", [None, "b", None, "a"]),
    ("SELECT COUNT(*), b FROM t GROUP BY b", [None, "b"]),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("levels", range(5))
@pytest.mark.parametrize("sql, names", UNNAMED)
def test_analysis_names_each_projection_after_itself(m, dialect, levels, sql, names):
    # A derived table names its unnamed columns where it is read: those levels pass on the named.
    named = [name for name in names if name]
    query = sql if levels == 0 else nested(sql, named, levels, True)
    expected = names if levels == 0 else named
    assert output_names(m, query, dialect) == expected
    # traced() asks that analyze_query name every projection as output_columns does.
    assert [name for name, _ in reads(m, query, dialect, None)] == expected
    with_schema = [name for name, _ in reads(m, query, dialect, SCHEMA)]
    # Qualification names an unnamed projection _col_N; the named keep their names.
    assert [name if name and not name.startswith("_col_") else None for name in with_schema] == expected


# (a star over a derived table or CTE, the same columns listed, the fields' reads)
STARS = [
    ("SELECT * FROM (SELECT a FROM t) AS w", "SELECT w.a FROM (SELECT a FROM t) AS w", [("a", {"t.a"})]),
    ("SELECT w.* FROM (SELECT a, b FROM t) AS w", "SELECT w.a, w.b FROM (SELECT a, b FROM t) AS w",
     [("a", {"t.a"}), ("b", {"t.b"})]),
    ("WITH w AS (SELECT a FROM t) SELECT * FROM w", "WITH w AS (SELECT a FROM t) SELECT a FROM w", [("a", {"t.a"})]),
    ("SELECT * FROM (SELECT a FROM t)", "SELECT a FROM (SELECT a FROM t)", [("a", {"t.a"})]),
    ("SELECT * FROM (SELECT * FROM t) AS w", "SELECT a, b, ts, ts2 FROM (SELECT a, b, ts, ts2 FROM t) AS w",
     [("a", {"t.a"}), ("b", {"t.b"}), ("ts", {"t.ts"}), ("ts2", {"t.ts2"})]),
    ("SELECT w.*, u.* FROM (SELECT a FROM t) AS w, u", "SELECT w.a, u.b FROM (SELECT a FROM t) AS w, u",
     [("a", {"t.a"}), ("b", {"u.b"})]),
    ("SELECT * FROM (SELECT COUNT(*) AS n FROM t) AS w", "SELECT n FROM (SELECT COUNT(*) AS n FROM t) AS w",
     [("n", set())]),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("levels", range(5))
@pytest.mark.parametrize("star, listed, expected", STARS)
def test_a_star_over_a_derived_table_or_cte_gives_its_fields(m, dialect, levels, star, listed, expected):
    columns = [name for name, _ in expected]
    # Snowflake's schema names its columns in upper case, as it folds them.
    def folded(rows):
        return [(name.lower(), {read.lower() for read in reads}) for name, reads in rows]

    for sql in (nested(star, columns, levels, True), nested(listed, columns, levels, False)):
        assert folded(reads(m, sql, dialect, SCHEMA)) == expected, sql
    fields = m.openlineage_column_lineage(star, {**OPENLINEAGE, "dialect": dialect, "schema": SCHEMA})
    assert sorted(name.lower() for name in fields["facet"]["fields"]) == sorted(columns)
    assert [w["code"] for w in fields["warnings"]] == (["W_EMPTY_FIELD_LINEAGE"] if expected == [("n", set())] else [])


def test_a_star_whose_source_columns_are_unknown_warns(m):
    # The CTE reads a table the schema does not know: its star cannot be expanded.
    result = m.openlineage_column_lineage("WITH w AS (SELECT * FROM zz) SELECT * FROM w",
                                          {**OPENLINEAGE, "schema": SCHEMA})
    assert result["facet"]["fields"] == {}
    assert [w["code"] for w in result["warnings"]] == ["W_STAR_SCHEMA_LOOKUP_FAILED"]


# Each call with its part written as a word; the part is no column in any dialect.
DATE_PART_CALLS = [
    "DATE_TRUNC(ts, MINUTE)", "DATE_TRUNC(MINUTE, ts)", "TIMESTAMP_TRUNC(ts, HOUR)", "DATETIME_TRUNC(ts, DAY)",
    "TIME_TRUNC(ts, SECOND)", "DATE_TRUNC(ts, WEEK(MONDAY))", "DATEADD(day, 1, ts)", "TIMESTAMPADD(HOUR, 1, ts)",
    "DATE_PART(hour, ts)", "DATEDIFF(day, ts, ts2)", "DATE_DIFF(ts, ts2, DAY)", "TIMESTAMPDIFF(MINUTE, ts, ts2)",
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("levels", range(0, 5, 2))
@pytest.mark.parametrize("call", DATE_PART_CALLS)
def test_a_date_part_is_never_a_column(m, dialect, levels, call):
    read = {"t.ts", "t.ts2"} if "ts2" in call else {"t.ts"}
    plain = "SELECT ts + ts2 AS p FROM t" if "ts2" in call else "SELECT ts AS p FROM t"
    for aliased in (True, False):
        check_same_reads(m, nested(f"SELECT {call} AS p FROM t", ["p"], levels, aliased),
                         nested(plain, ["p"], levels, aliased), [("p", read)], dialect)
    # The column uses of the query as written leave the part out too.
    options = {"dialect": ANALYSIS_DIALECT.get(dialect, dialect)}
    uses = m.analyze_query(f"SELECT 1 FROM t WHERE {call} > 0", options)["columnUses"]
    assert {r["column"] for use in uses for r in use["references"]} == {c.split(".")[1] for c in read}


# (query, the reads of each output column): a query nested in a projection gives the columns its
# own projection reads; those its WHERE reads are uses of the query, not inputs of the column.
NESTED_QUERIES = [
    ("SELECT EXISTS(SELECT 1 FROM u WHERE u.b = t.a) AS e FROM t", [("e", set())]),
    ("SELECT (SELECT 1 FROM u WHERE u.b = t.a) AS e FROM t", [("e", set())]),
    ("SELECT NOT EXISTS(SELECT 1 FROM u WHERE u.b = t.a) AND t.b > 0 AS e FROM t", [("e", {"t.b"})]),
    ("SELECT EXISTS(SELECT u.b FROM u WHERE u.b = t.a) AS e FROM t", [("e", {"u.b"})]),
    ("SELECT t.a IN (SELECT u.b FROM u WHERE u.b > 0) AS e FROM t", [("e", {"t.a", "u.b"})]),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("sql, expected", NESTED_QUERIES)
def test_a_nested_querys_filter_is_no_input_of_the_column(m, dialect, sql, expected):
    for schema in (None, SCHEMA):
        assert reads(m, sql, dialect, schema) == expected, (dialect, schema is not None)


# (projection, the warning its field gives): a field that reads no column is empty, however
# many queries it passes; one that stops at a column no source is found for is unresolved.
WARNINGS = [
    ("1 AS p", "W_EMPTY_FIELD_LINEAGE"),
    ("COUNT(*) AS p", "W_EMPTY_FIELD_LINEAGE"),
    ("x AS p", "W_UNRESOLVED_OUTPUT_FIELD"),
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("levels", range(5))
@pytest.mark.parametrize("projection, code", WARNINGS)
def test_a_field_that_reads_no_column_is_told_from_one_that_cannot_be_traced(m, dialect, levels, projection, code):
    for aliased in (True, False):
        sql = nested(f"SELECT {projection} FROM t1, t2", ["p"], levels, aliased)
        result = m.openlineage_column_lineage(sql, {**OPENLINEAGE, "dialect": dialect})
        assert result["facet"]["fields"] == {"p": {"inputFields": []}}
        assert [w["code"] for w in result["warnings"]] == [code], sql
        if code == "W_UNRESOLVED_OUTPUT_FIELD":
            assert "no source table found for 'x'" in result["warnings"][0]["message"]


def corpus_cases():
    """(name, query, dialect, schema) of every TPC-H, TPC-DS and ClickBench query."""
    if not os.path.isdir(CORPUS):
        return []
    tpcds = {"tables": [{"name": table, "columns": [{"name": c} for c, _ in columns]}
                        for table, columns in tpcds_fixture.COLUMNS.items()]}
    cases = [(f"{kind}/{os.path.basename(path)}", open(path).read().strip().rstrip(";"), "spark", schema)
             for kind, schema in (("tpch", TPCH_SCHEMA), ("tpcds", tpcds))
             for path in sorted(glob.glob(os.path.join(CORPUS, kind, "q*.sql")))]
    for system in sorted(os.listdir(os.path.join(CORPUS, "clickbench"))):
        path = os.path.join(CORPUS, "clickbench", system, "queries.sql")
        if os.path.exists(path):
            queries = [q.strip().rstrip(";") for q in open(path).read().splitlines() if q.strip()]
            cases += [(f"clickbench/{system}/{i}", q, CLICKBENCH_DIALECT.get(system, system), system)
                      for i, q in enumerate(queries)]
    return cases


CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
CLICKBENCH_DIALECT = {"mssql": "tsql"}
# The table each system's queries name.
HITS_TABLE = {"bigquery": "test.hits", "snowflake": "test.public.hits2"}


@pytest.mark.skipif(not corpus_cases(), reason="the corpus is not beside the repository")
def test_over_the_corpus_every_function_gives_the_same_sources_and_names(m):
    hits = [{"name": name} for name, _ in hits_fixture.columns(m)]
    failures = []
    for name, sql, dialect, schema in corpus_cases():
        if isinstance(schema, str):
            schema = {"tables": [{"name": HITS_TABLE.get(schema, "hits"), "columns": hits}]}
        names = output_names(m, sql, dialect)
        # Qualification names a projection without a name _col_N.
        schema_names = [n if n and not n.startswith("_col_") else None for n in output_names(m, sql, dialect, schema)]
        if schema_names[:len(names)] != names:
            failures.append((name, "names", names, schema_names))
        for given in (None, schema):
            failures += [(name, given is not None, *found) for found in disagreements(traced(m, sql, dialect, given))]
    assert not failures, failures[:5]
