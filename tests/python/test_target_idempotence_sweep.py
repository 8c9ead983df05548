"""Every corpus query transpiles from its own dialect to each target without an internal
error, and what it is written as reads back in the target and is written again as the same
text: the targets' own rewrites leave their output alone. (Spark, Databricks, Hive, the Presto
family, BigQuery, T-SQL, Fabric, DuckDB and Snowflake have sweeps of their own.)"""

import glob
import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
DIALECT_OF = {"mssql": "tsql"}

# Round trips that change for reasons outside the targets' rewrites (none known today).
KNOWN = set()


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
                                    "tidb", "doris", "starrocks", "singlestore", "generic", "redshift", "oracle",
                                    "clickhouse", "teradata", "druid", "solr", "tableau", "dune", "drill", "dremio",
                                    "exasol", "datafusion", "hana", "vertica"])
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
