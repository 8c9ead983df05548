"""Number functions whose value differs between dialects at the edges, run on the real engines:
MySQL's and SQLite's logarithms, square roots and inverse cosines give NULL outside their
domain, where DuckDB gives NaN or an infinity and PostgreSQL fails; a remainder keeps its
fraction, which SQLite's % cuts off; SQLite's ROUND reads negative places as 0; T-SQL's POWER
of an integer is an integer."""

import math
import re

import pytest

from engines import known_values
from engines.value_table import value_table

# `vals (id, s, n, x)`: n holds 7, -7, NULL, 0 and 3, x 2.5, -2.5, NULL, 0.5 and -1.5. The
# expected values are the source engine's own to the last digit (its log2(3), SQLite's log10(7)).
VALUE_TABLE = value_table("fidelity_numbers")

_NONE = (None,) * 6

CASES = [
    ("mysql", "SELECT SQRT(n), LN(n), LOG(2, n), LOG10(n), ACOS(x), LOG(n, 8) FROM vals ORDER BY id",
     [(math.sqrt(7), math.log(7), math.log2(7), math.log10(7), None, math.log(8) / math.log(7)), _NONE, _NONE,
      (0.0, None, None, None, math.acos(0.5), None),
      (math.sqrt(3), math.log(3), 1.5849625007211563, math.log10(3), None, math.log(8) / math.log(3))]),
    ("mysql", "SELECT LOG(1, 8), ASIN(-2), SQRT(-1), LOG(x) FROM vals WHERE id = 2", [(None, None, None, None)]),
    # A remainder keeps its fraction, which SQLite's % cuts off.
    ("postgres", "SELECT -7.5 % 2, 7 % 2.5, CAST(x AS DECIMAL(6, 2)) % 2 FROM vals ORDER BY id",
     [(-1.5, 2.0, r) for r in (0.5, -0.5, None, 0.5, -1.5)]),
    ("mysql", "SELECT 7.5 MOD 2, MOD(-7.5, 2), 7.5 % 0", [(1.5, -1.5, None)]),
    # Teradata's quotient of integers is an integer's, whose remainder SQLite's MOD makes a REAL.
    ("teradata", "SELECT ((7 / -4) MOD 3) / 2, 7 / -4 MOD 3", [(0, -1)]),
    # SQLite's ROUND reads negative places as 0.
    ("sqlite", "SELECT ROUND(1234.5, -1), ROUND(x, -1), ROUND(n * 11, -2) FROM vals ORDER BY id",
     [(1235.0, 3.0, 77.0), (1235.0, -3.0, -77.0), (1235.0, None, None), (1235.0, 1.0, 0.0), (1235.0, -2.0, 33.0)]),
    # T-SQL's POWER is of its base's type: of an integer an integer cut toward zero.
    ("tsql", "SELECT POWER(2, -1), POWER(10, 0.5), POWER(-10, 3), POWER(2.0, -1), POWER(3, 2)", [(0, 3, -1000, 0.5, 9)]),
    ("tsql", "SELECT POWER(CAST(n AS INT), -1), POWER(CAST(x AS FLOAT), 2) FROM vals WHERE id = 1", [(0, 6.25)]),
    # ClickHouse's roundBankers takes a tie to the even neighbour, as DuckDB's ROUND_EVEN does.
    ("clickhouse", "SELECT roundBankers(2.5), roundBankers(-3.5), roundBankers(1.25, 1)", [(2.0, -4.0, 1.2)]),
    # ClickHouse's round of a Float64 takes a tie to the even neighbour: a quotient is one (of
    # integers too), and so are SUM, MAX, ABS, COALESCE and arithmetic of one; ROUND_EVEN in
    # DuckDB, exact steps in SQLite, whose ROUND takes it away from zero as DuckDB's does.
    ("clickhouse", "SELECT round(sum(n * 5 / 14) OVER (PARTITION BY id)), round(sum(n / 28) OVER (PARTITION BY id), 1), "
                   "round(abs(n / -14)), round(coalesce(n / -14, 0)), round(max(n / 2 + 1) OVER (PARTITION BY id)) "
                   "FROM vals ORDER BY id",
     [(2.0, 0.2, 0.0, -0.0, 4.0), (-2.0, -0.2, 0.0, 0.0, -2.0), (None, None, None, 0.0, None), (0.0, 0.0, 0.0, 0.0, 1.0),
      (1.0, 0.1, 0.0, -0.0, 2.0)]),
    ("snowflake", "SELECT ROUND(2.25, 1, 'HALF_TO_EVEN'), ROUND(-2.5, 0, 'HALF_AWAY_FROM_ZERO'), "
     "ROUND(CAST(x AS DECIMAL(6, 2)), 0, 'half_to_even') FROM vals ORDER BY id",
     [(2.2, -3.0, r) for r in (2.0, -2.0, None, 0.0, -2.0)]),
    # BigQuery's, Snowflake's and T-SQL's ROUND of a double takes a tie away from zero,
    # PostgreSQL's and MySQL's to the even neighbour.
    ("snowflake", "SELECT ROUND(CAST(x AS FLOAT)), ROUND(CAST(2.5 AS FLOAT)) FROM vals ORDER BY id",
     [(r, 3.0) for r in (3.0, -3.0, None, 1.0, -2.0)]),
    ("bigquery", "SELECT ROUND(CAST(x AS FLOAT64)) FROM vals ORDER BY id", [3.0, -3.0, None, 1.0, -2.0]),
    ("tsql", "SELECT ROUND(CAST(x AS FLOAT), 0), ROUND(2.5E0, 0) FROM vals ORDER BY id",
     [(r, 3.0) for r in (3.0, -3.0, None, 1.0, -2.0)]),
    # SQLite's ROUND takes a tie away from zero whatever the value's type; a column of a double
    # is PostgreSQL's and MySQL's to round to the even neighbour.
    ("sqlite", "SELECT ROUND(d), ROUND(d, 0) FROM (SELECT id, CAST(x AS REAL) AS d FROM vals) AS q ORDER BY id",
     [(3.0, 3.0), (-3.0, -3.0), (None, None), (1.0, 1.0), (-2.0, -2.0)]),
    # A remainder by zero as the source gives it: NULL in MySQL and Spark, the dividend in
    # Oracle, NaN of a double in DuckDB and Trino (NaN sorts above every number), where the
    # others fail, give NULL or give NaN.
    ("mysql", "SELECT MOD(n, n - n), n % 0, CAST(x AS DOUBLE) % 2, MOD(-7.5e0, 2) FROM vals ORDER BY id",
     [(None, None, r, -1.5) for r in (0.5, -0.5, None, 0.5, -1.5)]),
    ("spark", "SELECT n % (n - n), MOD(n, 0), CAST(n AS DOUBLE) % 0 FROM vals ORDER BY id", [(None, None, None)] * 5),
    ("oracle", "SELECT MOD(n, n - n), MOD(n, 0), MOD(n, 4) FROM vals ORDER BY id",
     [(7, 7, 3), (-7, -7, -3), (None, None, None), (0, 0, 0), (3, 3, 3)]),
    ("duckdb", "SELECT CAST(n AS DOUBLE) % 0 > 1e300, n % 4 FROM vals ORDER BY id",
     [(True, 3), (True, -3), (None, None), (True, 0), (True, 3)]),
    ("trino", "SELECT MOD(CAST(n AS DOUBLE), 0) > 1e300 FROM vals ORDER BY id", [True, True, None, True, True]),
    # PostgreSQL's NUMERIC without precision keeps any scale, where MySQL's bare DECIMAL keeps
    # none and DuckDB's three places: a value of known digits takes a DECIMAL that holds them.
    ("postgres", "SELECT CAST(1.23456 AS NUMERIC), '-0.5'::NUMERIC, CAST(CAST(x AS NUMERIC(8, 3)) AS NUMERIC), "
                 "CAST(CAST(n AS BIGINT) * 1000000000 AS NUMERIC) FROM vals ORDER BY id",
     [(1.23456, -0.5, r, k * 1000000000 if k is not None else None)
      for r, k in ((2.5, 7), (-2.5, -7), (None, None), (0.5, 0), (-1.5, 3))]),
    ("postgres", "SELECT CAST(x AS NUMERIC) * 2 FROM vals ORDER BY id", [5, -5, None, 1, -3]),
    # A bare DECIMAL keeps the source's places: DuckDB's three, T-SQL's and Oracle's none;
    # Oracle's bare NUMBER keeps any.
    ("duckdb", "SELECT CAST(x * 0.125 AS DECIMAL), CAST(n / 16 AS DECIMAL) FROM vals ORDER BY id",
     [(0.313, 0.438), (-0.313, -0.438), (None, None), (0.063, 0), (-0.188, 0.188)]),
    ("tsql", "SELECT CAST(x AS DECIMAL), CAST(x * 2.25 AS NUMERIC), CAST(x AS DECIMAL(8)) FROM vals ORDER BY id",
     [(3, 6, 3), (-3, -6, -3), (None, None, None), (1, 1, 1), (-2, -3, -2)]),
    ("oracle", "SELECT CAST(1.23456 AS NUMBER), CAST(x AS DECIMAL), CAST('-0.5' AS NUMBER) FROM vals ORDER BY id",
     [(1.23456, r, -0.5) for r in (3, -3, None, 1, -2)]),
    # A remainder of operands of no known type keeps its fraction, an integer's is an integer.
    *[(source, f"SELECT x % 2, n % x, n % 4, CAST(n % 4 AS {text}) FROM vals ORDER BY id",
       [(0.5, 2, 3, "3"), (-0.5, -2, -3, "-3"), (None, None, None, None), (0.5, 0, 0, "0"), (-1.5, 0, 3, "3")])
      for source, text in (("postgres", "TEXT"), ("mysql", "CHAR"))],
    ("duckdb", "SELECT x % 2, n % 4, CAST(n % 4 AS TEXT), x % -0.75 FROM vals ORDER BY id",
     [(0.5, 3, "3", 0.25), (-0.5, -3, "-3", -0.25), (None, None, None, None), (0.5, 0, "0", 0.5), (-1.5, 3, "3", 0)]),
    ("duckdb", "SELECT n % x FROM vals ORDER BY id", [2, -2, None, 0, 0]),
    # A cast to an integer takes a double's tie to the even integer and an exact number's away
    # from zero: DuckDB's quotient and AVG are doubles, MySQL's and PostgreSQL's of a decimal
    # exact; a choice with a float among its values is a float.
    ("duckdb", "SELECT CAST(x / 1 AS INTEGER), CAST(AVG(x) OVER (PARTITION BY id) AS INTEGER), "
               "CAST(COALESCE(x, 2.5) / 1 AS BIGINT) FROM vals ORDER BY id",
     [(2, 2, 2), (-2, -2, -2), (None, None, 2), (0, 0, 0), (-2, -2, -2)]),
    ("postgres", "SELECT CAST(x / 1.0 AS INTEGER), CAST(AVG(x) OVER (PARTITION BY id) AS INTEGER), "
                 "CAST(COALESCE(x, 2.5E0) AS BIGINT) FROM vals ORDER BY id",
     [(3, 3, 3), (-3, -3, -3), (None, None, 3), (1, 1, 1), (-2, -2, -2)]),
    ("mysql", "SELECT CAST(x / 1 AS SIGNED), CAST(AVG(x) OVER (PARTITION BY id) AS SIGNED), "
              "CAST(COALESCE(x, 2.5E0) AS SIGNED), CAST(ABS(-2.5E0) - 0 AS SIGNED) FROM vals ORDER BY id",
     [(3, 3, 2, 2), (-3, -3, -2, 2), (None, None, 2, 2), (1, 1, 0, 2), (-2, -2, -2, 2)]),
    # SQLite's LOG of one argument is to base 10.
    ("sqlite", "SELECT SQRT(n), LOG(n), LN(n) FROM vals ORDER BY id",
     [(math.sqrt(7), 0.8450980400142567, math.log(7)), (None, None, None), (None, None, None), (0.0, None, None),
      (math.sqrt(3), math.log10(3), math.log(3))]),
]

_DOUBLES_AS_NUMERIC = "a remainder of doubles, taken of NUMERICs that keep fifteen of their digits,"
_ANY_SCALE_CAST = ("PostgreSQL's NUMERIC without precision, which keeps any scale, as a cast of a value no DECIMAL of "
                   "the target is known to hold")
REFUSED = {
    ("duckdb", "SELECT n % x FROM vals ORDER BY id"):
        {t: f"Unsupported: DuckDB's remainder by zero of a value that may be a double, NaN, is not supported in {name}"
         for t, name in (("sqlite", "sqlite"), ("postgres", "postgresql"), ("mysql", "mysql"))},
    ("postgres", "SELECT CAST(x AS NUMERIC) * 2 FROM vals ORDER BY id"):
        {t: f"Unsupported: {_ANY_SCALE_CAST} is not supported in {t}" for t in ("mysql", "duckdb")},
    ("mysql", "SELECT MOD(n, n - n), n % 0, CAST(x AS DOUBLE) % 2, MOD(-7.5e0, 2) FROM vals ORDER BY id"):
        {"postgres": f"Unsupported: {_DOUBLES_AS_NUMERIC} is not supported in postgresql"},
    ("duckdb", "SELECT CAST(n AS DOUBLE) % 0 > 1e300, n % 4 FROM vals ORDER BY id"):
        {t: f"Unsupported: DuckDB's remainder of a double by zero, NaN, is not supported in {t}" for t in ("sqlite", "mysql")},
    ("trino", "SELECT MOD(CAST(n AS DOUBLE), 0) > 1e300 FROM vals ORDER BY id"):
        {t: f"Unsupported: Trino's remainder of a double by zero, NaN, is not supported in {t}" for t in ("sqlite", "mysql")},
    ("snowflake", "SELECT ROUND(2.25, 1, 'HALF_TO_EVEN'), ROUND(-2.5, 0, 'HALF_AWAY_FROM_ZERO'), "
     "ROUND(CAST(x AS DECIMAL(6, 2)), 0, 'half_to_even') FROM vals ORDER BY id"):
        {t: f"Unsupported: ROUND with a rounding mode is not supported in {t.replace('postgres', 'postgresql')}"
         for t in ("sqlite", "postgres", "mysql")},
    ("postgres", "SELECT CAST(x / 1.0 AS INTEGER), CAST(AVG(x) OVER (PARTITION BY id) AS INTEGER), "
                 "CAST(COALESCE(x, 2.5E0) AS BIGINT) FROM vals ORDER BY id"):
        {"mysql": "Unsupported: a quotient of exact numbers, which MySQL keeps to four places more than the "
                  "dividend's, is not supported in mysql"},
    ("mysql", "SELECT CAST(x / 1 AS SIGNED), CAST(AVG(x) OVER (PARTITION BY id) AS SIGNED), "
              "CAST(COALESCE(x, 2.5E0) AS SIGNED), CAST(ABS(-2.5E0) - 0 AS SIGNED) FROM vals ORDER BY id"):
        {"postgres": "Unsupported: MySQL's exact quotient of values of unknown type is not supported in postgresql"},
    ("clickhouse", "SELECT roundBankers(2.5), roundBankers(-3.5), roundBankers(1.25, 1)"):
        {t: f"Unsupported: ROUNDBANKERS is not supported in {t.replace('postgres', 'postgresql')}"
         for t in ("sqlite", "postgres", "mysql")},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "duckdb", "SELECT LOG(b, x), ASIN(y) FROM t",
     "SELECT CASE WHEN x > 0 AND b > 0 AND b <> 1 THEN LOG(b, x) END, CASE WHEN y >= -1 AND y <= 1 THEN ASIN(y) END FROM t"),
    # A literal within the domain needs no test; SQLite and the MySQL family give NULL alike.
    ("mysql", "postgres", "SELECT SQRT(2), LN(10), LOG(2, 8) FROM t", "SELECT SQRT(2), LN(10), LOG(2, 8) FROM t"),
    ("mysql", "sqlite", "SELECT SQRT(x) FROM t", "SELECT SQRT(x) FROM t"),
    ("snowflake", "spark", "SELECT ROUND(x, 1, 'HALF_TO_EVEN') FROM t", "SELECT BROUND(x, 1) FROM t"),
    ("snowflake", "bigquery", "SELECT ROUND(x, 1, 'half_away_from_zero') FROM t",
     "SELECT ROUND(x, 1, 'ROUND_HALF_AWAY_FROM_ZERO') FROM t"),
])
def test_math_domains_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


def test_tsql_power_of_a_base_of_unknown_type_is_noted(m):
    with pytest.raises(m.TranspileError, match="T-SQL's POWER of a base of unknown type"):
        m.transpile("SELECT POWER(n, 0.5) FROM t", read="tsql", write="duckdb", unsupported_level="raise")
    # A whole exponent that is not negative gives the same number for any base.
    assert m.transpile("SELECT POWER(n, 2) FROM t", read="tsql", write="duckdb", unsupported_level="raise") == [
        "SELECT POWER(n, 2) FROM t"]


# T-SQL's POWER of a decimal keeps the base's places: kept where the exact power needs no more.
@pytest.mark.parametrize("sql, noted", [
    ("SELECT POWER(2.5, 2)", True),
    ("SELECT POWER(0.3, -1)", True),
    ("SELECT POWER(CAST(x AS DECIMAL(6, 2)), 2) FROM t", True),
    ("SELECT POWER(2.0, -1), POWER(-0.5, -2), POWER(2.0, 3), POWER(0.25, 1)", False),
    ("SELECT POWER(CAST(x AS DECIMAL(6, 2)), 0) FROM t", False),
])
def test_tsql_power_of_a_decimal(m, sql, noted):
    if noted:
        with pytest.raises(m.TranspileError, match="T-SQL's POWER of a decimal, kept to the base's places,"):
            m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")
    else:
        assert m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")


def test_sqlite_places_not_known_are_noted(m):
    with pytest.raises(m.TranspileError, match="SQLite's ROUND to places that are no whole number literal"):
        m.transpile("SELECT ROUND(x, d) FROM t", read="sqlite", write="duckdb", unsupported_level="raise")


def test_a_value_that_is_not_repeatable_is_noted(m):
    with pytest.raises(m.TranspileError, match="outside its domain, which MySQL and SQLite give as NULL"):
        m.transpile("SELECT SQRT(RAND() - 0.5)", read="mysql", write="duckdb", unsupported_level="raise")


# PostgreSQL's and Redshift's % takes no double: a remainder of doubles is taken of NUMERICs,
# which keep fifteen digits of a double (0.1 + 0.2, 0.30000000000000004, is 0.3 there), noted;
# the form runs there, with the source's value for a zero divisor.
@pytest.mark.parametrize("source, sql, written", [
    ("mysql", "SELECT CAST(x AS DOUBLE) % 2, MOD(d, 1e0) FROM t",
     "SELECT CAST(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) % CAST(2 AS DECIMAL) AS DOUBLE PRECISION), "
     "CAST(CAST(d AS DECIMAL) % CAST(1e0 AS DECIMAL) AS DOUBLE PRECISION) FROM t"),
    ("duckdb", "SELECT CAST(x AS DOUBLE) % y FROM t",
     "SELECT CAST(CASE WHEN y = 0 THEN (CAST(x AS DOUBLE PRECISION)) * CAST('NaN' AS DOUBLE PRECISION) "
     "ELSE CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) % CAST(NULLIF(y, 0) AS DECIMAL) END AS DOUBLE PRECISION) FROM t"),
    ("bigquery", "SELECT MOD(CAST(x AS FLOAT64), 2) FROM t",
     "SELECT CAST(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) % CAST(2 AS DECIMAL) AS DOUBLE PRECISION) FROM t"),
])
def test_remainders_of_doubles_into_postgres_are_of_numerics_and_noted(m, source, sql, written):
    with pytest.warns(UserWarning, match=f"{_DOUBLES_AS_NUMERIC} is not supported in postgresql"):
        assert m.transpile(sql, read=source, write="postgres") == [written]
    # Redshift's bare DECIMAL is DECIMAL(18, 0).
    with pytest.warns(UserWarning, match=f"{_DOUBLES_AS_NUMERIC} is not supported in redshift"):
        [text] = m.transpile(sql, read=source, write="redshift")
    assert "AS DECIMAL)" not in text and "AS DECIMAL(38, 18))" in text


def test_remainders_of_doubles_as_numerics_run_on_postgres(m, value_table):
    sql = "SELECT CAST(x AS DOUBLE) % 2, CAST(x AS DOUBLE) % CAST(n - n AS DOUBLE), MOD(-7.5e0, n) FROM vals ORDER BY id"
    with pytest.warns(UserWarning):
        [text] = m.transpile(sql, read="mysql", write="postgres")
    found = known_values.normal_rows(value_table["postgres"].execute(text))
    assert found == known_values.normal_rows(value_table["mysql"].execute(sql))


# A remainder by zero into the targets the tests do not start: NULLIF where the source's is NULL,
# the dividend or NaN by a CASE; a remainder whose operand may give another value when
# written twice is noted instead.
@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "trino", "SELECT MOD(x, 0), x % y FROM t", "SELECT x % NULLIF(0, 0), x % NULLIF(y, 0) FROM t"),
    ("mysql", "bigquery", "SELECT x % y FROM t", "SELECT MOD(x, NULLIF(y, 0)) FROM t"),
    ("mysql", "oracle", "SELECT MOD(x, y) FROM t", "SELECT MOD(x, NULLIF(y, 0)) FROM t"),
    # SQLite's % cuts a column that may hold a REAL to its whole part first.
    ("sqlite", "tsql", "SELECT x % y FROM t", "SELECT CAST(x AS BIGINT) % NULLIF(CAST(y AS BIGINT), 0) FROM t"),
    ("spark", "snowflake", "SELECT x % y FROM t", "SELECT x % NULLIF(y, 0) FROM t"),
    ("oracle", "trino", "SELECT MOD(x, y), MOD(x, 0) FROM t",
     "SELECT CASE WHEN y = 0 THEN x ELSE x % NULLIF(y, 0) END, x FROM t"),
    ("duckdb", "snowflake", "SELECT CAST(x AS DOUBLE) % y FROM t",
     "SELECT CASE WHEN y = 0 THEN (CAST(x AS DOUBLE)) * CAST('NaN' AS DOUBLE) ELSE CAST(x AS DOUBLE) % NULLIF(y, 0) END FROM t"),
    ("trino", "spark", "SELECT CAST(x AS DOUBLE) % 0 FROM t", "SELECT (CAST(x AS DOUBLE)) * CAST('NaN' AS DOUBLE) FROM t"),
    # Their own rule, or a divisor that is no zero, stays.
    ("mysql", "hive", "SELECT x % y FROM t", "SELECT x % y FROM t"),
    ("duckdb", "trino", "SELECT CAST(x AS DOUBLE) % y FROM t", "SELECT CAST(x AS DOUBLE) % y FROM t"),
    ("oracle", "mysql", "SELECT MOD(x, -2) FROM t", "SELECT x % -2 FROM t"),
])
def test_remainders_by_zero_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


def test_a_remainder_by_zero_of_a_value_that_may_not_repeat_is_noted(m):
    with pytest.raises(m.TranspileError, match="Oracle's remainder by zero of an operand that may not repeat its value"):
        m.transpile("SELECT MOD(x, RANDOM()) FROM t", read="oracle", write="duckdb", unsupported_level="raise")


# Into the targets the tests do not start, a bare NUMERIC of known digits is as wide as they are;
# a column's holds any scale, which no DECIMAL of those targets does.
@pytest.mark.parametrize("target, sql, written", [
    ("snowflake", "SELECT CAST(-12.345 AS NUMERIC), CAST(COUNT(*) AS NUMERIC) FROM t",
     "SELECT CAST(-12.345 AS DECIMAL(5, 3)), CAST(COUNT(*) AS DECIMAL(19, 0)) FROM t"),
    ("bigquery", "SELECT '0.125'::NUMERIC", "SELECT CAST('0.125' AS NUMERIC(4, 3))"),
    ("tsql", "SELECT CAST(CAST(a AS NUMERIC(30, 10)) AS NUMERIC) FROM t",
     "SELECT CAST(CAST(a AS NUMERIC(30, 10)) AS NUMERIC(30, 10)) FROM t"),
    # Those whose bare DECIMAL keeps any scale take it as it is.
    ("oracle", "SELECT CAST(a AS NUMERIC) FROM t", "SELECT CAST(a AS NUMBER) FROM t"),
    ("cockroachdb", "SELECT CAST(a AS NUMERIC) FROM t", "SELECT CAST(a AS DECIMAL) FROM t"),
])
def test_bare_numeric_casts_written(m, target, sql, written):
    assert m.transpile(sql, read="postgres", write=target, unsupported_level="raise") == [written]


@pytest.mark.parametrize("target, sql, noted", [
    ("bigquery", "SELECT CAST(0.1234567890 AS NUMERIC)", _ANY_SCALE_CAST),  # past BigQuery's nine places
    ("spark", "SELECT ROUND(a::NUMERIC, 2) FROM t", _ANY_SCALE_CAST),
    ("mysql", "CREATE TABLE t (a NUMERIC, b NUMERIC(10, 2))",
     "a PostgreSQL column's NUMERIC without precision, which keeps any scale,"),
    ("duckdb", "ALTER TABLE t ALTER COLUMN a TYPE NUMERIC", "a PostgreSQL column's NUMERIC without precision, which keeps any scale,"),
])
def test_bare_numeric_of_unknown_digits_is_noted(m, target, sql, noted):
    with pytest.raises(m.TranspileError, match=f"^Unsupported: {re.escape(noted)} is not supported in {target}$"):
        m.transpile(sql, read="postgres", write=target, unsupported_level="raise")


# A bare DECIMAL of fixed places (T-SQL's DECIMAL(18, 0), Oracle's DECIMAL(38, 0)) is written with
# them where the target's bare one holds others, in casts and columns; Oracle's bare NUMBER of
# known digits takes a DECIMAL that holds them.
@pytest.mark.parametrize("source, target, sql, written", [
    ("tsql", "snowflake", "SELECT CAST(x AS DECIMAL), CAST(x AS NUMERIC), CAST(x AS DECIMAL(5))",
     "SELECT CAST(x AS DECIMAL(18, 0)), CAST(x AS DECIMAL(18, 0)), CAST(x AS DECIMAL(5))"),
    ("tsql", "spark", "CREATE TABLE t (a DECIMAL, b NUMERIC)", "CREATE TABLE t (a DECIMAL(18, 0), b DECIMAL(18, 0))"),
    ("tsql", "fabric", "SELECT CAST(x AS DECIMAL)", "SELECT CAST(x AS DECIMAL)"),
    ("oracle", "trino", "SELECT CAST(x AS DECIMAL), CAST(1.5 AS NUMBER), CAST(COUNT(*) AS NUMBER) FROM t",
     "SELECT CAST(x AS DECIMAL(38, 0)), CAST(1.5 AS DECIMAL(2, 1)), CAST(COUNT(*) AS DECIMAL(19, 0)) FROM t"),
    ("oracle", "postgres", "SELECT CAST(x AS NUMBER)", "SELECT CAST(x AS NUMERIC)"),
])
def test_bare_decimals_of_fixed_places_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# DuckDB's remainder of a double by zero is NaN, which the MySQL family and SQLite give as NULL:
# noted where an operand's type is not known and the divisor may be zero.
@pytest.mark.parametrize("target", ["mysql", "sqlite"])
def test_a_remainder_that_may_be_of_doubles_by_zero_is_noted(m, target):
    with pytest.raises(m.TranspileError, match="DuckDB's remainder by zero of a value that may be a double, NaN,"):
        m.transpile("SELECT x % y FROM t", read="duckdb", write=target, unsupported_level="raise")
    assert m.transpile("SELECT x % 2, x % -3 FROM t", read="duckdb", write=target, unsupported_level="raise")
