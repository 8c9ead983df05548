"""Schema column names given in quotes keep their case: a reference reaches such a column only
when it comes to the same text under the dialect's rules (quoted as written, unquoted folded),
while an unquoted schema name folds as the dialect folds references. Column uses and types are
checked per dialect, and the PostgreSQL cases against PostgreSQL itself: the analysis places a
reference in the table exactly when the engine finds the column."""

import pytest


def schema(column):
    return {"tables": [{"name": "w", "columns": [{"name": column, "type": "INT"}, {"name": "id", "type": "INT"}]}]}


def placed(m, dialect, column, reference):
    """Whether the reference in a filter is placed in w, whether the projection of it reads w's
    column, and the type the projection gets."""
    options = {"dialect": dialect, "schema": schema(column)}
    [use] = m.analyze_query(f"SELECT 1 FROM w WHERE {reference} > 0", options)["columnUses"]
    [found] = use["references"]
    [projection] = m.analyze_query(f"SELECT {reference} FROM w", options)["projections"]
    [upstream] = projection["upstream"]
    return ((found["sourceName"] == "w" and found["confidence"] == "resolved"),
            upstream["confidence"] == "resolved", projection["typeHint"])


# (dialect, schema column name, reference, whether the reference is the schema's column)
CASES = [
    ("postgresql", '"Wide"', "Wide", False),
    ("postgresql", '"Wide"', "wide", False),
    ("postgresql", '"Wide"', '"Wide"', True),
    ("postgresql", '"Wide"', '"wide"', False),
    ("postgresql", "Wide", "WIDE", True),
    ("postgresql", "Wide", '"wide"', True),
    ("postgresql", "Wide", '"Wide"', False),
    ("snowflake", '"Wide"', "Wide", False),
    ("snowflake", '"Wide"', '"Wide"', True),
    ("snowflake", "wide", '"WIDE"', True),
    ("snowflake", "wide", '"wide"', False),
    ("oracle", '"Wide"', "Wide", False),
    ("oracle", '"Wide"', '"Wide"', True),
    # BigQuery compares column names in any case, quoted or not.
    ("bigquery", "`Wide`", "wIDE", True),
    ("bigquery", "Wide", "`WIDE`", True),
    ("mysql", "`Wide`", "`Wide`", True),
    ("mysql", "`Wide`", "Wide", False),
    ("mysql", "Wide", "WIDE", True),
    ("tsql", "[Wide]", "[Wide]", True),
    ("tsql", "[Wide]", "wide", False),
    ("tsql", "Wide", "WIDE", True),
]


@pytest.mark.parametrize("dialect, column, reference, expected", CASES)
def test_a_reference_reaches_a_schema_column_of_its_own_form(m, dialect, column, reference, expected):
    resolved, read, type_hint = placed(m, dialect, column, reference)
    assert resolved == expected
    assert read == expected
    # The schema's type reaches the projection only through its column.
    assert (type_hint is not None) == expected, type_hint


def test_postgresql_finds_the_columns_the_analysis_places(m, postgres):
    cursor = postgres.cursor()
    for dialect, column, reference, expected in CASES:
        if dialect != "postgresql":
            continue
        cursor.execute("DROP TABLE IF EXISTS w")
        cursor.execute(f"CREATE TABLE w ({column} INT, id INT)")
        cursor.execute("INSERT INTO w VALUES (1, 2)")
        try:
            cursor.execute(f"SELECT {reference} FROM w WHERE {reference} > 0")
            runs = cursor.fetchall() == [(1,)]
        except Exception:
            runs = False
        assert runs == expected, (column, reference)
        assert placed(m, dialect, column, reference)[:2] == (runs, runs), (column, reference)
    cursor.execute("DROP TABLE IF EXISTS w")


# A quoted schema name keeps its case: "S".t and s.t are two tables. (table as the query names
# it, column, whether the projection's upstream reference is the schema's column)
TABLE_SCHEMA = {"tables": [{"name": '"S".t', "columns": [{"name": "a", "type": "INT"}]},
                           {"name": "s.t", "columns": [{"name": "b", "type": "INT"}]}]}
TABLE_CASES = [
    ('"S".t', "a", True),
    ('"S".t', "b", False),
    ("s.t", "b", True),
    ("s.t", "a", False),
    ("S.t", "b", True),
    ("S.t", "a", False),
]


def upstream_resolved(m, table, column, qualifier=""):
    options = {"dialect": "postgresql", "schema": TABLE_SCHEMA}
    alias = " AS x" if qualifier else ""
    [projection] = m.analyze_query(f"SELECT {qualifier}{column} FROM {table}{alias}", options)["projections"]
    [reference] = projection["upstream"]
    return reference["confidence"] == "resolved"


@pytest.mark.parametrize("table, column, expected", TABLE_CASES)
def test_a_projection_reads_the_table_its_quoted_schema_names(m, table, column, expected):
    assert upstream_resolved(m, table, column) == expected
    assert upstream_resolved(m, table, column, "x.") == expected


# (dialect, schema table holding only column a, table as the query names it, whether the query
# names that table): where quotes keep no case they name the same table as no quotes.
DIALECT_TABLE_CASES = [
    ("postgresql", '"S".t', '"S".t', True),
    ("postgresql", '"S".t', "S.t", False),
    ("snowflake", '"s".t', '"s".t', True),
    ("snowflake", '"s".t', "s.t", False),
    ("tsql", "[S].t", "[S].t", True),
    ("bigquery", "S.t", "`S`.t", True),
    ("duckdb", "S.t", '"S".t', True),
]


@pytest.mark.parametrize("dialect, schema_table, table, same", DIALECT_TABLE_CASES)
def test_a_quoted_table_is_the_schema_table_where_the_dialect_says_so(m, dialect, schema_table, table, same):
    options = {"dialect": dialect, "schema": {"tables": [{"name": schema_table, "columns": [{"name": "a"}]}]}}
    # b is not a column of the schema's table: only a reference to that table is unsure.
    [projection] = m.analyze_query(f"SELECT b FROM {table}", options)["projections"]
    [use] = m.analyze_query(f"SELECT 1 FROM {table} AS x WHERE x.b > 0", options)["columnUses"]
    for [reference] in (projection["upstream"], use["references"]):
        assert reference["confidence"] == ("unknown" if same else "resolved"), reference


@pytest.mark.parametrize("column, expected", [("a", True), ("b", False)])
@pytest.mark.parametrize("qualifier", ["", "x."])
def test_a_filter_reads_the_table_its_quoted_schema_names(m, column, expected, qualifier):
    # Only "S".t is known: s.t's columns must not stand in for its own.
    options = {"dialect": "postgresql", "schema": {"tables": [TABLE_SCHEMA["tables"][0]]}}
    [use] = m.analyze_query(f'SELECT 1 FROM "S".t AS x WHERE {qualifier}{column} > 0', options)["columnUses"]
    [reference] = use["references"]
    if expected:
        assert (reference["table"], reference["confidence"]) == ("S.t", "resolved")
        return
    # A column the table lacks is placed as for a table of an unquoted name that lacks it.
    plain = {"dialect": "postgresql", "schema": {"tables": [{"name": "s.t", "columns": [{"name": "a"}]}]}}
    [use] = m.analyze_query(f"SELECT 1 FROM s.t AS x WHERE {qualifier}{column} > 0", plain)["columnUses"]
    without_span = lambda r: {k: v for k, v in r.items() if k != "span"}  # noqa: E731
    assert without_span(reference) == without_span(use["references"][0])
    assert reference["confidence"] == "unknown"


@pytest.mark.parametrize("table, column, expected", TABLE_CASES)
def test_an_unqualified_filter_column_is_placed_in_the_table_its_quoted_schema_names(m, table, column, expected):
    # With both "S".t and s.t known, the column is placed only where the table read lists it.
    options = {"dialect": "postgresql", "schema": TABLE_SCHEMA}
    [use] = m.analyze_query(f"SELECT 1 FROM {table} WHERE {column} > 0", options)["columnUses"]
    [reference] = use["references"]
    placed = (reference["table"], reference["confidence"]) == (table.replace('"', ""), "resolved")
    assert placed == expected, reference


def test_postgresql_finds_the_columns_of_the_table_the_projection_reads(m, postgres):
    cursor = postgres.cursor()
    cursor.execute('DROP SCHEMA IF EXISTS "S" CASCADE; DROP SCHEMA IF EXISTS s CASCADE')
    cursor.execute('CREATE SCHEMA "S"; CREATE SCHEMA s; CREATE TABLE "S".t (a INT); CREATE TABLE s.t (b INT)')
    try:
        for table, column, expected in TABLE_CASES:
            try:
                cursor.execute(f"SELECT {column} FROM {table}")
                runs = True
            except Exception:
                runs = False
            assert runs == expected, (table, column)
            assert upstream_resolved(m, table, column) == runs, (table, column)
    finally:
        cursor.execute('DROP SCHEMA "S" CASCADE; DROP SCHEMA s CASCADE')


# (query, whether the table column the lineage reaches is written in quotes): the leaf keeps the
# quotes of the reference that reads the table, through CTEs and derived tables.
LEAF_CASES = [
    ('SELECT "Wide" FROM w', True),
    ("SELECT Wide FROM w", False),
    ('WITH c AS (SELECT "Wide" FROM w) SELECT * FROM c', True),
    ('WITH c AS (SELECT Wide FROM w) SELECT "wide" FROM c', False),
    ('SELECT q."Wide" FROM (SELECT w."Wide" FROM w) AS q', True),
]


@pytest.mark.parametrize("query, quoted", LEAF_CASES)
def test_a_lineage_leaf_keeps_the_quotes_of_the_column_it_reads(m, query, quoted):
    node = m.lineage("Wide" if quoted else "wide", query, dialect="postgresql")
    while node["downstream"]:
        [node] = node["downstream"]
    column = node["expression"]["column"]
    assert (column["table"]["name"], column["name"]["name"].lower()) == ("w", "wide")
    assert column["name"]["quoted"] == quoted


# (dialect, schema column name, query, whether its filter reads the schema's column): a filter
# on a column of a derived table or CTE that reads w is checked against w's column as the inner
# query names it, quotes and all, as the projection reading it is.
THROUGH_CASES = [
    ("postgresql", '"Wide"', "SELECT * FROM (SELECT Wide FROM w) AS s WHERE Wide > 0", False),
    ("postgresql", '"Wide"', 'SELECT * FROM (SELECT "Wide" FROM w) AS s WHERE "Wide" > 0', True),
    ("postgresql", "wide", 'WITH s AS (SELECT "Wide" FROM w) SELECT * FROM s WHERE "Wide" > 0', False),
    ("postgresql", "wide", "WITH s AS (SELECT Wide FROM w) SELECT * FROM s WHERE Wide > 0", True),
    ("snowflake", '"Wide"', "SELECT * FROM (SELECT Wide FROM w) AS s WHERE Wide > 0", False),
    ("snowflake", "wide", 'SELECT * FROM (SELECT "WIDE" FROM w) AS s WHERE "WIDE" > 0', True),
    ("bigquery", "`Wide`", "SELECT * FROM (SELECT wIDE FROM w) AS s WHERE wIDE > 0", True),
]


@pytest.mark.parametrize("dialect, column, query, expected", THROUGH_CASES)
def test_a_filter_through_a_derived_table_keeps_the_quotes_of_the_column_it_reads(m, dialect, column, query,
                                                                                    expected):
    analysis = m.analyze_query(query, {"dialect": dialect, "schema": schema(column)})
    [use] = analysis["columnUses"]
    [found] = use["references"]
    [projection] = analysis["projections"]
    [upstream] = projection["upstream"]
    assert found["table"] == "w"
    assert (found["confidence"] == "resolved") == expected
    assert (upstream["confidence"] == "resolved") == expected


# (dialect, t's one column in the schema, the query with {} for the outer reference, the outer
# reference, whether it names the inner query's column): a derived table's or CTE's column is
# the inner column only as the dialect resolves names, quoted ones keeping their case where the
# dialect keeps it, unquoted ones folding.
OUTER_CASES = [
    ("postgresql", '"A"', 'SELECT {} FROM (SELECT "A" FROM t) AS s', "a", False),
    ("postgresql", '"A"', 'SELECT {} FROM (SELECT "A" FROM t) AS s', '"A"', True),
    ("postgresql", "a", "SELECT {} FROM (SELECT a FROM t) AS s", '"A"', False),
    ("postgresql", "a", "SELECT {} FROM (SELECT a FROM t) AS s", "A", True),
    ("postgresql", "a", "SELECT {} FROM (SELECT A FROM t) AS s", '"a"', True),
    ("postgresql", "a", "WITH c AS (SELECT a FROM t) SELECT {} FROM c", '"A"', False),
    ("postgresql", "a", "WITH c AS (SELECT a FROM t) SELECT {} FROM c", "A", True),
    ("postgresql", '"A"', 'WITH c AS (SELECT "A" FROM t) SELECT {} FROM c', "a", False),
    ("postgresql", '"A"', 'WITH c AS (SELECT "A" FROM t) SELECT {} FROM c', '"A"', True),
    # a column list renames: its quotes count, not the inner column's
    ("postgresql", "a", 'WITH c ("X") AS (SELECT a FROM t) SELECT {} FROM c', "x", False),
    ("postgresql", "a", 'WITH c ("X") AS (SELECT a FROM t) SELECT {} FROM c', '"X"', True),
    ("postgresql", "a", 'SELECT {} FROM (SELECT a FROM t) AS s ("X")', "x", False),
    ("postgresql", "a", 'SELECT {} FROM (SELECT a FROM t) AS s ("X")', '"X"', True),
    # a star of the inner query stands for the schema's column as it is named
    ("postgresql", "a", "SELECT {} FROM (SELECT * FROM t) AS s", '"A"', False),
    ("postgresql", '"A"', "WITH c AS (SELECT * FROM t) SELECT {} FROM c", '"A"', True),
    ("snowflake", "a", "SELECT {} FROM (SELECT a FROM t) AS s", '"A"', True),
    ("snowflake", "a", "SELECT {} FROM (SELECT a FROM t) AS s", '"a"', False),
    ("snowflake", "a", "WITH c AS (SELECT a FROM t) SELECT {} FROM c", '"a"', False),
    ("snowflake", '"a"', 'WITH c AS (SELECT "a" FROM t) SELECT {} FROM c', "a", False),
    # BigQuery and DuckDB compare column names in any case, quoted or not
    ("bigquery", "a", "SELECT {} FROM (SELECT a FROM t) AS s", "`A`", True),
    ("bigquery", "`A`", "WITH c AS (SELECT `A` FROM t) SELECT {} FROM c", "a", True),
    ("duckdb", "a", "SELECT {} FROM (SELECT a FROM t) AS s", '"A"', True),
    ("duckdb", "a", 'WITH c AS (SELECT "a" FROM t) SELECT {} FROM c', "A", True),
    ("mysql", "a", "SELECT {} FROM (SELECT a FROM t) AS s", "A", True),
    ("mysql", "a", "WITH c AS (SELECT A FROM t) SELECT {} FROM c", "`a`", True),
    ("tsql", "a", "SELECT {} FROM (SELECT a FROM t) AS s", "A", True),
    ("tsql", "[A]", "SELECT {} FROM (SELECT [A] FROM t) AS s", "[A]", True),
    ("tsql", "[A]", "WITH c AS (SELECT [A] FROM t) SELECT {} FROM c", "a", False),
]
OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}


def outer_readings(m, dialect, column, query):
    """The projection's upstream references, the OpenLineage input fields of its one field with
    the warning codes, and the tables of the lineage's leaves."""
    schema = {"tables": [{"name": "t", "columns": [{"name": column, "type": "INT"}]}]}
    options = {"dialect": dialect, "schema": schema}
    [projection] = m.analyze_query(query, options)["projections"]
    result = m.openlineage_column_lineage(query, {**OPENLINEAGE, **options})
    [field] = result["facet"]["fields"].values()
    inputs = [(f["name"], f["field"]) for f in field["inputFields"]]
    codes = [w["code"] for w in result["warnings"]]
    node, leaves = m.lineage_with_schema(projection["name"], query, schema, dialect), []
    stack = [node]
    while stack:
        node = stack.pop()
        stack.extend(node["downstream"])
        if not node["downstream"]:
            leaves.append(node["name"].split(".")[0])
    return projection["upstream"], inputs, codes, leaves


@pytest.mark.parametrize("dialect, column, query, reference, reads", OUTER_CASES)
def test_an_outer_reference_names_an_inner_column_as_the_dialect_resolves_it(m, dialect, column, query, reference,
                                                                              reads):
    upstream, inputs, codes, leaves = outer_readings(m, dialect, column, query.format(reference))
    [found] = upstream
    assert ((found["table"], found["confidence"]) == ("t", "resolved")) == reads, found
    assert (len(inputs) == 1 and inputs[0][0] == "t") == reads, inputs
    assert ("t" in leaves) == reads, leaves
    if reads:
        assert codes == []
        return
    # Unresolved as a column the source lacks is, warning and all.
    missing_upstream, missing_inputs, missing_codes, missing_leaves = outer_readings(m, dialect, column,
                                                                                     query.format("zz"))
    without_column = lambda r: {k: v for k, v in r.items() if k != "column"}  # noqa: E731
    assert [without_column(r) for r in upstream] == [without_column(r) for r in missing_upstream]
    assert (inputs, codes, leaves) == (missing_inputs, missing_codes, missing_leaves)
    assert "W_UNRESOLVED_OUTPUT_FIELD" in codes


def test_postgresql_finds_the_inner_columns_the_lineage_reads(m, postgres):
    cursor = postgres.cursor()
    try:
        for dialect, column, query, reference, reads in OUTER_CASES:
            if dialect != "postgresql":
                continue
            cursor.execute("DROP TABLE IF EXISTS t")
            cursor.execute(f"CREATE TABLE t ({column} INT)")
            try:
                cursor.execute(query.format(reference))
                runs = True
            except Exception:
                runs = False
            assert runs == reads, query.format(reference)
    finally:
        cursor.execute("DROP TABLE IF EXISTS t")


# (dialect, query, whether its filter reads t's column a): a filter on a derived table's or
# CTE's column whose stars stand for the schema's columns.
OUTER_FILTER_CASES = [
    ("postgresql", 'SELECT * FROM (SELECT * FROM t) AS s WHERE "A" > 0', False),
    ("postgresql", "SELECT * FROM (SELECT * FROM t) AS s WHERE A > 0", True),
    ("postgresql", 'WITH c AS (SELECT * FROM t) SELECT * FROM c WHERE "A" > 0', False),
    ("postgresql", "SELECT * FROM (SELECT a FROM t) AS s WHERE s.\"A\" > 0", False),
    ("snowflake", 'SELECT * FROM (SELECT * FROM t) AS s WHERE "A" > 0', True),
    ("snowflake", 'SELECT * FROM (SELECT * FROM t) AS s WHERE "a" > 0', False),
    ("bigquery", "SELECT * FROM (SELECT * FROM t) AS s WHERE `A` > 0", True),
]


@pytest.mark.parametrize("dialect, query, reads", OUTER_FILTER_CASES)
def test_a_filter_names_an_inner_column_as_the_dialect_resolves_it(m, dialect, query, reads):
    options = {"dialect": dialect, "schema": {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}}
    [use] = m.analyze_query(query, options)["columnUses"]
    [found] = use["references"]
    assert ((found["table"], found["confidence"]) == ("t", "resolved")) == reads, found
    if not reads:
        assert found["confidence"] == "unknown"


# (dialect, query, the output's name, whether it is the UNNEST's column): among several sources a
# column is a table-valued source's only when it names what the source exposes; otherwise it is
# left unplaced.
UNNEST_CASES = [
    ("postgresql", 'SELECT "N" FROM t CROSS JOIN UNNEST(t.arr) AS u(n)', "N", False),
    ("postgresql", "SELECT N FROM t CROSS JOIN UNNEST(t.arr) AS u(n)", "N", True),
    ("postgresql", 'SELECT "N" FROM t CROSS JOIN UNNEST(t.arr) AS u("N")', "N", True),
    ("snowflake", 'SELECT "n" FROM t CROSS JOIN UNNEST(t.arr) AS u(n)', "n", False),
    ("snowflake", 'SELECT "N" FROM t CROSS JOIN UNNEST(t.arr) AS u(n)', "N", True),
    ("bigquery", "SELECT `N` FROM t CROSS JOIN UNNEST(t.arr) AS n", "N", True),
]


@pytest.mark.parametrize("dialect, query, name, reads", UNNEST_CASES)
def test_a_column_of_a_table_valued_source_is_named_as_the_dialect_resolves_it(m, dialect, query, name, reads):
    node, leaves = m.lineage(name, query, dialect=dialect), []
    stack = [node]
    while stack:
        node = stack.pop()
        stack.extend(node["downstream"])
        if not node["downstream"]:
            leaves.append(node["name"])
    assert leaves == (["t.arr"] if reads else [name])


# (dialect, query, whether its one output reads a column its CTE or derived table has): a column
# the source's outputs do not list, as the dialect compares names, is not resolved; a recursive
# CTE's read of itself and a CTE whose star is not expanded keep their CTE column.
SOURCE_COLUMN_CASES = [
    ("postgresql", "WITH c AS (SELECT a FROM t) SELECT b FROM c", False),
    ("postgresql", 'WITH c AS (SELECT "A" FROM t) SELECT a FROM c', False),
    ("postgresql", 'WITH c AS (SELECT "A" FROM t) SELECT x.a FROM c AS x', False),
    ("postgresql", 'WITH c AS (SELECT "A" FROM t) SELECT "A" FROM c', True),
    ("postgresql", "WITH c AS (SELECT a FROM t) SELECT A FROM c", True),
    ("postgresql", "SELECT b FROM (SELECT a FROM t) AS c", False),
    ("postgresql", 'SELECT a FROM (SELECT "A" FROM t) AS c', False),
    ("postgresql", "WITH RECURSIVE c AS (SELECT 1 AS a UNION ALL SELECT a + 1 FROM c WHERE a < 3) SELECT a FROM c",
     True),
    ("postgresql", "WITH RECURSIVE c AS (SELECT 1 AS a UNION ALL SELECT a + 1 FROM c WHERE a < 3) SELECT b FROM c",
     False),
    ("postgresql", "WITH c AS (SELECT * FROM t, u) SELECT b FROM c", True),
    ("snowflake", 'WITH c AS (SELECT a FROM t) SELECT "a" FROM c', False),
    ("snowflake", 'WITH c AS (SELECT a FROM t) SELECT "A" FROM c', True),
    ("snowflake", 'SELECT "a" FROM (SELECT a FROM t) AS c', False),
    ("bigquery", "WITH c AS (SELECT a FROM t) SELECT b FROM c", False),
    ("bigquery", "WITH c AS (SELECT a FROM t) SELECT `A` FROM c", True),
    ("bigquery", "SELECT b FROM (SELECT a FROM t) AS c", False),
]


@pytest.mark.parametrize("dialect, query, reads", SOURCE_COLUMN_CASES)
def test_a_column_its_source_does_not_list_is_not_resolved(m, dialect, query, reads):
    [projection] = m.analyze_query(query, {"dialect": dialect})["projections"]
    [found] = projection["upstream"]
    assert (found["confidence"] == "resolved") == reads, found
    if not reads:
        assert found["confidence"] == "unknown"
        result = m.openlineage_column_lineage(query, {**OPENLINEAGE, "dialect": dialect})
        [field] = result["facet"]["fields"].values()
        assert field["inputFields"] == []
        assert "W_UNRESOLVED_OUTPUT_FIELD" in [w["code"] for w in result["warnings"]]


def test_postgresql_runs_the_queries_whose_source_has_the_column(m, postgres):
    cursor = postgres.cursor()
    try:
        cursor.execute("DROP TABLE IF EXISTS t, u")
        cursor.execute('CREATE TABLE t (a INT, "A" INT)')
        cursor.execute("CREATE TABLE u (b INT)")
        for dialect, query, reads in SOURCE_COLUMN_CASES:
            if dialect != "postgresql":
                continue
            try:
                cursor.execute(query)
                runs = True
            except Exception:
                runs = False
            assert runs == reads, query
    finally:
        cursor.execute("DROP TABLE IF EXISTS t, u")
