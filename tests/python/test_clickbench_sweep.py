"""Every ClickBench query, read in its own system's dialect, transpiles to every dialect
without an internal error or a crash: the answer is SQL text or a refusal."""

import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "clickbench")
# The benchmark's folder names that are not dialect names.
DIALECT_OF = {"mssql": "tsql"}


def systems():
    if not os.path.isdir(CORPUS):
        return []
    return sorted(s for s in os.listdir(CORPUS) if os.path.exists(os.path.join(CORPUS, s, "queries.sql")))


@pytest.mark.skipif(not systems(), reason="the ClickBench corpus is not beside the repository")
@pytest.mark.parametrize("system", systems())
def test_clickbench_queries_transpile_to_every_dialect(m, system, recwarn):
    source = DIALECT_OF.get(system, system)
    queries = [q for q in open(os.path.join(CORPUS, system, "queries.sql")).read().splitlines() if q.strip()]
    assert len(queries) == 43
    failures = []
    for query in queries:
        for target in m.dialects():
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    texts = m.transpile(query, read=source, write=target)
                assert len(texts) == 1 and texts[0]
                # A construct the writer could not express is a refusal, never a comment.
                if "/* unsupported" in texts[0]:
                    failures.append((target, query, texts[0]))
            except (m.TranspileError, m.GenerateError) as refusal:
                if str(refusal).startswith("Internal error"):
                    failures.append((target, query, str(refusal)))
            except Exception as error:  # anything else is a fault
                failures.append((target, query, f"{type(error).__name__}: {error}"))
    assert not failures, failures[:5]
