"""Translations that must keep a query's value, run on the real engines: strings of bits
(PostgreSQL's B'101' and X'1F', the MySQL family's b'101') reaching SQLite, which has no such
type, and the week numbers of calls that the target lacks."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")


# (source, SQL, expected value, or rows of values).
CASES = [
    # A string of bits cast to an integer is the number its bits stand for.
    ("postgres", "SELECT CAST(B'101' AS INTEGER), B'101'::INT + 1, CAST(X'1F' AS BIGINT)", [(5, 6, 31)]),
    ("postgres", "SELECT CAST(B'0000000000000000000000000000001' AS INTEGER)", 1),
    ("mysql", "SELECT CAST(b'101' AS SIGNED), CAST(b'11111111' AS SIGNED)", [(5, 255)]),
    ("postgres", "SELECT CAST(B'101' AS BIGINT) = 5", True),
    # DuckDB's and Trino's WEEK is the ISO week, which SQLite, PostgreSQL and MySQL spell
    # otherwise: 30 December 2024 is in the first week of 2025, 1 January 2023 in the last of 2022.
    ("duckdb", "SELECT WEEK(DATE '2024-12-30'), WEEK(DATE '2023-01-01'), WEEKOFYEAR(DATE '2024-05-07')", [(1, 52, 19)]),
    ("trino", "SELECT WEEK(DATE '2024-12-30'), WEEK(DATE '2021-01-03'), WEEK_OF_YEAR(DATE '2024-05-07')", [(1, 53, 19)]),
]

REFUSED = {}


(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# A string of bits outside a cast to an integer, or too long for one, is noted for SQLite, whose
# numbers drop the string's length (PostgreSQL's ~ and shifts keep it); X'...' stays bytes
# where the source reads it as bytes.
@pytest.mark.parametrize("source, sql, written", [
    ("postgres", "SELECT B'101'", "SELECT 5"),
    ("postgres", "SELECT X'1F' & B'00000011'", "SELECT 31 & 3"),
    ("mysql", "SELECT b'101' + 0", "SELECT 5 + 0"),
    ("postgres", "SELECT CAST(B'11111111111111111111111111111111' AS INTEGER)",
     "SELECT CAST(4294967295 AS INTEGER)"),
])
def test_bit_strings_outside_integer_casts_are_noted_for_sqlite(m, source, sql, written):
    with pytest.raises(m.TranspileError, match="a bit string"):
        m.transpile(sql, read=source, write="sqlite", unsupported_level="raise")
    assert m.transpile(sql, read=source, write="sqlite", unsupported_level="ignore") == [written]


@pytest.mark.parametrize("source", ["mysql", "sqlite"])
def test_bytes_stay_bytes_for_sqlite(m, source):
    assert m.transpile("SELECT x'1F'", read=source, write="sqlite", unsupported_level="raise") == ["SELECT x'1F'"]
