"""Every corpus query written in a dialect reads back and is written again as the very same
text: the dialect's own rewrites leave their output as it is."""

import glob
import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
# The benchmark's folder names that are not dialect names.
DIALECT_OF = {"mssql": "tsql"}
TARGETS = ["spark", "databricks", "hive", "presto", "trino", "athena", "bigquery"]


def corpus_queries():
    queries = []
    for path in sorted(glob.glob(os.path.join(CORPUS, "clickbench", "*", "queries.sql"))):
        system = os.path.basename(os.path.dirname(path))
        source = DIALECT_OF.get(system, system)
        queries += [(source, q) for q in open(path).read().splitlines() if q.strip()]
    for suite in ("tpch", "tpcds"):
        for path in sorted(glob.glob(os.path.join(CORPUS, suite, "*.sql"))):
            queries.append(("spark", open(path).read()))
    return queries


def quietly(call):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return call()


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", TARGETS)
def test_corpus_written_twice_is_stable(m, target):
    failures = []
    for source, query in corpus_queries():
        try:
            first = quietly(lambda: m.transpile(query, read=source, write=target))
        except (m.TranspileError, m.GenerateError, m.ParseError) as refusal:
            if str(refusal).startswith("Internal error"):
                failures.append((source, query[:80], str(refusal)))
            continue
        for text in first:
            try:
                again = quietly(lambda: m.transpile(text, read=target, write=target))
            except Exception as error:  # the dialect must read what it wrote
                failures.append((source, text[:200], f"{type(error).__name__}: {error}"))
                continue
            if again != [text]:
                failures.append((source, text[:300], again[0][:300] if again else ""))
    assert not failures, failures[:5]
