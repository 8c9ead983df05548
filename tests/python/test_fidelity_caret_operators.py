"""^ is a power in PostgreSQL, Redshift, CockroachDB, Materialize, RisingWave, Vertica and DuckDB,
and the exclusive or everywhere else; the first six write the exclusive or as #, DuckDB only as
its call. MySQL's ^ binds tighter than any other binary operator. Each dialect's ^ and # are
read as it means them and written as the target means them."""

import pytest

POWER_READERS = ["postgres", "redshift", "cockroachdb", "materialize", "risingwave", "vertica", "duckdb"]
HASH_XOR = ["postgres", "redshift", "cockroachdb", "materialize", "risingwave", "vertica"]


@pytest.mark.parametrize("dialect", POWER_READERS)
def test_caret_is_a_power_where_the_dialect_says_so(m, dialect):
    [tree] = m.parse("SELECT a ^ b", read=dialect)
    assert tree.expressions[0].kind == "power"


# PostgreSQL reads # and & on one level, left to right (see test_operator_levels.py).
@pytest.mark.parametrize("dialect", [d for d in HASH_XOR if d != "postgres"])
def test_hash_is_the_exclusive_or_where_caret_is_a_power(m, dialect):
    [tree] = m.parse("SELECT a # b & c", read=dialect)
    xor = tree.expressions[0]
    assert xor.kind == "bitwise_xor" and xor.args["right"].kind == "bitwise_and"


@pytest.mark.parametrize("dialect", ["mysql", "spark", "tsql", "snowflake", "sqlite", "clickhouse"])
def test_caret_is_the_exclusive_or_elsewhere(m, dialect):
    [tree] = m.parse("SELECT a ^ b", read=dialect)
    assert tree.expressions[0].kind == "bitwise_xor"


@pytest.mark.parametrize("dialect", ["mysql", "singlestore", "tidb"])
def test_mysql_caret_binds_tighter_than_a_product(m, dialect):
    [tree] = m.parse("SELECT a * b ^ c + d", read=dialect)
    add = tree.expressions[0]
    assert add.kind == "add" and add.args["left"].args["right"].kind == "bitwise_xor"


# A power binds tighter than a product, an exclusive or looser than a sum and an AND.
@pytest.mark.parametrize("source, target, sql, written", [
    ("cockroachdb", "cockroachdb", "SELECT a ^ 2, a # b FROM t", "SELECT POWER(a, 2), a # b FROM t"),
    ("vertica", "vertica", "SELECT 2 * a ^ 2, a # b + 1 FROM t", "SELECT 2 * POWER(a, 2), a # b + 1 FROM t"),
    # MySQL's exclusive or is unsigned: a signed one is cast back to a signed number there.
    ("vertica", "mysql", "SELECT a ^ 2, a # b FROM t", "SELECT POWER(a, 2), CAST(a ^ b AS SIGNED) FROM t"),
    ("materialize", "spark", "SELECT a # b, a ^ b FROM t", "SELECT a ^ b, POWER(a, b) FROM t"),
    ("risingwave", "duckdb", "SELECT a # b, a ^ b FROM t", "SELECT XOR(a, b), POWER(a, b) FROM t"),
    ("cockroachdb", "tsql", "SELECT a # (b & 3) FROM t", "SELECT a ^ (b & 3) FROM t"),
    ("postgres", "risingwave", "SELECT a # b, a ^ 2 FROM t", "SELECT a # b, POWER(a, 2) FROM t"),
    ("spark", "cockroachdb", "SELECT a ^ b FROM t", "SELECT a # b FROM t"),
    ("tsql", "vertica", "SELECT a ^ b FROM t", "SELECT a # b FROM t"),
    ("duckdb", "vertica", "SELECT a ^ 2 FROM t", "SELECT POWER(a, 2) FROM t"),
    ("redshift", "materialize", "SELECT a # b, a ^ b FROM t", "SELECT a # b, POWER(a, b) FROM t"),
    ("mysql", "cockroachdb", "SELECT 6 ^ 3, POW(a, 2) FROM t", "SELECT 6 # 3, POWER(a, 2) FROM t"),
    # An operator under MySQL's ^ is kept under it by parentheses, and read back so.
    ("postgres", "mysql", "SELECT (a + b) # c FROM t", "SELECT CAST((a + b) ^ c AS SIGNED) FROM t"),
    ("spark", "mysql", "SELECT a * b ^ c FROM t", "SELECT CAST((a * b) ^ c AS SIGNED) FROM t"),
    ("mysql", "spark", "SELECT 2 * 3 ^ 1, 6 ^ 3 + 1", "SELECT 2 * (3 ^ 1), (6 ^ 3) + 1"),
    ("mysql", "postgres", "SELECT 2 * 3 ^ 1, 6 ^ 3 + 1", "SELECT 2 * (3 # 1), (6 # 3) + 1"),
    ("mysql", "mysql", "SELECT a * b ^ c, -a ^ b FROM t", "SELECT a * b ^ c, -a ^ b FROM t"),
])
def test_caret_and_hash_written_as_the_target_means_them(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]
