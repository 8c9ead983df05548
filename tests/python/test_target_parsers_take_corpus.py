"""Every corpus statement written into PostgreSQL, DuckDB, MySQL or SQLite without a note is taken by that
target's own parser, which is stricter than the module's readers. The inputs are those of the
cross-dialect sweep (ClickBench in each system's dialect, TPC-H and TPC-DS in Spark), and also
the TPC-H and TPC-DS queries read as every other dialect that reads them. An output with a note
or a refusal says what it lacks; only the texts written with nothing said are judged.

Run as a script, it prints per target and source how many outputs the parser took, rejected,
and how many were noted or refused:

    PYTHONPATH=build/binding python tests/python/test_target_parsers_take_corpus.py
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from engines import target_parsers  # noqa: E402
from test_cross_dialect_sweep import CORPUS, TARGETS, statements  # noqa: E402

ORACLE_TARGETS = ["postgres", "duckdb", "mysql", "sqlite"]


def inputs():
    """(entry, source dialect, SQL): the sweep's statements, then the TPC-H and TPC-DS queries as
    every other dialect reads them."""
    import _trelvane_sql as m

    benchmark = []
    for name, source, sql in statements():
        yield name, source, sql
        if name.startswith(("tpch/", "tpcds/")):
            benchmark.append((name, sql))
    for source in TARGETS:
        if source == "spark":
            continue
        for name, sql in benchmark:
            try:
                m.parse(sql, source)
            except m.ParseError:
                continue
            yield name, source, sql


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", ORACLE_TARGETS)
def test_the_target_parser_takes_every_corpus_text_written_without_a_note(m, target):
    if not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not available")
    failures = []
    for name, source, sql in inputs():
        kind, failed = target_parsers.outcome(m, source, sql, target)
        if failed is not None:
            failures.append((name, source, failed))
    assert failures == []


def main():
    import _trelvane_sql as m

    verbose = "-v" in sys.argv
    for target in [t for t in ORACLE_TARGETS if t in sys.argv] or ORACLE_TARGETS:
        totals = {}
        by_source = {}
        for name, source, sql in inputs():
            kind, failed = target_parsers.outcome(m, source, sql, target)
            totals[kind] = totals.get(kind, 0) + 1
            counts = by_source.setdefault(source, {})
            counts[kind] = counts.get(kind, 0) + 1
            if failed and verbose:
                print(f"--- {target} {source} {name}: {failed}")
        for source, counts in sorted(by_source.items()):
            print(target, source, " ".join(f"{k}={v}" for k, v in sorted(counts.items())))
        print(target, "all", " ".join(f"{k}={v}" for k, v in sorted(totals.items())))


if __name__ == "__main__":
    sys.exit(main())
