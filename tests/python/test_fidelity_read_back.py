"""Forms read and written back in their own dialect keep what they say: the text written reads
back to the same tree, and a form the dialect rejects stays an error."""

import pytest

# (dialect, SQL, the text written back in the same dialect).
KEPT = [
    ("sqlite", "SELECT group_concat(x, ':') FROM t", "SELECT GROUP_CONCAT(x, ':') FROM t"),
    ("sqlite", "SELECT group_concat(x || 'a', ':') FROM t", "SELECT GROUP_CONCAT(x || 'a', ':') FROM t"),
]

# (dialect, SQL, the start of the error).
REJECTED = [
    # SQLite: "DISTINCT aggregates must have exactly one argument".
    ("sqlite", "SELECT group_concat(DISTINCT x, ':') FROM t", "Parse error"),
    ("sqlite", "SELECT group_concat(x, ':', 'y') FROM t", "Parse error"),
]


@pytest.mark.parametrize("dialect, sql, written", KEPT)
def test_forms_are_written_back_as_read(m, dialect, sql, written):
    assert m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise") == [written]
    assert m.transpile(written, read=dialect, write=dialect, unsupported_level="raise") == [written]
    assert [t.to_dict() for t in m.parse(written, read=dialect)] == [t.to_dict() for t in m.parse(sql, read=dialect)]


@pytest.mark.parametrize("dialect, sql, error", REJECTED)
def test_forms_the_dialect_rejects_stay_errors(m, dialect, sql, error):
    with pytest.raises(m.ParseError if error == "Parse error" else m.TranspileError) as raised:
        m.transpile(sql, read=dialect, write=dialect)
    assert str(raised.value).startswith(error)
