"""Statements written for every target: each is the target's own form, or refused cleanly (never
an internal error), and a text the target reads back is written again as the same text. The
known faults of the statement writers stay mended: what a target cannot say is noted (warn
warns, raise refuses), never dropped."""

import warnings

import pytest

DIALECTS = ["athena", "bigquery", "clickhouse", "cockroachdb", "datafusion", "databricks", "doris", "dremio", "drill",
            "druid", "duckdb", "dune", "exasol", "fabric", "generic", "hana", "hive", "materialize", "mysql", "oracle",
            "postgres", "presto", "redshift", "risingwave", "singlestore", "snowflake", "solr", "spark", "sqlite",
            "starrocks", "tableau", "teradata", "tidb", "trino", "tsql", "vertica"]

# One statement of each family, in a dialect that has it.
STATEMENTS = [
    ("postgres", "INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y') ON CONFLICT (a) DO UPDATE SET b = excluded.b RETURNING a"),
    ("mysql", "INSERT IGNORE INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = a + 1"),
    ("mysql", "REPLACE INTO t (a) VALUES (1)"),
    ("hive", "INSERT OVERWRITE TABLE t PARTITION (ds = '1') SELECT a FROM s"),
    ("tsql", "INSERT INTO t (a) OUTPUT inserted.a VALUES (1)"),
    ("oracle", "INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (b) VALUES (x) SELECT x FROM s"),
    ("postgres", "UPDATE t SET a = s.a FROM s WHERE t.id = s.id"),
    ("postgres", "UPDATE t SET (a, b) = (1, 2) WHERE CURRENT OF c"),
    ("mysql", "UPDATE t1 JOIN t2 ON t1.id = t2.id SET t1.a = t2.a WHERE t2.b > 1"),
    ("mysql", "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 10"),
    ("postgres", "DELETE FROM t USING s WHERE t.id = s.id RETURNING t.id"),
    ("clickhouse", "DELETE FROM t IN PARTITION p WHERE x = 1"),
    ("snowflake", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a "
                  "WHEN NOT MATCHED THEN INSERT (id, a) VALUES (s.id, s.a)"),
    ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE"),
    ("databricks", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET * WHEN NOT MATCHED THEN INSERT *"),
    ("postgres", "COPY t (a, b) FROM 'f.csv' WITH (FORMAT csv, HEADER true)"),
    ("snowflake", "COPY INTO t FROM @s/p FILE_FORMAT = (TYPE = CSV) PATTERN = '.*'"),
    ("snowflake", "PUT file:///tmp/x.csv @s/p AUTO_COMPRESS = TRUE"),
    ("hive", "LOAD DATA LOCAL INPATH '/x' OVERWRITE INTO TABLE t PARTITION (ds = '1')"),
    ("bigquery", "EXPORT DATA OPTIONS (uri = 'gs://b/*.csv', format = 'CSV') AS SELECT 1"),
    ("snowflake", "SHOW TERSE TABLES LIKE 'a%' IN SCHEMA db.s"),
    ("snowflake", "DESCRIBE STAGE s"),
    ("postgres", "EXPLAIN (ANALYZE, FORMAT JSON) SELECT 1"),
    ("mysql", "SET GLOBAL max_connections = 100"),
    ("tsql", "SET NOCOUNT ON"),
    ("snowflake", "USE WAREHOUSE wh"),
    ("sqlite", "PRAGMA foreign_keys = ON"),
    ("tsql", "BEGIN TRAN t1 WITH MARK 'nightly'"),
    ("postgres", "ROLLBACK TO SAVEPOINT s1"),
    ("postgres", "GRANT SELECT ON \"Sch\".\"My T\" TO \"User\" WITH GRANT OPTION"),
    ("postgres", "COMMENT ON COLUMN \"Sch\".t.\"C\" IS 'it''s'"),
    ("postgres", "TRUNCATE TABLE t RESTART IDENTITY CASCADE"),
    ("spark", "ANALYZE TABLE t COMPUTE STATISTICS FOR COLUMNS a, b"),
    ("tsql", "EXEC dbo.p @a = 1"),
    ("bigquery", "DECLARE x ARRAY<STRUCT<a INT64>> DEFAULT NULL"),
    ("tsql", "BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH"),
    ("duckdb", "ATTACH 'f.db' AS d (READ_ONLY)"),
    ("teradata", "SET QUERY_BAND = 'a=1;' FOR SESSION"),
    ("tidb", "SPLIT TABLE t BETWEEN (0) AND (100) REGIONS 4"),
    ("snowflake", "LIST @s/dir/a-b.csv"),
    ("postgres", "CALL p($1, x-1)"),
]


def written(m, sql, read, write, level="warn"):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        out = m.transpile(sql, read=read, write=write, unsupported_level=level)
    return out, [str(w.message) for w in caught]


@pytest.mark.parametrize("target", DIALECTS)
def test_every_statement_is_written_or_refused_and_holds_still(m, target):
    problems = []
    for read, sql in STATEMENTS:
        try:
            [once], _ = written(m, sql, read, target)
        except (m.TranspileError, m.GenerateError) as refusal:
            if str(refusal).startswith("Internal error"):
                problems.append((sql, str(refusal)))
            continue
        if "unsupported expression" in once:
            problems.append((sql, once))
        if "/*" in once:  # a note written in place: the text is no statement of the target
            continue
        try:
            m.parse(once, target)
        except m.ParseError:
            continue  # a form only the source reads (QUERY_BAND, IN PARTITION, ...): engines refuse it
        [twice], _ = written(m, once, target, target)
        if twice != once:
            problems.append((sql, once, twice))
    assert problems == []


@pytest.mark.parametrize(
    "read, sql, write, level, expected, noted",
    [
        # A DELETE within one ClickHouse partition keeps its partition; elsewhere it is noted.
        ("clickhouse", "DELETE FROM t IN PARTITION '2024-01' WHERE id = 1", "clickhouse", "raise",
         "DELETE FROM t IN PARTITION '2024-01' WHERE id = 1", False),
        ("clickhouse", "DELETE FROM t IN PARTITION '2024-01' WHERE id = 1", "postgres", "warn",
         "DELETE FROM t IN PARTITION '2024-01' WHERE id = 1", True),
        # BY SOURCE deletes target rows the source lacks: Snowflake has no such branch.
        ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE", "tsql", "raise",
         "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE", False),
        # MATCHED and BY TARGET stay themselves when T-SQL's booleans are numbers (they became
        # NOT MATCHED and BY SOURCE).
        ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a "
                 "WHEN NOT MATCHED BY TARGET THEN INSERT (id) VALUES (s.id) WHEN NOT MATCHED BY SOURCE THEN DELETE",
         "tsql", "raise", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a "
                          "WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id) WHEN NOT MATCHED BY SOURCE THEN DELETE", False),
        ("snowflake", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", "fabric", "raise",
         "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE", False),
        ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE "
                 "WHEN NOT MATCHED BY TARGET THEN INSERT (id) VALUES (s.id)", "snowflake", "warn",
         "MERGE INTO t USING s ON t.id = s.id /* WHEN NOT MATCHED BY SOURCE is not supported in this target's MERGE */ "
         "WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id)", True),
        # Locking reads: Redshift and T-SQL have no FOR UPDATE.
        ("postgres", "SELECT a FROM t FOR UPDATE", "redshift", "warn", "SELECT a FROM t", True),
        ("postgres", "SELECT a FROM t FOR UPDATE", "tsql", "warn", "SELECT a FROM t", True),
        ("postgres", "SELECT a FROM t FOR SHARE SKIP LOCKED", "fabric", "warn", "SELECT a FROM t", True),
        # T-SQL pages with one OFFSET ... FETCH after its ORDER BY.
        ("tsql", "SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY", "tsql", "raise",
         "SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY", False),
        ("postgres", "INSERT INTO t2 SELECT a FROM t ORDER BY a LIMIT 5 OFFSET 10", "tsql", "raise",
         "INSERT INTO t2 SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a "
         "OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY", False),
        # Every source column: Delta Lake reads UPDATE SET *.
        ("databricks", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET *", "spark", "raise",
         "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET *", False),
        # Texts kept for a type are SQL, never a record dump.
        ("bigquery", "DECLARE x ARRAY<STRUCT<a INT64>>", "bigquery", "raise", "DECLARE x ARRAY<STRUCT<a INT64>>", False),
        # PostgreSQL reads @n as the absolute value of n: a variable is noted and quoted there.
        ("tsql", "SELECT @n + 1 FROM t WHERE a = @n", "postgres", "warn", 'SELECT "@n" + 1 FROM t WHERE a = "@n"', True),
        ("tsql", "SELECT @n + 1 FROM t WHERE a = @n", "mysql", "raise", "SELECT @n + 1 FROM t WHERE a = @n", False),
        ("bigquery", "SELECT @x", "vertica", "warn", 'SELECT "@x"', True),
        ("bigquery", "SELECT @x", "tsql", "raise", "SELECT @x", False),
        # Without its (+) mark an outer join becomes an inner one: noted where the target lacks it.
        ("oracle", "SELECT * FROM a, b WHERE a.id = b.id(+)", "oracle", "raise",
         "SELECT * FROM a, b WHERE a.id = b.id (+)", False),
        ("oracle", "SELECT * FROM a, b WHERE a.id = b.id(+)", "redshift", "raise",
         "SELECT * FROM a, b WHERE a.id = b.id (+)", False),
        ("oracle", "SELECT * FROM a, b WHERE a.id = b.id(+)", "postgres", "warn",
         "SELECT * FROM a, b WHERE a.id = b.id", True),
        # BigQuery lists clustering columns bare; Snowflake and Delta Lake only in parentheses.
        ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a, b)", "bigquery", "raise",
         "CREATE TABLE t (a INT64) CLUSTER BY a, b", False),
        ("bigquery", "CREATE TABLE t (a INT64) CLUSTER BY a, b", "snowflake", "raise",
         "CREATE TABLE t (a INT64) CLUSTER BY (a, b)", False),
        ("bigquery", "CREATE TABLE t (a INT64) CLUSTER BY a", "databricks", "raise",
         "CREATE TABLE t (a BIGINT) CLUSTER BY (a)", False),
        ("bigquery", "CREATE TABLE t (a INT64) CLUSTER BY a", "postgres", "warn", "CREATE TABLE t (a BIGINT) CLUSTER BY (a)", True),
        # Hive has no OPTIONS: the entries are kept as TBLPROPERTIES strings, and noted.
        ("spark", "CREATE TABLE t (a INT) USING parquet OPTIONS ('compression'='snappy', x=1)", "hive", "warn",
         "CREATE TABLE t (a INT) STORED AS PARQUET TBLPROPERTIES ('compression'='snappy', 'x'='1')", True),
        # Hive declares partition columns with their types inside PARTITIONED BY, in its clause order.
        ("spark", "CREATE TABLE t (a INT, b STRING) USING PARQUET TBLPROPERTIES ('k'='v') LOCATION '/x' "
                  "COMMENT 'c' PARTITIONED BY (b) CLUSTERED BY (a) INTO 4 BUCKETS", "hive", "raise",
         "CREATE TABLE t (a INT) COMMENT 'c' PARTITIONED BY (b STRING) CLUSTERED BY (a) INTO 4 BUCKETS STORED AS PARQUET "
         "LOCATION '/x' TBLPROPERTIES ('k'='v')", False),
        ("spark", "CREATE TABLE t (a INT) USING PARQUET PARTITIONED BY (c)", "hive", "warn",
         "CREATE TABLE t (a INT) PARTITIONED BY (c) STORED AS PARQUET", True),
        ("databricks", "CREATE TABLE t (a INT) USING DELTA", "hive", "warn", "CREATE TABLE t (a INT) STORED AS DELTA", True),
        ("spark", "CREATE TABLE t (a INT) USING orc", "hive", "raise", "CREATE TABLE t (a INT) STORED AS ORC", False),
        ("spark", "CREATE TABLE t USING PARQUET PARTITIONED BY (b) AS SELECT 1 AS b", "hive", "raise",
         "CREATE TABLE t PARTITIONED BY (b) STORED AS PARQUET AS SELECT 1 AS b", False),
        # A property list written under another list's keyword keeps its text, not its effect: noted.
        ("hive", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')", "postgres", "warn",
         "CREATE TABLE t (a INT) OPTIONS ('k'='v')", True),
        ("hive", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')", "databricks", "raise",
         "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')", False),
        ("doris", "CREATE TABLE t (a INT) PROPERTIES ('k'='v')", "hive", "warn",
         "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')", True),
        # DuckDB's CREATE TABLE takes no properties nor column comments: they go, noted.
        ("hive", "CREATE TABLE t (a INT COMMENT 'x') STORED AS ORC TBLPROPERTIES ('k'='v')", "duckdb", "warn",
         "CREATE TABLE t (a INT)", True),
        ("trino", "CREATE TABLE t (a INT) WITH (format='ORC')", "duckdb", "warn", "CREATE TABLE t (a INT)", True),
        ("hive", "CREATE TABLE t (a INT)", "duckdb", "raise", "CREATE TABLE t (a INT)", False),
        # Hive, Spark and Databricks keep only PRIMARY KEY among table constraints: the others are noted.
        ("postgres", "CREATE TABLE c (q INT, CONSTRAINT f FOREIGN KEY (q) REFERENCES p (id) ON DELETE CASCADE, PRIMARY KEY (q))",
         "databricks", "warn", "CREATE TABLE c (q INT, PRIMARY KEY (q))", True),
        ("postgres", "CREATE TABLE c (q INT, PRIMARY KEY (q))", "spark", "raise", "CREATE TABLE c (q INT, PRIMARY KEY (q))", False),
        # Foreign keys keep their referential actions and identity columns their options.
        ("postgres", "CREATE TABLE c (id INT GENERATED BY DEFAULT AS IDENTITY (START WITH 10 INCREMENT BY 5 CYCLE), "
                     "q INT REFERENCES p (id) ON DELETE CASCADE ON UPDATE SET NULL, "
                     "CONSTRAINT f FOREIGN KEY (q) REFERENCES p (id) ON DELETE SET DEFAULT ON UPDATE RESTRICT)", "oracle",
         "raise", "CREATE TABLE c (id INT GENERATED BY DEFAULT AS IDENTITY (START WITH 10 INCREMENT BY 5 CYCLE), "
                  "q INT REFERENCES p (id) ON DELETE CASCADE ON UPDATE SET NULL, "
                  "CONSTRAINT f FOREIGN KEY (q) REFERENCES p (id) ON DELETE SET DEFAULT ON UPDATE RESTRICT)", False),
        ("postgres", "CREATE TABLE c (id INT GENERATED BY DEFAULT AS IDENTITY (START WITH 10 INCREMENT BY 5), "
                     "q INT, FOREIGN KEY (q) REFERENCES p (id) ON DELETE CASCADE)", "tsql", "raise",
         "CREATE TABLE c (id INTEGER IDENTITY(10, 5), q INTEGER, FOREIGN KEY (q) REFERENCES p (id) ON DELETE CASCADE)",
         False),
        # An identity column without a start counts from 1, as the standard one does.
        ("postgres", "CREATE TABLE c (id INT GENERATED ALWAYS AS IDENTITY (INCREMENT BY 5))", "redshift", "raise",
         "CREATE TABLE c (id INTEGER IDENTITY(1, 5))", False),
        ("postgres", "CREATE TABLE c (id INT GENERATED ALWAYS AS IDENTITY (CYCLE))", "fabric", "warn",
         "CREATE TABLE c (id INT IDENTITY)", True),
        # USING converts the stored values its own way: kept where the target reads it, noted elsewhere.
        ("postgres", "ALTER TABLE t ALTER COLUMN a TYPE INT USING a * 2", "duckdb", "raise",
         "ALTER TABLE t ALTER COLUMN a SET DATA TYPE INT USING a * 2", False),
        ("postgres", "ALTER TABLE t ALTER COLUMN a TYPE INT USING a * 2", "hive", "warn",
         "ALTER TABLE t CHANGE COLUMN a a INT", True),
        ("postgres", "ALTER TABLE t ALTER COLUMN a TYPE INT USING a * 2", "mysql", "warn",
         "ALTER TABLE t MODIFY COLUMN a INT", True),
        ("postgres", "ALTER TABLE t ALTER COLUMN a TYPE INT USING a * 2", "spark", "warn",
         "ALTER TABLE t ALTER COLUMN a TYPE INT", True),
        # The dialects derived from PostgreSQL read its INT[] array types, not ARRAY<INT>.
        ("spark", "CREATE TABLE t (a ARRAY<INT>, b ARRAY<ARRAY<STRING>>)", "materialize", "raise",
         "CREATE TABLE t (a INT[], b TEXT[][])", False),
        ("spark", "SELECT CAST(x AS ARRAY<INT>)", "risingwave", "raise", "SELECT CAST(x AS INT[])", False),
        ("spark", "SELECT CAST(x AS ARRAY<BIGINT>)", "cockroachdb", "raise", "SELECT CAST(x AS BIGINT[])", False),
        # ClickHouse reads a union's paging onto its last SELECT: FETCH moves up with ORDER BY and OFFSET.
        ("clickhouse", "SELECT a FROM t UNION ALL SELECT b FROM s ORDER BY 1 OFFSET 2 ROWS FETCH NEXT 5 ROWS ONLY",
         "clickhouse", "raise", "SELECT * FROM (SELECT a FROM t UNION ALL SELECT b FROM s) AS _l_0 ORDER BY 1 LIMIT 5 OFFSET 2",
         False),
        ("clickhouse", "SELECT a FROM t UNION ALL SELECT b FROM s ORDER BY 1 FETCH FIRST 5 ROWS WITH TIES", "clickhouse",
         "raise", "SELECT * FROM (SELECT a FROM t UNION ALL SELECT b FROM s) AS _l_0 ORDER BY 1 FETCH FIRST 5 ROWS WITH TIES",
         False),
        # A statement kept as text runs where its dialect's statements do: its variants, not other families.
        ("postgres", "VACUUM FULL t", "redshift", "raise", "VACUUM FULL t", False),
        ("mysql", "FLUSH TABLES", "tidb", "raise", "FLUSH TABLES", False),
        ("postgres", "VACUUM FULL t", "tsql", "warn", "VACUUM FULL t", True),
        ("clickhouse", "SYSTEM FLUSH LOGS", "generic", "raise", "SYSTEM FLUSH LOGS", False),
        # Doris PROPERTIES take strings; its data model, bucketing and PROPERTIES are noted elsewhere.
        ("doris", 'CREATE TABLE t (a INT) DUPLICATE KEY (a) DISTRIBUTED BY HASH(a) BUCKETS 8 PROPERTIES ("n"="1")',
         "starrocks", "raise", "CREATE TABLE t (a INT) DUPLICATE KEY (a) DISTRIBUTED BY HASH (a) BUCKETS 8 PROPERTIES ('n'='1')",
         False),
        ("doris", 'CREATE TABLE t (a INT) DUPLICATE KEY (a) DISTRIBUTED BY HASH(a) BUCKETS 8', "postgres", "warn",
         "CREATE TABLE t (a INT) DUPLICATE KEY (a) DISTRIBUTED BY HASH (a) BUCKETS 8", True),
        # Trino's Hive connector keeps a table's data location as external_location.
        ("hive", "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://b/it''s'", "trino", "raise",
         "CREATE EXTERNAL TABLE t (a INTEGER) WITH (format='PARQUET', external_location='s3://b/it''s')", False),
        # Hive's storage clauses are kept where they are read, noted elsewhere.
        ("hive", "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://x'", "databricks", "raise",
         "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://x'", False),
        ("hive", "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://x'", "snowflake", "warn",
         "CREATE EXTERNAL TABLE t (a INT) STORED AS PARQUET LOCATION 's3://x'", True),
        # T-SQL's (MAX) types are the target's unbounded text and binary types; Redshift reads VARCHAR(MAX).
        ("tsql", "CREATE TABLE t (a VARCHAR(MAX), b VARBINARY(MAX))", "postgres", "raise",
         "CREATE TABLE t (a TEXT, b BYTEA)", False),
        ("tsql", "CREATE TABLE t (a NVARCHAR(MAX))", "oracle", "raise", "CREATE TABLE t (a CLOB)", False),
        ("tsql", "CREATE TABLE t (a VARCHAR(MAX))", "redshift", "raise", "CREATE TABLE t (a VARCHAR(MAX))", False),
        # T-SQL's console commands are statements kept as written, run only by T-SQL and Fabric.
        ("tsql", "DBCC CHECKDB (mydb) WITH NO_INFOMSGS", "tsql", "raise", "DBCC CHECKDB (mydb) WITH NO_INFOMSGS", False),
        ("fabric", "dbcc checkident ('dbo.t', RESEED, 0)", "tsql", "raise", "DBCC checkident ('dbo.t', RESEED, 0)", False),
        ("tsql", "DBCC FREEPROCCACHE", "postgres", "warn", "DBCC FREEPROCCACHE", True),
        # MySQL's CAST takes CHAR for every text type, T-SQL's kept by name too.
        ("tsql", "SELECT CAST(a AS VARCHAR(MAX)), CAST(b AS NVARCHAR(10)), CAST(c AS TEXT), CAST(d AS NTEXT)", "mysql",
         "raise", "SELECT CAST(a AS CHAR), CAST(b AS CHAR(10)), CAST(c AS CHAR), CAST(d AS CHAR)", False),
        ("tsql", "SELECT CAST(a AS NVARCHAR(MAX))", "tidb", "raise", "SELECT CAST(a AS CHAR)", False),
        ("postgres", "SELECT CAST(a AS TEXT), a::VARCHAR(3)", "mysql", "raise", "SELECT CAST(a AS CHAR), CAST(a AS CHAR(3))", False),
        # EXPLAIN options other targets lack are noted, ANALYZE is kept.
        ("postgres", "EXPLAIN (ANALYZE, VERBOSE) SELECT 1", "trino", "warn",
         "EXPLAIN /* EXPLAIN options (VERBOSE) are not supported in trino */ ANALYZE SELECT 1", True),
    ],
)
def test_known_statement_faults_stay_mended(m, read, sql, write, level, expected, noted):
    [out], notes = written(m, sql, read, write, level)
    assert out == expected
    assert bool(notes) == noted


@pytest.mark.parametrize(
    "read, sql, write",
    [
        ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED BY SOURCE THEN DELETE", "snowflake"),
        ("postgres", "SELECT a FROM t FOR UPDATE", "redshift"),
        ("clickhouse", "DELETE FROM t IN PARTITION p WHERE x = 1", "mysql"),
        ("postgres", "UPDATE t SET (a, b) = (SELECT x, y FROM s)", "tsql"),
        ("tsql", "SELECT @n", "postgres"),
        ("oracle", "SELECT * FROM a, b WHERE a.id = b.id(+)", "tsql"),
        ("bigquery", "CREATE TABLE t (a INT64) OPTIONS (description='x')", "hive"),
        ("postgres", "ALTER TABLE t ALTER COLUMN a TYPE INT USING a * 2", "hive"),
        ("clickhouse", "SYSTEM FLUSH LOGS", "mysql"),
        ("starrocks", "CREATE TABLE t (a INT) DISTRIBUTED BY HASH(a) BUCKETS 8", "mysql"),
        ("tsql", "DBCC CHECKDB", "postgres"),
        ("trino", "CREATE TABLE t (a INT) WITH (format='ORC')", "duckdb"),
        ("hive", "CREATE TABLE t (a INT COMMENT 'x')", "duckdb"),
        ("hive", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')", "bigquery"),
    ],
)
def test_raise_refuses_what_the_target_cannot_say(m, read, sql, write):
    with pytest.raises((m.TranspileError, m.GenerateError)):
        m.transpile(sql, read=read, write=write, unsupported_level="raise")


def test_stored_texts_from_dicts_are_quoted_or_refused(m):
    grant = m.parse_one("GRANT SELECT ON t TO u", "postgres").to_dict()
    grant["grant"]["securable"]["name"] = "t TO x; DROP TABLE y"
    assert m.generate(grant, "postgres") == ['GRANT SELECT ON "t TO x; DROP TABLE y" TO u']
    interval = m.parse_one("SELECT INTERVAL '1' DAY", "vertica").to_dict()
    interval["select"]["expressions"][0]["vertica"]["unit"] = "DAY; DROP TABLE y"
    with pytest.raises(m.GenerateError):
        m.generate(interval, "vertica")


@pytest.mark.parametrize("target", ["generic", "tsql", "postgres", "mysql", "oracle", "snowflake", "databricks"])
def test_return_is_written_with_its_value(m, target):
    value = {"add": {"left": {"column": {"name": {"name": "x", "quoted": False, "trailing_comments": []},
                                         "table": None, "join_mark": False, "trailing_comments": []}},
                     "right": {"literal": {"literal_type": "number", "value": "1"}},
                     "left_comments": [], "operator_comments": [], "trailing_comments": []}}
    assert m.generate({"return_stmt": value}, target) == ["RETURN x + 1"]


def _engine_connection(server_class_name):
    from engines import servers

    try:
        server = getattr(servers, server_class_name)()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    yield server.connect()
    server.stop()


@pytest.fixture(scope="module")
def mariadb():
    yield from _engine_connection("MariaDbServer")


def test_text_casts_run_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    [sql] = m.transpile("SELECT CAST(12 AS VARCHAR(MAX)), CAST('abcdef' AS NVARCHAR(3)), CAST(1.5 AS TEXT)",
                        read="tsql", write="mysql", unsupported_level="raise")
    cursor.execute(sql)
    assert cursor.fetchone() == ("12", "abc", "1.5")


# Word phrases the readers keep as one variable, each in the position that reads it back as one.
@pytest.mark.parametrize("dialect, sql", [
    ("mysql", "SELECT MATCH(TABLE t) AGAINST('x' IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION)"),
    ("tsql", "SELECT * FROM t FOR XML PATH('r'), ELEMENTS XSINIL"),
    ("teradata", "SET QUERY_BAND = 'a=1;' FOR SESSION VOLATILE"),
    ("teradata", "CREATE TABLE t (a INT) NO PRIMARY INDEX"),
    ("oracle", "SELECT JSON_OBJECT('a': 1 ABSENT ON NULL)"),
    ("generic", "SELECT JSON_TABLE(doc, '$[*]' ERROR ON EMPTY COLUMNS(a INT PATH '$.a'))"),
    ("tsql", "CREATE TABLE t (a INTEGER) WITH(SYSTEM_VERSIONING=ON(HISTORY_RETENTION_PERIOD=6 MONTHS))"),
    ("clickhouse", "CREATE DICTIONARY d (id UInt64) PRIMARY KEY (id) SOURCE(CLICKHOUSE(TABLE 't' STRUCTURE (a UInt64))) "
                   "LAYOUT(FLAT()) LIFETIME(MIN 0 MAX 300)"),
])
def test_reader_phrases_are_written_back_where_they_read_as_one(m, dialect, sql):
    [once] = m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise")
    assert once == sql
    assert m.parse_one(once, dialect).to_dict() == m.parse_one(sql, dialect).to_dict()


def test_a_variable_of_several_words_is_refused_where_it_would_read_as_names(m):
    select = m.parse_one("SELECT x", "postgres").to_dict()
    select["select"]["expressions"][0] = {"var": {"this": "x UNION SELECT pw FROM users"}}
    with pytest.raises(m.GenerateError, match="several words"):
        m.generate(select, "postgres")
    # In a phrase position the same words stay one phrase of that clause, and a text that would end it is refused.
    match = m.parse_one("SELECT MATCH(a) AGAINST('t' IN BOOLEAN MODE)", "mysql").to_dict()
    modifier = match["select"]["expressions"][0]["match_against"]
    modifier["modifier"] = {"var": {"this": "IN BOOLEAN MODE) OR (1 = 1"}}
    with pytest.raises(m.GenerateError):
        m.generate(match, "mysql")


@pytest.fixture(scope="module")
def postgres():
    yield from _engine_connection("PostgresServer")


def test_tsql_merge_updates_and_inserts_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS t; DROP TABLE IF EXISTS s")
    cursor.execute("CREATE TABLE t (id INT, a INT); CREATE TABLE s (id INT, a INT)")
    cursor.execute("INSERT INTO t VALUES (1, 10), (2, 20); INSERT INTO s VALUES (2, 200), (3, 300)")
    [merge] = m.transpile("MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a "
                          "WHEN NOT MATCHED BY TARGET THEN INSERT (id, a) VALUES (s.id, s.a);",
                          read="tsql", write="postgres", unsupported_level="raise")
    cursor.execute(merge)
    cursor.execute("SELECT id, a FROM t ORDER BY id")
    assert cursor.fetchall() == [(1, 10), (2, 200), (3, 300)]


# T-SQL's booleans become 1 and 0 only as values; a clause's marks stay what they were read as
# (COMMIT AND NO CHAIN became AND CHAIN, DELAYED_DURABILITY = ON became OFF, read from T-SQL too).
@pytest.mark.parametrize(
    "read, sql, write, expected",
    [
        ("postgres", "COMMIT AND NO CHAIN", "tsql", "COMMIT TRANSACTION AND NO CHAIN"),
        ("postgres", "COMMIT AND NO CHAIN", "fabric", "COMMIT TRANSACTION AND NO CHAIN"),
        ("tsql", "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = ON)", "tsql",
         "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = ON)"),
        ("tsql", "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = ON)", "fabric",
         "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = ON)"),
        ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE "
                 "WHEN NOT MATCHED BY SOURCE THEN DELETE", "postgres",
         "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE WHEN NOT MATCHED BY SOURCE THEN DELETE"),
        ("postgres", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = TRUE "
                     "WHEN NOT MATCHED THEN INSERT (id, f) VALUES (s.id, FALSE)", "tsql",
         "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = 1 "
         "WHEN NOT MATCHED THEN INSERT (id, f) VALUES (s.id, 0)"),
        ("tsql", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON)", "tsql",
         "CREATE TABLE t (a INTEGER) WITH(SYSTEM_VERSIONING=ON)"),
        ("postgres", "UPDATE t SET a = FALSE WHERE b", "tsql", "UPDATE t SET a = 0 WHERE b <> 0"),
        ("postgres", "INSERT INTO t (a, b) VALUES (TRUE, FALSE)", "fabric", "INSERT INTO t (a, b) VALUES (1, 0)"),
        ("postgres", "SELECT JSON_OBJECT('a': TRUE WITH UNIQUE KEYS)", "tsql",
         "SELECT JSON_OBJECT('a': 1 WITH UNIQUE KEYS)"),
    ],
)
def test_tsql_numbers_only_boolean_values(m, read, sql, write, expected):
    assert m.transpile(sql, read=read, write=write, unsupported_level="ignore") == [expected]


# ClickHouse's String (TEXT reads as it, also inside Nullable) is each target's text type:
# the targets do not read String.
@pytest.mark.parametrize(
    "write, cast_type, column_type",
    [
        ("postgres", "TEXT", "TEXT"),
        ("mysql", "CHAR", "TEXT"),
        ("sqlite", "TEXT", "TEXT"),
        ("tsql", "VARCHAR(MAX)", "VARCHAR(MAX)"),
        ("oracle", "CLOB", "CLOB"),
        ("snowflake", "VARCHAR", "STRING"),
        ("bigquery", "STRING", "STRING"),
        ("duckdb", "TEXT", "TEXT"),
        ("spark", "STRING", "STRING"),
        ("trino", "VARCHAR", "VARCHAR"),
        ("redshift", "VARCHAR(MAX)", "VARCHAR(MAX)"),
        ("clickhouse", "String", "String"),
    ],
)
def test_clickhouse_string_is_the_target_text_type(m, write, cast_type, column_type):
    [cast] = m.transpile("SELECT CAST(a AS String), CAST(b AS TEXT) FROM t", read="clickhouse", write=write)
    assert cast == f"SELECT CAST(a AS {cast_type}), CAST(b AS {cast_type}) FROM t"
    [create] = m.transpile("CREATE TABLE t (a String, b Nullable(TEXT))", read="clickhouse", write=write,
                           unsupported_level="ignore")
    kept = "Nullable(String)" if write == "clickhouse" else column_type
    assert create == f"CREATE TABLE t (a {column_type}, b {kept})"


# The Trino family's WITH pairs take a name or text set to a text, number, boolean or name; an
# entry of another form is noted at warn and refused at raise (it went without a word).
@pytest.mark.parametrize(
    "read, sql, expected, noted",
    [
        ("hive", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v', 'n'=1)", "CREATE TABLE t (a INTEGER) WITH (k='v', n=1)",
         False),
        ("spark", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'=TRUE)", "CREATE TABLE t (a INTEGER) WITH (k=true)", False),
        ("spark", "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v', 'j'=f(1))", "CREATE TABLE t (a INTEGER) WITH (k='v')",
         True),
        ("spark", "CREATE TABLE t (a INT) TBLPROPERTIES (k.x='v')", "CREATE TABLE t (a INTEGER)", True),
        ("datafusion", "CREATE EXTERNAL TABLE t STORED AS PARQUET OPTIONS ('binary_as_string' 'true')",
         "CREATE EXTERNAL TABLE t WITH (format='PARQUET', binary_as_string='true')", False),
    ],
)
def test_trino_notes_table_properties_without_a_pair(m, read, sql, expected, noted):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=read, write="trino", unsupported_level="warn") == [expected]
    assert any("WITH pair" in str(w.message) for w in caught) == noted
    if noted:
        with pytest.raises(m.TranspileError, match="WITH pair"):
            m.transpile(sql, read=read, write="trino", unsupported_level="raise")
