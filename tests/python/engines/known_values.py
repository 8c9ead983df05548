"""Calls of many dialects transpiled to each engine and run there, each held to the value it is
known to give: a target gives the value, refuses the case with the unsupported note its
transpile records, or is listed as an open fault. A listed fault that comes to give its value
fails until it is taken off the list, and so does a refusal that no longer happens. A case the
engine standing in for the dialect cannot run (MariaDB for MySQL 8) is held to the text the
dialect reads and to the engine's failing on it."""

import re

import pytest

from engines import compare, differential, session

TARGETS = session.WITH_DUCKDB
# Each engine is its own dialect's source engine.
SOURCE_ENGINE = {engine: engine for engine in TARGETS}


def databases(dataset):
    """The data set loaded on every engine of the value tables."""
    return differential.engine_databases(session, dataset, TARGETS)


# SQLite has no date type: its dates are texts, of which one at midnight is its date, as a
# timestamp at midnight is (the engine sweep reads them so too).
_MIDNIGHT = re.compile(r"^(\d{4}-\d\d-\d\d) 00:00:00$")


def _normal(value, exact_text, dateless=False):
    # Trailing blanks are the value itself where a case is about them.
    if exact_text and isinstance(value, str):
        return value
    if dateless and isinstance(value, str):
        value = _MIDNIGHT.sub(r"\1", value)
    return compare.normal_value(value)


def normal_rows(rows, exact_text=False, dateless=False):
    return [tuple(_normal(v, exact_text, dateless) for v in row) for row in rows]


def expected_rows(expected, exact_text=False, dateless=False):
    """The expected value as normalised rows: one value, a column of them or rows of them."""
    if not isinstance(expected, list):
        expected = [expected]
    return normal_rows((row if isinstance(row, tuple) else (row,) for row in expected), exact_text, dateless)


def _agrees(found, expected):
    return len(found) == len(expected) and all(compare.rows_agree(a, b) for a, b in zip(found, expected))


def outcome(m, databases, source, sql, expected, target, exact_text=False):
    """None when `target` gives the case's value, else ("refused", note) or ("fault", what it
    did instead)."""
    try:
        [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    except (m.TranspileError, m.GenerateError) as refusal:
        return "refused", str(refusal)
    try:
        found = normal_rows(databases[target].execute(text), exact_text, target == "sqlite")
    except Exception as error:
        return "fault", f"cannot run: {str(error).splitlines()[0]}"
    expected = expected_rows(expected, exact_text, target == "sqlite")
    return None if _agrees(found, expected) else ("fault", f"gives {found!r}")


def listed(refused, open_faults, source, sql, target):
    """What the tables say `target` does with a case: None where it gives the value."""
    if target in refused.get((source, sql), {}):
        return "refused", refused[source, sql][target]
    if target in open_faults.get((source, sql), {}):
        return "fault", open_faults[source, sql][target]
    return None


def _limited_outcome(m, databases, source, sql, target, text):
    """None when the case is written `text` and the engine fails on it, else what happened."""
    try:
        written = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    except (m.TranspileError, m.GenerateError) as refusal:
        return f"refused: {refusal}"
    if written != [text]:
        return f"written {written!r}, not {text!r}"
    try:
        databases[target].execute(text)
    except Exception:
        return None
    return "runs on the engine now: take it off the list of engine limits"


def wrong_outcomes(m, databases, cases, refused, open_faults, exact_text=False, engine_limits=None):
    """A line for each (case, target) whose outcome is not the listed one. `engine_limits` maps
    a case to {target: (the text the dialect reads, why the engine cannot run it)}."""
    wrong = []
    for source, sql, expected in cases:
        for target in TARGETS:
            limit = (engine_limits or {}).get((source, sql), {}).get(target)
            if limit:
                if found := _limited_outcome(m, databases, source, sql, target, limit[0]):
                    wrong.append(f"{target}: {sql}: {found} (listed as an engine limit: {limit[1]})")
                continue
            found = outcome(m, databases, source, sql, expected, target, exact_text)
            want = listed(refused, open_faults, source, sql, target)
            if found and found[1].startswith("Internal error"):
                wrong.append(f"{target}: {sql}: {found[1]}")
            # A fault's text is the engine's: only its being a fault is held to.
            elif found != want and not (found and want and found[0] == want[0] == "fault"):
                wrong.append(f"{target}: {sql}: {found or 'gives its value'} (listed: {want or 'its value'})")
    return wrong


def source_engine_mismatches(engine, cases, source, exact_text=False):
    """A line for each case of `source` whose expected value is not what `engine`, the source
    dialect's own engine, gives for it."""
    wrong = []
    for case_source, sql, expected in cases:
        if case_source != source:
            continue
        found = normal_rows(engine.execute(sql), exact_text)
        if found != expected_rows(expected, exact_text):
            wrong.append(f"{sql}: {found!r}")
    return wrong


def engine_value_tests(table, cases, refused, source_engine, exact_text=False, engine_limits=None):
    """What every table of cases runs, for a test module to take as its own names: the table's
    databases on the engines (a module fixture named `value_table`), each translation held to
    the source's value on every engine, and each expected value to the source engine's own."""

    @pytest.fixture(scope="module")
    def value_table():
        return databases(table)

    @pytest.mark.parametrize("source", sorted({case[0] for case in cases}))
    def test_translations_give_the_source_value_on_every_engine(m, value_table, source):
        chosen = [case for case in cases if case[0] == source]
        wrong = wrong_outcomes(m, value_table, chosen, refused, {}, exact_text, engine_limits)
        assert not wrong, "\n".join(wrong)

    @pytest.mark.parametrize("source", sorted({case[0] for case in cases} & set(source_engine)))
    def test_the_expected_values_are_the_source_engines_own(value_table, source):
        wrong = source_engine_mismatches(value_table[source_engine[source]], cases, source, exact_text)
        assert not wrong, "\n".join(wrong)

    return (value_table, test_translations_give_the_source_value_on_every_engine,
            test_the_expected_values_are_the_source_engines_own)
