"""Statements of an engine's session, client, loader or storage (SET, USE, SHOW, DESCRIBE,
PRAGMA, ALTER SESSION, ANALYZE, CACHE, REFRESH, COPY, UNLOAD, LOAD DATA, PUT, DECLARE and
transaction modes) carried to another engine: written where the target runs the same
statement, translated where a plain form keeps the meaning, else noted by name. Before, they
were written as read: a MySQL setting became a DuckDB user variable, PRAGMA and ALTER SESSION
went to PostgreSQL unnoted."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

# (source, target, SQL, the text written without a note)
WRITTEN = [
    # DuckDB's SET VARIABLE v takes a MySQL user variable @v without the @, and Snowflake's variables.
    ("mysql", "duckdb", "SET @v = 1", "SET VARIABLE v = 1"),
    ("snowflake", "duckdb", "SET v = 'x'", "SET VARIABLE v = 'x'"),
    ("mysql", "tidb", "SET @@session.sql_mode = ''", "SET @@session.sql_mode = ''"),
    ("postgres", "duckdb", "SET search_path TO s", "SET search_path = s"),
    ("postgres", "mysql", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"),
    ("mysql", "postgres", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
    # USE of a database where the target has USE; a schema or database kind is the plain USE there.
    ("mysql", "duckdb", "USE db", "USE db"),
    ("mysql", "snowflake", "USE db", "USE db"),
    ("tsql", "spark", "USE db", "USE db"),
    ("snowflake", "duckdb", "USE SCHEMA s", "USE s"),
    ("snowflake", "databricks", "USE SCHEMA s", "USE SCHEMA s"),
    ("mysql", "duckdb", "SHOW TABLES", "SHOW TABLES"),
    ("duckdb", "snowflake", "SHOW TABLES", "SHOW TABLES"),
    ("mysql", "spark", "SHOW DATABASES", "SHOW DATABASES"),
    ("snowflake", "mysql", "SHOW TABLES LIKE 'a%' IN SCHEMA s", "SHOW TABLES FROM s LIKE 'a%'"),
    ("snowflake", "spark", "DESCRIBE DATABASE d", "DESCRIBE DATABASE d"),
    ("snowflake", "spark", "DESCRIBE VIEW v", "DESCRIBE v"),
    ("mysql", "duckdb", "DESCRIBE t", "DESCRIBE t"),
    ("duckdb", "snowflake", "DESCRIBE t", "DESCRIBE TABLE t"),
    ("postgres", "duckdb", "ANALYZE t", "ANALYZE t"),
    ("mysql", "sqlite", "ANALYZE TABLE t", "ANALYZE t"),
    ("mysql", "postgres", "ANALYZE TABLE t", "ANALYZE t"),
    ("postgres", "mysql", "ANALYZE t", "ANALYZE TABLE t"),
    ("postgres", "duckdb", "COPY t FROM '/x.csv' WITH (FORMAT csv, HEADER)", "COPY t FROM '/x.csv' WITH (FORMAT csv, HEADER)"),
    ("duckdb", "postgres", "COPY t TO '/x.csv' (FORMAT csv)", "COPY t TO '/x.csv' (FORMAT csv)"),
    ("postgres", "cockroachdb", "COPY t FROM STDIN", "COPY t FROM STDIN"),
    ("mysql", "postgres", "START TRANSACTION READ ONLY", "START TRANSACTION READ ONLY"),
    ("mysql", "duckdb", "START TRANSACTION READ ONLY", "START TRANSACTION READ ONLY"),
    ("postgres", "redshift", "VACUUM t", "VACUUM t"),
    ("redshift", "redshift", "UNLOAD ('SELECT 1') TO 's3://b/k' IAM_ROLE 'arn'", "UNLOAD ('SELECT 1') TO 's3://b/k' IAM_ROLE 'arn'"),
]

# (source, SQL, the note's text, the targets that lack the statement)
NOTED = [
    # A setting of one engine is no setting of another: DuckDB's SET VARIABLE made it a variable.
    ("mysql", "SET sql_log_bin = 1", "SET of the mysql setting sql_log_bin", ("duckdb", "postgres", "tsql", "snowflake")),
    ("mysql", "SET GLOBAL max_connections = 10", "SET of the mysql setting max_connections", ("duckdb", "postgres")),
    ("mysql", "SET @@session.sql_mode = ''", "SET of the mysql system variable @@session.sql_mode",
     ("duckdb", "postgres", "tsql")),
    ("mysql", "SET @v = 1", "SET of the mysql user variable @v", ("postgres", "tsql", "sqlite", "spark")),
    ("mysql", "SET NAMES utf8mb4", "SET NAMES of mysql", ("postgres", "duckdb", "tsql")),
    ("tsql", "SET NOCOUNT ON", "SET of the tsql setting NOCOUNT ON", ("postgres", "duckdb", "mysql")),
    ("postgres", "SET search_path TO s", "SET of the postgresql setting search_path", ("mysql", "tsql", "snowflake")),
    ("postgres", "SET threads = 4", "SET of the postgresql setting threads", ("duckdb",)),
    ("snowflake", "SET v = 1", "SET of the snowflake variable v", ("postgres", "mysql", "spark")),
    ("mysql", "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED", "SET TRANSACTION of mysql", ("duckdb", "tsql")),
    ("postgres", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "SET TRANSACTION of postgresql", ("duckdb", "snowflake")),
    ("snowflake", "ALTER SESSION SET TIMEZONE = 'UTC'", "ALTER SESSION of snowflake", ("postgres", "duckdb", "oracle")),
    ("oracle", "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY'", "ALTER SESSION of oracle", ("postgres", "snowflake")),
    ("sqlite", "PRAGMA foreign_keys = ON", "PRAGMA foreign_keys of sqlite", ("postgres", "duckdb", "mysql")),
    ("duckdb", "PRAGMA threads = 4", "PRAGMA threads of duckdb", ("postgres", "sqlite")),
    ("mysql", "USE db", "USE of mysql", ("postgres", "sqlite", "oracle", "bigquery", "redshift")),
    ("snowflake", "USE WAREHOUSE w", "USE WAREHOUSE of snowflake", ("postgres", "duckdb", "mysql", "databricks")),
    ("snowflake", "USE ROLE r", "USE ROLE of snowflake", ("postgres", "duckdb")),
    ("mysql", "SHOW TABLES", "SHOW TABLES of mysql", ("postgres", "sqlite", "tsql")),
    ("mysql", "SHOW TABLES LIKE 'a%'", "SHOW TABLES of mysql", ("duckdb", "spark")),
    ("snowflake", "DESCRIBE DATABASE d", "DESCRIBE of snowflake", ("duckdb", "mysql")),
    ("postgres", "SHOW search_path", "SHOW SEARCH_PATH of postgresql", ("duckdb", "mysql")),
    ("mysql", "DESCRIBE t", "DESCRIBE of mysql", ("postgres", "tsql", "sqlite", "oracle")),
    ("spark", "ANALYZE TABLE t COMPUTE STATISTICS", "ANALYZE of spark", ("postgres", "duckdb", "mysql")),
    ("postgres", "ANALYZE t", "ANALYZE of postgresql", ("tsql", "snowflake")),
    ("spark", "CACHE TABLE t", "CACHE TABLE of spark", ("postgres", "duckdb")),
    ("spark", "UNCACHE TABLE t", "UNCACHE TABLE of spark", ("postgres", "duckdb")),
    ("spark", "REFRESH TABLE t", "REFRESH TABLE of spark", ("postgres", "duckdb")),
    ("snowflake", "COPY INTO t FROM @stage", "COPY INTO of snowflake", ("postgres", "duckdb", "databricks")),
    ("redshift", "COPY t FROM 's3://b/k' IAM_ROLE 'arn'", "COPY with the redshift option IAM_ROLE", ("postgres", "duckdb")),
    ("postgres", "COPY t FROM '/x.csv'", "COPY of postgresql", ("tsql", "mysql", "redshift")),
    ("postgres", "COPY t FROM STDIN", "COPY of postgresql", ("duckdb",)),
    ("redshift", "UNLOAD ('SELECT 1') TO 's3://b/k' IAM_ROLE 'arn'", "a redshift statement kept as text",
     ("postgres", "duckdb", "snowflake")),
    ("mysql", "LOAD DATA INFILE 'x' INTO TABLE t", "a mysql statement kept as text", ("postgres", "duckdb", "hive")),
    ("hive", "LOAD DATA INPATH 'x' INTO TABLE t", "LOAD DATA of hive", ("postgres", "duckdb", "mysql")),
    ("snowflake", "PUT file:///x @s", "PUT of snowflake", ("postgres", "duckdb")),
    ("snowflake", "LIST @s", "a snowflake statement kept as text", ("postgres", "duckdb")),
    ("tsql", "DECLARE @x INT = 1", "DECLARE of tsql", ("postgres", "duckdb", "bigquery", "snowflake")),
    ("bigquery", "DECLARE x INT64 DEFAULT 1", "DECLARE of bigquery", ("postgres", "duckdb", "tsql")),
    ("postgres", "FETCH NEXT FROM c", "a postgresql statement kept as text", ("duckdb", "mysql")),
    ("oracle", "FETCH c BULK COLLECT INTO v", "an oracle statement kept as text", ("postgres", "duckdb")),
    ("postgres", "START TRANSACTION ISOLATION LEVEL SERIALIZABLE", "a transaction's modes (ISOLATION LEVEL SERIALIZABLE)",
     ("duckdb", "tsql", "snowflake")),
    ("mysql", "SET @a = 1, @b = 2", "SET of several items of mysql", ("duckdb", "postgres")),
    ("mysql", "KILL 5", "KILL of mysql", ("duckdb", "postgres")),
    ("tsql", "BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", "TRY ... CATCH of tsql", ("duckdb", "postgres")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_statements_the_target_runs_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_statements_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_written_session_statements_run_on_duckdb():
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("session_statements")
    [set_variable] = m.transpile("SET @v = 41", read="mysql", write="duckdb")
    duckdb.execute(connection, set_variable)
    assert duckdb.execute(connection, "SELECT getvariable('v') + 1") == [(42,)]
    duckdb.execute(connection, "CREATE SCHEMA s")
    [search_path] = m.transpile("SET search_path TO s", read="postgres", write="duckdb")
    duckdb.execute(connection, search_path)
    [(path,)] = duckdb.execute(connection, "SELECT current_setting('search_path')")
    assert path.split(".")[-1] == "s"


def test_written_analyze_runs_on_sqlite():
    connection = sqlite3.connect(":memory:")
    connection.execute("CREATE TABLE t (a INT)")
    [analyze] = m.transpile("ANALYZE TABLE t", read="mysql", write="sqlite")
    connection.execute(analyze)
