"""The shared statement rewrites of the dialect chains, through transpile: exact output per
rewrite, and the emulations of QUALIFY, FULL OUTER JOIN and DISTINCT ON run on real engines
against the rows the source construct gives."""

import sqlite3

import pytest

from engines import servers
import transpiled


def one(m, sql, read, write):
    [out] = m.transpile(sql, read=read, write=write)
    return out


def check(m, read, write, sql, expected):
    out = one(m, sql, read, write)
    assert out == expected
    assert one(m, out, write, write) == out  # a second application changes nothing


QUALIFY = [
    # window operand on the left: aliases become output names outside; Snowflake sorts NULLs
    # last ascending, Hive and SQLite first, so the placement is written
    ("snowflake", "hive", "SELECT a, b AS c FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1",
     "SELECT a, c FROM (SELECT a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b NULLS LAST) AS _w FROM t) AS _t "
     "WHERE _w = 1"),
    # no window operand at the top: the whole condition is projected
    ("snowflake", "hive", "SELECT a, b AS c FROM t QUALIFY SUM(x) OVER () > 10 AND a > 0",
     "SELECT a, c FROM (SELECT a, b AS c, SUM(x) OVER () > 10 AND a > 0 AS _w FROM t) AS _t WHERE _w"),
    # window on the right keeps the operand order
    ("snowflake", "postgres", "SELECT a FROM t QUALIFY 1 = ROW_NUMBER() OVER (ORDER BY a)",
     "SELECT a FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE 1 = _w"),
    # the condition itself a window function
    ("snowflake", "postgres", "SELECT a FROM t QUALIFY LAG(a) OVER (ORDER BY a)",
     "SELECT a FROM (SELECT a, LAG(a) OVER (ORDER BY a) AS _w FROM t) AS _t WHERE _w"),
    # a parenthesised window and an arithmetic window are no operands
    ("snowflake", "postgres", "SELECT a FROM t QUALIFY RANK() OVER (ORDER BY a) + 1 <= 3",
     "SELECT a FROM (SELECT a, RANK() OVER (ORDER BY a) + 1 <= 3 AS _w FROM t) AS _t WHERE _w"),
    # the other side reads an inner column: evaluated inside
    ("snowflake", "postgres", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = b",
     "SELECT a FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY a) = b AS _w FROM t) AS _t WHERE _w"),
    # a projection alias named in QUALIFY is read through its value
    ("snowflake", "sqlite", "SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS rn FROM t QUALIFY rn = 1",
     "SELECT a, rn FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY b NULLS LAST) AS rn, ROW_NUMBER() OVER "
     "(ORDER BY b NULLS LAST) AS _w FROM t) AS _t WHERE _w = 1"),
    # qualified columns are output by name; ORDER BY and LIMIT apply after the filter
    ("snowflake", "sqlite", "SELECT t.a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) = 1 "
     "ORDER BY t.a LIMIT 3",
     "SELECT a FROM (SELECT t.a, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b NULLS LAST) AS _w FROM t) AS _t "
     "WHERE _w = 1 ORDER BY a NULLS LAST LIMIT 3"),
    # DISTINCT after the filter; an ORDER BY term no output holds is carried as _o0
    ("snowflake", "sqlite", "SELECT DISTINCT a FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) <= 2 "
     "ORDER BY b",
     "SELECT DISTINCT a FROM (SELECT a, b AS _o0, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b NULLS LAST) AS _w "
     "FROM t) AS _t WHERE _w <= 2 ORDER BY _o0 NULLS LAST"),
    ("snowflake", "postgres", "SELECT * FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
     "SELECT * FROM (SELECT *, ROW_NUMBER() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE _w = 1"),
    # only the root query: a QUALIFY in a subquery stays (Redshift reads it; PostgreSQL has no
    # QUALIFY to read back); Snowflake keeps QUALIFY
    ("snowflake", "redshift", "SELECT * FROM (SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1) AS s",
     "SELECT * FROM (SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1) AS s"),
    ("snowflake", "snowflake", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
     "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1"),
]

SEMI_ANTI = [
    ("spark", "postgres", "SELECT * FROM a LEFT SEMI JOIN b ON a.id = b.id WHERE a.x > 0",
     "SELECT * FROM a WHERE a.x > 0 AND EXISTS(SELECT 1 FROM b WHERE a.id = b.id)"),
    ("spark", "postgres", "SELECT * FROM a LEFT ANTI JOIN b ON a.id = b.id",
     "SELECT * FROM a WHERE NOT EXISTS(SELECT 1 FROM b WHERE a.id = b.id)"),
    ("spark", "postgres",
     "SELECT * FROM a LEFT SEMI JOIN b AS x ON a.id = x.id JOIN c ON a.id = c.id LEFT SEMI JOIN d ON a.id = d.id "
     "LEFT ANTI JOIN e ON a.id = e.id",
     "SELECT * FROM a JOIN c ON a.id = c.id WHERE EXISTS(SELECT 1 FROM b AS x WHERE a.id = x.id) AND "
     "EXISTS(SELECT 1 FROM d WHERE a.id = d.id) AND NOT EXISTS(SELECT 1 FROM e WHERE a.id = e.id)"),
    # USING names both sides' columns: the join stays (noted) rather than go with its rows.
    ("spark", "postgres", "SELECT * FROM a LEFT SEMI JOIN b USING (id)", "SELECT * FROM a LEFT SEMI JOIN b USING (id)"),
    ("spark", "postgres", "SELECT * FROM a LEFT JOIN b ON a.id = b.id", "SELECT * FROM a LEFT JOIN b ON a.id = b.id"),
]

FULL_JOIN = [
    ("spark", "mysql", "SELECT * FROM a FULL JOIN b ON a.id = b.id",
     "SELECT * FROM a LEFT JOIN b ON a.id = b.id UNION ALL SELECT * FROM a RIGHT JOIN b ON a.id = b.id "
     "WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id)"),
    ("spark", "mysql", "SELECT a.v, b.w FROM a FULL OUTER JOIN b ON a.id = b.id WHERE a.v > 0 OR b.w > 0 "
     "ORDER BY a.v LIMIT 5",
     "SELECT a.v, b.w FROM a LEFT OUTER JOIN b ON a.id = b.id WHERE a.v > 0 OR b.w > 0 UNION ALL "
     "SELECT a.v, b.w FROM a RIGHT OUTER JOIN b ON a.id = b.id WHERE (a.v > 0 OR b.w > 0) AND "
     "NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id) ORDER BY v LIMIT 5"),
    ("spark", "mysql", "SELECT a.id FROM a FULL OUTER JOIN b USING (id)",
     "SELECT a.id FROM a LEFT OUTER JOIN b USING (id) UNION ALL SELECT a.id FROM a RIGHT OUTER JOIN b USING (id) "
     "WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id)"),
    # joins before the FULL one are part of its left side
    ("spark", "mysql", "SELECT DISTINCT a.v FROM a JOIN c ON a.id = c.id FULL OUTER JOIN b ON a.id = b.id",
     "SELECT DISTINCT a.v FROM a JOIN c ON a.id = c.id LEFT OUTER JOIN b ON a.id = b.id UNION "
     "SELECT DISTINCT a.v FROM a JOIN c ON a.id = c.id RIGHT OUTER JOIN b ON a.id = b.id "
     "WHERE NOT EXISTS(SELECT 1 FROM a JOIN c ON a.id = c.id WHERE a.id = b.id)"),
    ("spark", "mysql", "WITH w AS (SELECT 1 AS id) SELECT * FROM w FULL JOIN b ON w.id = b.id",
     "WITH w AS (SELECT 1 AS id) SELECT * FROM w LEFT JOIN b ON w.id = b.id UNION ALL SELECT * FROM w "
     "RIGHT JOIN b ON w.id = b.id WHERE NOT EXISTS(SELECT 1 FROM w WHERE w.id = b.id)"),
    # rows computed over the whole join cannot be split into branches; two FULL joins neither
    ("spark", "mysql", "SELECT COUNT(*) FROM a FULL OUTER JOIN b ON a.id = b.id",
     "SELECT COUNT(*) FROM a FULL OUTER JOIN b ON a.id = b.id"),
    # (MySQL reads FULL JOIN as an alias FULL and a JOIN: the text kept reads back so with OUTER)
    ("spark", "mysql", "SELECT * FROM a FULL OUTER JOIN b ON a.id = b.id FULL OUTER JOIN c ON b.id = c.id",
     "SELECT * FROM a FULL OUTER JOIN b ON a.id = b.id FULL OUTER JOIN c ON b.id = c.id"),
    # a query nested anywhere is emulated where it stands
    ("spark", "mysql", "SELECT * FROM (SELECT * FROM a FULL JOIN b ON a.id = b.id) AS s",
     "SELECT * FROM (SELECT * FROM a LEFT JOIN b ON a.id = b.id UNION ALL SELECT * FROM a RIGHT JOIN b ON a.id = b.id "
     "WHERE NOT EXISTS(SELECT 1 FROM a WHERE a.id = b.id)) AS s"),
]

# MySQL has no FULL join of its own: a strict call refuses those the emulation leaves (the warn
# level writes them and notes it).
FULL_JOIN_REFUSED = "!Unsupported: FULL OUTER JOIN in a grouped, aggregating or windowed query, or beside another is not " \
    "supported in mysql"
FULL_JOIN_REFUSALS = [
    ("spark", "mysql", "SELECT COUNT(*) FROM a FULL OUTER JOIN b ON a.id = b.id", FULL_JOIN_REFUSED, "raise"),
    ("spark", "mysql", "WITH w AS (SELECT a.id, SUM(a.v) AS s FROM a FULL JOIN b ON a.id = b.id GROUP BY a.id) "
     "SELECT * FROM w", FULL_JOIN_REFUSED, "raise"),
    ("spark", "mysql", "SELECT * FROM a FULL JOIN b ON a.id = b.id FULL JOIN c ON b.id = c.id", FULL_JOIN_REFUSED,
     "raise"),
]


def test_full_joins_the_emulation_leaves_are_refused_for_mysql():
    transpiled.check(FULL_JOIN_REFUSALS)


UNION_CLAUSES = [
    # PostgreSQL sorts NULLs last ascending, T-SQL first: a leading key moves them
    ("postgres", "tsql", "SELECT a FROM t1 UNION SELECT a FROM t2 ORDER BY a",
     "SELECT * FROM (SELECT a FROM t1 UNION SELECT a FROM t2) AS _l_0 ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, "
     "a"),
    ("postgres", "clickhouse", "SELECT a FROM t1 UNION SELECT a FROM t2 ORDER BY a LIMIT 10 OFFSET 5",
     "SELECT * FROM (SELECT a FROM t1 UNION DISTINCT SELECT a FROM t2) AS _l_0 ORDER BY a LIMIT 10 OFFSET 5"),
    ("postgres", "clickhouse", "SELECT a FROM t1 UNION SELECT a FROM t2 ORDER BY a FETCH FIRST 5 ROWS ONLY",
     "SELECT * FROM (SELECT a FROM t1 UNION DISTINCT SELECT a FROM t2) AS _l_0 ORDER BY a LIMIT 5"),
    ("postgres", "clickhouse", "SELECT a FROM t1 UNION ALL SELECT a FROM t2",
     "SELECT a FROM t1 UNION ALL SELECT a FROM t2"),
    ("postgres", "clickhouse", "SELECT a FROM t1 INTERSECT SELECT a FROM t2 ORDER BY a",
     "SELECT a FROM t1 INTERSECT DISTINCT SELECT a FROM t2 ORDER BY a"),
]

COLUMN_NAMES = [
    ("postgres", "bigquery", "WITH t(a, b) AS (SELECT x, y + 1 AS z FROM s) SELECT a FROM t",
     "WITH t AS (SELECT x AS a, y + 1 AS b FROM s) SELECT a FROM t"),
    # a set operation is named by its first SELECT; a list may name the first columns only
    ("postgres", "bigquery", "WITH v(p) AS (SELECT 1 UNION SELECT 2), w(p) AS (SELECT 1, 2) SELECT p FROM v",
     "WITH v AS (SELECT 1 AS p UNION DISTINCT SELECT 2), w AS (SELECT 1 AS p, 2) SELECT p FROM v"),
    ("postgres", "tsql", "SELECT x.a FROM (SELECT t.a, t.b + 1 AS c FROM t) AS x",
     "SELECT x.a FROM (SELECT t.a AS a, t.b + 1 AS c FROM t) AS x"),
    # a star keeps the level as it is; a column list too; nested derived tables are named
    ("postgres", "tsql", "SELECT x.a FROM (SELECT a, * FROM (SELECT b FROM u) AS y) AS x JOIN (SELECT c FROM d) AS z(c) "
     "ON 1 = 1",
     "SELECT x.a FROM (SELECT a, * FROM (SELECT b AS b FROM u) AS y) AS x JOIN (SELECT c FROM d) AS z(c) ON 1 = 1"),
    ("postgres", "tsql", "WITH q AS (SELECT a FROM (SELECT a FROM t) AS s) SELECT a FROM q",
     "WITH q AS (SELECT a FROM (SELECT a AS a FROM t) AS s) SELECT a FROM q"),
]

# names a star or too few columns cannot take are refused, not dropped
CTE_NAMES_REFUSED = "!Unsupported: column aliases of a CTE whose columns cannot be renamed is not supported in bigquery"
COLUMN_NAME_REFUSALS = [
    ("postgres", "bigquery", "WITH t(a) AS (SELECT * FROM s) SELECT a FROM t", CTE_NAMES_REFUSED, "raise"),
    ("postgres", "bigquery", "WITH u(p, q, r) AS (SELECT 1, 2) SELECT p FROM u", CTE_NAMES_REFUSED, "raise"),
]


def test_column_names_the_query_cannot_take_are_refused():
    transpiled.check(COLUMN_NAME_REFUSALS)


NAMED_WINDOWS = [
    ("postgres", "snowflake", "SELECT SUM(x) OVER w AS s FROM t WINDOW w AS (PARTITION BY a ORDER BY b)",
     "SELECT SUM(x) OVER (PARTITION BY a ORDER BY b) AS s FROM t"),
    # the window's own parts win; a window function inside an expression is reached too
    ("postgres", "presto",
     "SELECT SUM(x) OVER (w ORDER BY c) AS s, SUM(x) OVER w + 1 FROM t WINDOW w AS (PARTITION BY a ORDER BY b)",
     "SELECT SUM(x) OVER (PARTITION BY a ORDER BY c) AS s, SUM(x) OVER (PARTITION BY a ORDER BY b) + 1 FROM t"),
    # a window defined over another one takes that one's parts
    ("postgres", "redshift", "SELECT SUM(x) OVER w2 FROM t WINDOW w1 AS (PARTITION BY a), w2 AS (w1 ORDER BY b)",
     "SELECT SUM(x) OVER (PARTITION BY a ORDER BY b) FROM t"),
    ("postgres", "snowflake", "SELECT SUM(x) OVER w FROM t WINDOW w AS (PARTITION BY a), w AS (PARTITION BY b)",
     "SELECT SUM(x) OVER (PARTITION BY b) FROM t"),
    ("postgres", "snowflake", "SELECT SUM(x) OVER v FROM t WINDOW w AS (PARTITION BY a)",
     "SELECT SUM(x) OVER v FROM t"),
]

DISTINCT_ON = [
    ("postgres", "snowflake", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC",
     "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a, b DESC) AS "
     "_row_number FROM t) AS _t WHERE _row_number = 1 ORDER BY a, b DESC"),
    # BigQuery puts NULLs the other way round from PostgreSQL in both directions
    ("postgres", "bigquery", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC",
     "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a NULLS LAST, b DESC NULLS "
     "FIRST) AS _row_number FROM t) AS _t WHERE _row_number = 1 ORDER BY a NULLS LAST, b DESC NULLS FIRST"),
    ("postgres", "mysql", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC",
     "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY CASE WHEN a IS NULL "
     "THEN 1 ELSE 0 END, a, CASE WHEN b IS NULL THEN 1 ELSE 0 END DESC, b DESC) AS _row_number FROM t) AS _t "
     "WHERE _row_number = 1 ORDER BY CASE WHEN _t.a IS NULL THEN 1 ELSE 0 END, _t.a, "
     "CASE WHEN _t.b IS NULL THEN 1 ELSE 0 END DESC, _t.b DESC"),
    ("redshift", "starrocks", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY b DESC NULLS LAST",
     "SELECT a, b FROM (SELECT a AS a, b AS b, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC NULLS LAST) AS "
     "_row_number FROM t) AS _t WHERE _row_number = 1 ORDER BY b DESC NULLS LAST"),
    # an ordinal orders the window by the projection's value; the row limits apply outside
    ("postgres", "bigquery", "SELECT DISTINCT ON (a) t.a, b AS c FROM t ORDER BY 2 LIMIT 3",
     "SELECT a, c FROM (SELECT t.a AS a, b AS c, ROW_NUMBER() OVER (PARTITION BY a ORDER BY b NULLS LAST) AS "
     "_row_number FROM t) AS _t WHERE _row_number = 1 ORDER BY 2 NULLS LAST LIMIT 3"),
    ("postgres", "bigquery", "SELECT DISTINCT ON (a) a FROM t",
     "SELECT a FROM (SELECT a AS a, ROW_NUMBER() OVER (PARTITION BY a ORDER BY a) AS _row_number FROM t) AS _t "
     "WHERE _row_number = 1"),
    # DuckDB sorts NULLs last descending too
    ("postgres", "duckdb", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC",
     "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b DESC NULLS FIRST"),
]

CTE_HOISTING = [
    ("postgres", "hive", "SELECT * FROM (WITH a AS (SELECT 1 AS x) SELECT x FROM a) AS s",
     "WITH a AS (SELECT 1 AS x) SELECT * FROM (SELECT x FROM a) AS s"),
    ("postgres", "spark", "WITH b AS (WITH a AS (SELECT 1) SELECT * FROM a) SELECT * FROM b",
     "WITH a AS (SELECT 1), b AS (SELECT * FROM a) SELECT * FROM b"),
    ("postgres", "spark",
     "WITH c1 AS (SELECT 1), c2 AS (WITH d AS (SELECT 2) SELECT * FROM d) "
     "SELECT * FROM c1 CROSS JOIN (WITH e AS (SELECT 3) SELECT * FROM e) AS s",
     "WITH c1 AS (SELECT 1), d AS (SELECT 2), c2 AS (SELECT * FROM d), e AS (SELECT 3) "
     "SELECT * FROM c1 CROSS JOIN (SELECT * FROM e) AS s"),
    ("postgres", "hive", "SELECT * FROM t WHERE a IN (WITH x AS (SELECT 1) SELECT * FROM x)",
     "SELECT * FROM t WHERE a IN (WITH x AS (SELECT 1) SELECT * FROM x)"),
]

SMALL_FIXES = [
    ("postgres", "tsql", "WITH x AS MATERIALIZED (SELECT 1 AS y) SELECT * FROM x",
     "WITH x AS (SELECT 1 AS y) SELECT * FROM x"),
    ("postgres", "tsql", "WITH x AS NOT MATERIALIZED (SELECT 1 AS y) SELECT * FROM x",
     "WITH x AS (SELECT 1 AS y) SELECT * FROM x"),
    ("postgres", "starrocks", "DELETE FROM t WHERE a BETWEEN 1 AND 5 OR NOT (b NOT BETWEEN 2 AND 3)",
     "DELETE FROM t WHERE a >= 1 AND a <= 5 OR NOT (b < 2 OR b > 3)"),
    ("postgres", "starrocks", "DELETE FROM t WHERE f(a BETWEEN 1 AND 2)",
     "DELETE FROM t WHERE F(a BETWEEN 1 AND 2)"),
    ("postgres", "trino", "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS x",
     "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS _u(x)"),
    ("postgres", "trino", "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS x(v)",
     "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS x(v)"),
    ("postgres", "trino", "SELECT * FROM UNNEST(t.arr) AS x", "SELECT * FROM UNNEST(t.arr) AS x"),
]

DATE_SERIES = [
    ("bigquery", "mysql",
     "SELECT * FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-01-31', INTERVAL 1 WEEK))",
     "WITH RECURSIVE _generated_dates(date_value) AS (SELECT CAST('2024-01-01' AS DATE) AS date_value UNION ALL "
     "SELECT CAST(DATE_ADD(date_value, INTERVAL 1 WEEK) AS DATE) FROM _generated_dates WHERE "
     "CAST(DATE_ADD(date_value, INTERVAL 1 WEEK) AS DATE) <= CAST('2024-01-31' AS DATE)) "
     "SELECT * FROM (SELECT date_value FROM _generated_dates) AS _generated_dates"),
    # the alias names the column (and, with a column list, the table); later series are numbered
    # and placed before the CTEs already there
    ("bigquery", "mysql",
     "WITH x AS (SELECT 1 AS y) SELECT t.day, u FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-01-02')) AS t(day) "
     "JOIN UNNEST(GENERATE_DATE_ARRAY(DATE '2024-02-01', DATE '2024-02-03', INTERVAL '2 days')) AS u ON TRUE",
     "WITH RECURSIVE _generated_dates(day) AS (SELECT CAST('2024-01-01' AS DATE) AS day UNION ALL "
     "SELECT CAST(DATE_ADD(day, INTERVAL 1 DAY) AS DATE) FROM _generated_dates WHERE "
     "CAST(DATE_ADD(day, INTERVAL 1 DAY) AS DATE) <= CAST('2024-01-02' AS DATE)), _generated_dates_1(u) AS "
     "(SELECT CAST('2024-02-01' AS DATE) AS u UNION ALL SELECT CAST(DATE_ADD(u, INTERVAL 2 DAY) AS DATE) FROM "
     "_generated_dates_1 WHERE CAST(DATE_ADD(u, INTERVAL 2 DAY) AS DATE) <= CAST('2024-02-03' AS DATE)), "
     "x AS (SELECT 1 AS y) SELECT t.day, u FROM (SELECT day FROM _generated_dates) AS t JOIN "
     "(SELECT u FROM _generated_dates_1) AS u ON TRUE"),
    ("bigquery", "redshift", "SELECT * FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-03-31', INTERVAL '2 month'))",
     # (Redshift's own transform spells the step DATEADD)
     "WITH RECURSIVE _generated_dates(date_value) AS (SELECT CAST('2024-01-01' AS DATE) AS date_value UNION ALL "
     "SELECT CAST(DATEADD(MONTH, 2, date_value) AS DATE) FROM _generated_dates WHERE "
     "CAST(DATEADD(MONTH, 2, date_value) AS DATE) <= CAST('2024-03-31' AS DATE)) "
     "SELECT * FROM (SELECT date_value FROM _generated_dates) AS _generated_dates"),
    # not a date series it can count: one bound only, numbers, a step in an unknown unit
    # (the BigQuery call reaches it as a series with a step of one day)
    ("bigquery", "starrocks", "SELECT * FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01'))",
     "SELECT * FROM UNNEST(GENERATE_SERIES('2024-01-01', INTERVAL '1' DAY))"),
    # (PostgreSQL's series is SEQUENCE outside its family; MySQL has no UNNEST, which a strict
    # transpile refuses: JSON_TABLE is no unnest, it needs a path and columns)
    ("postgres", "mysql", "SELECT * FROM UNNEST(GENERATE_SERIES(1, 10))",
     "SELECT * FROM UNNEST(SEQUENCE(1, 10))"),
    ("bigquery", "mysql", "SELECT * FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-01-31', INTERVAL '3 fortnights'))",
     "SELECT * FROM UNNEST(GENERATE_SERIES('2024-01-01', '2024-01-31', INTERVAL '3 fortnights'))"),
]

LATERAL_VIEWS = [
    ("postgres", "spark", "SELECT * FROM UNNEST(arr) AS x", "SELECT * FROM EXPLODE(arr) AS x"),
    ("postgres", "spark", "SELECT * FROM UNNEST(arr)", "SELECT * FROM EXPLODE(arr)"),
    ("postgres", "spark", "SELECT * FROM t, UNNEST(t.arr) AS x(v)", "SELECT * FROM t LATERAL VIEW EXPLODE(t.arr) x AS v"),
    ("postgres", "spark", "SELECT * FROM t, UNNEST(t.arr)", "SELECT * FROM t LATERAL VIEW EXPLODE(t.arr)"),
    ("trino", "databricks", "SELECT * FROM t CROSS JOIN UNNEST(a, b) AS x(p, q)",
     "SELECT * FROM t LATERAL VIEW INLINE(ARRAYS_ZIP(a, b)) x AS p, q"),
    ("postgres", "spark", "SELECT * FROM t CROSS JOIN LATERAL UNNEST(t.arr) AS x(v)",
     "SELECT * FROM t LATERAL VIEW EXPLODE(t.arr) x AS v"),
    # EXPLODE has no row number: an ordinality stays with UNNEST
    ("postgres", "spark", "SELECT * FROM UNNEST(arr) WITH ORDINALITY AS x(v, n)",
     "SELECT * FROM UNNEST(arr) WITH ORDINALITY AS x(v, n)"),
    # not a lateral view: Hive's own transform names the unnest EXPLODE
    ("trino", "hive", "SELECT * FROM t LEFT JOIN UNNEST(t.arr) AS x ON TRUE",
     "SELECT * FROM t LEFT JOIN EXPLODE(t.arr) AS x ON TRUE"),
]

BIGQUERY_UNNEST = [
    # later unnamed structs of an array take the first one's field names, as BigQuery types them
    # a field the first struct cannot name is named as Spark itself names it (col1, col2, or a
    # bare column's name) in the first pass, so a second pass changes nothing
    ("bigquery", "spark", "SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)], [STRUCT(1 AS a), STRUCT(2, 3)]",
     "SELECT ARRAY(STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS b)), ARRAY(STRUCT(1 AS a), STRUCT(2 AS col1, 3 AS col2))"),
    ("bigquery", "spark", "SELECT STRUCT(2, x, t.y, 4 AS z)", "SELECT STRUCT(2 AS col1, x AS x, t.y AS col3, 4 AS z)"),
    # only the positions the first struct names are named; a struct of another length stays
    ("bigquery", "duckdb", "SELECT [STRUCT(1 AS a, 2), STRUCT(3, 4), STRUCT(5, 6, 7)]",
     "SELECT [{'a': 1, '_1': 2}, {'a': 3, '_1': 4}, {'_0': 5, '_1': 6, '_2': 7}]"),
    ("bigquery", "snowflake", "SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)]",
     "SELECT [OBJECT_CONSTRUCT('a', 1, 'b', 2), OBJECT_CONSTRUCT('a', 3, 'b', 4)]"),
    ("bigquery", "duckdb", "SELECT * FROM t, UNNEST(t.arr) AS x", "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS _t0(x)"),
    # the first item keeps its place; a column list already there is kept and not counted
    ("bigquery", "duckdb", "SELECT * FROM UNNEST(a) AS x, UNNEST(b) AS y(v), UNNEST(c)",
     "SELECT * FROM UNNEST(a) AS _t0(x) CROSS JOIN UNNEST(b) AS y(v) CROSS JOIN UNNEST(c)"),
    ("bigquery", "spark", "SELECT * FROM UNNEST(a) AS x, UNNEST(b) AS y",
     "SELECT * FROM EXPLODE(a) AS _t0(x) LATERAL VIEW EXPLODE(b) _t1 AS y"),
    ("bigquery", "redshift", "SELECT x FROM t, UNNEST(t.arr) AS x", "SELECT x FROM t CROSS JOIN t.arr AS x"),
    ("bigquery", "redshift", "SELECT x FROM t, UNNEST([1, 2]) AS x", "SELECT x FROM t CROSS JOIN UNNEST(ARRAY(1, 2)) AS x"),
    ("bigquery", "duckdb", "SELECT * FROM UNNEST([STRUCT(1 AS a)]) AS s",
     "SELECT * FROM (SELECT UNNEST([{'a': 1}], max_depth => 2)) AS s"),
    ("bigquery", "duckdb", "SELECT * FROM UNNEST(CAST(x AS ARRAY<STRUCT<a INT64>>)) AS s",
     "SELECT * FROM (SELECT UNNEST(CAST(x AS STRUCT(a BIGINT)[]), max_depth => 2)) AS s"),
    ("bigquery", "duckdb", "SELECT * FROM UNNEST([1, 2]) AS s", "SELECT * FROM UNNEST([1, 2]) AS _t0(s)"),
]

GROUPED_PERCENTILES = [
    ("postgres", "tsql", "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g",
     "SELECT DISTINCT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g) AS p FROM t"),
    # a key projected through an alias counts; NULLS LAST is dropped, DESC stays
    ("postgres", "tsql", "SELECT g AS k, PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x DESC NULLS LAST) FROM t GROUP BY g",
     "SELECT DISTINCT g AS k, PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x DESC) OVER (PARTITION BY g) FROM t"),
    # a key not projected keeps its groups apart in a derived table
    ("postgres", "tsql",
     "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g, h ORDER BY g LIMIT 5",
     "SELECT TOP 5 _trelvane_grouped_percentile._trelvane_projection_0 AS p FROM (SELECT DISTINCT "
     "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g, h) AS _trelvane_projection_0, "
     "g AS _trelvane_group_0, h AS _trelvane_group_1 FROM t) AS _trelvane_grouped_percentile "
     "ORDER BY CASE WHEN _trelvane_grouped_percentile._trelvane_group_0 IS NULL THEN 1 ELSE 0 END, "
     "_trelvane_grouped_percentile._trelvane_group_0"),
    ("postgres", "fabric", "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t GROUP BY g, h",
     "SELECT _trelvane_grouped_percentile._trelvane_projection_0 AS g, "
     "_trelvane_grouped_percentile._trelvane_projection_1 AS percentile_cont FROM (SELECT DISTINCT "
     "g AS _trelvane_projection_0, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g, h) AS "
     "_trelvane_projection_1, g AS _trelvane_group_0, h AS _trelvane_group_1 FROM t) AS _trelvane_grouped_percentile"),
    ("postgres", "tsql", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t AS _trelvane_grouped_percentile "
     "GROUP BY h",
     "SELECT _trelvane_grouped_percentile_2._trelvane_projection_0 AS p FROM (SELECT DISTINCT "
     "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY h) AS _trelvane_projection_0, "
     "h AS _trelvane_group_0 FROM t AS _trelvane_grouped_percentile) AS _trelvane_grouped_percentile_2"),
    # another aggregate, or HAVING: left as written; a percentile skips NULLs, so its one key
    # gets no NULL-placement key
    ("postgres", "tsql", "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p, MAX(x) FROM t GROUP BY g",
     "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p, MAX(x) FROM t GROUP BY g"),
    ("postgres", "tsql", "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g HAVING g > 1",
     "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) AS p FROM t GROUP BY g HAVING g > 1"),
]

POSEXPLODE = [
    ("spark", "duckdb", "SELECT POSEXPLODE(arr) AS (p, v) FROM t",
     "SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS p, UNNEST(arr) AS v FROM t"),
    ("spark", "duckdb", "SELECT POSEXPLODE(arr) AS v FROM t",
     "SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS pos, UNNEST(arr) AS v FROM t"),
    ("spark", "duckdb", "SELECT PosExplode(arr) FROM t",
     "SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS pos, UNNEST(arr) AS col FROM t"),
    # the table name stays on the derived table, so t.p still resolves
    ("spark", "duckdb", "SELECT t.p FROM POSEXPLODE(arr) AS t(p, v)",
     "SELECT t.p FROM (SELECT GENERATE_SUBSCRIPTS(arr, 1) - 1 AS p, UNNEST(arr) AS v) AS t"),
    ("spark", "duckdb", "SELECT POSEXPLODE(x) + 1 FROM t", "SELECT POSEXPLODE(x) + 1 FROM t"),
]

EXPLODE_JOINS = [
    ("spark", "presto", "SELECT EXPLODE(arr) FROM t",
     "SELECT IF(_u.pos = _u_2.pos_2, _u_2.col) AS col FROM t CROSS JOIN UNNEST(SEQUENCE(1, "
     "GREATEST(CARDINALITY(arr)))) AS _u(pos) CROSS JOIN UNNEST(arr) WITH ORDINALITY AS _u_2(col, pos_2) "
     "WHERE _u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(arr) AND _u_2.pos_2 = CARDINALITY(arr))"),
    ("spark", "bigquery", "SELECT EXPLODE(arr) FROM t",
     "SELECT IF(pos = pos_2, col, NULL) AS col FROM t CROSS JOIN UNNEST(GENERATE_ARRAY(0, "
     "GREATEST(ARRAY_LENGTH(arr)) - 1)) AS pos CROSS JOIN UNNEST(arr) AS col WITH OFFSET AS pos_2 "
     "WHERE pos = pos_2 OR (pos > (ARRAY_LENGTH(arr) - 1) AND pos_2 = (ARRAY_LENGTH(arr) - 1))"),
    # the query's own WHERE stays, ANDed before the alignment of two arrays
    ("spark", "trino", "SELECT id, EXPLODE(a), EXPLODE(b) FROM t WHERE id > 0",
     "SELECT id, IF(_u.pos = _u_2.pos_2, _u_2.col) AS col, IF(_u.pos = _u_3.pos_3, _u_3.col_2) AS col_2 FROM t "
     "CROSS JOIN UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(a), CARDINALITY(b)))) AS _u(pos) CROSS JOIN UNNEST(a) "
     "WITH ORDINALITY AS _u_2(col, pos_2) CROSS JOIN UNNEST(b) WITH ORDINALITY AS _u_3(col_2, pos_3) WHERE id > 0 "
     "AND ((_u.pos = _u_2.pos_2 OR (_u.pos > CARDINALITY(a) AND _u_2.pos_2 = CARDINALITY(a))) AND "
     "(_u.pos = _u_3.pos_3 OR (_u.pos > CARDINALITY(b) AND _u_3.pos_3 = CARDINALITY(b))))"),
    # POSEXPLODE positions count from 0, as in the source
    ("spark", "trino", "SELECT POSEXPLODE(arr) AS (p, v) FROM t",
     "SELECT IF(_u.pos = _u_2.p, _u_2.v) AS v, IF(_u.pos = _u_2.p, _u_2.p - 1) AS p FROM t CROSS JOIN "
     "UNNEST(SEQUENCE(1, GREATEST(CARDINALITY(arr)))) AS _u(pos) CROSS JOIN UNNEST(arr) WITH ORDINALITY AS "
     "_u_2(v, p) WHERE _u.pos = _u_2.p OR (_u.pos > CARDINALITY(arr) AND _u_2.p = CARDINALITY(arr))"),
    ("spark", "trino", "SELECT pos, EXPLODE(arr) AS col FROM _u",
     "SELECT pos, IF(_u_2.pos_2 = _u_3.pos_3, _u_3.col) AS col FROM _u CROSS JOIN UNNEST(SEQUENCE(1, "
     "GREATEST(CARDINALITY(arr)))) AS _u_2(pos_2) CROSS JOIN UNNEST(arr) WITH ORDINALITY AS _u_3(col, pos_3) "
     "WHERE _u_2.pos_2 = _u_3.pos_3 OR (_u_2.pos_2 > CARDINALITY(arr) AND _u_3.pos_3 = CARDINALITY(arr))"),
    # an outer explode keeps a row for an empty or NULL array: a LEFT JOIN of the unnest does too
    ("spark", "trino", "SELECT EXPLODE_OUTER(arr) FROM t",
     "SELECT _u.col AS col FROM t LEFT JOIN UNNEST(arr) AS _u(col) ON TRUE"),
    ("spark", "trino", "SELECT id, EXPLODE_OUTER(arr) AS v FROM t WHERE id > 0",
     "SELECT id, _u.v AS v FROM t LEFT JOIN UNNEST(arr) AS _u(v) ON TRUE WHERE id > 0"),
    ("spark", "bigquery", "SELECT id, EXPLODE_OUTER(arr) AS v FROM t", "SELECT id, v FROM t LEFT JOIN UNNEST(arr) AS v"),
]

FROM_FIXES = [
    ("postgres", "spark", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)", "SELECT * FROM (VALUES (1, 2)) AS v(a, b)"),
    # T-SQL names a derived table before naming its columns, so a second pass adds nothing.
    ("sqlite", "tsql", "SELECT a FROM (SELECT a FROM t WHERE a > 0)",
     "SELECT a FROM (SELECT a AS a FROM t WHERE a > 0) AS _q_0"),
    ("sqlite", "mysql", "SELECT * FROM t WHERE x = (SELECT MAX(y) FROM (SELECT y FROM u))",
     "SELECT * FROM t WHERE x = (SELECT MAX(y) FROM (SELECT y FROM u) AS _q_0)"),
    ("sqlite", "sqlite", "SELECT a FROM (SELECT a FROM t)", "SELECT a FROM (SELECT a FROM t)"),
]
# LIKE's backslash escapes the next character in PostgreSQL, MySQL, Spark, BigQuery and
# ClickHouse, and is itself in SQLite, Oracle, Trino and T-SQL: named as the escape, or doubled.
LIKE_ESCAPES = [
    ("postgres", "oracle", "SELECT * FROM t WHERE x LIKE 'a\\%' OR x LIKE 'a%' OR x LIKE y OR x LIKE 'a!_' ESCAPE '!'",
     "SELECT * FROM t WHERE x LIKE 'a\\%' ESCAPE '\\' OR x LIKE 'a%' OR x LIKE y ESCAPE '\\' OR x LIKE 'a!_' ESCAPE '!'"),
    # SQLite's LIKE ignores the case of ASCII letters: GLOB matches it, with its own wildcards.
    ("postgres", "sqlite", "SELECT x LIKE 'A\\_*%', x LIKE '%1_', x NOT LIKE 'a![%' ESCAPE '!', x ILIKE 'A%'",
     "SELECT x GLOB 'A_[*]*', x LIKE '%1_', NOT x GLOB 'a[[]*', LOWER(x) LIKE LOWER('A%')"),
    ("trino", "sqlite", "SELECT x LIKE y", "SELECT x GLOB REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(y, '[', '[[]'), '*', "
     "'[*]'), '?', '[?]'), '%', '*'), '_', '?')"),
    ("mysql", "sqlite", "SELECT x LIKE 'A%'", "SELECT x LIKE 'A%'"),
    # T-SQL reads [ as opening a set of characters; read elsewhere, it is itself.
    ("postgres", "tsql", "SELECT 1 FROM t WHERE x LIKE 'a[b]%' OR x LIKE 'a\\[' OR x LIKE y",
     "SELECT 1 FROM t WHERE x LIKE 'a[[]b]%' OR x LIKE 'a\\[' ESCAPE '\\' OR x LIKE REPLACE(y, '[', '[[]') ESCAPE '\\'"),
    ("sqlite", "fabric", "SELECT 1 FROM t WHERE x LIKE 'a[!' ESCAPE '!'", "SELECT 1 FROM t WHERE x LIKE 'a[[]!' ESCAPE '!'"),
    ("tsql", "fabric", "SELECT 1 FROM t WHERE x LIKE 'a[b]%'", "SELECT 1 FROM t WHERE x LIKE 'a[b]%'"),
    # and the other way, ILIKE ignores case as SQLite's LIKE does.
    ("sqlite", "postgres", "SELECT x LIKE 'A%', x LIKE '1%', x NOT LIKE y",
     "SELECT x ILIKE 'A%', x LIKE '1%', x NOT ILIKE REPLACE(y, '\\', '\\\\')"),
    ("sqlite", "trino", "SELECT x LIKE 'A%'", "SELECT LOWER(x) LIKE LOWER('A%')"),
    ("sqlite", "hana", "SELECT x LIKE 'A%' FROM t", "SELECT LOWER(x) LIKE LOWER('A%') FROM t"),
    ("sqlite", "mysql", "SELECT x LIKE 'A%'", "SELECT x LIKE 'A%'"),
    ("spark", "trino", "SELECT x ILIKE 'a\\_%'", "SELECT LOWER(x) LIKE LOWER('a\\_%') ESCAPE '\\'"),
    ("mysql", "oracle", "SELECT 1 FROM t WHERE x NOT LIKE 'a\\%'", "SELECT 1 FROM t WHERE x NOT LIKE 'a\\%' ESCAPE '\\'"),
    # A backslash is itself in SQLite's patterns, the escape in PostgreSQL's: doubled, in a
    # pattern other than a text as it is read.
    ("sqlite", "postgres", "SELECT x LIKE 'a\\b%', x LIKE y", "SELECT x ILIKE 'a\\\\b%', x ILIKE REPLACE(y, '\\', '\\\\')"),
    ("tsql", "mysql", "SELECT 1 FROM t WHERE x LIKE 'a\\%'", "SELECT 1 FROM t WHERE x LIKE 'a\\\\\\\\%'"),
    ("postgres", "mysql", "SELECT x LIKE 'a\\%'", "SELECT x LIKE 'a\\\\%'"),
    # A statement's one pattern the rewrites change, among others they leave, is still found: in
    # a subquery, behind a comment, or a LENGTH beside a LIKE left as it is.
    ("spark", "duckdb", "SELECT * FROM t WHERE x LIKE 'a%' AND y IN (SELECT z FROM u WHERE z LIKE 'b\\_%')",
     "SELECT * FROM t WHERE x LIKE 'a%' AND y IN (SELECT z FROM u WHERE z LIKE 'b\\_%' ESCAPE '\\')"),
    ("postgres", "tsql", "SELECT 1 FROM t WHERE x LIKE 'a%' OR x LIKE /* p */ 'b[c]%'",
     "SELECT 1 FROM t WHERE x LIKE 'a%' OR x LIKE 'b[[]c]%' /* p */"),
    ("spark", "tsql", "SELECT LENGTH(x) FROM t WHERE x LIKE 'a%'", "SELECT LEN(REPLACE(x, ' ', '_')) FROM t WHERE x LIKE 'a%'"),
]


@pytest.mark.parametrize(
    "read, write, sql, expected",
    QUALIFY + SEMI_ANTI + FULL_JOIN + UNION_CLAUSES + COLUMN_NAMES + NAMED_WINDOWS + DISTINCT_ON + CTE_HOISTING
    + SMALL_FIXES + LATERAL_VIEWS + BIGQUERY_UNNEST + GROUPED_PERCENTILES + POSEXPLODE + EXPLODE_JOINS
    + FROM_FIXES + LIKE_ESCAPES,
)
def test_rewrite(m, read, write, sql, expected):
    check(m, read, write, sql, expected)


# The target reads its own INTERVAL 1 WEEK back as INTERVAL '1' WEEK, so only the first pass is
# compared here.
@pytest.mark.parametrize("read, write, sql, expected", DATE_SERIES)
def test_date_series(m, read, write, sql, expected):
    assert one(m, sql, read, write) == expected


# WITH OFFSET counts from 0 and names its column, which WITH ORDINALITY does neither (PostgreSQL's
# numbered table names the elements too); MySQL has no UNNEST at all.
@pytest.mark.parametrize("read, write, sql, message", [
    ("bigquery", "postgres", "SELECT o FROM t, UNNEST(t.arr) WITH OFFSET AS o",
     "UNNEST WITH OFFSET of elements without a name is not supported in postgresql"),
    ("bigquery", "spark", "SELECT x FROM UNNEST([1, 2]) AS x WITH OFFSET",
     "UNNEST WITH OFFSET positions counted from 0; UNNEST is not supported in spark"),
    ("postgres", "mysql", "SELECT * FROM UNNEST(a) AS x(y)", "UNNEST is not supported in mysql"),
])
def test_unnest_a_target_cannot_keep_is_refused(m, read, write, sql, message):
    with pytest.raises(m.TranspileError, match=message):
        m.transpile(sql, read, write, unsupported_level="raise")


def test_like_into_sqlite_matches_case_as_the_source_does(m):
    # MySQL's and T-SQL's default collations ignore case, as SQLite's LIKE does.
    db = sqlite3.connect(":memory:")
    db.execute("CREATE TABLE t (s TEXT, p TEXT)")
    db.executemany("INSERT INTO t VALUES (?, 'a_%')", [("abc",), ("ABC",), ("a*c",), ("A[c",), (None,)])
    cases = [("postgres", "SELECT s FROM t WHERE s LIKE 'A%' ORDER BY s", [("ABC",), ("A[c",)]),
             ("spark", "SELECT s FROM t WHERE s LIKE 'A[%' ORDER BY s", [("A[c",)]),
             ("trino", "SELECT s FROM t WHERE s NOT LIKE 'a*%' ORDER BY s", [("ABC",), ("A[c",), ("abc",)]),
             ("trino", "SELECT s FROM t WHERE s LIKE p ORDER BY s", [("a*c",), ("abc",)]),
             ("mysql", "SELECT s FROM t WHERE s LIKE 'A%' ORDER BY s", [("ABC",), ("A[c",), ("a*c",), ("abc",)])]
    for source, sql, rows in cases:
        assert db.execute(m.transpile(sql, read=source, write="sqlite")[0]).fetchall() == rows, (source, sql)


@pytest.mark.parametrize("sql, message", [
    ("SELECT x LIKE '%' || y", "a case-sensitive LIKE of a pattern other than a text with an escape"),
    ("SELECT x LIKE 'A%' ESCAPE e", "a case-sensitive LIKE whose escape is not one character"),
])
def test_case_sensitive_like_sqlite_cannot_match_is_refused(m, sql, message):
    with pytest.raises(m.TranspileError, match=message):
        m.transpile(sql, "postgres", "sqlite", unsupported_level="raise")


def test_unnest_positions_keep_their_form_where_they_count_from_0(m):
    sql = "SELECT x, o FROM t, UNNEST(t.arr) AS x WITH OFFSET AS o"
    assert m.transpile(sql, "bigquery", "bigquery", unsupported_level="raise") == [
        "SELECT x, o FROM t CROSS JOIN UNNEST(t.arr) AS x WITH OFFSET AS o"]


def test_distinct_on_ordered_by_a_window_is_refused(m):
    with pytest.raises(m.TranspileError, match="DISTINCT ON ordering by a window expression requires an "
                                              "additional query layer"):
        one(m, "SELECT DISTINCT ON (a) a FROM t ORDER BY SUM(x) OVER ()", "postgres", "bigquery")


# ---- engines -------------------------------------------------------------------------------

# Duplicate rows and NULL keys on both sides, and a key only one side has.
ROWS = {
    "a": ("id INTEGER, v INTEGER", [(1, 10), (1, 10), (2, 20), (None, 30), (4, None)]),
    "b": ("id INTEGER, w INTEGER", [(1, 100), (3, 300), (3, 300), (None, 400), (4, 500)]),
    "c": ("id INTEGER, k INTEGER", [(1, 7), (4, 8)]),
    "t": ("g INTEGER, o INTEGER, x INTEGER", [(1, 1, 5), (1, 2, 6), (1, 2, 7), (2, None, 8), (2, 3, 9),
                                              (None, 1, 10), (None, 1, 10)]),
}


def load(connection):
    cursor = connection.cursor()
    for name, (columns, rows) in ROWS.items():
        cursor.execute(f"DROP TABLE IF EXISTS {name}")
        cursor.execute(f"CREATE TABLE {name} ({columns})")
        marks = ", ".join(["?" if isinstance(connection, sqlite3.Connection) else "%s"] * len(rows[0]))
        cursor.executemany(f"INSERT INTO {name} VALUES ({marks})", rows)


def rows_of(connection, sql):
    cursor = connection.cursor()
    cursor.execute(sql)
    return sorted(cursor.fetchall(), key=repr)


@pytest.fixture(scope="module")
def sqlite():
    database = servers.SqliteDatabase()
    load(database.connection)
    yield database.connection
    database.stop()


@pytest.fixture(scope="module")
def mariadb():
    try:
        server = servers.MariaDbServer()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    connection = server.connect()
    load(connection)
    yield connection
    server.stop()


# (FULL OUTER JOIN query in Spark SQL) -- SQLite runs FULL JOIN itself, which gives the rows.
FULL_JOIN_QUERIES = [
    "SELECT a.id, a.v, b.id, b.w FROM a FULL OUTER JOIN b ON a.id = b.id",
    "SELECT a.v, b.w FROM a FULL OUTER JOIN b ON a.id = b.id AND b.w > 100",
    "SELECT a.v, b.w FROM a FULL OUTER JOIN b ON a.id = b.id WHERE a.v IS NULL OR b.w IS NULL",
    "SELECT a.v, c.k, b.w FROM a JOIN c ON a.id = c.id FULL OUTER JOIN b ON a.id = b.id",
    "SELECT DISTINCT b.w FROM a FULL OUTER JOIN b ON a.id = b.id",
    "SELECT a.v, b.w FROM a FULL OUTER JOIN b ON a.id = b.id ORDER BY a.v, b.w LIMIT 3",
]


@pytest.mark.parametrize("sql", FULL_JOIN_QUERIES)
def test_full_join_emulation_rows(m, sqlite, sql):
    emulated = one(m, sql, "spark", "mysql")
    assert "FULL" not in emulated
    assert rows_of(sqlite, emulated) == rows_of(sqlite, one(m, sql, "spark", "sqlite"))


@pytest.mark.parametrize("sql", FULL_JOIN_QUERIES)
def test_full_join_emulation_on_mariadb(m, sqlite, mariadb, sql):
    assert rows_of(mariadb, one(m, sql, "spark", "mysql")) == rows_of(sqlite, one(m, sql, "spark", "sqlite"))


# (Snowflake query with QUALIFY, the same rows written without it; Snowflake sorts NULLs last
# ascending, which "o IS NULL" spells in SQLite and MariaDB)
QUALIFY_QUERIES = [
    ("SELECT g, o, x FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY o, x) = 1",
     "SELECT g, o, x FROM (SELECT g, o, x, ROW_NUMBER() OVER (PARTITION BY g ORDER BY o IS NULL, o, x) AS n FROM t) "
     "AS s WHERE n = 1"),
    ("SELECT g, x AS y, RANK() OVER (PARTITION BY g ORDER BY o) AS r FROM t QUALIFY r = 1",
     "SELECT g, y, r FROM (SELECT g, x AS y, RANK() OVER (PARTITION BY g ORDER BY o IS NULL, o) AS r FROM t) AS s "
     "WHERE r = 1"),
    ("SELECT t.g, t.x FROM t QUALIFY SUM(x) OVER (PARTITION BY g) > 15 AND x > 5",
     "SELECT g, x FROM (SELECT g, x, SUM(x) OVER (PARTITION BY g) AS s FROM t) AS q WHERE s > 15 AND x > 5"),
    ("SELECT DISTINCT g FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY x) <= 2",
     "SELECT DISTINCT g FROM t"),
    ("SELECT x FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY x) = 1 ORDER BY x DESC LIMIT 2",
     "SELECT x FROM (SELECT x, ROW_NUMBER() OVER (PARTITION BY g ORDER BY x) AS n FROM t) AS s WHERE n = 1 "
     "ORDER BY x DESC LIMIT 2"),
    ("SELECT g FROM t QUALIFY COUNT(*) OVER (PARTITION BY g) = o",
     "SELECT g FROM (SELECT g, o, COUNT(*) OVER (PARTITION BY g) AS c FROM t) AS s WHERE c = o"),
]


@pytest.mark.parametrize("sql, reference", QUALIFY_QUERIES)
def test_qualify_rows(m, sqlite, sql, reference):
    out = one(m, sql, "snowflake", "sqlite")
    assert "QUALIFY" not in out
    assert rows_of(sqlite, out) == rows_of(sqlite, reference)


def test_qualify_ordering_and_limit_apply_after_the_filter(m, sqlite):
    sql, reference = QUALIFY_QUERIES[4]
    cursor = sqlite.cursor()
    cursor.execute(one(m, sql, "snowflake", "sqlite"))
    emulated = cursor.fetchall()
    cursor.execute(reference)
    assert emulated == cursor.fetchall()  # in order


# The first two order by a column holding NULLs, which MySQL sorts first unless told.
@pytest.mark.parametrize("sql, reference", QUALIFY_QUERIES)
def test_qualify_on_mariadb(m, mariadb, sql, reference):
    assert rows_of(mariadb, one(m, sql, "snowflake", "mysql")) == rows_of(mariadb, reference)


# PostgreSQL orders NULLs first under DESC: the group g = 2 keeps its row with o NULL.
DISTINCT_ON_QUERIES = [
    ("SELECT DISTINCT ON (g) g, x FROM t ORDER BY g, o DESC, x", [(1, 6), (2, 8), (None, 10)], False),
    # the limit counts groups, not the rows before the first of each is kept
    ("SELECT DISTINCT ON (g) g, x FROM t WHERE g IS NOT NULL ORDER BY g, x DESC LIMIT 2", [(1, 7), (2, 9)], True),
]


@pytest.mark.parametrize("sql, expected, ordered", DISTINCT_ON_QUERIES)
@pytest.mark.parametrize("target", ["sqlite", "mysql"])
def test_distinct_on_rows(m, request, target, sql, expected, ordered):
    connection = request.getfixturevalue("sqlite" if target == "sqlite" else "mariadb")
    cursor = connection.cursor()
    cursor.execute(one(m, sql, "postgres", target))
    got = [tuple(row) for row in cursor.fetchall()]
    assert got == expected if ordered else sorted(got, key=repr) == sorted(expected, key=repr)


def test_date_series_rows_on_mariadb(m, mariadb):
    sql = ("SELECT COUNT(*), MIN(d), MAX(d) FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-01', '2024-03-01', "
           "INTERVAL 1 WEEK)) AS d")
    cursor = mariadb.cursor()
    cursor.execute(one(m, sql, "bigquery", "mysql"))
    count, first, last = cursor.fetchone()
    assert (count, str(first), str(last)) == (9, "2024-01-01", "2024-02-26")
