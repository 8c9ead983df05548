"""Translations that must keep a query's value: CockroachDB's division (its `/` of two integers
is a decimal, 1 / 2 is 0.5, and its // the quotient truncated toward zero), run on the real
engines; a truncating division of integers reaching CockroachDB and HANA; PostgreSQL's strings
of bits reaching DuckDB, which reads x'1F' as bytes, and the MySQL family, which keeps no width."""

from decimal import Decimal

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

# CockroachDB's values, by its documented rules: there is no CockroachDB engine in the tests.
COCKROACH_CASES = [
    ("cockroachdb", "SELECT 1 / 2, 7 / 2, -7 / 2, CAST(7 AS INT) / CAST(2 AS BIGINT)", [(0.5, 3.5, -3.5, 3.5)]),
    ("cockroachdb", "SELECT 7 // 2, -7 // 2, 7.5 // 2, CAST(9 AS INT) // CAST(4 AS INT)", [(3, -3, 3, 2)]),
    ("cockroachdb", "SELECT 7.0 / 2, 7 / 2.0", [(3.5, 3.5)]),
    # MySQL keeps four places (0.3333), noted; the engines' MariaDB widens its quotients.
    ("cockroachdb", "SELECT 1 / 3", 1 / 3),
]
COCKROACH_REFUSED = {("cockroachdb", "SELECT 1 / 3"): {
    "mysql": "Unsupported: a quotient of exact numbers, which MySQL keeps to four places more than the dividend's, "
             "is not supported in mysql"}}


# A choice's value, read where the types of its values differ: SQLite's CASE takes the type of
# the value it gives, an integer of a DECIMAL(12, 2) there, which divides whole (-7 / 2 is -3);
# PostgreSQL's choice of a NUMERIC and a double is a double, whose tie ROUND takes to the even
# neighbour, where BigQuery's FLOAT64 takes it away from zero.
CHOICE_CASES = [
    ("tsql", "SELECT CASE WHEN id = 1 THEN CEILING(0.5) ELSE CAST(-7 AS DECIMAL(12, 2)) END / 2 FROM vals "
             "WHERE id <= 2 ORDER BY id", [0.5, -3.5]),
    ("bigquery", "SELECT ROUND(COALESCE(-0.5, NULLIF(2.5, CAST(x AS FLOAT64)))), "
                 "ROUND(COALESCE(NULLIF(CAST(x AS FLOAT64), 2.5), 0.5)) FROM vals WHERE id = 1", [(-1, 1)]),
]

# T-SQL's CEILING is of its argument's type, and divides whole where that is an integer's: the
# rule for MySQL notes it, without reading the argument.
CHOICE_REFUSED = {CHOICE_CASES[0][:2]: {
    "mysql": "Unsupported: integer division of values of unknown type is not supported in mysql"}}


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


def test_cockroachdb_division_gives_its_value_on_every_engine(m, value_table):
    wrong = known_values.wrong_outcomes(m, value_table, COCKROACH_CASES, COCKROACH_REFUSED, {})
    assert not wrong, "\n".join(wrong)


def test_a_choice_of_values_of_other_types_keeps_its_value_on_every_engine(m, value_table):
    wrong = known_values.wrong_outcomes(m, value_table, CHOICE_CASES, CHOICE_REFUSED, {})
    assert not wrong, "\n".join(wrong)


# A truncating division of integers is CockroachDB's //; a zero divisor of a division that
# gives NULL for it is guarded, since CockroachDB's // fails there. Its own // and / stay.
INTO_COCKROACH = [
    ("postgres", "SELECT 7 / 2, -7 / 2, COUNT(*) / 2 FROM t", "SELECT 7 // 2, -7 // 2, COUNT(*) // 2 FROM t"),
    ("postgres", "SELECT CAST(a AS INT) / CAST(b AS INT) FROM t",
     "SELECT CAST(a AS INT) // NULLIF(CAST(b AS INT), 0) FROM t"),
    ("tsql", "SELECT 7 / 2", "SELECT 7 // 2"),
    ("mysql", "SELECT a DIV b, 7 / 2 FROM t", "SELECT a // NULLIF(b, 0), 7 / 2 FROM t"),
    ("duckdb", "SELECT CAST(a AS INT) // 2 FROM t", "SELECT CAST(a AS INT) // 2 FROM t"),
    ("bigquery", "SELECT DIV(7, 2)", "SELECT 7 // 2"),
    ("oracle", "SELECT 7 / 2 FROM t", "SELECT 7 / 2 FROM t"),
    ("postgres", "SELECT 7.0 / 2", "SELECT 7.0 / 2"),
    ("cockroachdb", "SELECT a // b, a / b, (a + 1) // 2 FROM t", "SELECT a // b, a / b, (a + 1) // 2 FROM t"),
]


@pytest.mark.parametrize("source, sql, written", INTO_COCKROACH)
def test_integer_division_into_cockroachdb(m, source, sql, written):
    assert m.transpile(sql, read=source, write="cockroachdb", unsupported_level="raise") == [written]


# From CockroachDB, a quotient of integers is a fraction where the target's `/` truncates, and
# its // the target's truncating form.
FROM_COCKROACH = [
    ("postgres", "SELECT 1 / 2, 7 // 2", "SELECT CAST(1 AS DECIMAL) / 2, DIV(7, 2)"),
    ("trino", "SELECT 1 / 2", "SELECT CAST(1 AS DOUBLE) / 2"),
    ("mysql", "SELECT 1 / 2, 7 // 2", "SELECT 1 / 2, 7 DIV 2"),
    ("duckdb", "SELECT 1 / 2, 7 // 2", "SELECT 1 / 2, 7 // 2"),
    ("snowflake", "SELECT 1 / 2", "SELECT 1 / 2"),
]


@pytest.mark.parametrize("target, sql, written", FROM_COCKROACH)
def test_cockroachdb_division_into_other_targets(m, target, sql, written):
    assert m.transpile(sql, read="cockroachdb", write=target, unsupported_level="raise") == [written]


@pytest.mark.parametrize("source, target, sql", [
    ("postgres", "cockroachdb", "SELECT a / b FROM t"),
    ("sqlite", "cockroachdb", "SELECT 7 / x FROM t"),
    # DuckDB's quotient of a decimal is a double, theirs exact: a column that may hold one.
    ("tsql", "duckdb", "SELECT SUM(n) FROM t HAVING SUM(n) < SUM(CASE WHEN n = n THEN n ELSE n / 2 END)"),
    ("postgres", "duckdb", "SELECT (n + 1) / 2 FROM t"),
    ("redshift", "duckdb", "SELECT 10 / NULLIF(n, 0) FROM t"),
    # What HANA's / makes of two integers is not known, and it has no truncating form.
    ("postgres", "hana", "SELECT 7 / 2"),
    ("sqlite", "hana", "SELECT COUNT(*) / 2 FROM t"),
    ("postgres", "hana", "SELECT a / b FROM t"),
])
def test_integer_division_the_target_may_not_keep_is_noted(m, source, target, sql):
    with pytest.raises(m.TranspileError, match="Unsupported: .*division"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# T-SQL's quotient of a decimal has the places of both operands' types, which DuckDB's double
# keeps none of: where a type does not show (a column, a product, a divisor of unknown width), noted.
# Its dividend scaled to the quotient's places may pass the 38 digits of DuckDB's integers, and
# past 38 digits of its own type T-SQL gives places away and rounds: noted too.
_UNSHOWN = "T-SQL's exact quotient of a decimal whose type does not show"
_WIDE = "T-SQL's exact quotient of decimals wider than DuckDB's integer division"


@pytest.mark.parametrize("sql, note", [
    ("SELECT n / 2.5 FROM t", _UNSHOWN),
    ("SELECT CAST(n AS DECIMAL(10, 2)) / NULLIF(id, 0) FROM t", _UNSHOWN),
    ("SELECT (CAST(n AS DECIMAL(10, 2)) * 2) / 3 FROM t", _UNSHOWN),
    ("SELECT CAST(n AS DECIMAL(10, 2)) / LEN(s) FROM t", _UNSHOWN),
    ("SELECT SUM(CAST(n AS DECIMAL(10, 2))) / COUNT(*) FROM t", _WIDE),
    ("SELECT CAST(n AS DECIMAL(38, 2)) / 3 FROM t", _WIDE),
    ("SELECT CAST(n AS DECIMAL(19, 4)) / CAST(m AS DECIMAL(19, 4)) FROM t", _WIDE),
    ("SELECT CAST(n AS DECIMAL(30, 2)) / 7 FROM t", _WIDE),
])
def test_tsql_quotient_of_a_decimal_is_noted_into_duckdb_where_no_exact_form_holds(m, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read="tsql", write="duckdb", unsupported_level="raise")


def test_a_fraction_reaches_hana_as_it_is(m):
    assert m.transpile("SELECT 7.0 / 2", read="postgres", write="hana", unsupported_level="raise") == [
        "SELECT 7.0 / 2 FROM SYS.DUMMY"]


# Into DuckDB, whose // and integer % fail on a zero divisor and whose / gives an infinity
# there, whose // truncates integers alone (it divides other numbers as / does), whose <<
# fails past the sign bit and whose COUNT_IF of no rows is NULL, and the calls it has
# another name or form for: the source's value.
INTO_DUCKDB = [
    ("mysql", "SELECT x DIV 1, x % 0, x / 0, 7 DIV n FROM vals ORDER BY id",
     [(2, None, None, 1), (-2, None, None, -1), (None, None, None, None), (0, None, None, None), (-1, None, None, 2)]),
    ("sqlite", "SELECT 7.5 % 0, 7 / 0.0, n / (id - 1) FROM vals ORDER BY id",
     [(None, None, None), (None, None, -7), (None, None, None), (None, None, 0), (None, None, 0)]),
    ("sqlite", "SELECT 1 << 63, 3 << 62, 1 << 64, -1 << 1, 8 << -2", [(-9223372036854775808, -4611686018427387904, 0, -2, 2)]),
    # An integer's quotient is cut, a decimal's DuckDB gives as a double (one of a column of
    # unknown type is noted).
    ("postgres", "SELECT (CAST(n AS INT) + 1) / 2, CAST(x AS DECIMAL(8, 2)) / 2 FROM vals ORDER BY id",
     [(4, 1.25), (-3, -1.25), (None, None), (0, 0.25), (2, -0.75)]),
    # T-SQL's quotient of a decimal is a DECIMAL of max(6, s1 + p2 + 1) places (an integer an
    # INT, DECIMAL(10, 0)), cut to them; DuckDB's is a double.
    ("tsql", "SELECT CAST(CAST(n AS DECIMAL(10, 2)) / 3 AS VARCHAR), CAST(x AS DECIMAL(6, 2)) / CAST(-0.7 AS DECIMAL(3, 1)), "
             "CAST(CAST(x AS DECIMAL(20, 2)) / -3 AS VARCHAR), CAST(2 / 3.0 AS VARCHAR) FROM vals ORDER BY id",
     [("2.3333333333333", Decimal("-3.571428"), "-0.8333333333333", "0.666666"),
      ("-2.3333333333333", Decimal("3.571428"), "0.8333333333333", "0.666666"),
      (None, None, None, "0.666666"),
      ("0.0000000000000", Decimal("-0.714285"), "-0.1666666666666", "0.666666"),
      ("1.0000000000000", Decimal("2.142857"), "0.5000000000000", "0.666666")]),
    ("tsql", "SELECT CAST(MAX(CAST(n AS DECIMAL(10, 2))) / COUNT(*) AS VARCHAR), CAST(MAX(n) AS INT) / 2.5 FROM vals",
     [("1.4000000000000", Decimal("2.800000"))]),
    ("tsql", "SELECT CAST(MIN(CAST(x AS DECIMAL(5, 1))) OVER () / 7 AS VARCHAR) FROM vals WHERE id < 3 ORDER BY id",
     ["-0.357142857142", "-0.357142857142"]),
    ("clickhouse", "SELECT intDiv(7, 2), intDiv(-7.5, 2), intDiv(n, 2) FROM vals WHERE id = 2", [(3, -3, -3)]),
    # Snowflake's DIV0 by zero is 0 of the dividend's type, an exact one beside 0.1 (in doubles
    # three of them pass 0.3).
    ("snowflake", "SELECT CEIL(SUM(0.1 - DIV0NULL(n, 0)), 1), CEIL(SUM(0.1 - DIV0(id, 0)), 1) FROM vals WHERE id <= 3",
     [(0.3, 0.3)]),
    # Its quotient of an integer keeps six places (7 / 3 is 2.333333), DuckDB's a double; a
    # COUNT is an integer too.
    ("snowflake", "SELECT CAST(CAST(n AS INT) / 3 AS VARCHAR), CAST(LENGTH(s) / -8 AS VARCHAR), "
                  "CAST(COUNT(*) OVER () / 3 AS VARCHAR) FROM vals WHERE id = 1",
     [("2.333333", "-0.375000", "0.333333")]),
    ("bigquery", "SELECT DIV(CAST(7.5 AS NUMERIC), 2), DIV(-7, 2), DIV(n, 2) FROM vals WHERE id = 2", [(3, -3, -3)]),
    ("spark", "SELECT COUNT_IF(n > 0) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 PRECEDING) FROM vals ORDER BY id",
     [0, 1, 0, 0, 0]),
    # The MySQL family's bits are unsigned: DuckDB's UBIGINT of the operand's 64 bits.
    ("mysql", "SELECT ~n, n >> 1, n & ~0 FROM vals ORDER BY id",
     [(18446744073709551608, 3, 7), (6, 9223372036854775804, 18446744073709551609), (None, None, None),
      (18446744073709551615, 0, 0), (18446744073709551612, 1, 3)]),
    # SQLite's and MySQL's leading digits of a text, 0 without any.
    ("sqlite", "SELECT CAST(' -12' || s AS INTEGER), CAST(s || '7' AS INTEGER) FROM vals ORDER BY id",
     [(-12, 0), (-12, 7), (None, None), (-12, 0), (-12, 0)]),
    # A double's tie goes to the even neighbour in PostgreSQL's ROUND, BROUND's of any number.
    ("postgres", "SELECT ROUND(CBRT(27.0)), ROUND(SIN(0) + 2.5), ROUND(SIN(0) - 3.5)", [(3, 2, -4)]),
    ("spark", "SELECT BROUND(2.5), BROUND(-2.5), BROUND(x, 0) FROM vals ORDER BY id",
     [(2, -2, 2), (2, -2, -2), (2, -2, None), (2, -2, 0), (2, -2, -2)]),
    ("bigquery", "SELECT IEEE_DIVIDE(7, 2), IEEE_DIVIDE(-1, 0) < -1e308, IEEE_DIVIDE(n, 0) > 1e308 FROM vals WHERE id = 1",
     [(3.5, True, True)]),
    ("singlestore", "SELECT SIGMOID(0), SIGMOID(n) IS NULL FROM vals WHERE id = 3", [(0.5, True)]),
    ("vertica", "SELECT RANDOMINT(1), RANDOMINT(n * n + 1) BETWEEN 0 AND n * n FROM vals WHERE id = 1", [(0, True)]),
    ("tableau", "SELECT ZN(n) FROM vals ORDER BY id", [7, -7, 0, 0, 3]),
]


@pytest.mark.parametrize("source, sql, expected", INTO_DUCKDB)
def test_numbers_give_the_source_value_on_duckdb(m, value_table, source, sql, expected):
    assert known_values.outcome(m, value_table, source, sql, expected, "duckdb") is None


@pytest.mark.parametrize("source", ["mysql", "sqlite", "postgres"])
def test_the_duckdb_division_values_are_the_source_engines_own(value_table, source):
    wrong = known_values.source_engine_mismatches(value_table[source], INTO_DUCKDB, source)
    assert not wrong, "\n".join(wrong)


# PostgreSQL's X'1F' is the eight bits 00011111: DuckDB gets its string of bits, or the number
# where it is cast to an integer.
@pytest.mark.parametrize("source, sql, written", [
    ("postgres", "SELECT X'1F', B'101'", "SELECT CAST('00011111' AS BIT), CAST('101' AS BIT)"),
    ("postgres", "SELECT CAST(X'1F' AS INT), B'101'::BIGINT", "SELECT 31, 5"),
    ("postgres", "SELECT B'101' & B'011'", "SELECT CAST('101' AS BIT) & CAST('011' AS BIT)"),
    ("cockroachdb", "SELECT B'101'", "SELECT CAST('101' AS BIT)"),
    # Bytes stay bytes where the source reads x'...' as bytes.
    ("mysql", "SELECT x'1F'", "SELECT UNHEX('1F')"),
])
def test_bit_strings_into_duckdb(m, source, sql, written):
    assert m.transpile(sql, read=source, write="duckdb", unsupported_level="raise") == [written]


# The MySQL family holds bits as bytes or numbers: B'101' & B'011' is 1 there, 001 in
# PostgreSQL. A bit string outside a cast to an integer is noted; inside one it is the number.
@pytest.mark.parametrize("sql", ["SELECT B'101' & B'011'", "SELECT X'1F'", "SELECT B'101' = B'101'"])
def test_bit_strings_into_mysql_are_noted(m, sql):
    with pytest.raises(m.TranspileError, match="a bit string's width"):
        m.transpile(sql, read="postgres", write="mysql", unsupported_level="raise")


# Cast to an integer, a string of bits and & | # of strings of one width are numbers: no note.
BIT_CASTS = [
    ("postgres", "SELECT CAST(X'1F' AS INT), CAST(B'101' AS BIGINT)", [(31, 5)]),
    ("postgres", "SELECT CAST(B'101' & B'011' AS INT), CAST((B'101' # B'011') | B'001' AS INT)", [(1, 7)]),
    ("postgres", "SELECT CAST(X'0F' | X'30' AS INT)", 63),
]


def test_bit_string_casts_to_integers_give_postgres_value_on_every_engine(m, value_table):
    wrong = known_values.wrong_outcomes(m, value_table, BIT_CASTS, {}, {})
    assert not wrong, "\n".join(wrong)


def test_the_bit_cast_values_are_postgres_own(value_table):
    wrong = known_values.source_engine_mismatches(value_table["postgres"], BIT_CASTS, "postgres")
    assert not wrong, "\n".join(wrong)


# Elsewhere X'1F' is a byte, and there is no type for bits: noted, but for the integer casts.
@pytest.mark.parametrize("target", ["trino", "snowflake", "tsql", "bigquery", "oracle", "clickhouse", "redshift"])
def test_bit_strings_into_targets_without_them(m, target):
    with pytest.raises(m.TranspileError, match="a string of bits"):
        m.transpile("SELECT X'1F'", read="postgres", write=target, unsupported_level="raise")
    [text] = m.transpile("SELECT CAST(X'1F' AS INT)", read="postgres", write=target, unsupported_level="raise")
    assert text == "SELECT 31"


def test_bit_strings_of_other_widths_or_operators_under_integer_casts_stay_noted(m):
    for sql in ["SELECT CAST(~B'101' AS INT)", "SELECT CAST(B'101' & x AS INT) FROM t"]:
        with pytest.raises(m.TranspileError, match="a bit string's width"):
            m.transpile(sql, read="postgres", write="mysql", unsupported_level="raise")
