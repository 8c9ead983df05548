"""SQLite and MySQL read a text given to ABS, CEIL, FLOOR, SIGN or ROUND as a number; PostgreSQL
fails on one that is no number and DuckDB binds no such call. A text that is a number is cast
to the DOUBLE both read; one that is none is MySQL's leading number (0 where there is none) but
SQLite's NULL (SIGN, CEIL, FLOOR) or leading number (ABS), each written as its value; SQLite's
ROUND of a text is noted. Run on the real engines, MariaDB standing in for MySQL."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

CASES = [
    ("sqlite", "SELECT SIGN('-3'), ABS(' 4'), CEIL('2.5'), FLOOR('-2.5')", [(-1, 4, 3, -3)]),
    ("mysql", "SELECT SIGN('-3'), ABS(' 4'), CEIL('2.5'), FLOOR('-2.5')", [(-1, 4, 3, -3)]),
    ("mysql", "SELECT ROUND('2.5'), ROUND('-3.5')", [(2, -4)]),
    ("mysql", "SELECT SIGN('a'), SIGN('2x'), ABS('-3.5e1z'), FLOOR(' 2.5 apples'), CEIL('.5x')", [(0, 1, 35, 2, 1)]),
    ("sqlite", "SELECT SIGN('a'), CEIL('2x'), FLOOR('a'), ABS('2x'), ABS('a'), ABS(' -3.5e1z')",
     [(None, None, None, 2.0, 0.0, 35.0)]),
]

TIE = "Unsupported: MySQL ROUND of a value that may be a float, whose tie it takes to the even neighbour, is not supported in {}"
REFUSED = {
    ("mysql", "SELECT ROUND('2.5'), ROUND('-3.5')"): {t: TIE.format(t) for t in ("sqlite", "duckdb")},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql", [
    ("sqlite", "postgres", "SELECT ROUND('2.5')"),
])
def test_texts_that_no_numeric_call_reads_alike_are_noted(m, source, target, sql):
    with pytest.raises(m.TranspileError, match="text"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_numeric_texts_within_one_family_stay(m):
    assert m.transpile("SELECT SIGN('a')", read="mysql", write="tidb", unsupported_level="raise") == ["SELECT SIGN('a')"]
