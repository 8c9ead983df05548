"""Families of statements once written without a note into targets whose own parsers
(PostgreSQL's, DuckDB's) or whose readers in this module rejected the text, written per source
dialect, each in that dialect's documented syntax: (source, SQL) rows by family."""

# PostgreSQL's objects its DROP names, the lists of names it drops at once among them.
POSTGRES_DROPS = [
    "DROP AGGREGATE IF EXISTS agg(int)", "DROP CAST (text AS int)", "DROP COLLATION c", "DROP FOREIGN TABLE ft",
    "DROP OWNED BY r", "DROP POLICY p ON t", "DROP PUBLICATION pub", "DROP STATISTICS s", "DROP SUBSCRIPTION sub",
    "DROP TEXT SEARCH CONFIGURATION c", "DROP TEXT SEARCH DICTIONARY d", "DROP TYPE a, b", "DROP EXTENSION IF EXISTS e CASCADE",
    "DROP RULE r ON t", "DROP ROUTINE f", "DROP OPERATOR === (int, int)", "DROP ROLE r", "DROP USER u", "DROP GROUP g",
    "DROP SERVER s", "DROP EVENT TRIGGER e", "DROP LANGUAGE l", "DROP CONVERSION c", "DROP ACCESS METHOD a",
    "DROP TRANSFORM FOR int LANGUAGE l", "DROP TABLESPACE ts", "DROP VIEW a, b", "DROP SEQUENCE a, b", "DROP SCHEMA a, b",
    "DROP INDEX a, b", "DROP FUNCTION f, g", "DROP DOMAIN d", "DROP MATERIALIZED VIEW a, b",
]

FAMILIES = {
    # DESCRIBE and USE, which PostgreSQL's parser has no statement for.
    "describe": [
        ("generic", "DESCRIBE TABLE t"), ("generic", "DESCRIBE t"), ("generic", "USE db"), ("mysql", "DESCRIBE t"),
        ("mysql", "DESC t"), ("mysql", "EXPLAIN t"), ("duckdb", "DESCRIBE t"), ("duckdb", "DESCRIBE SELECT 1"),
        ("snowflake", "DESCRIBE TABLE t"), ("snowflake", "DESC TABLE t"), ("spark", "DESCRIBE TABLE t"),
        ("spark", "DESCRIBE TABLE EXTENDED t"), ("hive", "DESCRIBE FORMATTED t"), ("databricks", "DESCRIBE DETAIL t"),
        ("trino", "DESCRIBE t"), ("presto", "DESCRIBE t"), ("clickhouse", "DESCRIBE TABLE t"),
    ],
    # Joins without ON or USING, which only some dialects read.
    "joins without a condition": [
        ("generic", "SELECT * FROM a JOIN b"), ("generic", "SELECT * FROM a INNER JOIN b"),
        ("generic", "SELECT * FROM a LEFT JOIN b"), ("generic", "SELECT * FROM a RIGHT JOIN b"),
        ("generic", "SELECT * FROM a FULL JOIN b"), ("generic", "SELECT * FROM a LEFT OUTER JOIN b, c"),
        ("mysql", "SELECT * FROM a JOIN b"), ("mysql", "SELECT * FROM a JOIN b JOIN c ON a.x = c.x"),
        ("spark", "SELECT * FROM a LEFT JOIN b"), ("spark", "SELECT * FROM a FULL OUTER JOIN b"),
        ("hive", "SELECT * FROM a JOIN b"), ("databricks", "SELECT * FROM a JOIN b"),
        ("sqlite", "SELECT * FROM a JOIN b"), ("sqlite", "SELECT * FROM a LEFT JOIN b"),
        ("generic", "SELECT * FROM a JOIN (b JOIN c) ON a.x = b.x"), ("spark", "SELECT * FROM a JOIN (b LEFT JOIN c) ON a.x = b.x"),
    ],
    # MERGE with a WHEN clause after an unconditional one of its kind.
    "merge clauses no row reaches": [
        ("snowflake", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN MATCHED THEN DELETE"),
        ("generic", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN MATCHED THEN DELETE"),
        ("bigquery", "MERGE t USING s ON t.a = s.a WHEN MATCHED THEN DELETE WHEN MATCHED AND s.b > 0 THEN UPDATE SET b = s.b "
                     "WHEN NOT MATCHED THEN INSERT (a) VALUES (s.a) WHEN NOT MATCHED THEN INSERT (a) VALUES (0)"),
        ("databricks", "MERGE INTO t USING s ON t.a = s.a WHEN NOT MATCHED BY SOURCE THEN DELETE "
                       "WHEN NOT MATCHED BY SOURCE THEN UPDATE SET b = 0"),
        ("postgres", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN DO NOTHING WHEN MATCHED THEN DELETE"),
        ("tsql", "MERGE t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN MATCHED THEN DELETE;"),
        ("snowflake", "MERGE INTO t USING s ON t.a = s.a WHEN NOT MATCHED THEN INSERT (a) VALUES (s.a) "
                      "WHEN NOT MATCHED AND s.a > 0 THEN INSERT (a) VALUES (1)"),
    ],
    # A window that names a window with a frame.
    "windows copying a frame": [
        ("generic", "SELECT SUM(x) OVER w2 FROM t WINDOW w1 AS (ORDER BY y ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), w2 AS (w1)"),
        ("mysql", "SELECT SUM(x) OVER w2 FROM t WINDOW w1 AS (ORDER BY y ROWS BETWEEN 1 PRECEDING AND CURRENT ROW), w2 AS (w1)"),
        ("bigquery", "SELECT SUM(x) OVER (w1) FROM t WINDOW w1 AS (PARTITION BY a ORDER BY y ROWS 2 PRECEDING)"),
        ("bigquery", "SELECT SUM(x) OVER (w1 ORDER BY y) FROM t WINDOW w1 AS (PARTITION BY a)"),
        ("postgres", "SELECT SUM(x) OVER (w ORDER BY y) FROM t WINDOW w AS (PARTITION BY a ROWS UNBOUNDED PRECEDING)"),
        ("mysql", "SELECT SUM(x) OVER (w ROWS 1 PRECEDING) FROM t WINDOW w AS (ORDER BY y)"),
        ("snowflake", "SELECT SUM(x) OVER w3 FROM t WINDOW w1 AS (PARTITION BY a), w2 AS (w1 ORDER BY y ROWS 1 PRECEDING), "
                      "w3 AS (w2)"),
    ],
    # DROP of objects that only some dialects of a family have, kept as the text read.
    "drops kept as text": [("postgres", sql) for sql in POSTGRES_DROPS] + [
        ("clickhouse", "DROP DICTIONARY d"), ("clickhouse", "DROP USER u"), ("clickhouse", "DROP ROLE r"),
        ("clickhouse", "DROP ROW POLICY p ON t"), ("clickhouse", "DROP QUOTA q"), ("clickhouse", "DROP SETTINGS PROFILE p"),
        ("snowflake", "DROP STAGE s"), ("snowflake", "DROP WAREHOUSE w"), ("snowflake", "DROP TASK t"),
        ("snowflake", "DROP STREAM s"), ("snowflake", "DROP PIPE p"), ("snowflake", "DROP FILE FORMAT f"),
        ("snowflake", "DROP TAG t"), ("snowflake", "DROP SHARE s"), ("cockroachdb", "DROP ROLE r"),
        ("cockroachdb", "DROP OWNED BY r"), ("cockroachdb", "DROP VIEW a, b"), ("materialize", "DROP ROLE r"),
        ("redshift", "DROP GROUP g"), ("risingwave", "DROP USER u"),
    ],
    # Interval types with the precision of their fields.
    "interval precisions": [
        ("oracle", "CREATE TABLE t (a INTERVAL YEAR(9) TO MONTH, b INTERVAL DAY(9) TO SECOND(9))"),
        ("oracle", "SELECT CAST(x AS INTERVAL DAY(2) TO SECOND(6)) FROM dual"),
        ("oracle", "SELECT CAST(x AS INTERVAL YEAR(4) TO MONTH) FROM dual"),
        ("generic", "CREATE TABLE t (a INTERVAL YEAR(9) TO MONTH, b INTERVAL DAY TO SECOND(3))"),
        ("postgres", "CREATE TABLE t (a INTERVAL YEAR TO MONTH, b INTERVAL DAY TO SECOND(3))"),
        ("postgres", "CREATE TABLE t (a INTERVAL SECOND(3), b INTERVAL DAY, c INTERVAL HOUR TO MINUTE)"),
    ],
    # Samples of Hive's and Spark's: a byte length is no column, and only they read it.
    "table samples": [
        ("hive", "SELECT * FROM t TABLESAMPLE (100M)"), ("hive", "SELECT * FROM t TABLESAMPLE (1K) s"),
        ("hive", "SELECT * FROM t TABLESAMPLE (2G)"), ("spark", "SELECT * FROM t TABLESAMPLE (100M)"),
        ("hive", "SELECT * FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON a)"), ("spark", "SELECT * FROM t TABLESAMPLE (BUCKET 1 OUT OF 4)"),
    ],
    # Names given to a VALUES row's values (Impala's form), which the Hive family's reader takes.
    "values row names": [
        ("hive", "SELECT * FROM (VALUES ('John Doe' AS name, 30 AS age)) AS v"), ("hive", "VALUES ('John Doe' AS name, 30 AS age)"),
        ("hive", "VALUES ('John Doe' AS name, 30 AS age), ('x', 1)"), ("hive", "SELECT * FROM (VALUES ('John Doe' AS name, 30)) AS v"),
        ("spark", "VALUES ('John Doe' AS name)"), ("databricks", "INSERT INTO t VALUES ('a' AS x)"),
        ("spark", "SELECT * FROM (VALUES ('John Doe' AS name, 30 AS age), ('x', 1)) AS v"),
        ("generic", "SELECT * FROM (VALUES ('John Doe' AS name)) AS v(n)"),
    ],
    # Teradata's LOCKING request modifiers.
    "locking modifiers": [
        ("teradata", "LOCKING ROW FOR ACCESS SELECT * FROM t"), ("teradata", "LOCK TABLE t FOR ACCESS SELECT a FROM t"),
        ("teradata", "LOCKING TABLE t FOR WRITE UPDATE t SET a = 1"), ("teradata", "LOCKING DATABASE d FOR ACCESS SELECT 1"),
        ("teradata", "LOCKING ROW FOR ACCESS CREATE VIEW v AS SELECT * FROM t"),
        ("teradata", "LOCKING VIEW v FOR ACCESS LOCKING TABLE t FOR READ SELECT * FROM v"),
    ],
    # Digits of the second past what the target's timestamp holds.
    "timestamp precisions": [
        ("trino", "SELECT CAST(x AS TIMESTAMP(12))"), ("trino", "CREATE TABLE t (a TIMESTAMP(12) WITH TIME ZONE, b TIME(12))"),
        ("trino", "SELECT CAST(x AS TIMESTAMP(9)), CAST(y AS TIME(6) WITH TIME ZONE)"),
        ("trino", "SELECT CAST(x AS TIMESTAMP(7) WITH TIME ZONE)"), ("postgres", "CREATE TABLE t (a TIMESTAMP(6), b TIMESTAMPTZ(3))"),
        ("tsql", "CREATE TABLE t (a DATETIME2(7), b DATETIMEOFFSET(7), c TIME(7))"),
    ],
}
