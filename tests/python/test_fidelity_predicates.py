"""Comparisons, conditionals and truth values a data engineer moves between SQLite, PostgreSQL,
MySQL and DuckDB, run on the real engines over a table with NULLs, ties, negative numbers, an
empty text, trailing blanks, mixed case and letters past ASCII: GREATEST and LEAST, NULLIF,
COALESCE, IN and NOT IN beside NULL, BETWEEN (SYMMETRIC), IS [NOT] DISTINCT FROM, CASE without
ELSE, chains of comparisons, truth values summed and compared with numbers, LIKE with escapes,
ILIKE and ORDER BY of texts."""

from decimal import Decimal

import pytest

from engines import known_values
from engines.loading import SHORT_TEXT, rows_table
from transpiled import assert_noted

_NUMBER = {"sqlite": "REAL", "postgres": "NUMERIC(6, 2)", "mysql": "DECIMAL(6, 2)", "duckdb": "DECIMAL(6, 2)"}
VALUE_TABLE = rows_table("fidelity_predicates", "p", [("id", "INTEGER"), ("s", SHORT_TEXT), ("n", "INTEGER"),
                                                      ("x", _NUMBER), ("b", "BOOLEAN")], [
    (1, "abc", 7, Decimal("2.5"), True),
    (2, "", -7, Decimal("-2.5"), False),
    (3, None, None, None, None),
    (4, "ab  ", 0, Decimal("0.5"), False),
    (5, "Ärger", 7, Decimal("-1.5"), True),
    (6, "Abc", -1, Decimal("2.5"), None),
    (7, "é_x%", 3, Decimal("0"), True),
])

_MYSQL_TEXT_AMONG_NUMBERS = "SELECT GREATEST('a', 1), LEAST('3 apples', 5)"
_SQLITE_LIKE_PAST_ASCII = "SELECT id, s LIKE 'är%' FROM p ORDER BY id"
_SQLITE_LIKE_OF_EXPRESSION = "SELECT id, s LIKE 'ä' || SUBSTR(s, 2), s NOT LIKE REPLACE(s, 'Ä', 'ä') FROM p ORDER BY id"
_POSTGRES_TEXT_AMONG_NUMBERS = "SELECT GREATEST(1, '10'), LEAST('2', 10), GREATEST(n, '3') FROM p WHERE id = 1"
_POSTGRES_QUOTED_NUMBERS_BESIDE_COLUMNS = "SELECT id, GREATEST(n, '3'), LEAST(x, '0.75', n), GREATEST('-1', n, '-3') FROM p ORDER BY id"
_POSTGRES_QUOTED_NUMBERS_BESIDE_REPEATED_COLUMNS = "SELECT id, GREATEST(n, '3', '-2'), LEAST(x, '0.75', x) FROM p ORDER BY id"
_POSTGRES_TEXT_BESIDE_QUOTED_NUMBER = "SELECT id, GREATEST(s, '3'), LEAST('3', s), GREATEST(s, '0.75') FROM p ORDER BY id"
_MYSQL_TEXT_COLUMN_AMONG_NUMBERS = "SELECT id, LEAST(s, n, '2'), GREATEST(s, n), LEAST(s, 5), GREATEST(s, '3') FROM p ORDER BY id"
_POSTGRES_IN_OF_CASES = "SELECT id, n IN (7, NULL), n NOT IN (7, NULL), n NOT IN (1, 2), s IN ('abc', 'ABC') FROM p ORDER BY id"
_SQLITE_NULLIF_OF_CASES = "SELECT id, NULLIF(n, -7), NULLIF(s, 'Abc') FROM p ORDER BY id"
_POSTGRES_ORDER_OF_TEXTS = "SELECT id FROM p ORDER BY s, id"
_SQLITE_ORDER_OF_TEXTS = "SELECT id FROM p ORDER BY s DESC, id"

# (source, SQL, the source engine's value).
CASES = [
    # GREATEST and LEAST skip NULLs in PostgreSQL and DuckDB, give NULL for one in MySQL and SQLite.
    ("postgres", "SELECT id, GREATEST(n, 1), LEAST(n, x), GREATEST(n, NULL) FROM p ORDER BY id",
     [(1, 7, 2.5, 7), (2, 1, -7, -7), (3, 1, None, None), (4, 1, 0, 0), (5, 7, -1.5, 7), (6, 1, -1, -1),
      (7, 3, 0, 3)]),
    ("mysql", "SELECT id, GREATEST(n, 1), LEAST(n, x), GREATEST(n, NULL) FROM p ORDER BY id",
     [(1, 7, 2.5, None), (2, 1, -7, None), (3, None, None, None), (4, 1, 0, None), (5, 7, -1.5, None),
      (6, 1, -1, None), (7, 3, 0, None)]),
    ("sqlite", "SELECT id, MAX(n, 1), MIN(n, x) FROM p ORDER BY id",
     [(1, 7, 2.5), (2, 1, -7), (3, None, None), (4, 1, 0), (5, 7, -1.5), (6, 1, -1), (7, 3, 0)]),
    ("duckdb", "SELECT id, GREATEST(n, -1), LEAST(n, x, 0) FROM p ORDER BY id",
     [(1, 7, 0), (2, -1, -7), (3, -1, 0), (4, 0, 0), (5, 7, -1.5), (6, -1, -1), (7, 3, 0)]),
    # MySQL compares a text among numbers as a number: 10 is the greater, not '10'.
    ("mysql", "SELECT GREATEST(1, '10'), LEAST('2', 10), GREATEST(2.5, '3e0'), LEAST(-1, '-2')", [(10, 2, 3, -2)]),
    ("mysql", _MYSQL_TEXT_AMONG_NUMBERS, [(1, 3)]),
    ("postgres", _POSTGRES_TEXT_AMONG_NUMBERS, [(10, 2, 7)]),
    # An untyped literal beside a column takes the column's type.
    ("postgres", _POSTGRES_QUOTED_NUMBERS_BESIDE_COLUMNS,
     [(1, 7, 0.75, 7), (2, 3, -7, -1), (3, 3, 0.75, -1), (4, 3, 0, 0), (5, 7, -1.5, 7), (6, 3, -1, -1), (7, 3, 0, 3)]),
    # A quoted number beside a column is compared as a number or as a text by the column's type.
    ("mysql", "SELECT id, GREATEST(n, '3'), LEAST(x, '0.75'), GREATEST(s, '3'), LEAST('3', s) FROM p ORDER BY id",
     [(1, 7, 0.75, "abc", "3"), (2, 3, -2.5, "3", ""), (3, None, None, None, None), (4, 3, 0.5, "ab  ", "3"),
      (5, 7, -1.5, "Ärger", "3"), (6, 3, 0.75, "Abc", "3"), (7, 3, 0, "é_x%", "3")]),
    ("postgres", _POSTGRES_QUOTED_NUMBERS_BESIDE_REPEATED_COLUMNS,
     [(1, 7, 0.75), (2, 3, -2.5), (3, 3, 0.75), (4, 3, 0.5), (5, 7, -1.5), (6, 3, 0.75), (7, 3, 0)]),
    # A text column beside a number is compared as a number too, its leading one (0 for none).
    ("mysql", _MYSQL_TEXT_COLUMN_AMONG_NUMBERS,
     [(1, 0, 7, 0, "abc"), (2, -7, 0, 0, "3"), (3, None, None, None, None), (4, 0, 0, 0, "ab  "), (5, 0, 7, 0, "Ärger"),
      (6, -1, 0, 0, "Abc"), (7, 0, 3, 0, "é_x%")]),
    ("postgres", _POSTGRES_TEXT_BESIDE_QUOTED_NUMBER,
     [(1, "abc", "3", "abc"), (2, "3", "", "0.75"), (3, "3", "3", "0.75"), (4, "ab  ", "3", "ab  "),
      (5, "Ärger", "3", "Ärger"), (6, "Abc", "3", "Abc"), (7, "é_x%", "3", "é_x%")]),
    ("postgres", "SELECT id, NULLIF(n, 7), NULLIF(s, ''), NULLIF(x, 2.5) FROM p ORDER BY id",
     [(1, None, "abc", None), (2, -7, None, -2.5), (3, None, None, None), (4, 0, "ab  ", 0.5), (5, None, "Ärger", -1.5),
      (6, -1, "Abc", None), (7, 3, "é_x%", 0)]),
    ("sqlite", _SQLITE_NULLIF_OF_CASES,
     [(1, 7, "abc"), (2, None, ""), (3, None, None), (4, 0, "ab  "), (5, 7, "Ärger"), (6, -1, None), (7, 3, "é_x%")]),
    ("postgres", "SELECT id, COALESCE(n, x), COALESCE(x, 0), COALESCE(s, '?'), COALESCE(NULL, n, -1) FROM p ORDER BY id",
     [(1, 7, 2.5, "abc", 7), (2, -7, -2.5, "", -7), (3, None, 0, "?", -1), (4, 0, 0.5, "ab  ", 0),
      (5, 7, -1.5, "Ärger", 7), (6, -1, 2.5, "Abc", -1), (7, 3, 0, "é_x%", 3)]),
    ("duckdb", "SELECT id, COALESCE(n, x), COALESCE(s, '?') FROM p ORDER BY id",
     [(1, 7, "abc"), (2, -7, ""), (3, None, "?"), (4, 0, "ab  "), (5, 7, "Ärger"), (6, -1, "Abc"), (7, 3, "é_x%")]),
    # A NULL in the list leaves IN NULL where nothing matches, NOT IN never true.
    ("postgres", _POSTGRES_IN_OF_CASES,
     [(1, 1, 0, 1, 1), (2, None, None, 1, 0), (3, None, None, None, None), (4, None, None, 1, 0), (5, 1, 0, 1, 0),
      (6, None, None, 1, 0), (7, None, None, 1, 0)]),
    ("mysql", "SELECT id, n IN (7, NULL), n NOT IN (7, NULL), n NOT IN (1, 2), n IN (SELECT n FROM p WHERE id > 5) "
              "FROM p ORDER BY id",
     [(1, 1, 0, 1, 0), (2, None, None, 1, 0), (3, None, None, None, None), (4, None, None, 1, 0), (5, 1, 0, 1, 0),
      (6, None, None, 1, 1), (7, None, None, 1, 1)]),
    ("sqlite", "SELECT id, n IN (7, NULL), n NOT IN (-7, NULL), x NOT IN (2.5, 0) FROM p ORDER BY id",
     [(1, 1, None, 0), (2, None, 0, 1), (3, None, None, None), (4, None, None, 1), (5, 1, None, 1), (6, None, None, 0),
      (7, None, None, 0)]),
    ("mysql", "SELECT COUNT(*) FROM p WHERE n NOT IN (SELECT n FROM p WHERE id > 2)", 0),
    ("postgres", "SELECT id, n BETWEEN -1 AND 3, n BETWEEN 3 AND -1, n BETWEEN SYMMETRIC 3 AND -1, "
                 "n NOT BETWEEN SYMMETRIC 3 AND -1 FROM p ORDER BY id",
     [(1, 0, 0, 0, 1), (2, 0, 0, 0, 1), (3, None, None, None, None), (4, 1, 0, 1, 0), (5, 0, 0, 0, 1), (6, 1, 0, 1, 0),
      (7, 1, 0, 1, 0)]),
    ("mysql", "SELECT id, n BETWEEN -1 AND 3, n NOT BETWEEN 0 AND 7, x BETWEEN 0 AND 2.5 FROM p ORDER BY id",
     [(1, 0, 0, 1), (2, 0, 1, 0), (3, None, None, None), (4, 1, 0, 1), (5, 0, 0, 0), (6, 1, 1, 1), (7, 1, 0, 1)]),
    ("postgres", "SELECT id, n IS DISTINCT FROM 7, n IS NOT DISTINCT FROM NULL, s IS DISTINCT FROM '' FROM p ORDER BY id",
     [(1, 0, 0, 1), (2, 1, 0, 0), (3, 1, 1, 1), (4, 1, 0, 1), (5, 0, 0, 1), (6, 1, 0, 1), (7, 1, 0, 1)]),
    ("sqlite", "SELECT id, n IS DISTINCT FROM 7, n IS NOT DISTINCT FROM NULL, s IS NOT '' FROM p ORDER BY id",
     [(1, 0, 0, 1), (2, 1, 0, 0), (3, 1, 1, 1), (4, 1, 0, 1), (5, 0, 0, 1), (6, 1, 0, 1), (7, 1, 0, 1)]),
    ("mysql", "SELECT id, n <=> 7, NOT (n <=> NULL), s <=> '' FROM p ORDER BY id",
     [(1, 1, 1, 0), (2, 0, 1, 1), (3, 0, 0, 0), (4, 0, 1, 0), (5, 1, 1, 0), (6, 0, 1, 0), (7, 0, 1, 0)]),
    ("postgres", "SELECT id, CASE WHEN n > 0 THEN 'pos' WHEN n < 0 THEN 'neg' END, CASE n WHEN 7 THEN 1 END FROM p ORDER BY id",
     [(1, "pos", 1), (2, "neg", None), (3, None, None), (4, None, None), (5, "pos", 1), (6, "neg", None),
      (7, "pos", None)]),
    ("sqlite", "SELECT id, CASE WHEN n > 0 THEN 'pos' END, CASE s WHEN '' THEN 1 END FROM p ORDER BY id",
     [(1, "pos", None), (2, None, 1), (3, None, None), (4, None, None), (5, "pos", None), (6, None, None),
      (7, "pos", None)]),
    # MySQL and SQLite read a chain of comparisons from the left, which the others take in parentheses.
    ("mysql", "SELECT id, n > 0 = (x > 0), n IS NULL = (x IS NULL), n < 0 = 1, n BETWEEN 0 AND 3 <> 0 FROM p ORDER BY id",
     [(1, 1, 1, 0, 0), (2, 1, 1, 1, 0), (3, None, 1, None, None), (4, 0, 1, 0, 1), (5, 0, 1, 0, 0), (6, 0, 1, 1, 0),
      (7, 0, 1, 0, 1)]),
    ("sqlite", "SELECT id, n > 0 = (x > 0), n IS NULL = (x IS NULL), n < 0 = 1 FROM p ORDER BY id",
     [(1, 1, 1, 0), (2, 1, 1, 1), (3, None, 1, None), (4, 0, 1, 0), (5, 0, 1, 0), (6, 0, 1, 1), (7, 0, 1, 0)]),
    # Truth values as numbers: summed, averaged and their greatest.
    ("mysql", "SELECT SUM(n > 0), AVG(n > 0), SUM(n IS NULL), MAX(n < 0), MIN(n <> 0) FROM p", [(3, 0.5, 1, 1, 0)]),
    ("sqlite", "SELECT SUM(n > 0), AVG(n > 0), SUM(n IS NULL), MAX(n < 0), MIN(n <> 0) FROM p", [(3, 0.5, 1, 1, 0)]),
    ("duckdb", "SELECT SUM(n > 0), COUNT(*) FILTER (WHERE b = TRUE), COUNT(*) FILTER (WHERE b IS NOT TRUE) FROM p", [(3, 3, 4)]),
    ("postgres", "SELECT COUNT(*) FILTER (WHERE b), COUNT(*) FILTER (WHERE b IS NOT TRUE), "
                 "SUM(CASE WHEN b THEN 1 ELSE 0 END) FROM p", [(3, 4, 3)]),
    # A choice among truth values is one, and is written as the source writes one.
    ("postgres", "SELECT id, CAST(COALESCE(n > 0, FALSE) AS TEXT), CAST(CASE WHEN n > 1 THEN (n > 3) END AS VARCHAR(5)) "
                 "FROM p ORDER BY id",
     [(1, "true", "true"), (2, "false", None), (3, "false", None), (4, "false", None), (5, "true", "true"),
      (6, "false", None), (7, "true", "false")]),
    ("mysql", "SELECT id, CONCAT(COALESCE(n > 0, FALSE), ''), CONCAT('<', IF(n > 0, n > 3, NULL)), "
              "CAST(IFNULL(NULLIF(n > 0, FALSE), n < 0) AS CHAR) FROM p ORDER BY id",
     [(1, "1", "<1", "1"), (2, "0", None, "1"), (3, "0", None, None), (4, "0", None, "0"), (5, "1", "<1", "1"),
      (6, "0", None, "1"), (7, "1", "<0", "1")]),
    # LIKE with an escape, ILIKE; SQLite's LIKE ignores the case of ASCII letters.
    ("postgres", "SELECT id, s LIKE '%b%', s ILIKE 'A%', s LIKE '%!%' ESCAPE '!', s LIKE 'é\\_%' FROM p ORDER BY id",
     [(1, 1, 1, 0, 0), (2, 0, 0, 0, 0), (3, None, None, None, None), (4, 1, 1, 0, 0), (5, 0, 0, 0, 0), (6, 1, 1, 0, 0),
      (7, 0, 0, 1, 1)]),
    ("sqlite", "SELECT id, s LIKE 'A%', s LIKE 'a!%%' ESCAPE '!', s LIKE '%!%' ESCAPE '!', s LIKE '_b%' FROM p ORDER BY id",
     [(1, 1, 0, 0, 1), (2, 0, 0, 0, 0), (3, None, None, None, None), (4, 1, 0, 0, 1), (5, 0, 0, 0, 0), (6, 1, 0, 0, 1),
      (7, 0, 0, 1, 0)]),
    ("sqlite", _SQLITE_LIKE_PAST_ASCII, [(1, 0), (2, 0), (3, None), (4, 0), (5, 0), (6, 0), (7, 0)]),
    ("sqlite", _SQLITE_LIKE_OF_EXPRESSION,
     [(1, 0, 0), (2, 0, 0), (3, None, None), (4, 0, 0), (5, 0, 1), (6, 0, 0), (7, 0, 0)]),
    ("duckdb", "SELECT id, s ILIKE '%B%', s LIKE 'é\\_%' ESCAPE '\\' FROM p ORDER BY id",
     [(1, 1, 0), (2, 0, 0), (3, None, None), (4, 1, 0), (5, 0, 0), (6, 1, 0), (7, 0, 1)]),
    ("postgres", _POSTGRES_ORDER_OF_TEXTS, [2, 6, 4, 1, 5, 7, 3]),
    ("sqlite", _SQLITE_ORDER_OF_TEXTS, [7, 5, 1, 4, 6, 2, 3]),
]

_NO_NUMBER = ("Unsupported: a comparison of a number with a text that is no number, which MySQL reads as its leading "
              "number or 0, is not supported in {}")
_ASCII_CASES = ("Unsupported: SQLite's LIKE, which ignores the case of ASCII letters only, of a pattern that may hold others "
                "is not supported in {}")
_UNTYPED_NULLS = ("Unsupported: GREATEST or LEAST of a quoted number beside columns of unknown type, which SQLite cannot "
                  "type where they are all NULL, is not supported in sqlite")
REFUSED = {
    ("mysql", _MYSQL_TEXT_AMONG_NUMBERS): {"postgres": _NO_NUMBER.format("postgresql"), "duckdb": _NO_NUMBER.format("duckdb")},
    ("sqlite", _SQLITE_LIKE_PAST_ASCII): {"postgres": _ASCII_CASES.format("postgresql"), "duckdb": _ASCII_CASES.format("duckdb")},
    # SQLite shows no type of a NULL: the literal beside NULL columns is a number or a text by
    # the columns' type, which it cannot see.
    **{("postgres", sql): {"sqlite": _UNTYPED_NULLS} for sql in (
        _POSTGRES_TEXT_AMONG_NUMBERS, _POSTGRES_QUOTED_NUMBERS_BESIDE_COLUMNS, _POSTGRES_QUOTED_NUMBERS_BESIDE_REPEATED_COLUMNS,
        _POSTGRES_TEXT_BESIDE_QUOTED_NUMBER)},
    ("sqlite", _SQLITE_LIKE_OF_EXPRESSION): {"postgres": _ASCII_CASES.format("postgresql"),
                                             "duckdb": _ASCII_CASES.format("duckdb")},
}

# Not mended yet. MySQL's collation, a server setting, matches texts without case and orders
# them so.
_COLLATION = "MySQL's collation ignores case"
_MIXED_TYPES = "a text column beside a number column, which the engine refuses to compare"
OPEN_FAULTS = {
    ("mysql", _MYSQL_TEXT_COLUMN_AMONG_NUMBERS): {"postgres": _MIXED_TYPES, "duckdb": _MIXED_TYPES},
    ("postgres", _POSTGRES_IN_OF_CASES): {"mysql": _COLLATION},
    ("sqlite", _SQLITE_NULLIF_OF_CASES): {"mysql": _COLLATION},
    ("sqlite", _SQLITE_LIKE_PAST_ASCII): {"mysql": _COLLATION},
    ("sqlite", _SQLITE_LIKE_OF_EXPRESSION): {"mysql": _COLLATION},
    ("postgres", _POSTGRES_ORDER_OF_TEXTS): {"mysql": _COLLATION},
    ("sqlite", _SQLITE_ORDER_OF_TEXTS): {"mysql": _COLLATION},
}

(value_table, _, test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_translations_give_the_source_value_or_are_listed(m, value_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, value_table, cases, REFUSED, OPEN_FAULTS, exact_text=True)
    assert not wrong, "\n".join(wrong)


# The written text where no test engine runs the target.
WRITTEN = [
    ("mysql", "trino", "SELECT a > 0 = b, a IS NULL = b, a BETWEEN 1 AND 2 <> b",
     "SELECT (a > 0) = b, (a IS NULL) = b, (a BETWEEN 1 AND 2) <> b"),
    ("mysql", "trino", "SELECT GREATEST(1, '10'), LEAST(a, '2')", "SELECT GREATEST(1, CAST('10' AS DOUBLE)), LEAST(a, '2')"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


@pytest.mark.parametrize("target", ["sqlite", "mysql"])
def test_greatest_of_a_text_that_is_no_number_beside_a_column_is_noted(target):
    assert_noted("postgres", target, "SELECT GREATEST(n, 'x')",
                 "GREATEST or LEAST of a text that is no number beside a value of unknown type")


@pytest.mark.parametrize("target", ["trino", "spark"])
@pytest.mark.parametrize("sql", ["SELECT s LIKE 'Är%'", "SELECT s LIKE p", "SELECT s NOT LIKE ?"])
def test_sqlite_like_of_letters_past_ascii_is_noted(target, sql):
    assert_noted("sqlite", target, sql,
                 "SQLite's LIKE, which ignores the case of ASCII letters only, of a pattern that may hold others")
