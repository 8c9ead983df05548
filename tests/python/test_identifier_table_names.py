"""Snowflake and Databricks name a table by IDENTIFIER(...) wherever a table name stands: the
statements read back as themselves, and lineage reads a string argument as the table it names
(a variable or parameter names none, and OpenLineage warns of it)."""

import pytest

DIALECTS = ["snowflake", "databricks"]
# Every argument form, each as both dialects write it.
ARGUMENTS = ["'t'", "'db.s.t'", ":target", "?", "t"]

STATEMENTS = [
    "DELETE FROM IDENTIFIER({}) WHERE x = 1",
    "UPDATE IDENTIFIER({}) SET v = 1 WHERE x = 2",
    "UPDATE IDENTIFIER({}) AS u SET v = 1",
    "MERGE INTO IDENTIFIER({}) AS t USING IDENTIFIER({}) AS s ON t.a = s.a WHEN MATCHED THEN UPDATE SET v = s.v",
    "INSERT INTO IDENTIFIER({}) SELECT a FROM s",
    "INSERT INTO IDENTIFIER({}) (a, b) VALUES (1, 2)",
    "CREATE TABLE IDENTIFIER({}) AS SELECT a FROM s",
    "SELECT col1 FROM IDENTIFIER({}) AS x JOIN IDENTIFIER({}) ON TRUE",
    "INSERT INTO IDENTIFIER({}) /* c */ SELECT a FROM s",
    "INSERT INTO IDENTIFIER({}) /* c */ (a) VALUES (1)",
    "UPDATE IDENTIFIER({}) /* c */ SET v = 1",
]
# Databricks has no DELETE ... USING.
SNOWFLAKE_STATEMENTS = ["DELETE FROM t USING IDENTIFIER({}) AS s WHERE t.k = s.k"]


def identifier_calls(node):
    """The IDENTIFIER calls anywhere in a tree's dict, and the tables named IDENTIFIER."""
    calls, misread = 0, 0
    stack = [node]
    while stack:
        item = stack.pop()
        if isinstance(item, dict):
            calls += isinstance(item.get("function"), dict) and item["function"].get("name") == "IDENTIFIER"
            misread += "schema" in item and item["name"]["name"].upper() == "IDENTIFIER"
            stack.extend(item.values())
        elif isinstance(item, list):
            stack.extend(item)
    return calls, misread


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("argument", ARGUMENTS + ["$t"])
@pytest.mark.parametrize("template", STATEMENTS + SNOWFLAKE_STATEMENTS)
def test_identifier_names_read_back_as_themselves(m, dialect, argument, template):
    if dialect == "databricks" and (argument == "$t" or template in SNOWFLAKE_STATEMENTS):
        pytest.skip("Snowflake's own form")
    sql = template.format(*[argument] * template.count("{}"))
    [once] = m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise")
    assert once == sql
    tree = m.parse_one(sql, dialect).to_dict()
    assert m.parse_one(once, dialect).to_dict() == tree
    calls, misread = identifier_calls(tree)
    assert (calls, misread) == (template.count("{}"), 0)


# Databricks names a table by any constant string expression; Snowflake by one token alone.
EXPRESSION_TARGETS = [*STATEMENTS, "DROP TABLE IDENTIFIER({})", "TRUNCATE TABLE IDENTIFIER({})",
                      "ALTER TABLE IDENTIFIER({}) ADD COLUMN b INT", "CREATE TABLE IDENTIFIER({}) (a INT)"]


@pytest.mark.parametrize("template", EXPRESSION_TARGETS)
def test_databricks_names_a_table_by_a_string_expression(m, template):
    sql = template.format(*["'db.' || :t"] * template.count("{}"))
    tree = m.parse_one(sql, "databricks").to_dict()
    assert identifier_calls(tree) == (template.count("{}"), 0)
    [written] = m.transpile(sql, read="databricks", write="databricks", unsupported_level="raise")
    assert "IDENTIFIER(CONCAT('db.', :t))" in written
    assert m.transpile(written, read="databricks", write="databricks")[0] == written
    if not sql.startswith("SELECT"):  # in FROM any call is read
        with pytest.raises(m.ParseError, match="Expected RParen"):
            m.parse_one(sql, "snowflake")


@pytest.mark.parametrize("dialect", ["postgres", "mysql", "generic"])
def test_elsewhere_identifier_stays_a_table_with_a_column_list(m, dialect):
    tree = m.parse_one("INSERT INTO IDENTIFIER(t) SELECT a FROM s", dialect).to_dict()["insert"]
    assert tree["table"]["name"]["name"] == "IDENTIFIER"
    assert [c["name"] for c in tree["columns"]] == ["t"]


# Each query beside the same query with its tables named plainly: every lineage entry point gives
# both the same sources and names.
NAMED_BY_STRING = [
    ("SELECT col1 FROM IDENTIFIER('target')", "SELECT col1 FROM target"),
    ("SELECT x.col1 FROM IDENTIFIER('db.s.target') AS x", "SELECT x.col1 FROM db.s.target AS x"),
    ("SELECT t.a, v.b FROM IDENTIFIER('t') JOIN IDENTIFIER('s.u') AS v ON t.k = v.k",
     "SELECT t.a, v.b FROM t JOIN s.u AS v ON t.k = v.k"),
    ("SELECT a FROM (SELECT a FROM IDENTIFIER('s')) AS d", "SELECT a FROM (SELECT a FROM s) AS d"),
    ("WITH c AS (SELECT a FROM IDENTIFIER('s')) SELECT a FROM c", "WITH c AS (SELECT a FROM s) SELECT a FROM c"),
    ("INSERT INTO IDENTIFIER('out') SELECT a FROM IDENTIFIER('s')", "INSERT INTO out SELECT a FROM s"),
    ("CREATE TABLE IDENTIFIER('db.out') AS SELECT a FROM IDENTIFIER('s')", "CREATE TABLE db.out AS SELECT a FROM s"),
]
SCHEMA = {"tables": [{"name": "s", "columns": [{"name": "a"}, {"name": "b"}]}]}


def leaves(node):
    below = node["downstream"]
    return [(node["name"], node["source_name"])] if not below else [leaf for n in below for leaf in leaves(n)]


def traces(m, sql, dialect):
    options = {"producer": "p", "datasetNamespace": "ns", "dialect": dialect}
    if sql.startswith(("SELECT", "WITH")):
        options["outputDataset"] = {"namespace": "ns", "name": "o"}
    names = [c["name"] for c in m.output_columns(sql, dialect)["columns"]]
    found = {
        "columns": names,
        "sources": [sorted(m.source_tables(name, sql, dialect)) for name in names],
        "leaves": [leaves(m.lineage(name, sql, dialect)) for name in names],
        "openlineage": m.openlineage_column_lineage(sql, options),
    }
    if sql.startswith(("SELECT", "WITH")):
        found["analysis"] = [p["upstream"] for p in m.analyze_query(sql, {"dialect": dialect})["projections"]]
    return found


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("sql, plain", NAMED_BY_STRING)
def test_a_string_names_its_table_as_a_plain_name_does(m, dialect, sql, plain):
    found = traces(m, sql, dialect)
    assert found == traces(m, plain, dialect)
    assert all(found["sources"]) and found["openlineage"]["inputs"] and not found["openlineage"]["warnings"]


@pytest.mark.parametrize("dialect", DIALECTS)
def test_a_star_over_a_named_table_lists_the_schema_columns(m, dialect):
    options = {"producer": "p", "datasetNamespace": "ns", "dialect": dialect, "schema": SCHEMA,
               "outputDataset": {"namespace": "ns", "name": "o"}}
    result = m.openlineage_column_lineage("SELECT * FROM IDENTIFIER('s')", options)
    assert result == m.openlineage_column_lineage("SELECT * FROM s", options)
    assert {name.lower(): [(f["name"] + "." + f["field"]).lower() for f in entry["inputFields"]]
            for name, entry in result["facet"]["fields"].items()} == {"a": ["s.a"], "b": ["s.b"]}


# A variable or parameter names its table only when the statement runs: no source, no dataset, and
# a warning naming the call; an INSERT target so named takes the outputDataset option.
@pytest.mark.parametrize("dialect, call", [("snowflake", ":t"), ("snowflake", "$t"), ("snowflake", "?"),
                                           ("databricks", ":t"), ("databricks", "?")])
def test_a_variable_names_no_table_and_is_warned_of(m, dialect, call):
    sql = f"SELECT v.a, w.b FROM IDENTIFIER({call}) AS v CROSS JOIN IDENTIFIER('u') AS w"
    assert (m.source_tables("a", sql, dialect), m.source_tables("b", sql, dialect)) == ([], ["u"])
    options = {"producer": "p", "datasetNamespace": "ns", "dialect": dialect,
               "outputDataset": {"namespace": "ns", "name": "o"}}
    result = m.openlineage_column_lineage(sql, options)
    assert result["inputs"] == [{"namespace": "ns", "name": "u"}]
    assert result["warnings"][0] == {
        "code": "W_UNRESOLVED_TABLE_NAME",
        "message": f"The table named by IDENTIFIER({call}) is known only when the statement runs: it is read as no dataset"}
    insert = f"INSERT INTO IDENTIFIER({call}) SELECT a FROM s"
    written = m.openlineage_column_lineage(insert, options)
    assert [(o["namespace"], o["name"]) for o in written["outputs"]] == [("ns", "o")]
    assert [w["code"] for w in written["warnings"]] == ["W_UNRESOLVED_TABLE_NAME"]
    del options["outputDataset"]
    with pytest.raises(m.ParseError, match="outputDataset is required for a target named only when the statement runs"):
        m.openlineage_column_lineage(insert, options)


def test_elsewhere_identifier_in_from_is_a_call(m):
    assert m.source_tables("a", "SELECT a FROM IDENTIFIER('t')", "postgres") == []


# Beside a source whose columns are not known (IDENTIFIER(:t), a table function), an unqualified
# name is placed in no source, as beside two tables without a schema: never in the other table.
BESIDE_UNKNOWN_COLUMNS = [
    "SELECT a FROM IDENTIFIER(:t) CROSS JOIN u WHERE a > 0",
    "SELECT a FROM u CROSS JOIN IDENTIFIER(:t) WHERE a > 0",
    "SELECT a FROM IDENTIFIER(:t) AS x CROSS JOIN u WHERE a > 0",
    "SELECT a FROM TABLE(f()) CROSS JOIN u WHERE a > 0",
    "SELECT a FROM u, LATERAL FLATTEN(u.b) WHERE a > 0",
    "SELECT (SELECT a FROM IDENTIFIER(:t) WHERE a > 0) AS a FROM u",
]


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("sql", BESIDE_UNKNOWN_COLUMNS)
def test_a_name_beside_a_source_of_unknown_columns_is_placed_nowhere(m, dialect, sql):
    if dialect == "databricks" and "FLATTEN" in sql:
        pytest.skip("Snowflake's own form")
    assert m.source_tables("a", sql, dialect) == []
    assert [name for name, source in leaves(m.lineage("a", sql, dialect))] == ["a"]
    analysis = m.analyze_query(sql, {"dialect": dialect})
    reads = [(r["table"], r["column"], r["confidence"])
             for r in analysis["projections"][0]["upstream"] + [r for use in analysis["columnUses"] for r in use["references"]]]
    assert reads and set(reads) == {(None, "a", "unknown")}


@pytest.mark.parametrize("sql", ["SELECT a FROM t ARRAY JOIN arr", "SELECT a FROM t LEFT ARRAY JOIN arr AS x"])
def test_an_array_join_holds_only_the_arrays_it_names(m, sql):
    assert m.source_tables("a", sql, "clickhouse") == ["t"]
