"""Translations that once came out in a form the target rejects, or that changed the value,
without a note: each is now written in a form the target reads with the source's meaning, or
noted (a warning at the default level, an error at the strict one). Where one of the engines
the tests start runs the target, the text runs there and gives the source's value."""

import re

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import written_and_notes

# (source, target, SQL, the text written): written without a note, and read back in the target.
WRITTEN = [
    # BigQuery's weeks from a given day: Snowflake's week difference follows WEEK_START, so the
    # days between the weeks' first days are counted; T-SQL's counts Sunday weeks, so both days
    # move onto a Sunday.
    ("bigquery", "snowflake", "SELECT DATE_DIFF(a, b, WEEK(MONDAY)) FROM t",
     "SELECT CAST(DATEDIFF(DAY, DATEADD(DAY, 1 - DAYOFWEEKISO(b), DATE_TRUNC('DAY', b)), "
     "DATEADD(DAY, 1 - DAYOFWEEKISO(a), DATE_TRUNC('DAY', a))) / 7 AS BIGINT) FROM t"),
    ("bigquery", "snowflake", "SELECT DATE_DIFF(a, b, WEEK) FROM t",
     "SELECT CAST(DATEDIFF(DAY, DATEADD(DAY, -(DAYOFWEEKISO(b) % 7), DATE_TRUNC('DAY', b)), "
     "DATEADD(DAY, -(DAYOFWEEKISO(a) % 7), DATE_TRUNC('DAY', a))) / 7 AS BIGINT) FROM t"),
    ("bigquery", "tsql", "SELECT DATE_DIFF(a, b, WEEK(MONDAY)) FROM t",
     "SELECT DATEDIFF(WEEK, DATEADD(DAY, -1, b), DATEADD(DAY, -1, a)) FROM t"),
    ("bigquery", "tsql", "SELECT DATE_DIFF(a, b, WEEK(SUNDAY)) FROM t", "SELECT DATEDIFF(WEEK, b, a) FROM t"),
    ("bigquery", "fabric", "SELECT DATE_DIFF(a, b, WEEK(SATURDAY)) FROM t",
     "SELECT DATEDIFF(WEEK, DATEADD(DAY, -6, b), DATEADD(DAY, -6, a)) FROM t"),
    # PostgreSQL's descendants count Monday weeks: BigQuery's Sunday weeks move onto them.
    ("bigquery", "cockroachdb", "SELECT DATE_DIFF(a, b, WEEK) FROM t",
     "SELECT CAST(EXTRACT(days FROM (DATE_TRUNC('WEEK', a + INTERVAL '1' DAY) - DATE_TRUNC('WEEK', b + INTERVAL '1' DAY))) / 7 AS BIGINT) FROM t"),
    # Spark's, Databricks' and Redshift's: the days between the weeks' first days.
    ("bigquery", "spark", "SELECT DATE_DIFF(a, b, WEEK) FROM t",
     "SELECT CAST(DATEDIFF(DAY, DATE_TRUNC('WEEK', b + INTERVAL '1' DAY), DATE_TRUNC('WEEK', a + INTERVAL '1' DAY)) / 7 AS BIGINT) FROM t"),
    ("bigquery", "redshift", "SELECT DATE_DIFF(a, b, ISOWEEK) FROM t",
     "SELECT CAST(DATEDIFF(DAY, DATE_TRUNC('WEEK', b), DATE_TRUNC('WEEK', a)) / 7 AS BIGINT) FROM t"),
    # The Presto family counts Monday weeks as DuckDB does; it has no DATEDIFF.
    ("bigquery", "trino", "SELECT DATE_DIFF(a, b, WEEK), DATE_DIFF(a, b, DAY) FROM t",
     "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', b + INTERVAL '1' DAY), DATE_TRUNC('WEEK', a + INTERVAL '1' DAY)), "
     "DATE_DIFF('DAY', b, a) FROM t"),
    ("bigquery", "athena", "SELECT DATE_DIFF(a, b, WEEK(MONDAY)) FROM t",
     "SELECT DATE_DIFF('WEEK', DATE_TRUNC('WEEK', b), DATE_TRUNC('WEEK', a)) FROM t"),
    # BigQuery's UNNEST sees the tables before it without LATERAL; a table alias alone names the
    # one value column in both.
    ("postgres", "bigquery", "SELECT * FROM t, LATERAL UNNEST(t.arr) AS x(u)", "SELECT * FROM t, UNNEST(t.arr) AS u"),
    ("postgres", "bigquery", "SELECT x FROM t CROSS JOIN LATERAL UNNEST(t.arr) AS x",
     "SELECT x FROM t CROSS JOIN UNNEST(t.arr) AS x"),
    ("postgres", "bigquery", "SELECT x FROM t, UNNEST(t.arr) AS x", "SELECT x FROM t, UNNEST(t.arr) AS x"),
    ("duckdb", "bigquery", "SELECT x FROM t LEFT JOIN LATERAL UNNEST(t.arr) AS x ON TRUE",
     "SELECT x FROM t LEFT JOIN UNNEST(t.arr) AS x ON TRUE"),
    # Hive's lateral views of EXPLODE and POSEXPLODE are BigQuery's joins of UNNEST: its alias
    # names the value, WITH OFFSET the position from 0; Hive's own names where the view has none.
    ("spark", "bigquery", "SELECT x FROM t LATERAL VIEW EXPLODE(t.arr) v AS x", "SELECT x FROM t CROSS JOIN UNNEST(t.arr) AS x"),
    ("spark", "bigquery", "SELECT x FROM t LATERAL VIEW OUTER EXPLODE(t.arr) v AS x",
     "SELECT x FROM t LEFT JOIN UNNEST(t.arr) AS x ON TRUE"),
    ("spark", "bigquery", "SELECT col FROM t LATERAL VIEW EXPLODE_OUTER(t.arr) v", "SELECT col FROM t LEFT JOIN UNNEST(t.arr) AS col ON TRUE"),
    ("spark", "bigquery", "SELECT p, x FROM t LATERAL VIEW POSEXPLODE(t.arr) v AS p, x",
     "SELECT p, x FROM t CROSS JOIN UNNEST(t.arr) AS x WITH OFFSET AS p"),
    ("hive", "bigquery", "SELECT x, y FROM t LATERAL VIEW EXPLODE(t.arr) v AS x LATERAL VIEW EXPLODE(x) w AS y",
     "SELECT x, y FROM t CROSS JOIN UNNEST(t.arr) AS x CROSS JOIN UNNEST(x) AS y"),
    # They are ClickHouse's ARRAY JOIN of the array under the value's name; the position is the
    # zipped array of indexes from 0.
    ("spark", "clickhouse", "SELECT x FROM t LATERAL VIEW EXPLODE(t.arr) v AS x", "SELECT x FROM t ARRAY JOIN t.arr AS x"),
    ("spark", "clickhouse", "SELECT p, x FROM t LATERAL VIEW POSEXPLODE(t.arr) v AS p, x",
     "SELECT p, x FROM t ARRAY JOIN range(length(t.arr)) AS p, t.arr AS x"),
    ("hive", "clickhouse", "SELECT x, y FROM t LATERAL VIEW EXPLODE(t.arr) v AS x LATERAL VIEW EXPLODE(x) w AS y",
     "SELECT x, y FROM t ARRAY JOIN t.arr AS x ARRAY JOIN x AS y"),
    ("spark", "clickhouse", "SELECT x FROM t JOIN u ON t.a = u.a LATERAL VIEW EXPLODE(u.arr) v AS x WHERE x > 1",
     "SELECT x FROM t JOIN u ON t.a = u.a ARRAY JOIN u.arr AS x WHERE x > 1"),
    # PostgreSQL's UNNEST WITH ORDINALITY counts from 1: the position is taken down by one in a
    # derived table of the view's name.
    ("spark", "postgres", "SELECT p, x FROM t LATERAL VIEW POSEXPLODE(t.arr) v AS p, x",
     "SELECT p, x FROM t CROSS JOIN LATERAL (SELECT p - 1 AS p, x FROM UNNEST(t.arr) WITH ORDINALITY AS v(x, p)) AS v"),
    ("spark", "postgres", "SELECT pos FROM t LATERAL VIEW POSEXPLODE(t.arr)",
     "SELECT pos FROM t CROSS JOIN LATERAL (SELECT pos - 1 AS pos, col FROM UNNEST(t.arr) WITH ORDINALITY AS t(col, pos)) AS _u_0"),
    # POSEXPLODE_OUTER keeps an empty array's row.
    ("spark", "postgres", "SELECT v.pos, col FROM t LATERAL VIEW POSEXPLODE_OUTER(t.arr) v",
     "SELECT v.pos, col FROM t LEFT JOIN LATERAL (SELECT pos - 1 AS pos, col FROM UNNEST(t.arr) WITH ORDINALITY AS v(col, pos)) AS v ON TRUE"),
    ("spark", "duckdb", "SELECT * FROM t LATERAL VIEW POSEXPLODE_OUTER(t.arr) v",
     "SELECT * FROM t LEFT JOIN LATERAL (SELECT pos - 1 AS pos, col FROM UNNEST(t.arr) WITH ORDINALITY AS v(col, pos)) AS v ON TRUE"),
    # Spark's CHARINDEX is its LOCATE; BigQuery has none of its own.
    ("spark", "postgres", "SELECT CHARINDEX(a, b) FROM t", "SELECT POSITION(a IN b) FROM t"),
    ("bigquery", "postgres", "SELECT CHARINDEX(a, b, c) FROM t",
     "SELECT CASE WHEN POSITION(a IN SUBSTRING(b FROM c)) = 0 THEN 0 ELSE POSITION(a IN SUBSTRING(b FROM c)) + c - 1 END FROM t"),
    # CockroachDB and Dune search as their families do, not by the generic name.
    ("tsql", "cockroachdb", "SELECT CHARINDEX(a, b), CHARINDEX(a, b, 3) FROM t",
     "SELECT STRPOS(b, a), CASE WHEN STRPOS(SUBSTRING(b FROM 3), a) = 0 THEN 0 ELSE STRPOS(SUBSTRING(b FROM 3), a) + 3 - 1 END FROM t"),
    ("generic", "dune", "SELECT CHARINDEX(a, b) FROM t", "SELECT STRPOS(b, a) FROM t"),
    # HANA's own search is LOCATE(text, sought[, start[, occurrence]]).
    ("tsql", "hana", "SELECT CHARINDEX(a, b), CHARINDEX(a, b, 2) FROM t", "SELECT LOCATE(b, a), LOCATE(b, a, 2) FROM t"),
    # ORDER BY ALL for MySQL: each position's NULL placement is spelled out where MySQL's differs.
    ("duckdb", "mysql", "SELECT a, b FROM t ORDER BY ALL",
     "SELECT a, b FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a, CASE WHEN t.b IS NULL THEN 1 ELSE 0 END, t.b"),
    ("duckdb", "mysql", "SELECT a, b FROM t ORDER BY ALL NULLS FIRST", "SELECT a, b FROM t ORDER BY 1, 2"),
    ("spark", "mysql", "SELECT a FROM t ORDER BY ALL DESC NULLS FIRST",
     "SELECT a FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END DESC, t.a DESC"),
    # A literal part keeps its translation.
    ("postgres", "tsql", "SELECT DATE_PART(E'year', d) FROM t", "SELECT CAST(DATEPART(year, d) AS FLOAT) FROM t"),
    ("postgres", "tsql", "SELECT DATE_PART(E'second', d) FROM t",
     "SELECT CAST(DATEPART(SECOND, d) + DATEPART(MICROSECOND, d) / 1000000.0 AS FLOAT) FROM t"),
    ("postgres", "snowflake", "SELECT DATE_PART('year', d) FROM t", "SELECT DATE_PART(year, d) FROM t"),
    ("postgres", "tsql", "SELECT DATE_PART('year'::text, d) FROM t", "SELECT CAST(DATEPART(year, d) AS FLOAT) FROM t"),
    # PostgreSQL's part is a value: a column stays one, never the unit of its name.
    ("postgres", "postgres", "SELECT DATE_PART(p, ts) FROM t", "SELECT DATE_PART((p), ts) FROM t"),
    # ClickHouse's row value is its tuple.
    ("bigquery", "clickhouse", "SELECT STRUCT(1, 'x')", "SELECT tuple(1, 'x')"),
    ("postgres", "clickhouse", "SELECT ROW(1, 'x')", "SELECT tuple(1, 'x')"),
    # DuckDB's braces name a struct's fields by text or by a bare word; with MAP they are a map.
    ("duckdb", "bigquery", "SELECT {k: 1}", "SELECT STRUCT(1 AS k)"),
    ("duckdb", "clickhouse", "SELECT MAP {'k': 1}", "SELECT map('k', 1)"),
    # MAP {...} is the Trino family's map of key and value arrays, the Hive family's of pairs.
    *(("duckdb", target, "SELECT MAP {'k': 1, 'j': 2}", "SELECT MAP(ARRAY['k', 'j'], ARRAY[1, 2])") for target in ("trino", "athena")),
    *(("duckdb", target, "SELECT MAP {'k': 1, 'j': 2}", "SELECT MAP('k', 1, 'j', 2)") for target in ("spark", "hive")),
    ("duckdb", "materialize", "SELECT MAP {'k': 1}", "SELECT MAP['k' => 1]"),
    ("duckdb", "duckdb", "SELECT MAP {'k': 1}", "SELECT MAP {'k': 1}"),
    # Spark's struct names its fields as a query's columns, Hive's before each value.
    ("duckdb", "spark", "SELECT {'k': 1}", "SELECT STRUCT(1 AS k)"),
    ("duckdb", "databricks", "SELECT {'k': {'a': 1}, j: 'x'}", "SELECT STRUCT(STRUCT(1 AS a) AS k, 'x' AS j)"),
    ("duckdb", "hive", "SELECT {'k': 1, 'j': 'x'}", "SELECT NAMED_STRUCT('k', 1, 'j', 'x')"),
    # Teradata's session table is a volatile one that keeps its rows past a commit; a table made
    # from a query says WITH DATA, and keeps duplicate rows as MULTISET.
    ("tsql", "teradata", "SELECT a INTO #t FROM s",
     "CREATE MULTISET VOLATILE TABLE t AS (SELECT a FROM s) WITH DATA ON COMMIT PRESERVE ROWS"),
    ("postgres", "teradata", "CREATE TEMPORARY TABLE t (a INT)", "CREATE MULTISET VOLATILE TABLE t (a INT) ON COMMIT PRESERVE ROWS"),
    ("postgres", "teradata", "CREATE TABLE t AS SELECT a FROM s UNION SELECT b FROM u",
     "CREATE MULTISET TABLE t AS (SELECT a FROM s UNION SELECT b FROM u) WITH DATA"),
    ("snowflake", "teradata", "CREATE TRANSIENT TABLE t AS SELECT a FROM s", "CREATE MULTISET TABLE t AS (SELECT a FROM s) WITH DATA"),
    ("teradata", "teradata", "CREATE VOLATILE TABLE t AS (SELECT a FROM s) WITH DATA ON COMMIT PRESERVE ROWS",
     "CREATE VOLATILE TABLE t AS (SELECT a FROM s) WITH DATA ON COMMIT PRESERVE ROWS"),
    # A quoted stage name keeps its quotes: unquoted it names another stage.
    ("snowflake", "snowflake", 'COPY INTO t FROM @%"My T"/p', 'COPY INTO t FROM \'@%"My T"/p\''),
    ("snowflake", "snowflake", 'COPY INTO t FROM @db."My S"/p/', 'COPY INTO t FROM \'@db."My S"/p/\''),
    # The comment after a ternary's last branch follows the whole, once.
    ("clickhouse", "clickhouse", "SELECT a ? b : c /* x */ FROM t", "SELECT CASE WHEN a THEN b ELSE c END /* x */ FROM t"),
    ("clickhouse", "clickhouse", "SELECT a ? b /* x */ FROM t", "SELECT CASE WHEN a THEN b ELSE NULL END /* x */ FROM t"),
    ("clickhouse", "postgres", "SELECT a ? b /* x */ : c + 1 /* y */ AS z FROM t",
     "SELECT CASE WHEN a THEN b /* x */ ELSE c + 1 END /* y */ AS z FROM t"),
    # A ternary's branch may be a ternary of its own.
    ("clickhouse", "clickhouse", "SELECT a ? b : d ? e : f FROM t",
     "SELECT CASE WHEN a THEN b ELSE CASE WHEN d THEN e ELSE f END END FROM t"),
    ("clickhouse", "clickhouse", "SELECT a ? b ? c : d : e FROM t",
     "SELECT CASE WHEN a THEN CASE WHEN b THEN c ELSE d END ELSE e END FROM t"),
    # PostgreSQL's SELECT ... INTO [TEMPORARY | TEMP | UNLOGGED] [TABLE] t.
    ("postgres", "postgres", "SELECT * INTO TEMPORARY TABLE t FROM s", "SELECT * INTO TEMPORARY t FROM s"),
    ("postgres", "postgres", "SELECT * INTO TEMP TABLE t FROM s", "SELECT * INTO TEMPORARY t FROM s"),
    ("postgres", "postgres", "SELECT * INTO UNLOGGED TABLE t FROM s", "SELECT * INTO UNLOGGED t FROM s"),
    ("postgres", "postgres", "SELECT * INTO TABLE t FROM s", "SELECT * INTO t FROM s"),
    ("postgres", "postgres", "SELECT * INTO temp FROM s", "SELECT * INTO temp FROM s"),
    ("postgres", "tsql", "SELECT * INTO TEMP t FROM s", "SELECT * INTO #t FROM s"),
    ("postgres", "duckdb", "SELECT * INTO TEMPORARY TABLE t FROM s", "CREATE TEMPORARY TABLE t AS SELECT * FROM s"),
    ("postgres", "mysql", "SELECT * INTO s1.t FROM s", "CREATE TABLE s1.t AS SELECT * FROM s"),
    # The table made keeps its schema.
    ("tsql", "bigquery", "SELECT a INTO dbo.t FROM s", "CREATE TABLE dbo.t AS SELECT a FROM s"),
]

NOT_A_NAME = "a date part that is not a name (NULL, a number or an expression) is not supported in "

# (source, target, SQL, the note): the target has no such form.
NOTED = [
    # A part computed per row: the target reads a part's name only.
    ("postgres", "snowflake", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "snowflake"),
    ("postgres", "tsql", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "tsql"),
    ("postgres", "tsql", "SELECT DATE_PART((p), ts) FROM t", NOT_A_NAME + "tsql"),
    ("postgres", "tsql", "SELECT DATE_PART(p || 'x', ts) FROM t", NOT_A_NAME + "tsql"),
    ("postgres", "bigquery", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "bigquery"),
    # Targets with no DATE_PART, or one that reads its part's name only.
    ("postgres", "sqlite", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "sqlite"),
    ("postgres", "redshift", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "redshift"),
    ("postgres", "clickhouse", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "clickhouse"),
    ("duckdb", "trino", "SELECT DATE_PART(p, ts) FROM t", NOT_A_NAME + "trino"),
    ("duckdb", "oracle", "SELECT DATE_PART(p || 'x', ts) FROM t", NOT_A_NAME + "oracle"),
    # No other DATEDIFF reads a week's first day.
    ("bigquery", "vertica", "SELECT DATE_DIFF(a, b, WEEK(MONDAY)) FROM t",
     "BigQuery DATE_DIFF in WEEK(MONDAY) units is not supported in vertica"),
    ("bigquery", "oracle", "SELECT DATE_DIFF(a, b, ISOWEEK) FROM t",
     "BigQuery DATE_DIFF in ISOWEEK units is not supported in oracle"),
    # The others' week differences count weeks their own way, or they have none.
    *(("bigquery", target, "SELECT DATE_DIFF(a, b, WEEK) FROM t", f"BigQuery DATE_DIFF in WEEK units is not supported in {target}")
      for target in ("clickhouse", "oracle", "starrocks", "teradata")),
    # Hive's DATEDIFF counts days only.
    ("bigquery", "hive", "SELECT DATE_DIFF(a, b, WEEK) FROM t", "BigQuery DATE_DIFF in WEEK units is not supported in hive"),
    # PostgreSQL counts the ordinality from 1, BigQuery's offset from 0.
    ("postgres", "bigquery", "SELECT * FROM t, LATERAL UNNEST(t.arr) WITH ORDINALITY AS x(u, o)",
     "an ordinality column, which BigQuery's offset counts from 0 is not supported in bigquery"),
    ("postgres", "bigquery", "SELECT * FROM t, UNNEST(t.arr) WITH ORDINALITY AS x",
     "an ordinality column, which BigQuery's offset counts from 0 is not supported in bigquery"),
    ("postgres", "bigquery", "SELECT * FROM t, LATERAL UNNEST(t.arr) WITH ORDINALITY",
     "an ordinality column, which BigQuery's offset counts from 0 is not supported in bigquery"),
    # BigQuery has no name for a lateral view's table, and no join for other calls' views.
    *(("spark", "bigquery", sql, "a LATERAL VIEW that no join of BigQuery's UNNEST stands for is not supported in bigquery")
      for sql in ("SELECT v.x FROM t LATERAL VIEW EXPLODE(t.arr) v AS x", "SELECT k, v FROM t LATERAL VIEW EXPLODE(t.m) e AS k, v",
                  "SELECT a FROM t LATERAL VIEW INLINE(t.arr) v AS a")),
    ("spark", "bigquery", "SELECT * FROM t LATERAL VIEW POSEXPLODE(t.arr) v",
     "POSEXPLODE's position before its value, which BigQuery's UNNEST puts after it is not supported in bigquery"),
    # ClickHouse's * leaves ARRAY JOIN's names out, and it has no name for the view's table.
    *(("spark", "clickhouse", sql, "a LATERAL VIEW that no ARRAY JOIN of ClickHouse stands for is not supported in clickhouse")
      for sql in ("SELECT v.x FROM t LATERAL VIEW EXPLODE(t.arr) v AS x", "SELECT k, v FROM t LATERAL VIEW EXPLODE(t.m) e AS k, v",
                  "SELECT a FROM t LATERAL VIEW INLINE(t.arr) v AS a", "SELECT * FROM t LATERAL VIEW EXPLODE(t.arr) v AS x")),
    # LEFT ARRAY JOIN gives an empty array's row the element type's default, not NULL.
    *(("spark", "clickhouse", sql,
       "LATERAL VIEW OUTER's NULL for an empty array, which ClickHouse's LEFT ARRAY JOIN fills with the type's default is not supported in clickhouse")
      for sql in ("SELECT x FROM t LATERAL VIEW OUTER EXPLODE(t.arr) v AS x", "SELECT pos, col FROM t LATERAL VIEW POSEXPLODE_OUTER(t.arr) v")),
    # Snowflake's FLATTEN table: its columns (VALUE, INDEX, ...) are named through the alias of a
    # table BigQuery's UNNEST has no place for; DuckDB's and Spark's FLATTEN is another function.
    *(("snowflake", target, "SELECT a.value, a.index FROM t, LATERAL FLATTEN(input => t.arr) a", f"FLATTEN is not supported in {target}")
      for target in ("bigquery", "duckdb", "spark")),
    # HANA's LOCATE searches backwards from a negative start.
    ("tsql", "hana", "SELECT CHARINDEX(a, b, c) FROM t",
     "a search start that may be below 1, from which HANA's LOCATE searches backwards is not supported in hana"),
    # Snowflake's object of keys and values: ClickHouse's map holds values of one type only.
    *(("snowflake", target, "SELECT OBJECT_CONSTRUCT('a', 1, 'b', 'x')", f"OBJECT_CONSTRUCT is not supported in {target}")
      for target in ("clickhouse", "postgresql", "bigquery")),
    # No map type, or no map literal.
    *(("duckdb", target, "SELECT MAP {'k': 1}", f"Map literals are not supported in {target}")
      for target in ("bigquery", "postgresql", "mysql", "tsql", "oracle", "redshift")),
    # ClickHouse's tuple() keeps its values by position only.
    ("bigquery", "clickhouse", "SELECT STRUCT(1 AS a, 'x' AS b)", "struct field names, which ClickHouse's tuple() keeps by position only"),
    ("duckdb", "clickhouse", "SELECT struct_pack(val := t.val) FROM t",
     "struct field names, which ClickHouse's tuple() keeps by position only"),
    *(("duckdb", "clickhouse", sql, "struct field names, which ClickHouse's tuple() keeps by position only")
      for sql in ("SELECT {'k': 1, 'j': 'x'}", "SELECT {k: 1}")),
]

# (source, target, SQL, the error at every level): no form keeps the meaning.
REFUSED_ALWAYS = [
    # DuckDB's ORDER BY ALL in an aggregate is one aggregate per column of the FROM.
    ("duckdb", "postgres", "SELECT first(a ORDER BY ALL) FROM t",
     "DuckDB's ORDER BY ALL in an aggregate (one aggregate per column of the FROM) is not supported in postgresql"),
]

# What the ordinality cases are written as, each the one text for its case.
NOTED_TEXTS = {
    "SELECT * FROM t, LATERAL UNNEST(t.arr) WITH ORDINALITY AS x(u, o)": "SELECT * FROM t, UNNEST(t.arr) AS u WITH OFFSET AS o",
    "SELECT * FROM t, UNNEST(t.arr) WITH ORDINALITY AS x": "SELECT * FROM t, UNNEST(t.arr) AS x WITH OFFSET AS ordinality",
    "SELECT * FROM t, LATERAL UNNEST(t.arr) WITH ORDINALITY": "SELECT * FROM t, UNNEST(t.arr) WITH OFFSET AS offset",
    "SELECT {'k': 1, 'j': 'x'}": "SELECT tuple(1, 'x')",
    "SELECT * FROM t LATERAL VIEW POSEXPLODE(t.arr) v": "SELECT * FROM t CROSS JOIN UNNEST(t.arr) AS col WITH OFFSET AS pos",
    "SELECT x FROM t LATERAL VIEW OUTER EXPLODE(t.arr) v AS x": "SELECT x FROM t LEFT ARRAY JOIN t.arr AS x",
    "SELECT pos, col FROM t LATERAL VIEW POSEXPLODE_OUTER(t.arr) v":
        "SELECT pos, col FROM t LEFT ARRAY JOIN range(length(t.arr)) AS pos, t.arr AS col",
}


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_translations_are_written_without_a_note_and_read_back(m, source, target, sql, text):
    assert written_and_notes(source, target, sql) == ([text], [])
    assert len(m.parse(text, target)) == 1


@pytest.mark.parametrize("source, target, sql, note", NOTED)
def test_forms_the_target_lacks_are_noted(m, source, target, sql, note):
    written, notes = written_and_notes(source, target, sql)
    assert note in notes and written
    if sql in NOTED_TEXTS:
        assert written == [NOTED_TEXTS[sql]]
    with pytest.raises((m.TranspileError, m.GenerateError), match=re.escape(note)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


@pytest.mark.parametrize("source, target, sql, error", REFUSED_ALWAYS)
@pytest.mark.parametrize("level", ["warn", "raise"])
def test_forms_no_rewrite_keeps_are_refused_at_every_level(m, source, target, sql, error, level):
    with pytest.raises(m.TranspileError, match=re.escape(error)):
        m.transpile(sql, read=source, write=target, unsupported_level=level)


VALUE_TABLE = value_table("keep_meaning")

CASES = [
    # BigQuery's weeks start on Sunday, or on the day named: 2024-01-06 is a Saturday.
    ("bigquery", "SELECT DATE_DIFF(DATE '2024-01-08', DATE '2024-01-06', WEEK), "
     "DATE_DIFF(DATE '2024-01-07', DATE '2024-01-06', WEEK(MONDAY)), DATE_DIFF(DATE '2024-01-08', DATE '2024-01-06', ISOWEEK), "
     "DATE_DIFF(DATE '2024-01-13', DATE '2024-01-06', WEEK(SATURDAY)), DATE_DIFF(DATE '2024-01-12', DATE '2024-01-06', WEEK(SATURDAY)), "
     "DATE_DIFF(DATE '2024-01-06', DATE '2024-01-21', WEEK)", [(1, 0, 1, 1, 0, -3)]),
    # A search from a start: the position in the whole text, 0 where none follows the start.
    ("bigquery", "SELECT id, CHARINDEX('l', s, 5) FROM vals ORDER BY id", [(1, 0), (2, 0), (3, None), (4, 0), (5, 10)]),
    ("spark", "SELECT id, CHARINDEX('l', s, 5) FROM vals ORDER BY id", [(1, 0), (2, 0), (3, None), (4, 0), (5, 10)]),
    # DuckDB's ORDER BY ALL puts NULLs last either way unless it says otherwise.
    ("duckdb", "SELECT n, id FROM vals ORDER BY ALL", [(-7, 2), (0, 4), (3, 5), (7, 1), (None, 3)]),
    ("duckdb", "SELECT n, id FROM vals ORDER BY ALL DESC", [(7, 1), (3, 5), (0, 4), (-7, 2), (None, 3)]),
    ("duckdb", "SELECT n, id FROM vals ORDER BY ALL NULLS FIRST", [(None, 3), (-7, 2), (0, 4), (3, 5), (7, 1)]),
    ("duckdb", "SELECT n FROM vals WHERE id > 2 UNION ALL SELECT id FROM vals WHERE id < 3 ORDER BY ALL",
     [0, 1, 2, 3, None]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, {}, known_values.SOURCE_ENGINE)


@pytest.mark.parametrize("engine", ["postgres", "duckdb"])
def test_a_date_part_named_by_a_column_is_read_per_row(m, value_table, engine):
    sql = ("SELECT DATE_PART(p, TIMESTAMP '2024-05-06 07:08:09') FROM "
           "(SELECT 'year' AS p UNION ALL SELECT 'month' UNION ALL SELECT 'hour') AS q ORDER BY 1")
    [text] = m.transpile(sql, read="postgres", write=engine, unsupported_level="raise")
    assert known_values.normal_rows(value_table[engine].execute(text)) == known_values.normal_rows([(5,), (7,), (2024,)])


@pytest.mark.parametrize("engine", ["postgres", "duckdb"])
def test_a_posexplode_view_counts_its_positions_from_0(m, value_table, engine):
    sql = ("SELECT id, p, v.x FROM (SELECT 1 AS id, ARRAY(10, 20) AS arr UNION ALL SELECT 2, ARRAY(30)) AS t "
           "LATERAL VIEW POSEXPLODE(t.arr) v AS p, x WHERE p < 5 ORDER BY id, p")
    [text] = m.transpile(sql, read="spark", write=engine, unsupported_level="raise")
    assert known_values.normal_rows(value_table[engine].execute(text)) == known_values.normal_rows(
        [(1, 0, 10), (1, 1, 20), (2, 0, 30)])
