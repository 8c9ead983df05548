"""Comparisons whose operands the source reads as another type, run on the real engines: MySQL
compares a text with a number as two doubles (its leading number, 0 where there is none),
the others read a text literal as the number's type, and MySQL and SQLite read a truth value
as 1 or 0 beside a number; PostgreSQL and DuckDB take no truth value for a number, and SQLite
orders every text after every number."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_comparisons")

_NOT_A_NUMBER = "SELECT 'abc' = 0, '3 apples' > 2, '' < 1"

# (source, SQL, expected value over `vals`, whose n holds 7, -7, NULL, 0 and 3).
CASES = [
    ("mysql", "SELECT '10' < 9, '1' < 9, '1e1' = 10, ' 5' = 5, '2.50' = 2.5, 1 <=> '1', NULL <=> '1'",
     [(0, 1, 1, 1, 1, 1, 0)]),
    ("mysql", _NOT_A_NUMBER, [(1, 1, 1)]),
    ("mysql", "SELECT 1 IN ('1', 2), '5' BETWEEN 1 AND 10, 2 IN ('1e0', '2.0'), 3 NOT BETWEEN '1' AND '2'", [(1, 1, 1, 1)]),
    # Elsewhere the text is read as the number's own type; SQLite compares the two as they are.
    ("postgres", "SELECT 1 = '1', '1' < 9, n + 1 = '8', 2 IN ('2', '3') FROM vals ORDER BY id",
     [(1, 1, 1, 1), (1, 1, 0, 1), (1, 1, None, 1), (1, 1, 0, 1), (1, 1, 0, 1)]),
    ("duckdb", "SELECT '1' < 9, 1 = '1', '10' < 9, '5' BETWEEN 1 AND 9", [(1, 1, 0, 1)]),
    # A column's type is not known: each engine reads the text as the column's own type.
    ("mysql", "SELECT COUNT(*) FROM vals WHERE n > '2' AND '5' > n + 1", 1),
    ("mysql", "SELECT TRUE = 1, (1 < 2) = 1, TRUE = 2, (n > 0) = 1, 0 <> (n < 0) FROM vals ORDER BY id",
     [(1, 1, 0, 1, 0), (1, 1, 0, 0, 1), (1, 1, 0, None, None), (1, 1, 0, 0, 0), (1, 1, 0, 1, 0)]),
    ("sqlite", "SELECT (n > 0) = 1, 2 > (n < 0) FROM vals ORDER BY id", [(1, 1), (0, 1), (None, None), (0, 1), (1, 1)]),
    # SQLite orders every text after every number where neither has a column's or a cast's type,
    # whose type reads a number's text as a number.
    ("sqlite", "SELECT '1' = 1, '1' > 9, 'a' < 5, 1 IN ('1', 2), '5' BETWEEN 1 AND 10, 2 IS '2', '1' IN (1, 2)",
     [(0, 1, 0, 0, 0, 0, 0)]),
    ("sqlite", "SELECT n + 1 = '8', n * 1 < '', id + 0 NOT IN ('1', '2'), CAST(n AS INTEGER) = '7' FROM vals ORDER BY id",
     [(0, 1, 1, 1), (0, 1, 1, 0), (None, None, 1, None), (0, 1, 1, 0), (0, 1, 1, 0)]),
    # A column of a query in FROM has its expression's type: none for a number computed there,
    # which is compared as it is; a column's keeps the column's type.
    ("sqlite", "SELECT id, a = '1', '2' < t.a, b = '7', c > '0' FROM (SELECT id, 1 AS a, n AS b, n + 1 AS c FROM vals) AS t "
               "WHERE c <> '8' ORDER BY id",
     [(1, 0, 0, 1, 0), (2, 0, 0, 0, 0), (4, 0, 0, 0, 0), (5, 0, 0, 0, 0)]),
    ("sqlite", "WITH c AS (SELECT id, 2 * 1 AS a FROM vals) SELECT id, a = '2', x.a >= '2', a < 'x' FROM c AS x "
               "WHERE id < 3 ORDER BY id", [(1, 0, 0, 1), (2, 0, 0, 1)]),
    # A cast's type reads a text that is no number as a text still.
    ("sqlite", "SELECT CAST(n AS INTEGER) = 'abc', CAST(n AS REAL) < 'x', CAST(n AS INTEGER) < '7' FROM vals ORDER BY id",
     [(0, 1, 0), (0, 1, 1), (None, None, None), (0, 1, 1), (0, 1, 1)]),
    # SQLite's IS of two values is their null-safe equality.
    ("sqlite", "SELECT n IS 7, n IS NOT NULL, n IS n, s IS NOT 'abc' FROM vals ORDER BY id",
     [(1, 1, 1, 0), (0, 1, 1, 1), (0, 0, 1, 1), (0, 1, 1, 1), (0, 1, 1, 1)]),
    # MySQL reads a number as true unless 0 wherever a condition stands.
    ("mysql", "SELECT IF(n, 'y', 'n'), CASE WHEN n THEN 1 ELSE 0 END, NOT n, n OR 0 FROM vals ORDER BY id",
     [("y", 1, 0, 1), ("y", 1, 0, 1), ("n", 0, None, None), ("n", 0, 1, 0), ("y", 1, 0, 1)]),
    ("mysql", "SELECT COUNT(*) FROM vals AS a JOIN vals AS b ON a.id = b.id AND b.n WHERE a.n AND a.id", 3),
    ("mysql", "SELECT n FROM vals GROUP BY n HAVING COUNT(*) AND MAX(id) > 3 ORDER BY n", [0, 3]),
    # DuckDB sums truth values and compares them with numbers.
    ("duckdb", "SELECT SUM(n > 0), COUNT(*) FILTER (WHERE (n < 0) = 1), MAX(CAST(n IS NULL AS INT)) FROM vals", [(2, 1, 1)]),
]

# A cast fails on a text that is no number.
REFUSED = {
    ("mysql", _NOT_A_NUMBER): {
        target: "Unsupported: a comparison of a number with a text that is no number, which MySQL reads as its leading "
                f"number or 0, is not supported in {name}"
        for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"))},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# A text that is no number beside a number: MySQL reads 0 where the target's cast fails; the
# others fail or read NULL where SQLite's cast gives 0.
NOTED = [
    ("mysql", "trino", "SELECT 'x' < 1",
     "a comparison of a number with a text that is no number, which MySQL reads as its leading number or 0,"),
    ("spark", "sqlite", "SELECT 'abc' = 0", "a comparison of a number with a text that is no number"),
    ("postgres", "sqlite", "SELECT n + 1 IN ('2', 'two')", "a comparison of a number with a text that is no number"),
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)
