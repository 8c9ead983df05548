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

# Round trips that change for reasons outside the targets' rewrites: SingleStore and TiDB write
# CHARINDEX(sub, s) as INSTR(s, sub), which they read as a string position and write as LOCATE.
KNOWN = {("singlestore", "clickbench/mssql#29"), ("tidb", "clickbench/mssql#29")}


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


# Interval amounts that a rewrite builds as numbers are written as numbers where the target's
# INTERVAL reads one (DuckDB, BigQuery, the generic dialect, MySQL's family, which rounds where a
# text is read up to its first non-digit), and elsewhere as the text the target's reader keeps of a
# number amount. The readers keep INTERVAL 2 MONTH's amount as the text '2', so the number form is
# written back as that text: the last column, where it differs.
INTERVAL_AMOUNTS = [
    ("bigquery", "duckdb", "SELECT DATE_SUB(d, INTERVAL 2 MONTH) FROM t", "SELECT CAST(d - INTERVAL 2 MONTH AS DATE) FROM t",
     "SELECT CAST(d - INTERVAL '2' MONTH AS DATE) FROM t"),
    ("presto", "duckdb", "SELECT DATE_ADD('day', 1, d) FROM t", "SELECT d + INTERVAL 1 DAY FROM t",
     "SELECT d + INTERVAL '1' DAY FROM t"),
    ("tsql", "duckdb", "SELECT DATEADD(day, 3, d) FROM t", "SELECT d + INTERVAL 3 DAY FROM t",
     "SELECT d + INTERVAL '3' DAY FROM t"),
    ("snowflake", "duckdb", "SELECT TIME_SLICE(t, 15, 'MINUTE') FROM x", "SELECT TIME_BUCKET(INTERVAL 15 MINUTE, t) FROM x",
     "SELECT TIME_BUCKET(INTERVAL '15' MINUTE, t) FROM x"),
    ("mysql", "duckdb", "SELECT d + INTERVAL 1 DAY FROM t", "SELECT d + INTERVAL '1' DAY FROM t"),
    ("mysql", "bigquery", "SELECT DATE_ADD(d, INTERVAL 2 HOUR) FROM t",
     "SELECT DATETIME_ADD(CAST(d AS DATETIME), INTERVAL 2 HOUR) FROM t",
     "SELECT DATETIME_ADD(CAST(d AS DATETIME), INTERVAL '2' HOUR) FROM t"),
    ("presto", "bigquery", "SELECT DATE_ADD('day', 1, d) FROM t", "SELECT DATE_ADD(d, INTERVAL 1 DAY) FROM t",
     "SELECT DATE_ADD(d, INTERVAL '1' DAY) FROM t"),
    ("bigquery", "bigquery", "SELECT TIMESTAMP_SUB(t, INTERVAL 1 HOUR) FROM x",
     "SELECT TIMESTAMP_SUB(t, INTERVAL '1' HOUR) FROM x"),
    ("mysql", "spark", "SELECT d + INTERVAL 1 DAY FROM t", "SELECT d + INTERVAL '1' DAY FROM t"),
    ("bigquery", "hive", "SELECT TIMESTAMP_SUB(t, INTERVAL 1 HOUR) FROM x", "SELECT t - INTERVAL '1' HOUR FROM x"),
    ("mysql", "clickhouse", "SELECT d + INTERVAL 1 DAY FROM t", "SELECT d + INTERVAL '1' DAY FROM t"),
    ("mysql", "drill", "SELECT DATE_ADD(d, INTERVAL 1 DAY) FROM t", "SELECT DATE_ADD(d, INTERVAL '1' DAY) FROM t"),
    ("mysql", "generic", "SELECT d + INTERVAL 1 DAY FROM t", "SELECT d + INTERVAL '1' DAY FROM t"),
    # The generic reader splits a unit out of an interval's text.
    ("mysql", "generic", "SELECT INTERVAL '1 DAY'", "SELECT INTERVAL '1' DAY"),
    ("postgres", "generic", "SELECT INTERVAL '-1.5 hours'", "SELECT INTERVAL '-1.5' HOURS"),
    ("postgres", "generic", "SELECT INTERVAL '1 day 2 hours'", "SELECT INTERVAL '1 day 2 hours'"),
    # PostgreSQL reads an interval only from text, the unit inside it.
    ("mysql", "postgres", "SELECT d + INTERVAL 1 DAY FROM t", "SELECT d + INTERVAL '1 DAY' FROM t"),
    ("tsql", "mysql", "SELECT DATEADD(day, 3, d) FROM t", "SELECT DATE_ADD(d, INTERVAL 3 DAY) FROM t"),
    ("presto", "starrocks", "SELECT DATE_ADD('day', 1, d) FROM t", "SELECT DATE_ADD(d, INTERVAL 1 DAY) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, text, again", [row if len(row) == 5 else (*row, row[3]) for row in INTERVAL_AMOUNTS])
def test_interval_amounts_read_back_as_written(m, source, target, sql, text, again):
    assert m.transpile(sql, read=source, write=target) == [text]
    assert m.transpile(text, read=target, write=target) == [again]
    assert m.transpile(again, read=target, write=target) == [again]
