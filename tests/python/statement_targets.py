"""Shared by the tables of statements translated into targets that may lack them: a text
written without a note must read back in its target as the same statements, and PostgreSQL's
and DuckDB's own parsers must take it; a form the target lacks is noted at the default level
and refused at "raise"."""

import pytest

import _trelvane_sql as m
from engines import servers, target_parsers
from transpiled import written_and_notes

ORACLE_TARGETS = ("postgres", "duckdb")


def oracle_rejection(target, text):
    """The target parser's message for a text it does not take; None where it takes it or no
    parser runs here for the target."""
    if target not in ORACLE_TARGETS:
        return None
    try:
        return target_parsers.rejection(target, text)
    except servers.ServerUnavailable:
        return None


def assert_written(source, target, sql, expected):
    """Written as `expected` (a text, or a list of texts where the target takes the form only in
    several statements) without a note, each read back in the target as one statement that
    reads as the text again, and taken by the target's own parser."""
    expected = expected if isinstance(expected, list) else [expected]
    texts, notes = written_and_notes(source, target, sql)
    assert (texts, notes) == (expected, []), (source, target, sql)
    for text in expected:
        [read] = m.parse(text, target)
        assert m.transpile(text, read=target, write=target) == [text], (target, text)
        assert read == m.parse_one(m.transpile(text, read=target, write=target)[0], read=target)
        assert oracle_rejection(target, text) is None, (target, text)


def assert_noted(source, target, sql, note):
    """Written with a note that holds `note` at the default level, refused at "raise" (by the
    first note the statement meets)."""
    texts, notes = written_and_notes(source, target, sql)
    assert texts and any(note in n for n in notes), (source, target, sql, notes)
    with pytest.raises((m.TranspileError, m.GenerateError)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
