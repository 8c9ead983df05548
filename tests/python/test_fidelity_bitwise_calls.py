"""Bitwise operators reaching targets that have calls for them, or only an AND call (Oracle's
BITAND), from which OR, XOR, NOT and the shifts are computed. The computations are run on
PostgreSQL over the values as NUMERIC with places (Oracle's NUMBER, whose quotient keeps its
fraction) with its own & standing in for BITAND, against PostgreSQL's operators over the
same values as BIGINT, negative ones included."""

import types

import pytest

from engines import differential, session
from engines.loading import insert_rows

PAIRS = [(1, 12, 10), (2, -12, 10), (3, 12, -10), (4, -1, 0), (5, 0, 7), (6, 9223372036854775807 >> 3, 5)]


def _load(engine, connection, rows):
    cursor = connection.cursor()
    cursor.execute("CREATE TABLE pairs (id INTEGER, a BIGINT, b BIGINT)")
    if engine == "postgres":
        cursor.execute("CREATE TABLE numbers (id INTEGER, a NUMERIC(40, 4), b NUMERIC(40, 4))")
        cursor.execute("CREATE FUNCTION bitand(x NUMERIC, y NUMERIC) RETURNS NUMERIC LANGUAGE sql "
                       "AS 'SELECT (CAST(x AS BIGINT) & CAST(y AS BIGINT))::NUMERIC'")
        insert_rows(engine, connection, "numbers", 3, rows)
    cursor.close()
    insert_rows(engine, connection, "pairs", 3, rows)


PAIR_TABLE = types.SimpleNamespace(NAME="fidelity_bitwise_calls", load=_load, build_rows=lambda: PAIRS)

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
    sql = "SELECT a & b, a | b, a ^ b, ~a, a << 2, a >> 1, a << n FROM t"
    assert m.transpile(sql, read="mysql", write=target, unsupported_level="raise") == [written]


# Computing OR from AND writes each operand twice: a draw or a large operand is noted instead.
@pytest.mark.parametrize("sql", ["SELECT RANDOM() | 1", "SELECT (SELECT MAX(a) FROM t) # 1",
                                 "SELECT a | b | c | d | e | f FROM t"])
def test_operands_not_written_twice_are_noted(m, sql):
    with pytest.raises(m.TranspileError, match="not supported in oracle"):
        m.transpile(sql, read="postgres", write="oracle", unsupported_level="raise")
