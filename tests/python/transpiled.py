"""Shared by the tables of transpile cases: the text one statement is written as, or "!" and
the message of the TranspileError (or, for a writer's note, GenerateError) the call raised."""

import re
import warnings

import pytest

import _trelvane_sql as m


def written(source, target, sql, level=None):
    kwargs = {"unsupported_level": level} if level else {}
    try:
        return m.transpile(sql, source, target, **kwargs)[0]
    except (m.TranspileError, m.GenerateError) as error:
        return "!" + str(error)


def written_and_notes(source, target, sql):
    """The texts transpile writes at the default level, and the notes it warns."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        texts = m.transpile(sql, read=source, write=target)
    return texts, [str(note.message) for note in notes]


def check(rows):
    """Rows of (source, target, SQL, expected[, level])."""
    for row in rows:
        source, target, sql, expected = row[:4]
        level = row[4] if len(row) > 4 else None
        assert written(source, target, sql, level) == expected, (source, target, sql, level)


def target_name(target):
    """The dialect's name as a note says it."""
    return {"postgres": "postgresql"}.get(target, target)


def note(feature, target):
    return f"Unsupported: {feature} is not supported in {target_name(target)}"


def assert_noted(source, target, sql, feature):
    """The transpile raises exactly the note of `feature` for `target`."""
    with pytest.raises(m.TranspileError, match=f"^{re.escape(note(feature, target))}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def assert_written_by_name_and_noted(source, target, sql, function):
    """The call is written by its name, noted at the default level and refused at "raise"."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write=target)
    assert f"{function}(" in text.upper(), (target, text)
    assert f"{function} is not supported in {target_name(target)}" in [str(w.message) for w in caught], target
    with pytest.raises(m.TranspileError):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def unnoted_texts(source, sql):
    """(target, text) for each target that writes the statement without a note."""
    for target in m.dialects():
        try:
            texts, notes = written_and_notes(source, target, sql)
        except m.TranspileError:
            continue
        if not notes:
            yield target, texts[0]


def read_back_fault(target, text):
    """None when the target's reader (and its own parser, where the tests have one) takes the
    text; else what went wrong."""
    from engines import target_parsers

    try:
        m.parse(text, dialect=target)
    except m.ParseError as error:
        return f"{target} does not read back {text}: {error}"
    if target in ("postgres", "duckdb") and target_parsers.available(target):
        if rejection := target_parsers.rejection(target, text):
            return f"{target}'s parser rejects {text}: {rejection}"
    return None
