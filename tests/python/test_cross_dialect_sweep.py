"""Every corpus statement (the ClickBench queries and create.sql scripts in their own dialects,
TPC-H and TPC-DS in Spark) written for every target either reads back in that target with as
many statements as were written, or is noted (warn warns) or refused cleanly: never an
internal error, never text the target cannot read with nothing said about it.

Run as a script, it prints per target how many outputs were noted, refused, read back and not
read back, which shows whether a note has become the easy way out:

    PYTHONPATH=build/binding python tests/python/test_cross_dialect_sweep.py
"""

import glob
import os
import sys
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "corpus")
DIALECT_OF = {"mssql": "tsql", "postgresql": "postgres"}
TARGETS = ["athena", "bigquery", "clickhouse", "cockroachdb", "datafusion", "databricks", "doris", "dremio", "drill",
           "druid", "duckdb", "dune", "exasol", "fabric", "generic", "hana", "hive", "materialize", "mysql", "oracle",
           "postgres", "presto", "redshift", "risingwave", "singlestore", "snowflake", "solr", "spark", "sqlite",
           "starrocks", "tableau", "teradata", "tidb", "trino", "tsql", "vertica"]

KNOWN = set()


def read(path):
    with open(path) as f:
        return f.read()


def statements():
    bench = os.path.join(CORPUS, "clickbench")
    for system in sorted(os.listdir(bench)):
        dialect = DIALECT_OF.get(system, system)
        queries = os.path.join(bench, system, "queries.sql")
        if os.path.exists(queries):
            for i, query in enumerate(q for q in read(queries).splitlines() if q.strip()):
                yield f"cb/{system}#{i + 1}", dialect, query
        create = os.path.join(bench, system, "create.sql")
        if os.path.exists(create):
            yield f"cb/{system}/create", dialect, read(create)
    for suite in ("tpch", "tpcds"):
        for path in sorted(glob.glob(os.path.join(CORPUS, suite, "*.sql"))):
            yield f"{suite}/{os.path.basename(path)}", "spark", read(path)


def outcome(m, sql, source, target):
    """("noted" | "refused" | "read back", None) or ("not read back" | "internal", what failed)."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            written = m.transpile(sql, read=source, write=target, unsupported_level="warn")
        except (m.TranspileError, m.GenerateError) as refusal:
            return ("internal", str(refusal)) if str(refusal).startswith("Internal") else ("refused", None)
    if notes:
        return "noted", None
    # Each text is one statement of the target, and all of them together read as many.
    for text in written:
        try:
            read_back = len(m.parse(text, target))
        except m.ParseError as error:
            return "not read back", f"{error}\n{text}"
        if read_back != 1:
            return "not read back", f"one written statement reads back as {read_back}:\n{text}"
    return "read back", None


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", TARGETS)
def test_the_corpus_is_written_for_the_target_or_noted(m, target):
    failures = []
    for name, source, sql in statements():
        kind, failed = outcome(m, sql, source, target)
        if (failed is not None) != ((name, target) in KNOWN):
            failures.append((name, source, failed))
    assert failures == []


def main():
    import _trelvane_sql as m

    totals = {}
    for target in TARGETS:
        counts = {}
        for name, source, sql in statements():
            kind, _ = outcome(m, sql, source, target)
            counts[kind] = counts.get(kind, 0) + 1
            totals[kind] = totals.get(kind, 0) + 1
        print(target, " ".join(f"{k}={v}" for k, v in sorted(counts.items())))
    print("all", " ".join(f"{k}={v}" for k, v in sorted(totals.items())))


if __name__ == "__main__":
    sys.exit(main())
