"""ALTER TABLE actions, index, trigger, synonym, grant, transaction and utility statements of
one engine carried to targets that lack them. The target's plain spelling where one keeps the
meaning (Oracle's ADD (b, c) as one ADD COLUMN each, MySQL's DROP FOREIGN KEY as DROP
CONSTRAINT and ADD UNIQUE KEY as a UNIQUE constraint, T-SQL's NONCLUSTERED index as a plain
one, Snowflake's TO ROLE r as TO r, ClickHouse's DROP ... SYNC as DROP); else noted. Before,
each was written as read: PostgreSQL was given ADD INDEX i (a), CHANGE COLUMN, CLUSTERED
INDEX, DISTKEY, MySQL's partitions kept as text and DuckDB's INSTALL."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

WRITTEN = [
    ("oracle", "postgres", "ALTER TABLE t ADD (b NUMBER(9), c NUMBER(9))", "ALTER TABLE t ADD COLUMN b INT, ADD COLUMN c INT"),
    ("spark", "duckdb", "ALTER TABLE t ADD COLUMNS (b INT)", "ALTER TABLE t ADD COLUMN b INT"),
    ("spark", "databricks", "ALTER TABLE t ADD COLUMNS (b INT, c INT)", "ALTER TABLE t ADD COLUMNS (b INT, c INT)"),
    ("mysql", "postgres", "ALTER TABLE t DROP FOREIGN KEY fk", "ALTER TABLE t DROP CONSTRAINT fk"),
    ("mysql", "postgres", "ALTER TABLE t ADD UNIQUE KEY u (a)", "ALTER TABLE t ADD CONSTRAINT u UNIQUE (a)"),
    ("mysql", "tidb", "ALTER TABLE t ADD INDEX i (a)", "ALTER TABLE t ADD INDEX i (a)"),
    ("hive", "spark", "ALTER TABLE t CHANGE a b INT", "ALTER TABLE t CHANGE COLUMN a b INT"),
    ("hive", "mysql", "ALTER TABLE t CHANGE a b INT", "ALTER TABLE t CHANGE COLUMN a b INT"),
    ("mysql", "databricks", "ALTER TABLE t ADD COLUMN b INT AFTER a", "ALTER TABLE t ADD COLUMN b INT AFTER a"),
    ("tsql", "postgres", "CREATE NONCLUSTERED INDEX i ON t (a)", "CREATE INDEX i ON t(a)"),
    ("tsql", "postgres", "CREATE INDEX i ON t (a) INCLUDE (b)", "CREATE INDEX i ON t(a) INCLUDE (b)"),
    ("snowflake", "postgres", "GRANT SELECT ON TABLE t TO ROLE r", "GRANT SELECT ON TABLE t TO r"),
    ("clickhouse", "postgres", "DROP TABLE IF EXISTS t SYNC", "DROP TABLE IF EXISTS t"),
    ("mysql", "postgres", "INSERT LOW_PRIORITY INTO t VALUES (1)", "INSERT INTO t VALUES (1)"),
    ("mysql", "mysql", "DELETE IGNORE FROM t WHERE a = 1", "DELETE IGNORE FROM t WHERE a = 1"),
    ("tsql", "fabric", "RAISERROR('x', 16, 1)", "RAISERROR('x', 16, 1)"),
    ("tsql", "tsql", "THROW 50000, 'x', 1", "THROW 50000, 'x', 1"),
    ("sqlite", "duckdb", "ATTACH DATABASE 'x.db' AS d", "ATTACH 'x.db' AS d"),
    ("snowflake", "bigquery", "CREATE TABLE t (a INT) CLUSTER BY (a, b)", "CREATE TABLE t (a BIGNUMERIC(38, 0)) CLUSTER BY a, b"),
    ("oracle", "tsql", "CREATE SYNONYM s FOR t", "CREATE SYNONYM s FOR t"),
    ("postgres", "mysql", "ROLLBACK TO SAVEPOINT s", "ROLLBACK TO s"),
    # WITH CHECK checks the rows there, as every other engine's new constraint does.
    ("tsql", "postgres", "ALTER TABLE t WITH CHECK ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (id)",
     "ALTER TABLE t ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (id)"),
    ("postgres", "duckdb", "ALTER TABLE t ADD COLUMN IF NOT EXISTS a INT", "ALTER TABLE t ADD COLUMN IF NOT EXISTS a INT"),
    ("postgres", "sqlite", "CREATE UNIQUE INDEX i ON t (a) WHERE b > 0", "CREATE UNIQUE INDEX i ON t(a) WHERE b > 0"),
    # Building an index without locking writes out changes no row.
    ("postgres", "duckdb", "CREATE INDEX CONCURRENTLY i ON t (a)", "CREATE INDEX i ON t(a)"),
    ("postgres", "sqlite", "DROP INDEX CONCURRENTLY i", "DROP INDEX i"),
    ("tsql", "fabric", "CREATE TABLE t (a INT, b AS (a + 1) PERSISTED)", "CREATE TABLE t (a INT, b AS (a + 1) PERSISTED)"),
    # CLUSTERED orders the table by the index, INCLUDE lets the index alone answer a query:
    # neither changes a row, and they go where the target's index has no such thing.
    ("tsql", "postgres", "CREATE CLUSTERED INDEX i ON t (a)", "CREATE INDEX i ON t(a)"),
    ("tsql", "duckdb", "CREATE INDEX i ON t (a) INCLUDE (b)", "CREATE INDEX i ON t(a)"),
    ("tsql", "mysql", "CREATE INDEX i ON t (a) INCLUDE (b)", "CREATE INDEX i ON t(a)"),
    # Redshift's storage (distribution, sort keys, compression) changes no row elsewhere.
    # A generated column reads the same stored (PostgreSQL's only kind) as computed when read.
    ("mysql", "postgres", "CREATE TABLE t (a INT, b INT AS (a + 1) VIRTUAL)",
     "CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a + 1) STORED)"),
    ("mysql", "postgres", "ALTER TABLE t ADD COLUMN b INT NOT NULL DEFAULT 0 COMMENT 'x'",
     ["ALTER TABLE t ADD COLUMN b INT NOT NULL DEFAULT 0", "COMMENT ON COLUMN t.b IS 'x'"]),
    ("bigquery", "duckdb", "CREATE TABLE t (a STRING OPTIONS(description='x'))",
     ["CREATE TABLE t (a TEXT)", "COMMENT ON COLUMN t.a IS 'x'"]),
]

NOTED = [
    # Redshift's storage clauses change no row: elsewhere they go with a note.
    ("redshift", "CREATE TABLE t (a INT) DISTSTYLE KEY DISTKEY(a) SORTKEY(a)",
     "a Redshift table's storage clause DISTSTYLE, DISTKEY or SORTKEY", ("postgres",)),
    ("redshift", "CREATE TABLE t (a INT ENCODE zstd)", "a Redshift column's storage clause ENCODE", ("snowflake",)),
    ("mysql", "ALTER TABLE t ADD INDEX i (a)", "an index in ALTER TABLE", ("postgres", "duckdb", "snowflake")),
    ("hive", "ALTER TABLE t CHANGE a b INT", "CHANGE COLUMN", ("postgres", "duckdb", "bigquery", "snowflake", "tsql")),
    ("mysql", "ALTER TABLE t CHANGE a b INT", "the ALTER TABLE action CHANGE of mysql", ("postgres", "spark")),
    ("mysql", "ALTER TABLE t ADD COLUMN b INT FIRST", "a column position (FIRST, AFTER)", ("postgres", "duckdb", "snowflake")),
    ("mysql", "ALTER TABLE t DROP INDEX i", "the ALTER TABLE action DROP of mysql", ("postgres", "duckdb", "snowflake")),
    ("mysql", "ALTER TABLE t MODIFY a INT", "the ALTER TABLE action MODIFY of mysql", ("postgres", "duckdb")),
    ("snowflake", "ALTER TABLE t SWAP WITH u", "ALTER TABLE ... SWAP WITH", ("postgres", "duckdb", "bigquery")),
    ("snowflake", "ALTER TABLE t CLUSTER BY (a)", "a snowflake ALTER TABLE action", ("postgres", "duckdb")),
    ("spark", "ALTER TABLE t SET TBLPROPERTIES ('a' = 'b')", "the ALTER TABLE action SET of spark", ("postgres", "duckdb")),
    ("bigquery", "ALTER TABLE t SET OPTIONS (description='x')", "the ALTER TABLE action SET of bigquery", ("postgres", "duckdb")),
    ("hive", "ALTER TABLE t ADD PARTITION (p=1)", "ALTER TABLE ... ADD PARTITION", ("postgres", "duckdb", "mysql")),
    ("hive", "ALTER TABLE t DROP PARTITION (p=1)", "ALTER TABLE ... DROP PARTITION", ("postgres", "duckdb")),
    ("tsql", "ALTER TABLE t ADD CONSTRAINT df DEFAULT 0 FOR a", "T-SQL's DEFAULT constraint", ("postgres", "duckdb", "mysql")),
    ("clickhouse", "ALTER TABLE t DELETE WHERE a = 1", "the ALTER TABLE action DELETE of clickhouse", ("postgres", "duckdb")),
    ("mysql", "CREATE TABLE t (a INT) PARTITION BY HASH(a) PARTITIONS 4", "a mysql clause kept as text",
     ("postgres", "doris", "singlestore")),
    ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a)", "a snowflake clause kept as text", ("postgres", "mysql")),
    ("teradata", "CREATE MULTISET TABLE t (a INT) PRIMARY INDEX (a)", "Teradata's PRIMARY INDEX",
     ("postgres", "snowflake", "generic")),
    ("bigquery", "CREATE TABLE t (a NUMERIC OPTIONS(rounding_mode='ROUND_HALF_EVEN'))", "a column's OPTIONS",
     ("postgres", "duckdb")),
    ("databricks", "CREATE TABLE t (a INT) TBLPROPERTIES ('delta.x' = 'y')", "a table property whose key is no name",
     ("athena", "trino")),
    ("postgres", "CREATE UNLOGGED TABLE t (a INT)", "UNLOGGED tables", ("duckdb", "mysql")),
    ("snowflake", "CREATE SECURE VIEW v AS SELECT 1 AS a", "Snowflake's SECURE views and COPY GRANTS", ("postgres", "duckdb")),
    ("snowflake", "CREATE OR REPLACE VIEW v COPY GRANTS AS SELECT 1 AS a", "Snowflake's SECURE views and COPY GRANTS",
     ("postgres", "duckdb")),
    ("clickhouse", "CREATE MATERIALIZED VIEW mv TO t AS SELECT 1 AS a", "a materialized view TO a table", ("postgres", "snowflake")),
    ("spark", "CREATE OR REPLACE TEMP VIEW v AS SELECT 1 AS a", "a temporary view", ("teradata",)),
    ("spark", "CREATE TABLE t USING DELTA AS SELECT 1 AS a", "a table's file format", ("teradata",)),
    ("postgres", "CREATE SCHEMA s AUTHORIZATION u", "CREATE SCHEMA ... AUTHORIZATION", ("duckdb", "mysql", "snowflake")),
    ("tsql", "CREATE CLUSTERED COLUMNSTORE INDEX i ON t", "T-SQL's CLUSTERED COLUMNSTORE index", ("postgres", "duckdb")),
    ("sqlite", "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END", "CREATE TRIGGER", ("duckdb", "snowflake", "bigquery")),
    ("sqlite", "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END", "a sqlite CREATE TRIGGER", ("postgres", "mysql")),
    ("oracle", "CREATE SYNONYM s FOR t", "CREATE SYNONYM", ("postgres", "duckdb", "mysql")),
    ("mysql", "DROP PROCEDURE IF EXISTS p", "DROP PROCEDURE", ("duckdb", "sqlite")),
    ("postgres", "ALTER SEQUENCE s RESTART WITH 1", "ALTER SEQUENCE", ("duckdb", "mysql", "bigquery")),
    ("postgres", "ROLLBACK TO SAVEPOINT s", "SAVEPOINT", ("duckdb", "snowflake", "bigquery")),
    ("sqlite", "BEGIN IMMEDIATE", "SQLite's BEGIN IMMEDIATE", ("postgres", "duckdb", "mysql")),
    ("duckdb", "ATTACH 'x.db' AS d", "ATTACH", ("postgres", "mysql")),
    ("duckdb", "DETACH d", "DETACH", ("postgres",)),
    ("duckdb", "INSTALL httpfs", "DuckDB's INSTALL", ("postgres", "sqlite")),
    ("duckdb", "SUMMARIZE t", "DuckDB's SUMMARIZE", ("postgres", "snowflake")),
    ("bigquery", "EXPORT DATA OPTIONS(uri='gs://x/*', format='CSV') AS SELECT 1", "BigQuery's EXPORT DATA",
     ("postgres", "doris", "snowflake")),
    ("snowflake", "GRANT USAGE ON WAREHOUSE w TO ROLE r", "GRANT on a WAREHOUSE", ("postgres", "mysql")),
    ("tsql", "EXEC p @a = 1", "T-SQL's EXECUTE of a procedure", ("postgres", "duckdb", "mysql", "generic")),
    ("tsql", "EXEC sp_help 't'", "T-SQL's EXECUTE of a procedure", ("postgres", "generic")),
    ("tsql", "RAISERROR('x', 16, 1)", "a tsql statement kept as text", ("postgres", "duckdb")),
    ("tsql", "THROW 50000, 'x', 1", "a tsql statement kept as text", ("postgres", "snowflake")),
    ("tsql", "TRUNCATE TABLE t WITH (PARTITIONS (1))", "T-SQL's table hints", ("postgres", "duckdb", "sqlite")),
    ("mysql", "DELETE IGNORE FROM t WHERE a = 1", "a mysql statement kept as text", ("postgres", "duckdb")),
    ("redshift", "VACUUM DELETE ONLY t", "a redshift statement kept as text", ("postgres",)),
    ("mysql", "OPTIMIZE TABLE t", "a mysql statement kept as text", ("tidb", "postgres")),
    ("databricks", "OPTIMIZE t ZORDER BY (a)", "a databricks statement kept as text", ("hive",)),
    ("tsql", "ALTER TABLE t WITH NOCHECK ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (id)", "T-SQL's WITH NOCHECK",
     ("postgres", "duckdb")),
    ("postgres", "ALTER TABLE t ADD COLUMN IF NOT EXISTS a INT", "ADD COLUMN IF NOT EXISTS", ("athena", "mysql", "snowflake")),
    ("mysql", "ALTER TABLE t ADD COLUMN b INT NOT NULL DEFAULT 0 COMMENT 'x'", "a column's COMMENT", ("sqlite", "tsql")),
    ("postgres", "CREATE UNIQUE INDEX i ON t (a) WHERE b > 0", "a partial index (WHERE)", ("mysql", "duckdb", "oracle")),
    ("postgres", "ALTER INDEX i RENAME TO j", "ALTER INDEX", ("duckdb", "mysql", "sqlite")),
    ("postgres", "CREATE TABLE t () INHERITS (u)", "PostgreSQL's INHERITS", ("duckdb", "mysql")),
    ("postgres", "CREATE TABLE t PARTITION OF u FOR VALUES FROM (1) TO (10)", "PostgreSQL's PARTITION OF", ("duckdb", "mysql")),
    ("postgres", "CREATE TABLE t (a INT REFERENCES u (id) ON DELETE CASCADE)", "a foreign key's ON DELETE or ON UPDATE action",
     ("duckdb",)),
    ("postgres", "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES u (id) DEFERRABLE INITIALLY DEFERRED)",
     "a DEFERRABLE constraint", ("duckdb", "mysql", "tsql")),
    ("mysql", "CREATE TABLE t (a INT UNSIGNED ZEROFILL)", "MySQL's ZEROFILL", ("duckdb", "postgres")),
    ("mysql", "CREATE TABLE t (a VARCHAR(10) CHARACTER SET utf8mb4)", "a column's CHARACTER SET", ("duckdb", "postgres")),
    ("postgres", "CREATE TABLE t (a INT GENERATED ALWAYS AS (b * 2) STORED, b INT)", "a generated column with its type", ("tsql",)),
    ("tsql", "CREATE TABLE t (a INT, b AS (a + 1) PERSISTED)", "T-SQL's computed column", ("postgres", "mysql", "duckdb")),
    ("mysql", "CREATE ALGORITHM = MERGE DEFINER = u VIEW v AS SELECT 1 AS a", "MySQL's view ALGORITHM and DEFINER",
     ("duckdb", "postgres")),
    ("bigquery", "CREATE VIEW v OPTIONS (description='x') AS SELECT 1 AS a", "a view's OPTIONS", ("duckdb", "postgres")),
    ("redshift", "CREATE VIEW v AS SELECT a FROM t WITH NO SCHEMA BINDING", "Redshift's WITH NO SCHEMA BINDING",
     ("duckdb", "postgres", "snowflake")),
    ("oracle", "CREATE MATERIALIZED VIEW v REFRESH FAST ON COMMIT AS SELECT 1 AS a FROM dual", "a materialized view's REFRESH",
     ("postgres", "snowflake")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_forms_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_forms_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


def test_written_alter_actions_run_on_postgres(postgres):
    cursor = postgres.cursor()
    steps = [
        ("postgres", "CREATE TABLE engine_ddl_t (a INT)"),
        ("oracle", "ALTER TABLE engine_ddl_t ADD (b INT, c INT)"),
        ("mysql", "ALTER TABLE engine_ddl_t ADD UNIQUE KEY engine_ddl_u (b)"),
        ("tsql", "CREATE NONCLUSTERED INDEX engine_ddl_i ON engine_ddl_t (a) INCLUDE (c)"),
        ("mysql", "ALTER TABLE engine_ddl_t DROP FOREIGN KEY engine_ddl_u"),
        ("clickhouse", "DROP TABLE IF EXISTS engine_ddl_t SYNC"),
    ]
    for source, sql in steps:
        [text] = m.transpile(sql, read=source, write="postgres", unsupported_level="raise")
        cursor.execute(text)
    cursor.execute("SELECT COUNT(*) FROM pg_tables WHERE tablename = 'engine_ddl_t'")
    assert cursor.fetchall() == [(0,)]


def test_written_alter_actions_run_on_sqlite_and_duckdb():
    steps = [("postgres", "CREATE TABLE t (a INT)"), ("spark", "ALTER TABLE t ADD COLUMNS (b INT)"),
             ("mysql", "INSERT LOW_PRIORITY INTO t VALUES (1, 2)")]
    connection = sqlite3.connect(":memory:")
    for source, sql in steps:
        connection.execute(m.transpile(sql, read=source, write="sqlite", unsupported_level="raise")[0])
    assert connection.execute("SELECT a, b FROM t").fetchall() == [(1, 2)]
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable:
        return
    db = duckdb.connect("engine_ddl")
    duckdb.execute(db, "DROP TABLE IF EXISTS t")
    for source, sql in steps:
        duckdb.execute(db, m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")[0])
    assert duckdb.execute(db, "SELECT a, b FROM t") == [(1, 2)]
