"""The transform stage, case by case: (source, target, level, SQL) -> the text written, or
the exact error. Rows follow the stage's order; an expected text starting with "!" is the
message of the TranspileError the call must raise."""

import pytest

ROW_VALUE_SUBQUERY = (
    "CAST((SELECT CASE WHEN _trelvane_row._trelvane_row_value_1 = a AND _trelvane_row._trelvane_row_value_2 = b "
    "THEN 1 WHEN _trelvane_row._trelvane_row_value_1 <> a OR _trelvane_row._trelvane_row_value_2 <> b THEN 0 "
    "ELSE NULL END FROM (SELECT x, y FROM u) AS _trelvane_row(_trelvane_row_value_1, _trelvane_row_value_2)) AS BIT)"
)
UNKNOWN_COUNT = (
    "!Unsupported: ORDER BY ALL over a projection with an unknown column count (*, COLUMNS(...), or UNION BY NAME) "
    "cannot be expanded to positional ORDER BY is not supported in "
)

CASES = [
    # DuckDB integer division: integers keep // where the target truncates alike, are refused
    # elsewhere; with a decimal or float operand DuckDB's // is a plain division (7.5 // 2 is 3.75).
    ("duckdb", "postgres", "warn", "SELECT 7 // 2", "SELECT DIV(7, 2)"),
    ("duckdb", "tsql", "warn", "SELECT 7 // 2", "!Unsupported: DuckDB integer // conversion is not supported in tsql"),
    ("duckdb", "postgres", "warn", "SELECT a // 2 FROM t",
     "!Unsupported: DuckDB // with unresolved operand types; use explicit numeric casts is not supported in postgresql"),
    ("duckdb", "postgres", "warn", "SELECT 7.5 // 2", "SELECT CAST(7.5 AS DOUBLE PRECISION) / NULLIF(2, 0)"),
    ("duckdb", "postgres", "warn", "SELECT CAST(a AS DOUBLE) // 2 FROM t",
     "SELECT CAST(a AS DOUBLE PRECISION) / NULLIF(2, 0) FROM t"),
    # A refusal reaches the caller wherever the refused node sits.
    *[("duckdb", "postgres", "ignore", sql,
       "!Unsupported: DuckDB // with unresolved operand types; use explicit numeric casts is not supported in "
       "postgresql")
      for sql in ["WITH c AS (SELECT a // b AS q FROM t) SELECT * FROM c",
                  "SELECT a FROM t ORDER BY a // b",
                  "SELECT a FROM t UNION SELECT b FROM u ORDER BY 1 + a // b",
                  "SELECT CASE WHEN a // b > 1 THEN 1 END FROM t",
                  "SELECT CASE WHEN x THEN a // b ELSE 0 END FROM t",
                  "SELECT SUM(x) OVER (PARTITION BY a // b) FROM t",
                  "UPDATE t SET x = a // b",
                  "INSERT INTO t SELECT a // b FROM u"]],
    # ORDER BY ALL.
    # DuckDB puts NULLs last when descending, PostgreSQL first.
    ("duckdb", "postgres", "warn", "SELECT a, b FROM t ORDER BY ALL DESC",
     "SELECT a, b FROM t ORDER BY 1 DESC NULLS LAST, 2 DESC NULLS LAST"),
    ("duckdb", "snowflake", "warn", "SELECT a, b FROM t ORDER BY ALL", "SELECT a, b FROM t ORDER BY ALL"),
    ("duckdb", "snowflake", "warn", "SELECT a, SUM(b) FROM t GROUP BY a ORDER BY all",
     "SELECT a, SUM(b) FROM t GROUP BY a ORDER BY 1, 2"),
    ("duckdb", "snowflake", "warn", "SELECT a, (SELECT SUM(b) FROM u) FROM t ORDER BY ALL",
     "SELECT a, (SELECT SUM(b) FROM u) FROM t ORDER BY ALL"),
    ("spark", "mysql", "warn", "SELECT a, b FROM t ORDER BY ALL", "SELECT a, b FROM t ORDER BY 1, 2"),
    # MySQL puts NULLs last when descending: each position's placement is spelled out.
    ("spark", "mysql", "warn", "SELECT a, b FROM t ORDER BY ALL DESC NULLS FIRST",
     "SELECT a, b FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END DESC, t.a DESC, "
     "CASE WHEN t.b IS NULL THEN 1 ELSE 0 END DESC, t.b DESC"),
    ("duckdb", "postgres", "warn", "SELECT * FROM t ORDER BY ALL", UNKNOWN_COUNT + "postgresql"),
    ("duckdb", "postgres", "ignore", "SELECT a FROM t UNION BY NAME SELECT a FROM u ORDER BY ALL",
     UNKNOWN_COUNT + "postgresql"),
    ("duckdb", "postgres", "warn", "SELECT CAST(x AS VARCHAR(10)) FROM t", "SELECT CAST(x AS TEXT) FROM t"),
    # Source checks at the strict levels.
    # A plain SUM is ClickHouse's sumOrNull, which needs no setting: a DISTINCT one does.
    ("snowflake", "clickhouse", "raise", "SELECT CURRENT_TIMESTAMP, SUM(DISTINCT x) FROM t LEFT JOIN u ON t.a = u.a",
     "!Unsupported: ClickHouse outer joins require the target setting join_use_nulls = 1 to preserve unmatched-row "
     "NULL semantics; Snowflake current date/time expressions depend on the session TIMEZONE, which cannot be "
     "preserved for ClickHouse is not supported in clickhouse"),
    # A named window no call names has none to be written into where windows are written in place.
    ("snowflake", "snowflake", "raise", "SELECT a FROM t WINDOW w AS (PARTITION BY b)",
     "!Unsupported: WINDOW w, which no window function names, is not supported in snowflake"),
    ("bigquery", "redshift", "raise", "SELECT SUM(a) OVER w FROM t WINDOW v AS (ORDER BY b), w AS (v)",
     "SELECT SUM(a) OVER (ORDER BY b NULLS FIRST) FROM t"),
    ("postgres", "tsql", "raise", "SELECT * FROM t WHERE REGEXP_LIKE(a, 'x')",
     "!Unsupported: regular expression predicates is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT * FROM t WHERE regexp_like(a, 'x')",
     "!Unsupported: regular expression predicates is not supported in tsql"),
    ("vertica", "postgres", "warn", "SELECT a FROM t FOR UPDATE",
     "!Unsupported: Vertica locking semantics is not supported in postgresql"),
    # PostgreSQL to T-SQL: JSON aggregates beyond their plain form.
    ("postgres", "tsql", "raise", "SELECT JSON_AGG(DISTINCT x) FROM t",
     "!Unsupported: PostgreSQL JSON_AGG with DISTINCT is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT JSON_AGG(DISTINCT x) FROM t", None),
    # Source idioms.
    ("postgres", "mysql", "warn", "SELECT int4(x), int4(x, y), pg_catalog.int4(x) FROM t",
     "SELECT CAST(x AS SIGNED), INT4(x, y), pg_catalog.int4(x) FROM t"),
    ("snowflake", "duckdb", "warn", "SELECT REPEAT(' ', n), REPEAT('ab', n), UNIFORM(1, 10, RANDOM()), RANDOM() FROM t",
     "SELECT REPEAT(' ', CAST(n AS BIGINT)), REPEAT('ab', n), CAST(FLOOR(1 + RANDOM() * (10 - 1 + 1)) AS BIGINT), "
     "CAST(ROUND(-9.223372036854776E+18 + RANDOM() * (9.223372036854776e+18 - -9.223372036854776E+18)) AS BIGINT) FROM t"),
    # LIKE ANY / LIKE ALL spelled out by DuckDB's transforms.
    ("snowflake", "duckdb", "warn", "SELECT x LIKE ANY ('a%', 'b%') FROM t",
     "SELECT x LIKE 'a%' OR x LIKE 'b%' FROM t"),
    ("snowflake", "duckdb", "warn", "SELECT 1 FROM t WHERE x LIKE ALL ('a%', '%b') AND y",
     "SELECT 1 FROM t WHERE x LIKE 'a%' AND x LIKE '%b' AND y"),
    ("snowflake", "duckdb", "warn", "SELECT 1 FROM t WHERE x LIKE ANY ('a%', 'b%') AND y",
     "SELECT 1 FROM t WHERE (x LIKE 'a%' OR x LIKE 'b%') AND y"),
    ("snowflake", "duckdb", "warn", "SELECT 1 FROM t WHERE z OR x LIKE ALL ('a%', '%b')",
     "SELECT 1 FROM t WHERE z OR (x LIKE 'a%' AND x LIKE '%b')"),
    ("snowflake", "duckdb", "warn", "SELECT 1 FROM t WHERE x LIKE ALL ('a%')", "SELECT 1 FROM t WHERE x LIKE 'a%'"),
    # A comment of a reader that takes "#" or "//" as one is kept when a rewrite rebuilds its
    # holder; in Spark both are only text, and the leading comment is kept once.
    ("bigquery", "oracle", "warn", "-- lead\nSELECT 5 | 1 # two\n",
     "/* lead */ SELECT (5 + 1 - BITAND(5, 1)) /* two */"),
    ("bigquery", "oracle", "warn", "SELECT 5 | 1 // two\n", "SELECT (5 + 1 - BITAND(5, 1)) /* two */"),
    ("clickhouse", "druid", "warn", "SELECT 5 | 1 # two\n", "SELECT BITWISE_OR(5, 1) /* two */"),
    ("snowflake", "oracle", "warn", "-- lead\nSELECT BITOR(5, 1) // two\n",
     "/* lead */ SELECT (5 + 1 - BITAND(5, 1)) /* two */"),
    ("spark", "oracle", "warn", "-- lead\nSELECT 5 | 1, 'a#b//c' FROM t",
     "/* lead */ SELECT (5 + 1 - BITAND(5, 1)), 'a#b//c' FROM t"),
    # GROUP BY DISTINCT spelled out for T-SQL.
    ("spark", "tsql", "warn", "SELECT a, b FROM t GROUP BY DISTINCT ROLLUP(a, b)",
     "SELECT a, b FROM t GROUP BY GROUPING SETS ((a, b), (a), ())"),
    ("spark", "tsql", "warn", "SELECT a, b FROM t GROUP BY DISTINCT a, b", "SELECT a, b FROM t GROUP BY DISTINCT a, b"),
    ("spark", "tsql", "warn",
     "SELECT 1 FROM t GROUP BY DISTINCT " + ", ".join(f"CUBE(c{i})" for i in range(13)),
     "!Unsupported: GROUP BY DISTINCT expansion beyond 4096 grouping sets is not supported in tsql"),
    # T-SQL and Fabric: row limiting and ordering.
    ("postgres", "tsql", "warn", "SELECT a FROM t ORDER BY a LIMIT 5", "SELECT TOP 5 a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a"),
    ("postgres", "tsql", "warn", "SELECT a FROM t ORDER BY a LIMIT 5 OFFSET 10",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"),
    ("postgres", "tsql", "warn", "SELECT a FROM t OFFSET 5", "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS"),
    ("postgres", "tsql", "warn", "SELECT a FROM t OFFSET 0", "SELECT a FROM t"),
    ("postgres", "tsql", "warn", "SELECT * FROM (SELECT a FROM t ORDER BY a) AS s",
     "SELECT * FROM (SELECT a AS a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a OFFSET 0 ROWS) AS s"),
    # The outermost ORDER BY stands without OFFSET while the nested ones beside it gain theirs.
    ("spark", "tsql", "warn", "WITH c AS (SELECT a FROM t ORDER BY a) SELECT a FROM c ORDER BY a",
     "WITH c AS (SELECT a FROM t ORDER BY a OFFSET 0 ROWS) SELECT a FROM c ORDER BY a"),
    ("spark", "tsql", "warn", "SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b) ORDER BY a",
     "SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b OFFSET 0 ROWS) ORDER BY a"),
    # PostgreSQL sorts NULLs last ascending, T-SQL first: the placement is kept.
    ("postgres", "tsql", "warn", "SELECT a FROM t ORDER BY a",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a"),
    ("postgres", "fabric", "warn", "SELECT a FROM t ORDER BY a FETCH FIRST 3 ROWS WITH TIES",
     "SELECT TOP (3) WITH TIES a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a"),
    ("postgres", "tsql", "warn", "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u ORDER BY 1) AS s",
     "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) AS s"),
    ("postgres", "tsql", "warn", "SELECT a FROM t UNION SELECT b FROM u ORDER BY 1",
     "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) AS _l_0 ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a"),
    # T-SQL and Fabric: boolean values, FILTER, COUNT_BIG, conditions.
    ("postgres", "tsql", "warn", "SELECT TRUE, a = b, x IS NULL FROM t WHERE TRUE AND flag",
     "SELECT CAST(1 AS BIT), CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT), "
     "CAST(CASE WHEN x IS NULL THEN 1 ELSE 0 END AS BIT) FROM t WHERE (1 = 1) AND flag <> 0"),
    ("postgres", "tsql", "warn", "SELECT a IS NULL OR b = 1 FROM t",
     "SELECT CAST(CASE WHEN a IS NULL OR b = 1 THEN 1 WHEN NOT (a IS NULL OR b = 1) THEN 0 ELSE NULL END AS BIT) "
     "FROM t"),
    ("postgres", "tsql", "warn", "SELECT CASE x WHEN a = b THEN 1 END, CASE WHEN c THEN 2 END FROM t",
     "SELECT CASE x WHEN CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT) THEN 1 END, "
     "CASE WHEN c <> 0 THEN 2 END FROM t"),
    ("postgres", "tsql", "warn", "SELECT SUM(x) FILTER (WHERE c > 1), COUNT(*) FILTER (WHERE flag) FROM t",
     "SELECT SUM(CASE WHEN c > 1 THEN x END), COUNT_BIG(CASE WHEN flag <> 0 THEN 1 END) FROM t"),
    ("postgres", "tsql", "warn",
     "SELECT a = b FROM t WHERE EXISTS (SELECT c = d, flag FROM u WHERE flag AND EXISTS (SELECT x IS NULL FROM v "
     "WHERE v.f))",
     "SELECT CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT) FROM t WHERE EXISTS(SELECT "
     "CAST(CASE WHEN c = d THEN 1 WHEN NOT c = d THEN 0 ELSE NULL END AS BIT), flag FROM u WHERE flag <> 0 AND "
     "EXISTS(SELECT CAST(CASE WHEN x IS NULL THEN 1 ELSE 0 END AS BIT) FROM v WHERE v.f <> 0))"),
    # A cast of a predicate as the statement's only nested work: under a call, in a join
    # condition, without a FROM; and a statement with none, whose condition still changes.
    ("postgres", "tsql", "warn", "SELECT COALESCE(CAST(a = b AS INT), 0) FROM t",
     "SELECT ISNULL(CAST(CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT) AS INTEGER), 0) FROM t"),
    ("postgres", "tsql", "warn", "SELECT x FROM t JOIN u ON COALESCE(CAST(a > 1 AS INT), 0) = 1",
     "SELECT x FROM t JOIN u ON ISNULL(CAST(CAST(CASE WHEN a > 1 THEN 1 WHEN NOT a > 1 THEN 0 ELSE NULL END AS BIT) "
     "AS INTEGER), 0) = 1"),
    ("postgres", "tsql", "warn", "SELECT CAST(a = b AS INT)",
     "SELECT CAST(CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT) AS INTEGER)"),
    ("postgres", "tsql", "warn", "SELECT ABS(x) FROM t WHERE flag", "SELECT ABS(x) FROM t WHERE flag <> 0"),
    ("postgres", "tsql", "warn", "SELECT COUNT(DISTINCT a), COUNT(*) FROM t",
     "SELECT COUNT_BIG(DISTINCT a), COUNT_BIG(*) FROM t"),
    # COUNT wherever it lies: a window, a CASE, a derived table, a join condition, HAVING.
    ("postgres", "tsql", "warn",
     "SELECT COUNT(x) OVER (PARTITION BY y), CASE WHEN COUNT(*) > 1 THEN 1 END FROM t JOIN (SELECT k, "
     "COUNT(DISTINCT v) AS n FROM u GROUP BY k) AS d ON d.n = (SELECT COUNT(*) FROM w) GROUP BY y HAVING COUNT(z) > 0",
     "SELECT COUNT_BIG(x) OVER (PARTITION BY y), CASE WHEN COUNT_BIG(*) > 1 THEN 1 END FROM t JOIN (SELECT k AS k, "
     "COUNT_BIG(DISTINCT v) AS n FROM u GROUP BY k) AS d ON d.n = (SELECT COUNT_BIG(*) FROM w) GROUP BY y "
     "HAVING COUNT_BIG(z) > 0"),
    ("tsql", "fabric", "warn", "SELECT COUNT(*) FROM t", "SELECT COUNT(*) FROM t"),
    ("fabric", "tsql", "warn", "SELECT COUNT(*), COUNT(DISTINCT a) FROM t", "SELECT COUNT(*), COUNT(DISTINCT a) FROM t"),
    # In a CTE, a branch of a set operation, a view and the query of an INSERT.
    ("spark", "fabric", "warn",
     "WITH c AS (SELECT COUNT(*) AS n FROM t) SELECT n FROM c UNION ALL SELECT COUNT(DISTINCT a) FROM u",
     "WITH c AS (SELECT COUNT_BIG(*) AS n FROM t) SELECT n FROM c UNION ALL SELECT COUNT_BIG(DISTINCT a) FROM u"),
    ("duckdb", "tsql", "warn", "CREATE VIEW v AS SELECT k, COUNT(x) AS n FROM t GROUP BY k",
     "CREATE VIEW v AS SELECT k, COUNT_BIG(x) AS n FROM t GROUP BY k"),
    ("postgres", "tsql", "warn", "INSERT INTO s SELECT COUNT(*) FROM t WHERE a IN (SELECT COUNT(*) FROM u)",
     "INSERT INTO s SELECT COUNT_BIG(*) FROM t WHERE a IN (SELECT COUNT_BIG(*) FROM u)"),
    # T-SQL and Fabric: types.
    ("postgres", "tsql", "warn", "SELECT CAST(x AS INTERVAL), x::INTERVAL FROM t",
     "SELECT CAST(x AS VARCHAR(MAX)), CAST(x AS VARCHAR(MAX)) FROM t"),
    ("postgres", "tsql", "raise", "SELECT a FROM t WHERE a IN (SELECT CAST(x AS INTERVAL) FROM u)",
     "!Unsupported: INTERVAL casts is not supported in tsql"),
    ("postgres", "fabric", "immediate", "SELECT TRY_CAST(x AS INTERVAL) FROM t",
     "!Unsupported: INTERVAL casts is not supported in fabric"),
    # Date arithmetic for T-SQL and Fabric: DATEADD and DATEDIFF; interval texts that hold more
    # than one unit are refused until they are spelled out.
    ("spark", "tsql", "warn", "SELECT * FROM t WHERE d <= DATE '1998-12-01' - INTERVAL '90' DAY",
     "SELECT * FROM t WHERE d <= DATEADD(DAY, -90, CAST('1998-12-01' AS DATE))"),
    ("spark", "fabric", "warn", "SELECT d + INTERVAL '3' MONTH, d - INTERVAL 1 YEAR, d + 1 FROM t",
     "SELECT DATEADD(MONTH, 3, d), DATEADD(YEAR, -1, d), d + 1 FROM t"),
    ("postgres", "tsql", "warn", "SELECT o + INTERVAL '3' DAY, o - INTERVAL '2 hours', o + INTERVAL '5 months' FROM t",
     "SELECT DATEADD(DAY, 3, o), DATEADD(HOUR, -2, o), DATEADD(MONTH, 5, o) FROM t"),
    ("postgres", "tsql", "warn", "SELECT DATE '2024-01-31' - DATE '2024-01-01', 7 + CURRENT_DATE, CURRENT_DATE - n",
     "SELECT DATEDIFF(DAY, CAST('2024-01-01' AS DATE), CAST('2024-01-31' AS DATE)), DATEADD(DAY, 7, CAST(GETDATE() AS DATE)), "
     "CAST(GETDATE() AS DATE) - n"),
    ("postgres", "tsql", "warn", "SELECT CAST(t AS TIME) + INTERVAL '2 hours', x + CAST('2' AS INTERVAL DAY) FROM t",
     "SELECT DATEADD(HOUR, 2, CAST(t AS TIME)), DATEADD(DAY, 2, x) FROM t"),
    # PostgreSQL interval literals of several units: exact months, days, hours, minutes,
    # seconds and microseconds, added in PostgreSQL's order.
    ("postgres", "tsql", "warn", "SELECT CAST(ts AS TIMESTAMP) + INTERVAL '1 month 2 days 03:00:00' FROM t",
     "SELECT DATEADD(HOUR, 3, DATEADD(DAY, 2, DATEADD(MONTH, 1, CAST(ts AS DATETIME2)))) FROM t"),
    ("postgres", "tsql", "warn", "SELECT CAST(d AS DATE) - INTERVAL '90 minutes' FROM t",
     "SELECT DATEADD(MINUTE, -30, DATEADD(HOUR, -1, CAST(CAST(d AS DATE) AS DATETIME2))) FROM t"),
    ("postgres", "tsql", "warn", "SELECT CAST(t AS TIME) + INTERVAL '1 day 25 hours', CAST(t AS TIME) + INTERVAL '1 day' "
     "FROM t", "SELECT DATEADD(HOUR, 1, CAST(t AS TIME)), CAST(t AS TIME) FROM t"),
    ("postgres", "tsql", "warn", "SELECT ts + INTERVAL '3000000000 seconds', ts - INTERVAL '1 day ago', "
     "ts + INTERVAL '5 mm', ts + INTERVAL '10 ms' FROM t",
     "SELECT DATEADD(MINUTE, 20, DATEADD(HOUR, 833333, ts)), DATEADD(DAY, 1, ts), DATEADD(MONTH, 5, ts), "
     "DATEADD(MICROSECOND, 10000, ts) FROM t"),
    ("postgres", "fabric", "warn", "SELECT ts + INTERVAL 'P1Y2M3DT4H5M6.5S', ts + INTERVAL 'P0001-02-03T04:05:06.5', "
     "ts + INTERVAL '1-2', ts + INTERVAL '1 12:30' DAY TO MINUTE, ts + INTERVAL '0 days 0 hours' FROM t",
     "SELECT " + ", ".join(["DATEADD(MICROSECOND, 500000, DATEADD(SECOND, 6, DATEADD(MINUTE, 5, DATEADD(HOUR, 4, "
                            "DATEADD(DAY, 3, DATEADD(MONTH, 14, ts))))))"] * 2) +
     ", DATEADD(MONTH, 14, ts), DATEADD(MINUTE, 30, DATEADD(HOUR, 12, DATEADD(DAY, 1, ts))), ts FROM t"),
    ("postgres", "tsql", "warn", "SELECT ts + INTERVAL '1.5 months', ts + INTERVAL '-1.5 days', "
     "ts + INTERVAL '1 year 2 mons 3 days 04:05:06' FROM t",
     "SELECT DATEADD(DAY, 15, DATEADD(MONTH, 1, ts)), DATEADD(HOUR, -12, DATEADD(DAY, -1, ts)), "
     "DATEADD(SECOND, 6, DATEADD(MINUTE, 5, DATEADD(HOUR, 4, DATEADD(DAY, 3, DATEADD(MONTH, 14, ts))))) FROM t"),
    ("postgres", "tsql", "warn", "SELECT x + INTERVAL '1 day 2 hours' FROM t", "SELECT DATEADD(HOUR, 2, DATEADD(DAY, 1, x)) FROM t"),
    # A chain nests each step around the ones before; a step that stays is refused whole.
    ("postgres", "tsql", "warn", "SELECT CAST(ts AS TIMESTAMP) + INTERVAL '1 day' + INTERVAL '1 day 2 hours' "
     "- INTERVAL '3' MONTH FROM t",
     "SELECT DATEADD(MONTH, -3, DATEADD(HOUR, 2, DATEADD(DAY, 1, DATEADD(DAY, 1, CAST(ts AS DATETIME2))))) FROM t"),
    *[(source, "tsql", "warn", sql, "!Unsupported: date and time arithmetic with INTERVAL values is not supported in tsql")
      for source, sql in [("postgres", "SELECT ts + INTERVAL '1 day' + INTERVAL '3000000000 days' FROM t"),
                          ("snowflake", "SELECT ts + INTERVAL '1 day' + INTERVAL '1 day 2 hours' FROM t")]],
    ("postgres", "tsql", "raise", "SELECT x + INTERVAL '1 day 2 hours' FROM t",
     "!Unsupported: compound PostgreSQL interval arithmetic with an unresolved operand type is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT ts + INTERVAL '3000000000 days' FROM t",
     "!Unsupported: PostgreSQL interval exceeds the DATEADD integer range is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT ts + INTERVAL 'P' FROM t",
     "!Unsupported: PostgreSQL interval literal cannot be represented safely is not supported in tsql"),
    # Without the strict levels a literal that cannot be carried stays, and is refused.
    *[("postgres", "tsql", "warn", sql,
       "!Unsupported: date and time arithmetic with INTERVAL values is not supported in tsql")
      for sql in ["SELECT ts + INTERVAL '3000000000 days' FROM t",
                  "SELECT ts + INTERVAL 'infinity' FROM t",
                  "SELECT ts + INTERVAL '1 day 5' FROM t",
                  "SELECT ts + INTERVAL '12:60' FROM t"]],
    ("postgres", "tsql", "raise", "SELECT ts + INTERVAL 'infinity' FROM t",
     "!Unsupported: PostgreSQL interval literal cannot be represented safely is not supported in tsql"),
    ("duckdb", "tsql", "warn", "SELECT d + INTERVAL '1 day 2 hours' FROM t",
     "!Unsupported: date and time arithmetic with INTERVAL values is not supported in tsql"),
    ("spark", "tsql", "warn", "SELECT INTERVAL '1' DAY + d FROM t",
     "!Unsupported: date and time arithmetic with INTERVAL values is not supported in tsql"),
    # PostgreSQL to T-SQL: source rewrites.
    ("postgres", "tsql", "warn", "SELECT * FROM ONLY t", "SELECT * FROM t"),
    ("postgres", "tsql", "warn", "SELECT * FROM t WHERE (a, b) = (SELECT x, y FROM u)",
     f"SELECT * FROM t WHERE {ROW_VALUE_SUBQUERY} <> 0"),
    ("postgres", "tsql", "warn", "SELECT * FROM t WHERE (SELECT x, y FROM u) = ROW(a, b)",
     f"SELECT * FROM t WHERE {ROW_VALUE_SUBQUERY} <> 0"),
    ("postgres", "tsql", "warn", "SELECT * FROM t WHERE (a, b, c) = (SELECT x, y FROM u)",
     "SELECT * FROM t WHERE (a, b, c) = (SELECT x, y FROM u)"),
    ("postgres", "tsql", "warn", "SELECT booleq(a, b), BOOLNE(a, b), CAST(TRUE AS TEXT), CAST(a > b AS TEXT) FROM t",
     "SELECT CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT), "
     "CAST(CASE WHEN a <> b THEN 1 WHEN NOT a <> b THEN 0 ELSE NULL END AS BIT), 'true', "
     "CASE WHEN a > b THEN 'true' WHEN NOT a > b THEN 'false' ELSE NULL END FROM t"),
    ("postgres", "tsql", "warn", "SELECT CAST('\\x4142' AS BYTEA), CAST('\\x41 42' AS BYTEA), CAST('\\x414' AS BYTEA)",
     "SELECT 0x4142, 0x4142, CAST('\\x414' AS VARBINARY)"),
    ("postgres", "tsql", "warn", "SELECT format('Hello %s, you are %s', name, age), format('%s%s', a, b), "
     "format('100%%'), format('%s', x) FROM t",
     "SELECT CONCAT('Hello ', name, ', you are ', age), CONCAT(a, b), '100%', CONCAT(x, '') FROM t"),
    ("postgres", "tsql", "warn", "SELECT format('%I', t) FROM t",
     "!Unsupported: PostgreSQL format() (unsupported format specifier %I) is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT format(f, x) FROM t",
     "!Unsupported: PostgreSQL format() (dynamic format strings) is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT format('%s') FROM t",
     "!Unsupported: PostgreSQL format() (not enough arguments) is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT format('x', 1) FROM t",
     "!Unsupported: PostgreSQL format() (unused format arguments) is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT format('50%') FROM t",
     "!Unsupported: PostgreSQL format() (unterminated format specifier) is not supported in tsql"),
    ("postgres", "tsql", "warn", "SELECT x FROM t WHERE x LIKE LIKE_ESCAPE('a!%', '!')",
     "SELECT x FROM t WHERE x LIKE 'a!%' ESCAPE '!'"),
    ("postgres", "tsql", "warn", "SELECT TRIM(LEADING 'x' FROM s), TRANSLATE(s, 'ab', 'xyz'), "
     "TRANSLATE('abc', 'ab', 'x') FROM t",
     "SELECT LTRIM(s, 'x'), TRANSLATE(s, 'ab', 'xy'), 'xc' FROM t"),
    ("postgres", "tsql", "warn", "SELECT date_bin('15 minutes', ts, origin) FROM t",
     "SELECT DATE_BUCKET(MINUTE, 15, ts, origin) FROM t"),
    # Normalization's own rules, by source and target.
    ("postgres", "tsql", "warn", "SELECT LOG(x), ROUND(x), ROUND(x, 2), LOG(2, x) FROM t",
     "SELECT LOG10(x), ROUND(x, 0), ROUND(x, 2), LOG(x, 2) FROM t"),
    ("bigquery", "duckdb", "warn", "SELECT arr[OFFSET(1)], arr[OFFSET(i)], arr[SAFE_OFFSET(0)], arr[ORDINAL(1)], "
     "arr[0] FROM t", "SELECT arr[2], arr[i + 1], arr[1], arr[1], arr[1] FROM t"),
    ("bigquery", "trino", "warn", "SELECT arr[SAFE_ORDINAL(2)], arr[SAFE_OFFSET(i)] FROM t",
     "SELECT ELEMENT_AT(arr, 2), ELEMENT_AT(arr, i + 1) FROM t"),
    ("bigquery", "bigquery", "warn", "SELECT 1 FROM t WHERE x NOT IN UNNEST(arr)",
     "SELECT 1 FROM t WHERE NOT x IN UNNEST(arr)"),
    ("postgres", "snowflake", "warn", "SELECT TRUE IS NOT TRUE, FALSE IS FALSE, x IS TRUE FROM t",
     "SELECT FALSE, TRUE, x IS TRUE FROM t"),
    ("postgres", "duckdb", "warn", "SELECT TRUE IS NOT TRUE", "SELECT TRUE IS NOT TRUE"),
    ("tsql", "spark", "warn", "SET @x = 1", "SET x = 1"),
    ("tsql", "hive", "warn", "SELECT @x, a FROM t WITH (NOLOCK)", "SELECT ${x}, a FROM t"),
    ("tsql", "tsql", "warn", "SELECT a FROM t WITH (NOLOCK)", "SELECT a FROM t WITH (NOLOCK)"),
    ("hive", "hive", "warn", "SELECT STR_TO_DATE(x) FROM t", "SELECT STR_TO_DATE(x) FROM t"),
    ("snowflake", "duckdb", "warn", "SELECT COUNT_IF(a > 1) FROM t", "SELECT COUNT(CASE WHEN (a > 1) IS TRUE THEN 1 END) FROM t"),
    ("trino", "duckdb", "warn", "SELECT SHA256(x) FROM t", "SELECT UNHEX(SHA256(x)) FROM t"),
    ("datafusion", "duckdb", "warn", "SELECT NOW()", "SELECT CURRENT_TIMESTAMP"),
    # BigQuery's backslash escapes are read once, by its tokenizer: '\\n' stays a backslash and n.
    ("bigquery", "postgres", "warn", "SELECT '\\\\n'", "SELECT '\\n'"),
    # BigQuery's UNNEST membership, LENGTH and dotted table names elsewhere.
    ("bigquery", "duckdb", "warn", "SELECT 1 FROM t WHERE x NOT IN UNNEST(arr)",
     "SELECT 1 FROM t WHERE NOT CASE WHEN arr IS NULL OR ARRAY_LENGTH(arr) = 0 THEN FALSE WHEN ARRAY_CONTAINS(arr, x) "
     "THEN TRUE WHEN x IS NULL OR ARRAY_LENGTH(arr) <> LIST_COUNT(arr) THEN NULL ELSE FALSE END"),
    ("bigquery", "postgres", "warn", "SELECT 1 FROM t WHERE x NOT IN UNNEST(arr)",
     "SELECT 1 FROM t WHERE x NOT IN (SELECT UNNEST(arr))"),
    ("bigquery", "spark", "warn", "SELECT 1 FROM t WHERE x IN UNNEST(arr)", "SELECT 1 FROM t WHERE x IN (SELECT EXPLODE(arr))"),
    ("bigquery", "duckdb", "warn", "SELECT LENGTH(x) FROM t",
     "SELECT CASE TYPEOF(x) WHEN 'BLOB' THEN OCTET_LENGTH(CAST(x AS BLOB)) ELSE LENGTH(CAST(x AS TEXT)) END FROM t"),
    ("bigquery", "postgres", "warn", "CREATE TABLE `a.b` (x INT64)", 'CREATE TABLE "a"."b" (x BIGINT)'),
    ("bigquery", "snowflake", "warn", "CREATE TABLE `p.d.t` CLONE `p.d.s`", 'CREATE TABLE "p"."d"."t" CLONE "p"."d"."s"'),
    ("bigquery", "snowflake", "warn", "SELECT ARRAY_CONCAT_AGG(x) FROM t", "SELECT ARRAY_FLATTEN(ARRAY_AGG(x)) FROM t"),
    ("bigquery", "duckdb", "warn", "SELECT ARRAY_CONCAT_AGG(x ORDER BY y) FROM t",
     "SELECT FLATTEN(ARRAY_AGG(x ORDER BY y NULLS FIRST) FILTER(WHERE NOT x IS NULL)) FROM t"),
    ("bigquery", "trino", "warn", "SELECT * FROM t, t.arr AS a, `t.b`, u",
     'SELECT * FROM t, u CROSS JOIN UNNEST(t.arr) AS _t0(a) CROSS JOIN "t"."b"'),
    ("bigquery", "postgres", "warn", "SELECT * FROM t, t.arr", "SELECT * FROM t CROSS JOIN UNNEST(t.arr)"),
    ("bigquery", "duckdb", "warn", "SELECT AS STRUCT a, b AS c FROM t", "SELECT {'a': a, 'c': b} FROM t"),
    # UNNEST sources: BigQuery names the one column by the alias; SQLite's generate_series
    # names it value; the Hive family reads them as lateral views.
    ("postgres", "bigquery", "warn", "SELECT * FROM UNNEST(a) AS t(x)", "SELECT * FROM UNNEST(a) AS x"),
    ("duckdb", "sqlite", "warn", "SELECT * FROM GENERATE_SERIES(1, 3) AS t(x)",
     "SELECT * FROM (SELECT value AS x FROM GENERATE_SERIES(1, 3)) AS t"),
    ("trino", "spark", "warn", "SELECT * FROM t CROSS JOIN UNNEST(arr) AS u(x)",
     "SELECT * FROM t LATERAL VIEW EXPLODE(arr) u AS x"),
    ("trino", "hive", "warn", "SELECT * FROM t CROSS JOIN UNNEST(a, b) AS u(x, y)",
     "SELECT * FROM t LATERAL VIEW INLINE(ARRAYS_ZIP(a, b)) u AS x, y"),
    # POSEXPLODE counts from 0 and puts the position first: an ordinality is not carried.
    ("trino", "spark", "warn", "SELECT * FROM t CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n)",
     "SELECT * FROM t CROSS JOIN UNNEST(arr) WITH ORDINALITY AS u(x, n)"),
    # Forms the target reads differently or not at all.
    ("postgres", "snowflake", "warn",
     "SELECT x BETWEEN SYMMETRIC 10 AND 1, x NOT BETWEEN SYMMETRIC 1 AND 10, x BETWEEN ASYMMETRIC 1 AND 10 FROM t",
     "SELECT (x BETWEEN 10 AND 1 OR x BETWEEN 1 AND 10), (x NOT BETWEEN 1 AND 10 AND x NOT BETWEEN 10 AND 1), "
     "x BETWEEN 1 AND 10 FROM t"),
    ("postgres", "postgres", "warn", "SELECT x BETWEEN SYMMETRIC 10 AND 1 FROM t",
     "SELECT x BETWEEN SYMMETRIC 10 AND 1 FROM t"),
    ("postgres", "starrocks", "warn", "SELECT a ILIKE b FROM t", "SELECT LOWER(a) LIKE LOWER(b) FROM t"),
    ("postgres", "redshift", "warn", "SELECT x IS NOT FALSE, x IS FALSE FROM t", "SELECT NOT x IS FALSE, x IS FALSE FROM t"),
    ("postgres", "trino", "warn", "BEGIN", "START TRANSACTION"),
    ("snowflake", "postgres", "warn", "SELECT REGEXP_REPLACE(s, 'a', 'b') FROM t",
     "SELECT REGEXP_REPLACE(s, 'a', 'b', 'g') FROM t"),
    ("bigquery", "postgres", "warn", "SELECT REGEXP_REPLACE(s, 'a', 'b') FROM t",
     "SELECT REGEXP_REPLACE(s, 'a', 'b', 'g') FROM t"),
    # Set operations: an explicit DISTINCT where a bare one is refused or means ALL.
    ("postgres", "clickhouse", "warn", "SELECT 1 UNION SELECT 2 UNION ALL SELECT 3 EXCEPT SELECT 4",
     "SELECT 1 UNION DISTINCT SELECT 2 UNION ALL SELECT 3 EXCEPT DISTINCT SELECT 4"),
    ("postgres", "clickhouse", "warn", "SELECT 1 INTERSECT ALL SELECT 2", "SELECT 1 INTERSECT SELECT 2"),
    ("clickhouse", "postgres", "warn", "SELECT 1 UNION DISTINCT SELECT 2", "SELECT 1 UNION SELECT 2"),
    ("generic", "postgres", "warn", "SELECT a / b FROM t", "SELECT CAST(a AS DOUBLE PRECISION) / b FROM t"),
    ("generic", "tsql", "warn", "SELECT a / b FROM t", "SELECT CAST(a AS FLOAT) / b FROM t"),
    ("generic", "mysql", "warn", "SELECT a / b FROM t", "SELECT a / b FROM t"),
    ("mysql", "duckdb", "warn", "CREATE DATABASE x", "CREATE SCHEMA x"),
    # A database dropped is a DuckDB schema dropped with its tables.
    ("postgres", "duckdb", "warn", "DROP DATABASE x", "DROP SCHEMA x CASCADE"),
    ("postgres", "postgres", "warn", "DELETE FROM t x WHERE x.a = 1", "DELETE FROM t AS x WHERE x.a = 1"),
    # Typed TIMESTAMP literals between dialects.
    ("snowflake", "duckdb", "warn", "SELECT TIMESTAMP '2024-01-01 10:00:00+02', TIMESTAMP '2024-01-01 10:00:00 UTC', "
     "TIMESTAMP '2024-01-01 10:00:00'",
     "SELECT CAST('2024-01-01 10:00:00+02' AS TIMESTAMPTZ), CAST('2024-01-01 10:00:00 UTC' AS TIMESTAMPTZ), "
     "CAST('2024-01-01 10:00:00' AS TIMESTAMP)"),
    ("postgres", "tsql", "warn", "SELECT TIMESTAMP '2024-01-01 10:00:00'", "SELECT CAST('2024-01-01 10:00:00' AS DATETIME2)"),
    ("postgres", "clickhouse", "warn", "SELECT TIMESTAMP '2024-01-01 10:00:00'",
     "SELECT CAST('2024-01-01 10:00:00' AS Nullable(DateTime))"),
    ("spark", "snowflake", "warn", "SELECT TIMESTAMP '2024-01-01 10:00:00'",
     "SELECT CAST('2024-01-01 10:00:00' AS TIMESTAMPNTZ)"),
    ("bigquery", "mysql", "warn", "SELECT TIMESTAMP '2024-01-01 10:00:00'", "SELECT TIMESTAMP('2024-01-01 10:00:00')"),
    # What the target still cannot express: the compatibility check.
    ("postgres", "tsql", "raise", "SELECT * FROM a NATURAL JOIN b JOIN c USING (x)",
     "!Unsupported: JOIN USING clauses; NATURAL JOIN is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT * FROM a NATURAL JOIN b NATURAL JOIN c", "!Unsupported: NATURAL JOIN is not supported in tsql"),
    ("generic", "generic", "raise", "SELECT DISTINCT ON (a) a FROM t", "!Unsupported: DISTINCT ON is not supported in generic"),
    ("generic", "generic", "warn", "SELECT DISTINCT ON (a) a FROM t", "SELECT DISTINCT ON (a) a FROM t"),
    ("spark", "postgres", "raise", "SELECT DISTINCT ON (a) a FROM t", "SELECT DISTINCT ON (a) a FROM t"),
    ("postgres", "mysql", "raise", "SELECT TO_TSVECTOR('x'), JSON_BUILD_OBJECT('a', 1)",
     "!Unsupported: PostgreSQL TO_TSVECTOR; PostgreSQL JSON_BUILD_OBJECT is not supported in mysql"),
    ("postgres", "tsql", "raise", "SELECT (a, b) FROM t", "!Unsupported: PostgreSQL row/composite values is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT a FROM t GROUP BY CUBE((a, b))", "SELECT a FROM t GROUP BY CUBE ((a, b))"),
    ("postgres", "tsql", "raise", "SELECT COUNT(t.*) FROM t",
     "!Unsupported: qualified whole-row aggregate arguments is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT SUM((SELECT 1)) FROM t",
     "!Unsupported: aggregate arguments containing subqueries is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT FIRST_VALUE(x) OVER (PARTITION BY y) FROM t",
     "!Unsupported: FIRST_VALUE without ORDER BY is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT SUM(x) OVER (ORDER BY y RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "!Unsupported: value-offset RANGE window frames is not supported in tsql"),
    ("postgres", "tsql", "raise", "SELECT SUM(x) OVER (ORDER BY y ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
     "SELECT SUM(x) OVER (ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END, y ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t"),
    ("postgres", "tsql", "raise", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t",
     "!Unsupported: PERCENTILE_CONT/PERCENTILE_DISC ordered-set aggregates without OVER is not supported in tsql"),
    # Rewrites that walk only statements holding what they rewrite still reach it deep inside a
    # nested query.
    ("spark", "tsql", "raise", "SELECT * FROM t WHERE x IN (SELECT a FROM (SELECT a FROM u))",
     "SELECT * FROM t WHERE x IN (SELECT a FROM (SELECT a FROM u) AS _q_0)"),
    ("bigquery", "snowflake", "raise",
     "SELECT * FROM t WHERE EXISTS (SELECT * FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-01-03')))",
     "SELECT * FROM t WHERE EXISTS(SELECT * FROM (SELECT DATEADD(DAY, CAST(value AS INT), '2024-01-01') AS value FROM "
     "TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, DATEDIFF(DAY, '2024-01-01', '2024-01-03') + 1))) AS "
     "_t0(seq, key, path, index, value, this)))"),
    ("postgres", "hive", "raise", "SELECT * FROM t WHERE x IN (SELECT v FROM UNNEST(ARRAY[1, 2]) AS u(v))",
     "SELECT * FROM t WHERE x IN (SELECT v FROM EXPLODE(ARRAY(1, 2)) AS u(v))"),
    # A series of numbers unnested is the series' own rows; one of dates is cast back to dates.
    ("bigquery", "postgres", "raise", "SELECT * FROM t WHERE d IN (SELECT * FROM UNNEST(GENERATE_SERIES(1, 3)))",
     "SELECT * FROM t WHERE d IN (SELECT * FROM GENERATE_SERIES(1, 3))"),
    ("bigquery", "postgres", "raise", "SELECT * FROM t WHERE d IN (SELECT * FROM UNNEST(GENERATE_DATE_ARRAY(a, b)))",
     "SELECT * FROM t WHERE d IN (SELECT * FROM (SELECT CAST(value AS DATE) FROM GENERATE_SERIES(a, b, INTERVAL '1 DAY') "
     "AS _t(value)) AS _unnested_generate_series)"),
    ("spark", "mysql", "raise", "SELECT * FROM t WHERE x IN (SELECT a.id FROM a FULL JOIN b ON a.id = b.id)",
     "SELECT * FROM t WHERE x IN (SELECT a.id FROM a LEFT JOIN b ON a.id = b.id UNION ALL SELECT a.id FROM a RIGHT JOIN "
     "b ON a.id = b.id WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id))"),
]
LIMIT_CASES = [
    # max_unsupported: the first N texts, then the count of the others; immediate shows one.
    ("raise", 2, "!Unsupported: PostgreSQL TO_TSVECTOR; PostgreSQL JSON_BUILD_OBJECT; ... and 1 more is not "
                 "supported in mysql"),
    ("raise", 0, "!Unsupported: PostgreSQL TO_TSVECTOR; ... and 2 more is not supported in mysql"),
    ("immediate", 10, "!Unsupported: PostgreSQL TO_TSVECTOR is not supported in mysql"),
]


def transpiled(m, source, target, level, sql, **options):
    try:
        return m.transpile(sql, read=source, write=target, unsupported_level=level, **options)[0]
    except m.TranspileError as error:
        return "!" + str(error)


@pytest.mark.parametrize("source, target, level, sql, expected", CASES)
def test_stage(m, source, target, level, sql, expected):
    got = transpiled(m, source, target, level, sql)
    if expected is None:
        assert not got.startswith("!"), got
    else:
        assert got == expected


@pytest.mark.parametrize("level, max_unsupported, expected", LIMIT_CASES)
def test_notes_are_limited(m, level, max_unsupported, expected):
    sql = "SELECT TO_TSVECTOR('x'), JSON_BUILD_OBJECT('a', 1), UNNEST(a) FROM t"
    assert transpiled(m, "postgres", "mysql", level, sql, max_unsupported=max_unsupported) == expected


@pytest.mark.parametrize(
    "sql, message",
    [
        ("SELECT a <=> b FROM t", "PostgreSQL pgvector cosine distance operator <=>"),
        ("SELECT a < ~ > b FROM t", "PostgreSQL pgvector Hamming distance operator <~>"),
        ("SELECT a <~> b FROM t", "PostgreSQL pgvector Hamming distance operator <~>"),
    ],
)
def test_pgvector_operators_are_refused_for_sqlite(m, sql, message):
    assert transpiled(m, "postgres", "sqlite", "ignore", sql) == f"!Unsupported: {message} is not supported in SQLite"
    try:
        other = transpiled(m, "postgres", "duckdb", "ignore", sql)
    except m.ParseError:  # the operators are refused for SQLite only, before parsing
        return
    assert "pgvector" not in other


def test_nested_subqueries_are_converted_once_each(m):
    # Each level converted again for every level above it would never finish at this depth.
    depth = 60
    sql = "SELECT 1 FROM t WHERE " + "EXISTS (SELECT a = b FROM t WHERE " * depth + "flag" + ")" * depth
    [text] = m.transpile(sql, read="postgres", write="tsql")
    assert text.count("CAST(CASE WHEN a = b THEN 1 WHEN NOT a = b THEN 0 ELSE NULL END AS BIT)") == depth
    assert text.endswith("WHERE flag <> 0" + ")" * depth)


def test_bit_values_of_nested_predicates_stop_at_the_node_limit(m):
    # Each level repeats its predicate for the NOT branch: the result doubles with every level.
    sql = "SELECT " + "CAST((" * 30 + "a = 1" + ") AS INT) = 1" * 30 + " FROM t"
    with pytest.raises(m.GenerateError, match="E_GUARD_AST_BUDGET_EXCEEDED: value 1000001 exceeds configured limit 1000000"):
        m.transpile(sql, read="spark", write="tsql")
    small = "SELECT " + "CAST((" * 3 + "a = 1" + ") AS INT) = 1" * 3 + " FROM t"
    assert m.transpile(small, read="spark", write="tsql")[0].count("a = 1") == 16  # 2 ** (levels + 1)


def test_outcome_is_the_same_whatever_calls_came_before(m):
    # The stage keeps the rows that apply to the last pair and level of the thread: each
    # call's outcome is the one it has alone, whatever pairs and levels came before it.
    calls = [
        ("postgres", "tsql", "raise", "SELECT a FROM t WHERE a ~ 'x'"),
        ("postgres", "tsql", "warn", "SELECT a FROM t WHERE a ~ 'x'"),
        ("spark", "clickhouse", "raise", "SELECT a FROM t WHERE a RLIKE 'x'"),
        ("spark", "clickhouse", "ignore", "SELECT a FROM t WHERE a RLIKE 'x'"),
        ("duckdb", "tsql", "warn", "SELECT 7 // 2"),
        ("tsql", "tsql", "raise", "SELECT TOP 1 a FROM t"),
    ]
    alone = {}
    for call in calls:
        transpiled(m, "generic", "snowflake", "warn", "SELECT 1")  # another pair in between
        alone[call] = transpiled(m, *call)
    assert alone[calls[0]].startswith("!") and not alone[calls[1]].startswith("!")
    for call in calls[::-1] + calls:
        assert transpiled(m, *call) == alone[call], call
