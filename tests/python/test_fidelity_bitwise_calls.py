"""Bitwise operators reaching targets that have calls for them, or only an AND call (Oracle's
BITAND), from which OR, XOR, NOT and the shifts are computed. The computations are run on
PostgreSQL over the values as NUMERIC with places (Oracle's NUMBER, whose quotient keeps its
fraction) with its own & standing in for BITAND, against PostgreSQL's operators over the
same values as BIGINT, negative ones included."""

import pytest

from engines import differential, session
from engines.loading import rows_table
from transpiled import check

PAIRS = [(1, 12, 10), (2, -12, 10), (3, 12, -10), (4, -1, 0), (5, 0, 7), (6, 9223372036854775807 >> 3, 5)]


# On PostgreSQL the values again as NUMERIC, and a BITAND over them.
PAIR_TABLE = rows_table(
    "fidelity_bitwise_calls", "pairs", [("id", "INTEGER"), ("a", "BIGINT"), ("b", "BIGINT")], PAIRS,
    {"postgres": ["CREATE TABLE numbers (id INTEGER, a NUMERIC(40, 4), b NUMERIC(40, 4))",
                  "INSERT INTO numbers SELECT * FROM pairs",
                  "CREATE FUNCTION bitand(x NUMERIC, y NUMERIC) RETURNS NUMERIC LANGUAGE sql "
                  "AS 'SELECT (CAST(x AS BIGINT) & CAST(y AS BIGINT))::NUMERIC'"]})

OPERATORS = ["a & b", "a | b", "a # b", "~a", "a << 3", "a >> 2", "a | b | 5", "(a # b) | ~b"]


@pytest.fixture(scope="module")
def postgres():
    return differential.engine_databases(session, PAIR_TABLE)["postgres"]


@pytest.mark.parametrize("operator", OPERATORS)
def test_oracle_computations_give_the_operators_values(m, postgres, operator):
    sql = f"SELECT id, {operator} FROM pairs ORDER BY id"
    [written] = m.transpile(sql, read="postgres", write="oracle", unsupported_level="raise")
    assert "BITAND" in written or "FLOOR" in written or " * " in written or "-1 -" in written
    written = written.replace("FROM pairs", "FROM numbers")
    assert [tuple(map(int, r)) for r in postgres.execute(written)] == [tuple(map(int, r)) for r in postgres.execute(sql)]


@pytest.mark.parametrize("target, written", [
    ("oracle", "SELECT BITAND(a, b), (a + b - BITAND(a, b)), (a + b - 2 * BITAND(a, b)), (-1 - a), (a * 4), "
               "FLOOR(a / 2), (a * POWER(2, n)) FROM t"),
    ("teradata", "SELECT BITAND(a, b), BITOR(a, b), BITXOR(a, b), BITNOT(a), SHIFTLEFT(a, 2), SHIFTRIGHT(a, 1), "
                 "SHIFTLEFT(a, n) FROM t"),
    ("hana", "SELECT BITAND(a, b), BITOR(a, b), BITXOR(a, b), BITNOT(a), (a * 4), FLOOR(a / 2), (a * POWER(2, n)) FROM t"),
    ("druid", "SELECT BITWISE_AND(a, b), BITWISE_OR(a, b), BITWISE_XOR(a, b), BITWISE_COMPLEMENT(a), "
              "BITWISE_SHIFT_LEFT(a, 2), BITWISE_SHIFT_RIGHT(a, 1), BITWISE_SHIFT_LEFT(a, n) FROM t"),
])
def test_bitwise_operators_per_target(m, target, written):
    sql = "SELECT a & b, a | b, a # b, ~a, a << 2, a >> 1, a << n FROM t"
    assert m.transpile(sql, read="postgres", write=target, unsupported_level="raise") == [written]


# Computing OR from AND writes each operand twice: a draw or a large operand is noted instead.
@pytest.mark.parametrize("sql", ["SELECT RANDOM() | 1", "SELECT (SELECT MAX(a) FROM t) # 1",
                                 "SELECT a | b | c | d | e | f FROM t"])
def test_operands_not_written_twice_are_noted(m, sql):
    with pytest.raises(m.TranspileError, match="not supported in oracle"):
        m.transpile(sql, read="postgres", write="oracle", unsupported_level="raise")


# Snowflake's bitwise calls, and the Trino family's AND, OR, XOR and NOT calls, are operators
# elsewhere (CockroachDB's, Materialize's, RisingWave's and Vertica's # for XOR), each operand
# grouped, as the dialects rank the operators apart (T-SQL's & binds as + does). Run on the
# engines against the values of 64-bit signed integers.
CALLS = [
    ("snowflake", "BITAND(a, b), BITOR(a, b), BITXOR(a, b), BITNOT(a), BITOR(a, BITAND(b, 6)), BITNOT(a + 1), "
                  "BITXOR(a + 1, b * 2), -BITNOT(a)",
     lambda a, b: (a & b, a | b, a ^ b, ~a, a | (b & 6), ~(a + 1), (a + 1) ^ (b * 2), -~a)),
    ("trino", "BITWISE_AND(a, b), BITWISE_OR(a, b), BITWISE_XOR(a, b), BITWISE_NOT(a), BITWISE_AND(BITWISE_OR(a, 1), b)",
     lambda a, b: (a & b, a | b, a ^ b, ~a, (a | 1) & b)),
]


@pytest.fixture(scope="module")
def pair_engines():
    return differential.engine_databases(session, PAIR_TABLE, session.WITH_DUCKDB)


@pytest.mark.parametrize("source, calls, values", CALLS, ids=[c[0] for c in CALLS])
@pytest.mark.parametrize("target", ["postgres", "mysql", "sqlite", "duckdb"])
def test_bitwise_calls_give_their_values_as_operators(m, pair_engines, source, calls, values, target):
    [written] = m.transpile(f"SELECT id, {calls} FROM pairs ORDER BY id", read=source, write=target,
                            unsupported_level="raise")
    assert "BIT" not in written.replace("BIGINT", ""), written
    want = [(i, *values(a, b)) for i, a, b in PAIRS]
    assert [tuple(map(int, r)) for r in pair_engines[target].execute(written)] == want, written


WRITTEN = [
    *[("snowflake", target, "SELECT BITXOR(a, b), BITAND(a, b), BITOR(a, b), BITNOT(a), BITOR(a, BITAND(b, c)) FROM t",
       "SELECT a # b, a & b, a | b, ~a, a | (b & c) FROM t") for target in ("cockroachdb", "materialize", "risingwave", "vertica")],
    ("trino", "vertica", "SELECT BITWISE_XOR(a, b), BITWISE_NOT(a + 1) FROM t", "SELECT a # b, ~(a + 1) FROM t"),
    ("snowflake", "tsql", "SELECT BITOR(a, BITAND(b, c)), BITXOR(a + 1, b) FROM t", "SELECT a | (b & c), (a + 1) ^ b FROM t"),
    ("snowflake", "snowflake", "SELECT BITXOR(a, b), BITSHIFTLEFT(a, 2) FROM t", "SELECT BITXOR(a, b), BITSHIFTLEFT(a, 2) FROM t"),
    ("trino", "presto", "SELECT BITWISE_XOR(a, b) FROM t", "SELECT BITWISE_XOR(a, b) FROM t"),
    # Snowflake shifts in 128 bits: 1 << 64 is no 64-bit number. The Trino family's shifts keep
    # the value's width, and its right shift fills with zeros: they stay calls.
    *[("snowflake", target, "SELECT BITSHIFTLEFT(a, 2) FROM t",
       f"!Unsupported: a Snowflake bit shift, which it computes in 128 bits, is not supported in {name}")
      for target, name in (("postgres", "postgresql"), ("vertica", "vertica"), ("cockroachdb", "cockroachdb"))],
    ("snowflake", "vertica", "SELECT BITSHIFTLEFT(a, 2), BITSHIFTRIGHT(a, 1) FROM t", "SELECT a << 2, a >> 1 FROM t", "ignore"),
    ("snowflake", "duckdb", "SELECT BITSHIFTLEFT(a, 2) FROM t", "SELECT CAST(a AS INT128) << 2 FROM t"),
    ("trino", "postgres", "SELECT BITWISE_RIGHT_SHIFT(a, 1) FROM t",
     "!Generation error: BITWISE_RIGHT_SHIFT is not supported in postgresql"),
]


def test_bitwise_calls_are_written_as_operators():
    check(row + ("raise",) for row in WRITTEN)
