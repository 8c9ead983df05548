import warnings
QS = [
 ("postgres", "SELECT a FROM t ORDER BY a FETCH FIRST 2 ROWS ONLY"),
 ("postgres", "SELECT a FROM t ORDER BY a NULLS LAST"),
 ("postgres", "SELECT DISTINCT ON (a) a, b FROM t ORDER BY a, b"),
 ("postgres", "SELECT a, b FROM t WHERE b ILIKE 'X%'"),
 ("postgres", "SELECT STRING_AGG(b, ',' ORDER BY b) FROM t"),
 ("postgres", "SELECT a::text || 'z' FROM t"),
 ("postgres", "SELECT COALESCE(b, 'n'), NULLIF(a, 2) FROM t"),
 ("postgres", "SELECT a FROM t WHERE b IS DISTINCT FROM 'x'"),
 ("postgres", "SELECT a FROM t WHERE b IS NOT DISTINCT FROM NULL"),
 ("postgres", "SELECT COUNT(*) FILTER (WHERE a > 1) FROM t"),
 ("postgres", "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY a) FROM t"),
 ("postgres", "SELECT * FROM t LEFT JOIN u USING (a)"),
 ("postgres", "SELECT * FROM t FULL OUTER JOIN u ON t.a = u.a"),
 ("postgres", "SELECT a FROM t EXCEPT SELECT a FROM u"),
 ("postgres", "WITH x AS MATERIALIZED (SELECT a FROM t) SELECT * FROM x"),
 ("postgres", "SELECT GREATEST(a, 2), LEAST(a, 2) FROM t"),
 ("postgres", "SELECT a FROM t WHERE a BETWEEN SYMMETRIC 3 AND 1"),
 ("postgres", "SELECT CAST(c AS INTEGER), ROUND(c::numeric, 1) FROM t"),
 ("postgres", "SELECT a % 2, a / 2, 7 / 2.0 FROM t"),
 ("postgres", "SELECT substr(b, 1, 1), length(b), upper(b), position('x' in b) FROM t"),
 ("postgres", "SELECT bool_or(a > 1), bool_and(a > 0) FROM t"),
 ("postgres", "SELECT a, b FROM t GROUP BY ROLLUP (a, b)"),
 ("postgres", "SELECT a FROM t WHERE (a, b) IN (SELECT a, e FROM u)"),
 ("postgres", "VALUES (1, 2), (3, 4)"),
 ("postgres", "SELECT * FROM (VALUES (1, 'a'), (2, 'b')) AS v(x, y)"),
 ("postgres", "SELECT date_trunc('month', d::timestamp) FROM t"),
 ("postgres", "SELECT extract(year from d::date) FROM t"),
 ("postgres", "SELECT d::date + 1 FROM t"),
 ("postgres", "SELECT d::date + interval '1 day' FROM t"),
 ("postgres", "SELECT to_char(d::date, 'YYYY-MM') FROM t"),
 ("postgres", "SELECT string_agg(DISTINCT b, ',') FROM t"),
 ("postgres", "SELECT a, lag(a) OVER (ORDER BY a), lead(a, 1, 0) OVER (ORDER BY a) FROM t"),
 ("postgres", "SELECT a, sum(a) OVER (ORDER BY a ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t"),
 ("postgres", "SELECT a FROM t WHERE b ~ '^x'"),
 ("postgres", "SELECT regexp_replace(b, 'x', 'z') FROM t"),
 ("postgres", "SELECT md5(b) FROM t"),
 ("postgres", "SELECT CASE WHEN a > 1 THEN 'big' ELSE 'small' END FROM t"),
 ("postgres", "SELECT abs(-a), sign(a), sqrt(a), power(a, 2), ln(a), exp(a), mod(a, 2) FROM t"),
 ("postgres", "SELECT lpad(b, 3, '*'), rpad(b, 3, '*'), btrim(b), ltrim(b), replace(b, 'x', 'y') FROM t"),
 ("postgres", "SELECT CAST(a AS VARCHAR(10)), CAST(b AS INT), CAST('1' AS BOOLEAN) FROM t"),
 ("postgres", "SELECT TRUE, FALSE, NOT TRUE"),
 ("postgres", "SELECT a FROM t WHERE (a > 1) IS TRUE"),
 ("postgres", "SELECT a FROM t GROUP BY a HAVING count(*) > 0 ORDER BY a DESC NULLS LAST"),
 ("postgres", "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT n FROM r"),
 ("postgres", "SELECT t.*, u.e FROM t LEFT JOIN LATERAL (SELECT e FROM u WHERE u.a = t.a) u ON TRUE"),
 ("postgres", "SELECT concat_ws('-', a, b) FROM t"),
 ("postgres", "SELECT left(b, 1), right(b, 1), reverse(b), initcap(b) FROM t"),
 ("postgres", "SELECT split_part('a-b', '-', 2)"),
 ("postgres", "SELECT 'a' || 1 || NULL"),
 ("postgres", "SELECT a FROM t INTERSECT SELECT a FROM u"),
 ("postgres", "SELECT a FROM t ORDER BY a LIMIT 2 OFFSET 1"),
 ("postgres", "SELECT generate_series(1, 3)"),
 ("tsql", "SELECT TOP 2 a FROM t ORDER BY a"),
 ("tsql", "SELECT ISNULL(b, 'z'), LEN(b), CHARINDEX('x', b) FROM t"),
 ("tsql", "SELECT IIF(a > 1, 1, 0) FROM t"),
 ("bigquery", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1"),
 ("bigquery", "SELECT IF(a > 1, 1, 0), SAFE_DIVIDE(a, 0) FROM t"),
 ("snowflake", "SELECT IFF(a > 1, 1, 0), a::VARCHAR FROM t"),
 ("duckdb", "SELECT a FROM t ORDER BY a LIMIT 1 OFFSET 1"),
 ("spark", "SELECT nvl(b, 'z'), nvl2(b, 1, 0) FROM t"),
 ("oracle", "SELECT NVL(b, 'z'), DECODE(a, 1, 'one', 'other') FROM t"),
 ("oracle", "SELECT a FROM t FETCH FIRST 1 ROWS ONLY"),
]

def test_sweep(m, mariadb):
    cur = mariadb.cursor()
    for s in ["DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS u", "CREATE TABLE t (a INT, b VARCHAR(10), c DOUBLE, d VARCHAR(30))",
              "INSERT INTO t VALUES (1,'x',1.5,'2020-01-02'),(2,'y',NULL,'2021-03-04 05:06:07'),(3,NULL,2.5,NULL)",
              "CREATE TABLE u (a INT, e VARCHAR(10))", "INSERT INTO u VALUES (1,'p'),(3,'q')"]:
        cur.execute(s)
    out = []
    for d, q in QS:
        with warnings.catch_warnings(record=True) as ws:
            warnings.simplefilter("always")
            try:
                o = m.transpile(q, read=d, write="mysql")[0]
            except Exception as e:
                out.append(f"TRANSPILE-ERR {q} {e}"); continue
        notes = [str(x.message) for x in ws]
        try:
            cur.execute(o); cur.fetchall()
        except Exception as e:
            out.append(f"{'noted' if notes else 'ENGINE-ERR'} {q} -> {o} | {e} | {notes}")
    print("\n".join(out))
