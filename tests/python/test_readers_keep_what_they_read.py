"""Forms each dialect's reader once kept with a stand-in, split, misread or refused, written back
as they were read: an index key's call with all its arguments (it was f(a, ?)), Snowflake's
CLUSTER BY of expressions, T-SQL's SYSTEM_VERSIONING options, PostgreSQL's VARIADIC before a
string and its operator names of several characters (=== was written == =), SQLite's WITHOUT
ROWID and STRICT, BigQuery's OPTIONS after PARTITION BY, and the comments inside T-SQL's blocks.
Into other targets each keeps its meaning or is noted; the texts run on the engines."""

import sqlite3

import pytest

import _trelvane_sql as m
from engines import postgres_catalogue, servers, session
from statement_targets import assert_noted, assert_written
from transpiled import read_back_fault, written_and_notes

# (dialect, statement, the text its own writer gives): read back, a fixed point, and taken by
# PostgreSQL's and DuckDB's own parsers for theirs.
ROUND_TRIPS = [
    # An index key's call keeps every argument, whatever it is: a key expression is a tree,
    # written as every expression is.
    ("postgres", "CREATE INDEX i ON t (f(a, a + 1))", "CREATE INDEX i ON t(F(a, a + 1))"),
    ("postgres", "CREATE INDEX i ON t (round(a * 2))", "CREATE INDEX i ON t(ROUND(a * 2))"),
    ("postgres", "CREATE INDEX i ON t USING btree (date_trunc('day', ts + interval '1 hour'))",
     "CREATE INDEX i ON t USING btree(DATE_TRUNC('day', ts + INTERVAL '1 hour'))"),
    ("postgres", "CREATE INDEX i ON t (f(a, -1), f(a, b::int), s.f(a), lower(\"A b\"))",
     "CREATE INDEX i ON t(F(a, -1), F(a, CAST(b AS INT)), s.f(a), LOWER(\"A b\"))"),
    ("duckdb", "CREATE INDEX i ON t (f(a, a + 1))", "CREATE INDEX i ON t(F(a, a + 1))"),
    ("sqlite", "CREATE INDEX i ON t (round(a * 2), lower(b))", "CREATE INDEX i ON t(ROUND(a * 2), LOWER(b))"),
    ("oracle", "CREATE INDEX i ON t (f(a, a + 1))", "CREATE INDEX i ON t(F(a, a + 1))"),
    ("generic", "CREATE INDEX i ON t (f(a, a + 1))", "CREATE INDEX i ON t(F(a, a + 1))"),
    ("clickhouse", "CREATE TABLE t (a Int32, PRIMARY KEY (a, f(a, a + 1))) ENGINE = MergeTree",
     "CREATE TABLE t (a Int32, PRIMARY KEY (a, f(a, a + 1))) ENGINE=MergeTree"),
    # Snowflake clusters a table by expressions, in CREATE TABLE as in ALTER TABLE.
    ("snowflake", "CREATE TABLE t (a INT, ts TIMESTAMP_NTZ) CLUSTER BY (to_date(ts), a)",
     "CREATE TABLE t (a INT, ts TIMESTAMPNTZ) CLUSTER BY (TO_DATE(ts), a)"),
    ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a + 1, b)", "CREATE TABLE t (a INT) CLUSTER BY (a + 1, b)"),
    ("snowflake", "ALTER TABLE t CLUSTER BY (to_date(ts), a)", "ALTER TABLE t CLUSTER BY (TO_DATE(ts), a)"),
    # T-SQL's CREATE TABLE reads the versioning options as ALTER TABLE does: ON is a word.
    ("tsql", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = h, DATA_CONSISTENCY_CHECK = ON))",
     "CREATE TABLE t (a INTEGER) WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=h, DATA_CONSISTENCY_CHECK=ON))"),
    ("tsql", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.h, DATA_CONSISTENCY_CHECK = off, "
             "HISTORY_RETENTION_PERIOD = 6 MONTHS))",
     "CREATE TABLE t (a INTEGER) WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=dbo.h, DATA_CONSISTENCY_CHECK=OFF, "
     "HISTORY_RETENTION_PERIOD=6 MONTHS))"),
    # VARIADIC before a string marks the argument; it names no type.
    ("postgres", "SELECT concat_ws(',', VARIADIC '{a,b}'::text[])", "SELECT CONCAT_WS(',', VARIADIC CAST('{a,b}' AS TEXT[]))"),
    ("postgres", "SELECT f(VARIADIC '{}'::int[])", "SELECT F(VARIADIC CAST('{}' AS INT[]))"),
    # An operator's name is one run of operator characters.
    ("postgres", "DROP OPERATOR === (int, int)", "DROP OPERATOR === (int, int)"),
    ("postgres", "DROP OPERATOR IF EXISTS s.<<< (int, int), !== (int, int), <| (int, int), =#> (int, int) CASCADE",
     "DROP OPERATOR IF EXISTS s.<<< (int, int), !== (int, int), <| (int, int), =#> (int, int) CASCADE"),
    ("postgres", "COMMENT ON OPERATOR s.=== (int, int) IS 'x'", "COMMENT ON OPERATOR s.=== (int, int) IS 'x'"),
    ("postgres", "SELECT a OPERATOR(s . ===) b, a OPERATOR(@-) b", "SELECT a OPERATOR(s.===) b, a OPERATOR(@-) b"),
    ("postgres", "COMMENT ON FUNCTION f(character varying, int[]) IS 'x'",
     "COMMENT ON FUNCTION f(character varying, int[]) IS 'x'"),
    # SQLite's table options, in either order.
    ("sqlite", "CREATE TABLE t (a INT PRIMARY KEY, b TEXT) WITHOUT ROWID", "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT) WITHOUT ROWID"),
    ("sqlite", "CREATE TABLE t (a INT, b TEXT, PRIMARY KEY (a, b)) STRICT, WITHOUT ROWID",
     "CREATE TABLE t (a INTEGER, b TEXT, PRIMARY KEY (a, b)) WITHOUT ROWID, STRICT"),
    ("sqlite", "CREATE TABLE t (a INT, b TEXT) STRICT", "CREATE TABLE t (a INTEGER, b TEXT) STRICT"),
    # BigQuery's OPTIONS come after PARTITION BY and CLUSTER BY.
    ("bigquery", "CREATE TABLE t (ts TIMESTAMP, a INT64) PARTITION BY DATE(ts) OPTIONS (description = 'x')",
     "CREATE TABLE t (ts TIMESTAMP, a INT64) PARTITION BY DATE(ts) OPTIONS (description='x')"),
    ("bigquery", "CREATE TABLE t (ts TIMESTAMP, a INT64) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description = 'x')",
     "CREATE TABLE t (ts TIMESTAMP, a INT64) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description='x')"),
    # OPTIONS read before PARTITION BY are written last, where BigQuery reads them.
    ("bigquery", "CREATE TABLE t (ts TIMESTAMP, a INT64) OPTIONS (description = 'x') PARTITION BY DATE(ts) CLUSTER BY a",
     "CREATE TABLE t (ts TIMESTAMP, a INT64) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description='x')"),
    ("bigquery", "CREATE TABLE t (a INT64) OPTIONS (description = 'x') CLUSTER BY a",
     "CREATE TABLE t (a INT64) CLUSTER BY a OPTIONS (description='x')"),
    # Snowflake's options and Delta Lake's COMMENT after CLUSTER BY.
    ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a) DATA_RETENTION_TIME_IN_DAYS = 1 COMMENT = 'y'",
     "CREATE TABLE t (a INT) CLUSTER BY (a) DATA_RETENTION_TIME_IN_DAYS=1 COMMENT='y'"),
    ("databricks", "CREATE TABLE t (a INT) CLUSTER BY (a) COMMENT 'x'", "CREATE TABLE t (a INT) COMMENT 'x' CLUSTER BY (a)"),
    # CONCURRENTLY where the dialect builds or drops an index without locking writes out.
    ("cockroachdb", "CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS iu ON t (c)", "CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS iu ON t(c)"),
    ("postgres", "DROP INDEX CONCURRENTLY IF EXISTS i3", "DROP INDEX CONCURRENTLY IF EXISTS i3"),
    ("redshift", "SELECT APPROXIMATE COUNT(DISTINCT a) FROM t", "SELECT APPROXIMATE COUNT(DISTINCT a) FROM t"),
    # CockroachDB has no SELECT ... INTO a table: the table is made by CREATE TABLE ... AS, still UNLOGGED.
    ("cockroachdb", "SELECT a INTO UNLOGGED TABLE s3 FROM t", "CREATE UNLOGGED TABLE s3 AS SELECT a FROM t"),
    ("hana", "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS (a * 2))", "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS a * 2)"),
    # Oracle's USING INDEX and the storage of the key's index after it, once read and dropped.
    ("oracle", "CREATE TABLE t (a INT, b INT, CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE ts, UNIQUE (b) USING INDEX)",
     "CREATE TABLE t (a INT, b INT, CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE ts, UNIQUE (b) USING INDEX)"),
    ("oracle", "ALTER TABLE t ADD CONSTRAINT u UNIQUE (c) USING INDEX PCTFREE 10 STORAGE (INITIAL 64K) TABLESPACE ts",
     "ALTER TABLE t ADD CONSTRAINT u UNIQUE (c) USING INDEX PCTFREE 10 STORAGE (INITIAL 64K) TABLESPACE ts"),
]


@pytest.mark.parametrize("dialect, sql, text", ROUND_TRIPS)
def test_each_form_is_written_back_as_it_was_read(dialect, sql, text):
    assert_written(dialect, dialect, sql, text)


# Forms their reader refuses, as the engine does, where it stands.
REFUSED = [
    ("tsql", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (FOO = 1))", "Expected a temporal table option"),
    ("tsql", "ALTER TABLE t SET (SYSTEM_VERSIONING = ON (X, HISTORY_TABLE = h))", "Expected a temporal table option"),
    ("tsql", "CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING = ON (DATA_CONSISTENCY_CHECK = maybe))", "Expected ON or OFF"),
    ("postgres", "SELECT a OPERATOR(== =) b", "Expected RParen"),
    ("postgres", "SELECT a OPERATOR() b", "Expected an operator name"),
    ("sqlite", "CREATE TABLE t (a INT, b TEXT) WITHOUT ROWID", "A WITHOUT ROWID table needs a PRIMARY KEY"),
    ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a b)", "Expected RParen"),
    ("clickhouse", "SELECT @a.b.*.c", "Unexpected dot after .*"),
    # Elsewhere CONCURRENTLY is the index's name, and was once read as the PostgreSQL word, then
    # dropped by the writer.
    ("mysql", "CREATE INDEX CONCURRENTLY ic ON t (b)", "Expected On"),
    ("duckdb", "DROP INDEX CONCURRENTLY IF EXISTS i3", "Unexpected token"),
    # Redshift's APPROXIMATE before an aggregate, once read everywhere and written exact.
    ("postgres", "SELECT APPROXIMATE COUNT(DISTINCT a) FROM t", "Unexpected token"),
    ("mysql", "SELECT APPROXIMATE COUNT(DISTINCT a) FROM t", "Unexpected token"),
    # Only the MySQL family's EXPLAIN takes a table: elsewhere it was read as DESCRIBE.
    ("postgres", "EXPLAIN a", "Expected a statement to EXPLAIN"),
    ("duckdb", "SELECT * FROM (EXPLAIN a)", "Expected a statement to EXPLAIN"),
    # HANA's generated column is stored without a word for it: STORED was read, then dropped.
    ("hana", "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED)", "Expected RParen"),
    ("hana", "ALTER TABLE t ADD COLUMN g INT GENERATED ALWAYS AS (c * 2) VIRTUAL", "Unexpected token"),
]


@pytest.mark.parametrize("dialect, sql, message", REFUSED)
def test_forms_the_engine_refuses_are_refused(dialect, sql, message):
    with pytest.raises(m.ParseError, match=message):
        m.parse(sql, dialect)


# Into the other targets a form keeps its meaning (a WITHOUT ROWID table's key refuses NULL:
# NOT NULL says so), or is noted.
WRITTEN_ELSEWHERE = [
    # SingleStore's JSON_EXTRACT_JSON(document, key, ...) is the target's extraction as JSON.
    *[("singlestore", target, "SELECT JSON_EXTRACT_JSON(j, 'a', 1) FROM t", text) for target, text in [
        ("postgres", "SELECT JSON_EXTRACT_PATH(j, 'a', '1') FROM t"),
        ("duckdb", "SELECT j -> '$.a[1]' FROM t"),
        ("mysql", "SELECT JSON_EXTRACT(j, '$.a[1]') FROM t"),
        ("sqlite", "SELECT j -> '$.a[1]' FROM t"),
        ("snowflake", "SELECT GET_PATH(PARSE_JSON(j), 'a[1]') FROM t"),
        ("spark", "SELECT GET_JSON_OBJECT(j, '$.a[1]') FROM t"),
        ("clickhouse", "SELECT JSONExtractRaw(j, 'a', 2) FROM t")]],
    # BigQuery's partitioning and clustering cut its storage, no row: the Hive family partitions
    # by columns, Snowflake and Delta Lake cluster, and elsewhere they go.
    *[("bigquery", target, "CREATE TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts)", text) for target, text in [
        ("postgres", "CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)"),
        ("databricks", "CREATE TABLE t (a BIGINT, ts TIMESTAMP)"),
        ("spark", "CREATE TABLE t (a BIGINT, ts TIMESTAMP)"),
        ("snowflake", "CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)"),
        ("trino", "CREATE TABLE t (a BIGINT, ts TIMESTAMP(6) WITH TIME ZONE)"),
        ("duckdb", "CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)")]],
    ("bigquery", "spark", "CREATE TABLE t (a INT64, d DATE) PARTITION BY d", "CREATE TABLE t (a BIGINT, d DATE) PARTITIONED BY (d)"),
    ("bigquery", "databricks", "CREATE TABLE t (a INT64, d DATE) PARTITION BY d CLUSTER BY a",
     "CREATE TABLE t (a BIGINT, d DATE) PARTITIONED BY (d)"),
    ("bigquery", "databricks", "CREATE TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description = 'x')",
     "CREATE TABLE t (a BIGINT, ts TIMESTAMP) COMMENT 'x' CLUSTER BY (a)"),
    ("bigquery", "spark", "CREATE TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts) OPTIONS (description = 'x')",
     "CREATE TABLE t (a BIGINT, ts TIMESTAMP) COMMENT 'x'"),
    ("bigquery", "snowflake", "CREATE TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (description = 'x')",
     "CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ) CLUSTER BY (a) COMMENT='x'"),
    ("sqlite", "postgres", "CREATE TABLE t (a INT PRIMARY KEY, b TEXT) WITHOUT ROWID",
     "CREATE TABLE t (a BIGINT PRIMARY KEY NOT NULL, b TEXT)"),
    ("sqlite", "duckdb", "CREATE TABLE t (a INT, b TEXT, PRIMARY KEY (a, b)) WITHOUT ROWID",
     "CREATE TABLE t (a BIGINT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b))"),
    ("sqlite", "mysql", "CREATE TABLE t (a INT NULL PRIMARY KEY) WITHOUT ROWID", "CREATE TABLE t (a BIGINT PRIMARY KEY NOT NULL)"),
    ("snowflake", "bigquery", "CREATE TABLE t (a INT) CLUSTER BY (a, b)", "CREATE TABLE t (a BIGNUMERIC(38, 0)) CLUSTER BY a, b"),
    # How MySQL carries an ALTER out changes nothing it does.
    ("mysql", "postgres", "ALTER TABLE t ADD COLUMN b INT, ALGORITHM = INPLACE, LOCK = NONE", "ALTER TABLE t ADD COLUMN b INT"),
    ("postgres", "cockroachdb", "SELECT a INTO UNLOGGED TABLE s3 FROM t", "CREATE UNLOGGED TABLE s3 AS SELECT a FROM t"),
    # Only T-SQL's # names a temporary table: elsewhere it is a letter of the name, once dropped.
    ("postgres", "duckdb", 'SELECT a INTO "#tmp" FROM t', 'CREATE TABLE "#tmp" AS SELECT a FROM t'),
    # Where Oracle keeps a key's index is nothing a row sees: no other target has a place for it.
    ("oracle", "postgres", "CREATE TABLE t (a INT, CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE ts)",
     "CREATE TABLE t (a DECIMAL(38, 0), CONSTRAINT pk PRIMARY KEY (a))"),
    # A struct's field names are those of Snowflake's typed OBJECT: a bare OBJECT dropped them.
    ("snowflake", "snowflake", "SELECT CAST(ROW(1, 'a') AS ROW(x INTEGER, y VARCHAR))", "SELECT CAST(ROW(1, 'a') AS OBJECT(x INT, y VARCHAR))"),
    ("snowflake", "snowflake", "CREATE TABLE t (s STRUCT<x INT, y STRUCT<z INT>>)", "CREATE TABLE t (s OBJECT(x INT, y OBJECT(z INT)))"),
    ("bigquery", "snowflake", "CREATE TABLE d.t (a INT64, s STRUCT<x INT64, y STRING>)", "CREATE TABLE d.t (a BIGINT, s OBJECT(x BIGINT, y STRING))"),
    ("trino", "snowflake", "SELECT CAST(r AS ROW(x INTEGER, y VARCHAR))", "SELECT CAST(r AS OBJECT(x INT, y VARCHAR))"),
]

NOTED = [
    ("sqlite", "CREATE TABLE t (a INT, b TEXT) STRICT", "SQLite's STRICT table", ("postgres", "duckdb", "mysql", "snowflake")),
    ("snowflake", "CREATE TABLE t (a INT, ts TIMESTAMP_NTZ) CLUSTER BY (to_date(ts), a)",
     "the table clause CLUSTER BY of expressions", ("databricks", "bigquery", "postgres")),
    ("postgres", "SELECT concat_ws(',', VARIADIC '{a,b}'::text[])", "PostgreSQL's VARIADIC argument",
     ("duckdb", "mysql", "cockroachdb", "bigquery", "redshift")),
    ("postgres", "SELECT f(VARIADIC ARRAY[1, 2])", "PostgreSQL's VARIADIC argument", ("redshift", "duckdb")),
    # SingleStore's JSON_EXTRACT_JSON of a key read from a column makes no path.
    ("singlestore", "SELECT JSON_EXTRACT_JSON(j, k) FROM t", "SingleStore's JSON_EXTRACT_JSON of keys that are no literals",
     ("postgres", "duckdb", "mysql", "sqlite", "bigquery", "snowflake")),
    ("postgres", "DROP OPERATOR === (int, int)", "a postgresql statement kept as text", ("cockroachdb", "redshift")),
    # An ALTER of no action: once split into no statement at all, which crashed.
    ("mysql", "ALTER TABLE t ALGORITHM = COPY", "MySQL's ALTER TABLE of ALGORITHM or LOCK alone", ("postgres", "athena", "duckdb")),
    # An UNLOGGED table made by SELECT ... INTO was an ordinary one without a word.
    ("postgres", "SELECT a INTO UNLOGGED TABLE s3 FROM t", "UNLOGGED tables", ("redshift", "tsql", "duckdb", "materialize")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN_ELSEWHERE)
def test_forms_are_written_in_other_targets(source, target, sql, text):
    assert_written(source, target, sql, text)


@pytest.mark.parametrize("source, sql, note, targets", NOTED)
def test_forms_other_targets_lack_are_noted(source, sql, note, targets):
    for target in targets:
        assert_noted(source, target, sql, note)


# Into every target, a text written without a note reads back there, and PostgreSQL's and
# DuckDB's own parsers take theirs; a refusal (GenerateError) has said what it could not keep.
# The targets where the written text still fails by forms other work mends (COMMENT ON and the
# versioning options elsewhere), by statement.
OTHER_WORK = {
    "COMMENT ON": set(m.dialects()) - {"postgres"},
    "SYSTEM_VERSIONING": {"duckdb", "postgres"},
}


def read_back_faults(dialect, sql):
    faults = []
    for target in m.dialects():
        try:
            texts, notes = written_and_notes(dialect, target, sql)
        except (m.TranspileError, m.GenerateError):
            continue
        if notes:
            continue
        excused = set().union(*(targets for form, targets in OTHER_WORK.items() if form in sql.upper()))
        if target not in excused and (fault := read_back_fault(target, texts[0])):
            faults.append(fault)
    return faults


@pytest.mark.parametrize("dialect, sql", [(d, s) for d, s, _ in ROUND_TRIPS])
def test_texts_written_without_a_note_read_back_in_every_target(dialect, sql):
    faults = read_back_faults(dialect, sql)
    assert not faults, "\n".join(faults)


# ---- on the engines ----

INDEX_TABLE = "CREATE TABLE t (a int, b text, ts timestamp)"


@pytest.fixture(scope="module")
def catalogue():
    return postgres_catalogue.catalogue_or_skip()


# PostgreSQL builds the same objects from the written statements as from the original ones.
POSTGRES_GROUPS = [
    ([INDEX_TABLE, "CREATE FUNCTION f(x int, y int) RETURNS int IMMUTABLE LANGUAGE sql AS 'SELECT x + y'"],
     ["CREATE INDEX i1 ON t (f(a, a + 1))", "CREATE INDEX i2 ON t (round(a * 2))",
      "CREATE INDEX i3 ON t USING btree (date_trunc('day', ts + interval '1 hour'))", "CREATE INDEX i4 ON t (f(a, -1))",
      "CREATE INDEX i5 ON t (f(a, b::int))"]),
    (["CREATE FUNCTION eq3(x int, y int) RETURNS bool IMMUTABLE LANGUAGE sql AS 'SELECT x = y'"],
     ["CREATE OPERATOR === (LEFTARG = int, RIGHTARG = int, FUNCTION = eq3)",
      "COMMENT ON OPERATOR catalogue.=== (int, int) IS 'three'", "ALTER OPERATOR === (int, int) SET (RESTRICT = eqsel)",
      "SELECT 1 OPERATOR(catalogue.===) 1, concat_ws(',', VARIADIC '{a,b}'::text[])",
      "CREATE OPERATOR <| (LEFTARG = int, RIGHTARG = int, FUNCTION = eq3)", "DROP OPERATOR <| (int, int)"]),
]


@pytest.mark.parametrize("setup, statements", POSTGRES_GROUPS)
def test_written_statements_build_the_same_objects_on_postgres(catalogue, setup, statements):
    written = [m.transpile(sql, read="postgres", write="postgres", unsupported_level="raise")[0] for sql in statements]
    before = catalogue.describe(catalogue.original, setup, statements)
    assert not any(before["failed"]), before["failed"]
    assert catalogue.difference(setup, statements, written) is None, written


# What each engine then refuses of a WITHOUT ROWID table: NULL in its key, in the source and
# in every target written from it.
WITHOUT_ROWID = "CREATE TABLE w (a INT, b INT, c TEXT, PRIMARY KEY (a, b)) WITHOUT ROWID"
ROWS = [("INSERT INTO w VALUES (1, 1, 'x')", True), ("INSERT INTO w VALUES (NULL, 2, 'y')", False),
        ("INSERT INTO w VALUES (2, NULL, 'z')", False), ("INSERT INTO w VALUES (1, 1, 'w')", False)]


def accepted_rows(run, create):
    run("DROP TABLE IF EXISTS w")
    run(create)
    accepted = []
    for sql, _ in ROWS:
        try:
            run(sql)
            accepted.append(True)
        except Exception:  # the engine's refusal of the row is the outcome
            accepted.append(False)
    return accepted


def engine_runners():
    connection = sqlite3.connect(":memory:", isolation_level=None)
    yield "sqlite", connection.execute
    for name in ("postgres", "mysql", "duckdb"):
        try:
            server = session.server(name)
        except servers.ServerUnavailable:
            continue
        database = server.connect("readers_keep")
        if name == "duckdb":
            yield name, lambda sql, s=server, d=database: s.execute(d, sql)
            continue
        database.autocommit = True

        def run(sql, database=database):
            cursor = database.cursor()
            try:
                cursor.execute(sql)
            finally:
                cursor.close()

        yield name, run


def test_a_without_rowid_table_refuses_null_keys_on_every_engine():
    expected = [accepted for _, accepted in ROWS]
    changed = 0
    for engine, run in engine_runners():
        [create] = m.transpile(WITHOUT_ROWID, read="sqlite", write=engine, unsupported_level="raise")
        changed += create != WITHOUT_ROWID
        assert accepted_rows(run, create) == expected, (engine, create)
    assert changed >= 1  # every target but SQLite writes the key NOT NULL


def test_sqlite_keeps_its_strict_table():
    connection = sqlite3.connect(":memory:")
    [create] = m.transpile("CREATE TABLE s (a INTEGER, b TEXT) STRICT", read="sqlite", write="sqlite")
    connection.execute(create)
    with pytest.raises(sqlite3.Error):
        connection.execute("INSERT INTO s VALUES (1.5, 'x')")
    texts, notes = written_and_notes("sqlite", "duckdb", "CREATE TABLE s (a INTEGER, b TEXT) STRICT")
    assert notes == [note_text("SQLite's STRICT table", "duckdb")], (texts, notes)


def note_text(feature, target):
    return f"{feature} is not supported in {target}"


# ---- comments inside T-SQL's blocks ----

# Each text is written once, and that text once more: the two agree, and every comment is
# still there, inside the block it was written in.
BLOCKS = [
    "BEGIN TRY\n  -- first\n  SELECT 1;\n  /* second */\n  SELECT 2;\nEND TRY\nBEGIN CATCH\n  -- handler\n  SELECT 3;\nEND CATCH",
    "BEGIN TRY\n  SELECT 1; -- after one\n  SELECT 2; /* after two */\nEND TRY\nBEGIN CATCH\n  -- lead\n"
    "  SELECT 3; -- after three\n  -- before end\nEND CATCH",
    "BEGIN TRY /* a */ SELECT 1 END TRY BEGIN CATCH /* b */ SELECT 2; /* c */ END CATCH",
    "BEGIN CATCH -- only\n SELECT 1;\nEND CATCH",
    "CREATE PROCEDURE p AS\nBEGIN -- a\n  SELECT 1; -- x\n  SELECT 2;\n  /* b */ /* c */\nEND",
    "IF 1 = 1\nBEGIN\n  -- a\n  SELECT 1;\nEND\nELSE\nBEGIN\n  -- b\n  SELECT 2;\nEND",
    "WHILE @i < 3 BEGIN /* a */ SET @i = @i + 1 /* b */ END",
]


def comment_texts(sql, dialect):
    """The comments' words, however they are marked (-- a and /* a */ alike)."""
    texts = (c.strip() for t in m.tokenize(sql, dialect) for c in t["comments"] + t["trailing_comments"])
    return sorted(t.removeprefix("/*").removesuffix("*/").removeprefix("--").strip() for t in texts)


@pytest.mark.parametrize("pretty", [False, True])
@pytest.mark.parametrize("sql", BLOCKS)
def test_comments_inside_tsql_blocks_stay_there(sql, pretty):
    once = m.transpile(sql, read="tsql", write="tsql", pretty=pretty)
    twice = m.transpile(";\n".join(once), read="tsql", write="tsql", pretty=pretty)
    assert once == twice
    written = ";\n".join(once)
    assert comment_texts(written, "tsql") == comment_texts(sql, "tsql"), written
    # None of them is written after the block's last END.
    last_end = written.upper().rfind("END")
    assert "/*" not in written[last_end:] or sql.rstrip().endswith("*/"), written


# A table clause a dialect reads as its own is written back there without a note, whichever
# targets lack it.
OWN_TABLE_CLAUSES = [
    ("clickhouse", "CREATE TABLE t (a Int32, d DATE) ENGINE=MergeTree PARTITION BY toYYYYMM(d) ORDER BY a"),
    ("hive", "CREATE TABLE t (a INT) PARTITIONED BY (d STRING)"),
    ("doris", "CREATE TABLE t (a INT) DUPLICATE KEY(a) DISTRIBUTED BY HASH(a) BUCKETS 1"),
    ("snowflake", "CREATE TABLE t (a INT, ts TIMESTAMP) CLUSTER BY (TO_DATE(ts), a)"),
]


@pytest.mark.parametrize("dialect, sql", OWN_TABLE_CLAUSES)
def test_a_table_clause_is_written_back_in_its_own_dialect_without_a_note(dialect, sql):
    texts, notes = written_and_notes(dialect, dialect, sql)
    assert notes == [], texts
    assert m.transpile(texts[0], read=dialect, write=dialect) == texts
