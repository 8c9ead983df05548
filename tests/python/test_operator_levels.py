"""The levels of the bitwise operators by dialect. PostgreSQL and SQLite read the shifts, &, |
and PostgreSQL's # on one level below + and -, left to right: 8 | 1 & 2 is 0 there and 8 in
MySQL, whose & binds tighter than | and whose shifts tighter than &. T-SQL reads &, ^ and | on the
level of + and -, left to right. PostgreSQL's prefix ~ (and |/, ||/) is an operator of its shared
level too, whose operand runs through + and -: ~1 + 2 is ~3; and so is ||, where SQLite's binds
tighter than *. A translation keeps the source's meaning, with parentheses
where the target binds the operators otherwise; a dialect's own text is written back as read."""

import pytest

from engines import compare, known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

# (source, SQL, the source engine's rows), run on every engine.
CASES = [
    ("postgres", "SELECT 8 | 1 & 2, 5 & 4 << 1, 6 & 3 # 1, 1 << 2 + 1, 2 | 1 << 2, 1 + 2 & 1 | 4",
     [(0, 8, 3, 8, 12, 5)]),
    ("postgres", "SELECT n | 1 & 2, n & 6 << 1, 1 # n & 3 FROM vals ORDER BY id",
     [(2, 12, 2), (0, 0, 0), (None, None, None), (0, 0, 1), (2, 4, 2)]),
    ("postgres", "SELECT (8 | 1) & 2, 8 | (1 & 2), 5 & (4 << 1)", [(0, 8, 0)]),
    ("postgres", "SELECT ~1 + 2, ~ 2 * 3, - ~ 1 + 2, ~ 1 + 2 & 3, |/ 16 + 9, 2 * ~1, (~1) + 2, 5 & ~1 + 2, ~ ~ 1 + 2",
     [(-4, -7, 4, 0, 5, -4, 0, 4, 3)]),
    ("postgres", "SELECT ~n + 1, ~n * 2 & 7 FROM vals ORDER BY id", [(-9, 1), (5, 5), (None, None), (-2, 7), (-5, 1)]),
    ("postgres", "SELECT 'a' || 1 + 2, 1 + 2 || 'b', 'x' || 2 * 3, 'y' || n - 1 FROM vals ORDER BY id",
     [("a3", "3b", "x6", "y6"), ("a3", "3b", "x6", "y-8"), ("a3", "3b", "x6", None), ("a3", "3b", "x6", "y-1"),
      ("a3", "3b", "x6", "y2")]),
    # NOT where an operand stands takes the comparisons after it, and stops at AND and OR.
    ("postgres", "SELECT 'x' || NOT n > 1, (n > 0) = NOT n > 1 OR n < 5 FROM vals ORDER BY id",
     [("xfalse", False), ("xtrue", True), (None, None), ("xtrue", True), ("xfalse", True)]),
    ("sqlite", "SELECT ~1 + 2, 2 * ~1 + 3, ~n * 2 FROM vals ORDER BY id",
     [(0, -1, -16), (0, -1, 12), (0, -1, None), (0, -1, -2), (0, -1, -8)]),
    ("sqlite", "SELECT 8 | 1 & 2, 5 & 4 << 1, 1 << 2 + 1, 2 | 1 << 2, 12 >> 1 & 6, 3 & 1 | 4 & 4",
     [(0, 8, 8, 12, 6, 4)]),
    ("sqlite", "SELECT n | 1 & 2, n & 6 << 1 FROM vals ORDER BY id", [(2, 12), (0, 0), (None, None), (0, 0), (2, 4)]),
    ("mysql", "SELECT 8 | 1 & 2, 5 & 4 << 1, 2 | 1 << 2, 6 & 3 ^ 1, 1 + 2 & 1 | 4, 12 >> 1 & 6",
     [(8, 0, 6, 2, 5, 6)]),
]


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_bitwise_operators_keep_the_source_value_on_every_engine(m, value_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, value_table, cases, {}, {})
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_the_listed_values_are_the_source_engines_own(value_table, source):
    engine = value_table[known_values.SOURCE_ENGINE[source]]
    wrong = []
    for case_source, sql, expected in CASES:
        if case_source != source:
            continue
        found = known_values.normal_rows(engine.execute(sql))
        want = known_values.expected_rows(expected)
        if len(found) != len(want) or not all(compare.rows_agree(a, b) for a, b in zip(found, want)):
            wrong.append(f"{sql}: {found!r}")
    assert not wrong, "\n".join(wrong)


# Where the source reads an operator looser or on a level of its own, the target is given
# parentheses that keep it; where both read it alike, the text is written as it was.
@pytest.mark.parametrize("source, target, sql, written", [
    # MySQL's & binds tighter than |, its shifts tighter than &: PostgreSQL and SQLite need them kept.
    ("mysql", "postgres", "SELECT 8 | 1 & 2, 5 & 4 << 1, 2 | 1 << 2", "SELECT 8 | (1 & 2), 5 & (4 << 1), 2 | (1 << 2)"),
    ("mysql", "sqlite", "SELECT 8 | 1 & 2, 5 & 4 >> 1", "SELECT 8 | (1 & 2), 5 & (4 >> 1)"),
    ("spark", "postgres", "SELECT a | b & c, a & b | c, a << b + c, a + b & c", "SELECT a | (b & c), a & b | c, a << b + c, a + b & c"),
    # MySQL's ^ binds tightest: on PostgreSQL's one level, read left to right, it keeps its place.
    ("mysql", "postgres", "SELECT 6 ^ 3 & 1, 1 & 6 ^ 3", "SELECT 6 # 3 & 1, 1 & (6 # 3)"),
    # PostgreSQL's and SQLite's operators read left to right where MySQL binds & and shifts tighter.
    ("postgres", "generic", "SELECT a | b & c, a & b << c, a # b | c, a | b # c", "SELECT (a | b) & c, (a & b) << c, a ^ b | c, (a | b) ^ c"),
    # DuckDB reads them as PostgreSQL does, ~ and || on that level too; MySQL's need their parentheses there.
    ("sqlite", "duckdb", "SELECT a | b & c, a >> 2 & c, a & b | c", "SELECT a | b & c, a >> 2 & c, a & b | c"),
    ("mysql", "duckdb", "SELECT 8 | 1 & 2, 5 & 4 << 1", "SELECT 8 | (1 & 2), 5 & (4 << 1)"),
    ("duckdb", "spark", "SELECT a | b & c, ~a + b", "SELECT (a | b) & c, ~(a + b)"),
    ("postgres", "sqlite", "SELECT a | b & c << 2", "SELECT a | b & c << 2"),
    # T-SQL's &, ^ and | share the level of + and -.
    # (a + b of two columns is noted: T-SQL concatenates it where both are texts.)
    ("tsql", "postgres", "SELECT a | b + c, a + 1 & c, a & b * c, a - b | c", "SELECT (a | b) + c, a + 1 & c, a & b * c, a - b | c"),
    ("tsql", "spark", "SELECT a + 1 & c, a & b + c, a ^ b | c, a | b ^ c",
     "SELECT a + 1 & c, (a & b) + c, a ^ b | c, (a | b) ^ c"),
    ("postgres", "tsql", "SELECT a | b + c, a + b & c, a # b | c", "SELECT a | (b + c), a + b & c, a ^ b | c"),
    ("spark", "tsql", "SELECT a | b & c, a & b + c, a - b ^ c", "SELECT a | (b & c), a & (b + c), a - b ^ c"),
    ("fabric", "tsql", "SELECT a + b & c, a & b + c", "SELECT a + b & c, a & b + c"),
    ("spark", "fabric", "SELECT a & b + c", "SELECT a & (b + c)"),
    # PostgreSQL's ~ takes the sum after it; elsewhere ~ binds tightest.
    ("postgres", "sqlite", "SELECT ~a + b, ~a * b & c, - ~a + b, ~a = b, a & ~b",
     "SELECT ~(a + b), ~(a * b) & c, - ~(a + b), ~a = b, a & ~b"),
    ("sqlite", "postgres", "SELECT ~a + b, 2 * ~a + 3, ~a & b, ~(a + b)", "SELECT (~a) + b, 2 * (~a) + 3, ~a & b, ~(a + b)"),
    ("spark", "postgres", "SELECT ~a * 2, a - ~b", "SELECT (~a) * 2, a - (~b)"),
    ("postgres", "postgres", "SELECT ||/ a + 1, |/ a * 2", "SELECT CBRT(a + 1), SQRT(a * 2)"),
    # PostgreSQL's || binds looser than + and -, SQLite's tighter than *.
    ("postgres", "sqlite", "SELECT 'a' || 1 + 2, a + b || c, a & b || c", "SELECT 'a' || (1 + 2), (a + b) || c, (a & b) || c"),
    ("postgres", "generic", "SELECT a || b + c, a || b * c, a + b || c", "SELECT a || (b + c), a || b * c, a + b || c"),
    ("sqlite", "postgres", "SELECT 2 * a || b, a || b + c, -a || b", "SELECT 2 * (a || b), (a || b) + c, -a || b"),
    ("generic", "postgres", "SELECT a || b + c, a * b || c", "SELECT (a || b) + c, a * b || c"),
    ("generic", "sqlite", "SELECT a || b * c, a * b || c", "SELECT a || (b * c), (a * b) || c"),
    # Operators written as calls need no parentheses.
    ("postgres", "trino", "SELECT a | b & c", "SELECT BITWISE_AND(BITWISE_OR(a, b), c)"),
    ("tsql", "spark", "SELECT a | b + c", "SELECT (a | b) + c"),
])
def test_bitwise_operators_written_as_the_source_means_them(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


@pytest.mark.parametrize("dialect, sql", [
    ("postgres", "SELECT a | b & c, (a | b) & c, a | (b & c), a # b & c << d >> e, a + b | c * d"),
    ("postgres", "SELECT ~a + b, ~a & b, (~a) + b, ~(a & b), ~a = b"),
    ("sqlite", "SELECT a | b & c, a | (b & c), a << b | c >> d"),
    ("postgres", "SELECT a || b + c, a + b || c, a || b & c, (a || b) + c"),
    ("sqlite", "SELECT a * b || c, a || b + c, a * (b || c)"),
    ("tsql", "SELECT a | b + c, a + (b & c), a & b * c, a ^ b - c"),
    ("fabric", "SELECT a | b + c, a & (b + c)"),
    ("mysql", "SELECT a | b & c, (a | b) & c, a ^ b & c, a << b & c"),
    ("cockroachdb", "SELECT a | b & c, a # b & c"),
])
def test_own_text_is_written_back_as_read(m, dialect, sql):
    assert m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise") == [sql]


# The tree follows the dialect's levels.
@pytest.mark.parametrize("dialect, sql, top, left", [
    ("postgres", "SELECT a | b & c", "bitwise_and", "bitwise_or"),
    ("postgres", "SELECT a # b & c", "bitwise_and", "bitwise_xor"),
    ("postgres", "SELECT a << b | c", "bitwise_or", "bitwise_left_shift"),
    ("postgres", "SELECT a & b << c", "bitwise_left_shift", "bitwise_and"),
    ("sqlite", "SELECT a | b >> c", "bitwise_right_shift", "bitwise_or"),
    ("tsql", "SELECT a | b + c", "add", "bitwise_or"),
    ("fabric", "SELECT a & b - c", "sub", "bitwise_and"),
    ("tsql", "SELECT a + b ^ c", "bitwise_xor", "add"),
    ("postgres", "SELECT ~a + b & c", "bitwise_and", "bitwise_not"),
    ("postgres", "SELECT a || b + c", "concat", "column"),
    ("postgres", "SELECT a || b & c", "bitwise_and", "concat"),
    ("sqlite", "SELECT a * b || c", "mul", "column"),
    ("mysql", "SELECT a | b & c", "bitwise_or", "column"),
    ("cockroachdb", "SELECT a | b & c", "bitwise_or", "column"),
])
def test_the_tree_follows_the_dialect_levels(m, dialect, sql, top, left):
    [tree] = m.parse(sql, read=dialect)
    node = tree.expressions[0]
    assert (node.kind, node.args["left"].kind) == (top, left)


# The JSON arrows follow any operand, and SQLite's IS any operand of a comparison.
@pytest.mark.parametrize("dialect, sql, kind, operand", [
    ("postgres", "SELECT CASE WHEN b THEN j END ->> 'a' FROM t", "json_extract_scalar", "case"),
    ("postgres", "SELECT CASE WHEN b THEN j END -> 'a' ->> 'b' FROM t", "json_extract_scalar", "json_extract"),
    ("postgres", "SELECT LAG(j) OVER (ORDER BY id) #>> '{a,b}' FROM t", "json_extract_scalar", "window_function"),
    ("duckdb", "SELECT FIRST_VALUE(j) OVER (ORDER BY id) ->> '$.a' FROM t", "json_extract_scalar", "window_function"),
    ("sqlite", "SELECT CASE WHEN b THEN j ELSE j END -> '$.a' FROM t", "json_extract", "case"),
    ("sqlite", "SELECT x IS -1 FROM t", "is", "neg"),
    ("sqlite", "SELECT x IS y + 1 FROM t", "is", "add"),
])
def test_operands_of_arrows_and_is_read_and_written_back(m, dialect, sql, kind, operand):
    [tree] = m.parse(sql, read=dialect)
    node = tree.expressions[0]
    side = node.args["this"] if kind.startswith("json") else node.args["right"]
    assert (node.kind, side.kind) == (kind, operand)
    assert m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise") == [sql]
