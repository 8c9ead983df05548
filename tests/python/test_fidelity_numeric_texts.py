"""SQLite and MySQL read a text given to ABS, CEIL, FLOOR, SIGN or ROUND as a number; PostgreSQL
fails on one that is no number and DuckDB binds no such call. A text that is a number is cast
to the DOUBLE both read; one that is none is MySQL's 0 but SQLite's NULL (SIGN, CEIL, FLOOR) or
0 (ABS, ROUND), so it is noted. Run on the real engines, MariaDB standing in for MySQL."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

CASES = [
    ("sqlite", "SELECT SIGN('-3'), ABS(' 4'), CEIL('2.5'), FLOOR('-2.5')", [(-1, 4, 3, -3)]),
    ("mysql", "SELECT SIGN('-3'), ABS(' 4'), CEIL('2.5'), FLOOR('-2.5')", [(-1, 4, 3, -3)]),
    ("mysql", "SELECT ROUND('2.5'), ROUND('-3.5')", [(2, -4)]),
]

TIE = "Unsupported: MySQL ROUND of a value that may be a float, whose tie it takes to the even neighbour, is not supported in {}"
REFUSED = {
    ("mysql", "SELECT ROUND('2.5'), ROUND('-3.5')"): {t: TIE.format(t) for t in ("sqlite", "duckdb")},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql", [
    ("mysql", "postgres", "SELECT SIGN('a')"),
    ("mysql", "sqlite", "SELECT SIGN('2x')"),
    ("sqlite", "mysql", "SELECT FLOOR('a')"),
    ("sqlite", "duckdb", "SELECT ABS('2x')"),
    ("sqlite", "postgres", "SELECT ROUND('2.5')"),
])
def test_texts_that_no_numeric_call_reads_alike_are_noted(m, source, target, sql):
    with pytest.raises(m.TranspileError, match="text"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_numeric_texts_within_one_family_stay(m):
    assert m.transpile("SELECT SIGN('a')", read="mysql", write="tidb", unsupported_level="raise") == ["SELECT SIGN('a')"]
