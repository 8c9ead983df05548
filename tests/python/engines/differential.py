"""One query, transpiled from its own dialect to each engine's dialect, run there, and the
results held against each other. A target may refuse a query only where the caller lists that
refusal with its reason (a true limit of the target); any other refusal, a listed refusal that
no longer happens, an engine error and a disagreement fail the test."""

import pytest

from engines import compare, query_shape, servers


def _transpile(m, sql, read, target):
    try:
        [text] = m.transpile(sql, read=read, write=target, unsupported_level="raise")
        return text, None
    except (m.TranspileError, m.GenerateError) as refusal:
        return None, refusal


def agreed_rows(m, sql, read, databases, refusals=None):
    """The normalised rows every engine that was given SQL agrees on (those of the first
    engine in name order); `refusals` maps targets expected to refuse the query to why."""
    refusals = refusals or {}
    shape = query_shape.shape_of(m, sql, read)
    results = {}
    for name, database in sorted(databases.items()):
        text, refusal = _transpile(m, sql, read, name)
        if refusal is not None:
            if str(refusal).startswith("Internal error"):
                pytest.fail(f"{name}: {refusal}")
            if name not in refusals:
                pytest.fail(f"{name} refused the query: {refusal}")
            continue
        if name in refusals:
            pytest.fail(f"{name} no longer refuses the query (listed: {refusals[name]}):\n{text}")
        try:
            rows = database.execute(text)
        except Exception as error:
            pytest.fail(f"{name} could not run the transpiled query: {error}\n{text}")
        results[name] = (compare.normal_rows(rows), text)
    names = sorted(results)
    for other in names[1:]:
        difference = compare.first_difference(results[names[0]][0], results[other][0], shape)
        if difference:
            pytest.fail(f"{names[0]} and {other} disagree: {difference}\n"
                        f"{names[0]}: {results[names[0]][1]}\n{other}: {results[other][1]}")
    return results[names[0]][0] if names else None


def engine_databases(session, dataset, engines=None):
    try:
        return session.databases(dataset, *([engines] if engines else []))
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
