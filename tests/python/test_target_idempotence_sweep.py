"""Every corpus query written for PostgreSQL, MySQL, SQLite or their variants reads back in
that dialect and is written again as the same text: the targets' own rewrites leave their
output alone."""

import glob
import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
DIALECT_OF = {"mssql": "tsql"}

# Round trips that change for reasons outside the targets' rewrites: T-SQL's DATEPART(minute, x)
# reaches Doris as a unit that reads back as a quoted name; TiDB reads its own LOCATE back as
# STRPOS.
KNOWN = {
    ("doris", "clickbench/mssql#19"),
    ("tidb", "clickbench/mssql#29"),
}


def queries():
    bench = os.path.join(CORPUS, "clickbench")
    for system in sorted(os.listdir(bench)) if os.path.isdir(bench) else []:
        path = os.path.join(bench, system, "queries.sql")
        if os.path.exists(path):
            lines = [q for q in open(path).read().splitlines() if q.strip()]
            for i, query in enumerate(lines):
                yield f"clickbench/{system}#{i + 1}", DIALECT_OF.get(system, system), query
    for suite in ("tpch", "tpcds"):
        for path in sorted(glob.glob(os.path.join(CORPUS, suite, "*.sql"))):
            yield f"{suite}/{os.path.basename(path)}", "spark", open(path).read()


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", ["postgres", "mysql", "sqlite", "risingwave", "materialize", "cockroachdb",
                                    "tidb", "doris", "starrocks"])
def test_corpus_round_trips_in_the_target(m, target):
    failures = []
    for name, source, query in queries():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                once = m.transpile(query, read=source, write=target)
            except (m.TranspileError, m.GenerateError) as refusal:
                if str(refusal).startswith("Internal error"):
                    failures.append((name, str(refusal)))
                continue
            try:
                twice = m.transpile(";\n".join(once), read=target, write=target)
            except m.ParseError as error:
                twice = str(error)
        if (twice != once) != ((target, name) in KNOWN):
            failures.append((name, once, twice))
    assert not failures, failures[:3]
