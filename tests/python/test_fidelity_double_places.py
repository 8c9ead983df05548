"""ROUND and TRUNC of a double to places as each source computes them, where PostgreSQL's
two-argument forms take a NUMERIC only and its ROUND of a double takes a tie to the even
neighbour, MySQL rounds x * 10^d to the even neighbour, and SQLite rounds the double's decimal. DuckDB and the Trino family round x * 10^d in doubles half away from zero (1.005 *
100 is 100.49999999999999, so 1.0), ClickHouse the same with a tie to the even neighbour (0.125
to 0.12); Spark and Hive round the shortest decimal that reads back as the double (1.01), as
Trino's TRUNCATE cuts it (0.29); MySQL's TRUNCATE and DuckDB's TRUNC cut x * 10^d (0.28);
SQLite's whole number is x + 0.5 cut toward zero (0.49999999999999994 is 1)."""

import sqlite3

import pytest

from engines import compare
from transpiled import check

X = (1.005, 0.285, 0.29, -0.29, 2.5, -2.5, 0.125, 0.49999999999999994, -1234.5678)


def _calls(template, double="DOUBLE"):
    return "SELECT " + ", ".join(template.format(f"CAST({x!r} AS {double})") for x in X)


# (source, SQL over the values of X, what the source gives for each).
CASES = [
    ("duckdb", _calls("ROUND({}, 2)"), (1.0, 0.28, 0.29, -0.29, 2.5, -2.5, 0.13, 0.5, -1234.57)),
    ("duckdb", _calls("ROUND({})"), (1.0, 0.0, 0.0, 0.0, 3.0, -3.0, 0.0, 0.0, -1235.0)),
    ("duckdb", _calls("ROUND({}, -1)"), (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1230.0)),
    ("duckdb", _calls("TRUNC({}, 2)"), (1.0, 0.28, 0.28, -0.28, 2.5, -2.5, 0.12, 0.49, -1234.56)),
    ("trino", _calls("ROUND({}, 2)"), (1.0, 0.28, 0.29, -0.29, 2.5, -2.5, 0.13, 0.5, -1234.57)),
    ("athena", _calls("ROUND({})"), (1.0, 0.0, 0.0, 0.0, 3.0, -3.0, 0.0, 0.0, -1235.0)),
    ("trino", _calls("TRUNCATE({}, 2)"), (1.0, 0.28, 0.29, -0.29, 2.5, -2.5, 0.12, 0.49, -1234.56)),
    ("clickhouse", _calls("round({}, 2)", "Float64"), (1.0, 0.28, 0.29, -0.29, 2.5, -2.5, 0.12, 0.5, -1234.57)),
    ("clickhouse", _calls("round({})", "Float64"), (1.0, 0.0, 0.0, 0.0, 2.0, -2.0, 0.0, 0.0, -1235.0)),
    # A literal with a point is a Float64 there.
    ("clickhouse", "SELECT round(0.125, 2), round(2.5), trunc(0.29, 2)", (0.12, 2.0, 0.28)),
    # So are arithmetic with one and a window's MIN or MAX of one.
    ("clickhouse", "SELECT round(-0.5 + 1), round(min(-2.5) OVER ()), round(max(0.125) OVER (), 2)", (0.0, -2.0, 0.12)),
    # Its quotient is a Float64 too, of integers as well.
    ("clickhouse", "SELECT round(-1 / 2), round(5 / 2), round(7 / 2)", (-0.0, 2.0, 4.0)),
    # And its avg, of any argument.
    ("clickhouse", "SELECT round(avg(-0.5) OVER ()), round(-avg(2.5) OVER ()), round(avg(x) OVER ()) "
                   "FROM (SELECT 2 AS x UNION ALL SELECT 3) AS q LIMIT 1", (-0.0, -2.0, 2.0)),
    ("clickhouse", _calls("trunc({}, 2)", "Float64"), (1.0, 0.28, 0.28, -0.28, 2.5, -2.5, 0.12, 0.49, -1234.56)),
    ("spark", _calls("ROUND({}, 2)"), (1.01, 0.29, 0.29, -0.29, 2.5, -2.5, 0.13, 0.5, -1234.57)),
    ("hive", _calls("ROUND({})"), (1.0, 0.0, 0.0, 0.0, 3.0, -3.0, 0.0, 0.0, -1235.0)),
    # A quotient of integers is a double, and so is arithmetic with one.
    ("hive", "SELECT ROUND(-2.5 * (7 / 2), 1), ROUND(MIN((1 / 8) * 1) OVER (), 2)", (-8.8, 0.13)),
    ("databricks", _calls("ROUND({}, -2)"), (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1200.0)),
    # The sources with an engine here: their values are checked on it below.
    ("mysql", _calls("TRUNCATE({}, 2)"), (1.0, 0.28, 0.28, -0.28, 2.5, -2.5, 0.12, 0.49, -1234.56)),
    ("mysql", _calls("TRUNCATE({}, -2)"), (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1200.0)),
    ("sqlite", _calls("ROUND({})", "REAL"), (1.0, 0.0, 0.0, 0.0, 3.0, -3.0, 0.0, 1.0, -1235.0)),
    # Spark reads the shortest decimal, 639.8499999999999; SQLite fifteen digits, 639.850000000000.
    ("spark", "SELECT ROUND(CAST(639.8499999999999 AS DOUBLE), 1)", (639.8,)),
    # A power or root is a double of any argument there, rounded as a cast to one is.
    ("spark", "SELECT ROUND(POWER(1.015, 1), 2), ROUND(POWER(2.675, 1), 2), ROUND(SQRT(0.0625), 1)", (1.02, 2.68, 0.3)),
    ("sqlite", "SELECT ROUND(CAST(639.8499999999999 AS REAL), 1)", (639.9,)),
    ("sqlite", _calls("ROUND({}, 2)", "REAL"), (1.01, 0.29, 0.29, -0.29, 2.5, -2.5, 0.13, 0.5, -1234.57)),
    # A literal of fifteen digits at most is a DECIMAL of the same value in MySQL.
    ("sqlite", "SELECT ROUND(2.675, 2), ROUND(0.125, 2), ROUND(-1.005, 2)", (2.68, 0.13, -1.01)),
    # Past 2^52 a double is whole and SQLite keeps it (x + 0.5 would round it up).
    ("sqlite", "SELECT ROUND(CAST(4503599627370497 AS REAL)), ROUND(2.5), ROUND(-0.5)", (4503599627370497.0, 3.0, -1.0)),
]


def _agrees(found, expected):
    return compare.rows_agree([compare.normal_value(v) for v in found], [float(v) for v in expected])


# SQLite has no decimal for Spark's and Trino's shortest decimal, and its ROUND to places reads
# fifteen digits (639.8499999999999 is a tie there), which MySQL has no form for.
_AS_THE_SOURCE = " of a double to places, as the source computes it,"
REFUSED = {
    ("trino", _calls("TRUNCATE({}, 2)"), "sqlite"): "TRUNC" + _AS_THE_SOURCE,
    ("spark", _calls("ROUND({}, 2)"), "sqlite"): "ROUND" + _AS_THE_SOURCE,
    ("databricks", _calls("ROUND({}, -2)"), "sqlite"): "ROUND" + _AS_THE_SOURCE,
    ("spark", "SELECT ROUND(CAST(639.8499999999999 AS DOUBLE), 1)", "sqlite"): "ROUND" + _AS_THE_SOURCE,
    ("sqlite", _calls("ROUND({}, 2)", "REAL"), "mysql"): "ROUND" + _AS_THE_SOURCE,
    ("sqlite", "SELECT ROUND(CAST(639.8499999999999 AS REAL), 1)", "mysql"): "ROUND" + _AS_THE_SOURCE,
}


@pytest.fixture(scope="module")
def engines(postgres, mariadb):
    return {"postgres": postgres.cursor(), "mysql": mariadb.cursor(), "sqlite": sqlite3.connect(":memory:").cursor()}


@pytest.mark.parametrize("target", ["postgres", "mysql", "sqlite"])
def test_round_and_trunc_of_doubles_keep_the_source_value(m, engines, target):
    wrong = []
    for source, sql, expected in CASES:
        if source == target:
            continue
        try:
            [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
        except m.TranspileError as error:
            if REFUSED.get((source, sql, target), "?") not in str(error):
                wrong.append(f"{source}: {sql}\n  refused: {error}")
            continue
        engines[target].execute(text)
        [found] = engines[target].fetchall()
        if not _agrees(found, expected):
            wrong.append(f"{source}: {sql}\n  {text}\n  gives {found}")
    assert not wrong, "\n".join(wrong)


def test_the_expected_values_are_the_source_engines_own(engines):
    wrong = []
    for source, sql, expected in CASES:
        if source in ("mysql", "sqlite"):
            engines[source].execute(sql)
            [found] = engines[source].fetchall()
            if not _agrees(found, expected):
                wrong.append(f"{source}: {sql} gives {found}")
    assert not wrong, "\n".join(wrong)


# DuckDB's ROUND to places scales a double in doubles (1.015 * 100 is 101.49999999999999, so
# 1.01); the Hive family rounds its shortest decimal half up. Past 10^(21 - d) a double has no
# digits at the places and stays; to no places DuckDB's own ROUND takes the exact tie away.
INTO_DUCKDB = [
    ("spark", "SELECT ROUND(1.015e0, 2), ROUND(2.675e0, 2), ROUND(-1.015e0, 2), ROUND(CAST(0.285 AS DOUBLE), 2)",
     (1.02, 2.68, -1.02, 0.29)),
    ("hive", "SELECT ROUND(CAST(-125 AS DOUBLE), -1), ROUND(1.2345678901234567e19, 3), ROUND(4.999999995e-16, 15), "
             "ROUND(CAST(639.8499999999999 AS DOUBLE), 1)", (-130.0, 1.2345678901234567e19, 0.0, 639.8)),
    ("databricks", "SELECT ROUND(2.5e0), ROUND(-2.5e0), ROUND(0.49999999999999994e0), ROUND(CAST(1234567.0000005 AS DOUBLE), 6)",
     (3.0, -3.0, 0.0, 1234567.000001)),
]


def test_hive_family_round_of_doubles_keeps_the_source_value_on_duckdb(m, duckdb):
    from engines import session
    wrong = []
    for case in [*INTO_DUCKDB, *((s, q, v) for s, q, v in CASES if s in ("spark", "hive", "databricks"))]:
        source, sql, expected = case
        [text] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
        [found] = session.server("duckdb").execute(duckdb, text)
        if not _agrees(found, expected):
            wrong.append(f"{source}: {sql}\n  {text}\n  gives {found}")
    assert not wrong, "\n".join(wrong)


_NO_STEPS = "!Unsupported: TRUNC of a double to places, as the source computes it, is not supported in postgresql"


def _bad_places(name):
    return (f"!Unsupported: {name} of a double to places that are no whole number literal within 15 (or, from the "
            "Trino family, left of the point), is not supported in postgresql")


def _unknown_type(name):
    return (f"!Unsupported: {name} to places of a value that may be a double, as the source computes it, is not "
            "supported in postgresql")


# What no steps are known for is noted: BigQuery's and Snowflake's TRUNC of a double,
# places that are no literal, Trino's ROUND left of the point (it multiplies by 10^-d, inexact),
# and a value of no known type (made a NUMERIC, as a double would be rounded otherwise). A
# known decimal is left to the target's reading, and Spark's TRUNC of a date too.
NOTED = [
    ("bigquery", "SELECT TRUNC(CAST(x AS FLOAT64), 2) FROM t", _NO_STEPS),
    ("snowflake", "SELECT TRUNC(CAST(x AS DOUBLE), 1) FROM t", _NO_STEPS),
    ("duckdb", "SELECT ROUND(CAST(x AS DOUBLE), n) FROM t", _bad_places("ROUND")),
    ("mysql", "SELECT TRUNCATE(CAST(x AS DOUBLE), 16) FROM t", _bad_places("TRUNC")),
    ("trino", "SELECT ROUND(CAST(x AS DOUBLE), -1) FROM t", _bad_places("ROUND")),
    ("duckdb", "SELECT ROUND(x, 2) FROM t", _unknown_type("ROUND")),
    ("duckdb", "SELECT TRUNC(CAST(x AS DECIMAL(10, 4)), 2) FROM t", "SELECT TRUNC(CAST(x AS DECIMAL(10, 4)), 2) FROM t"),
    ("spark", "SELECT TRUNC(d, 'MM') FROM t", "SELECT CAST(DATE_TRUNC('month', d) AS DATE) FROM t"),
]


def test_round_and_trunc_without_known_steps_are_noted():
    check((source, "postgres", sql, expected, "raise") for source, sql, expected in NOTED)


# Oracle's and Snowflake's numbers are decimals (NUMBER), which they round half away from zero
# and cut; a value of unknown type is read as a NUMERIC, where PostgreSQL refuses a double to
# places and rounds its tie to the even neighbour. Run over double and NUMERIC columns.
UNKNOWN_TYPES = [
    ("oracle", "SELECT ROUND(f, 1), TRUNC(f, 1), ROUND(n, 2), TRUNC(n, -1) FROM nums ORDER BY id",
     [(2.6, 2.5, 2.68, 0.0), (-2.6, -2.5, -2.68, 0.0), (1234.6, 1234.5, 1.01, 0.0), (2.5, 2.5, 0.5, 0.0)]),
    ("snowflake", "SELECT ROUND(f), ROUND(f, 1), TRUNC(n, 1) FROM nums ORDER BY id",
     [(3.0, 2.6, 2.6), (-3.0, -2.6, -2.6), (1235.0, 1234.6, 1.0), (3.0, 2.5, 0.5)]),
]


def test_values_of_unknown_type_are_read_as_numeric_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute("CREATE TEMPORARY TABLE nums (id INTEGER, f DOUBLE PRECISION, n NUMERIC)")
    cursor.execute("INSERT INTO nums VALUES (1, 2.55, 2.675), (2, -2.55, -2.675), (3, 1234.55, 1.005), (4, 2.5, 0.5)")
    wrong = []
    for source, sql, expected in UNKNOWN_TYPES:
        [text] = m.transpile(sql, read=source, write="postgres", unsupported_level="raise")
        cursor.execute(text)
        found = cursor.fetchall()
        if len(found) != len(expected) or not all(_agrees(f, e) for f, e in zip(found, expected)):
            wrong.append(f"{source}: {sql}\n  {text}\n  gives {found}")
    assert not wrong, "\n".join(wrong)


# A value of unknown type to places, into PostgreSQL, is made a NUMERIC: it runs where a double
# was refused, keeps an exact value's result, and is noted, as the source may take a double's
# steps otherwise. T-SQL's ROUND(x, d, f) cuts where f is not 0. Over a DECIMAL n and a DOUBLE f.
_PLACES_TABLE = {
    "postgres": "CREATE TEMPORARY TABLE places (id INTEGER, n NUMERIC(10, 3), f DOUBLE PRECISION)",
    "mysql": "CREATE TEMPORARY TABLE places (id INTEGER, n DECIMAL(10, 3), f DOUBLE)",
    "sqlite": "CREATE TEMPORARY TABLE places (id INTEGER, n REAL, f REAL)",
}
_PLACES_ROWS = "INSERT INTO places VALUES (1, 2.675, 2.56), (2, -1.005, -2.54), (3, 7, 7)"
_ROUNDED = [(2.68, 2.6, 2.6, 2.5), (-1.01, -1.0, -2.5, -2.5), (7, 7, 7, 7)]
UNKNOWN_INTO_POSTGRES = [
    ("mysql", "SELECT ROUND(n, 2), TRUNCATE(n, 1), ROUND(f, 1), TRUNCATE(f, 1) FROM places ORDER BY id", _ROUNDED),
    ("duckdb", "SELECT ROUND(n, 2), TRUNC(n, 1), ROUND(f, 1), TRUNC(f, 1) FROM places ORDER BY id", _ROUNDED),
    ("trino", "SELECT ROUND(n, 2), TRUNCATE(n, 1), ROUND(f, 1), TRUNCATE(f, 1) FROM places ORDER BY id", _ROUNDED),
    ("tsql", "SELECT ROUND(n, 2), ROUND(n, 1, 1), ROUND(f, 1), ROUND(f, 1, 1) FROM places ORDER BY id", _ROUNDED),
    # Places of a column.
    ("mysql", "SELECT ROUND(n, id - 1), TRUNCATE(n, 1), ROUND(f, id - 2), TRUNCATE(f, 1) FROM places ORDER BY id",
     [(3, 2.6, 0, 2.5), (-1.0, -1.0, -3, -2.5), (7, 7, 7, 7)]),
]
TSQL_CUTS = ("SELECT ROUND(n, 2, 1), ROUND(f, 1, 1), ROUND(n, 2, 0), ROUND(n, -1, 1) FROM places ORDER BY id",
             [(2.67, 2.5, 2.68, 0), (-1.0, -2.5, -1.01, 0), (7, 7, 7, 0)])


@pytest.fixture(scope="module")
def places(engines):
    for name, cursor in engines.items():
        cursor.execute(_PLACES_TABLE[name])
        cursor.execute(_PLACES_ROWS)
    return engines


def _rows_agree(found, expected):
    return len(found) == len(expected) and all(_agrees(f, e) for f, e in zip(found, expected))


def test_values_of_unknown_type_to_places_run_on_postgres_and_are_noted(m, places):
    wrong = []
    for source, sql, expected in UNKNOWN_INTO_POSTGRES:
        with pytest.warns(UserWarning, match="to places of a value that may be a double"):
            [text] = m.transpile(sql, read=source, write="postgres")
        places["postgres"].execute(text)
        if not _rows_agree(found := places["postgres"].fetchall(), expected):
            wrong.append(f"{source}: {sql}\n  {text}\n  gives {found}")
        # MariaDB gives the MySQL rows' values itself.
        if source == "mysql":
            places["mysql"].execute(sql)
            if not _rows_agree(found := places["mysql"].fetchall(), expected):
                wrong.append(f"MariaDB: {sql} gives {found}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("target", ["postgres", "mysql", "sqlite"])
def test_tsql_round_with_a_cut_flag_cuts_on_the_engines(m, places, target):
    sql, expected = TSQL_CUTS
    # PostgreSQL's and MySQL's notes are of a double's places; SQLite writes the cut unnoted.
    [text] = m.transpile(sql, read="tsql", write=target, unsupported_level="raise" if target == "sqlite" else "ignore")
    places[target].execute(text)
    assert _rows_agree(found := places[target].fetchall(), expected), (text, found)


def test_tsql_round_with_a_cut_flag_written():
    check([
        ("tsql", "duckdb", "SELECT ROUND(x, 2, 1), ROUND(x, 2, 0), ROUND(x, 2, 3) FROM t",
         "SELECT TRUNC(x, 2), ROUND(x, 2), TRUNC(x, 2) FROM t", "raise"),
        ("tsql", "trino", "SELECT ROUND(x, 2, 1) FROM t", "SELECT TRUNCATE(x, 2) FROM t", "raise"),
        ("fabric", "mysql", "SELECT ROUND(x, 2, 1) FROM t", "SELECT TRUNCATE(x, 2) FROM t", "raise"),
        ("tsql", "tsql", "SELECT ROUND(x, 2, 1) FROM t", "SELECT ROUND(x, 2, 1) FROM t"),
        ("tsql", "spark", "SELECT ROUND(x, 2, y) FROM t",
         "!Unsupported: T-SQL's ROUND with a cut chosen by a value is not supported in spark", "raise"),
    ])
