"""The MySQL family's logical XOR: Doris, StarRocks, SingleStore and TiDB read the operator their
writers keep (and MySQL reads), with MySQL's precedence, so a XOR written for them reads back; a
call of xor(...) read from ClickHouse is the operator there too, not a call they lack."""

import pytest

from target_readback import fault
from transpiled import written_and_notes

FAMILY = ("mysql", "doris", "starrocks", "singlestore", "tidb")


@pytest.mark.parametrize("dialect", FAMILY)
def test_xor_reads_with_mysqls_precedence(m, dialect):
    # AND binds tighter than XOR, which binds tighter than OR.
    [tree] = m.parse("SELECT a XOR b AND c OR d", dialect)
    written = tree.sql(dialect="mysql")
    assert written == "SELECT a XOR b AND c OR d"
    assert m.parse(written, "mysql")[0] == tree
    # A column named xor is quoted on the way out and reads back.
    text = m.select(m.col("xor")).from_("t").sql(dialect=dialect)
    assert m.parse(text, dialect)[0].sql(dialect=dialect) == text == "SELECT `xor` FROM t"


@pytest.mark.parametrize("source, sql", [
    ("mysql", "SELECT a DIV 2, a XOR b FROM t"),
    ("mysql", "SELECT * FROM t WHERE a XOR b XOR c"),
    ("clickhouse", "SELECT xor(a, b, c) FROM t"),
    ("duckdb", "SELECT xor(a, b) FROM t"),
])
def test_xor_written_for_the_family_reads_back(m, source, sql):
    wrong = [f"{target}: {found}" for target in FAMILY if target != source
             if (found := fault(m, source, sql, target))]
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source, sql, target, text", [
    ("clickhouse", "SELECT xor(a, b, c) FROM t", "tidb", "SELECT a XOR b XOR c FROM t"),
    ("clickhouse", "SELECT xor(a, b) FROM t", "doris", "SELECT a XOR b FROM t"),
    # DuckDB's xor is the bitwise one.
    ("duckdb", "SELECT xor(a, b) FROM t", "tidb", "SELECT a ^ b FROM t"),
])
def test_an_xor_call_is_the_targets_operator(source, sql, target, text):
    assert written_and_notes(source, target, sql) == ([text], [])
