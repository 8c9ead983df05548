"""Forms MySQL and SQLite lack, which their engines' own parsers reject while the module's readers
take them: each is written under the target's own spelling where that keeps the rows, else noted
(refused at unsupported_level="raise"). The oracles themselves tell the grammar apart from names."""

import os
import sqlite3
import sys
import warnings

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from engines import target_parsers  # noqa: E402
from transpiled import target_name, written_and_notes  # noqa: E402


def parser_or_skip(target):
    if not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not available")


# ---- The oracles: a missing table, column or function is no rejection; a syntax error is.

ORACLE_CASES = [
    ("sqlite", "SELECT x FROM missing", False),
    ("sqlite", "SELECT nofunc(1)", False),
    # SQLite looks the table up while it reads these: the oracle gives it an empty one.
    ("sqlite", "ALTER TABLE missing ADD c INT", False),
    ("sqlite", "CREATE TRIGGER tr AFTER INSERT ON missing BEGIN SELECT 1; END", False),
    ("sqlite", "SELECT FROM WHERE", True),
    ("sqlite", "TRUNCATE TABLE t", True),
    ("sqlite", "SELECT @a := 1", True),
    ("mysql", "SELECT * FROM missing", False),
    ("mysql", "SELECT nofunc(1)", False),
    ("mysql", "SELECT missing_column FROM information_schema.tables", False),
    ("mysql", "SELECT 1 +", True),
    ("mysql", "SELECT CAST(a AS VARCHAR) FROM t", True),
    ("mysql", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", True),
]


@pytest.mark.parametrize("target, sql, rejected", ORACLE_CASES)
def test_the_oracle_rejects_the_grammar_only(target, sql, rejected):
    parser_or_skip(target)
    assert (target_parsers.rejection(target, sql) is not None) == rejected, sql


def test_a_statement_mariadb_cannot_prepare_is_not_judged():
    parser_or_skip("mysql")
    with pytest.raises(target_parsers.NotJudged, match="^1295: "):
        target_parsers.rejection("mysql", "DEALLOCATE PREPARE x")


# ---- Written under the target's spelling: the target's parser takes it, and no note is said.

WRITTEN = [
    ("trino", "mysql", "SELECT replace(a, 'x') FROM t", "SELECT REPLACE(a, 'x', '') FROM t"),
    ("trino", "sqlite", "SELECT replace(a, 'x') FROM t", "SELECT REPLACE(a, 'x', '') FROM t"),
    ("redshift", "mysql", "SELECT CONVERT(INT, b) FROM t", "SELECT CAST(b AS SIGNED) FROM t"),
    ("redshift", "sqlite", "SELECT CONVERT(VARCHAR(10), b) FROM t", "SELECT SUBSTRING(CAST(b AS TEXT), 1, 10) FROM t"),
    ("redshift", "mysql", "ANALYZE t", "ANALYZE TABLE t"),
    ("sqlite", "mysql", "INSERT INTO t DEFAULT VALUES", "INSERT INTO t VALUES ()"),
    ("mysql", "sqlite", "START TRANSACTION", "BEGIN"),
    ("tsql", "sqlite", "TRUNCATE TABLE t", "DELETE FROM t"),
    ("postgres", "sqlite", "TRUNCATE t*", "DELETE FROM t"),
    ("postgres", "mysql", "WITH c AS (SELECT 1 AS a) INSERT INTO t (a) SELECT a FROM c",
     "INSERT INTO t (a) WITH c AS (SELECT 1 AS a) SELECT a FROM c"),
    ("postgres", "sqlite", "INSERT INTO t SELECT * FROM u ON CONFLICT (a) DO NOTHING",
     "INSERT INTO t SELECT * FROM (SELECT * FROM u) WHERE TRUE ON CONFLICT(a) DO NOTHING"),
    ("postgres", "sqlite", "INSERT INTO t SELECT a FROM u UNION SELECT a FROM v ON CONFLICT DO NOTHING",
     "INSERT INTO t SELECT * FROM (SELECT a FROM u UNION SELECT a FROM v) WHERE TRUE ON CONFLICT DO NOTHING"),
    ("spark", "mysql", "CREATE TABLE t (m MAP<STRING, INT>, s STRUCT<x: INT>)", "CREATE TABLE t (m JSON, s JSON)"),
]


@pytest.mark.parametrize("source, target, sql, expected", WRITTEN)
def test_forms_written_under_the_target_spelling(source, target, sql, expected):
    parser_or_skip(target)
    texts, notes = written_and_notes(source, target, sql)
    assert (texts, notes) == ([expected], [])
    assert target_parsers.rejection(target, expected) is None


def test_own_dialect_keeps_replace_of_two_arguments(m):
    assert m.transpile("SELECT replace(a, 'x') FROM t", read="trino", write="trino") == ["SELECT REPLACE(a, 'x') FROM t"]


# The mended values on the engines, against what the source gives (REPLACE removes, CONVERT casts).
ENGINE_VALUES = [
    ("trino", "SELECT replace('axbx', 'x')", "ab"),
    ("redshift", "SELECT CONVERT(INT, '12')", 12),
]


@pytest.mark.parametrize("source, sql, expected", ENGINE_VALUES)
def test_mended_values_on_mariadb_sqlite_and_postgres(m, mariadb, postgres, source, sql, expected):
    for target, connection in (("mysql", mariadb), ("postgres", postgres), ("sqlite", sqlite3.connect(":memory:"))):
        [text] = m.transpile(sql, read=source, write=target)
        cursor = connection.cursor()
        cursor.execute(text)
        assert cursor.fetchall()[0][0] == expected, (target, text)


def test_default_values_row_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute("DROP TABLE IF EXISTS dv_t")
    cursor.execute("CREATE TABLE dv_t (a INT DEFAULT 7, b VARCHAR(3) DEFAULT 'x')")
    [text] = m.transpile("INSERT INTO dv_t DEFAULT VALUES", read="sqlite", write="mysql")
    cursor.execute(text)
    cursor.execute("SELECT a, b FROM dv_t")
    assert cursor.fetchall() == ((7, "x"),)


def test_insert_of_a_with_query_gives_postgres_rows_on_mariadb(m, mariadb, postgres):
    sql = "WITH c AS (SELECT 1 AS a UNION ALL SELECT 2) INSERT INTO wi_t (a) SELECT a * 10 FROM c"
    rows = []
    for target, connection in (("postgres", postgres), ("mysql", mariadb)):
        cursor = connection.cursor()
        cursor.execute("DROP TABLE IF EXISTS wi_t")
        cursor.execute("CREATE TABLE wi_t (a INT)")
        [text] = m.transpile(sql, read="postgres", write=target)
        cursor.execute(text)
        cursor.execute("SELECT a FROM wi_t ORDER BY a")
        rows.append([tuple(row) for row in cursor.fetchall()])
    assert rows == [[(10,), (20,)]] * 2


def test_upsert_from_a_query_gives_postgres_rows_on_sqlite(m, postgres):
    setup = ["DROP TABLE IF EXISTS up_t", "DROP TABLE IF EXISTS up_u", "CREATE TABLE up_t (a INT PRIMARY KEY, b INT)",
             "CREATE TABLE up_u (a INT, b INT)", "INSERT INTO up_t VALUES (1, 0)", "INSERT INTO up_u VALUES (1, 5), (2, 6)"]
    sql = "INSERT INTO up_t SELECT a, b FROM up_u ON CONFLICT (a) DO UPDATE SET b = excluded.b"
    connection = sqlite3.connect(":memory:", isolation_level=None)
    cursor = postgres.cursor()
    for statement in setup:
        connection.execute(statement)
        cursor.execute(statement)
    [text] = m.transpile(sql, read="postgres", write="sqlite")
    assert "WHERE TRUE" in text
    connection.execute(text)
    cursor.execute(sql)
    cursor.execute("SELECT a, b FROM up_t ORDER BY a")
    expected = [tuple(row) for row in cursor.fetchall()]
    assert expected == [(1, 5), (2, 6)]
    assert connection.execute("SELECT a, b FROM up_t ORDER BY a").fetchall() == expected


def test_truncate_empties_the_table_on_sqlite(m):
    connection = sqlite3.connect(":memory:", isolation_level=None)
    connection.execute("CREATE TABLE tr (a INT)")
    connection.execute("INSERT INTO tr VALUES (1), (2)")
    for statement in ("START TRANSACTION", "TRUNCATE TABLE tr", "COMMIT"):
        [text] = m.transpile(statement, read="mysql", write="sqlite")
        connection.execute(text)
    assert connection.execute("SELECT count(*) FROM tr").fetchall() == [(0,)]


# ---- Forms the target lacks: noted at the default level, refused at "raise" (by the rewrite or by
# the writer, whichever meets the form).

NOTED = [
    ("postgres", "mysql", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a", "MERGE"),
    ("snowflake", "sqlite", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", "MERGE"),
    ("postgres", "mysql", "INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET a = 2 WHERE t.a > 0",
     "ON CONFLICT ... DO UPDATE ... WHERE"),
    ("postgres", "mysql", "UPDATE t SET a = 1 RETURNING a", "RETURNING"),
    ("postgres", "mysql", "DELETE FROM t WHERE a = 1 RETURNING *", "RETURNING"),
    ("mysql", "sqlite", "SELECT @a := 1", "the := assignment"),
    ("postgres", "mysql", "SELECT nextval('s')", "nextval of a sequence"),
    ("duckdb", "sqlite", "INSERT INTO t VALUES (nextval('s'))", "nextval of a sequence"),
    ("postgres", "sqlite", "WITH d AS (DELETE FROM t WHERE a = 1 RETURNING *) SELECT * FROM d",
     "a statement changing rows in WITH"),
    ("clickhouse", "mysql", "SELECT a FROM numbers(10)", "a table function"),
    ("duckdb", "mysql", "SELECT * FROM t JOIN read_csv('x.csv') AS r ON TRUE", "a table function"),
    ("postgres", "sqlite", "TRUNCATE t RESTART IDENTITY", "TRUNCATE with an identity option"),
    ("postgres", "sqlite", "TRUNCATE t, u", "TRUNCATE of several tables"),
    ("mysql", "sqlite", "START TRANSACTION READ ONLY", "a transaction's modes (READ ONLY) of mysql"),
    ("spark", "mysql", "CREATE TABLE t (h INTERVAL DAY)", "the INTERVAL type"),
    ("duckdb", "mysql", "CREATE TABLE t (j INTERVAL)", "the INTERVAL type"),
    ("duckdb", "sqlite", "CREATE TABLE t (g UNION(a INT, b TEXT))", "DuckDB's UNION type"),
    ("duckdb", "mysql", "CREATE TABLE t (g UNION(a INT, b TEXT))", "DuckDB's UNION type"),
    ("postgres", "mysql", "SELECT * FROM t TABLESAMPLE SYSTEM (10)", "a table sample"),
    ("postgres", "sqlite", "SELECT * FROM t TABLESAMPLE SYSTEM (10)", "a table sample"),
    ("snowflake", "mysql", "SELECT * FROM c.s.t", "a table named with its catalog"),
    ("snowflake", "sqlite", "SELECT * FROM c.s.t", "a table named with its catalog"),
    ("snowflake", "mysql", "CREATE SCHEMA c.s", "a schema named with its catalog"),
    # MariaDB reads FULL as t's alias here: MySQL's own FULL JOIN is noted too.
    ("mysql", "mysql", "SELECT t.a FROM t FULL OUTER JOIN u ON t.a = u.a GROUP BY t.a",
     "FULL OUTER JOIN in a grouped, aggregating or windowed query, or beside another"),
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_forms_the_target_lacks_are_noted(m, source, target, sql, feature):
    message = f"{feature} is not supported in {target_name(target)}"
    _, notes = written_and_notes(source, target, sql)
    assert message in notes, notes
    with pytest.raises((m.TranspileError, m.GenerateError)) as refused:
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
    assert feature in str(refused.value)


def test_unnest_is_noted_in_mysql_and_sqlite():
    for source, target in (("postgres", "mysql"), ("bigquery", "sqlite")):
        sql = "SELECT * FROM UNNEST(ARRAY[1, 2])" if source == "postgres" else "SELECT * FROM UNNEST([1, 2])"
        _, notes = written_and_notes(source, target, sql)
        assert f"UNNEST is not supported in {target}" in notes


KEPT = [
    ("mysql", "mysql", "INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = 2"),
    ("mysql", "mysql", "START TRANSACTION"),
    ("mysql", "mysql", "SELECT NEXTVAL(s)"),
    ("mysql", "mysql", "SELECT * FROM JSON_TABLE('[1]', '$[*]' COLUMNS(a INT PATH '$')) AS j"),
    ("postgres", "postgres", "WITH d AS (DELETE FROM t WHERE a = 1 RETURNING *) SELECT * FROM d"),
    ("snowflake", "mysql", "SELECT * FROM s.t"),
    ("duckdb", "sqlite", "SELECT * FROM json_each('[1]')"),
    ("duckdb", "sqlite", "CREATE TABLE t (j INTERVAL)"),
    ("postgres", "mysql", "SELECT d + INTERVAL '1 day' FROM t"),
]


@pytest.mark.parametrize("source, target, sql", KEPT)
def test_forms_the_target_has_stay_without_a_note(source, target, sql):
    _, notes = written_and_notes(source, target, sql)
    assert notes == [], sql
