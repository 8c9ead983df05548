"""CREATE clauses of one dialect carried to targets that lack them: a column's COMMENT and ON
UPDATE, indexes in a table, constraints NOT ENFORCED, BigQuery's OPTIONS, IF NOT EXISTS on a
view or database. The target's plain form where one keeps the meaning (MySQL's UNIQUE KEY u
as CONSTRAINT u UNIQUE, a database as DuckDB's schema), else the clause as read and a note.
Before, PostgreSQL was given UNIQUE u (a), which it cannot read, and INDEX i (a), which it
reads as a column of type i."""

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

WRITTEN = [
    ("mysql", "postgres", "CREATE TABLE t (a INT, UNIQUE KEY u (a))", "CREATE TABLE t (a INT, CONSTRAINT u UNIQUE (a))"),
    ("mysql", "duckdb", "CREATE TABLE t (a INT, UNIQUE KEY u (a, b))", "CREATE TABLE t (a INT, CONSTRAINT u UNIQUE (a, b))"),
    ("mysql", "sqlite", "CREATE TABLE t (a INT, UNIQUE INDEX (a))", "CREATE TABLE t (a INTEGER, UNIQUE (a))"),
    ("mysql", "tsql", "CREATE TABLE t (a INT, KEY k (a))", "CREATE TABLE t (a INTEGER, INDEX k (a))"),
    ("mysql", "singlestore", "CREATE TABLE t (a INT, KEY k (a))", "CREATE TABLE t (a INT, KEY k (a))"),
    ("mysql", "snowflake", "CREATE TABLE t (a INT COMMENT 'x')", "CREATE TABLE t (a INT COMMENT 'x')"),
    ("mysql", "spark", "CREATE TABLE t (a INT COMMENT 'x')", "CREATE TABLE t (a INT COMMENT 'x')"),
    ("bigquery", "snowflake", "CREATE TABLE t (a INT64, PRIMARY KEY (a) NOT ENFORCED)",
     "CREATE TABLE t (a BIGINT, PRIMARY KEY (a) NOT ENFORCED)"),
    ("duckdb", "sqlite", "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS a", "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS a"),
    ("sqlite", "snowflake", "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS a", "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS a"),
    # DuckDB's schema is the source's database, made and dropped as the source's is.
    ("mysql", "duckdb", "CREATE DATABASE IF NOT EXISTS d", "CREATE SCHEMA IF NOT EXISTS d"),
    ("mysql", "duckdb", "DROP DATABASE IF EXISTS d", "DROP SCHEMA IF EXISTS d CASCADE"),
    ("mysql", "snowflake", "CREATE DATABASE IF NOT EXISTS d", "CREATE DATABASE IF NOT EXISTS d"),
    # BigQuery's description is the table's comment.
    ("bigquery", "databricks", "CREATE TABLE t (a INT64) OPTIONS (description = 'x')", "CREATE TABLE t (a BIGINT) COMMENT 'x'"),
    ("bigquery", "mysql", "CREATE TABLE t (a INT64) OPTIONS (description = 'x')", "CREATE TABLE t (a BIGINT) COMMENT='x'"),
    ("bigquery", "postgres", "CREATE TABLE t (a INT64) OPTIONS (description = 'x')",
     ["CREATE TABLE t (a BIGINT)", "COMMENT ON TABLE t IS 'x'"]),
    # PostgreSQL's and DuckDB's comments follow the table, its indexes too.
    ("mysql", "postgres", "CREATE TABLE t (a INT COMMENT 'x')", ["CREATE TABLE t (a INT)", "COMMENT ON COLUMN t.a IS 'x'"]),
    ("mysql", "postgres", "CREATE TABLE t (a INT, INDEX i (a))", ["CREATE TABLE t (a INT)", "CREATE INDEX i ON t(a)"]),
    ("mysql", "duckdb", "CREATE TABLE t (a INT, KEY (a))", ["CREATE TABLE t (a INT)", "CREATE INDEX t_a_idx ON t(a)"]),
]

NOTED = [
    ("mysql", "CREATE TABLE t (a INT COMMENT 'x')", "a column's COMMENT", ("tsql", "bigquery", "sqlite")),
    ("mysql", "CREATE TABLE t (a TIMESTAMP DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP)", "a column's ON UPDATE",
     ("postgres", "duckdb", "tsql", "snowflake", "bigquery")),
    ("mysql", "CREATE TABLE t (a INT, KEY k (a))", "an index in CREATE TABLE", ("snowflake", "bigquery")),
    ("mysql", "CREATE TABLE t (a TEXT, FULLTEXT INDEX f (a))", "an index in CREATE TABLE", ("postgres", "tsql")),
    # SingleStore's sort and shard keys are its own; ClickHouse's index names its TYPE.
    ("singlestore", "CREATE TABLE t (a INT, SORT KEY (a))", "an index in CREATE TABLE", ("mysql", "clickhouse", "postgres")),
    ("singlestore", "CREATE TABLE t (a INT, SHARD KEY (a))", "an index in CREATE TABLE", ("tidb", "duckdb")),
    ("mysql", "CREATE TABLE t (a INT, KEY k (a))", "an index in CREATE TABLE", ("clickhouse",)),
    ("bigquery", "CREATE TABLE t (a INT64, PRIMARY KEY (a) NOT ENFORCED)", "a constraint NOT ENFORCED",
     ("postgres", "duckdb", "mysql", "tsql", "oracle")),
    ("snowflake", "CREATE TABLE t (a INT, b INT, FOREIGN KEY (b) REFERENCES u (b) NOT ENFORCED)", "a constraint NOT ENFORCED",
     ("postgres", "duckdb")),
    ("bigquery", "CREATE TABLE t (a INT64) OPTIONS (require_partition_filter = TRUE)", "the table clause OPTIONS",
     ("postgres", "mysql", "tsql", "snowflake")),
    ("bigquery", "CREATE TABLE t (a INT64) OPTIONS (description = 'x')", "the table option COMMENT", ("tsql", "sqlite")),
    ("duckdb", "CREATE VIEW IF NOT EXISTS v AS SELECT 1 AS a", "CREATE VIEW IF NOT EXISTS",
     ("postgres", "mysql", "tsql", "oracle", "redshift", "trino")),
    ("mysql", "CREATE DATABASE IF NOT EXISTS d", "CREATE DATABASE IF NOT EXISTS", ("postgres", "tsql", "oracle")),
    ("mysql", "CREATE DATABASE d", "CREATE DATABASE", ("sqlite", "bigquery")),
    ("mysql", "CREATE DATABASE d CHARACTER SET utf8mb4", "CREATE DATABASE options", ("duckdb",)),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_clauses_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_clauses_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_a_unique_key_written_for_postgres_refuses_a_second_row(postgres):
    cursor = postgres.cursor()
    [create] = m.transpile("CREATE TABLE create_clauses_t (a INT, UNIQUE KEY u (a))", read="mysql", write="postgres")
    cursor.execute(create)
    cursor.execute("INSERT INTO create_clauses_t VALUES (1)")
    with pytest.raises(Exception, match="duplicate key"):
        cursor.execute("INSERT INTO create_clauses_t VALUES (1)")
    postgres.rollback()


def test_a_database_written_for_duckdb_is_made_and_dropped_with_its_tables():
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("create_clauses")
    for sql in ("CREATE DATABASE IF NOT EXISTS d", "CREATE DATABASE IF NOT EXISTS d"):
        [create] = m.transpile(sql, read="mysql", write="duckdb")
        duckdb.execute(connection, create)
    duckdb.execute(connection, "CREATE TABLE d.t (a INT)")
    [drop] = m.transpile("DROP DATABASE IF EXISTS d", read="mysql", write="duckdb")
    duckdb.execute(connection, drop)
    assert duckdb.execute(connection, "SELECT COUNT(*) FROM duckdb_schemas() WHERE schema_name = 'd'") == [(0,)]
