"""Presto's, Trino's and Athena's own spellings: what a query read elsewhere becomes when
written for them."""

import pytest

from transpiled import check


def one(m, sql, read, write):
    out = m.transpile(sql, read=read, write=write)
    assert len(out) == 1
    return out[0]


PRESTO = [
    ("generic", "SELECT a / b", "SELECT CAST(a AS DOUBLE) / b"),
    # PostgreSQL divides integers as Presto does: no cast is added.
    ("postgres", "SELECT a / b", "SELECT a / b"),
    ("generic", "SELECT a ILIKE 'X%' ESCAPE '!'", "SELECT LOWER(a) LIKE LOWER('X%') ESCAPE '!'"),
    ("generic", "SELECT charindex('b', s), instr(s, 'b')", "SELECT STRPOS(s, 'b'), STRPOS(s, 'b')"),
    ("generic", "SELECT TO_CHAR(d, 'yyyy-mm-dd hh24:mi:ss')", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s')"),
    # Format models are read in either case.
    ("generic", "SELECT TO_CHAR(d, 'YYYY'), TO_CHAR(d, 'yyy')", "SELECT DATE_FORMAT(d, '%Y'), DATE_FORMAT(d, '%yy')"),
    ("generic", "SELECT TO_CHAR(d, f)", "SELECT DATE_FORMAT(d, f)"),
    ("generic", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 2), REGEXP_SUBSTR(s, p, 1, 1, 'c')",
     "SELECT REGEXP_EXTRACT(s, p, 2), REGEXP_EXTRACT(s, p)"),
    ("generic", "SELECT DATE_PART(epoch_millisecond, ts)", "SELECT TO_UNIXTIME(CAST(ts AS TIMESTAMP)) * 1000"),
    ("generic", "SELECT DATE_PART('epoch_second', ts)", "SELECT DATE_PART('epoch_second', ts)"),
    ("generic", "SELECT DATE_PART(epoch_second, ts)", "SELECT TO_UNIXTIME(CAST(ts AS TIMESTAMP))"),
    ("snowflake", "SELECT GET_PATH(v, 'a.b'), v:c FROM t", "SELECT JSON_EXTRACT(v, '$.a.b'), JSON_EXTRACT(v, '$.c') FROM t"),
    ("generic", "SELECT REPLACE(s, 'x'), REPLACE(s, 'x', 'y')", "SELECT REPLACE(s, 'x', ''), REPLACE(s, 'x', 'y')"),
    # DATE_PARSE gives a timestamp: TO_DATE's result is cast to a date.
    ("generic", "SELECT TO_DATE(s), TO_DATE(s, 'fmt'), TO_DATE(s, 'YYYY-MM-DD')",
     "SELECT CAST(s AS DATE), CAST(DATE_PARSE(s, 'fmt') AS DATE), CAST(DATE_PARSE(s, '%Y-%m-%d') AS DATE)"),
    ("generic", "DELETE FROM t AS x WHERE x.a = 1 AND x.b IN (SELECT x.c FROM u WHERE x.d = 2)",
     "DELETE FROM t WHERE a = 1 AND b IN (SELECT c FROM u WHERE d = 2)"),
]


@pytest.mark.parametrize("read, sql, expected", PRESTO)
def test_written_for_presto(m, read, sql, expected):
    assert one(m, sql, read, "presto") == expected


TRINO = [
    ("generic", "SELECT INTERVAL '1 day'", "SELECT INTERVAL '1' DAY"),
    ("generic", "SELECT IFNULL(a, b), NVL(a, b), ISNULL(a, b)", "SELECT COALESCE(a, b), COALESCE(a, b), COALESCE(a, b)"),
    ("generic", "SELECT CHARINDEX('x', s), INSTR(s, 'x')", "SELECT STRPOS(s, 'x'), STRPOS(s, 'x')"),
    ("generic", "SELECT TO_DATE(s), TO_TIMESTAMP(s)", "SELECT CAST(s AS DATE), CAST(s AS TIMESTAMP)"),
    ("generic", "SELECT TO_CHAR(d, 'fmt')", "SELECT DATE_FORMAT(d, 'fmt')"),
    # Trino has no UNNEST in the projection: the array is unnested in FROM.
    ("generic", "SELECT EXPLODE(arr) FROM t",
     "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(arr)))) "
     "AS _u(pos) CROSS JOIN UNNEST(arr) WITH ORDINALITY AS _u_2(col, pos_2) "
     "WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(arr) AND _u_2.pos_2 = CARDINALITY(arr))"),
    # Spark's REGEXP_EXTRACT gives '' where nothing matches and takes group 1 unless told.
    ("spark", "SELECT REGEXP_EXTRACT(s, 'a(b)'), REGEXP_EXTRACT(s, 'ab', 0)",
     "SELECT COALESCE(REGEXP_EXTRACT(s, 'a(b)', 1), SUBSTR(s, 1, 0)), COALESCE(REGEXP_EXTRACT(s, 'ab', 0), SUBSTR(s, 1, 0))"),
]


@pytest.mark.parametrize("read, sql, expected", TRINO)
def test_written_for_trino(m, read, sql, expected):
    assert one(m, sql, read, "trino") == expected


ATHENA = [
    ("generic", "SELECT nvl(a, b), NVL(a)", "SELECT COALESCE(a, b), NVL(a)"),
    ("generic", "SELECT TO_DATE(x), TO_DATE(x, f)", "SELECT CAST(x AS DATE), CAST(DATE_PARSE(x, f) AS DATE)"),
    ("generic", "SELECT LOCATE('b', s), INSTR(s, 'b')", "SELECT STRPOS(s, 'b'), STRPOS(s, 'b')"),
    ("generic", "SELECT s.nvl(a, b)", "SELECT s.nvl(a, b)"),
    ("generic", "SELECT COUNT_IF(x > 0) FROM t", "SELECT COUNT(CASE WHEN x > 0 THEN 1 END) FROM t"),
]


@pytest.mark.parametrize("read, sql, expected", ATHENA)
def test_written_for_athena(m, read, sql, expected):
    assert one(m, sql, read, "athena") == expected


# RAND(n) in Presto is a random integer below n: a seed from elsewhere cannot be kept and is
# noted, as in the other targets whose random numbers take no seed.
SEEDS = [
    ("mysql", "presto", "SELECT RAND(42), RAND()", "SELECT RANDOM(), RANDOM()"),
    ("mysql", "trino", "SELECT RAND(42)", "!Unsupported: RAND with a seed is not supported in trino", "raise"),
    ("mysql", "postgres", "SELECT RAND(42)", "!Unsupported: RAND with a seed is not supported in postgresql", "raise"),
    ("mysql", "cockroachdb", "SELECT RAND()", "SELECT RANDOM()"),
]


def test_seeded_random_numbers():
    check(SEEDS)


# STRPOS's third argument is the occurrence counted to: SQLite's INSTR and DuckDB's STRPOS find
# the first match only, and take no third argument.
OCCURRENCES = [
    ("presto", "sqlite", "SELECT STRPOS(s, 'b', 2) FROM t",
     "!Unsupported: a substring search for a later occurrence is not supported in sqlite", "raise"),
    ("presto", "duckdb", "SELECT STRPOS(s, 'b', n) FROM t",
     "!Unsupported: a substring search for a later occurrence is not supported in duckdb", "raise"),
    ("presto", "trino", "SELECT STRPOS(s, 'b', 2) FROM t", "SELECT STRPOS(s, 'b', 2) FROM t"),
    ("presto", "sqlite", "SELECT STRPOS(s, 'b') FROM t", "SELECT INSTR(s, 'b') FROM t"),
]


def test_later_occurrences():
    check(OCCURRENCES)
