"""DuckDB's own rewrites: calls, kinds, types and intervals written in other dialects'
vocabulary become DuckDB's forms (as the target), and DuckDB's source-side rewrites apply
when DuckDB is read for another target. Idempotence and crash sweeps over the corpus."""

import glob
import os
import warnings

import pytest

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")


def to_duck(m, sql, read="snowflake"):
    return m.transpile(sql, read=read, write="duckdb")[0]


# (source, target, SQL, text): node kinds and structures; DuckDB as the target, and DuckDB as
# the source of another target (its rewrites run then too).
KINDS = [
    ("generic", "duckdb", "SELECT a ^ b", "SELECT XOR(a, b)"),
    # a DATEDIFF node takes its unit as DuckDB's string, and days without one; units of a day
    # and more count calendar boundaries, so their values are read as dates, smaller units keep
    # the time
    ("snowflake", "duckdb", "SELECT DATEDIFF(SECOND, a, b), DATEDIFF(MONTH, a, b), DATEDIFF(HOUR, '2024-01-01 10:59', b)",
     "SELECT DATE_DIFF('SECOND', a, b), DATE_DIFF('MONTH', CAST(a AS DATE), CAST(b AS DATE)), "
     "DATE_DIFF('HOUR', CAST('2024-01-01 10:59' AS TIMESTAMP), b)"),
    ("mysql", "duckdb", "SELECT DATEDIFF(b, a)", "SELECT DATE_DIFF('DAY', a, b)"),
    ("generic", "duckdb", "SELECT IF(c, 1, 2)", "SELECT CASE WHEN c THEN 1 ELSE 2 END"),
    ("generic", "duckdb", "SELECT IF(c, 1)", "SELECT CASE WHEN c THEN 1 END"),
    ("generic", "duckdb", "SELECT NVL2(a, b, c)", "SELECT CASE WHEN NOT a IS NULL THEN b ELSE c END"),
    ("generic", "duckdb", "SELECT FLOOR(x, 2)", "SELECT ROUND(FLOOR(x * 100) * 0.01, 2)"),
    (
        "generic",
        "duckdb",
        "SELECT FLOOR(a + b, 2.0)",
        "SELECT ROUND(FLOOR((a + b) * POWER(10, CAST(2.0 AS INT))) / POWER(10, CAST(2.0 AS INT)), CAST(2.0 AS INT))",
    ),
    ("generic", "duckdb", "SELECT FLOOR(x)", "SELECT FLOOR(x)"),
    ("generic", "duckdb", "SELECT RAND()", "SELECT RANDOM()"),
    ("generic", "duckdb", "SELECT x NOT IN (1, 2)", "SELECT NOT x IN (1, 2)"),
    ("generic", "duckdb", "SELECT x IN (1, 2)", "SELECT x IN (1, 2)"),
    ("generic", "duckdb", "SELECT X'AB'", "SELECT UNHEX('AB')"),
    ("generic", "duckdb", "SELECT LAST_DAY(d)", "SELECT LAST_DAY(d)"),
    ("generic", "duckdb", "SELECT IFNULL(a, b)", "SELECT COALESCE(a, b)"),
    ("tsql", "duckdb", "SELECT DATEADD(day, 3, d)", "SELECT d + INTERVAL 3 DAY"),
    ("generic", "duckdb", "SELECT DATEADD(quarter, 2, d)", "SELECT d + INTERVAL 2 QUARTER"),
    # DuckDB's own bare key stays as written, which DuckDB reads as the key.
    ("duckdb", "duckdb", "SELECT j -> '$.a' = 1, j ->> 'b' IN ('x')", "SELECT (j -> '$.a') = 1, (j ->> 'b') IN ('x')"),
    ("mysql", "duckdb", "SELECT JSON_EXTRACT(j, '$.a') = 1", "SELECT (j -> '$.a') = 1"),
    ("postgres", "duckdb", "SELECT j -> 'a', j ->> 'b', j -> 0", "SELECT j -> '$.a', j ->> '$.b', j -> '$[0]'"),
    ("snowflake", "duckdb", "SELECT col:a.b, v:x FROM t", "SELECT col -> '$.a.b', v -> '$.x' FROM t"),
    (
        "snowflake",
        "duckdb",
        "SELECT GET_PATH(v, '[0].a'), GET_PATH(v, 'a[\"b c\"]'), GET_PATH(v, '')",
        "SELECT v -> '$[0].a', v -> '$.a.\"b c\"', v -> '$.'",
    ),
    # Data types.
    (
        "snowflake",
        "duckdb",
        "SELECT CAST(x AS TIMESTAMP_NTZ), CAST(y AS TIMESTAMP_LTZ), CAST(z AS BINARY(16)), CAST(w AS FLOAT4)",
        "SELECT CAST(x AS TIMESTAMP), CAST(y AS TIMESTAMPTZ), CAST(z AS BLOB), CAST(w AS REAL)",
    ),
    ("postgres", "duckdb", "SELECT CAST(x AS JSONB), CAST(b AS BYTEA)", "SELECT CAST(x AS JSON), CAST(b AS BLOB)"),
    # A byte string's bytes in hex, which holds a backslash, a quote or a control byte alike.
    ("bigquery", "duckdb", "SELECT b'a\\\\b\\n\\'', b\"\"", "SELECT UNHEX('615c620a27'), UNHEX('')"),
    (
        "generic",
        "duckdb",
        "SELECT CAST(x AS Int8), CAST(x AS utinyint), CAST(x AS my_type), CAST(x AS DECFLOAT)",
        "SELECT CAST(x AS BIGINT), CAST(x AS UTINYINT), CAST(x AS my_type), CAST(x AS DECIMAL(38, 5))",
    ),
    ("snowflake", "duckdb", "CREATE FUNCTION f(x FLOAT4) RETURNS INT AS 'select 1'",
     "CREATE FUNCTION f(x REAL) AS 'select 1'"),
    # a table result is DuckDB's bare TABLE: the column list has no place there
    ("postgres", "duckdb", "CREATE FUNCTION f(x FLOAT4) RETURNS TABLE (a INT, b TEXT) LANGUAGE sql AS 'SELECT 1, 2'",
     "CREATE FUNCTION f(x REAL) LANGUAGE sql AS 'SELECT 1, 2'"),
    # Queries, ordered-set aggregates, TABLE(...), aggregate calls.
    ("generic", "duckdb", "SELECT a FROM t, UNNEST(t.l) AS u", "SELECT a FROM t JOIN UNNEST(t.l) AS u ON TRUE"),
    ("generic", "duckdb", "SELECT a FROM t, b, UNNEST(x)", "SELECT a FROM t, b JOIN UNNEST(x) ON TRUE"),
    ("generic", "duckdb", "SELECT a FROM UNNEST(l) AS u, b", "SELECT a FROM UNNEST(l) AS u, b"),
    (
        "generic",
        "duckdb",
        "SELECT PERCENTILE_DISC(0.9) WITHIN GROUP (ORDER BY x DESC) FROM t",
        "SELECT QUANTILE_DISC(x, 0.9 ORDER BY x DESC) FROM t",
    ),
    (
        "postgres",
        "duckdb",
        "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t",
        "SELECT QUANTILE_CONT(CAST(x AS DOUBLE), 0.5 ORDER BY CAST(x AS DOUBLE)) FROM t",
    ),
    (
        "snowflake",
        "duckdb",
        "SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY k) FROM t",
        "SELECT COALESCE(LISTAGG(x, ',' ORDER BY k), '') FROM t",
    ),
    ("snowflake", "duckdb", "SELECT * FROM TABLE(GENERATOR(ROWCOUNT => 10))", "SELECT * FROM RANGE(10)"),
    (
        "generic",
        "duckdb",
        "SELECT SKEW(x), BOOLXOR_AGG(c), REGR_VALX(y, x), MAX_BY(a, b) FILTER (WHERE p) FROM t",
        # MAX_BY keeps a NULL value at the largest key, as DuckDB's ARG_MAX_NULL does.
        "SELECT SKEWNESS(x), COUNT_IF(CAST(c AS BOOLEAN)) = 1, CASE WHEN y IS NULL THEN CAST(NULL AS DOUBLE) ELSE x END, "
        "ARG_MAX_NULL(a, b) FILTER(WHERE p) FROM t",
    ),
    ("duckdb", "duckdb", "SELECT LIST(x) FROM t", "SELECT ARRAY_AGG(x) FROM t"),
    # A DISTINCT concatenation keeps its DISTINCT; MySQL's default separator is written out.
    ("mysql", "duckdb", "SELECT GROUP_CONCAT(DISTINCT x) FROM t", "SELECT LISTAGG(DISTINCT x, ',') FROM t"),
    ("snowflake", "duckdb", "SELECT DATEDIFF(ns, a, b)",
     "SELECT EPOCH_NS(CAST(b AS TIMESTAMP_NS)) - EPOCH_NS(CAST(a AS TIMESTAMP_NS))"),
    # DuckDB as the source: its rewrites run before the other target's writer.
    (
        "duckdb",
        "generic",
        "SELECT INTERVAL '  3   weeks ', INTERVAL '-1.5h', INTERVAL '1 m', INTERVAL '3 fortnights', "
        "INTERVAL '- 3 days', INTERVAL 'abc', INTERVAL '3'",
        # A fractional quantity stays in the text: DuckDB cuts it off before a unit keyword.
        "SELECT INTERVAL '3' WEEK, INTERVAL '-1.5h', INTERVAL '1' MINUTE, INTERVAL '3 fortnights', "
        "INTERVAL '- 3 days', INTERVAL 'abc', INTERVAL '3'",
    ),
    ("duckdb", "postgres", "SELECT x NOT IN (1, 2)", "SELECT NOT x IN (1, 2)"),
    ("duckdb", "postgres", "SELECT a FROM t, UNNEST(t.l) AS u, b", "SELECT a FROM t, b JOIN UNNEST(t.l) AS u ON TRUE"),
    (
        "duckdb",
        "generic",
        "SELECT FLOOR(x, 2), RAND(), IF(c, 1, 2)",
        "SELECT ROUND(FLOOR(x * POWER(10, 2)) / POWER(10, 2), 2), RANDOM(), CASE WHEN c THEN 1 ELSE 2 END",
    ),
]


@pytest.mark.parametrize("read, write, sql, expected", KINDS)
def test_kinds_and_structures(m, read, write, sql, expected):
    assert m.transpile(sql, read=read, write=write) == [expected]


# Named calls read in a dialect whose parser keeps them as plain calls.
CALLS = [
    ("SELECT DECODE(e, 1, 'one')", "SELECT CASE WHEN e = 1 THEN 'one' END"),
    ("SELECT DECODE(e, 1, 'one', 'other')", "SELECT CASE WHEN e = 1 THEN 'one' ELSE 'other' END"),
    ("SELECT DECODE(e, NULL, 'none', 1, 'one')", "SELECT CASE WHEN e IS NULL THEN 'none' WHEN e = 1 THEN 'one' END"),
    ("SELECT DIV0(a, b)", "SELECT CASE WHEN b = 0 AND NOT a IS NULL THEN 0 ELSE a / b END"),
    ("SELECT DIV0NULL(a, b)", "SELECT CASE WHEN b = 0 OR b IS NULL THEN 0 ELSE a / b END"),
    ("SELECT CEIL(a + b, 1)", "SELECT ROUND(CEIL((a + b) * 10) * 0.1, 1)"),
    ("SELECT ROUND(x, 1, 'HALF_TO_EVEN')", "SELECT ROUND_EVEN(x, 1)"),
    ("SELECT ROUND(x, 1, 'half_to_even')", "SELECT ROUND(x, 1)"),
    ("SELECT ROUND(EXPR => x, ROUNDING_MODE => 'HALF_TO_EVEN')", "SELECT ROUND_EVEN(x, 0)"),
    ("SELECT ROUND(x, 2.5)", "SELECT ROUND(x, CAST(2.5 AS INT))"),
    ("SELECT SQUARE(x)", "SELECT POWER(x, 2)"),
    ("SELECT BITOR(a << 1, b)", "SELECT (a << 1) | b"),
    ("SELECT BITXOR(a << 1, b)", "SELECT XOR(a << 1, b)"),
    ("SELECT BITNOT(x)", "SELECT ~(x)"),
    ("SELECT BOOLAND(a, b)", "SELECT ((ROUND(a, 0)) AND (ROUND(b, 0)))"),
    ("SELECT BOOLNOT(a)", "SELECT NOT (ROUND(a, 0))"),
    (
        "SELECT BOOLXOR(a, b)",
        "SELECT (ROUND(a, 0) AND (NOT ROUND(b, 0))) OR ((NOT ROUND(a, 0)) AND ROUND(b, 0))",
    ),
    ("SELECT RPAD(s, 10)", "SELECT RPAD(s, 10, ' ')"),
    ("SELECT SPACE(3)", "SELECT REPEAT(' ', CAST(3 AS BIGINT))"),
    ("SELECT REPLACE(s, 'x')", "SELECT REPLACE(s, 'x', '')"),
    ("SELECT TO_HEX(x)", "SELECT LOWER(HEX(x))"),
    ("SELECT DATE(y, m, d)", "SELECT MAKE_DATE(y, m, d)"),
    ("SELECT TIME(h, m, s)", "SELECT MAKE_TIME(h, m, s)"),
    ("SELECT TO_DATE('2024-01-31')", "SELECT CAST('2024-01-31' AS DATE)"),
    ("SELECT TO_DATE(s, 'YYYY-MM-DD HH24:MI:SS')", "SELECT CAST(STRPTIME(s, '%Y-%m-%d %H:%M:%S') AS DATE)"),
    ("SELECT TO_CHAR(d, '%F')", "SELECT STRFTIME(d, '%Y-%m-%d')"),
    ("SELECT SYSDATE()", "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC'"),
    ("SELECT DATEDIFF(day, '2024-01-01', d)", "SELECT DATE_DIFF('DAY', CAST('2024-01-01' AS DATE), d)"),
    (
        "SELECT DATEDIFF(week, a, b)",
        "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', CAST(a AS DATE)), DATE_TRUNC('WEEK', CAST(b AS DATE)))",
    ),
    ("SELECT DATE_PART('dow', d)", "SELECT EXTRACT(DAYOFWEEK FROM d)"),
    ("SELECT DATE_PART('weekiso', d)", "SELECT CAST(STRFTIME(d, '%V') AS INT)"),
    ("SELECT GET(v, 'name')", "SELECT v -> '$.name'"),
    ("SELECT GET(arr, 0)", "SELECT arr[1]"),
    ("SELECT GET(arr, -1)", "SELECT arr[0]"),
    ("SELECT RANGE(5)", "SELECT RANGE(0, 5)"),
    ("SELECT SEQ1()", "SELECT (ROW_NUMBER() OVER (ORDER BY 1 NULLS FIRST) - 1) % 256"),
    ("SELECT ZEROIFNULL(x)", "SELECT CASE WHEN x IS NULL THEN 0 ELSE x END"),
    ("SELECT NULLIFZERO(x)", "SELECT CASE WHEN x = 0 THEN NULL ELSE x END"),
    ("SELECT EQUAL_NULL(a, b)", "SELECT a IS NOT DISTINCT FROM b"),
    ("SELECT CHARINDEX('b', 'abc')", "SELECT STRPOS('abc', 'b')"),
    ("SELECT UUID_STRING()", "SELECT UUID()"),
    ("SELECT UNIX_DATE(d)", "SELECT DATE_DIFF('DAY', CAST('1970-01-01' AS DATE), d)"),
    ("SELECT YEAROFWEEK(d)", "SELECT EXTRACT(ISOYEAR FROM d)"),
    ("SELECT TRY_TO_DATE(s, 'YYYY-MM-DD')", "SELECT CAST(CAST(TRY_STRPTIME(s, '%Y-%m-%d') AS TIMESTAMP) AS DATE)"),
    ("SELECT NEXT_DAY(d, 'friday')", "SELECT CAST(d + INTERVAL ((((5 - ISODOW(d)) + 6) % 7) + 1) DAY AS DATE)"),
    ("SELECT LAST_DAY(d, year)", "SELECT MAKE_DATE(CAST(EXTRACT(YEAR FROM d) AS BIGINT), 12, 31)"),
    ("SELECT TIME_SLICE(t, 15, 'MINUTE')", "SELECT TIME_BUCKET(INTERVAL 15 MINUTE, t)"),
    ("SELECT TIME_SLICE(t, 1, 'MONTH', 'END')", "SELECT TIME_BUCKET(INTERVAL 1 MONTH, t) + INTERVAL 1 MONTH"),
    ("SELECT IS_ARRAY(x)", "SELECT JSON_TYPE(x) = 'ARRAY'"),
    ("SELECT CHECK_JSON(x)", "SELECT CASE WHEN x IS NULL OR x = '' OR JSON_VALID(x) THEN NULL ELSE 'Invalid JSON' END"),
    ("SELECT GET_PATH(v, '[0].a')", "SELECT v -> '$[0].a'"),
    ("SELECT STRUCT_PACK(a := 1, b := 'x')", "SELECT {'a': 1, 'b': 'x'}"),
    ("SELECT ARRAY_SORT(arr, FALSE, TRUE)", "SELECT ARRAY_SORT(arr)"),
    # Long names.
    ("SELECT GROUP_CONCAT(x), VARIANCE_POP(x), LEAST_IGNORE_NULLS(a, b) FROM t", "SELECT LISTAGG(x, ','), VAR_POP(x), LEAST(a, b) FROM t"),
    ("SELECT ARRAY_UNIQUE_AGG(x) FROM t", "SELECT LIST(DISTINCT x) FILTER(WHERE NOT x IS NULL) FROM t"),
    # The keys become one path; a second key is a deeper step.
    ("SELECT JSON_EXTRACT_PATH_TEXT(j, 'a')", "SELECT j ->> '$.a'"),
    ("SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b')", "SELECT j ->> '$.a.b'"),
    ("SELECT IS_NULL_VALUE(v)", "SELECT JSON_TYPE(v) = 'NULL'"),
    ("SELECT TRY_PARSE_JSON(s)", "SELECT CASE WHEN JSON_VALID(s) THEN CAST(s AS JSON) ELSE NULL END"),
    ("SELECT ARRAY_COMPACT(l), GENERATE_SERIES(5)", "SELECT LIST_FILTER(l, LAMBDA _u : NOT _u IS NULL), GENERATE_SERIES(0, 5)"),
    ("SELECT YEAROFWEEKISO(d), TIMESTAMPADD(hour, 2, t)", "SELECT EXTRACT(ISOYEAR FROM d), t + INTERVAL 2 HOUR"),
    ("SELECT CONVERT_TIMEZONE('UTC', t)", "SELECT CAST(t AS TIMESTAMP) AT TIME ZONE 'UTC'"),
    (
        "SELECT TIMESTAMP_TZ_FROM_PARTS(1, 2, 3, 4, 5, 6, 7, 'UTC')",
        "SELECT MAKE_TIMESTAMP(1, 2, 3, 4, 5, 6) AT TIME ZONE 'UTC'",
    ),
    (
        "SELECT EDITDISTANCE(a, b, 3)",
        "SELECT CASE WHEN LEVENSHTEIN(a, b) IS NULL OR 3 IS NULL THEN NULL ELSE LEAST(LEVENSHTEIN(a, b), 3) END",
    ),
    ("SELECT REGEXP_EXTRACT(s, 'x', 0), REGEXP_REPLACE(s, 'x')", "SELECT REGEXP_EXTRACT(s, 'x'), REGEXP_REPLACE(s, 'x', '')"),
    ("SELECT BITMAP_BIT_POSITION(n)", "SELECT (CASE WHEN n > 0 THEN n - 1 ELSE ABS(n) END) % 32768"),
    ("SELECT BASE64_DECODE_STRING(s)", "SELECT DECODE(FROM_BASE64(s))"),
    # an alphabet's last characters are mapped back to '+/=' at once
    ("SELECT BASE64_DECODE_STRING(s, '-_$'), BASE64_DECODE_BINARY(s, '-_'), BASE64_DECODE_STRING(s, a)",
     "SELECT DECODE(FROM_BASE64(TRANSLATE(s, '-_$', '+/='))), FROM_BASE64(TRANSLATE(s, '-_', '+/')), "
     "DECODE(FROM_BASE64(TRANSLATE(s, a, '+/=')))"),
    ("SELECT OBJECT_INSERT(OBJECT_CONSTRUCT(), 'k', v), OBJECT_INSERT(t.o, 'k', v)", "SELECT STRUCT_PACK(k := v), STRUCT_INSERT(t.o, k := v)"),
    (
        "SELECT TO_TIMESTAMP(x, 3), TO_TIMESTAMP_NTZ(s, 'YYYY-MM-DD')",
        "SELECT TO_TIMESTAMP(x / POWER(10, 3)) AT TIME ZONE 'UTC', STRPTIME(s, '%Y-%m-%d')",
    ),
    ("SELECT TRY_TO_TIMESTAMP(s, 'YYYY-MM-DD')", "SELECT CAST(TRY_STRPTIME(s, '%Y-%m-%d') AS TIMESTAMP)"),
    ("SELECT PARSE_TIMESTAMP('%Y-%m-%d %H:%M:%E6S', s, tz)", "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S.%f')"),
    ("SELECT PREVIOUS_DAY(d, 'monday')", "SELECT CAST(d - INTERVAL ((((ISODOW(d) - 1) + 6) % 7) + 1) DAY AS DATE)"),
    (
        "SELECT TIME_FROM_PARTS(12, 30, 59.5), TIME_FROM_PARTS(24, 0, 0)",
        "SELECT MAKE_TIME(12, 30, 59.5), CAST('00:00:00' AS TIME) + INTERVAL ((24 * 3600) + (0 * 60) + 0) SECOND",
    ),
    (
        "SELECT DATE_FROM_PARTS(2024, m + 1, 1)",
        "SELECT CAST(MAKE_DATE(2024, 1, 1) + INTERVAL ((m + 1) - 1) MONTH + INTERVAL (1 - 1) DAY AS DATE)",
    ),
    ("SELECT BITSHIFTLEFT(CAST(x AS BLOB), 2)", "SELECT CAST(CAST(CAST(x AS BLOB) AS BIT) << 2 AS BLOB)"),
    (
        "SELECT BASE64_ENCODE(x, 64), CURRENT_LOCALTIMESTAMP()",
        "SELECT RTRIM(REGEXP_REPLACE(TO_BASE64(x), '(.{64})', '\\1' || CHR(10), 'g'), CHR(10)), LOCALTIMESTAMP",
    ),
    ("SELECT NVL(a)", "SELECT NVL(a)"),
    ("SELECT STRTOK(s, ' ')", "SELECT STRTOK(s, ' ')"),
]


@pytest.mark.parametrize("sql, expected", CALLS)
def test_named_calls_as_duckdb_forms(m, sql, expected):
    got = to_duck(m, sql, "generic")
    print(repr(got))
    assert got == expected


# Calls that the cross-dialect passes rewrite on their own when DuckDB is the target; read
# in DuckDB for another target, they meet DuckDB's rules first.
SOURCE_CALLS = [
    ("SELECT DATEADD(quarter, 2, d)", "SELECT d + INTERVAL (2 * 3) MONTH"),
    ("SELECT DATEADD(wk, n, d)", "SELECT d + INTERVAL (n * 7) DAY"),
    ("SELECT DATEADD('hours', 1, d)", "SELECT d + INTERVAL 1 DAY"),
    ("SELECT DATEADD(ns, 5, t)", "SELECT MAKE_TIMESTAMP_NS(EPOCH_NS(CAST(t AS TIMESTAMP_NS)) + 5)"),
    ("SELECT DATE_PART('foo', d)", "SELECT EXTRACT(FOO FROM d)"),
    ("SELECT DATE_PART(x + 1, d)", "SELECT DATE_PART(x + 1, d)"),
]


# DuckDB's own calls keep their meaning when DuckDB is written again.
@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT FLATTEN([[1], [2]])", "SELECT FLATTEN([[1], [2]])"),
        ("SELECT DATE_PART('year', d), REPLACE(a, 'b', 'c')", "SELECT EXTRACT(YEAR FROM d), REPLACE(a, 'b', 'c')"),
        ("SELECT LIST_VALUE(1, 2), STRUCT_PACK(a := 1)", "SELECT [1, 2], {'a': 1}"),
    ],
)
def test_duckdb_to_duckdb(m, sql, expected):
    assert m.transpile(sql, read="duckdb", write="duckdb") == [expected]


@pytest.mark.parametrize("sql, expected", SOURCE_CALLS)
def test_duckdb_source_calls(m, sql, expected):
    assert m.transpile(sql, read="duckdb", write="generic") == [expected]


# Random values and sketches: arithmetic over a uniform value, or a query filled with the
# argument trees.
RANDOM_AND_SKETCHES = [
    (
        "SELECT UNIFORM(1, 10, RANDOM()), UNIFORM(1, 10, 42)",
        "SELECT CAST(FLOOR(1 + RANDOM() * (10 - 1 + 1)) AS BIGINT), "
        "CAST(FLOOR(1 + (ABS(HASH(42)) % 1000000) / 1000000.0 * (10 - 1 + 1)) AS BIGINT)",
    ),
    (
        "SELECT NORMAL(0, 1, 5)",
        "SELECT 0 + (1 * SQRT(-2 * LN(GREATEST((ABS(HASH(5)) % 1000000) / 1000000.0, 1e-10))) "
        "* COS(2 * PI() * (ABS(HASH(5 + 1)) % 1000000) / 1000000.0))",
    ),
    (
        "SELECT ZIPF(1, 10, 7)",
        "SELECT (WITH rand AS (SELECT (ABS(HASH(7)) % 1000000) / 1000000.0 AS r), weights AS (SELECT i, 1.0 / "
        "POWER(i, 1) AS w FROM RANGE(1, 10 + 1) AS t(i)), cdf AS (SELECT i, SUM(w) OVER (ORDER BY i NULLS FIRST) / "
        "SUM(w) OVER () AS p FROM weights) SELECT MIN(i) FROM cdf WHERE p >= (SELECT r FROM rand))",
    ),
    ("SELECT ZIPF(1, 10)", "SELECT ZIPF(1, 10)"),
    (
        "SELECT MINHASH_COMBINE(m) FROM t",
        "SELECT (SELECT JSON_OBJECT('state', LIST(min_h ORDER BY idx NULLS FIRST), 'type', 'minhash', 'version', 1) "
        "FROM (SELECT pos AS idx, MIN(val) AS min_h FROM UNNEST(LIST(m)) AS _(sig) JOIN UNNEST(CAST(sig -> '$.state' "
        "AS UBIGINT[])) WITH ORDINALITY AS t(val, pos) ON TRUE GROUP BY pos)) FROM t",
    ),
    (
        "SELECT MINHASH(100, x) FROM t",
        "SELECT (SELECT JSON_OBJECT('state', LIST(min_h ORDER BY seed NULLS FIRST), 'type', 'minhash', 'version', 1) "
        "FROM (SELECT seed, LIST_MIN(LIST_TRANSFORM(vals, LAMBDA __v : HASH(CAST(__v AS TEXT) || CAST(seed AS TEXT)))) AS "
        "min_h FROM (SELECT LIST(x) AS vals), RANGE(0, 100) AS t(seed))) FROM t",
    ),
]


@pytest.mark.parametrize("sql, expected", RANDOM_AND_SKETCHES)
def test_random_values_and_sketches(m, sql, expected):
    assert m.transpile(sql, read="snowflake", write="duckdb") == [expected]


def test_bitmap_aggregate_fills_its_query_with_the_argument_tree(m):
    # The argument goes in as a tree: an operator keeps its grouping, and a name that the
    # query itself uses (l) stays the user's column in the innermost SELECT.
    got = m.transpile("SELECT BITMAP_CONSTRUCT_AGG(l * 2) FROM t", read="snowflake", write="duckdb")[0]
    assert got.startswith("SELECT (SELECT CASE WHEN l IS NULL OR LENGTH(l) = 0 THEN NULL")
    assert got.endswith("FROM (SELECT LIST_SORT(LIST_DISTINCT(LIST(l * 2) FILTER(WHERE NOT l * 2 IS NULL))) AS l))) FROM t")


def corpus_queries():
    """(name, dialect, SQL) of every TPC-H, TPC-DS and ClickBench query."""
    found = []
    for path in sorted(glob.glob(os.path.join(CORPUS, "tpch", "*.sql")) + glob.glob(os.path.join(CORPUS, "tpcds", "*.sql"))):
        found.append((os.path.relpath(path, CORPUS), "spark", open(path).read()))
    for path in sorted(glob.glob(os.path.join(CORPUS, "clickbench", "*", "queries.sql"))):
        system = os.path.basename(os.path.dirname(path))
        dialect = {"mssql": "tsql"}.get(system, system)
        for i, line in enumerate(l for l in open(path).read().splitlines() if l.strip()):
            found.append((f"clickbench/{system}#{i + 1}", dialect, line))
    return found


def refusal(m, error):
    return isinstance(error, (m.TranspileError, m.GenerateError, m.ParseError)) and not str(error).startswith(
        "Internal error"
    )


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
def test_corpus_to_duckdb_is_idempotent(m):
    """Every corpus query to DuckDB, and that text from DuckDB to DuckDB again, gives the same
    text; nothing fails with an internal error (a refusal is an answer)."""
    drift, faults = [], []
    for name, dialect, sql in corpus_queries():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                first = m.transpile(sql, read=dialect, write="duckdb")
                second = [m.transpile(text, read="duckdb", write="duckdb")[0] for text in first]
            except Exception as error:
                if not refusal(m, error) or name in KNOWN_REFUSALS_AS_FAULTS:
                    faults.append((name, f"{type(error).__name__}: {error}"))
                continue
        if second != first and name not in KNOWN_DRIFT:
            drift.append((name, first, second))
    assert not faults, faults[:5]
    assert not drift, drift[:3]


# Queries whose second pass differs for a reason outside the DuckDB transform: read from
# Spark, x IS NOT NULL is written as such; read back in DuckDB it is NOT x IS NULL.
KNOWN_DRIFT = {"tpcds/q51.sql", "tpcds/q72.sql", "tpcds/q93.sql", "tpcds/q97.sql"}
KNOWN_REFUSALS_AS_FAULTS = set()


# Snowflake's OBJECT is a STRUCT on DuckDB, which its map functions refuse: MAP_CAT of one is
# noted; of MAPs, an OBJECT cast to one included, it is merged.
@pytest.mark.parametrize("args, noted", [
    ("OBJECT_CONSTRUCT('a', 1), OBJECT_CONSTRUCT('b', 2)", True),
    ("m, OBJECT_CONSTRUCT()", True),
    ("OBJECT_CONSTRUCT('a', x)::MAP(VARCHAR, NUMBER), m", False),
    ("m, n", False),
])
def test_map_cat_of_an_object_is_noted_on_duckdb(m, args, noted):
    sql = f"SELECT MAP_CAT({args}) FROM t"
    if noted:
        with pytest.raises(m.TranspileError, match="MAP_CAT of OBJECT values"):
            m.transpile(sql, read="snowflake", write="duckdb", unsupported_level="raise")
    else:
        [text] = m.transpile(sql, read="snowflake", write="duckdb", unsupported_level="raise")
        assert "MAP_FROM_ENTRIES" in text


def test_a_variable_of_a_source_is_noted_not_read_as_an_absolute_value(m):
    # DuckDB reads @x as ABS(x), but a T-SQL or MySQL @x is a variable: its value is not x's.
    for read in ("tsql", "mysql"):
        with pytest.raises(m.GenerateError, match="the variable @x is not supported in duckdb"):
            m.transpile("SELECT @x + 1", read=read, write="duckdb", unsupported_level="raise")
    assert m.transpile("SELECT @x + 1, @y = 1", read="duckdb", write="duckdb") == ["SELECT ABS(x + 1), ABS(y) = 1"]
