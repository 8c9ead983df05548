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
]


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
@pytest.mark.parametrize("template", STATEMENTS)
def test_identifier_names_read_back_as_themselves(m, dialect, argument, template):
    if argument == "$t" and dialect == "databricks":
        pytest.skip("session variables are Snowflake's")
    sql = template.format(*[argument] * template.count("{}"))
    [once] = m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise")
    assert once == sql
    tree = m.parse_one(sql, dialect).to_dict()
    assert m.parse_one(once, dialect).to_dict() == tree
    calls, misread = identifier_calls(tree)
    assert (calls, misread) == (template.count("{}"), 0)


@pytest.mark.parametrize("dialect", ["postgres", "mysql", "generic"])
def test_elsewhere_identifier_stays_a_table_with_a_column_list(m, dialect):
    tree = m.parse_one("INSERT INTO IDENTIFIER(t) SELECT a FROM s", dialect).to_dict()["insert"]
    assert tree["table"]["name"]["name"] == "IDENTIFIER"
    assert [c["name"] for c in tree["columns"]] == ["t"]
