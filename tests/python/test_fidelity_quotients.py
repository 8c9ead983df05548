"""Exact quotients into the MySQL family, which keeps the dividend's places and four more
(div_precision_increment): PostgreSQL's 1.0 / 3 is 0.33333333333333333333, CockroachDB's
1 / 3 too, MariaDB's 0.33333 and 0.3333. Such a quotient is noted unless its operands are
literals whose quotient ends within MySQL's places; a float operand makes it a float's on
both sides."""

import decimal

import pytest

from engines import known_values, servers, session
from engines.loading import rows_table
from transpiled import assert_noted, check, target_name

ROWS = [(1, "1.00"), (2, "7.50")]


AMOUNTS = rows_table("fidelity_quotients", "amounts", [("id", "INTEGER"), ("d", "DECIMAL(10, 2)")], ROWS)

_NOTE = ("Unsupported: a quotient of exact numbers, which MySQL keeps to four places more than the dividend's, "
         "is not supported in mysql")

CASES = [
    ("postgres", "SELECT 1.0 / 4, 7.5 / 3, 1.5 / CAST(2 AS DOUBLE PRECISION)", [(0.25, 2.5, 0.75)]),
    ("postgres", "SELECT 1.0 / 3, 2.00 / 7", [(1 / 3, 2 / 7)]),
    ("postgres", "SELECT CAST(d AS DECIMAL(10, 2)) / 3 FROM amounts ORDER BY id", [1 / 3, 2.5]),
    ("postgres", "SELECT CAST(d AS DOUBLE PRECISION) / 3 FROM amounts ORDER BY id", [1 / 3, 2.5]),
    # DuckDB's double of 2.55 / 2 is 1.27499.., whose ROUND misses the tie of the exact 1.275.
    ("postgres", "SELECT ROUND(2.55 / 2, 2), CAST(2.55 / 2 AS DECIMAL(10, 2)), TRUNC(1.15 / 5, 2), "
                 "ROUND(CAST(d AS DECIMAL(10, 2)) / 8, 2) FROM amounts ORDER BY id",
     [(1.28, 1.28, 0.23, 0.13), (1.28, 1.28, 0.23, 0.94)]),
    # By a divisor of another prime factor the quotient is exact at the places that decide the
    # result, which DuckDB's double misses: 0.15 / 3 is 0.05, whose tie DuckDB's ROUND took to 0.0,
    # 0.30 / 3 is 0.1, which its TRUNC cut to 0.0, and 0.3 / 0.1 is 3, which its FLOOR took to 2.
    ("postgres", "SELECT ROUND(0.15 / 3, 1), ROUND(-0.15 / 3, 1), TRUNC(0.30 / 3, 1), CAST(0.15 / 3 AS NUMERIC(5, 1)), "
                 "FLOOR(0.3 / 0.1), CEIL(-0.3 / 0.1), ROUND(CAST(d AS DECIMAL(10, 2)) * 0.02 / 3, 2) FROM amounts ORDER BY id",
     [(0.1, -0.1, 0.1, 0.1, 3, -3, 0.01), (0.1, -0.1, 0.1, 0.1, 3, -3, 0.05)]),
]
REFUSED = {
    ("postgres", "SELECT 1.0 / 3, 2.00 / 7"): {"mysql": _NOTE},
    ("postgres", "SELECT CAST(d AS DECIMAL(10, 2)) / 3 FROM amounts ORDER BY id"): {"mysql": _NOTE},
    ("postgres", "SELECT ROUND(2.55 / 2, 2), CAST(2.55 / 2 AS DECIMAL(10, 2)), TRUNC(1.15 / 5, 2), "
                 "ROUND(CAST(d AS DECIMAL(10, 2)) / 8, 2) FROM amounts ORDER BY id"): {"mysql": _NOTE},
    ("postgres", "SELECT ROUND(0.15 / 3, 1), ROUND(-0.15 / 3, 1), TRUNC(0.30 / 3, 1), CAST(0.15 / 3 AS NUMERIC(5, 1)), "
                 "FLOOR(0.3 / 0.1), CEIL(-0.3 / 0.1), ROUND(CAST(d AS DECIMAL(10, 2)) * 0.02 / 3, 2) FROM amounts ORDER BY id"):
        {"mysql": _NOTE},
}
# SQLite's TRUNC and FLOOR cut its double of 0.30 / 3 and 0.3 / 0.1 (0.0 and 2.0): not yet mended.
OPEN = {
    ("postgres", "SELECT ROUND(0.15 / 3, 1), ROUND(-0.15 / 3, 1), TRUNC(0.30 / 3, 1), CAST(0.15 / 3 AS NUMERIC(5, 1)), "
                 "FLOOR(0.3 / 0.1), CEIL(-0.3 / 0.1), ROUND(CAST(d AS DECIMAL(10, 2)) * 0.02 / 3, 2) FROM amounts ORDER BY id"):
        {"sqlite": "its double of the quotient is cut"},
}


@pytest.fixture(scope="module")
def amounts():
    return known_values.databases(AMOUNTS)


def test_exact_quotients_give_the_source_value_or_are_noted(m, amounts):
    wrong = known_values.wrong_outcomes(m, amounts, CASES, REFUSED, OPEN)
    assert not wrong, "\n".join(wrong)


# Trino's quotient of decimals (an INTEGER a DECIMAL(10, 0)) is a DECIMAL of the operands' most
# places, rounded half up: 2.5 / 3 is 0.8 and 2.5 / 2 1.3, where the targets keep more places.
_TRINO_SQL = ("SELECT 2.5 / 3, -0.5 / -4, 1.25 / 2, 2.5 / 2, -2.5 / 2, CAST(d AS DECIMAL(10, 2)) / 3, 7 / 2 "
              "FROM amounts ORDER BY id")
_TRINO_NOTE = "Unsupported: Trino's quotient of decimals, rounded to its operands' places, is not supported in {}"
TRINO_CASES = [
    ("trino", _TRINO_SQL, [(0.8, 0.1, 0.63, 1.3, -1.3, 0.33, 3), (0.8, 0.1, 0.63, 1.3, -1.3, 2.5, 3)]),
    # MySQL rounds its quotient four places past the dividend's: of a divisor of more places the
    # tie may be one it made.
    ("trino", "SELECT 2.5 / 0.001, 0.05 / 0.4", [(2500, 0.13)]),
    # Beside a decimal a column's places, which the text does not show, are the quotient's too: an
    # INTEGER's none (2 / 3.0 is 0.7), a DECIMAL(10, 2)'s two. An integer column by an integer is
    # an integer's quotient, a double's a double's, on every target.
    ("trino", "SELECT id / 3.0, d / 2.5 FROM amounts ORDER BY id", [(0.3, 0.4), (0.7, 3)]),
    ("trino", "SELECT id / 2, CAST(id AS DOUBLE) / 2.5 FROM amounts ORDER BY id", [(0, 0.4), (1, 0.8)]),
]
_TRINO_UNKNOWN = ("Unsupported: Trino's quotient of a decimal and a value whose type does not show, rounded to the "
                  "places of both, is not supported in {}")
TRINO_REFUSED = {
    ("trino", "SELECT id / 3.0, d / 2.5 FROM amounts ORDER BY id"): {
        target: _TRINO_UNKNOWN.format(target_name(target)) for target in ("postgres", "sqlite", "mysql", "duckdb")},
    ("trino", "SELECT id / 2, CAST(id AS DOUBLE) / 2.5 FROM amounts ORDER BY id"): {
        "mysql": "Unsupported: integer division of values of unknown type is not supported in mysql",
        "duckdb": "Unsupported: a division of a value of unknown type, exact where it is a decimal and a double in "
                  "DuckDB, is not supported in duckdb"},
    ("trino", _TRINO_SQL): {"sqlite": _TRINO_NOTE.format("sqlite")},
    ("trino", "SELECT 2.5 / 0.001, 0.05 / 0.4"): {target: _TRINO_NOTE.format(target) for target in ("sqlite", "mysql")},
}


def test_trino_quotients_of_decimals_keep_its_places_or_are_noted(m, amounts):
    wrong = known_values.wrong_outcomes(m, amounts, TRINO_CASES, TRINO_REFUSED, {})
    assert not wrong, "\n".join(wrong)


def test_the_expected_values_are_postgresqls_own(amounts):
    wrong = known_values.source_engine_mismatches(amounts["postgres"], CASES, "postgres")
    assert not wrong, "\n".join(wrong)


# What the note is about: at MySQL's default of 4 (the fixture's server widens it for the
# benchmark queries), MariaDB's quotient keeps four places more than its dividend.
def test_mariadb_keeps_four_more_places(amounts):
    cursor = amounts["mysql"].connection.cursor()
    cursor.execute("SELECT @@div_precision_increment")
    (widened,) = cursor.fetchone()
    cursor.execute("SET SESSION div_precision_increment = 4")
    try:
        cursor.execute("SELECT 1 / 3, 1.0 / 3")
        assert cursor.fetchone() == (decimal.Decimal("0.3333"), decimal.Decimal("0.33333"))
    finally:
        cursor.execute(f"SET SESSION div_precision_increment = {int(widened)}")
        cursor.close()


@pytest.mark.parametrize("source, sql, noted", [
    ("cockroachdb", "SELECT 1 / 3", True),
    ("cockroachdb", "SELECT 7 / 2", False),
    ("cockroachdb", "SELECT x / y FROM t", True),
    ("oracle", "SELECT x / 3 FROM t", True),
    ("postgres", "SELECT 1 / 3", False),  # an integer's quotient, DIV on MySQL
])
def test_exact_quotients_noted_from_other_sources(m, source, sql, noted):
    def transpiled():
        return m.transpile(sql, read=source, write="mysql", unsupported_level="raise")
    if noted:
        with pytest.raises(m.TranspileError, match="a quotient of exact numbers"):
            transpiled()
    else:
        transpiled()


# Oracle's quotients of NUMBERs are exact to 40 digits, DuckDB's and SQLite's doubles: a sum of
# them cut to a whole number (1/3 summed three times is 0.999... there and 1 here), or rounded to
# the places of the DECIMAL column an UPDATE sets, may land otherwise; a lone quotient's double is
# the nearest to it and keeps its whole part.
@pytest.mark.parametrize("target, sql", [
    ("duckdb", "SELECT FLOOR(SUM(i / 3) OVER (ORDER BY id)) FROM t"),
    ("sqlite", "SELECT FLOOR(SUM(i / 3) OVER (ORDER BY id)) FROM t"),
    ("duckdb", "SELECT CEIL(i / 3 + 0.5) FROM t"),
    ("sqlite", "SELECT ROUND(SUM(i / 3)) FROM t"),
    ("duckdb", "UPDATE t SET n = 7 / 8 - 1.2 WHERE id = 1"),
    # A product too: (DATE - DATE) * -3 of 1463/24 days is -182.87499.. in Oracle, whose double
    # -182.875000..01 rounds to -182.88.
    ("duckdb", "SELECT ROUND((CAST(ts AS DATE) - DATE '2023-12-31') * -3, 2) FROM t"),
    ("duckdb", "UPDATE t SET n = (CAST(ts AS DATE) - DATE '2023-12-31') * -3"),
    # TRUNC cuts as FLOOR does: 1 / 3 * -3 is -0.99.. (40 nines) in Oracle, whose TRUNC to one
    # place is -0.9, where DuckDB's double is -1.
    ("duckdb", "SELECT TRUNC(SUM(i / 3) OVER (ORDER BY n, id), 0) FROM t"),
    ("duckdb", "SELECT TRUNC(((1 / 3) * -3), 1) FROM t"),
    ("sqlite", "SELECT TRUNC(i / 3 * 3, 2) FROM t"),
])
def test_sums_of_oracle_quotients_cut_to_places_are_noted(target, sql):
    assert_noted("oracle", target, sql, "a sum or product of Oracle's exact quotients rounded to a whole number or to "
                                        f"places, which {'DuckDB' if target == 'duckdb' else 'SQLite'} divides as doubles,")


# Sums of Oracle's quotients equal there may be doubles a last place apart (5/3 + 2/3 and
# 8/3 + -1/3 are both 2.33..34 in Oracle, 2.3333333333333335 and 2.333333333333333 in DuckDB):
# as a window's key, a group or an operand of an equality they part.
@pytest.mark.parametrize("target, sql", [
    ("duckdb", "SELECT id, DENSE_RANK() OVER (PARTITION BY ((id / 3) + (i / 3)) ORDER BY ts) FROM t"),
    ("sqlite", "SELECT RANK() OVER (ORDER BY i / 3 + id / 3 DESC) FROM t"),
    ("duckdb", "SELECT COUNT(*) FROM t GROUP BY id / 3 + i / 3"),
    ("duckdb", "SELECT id FROM t WHERE id / 3 + i / 3 = 2 OR i / 3 * 3 <> i"),
])
def test_sums_of_oracle_quotients_as_keys_are_noted(target, sql):
    assert_noted("oracle", target, sql, "a sum or product of Oracle's exact quotients taken as a key or compared for "
                                        f"equality, which {'DuckDB' if target == 'duckdb' else 'SQLite'} divides as doubles,")


@pytest.mark.parametrize("sql", [
    "SELECT DENSE_RANK() OVER (PARTITION BY id / 3 ORDER BY i / 3) FROM t",
    "SELECT COUNT(*) FROM t GROUP BY i / 3 HAVING MIN(i) / 2 = 1",
    "SELECT id FROM t WHERE id = 2 AND i / 3 > 1 AND i / 3 = id",
])
def test_lone_oracle_quotients_as_keys_are_kept(m, sql):
    m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise")


@pytest.mark.parametrize("target, sql", [
    ("duckdb", "SELECT FLOOR(i / 3), CEIL(SUM(n)) FROM t GROUP BY i"),
    ("sqlite", "SELECT FLOOR(i / 3) FROM t"),
    ("duckdb", "UPDATE t SET n = 7 / 8 WHERE id = 1"),
    ("sqlite", "UPDATE t SET n = 7 / 8 - 1.2 WHERE id = 1"),
])
def test_lone_oracle_quotients_cut_to_places_are_kept(m, target, sql):
    m.transpile(sql, read="oracle", write=target, unsupported_level="raise")


# Of a dividend whose type does not show, a lone quotient by an integer decides a whole number's
# rounding or cut where DuckDB's double of the dividend is exact (a whole number, or a half);
# to places, or by a divisor that may have a fraction, it may not be (TRUNC(n / 3, 1) of 0.3 is
# 0.1, where DuckDB's double gives 0.0).
@pytest.mark.parametrize("sql, noted", [
    ("SELECT TRUNC(n / 3, 1) FROM t", True),
    ("SELECT ROUND(n / 7, 2) FROM t", True),
    ("SELECT CAST(n / 3 AS NUMBER(10, 2)) FROM t", True),
    ("SELECT FLOOR(n / 0.1) FROM t", True),
    ("SELECT CEIL(3 / n) FROM t", True),
    ("SELECT ROUND(n / 3), TRUNC(n / 3), FLOOR(n / 3), CAST(n / 7 AS INTEGER) FROM t", False),
    # A BINARY_DOUBLE's quotient is a double in Oracle too.
    ("SELECT ROUND(CAST(n AS BINARY_DOUBLE) / 3, 2) FROM t", False),
])
def test_oracle_quotients_of_unknown_types_cut_to_places_are_noted_into_duckdb(m, sql, noted):
    if noted:
        assert_noted("oracle", "duckdb", sql, "Oracle's exact quotient rounded or cut to places or by a divisor that may "
                                             "have a fraction, of operands whose types do not show or pass DuckDB's "
                                             "integer division, which DuckDB divides as doubles,")
    else:
        m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise")


# The Hive family's quotient of a DECIMAL is exact; where the operands' types do not show it is
# written as a double's (DuckDB divides decimals so): summed and rounded or cut, it may land on
# the other side of a tie (a running SUM of ROUND(n / 2, 1) is -0.5 in Spark, -0.5000000000000004
# in DuckDB, whose ROUND_EVEN gives -1 for Spark's BROUND of -0). Where the types show, the
# quotient is cast to Spark's places; a lone quotient's double is the nearest to it.
_HIVE_SUMMED_NOTE = ("a rounded or cut sum or product of the Hive family's quotients of values whose types do not show, "
                     "exact where they are decimals, divided as doubles,")


_DOUBLES = ("duckdb", "postgres", "mysql", "sqlite")


@pytest.mark.parametrize("source, sql, targets", [
    ("databricks", "SELECT BROUND(SUM(ROUND((n / 2), 1)) OVER (ORDER BY id)) FROM t", ("duckdb",)),
    ("spark", "SELECT ROUND(SUM(ROUND(n / 3, 1)) * 2) FROM t", ("duckdb", "sqlite")),
    ("spark", "SELECT FLOOR(SUM(n / 3) OVER ()), CEIL(1 + (n / 4) * 3) FROM t", _DOUBLES),
    ("hive", "SELECT CAST(SUM(n / 3) AS INT) FROM t", ("duckdb", "postgres")),
    ("spark", "SELECT FLOOR(SUM(SUM(i)) OVER () / MAX(n) * 3) FROM t", _DOUBLES),
])
def test_hive_family_sums_of_unknown_quotients_cut_are_noted(source, sql, targets):
    for target in targets:
        assert_noted(source, target, sql, _HIVE_SUMMED_NOTE)


@pytest.mark.parametrize("sql, targets", [
    ("SELECT FLOOR(n / 3), SUM(n / 3) FROM t", _DOUBLES),
    ("SELECT FLOOR(SUM(ROUND(CAST(n AS DECIMAL(12, 2)) / 2, 1))) FROM t", _DOUBLES),
    # Integers' quotient is a double in Spark too: of a COUNT or a SUM of integers, or of a cast.
    ("SELECT FLOOR(COUNT(*) / 3 * 3), CEIL(SUM(SUM(1)) OVER () / 3 * 3) FROM t", _DOUBLES),
    ("SELECT CEIL(SUM(CAST(i AS INT) / 2)) FROM t", ("duckdb", "postgres")),
    # Elsewhere a double's cast is how a quotient of unknown type is written.
    ("SELECT FLOOR(SUM(CAST(f AS DOUBLE) / 3)) FROM t", ("duckdb",)),
])
def test_hive_family_lone_or_typed_quotients_cut_are_kept(m, sql, targets):
    for target in targets:
        m.transpile(sql, read="spark", write=target, unsupported_level="raise")


# DuckDB's quotient of decimals is a double, which holds no tie of places that Oracle's exact
# quotient lands on (2.55 / 2 is 1.275, whose double is 1.27499..); an assigned quotient by a
# literal of no prime factors but 2 and 5 is the exact product by its reciprocal there.
@pytest.mark.parametrize("sql, written", [
    ("UPDATE t SET n = (0.05 - -2.5) / 2", "UPDATE t SET n = (0.05 - -2.5) * 0.5"),
    ("UPDATE t SET n = 2.55 / -8, k = 1.5 / 40", "UPDATE t SET n = 2.55 * -0.125, k = 1.5 * 0.025"),
    ("UPDATE t SET n = 7 / 1000000", "UPDATE t SET n = 7 * 0.000001"),
    # Of a dividend whose type does not show (a NUMBER or a BINARY_DOUBLE column), by a power of
    # two only, whose reciprocal a double holds too.
    ("UPDATE t SET n = ((0.05 - n) / 2), f = i / -8", "UPDATE t SET n = (0.05 - n) * 0.5, f = i * -0.125"),
    # No finite reciprocal, nothing to divide by, a factor of five of such a dividend, a double's.
    ("UPDATE t SET n = 2.55 / 3, k = 2.55 / 1, f = i / 40, g = CAST(f AS BINARY_DOUBLE) / 2",
     "UPDATE t SET n = 2.55 / 3, k = 2.55 / 1, f = i / 40, g = CAST(f AS DOUBLE) / 2"),
])
def test_assigned_oracle_quotients_by_tens_factors_are_exact_products_in_duckdb(m, sql, written):
    assert m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise") == [written]


# An INSERT's and a MERGE's values are assigned to columns that round them alike.
_MERGE = "MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET n = {} WHEN NOT MATCHED THEN INSERT (id, n) VALUES (s.id, {})"
ASSIGNED = [
    ("INSERT INTO t (id, n) VALUES (7, 2.55 / 2), (8, 3), (9, (0.05 - -2.5) / -8)",
     "INSERT INTO t (id, n) VALUES (7, 2.55 * 0.5), (8, 3), (9, (0.05 - -2.5) * -0.125)",
     [(1, "0.00"), (2, "0.00"), (7, "1.28"), (8, "3.00"), (9, "-0.32")]),
    (_MERGE.format("s.n / 2", "s.n / 4"), _MERGE.format("s.n * 0.5", "s.n * 0.25"),
     [(1, "1.28"), (2, "0.03"), (3, "-0.14")]),
    # A query's select list, of each branch of a UNION, is assigned alike.
    ("INSERT INTO t (id, n) SELECT id * 10, n / 2 AS q FROM s WHERE id < 3 UNION ALL SELECT 9, n / -4 FROM s WHERE id = 3",
     "INSERT INTO t (id, n) SELECT id * 10, n * 0.5 AS q FROM s WHERE id < 3 UNION ALL SELECT 9, n * -0.25 FROM s WHERE id = 3",
     [(1, "0.00"), (2, "0.00"), (9, "0.14"), (10, "1.28"), (20, "0.03")]),
]


@pytest.mark.parametrize("sql, written, rows", ASSIGNED)
def test_inserted_and_merged_oracle_quotients_keep_their_ties_in_duckdb(m, sql, written, rows):
    assert m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise") == [written]
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    connection = duckdb.connect("fidelity_quotients")
    for setup in ("CREATE OR REPLACE TABLE t (id INT, n DECIMAL(10, 2))", "INSERT INTO t VALUES (1, 0), (2, 0)",
                  "CREATE OR REPLACE TABLE s (id INT, n DECIMAL(10, 2))",
                  "INSERT INTO s VALUES (1, 2.55), (2, 0.06), (3, -0.55)"):
        duckdb.execute(connection, setup)
    duckdb.execute(connection, written)
    assert [(i, str(n)) for i, n in duckdb.execute(connection, "SELECT id, n FROM t ORDER BY id")] == rows


# Rounded, cut or cast, a quotient Oracle keeps exact is the exact product there too; of a
# dividend whose type does not show, by a power of two only.
@pytest.mark.parametrize("sql, written", [
    ("SELECT ROUND(n / 2, 2), TRUNC(2.55 / 5, 1), CAST(n / -4 AS NUMBER(10, 2)), FLOOR(n / 5) FROM t",
     "SELECT ROUND(n * 0.5, 2), TRUNC(2.55 * 0.2, 1), CAST(n * -0.25 AS DECIMAL(10, 2)), FLOOR(n / 5) FROM t"),
])
def test_rounded_oracle_quotients_by_tens_factors_are_exact_products_in_duckdb(m, sql, written):
    assert m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise") == [written]


# By another divisor, of operands whose types show, Oracle's (and PostgreSQL's, Redshift's) exact
# quotient is DuckDB's integer division of them scaled to HUGEINTs, cut toward zero a place past
# a ROUND's or a cast's places (a tie is exact there), at a TRUNC's, or, under FLOOR and CEIL, at
# as many as the divisor has digits (a quotient that is no whole number lies 1/divisor from one
# at least).
ROUNDED = [
    ("oracle", "SELECT ROUND(0.15 / 3, 1), ROUND(-0.15 / 3, 1), TRUNC(0.30 / 3, 1), CAST(0.15 / 3 AS NUMBER(5, 1))",
     "SELECT ROUND(CAST(CAST(0.15 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1), "
     "ROUND(CAST(CAST(-0.15 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1), "
     "TRUNC(CAST(CAST(0.30 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1), "
     "CAST(CAST(CAST(0.15 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)) AS DECIMAL(5, 1))",
     ("0.1", "-0.1", "0.1", "0.1")),
    # By an integer, a whole number's rounding or cut is decided where DuckDB's doubles are exact.
    ("oracle", "SELECT FLOOR(0.3 / 0.1), CEIL(-0.3 / 0.1), FLOOR(7 / -3), ROUND(CAST(2.55 AS NUMBER(4, 2)) / 3, 1)",
     "SELECT FLOOR(CAST(CAST(0.3 * 1000 AS INT128) // CAST(0.1 * 10 AS INT128) * 0.01 AS DECIMAL(4, 2))), "
     "CEIL(CAST(CAST(-0.3 * 1000 AS INT128) // CAST(0.1 * 10 AS INT128) * 0.01 AS DECIMAL(4, 2))), FLOOR(7 / -3), "
     "ROUND(CAST(CAST(CAST(2.55 AS DECIMAL(4, 2)) * 100 AS INT128) // 3 * 0.01 AS DECIMAL(4, 2)), 1)",
     ("3", "-3", "-3", "0.9")),
    # Redshift's quotient of decimals keeps four places at least: what is decided within them is
    # the exact quotient's, what lies further is left as it was.
    ("redshift", "SELECT ROUND(0.15 / 3, 1), TRUNC(0.30 / 3, 1), ROUND(2.55 / 8, 2), ROUND(1.0 / 3, 5)",
     "SELECT ROUND(CAST(CAST(0.15 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1), "
     "TRUNC(CAST(CAST(0.30 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1), ROUND(2.55 * 0.125, 2), ROUND(1.0 / 3, 5)",
     ("0.1", "0.1", "0.32", "0.33333")),
    # The quotient is of its own digits, not a HUGEINT's 38: a choice beside a DECIMAL(10, 2)
    # keeps its places (DuckDB's DECIMAL(38, 1) of the choice cut 3.75 to 3.8).
    ("oracle", "SELECT COALESCE(CAST(3.75 AS NUMBER(10, 2)), ROUND(1.25 / 3, 1))",
     "SELECT COALESCE(CAST(3.75 AS DECIMAL(10, 2)), ROUND(CAST(CAST(1.25 * 100 AS INT128) // 3 * 0.01 AS DECIMAL(3, 2)), 1))",
     ("3.75",)),
]


@pytest.mark.parametrize("source, sql, written, values", ROUNDED)
def test_rounded_quotients_of_shown_types_are_exact_in_duckdb(m, source, sql, written, values):
    assert m.transpile(sql, read=source, write="duckdb", unsupported_level="raise") == [written]
    try:
        duckdb = session.server("duckdb")
    except servers.ServerUnavailable as unavailable:
        pytest.skip(str(unavailable))
    assert tuple(str(v) for v in duckdb.execute(duckdb.connect("fidelity_quotients"), written)[0]) == values


def test_a_sum_of_merged_oracle_quotients_is_noted_into_duckdb(m):
    with pytest.raises(m.TranspileError, match="Oracle's exact quotients rounded to a whole number or to places"):
        m.transpile(_MERGE.format("0.05 - (s.n / 4)", "s.n"), read="oracle", write="duckdb", unsupported_level="raise")


# BigQuery's IEEE_DIVIDE never fails: x / 0 is an infinity, 0 / 0 NaN. ClickHouse's, DuckDB's
# and the Trino family's division of doubles gives those; the targets whose division of a zero
# fails or is NULL have no such call (their engines' refusals are held in the engine tables).
@pytest.mark.parametrize("target, written", [
    ("clickhouse", "SELECT (CAST(x AS Nullable(Float64)) / CAST(y AS Nullable(Float64))) FROM t"),
    ("trino", "SELECT (CAST(x AS DOUBLE) / CAST(y AS DOUBLE)) FROM t"),
    ("presto", "SELECT (CAST(x AS DOUBLE) / CAST(y AS DOUBLE)) FROM t"),
    ("athena", "SELECT (CAST(x AS DOUBLE) / CAST(y AS DOUBLE)) FROM t"),
    ("duckdb", "SELECT CAST(x AS DOUBLE) / CAST(y AS DOUBLE) FROM t"),
    *[(target, f"!Unsupported: IEEE_DIVIDE is not supported in {target}")
      for target in ("spark", "databricks", "hive", "snowflake", "tsql", "oracle", "redshift")],
])
def test_ieee_divide_is_the_division_of_doubles_or_noted(target, written):
    check([("bigquery", target, "SELECT IEEE_DIVIDE(x, y) FROM t", written, "raise")])


# DuckDB's `/` is a float division whose quotient by zero is an infinity of the dividend's sign
# (NaN for 0 / 0, which sorts above every number): PostgreSQL names the value, SQLite and MySQL
# give NULL, noted.
_DUCKDB_ZERO_NOTE = "Unsupported: DuckDB's quotient by zero, an infinity or NaN, is not supported in {}"
DUCKDB_CASES = [
    ("duckdb", "SELECT d / 0 > 1e300, -d / 0 < -1e300, (d - d) / 0 > 1e300, d / 2 FROM amounts ORDER BY id",
     [(True, True, True, 0.5), (True, True, True, 3.75)]),
    ("duckdb", "SELECT 7 / 0 > 1e300, -7 / 0 < -1e300, 0 / 0 > 1e300, 7 / 2, CAST(NULL AS INT) / 0", [(True, True, True, 3.5, None)]),
    ("duckdb", "SELECT d / (id - 1) > 1e300, 7 / id FROM amounts ORDER BY id", [(True, 7.0), (False, 3.5)]),
]
DUCKDB_REFUSED = {(source, sql): {target: _DUCKDB_ZERO_NOTE.format(target) for target in ("sqlite", "mysql")}
                  for source, sql, _ in DUCKDB_CASES}


# DuckDB's remainder of a double by zero is NaN (of an integer or a decimal it fails): NULL in
# SQLite and MySQL, an error in T-SQL, noted; the Trino family's and ClickHouse's are NaN, and
# Snowflake and Spark name it.
_DUCKDB_REMAINDER_NOTE = "!Unsupported: DuckDB's remainder of a double by zero, NaN, is not supported in {}"
DUCKDB_REMAINDERS = [
    *[("duckdb", target, sql, _DUCKDB_REMAINDER_NOTE.format(target_name(target)), "raise")
      for target in ("sqlite", "mysql", "tsql")
      for sql in ("SELECT CAST(x AS DOUBLE) % y FROM t", "SELECT x % CAST(0 AS FLOAT) FROM t")],
    *[("duckdb", target, "SELECT x % CAST(0 AS FLOAT) FROM t",
       "SELECT CASE WHEN CAST(0 AS FLOAT) = 0 THEN (x) * CAST('NaN' AS DOUBLE) ELSE x % NULLIF(CAST(0 AS FLOAT), 0) END FROM t",
       "raise")
      for target in ("snowflake", "spark")],
    ("duckdb", "sqlite", "SELECT CAST(x AS DOUBLE) % 2, x % 2 FROM t",
     "SELECT MOD(CAST(x AS REAL), 2), CASE WHEN TYPEOF(x) = 'real' THEN MOD(x, 2) ELSE x % 2 END FROM t", "raise"),
    ("duckdb", "mysql", "SELECT CAST(x AS DOUBLE) % -1.5 FROM t", "SELECT CAST(x AS DOUBLE) % -1.5 FROM t", "raise"),
    ("duckdb", "trino", "SELECT CAST(x AS DOUBLE) % y FROM t", "SELECT CAST(x AS DOUBLE) % y FROM t", "raise"),
    ("duckdb", "clickhouse", "SELECT CAST(x AS DOUBLE) % y FROM t", "SELECT CAST(x AS Nullable(Float64)) % y FROM t", "raise"),
]


def test_duckdb_remainders_of_doubles_by_zero_are_noted():
    check(DUCKDB_REMAINDERS)


def test_duckdb_quotients_by_zero_give_the_source_value_or_are_noted(m, amounts):
    wrong = known_values.wrong_outcomes(m, amounts, DUCKDB_CASES, DUCKDB_REFUSED, {})
    assert not wrong, "\n".join(wrong)


def test_the_expected_values_are_duckdbs_own(amounts):
    wrong = known_values.source_engine_mismatches(amounts["duckdb"], DUCKDB_CASES, "duckdb")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("target, written", [
    ("bigquery", "SELECT IEEE_DIVIDE(a, b), 1 / 2 FROM t"),
    ("trino", "SELECT CAST(a AS DOUBLE) / b, CAST(1 AS DOUBLE) / 2 FROM t"),
    ("clickhouse", "SELECT a / b, 1 / 2 FROM t"),
    ("spark", "SELECT CASE WHEN b = 0 THEN CAST(CASE WHEN a > 0 THEN 'Infinity' WHEN a < 0 THEN '-Infinity' "
              "WHEN a = 0 THEN 'NaN' END AS DOUBLE) ELSE a / b END, 1 / 2 FROM t"),
    ("snowflake", "SELECT CASE WHEN b = 0 THEN CAST(CASE WHEN a > 0 THEN 'inf' WHEN a < 0 THEN '-inf' "
                  "WHEN a = 0 THEN 'NaN' END AS DOUBLE) ELSE a / b END, 1 / 2 FROM t"),
])
def test_duckdb_quotients_by_zero_on_targets_not_started(m, target, written):
    assert m.transpile("SELECT a / b, 1 / 2 FROM t", read="duckdb", write=target, unsupported_level="raise") == [written]
