"""Query forms one engine has and others lack. Where the target has the form under another
spelling, or a plain rewrite keeps the rows, the translation is written without a note: it
reads back in its target as the same tree, PostgreSQL's and DuckDB's own parsers take it, and
on the engines it gives the source's rows. Where no such rewrite exists the form is written as
read and noted (a warning at the default level, an error at "raise"); the targets that have
the form keep it."""

import re
import warnings

import pytest

import _trelvane_sql as m
from engines import known_values, servers, target_parsers
from engines.value_table import value_table
from transpiled import note, written_and_notes

TARGETS = list(m.dialects())
ORACLES = ("postgres", "duckdb")


def outcome(source, target, sql):
    """(the one text written, the notes) at the default level."""
    texts, notes = written_and_notes(source, target, sql)
    assert len(texts) == 1, (target, texts)
    return texts[0], notes


def reads_back_problem(target, text):
    """None when the target reads the text back as one statement that it writes the same way,
    and its own parser (where the tests have it) takes the text; else what went wrong."""
    try:
        again = m.transpile(text, read=target, write=target)
    except m.TrelvaneError as error:
        return f"does not read back: {error}"
    if again != [text]:
        return f"reads back as {again!r}"
    if target in ORACLES:
        try:
            rejected = target_parsers.rejection(target, text)
        except servers.ServerUnavailable:
            return None
        if rejected:
            return f"{target}'s parser rejects it: {rejected}"
    return None


def wrong_outcomes(source, sql, expected):
    """A line per target whose outcome is not `expected(target)`: a text (written without a
    note), NOTED(feature) or KEPT (written as read, without a note)."""
    wrong = []
    for target in TARGETS:
        want = expected(target)
        text, notes = outcome(source, target, sql)
        if isinstance(want, Noted):
            if note(want.feature, target).removeprefix("Unsupported: ") not in notes:
                wrong.append(f"{target}: {text!r} {notes!r}, not noted {want.feature!r}")
            continue
        if notes:
            wrong.append(f"{target}: noted {notes!r}")
            continue
        if want is not ANY_TEXT and text != want:
            wrong.append(f"{target}: {text!r}, not {want!r}")
        elif problem := reads_back_problem(target, text):
            wrong.append(f"{target}: {text!r} {problem}")
    return wrong


class Noted:
    def __init__(self, feature):
        self.feature = feature


ANY_TEXT = object()


def assert_refused_when_strict(source, target, sql, feature):
    with pytest.raises(m.TranspileError, match=re.escape(note(feature, target))):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# ---- MySQL's index hints: they steer the plan only, and go where the target has none ----

INDEX_HINT_DIALECTS = {"mysql", "singlestore", "tidb", "generic"}

INDEX_HINTS = [
    ("SELECT * FROM t USE INDEX (i) WHERE a = 1", "SELECT * FROM t WHERE a = 1"),
    # MySQL reads the hints after the alias only.
    ("SELECT * FROM t AS x FORCE INDEX FOR JOIN (i, j) JOIN u IGNORE KEY (k) ON x.a = u.a",
     "SELECT * FROM t AS x JOIN u ON x.a = u.a"),
    ("SELECT a FROM t IGNORE INDEX FOR ORDER BY (i) USE INDEX () WHERE a > 0", "SELECT a FROM t WHERE a > 0"),
]


@pytest.mark.parametrize("sql, dropped", INDEX_HINTS)
def test_index_hints_go_where_the_target_has_none(sql, dropped):
    def expected(target):
        if target in INDEX_HINT_DIALECTS:
            return sql.replace("KEY", "INDEX")
        return dropped if target in ("postgres", "duckdb", "sqlite", "snowflake") else ANY_TEXT

    wrong = wrong_outcomes("mysql", sql, expected)
    assert not wrong, "\n".join(wrong)
    for target in TARGETS:
        assert (" INDEX " in outcome("mysql", target, sql)[0]) == (target in INDEX_HINT_DIALECTS), target


# ---- ClickHouse's IN forms and PREWHERE ----

CLICKHOUSE_IN = [
    # GLOBAL spreads the set over a cluster's shards: the rows are IN's.
    ("SELECT a FROM t WHERE a GLOBAL IN (SELECT a FROM u)", {"postgres": "SELECT a FROM t WHERE a IN (SELECT a FROM u)"}),
    ("SELECT a FROM t WHERE a GLOBAL NOT IN (1, 2)",
     {"postgres": "SELECT a FROM t WHERE a NOT IN (1, 2)", "duckdb": "SELECT a FROM t WHERE NOT a IN (1, 2)"}),
    # A tuple or an array of values is the list of them.
    ("SELECT a FROM t WHERE a IN tuple(1, 2)", {t: "SELECT a FROM t WHERE a IN (1, 2)" for t in ORACLES}),
    ("SELECT a FROM t WHERE a IN [1, 2]", {t: "SELECT a FROM t WHERE a IN (1, 2)" for t in ORACLES}),
    ("SELECT a FROM t WHERE a IN array('x', 'y')", {t: "SELECT a FROM t WHERE a IN ('x', 'y')" for t in ORACLES}),
    # PREWHERE reads before WHERE; AND-ed in WHERE the same rows come out.
    ("SELECT a FROM t PREWHERE b = 1 OR b = 3 WHERE c = 2",
     {t: "SELECT a FROM t WHERE (b = 1 OR b = 3) AND c = 2" for t in ORACLES}),
    ("SELECT a FROM t PREWHERE b = 1", {t: "SELECT a FROM t WHERE b = 1" for t in ORACLES}),
]


@pytest.mark.parametrize("sql, texts", CLICKHOUSE_IN)
def test_clickhouse_in_forms_and_prewhere_are_written_in_every_target(sql, texts):
    kept = outcome("clickhouse", "clickhouse", sql)[0]
    wrong = wrong_outcomes("clickhouse", sql, lambda t: kept if t == "clickhouse" else texts.get(t, ANY_TEXT))
    assert not wrong, "\n".join(wrong)


IN_VALUES = [
    # DuckDB's IN of a list value is PostgreSQL's = ANY and BigQuery's IN UNNEST.
    ("duckdb", "SELECT a FROM t WHERE a IN arr",
     {**{t: "SELECT a FROM t WHERE a = ANY(arr)" for t in ("postgres", "cockroachdb", "materialize", "risingwave")},
      "bigquery": "SELECT a FROM t WHERE a IN UNNEST(arr)", "duckdb": "SELECT a FROM t WHERE a IN arr",
      "generic": "SELECT a FROM t WHERE a IN arr"},
     "IN over an array value"),
    # ClickHouse reads a name after IN as a table's rows.
    ("clickhouse", "SELECT a FROM t WHERE a IN u", {"clickhouse": "SELECT a FROM t WHERE a IN u", "generic": ANY_TEXT},
     "ClickHouse's IN of a value without parentheses"),
]


@pytest.mark.parametrize("source, sql, texts, feature", IN_VALUES)
def test_in_over_a_value_is_the_targets_membership_or_noted(source, sql, texts, feature):
    wrong = wrong_outcomes(source, sql, lambda t: texts.get(t, Noted(feature)))
    assert not wrong, "\n".join(wrong)
    assert_refused_when_strict(source, "mysql", sql, feature)


# ---- on the engines: the plain translations give the source's rows ----

VALUE_TABLE = value_table("query_forms")

CASES = [
    ("mysql", "SELECT COUNT(*) FROM vals USE INDEX () WHERE n > 0", 2),
    ("mysql", "SELECT SUM(v.n) FROM vals AS v USE INDEX FOR JOIN () JOIN vals AS w USE INDEX () ON v.id = w.id", 3),
    ("clickhouse", "SELECT id FROM vals WHERE id GLOBAL IN (SELECT id FROM vals WHERE n < 1) ORDER BY id", [2, 4]),
    ("clickhouse", "SELECT id FROM vals WHERE id GLOBAL NOT IN (1, 2, 3) ORDER BY id", [4, 5]),
    ("clickhouse", "SELECT id FROM vals WHERE s IN tuple('abc', '') ORDER BY id", [1, 2]),
    ("clickhouse", "SELECT id FROM vals WHERE n IN [7, 3] ORDER BY id", [1, 5]),
    ("clickhouse", "SELECT id FROM vals PREWHERE n > 0 OR n IS NULL WHERE id > 1 ORDER BY id", [3, 5]),
    ("duckdb", "SELECT id FROM vals WHERE n IN [7, 0] ORDER BY id", [1, 4]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, {}, known_values.SOURCE_ENGINE)
