"""Scripts that mix DDL, DML, session statements and queries: one tree per statement, in order,
each written back as the statement it was; statements kept as text keep their text; malformed
statements fail with the exact message and position."""

import pytest

POSTGRES_SCRIPT = [
    ("SetStatement", "SET search_path = app"),
    ("CreateTable", "CREATE TABLE orders (id INT PRIMARY KEY, customer TEXT NOT NULL, amount DECIMAL(10, 2))"),
    ("Transaction", "BEGIN"),
    ("Insert", "INSERT INTO orders (id, customer, amount) VALUES (1, 'it''s', 9.5), (2, 'b', 3) "
               "ON CONFLICT(id) DO UPDATE SET amount = excluded.amount RETURNING id"),
    ("Update", "UPDATE orders SET amount = amount * 2 FROM promos AS p WHERE orders.id = p.id"),
    ("Delete", "DELETE FROM orders USING archived AS a WHERE orders.id = a.id RETURNING *"),
    ("Commit", "COMMIT"),
    ("Select", "SELECT customer, SUM(amount) AS total FROM orders GROUP BY customer ORDER BY total DESC LIMIT 10"),
    ("Comment", "COMMENT ON TABLE orders IS 'customer orders'"),
    ("Grant", "GRANT SELECT, INSERT ON TABLE orders TO analyst"),
    ("Truncate", "TRUNCATE TABLE staging RESTART IDENTITY"),
    ("Command", "VACUUM ANALYZE orders"),
    ("Copy", "COPY orders TO 'out.csv' WITH (FORMAT csv, HEADER TRUE)"),
]

SNOWFLAKE_SCRIPT = [
    ("Use", "USE WAREHOUSE wh"),
    ("Use", "USE SCHEMA db.sch"),
    ("AlterSession", "ALTER SESSION SET TIMEZONE = 'UTC'"),
    ("Raw", "CREATE OR REPLACE STAGE s URL='s3://b/p/' FILE_FORMAT=(FORMAT_NAME=my_csv)"),
    ("Copy", "COPY INTO orders FROM @s/2024/ PATTERN = '.*csv'"),
    ("Merge", "MERGE INTO orders AS t USING staging AS s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.amount = s.amount "
              "WHEN NOT MATCHED THEN INSERT (id, amount) VALUES (s.id, s.amount)"),
    ("Show", "SHOW TABLES LIKE 'ord%' IN SCHEMA db.sch"),
    ("Select", "SELECT * FROM orders"),
]

TSQL_SCRIPT = [
    ("SetStatement", "SET NOCOUNT ON"),
    ("TryCatch", "BEGIN TRY INSERT INTO t (a) OUTPUT inserted.a VALUES (1); END TRY BEGIN CATCH PRINT 'failed'; END CATCH"),
    ("DropTable", "IF NOT OBJECT_ID('dbo.t', 'U') IS NULL BEGIN DROP TABLE dbo.t; END"),
    ("Execute", "EXECUTE dbo.refresh @mode = 1"),
    ("Select", "SELECT TOP 5 * FROM t"),
]


MYSQL_SCRIPT = [
    ("Use", "USE shop"),
    ("SetStatement", "SET NAMES utf8mb4"),
    ("CreateTable", "CREATE TABLE IF NOT EXISTS items (id INT NOT NULL AUTO_INCREMENT, sku VARCHAR(20) NOT NULL, "
                    "qty INT DEFAULT 0, PRIMARY KEY (id), UNIQUE ux_sku (sku))"),
    ("Insert", "INSERT INTO items (sku, qty) VALUES ('a-1', 3), ('b''2', 5) AS new ON DUPLICATE KEY UPDATE qty = new.qty"),
    ("Update", "UPDATE items JOIN stock AS s ON items.sku = s.sku SET items.qty = s.qty WHERE s.qty > 0"),
    ("Delete", "DELETE FROM items WHERE qty = 0 ORDER BY id LIMIT 100"),
    ("Insert", "REPLACE INTO items (id, sku) VALUES (7, 'c')"),
    ("Show", "SHOW TABLES FROM shop LIKE 'it%'"),
    ("Grant", "GRANT SELECT, INSERT ON shop.* TO 'app'@'%'"),
    ("Command", "LOCK TABLES items WRITE"),
    ("Select", "SELECT sku, SUM(qty) AS total FROM items GROUP BY sku HAVING SUM(qty) > 1"),
    ("Command", "UNLOCK TABLES"),
    ("Command", "OPTIMIZE TABLE items"),
]

DATABRICKS_SCRIPT = [
    ("Use", "USE CATALOG main"),
    ("SetStatement", "SET spark.sql.shuffle.partitions = 8"),
    ("CreateTable", "CREATE TABLE IF NOT EXISTS events (id BIGINT, ts TIMESTAMP, kind STRING) USING DELTA "
                    "PARTITIONED BY (kind)"),
    ("Copy", "COPY INTO events FROM 's3://bucket/events/' FILEFORMAT = JSON"),
    ("Merge", "MERGE INTO events AS t USING updates AS u ON t.id = u.id WHEN MATCHED THEN UPDATE SET * "
              "WHEN NOT MATCHED THEN INSERT *"),
    ("Insert", "INSERT OVERWRITE TABLE events PARTITION(kind = 'click') SELECT id, ts FROM staged"),
    ("Analyze", "ANALYZE TABLE events COMPUTE STATISTICS FOR COLUMNS id, ts"),
    ("Describe", "DESCRIBE HISTORY events"),
    ("Select", "SELECT kind, COUNT(*) AS n FROM events WHERE ts >= '2024-01-01' GROUP BY kind"),
    ("Cache", "CACHE TABLE recent AS SELECT * FROM events WHERE ts > CURRENT_DATE() - 7"),
    ("Command", "OPTIMIZE events ZORDER BY (ts)"),
]


@pytest.mark.parametrize(
    "dialect, script",
    [("postgres", POSTGRES_SCRIPT), ("snowflake", SNOWFLAKE_SCRIPT), ("tsql", TSQL_SCRIPT), ("mysql", MYSQL_SCRIPT),
     ("databricks", DATABRICKS_SCRIPT)],
)
def test_script_gives_one_tree_per_statement_in_order(m, dialect, script):
    text = ";\n".join(sql for _, sql in script) + ";"
    statements = m.parse(text, dialect)
    assert [type(s).__name__ for s in statements] == [kind for kind, _ in script]
    assert [s.sql(dialect) for s in statements] == [sql for _, sql in script]
    for s in statements:
        again = m.parse_one(s.sql(dialect), dialect)
        assert again.sql(dialect) == s.sql(dialect)


def test_clickhouse_keeps_unmodelled_statements_as_written(m):
    script = "SET max_threads = 8;\nSHOW   TABLES /* all */ FROM db;\nINSERT INTO events (id) VALUES (1);\n" \
             "SYSTEM FLUSH LOGS;\nDELETE FROM events IN PARTITION '2024-01' WHERE id = 1"
    statements = m.parse(script, "clickhouse")
    assert [type(s).__name__ for s in statements] == ["Command", "Command", "Insert", "Command", "Delete"]
    assert [s.args["this"] for s in statements if type(s).__name__ == "Command"] == [
        "SET max_threads = 8", "SHOW   TABLES /* all */ FROM db", "SYSTEM FLUSH LOGS"]
    assert statements[-1].sql("clickhouse") == "DELETE FROM events IN PARTITION '2024-01' WHERE id = 1"


def test_statement_fields_reach_python(m):
    insert = m.parse_one("INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE a = 3", "mysql")
    d = insert.to_dict()["insert"]
    assert [c["name"] for c in d["columns"]] == ["a", "b"]
    assert d["on_conflict"]["on_conflict"]["duplicate"] == {"boolean": {"value": True}}
    show = m.parse_one("SHOW TERSE TABLES LIKE 'a%' IN SCHEMA db.s LIMIT 5", "snowflake")
    assert (show.args["this"], show.args["terse"], show.args["scope_kind"]) == ("TABLES", True, "SCHEMA")
    use = m.parse_one("USE SECONDARY ROLES r1, r2", "snowflake")
    assert use.to_dict()["use"]["kind"] == "SecondaryRoles"


@pytest.mark.parametrize(
    "sql, dialect, message",
    [
        ("INSERT t VALUES (1)", None,
         "Parse error at line 1, column 9: Expected Into, got Var ('t') near [INSERT t VALUES (1]"),
        ("UPDATE t a = 1", None, "Parse error at line 1, column 13: Expected Set, got Eq ('=') near [UPDATE t a = 1]"),
        ("MERGE INTO t s ON a", None, "Parse error at line 1, column 18: Expected USING in MERGE statement"),
        ("SELECT 1;\nREVOKE GRANT SELECT ON t FROM u", None,
         "Parse error at line 2, column 20: Expected OPTION after GRANT in REVOKE"),
        ("COMMENT ON t IS 'x'", "postgres", "Parse error at line 1, column 20: Expected IS in COMMENT ON statement"),
        ("SET SESSION AUTHORIZATION;", "postgres",
         "Parse error at line 1, column 27: Expected user name or DEFAULT after SET SESSION AUTHORIZATION"),
        ("COPY INTO t FROM @s SKIP_HEADER = -1", "snowflake",
         "Parse error at line 1, column 36: Expected value for COPY parameter"),
        ("BEGIN TRY SELECT 1;", "tsql", "Parse error at line 1, column 20: Expected END TRY"),
        ("DECLARE;", "tsql", "Parse error at line 1, column 9: Failed to parse DECLARE statement"),
    ],
)
def test_malformed_statements_fail_with_exact_text_and_position(m, sql, dialect, message):
    with pytest.raises(m.ParseError) as e:
        m.parse(sql, dialect)
    assert str(e.value) == message


def test_a_script_with_comments_and_line_breaks_keeps_each_statement_whole(m):
    script = (
        "-- nightly load\n"
        "BEGIN;\n"
        "COPY staging FROM '/data/orders.csv'\n    WITH (FORMAT csv, HEADER true);\n"
        "INSERT INTO orders\nSELECT * FROM staging\nON CONFLICT DO NOTHING;\n"
        "VACUUM   (VERBOSE)   orders; -- tidy\n"
        "SAVEPOINT before_delete;\n"
        "DELETE FROM staging WHERE CURRENT OF cur;\n"
        "UPDATE orders SET (status, updated) = ('done', now()) WHERE id = $1;\n"
        "COMMIT;\n"
    )
    statements = m.parse(script, "postgres")
    assert [type(s).__name__ for s in statements] == [
        "Annotated", "Copy", "Insert", "Annotated", "Command", "Delete", "Update", "Commit"]
    # BEGIN has no place for the comment before it: it is kept after the statement.
    assert statements[0].sql("postgres") == "BEGIN /* nightly load */"
    # The comment after a ";" stays with the statement before it.
    assert statements[3].sql("postgres") == "VACUUM (VERBOSE) orders /* tidy */"
    # Commands keep their tokens as written (runs of blanks become one blank).
    assert [statements[3].args["this"].args["this"], statements[4].args["this"]] == [
        "VACUUM (VERBOSE) orders", "SAVEPOINT before_delete"]
    assert [s.sql("postgres") for s in statements][1:3] + [s.sql("postgres") for s in statements][5:7] == [
        "COPY staging FROM '/data/orders.csv' WITH (FORMAT csv, HEADER TRUE)",
        "INSERT INTO orders SELECT * FROM staging ON CONFLICT DO NOTHING",
        "DELETE FROM staging WHERE CURRENT OF cur",
        "UPDATE orders SET (status, updated) = ('done', NOW()) WHERE id = $1",
    ]


# A comment is no statement: its own ";" reads as nothing, and the statements around it are
# kept whole (";" alone is an error still).
@pytest.mark.parametrize("sql, written", [
    ("/* a */;", []),
    ("/* a */;;", []),
    ("-- a\n;\n", []),
    ("CREATE TABLE t (a INT);\n/* a */;", ["CREATE TABLE t (a INT) /* a */"]),
    ("/* a */;\nCREATE TABLE t (a INT);", ["CREATE TABLE t (a INT) /* a */"]),
])
def test_a_comment_alone_before_its_semicolon_is_no_statement(m, sql, written):
    assert m.transpile(sql, read="mysql", write="mysql") == written


# A T-SQL trigger's or procedure's body without BEGIN ... END runs to the end of the batch:
# its ";"s do not end the statement. A body in BEGIN ... END ends at its END.
BATCH_BODIES = [
    ("tsql", "CREATE TRIGGER some_trigger ON some_table FOR INSERT AS DECLARE @var INT; "
             "RAISERROR('Trigger fired', 10, 1);",
     ["CREATE TRIGGER some_trigger ON some_table FOR INSERT AS DECLARE @var INT; RAISERROR('Trigger fired', 10, 1)"]),
    ("fabric", "CREATE OR ALTER TRIGGER tr ON t WITH EXECUTE AS CALLER AFTER INSERT AS SET NOCOUNT ON;\n"
               "INSERT INTO log SELECT * FROM inserted;;",
     ["CREATE OR ALTER TRIGGER tr ON t WITH EXECUTE AS CALLER AFTER INSERT AS SET NOCOUNT ON;\n"
      "INSERT INTO log SELECT * FROM inserted"]),
    ("tsql", "CREATE TRIGGER tr ON t AFTER INSERT AS BEGIN SELECT 1; END; SELECT 2",
     ["CREATE TRIGGER tr ON t AFTER INSERT AS BEGIN SELECT 1; END", "SELECT 2"]),
    ("tsql", "CREATE PROCEDURE p AS SELECT 1; SELECT 2;", ["CREATE PROCEDURE p AS BEGIN SELECT 1; SELECT 2; END"]),
    ("tsql", "CREATE PROCEDURE p @a INT AS SELECT @a", ["CREATE PROCEDURE p @a INTEGER AS SELECT @a"]),
    ("tsql", "CREATE PROCEDURE p AS BEGIN SELECT 1; END; SELECT 2", ["CREATE PROCEDURE p AS BEGIN SELECT 1; END", "SELECT 2"]),
    # Elsewhere the ";" ends the statement.
    ("postgres", "CREATE PROCEDURE p() AS 'SELECT 1'; SELECT 2", ["CREATE PROCEDURE p() AS 'SELECT 1'", "SELECT 2"]),
]


@pytest.mark.parametrize("dialect, sql, statements", BATCH_BODIES)
def test_a_tsql_body_without_begin_runs_to_the_end_of_the_batch(m, dialect, sql, statements):
    written = [tree.sql(dialect=dialect) for tree in m.parse(sql, read=dialect)]
    assert written == statements
    assert [tree.sql(dialect=dialect) for tree in m.parse(";\n".join(written), read=dialect)] == statements
