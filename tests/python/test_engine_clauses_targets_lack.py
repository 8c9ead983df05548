"""Clauses and values of one engine's own, which no plain rewrite carries: ClickHouse's ARRAY
JOIN, WITH TOTALS, WITH FILL and tuple.1, DuckDB's POSITIONAL JOIN, the Hive
family's TABLESAMPLE (BUCKET ...) and LATERAL VIEW, Teradata's FORMAT phrase, T-SQL's @@
values, Oracle's ROWID and UNNEST are kept where the target has them and noted elsewhere.
Redshift's CONVERT(type, value) is the cast of the value, DuckDB's slice of a written text its
SUBSTRING, an aggregate's FILTER a CASE where the target has no FILTER, IS [NOT] DISTINCT FROM
the MySQL family's <=> and WITH ROLLUP the standard ROLLUP (a): on the engines they give the
source's values."""

import re

import pytest

from engines import known_values
from engines.value_table import value_table
from target_readback import TARGETS, fault
from transpiled import written_and_notes

NOTED = [
    # (An inner ARRAY JOIN is a join to UNNEST where the target has one.)
    ("clickhouse", "SELECT a FROM t LEFT ARRAY JOIN arr", {"clickhouse"}, "ARRAY JOIN"),
    ("duckdb", "SELECT * FROM a POSITIONAL JOIN b", {"duckdb"}, "POSITIONAL JOIN"),
    ("clickhouse", "SELECT a, COUNT(*) FROM t GROUP BY a WITH TOTALS", {"clickhouse", "generic"}, "GROUP BY ... WITH TOTALS"),
    ("clickhouse", "SELECT a FROM t ORDER BY a WITH FILL", {"clickhouse", "generic"}, "ORDER BY ... WITH FILL"),
    ("clickhouse", "SELECT (1, 2).1, x.2 FROM t", {"clickhouse", "generic"}, "ClickHouse's tuple element by position (t.1)"),
    ("hive", "SELECT a FROM t TABLESAMPLE (BUCKET 1 OUT OF 4 ON a)", {"hive", "spark", "databricks", "generic"},
     "a table sample by bucket"),
    ("teradata", "SELECT a (FORMAT 'YYYY-MM-DD') FROM t", {"teradata"}, "Teradata's FORMAT phrase"),
    ("tsql", "SELECT @@ROWCOUNT, @@SPID", {"tsql", "fabric", "generic"}, "a T-SQL @@ session value"),
    ("oracle", "SELECT ROWID, a FROM t", {"oracle", "generic"}, "Oracle's ROWID"),
    ("hive", "SELECT TRANSFORM (a, b) USING 'cat' AS (c, d) FROM t", {"hive", "spark", "databricks", "generic"},
     "a TRANSFORM through a script"),
]

# Where the target has no arrays to unnest; the others' UNNEST, or their own join to the elements.
NO_UNNEST = {"mysql", "singlestore", "tidb", "sqlite", "teradata", "exasol", "tableau", "solr", "redshift"}


@pytest.mark.parametrize("source, sql, lacking", [
    ("trino", "SELECT x FROM t CROSS JOIN UNNEST(a) AS u(x)", NO_UNNEST),
    ("postgres", "SELECT unnest(a) FROM t", NO_UNNEST | {"tsql", "fabric", "oracle"}),
])
def test_unnest_is_noted_where_the_target_has_no_arrays_to_unnest(m, source, sql, lacking):
    for target in sorted(lacking):
        assert "UNNEST is not supported in " + target in notes_of(m, source, target, sql), target
    for target in ("postgres", "duckdb", "trino", "bigquery"):
        assert not notes_of(m, source, target, sql) and fault(m, source, sql, target) is None, target


def test_an_aggregates_filter_is_a_case_where_the_target_has_no_filter(m):
    sql = "SELECT COUNT(*) FILTER (WHERE a > 1), SUM(b) FILTER (WHERE c = 2) FROM t"
    for target in ("hive", "teradata", "exasol", "doris", "starrocks", "drill", "dremio", "mysql", "oracle"):
        [text] = written_and_notes("postgres", target, sql)[0]
        assert "FILTER" not in text and "COUNT(CASE WHEN a > 1 THEN 1 END)" in text, (target, text)
        assert fault(m, "postgres", sql, target) is None, target


def test_null_safe_comparisons_are_the_mysql_familys_operator(m):
    sql = "SELECT a FROM t WHERE b IS DISTINCT FROM c AND d IS NOT DISTINCT FROM e"
    for target in ("mysql", "singlestore", "tidb", "doris", "starrocks"):
        assert written_and_notes("postgres", target, sql) == (["SELECT a FROM t WHERE NOT b <=> c AND d <=> e"], []), target
        assert fault(m, "postgres", sql, target) is None, target


def test_oracle_reads_a_recursive_cte_without_the_keyword():
    sql = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r"
    assert written_and_notes("postgres", "oracle", sql)[0] == [
        "WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r"]


def notes_of(m, source, target, sql):
    try:
        return written_and_notes(source, target, sql)[1]
    except m.TranspileError as refusal:
        return [str(refusal).removeprefix("Unsupported: ")]


@pytest.mark.parametrize("source, sql, having, feature", NOTED)
def test_engine_clauses_are_kept_where_the_target_has_them_and_noted_elsewhere(m, source, sql, having, feature):
    wrong = []
    for target in TARGETS:
        noted = any(n.startswith(feature) for n in notes_of(m, source, target, sql))
        if target in having:
            if noted or (found := fault(m, source, sql, target)):
                wrong.append(f"{target}: noted {noted} {found if not noted else ''}")
        elif not noted:
            wrong.append(f"{target}: written without the note")
    assert not wrong, "\n".join(wrong)
    # A writer's own note refuses as a generation error.
    with pytest.raises((m.TranspileError, m.GenerateError), match=re.escape(f"{feature} is not supported in postgresql")):
        m.transpile(sql, read=source, write="postgres", unsupported_level="raise")


# Hive's LATERAL VIEW: a join to the array's elements where the target has one, noted where
# it has neither that nor Hive's form (T-SQL's OPENJSON gives keys, values and types as rows).
LATERAL_VIEWS = {"hive", "spark", "databricks", "doris", "generic"}
UNNESTING = {"postgres", "duckdb", "trino", "presto", "athena", "bigquery", "snowflake", "clickhouse"}


@pytest.mark.parametrize("sql", ["SELECT a, c FROM t LATERAL VIEW explode(arr) x AS c",
                                 "SELECT a, c FROM t LATERAL VIEW OUTER explode(arr) x AS c"])
def test_lateral_view_is_a_join_where_the_target_has_one_and_noted_where_it_has_none(m, sql):
    wrong = []
    for target in ("tsql", "fabric", "oracle", "exasol", "teradata", "redshift", "vertica", "hana", "starrocks",
                   *sorted(LATERAL_VIEWS | UNNESTING)):
        noted = any(n.startswith("LATERAL VIEW is") or n.startswith("EXPLODE")
                    for n in notes_of(m, "hive", target, sql))
        if target in LATERAL_VIEWS | UNNESTING:
            if noted or (found := fault(m, "hive", sql, target)):
                wrong.append(f"{target}: noted {noted}")
        elif not noted:
            wrong.append(f"{target}: {written_and_notes('hive', target, sql)[0]!r} written without the note")
    assert not wrong, "\n".join(wrong)


# MySQL's GROUP BY a WITH ROLLUP is the standard's ROLLUP (a) where the target reads only that.
WITH_ROLLUP = {"mysql", "singlestore", "tidb", "doris", "starrocks", "tsql", "fabric", "hive", "spark", "databricks",
               "clickhouse", "generic"}


def test_with_rollup_is_the_standard_rollup_where_the_target_reads_only_that(m):
    sql = "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP"
    for target in ("athena", "dune", "trino", "postgres", "exasol", "vertica", "teradata", "dremio", "drill", "druid"):
        [text] = written_and_notes("mysql", target, sql)[0]
        assert "ROLLUP (a)" in text and "WITH ROLLUP" not in text, (target, text)
        assert fault(m, "mysql", sql, target) is None, target
    for target in sorted(WITH_ROLLUP - {"mysql"}):
        assert "WITH ROLLUP" in written_and_notes("mysql", target, sql)[0][0], target


def test_redshifts_convert_is_a_cast_in_every_target():
    sql = "SELECT CONVERT(INTEGER, b), CONVERT(VARCHAR(5), c) FROM t"
    for target, text in (("postgres", "SELECT CAST(b AS INT), CAST(c AS VARCHAR(5)) FROM t"),
                         ("mysql", "SELECT CAST(b AS SIGNED), CAST(c AS CHAR(5)) FROM t")):
        assert written_and_notes("redshift", target, sql) == ([text], []), target


def test_a_slice_of_a_written_text_is_its_substring():
    assert written_and_notes("duckdb", "postgres", "SELECT 'abcdef'[2:3]") == (["SELECT SUBSTRING('abcdef' FROM 2 FOR 2)"], [])
    assert written_and_notes("duckdb", "tsql", "SELECT 'abcdef'[2:4]") == (["SELECT SUBSTRING('abcdef', 2, 3)"], [])
    # T-SQL's SUBSTRING takes a length always; DuckDB counts a negative bound from the end.
    for sql in ("SELECT 'abc'[2:]", "SELECT 'abc'[-2:3]"):
        assert written_and_notes("duckdb", "tsql", sql)[1] == [
            "a slice of a text other than between integer positions is not supported in tsql"], sql


# ---- on the engines ----

VALUE_TABLE = value_table("engine_clauses")

CASES = [
    ("duckdb", "SELECT 'abcdef'[2:3], 'abcdef'[0:2], 'abc'[3:1]", [("bc", "ab", "")]),
    ("duckdb", "SELECT s[1:2] FROM vals WHERE id = 1", [("ab",)]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES[:1], {}, known_values.SOURCE_ENGINE)


def test_null_safe_comparisons_give_postgresqls_rows_on_every_engine(m, value_table):
    sql = "SELECT id FROM vals WHERE n IS DISTINCT FROM 7 AND x IS NOT DISTINCT FROM x ORDER BY id"
    expected = known_values.normal_rows(value_table["postgres"].execute(sql))
    assert expected == known_values.normal_rows([(2,), (3,), (4,), (5,)])
    for engine in ("duckdb", "mysql", "sqlite"):
        [text] = m.transpile(sql, read="postgres", write=engine, unsupported_level="raise")
        assert known_values.normal_rows(value_table[engine].execute(text)) == expected, (engine, text)


def test_redshifts_convert_gives_the_cast_value_on_every_engine(m, value_table):
    sql = "SELECT CONVERT(INTEGER, '12') + n, CONVERT(VARCHAR(3), id) FROM vals WHERE id = 1"
    for engine in ("postgres", "duckdb", "mysql", "sqlite"):
        [text] = m.transpile(sql, read="redshift", write=engine, unsupported_level="raise")
        assert known_values.normal_rows(value_table[engine].execute(text)) == [(19.0, "1")], (engine, text)


# ClickHouse's LIMIT n BY keys keeps the first n rows of each key in the query's order (NULLs
# last either way), before an overall LIMIT: elsewhere those a ROW_NUMBER() numbers n or less.
LIMIT_BY = [
    ("SELECT id, s FROM vals ORDER BY x DESC, id LIMIT 1 BY n > 0", [(1, "abc"), (4, "ab  "), (3, None)]),
    ("SELECT id, n * 2 AS k FROM vals ORDER BY k, id LIMIT 2 BY id % 2 LIMIT 3", [(2, -14), (4, 0), (5, 6)]),
    ("SELECT n > 0 AS p, COUNT(*) AS c FROM vals GROUP BY p ORDER BY c DESC, p LIMIT 1 BY c", [(0, 2), (None, 1)]),
]


@pytest.mark.parametrize("sql, expected", LIMIT_BY)
def test_clickhouse_limit_by_keeps_the_first_rows_of_each_key_on_every_engine(m, value_table, sql, expected):
    for engine in ("postgres", "duckdb", "mysql", "sqlite"):
        [text] = m.transpile(sql, read="clickhouse", write=engine, unsupported_level="raise")
        assert known_values.normal_rows(value_table[engine].execute(text)) == known_values.normal_rows(expected), (
            engine, text)


# Rows DISTINCT or the select's own QUALIFY leave out before LIMIT BY, a per-key offset and an
# order by position would be numbered otherwise: the clause stays noted.
@pytest.mark.parametrize("sql", [
    "SELECT DISTINCT n FROM vals ORDER BY n LIMIT 1 BY n % 2",
    "SELECT id FROM vals QUALIFY ROW_NUMBER() OVER (ORDER BY id) > 1 ORDER BY id LIMIT 1 BY n",
    "SELECT id FROM vals ORDER BY id LIMIT 1 OFFSET 1 BY n",
    "SELECT id, n FROM vals ORDER BY 2 LIMIT 1 BY id % 2",
])
def test_clickhouse_limit_by_the_rows_would_number_otherwise_stays_noted(sql):
    assert written_and_notes("clickhouse", "postgres", sql)[1] == [
        "ClickHouse LIMIT BY has no form in this target; it was left out"]
