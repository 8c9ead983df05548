"""Calls holding more arguments than any dialect's call of that name takes: the parser keeps
them all, and a transpile whose rewrites would write fewer says so with the unsupported note
(an error when strict), into the source's own dialect too. Calls within the bound are
rewritten without a note."""

import warnings

import pytest

import _trelvane_sql as m

TARGETS = ["oracle", "mysql", "postgres", "duckdb", "sqlite", "snowflake", "bigquery", "tsql", "hive", "spark",
           "presto", "trino", "databricks", "exasol"]

# (source, call, note)
PAST_BOUND = [
    ("oracle", "REGEXP_LIKE(a, b, c, d)", "REGEXP_LIKE with 4 arguments"),
    ("mysql", "REGEXP_LIKE(a, b, c, d)", "REGEXP_LIKE with 4 arguments"),
    ("hive", "REGEXP_REPLACE(a, b, c, d, e, f, g)", "REGEXP_REPLACE with 7 arguments"),
    ("spark", "REGEXP_REPLACE(a, b, c, d, e, f, g)", "REGEXP_REPLACE with 7 arguments"),
    ("tsql", "CHARINDEX(a, b, c, d)", "CHARINDEX with 4 arguments"),
    ("tsql", "EOMONTH(a, b, c)", "EOMONTH with 3 arguments"),
    ("hive", "APPROX_DISTINCT(a, b, c)", "APPROX_DISTINCT with 3 arguments"),
    ("presto", "APPROX_DISTINCT(a, b, c)", "APPROX_DISTINCT with 3 arguments"),
    ("hive", "ARRAY_JOIN(a, b, c, d)", "ARRAY_JOIN with 4 arguments"),
    ("presto", "ARRAY_JOIN(a, b, c, d)", "ARRAY_JOIN with 4 arguments"),
    ("duckdb", "ROUND(a, b, c)", "ROUND with 3 arguments"),
    ("duckdb", "DATE_FORMAT(a, b, c)", "DATE_FORMAT with 3 arguments"),
    ("exasol", "STR_TO_DATE(a, b, c)", "STR_TO_DATE with 3 arguments"),
    ("mysql", "STR_TO_DATE(a, b, c)", "STR_TO_DATE with 3 arguments"),
]


@pytest.mark.parametrize("source, call, note", PAST_BOUND)
def test_calls_past_their_bound_are_read_whole_and_noted(source, call, note):
    sql = f"SELECT {call}"
    assert m.parse_one(sql, read=source).sql(dialect=source) == sql
    for target in TARGETS:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            m.transpile(sql, source, target)
        assert any(note in str(w.message) for w in caught), (source, target, [str(w.message) for w in caught])
    # Strict, the first note met refuses the statement.
    with pytest.raises((m.TranspileError, m.GenerateError), match="not supported"):
        m.transpile(sql, source, source, unsupported_level="raise")


# RANDOM's bounds reach only targets that read them; every other target notes them.
RANDOM_BOUNDS_NOTED = [("postgres", t) for t in ("oracle", "duckdb", "sqlite", "snowflake")] + [
    (s, "sqlite") for s in ("duckdb", "sqlite", "snowflake")]


@pytest.mark.parametrize("source, target", RANDOM_BOUNDS_NOTED)
def test_random_bounds_are_noted_where_the_target_drops_them(source, target):
    with pytest.raises((m.TranspileError, m.GenerateError), match="RAND with bounds"):
        m.transpile("SELECT RANDOM(a, b)", source, target, unsupported_level="raise")


# (source, target, SQL, written): the longest calls dialects take, and bounds a target reads.
WITHIN_BOUND = [
    ("oracle", "oracle", "SELECT REGEXP_REPLACE(a, b, c, 1, 2, 'i')", "SELECT REGEXP_REPLACE(a, b, c, 1, 2, 'i')"),
    ("oracle", "oracle", "SELECT REGEXP_LIKE(a, b, 'i')", "SELECT REGEXP_LIKE(a, b, 'i')"),
    ("tsql", "tsql", "SELECT CHARINDEX(a, b, 2)", "SELECT CHARINDEX(a, b, 2)"),
    ("presto", "presto", "SELECT ARRAY_JOIN(a, ',', 'x')", "SELECT ARRAY_JOIN(a, ',', 'x')"),
    ("presto", "presto", "SELECT APPROX_DISTINCT(a, 0.01)", "SELECT APPROX_DISTINCT(a, 0.01)"),
    ("snowflake", "snowflake", "SELECT ROUND(a, 1, 'HALF_TO_EVEN')", "SELECT ROUND(a, 1, 'HALF_TO_EVEN')"),
    ("postgres", "postgres", "SELECT RANDOM(a, b)", "SELECT RANDOM(a, b)"),
    ("duckdb", "postgres", "SELECT RANDOM(a, b)", "SELECT RANDOM(a, b)"),
    # Databricks' LOCATE takes CHARINDEX's start.
    ("tsql", "databricks", "SELECT CHARINDEX(a, b, 2)", "SELECT LOCATE(a, b, 2)"),
    ("presto", "hive", "SELECT ARRAY_JOIN(a, ',')", "SELECT CONCAT_WS(',', a)"),
]


@pytest.mark.parametrize("source, target, sql, written", WITHIN_BOUND)
def test_calls_within_their_bound_are_written_without_a_note(source, target, sql, written):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert m.transpile(sql, source, target) == [written]


# (source, target, SQL, note): calls within the bound whose target's call takes fewer.
SHORTER_IN_TARGET = [
    ("presto", "duckdb", "SELECT CHARINDEX(a, b, c)", "CHARINDEX with more than 2 arguments"),
    ("trino", "sqlite", "SELECT CHARINDEX(a, b, c)", "CHARINDEX with more than 2 arguments"),
    # CONCAT_WS skips NULL elements, where the third argument stands for them.
    ("presto", "hive", "SELECT ARRAY_JOIN(a, ',', 'x')", "ARRAY_JOIN with a text for NULL elements"),
    ("spark", "hive", "SELECT ARRAY_JOIN(a, b, c)", "ARRAY_JOIN with a text for NULL elements"),
    # Snowflake's fourth is the position the replacing starts at.
    ("snowflake", "duckdb", "SELECT REGEXP_REPLACE(a, b, c, d)", "REGEXP_REPLACE with more than 3 arguments"),
]


@pytest.mark.parametrize("source, target, sql, note", SHORTER_IN_TARGET)
def test_arguments_the_target_has_no_place_for_are_noted(source, target, sql, note):
    with pytest.raises((m.TranspileError, m.GenerateError), match=note):
        m.transpile(sql, source, target, unsupported_level="raise")
