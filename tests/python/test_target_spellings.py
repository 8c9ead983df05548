"""Calls and FROM entries a target has no spelling for, written in the target's own terms
(the ClickBench engine runs show the rows agree)."""

import pytest

from engines import servers
from transpiled import check

ROWS = [
    # MySQL has no DATE_TRUNC: the finer fields are zeroed by DATE_FORMAT and read back.
    ("postgres", "mysql", "SELECT DATE_TRUNC('minute', t), DATE_TRUNC('hour', t), DATE_TRUNC('second', t) FROM x",
     "SELECT CAST(DATE_FORMAT(t, '%Y-%m-%d %H:%i:00') AS DATETIME), CAST(DATE_FORMAT(t, '%Y-%m-%d %H:00:00') AS "
     "DATETIME), CAST(DATE_FORMAT(t, '%Y-%m-%d %T') AS DATETIME) FROM x"),
    # PostgreSQL's cut to a day or longer is a timestamp, MySQL's a DATE.
    ("postgres", "mysql", "SELECT DATE_TRUNC('day', t), DATE_TRUNC('month', t), DATE_TRUNC('year', t) FROM x",
     "SELECT TIMESTAMP(DATE(t)), TIMESTAMP(CAST(DATE_FORMAT(t, '%Y-%m-01') AS DATE)), "
     "TIMESTAMP(CAST(DATE_FORMAT(t, '%Y-01-01') AS DATE)) FROM x"),
    ("postgres", "mysql", "SELECT DATE_TRUNC('quarter', t) FROM x",
     "SELECT TIMESTAMP(MAKEDATE(YEAR(t), 1) + INTERVAL (QUARTER(t) - 1) QUARTER) FROM x"),
    # DuckDB's STRLEN and OCTET_LENGTH count bytes.
    ("duckdb", "mysql", "SELECT STRLEN(a) FROM t", "SELECT LENGTH(a) FROM t"),
    ("duckdb", "postgres", "SELECT STRLEN(a) FROM t", "SELECT OCTET_LENGTH(a) FROM t"),
    ("duckdb", "sqlite", "SELECT STRLEN(a) FROM t", "SELECT LENGTH(CAST(a AS BLOB)) FROM t"),
    ("snowflake", "sqlite", "SELECT OCTET_LENGTH(a) FROM t", "SELECT LENGTH(CAST(a AS BLOB)) FROM t"),
    # A literal's type is known: DuckDB is given the length of that type alone.
    ("tsql", "duckdb", "SELECT DATALENGTH('ab  ')", "SELECT STRLEN('ab  ')"),
    ("sqlite", "duckdb", "SELECT length(x'00ff'), length('ab')", "SELECT OCTET_LENGTH(UNHEX('00ff')), LENGTH('ab')"),
    ("datafusion", "mysql", "SELECT TO_TIMESTAMP_SECONDS(t) FROM x", "SELECT FROM_UNIXTIME(t) FROM x"),
    ("tsql", "mysql", "SELECT DATEPART(minute, t) FROM x", "SELECT EXTRACT(MINUTE FROM t) FROM x"),
    ("postgres", "mysql", "SELECT DATE_PART('hour', t) FROM x", "SELECT EXTRACT(HOUR FROM t) FROM x"),
    # PostgreSQL has no IF function.
    ("sqlite", "postgres", "SELECT IIF(a > 0, 'x', b) FROM t", "SELECT CASE WHEN a > 0 THEN 'x' ELSE b END FROM t"),
    ("mysql", "postgres", "SELECT IF(a > 0, 1, 2) FROM t", "SELECT CASE WHEN a > 0 THEN 1 ELSE 2 END FROM t"),
    # MySQL and PostgreSQL 15 need a name for every derived table, nested or joined.
    ("sqlite", "mysql", "SELECT * FROM (SELECT a FROM (SELECT a FROM t)) WHERE a > 1",
     "SELECT * FROM (SELECT a FROM (SELECT a FROM t) AS _q_0) AS _q_0 WHERE a > 1"),
    ("sqlite", "postgres", "SELECT * FROM t JOIN (SELECT a FROM u) ON t.a = 1",
     "SELECT * FROM t JOIN (SELECT a FROM u) AS _q_0 ON t.a = 1"),
    ("sqlite", "mysql", "SELECT * FROM (SELECT a FROM t) AS x", "SELECT * FROM (SELECT a FROM t) AS x"),
]

def test_calls_and_derived_tables_are_written_in_the_targets_terms():
    check(ROWS)


# DuckDB's OCTET_LENGTH reads BLOBs alone and its STRLEN texts alone: another dialect's byte
# length of a value of unknown type asks DuckDB for the value's type, and counts exactly.
BYTE_LENGTHS = [
    ("mysql", "SELECT LENGTH(x), LENGTH(b), LENGTH(n) FROM t"),
    ("clickhouse", "SELECT length(x), length(b), length(n) FROM t"),
    ("postgres", "SELECT OCTET_LENGTH(x), OCTET_LENGTH(b), OCTET_LENGTH(n) FROM t"),
    ("mysql", "SELECT LENGTH('héllo'), LENGTH(b), LENGTH(123) FROM t"),
]


@pytest.fixture(scope="module")
def duckdb_bytes():
    for connection in servers.connection_or_skip("DuckDbServer"):
        connection.cursor().execute("CREATE TABLE t AS SELECT 'héllo' AS x, '\\xAA\\xBB'::BLOB AS b, 123 AS n")
        yield connection


@pytest.mark.parametrize("source, sql", BYTE_LENGTHS)
def test_byte_lengths_count_bytes_of_texts_and_blobs_on_duckdb(m, duckdb_bytes, source, sql):
    [written] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
    cursor = duckdb_bytes.cursor()
    cursor.execute(written)
    assert [tuple(int(v) for v in row) for row in cursor.fetchall()] == [(6, 2, 3)], written


def test_a_cast_to_bytes_keeps_duckdbs_octet_length(m):
    assert m.transpile("SELECT LENGTH(CAST(x AS BINARY)) FROM t", read="mysql", write="duckdb") == [
        "SELECT OCTET_LENGTH(CAST(x AS BLOB)) FROM t"]
