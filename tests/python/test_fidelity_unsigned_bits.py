"""The MySQL family's bitwise operators work on unsigned 64-bit numbers (~5 is
18446744073709551610, a negative number wraps before a shift), where the other engines' integers
are signed: run on the real engines, MariaDB sharing MySQL's rule."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

NOTE = "Unsupported: a bitwise result the MySQL family computes as an unsigned 64-bit number is not supported in {}"
NAMES = {"sqlite": "sqlite", "postgres": "postgresql"}

# (source, SQL, expected value, or rows of values over `vals`: n holds 7, -7, NULL, 0 and 3).
CASES = [
    ("mysql", "SELECT ~5", 18446744073709551610),
    ("mysql", "SELECT -8 >> 1, -1 & 7, 5 | 2, 6 ^ 3", [(9223372036854775804, 7, 7, 5)]),
    ("mysql", "SELECT (~5) >> 1, ~(5 & 3) & 255, -1 >> 63", [(9223372036854775805, 254, 1)]),
    ("mysql", "SELECT 1 << 40, 3 << 64, -2 | 1", [(1099511627776, 0, 18446744073709551615)]),
    # An AND with a non-negative operand is the same number everywhere.
    ("mysql", "SELECT n & 3 FROM vals ORDER BY id", [3, 1, None, 0, 3]),
    ("mysql", "SELECT ~n FROM vals WHERE id = 1", 18446744073709551608),
    ("mysql", "SELECT n >> 1 FROM vals WHERE id = 2", 9223372036854775804),
]

# SQLite's integers stop at 2^63 (a part of a computation past them is noted too, though the
# whole is below); values of unknown sign are noted everywhere.
REFUSED = {
    ("mysql", "SELECT ~5"): {"sqlite": NOTE.format("sqlite")},
    ("mysql", "SELECT (~5) >> 1, ~(5 & 3) & 255, -1 >> 63"): {"sqlite": NOTE.format("sqlite")},
    ("mysql", "SELECT 1 << 40, 3 << 64, -2 | 1"): {"sqlite": NOTE.format("sqlite")},
    **{("mysql", sql): {t: NOTE.format(NAMES[t]) for t in NAMES}
       for sql in ("SELECT ~n FROM vals WHERE id = 1", "SELECT n >> 1 FROM vals WHERE id = 2")},
}


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


def test_unsigned_bits_give_mysql_value_on_every_engine(m, value_table):
    wrong = known_values.wrong_outcomes(m, value_table, CASES, REFUSED, {})
    assert not wrong, "\n".join(wrong)


def test_the_expected_values_are_mariadbs_own(value_table):
    wrong = known_values.source_engine_mismatches(value_table["mysql"], CASES, "mysql")
    assert not wrong, "\n".join(wrong)


# Where the result may pass 2^63 or a negative number is shifted, the target's signed result
# is noted; an AND with a non-negative literal never is. Targets whose literals stop at 64
# signed bits note a literal result past them. DuckDB computes the bits as a UBIGINT.
@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "trino", "SELECT a & 255 FROM t", "SELECT BITWISE_AND(a, 255) FROM t"),
    ("mysql", "oracle", "SELECT ~5 FROM t", "SELECT 18446744073709551610 FROM t"),
    ("singlestore", "duckdb", "SELECT -8 >> 1", "SELECT 9223372036854775804"),
    ("tidb", "postgres", "SELECT 7 | 8, 1 << 3", "SELECT 7 | 8, 1 << 3"),
    ("mysql", "postgres", "SELECT (a & 255) >> 2, (a & 255) ^ 6 FROM t", "SELECT (a & 255) >> 2, (a & 255) # 6 FROM t"),
    ("mysql", "mysql", "SELECT ~a, a >> 1 FROM t", "SELECT ~a, a >> 1 FROM t"),
    ("mysql", "duckdb", "SELECT a | b, (a & 255) >> 1 FROM t",
     "SELECT CAST((CAST(a AS INT128) + 18446744073709551616) % 18446744073709551616 AS UBIGINT) | "
     "CAST((CAST(b AS INT128) + 18446744073709551616) % 18446744073709551616 AS UBIGINT), (a & 255) >> 1 FROM t"),
])
def test_unsigned_bits_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


@pytest.mark.parametrize("target, sql", [
    ("snowflake", "SELECT a << 2 FROM t"),
    ("bigquery", "SELECT ~5"),
    ("spark", "SELECT a ^ 1 FROM t"),
    ("doris", "SELECT a & b FROM t"),
    ("postgres", "SELECT (a & 255) >> n FROM t"),
])
def test_unsigned_bits_of_unknown_values_are_noted(m, target, sql):
    with pytest.raises(m.TranspileError, match="unsigned 64-bit"):
        m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
