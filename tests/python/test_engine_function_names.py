"""The functions each target has, as the module holds them (for the engines the tests start,
made from their catalogues by dev/engine_function_names.py; for the other dialects, from their
documentation, in library/core/dialect_function_names.inc), and the note a call gets where its
target has no function of the name: a made-up function and every function the module's tables
know, read in every dialect and written into every target, is either one the target has or noted.
A call qualified by a schema is a user's own function and is written as read.

Run as a script, it prints per target how many of the calls (every name in every source) were
the target's own, noted or refused, or written unnoted by a name not on the target's list:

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

import dialect_function_names  # noqa: E402
import engine_function_names  # noqa: E402

LISTED = ("duckdb", "postgres", "mysql", "sqlite")


def held_names():
    """Each target's names by the module's name of the dialect, a base's names included."""
    held = dialect_function_names.engine_lists()
    with open(dialect_function_names.TABLE) as table:
        documented = dialect_function_names.resolved(table.read())
    held.update({dialect.lower(): names for dialect, names in documented.items()
                 if dialect not in dialect_function_names.ENGINE_BASES})
    return held


HELD = held_names()
# Every target but generic, which stands for no engine and has no list.
ALL_LISTED = tuple(sorted(HELD))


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


# Words before a parenthesis that are no calls: clause keywords (T-SQL's APPLY, Snowflake's
# TABLE), types of a cast, and the names of a derived table's columns (`AS s(a)`, `TABLE(x) u(a)`),
# which the text search cannot tell from calls.
_NOT_CALLS = {"SELECT", "FROM", "WHERE", "JOIN", "GROUP", "FIRST", "LAST", "THEN", "ELSE", "LATERAL", "VARIADIC",
              "DECIMAL", "NUMERIC", "DATETIME", "VARCHAR", "CHAR", "PRIOR", "TABLE", "APPLY"}


def calls_not_listed(text, target):
    aliased = {name.upper() for name in re.findall(r"(?:\bAS|\))\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(", text, re.IGNORECASE)}
    return (heads(text) - HELD[target] - function_catalogues.KEYWORD_FORMS - _NOT_CALLS - aliased
            - _UNCATALOGUED.get(target, set()))

# Functions an engine runs though its catalogue lacks them: MariaDB's RANDOM_BYTES (a random
# UUID's bytes, run on the engine by the DDL defaults test).
_UNCATALOGUED = {"mysql": {"RANDOM_BYTES"}}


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
@pytest.mark.parametrize("target", ALL_LISTED)
def test_a_call_qualified_by_a_schema_is_a_users_own(m, sql, target):
    text, noted = written(m, sql, "tsql", target)
    assert "frobnicate(a)" in text and not noted


# Each target's own spelling of a call another dialect reads as a plain call; a dialect on
# another's engine has that one's functions (its base's) and its own.
OWN_CALLS = [
    ("duckdb", "LIST_SORT(a)"), ("postgres", "TO_HEX(i)"), ("mysql", "BIT_COUNT(i)"), ("sqlite", "HEX(s)"),
    ("athena", "WORD_STEM(s)"), ("bigquery", "FARM_FINGERPRINT(s)"), ("clickhouse", "cityHash64(s)"),
    ("cockroachdb", "UNIQUE_ROWID()"), ("databricks", "AI_SUMMARIZE(s)"), ("databricks", "SENTENCES(s)"),
    ("datafusion", "ARROW_TYPEOF(s)"), ("doris", "BITMAP_HASH(s)"), ("dremio", "REPEATSTR(s, 2)"),
    ("drill", "KVGEN(s)"), ("druid", "TIME_FLOOR(t, 'P1D')"), ("dune", "VARBINARY_LENGTH(b)"),
    ("dune", "WORD_STEM(s)"), ("exasol", "HASH_TIGER(s)"), ("fabric", "QUOTENAME(s)"), ("hana", "HEXTOBIN(s)"),
    ("hive", "SENTENCES(s)"), ("materialize", "MZ_NOW()"), ("oracle", "SYS_GUID()"), ("presto", "FNV1A_64(b)"),
    ("redshift", "FNV_HASH(s)"), ("risingwave", "PROCTIME()"), ("singlestore", "JSON_EXTRACT_STRING(j, 'a')"),
    ("snowflake", "STRTOK(s)"), ("solr", "POWER(x, 2)"), ("spark", "SENTENCES(s)"), ("starrocks", "DICT_MAPPING(s)"),
    ("tableau", "ZN(x)"), ("teradata", "HASHROW(a)"), ("tidb", "TIDB_VERSION()"), ("tidb", "BIT_COUNT(i)"),
    ("trino", "WORD_STEM(s)"), ("tsql", "QUOTENAME(s)"), ("vertica", "RANDOMINT(5)"),
]


@pytest.mark.parametrize("target, own", OWN_CALLS)
def test_a_function_the_target_has_is_not_noted(m, target, own):
    text, noted = written(m, f"SELECT {own} FROM t", "generic", target)
    assert not noted, text


def test_a_name_only_the_derived_dialect_adds_is_noted_on_its_base(m):
    # Databricks's and Dune's own functions are not Spark's or Trino's; TiDB's are not MySQL's.
    for own, base in [("AI_SUMMARIZE(s)", "spark"), ("VARBINARY_LENGTH(b)", "trino"), ("TIDB_VERSION()", "mysql")]:
        text, noted = written(m, f"SELECT {own} FROM t", "generic", base)
        assert noted, text


@pytest.fixture(scope="module")
def sampled_calls(m):
    """A made-up function read in every dialect, and every name of the module's tables read once,
    its source rotating over the dialects."""
    dialects = m.dialects()
    calls = [("SELECT frobnicate_total(a, 2) FROM t", source) for source in dialects]
    names = sorted(function_catalogues.function_names(m))
    return calls + [(f"SELECT {name}(x) FROM t", dialects[i % len(dialects)]) for i, name in enumerate(names)]


@pytest.mark.parametrize("target", ALL_LISTED)
def test_every_call_written_is_the_targets_own_or_noted(m, sampled_calls, target):
    unlisted = {}
    for sql, source in sampled_calls:
        if source == target:
            continue
        text, noted = written(m, sql, source, target)
        if not noted and (missing := calls_not_listed(text, target)):
            unlisted[source, sql] = (text, sorted(missing))
    assert not unlisted, list(unlisted.items())[:10]


def census(m, targets=ALL_LISTED):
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
    for target in ALL_LISTED:
        print(f"{target:12} listed {len(HELD[target]):5}", dict(counts[target]), faults[target].most_common(20))
