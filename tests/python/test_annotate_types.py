"""annotate_types: inferred types read back through the result dicts, its argument errors, and
every TPC-H and TPC-DS query typed against its schema, the projections held against the
column types PostgreSQL reports for the same query on the test data."""

import glob
import os

import pytest

from engines import differential, session, tpcds_fixture, tpch_fixture

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")


def t(data_type, **fields):
    """A data type as the dicts write it, the fields not given left at their absent value."""
    absent = {
        "int": {"length": None}, "big_int": {"length": None}, "small_int": {"length": None},
        "double": {"precision": None, "scale": None}, "decimal": {"precision": None, "scale": None},
        "var_char": {"length": None}, "string": {"length": None}, "timestamp": {"precision": None, "timezone": False},
    }.get(data_type, {})
    return {"data_type": data_type, **absent, **fields}


def first_projection_type(m, sql, dialect="generic", schema=None):
    """The inferred type of the first projection of the (last) statement, or None."""
    [*_, tree] = m.annotate_types(sql, schema=schema, dialect=dialect)
    [node] = tree["select"]["expressions"][0].values()
    return node.get("inferred_type")


def union_column(sql):
    """A set operation's first column, read as a derived table's column."""
    return f"SELECT x FROM ({sql}) AS d"


SCHEMA = {"tables": [
    {"name": "t", "columns": [{"name": "i", "type": "INT"}, {"name": "m", "type": "MAP<STRING, INT>"},
                              {"name": "d", "type": "DECIMAL"}]},
]}

CASES = [
    # Number literals.
    ("SELECT 1.5 AS x", "generic", t("double")),
    ("SELECT 2147483647 AS x", "generic", t("int")),
    ("SELECT 2147483648 AS x", "generic", t("big_int")),
    ("SELECT 1e3 AS x", "generic", t("double")),
    ("SELECT 1 + 2.0 AS x", "generic", t("double")),
    # Numbers outrank text; temporal types outrank intervals' numbers.
    ("SELECT CAST('a' AS VARCHAR) + 1 AS x", "generic", t("int")),
    ("SELECT CAST('2024-01-01' AS DATE) + INTERVAL '1' DAY AS x", "generic", t("date")),
    ("SELECT CAST('2024-01-01' AS TIMESTAMP(3)) + INTERVAL '1' DAY AS x", "postgres", t("timestamp", precision=3)),
    # SUM, with DuckDB's wider results.
    ("SELECT SUM(i) AS x FROM t", "generic", t("big_int")),
    ("SELECT SUM(i) AS x FROM t", "duckdb", t("int128")),
    ("SELECT SUM(d) AS x FROM t", "duckdb", t("decimal", precision=38, scale=3)),
    ("SELECT SUM(d) AS x FROM t", "postgres", t("decimal")),
    ("SELECT CAST(1 AS TINYINT) + CAST(1 AS UTINYINT) AS x", "duckdb", t("big_int")),
    ("SELECT CAST(1 AS UTINYINT) / 2 AS x", "duckdb", t("double")),
    # Functions and their argument-based rules.
    ("SELECT FLOOR(i) AS x FROM t", "generic", t("double")),
    ("SELECT FLOOR(CAST(1 AS DECIMAL(10, 2))) AS x", "generic", t("decimal", precision=10, scale=2)),
    ("SELECT COALESCE(NULL, 1) AS x", "generic", t("int")),
    ("SELECT EXPLODE(m) AS x FROM t", "spark",
     {"data_type": "struct", "nested": False,
      "fields": [{"name": "key", "data_type": t("string")}, {"name": "value", "data_type": t("int")}]}),
    ("SELECT EXPLODE_OUTER(m) AS x FROM t", "spark", None),
    ("SELECT ARRAY(SELECT 1) AS x", "bigquery", {"data_type": "array", "element_type": t("int")}),
    ("SELECT (SELECT i FROM t) AS x", "generic", t("int")),
    # Without a schema a column has no type at all, not Unknown.
    ("SELECT a AS x FROM u", "generic", None),
    # A recursive CTE whose recursive step changes a column's type, and one whose step keeps it.
    ("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT CAST(n + 1 AS BIGINT) FROM r) SELECT n AS x FROM r",
     "postgres", {"data_type": "unknown"}),
    ("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS x FROM r", "postgres", t("int")),
    # Snowflake reads a CTE whose union reads itself as recursive without the keyword.
    ("WITH r AS (SELECT 1 AS n UNION ALL SELECT CAST(n AS DOUBLE) FROM r) SELECT n AS x FROM r", "snowflake",
     {"data_type": "unknown"}),
    # PostgreSQL does not: the self-reference reads no table, and the branches unify.
    ("WITH r AS (SELECT 1 AS n UNION ALL SELECT CAST(n AS DOUBLE) FROM r) SELECT n AS x FROM r", "postgres",
     t("double")),
    # A CTE read by the levels below its WITH, by name and case as each dialect folds them.
    ("WITH c AS (SELECT i AS k, d FROM t) SELECT k AS x FROM c", "generic", t("int")),
    ("WITH c AS (SELECT i AS k FROM t) SELECT x FROM (SELECT k AS x FROM c) AS s", "generic", t("int")),
    ("WITH c AS (SELECT i AS \"K\" FROM t) SELECT \"K\" AS x FROM c", "generic", t("int")),
    ("WITH c AS (SELECT i AS \"K\" FROM t) SELECT K AS x FROM c", "generic", None),
    ("WITH c AS (SELECT i AS \"K\" FROM t) SELECT K AS x FROM c", "snowflake", t("int")),
    ("WITH c AS (SELECT i AS k FROM t) SELECT \"K\" AS x FROM c", "snowflake", t("int")),
    ("WITH c AS (SELECT i AS k FROM t) SELECT c.K AS x FROM c", "bigquery", t("int")),
    ("WITH c AS (SELECT i AS k, 'a' AS k FROM t) SELECT k AS x FROM c", "generic", t("var_char")),
    ("WITH c AS (SELECT i AS k FROM t) SELECT c2.k AS x FROM c AS c1, c AS c2", "generic", t("int")),
    ("WITH t AS (SELECT 'a' AS i) SELECT i AS x FROM t", "generic", t("var_char")),
    # A later CTE reading an earlier one, the list of CTEs growing past a few meanwhile.
    ("WITH a AS (SELECT i AS k FROM t), b AS (SELECT 1 AS k), c AS (SELECT 2 AS k), d AS (SELECT 3 AS k), "
     "e AS (SELECT k FROM a) SELECT e.k AS x FROM b, c, d, e, a", "generic", t("int")),
    ("WITH c AS (SELECT d AS k FROM t) SELECT x FROM (WITH c2 AS (SELECT k AS x FROM c) SELECT x FROM c2) AS s",
     "generic", t("decimal")),
    ("WITH c AS (SELECT d AS k FROM t) SELECT x.k AS x FROM t, LATERAL (SELECT k FROM c) AS x", "postgres",
     t("decimal")),
    ("WITH c AS (SELECT i AS k FROM t) SELECT x FROM (SELECT k AS x FROM c UNION SELECT 1.5) AS u", "generic",
     t("double")),
    # Parentheses around typed nodes and around literals, which keep no type of their own.
    ("SELECT (i) AS x FROM t", "generic", t("int")),
    ("SELECT ((i + 1)) * 2.5 AS x FROM t", "generic", t("double")),
    ("SELECT ((1)) AS x", "generic", t("int")),
    ("SELECT (MYSTERY(1)) AS x", "generic", t("int")),
    ("SELECT (CAST(i AS BIGINT)) + (1) AS x FROM t", "duckdb", t("big_int")),
    # More literals in one projection than a step holds before it hashes them.
    ("SELECT 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 2.5 AS x", "generic", t("double")),
    ("SELECT ((1) + (2)) + ((3) + (4)) + ((5) + (6.5)) AS x", "generic", t("double")),
    ("SELECT COALESCE(NULL, 1, 2, 3, 4, 5, 6, 7, 8.5) AS x", "generic", t("double")),
    # Set operations: each dialect's common type of the branches.
    (union_column("SELECT CAST(1 AS INT) AS x UNION SELECT 2.5"), "trino", t("decimal", precision=11, scale=1)),
    (union_column("SELECT NULL AS x UNION SELECT NULL"), "postgres", {"data_type": "text"}),
    (union_column("SELECT NULL AS x UNION SELECT NULL"), "duckdb", t("int")),
    (union_column("SELECT NULL AS x UNION SELECT NULL"), "bigquery", {"data_type": "custom", "name": "INT64"}),
    (union_column("SELECT NULL AS x UNION SELECT NULL"), "mysql", {"data_type": "unknown"}),
    (union_column("SELECT CAST(1 AS TINYINT) AS x UNION SELECT CAST(1 AS UTINYINT)"), "duckdb", t("small_int")),
    (union_column("SELECT NULL AS x UNION SELECT CAST(1 AS INT)"), "clickhouse",
     {"data_type": "nullable", "inner": t("int")}),
    (union_column("SELECT NULL AS x UNION SELECT CAST(1 AS INT)"), "sqlite", {"data_type": "unknown"}),
    (union_column("SELECT '2024-02-29' AS x UNION SELECT CAST('2024-01-01' AS DATE)"), "bigquery", t("date")),
    (union_column("SELECT '2023-02-29' AS x UNION SELECT CAST('2024-01-01' AS DATE)"), "bigquery",
     {"data_type": "unknown"}),
    (union_column("SELECT '2023-02-29' AS x UNION SELECT CAST('2024-01-01' AS DATE)"), "postgres", t("date")),
    (union_column("SELECT 1 AS x, 2 AS y UNION SELECT 1"), "generic", {"data_type": "unknown"}),
    # By name, a column only the left branch has keeps its type.
    (union_column("SELECT 1 AS x, 2 AS y UNION BY NAME SELECT 3 AS y"), "duckdb", t("int")),
]


@pytest.mark.parametrize("sql, dialect, expected", CASES, ids=[f"{d}: {s}" for s, d, _ in CASES])
def test_annotate_types_gives_each_rules_type(m, sql, dialect, expected):
    assert first_projection_type(m, sql, dialect, SCHEMA) == expected


INT = {"data_type": "int", "length": None}


@pytest.mark.parametrize("op, levels, expected", [
    ("UNION BY NAME", 129, INT), ("UNION BY NAME", 130, {"data_type": "unknown"}),
    ("UNION BY NAME", 300, {"data_type": "unknown"}),
    # Positional levels past the limit have no columns at all.
    ("UNION ALL", 129, INT), ("UNION ALL", 130, None), ("UNION ALL", 300, None),
])
def test_a_chain_of_set_operations_is_typed_to_its_depth_limit(m, op, levels, expected):
    # Each level reads the levels below it, the depth limit counted from the chain's top: a
    # level's columns kept from an earlier reading must not carry past it.
    chain = f" {op} ".join(f"SELECT {i} AS x" for i in range(levels))
    assert first_projection_type(m, f"SELECT x FROM ({chain}) AS d", "duckdb") == expected


def test_annotate_types_resolves_columns_through_each_query_levels_scopes(m):
    schema = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "b", "type": "TEXT"}]},
                         {"name": "u", "columns": [{"name": "c", "type": "DATE"}]}]}
    # A derived table's column aliases rename its unnamed projections by position.
    assert first_projection_type(m, "SELECT d.q FROM (SELECT 1, 'x') AS d(p, q)", schema=schema) == t("var_char")
    # A correlated reference reaches the enclosing query's sources.
    [tree] = m.annotate_types("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.c > t.a)", schema=schema)
    inner = tree["select"]["where_clause"]["this"]["exists"]["this"]["select"]["where_clause"]["this"]["gt"]
    assert inner["right"]["column"]["inferred_type"] == t("int")
    # A schema table absent from FROM types nothing once the sources are registered.
    assert first_projection_type(m, "SELECT u.c FROM t", schema=schema) is None
    # A lateral derived table sees the sources before it; a plain one does not, and its
    # column, of a reference it cannot type, is Unknown.
    lateral = "SELECT x.v FROM t, LATERAL (SELECT t.a AS v) AS x"
    plain = "SELECT x.v FROM t, (SELECT t.a AS v) AS x"
    assert first_projection_type(m, lateral, "postgres", schema) == t("int")
    assert first_projection_type(m, plain, "postgres", schema) == {"data_type": "unknown"}
    # UPDATE: the SET values and WHERE see the target's columns.
    [update] = m.annotate_types("UPDATE t SET a = a + 1 WHERE b = 'x'", schema=schema)
    [[_, value]] = update["update"]["set"]
    assert value["add"]["inferred_type"] == t("int")
    assert update["update"]["where_clause"]["this"]["eq"]["left"]["column"]["inferred_type"] == {"data_type": "text"}


def test_annotate_types_names_an_unknown_function_unknown_in_output_columns(m):
    sql = "SELECT c FROM (SELECT MYSTERY(1) AS c) AS d"
    assert first_projection_type(m, sql) == {"data_type": "unknown"}
    # The call itself takes its first argument's type.
    [tree] = m.annotate_types("SELECT MYSTERY(1) AS c")
    assert tree["select"]["expressions"][0]["alias"]["this"]["function"]["inferred_type"] == t("int")


def test_annotate_types_reads_its_arguments_as_documented(m):
    assert m.annotate_types("") == []
    assert len(m.annotate_types("SELECT 1; SELECT 2", schema=None)) == 2
    assert m.annotate_types.__doc__.startswith("Parse SQL and annotate the AST with inferred type information.")
    assert m.annotate_types.__doc__.endswith("# The 'add' node will have inferred_type set to a float type")
    assert m.annotate_types.__text_signature__ == '(sql, schema=None, dialect="generic")'
    with pytest.raises(TypeError):
        m.annotate_types("SELECT 1", dialect=None)
    with pytest.raises(ValueError, match="^Unknown dialect: nope$"):
        m.annotate_types("SELECT 1", schema=[], dialect="nope")
    prefix = "Invalid schema object (expected ValidationSchema shape): "
    bad = [
        ([], "unexpected type: 'list' object is not an instance of 'Mapping'"),
        ({}, "missing field `tables`"),
        ({"tables": [{"name": "t", "columns": [{"columns": []}]}]},
         "unknown field `columns`, expected one of `name`, `type`, `nullable`, `primaryKey`, `unique`, `references`"),
    ]
    for schema, text in bad:
        with pytest.raises(ValueError) as raised:
            m.annotate_types("SELECT 1", schema=schema)
        assert str(raised.value) == prefix + text
    with pytest.raises(m.ParseError):
        m.annotate_types("SELECT (")


def test_annotate_types_holds_clickhouse_to_its_raised_depth_limits(m):
    deep = "SELECT " + "(" * 1000 + "1" + ")" * 1000 + " + 1 AS x"
    with pytest.raises(m.ParseError):
        m.annotate_types(deep)
    nested = "SELECT " + "[(SELECT " * 300 + "1" + ")]" * 300 + " AS x"
    node = first_projection_type(m, nested, "clickhouse")
    depth = 0
    while node["data_type"] == "array":
        node, depth = node["element_type"], depth + 1
    assert (depth, node) == (300, t("int"))


# ---- the benchmark queries against PostgreSQL -------------------------------------------

FAMILIES = {
    "int": "integer", "big_int": "integer", "small_int": "integer", "tiny_int": "integer", "int128": "integer",
    "decimal": "decimal", "double": "float", "float": "float",
    "var_char": "text", "char": "text", "text": "text", "string": "text",
    "date": "date", "timestamp": "timestamp", "boolean": "boolean", "unknown": "unknown",
}
# PostgreSQL type oids of cursor.description.
PG_FAMILIES = {
    16: "boolean", 20: "integer", 21: "integer", 23: "integer", 700: "float", 701: "float", 1700: "decimal",
    25: "text", 1042: "text", 1043: "text", 1082: "date", 1114: "timestamp", 1184: "timestamp",
}

# Where the rules type a projection otherwise than PostgreSQL does, and why.
AVG = "AVG (and a STDDEV over it) is Double by rule; PostgreSQL averages numbers as numeric"
DIVISION = ("Spark's / divides as DOUBLE, so the PostgreSQL text casts its operands; the rules type a "
            "division by its operands' types")
ROUND = "ROUND is Double by rule; PostgreSQL's ROUND(numeric, n) is numeric"
POINT_LITERAL = "a number literal with a decimal point is Double by rule; PostgreSQL reads it as numeric"
YEAR = "YEAR(x) parses as a node kind of its own, which has no rule (only a generic call named YEAR has)"
NO_RULE = "RANK, STDDEV_SAMP and SUBSTR have no rule or no inferred-type slot, so the column is untyped or Unknown"
GROUPING = "GROUPING has no rule: an unknown function takes its first argument's type"
STAR = "the query reads a derived table over SELECT * branches; annotation does not expand stars"
BIGINT_SUM = "PostgreSQL sums a bigint as numeric; by rule the SUM of an integer is BigInt"

EXPLAINED = {
    "tpch/q01": {6: AVG, 7: AVG, 8: AVG},
    "tpch/q07": {2: YEAR},
    "tpch/q08": {0: YEAR, 1: DIVISION},
    "tpch/q09": {1: YEAR},
    "tpch/q14": {0: DIVISION},
    "tpcds/q2": dict.fromkeys(range(1, 8), ROUND),
    "tpcds/q7": dict.fromkeys(range(1, 5), AVG),
    "tpcds/q9": dict.fromkeys(range(5), AVG),
    "tpcds/q12": {6: DIVISION},
    "tpcds/q13": dict.fromkeys(range(3), AVG),
    "tpcds/q14a": {5: BIGINT_SUM},
    "tpcds/q17": {4: AVG, 5: NO_RULE, 8: AVG, 9: NO_RULE, 12: AVG},
    "tpcds/q18": dict.fromkeys(range(4, 11), AVG),
    "tpcds/q20": {6: DIVISION},
    "tpcds/q22": {4: AVG},
    "tpcds/q26": dict.fromkeys(range(1, 5), AVG),
    "tpcds/q27": {2: GROUPING, **dict.fromkeys(range(3, 7), AVG)},
    "tpcds/q31": dict.fromkeys(range(2, 6), DIVISION),
    "tpcds/q33": {0: STAR},
    "tpcds/q35": {7: AVG, 12: AVG, 17: AVG},
    "tpcds/q36": {0: DIVISION, 3: GROUPING, 4: NO_RULE},
    "tpcds/q39a": {3: AVG, 8: AVG},
    "tpcds/q39b": {3: AVG, 8: AVG},
    "tpcds/q44": {0: NO_RULE},
    "tpcds/q49": {3: NO_RULE, 4: NO_RULE},
    "tpcds/q56": {0: STAR},
    "tpcds/q58": {2: DIVISION, 4: DIVISION, 6: DIVISION, 7: DIVISION},
    "tpcds/q59": dict.fromkeys(range(3, 10), DIVISION),
    "tpcds/q60": {0: STAR},
    "tpcds/q62": {0: NO_RULE},
    "tpcds/q66": dict.fromkeys(range(20, 32), DIVISION),
    "tpcds/q70": {3: GROUPING, 4: NO_RULE},
    "tpcds/q78": {3: ROUND},
    "tpcds/q79": {2: NO_RULE},
    "tpcds/q83": {7: POINT_LITERAL},
    "tpcds/q85": {0: NO_RULE, **dict.fromkeys(range(1, 4), AVG)},
    "tpcds/q86": {3: GROUPING, 4: NO_RULE},
    "tpcds/q98": {5: DIVISION},
    "tpcds/q99": {0: NO_RULE},
}
# Columns the schema types that stay untyped: those of window specifications (the annotation
# visits a window function's call, not its PARTITION BY and ORDER BY) and those read through
# a derived table over SELECT * branches.
UNTYPED_THROUGH_STARS = {"tpcds/q33": {"i_manufact_id"}, "tpcds/q56": {"i_item_id"}, "tpcds/q60": {"i_item_id"}}
# The PostgreSQL text the transpiler writes for this query does not run there.
NOT_RUN = {"tpcds/q84": "the transpiled concatenation of a text and a literal is refused by PostgreSQL"}

FIXTURES = [(tpch_fixture, "tpch"), (tpcds_fixture, "tpcds")]
QUERIES = [(fixture, f"{folder}/{os.path.basename(path)[:-4]}", path)
           for fixture, folder in FIXTURES for path in sorted(glob.glob(os.path.join(CORPUS, folder, "q*.sql")))]


def fixture_schema(fixture):
    """The fixture's tables with the column types PostgreSQL holds them in."""
    types = fixture.TYPES["postgres"]

    def declared(kind):
        return types["text"].format(kind[4:]) if kind.startswith("text") else types[kind]

    return {"tables": [{"name": table, "columns": [{"name": c, "type": declared(kind)} for c, kind in columns]}
                       for table, columns in fixture.COLUMNS.items()]}


def untyped_schema_columns(node, names, in_window=False):
    """Columns named like a schema column without an inferred type, outside window specs."""
    found = set()
    if isinstance(node, list):
        for item in node:
            found |= untyped_schema_columns(item, names, in_window)
    elif isinstance(node, dict):
        column = node.get("column")
        if isinstance(column, dict) and "name" in column:
            if column["name"]["name"].lower() in names and "inferred_type" not in column and not in_window:
                found.add(column["name"]["name"].lower())
        for key, value in node.items():
            found |= untyped_schema_columns(value, names, in_window or key == "over")
    return found


def leftmost_select(tree):
    while True:
        [(kind, value)] = tree.items()
        if kind == "select":
            return value
        tree = value["left"] if kind in ("union", "intersect", "except") else value["this"]


def projection_families(tree):
    """The family of each projection's inferred type; None for a star query."""
    families = []
    for projection in leftmost_select(tree)["expressions"]:
        while "paren" in projection:
            projection = projection["paren"]["this"]
        [(kind, node)] = projection.items()
        if kind == "star":
            return None
        inferred = node.get("inferred_type") if isinstance(node, dict) else None
        families.append(FAMILIES.get(inferred["data_type"], inferred["data_type"]) if inferred else None)
    return families


@pytest.fixture(scope="module")
def postgres_databases():
    return {fixture.NAME: differential.engine_databases(session, fixture)["postgres"] for fixture, _ in FIXTURES}


@pytest.mark.skipif(not QUERIES, reason="the corpus is not beside the repository")
@pytest.mark.parametrize("fixture, name, path", QUERIES, ids=[name for _, name, _ in QUERIES])
def test_benchmark_query_types_agree_with_postgresql(m, postgres_databases, fixture, name, path):
    sql = open(path).read()
    trees = m.annotate_types(sql, schema=fixture_schema(fixture), dialect="spark")
    names = {column for columns in fixture.COLUMNS.values() for column, _ in columns}
    assert untyped_schema_columns(trees, names) == UNTYPED_THROUGH_STARS.get(name, set())
    ours = projection_families(trees[-1])
    if ours is None or name in NOT_RUN:
        return
    [text] = m.transpile(sql, read="spark", write="postgres")
    connection = postgres_databases[fixture.NAME].connection
    cursor = connection.cursor()
    try:
        cursor.execute(text)
        theirs = [PG_FAMILIES.get(column.type_code, column.type_code) for column in cursor.description]
    finally:
        cursor.close()
        connection.rollback()
    assert len(ours) == len(theirs)
    mismatches = {i: (o, p) for i, (o, p) in enumerate(zip(ours, theirs)) if o != p}
    assert set(mismatches) == set(EXPLAINED.get(name, {})), mismatches
