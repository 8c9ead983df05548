"""Aggregates whose value differs between dialects, run on the real engines: the MySQL family's
bitwise aggregates are unsigned 64-bit numbers and never NULL (BIT_AND over no rows has every
bit set); MySQL's MIN, MAX and BIT_ aggregates take no FILTER nor DISTINCT. Each target gives
the source's value or refuses the case with the note its transpile records."""

import pytest

from engines import known_values
from engines.value_table import value_table

# `vals (id, s, n, x)`: n holds 7, -7, NULL, 0 and 3.
VALUE_TABLE = value_table("fidelity_aggregates")

SOURCE_ENGINE = {"sqlite": "sqlite", "postgres": "postgres", "mysql": "mysql"}

UNSIGNED = "a bitwise aggregate the MySQL family computes as an unsigned 64-bit number"

CASES = [
    # A negative operand is its 64-bit pattern read unsigned.
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals",
     [(18446744073709551613, 18446744073709551615, 0)]),
    # No rows, or only NULLs: 0, 0 and every bit set, never NULL.
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9", [(0, 0, 18446744073709551615)]),
    ("mysql", "SELECT BIT_AND(n), BIT_OR(n) FROM vals WHERE n IS NULL", [(18446744073709551615, 0)]),
    ("mysql", "SELECT BIT_AND(n) FROM vals WHERE n > 0", 3),
    ("mysql", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id",
     [(1, 7)] + [(i, 18446744073709551615) for i in range(2, 6)]),
    ("mysql", "SELECT id % 2, BIT_XOR(n) FROM vals GROUP BY id % 2 ORDER BY 1", [(0, 18446744073709551609), (1, 4)]),
    # A FILTER reaches MySQL as the values it lets through: the others are NULL, which these skip.
    ("postgres", "SELECT BIT_AND(n) FILTER (WHERE id > 1), BIT_OR(n) FILTER (WHERE n > 0) FROM vals", [(0, 7)]),
    ("postgres", "SELECT BOOL_AND(n > 0) FILTER (WHERE n <> -7), BOOL_OR(n < 0) FILTER (WHERE id > 2) FROM vals",
     [(False, False)]),
    ("postgres", "SELECT BIT_OR(DISTINCT n) FILTER (WHERE n >= 0) FROM vals", 7),
]

_SQLITE_LACKS = "Unsupported: BIT_XOR; BIT_OR; BIT_AND is not supported in sqlite"
REFUSED = {
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals"): {"sqlite": _SQLITE_LACKS},
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9"): {"sqlite": _SQLITE_LACKS},
    ("mysql", "SELECT BIT_AND(n), BIT_OR(n) FROM vals WHERE n IS NULL"):
        {"sqlite": "Unsupported: BIT_AND; BIT_OR is not supported in sqlite"},
    ("mysql", "SELECT BIT_AND(n) FROM vals WHERE n > 0"):
        {"sqlite": "Unsupported: BIT_AND is not supported in sqlite"},
    ("mysql", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id"):
        {"sqlite": "Unsupported: BIT_OR is not supported in sqlite"},
    ("mysql", "SELECT id % 2, BIT_XOR(n) FROM vals GROUP BY id % 2 ORDER BY 1"):
        {"sqlite": "Unsupported: BIT_XOR is not supported in sqlite"},
    ("postgres", "SELECT BIT_AND(n) FILTER (WHERE id > 1), BIT_OR(n) FILTER (WHERE n > 0) FROM vals"):
        {"sqlite": "Unsupported: BIT_AND; BIT_OR is not supported in sqlite"},
    ("postgres", "SELECT BIT_OR(DISTINCT n) FILTER (WHERE n >= 0) FROM vals"):
        {"sqlite": "Unsupported: BIT_OR is not supported in sqlite"},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "duckdb", "SELECT BIT_AND(a) FROM t",
     "SELECT COALESCE((BIT_AND(a) + 18446744073709551616) % 18446744073709551616, 18446744073709551615) FROM t"),
    ("tidb", "postgres", "SELECT BIT_XOR(a) OVER (PARTITION BY b) FROM t",
     "SELECT COALESCE((BIT_XOR(a) OVER (PARTITION BY b) + 18446744073709551616) % 18446744073709551616, 0) FROM t"),
    ("mysql", "singlestore", "SELECT BIT_OR(a) FROM t", "SELECT BIT_OR(a) FROM t"),
    ("duckdb", "mysql", "SELECT BIT_OR(DISTINCT a), BIT_AND(DISTINCT a) FROM t", "SELECT BIT_OR(a), BIT_AND(a) FROM t"),
])
def test_bit_aggregates_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# Signed targets whose sums stop at 64 bits, and MySQL's BIT_XOR, which reads no DISTINCT.
@pytest.mark.parametrize("source, target, sql, note", [
    ("mysql", "trino", "SELECT BIT_OR(a) FROM t", UNSIGNED),
    ("mysql", "snowflake", "SELECT BIT_AND(a) FROM t", UNSIGNED),
    ("singlestore", "spark", "SELECT BIT_XOR(a) FROM t", UNSIGNED),
    ("mysql", "bigquery", "SELECT BIT_AND(a) FROM t", UNSIGNED),
    # DuckDB rounds a fraction's cast first, which the wrapped form would not reach.
    ("mysql", "duckdb", "SELECT BIT_OR(CAST(a AS DOUBLE)) FROM t", UNSIGNED),
    ("postgres", "mysql", "SELECT BIT_XOR(DISTINCT a) FROM t", "BIT_XOR of distinct values"),
    ("duckdb", "mysql", "SELECT BIT_XOR(DISTINCT a) FILTER (WHERE a > 1) FROM t", "BIT_XOR of distinct values"),
])
def test_bit_aggregates_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
