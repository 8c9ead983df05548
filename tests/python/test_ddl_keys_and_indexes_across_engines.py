"""Keys and indexes carried to DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite so that the
same rows are taken and refused: T-SQL's CLUSTERED and NONCLUSTERED, and an index's INCLUDE
columns, go where the target has no such thing (they change no row); MySQL's key prefix m(50)
is the substring that long elsewhere (a unique one refuses the same rows), and its table's
indexes a CREATE INDEX after the table where index names are the schema's; an index's NULLS
FIRST or LAST goes where the index takes none (it orders only how the index is read, never
which rows a query gives); T-SQL's named default is the column's default; a key NOT ENFORCED,
which took the rows that break it, is left out with a note; T-SQL's UNIQUE, which takes one
NULL only, is PostgreSQL's NULLS NOT DISTINCT and noted elsewhere; PostgreSQL's index methods
btree and hash go where the target names none. Before, every engine refused
PRIMARY KEY CLUSTERED, INCLUDE, m(50) and DESC NULLS LAST, and CONSTRAINT df DEFAULT 0 kept the
whole statement as T-SQL's text."""

import pytest

from ddl_engine_checks import ENGINES, Case, check_engines, check_texts, noted
from engines.ddl_catalogues import Meant

DUCKDB_ORDERLESS = "DuckDB's index keeps no order of its keys (it reads DESC and drops it)"

CASES = [
    # MySQL's ADD UNIQUE KEY name is an index of that name: DuckDB's UNIQUE constraint makes none
    # (DROP INDEX ix_n found none), its unique index of the name does.
    Case("mysql", "ALTER TABLE t ADD UNIQUE KEY ix_n (n)",
         {"duckdb": ["CREATE UNIQUE INDEX ix_n ON t(n)"], "postgres": ["ALTER TABLE t ADD CONSTRAINT ix_n UNIQUE (n)"]},
         {"t": Meant("id integer!, n integer", unique=["n"], indexes={"ix_n": "unique n"}, fill={"id": "1", "n": "1"},
                     checks=[({"id": "2", "n": "2"}, {"id": "3", "n": "1"})])},
         setup=("CREATE TABLE t (id INT NOT NULL, n INT)",),
         limits={"sqlite": "SQLite's ALTER TABLE adds no constraint"}),
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, code VARCHAR(10) NOT NULL, CONSTRAINT pk PRIMARY KEY CLUSTERED (id), "
                 "CONSTRAINT uq UNIQUE NONCLUSTERED (code))",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, code TEXT(10) NOT NULL, CONSTRAINT pk PRIMARY KEY (id), "
                     "CONSTRAINT uq UNIQUE (code))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, code VARCHAR(10) NOT NULL, CONSTRAINT pk PRIMARY KEY (id), "
                       "CONSTRAINT uq UNIQUE (code))"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, code VARCHAR(10) NOT NULL, CONSTRAINT pk PRIMARY KEY (id), "
                    "CONSTRAINT uq UNIQUE (code))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, code TEXT(10) NOT NULL, CONSTRAINT pk PRIMARY KEY (id), "
                     "CONSTRAINT uq UNIQUE (code))"]},
         {"t": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"id": "1", "code": "'a'"},
                     checks=[({"id": "2", "code": "'b'"}, {"id": "3", "code": "'a'"}),
                             ({"id": "4", "code": "'c'"}, {"id": "1", "code": "'d'"})])}),
    Case("tsql", "CREATE TABLE t (id INT NOT NULL PRIMARY KEY NONCLUSTERED, code VARCHAR(10) NOT NULL UNIQUE CLUSTERED)",
         {target: [f"CREATE TABLE t (id {integer} NOT NULL PRIMARY KEY, code {text} NOT NULL UNIQUE)"]
          for target, integer, text in (("duckdb", "INT", "TEXT(10)"), ("postgres", "INT", "VARCHAR(10)"),
                                        ("mysql", "INT", "VARCHAR(10)"), ("sqlite", "INTEGER", "TEXT(10)"))},
         {"t": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"id": "1", "code": "'a'"},
                     checks=[({"id": "2", "code": "'b'"}, {"id": "1", "code": "'c'"})])}),
    # T-SQL's UNIQUE takes one NULL only: PostgreSQL's NULLS NOT DISTINCT.
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, code VARCHAR(10) NULL, CONSTRAINT u UNIQUE (code))",
         {"postgres": ["CREATE TABLE t (id INT NOT NULL, code VARCHAR(10) NULL, CONSTRAINT u UNIQUE NULLS NOT DISTINCT (code))"],
          **{target: noted("T-SQL's UNIQUE key of a column that may be NULL") for target in ("duckdb", "mysql", "sqlite")}},
         {"t": Meant("id integer!, code text", unique=["code"], fill={"id": "1"}, checks=[({"id": "2", "code": "'a'"}, {"id": "3"})])}),
    Case("tsql", "CREATE NONCLUSTERED INDEX i ON t (a DESC) INCLUDE (b)",
         {"duckdb": ["CREATE INDEX i ON t(a DESC)"], "postgres": ["CREATE INDEX i ON t(a DESC) INCLUDE (b)"],
          "mysql": ["CREATE INDEX i ON t(a DESC)"], "sqlite": ["CREATE INDEX i ON t(a DESC)"]},
         {"t": Meant("a integer, b integer", indexes={"i": "a desc"})},
         setup=("CREATE TABLE t (a INT, b INT)",), limits={"duckdb": DUCKDB_ORDERLESS}),
    # MySQL's key prefix: the text's first characters are the key.
    Case("mysql", "CREATE TABLE t (id INT PRIMARY KEY, m VARCHAR(200), n INT, KEY k (m(50)), UNIQUE KEY u (m(3), n), KEY (n))",
         {"duckdb": ["CREATE TABLE t (id INT PRIMARY KEY, m TEXT(200), n INT)", "CREATE INDEX k ON t(SUBSTRING(m, 1, 50))",
                     "CREATE UNIQUE INDEX u ON t(SUBSTRING(m, 1, 3), n)", "CREATE INDEX t_n_idx ON t(n)"],
          "postgres": ["CREATE TABLE t (id INT PRIMARY KEY, m VARCHAR(200), n INT)",
                       "CREATE INDEX k ON t(SUBSTRING(m FROM 1 FOR 50))",
                       "CREATE UNIQUE INDEX u ON t(SUBSTRING(m FROM 1 FOR 3), n)", "CREATE INDEX t_n_idx ON t(n)"],
          "sqlite": ["CREATE TABLE t (id INTEGER PRIMARY KEY NOT NULL, m TEXT(200), n INTEGER)",
                     "CREATE INDEX k ON t(SUBSTRING(m, 1, 50))", "CREATE UNIQUE INDEX u ON t(SUBSTRING(m, 1, 3), n)",
                     "CREATE INDEX t_n_idx ON t(n)"]},
         {"t": Meant("id integer!, m text, n integer", primary="id", fill={"id": "1", "m": "'abcx'", "n": "1"},
                     indexes={"k": "substring(m,1,50)", "u": "unique substring(m,1,3), n", "t_n_idx": "n"},
                     checks=[({"id": "2", "m": "'abcy'", "n": "2"}, {"id": "3", "m": "'abcz'", "n": "1"})])}),
    Case("mysql", "CREATE INDEX i ON t (m(2), n DESC)",
         {"duckdb": ["CREATE INDEX i ON t(SUBSTRING(m, 1, 2), n DESC)"],
          "postgres": ["CREATE INDEX i ON t(SUBSTRING(m FROM 1 FOR 2), n DESC)"],
          "sqlite": ["CREATE INDEX i ON t(SUBSTRING(m, 1, 2), n DESC)"]},
         {"t": Meant("m text, n integer", indexes={"i": "substring(m,1,2), n desc"})},
         setup=("CREATE TABLE t (m VARCHAR(20), n INT)",), limits={"duckdb": DUCKDB_ORDERLESS}),
    # NULLS FIRST and LAST where the index takes them; MySQL's and SQLite's put NULLs first when
    # ascending, last when descending.
    Case("postgres", "CREATE INDEX i ON t (a DESC NULLS LAST, b NULLS FIRST)",
         {"duckdb": ["CREATE INDEX i ON t(a DESC NULLS LAST, b NULLS FIRST)"],
          "mysql": ["CREATE INDEX i ON t(a DESC, b)"], "sqlite": ["CREATE INDEX i ON t(a DESC, b)"]},
         {"t": Meant("a integer, b integer", indexes={"i": "a desc, b"})},
         setup=("CREATE TABLE t (a INT, b INT)",), limits={"duckdb": DUCKDB_ORDERLESS}),
    Case("postgres", "CREATE INDEX i ON t (a NULLS LAST)",
         {"mysql": ["CREATE INDEX i ON t(a)"], "sqlite": ["CREATE INDEX i ON t(a)"]},
         {"t": Meant("a integer", indexes={"i": "a"})},
         setup=("CREATE TABLE t (a INT)",)),
    # T-SQL's named default.
    Case("tsql", "CREATE TABLE t (a INT NOT NULL CONSTRAINT df_a DEFAULT 0, b INT CONSTRAINT df_b DEFAULT (7))",
         {"duckdb": ["CREATE TABLE t (a INT NOT NULL DEFAULT 0, b INT DEFAULT (7))"],
          "postgres": ["CREATE TABLE t (a INT NOT NULL DEFAULT 0, b INT DEFAULT (7))"],
          "mysql": ["CREATE TABLE t (a INT NOT NULL DEFAULT 0, b INT DEFAULT (7))"],
          "sqlite": ["CREATE TABLE t (a INTEGER NOT NULL DEFAULT 0, b INTEGER DEFAULT (7))"]},
         {"t": Meant("a integer!, b integer", defaults={"a": 0, "b": 7})}),
    # A key NOT ENFORCED took rows that break it: an enforced one would refuse them.
    Case("bigquery", "CREATE TABLE t (a INT64, b INT64, PRIMARY KEY (a) NOT ENFORCED)",
         {target: noted("a constraint NOT ENFORCED") for target in ENGINES}),
    Case("snowflake", "CREATE TABLE t (a INT, b INT, FOREIGN KEY (b) REFERENCES u (a) NOT ENFORCED)",
         {target: noted("a constraint NOT ENFORCED") for target in ENGINES}),
]


@pytest.mark.parametrize("case", CASES, ids=lambda case: case.id)
def test_each_target_is_given_its_own_key_or_a_note(case):
    check_texts(case)


@pytest.mark.parametrize("engine", ENGINES)
def test_the_keys_take_and_refuse_the_source_rows(engine, ddl_catalogue):
    check_engines(CASES, engine, ddl_catalogue(engine))
