"""The T-SQL and Fabric per-node transforms: typed nodes and named calls in T-SQL's spelling,
date format models as T-SQL formats, data types T-SQL and Fabric accept, and a corpus sweep
showing that writing T-SQL output as T-SQL again changes nothing."""

import glob
import os
import warnings

import pytest

from transpiled import check

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")


def one(m, sql, read, write):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        [text] = m.transpile(sql, read=read, write=write)
    return text


NODE_KINDS = [
    # T-SQL's own reader takes UNNEST and EXTRACT, which it lacks, from other dialects: an item is
    # OPENJSON's value under the element's name, the epoch its seconds with their fraction.
    ("tsql", "SELECT x FROM t CROSS JOIN UNNEST(a) AS u(x)", "SELECT x FROM t CROSS APPLY (SELECT value AS x FROM OPENJSON(a)) AS u"),
    ("tsql", "SELECT x FROM t, UNNEST(arr) AS x", "SELECT x FROM t CROSS APPLY (SELECT value AS x FROM OPENJSON(arr)) AS x"),
    ("tsql", "SELECT 2 / EXTRACT(EPOCH FROM ts) FROM t",
     "SELECT 2 / (DATEDIFF_BIG(MICROSECOND, CAST('1970-01-01' AS DATETIME2), ts) / 1000000.0) FROM t"),
    # Each operand is cast to text, so numbers are joined rather than added.
    ("postgres", "SELECT a || b FROM t", "SELECT CAST(a AS VARCHAR(MAX)) + CAST(b AS VARCHAR(MAX)) FROM t"),
    ("postgres", "SELECT x FROM t WHERE x ILIKE y ESCAPE '!'", "SELECT x FROM t WHERE LOWER(x) LIKE LOWER(REPLACE(y, '[', '[[]')) ESCAPE '!'"),
    (None, "SELECT x FROM t WHERE a NOT IN (SELECT b FROM u)", "SELECT x FROM t WHERE NOT a IN (SELECT b FROM u)"),
    ("postgres", "SELECT LENGTH(x), REPEAT(x, 3), CEIL(x), LN(x), CHR(65) FROM t",
     "SELECT LEN(REPLACE(x, ' ', '_')), REPLICATE(x, 3), CEILING(x), LOG(x), CHAR(65) FROM t"),
    # LEN leaves out trailing blanks, which LENGTH counts; a literal ending in none stays.
    ("postgres", "SELECT LENGTH('ab  '), LENGTH('ab'), LENGTH(NULL)",
     "SELECT LEN(REPLACE('ab  ', ' ', '_')), LEN('ab'), LEN(NULL)"),
    ("postgres", "SELECT CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, LOCALTIMESTAMP",
     "SELECT CAST(GETDATE() AS DATE), CAST(GETDATE() AS TIME), GETDATE(), GETDATE()"),
    (None, "SELECT COALESCE(a, b), COALESCE(a, b, c), COALESCE(a) FROM t",
     "SELECT ISNULL(a, b), COALESCE(a, b, c), COALESCE(a) FROM t"),
    ("spark", "SELECT IF(c, x) FROM t", "SELECT IIF(c <> 0, x, NULL) FROM t"),
    # A comment after a condition leaves it a condition.
    ("postgres", "SELECT * FROM t WHERE (a IN (1, 2) /* c */) AND b AND a IN (3) /* d */",
     "SELECT * FROM t WHERE (a IN (1, 2) /* c */) AND b <> 0 AND a IN (3) /* d */"),
    ("duckdb", "SELECT CASE WHEN a IN (1, 2) /* c */ THEN 1 END, (a IN (1) /* c */) IS TRUE FROM t",
     "SELECT CASE WHEN a IN (1, 2) /* c */ THEN 1 END, CAST(CASE WHEN (a IN (1) /* c */) THEN 1 ELSE 0 END AS BIT) FROM t"),
    # The emulated NULL placement writes the key twice: its comments (also those after NULLS
    # LAST or its ";"), once, with the key itself; a position becomes the column with them.
    (None, "SELECT a FROM t ORDER BY a NULLS LAST /* c */, 1 /* d */ NULLS LAST; -- e",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a /* c */, "
     "CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a /* d */ /* e */"),
    ("oracle", "SELECT NVL(a, b) FROM t", "SELECT ISNULL(a, b) FROM t"),
    ("bigquery", "SELECT SAFE_CAST(x AS INT64) FROM t", "SELECT TRY_CAST(x AS BIGINT) FROM t"),
    ("postgres", "SELECT STDDEV(DISTINCT x), STDDEV_POP(x), VARIANCE(DISTINCT x), VAR_POP(x) FROM t",
     "SELECT STDEV(DISTINCT x), STDEVP(x), VAR(DISTINCT x), VARP(x) FROM t"),
    ("mysql", "SELECT GROUP_CONCAT(x SEPARATOR ',') FROM t", "SELECT STRING_AGG(x, ',') FROM t"),
    ("postgres", "SELECT BOOL_OR(flag) FROM t",
     "SELECT CAST(MAX(CASE WHEN flag <> 0 THEN 1 WHEN NOT flag <> 0 THEN 0 ELSE NULL END) AS BIT) FROM t"),
    ("postgres", "SELECT RANDOM()", "SELECT RAND()"),
    ("snowflake", "SELECT LAST_DAY(d) FROM t", "SELECT EOMONTH(d) FROM t"),
    ("postgres", "SELECT MAKE_DATE(2020, 1, 2)", "SELECT DATEFROMPARTS(2020, 1, 2)"),
    ("snowflake", "SELECT ANY_VALUE(x) FROM t", "SELECT MAX(x) FROM t"),
    ("snowflake", "SELECT x:a.b FROM t", "SELECT ISNULL(JSON_QUERY(x, '$.a.b'), JSON_VALUE(x, '$.a.b')) FROM t"),
    (None, "CREATE VIEW db.sch.v AS SELECT 1", "CREATE VIEW sch.v AS SELECT 1"),
    (None, "DROP VIEW db.sch.v", "DROP VIEW sch.v"),
    (None, "CREATE VIEW v AS SELECT 1", "CREATE VIEW v AS SELECT 1"),
]

NAMED_CALLS = [
    # An unknown argument count keeps the call as written, its spelling included.
    ("SELECT length(x), Length(x, y), substr(s, 2)", "SELECT LEN(REPLACE(x, ' ', '_')), LENGTH(x, y), SUBSTRING(s, 2)"),
    ("SELECT date_add(d, 3), date_add(day, 3, d)", "SELECT DATEADD(DAY, 3, d), DATEADD(DAY, 3, d)"),
    # MySQL's interval names the unit; DATE_SUB negates the amount.
    ("SELECT date_add(d, INTERVAL 2 HOUR), date_sub(d, INTERVAL 3 MINUTE), date_sub(d, INTERVAL n + 1 MONTH)",
     "SELECT DATEADD(HOUR, 2, d), DATEADD(MINUTE, -3, d), DATEADD(MONTH, -(n + 1), d)"),
    ("SELECT date_trunc(month, '2024-05-17'), date_trunc(month, c)",
     "SELECT DATETRUNC(MONTH, CAST('2024-05-17' AS DATETIME2)), DATETRUNC(MONTH, c)"),
    ("SELECT clock_timestamp(), clock_timestamp(1), parse_json(s)", "SELECT SYSDATETIME(), CLOCK_TIMESTAMP(1), s"),
    ("SELECT json_query(j), get_path(j, '[0]'), get_path(j, '$.x')",
     "SELECT ISNULL(JSON_QUERY(j, '$'), JSON_VALUE(j, '$')), ISNULL(JSON_QUERY(j, '$[0]'), JSON_VALUE(j, '$[0]')), "
     "ISNULL(JSON_QUERY(j, '$.x'), JSON_VALUE(j, '$.x'))"),
    ("SELECT decode(x, 'HEX'), decode(x, CAST('hex' AS VARCHAR)), decode(x, 'escape')",
     "SELECT CONVERT(VARBINARY(MAX), x, 2), CONVERT(VARBINARY(MAX), x, 2), DECODE(x, 'escape')"),
    ("SELECT encode(x, 'base64'), encode(x, 'hex')",
     "SELECT ENCODE(x, 'base64'), LOWER(CONVERT(VARCHAR(MAX), CAST(x AS VARBINARY(MAX)), 2))"),
    ("SELECT to_hex(x)", "SELECT ISNULL(NULLIF(LTRIM(LOWER(CONVERT(VARCHAR(MAX), CAST(x AS VARBINARY(MAX)), 2)), '0'), ''), '0')"),
    ("SELECT md5(x)", "SELECT LOWER(CONVERT(VARCHAR(32), HASHBYTES('MD5', x), 2))"),
    ("SELECT bool_or(a, b), system_user(), bit_length(s), octet_length(s)",
     "SELECT BOOL_OR(a, b), CURRENT_USER, DATALENGTH(s) * 8, DATALENGTH(s)"),
    ("SELECT sha256(x), sha512(x), btrim(s), btrim(s, 'x')",
     "SELECT HASHBYTES('SHA2_256', x), HASHBYTES('SHA2_512', x), TRIM(s), TRIM('x' FROM s)"),
    ("SELECT split(s, ','), insert(s, 1, 2, 'x'), extract(year, d)",
     "SELECT STRING_SPLIT(s, ','), STUFF(s, 1, 2, 'x'), DATEPART(YEAR, d)"),
    ("SELECT to_date(s), to_char(d), stddev_samp(x), var_samp(x), listagg(x, ','), now()",
     "SELECT CAST(s AS DATE), FORMAT(d), STDEV(x), VAR(x), STRING_AGG(x, ','), GETDATE()"),
    # MAKE_TIME's fractional seconds as TIMEFROMPARTS' whole seconds, fraction and precision.
    ("SELECT make_time(h, m, 30), make_time(h, m, 30.25)",
     "SELECT TIMEFROMPARTS(h, m, 30, 0, 0), TIMEFROMPARTS(h, m, 30, 250000, 6)"),
    ("SELECT make_time(h, m, s)",
     "SELECT TIMEFROMPARTS(h, m, CAST(ROUND(s * 1000000, 0) AS BIGINT) / 1000000, "
     "CAST(ROUND(s * 1000000, 0) AS BIGINT) % 1000000, 6)"),
    ("SELECT make_time(h, m, -1)",
     "SELECT TIMEFROMPARTS(h, m, CAST(ROUND(-1 * 1000000, 0) AS BIGINT) / 1000000, "
     "CAST(ROUND(-1 * 1000000, 0) AS BIGINT) % 1000000, 6)"),
]

# TO_CHAR converts only formats whose every element it can render; the rest keep the call.
FORMAT_MODELS = [
    ("SELECT TO_CHAR(d, 'YYYY-MM-DD')", "SELECT FORMAT(d, 'yyyy-MM-dd')"),
    ("SELECT TO_CHAR(d, 'Dy, DD Mon YYYY')", "SELECT FORMAT(d, 'ddd, dd MMM yyyy', 'en-US')"),
    ("SELECT TO_CHAR(d, 'FMMonth DD, YYYY')", "SELECT FORMAT(d, 'MMMM dd, yyyy', 'en-US')"),
    ("SELECT TO_CHAR(d, 'TMDy')", "SELECT FORMAT(d, 'ddd')"),
    ("SELECT TO_CHAR(d, 'HH24:MI:SS')", "SELECT FORMAT(d, 'HH\\:mm\\:ss')"),
    ("SELECT TO_CHAR(d, 'HH:MI')", "SELECT FORMAT(d, 'hh\\:mm')"),
    ("SELECT TO_CHAR(d, 'DD \"de\" YYYY')", "SELECT FORMAT(d, 'dd \\de yyyy')"),
    ("SELECT TO_CHAR(d, 'Month')", "SELECT TO_CHAR(d, 'Month')"),
    ("SELECT TO_CHAR(d, 'DDth'), TO_CHAR(d, 'AM'), TO_CHAR(d, 'WW'), TO_CHAR(d, 'FXYYYY')",
     "SELECT TO_CHAR(d, 'DDth'), TO_CHAR(d, 'AM'), TO_CHAR(d, 'WW'), TO_CHAR(d, 'FXYYYY')"),
    ("SELECT TO_CHAR(x, '999'), TO_CHAR(1.5, 'YYYY'), TO_CHAR(CAST(v AS INT), 'YYYY'), TO_CHAR(d, 'YYYY\"')",
     "SELECT TO_CHAR(x, '999'), TO_CHAR(1.5, 'YYYY'), TO_CHAR(CAST(ROUND(v, 0) AS INTEGER), 'YYYY'), TO_CHAR(d, 'YYYY\"')"),
    ("SELECT TO_DATE(s, 'YYYY-MM-DD'), TO_DATE(s, f)", "SELECT CONVERT(DATE, s, 23), TO_DATE(s, f)"),
]

# Boolean tests and quantified comparisons become predicates over 1 and 0.
PREDICATES = [
    ("SELECT x FROM t WHERE (a > 1) IS TRUE AND (a > 1) IS NOT TRUE AND (a > 1) IS FALSE AND (a > 1) IS NOT FALSE",
     "SELECT x FROM t WHERE (a > 1) AND CASE WHEN (a > 1) THEN 0 ELSE 1 END = 1 AND NOT (a > 1) "
     "AND CASE WHEN NOT (a > 1) THEN 0 ELSE 1 END = 1"),
    ("SELECT x FROM t WHERE a IS TRUE AND b IS NOT TRUE AND c IS FALSE AND d IS NOT FALSE",
     "SELECT x FROM t WHERE a = 1 AND (b = 0 OR b IS NULL) AND c = 0 AND (d = 1 OR d IS NULL)"),
    ("SELECT x FROM t WHERE a = ANY(ARRAY[1, 2]) AND a <> ALL(ARRAY[1, 2]) AND a > ANY(ARRAY[1, 2]) AND a < ALL(ARRAY[3])",
     "SELECT x FROM t WHERE a IN (1, 2) AND a NOT IN (1, 2) AND (a > 1 OR a > 2) AND (a < 3)"),
    # An empty list decides alone; an array cast gives its elements the element type; a
    # subquery stays.
    ("SELECT x FROM t WHERE a = ANY(ARRAY[]::INT[]) AND a = ANY(CAST(ARRAY['1'] AS INT[])) AND a = ANY(SELECT b FROM u)",
     "SELECT x FROM t WHERE 1 = 0 AND a IN (CAST('1' AS INTEGER)) AND a = ANY (SELECT b FROM u)"),
]

STRINGS_AND_AGGREGATES = [
    ("postgres", "SELECT OVERLAY('abc' PLACING 'X' FROM 2), OVERLAY(s PLACING r FROM p FOR n) FROM t",
     "SELECT STUFF('abc', 2, LEN('X'), 'X'), STUFF(s, p, n, r) FROM t"),
    # The length replaced is the replacement's, trailing blanks counted.
    ("postgres", "SELECT OVERLAY(s PLACING 'X ' FROM 2), OVERLAY(s PLACING r FROM 2) FROM t",
     "SELECT STUFF(s, 2, LEN(REPLACE('X ', ' ', '_')), 'X '), STUFF(s, 2, LEN(REPLACE(r, ' ', '_')), r) FROM t"),
    ("postgres", "SELECT x FROM t WHERE STARTS_WITH(s, p)", "SELECT x FROM t WHERE LEFT(s, LEN(p)) = p"),
    ("oracle", "SELECT TO_NUMBER(x, '999.99'), TO_NUMBER(x, 'FM9990'), TO_NUMBER(x, '0.000') FROM t",
     "SELECT TRY_CONVERT(DECIMAL(18, 2), x), TRY_CONVERT(DECIMAL(18, 0), x), TRY_CONVERT(DECIMAL(18, 3), x) FROM t"),
    ("oracle", "SELECT TO_NUMBER(x, '9G999'), TO_NUMBER(x, 'fm999'), TO_NUMBER(x, '99.9.9'), TO_NUMBER(x) FROM t",
     "SELECT TO_NUMBER(x, '9G999'), TO_NUMBER(x, 'fm999'), TO_NUMBER(x, '99.9.9'), CAST(x AS NUMERIC(38, 19)) FROM t"),
    # The BIT cast moves outside the window, so the window applies to the aggregate.
    ("postgres", "SELECT BOOL_OR(x) OVER (PARTITION BY k) FROM t",
     "SELECT CAST(MAX(CASE WHEN x <> 0 THEN 1 WHEN NOT x <> 0 THEN 0 ELSE NULL END) OVER (PARTITION BY k) AS BIT) FROM t"),
    ("postgres", "SELECT SUM(x ORDER BY y) FROM t", "SELECT SUM(x) FROM t"),
    # COUNT_BIG keeps the star that was read, with the comments inside the parentheses.
    (None, "SELECT COUNT(* /* c */), COUNT(DISTINCT a /* d */) FROM t",
     "SELECT COUNT_BIG(* /* c */), COUNT_BIG(DISTINCT a /* d */) FROM t"),
    (None, "SELECT bool_and(x), every(x, y), listagg(x, ',') FROM t",
     "SELECT CAST(MIN(CASE WHEN x <> 0 THEN 1 WHEN NOT x <> 0 THEN 0 ELSE NULL END) AS BIT), EVERY(x, y), "
     "STRING_AGG(x, ',') FROM t"),
]

# APPLY takes no ON: a condition that is not always true filters a derived table instead.
LATERAL_JOINS = [
    ("SELECT * FROM a LEFT JOIN LATERAL (SELECT x FROM b WHERE b.id = a.id) AS t ON TRUE",
     "SELECT * FROM a OUTER APPLY (SELECT x AS x FROM b WHERE b.id = a.id) AS t"),
    ("SELECT * FROM a LEFT JOIN LATERAL (SELECT x, y FROM b) AS t(c1, c2) ON t.c1 = a.id",
     "SELECT * FROM a OUTER APPLY (SELECT * FROM (SELECT x, y FROM b) AS _trelvane_lateral_source(c1, c2) "
     "WHERE _trelvane_lateral_source.c1 = a.id) AS t(c1, c2)"),
    ("SELECT * FROM a JOIN LATERAL (SELECT x FROM b) AS t ON 0 = 0",
     "SELECT * FROM a CROSS APPLY (SELECT * FROM (SELECT x AS x FROM b) AS _trelvane_lateral_source WHERE 0 = 0) AS t"),
    # A quoted alias matches only the same quoted qualifier.
    ("SELECT * FROM a LEFT JOIN LATERAL (SELECT x FROM b) AS \"T\" ON \"T\".x = a.id AND T.x = 1",
     "SELECT * FROM a OUTER APPLY (SELECT * FROM (SELECT x AS x FROM b) AS _trelvane_lateral_source "
     "WHERE _trelvane_lateral_source.x = a.id AND T.x = 1) AS [T]"),
    ("SELECT * FROM a, LATERAL (SELECT x FROM b WHERE b.id = a.id) AS b",
     "SELECT * FROM a CROSS APPLY (SELECT x AS x FROM b WHERE b.id = a.id) AS b"),
    ("SELECT * FROM a, b CROSS JOIN LATERAL (SELECT x FROM c WHERE c.id = a.id) AS t",
     "SELECT * FROM a CROSS JOIN b CROSS APPLY (SELECT x AS x FROM c WHERE c.id = a.id) AS t"),
    ("SELECT * FROM a JOIN LATERAL (SELECT x FROM b) AS t USING (x)",
     "SELECT * FROM a JOIN LATERAL (SELECT x AS x FROM b) AS t USING (x)"),
    ("SELECT * FROM a JOIN (SELECT x FROM b) AS t ON t.x = a.x", "SELECT * FROM a JOIN (SELECT x AS x FROM b) AS t ON t.x = a.x"),
    ("SELECT * FROM a, b", "SELECT * FROM a, b"),
    # A comment after the source leaves it the source that needs APPLY.
    ("SELECT * FROM t, UNNEST(x) /* c */", "SELECT * FROM t CROSS APPLY OPENJSON(x) /* c */"),
    ("SELECT * FROM t, UNNEST(x) AS u(v) /* c */", "SELECT * FROM t CROSS APPLY (SELECT value AS v FROM OPENJSON(x)) AS u /* c */"),
]

# Every column of a derived table or CTE needs a name in T-SQL; unnamable ones are named by
# position, so that two never share a name.
PROJECTION_NAMES = [
    # T-SQL's name = expression projections; a variable assignment and a qualified column stay.
    ("SELECT a = b + 1, @v = c, t.x = 1, [q] = 2 FROM t", "SELECT b + 1 AS a, @v = c, t.x = 1, 2 AS [q] FROM t", "tsql"),
    ("SELECT * FROM (SELECT 1, 'a', NULL, x, f(y), 1 + 2, 3 * 4) AS t",
     "SELECT * FROM (SELECT 1 AS [1], 'a' AS [a], NULL AS [NULL], x AS x, F(y) AS [f], 1 + 2 AS [_col_5], "
     "3 * 4 AS [_col_6]) AS t", "postgres"),
    ("WITH c AS (SELECT 1, 'a') SELECT * FROM c", "WITH c AS (SELECT 1 AS [1], 'a' AS [a]) SELECT * FROM c", "postgres"),
    ("WITH c(a, b) AS (SELECT 1, 'a') SELECT * FROM c", "WITH c(a, b) AS (SELECT 1, 'a') SELECT * FROM c", "postgres"),
    ("SELECT * FROM (SELECT 1 UNION SELECT 2) AS t", "SELECT * FROM (SELECT 1 AS [1] UNION SELECT 2) AS t", "postgres"),
    ("SELECT * FROM (SELECT 1, 2) AS t(a, b)", "SELECT * FROM (SELECT 1, 2) AS t(a, b)", "postgres"),
    ("SELECT * FROM (SELECT a FROM u) AS t", "SELECT * FROM (SELECT a AS a FROM u) AS t", "postgres"),
]

# Ranking and offset functions take no frame in T-SQL and get their named window written out;
# other window functions keep theirs, and the WINDOW clause stays. PostgreSQL sorts NULLs last
# when ascending and T-SQL first, so each ascending key is led by its NULL test.
NAMED_WINDOWS = [
    ("SELECT ROW_NUMBER() OVER w, SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY k ORDER BY x ROWS UNBOUNDED PRECEDING)",
     "SELECT ROW_NUMBER() OVER (PARTITION BY k ORDER BY CASE WHEN x IS NULL THEN 1 ELSE 0 END, x), SUM(x) OVER w FROM t "
     "WINDOW w AS (PARTITION BY k ORDER BY CASE WHEN x IS NULL THEN 1 ELSE 0 END, x ROWS UNBOUNDED PRECEDING)"),
    ("SELECT RANK() OVER (w ORDER BY c) FROM t WINDOW w AS (PARTITION BY a ORDER BY b)",
     "SELECT RANK() OVER (PARTITION BY a ORDER BY CASE WHEN c IS NULL THEN 1 ELSE 0 END, c) FROM t "
     "WINDOW w AS (PARTITION BY a ORDER BY CASE WHEN b IS NULL THEN 1 ELSE 0 END, b)"),
    ("SELECT RANK() OVER W FROM t WINDOW w AS (PARTITION BY a)",
     "SELECT RANK() OVER (PARTITION BY a ORDER BY (SELECT NULL)) FROM t WINDOW w AS (PARTITION BY a)"),
    # A reference cycle resolves to an empty window; T-SQL's ranking functions take an order.
    ("SELECT RANK() OVER w1 FROM t WINDOW w1 AS (w2), w2 AS (w1)",
     "SELECT RANK() OVER (ORDER BY (SELECT NULL)) FROM t WINDOW w1 AS (w2), w2 AS (w1)"),
    ("SELECT COALESCE(LAG(x) OVER w, 0) FROM t WINDOW w AS (ORDER BY a)",
     "SELECT ISNULL(LAG(x) OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a), 0) FROM t WINDOW w AS (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a)"),
]

# T-SQL has no row values: a row tested against a subquery or VALUES list is a correlated EXISTS.
ROW_PREDICATES = [
    ("postgres", "SELECT x FROM s WHERE (a, b) IN (SELECT x, y FROM t WHERE c)",
     "SELECT x FROM s WHERE EXISTS(SELECT 1 FROM t WHERE t.x = s.a AND t.y = s.b AND c <> 0)"),
    # NOT IN holds no row where either side is NULL.
    ("postgres", "SELECT x FROM s WHERE NOT ((a, b) IN (SELECT x AS z, y FROM t))",
     "SELECT x FROM s WHERE NOT EXISTS(SELECT 1 FROM t WHERE (t.x = s.a OR t.x IS NULL OR s.a IS NULL) "
     "AND (t.y = s.b OR t.y IS NULL OR s.b IS NULL))"),
    (None, "SELECT x FROM s WHERE (SELECT x, y FROM t) = ROW(a, b)",
     "SELECT x FROM s WHERE EXISTS(SELECT 1 FROM t WHERE t.x = s.a AND t.y = s.b)"),
    ("postgres", "SELECT x FROM s WHERE (a, b) IN (VALUES (1, 2), (3, 4))",
     "SELECT x FROM s WHERE EXISTS(SELECT 1 FROM (VALUES (1, 2), (3, 4)) AS _trelvane_values(_trelvane_value_1, "
     "_trelvane_value_2) WHERE _trelvane_values._trelvane_value_1 = s.a AND _trelvane_values._trelvane_value_2 = s.b)"),
    # With joins on either side the columns stay unqualified.
    ("postgres", "SELECT x FROM s JOIN r ON r.id = s.id WHERE (a, b) IN (SELECT x, y FROM t JOIN u ON t.k = u.k)",
     "SELECT x FROM s JOIN r ON r.id = s.id WHERE EXISTS(SELECT 1 FROM t JOIN u ON t.k = u.k WHERE x = a AND y = b)"),
    ("postgres", "SELECT x FROM s WHERE (a, b) IN (SELECT x FROM t) AND a IN (SELECT x FROM t) AND (a, b) IN ((1, 2))",
     "SELECT x FROM s WHERE (a, b) IN (SELECT x FROM t) AND a IN (SELECT x FROM t) AND (a, b) IN ((1, 2))"),
]

DATA_TYPES = [
    ("postgres",
     "CREATE TABLE t (a BOOLEAN, b DECIMAL(10, 2), c TEXT, d TIMESTAMP(3) WITH TIME ZONE, e UUID, f INT, "
     "g VARCHAR(10), h DECIMAL(10), i DECIMAL, j bpchar(5), k DOUBLE PRECISION)",
     "CREATE TABLE t (a BIT, b NUMERIC(10, 2), c VARCHAR(MAX), d DATETIME2(3), e UNIQUEIDENTIFIER, f INTEGER, "
     "g VARCHAR(10), h NUMERIC(10), i NUMERIC, j CHAR(5), k FLOAT)"),
    ("postgres", "SELECT CAST(x AS BOOLEAN), CAST(x AS DECIMAL(10, 2)), CAST(x AS TEXT), CAST(x AS TIMESTAMP) FROM t",
     "SELECT CAST(x AS BIT), CAST(x AS NUMERIC(10, 2)), CAST(x AS VARCHAR(MAX)), CAST(x AS DATETIME2) FROM t"),
    (None, "SELECT CAST(a AS bpchar), CAST(a AS bpchar(x))", "SELECT CAST(a AS CHAR), CAST(a AS CHAR)"),
]

FABRIC = [
    ("postgres", "CREATE TABLE t (a CHAR, b VARCHAR(20), c TIMESTAMP, d DECIMAL(10, 2), f BOOLEAN, g UUID)",
     "CREATE TABLE t (a CHAR(1), b VARCHAR(20), c DATETIME2(6), d DECIMAL(10, 2), f BIT, g UNIQUEIDENTIFIER)"),
    # A column keeps its timestamp's digits, which T-SQL's DATETIME2 column would widen to six.
    (None, "CREATE TABLE t (c NVARCHAR(MAX), d TIMESTAMP(3), e TINYINT, f VARCHAR, h TEXT, i TIMESTAMP(9))",
     "CREATE TABLE t (c VARCHAR(MAX), d DATETIME2(3), e SMALLINT, f VARCHAR(1), h VARCHAR(MAX), i DATETIME2(6))"),
    ("postgres", "SELECT CAST(x AS TIMESTAMP(9)), CAST(x AS TIMESTAMP(2) WITH TIME ZONE), CAST(x AS TIME) FROM t",
     "SELECT CAST(x AS DATETIME2(6)), CAST(x AS DATETIME2(2)), CAST(x AS TIME(6)) FROM t"),
    (None, "SELECT CAST(a AS DECIMAL), CAST(a AS DECIMAL(12)), CAST(a AS DECIMAL(12,4))",
     "SELECT CAST(a AS DECIMAL), CAST(a AS DECIMAL(12)), CAST(a AS DECIMAL(12, 4))"),
    (None, "SELECT CAST(a AS nvarchar(max)), CAST(a AS nvarchar(50)), CAST(a AS nvarchar), CAST(a AS datetime2(7))",
     "SELECT CAST(a AS VARCHAR(MAX)), CAST(a AS VARCHAR(50)), CAST(a AS VARCHAR), CAST(a AS DATETIME2(6))"),
    (None, "SELECT CAST(a AS datetimeoffset), CAST(a AS geography), CAST(a AS TINYINT), CAST(a AS BIGINT)",
     "SELECT CAST(a AS DATETIMEOFFSET(6)), CAST(a AS GEOGRAPHY), CAST(a AS SMALLINT), CAST(a AS BIGINT)"),
    (None, "SELECT unix_to_time(ts, 'x'), UNIX_TO_TIME()",
     "SELECT DATEADD(MICROSECONDS, CAST(ROUND(ts * 1e6, 0) AS BIGINT) % 1000000, "
     "DATEADD(SECOND, CAST(ROUND(ts * 1e6, 0) AS BIGINT) / 1000000, CAST('1970-01-01' AS DATETIME2(6)))), "
     "UNIX_TO_TIME()"),
    # Fabric keeps ANY_VALUE, without an ORDER BY; T-SQL turns it into MAX.
    ("snowflake", "SELECT ANY_VALUE(x) FROM t", "SELECT ANY_VALUE(x) FROM t"),
    # Everything else goes through the T-SQL transform.
    ("postgres", "SELECT LENGTH(x), a || b FROM t", "SELECT LEN(REPLACE(x, ' ', '_')), CAST(a AS VARCHAR(MAX)) + CAST(b AS VARCHAR(MAX)) FROM t"),
]


@pytest.mark.parametrize("read, sql, expected", NODE_KINDS)
def test_node_kinds_take_tsql_forms(m, read, sql, expected):
    assert one(m, sql, read, "tsql") == expected


@pytest.mark.parametrize("sql, expected", NAMED_CALLS)
def test_named_calls_follow_the_table(m, sql, expected):
    assert one(m, sql, None, "tsql") == expected


@pytest.mark.parametrize("sql, expected", FORMAT_MODELS)
def test_date_format_models(m, sql, expected):
    assert one(m, sql, "postgres", "tsql") == expected


@pytest.mark.parametrize("sql, expected", PREDICATES)
def test_boolean_tests_and_quantified_comparisons(m, sql, expected):
    assert one(m, sql, "postgres", "tsql") == expected


# TRUE and FALSE as values become 1 and 0 wherever the statement holds them: in a statement
# after one without any, as the last node of a deep subquery, and in MERGE's actions, whose
# MATCHED marks stay.
BOOLEAN_VALUES = [
    ("SELECT a + 1 FROM t; SELECT COALESCE(b, TRUE), f(x, FALSE) FROM t WHERE c = TRUE",
     ["SELECT a + 1 FROM t", "SELECT ISNULL(b, 1), F(x, 0) FROM t WHERE c = 1"]),
    ("SELECT x FROM t WHERE y IN (SELECT z FROM u WHERE w = (SELECT MAX(v) FROM s WHERE flag = FALSE))",
     ["SELECT x FROM t WHERE y IN (SELECT z FROM u WHERE w = (SELECT MAX(v) FROM s WHERE flag = 0))"]),
    ("MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.b = TRUE "
     "WHEN NOT MATCHED THEN INSERT (id, b) VALUES (s.id, FALSE)",
     ["MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.b = 1 "
      "WHEN NOT MATCHED THEN INSERT (id, b) VALUES (s.id, 0)"]),
]


@pytest.mark.parametrize("target", ["tsql", "fabric"])
@pytest.mark.parametrize("sql, expected", BOOLEAN_VALUES)
def test_boolean_values_become_numbers(m, sql, expected, target):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        assert m.transpile(sql, read="postgres", write=target) == expected


# A statement without any predicate still has its truth values converted: a boolean literal
# as a value becomes a bit, an IF's bare condition is compared with 0 (T-SQL and Oracle).
TRUTH_VALUES_WITHOUT_PREDICATES = [
    ("SELECT TRUE", "tsql", "SELECT CAST(1 AS BIT)"),
    ("SELECT TRUE", "oracle", "SELECT CAST(1 AS NUMBER(1))"),
    ("SELECT CASE x WHEN 1 THEN TRUE END FROM t", "tsql", "SELECT CASE x WHEN 1 THEN CAST(1 AS BIT) END FROM t"),
    ("SELECT IF(flag, 1, 0) FROM t", "tsql", "SELECT IIF(flag <> 0, 1, 0) FROM t"),
]


@pytest.mark.parametrize("sql, target, expected", TRUTH_VALUES_WITHOUT_PREDICATES)
def test_truth_values_without_predicates_are_converted(m, sql, target, expected):
    assert one(m, sql, "spark", target) == expected


@pytest.mark.parametrize("read, sql, expected", STRINGS_AND_AGGREGATES)
def test_string_number_and_aggregate_rewrites(m, read, sql, expected):
    assert one(m, sql, read, "tsql") == expected


@pytest.mark.parametrize("sql, expected", LATERAL_JOINS)
def test_lateral_joins_become_apply(m, sql, expected):
    assert one(m, sql, "postgres", "tsql") == expected


@pytest.mark.parametrize("sql, expected, read", PROJECTION_NAMES)
def test_projection_names(m, sql, expected, read):
    assert one(m, sql, read, "tsql") == expected


@pytest.mark.parametrize("sql, expected", NAMED_WINDOWS)
def test_ranking_windows(m, sql, expected):
    assert one(m, sql, "postgres", "tsql") == expected


@pytest.mark.parametrize("read, sql, expected", ROW_PREDICATES)
def test_row_values_against_subqueries(m, read, sql, expected):
    assert one(m, sql, read, "tsql") == expected


@pytest.mark.parametrize("read, sql, expected", DATA_TYPES)
def test_data_types(m, read, sql, expected):
    assert one(m, sql, read, "tsql") == expected


@pytest.mark.parametrize("read, sql, expected", FABRIC)
def test_fabric(m, read, sql, expected):
    assert one(m, sql, read, "fabric") == expected


def corpus_queries():
    for path in sorted(glob.glob(os.path.join(CORPUS, "tpch", "q*.sql")) + glob.glob(os.path.join(CORPUS, "tpcds", "q*.sql"))):
        yield "spark", open(path).read()
    clickbench = os.path.join(CORPUS, "clickbench")
    for system in sorted(os.listdir(clickbench)) if os.path.isdir(clickbench) else []:
        path = os.path.join(clickbench, system, "queries.sql")
        if os.path.exists(path):
            source = "tsql" if system == "mssql" else system
            yield from ((source, q) for q in open(path).read().splitlines() if q.strip())


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", ["tsql", "fabric"])
def test_corpus_output_is_stable_when_written_again(m, target):
    failures = []
    for source, sql in corpus_queries():
        try:
            first = one(m, sql, source, target)
        except (m.TranspileError, m.GenerateError) as refusal:
            if str(refusal).startswith("Internal error"):
                failures.append((sql, str(refusal)))
            continue
        second = one(m, first, target, target)
        if second != first:
            failures.append((first, second))
    assert not failures, failures[:3]


# Read from T-SQL or Fabric, STDEV, STDEVP, VAR and VARP are the statistics other targets
# spell their own way, DISTINCT kept.
STATISTICS_READ = [
    ("tsql", "postgres", "SELECT STDEV(DISTINCT x), STDEVP(x), VAR(x), VARP(x) FROM t",
     "SELECT STDDEV(DISTINCT x), STDDEV_POP(x), VAR_SAMP(x), VAR_POP(x) FROM t"),
    ("tsql", "snowflake", "SELECT STDEV(x), VARP(x) FROM t", "SELECT STDDEV(x), VARIANCE_POP(x) FROM t"),
    ("fabric", "duckdb", "SELECT STDEVP(x), VAR(DISTINCT x) FROM t", "SELECT STDDEV_POP(x), VARIANCE(DISTINCT x) FROM t"),
    ("tsql", "tsql", "SELECT STDEV(DISTINCT x), VARP(x) FROM t", "SELECT STDEV(DISTINCT x), VARP(x) FROM t"),
    ("tsql", "fabric", "SELECT STDEVP(x) FROM t", "SELECT STDEVP(x) FROM t"),
]


def test_statistics_read_from_tsql():
    check(STATISTICS_READ)


# T-SQL's own JSON_QUERY and JSON_VALUE stay as written within the family: the ISNULL fallback
# is for other dialects' calls, and written again it must not wrap itself.
JSON_CALLS_READ = [
    ("tsql", "tsql", "SELECT JSON_QUERY(a, '$.x'), JSON_VALUE(a, '$.x') FROM t",
     "SELECT JSON_QUERY(a, '$.x'), JSON_VALUE(a, '$.x') FROM t"),
    ("fabric", "tsql", "SELECT JSON_VALUE(a, '$.x') FROM t", "SELECT JSON_VALUE(a, '$.x') FROM t"),
    # Fabric reads JSON_QUERY as T-SQL does, both ways: NULL for a scalar stays NULL.
    *[(source, target, "SELECT JSON_QUERY(a, '$.x'), JSON_QUERY(a) FROM t",
       "SELECT JSON_QUERY(a, '$.x'), JSON_QUERY(a, '$') FROM t") for source, target in (("tsql", "fabric"), ("fabric", "tsql"))],
    ("tsql", "tsql", "SELECT a:x FROM t", "SELECT ISNULL(JSON_QUERY(a, '$.x'), JSON_VALUE(a, '$.x')) FROM t"),
    ("tsql", "tsql", "SELECT ISNULL(JSON_QUERY(a, '$.x'), JSON_VALUE(a, '$.x')) FROM t",
     "SELECT ISNULL(JSON_QUERY(a, '$.x'), JSON_VALUE(a, '$.x')) FROM t"),
    # The standard JSON_VALUE gives NULL for an object, as T-SQL's does.
    ("postgres", "tsql", "SELECT JSON_VALUE(a, '$.x') FROM t", "SELECT JSON_VALUE(a, '$.x') FROM t"),
]


def test_json_calls_read_from_tsql():
    check(JSON_CALLS_READ)


# OPENJSON's rows are key, value and type, which neither the element's nor its position's name
# reaches.
UNNEST_NAMES = [
    ("mysql", "fabric", "SELECT DATE_ADD(d, INTERVAL 2 HOUR), d + INTERVAL 2 HOUR FROM t",
     "SELECT DATEADD(HOUR, 2, d), DATEADD(HOUR, 2, d) FROM t"),
    ("bigquery", "tsql", "SELECT x, o FROM t, UNNEST(t.arr) AS x WITH OFFSET AS o",
     "!Unsupported: UNNEST with named elements or positions is not supported in tsql", "raise"),
    ("bigquery", "fabric", "SELECT x FROM UNNEST(arr) AS x WITH OFFSET",
     "!Unsupported: UNNEST with named elements or positions is not supported in fabric", "raise"),
    ("postgres", "tsql", "SELECT x, o FROM t CROSS JOIN UNNEST(t.arr) WITH ORDINALITY AS u(x, o)",
     "!Unsupported: UNNEST with named elements or positions is not supported in tsql", "raise"),
    ("bigquery", "tsql", "SELECT value FROM t, UNNEST(t.arr)", "SELECT value FROM t CROSS APPLY OPENJSON(t.arr)", "raise"),
    # The element's name, the alias's column or else the alias, goes to OPENJSON's value.
    ("postgres", "tsql", "SELECT u.x FROM t CROSS JOIN UNNEST(t.arr) AS u(x)",
     "SELECT u.x FROM t CROSS APPLY (SELECT value AS x FROM OPENJSON(t.arr)) AS u", "raise"),
    ("postgres", "fabric", "SELECT x FROM UNNEST(arr) AS u(x)", "SELECT x FROM (SELECT value AS x FROM OPENJSON(arr)) AS u",
     "raise"),
    ("bigquery", "tsql", "SELECT x FROM t, UNNEST(t.arr) AS x",
     "SELECT x FROM t CROSS APPLY (SELECT value AS x FROM OPENJSON(t.arr)) AS x", "raise"),
    ("bigquery", "tsql", "SELECT x FROM t LEFT JOIN UNNEST(t.arr) AS x ON TRUE",
     "SELECT x FROM t OUTER APPLY (SELECT value AS x FROM OPENJSON(t.arr)) AS x", "raise"),
    ("postgres", "tsql", "SELECT u FROM UNNEST(arr) AS u", "SELECT u FROM (SELECT value AS u FROM OPENJSON(arr)) AS u", "raise"),
]


def test_unnest_names_and_interval_steps():
    check(UNNEST_NAMES)


# T-SQL's AVG of integers is an integer, cut toward zero, where the other dialects keep the
# fraction: an average of values known to hold fractions is carried as it is, one of integers
# is cut (outside its window), or noted where the target's cut is not known, and one of a
# column, whose type a query alone does not give, is noted, but for DuckDB and PostgreSQL, which
# are asked the type at run time; Fabric averages as T-SQL.
_DUCKDB_INTEGERS = "'TINYINT', 'SMALLINT', 'INTEGER', 'BIGINT', 'HUGEINT', 'UTINYINT', 'USMALLINT', 'UINTEGER', 'UBIGINT', 'UHUGEINT'"
AVERAGES = [
    ("tsql", "mysql", "SELECT AVG(n) FROM t",
     "!Unsupported: T-SQL's AVG of values of unknown type is not supported in mysql", "raise"),
    ("tsql", "postgres", "SELECT AVG(n) FROM t",
     "SELECT CASE WHEN PG_TYPEOF(MIN(n)) IN ('smallint', 'integer', 'bigint') THEN CAST(TRUNC(AVG(n)) AS BIGINT) "
     "ELSE AVG(n) END FROM t", "raise"),
    ("tsql", "duckdb", "SELECT AVG(n) OVER (PARTITION BY k) FROM t",
     f"SELECT CASE WHEN TYPEOF(MIN(n) OVER (PARTITION BY k)) IN ({_DUCKDB_INTEGERS}) "
     "THEN CAST(TRUNC(AVG(n) OVER (PARTITION BY k)) AS BIGINT) ELSE AVG(n) OVER (PARTITION BY k) END FROM t", "raise"),
    ("fabric", "duckdb", "SELECT AVG(DISTINCT n) FROM t",
     f"SELECT CASE WHEN TYPEOF(MIN(n)) IN ({_DUCKDB_INTEGERS}) THEN CAST(TRUNC(AVG(DISTINCT n)) AS BIGINT) "
     "ELSE AVG(DISTINCT n) END FROM t", "raise"),
    ("fabric", "sqlite", "SELECT AVG(a + b) FROM t",
     "!Unsupported: T-SQL's + of two operands of unknown types (a concatenation where both are texts, a sum "
     "otherwise); T-SQL's AVG of values of unknown type is not supported in sqlite", "raise"),
    ("tsql", "postgres", "SELECT AVG(CAST(x AS INT)) OVER (PARTITION BY k) FROM t",
     "SELECT CAST(TRUNC(AVG(CAST(TRUNC(x) AS INT)) OVER (PARTITION BY k)) AS BIGINT) FROM t", "raise"),
    ("tsql", "sqlite", "SELECT AVG(7 / 2)", "SELECT CAST(AVG(7 / 2) AS BIGINT)", "raise"),
    ("tsql", "exasol", "SELECT AVG(CAST(x AS INT)) FROM t",
     "!Unsupported: an average of integers cut to an integer is not supported in exasol", "raise"),
    ("tsql", "postgres", "SELECT AVG(n * 1.0), AVG(CAST(n AS FLOAT)), AVG(n / 2.0), AVG(-(n + 0.5)) FROM t",
     "SELECT AVG(n * 1.0), AVG(CAST(n AS DOUBLE PRECISION)), AVG(n / 2.0), AVG(-(n + 0.5)) FROM t", "raise"),
    ("tsql", "fabric", "SELECT AVG(n) FROM t", "SELECT AVG(n) FROM t", "raise"),
    # The type test goes around an operator or cast over the average, whose branches it divides
    # or writes each in its own type.
    ("tsql", "postgres", "SELECT AVG(n) / 2 FROM t",
     "SELECT CASE WHEN PG_TYPEOF(MIN(n)) IN ('smallint', 'integer', 'bigint') THEN CAST(TRUNC(AVG(n)) AS BIGINT) / 2 "
     "ELSE AVG(n) / 2 END FROM t", "raise"),
    ("tsql", "duckdb", "SELECT CAST(-AVG(n) AS VARCHAR(9)) FROM t",
     f"SELECT CASE WHEN TYPEOF(MIN(n)) IN ({_DUCKDB_INTEGERS}) "
     "THEN SUBSTRING(CAST(-CAST(TRUNC(AVG(n)) AS BIGINT) AS TEXT), 1, 9) ELSE SUBSTRING(CAST(-AVG(n) AS TEXT), 1, 9) END "
     "FROM t", "raise"),
    # (noted: a decimal's quotient is a double in DuckDB)
    ("tsql", "duckdb", "SELECT AVG(n) OVER () / 2 FROM t",
     f"SELECT CASE WHEN TYPEOF(MIN(n) OVER ()) IN ({_DUCKDB_INTEGERS}) THEN CAST(TRUNC(AVG(n) OVER ()) AS BIGINT) // 2 "
     "ELSE AVG(n) OVER () // 2 END FROM t", "warn"),
    ("tsql", "duckdb", "SELECT CONCAT(CHAR(44), AVG(n)) FROM t",
     f"SELECT CASE WHEN TYPEOF(MIN(n)) IN ({_DUCKDB_INTEGERS}) THEN CONCAT(CHR(44), CAST(TRUNC(AVG(n)) AS BIGINT)) "
     "ELSE CONCAT(CHR(44), AVG(n)) END FROM t", "raise"),
    # Its SIGN is of the operand's type, DuckDB's a TINYINT.
    ("tsql", "duckdb", "SELECT LEAD(SIGN(i), 1, 1000000) OVER (ORDER BY i), SIGN(CAST(x AS INT)) FROM t",
     "SELECT LEAD((CASE WHEN i > 0 THEN i - i + 1 WHEN i < 0 THEN i - i - 1 ELSE i - i END), 1, 1000000) "
     "OVER (ORDER BY i NULLS FIRST), CAST(SIGN(CAST(TRUNC(x) AS INT)) AS INT) FROM t", "raise"),
    ("tsql", "mysql", "SELECT AVG(n) FROM t", "SELECT AVG(n) FROM t", "warn"),
]


def test_averages_of_integers():
    check(AVERAGES)
