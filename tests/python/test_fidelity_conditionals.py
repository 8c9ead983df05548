"""Conditional and NULL-replacing calls read otherwise across dialects, run on the real
engines: T-SQL's ISNULL gives its first operand's type, so a replacement longer than that
text type holds is cut to it, where COALESCE would give it whole."""

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity_conditionals")

# (source, SQL, expected value over `vals`, whose s holds 'abc', '', NULL, 'ab  ' and
# 'Hello World').
CASES = [
    ("tsql", "SELECT ISNULL(CAST(NULL AS VARCHAR(2)), 'abc'), ISNULL(NULL, 5), ISNULL(CAST(NULL AS VARCHAR(5)), 'abc')",
     [("ab", 5, "abc")]),
    ("tsql", "SELECT ISNULL(CAST(s AS VARCHAR(2)), 'xyz') + '|', ISNULL(CONVERT(VARCHAR(3), s), 'wxyz') FROM vals ORDER BY id",
     [("ab|", "abc"), ("|", ""), ("xy|", "wxy"), ("ab|", "ab "), ("He|", "Hel")]),
    # A replacement of unknown length is cut too; COALESCE keeps the longer first operand's type.
    ("tsql", "SELECT ISNULL(CAST(NULLIF(s, s) AS VARCHAR(1)), s), COALESCE(CAST(NULLIF(s, s) AS VARCHAR(1)), s) "
             "FROM vals ORDER BY id",
     [("a", "abc"), ("", ""), (None, None), ("a", "ab  "), ("H", "Hello World")]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, {}, known_values.SOURCE_ENGINE, exact_text=True)


WRITTEN = [
    ("tsql", "trino", "SELECT ISNULL(CAST(a AS VARCHAR(2)), b), ISNULL(CAST(a AS VARCHAR(3)), 'ab')",
     "SELECT COALESCE(CAST(a AS VARCHAR(2)), CAST(b AS VARCHAR(2))), COALESCE(CAST(a AS VARCHAR(3)), 'ab')"),
    # A replacement already of that type, a NULL and a first operand of no known type stay.
    ("tsql", "postgres", "SELECT ISNULL(CONVERT(VARCHAR(2), a), CAST(b AS VARCHAR(2))), ISNULL(CAST(a AS VARCHAR(2)), NULL), "
                         "ISNULL(a, 'abc')",
     "SELECT COALESCE(CAST(a AS VARCHAR(2)), CAST(b AS VARCHAR(2))), COALESCE(CAST(a AS VARCHAR(2)), NULL), "
     "COALESCE(a, 'abc')"),
    # CHAR pads a shorter text: it is cast even where it fits.
    ("tsql", "spark", "SELECT ISNULL(CAST(a AS CHAR(3)), 'x')", "SELECT COALESCE(CAST(a AS CHAR(3)), CAST('x' AS CHAR(3)))"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]
