"""Each main source dialect's own syntax carried into every target: a text written without a
note reads back in its target as as many statements, and PostgreSQL's and DuckDB's own parsers
take theirs. A call that notes or refuses has said what it could not keep. The forms other
work mends are listed with what fails."""

import warnings

import pytest

from dialect_syntax_cases import BY_DIALECT
from engines import servers, target_parsers
from target_readback import TARGETS

PARSERS = ("postgres", "duckdb")

# (source, statement) -> the targets where the written text still fails, by the work that
# mends it: DDL and DML forms, and statements of another engine's storage, that the targets lack.
DDL_AND_DML = {
    ("tsql", "UPDATE t SET a = 1 OUTPUT inserted.a WHERE b = 2"): {"postgres", "duckdb"},
    ("tsql", "DELETE TOP (10) FROM t WHERE a = 1"): {"postgres", "duckdb"},
    ("snowflake", "CREATE TABLE t2 CLONE t"): {"postgres", "duckdb"},
    ("bigquery", "CREATE TABLE d.u (a INT64) OPTIONS (description = 'x')"): {"postgres"},
    ("snowflake", "SELECT $1, $2 FROM @stage"): {"postgres", "duckdb"},
    ("spark", "CREATE TABLE t (a INT, b STRING) USING DELTA PARTITIONED BY (b)"): {"postgres"},
    ("spark", "INSERT OVERWRITE TABLE t SELECT * FROM s"): {"postgres", "duckdb"},
    ("hive", "INSERT OVERWRITE TABLE t PARTITION (d = '2020') SELECT a, b FROM s"): {"postgres", "duckdb"},
    ("oracle", "MERGE INTO t USING s ON (t.a = s.a) WHEN MATCHED THEN UPDATE SET t.b = s.b"): {"duckdb"},
    ("redshift", "CREATE TABLE t (a INT ENCODE az64, b VARCHAR(10)) DISTSTYLE KEY DISTKEY (a) SORTKEY (b)"): {"postgres"},
    ("teradata", "CREATE MULTISET TABLE t, NO FALLBACK (a INTEGER, b VARCHAR(10)) PRIMARY INDEX (a)"):
        set(TARGETS) - {"teradata", "clickhouse"},
    ("clickhouse", "CREATE TABLE t (a UInt32, b String, c Nullable(Int64)) ENGINE = MergeTree ORDER BY a"): {"generic"},
    # BigQuery's PARTITION BY, storage that changes no row; Oracle's SYSDATE, a default that
    # DuckDB reads only in parentheses.
    ("bigquery", "CREATE TABLE d.t (a INT64, b STRING, c ARRAY<INT64>, s STRUCT<x INT64, y STRING>) PARTITION BY DATE(ts)"):
        {"postgres"},
    ("oracle", "CREATE TABLE t (id NUMBER GENERATED ALWAYS AS IDENTITY, s VARCHAR2(20) NOT NULL, d DATE DEFAULT SYSDATE)"):
        {"duckdb"},
}


def problem(m, source, sql, target):
    """None when the text holds in the target (or the call noted or refused), else what failed."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            texts = m.transpile(sql, read=source, write=target)
        except (m.TranspileError, m.GenerateError):
            return None
    if notes:
        return None
    for text in texts:
        try:
            read = m.parse(text, target)
        except m.ParseError as error:
            return f"{text!r} does not read back: {error}"
        if len(read) != 1:
            return f"{text!r} reads back as {len(read)} statements"
        if target in PARSERS:
            try:
                rejected = target_parsers.rejection(target, text)
            except servers.ServerUnavailable:
                continue
            if rejected:
                return f"{text!r} is rejected by {target}'s parser: {rejected}"
    return None


@pytest.mark.parametrize("source", sorted(BY_DIALECT))
def test_each_dialects_own_syntax_holds_in_every_target(m, source):
    wrong = []
    for sql in BY_DIALECT[source]:
        # The statement is the source's own: it reads and writes back in its dialect.
        assert m.transpile(sql, read=source, write=source), sql
        for target in TARGETS:
            if target in DDL_AND_DML.get((source, sql), ()):
                continue
            if found := problem(m, source, sql, target):
                wrong.append(f"{target}: {sql}: {found}")
    assert not wrong, "\n".join(wrong)


def test_the_listed_statements_are_in_the_tables():
    for source, sql in DDL_AND_DML:
        assert sql in BY_DIALECT[source], (source, sql)
