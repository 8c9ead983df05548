"""Shared by the tables of transpile cases: the text one statement is written as, or "!" and
the message of the TranspileError the call raised."""

import _trelvane_sql as m


def written(source, target, sql, level=None):
    kwargs = {"unsupported_level": level} if level else {}
    try:
        return m.transpile(sql, source, target, **kwargs)[0]
    except m.TranspileError as error:
        return "!" + str(error)


def check(rows):
    """Rows of (source, target, SQL, expected[, level])."""
    for row in rows:
        source, target, sql, expected = row[:4]
        level = row[4] if len(row) > 4 else None
        assert written(source, target, sql, level) == expected, (source, target, sql, level)
