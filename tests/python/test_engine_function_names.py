"""The functions each engine the tests start has, as the module holds them (made from the
engines' catalogues by dev/engine_function_names.py), and the note a call gets where its target
has no function of the name: a made-up function and every function the module's tables know,
read in every dialect and written into DuckDB, PostgreSQL, MySQL and SQLite, is either one the
target has or noted. A call qualified by a schema is a user's own function and is written as read.

Run as a script, it prints per target how many of the calls were the target's own, noted or
refused:

    PYTHONPATH=build/binding python tests/python/test_engine_function_names.py
"""

import os
import re
import sys
import warnings
from collections import Counter

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dev"))

from engines import function_catalogues, servers  # noqa: E402

import engine_function_names  # noqa: E402

LISTED = ("duckdb", "postgres", "mysql", "sqlite")
_ENTRY = re.compile(r"ENGINE_FUNCTIONS\((\w+),(.*?)\n\)", re.S)


def held_names():
    with open(engine_function_names.TABLE) as table:
        return {engine: set(re.findall(r'"(\w+)"', body)) for engine, body in _ENTRY.findall(table.read())}


HELD = held_names()


def written(m, sql, source, target):
    """The text written at the default level and whether anything was noted; None for a call
    refused outright."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            texts = m.transpile(sql, read=source, write=target)
        except (m.TranspileError, m.GenerateError, m.ParseError):
            return None, True
    return " ".join(texts), bool(notes)


_CALL = re.compile(r"(?<![\w.\"`\]])([A-Za-z_][A-Za-z0-9_]*)\s*\(")


def heads(text):
    """The plain calls a written text makes: names before a parenthesis, not after a dot."""
    return {name.upper() for name in _CALL.findall(re.sub(r"'(?:[^']|'')*'", "''", text))}


# Words before a parenthesis that are no calls: clause keywords, types of a cast, and the names
# of a derived table's columns (`AS s(a)`), which the text search cannot tell from calls.
_NOT_CALLS = {"SELECT", "FROM", "WHERE", "JOIN", "GROUP", "FIRST", "LAST", "THEN", "ELSE", "LATERAL", "VARIADIC",
              "DECIMAL", "NUMERIC", "DATETIME", "VARCHAR", "CHAR", "PRIOR"}


def calls_not_listed(text, target):
    aliased = {name.upper() for name in re.findall(r"\bAS\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(", text, re.IGNORECASE)}
    return heads(text) - HELD[target] - function_catalogues.KEYWORD_FORMS - _NOT_CALLS - aliased


def test_the_held_names_are_the_engines_catalogues():
    """The table is what the engines' catalogues give now: a name an engine lacks is never
    listed, and a name it has is."""
    try:
        found = engine_function_names.catalogue()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    for engine in LISTED:
        assert set(found[engine]) == HELD[engine], (engine, sorted(set(found[engine]) ^ HELD[engine])[:20])


@pytest.mark.parametrize("target", LISTED)
@pytest.mark.parametrize("source", ["generic", "tsql", "oracle", "snowflake", "bigquery", "spark", "clickhouse",
                                    "trino", "teradata", "redshift", "mysql", "postgres", "duckdb", "sqlite"])
def test_a_made_up_function_is_noted_where_the_target_lacks_it(m, source, target):
    text, noted = written(m, "SELECT frobnicate_total(a, 2) FROM t", source, target)
    if source == target:
        assert text == "SELECT FROBNICATE_TOTAL(a, 2) FROM t" and not noted
    else:
        assert noted, text


@pytest.mark.parametrize("sql", ["SELECT myschema.frobnicate(a) FROM t", "SELECT db.myschema.frobnicate(a) FROM t"])
@pytest.mark.parametrize("target", LISTED)
def test_a_call_qualified_by_a_schema_is_a_users_own(m, sql, target):
    text, noted = written(m, sql, "tsql", target)
    assert "frobnicate(a)" in text and not noted


@pytest.mark.parametrize("target", LISTED)
def test_a_function_the_target_has_is_not_noted(m, target):
    # Each target's own spelling of a call another dialect reads as a plain call.
    own = {"duckdb": "LIST_SORT(a)", "postgres": "TO_HEX(i)", "mysql": "BIT_COUNT(i)", "sqlite": "HEX(s)"}[target]
    text, noted = written(m, f"SELECT {own} FROM t", "generic", target)
    assert not noted, text


def census(m, targets=LISTED):
    """Per target: every name of the module's tables called in every dialect, counted as the
    target's own (written without a note, every call on its list), noted or refused, or
    written without a note calling a name not on its list (a fault), with those names."""
    counts = {target: Counter() for target in targets}
    faults = {target: Counter() for target in targets}
    names = function_catalogues.function_names(m)
    for source in m.dialects():
        for name in names:
            sql = f"SELECT {name}(x) FROM t"
            for target in targets:
                if source == target:
                    continue
                text, noted = written(m, sql, source, target)
                if noted:
                    counts[target]["noted or refused"] += 1
                elif missing := calls_not_listed(text, target):
                    counts[target]["not listed, no note"] += 1
                    faults[target].update(missing)
                else:
                    counts[target]["the target's own"] += 1
    return counts, faults


if __name__ == "__main__":
    import _trelvane_sql

    counts, faults = census(_trelvane_sql)
    for target in LISTED:
        print(target, dict(counts[target]), faults[target].most_common(20))
