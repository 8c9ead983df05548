"""The rewrites of the PostgreSQL-like (RisingWave, Materialize, CockroachDB) and MySQL-like
(TiDB, Doris, StarRocks, SingleStore) targets, and the LENGTH of bytes of the MySQL family and
ClickHouse."""

import pytest

CASES = [
    ("generic", "risingwave", "SELECT NVL(a, b), IFNULL(a, b), NOW(), RAND(3), LEN(s), SIZE(arr), SUBSTR(s, 1)",
     "SELECT COALESCE(a, b), COALESCE(a, b), CURRENT_TIMESTAMP, RANDOM(), LENGTH(s), ARRAY_LENGTH(arr), "
     "SUBSTRING(s, 1)"),
    ("snowflake", "materialize", "SELECT COUNT_IF(x > 0), NVL(a, b), TRY_CAST(x AS INT)",
     "SELECT COUNT(CASE WHEN x > 0 THEN 1 END), COALESCE(a, b), CAST(x AS INT)"),
    ("generic", "cockroachdb", "SELECT INSTR(s, 'a'), LOCATE('b', s), RLIKE(s, 'p')",
     "SELECT STRPOS(s, 'a'), STRPOS(s, 'b'), s ~ 'p'"),
    ("generic", "tidb", "SELECT NVL(a, b), ISNULL(a, b), LEN(s), CHARINDEX('x', s), TO_DATE(s, f)",
     "SELECT IFNULL(a, b), IFNULL(a, b), CHAR_LENGTH(s), INSTR(s, 'x'), STR_TO_DATE(s, f)"),
    ("generic", "tidb", "SELECT GET_JSON_OBJECT(j, '$.a')", "SELECT JSON_EXTRACT(j, '$.a')"),
    ("snowflake", "tidb", "SELECT COUNT_IF(x > 0)", "SELECT COUNT(CASE WHEN x > 0 THEN 1 END)"),
    # Doris counts days in DATE_ADD(d, n); an INTERVAL argument names its own unit.
    ("doris", "doris", "SELECT DATE_ADD(d, 3), DATE_ADD(d, INTERVAL 3 MONTH), TO_DATE(s, f)",
     "SELECT DATE_ADD(d, INTERVAL '3' DAY), DATE_ADD(d, INTERVAL 3 MONTH), TO_DATE(s, f)"),
    ("generic", "doris", "SELECT DATE_ADD(d, INTERVAL 3 MONTH), DATE_ADD(d, 3)",
     "SELECT DATE_ADD(d, INTERVAL '3' MONTH), DATE_ADD(d, INTERVAL 3 DAY)"),
    ("postgres", "doris", "SELECT REGEXP_LIKE(s, p)", "SELECT REGEXP(s, p)"),
    ("postgres", "tidb", "SELECT REGEXP_LIKE(s, p)", "SELECT REGEXP_LIKE(s, p)"),
    ("generic", "starrocks", "SELECT CAST(x AS TIMESTAMP), CAST(x AS DATE), FLATTEN(a), ARRAY_INTERSECTION(a, b)",
     "SELECT CAST(x AS DATETIME), CAST(x AS DATE), ARRAY_FLATTEN(a), ARRAY_INTERSECT(a, b)"),
    ("generic", "starrocks", "SELECT ST_DISTANCE(p, q), ST_MAKEPOINT(1, 2)",
     "SELECT ST_DISTANCE_SPHERE(ST_X(p), ST_Y(p), ST_X(q), ST_Y(q)), ST_POINT(1, 2)"),
    ("starrocks", "starrocks", "SELECT DATE_ADD(d, 7), ADDDATE(d, 1), DATE_SUB(d, 2)",
     "SELECT DATE_ADD(d, INTERVAL '7' DAY), DATE_ADD(d, INTERVAL '1' DAY), DATE_SUB(d, INTERVAL '2' DAY)"),
    ("snowflake", "starrocks", "SELECT COUNT_IF(x > 0), TRY_CAST(x AS INT)",
     "SELECT COUNT(CASE WHEN x > 0 THEN 1 END), CAST(x AS INT)"),
    # An UNNEST in a LATERAL gets the alias and column unnest where it has none.
    ("postgres", "starrocks", "SELECT * FROM t, LATERAL UNNEST(arr)", "SELECT * FROM t, LATERAL UNNEST(arr) AS unnest(unnest)"),
    ("postgres", "starrocks", "SELECT * FROM t CROSS JOIN LATERAL UNNEST(arr) AS u",
     "SELECT * FROM t CROSS JOIN LATERAL UNNEST(arr) AS u(unnest)"),
    ("mysql", "starrocks", "SELECT JSON_EXTRACT(j, '$.a')", "SELECT j -> '$.a'"),
    # SingleStore reads time parts through DATE_FORMAT on a TIME(6) value.
    ("mysql", "singlestore", "SELECT HOUR(ts), MINUTE(ts), SECOND(ts)",
     "SELECT DATE_FORMAT(ts :> TIME(6), '%k') :> INT, DATE_FORMAT(ts :> TIME(6), '%i') :> INT, "
     "DATE_FORMAT(ts :> TIME(6), '%s') :> INT"),
    ("generic", "singlestore", "SELECT NVL(a, b), MICROSECOND(ts), DAYNAME(d), WEEKDAY(d), TIME_FORMAT(t, '%H')",
     "SELECT IFNULL(a, b), DATE_FORMAT(ts :> TIME(6), '%f') :> INT, DATE_FORMAT(d, '%W'), (DAYOFWEEK(d) + 5) % 7, "
     "DATE_FORMAT(t :> TIME(6), '%H')"),
    ("generic", "singlestore", "SELECT DATE_BIN(i, ts), REGEXP_LIKE(s, p), CURTIME(3)",
     "SELECT TIME_BUCKET(i, ts), s RLIKE p, CURRENT_TIME()"),
    # VAR_SAMP as a call has no DISTINCT, so a distinct variance stays as written.
    ("snowflake", "singlestore", "SELECT COUNT_IF(x > 0), HLL(x), TRY_CAST(x AS INT)",
     "SELECT COUNT(CASE WHEN x > 0 THEN 1 END), APPROX_COUNT_DISTINCT(x), x !:> INT"),
    ("singlestore", "singlestore", "SHOW KEYS FROM t", "SHOW INDEX FROM t"),
    ("singlestore", "singlestore", "SHOW INDEXES FROM t", "SHOW INDEX FROM t"),
    # The MySQL family's LENGTH counts bytes and its CHAR_LENGTH characters; elsewhere LENGTH
    # counts characters.
    ("mysql", "mysql", "SELECT LENGTH(s), CHAR_LENGTH(s), CHARACTER_LENGTH(s), OCTET_LENGTH(s)",
     "SELECT LENGTH(s), CHAR_LENGTH(s), CHAR_LENGTH(s), OCTET_LENGTH(s)"),
    ("mysql", "doris", "SELECT LENGTH(s), CHAR_LENGTH(s)", "SELECT LENGTH(s), CHAR_LENGTH(s)"),
    ("starrocks", "postgres", "SELECT LENGTH(s), CHAR_LENGTH(s)", "SELECT OCTET_LENGTH(s), LENGTH(s)"),
    ("singlestore", "sqlite", "SELECT LENGTH(s), CHAR_LENGTH(s)", "SELECT LENGTH(CAST(s AS BLOB)), LENGTH(s)"),
    ("tidb", "tsql", "SELECT LENGTH(s)", "SELECT DATALENGTH(s)"),
    ("mysql", "bigquery", "SELECT LENGTH(s)", "SELECT BYTE_LENGTH(s)"),
    ("postgres", "singlestore", "SELECT LENGTH(s), OCTET_LENGTH(s)", "SELECT CHAR_LENGTH(s), LENGTH(s)"),
    ("duckdb", "mysql", "SELECT LENGTH(s), STRLEN(s)", "SELECT CHAR_LENGTH(s), LENGTH(s)"),
    # A quoted name, or another count of arguments, is a call of the user's own.
    ("mysql", "postgres", "SELECT `LENGTH`(s), LENGTH(s, 2)", "SELECT \"LENGTH\"(s), LENGTH(s, 2)"),
    # So does ClickHouse's, which also counts the elements of an array.
    ("clickhouse", "clickhouse", "SELECT length(s), char_length(s), lengthUTF8(s)",
     "SELECT length(s), CHAR_LENGTH(s), lengthUTF8(s)"),
    ("clickhouse", "postgres", "SELECT length(s), CHAR_LENGTH(s)", "SELECT OCTET_LENGTH(s), LENGTH(s)"),
    ("clickhouse", "duckdb", "SELECT length([1, 2])", "SELECT ARRAY_LENGTH([1, 2])"),
    ("clickhouse", "mysql", "SELECT length(s), CHAR_LENGTH(s)", "SELECT LENGTH(s), CHAR_LENGTH(s)"),
    ("postgres", "clickhouse", "SELECT LENGTH(s)", "SELECT CHAR_LENGTH(s)"),
]


@pytest.mark.parametrize("source, target, sql, expected", CASES)
def test_variant_target(m, source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target) == [expected]
