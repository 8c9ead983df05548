"""Smaller forms of one dialect that other targets lacked: Snowflake's LIMIT '' (no limit) is
every target's own unlimited form, where T-SQL was given TOP (''); T-SQL's IDENTITY(type,
seed, step) of SELECT ... INTO, WITH (name=value) table parameters where the target reads
none, and scripting blocks of another engine into the generic dialect are noted."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

WRITTEN = [
    ("snowflake", "tsql", "SELECT a FROM t LIMIT ''", "SELECT a FROM t"),
    ("snowflake", "postgres", "SELECT a FROM t LIMIT ''", "SELECT a FROM t LIMIT NULL"),
    ("snowflake", "mysql", "SELECT a FROM t LIMIT ''", "SELECT a FROM t LIMIT 18446744073709551615"),
    ("snowflake", "sqlite", "SELECT a FROM t LIMIT '' OFFSET 1", "SELECT a FROM t LIMIT -1 OFFSET 1"),
    ("snowflake", "snowflake", "SELECT a FROM t LIMIT ''", "SELECT a FROM t LIMIT ''"),
]

NOTED = [
    ("tsql", "SELECT IDENTITY(int, 1, 1) AS id INTO #t FROM s", "T-SQL's IDENTITY column of SELECT ... INTO",
     ("postgres", "duckdb", "mysql", "bigquery")),
    ("snowflake", "CREATE EXTERNAL TABLE t WITH (LIKE=s)", "the table clause WITH (name=value)", ("bigquery", "mysql")),
    ("oracle", "BEGIN\n  x := 1;\nEXCEPTION\n  WHEN OTHERS THEN NULL;\nEND;", "an oracle statement kept as text",
     ("generic", "postgres")),
    ("bigquery", "BEGIN\n  SELECT 1;\nEXCEPTION WHEN ERROR THEN\n  RAISE USING MESSAGE = 'x';\nEND",
     "a bigquery statement kept as text", ("generic", "duckdb")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_forms_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_forms_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_an_empty_limit_gives_every_row_on_sqlite():
    connection = sqlite3.connect(":memory:")
    connection.execute("CREATE TABLE t (a INT)")
    connection.executemany("INSERT INTO t VALUES (?)", [(1,), (2,), (3,)])
    [text] = m.transpile("SELECT a FROM t ORDER BY a LIMIT '' OFFSET 1", read="snowflake", write="sqlite")
    assert connection.execute(text).fetchall() == [(2,), (3,)]


def test_an_empty_limit_gives_every_row_on_postgres_and_duckdb(postgres):
    sql = "SELECT a FROM (VALUES (1), (2), (3)) AS v(a) ORDER BY a LIMIT ''"
    [text] = m.transpile(sql, read="snowflake", write="postgres")
    cursor = postgres.cursor()
    cursor.execute(text)
    assert cursor.fetchall() == [(1,), (2,), (3,)]
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable:
        return
    [text] = m.transpile(sql, read="snowflake", write="duckdb")
    assert duckdb.execute(duckdb.connect("small_forms"), text) == [(1,), (2,), (3,)]
