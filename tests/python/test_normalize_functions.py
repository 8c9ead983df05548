"""Scalar calls carried between dialects: (source, target, SQL) -> the exact text written,
grouped by family; then rewrites run on SQLite against hand-computed values. An expected
text starting with "!" is the message of the TranspileError the call must raise."""

import sqlite3
import warnings

import pytest

import _trelvane_sql as m
from engines import differential, session, tpch_fixture
from transpiled import written, check


NULL_HANDLING = [
    # LEAST/GREATEST return NULL on any NULL argument in BigQuery and Snowflake.
    ("bigquery", "duckdb", "SELECT GREATEST(a, NULL, c)",
     "SELECT CASE WHEN a IS NULL OR NULL IS NULL OR c IS NULL THEN NULL ELSE GREATEST(a, NULL, c) END"),
    ("oracle", "postgres", "SELECT NVL(a, b), NVL(a, b, c)", "SELECT COALESCE(a, b), COALESCE(a, b, c)"),
    ("mysql", "duckdb", "SELECT IFNULL(a, b)", "SELECT COALESCE(a, b)"),
    ("mysql", "sqlite", "SELECT IFNULL(a, b)", "SELECT COALESCE(a, b)"),
    ("snowflake", "duckdb", "SELECT NVL2(a, b)", "SELECT CASE WHEN NOT a IS NULL THEN b END"),
    ("snowflake", "postgres", "SELECT NVL2(a, b, c)", "SELECT CASE WHEN NOT a IS NULL THEN b ELSE c END"),
    ("spark", "oracle", "SELECT NVL2(a, b, c)", "SELECT NVL2(a, b, c)"),
    # Oracle's || reads NULL as ''; every other dialect's gives NULL.
    # An operand the text shows no type of is told by its type where the query runs: a number's
    # text has no trailing zeros and no zero before the point, a text is itself.
    ("oracle", "postgres", "SELECT 'a' || NULL, 'b' || y",
     "SELECT 'a' || '', 'b' || COALESCE(CASE WHEN PG_TYPEOF(y) IN ('text', 'varchar', 'bpchar', 'json', 'jsonb') "
     "THEN CAST(y AS TEXT) ELSE REGEXP_REPLACE(REGEXP_REPLACE(CAST(y AS TEXT), '(\\.[0-9]*[1-9])0+$|\\.0+$', "
     "'\\1'), '^(-?)0\\.', '\\1.') END, '')"),
    ("oracle", "duckdb", "SELECT TO_CHAR(x)",
     "SELECT CASE WHEN TYPEOF(x) IN ('VARCHAR', 'JSON') THEN CAST(x AS TEXT) ELSE REGEXP_REPLACE(REGEXP_REPLACE("
     "CAST(x AS TEXT), '(\\.[0-9]*[1-9])0+$|\\.0+$', '\\1'), '^(-?)0\\.', '\\1.') END"),
    # MariaDB's CHARSET of a number is 'binary'; SQLite holds a NUMBER as a REAL.
    ("oracle", "mysql", "SELECT CAST(x AS VARCHAR2(9))",
     "SELECT CAST(CASE WHEN CHARSET(x) <> 'binary' THEN x ELSE REGEXP_REPLACE(REGEXP_REPLACE(CAST(x AS CHAR), "
     "'(\\\\.[0-9]*[1-9])0+$|\\\\.0+$', '\\\\1'), '^(-?)0\\\\.', '\\\\1.') END AS CHAR(9))"),
    ("oracle", "sqlite", "SELECT x || 'b'",
     "SELECT COALESCE(CASE WHEN TYPEOF(x) <> 'real' THEN CAST(x AS TEXT) ELSE LTRIM(REPLACE(REPLACE(PRINTF("
     "'#%.15g', x), '#0.', '.'), '#-0.', '-.'), '#') END, '') || 'b'"),
    # An integer's text is the same everywhere; a decimal's needs no test of its type, but one of
    # NULL, which PRINTF writes as 0.
    ("oracle", "sqlite", "SELECT 'a' || CAST(x AS INTEGER), 'b' || CAST(x AS NUMBER(9, 2))",
     "SELECT 'a' || COALESCE(CAST(CASE WHEN ABS(x) < 0.5 THEN 0 ELSE ROUND(x, 0) END AS INTEGER), ''), "
     "'b' || COALESCE(CASE WHEN CAST(ROUND(x, 2) AS "
     "DECIMAL(9, 2)) IS NULL THEN NULL ELSE LTRIM(REPLACE(REPLACE(PRINTF('#%.15g', CAST(ROUND(x, 2) AS "
     "DECIMAL(9, 2))), '#0.', '.'), '#-0.', '-.'), '#') END, '')"),
    # A quotient, an AVG and a POWER are NUMBERs of up to 40 digits, which the targets' are not.
    *[("oracle", target, sql, "!Unsupported: Oracle's text of a quotient, an average, a median, a power or a deviation, of up "
       f"to 40 digits, is not supported in {name}", "raise")
      for sql, targets in (("SELECT s || (i / 3)", ("postgres", "sqlite")), ("SELECT 'a' || AVG(i)", ("postgres", "sqlite")),
                           ("SELECT TO_CHAR(POWER(n, 4))", ("duckdb", "mysql")),
                           ("SELECT CAST(STDDEV(n) AS VARCHAR2(9))", ("duckdb", "postgres")))
      for target, name in (("postgres", "postgresql"), ("sqlite", "sqlite"), ("duckdb", "duckdb"), ("mysql", "mysql"))
      if target in targets],
    # An exact power of a power that MySQL's and DuckDB's DECIMALs may not hold, where their POWER
    # is a double's; a nest of powers too deep to be written as its product in PostgreSQL.
    *[("oracle", target, "SELECT POWER(POWER(n, 2), 3)", "!Unsupported: Oracle's exact power of a product or a power, whose digits the "
       f"target's DECIMAL may not hold is not supported in {target}", "raise") for target in ("mysql", "duckdb")],
    ("oracle", "postgres", "SELECT " + "POWER(" * 8 + "n" + ", 2)" * 8,
     "!Unsupported: Oracle's exact power of a power of a power too deep to be written as its product is not supported "
     "in postgresql", "raise"),
    # Oracle's '' is NULL: so is an empty match, where the pattern may match nothing.
    ("oracle", "postgres", "SELECT REGEXP_SUBSTR(s, '[a-z]*'), REGEXP_SUBSTR(s, '[a-z]+'), REGEXP_SUBSTR(s, p, 2)",
     "SELECT NULLIF(REGEXP_SUBSTR(s, '[a-z]*'), ''), REGEXP_SUBSTR(s, '[a-z]+'), NULLIF(REGEXP_SUBSTR(s, p, 2), '')"),
    ("oracle", "duckdb", "SELECT REGEXP_SUBSTR(s, 'x?'), REGEXP_SUBSTR(s, 'x+', 1, 2)",
     "SELECT NULLIF(ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'x?'), 1), ''), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(SUBSTRING(s, 1), 'x+'), 2)"),
    # The targets bind & looser than %.
    ("oracle", "duckdb", "SELECT MOD(BITAND(i, 6), 3)", "SELECT (i & 6) % 3"),
    ("oracle", "postgres", "SELECT MOD(BITAND(i, 6), -3)", "SELECT (i & 6) % -3"),
    # A number folded from literals is a literal's text.
    ("oracle", "sqlite", "SELECT 'x' || (0.5 + 0.05), TO_CHAR(0.5 + 0.5)", "SELECT 'x' || '.55', '1'"),
    # A target with no form of its own notes a decimal's text.
    ("oracle", "tsql", "SELECT CAST(TO_NUMBER(x) AS VARCHAR2(9))",
     "!Unsupported: Oracle's text of a decimal, which leaves out trailing zeros and the zero before the point, is not "
     "supported in tsql", "raise"),
    ("oracle", "oracle", "SELECT x || y", "SELECT x || y"),
    # CONCAT: NULL-skipping sources to NULL-propagating targets and back.
    ("postgres", "presto", "SELECT CONCAT(a, 'x')",
     "SELECT CONCAT(COALESCE(CAST(a AS VARCHAR), ''), COALESCE(CAST('x' AS VARCHAR), ''))"),
    ("postgres", "clickhouse", "SELECT CONCAT(a, 'x')", "SELECT CONCAT(COALESCE(a, ''), COALESCE('x', ''))"),
    ("postgres", "mysql", "SELECT CONCAT(a, b)", "SELECT CONCAT(COALESCE(a, ''), COALESCE(b, ''))"),
    ("mysql", "postgres", "SELECT CONCAT(a, b)", "SELECT CAST(a AS TEXT) || CAST(b AS TEXT)"),
    ("mysql", "postgres", "SELECT CONCAT(a, b, c)", "SELECT CAST(a AS TEXT) || CAST(b AS TEXT) || CAST(c AS TEXT)"),
    ("postgres", "tsql", "SELECT CONCAT(a), CONCAT_WS(',', a), CONCAT_WS(sep, a, b)",
     "SELECT CONCAT(a, ''), CONCAT(a, ''), CASE WHEN sep IS NULL THEN NULL ELSE CONCAT_WS(sep, a, b) END"),
    # Spark's CONCAT(NULL) is NULL, as MySQL's is; PostgreSQL's is ''.
    ("spark", "spark", "SELECT CONCAT(a)", "SELECT CONCAT(a)"),
    ("mysql", "spark", "SELECT CONCAT(a)", "SELECT CONCAT(a)"),
    ("postgres", "spark", "SELECT CONCAT(a)", "SELECT CONCAT(COALESCE(a, ''))"),
    ("generic", "duckdb", "SELECT CONCAT_WS('-', a, b)",
     "SELECT CASE WHEN '-' IS NULL OR a IS NULL OR b IS NULL THEN NULL ELSE CONCAT_WS('-', a, b) END"),
]

STRING_POSITIONS = [
    ("generic", "tsql", "SELECT STR_POSITION(s, 'x'), STR_POSITION(s, 'x', 3)",
     "SELECT CHARINDEX('x', s), CHARINDEX('x', s, 3)"),
    ("generic", "duckdb", "SELECT STR_POSITION(s, 'x', 3)",
     "SELECT CASE WHEN STRPOS(SUBSTRING(s, 3), 'x') = 0 THEN 0 ELSE STRPOS(SUBSTRING(s, 3), 'x') + 3 - 1 END"),
    ("generic", "sqlite", "SELECT STR_POSITION(s, 'x', 3)",
     "SELECT IIF(INSTR(SUBSTRING(s, 3), 'x') = 0, 0, INSTR(SUBSTRING(s, 3), 'x') + 3 - 1)"),
    ("generic", "postgres", "SELECT STR_POSITION(s, 'x', 3)",
     "SELECT CASE WHEN POSITION('x' IN SUBSTRING(s FROM 3)) = 0 THEN 0 "
     "ELSE POSITION('x' IN SUBSTRING(s FROM 3)) + 3 - 1 END"),
    ("generic", "mysql", "SELECT STR_POSITION(s, 'x', 3, 2)", "SELECT LOCATE('x', s, 3)"),
    ("generic", "postgres", "SELECT STR_POSITION(s)", "SELECT STR_POSITION(s)"),
    ("mysql", "duckdb", "SELECT LOCATE('x', s, 3)",
     "SELECT CASE WHEN STRPOS(SUBSTRING(s, 3), 'x') = 0 THEN 0 ELSE STRPOS(SUBSTRING(s, 3), 'x') + 3 - 1 END"),
    ("mysql", "trino", "SELECT LOCATE('x', s, 3)",
     "SELECT IF(STRPOS(SUBSTR(s, 3), 'x') = 0, 0, STRPOS(SUBSTR(s, 3), 'x') + 3 - 1)"),
    ("postgres", "bigquery", "SELECT STRPOS(s, 'x')", "SELECT INSTR(s, 'x')"),
    # SQLite's INSTR takes no start: the search runs in the suffix.
    ("mysql", "sqlite", "SELECT LOCATE('x', a, 3)",
     "SELECT IIF(INSTR(SUBSTRING(a, 3), 'x') = 0, 0, INSTR(SUBSTRING(a, 3), 'x') + 3 - 1)"),
    ("tsql", "sqlite", "SELECT CHARINDEX('x', a, 3), CHARINDEX('x', a)",
     "SELECT IIF(INSTR(SUBSTRING(a, 3), 'x') = 0, 0, INSTR(SUBSTRING(a, 3), 'x') + 3 - 1), INSTR(a, 'x')"),
    ("tsql", "postgres", "SELECT CHARINDEX('x', a)", "SELECT POSITION('x' IN a)"),
    ("tsql", "snowflake", "SELECT CHARINDEX('x', a, 3)", "SELECT CHARINDEX('x', a, 3)"),
    # T-SQL searches from the first character for a start before it.
    ("tsql", "sqlite", "SELECT CHARINDEX('x', a, 0), CHARINDEX('x', a, -2)", "SELECT INSTR(a, 'x'), INSTR(a, 'x')"),
    # A later occurrence: kept where the target counts occurrences, refused when strict elsewhere.
    ("generic", "oracle", "SELECT STR_POSITION(s, 'x', 3, 2)", "SELECT INSTR(s, 'x', 3, 2)"),
    ("generic", "bigquery", "SELECT STR_POSITION(s, 'x', 3, 2)", "SELECT INSTR(s, 'x', 3, 2)"),
    ("oracle", "trino", "SELECT INSTR(s, 'x', 3, 2)",
     "SELECT IF(STRPOS(SUBSTR(s, 3), 'x', 2) = 0, 0, STRPOS(SUBSTR(s, 3), 'x', 2) + 3 - 1)"),
    ("generic", "mysql", "SELECT STR_POSITION(s, 'x', 3, 2)",
     "!Unsupported: a substring search for a later occurrence is not supported in mysql", "raise"),
    # DuckDB's is spelt out for a text known: the places where it starts, overlapping ones too.
    ("generic", "duckdb", "SELECT STR_POSITION(s, 'x', 3, 2)",
     "SELECT CASE WHEN s IS NULL THEN NULL ELSE COALESCE(LIST_FILTER(RANGE(3, LENGTH(s) + 1), "
     "LAMBDA __i : SUBSTRING(s, __i, LENGTH('x')) = 'x')[2], 0) END"),
    ("generic", "duckdb", "SELECT STR_POSITION(s, t, 3, 2)",
     "!Unsupported: a substring search for a later occurrence is not supported in duckdb", "raise"),
    ("oracle", "sqlite", "SELECT INSTR(s, 'x', 3, 2)",
     "!Unsupported: a substring search for a later occurrence is not supported in sqlite", "raise"),
]

SMALL_REWRITES = [
    ("generic", "postgres", "SELECT IS_ASCII(name)", "SELECT (name ~ '^[[:ascii:]]*$')"),
    ("generic", "sqlite", "SELECT IS_ASCII(name)", "SELECT (NOT name GLOB CAST(x'2a5b5e012d7f5d2a' AS TEXT))"),
    ("generic", "oracle", "SELECT IS_ASCII(name)",
     "SELECT NVL(REGEXP_LIKE(name, '^[' || CHR(1) || '-' || CHR(127) || ']*$'), TRUE)"),
    ("postgres", "tsql", "SELECT CBRT(x)", "SELECT SIGN(x) * POWER(ABS(CAST(x AS FLOAT)), 1E0 / 3)"),
    ("spark", "duckdb", "SELECT MAX(a, b, c), MIN(a, b)", "SELECT GREATEST(a, b, c), LEAST(a, b)"),
    # FLOOR of a double is held to a BIGINT's range by a CASE that writes it thrice: a random one
    # is cast alone, as each copy would draw anew, where it cannot leave the range; noted otherwise.
    ("spark", "postgres", "SELECT FLOOR(RAND() * 10)", "SELECT CAST(FLOOR(RANDOM() * 10) AS BIGINT)"),
    ("spark", "duckdb", "SELECT CEIL(-RAND() * 1000 + 2.5)", "SELECT CAST(CEIL(-RANDOM() * 1000 + 2.5) AS BIGINT)"),
    *[("spark", target, sql,
       "!Unsupported: the Hive family's BIGINT of FLOOR or CEIL, held to the range, of a value that may draw another "
       f"value or is too large to write three times is not supported in {name}", "raise")
      for target, name in [("postgres", "postgresql"), ("duckdb", "duckdb")]
      for sql in ["SELECT CEIL(RAND() * 1e20)", "SELECT FLOOR(x + RAND()) FROM t"]],
    ("hive", "mysql", "SELECT CEIL(f / 2.5)",
     "SELECT CASE WHEN CEIL(f / NULLIF(2.5, 0)) >= 9223372036854775807 THEN CAST(9223372036854775807 AS SIGNED) "
     "WHEN CEIL(f / NULLIF(2.5, 0)) <= -9223372036854775808 THEN CAST(-9223372036854775808 AS SIGNED) "
     "ELSE CAST(CEIL(f / NULLIF(2.5, 0)) AS SIGNED) END"),
    ("postgres", "trino", "SELECT XOR(a, b, c)", "SELECT BITWISE_XOR(BITWISE_XOR(a, b), c)"),
    ("tsql", "spark", "SELECT LEFT(s, 3)", "SELECT LEFT(CAST(s AS STRING), 3)"),
    ("tsql", "presto", "SELECT RIGHT('hello', 2)",
     "SELECT CASE WHEN LENGTH('hello') < 2 THEN 'hello' ELSE SUBSTR('hello', LENGTH('hello') - (2 - 1)) END"),
    ("sqlite", "duckdb", "SELECT like('a%', name)", "SELECT name ILIKE 'a%'"),
    ("generic", "fabric", "SELECT UUID()", "SELECT NEWID()"),
    ("oracle", "duckdb", "SELECT REGEXP_LIKE(a, 'x')", "SELECT REGEXP_MATCHES(a, 'x')"),
]

DATE_PARTS = [
    ("tsql", "spark", "SELECT DATEPART(dd, d), DATEPART(yyyy, d)", "SELECT EXTRACT(DAY FROM d), EXTRACT(YEAR FROM d)"),
    ("postgres", "spark", "SELECT DATE_PART('year', d)", "SELECT EXTRACT(year FROM d)"),
    ("tsql", "fabric", "SELECT DATEPART(mi, d)", "SELECT DATEPART(MINUTE, d)"),
    # PostgreSQL and DuckDB read the unit from text, never as a column.
    ("snowflake", "duckdb", "SELECT DATE_PART(month, d)", "SELECT EXTRACT(MONTH FROM d)"),
    ("tsql", "spark", "SELECT DATENAME(month, d)", "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM')"),
    # W names the weekday, as DW does.
    ("tsql", "spark", "SELECT DATENAME(w, d)", "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEEE')"),
    ("tsql", "duckdb", "SELECT DATETRUNC(month, '2024-05-17')",
     "SELECT DATE_TRUNC('MONTH', CAST('2024-05-17' AS TIMESTAMP))"),
    ("clickhouse", "doris", "SELECT toMonday(d)", "SELECT DATE_TRUNC(d, 'WEEK')"),
    # BigQuery's WEEK ends on Saturday, WEEK(MONDAY) on Sunday (DuckDB's DAYOFWEEK counts from
    # Sunday 0); DuckDB's own transform ends a year and a quarter.
    ("bigquery", "duckdb", "SELECT LAST_DAY(d, WEEK), LAST_DAY(d, WEEK(MONDAY)), LAST_DAY(d, YEAR)",
     "SELECT CAST(d + INTERVAL ((6 - EXTRACT(DAYOFWEEK FROM d)) % 7) DAY AS DATE), "
     "CAST(d + INTERVAL ((7 - EXTRACT(DAYOFWEEK FROM d)) % 7) DAY AS DATE), MAKE_DATE(CAST(EXTRACT(YEAR FROM d) AS BIGINT), 12, 31)", "raise"),
    # The Presto family has no LAST_DAY: its own call for a month, a note for other units.
    ("snowflake", "trino", "SELECT LAST_DAY(d, 'MONTH'), LAST_DAY(d)", "SELECT LAST_DAY_OF_MONTH(d), LAST_DAY_OF_MONTH(d)"),
    ("snowflake", "athena", "SELECT LAST_DAY(d, 'YEAR')",
     "!Unsupported: LAST_DAY of a unit other than MONTH is not supported in athena", "raise"),
    ("bigquery", "trino", "SELECT LAST_DAY(d), LAST_DAY(d, MONTH)", "SELECT LAST_DAY_OF_MONTH(d), LAST_DAY_OF_MONTH(d)"),
    ("bigquery", "tsql", "SELECT LAST_DAY(d)", "SELECT EOMONTH(d)"),
    # A week's end, written into four targets only, keeps its value in the others' noted call.
    ("bigquery", "tsql", "SELECT LAST_DAY(d, WEEK)", "SELECT EOMONTH(d)"),
    ("snowflake", "oracle", "SELECT LAST_DAY(d, 'WEEK')", "SELECT LAST_DAY(d)"),
    # The targets' LAST_DAY ends a month: BigQuery's end of an ISO year is noted.
    ("bigquery", "duckdb", "SELECT LAST_DAY(d, ISOYEAR)",
     "!Unsupported: LAST_DAY of a unit other than MONTH is not supported in duckdb", "raise"),
    ("bigquery", "postgres", "SELECT LAST_DAY(d, MONTH)",
     "SELECT CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"),
    # Snowflake's end of a year is written by the target's month steps, noted where it has none here.
    ("snowflake", "postgres", "SELECT LAST_DAY(d, 'year')",
     "SELECT CAST(DATE_TRUNC('YEAR', d) + INTERVAL '1 YEAR' - INTERVAL '1 DAY' AS DATE)", "raise"),
    ("snowflake", "mysql", "SELECT LAST_DAY(d, 'year')", "SELECT LAST_DAY(MAKEDATE(YEAR(d), 1) + INTERVAL 11 MONTH)", "raise"),
    ("snowflake", "spark", "SELECT LAST_DAY(d, 'year')",
     "!Unsupported: LAST_DAY of a unit other than MONTH is not supported in spark", "raise"),
    # A quarter's end reads its date twice in MySQL: noted where it may draw another value.
    ("snowflake", "mysql", "SELECT LAST_DAY((SELECT MAX(d) FROM t), 'quarter')",
     "!Unsupported: LAST_DAY of a unit other than MONTH is not supported in mysql", "raise"),
    ("snowflake", "postgres", "SELECT LAST_DAY(d, month)",
     "SELECT CAST(DATE_TRUNC('MONTH', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"),
    # SQLite has no LAST_DAY: the day before the next month's start.
    *[(source, "sqlite", "SELECT LAST_DAY(d)", "SELECT DATE(d, 'start of month', '+1 month', '-1 day')")
      for source in ("snowflake", "bigquery", "mysql")],
    # Oracle's DATE keeps its time of day: the date moved on by the days to its month's end.
    ("oracle", "sqlite", "SELECT LAST_DAY(d)",
     "SELECT STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, 'start of month', "
     "'+1 month', '-1 day', '+' || TIME(d))"),
    ("oracle", "mysql", "SELECT LAST_DAY(d)", "SELECT DATE_ADD(d, INTERVAL DATEDIFF(LAST_DAY(d), d) DAY)"),
]

OTHER_ACTIONS = [
    # COLLECT_SET read as Spark's aggregate: a set of distinct values, noted where the target
    # has no array aggregate.
    # Without NULL elements, and [] over no rows, as Spark's.
    ("spark", "athena", "SELECT COLLECT_SET(x) FROM t",
     "SELECT COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), ARRAY[]) FROM t"),
    ("spark", "postgres", "SELECT COLLECT_SET(x) FROM t",
     "SELECT COALESCE(ARRAY_AGG(DISTINCT x) FILTER(WHERE x IS NOT NULL), '{}') FROM t"),
    ("spark", "mysql", "SELECT COLLECT_SET(x) FROM t", "!Unsupported: COLLECT_SET is not supported in mysql", "raise"),
    ("spark", "hive", "SELECT COLLECT_SET(x) FROM t", "SELECT COLLECT_SET(x) FROM t"),
    ("snowflake", "clickhouse", "SELECT ROUND(x, 2, 'HALF_TO_EVEN'), ROUND(2.5), ROUND(x)",
     "SELECT roundBankers(x, 2), ROUND(2.5), ROUND(x)"),
    ("duckdb", "mysql", "SELECT ROW_NUMBER() OVER (ORDER BY a, b DESC NULLS FIRST) FROM t",
     "SELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a, "
     "CASE WHEN b IS NULL THEN 1 ELSE 0 END DESC, b DESC) FROM t"),
    # A control character in an escape string; BigQuery reads it back from a bytes literal
    # whose quotes are escaped.
    ("postgres", "bigquery", "SELECT E'a\nb''c'", "SELECT CAST(b'a\\nb\\'c' AS STRING)"),
]

# Snowflake has no FILTER clause: the condition moves into the value the aggregate reads, or
# into the ordering keys of a percentile; a hypothetical rank cannot take it and stays.
FILTERED_AGGREGATES = [
    ("generic", "snowflake", "SELECT SUM(x) FILTER (WHERE y > 0), AVG(x) FILTER (WHERE ok), my_agg(x) FILTER (WHERE ok)",
     "SELECT SUM(IFF(y > 0, x, NULL)), AVG(IFF(ok, x, NULL)), MY_AGG(IFF(ok, x, NULL))"),
    ("postgres", "snowflake", "SELECT MAX(x) FILTER (WHERE ok), ARRAY_AGG(x) FILTER (WHERE ok)",
     "SELECT MAX(IFF(ok, x, NULL)), ARRAY_AGG(IFF(ok, x, NULL))"),
    ("postgres", "snowflake", "SELECT MODE() WITHIN GROUP (ORDER BY x) FILTER (WHERE ok)", "SELECT MODE(IFF(ok, x, NULL))"),
    ("postgres", "snowflake", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FILTER (WHERE ok)",
     "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY IFF(ok, x, NULL))"),
    ("postgres", "snowflake", "SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY x) FILTER (WHERE ok)",
     "SELECT LISTAGG(IFF(ok, x, NULL), ',') WITHIN GROUP (ORDER BY x)"),
    ("postgres", "snowflake", "SELECT RANK(1) WITHIN GROUP (ORDER BY x) FILTER (WHERE ok)",
     "SELECT RANK(1) WITHIN GROUP (ORDER BY x) FILTER(WHERE ok)"),
    ("postgres", "snowflake", "SELECT RANK(1) WITHIN GROUP (ORDER BY x) FILTER (WHERE ok)",
     "!Unsupported: an aggregate FILTER clause is not supported in snowflake", "raise"),
]

TRUNCATION = [
    # SQLite has no DATE_TRUNC: weeks, quarters and Oracle's and Spark's TRUNC formats are
    # spelled with its date functions; a unit it cannot spell is noted.
    ("duckdb", "sqlite", "SELECT DATE_TRUNC('week', d), DATE_TRUNC('quarter', d)",
     "SELECT DATETIME(DATE(d, '-6 days', 'weekday 1')), "
     "DATETIME(DATE(d, 'start of month', '-' || ((CAST(STRFTIME('%m', d) AS INTEGER) - 1) % 3) || ' months'))"),
    ("oracle", "sqlite", "SELECT TRUNC(d, 'MM'), TRUNC(d, 'YYYY'), TRUNC(x, 2)",
     "SELECT STRFTIME('%Y-%m-01', d), STRFTIME('%Y-01-01', d), TRUNC(x * 100) / 100.0"),
    ("duckdb", "sqlite", "SELECT DATE_TRUNC('millisecond', d)",
     "!Unsupported: truncation to MILLISECOND units is not supported in sqlite", "raise"),
    # Oracle's DAY model is the first day of the week its session sets.
    ("oracle", "sqlite", "SELECT TRUNC(d, 'DAY')",
     "!Unsupported: TRUNC to the first day of the week the session sets is not supported in sqlite", "raise"),
    # Spark's TRUNC knows no day format (it gives NULL).
    ("spark", "sqlite", "SELECT TRUNC(d, 'DD')", "!Unsupported: truncation to 'DD' units is not supported in sqlite", "raise"),
    ("snowflake", "duckdb", "SELECT TRUNC(x, y)", "SELECT TRUNC(x, CAST(y AS INT))"),
    ("oracle", "tsql", "SELECT TRUNC(x, 2)", "SELECT ROUND(x, 2, 1)"),
    ("mysql", "postgres", "SELECT TRUNCATE(x, 2)", "SELECT TRUNC(CAST(x AS DECIMAL), 2)"),
    # Targets whose TRUNC takes no scale keep it through an integer cast of the scaled value.
    ("oracle", "spark", "SELECT TRUNC(x), TRUNC(x, 2)", "SELECT CAST(x AS BIGINT), CAST(x * 100 AS BIGINT) / 100.0"),
    ("mysql", "sqlite", "SELECT TRUNCATE(x, 2), TRUNCATE(x, y)", "SELECT TRUNC(x * 100) / 100.0, TRUNCATE(x, y)"),
    # Places left of the point: divided, cast and multiplied back.
    ("snowflake", "sqlite", "SELECT TRUNC(x, -2)", "SELECT TRUNC(x / 100) * 100"),
    ("mysql", "spark", "SELECT TRUNCATE(x + 1, -1)", "SELECT CAST((x + 1) / 10 AS BIGINT) * 10"),
    # Oracle's one-argument TRUNC cuts a known date or timestamp to its day; a value of unknown
    # type stays TRUNC (it may be a number).
    ("oracle", "postgres", "SELECT TRUNC(SYSDATE), TRUNC(DATE '2024-03-05'), TRUNC(CAST(x AS DATE)), TRUNC(x), TRUNC(2.5)",
     "SELECT DATE_TRUNC('DAY', LOCALTIMESTAMP(0)), DATE_TRUNC('DAY', CAST('2024-03-05' AS DATE)), "
     "DATE_TRUNC('DAY', CAST(x AS TIMESTAMP(0))), TRUNC(x), TRUNC(2.5)"),
    ("oracle", "tsql", "SELECT TRUNC(TO_DATE(s, 'YYYY-MM-DD')), TRUNC(ADD_MONTHS(d, 1)), TRUNC(TIMESTAMP '2024-05-17 10:20:30')",
     "SELECT DATETRUNC(DAY, CONVERT(DATE, s, 23)), "
     "DATETRUNC(DAY, CASE WHEN EOMONTH(d) = CAST(d AS DATE) THEN DATEADD(DAY, -1, DATEADD(MONTH, 1, DATEADD(DAY, 1, d))) "
     "ELSE DATEADD(MONTH, 1, d) END), "
     "DATETRUNC(DAY, CAST('2024-05-17 10:20:30' AS DATETIME2))"),
    ("oracle", "trino", "SELECT TRUNC(SYSDATE), TRUNC(x)", "SELECT DATE_TRUNC('DAY', LOCALTIMESTAMP(0)), TRUNCATE(x)"),
]

DATE_ARITHMETIC = [
    ("tsql", "postgres", "SELECT DATEADD(dd, 3, '2020-01-01'), DATEADD(mm, -1, d)",
     "SELECT CAST('2020-01-01' AS TIMESTAMP) + INTERVAL '3 DAY', d + INTERVAL '-1 MONTH'"),
    # A column amount multiplies a one-unit interval; it is never dropped.
    ("tsql", "postgres", "SELECT DATEADD(day, n, d)", "SELECT d + INTERVAL '1 DAY' * n"),
    # The Hive family's day steps give a date, as PostgreSQL's date plus days does; a text is
    # read as a date first.
    ("spark", "postgres", "SELECT DATE_ADD(d, 5), DATE_ADD(d, -5), DATE_ADD(d, n), DATE_SUB('2024-03-01', n + 1)",
     "SELECT CAST(d AS DATE) + 5, CAST(d AS DATE) + -5, CAST(d AS DATE) + n, CAST('2024-03-01' AS DATE) - (n + 1)"),
    ("hive", "postgres", "SELECT DATE_ADD(DATE '2020-12-31', 1)", "SELECT CAST('2020-12-31' AS DATE) + 1"),
    ("mysql", "postgres", "SELECT DATE_ADD(d, INTERVAL n DAY), DATE_ADD(d, INTERVAL 2 MONTH)",
     "SELECT d + INTERVAL '1 DAY' * n, d + INTERVAL '2 MONTH'"),
    ("mysql", "postgres", "SELECT DATE_SUB(d, INTERVAL 2 HOUR)", "SELECT d + INTERVAL '-2 HOUR'"),
    ("snowflake", "duckdb", "SELECT DATEADD(day, n, d), DATE_ADD(month, 2, d)",
     "SELECT d + INTERVAL (n) DAY, d + INTERVAL 2 MONTH"),
    ("tsql", "spark", "SELECT DATEADD(yy, 2, d), DATEADD(wk, n, d), DATEADD(hh, 1, d)",
     "SELECT ADD_MONTHS(d, 24), DATE_ADD(d, n * 7), DATE_ADD(HOUR, 1, d)"),
    # Short unit words step their unit (HR and YR once stepped a day).
    ("tsql", "duckdb", "SELECT DATEADD(hr, 1, d), DATEADD(yr, n, d)", "SELECT d + INTERVAL 1 HOUR, d + INTERVAL (n) YEAR"),
    # Hive's DATE_ADD counts days only: the unit survives as scaled days or an interval (its
    # ADD_MONTHS would carry a month's last day to the last day).
    ("snowflake", "hive", "SELECT DATEADD(month, 1, d), DATEADD(day, 1, d), DATEADD(hour, 1, d), DATEADD(week, n, d)",
     "SELECT d + INTERVAL '1' MONTH, DATE_ADD(d, 1), d + INTERVAL '1' HOUR, DATE_ADD(d, n * 7)"),
    ("snowflake", "hive", "SELECT DATE_ADD(month, 2, d), DATE_ADD(hour, n, d)",
     "SELECT d + INTERVAL '2' MONTH, d + INTERVAL (n) HOUR"),
    ("mysql", "hive", "SELECT DATE_ADD(d, INTERVAL n MONTH), DATE_ADD(d, INTERVAL 3 HOUR)",
     "SELECT d + INTERVAL (n) MONTH, d + INTERVAL '3' HOUR"),
    # Hive's intervals end at seconds.
    ("snowflake", "hive", "SELECT DATEADD(ms, 5, d)",
     "!Unsupported: date arithmetic in MILLISECOND units is not supported in hive", "raise"),
    ("snowflake", "spark", "SELECT DATEADD(ms, 5, d)", "SELECT DATE_ADD(MILLISECOND, 5, d)"),
    ("tsql", "mysql", "SELECT DATEADD(day, 1, d)", "SELECT DATE_ADD(d, INTERVAL 1 DAY)"),
    ("spark", "bigquery", "SELECT DATE_ADD(d, 5)", "SELECT DATE_ADD(CAST(CAST(d AS DATETIME) AS DATE), INTERVAL 5 DAY)"),
    ("snowflake", "trino", "SELECT DATE_ADD(month, 2, d)", "SELECT DATE_ADD('MONTH', 2, d)"),
    ("spark", "duckdb", "SELECT DATE_ADD('2024-01-01', 5), DATE_SUB(d, 3)",
     "SELECT CAST('2024-01-01' AS DATE) + 5, CAST(d AS DATE) - 3"),
    ("spark", "trino", "SELECT DATE_SUB('2024-01-31', 3)",
     "SELECT DATE_ADD('DAY', 3 * -1, CAST(CAST('2024-01-31' AS TIMESTAMP(6)) AS DATE))"),
    # SQLite adds with modifier texts; weeks become days, a column amount joins the text.
    ("snowflake", "sqlite", "SELECT DATE_ADD(month, 2, d), DATE_ADD(week, 2, d), DATEADD(day, n, d)",
     # A column of unknown type keeps the time of day its text holds.
     "SELECT MIN(STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, '2 MONTH'), STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, 'start of month', '2 MONTH', '+1 month', '-1 day', '+' || TIME(d))), "
     "STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, '14 DAY'), STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, CAST(n AS TEXT) || ' DAY')"),
    # Read as T-SQL, the unit word is upper-cased by the T-SQL transform.
    ("tsql", "postgres", "SELECT DATEADD(day, 1)", "SELECT DATEADD(DAY, 1)"),
]

DATE_DIFFERENCES = [
    ("spark", "postgres", "SELECT DATEDIFF('2024-03-01', '2024-01-01')",
     "SELECT (CAST('2024-03-01' AS DATE) - CAST('2024-01-01' AS DATE))"),
    ("spark", "duckdb", "SELECT DATEDIFF(TO_DATE(a), b)", "SELECT DATE_DIFF('DAY', CAST(b AS DATE), TRY_CAST(a AS DATE))"),
    ("spark", "trino", "SELECT DATEDIFF(a, b)",
     "SELECT DATE_DIFF('DAY', CAST(CAST(b AS TIMESTAMP(6)) AS DATE), CAST(CAST(a AS TIMESTAMP(6)) AS DATE))"),
    ("postgres", "redshift", "SELECT DATEDIFF(a, b)", "SELECT DATEDIFF(DAY, b, a)"),
    # SQLite has no DATEDIFF: into SQLite itself it is written as read.
    ("sqlite", "sqlite", "SELECT DATEDIFF(s, e, 'minute')", "SELECT DATEDIFF(s, e, 'minute')"),
    ("spark", "clickhouse", "SELECT DATE_DIFF(day, a, b)", "SELECT DATEDIFF(DAY, a, b)"),
    # Snowflake's difference is read as a typed node: DuckDB still gets its unit as text.
    ("snowflake", "duckdb", "SELECT DATEDIFF(day, s, e), DATEDIFF(nanosecond, s, e)",
     "SELECT DATE_DIFF('DAY', CAST(s AS DATE), CAST(e AS DATE)), "
     "EPOCH_NS(CAST(e AS TIMESTAMP_NS)) - EPOCH_NS(CAST(s AS TIMESTAMP_NS))"),
    # A date keeps no time of day: seconds are counted between timestamps.
    ("snowflake", "duckdb", "SELECT DATEDIFF(minute, s, e)", "SELECT DATE_DIFF('MINUTE', s, e)"),
    # Snowflake's DY is the day of the year, a part it extracts but no unit it counts in.
    ("snowflake", "postgres", "SELECT DATEDIFF(dy, s, e)",
     "!Unsupported: DATEDIFF in a unit that is not a unit word is not supported in postgresql", "raise"),
    # Hive's DATEDIFF counts days: other units are counted from calendar fields or epochs, weeks
    # as the weeks begun since a Sunday (T-SQL) or Monday of 1970; Spark's count whole units.
    ("tsql", "hive", "SELECT DATEDIFF(week, s, e), DATEDIFF(month, s, e), DATEDIFF(year, s, e)",
     "SELECT (FLOOR(DATEDIFF(e, '1970-01-04') / 7) - FLOOR(DATEDIFF(s, '1970-01-04') / 7)), "
     "((YEAR(e) - YEAR(s)) * 12 + (MONTH(e) - MONTH(s))), (YEAR(e) - YEAR(s))"),
    ("snowflake", "hive", "SELECT DATEDIFF(week, s, e)",
     "SELECT (FLOOR(DATEDIFF(e, '1970-01-05') / 7) - FLOOR(DATEDIFF(s, '1970-01-05') / 7))"),
    ("spark", "hive", "SELECT DATEDIFF(week, s, e), DATEDIFF(month, s, e)",
     "SELECT CAST((DATEDIFF(e, s) - CASE WHEN DATEDIFF(e, s) > 0 AND SUBSTR(CAST(e AS STRING), 12) < "
     "SUBSTR(CAST(s AS STRING), 12) THEN 1 ELSE CASE WHEN DATEDIFF(e, s) < 0 AND SUBSTR(CAST(e AS STRING), 12) > "
     "SUBSTR(CAST(s AS STRING), 12) THEN -1 ELSE 0 END END) / 7 AS INT), CAST(MONTHS_BETWEEN(e, s) AS INT)"),
    # The clock's hours, minutes and seconds crossed come from the days and the time of day (an
    # epoch's hours are not the clock's in a zone off by half an hour); Spark's whole units
    # elapsed from the epoch seconds lose the fractions of a second.
    ("tsql", "hive", "SELECT DATEDIFF(hour, s, e), DATEDIFF(minute, s, e)",
     "SELECT (DATEDIFF(e, s) * 24 + (HOUR(e) - HOUR(s))), "
     "(DATEDIFF(e, s) * 1440 + (HOUR(e) * 60 + MINUTE(e) - (HOUR(s) * 60 + MINUTE(s))))"),
    ("snowflake", "hive", "SELECT DATEDIFF(second, s, e)",
     "SELECT (DATEDIFF(e, s) * 86400 + ((HOUR(e) * 60 + MINUTE(e)) * 60 + SECOND(e) - "
     "((HOUR(s) * 60 + MINUTE(s)) * 60 + SECOND(s))))"),
    # MONTHS_BETWEEN counts a whole month between two month ends, where Spark finds none.
    ("spark", "hive", "SELECT DATEDIFF(month, s, e)",
     "!Unsupported: DATEDIFF in whole MONTH units elapsed to a month's end or an earlier time of day is not supported "
     "in hive", "raise"),
    ("spark", "hive", "SELECT DATEDIFF(hour, s, e)",
     "!Unsupported: DATEDIFF in whole HOUR units elapsed between values with fractions of a second is not supported "
     "in hive", "raise"),
    # SQLite has no DATEDIFF: Julian day numbers; T-SQL counts the Sundays crossed.
    ("tsql", "sqlite", "SELECT DATEDIFF(week, a, b)",
     "SELECT CAST(((JULIANDAY(DATE(b)) - CAST(STRFTIME('%w', b) AS INTEGER))"
     " - (JULIANDAY(DATE(a)) - CAST(STRFTIME('%w', a) AS INTEGER))) / 7 AS INTEGER)"),
    ("redshift", "sqlite", "SELECT DATEDIFF(year, a, b)",
     "SELECT (CAST(STRFTIME('%Y', b) AS INTEGER) - CAST(STRFTIME('%Y', a) AS INTEGER))"),
    ("mysql", "sqlite", "SELECT DATEDIFF(a, b)", "SELECT CAST((JULIANDAY(DATE(a)) - JULIANDAY(DATE(b))) AS INTEGER)"),
    # MySQL's TIMESTAMPDIFF reads its unit as a word: whole units elapsed, from epoch seconds
    # (the quotient cast, so that a source's / after divides a whole number).
    ("mysql", "sqlite", "SELECT TIMESTAMPDIFF(HOUR, a, b)",
     "SELECT CAST((CAST(STRFTIME('%s', b) AS INTEGER) - CAST(STRFTIME('%s', a) AS INTEGER)) / 3600 AS INTEGER)"),
    ("mysql", "sqlite", "SELECT TIMESTAMPDIFF(MICROSECOND, a, b)",
     "!Unsupported: DATEDIFF in MICROSECOND units is not supported in sqlite", "raise"),
    # MySQL's DATEDIFF takes no unit: boundaries crossed from the calendar fields, whole units
    # elapsed (Spark's and Trino's count) with TIMESTAMPDIFF.
    ("tsql", "mysql", "SELECT DATEDIFF(day, s, e), DATEDIFF(month, s, e), DATEDIFF(quarter, s, e)",
     "SELECT DATEDIFF(e, s), ((YEAR(e) - YEAR(s)) * 12 + (MONTH(e) - MONTH(s))), "
     "((YEAR(e) - YEAR(s)) * 4 + (QUARTER(e) - QUARTER(s)))"),
    *(("duckdb", target, "SELECT DATE_DIFF('year', s, e), DATE_DIFF('quarter', s, e)",
       "SELECT (YEAR(e) - YEAR(s)), ((YEAR(e) - YEAR(s)) * 4 + (QUARTER(e) - QUARTER(s)))", "raise")
      for target in ("mysql", "doris", "tidb", "singlestore", "starrocks")),
    # Oracle has no DATEDIFF: boundaries crossed from EXTRACT's fields (the quarter from its
    # format element), days between the values cut to their day; the rest noted.
    *((source, "oracle", sql, "SELECT ((EXTRACT(YEAR FROM e) - EXTRACT(YEAR FROM s)) * 12 + "
       "(EXTRACT(MONTH FROM e) - EXTRACT(MONTH FROM s))), ((EXTRACT(YEAR FROM e) - EXTRACT(YEAR FROM s)) * 4 + "
       "(TO_NUMBER(TO_CHAR(e, 'Q')) - TO_NUMBER(TO_CHAR(s, 'Q')))), (EXTRACT(YEAR FROM e) - EXTRACT(YEAR FROM s)), "
       "(TRUNC(e) - TRUNC(s))", "raise")
      for source, sql in (("tsql", "SELECT DATEDIFF(month, s, e), DATEDIFF(quarter, s, e), DATEDIFF(year, s, e), "
                                   "DATEDIFF(day, s, e)"),
                          ("snowflake", "SELECT DATEDIFF(month, s, e), DATEDIFF(quarter, s, e), DATEDIFF(year, s, e), "
                                        "DATEDIFF(day, s, e)"))),
    *((source, "oracle", sql, f"!Unsupported: DATEDIFF in {unit} units is not supported in oracle", "raise")
      for source, sql, unit in (("tsql", "SELECT DATEDIFF(hour, s, e)", "HOUR"),
                                ("spark", "SELECT DATEDIFF(month, s, e)", "MONTH"))),
    # TIMESTAMPDIFF has no nanoseconds: MySQL's microseconds, a thousand each.
    ("tsql", "mysql", "SELECT DATEDIFF(nanosecond, s, e), DATEDIFF(mcs, s, e)",
     "SELECT TIMESTAMPDIFF(MICROSECOND, s, e) * 1000, TIMESTAMPDIFF(MICROSECOND, s, e)", "raise"),
    ("spark", "mysql", "SELECT DATEDIFF(NANOSECOND, s, e)", "SELECT TIMESTAMPDIFF(MICROSECOND, s, e) * 1000", "raise"),
    # SQLite's date functions keep milliseconds: finer counts are noted.
    ("tsql", "sqlite", "SELECT DATEDIFF(nanosecond, s, e)",
     "!Unsupported: DATEDIFF in NANOSECOND units is not supported in sqlite", "raise"),
    ("spark", "mysql", "SELECT DATEDIFF(MONTH, s, e)", "SELECT TIMESTAMPDIFF(MONTH, s, e)"),
    ("trino", "mysql", "SELECT DATE_DIFF('hour', s, e)", "SELECT TIMESTAMPDIFF(HOUR, s, e)"),
    # Clock units and weeks count the boundaries crossed between the values cut to the unit.
    ("tsql", "mysql", "SELECT DATEDIFF(hour, s, e)",
     "SELECT TIMESTAMPDIFF(HOUR, DATE_FORMAT(s, '%Y-%m-%d %H:00:00'), DATE_FORMAT(e, '%Y-%m-%d %H:00:00'))", "raise"),
    ("snowflake", "mysql", "SELECT DATEDIFF(week, s, e)",
     "SELECT TIMESTAMPDIFF(WEEK, DATE_SUB(DATE(s), INTERVAL WEEKDAY(s) DAY), DATE_SUB(DATE(e), INTERVAL WEEKDAY(e) DAY))",
     "raise"),
    # T-SQL's weeks start on Sunday whatever DATEFIRST says: a Monday cut of the day after.
    ("tsql", "mysql", "SELECT DATEDIFF(week, s, e)",
     "SELECT TIMESTAMPDIFF(WEEK, DATE_SUB(DATE(DATE_ADD(s, INTERVAL 1 DAY)), INTERVAL WEEKDAY(DATE_ADD(s, INTERVAL 1 DAY)) DAY), "
     "DATE_SUB(DATE(DATE_ADD(e, INTERVAL 1 DAY)), INTERVAL WEEKDAY(DATE_ADD(e, INTERVAL 1 DAY)) DAY))", "raise"),
    # MySQL's family takes MySQL's counts; their unit words are written bare.
    *((("tsql", target, "SELECT DATEDIFF(day, s, e), DATEDIFF(hour, s, e), DATEDIFF(month, s, e), DATEDIFF(ns, s, e)",
        "SELECT DATEDIFF(e, s), TIMESTAMPDIFF(HOUR, DATE_FORMAT(s, '%Y-%m-%d %H:00:00'), DATE_FORMAT(e, '%Y-%m-%d %H:00:00')), "
        "((YEAR(e) - YEAR(s)) * 12 + (MONTH(e) - MONTH(s))), TIMESTAMPDIFF(MICROSECOND, s, e) * 1000", "raise")
       for target in ("tidb", "doris", "starrocks"))),
    ("tsql", "singlestore", "SELECT DATEDIFF(week, s, e)",
     "SELECT TIMESTAMPDIFF(WEEK, DATE_SUB(DATE(DATE_ADD(s, INTERVAL 1 DAY)), INTERVAL WEEKDAY(DATE_ADD(s, INTERVAL 1 DAY)) DAY), "
     "DATE_SUB(DATE(DATE_ADD(e, INTERVAL 1 DAY)), INTERVAL WEEKDAY(DATE_ADD(e, INTERVAL 1 DAY)) DAY))", "raise"),
    # Snowflake counts quarter boundaries crossed, from the calendar fields; its DY stays noted.
    *(("snowflake", target, "SELECT DATEDIFF(quarter, s, e), DATEDIFF(qtr, s, e)",
       "SELECT ((YEAR(e) - YEAR(s)) * 4 + (QUARTER(e) - QUARTER(s))), ((YEAR(e) - YEAR(s)) * 4 + (QUARTER(e) - QUARTER(s)))",
       "raise") for target in ("mysql", "tidb", "doris", "starrocks", "singlestore")),
    ("snowflake", "mysql", "SELECT DATEDIFF(dy, s, e)",
     "!Unsupported: DATEDIFF in DAYOFYEAR units is not supported in mysql", "raise"),
    ("snowflake", "tidb", "SELECT DATEDIFF(day, s, e), DATEDIFF(minute, s, e)",
     "SELECT DATEDIFF(e, s), TIMESTAMPDIFF(MINUTE, DATE_FORMAT(s, '%Y-%m-%d %H:%i:00'), DATE_FORMAT(e, '%Y-%m-%d %H:%i:00'))",
     "raise"),
    ("fabric", "postgres", "SELECT DATEDIFF(wk, s, e)",
     "SELECT CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', e + INTERVAL '1 DAY') - DATE_TRUNC('WEEK', s + INTERVAL '1 DAY'))) / 7 AS BIGINT)"),
    ("tsql", "duckdb", "SELECT DATEDIFF(week, s, e)",
     "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', CAST(s AS TIMESTAMP) + INTERVAL 1 DAY), "
     "DATE_TRUNC('WEEK', CAST(e AS TIMESTAMP) + INTERVAL 1 DAY))"),
    ("tsql", "snowflake", "SELECT DATEDIFF(ww, s, e)", "SELECT DATEDIFF(WEEK, DATEADD(DAY, 1, s), DATEADD(DAY, 1, e))"),
    # Trino's DATE_DIFF and Spark's DATEDIFF count whole units elapsed: between the values cut
    # to the unit those are the boundaries crossed.
    ("tsql", "trino", "SELECT DATEDIFF(week, s, e), DATEDIFF(day, s, e)",
     "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', DATE_ADD('DAY', 1, CAST(s AS TIMESTAMP))), "
     "DATE_TRUNC('WEEK', DATE_ADD('DAY', 1, CAST(e AS TIMESTAMP)))), "
     "DATE_DIFF('DAY', DATE_TRUNC('DAY', CAST(s AS TIMESTAMP)), DATE_TRUNC('DAY', CAST(e AS TIMESTAMP)))"),
    ("snowflake", "presto", "SELECT DATEDIFF(hour, s, e)",
     "SELECT DATE_DIFF('HOUR', DATE_TRUNC('HOUR', CAST(s AS TIMESTAMP)), DATE_TRUNC('HOUR', CAST(e AS TIMESTAMP)))"),
    ("tsql", "spark", "SELECT DATEDIFF(week, s, e), DATEDIFF(month, s, e)",
     "SELECT DATEDIFF(WEEK, DATE_TRUNC('WEEK', DATE_ADD(s, 1)), DATE_TRUNC('WEEK', DATE_ADD(e, 1))), "
     "DATEDIFF(MONTH, DATE_TRUNC('MONTH', s), DATE_TRUNC('MONTH', e))"),
    ("snowflake", "databricks", "SELECT DATEDIFF(quarter, s, e)",
     "SELECT DATEDIFF(QUARTER, DATE_TRUNC('QUARTER', s), DATE_TRUNC('QUARTER', e))"),
    # A DATE minus a DATE is a number of days; a DATE minus a number is another date.
    ("postgres", "tsql", "SELECT CAST(a AS DATE) - CAST(b AS DATE), CAST(a AS DATE) - 1",
     "SELECT DATEDIFF(DAY, CAST(b AS DATE), CAST(a AS DATE)), DATEADD(DAY, -1, CAST(a AS DATE))"),
    ("duckdb", "spark", "SELECT DATE '2024-03-05' - CAST(b AS DATE)", "SELECT DATEDIFF(CAST('2024-03-05' AS DATE), CAST(b AS DATE))"),
    ("snowflake", "trino", "SELECT CAST(a AS DATE) - CAST(b AS DATE)",
     "SELECT DATE_DIFF('DAY', DATE_TRUNC('DAY', CAST(b AS DATE)), DATE_TRUNC('DAY', CAST(a AS DATE)))"),
    # DuckDB's DATE_DIFF counts boundaries too, but its weeks are the whole sevens of the days.
    ("duckdb", "trino", "SELECT DATE_DIFF('week', s, e)",
     "SELECT CAST((DATE_DIFF('DAY', DATE_TRUNC('DAY', s), DATE_TRUNC('DAY', e)) - "
     "DATE_DIFF('DAY', DATE_TRUNC('DAY', s), DATE_TRUNC('DAY', e)) % 7) / 7 AS BIGINT)"),
    ("duckdb", "databricks", "SELECT DATE_DIFF('day', s, e)", "SELECT DATEDIFF(DAY, DATE_TRUNC('DAY', s), DATE_TRUNC('DAY', e))"),
    ("duckdb", "hive", "SELECT DATE_DIFF('week', s, e)", "SELECT CAST((DATEDIFF(e, s) - DATEDIFF(e, s) % 7) / 7 AS BIGINT)"),
    # Spark's own difference already counts elapsed units.
    ("spark", "trino", "SELECT DATEDIFF(DAY, s, e)", "SELECT DATE_DIFF('DAY', CAST(CAST(s AS TIMESTAMP(6)) AS DATE), CAST(CAST(e AS TIMESTAMP(6)) AS DATE))"),
]

FORMATS = [
    ("duckdb", "postgres", "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S')", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH24:MI:SS')"),
    # The twelve-hour clock is PostgreSQL's HH12 (a %I left in the pattern would be printed).
    ("duckdb", "postgres", "SELECT STRFTIME(ts, '%I:%M %p')", "SELECT TO_CHAR(ts, 'HH12:MI AM')"),
    ("duckdb", "bigquery", "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S')", "SELECT FORMAT_DATE('%F %T', ts)"),
    ("duckdb", "spark", "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S')", "SELECT DATE_FORMAT(ts, 'yyyy-MM-dd HH:mm:ss')"),
    ("duckdb", "trino", "SELECT STRFTIME(ts, '%Y-%m-%d %H:%M:%S'), STRFTIME(ts, '%-d/%-m'), STRFTIME(ts, '%H:%M')",
     "SELECT DATE_FORMAT(ts, '%Y-%m-%d %T'), DATE_FORMAT(ts, '%e/%c'), DATE_FORMAT(ts, '%H:%i')"),
    # The Presto family reads MySQL's specifiers: names, 12-hour clock and shorthands renamed.
    ("duckdb", "trino", "SELECT STRFTIME(ts, '%A %-d %B %Y, %I:%M %p'), STRFTIME(ts, '%F %T'), STRFTIME(ts, '%h %D %R')",
     "SELECT DATE_FORMAT(ts, '%W %e %M %Y, %I:%i %p'), DATE_FORMAT(ts, '%Y-%m-%d %T'), DATE_FORMAT(ts, '%b %m/%d/%y %H:%i')"),
    ("sqlite", "presto", "SELECT STRFTIME('%d/%m/%Y %H:%M', ts)", "SELECT DATE_FORMAT(ts, '%d/%m/%Y %H:%i')"),
    ("generic", "athena", "SELECT STRFTIME(ts, '%M'), STRPTIME(s, '%d %B %Y %H:%M')",
     "SELECT DATE_FORMAT(ts, '%i'), DATE_PARSE(s, '%d %M %Y %H:%i')"),
    ("generic", "trino", "SELECT TIME_TO_STR(ts, '%Y-%m-%d %H:%M'), STR_TO_TIME(s, '%Y %H:%M')",
     "SELECT DATE_FORMAT(ts, '%Y-%m-%d %H:%i'), DATE_PARSE(s, '%Y %H:%i')"),
    # A Monday-based week number, the ISO weekday, epoch seconds or a zone have no MySQL specifier.
    ("duckdb", "trino", "SELECT STRFTIME(ts, '%W')", "!Unsupported: a strftime format with %W is not supported in trino", "raise"),
    ("generic", "athena", "SELECT STRPTIME(s, '%Y %z')", "!Unsupported: a strftime format with %z is not supported in athena", "raise"),
    ("duckdb", "trino", "SELECT STRFTIME(ts, '100%% %-d')", "SELECT DATE_FORMAT(ts, '100%% %e')", "raise"),
    ("sqlite", "duckdb", "SELECT STRFTIME('%Y', ts)", "SELECT STRFTIME(CAST(ts AS TIMESTAMP), '%Y')"),
    ("duckdb", "duckdb", "SELECT STRFTIME(ts, '%Y')", "SELECT STRFTIME(ts, '%Y')"),
    ("duckdb", "hive", "SELECT STRPTIME(s, '%d/%m/%Y')",
     "SELECT CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(s, 'd/M/yyyy')) AS TIMESTAMP)"),
    ("trino", "spark", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s')", "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss')"),
    ("trino", "bigquery", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s')", "SELECT FORMAT_DATE('%F %T', d)"),
    ("trino", "snowflake", "SELECT DATE_FORMAT(d, '%Y')", "SELECT TO_CHAR(d, 'yyyy')"),
    ("spark", "duckdb", "SELECT DATE_FORMAT('2024-01-02', 'yyyy-MM-dd')",
     "SELECT STRFTIME(CAST('2024-01-02' AS TIMESTAMP), '%Y-%m-%d')"),
    # MySQL's percent tokens: %i is the minute, %M the month name.
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i'), DATE_FORMAT(d, '%M %Y')",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), TO_CHAR(d, 'FMMonth YYYY')"),
    ("mysql", "duckdb", "SELECT DATE_FORMAT(d, '%d/%m/%Y %H:%i')", "SELECT STRFTIME(d, '%d/%m/%Y %H:%M')"),
    # MySQL's %W is the weekday's name, %v and %x the ISO week and its year; its %U is strftime's.
    ("mysql", "duckdb", "SELECT DATE_FORMAT(d, '%W %M %v-%x %U %a')", "SELECT STRFTIME(d, '%A %B %V-%G %U %a')"),
    ("mysql", "bigquery", "SELECT DATE_FORMAT(d, '%W, %x-%v')", "SELECT FORMAT_DATE('%A, %G-%V', d)"),
    ("trino", "duckdb", "SELECT DATE_FORMAT(d, '%W %M %i')", "SELECT STRFTIME(d, '%A %B %M')"),
    # Presto's specifiers are MySQL's: the unpadded ones and the names too; a format in a column
    # cannot be converted.
    ("trino", "bigquery", "SELECT DATE_FORMAT(d, '%W %M %i')", "SELECT FORMAT_DATE('%A %B %M', d)"),
    ("trino", "redshift", "SELECT DATE_FORMAT(d, '%e %l:%i %p')", "SELECT TO_CHAR(d, 'FMDD FMHH12:MI AM')"),
    *[("trino", target, "SELECT DATE_FORMAT(d, f)",
       f"!Unsupported: a DATE_FORMAT format that is not a literal is not supported in {target}", "raise")
      for target in ("duckdb", "bigquery")],
    # Nor can MySQL's, outside the MySQL family (STRFTIME, TO_CHAR and Java patterns read other letters).
    *[("mysql", target, "SELECT DATE_FORMAT(d, f)",
       f"!Unsupported: a DATE_FORMAT format that is not a literal is not supported in {name}", "raise")
      for target, name in (("duckdb", "duckdb"), ("postgres", "postgresql"), ("spark", "spark"), ("bigquery", "bigquery"))],
    # Into a Java pattern every MySQL directive with a form is moved, letters outside one are quoted
    # text (all letters are fields there), and one without a form is noted.
    *[(source, target, "SELECT DATE_FORMAT(d, '%W %e, %c/%k/%l %p %a %b %j %r')",
       "SELECT DATE_FORMAT(d, 'EEEE d, M/H/h a EEE MMM DDD hh:mm:ss a')")
      for source in ("mysql", "trino") for target in ("spark", "hive")],
    ("mysql", "hive", "SELECT DATE_FORMAT(d, 'Year %Y, it''s')", "SELECT DATE_FORMAT(d, '\\'Year\\' yyyy, \\'it\\'\\'s\\'')"),
    ("mysql", "spark", "SELECT DATE_FORMAT(d, '[%Y] #%j')", "SELECT DATE_FORMAT(d, '\\'[\\'yyyy\\']\\' \\'#\\'DDD')"),
    *[("mysql", target, "SELECT DATE_FORMAT(d, '%M %D')",
       f"!Unsupported: a DATE_FORMAT format with %D is not supported in {target}", "raise") for target in ("spark", "hive")],
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%W %a %x-%v')", "SELECT TO_CHAR(d, 'FMDay Dy IYYY-IW')"),
    ("mysql", "redshift", "SELECT DATE_FORMAT(d, '%W %M')", "SELECT TO_CHAR(d, 'FMDay FMMonth')"),
    # strftime's ISO year and week are PostgreSQL's IYYY and IW.
    ("duckdb", "postgres", "SELECT STRFTIME(d, '%G-%V %u %A %b')", "SELECT TO_CHAR(d, 'IYYY-IW ID FMDay Mon')"),
    ("duckdb", "redshift", "SELECT STRFTIME(d, '%G-%V')", "SELECT TO_CHAR(d, 'IYYY-IW')"),
    # A generic DATE_FORMAT with percent directives reads them as MySQL does.
    ("generic", "redshift", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i'), DATE_FORMAT(d, 'yyyy-MM')",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), TO_CHAR(d, 'YYYY-MM')"),
    ("generic", "postgres", "SELECT DATE_FORMAT('2024-01-02', '%M %Y')",
     "SELECT TO_CHAR(CAST('2024-01-02' AS TIMESTAMP), 'FMMonth YYYY')"),
    # Dremio's TO_CHAR takes no text.
    ("mysql", "dremio", "SELECT DATE_FORMAT('2024-01-02', '%Y-%m'), DATE_FORMAT(d, '%Y')",
     "SELECT TO_CHAR(CAST('2024-01-02' AS TIMESTAMP), 'YYYY-MM'), TO_CHAR(d, 'YYYY')"),
    # MySQL's Monday weeks of four days from 0 and its Sunday weeks from 1 have no strftime form.
    ("mysql", "duckdb", "SELECT DATE_FORMAT(d, '%Y %u')",
     "!Unsupported: a DATE_FORMAT format with %u is not supported in duckdb", "raise"),
    ("mysql", "bigquery", "SELECT DATE_FORMAT(d, '%X-%V')",
     "!Unsupported: a DATE_FORMAT format with %X is not supported in bigquery", "raise"),
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%V')",
     "!Unsupported: a DATE_FORMAT format with %V is not supported in postgresql", "raise"),
    # SQLite has no DATE_FORMAT and its STRFTIME no unpadded day nor weekday names (these are
    # spelt out).
    ("mysql", "sqlite", "SELECT DATE_FORMAT(d, '%W %e')",
     "!Unsupported: a DATE_FORMAT format with %e is not supported in sqlite", "raise"),
    ("trino", "sqlite", "SELECT DATE_FORMAT(d, '%u')",
     "!Unsupported: a DATE_FORMAT format with %u is not supported in sqlite", "raise"),
    ("mysql", "spark", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s')", "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss')"),
    ("mysql", "trino", "SELECT STR_TO_DATE(s, '%Y-%m-%d'), STR_TO_DATE(s, '%Y-%m-%d %H:%i')",
     "SELECT CAST(DATE_PARSE(s, '%Y-%m-%d') AS DATE), DATE_PARSE(s, '%Y-%m-%d %H:%i')"),
    ("mysql", "postgres", "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i')",
     "SELECT CAST(TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI') AS TIMESTAMP)"),
    ("hive", "duckdb", "SELECT TO_DATE(s, 'dd/MM/yyyy'), TO_DATE('2020-01-01')",
     "SELECT CAST(CAST(TRY_STRPTIME(s, '%d/%m/%Y') AS TIMESTAMP) AS DATE), TRY_CAST('2020-01-01' AS DATE)"),
    ("hive", "trino", "SELECT TO_DATE(s, 'dd/MM/yyyy')", "SELECT CAST(DATE_PARSE(s, '%d/%m/%Y') AS DATE)"),
    ("hive", "bigquery", "SELECT TO_DATE(s, 'dd/MM/yyyy')",
     "SELECT CAST(SAFE_CAST(s AS DATETIME FORMAT 'DD/MM/YYYY') AS DATE)"),
]

CURRENT_VALUES_AND_RENAMES = [
    ("tsql", "postgres", "SELECT GETDATE(), EOMONTH(d, 2)",
     "SELECT CURRENT_TIMESTAMP, CAST(DATE_TRUNC('MONTH', CAST(d AS DATE) + INTERVAL '2 MONTH') + INTERVAL '1 MONTH' "
     "- INTERVAL '1 DAY' AS DATE)"),
    # DATEFROMPARTS is MAKE_DATE as each target spells it; SQLite and MySQL build the date's text.
    *[("tsql", target, "SELECT DATEFROMPARTS(y, m, 1)", out, "raise") for target, out in (
        ("sqlite", "SELECT DATE(PRINTF('%04d-%02d-%02d', y, m, 1))"),
        ("mysql", "SELECT STR_TO_DATE(CONCAT_WS('-', y, m, 1), '%Y-%m-%d')"),
        ("bigquery", "SELECT DATE(y, m, 1)"), ("snowflake", "SELECT DATE_FROM_PARTS(y, m, 1)"),
        ("postgres", "SELECT MAKE_DATE(y, m, 1)"),
        ("trino", "!Unsupported: MAKE_DATE, a date from its parts is not supported in trino"))],
    ("tsql", "duckdb", "SELECT EOMONTH(d, -1), DATEFROMPARTS(2024, 1, 2)",
     "SELECT LAST_DAY(CAST(d AS DATE) + INTERVAL (-1) MONTH), MAKE_DATE(2024, 1, 2)"),
    ("tsql", "sqlite", "SELECT EOMONTH(d)", "SELECT DATE(d, 'start of month', '+1 month', '-1 day')"),
    # APPROX_DISTINCT's accuracy: kept by BigQuery's and Spark's name, dropped for Hive's.
    ("presto", "hive", "SELECT APPROX_DISTINCT(x, 0.01)", "SELECT APPROX_COUNT_DISTINCT(x)"),
    ("presto", "bigquery", "SELECT APPROX_DISTINCT(x, 0.01)", "SELECT APPROX_COUNT_DISTINCT(x, 0.01)"),
    ("presto", "trino", "SELECT APPROX_DISTINCT(x, 0.01)", "SELECT APPROX_DISTINCT(x, 0.01)"),
    ("oracle", "duckdb", "SELECT SYSDATE", "SELECT DATE_TRUNC('SECOND', LOCALTIMESTAMP)"),
    ("mysql", "postgres", "SELECT CURDATE(), CURTIME()", "SELECT CURRENT_DATE, CURRENT_TIME"),
    ("snowflake", "postgres", "SELECT STARTSWITH(a, 'x')", "SELECT STARTS_WITH(a, 'x')"),
    ("spark", "clickhouse", "SELECT LTRIM(s, 'x')", "SELECT TRIM(LEADING 'x' FROM s)"),
]

BIGQUERY = [
    ("bigquery", "postgres", "SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_ADD(d, INTERVAL n MONTH), DATE_SUB(d, INTERVAL n DAY)",
     "SELECT CAST(d + INTERVAL '5 DAY' AS DATE), CAST(d + INTERVAL '1 MONTH' * n AS DATE), "
     "CAST(d - INTERVAL '1 DAY' * n AS DATE)"),
    # PostgreSQL has no quarter interval, and its sums and truncations of a date are timestamps.
    ("bigquery", "postgres", "SELECT DATE_ADD(d, INTERVAL 2 QUARTER), DATE_SUB('2024-05-31', INTERVAL 1 WEEK)",
     "SELECT CAST(d + INTERVAL '6 MONTH' AS DATE), CAST(CAST('2024-05-31' AS DATE) - INTERVAL '1 WEEK' AS DATE)"),
    ("bigquery", "postgres", "SELECT DATE_DIFF(a, b, DAY), DATE_TRUNC(d, MONTH)",
     "SELECT (CAST(a AS DATE) - CAST(b AS DATE)), CAST(DATE_TRUNC('MONTH', d) AS DATE)"),
    # A cut within the day, or of a value known to hold a time of day, keeps the time.
    ("bigquery", "postgres", "SELECT DATE_TRUNC(ts, MINUTE), DATE_TRUNC(CAST(x AS DATETIME), YEAR)",
     "SELECT DATE_TRUNC('MINUTE', ts), DATE_TRUNC('YEAR', CAST(x AS TIMESTAMP))"),
    ("bigquery", "duckdb", "SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_SUB(d, INTERVAL n DAY), DATE_DIFF(a, b, DAY)",
     "SELECT CAST(d + INTERVAL '5' DAY AS DATE), CAST(d - INTERVAL (n) DAY AS DATE), DATE_DIFF('DAY', b, a)"),
    ("bigquery", "duckdb", "SELECT DATE_DIFF(d1, d2, WEEK), DATE_DIFF(d1, d2, WEEK(MONDAY))",
     "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', d2 + INTERVAL '1' DAY), DATE_TRUNC('WEEK', d1 + INTERVAL '1' DAY)), "
     "DATE_DIFF('WEEK', DATE_TRUNC('WEEK', d2), DATE_TRUNC('WEEK', d1))"),
    ("bigquery", "duckdb", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'UTC'), DIV(a, b), MOD(a + 1, b), SHA256(s)",
     "SELECT DATE_TRUNC('DAY', ts AT TIME ZONE 'UTC') AT TIME ZONE 'UTC', TRUNC(a // b), (a + 1) % b, UNHEX(SHA256(s))"),
    ("bigquery", "snowflake", "SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_ADD(d, INTERVAL n DAY)",
     "SELECT DATEADD(DAY, '5', d), DATEADD(DAY, n, d)"),
    ("bigquery", "trino", "SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_ADD(d, INTERVAL n DAY)",
     "SELECT DATE_ADD('DAY', CAST('5' AS BIGINT), d), DATE_ADD('DAY', CAST(n AS BIGINT), d)"),
    ("bigquery", "hive", "SELECT DATE_ADD(d, INTERVAL 2 MONTH), DATE_DIFF(d1, d2, DAY)",
     "SELECT d + INTERVAL '2' MONTH, DATEDIFF(d1, d2)"),
    ("bigquery", "bigquery", "SELECT DATE_DIFF(a, b, WEEK(SUNDAY))", "SELECT DATE_DIFF(a, b, WEEK)"),
    ("bigquery", "mysql", "SELECT date_add(d, INTERVAL 1 DAY), DATE_DIFF(a, b, DAY), TO_HEX_MD5(x)",
     "SELECT DATE_ADD(d, INTERVAL '1' DAY), DATEDIFF(a, b), TO_HEX_MD5(x)"),
    ("bigquery", "clickhouse", "SELECT ROUND(x, 2, 'ROUND_HALF_EVEN')", "SELECT roundBankers(x, 2)"),
    ("bigquery", "sqlite", "SELECT DATE_ADD(d, INTERVAL 5 DAY), DATE_SUB(d, INTERVAL n DAY), DATE_DIFF(a, b, DAY)",
     "SELECT DATE(d, '5 DAY'), DATE(d, CAST(n * -1 AS TEXT) || ' DAY'), "
     "CAST((JULIANDAY(DATE(a)) - JULIANDAY(DATE(b))) AS INTEGER)"),
]

CONVERSIONS = [
    ("tsql", "mysql", "SELECT CONVERT(VARCHAR, d, 112)", "SELECT CAST(DATE_FORMAT(d, '%Y%m%d') AS CHAR(30))"),
    ("tsql", "spark",
     "SELECT CONVERT(DATETIME, s, 103), CONVERT(DATE, s, 103), CONVERT(VARCHAR(10), d, 120), "
     "TRY_CONVERT(VARCHAR(10), d, 120)",
     "SELECT TO_TIMESTAMP(s, 'd/M/yyyy'), TO_DATE(s, 'd/M/yyyy'), "
     "SUBSTRING(CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS STRING), 1, 10), "
     "SUBSTRING(TRY_CAST(DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss') AS STRING), 1, 10)"),
    # A date written as text formats it; text read as a date parses it.
    ("tsql", "duckdb", "SELECT CONVERT(VARCHAR, d, 112), TRY_CONVERT(INT, x), CONVERT(DATE, s, 103)",
     "SELECT STRFTIME(d, '%Y%m%d'), TRY_CAST(TRUNC(TRY_CAST(x AS DECIMAL(38, 19))) AS INT), STRPTIME(s, '%d/%m/%Y')"),
    # The formatted text is cut to a length shorter than the style's, and + joins it with a text.
    ("tsql", "duckdb", "SELECT CONVERT(VARCHAR(13), d, 120) + ':00', CONVERT(VARCHAR(19), d, 120) + ':00' FROM t",
     "SELECT SUBSTRING(CAST(STRFTIME(d, '%Y-%m-%d %H:%M:%S') AS TEXT), 1, 13) || ':00', "
     "STRFTIME(d, '%Y-%m-%d %H:%M:%S') || ':00' FROM t"),
    ("tsql", "hive", "SELECT CONVERT(VARCHAR(8), d, 112) + '1' FROM t", "SELECT CONCAT(DATE_FORMAT(d, 'yyyyMMdd'), '1') FROM t"),
    ("tsql", "postgres", "SELECT CONVERT(NVARCHAR(MAX), x), CONVERT(INT, x, 1), CONVERT(INT, x, '112')",
     "SELECT CAST(x AS TEXT), CAST(x AS INT), CAST(x AS INT)"),
    # A target without a style's call gets a cast, which reads and writes ISO dates only.
    ("tsql", "postgres", "SELECT CONVERT(VARCHAR, d, 120), CONVERT(DATE, s, 121)",
     "SELECT CAST(d AS VARCHAR(30)), CAST(s AS DATE)", "raise"),
    ("tsql", "postgres", "SELECT TRY_CONVERT(DATE, s, 103)",
     "!Unsupported: CONVERT from text with a date style is not supported in postgresql", "raise"),
    ("tsql", "postgres", "SELECT CONVERT(VARCHAR, d, 112), CONVERT(VARCHAR(7), d, 111)",
     "SELECT TO_CHAR(d, 'YYYYMMDD'), CAST(TO_CHAR(d, 'YYYY/MM/DD') AS VARCHAR(7))", "raise"),
    ("tsql", "sqlite", "SELECT CONVERT(VARCHAR(10), d, 103), CONVERT(VARCHAR(30), ts, 121)",
     "!Unsupported: CONVERT to text with a date style is not supported in sqlite", "raise"),
    ("tsql", "tsql", "SELECT CONVERT(int, x)", "SELECT CONVERT(INTEGER, x)"),
    ("tsql", "postgres", "SELECT CONVERT(x)", "SELECT CONVERT(x)"),
]


@pytest.mark.parametrize(
    "rows",
    [NULL_HANDLING, STRING_POSITIONS, SMALL_REWRITES, TRUNCATION, DATE_ARITHMETIC, DATE_DIFFERENCES, DATE_PARTS,
     FORMATS, CONVERSIONS, OTHER_ACTIONS, FILTERED_AGGREGATES, BIGQUERY, CURRENT_VALUES_AND_RENAMES],
    ids=["nulls", "positions", "small", "truncation", "date-arithmetic", "date-differences", "date-parts", "formats",
         "conversions", "other-actions", "filtered-aggregates", "bigquery", "current-values-and-renames"],
)
def test_calls_are_translated(rows):
    check(rows)


@pytest.mark.parametrize("source", ["postgres", "cockroachdb"])
def test_regexp_like_is_never_read_as_a_patindex_pattern(source):
    # PATINDEX reads LIKE wildcards, not regular expressions: a strict call refuses, and
    # otherwise the test stays a regular-expression predicate.
    assert written(source, "tsql", "SELECT REGEXP_LIKE(a, 'x+') AS r FROM t", "raise").startswith("!Unsupported: ")
    assert "PATINDEX" not in written(source, "tsql", "SELECT REGEXP_LIKE(a, 'x+') AS r FROM t")


@pytest.mark.parametrize("source, target, sql", [
    ("postgres", "tsql", "SELECT a ~ 'x+' AS r FROM t"),
    ("postgres", "tsql", "SELECT REGEXP_LIKE(a, 'x+') AS r FROM t"),
    ("postgres", "tsql", "SELECT a ~* 'x+' AS r FROM t"),
    ("postgres", "tsql", "SELECT REGEXP_LIKE(a, 'x+', 'i') AS r FROM t"),
    ("mysql", "tsql", "SELECT * FROM t WHERE a REGEXP 'x+'"),
    ("snowflake", "tsql", "SELECT * FROM t WHERE REGEXP_LIKE(a, 'x+')"),
    ("cockroachdb", "fabric", "SELECT * FROM t WHERE a ~ 'x'"),
    ("duckdb", "tsql", "SELECT REGEXP_MATCHES(a, 'x')"),
    ("spark", "tsql", "SELECT a RLIKE 'x'"),
    ("oracle", "tsql", "SELECT * FROM t WHERE REGEXP_LIKE(a, 'x')"),
])
def test_every_regular_expression_predicate_for_tsql_is_noted(source, target, sql):
    # T-SQL has no regular expressions: the default level warns on every path to the
    # predicate, and a strict call refuses.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        text = m.transpile(sql, source, target)[0]
    assert "PATINDEX" not in text
    # One text at both levels, whichever path notes it.
    message = f"regular expression predicates is not supported in {target}"
    assert message in [str(w.message) for w in caught]
    assert written(source, target, sql, "raise") == "!Unsupported: " + message


def test_strict_calls_refuse_what_they_cannot_keep():
    assert written("snowflake", "clickhouse", "SELECT ROUND(x)", "raise") == (
        "!Unsupported: Snowflake ROUND with an unresolved input type cannot be preserved is not supported in clickhouse")
    assert written("snowflake", "clickhouse", "SELECT ROUND(1.5e0)", "raise") == (
        "!Unsupported: Snowflake ROUND over floating-point input uses half-away-from-zero rounding, which ClickHouse "
        "cannot preserve is not supported in clickhouse")
    assert written("snowflake", "clickhouse", "SELECT ROUND(x, 0, 'weird')", "raise") == (
        "!Unsupported: Snowflake ROUND mode cannot be preserved for ClickHouse is not supported in clickhouse")
    assert written("mysql", "sqlite", "SELECT TRUNCATE(x, y)", "raise") == (
        "!Unsupported: TRUNC with a non-literal scale is not supported in sqlite")
    assert written("tsql", "sqlite", "SELECT DATEADD(ms, 5, d)", "raise") == (
        "!Unsupported: date arithmetic in MILLISECOND units is not supported in sqlite")


@pytest.mark.parametrize("sql", [
    "SELECT NVL()", "SELECT CONCAT()", "SELECT CONCAT_WS()", "SELECT DATEADD()", "SELECT DATE_ADD()",
    "SELECT DATEDIFF()", "SELECT STRFTIME()", "SELECT CONVERT()", "SELECT TRY_CONVERT()", "SELECT TRUNC()",
    "SELECT LOCATE()", "SELECT STR_POSITION()", "SELECT TS_OR_DS_TO_DATE()", "SELECT ARRAY_SUM()",
    "SELECT TIME_STR_TO_TIME()", "SELECT TO_DATE()", "SELECT DATE_FORMAT()", "SELECT IS_ASCII()",
])
@pytest.mark.parametrize("pair", [("generic", "duckdb"), ("tsql", "sqlite"), ("spark", "postgres"), ("mysql", "hive")])
def test_calls_without_arguments_pass_unharmed(sql, pair):
    # Too few arguments: the call is left as written or refused, never read out of range.
    try:
        result = written(*pair, sql)
    except m.ParseError:
        return
    assert result.startswith("!Unsupported") or result.startswith("SELECT")


@pytest.mark.parametrize("sql", ["SELECT TS_OR_DS_TO_DATE()", "SELECT ARRAY_SUM()", "SELECT TIME_STR_TO_TIME()"])
@pytest.mark.parametrize("target", ["duckdb", "spark", "trino", "clickhouse", "sqlite"])
def test_calls_their_actions_read_a_first_argument_of_are_kept_without_one(sql, target):
    assert written("generic", target, sql) == sql


# ---- results on SQLite ---------------------------------------------------------------------

SQLITE_VALUES = [
    # (source, SQL, expected value)
    ("generic", "SELECT STR_POSITION('abcabc', 'c', 4)", 6),
    ("generic", "SELECT STR_POSITION('abcabc', 'z', 2)", 0),
    ("generic", "SELECT STR_POSITION('abcabc', 'b')", 2),
    ("mysql", "SELECT LOCATE('c', 'abcabc', 4)", 6),
    ("tsql", "SELECT CHARINDEX('c', 'abcabc', 4)", 6),
    ("tsql", "SELECT CHARINDEX('c', 'abcabc', 0)", 3),
    ("tsql", "SELECT CHARINDEX('c', 'abcabc', 7)", 0),
    ("oracle", "SELECT INSTR('abcabc', 'c', 4)", 6),
    ("postgres", "SELECT STRPOS('abcabc', 'c')", 3),
    ("clickhouse", "SELECT position('abcabc', 'c')", 3),
    # NULL in a concatenation: MySQL's CONCAT and the operator give NULL, PostgreSQL's and
    # T-SQL's CONCAT skip it.
    ("mysql", "SELECT CONCAT('a', NULL, 'b')", None),
    ("postgres", "SELECT CONCAT('a', NULL, 'b')", "ab"),
    ("tsql", "SELECT CONCAT('a', NULL, 'b')", "ab"),
    ("postgres", "SELECT 'a' || NULL", None),
    ("mysql", "SELECT CONCAT_WS('-', 'a', NULL, 'b')", "a-b"),
    ("mysql", "SELECT IFNULL(NULL, 'x')", "x"),
    ("oracle", "SELECT NVL(NULL, NULL, 3)", 3),
    ("snowflake", "SELECT NVL2(NULL, 'a', 'b')", "b"),
    ("mysql", "SELECT TRUNCATE(12.3456, 2)", 12.34),
    ("mysql", "SELECT TRUNCATE(-12.3456, 2)", -12.34),
    ("oracle", "SELECT TRUNC(12.3456, 2)", 12.34),
    ("snowflake", "SELECT TRUNC(-1234.5, -2)", -1200),
    ("mysql", "SELECT TRUNCATE(1299, -2)", 1200),
    ("snowflake", "SELECT DATEADD(day, 40, '2024-01-31')", "2024-03-11"),
    ("snowflake", "SELECT DATE_ADD(month, 2, '2024-01-15')", "2024-03-15"),
    ("snowflake", "SELECT DATE_ADD(week, 2, '2024-01-15')", "2024-01-29"),
    ("tsql", "SELECT DATEADD(day, n, '2024-01-01') FROM (SELECT 10 AS n) AS t", "2024-01-11"),
    ("mysql", "SELECT DATE_ADD('2024-01-01', INTERVAL 3 DAY)", "2024-01-04"),
    ("mysql", "SELECT DATE_SUB('2024-01-10', INTERVAL 3 DAY)", "2024-01-07"),
    ("mysql", "SELECT DATE_ADD('2024-01-01', INTERVAL n DAY) FROM (SELECT 5 AS n) AS t", "2024-01-06"),
    ("tsql", "SELECT DATEADD(month, -n, '2024-03-31') FROM (SELECT 1 AS n) AS t", "2024-02-29"),
    # From the corpus: TPC-H's shipping cut-off and ClickBench's minute buckets.
    ("spark", "SELECT DATE '1998-12-01' - INTERVAL '90' DAY", "1998-09-02"),
    ("postgres", "SELECT DATE_TRUNC('minute', TIMESTAMP '2013-07-15 10:11:12')", "2013-07-15 10:11:00"),
    ("spark", "SELECT DATE_ADD('2024-02-27', 3)", "2024-03-01"),
    ("spark", "SELECT DATE_SUB('2024-03-01', 1)", "2024-02-29"),
    ("tsql", "SELECT DATEDIFF(day, '2024-01-01', '2024-03-01')", 60),
    ("tsql", "SELECT DATEDIFF(week, '2024-01-01', '2024-03-01')", 8),
    # Boundaries crossed, not whole units elapsed.
    ("tsql", "SELECT DATEDIFF(week, '2024-06-01', '2024-06-02')", 1),
    ("tsql", "SELECT DATEDIFF(week, '2024-06-02', '2024-06-08')", 0),
    ("tsql", "SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", 1),
    ("tsql", "SELECT DATEDIFF(quarter, '2023-11-30', '2024-04-01')", 2),
    ("redshift", "SELECT DATEDIFF(year, '2023-12-31', '2024-01-01')", 1),
    ("tsql", "SELECT DATEDIFF(hour, '2024-01-01 23:30:00', '2024-01-02 00:10:00')", 1),
    ("tsql", "SELECT DATEDIFF(hour, '2024-01-02 00:10:00', '2024-01-01 23:30:00')", -1),
    ("tsql", "SELECT DATEDIFF(minute, '2024-01-01 10:59:59', '2024-01-01 11:00:00')", 1),
    ("tsql", "SELECT DATEDIFF(second, '2024-01-01 10:59:59.9', '2024-01-01 11:00:00')", 1),
    ("mysql", "SELECT DATEDIFF('2024-03-01 10:00:00', '2024-01-01 23:00:00')", 60),
    ("tsql", "SELECT DATEDIFF(hour, '2024-01-01', '2024-01-02')", 24),
    # Snowflake's typed difference counts boundaries too; its weeks start on Monday.
    ("snowflake", "SELECT DATEDIFF(day, '2024-01-01 23:59:59', '2024-01-02 00:00:00')", 1),
    ("snowflake", "SELECT DATEDIFF(week, '2024-06-02', '2024-06-03')", 1),
    ("snowflake", "SELECT DATEDIFF(week, '2024-06-03', '2024-06-09')", 0),
    ("snowflake", "SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", 1),
    ("snowflake", "SELECT TIMESTAMPDIFF(hour, '2024-01-01 23:30:00', '2024-01-02 00:10:00')", 1),
    ("snowflake", "SELECT DATEDIFF(year, '2024-12-31', '2023-01-01')", -1),
    # Month arithmetic stops at the month's last day.
    ("bigquery", "SELECT DATE_ADD('2024-01-31', INTERVAL 1 MONTH)", "2024-02-29"),
    ("snowflake", "SELECT DATEADD(month, n, '2024-01-31') FROM (SELECT 3 AS n) AS t", "2024-04-30"),
    ("snowflake", "SELECT DATEADD(year, 1, '2024-02-29')", "2025-02-28"),
    ("snowflake", "SELECT DATEADD(quarter, 1, '2024-01-15')", "2024-04-15"),
    ("bigquery", "SELECT DATE_SUB('2024-03-01', INTERVAL n DAY) FROM (SELECT 1 AS n) AS t", "2024-02-29"),
    ("bigquery", "SELECT DATE_DIFF('2024-03-01', '2024-01-01', DAY)", 60),
    ("tsql", "SELECT EOMONTH('2024-02-10')", "2024-02-29"),
    ("tsql", "SELECT EOMONTH('2024-01-31', 1)", "2024-02-29"),
    # MySQL's TIMESTAMPDIFF counts whole units elapsed (values checked on MariaDB).
    ("mysql", "SELECT TIMESTAMPDIFF(MONTH, '2024-01-31', '2024-02-29')", 0),
    ("mysql", "SELECT TIMESTAMPDIFF(MONTH, '2024-01-15 10:00:00', '2024-03-15 09:59:59')", 1),
    ("mysql", "SELECT TIMESTAMPDIFF(MONTH, '2024-03-15', '2024-01-16')", -1),
    ("mysql", "SELECT TIMESTAMPDIFF(YEAR, '2023-02-28', '2024-02-27')", 0),
    ("mysql", "SELECT TIMESTAMPDIFF(QUARTER, '2024-01-01', '2024-12-31')", 3),
    ("mysql", "SELECT TIMESTAMPDIFF(DAY, '2024-01-01 23:00:00', '2024-01-03 22:00:00')", 1),
    ("mysql", "SELECT TIMESTAMPDIFF(HOUR, '2024-01-02 01:00:00', '2024-01-01 23:30:00')", -1),
    ("mysql", "SELECT TIMESTAMPDIFF(WEEK, '2024-01-01', '2024-01-15')", 2),
    ("spark", "SELECT DATEDIFF(MONTH, '2024-01-31', '2024-02-29')", 0),
    # Truncation: weeks start on Monday, quarters in January, April, July and October.
    ("duckdb", "SELECT DATE_TRUNC('week', '2024-05-19 13:45:00')", "2024-05-13 00:00:00"),
    ("snowflake", "SELECT DATE_TRUNC('week', '2024-05-20')", "2024-05-20"),
    ("duckdb", "SELECT DATE_TRUNC('quarter', '2024-12-31 23:59:59')", "2024-10-01 00:00:00"),
    ("snowflake", "SELECT DATE_TRUNC('quarter', '2024-03-31')", "2024-01-01"),
    ("oracle", "SELECT TRUNC('2024-05-17 10:00:00', 'MM')", "2024-05-01"),
    ("oracle", "SELECT TRUNC('2024-05-17', 'Q')", "2024-04-01"),
    ("oracle", "SELECT TRUNC('2024-05-17', 'IW')", "2024-05-13"),
    ("oracle", "SELECT TRUNC('2024-05-17 10:20:30', 'HH24')", "2024-05-17 10:00:00"),
    ("oracle", "SELECT TRUNC(DATE '2024-05-17')", "2024-05-17"),
    ("oracle", "SELECT TRUNC(2.7)", 2),
    ("spark", "SELECT TRUNC('2024-05-17', 'YEAR')", "2024-01-01"),
    ("spark", "SELECT TRUNC('2024-05-17', 'WEEK')", "2024-05-13"),
    # ADD_MONTHS stops at the month's last day; Oracle, Snowflake and Hive carry a month's
    # last day to the last day, Spark keeps the day.
    ("spark", "SELECT ADD_MONTHS('2024-01-31', 1)", "2024-02-29"),
    ("spark", "SELECT ADD_MONTHS('2024-02-29', n) FROM (SELECT 1 AS n) AS t", "2024-03-29"),
    ("oracle", "SELECT ADD_MONTHS('2024-02-29', 1)", "2024-03-31"),
    ("hive", "SELECT ADD_MONTHS('2024-04-30', -2)", "2024-02-29"),
    ("snowflake", "SELECT ADD_MONTHS('2024-02-15', 1)", "2024-03-15"),
    # Oracle reads NULL as '' in a concatenation.
    ("oracle", "SELECT 'a' || NULL", "a"),
    ("oracle", "SELECT 'a' || x || 'b' FROM (SELECT NULL AS x) t", "ab"),
    ("generic", "SELECT IS_ASCII('abc')", 1),
    ("generic", "SELECT IS_ASCII('ab\u00e9')", 0),
]


@pytest.mark.parametrize("source, sql, expected", SQLITE_VALUES)
def test_rewrites_compute_the_same_value_on_sqlite(source, sql, expected):
    text = m.transpile(sql, source, "sqlite")[0]
    with sqlite3.connect(":memory:") as connection:
        (value,) = connection.execute(text).fetchone()
    if isinstance(expected, float):
        assert value == pytest.approx(expected), text
    else:
        assert value == expected, text


# ---- results on MariaDB ----------------------------------------------------------------------

MYSQL_VALUES = [
    # (source, SQL, expected value): boundaries crossed from T-SQL and DuckDB, whole units elapsed
    # from Spark.
    ("tsql", "SELECT DATEDIFF(day, '2024-01-01 23:00:00', '2024-01-02 01:00:00')", 1),
    ("tsql", "SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", 1),
    ("tsql", "SELECT DATEDIFF(quarter, '2023-11-30', '2024-04-01')", 2),
    ("tsql", "SELECT DATEDIFF(year, '2024-12-31', '2023-01-01')", -1),
    ("duckdb", "SELECT DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-01')", 1),
    ("spark", "SELECT DATEDIFF(MONTH, '2024-01-31', '2024-02-29')", 0),
    # MySQL holds microseconds at most: its microseconds elapsed are the boundaries crossed.
    ("tsql", "SELECT DATEDIFF(nanosecond, '2024-01-01 00:00:00.000001', '2024-01-01 00:00:01.5')", 1499999000),
    ("snowflake", "SELECT DATEDIFF(ns, '2024-01-01 00:00:01.5', '2024-01-01 00:00:00')", -1500000000),
    ("tsql", "SELECT DATEDIFF(microsecond, '2024-01-01 23:59:59.999999', '2024-01-02 00:00:00.000002')", 3),
    # Snowflake counts quarter boundaries crossed, not whole quarters elapsed.
    ("snowflake", "SELECT DATEDIFF(quarter, '2024-03-31', '2024-04-01')", 1),
    ("snowflake", "SELECT DATEDIFF(qtr, '2023-12-31', '2025-01-01')", 5),
]


@pytest.fixture(scope="module")
def mysql_database():
    return differential.engine_databases(session, tpch_fixture)["mysql"]


@pytest.mark.parametrize("target", ["mysql", "tidb", "doris", "starrocks"])
@pytest.mark.parametrize("source, sql, expected", MYSQL_VALUES)
def test_date_differences_compute_the_same_value_on_mariadb(mysql_database, source, sql, expected, target):
    text = m.transpile(sql, source, target, unsupported_level="raise")[0]
    [(value,)] = mysql_database.execute(text)
    assert value == expected, text


# A typed format node reaches the DATE_FORMAT of the Presto family and MySQL converted; a
# directive without a MySQL specifier is noted while transpiling, a doubled percent is no
# directive.
@pytest.mark.parametrize("target", ["presto", "mysql"])
def test_written_strftime_formats_report_missing_directives(m, target):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile("SELECT TIME_TO_STR(ts, '%%Y %u %M')", "generic", target) == ["SELECT DATE_FORMAT(ts, '%%Y %u %i')"]
    assert [str(w.message) for w in caught] == [f"a strftime format with %u is not supported in {target}"]
    with pytest.raises(m.TranspileError, match="a strftime format with %u"):
        m.transpile("SELECT TIME_TO_STR(ts, '%u')", "generic", target, unsupported_level="raise")


# Week numbers from the first Sunday or Monday have no PostgreSQL or Oracle element; they are
# noted while transpiling. A doubled percent is the one it stands for and the letter after it
# literal text.
@pytest.mark.parametrize("target", ["postgres", "redshift", "materialize", "oracle"])
def test_written_strftime_week_numbers_are_reported(m, target):
    with pytest.raises(m.TranspileError, match="a strftime format with %U"):
        m.transpile("SELECT TIME_TO_STR(ts, '%Y %U')", "generic", target, unsupported_level="raise")
    assert m.transpile("SELECT TIME_TO_STR(ts, '%%U %Y')", "generic", target, unsupported_level="raise") == [
        "SELECT TO_CHAR(ts, '%\"U\" YYYY')"]


# The ISO weekday is ID on PostgreSQL; Oracle has no element for it.
def test_written_iso_weekday():
    assert m.transpile("SELECT TIME_TO_STR(ts, '%u')", "generic", "postgres", unsupported_level="raise") == [
        "SELECT TO_CHAR(ts, 'ID')"]
    with pytest.raises(m.TranspileError, match="a strftime format with %u is not supported in oracle"):
        m.transpile("SELECT TIME_TO_STR(ts, '%u')", "generic", "oracle", unsupported_level="raise")
