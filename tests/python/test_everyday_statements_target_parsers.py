"""Everyday statements of the main source dialects (queries, DML and DDL) written into
PostgreSQL and DuckDB: every text written without a note is taken by the target's own parser.
A form a target lacks is noted, never written as read. The mended forms that run where the
source is an engine give the source's rows there.

Run as a script, it prints per target how many texts the parser took, rejected, and how many
were noted or refused, and lists the rejected ones:

    PYTHONPATH=build/binding python tests/python/test_everyday_statements_target_parsers.py
"""

import os
import re
import sys
import warnings

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from engines import target_parsers  # noqa: E402

TARGETS = ["postgres", "duckdb"]
# The targets whose own parser judges every text written without a note.
ORACLE_TARGETS = TARGETS + ["mysql", "sqlite"]

CASES = [
    ("tsql", "SELECT TOP 10 a, b FROM dbo.t WHERE c > 1 ORDER BY a"),
    ("tsql", "SELECT a, ISNULL(b, 0) AS b, LEN(c) FROM t WITH (NOLOCK)"),
    ("tsql", "SELECT DATEADD(day, 1, d), DATEDIFF(day, d, e), GETDATE() FROM t"),
    ("tsql", "SELECT CONVERT(VARCHAR(10), d, 120) FROM t"),
    ("tsql", "SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1"),
    ("tsql", "SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"),
    ("tsql", "SELECT IIF(a > 1, 'x', 'y'), CHARINDEX('a', b), SUBSTRING(b, 1, 2) FROM t"),
    ("tsql", "SELECT [a b], [c] FROM [dbo].[t]"),
    ("tsql", "WITH c AS (SELECT a FROM t) SELECT * FROM c"),
    ("tsql", "INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y')"),
    ("tsql", "UPDATE t SET a = 1 WHERE b = 2"),
    ("tsql", "DELETE FROM t WHERE a = 1"),
    ("tsql", "CREATE TABLE t (id INT IDENTITY(1,1) PRIMARY KEY, name NVARCHAR(100) NOT NULL, created DATETIME2 DEFAULT GETDATE())"),
    ("tsql", "CREATE TABLE t (a INT, b BIT, c MONEY, d UNIQUEIDENTIFIER, e VARBINARY(MAX), f NVARCHAR(MAX))"),
    ("tsql", "ALTER TABLE t ADD c INT"),
    ("tsql", "DROP TABLE IF EXISTS t"),
    ("tsql", "CREATE INDEX ix ON t (a, b)"),
    ("tsql", "CREATE VIEW v AS SELECT a FROM t"),
    ("tsql", "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) FROM t"),
    ("tsql", "SELECT CAST(a AS DECIMAL(10, 2)), TRY_CAST(b AS INT) FROM t"),
    ("tsql", "SELECT a + '_' + b FROM t"),
    ("tsql", "SELECT STRING_AGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t"),
    ("tsql", "SELECT * FROM t1 CROSS APPLY (SELECT TOP 1 * FROM t2 WHERE t2.id = t1.id) x"),
    ("tsql", "SELECT a INTO #tmp FROM t"),
    ("tsql", "TRUNCATE TABLE t"),
    ("tsql", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.a = s.a WHEN NOT MATCHED THEN INSERT (id, a) VALUES (s.id, s.a);"),
    ("tsql", "SELECT DISTINCT a FROM t WHERE b IN (SELECT b FROM u) AND c LIKE 'x%'"),
    ("tsql", "SELECT YEAR(d), MONTH(d), DAY(d), EOMONTH(d) FROM t"),
    ("tsql", "SELECT NEWID(), SYSDATETIME(), @@ROWCOUNT"),
    ("tsql", "CREATE TABLE t (a DATETIMEOFFSET, b SMALLDATETIME, c TINYINT, d NCHAR(5), e REAL, f FLOAT(24), g DECIMAL(18,4), h IMAGE, i TEXT, j NTEXT)"),
    ("tsql", "SELECT a, SUM(b) OVER (PARTITION BY c ORDER BY d ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t"),
    ("tsql", "SELECT CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 'z' END FROM t"),
    ("tsql", "SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.id = t.id)"),
    ("tsql", "SELECT a FROM t UNION ALL SELECT a FROM u"),
    ("tsql", "SELECT a FROM t EXCEPT SELECT a FROM u"),
    ("tsql", "SELECT LEFT(a, 3), RIGHT(a, 2), LTRIM(RTRIM(a)), UPPER(a), REPLACE(a, 'x', 'y') FROM t"),
    ("tsql", "SELECT COALESCE(a, b, 0), NULLIF(a, 0) FROM t"),
    ("tsql", "SELECT FORMAT(d, 'yyyy-MM-dd'), DATEPART(year, d), DATENAME(month, d) FROM t"),
    ("tsql", "BEGIN TRANSACTION"),
    ("tsql", "COMMIT"),
    ("tsql", "CREATE TABLE t (id INT NOT NULL, CONSTRAINT pk_t PRIMARY KEY (id), CONSTRAINT fk FOREIGN KEY (id) REFERENCES u (id))"),
    ("tsql", "CREATE TABLE #tmp (a INT)"),
    ("tsql", "DROP VIEW IF EXISTS v"),
    ("tsql", "ALTER TABLE t DROP COLUMN c"),
    ("tsql", "ALTER TABLE t ALTER COLUMN c BIGINT"),
    ("tsql", "EXEC sp_rename 't', 'u'"),
    ("tsql", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a"),
    ("tsql", "SELECT a FROM t ORDER BY a DESC"),
    ("tsql", "UPDATE t SET a = u.a FROM t JOIN u ON t.id = u.id"),
    ("tsql", "DELETE t FROM t JOIN u ON t.id = u.id"),
    ("tsql", "INSERT INTO t SELECT * FROM u"),
    ("tsql", "SELECT CAST(GETDATE() AS DATE), SYSUTCDATETIME()"),
    ("tsql", "DECLARE @x INT = 1"),
    ("tsql", "SELECT ROUND(a, 2), CEILING(a), FLOOR(a), ABS(a), POWER(a, 2), SQRT(a) FROM t"),
    ("tsql", "SELECT STRING_SPLIT('a,b', ',')"),
    ("tsql", "SELECT a FROM t WHERE b BETWEEN 1 AND 10 AND c IS NOT NULL"),
    ("tsql", "CREATE PROCEDURE p AS SELECT 1"),
    ("tsql", "SELECT a FROM t OPTION (RECOMPILE)"),
    ("tsql", "SELECT a, LAG(a) OVER (ORDER BY b), LEAD(a, 2, 0) OVER (ORDER BY b), FIRST_VALUE(a) OVER (ORDER BY b) FROM t"),
    ("tsql", "CREATE UNIQUE NONCLUSTERED INDEX ix ON t (a) INCLUDE (b)"),
    ("mysql", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("mysql", "SELECT `a`, IFNULL(b, 0), CONCAT(a, b), DATE_FORMAT(d, '%Y-%m-%d') FROM `t`"),
    ("mysql", "SELECT a FROM t LIMIT 5, 10"),
    ("mysql", "SELECT GROUP_CONCAT(a ORDER BY a SEPARATOR ';') FROM t GROUP BY b"),
    ("mysql", "INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE b = VALUES(b)"),
    ("mysql", "INSERT IGNORE INTO t (a) VALUES (1)"),
    ("mysql", "REPLACE INTO t (a) VALUES (1)"),
    ("mysql", "UPDATE t SET a = 1 WHERE b = 2 LIMIT 1"),
    ("mysql", "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 1"),
    ("mysql", "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100) NOT NULL, created TIMESTAMP DEFAULT CURRENT_TIMESTAMP) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
    ("mysql", "CREATE TABLE t (a TINYINT UNSIGNED, b MEDIUMINT, c DOUBLE, d DATETIME, e ENUM('x', 'y'), f JSON, g BLOB, h LONGTEXT, i DECIMAL(10,2), j BIT(1), k YEAR)"),
    ("mysql", "CREATE TABLE t (a INT, KEY idx_a (a), UNIQUE KEY uk (a))"),
    ("mysql", "ALTER TABLE t ADD COLUMN c INT AFTER b"),
    ("mysql", "ALTER TABLE t MODIFY COLUMN c BIGINT"),
    ("mysql", "CREATE INDEX idx ON t (a(10))"),
    ("mysql", "SELECT * FROM t1 STRAIGHT_JOIN t2 ON t1.id = t2.id"),
    ("mysql", "SELECT IF(a > 1, 'x', 'y'), NOW(), CURDATE(), UNIX_TIMESTAMP(), DATEDIFF(d, e) FROM t"),
    ("mysql", "SELECT a FROM t WHERE b REGEXP '^x'"),
    ("mysql", "SELECT SQL_CALC_FOUND_ROWS a FROM t"),
    ("mysql", "SELECT a DIV 2, a MOD 3, a XOR b FROM t"),
    ("mysql", "SELECT CAST(a AS UNSIGNED), CAST(b AS CHAR), CONVERT(c, SIGNED) FROM t"),
    ("mysql", "SELECT * FROM t FOR UPDATE"),
    ("mysql", "SELECT a, b FROM t1 JOIN t2 USING (id)"),
    ("mysql", "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p0 VALUES LESS THAN (10))"),
    ("mysql", "SELECT STR_TO_DATE(a, '%Y-%m-%d'), DATE_ADD(d, INTERVAL 1 DAY), LAST_DAY(d) FROM t"),
    ("mysql", "DROP TABLE IF EXISTS t1, t2"),
    ("mysql", "SELECT a FROM t WHERE MATCH(b) AGAINST ('x')"),
    ("mysql", "CREATE TABLE t (a INT COMMENT 'c') COMMENT='t'"),
    ("mysql", "SELECT a, COUNT(DISTINCT b) FROM t GROUP BY a ORDER BY 2 DESC"),
    ("mysql", "SELECT a FROM t WHERE b IN (1, 2, 3) AND c NOT LIKE '%x%'"),
    ("mysql", "SELECT * FROM t1 LEFT JOIN t2 ON t1.id = t2.id WHERE t2.id IS NULL"),
    ("mysql", "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY c DESC) AS rn FROM t"),
    ("mysql", "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT * FROM r"),
    ("mysql", "SELECT LPAD(a, 5, '0'), LOCATE('x', a), SUBSTRING_INDEX(a, '.', 1), CHAR_LENGTH(a) FROM t"),
    ("mysql", "SELECT YEAR(d), MONTH(d), DAYOFWEEK(d), WEEK(d), DATE(d), TIME(d), HOUR(d) FROM t"),
    ("mysql", "SELECT TIMESTAMPDIFF(DAY, d, e), DATE_SUB(d, INTERVAL 1 MONTH) FROM t"),
    ("mysql", "SELECT JSON_EXTRACT(j, '$.a'), JSON_UNQUOTE(JSON_EXTRACT(j, '$.b')), j->>'$.c' FROM t"),
    ("mysql", "SELECT GREATEST(a, b), LEAST(a, b), ROUND(a, 1), TRUNCATE(a, 1) FROM t"),
    ("mysql", "SELECT CASE a WHEN 1 THEN 'x' ELSE 'y' END FROM t"),
    ("mysql", "CREATE TABLE t (id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT, a VARCHAR(50) DEFAULT 'x', PRIMARY KEY (id)) ENGINE=InnoDB"),
    ("mysql", "CREATE TABLE IF NOT EXISTS t LIKE u"),
    ("mysql", "DROP INDEX idx ON t"),
    ("mysql", "ALTER TABLE t ADD INDEX idx (a)"),
    ("mysql", "ALTER TABLE t RENAME TO u"),
    ("mysql", "TRUNCATE TABLE t"),
    ("mysql", "INSERT INTO t (a) SELECT a FROM u WHERE b > 1"),
    ("mysql", "UPDATE t JOIN u ON t.id = u.id SET t.a = u.a"),
    ("mysql", "DELETE t FROM t JOIN u ON t.id = u.id WHERE u.b = 1"),
    ("mysql", "START TRANSACTION"),
    ("mysql", "SELECT a FROM t LOCK IN SHARE MODE"),
    ("mysql", "SELECT @a := 1"),
    ("mysql", "SET @x = 1"),
    ("mysql", "SELECT a FROM t USE INDEX (idx) WHERE b = 1"),
    ("mysql", "SELECT HEX(a), MD5(a), SHA1(a), UUID() FROM t"),
    ("mysql", "SELECT SUM(CASE WHEN a > 0 THEN 1 ELSE 0 END) FROM t"),
    ("mysql", "SELECT CONVERT_TZ(d, 'UTC', 'America/New_York'), FROM_UNIXTIME(a), UTC_TIMESTAMP() FROM t"),
    ("snowflake", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("snowflake", "SELECT IFF(a > 1, 'x', 'y'), NVL(b, 0), ZEROIFNULL(c), DATEADD(day, 1, d), DATEDIFF(day, d, e) FROM t"),
    ("snowflake", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) = 1"),
    ("snowflake", "SELECT v:a.b::string, v['c'] FROM t"),
    ("snowflake", "SELECT f.value FROM t, LATERAL FLATTEN(input => t.arr) f"),
    ("snowflake", "SELECT TO_DATE(a), TO_TIMESTAMP(b), TO_CHAR(d, 'YYYY-MM-DD'), TRY_TO_NUMBER(c) FROM t"),
    ("snowflake", "SELECT ARRAY_AGG(a) WITHIN GROUP (ORDER BY a), LISTAGG(b, ',') FROM t"),
    ("snowflake", "CREATE TABLE t (id NUMBER(38,0) AUTOINCREMENT, name VARCHAR(100), v VARIANT, o OBJECT, a ARRAY, ts TIMESTAMP_NTZ, tz TIMESTAMP_TZ)"),
    ("snowflake", "CREATE OR REPLACE TABLE t AS SELECT * FROM u"),
    ("snowflake", "CREATE TRANSIENT TABLE t (a INT)"),
    ("snowflake", "CREATE TABLE t (a INT) CLUSTER BY (a)"),
    ("snowflake", "INSERT INTO t SELECT * FROM u"),
    ("snowflake", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a WHEN NOT MATCHED THEN INSERT (id, a) VALUES (s.id, s.a)"),
    ("snowflake", "SELECT * FROM t SAMPLE (10)"),
    ("snowflake", "SELECT a FROM t WHERE b ILIKE 'x%' AND c RLIKE 'y'"),
    ("snowflake", "SELECT DATE_TRUNC('month', d), LAST_DAY(d), DAYNAME(d) FROM t"),
    ("snowflake", "SELECT SPLIT_PART(a, ',', 1), REGEXP_SUBSTR(a, 'x'), CONTAINS(a, 'x') FROM t"),
    ("snowflake", "ALTER TABLE t ADD COLUMN c INT"),
    ("snowflake", "CREATE VIEW v AS SELECT a FROM t"),
    ("snowflake", "SELECT * FROM db.sch.t"),
    ("snowflake", "SELECT $1, $2 FROM t"),
    ("snowflake", "SELECT a FROM t GROUP BY ALL"),
    ("snowflake", "SELECT OBJECT_CONSTRUCT('a', 1), ARRAY_CONSTRUCT(1, 2), PARSE_JSON(s) FROM t"),
    ("snowflake", "DELETE FROM t USING u WHERE t.id = u.id"),
    ("snowflake", "UPDATE t SET a = u.a FROM u WHERE t.id = u.id"),
    ("snowflake", "SELECT a, b FROM t WHERE c IN (SELECT c FROM u)"),
    ("snowflake", "SELECT a, RANK() OVER (ORDER BY b) FROM t"),
    ("snowflake", "WITH x AS (SELECT 1 AS a) SELECT * FROM x"),
    ("snowflake", "SELECT COUNT_IF(a > 1), MEDIAN(b), APPROX_COUNT_DISTINCT(c) FROM t"),
    ("snowflake", "SELECT CURRENT_TIMESTAMP(), CURRENT_DATE(), SYSDATE() FROM t"),
    ("snowflake", "SELECT TRY_CAST(a AS INT), a::VARCHAR, TO_VARCHAR(d, 'YYYY') FROM t"),
    ("snowflake", "SELECT DATE_PART('year', d), EXTRACT(month FROM d), TIMESTAMPADD(hour, 1, ts) FROM t"),
    ("snowflake", "SELECT ARRAY_SIZE(a), ARRAY_CONTAINS(1::VARIANT, a), GET(a, 0) FROM t"),
    ("snowflake", "SELECT STARTSWITH(a, 'x'), ENDSWITH(a, 'y'), LEFT(a, 2), CHARINDEX('x', a) FROM t"),
    ("snowflake", "CREATE TABLE t (a INT NOT NULL DEFAULT 0, b STRING, c TIMESTAMP_LTZ, d BOOLEAN, e FLOAT, f NUMBER(10,2))"),
    ("snowflake", "CREATE OR REPLACE VIEW v AS SELECT a FROM t"),
    ("snowflake", "CREATE SCHEMA IF NOT EXISTS s"),
    ("snowflake", "DROP TABLE IF EXISTS t"),
    ("snowflake", "TRUNCATE TABLE IF EXISTS t"),
    ("snowflake", "INSERT INTO t (a, b) VALUES (1, 'x')"),
    ("snowflake", "INSERT OVERWRITE INTO t SELECT * FROM u"),
    ("snowflake", "COPY INTO t FROM @stage"),
    ("snowflake", "SHOW TABLES"),
    ("snowflake", "USE WAREHOUSE w"),
    ("snowflake", "SELECT * FROM t AT (TIMESTAMP => '2024-01-01'::TIMESTAMP)"),
    ("snowflake", "SELECT IFNULL(a, 0), NULLIFZERO(b), DIV0(a, b), SQUARE(a) FROM t"),
    ("snowflake", "SELECT a FROM t ORDER BY a NULLS LAST LIMIT 10 OFFSET 5"),
    ("snowflake", "SELECT a FROM t WHERE a LIKE ANY ('x%', 'y%')"),
    ("snowflake", "ALTER TABLE t RENAME COLUMN a TO b"),
    ("snowflake", "SELECT REGEXP_REPLACE(a, 'x', 'y'), REGEXP_LIKE(a, 'x'), REGEXP_COUNT(a, 'x') FROM t"),
    ("bigquery", "SELECT a, b FROM `proj.ds.t` WHERE c > 1 ORDER BY a LIMIT 10"),
    ("bigquery", "SELECT * FROM ds.t"),
    ("bigquery", "SELECT SAFE_DIVIDE(a, b), IFNULL(c, 0), DATE_ADD(d, INTERVAL 1 DAY), DATE_DIFF(d, e, DAY), FORMAT_DATE('%Y', d) FROM t"),
    ("bigquery", "SELECT * EXCEPT (a) FROM t"),
    ("bigquery", "SELECT x FROM t, UNNEST(arr) AS x"),
    ("bigquery", "SELECT ARRAY_AGG(a ORDER BY b LIMIT 10), STRING_AGG(c, ',') FROM t"),
    ("bigquery", "SELECT STRUCT(1 AS a, 'x' AS b), [1, 2, 3] FROM t"),
    ("bigquery", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) = 1"),
    ("bigquery", "SELECT CAST(a AS INT64), CAST(b AS STRING), CAST(c AS FLOAT64), CAST(d AS NUMERIC), SAFE_CAST(e AS BOOL) FROM t"),
    ("bigquery", "SELECT TIMESTAMP_TRUNC(ts, HOUR), EXTRACT(DAYOFWEEK FROM d), CURRENT_TIMESTAMP() FROM t"),
    ("bigquery", "CREATE TABLE ds.t (a INT64, b STRING, c ARRAY<INT64>, d STRUCT<x INT64, y STRING>, e TIMESTAMP, f NUMERIC, g BYTES) PARTITION BY DATE(e) CLUSTER BY a"),
    ("bigquery", "CREATE OR REPLACE TABLE ds.t AS SELECT * FROM ds.u"),
    ("bigquery", "INSERT INTO ds.t (a, b) VALUES (1, 'x')"),
    ("bigquery", "MERGE ds.t T USING ds.s S ON T.id = S.id WHEN MATCHED THEN UPDATE SET a = S.a WHEN NOT MATCHED THEN INSERT (id, a) VALUES (S.id, S.a)"),
    ("bigquery", "DELETE FROM ds.t WHERE a = 1"),
    ("bigquery", "UPDATE ds.t SET a = 1 WHERE TRUE"),
    ("bigquery", "SELECT REGEXP_CONTAINS(a, r'x\\d'), REGEXP_EXTRACT(a, r'(\\d+)'), SPLIT(a, ',') FROM t"),
    ("bigquery", "SELECT GENERATE_ARRAY(1, 10), GENERATE_DATE_ARRAY('2020-01-01', '2020-02-01') FROM t"),
    ("bigquery", "SELECT COUNTIF(a > 1), LOGICAL_AND(b), APPROX_COUNT_DISTINCT(c) FROM t"),
    ("bigquery", "SELECT * FROM `proj`.ds.t"),
    ("bigquery", "WITH x AS (SELECT 1 AS a) SELECT * FROM x"),
    ("bigquery", "SELECT arr[OFFSET(0)], arr[SAFE_OFFSET(1)] FROM t"),
    ("bigquery", "SELECT a, COUNT(*) AS n FROM t GROUP BY a HAVING n > 1"),
    ("bigquery", "SELECT DATE_TRUNC(d, MONTH), DATE_SUB(d, INTERVAL 1 DAY), LAST_DAY(d), EXTRACT(YEAR FROM d) FROM t"),
    ("bigquery", "SELECT PARSE_DATE('%Y%m%d', s), FORMAT_TIMESTAMP('%Y', ts), UNIX_SECONDS(ts), TIMESTAMP_SECONDS(a) FROM t"),
    ("bigquery", "SELECT IF(a > 1, 'x', 'y'), COALESCE(a, 0), IFNULL(b, 'z') FROM t"),
    ("bigquery", "SELECT CONCAT(a, b), LENGTH(a), LOWER(a), TRIM(a), SUBSTR(a, 2, 3), STARTS_WITH(a, 'x') FROM t"),
    ("bigquery", "SELECT a, ROW_NUMBER() OVER w FROM t WINDOW w AS (PARTITION BY b ORDER BY c)"),
    ("bigquery", "SELECT * FROM t WHERE d BETWEEN '2024-01-01' AND '2024-12-31'"),
    ("bigquery", "SELECT ARRAY_LENGTH(arr), ARRAY_TO_STRING(arr, ','), ARRAY_CONCAT(a1, a2) FROM t"),
    ("bigquery", "SELECT (SELECT COUNT(*) FROM UNNEST(arr) AS x WHERE x > 1) FROM t"),
    ("bigquery", "SELECT * FROM t LEFT JOIN UNNEST(arr) AS x"),
    ("bigquery", "SELECT JSON_EXTRACT_SCALAR(j, '$.a'), JSON_VALUE(j, '$.b'), TO_JSON_STRING(s) FROM t"),
    ("bigquery", "SELECT a FROM t TABLESAMPLE SYSTEM (10 PERCENT)"),
    ("bigquery", "SELECT * FROM t FOR SYSTEM_TIME AS OF TIMESTAMP '2024-01-01'"),
    ("bigquery", "CREATE TEMP TABLE x AS SELECT 1 AS a"),
    ("bigquery", "CREATE VIEW ds.v AS SELECT a FROM ds.t"),
    ("bigquery", "DROP TABLE IF EXISTS ds.t"),
    ("bigquery", "ALTER TABLE ds.t ADD COLUMN c STRING"),
    ("bigquery", "INSERT ds.t (a) VALUES (1)"),
    ("bigquery", "SELECT CURRENT_DATE(), CURRENT_DATETIME(), DATETIME_DIFF(a, b, HOUR) FROM t"),
    ("bigquery", "SELECT a FROM t ORDER BY a DESC LIMIT 5 OFFSET 2"),
    ("bigquery", "SELECT ANY_VALUE(a), MAX(b), MIN(c), AVG(d) FROM t"),
    ("bigquery", "DECLARE x INT64 DEFAULT 1"),
    ("bigquery", "SELECT CAST(a AS DATE), CAST(b AS TIMESTAMP), CAST(c AS DATETIME) FROM t"),
    ("spark", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("spark", "SELECT NVL(a, 0), IF(b > 1, 'x', 'y'), DATE_ADD(d, 1), DATEDIFF(d, e), DATE_FORMAT(d, 'yyyy-MM-dd') FROM t"),
    ("spark", "SELECT col FROM t LATERAL VIEW EXPLODE(arr) x"),
    ("spark", "SELECT pos, col FROM t LATERAL VIEW POSEXPLODE(arr) x"),
    ("spark", "SELECT key, value FROM t LATERAL VIEW EXPLODE(m) x"),
    ("spark", "SELECT COLLECT_LIST(a), COLLECT_SET(b), SIZE(arr), ARRAY_CONTAINS(arr, 1) FROM t GROUP BY c"),
    ("spark", "CREATE TABLE t (a INT, b STRING, c ARRAY<INT>, d MAP<STRING, INT>, e STRUCT<x: INT>) USING PARQUET PARTITIONED BY (a)"),
    ("spark", "CREATE TABLE t (a INT) USING DELTA LOCATION '/x'"),
    ("spark", "INSERT OVERWRITE TABLE t SELECT * FROM u"),
    ("spark", "INSERT INTO t PARTITION (p = 1) SELECT a FROM u"),
    ("spark", "SELECT /*+ BROADCAST(u) */ * FROM t JOIN u ON t.id = u.id"),
    ("spark", "SELECT a FROM t DISTRIBUTE BY a SORT BY b"),
    ("spark", "SELECT CAST(a AS STRING), CAST(b AS BIGINT), CAST(c AS DOUBLE) FROM t"),
    ("spark", "SELECT a, b FROM t LEFT ANTI JOIN u ON t.id = u.id"),
    ("spark", "SELECT a FROM t LEFT SEMI JOIN u ON t.id = u.id"),
    ("spark", "SELECT TRANSFORM(arr, x -> x + 1), FILTER(arr, x -> x > 1) FROM t"),
    ("spark", "SELECT FROM_UNIXTIME(a), UNIX_TIMESTAMP(b), TO_DATE(c), CURRENT_DATE() FROM t"),
    ("spark", "SELECT CONCAT_WS(',', a, b), SUBSTR(a, 1, 2), REGEXP_EXTRACT(a, '(x)', 1) FROM t"),
    ("spark", "CREATE OR REPLACE TEMPORARY VIEW v AS SELECT * FROM t"),
    ("spark", "SELECT * FROM t TABLESAMPLE (10 PERCENT)"),
    ("spark", "SELECT a FROM t CLUSTER BY a"),
    ("spark", "SELECT STRUCT(a, b), NAMED_STRUCT('x', a), MAP('k', a), ARRAY(a, b) FROM t"),
    ("spark", "SELECT `a`, `b c` FROM `db`.`t`"),
    ("spark", "SELECT a FROM VALUES (1), (2) AS v(a)"),
    ("spark", "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP"),
    ("spark", "SELECT a, FIRST(b), LAST(c) FROM t GROUP BY a"),
    ("spark", "SELECT a FROM t WHERE b RLIKE '^x'"),
    ("spark", "SELECT a, PERCENTILE_APPROX(b, 0.5), APPROX_COUNT_DISTINCT(c) FROM t GROUP BY a"),
    ("spark", "SELECT DATE_TRUNC('MONTH', d), TRUNC(d, 'MM'), ADD_MONTHS(d, 1), LAST_DAY(d), DAYOFWEEK(d) FROM t"),
    ("spark", "SELECT CAST(a AS DATE), TO_TIMESTAMP(b, 'yyyy-MM-dd HH:mm:ss'), UNIX_TIMESTAMP() FROM t"),
    ("spark", "SELECT SPLIT(a, ','), SIZE(SPLIT(a, ',')), ELEMENT_AT(arr, 1), arr[0] FROM t"),
    ("spark", "SELECT NVL2(a, 1, 0), COALESCE(a, 0), IFNULL(a, 0), NULLIF(a, 0) FROM t"),
    ("spark", "SELECT a FROM t ORDER BY a NULLS LAST"),
    ("spark", "SELECT ROUND(a, 2), BROUND(a, 2), FLOOR(a), CEIL(a), MOD(a, 3), PMOD(a, 3) FROM t"),
    ("spark", "CREATE TABLE t (a INT, b STRING) PARTITIONED BY (c STRING) STORED AS PARQUET"),
    ("spark", "CREATE TABLE IF NOT EXISTS t AS SELECT * FROM u"),
    ("spark", "CREATE VIEW v AS SELECT a FROM t"),
    ("spark", "DROP TABLE IF EXISTS t"),
    ("spark", "ALTER TABLE t ADD COLUMNS (c INT)"),
    ("spark", "INSERT INTO TABLE t SELECT * FROM u"),
    ("spark", "SELECT /*+ REPARTITION(4) */ a FROM t"),
    ("spark", "CACHE TABLE t"),
    ("spark", "SELECT a FROM t WHERE b <=> c"),
    ("spark", "SELECT MAP_KEYS(m), MAP_VALUES(m), EXPLODE(arr) FROM t"),
    ("spark", "SELECT STRUCT(a AS x).x FROM t"),
    ("spark", "SELECT CONCAT(a, b), LENGTH(a), INITCAP(a), REVERSE(a), REPEAT(a, 2) FROM t"),
    ("spark", "SELECT a, LAG(b, 1) OVER (PARTITION BY c ORDER BY d) FROM t"),
    ("spark", "SELECT * FROM t1 FULL OUTER JOIN t2 ON t1.id = t2.id"),
    ("spark", "SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1"),
    ("oracle", "SELECT a, b FROM t WHERE c > 1 ORDER BY a FETCH FIRST 10 ROWS ONLY"),
    ("oracle", "SELECT NVL(a, 0), NVL2(a, 1, 2), DECODE(b, 1, 'x', 'y'), SYSDATE FROM dual"),
    ("oracle", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_DATE(s, 'YYYY-MM-DD'), TRUNC(d), ADD_MONTHS(d, 1), MONTHS_BETWEEN(d, e) FROM t"),
    ("oracle", "SELECT a FROM t WHERE ROWNUM <= 10"),
    ("oracle", "SELECT a || b, SUBSTR(a, 1, 2), INSTR(a, 'x'), LENGTH(a) FROM t"),
    ("oracle", "SELECT * FROM t1, t2 WHERE t1.id = t2.id(+)"),
    ("oracle", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t"),
    ("oracle", "CREATE TABLE t (id NUMBER(10) PRIMARY KEY, name VARCHAR2(100) NOT NULL, d DATE, c CLOB, b BLOB, n NUMBER, f BINARY_DOUBLE, ts TIMESTAMP WITH TIME ZONE)"),
    ("oracle", "CREATE TABLE t (id NUMBER GENERATED BY DEFAULT AS IDENTITY, a RAW(16))"),
    ("oracle", "INSERT INTO t (a, b) VALUES (1, 'x')"),
    ("oracle", "UPDATE t SET a = 1 WHERE b = 2"),
    ("oracle", "DELETE FROM t WHERE a = 1"),
    ("oracle", "MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.a = s.a WHEN NOT MATCHED THEN INSERT (id, a) VALUES (s.id, s.a)"),
    ("oracle", "SELECT a FROM t START WITH p IS NULL CONNECT BY PRIOR id = p"),
    ("oracle", "SELECT s.NEXTVAL FROM dual"),
    ("oracle", "CREATE SEQUENCE s START WITH 1 INCREMENT BY 1"),
    ("oracle", "SELECT a FROM t MINUS SELECT a FROM u"),
    ("oracle", "SELECT CAST(a AS NUMBER(10, 2)), TO_NUMBER(b) FROM t"),
    ("oracle", "ALTER TABLE t ADD (c NUMBER)"),
    ("oracle", "CREATE INDEX ix ON t (a)"),
    ("oracle", "SELECT * FROM t FOR UPDATE NOWAIT"),
    ("oracle", "SELECT REGEXP_SUBSTR(a, 'x'), REGEXP_REPLACE(a, 'x', 'y') FROM t"),
    ("oracle", "SELECT a FROM t WHERE b = :x"),
    ("oracle", "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) FROM t"),
    ("oracle", "SELECT LPAD(a, 5, '0'), RPAD(a, 5), TRIM(a), UPPER(a), INITCAP(a) FROM t"),
    ("oracle", "SELECT CASE WHEN a IS NULL THEN 0 ELSE a END FROM t"),
    ("oracle", "SELECT a FROM t1 LEFT OUTER JOIN t2 ON t1.id = t2.id"),
    ("oracle", "WITH x AS (SELECT 1 AS a FROM dual) SELECT a FROM x"),
    ("oracle", "SELECT EXTRACT(YEAR FROM d), LAST_DAY(d), NEXT_DAY(d, 'MONDAY'), SYSTIMESTAMP FROM t"),
    ("oracle", "SELECT COUNT(*) FROM t GROUP BY ROLLUP (a, b)"),
    ("oracle", "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"),
    ("oracle", "SELECT TO_CHAR(n, '999.99'), ROUND(n, 2), TRUNC(n), MOD(n, 3) FROM t"),
    ("oracle", "CREATE TABLE t (a NUMBER(5) DEFAULT 0 NOT NULL, b VARCHAR2(20 CHAR), c DATE DEFAULT SYSDATE)"),
    ("oracle", "CREATE OR REPLACE VIEW v AS SELECT a FROM t"),
    ("oracle", "DROP TABLE t PURGE"),
    ("oracle", "TRUNCATE TABLE t"),
    ("oracle", "COMMENT ON COLUMN t.a IS 'x'"),
    ("oracle", "INSERT INTO t SELECT * FROM u"),
    ("oracle", "SELECT * FROM t SAMPLE (10)"),
    ("oracle", "SELECT a FROM t WHERE REGEXP_LIKE(a, '^x')"),
    ("oracle", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) OVER (PARTITION BY b) FROM t"),
    ("oracle", "SELECT a, RATIO_TO_REPORT(b) OVER () FROM t"),
    ("oracle", "SELECT NVL(a, 'x') || '-' || b FROM t"),
    ("oracle", "ALTER TABLE t RENAME COLUMN a TO b"),
    ("oracle", "SELECT a FROM t WHERE d > SYSDATE - 7"),
    ("oracle", "SELECT CAST(a AS VARCHAR2(10)), TO_NUMBER('12.5'), TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS') FROM t"),
    ("clickhouse", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("clickhouse", "SELECT count(), uniq(a), uniqExact(b), groupArray(c), any(d) FROM t GROUP BY e"),
    ("clickhouse", "SELECT toDate(a), toStartOfMonth(d), toYYYYMM(d), dateDiff('day', d, e), now() FROM t"),
    ("clickhouse", "SELECT arrayJoin(arr) FROM t"),
    ("clickhouse", "SELECT a FROM t ARRAY JOIN arr AS a"),
    ("clickhouse", "SELECT if(a > 1, 'x', 'y'), multiIf(a = 1, 'a', a = 2, 'b', 'c') FROM t"),
    ("clickhouse", "SELECT a FROM t FINAL"),
    ("clickhouse", "SELECT a FROM t LIMIT 1 BY b"),
    ("clickhouse", "SELECT toString(a), toInt64(b), toFloat64(c), CAST(d AS String) FROM t"),
    ("clickhouse", "CREATE TABLE t (a UInt32, b String, c DateTime, d Nullable(Int64), e Array(String), f LowCardinality(String)) ENGINE = MergeTree ORDER BY a"),
    ("clickhouse", "INSERT INTO t (a, b) VALUES (1, 'x')"),
    ("clickhouse", "SELECT a FROM t SAMPLE 0.1"),
    ("clickhouse", "SELECT quantile(0.5)(a), argMax(a, b) FROM t"),
    ("clickhouse", "SELECT a FROM t WHERE b GLOBAL IN (SELECT b FROM u)"),
    ("clickhouse", "SELECT a FROM t PREWHERE b = 1"),
    ("clickhouse", "SELECT * FROM t SETTINGS max_threads = 1"),
    ("clickhouse", "SELECT countIf(a > 1), sumIf(b, c > 1) FROM t"),
    ("clickhouse", "ALTER TABLE t DELETE WHERE a = 1"),
    ("clickhouse", "ALTER TABLE t UPDATE a = 1 WHERE b = 2"),
    ("clickhouse", "SELECT a FROM t WITH TOTALS"),
    ("clickhouse", "SELECT a FROM t FORMAT JSON"),
    ("clickhouse", "SELECT a, count() AS c FROM t GROUP BY a ORDER BY c DESC LIMIT 10"),
    ("clickhouse", "SELECT toYear(d), toMonth(d), toDayOfWeek(d), toHour(ts), toStartOfHour(ts), toStartOfDay(ts) FROM t"),
    ("clickhouse", "SELECT length(s), lower(s), upper(s), substring(s, 1, 2), position(s, 'x'), concat(a, b) FROM t"),
    ("clickhouse", "SELECT sum(a), avg(b), min(c), max(d), uniqCombined(e) FROM t"),
    ("clickhouse", "SELECT a FROM t WHERE has(arr, 1)"),
    ("clickhouse", "SELECT arrayElement(arr, 1), arr[1], length(arr), arrayMap(x -> x * 2, arr) FROM t"),
    ("clickhouse", "SELECT a FROM t WHERE d >= today() - 7"),
    ("clickhouse", "SELECT formatDateTime(ts, '%Y-%m-%d'), parseDateTimeBestEffort(s) FROM t"),
    ("clickhouse", "SELECT ifNull(a, 0), nullIf(a, 0), coalesce(a, b) FROM t"),
    ("clickhouse", "SELECT a FROM t ORDER BY a WITH FILL"),
    ("clickhouse", "SELECT * FROM t LIMIT 10 OFFSET 5"),
    ("clickhouse", "SELECT JSONExtractString(j, 'a'), JSONExtractInt(j, 'b') FROM t"),
    ("clickhouse", "SELECT a, row_number() OVER (PARTITION BY b ORDER BY c) FROM t"),
    ("clickhouse", "SELECT * FROM t1 ANY LEFT JOIN t2 ON t1.id = t2.id"),
    ("clickhouse", "SELECT * FROM t1 INNER JOIN t2 USING (id)"),
    ("clickhouse", "CREATE TABLE t (a Int32, b String) ENGINE = Memory"),
    ("clickhouse", "DROP TABLE IF EXISTS t"),
    ("clickhouse", "TRUNCATE TABLE t"),
    ("clickhouse", "INSERT INTO t SELECT * FROM u"),
    ("clickhouse", "OPTIMIZE TABLE t FINAL"),
    ("clickhouse", "SELECT toUInt32(a), toDecimal64(b, 2), toDateTime(c) FROM t"),
    ("clickhouse", "SELECT a FROM t WHERE match(s, '^x')"),
    ("clickhouse", "SELECT groupUniqArray(a), topK(3)(b), median(c) FROM t"),
    ("clickhouse", "SELECT a FROM numbers(10)"),
    ("duckdb", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("duckdb", "SELECT * EXCLUDE (a) FROM t"),
    ("duckdb", "SELECT * REPLACE (a + 1 AS a) FROM t"),
    ("duckdb", "SELECT list_agg(a), string_agg(b, ','), list_contains(arr, 1), len(arr) FROM t"),
    ("duckdb", "FROM t SELECT a"),
    ("duckdb", "FROM t"),
    ("duckdb", "SELECT a FROM t QUALIFY row_number() OVER (PARTITION BY b) = 1"),
    ("duckdb", "SELECT {'x': 1}, [1, 2], MAP {'k': 1} FROM t"),
    ("duckdb", "SELECT a FROM read_parquet('x.parquet')"),
    ("duckdb", "SELECT a FROM 'x.csv'"),
    ("duckdb", "CREATE TABLE t (a INTEGER, b VARCHAR, c HUGEINT, d UBIGINT, e INTEGER[], h UUID, i BLOB)"),
    ("duckdb", "CREATE TABLE t (f STRUCT(x INTEGER), g MAP(VARCHAR, INTEGER))"),
    ("duckdb", "CREATE TABLE t AS SELECT * FROM u"),
    ("duckdb", "INSERT INTO t BY NAME SELECT * FROM u"),
    ("duckdb", "INSERT OR REPLACE INTO t VALUES (1)"),
    ("duckdb", "SELECT a FROM t GROUP BY ALL ORDER BY ALL"),
    ("duckdb", "SELECT date_diff('day', d, e), date_trunc('month', d), strftime(d, '%Y') FROM t"),
    ("duckdb", "SELECT a::INTEGER, TRY_CAST(b AS INTEGER) FROM t"),
    ("duckdb", "SELECT * FROM t ASOF JOIN u ON t.a >= u.a"),
    ("duckdb", "SELECT * FROM t POSITIONAL JOIN u"),
    ("duckdb", "SELECT a FROM t USING SAMPLE 10%"),
    ("duckdb", "SELECT unnest(arr) FROM t"),
    ("duckdb", "SELECT [x + 1 FOR x IN arr] FROM t"),
    ("duckdb", "SELECT list_transform(arr, x -> x + 1) FROM t"),
    ("duckdb", "PIVOT t ON a USING sum(b)"),
    ("duckdb", "SELECT a FROM t WHERE b SIMILAR TO 'x.*'"),
    ("duckdb", "DESCRIBE t"),
    ("duckdb", "SELECT COLUMNS('a.*') FROM t"),
    ("duckdb", "SELECT a, COUNT(*) FILTER (WHERE b > 1) FROM t GROUP BY a"),
    ("duckdb", "SELECT list_value(1, 2), array_length(arr), list_sort(arr), array_slice(arr, 1, 2) FROM t"),
    ("duckdb", "SELECT regexp_matches(a, 'x'), regexp_extract(a, '(x)', 1), regexp_replace(a, 'x', 'y', 'g') FROM t"),
    ("duckdb", "SELECT epoch(ts), make_date(2024, 1, 1), today(), current_date FROM t"),
    ("duckdb", "SELECT a FROM t LIMIT 10 OFFSET 5"),
    ("duckdb", "SELECT a::DOUBLE, CAST(b AS DECIMAL(10, 2)), c::DATE FROM t"),
    ("duckdb", "SELECT struct_extract(s, 'x'), s.x, s['x'] FROM t"),
    ("duckdb", "SELECT a FROM t WHERE b IN (SELECT b FROM u)"),
    ("duckdb", "SELECT a FROM t1 ANTI JOIN t2 USING (id)"),
    ("duckdb", "SELECT a FROM t1 SEMI JOIN t2 USING (id)"),
    ("duckdb", "SELECT * FROM generate_series(1, 10)"),
    ("duckdb", "SELECT * FROM range(10)"),
    ("duckdb", "SELECT first(a), last(b), arg_max(a, b), arg_min(a, b) FROM t"),
    ("duckdb", "SELECT string_split(a, ','), str_split(a, ','), contains(a, 'x'), prefix(a, 'x'), suffix(a, 'y') FROM t"),
    ("duckdb", "SELECT date_part('year', d), dayname(d), monthname(d), yearweek(d) FROM t"),
    ("duckdb", "SELECT a FROM t ORDER BY a DESC NULLS LAST"),
    ("duckdb", "CREATE OR REPLACE TABLE t (a INTEGER PRIMARY KEY, b VARCHAR DEFAULT 'x')"),
    ("duckdb", "CREATE SEQUENCE s START 1"),
    ("duckdb", "CREATE VIEW v AS SELECT 1 AS a"),
    ("duckdb", "CREATE TEMP TABLE t AS SELECT 1 AS a"),
    ("duckdb", "DROP TABLE IF EXISTS t CASCADE"),
    ("duckdb", "ALTER TABLE t ADD COLUMN c INTEGER DEFAULT 0"),
    ("duckdb", "UPDATE t SET a = 1 FROM u WHERE t.id = u.id"),
    ("duckdb", "DELETE FROM t WHERE a IN (SELECT a FROM u)"),
    ("duckdb", "COPY t TO 'x.csv' (HEADER, DELIMITER ',')"),
    ("duckdb", "INSTALL httpfs"),
    ("duckdb", "SELECT * FROM t WHERE a ILIKE '%x%'"),
    ("duckdb", "SUMMARIZE t"),
    ("duckdb", "SELECT a, b FROM t GROUP BY CUBE (a, b)"),
    ("duckdb", "SELECT {'a': 1}.a"),
    ("duckdb", "SELECT a FROM t WHERE list_has_any(arr, [1, 2])"),
    ("postgres", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10 OFFSET 5"),
    ("postgres", "SELECT a::text, b::int, NOW(), CURRENT_DATE, date_trunc('day', d) FROM t"),
    ("postgres", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b"),
    ("postgres", "SELECT a FROM t WHERE b ILIKE 'x%' AND c ~ '^x'"),
    ("postgres", "SELECT array_agg(a ORDER BY b), string_agg(c, ','), jsonb_agg(d) FROM t"),
    ("postgres", "SELECT j->>'a', j->'b', j #>> '{c,d}' FROM t"),
    ("postgres", "INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b RETURNING *"),
    ("postgres", "INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHING"),
    ("postgres", "UPDATE t SET a = u.a FROM u WHERE t.id = u.id"),
    ("postgres", "DELETE FROM t USING u WHERE t.id = u.id RETURNING t.id"),
    ("postgres", "CREATE TABLE t (id SERIAL PRIMARY KEY, name TEXT NOT NULL, tags TEXT[], data JSONB, created TIMESTAMPTZ DEFAULT now(), amount NUMERIC(10,2), u UUID)"),
    ("postgres", "CREATE TABLE t (id BIGINT GENERATED ALWAYS AS IDENTITY, a INT REFERENCES u (id) ON DELETE CASCADE, CHECK (a > 0))"),
    ("postgres", "CREATE INDEX CONCURRENTLY ix ON t USING btree (a)"),
    ("postgres", "CREATE UNIQUE INDEX ix ON t (lower(a)) WHERE b IS NOT NULL"),
    ("postgres", "ALTER TABLE t ADD COLUMN c INT DEFAULT 0"),
    ("postgres", "ALTER TABLE t RENAME COLUMN a TO b"),
    ("postgres", "CREATE VIEW v AS SELECT a FROM t"),
    ("postgres", "CREATE MATERIALIZED VIEW mv AS SELECT a FROM t"),
    ("postgres", "SELECT * FROM t, LATERAL (SELECT * FROM u WHERE u.id = t.id LIMIT 1) x"),
    ("postgres", "SELECT generate_series(1, 10)"),
    ("postgres", "SELECT a FROM t WHERE b = ANY(ARRAY[1, 2])"),
    ("postgres", "SELECT COUNT(*) FILTER (WHERE a > 1) FROM t"),
    ("postgres", "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r WHERE n < 10) SELECT * FROM r"),
    ("postgres", "SELECT a FROM t FOR UPDATE SKIP LOCKED"),
    ("postgres", "SELECT EXTRACT(EPOCH FROM ts), AGE(ts), to_char(ts, 'YYYY') FROM t"),
    ("postgres", "SELECT a FROM t WHERE b IS DISTINCT FROM c"),
    ("postgres", "CREATE SCHEMA s"),
    ("postgres", "COMMENT ON TABLE t IS 'x'"),
    ("postgres", "SELECT a, COUNT(*) FROM t GROUP BY GROUPING SETS ((a), ())"),
    ("postgres", "SELECT a FROM t WHERE b ~* 'x' OR b !~ 'y'"),
    ("postgres", "SELECT substring(a FROM 2 FOR 3), position('x' IN a), overlay(a placing 'x' from 1 for 2) FROM t"),
    ("postgres", "SELECT string_to_array(a, ','), array_length(arr, 1), unnest(arr), array_to_string(arr, ',') FROM t"),
    ("postgres", "SELECT to_timestamp(a), to_date(s, 'YYYY-MM-DD'), now() - INTERVAL '1 day', d + 1 FROM t"),
    ("postgres", "SELECT a FROM t WHERE d >= CURRENT_DATE - INTERVAL '7 days'"),
    ("postgres", "SELECT a::numeric(10,2), CAST(b AS varchar(10)), c::timestamptz FROM t"),
    ("postgres", "SELECT json_build_object('a', a), row_to_json(t), jsonb_array_elements(j) FROM t"),
    ("postgres", "SELECT a FROM t WHERE b = ANY('{1,2}'::int[])"),
    ("postgres", "SELECT greatest(a, b), least(a, b), coalesce(a, 0), nullif(a, 0) FROM t"),
    ("postgres", "SELECT a, percentile_cont(0.5) WITHIN GROUP (ORDER BY b) FROM t GROUP BY a"),
    ("postgres", "SELECT a FROM t ORDER BY a NULLS LAST LIMIT ALL"),
    ("postgres", "SELECT * FROM t TABLESAMPLE SYSTEM (10)"),
    ("postgres", "SELECT a FROM ONLY t"),
    ("postgres", "CREATE TABLE t (a INT PRIMARY KEY, b TEXT UNIQUE, c BOOLEAN DEFAULT false NOT NULL)"),
    ("postgres", "CREATE TABLE IF NOT EXISTS t (LIKE u INCLUDING ALL)"),
    ("postgres", "CREATE TEMP TABLE t AS SELECT 1 AS a"),
    ("postgres", "CREATE TYPE mood AS ENUM ('a', 'b')"),
    ("postgres", "CREATE EXTENSION IF NOT EXISTS pg_trgm"),
    ("postgres", "CREATE SEQUENCE s START 1 INCREMENT 1"),
    ("postgres", "DROP TABLE IF EXISTS t CASCADE"),
    ("postgres", "ALTER TABLE t ALTER COLUMN a SET NOT NULL"),
    ("postgres", "ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0)"),
    ("postgres", "TRUNCATE t RESTART IDENTITY"),
    ("postgres", "INSERT INTO t SELECT generate_series(1, 10)"),
    ("postgres", "WITH d AS (DELETE FROM t WHERE a = 1 RETURNING *) SELECT * FROM d"),
    ("postgres", "VACUUM ANALYZE t"),
    ("postgres", "GRANT SELECT ON t TO u"),
    ("postgres", "BEGIN"),
    ("postgres", "SELECT a FROM t WHERE a BETWEEN SYMMETRIC 1 AND 10"),
    ("postgres", "SELECT extract(dow FROM d), date_part('week', d), to_char(d, 'Day') FROM t"),
    ("sqlite", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("sqlite", "SELECT IFNULL(a, 0), datetime('now'), strftime('%Y', d), date(d, '+1 day'), substr(a, 1, 2) FROM t"),
    ("sqlite", "SELECT group_concat(a, ',') FROM t"),
    ("sqlite", "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, v REAL, b BLOB)"),
    ("sqlite", "CREATE TABLE IF NOT EXISTS t (a, b)"),
    ("sqlite", "INSERT OR IGNORE INTO t (a) VALUES (1)"),
    ("sqlite", "INSERT OR REPLACE INTO t (a) VALUES (1)"),
    ("sqlite", "UPDATE t SET a = 1 WHERE b = 2"),
    ("sqlite", "SELECT a FROM t LIMIT 10 OFFSET 5"),
    ("sqlite", "SELECT typeof(a), instr(a, 'x'), julianday(d) FROM t"),
    ("sqlite", "SELECT a FROM t WHERE b GLOB 'x*'"),
    ("sqlite", "CREATE INDEX IF NOT EXISTS ix ON t (a)"),
    ("sqlite", "SELECT json_extract(j, '$.a') FROM t"),
    ("sqlite", "SELECT a FROM t INDEXED BY ix"),
    ("sqlite", "ATTACH DATABASE 'x.db' AS x"),
    ("sqlite", "SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1 ORDER BY 2 DESC"),
    ("sqlite", "SELECT a || b, length(a), upper(a), trim(a), replace(a, 'x', 'y'), substr(a, 2) FROM t"),
    ("sqlite", "SELECT CAST(a AS INTEGER), CAST(b AS REAL), CAST(c AS TEXT) FROM t"),
    ("sqlite", "SELECT a FROM t WHERE b LIKE 'x%' ESCAPE '\\'"),
    ("sqlite", "SELECT date('now'), time('now'), datetime(d, 'start of month'), strftime('%s', 'now') FROM t"),
    ("sqlite", "SELECT coalesce(a, 0), nullif(a, 0), ifnull(a, 0), iif(a > 1, 'x', 'y') FROM t"),
    ("sqlite", "SELECT a, row_number() OVER (ORDER BY b) FROM t"),
    ("sqlite", "SELECT total(a), avg(a), max(a), min(a) FROM t"),
    ("sqlite", "SELECT a FROM t WHERE rowid = 1"),
    ("sqlite", "CREATE TABLE t (a INTEGER NOT NULL, b TEXT DEFAULT 'x', c REAL, PRIMARY KEY (a))"),
    ("sqlite", "CREATE VIEW IF NOT EXISTS v AS SELECT a FROM t"),
    ("sqlite", "CREATE TEMP TABLE t (a)"),
    ("sqlite", "DROP TABLE IF EXISTS t"),
    ("sqlite", "ALTER TABLE t ADD COLUMN c TEXT"),
    ("sqlite", "ALTER TABLE t RENAME TO u"),
    ("sqlite", "INSERT INTO t DEFAULT VALUES"),
    ("sqlite", "REPLACE INTO t (a) VALUES (1)"),
    ("sqlite", "DELETE FROM t WHERE a = 1"),
    ("sqlite", "PRAGMA table_info(t)"),
    ("sqlite", "VACUUM"),
    ("sqlite", "BEGIN TRANSACTION"),
    ("sqlite", "SELECT * FROM t1 CROSS JOIN t2"),
    ("sqlite", "SELECT a FROM t UNION SELECT a FROM u ORDER BY 1"),
    ("sqlite", "SELECT json_object('a', 1), json_array(1, 2), json_group_array(a) FROM t"),
    ("redshift", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("redshift", "SELECT NVL(a, 0), DATEADD(day, 1, d), DATEDIFF(day, d, e), GETDATE(), LISTAGG(b, ',') WITHIN GROUP (ORDER BY b) FROM t GROUP BY c"),
    ("redshift", "CREATE TABLE t (a INT ENCODE az64, b VARCHAR(100)) DISTKEY(a) SORTKEY(a)"),
    ("redshift", "CREATE TABLE t (a INT IDENTITY(1,1), b VARCHAR(MAX)) DISTSTYLE EVEN"),
    ("redshift", "CREATE TEMP TABLE t AS SELECT * FROM u"),
    ("redshift", "SELECT a FROM t WHERE b SIMILAR TO 'x'"),
    ("redshift", "SELECT TOP 10 a FROM t"),
    ("redshift", "UNLOAD ('SELECT * FROM t') TO 's3://b/x' IAM_ROLE 'r'"),
    ("redshift", "COPY t FROM 's3://b/x' IAM_ROLE 'r' FORMAT AS PARQUET"),
    ("redshift", "SELECT a::VARCHAR, CONVERT(INT, b) FROM t"),
    ("redshift", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a'), SPLIT_PART(a, ',', 1) FROM t"),
    ("redshift", "INSERT INTO t SELECT * FROM u"),
    ("redshift", "DELETE FROM t USING u WHERE t.id = u.id"),
    ("redshift", "SELECT APPROXIMATE COUNT(DISTINCT a) FROM t"),
    ("redshift", "SELECT MEDIAN(a), RATIO_TO_REPORT(b) OVER () FROM t"),
    ("redshift", "SELECT a, COUNT(*) FROM t GROUP BY a"),
    ("redshift", "SELECT DATE_TRUNC('month', d), EXTRACT(year FROM d), TRUNC(d), ADD_MONTHS(d, 1), LAST_DAY(d) FROM t"),
    ("redshift", "SELECT NVL2(a, 1, 0), DECODE(a, 1, 'x', 'y'), COALESCE(a, 0) FROM t"),
    ("redshift", "SELECT a FROM t WHERE b ~ 'x' AND c ILIKE 'y%'"),
    ("redshift", "SELECT LEN(a), CHARINDEX('x', a), LEFT(a, 2), BTRIM(a), REGEXP_SUBSTR(a, 'x') FROM t"),
    ("redshift", "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY c ROWS UNBOUNDED PRECEDING) FROM t"),
    ("redshift", "SELECT a FROM t ORDER BY a LIMIT 10"),
    ("redshift", "SELECT CONVERT_TIMEZONE('UTC', 'America/New_York', ts), GETDATE(), SYSDATE FROM t"),
    ("redshift", "SELECT a::INTEGER, CAST(b AS VARCHAR(10)) FROM t"),
    ("redshift", "CREATE TABLE t (a INT NOT NULL, b VARCHAR(10) DEFAULT 'x', PRIMARY KEY (a))"),
    ("redshift", "CREATE TABLE t AS SELECT * FROM u"),
    ("redshift", "CREATE VIEW v AS SELECT a FROM t WITH NO SCHEMA BINDING"),
    ("redshift", "DROP TABLE IF EXISTS t"),
    ("redshift", "ALTER TABLE t ADD COLUMN c INT"),
    ("redshift", "TRUNCATE t"),
    ("redshift", "VACUUM t"),
    ("redshift", "ANALYZE t"),
    ("redshift", "GRANT SELECT ON t TO GROUP g"),
    ("redshift", "UPDATE t SET a = u.a FROM u WHERE t.id = u.id"),
    ("redshift", "SELECT a FROM t WHERE b IN (SELECT b FROM u)"),
    ("redshift", "SELECT LISTAGG(DISTINCT a, ',') FROM t"),
    ("redshift", "SELECT STRTOL('ff', 16), MD5(a), FNV_HASH(a) FROM t"),
    ("trino", "SELECT a, b FROM t WHERE c > 1 ORDER BY a LIMIT 10"),
    ("trino", "SELECT a FROM t OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"),
    ("trino", "SELECT date_add('day', 1, d), date_diff('day', d, e), date_format(d, '%Y-%m-%d'), from_unixtime(a) FROM t"),
    ("trino", "SELECT x FROM t CROSS JOIN UNNEST(arr) AS u(x)"),
    ("trino", "SELECT x, n FROM t CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n)"),
    ("trino", "SELECT approx_distinct(a), array_agg(b), arbitrary(c), count_if(d > 1) FROM t"),
    ("trino", "SELECT CAST(a AS VARCHAR), TRY_CAST(b AS BIGINT), CAST(c AS DOUBLE) FROM t"),
    ("trino", "SELECT transform(arr, x -> x + 1), filter(arr, x -> x > 1), cardinality(arr) FROM t"),
    ("trino", "SELECT ROW(1, 'a'), ARRAY[1, 2], MAP(ARRAY['a'], ARRAY[1]) FROM t"),
    ("trino", "CREATE TABLE t (a INTEGER, b VARCHAR, c ARRAY(INTEGER), d MAP(VARCHAR, INTEGER), e ROW(x INTEGER)) WITH (format = 'PARQUET', partitioned_by = ARRAY['a'])"),
    ("trino", "CREATE TABLE t AS SELECT * FROM u"),
    ("trino", "INSERT INTO t SELECT * FROM u"),
    ("trino", "DELETE FROM t WHERE a = 1"),
    ("trino", "SELECT json_extract_scalar(j, '$.a'), regexp_like(a, 'x'), split(a, ',') FROM t"),
    ("trino", "SELECT a FROM t TABLESAMPLE BERNOULLI (10)"),
    ("trino", "SELECT element_at(m, 'k'), map_keys(m) FROM t"),
    ("trino", "SHOW TABLES"),
    ("trino", "SELECT * FROM hive.db.t"),
    ("trino", "SELECT a, count(*) FROM t GROUP BY a"),
    ("trino", "SELECT date_trunc('month', d), year(d), day_of_week(d), current_timestamp, now() FROM t"),
    ("trino", "SELECT a FROM t WHERE regexp_like(b, 'x') AND c LIKE 'y%'"),
    ("trino", "SELECT length(a), lower(a), substr(a, 1, 2), strpos(a, 'x'), concat(a, b), replace(a, 'x') FROM t"),
    ("trino", "SELECT a, row_number() OVER (PARTITION BY b ORDER BY c) FROM t"),
    ("trino", "SELECT a FROM t ORDER BY a LIMIT 10"),
    ("trino", "SELECT coalesce(a, 0), nullif(a, 0), if(a > 1, 'x', 'y'), try(a / b) FROM t"),
    ("trino", "SELECT array_join(arr, ','), contains(arr, 1), array_distinct(arr), slice(arr, 1, 2) FROM t"),
    ("trino", "SELECT approx_percentile(a, 0.5), max_by(a, b), min_by(a, b), bool_and(c) FROM t"),
    ("trino", "SELECT from_iso8601_timestamp(s), to_unixtime(ts), date_parse(s, '%Y-%m-%d') FROM t"),
    ("trino", "SELECT CAST(a AS DECIMAL(10, 2)), CAST(b AS DATE), CAST(c AS TIMESTAMP) FROM t"),
    ("trino", "SELECT json_extract(j, '$.a'), json_format(j), json_parse(s) FROM t"),
    ("trino", "SELECT a FROM t WHERE b IS DISTINCT FROM c"),
    ("trino", "WITH x AS (SELECT 1 AS a) SELECT * FROM x"),
    ("trino", "CREATE TABLE IF NOT EXISTS t (a BIGINT, b VARCHAR)"),
    ("trino", "CREATE OR REPLACE VIEW v AS SELECT a FROM t"),
    ("trino", "DROP TABLE IF EXISTS t"),
    ("trino", "ALTER TABLE t ADD COLUMN c VARCHAR"),
    ("trino", "INSERT INTO t (a) VALUES (1)"),
    ("trino", "UPDATE t SET a = 1 WHERE b = 2"),
    ("trino", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a"),
    ("trino", "SELECT a FROM t FETCH FIRST 5 ROWS ONLY"),
    ("trino", "EXPLAIN SELECT 1"),
    ("trino", "SELECT a FROM t, UNNEST(arr) AS u(x)"),
    # Reporting queries as users write them.
    ("tsql", "WITH sales AS (SELECT customer_id, SUM(amount) AS total FROM orders WHERE order_date >= DATEADD(month, -3, GETDATE()) GROUP BY customer_id) SELECT TOP 10 c.name, s.total FROM sales s JOIN customers c ON c.id = s.customer_id ORDER BY s.total DESC"),
    ("tsql", "SELECT p.category, COUNT(*) AS n, AVG(p.price) AS avg_price FROM products p WHERE p.price IS NOT NULL GROUP BY p.category HAVING COUNT(*) > 5 ORDER BY n DESC"),
    ("tsql", "SELECT id, name, CASE WHEN score >= 90 THEN 'A' WHEN score >= 80 THEN 'B' ELSE 'C' END AS grade FROM students WHERE name LIKE N'A%'"),
    ("tsql", "SELECT o.id, ISNULL(SUM(i.qty * i.price), 0) AS total FROM orders o LEFT JOIN items i ON i.order_id = o.id GROUP BY o.id"),
    ("tsql", "SELECT * FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY dept ORDER BY salary DESC) AS rn FROM emp) x WHERE rn <= 3"),
    ("tsql", "SELECT CONVERT(DATE, created_at) AS d, COUNT(*) FROM events GROUP BY CONVERT(DATE, created_at)"),
    ("tsql", "SELECT DATEDIFF(second, start_time, end_time) AS secs FROM sessions WHERE end_time > start_time"),
    ("tsql", "INSERT INTO archive (id, payload) SELECT id, payload FROM events WHERE created_at < '2024-01-01'"),
    ("tsql", "UPDATE accounts SET balance = balance - 100, updated_at = GETDATE() WHERE id = 42"),
    ("tsql", "SELECT CAST(id AS VARCHAR(20)) + '-' + name FROM users"),
    ("tsql", "SELECT name FROM users WHERE id IN (SELECT user_id FROM logins WHERE login_at > DATEADD(day, -7, GETDATE()))"),
    ("tsql", "SELECT YEAR(order_date) AS y, MONTH(order_date) AS m, SUM(amount) FROM orders GROUP BY YEAR(order_date), MONTH(order_date) ORDER BY y, m"),
    ("mysql", "SELECT c.name, COUNT(o.id) AS orders FROM customers c LEFT JOIN orders o ON o.customer_id = c.id GROUP BY c.id, c.name ORDER BY orders DESC LIMIT 20"),
    ("mysql", "SELECT DATE_FORMAT(created_at, '%Y-%m') AS month, SUM(total) FROM orders WHERE created_at >= NOW() - INTERVAL 1 YEAR GROUP BY month ORDER BY month"),
    ("mysql", "SELECT * FROM products WHERE name LIKE CONCAT('%', 'phone', '%') AND price BETWEEN 100 AND 500"),
    ("mysql", "SELECT user_id, MAX(created_at) AS last_seen FROM events GROUP BY user_id HAVING last_seen < CURDATE() - INTERVAL 30 DAY"),
    ("mysql", "INSERT INTO stats (day, hits) SELECT DATE(ts), COUNT(*) FROM hits GROUP BY DATE(ts)"),
    ("mysql", "UPDATE products SET stock = stock - 1 WHERE id = 7 AND stock > 0"),
    ("mysql", "SELECT id, IF(status = 'active', 1, 0) AS active, COALESCE(nickname, name) AS display FROM users"),
    ("mysql", "SELECT a.id, b.id FROM a INNER JOIN b ON a.key = b.key AND a.ts < b.ts"),
    ("mysql", "SELECT COUNT(*), SUM(amount) / COUNT(DISTINCT user_id) FROM payments WHERE YEAR(paid_at) = 2024"),
    ("mysql", "SELECT id FROM t WHERE JSON_EXTRACT(attrs, '$.color') = 'red'"),
    ("mysql", "DELETE FROM sessions WHERE expires_at < NOW()"),
    ("mysql", "SELECT `order`, `group` FROM `table`"),
    ("snowflake", "SELECT customer_id, SUM(amount) AS total FROM orders WHERE order_date >= DATEADD(day, -30, CURRENT_DATE()) GROUP BY 1 ORDER BY 2 DESC LIMIT 10"),
    ("snowflake", "SELECT o.*, c.name FROM orders o JOIN customers c USING (customer_id) QUALIFY ROW_NUMBER() OVER (PARTITION BY o.customer_id ORDER BY o.order_date DESC) = 1"),
    ("snowflake", "SELECT DATE_TRUNC('week', event_time) AS week, COUNT(DISTINCT user_id) FROM events GROUP BY 1"),
    ("snowflake", "SELECT id, payload:user.name::string AS user_name FROM raw_events"),
    ("snowflake", "SELECT IFF(amount > 0, 'credit', 'debit') AS kind, ABS(amount) FROM ledger"),
    ("snowflake", "SELECT region, LISTAGG(DISTINCT product, ', ') WITHIN GROUP (ORDER BY product) FROM sales GROUP BY region"),
    ("snowflake", "MERGE INTO target t USING source s ON t.id = s.id WHEN MATCHED AND s.deleted THEN DELETE WHEN MATCHED THEN UPDATE SET t.v = s.v WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)"),
    ("snowflake", "SELECT TO_CHAR(ts, 'YYYY-MM-DD HH24:MI') AS minute, COUNT(*) FROM logs GROUP BY 1"),
    ("snowflake", "SELECT * FROM t WHERE col ILIKE '%abc%' AND other IS NOT DISTINCT FROM 1"),
    ("snowflake", "SELECT a, b, c FROM t ORDER BY a LIMIT 100 OFFSET 200"),
    ("bigquery", "SELECT user_id, COUNT(*) AS sessions FROM `proj.analytics.sessions` WHERE DATE(started_at) BETWEEN '2024-01-01' AND '2024-01-31' GROUP BY user_id ORDER BY sessions DESC LIMIT 100"),
    ("bigquery", "SELECT DATE_TRUNC(DATE(created_at), MONTH) AS month, COUNTIF(status = 'paid') AS paid FROM `proj.ds.orders` GROUP BY month"),
    ("bigquery", "WITH ranked AS (SELECT *, ROW_NUMBER() OVER (PARTITION BY user_id ORDER BY ts DESC) AS rn FROM `ds.events`) SELECT * EXCEPT (rn) FROM ranked WHERE rn = 1"),
    ("bigquery", "SELECT SAFE_DIVIDE(SUM(clicks), SUM(impressions)) AS ctr FROM ds.ads"),
    ("bigquery", "SELECT FORMAT_DATE('%Y-%m-%d', d) AS day, APPROX_COUNT_DISTINCT(user_id) FROM ds.visits GROUP BY day"),
    ("bigquery", "SELECT t.id, tag FROM ds.items AS t CROSS JOIN UNNEST(t.tags) AS tag"),
    ("bigquery", "SELECT id, ARRAY_LENGTH(tags) AS n FROM ds.items WHERE 'sale' IN UNNEST(tags)"),
    ("bigquery", "SELECT TIMESTAMP_DIFF(ended_at, started_at, SECOND) AS secs FROM ds.sessions"),
    ("bigquery", "SELECT REGEXP_EXTRACT(url, r'https?://([^/]+)') AS host, COUNT(*) FROM ds.hits GROUP BY host"),
    ("bigquery", "INSERT INTO ds.daily (day, n) SELECT DATE(ts), COUNT(*) FROM ds.events GROUP BY 1"),
    ("spark", "SELECT user_id, COUNT(*) AS n FROM events WHERE dt >= date_sub(current_date(), 7) GROUP BY user_id ORDER BY n DESC LIMIT 10"),
    ("spark", "SELECT explode(items) AS item FROM orders"),
    ("spark", "SELECT id, col AS tag FROM items LATERAL VIEW explode(tags) t AS col"),
    ("spark", "SELECT date_format(ts, 'yyyy-MM') AS month, approx_count_distinct(user_id) FROM events GROUP BY 1"),
    ("spark", "SELECT a.id, b.val FROM a LEFT JOIN b ON a.id = b.id WHERE b.val IS NOT NULL"),
    ("spark", "SELECT *, row_number() OVER (PARTITION BY k ORDER BY ts DESC) AS rn FROM t"),
    ("spark", "SELECT CASE WHEN x > 0 THEN 'pos' WHEN x < 0 THEN 'neg' ELSE 'zero' END FROM t"),
    ("spark", "SELECT collect_list(name) AS names, size(collect_set(city)) FROM people GROUP BY country"),
    ("spark", "SELECT from_unixtime(ts, 'yyyy-MM-dd') AS d FROM logs"),
    ("spark", "SELECT regexp_replace(phone, '[^0-9]', '') FROM contacts"),
    ("spark", "INSERT INTO daily SELECT to_date(ts), count(*) FROM events GROUP BY to_date(ts)"),
    ("spark", "SELECT * FROM t WHERE array_contains(tags, 'x')"),
    ("oracle", "SELECT e.ename, d.dname FROM emp e JOIN dept d ON e.deptno = d.deptno WHERE e.sal > 2000 ORDER BY e.ename"),
    ("oracle", "SELECT deptno, COUNT(*), AVG(sal) FROM emp GROUP BY deptno HAVING AVG(sal) > 1500"),
    ("oracle", "SELECT ename, NVL(comm, 0) + sal AS total FROM emp"),
    ("oracle", "SELECT TO_CHAR(hiredate, 'YYYY') AS y, COUNT(*) FROM emp GROUP BY TO_CHAR(hiredate, 'YYYY')"),
    ("oracle", "SELECT * FROM (SELECT ename, sal, RANK() OVER (ORDER BY sal DESC) AS r FROM emp) WHERE r <= 5"),
    ("oracle", "SELECT ename FROM emp WHERE hiredate BETWEEN DATE '2020-01-01' AND DATE '2020-12-31'"),
    ("oracle", "SELECT SUBSTR(ename, 1, 3) || '***' FROM emp"),
    ("oracle", "INSERT INTO emp_archive SELECT * FROM emp WHERE hiredate < ADD_MONTHS(SYSDATE, -120)"),
    ("oracle", "UPDATE emp SET sal = sal * 1.1 WHERE deptno = 10"),
    ("oracle", "SELECT COUNT(DISTINCT job) FROM emp"),
    ("oracle", "SELECT DECODE(deptno, 10, 'A', 20, 'B', 'C') AS grp FROM emp"),
    ("oracle", "SELECT ename FROM emp ORDER BY sal DESC FETCH FIRST 3 ROWS WITH TIES"),
    ("clickhouse", "SELECT toStartOfDay(event_time) AS day, count() AS c, uniq(user_id) FROM events WHERE event_time >= now() - INTERVAL 7 DAY GROUP BY day ORDER BY day"),
    ("clickhouse", "SELECT user_id, argMax(status, updated_at) AS last_status FROM statuses GROUP BY user_id"),
    ("clickhouse", "SELECT url, count() AS c FROM hits WHERE CounterID = 62 AND EventDate >= '2013-07-01' GROUP BY url ORDER BY c DESC LIMIT 10"),
    ("clickhouse", "SELECT quantiles(0.5, 0.9)(duration) FROM requests"),
    ("clickhouse", "SELECT if(status = 200, 'ok', 'err') AS s, count() FROM requests GROUP BY s"),
    ("clickhouse", "SELECT toDate(ts) AS d, sumIf(bytes, status = 200) FROM logs GROUP BY d"),
    ("clickhouse", "SELECT * FROM t WHERE name ILIKE '%x%'"),
    ("clickhouse", "SELECT groupArray(x) FROM (SELECT number AS x FROM numbers(5))"),
    ("clickhouse", "INSERT INTO daily SELECT toDate(ts), count() FROM events GROUP BY toDate(ts)"),
    ("duckdb", "SELECT customer_id, sum(amount) AS total FROM 'orders.parquet' GROUP BY ALL ORDER BY total DESC LIMIT 10"),
    ("duckdb", "SELECT date_trunc('month', ts) AS m, count(DISTINCT user_id) FROM events GROUP BY m"),
    ("duckdb", "SELECT * FROM events WHERE ts >= now() - INTERVAL 7 DAY"),
    ("duckdb", "SELECT name, list_aggr(scores, 'avg') FROM students"),
    ("duckdb", "SELECT id, unnest(tags) AS tag FROM items"),
    ("duckdb", "SELECT a, b, sum(c) FROM t GROUP BY ROLLUP (a, b)"),
    ("duckdb", "SELECT * FROM t QUALIFY row_number() OVER (PARTITION BY k ORDER BY ts DESC) = 1"),
    ("duckdb", "SELECT strftime(ts, '%Y-%m-%d') AS d FROM t"),
    ("duckdb", "SELECT * FROM read_csv('x.csv', header = true)"),
    ("duckdb", "INSERT INTO t SELECT * FROM read_parquet('x.parquet')"),
    ("duckdb", "SELECT max(x) FILTER (WHERE y > 0) FROM t"),
    ("duckdb", "SELECT x::VARCHAR || 'a', len('abc'), string_agg(s, ',' ORDER BY s) FROM t"),
    ("postgres", "SELECT c.name, COUNT(o.id) FROM customers c LEFT JOIN orders o ON o.customer_id = c.id GROUP BY c.name ORDER BY 2 DESC LIMIT 10"),
    ("postgres", "SELECT date_trunc('month', created_at) AS m, SUM(total) FILTER (WHERE status = 'paid') FROM orders GROUP BY 1 ORDER BY 1"),
    ("postgres", "SELECT * FROM events WHERE created_at > now() - interval '7 days' AND payload->>'type' = 'click'"),
    ("postgres", "SELECT DISTINCT ON (user_id) user_id, created_at FROM events ORDER BY user_id, created_at DESC"),
    ("postgres", "SELECT id, array_agg(tag ORDER BY tag) FROM tags GROUP BY id"),
    ("postgres", "WITH t AS (SELECT id, lag(v) OVER (ORDER BY ts) AS prev FROM m) SELECT id, v - prev FROM t JOIN m USING (id)"),
    ("postgres", "INSERT INTO daily (day, n) SELECT created_at::date, count(*) FROM events GROUP BY 1 ON CONFLICT (day) DO UPDATE SET n = EXCLUDED.n"),
    ("postgres", "UPDATE items SET price = price * 1.05 WHERE category = ANY(ARRAY['a', 'b']) RETURNING id, price"),
    ("postgres", "SELECT coalesce(sum(amount), 0)::numeric(12, 2) FROM payments WHERE paid_at::date = current_date"),
    ("postgres", "SELECT string_agg(name, ', ' ORDER BY name) FROM users WHERE email ILIKE '%@example.com'"),
    ("postgres", "SELECT generate_series(date '2024-01-01', date '2024-01-31', interval '1 day')::date AS d"),
    ("postgres", "SELECT regexp_replace(phone, '\\D', '', 'g') FROM contacts"),
    ("sqlite", "SELECT c.name, COUNT(o.id) FROM customers c LEFT JOIN orders o ON o.customer_id = c.id GROUP BY c.id ORDER BY 2 DESC LIMIT 10"),
    ("sqlite", "SELECT strftime('%Y-%m', created_at) AS month, SUM(total) FROM orders GROUP BY month"),
    ("sqlite", "SELECT * FROM events WHERE created_at >= datetime('now', '-7 days')"),
    ("sqlite", "SELECT name, CASE WHEN age >= 18 THEN 'adult' ELSE 'minor' END FROM people"),
    ("sqlite", "INSERT INTO log (msg, at) VALUES ('x', CURRENT_TIMESTAMP)"),
    ("sqlite", "UPDATE counters SET n = n + 1 WHERE key = 'hits'"),
    ("sqlite", "SELECT group_concat(name, '; ') FROM users WHERE active = 1"),
    ("sqlite", "SELECT id FROM t WHERE name LIKE '%x%' COLLATE NOCASE"),
    ("sqlite", "SELECT printf('%05d', id), hex(data) FROM t"),
    ("redshift", "SELECT DATE_TRUNC('day', event_time) AS d, COUNT(DISTINCT user_id) FROM events WHERE event_time >= DATEADD(day, -30, GETDATE()) GROUP BY 1 ORDER BY 1"),
    ("redshift", "SELECT user_id, LISTAGG(page, ' > ') WITHIN GROUP (ORDER BY ts) FROM pageviews GROUP BY user_id"),
    ("redshift", "SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY user_id ORDER BY ts DESC) AS rn FROM events) WHERE rn = 1"),
    ("redshift", "SELECT NVL(a, 0), DATEDIFF(minute, start_ts, end_ts) FROM sessions"),
    ("redshift", "SELECT JSON_EXTRACT_PATH_TEXT(payload, 'user', 'id') FROM raw"),
    ("redshift", "INSERT INTO summary SELECT DATE_TRUNC('month', ts), SUM(v) FROM facts GROUP BY 1"),
    ("redshift", "SELECT TOP 5 * FROM t ORDER BY v DESC"),
    ("trino", "SELECT date_trunc('day', ts) AS d, count(DISTINCT user_id) FROM events WHERE ts >= current_timestamp - INTERVAL '7' DAY GROUP BY 1 ORDER BY 1"),
    ("trino", "SELECT user_id, array_agg(page ORDER BY ts) FROM pageviews GROUP BY user_id"),
    ("trino", "SELECT * FROM (SELECT *, row_number() OVER (PARTITION BY k ORDER BY ts DESC) AS rn FROM t) WHERE rn = 1"),
    ("trino", "SELECT json_extract_scalar(payload, '$.user.id') AS uid FROM raw"),
    ("trino", "SELECT approx_distinct(user_id), approx_percentile(latency, 0.99) FROM requests"),
    ("trino", "SELECT tag, count(*) FROM items CROSS JOIN UNNEST(tags) AS t(tag) GROUP BY tag"),
    ("trino", "SELECT date_format(ts, '%Y-%m-%d') AS d, sum(bytes) FROM logs GROUP BY 1"),
    ("trino", "INSERT INTO daily SELECT date(ts), count(*) FROM events GROUP BY 1"),
    ("trino", "SELECT if(x > 0, 'pos', 'neg'), coalesce(y, 0) FROM t"),
]

# DDL forms MySQL's and SQLite's own parsers reject that are written there without a note yet,
# by a fragment of the statement and the targets: what the target lacks.
KNOWN = [
    ("CREATE OR REPLACE TEMPORARY VIEW", ["mysql"], "temporary views"),
    ("CREATE SCHEMA", ["sqlite"], "schemas"),
    ("TO GROUP g", ["mysql"], "groups as grantees"),
]

# Forms MySQL 8 reads and MariaDB 10.11, the MySQL engine here, does not: limits of the stand-in,
# not faults of the text.
MARIADB_LIMITS = [
    ("CROSS APPLY (SELECT TOP 1", "LATERAL"),
    ("LATERAL (SELECT * FROM u", "LATERAL"),
    ("LEAD(a, 2, 0)", "a default value in LAG and LEAD"),
    ("j->>'$.c'", "the ->> operator"),
    ("SELECT j->>'a', j->'b'", "the -> and ->> operators"),
    ("payload->>'type'", "the ->> operator"),
    ("LOCK IN SHARE MODE", "FOR SHARE"),
]


def known(source, sql, target):
    if target == "mysql":
        limit = next((form for fragment, form in MARIADB_LIMITS if fragment in sql), None)
        if limit:
            return f"MariaDB lacks {limit}"
    return next((topic for fragment, targets, topic in KNOWN if fragment in sql and (targets is None or target in targets)),
                None)


@pytest.mark.parametrize("target", ORACLE_TARGETS)
def test_the_target_parser_takes_every_everyday_text_written_without_a_note(m, target):
    if not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not available")
    failures = []
    for source, sql in CASES:
        kind, failed = target_parsers.outcome(m, source, sql, target)
        if (failed is not None) != (known(source, sql, target) is not None):
            failures.append((source, sql, failed or "taken, but listed as rejected"))
    assert failures == []


# ---- The mended forms on the engines, where the source is one of them.

def fetched(connection, sql):
    cursor = connection.cursor()
    cursor.execute(sql)
    return [tuple(row) for row in cursor.fetchall()]


# DuckDB's list comprehensions as its list calls, which PostgreSQL runs through its arrays.
COMPREHENSIONS = [
    ("SELECT [x + 1 FOR x IN [1, 2, 3] IF x > 1]", [3, 4]),
    ("SELECT [x * 10 FOR x IN [4, 5]]", [40, 50]),
    ("SELECT [x FOR x IN [1, NULL, 3] IF x IS NOT NULL]", [1, 3]),
]


@pytest.mark.parametrize("sql, expected", COMPREHENSIONS)
def test_duckdb_list_comprehension_gives_its_list_on_postgres(m, duckdb, postgres, sql, expected):
    assert [[int(v) for v in row[0]] for row in fetched(duckdb, sql)] == [expected]
    [text] = m.transpile(sql, read="duckdb", write="postgres", unsupported_level="raise")
    assert "FOR" not in text, text
    assert fetched(postgres, text) == [(expected,)], text


def test_duckdb_hugeint_keeps_its_values_on_postgres(m, duckdb, postgres):
    sql = "SELECT CAST('-170141183460469231731687303715884105728' AS HUGEINT), CAST(12.5 AS HUGEINT)"
    expected = (-170141183460469231731687303715884105728, 13)
    assert tuple(int(v) for v in fetched(duckdb, sql)[0]) == expected
    [text] = m.transpile(sql, read="duckdb", write="postgres", unsupported_level="raise")
    assert tuple(int(v) for v in fetched(postgres, text)[0]) == expected, text


def test_duckdb_insert_by_name_names_the_columns_on_postgres(m, duckdb, postgres):
    setup = "CREATE TABLE by_name (a INT, c INT)"
    sql = "INSERT INTO by_name BY NAME SELECT 2 AS c, 1 AS a"
    fetched(duckdb, "DROP TABLE IF EXISTS by_name")
    fetched(duckdb, setup)
    duckdb.cursor().execute(sql)
    [text] = m.transpile(sql, read="duckdb", write="postgres", unsupported_level="raise")
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS by_name; " + setup)
    cursor.execute(text)
    cursor.execute("SELECT a, c FROM by_name")
    assert cursor.fetchall() == [(1, 2)] == [tuple(int(v) for v in row) for row in fetched(duckdb, "SELECT a, c FROM by_name")]


def test_postgres_only_and_concurrently_run_on_duckdb(m, duckdb, postgres):
    statements = ["CREATE TABLE only_t (a INT)", "INSERT INTO only_t VALUES (1), (2)",
                  "CREATE INDEX CONCURRENTLY only_ix ON only_t (a)", "SELECT COUNT(*) FROM ONLY only_t"]
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS only_t")
    fetched(duckdb, "DROP TABLE IF EXISTS only_t")
    for sql in statements:
        cursor.execute(sql)
        [text] = m.transpile(sql, read="postgres", write="duckdb", unsupported_level="raise")
        assert "ONLY" not in text and "CONCURRENTLY" not in text, text
        duckdb.cursor().execute(text)
    assert cursor.fetchall() == [(2,)]
    assert [int(v) for (v,) in fetched(duckdb, "SELECT COUNT(*) FROM only_t")] == [2]


# MySQL's TIME(x), the time of day, which PostgreSQL reads as a type and DuckDB not at all.
def test_mysql_time_of_day_on_postgres_and_duckdb(m, mariadb, duckdb, postgres):
    sql = "SELECT TIME('2024-01-02 10:11:12')"
    cursor = mariadb.cursor()
    cursor.execute(sql)
    expected = str(cursor.fetchall()[0][0])
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert str(fetched(connection, text)[0][0]) == expected == "10:11:12", (target, text)


# ---- Notes for the forms the targets lack.

NOTED = [
    ("mysql", "UPDATE t SET a = 1 WHERE b = 2 LIMIT 1", "ORDER BY or LIMIT on UPDATE and DELETE"),
    ("mysql", "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 1", "ORDER BY or LIMIT on UPDATE and DELETE"),
    ("mysql", "ALTER TABLE t ADD COLUMN c INT AFTER b", "a column position (FIRST, AFTER)"),
    ("mysql", "ALTER TABLE t MODIFY COLUMN c BIGINT NOT NULL", "the ALTER TABLE action MODIFY of mysql"),
    ("mysql", "ALTER TABLE t CHANGE COLUMN c d BIGINT", "the ALTER TABLE action CHANGE of mysql"),
    ("mysql", "SELECT a FROM t WHERE MATCH(b) AGAINST ('x')", "MATCH ... AGAINST"),
    ("clickhouse", "SELECT a, SUM(b) FROM t GROUP BY a WITH TOTALS", "GROUP BY ... WITH TOTALS"),
    ("clickhouse", "SELECT a FROM t ORDER BY a WITH FILL", "ORDER BY ... WITH FILL"),
    ("spark", "INSERT INTO t PARTITION (p = 1) SELECT a FROM u", "INSERT ... PARTITION"),
    # ClickHouse's defaults for the element of an empty array, and a bare array name meaning its element.
    ("clickhouse", "SELECT id, a FROM t LEFT ARRAY JOIN arr AS a", "ARRAY JOIN"),
    ("clickhouse", "SELECT id, arr FROM t ARRAY JOIN arr", "ARRAY JOIN"),
]


def target_name(target):
    return {"postgres": "postgresql"}.get(target, target)


@pytest.mark.parametrize("target", TARGETS)
@pytest.mark.parametrize("source, sql, feature", NOTED)
def test_forms_the_target_lacks_are_noted_and_refused_at_raise(m, source, sql, feature, target):
    if (source, sql) == ("mysql", "SELECT a FROM t WHERE MATCH(b) AGAINST ('x')") and target == "postgres":
        pytest.skip("PostgreSQL has its text search for MATCH ... AGAINST")
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        m.transpile(sql, read=source, write=target)
    assert [str(n.message) for n in notes] == [f"{feature} is not supported in {target_name(target)}"]
    with pytest.raises(m.GenerateError, match=re.escape(feature)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_positional_join_is_noted_outside_duckdb(m):
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        m.transpile("SELECT * FROM t POSITIONAL JOIN u", read="duckdb", write="postgres")
    assert [str(n.message) for n in notes] == ["POSITIONAL JOIN is not supported in postgresql"]


# ClickHouse's ARRAY JOIN of a named element is the CROSS JOIN of the array's UNNEST, MySQL's
# STRAIGHT_JOIN (a join order) the inner join: the rows on PostgreSQL and DuckDB.
def test_clickhouse_array_join_gives_its_rows_on_postgres_and_duckdb(m, duckdb, postgres):
    sql = "SELECT id, a FROM arrays ARRAY JOIN arr AS a ORDER BY id, a"
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS arrays; CREATE TABLE arrays (id INT, arr INT[]); "
                   "INSERT INTO arrays VALUES (1, ARRAY[10, 20]), (2, ARRAY[30]), (3, '{}')")
    fetched(duckdb, "CREATE OR REPLACE TABLE arrays (id INT, arr INT[])")
    fetched(duckdb, "INSERT INTO arrays VALUES (1, [10, 20]), (2, [30]), (3, [])")
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="clickhouse", write=target, unsupported_level="raise")
        assert "ARRAY JOIN" not in text, text
        assert [tuple(int(v) for v in row) for row in fetched(connection, text)] == [(1, 10), (1, 20), (2, 30)], text


def test_mysql_straight_join_gives_its_rows_as_the_inner_join(m, mariadb, duckdb, postgres):
    setup = ["CREATE TABLE sj_a (id INT)", "CREATE TABLE sj_b (id INT)", "INSERT INTO sj_a VALUES (1), (2)",
             "INSERT INTO sj_b VALUES (2), (3)"]
    sql = "SELECT sj_a.id FROM sj_a STRAIGHT_JOIN sj_b ON sj_a.id = sj_b.id"
    cursor = mariadb.cursor()
    for table in ("sj_a", "sj_b"):
        cursor.execute(f"DROP TABLE IF EXISTS {table}")
        postgres.cursor().execute(f"DROP TABLE IF EXISTS {table}")
        fetched(duckdb, f"DROP TABLE IF EXISTS {table}")
    for statement in setup:
        cursor.execute(statement)
        postgres.cursor().execute(statement)
        duckdb.cursor().execute(statement)
    cursor.execute(sql)
    expected = [tuple(row) for row in cursor.fetchall()]
    assert expected == [(2,)]
    for target, connection in (("postgres", postgres), ("duckdb", duckdb)):
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert "STRAIGHT_JOIN" not in text, text
        assert [tuple(int(v) for v in row) for row in fetched(connection, text)] == expected, text


# Where the source's family or the target reads the form, it stays without a note.
KEPT = [
    ("mysql", "mysql", "UPDATE t SET a = 1 WHERE b = 2 LIMIT 1"),
    ("mysql", "sqlite", "DELETE FROM t WHERE a = 1 ORDER BY b LIMIT 1"),
    ("mysql", "tsql", "UPDATE TOP (1) t SET a = 1 WHERE b = 2"),
    ("mysql", "tidb", "ALTER TABLE t MODIFY COLUMN c BIGINT NOT NULL"),
    ("mysql", "databricks", "ALTER TABLE t ADD COLUMN c INT FIRST"),
    ("mysql", "mysql", "INSERT INTO t PARTITION(p0) VALUES (1)"),
    ("clickhouse", "clickhouse", "SELECT a FROM t ORDER BY a WITH FILL"),
]


@pytest.mark.parametrize("source, target, sql", KEPT)
def test_forms_the_target_reads_stay_without_a_note(m, source, target, sql):
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        m.transpile(sql, read=source, write=target)
    assert notes == []


# SQLite's column takes any value without a type; a query's columns are named alone.
@pytest.mark.parametrize("source, sql, noted", [
    ("sqlite", "CREATE TABLE t (a, b INT)", True),
    ("sqlite", "CREATE TEMP TABLE t (a)", True),
    ("postgres", "CREATE TABLE t (a, b) AS SELECT 1, 2", False),
])
def test_column_without_a_type_is_noted(m, source, sql, noted):
    for target in TARGETS:
        with warnings.catch_warnings(record=True) as notes:
            warnings.simplefilter("always")
            [text] = m.transpile(sql, read=source, write=target)
        expected = [f"a column without a type is not supported in {target_name(target)}"] if noted else []
        assert [str(n.message) for n in notes] == expected, (target, text)


def main():
    import _trelvane_sql as m

    for target in [t for t in ORACLE_TARGETS if t in sys.argv] or ORACLE_TARGETS:
        counts = {}
        for source, sql in CASES:
            kind, failed = target_parsers.outcome(m, source, sql, target)
            counts[kind] = counts.get(kind, 0) + 1
            if failed:
                print(f"--- {source} -> {target}: {sql}\n    {failed}")
        print(target, " ".join(f"{k}={v}" for k, v in sorted(counts.items())))


if __name__ == "__main__":
    sys.exit(main())
