"""Casts, intervals and query clauses written per target: from trees, and from SQL read in one
dialect and written for another without a transpile."""

import _trelvane_sql as m

from written_forms import binary, check, col, forms, ident, node, num, parsed, refused, s, select, var, written

x = col("x")


def sql_rows(*cases):
    """Rows of (SQL, read dialect, target, expected), the statement read then written."""
    return [(m.parse_one(sql, read=read).to_dict(), target, expected) for sql, read, target, expected in cases]


NARROW = refused("Narrow numeric CAST to Vertica requires a verified source conversion; widening changes precision or "
                 "overflow behavior", "vertica")
HANA_INT = refused("Integer CAST to HANA requires a verified source conversion; numeric rounding and character "
                   "conversion rules differ", "hana")


def test_casts_per_target():
    check(forms(parsed("CAST(x AS INT)"), ("hana", HANA_INT), ("vertica", NARROW), ("singlestore", "x :> INT"))
          + forms(parsed("CAST(-5 AS INT)"), ("hana", "CAST(-5 AS INT)"))
          + forms(parsed("CAST(200 AS TINYINT)"), ("hana", HANA_INT))
          + forms(parsed("CAST(1 AS DECIMAL(10, 2))"),
                  ("hana", refused("Decimal CAST to HANA requires a verified source conversion; numeric rounding and "
                                   "overflow rules differ", "hana")))
          + forms(parsed("CAST(1.5 AS INT)", "hana"), ("postgresql", "CAST(TRUNC(1.5) AS INT)"),
                  ("trino", "CAST(TRUNCATE(1.5) AS INT)"),
                  ("mysql", refused("HANA INT CAST requires verified numeric input and matching overflow semantics",
                                    "mysql")))
          + forms(parsed("CAST(200 AS TINYINT)", "hana"), ("postgresql", "CAST(200 AS SMALLINT)"),
                  ("duckdb", "CAST(200 AS UTINYINT)"))
          + forms(parsed("CAST(3.14159 AS DECIMAL(10, 2))", "hana"), ("duckdb", "CAST(TRUNC(3.14159, 2) AS DECIMAL(10, 2))"))
          + forms(parsed("CAST(x AS VARCHAR(10))"), ("mysql", "CAST(x AS CHAR(10))"))
          + forms(parsed("CAST(x AS TIMESTAMP(3))"), ("mysql", "CAST(x AS DATETIME(3))"))
          + forms(parsed("CAST(x AS STRING)"), ("snowflake", "CAST(x AS VARCHAR)"))
          + forms(parsed("CAST(x AS DECIMAL)"), ("duckdb", "CAST(x AS DECIMAL(18, 3))"))
          + forms(parsed("TRY_CAST(x AS INT)"), ("singlestore", "x !:> INT"), ("mysql", "CAST(x AS INT)"),
                  ("teradata", "TRYCAST(x AS INT)"), ("generic", "TRY_CAST(x AS INT)"),
                  ("vertica", refused("safe casts: Vertica ::! does not suppress constant cast failures", "vertica")))
          + forms(parsed("x::INT", "clickhouse"), ("postgresql", "CAST(x AS INT)"))
          + forms(parsed("CAST(x AS NUMBER DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD')", "oracle"),
                  ("oracle", "CAST(x AS NUMBER DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD')"))
          + forms({"cast": {"this": x, "to": {"data_type": "date"}, "format": s("DD-MM-YYYY HH:MI hh HH24")}},
                  ("oracle", "TO_DATE(x, 'DD-MM-YYYY HH12:MI hh HH24')"))
          # The fallback value of the conversion stays: without it a bad text raises an error.
          + forms(parsed("CAST(x AS DATE DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD')", "oracle"),
                  ("oracle", "TO_DATE(x DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD')"))
          + forms(parsed("CAST(x AS BIGINT)"), ("vertica", "CAST(x AS BIGINT)"))
          + forms(parsed("CAST(x AS ARRAY<SMALLINT>)"), ("vertica", NARROW))
          + forms(parsed("CAST(STRUCT(1, STRUCT('a', 2)) AS STRUCT<a INT, b STRUCT<c VARCHAR, d INT>>)", "bigquery"),
                  ("trino", "CAST(ROW(1, ROW('a', 2)) AS ROW(a INTEGER, b ROW(c VARCHAR, d INTEGER)))"))
          + forms(node("cast_to_str_type", this=x, to=s("String")), ("clickhouse", "CAST(x, 'String')"),
                  ("duckdb", "CAST(x AS 'String')")))


def test_interval_parts():
    plural = {"interval": {"this": s("5"), "unit": {"type": "simple", "unit": "Day", "use_plural": True}}}
    check(forms(node("interval_op", expression=x, unit="day"), ("generic", "INTERVAL x day"))
          + forms(node("interval_span", this="Day", expression="Second"), ("generic", "DAY TO SECOND"))
          + forms(plural, ("generic", "INTERVAL '5' DAYS"), ("bigquery dremio", "INTERVAL '5' DAY"))
          + forms({"interval": {"this": s("5"), "unit": {"type": "span", "this": "Day", "expression": "Second"}}},
                  ("generic", "INTERVAL '5' DAY TO SECOND"))
          + forms({"interval": {"this": s("5"), "unit": {"type": "expr_span", "this": col("a"), "expression": col("b")}}},
                  ("generic", "INTERVAL '5' a TO b")))


def test_grouping_and_trailing_clauses():
    check(sql_rows(
        ("SELECT a FROM t GROUP BY a, CUBE(b), GROUPING SETS((c)), ROLLUP(d), e", "generic", "generic",
         "SELECT a FROM t GROUP BY a, e, GROUPING SETS ((c)), CUBE (b), ROLLUP (d)"),
        ("SELECT a FROM t GROUP BY a WITH ROLLUP", "clickhouse", "clickhouse", "SELECT a FROM t GROUP BY a WITH ROLLUP"),
        ("SELECT a FROM t GROUP BY DISTINCT a", "postgres", "postgres", "SELECT a FROM t GROUP BY DISTINCT a"),
        ("SELECT * FROM t TABLESAMPLE BERNOULLI (10 PERCENT)", "snowflake", "snowflake",
         "SELECT * FROM t TABLESAMPLE BERNOULLI (10 PERCENT)"),
        ("SELECT * FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON x)", "hive", "hive",
         "SELECT * FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON x)"),
        ("SELECT a FROM t LIMIT 2 BY a", "clickhouse", "clickhouse", "SELECT a FROM t LIMIT 2 BY a"),
        ("SELECT a FROM t SETTINGS max_threads = 1", "clickhouse", "clickhouse", "SELECT a FROM t SETTINGS max_threads = 1"),
        ("SELECT a FROM t FOR XML PATH('r'), ROOT('x')", "tsql", "tsql", "SELECT a FROM t FOR XML PATH('r'), ROOT('x')"),
        ("SELECT a FROM t DISTRIBUTE BY a, b", "hive", "hive", "SELECT a FROM t DISTRIBUTE BY a, b"),
    ))
    pretty = m.parse_one("SELECT a FROM t FOR XML PATH('r'), ROOT('x')", read="tsql")
    assert m.generate(pretty, "tsql", pretty=True) == ["SELECT\n  a\nFROM t\nFOR XML\n  PATH('r'),\n  ROOT('x')"]


def test_pseudocolumns_query_options_and_stored_set_operators():
    def set_op(**f):
        return node("set_operation", this=select(num(1)), expression=select(num(2)), **f)

    check(forms(node("pseudocolumn", kind="Sysdate"), ("oracle redshift generic", "SYSDATE"),
                ("postgresql", "CURRENT_TIMESTAMP"), ("mysql hive spark clickhouse databricks", "CURRENT_TIMESTAMP()"))
          + forms(node("pseudocolumn", kind="Rownum"), ("oracle", "ROWNUM"))
          + forms(node("query_option", this=var("MAXDOP"), expression=num(1)), ("tsql", "MAXDOP = 1"))
          + forms(node("distribute_by", expressions=[]), ("hive", "DISTRIBUTE BY "))
          + forms(set_op(kind="UNION"), ("generic", "SELECT 1 UNION ALL SELECT 2"))
          + forms(set_op(kind="UNION", distinct=True), ("generic", "SELECT 1 UNION DISTINCT SELECT 2"))
          + forms(set_op(kind="UNION", by_name=num(1)), ("duckdb", "SELECT 1 UNION ALL BY NAME SELECT 2"))
          + forms(set_op(kind="UNION; DROP TABLE t"),
                  ("duckdb", '!Generation error: the set operator text "UNION; DROP TABLE t" cannot be written as one SQL '
                             'fragment')))


def test_set_operation_row_limits_per_target():
    limited = "SELECT a FROM t UNION SELECT a FROM u LIMIT 10 OFFSET 5"
    offset = "SELECT a FROM t UNION SELECT a FROM u OFFSET 5"
    check(sql_rows(
        (limited, "postgres", "generic", "SELECT a FROM t UNION SELECT a FROM u LIMIT 10 OFFSET 5"),
        (limited, "postgres", "duckdb", "SELECT a FROM t UNION SELECT a FROM u LIMIT 10 OFFSET 5"),
        # Trino and Presto read OFFSET before LIMIT.
        (limited, "postgres", "trino", "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 LIMIT 10"),
        (limited, "postgres", "presto", "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 LIMIT 10"),
        (limited, "postgres", "oracle", "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"),
        # T-SQL's OFFSET needs an ORDER BY; the set operation moves under a SELECT that has one.
        (limited, "postgres", "tsql",
         "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY (SELECT NULL) OFFSET 5 ROWS "
         "FETCH NEXT 10 ROWS ONLY"),
        (offset, "postgres", "fabric",
         "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY (SELECT NULL) OFFSET 5 ROWS"),
        (offset, "postgres", "oracle", "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 ROWS"),
        ("SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 10", "postgres", "tsql",
         "SELECT TOP 10 * FROM (SELECT a FROM t UNION SELECT a FROM u) AS _l_0 ORDER BY a"),
        ("SELECT a FROM t UNION SELECT a FROM u ORDER BY a", "postgres", "tsql", "SELECT a FROM t UNION SELECT a FROM u ORDER BY a"),
        ("SELECT a FROM t UNION SELECT a FROM u LIMIT ALL OFFSET 5", "postgres", "oracle",
         "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 ROWS"),
        ("SELECT a FROM t UNION SELECT a FROM u OFFSET 5 ROWS FETCH FIRST 10 ROWS WITH TIES", "oracle", "duckdb",
         "SELECT a FROM t UNION SELECT a FROM u OFFSET 5 ROWS FETCH FIRST 10 ROWS WITH TIES"),
        ("SELECT DISTINCT a, b AS c FROM t ORDER BY c DESC NULLS FIRST, 1 LIMIT 5", "postgres", "vertica",
         "SELECT _vertica_ordered.a AS a, _vertica_ordered.c AS c FROM (SELECT DISTINCT a, b AS c FROM t) AS "
         "_vertica_ordered ORDER BY CASE WHEN _vertica_ordered.c IS NULL THEN 0 ELSE 1 END, _vertica_ordered.c DESC, "
         "_vertica_ordered.a LIMIT 5"),
    ))


def test_row_limits_of_a_parenthesised_query_per_target():
    ordered = "SELECT * FROM ((SELECT a FROM t) ORDER BY a LIMIT 5 OFFSET 2) AS s"
    check(sql_rows(
        (ordered, "postgres", "postgres", ordered),
        # FETCH after a parenthesised query reads as a SELECT's: the limits move into the SELECT, as in T-SQL.
        (ordered, "postgres", "oracle", "SELECT * FROM (SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH FIRST 5 ROWS ONLY) s"),
        # T-SQL has no LIMIT: the limits move into the SELECT, written as TOP or OFFSET ... FETCH.
        (ordered, "postgres", "tsql", "SELECT * FROM (SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH NEXT 5 ROWS ONLY) AS s"),
        ("(SELECT a FROM t) LIMIT 5", "postgres", "tsql", "(SELECT TOP 5 a FROM t)"),
        ("SELECT * FROM ((SELECT DISTINCT a FROM t) ORDER BY a LIMIT 5) AS s", "postgres", "fabric",
         "SELECT * FROM (SELECT DISTINCT TOP 5 a FROM t ORDER BY a) AS s"),
        ("SELECT * FROM ((SELECT a FROM t) OFFSET 2) AS s", "postgres", "tsql",
         "SELECT * FROM (SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 2 ROWS) AS s"),
        # A query with limits of its own, or a set operation, goes under SELECT * FROM (...).
        ("SELECT * FROM ((SELECT a FROM t LIMIT 3) LIMIT 5) AS s", "postgres", "tsql",
         "SELECT * FROM (SELECT TOP 5 * FROM (SELECT TOP 3 a FROM t) AS _l_0) AS s"),
        ("SELECT * FROM ((SELECT a FROM t UNION SELECT b FROM u) ORDER BY a LIMIT 5) AS s", "postgres", "tsql",
         "SELECT * FROM (SELECT TOP 5 * FROM (SELECT a FROM t UNION SELECT b FROM u) AS _l_0 ORDER BY a) AS s"),
    ))


def test_a_pivot_of_a_join_is_written_once():
    query = m.parse_one("SELECT * FROM a JOIN b JOIN c ON c.k = b.k ON b.k = a.k", read="snowflake").to_dict()
    pivot = m.parse_one("SELECT * FROM b PIVOT(SUM(v) FOR k IN (1))", read="snowflake").to_dict()
    pivot = pivot["select"]["from"]["expressions"][0]["pivot"]
    query["select"]["joins"][0]["pivots"] = [{"pivot": {**pivot, "this": {"null": None}}}]
    deferred = "SELECT * FROM a JOIN b PIVOT(SUM(v) FOR k IN (1)) JOIN c ON c.k = b.k ON b.k = a.k"
    assert m.generate(query, "snowflake") == [deferred]
    [pretty] = m.generate(query, "snowflake", pretty=True)
    assert pretty.count("PIVOT(") == 1
    query["select"]["joins"][0]["deferred_condition"] = False
    # A join's own pivots follow its condition: before it, a PIVOT reads back as the joined table's.
    assert m.generate(query, "snowflake") == ["SELECT * FROM a JOIN b ON b.k = a.k PIVOT(SUM(v) FOR k IN (1)) JOIN c ON c.k = b.k"]


ROUND_TRIPS = [
    ("postgres", "SELECT SUBSTRING(x, 2, 3)", "SELECT SUBSTRING(x FROM 2 FOR 3)"),
    ("oracle", "SELECT NVL(a, 0)", "SELECT NVL(a, 0)"),
    ("snowflake", "SELECT IFF(c, a, b)", "SELECT IFF(c, a, b)"),
    ("bigquery", "SELECT SAFE_DIVIDE(a, b)", "SELECT SAFE_DIVIDE(a, b)"),
    ("postgres", "SELECT EXTRACT(minute FROM t)", "SELECT EXTRACT(MINUTE FROM t)"),
    ("postgres", "SELECT LAG(x) OVER (ORDER BY y)", "SELECT LAG(x) OVER (ORDER BY y)"),
    ("postgres", "SELECT STRING_AGG(x, ',' ORDER BY y)", "SELECT STRING_AGG(x, ',' ORDER BY y)"),
    ("postgres", "SELECT TRIM(BOTH 'a' FROM x)", "SELECT TRIM(BOTH 'a' FROM x)"),
    ("postgres", "SELECT t AT TIME ZONE 'UTC'", "SELECT t AT TIME ZONE 'UTC'"),
    ("spark", "SELECT a RLIKE 'x'", "SELECT a RLIKE 'x'"),
    ("mysql", "SELECT a XOR b", "SELECT a XOR b"),
    ("duckdb", "SELECT UNNEST(a)", "SELECT UNNEST(a)"),
    ("oracle", "SELECT MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) FROM t", "SELECT MAX(x) KEEP (DENSE_RANK LAST ORDER BY d) FROM t"),
]


def test_common_expressions_round_trip_in_their_own_dialect():
    moved = []
    for dialect, sql, expected in ROUND_TRIPS:
        [text] = m.generate(m.parse_one(sql, read=dialect), dialect)
        [again] = m.generate(m.parse_one(text, read=dialect), dialect)
        if (text, again) != (expected, expected):
            moved.append(f"{dialect}: {sql!r} -> {text!r} -> {again!r}")
    assert not moved
