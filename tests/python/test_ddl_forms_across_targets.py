"""DDL forms of one dialect carried to targets that lack them: the target's plain form where
one keeps the meaning, else the form as read with a note that names it. Before, several
actions in one ALTER went to DuckDB, Oracle's CASCADE CONSTRAINTS and PURGE and MySQL's
DROP INDEX i ON t to PostgreSQL, and several tables' TRUNCATE to DuckDB, all unnoted."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

# (source, target, SQL, the text written without a note)
WRITTEN = [
    # Several actions where the target takes them; Spark's and Oracle's added columns are one list.
    ("mysql", "postgres", "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b", "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b"),
    ("postgres", "mysql", "ALTER TABLE t DROP COLUMN a, DROP COLUMN b", "ALTER TABLE t DROP COLUMN a, DROP COLUMN b"),
    ("mysql", "bigquery", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT",
     "ALTER TABLE t ADD COLUMN a INT64, ADD COLUMN b INT64"),
    ("mysql", "spark", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT", "ALTER TABLE t ADD COLUMNS (a INT, b INT)"),
    ("postgres", "databricks", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b TEXT", "ALTER TABLE t ADD COLUMNS (a INT, b STRING)"),
    ("mysql", "oracle", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT", "ALTER TABLE t ADD (a INT, b INT)"),
    ("mysql", "tsql", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT", "ALTER TABLE t ADD a INTEGER, b INTEGER"),
    ("mysql", "snowflake", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT", "ALTER TABLE t ADD a INT, b INT"),
    ("postgres", "duckdb", "ALTER TABLE t ADD COLUMN a INT", "ALTER TABLE t ADD COLUMN a INT"),
    # RESTRICT is what a DROP without CASCADE does; CASCADE where the target drops dependents too.
    ("postgres", "sqlite", "DROP TABLE t RESTRICT", "DROP TABLE t"),
    ("postgres", "tsql", "DROP TABLE t RESTRICT", "DROP TABLE t"),
    ("postgres", "duckdb", "DROP TABLE t CASCADE", "DROP TABLE t CASCADE"),
    ("postgres", "snowflake", "DROP TABLE t CASCADE", "DROP TABLE t CASCADE"),
    ("oracle", "oracle", "DROP TABLE t CASCADE CONSTRAINTS PURGE", "DROP TABLE t CASCADE CONSTRAINTS PURGE"),
    ("oracle", "spark", "DROP TABLE t PURGE", "DROP TABLE t PURGE"),
    # An index name is its schema's where DROP INDEX names no table.
    ("mysql", "postgres", "DROP INDEX i ON t", "DROP INDEX i"),
    ("tsql", "duckdb", "DROP INDEX i ON s.t", "DROP INDEX s.i"),
    ("mysql", "sqlite", "DROP INDEX i ON t", "DROP INDEX i"),
    ("mysql", "oracle", "DROP INDEX i ON t", "DROP INDEX i"),
    ("tsql", "mysql", "DROP INDEX i ON t", "DROP INDEX i ON t"),
    # SQLite has no TRUNCATE: DELETE without WHERE empties the table as well.
    ("postgres", "sqlite", "TRUNCATE TABLE t", "DELETE FROM t"),
    ("mysql", "sqlite", "TRUNCATE t", "DELETE FROM t"),
    ("postgres", "duckdb", "TRUNCATE TABLE t", "TRUNCATE TABLE t"),
    # PostgreSQL's t* is the table with its children: one table where there are none.
    ("postgres", "mysql", "TRUNCATE TABLE t*", "TRUNCATE TABLE t"),
    ("postgres", "cockroachdb", "TRUNCATE TABLE t1, t2 CASCADE", "TRUNCATE TABLE t1, t2 CASCADE"),
    ("hive", "spark", "TRUNCATE TABLE t PARTITION (p = 1)", "TRUNCATE TABLE t PARTITION(p = 1)"),
    # A target that takes one action per ALTER TABLE (PostgreSQL's family: one rename) or one
    # table per DROP TABLE gets one statement each, in their order; after a RENAME TO the next
    # ones name the table by its new name.
    ("mysql", "duckdb", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT",
     ["ALTER TABLE t ADD COLUMN a INT", "ALTER TABLE t ADD COLUMN b INT"]),
    ("mysql", "sqlite", "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b",
     ["ALTER TABLE t ADD COLUMN a INTEGER", "ALTER TABLE t DROP COLUMN b"]),
    ("mysql", "redshift", "ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT",
     ["ALTER TABLE t ADD COLUMN a INTEGER", "ALTER TABLE t ADD COLUMN b INTEGER"]),
    ("mysql", "tsql", "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b", ["ALTER TABLE t ADD a INTEGER", "ALTER TABLE t DROP COLUMN b"]),
    ("mysql", "snowflake", "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN b",
     ["ALTER TABLE t ADD a INT", "ALTER TABLE t DROP COLUMN b"]),
    ("postgres", "hive", "ALTER TABLE t DROP COLUMN a, DROP COLUMN b", ["ALTER TABLE t DROP COLUMN a", "ALTER TABLE t DROP COLUMN b"]),
    ("mysql", "spark", "ALTER TABLE t ADD COLUMN a INT FIRST, ADD COLUMN b INT",
     ["ALTER TABLE t ADD COLUMN a INT FIRST", "ALTER TABLE t ADD COLUMN b INT"]),
    ("mysql", "duckdb", "ALTER TABLE t RENAME TO u, ADD COLUMN b INT", ["ALTER TABLE t RENAME TO u", "ALTER TABLE u ADD COLUMN b INT"]),
    ("mysql", "postgres", "ALTER TABLE t RENAME COLUMN a TO b, RENAME COLUMN c TO d, ADD COLUMN e INT, DROP COLUMN f",
     ["ALTER TABLE t RENAME COLUMN a TO b", "ALTER TABLE t RENAME COLUMN c TO d",
      "ALTER TABLE t ADD COLUMN e INT, DROP COLUMN f"]),
    ("postgres", "sqlite", "DROP TABLE IF EXISTS a, b", ["DROP TABLE IF EXISTS a", "DROP TABLE IF EXISTS b"]),
    ("postgres", "duckdb", "DROP TABLE a, s.b", ["DROP TABLE a", "DROP TABLE s.b"]),
    ("postgres", "mysql", "DROP TABLE IF EXISTS a, b", "DROP TABLE IF EXISTS a, b"),
]

# (source, SQL, the note's text, the targets that lack the form)
NOTED = [
    ("oracle", "DROP TABLE t CASCADE CONSTRAINTS", "DROP TABLE ... CASCADE CONSTRAINTS", ("postgres", "duckdb", "mysql", "tsql")),
    ("oracle", "DROP TABLE t PURGE", "DROP TABLE ... PURGE", ("postgres", "duckdb", "snowflake", "tsql")),
    ("postgres", "DROP TABLE t CASCADE", "DROP TABLE ... CASCADE", ("sqlite", "tsql", "bigquery", "spark", "trino")),
    ("mysql", "DROP INDEX i ON t", "DROP INDEX ... ON a table", ("hana", "teradata")),
    ("mysql", "DROP INDEX i ON t", "DROP INDEX", ("snowflake", "bigquery", "spark", "redshift", "clickhouse")),
    ("postgres", "DROP INDEX i", "DROP INDEX without its table", ("mysql", "tsql")),
    ("postgres", "CREATE INDEX i ON t (a)", "CREATE INDEX", ("snowflake", "bigquery", "spark", "trino", "redshift")),
    ("postgres", "TRUNCATE TABLE t1, t2", "TRUNCATE of several tables", ("duckdb", "mysql", "snowflake", "redshift", "sqlite")),
    ("postgres", "TRUNCATE TABLE t*, u", "TRUNCATE of several tables", ("duckdb",)),
    ("hive", "TRUNCATE TABLE t PARTITION (p = 1)", "TRUNCATE of a partition", ("postgres", "duckdb", "mysql")),
    ("postgres", "TRUNCATE TABLE t CASCADE", "TRUNCATE ... CASCADE", ("duckdb", "mysql", "snowflake", "sqlite")),
    ("snowflake", "TRUNCATE TABLE IF EXISTS t", "TRUNCATE ... IF EXISTS", ("postgres", "duckdb", "mysql")),
    ("postgres", "TRUNCATE TABLE t RESTART IDENTITY", "TRUNCATE with an identity option", ("duckdb", "mysql", "sqlite")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_forms_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_forms_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_truncate_written_for_sqlite_empties_the_table():
    connection = sqlite3.connect(":memory:")
    connection.execute("CREATE TABLE t (a INT)")
    connection.execute("INSERT INTO t VALUES (1), (2)")
    [delete] = m.transpile("TRUNCATE TABLE t", read="postgres", write="sqlite")
    connection.execute(delete)
    assert connection.execute("SELECT COUNT(*) FROM t").fetchall() == [(0,)]


ALTER_SEVERAL = "ALTER TABLE t ADD COLUMN a INT, DROP COLUMN x, RENAME COLUMN y TO z, RENAME TO u"
DROP_SEVERAL = "DROP TABLE IF EXISTS v, w"


def test_split_alter_and_drop_build_the_schema_on_sqlite():
    connection = sqlite3.connect(":memory:")
    connection.executescript("CREATE TABLE t (x INT, y INT); CREATE TABLE v (a INT); CREATE TABLE w (a INT)")
    for sql in (ALTER_SEVERAL, DROP_SEVERAL):
        for text in m.transpile(sql, read="mysql", write="sqlite"):
            connection.execute(text)
    assert [row[1] for row in connection.execute("PRAGMA table_info(u)")] == ["z", "a"]
    assert connection.execute("SELECT name FROM sqlite_master ORDER BY name").fetchall() == [("u",)]


def test_split_alter_and_drop_build_the_schema_on_duckdb():
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("ddl_splits")
    for statement in ("CREATE TABLE t (x INT, y INT)", "CREATE TABLE v (a INT)", "CREATE TABLE w (a INT)"):
        duckdb.execute(connection, statement)
    for sql in (ALTER_SEVERAL, DROP_SEVERAL):
        for text in m.transpile(sql, read="mysql", write="duckdb"):
            duckdb.execute(connection, text)
    assert duckdb.execute(connection, "SELECT column_name FROM duckdb_columns() WHERE database_name = 'ddl_splits' "
                                      "ORDER BY table_name, column_index") == [("z",), ("a",)]
    assert duckdb.execute(connection, "SELECT table_name FROM duckdb_tables() WHERE database_name = 'ddl_splits'") == [("u",)]


def test_written_index_drop_and_alter_run_on_duckdb():
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("ddl_forms")
    duckdb.execute(connection, "CREATE SCHEMA s")
    duckdb.execute(connection, "CREATE TABLE s.t (a INT)")
    duckdb.execute(connection, "CREATE INDEX i ON s.t (a)")
    [drop] = m.transpile("DROP INDEX i ON s.t", read="mysql", write="duckdb")
    duckdb.execute(connection, drop)
    assert duckdb.execute(connection, "SELECT COUNT(*) FROM duckdb_indexes() WHERE index_name = 'i'") == [(0,)]


def test_written_index_drop_runs_on_postgres(postgres):
    cursor = postgres.cursor()
    cursor.execute("CREATE TABLE ddl_forms_t (a INT)")
    cursor.execute("CREATE INDEX ddl_forms_i ON ddl_forms_t (a)")
    [drop] = m.transpile("DROP INDEX ddl_forms_i ON ddl_forms_t", read="mysql", write="postgres")
    cursor.execute(drop)
    cursor.execute("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ddl_forms_i'")
    assert cursor.fetchall() == [(0,)]
    cursor.execute("DROP TABLE ddl_forms_t")


def test_written_forms_run_on_mariadb(mariadb):
    cursor = mariadb.cursor()
    steps = [
        ("postgres", "CREATE TABLE ddl_forms_m (a INT, b INT)"),
        ("tsql", "CREATE INDEX ddl_forms_i ON ddl_forms_m (a)"),
        ("tsql", "DROP INDEX ddl_forms_i ON ddl_forms_m"),
        ("postgres", "ALTER TABLE ddl_forms_m ADD COLUMN c INT, DROP COLUMN b"),
        ("postgres", "ANALYZE ddl_forms_m"),
        ("postgres", "TRUNCATE TABLE ddl_forms_m"),
        ("postgres", "DROP TABLE ddl_forms_m CASCADE"),
    ]
    for source, sql in steps:
        [text] = m.transpile(sql, read=source, write="mysql", unsupported_level="raise")
        cursor.execute(text)
        cursor.fetchall()
