"""Whole DDL statements carried to DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite so that
the schema after them is the source's: CREATE OR REPLACE as DROP ... IF EXISTS and CREATE where
the target replaces no table (or, SQLite, no view); MySQL's and Snowflake's CREATE TABLE ... LIKE,
which copies the whole definition, as PostgreSQL's LIKE ... INCLUDING ALL, and a copy that keeps
less noted (DuckDB's and SQLite's copy by a query keeps no NOT NULL, default or key); ALTER
COLUMN ... SET NOT NULL and TYPE noted where MySQL needs the column's whole definition, and
every column change or constraint change SQLite and DuckDB cannot make; Oracle's MODIFY (a NOT
NULL) as ALTER COLUMN changes; T-SQL's sp_rename as ALTER TABLE ... RENAME; comments as COMMENT
ON statements after the table (PostgreSQL, DuckDB), MySQL's COMMENT option, or a note (SQLite);
Redshift's ENCODE, DISTKEY and SORTKEY, BigQuery's labels, partitioning and clustering, MySQL's
ENGINE and Unicode character set left out (storage, no row changes), BigQuery's description a
comment; Teradata's VOLATILE table a TEMPORARY one, its SET table (no duplicate rows) noted.
Before, SQLite got CREATE OR REPLACE VIEW, MySQL SET NOT NULL and COMMENT ON, PostgreSQL DISTKEY,
a replaced table was created only where none stood, and a VOLATILE table was made a lasting one."""

import warnings

import pytest

import _trelvane_sql as m

from ddl_engine_checks import ENGINES, Case, check_engines, check_texts, noted
from engines.ddl_catalogues import Meant, MeantView

SOURCE_TABLE = {"postgres": "CREATE TABLE a (id INT PRIMARY KEY, qty INT NOT NULL DEFAULT 5)",
                "mysql": "CREATE TABLE a (id INT PRIMARY KEY, qty INT NOT NULL DEFAULT 5)"}
# The table copied, and its copy: the same columns, default and key.
COPIED = {name: Meant("id integer!, qty integer!", primary="id", fill={"id": "1"}, defaults={"qty": 5},
                      checks=[({"id": "2"}, {"id": "1"})]) for name in ("a", "b")}

_MYSQLDUMP = """/*!40101 SET NAMES utf8mb4 */;
/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;
DROP TABLE IF EXISTS `t`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
CREATE TABLE `t` (
  `id` int NOT NULL,
  `n` varchar(5) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB /*!50100 PARTITION BY HASH (`id`) PARTITIONS 2 */;
/*!40101 SET character_set_client = @saved_cs_client */;
LOCK TABLES `t` WRITE;
/*!40000 ALTER TABLE `t` DISABLE KEYS */;
/*!40000 ALTER TABLE `t` ENABLE KEYS */;
UNLOCK TABLES;
/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */"""

CASES = [
    # Replaced where the target creates none OR REPLACE: dropped first, then made anew.
    Case("snowflake", "CREATE OR REPLACE TABLE t (a NUMBER(9), b VARCHAR(5) NOT NULL)",
         {"duckdb": ["CREATE OR REPLACE TABLE t (a DECIMAL(9), b TEXT(5) NOT NULL)"],
          "postgres": ["DROP TABLE IF EXISTS t", "CREATE TABLE t (a DECIMAL(9), b VARCHAR(5) NOT NULL)"],
          "mysql": ["DROP TABLE IF EXISTS t", "CREATE TABLE t (a DECIMAL(9), b VARCHAR(5) NOT NULL)"],
          "sqlite": ["DROP TABLE IF EXISTS t", "CREATE TABLE t (a DECIMAL(9), b TEXT(5) NOT NULL)"]},
         {"t": Meant("a integer, b text!", fill={"b": "'x'"})}, setup=("CREATE TABLE t (old INT)",)),
    Case("postgres", "CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y",
         {"duckdb": ["CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y"],
          "mysql": ["CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y"],
          "sqlite": ["DROP VIEW IF EXISTS v", "CREATE VIEW v AS SELECT 1 AS x, 2 AS y"]},
         {"v": MeantView("x, y")}, setup=("CREATE VIEW v AS SELECT 1 AS x",)),
    # T-SQL's CREATE OR ALTER VIEW makes the view or gives it the new query.
    Case("tsql", "CREATE OR ALTER VIEW v AS SELECT 1 AS x, 2 AS y",
         {"duckdb": ["CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y"],
          "postgres": ["CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y"],
          "mysql": ["CREATE OR REPLACE VIEW v AS SELECT 1 AS x, 2 AS y"],
          "sqlite": ["DROP VIEW IF EXISTS v", "CREATE VIEW v AS SELECT 1 AS x, 2 AS y"]},
         {"v": MeantView("x, y")}, setup=("CREATE VIEW v AS SELECT 1 AS x",)),
    # DEC is DECIMAL; T-SQL's bare one holds 18 digits, none after the point.
    Case("tsql", "CREATE TABLE t (a DEC, b DEC(7, 2))",
         {target: ["CREATE TABLE t (a DECIMAL(18, 0), b DECIMAL(7, 2))"] for target in ("duckdb", "postgres", "mysql")},
         {"t": Meant("a integer, b decimal:2")}),
    # A copy of a table's definition.
    Case("mysql", "CREATE TABLE b LIKE a",
         {"postgres": ["CREATE TABLE b (LIKE a INCLUDING ALL)"],
          "duckdb": noted("CREATE TABLE ... LIKE's copy of NOT NULL, defaults and keys"),
          "sqlite": noted("CREATE TABLE ... LIKE's copy of NOT NULL, defaults and keys")},
         COPIED, setup=(SOURCE_TABLE["postgres"],)),
    Case("postgres", "CREATE TABLE b (LIKE a INCLUDING ALL)",
         {"mysql": ["CREATE TABLE b LIKE a"],
          "duckdb": noted("CREATE TABLE ... LIKE's copy of NOT NULL, defaults and keys")},
         COPIED, setup=(SOURCE_TABLE["mysql"],)),
    Case("postgres", "CREATE TABLE b (LIKE a INCLUDING DEFAULTS)",
         {"mysql": noted("CREATE TABLE ... LIKE of less than the whole table"),
          "sqlite": noted("CREATE TABLE ... LIKE's copy of NOT NULL, defaults and keys")}),
    # Column changes.
    Case("postgres", "ALTER TABLE t ALTER COLUMN a SET NOT NULL",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN a SET NOT NULL"],
          "mysql": noted("ALTER COLUMN ... SET NOT NULL or DROP NOT NULL without the column's whole definition"),
          "sqlite": noted("ALTER TABLE ... ALTER COLUMN")},
         {"t": Meant("a integer!, b integer", fill={"a": "1"})}, setup=("CREATE TABLE t (a INT, b INT)",)),
    Case("postgres", "ALTER TABLE t ALTER COLUMN a TYPE BIGINT",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT"],
          "mysql": noted("ALTER COLUMN ... TYPE without the column's whole definition"),
          "sqlite": noted("ALTER TABLE ... ALTER COLUMN")}),
    # T-SQL's ALTER COLUMN restates the column's type and nullability: left out, the column
    # takes NULL.
    Case("tsql", "ALTER TABLE t ALTER COLUMN a BIGINT NOT NULL",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT", "ALTER TABLE t ALTER COLUMN a SET NOT NULL"],
          "postgres": ["ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT, ALTER COLUMN a SET NOT NULL"],
          "mysql": noted("ALTER COLUMN ... SET NOT NULL or DROP NOT NULL without the column's whole definition"),
          "sqlite": noted("ALTER TABLE ... ALTER COLUMN")},
         {"t": Meant("a integer!, b integer", fill={"a": "1"})}, setup=("CREATE TABLE t (a INT, b INT)",)),
    Case("tsql", "ALTER TABLE t ALTER COLUMN a BIGINT",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT", "ALTER TABLE t ALTER COLUMN a DROP NOT NULL"],
          "postgres": ["ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT, ALTER COLUMN a DROP NOT NULL"],
          "mysql": ["ALTER TABLE t MODIFY COLUMN a BIGINT"],
          "sqlite": noted("ALTER TABLE ... ALTER COLUMN")},
         {"t": Meant("a integer, b integer")}, setup=("CREATE TABLE t (a INT NOT NULL, b INT)",)),
    # A type that is a keyword (DATE, DATETIME) names the new type as any other does.
    Case("tsql", "ALTER TABLE t ALTER COLUMN d DATE NOT NULL",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN d SET DATA TYPE DATE", "ALTER TABLE t ALTER COLUMN d SET NOT NULL"],
          "postgres": ["ALTER TABLE t ALTER COLUMN d SET DATA TYPE DATE, ALTER COLUMN d SET NOT NULL"],
          "tsql": ["ALTER TABLE t ALTER COLUMN d DATE NOT NULL"]},
         {"t": Meant("d date!", fill={"d": "'2024-02-29'"})}, setup=("CREATE TABLE t (d DATE)",)),
    Case("tsql", "ALTER TABLE t ALTER COLUMN a VARCHAR(10) COLLATE Latin1_General_CI_AS NULL",
         {"tsql": ["ALTER TABLE t ALTER COLUMN a VARCHAR(10) COLLATE Latin1_General_CI_AS NULL"]}),
    Case("postgres", "ALTER TABLE t ALTER COLUMN a TYPE BIGINT, ALTER COLUMN a SET NOT NULL",
         {"tsql": ["ALTER TABLE t ALTER COLUMN a BIGINT NOT NULL"], "fabric": ["ALTER TABLE t ALTER COLUMN a BIGINT NOT NULL"]}),
    Case("postgres", "ALTER TABLE t ALTER COLUMN a TYPE BIGINT",
         {"tsql": noted("ALTER COLUMN ... TYPE without the column's NOT NULL")}),
    Case("oracle", "ALTER TABLE t MODIFY (a NOT NULL, b DEFAULT 7)",
         {"duckdb": ["ALTER TABLE t ALTER COLUMN a SET NOT NULL", "ALTER TABLE t ALTER COLUMN b SET DEFAULT 7"],
          "postgres": ["ALTER TABLE t ALTER COLUMN a SET NOT NULL, ALTER COLUMN b SET DEFAULT 7"],
          "mysql": noted("ALTER COLUMN ... SET NOT NULL or DROP NOT NULL without the column's whole definition"),
          "sqlite": noted("ALTER TABLE ... ALTER COLUMN")},
         {"t": Meant("a integer!, b integer", fill={"a": "1"}, defaults={"b": 7})}, setup=("CREATE TABLE t (a INT, b INT)",)),
    Case("oracle", "ALTER TABLE t MODIFY b DEFAULT 7",
         {"mysql": ["ALTER TABLE t ALTER COLUMN b SET DEFAULT 7"]},
         {"t": Meant("a integer, b integer", fill={"a": "1"}, defaults={"b": 7})}, setup=("CREATE TABLE t (a INT, b INT)",)),
    Case("postgres", "ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0)",
         {"duckdb": noted("ALTER TABLE ... ADD CHECK"), "sqlite": noted("ALTER TABLE ... ADD CHECK"),
          "mysql": ["ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0)"]},
         {"t": Meant("a integer", fill={"a": "1"}, checks=[({"a": "2"}, {"a": "0"})])}, setup=("CREATE TABLE t (a INT)",)),
    Case("postgres", "ALTER TABLE t DROP CONSTRAINT c",
         {"duckdb": noted("ALTER TABLE ... DROP CONSTRAINT"), "sqlite": noted("ALTER TABLE ... DROP CONSTRAINT")}),
    # T-SQL's sp_rename.
    Case("tsql", "EXEC sp_rename 't.a', 'b', 'COLUMN'",
         {target: ["ALTER TABLE t RENAME COLUMN a TO b"] for target in ENGINES},
         {"t": Meant("b integer")}, setup=("CREATE TABLE t (a INT)",)),
    Case("tsql", "EXEC sp_rename 't', 'u'",
         {"duckdb": ["ALTER TABLE t RENAME TO u"], "postgres": ["ALTER TABLE t RENAME TO u"],
          "mysql": ["ALTER TABLE t RENAME u"], "sqlite": ["ALTER TABLE t RENAME TO u"]},
         {"u": Meant("a integer")}, setup=("CREATE TABLE t (a INT)",)),
    Case("tsql", "EXEC sp_rename 't.i', 'j', 'INDEX'", {target: noted("T-SQL's EXECUTE of a procedure") for target in ENGINES}),
    # Valid statements the reader once refused. Oracle's constraint states as DBMS_METADATA
    # writes them: ENABLE [NO]VALIDATE builds the constraint a new table gets anywhere; DISABLE,
    # a constraint kept but not checked, keeps the statement as written, noted.
    Case("oracle", "CREATE TABLE t (id NUMBER(10) NOT NULL ENABLE, c VARCHAR2(5) CHECK (c <> 'x') ENABLE NOVALIDATE, "
         "d CHAR VARYING(30), CONSTRAINT pk PRIMARY KEY (id) ENABLE VALIDATE)",
         {target: [f"CREATE TABLE t (id BIGINT NOT NULL, c {text}(5) CHECK (c <> 'x'), d {text}(30), "
                   "CONSTRAINT pk PRIMARY KEY (id))"]
          for target, text in (("duckdb", "TEXT"), ("postgres", "VARCHAR"), ("mysql", "VARCHAR"), ("sqlite", "TEXT"))},
         {"t": Meant("id integer!, c text, d text", primary="id", fill={"id": "1"})}),
    # USING INDEX and its storage say where the key's index is kept.
    Case("oracle", "CREATE TABLE t (id NUMBER(10) NOT NULL ENABLE, CONSTRAINT pk PRIMARY KEY (id) USING INDEX PCTFREE 10 "
         "COMPUTE STATISTICS STORAGE(INITIAL 65536 NEXT 1048576) TABLESPACE \"USERS\" ENABLE)",
         {target: ["CREATE TABLE t (id BIGINT NOT NULL, CONSTRAINT pk PRIMARY KEY (id))"] for target in ENGINES},
         {"t": Meant("id integer!", primary="id", fill={"id": "1"})}),
    Case("oracle", "CREATE TABLE t (id NUMBER(10) NOT NULL DISABLE)",
         {target: noted("an oracle statement kept as text") for target in ENGINES}),
    Case("mysql", "RENAME TABLE t TO u",
         {"duckdb": ["ALTER TABLE t RENAME TO u"], "postgres": ["ALTER TABLE t RENAME TO u"],
          "sqlite": ["ALTER TABLE t RENAME TO u"]},
         {"u": Meant("a integer")}, setup=("CREATE TABLE t (a INT)",)),
    # Several pairs are renamed at once (a swap); no run of ALTERs matches that.
    Case("mysql", "RENAME TABLE t TO u, u TO t",
         {target: noted("a mysql statement kept as text") for target in ("duckdb", "postgres", "sqlite")}),
    Case("mysql", "CREATE TABLE t (a INT, b NATIONAL VARCHAR(40))",
         {"duckdb": ["CREATE TABLE t (a INT, b TEXT(40))"], "postgres": ["CREATE TABLE t (a INT, b VARCHAR(40))"],
          "sqlite": ["CREATE TABLE t (a INTEGER, b TEXT(40))"]},
         {"t": Meant("a integer, b text")}),
    Case("sqlite", "CREATE TABLE t (a UNSIGNED BIG INT, b NATIVE CHARACTER(70), c VARYING CHARACTER(255))",
         {"duckdb": ["CREATE TABLE t (a BIGINT, b TEXT, c TEXT)"],
          "postgres": ["CREATE TABLE t (a BIGINT, b TEXT, c TEXT)"],
          "mysql": ["CREATE TABLE t (a BIGINT, b TEXT, c TEXT)"]},
         {"t": Meant("a integer, b text, c text")}),
    Case("sqlite", "ALTER TABLE t ADD COLUMN b UNSIGNED BIG INT",
         {target: ["ALTER TABLE t ADD COLUMN b BIGINT"] for target in ("duckdb", "postgres", "mysql")},
         {"t": Meant("a integer, b integer")}, setup=("CREATE TABLE t (a INT)",)),
    # A column without a type holds any value in SQLite; the others need one.
    Case("sqlite", "CREATE TABLE t (a INT, b DEFAULT 1, c NOT NULL)",
         {"sqlite": ["CREATE TABLE t (a INTEGER, b DEFAULT 1, c NOT NULL)"],
          **{target: noted("a column without a type") for target in ("duckdb", "postgres", "mysql")}}),
    Case("sqlite", "ALTER TABLE t ADD COLUMN b",
         {"sqlite": ["ALTER TABLE t ADD COLUMN b"],
          **{target: noted("a column without a type") for target in ("duckdb", "postgres", "mysql")}}),
    # Comments.
    Case("postgres", "COMMENT ON TABLE t IS 'it''s t'",
         {"duckdb": ["COMMENT ON TABLE t IS 'it''s t'"], "mysql": ["ALTER TABLE t COMMENT='it''s t'"],
          "sqlite": noted("COMMENT ON TABLE")},
         {"t": Meant("a integer", comments={None: "it's t"})}, setup=("CREATE TABLE t (a INT)",)),
    Case("postgres", "COMMENT ON COLUMN t.a IS 'x'",
         {"duckdb": ["COMMENT ON COLUMN t.a IS 'x'"], "mysql": noted("COMMENT ON COLUMN"), "sqlite": noted("COMMENT ON COLUMN")},
         {"t": Meant("a integer", comments={"a": "x"})}, setup=("CREATE TABLE t (a INT)",)),
    Case("snowflake", "CREATE TABLE t (a NUMBER(9) COMMENT 'col a') COMMENT = 'the t'",
         {"duckdb": ["CREATE TABLE t (a DECIMAL(9))", "COMMENT ON TABLE t IS 'the t'", "COMMENT ON COLUMN t.a IS 'col a'"],
          "postgres": ["CREATE TABLE t (a DECIMAL(9))", "COMMENT ON TABLE t IS 'the t'", "COMMENT ON COLUMN t.a IS 'col a'"],
          "mysql": ["CREATE TABLE t (a DECIMAL(9) COMMENT 'col a') COMMENT='the t'"],
          "sqlite": noted("a column's COMMENT")},
         {"t": Meant("a integer", comments={None: "the t", "a": "col a"})}),
    Case("bigquery", "CREATE TABLE t (a INT64 OPTIONS(description='col a')) OPTIONS(description='the t', labels=[('k', 'v')])",
         {"duckdb": ["CREATE TABLE t (a BIGINT)", "COMMENT ON TABLE t IS 'the t'", "COMMENT ON COLUMN t.a IS 'col a'"],
          "postgres": ["CREATE TABLE t (a BIGINT)", "COMMENT ON TABLE t IS 'the t'", "COMMENT ON COLUMN t.a IS 'col a'"],
          "mysql": ["CREATE TABLE t (a BIGINT COMMENT 'col a') COMMENT='the t'"],
          "sqlite": noted("a column's COMMENT")},
         {"t": Meant("a integer", comments={None: "the t", "a": "col a"})}),
    # Storage of one warehouse.
    Case("redshift", "CREATE TABLE t (a INT ENCODE az64 DISTKEY SORTKEY, b VARCHAR(9) NOT NULL ENCODE zstd) DISTSTYLE KEY",
         {target: noted("a Redshift column's storage clause ENCODE, DISTKEY or SORTKEY")
          for target in ("duckdb", "postgres", "mysql", "sqlite")}),
    Case("bigquery", "CREATE TABLE t (a INT64, ts TIMESTAMP) PARTITION BY DATE(ts) CLUSTER BY a",
         {"duckdb": ["CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)"], "postgres": ["CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)"],
          # MySQL's TIMESTAMP holds the years 1970 to 2038 only.
          "mysql": noted("BigQuery's TIMESTAMP, an instant of any year"), "sqlite": ["CREATE TABLE t (a BIGINT, ts TIMESTAMPTZ)"]},
         {"t": Meant("a integer, ts timestamp", fill={"a": "1"})}),
    # MySQL's storage engine and a Unicode character set change no row; latin1 keeps fewer texts.
    Case("mysql", "CREATE TABLE t (a INT) ENGINE=InnoDB ROW_FORMAT=DYNAMIC DEFAULT CHARSET=utf8mb4",
         {target: noted("the storage option ENGINE") for target in ("duckdb", "postgres", "sqlite")}),
    Case("mysql", "CREATE TABLE t (a TEXT) DEFAULT CHARSET=latin1",
         {target: noted("the table option DEFAULT CHARACTER SET") for target in ("duckdb", "postgres", "sqlite")}),
    # Teradata's VOLATILE table is the session's: a TEMPORARY one elsewhere, no table left in the
    # schema. A SET table refuses a duplicate row, which no other target's table does.
    Case("teradata", "CREATE VOLATILE TABLE tmp (a INTEGER) ON COMMIT PRESERVE ROWS",
         {"postgres": ["CREATE TEMPORARY TABLE tmp (a INT) ON COMMIT PRESERVE ROWS"],
          "duckdb": ["CREATE TEMPORARY TABLE tmp (a INT)"], "mysql": ["CREATE TEMPORARY TABLE tmp (a INT)"],
          "sqlite": ["CREATE TEMPORARY TABLE tmp (a INTEGER)"]}, {}),
    Case("teradata", "CREATE MULTISET VOLATILE TABLE tmp2 (a INTEGER) ON COMMIT PRESERVE ROWS",
         {"duckdb": ["CREATE TEMPORARY TABLE tmp2 (a INT)"]}, {}),
    Case("teradata", "CREATE MULTISET TABLE t (a INTEGER)", {"postgres": ["CREATE TABLE t (a INT)"]},
         {"t": Meant("a integer")}),
    # SHOW TABLE's options before the columns end at MAP's name: the columns are the table's, the
    # options left out with their note.
    Case("teradata", "CREATE MULTISET TABLE t ,FALLBACK ,NO BEFORE JOURNAL, CHECKSUM = DEFAULT, MAP = TD_MAP1 "
         "(id INTEGER NOT NULL, c2 INT)",
         {target: noted("the table option FALLBACK") for target in ("duckdb", "postgres", "mysql")},
         {"t": Meant("id integer!, c2 integer", fill={"id": "1"})}),
    # Teradata names an index's columns before its table.
    Case("teradata", "CREATE INDEX ix (a, b) ON t",
         {"postgres": ["CREATE INDEX ix ON t(a, b)"], "duckdb": ["CREATE INDEX ix ON t(a, b)"],
          "sqlite": ["CREATE INDEX ix ON t(a, b)"]},
         {"t": Meant("a integer, b integer", indexes={"ix": "a, b"})}, setup=("CREATE TABLE t (a INT, b INT)",)),
    Case("teradata", "CREATE SET TABLE t (a INTEGER)",
         {target: noted("Teradata's SET table") for target in ("duckdb", "postgres", "mysql", "sqlite")}),
    # mysqldump's script: MySQL runs the text of /*!NNNNN ... */, so it is read as statements
    # (into MySQL as written, elsewhere each SET noted); DISABLE KEYS and ENABLE KEYS change no
    # rows, left out with a note where the target has no such action (below).
    Case("mysql", _MYSQLDUMP,
         {"mysql": ["SET NAMES utf8mb4", "SET @OLD_UNIQUE_CHECKS = @@UNIQUE_CHECKS, UNIQUE_CHECKS = 0",
                    "DROP TABLE IF EXISTS `t`", "SET @saved_cs_client = @@character_set_client",
                    "CREATE TABLE `t` (`id` INT NOT NULL, `n` VARCHAR(5) DEFAULT NULL, PRIMARY KEY (`id`)) "
                    "ENGINE=InnoDB PARTITION BY HASH(`id`) PARTITIONS 2",
                    "SET character_set_client = @saved_cs_client", "LOCK TABLES `t` WRITE",
                    "ALTER TABLE `t` DISABLE KEYS", "ALTER TABLE `t` ENABLE KEYS", "UNLOCK TABLES",
                    "SET UNIQUE_CHECKS = @OLD_UNIQUE_CHECKS"],
          **{target: noted("SET NAMES of mysql") for target in ("duckdb", "postgres", "sqlite")}},
         {"t": Meant("id integer!, n text", primary="id", fill={"id": "1"})}),
    Case("mysql", "/*!40000 ALTER TABLE t DISABLE KEYS */; /*!40000 ALTER TABLE t ENABLE KEYS */",
         {target: noted("MySQL's ALTER TABLE ... DISABLE KEYS, which changes no rows and is left out,")
          for target in ("duckdb", "postgres", "sqlite")}),
    # MySQL runs no /*M! ... */ (only MariaDB does): a comment to MySQL's reader, kept with its
    # marker for the MySQL family, where MariaDB runs it.
    Case("mysql", "SELECT 1 /*!50000 + 2 */ AS x /*M!100100 + 4 */",
         {"mysql": ["SELECT 1 + 2 AS x /*M!100100 + 4 */"], "postgres": ["SELECT 1 + 2 AS x /* M!100100 + 4 */"]}),
    Case("redshift", "CREATE TABLE t (a INT, b INT) DISTKEY(a) COMPOUND SORTKEY(a, b)",
         {target: noted("a Redshift table's storage clause DISTSTYLE, DISTKEY or SORTKEY")
          for target in ("duckdb", "postgres", "mysql", "sqlite")}),
]


@pytest.mark.parametrize("case", CASES, ids=lambda case: case.id)
def test_each_target_is_given_its_own_statements_or_a_note(case):
    check_texts(case)


@pytest.mark.parametrize("engine", ENGINES)
def test_the_statements_leave_the_source_schema(engine, ddl_catalogue):
    check_engines(CASES, engine, ddl_catalogue(engine))


# At the default level an ALTER of actions that change no rows is left out where the target has
# none of them, each noted; the script's other statements keep their order. Before, one holding a
# comment was written as ALTER TABLE t /* c */, which no engine reads.
# SingleStore reads them from a dump too.
# (source, SQL, target, the texts written)
LEFT_OUT = [
    *[(source, "/*!40000 ALTER TABLE t DISABLE KEYS */; INSERT INTO t VALUES (1); /*!40000 ALTER TABLE t ENABLE KEYS */",
       target, ["INSERT INTO t VALUES (1)"])
      for source in ("mysql", "singlestore") for target in ("duckdb", "postgres", "sqlite", "tsql")],
    ("mysql", "ALTER TABLE t DISABLE KEYS, ADD COLUMN b INT", "postgres", ["ALTER TABLE t ADD COLUMN b INT"]),
    ("singlestore", "ALTER TABLE t ENABLE KEYS", "mysql", ["ALTER TABLE t ENABLE KEYS"]),
    # An ALTER of no action is no statement: its comments go with it.
    *[("mysql", sql, "postgres", []) for sql in ("ALTER TABLE t /* c */ DISABLE KEYS", "/* c */ ALTER TABLE t ENABLE KEYS",
                                                 "ALTER TABLE t DISABLE KEYS -- c")],
]


@pytest.mark.parametrize("source, sql, target, texts", LEFT_OUT)
def test_actions_changing_no_rows_are_left_out_with_a_note(source, sql, target, texts):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == texts
    notes = [str(w.message) for w in caught]
    for action in ("DISABLE KEYS", "ENABLE KEYS"):
        if action in sql and target != "mysql":
            assert any(note.startswith(f"MySQL's ALTER TABLE ... {action}, which changes no rows") for note in notes), notes
