"""Forms that were written for a target as read, where the target reads another thing or
nothing: BigQuery's quoted paths, DuckDB's MAP of two lists, Hive's lateral views without
column names, DuckDB's struct literals into Athena, T-SQL's external tables, and the names
qualify_tables makes. Each is translated (and runs on the engines where the target is one) or
noted."""

import pytest

from engines import session, target_parsers
from transpiled import assert_noted, target_name, written, written_and_notes


def parsed(target, text):
    """The text's statements as the target reads them: as many as were written."""
    import _trelvane_sql as m

    return m.parse(text, target)


def take(target, text):
    if target in ("postgres", "duckdb") and target_parsers.available(target):
        assert target_parsers.rejection(target, text) is None, text
    assert len(parsed(target, text)) == 1, text


# ---- BigQuery's `p.d.t` names the table d.t of project p: one quoted name elsewhere is another table.

PATHS = [
    ("SELECT * FROM `p.d.t`", 'SELECT * FROM "p"."d"."t"'),
    ("SELECT x.a FROM `d.t` AS x JOIN `d.u` ON TRUE", 'SELECT x.a FROM "d"."t" AS x JOIN "d"."u" ON TRUE'),
    ("SELECT * FROM `p.d`.t", 'SELECT * FROM "p"."d".t'),
    ("SELECT * FROM `p`.`d.t`", 'SELECT * FROM "p"."d"."t"'),
    ("SELECT * FROM (SELECT * FROM `d.t`) AS s", 'SELECT * FROM (SELECT * FROM "d"."t") AS s'),
    ("INSERT INTO `d.t` (a) VALUES (1)", 'INSERT INTO "d"."t" (a) VALUES (1)'),
    ("UPDATE `d.t` SET a = 1 WHERE TRUE", 'UPDATE "d"."t" SET a = 1 WHERE TRUE'),
    ("DELETE FROM `d.t` WHERE a = 1", 'DELETE FROM "d"."t" WHERE a = 1'),
    ("CREATE TABLE `d.t` (a INT64)", 'CREATE TABLE "d"."t" (a BIGINT)'),
    ("CREATE VIEW `d.v` AS SELECT 1 AS a", 'CREATE VIEW "d"."v" AS SELECT 1 AS a'),
    ("DROP TABLE `d.t`", 'DROP TABLE "d"."t"'),
    ("TRUNCATE TABLE `d.t`", 'TRUNCATE TABLE "d"."t"'),
    # A path whose first part is the first table of the FROM list reads as that table's column
    # elsewhere (BigQuery's correlated path), which the splitting leaves to that rule.
    ("SELECT * FROM t, `t.x`", 'SELECT * FROM t CROSS JOIN "t"."x"'),
]


@pytest.mark.parametrize("sql, expected", PATHS)
def test_bigquery_quoted_paths_name_their_parts_in_postgres(sql, expected):
    texts, notes = written_and_notes("bigquery", "postgres", sql)
    assert (texts, notes) == ([expected], [])
    take("postgres", expected)


@pytest.mark.parametrize("target", ["duckdb", "snowflake", "trino", "spark"])
def test_bigquery_quoted_paths_name_their_parts_in_other_targets(m, target):
    [text] = m.transpile("SELECT * FROM `p.d.t`", read="bigquery", write=target)
    table = parsed(target, text)[0].to_dict()["select"]["from"]["expressions"][0]["table"]
    assert [table["catalog"]["name"], table["schema"]["name"], table["name"]["name"]] == ["p", "d", "t"]
    # BigQuery itself keeps the path as written.
    assert m.transpile("SELECT * FROM `p.d.t`", read="bigquery", write="bigquery") == ["SELECT * FROM `p.d.t`"]


def test_bigquery_quoted_path_reads_the_schema_table_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute("DROP SCHEMA IF EXISTS d CASCADE; CREATE SCHEMA d; CREATE TABLE d.t (a INT); INSERT INTO d.t VALUES (7)")
    [text] = m.transpile("SELECT a FROM `d.t`", read="bigquery", write="postgres")
    cursor.execute(text)
    assert cursor.fetchall() == [(7,)]
    cursor.execute("DROP SCHEMA d CASCADE")


# ---- DuckDB's MAP(keys, values) pairs two lists; Spark's and ClickHouse's MAP(k, v) is one entry.

# Each read back into DuckDB gives DuckDB's map again.
MAPS = [
    ("spark", "SELECT MAP([1, 2], ['x', 'y'])", "SELECT MAP_FROM_ARRAYS(ARRAY(1, 2), ARRAY('x', 'y'))"),
    ("databricks", "SELECT MAP(k, v) FROM t", "SELECT MAP_FROM_ARRAYS(k, v) FROM t"),
    ("clickhouse", "SELECT MAP([1, 2], ['x', 'y'])", "SELECT map(1, 'x', 2, 'y')"),
    ("clickhouse", "SELECT MAP(k, v) FROM t", "SELECT mapFromArrays(k, v) FROM t"),
    ("trino", "SELECT MAP([1], ['x'])", "SELECT MAP(ARRAY[1], ARRAY['x'])"),
]


@pytest.mark.parametrize("target, sql, expected", MAPS)
def test_duckdb_map_of_two_lists_pairs_them_in_the_target(target, sql, expected):
    assert written_and_notes("duckdb", target, sql) == ([expected], [])
    take(target, expected)
    assert written(target, "duckdb", expected) == sql


# ---- Hive's EXPLODE names its column col where the view names none.

VIEWS = [
    ("SELECT id, col FROM t LATERAL VIEW EXPLODE(a) v ORDER BY id, col", [(1, 10), (1, 20), (2, 30)]),
    ("SELECT id, v.col FROM t LATERAL VIEW EXPLODE(a) v ORDER BY id, col", [(1, 10), (1, 20), (2, 30)]),
    ("SELECT id, col FROM t LATERAL VIEW EXPLODE_OUTER(a) v ORDER BY id, col",
     [(1, 10), (1, 20), (2, 30), (3, None), (4, None)]),
    ("SELECT id, col FROM t LATERAL VIEW OUTER EXPLODE(a) v ORDER BY id, col",
     [(1, 10), (1, 20), (2, 30), (3, None), (4, None)]),
    ("SELECT id, x FROM t LATERAL VIEW EXPLODE(a) v AS x ORDER BY id, x", [(1, 10), (1, 20), (2, 30)]),
]

ARRAYS = "CREATE TABLE t (id INT, a INT[]); INSERT INTO t VALUES (1, [10, 20]), (2, [30]), (3, []), (4, NULL)"
POSTGRES_ARRAYS = ("DROP TABLE IF EXISTS t; CREATE TABLE t (id INT, a INT[]); "
                   "INSERT INTO t VALUES (1, ARRAY[10, 20]), (2, ARRAY[30]), (3, '{}'), (4, NULL)")


@pytest.fixture(scope="module")
def duckdb():
    try:
        server = session.server("duckdb")
    except Exception as reason:
        pytest.skip(str(reason))
    connection = server.connect("lateral_view_names")
    for statement in ARRAYS.split("; "):
        connection.cursor().execute(statement)
    return connection


def rows_on(connection, text):
    cursor = connection.cursor()
    cursor.execute(text)
    return [tuple(row) for row in cursor.fetchall()]


@pytest.mark.parametrize("sql, expected", VIEWS)
def test_lateral_view_without_names_gives_hive_rows_on_duckdb(m, duckdb, sql, expected):
    [text] = m.transpile(sql, read="spark", write="duckdb", unsupported_level="raise")
    take("duckdb", text)
    assert [(i, None if v is None else int(v)) for i, v in rows_on(duckdb, text)] == expected, text


@pytest.mark.parametrize("sql, expected", VIEWS)
def test_lateral_view_without_names_gives_hive_rows_on_postgres(m, postgres, sql, expected):
    cursor = postgres.cursor()
    cursor.execute(POSTGRES_ARRAYS)
    [text] = m.transpile(sql, read="spark", write="postgres", unsupported_level="raise")
    take("postgres", text)
    cursor.execute(text)
    assert [tuple(row) for row in cursor.fetchall()] == expected, text


# ---- DuckDB's struct literals into Athena, whose queries run on Trino and read ROW types.

STRUCTS = [
    ("SELECT {'k': 1, 'j': 'a'}", "SELECT CAST(ROW(1, 'a') AS ROW(k INT, j VARCHAR))"),
    ("SELECT STRUCT_PACK(k := 1.5)", "SELECT CAST(ROW(1.5) AS ROW(k DOUBLE))"),
]


@pytest.mark.parametrize("sql, expected", STRUCTS)
def test_duckdb_struct_literal_is_a_typed_row_in_athena(sql, expected):
    assert written_and_notes("duckdb", "athena", sql) == ([expected], [])
    take("athena", expected)


def test_duckdb_struct_of_unknown_values_notes_its_names_in_athena():
    assert_noted("duckdb", "athena", "SELECT {'k': v} FROM t", "struct field names over values of unknown type")


def test_athena_hive_tables_take_angle_bracket_struct_types():
    # CREATE TABLE without a query runs on Athena's Hive engine, its queries on Trino.
    assert written("trino", "athena", "CREATE TABLE t (x ROW(a INTEGER, b ARRAY(ROW(c INTEGER))))") == \
        "CREATE TABLE t (x STRUCT<a:INT, b:ARRAY<STRUCT<c:INT>>>)"
    assert written("trino", "athena", "SELECT CAST(x AS ROW(a INTEGER)) FROM t") == "SELECT CAST(x AS ROW(a INT)) FROM t"


# ---- T-SQL's external tables read files through a data source and a file format of T-SQL's own.

EXTERNAL = ("CREATE EXTERNAL TABLE dbo.t (a INT, b VARCHAR(10)) "
            "WITH (LOCATION = '/data/t/', DATA_SOURCE = src, FILE_FORMAT = fmt)")


@pytest.mark.parametrize("target", ["bigquery", "postgres", "trino", "redshift", "duckdb", "snowflake", "spark"])
def test_tsql_external_table_options_are_noted(target):
    assert_noted("tsql", target, EXTERNAL, "T-SQL's external table options (LOCATION, DATA_SOURCE, FILE_FORMAT)")


def test_tsql_external_table_stays_in_the_tsql_family():
    for target in ("tsql", "fabric"):
        texts, notes = written_and_notes("tsql", target, EXTERNAL)
        assert notes == [] and "DATA_SOURCE=src" in texts[0], target


# ---- A catalog-qualified schema: PostgreSQL creates schemas in the database connected to.

@pytest.mark.parametrize("target", ["postgres", "redshift"])
def test_schema_named_with_its_catalog_is_noted(target):
    sql = "CREATE SCHEMA IF NOT EXISTS hive.s"
    texts, notes = written_and_notes("trino", target, sql)
    assert (texts, notes) == (["CREATE SCHEMA IF NOT EXISTS s"], [f"a schema named with its catalog is not supported in {target_name(target)}"])
    assert_noted("trino", target, sql, "a schema named with its catalog")


def test_schema_named_with_its_catalog_stays_where_the_target_reads_it():
    assert written("trino", "duckdb", "CREATE SCHEMA hive.s") == "CREATE SCHEMA hive.s"


# ---- qualify_tables: a db or catalog name that would read as something else is quoted.

@pytest.mark.parametrize("db, expected", [
    ("*", 'SELECT * FROM "*".t AS t'),
    ("date", 'SELECT * FROM "date".t AS t'),
    ("select", 'SELECT * FROM "select".t AS t'),
    ("my db", 'SELECT * FROM "my db".t AS t'),
    ("a.b", 'SELECT * FROM "a.b".t AS t'),
    ("db1", "SELECT * FROM db1.t AS t"),
])
def test_qualify_tables_quotes_a_db_name_that_reads_as_another_thing(m, db, expected):
    tree = m.qualify_tables(m.parse_one("SELECT * FROM t"), db=db)
    [text] = m.generate(tree, "postgres")
    assert text == expected
    take("postgres", text)
    assert parsed("postgres", text)[0].to_dict()["select"]["from"]["expressions"][0]["table"]["schema"]["name"] == db


def test_qualify_tables_quotes_a_catalog_named_star(m):
    tree = m.qualify_tables(m.parse_one("SELECT * FROM t"), db="d", catalog="*")
    [text] = m.generate(tree, "duckdb")
    assert text == 'SELECT * FROM "*".d.t AS t'
    take("duckdb", text)
