"""Casts of a text to an integer, which engines read apart: DuckDB, Snowflake and Oracle round
the number the text spells ('3.9' is 4), SQLite and the MySQL family take its leading digits
(3), Spark and Hive cut it toward zero (3, and NULL for a text that spells no decimal number),
PostgreSQL refuses it. Each translation gives the source's value on SQLite, PostgreSQL and
MariaDB, or is noted where the operand's text or type is not known well enough; DuckDB's
values are those of its documented reading, rounding half away from zero."""

from decimal import Decimal

import pytest

from engines import known_values
from engines.loading import SHORT_TEXT, rows_table
from transpiled import check

TEXTS = [(1, "3.9"), (2, "-3.9"), (3, "2.5"), (4, "-2.5"), (5, "42"), (6, None), (7, "0.49"), (8, "2.4999999995"),
         (9, "-2.9999999999"), (10, "1e3")]


TEXT_TABLE = rows_table("fidelity_casts", "texts", [("id", "INTEGER"), ("t", SHORT_TEXT)], TEXTS)

SOURCE_ENGINE = {"sqlite": "sqlite", "mysql": "mysql"}

# Ten places round once: a decimal type of nine would read 2.5, then 3.
ROUNDED = [4, -4, 3, -3, 42, None, 0, 2, -3, 1000]
LEADING_DIGITS = [3, -3, 2, -2, 42, None, 0, 2, -2, 1]

# (source, SQL, expected value, or the column or rows of values over `texts`).
CASES = [
    ("duckdb", "SELECT CAST('3.9' AS INTEGER), CAST('-3.9' AS INTEGER), CAST('2.5' AS BIGINT), '-2.5'::INTEGER",
     [(4, -4, 3, -3)]),
    ("duckdb", "SELECT CAST(CAST(t AS VARCHAR) AS INTEGER) FROM texts ORDER BY id", ROUNDED),
    # DuckDB reads an exponent as a number too.
    ("duckdb", "SELECT CAST('1.5e1' AS INTEGER)", 15),
    ("duckdb", "SELECT CAST('2.4999999995' AS INTEGER), CAST('-0.4999999999999999999' AS INTEGER)", [(2, 0)]),
    ("sqlite", "SELECT CAST('3.9' AS INTEGER), CAST('-3.9' AS INTEGER), CAST(' 2.5 ' AS INTEGER), CAST('7' AS INTEGER)",
     [(3, -3, 2, 7)]),
    ("sqlite", "SELECT CAST(CAST(t AS TEXT) AS INTEGER) FROM texts ORDER BY id", LEADING_DIGITS),
    # Leading digits stop at the exponent: a number type would read 1000.
    ("sqlite", "SELECT CAST('1e3' AS INTEGER)", 1),
    ("sqlite", "SELECT CAST('2.9999999999' AS INTEGER), CAST('-7.9999999999999999999' AS INTEGER)", [(2, -7)]),
    ("mysql", "SELECT CAST('3.9' AS SIGNED), CAST('-2.5' AS SIGNED), CAST('0.5' AS SIGNED)", [(3, -2, 0)]),
    ("mysql", "SELECT CAST(CAST(t AS CHAR) AS SIGNED) FROM texts ORDER BY id", LEADING_DIGITS),
    # A text that spells no number: its leading digits, or 0.
    ("sqlite", "SELECT CAST('abc' AS INTEGER), CAST(' -12abc' AS INTEGER), CAST('' AS INTEGER), CAST('+7x' AS INTEGER)",
     [(0, -12, 0, 7)]),
    # A choice with a text among its values, and a window's MAX or LAG of texts, read as texts.
    ("sqlite", "SELECT CAST(COALESCE('abc', t) AS INTEGER), CAST(IIF(id > 0, ' -12x', t) AS INTEGER), "
               "CAST(MAX(t) OVER () AS INTEGER), CAST(LAG(t) OVER (ORDER BY id) AS INTEGER) FROM texts WHERE id < 3 "
               "ORDER BY id",
     [(0, -12, 3, None), (0, -12, 3, 3)]),
    # SQLite's SUM of integers divides as integers.
    ("sqlite", "SELECT SUM(CAST(t AS INTEGER)) / -4 FROM texts", -10),
    ("mysql", "SELECT CAST('abc' AS SIGNED), CAST(' -12abc' AS SIGNED), CAST('' AS SIGNED), CAST('+7x' AS SIGNED)",
     [(0, -12, 0, 7)]),
    # Spark cuts a decimal number's text toward zero and gives NULL for any other text, an
    # exponent's among them.
    ("spark", "SELECT CAST('3.9' AS INT), CAST('-3.9' AS INT), CAST(' 2.5 ' AS INT), CAST('3.' AS BIGINT)",
     [(3, -3, 2, 3)]),
    ("spark", "SELECT CAST('abc' AS INT), CAST('1e3' AS INT), CAST('' AS BIGINT), CAST('12abc' AS INT)",
     [(None, None, None, None)]),
]

_LEADING_DIGITS_NOTE = ("Unsupported: a cast to an integer of a text or a value of unknown type, which the source "
                        "cuts to its leading digits, is not supported in {}")

_NULL_NOTE = ("Unsupported: a cast to an integer of a text or a value of unknown type, which the source "
              "reads as NULL where it spells no number, is not supported in {}")

_ROUNDS_NOTE = ("Unsupported: a cast to an integer of a text or a value of unknown type, which the source "
                "rounds, is not supported in {}")

# The targets that refuse a case, with the note their transpile records: the texts of a column
# whose places the target's decimal type or SQLite's double may not all keep.
REFUSED = {
    ("sqlite", "SELECT SUM(CAST(t AS INTEGER)) / -4 FROM texts"):
        {"mysql": "Unsupported: integer division of values of unknown type is not supported in mysql"},
    ("duckdb", "SELECT CAST(CAST(t AS VARCHAR) AS INTEGER) FROM texts ORDER BY id"):
        {target: _ROUNDS_NOTE.format(target) for target in ("sqlite", "mysql")},
    ("duckdb", "SELECT CAST('2.4999999995' AS INTEGER), CAST('-0.4999999999999999999' AS INTEGER)"):
        {"sqlite": _ROUNDS_NOTE.format("sqlite")},
}


@pytest.fixture(scope="module")
def text_table():
    return known_values.databases(TEXT_TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_text_casts_give_the_source_value_on_every_engine(m, text_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, text_table, cases, REFUSED, {})
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES} & set(SOURCE_ENGINE)))
def test_the_expected_values_are_the_source_engines_own(text_table, source):
    wrong = known_values.source_engine_mismatches(text_table[SOURCE_ENGINE[source]], CASES, source)
    assert not wrong, "\n".join(wrong)



# Targets outside the test engines, by their own reading: the text is read as a decimal number,
# then rounded or cut where the target's cast of a number does otherwise.
WRITTEN = [
    ("duckdb", "tsql", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(ROUND(CAST('3.9' AS NUMERIC(38, 19)), 0) AS INTEGER)"),
    ("duckdb", "spark", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(ROUND(CAST('3.9' AS DECIMAL(38, 19)), 0) AS INT)"),
    ("duckdb", "clickhouse", "SELECT CAST('3.9' AS INTEGER)",
     "SELECT CAST(ROUND(CAST('3.9' AS Decimal(38, 19)), 0) AS Nullable(Int32))"),
    ("duckdb", "bigquery", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(CAST('3.9' AS BIGNUMERIC(38, 19)) AS INT64)"),
    ("duckdb", "trino", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(CAST('3.9' AS DECIMAL(38, 19)) AS INTEGER)"),
    ("sqlite", "duckdb", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(TRUNC(CAST('3.9' AS DECIMAL(38, 19))) AS BIGINT)"),
    ("mysql", "oracle", "SELECT CAST('3.9' AS SIGNED)", "SELECT CAST(TRUNC(CAST('3.9' AS NUMBER(38, 19))) AS INT)"),
    ("mysql", "trino", "SELECT CAST('3.9' AS SIGNED)",
     "SELECT CAST(TRUNCATE(CAST('3.9' AS DECIMAL(38, 19))) AS BIGINT)"),
    ("sqlite", "tsql", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST(CAST('3.9' AS NUMERIC(38, 19)) AS BIGINT)"),
    # A lenient cast stays lenient inside: a text that is no number is NULL.
    ("duckdb", "snowflake", "SELECT TRY_CAST(CAST(t AS VARCHAR) AS INTEGER)", "SELECT TRY_CAST(CAST(t AS VARCHAR) AS INT)"),
    ("duckdb", "tsql", "SELECT TRY_CAST(CAST(t AS VARCHAR) AS INTEGER)", "!" + _ROUNDS_NOTE.format("tsql")),
    # Places beyond the decimal type's would be rounded twice, and SQLite reads a point's text
    # as a double: such a literal is noted.
    ("duckdb", "trino", "SELECT CAST('2.49999999999999999995' AS INTEGER)", "!" + _ROUNDS_NOTE.format("trino")),
    ("duckdb", "sqlite", "SELECT CAST('2.4999999999999995' AS INTEGER)", "!" + _ROUNDS_NOTE.format("sqlite")),
    ("mysql", "duckdb", "SELECT CAST('2.99999999999999999999' AS SIGNED)", "!" + _LEADING_DIGITS_NOTE.format("duckdb")),
    # Texts every engine reads alike, and readings that agree, are left as they are.
    ("duckdb", "mysql", "SELECT CAST(' -42 ' AS INTEGER)", "SELECT CAST(' -42 ' AS SIGNED)"),
    ("duckdb", "snowflake", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST('3.9' AS INT)"),
    ("sqlite", "mysql", "SELECT CAST('3.9' AS INTEGER)", "SELECT CAST('3.9' AS SIGNED)"),
    ("postgres", "duckdb", "SELECT CAST('42' AS INT)", "SELECT CAST('42' AS INT)"),
    # DuckDB's pattern calls take the leading digits: sign, 0, digits.
    ("mysql", "duckdb", "SELECT CAST('1e3' AS SIGNED), CAST(CAST(t AS CHAR) AS SIGNED) FROM x",
     r"SELECT CAST(REGEXP_REPLACE('1e3', '^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT), "
     r"CAST(REGEXP_REPLACE(CAST(t AS TEXT), '^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT) FROM x"),
    # Spark's cut gives NULL for an exponent, a literal's written as that NULL; a text that is
    # no number is NULL or an error alike.
    ("spark", "duckdb", "SELECT CAST('1e3' AS INT)", "SELECT CAST(NULL AS INT)"),
    ("spark", "duckdb", "SELECT TRY_CAST('1e3' AS INT)", "!" + _NULL_NOTE.format("duckdb")),
    ("spark", "duckdb", "SELECT TRY_CAST('1.5' AS INT)", "SELECT TRY_CAST(TRUNC(TRY_CAST('1.5' AS DECIMAL(38, 19))) AS INT)"),
    ("spark", "duckdb", "SELECT TRY_CAST('x' AS INT), TRY_CAST(' -7 ' AS INT)", "SELECT TRY_CAST(NULL AS INT), TRY_CAST('-7' AS INT)"),
    # A value of unknown type is a number to the rule for numbers; where a text in it would be
    # read otherwise without failing, it is noted.
    ("duckdb", "mysql", "SELECT CAST(x AS INTEGER)", "!" + _ROUNDS_NOTE.format("mysql")),
    ("duckdb", "sqlite", "SELECT CAST(x AS INTEGER)", "SELECT CAST(CASE WHEN ABS(x) < 0.5 THEN 0 ELSE ROUND(x, 0) END AS INTEGER)"),
    ("duckdb", "postgres", "SELECT CAST(x AS INTEGER)", "SELECT CAST(x AS INT)"),
    # DuckDB and PostgreSQL tell a text where they run: its leading digits, else the number cut
    # as the source cuts it (PostgreSQL's NUMERIC of a double would keep fifteen digits only).
    ("mysql", "duckdb", "SELECT CAST(x AS SIGNED)",
     r"SELECT CAST(CASE WHEN TYPEOF(x) IN ('VARCHAR', 'JSON') THEN CAST(REGEXP_REPLACE(CAST(x AS TEXT), "
     r"'^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT) ELSE CAST(x AS BIGINT) END AS BIGINT)"),
    ("sqlite", "duckdb", "SELECT CAST(x AS INTEGER)",
     r"SELECT CAST(CASE WHEN TYPEOF(x) IN ('VARCHAR', 'JSON') THEN CAST(REGEXP_REPLACE(CAST(x AS TEXT), "
     r"'^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT) ELSE CAST(TRUNC(CAST(CAST(x AS TEXT) AS DECIMAL(38, 19))) "
     r"AS BIGINT) END AS BIGINT)"),
    ("sqlite", "postgres", "SELECT CAST(x AS INTEGER)",
     r"SELECT CAST(CASE WHEN PG_TYPEOF(x) IN ('text', 'varchar', 'bpchar', 'json', 'jsonb') THEN "
     r"CAST(REGEXP_REPLACE(CAST(x AS TEXT), '^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT) "
     r"ELSE CAST(TRUNC(CAST(CAST(x AS TEXT) AS DECIMAL)) AS BIGINT) END AS BIGINT)"),
    # A value that may draw another value each time it is read is not written again: neither
    # target's TRUNC takes a text, so such a value's leading digits are noted.
    ("sqlite", "postgres", "SELECT CAST((SELECT x FROM t) AS INTEGER)", "!" + _LEADING_DIGITS_NOTE.format("postgresql")),
    ("sqlite", "duckdb", "SELECT CAST((SELECT x FROM t) AS INTEGER)", "!" + _LEADING_DIGITS_NOTE.format("duckdb")),
    ("mysql", "sqlite", "SELECT CAST(x AS SIGNED)", "!" + _LEADING_DIGITS_NOTE.format("sqlite")),
    ("mysql", "tsql", "SELECT CAST(x AS SIGNED)", "SELECT CAST(ROUND(x, 0) AS BIGINT)"),
    ("snowflake", "mysql", "SELECT CAST(t.x AS INT)", "!" + _ROUNDS_NOTE.format("mysql")),
    ("oracle", "sqlite", "SELECT CAST(? AS INTEGER)", "SELECT CAST(CASE WHEN ABS(?) < 0.5 THEN 0 ELSE ROUND(?, 0) END AS INTEGER)"),
    ("spark", "duckdb", "SELECT CAST(x AS INT)", "SELECT CAST(TRUNC(x) AS INT)"),
    # Typed values and the results of calls known to give numbers are the rule for numbers' alone.
    ("duckdb", "mysql", "SELECT CAST(YEAR(d) AS INTEGER), CAST(LENGTH(s) AS INTEGER)",
     "SELECT CAST(YEAR(d) AS SIGNED), CAST(CHAR_LENGTH(s) AS SIGNED)"),
    ("duckdb", "mysql", "SELECT CAST(TRIM(s) AS INTEGER)", "!" + _ROUNDS_NOTE.format("mysql")),
    ("duckdb", "postgres", "SELECT CAST(TRIM(s) AS INTEGER)", "SELECT CAST(CAST(TRIM(s) AS DECIMAL) AS INT)"),
    ("sqlite", "mysql", "SELECT CAST(x AS INTEGER)", "SELECT CAST(TRUNCATE(x, 0) AS SIGNED)"),
    ("mysql", "sqlite", "SELECT CAST(x + 1 AS SIGNED)", "SELECT CAST(CASE WHEN ABS(x + 1) < 0.5 THEN 0 ELSE ROUND(x + 1, 0) END AS BIGINT)"),
    # SQLite and MySQL read a text that spells no number as its leading digits (0 without
    # any), Spark and Hive as NULL: a literal is that number, anything else is noted.
    ("mysql", "spark", "SELECT CAST('abc' AS SIGNED), CAST(' -12abc' AS SIGNED)", "SELECT CAST(0 AS BIGINT), CAST(-12 AS BIGINT)"),
    ("sqlite", "postgres", "SELECT CAST('12abc' AS INTEGER)", "SELECT CAST(12 AS BIGINT)"),
    ("sqlite", "mysql", "SELECT CAST('12abc' AS INTEGER)", "SELECT CAST('12abc' AS SIGNED)"),
    ("mysql", "spark", "SELECT CAST('1.5x' AS SIGNED)", "!" + _LEADING_DIGITS_NOTE.format("spark")),
    ("sqlite", "hive", "SELECT CAST(x AS INTEGER)", "!" + _LEADING_DIGITS_NOTE.format("hive")),
    ("spark", "mysql", "SELECT CAST(x AS INT)", "!" + _NULL_NOTE.format("mysql")),
    ("spark", "sqlite", "SELECT CAST(TRIM(s) AS INT)", "!" + _NULL_NOTE.format("sqlite")),
    ("spark", "mysql", "SELECT CAST(' 12 ' AS INT)", "SELECT CAST(' 12 ' AS SIGNED)"),
]


# Where a note is given and the text still read as a number, what is written.
WRITTEN_NOTED = [
    ("duckdb", "mysql", "SELECT CAST(TRIM(s) AS INTEGER)", "SELECT CAST(CAST(TRIM(s) AS DECIMAL(38, 19)) AS SIGNED)"),
    ("duckdb", "tsql", "SELECT TRY_CAST(CAST(t AS VARCHAR) AS INTEGER)",
     "SELECT TRY_CAST(ROUND(TRY_CAST(CAST(t AS VARCHAR(MAX)) AS NUMERIC(38, 19)), 0) AS INTEGER)"),
    ("sqlite", "postgres", "SELECT CAST(CAST(t AS TEXT) AS INTEGER)",
     r"SELECT CAST(REGEXP_REPLACE(CAST(t AS TEXT), '^\s*([+-]?)([0-9]*).*$', '\10\2', 's') AS BIGINT)"),
]


def test_text_casts_are_written_as_the_source_reads_them():
    check(row + ("raise",) for row in WRITTEN)
    check(row + ("ignore",) for row in WRITTEN_NOTED)


# DuckDB's cast reads an underscore between digits and a hexadecimal or binary prefix
# ('1_000' is 1000, '0x1F' 31), texts Snowflake's TRY_CAST gives NULL for.
SNOWFLAKE_TRY_CASTS = ("SELECT TRY_CAST(s AS INT), TRY_CAST(s || '' AS BIGINT) FROM (SELECT '1_000' AS s, 1 AS k "
                       "UNION ALL SELECT '0x1F', 2 UNION ALL SELECT ' 0b11', 3 UNION ALL SELECT '-2.5', 4 "
                       "UNION ALL SELECT '1e2', 5 UNION ALL SELECT 'abc', 6 UNION ALL SELECT '07', 7) AS v ORDER BY k")


def test_snowflake_try_cast_of_texts_duckdb_reads_more_of_is_null_there(m, duckdb):
    from engines import session
    [text] = m.transpile(SNOWFLAKE_TRY_CASTS, read="snowflake", write="duckdb", unsupported_level="raise")
    found = session.server("duckdb").execute(duckdb, text)
    assert [tuple(row) for row in found] == [(None, None), (None, None), (None, None), (-3, -3), (100, 100),
                                             (None, None), (7, 7)]


# To a decimal or a double DuckDB reads an underscore anywhere ('1_0.5' is 10.5), where
# Snowflake's TRY_CAST, TRY_TO_NUMBER and TRY_TO_DOUBLE give NULL; a literal text is decided here.
SNOWFLAKE_TRY_FRACTIONS = (
    "SELECT TRY_CAST(s AS NUMBER(10, 2)), TRY_CAST(s AS DOUBLE), TRY_TO_NUMBER(s, 10, 1), TRY_TO_DOUBLE(s), "
    "TRY_CAST('1_000' AS DECIMAL(10, 2)), TRY_TO_DOUBLE('2_5') FROM (SELECT '1_000' AS s, 1 AS k "
    "UNION ALL SELECT '1_0.5', 2 UNION ALL SELECT '0x1F', 3 UNION ALL SELECT '1.25', 4 "
    "UNION ALL SELECT '1e2', 5 UNION ALL SELECT 'abc', 6) AS v ORDER BY k")


def test_snowflake_try_cast_of_texts_to_fractions_duckdb_reads_more_of_is_null_there(m, duckdb):
    from engines import session
    [text] = m.transpile(SNOWFLAKE_TRY_FRACTIONS, read="snowflake", write="duckdb", unsupported_level="raise")
    found = session.server("duckdb").execute(duckdb, text)
    unread = (None, None, None, None, None, None)
    assert [tuple(row) for row in found] == [
        unread, unread, unread, (Decimal("1.25"), 1.25, Decimal("1.3"), 1.25, None, None),
        (Decimal("100.00"), 100.0, Decimal("100.0"), 100.0, None, None), unread]
    # A value that may draw another cannot be written twice, in the test and in the cast.
    with pytest.raises(Exception, match="Snowflake's TRY_CAST to a number of a text DuckDB reads more of"):
        m.transpile("SELECT TRY_CAST(CAST(RANDOM() AS VARCHAR) || '' AS DOUBLE)", read="snowflake", write="duckdb",
                    unsupported_level="raise")
