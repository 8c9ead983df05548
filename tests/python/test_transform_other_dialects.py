"""The rewrites of the ClickHouse, Drill, Druid, Solr, DataFusion, Dremio, Tableau, Exasol, Oracle,
Vertica, Redshift and Teradata targets, HANA's DUMMY table, and the notes a rewrite leaves when
the target cannot keep a construct's meaning: a warning at the warn level, a refusal when
strict, nothing when ignored."""

import warnings

import pytest

import _trelvane_sql as m
from transpiled import check, written

CLICKHOUSE = [
    # A failed conversion is NULL only through accurateCastOrNull: CAST raises.
    ("generic", "clickhouse", "SELECT TRY_CAST(x AS INT), SAFE_CAST(y AS DATE)",
     "SELECT accurateCastOrNull(x, 'Int32'), accurateCastOrNull(y, 'DATE')"),
    ("generic", "clickhouse", "SELECT IF(c, a, b), IF(c, a), IF(c AS y, a, b)",
     "SELECT CASE WHEN c THEN a ELSE b END, CASE WHEN c THEN a END, IF(c AS y, a, b)"),
    ("generic", "clickhouse", "SELECT x NOT IN (1, 2), x IS NOT NULL, (a + b) IS NULL, a AND b OR c, NOT a",
     "SELECT NOT (x IN (1, 2)), NOT (x IS NULL), (a + b) IS NULL, (a AND b) OR c, NOT a"),
    ("clickhouse", "clickhouse", "SELECT x GLOBAL NOT IN (1, 2), (a + b) IN ([1, 2])",
     "SELECT x GLOBAL NOT IN (1, 2), (a + b) IN (1, 2)"),
    ("generic", "clickhouse", "SELECT or(a, b AND c), or(p AND q, b, c), or(a), and(a, b, c), and(a)",
     "SELECT a OR (b AND c), p AND q OR b OR c, or(a), a AND b AND c, and(a)"),
    ("generic", "clickhouse", "SELECT Xor(a, b, c), Xor(a, XOR(p, q))", "SELECT xor(xor(a, b), c), xor(a, (xor(p, q)))"),
    ("generic", "clickhouse", "SELECT RANDOM(), RAND()", "SELECT randCanonical(), randCanonical()"),
    ("generic", "clickhouse", "SELECT typeof(x), levenshteinDistance(a, b), toStartOfDay(ts), toStartOfDay(a, b)",
     "SELECT toTypeName(x), editDistance(a, b), dateTrunc('DAY', ts), toStartOfDay(a, b)"),
    ("generic", "clickhouse", "SELECT COUNT_IF(x > 1), STARTS_WITH(a, 'b'), ENDS_WITH(a, 'b'), EXPLODE(arr), UNNEST(arr) AS v",
     "SELECT countIf(x > 1), startsWith(a, 'b'), endsWith(a, 'b'), arrayJoin(arr), arrayJoin(arr) AS v"),
    # Among the sources an UNNEST keeps its form: arrayJoin is a call of the select list.
    ("generic", "clickhouse", "SELECT * FROM UNNEST(arr) AS t(x)", "SELECT * FROM UNNEST(arr) AS t(x)"),
    ("generic", "clickhouse", "SELECT {'a': 1, 'b': 2}, MAP('a', 1)", "SELECT map('a', 1, 'b', 2), map('a', 1)"),
    ("generic", "clickhouse", "INSERT INTO t VALUES (1, 'a'), ((2), 'b')", "INSERT INTO t VALUES ((1), ('a')), ((2), ('b'))"),
    ("generic", "clickhouse",
     "SELECT substring_index(s, '.', 2), DATE_TRUNC('day', x), JSONEXTRACTSTRING(a, 'b'), notlike(a, 'x'), ilike(a, 'x')",
     "SELECT substring_index(s, '.', 2), dateTrunc('DAY', x), JSONExtractString(a, 'b'), NOT a LIKE 'x', a ILIKE 'x'"),
    ("generic", "clickhouse", "SELECT SUM_IF(x, y), ANY_VALUE(x), STDDEV(x), APPROX_DISTINCT(x), ISNAN(x), CHR(65)",
     "SELECT sumIf(x, y), anyOrNull(x), CASE WHEN COUNT(x) > 1 THEN stddevSamp(x) END, uniq(x), isNaN(x), CHAR(65)"),
    # String aggregation: groupArray skips NULLs; DISTINCT and FILTER become combinators; the
    # others' of no value is NULL, arrayStringConcat's ''.
    ("postgres", "clickhouse", "SELECT STRING_AGG(x, ','), STRING_AGG(DISTINCT x, '-'), STRING_AGG(x, ',') FILTER (WHERE y > 0)",
     "SELECT CASE WHEN COUNT(x) > 0 THEN arrayStringConcat(groupArray(x), ',') END, "
     "CASE WHEN COUNT(DISTINCT x) > 0 THEN arrayStringConcat(groupUniqArray(x), '-') END, "
     "CASE WHEN COUNT(x) FILTER(WHERE y > 0) > 0 THEN arrayStringConcat(groupArrayIf(x, y > 0), ',') END"),
    ("mysql", "clickhouse", "SELECT GROUP_CONCAT(x)", "SELECT CASE WHEN COUNT(x) > 0 THEN arrayStringConcat(groupArray(x), ',') END"),
    # Every character type is String; a length keeps the first characters, as a cast does.
    ("postgres", "clickhouse", "SELECT CAST(x AS VARCHAR(3)), CAST(x AS VARCHAR), CAST(x AS CHAR(2))",
     "SELECT substringUTF8(CAST(x AS Nullable(String)), 1, 3), CAST(x AS Nullable(String)), "
     "substringUTF8(CAST(x AS Nullable(String)), 1, 2)"),
    ("clickhouse", "clickhouse", "SELECT dateTrunc('minute', t), DATE_TRUNC('minute', t)",
     "SELECT dateTrunc('MINUTE', t), dateTrunc('MINUTE', t)"),
    # As the source only the call spellings of shared operators are rewritten.
    ("clickhouse", "postgres", "SELECT or(a, b), and(a, b), like(a, 'x'), notLike(a, 'x')",
     "SELECT a OR b, a AND b, a LIKE 'x', a NOT LIKE 'x'"),
]

SMALL_DIALECTS = [
    ("generic", "drill", "SELECT POWER(2, 10), CARDINALITY(a), SIZE(), ARRAY_CONTAINS(a, 1), LEVENSHTEIN(a, b)",
     "SELECT POW(2, 10), REPEATED_COUNT(a), REPEATED_COUNT(), REPEATED_CONTAINS(a, 1), LEVENSHTEIN_DISTANCE(a, b)"),
    # Drill's TO_CHAR reads Java patterns; a format that is no literal is kept.
    ("duckdb", "drill", "SELECT LIST_CONTAINS(a, 1), STRFTIME(d, '%Y-%m-%d %H:%M'), CURRENT_TIMESTAMP",
     "SELECT REPEATED_CONTAINS(a, 1), TO_CHAR(d, 'yyyy-MM-dd HH:mm'), CURRENT_TIMESTAMP"),
    # Drill's one-argument TO_TIMESTAMP converts seconds since 1970; with a format it parses text
    ("drill", "mysql", "SELECT TO_TIMESTAMP(t), TO_TIMESTAMP(a + 1), TO_TIMESTAMP(s, 'yyyy')",
     "SELECT COALESCE(FROM_UNIXTIME(t), FROM_UNIXTIME(0) + INTERVAL t SECOND), "
     "COALESCE(FROM_UNIXTIME(a + 1), FROM_UNIXTIME(0) + INTERVAL (a + 1) SECOND), TIMESTAMP(STR_TO_DATE(s, '%Y'))"),
    ("drill", "postgres", "SELECT TO_TIMESTAMP(t)", "SELECT TO_TIMESTAMP(t)"),
    # TiDB's STR_TO_DATE reads MySQL's specifiers.
    ("spark", "tidb", "SELECT TO_TIMESTAMP(s, 'yyyy-MM-dd HH:mm'), TO_DATE(s, 'dd/MM/yyyy'), TO_DATE(s)",
     "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i'), STR_TO_DATE(s, '%d/%m/%Y'), DATE(s)"),
    # TiDB has no TO_DATE or TO_TIMESTAMP: a text alone is read by DATE or TIMESTAMP, seconds
    # since 1970 by FROM_UNIXTIME.
    ("snowflake", "tidb", "SELECT TO_DATE(s), TO_TIMESTAMP(s)", "SELECT DATE(s), TIMESTAMP(s)"),
    ("doris", "tidb", "SELECT TO_DATE(d)", "SELECT DATE(d)"),
    ("generic", "tidb", "SELECT TO_DATE(s), TO_DATE(s, '%Y')", "SELECT DATE(s), STR_TO_DATE(s, '%Y')"),
    ("postgres", "tidb", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("duckdb", "tidb", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("drill", "sqlite", "SELECT EXTRACT(minute FROM TO_TIMESTAMP(t))",
     "SELECT CAST(STRFTIME('%M', RTRIM(RTRIM(STRFTIME('%Y-%m-%d %H:%M:%f', t, 'unixepoch'), '0'), '.')) AS INTEGER)"),
    ("drill", "drill", "SELECT TO_TIMESTAMP(t)", "SELECT TO_TIMESTAMP(t)"),
    ("drill", "athena", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("drill", "trino", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("drill", "tsql", "SELECT TO_TIMESTAMP(t)", "SELECT DATEADD(SECOND, t, CAST('1970-01-01' AS DATETIME2))"),
    # a scaled epoch is divided down to seconds, keeping the fraction
    ("bigquery", "mysql", "SELECT TIMESTAMP_MILLIS(a + 1)",
     "SELECT COALESCE(FROM_UNIXTIME((a + 1) / 1000.0), FROM_UNIXTIME(0) + INTERVAL ((a + 1) / 1000.0) SECOND)"),
    ("bigquery", "postgres", "SELECT TIMESTAMP_MILLIS(t), TIMESTAMP_MICROS(t)",
     "SELECT TO_TIMESTAMP(t / 1000.0), TO_TIMESTAMP(t / 1000000.0)"),
    ("bigquery", "cockroachdb", "SELECT TIMESTAMP_MILLIS(t), TIMESTAMP_SECONDS(t)",
     "SELECT TO_TIMESTAMP(t / 1000.0), TO_TIMESTAMP(t)"),
    ("bigquery", "doris", "SELECT TIMESTAMP_MILLIS(t)", "SELECT FROM_UNIXTIME(t / 1000.0)"),
    ("drill", "tidb", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("drill", "singlestore", "SELECT TO_TIMESTAMP(t)", "SELECT FROM_UNIXTIME(t)"),
    ("drill", "datafusion", "SELECT TO_TIMESTAMP(t)", "SELECT to_timestamp(t)"),
    ("bigquery", "drill", "SELECT TIMESTAMP_SECONDS(t), TIMESTAMP_MICROS(t)", "SELECT TO_TIMESTAMP(t), TO_TIMESTAMP(t / 1000000.0)"),
    # DATEADD takes an INT, which today's microsecond counts overflow: the whole seconds first.
    ("bigquery", "fabric", "SELECT TIMESTAMP_MILLIS(t)",
     "SELECT DATEADD(MICROSECONDS, CAST(ROUND(t / 1000.0 * 1e6, 0) AS BIGINT) % 1000000, "
     "DATEADD(SECOND, CAST(ROUND(t / 1000.0 * 1e6, 0) AS BIGINT) / 1000000, CAST('1970-01-01' AS DATETIME2(6))))"),
    # DATEADD takes an INT: a scaled count adds its whole seconds, then its remainder in its unit.
    ("bigquery", "tsql", "SELECT TIMESTAMP_MILLIS(t), TIMESTAMP_MICROS(t + 1)",
     "SELECT DATEADD(MILLISECOND, t % 1000, DATEADD(SECOND, t / 1000, CAST('1970-01-01' AS DATETIME2))), "
     "DATEADD(MICROSECOND, (t + 1) % 1000000, DATEADD(SECOND, (t + 1) / 1000000, CAST('1970-01-01' AS DATETIME2)))"),
    ("bigquery", "druid", "SELECT TIMESTAMP_SECONDS(t), TIMESTAMP_MILLIS(t), TIMESTAMP_MICROS(t)",
     "SELECT MILLIS_TO_TIMESTAMP(t * 1000), MILLIS_TO_TIMESTAMP(t), MILLIS_TO_TIMESTAMP(t / 1000)"),
    # HANA's TO_TIMESTAMP parses text: the seconds are added to the epoch.
    ("bigquery", "hana", "SELECT TIMESTAMP_SECONDS(t), TIMESTAMP_MILLIS(t)",
     "SELECT ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), t), "
     "ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), t / 1000.0) FROM SYS.DUMMY"),
    # DuckDB's and PostgreSQL's one-argument TO_TIMESTAMP counts seconds, fractions included.
    ("duckdb", "hana", "SELECT TO_TIMESTAMP(t), TO_TIMESTAMP(1.5)",
     "SELECT ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), t), "
     "ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), 1.5) FROM SYS.DUMMY"),
    ("postgres", "hana", "SELECT TO_TIMESTAMP(t)", "SELECT ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), t) FROM SYS.DUMMY"),
    # HANA adds years, months, days, seconds and 100-nanosecond ticks: the other units are
    # multiples of those; a nanosecond step has no such call and is refused.
    ("tsql", "hana",
     "SELECT DATEADD(yy, 2, d), DATEADD(q, n, d), DATEADD(month, -1, d), DATEADD(wk, 2, d), DATEADD(day, 1, d), "
     "DATEADD(hour, n + 1, d), DATEADD(mi, 5, d), DATEADD(ss, 5, d), DATEADD(ms, 5, d), DATEADD(mcs, 5, d)",
     "SELECT ADD_YEARS(d, 2), ADD_MONTHS(d, n * 3), ADD_MONTHS(d, -1), ADD_DAYS(d, 14), ADD_DAYS(d, 1), "
     "ADD_SECONDS(d, (n + 1) * 3600), ADD_SECONDS(d, 300), ADD_SECONDS(d, 5), ADD_NANO100(d, 50000), "
     "ADD_NANO100(d, 50) FROM SYS.DUMMY"),
    *[("tsql", "hana", sql, "!Unsupported: DATEADD requires a verified conversion to HANA semantics is not supported in hana")
      for sql in ("SELECT DATEADD(ns, 5, d)", "SELECT DATEADD(day, 1)")],
    ("mysql", "hana", "SELECT DATE_ADD(d, INTERVAL 1 DAY), DATE_SUB(d, INTERVAL 2 HOUR)",
     "SELECT ADD_DAYS(d, 1), ADD_SECONDS(d, -2 * 3600) FROM SYS.DUMMY"),
    ("bigquery", "hana", "SELECT DATE_SUB(d, INTERVAL n MONTH), TIMESTAMP_ADD(t, INTERVAL 1 HOUR)",
     "SELECT ADD_MONTHS(d, -n), ADD_SECONDS(t, 3600) FROM SYS.DUMMY"),
    ("spark", "hana", "SELECT DATE_ADD(d, 1), DATE_SUB(d, 1)", "SELECT ADD_DAYS(d, 1), ADD_DAYS(d, -1) FROM SYS.DUMMY"),
    # HANA has no intervals: an interval added or taken away is its ADD_ call; one of no single
    # unit is noted. It has no FROM_UNIXTIME either.
    ("trino", "hana", "SELECT d + INTERVAL '1' DAY, d - INTERVAL '3' MONTH, d + INTERVAL '2' HOUR",
     "SELECT ADD_DAYS(d, 1), ADD_MONTHS(d, -3), ADD_SECONDS(d, 7200) FROM SYS.DUMMY", "raise"),
    ("mysql", "hana", "SELECT d + INTERVAL n DAY", "SELECT ADD_DAYS(d, n) FROM SYS.DUMMY", "raise"),
    # The comments about the operator go with its call.
    ("postgres", "hana", "SELECT d /* a */ + /* b */ INTERVAL '1' DAY /* c */, d - -- e\n INTERVAL '1' MONTH",
     "SELECT ADD_DAYS(d /* a */, 1) /* b */ /* c */, ADD_MONTHS(d, -1) /* e */ FROM SYS.DUMMY", "raise"),
    ("postgres", "hana", "SELECT d + INTERVAL '1 day 2 hours'",
     "!Unsupported: date arithmetic by an interval HANA's ADD_ calls cannot add is not supported in hana", "raise"),
    ("presto", "hana", "SELECT from_unixtime(t)",
     "SELECT ADD_SECONDS(CAST('1970-01-01 00:00:00' AS TIMESTAMP), t) FROM SYS.DUMMY", "raise"),
    ("presto", "hana", "SELECT from_unixtime(t, 'UTC')",
     "!Unsupported: FROM_UNIXTIME with a time zone, an offset or a format is not supported in hana", "raise"),
    ("generic", "druid", "SELECT a % 3, current_timestamp", "SELECT MOD(a, 3), CURRENT_TIMESTAMP"),
    # Solr reads || as OR: a concatenation from elsewhere is written CONCAT.
    ("postgres", "solr", "SELECT a || b, 'x' || c || d", "SELECT CONCAT(a, b), CONCAT(CONCAT('x', c), d)"),
    ("solr", "postgres", "SELECT a || b FROM t WHERE x = 1 || y = 2", "SELECT a OR b FROM t WHERE x = 1 OR y = 2"),
    ("generic", "datafusion",
     "SELECT SQUARE(x), IFNULL(a, b, c), REGEXP_MATCHES(s, 'x'), DATE_FORMAT(d, '%Y %i'), TIME_TO_STR(d, '%H')",
     "SELECT power(x, 2), coalesce(a, b, c), s ~ 'x', to_char(d, '%Y %M'), to_char(d, '%H')"),
    ("generic", "datafusion", "SELECT GROUP_CONCAT(x), LISTAGG(DISTINCT x, ','), STRING_AGG(x, ',' ORDER BY y)",
     "SELECT STRING_AGG(x, ','), STRING_AGG(DISTINCT x, ','), STRING_AGG(x, ',' ORDER BY y NULLS FIRST)"),
    ("generic", "dremio",
     "SELECT STRFTIME(d, '%Y-%m-%d'), TIME_TO_STR(d, '%H:%M'), REPEATSTR(s, 2), REGEXP_MATCHES(s, 'x'), "
     "GENERATE_SERIES(1, 10, 2)",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(d, 'HH24:MI'), REPEAT(s, 2), REGEXP_LIKE(s, 'x'), "
     "ARRAY_GENERATE_RANGE(1, 10, 2)"),
    ("generic", "dremio", "SELECT BITWISE_AND_AGG(DISTINCT x), BIT_OR_AGG(x)", "SELECT BIT_AND(x), BIT_OR(x)"),
    ("generic", "tableau", "SELECT COALESCE(a, b), COALESCE(a, b, c), NVL(a, b), NVL(a), IFNULL(a, b)",
     "SELECT IFNULL(a, b), COALESCE(a, b, c), IFNULL(a, b), NVL(a), IFNULL(a, b)"),
    # FIND takes the searched text first, whatever order the source's call had.
    ("generic", "tableau", "SELECT CHARINDEX('a', s), CHARINDEX('a', s, 3), STRPOS(s, 'a'), POSITION('a', s)",
     "SELECT FIND(s, 'a'), FIND(s, 'a', 3), FIND(s, 'a'), FIND(s, 'a')"),
]

EXASOL = [
    ("mysql", "exasol", "SELECT a % b, a & b, ~a, a << 2, IFNULL(a, b), WEEKOFYEAR(d), CURDATE(), MD5(x), USER()",
     "SELECT MOD(a, NULLIF(b, 0)), BIT_AND(a, b), BIT_NOT(a), BIT_LSHIFT(a, 2), COALESCE(a, b), WEEK(d), CURRENT_DATE, "
     "HASH_MD5(x), CURRENT_USER"),
    # A column named user stays a column (quoted), not the current user.
    ("mysql", "exasol", "SELECT user FROM t", 'SELECT "USER" FROM t'),
    # SHA2's length picks the digest; a length Exasol has no digest for is kept.
    ("mysql", "exasol", "SELECT SHA2(x, 512), SHA2(x, 256), SHA2(x, 0), SHA2(x, 384)",
     "SELECT HASH_SHA512(x), HASH_SHA256(x), HASH_SHA256(x), SHA2(x, 384)"),
    # INSTR takes the searched text first.
    ("mysql", "exasol", "SELECT LOCATE('a', s), LOCATE('a', s, 3), DATEDIFF(a, b)",
     "SELECT INSTR(s, 'a'), INSTR(s, 'a', 3), DAYS_BETWEEN(a, b)"),
    # The interval's unit picks the ADD_ function; subtraction negates the amount.
    ("mysql", "exasol",
     "SELECT DATE_ADD(d, INTERVAL 3 DAY), DATE_SUB(d, INTERVAL 1 MONTH), DATE_SUB(d, 3), DATE_ADD(d, INTERVAL n QUARTER)",
     "SELECT ADD_DAYS(d, 3), ADD_MONTHS(d, -1), ADD_DAYS(d, -3), ADD_MONTHS(d, n * 3)"),
    ("generic", "exasol", "SELECT DATEADD(day, 1, d), DATEADD(week, -2, d)", "SELECT ADD_DAYS(d, 1), ADD_WEEKS(d, -2)"),
    ("mysql", "exasol", "SELECT GROUP_CONCAT(x SEPARATOR ';'), GROUP_CONCAT(DISTINCT x ORDER BY y)",
     "SELECT LISTAGG(x, ';'), LISTAGG(DISTINCT x, ',') WITHIN GROUP (ORDER BY y NULLS FIRST)"),
    ("mysql", "exasol", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), STR_TO_DATE(s, '%Y-%m-%d %H:%i')",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH:MI:SS'), TO_DATE(s, 'YYYY-MM-DD HH24:MI')"),
    ("generic", "exasol",
     "SELECT STRFTIME('2024-01-02', '%Y-%m'), TO_CHAR('2024-01-02', '%Y'), TO_CHAR(d, '%Y %q %%'), STR_TO_TIME(s, 5), "
     "STR_TO_TIME(s, f), TO_DATE(s, 'yyyy-mm-dd'), TO_DATE(s)",
     "SELECT TO_CHAR(CAST('2024-01-02' AS TIMESTAMP), 'YYYY-MM'), TO_CHAR('2024-01-02', 'YYYY'), TO_CHAR(d, 'YYYY %q %'), "
     "TO_DATE(s), TO_DATE(s, f), TO_DATE(s, 'YYYY-MM-DD'), TO_DATE(s)"),
    # CONVERT_TZ takes the value first.
    ("generic", "exasol",
     "SELECT CONVERT_TIMEZONE('UTC', 'EST', t), REGEXP_EXTRACT(s, 'a+'), LEVENSHTEIN(a, b), APPROX_COUNT_DISTINCT(x)",
     "SELECT CONVERT_TZ(t, 'UTC', 'EST'), REGEXP_SUBSTR(s, 'a+'), EDIT_DISTANCE(a, b), APPROXIMATE_COUNT_DISTINCT(x)"),
    # Select-list aliases in WHERE and HAVING are LOCAL.alias; an alias that shadows a column the
    # select list reads is that column, and parentheses are not entered.
    ("mysql", "exasol", "SELECT a + 1 AS total, a + 1 AS a FROM t WHERE total > 5 AND a > 1 AND (total < 9) HAVING total > 2",
     "SELECT a + 1 AS total, a + 1 AS a FROM t WHERE LOCAL.total > 5 AND a > 1 AND (total < 9) HAVING LOCAL.total > 2"),
    ("generic", "exasol", 'SELECT x AS Total, z AS "we ird" FROM t WHERE TOTAL > 1 AND NOT "we ird" = 1',
     'SELECT x AS Total, z AS "we ird" FROM t WHERE LOCAL.Total > 1 AND NOT LOCAL."we ird" = 1'),
    ("exasol", "exasol", "SELECT a + 1 AS total FROM t WHERE LOCAL.total > 5",
     "SELECT a + 1 AS total FROM t WHERE LOCAL.total > 5"),
]

ORACLE = [
    # A failed conversion gives NULL through DEFAULT NULL ON CONVERSION ERROR.
    ("generic", "oracle", "SELECT TRY_CAST(x AS INT), SAFE_CAST(x AS DATE), COALESCE(a, b), COALESCE(a, b, c), IFNULL(a, b), a % b",
     "SELECT CAST(x AS INT DEFAULT NULL ON CONVERSION ERROR), CAST(x AS DATE DEFAULT NULL ON CONVERSION ERROR), NVL(a, b), "
     "COALESCE(a, b, c), NVL(a, b), MOD(a, b)"),
    ("generic", "oracle", "SELECT RAND(), RANDOM()", "SELECT DBMS_RANDOM.VALUE(), DBMS_RANDOM.VALUE()"),
    # TRUNC takes the value first and a format model for the unit.
    ("generic", "oracle", "SELECT DATE_TRUNC('day', d), DATE_TRUNC('month', d), TRUNC(CURRENT_DATE), TRUNC(d), TRUNC(x, 2)",
     "SELECT TRUNC(d, 'DD'), TRUNC(d, 'MM'), TRUNC(CURRENT_DATE, 'DD'), TRUNC(d), TRUNC(x, 2)"),
    ("generic", "oracle",
     "SELECT CURRENT_TIMESTAMP(3), CURRENT_TIMESTAMP('3'), CHARINDEX('a', s, 2, 9), POSITION('a', s), STRPOS(s, 'a'), "
     "a ILIKE 'x%'",
     "SELECT CURRENT_TIMESTAMP(3), CURRENT_TIMESTAMP('3'), INSTR(s, 'a', 2), INSTR(s, 'a'), INSTR(s, 'a'), "
     "CAST(CASE WHEN LOWER(a) LIKE LOWER('x%') THEN 1 WHEN LOWER(a) NOT LIKE LOWER('x%') THEN 0 ELSE NULL END "
     "AS NUMBER(1))"),
    ("generic", "oracle", "SELECT STRFTIME(d, '%Y-%m-%d %H:%M'), LEN(s), SUBSTRING(s, 1, 2)",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), LENGTH(s), SUBSTR(s, 1, 2)"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i'), GROUP_CONCAT(x SEPARATOR ';'), GROUP_CONCAT(DISTINCT x ORDER BY y)",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), LISTAGG(x, ';'), LISTAGG(DISTINCT x, ',') WITHIN GROUP (ORDER BY y NULLS FIRST)"),
    ("postgres", "oracle", "SELECT STRING_AGG(x, ',')", "SELECT LISTAGG(x, ',')"),
    ("oracle", "oracle", "SELECT CAST(x AS NUMBER DEFAULT NULL ON CONVERSION ERROR), NVL(a, b), SYSDATE, TRUNC(SYSDATE, 'DD')",
     "SELECT CAST(x AS NUMBER DEFAULT NULL ON CONVERSION ERROR), NVL(a, b), SYSDATE, TRUNC(SYSDATE, 'DD')"),
]


VERTICA = [
    ("generic", "vertica", "SELECT LEN(a), LEN(a, b), len(a), IFNULL(a, b), ISNULL(a, b), SYSDATE(), SYSDATE(3)",
     "SELECT LENGTH(a), LEN(a, b), LENGTH(a), COALESCE(a, b), COALESCE(a, b), GETDATE(), SYSDATE(3)"),
    ("generic", "vertica",
     "SELECT DATEADD('day', 1, d), DATEADD(day, 1, d), DATEADD(d, 1), TIMESTAMPDIFF(minute, a, b), TIMESTAMPADD(day, 1, d)",
     "SELECT TIMESTAMPADD(DAY, 1, d), TIMESTAMPADD(DAY, 1, d), DATEADD(d, 1), DATEDIFF(MINUTE, a, b), "
     "TIMESTAMPADD(DAY, 1, d)"),
    ("generic", "vertica", "SELECT CHARINDEX(s, t, 5), COUNT_IF(x > 1), RAND(), APPROX_COUNT_DISTINCT(x)",
     "SELECT INSTR(t, s, 5), COUNT(CASE WHEN x > 1 THEN 1 END), RANDOM(), APPROXIMATE_COUNT_DISTINCT(x)"),
    ("postgres", "vertica", "SELECT APPROX_COUNT_DISTINCT(x) FILTER (WHERE p)",
     "SELECT APPROXIMATE_COUNT_DISTINCT(CASE WHEN p THEN x END)"),
    ("generic", "vertica", "SELECT TRY_CAST(x AS INT)",
     "!Unsupported: safe casts: Vertica ::! does not suppress constant cast failures is not supported in vertica"),
    ("vertica", "vertica", "SELECT APPROXIMATE_COUNT_DISTINCT(x), DATEDIFF(minute, a, b), TIMESTAMPADD(DAY, 1, d)",
     "SELECT APPROXIMATE_COUNT_DISTINCT(x), DATEDIFF(MINUTE, a, b), TIMESTAMPADD(DAY, 1, d)"),
]

REDSHIFT = [
    ("generic", "redshift", "SELECT TOP 5 a FROM t", "SELECT a FROM t LIMIT 5"),
    # CONVERT with a type word is a cast; a quoted name is no type.
    ("generic", "redshift", "SELECT CONVERT(varchar, x), CONVERT('varchar', x), CONVERT(nvarchar, x), CONVERT(int, x)",
     "SELECT CAST(x AS VARCHAR), CONVERT('varchar', x), CAST(x AS VARCHAR), CAST(x AS INTEGER)"),
    ("mysql", "redshift",
     "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i'), GROUP_CONCAT(x), GROUP_CONCAT(DISTINCT x ORDER BY y SEPARATOR ';'), LENGTH(s)",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), LISTAGG(x, ','), LISTAGG(DISTINCT x, ';') WITHIN GROUP (ORDER BY y NULLS FIRST), OCTET_LENGTH(s)"),
    ("generic", "redshift", "SELECT FROM_BASE(s, 16), SUBSTR(s, 1, 2), NVL(a, b, c), IFNULL(a, b, c)",
     "SELECT STRTOL(s, 16), SUBSTRING(s, 1, 2), COALESCE(a, b, c), COALESCE(a, b, c)"),
    ("duckdb", "redshift", "SELECT STRFTIME(d, '%Y-%m')", "SELECT TO_CHAR(d, 'YYYY-MM')"),
    # POSITION has no start: the search starts from a substring.
    ("generic", "redshift", "SELECT LOCATE('x', s, 3)",
     "SELECT CASE WHEN POSITION('x' IN SUBSTRING(s FROM 3)) = 0 THEN 0 ELSE POSITION('x' IN SUBSTRING(s FROM 3)) + 3 - 1 END"),
    ("bigquery", "redshift", "SELECT DATE_ADD(d, INTERVAL 2 MONTH)", "SELECT DATEADD(MONTH, 2, d)"),
    # Redshift, Oracle, Teradata and the PostgreSQL family have no IF call.
    ("spark", "redshift", "SELECT IF(a > 0, 1, 2)", "SELECT CASE WHEN a > 0 THEN 1 ELSE 2 END"),
    ("mysql", "oracle", "SELECT IF(a > 0, 1, 2) FROM t", "SELECT CASE WHEN a > 0 THEN 1 ELSE 2 END FROM t"),
    ("bigquery", "teradata", "SELECT IF(a > 0, 1, NULL)", "SELECT CASE WHEN a > 0 THEN 1 ELSE NULL END"),
    ("spark", "materialize", "SELECT IF(a > 0, 1, 2)", "SELECT CASE WHEN a > 0 THEN 1 ELSE 2 END"),
    ("clickhouse", "clickhouse", "SELECT if(a > 0 AS c, 1, 2)", "SELECT IF(a > 0 AS c, 1, 2)"),
]

TERADATA = [
    ("teradata", "teradata",
     "SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD'), CAST(x AS VARCHAR(10) FORMAT 'YYYY'), TRYCAST(x AS INT), NVL(a, b)",
     "SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD'), CAST(x AS VARCHAR(10) FORMAT 'YYYY'), TRYCAST(x AS INT), COALESCE(a, b)"),
    # A FORMAT phrase reads the text by the format, token by token: HH24 before HH, six S before SS.
    ("teradata", "postgres", "SELECT CAST(x AS DATE FORMAT 'YYYY-MM-DD'), CAST(x AS TIMESTAMP FORMAT 'HH24:MI:SSSSSS')",
     "SELECT TO_DATE(x, 'YYYY-MM-DD'), TO_TIMESTAMP(x, 'HH24:MI:US')"),
    # A date read by a format is each target's own parsing call, noted where there is none.
    ("teradata", "oracle", "SELECT CAST(x AS DATE FORMAT 'DD/MM/YYYY')", "SELECT TO_DATE(x, 'DD/MM/YYYY')", "raise"),
    ("teradata", "snowflake", "SELECT CAST(x AS DATE FORMAT 'DD/MM/YYYY')", "SELECT TO_DATE(x, 'DD/mm/yyyy')", "raise"),
    ("teradata", "trino", "SELECT CAST(x AS DATE FORMAT 'DD/MM/YYYY')",
     "SELECT CAST(DATE_PARSE(x, '%d/%m/%Y') AS DATE)", "raise"),
    # A format model's TO_DATE is that parse too where TO_DATE reads another notation.
    ("oracle", "spark", "SELECT TO_DATE(x, 'DD.MM.YYYY')", "SELECT TO_DATE(x, 'dd.MM.yyyy')", "raise"),
    ("postgres", "hive", "SELECT TO_DATE(x, 'YYYY-MM-DD')", "SELECT TO_DATE(x, 'yyyy-MM-dd')", "raise"),
    # A Java pattern's mm is the minutes, which a format model writes MI.
    ("spark", "snowflake", "SELECT TO_TIMESTAMP(x, 'dd/MM/yyyy HH:mm')", "SELECT TO_TIMESTAMP(x, 'DD/mm/yyyy hh24:mi')",
     "raise"),
    ("spark", "trino", "SELECT TO_TIMESTAMP(x, 'dd/MM/yyyy HH:mm')", "SELECT DATE_PARSE(x, '%d/%m/%Y %H:%i')", "raise"),
    ("spark", "postgres", "SELECT TO_DATE(x, 'dd/MM/yyyy'), TO_TIMESTAMP(x, 'dd/MM/yyyy HH:mm')",
     "SELECT TO_DATE(x, 'DD/MM/YYYY'), CAST(TO_TIMESTAMP(x, 'DD/MM/YYYY HH24:MI') AS TIMESTAMP)", "raise"),
    ("hive", "oracle", "SELECT TO_DATE(x, 'dd.MM.yyyy')", "SELECT TO_DATE(x, 'DD.MM.YYYY')", "raise"),
    ("spark", "starrocks", "SELECT TO_DATE(x, 'dd/MM/yyyy HH:mm')", "SELECT DATE(STR_TO_DATE(x, '%d/%m/%Y %H:%i'))",
     "raise"),
    ("oracle", "spark", "SELECT TO_TIMESTAMP(x, 'DD.MM.YYYY HH:MI:SS PM')", "SELECT TO_TIMESTAMP(x, 'd.M.yyyy hh:m:s a')",
     "raise"),
    # Oracle's TO_TIMESTAMP has no zone, PostgreSQL's a TIMESTAMPTZ.
    ("oracle", "postgres", "SELECT TO_TIMESTAMP(x, 'DD/MM/YYYY HH24:MI:SS.FF3')",
     "SELECT CAST(TO_TIMESTAMP(x, 'DD/MM/YYYY HH24:MI:SS.FF3') AS TIMESTAMP)", "raise"),
    # MySQL's STR_TO_DATE gives a DATETIME where the model names a time of day.
    ("postgres", "mysql", "SELECT TO_DATE(x, 'DD/MM/YYYY HH24:MI'), TO_TIMESTAMP(x, 'DD/MM/YYYY')",
     "SELECT DATE(STR_TO_DATE(x, '%d/%m/%Y %H:%i')), TIMESTAMP(STR_TO_DATE(x, '%d/%m/%Y'))", "raise"),
    # MySQL's STR_TO_DATE of a date alone is the same parse.
    ("mysql", "snowflake", "SELECT STR_TO_DATE(x, '%d/%m/%Y')", "SELECT TO_DATE(x, 'DD/mm/yyyy')", "raise"),
    ("mysql", "spark", "SELECT STR_TO_DATE(x, '%d/%m/%Y')", "SELECT TO_DATE(x, 'dd/MM/yyyy')", "raise"),
    ("mysql", "bigquery", "SELECT STR_TO_DATE(x, '%d/%m/%Y')", "SELECT PARSE_DATE('%d/%m/%Y', x)", "raise"),
    # With a time of day it is a parse into a timestamp, in each target's own call.
    *(("mysql", target, "SELECT STR_TO_DATE(x, '%Y-%m-%d %H:%i:%s')", out, "raise") for target, out in [
        ("spark", "SELECT TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')"),
        ("snowflake", "SELECT TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')"),
        ("bigquery", "SELECT PARSE_TIMESTAMP('%F %T', x)"),
        ("athena", "SELECT DATE_PARSE(x, '%Y-%m-%d %H:%i:%s')"),
        ("vertica", "SELECT TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS')"),
        ("hive", "SELECT CAST(x AS TIMESTAMP)")]),
    # Snowflake's format models, in MySQL's specifiers, Java's patterns or noted.
    ("snowflake", "mysql", "SELECT TO_DATE(s, 'YYYY-MM-DD'), TO_TIMESTAMP(s, 'DD/MM/YYYY HH24:MI:SS')",
     "SELECT STR_TO_DATE(s, '%Y-%m-%d'), STR_TO_DATE(s, '%d/%m/%Y %T')", "raise"),
    # STR_TO_DATE gives a DATETIME exactly when the format names a time of day.
    ("snowflake", "mysql", "SELECT TO_DATE(s, 'DD/MM/YYYY HH24:MI'), TO_TIMESTAMP(s, 'DD/MM/YYYY')",
     "SELECT DATE(STR_TO_DATE(s, '%d/%m/%Y %H:%i')), TIMESTAMP(STR_TO_DATE(s, '%d/%m/%Y'))", "raise"),
    ("snowflake", "spark", "SELECT TO_DATE(s, 'DD/MM/YYYY'), TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI')",
     "SELECT TO_DATE(s, 'dd/MM/yyyy'), TO_TIMESTAMP(s, 'yyyy-M-d H:m')", "raise"),
    ("snowflake", "hive", "SELECT TO_TIMESTAMP(s, 'DD.MM.YYYY')",
     "SELECT CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(s, 'd.M.yyyy')) AS TIMESTAMP)", "raise"),
    ("teradata", "duckdb", "SELECT CAST(x AS DATE FORMAT 'MMMBDD,BYYYY'), CAST(x AS DATE FORMAT 'yyyy-mm-dd')",
     "SELECT CAST(STRPTIME(x, '%bB%d,B%Y') AS DATE), CAST(STRPTIME(x, 'yyyy-mm-dd') AS DATE)"),
    ("generic", "teradata",
     "SELECT RAND(), LOCATE('x', s), CHARINDEX('x', s), STRPOS(s, 'x'), STRFTIME('%Y', d), NVL(a, b, c), SIZE(arr)",
     "SELECT RANDOM(), INSTR(s, 'x'), INSTR(s, 'x'), INSTR(s, 'x'), TO_CHAR(d, 'YYYY'), COALESCE(a, b, c), CARDINALITY(arr)"),
    ("generic", "teradata", "SELECT TRY_CAST(x AS INT), SAFE_CAST(x AS INT), COUNT_IF(x > 1), LEN(s), NOW()",
     "SELECT TRYCAST(x AS INT), TRYCAST(x AS INT), COUNT(CASE WHEN x > 1 THEN 1 END), LENGTH(s), CURRENT_TIMESTAMP"),
]

HANA_DUMMY = [
    ("hana", "postgres", "SELECT 1 FROM DUMMY", "SELECT 1 FROM (SELECT 'X' AS DUMMY) AS DUMMY"),
    ("hana", "duckdb", "SELECT d.x FROM DUMMY d", "SELECT d.x FROM (SELECT 'X' AS DUMMY) AS d"),
    ("hana", "trino", "SELECT (SELECT 1 FROM DUMMY) FROM t", "SELECT (SELECT 1 FROM (SELECT 'X' AS DUMMY) AS DUMMY) FROM t"),
    # A CTE named DUMMY hides the table from what comes after it; SYS.DUMMY is always the table.
    ("hana", "postgres", "WITH dummy AS (SELECT 1 AS a) SELECT * FROM dummy, sys.dummy",
     "WITH dummy AS (SELECT 1 AS a) SELECT * FROM dummy, (SELECT 'X' AS DUMMY) AS dummy"),
    ("hana", "postgres", "WITH a AS (SELECT * FROM dummy), dummy AS (SELECT 1 AS b) SELECT * FROM dummy",
     "WITH a AS (SELECT * FROM (SELECT 'X' AS DUMMY) AS dummy), dummy AS (SELECT 1 AS b) SELECT * FROM dummy"),
    ("hana", "postgres", "WITH RECURSIVE a AS (SELECT * FROM dummy), dummy AS (SELECT 1 AS b) SELECT * FROM dummy",
     "WITH RECURSIVE a AS (SELECT * FROM dummy), dummy AS (SELECT 1 AS b) SELECT * FROM dummy"),
    ("hana", "postgres", 'SELECT 1 FROM "dummy"', 'SELECT 1 FROM "dummy"'),
    ("hana", "postgres", 'SELECT 1 FROM "DUMMY"', 'SELECT 1 FROM (SELECT \'X\' AS DUMMY) AS "DUMMY"'),
    ("hana", "postgres", "SELECT 1 FROM cat.SYS.DUMMY", "SELECT 1 FROM cat.SYS.DUMMY"),
    ("hana", "tsql", "SELECT 1 FROM DUMMY",
     "!Unsupported: HANA DUMMY relation with no verified target mapping is not supported in tsql"),
    ("hana", "snowflake", "SELECT 1 FROM DUMMY",
     "!Unsupported: HANA DUMMY relation with no verified target mapping is not supported in snowflake"),
    ("hana", "postgres", "SELECT 1 FROM DUMMY TABLESAMPLE BERNOULLI (10)",
     "!Unsupported: HANA DUMMY relation with no verified target mapping is not supported in postgresql"),
    ("hana", "postgres", "SELECT SYS.DUMMY.x FROM t",
     "!Unsupported: Schema-qualified HANA DUMMY columns require an explicit table alias is not supported in postgresql"),
]

# Shared by the PostgreSQL-like targets: a search from a start, and DATEPART words.
POSTGRES_FAMILY = [
    ("mysql", "postgres", "SELECT LOCATE('x', s, n + 1), LOCATE('x', s)",
     "SELECT CASE WHEN s IS NULL OR 'x' IS NULL THEN NULL WHEN n + 1 < 1 THEN 0 ELSE CASE WHEN POSITION('x' IN "
     "SUBSTRING(s FROM n + 1)) = 0 THEN 0 ELSE POSITION('x' IN SUBSTRING(s FROM n + 1)) + (n + 1) - 1 END END, "
     "POSITION('x' IN s)"),
    ("generic", "risingwave", "SELECT INSTR(s, 'x', 3)",
     "SELECT CASE WHEN POSITION('x' IN SUBSTRING(s FROM 3)) = 0 THEN 0 ELSE POSITION('x' IN SUBSTRING(s FROM 3)) + 3 - 1 END"),
    ("tsql", "postgres", "SELECT DATEPART(minute, x), DATEPART(mi, x), DATEPART(year, x)",
     "SELECT CAST(DATE_PART('MINUTE', x) AS INT), CAST(DATE_PART('MINUTE', x) AS INT), CAST(DATE_PART('YEAR', x) AS INT)"),
    # Only T-SQL's CONVERT names the type first: MySQL's names the value first.
    ("tsql", "postgres", "SELECT CONVERT(INT, x)", "SELECT CAST(x AS INT)"),
    ("mysql", "postgres", "SELECT CONVERT(x * 2, SIGNED)", "SELECT CAST(x * 2 AS BIGINT)"),
    ("snowflake", "postgres", "SELECT CONVERT(x, SQL_INTEGER)", "SELECT CAST(x AS INT)"),
]


# Unit words of the MySQL-like targets: Doris back-quotes a name such as DAY or MONTH, SingleStore
# MICROSECOND, so the unit is the bare word; DATE_TRUNC takes a string unit after the value in
# Doris, before it in StarRocks and SingleStore, and TiDB has none.
UNIT_DIFFS = "SELECT TIMESTAMPDIFF(MONTH, b, a), TIMESTAMPDIFF(MICROSECOND, b, a), TIMESTAMPADD(DAY, 1, a) FROM t"
PG_TRUNC = "SELECT DATE_TRUNC('month', d) FROM t"
MYSQL_FAMILY_UNITS = [
    # None of the family has AT TIME ZONE: MySQL's spelling of the current time in UTC, a value in
    # UTC its own wall clock (another zone is refused below).
    *((("postgres", target, "SELECT CURRENT_TIMESTAMP AT TIME ZONE 'UTC', ts AT TIME ZONE 'UTC' FROM t",
        "SELECT UTC_TIMESTAMP(), ts FROM t") for target in ("doris", "singlestore", "starrocks", "tidb"))),
    *((("postgres", target, "SELECT ts AT TIME ZONE 'Europe/Paris' FROM t",
        f"!Unsupported: AT TIME ZONE a zone other than UTC is not supported in {target}", "raise")
       for target in ("doris", "singlestore", "starrocks", "tidb"))),
    *((("mysql", target, UNIT_DIFFS, UNIT_DIFFS) for target in ("doris", "singlestore", "starrocks", "tidb"))),
    ("bigquery", "doris", "SELECT TIMESTAMP_DIFF(a, b, HOUR), DATE_TRUNC(d, MONTH), DATE_TRUNC(d, WEEK) FROM t",
     "SELECT TIMESTAMPDIFF(HOUR, b, a), DATE_TRUNC(d, 'MONTH'), "
     "(DATE_TRUNC(d + INTERVAL '1' DAY, 'WEEK') - INTERVAL '1' DAY) FROM t"),
    ("postgres", "doris", PG_TRUNC, "SELECT DATE_TRUNC(d, 'month') FROM t"),
    ("postgres", "starrocks", PG_TRUNC, PG_TRUNC),
    ("postgres", "singlestore", PG_TRUNC, PG_TRUNC),
    ("postgres", "tidb", PG_TRUNC, "SELECT CAST(DATE_FORMAT(d, '%Y-%m-01') AS DATE) FROM t"),
    ("doris", "starrocks", "SELECT DATE_TRUNC(d, 'month') FROM t", PG_TRUNC),
    # A unit name beside a value that is no text moves; a text beside a unit word may be either.
    ("doris", "doris", "SELECT DATE_TRUNC(d, 'month'), DATE_TRUNC(d, u), DATE_TRUNC(month, d), DATE_TRUNC('x', 'month')",
     "SELECT DATE_TRUNC(d, 'month'), DATE_TRUNC(d, u), DATE_TRUNC(d, 'MONTH'), DATE_TRUNC('x', 'month')"),
    # DuckDB reads no bare text as a date: a date call's text is read as a timestamp.
    ("duckdb", "doris", "SELECT DATE_TRUNC('month', '2024-03-05')", "SELECT DATE_TRUNC(CAST('2024-03-05' AS DATETIME(6)), 'month')"),
    ("snowflake", "doris", "SELECT DATEADD(month, 1, a) FROM t", "SELECT DATE_ADD(a, INTERVAL 1 MONTH) FROM t"),
    ("tsql", "starrocks", "SELECT DATEADD(day, -2, a) FROM t", "SELECT DATE_ADD(a, INTERVAL -2 DAY) FROM t"),
]


# Oracle's and MySQL's DUAL: a one-row derived table where the target has no DUAL, unquoted DUAL
# where it has one (quoted it names a table), and a CTE named DUAL still the CTE.
DUAL = [
    ("oracle", "postgres", "SELECT 1 FROM DUAL", "SELECT 1 FROM (SELECT 'X' AS DUMMY) AS DUAL"),
    ("oracle", "sqlite", "SELECT dummy FROM dual d", "SELECT dummy FROM (SELECT 'X' AS DUMMY) AS d"),
    ("oracle", "tsql", "SELECT (SELECT 1 FROM dual) FROM t", "SELECT (SELECT 1 FROM (SELECT 'X' AS DUMMY) AS dual) FROM t"),
    ("oracle", "hana", "SELECT 1 FROM DUAL", "SELECT 1 FROM (SELECT 'X' AS DUMMY FROM SYS.DUMMY) AS DUAL"),
    ("mysql", "duckdb", "SELECT 1 FROM DUAL", "SELECT 1 FROM (SELECT 'X' AS DUMMY) AS DUAL"),
    # MySQL's DUAL has no column: Oracle's DUMMY needs the derived table there too.
    ("oracle", "mysql", "SELECT dummy FROM DUAL", "SELECT dummy FROM (SELECT 'X' AS DUMMY) AS `DUAL`"),
    ("mysql", "oracle", "SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"),
    ("mysql", "tidb", "SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"),
    ("mysql", "mysql", "SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"),
    ("mysql", "mysql", "SELECT 1 FROM `dual`", "SELECT 1 FROM `dual`"),
    ("oracle", "postgres", "WITH dual AS (SELECT 2 AS x) SELECT x FROM dual",
     "WITH dual AS (SELECT 2 AS x) SELECT x FROM dual"),
    ("mysql", "singlestore", "WITH `dual` AS (SELECT 2 AS x) SELECT x FROM `dual`",
     "WITH `dual` AS (SELECT 2 AS x) SELECT x FROM `dual`"),
    # Another dialect's table named dual is a table.
    ("postgres", "mysql", "SELECT 1 FROM dual", "SELECT 1 FROM `dual`"),
    ("postgres", "sqlite", "SELECT 1 FROM dual", "SELECT 1 FROM dual"),
]


@pytest.mark.parametrize("rows", [CLICKHOUSE, SMALL_DIALECTS, EXASOL, ORACLE, VERTICA, REDSHIFT, TERADATA, HANA_DUMMY,
                                  DUAL, POSTGRES_FAMILY, MYSQL_FAMILY_UNITS],
                         ids=["clickhouse", "small dialects", "exasol", "oracle", "vertica", "redshift", "teradata",
                              "hana dummy", "dual", "postgres family", "mysql family units"])
def test_dialect_rewrites(rows):
    check(rows)


# TOP n PERCENT and TOP n WITH TIES run only where TOP does: elsewhere they are the FETCH (or
# DuckDB's LIMIT n PERCENT) of the target, the ties a RANK() filter where it has no WITH TIES,
# or refused where it has neither.
TOP_ELSEWHERE = [
    ("tsql", "mysql", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a",
     "SELECT a FROM (SELECT a AS a, RANK() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE _w <= 5 ORDER BY a"),
    ("tsql", "postgres", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a",
     "SELECT a FROM t ORDER BY a NULLS FIRST FETCH FIRST 5 ROWS WITH TIES"),
    ("tsql", "trino", "SELECT TOP (5) WITH TIES a /* c */ FROM t ORDER BY a OFFSET 2",
     "SELECT a /* c */ FROM t ORDER BY a NULLS FIRST OFFSET 2 FETCH FIRST 5 ROWS WITH TIES"),
    # All of the rows, whichever way the percentage is rounded.
    ("tsql", "duckdb", "SELECT TOP 100 PERCENT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 100 PERCENT"),
    ("tsql", "tsql", "SELECT TOP 5 PERCENT WITH TIES a FROM t ORDER BY a", "SELECT TOP 5 PERCENT WITH TIES a FROM t ORDER BY a"),
    ("tsql", "teradata", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a"),
    ("generic", "generic", "SELECT TOP 5 PERCENT a FROM t", "SELECT TOP 5 PERCENT a FROM t"),
]


# FETCH reads its count as one term: a LIMIT count that is more goes in parentheses there.
TOP_ELSEWHERE += [
    ("postgres", "oracle", "SELECT a FROM t LIMIT x + 1 OFFSET 3", "SELECT a FROM t OFFSET 3 ROWS FETCH FIRST (x + 1) ROWS ONLY"),
    ("postgres", "tsql", "SELECT a FROM t ORDER BY a LIMIT CASE WHEN x THEN 1 ELSE 2 END OFFSET 3",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a OFFSET 3 ROWS "
     "FETCH NEXT (CASE WHEN x <> 0 THEN 1 ELSE 2 END) ROWS ONLY"),
    ("postgres", "oracle", "SELECT a FROM t LIMIT 2 * 3", "SELECT a FROM t FETCH FIRST (2 * 3) ROWS ONLY"),
]


@pytest.mark.parametrize("source, target, sql, expected", TOP_ELSEWHERE)
def test_top_with_ties_or_percent_is_the_fetch_of_a_target_without_top(source, target, sql, expected):
    assert m.transpile(sql, source, target, unsupported_level="raise") == [expected]


@pytest.mark.parametrize("target, sql, message", [
    ("redshift", "SELECT TOP 5 PERCENT a FROM t", "Target dialect does not support percentage row limits"),
    ("postgres", "SELECT TOP 5 PERCENT WITH TIES a FROM t ORDER BY a", "Target dialect does not support percentage row limits"),
    # DISTINCT ranks the distinct rows, which a rank over the rows does not tell.
    ("duckdb", "SELECT DISTINCT TOP 5 WITH TIES a FROM t ORDER BY a", "Target dialect does not support FETCH WITH TIES"),
    # T-SQL rounds a part of the rows up, DuckDB's LIMIT 5 PERCENT down.
    ("duckdb", "SELECT TOP 5 PERCENT a FROM t ORDER BY a", "Target dialect rounds a percentage row limit otherwise than the source"),
])
def test_top_with_ties_or_percent_is_refused_where_the_target_cannot_limit_so(target, sql, message):
    with pytest.raises(m.GenerateError, match=message):
        m.transpile(sql, "tsql", target, unsupported_level="raise")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        m.transpile(sql, "tsql", target, unsupported_level="warn")
    assert [str(w.message) for w in caught] == [message]


# Rewrites that write the target's nearest form: the construct is named when strict.
NOTED = [
    ("generic", "clickhouse", "SELECT RAND(42)", "SELECT randCanonical()", "RAND with a seed"),
    # MySQL has no FULL JOIN: a grouped query over one cannot be emulated by a union.
    ("spark", "mysql", "SELECT COUNT(*) FROM x FULL OUTER JOIN y ON x.a = y.a",
     "SELECT COUNT(*) FROM x FULL OUTER JOIN y ON x.a = y.a",
     "FULL OUTER JOIN in a grouped, aggregating or windowed query, or beside another"),
    ("spark", "clickhouse", "SELECT EXPLODE_OUTER(arr)", "SELECT arrayJoin(arr)", "EXPLODE_OUTER"),
    # beside another explode the outer one cannot become a join of its own
    ("spark", "trino", "SELECT EXPLODE_OUTER(a) AS v, EXPLODE(b) FROM t",
     "SELECT UNNEST(a) AS v, IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
     "GREATEST(CARDINALITY(b)))) AS _u(pos) CROSS JOIN UNNEST(b) WITH ORDINALITY AS _u_2(col, pos_2) WHERE _u.pos = "
     "_u_2.pos_2 OR (_u.pos > CARDINALITY(b) AND _u_2.pos_2 = CARDINALITY(b))",
     "EXPLODE_OUTER outside a select list of its own"),
    # Hive has no REGEXP_SUBSTR either: the note that names the call says so once.
    ("generic", "hive", "SELECT REGEXP_SUBSTR(s, 'a', 1, 2)", "SELECT REGEXP_SUBSTR(s, 'a', 1, 2)",
     "REGEXP_SUBSTR of a later occurrence"),
    ("generic", "presto", "SELECT TO_DATE(s, f)", "SELECT CAST(DATE_PARSE(s, f) AS DATE)",
     "TO_DATE with a format that is not a literal"),
    ("snowflake", "snowflake", "SELECT SEARCH(t, 'q', 5)", "SELECT SEARCH(t, 'q')",
     "SEARCH arguments other than ANALYZER, SEARCH_MODE and JSON_SCOPE"),
    # CAST raises (PostgreSQL, Redshift, Drill) or yields 0 (MySQL, TiDB, SQLite) where TRY_CAST gives NULL.
    # A number is cast (a text in a column would be read otherwise too, which is noted on its own).
    *((source, target, f"SELECT TRY_CAST({x} AS INT)", nearest, "TRY_CAST (CAST does not give NULL for values it cannot convert)")
      for source, target, x, nearest in [("generic", "drill", "x", "SELECT CAST(x AS INT)"),
                                         ("snowflake", "postgresql", "x", "SELECT CAST(x AS INT)"),
                                         ("snowflake", "cockroachdb", "x", "SELECT CAST(x AS INT)"),
                                         ("snowflake", "redshift", "x", "SELECT CAST(x AS INTEGER)"),
                                         ("snowflake", "mysql", "x + 0", "SELECT CAST(x + 0 AS SIGNED)"),
                                         ("snowflake", "tidb", "x + 0", "SELECT CAST(x + 0 AS INT)"),
                                         ("snowflake", "sqlite", "x + 0", "SELECT CAST(CASE WHEN ABS(x + 0) < 0.5 THEN 0 ELSE ROUND(x + 0, 0) END AS INTEGER)")]),
    ("generic", "drill", "SELECT CURRENT_TIMESTAMP(3)", "SELECT CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP with a precision"),
    ("generic", "druid", "SELECT current_timestamp(3)", "SELECT CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP with a precision"),
    ("generic", "exasol", "SELECT REGEXP_EXTRACT(s, '(a)b')", "SELECT REGEXP_SUBSTR(s, '(a)b')",
     "REGEXP_EXTRACT of a capture group"),
    ("generic", "oracle", "SELECT RAND(5)", "SELECT DBMS_RANDOM.VALUE()", "RAND with a seed"),
    ("duckdb", "drill", "SELECT STRFTIME(d, f)", "SELECT TO_CHAR(d, f)", "STRFTIME with a format that is not a literal"),
    # targets without an epoch conversion of their own keep the node, noted, whose call they lack too
    *((("bigquery", target, "SELECT TIMESTAMP_MILLIS(t)", "SELECT TO_TIMESTAMP(t, 3)",
        ("a conversion from a count since 1970", "TO_TIMESTAMP")) for target in ("clickhouse", "solr", "tableau"))),
    ("snowflake", "tsql", "SELECT TO_TIMESTAMP(t, 2)", "SELECT TO_TIMESTAMP(t, 2)",
     ("a conversion from this epoch scale", "TO_TIMESTAMP")),
    ("snowflake", "mysql", "SELECT DATEDIFF(MILLISECOND, a, b)", "SELECT TIMESTAMPDIFF(MILLISECOND, a, b)",
     "DATEDIFF in MILLISECOND units"),
    # Directives the target's format has no element for: strftime's Monday weeks and ISO
    # weekday on MySQL; week numbers that WW, counting from January 1st, does not give.
    ("duckdb", "mysql", "SELECT STRFTIME(d, '%Y %u')", "SELECT DATE_FORMAT(d, '%Y %u')", "a strftime format with %u"),
    # The typed format node is noted while transpiling, as the calls are, on every MySQL-family target.
    *((("generic", target, "SELECT TIME_TO_STR(d, '%Y %W')", "SELECT DATE_FORMAT(d, '%Y %W')",
        "a strftime format with %W") for target in ("mysql", "singlestore", "tidb", "doris", "starrocks"))),
    ("generic", "mysql", "SELECT TIME_TO_STR(d, '%H:%M:%S %z')", "SELECT DATE_FORMAT(d, '%T %z')",
     "a strftime format with %z"),
    ("duckdb", "dremio", "SELECT STRFTIME(d, '%U')", "SELECT TO_CHAR(d, '%U')", "a strftime format with %U"),
    ("generic", "dremio", "SELECT TIME_TO_STR(d, '%Y %W')", "SELECT TO_CHAR(d, 'YYYY %W')", "a strftime format with %W"),
    ("mysql", "dremio", "SELECT DATE_FORMAT(d, '%u %Y')", "SELECT TO_CHAR(d, 'ID YYYY')", "a DATE_FORMAT format with %u"),
    ("mysql", "redshift", "SELECT DATE_FORMAT(d, '%U %Y')", "SELECT TO_CHAR(d, '%U YYYY')", "a DATE_FORMAT format with %U"),
    ("mysql", "postgresql", "SELECT DATE_FORMAT(d, '%u')", "SELECT TO_CHAR(d, '%u')", "a DATE_FORMAT format with %u"),
    # Java pattern letters without a MySQL specifier: a week of the year, a zone name.
    ("spark", "mysql", "SELECT TO_DATE(s, 'yyyy ww')", "SELECT STR_TO_DATE(s, '%Y ww')", "a date pattern with ww"),
    ("drill", "mysql", "SELECT TO_TIMESTAMP(s, 'yyyy-MM-dd HH:mm z')", "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i z')",
     "a date pattern with z"),
    # T-SQL's weekday number hangs on the session's first day of the week.
    ("oracle", "tsql", "SELECT NEXT_DAY(d, 'MON')", "SELECT NEXT_DAY(d, 'MON')", "NEXT_DAY"),
    ("snowflake", "mysql", "SELECT TO_DATE(s, 'YYYY-MM-DD TZH')", "SELECT STR_TO_DATE(s, '%Y-%m-%d TZH')",
     "a TO_DATE format with TZH"),
    ("snowflake", "spark", "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS.FF9')",
     "SELECT TO_TIMESTAMP(s, 'yyyy-M-d H:m:s.%n')", "a TO_TIMESTAMP format with FF9"),
    ("oracle", "mysql", "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS.FF3')",
     "SELECT STR_TO_DATE(s, '%Y-%m-%d %T.FF3')", "a TO_TIMESTAMP format with FF"),
]


@pytest.mark.parametrize("source, target, sql, nearest, feature", NOTED)
def test_a_lossy_rewrite_warns_or_refuses(m, source, target, sql, nearest, feature):
    # A feature given with the names of the calls kept that the target has no function of.
    feature, *lacked = (feature,) if isinstance(feature, str) else feature
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, source, target) == [nearest]
    assert [str(w.message) for w in caught if f"is not supported in {target}" in str(w.message)] == [
        f"{what} is not supported in {target}" for what in (feature, *lacked)]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, source, target, unsupported_level="ignore") == [nearest]
    assert not caught
    assert written(source, target, sql, "raise") == f"!Unsupported: {feature} is not supported in {target}"


# Parses the target has no call for, noted while the query is written: strict, it is refused.
WRITER_NOTED = [
    ("snowflake", "sqlite", "SELECT TO_DATE(s, 'YYYY-MM-DD')", "SELECT STR_TO_DATE(s, '%Y-%m-%d')",
     "parsing a date by a format"),
    ("snowflake", "sqlite", "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS')",
     "SELECT STR_TO_TIME(s, '%Y-%m-%d %H:%M:%S')", "parsing a timestamp by a format"),
    ("mysql", "clickhouse", "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i')", "SELECT STR_TO_TIME(s, '%Y-%m-%d %H:%M')",
     "parsing a timestamp by a format"),
    ("mysql", "cockroachdb", "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i')", "SELECT STR_TO_TIME(s, '%Y-%m-%d %H:%M')",
     "parsing a timestamp by a format"),
    ("spark", "sqlite", "SELECT TO_DATE(s, 'dd/MM/yyyy')", "SELECT STR_TO_DATE(s, '%d/%m/%Y')",
     "parsing a date by a format"),
]


@pytest.mark.parametrize("source, target, sql, nearest, feature", WRITER_NOTED)
def test_a_parse_the_target_lacks_is_noted(m, source, target, sql, nearest, feature):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, source, target) == [nearest]
    assert [str(w.message) for w in caught] == [f"{feature} is not supported in {target}"]
    with pytest.raises(Exception, match=f"^Generation error: {feature} is not supported in {target}$"):
        m.transpile(sql, source, target, unsupported_level="raise")


def test_notes_of_one_statement_are_listed_together(m):
    sql = "SELECT RAND(1), TRY_CAST(x AS INT), CURRENT_TIMESTAMP(3)"
    assert written("generic", "drill", sql, "raise") == (
        "!Unsupported: TRY_CAST (CAST does not give NULL for values it cannot convert); CURRENT_TIMESTAMP with a precision "
        "is not supported in drill")
    assert written("generic", "drill", sql, "immediate") == (
        "!Unsupported: TRY_CAST (CAST does not give NULL for values it cannot convert); ... and 1 more is not supported in drill")
    assert written("generic", "drill", "SELECT TRY_CAST(x AS INT); SELECT CURRENT_TIMESTAMP(3)", "raise").startswith(
        "!Unsupported: TRY_CAST")
