"""The PostgreSQL and MySQL targets' own rewrites: calls, typed nodes, casts, JSON paths and
date arithmetic of other dialects, written the way the target reads them."""

import pytest

from transpiled import check

POSTGRES = [
    # Presto's SPLIT_PART gives NULL past the last field.
    ("presto", "SELECT SPLIT_PART(s, ',', 3), SPLIT_PART(s, ',', 1)",
     "SELECT CASE WHEN LENGTH(s) - LENGTH(REPLACE(s, ',', '')) < 2 THEN NULL ELSE SPLIT_PART(s, ',', 3) END, "
     "SPLIT_PART(s, ',', 1)"),
    # REGEXP_EXTRACT as REGEXP_SUBSTR, a group sixth: Spark's default group is 1 and its miss
    # '', BigQuery's group the one its pattern holds.
    ("spark", "SELECT REGEXP_EXTRACT(s, '([0-9]+)', 1), REGEXP_EXTRACT(s, 'ab', 0)",
     "SELECT COALESCE(REGEXP_SUBSTR(s, '([0-9]+)', 1, 1, '', 1), SUBSTRING(s FROM 1 FOR 0)), "
     "COALESCE(REGEXP_SUBSTR(s, 'ab'), SUBSTRING(s FROM 1 FOR 0))"),
    ("bigquery", "SELECT REGEXP_EXTRACT(s, '[0-9]+'), REGEXP_EXTRACT(s, 'a(b)')",
     "SELECT REGEXP_SUBSTR(s, '[0-9]+'), REGEXP_SUBSTR(s, 'a(b)', 1, 1, '', 1)"),
    ("presto", "SELECT REGEXP_EXTRACT(s, 'a(b)', 1)", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, '', 1)"),
    # Snowflake's e parameter is PostgreSQL's group argument, 1 unless another is named.
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 2, 'e'), REGEXP_SUBSTR(s, '(a)(b)', 2, 1, 'ie', 2), "
     "REGEXP_SUBSTR(s, 'ab', 1, 1, 'c')",
     "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 2, '', 1), REGEXP_SUBSTR(s, '(a)(b)', 2, 1, 'i', 2), "
     "REGEXP_SUBSTR(s, 'ab', 1, 1, 'c')"),
    # INTERVAL takes a literal only: a computed amount scales a one-unit interval
    ("duckdb", "SELECT d + INTERVAL (n) DAY, d - INTERVAL (n + 1) MONTH, d + INTERVAL 3 DAY",
     "SELECT d + INTERVAL '1 DAY' * (n), d - INTERVAL '1 MONTH' * (n + 1), d + INTERVAL '3 DAY'"),
    # TRUNC of a date to a model's unit: a date for a day or longer; PostgreSQL's TRUNC takes numbers.
    ("oracle", "SELECT TRUNC(d, 'IW'), TRUNC(d, 'Q'), TRUNC(ts, 'HH24'), TRUNC(x, 2)",
     "SELECT CAST(DATE_TRUNC('week', d) AS DATE), CAST(DATE_TRUNC('quarter', d) AS DATE), DATE_TRUNC('hour', ts), TRUNC(CAST(x AS DECIMAL), 2)"),
    ("spark", "SELECT TRUNC('2024-05-17', 'YEAR'), TRUNC(d, 'MM')",
     "SELECT CAST(DATE_TRUNC('year', CAST('2024-05-17' AS TIMESTAMP)) AS DATE), CAST(DATE_TRUNC('month', d) AS DATE)"),
    # BigQuery's DATE_SUB gives a DATE, PostgreSQL's sum a timestamp.
    ("bigquery", "SELECT DATE_SUB(d, INTERVAL n DAY)", "SELECT CAST(d - INTERVAL '1 DAY' * n AS DATE)"),
    # XOR spelled with AND, OR and NOT over its operands read as truth values: NULL in, NULL out.
    ("mysql", "SELECT IFNULL(a, b), RAND(), UUID(), a XOR b",
     "SELECT COALESCE(a, b), RANDOM(), GEN_RANDOM_UUID(), (CAST(a AS BOOLEAN) AND (NOT CAST(b AS BOOLEAN))) OR "
     "((NOT CAST(a AS BOOLEAN)) AND CAST(b AS BOOLEAN))"),
    # SHA2's length picks the digest, of the text's bytes and written as hex text as MySQL's
    # is; a length PostgreSQL has no digest for stays as written.
    ("mysql", "SELECT SHA2(x, 256), SHA2(x, 512), SHA2(x, 0), SHA2(x, 224), SHA2(x, 100)",
     "SELECT ENCODE(SHA256(CONVERT_TO(x, 'UTF8')), 'hex'), ENCODE(SHA512(CONVERT_TO(x, 'UTF8')), 'hex'), "
     "ENCODE(SHA256(CONVERT_TO(x, 'UTF8')), 'hex'), ENCODE(SHA224(CONVERT_TO(x, 'UTF8')), 'hex'), SHA2(x, 100)"),
    ("snowflake", "SELECT TIME_FROM_PARTS(1, 2, 3)", "SELECT MAKE_TIME(1, 2, 3)"),
    ("tsql", "SELECT TIMEFROMPARTS(h, m, s, 0, 0)", "SELECT MAKE_TIME(h, m, s)"),
    # GROUP_CONCAT's default separator is written out: STRING_AGG has none.
    ("mysql", "SELECT GROUP_CONCAT(x), GROUP_CONCAT(x SEPARATOR ';')",
     "SELECT STRING_AGG(CAST(x AS TEXT), ','), STRING_AGG(CAST(x AS TEXT), ';')"),
    ("mysql", "SELECT CAST(x * 2 AS TINYINT), CAST(x AS DOUBLE), CAST(x AS FLOAT)",
     "SELECT CAST(x * 2 AS SMALLINT), CAST(x AS DOUBLE PRECISION), CAST(x AS DOUBLE PRECISION)"),
    ("postgres", "SELECT CAST(x AS INT8), CAST(x AS FLOAT4), CAST(x AS FLOAT8), CAST(x AS INT4), CAST(x AS INT2)",
     "SELECT CAST(x AS BIGINT), CAST(x AS REAL), CAST(x AS DOUBLE PRECISION), CAST(x AS INT), CAST(x AS SMALLINT)"),
    ("tsql", "SELECT ISNULL(a, b), LEN(s), GETDATE(), NEWID()",
     "SELECT COALESCE(a, b), LENGTH(RTRIM(s)), CURRENT_TIMESTAMP, GEN_RANDOM_UUID()"),
    # T-SQL's LEN leaves trailing blanks uncounted and its LOG of one argument is natural.
    ("tsql", "SELECT LOG(x), LOG(x, 2), DATALENGTH('ab ')", "SELECT LN(x), LOG(2, x), OCTET_LENGTH('ab ')"),
    # A NULL argument of GREATEST and LEAST gives NULL in these sources; PostgreSQL skips it.
    ("oracle", "SELECT GREATEST(a, NULL, 3)",
     "SELECT CASE WHEN a IS NULL OR NULL IS NULL OR 3 IS NULL THEN NULL ELSE GREATEST(a, NULL, 3) END"),
    ("mysql", "SELECT LEAST(a, b)", "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LEAST(a, b) END"),
    # Every match is replaced unless PostgreSQL's flag says only the first.
    ("oracle", "SELECT REGEXP_REPLACE(s, '[0-9]+', '#')", "SELECT REGEXP_REPLACE(s, '[0-9]+', '#', 'g')"),
    ("mysql", "SELECT REGEXP_REPLACE(s, 'a', 'b')", "SELECT REGEXP_REPLACE(s, 'a', 'b', 'g')"),
    # Snowflake divides integers as exact fractions of six places (7 / 2 is 3.500000) and fails
    # on a zero divisor.
    ("snowflake", "SELECT 7 / 2, n / d",
     "SELECT CAST(CAST(7 AS DECIMAL(38, 6)) / 2 AS DECIMAL(38, 6)), CAST(n AS DECIMAL) / d"),
    # PostgreSQL's LOG of a base takes NUMERICs, which a double is not cast to by itself.
    ("duckdb", "SELECT LOG(x), LOG2(x)", "SELECT LOG(x), CAST(LOG(2, CAST(x AS DECIMAL)) AS DOUBLE PRECISION)"),
    ("hive", "SELECT GREATEST(a, b)", "SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE GREATEST(a, b) END"),
    ("bigquery", "SELECT SUBSTR(s, 0, 2)", "SELECT SUBSTRING(s FROM 1 FOR 2)"),
    # STRING_AGG takes texts alone: GROUP_CONCAT's values are cast.
    ("mysql", "SELECT GROUP_CONCAT(n ORDER BY n DESC), GROUP_CONCAT(DISTINCT s), GROUP_CONCAT('a')",
     "SELECT STRING_AGG(CAST(n AS TEXT), ',' ORDER BY n DESC NULLS LAST), STRING_AGG(DISTINCT CAST(s AS TEXT), ','), "
     "STRING_AGG('a', ',')"),
    # MySQL's remainder of a zero divisor is NULL.
    ("mysql", "SELECT 7 % 2, 5 % n, n % 0", "SELECT 7 % 2, 5 % NULLIF(n, 0), n % NULLIF(0, 0)"),
    # Spark casts a text that holds no number to NULL.
    ("spark", "SELECT CAST('x' AS INT), CAST('' AS BIGINT), CAST(' -3 ' AS INT), CAST(s AS INT)",
     "SELECT CAST(NULL AS INT), CAST(NULL AS BIGINT), CAST(' -3 ' AS INT), CAST(TRUNC(s) AS INT)"),
    # Oracle's '' is NULL, and so is a text that comes to none; its REPLACE with a NULL replacement, or
    # none, removes what it finds.
    ("oracle", "SELECT LENGTH(''), s || '' FROM t WHERE s = '' OR NVL(s, '') = 'x'",
     "SELECT LENGTH(NULL), NULLIF(COALESCE(CASE WHEN PG_TYPEOF(s) IN ('text', 'varchar', 'bpchar', 'json', 'jsonb') THEN "
     "CAST(s AS TEXT) ELSE REGEXP_REPLACE(REGEXP_REPLACE(CAST(s AS TEXT), '(\\.[0-9]*[1-9])0+$|\\.0+$', '\\1'), "
     "'^(-?)0\\.', '\\1.') END, '') || '', '') FROM t WHERE s = NULL OR COALESCE(s, NULL) = 'x'"),
    ("oracle", "SELECT REPLACE(s, 'a', ''), REPLACE(s, 'a'), REPLACE(s, 'a', NULL), REPLACE(s, 'a', 'b')",
     "SELECT NULLIF(REPLACE(s, 'a', ''), ''), NULLIF(REPLACE(s, 'a', ''), ''), NULLIF(REPLACE(s, 'a', ''), ''), REPLACE(s, 'a', 'b')"),
    # A negative start counts from the end; past the first character the sources part ways:
    # Oracle gives NULL, MySQL '', Spark fewer characters, BigQuery the text from its start.
    ("oracle", "SELECT SUBSTR('abcdef', -3, 2), SUBSTR('ab', -3), SUBSTR(s, -2)",
     "SELECT SUBSTRING('abcdef' FROM 4 FOR 2), NULL, CASE WHEN LENGTH(s) >= 2 THEN SUBSTRING(s FROM LENGTH(s) - 1) END"),
    ("mysql", "SELECT SUBSTRING(s, -2, 2), SUBSTRING(s, 0), SUBSTRING(s, 0, 3), SUBSTRING('a', -2)",
     "SELECT CASE WHEN LENGTH(s) < 2 THEN '' ELSE SUBSTRING(s FROM LENGTH(s) - 1 FOR 2) END, "
     "SUBSTRING(s FROM 1 FOR 0), SUBSTRING(s FROM 1 FOR 0), ''"),
    ("spark", "SELECT SUBSTR(s, -2, 5), SUBSTR('a', -3, 3), SUBSTR('a', -3, n)",
     "SELECT SUBSTRING(s FROM LENGTH(s) - 1 FOR 5), SUBSTRING('a' FROM 1 FOR 1), "
     "SUBSTRING('a' FROM 1 FOR GREATEST(n - 2, 0))"),
    ("bigquery", "SELECT SUBSTR(s, -2, 5), SUBSTR('a', -3, 3)",
     "SELECT SUBSTRING(s FROM GREATEST(LENGTH(s) - 1, 1) FOR 5), SUBSTRING('a' FROM 1 FOR 3)"),
    ("snowflake", "SELECT EQUAL_NULL(a, b)", "SELECT a IS NOT DISTINCT FROM b"),
    # Snowflake's regular-expression tests match the whole text.
    ("snowflake", "SELECT REGEXP_LIKE(s, 'a.*'), RLIKE(s, p), s REGEXP 'b'",
     "SELECT s ~ '^(?:a[^\\n]*)$', s ~ CONCAT('^(?:', p, ')$'), s ~ '^(?:b)$'"),
    # Whole units between two values: EXTRACT over the difference or over AGE, as BIGINT.
    ("tsql", "SELECT DATEDIFF(hour, a, b), DATEDIFF(week, a, b), DATEDIFF(day, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('HOUR', b) - DATE_TRUNC('HOUR', a)) / 3600 AS BIGINT), "
     # T-SQL's weeks start on Sunday: the Monday cut of the day after.
     "CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', b + INTERVAL '1 DAY') - DATE_TRUNC('WEEK', a + INTERVAL '1 DAY'))) / 7 AS BIGINT), "
     "CAST(EXTRACT(EPOCH FROM DATE_TRUNC('DAY', b) - DATE_TRUNC('DAY', a)) / 86400 AS BIGINT)"),
    # A text is read as a timestamp before the day is added.
    ("tsql", "SELECT DATEDIFF(week, '2024-01-06', '2024-01-07')",
     "SELECT CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', CAST('2024-01-07' AS TIMESTAMP) + INTERVAL '1 DAY') - "
     "DATE_TRUNC('WEEK', CAST('2024-01-06' AS TIMESTAMP) + INTERVAL '1 DAY'))) / 7 AS BIGINT)"),
    # So are BigQuery's; its WEEK(MONDAY) and ISOWEEK are PostgreSQL's week, WEEK(TUESDAY) the
    # Monday cut of the day before.
    ("bigquery", "SELECT DATE_DIFF(b, a, WEEK), DATE_DIFF(b, a, ISOWEEK), DATE_DIFF(b, a, WEEK(TUESDAY))",
     "SELECT CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', b + INTERVAL '1 DAY') - DATE_TRUNC('WEEK', a + INTERVAL '1 DAY'))) / 7 AS BIGINT), "
     "CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', b) - DATE_TRUNC('WEEK', a))) / 7 AS BIGINT), "
     "CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', b + INTERVAL '-1 DAY') - DATE_TRUNC('WEEK', a + INTERVAL '-1 DAY'))) / 7 AS BIGINT)"),
    ("tsql", "SELECT DATEDIFF(month, a, b), DATEDIFF(quarter, a, b), DATEDIFF(year, a, b)",
     "SELECT CAST(EXTRACT(YEAR FROM AGE(DATE_TRUNC('MONTH', b), DATE_TRUNC('MONTH', a))) * 12 + EXTRACT(MONTH FROM AGE(DATE_TRUNC('MONTH', b), DATE_TRUNC('MONTH', a))) AS BIGINT), CAST(EXTRACT(YEAR FROM AGE(DATE_TRUNC('QUARTER', b), DATE_TRUNC('QUARTER', a))) * 4 + EXTRACT(MONTH FROM AGE(DATE_TRUNC('QUARTER', b), DATE_TRUNC('QUARTER', a))) / 3 AS BIGINT), CAST(EXTRACT(YEAR FROM AGE(DATE_TRUNC('YEAR', b), DATE_TRUNC('YEAR', a))) AS BIGINT)"),
    # Short unit words count their unit; nanoseconds are PostgreSQL's microseconds scaled.
    ("tsql", "SELECT DATEDIFF(hr, a, b), DATEDIFF(yr, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('HOUR', b) - DATE_TRUNC('HOUR', a)) / 3600 AS BIGINT), "
     "CAST(EXTRACT(YEAR FROM AGE(DATE_TRUNC('YEAR', b), DATE_TRUNC('YEAR', a))) AS BIGINT)"),
    ("redshift", "SELECT DATEDIFF(hrs, a, b)",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('HOUR', b) - DATE_TRUNC('HOUR', a)) / 3600 AS BIGINT)"),
    ("tsql", "SELECT DATEDIFF(nanosecond, a, b)", "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) * 1000000000) AS BIGINT)"),
    ("mysql", "SELECT TIMESTAMPDIFF(hour, a, b)", "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 3600) AS BIGINT)"),
    ("snowflake", "SELECT COUNT_IF(x), VARIANCE(x), DATEDIFF(day, a, b)",
     "SELECT COUNT(CASE WHEN x THEN 1 END), VAR_SAMP(x), "
     "CAST(EXTRACT(EPOCH FROM DATE_TRUNC('DAY', b) - DATE_TRUNC('DAY', a)) / 86400 AS BIGINT)"),
    ("snowflake", "SELECT LAST_DAY(d)",
     "SELECT CAST(DATE_TRUNC('month', d) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE)"),
    # The colon path, a key after a key: a bracketed quoted key loses its brackets and quotes.
    ("snowflake", 'SELECT v:a.b, v:["a b"]', "SELECT JSON_EXTRACT_PATH(v, 'a', 'b'), JSON_EXTRACT_PATH(v, 'a b')"),
    ("generic", "SELECT EDITDISTANCE(a, b), EDITDISTANCE(a, b, 3), FROM_UNIXTIME(x)",
     "SELECT LEVENSHTEIN(a, b), LEVENSHTEIN_LESS_EQUAL(a, b, 3), TO_TIMESTAMP(x)"),
    # Replacing every match needs the g flag; one already there is kept once.
    ("generic", "SELECT REGEXP_REPLACE(s, p, r, 1, 0, 'i'), REGEXP_REPLACE(s, p, r, 1, 0, 'gi')",
     "SELECT REGEXP_REPLACE(s, p, r, 1, 0, 'ig'), REGEXP_REPLACE(s, p, r, 1, 0, 'gi')"),
    ("generic", "SELECT SUBSTR(s, 1, 2), CEILING(x), TRIM(s, 'x'), CHAR_LENGTH(s), SYSDATETIME()",
     "SELECT SUBSTRING(s FROM 1 FOR 2), CEIL(x), TRIM('x' FROM s), LENGTH(s), CURRENT_TIMESTAMP"),
    ("spark", "SELECT EXPLODE(arr), TO_DATE(s), TO_DATE(s, 'yyyy'), DATE_ADD(d, 3), DATE_ADD(d, n)",
     "SELECT UNNEST(arr), CAST(s AS DATE), TO_DATE(s, 'YYYY'), CAST(d AS DATE) + 3, CAST(d AS DATE) + n"),
    ("spark", "SELECT MAKE_TIMESTAMP(2020, 1, 2, 3, 4, 5)", "SELECT MAKE_TIMESTAMP(2020, 1, 2, 3, 4, 5)"),
    # Arrow extractions keep their operands inside comparisons; PostgreSQL's now() is its own.
    ("postgres", "SELECT x->'a' = y, x->>'a' IN (1, 2), NOW()",
     "SELECT (x -> 'a') = y, (x ->> 'a') IN (1, 2), NOW()"),
    ("tsql", "SELECT * FROM t CROSS APPLY f(t.x) AS g", "SELECT * FROM t CROSS JOIN LATERAL F(t.x) AS g"),
    ("tsql", "SELECT * FROM t OUTER APPLY (SELECT 1 AS z) AS g",
     "SELECT * FROM t LEFT JOIN LATERAL (SELECT 1 AS z) AS g ON TRUE"),
    # Spark divides integers as fractions (NULL for a zero divisor) and rounds a double's tie away from
    # zero; PostgreSQL has no IF, no IIF and no ROUND(double precision, places): a value of unknown type is
    # made a NUMERIC, by its shortest decimal where rounded whole.
    ("spark", "SELECT a / b, ROUND(a / b, 2), ROUND(a / b), ROUND(x, 2) FROM t",
     "SELECT CAST(a AS DOUBLE PRECISION) / NULLIF(b, 0), ROUND(CAST(CAST(a AS DOUBLE PRECISION) / NULLIF(b, 0) AS DECIMAL), 2), "
     "ROUND(CAST(CAST(CAST(a AS DOUBLE PRECISION) / NULLIF(b, 0) AS TEXT) AS DECIMAL)), ROUND(CAST(x AS DECIMAL), 2) FROM t"),
    ("spark", "SELECT IF(a > 0, 'x', 'y') FROM t", "SELECT CASE WHEN a > 0 THEN 'x' ELSE 'y' END FROM t"),
    ("tsql", "SELECT IIF(a > 0, 'x', 'y') FROM t", "SELECT CASE WHEN a > 0 THEN 'x' ELSE 'y' END FROM t"),
    # PostgreSQL before 16 requires a name for each derived table; a name in use is skipped.
    ("sqlite", "SELECT a FROM (SELECT a FROM t), (SELECT b FROM u) AS _q_0",
     "SELECT a FROM (SELECT a FROM t) AS _q_1, (SELECT b FROM u) AS _q_0"),
    # %u is the ISO weekday, Monday 1.
    ("sqlite", "SELECT STRFTIME('%u', x)", "SELECT TO_CHAR(x, 'ID')"),
    ("generic", "SELECT TIME_TO_STR(x, '%u %Y')", "SELECT TO_CHAR(x, 'ID YYYY')"),
    # MySQL reads a date from text; TO_CHAR of an untyped text is ambiguous on PostgreSQL.
    ("mysql", "SELECT DATE_FORMAT('2024-03-03', '%Y-%m-%d'), DATE_FORMAT(d, '%Y')",
     "SELECT TO_CHAR(CAST('2024-03-03' AS TIMESTAMP), 'YYYY-MM-DD'), TO_CHAR(d, 'YYYY')"),
    # The same for the date functions PostgreSQL lacks: the other operand would type the text.
    ("mysql", "SELECT TIMESTAMPDIFF(DAY, '2024-01-01', d), DATE_ADD('2024-01-31', INTERVAL 1 MONTH), "
              "DATE_SUB('2024-03-01', INTERVAL 1 DAY), UNIX_TIMESTAMP('2024-01-01')",
     "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(d AS TIMESTAMP) - CAST('2024-01-01' AS TIMESTAMP)) / 86400) AS BIGINT), "
     "CAST('2024-01-31' AS TIMESTAMP) + INTERVAL '1 MONTH', CAST('2024-03-01' AS TIMESTAMP) + INTERVAL '-1 DAY', "
     "DATE_PART('epoch', CAST('2024-01-01' AS TIMESTAMP))"),
    ("mysql", "SELECT YEAR('2024-03-03'), DAYOFWEEK('2024-03-03'), LAST_DAY('2024-02-03'), EXTRACT(DAY FROM '2024-03-03')",
     "SELECT EXTRACT(YEAR FROM CAST('2024-03-03' AS TIMESTAMP)), (EXTRACT(DOW FROM CAST('2024-03-03' AS TIMESTAMP)) + 1), "
     "CAST(DATE_TRUNC('month', CAST('2024-02-03' AS TIMESTAMP)) + INTERVAL '1 MONTH' - INTERVAL '1 DAY' AS DATE), "
     "EXTRACT(DAY FROM CAST('2024-03-03' AS TIMESTAMP))"),
    ("tsql", "SELECT DATEDIFF(day, '2024-01-01 23:59', '2024-01-02')",
     "SELECT CAST(EXTRACT(EPOCH FROM DATE_TRUNC('DAY', CAST('2024-01-02' AS TIMESTAMP)) - "
     "DATE_TRUNC('DAY', CAST('2024-01-01 23:59' AS TIMESTAMP))) / 86400 AS BIGINT)"),
]

MYSQL = [
    # The REGEXP operator is MySQL's and MariaDB's alike (REGEXP_LIKE is MySQL's alone); a
    # case-insensitive test carries (?i), which both pattern libraries read.
    ("oracle", "SELECT REGEXP_LIKE(s, '^a'), REGEXP_LIKE(s, '^a', 'i')", "SELECT s REGEXP '^a', REGEXP_LIKE(s, '^a', 'i')"),
    ("postgres", "SELECT s ~* 'a', s ~* p, s !~ 'b'", "SELECT s REGEXP '(?i)a', s REGEXP CONCAT('(?i)', CONCAT('(?s)', p)), NOT s REGEXP '(?-i)b'"),
    # SPLIT_PART as SUBSTRING_INDEX twice, '' past the last field (Presto's NULL), a negative
    # index counting from the end, Snowflake's part 0 as part 1.
    ("postgres", "SELECT SPLIT_PART(s, ',', 3), SPLIT_PART(s, '||', -2), SPLIT_PART(s, ',', 1)",
     "SELECT CASE WHEN CHAR_LENGTH(s) - CHAR_LENGTH(REPLACE(s, ',', '')) < 2 THEN '' "
     "ELSE SUBSTRING_INDEX(SUBSTRING_INDEX(s, ',', 3), ',', -1) END, "
     "CASE WHEN CHAR_LENGTH(s) - CHAR_LENGTH(REPLACE(s, '||', '')) < 2 THEN '' "
     "ELSE SUBSTRING_INDEX(SUBSTRING_INDEX(s, '||', -2), '||', 1) END, SUBSTRING_INDEX(s, ',', 1)"),
    ("presto", "SELECT SPLIT_PART(s, ',', 2)",
     "SELECT CASE WHEN CHAR_LENGTH(s) - CHAR_LENGTH(REPLACE(s, ',', '')) < 1 THEN NULL "
     "ELSE SUBSTRING_INDEX(SUBSTRING_INDEX(s, ',', 2), ',', -1) END"),
    ("snowflake", "SELECT SPLIT_PART(s, ',', 0), SPLIT_PART(s, ',', -1)",
     "SELECT SUBSTRING_INDEX(s, ',', 1), SUBSTRING_INDEX(s, ',', -1)"),
    # REGEXP_EXTRACT of the whole match is REGEXP_SUBSTR, NULL where MariaDB's gives ''.
    ("presto", "SELECT REGEXP_EXTRACT(s, '[0-9]+')", "SELECT NULLIF(REGEXP_SUBSTR(s, '[0-9]+'), '')"),
    ("bigquery", "SELECT REGEXP_EXTRACT(s, '[0-9]+')", "SELECT NULLIF(REGEXP_SUBSTR(s, '[0-9]+'), '')"),
    # GREATEST and LEAST skip a NULL argument in these sources: each argument falls back on the
    # others, so that only all NULLs give NULL.
    ("postgres", "SELECT GREATEST(a, NULL), LEAST(a, b, c)",
     "SELECT GREATEST(COALESCE(a, NULL), COALESCE(NULL, a)), "
     "LEAST(COALESCE(a, b, c), COALESCE(b, a, c), COALESCE(c, a, b))"),
    ("spark", "SELECT GREATEST(a, b)", "SELECT GREATEST(COALESCE(a, b), COALESCE(b, a))"),
    # One argument of LOG is to base 10 in PostgreSQL; LTRIM, RTRIM and BTRIM of one character
    # as TRIM.
    ("postgres", "SELECT LOG(x), BTRIM(s, 'x'), LTRIM(s, 'x'), RTRIM(s, 'x'), BTRIM(s)",
     "SELECT LOG10(x), TRIM(BOTH 'x' FROM s), TRIM(LEADING 'x' FROM s), TRIM(TRAILING 'x' FROM s), TRIM(s)"),
    ("tsql", "SELECT LEN(s), DATALENGTH('ab ')", "SELECT CHAR_LENGTH(RTRIM(s)), LENGTH('ab ')"),
    # PostgreSQL replaces the first match unless told 'g'; MySQL every one unless told which.
    ("postgres", "SELECT REGEXP_REPLACE(s, 'a', 'b'), REGEXP_REPLACE(s, 'a', 'b', 'g'), REGEXP_REPLACE(s, '^a', 'b')",
     "SELECT REGEXP_REPLACE(s, 'a', 'b', 1, 1), REGEXP_REPLACE(s, 'a', 'b'), REGEXP_REPLACE(s, '^a', 'b')"),
    ("postgres", "SELECT DIV(7, 2), DIV(a, b)", "SELECT 7 DIV 2, a DIV b"),
    # A start before the first character counts the length from there in T-SQL; MySQL counts a
    # negative one from the end. Oracle's start of 0 is the first character.
    ("tsql", "SELECT SUBSTRING(s, 0, 3), SUBSTRING(s, -1, n), SUBSTRING(s, -5, 3), SUBSTRING(s, 2, 3)",
     "SELECT SUBSTRING(s, 1, 2), SUBSTRING(s, 1, n - 2), SUBSTRING(s, 1, 0), SUBSTRING(s, 2, 3)"),
    # Oracle's negative start past the first character gives NULL, MySQL's ''.
    ("oracle", "SELECT SUBSTR(s, 0, 2), SUBSTR(s, -2)",
     "SELECT SUBSTRING(s, 1, 2), CASE WHEN CHAR_LENGTH(s) < 2 THEN NULL ELSE SUBSTRING(s, -2) END"),
    ("clickhouse", "SELECT multiIf(a > 1, 'x', b > 2, 'y', 'z')",
     "SELECT CASE WHEN a > 1 THEN 'x' WHEN b > 2 THEN 'y' ELSE 'z' END"),
    ("snowflake", "SELECT EQUAL_NULL(a, b)", "SELECT a <=> b"),
    ("spark", "SELECT PMOD(a, b)",
     "SELECT CASE WHEN (a % b) < 0 THEN ((a % b) + b) % b ELSE (a % b) END"),
    # MySQL reads no unit inside an interval's text. PostgreSQL's step of a date by days or more
    # is a timestamp, MySQL's a DATE.
    ("postgres", "SELECT d + INTERVAL '1 day', d - INTERVAL '2 hours', d + INTERVAL '-3 weeks', INTERVAL '3' DAY",
     "SELECT TIMESTAMP(d + INTERVAL 1 DAY), d - INTERVAL 2 HOUR, TIMESTAMP(d + INTERVAL -3 WEEK), INTERVAL '3' DAY"),
    # MySQL's own INTERVAL amount keeps the number or the text it was: it rounds the one and cuts the other.
    ("mysql", "SELECT d + INTERVAL 1 DAY, DATE_ADD(d, INTERVAL 1.5 DAY), d - INTERVAL '2.5' HOUR, d + INTERVAL -1.5 DAY",
     "SELECT d + INTERVAL 1 DAY, DATE_ADD(d, INTERVAL 1.5 DAY), d - INTERVAL '2.5' HOUR, d + INTERVAL -1.5 DAY"),
    ("tidb", "SELECT DATE_ADD(d, INTERVAL 1.5 DAY)", "SELECT DATE_ADD(d, INTERVAL 1.5 DAY)"),
    # DATEDIFF counts unit boundaries; TIMESTAMPDIFF whole units between values cut to them
    ("snowflake", "SELECT DATEDIFF(SECOND, a, b), DATEDIFF(DAY, a, b)",
     "SELECT TIMESTAMPDIFF(SECOND, DATE_FORMAT(a, '%Y-%m-%d %T'), DATE_FORMAT(b, '%Y-%m-%d %T')), DATEDIFF(b, a)"),
    ("duckdb", "SELECT DATE_DIFF('hour', a, b), DATE_DIFF('year', a, b)",
     "SELECT TIMESTAMPDIFF(HOUR, DATE_FORMAT(a, '%Y-%m-%d %H:00:00'), DATE_FORMAT(b, '%Y-%m-%d %H:00:00')), "
     "(YEAR(b) - YEAR(a))"),
    ("postgres", "SELECT a ILIKE 'x%', a ILIKE 'x!%' ESCAPE '!'",
     "SELECT LOWER(a) LIKE LOWER('x%'), LOWER(a) LIKE LOWER('x!%') ESCAPE '!'"),
    # CAST takes only SIGNED, UNSIGNED, CHAR and a few more; timestamps become TIMESTAMP(x).
    ("postgres", "SELECT CAST(x AS INT), CAST(x AS VARCHAR(10)), CAST(x AS TEXT), CAST(x AS DECIMAL(10, 2))",
     "SELECT CAST(x AS SIGNED), CAST(x AS CHAR(10)), CAST(x AS CHAR), CAST(x AS DECIMAL(10, 2))"),
    ("postgres", "SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMPTZ), x::JSONB",
     "SELECT CAST(x AS DATETIME(6)), TIMESTAMP(x), CAST(x AS JSON)"),
    ("postgres", "SELECT STRING_AGG(x, ','), STRING_AGG(DISTINCT x, ','), ARRAY_AGG(x)",
     "SELECT GROUP_CONCAT(x SEPARATOR ','), GROUP_CONCAT(DISTINCT x SEPARATOR ','), GROUP_CONCAT(x)"),
    # A second GROUP_CONCAT argument would be concatenated to the value: the separator is
    # written with SEPARATOR, and the order is kept.
    ("postgres", "SELECT STRING_AGG(x, ';' ORDER BY x)", "SELECT GROUP_CONCAT(x ORDER BY x SEPARATOR ';')"),
    # MySQL's BIT_AND is unsigned and has every bit set over no rows, PostgreSQL's signed and NULL.
    ("postgres", "SELECT BOOL_AND(x), BOOL_OR(x), BIT_AND(x)",
     "SELECT MIN(x), MAX(x), CASE WHEN COUNT(x) > 0 THEN CAST(BIT_AND(x) AS SIGNED) END"),
    # MAKE_INTERVAL becomes one INTERVAL term per part; a positional part takes the next unit.
    # Years count into the months and weeks into the days, added months first as MAKE_INTERVAL
    # adds them; a part of 0 adds nothing.
    ("postgres", "SELECT d + MAKE_INTERVAL(1, 2), d - MAKE_INTERVAL(days => 3), d + MAKE_INTERVAL(weeks => 1, 5)",
     "SELECT d + INTERVAL '14' MONTH, d - INTERVAL '3' DAY, d + INTERVAL '60' MONTH + INTERVAL '7' DAY"),
    ("postgres", "SELECT d + MAKE_INTERVAL(x, 0, 1, 2, 3), d - MAKE_INTERVAL(0, x), d + MAKE_INTERVAL(0)",
     "SELECT d + INTERVAL (x * 12) MONTH + INTERVAL '9' DAY + INTERVAL '3' HOUR, d - INTERVAL x MONTH, d"),
    # A MAKE_INTERVAL without a part it can name stays as written.
    ("postgres", "SELECT d + MAKE_INTERVAL(foo => 1), d + MAKE_INTERVAL(), d - MAKE_INTERVAL(hours => 2, secs => 3)",
     "SELECT d + MAKE_INTERVAL(foo => 1), d + MAKE_INTERVAL(), d - INTERVAL '2' HOUR - INTERVAL '3' SECOND"),
    ("postgres", "SELECT ts AT TIME ZONE 'UTC', SUBSTRING(s FROM 1 FOR 2), RANDOM(), a IS DISTINCT FROM b, a && b",
     "SELECT ts, SUBSTRING(s, 1, 2), RAND(), NOT a <=> b, a AND b"),
    ("snowflake", "SELECT NVL(a, b), MOD(a, b), INSTR(s, 'x'), PARSE_JSON(s)",
     "SELECT COALESCE(a, b), a % b, LOCATE('x', s), JSON_EXTRACT(s, '$')"),
    # DATE_TRUNC through MySQL's date functions: a date for a day or longer, a DATETIME below;
    # weeks start on Monday, BigQuery's on Sunday.
    ("snowflake", "SELECT DATE_TRUNC('day', d), DATE_TRUNC('month', d), DATE_TRUNC('year', d)",
     "SELECT DATE(d), CAST(DATE_FORMAT(d, '%Y-%m-01') AS DATE), CAST(DATE_FORMAT(d, '%Y-01-01') AS DATE)"),
    ("postgres", "SELECT DATE_TRUNC('quarter', d), DATE_TRUNC('week', d), DATE_TRUNC('hour', d), DATE_TRUNC('minute', d)",
     "SELECT TIMESTAMP(MAKEDATE(YEAR(d), 1) + INTERVAL (QUARTER(d) - 1) QUARTER), "
     "TIMESTAMP(DATE_SUB(DATE(d), INTERVAL WEEKDAY(d) DAY)), "
     "CAST(DATE_FORMAT(d, '%Y-%m-%d %H:00:00') AS DATETIME), CAST(DATE_FORMAT(d, '%Y-%m-%d %H:%i:00') AS DATETIME)"),
    ("bigquery", "SELECT DATE_TRUNC(d, WEEK), TIMESTAMP_TRUNC(ts, SECOND), DATETIME_TRUNC(ts, WEEK)",
     "SELECT DATE_SUB(DATE(d), INTERVAL (DAYOFWEEK(d) - 1) DAY), CAST(DATE_FORMAT(ts, '%Y-%m-%d %T') AS DATETIME), "
     "DATE_SUB(DATE(ts), INTERVAL (DAYOFWEEK(ts) - 1) DAY)"),
    # WEEK(MONDAY) and ISOWEEK start on Monday, WEEK(day) on the day named.
    ("bigquery", "SELECT DATE_TRUNC(d, WEEK(MONDAY)), DATE_TRUNC(d, ISOWEEK), TIMESTAMP_TRUNC(ts, WEEK(WEDNESDAY))",
     "SELECT DATE_SUB(DATE(d), INTERVAL WEEKDAY(d) DAY), DATE_SUB(DATE(d), INTERVAL WEEKDAY(d) DAY), "
     "DATE_SUB(DATE(ts), INTERVAL ((DAYOFWEEK(ts) + 3) % 7) DAY)"),
    ("oracle", "SELECT TRUNC(d, 'MM'), TRUNC(d, 'IW'), TRUNC(x), TRUNC(x, 2)",
     "SELECT CAST(DATE_FORMAT(d, '%Y-%m-01') AS DATE), DATE_SUB(DATE(d), INTERVAL WEEKDAY(d) DAY), TRUNCATE(x, 0), "
     "TRUNCATE(x, 2)"),
    ("snowflake", "SELECT GET_PATH(v, 'a.b'), GET_PATH(v, '[0]'), GET_PATH(v, '$.a'), v:a.b, v:[\"k\"].v",
     "SELECT JSON_EXTRACT(v, '$.a.b'), JSON_EXTRACT(v, '$[0]'), JSON_EXTRACT(v, '$.a'), JSON_EXTRACT(v, '$.a.b'), "
     "JSON_EXTRACT(v, '$.\"k\".v')"),
    ("snowflake", "SELECT CONVERT_TIMEZONE('UTC', 'Europe/Paris', ts), CONVERT_TIMEZONE('UTC', ts), "
                  "TIME_FROM_PARTS(1, 2, 3)",
     "SELECT CONVERT_TZ(ts, 'UTC', 'Europe/Paris'), CONVERT_TIMEZONE('UTC', ts), MAKETIME(1, 2, 3)"),
    ("snowflake", "SELECT CURRENT_TIMESTAMP(3), CURTIME(3), JSON_EXTRACT_PATH_TEXT(j, '$.a')",
     "SELECT CURRENT_TIMESTAMP(3), CURRENT_TIME(), CASE WHEN JSON_TYPE(JSON_EXTRACT(j, '$.a')) IN ('NULL') THEN NULL "
     "ELSE JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')) END"),
    ("snowflake", "SELECT UCASE(s), LCASE(s), TRUNC(x, 2), REGEXP(s, 'a'), TO_DATE(s)",
     "SELECT UPPER(s), LOWER(s), TRUNCATE(x, 2), s REGEXP 'a', DATE(s)"),
    ("drill", "SELECT TO_DATE(s), TO_DATE('2024-01-05')", "SELECT DATE(s), DATE('2024-01-05')"),
    ("snowflake", "SELECT TO_TIMESTAMP(s)", "SELECT TIMESTAMP(s)"),
    ("mysql", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT(d, '%Y')",
     "SELECT DATE_FORMAT(d, '%Y-%m-%d %T'), DATE_FORMAT(d, '%Y')"),
    ("mysql", "SELECT 'x' MEMBER OF(doc->'$.tags'), 'x' MEMBER OF(doc->>'$.tags'), 'x' MEMBER OF(doc)",
     "SELECT 'x' MEMBER OF(JSON_EXTRACT(doc, '$.tags')), 'x' MEMBER OF(JSON_UNQUOTE(JSON_EXTRACT(doc, '$.tags'))), "
     "'x' MEMBER OF(doc)"),
    ("mysql", "SELECT doc->'$.a' = 1", "SELECT (doc -> '$.a') = 1"),
    # INSERT keeps the text for a start outside it, where STUFF is NULL.
    ("tsql", "SELECT STUFF(s, 1, 2, 'x')", "SELECT CASE WHEN 1 <= CHAR_LENGTH(s) THEN INSERT(s, 1, 2, 'x') END"),
    ("mysql", "SHOW SLAVE STATUS", "SHOW REPLICA STATUS"),
    ("mysql", "SHOW COLUMNS FROM db1.t", "SHOW COLUMNS FROM t FROM db1"),
    ("mysql", "SHOW INDEX FROM t", "SHOW INDEX FROM t"),
    # DuckDB's STRLEN counts bytes, as MySQL's LENGTH; DATE_PART words are EXTRACT fields.
    ("duckdb", "SELECT STRLEN(s)", "SELECT LENGTH(s)"),
    ("tsql", "SELECT DATEPART(minute, t)", "SELECT EXTRACT(MINUTE FROM t)"),
    # SQLite's strftime directives as MySQL's; %s (the epoch) and %f have no MySQL twin.
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d %H:%M:00', t), STRFTIME('%s', t), STRFTIME('%f', t)",
     "SELECT DATE_FORMAT(t, '%Y-%m-%d %H:%i:00'), STRFTIME('%s', t), STRFTIME('%f', t)"),
    # Hive's cuts are timestamps, MySQL's DATE a date.
    ("hive", "SELECT FLOOR_MINUTE(t), FLOOR_DAY(t)",
     "SELECT CAST(DATE_FORMAT(t, '%Y-%m-%d %H:%i:00') AS DATETIME), TIMESTAMP(DATE(t))"),
    # MySQL has no COUNT_IF.
    ("bigquery", "SELECT COUNTIF(x > 0) FROM t", "SELECT COUNT(CASE WHEN x > 0 THEN 1 END) FROM t"),
    ("snowflake", "SELECT COUNT_IF(x > 0) FROM t", "SELECT COUNT(CASE WHEN x > 0 THEN 1 END) FROM t"),
    # MySQL spells a rollup GROUP BY a, b WITH ROLLUP; MariaDB sorts such a query only from outside.
    ("spark", "SELECT a, c, SUM(b) FROM t GROUP BY ROLLUP(a, c) ORDER BY a",
     "SELECT * FROM (SELECT a, c, SUM(b) FROM t GROUP BY a, c WITH ROLLUP) AS _r ORDER BY a"),
    ("postgres", "SELECT a, SUM(b) FROM t GROUP BY ROLLUP (a)", "SELECT a, SUM(b) FROM t GROUP BY a WITH ROLLUP"),
    # Every derived table must have its own alias in MySQL.
    ("sqlite", "SELECT a FROM (SELECT a FROM (SELECT a FROM t)) JOIN (SELECT 1 AS b) ON TRUE",
     "SELECT a FROM (SELECT a FROM (SELECT a FROM t) AS _q_0) AS _q_0 JOIN (SELECT 1 AS b) AS _q_1 ON TRUE"),
    # SQLite's 'now' is UTC; its day, hour, minute and second steps are DATE_ADD intervals; its
    # DATETIME cuts the fraction of the second, which MySQL's CAST would round.
    ("sqlite", "SELECT DATE('now'), DATETIME('now'), DATE('now', '-1 day'), DATE(x), DATETIME(x)",
     "SELECT UTC_DATE(), UTC_TIMESTAMP(), DATE(DATE_ADD(UTC_TIMESTAMP(), INTERVAL -1 DAY)), DATE(x), "
     "DATE_FORMAT(x, '%Y-%m-%d %T')"),
    ("sqlite", "SELECT DATE(x, '+1 day', '+2 hours'), DATETIME(x, ' -30 Minutes'), DATETIME(x, '+5 second')",
     "SELECT DATE(DATE_ADD(DATE_ADD(x, INTERVAL 1 DAY), INTERVAL 2 HOUR)), "
     "DATE_FORMAT(DATE_ADD(x, INTERVAL -30 MINUTE), '%Y-%m-%d %T'), DATE_FORMAT(DATE_ADD(x, INTERVAL 5 SECOND), '%Y-%m-%d %T')"),
    # A fractional amount is that many milliseconds, in the largest unit that counts them whole.
    ("sqlite", "SELECT DATETIME(x, '+1.5 days'), DATE(x, '-0.0015 seconds')",
     "SELECT DATE_FORMAT(DATE_ADD(x, INTERVAL 36 HOUR), '%Y-%m-%d %T'), DATE(DATE_ADD(x, INTERVAL -2000 MICROSECOND))"),
    # EXTRACT has no unit for these: their own calls, the ISO weekday counted from Monday 1.
    ("postgres", "SELECT EXTRACT(DOY FROM x), EXTRACT(EPOCH FROM x), EXTRACT(ISODOW FROM x) * 2",
     "SELECT DAYOFYEAR(x), TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', x) * 0.000001, "
     "(WEEKDAY(x) + 1) * 2"),
    # MySQL has no STRFTIME: DATE_FORMAT with its specifiers (%W the weekday's name, %M the
    # month's, %e an unpadded day, %x and %v the ISO year and week), also for the typed node.
    ("duckdb", "SELECT STRFTIME(d, '%A %B %-d %G %V %I:%M %p')", "SELECT DATE_FORMAT(d, '%W %M %e %x %v %I:%i %p')"),
    ("generic", "SELECT TIME_TO_STR(d, '%Y-%m-%d %H:%M:%S')", "SELECT DATE_FORMAT(d, '%Y-%m-%d %T')"),
    # Java date patterns parsed by STR_TO_DATE in MySQL's specifiers; TO_DATE keeps only the
    # day and TO_TIMESTAMP is a timestamp whatever fields the pattern names.
    ("spark", "SELECT TO_TIMESTAMP(s, 'yyyy-MM-dd HH:mm:ss'), TO_TIMESTAMP(s, 'dd/MM/yyyy'), TO_DATE(s, 'dd/MM/yyyy HH:mm')",
     "SELECT STR_TO_DATE(s, '%Y-%m-%d %T'), TIMESTAMP(STR_TO_DATE(s, '%d/%m/%Y')), DATE(STR_TO_DATE(s, '%d/%m/%Y %H:%i'))"),
    ("hive", "SELECT TO_DATE(s), TO_TIMESTAMP(s, 'yyyy-MM-dd''T''HH:mm:ss.SSS'), TO_DATE(s, 'MMM d, yyyy EEEE')",
     "SELECT DATE(s), STR_TO_DATE(s, '%Y-%m-%dT%T.%f'), STR_TO_DATE(s, '%b %d, %Y %W')"),
    ("drill", "SELECT TO_DATE(s, 'yyyy/MM/dd'), TO_TIMESTAMP(s, 'yyyy-MM-dd hh:mm a')",
     "SELECT STR_TO_DATE(s, '%Y/%m/%d'), STR_TO_DATE(s, '%Y-%m-%d %I:%i %p')"),
]


# MySQL rounds a number of whole units and cuts a quoted one; seconds keep their fraction.
POSTGRES.append(("mysql", "SELECT DATE_ADD(d, INTERVAL 1.5 DAY), d - INTERVAL '2.9' HOUR, d + INTERVAL 2.5 SECOND, "
                          "d + INTERVAL '-9.5' MINUTE, d + INTERVAL 9.5 MONTH, d + INTERVAL -1.5 DAY",
                 "SELECT d + INTERVAL '2 DAY', d - INTERVAL '2 HOUR', d + INTERVAL '2.5 SECOND', "
                 "d + INTERVAL '-9 MINUTE', d + INTERVAL '10 MONTH', d + INTERVAL '1 DAY' * -2"))
# MySQL's TIMESTAMPDIFF counts whole units: the fraction is cut toward zero, not rounded.
POSTGRES.append(("mysql", "SELECT TIMESTAMPDIFF(HOUR, a, b), TIMESTAMPDIFF(QUARTER, a, b)",
                 "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(b AS TIMESTAMP) - CAST(a AS TIMESTAMP)) / 3600) AS BIGINT), "
                 "CAST(TRUNC(EXTRACT(YEAR FROM AGE(b, a)) * 4 + EXTRACT(MONTH FROM AGE(b, a)) / 3) AS BIGINT)"))

# Oracle divides its NUMBERs as decimals, whole ones too, to 38 digits: an integer as a NUMERIC
# of 38 places, a value of unknown size rounded to 38 places (PostgreSQL keeps the dividend's).
POSTGRES.append(("oracle", "SELECT 7 / 2, a / b, CAST(a AS NUMBER(5)) / b, 7.5 / 2 FROM t",
                 "SELECT CAST(7 AS DECIMAL(76, 38)) / 2, ROUND(CAST(a AS DECIMAL), 38) / b, "
                 "CAST(CAST(a AS INT) AS DECIMAL(76, 38)) / b, ROUND(CAST(7.5 AS DECIMAL), 38) / 2 FROM t"))

# DATE_PART keeps its unit text: its double precision is not EXTRACT's numeric.
POSTGRES.append(("mysql", "SELECT UNIX_TIMESTAMP(), UNIX_TIMESTAMP(d)",
                 "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT), DATE_PART('epoch', d)"))


@pytest.mark.parametrize("source, sql, expected", POSTGRES)
def test_postgres_target(m, source, sql, expected):
    assert m.transpile(sql, read=source, write="postgres") == [expected]


@pytest.mark.parametrize("source, sql, expected", MYSQL)
def test_mysql_target(m, source, sql, expected):
    assert m.transpile(sql, read=source, write="mysql") == [expected]


# The PostgreSQL variants take an INTERVAL of a literal only too.
@pytest.mark.parametrize("target", ["cockroachdb", "materialize", "risingwave"])
def test_postgres_variants_scale_a_computed_interval(m, target):
    assert m.transpile("SELECT d + INTERVAL (n) DAY, d - INTERVAL (n + 1) MONTH", read="duckdb", write=target) == [
        "SELECT d + INTERVAL '1 DAY' * (n), d - INTERVAL '1 MONTH' * (n + 1)"]
    assert m.transpile("SELECT DATE_SUB(d, INTERVAL n DAY)", read="bigquery", write=target) == [
        "SELECT d - INTERVAL '1 DAY' * n"]


# ARRAY_AGG comes out as a plain GROUP_CONCAT call; read back as MySQL it is a GROUP_CONCAT
# whose default comma is written out, the same aggregate. Stable from the second writing on.
# PostgreSQL writes a DATE_PART unit given as text as EXTRACT's field in small letters, and the
# EXTRACT it reads back in capitals.
SECOND_WRITING = {
    ("postgres", "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(d AS TIMESTAMP) - CAST('2024-01-01' AS TIMESTAMP)) / 86400) AS BIGINT), "
                 "CAST('2024-01-31' AS TIMESTAMP) + INTERVAL '1 MONTH', CAST('2024-03-01' AS TIMESTAMP) + INTERVAL '-1 DAY', "
                 "EXTRACT(epoch FROM CAST('2024-01-01' AS TIMESTAMP))"):
        "SELECT CAST(TRUNC(EXTRACT(EPOCH FROM CAST(d AS TIMESTAMP) - CAST('2024-01-01' AS TIMESTAMP)) / 86400) AS BIGINT), "
        "CAST('2024-01-31' AS TIMESTAMP) + INTERVAL '1 MONTH', CAST('2024-03-01' AS TIMESTAMP) + INTERVAL '-1 DAY', "
        "EXTRACT(EPOCH FROM CAST('2024-01-01' AS TIMESTAMP))",
    ("postgres", "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT), EXTRACT(epoch FROM d)"):
        "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT), EXTRACT(EPOCH FROM d)",
    ("mysql", "SELECT GROUP_CONCAT(x SEPARATOR ','), GROUP_CONCAT(DISTINCT x SEPARATOR ','), GROUP_CONCAT(x)"):
        "SELECT GROUP_CONCAT(x SEPARATOR ','), GROUP_CONCAT(DISTINCT x SEPARATOR ','), GROUP_CONCAT(x SEPARATOR ',')",
}


@pytest.mark.parametrize("target, cases", [("postgres", POSTGRES), ("mysql", MYSQL)])
def test_target_output_is_stable(m, target, cases):
    """The target's rewrites leave their own output alone."""
    for source, sql, _ in cases:
        once = m.transpile(sql, read=source, write=target)
        twice = m.transpile(once[0], read=target, write=target)
        assert twice == [SECOND_WRITING.get((target, once[0]), once[0])], (source, sql)
        assert m.transpile(twice[0], read=target, write=target) == twice, (source, sql)


# Truncations MySQL has no form for are kept and noted; the current time in a zone is read
# from UTC_TIMESTAMP.
MYSQL_NOTED = [
    ("postgres", "mysql", "SELECT INITCAP(s)", "!Unsupported: INITCAP is not supported in mysql", "raise"),
    ("clickhouse", "postgres", "SELECT intDiv(a, b)", "!Unsupported: INTDIV is not supported in postgresql", "raise"),
    ("postgres", "mysql", "SELECT REGEXP_REPLACE(s, 'a', 'b', 'gi')",
     "!Unsupported: REGEXP_REPLACE flags is not supported in mysql", "raise"),
    # MySQL's TRIM takes off a whole text, not any of a set of characters: a set of several is
    # taken off by a regular expression, one of unknown value noted.
    ("oracle", "mysql", "SELECT LTRIM(s, 'xy')", "SELECT NULLIF(REGEXP_REPLACE(s, '^[xy]+', ''), '')", "raise"),
    ("postgres", "mysql", "SELECT BTRIM(s, 'xy')", "SELECT REGEXP_REPLACE(REGEXP_REPLACE(s, '^[xy]+', ''), '[xy]+$', '')",
     "raise"),
    ("postgres", "mysql", "SELECT BTRIM(s, t)",
     "!Unsupported: TRIM of characters of unknown value is not supported in mysql", "raise"),
    # DATALENGTH counts two bytes a character of an NVARCHAR.
    ("tsql", "postgres", "SELECT DATALENGTH(s)",
     "!Unsupported: DATALENGTH of a value of unknown type is not supported in postgresql", "raise"),
    # MySQL reads UNIX_TIMESTAMP's date and time in the session time zone; PostgreSQL counts from UTC.
    ("mysql", "postgres", "SELECT UNIX_TIMESTAMP(d)",
     "!Unsupported: UNIX_TIMESTAMP of a date and time in the session time zone is not supported in postgresql", "raise"),
    ("mysql", "bigquery", "SELECT UNIX_TIMESTAMP(d)",
     "!Unsupported: UNIX_TIMESTAMP of a date and time in the session time zone is not supported in bigquery", "raise"),
    # MySQL's count of the current time is in whole seconds.
    ("mysql", "postgres", "SELECT UNIX_TIMESTAMP()", "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT)",
     "raise"),
    ("mysql", "spark", "SELECT UNIX_TIMESTAMP(d)", "SELECT UNIX_TIMESTAMP(d)", "raise"),
    ("tidb", "trino", "SELECT UNIX_TIMESTAMP(d)", "SELECT TO_UNIXTIME(d)", "raise"),
    ("postgres", "mysql", "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', CURRENT_TIMESTAMP AT TIME ZONE 'Asia/Tokyo'",
     "SELECT UTC_TIMESTAMP(), CONVERT_TZ(UTC_TIMESTAMP(), '+00:00', 'Asia/Tokyo')"),
    ("postgres", "mysql", "SELECT DATE_TRUNC('millisecond', d)",
     "!Unsupported: DATE_TRUNC to a unit MySQL has no form for is not supported in mysql", "raise"),
    ("oracle", "mysql", "SELECT TRUNC(d, 'WW')", "!Unsupported: TRUNC to the date model WW is not supported in mysql",
     "raise"),
    ("bigquery", "mysql", "SELECT TIMESTAMP_TRUNC(ts, DAY, 'UTC')",
     "!Unsupported: a truncation in a time zone is not supported in mysql", "raise"),
    # SQLite's month and year steps run past a month's end (January 31st and a month is March
    # 2nd) where MySQL stops at its last day; other modifiers keep the call.
    ("sqlite", "mysql", "SELECT DATE(x, '+1 month')", "SELECT DATE(DATE_ADD(x, INTERVAL 1 MONTH))"),
    ("sqlite", "mysql", "SELECT DATE(x, '+1 month')",
     "!Unsupported: SQLite's month and year steps past a month's end is not supported in mysql", "raise"),
    ("sqlite", "mysql", "SELECT DATE(x, 'start of month')",
     "!Unsupported: the SQLite date modifier 'start of month' is not supported in mysql", "raise"),
    ("sqlite", "mysql", "SELECT DATETIME(x, 'unixepoch'), DATE(x, m)", "SELECT DATETIME(x, 'unixepoch'), DATE(x, m)"),
    ("sqlite", "mysql", "SELECT DATETIME(x, '+1.5e3 seconds'), DATETIME(x, '+. days')",
     "!Unsupported: the SQLite date modifier '+1.5e3 seconds' is not supported in mysql", "raise"),
    # One MySQL INTERVAL holds one whole amount of one unit.
    ("postgres", "mysql", "SELECT d + INTERVAL '1 day 2 hours'",
     "!Unsupported: INTERVAL '1 day 2 hours' of several units or a fraction is not supported in mysql", "raise"),
    ("postgres", "mysql", "SELECT d + INTERVAL '1.5 days'",
     "!Unsupported: INTERVAL '1.5 days' of several units or a fraction is not supported in mysql", "raise"),
    ("postgres", "mysql", "SELECT d + INTERVAL '5 milliseconds'",
     "!Unsupported: INTERVAL '5 milliseconds' of several units or a fraction is not supported in mysql", "raise"),
    ("postgres", "mysql", "SELECT a FROM t GROUP BY x, ROLLUP (a)",
     "!Unsupported: GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items is not supported in mysql",
     "raise"),
]


def test_mysql_truncations_without_a_form():
    check(MYSQL_NOTED)


# PostgreSQL's WW starts week 1 on January 1st; strftime's %U and %W on the first Sunday or
# Monday. A doubled percent is no directive but the one percent sign it stands for.
POSTGRES_NOTED = [
    ("bigquery", "postgres", "SELECT REGEXP_EXTRACT(s, p)",
     "!Unsupported: REGEXP_EXTRACT of a group of unknown number is not supported in postgresql", "raise"),
    ("postgres", "mysql", "SELECT SPLIT_PART(s, d, 2)",
     "!Unsupported: SPLIT_PART of a separator or index that is no literal is not supported in mysql", "raise"),
    ("presto", "mysql", "SELECT SPLIT_PART(s, ',', -1)",
     "!Unsupported: SPLIT_PART of a separator or index that is no literal is not supported in mysql", "raise"),
    # `/` of integers truncates in these sources, of fractions not: a column of unknown type is
    # noted; known integers take DIV.
    ("tsql", "mysql", "SELECT n / 2",
     "!Unsupported: integer division of values of unknown type is not supported in mysql", "raise"),
    ("postgres", "mysql", "SELECT a / b, 7 / 2, n / 2.0, SUM(a) / 2", "SELECT a / b, 7 DIV 2, n / 2.0, SUM(a) / 2"),
    # PostgreSQL's LEFT and RIGHT of a negative count drop characters.
    ("postgres", "mysql", "SELECT LEFT(s, -2), RIGHT(s, -2), LEFT(s, n)",
     "SELECT SUBSTRING(s, 1, CHAR_LENGTH(s) - 2), SUBSTRING(s, 3), LEFT(s, CASE WHEN n < 0 THEN CHAR_LENGTH(s) + n ELSE n END)"),
    ("spark", "mysql", "SELECT REGEXP_EXTRACT(s, 'a(b)')",
     "!Unsupported: REGEXP_EXTRACT of a group is not supported in mysql", "raise"),
    # A start of unknown sign may count from the end; Snowflake's past the first character is
    # not known to match any form.
    ("spark", "postgres", "SELECT SUBSTR(s, n)",
     "!Unsupported: SUBSTRING of a start that may count from the end is not supported in postgresql", "raise"),
    ("snowflake", "postgres", "SELECT SUBSTR(s, -2)",
     "!Unsupported: SUBSTRING of a negative start past the first character is not supported in postgresql", "raise"),
    ("snowflake", "postgres", "SELECT SUBSTR('abc', -2)", "SELECT SUBSTRING('abc' FROM 2)", "raise"),
    ("sqlite", "postgres", "SELECT STRFTIME('%U', x)",
     "!Unsupported: a strftime format with %U is not supported in postgresql", "raise"),
    ("sqlite", "postgres", "SELECT STRFTIME('%Y %W', x)",
     "!Unsupported: a strftime format with %W is not supported in postgresql", "raise"),
    ("sqlite", "postgres", "SELECT STRFTIME('%U', x)", "SELECT TO_CHAR(x, '%U')"),
    ("sqlite", "postgres", "SELECT STRFTIME('%%U', x)", "SELECT TO_CHAR(x, '%\"U\"')", "raise"),
    # A DATEDIFF unit that names no unit keeps AGE, an interval where the call counted.
    ("tsql", "postgres", "SELECT DATEDIFF(u, a, b)",
     "!Unsupported: DATEDIFF in a unit that is not a unit word is not supported in postgresql", "raise"),
    ("tsql", "postgres", "SELECT DATEDIFF(u, a, b)", "SELECT AGE(CAST(b AS TIMESTAMP), CAST(a AS TIMESTAMP))"),
    # Oracle's WW weeks start on January 1's weekday, which DATE_TRUNC has no unit for.
    ("oracle", "postgres", "SELECT TRUNC(d, 'WW')",
     "!Unsupported: TRUNC to the date model WW is not supported in postgresql", "raise"),
]


def test_postgres_week_numbers_without_a_form():
    check(POSTGRES_NOTED)


# Snowflake's DATEDIFF counts the unit boundaries crossed: one each here, though less than a
# whole unit passes.
def test_datediff_counts_boundaries_on_mariadb(m, mariadb):
    pairs = [("SECOND", "2024-01-01 00:00:00.900", "2024-01-01 00:00:01.100"),
             ("MINUTE", "2024-01-01 00:00:59", "2024-01-01 00:01:00"),
             ("HOUR", "2024-01-01 00:59:00", "2024-01-01 01:01:00"),
             ("DAY", "2024-01-01 23:59:00", "2024-01-02 00:01:00"),
             ("MONTH", "2024-01-31 12:00:00", "2024-02-01 00:00:00"),
             ("YEAR", "2023-12-31 12:00:00", "2024-01-01 00:00:00"),
             ("HOUR", "2024-01-01 03:10:00", "2024-01-01 01:50:00")]
    sql = "SELECT " + ", ".join(f"DATEDIFF({unit}, CAST('{a}' AS TIMESTAMP), CAST('{b}' AS TIMESTAMP))"
                                for unit, a, b in pairs)
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(sql, "snowflake", "mysql", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == [1, 1, 1, 1, 1, 1, -2]


# An interval of a computed amount, from DuckDB and BigQuery, runs on PostgreSQL as the shift.
def test_interval_of_a_computed_amount_on_postgres(m, postgres):
    cursor = postgres.cursor()
    for source, sql in [("duckdb", "SELECT CAST(CAST('2024-01-31' AS DATE) + INTERVAL (1 + 1) DAY AS DATE)"),
                        ("bigquery", "SELECT DATE_SUB(DATE '2024-03-01', INTERVAL 1 + 1 DAY)")]:
        cursor.execute(m.transpile(sql, source, "postgres", unsupported_level="raise")[0])
        assert str(cursor.fetchone()[0])[:10] == ("2024-02-02" if source == "duckdb" else "2024-02-28")


# MySQL's interval amounts as MySQL reads them: a number of days or hours rounded, a quoted one cut.
MYSQL_INTERVALS = ("SELECT CAST(DATE_ADD(CAST('2024-01-01' AS DATE), INTERVAL 1.5 DAY) AS DATETIME), "
                   "DATE_ADD(CAST('2024-01-01 00:00:00' AS DATETIME), INTERVAL 1.5 HOUR), "
                   "CAST(DATE_SUB(CAST('2024-01-10' AS DATE), INTERVAL -1.5 DAY) AS DATETIME), "
                   "CAST(DATE_ADD(CAST('2024-01-01' AS DATE), INTERVAL '1.5' DAY) AS DATETIME), "
                   "DATE_ADD(CAST('2024-01-01 00:00:00' AS DATETIME), INTERVAL '-2.9' HOUR)")
MYSQL_INTERVAL_MOMENTS = ["2024-01-03 00:00:00", "2024-01-01 02:00:00", "2024-01-12 00:00:00", "2024-01-02 00:00:00",
                          "2023-12-31 22:00:00"]


def interval_moments(m, cursor, target):
    cursor.execute(m.transpile(MYSQL_INTERVALS, "mysql", target, unsupported_level="raise")[0])
    return [str(value) for value in cursor.fetchone()]


def test_mysql_interval_amounts_on_mariadb(m, mariadb):
    assert interval_moments(m, mariadb.cursor(), "mysql") == MYSQL_INTERVAL_MOMENTS


def test_mysql_interval_amounts_on_postgres(m, postgres):
    assert interval_moments(m, postgres.cursor(), "postgres") == MYSQL_INTERVAL_MOMENTS


def test_mysql_interval_amounts_on_sqlite(m):
    import sqlite3

    assert interval_moments(m, sqlite3.connect(":memory:").cursor(), "sqlite") == MYSQL_INTERVAL_MOMENTS


# The exclusive or read from MySQL, written for PostgreSQL without a transpile, stays one:
# PostgreSQL takes ^ as a power.
def test_written_exclusive_or_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.parse_one("SELECT 5 ^ 3, 2 ^ 3 ^ 1", read="mysql").sql(dialect="postgres"))
    assert list(cursor.fetchone()) == [6, 0]


# A cast of a fraction to an integer truncates on T-SQL and SQLite and rounds on PostgreSQL and
# MySQL: the transpiled cast gives the source's value on the target.
FRACTIONS = "SELECT CAST(a AS INT), CAST(b AS INT), CAST(c AS INT), CAST(d AS INT) FROM (SELECT -2.5 AS a, -1.7 AS b, 1.5 AS c, 2.7 AS d) AS t"
TRUNCATED = [-2, -1, 1, 2]
ROUNDED = [-3, -2, 2, 3]


def test_fraction_casts_keep_their_cut_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(FRACTIONS, "tsql", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == TRUNCATED


def test_fraction_casts_keep_their_cut_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(FRACTIONS, "sqlite", "mysql", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == TRUNCATED


def test_fraction_casts_keep_their_cut_on_sqlite(m):
    import sqlite3

    connection = sqlite3.connect(":memory:")
    for source in ("postgres", "mysql", "bigquery"):
        # MySQL's cast of a column that might hold a text is noted: it would read the text's leading digits.
        level = "ignore" if source == "mysql" else "raise"
        row = connection.execute(m.transpile(FRACTIONS, source, "sqlite", unsupported_level=level)[0]).fetchone()
        assert list(row) == ROUNDED, source
    # BigQuery's TRUNC keeps its digits on SQLite.
    row = connection.execute(m.transpile("SELECT TRUNC(-2.567, 2), TRUNC(2.567, 1), TRUNC(1234.5, -2)", "bigquery",
                                         "sqlite", unsupported_level="raise")[0]).fetchone()
    assert list(row) == [-2.56, 2.5, 1200]


# T-SQL's DATEDIFF counts the unit boundaries crossed, MySQL's TIMESTAMPDIFF the whole units.
def test_datediff_counts_boundaries_on_postgres(m, postgres):
    a, b = "CAST('2024-01-01 23:59:00' AS DATETIME2)", "CAST('2024-01-02 00:01:00' AS DATETIME2)"
    cursor = postgres.cursor()
    cursor.execute(m.transpile(f"SELECT DATEDIFF(day, {a}, {b}), DATEDIFF(hour, {a}, {b}), DATEDIFF(year, {a}, {b})",
                               "tsql", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == [1, 1, 0]
    cursor.execute(m.transpile("SELECT TIMESTAMPDIFF(DAY, TIMESTAMP '2024-01-01 23:59:00', TIMESTAMP '2024-01-02 00:01:00')",
                               "mysql", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == [0]


# Boundaries crossed by unit, forward and back: the same count from T-SQL and Snowflake.
UNIT_SPANS = [
    ("SECOND", "2024-01-01 00:00:00.900", "2024-01-01 00:00:01.100", 1),
    ("MINUTE", "2024-01-01 00:00:59", "2024-01-01 00:01:00", 1),
    ("HOUR", "2024-01-01 00:59:00", "2024-01-01 01:01:00", 1),
    ("HOUR", "2024-01-01 03:10:00", "2024-01-01 01:50:00", -2),
    ("DAY", "2024-01-01 23:59:00", "2024-01-02 00:01:00", 1),
    ("MONTH", "2024-01-31 12:00:00", "2024-02-01 00:00:00", 1),
    ("MONTH", "2024-03-01 00:00:00", "2024-01-31 23:59:59", -2),
    ("QUARTER", "2024-03-31 12:00:00", "2024-04-01 00:00:00", 1),
    ("QUARTER", "2024-05-15 00:00:00", "2023-12-31 00:00:00", -2),
    ("YEAR", "2023-12-31 12:00:00", "2024-01-01 00:00:00", 1),
    ("YEAR", "2024-01-01 00:00:00", "2024-12-31 23:59:59", 0),
]

# Week boundaries: T-SQL's fall on Sunday whatever DATEFIRST says, Snowflake's on Monday.
# 2024-01-01 is a Monday; 2023-12-31 and 2024-01-07 are Sundays.
WEEK_SPANS = [
    ("2024-01-06 12:00:00", "2024-01-07 00:00:00", 1, 0),
    ("2024-01-07 00:00:00", "2024-01-08 00:00:00", 0, 1),
    ("2023-12-31 00:00:00", "2024-01-06 23:59:00", 0, 1),
    ("2024-01-01 00:00:00", "2024-01-31 00:00:00", 4, 4),
    ("2024-01-08 00:00:00", "2024-01-06 00:00:00", -1, -1),
]


UNIT_SPELLINGS = [
    ("s", "SECOND"), ("ss", "SECOND"), ("sec", "SECOND"), ("mi", "MINUTE"), ("n", "MINUTE"), ("min", "MINUTE"),
    ("hh", "HOUR"), ("hr", "HOUR"), ("hrs", "HOUR"), ("hours", "HOUR"), ("d", "DAY"), ("dd", "DAY"),
    ("mm", "MONTH"), ("m", "MONTH"), ("mon", "MONTH"), ("q", "QUARTER"), ("qq", "QUARTER"), ("qtr", "QUARTER"),
    ("yy", "YEAR"), ("yyyy", "YEAR"), ("yr", "YEAR"), ("yrs", "YEAR"),
]


def boundary_statements(m, target):
    """(statement on the target, the counts the source engine gives) for each source."""
    def select(source, items):
        sql = "SELECT " + ", ".join(f"DATEDIFF({unit}, {a}, {b})" for unit, a, b in items)
        try:
            return m.transpile(sql, source, target, unsupported_level="raise")[0]
        except m.TranspileError as note:
            # SQLite's DATETIME keeps no fraction of the second (noted); the boundaries of whole
            # seconds are counted alike.
            if target != "sqlite" or "more places of the second than the target keeps" not in str(note):
                raise
            return m.transpile(sql, source, target, unsupported_level="ignore")[0]

    def typed(value, type_name):
        return f"CAST('{value}' AS {type_name})"

    statements = []
    for source, type_name in (("tsql", "DATETIME2"), ("snowflake", "TIMESTAMP")):
        units = [(u, typed(a, type_name), typed(b, type_name)) for u, a, b, _ in UNIT_SPANS]
        statements.append((select(source, units), [n for *_, n in UNIT_SPANS]))
    # Every spelling the unit reader takes counts its unit (HR and YR once became an AGE interval).
    spelled = [(word, typed(a, "DATETIME2"), typed(b, "DATETIME2"), n) for word, unit in UNIT_SPELLINGS
               for u, a, b, n in UNIT_SPANS if u == unit]
    statements.append((select("tsql", [row[:3] for row in spelled]), [row[3] for row in spelled]))
    tsql_weeks = [(u, typed(a, "DATETIME2"), typed(b, "DATETIME2")) for a, b, _, _ in WEEK_SPANS for u in ("week", "wk", "ww")]
    statements.append((select("tsql", tsql_weeks), [n for _, _, n, _ in WEEK_SPANS for _ in range(3)]))
    snowflake_weeks = [("week", typed(a, "TIMESTAMP"), typed(b, "TIMESTAMP")) for a, b, _, _ in WEEK_SPANS]
    statements.append((select("snowflake", snowflake_weeks), [n for *_, n in WEEK_SPANS]))
    # DuckDB's DATE_DIFF takes its unit as text and counts the whole weeks of the days between
    # the dates (DuckDB 2.0 gives 0, 0, 0, 4, 0 for the week spans), no Monday boundaries.
    duckdb = [(u, typed(a, "TIMESTAMP"), typed(b, "TIMESTAMP")) for u, a, b, _ in UNIT_SPANS] + [
        ("week", typed(a, "TIMESTAMP"), typed(b, "TIMESTAMP")) for a, b, _, _ in WEEK_SPANS]
    sql = "SELECT " + ", ".join(f"DATE_DIFF('{unit}', {a}, {b})" for unit, a, b in duckdb)
    statements.append((m.transpile(sql, "duckdb", target, unsupported_level="raise")[0],
                       [n for *_, n in UNIT_SPANS] + [0, 0, 0, 4, 0]))
    return statements


def test_datediff_boundaries_by_unit_on_postgres(m, postgres):
    cursor = postgres.cursor()
    for statement, counts in boundary_statements(m, "postgres"):
        cursor.execute(statement)
        assert list(cursor.fetchone()) == counts, statement


def test_datediff_boundaries_by_unit_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    for statement, counts in boundary_statements(m, "mysql"):
        cursor.execute(statement)
        assert list(cursor.fetchone()) == counts, statement


def test_datediff_boundaries_by_unit_on_sqlite(m):
    import sqlite3

    connection = sqlite3.connect(":memory:")
    for statement, counts in boundary_statements(m, "sqlite"):
        assert list(connection.execute(statement).fetchone()) == counts, statement


# PostgreSQL's and DuckDB's TO_TIMESTAMP of a count of seconds, fraction kept.
def test_epoch_seconds_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute("SET time_zone = '+00:00'")
    for source in ("postgres", "duckdb"):
        cursor.execute(m.transpile("SELECT TO_TIMESTAMP(1700000000.5)", source, "mysql", unsupported_level="raise")[0])
        assert str(cursor.fetchone()[0]) == "2023-11-14 22:13:20.500000", source


# A DATE minus a DATE counts days in PostgreSQL, DuckDB and Snowflake, and a DATE plus or minus
# a number moves by days; MySQL would compute with the dates' digits and SQLite with their texts.
DATE_MINUS_DATE = ("SELECT DATE '2024-03-05' - DATE '2024-01-01', CAST('2023-12-31' AS DATE) - CAST('2024-03-01' AS DATE), "
                   "CAST(DATE '2024-02-25' + 5 AS CHAR(10)), CAST(DATE '2024-03-05' - 10 AS CHAR(10))")
DAYS = [64, -61, "2024-03-01", "2024-02-24"]


def test_date_minus_date_counts_days_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    for source in ("postgres", "duckdb", "snowflake"):
        cursor.execute(m.transpile(DATE_MINUS_DATE, source, "mysql", unsupported_level="raise")[0])
        assert list(cursor.fetchone()) == DAYS, source


def test_date_minus_date_counts_days_on_sqlite(m):
    import sqlite3

    connection = sqlite3.connect(":memory:")
    for source in ("postgres", "duckdb", "snowflake"):
        row = connection.execute(m.transpile(DATE_MINUS_DATE, source, "sqlite", unsupported_level="raise")[0]).fetchone()
        assert list(row) == DAYS, source


# A format model (DD/MM/YYYY HH24:MI:SS) reaches MySQL's STR_TO_DATE in its specifiers: read as
# written it would match nothing and give NULL.
def test_format_model_parsing_on_mariadb(m, mariadb):
    sql = ("SELECT TO_DATE('05/03/2024', 'DD/MM/YYYY'), TO_TIMESTAMP('05/03/2024 14:11:12', 'DD/MM/YYYY HH24:MI:SS'), "
           "TO_DATE('Mar 05, 2024', 'Mon DD, YYYY')")
    cursor = mariadb.cursor()
    for source in ("postgres", "redshift", "oracle"):
        cursor.execute(m.transpile(sql, source, "mysql", unsupported_level="raise")[0])
        assert [str(v) for v in cursor.fetchone()] == ["2024-03-05", "2024-03-05 14:11:12", "2024-03-05"], source


# SQLite's DATE and DATETIME with steps give on MariaDB the text SQLite gives; the 'now' forms
# are today in UTC on both.
SQLITE_DATES = [
    "SELECT DATE('2024-02-28', '+1 day', '+1 day')",
    "SELECT DATETIME('2024-03-01 00:10:00', '-30 minutes')",
    "SELECT DATETIME('2024-12-31 23:59:59', '+1 second', '+2 hours')",
    "SELECT DATE('2024-03-01 10:00:00')",
    "SELECT DATE('now') = DATE(DATETIME('now'))",
]


@pytest.mark.parametrize("sql", SQLITE_DATES)
def test_sqlite_dates_on_mariadb(m, mariadb, sql):
    import sqlite3
    (expected,) = sqlite3.connect(":memory:").execute(sql).fetchone()
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(sql, "sqlite", "mysql", unsupported_level="raise")[0])
    assert str(cursor.fetchone()[0]) == str(expected), sql


# The day of the year, the epoch and the ISO weekday (2024-03-03 is a Sunday, 7).
def test_extract_fields_without_a_mysql_unit_on_mariadb(m, mariadb):
    sql = ("SELECT EXTRACT(DOY FROM DATE '2024-03-03'), EXTRACT(ISODOW FROM DATE '2024-03-03'), "
           "EXTRACT(ISODOW FROM DATE '2024-03-04'), EXTRACT(EPOCH FROM TIMESTAMP '2024-01-01 00:00:00')")
    cursor = mariadb.cursor()
    cursor.execute("SET time_zone = '+00:00'")
    cursor.execute(m.transpile(sql, "postgres", "mysql", unsupported_level="raise")[0])
    assert [int(v) for v in cursor.fetchone()] == [63, 7, 1, 1704067200]


# %u numbers Monday 1 to Sunday 7 as SQLite's STRFTIME does.
def test_iso_weekday_format_on_postgres(m, postgres):
    sql = "SELECT STRFTIME('%u', CAST('2024-03-03' AS DATE)), STRFTIME('%u', CAST('2024-03-04' AS DATE))"
    cursor = postgres.cursor()
    cursor.execute(m.transpile(sql, "sqlite", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == ["7", "1"]


# DuckDB's STRFTIME and the typed format node give on MariaDB the text DuckDB gives
# (2024-03-03 is a Sunday in ISO week 9).
def test_strftime_formats_on_mariadb(m, mariadb):
    value = "CAST('2024-03-03 14:05:09' AS TIMESTAMP)"
    cursor = mariadb.cursor()
    for source, sql in [("duckdb", f"SELECT STRFTIME({value}, '%A %B %-d %G %V %I:%M %p %j')"),
                        ("generic", f"SELECT TIME_TO_STR({value}, '%Y-%m-%d %H:%M:%S %a %b')")]:
        cursor.execute(m.transpile(sql, source, "mysql", unsupported_level="raise")[0])
        assert cursor.fetchone()[0] == {"duckdb": "Sunday March 3 2024 09 02:05 PM 063",
                                        "generic": "2024-03-03 14:05:09 Sun Mar"}[source]


# Date texts of MySQL's date functions run on PostgreSQL as MySQL reads them.
def test_mysql_date_texts_on_postgres(m, postgres):
    sql = ("SELECT DATE_FORMAT('2024-03-03 14:05:09', '%Y-%m-%d %H:%i'), TIMESTAMPDIFF(DAY, '2024-01-01', '2024-03-05'), "
           "TIMESTAMPDIFF(MINUTE, '2024-01-01 10:00', '2024-01-01 07:30'), CAST(DATE_ADD('2024-01-31', INTERVAL 1 MONTH) AS DATE), "
           "CAST(DATE_SUB('2024-03-01', INTERVAL 1 DAY) AS DATE)")
    cursor = postgres.cursor()
    cursor.execute(m.transpile(sql, "mysql", "postgres", unsupported_level="raise")[0])
    assert [str(v) for v in cursor.fetchone()] == ["2024-03-03 14:05", "64", "-150", "2024-02-29", "2024-02-29"]
    # MySQL reads the text in its session time zone, PostgreSQL in UTC: the same value where
    # the session is at UTC, with a note.
    cursor.execute(m.transpile("SELECT UNIX_TIMESTAMP('2024-01-01')", "mysql", "postgres", unsupported_level="ignore")[0])
    assert cursor.fetchone()[0] == 1704067200
    cursor.execute(m.transpile("SELECT YEAR('2024-03-03'), DAYOFWEEK('2024-03-03'), LAST_DAY('2024-02-03'), "
                               "EXTRACT(DAY FROM '2024-03-03 10:00'), MONTH('2024-03-03')", "mysql", "postgres",
                               unsupported_level="raise")[0])
    assert [str(v) for v in cursor.fetchone()] == ["2024", "1", "2024-02-29", "3", "3"]


# Whole units elapsed with a fraction left over, forward and back: MariaDB runs the source,
# PostgreSQL the transpiled form, and both give MySQL's count.
ELAPSED_SPANS = [
    ("HOUR", "2024-01-01 00:00:00", "2024-01-01 02:30:00", 2),
    ("HOUR", "2024-01-01 02:30:00", "2024-01-01 00:00:00", -2),
    ("MINUTE", "2024-01-01 00:00:00", "2024-01-01 00:01:59", 1),
    ("MINUTE", "2024-01-01 00:01:59", "2024-01-01 00:00:00", -1),
    ("SECOND", "2024-01-01 00:00:00", "2024-01-01 00:00:02.600", 2),
    ("SECOND", "2024-01-01 00:00:02.600", "2024-01-01 00:00:00", -2),
    ("MICROSECOND", "2024-01-01 00:00:00", "2024-01-01 00:00:00.000002", 2),
    ("DAY", "2024-01-01 00:00:00", "2024-01-02 23:00:00", 1),
    ("WEEK", "2024-01-01 00:00:00", "2024-01-12 00:00:00", 1),
    ("WEEK", "2024-01-12 00:00:00", "2024-01-01 00:00:00", -1),
    ("QUARTER", "2024-01-01 00:00:00", "2024-03-01 00:00:00", 0),
    ("QUARTER", "2024-06-01 00:00:00", "2024-01-01 00:00:00", -1),
]
ELAPSED = "SELECT " + ", ".join(f"TIMESTAMPDIFF({unit}, TIMESTAMP '{a}', TIMESTAMP '{b}')"
                                for unit, a, b, _ in ELAPSED_SPANS)


def test_whole_units_elapsed_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(ELAPSED, "mysql", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == [n for *_, n in ELAPSED_SPANS]


def test_whole_units_elapsed_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute(ELAPSED)
    assert list(cursor.fetchone()) == [n for *_, n in ELAPSED_SPANS]


# A generic DATE_FORMAT reads MySQL's specifiers on PostgreSQL too.
def test_generic_date_format_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile("SELECT DATE_FORMAT('2024-03-03 14:05:09', '%Y-%m-%d %H:%i %M')", "generic", "postgres",
                               unsupported_level="raise")[0])
    assert cursor.fetchone()[0] == "2024-03-03 14:05 March"


# TO_DATE of a date text alone, from Drill and Snowflake, is the date on MariaDB, written for
# MySQL and for TiDB; Snowflake's TO_TIMESTAMP of a text the timestamp.
@pytest.mark.parametrize("target", ["mysql", "tidb"])
def test_one_argument_to_date_on_mariadb(m, mariadb, target):
    cursor = mariadb.cursor()
    for source in ("drill", "snowflake"):
        cursor.execute(m.transpile("SELECT TO_DATE(s) FROM (SELECT '2024-01-05' AS s) AS t", source, target,
                                   unsupported_level="raise")[0])
        assert str(cursor.fetchone()[0]) == "2024-01-05", source
    cursor.execute(m.transpile("SELECT TO_TIMESTAMP(s) FROM (SELECT '2024-01-05 10:20:30' AS s) AS t", "snowflake",
                               target, unsupported_level="raise")[0])
    assert str(cursor.fetchone()[0]) == "2024-01-05 10:20:30"


# Weekday and month names and the ISO week and its year: MariaDB runs MySQL's format, PostgreSQL
# the transpiled one and DuckDB's strftime form of it. 2021-01-03 falls in the 53rd week of 2020.
NAMED_FORMAT = "SELECT DATE_FORMAT(CAST('2021-01-03 10:00:00' AS DATETIME), '%W %a %M %b %v %x')"
NAMED_VALUE = "Sunday Sun January Jan 53 2020"


def test_names_and_iso_weeks_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute(NAMED_FORMAT)
    assert cursor.fetchone()[0] == NAMED_VALUE


def test_names_and_iso_weeks_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(NAMED_FORMAT, "mysql", "postgres", unsupported_level="raise")[0])
    assert cursor.fetchone()[0] == NAMED_VALUE
    cursor.execute(m.transpile("SELECT STRFTIME(CAST('2021-01-03' AS TIMESTAMP), '%A %a %B %b %V %G')", "duckdb",
                               "postgres", unsupported_level="raise")[0])
    assert cursor.fetchone()[0] == NAMED_VALUE


# Java date patterns of Spark, Hive, Databricks and Drill read on MariaDB as they read.
def test_java_pattern_parsing_on_mariadb(m, mariadb):
    sql = ("SELECT TO_DATE('05/03/2024', 'dd/MM/yyyy'), TO_TIMESTAMP('05/03/2024 14:11:12.345', 'dd/MM/yyyy HH:mm:ss.SSS'), "
           "TO_DATE('Mar 5, 2024 10:07 PM', 'MMM d, yyyy hh:mm a'), TO_TIMESTAMP('2024-03-05', 'yyyy-MM-dd')")
    cursor = mariadb.cursor()
    for source in ("spark", "hive", "databricks", "drill"):
        cursor.execute(m.transpile(sql, source, "mysql", unsupported_level="raise")[0])
        assert [str(v) for v in cursor.fetchone()] == [
            "2024-03-05", "2024-03-05 14:11:12.345000", "2024-03-05", "2024-03-05 00:00:00"], source


# PostgreSQL's interval texts run on MariaDB as the same steps.
def test_postgres_interval_texts_on_mariadb(m, mariadb):
    sql = ("SELECT CAST('2024-01-31 00:00:00' AS TIMESTAMP) + INTERVAL '1 day', "
           "CAST('2024-01-01 00:00:00' AS TIMESTAMP) - INTERVAL '2 hours', "
           "CAST('2024-01-31 00:00:00' AS TIMESTAMP) + INTERVAL '-3 weeks'")
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(sql, "postgres", "mysql", unsupported_level="raise")[0])
    assert [str(v) for v in cursor.fetchone()] == ["2024-02-01 00:00:00", "2023-12-31 22:00:00", "2024-01-10 00:00:00"]


ORACLE_QUOTIENTS = "SELECT 7 / 2, -7 / 2, CAST(9 AS NUMBER(5)) / 4, 7 / 2 * 2"


def test_oracle_quotients_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(ORACLE_QUOTIENTS, "oracle", "postgres", unsupported_level="raise")[0])
    assert [float(v) for v in cursor.fetchone()] == [3.5, -3.5, 2.25, 7.0]



# Snowflake's REGEXP_SUBSTR groups on PostgreSQL: e's group 1, a named group, a case flag
# beside e, a later occurrence, and NULL where nothing matches.
SNOWFLAKE_GROUPS = ("SELECT REGEXP_SUBSTR('ab12cd34', '[a-z]([0-9]+)', 1, 1, 'e'), "
                    "REGEXP_SUBSTR('ab12cd34', '([a-z])([0-9]+)', 1, 2, 'e', 2), "
                    "REGEXP_SUBSTR('AB12', 'b([0-9])', 1, 1, 'ie'), REGEXP_SUBSTR('ab12', 'x(y)', 1, 1, 'e')")


def test_snowflake_regexp_groups_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(SNOWFLAKE_GROUPS, "snowflake", "postgres", unsupported_level="raise")[0])
    assert list(cursor.fetchone()) == ["12", "34", "1", None]


@pytest.mark.parametrize("parameters", ["flags"])
def test_snowflake_regexp_parameters_postgres_lacks_are_noted(m, parameters):
    sql = f"SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, {parameters}) FROM t"
    with pytest.raises(m.TranspileError, match="REGEXP_SUBSTR of these parameters"):
        m.transpile(sql, read="snowflake", write="postgres", unsupported_level="raise")
