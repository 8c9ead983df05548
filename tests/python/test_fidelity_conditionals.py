"""Conditional and NULL-replacing calls read otherwise across dialects, run on the real
engines: T-SQL's ISNULL gives its first operand's type, so a replacement longer than that
text type holds is cut to it, where COALESCE would give it whole; GREATEST and LEAST skip
NULLs in T-SQL, Redshift and PostgreSQL (and Snowflake's _IGNORE_NULLS forms) and give NULL
for any NULL in MySQL, Snowflake, Teradata and SQLite's MAX and MIN."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_conditionals")

# (source, SQL, expected value over `vals`, whose s holds 'abc', '', NULL, 'ab  ' and
# 'Hello World' and n 7, -7, NULL, 0 and 3).
CASES = [
    ("tsql", "SELECT ISNULL(CAST(NULL AS VARCHAR(2)), 'abc'), ISNULL(NULL, 5), ISNULL(CAST(NULL AS VARCHAR(5)), 'abc')",
     [("ab", 5, "abc")]),
    ("tsql", "SELECT ISNULL(CAST(s AS VARCHAR(2)), 'xyz') + '|', ISNULL(CONVERT(VARCHAR(3), s), 'wxyz') FROM vals ORDER BY id",
     [("ab|", "abc"), ("|", ""), ("xy|", "wxy"), ("ab|", "ab "), ("He|", "Hel")]),
    ("tsql", "SELECT ISNULL(CAST(s AS NVARCHAR(2)), N'xyz') FROM vals ORDER BY id", ["ab", "", "xy", "ab", "He"]),
    # A replacement of unknown length is cut too; COALESCE keeps the longer first operand's type.
    ("tsql", "SELECT ISNULL(CAST(NULLIF(s, s) AS VARCHAR(1)), s), COALESCE(CAST(NULLIF(s, s) AS VARCHAR(1)), s) "
             "FROM vals ORDER BY id",
     [("a", "abc"), ("", ""), (None, None), ("a", "ab  "), ("H", "Hello World")]),
    ("tsql", "SELECT GREATEST(n, 1), LEAST(n, 1) FROM vals ORDER BY id", [(7, 1), (1, -7), (1, 1), (1, 0), (3, 1)]),
    ("redshift", "SELECT GREATEST(n, 1, NULL), LEAST(n, NULL) FROM vals ORDER BY id",
     [(7, 7), (1, -7), (1, None), (1, 0), (3, 3)]),
    ("snowflake", "SELECT GREATEST_IGNORE_NULLS(n, 1), LEAST_IGNORE_NULLS(n, NULL, 2), GREATEST(n, 1) FROM vals ORDER BY id",
     [(7, 2, 7), (1, -7, 1), (1, 2, None), (1, 0, 1), (3, 2, 3)]),
    ("mysql", "SELECT GREATEST(n, 1), LEAST(n, 1) FROM vals ORDER BY id", [(7, 1), (1, -7), (None, None), (1, 0), (3, 1)]),
    # Teradata's GREATEST and LEAST are NULL for any NULL; Trino's IF without ELSE is NULL where
    # its condition fails.
    ("teradata", "SELECT GREATEST(n, 1), LEAST(n, 1) FROM vals ORDER BY id", [(7, 1), (1, -7), (None, None), (1, 0), (3, 1)]),
    ("trino", "SELECT IF(n > 0, s), IF(n > 0, n) FROM vals ORDER BY id",
     [("abc", 7), (None, None), (None, None), (None, None), ("Hello World", 3)]),
    # DuckDB's filter by such an IF against a list keeps the rows where it fails too.
    ("trino", "SELECT id FROM vals WHERE IF(n > 0, 'abc') IN ('abc', 'a') OR STARTS_WITH(IF(n > 0, 'ab  '), 'ab') "
              "OR IF(n > 0, 'abc') LIKE 'ab%' ORDER BY id", [1, 5]),
    # Spark's IF with an ELSE of NULL is the same choice of one result.
    ("spark", "SELECT id FROM vals WHERE IF(n > 0, 'abc', NULL) LIKE 'ab%' OR STARTSWITH(IF(n > 0, 'ab', NULL), 'ab') "
              "OR IF(n > 0, 'abc', NULL) IN ('abc', 'a') ORDER BY id", [1, 5]),
    # And so is a NULL result beside an ELSE.
    ("trino", "SELECT id FROM vals WHERE REGEXP_LIKE(CASE WHEN n > 0 THEN NULL ELSE 'abc' END, 'c$') "
              "OR IF(n > 0, NULL, 'ab') LIKE 'a%' ORDER BY id", [2, 3, 4]),
    # A match, a part test and GLOB of one too: the test moves into the branch once the
    # target's form of it is written.
    ("spark", "SELECT id FROM vals WHERE IF(n > 0, 'abc', NULL) RLIKE 'b' OR CONTAINS(IF(n > 0, 'abc', NULL), 'bc') "
              "ORDER BY id", [1, 5]),
    ("trino", "SELECT id FROM vals WHERE REGEXP_LIKE(IF(n > 0, 'abc'), 'b') ORDER BY id", [1, 5]),
    ("postgres", "SELECT id FROM vals WHERE CASE WHEN n > 0 THEN 'abc' END ~ 'b' ORDER BY id", [1, 5]),
    ("sqlite", "SELECT id FROM vals WHERE CASE WHEN n > 0 THEN 'abc' END GLOB 'a*' ORDER BY id", [1, 5]),
    # MySQL's value is a text where a text literal stands among a COALESCE's, IF's or CASE's values.
    ("mysql", "SELECT IFNULL(n, 'none'), COALESCE(n + 1, s, '-'), IF(n > 0, n, 'neg'), "
              "CASE WHEN n IS NULL THEN 'none' ELSE n * 2 END FROM vals ORDER BY id",
     [("7", "8", "7", "14"), ("-7", "-6", "neg", "-14"), ("none", "-", "neg", "none"), ("0", "1", "neg", "0"),
      ("3", "4", "3", "6")]),
    ("mysql", "SELECT IFNULL(NULL, 5), COALESCE(2.5, 'x'), IFNULL(NULL, 'x'), COALESCE(CAST('2024-01-02' AS DATE), 'x')",
     [(5, "2.5", "x", "2024-01-02")]),
    # Of a known integer type the value keeps MySQL's text; a column of no known type may hold a
    # double, which MySQL writes its own way (1e0 as '1', DuckDB and SQLite as '1.0'): noted.
    ("mysql", "SELECT IFNULL(CHAR_LENGTH(s), 'none'), IF(n > 0, CHAR_LENGTH(s) * 2, 'neg') FROM vals ORDER BY id",
     [("3", "6"), ("0", "neg"), ("none", "neg"), ("4", "neg"), ("11", "22")]),
    # The text is MySQL's text of the value: a decimal's with its places (SQLite holds a REAL),
    # a truth value's 1 or 0.
    ("mysql", "SELECT IFNULL(CAST(n AS DECIMAL(4, 0)), 'none'), COALESCE(CAST(x AS DECIMAL(6, 2)), 'x'), "
              "IF(n > 0, n > 3, 'neg') FROM vals ORDER BY id",
     [("7", "2.50", "1"), ("-7", "-2.50", "neg"), ("none", "x", "neg"), ("0", "0.50", "neg"), ("3", "-1.50", "0")]),
]

_UNKNOWN_TYPE_TEXT = ("MySQL's text of a value of unknown type, which a double writes its own way, beside a text in a "
                      "COALESCE, IF or CASE")
def _noted(feature, *targets):
    return {t: f"Unsupported: {feature} is not supported in {t.replace('postgres', 'postgresql')}" for t in targets}


REFUSED = {
    ("spark", "SELECT id FROM vals WHERE IF(n > 0, 'abc', NULL) RLIKE 'b' OR CONTAINS(IF(n > 0, 'abc', NULL), 'bc') "
              "ORDER BY id"): _noted("REGEXP_LIKE", "sqlite"),
    ("trino", "SELECT id FROM vals WHERE REGEXP_LIKE(IF(n > 0, 'abc'), 'b') ORDER BY id"): _noted("REGEXP_LIKE", "sqlite"),
    ("trino", "SELECT id FROM vals WHERE REGEXP_LIKE(CASE WHEN n > 0 THEN NULL ELSE 'abc' END, 'c$') "
              "OR IF(n > 0, NULL, 'ab') LIKE 'a%' ORDER BY id"): _noted("REGEXP_LIKE", "sqlite"),
    ("postgres", "SELECT id FROM vals WHERE CASE WHEN n > 0 THEN 'abc' END ~ 'b' ORDER BY id"): _noted("REGEXP_LIKE", "sqlite"),
    ("sqlite", "SELECT id FROM vals WHERE CASE WHEN n > 0 THEN 'abc' END GLOB 'a*' ORDER BY id"):
        _noted("GLOB", "postgres", "mysql"),
    ("mysql", "SELECT IFNULL(n, 'none'), COALESCE(n + 1, s, '-'), IF(n > 0, n, 'neg'), "
              "CASE WHEN n IS NULL THEN 'none' ELSE n * 2 END FROM vals ORDER BY id"):
        {t: f"Unsupported: {_UNKNOWN_TYPE_TEXT} is not supported in {t.replace('postgres', 'postgresql')}"
         for t in ("sqlite", "postgres", "duckdb")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True)


WRITTEN = [
    ("tsql", "trino", "SELECT ISNULL(CAST(a AS VARCHAR(2)), b), ISNULL(CAST(a AS VARCHAR(3)), 'ab')",
     "SELECT COALESCE(CAST(a AS VARCHAR(2)), CAST(b AS VARCHAR(2))), COALESCE(CAST(a AS VARCHAR(3)), 'ab')"),
    # A replacement already of that type, a NULL and a first operand of no known type stay.
    ("tsql", "postgres", "SELECT ISNULL(CONVERT(VARCHAR(2), a), CAST(b AS VARCHAR(2))), ISNULL(CAST(a AS VARCHAR(2)), NULL), "
                         "ISNULL(a, 'abc')",
     "SELECT COALESCE(CAST(a AS VARCHAR(2)), CAST(b AS VARCHAR(2))), COALESCE(CAST(a AS VARCHAR(2)), NULL), "
     "COALESCE(a, 'abc')"),
    # CHAR pads a shorter text: it is cast even where it fits.
    ("tsql", "trino", "SELECT ISNULL(CAST(a AS CHAR(3)), 'x')", "SELECT COALESCE(CAST(a AS CHAR(3)), CAST('x' AS CHAR(3)))"),
    ("mysql", "tsql", "SELECT GREATEST(a, b)", "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE GREATEST(a, b) END"),
    ("bigquery", "spark", "SELECT LEAST(a, b)", "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LEAST(a, b) END"),
    ("tsql", "oracle", "SELECT LEAST(a, b)", "SELECT LEAST(COALESCE(a, b), COALESCE(b, a))"),
    ("redshift", "tsql", "SELECT LEAST(a, b)", "SELECT LEAST(a, b)"),
    ("snowflake", "redshift", "SELECT GREATEST_IGNORE_NULLS(a, b)", "SELECT GREATEST(a, b)"),
    ("snowflake", "bigquery", "SELECT LEAST_IGNORE_NULLS(a, b)", "SELECT LEAST(COALESCE(a, b), COALESCE(b, a))"),
    ("snowflake", "snowflake", "SELECT GREATEST_IGNORE_NULLS(a, b)", "SELECT GREATEST_IGNORE_NULLS(a, b)"),
    # A value known to be a text stays; one of no text literal's company is left as it is.
    ("mysql", "trino", "SELECT IFNULL(CAST(a AS SIGNED), 'x'), IF(b, UPPER(a), 'x'), COALESCE(a, b, 1)",
     "SELECT COALESCE(CAST(CAST(a AS BIGINT) AS VARCHAR), 'x'), IF(CAST(b AS BOOLEAN), UPPER(a), 'x'), COALESCE(a, b, 1)"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


def test_a_double_beside_a_text_is_noted(m):
    # MySQL writes the double 1e0 as '1', DuckDB as '1.0'.
    assert_noted("mysql", "duckdb", "SELECT COALESCE(1e0, 'x')", "MySQL's text of a double beside a text in a COALESCE, IF or CASE")


@pytest.mark.parametrize("target, sql", [
    ("duckdb", "SELECT COALESCE(d, 'x') FROM t"),
    ("trino", "SELECT IFNULL(d * 2, 'x') FROM t"),
    ("postgres", "SELECT CASE WHEN a THEN SUM(d) ELSE 'none' END FROM t"),
    ("sqlite", "SELECT IF(a, (SELECT MAX(d) FROM u), '-') FROM t"),
])
def test_a_value_of_unknown_type_beside_a_text_is_noted(m, target, sql):
    assert_noted("mysql", target, sql, _UNKNOWN_TYPE_TEXT)
