"""INSERT, UPDATE, DELETE and MERGE forms of one dialect carried to targets that lack them.
T-SQL's OUTPUT is RETURNING where the target has it and the clause names only the rows the
statement wrote; MySQL's UPDATE t SET t.a loses the qualifier where SET takes bare columns;
INSERT OVERWRITE, a partition, INSERT ALL and FIRST, MERGE where the target has none, and
OUTPUT elsewhere are noted. Before, all of them were written as read."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import servers, session
from statement_targets import assert_noted, assert_written

WRITTEN = [
    ("tsql", "postgres", "INSERT INTO t (a) OUTPUT inserted.a VALUES (1)", "INSERT INTO t (a) VALUES (1) RETURNING a"),
    ("tsql", "duckdb", "INSERT INTO t (a) OUTPUT inserted.* VALUES (1)", "INSERT INTO t (a) VALUES (1) RETURNING *"),
    ("tsql", "sqlite", "UPDATE t SET a = 1 OUTPUT inserted.a + 1 AS b WHERE c = 2",
     "UPDATE t SET a = 1 WHERE c = 2 RETURNING a + 1 AS b"),
    ("tsql", "postgres", "DELETE FROM t OUTPUT deleted.a WHERE a = 1", "DELETE FROM t WHERE a = 1 RETURNING a"),
    ("tsql", "fabric", "DELETE FROM t OUTPUT deleted.a WHERE a = 1", "DELETE FROM t OUTPUT deleted.a WHERE a = 1"),
    ("mysql", "postgres", "UPDATE t SET t.a = 1 WHERE t.b = 2", "UPDATE t SET a = 1 WHERE t.b = 2"),
    ("mysql", "duckdb", "UPDATE t AS x SET x.a = 1, b = 2", "UPDATE t AS x SET a = 1, b = 2"),
    ("mysql", "sqlite", "UPDATE t SET t.a = 1", "UPDATE t SET a = 1"),
    ("mysql", "snowflake", "UPDATE t SET t.a = 1", "UPDATE t SET t.a = 1"),
    ("snowflake", "duckdb", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a",
     "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a"),
    ("hive", "spark", "INSERT OVERWRITE TABLE t PARTITION (ds = '1') SELECT a FROM s",
     "INSERT OVERWRITE TABLE t PARTITION(ds = '1') SELECT a FROM s"),
    ("hive", "snowflake", "INSERT OVERWRITE TABLE t SELECT a FROM s", "INSERT OVERWRITE INTO t SELECT a FROM s"),
    ("oracle", "snowflake", "INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (b) VALUES (x) SELECT x FROM s",
     "INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (b) VALUES (x) SELECT x FROM s"),
    ("spark", "databricks", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET * WHEN NOT MATCHED THEN INSERT *",
     "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET * WHEN NOT MATCHED THEN INSERT *"),
    # The query's own names are the column list BY NAME matches.
    ("duckdb", "databricks", "INSERT INTO t BY NAME SELECT 1 AS a", "INSERT INTO t (a) SELECT 1 AS a"),
    # T-SQL's TOP (n) limits the rows changed, in no order.
    ("mysql", "tsql", "DELETE FROM t LIMIT 1", "DELETE TOP (1) FROM t"),
]

NOTED = [
    ("tsql", "INSERT INTO t (a) OUTPUT inserted.a VALUES (1)", "OUTPUT", ("mysql", "snowflake", "bigquery", "oracle", "spark")),
    ("tsql", "UPDATE t SET a = 1 OUTPUT deleted.a WHERE b = 2", "OUTPUT", ("postgres", "duckdb", "sqlite")),
    ("tsql", "DELETE FROM t OUTPUT deleted.a INTO log WHERE a = 1", "OUTPUT", ("postgres", "duckdb")),
    ("tsql", "INSERT INTO t (a) OUTPUT inserted.a, s.b VALUES (1)", "OUTPUT", ("postgres",)),
    ("hive", "INSERT OVERWRITE TABLE t SELECT a FROM s", "INSERT OVERWRITE",
     ("postgres", "duckdb", "mysql", "tsql", "bigquery", "oracle")),
    ("hive", "INSERT INTO t PARTITION (ds = '1') SELECT a FROM s", "INSERT ... PARTITION", ("postgres", "snowflake", "duckdb")),
    ("oracle", "INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (b) VALUES (x) SELECT x FROM s", "INSERT ALL",
     ("postgres", "duckdb", "mysql", "tsql", "bigquery")),
    ("oracle", "INSERT FIRST WHEN x > 1 THEN INTO t1 VALUES (x) SELECT x FROM s", "INSERT FIRST", ("postgres", "duckdb")),
    ("snowflake", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a", "MERGE",
     ("mysql", "sqlite", "clickhouse")),
    ("spark", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET * WHEN NOT MATCHED THEN INSERT *",
     "MERGE's UPDATE SET * and INSERT *", ("postgres", "snowflake", "tsql")),
    ("oracle", "MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.a = s.a DELETE WHERE t.a = 0",
     "Oracle's MERGE ... DELETE WHERE", ("postgres", "duckdb", "snowflake")),
    ("oracle", "INSERT INTO t (a) VALUES (1) RETURNING a INTO v", "RETURNING ... INTO", ("postgres", "duckdb", "sqlite")),
    ("mysql", "DELETE FROM t ORDER BY a LIMIT 1", "ORDER BY or LIMIT on UPDATE and DELETE", ("postgres", "duckdb", "snowflake", "tsql")),
    ("mysql", "DELETE FROM t LIMIT 1", "ORDER BY or LIMIT on UPDATE and DELETE", ("postgres", "duckdb")),
    ("mysql", "UPDATE t SET a = 1 ORDER BY b LIMIT 1", "ORDER BY or LIMIT on UPDATE and DELETE", ("postgres", "duckdb")),
    ("tsql", "INSERT INTO t (a) EXEC p", "T-SQL's INSERT ... EXECUTE", ("postgres", "duckdb", "mysql")),
    ("duckdb", "INSERT INTO t BY NAME SELECT * FROM u", "INSERT ... BY NAME", ("postgres", "mysql", "snowflake")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_forms_the_target_has_are_written(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_forms_the_target_lacks_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


OUTPUTS = [
    ("INSERT INTO t (a, b) OUTPUT inserted.a, inserted.b * 10 VALUES (3, 4)", [(3, 40)]),
    ("UPDATE t SET b = b + 1 OUTPUT inserted.a, inserted.b WHERE a = 1", [(1, 3)]),
    ("DELETE FROM t OUTPUT deleted.b WHERE a = 1", [(2,)]),
]


@pytest.mark.parametrize("sql, rows", OUTPUTS)
def test_output_written_as_returning_gives_the_rows_on_sqlite(sql, rows):
    connection = sqlite3.connect(":memory:")
    connection.execute("CREATE TABLE t (a INT, b INT)")
    connection.execute("INSERT INTO t VALUES (1, 2)")
    [text] = m.transpile(sql, read="tsql", write="sqlite")
    assert connection.execute(text).fetchall() == rows


@pytest.mark.parametrize("sql, rows", OUTPUTS)
def test_output_written_as_returning_gives_the_rows_on_duckdb(sql, rows):
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("data_change_forms")
    duckdb.execute(connection, "CREATE OR REPLACE TABLE t (a INT, b INT)")
    duckdb.execute(connection, "INSERT INTO t VALUES (1, 2)")
    [text] = m.transpile(sql, read="tsql", write="duckdb")
    assert duckdb.execute(connection, text) == rows


def test_output_and_a_qualified_set_written_for_postgres_run_there(postgres):
    cursor = postgres.cursor()
    cursor.execute("CREATE TABLE data_change_t (a INT, b INT)")
    cursor.execute("INSERT INTO data_change_t VALUES (1, 2)")
    [update] = m.transpile("UPDATE data_change_t SET data_change_t.b = 5 WHERE data_change_t.a = 1", read="mysql",
                           write="postgres")
    cursor.execute(update)
    [delete] = m.transpile("DELETE FROM data_change_t OUTPUT deleted.b WHERE a = 1", read="tsql", write="postgres")
    cursor.execute(delete)
    assert cursor.fetchall() == [(5,)]
    cursor.execute("DROP TABLE data_change_t")
