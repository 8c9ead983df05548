"""Statement forms carried between dialects: (source, target, SQL) -> the exact text written."""

import re
import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import written


STATEMENT_ACTIONS = [
    # T-SQL temporary tables are plain names elsewhere.
    ("tsql", "postgres", "DROP TABLE #a, b, ##c", "DROP TABLE a, b, c"),
    ("tsql", "duckdb", "CREATE TABLE #t (x INT)", "CREATE TEMPORARY TABLE t (x INT)"),
    ("tsql", "duckdb", "SELECT * FROM #t", "SELECT * FROM t"),
    ("postgres", "tsql", "SELECT * FROM (VALUES (1, 'a'), (2, 'b')) AS v",
     "SELECT * FROM (VALUES (1, 'a'), (2, 'b')) AS v(column1, column2)"),
    # Another engine's setting stays a setting in DuckDB (noted); its variables are DuckDB's own.
    ("postgres", "duckdb", "SET threads = 4", "SET threads = 4"),
    ("mysql", "duckdb", "SET @v = 1", "SET VARIABLE v = 1"),
    ("snowflake", "duckdb", "SET v = 1", "SET VARIABLE v = 1"),
    ("duckdb", "duckdb", "SET threads = 4", "SET threads = 4"),
    ("postgres", "tsql", "ALTER TABLE dbo.t RENAME TO u", "EXEC sp_rename 'dbo.t', 'u'"),
    ("postgres", "tsql", 'ALTER TABLE "dbo"."t" RENAME TO u', "EXEC sp_rename '[dbo].[t]', 'u'"),
    ("postgres", "tsql", 'ALTER TABLE "t" RENAME TO u', "EXEC sp_rename '[t]', 'u'"),
    # A quote in a name must not end the string it is written into.
    ("postgres", "tsql", "ALTER TABLE \"it's\" RENAME TO \"u'v\"", "EXEC sp_rename '[it''s]', 'u''v'"),
    ("postgres", "postgres", "ALTER TABLE t RENAME TO s.u", "ALTER TABLE t RENAME TO u"),
    ("postgres", "clickhouse", "CREATE TABLE t (LIKE s)", "CREATE TABLE t AS s"),
    # ClickHouse's CLONE AS copies the rows as well, its AS the structure only.
    ("clickhouse", "clickhouse", "CREATE TABLE t CLONE AS s", "CREATE TABLE t CLONE AS s"),
    ("clickhouse", "clickhouse", "CREATE TABLE t CLONE s", "CREATE TABLE t CLONE AS s"),
    ("clickhouse", "clickhouse", "CREATE TABLE t AS s", "CREATE TABLE t AS s"),
    # Another dialect's clone holds the rows: ClickHouse's CLONE AS, not its AS.
    ("snowflake", "clickhouse", "CREATE TABLE t CLONE s", "CREATE TABLE t CLONE AS s"),
    ("databricks", "clickhouse", "CREATE TABLE t SHALLOW CLONE s", "CREATE TABLE t CLONE AS s"),
    ("bigquery", "clickhouse", "CREATE TABLE t COPY s", "CREATE TABLE t CLONE AS s"),
    ("postgres", "duckdb", "CREATE TABLE t (LIKE s)", "CREATE TABLE t AS SELECT * FROM s LIMIT 0"),
    ("postgres", "tsql", "CREATE TABLE t (LIKE s)", "SELECT TOP 0 * INTO t FROM s AS temp"),
    ("duckdb", "mysql", "SELECT STRAIGHT_JOIN FROM t", "SELECT `straight_join` FROM t"),
]


def test_statement_forms_are_translated():
    mismatches = [(s, t, sql, written(s, t, sql), want)
                  for s, t, sql, want in STATEMENT_ACTIONS if written(s, t, sql) != want]
    assert not mismatches


# A clone the target cannot write with its rows, or ClickHouse's copy of a structure that no
# other dialect's clone is, is noted.
@pytest.mark.parametrize("source, target, sql, note", [
    ("snowflake", "clickhouse", "CREATE TABLE t CLONE s AT (OFFSET => -60)", "a CLONE's point in time is not supported in clickhouse"),
    ("clickhouse", "snowflake", "CREATE TABLE t AS s",
     "ClickHouse's CREATE TABLE ... AS another table, its structure without rows is not supported in snowflake"),
    ("snowflake", "postgres", "CREATE TABLE t CLONE s", "CREATE TABLE ... CLONE is not supported in postgresql"),
    ("snowflake", "duckdb", "CREATE TABLE t CLONE s", "CREATE TABLE ... CLONE is not supported in duckdb"),
])
def test_a_clone_the_target_cannot_keep_is_noted(source, target, sql, note):
    with pytest.warns(UserWarning, match=re.escape(note)):
        m.transpile(sql, read=source, write=target)


SERIES_IN_FROM = [
    ("postgres", "SELECT GENERATE_SERIES(1, 3) AS n, x FROM t", "SELECT n, x FROM t CROSS JOIN UNNEST(SERIES(1, 3)) AS n"),
    ("redshift", "SELECT GENERATE_SERIES(1, 2), GENERATE_SERIES(3, 4)",
     "SELECT _gen_series_value, _gen_series_value FROM UNNEST(SERIES(1, 2)) AS _gen_series_value "
     "CROSS JOIN UNNEST(SERIES(3, 4)) AS _gen_series_value"),
]


@pytest.mark.parametrize("source, sql, expected", SERIES_IN_FROM)
def test_bigquery_runs_projected_series_in_from(source, sql, expected):
    # The series call itself is translated by the node walk; only its place is checked here.
    assert re.sub(r"GENERATE_(SERIES|ARRAY)", "SERIES", written(source, "bigquery", sql)) == expected


WHOLE_STATEMENTS = [
    ("tsql", "duckdb", "SELECT * INTO ##g FROM s", "CREATE TEMPORARY TABLE g AS SELECT * FROM s"),
    ("tsql", "snowflake", "SELECT a INTO t FROM s", "CREATE TABLE t AS SELECT a FROM s"),
    ("tsql", "postgres", "SELECT a INTO #t FROM s", "SELECT a INTO TEMPORARY t FROM s"),
    ("tsql", "postgres", "SELECT a INTO t FROM s", "SELECT a INTO t FROM s"),
    ("tsql", "mysql", "INSERT INTO #t VALUES (1)", "INSERT INTO t VALUES (1)"),
    # T-SQL sorts NULLs first where PostgreSQL and Oracle sort them last.
    ("tsql", "postgres", "SELECT * FROM t ORDER BY a OFFSET 5 ROWS", "SELECT * FROM t ORDER BY a NULLS FIRST OFFSET 5"),
    ("tsql", "oracle", "SELECT * FROM t ORDER BY a OFFSET 5 ROWS",
     "SELECT * FROM t ORDER BY a NULLS FIRST OFFSET 5 ROWS"),
    # Trino's and Presto's views take no column list: the names go onto the projections.
    ("postgres", "trino", "CREATE VIEW v (a, b) AS SELECT 1, 2", "CREATE VIEW v AS SELECT 1 AS a, 2 AS b"),
    ("trino", "trino", "CREATE VIEW v (a) AS SELECT x AS y FROM t UNION SELECT 2", "CREATE VIEW v AS SELECT x AS a FROM t UNION SELECT 2"),
    ("postgres", "athena", "CREATE VIEW v (a, b) AS SELECT 1, 2", "CREATE VIEW v (a, b) AS SELECT 1, 2"),
    ("postgres", "duckdb", "WITH t(a) AS (VALUES (1), (2)) SELECT a FROM t",
     "WITH t(a) AS (SELECT * FROM (VALUES (1), (2)) AS _values) SELECT a FROM t"),
    ("postgres", "trino", "WITH t(a) AS (VALUES (1), (2)) SELECT a FROM t",
     "WITH t(a) AS (VALUES (1), (2)) SELECT a FROM t"),
    # An index key keeps the ordering it was read with: NULLS FIRST would make another index.
    ("postgres", "postgres", "CREATE INDEX i ON t (a, b NULLS LAST)", "CREATE INDEX i ON t(a, b NULLS LAST)"),
    ("postgres", "tsql", "SELECT 1 UNION VALUES (2)", "SELECT 1 UNION SELECT * FROM (VALUES (2)) AS _v(column1)"),
]

TABLE_COLUMNS = [
    ("postgres", "spark", "CREATE TABLE t (a INTEGER NULL, PRIMARY KEY (a), UNIQUE (a))",
     "CREATE TABLE t (a INT, PRIMARY KEY (a))"),
    ("mysql", "databricks", "CREATE TABLE t (a INT AUTO_INCREMENT, b INTEGER)",
     "CREATE TABLE t (a BIGINT GENERATED ALWAYS AS IDENTITY, b INT)"),
    ("databricks", "duckdb", "CREATE TABLE t (a TIMESTAMP)", "CREATE TABLE t (a TIMESTAMPTZ)"),
    ("spark", "duckdb", "CREATE TABLE t (a TIMESTAMP)", "CREATE TABLE t (a TIMESTAMPTZ)"),
    ("duckdb", "snowflake", "CREATE TABLE t (a INT[])", "CREATE TABLE t (a ARRAY)"),
]


TABLE_PROPERTIES = [
    # Trino's WITH pairs become Hive's STORED AS / PARTITIONED BY / TBLPROPERTIES and back.
    ("trino", "hive", "CREATE TABLE t (a INT, d VARCHAR) WITH (format = 'PARQUET', partitioned_by = ARRAY['d'], foo = 'bar')",
     "CREATE TABLE t (a INT) PARTITIONED BY (d STRING) STORED AS PARQUET TBLPROPERTIES ('foo'='bar')"),
    ("trino", "spark", "CREATE TABLE t (a INT, d VARCHAR) WITH (format = 'PARQUET', partitioned_by = ARRAY['d'], foo = 'bar')",
     "CREATE TABLE t (a INT, d STRING) USING PARQUET PARTITIONED BY (d) TBLPROPERTIES ('foo'='bar')"),
    ("trino", "duckdb", "CREATE TABLE t (a INT) WITH (format = 'PARQUET')", "CREATE TABLE t (a INT)"),
    ("trino", "trino", "CREATE TABLE t (a INT, b INT) WITH (partitioned_by = (a, b), format = 'ORC', x = 1)",
     "CREATE TABLE t (a INTEGER, b INTEGER) WITH (PARTITIONED_BY=ARRAY['a', 'b'], format='ORC', x=1)"),
    ("trino", "snowflake", "CREATE TABLE t (a INT) WITH (format = 'ORC', partitioned_by = ARRAY['a'])",
     "CREATE TABLE t (a INT)"),
    ("hive", "trino",
     "CREATE TABLE t (a INT) PARTITIONED BY (d STRING) STORED AS ORC LOCATION 's3://x' TBLPROPERTIES ('a' = 'b', 'n' = 5)",
     "CREATE TABLE t (a INTEGER, d VARCHAR) WITH (PARTITIONED_BY=ARRAY['d'], format='ORC', a='b', n=5, "
     "external_location='s3://x')"),
    ("hive", "postgres", "CREATE TABLE t (a INT) PARTITIONED BY (d STRING)", "CREATE TABLE t (a INT, d TEXT)"),
    ("hive", "spark", "CREATE TABLE t (a INT) PARTITIONED BY (d STRING)", "CREATE TABLE t (a INT, d STRING) PARTITIONED BY (d)"),
]


@pytest.mark.parametrize("rows", [WHOLE_STATEMENTS, TABLE_COLUMNS, TABLE_PROPERTIES],
                         ids=["whole-statements", "table-columns", "table-properties"])
def test_whole_statements_are_reshaped(rows):
    mismatches = [(s, t, sql, written(s, t, sql), want) for s, t, sql, want in rows if written(s, t, sql) != want]
    assert not mismatches


def test_create_table_like_copies_columns_on_sqlite():
    text = m.transpile("CREATE TABLE lineitem_copy (LIKE lineitem)", "postgres", "sqlite")[0]
    with sqlite3.connect(":memory:") as connection:
        connection.execute("CREATE TABLE lineitem (l_orderkey INTEGER, l_shipdate TEXT, l_quantity REAL)")
        connection.execute("INSERT INTO lineitem VALUES (1, '1996-03-13', 17)")
        connection.execute(text)
        assert connection.execute("SELECT COUNT(*) FROM lineitem_copy").fetchone() == (0,)
        columns = [row[1] for row in connection.execute("PRAGMA table_info(lineitem_copy)")]
        assert columns == ["l_orderkey", "l_shipdate", "l_quantity"]
