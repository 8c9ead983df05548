"""Scripting statements (MySQL's SIGNAL and RESIGNAL, T-SQL's GOTO, labels and GO, Snowflake's
LET) are read as the statements they are, kept as written: in their own family and in the
generic dialect they come back as they were, elsewhere the note says the target lacks them.
Read as expressions they came back as RESIGNAL AS c, GOTO AS Branch or a JSON path call."""

import warnings

import pytest

import _trelvane_sql as m
from statement_targets import assert_noted, assert_written

# (source, SQL, the targets that read it as written)
SCRIPTS = [
    ("mysql", "RESIGNAL c", ("mysql", "singlestore", "tidb", "generic")),
    ("mysql", "RESIGNAL", ("mysql", "doris", "generic")),
    ("mysql", "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bad'", ("mysql", "starrocks", "generic")),
    ("tsql", "GOTO Branch", ("tsql", "fabric", "generic")),
    ("tsql", "RETURN", ("tsql", "generic")),
    ("tsql", "RETURN 1", ("tsql", "fabric", "generic")),
    ("bigquery", "RETURN", ("bigquery", "generic")),
    ("tsql", "Branch:", ("tsql",)),
    ("tsql", "Branch: PRINT 'x'", ("tsql", "fabric")),
    ("tsql", "GO", ("tsql", "generic")),
    ("tsql", "GO 2", ("tsql", "fabric", "generic")),
    ("snowflake", "LET x INT := 1", ("snowflake", "generic")),
    ("snowflake", "LET c CURSOR FOR SELECT a FROM t", ("snowflake", "generic")),
    ("snowflake", "LET x", ("snowflake", "generic")),
]
LACKING = ("postgres", "duckdb", "sqlite", "bigquery", "spark", "oracle")


@pytest.mark.parametrize("source, sql, keeping", SCRIPTS)
def test_scripting_statements_are_kept_as_written_where_read(source, sql, keeping):
    [statement] = m.parse(sql, source)
    assert statement.key == "command"
    for target in keeping:
        assert_written(source, target, sql, sql)


@pytest.mark.parametrize("source, sql, keeping", SCRIPTS)
def test_scripting_statements_are_noted_where_the_target_lacks_them(source, sql, keeping):
    others = ("mysql", "tsql", "snowflake", "generic")
    for target in tuple(t for t in LACKING + others if t != source and t not in keeping):
        assert_noted(source, target, sql, f"a {source} statement kept as text is not supported in")


def test_a_label_is_a_statement_only_in_tsql():
    # Elsewhere the colon path reads on as before, in the generic dialect too.
    assert m.parse_one('src:"k"', read="generic").key != "command"
    assert m.parse_one("x:y", read="snowflake").key != "command"
    assert m.parse_one("Branch:", read="tsql").key == "command"


def test_a_statement_of_another_family_is_noted_into_generic_where_it_does_not_read_back():
    assert_noted("tsql", "generic", "IF 1 = 1 GOTO Branch", "a tsql statement kept as text is not supported in generic")


# GO on a line of its own ends the statement before it, as a ";" would: read as before, it was
# that statement's alias (SELECT 1 AS GO) and the next statement a parse error.
BATCHES = [
    ("SELECT 1\nGO", ["SELECT 1", "GO"]),
    ("SELECT a FROM t\nGO\nSELECT 2", ["SELECT a FROM t", "GO", "SELECT 2"]),
    ("CREATE TABLE t (a INT)\nGO 2\nINSERT INTO t VALUES (1)\nGO", ["CREATE TABLE t (a INTEGER)", "GO 2", "INSERT INTO t VALUES (1)", "GO"]),
    ("SELECT 1;\nGO\n", ["SELECT 1", "GO"]),
    # GO in a line with more is a name.
    ("SELECT 1 GO", ["SELECT 1 AS GO"]),
    ("SELECT go\nFROM t", ["SELECT go FROM t"]),
]


@pytest.mark.parametrize("sql, statements", BATCHES)
def test_a_batch_separator_alone_on_its_line_separates_statements(sql, statements):
    assert m.transpile(sql, read="tsql", write="tsql") == statements
    with pytest.warns(UserWarning, match="a tsql statement kept as text is not supported in postgresql") if "GO" in statements \
            else warnings.catch_warnings():
        m.transpile(sql, read="tsql", write="postgres")
