"""Spark's and Databricks' own spellings: what a query read elsewhere (or in the dialect itself)
becomes when written for them."""

import pytest

from transpiled import check


def one(m, sql, read, write):
    out = m.transpile(sql, read=read, write=write)
    assert len(out) == 1
    return out[0]


SPARK = [
    ("generic", "SELECT CAST(x AS VARCHAR)", "SELECT CAST(x AS STRING)"),
    ("generic", "SELECT CAST(x AS VARCHAR(10))", "SELECT SUBSTRING(CAST(x AS STRING), 1, 10)"),
    ("generic", "SELECT CAST(x AS TEXT)", "SELECT CAST(x AS STRING)"),
    ("generic", "SELECT a || b", "SELECT CONCAT(a, b)"),
    ("generic", "SELECT IFNULL(a, b)", "SELECT COALESCE(a, b)"),
    ("generic", "SELECT NVL(a, b)", "SELECT COALESCE(a, b)"),
    ("generic", "SELECT STRPOS(s, 'x')", "SELECT LOCATE('x', s)"),
    ("generic", "SELECT CHARINDEX('x', s, 3)", "SELECT LOCATE('x', s, 3)"),
    ("generic", "SELECT STRUCT(a, t.b, 1, x AS y)", "SELECT STRUCT(a AS a, t.b AS col2, 1 AS col3, x AS y)"),
    ("generic", "SELECT NAMED_STRUCT('a', 1, 'b', 2)", "SELECT STRUCT(1 AS a, 2 AS b)"),
    ("generic", "SELECT ROW(a, 1)", "SELECT STRUCT(a AS a, 1 AS col2)"),
    ("generic", "SELECT NAMED_STRUCT(k, 1)", "SELECT NAMED_STRUCT(k, 1)"),
    # GET_PATH's path gets Spark's "$" root, a quoted key in brackets Spark's single quotes.
    ("snowflake", "SELECT GET_PATH(v, 'a.b'), GET_PATH(v, '[0]'), GET_PATH(v, p)",
     "SELECT GET_JSON_OBJECT(v, '$.a.b'), GET_JSON_OBJECT(v, '$[0]'), GET_JSON_OBJECT(v, p)"),
    ("generic", "SELECT GET_PATH(v, '[\"a b\"]'), GET_PATH(v, '$.x')",
     "SELECT GET_JSON_OBJECT(v, '$[\\'a b\\']'), GET_JSON_OBJECT(v, '$.x')"),
    ("generic", "SELECT NAMED_STRUCT('a')", "SELECT NAMED_STRUCT('a')"),
    ("generic", "SELECT OBJECT_CONSTRUCT('a', 1, k, 2)", "SELECT STRUCT(1 AS a, 2)"),
    ("generic", "SELECT OBJECT_CONSTRUCT('a')", "SELECT OBJECT_CONSTRUCT('a')"),
    ("generic", "SELECT TO_DATE(s, 'yyyy-MM-dd')", "SELECT TO_DATE(s)"),
    ("generic", "SELECT TO_DATE(s, 'yyyy/MM/dd')", "SELECT TO_DATE(s, 'yyyy/MM/dd')"),
    ("generic", "SELECT TO_ARRAY(x)", "SELECT IF(x IS NULL, NULL, ARRAY(x))"),
    ("generic", "SELECT DATE_PART('year', d)", "SELECT EXTRACT(year FROM d)"),
    # Spark's REGEXP_SUBSTR gives NULL where nothing matches, as the others' does; its
    # REGEXP_EXTRACT gives '': a group is the first of the list of matches.
    ("generic", "SELECT REGEXP_SUBSTR(s, p)", "SELECT REGEXP_SUBSTR(s, p)"),
    ("generic", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS'), TO_CHAR(d, 'yyyy-mm-dd'), STRFTIME(d, '%Y')",
     "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss'), DATE_FORMAT(d, 'yyyy-MM-dd'), DATE_FORMAT(d, 'yyyy')"),
    ("generic", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 2)", "SELECT TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, p, 2), 1)"),
    ("generic", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 1)", "SELECT TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, p, 1), 1)"),
    ("generic", "SELECT REGEXP_REPLACE(s, p, r, 1, 'i')", "SELECT REGEXP_REPLACE(s, p, r, 1)"),
    ("generic", "SELECT REGEXP_REPLACE(s, p, r, 1)", "SELECT REGEXP_REPLACE(s, p, r, 1)"),
    ("generic", "SELECT UNIX_TIMESTAMP()", "SELECT UNIX_TIMESTAMP(CURRENT_TIMESTAMP())"),
    ("generic", "SELECT UNIX_TIMESTAMP(t)", "SELECT UNIX_TIMESTAMP(t)"),
    ("generic", "SELECT STR_TO_MAP(s)", "SELECT STR_TO_MAP(s, ',', ':')"),
    ("generic", "SELECT STR_TO_MAP(s, ';')", "SELECT STR_TO_MAP(s, ';')"),
    ("generic", "SELECT PARSE_JSON(s)", "SELECT PARSE_JSON(s)"),
    ("generic", "SELECT UUID_STRING()", "SELECT UUID()"),
    ("generic", "SELECT ARRAY_CONSTRUCT_COMPACT(1, NULL)", "SELECT ARRAY_COMPACT(ARRAY(1, NULL))"),
    ("generic", "SELECT BITWISE_LEFT_SHIFT(a, 1), GENERATE_SERIES(1, 3)", "SELECT SHIFTLEFT(a, 1), SEQUENCE(1, 3)"),
    ("generic", "SELECT now()", "SELECT CURRENT_TIMESTAMP()"),
    ("generic", "SELECT LEN(s), CEILING(x)", "SELECT LENGTH(s), CEIL(x)"),
    ("generic", "SELECT LOGICAL_OR(b) FROM t", "SELECT BOOL_OR(b) FROM t"),
    ("snowflake", "SELECT v:a.b FROM t", "SELECT GET_JSON_OBJECT(v, '$.a.b') FROM t"),
    ("postgres", "SELECT $1", "SELECT ${1}"),
    # A call a rule builds anew keeps the comments after the call it replaces.
    ("generic", "SELECT BITWISE_LEFT_SHIFT(a, 1) /* c */, FORMAT('%d', x) /* d */, b",
     "SELECT SHIFTLEFT(a, 1) /* c */, FORMAT_STRING('%d', x) /* d */, b"),
    # The view made of a comma-joined UNNEST keeps the comments after it (and its alias).
    ("generic", "SELECT a FROM t, UNNEST(x) /* c */, UNNEST(y) AS u(v) /* d */",
     "SELECT a FROM t LATERAL VIEW EXPLODE(x) /* c */ LATERAL VIEW EXPLODE(y) /* d */ u AS v"),
    # EXPLODE has no ordinality column: such an UNNEST keeps its form.
    ("trino", "SELECT * FROM t CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n)",
     "SELECT * FROM t CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n)"),
]


@pytest.mark.parametrize("read, sql, expected", SPARK)
def test_written_for_spark(m, read, sql, expected):
    assert one(m, sql, read, "spark") == expected


DATABRICKS = [
    ("generic", "SELECT a || b || c", "SELECT CONCAT(CONCAT(a, b), c)"),
    ("generic", "SELECT NVL(a, b), NVL(a)", "SELECT COALESCE(a, b), NVL(a)"),
    ("generic", "SELECT STRPOS('abc', 'b'), POSITION('b', 'abc')", "SELECT LOCATE('b', 'abc'), LOCATE('b', 'abc')"),
    ("generic", "SELECT DATEDIFF(e, s)", "SELECT DATEDIFF(DAY, s, e)"),
    ("generic", "SELECT DATE_ADD(d, 5), DATE_ADD(d, x)", "SELECT DATE_ADD(d, 5), DATE_ADD(DAY, x, d)"),
    ("generic", "SELECT DATEADD(month, 1, d)", "SELECT DATE_ADD(MONTH, 1, d)"),
    ("generic", "SELECT CONTAINS(LOWER(a), LOWER(b))", "SELECT CONTAINS(LOWER(a), LOWER(b))"),
    ("generic", "SELECT GET_JSON_OBJECT(j, '$.a'), GET_JSON_OBJECT(j, '$.a b')",
     "SELECT GET_JSON_OBJECT(j, '$.a'), GET_JSON_OBJECT(j, '$[\"a b\"]')"),
    ("generic", "SELECT NAMED_STRUCT('a', 1, 'b', 2)", "SELECT STRUCT(1 AS a, 2 AS b)"),
    ("generic", "SELECT UNIFORM(0, 10, RANDOM(42)), UNIFORM(0, 10, RANDOM())", "SELECT UNIFORM(0, 10, 42), UNIFORM(0, 10)"),
    ("generic", "SELECT FROM_UTC_TIMESTAMP(ts, 'UTC')", "SELECT FROM_UTC_TIMESTAMP(CAST(ts AS TIMESTAMP), 'UTC')"),
    ("generic", "SELECT FROM_UTC_TIMESTAMP(CAST(ts AS TIMESTAMP), 'UTC')",
     "SELECT FROM_UTC_TIMESTAMP(CAST(ts AS TIMESTAMP), 'UTC')"),
    ("generic", "SELECT SAFE_CAST(x AS INT)", "SELECT TRY_CAST(x AS INT)"),
    ("generic", "SELECT CAST(DATE '2020-01-01' AS VARCHAR)", "SELECT CAST(CAST('2020-01-01' AS DATE) AS STRING)"),
]


@pytest.mark.parametrize("read, sql, expected", DATABRICKS)
def test_written_for_databricks(m, read, sql, expected):
    assert one(m, sql, read, "databricks") == expected


HIVE = [
    ("generic", "SELECT a ILIKE 'X%' ESCAPE '!'", "SELECT LOWER(a) LIKE LOWER('X%') ESCAPE '!'"),
    ("generic", "SELECT a || b", "SELECT CONCAT(a, b)"),
    ("generic", "SELECT date_sub(d, 3), DATE_SUB(d, n + 1)", "SELECT DATE_ADD(d, 3 * -1), DATE_ADD(d, (n + 1) * -1)"),
    ("generic", "SELECT STRPOS(s, 'x'), INSTR(s, 'x'), CHARINDEX('x', s, 2)",
     "SELECT LOCATE('x', s), LOCATE('x', s), LOCATE('x', s, 2)"),
    # Hive's REGEXP_EXTRACT gives '' where nothing matches: it is taken where the text matches,
    # from the start position on.
    ("generic", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 1), REGEXP_SUBSTR(s, p, 1, 1, 'c', 2), REGEXP_SUBSTR(s, p, 3)",
     "SELECT CASE WHEN s RLIKE p THEN REGEXP_EXTRACT(s, p, 1) END, CASE WHEN s RLIKE p THEN REGEXP_EXTRACT(s, p, 2) END, "
     "CASE WHEN NULLIF(SUBSTRING(s, 3), '') RLIKE p THEN REGEXP_EXTRACT(NULLIF(SUBSTRING(s, 3), ''), p, 0) END"),
    ("generic", "SELECT REGEXP_REPLACE(s, p, r, 1), REGEXP_REPLACE(s, p, r)",
     "SELECT REGEXP_REPLACE(s, p, r), REGEXP_REPLACE(s, p, r)"),
    ("generic", "SELECT DATE_PART('year', d), DATE_PART(1, d)", "SELECT EXTRACT(year FROM d), DATE_PART(1, d)"),
    # Known spellings give their field, an unknown word its own name; a qualified column names no part.
    ("generic", "SELECT DATE_PART('dayofweek_iso', d), DATE_PART('timezone', d), DATE_PART(weird, d), DATE_PART(t.year, d)",
     "SELECT EXTRACT(ISODOW FROM d), EXTRACT(timezone_hour FROM d), EXTRACT(WEIRD FROM d), DATE_PART(t.year, d)"),
    ("generic", "SELECT nvl(a, b)", "SELECT COALESCE(a, b)"),
    # A CAST without a type would not read back.
    ("generic", "SELECT TO_TIMESTAMP(s), TO_TIMESTAMP(s, f)", "SELECT CAST(s AS TIMESTAMP), TO_TIMESTAMP(s, f)"),
]


@pytest.mark.parametrize("read, sql, expected", HIVE)
def test_written_for_hive(m, read, sql, expected):
    assert one(m, sql, read, "hive") == expected


# DATE_ADD and DATE_SUB of Spark, Databricks and Hive take days: MySQL's interval forms are
# interval arithmetic.
INTERVAL_CALLS = [
    ("mysql", "spark", "SELECT DATE_ADD(d, INTERVAL 1 MONTH), DATE_SUB(d, INTERVAL '7' DAY), DATE_ADD(d, 2)",
     "SELECT d + INTERVAL '1' MONTH, d - INTERVAL '7' DAY, DATE_ADD(d, 2)"),
    ("mysql", "databricks", "SELECT DATE_ADD(d, INTERVAL 1 MONTH), DATE_SUB(d, INTERVAL 2 HOUR)",
     "SELECT d + INTERVAL '1' MONTH, d - INTERVAL '2' HOUR"),
    # A typed addition from elsewhere likewise: a quarter as months and a week as days, which
    # the intervals lack; an amount that is no number in the call Spark reads, in parentheses
    # on Hive.
    ("vertica", "spark", "SELECT TIMESTAMPADD(hour, 1, d), TIMESTAMPADD(quarter, 2, d), TIMESTAMPADD(week, n, d)",
     "SELECT CAST(d AS TIMESTAMP) + INTERVAL '1' HOUR, d + INTERVAL '6' MONTH, DATE_ADD(WEEK, n, d)"),
    ("bigquery", "spark", "SELECT DATE_SUB(d, INTERVAL n DAY), DATE_SUB(d, INTERVAL 3 DAY)",
     "SELECT DATE_ADD(d, -n), d - INTERVAL '3' DAY"),
    ("vertica", "hive", "SELECT TIMESTAMPADD(hour, 1, d), TIMESTAMPADD(quarter, 2, d), TIMESTAMPADD(week, n, d), "
     "TIMESTAMPADD(minute, n + 1, d)",
     "SELECT CAST(d AS TIMESTAMP) + INTERVAL '1' HOUR, d + INTERVAL '6' MONTH, d + INTERVAL (n * 7) DAY, "
     "CAST(d AS TIMESTAMP) + INTERVAL (n + 1) MINUTE"),
    ("bigquery", "hive", "SELECT DATE_SUB(d, INTERVAL n DAY), DATETIME_ADD(d, INTERVAL 2 HOUR)",
     "SELECT d - INTERVAL (n) DAY, d + INTERVAL '2' HOUR"),
    # Databricks subtracts in the unit given, a compound amount negated whole.
    ("bigquery", "databricks", "SELECT DATE_SUB(d, INTERVAL 2 HOUR), DATE_SUB(d, INTERVAL n MONTH), "
     "DATE_SUB(d, INTERVAL x + 1 DAY)",
     "SELECT DATE_ADD(HOUR, -2, d), DATE_ADD(MONTH, -n, d), DATE_ADD(d, -(x + 1))"),
    ("vertica", "hive", "SELECT TIMESTAMPADD(millisecond, 5, d)",
     "!Unsupported: date arithmetic in units finer than seconds is not supported in hive", "raise"),
]


def test_interval_calls():
    check(INTERVAL_CALLS)


# Spark's rules as the source act on a node wherever it stands: in a join condition, an
# ORDER BY item, a window, a CTE or a subquery it is written as it is at the top.
SOURCE_EXPRESSIONS = ["a || b", "IFNULL(a, b)", "CAST(a AS VARCHAR)", "DATE_ADD(d, 3)", "RAND()"]
PLACES = [
    "SELECT 1 FROM t JOIN u ON {} = 1",
    "SELECT 1 FROM t ORDER BY {}",
    "SELECT SUM(x) OVER (PARTITION BY {}) FROM t",
    "WITH c AS (SELECT {} AS v FROM t) SELECT v FROM c",
    "SELECT 1 FROM t WHERE x IN (SELECT {} FROM u)",
    "SELECT STRUCT({} AS f) FROM t",
]


@pytest.mark.parametrize("write", ["tsql", "postgres", "mysql"])
@pytest.mark.parametrize("expression", SOURCE_EXPRESSIONS)
def test_spark_source_rules_reach_every_place(m, expression, write):
    top = one(m, f"SELECT {expression} FROM t", "spark", write)
    written = top.removeprefix("SELECT ").removesuffix(" FROM t")
    for place in PLACES:
        assert written in one(m, place.format(expression), "spark", write), place


# Spark's string type read as the source is the target's text type, not a type named STRING
# (SQLite reads CAST(x AS STRING) with numeric affinity: '01' became 1).
SPARK_STRINGS_ELSEWHERE = [
    ("postgres", "SELECT CAST(x AS TEXT), CAST(c AS TEXT), CAST(s AS STRUCT<a TEXT>) FROM t"),
    ("sqlite", "SELECT CAST(x AS TEXT), CAST(c AS TEXT), CAST(s AS TEXT) FROM t"),
    ("spark", "SELECT CAST(x AS STRING), CAST(c AS STRING), CAST(s AS STRUCT<a: STRING>) FROM t"),
]


@pytest.mark.parametrize("write,expected", SPARK_STRINGS_ELSEWHERE)
def test_spark_string_types_reach_other_targets_as_their_text(m, write, expected):
    sql = "SELECT CAST(x AS VARCHAR), CAST(c AS CHAR), CAST(s AS STRUCT<a: VARCHAR>) FROM t"
    assert one(m, sql, "spark", write) == expected


def test_spark_varchar_cast_keeps_leading_zeros_on_sqlite(m):
    import sqlite3

    (sql,) = m.transpile("SELECT CAST('01' AS VARCHAR)", read="spark", write="sqlite")
    assert sqlite3.connect(":memory:").execute(sql).fetchone() == ("01",)
