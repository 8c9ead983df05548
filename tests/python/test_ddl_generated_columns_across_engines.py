"""Generated columns carried to DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite so that a
row reads the same computed values: PostgreSQL 15 computes a generated column only as the row
is written (STORED), DuckDB only as it is read (VIRTUAL), and the values read are the same
either way; the bare AS (expr) of MySQL, SQLite and Snowflake is PostgreSQL's GENERATED ALWAYS
AS (expr) STORED. T-SQL's computed column names no type, which every other target needs: noted.
Before, DuckDB refused STORED and PostgreSQL VIRTUAL and the bare AS (expr)."""

import pytest

from ddl_engine_checks import ENGINES, Case, check_engines, check_texts, noted
from engines.ddl_catalogues import Meant

COMPUTED = Meant("a integer, b integer, c integer, d integer", fill={"a": "3"}, defaults={"b": 6, "c": 4, "d": 2})

CASES = [
    Case("mysql", "CREATE TABLE t (a INT, b INT AS (a * 2) STORED, c INT AS (a + 1) VIRTUAL, d INT GENERATED ALWAYS AS (a - 1))",
         {"duckdb": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, "
                     "c INT GENERATED ALWAYS AS (a + 1) VIRTUAL, d INT AS (a - 1))"],
          "postgres": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, "
                       "c INT GENERATED ALWAYS AS (a + 1) STORED, d INT GENERATED ALWAYS AS (a - 1) STORED)"],
          "sqlite": ["CREATE TABLE t (a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) STORED, "
                     "c INTEGER GENERATED ALWAYS AS (a + 1) VIRTUAL, d INTEGER AS (a - 1))"]},
         {"t": COMPUTED}),
    Case("postgres", "CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, c INT GENERATED ALWAYS AS (a + 1) STORED, "
                     "d INT GENERATED ALWAYS AS (a - 1) STORED)",
         {"duckdb": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, c INT GENERATED ALWAYS AS (a + 1) VIRTUAL, "
                     "d INT GENERATED ALWAYS AS (a - 1) VIRTUAL)"],
          "mysql": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, c INT GENERATED ALWAYS AS (a + 1) STORED, "
                    "d INT GENERATED ALWAYS AS (a - 1) STORED)"]},
         {"t": COMPUTED}),
    Case("duckdb", "CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, c INT AS (a + 1), d INT AS (a - 1))",
         {"postgres": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, c INT GENERATED ALWAYS AS (a + 1) STORED, "
                       "d INT GENERATED ALWAYS AS (a - 1) STORED)"],
          "mysql": ["CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, c INT AS (a + 1), d INT AS (a - 1))"],
          "sqlite": ["CREATE TABLE t (a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) VIRTUAL, c INTEGER AS (a + 1), "
                     "d INTEGER AS (a - 1))"]},
         {"t": COMPUTED}),
    Case("snowflake", "CREATE TABLE t (a NUMBER(9), b NUMBER(9) AS (a * 2), c NUMBER(9) AS (a + 1), d NUMBER(9) AS (a - 1))",
         {"duckdb": ["CREATE TABLE t (a DECIMAL(9), b DECIMAL(9) AS (a * 2), c DECIMAL(9) AS (a + 1), d DECIMAL(9) AS (a - 1))"],
          "postgres": ["CREATE TABLE t (a DECIMAL(9), b DECIMAL(9) GENERATED ALWAYS AS (a * 2) STORED, "
                       "c DECIMAL(9) GENERATED ALWAYS AS (a + 1) STORED, d DECIMAL(9) GENERATED ALWAYS AS (a - 1) STORED)"],
          "mysql": ["CREATE TABLE t (a DECIMAL(9), b DECIMAL(9) AS (a * 2), c DECIMAL(9) AS (a + 1), d DECIMAL(9) AS (a - 1))"],
          "sqlite": ["CREATE TABLE t (a DECIMAL(9), b DECIMAL(9) AS (a * 2), c DECIMAL(9) AS (a + 1), d DECIMAL(9) AS (a - 1))"]},
         {"t": COMPUTED}),
    Case("sqlite", "CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, c INT AS (a + 1), d INT AS (a - 1) VIRTUAL)",
         {"duckdb": ["CREATE TABLE t (a BIGINT, b BIGINT GENERATED ALWAYS AS (a * 2) VIRTUAL, c BIGINT AS (a + 1), "
                     "d BIGINT GENERATED ALWAYS AS (a - 1) VIRTUAL)"],
          "postgres": ["CREATE TABLE t (a BIGINT, b BIGINT GENERATED ALWAYS AS (a * 2) STORED, "
                       "c BIGINT GENERATED ALWAYS AS (a + 1) STORED, d BIGINT GENERATED ALWAYS AS (a - 1) STORED)"]},
         {"t": COMPUTED}),
    # T-SQL's computed column takes its expression's type; the others name one.
    Case("tsql", "CREATE TABLE t (a INT, b AS (a * 2) PERSISTED)",
         {target: noted("T-SQL's computed column") for target in ENGINES}),
]


@pytest.mark.parametrize("case", CASES, ids=lambda case: case.id)
def test_each_target_is_given_its_own_generated_column_or_a_note(case):
    check_texts(case)


@pytest.mark.parametrize("engine", ENGINES)
def test_a_row_reads_the_computed_values_of_the_source(engine, ddl_catalogue):
    check_engines(CASES, engine, ddl_catalogue(engine))
