"""A shift's count past its operand's width means something else on each engine: PostgreSQL
masks it to the width (an INT's 1 << 62 is 1 << 30), SQLite loses every bit past 64 and shifts
the other way for a negative count, DuckDB fails such a left shift and gives 0 for such a right
shift, MySQL's unsigned bits are 0. Run on the real engines, MariaDB standing in for MySQL."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

# (source, SQL, expected value, or rows of values over `vals`: n holds 7, -7, NULL, 0 and 3).
CASES = [
    # PostgreSQL's + binds tighter than <<: a count of 32.
    ("postgres", "SELECT 1 << 62, 1 << 64, 1 << -1, 1 << 31, 1 << 2 + 30",
     [(1073741824, 1, -2147483648, -2147483648, 1)]),
    ("postgres", "SELECT 8 >> 64, -8 >> 33, 5000000000 << 64, 8 >> -1, 3 << 2", [(8, -4, 5000000000, 0, 12)]),
    ("sqlite", "SELECT 1 << 64, 1 << -1, 8 >> -1, -8 >> 64, 1 << 63, 1 << 40",
     [(0, 0, 16, -1, -9223372036854775808, 1099511627776)]),
    ("sqlite", "SELECT n << -2 FROM vals ORDER BY id", [1, -2, None, 0, 0]),
    ("duckdb", "SELECT 8 >> 64, -8 >> 33, 8 >> -1, 0 << 70, 1 << 30", [(0, 0, 0, 0, 1073741824)]),
    # DuckDB fails any left shift of a negative number, a column's too.
    ("postgres", "SELECT -1 << 1, -3 << 0", [(-2, -3)]),
    ("postgres", "SELECT n << 2, -n << 3, n >> 1 FROM vals ORDER BY id",
     [(28, -56, 3), (-28, 56, -4), (None, None, None), (0, 0, 0), (12, -24, 1)]),
    ("sqlite", "SELECT n << 31, n >> -2 FROM vals ORDER BY id",
     [(15032385536, 28), (-15032385536, -28), (None, None), (0, 0), (6442450944, 12)]),
]

# SQLite's n << -2 is n >> 2, which MySQL's unsigned bits cannot give for a negative n.
REFUSED = {
    ("sqlite", "SELECT n << -2 FROM vals ORDER BY id"): {
        "mysql": "Unsupported: a right shift of a number that may be negative is not supported in mysql"},
    ("postgres", "SELECT n << 2, -n << 3, n >> 1 FROM vals ORDER BY id"): {
        "mysql": "Unsupported: a right shift of a number that may be negative is not supported in mysql"},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql, written", [
    # A count every width takes alike stays as it is.
    ("postgres", "sqlite", "SELECT a << 31, a >> 3 FROM t", "SELECT a << 31, a >> 3 FROM t"),
    ("sqlite", "mysql", "SELECT a << 40 FROM t", "SELECT CAST(a << 40 AS SIGNED) FROM t"),
    ("sqlite", "postgres", "SELECT a << -3, a >> -2 FROM t", "SELECT a >> 3, CAST(a AS BIGINT) << 2 FROM t"),
    ("postgres", "postgres", "SELECT a << n, a << 62 FROM t", "SELECT a << n, a << 62 FROM t"),
    ("postgres", "duckdb", "SELECT 1 << 64", "SELECT 1"),
    ("postgres", "duckdb", "SELECT (a + b) << 3, -a << 0 FROM t", "SELECT (a + b) * 8, (-a) * 1 FROM t"),
    # Spark masks a count as PostgreSQL does; BigQuery's count past 63 gives 0 and its right
    # shift fills with zeros.
    ("spark", "duckdb", "SELECT 1 << 33, -1 << 1, a << 3 FROM t", "SELECT 2, -2, a * 8 FROM t"),
    ("spark", "postgres", "SELECT 1 << 33, a << n FROM t", "SELECT 1 << 33, a << n FROM t"),
    ("bigquery", "duckdb", "SELECT 1 << 64, -8 >> 1, -1 << 1", "SELECT 0, 9223372036854775804, -2"),
])
def test_shift_counts_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# An operand of unknown width shifted past 31 places, a count that is not a constant, and a
# shift the source itself fails have no value to keep.
@pytest.mark.parametrize("source, target, sql, note", [
    ("postgres", "sqlite", "SELECT a << 40 FROM t", "count past its operand's width"),
    ("sqlite", "duckdb", "SELECT a << 70 FROM t", "count past its operand's width"),
    ("duckdb", "postgres", "SELECT a >> -1 FROM t", "count past its operand's width"),
    ("sqlite", "postgres", "SELECT a << n FROM t", "count that may pass its operand's width"),
    ("postgres", "mysql", "SELECT 1 >> n", "count that may pass its operand's width"),
    ("duckdb", "sqlite", "SELECT 1 << 40", "the source fails"),
    ("duckdb", "mysql", "SELECT -1 << 1", "the source fails"),
    ("sqlite", "postgres", "SELECT 1 << (" + " + ".join(["1"] * 400) + ")", "count that may pass"),
    ("postgres", "duckdb", "SELECT a << 31 FROM t", "may be negative into its sign bit"),
    ("bigquery", "postgres", "SELECT a >> 1 FROM t", "right shift of a number that may be negative"),
    ("postgres", "bigquery", "SELECT a >> 1 FROM t", "right shift of a number that may be negative"),
    ("bigquery", "duckdb", "SELECT 1 << -1", "the source fails"),
])
def test_shift_counts_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
