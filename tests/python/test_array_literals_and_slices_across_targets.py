"""Array literals and slices in each target's own spelling. A literal is ARRAY[...] in the Trino
family and PostgreSQL's, [...] where the target reads brackets, ARRAY(...) in Spark's family,
HANA and Redshift, and noted where the target has no arrays. A slice a[from:to] (PostgreSQL's and DuckDB's,
counted from 1 with both ends included) is the target's call where it has one (SLICE(a, from,
length), arraySlice, Snowflake's ARRAY_SLICE counted from 0 without its end), kept where the
target reads it and counts alike, and noted elsewhere, as are bounds the calls cannot say:
DuckDB's negative ones count from the end. Each text written without a note reads back in its
target, and PostgreSQL's and DuckDB's own parsers take theirs; on the engines the slices give
the source's rows."""

import pytest

from engines import known_values
from engines.value_table import value_table
from target_readback import TARGETS, fault
from transpiled import note, written_and_notes

NO_ARRAYS = {"tsql", "fabric", "sqlite", "mysql", "oracle", "exasol", "tableau", "teradata", "solr", "singlestore",
             "tidb"}
KEYWORD = {"postgres", "cockroachdb", "materialize", "risingwave", "trino", "presto", "athena", "dune",
           "vertica", "dremio", "druid", "drill"}
BRACKETS = {"duckdb", "snowflake", "clickhouse", "bigquery", "starrocks", "doris", "datafusion"}
# Redshift's ARRAY(...) holds SUPER values.
CALL = {"hive", "spark", "databricks", "hana", "redshift"}


def outcome(source, target, sql, m):
    """(the one text written, the notes); a refusal is (None, [its message])."""
    try:
        texts, notes = written_and_notes(source, target, sql)
    except m.TranspileError as refusal:
        return None, [str(refusal).removeprefix("Unsupported: ")]
    assert len(texts) == 1, (target, texts)
    return texts[0], notes


def literal_text(target, listed):
    if target in KEYWORD:
        return f"SELECT ARRAY[{listed}] AS a"
    if target in BRACKETS:
        return f"SELECT [{listed}] AS a"
    return f"SELECT ARRAY({listed}) AS a"


@pytest.mark.parametrize("source, sql", [
    ("trino", "SELECT ARRAY[1, 2] AS a"),
    ("duckdb", "SELECT [1, 2] AS a"),
    ("postgres", "SELECT ARRAY[1, 2] AS a"),
    ("spark", "SELECT ARRAY(1, 2) AS a"),
    ("bigquery", "SELECT [1, 2] AS a"),
])
def test_an_array_literal_is_spelled_as_each_target_reads_it(m, source, sql):
    wrong = []
    for target in TARGETS:
        if target in (source, "generic"):
            continue
        text, notes = outcome(source, target, sql, m)
        if target in NO_ARRAYS:
            if f"Arrays are not supported in {target}" not in notes:
                wrong.append(f"{target}: {text!r} {notes!r}, not noted")
            continue
        if target == "hana":
            text = text.removesuffix(" FROM SYS.DUMMY")
        if (text, notes) != (literal_text(target, "1, 2"), []):
            wrong.append(f"{target}: {text!r} {notes!r}")
        elif problem := fault(m, source, sql, target):
            wrong.append(f"{target}: {problem}")
    assert not wrong, "\n".join(wrong)


def test_a_typed_array_takes_the_targets_spelling(m):
    # BigQuery's ARRAY<T>[...] is the cast of the array.
    for target in sorted((KEYWORD | BRACKETS | CALL) - {"bigquery"}):
        text, notes = outcome("bigquery", target, "SELECT ARRAY<INT64>[1, 2]", m)
        want = literal_text(target, "1, 2").removeprefix("SELECT ").removesuffix(" AS a")
        assert f"CAST({want} AS " in text, (target, text)
        assert fault(m, "bigquery", "SELECT ARRAY<INT64>[1, 2]", target) is None, target


def test_an_empty_array_and_arrays_within_calls_take_the_targets_spelling(m):
    for target in ("athena", "dune", "trino", "presto"):
        assert outcome("duckdb", target, "SELECT [], CARDINALITY([[1], [2, 3]])", m) == (
            "SELECT ARRAY[], CARDINALITY(ARRAY[ARRAY[1], ARRAY[2, 3]])", []), target


# ---- slices ----

OTHER_BOUNDS = "an array slice other than between integer positions from the start"

# (source, query, {target: the text written, or the note}); the targets the table names none
# for note the slice.
SLICE_TARGETS = {"postgres", "cockroachdb", "materialize", "risingwave", "duckdb", "datafusion", "generic"}
TRINO = {"trino", "presto", "athena", "dune"}
SPARK = {"spark", "databricks"}


def calls(start, length, size=None):
    """The texts of a[...] cut from `start` for `length` (the element count's call where None)."""
    def rest(counter):
        return length if length is not None else f"{counter}(a)"
    texts = {**{t: f"SELECT SLICE(a, {start}, {rest('CARDINALITY')}) FROM t" for t in TRINO},
             **{t: f"SELECT SLICE(a, {start}, {rest('SIZE')}) FROM t" for t in SPARK},
             "hana": f"SELECT SUBARRAY(a, {start}, {rest('CARDINALITY')}) FROM t",
             "clickhouse": f"SELECT arraySlice(a, {start}{'' if length is None else f', {length}'}) FROM t"}
    # Doris's and StarRocks's ARRAY_SLICE take a length always.
    texts.update({t: f"SELECT ARRAY_SLICE(a, {start}, {length}) FROM t" if length is not None else OTHER_BOUNDS
                  for t in ("doris", "starrocks")})
    return texts


SLICES = [
    ("duckdb", "SELECT a[2:4] FROM t",
     {**calls(2, 3), "snowflake": "SELECT ARRAY_SLICE(a, 1, 4) FROM t"}),
    ("postgres", "SELECT a[:3] FROM t", {**calls(1, 3), "snowflake": "SELECT ARRAY_SLICE(a, 0, 3) FROM t"}),
    # To the end: the element count where the call takes a length.
    ("duckdb", "SELECT a[2:] FROM t", {**calls(2, None), "snowflake": "SELECT ARRAY_SLICE(a, 1, ARRAY_SIZE(a)) FROM t"}),
    # An end before the start cuts out nothing.
    ("postgres", "SELECT a[3:1] FROM t", {**calls(3, 0), "snowflake": "SELECT ARRAY_SLICE(a, 2, 2) FROM t"}),
    # PostgreSQL's bounds before the first element stand for the first; DuckDB counts 0 as 1.
    ("postgres", "SELECT a[-2:2] FROM t", {**calls(1, 2), "snowflake": "SELECT ARRAY_SLICE(a, 0, 2) FROM t"}),
    ("duckdb", "SELECT a[0:2] FROM t", {**calls(1, 2), "snowflake": "SELECT ARRAY_SLICE(a, 0, 2) FROM t"}),
]

@pytest.mark.parametrize("source, sql, texts", SLICES)
def test_a_slice_is_the_targets_call_or_noted(m, source, sql, texts):
    wrong = []
    for target in TARGETS:
        if target == "vertica":
            continue
        text, notes = outcome(source, target, sql, m)
        if target in SLICE_TARGETS:
            want = ([sql], [])
            # PostgreSQL's negative start is the first element, DuckDB's one from the end.
            if "-" in sql and target in ("duckdb", "datafusion"):
                want = ([sql], ["an array slice with a negative bound is not supported in " + target])
            if ([text], notes) != want:
                wrong.append(f"{target}: {text!r} {notes!r}, not {want!r}")
            continue
        if target not in texts:
            if f"an array slice is not supported in {target}" not in notes:
                wrong.append(f"{target}: {text!r} {notes!r}, not noted")
            continue
        if texts[target] == OTHER_BOUNDS:
            if notes != [f"{OTHER_BOUNDS} is not supported in {target}"]:
                wrong.append(f"{target}: {text!r} {notes!r}, not noted")
            continue
        if (text, notes) != (texts[target], []):
            wrong.append(f"{target}: {text!r} {notes!r}, not {texts[target]!r}")
        elif problem := fault(m, source, sql, target):
            wrong.append(f"{target}: {problem}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source, sql, feature", [
    # DuckDB counts a negative bound from the end; the calls' length runs from the start only.
    ("duckdb", "SELECT a[-3:-1] FROM t", OTHER_BOUNDS),
    ("duckdb", "SELECT a[2:-1] FROM t", OTHER_BOUNDS),
    # A computed bound may be negative or past the end when the query runs.
    ("postgres", "SELECT a[1:n] FROM t", OTHER_BOUNDS),
    ("duckdb", "SELECT a[i:] FROM t", OTHER_BOUNDS),
])
def test_bounds_the_calls_cannot_say_are_noted(m, source, sql, feature):
    for target in ("trino", "spark", "snowflake", "clickhouse"):
        text, notes = outcome(source, target, sql, m)
        assert notes == [f"{feature} is not supported in {target}"], (target, text)


def test_a_slice_to_the_end_counts_only_an_array_written_twice_to_the_same_value(m):
    sql = "SELECT (SELECT [1, 2] FROM u)[2:] FROM t"
    for target in ("trino", "spark", "snowflake"):
        assert outcome("duckdb", target, sql, m)[1] == [f"{OTHER_BOUNDS} is not supported in {target}"], target
    # ClickHouse's arraySlice takes no length, and its array once.
    assert outcome("duckdb", "clickhouse", sql, m) == ("SELECT arraySlice((SELECT [1, 2] FROM u), 2) FROM t", [])


def test_a_negative_bound_between_postgresql_and_duckdb_is_noted(m):
    # In PostgreSQL a[-3:-1] is empty, in DuckDB the last three elements.
    for source, target in (("duckdb", "postgres"), ("postgres", "duckdb")):
        assert outcome(source, target, "SELECT a[-3:-1] FROM t", m)[1] == [
            note("an array slice with a negative bound", target).removeprefix("Unsupported: ")]
    assert outcome("duckdb", "datafusion", "SELECT a[-3:-1] FROM t", m) == ("SELECT a[-3:-1] FROM t", [])


# ---- on the engines ----

VALUE_TABLE = value_table("array_slices")

# A slice of each shape the tables translate, between DuckDB and PostgreSQL; SQLite and MariaDB
# hold no arrays.
CASES = [
    ("duckdb", "SELECT [10, 20, 30, 40][2:3]", [([20, 30],)]),
    ("duckdb", "SELECT [10, 20, 30, 40][0:2], [10, 20, 30, 40][3:], [10, 20, 30, 40][:1]", [([10, 20], [30, 40], [10])]),
    ("duckdb", "SELECT [10, 20, 30][3:1], [10, 20, 30][4:9]", [([], [])]),
    ("postgres", "SELECT (ARRAY[10, 20, 30, 40])[2:3], (ARRAY[10, 20, 30])[:2]", [([20, 30], [10, 20])]),
    ("postgres", "SELECT (ARRAY_AGG(id ORDER BY id))[2:4] FROM vals", [([2, 3, 4],)]),
]
REFUSED = {(source, sql): {t: f"Unsupported: an array slice is not supported in {t}" for t in ("sqlite", "mysql")}
           for source, sql, _ in CASES}
REFUSED[CASES[-1][0], CASES[-1][1]] = {"sqlite": "Unsupported: ARRAY_AGG is not supported in sqlite",
                                       "mysql": "Unsupported: ARRAY_AGG is not supported in mysql"}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)
