"""Objects of kinds a target lacks, and names, routines, sequences and prepared statements of
another engine: the target's plain spelling where it has one (Oracle's NOCYCLE as NO CYCLE,
Trino's external table by its external_location), else the statement as read with a note
that names the kind. Before, DuckDB was given MATERIALIZED VIEW, DOMAIN and PROCEDURE, every
target Snowflake's ICEBERG and CLONE, Oracle's db links and T-SQL's db..t, and the generic
dialect ClickHouse's MergeTree clauses it cannot read back."""

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

WRITTEN = [
    ("oracle", "postgres", "CREATE SEQUENCE s START WITH 1 INCREMENT BY 2 NOMAXVALUE NOCACHE NOCYCLE",
     "CREATE SEQUENCE s START WITH 1 INCREMENT BY 2 NO MAXVALUE NO CYCLE"),
    ("oracle", "duckdb", "CREATE SEQUENCE s START WITH 1 NOCACHE NOCYCLE", "CREATE SEQUENCE s START WITH 1 NO CYCLE"),
    ("oracle", "tsql", "CREATE SEQUENCE s START WITH 1 NOCACHE NOCYCLE", "CREATE SEQUENCE s START WITH 1 NO CACHE NO CYCLE"),
    ("oracle", "snowflake", "CREATE SEQUENCE s START WITH 1 NOCACHE NOCYCLE", "CREATE SEQUENCE s START WITH 1"),
    ("postgres", "oracle", "CREATE SEQUENCE s START WITH 1 NO MAXVALUE NO CYCLE", "CREATE SEQUENCE s START WITH 1 NOMAXVALUE NOCYCLE"),
    ("postgres", "duckdb", "EXECUTE name(1, 'a')", "EXECUTE name(1, 'a')"),
    ("postgres", "duckdb", "PREPARE s AS SELECT 1", "PREPARE s AS SELECT 1"),
    ("postgres", "duckdb", "CREATE TYPE mood AS ENUM ('sad', 'ok')", "CREATE TYPE mood AS ENUM ('sad', 'ok')"),
    ("postgres", "snowflake", "CREATE MATERIALIZED VIEW v AS SELECT 1 AS a", "CREATE MATERIALIZED VIEW v AS SELECT 1 AS a"),
    ("snowflake", "databricks", "CREATE TABLE t CLONE s", "CREATE TABLE t CLONE s"),
    ("snowflake", "bigquery", "CREATE TABLE t CLONE s", "CREATE TABLE t CLONE s"),
    ("trino", "duckdb", "CREATE SCHEMA IF NOT EXISTS hive.s", "CREATE SCHEMA IF NOT EXISTS hive.s"),
    ("trino", "snowflake", "CREATE SCHEMA IF NOT EXISTS hive.s", "CREATE SCHEMA IF NOT EXISTS hive.s"),
    ("postgres", "mysql", "GRANT SELECT ON t TO u", "GRANT SELECT ON t TO u"),
    ("hive", "trino", "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://b/k'",
     "CREATE TABLE t (a INTEGER) WITH (format='PARQUET', external_location='s3://b/k')"),
    # Athena's external table is Hive's, with its STORED AS, PARTITIONED BY and LOCATION.
    ("hive", "athena", "CREATE EXTERNAL TABLE t (a INT) LOCATION 's3://b/k'", "CREATE EXTERNAL TABLE t (a INT) LOCATION 's3://b/k'"),
    ("hive", "athena", "CREATE EXTERNAL TABLE t (a INT) PARTITIONED BY (p STRING) STORED AS PARQUET LOCATION 's3://b/k'",
     "CREATE EXTERNAL TABLE t (a INT) PARTITIONED BY (p STRING) STORED AS PARQUET LOCATION 's3://b/k'"),
    ("hive", "datafusion", "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://b/k'",
     "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://b/k'"),
    ("clickhouse", "generic", "CREATE TABLE t (a Int32 CODEC(ZSTD))", "CREATE TABLE t (a INT NOT NULL CODEC(ZSTD))"),
]

NOTED = [
    ("postgres", "CREATE MATERIALIZED VIEW v AS SELECT 1 AS a", "MATERIALIZED VIEW", ("duckdb", "sqlite", "mysql", "tsql")),
    ("postgres", "CREATE DOMAIN d AS INT", "CREATE DOMAIN", ("duckdb", "mysql", "snowflake", "tsql")),
    ("postgres", "CREATE TYPE mood AS ENUM ('sad', 'ok')", "CREATE TYPE", ("mysql", "snowflake", "bigquery")),
    ("mysql", "CREATE PROCEDURE p() BEGIN SELECT 1; END", "CREATE PROCEDURE", ("duckdb", "sqlite", "spark", "trino")),
    ("mysql", "CREATE PROCEDURE p() BEGIN SELECT 1; END", "a mysql CREATE PROCEDURE",
     ("postgres", "tsql", "snowflake", "oracle", "generic")),
    ("bigquery", "CREATE TEMP FUNCTION f() RETURNS FLOAT64 AS (1.5)", "a bigquery CREATE FUNCTION",
     ("postgres", "mysql", "snowflake", "spark", "tsql")),
    # DuckDB's macro takes its body's type: f() would give a DECIMAL(2, 1), not a FLOAT64.
    ("bigquery", "CREATE TEMP FUNCTION f() RETURNS FLOAT64 AS (1.5)", "a function's return type", ("duckdb",)),
    ("snowflake", "CREATE ICEBERG TABLE t (a INT)", "ICEBERG tables", ("postgres", "duckdb", "spark", "bigquery")),
    ("hive", "CREATE EXTERNAL TABLE t (a INT)", "EXTERNAL tables", ("postgres", "duckdb", "mysql", "oracle", "trino")),
    ("datafusion", "CREATE EXTERNAL TABLE t STORED AS PARQUET LOCATION 'x.parquet'", "an EXTERNAL table without its columns",
     ("athena", "trino", "presto")),
    ("snowflake", "CREATE TABLE t CLONE s", "CREATE TABLE ... CLONE", ("postgres", "duckdb", "mysql", "tsql")),
    # Trino's schemas are a catalog's and take properties; T-SQL makes no schema IF NOT EXISTS.
    ("trino", "CREATE SCHEMA IF NOT EXISTS hive.s", "a schema named with its catalog", ("postgres", "mysql", "tsql", "sqlite")),
    ("trino", "CREATE SCHEMA s WITH (location = 'x')", "CREATE SCHEMA properties", ("postgres", "duckdb", "snowflake")),
    ("postgres", "CREATE SCHEMA IF NOT EXISTS s", "CREATE SCHEMA IF NOT EXISTS", ("tsql", "oracle")),
    ("oracle", "CREATE SEQUENCE s START WITH 1 NOCACHE", "CREATE SEQUENCE", ("mysql", "sqlite", "bigquery", "spark", "redshift")),
    ("oracle", "CREATE SEQUENCE s START WITH 1 ORDER", "Oracle's sequence options", ("postgres", "duckdb")),
    ("postgres", "CREATE SEQUENCE s CYCLE", "a sequence that cycles", ("snowflake",)),
    ("oracle", "SELECT * FROM foo@remote", "Oracle's database links", ("postgres", "duckdb", "tsql", "snowflake")),
    ("tsql", "SELECT * FROM db..t", "a table named with an empty schema (db..t)", ("postgres", "duckdb", "mysql")),
    ("postgres", "EXECUTE name(1)", "EXECUTE of a prepared statement", ("mysql", "tsql", "snowflake", "sqlite")),
    ("postgres", "PREPARE s AS SELECT 1", "PREPARE", ("mysql", "tsql", "snowflake")),
    ("postgres", "PREPARE s (INT) AS SELECT $1", "PREPARE", ("duckdb",)),
    ("mysql", "PREPARE s FROM @v", "a mysql statement kept as text", ("postgres", "duckdb", "generic")),
    ("postgres", "GRANT SELECT ON t TO u", "GRANT", ("duckdb", "sqlite")),
    ("postgres", "REVOKE SELECT ON t FROM u", "REVOKE", ("duckdb",)),
    ("clickhouse", "TRUNCATE DATABASE d ON CLUSTER c", "TRUNCATE DATABASE", ("generic", "postgres", "duckdb")),
    ("clickhouse", "TRUNCATE TABLE t ON CLUSTER c", "ClickHouse's ON CLUSTER", ("generic", "postgres", "mysql")),
    ("clickhouse", "ALTER TABLE t ON CLUSTER c ADD COLUMN b Int32", "ClickHouse's ON CLUSTER", ("generic", "duckdb")),
    ("clickhouse", "EXCHANGE TABLES a AND b", "a clickhouse statement kept as text", ("generic", "postgres")),
    ("clickhouse", "SYSTEM FLUSH LOGS", "a clickhouse statement kept as text", ("generic", "duckdb")),
    ("clickhouse", "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE(CLICKHOUSE(TABLE 't')) LAYOUT(FLAT()) LIFETIME(0)",
     "CREATE DICTIONARY", ("generic", "postgres", "duckdb", "mysql")),
    ("clickhouse", "CREATE TABLE t (a Int32 CODEC(ZSTD)) ENGINE = MergeTree ORDER BY a", "ClickHouse's table clause ORDER BY",
     ("generic", "postgres")),
    ("clickhouse", "CREATE TABLE t (a Int32) ENGINE = MergeTree", "ClickHouse's table clause ENGINE", ("generic", "duckdb")),
    ("clickhouse", "CREATE TABLE t (a Int32 CODEC(ZSTD))", "ClickHouse's column CODEC", ("postgres", "duckdb", "snowflake")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_kinds_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_kinds_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_written_sequence_and_prepared_statement_run_on_duckdb():
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("object_kinds")
    [sequence] = m.transpile("CREATE SEQUENCE s START WITH 5 NOCACHE NOCYCLE", read="oracle", write="duckdb")
    duckdb.execute(connection, sequence)
    assert duckdb.execute(connection, "SELECT nextval('s')") == [(5,)]
    for sql in ("PREPARE q AS SELECT $1 + 1", "EXECUTE q(41)"):
        [text] = m.transpile(sql, read="postgres", write="duckdb")
        rows = duckdb.execute(connection, text)
    assert rows == [(42,)]


def test_a_written_sequence_runs_on_postgres(postgres):
    cursor = postgres.cursor()
    [sequence] = m.transpile("CREATE SEQUENCE object_kinds_s START WITH 5 NOMAXVALUE NOCACHE NOCYCLE", read="oracle",
                             write="postgres")
    cursor.execute(sequence)
    cursor.execute("SELECT nextval('object_kinds_s')")
    assert cursor.fetchall() == [(5,)]
    cursor.execute("DROP SEQUENCE object_kinds_s")
