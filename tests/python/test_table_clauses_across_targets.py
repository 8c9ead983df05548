"""Table clauses that change no row (storage engines, data sources, partitioning, clustering,
distribution and sort keys, retention, property lists, comments as table options), and a few
that change what the table does (ON UPDATE, UNLOGGED), carried from their dialect to every
target. Where the target has the clause in its own words it is written so (a table comment as
COMMENT ON for PostgreSQL, as COMMENT='x' for MySQL); where it has none the clause is left out
with a note, so that the statement still builds. On DuckDB, PostgreSQL, MariaDB and SQLite the
text runs; on the other targets it reads back with the target's reader, and PostgreSQL's and
DuckDB's own parsers take what is written for them. Before, a clause the target lacked was
noted and kept, and the engine refused the statement."""

import warnings
from collections import Counter

import pytest

import _trelvane_sql as m
from engines import ddl_catalogues, servers, target_parsers
from target_readback import TARGETS

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")

# (source, family, statement)
CASES = [
    ("mysql", "storage engine and options",
     "CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a VARCHAR(10)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 ROW_FORMAT=DYNAMIC"),
    ("mysql", "table comment", "CREATE TABLE t (id INT NOT NULL, a VARCHAR(10)) COMMENT='people'"),
    ("mysql", "on update", "CREATE TABLE t (id INT NOT NULL, seen TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP)"),
    ("postgres", "storage parameters", "CREATE TABLE t (id integer NOT NULL) WITH (fillfactor = 70)"),
    ("postgres", "unlogged", "CREATE UNLOGGED TABLE t (id integer NOT NULL)"),
    ("postgres", "temporary rows to the commit", "CREATE TEMPORARY TABLE t (id integer NOT NULL) ON COMMIT DELETE ROWS"),
    ("tsql", "data compression", "CREATE TABLE t (id INT NOT NULL) WITH (DATA_COMPRESSION = PAGE)"),
    ("tsql", "filegroups", "CREATE TABLE t (id INT NOT NULL, b NVARCHAR(MAX)) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"),
    ("postgres", "tablespace", "CREATE TABLE t (id integer NOT NULL) WITH (fillfactor = 70) TABLESPACE pg_default"),
    ("oracle", "physical attributes",
     "CREATE TABLE t (id NUMBER(10) NOT NULL) TABLESPACE users PCTFREE 10 STORAGE (INITIAL 64K) LOGGING COMPRESS"),
    ("oracle", "segment creation, as DBMS_METADATA writes it",
     "CREATE TABLE t (id NUMBER(10) NOT NULL) SEGMENT CREATION IMMEDIATE PCTFREE 10 NOCOMPRESS LOGGING"),
    ("snowflake", "clustering, retention and change tracking",
     "CREATE TABLE t (id INT NOT NULL, d DATE) CLUSTER BY (d) DATA_RETENTION_TIME_IN_DAYS = 1 CHANGE_TRACKING = TRUE"),
    ("snowflake", "table comment", "CREATE TABLE t (id INT NOT NULL) COMMENT = 'people'"),
    ("bigquery", "partitioning and clustering", "CREATE TABLE t (id INT64 NOT NULL, d DATE) PARTITION BY d CLUSTER BY id"),
    ("bigquery", "options", "CREATE TABLE t (id INT64 NOT NULL) OPTIONS (description = 'people', labels = [('a', 'b')])"),
    ("clickhouse", "engine, sort key, partitioning, expiry and settings",
     "CREATE TABLE t (id Int32, d Date) ENGINE = MergeTree ORDER BY id TTL d + INTERVAL 1 DAY SETTINGS index_granularity = 8192"),
    ("clickhouse", "partition by an expression",
     "CREATE TABLE t (id Int32, d Date) ENGINE = MergeTree PARTITION BY toYYYYMM(d) ORDER BY id"),
    ("clickhouse", "table comment", "CREATE TABLE t (id Int32) ENGINE = MergeTree ORDER BY id COMMENT 'people'"),
    ("redshift", "distribution and sort keys",
     "CREATE TABLE t (id INT NOT NULL ENCODE az64, b INT) DISTSTYLE KEY DISTKEY (id) SORTKEY (id, b)"),
    ("hive", "storage clauses", "CREATE TABLE t (id INT) PARTITIONED BY (d STRING) STORED AS ORC LOCATION '/x' TBLPROPERTIES ('k'='v')"),
    ("hive", "table comment", "CREATE TABLE t (id INT) COMMENT 'people' STORED AS PARQUET"),
    ("hive", "row format of an external table",
     "CREATE EXTERNAL TABLE t (id INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS TEXTFILE LOCATION '/x'"),
    ("spark", "data source, buckets and options",
     "CREATE TABLE t (id INT, d DATE) USING DELTA PARTITIONED BY (d) CLUSTERED BY (id) INTO 4 BUCKETS OPTIONS ('k' = 'v') "
     "COMMENT 'people' TBLPROPERTIES ('k' = 'v')"),
    ("databricks", "location and table properties",
     "CREATE TABLE t (id INT) USING DELTA LOCATION '/x' TBLPROPERTIES ('delta.appendOnly' = 'true')"),
    ("doris", "data model and distribution",
     "CREATE TABLE t (id INT, b INT) DUPLICATE KEY(id) DISTRIBUTED BY HASH(id) BUCKETS 10 PROPERTIES (\"replication_num\" = \"1\")"),
    ("starrocks", "engine, data model and comment",
     "CREATE TABLE t (id INT, b INT) ENGINE=OLAP DUPLICATE KEY(id) COMMENT 'people' DISTRIBUTED BY HASH(id) BUCKETS 10"),
    ("trino", "table properties", "CREATE TABLE t (id INT, d VARCHAR) WITH (format = 'ORC', partitioned_by = ARRAY['d'])"),
    ("athena", "table properties of a query",
     "CREATE TABLE t WITH (format = 'PARQUET', partitioned_by = ARRAY['d']) AS SELECT 1 AS id, 'x' AS d"),
    ("teradata", "primary index", "CREATE MULTISET TABLE t, NO FALLBACK (id INTEGER NOT NULL) PRIMARY INDEX (id)"),
]

# The statements with a table comment, which PostgreSQL (as COMMENT ON) and MariaDB (as its
# COMMENT option) keep: read back from their catalogues.
COMMENTED = {"mysql/table comment", "snowflake/table comment", "hive/table comment", "clickhouse/table comment",
             "starrocks/engine, data model and comment", "bigquery/options", "spark/data source, buckets and options"}
COMMENT_KEEPERS = ("postgres", "mysql")


def case_id(case):
    return f"{case[0]}/{case[1]}"


def translated(source, sql, target):
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        texts = m.transpile(sql, read=source, write=target)
    return texts, [str(note.message) for note in notes]


@pytest.mark.parametrize("engine", ENGINES)
def test_table_clauses_build_on_the_engines(engine, ddl_catalogue):
    catalogue = ddl_catalogue(engine)
    counts, faults = Counter(), []
    for case in CASES:
        source, _, sql = case
        texts, notes = translated(source, sql, engine)
        failures = ddl_catalogues.build(catalogue, texts)
        if failures:
            counts["rejected"] += 1
            faults.append(f"{case_id(case)} into {engine}: {texts} {failures}")
            continue
        counts["noted" if notes else "built"] += 1
        # A temporary table stands in no schema the catalogue reads.
        if "TEMPORARY" not in sql and "t" not in catalogue.relations():
            faults.append(f"{case_id(case)} into {engine}: no table t from {texts}")
        elif case_id(case) in COMMENTED and engine in COMMENT_KEEPERS:
            if catalogue.table("t").comments.get(None) != "people":
                faults.append(f"{case_id(case)} into {engine}: the table's comment is lost: {texts} {notes}")
    print(f"\n{engine}: {len(CASES)} statements: built {counts['built']}, noted {counts['noted']}, "
          f"rejected {counts['rejected']}")
    assert not faults, "\n".join(faults)


# A clause left out, and the words its note names it by. DuckDB's writer leaves out every
# table property with one note of its own.
DUCKDB_PROPERTIES = "CREATE TABLE properties (storage, partitioning and options)"
LEFT_OUT = [
    ("starrocks", "CREATE TABLE t (id INT NOT NULL) ENGINE=OLAP", "the table option ENGINE", ("mysql",)),
    ("mysql", "CREATE TABLE t (seen TIMESTAMP NULL ON UPDATE CURRENT_TIMESTAMP)", "a column's ON UPDATE",
     ("postgres", "duckdb", "sqlite")),
    ("postgres", "CREATE UNLOGGED TABLE t (id integer)", "UNLOGGED tables", ("mysql", "duckdb", "sqlite")),
    ("postgres", "CREATE TEMPORARY TABLE t (id integer) ON COMMIT DELETE ROWS", "ON COMMIT DELETE ROWS", ("mysql", "sqlite", "duckdb")),
    ("hive", "CREATE EXTERNAL TABLE t (id INT) LOCATION '/x'", "EXTERNAL tables", ("postgres", "mysql", "sqlite")),
    ("hive", "CREATE TABLE t (id INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ','", "ROW FORMAT",
     ("postgres", "mysql", "sqlite", "trino", "snowflake")),
    ("tsql", "CREATE TABLE t (id INT) WITH (DATA_COMPRESSION = PAGE)", "WITH (name=value)", ("mysql", "sqlite")),
    ("tsql", "CREATE TABLE t (id INT) WITH (DATA_COMPRESSION = PAGE)", "the table property DATA_COMPRESSION", ("postgres",)),
    ("doris", "CREATE TABLE t (id INT) DUPLICATE KEY(id) DISTRIBUTED BY HASH(id) BUCKETS 10", "DISTRIBUTED BY",
     ENGINES + ("generic", "tsql", "snowflake")),
    ("hive", "CREATE TABLE t (id INT) STORED AS ORC LOCATION '/x'", "LOCATION", ENGINES),
    ("spark", "CREATE TABLE t (id INT) USING DELTA CLUSTERED BY (id) INTO 4 BUCKETS", "CLUSTERED BY",
     ENGINES + ("clickhouse", "snowflake")),
    ("teradata", "CREATE TABLE t (id INTEGER) PRIMARY INDEX (id)", "PRIMARY INDEX", ENGINES + ("generic",)),
    ("teradata", "CREATE MULTISET TABLE t, FALLBACK, NO BEFORE JOURNAL, CHECKSUM = DEFAULT (id INTEGER)", "FALLBACK",
     ENGINES + ("generic", "snowflake")),
    ("snowflake", "CREATE TABLE t (id INT) DATA_RETENTION_TIME_IN_DAYS = 1", "DATA_RETENTION_TIME_IN_DAYS",
     ENGINES + ("generic", "bigquery")),
    ("oracle", "CREATE TABLE t (id NUMBER) TABLESPACE users PCTFREE 20 NOLOGGING", "PCTFREE 20", ENGINES + ("generic",)),
    ("oracle", "CREATE TABLE t (id NUMBER) SEGMENT CREATION DEFERRED", "SEGMENT CREATION DEFERRED", ENGINES),
    ("tsql", "CREATE TABLE t (id INT, b NVARCHAR(MAX)) TEXTIMAGE_ON [PRIMARY]", "TEXTIMAGE_ON", ("postgres", "mysql", "sqlite")),
    ("databricks", "CREATE TABLE t (id INT) TBLPROPERTIES ('delta.appendOnly' = 'true')", "a table property whose key is no name",
     ("trino", "athena")),
    # A ClickHouse materialized view's table engine and sort, as a table's.
    *[("clickhouse", "CREATE MATERIALIZED VIEW mv ENGINE = MergeTree ORDER BY id AS SELECT id FROM t", words,
       ("postgres", "snowflake")) for words in ("the table clause ENGINE", "the table clause ORDER BY")],
]


@pytest.mark.parametrize("source, sql, words, targets", LEFT_OUT)
def test_a_clause_the_target_lacks_goes_with_its_note(source, sql, words, targets):
    for target in targets:
        texts, notes = translated(source, sql, target)
        assert any(words in note or DUCKDB_PROPERTIES in note for note in notes), (target, texts, notes)
        assert all(words.split()[-1] not in text for text in texts if "(name=value)" not in words), (target, texts)
        with pytest.raises((m.TranspileError, m.GenerateError)):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


# A table comment in each target's words, none noted.
COMMENTS = [
    ("hive", "postgres", ["CREATE TABLE t (id INT)", "COMMENT ON TABLE t IS 'people'"]),
    ("hive", "mysql", ["CREATE TABLE t (id INT) COMMENT='people'"]),
    ("clickhouse", "postgres", ["CREATE TABLE t (id INT NOT NULL DEFAULT 0)", "COMMENT ON TABLE t IS 'people'"]),
    ("spark", "snowflake", ["CREATE TABLE t (id INT) COMMENT='people'"]),
    ("hive", "trino", ["CREATE TABLE t (id INTEGER) COMMENT 'people'"]),
]


# A storage option is written back in its own dialect.
OWN_STORAGE = [
    ("oracle", "CREATE TABLE t (id NUMBER) TABLESPACE users PCTFREE 10 STORAGE (INITIAL 64K) NOLOGGING COMPRESS FOR OLTP"),
    ("postgres", "CREATE TABLE t (id INT) WITH (fillfactor=70) TABLESPACE pg_default"),
]


@pytest.mark.parametrize("dialect, sql", OWN_STORAGE)
def test_a_storage_option_is_written_back_in_its_dialect(dialect, sql):
    assert translated(dialect, sql, dialect) == ([sql], [])


def test_postgres_builds_its_own_tablespace(ddl_catalogue):
    catalogue = ddl_catalogue("postgres")
    [text] = m.transpile("CREATE TABLE t (id INT) TABLESPACE pg_default", read="postgres", write="postgres")
    assert ddl_catalogues.build(catalogue, [text]) == [] and "t" in catalogue.relations()


@pytest.mark.parametrize("source, target, written", COMMENTS)
def test_a_table_comment_is_written_in_the_targets_words(source, target, written):
    assert translated(source, "CREATE TABLE t (id INT) COMMENT 'people'", target) == (written, [])


def readback_fault(target, texts):
    for text in texts:
        try:
            m.parse(text, target)
        except m.ParseError as error:
            return f"{text!r} does not read back: {error}"
        if target in ("postgres", "duckdb"):
            try:
                rejected = target_parsers.rejection(target, text)
            except servers.ServerUnavailable:
                rejected = None
            if rejected:
                return f"{text!r} is rejected by {target}'s parser: {rejected}"
    return None


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_table_clauses_read_back_in_every_target(case):
    source, _, sql = case
    counts, faults = Counter(), []
    for target in TARGETS:
        try:
            texts, notes = translated(source, sql, target)
        except (m.TranspileError, m.GenerateError):
            counts["refused"] += 1
            continue
        fault = readback_fault(target, texts)
        counts["rejected" if fault else "noted" if notes else "built"] += 1
        if fault:
            faults.append(f"into {target}: {fault} {notes}")
    print(f"\n{case_id(case)}: {dict(counts)}")
    assert not faults, "\n".join(faults)
