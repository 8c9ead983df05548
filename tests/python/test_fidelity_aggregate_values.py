"""Aggregates whose value differs between dialects, run on the real engines: the MySQL family's
bitwise aggregates are unsigned 64-bit numbers and never NULL (BIT_AND over no rows has every
bit set), the others' signed and NULL over no rows; MySQL's MIN, MAX and BIT_ aggregates take
no FILTER nor DISTINCT; ClickHouse's
aggregates give 0, nan or the type's default over no rows of a column that is not Nullable, its
-OrNull forms NULL as the others do; the Hive family's and Snowflake's collections skip NULLs
and give [] over no rows, where the others' ARRAY_AGG keeps NULLs and gives NULL; MEDIAN is
exact and interpolates. Each target gives the source's value or refuses the case with the note
its transpile records."""

import re
import warnings

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted, m, target_name

# `vals (id, s, n, x)`: n holds 7, -7, NULL, 0 and 3.
VALUE_TABLE = value_table("fidelity_aggregates")


UNSIGNED = "a bitwise aggregate the MySQL family computes as an unsigned 64-bit number"
NO_ROWS = "a ClickHouse aggregate over no rows (0, nan or a default for a column that is not Nullable)"

CASES = [
    # A negative operand is its 64-bit pattern read unsigned.
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals",
     [(18446744073709551613, 18446744073709551615, 0)]),
    # No rows, or only NULLs: 0, 0 and every bit set, never NULL.
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9", [(0, 0, 18446744073709551615)]),
    ("mysql", "SELECT BIT_AND(n), BIT_OR(n) FROM vals WHERE n IS NULL", [(18446744073709551615, 0)]),
    ("mysql", "SELECT BIT_AND(n) FROM vals WHERE n > 0", 3),
    ("mysql", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id",
     [(1, 7)] + [(i, 18446744073709551615) for i in range(2, 6)]),
    ("mysql", "SELECT id % 2, BIT_XOR(n) FROM vals GROUP BY id % 2 ORDER BY 1", [(0, 18446744073709551609), (1, 4)]),
    # A signed source's value reaches MySQL as its signed number, NULL over no rows.
    ("postgres", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals", [(-3, -1, 0)]),
    ("postgres", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9", [(None, None, None)]),
    ("postgres", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id",
     [(1, 7)] + [(i, -1) for i in range(2, 6)]),
    # A FILTER reaches MySQL as the values it lets through: the others are NULL, which these skip.
    ("postgres", "SELECT BIT_AND(n) FILTER (WHERE id > 1), BIT_OR(n) FILTER (WHERE n > 0) FROM vals", [(0, 7)]),
    ("postgres", "SELECT BOOL_AND(n > 0) FILTER (WHERE n <> -7), BOOL_OR(n < 0) FILTER (WHERE id > 2) FROM vals",
     [(False, False)]),
    ("postgres", "SELECT BIT_OR(DISTINCT n) FILTER (WHERE n >= 0) FROM vals", 7),
    # PostgreSQL before 16 and MariaDB have no ANY_VALUE: MIN is one of the values.
    ("duckdb", "SELECT ANY_VALUE(n) FROM vals WHERE n > 5", 7),
    ("bigquery", "SELECT id, ANY_VALUE(s) FROM vals GROUP BY id ORDER BY id",
     [(1, "abc"), (2, ""), (3, None), (4, "ab  "), (5, "Hello World")]),
    ("snowflake", "SELECT ANY_VALUE(n) OVER (PARTITION BY id) FROM vals WHERE id = 2", -7),
    ("clickhouse", "SELECT id, any(n) FROM vals WHERE id < 3 GROUP BY id ORDER BY id", [(1, 7), (2, -7)]),
    ("trino", "SELECT ARBITRARY(n) FROM vals WHERE id = 1", 7),
    # MySQL's ANY_VALUE is no aggregate: where nothing aggregates it is its argument, row by row
    # (TiDB's is MySQL's; MariaDB, the engine of the MySQL family the tests start, has none).
    ("tidb", "SELECT id, ANY_VALUE(n) FROM vals ORDER BY id", [(1, 7), (2, -7), (3, None), (4, 0), (5, 3)]),
    ("tidb", "SELECT ANY_VALUE(n) + 1 FROM vals WHERE id > 3 ORDER BY ANY_VALUE(n)", [1, 4]),
    # Oracle's STDDEV and VARIANCE of one value are 0, the others' NULL; of more, the sample ones.
    ("oracle", "SELECT id, STDDEV(n), VARIANCE(n), VAR_SAMP(n) FROM vals WHERE id < 3 GROUP BY id ORDER BY id",
     [(1, 0, 0, None), (2, 0, 0, None)]),
    ("oracle", "SELECT VARIANCE(n), STDDEV(n) * STDDEV(n) FROM vals WHERE id IN (1, 2, 3)", [(98, 98)]),
    # Collections without NULLs, [] over no rows.
    ("spark", "SELECT COLLECT_SET(n) FROM vals WHERE id IN (1, 3)", [([7],)]),
    ("spark", "SELECT COLLECT_SET(n) FROM vals WHERE id > 9", [([],)]),
    ("hive", "SELECT COLLECT_LIST(n) FROM vals WHERE id IN (1, 3, 5) AND n > 5", [([7],)]),
    ("hive", "SELECT COLLECT_LIST(n) FROM vals WHERE n IS NULL", [([],)]),
    ("snowflake", "SELECT ARRAY_UNIQUE_AGG(n) FROM vals WHERE id > 9", [([],)]),
    # MEDIAN interpolates between the two middle values: -7, 0, 3, 7 give 1.5.
    ("snowflake", "SELECT MEDIAN(n) FROM vals", 1.5),
    ("duckdb", "SELECT MEDIAN(n) FROM vals WHERE id > 9", None),
    # DuckDB's MEDIAN of a DECIMAL keeps its places, its AVG of one is a double (of 0.05,
    # 0.049999999999999996) whose cast to an integer takes a tie to the even one: the others'
    # are exact.
    ("snowflake", "SELECT MEDIAN(CAST(n AS NUMBER(4, 0))) FROM vals", 1.5),
    # An exact MEDIAN is no double's interpolation: of 2.5 and -2.4 it is 0.05 (the double's
    # 0.0499..), which rounds to 0.1.
    ("snowflake", "SELECT ROUND(MEDIAN(n * 0.35 + 0.05), 1) FROM vals WHERE id IN (1, 2)", 0.1),
    ("oracle", "SELECT ROUND(MEDIAN(n * 0.35 + 0.05), 1), MEDIAN(n) FROM vals WHERE id IN (1, 2)", [(0.1, 0)]),
    ("snowflake", "SELECT ROUND(AVG(0.05), 1), CAST(AVG(n - 1) AS INT) FROM vals WHERE id IN (4, 5)", [(0.1, 1)]),
    # BigQuery's ROUND and TRUNC of a NUMERIC are NUMERICs, DuckDB's of 38 digits and fewer
    # places, beside which its GREATEST gives 2.55's away.
    ("bigquery", "SELECT GREATEST(ROUND(NUMERIC '2.5', 1), NUMERIC '2.55'), LEAST(TRUNC(NUMERIC '3.5'), NUMERIC '3.25') "
     "FROM vals WHERE id = 1", [(2.55, 3)]),
    # So are a rounding of a rounding, or of a NUMERIC times an integer, and a LAG of one.
    ("bigquery", "SELECT GREATEST(NUMERIC '2.5', TRUNC(TRUNC(NUMERIC '-2.5'))), IF(id = 1, TRUNC(NUMERIC '2.5' * 2), "
     "NUMERIC '0.05'), IF(FALSE, LAG(ROUND(NUMERIC '1.25', -1)) OVER (ORDER BY id), NUMERIC '0.05') "
     "FROM vals WHERE id = 1", [(2.5, 5, 0.05)]),
    # And one under ABS, a sign or a SUM.
    ("bigquery", "SELECT GREATEST(ABS(TRUNC(NUMERIC '-0.05')), NUMERIC '0.05'), IF(id = 1, SUM(-ROUND(NUMERIC '2.5')), "
     "NUMERIC '0.05') FROM vals WHERE id = 1 GROUP BY id", [(0.05, -3)]),
    # And one of a NUMERIC beside a value whose type does not show, taken to be a NUMERIC too.
    ("bigquery", "SELECT IF(TRUE, NUMERIC '2.5', TRUNC(NUMERIC '0.05' + n)), "
     "LEAST(ROUND(NUMERIC '2.5', 1), TRUNC(NUMERIC '1.25' + n)) FROM vals WHERE id = 1", [(2.5, 2.5)]),
    # A literal with a point is a FLOAT64, and NULLIF of one beside a FLOAT64 too.
    ("bigquery", "SELECT ROUND(NULLIF(2.5, SAFE_DIVIDE(-1, 2))), ROUND(NULLIF(-0.5, SAFE_DIVIDE(n, 2))) "
     "FROM vals WHERE id = 1", [(3, -1)]),
    # A SUM or AVG of one is a FLOAT64 there, and a double in PostgreSQL, whose ROUND takes it to even.
    ("bigquery", "SELECT ROUND(SUM(NULLIF(2.5, SAFE_DIVIDE(-1, 2))) OVER ()), ROUND(AVG(NULLIF(-0.5, SAFE_DIVIDE(n, 2)))) "
     "FROM vals WHERE id = 1", [(3, -1)]),
    ("snowflake", "SELECT id, CAST(DIV0(n + 2, 2) AS INT), DIV0NULL(2.5, 3) * -3 FROM vals ORDER BY id",
     [(1, 5, -2.4999999), (2, -3, -2.4999999), (3, None, -2.4999999), (4, 1, -2.4999999), (5, 3, -2.4999999)]),
    # So is a quotient under a rounding to places, a choice or a sum: its tie goes away from zero.
    ("snowflake", "SELECT id, CAST(CEIL(DIV0(n, 2), 1) AS INT), CAST(LEAST(DIV0(n, -4), 5) AS INT), "
     "CAST(n / 2 + 1 AS INT), CAST(SUM((n + 2) / 2) OVER (ORDER BY id) AS INT) FROM vals ORDER BY id",
     [(1, 4, -2, 5, 5), (2, -4, 2, -3, 2), (3, None, None, None, 2), (4, 0, 0, 1, 3), (5, 2, -1, 3, 6)]),
    # Its quotient of an integer, a COUNT's too, has six places rounded, where MySQL's has four,
    # PostgreSQL's twenty and DuckDB's and SQLite's are doubles.
    ("snowflake", "SELECT CAST(COUNT(*) / 3 AS VARCHAR), CAST(COUNT(n) / -6 AS VARCHAR), CAST(COUNT(s) / 7 AS VARCHAR), "
                  "CAST(DIV0(COUNT(x), -9) AS VARCHAR) FROM vals",
     [("1.666667", "-0.666667", "0.571429", "-0.444444")]),
    # ClickHouse's -OrNull forms give NULL over no rows; its plain forms there depend on the
    # column's type, which the text does not say (a grouped query has no empty group).
    ("clickhouse", "SELECT sumOrNull(n), avgOrNull(n), minOrNull(n), maxOrNull(n), anyOrNull(n) FROM vals WHERE id > 9",
     [(None, None, None, None, None)]),
    ("clickhouse", "SELECT sumOrNull(n), minOrNull(s) FROM vals", [(3, "")]),
    ("clickhouse", "SELECT sum(n), count(*) FROM vals WHERE id > 9", [(None, 0)]),
    ("clickhouse", "SELECT count(*), uniqExact(n) FROM vals WHERE id > 9", [(0, 0)]),
    ("clickhouse", "SELECT id, sum(n) FROM vals GROUP BY id HAVING max(n) > 0 ORDER BY id", [(1, 7), (5, 3)]),
    ("clickhouse", "SELECT id FROM vals GROUP BY id HAVING (SELECT max(n) FROM vals WHERE id > 9) IS NULL ORDER BY id",
     [1, 2, 3, 4, 5]),
    # T-SQL's AVG of integers is an integer cut toward zero, of decimals a fraction: a column's
    # type is asked of DuckDB and PostgreSQL at run time, and noted where the target cannot ask it.
    ("tsql", "SELECT AVG(n) FROM vals WHERE id IN (2, 4)", -3),
    ("tsql", "SELECT AVG(x) FROM vals WHERE id IN (1, 4)", 1.5),
    ("tsql", "SELECT AVG(n + 0) FROM vals WHERE id > 9", None),
    ("tsql", "SELECT id, AVG(n) OVER (PARTITION BY id % 2) FROM vals ORDER BY id",
     [(1, 5), (2, -3), (3, 5), (4, -3), (5, 5)]),
    # DuckDB's ARG_MAX and ClickHouse's argMax skip a row whose value is NULL (s at id 3), MAX_BY
    # and ARG_MAX_NULL give it.
    ("duckdb", "SELECT ARG_MAX(s, id), ARG_MIN(s, n), ARG_MAX_NULL(s, id) FROM vals WHERE id <= 3", [("", "", None)]),
    ("spark", "SELECT MAX_BY(s, id), MIN_BY(s, n) FROM vals WHERE id <= 3", [(None, "")]),
    # The value of a row with the greatest (least) key of its group, rows of a NULL key passed
    # over, NULL where no key is known; MySQL and SQLite read it from that row.
    ("spark", "SELECT id % 2, MAX_BY(s, n), MIN_BY(x, n) FROM vals GROUP BY id % 2 ORDER BY 1",
     [(0, "ab  ", -2.5), (1, "abc", -1.5)]),
    ("spark", "SELECT MAX_BY(s, n), MIN_BY(n, s) FROM vals WHERE id = 3", [(None, None)]),
    ("spark", "SELECT MAX_BY(s, id) FROM vals WHERE id > 9", None),
    ("spark", "SELECT MAX_BY(id, s) FILTER (WHERE n <> 3), MIN_BY(s, -id) FROM vals WHERE id > 1", [(4, "Hello World")]),
    ("spark", "SELECT id % 2 FROM vals GROUP BY id % 2 HAVING MAX_BY(n, id) > 0 ORDER BY 1", [1]),
    # Its value keeps the type of the value's column, as a text shows.
    ("spark", "SELECT CAST(MAX_BY(CAST(DATE '2024-01-31' AS TIMESTAMP), id) AS STRING) FROM vals", "2024-01-31 00:00:00"),
    ("trino", "SELECT id < 3, MAX_BY(x, id), MIN_BY(s, id) FROM vals GROUP BY id < 3 ORDER BY 1",
     [(False, -1.5, None), (True, -2.5, "abc")]),
    # Over a window PostgreSQL's ordered ARRAY_AGG cannot stand for it: noted there.
    ("spark", "SELECT id, MAX_BY(s, n) OVER (PARTITION BY id % 2) FROM vals ORDER BY id",
     [(1, "abc"), (2, "ab  "), (3, "abc"), (4, "ab  "), (5, "abc")]),
    ("clickhouse", "SELECT id < 4, argMax(s, id) FROM vals GROUP BY id < 4 ORDER BY 1", [(False, "Hello World"), (True, "")]),
    # An ORDER BY inside an aggregate no row order changes, which MySQL and SQLite cannot read.
    ("postgres", "SELECT MIN(n ORDER BY n DESC), MAX(n ORDER BY id), SUM(n ORDER BY id), AVG(n ORDER BY n) FROM vals",
     [(-7, 7, 3, 0.75)]),
    ("duckdb", "SELECT id % 2, MAX(n ORDER BY n), SUM(n ORDER BY id DESC) FROM vals GROUP BY id % 2 ORDER BY 1",
     [(0, 0, -7), (1, 7, 10)]),
    # COUNT takes an ORDER BY too, as every aggregate of these two does.
    ("postgres", "SELECT COUNT(n ORDER BY id DESC), COUNT(DISTINCT n ORDER BY n) FILTER (WHERE id > 1) FROM vals",
     [(4, 3)]),
    ("duckdb", "SELECT id % 2, COUNT(s ORDER BY n), COUNT(ORDER BY id) FROM vals GROUP BY id % 2 ORDER BY 1",
     [(0, 2, 2), (1, 2, 3)]),
]

_SQLITE_LACKS = "Unsupported: BIT_XOR; BIT_OR; BIT_AND is not supported in sqlite"
REFUSED = {
    # Snowflake's quotient of a NUMBER column is exact to its own places, DuckDB's a double.
    **{(source, sql): {"duckdb": "Unsupported: Snowflake's exact quotient of a value of unknown type (a double in "
                                 "DuckDB) is not supported in duckdb"}
       for source, sql, _ in CASES if source == "snowflake" and ("DIV0(n + 2, 2)" in sql or "CEIL(DIV0(n, 2), 1)" in sql)},
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals"): {"sqlite": _SQLITE_LACKS},
    ("mysql", "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9"): {"sqlite": _SQLITE_LACKS},
    ("mysql", "SELECT BIT_AND(n), BIT_OR(n) FROM vals WHERE n IS NULL"):
        {"sqlite": "Unsupported: BIT_AND; BIT_OR is not supported in sqlite"},
    ("mysql", "SELECT BIT_AND(n) FROM vals WHERE n > 0"):
        {"sqlite": "Unsupported: BIT_AND is not supported in sqlite"},
    ("mysql", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id"):
        {"sqlite": "Unsupported: BIT_OR is not supported in sqlite"},
    ("mysql", "SELECT id % 2, BIT_XOR(n) FROM vals GROUP BY id % 2 ORDER BY 1"):
        {"sqlite": "Unsupported: BIT_XOR is not supported in sqlite"},
    **{("postgres", sql): {"sqlite": _SQLITE_LACKS}
       for sql in ("SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals",
                   "SELECT BIT_XOR(n), BIT_OR(n), BIT_AND(n) FROM vals WHERE id > 9")},
    ("postgres", "SELECT id, BIT_OR(n) OVER (ORDER BY id) FROM vals ORDER BY id"):
        {"sqlite": "Unsupported: BIT_OR is not supported in sqlite"},
    ("postgres", "SELECT BIT_AND(n) FILTER (WHERE id > 1), BIT_OR(n) FILTER (WHERE n > 0) FROM vals"):
        {"sqlite": "Unsupported: BIT_AND; BIT_OR is not supported in sqlite"},
    ("postgres", "SELECT BIT_OR(DISTINCT n) FILTER (WHERE n >= 0) FROM vals"):
        {"sqlite": "Unsupported: BIT_OR is not supported in sqlite"},
    **{("oracle", sql): {"sqlite": "Unsupported: the STDDEV and VARIANCE family is not supported in sqlite"}
       for sql in ("SELECT id, STDDEV(n), VARIANCE(n), VAR_SAMP(n) FROM vals WHERE id < 3 GROUP BY id ORDER BY id",
                   "SELECT VARIANCE(n), STDDEV(n) * STDDEV(n) FROM vals WHERE id IN (1, 2, 3)")},
    **{("spark", sql): {t: f"Unsupported: COLLECT_SET is not supported in {t}" for t in ("sqlite", "mysql")}
       for sql in ("SELECT COLLECT_SET(n) FROM vals WHERE id IN (1, 3)", "SELECT COLLECT_SET(n) FROM vals WHERE id > 9")},
    ("snowflake", "SELECT ARRAY_UNIQUE_AGG(n) FROM vals WHERE id > 9"):
        {t: f"Unsupported: ARRAY_UNIQUE_AGG is not supported in {t}" for t in ("sqlite", "mysql")},
    **{("hive", sql): {t: f"Unsupported: COLLECT_LIST is not supported in {t}" for t in ("sqlite", "mysql")}
       for sql in ("SELECT COLLECT_LIST(n) FROM vals WHERE id IN (1, 3, 5) AND n > 5",
                   "SELECT COLLECT_LIST(n) FROM vals WHERE n IS NULL")},
    **{(source, sql): {t: f"Unsupported: MEDIAN is not supported in {t}" for t in ("sqlite", "mysql")}
       for source, sql in (("snowflake", "SELECT MEDIAN(n) FROM vals"),
                           ("duckdb", "SELECT MEDIAN(n) FROM vals WHERE id > 9"),
                           ("snowflake", "SELECT MEDIAN(CAST(n AS NUMBER(4, 0))) FROM vals"),
                           ("snowflake", "SELECT ROUND(MEDIAN(n * 0.35 + 0.05), 1) FROM vals WHERE id IN (1, 2)"),
                           ("oracle", "SELECT ROUND(MEDIAN(n * 0.35 + 0.05), 1), MEDIAN(n) FROM vals WHERE id IN (1, 2)"))},
    **{("clickhouse", sql): {t: f"Unsupported: {NO_ROWS} is not supported in {t.replace('postgres', 'postgresql')}"
                             for t in ("sqlite", "postgres", "mysql", "duckdb")}
       for sql in ("SELECT sum(n), count(*) FROM vals WHERE id > 9",
                   "SELECT id FROM vals GROUP BY id HAVING (SELECT max(n) FROM vals WHERE id > 9) IS NULL ORDER BY id")},
    **{("tsql", sql): {t: f"Unsupported: T-SQL's AVG of values of unknown type is not supported in "
                          f"{t}" for t in ("sqlite", "mysql")}
       for sql in ("SELECT AVG(n) FROM vals WHERE id IN (2, 4)", "SELECT AVG(x) FROM vals WHERE id IN (1, 4)",
                   "SELECT AVG(n + 0) FROM vals WHERE id > 9",
                   "SELECT id, AVG(n) OVER (PARTITION BY id % 2) FROM vals ORDER BY id")},
    ("duckdb", "SELECT ARG_MAX(s, id), ARG_MIN(s, n), ARG_MAX_NULL(s, id) FROM vals WHERE id <= 3"):
        {"postgres": "Unsupported: ARG_MAX; ARG_MIN; ARG_MAX_NULL is not supported in postgresql"},
    ("spark", "SELECT id, MAX_BY(s, n) OVER (PARTITION BY id % 2) FROM vals ORDER BY id"): {
        **{t: f"Unsupported: MAX_BY is not supported in {t}" for t in ("sqlite", "mysql")},
        "postgres": "Unsupported: MAX_BY and MIN_BY over a window is not supported in postgresql"},
    ("clickhouse", "SELECT id < 4, argMax(s, id) FROM vals GROUP BY id < 4 ORDER BY 1"):
        {"postgres": "Unsupported: ARGMAX is not supported in postgresql"},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))


@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "duckdb", "SELECT BIT_AND(a) FROM t",
     "SELECT COALESCE((BIT_AND(a) + 18446744073709551616) % 18446744073709551616, 18446744073709551615) FROM t"),
    ("tidb", "postgres", "SELECT BIT_XOR(a) OVER (PARTITION BY b) FROM t",
     "SELECT COALESCE((BIT_XOR(a) OVER (PARTITION BY b) + 18446744073709551616) % 18446744073709551616, 0) FROM t"),
    ("mysql", "singlestore", "SELECT BIT_OR(a) FROM t", "SELECT BIT_OR(a) FROM t"),
    ("duckdb", "mysql", "SELECT BIT_OR(DISTINCT a) FROM t",
     "SELECT CASE WHEN COUNT(a) > 0 THEN CAST(BIT_OR(a) AS SIGNED) END FROM t"),
    ("mysql", "mysql", "SELECT BIT_AND(a) FROM t", "SELECT BIT_AND(a) FROM t"),
])
def test_bit_aggregates_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# Signed targets whose sums stop at 64 bits, and MySQL's BIT_XOR, which reads no DISTINCT.
@pytest.mark.parametrize("source, target, sql, note", [
    ("mysql", "trino", "SELECT BIT_OR(a) FROM t", UNSIGNED),
    ("mysql", "snowflake", "SELECT BIT_AND(a) FROM t", UNSIGNED),
    ("singlestore", "spark", "SELECT BIT_XOR(a) FROM t", UNSIGNED),
    ("mysql", "bigquery", "SELECT BIT_AND(a) FROM t", UNSIGNED),
    # DuckDB rounds a fraction's cast first, which the wrapped form would not reach.
    ("mysql", "duckdb", "SELECT BIT_OR(CAST(a AS DOUBLE)) FROM t", UNSIGNED),
    ("postgres", "mysql", "SELECT BIT_XOR(DISTINCT a) FROM t", "BIT_XOR of distinct values"),
    ("duckdb", "mysql", "SELECT BIT_XOR(DISTINCT a) FILTER (WHERE a > 1) FROM t", "BIT_XOR of distinct values"),
])
def test_bit_aggregates_noted(m, source, target, sql, note):
    with pytest.raises(m.TranspileError, match=note):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# Into ClickHouse a SUM, AVG, MIN, MAX, ANY_VALUE, STDDEV_POP or VAR_POP that may read no value
# (no GROUP BY, a FILTER, a window) is its -OrNull form, whose value is then NULL; DISTINCT and
# FILTER are the combinators it takes. A sample statistic of one value is nan in ClickHouse: its
# value is taken where two or more are counted, at every level.
@pytest.mark.parametrize("source, sql, written", [
    ("postgres", "SELECT SUM(a), AVG(a), MIN(a), MAX(a) FROM t",
     "SELECT sumOrNull(a), avgOrNull(a), minOrNull(a), maxOrNull(a) FROM t"),
    ("snowflake", "SELECT ANY_VALUE(a), SUM(a) OVER (PARTITION BY b) FROM t",
     "SELECT anyOrNull(a), sumOrNull(a) OVER (PARTITION BY b) FROM t"),
    ("duckdb", "SELECT (SELECT MAX(a) FROM u), COUNT(*) FROM t", "SELECT (SELECT maxOrNull(a) FROM u), COUNT(*) FROM t"),
    ("mysql", "SELECT COUNT(*), COUNT(DISTINCT a) FROM t", "SELECT COUNT(*), COUNT(DISTINCT a) FROM t"),
    ("clickhouse", "SELECT sum(a) FROM t", "SELECT sum(a) FROM t"),
    # Still an aggregate for SQLite's bare columns, which are not in it.
    ("sqlite", "SELECT SUM(a), COUNT(*) FROM t", "SELECT sumOrNull(a), COUNT(*) FROM t"),
    ("postgres", "SELECT SUM(DISTINCT a), MAX(a) FILTER (WHERE b > 0), STDDEV_POP(a), VAR_POP(DISTINCT a) FROM t",
     "SELECT sumOrNull(DISTINCT a), maxOrNull(a) FILTER(WHERE b > 0), stddevPopOrNull(a), varPopOrNull(DISTINCT a) FROM t"),
    # A group's FILTER may let no row through.
    ("postgres", "SELECT b, MIN(a) FILTER (WHERE a > 0), MAX(a) FROM t GROUP BY b",
     "SELECT b, minOrNull(a) FILTER(WHERE a > 0), MAX(a) FROM t GROUP BY b"),
    ("postgres", "SELECT b, STDDEV_SAMP(a), VAR_SAMP(DISTINCT a) FILTER (WHERE a > 0) FROM t GROUP BY b",
     "SELECT b, CASE WHEN COUNT(a) > 1 THEN STDDEV_SAMP(a) END, "
     "CASE WHEN COUNT(DISTINCT a) FILTER(WHERE a > 0) > 1 THEN VAR_SAMP(DISTINCT a) FILTER(WHERE a > 0) END "
     "FROM t GROUP BY b"),
    ("duckdb", "SELECT STDDEV(a), VARIANCE(a) OVER (PARTITION BY b) FROM t",
     "SELECT CASE WHEN COUNT(a) > 1 THEN stddevSamp(a) END, "
     "CASE WHEN COUNT(a) OVER (PARTITION BY b) > 1 THEN varSamp(a) OVER (PARTITION BY b) END FROM t"),
    ("tsql", "SELECT b, STDEV(a), VAR(a), STDEVP(a) FROM t GROUP BY b",
     "SELECT b, CASE WHEN COUNT(a) > 1 THEN stddevSamp(a) END, CASE WHEN COUNT(a) > 1 THEN varSamp(a) END, "
     "stddev_pop(a) FROM t GROUP BY b"),
    # A string aggregation of no value is NULL, arrayStringConcat's ''.
    ("postgres", "SELECT b, STRING_AGG(a, ','), STRING_AGG(DISTINCT a, '-') FILTER (WHERE c > 0) FROM t GROUP BY b",
     "SELECT b, CASE WHEN COUNT(a) > 0 THEN arrayStringConcat(groupArray(a), ',') END, "
     "CASE WHEN COUNT(DISTINCT a) FILTER(WHERE c > 0) > 0 THEN arrayStringConcat(groupUniqArrayIf(a, c > 0), '-') END "
     "FROM t GROUP BY b"),
    ("snowflake", "SELECT LISTAGG(a, ',') FROM t", "SELECT CASE WHEN COUNT(a) > 0 THEN arrayStringConcat(groupArray(a), ',') END FROM t"),
    ("tsql", "SELECT b, STRING_AGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t GROUP BY b",
     "SELECT b, CASE WHEN COUNT(a) > 0 THEN arrayStringConcat(groupArray(a), ',') END FROM t GROUP BY b"),
    # ClickHouse takes a window on the collection, not on arrayStringConcat, nor a WITHIN GROUP.
    ("postgres", "SELECT STRING_AGG(a, '-') FILTER (WHERE c > 0) OVER (PARTITION BY b) FROM t",
     "SELECT CASE WHEN COUNT(a) FILTER(WHERE c > 0) OVER (PARTITION BY b) > 0 THEN "
     "arrayStringConcat(groupArrayIf(a, c > 0) OVER (PARTITION BY b), '-') END FROM t"),
    ("snowflake", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) OVER (PARTITION BY b) FROM t",
     "SELECT CASE WHEN COUNT(a) OVER (PARTITION BY b) > 0 THEN arrayStringConcat(groupArray(a) OVER (PARTITION BY b), ',') "
     "END FROM t"),
    ("oracle", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t",
     "SELECT CASE WHEN COUNT(a) > 0 THEN arrayStringConcat(groupArray(a), ',') END FROM t"),
    ("postgres", "SELECT STRING_AGG(a, ',') OVER (PARTITION BY b ORDER BY c) FROM t",
     "SELECT CASE WHEN COUNT(a) OVER (PARTITION BY b ORDER BY c) > 0 THEN "
     "arrayStringConcat(groupArray(a) OVER (PARTITION BY b ORDER BY c), ',') END FROM t"),
    # STDDEV and VARIANCE are the population ones in MySQL and Hive: 0 of one value.
    ("mysql", "SELECT b, STDDEV(a), VARIANCE(a) FROM t GROUP BY b", "SELECT b, stddev_pop(a), var_pop(a) FROM t GROUP BY b"),
    ("hive", "SELECT b, STDDEV(a) FROM t GROUP BY b", "SELECT b, STDDEV_POP(a) FROM t GROUP BY b"),
])
def test_aggregates_into_clickhouse_keep_null_over_no_rows(m, source, sql, written):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write="clickhouse") == [written]
    assert not [w for w in caught if "over no rows" in str(w.message)]


# A group is never empty: its aggregates keep their plain form.
@pytest.mark.parametrize("sql, written", [
    ("SELECT b, MAX(a) FROM t GROUP BY b", "SELECT b, MAX(a) FROM t GROUP BY b"),
    ("SELECT b FROM t GROUP BY b HAVING SUM(a) > (SELECT SUM(a) FROM u)",
     "SELECT b FROM t GROUP BY b HAVING SUM(a) > (SELECT sumOrNull(a) FROM u)"),
    ("SELECT BIT_AND(a) OVER (ORDER BY a ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM t",
     "SELECT BIT_AND(a) OVER (ORDER BY a ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM t"),
])
def test_grouped_aggregates_into_clickhouse_keep_their_form(m, sql, written):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert m.transpile(sql, read="duckdb", write="clickhouse") == [written]


INTO_CLICKHOUSE_NO_ROWS = ("an aggregate over no rows, which ClickHouse gives as 0, nan or a default for a column that "
                           "is not Nullable")


# What no ClickHouse form keeps is written and noted.
@pytest.mark.parametrize("source, sql, written, feature", [
    ("postgres", "SELECT BIT_AND(a), BOOL_OR(a > 0) FROM t", "SELECT BIT_AND(a), BOOL_OR(a > 0) FROM t",
     INTO_CLICKHOUSE_NO_ROWS),
    ("postgres", "SELECT b, BIT_OR(a) FILTER (WHERE a > 0) FROM t GROUP BY b",
     "SELECT b, BIT_OR(a) FILTER(WHERE a > 0) FROM t GROUP BY b", INTO_CLICKHOUSE_NO_ROWS),
    # A frame that starts after its row may hold none.
    ("postgres", "SELECT BIT_AND(a) OVER (ORDER BY a ROWS BETWEEN 1 FOLLOWING AND 2 FOLLOWING) FROM t",
     "SELECT BIT_AND(a) OVER (ORDER BY a ROWS BETWEEN 1 FOLLOWING AND 2 FOLLOWING) FROM t", INTO_CLICKHOUSE_NO_ROWS),
    ("postgres", "SELECT b, CORR(a, c), COVAR_SAMP(a, c) FROM t GROUP BY b",
     "SELECT b, CORR(a, c), COVAR_SAMP(a, c) FROM t GROUP BY b",
     "CORR or COVAR_SAMP of fewer than two values, which ClickHouse gives as nan"),
])
def test_aggregates_into_clickhouse_without_an_equal_form_are_noted(m, source, sql, written, feature):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write="clickhouse") == [written]
    assert f"{feature} is not supported in clickhouse" in [str(w.message) for w in caught]


@pytest.mark.parametrize("source, sql", [
    ("postgres", "SELECT STDDEV_SAMP(a) FROM t"),
    ("postgres", "SELECT BIT_AND(a) FROM t"),
])
def test_aggregates_into_clickhouse_without_a_null_form_are_noted(m, source, sql):
    with pytest.raises(m.TranspileError, match="aggregate_functions_null_for_empty"):
        m.transpile(sql, read=source, write="clickhouse", unsupported_level="raise")


# ClickHouse's -If combinator is its aggregate with a FILTER: where every group holds a row the
# condition takes, each target's form gives ClickHouse's value (the note stands for one that may
# hold none, where ClickHouse gives 0, nan or the type's default).
IF_COMBINATORS = [
    ("SELECT sumIf(n, n > 0), avgIf(n, n > 0), minIf(n, id > 1), maxIf(n, id < 3) FROM vals", [(10, 5, -7, 7)]),
    ("SELECT id % 2, sumIf(n, n <> 0), maxIf(n, id > 1) FROM vals GROUP BY id % 2 ORDER BY 1", [(0, -7, 0), (1, 10, 3)]),
    ("SELECT id, sumIf(n, id > 3) OVER (ORDER BY id) FROM vals WHERE id > 3 ORDER BY id", [(4, 0), (5, 3)]),
]


@pytest.mark.parametrize("target", known_values.TARGETS)
def test_clickhouse_if_combinators_are_filtered_aggregates_on_every_engine(m, value_table, target):
    wrong = []
    for sql, expected in IF_COMBINATORS:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            [text] = m.transpile(sql, read="clickhouse", write=target)
        found = known_values.normal_rows(value_table[target].execute(text), dateless=target == "sqlite")
        if not known_values._agrees(found, known_values.expected_rows(expected, dateless=target == "sqlite")):
            wrong.append(f"{sql}: {text} gives {found!r}")
        if [str(w.message) for w in caught] != [f"{NO_ROWS} is not supported in {target_name(target)}"]:
            wrong.append(f"{sql}: notes {[str(w.message) for w in caught]}")
    assert not wrong, "\n".join(wrong)


ONE_VALUE = "ClickHouse's sample variance, deviation or correlation of one value (nan, where the others give NULL)"


# From ClickHouse: what may read no value (no GROUP BY, a group's FILTER, a frame that may hold no
# row), and a sample statistic of a group of one.
@pytest.mark.parametrize("sql, feature", [
    ("SELECT any(a) FROM t", NO_ROWS),
    ("SELECT avg(a) FROM t", NO_ROWS),
    ("SELECT 1 FROM t HAVING min(a) > 0", NO_ROWS),
    ("SELECT b, max(a) FILTER (WHERE a > 0) FROM t GROUP BY b", NO_ROWS),
    ("SELECT b, minIf(a, a > 0) FROM t GROUP BY b", NO_ROWS),
    ("SELECT avgIf(a, a > 0) OVER (PARTITION BY b) FROM t", NO_ROWS),
    ("SELECT sum(a) OVER (ORDER BY a ROWS BETWEEN 1 FOLLOWING AND 1 PRECEDING) FROM t", NO_ROWS),
    ("SELECT max(a) OVER (ORDER BY a ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) FROM t", NO_ROWS),
    ("SELECT b, varSamp(a), stddevSamp(a) FROM t GROUP BY b", ONE_VALUE),
    ("SELECT b, covarSamp(a, c) FROM t GROUP BY b", ONE_VALUE),
    ("SELECT corr(a, c) OVER (PARTITION BY b) FROM t", ONE_VALUE),
])
def test_clickhouse_aggregates_that_may_differ_are_noted(m, sql, feature):
    with pytest.raises(m.TranspileError, match=re.escape(feature)):
        m.transpile(sql, read="clickhouse", write="duckdb", unsupported_level="raise")


@pytest.mark.parametrize("sql, written", [
    ("SELECT a, sum(b) FROM t GROUP BY a", "SELECT a, SUM(b) FROM t GROUP BY a"),
    ("SELECT sum(b) OVER (PARTITION BY a) FROM t", "SELECT SUM(b) OVER (PARTITION BY a) FROM t"),
    ("SELECT count(), uniq(b) FROM t", "SELECT COUNT(), APPROX_COUNT_DISTINCT(b) FROM t"),
    ("SELECT sum(b) FROM t SETTINGS aggregate_functions_null_for_empty = 1", None),
    # A frame that holds its own row is never empty.
    ("SELECT sum(b) OVER (ORDER BY a ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING) FROM t",
     "SELECT SUM(b) OVER (ORDER BY a ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING) FROM t"),
    ("SELECT a, stddevPop(b) FROM t GROUP BY a", "SELECT a, STDDEV_POP(b) FROM t GROUP BY a"),
])
def test_clickhouse_aggregates_that_give_null_or_count_are_kept(m, sql, written):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        texts = m.transpile(sql, read="clickhouse", write="duckdb")
    assert not [w for w in caught if "over no rows" in str(w.message)]
    if written:
        assert texts == [written]


# Written where no engine of the tests runs: by the target's documented rules. ClickHouse's
# median is an estimate, its exact weighted form interpolates; Athena's ARRAY_AGG is the Trino
# family's, which keeps NULLs and gives NULL over no rows.
@pytest.mark.parametrize("source, target, sql, written", [
    ("duckdb", "clickhouse", "SELECT MEDIAN(a) FROM t", "SELECT medianExactWeightedInterpolatedOrNull(a, 1) FROM t"),
    ("spark", "clickhouse", "SELECT MEDIAN(a) FILTER (WHERE b > 0) FROM t",
     "SELECT medianExactWeightedInterpolatedOrNull(CASE WHEN b > 0 THEN a ELSE NULL END, 1) FROM t"),
    ("snowflake", "trino", "SELECT ARRAY_UNIQUE_AGG(a) FROM t",
     "SELECT COALESCE(ARRAY_AGG(DISTINCT a) FILTER(WHERE a IS NOT NULL), ARRAY[]) FROM t"),
    ("snowflake", "duckdb", "SELECT ARRAY_UNIQUE_AGG(a) FROM t",
     "SELECT COALESCE(ARRAY_AGG(DISTINCT a) FILTER(WHERE a IS NOT NULL), []) FROM t"),
    ("snowflake", "spark", "SELECT ARRAY_UNIQUE_AGG(a) FROM t", "SELECT COLLECT_SET(a) FROM t"),
    ("snowflake", "clickhouse", "SELECT b, ARRAY_UNIQUE_AGG(a) FROM t GROUP BY b", "SELECT b, groupUniqArray(a) FROM t GROUP BY b"),
    ("snowflake", "athena", "SELECT ARRAY_AGG(a) FROM t",
     "SELECT COALESCE(ARRAY_AGG(a) FILTER(WHERE a IS NOT NULL), ARRAY[]) FROM t"),
    ("hive", "athena", "SELECT COLLECT_LIST(a), COLLECT_SET(a) FROM t",
     "SELECT COALESCE(ARRAY_AGG(a) FILTER(WHERE a IS NOT NULL), ARRAY[]), "
     "COALESCE(ARRAY_AGG(DISTINCT a) FILTER(WHERE a IS NOT NULL), ARRAY[]) FROM t"),
])
def test_collections_and_medians_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target) == [written]


# The Trino family has only an estimate of a percentile.
@pytest.mark.parametrize("target", ["trino", "presto", "athena"])
def test_exact_medians_into_the_trino_family_are_noted(m, target):
    with pytest.raises(m.TranspileError, match="MEDIAN"):
        m.transpile("SELECT MEDIAN(a) FROM t", read="duckdb", write=target, unsupported_level="raise")


@pytest.mark.parametrize("source, target, sql, written", [
    ("mysql", "postgres", "SELECT a, ANY_VALUE(b) FROM t", "SELECT a, b FROM t"),
    ("mysql", "duckdb", "SELECT (SELECT ANY_VALUE(b) FROM u) FROM t", "SELECT (SELECT b FROM u) FROM t"),
    ("mysql", "postgres", "SELECT ANY_VALUE(b), COUNT(*) FROM t", "SELECT MIN(b), COUNT(*) FROM t"),
    ("mysql", "duckdb", "SELECT a, ANY_VALUE(b) FROM t GROUP BY a", "SELECT a, ANY_VALUE(b) FROM t GROUP BY a"),
    ("mysql", "mysql", "SELECT ANY_VALUE(b) FROM t", "SELECT ANY_VALUE(b) FROM t"),
    # SingleStore's is an aggregate.
    ("singlestore", "postgres", "SELECT ANY_VALUE(b) FROM t", "SELECT MIN(b) FROM t"),
])
def test_mysql_any_value_aggregates_only_beside_aggregation(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


def test_tsql_averages_into_clickhouse_keep_their_note(m):
    # T-SQL's AVG of integers truncates, which its note reads from the AVG itself.
    with pytest.warns(UserWarning, match="T-SQL's AVG of values of unknown type"):
        assert m.transpile("SELECT AVG(a), SUM(a) FROM t", read="tsql", write="clickhouse") == [
            "SELECT AVG(a), sumOrNull(a) FROM t"]


# MySQL's (MariaDB's) deviations and variances take no DISTINCT, nor do Oracle's _POP and _SAMP
# forms: written they fail there, so they are noted; elsewhere DISTINCT is kept unnoted. The same
# for what the target takes in no window.
DISTINCT_DEVIATIONS = "SELECT VAR_SAMP(DISTINCT x), STDDEV(DISTINCT x) FROM t"


@pytest.mark.parametrize("source, target, sql, feature", [
    ("postgres", "mysql", DISTINCT_DEVIATIONS, "DISTINCT in the STDDEV and VARIANCE family"),
    ("duckdb", "mysql", "SELECT b, VAR_POP(DISTINCT x) FROM t GROUP BY b", "DISTINCT in the STDDEV and VARIANCE family"),
    ("postgres", "oracle", "SELECT STDDEV_POP(DISTINCT x) FROM t", "DISTINCT in STDDEV_POP, STDDEV_SAMP, VAR_POP and VAR_SAMP"),
    # Nor are MySQL's (MariaDB's) and T-SQL's string aggregations window functions.
    ("postgres", "mysql", "SELECT STRING_AGG(a, ',') OVER (PARTITION BY b) FROM t", "a string aggregation in a window"),
    ("snowflake", "mysql", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) OVER (PARTITION BY b) FROM t",
     "a string aggregation in a window"),
    ("postgres", "tsql", "SELECT STRING_AGG(a, ',') OVER (PARTITION BY b) FROM t", "a string aggregation in a window"),
])
def test_distinct_deviations_the_target_lacks_are_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)


@pytest.mark.parametrize("source, target, sql", [
    ("postgres", "duckdb", DISTINCT_DEVIATIONS),
    ("postgres", "trino", DISTINCT_DEVIATIONS),
    ("postgres", "oracle", "SELECT STDDEV(DISTINCT x), VARIANCE(DISTINCT x) FROM t"),
    ("postgres", "mysql", "SELECT VAR_SAMP(x), STDDEV(x) FROM t"),
    ("postgres", "sqlite", "SELECT STRING_AGG(a, ',') OVER (PARTITION BY b) FROM t"),
    ("postgres", "snowflake", "SELECT STRING_AGG(a, ',') OVER (PARTITION BY b) FROM t"),
])
def test_distinct_deviations_the_target_has_are_kept(m, source, target, sql):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert "DISTINCT" in m.transpile(sql, read=source, write=target)[0] or "DISTINCT" not in sql


# An order inside an aggregate goes where no order changes the value, stays where one does (an
# ordered collection, a LIMIT) and in the source's own dialect.
@pytest.mark.parametrize("source, target, sql, written", [
    ("postgres", "mysql", "SELECT MIN(a ORDER BY b), STDDEV(a ORDER BY a) FROM t", "SELECT MIN(a), STDDEV_SAMP(a) FROM t"),
    ("postgres", "trino", "SELECT BIT_AND(a ORDER BY a), ARRAY_AGG(a ORDER BY b) FROM t",
     "SELECT BITWISE_AND_AGG(a), ARRAY_AGG(a ORDER BY b) FROM t"),
    ("postgres", "postgres", "SELECT SUM(a ORDER BY b) FROM t", "SELECT SUM(a ORDER BY b) FROM t"),
    ("duckdb", "postgres", "SELECT MAX(a ORDER BY b LIMIT 2) FROM t", "SELECT MAX(a ORDER BY b LIMIT 2) FROM t"),
    ("postgres", "postgres", "SELECT COUNT(DISTINCT a ORDER BY a), COUNT(a ORDER BY b DESC) OVER () FROM t",
     "SELECT COUNT(DISTINCT a ORDER BY a), COUNT(a ORDER BY b DESC) OVER () FROM t"),
    ("duckdb", "duckdb", "SELECT COUNT(ORDER BY b), COUNT(a ORDER BY b) FILTER (WHERE a > 0) FROM t",
     "SELECT COUNT(ORDER BY b), COUNT(a ORDER BY b) FILTER(WHERE a > 0) FROM t"),
    ("postgres", "tsql", "SELECT COUNT(a ORDER BY b) FROM t", "SELECT COUNT_BIG(a) FROM t"),
    ("duckdb", "mysql", "SELECT COUNT(DISTINCT a ORDER BY a), COUNT(ORDER BY b) FROM t",
     "SELECT COUNT(DISTINCT a), COUNT(*) FROM t"),
])
def test_orders_inside_aggregates(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target) == [written]


# DuckDB casts LAG's and LEAD's default to the value's type (-2.5 to FLOOR(2.5)'s DECIMAL(2, 0)
# is -3): a value whose places do not show is a choice beside the default, whose type holds both.
@pytest.mark.parametrize("sql, written", [
    ("SELECT LAG(FLOOR(2.5), 1, -2.5) OVER (ORDER BY id) FROM t",
     "SELECT LAG(CASE WHEN FALSE THEN -2.5 ELSE FLOOR(2.5) END, 1, -2.5) OVER (ORDER BY id) FROM t"),
    ("SELECT LEAD(n, 1, 0.5) OVER (ORDER BY id) FROM t",
     "SELECT LEAD(CASE WHEN FALSE THEN 0.5 ELSE n END, 1, 0.5) OVER (ORDER BY id) FROM t"),
    ("SELECT LAG(CAST(n AS NUMBER(6, 2)), 1, 0.5) OVER (ORDER BY id), LAG(i, 1, 2) OVER (ORDER BY id) FROM t",
     "SELECT LAG(CAST(n AS DECIMAL(6, 2)), 1, 0.5) OVER (ORDER BY id), LAG(i, 1, 2) OVER (ORDER BY id) FROM t"),
    # A double's default fails at a DECIMAL's type, as do more whole digits than it holds.
    ("SELECT LEAD(2.5, 2, 1e5) OVER (ORDER BY id), LAG(-0.5, 1, 100) OVER (ORDER BY id) FROM t",
     "SELECT LEAD(CASE WHEN FALSE THEN 1e5 ELSE 2.5 END, 2, 1e5) OVER (ORDER BY id), "
     "LAG(CASE WHEN FALSE THEN 100 ELSE -0.5 END, 1, 100) OVER (ORDER BY id) FROM t"),
    ("SELECT LAG(12.5, 1, 10) OVER (ORDER BY id), LAG(CAST(f AS DOUBLE), 1, 1e5) OVER (ORDER BY id) FROM t",
     "SELECT LAG(12.5, 1, 10) OVER (ORDER BY id), LAG(CAST(f AS DOUBLE), 1, 1e5) OVER (ORDER BY id) FROM t"),
])
def test_lag_default_keeps_its_places_in_duckdb(m, sql, written):
    assert m.transpile(sql, read="snowflake", write="duckdb", unsupported_level="raise") == [written]


# A SUM of values whose type does not show is DuckDB's DECIMAL(38, s) of exact ones, beside
# which its choice gives away a number's places: noted.
@pytest.mark.parametrize("source, sql", [
    ("snowflake", "SELECT IFF(BOOLAND_AGG(b), SUM(ROUND(n, 0)), 2.5) FROM t"),
    ("bigquery", "SELECT GREATEST(SUM(ROUND(n, -1)) OVER (ORDER BY d), NUMERIC '0.05') FROM t"),
    # Beside a value whose places do not show either, and as NVL2's choice.
    ("tsql", "SELECT ISNULL(n, SUM(CEILING(n))) FROM t GROUP BY n"),
    ("snowflake", "SELECT NVL2(SUM(f), SUM(ROUND(n, -1)), 0.05) FROM t"),
    # A SUM of places known is of 38 digits too, beside which a column's places may be given away.
    ("snowflake", "SELECT LEAST(n, SUM(0.5) OVER (ORDER BY ts)) FROM t"),
    ("bigquery", "SELECT GREATEST(ROUND(NULLIF(NUMERIC '2.5', NUMERIC '0.05'), 1), SUM(n)) FROM t"),
    # A SUM of a rounding is the rounding's type, a NUMERIC's 38 digits or fewer places.
    ("bigquery", "SELECT CASE SUM(id) WHEN 7 THEN SUM(TRUNC(n)) ELSE SUM(n) END FROM t"),
    # ABS keeps its argument's places.
    ("oracle", "SELECT GREATEST(SUM(ABS(0.5)), SUM(n)) FROM t GROUP BY id"),
    # NULLIF is of its first operand's type.
    ("snowflake", "SELECT GREATEST(SUM(FLOOR(n)) OVER (ORDER BY n), NULLIF(2.5, 0.05)) FROM t"),
    # DIV0 by zero is written as the dividend times 0, of an integer's places beside 2.5.
    ("snowflake", "SELECT NVL(SUM(n) OVER (ORDER BY f, id), SUM(IFF(b, 2.5, DIV0(7, 0))) OVER (ORDER BY ts, id)) FROM t"),
])
def test_duckdb_choice_beside_a_sum_of_unknown_type_is_noted(source, sql):
    assert_noted(source, "duckdb", sql, "DuckDB's choice between a SUM of values of unknown type and a number of places, "
                                        "which may give those places away")


# Each operand padded with a zero of every other grows with their square: past a few the choice is
# noted and written as read, its text as long as the query's.
@pytest.mark.parametrize("operand, feature", [
    ("SUM(c{} * 1.5)", "DuckDB's choice between a SUM of values of unknown type and a number of places, "
                       "which may give those places away"),
    ("POWER(c{}, 3)", "DuckDB's choice beside an exact product of operands too large to write again, which may "
                      "give their places away"),
])
def test_duckdb_choice_of_many_operands_is_noted_not_padded(operand, feature):
    sql = "SELECT COALESCE(" + ", ".join(operand.format(i) for i in range(40)) + ") FROM t"
    assert_noted("oracle", "duckdb", sql, feature)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        [text] = m.transpile(sql, read="oracle", write="duckdb")
    assert len(text) < 4 * len(sql)


# T-SQL's choice past 38 digits keeps fewer places, and ISNULL and LAG's and LEAD's default are of
# their first operand's type: where the values' types do not show and a type they may have (an
# INT's, a DECIMAL's of a few places) would cut places, noted into every target.
_TSQL_CHOICE = "T-SQL's choice among values whose types do not show, whose places its DECIMAL of 38 digits may cut,"
_TSQL_ISNULL = ("T-SQL's ISNULL, of its first operand's type, whose places it may cut from the replacement, of values "
                "whose types do not show,")
_TSQL_DEFAULT = ("T-SQL's default of LAG and LEAD, of the value's type, whose places it may cut from the default, of "
                 "values whose types do not show,")


_TSQL_NOTED = [
    # A SUM of places known beside one of unknown type.
    ("SELECT ISNULL(SUM(n), SUM(-2.5)) FROM t GROUP BY d", _TSQL_ISNULL),
    ("SELECT IIF(1 = 1, SUM(n), SUM(ROUND(1.25, 0))) FROM t", _TSQL_CHOICE),
    # Two SUMs of one column, of other places: SUM(n) beside SUM(-2.5 - FLOOR(n)) of one place.
    ("SELECT CASE WHEN i > 0 THEN SUM(n) ELSE SUM(-2.5 - FLOOR(n)) END FROM t GROUP BY i", _TSQL_CHOICE),
    ("SELECT COALESCE(SUM(n), AVG(n)) FROM t", _TSQL_CHOICE),
    ("SELECT CHOOSE(i, SUM(n), SUM(0.5)) FROM t GROUP BY i", _TSQL_CHOICE),
    # A fraction beside a column, which may be an INT: ISNULL(i, 2.5) is 2 there.
    ("SELECT ISNULL(n, 2.5) FROM t", _TSQL_ISNULL),
    ("SELECT LAG(FLOOR(n), 1, n) OVER (ORDER BY id) FROM t", _TSQL_DEFAULT),
]


@pytest.mark.parametrize("target", ["duckdb", "postgres", "mysql", "sqlite"])
@pytest.mark.parametrize("sql, feature", _TSQL_NOTED)
def test_tsql_decimal_types_that_do_not_show_are_noted(target, sql, feature):
    # The first note, beside which a target's own may stand.
    with pytest.raises(m.TranspileError, match=f"^Unsupported: {re.escape(feature)}"):
        m.transpile(sql, read="tsql", write=target, unsupported_level="raise")


# The ordinary choices: values whose types combine within 38 digits, or are alike.
@pytest.mark.parametrize("sql", [
    "SELECT ISNULL(a, b), ISNULL(n, 0), ISNULL(n, 0.00), COALESCE(SUM(n), 0), COALESCE(SUM(n), 0.0) FROM t GROUP BY a, b, n",
    "SELECT CASE WHEN i > 0 THEN n ELSE 2.5 END, IIF(i > 0, SUM(n), SUM(ROUND(n, 0))), CHOOSE(i, n, 0.05) FROM t GROUP BY i, n",
    "SELECT LEAD(n, 1, 0) OVER (ORDER BY id), LAG(n, 1, n) OVER (ORDER BY id) FROM t",
])
def test_tsql_ordinary_choices_are_not_noted(sql):
    assert m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")


# Fabric's types are T-SQL's: nothing to write or note.
@pytest.mark.parametrize("sql", [sql for sql, _ in _TSQL_NOTED] + ["SELECT IIF(1 = 0, SUM(CEILING(0.05)), 2.5 * 1) FROM t"])
def test_tsql_decimal_types_stay_as_they_are_into_fabric(sql):
    assert "CAST" not in m.transpile(sql, read="tsql", write="fabric", unsupported_level="raise")[0]


# Snowflake's quotient of an exact number by a value whose type does not show (a NUMBER's exact,
# a FLOAT's a double) is noted where the quotient is a double or has other places than Snowflake's.
@pytest.mark.parametrize("target", ["duckdb", "sqlite", "mysql", "postgres"])
def test_snowflake_quotient_by_a_value_of_unknown_type_is_noted(target):
    assert_noted("snowflake", target, "SELECT TRUNC(DIV0NULL(2.5, i) * -3, 1), 2.5 / i FROM t",
                 "Snowflake's exact quotient by a value of unknown type (a double where it is a FLOAT)")


# Snowflake's quotient of a dividend whose type does not show has places of its own (six more
# than a NUMBER's scale): noted where the target's may differ, not where a quotient by the literal
# ends within the places both keep (MySQL's four more, PostgreSQL's twenty, a REAL's by 2^a).
_OWN_PLACES = "Snowflake's quotient of a value of unknown type, exact to places of its own,"
_SQLITE_DOUBLE = "Snowflake's exact quotient of a value of unknown type (a double in SQLite)"


@pytest.mark.parametrize("target, sql, feature", [
    ("mysql", "SELECT n / 3 FROM t", _OWN_PLACES),
    ("postgres", "SELECT n / 3 FROM t", _OWN_PLACES),
    ("sqlite", "SELECT n / 3 FROM t", _SQLITE_DOUBLE),
    ("mysql", "SELECT DIV0(n, 64) FROM t", _OWN_PLACES),
    ("postgres", "SELECT SUM(n) / 128 FROM t", _OWN_PLACES),
    ("sqlite", "SELECT n / 5 FROM t", _SQLITE_DOUBLE),
    ("mysql", "SELECT SUM(n) / COUNT(*) FROM t", _OWN_PLACES),
])
def test_snowflake_quotient_of_a_value_of_unknown_type_is_noted(target, sql, feature):
    assert_noted("snowflake", target, sql, feature)


@pytest.mark.parametrize("target, sql", [
    ("mysql", "SELECT n / 8, n / -625 FROM t"),
    ("postgres", "SELECT n / 64, DIV0NULL(n, -125000) FROM t"),
    ("sqlite", "SELECT n / 2, n / -64 FROM t"),
])
def test_snowflake_quotient_that_ends_within_the_places_is_kept(m, target, sql):
    m.transpile(sql, read="snowflake", write=target, unsupported_level="raise")


# Snowflake's quotient has its dividend's places and six more (up to 12), where MySQL's has
# div_precision_increment more: the dividend is widened to them and the quotient rounded there.
@pytest.mark.parametrize("sql, written", [
    ("SELECT 2.5 / 7 < DIV0NULL(2.50, 7)",
     "SELECT CAST(CAST(2.5 AS DECIMAL(38, 7)) / 7 AS DECIMAL(38, 7)) < IF(7 = 0 OR 7 IS NULL, 0, "
     "CAST(CAST(2.50 AS DECIMAL(38, 8)) / 7 AS DECIMAL(38, 8)))"),
    ("SELECT DIV0(7, 2)", "SELECT IF(2 = 0 AND NOT 7 IS NULL, 0, CAST(CAST(7 AS DECIMAL(38, 6)) / 2 AS DECIMAL(38, 6)))"),
])
def test_snowflake_quotient_into_mysql_keeps_its_places(m, sql, written):
    assert m.transpile(sql, read="snowflake", write="mysql") == [written]


# BigQuery's rounding of a value whose type does not show (a FLOAT64's, or a NUMERIC's of 38
# digits whose places DuckDB's choice gives away) beside a number of places: noted, but where a
# NUMERIC beside it makes it one.
@pytest.mark.parametrize("sql", [
    "SELECT IFNULL(NUMERIC '0.05', ROUND(COALESCE(n, NUMERIC '-2.5'), 0)) FROM t",
    "SELECT GREATEST(n, ABS(TRUNC(NUMERIC '0.05' * i))) FROM t",
])
def test_duckdb_choice_beside_a_rounding_of_unknown_type_is_noted(sql):
    assert_noted("bigquery", "duckdb", sql, "DuckDB's choice between a rounding of a value of unknown type and a number "
                                            "of places, which may give those places away")


# Widened to the places of another value, a value of more whole digits than they leave fails
# DuckDB's cast (Oracle's cube of 12345678.90 has 22 beside TO_NUMBER's 19 places): noted; one
# that fits is widened. A literal's text is a DECIMAL of its own digits, an exponent's too, which
# leaves the cube room.
def test_duckdb_choice_past_38_digits_is_noted_and_one_within_is_widened(m):
    assert_noted("oracle", "duckdb", "SELECT COALESCE(POWER(12345678.90, 3), TO_NUMBER(s)) FROM t",
                 "DuckDB's choice of one decimal among values whose whole digits and places pass 38,")
    written = {sql: m.transpile(sql, read="oracle", write="duckdb", unsupported_level="raise")
               for sql in ("SELECT COALESCE(POWER(1.25, 2), TO_NUMBER(s)) FROM t",
                           "SELECT TO_NUMBER('-3.5') - POWER(12345678.90, 3) FROM t",
                           "SELECT TO_NUMBER('1e3') - POWER(12345678.90, 3), TO_NUMBER('-2.5E-2'), TO_NUMBER('1e') FROM t")}
    assert list(written.values()) == [
        ["SELECT COALESCE(CAST((CAST(1.25 AS DECIMAL(38, 2)) * 1.25) AS DECIMAL(38, 19)), CAST(s AS DECIMAL(38, 19))) FROM t"],
        ["SELECT CAST('-3.5' AS DECIMAL(2, 1)) - (CAST(12345678.90 AS DECIMAL(38, 2)) * 12345678.90 * 12345678.90) FROM t"],
        ["SELECT CAST('1e3' AS DECIMAL(4, 0)) - (CAST(12345678.90 AS DECIMAL(38, 2)) * 12345678.90 * 12345678.90), "
         "CAST('-2.5E-2' AS DECIMAL(4, 3)), CAST('1e' AS DECIMAL(38, 19)) FROM t"]]


# BigQuery's text of a deviation or a variance: its last digits are its own summation's.
@pytest.mark.parametrize("target", ["duckdb", "postgres"])
def test_bigquery_text_of_a_deviation_is_noted(target):
    assert_noted("bigquery", target, "SELECT CAST(STDDEV(f) AS STRING), CAST(VAR_POP(f) + 1 AS STRING) FROM t",
                 "BigQuery's text of a deviation or variance, whose last digits its own summation gives,")


@pytest.mark.parametrize("source, sql", [
    ("snowflake", "SELECT COALESCE(SUM(n), 0), COALESCE(SUM(n), 0.0), NVL(SUM(n), SUM(f)) FROM t"),
])
def test_duckdb_choice_beside_a_sum_without_places_is_kept(m, source, sql):
    m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")


# MAX_BY into MySQL and SQLite reads the value from a row of the group with the extreme key; a
# query whose rows that subquery cannot name again (a join, a nested query that may read an
# enclosing one's columns, a grouping by position, alias or ROLLUP, a nested query in the call,
# a sample of the table) keeps the note.
@pytest.mark.parametrize("target, sql, written", [
    ("mysql", "SELECT g, MAX_BY(s, id) FROM t GROUP BY g",
     "SELECT g, MAX((SELECT by_row.s FROM t AS by_row WHERE ((by_row.g) <=> (t.g)) AND (NOT by_row.id IS NULL) "
     "ORDER BY by_row.id DESC LIMIT 1)) FROM t GROUP BY g"),
    ("sqlite", "SELECT MIN_BY(x.s, x.n) FILTER (WHERE x.id > 1) FROM t AS x WHERE x.g = 'a'",
     "SELECT MAX((SELECT by_row.s FROM t AS by_row WHERE (by_row.g = 'a') AND (by_row.id > 1) AND "
     "(NOT by_row.n IS NULL) ORDER BY by_row.n LIMIT 1)) FROM t AS x WHERE x.g = 'a'"),
])
def test_max_by_written_as_the_rows_value(m, target, sql, written):
    assert m.transpile(sql, read="spark", write=target, unsupported_level="raise") == [written]


@pytest.mark.parametrize("target", ["mysql", "sqlite"])
@pytest.mark.parametrize("sql", [
    "SELECT MAX_BY(a.s, b.id) FROM a JOIN b ON a.k = b.k",
    "SELECT q.m FROM (SELECT MAX_BY(s, id) AS m FROM t) AS q",
    "SELECT g, MAX_BY(s, id) FROM t GROUP BY 1",
    "SELECT g, MAX_BY(s, id) FROM t GROUP BY ROLLUP(g)",
    "SELECT g AS id, MAX_BY(s, id) FROM t GROUP BY id",
    "SELECT MAX_BY(s, (SELECT MAX(k) FROM u)) FROM t",
    "SELECT MAX_BY(s, id) OVER (PARTITION BY g) FROM t",
    "SELECT MAX_BY(s, id) FROM t TABLESAMPLE (50 PERCENT)",
])
def test_max_by_noted_where_no_row_can_be_named(m, target, sql):
    # SQLite notes its lack of ROLLUP first.
    with pytest.raises(m.TranspileError, match="MAX_BY|ROLLUP"):
        m.transpile(sql, read="spark", write=target, unsupported_level="raise")
