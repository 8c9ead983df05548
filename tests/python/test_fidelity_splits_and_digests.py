"""Text calls whose value is another across dialects, run on the real engines: splits of an
empty text or by an empty separator, T-SQL's ||, hashes given as hex text or as bytes, the
code point of '' and the hexadecimal of a number. Each row's value is the source engine's own
(checked there where the source is one of the engines, by the dialect's documented rules
otherwise), and every target gives it or refuses the case with the note its transpile records."""

import re

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity_splits_and_digests")

SOURCE_ENGINE = {"sqlite": "sqlite", "postgres": "postgres", "mysql": "mysql"}

_NO_SPLIT = {target: f"Unsupported: SPLIT is not supported in {target}" for target in ("sqlite", "mysql")}

# (source, SQL, expected value, or the column or rows of values over `vals`, whose s holds
# 'abc', '', NULL, 'ab  ' and 'Hello World' and n 7, -7, NULL, 0 and 3).
CASES = [
    # DuckDB and BigQuery split '' into [''] and split by '' into the characters.
    ("duckdb", "SELECT STRING_SPLIT(s, 'b') FROM vals ORDER BY id", [["a", "c"], [""], None, ["a", "  "], ["Hello World"]]),
    ("duckdb", "SELECT STRING_SPLIT(s, '') FROM vals WHERE id < 4 ORDER BY id", [["a", "b", "c"], [""], None]),
    ("duckdb", "SELECT STR_SPLIT('a.b|c', '.'), SPLIT('x|y', '|'), STRING_SPLIT('', '')", [(["a", "b|c"], ["x", "y"], [""])]),
    ("bigquery", "SELECT SPLIT(s, ' ') FROM vals ORDER BY id", [["abc"], [""], None, ["ab", "", ""], ["Hello", "World"]]),
    ("bigquery", "SELECT SPLIT('a.b', '.'), SPLIT('ab', ''), SPLIT('', '')", [(["a", "b"], ["a", "b"], [""])]),
    # PostgreSQL's gives {} for '' and the whole text for a separator ''.
    ("postgres", "SELECT STRING_TO_ARRAY(s, 'b'), STRING_TO_ARRAY(s, '') FROM vals ORDER BY id",
     [(["a", "c"], ["abc"]), ([], []), (None, None), (["a", "  "], ["ab  "]), (["Hello World"], ["Hello World"])]),
    # T-SQL's || joins texts, and NULL with anything is NULL.
    ("tsql", "SELECT s || '|', s || n FROM vals ORDER BY id",
     [("abc|", "abc7"), ("|", "-7"), (None, None), ("ab  |", "ab  0"), ("Hello World|", "Hello World3")]),
    ("tsql", "SELECT 'a' || 'b' || NULL, 'x' || 'y'", [(None, "xy")]),
]

REFUSED = {
    ("duckdb", "SELECT STRING_SPLIT(s, 'b') FROM vals ORDER BY id"): _NO_SPLIT,
    ("duckdb", "SELECT STRING_SPLIT(s, '') FROM vals WHERE id < 4 ORDER BY id"): _NO_SPLIT,
    ("duckdb", "SELECT STR_SPLIT('a.b|c', '.'), SPLIT('x|y', '|'), STRING_SPLIT('', '')"): _NO_SPLIT,
    ("bigquery", "SELECT SPLIT(s, ' ') FROM vals ORDER BY id"): _NO_SPLIT,
    ("bigquery", "SELECT SPLIT('a.b', '.'), SPLIT('ab', ''), SPLIT('', '')"): _NO_SPLIT,
    ("postgres", "SELECT STRING_TO_ARRAY(s, 'b'), STRING_TO_ARRAY(s, '') FROM vals ORDER BY id"): _NO_SPLIT,
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, SOURCE_ENGINE, exact_text=True)


# The text written for targets no test engine runs, by their documented rules.
WRITTEN = [
    # Spark's split reads a regular expression; by an empty one it ends in an empty element.
    ("duckdb", "spark", "SELECT STRING_SPLIT(s, '')", r"SELECT SPLIT(s, '(?s)(?<=.)(?!\\z)')"),
    ("duckdb", "snowflake", "SELECT STR_SPLIT(s, '')",
     "SELECT CASE WHEN s = '' THEN [''] ELSE REGEXP_SUBSTR_ALL(s, '.', 1, 1, 's') END"),
    ("duckdb", "bigquery", "SELECT STRING_SPLIT(s, ''), STRING_SPLIT(s, '.')", "SELECT SPLIT(s, ''), SPLIT(s, '.')"),
    ("bigquery", "duckdb", "SELECT SPLIT(s, ''), SPLIT(s, '.')", "SELECT STR_SPLIT(s, ''), STR_SPLIT(s, '.')"),
    ("postgres", "duckdb", "SELECT STRING_TO_ARRAY(s, ','), STRING_TO_ARRAY(s, '')",
     "SELECT CASE WHEN s = '' THEN [] ELSE STR_SPLIT(s, ',') END, CASE WHEN s = '' THEN [] ELSE [s] END"),
    ("postgres", "spark", "SELECT STRING_TO_ARRAY(s, '.')",
     r"SELECT CASE WHEN s = '' THEN ARRAY() ELSE SPLIT(s, CONCAT('\\Q', '.', '\\E')) END"),
    ("postgres", "trino", "SELECT STRING_TO_ARRAY(s, '.')", "SELECT CASE WHEN s = '' THEN ARRAY[] ELSE SPLIT(s, '.') END"),
    ("postgres", "bigquery", "SELECT STRING_TO_ARRAY(s, '')", "SELECT CASE WHEN s = '' THEN [] ELSE [s] END"),
    # T-SQL's + adds numbers: every other dialect's || is made a join of texts.
    ("sqlite", "tsql", "SELECT 1 || 2, s || n",
     "SELECT CAST(1 AS VARCHAR(MAX)) + CAST(2 AS VARCHAR(MAX)), CAST(s AS VARCHAR(MAX)) + CAST(n AS VARCHAR(MAX))"),
    ("duckdb", "tsql", "SELECT 'x' || 1", "SELECT 'x' + CAST(1 AS VARCHAR(MAX))"),
    ("oracle", "tsql", "SELECT s || 1 FROM t", "SELECT ISNULL(CAST(s AS VARCHAR(MAX)), '') + ISNULL(CAST(1 AS VARCHAR(MAX)), '') FROM t"),
    ("tsql", "duckdb", "SELECT s || n, s + n", "SELECT s || n, s + n"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


NOTED = [
    # The Trino family refuses an empty separator.
    ("duckdb", "trino", "SELECT STRING_SPLIT(s, '')", "SPLIT by an empty separator"),
    ("bigquery", "presto", "SELECT SPLIT(s, '')", "SPLIT by an empty separator"),
    ("duckdb", "postgres", "SELECT STRING_SPLIT(s, t)", "DuckDB's split by a separator of unknown value"),
    ("postgres", "duckdb", "SELECT STRING_TO_ARRAY(s, t)", "PostgreSQL's STRING_TO_ARRAY of a text or separator of unknown value"),
    ("postgres", "bigquery", "SELECT STRING_TO_ARRAY(RANDOM() || '', ',')",
     "PostgreSQL's STRING_TO_ARRAY of a text or separator of unknown value"),
    ("bigquery", "oracle", "SELECT SPLIT(s, ',')", "SPLIT"),
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(m, source, target, sql, feature):
    name = {"postgres": "postgresql"}.get(target, target)
    with pytest.raises(m.TranspileError, match=f"^{re.escape(f'Unsupported: {feature} is not supported in {name}')}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
