"""Rewrites that cannot know what a query means, or whose target lacks the form: the call is
kept and noted (refused at "raise"), never given a meaning of its own such as a day unit."""

import warnings

import pytest

import _trelvane_sql as m
from transpiled import check, note

# A unit computed per row: Snowflake, T-SQL and the generic reading take it as written, and
# every other target is told; no rewrite reads it as DAY.
COMPUTED_UNITS = [
    (source, target, "SELECT DATEDIFF(LOWER(p), a, b) FROM t")
    for source in ("snowflake", "tsql", "")
    for target in ("postgres", "snowflake", "tsql", "duckdb", "mysql", "sqlite", "bigquery")
    if target != source
] + [
    ("", "snowflake", "SELECT DATEDIFF('', a, b) FROM t"),
    ("", "snowflake", "SELECT DATEDIFF(t.p, a, b) FROM t"),
    ("", "postgres", "SELECT DATE_DIFF(p || 'x', a, b) FROM t"),
    ("bigquery", "snowflake", "SELECT DATE_DIFF(a, b, LOWER(p)) FROM t"),
]


@pytest.mark.parametrize("source, target, sql", COMPUTED_UNITS)
def test_a_computed_unit_is_noted_never_a_day(source, target, sql):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write=target)
    assert "DAY" not in text.upper().replace("DATEDIFF", "").replace("DATE_DIFF", ""), text
    assert "(," not in text.replace(" ", ""), text
    assert any("in a unit read from each row" in str(w.message) for w in caught), (text, caught)
    with pytest.raises(m.TranspileError, match="in a unit read from each row"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_a_computed_unit_round_trips_in_its_own_dialect():
    check([
        ("snowflake", "snowflake", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "raise"),
        ("tsql", "tsql", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "raise"),
        ("", "", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "SELECT DATEDIFF(LOWER(p), a, b) FROM t", "raise"),
        # A unit word is still read as the unit, a string of one too.
        ("", "snowflake", "SELECT DATEDIFF(week, a, b), DATEDIFF('month', a, b) FROM t",
         "SELECT DATEDIFF(WEEK, a, b), DATEDIFF(MONTH, a, b) FROM t", "raise"),
        ("bigquery", "snowflake", "SELECT DATE_DIFF(a, b, MONTH) FROM t", "SELECT DATEDIFF(MONTH, b, a) FROM t", "raise"),
    ])


def noted_features(sql, source, target):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            text = m.transpile(sql, read=source, write=target)[0]
        except m.TranspileError as refusal:
            return str(refusal), []
    return text, [str(w.message) for w in caught]


# A date part given as a value (a column in parentheses, an expression) into targets whose part
# must be a word: kept and noted, never read as a word of its own.
@pytest.mark.parametrize("source, target", [("postgres", "snowflake"), ("postgres", "bigquery"), ("duckdb", "snowflake"),
                                            ("duckdb", "bigquery"), ("duckdb", "tsql")])
def test_a_date_part_value_is_noted_where_a_part_word_is_needed(source, target):
    feature = "a date part that is not a name (NULL, a number or an expression)"
    text, notes = noted_features("SELECT DATE_PART((p), ts) FROM t", source, target)
    assert "(p)" in text, text
    assert note(feature, target).removeprefix("Unsupported: ") in notes


# DuckDB's ORDER BY ALL in an aggregate orders one aggregate per column of the FROM: even the
# targets with an ORDER BY ALL of their own read it otherwise, and the others cannot write it.
ORDERED_BY_ALL = "SELECT first(a ORDER BY ALL), string_agg(a, ',' ORDER BY ALL), list(a ORDER BY ALL DESC) FROM t"
AGGREGATE_ORDERED_BY_ALL = "DuckDB's ORDER BY ALL in an aggregate (one aggregate per column of the FROM)"


@pytest.mark.parametrize("target", ["snowflake", "spark", "databricks", "clickhouse", "postgres", "mysql"])
def test_order_by_all_in_an_aggregate_is_noted_out_of_duckdb(target):
    with pytest.raises(m.TranspileError):
        m.transpile(ORDERED_BY_ALL, read="duckdb", write=target, unsupported_level="raise")
    text, notes = noted_features(ORDERED_BY_ALL, "duckdb", target)
    if target in ("postgres", "mysql"):
        assert (text, notes) == (note(AGGREGATE_ORDERED_BY_ALL, target), [])
    else:
        assert AGGREGATE_ORDERED_BY_ALL in " ".join(notes)


def test_order_by_all_stays_in_duckdb_and_at_the_query_level():
    check([
        ("duckdb", "duckdb", ORDERED_BY_ALL,
         "SELECT FIRST(a ORDER BY ALL), LISTAGG(a, ',' ORDER BY ALL), ARRAY_AGG(a ORDER BY ALL DESC) FROM t", "raise"),
        ("duckdb", "snowflake", "SELECT a, b FROM t ORDER BY ALL", "SELECT a, b FROM t ORDER BY ALL", "raise"),
    ])


# SQLite 3.44 takes group_concat(x, sep ORDER BY y); no separator may be read as an ORDER BY
# item. Its transpile still notes the order, which the SQLite of the tests (3.40) cannot read.
def test_sqlite_group_concat_keeps_the_separator_before_its_order():
    for source, sql in [("duckdb", "SELECT group_concat(x, '-' ORDER BY y) FROM t"),
                        ("mysql", "SELECT GROUP_CONCAT(x ORDER BY y SEPARATOR '-') FROM t")]:
        assert m.generate(m.parse_one(sql, source), "sqlite") == ["SELECT GROUP_CONCAT(x, '-' ORDER BY y) FROM t"]
        text, notes = noted_features(sql, source, "sqlite")
        assert text == "SELECT GROUP_CONCAT(x, '-') FROM t"
        assert notes == ["an ordered string aggregation is not supported in sqlite"]
