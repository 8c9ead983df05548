"""Snowflake's own rewrites: calls and node kinds written in other dialects' vocabulary become
Snowflake's forms, in both directions, and the rewrite is a fixed point (Snowflake output read
back as Snowflake and written again is the same text) over the whole corpus."""

import glob
import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
# The benchmark's folder names that are not dialect names.
DIALECT_OF = {"mssql": "tsql"}


def one(m, sql, read, write="snowflake"):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        texts = m.transpile(sql, read=read, write=write)
    assert len(texts) == 1
    return texts[0]


TO_SNOWFLAKE = [
    # renames and the current timestamp
    ("generic", "SELECT SHA1_HEX(x), MD5_HEX(x), LEVENSHTEIN(a, b)", "SELECT SHA1(x), MD5(x), EDITDISTANCE(a, b)"),
    # BITORAGG is Snowflake's other name of BITOR_AGG
    ("generic", "SELECT BIT_OR(x), BIT_OR(x, y, z)", "SELECT BITORAGG(x), BITOR(x, y, z)"),
    ("generic", "SELECT now()", "SELECT CURRENT_TIMESTAMP()"),
    # conditionals, null replacement and division
    ("generic", "SELECT IF(c, x)", "SELECT IFF(c, x, NULL)"),
    ("generic", "SELECT NVL(a, b), IFNULL(a, b)", "SELECT COALESCE(a, b), COALESCE(a, b)"),
    ("generic", "SELECT DIV0(a + 1, b * 2)", "SELECT IFF((b * 2) = 0 AND NOT (a + 1) IS NULL, 0, (a + 1) / (b * 2))"),
    ("generic", "SELECT DIV0(a, b)", "SELECT IFF(b = 0 AND NOT a IS NULL, 0, a / b)"),
    ("generic", "SELECT DIV0NULL(a, b)", "SELECT IFF(b = 0 OR b IS NULL, 0, a / b)"),
    ("generic", "SELECT SAFE_DIVIDE(a + 1, b)", "SELECT IFF(b <> 0, (a + 1) / b, NULL)"),
    ("generic", "SELECT ZEROIFNULL(x), NULLIFZERO(x)", "SELECT IFF(x IS NULL, 0, x), IFF(x = 0, NULL, x)"),
    # dedicated kinds
    ("generic", "SELECT SQUARE(x), CEILING(x), CEILING(x, 2)", "SELECT POWER(x, 2), CEIL(x), CEIL(x, 2)"),
    ("generic", "SELECT UUID_STRING(), UUID_STRING(ns, 'name')", "SELECT UUID_STRING(), UUID_STRING(ns, 'name')"),
    # argument lists
    ("generic", "SELECT STRTOK(s), STRTOK(s, ',')", "SELECT STRTOK(s, ' ', 1), STRTOK(s, ',', 1)"),
    ("generic", "SELECT SPACE(3)", "SELECT REPEAT(' ', 3)"),
    ("generic", "SELECT GET_PATH(v, 'a:b'), GET_PATH(v, 'name'), GET_PATH(v, 'my key')",
     "SELECT GET_PATH(v, 'a.b'), GET_PATH(v, 'name'), GET_PATH(v, '[\"my key\"]')"),
    ("generic", "SELECT ROUND(EXPR => x, ROUNDING_MODE => 'HALF_TO_EVEN'), ROUND(1.5, 0)",
     "SELECT ROUND(x, 'HALF_TO_EVEN'), ROUND(1.5, 0)"),
    ("generic", "SELECT STRUCT(a AS x, b AS y)", "SELECT OBJECT_CONSTRUCT('x', a, 'y', b)"),
    ("generic", "SELECT APPROX_TOP_K(x), APPROX_TOP_K(x, 5)", "SELECT APPROX_TOP_K(x, 1), APPROX_TOP_K(x, 5)"),
    # date parts and date functions; a unit is written in Snowflake's own word
    ("generic", "SELECT DATEADD(dd, 1, d), DATEADD('day', 1, d)", "SELECT DATEADD(DAY, 1, d), DATEADD(DAY, 1, d)"),
    ("generic", "SELECT DATE_TRUNC(mm, d), DATE_TRUNC(month, d), DATE_TRUNC('mm', d)",
     "SELECT DATE_TRUNC('MONTH', d), DATE_TRUNC('MONTH', d), DATE_TRUNC('mm', d)"),
    ("generic", "SELECT DATE_PART(dow, col)", "SELECT DATE_PART(DAYOFWEEK, col)"),
    ("generic", "SELECT TO_DATE('2024-01-15'), TO_DATE('15.01.2024')", "SELECT CAST('2024-01-15' AS DATE), TO_DATE('15.01.2024')"),
    ("generic", "SELECT TO_TIMESTAMP('2024-01-15 10:00'), TO_TIMESTAMP(1000), TO_TIMESTAMP(x, 3)",
     "SELECT CAST('2024-01-15 10:00' AS TIMESTAMP), TO_TIMESTAMP(1000), TO_TIMESTAMP(x, 3)"),
    ("generic", "SELECT TIMESTAMP(x, 'UTC')", "SELECT CONVERT_TIMEZONE('UTC', CAST(x AS TIMESTAMP))"),
    # format texts: elements in one case, quoted text kept whole with its quotes
    ("generic", "SELECT TO_DATE(x, 'YYYY-MM-DD'), DATE(x, 'MON DD, YYYY')",
     "SELECT TO_DATE(x, 'yyyy-mm-DD'), TO_DATE(x, 'mon DD, yyyy')"),
    ("generic", "SELECT TO_DATE(x, 'YYYY\"day\"DD'), TO_TIMESTAMP(x, 'HH12:MI:SS.FF AM')",
     "SELECT TO_DATE(x, 'yyyy\"day\"DD'), TO_TIMESTAMP(x, 'hh12:mi:ss.ff9 pm')"),
    ("postgres", "SELECT TO_CHAR(CURRENT_DATE, 'YYYY-MM'), TO_CHAR(n, 'YYYY')",
     "SELECT TO_CHAR(CURRENT_DATE, 'yyyy-mm'), TO_CHAR(n, 'YYYY')"),
    ("mysql", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT('2024-01-15', '%Y/%m %e')",
     "SELECT TO_CHAR(d, 'yyyy-mm-DD hh24:mi:ss'), TO_CHAR(CAST('2024-01-15' AS TIMESTAMP), 'yyyy/mm %e')"),
    # date and time node kinds
    ("generic", "SELECT DATE '2024-01-31', TIME '10:00'", "SELECT CAST('2024-01-31' AS DATE), CAST('10:00' AS TIME)"),
    ("postgres", "SELECT EXTRACT(dow FROM d), EXTRACT(epoch_seconds FROM d), EXTRACT(YEAR FROM DATE '2020-01-01')",
     "SELECT DATE_PART(DAYOFWEEK, d), DATE_PART(EPOCH_SECOND, d), DATE_PART(YEAR, CAST('2020-01-01' AS DATE))"),
    ("mysql", "SELECT TIMESTAMPADD(minute, 1, d), TIMESTAMPDIFF(minute, a, b)",
     "SELECT DATEADD(MINUTE, 1, d), "
     "CAST((DATEDIFF(MICROSECOND, a, b) - DATEDIFF(MICROSECOND, a, b) % 60000000) / 60000000 AS BIGINT)"),
    # DuckDB's week of the year is the ISO week, whatever Snowflake's week policy is
    ("duckdb", "SELECT DAYOFWEEK(d), DAYOFYEAR(d), WEEKOFYEAR(d)", "SELECT DAYOFWEEK(d), DAYOFYEAR(d), WEEKISO(d)"),
    # kinds written as calls
    ("generic", "SELECT a & b, ~a, a << 2, a | b, a ^ b",
     "SELECT BITAND(a, b), BITNOT(a), BITSHIFTLEFT(a, 2), BITOR(a, b), BITXOR(a, b)"),
    ("duckdb", "SELECT STARTS_WITH(a, 'x'), SKEWNESS(x), BIT_AND(x)", "SELECT STARTSWITH(a, 'x'), SKEW(x), BITANDAGG(x)"),
    # the digest length is kept: SHA2_BINARY alone is a 256-bit digest
    ("bigquery", "SELECT SHA512(x)", "SELECT SHA2_BINARY(x, 512)"),
    ("postgres", "SELECT BOOL_AND(x), BOOL_OR(x)", "SELECT BOOLAND_AGG(x), BOOLOR_AGG(x)"),
    # a FILTER keeps the aggregate's own kind, so the rows it selects stay selected
    ("postgres", "SELECT BOOL_AND(x) FILTER (WHERE y)", "SELECT BOOLAND_AGG(x) FILTER(WHERE y)"),
    # arrays, objects and JSON
    ("postgres", "SELECT ARRAY[1, 2]", "SELECT [1, 2]"),
    ("duckdb", "SELECT {'a': 1}", "SELECT OBJECT_CONSTRUCT('a', 1)"),
    ("presto", "SELECT ARRAY_INTERSECT(a, b)", "SELECT ARRAY_INTERSECTION(a, b)"),
    # ABSENT ON NULL leaves out the keys of null values, as OBJECT_CONSTRUCT does
    ("postgres", "SELECT JSON_OBJECT('a': NULL), JSON_OBJECT('a': NULL ABSENT ON NULL)",
     "SELECT OBJECT_CONSTRUCT_KEEP_NULL('a', NULL), OBJECT_CONSTRUCT('a', NULL)"),
    # intervals, types, casts
    ("generic", "SELECT INTERVAL '5 days', INTERVAL '1h', INTERVAL '3m'",
     "SELECT INTERVAL '5 DAY', INTERVAL '1 HOUR', INTERVAL '3 MINUTE'"),
    ("generic", "SELECT CAST(x AS FLOAT), CAST(x AS DECIMAL), CAST(x AS DECIMAL(10)), CAST(x AS TEXT)",
     "SELECT CAST(x AS FLOAT), CAST(x AS DECIMAL(38, 0)), CAST(x AS DECIMAL(10)), CAST(x AS VARCHAR)"),
    ("postgres", "SELECT x::INT", "SELECT CAST(x AS INT)"),
    ("generic", "SELECT CAST(g AS GEOGRAPHY), CAST(g AS GEOMETRY)", "SELECT TO_GEOGRAPHY(g), TO_GEOMETRY(g)"),
    # SAFE_CAST gives NULL where the conversion fails: TRY_CAST keeps that
    ("bigquery", "SELECT SAFE_CAST(x AS TIMESTAMP), SAFE_CAST(x AS DATE)",
     "SELECT TRY_CAST(x AS TIMESTAMPTZ), TRY_CAST(x AS DATE)"),
    # column types of table DDL
    ("generic", "CREATE TABLE t (a FLOAT DEFAULT NVL(x, 0), b TEXT, c DECIMAL)",
     "CREATE TABLE t (a DOUBLE DEFAULT COALESCE(x, 0), b VARCHAR, c DECIMAL(38, 0))"),
    ("generic", "ALTER TABLE t ADD COLUMN c TEXT", "ALTER TABLE t ADD c VARCHAR"),
    # membership and string aggregates
    ("generic", "SELECT x NOT IN (1, 2), x NOT IN (SELECT y FROM t), x IN (1)",
     "SELECT NOT x IN (1, 2), x <> ALL (SELECT y FROM t), x IN (1)"),
    ("mysql", "SELECT GROUP_CONCAT(DISTINCT a ORDER BY b SEPARATOR ';'), GROUP_CONCAT(a)",
     "SELECT LISTAGG(DISTINCT a, ';') WITHIN GROUP (ORDER BY b NULLS FIRST), LISTAGG(a, ',')"),
    # the ordering of STRING_AGG is kept
    ("postgres", "SELECT STRING_AGG(a, ',' ORDER BY b)", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY b)"),
    ("postgres", "SELECT VAR_SAMP(x)", "SELECT VARIANCE(x)"),
    # UNNEST as FLATTEN: the alias names the table, its column the VALUE column
    ("duckdb", "SELECT * FROM UNNEST([1, 2]) AS t(x)",
     "SELECT * FROM TABLE(FLATTEN(INPUT => [1, 2])) AS t(seq, key, path, index, x, this)"),
    ("duckdb", "SELECT * FROM UNNEST([1, 2])",
     "SELECT * FROM TABLE(FLATTEN(INPUT => [1, 2])) AS _t0(seq, key, path, index, value, this)"),
    ("duckdb", "SELECT * FROM UNNEST([1], [2])", "SELECT * FROM UNNEST([1], [2])"),
    # LATERAL VIEW as LATERAL FLATTEN; OUTER keeps a row for an empty array, INDEX counts from 0
    ("spark", "SELECT a FROM t LATERAL VIEW OUTER EXPLODE(arr) v AS a",
     "SELECT a FROM t, LATERAL FLATTEN(INPUT => arr, OUTER => TRUE) AS v(SEQ, KEY, PATH, INDEX, a, THIS)"),
    ("spark", "SELECT p, a FROM t LATERAL VIEW POSEXPLODE(arr) v AS p, a",
     "SELECT p, a FROM t, LATERAL FLATTEN(INPUT => arr) AS v(SEQ, KEY, PATH, p, a, THIS)"),
    ("spark", "SELECT a, b FROM t LATERAL VIEW EXPLODE(x) v1 AS a LATERAL VIEW EXPLODE(v1.a) v2 AS b",
     "SELECT a, b FROM t, LATERAL FLATTEN(INPUT => x) AS v1(SEQ, KEY, PATH, INDEX, a, THIS), "
     "LATERAL FLATTEN(INPUT => v1.a) AS v2(SEQ, KEY, PATH, INDEX, b, THIS)"),
    ("snowflake", "SELECT value FROM t, LATERAL FLATTEN(INPUT => t.arr)",
     "SELECT value FROM t, LATERAL FLATTEN(INPUT => t.arr) AS _flattened(SEQ, KEY, PATH, INDEX, VALUE, THIS)"),
    ("snowflake", "SELECT f.a FROM t, LATERAL FLATTEN(INPUT => t.arr) AS f(a, b)",
     "SELECT f.a FROM t, LATERAL FLATTEN(INPUT => t.arr) AS f(a, b)"),
    # EXPLODE in the select list: one position range over the longest array, each array
    # flattened beside it and its element picked where the positions line up (NULL past its end)
    ("spark", "SELECT EXPLODE(x) FROM t",
     "SELECT IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS col FROM t CROSS JOIN TABLE(FLATTEN(INPUT => "
     "ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(x)) - 1) + 1))) AS _u(seq, key, path, index, pos, this) "
     "CROSS JOIN TABLE(FLATTEN(INPUT => x)) AS _u_2(seq, key, path, pos_2, entity, this) "
     "WHERE _u.pos = _u_2.pos_2 OR (_u.pos > (ARRAY_SIZE(x) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(x) - 1))"),
    # two arrays share the range (zipped, not multiplied); an existing WHERE stays on the left
    ("spark", "SELECT a, EXPLODE(x), EXPLODE(y) AS b FROM t WHERE a > 0",
     "SELECT a, IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS col, IFF(_u.pos = _u_3.pos_3, _u_3.entity_2, NULL) AS b "
     "FROM t CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(x), ARRAY_SIZE(y)) - 1) + 1))) "
     "AS _u(seq, key, path, index, pos, this) CROSS JOIN TABLE(FLATTEN(INPUT => x)) AS _u_2(seq, key, path, pos_2, entity, this) "
     "CROSS JOIN TABLE(FLATTEN(INPUT => y)) AS _u_3(seq, key, path, pos_3, entity_2, this) WHERE a > 0 AND "
     "((_u.pos = _u_2.pos_2 OR (_u.pos > (ARRAY_SIZE(x) - 1) AND _u_2.pos_2 = (ARRAY_SIZE(x) - 1))) AND "
     "(_u.pos = _u_3.pos_3 OR (_u.pos > (ARRAY_SIZE(y) - 1) AND _u_3.pos_3 = (ARRAY_SIZE(y) - 1))))"),
    # without a source the range is the FROM item
    ("hive", "SELECT EXPLODE(ARRAY(1, 2)) AS v",
     "SELECT IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS v FROM TABLE(FLATTEN(INPUT => "
     "ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE([1, 2])) - 1) + 1))) AS _u(seq, key, path, index, pos, this) "
     "CROSS JOIN TABLE(FLATTEN(INPUT => [1, 2])) AS _u_2(seq, key, path, pos_2, entity, this) "
     "WHERE _u.pos = _u_2.pos_2 OR (_u.pos > (ARRAY_SIZE([1, 2]) - 1) AND _u_2.pos_2 = (ARRAY_SIZE([1, 2]) - 1))"),
    # COUNT_IF takes the star's place, and the comments inside the parentheses with it.
    ("postgres", "SELECT COUNT(* /* c */) FILTER (WHERE a > 1) FROM t", "SELECT COUNT_IF(a > 1 /* c */) FROM t"),
    # CONVERT, which Snowflake lacks, is written as read; SEARCH keeps its named options
    ("snowflake", "SELECT CONVERT(x, SQL_INTEGER), CONVERT(x, sql_varchar), CONVERT(x, y)",
     "SELECT CONVERT(x, SQL_INTEGER), CONVERT(x, sql_varchar), CONVERT(x, y)"),
    ("snowflake", "SELECT SEARCH(t, 'q', SEARCH_MODE => 'OR'), SEARCH((a, b), 'q', ANALYZER => 'NO_OP_ANALYZER')",
     "SELECT SEARCH(t, 'q', SEARCH_MODE => 'OR'), SEARCH((a, b), 'q', ANALYZER => 'NO_OP_ANALYZER')"),
]


@pytest.mark.parametrize("read, sql, expected", TO_SNOWFLAKE)
def test_into_snowflake(m, read, sql, expected):
    assert one(m, sql, read) == expected


# With Snowflake as the source, its rewrites run before the target's writer.
FROM_SNOWFLAKE = [
    ("duckdb", "SELECT IFF(c, x, y), DIV0(a, b)",
     "SELECT CASE WHEN c THEN x ELSE y END, CASE WHEN b = 0 AND NOT a IS NULL THEN 0 ELSE a / b END"),
    ("duckdb", "SELECT ZEROIFNULL(x)", "SELECT CASE WHEN x IS NULL THEN 0 ELSE x END"),
    ("postgres", "SELECT DATEADD(dd, 1, d)", "SELECT d + INTERVAL '1 DAY'"),
    ("duckdb", "SELECT TO_DATE('2024-01-15')", "SELECT CAST('2024-01-15' AS DATE)"),
    # format texts are Snowflake's normal form only for Snowflake output; DuckDB parses with STRPTIME
    ("duckdb", "SELECT TO_DATE(x, 'YYYY-MM-DD')", "SELECT CAST(STRPTIME(x, '%Y-%m-%d') AS DATE)"),
    ("postgres", "SELECT NVL(a, b)", "SELECT COALESCE(a, b)"),
    # kinds the target writes its own way keep their kind on the way out of Snowflake; BOOLAND_AGG
    # also takes numbers, BOOL_AND only booleans
    ("duckdb", "SELECT a & b, EXTRACT(year FROM d), SKEW(x), BOOLAND_AGG(x), x NOT IN (1, 2)",
     "SELECT a & b, EXTRACT(YEAR FROM d), SKEWNESS(x), BOOL_AND(CAST(x AS BOOLEAN)), NOT x IN (1, 2)"),
    ("bigquery", "SELECT EXTRACT(year FROM d), DATE '2024-01-31'", "SELECT EXTRACT(YEAR FROM d), CAST('2024-01-31' AS DATE)"),
]


@pytest.mark.parametrize("write, sql, expected", FROM_SNOWFLAKE)
def test_out_of_snowflake(m, write, sql, expected):
    assert one(m, sql, "snowflake", write) == expected


# Snowflake to Snowflake: the output of the rewrite is a fixed point of it.
@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT x::INT, NVL(a, b), IFF(c, 1, 2), DATEDIFF(dd, a, b)",
         "SELECT CAST(x AS INT), COALESCE(a, b), IFF(c, 1, 2), DATEDIFF(DAY, a, b)"),
        ("SELECT DATE('2024-01-15')", "SELECT CAST('2024-01-15' AS DATE)"),
        # external table options are written as Snowflake's option texts, without commas
        ("CREATE EXTERNAL TABLE t (a INT) LOCATION = @s/p FILE_FORMAT = ( TYPE = PARQUET  TRIM_SPACE = false )",
         "CREATE EXTERNAL TABLE t (a INT) LOCATION=@s/p FILE_FORMAT=(TYPE=PARQUET TRIM_SPACE=FALSE)"),
        ("CREATE EXTERNAL TABLE t WITH (Location = 'x', file_format = (type = csv compression = auto), k = v)",
         "CREATE EXTERNAL TABLE t LOCATION='x' FILE_FORMAT=(type=csv compression=auto) k=v"),
        # a lambda's declared parameter types become casts of the parameter's uses
        ("SELECT TRANSFORM(arr, x INT -> x + 1), TRANSFORM(arr, x -> x + 1)",
         "SELECT TRANSFORM(arr, x -> CAST(x AS INT) + 1), TRANSFORM(arr, x -> x + 1)"),
        ("SELECT DATEADD(day, 1, d)", "SELECT DATEADD(DAY, 1, d)"),
        ("SELECT TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS.FF3')", "SELECT TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss.ff3')"),
    ],
)
def test_snowflake_twice(m, sql, expected):
    first = one(m, sql, "snowflake")
    assert first == expected
    assert one(m, first, "snowflake") == first


def corpus_queries():
    cases = []
    for path in sorted(glob.glob(os.path.join(CORPUS, "clickbench", "*", "queries.sql"))):
        system = os.path.basename(os.path.dirname(path))
        for number, query in enumerate(q for q in open(path).read().splitlines() if q.strip()):
            cases.append((f"clickbench/{system}/{number + 1}", DIALECT_OF.get(system, system), query))
    for suite in ("tpch", "tpcds"):
        for path in sorted(glob.glob(os.path.join(CORPUS, suite, "*.sql"))):
            cases.append((f"{suite}/{os.path.basename(path)}", "spark", open(path).read()))
    return cases


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
def test_corpus_is_a_fixed_point(m):
    dialects = set(m.dialects())
    failures = []
    for name, source, query in corpus_queries():
        if source not in dialects:
            continue
        try:
            first = one(m, query, source)
        except (m.TranspileError, m.GenerateError, m.ParseError) as refusal:
            if str(refusal).startswith("Internal error"):
                failures.append((name, str(refusal)))
            continue
        try:
            again = one(m, first, "snowflake")
        except Exception as error:
            failures.append((name, f"{type(error).__name__}: {error}"))
            continue
        if again != first:
            failures.append((name, first, again))
    assert not failures, failures[:5]
