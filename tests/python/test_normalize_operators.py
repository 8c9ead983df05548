"""Operators carried between dialects: division, null ordering, window frames, XOR, ANY,
parameters, concatenation and regular expressions. (source, target, SQL[, level]) -> the
exact text written; "!" starts the message of the TranspileError the call must raise.
Then divisions run on SQLite against hand-computed values."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import check


DIVISION = [
    ("snowflake", "sqlite", "SELECT IFF(c, a, x / y) FROM t", "SELECT IIF(c, a, CAST(x AS REAL) / y) FROM t"),
    ("snowflake", "trino", "SELECT IFF(c, a, x / y), IFF(c, a, b) FROM t",
     "SELECT IF(c, a, CAST(x AS DOUBLE) / y), IF(c, a, b) FROM t"),
    ("bigquery", "duckdb", "SELECT SAFE_DIVIDE(a + 1, 2) FROM t", "SELECT CASE WHEN 2 <> 0 THEN (a + 1) / 2 ELSE NULL END FROM t"),
    ("bigquery", "spark", "SELECT SAFE_DIVIDE(a + 1, 2) FROM t", "SELECT TRY_DIVIDE(a + 1, 2) FROM t"),
    ("bigquery", "postgres", "SELECT SAFE_DIVIDE(a, b) FROM t",
     "SELECT CASE WHEN b <> 0 THEN CAST(a AS DOUBLE PRECISION) / b ELSE NULL END FROM t"),
    ("bigquery", "snowflake", "SELECT SAFE_DIVIDE(a, b) FROM t", "SELECT IFF(b <> 0, a / b, NULL) FROM t"),
    ("bigquery", "trino", "SELECT SAFE_DIVIDE(a, b) FROM t", "SELECT IF(b <> 0, CAST(a AS DOUBLE) / b, NULL) FROM t"),
    ("bigquery", "mysql", "SELECT SAFE_DIVIDE(a, b), SAFE_DIVIDE(CAST(a AS NUMERIC), 4) FROM t",
     "SELECT IF(b <> 0, CAST(a AS DOUBLE) / b, NULL), IF(4 <> 0, (CAST(a AS DECIMAL(38, 9))) / 4, NULL) FROM t"),
    # MySQL's `/` never truncates and gives NULL for a zero divisor.
    ("mysql", "sqlite", "SELECT x / y FROM t", "SELECT CAST(x AS REAL) / y FROM t"),
    ("mysql", "postgres", "SELECT x / y FROM t", "SELECT CAST(x AS DOUBLE PRECISION) / NULLIF(y, 0) FROM t"),
    # To PostgreSQL an exact quotient keeps MySQL's places: four more than the dividend's.
    ("mysql", "postgres", "SELECT 1 / 3, -1.50 / 3, CAST(a AS DECIMAL(10, 2)) * 2 / 4, (a + 1) / CAST(b + 0 AS SIGNED) FROM t",
     "SELECT ROUND(CAST(1 AS DECIMAL) / NULLIF(3, 0), 4), ROUND(CAST(-1.50 AS DECIMAL) / NULLIF(3, 0), 6), "
     "ROUND(CAST(CAST(a AS DECIMAL(10, 2)) * 2 AS DECIMAL) / NULLIF(4, 0), 6), "
     "CAST((a + 1) AS DOUBLE PRECISION) / NULLIF(CAST(b + 0 AS BIGINT), 0) FROM t", "warn"),
    # A float or a text (read as a double) makes a double quotient; an operand of unknown type
    # may be exact.
    ("mysql", "postgres", "SELECT x / 2e0, '6' / 4 FROM t",
     "SELECT CAST(x AS DOUBLE PRECISION) / NULLIF(2e0, 0), CAST('6' AS DOUBLE PRECISION) / NULLIF(4, 0) FROM t", "raise"),
    ("mysql", "postgres", "SELECT x / y FROM t",
     "!Unsupported: MySQL's exact quotient of values of unknown type is not supported in postgresql", "raise"),
    # A sum keeps its argument's places and a count is an integer.
    ("mysql", "postgres", "SELECT SUM(CAST(a AS DECIMAL(10, 2))) / COUNT(b) FROM t",
     "SELECT ROUND(CAST(SUM(CAST(a AS DECIMAL(10, 2))) AS DECIMAL) / NULLIF(COUNT(b), 0), 6) FROM t", "raise"),
    # Inside arithmetic MySQL carries the quotient with more digits than it shows ((1 / 3) * 3
    # is 1.0000), which the rounded quotient cannot: noted.
    *[("mysql", "postgres", sql,
       "!Unsupported: MySQL's exact quotient inside arithmetic, carried with more digits is not supported in postgresql",
       "raise") for sql in ("SELECT (1 / 3) * 3", "SELECT 1 / 3 + 1", "SELECT 2 - CAST(a AS DECIMAL(5, 1)) / 3 FROM t")],
    ("mysql", "trino", "SELECT x / y FROM t", "SELECT CAST(x AS DOUBLE) / NULLIF(y, 0) FROM t"),
    ("mysql", "tsql", "SELECT x / y FROM t", "SELECT CAST(x AS FLOAT) / NULLIF(y, 0) FROM t"),
    ("mysql", "bigquery", "SELECT x / y, x / NULLIF(y, 0) FROM t", "SELECT x / NULLIF(y, 0), x / NULLIF(y, 0) FROM t"),
    # Spark and Hive divide as fractions too: only an operand that may be an integer needs the cast.
    ("spark", "postgres", "SELECT a / b, x / 2.0, CAST(a AS DOUBLE) / b, CAST(a AS DECIMAL(5, 2)) / b FROM t",
     "SELECT CAST(a AS DOUBLE PRECISION) / NULLIF(b, 0), x / 2.0, CAST(a AS DOUBLE PRECISION) / b, "
     "CAST(a AS DECIMAL(5, 2)) / b FROM t"),
    ("hive", "sqlite", "SELECT CAST(a AS DECIMAL(5, 2)) / CAST(b AS DECIMAL(5, 2)), 2.0 / 3.0, a / b FROM t",
     "SELECT CAST(CAST(ROUND(a, 2) AS DECIMAL(5, 2)) AS REAL) / CAST(ROUND(b, 2) AS DECIMAL(5, 2)), 2.0 / 3.0, "
     "CAST(a AS REAL) / b FROM t"),
    # MySQL's quotient by zero fails a strict UPDATE, where Spark's is NULL; of columns it is taken for
    # integers', a double in Spark.
    ("spark", "mysql", "SELECT a / b FROM t", "SELECT CAST(a AS DOUBLE) / NULLIF(b, 0) FROM t"),
    ("databricks", "mysql", "UPDATE t SET i = TRY_DIVIDE(i, 0)", "UPDATE t SET i = (CAST(i AS DOUBLE) / NULLIF(0, 0))"),
    # BigQuery's quotient of integers (taken for those of columns) is a FLOAT64; a NUMERIC's stays exact,
    # and its quotient by zero fails, which MySQL's NULL is left for.
    ("bigquery", "mysql", "SELECT a / b, CAST(a AS NUMERIC) / 3, a / NULLIF(b, 0) FROM t",
     "SELECT CAST(a AS DOUBLE) / b, CAST(a AS DECIMAL(38, 9)) / 3, CAST(a AS DOUBLE) / NULLIF(b, 0) FROM t"),
    # SQLite holds a decimal of integral value as an integer: two such decimals from any other
    # source divide as fractions, an integer division stays whole.
    ("postgres", "sqlite", "SELECT CAST(a AS DECIMAL(15, 4)) / CAST(b AS DECIMAL(15, 4)), a / b, 2.0 / CAST(b AS DECIMAL) FROM t",
     "SELECT CAST(CAST(ROUND(a, 4) AS DECIMAL(15, 4)) AS REAL) / CAST(ROUND(b, 4) AS DECIMAL(15, 4)), a / b, "
     "2.0 / CAST(b AS DECIMAL) FROM t"),
    # ... and so does such a decimal divided by an integer, guarded by NULLIF or not.
    ("postgres", "sqlite", "SELECT CAST(a AS NUMERIC) / 2, a / CAST(b AS NUMERIC), CAST(a AS NUMERIC) / NULLIF(b, 0), "
     "CAST(a AS NUMERIC) / 0.5 FROM t",
     "SELECT CAST(CAST(a AS DECIMAL) AS REAL) / 2, CAST(a AS REAL) / CAST(b AS DECIMAL), "
     "CAST(CAST(a AS DECIMAL) AS REAL) / NULLIF(b, 0), CAST(a AS DECIMAL) / 0.5 FROM t"),
    # PostgreSQL's TRUNC of a number is a numeric, chosen by a window or a CASE too.
    ("postgres", "sqlite", "SELECT LAST_VALUE(TRUNC(a)) OVER (ORDER BY b) / 2, CASE WHEN b > 0 THEN TRUNC(a) ELSE 1 END / 2 FROM t",
     "SELECT CAST(LAST_VALUE(TRUNC(a)) OVER (ORDER BY b NULLS LAST) AS REAL) / 2, "
     "CAST(CASE WHEN b > 0 THEN TRUNC(a) ELSE 1 END AS REAL) / 2 FROM t"),
    ("sqlite", "sqlite", "SELECT CAST(a AS DECIMAL) / CAST(b AS DECIMAL) FROM t",
     "SELECT CAST(a AS DECIMAL) / CAST(b AS DECIMAL) FROM t"),
    ("postgres", "bigquery", "SELECT DIV(a, b) FROM t", "SELECT CAST(DIV(a, b) AS NUMERIC) FROM t"),
    # DuckDB's // truncates integers alone.
    ("postgres", "duckdb", "SELECT DIV(a, b), DIV(7, 2) FROM t", "SELECT CAST(TRUNC(a // b) AS DECIMAL(18, 3)), CAST(7 // 2 AS DECIMAL) FROM t"),
    ("postgres", "sqlite", "SELECT DIV(a, b) FROM t", "SELECT CAST(CAST(CAST(a AS REAL) / b AS INTEGER) AS REAL) FROM t"),
    ("postgres", "tsql", "SELECT DIV(a, b) FROM t", "SELECT CAST(CAST(CAST(a AS FLOAT) / b AS INTEGER) AS NUMERIC) FROM t"),
    ("postgres", "fabric", "SELECT DIV(a, b) FROM t", "SELECT CAST(CAST(CAST(a AS FLOAT) / b AS INT) AS DECIMAL) FROM t"),
    # A quotient of two known integers truncates in these sources; MySQL truncates only with DIV.
    # An operand of unknown type, or a fraction, keeps `/`.
    ("postgres", "mysql", "SELECT CAST(7 / 2 AS INT), (7 / 2) / 2, CAST(a AS INT) / (2 + 1), a / 2, 7.0 / 2 FROM t",
     "SELECT CAST(7 DIV 2 AS SIGNED), (7 DIV 2) DIV 2, CAST(a AS SIGNED) DIV (2 + 1), a / 2, 7.0 / 2 FROM t"),
    ("tsql", "mysql", "SELECT 7 / 2", "SELECT 7 DIV 2"),
    ("sqlite", "mysql", "SELECT 7 / 2", "SELECT 7 DIV 2"),
    ("trino", "singlestore", "SELECT 7 / 2", "SELECT 7 DIV 2"),
    ("oracle", "mysql", "SELECT 7 / 2", "SELECT 7 / 2"),
    ("mysql", "mysql", "SELECT 7 / 2, 7 DIV 2", "SELECT 7 / 2, 7 DIV 2"),
]

CLICKHOUSE_DIVISION = [
    ("postgres", "clickhouse", "SELECT a / b, CAST(a AS INT) / CAST(b AS INT), CAST(a AS SMALLINT) / 2 FROM t",
     "SELECT a / b, intDiv(CAST(ROUND(a, 0) AS Nullable(Int32)), CAST(ROUND(b, 0) AS Nullable(Int32))), "
     "intDiv(CAST(CAST(ROUND(a, 0) AS Nullable(Int16)) AS Nullable(Int32)), CAST(2 AS Nullable(Int32))) FROM t"),
    ("postgres", "clickhouse", "SELECT 7 / 2, 3000000000 / 2 FROM t",
     "SELECT intDiv(CAST(7 AS Nullable(Int32)), CAST(2 AS Nullable(Int32))), "
     "intDiv(CAST(3000000000 AS Nullable(Int64)), CAST(2 AS Nullable(Int64))) FROM t"),
    # A T-SQL literal beyond 32 bits is a decimal there.
    ("tsql", "clickhouse", "SELECT 3000000000 / a FROM t", "SELECT 3000000000 / a FROM t"),
    ("postgres", "clickhouse", "SELECT a / b FROM t",
     "!Unsupported: postgresql division with unresolved operand types cannot be preserved for ClickHouse "
     "is not supported in clickhouse", "raise"),
    ("postgres", "clickhouse", "SELECT 1e0 / 0 FROM t",
     "!Unsupported: postgresql floating-point division may error on zero or overflow, while ClickHouse returns "
     "a non-finite Float64 value is not supported in clickhouse", "raise"),
    ("postgres", "clickhouse", "SELECT 1e308 / 1e-308 FROM t",
     "!Unsupported: postgresql floating-point division may error on zero or overflow, while ClickHouse returns "
     "a non-finite Float64 value is not supported in clickhouse", "raise"),
    ("postgres", "clickhouse", "SELECT CAST(x AS REAL) / 2.5e0 FROM t",
     "!Unsupported: postgresql floating-point division may error on zero or overflow, while ClickHouse returns "
     "a non-finite Float64 value is not supported in clickhouse", "raise"),
    ("postgres", "clickhouse", "SELECT 1.5 / 2 FROM t",
     "!Unsupported: postgresql decimal division precision, scale, rounding, and overflow semantics cannot be "
     "preserved for ClickHouse is not supported in clickhouse", "raise"),
    ("postgres", "clickhouse", "SELECT 0e0 / 2.5e0 FROM t", "SELECT 0e0 / 2.5e0 FROM t", "raise"),
    # PostgreSQL's FLOAT is double precision: it must not become Float32.
    ("postgres", "clickhouse", "SELECT CAST(1 AS REAL) / 2.5e0, CAST(1 AS FLOAT) / 2e0 FROM t",
     "SELECT CAST(1 AS Nullable(Float32)) / 2.5e0, CAST(1 AS Nullable(Float64)) / 2e0 FROM t", "raise"),
]

ORDERING_AND_LOGIC = [
    ("postgres", "duckdb", "SELECT a FROM t ORDER BY a DESC", "SELECT a FROM t ORDER BY a DESC NULLS FIRST"),
    ("mysql", "snowflake", "SELECT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a NULLS FIRST"),
    ("snowflake", "oracle", "SELECT a FROM t ORDER BY a DESC", "SELECT a FROM t ORDER BY a DESC"),
    # MySQL has no NULLS clause: one that restates its default goes; one that contradicts it
    # becomes a leading key that places the NULLs, for keys with no clause too.
    ("postgres", "mysql", "SELECT a FROM t ORDER BY a NULLS FIRST, b NULLS LAST, c DESC NULLS LAST",
     "SELECT a FROM t ORDER BY a, CASE WHEN b IS NULL THEN 1 ELSE 0 END, b, c DESC"),
    ("postgres", "mysql", "SELECT a FROM t ORDER BY a NULLS FIRST", "SELECT a FROM t ORDER BY a", "raise"),
    ("postgres", "mysql", "SELECT a FROM t ORDER BY a NULLS LAST",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a", "raise"),
    ("postgres", "mysql", "SELECT a FROM t ORDER BY a DESC NULLS FIRST",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END DESC, t.a DESC", "raise"),
    ("postgres", "mysql", "SELECT a, b FROM t ORDER BY a, b DESC",
     "SELECT a, b FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a, "
     "CASE WHEN t.b IS NULL THEN 1 ELSE 0 END DESC, t.b DESC"),
    ("postgres", "mysql", "SELECT a AS x FROM t ORDER BY 1 DESC",
     "SELECT a AS x FROM t ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END DESC, a DESC"),
    ("postgres", "mysql", "SELECT a FROM t UNION SELECT b FROM u ORDER BY a",
     "SELECT a FROM t UNION SELECT b FROM u ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a"),
    ("postgres", "mysql", "SELECT a, ROW_NUMBER() OVER (PARTITION BY g ORDER BY a) FROM t",
     "SELECT a, ROW_NUMBER() OVER (PARTITION BY g ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a) FROM t"),
    ("snowflake", "mysql", "SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT COALESCE(GROUP_CONCAT(x ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END, y SEPARATOR ','), '') FROM t"),
    # A key that is the aggregated value: its NULLs are skipped, so no key is added.
    ("postgres", "mysql", "SELECT STRING_AGG(x, ',' ORDER BY x DESC) FROM t",
     "SELECT GROUP_CONCAT(x ORDER BY x DESC SEPARATOR ',') FROM t"),
    # A RANGE frame measured in offsets takes one sort key only.
    ("postgres", "mysql", "SELECT SUM(a) OVER (ORDER BY b RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "SELECT SUM(a) OVER (ORDER BY b RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t"),
    ("postgres", "mysql", "SELECT SUM(a) OVER (ORDER BY b RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "!Unsupported: NULLS LAST on an ascending sort key is not supported in mysql", "raise"),
    ("postgres", "mysql", "SELECT SUM(a) OVER (ORDER BY b ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "SELECT SUM(a) OVER (ORDER BY CASE WHEN b IS NULL THEN 1 ELSE 0 END, b ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
     "FROM t", "raise"),
    # Doris and StarRocks write the clause.
    ("postgres", "doris", "SELECT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a NULLS LAST"),
    ("postgres", "starrocks", "SELECT a FROM t ORDER BY a DESC", "SELECT a FROM t ORDER BY a DESC NULLS FIRST"),
    # A BigQuery window takes no NULLS clause (ROW_NUMBER aside): a leading key, or a note
    # where the frame allows one key only.
    ("postgres", "bigquery", "SELECT SUM(a) OVER (ORDER BY b NULLS LAST) FROM t",
     "SELECT SUM(a) OVER (ORDER BY CASE WHEN b IS NULL THEN 1 ELSE 0 END, b) FROM t", "raise"),
    ("postgres", "bigquery", "SELECT SUM(a) OVER (ORDER BY b DESC) FROM t",
     "SELECT SUM(a) OVER (ORDER BY CASE WHEN b IS NULL THEN 1 ELSE 0 END DESC, b DESC) FROM t"),
    ("postgres", "bigquery", "SELECT ROW_NUMBER() OVER (ORDER BY b DESC) FROM t",
     "SELECT ROW_NUMBER() OVER (ORDER BY b DESC NULLS FIRST) FROM t"),
    ("postgres", "bigquery", "SELECT SUM(a) OVER (ORDER BY b NULLS FIRST) FROM t", "SELECT SUM(a) OVER (ORDER BY b) FROM t",
     "raise"),
    ("postgres", "bigquery", "SELECT SUM(a) OVER (ORDER BY b RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "!Unsupported: NULLS LAST on an ascending sort key is not supported in bigquery", "raise"),
    # MySQL's XOR reads numbers as truth values; a chain's NOT covers the whole XOR before it.
    ("mysql", "duckdb", "SELECT a XOR b XOR c FROM t",
     "SELECT (((CAST(a AS BOOLEAN) AND (NOT CAST(b AS BOOLEAN))) OR ((NOT CAST(a AS BOOLEAN)) AND CAST(b AS BOOLEAN)))"
     " AND (NOT CAST(c AS BOOLEAN))) OR ((NOT ((CAST(a AS BOOLEAN) AND (NOT CAST(b AS BOOLEAN))) OR"
     " ((NOT CAST(a AS BOOLEAN)) AND CAST(b AS BOOLEAN)))) AND CAST(c AS BOOLEAN)) FROM t"),
    ("mysql", "snowflake", "SELECT a XOR b FROM t", "SELECT BOOLXOR(a, b) FROM t"),
    ("duckdb", "bigquery", "SELECT $name FROM t", "SELECT @name FROM t"),
    # A numbered parameter has no @ form.
    ("duckdb", "bigquery", "SELECT $1 FROM t", "SELECT $1 FROM t"),
    ("duckdb", "bigquery", "SELECT $1 FROM t", "!Unsupported: positional parameters is not supported in bigquery", "raise"),
    ("postgres", "spark", "SELECT c = ANY(arr), c >= ANY(arr) FROM t", "SELECT EXISTS(arr, x -> c = x), EXISTS(arr, x -> c >= x) FROM t"),
    ("postgres", "sqlite", "SELECT FIRST_VALUE(a) RESPECT NULLS OVER (ORDER BY b) FROM t",
     "SELECT FIRST_VALUE(a) OVER (ORDER BY b NULLS LAST) FROM t"),
    ("snowflake", "duckdb", "SELECT FIRST_VALUE(a) OVER (ORDER BY b) FROM t",
     "SELECT FIRST_VALUE(a) OVER (ORDER BY b ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM t"),
    ("snowflake", "snowflake",
     "SELECT FIRST_VALUE(a) OVER (ORDER BY b ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM t",
     "SELECT FIRST_VALUE(a) OVER (ORDER BY b) FROM t"),
    ("postgres", "trino", "SELECT a || b FROM t", "SELECT CONCAT(CAST(a AS VARCHAR), CAST(b AS VARCHAR)) FROM t"),
    ("postgres", "tsql", "SELECT 'a' || 1, CAST(x AS VARCHAR) || y FROM t",
     "SELECT 'a' + CAST(1 AS VARCHAR(MAX)), CAST(x AS VARCHAR) + CAST(y AS VARCHAR(MAX)) FROM t"),
]

REGULAR_EXPRESSIONS = [
    # DuckDB replaces the first match only unless asked, and writes groups as \1.
    ("trino", "duckdb",
     "SELECT REGEXP_REPLACE(s, 'a(b)', '$1x'), REGEXP_REPLACE(s, 'x'), REGEXP_REPLACE(s, p, r), "
     "REGEXP_REPLACE(s, 'x', 'cost \\$5') FROM t",
     "SELECT REGEXP_REPLACE(s, 'a(b)', '\\1x', 'g'), REGEXP_REPLACE(s, 'x', '', 'g'), REGEXP_REPLACE(s, p, r, 'g'), "
     "REGEXP_REPLACE(s, 'x', 'cost $5', 'g') FROM t"),
    # DuckDB reads $12, $a and a final $ as literal text: refused at every level, none written.
    *[("trino", "duckdb", f"SELECT REGEXP_REPLACE(s, 'a(b)', '{replacement}') FROM t",
       f"!Unsupported: {feature} is not supported in duckdb", level)
      for replacement, feature in (("$12", "DuckDB REGEXP_REPLACE does not support multi-digit capture references"),
                                   ("$a", "DuckDB REGEXP_REPLACE requires numbered capture references"),
                                   ("x$", "DuckDB REGEXP_REPLACE requires numbered capture references"),
                                   ("${x}", "DuckDB REGEXP_REPLACE requires numbered capture references"),
                                   ("x\\", "REGEXP_REPLACE replacement ends in an escape"))
      for level in ("ignore", "warn", "raise")],
    # Two references, each of one digit, and a literal dollar are still written.
    ("trino", "duckdb", "SELECT REGEXP_REPLACE(s, '(a)(b)', '$2$1\\$') FROM t",
     "SELECT REGEXP_REPLACE(s, '(a)(b)', '\\2\\1$', 'g') FROM t", "ignore"),
    ("trino", "duckdb", "SELECT REGEXP_EXTRACT(s, 'a(b)') FROM t", "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'a(b)'), 1) FROM t"),
    ("snowflake", "duckdb",
     "SELECT REGEXP_SUBSTR(s, p, 1, 1), REGEXP_SUBSTR(s, p, 3, 2), REGEXP_SUBSTR(s, p, 1, 1, 'e', 0), "
     "REGEXP_SUBSTR(s, p, 1, 1, 'e', 2), REGEXP_SUBSTR(s, p, 3) FROM t",
     "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, p), 1), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTRING(s, 3), ''), p), 2), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, p), 1), ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, p, 2), 1), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(SUBSTRING(s, 3), p), 1) FROM t"),
    # The e parameter takes group 1; i is DuckDB's option, after the group.
    ("snowflake", "duckdb", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'ie'), REGEXP_SUBSTR(s, 'b', 1, 2, 'i') FROM t",
     "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'a(b)', 1, 'i'), 1), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'b', 0, 'i'), 2) FROM t"),
    ("snowflake", "duckdb", "SELECT REGEXP_SUBSTR_ALL(s, p, 2, 3), REGEXP_SUBSTR_ALL(s, p) FROM t",
     "SELECT REGEXP_EXTRACT_ALL(SUBSTRING(s, 2), p)[3:], REGEXP_EXTRACT_ALL(s, p) FROM t"),
    ("snowflake", "duckdb",
     "SELECT REGEXP_REPLACE(s, p, r, 4, 0), REGEXP_REPLACE(s, p, r, n, 1), REGEXP_REPLACE(s, p, r, 1, 0), "
     "REGEXP_REPLACE(s, p, r, 1, 1) FROM t",
     "SELECT SUBSTRING(s, 1, 3) || REGEXP_REPLACE(SUBSTRING(s, 4), p, r, 'g'), "
     "SUBSTRING(s, 1, n - 1) || REGEXP_REPLACE(SUBSTRING(s, n), p, r), REGEXP_REPLACE(s, p, r, 'g'), "
     "REGEXP_REPLACE(s, p, r) FROM t"),
    ("bigquery", "snowflake", "SELECT REGEXP_EXTRACT_ALL(s, '(x+)-y'), REGEXP_EXTRACT_ALL(s, 'x') FROM t",
     "SELECT REGEXP_SUBSTR_ALL(s, '(x+)-y', 1, 1, 'c', 1), REGEXP_SUBSTR_ALL(s, 'x') FROM t"),
    ("snowflake", "duckdb", "SELECT REGEXP_COUNT(s, 'a'), REGEXP_COUNT(s, 'a', 2, 'i') FROM t",
     "SELECT CASE WHEN 'a' = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(s, 'a')) END, "
     "CASE WHEN '(?i)' || 'a' = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(SUBSTRING(s, 2), '(?i)' || 'a')) END FROM t"),
    ("snowflake", "duckdb", "SELECT REGEXP_INSTR(s, 'b', 3) FROM t",
     "SELECT CASE WHEN s IS NULL OR 'b' IS NULL OR 3 IS NULL THEN NULL WHEN 'b' = '' THEN 0 "
     "WHEN LENGTH(REGEXP_EXTRACT_ALL(SUBSTRING(s, 3), 'b')) < 1 THEN 0 "
     "ELSE 1 + COALESCE(LIST_SUM(LIST_TRANSFORM(STRING_SPLIT_REGEX(SUBSTRING(s, 3), 'b')[1:1], LAMBDA x : LENGTH(x))), 0) "
     "+ COALESCE(LIST_SUM(LIST_TRANSFORM(REGEXP_EXTRACT_ALL(SUBSTRING(s, 3), 'b')[1:1 - 1], LAMBDA x : LENGTH(x))), 0) "
     "+ 3 - 1 END FROM t"),
    ("postgres", "duckdb", "SELECT a ~ 'x+' FROM t", "SELECT REGEXP_MATCHES(a, 'x+') FROM t"),
    ("snowflake", "duckdb", "SELECT a RLIKE 'b' FROM t", "SELECT REGEXP_FULL_MATCH(a, 'b') FROM t"),
    ("snowflake", "clickhouse", "SELECT a RLIKE 'b' FROM t", "SELECT match(a, '(?-s)^(b)$') FROM t"),
    ("postgres", "tsql", "SELECT a NOT SIMILAR TO 'ab%' ESCAPE '!' FROM t",
     "SELECT CAST(CASE WHEN NOT a LIKE 'ab%' ESCAPE '!' THEN 1 WHEN NOT NOT a LIKE 'ab%' ESCAPE '!' THEN 0 ELSE NULL END AS BIT) FROM t"),
    # Exasol matches the whole string; an alternation stays inside the wildcards.
    ("mysql", "exasol", "SELECT a REGEXP 'b', a REGEXP 'b|c', a REGEXP p FROM t",
     "SELECT a REGEXP_LIKE '.*b.*', a REGEXP_LIKE '.*(?:b|c).*', a REGEXP_LIKE ('.*(?:' || p || ').*') FROM t"),
]

# PostgreSQL and T-SQL know an output alias only as a whole sort key: inside an expression
# the aliased item is spelled out, unless the name could mean something else.
ORDER_BY_ALIASES = [
    ("spark", "postgres", "SELECT SUM(a) AS s, b FROM t GROUP BY b ORDER BY CASE WHEN s = 0 THEN b END, s, b + 1",
     "SELECT SUM(a) AS s, b FROM t GROUP BY b ORDER BY CASE WHEN (SUM(a)) = 0 THEN b END NULLS FIRST, s NULLS FIRST, "
     "b + 1 NULLS FIRST"),
    ("mysql", "tsql", "SELECT a + b AS s FROM t ORDER BY -s", "SELECT a + b AS s FROM t ORDER BY -(a + b)"),
    # Two items of one name, an item reading its own name, a subquery, and a source that
    # reads input columns first keep the key as written.
    ("spark", "postgres", "SELECT a AS x, b AS x FROM t ORDER BY x + 1", "SELECT a AS x, b AS x FROM t ORDER BY x + 1 NULLS FIRST"),
    ("spark", "postgres", "SELECT a + 1 AS a FROM t ORDER BY -a", "SELECT a + 1 AS a FROM t ORDER BY -a NULLS FIRST"),
    ("spark", "postgres", "SELECT a + b AS s FROM t ORDER BY s + (SELECT 1)",
     "SELECT a + b AS s FROM t ORDER BY s + (SELECT 1) NULLS FIRST"),
    ("sqlite", "postgres", "SELECT a + b AS s FROM t ORDER BY -s", "SELECT a + b AS s FROM t ORDER BY -s NULLS FIRST"),
    ("postgres", "postgres", "SELECT a + b AS s FROM t ORDER BY -s", "SELECT a + b AS s FROM t ORDER BY -s"),
    # MySQL reads an input column of the name first, as MariaDB does: a select item or WHERE that
    # reads the column shows it is there; elsewhere the table may have one, which is noted.
    ("mysql", "postgres", "SELECT a AS b, b AS a FROM t ORDER BY a + 0",
     "SELECT a AS b, b AS a FROM t ORDER BY a + 0 NULLS FIRST"),
    ("tidb", "postgres", "SELECT b AS a FROM t WHERE a > 0 ORDER BY -a", "SELECT b AS a FROM t WHERE a > 0 ORDER BY -a NULLS FIRST"),
    ("mysql", "tsql", "SELECT a + b AS s FROM t ORDER BY -s",
     "!Unsupported: an ORDER BY expression naming an output alias, which MySQL reads as an input column of that name "
     "where the table has one, is not supported in tsql", "raise"),
    # Spark and ClickHouse read the alias first, where MySQL, SQLite and DuckDB read the input
    # column of its name first: the alias is spelled out for them.
    ("spark", "duckdb", "SELECT a AS b, b AS a FROM t ORDER BY a + 0", "SELECT a AS b, b AS a FROM t ORDER BY b + 0 NULLS FIRST"),
    ("clickhouse", "mysql", "SELECT x * 2 AS y FROM t ORDER BY -y DESC", "SELECT x * 2 AS y FROM t ORDER BY -(x * 2) DESC"),
    # Spark and ClickHouse read the alias first: an input column the source reads is qualified.
    ("mysql", "spark", "SELECT a AS b, b AS a FROM t ORDER BY a + 0", "SELECT a AS b, b AS a FROM t ORDER BY t.a + 0"),
    ("postgres", "databricks", "SELECT x + 1 AS y FROM t AS q ORDER BY -y, y",
     "SELECT x + 1 AS y FROM t AS q ORDER BY -q.y NULLS LAST, y NULLS LAST"),
    ("sqlite", "clickhouse", "SELECT b AS a FROM t ORDER BY -a",
     "!Unsupported: an ORDER BY expression naming an output alias, which the source reads as an input column of that "
     "name where the table has one, is not supported in clickhouse", "raise"),
    # Over joins, the qualifier the query shows the column with (a second table's column would
    # make the bare name ambiguous in the source); with none shown, or a USING, it is noted.
    ("mysql", "spark", "SELECT a.x AS y FROM a JOIN b ON a.id = b.y ORDER BY y + 1",
     "SELECT a.x AS y FROM a JOIN b ON a.id = b.y ORDER BY b.y + 1"),
    ("postgres", "spark", "SELECT a.x AS y, b.y AS z FROM a JOIN b AS b ON a.id = b.id ORDER BY -y",
     "SELECT a.x AS y, b.y AS z FROM a JOIN b AS b ON a.id = b.id ORDER BY -b.y NULLS LAST"),
    ("postgres", "clickhouse", "SELECT a.x AS y FROM a, b WHERE b.y > 0 ORDER BY y + 1",
     "SELECT a.x AS y FROM a, b WHERE b.y > 0 ORDER BY b.y + 1"),
    # An output that is the column itself needs no table: its name reads the same column.
    ("duckdb", "spark", "SELECT a.k, b.z AS z FROM a JOIN b ON a.id = b.id ORDER BY -k, z + 1",
     "SELECT a.k, b.z AS z FROM a JOIN b ON a.id = b.id ORDER BY -k NULLS LAST, z + 1 NULLS LAST", "raise"),
    ("postgres", "spark", "SELECT a.x AS y FROM a JOIN b ON a.id = b.id ORDER BY y + 1",
     "!Unsupported: an ORDER BY expression naming an output alias and an input column of one of several tables, "
     "is not supported in spark", "raise"),
    ("postgres", "spark", "SELECT a.x AS y, a.y AS v, b.y AS w FROM a JOIN b ON a.id = b.id ORDER BY y + 1",
     "!Unsupported: an ORDER BY expression naming an output alias and an input column of one of several tables, "
     "is not supported in spark", "raise"),
    ("mysql", "spark", "SELECT a.x AS y FROM a JOIN b USING (y) WHERE y > 0 ORDER BY y + 1",
     "!Unsupported: an ORDER BY expression naming an output alias and an input column of one of several tables, "
     "is not supported in spark", "raise"),
    ("mysql", "databricks", "SELECT a.x AS y FROM a JOIN b ON a.id = b.id ORDER BY y + 1",
     "!Unsupported: an ORDER BY expression naming an output alias, which the source reads as an input column of that "
     "name where the table has one, is not supported in databricks", "raise"),
    # A bare sort key matched under the source's case rules: PostgreSQL's tot is the input column
    # beside the alias "Tot", which DuckDB, Spark and MySQL would match; DuckDB's tot is that
    # alias, which PostgreSQL would not match.
    ("postgres", "duckdb", 'SELECT b AS "Tot" FROM t AS q ORDER BY tot, "Tot" DESC',
     'SELECT b AS "Tot" FROM t AS q ORDER BY q.tot, "Tot" DESC NULLS FIRST'),
    ("postgres", "spark", 'SELECT a.b AS "Tot" FROM a JOIN c ON a.id = c.tot ORDER BY tot',
     "SELECT a.b AS `Tot` FROM a JOIN c ON a.id = c.tot ORDER BY c.tot NULLS LAST"),
    ("postgres", "snowflake", 'SELECT b AS "TOT", b AS x FROM t ORDER BY tot, X',
     'SELECT b AS "TOT", b AS x FROM t ORDER BY t.tot, X'),
    ("duckdb", "postgres", 'SELECT b AS "Tot" FROM t ORDER BY tot DESC', 'SELECT b AS "Tot" FROM t ORDER BY "Tot" DESC NULLS LAST'),
    ("postgres", "duckdb", 'SELECT a.b AS "Tot" FROM a JOIN c ON a.id = c.id ORDER BY tot',
     "!Unsupported: an ORDER BY name that the source and the target match against the output aliases under "
     "different case rules, is not supported in duckdb", "raise"),
    # Into PostgreSQL the aliased item is spelled out over joins as over one table.
    ("mysql", "postgres", "SELECT a.x AS y FROM a JOIN b ON a.id = b.id WHERE a.x > 0 ORDER BY y + 1",
     "!Unsupported: an ORDER BY expression naming an output alias, which MySQL reads as an input column of that name "
     "where the table has one, is not supported in postgresql", "raise"),
]


# T-SQL's + concatenates texts: carried as concatenation where T-SQL could only have
# concatenated (two texts, or a text no number, date or money can be read from); a sum of
# operands of unknown type stays a sum, as does one whose text reads as 0 (' ', ''); a text beside
# an operand the text shows no type of is carried as a concatenation with a note.
TSQL_TEXT_ADDITION = [
    ("tsql", "postgres", "SELECT COALESCE(c_last_name, '') + ', ' + COALESCE(c_first_name, '') AS customername FROM t",
     "SELECT COALESCE(c_last_name, '') || ', ' || COALESCE(c_first_name, '') AS customername FROM t"),
    ("tsql", "postgres", "SELECT 'a' + 'b', '1' + '2', CAST(x AS VARCHAR(10)) + CAST(y AS NVARCHAR(5)), a + ('x') FROM t",
     "SELECT 'a' || 'b', '1' || '2', CAST(x AS VARCHAR(10)) || CAST(y AS VARCHAR(5)), a || ('x') FROM t"),
    ("tsql", "postgres", "SELECT a.x + 1, 1 + 2, CAST(x AS INT) + CAST(y AS VARCHAR(5)) FROM t",
     "SELECT a.x + 1, 1 + 2, CAST(TRUNC(x) AS INT) + CAST(y AS VARCHAR(5)) FROM t", "raise"),
    # A text a number can be read from beside one of unknown type: a concatenation, noted.
    ("tsql", "postgres", "SELECT a + '', a + ' ', a + '-', a + '10', d + '00:10:00' FROM t",
     "SELECT a || '', a || ' ', a || '-', a || '10', d || '00:10:00' FROM t"),
    # A branching call shows a text where one of its values does.
    ("tsql", "postgres", "SELECT IIF(n > 0, 'ab', s) + LEFT(g, 1), COALESCE(s, 'a,b') + RTRIM(g) FROM t",
     "SELECT CASE WHEN n > 0 THEN 'ab' ELSE s END || LEFT(g, 1), COALESCE(s, 'a,b') || RTRIM(g) FROM t", "raise"),
    # The calls that give a text, as read and as the target spells them.
    ("tsql", "postgres", "SELECT LEFT(a, 2) + UPPER(b), RTRIM(a) + REPLICATE(b, 2), REVERSE(a) + SPACE(2) FROM t",
     "SELECT LEFT(a, 2) || UPPER(b), RTRIM(a) || REPEAT(b, 2), REVERSE(a) || REPEAT(' ', 2) FROM t", "raise"),
    ("tsql", "sqlite", "SELECT LEFT(a, 2) + LOWER(SUBSTRING(b, 2, 3)) FROM t",
     "SELECT SUBSTRING(a, 1, 2) || LOWER(SUBSTRING(b, 2, 3)) FROM t"),
    ("tsql", "postgres", "SELECT CAST(x AS VARCHAR(10)) + y FROM t",
     "!Unsupported: T-SQL's + of a text and an operand of unknown type (a concatenation unless that operand is a "
     "number), written as a concatenation, is not supported in postgresql", "raise"),
    # Two of unknown type: the column types decide, which the text does not show.
    ("tsql", "postgres", "SELECT s + g, '' + s FROM t",
     "!Unsupported: T-SQL's + of two operands of unknown types (a concatenation where both are texts, a sum "
     "otherwise); T-SQL's + of a text and an operand of unknown type (a concatenation unless that operand is a "
     "number), written as a concatenation, is not supported in postgresql", "raise"),
    ("tsql", "duckdb", "SELECT '' + s, s + ' ', s + 1 FROM t", "SELECT '' || s, s || ' ', s + 1 FROM t"),
    ("tsql", "mysql", "SELECT first_name + ' x ' + last_name FROM t", "SELECT CONCAT(first_name, ' x ', last_name) FROM t"),
    ("tsql", "fabric", "SELECT a + ', ' + b FROM t", "SELECT a + ', ' + b FROM t"),
]
# Spark and Hive read a text operand of arithmetic as a number, NULL when it has no digit;
# other engines give 0 or refuse the query, so such arithmetic is noted outside the family.
HIVE_TEXT_ARITHMETIC_NOTE = "!Unsupported: arithmetic on a text that holds no number, which Spark and Hive read as NULL,"
HIVE_TEXT_ARITHMETIC = [
    *((source, target, sql, f"{HIVE_TEXT_ARITHMETIC_NOTE} is not supported in {name}", "raise")
      for source in ("spark", "hive", "databricks")
      for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("sqlite", "sqlite"), ("tsql", "tsql"))
      for sql in ("SELECT COALESCE(a, '') + ', ' + COALESCE(b, '') AS n FROM t", "SELECT a - ' ' FROM t",
                  "SELECT ('x') * a FROM t", "SELECT a / '' FROM t", "SELECT a % 'n/a' FROM t")),
    ("spark", "postgres", "SELECT a + '5', a * ' 1.5', '1e3' - a, a || 'x' FROM t",
     "SELECT a + '5', a * ' 1.5', '1e3' - a, CAST(a AS TEXT) || 'x' FROM t", "raise"),
    ("spark", "databricks", "SELECT COALESCE(a, '') + ', ' + b FROM t", "SELECT COALESCE(a, '') + ', ' + b FROM t", "raise"),
    ("hive", "spark", "SELECT a + 'x' FROM t", "SELECT a + 'x' FROM t", "raise"),
]


@pytest.mark.parametrize("rows", [DIVISION, CLICKHOUSE_DIVISION, ORDERING_AND_LOGIC, ORDER_BY_ALIASES,
                                  REGULAR_EXPRESSIONS, TSQL_TEXT_ADDITION, HIVE_TEXT_ARITHMETIC],
                         ids=["division", "clickhouse", "ordering", "order-by-aliases", "regexp", "tsql-text-addition",
                              "hive-text-arithmetic"])
def test_operators_are_written_for_the_target(rows):
    check(rows)


@pytest.fixture
def db():
    connection = sqlite3.connect(":memory:")
    connection.executescript(
        "CREATE TABLE hits (CounterID INT, IsRefresh INT, ResolutionWidth INT);"
        "INSERT INTO hits VALUES (7, 2, 1024), (3, 0, 800), (-7, 2, NULL);"
        "CREATE TABLE lineitem (l_extendedprice INT, l_discount INT, p_type TEXT);"
        "INSERT INTO lineitem VALUES (10, 0, 'PROMO BRUSHED'), (20, 0, 'STANDARD');")
    yield connection
    connection.close()


# MySQL's `/` is true division and PostgreSQL's DIV truncates toward zero.
SQLITE_VALUES = [
    ("mysql", "SELECT CounterID / IsRefresh FROM hits ORDER BY ResolutionWidth", [(-3.5,), (None,), (3.5,)]),
    ("spark", "SELECT CounterID / IsRefresh FROM hits ORDER BY ResolutionWidth", [(-3.5,), (None,), (3.5,)]),
    ("spark", "SELECT CAST(CounterID AS DECIMAL(9, 2)) / CAST(2 AS DECIMAL(9, 2)) FROM hits ORDER BY ResolutionWidth",
     [(-3.5,), (1.5,), (3.5,)]),
    ("postgres", "SELECT DIV(CounterID, 2) FROM hits ORDER BY ResolutionWidth", [(1.0,), (3.0,), (-3.0,)]),
    ("bigquery", "SELECT SAFE_DIVIDE(ResolutionWidth, IsRefresh) FROM hits ORDER BY ResolutionWidth",
     [(None,), (None,), (512,)]),
    # TPC-H Q14's promotion share over integer prices: a fraction, not SQLite's truncated 33.
    ("mysql", "SELECT 100 * SUM(CASE WHEN p_type LIKE 'PROMO%' THEN l_extendedprice * (1 - l_discount) ELSE 0 END) "
     "/ SUM(l_extendedprice * (1 - l_discount)) FROM lineitem", [(100 * 10 / 30,)]),
]


def test_divisions_compute_the_source_values_on_sqlite(db):
    for source, sql, expected in SQLITE_VALUES:
        rewritten = m.transpile(sql, source, "sqlite")[0]
        assert db.execute(rewritten).fetchall() == expected, rewritten


def test_tsql_text_sums_concatenate_on_sqlite(db):
    # TPC-DS q84's name column; SQLite's own + would add the texts as numbers (0).
    sql = "SELECT p_type + ', ' + CAST(l_extendedprice AS VARCHAR(10)) FROM lineitem ORDER BY l_extendedprice"
    rewritten = m.transpile(sql, "tsql", "sqlite")[0]
    assert db.execute(rewritten).fetchall() == [("PROMO BRUSHED, 10",), ("STANDARD, 20",)], rewritten


def test_tsql_coalesce_of_two_runs_on_sqlite(db):
    # Read as T-SQL's ISNULL it would be a call SQLite's one-argument ISNULL cannot take.
    sql = "SELECT COALESCE(ResolutionWidth, CounterID), COALESCE(ResolutionWidth, CounterID, 0) FROM hits ORDER BY CounterID"
    rewritten = m.transpile(sql, "tsql", "sqlite")[0]
    assert db.execute(rewritten).fetchall() == [(-7, -7), (800, 800), (1024, 1024)], rewritten
    assert m.transpile("SELECT COALESCE(a, b)", "tsql", "tsql") == ["SELECT ISNULL(a, b)"]


def test_tsql_isnull_of_two_runs_on_sqlite(db):
    # SQLite's ISNULL is a one-argument test: T-SQL's replacement form is COALESCE there.
    rewritten = m.transpile("SELECT ISNULL(ResolutionWidth, CounterID) FROM hits ORDER BY CounterID", "tsql", "sqlite")[0]
    assert rewritten == "SELECT COALESCE(ResolutionWidth, CounterID) FROM hits ORDER BY CounterID"
    assert db.execute(rewritten).fetchall() == [(-7,), (800,), (1024,)]
    assert m.transpile("SELECT ISNULL(a, b)", "tsql", "mysql") == ["SELECT COALESCE(a, b)"]
    assert m.transpile("SELECT ISNULL(a, b)", "tsql", "tsql") == ["SELECT ISNULL(a, b)"]


# Sort keys over a column holding NULLs, with the row order PostgreSQL gives (NULLs last
# ascending, first descending); MySQL and SQLite put them the other way round unless told.
NULL_PLACEMENT_ROWS = [(1, 2, "x"), (2, None, "y"), (3, 1, None), (4, None, "z")]
NULL_PLACEMENT_QUERIES = [
    ("SELECT id FROM r ORDER BY v, id", [3, 1, 2, 4]),
    ("SELECT id FROM r ORDER BY v DESC, id", [2, 4, 1, 3]),
    ("SELECT id FROM r ORDER BY v NULLS FIRST, id DESC", [4, 2, 3, 1]),
    ("SELECT id, v AS w FROM r ORDER BY 2 DESC NULLS LAST, 1", [1, 3, 2, 4]),
    ("SELECT DISTINCT v FROM r ORDER BY v", [1, 2, None]),
    ("SELECT id FROM r UNION SELECT v FROM r ORDER BY 1 DESC", [None, 4, 3, 2, 1]),
    ("SELECT id FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY v, id) AS n FROM r) AS q ORDER BY n", [3, 1, 2, 4]),
]


@pytest.fixture(scope="module")
def mariadb():
    from engines import servers

    try:
        server = servers.MariaDbServer()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    connection = server.connect()
    yield connection
    server.stop()


def null_placement_fixture(connection):
    cursor = connection.cursor()
    cursor.execute("DROP TABLE IF EXISTS r")
    cursor.execute("CREATE TABLE r (id INT, v INT, s VARCHAR(5))")
    for row in NULL_PLACEMENT_ROWS:
        cursor.execute("INSERT INTO r VALUES (%s)" % ", ".join("NULL" if x is None else repr(x) for x in row))
    return cursor


@pytest.mark.parametrize("sql, order", NULL_PLACEMENT_QUERIES)
def test_null_placement_keeps_the_source_row_order_on_sqlite(sql, order):
    cursor = null_placement_fixture(sqlite3.connect(":memory:"))
    cursor.execute(m.transpile(sql, "postgres", "sqlite", unsupported_level="raise")[0])
    assert [row[0] for row in cursor.fetchall()] == order


@pytest.mark.parametrize("sql, order", NULL_PLACEMENT_QUERIES)
def test_null_placement_keeps_the_source_row_order_on_mariadb(mariadb, sql, order):
    cursor = null_placement_fixture(mariadb)
    cursor.execute(m.transpile(sql, "postgres", "mysql", unsupported_level="raise")[0])
    assert [row[0] for row in cursor.fetchall()] == order


def test_integer_division_truncates_as_in_the_source_on_mariadb(mariadb):
    cursor = mariadb.cursor()
    for source in ("postgres", "tsql", "sqlite"):
        cursor.execute(m.transpile("SELECT CAST(7 / 2 AS INT), -7 / 2, (7 / 2) / 2, 7 / 2.0", source, "mysql")[0])
        assert [float(x) for x in cursor.fetchone()] == [3, -3, 1, 3.5], source


# MySQL's own quotients, as MariaDB gives them, and what PostgreSQL gives for their transpiled form.
EXACT_QUOTIENTS = ("SELECT 1 / 3, 2 / 3, -2 / 3, 7 / 2, 1.50 / 3, 10 / 4.0, 1 / 0, 5 / 2 * 2, "
                   "SUM(CAST(10 AS DECIMAL(10, 2))) / (COUNT(*) * 3)")


def test_mysql_exact_quotients_on_postgres(mariadb, postgres):
    on_mariadb, on_postgres = mariadb.cursor(), postgres.cursor()
    # The fixture's server widens quotients for the benchmark queries; MySQL's default is 4.
    on_mariadb.execute("SELECT @@div_precision_increment")
    (widened,) = on_mariadb.fetchone()
    on_mariadb.execute("SET SESSION div_precision_increment = 4")
    try:
        on_mariadb.execute(EXACT_QUOTIENTS)
        expected = [str(v) for v in on_mariadb.fetchone()]
    finally:
        on_mariadb.execute(f"SET SESSION div_precision_increment = {int(widened)}")
    # 5 / 2 * 2 is noted as arithmetic over a quotient, whose value here ends within the places.
    with pytest.warns(UserWarning, match="exact quotient inside arithmetic"):
        on_postgres.execute(m.transpile(EXACT_QUOTIENTS, "mysql", "postgres", unsupported_level="warn")[0])
    assert expected[:2] == ["0.3333", "0.6667"]
    assert [str(v) for v in on_postgres.fetchone()] == expected


def test_ordered_string_aggregation_on_mariadb(mariadb):
    cursor = null_placement_fixture(mariadb)
    cursor.execute(m.transpile("SELECT STRING_AGG(s, ',' ORDER BY v, id), STRING_AGG(s, ',' ORDER BY v DESC, id) FROM r",
                               "postgres", "mysql", unsupported_level="raise")[0])
    assert cursor.fetchone() == ("x,y,z", "y,z,x")
