"""Forms that PostgreSQL's and DuckDB's own parsers reject, written as the target's own form or
noted: a text written without a note reads back in its target and the target's parser takes it;
a form no text of the target keeps is noted at the default level and refused at "raise". The
written forms that run give the rows the source's form means."""

import re
import warnings

import pytest

from transpiled import note, read_back_fault, target_name, written_and_notes

# (source, target, sql, the text written without a note)
WRITTEN = [
    # A VALUES row's names are the names of the VALUES table's columns.
    ("generic", "postgres", "VALUES ('a' AS name, 1 AS n)", "SELECT * FROM (VALUES ('a', 1)) AS _values(name, n)"),
    ("generic", "duckdb", "VALUES ('a' AS name, 1 AS n), ('b', 2)",
     "SELECT * FROM (VALUES ('a', 1), ('b', 2)) AS _values(name, n)"),
    ("generic", "postgres", "SELECT * FROM (VALUES ('a', 1 AS n)) AS v", "SELECT * FROM (VALUES ('a', 1)) AS v(column1, n)"),
    ("generic", "duckdb", "SELECT * FROM (VALUES ('a' AS name, 1 AS n)) AS v(x)", "SELECT * FROM (VALUES ('a', 1)) AS v(x)"),
    ("generic", "postgres", "WITH c AS (VALUES ('a' AS name)) SELECT name FROM c",
     "WITH c(name) AS (SELECT * FROM (VALUES ('a')) AS _values) SELECT name FROM c"),
    ("generic", "postgres", "INSERT INTO t VALUES (1 AS a, 2 AS b)", "INSERT INTO t VALUES (1, 2)"),
    ("bigquery", "postgres", "SELECT * FROM (VALUES ('a' AS name, 1 AS n))",
     "SELECT * FROM (SELECT 'a' AS name, 1 AS n) AS _values"),
    ("generic", "sqlite", "VALUES ('a' AS name, 1 AS n)",
     "SELECT * FROM (SELECT column1 AS name, column2 AS n FROM (VALUES ('a', 1))) AS _values"),
    ("generic", "mysql", "VALUES ('a' AS name, 1 AS n)", "SELECT * FROM (SELECT 'a' AS name, 1 AS n) AS _values"),
    # Spark's named VALUES statement.
    ("spark", "postgres", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)"),
    ("spark", "duckdb", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)"),
    ("spark", "mysql", "VALUES (1, 2) AS v(a, b)", "SELECT * FROM (SELECT 1 AS a, 2 AS b) AS v"),
    # A field of a call's result, and its fields (the calls of a user's functions, by schema).
    ("generic", "postgres", "SELECT s.f(a).b, s.f(a).b.c, CAST(x AS r).b, x[1].b, (x).b, t.c.d FROM t",
     "SELECT (s.f(a)).b, (s.f(a)).b.c, (CAST(x AS r)).b, x[1].b, (x).b, t.c.d FROM t"),
    ("bigquery", "postgres", "SELECT ROW_TO_JSON(a).b FROM t", "SELECT (ROW_TO_JSON(a)).b FROM t"),
    ("generic", "postgres", "SELECT s.f(a).* FROM t", "SELECT (s.f(a)).* FROM t"),
    ("generic", "duckdb", "SELECT s.f(a).* FROM t", "SELECT UNNEST(s.f(a)) FROM t"),
    ("duckdb", "duckdb", "SELECT f(a).b FROM t", "SELECT F(a).b FROM t"),
    # A value named inside an item that nothing calls by the name.
    ("generic", "postgres", "SELECT (1 AS one) + 1", "SELECT (1) + 1"),
    ("databricks", "duckdb", "SELECT (a /* c */ AS x) + 1 FROM t", "SELECT (a /* c */) + 1 FROM t"),
    # A table in parentheses.
    ("mysql", "postgres", "SELECT * FROM (t) JOIN (u) ON TRUE", "SELECT * FROM t JOIN u ON TRUE"),
    ("mysql", "postgres", "SELECT * FROM (t) AS x, ((u /* c */)) AS y (a, b)", "SELECT * FROM t AS x, u AS y(a, b) /* c */"),
    ("duckdb", "postgres", "SELECT * FROM (t AS a) JOIN u ON TRUE", "SELECT * FROM t AS a JOIN u ON TRUE"),
    ("spark", "duckdb", "SELECT * FROM (t)", "SELECT * FROM (t)"),
    # COMMIT AND NO CHAIN is the plain COMMIT where no chain is read.
    ("postgres", "duckdb", "COMMIT AND NO CHAIN", "COMMIT"),
    ("postgres", "sqlite", "COMMIT AND NO CHAIN", "COMMIT"),
    ("mysql", "postgres", "COMMIT AND NO CHAIN", "COMMIT AND NO CHAIN"),
    ("postgres", "mysql", "COMMIT AND CHAIN", "COMMIT AND CHAIN"),
    # A constraint that says ENFORCED says what every one of these targets does.
    ("mysql", "postgres", "CREATE TABLE t (a INT, CONSTRAINT c CHECK (a > 0) ENFORCED)",
     "CREATE TABLE t (a INT, CONSTRAINT c CHECK (a > 0))"),
    ("snowflake", "duckdb", "ALTER TABLE t ADD CONSTRAINT c UNIQUE (a) ENFORCED", "CREATE UNIQUE INDEX c ON t(a)"),
    # PostgreSQL's own storage parameters stay.
    ("generic", "postgres", "CREATE TABLE t (a INT) WITH (fillfactor = 70, autovacuum_enabled = false)",
     "CREATE TABLE t (a INT) WITH (fillfactor=70, autovacuum_enabled=false)"),
    ("postgres", "postgres", "DROP TRIGGER tr ON t", "DROP TRIGGER tr ON t"),
    # MySQL's ALGORITHM and LOCK say how its engine makes a change.
    ("mysql", "postgres", "ALTER TABLE t ADD COLUMN c INT, DROP COLUMN d, ALGORITHM = INPLACE, LOCK = NONE",
     "ALTER TABLE t ADD COLUMN c INT, DROP COLUMN d"),
    ("mysql", "duckdb", "ALTER TABLE t ADD COLUMN c INT, LOCK = NONE", "ALTER TABLE t ADD COLUMN c INT"),
    ("mysql", "postgres", "ALTER TABLE t RENAME COLUMN a TO b", "ALTER TABLE t RENAME COLUMN a TO b"),
    # The objects each target comments on.
    ("snowflake", "postgres", "COMMENT ON COLUMN t.a IS 'x'", "COMMENT ON COLUMN t.a IS 'x'"),
    ("postgres", "duckdb", "COMMENT ON FUNCTION f IS 'x'", "COMMENT ON FUNCTION f IS 'x'"),
    ("postgres", "duckdb", "COMMENT ON SEQUENCE s IS 'x'", "COMMENT ON SEQUENCE s IS 'x'"),
    ("duckdb", "postgres", "COMMENT ON VIEW v IS 'x'", "COMMENT ON VIEW v IS 'x'"),
    # BigQuery's positions and IN UNNEST read by another dialect's reader.
    ("generic", "postgres", "SELECT a[OFFSET(1)], a[ORDINAL(1)], a[SAFE_OFFSET(i)] FROM t", "SELECT a[2], a[1], a[i + 1] FROM t"),
    ("spark", "duckdb", "SELECT a[SAFE_ORDINAL(2)] FROM t", "SELECT a[2] FROM t"),
    ("generic", "postgres", "SELECT 2 NOT IN UNNEST(a) FROM t", "SELECT 2 NOT IN (SELECT UNNEST(a)) FROM t"),
    ("generic", "postgres", "SELECT (a, b) OVERLAPS (c, d) FROM t", "SELECT (a, b) OVERLAPS (c, d) FROM t"),
    # A foreign key's MATCH SIMPLE is every key's; SQLite's key order orders its index alone.
    ("postgres", "duckdb", "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES u (a) MATCH SIMPLE)",
     "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES u (a))"),
    ("postgres", "postgres", "CREATE TABLE t (a INT REFERENCES u (a) MATCH FULL)", "CREATE TABLE t (a INT REFERENCES u (a) MATCH FULL)"),
    ("sqlite", "postgres", "CREATE TABLE t (a TEXT PRIMARY KEY DESC, b INT)", "CREATE TABLE t (a TEXT PRIMARY KEY, b BIGINT)"),
    ("sqlite", "duckdb", "CREATE TABLE t (a INT PRIMARY KEY DESC)", "CREATE TABLE t (a BIGINT PRIMARY KEY)"),
    ("sqlite", "sqlite", "CREATE TABLE t (a INTEGER PRIMARY KEY ASC)", "CREATE TABLE t (a INTEGER PRIMARY KEY ASC)"),
    # DuckDB reads U&'...' as U & '...': the characters it names, as a plain string.
    ("postgres", "duckdb", "SELECT U&'d!0061t!!' UESCAPE '!', U&'\\D83D\\DE00\\\\'", "SELECT 'dat!', '\U0001F600\\'"),
    ("postgres", "postgres", "SELECT U&'d!0061t' UESCAPE '!'", "SELECT U&'d!0061t' UESCAPE '!'"),
    # A composite type is DuckDB's STRUCT.
    ("postgres", "duckdb", "CREATE TYPE pt AS (x INT, y TEXT)", "CREATE TYPE pt AS STRUCT(x INT, y TEXT)"),
    # ARRAY_AGG ordered WITHIN GROUP, of a dialect whose ARRAY_AGG keeps NULLs.
    ("generic", "duckdb", "SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY y DESC) FROM t", "SELECT ARRAY_AGG(x ORDER BY y DESC) FROM t"),
    ("postgres", "duckdb", "SELECT ARRAY_AGG(IFF(c, x, NULL)) WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT ARRAY_AGG(CASE WHEN c THEN x ELSE NULL END ORDER BY y) FROM t"),
    # The session's names PostgreSQL reads as words alone.
    ("snowflake", "postgres", "SELECT CURRENT_ROLE(), CURRENT_USER()", "SELECT CURRENT_ROLE, CURRENT_USER"),
    ("bigquery", "postgres", "SELECT SESSION_USER()", "SELECT SESSION_USER"),
    ("snowflake", "duckdb", "SELECT CURRENT_ROLE()", "SELECT CURRENT_ROLE()"),
    # MySQL's CROSS JOIN with a condition is its inner join.
    ("mysql", "postgres", "SELECT * FROM t CROSS JOIN u ON t.a = u.a CROSS JOIN v",
     "SELECT * FROM t INNER JOIN u ON t.a = u.a CROSS JOIN v"),
    ("mysql", "mysql", "SELECT * FROM t CROSS JOIN u ON t.a = u.a", "SELECT * FROM t CROSS JOIN u ON t.a = u.a"),
    # Teradata's NO PRIMARY INDEX is every other engine's table; its SAMPLE of a table's rows alone.
    ("teradata", "postgres", "CREATE TABLE t (a INT) NO PRIMARY INDEX", "CREATE TABLE t (a INT)"),
    ("teradata", "postgres", "SELECT * FROM t SAMPLE 0.25", "SELECT * FROM t TABLESAMPLE BERNOULLI (25)"),
    # Oracle's failed conversion to NULL is TRY_CAST.
    ("oracle", "duckdb", "SELECT CAST(x AS NUMBER(10, 2) DEFAULT NULL ON CONVERSION ERROR) FROM t",
     "SELECT TRY_CAST(x AS DECIMAL(10, 2)) FROM t"),
    ("postgres", "postgres", "SET LOCAL search_path = x", "SET LOCAL search_path = x"),
    ("postgres", "duckdb", "ALTER VIEW v RENAME TO w", "ALTER VIEW v RENAME TO w"),
    # DuckDB's JSON_OBJECT keeps NULLs and gives JSON.
    ("postgres", "duckdb", "SELECT JSON_OBJECT('a': 1 NULL ON NULL), JSON_ARRAY(1, 2 RETURNING JSONB)",
     "SELECT JSON_OBJECT('a', 1), JSON_ARRAY(1, 2)"),
    # NOT DEFERRABLE is every engine's constraint; T-SQL's UNIQUE takes one NULL, as NULLS NOT
    # DISTINCT does.
    ("postgres", "duckdb", "CREATE TABLE t (a INT, PRIMARY KEY (a) NOT DEFERRABLE INITIALLY IMMEDIATE)",
     "CREATE TABLE t (a INT, PRIMARY KEY (a))"),
    ("postgres", "tsql", "CREATE TABLE t (a INT, UNIQUE NULLS NOT DISTINCT (a))", "CREATE TABLE t (a INTEGER, UNIQUE (a))"),
    # An index's operator class says which comparisons it answers, never which rows a query gives.
    ("postgres", "duckdb", 'CREATE INDEX i6 ON t(b COLLATE "C" text_pattern_ops DESC)', 'CREATE INDEX i6 ON t(b COLLATE "C" DESC)'),
    ("postgres", "mysql", "CREATE INDEX i ON t (b text_pattern_ops)", "CREATE INDEX i ON t(b)"),
    ("postgres", "sqlite", "CREATE INDEX i ON t (b text_pattern_ops)", "CREATE INDEX i ON t(b)"),
    ("postgres", "postgres", "CREATE INDEX i ON t (b text_pattern_ops)", "CREATE INDEX i ON t(b text_pattern_ops)"),
    # A column's COLLATE is the column's, apart from its type: the type is translated.
    ("postgres", "postgres", 'CREATE TABLE t (a VARCHAR(5) COLLATE "C" NOT NULL)', 'CREATE TABLE t (a VARCHAR(5) COLLATE "C" NOT NULL)'),
    ("mysql", "mysql", "CREATE TABLE t (a VARCHAR(10) COLLATE utf8mb4_bin NOT NULL)",
     "CREATE TABLE t (a VARCHAR(10) COLLATE utf8mb4_bin NOT NULL)"),
    ("sqlite", "sqlite", "CREATE TABLE t (a TEXT COLLATE NOCASE)", "CREATE TABLE t (a TEXT COLLATE NOCASE)"),
    # Snowflake's VALUES in FROM without a name: PostgreSQL names every derived table.
    ("snowflake", "postgres", "SELECT * FROM VALUES (1, 2), (3, 4)", "SELECT * FROM (VALUES (1, 2), (3, 4)) AS _q_0"),
    ("snowflake", "postgres", "SELECT column1 FROM VALUES (1, 2) JOIN VALUES (3) ON TRUE",
     "SELECT column1 FROM (VALUES (1, 2)) AS _q_0 JOIN (VALUES (3)) AS _q_1 ON TRUE"),
    ("snowflake", "duckdb", "SELECT * FROM VALUES (1, 2), (3, 4)", "SELECT * FROM VALUES (1, 2), (3, 4) AS _values(column1, column2)"),
    ("snowflake", "sqlite", "SELECT column2 FROM VALUES (1, 2) JOIN VALUES (3) ON TRUE",
     "SELECT column2 FROM (VALUES (1, 2)) JOIN (VALUES (3)) ON TRUE"),
    # MySQL's TIMESTAMP(x) is a DATETIME, a time of no zone.
    ("mysql", "duckdb", "SELECT TIMESTAMP(x) FROM t", "SELECT CAST(x AS TIMESTAMP) FROM t"),
    ("mysql", "postgres", "SELECT TIMESTAMP(x) FROM t", "SELECT CAST(x AS TIMESTAMP) FROM t"),
    ("mysql", "sqlite", "SELECT TIMESTAMP(x) FROM t", "SELECT DATETIME(x) FROM t"),
    ("bigquery", "duckdb", "SELECT TIMESTAMP(x) FROM t", "SELECT CAST(x AS TIMESTAMPTZ) FROM t"),
    # An index key expression is a tree, translated as any expression, in the parentheses the
    # target reads it in.
    ("postgres", "duckdb", "CREATE INDEX i ON t ((b::int))", "CREATE INDEX i ON t((CAST(b AS INT)))"),
    ("postgres", "sqlite", "CREATE INDEX i ON t ((b::int))", "CREATE INDEX i ON t((CAST(CASE WHEN ABS(b) < 0.5 THEN 0 ELSE ROUND(b, 0) END AS INTEGER)))"),
    ("postgres", "mysql", "CREATE INDEX i ON t (date_trunc('day', ts))", "CREATE INDEX i ON t((TIMESTAMP(DATE(ts))))"),
    ("sqlite", "postgres", "CREATE INDEX i ON t (a + b)", "CREATE INDEX i ON t((a + b))"),
    ("sqlite", "mysql", "CREATE INDEX i ON t (a + b, abs(c))", "CREATE INDEX i ON t((a + b), (ABS(c)))"),
    ("mysql", "postgres", "CREATE INDEX i ON t ((a + 1))", "CREATE INDEX i ON t((a + 1))"),
    ("duckdb", "sqlite", "CREATE INDEX i ON t ((a + 1), abs(a))", "CREATE INDEX i ON t((a + 1), ABS(a))"),
    # An outer join without a condition pairs every row, as ON TRUE does.
    ("spark", "postgres", "SELECT * FROM a LEFT JOIN b", "SELECT * FROM a LEFT JOIN b ON TRUE"),
    ("sqlite", "duckdb", "SELECT * FROM a LEFT JOIN b", "SELECT * FROM a LEFT JOIN b ON TRUE"),
    ("generic", "postgres", "SELECT * FROM a FULL JOIN b", "SELECT * FROM a FULL JOIN b ON TRUE"),
    ("spark", "spark", "SELECT * FROM a LEFT JOIN b", "SELECT * FROM a LEFT JOIN b"),
    # A WHEN clause after an unconditional one of its kind acts on no row.
    ("snowflake", "duckdb", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN MATCHED THEN DELETE "
     "WHEN NOT MATCHED THEN INSERT (a) VALUES (s.a)",
     "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN NOT MATCHED THEN INSERT (a) VALUES (s.a)"),
    # A window naming a framed window is written with the named window's parts.
    ("mysql", "duckdb", "SELECT SUM(x) OVER w2 FROM t WINDOW w1 AS (ORDER BY y ROWS 1 PRECEDING), w2 AS (w1)",
     "SELECT SUM(x) OVER w2 FROM t WINDOW w1 AS (ORDER BY y NULLS FIRST ROWS 1 PRECEDING), "
     "w2 AS (ORDER BY y NULLS FIRST ROWS 1 PRECEDING)"),
    # A kept DROP goes on within the family where the target reads it.
    ("postgres", "cockroachdb", "DROP OWNED BY r", "DROP OWNED BY r"),
    ("postgres", "cockroachdb", "DROP VIEW a, b", "DROP VIEW a, b"),
    # The generic reader's interval fields keep their precision.
    ("oracle", "generic", "CREATE TABLE t (a INTERVAL YEAR(9) TO MONTH)", "CREATE TABLE t (a INTERVAL YEAR(9) TO MONTH)"),
    # A VALUES row's names name the columns of the Hive family's query form.
    ("hive", "hive", "VALUES ('John Doe' AS name, 30 AS age), ('x', 1)", "SELECT 'John Doe' AS name, 30 AS age UNION ALL SELECT 'x', 1"),
    ("hive", "hive", "SELECT * FROM (VALUES ('a' AS name, 30)) AS v", "SELECT * FROM (SELECT 'a' AS name, 30 AS column2) AS v"),
    ("hive", "spark", "SELECT * FROM t TABLESAMPLE (100M)", "SELECT * FROM t TABLESAMPLE (100M)"),
    # The generic reader reads SingleStore's SORT KEY as its key, not as a column named SORT.
    ("generic", "singlestore", "CREATE TABLE t (a INT, SORT KEY (a))", "CREATE TABLE t (a INT, SORT KEY (a))"),
]

# (source, target, sql, the note's feature)
NOTED = [
    ("snowflake", "postgres", "SELECT (a AS one) + 1, one * 2 FROM t", "a name given to a value inside an item"),
    ("snowflake", "duckdb", "SELECT (a AS one) + 1 FROM t WHERE one > 1", "a name given to a value inside an item"),
    ("postgres", "duckdb", "COMMIT AND CHAIN", "COMMIT AND CHAIN"),
    ("mysql", "postgres", "DROP TRIGGER tr", "DROP TRIGGER without its table"),
    ("sqlite", "postgres", "DROP TRIGGER IF EXISTS tr", "DROP TRIGGER without its table"),
    ("postgres", "duckdb", "DROP TRIGGER tr ON t", "DROP TRIGGER"),
    ("snowflake", "postgres", "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) NOT ENFORCED", "a constraint NOT ENFORCED"),
    ("databricks", "duckdb", "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) NOT ENFORCED", "a constraint NOT ENFORCED"),
    ("bigquery", "postgres", "CREATE TABLE t (a INT64, PRIMARY KEY (a) NOT ENFORCED)", "a constraint NOT ENFORCED"),
    ("trino", "postgres", "CREATE TABLE t (a INT, d DATE) WITH (partitioned_by = ARRAY['d'])",
     "the table property PARTITIONED_BY"),
    ("athena", "postgres", "CREATE TABLE t WITH (format = 'PARQUET') AS SELECT 1 AS a", "the table property FORMAT"),
    ("tsql", "postgres", "CREATE TABLE t (a INT) WITH (DATA_COMPRESSION = PAGE)", "the table property DATA_COMPRESSION"),
    ("trino", "duckdb", "CREATE TABLE t (a INT, d DATE) WITH (partitioned_by = ARRAY['d'])",
     "CREATE TABLE properties (storage, partitioning and options)"),
    ("postgres", "duckdb", "ALTER TABLE t ADD COLUMN g INT GENERATED ALWAYS AS (c * 2) STORED",
     "ALTER TABLE ... ADD of a generated column"),
    ("mysql", "duckdb", "ALTER TABLE t ALGORITHM = COPY", "MySQL's ALTER TABLE of ALGORITHM or LOCK alone"),
    ("snowflake", "postgres", "COMMENT ON WAREHOUSE w IS 'x'", "COMMENT ON WAREHOUSE"),
    ("snowflake", "duckdb", "COMMENT ON STAGE s IS 'x'", "COMMENT ON STAGE"),
    ("duckdb", "postgres", "COMMENT ON MACRO m IS 'x'", "COMMENT ON MACRO"),
    ("postgres", "duckdb", "COMMENT ON FUNCTION f(int) IS 'x'", "COMMENT ON a FUNCTION named by its signature"),
    ("postgres", "duckdb", "COMMENT ON MATERIALIZED VIEW v IS 'x'", "COMMENT ON MATERIALIZED VIEW"),
    ("postgres", "duckdb", "COMMENT ON SCHEMA s IS 'x'", "COMMENT ON SCHEMA"),
    ("postgres", "duckdb", "COMMENT ON EXTENSION e IS 'x'", "COMMENT ON EXTENSION"),
    ("snowflake", "postgres", "COMMENT IF EXISTS ON TABLE t IS 'x'", "COMMENT IF EXISTS"),
    ("tsql", "postgres", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (HISTORY_RETENTION_PERIOD = 6 MONTHS))",
     "T-SQL's SYSTEM_VERSIONING"),
    ("tsql", "duckdb", "CREATE TABLE t (a INT, s DATETIME2 GENERATED ALWAYS AS ROW START, e DATETIME2 GENERATED ALWAYS AS ROW END, "
     "PERIOD FOR SYSTEM_TIME (s, e)) WITH (SYSTEM_VERSIONING = ON)", "T-SQL's PERIOD FOR SYSTEM_TIME and its GENERATED ALWAYS AS ROW columns"),
    ("tsql", "sqlite", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.h))", "T-SQL's SYSTEM_VERSIONING"),
    ("teradata", "postgres", "SELECT p OVERLAPS q FROM t", "OVERLAPS of values that are no pairs"),
    ("postgres", "duckdb", "SELECT (a, b) OVERLAPS (c, d) FROM t", "OVERLAPS"),
    ("postgres", "postgres", "CREATE TABLE t (a INT REFERENCES u (a) MATCH PARTIAL)", "a foreign key's MATCH PARTIAL"),
    ("postgres", "duckdb", "CREATE TABLE t (a INT REFERENCES u (a) MATCH FULL)", "a foreign key's MATCH FULL"),
    ("postgres", "duckdb", "SELECT U&'\\D83D' AS a", "a U&'...' string naming no valid character"),
    ("postgres", "duckdb", "CREATE TYPE pair AS (x INT, y TEXT COLLATE \"C\")", "a collation of a composite type's field"),
    ("postgres", "duckdb", "CREATE TYPE r AS RANGE (subtype = float8)", "CREATE TYPE ... AS RANGE"),
    ("postgres", "duckdb", "CREATE TYPE shell", "a type of its own input and output functions"),
    ("postgres", "duckdb", "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SEARCH DEPTH FIRST BY n SET o "
     "SELECT * FROM r", "a recursive CTE's SEARCH"),
    ("postgres", "duckdb", "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) CYCLE n SET c USING p "
     "SELECT * FROM r", "a recursive CTE's CYCLE"),
    ("postgres", "duckdb", "SELECT RANK(2) WITHIN GROUP (ORDER BY y) FROM t", "a hypothetical row's rank (RANK ... WITHIN GROUP)"),
    ("snowflake", "postgres", "SELECT * FROM @stage AS t", "reading a Snowflake stage (FROM @stage)"),
    ("snowflake", "duckdb", "SELECT * FROM @mystage/path (FILE_FORMAT => 'f')", "reading a Snowflake stage (FROM @stage)"),
    ("snowflake", "postgres", "SELECT t.$2 FROM t", "Snowflake's column named by its position ($1)"),
    ("snowflake", "duckdb", "SELECT $1, $2 FROM VALUES (1, 2)", "Snowflake's column named by its position ($1)"),
    ("snowflake", "postgres", "SELECT CURRENT_WAREHOUSE(), CURRENT_ACCOUNT()", "CURRENT_WAREHOUSE"),
    ("snowflake", "duckdb", "SELECT SYSTEM$CLUSTERING_INFORMATION('t')", "SYSTEM$CLUSTERING_INFORMATION"),
    ("mysql", "postgres", "SELECT @@session.sql_mode", "a MySQL @@ system variable"),
    ("bigquery", "duckdb", "SELECT @@project_id", "a BigQuery @@ system variable"),
    ("generic", "postgres", "SELECT f(*, c) FROM t", "a call of * beside other arguments"),
    ("postgres", "duckdb", "UPDATE t SET c = -1 WHERE CURRENT OF cur", "WHERE CURRENT OF a cursor"),
    ("postgres", "duckdb", "DROP FUNCTION IF EXISTS f(int, int)", "DROP FUNCTION of a signature"),
    ("mysql", "postgres", "CREATE TABLE t (a INT) AS SELECT 1 AS b", "CREATE TABLE with column definitions AS a query"),
    ("tsql", "postgres", "BEGIN TRAN t1 WITH MARK 'nightly'", "T-SQL's named transaction (BEGIN TRAN name WITH MARK)"),
    ("tsql", "duckdb", "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = ON)", "T-SQL's COMMIT WITH (DELAYED_DURABILITY = ...)"),
    ("tsql", "postgres", "SELECT * FROM t FOR XML PATH('r')", "T-SQL's FOR XML"),
    ("postgres", "duckdb", "SELECT JSON_OBJECT('a': NULL ABSENT ON NULL)",
     "SQL/JSON's ABSENT ON NULL, UNIQUE KEYS or RETURNING of JSON_OBJECT and JSON_ARRAY"),
    ("postgres", "duckdb", "CREATE SEQUENCE s AS smallint", "a sequence of a type (AS type)"),
    ("postgres", "duckdb", "CREATE SEQUENCE s OWNED BY t.c", "a sequence OWNED BY a column"),
    ("spark", "postgres", "SELECT INT(x), TIMESTAMP(x) FROM t", "a call named by the type word INT"),
    ("athena", "duckdb", "SELECT CONVERT(VARCHAR(13), t, 120)", "a call named by the type word VARCHAR"),
    ("postgres", "postgres", "CREATE TABLE t (a INT) CLUSTER BY a, b", "the table clause CLUSTER BY"),
    ("postgres", "postgres", "SET GLOBAL x = 'y'", "SET GLOBAL"),
    ("spark", "postgres", "CREATE TABLE t (a INT, b STRING) USING DELTA", "the table clause USING of a data source"),
    ("databricks", "postgres", "CREATE TABLE t (a INT, b STRING) PARTITIONED BY (b)", "the table clause PARTITIONED BY"),
    ("postgres", "duckdb", "ALTER VIEW v6 OWNER TO CURRENT_USER", "ALTER VIEW of anything but its name"),
    ("postgres", "duckdb", "UPDATE comp SET p.x = 5", "an UPDATE of a field of a composite column (SET p.x = ...)"),
    ("postgres", "duckdb", "SELECT concat_ws('-', VARIADIC ARRAY['x', 'y'])", "PostgreSQL's VARIADIC argument"),
    ("postgres", "duckdb", "SELECT * FROM ROWS FROM (f(1), g(2)) AS r(a, b)", "ROWS FROM"),
    ("postgres", "duckdb", "SELECT g, count(*) FROM t GROUP BY DISTINCT ROLLUP (g), ROLLUP (g)", "GROUP BY DISTINCT"),
    ("postgres", "duckdb", "SELECT * FROM t, LATERAL jsonb_to_recordset(t.j) AS r(x int)",
     "a column definition list of a call's rows"),
    ("postgres", "duckdb", "SELECT xmlforest(1 AS a)", "XMLFOREST"),
    ("postgres", "duckdb", "SELECT xmlelement(name i, 1)", "XMLELEMENT"),
    ("mysql", "duckdb", "SELECT * FROM JSON_TABLE(j, '$[*]' COLUMNS (a INT PATH '$.a')) AS jt", "JSON_TABLE"),
    ("mysql", "postgres", "SELECT 'x' MEMBER OF(doc) FROM t", "MEMBER OF"),
    ("postgres", "duckdb", "COPY back FROM '/tmp/x.txt' (FORMAT binary)", "COPY of the format BINARY"),
    ("duckdb", "postgres", "COPY back TO '/tmp/x.parquet' (FORMAT parquet)", "COPY of the format PARQUET"),
    ("postgres", "duckdb", "INSERT INTO t VALUES (7, 'X') ON CONFLICT ((lower(b))) DO NOTHING", "ON CONFLICT of an expression's index"),
    ("mysql", "duckdb", "INSERT IGNORE INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = a + 1", "INSERT IGNORE"),
    ("teradata", "duckdb", "SELECT * FROM t WHERE x > 1 SAMPLE 0.25", "a sample of a query rather than of one table"),
    ("clickhouse", "postgres", "SELECT * FROM f(x) SAMPLE 0.1", "a sample of a source that is no table"),
    ("oracle", "postgres", "SELECT CAST(x AS NUMBER(10, 2) DEFAULT 0 ON CONVERSION ERROR) FROM t",
     "CAST ... DEFAULT ... ON CONVERSION ERROR"),
    ("oracle", "postgres", "SELECT CAST(x AS NUMBER(10, 2) DEFAULT NULL ON CONVERSION ERROR) FROM t",
     "TRY_CAST (CAST does not give NULL for values it cannot convert)"),
    ("generic", "duckdb", "SELECT CAST(s AS DATE FORMAT 'YYYY-MM-DD')", "CAST ... FORMAT"),
    # PostgreSQL's words on constraints its targets do not read.
    ("postgres", "duckdb", "ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0) NOT VALID", "a constraint NOT VALID"),
    ("postgres", "mysql", "ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0) NOT VALID", "a constraint NOT VALID"),
    ("postgres", "duckdb", "ALTER TABLE t ADD CONSTRAINT t_pk PRIMARY KEY (a) DEFERRABLE INITIALLY DEFERRED",
     "a DEFERRABLE constraint"),
    ("postgres", "mysql", "ALTER TABLE t ADD CONSTRAINT c PRIMARY KEY (a) DEFERRABLE", "a DEFERRABLE constraint"),
    ("postgres", "sqlite", "CREATE TABLE t (a INT, PRIMARY KEY (a) DEFERRABLE INITIALLY DEFERRED)", "a DEFERRABLE constraint"),
    ("postgres", "duckdb", "ALTER TABLE u ADD CONSTRAINT u_k UNIQUE NULLS NOT DISTINCT (v)", "UNIQUE NULLS NOT DISTINCT"),
    ("postgres", "duckdb", "CREATE TABLE t (a INT UNIQUE NULLS NOT DISTINCT)", "UNIQUE NULLS NOT DISTINCT"),
    ("postgres", "mysql", "CREATE TABLE t (a INT, UNIQUE NULLS NOT DISTINCT (a))", "UNIQUE NULLS NOT DISTINCT"),
    ("postgres", "sqlite", "CREATE TABLE t (a INT, UNIQUE NULLS NOT DISTINCT (a))", "UNIQUE NULLS NOT DISTINCT"),
    ("postgres", "duckdb", "CREATE TABLE x2 (a INT, b TEXT, EXCLUDE (a WITH =, b WITH =) INCLUDE (b))",
     "an exclusion constraint (EXCLUDE)"),
    ("postgres", "duckdb", "ALTER TABLE u ADD CONSTRAINT u_x EXCLUDE (v WITH =)", "an exclusion constraint (EXCLUDE)"),
    ("postgres", "mysql", "CREATE TABLE t (a INT, EXCLUDE USING gist (a WITH =))", "an exclusion constraint (EXCLUDE)"),
    ("postgres", "sqlite", "CREATE TABLE t (a INT, EXCLUDE (a WITH =))", "an exclusion constraint (EXCLUDE)"),
    ("postgres", "duckdb", "ALTER TABLE u ADD FOREIGN KEY (v) REFERENCES t ON DELETE SET NULL", "ALTER TABLE ... ADD FOREIGN KEY"),
    ("postgres", "duckdb", "CREATE UNIQUE INDEX i ON t (b text_pattern_ops)", "a unique index's operator class"),
    # A collation's name is its engine's.
    ("mysql", "duckdb", "CREATE TABLE t (a VARCHAR(10) COLLATE utf8mb4_bin)", "a column's COLLATE of a mysql collation"),
    ("postgres", "duckdb", 'CREATE TABLE t (a TEXT COLLATE "C")', "a column's COLLATE of a postgresql collation"),
    ("sqlite", "postgres", "CREATE TABLE t (a TEXT COLLATE NOCASE)", "a column's COLLATE of a sqlite collation"),
    ("tsql", "mysql", "ALTER TABLE t ADD a VARCHAR(10) COLLATE Latin1_General_CI_AS", "a column's COLLATE of a tsql collation"),
    ("mysql", "postgres", "SELECT TIMESTAMP(d, '01:00:00') FROM t", "MySQL's TIMESTAMP(x, time)"),
    ("generic", "duckdb", "CREATE TABLE t (a INT, SORT KEY (a))", "an index in CREATE TABLE"),
    ("generic", "postgres", "DESCRIBE TABLE t", "DESCRIBE of generic"),
    ("hive", "duckdb", "SELECT * FROM t TABLESAMPLE (100M)", "a table sample of a byte length"),
    ("spark", "generic", "SELECT * FROM t TABLESAMPLE (2G)", "a table sample of a byte length"),
    ("trino", "oracle", "SELECT CAST(x AS TIMESTAMP(12))", "a timestamp's digits of the second beyond the ninth"),
    ("generic", "postgres", "USE db", "USE of generic"),
    ("postgres", "cockroachdb", "DROP AGGREGATE agg(int)", "a postgresql statement kept as text"),
    ("postgres", "redshift", "DROP VIEW a, b", "a postgresql statement kept as text"),
    ("teradata", "postgres", "LOCKING ROW FOR ACCESS SELECT * FROM t", "Teradata's LOCKING request modifier"),
    ("generic", "postgres", "CREATE TABLE t (a INTERVAL YEAR(9) TO MONTH)", "an interval type's precision of its leading field"),
]


@pytest.mark.parametrize("source, target, sql, expected", WRITTEN)
def test_written_in_the_target_form_its_parser_takes(m, source, target, sql, expected):
    texts, notes = written_and_notes(source, target, sql)
    assert (texts, notes) == ([expected], []), (source, target, sql)
    assert read_back_fault(target, expected) is None


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_forms_no_target_text_keeps_are_noted(m, source, target, sql, feature):
    texts, notes = written_and_notes(source, target, sql)
    assert note(feature, target).removeprefix("Unsupported: ") in notes, (source, target, sql, notes)
    with pytest.raises((m.TranspileError, m.GenerateError), match=re.escape(feature)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# ---- The written forms on the engines.

def fetched(connection, sql):
    cursor = connection.cursor()
    cursor.execute(sql)
    return [tuple(int(v) if isinstance(v, int) else v for v in row) for row in cursor.fetchall()]


# The names a VALUES row gives are the names the query's columns go by, with the rows' values:
# the query is read again by those names.
@pytest.mark.parametrize("sql, names, rows", [
    ("VALUES ('a' AS name, 1 AS n), ('b', 2)", "name, n", [("a", 1), ("b", 2)]),
    ("SELECT n + 1 AS m FROM (VALUES ('a', 1 AS n)) AS v", "m", [(2,)]),
    ("WITH c AS (VALUES (5 AS k)) SELECT k * 2 AS d FROM c", "d", [(10,)]),
    ("SELECT (f.x).b AS b FROM (SELECT CAST(ROW(1, 2) AS pair) AS x) AS f", "b", [(2,)]),
])
def test_named_values_and_fields_give_their_rows(m, postgres, duckdb, sql, names, rows):
    postgres.cursor().execute("DROP TYPE IF EXISTS pair CASCADE; CREATE TYPE pair AS (a INT, b INT)")
    duckdb.cursor().execute("DROP TYPE IF EXISTS pair")
    duckdb.cursor().execute("CREATE TYPE pair AS STRUCT(a INT, b INT)")
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="generic", write=target, unsupported_level="raise")
        assert fetched(connection, f"SELECT {names} FROM ({text}) AS q ORDER BY 1") == rows, (target, text)


def test_a_table_in_parentheses_and_a_value_named_inside_an_item_run(m, postgres, duckdb):
    setup = ["DROP TABLE IF EXISTS pt", "CREATE TABLE pt (a INT)", "INSERT INTO pt VALUES (1), (2)"]
    sql = "SELECT (a AS x) + 1 AS y FROM (pt) ORDER BY y"
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        for statement in setup:
            connection.cursor().execute(statement)
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert fetched(connection, text) == [(2,), (3,)], (target, text)


def test_commit_without_its_chain_commits_on_duckdb(m, duckdb):
    [begin] = m.transpile("BEGIN", read="postgres", write="duckdb")
    [commit] = m.transpile("COMMIT AND NO CHAIN", read="postgres", write="duckdb", unsupported_level="raise")
    cursor = duckdb.cursor()
    cursor.execute(begin)
    cursor.execute(commit)
    cursor.execute(begin)
    cursor.execute(commit)


# The mended forms give the rows their source means, on PostgreSQL and DuckDB alike: BigQuery's
# positions count from 0 (OFFSET) and 1 (ORDINAL), x IN UNNEST(a) is membership, U&'...' names
# its characters, ARRAY_AGG WITHIN GROUP orders the array, MySQL's CROSS JOIN ... ON is its join,
# Snowflake's session calls name the session's role and user.
ROWS = [
    ("generic", "SELECT a[OFFSET(0)], a[ORDINAL(3)], 2 IN UNNEST(a), 5 NOT IN UNNEST(a) FROM (SELECT ARRAY[1, 2, 3] AS a) AS q",
     [(1, 3, True, True)]),
    ("postgres", "SELECT U&'d!0061t!!' UESCAPE '!', U&'\\00e9\\+01F600'", [("dat!", "\u00e9\U0001F600")]),
    ("generic", "SELECT ARRAY_AGG(x) WITHIN GROUP (ORDER BY x DESC) FROM (VALUES (1), (3), (2)) AS v(x)", [([3, 2, 1],)]),
    ("mysql", "SELECT t.a, u.b FROM (SELECT 1 AS a UNION ALL SELECT 2) AS t CROSS JOIN (SELECT 2 AS a, 'x' AS b) AS u "
              "ON t.a = u.a", [(2, "x")]),
    ("snowflake", "SELECT CURRENT_ROLE() IS NOT NULL, CURRENT_USER() IS NOT NULL", [(True, True)]),
]


@pytest.mark.parametrize("source, sql, rows", ROWS)
def test_mended_forms_give_the_source_rows(m, postgres, duckdb, source, sql, rows):
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
        got = [tuple(list(v) if isinstance(v, (list, tuple)) else v for v in row) for row in fetched(connection, text)]
        assert got == rows, (target, text)


def test_a_composite_type_holds_its_fields_on_duckdb(m, duckdb):
    cursor = duckdb.cursor()
    cursor.execute("DROP TYPE IF EXISTS pt")
    [create] = m.transpile("CREATE TYPE pt AS (x INT, y TEXT)", read="postgres", write="duckdb", unsupported_level="raise")
    cursor.execute(create)
    assert fetched(duckdb, "SELECT (CAST(ROW(1, 'a') AS pt)).y") == [("a",)]


# Oracle's conversion that fails to NULL, DuckDB's TRY_CAST: a bad text gives NULL, a good one its value.
def test_a_failed_conversion_gives_null_on_duckdb(m, duckdb):
    sql = "SELECT CAST('x' AS NUMBER(10, 2) DEFAULT NULL ON CONVERSION ERROR), CAST('1.5' AS NUMBER(10, 2) DEFAULT NULL ON CONVERSION ERROR) FROM dual"
    [text] = m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise")
    assert [(a, float(b)) for a, b in fetched(duckdb, text)] == [(None, 1.5)], text


# DuckDB's type modifiers are constants: its reader takes no type KEY(a) (SingleStore's SORT KEY
# read as a column named SORT), as DuckDB's own parser takes none.
@pytest.mark.parametrize("sql", ["CREATE TABLE t (a INT, SORT KEY (a))", "CREATE TABLE t (a INT, b KEY(a, c))"])
def test_duckdb_reads_no_type_modifier_that_is_no_constant(m, sql):
    with pytest.raises(m.ParseError, match="Expected a constant as type modifier"):
        m.parse(sql, "duckdb")


# The mended forms hold the source's rows on the engines: MySQL's TIMESTAMP(x) is the time it
# names whatever the session's zone, a key without its operator class or NOT DEFERRABLE still
# refuses a second equal row, Snowflake's unnamed VALUES gives its rows.
def test_mended_constraints_and_calls_on_the_engines(m, postgres, duckdb, mariadb):
    connections = {"postgres": postgres, "duckdb": duckdb}
    for target, connection in connections.items():
        cursor = connection.cursor()
        cursor.execute("SET TIME ZONE 'Asia/Tokyo'" if target == "postgres" else "SET TimeZone = 'Asia/Tokyo'")
        [text] = m.transpile("SELECT CAST(TIMESTAMP('2020-01-01 10:00:00') AS CHAR)", read="mysql", write=target,
                             unsupported_level="raise")
        assert fetched(connection, text) == [("2020-01-01 10:00:00",)], (target, text)
        [text] = m.transpile("SELECT column1 + column2 AS s FROM VALUES (1, 2), (3, 4) ORDER BY s", read="snowflake",
                             write=target, unsupported_level="raise")
        assert fetched(connection, text) == [(3,), (7,)], (target, text)
        for statement in ["DROP TABLE IF EXISTS kt", "CREATE TABLE kt (a INT, b TEXT, PRIMARY KEY (a) NOT DEFERRABLE)",
                          "CREATE INDEX kt_b ON kt (b text_pattern_ops)", "INSERT INTO kt VALUES (1, 'x')"]:
            for written in m.transpile(statement, read="postgres", write=target, unsupported_level="raise"):
                cursor.execute(written)
        with pytest.raises(Exception):
            cursor.execute("INSERT INTO kt VALUES (1, 'y')")
        if target == "postgres":
            connection.rollback()
    assert fetched(mariadb, "SELECT CAST(TIMESTAMP('2020-01-01 10:00:00') AS CHAR)") == [("2020-01-01 10:00:00",)]


# SingleStore's JSON_EXTRACT_JSON gives the JSON at its keys (a number an array's position) on
# each engine as the extraction it is written as.
def test_singlestore_json_extraction_gives_its_json_on_the_engines(m, postgres, duckdb, mariadb):
    import json
    import sqlite3

    sql = """SELECT JSON_EXTRACT_JSON(j, 'a', 1) AS x FROM (SELECT '{"a": [1, {"b": 2}]}' AS j) AS q"""
    runs = {"postgres": postgres, "duckdb": duckdb, "mysql": mariadb, "sqlite": sqlite3.connect(":memory:")}
    for target, connection in runs.items():
        source_sql = sql.replace("'{", "CAST('{").replace("}' AS j", "}' AS JSON) AS j") if target == "postgres" else sql
        [text] = m.transpile(source_sql, read="singlestore", write=target, unsupported_level="raise")
        [(value,)] = fetched(connection, text)
        assert (json.loads(value) if isinstance(value, str) else value) == {"b": 2}, (target, text)


# Spark's outer join without a condition pairs every row, and keeps a row an empty side meets:
# ON TRUE gives the same rows on the engines; a MERGE clause no row reaches changes none.
def test_mended_joins_and_merges_give_the_source_rows(m, postgres, duckdb):
    sql = ("SELECT a.x, b.y FROM (SELECT 1 AS x UNION ALL SELECT 2) AS a LEFT JOIN (SELECT 1 AS y WHERE 1 = 0) AS b "
           "ORDER BY a.x")
    merge = ("MERGE INTO mt USING (SELECT 1 AS a, 5 AS b) AS s ON mt.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b "
             "WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT (a, b) VALUES (s.a, s.b)")
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="spark", write=target, unsupported_level="raise")
        assert fetched(connection, text) == [(1, None), (2, None)], (target, text)
        cursor = connection.cursor()
        for statement in ["DROP TABLE IF EXISTS mt", "CREATE TABLE mt (a INT, b INT)", "INSERT INTO mt VALUES (1, 0)"]:
            cursor.execute(statement)
        [text] = m.transpile(merge, read="snowflake", write=target, unsupported_level="raise")
        cursor.execute(text)
        assert fetched(connection, "SELECT a, b FROM mt") == [(1, 5)], (target, text)
