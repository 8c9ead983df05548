"""DuckDB SQL carried from DuckDB to DuckDB (transpile) and optimized for DuckDB, each text run on
DuckDB next to the original: it gives the original's rows, or the module refuses it with a message
that says what it cannot keep (an exception, or a warning at the default level). Each group is a
form whose meaning the rewrites once changed without a word; optimize is counted by the queries it
actually rewrote, so that a group it leaves alone is not taken as evidence of it."""

import warnings

import pytest

from engines import compare, differential, query_shape, session
from engines.value_table import value_table

# group: [(query, fragment of the refusal, or None where the rows must agree)]. The queries read
# `vals (id, s, n, x)` (see engines/value_table.py).
GROUPS = {
    # An aggregate's EXPORT_STATE gives its state, not its value; no node holds it.
    "export_state": [
        ("SELECT first(x) EXPORT_STATE FROM (VALUES (1), (2)) t(x)", "EXPORT_STATE"),
        ("SELECT finalize(first(x) EXPORT_STATE) FROM (VALUES (1), (2)) t(x)", "EXPORT_STATE"),
        ("SELECT first(n ORDER BY id) AS export_state FROM vals", None),
    ],
    # DuckDB cuts the fraction of INTERVAL '1.5' DAY, not of INTERVAL '1.5 DAY'.
    "fractional_interval": [
        ("SELECT INTERVAL '0.05 YEAR', INTERVAL '1.5 DAY', INTERVAL '-1.5 hours'", None),
        ("SELECT DATE '2024-01-31' + INTERVAL '2.5 MONTH', INTERVAL '3 days', INTERVAL 1.5 DAY", None),
    ],
    # ~ and !~ match any part of the text, ANY / ALL included.
    "tilde_match": [
        ("SELECT 'abc' ~ 'b', 'abc' !~ 'b', 'abc' ~ '^b', NOT 'abc' ~ 'z'", None),
        ("SELECT id, s ~ 'l+', s !~ 'b' FROM vals ORDER BY id", None),
        ("SELECT id FROM vals WHERE s ~ 'o' OR s ~ '^a' ORDER BY id", None),
        ("SELECT 'abc' ~ ANY(['b', 'z']), 'abc' ~ ALL(['b', 'z']), 'abc' ~ SOME(['z']), 'abc' ~ ANY(['b', NULL])", None),
        ("SELECT 'abc' !~ ANY(['b', 'z']), 'abc' !~ ALL(['b', 'z']), 'abc' !~ ANY(['b', NULL]), "
         "'abc' !~ ALL(['z', NULL])", None),
        ("SELECT regexp_full_match('abc', 'b'), regexp_matches('abc', 'b'), 'a' ~* 'A'", None),
    ],
    # A slice bound '-' is the list's end, whichever way the step goes.
    "slice_end": [
        ("SELECT ([1, 2, 3])[:-:-1], ([1, 2, 3, 4])[1:-:2], ([1, 2, 3])[:-:1], ([1, 2, 3])[2:-:-1]", None),
        ("SELECT ([1, 2, 3])[:-1:-1], ([1, 2, 3])[: :-1], [1, 2, 3][2:-:1]", None),
    ],
    # group_concat's second argument is the separator.
    "group_concat_separator": [
        ("SELECT group_concat(s, '-' ORDER BY id) FROM vals", None),
        ("SELECT group_concat(DISTINCT s, '|' ORDER BY s) FROM vals", None),
        ("SELECT group_concat(s ORDER BY id), group_concat(CAST(n AS VARCHAR), '' ORDER BY id) FROM vals", None),
    ],
    "array_sort_order": [
        ("SELECT array_sort([1, 3, 2], 'DESC', 'NULLS LAST'), array_sort([1, NULL, 2], 'ASC', 'NULLS FIRST'), "
         "array_sort([2, NULL, 1], 'DESC'), array_sort([3, 1])", None),
        ("SELECT list_sort([2, 1, 3], 'DESC'), array_reverse_sort([1, 3, 2])", None),
    ],
    # A key DuckDB reads as written stays so; an arrow takes parentheses under an operator.
    "json_paths": [
        ("""SELECT '{"\\"Status / SubStatus\\"": "test"}' -> '"Status / SubStatus"'""", None),
        ("""SELECT json_extract('{"a": 1}', ''), '{"a b": 1}' -> 'a b', '{"a.b": 2}' -> 'a.b', """
         """'{"\\"q\\"": 3}' -> '"q"', '{"a": {"b": 4}}' -> 'a'""", None),
        ("""SELECT json_extract('{"a": 1}', 'a') IS DISTINCT FROM '1', json_extract('{"a": 1}', 'b') IS NULL, """
         """json_extract_string('{"a": "x"}', 'a') LIKE 'x', json_extract_string('{"a": "m"}', 'a') BETWEEN 'a' AND 'z', """
         """json_extract_string('{"a": "x"}', 'a') IN ('x'), json_extract_string('{"a": "x"}', 'a') || 'y'""", None),
        ("""SELECT json_value('{"a": ["x"]}', '/a/0'), json_value('{"a": 1}', '$.a'), json_value('{"a": [1]}', '$.a')""",
         None),
    ],
    # .34 is DECIMAL(2,2), 0.34 DECIMAL(3,2).
    "leading_dot_decimal": [
        ("SELECT typeof(.34), typeof(-.5), typeof(1.5), .34 * 3", None),
    ],
    # DuckDB's dayofweek is 0 for a Sunday, its ISODOW 7.
    "dayofweek": [
        ("SELECT dayofweek(DATE '2024-01-07'), dayofweek(DATE '2024-01-08'), isodow(DATE '2024-01-07')", None),
        ("SELECT id, dayofweek(DATE '2024-01-06' + id) FROM vals ORDER BY id", None),
    ],
    # alias(x) gives its argument's name: a merge must not put another expression in its place.
    "alias_call": [
        ("SELECT alias(x) FROM (SELECT s AS x FROM vals) AS q", None),
        ("WITH c AS (SELECT s AS x FROM vals) SELECT alias(x), x FROM c", None),
        ("SELECT y FROM (SELECT s AS y FROM vals) AS q WHERE y IS NOT NULL ORDER BY y", None),
    ],
    # DuckDB's datediff is its date_diff: whole weeks, not week boundaries.
    "datediff_week": [
        ("SELECT datediff('week', DATE '2024-01-06', DATE '2024-01-08'), datediff('week', DATE '2024-01-01', "
         "DATE '2024-01-15'), datediff('day', DATE '2024-01-06', DATE '2024-01-08')", None),
        ("SELECT datediff('week', DATE '0001-01-01', DATE '9999-12-31'), datediff('WEEK', TIMESTAMP '2024-01-07 23:00', "
         "TIMESTAMP '2024-01-14 22:00')", None),
        ("SELECT id, datediff('week', DATE '2024-01-03', DATE '2024-01-03' + id * 3) FROM vals ORDER BY id", None),
    ],
}

# Where a rewrite of optimize itself changed the rows, it must still rewrite some of the group.
OPTIMIZED = {"alias_call", "group_concat_separator"}


@pytest.fixture(scope="module")
def duckdb():
    return differential.engine_databases(session, value_table("duckdb_round_trip"), ("duckdb",))["duckdb"]


def written(m, make):
    """The text and None, or None and the refusal's message (an exception or the warnings)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            text = make()
        except m.TrelvaneError as refusal:
            return None, str(refusal)
    notes = [str(w.message) for w in caught]
    return (None, "; ".join(notes)) if notes else (text, None)


def differs(m, duckdb, sql, text):
    """None when the text gives the original's rows on DuckDB, else what differs."""
    expected = compare.normal_rows(duckdb.execute(sql))
    try:
        rows = compare.normal_rows(duckdb.execute(text))
    except Exception as error:
        return f"DuckDB rejects it: {error}"
    difference = compare.first_difference(expected, rows, query_shape.shape_of(m, sql, "duckdb"))
    return difference and f"{difference}: {expected} against {rows}"


@pytest.mark.parametrize("group", sorted(GROUPS))
def test_duckdb_rows_survive_the_round_trip_and_optimize(m, duckdb, group):
    faults, rewritten = [], 0
    for sql, refusal in GROUPS[group]:
        round_trip = lambda: m.transpile(sql, read="duckdb", write="duckdb")[0]
        for road, make in (("transpile", round_trip), ("optimize", lambda: m.optimize(sql, dialect="duckdb"))):
            text, message = written(m, make)
            if road == "optimize" and text is not None and text != written(m, round_trip)[0]:
                rewritten += 1
            if refusal is not None:
                if message is None or refusal not in message:
                    faults.append(f"{road} of {sql}: expected a refusal naming {refusal!r}, got {message or text}")
            elif message is not None:
                faults.append(f"{road} of {sql} refused: {message}")
            elif difference := differs(m, duckdb, sql, text):
                faults.append(f"{road} of {sql}\n  wrote {text}\n  {difference}")
    print(f"{group}: optimize rewrote {rewritten} of {len(GROUPS[group])} queries")
    assert not faults, "\n".join(faults)
    if group in OPTIMIZED:
        assert rewritten, f"optimize rewrote no query of {group}: the group proves nothing of it"


# Elsewhere DuckDB's JSON_VALUE, which gives JSON, becomes a text extraction without a string's quotes.
@pytest.mark.parametrize("target", ["postgres", "trino", "snowflake", "sqlite"])
def test_duckdb_json_value_elsewhere_notes_the_quotes_it_loses(m, target):
    with pytest.warns(UserWarning, match=f"DuckDB's JSON_VALUE of a string, quoted as JSON, is not supported in {target}"):
        m.transpile("SELECT json_value(j, '$.a') FROM t", read="duckdb", write=target)
