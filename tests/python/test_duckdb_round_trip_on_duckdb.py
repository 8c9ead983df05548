"""DuckDB SQL read and written back as DuckDB, and optimized for DuckDB, then run on DuckDB: the
written text must run there and give the original's rows, or the module refuses the query with
a message. Each group holds a form the writer once spelled so that DuckDB rejected the text
(a query in brackets, an alias read as an interval unit, a column read as a date part, ...),
next to plain forms of the same construct that must keep working."""

import pytest

from engines import compare, differential, query_shape, session
from engines.value_table import value_table

# Texts DuckDB rejected after the round trip (and after optimize, which writes the same forms).
ROUND_TRIP = {
    "array of a query": [
        "SELECT ARRAY(SELECT 42)",
        "SELECT ARRAY(SELECT n FROM vals WHERE n IS NOT NULL ORDER BY n DESC)",
        "SELECT ARRAY[1, 2], ARRAY(SELECT s FROM vals WHERE id < 3 ORDER BY id)",
    ],
    "interval cast then an alias": [
        "SELECT NULL::INTERVAL i",
        "SELECT '1 day'::INTERVAL AS d, '2 hours'::INTERVAL h ORDER BY h",
        "SELECT id, (id || ' days')::INTERVAL span FROM vals ORDER BY id",
    ],
    "cast after an interval sum": [
        "SELECT INTERVAL '2 HOUR' + '12:15:37-08'::TIMETZ",
        "SELECT INTERVAL '2 HOUR' + '2020-01-01 12:15:37'::TIMESTAMP",
        "SELECT INTERVAL '2 HOUR' + '2020-01-01 12:15:37+00'::TIMESTAMPTZ = TIMESTAMPTZ '2020-01-01 14:15:37+00'",
        "SELECT INTERVAL '1' DAY + '2020-01-01'::DATE",
    ],
    "IN of one column": [
        "SELECT a IN (b) FROM (SELECT [1] a, [1] b)",
        "SELECT id FROM vals WHERE n IN (id) ORDER BY id",
        "SELECT id, id IN (n, 1) FROM vals ORDER BY id",
        "SELECT 1 IN [1, 2], 3 IN [1, 2]",
    ],
    "JSON arrow on a parenthesized column": [
        """SELECT (j)->k, (j)->>k FROM (SELECT '{"a": 1}'::JSON j, 'a' k)""",
        """SELECT j->'a', (j)->'$.b' FROM (SELECT '{"a": 1, "b": [2]}'::JSON j)""",
        "SELECT list_transform([1, 2], lambda x : x + 1), list_filter([1, 2, 3], lambda x : x > 1)",
    ],
    "to_days of a count": [
        "SELECT to_days(7)",
        "SELECT id, DATE '2024-01-01' + to_days(id) FROM vals ORDER BY id",
    ],
    "GROUP BY ALL and ORDER BY ALL": [
        "FROM (SELECT 1 AS x) GROUP BY ALL HAVING true",
        "FROM vals SELECT n, count(*) GROUP BY ALL ORDER BY ALL",
        "SELECT first(a ORDER BY ALL), first(a ORDER BY ALL DESC) FROM (VALUES (2), (1), (3)) t(a)",
        "SELECT string_agg(s, ',' ORDER BY ALL) FROM vals",
    ],
    "date part from a column": [
        "SELECT date_part(p, ts) FROM (SELECT 'year' p, TIMESTAMP '2020-03-04 05:06:07' ts)",
        "SELECT p, date_part(p, ts), datepart(p, ts) FROM (VALUES ('month'), ('day'), ('hour')) u(p), "
        "(SELECT TIMESTAMP '2020-03-04 05:06:07' ts) ORDER BY p",
        "SELECT p, date_diff(p, a, b), datediff(p, a, b) FROM (VALUES ('day'), ('month')) u(p), "
        "(SELECT DATE '2020-01-31' a, DATE '2020-03-01' b) ORDER BY p",
        "SELECT date_diff(lower(p), a, b) FROM (SELECT 'DAY' p, DATE '2020-01-31' a, DATE '2020-03-01' b)",
        "SELECT date_part('year', DATE '2020-03-04'), date_diff('day', DATE '2020-01-31', DATE '2020-03-01')",
    ],
    "mode of NULL": [
        "SELECT mode(NULL)",
        "SELECT mode(NULL), mode(n) FROM vals WHERE n = 7",
    ],
    "WITH ORDINALITY after LATERAL": [
        "SELECT u, o FROM (SELECT [10, 20] a) t, LATERAL unnest(t.a) WITH ORDINALITY AS _(u, o) ORDER BY o",
        "SELECT u FROM (SELECT [10, 20] a) t, LATERAL unnest(t.a) AS _(u) ORDER BY u",
    ],
}

# Rewrites of optimize whose preconditions did not hold, each with queries the rewrite must
# still take (a table no row of which it rewrites would prove nothing).
OPTIMIZE = {
    "lifting a subquery that reads an earlier FROM item": [
        "SELECT * FROM (SELECT 1 AS i) t, (SELECT i + 1 AS j)",
        "SELECT * FROM (SELECT 1 AS i) t, (SELECT i + 1 AS j FROM (SELECT 2 AS k) w)",
        "SELECT * FROM vals, (SELECT n + 1 AS j) ORDER BY id",
        "SELECT * FROM (SELECT 1 AS i) t, (SELECT t.i + 1 AS j)",
        "SELECT * FROM (SELECT 1 AS i) t, (SELECT 2 AS j)",
        "SELECT t.i, w.j FROM (SELECT id AS i FROM vals) t JOIN (SELECT id AS j FROM vals) w ON t.i = w.j ORDER BY 1",
    ],
    "lifting a PIVOT": [
        "WITH c(a, b) AS (SELECT 1, 2) SELECT * FROM (PIVOT c ON a USING sum(b))",
        "SELECT * FROM (PIVOT vals ON id IN (1, 2) USING sum(n))",
        "WITH c(a, b) AS (SELECT 1, 2) SELECT * FROM (SELECT * FROM c PIVOT (sum(b) FOR a IN (1, 2)))",
    ],
    "merging a query whose WHERE reads its own alias": [
        "SELECT max(n) FROM (SELECT x > 1 AS n FROM vals WHERE n IS NOT NULL) s",
        "SELECT count(*) FROM (SELECT id + 1 AS k FROM vals WHERE k > 2) s",
        "SELECT max(n) FROM (SELECT x > 1 AS n FROM vals WHERE x IS NOT NULL) s",
    ],
    "a derived table read as unnamed_subquery": [
        "SELECT unnamed_subquery.a FROM (SELECT 42 a)",
        "SELECT unnamed_subquery.n FROM (SELECT n FROM vals) ORDER BY 1",
        "SELECT a FROM (SELECT 42 a), (SELECT 1 b)",
    ],
    "merging under COLUMNS()": [
        "SELECT COLUMNS('_score$') FROM (SELECT range AS math_score FROM range(2))",
        "SELECT max(COLUMNS('^n')) FROM (SELECT n AS n1, id AS n2 FROM vals) s",
        "SELECT s.n FROM (SELECT n FROM vals WHERE n > 0) s ORDER BY 1",
    ],
}


@pytest.fixture(scope="module")
def duckdb():
    return differential.engine_databases(session, value_table("duckdb_round_trip"), ("duckdb",))["duckdb"]


def rows_on(database, sql):
    return compare.normal_rows(database.execute(sql))


def written_or_refused(m, write):
    """The written text, or None when the module refused with a message."""
    try:
        return write()
    except (m.TranspileError, m.GenerateError) as refusal:
        message = str(refusal)
        assert message and not message.startswith("Internal error"), message
        return None


def held_on_duckdb(m, duckdb, sql, written):
    """A description of what went wrong with the written text, or None."""
    try:
        rows = rows_on(duckdb, written)
    except Exception as error:
        return f"DuckDB rejects {written}: {error}"
    difference = compare.first_difference(rows_on(duckdb, sql), rows, query_shape.shape_of(m, sql, "duckdb"))
    return f"{written} gives other rows: {difference}" if difference else None


@pytest.mark.parametrize("group", sorted(ROUND_TRIP))
def test_round_trip_runs_on_duckdb_with_the_same_rows(m, duckdb, group):
    faults = []
    for sql in ROUND_TRIP[group]:
        written = written_or_refused(m, lambda: m.transpile(sql, read="duckdb", write="duckdb", unsupported_level="raise")[0])
        if written is not None and (fault := held_on_duckdb(m, duckdb, sql, written)):
            faults.append(fault)
    assert not faults, "\n".join(faults)


@pytest.mark.parametrize("group", sorted(ROUND_TRIP))
def test_optimized_text_runs_on_duckdb_with_the_same_rows(m, duckdb, group):
    faults = []
    for sql in ROUND_TRIP[group]:
        written = written_or_refused(m, lambda: m.optimize(sql, dialect="duckdb"))
        if written is not None and (fault := held_on_duckdb(m, duckdb, sql, written)):
            faults.append(fault)
    assert not faults, "\n".join(faults)


@pytest.mark.parametrize("group", sorted(OPTIMIZE))
def test_optimize_keeps_the_rows_where_its_rewrites_do_not_apply(m, duckdb, group):
    changed, faults = 0, []
    for sql in OPTIMIZE[group]:
        optimized = written_or_refused(m, lambda: m.optimize(sql, dialect="duckdb"))
        if optimized is None:
            continue
        changed += optimized != m.transpile(sql, read="duckdb", write="duckdb")[0]
        if fault := held_on_duckdb(m, duckdb, sql, optimized):
            faults.append(fault)
    print(f"{group}: {changed} of {len(OPTIMIZE[group])} queries rewritten, all run on DuckDB")
    assert not faults, "\n".join(faults)
    assert changed, f"no query of {group} was rewritten: the table proves nothing"
