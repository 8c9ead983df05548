"""PostgreSQL read and written back as PostgreSQL (transpile, format_sql, parse_one(...).sql and
optimize), then run on PostgreSQL next to the original. Each group holds a form the writers once
spelled so that PostgreSQL rejected the text or ran another query (TABLE t read as a column, a
frame's PRECEDING read as an interval unit, VALUES in FROM without its parentheses, ...), next
to plain forms of the same construct that must keep working. A query the original runs must
give the same rows; one PostgreSQL rejects must stay rejected (or the module refuses it)."""

import pytest

from engines import compare, postgres_catalogue, query_shape
from engines.postgres_catalogue import written_or_refused

SETUP = [
    "CREATE TABLE t (a int, b text, d date)",
    "INSERT INTO t VALUES (1, 'b', '2020-01-01'), (2, 'A', '2020-06-01'), (3, 'a', '2021-03-01'), (4, NULL, '2023-01-01')",
    "CREATE TABLE u (a int)",
    "INSERT INTO u VALUES (2), (3), (5)",
    "CREATE TABLE kid (c int) INHERITS (u)",
    "INSERT INTO kid VALUES (7, 0)",
]

QUERIES = {
    "TABLE t": [
        "TABLE t",
        "TABLE u ORDER BY a DESC LIMIT 2",
        "TABLE ONLY u",
        "TABLE u *",
        "SELECT a FROM t UNION TABLE u ORDER BY 1",
        "TABLE u EXCEPT TABLE ONLY u",
        "(TABLE u) UNION ALL (TABLE u) ORDER BY 1",
        "SELECT * FROM (TABLE u) AS x WHERE a > 2",
        "SELECT x.a FROM (TABLE u ORDER BY a LIMIT 2) AS x JOIN (TABLE ONLY u) AS y ON x.a = y.a ORDER BY 1",
        "WITH x AS (TABLE u) TABLE x ORDER BY a",
        "SELECT a FROM t WHERE a IN (TABLE u) ORDER BY a",
        "SELECT EXISTS (TABLE u), (TABLE u LIMIT 1)",
    ],
    "COLLATE after a cast": [
        "SELECT b::text COLLATE \"C\" AS c FROM t ORDER BY 1",
        "SELECT b FROM t ORDER BY b::varchar(5) COLLATE \"C\", a",
        "SELECT b::text COLLATE \"C\" < 'a' FROM t ORDER BY a",
        "SELECT CAST(b AS text) COLLATE \"C\" FROM t ORDER BY 1",
        "SELECT CAST(b AS text COLLATE \"C\") FROM t",
        "SELECT x.c FROM (SELECT b::text COLLATE \"C\" AS c FROM t) AS x ORDER BY 1",
    ],
    "interval casts end at their units": [
        "SELECT a, sum(a) OVER (ORDER BY d RANGE BETWEEN '1 year'::interval PRECEDING AND CURRENT ROW) FROM t ORDER BY a",
        "SELECT a, count(*) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND '6 months'::interval FOLLOWING) FROM t ORDER BY a",
        "SELECT '1 day'::interval IS NULL, '2 days'::interval > '1 day'::interval AND true",
        "SELECT '1 2:03:04.5678'::interval day to second, '3'::interval hour, '1-2'::interval year to month",
        "SELECT * FROM (SELECT a, sum(a) OVER (ORDER BY d RANGE BETWEEN '1 year'::interval PRECEDING AND CURRENT ROW) AS s "
        "FROM t) AS x WHERE a > 1 ORDER BY a",
    ],
    "interval precisions": [
        "SELECT interval '1.234' second(2)",
        "SELECT interval(0) '1 day 01:23:45.6789'",
        "SELECT interval '1 day 01:23:45.6789' day to second(2)",
        "SELECT '1.23456'::interval second(3), '1.5'::interval(0), CAST('2.25 sec' AS interval(1))",
        "SELECT interval '1.234' second, interval '1' day",
        "SELECT v FROM (SELECT interval '1.234' second(2) AS v, interval(0) '1.5 sec' AS w) AS x WHERE w > v",
    ],
    "joins whose conditions follow nested joins": [
        "SELECT t.a, u.a, k.a FROM t LEFT JOIN (u LEFT JOIN kid AS k FULL JOIN u AS v ON k.a = v.a ON u.a = v.a) ON t.a = u.a "
        "ORDER BY 1, 2, 3",
        "SELECT t.a, u.a FROM t JOIN u JOIN kid ON kid.a > u.a ON t.a = u.a ORDER BY 1, 2",
        "SELECT count(*) FROM t LEFT JOIN (u JOIN kid ON kid.c = 0) ON t.a = u.a",
    ],
    "VALUES in set operations and CTEs": [
        "SELECT 1 UNION VALUES (2) ORDER BY 1",
        "VALUES (1, 'x') UNION ALL SELECT a, b FROM t ORDER BY 1",
        "SELECT a FROM t INTERSECT VALUES (2), (3) ORDER BY 1",
        "WITH RECURSIVE s(n) AS (VALUES (1) UNION ALL SELECT n + 1 FROM s WHERE n < 5) SELECT * FROM s",
        "WITH v AS (VALUES (1), (2)) SELECT * FROM v ORDER BY 1",
        "SELECT * FROM (VALUES (1), (2)) AS v(x) ORDER BY x",
        "SELECT n FROM (SELECT 1 AS n UNION ALL VALUES (2)) AS x WHERE n > 1",
    ],
}


WRITERS = {**postgres_catalogue.WRITERS, "optimize": lambda m, sql: m.optimize(sql, dialect="postgres")}


@pytest.fixture(scope="module")
def catalogue():
    return postgres_catalogue.catalogue_or_skip()


def fault_of(m, catalogue, sql, written):
    original, rewritten = catalogue.run(catalogue.original, SETUP, [sql, written])
    if original[0] == "error":
        return None if rewritten[0] == "error" else f"PostgreSQL rejects {sql} ({original[1]}) but runs {written}"
    if rewritten[0] == "error":
        return f"PostgreSQL rejects {written}: {rewritten[1]}"
    difference = compare.first_difference(compare.normal_rows(original[1]), compare.normal_rows(rewritten[1]),
                                          query_shape.shape_of(m, sql, "postgres"))
    return f"{written} gives other rows: {difference}" if difference else None


@pytest.mark.parametrize("writer", sorted(WRITERS))
@pytest.mark.parametrize("group", sorted(QUERIES))
def test_written_query_keeps_postgres_rows(m, catalogue, group, writer):
    faults, changed = [], 0
    for sql in QUERIES[group]:
        written = written_or_refused(m, WRITERS[writer], sql)
        if written is None:
            continue
        # Optimize is measured against the plain round trip: the queries its rewrites changed.
        before = written_or_refused(m, WRITERS["transpile"], sql) if writer == "optimize" else sql
        changed += " ".join(written.split()) != " ".join((before or sql).split())
        if fault := fault_of(m, catalogue, sql, written):
            faults.append(fault)
    done = "rewritten by its passes" if writer == "optimize" else "written otherwise than read"
    print(f"{group} by {writer}: {changed} of {len(QUERIES[group])} queries {done}, all as PostgreSQL runs them")
    assert not faults, "\n".join(faults)


# Statements judged by what they leave: (setup, statements, probes run after them).
EFFECTS = {
    "SET a = DEFAULT": (
        ["CREATE TABLE s (k int PRIMARY KEY, a int DEFAULT 5, b int DEFAULT 7)", "INSERT INTO s VALUES (1, 1, 1), (2, 2, 2)"],
        ["UPDATE s SET a = DEFAULT WHERE k = 1", "UPDATE s SET (a, b) = (DEFAULT, 9) WHERE k = 2",
         "INSERT INTO s VALUES (2, 0, 0) ON CONFLICT (k) DO UPDATE SET b = DEFAULT",
         "MERGE INTO s USING (SELECT 1 AS k) AS v ON s.k = v.k WHEN MATCHED THEN UPDATE SET b = DEFAULT",
         "UPDATE s SET (a, b) = ROW(DEFAULT, 8) WHERE k = 1"],
        ["SELECT * FROM s ORDER BY k"],
    ),
    "GRANT to the session's roles": (
        ["CREATE TABLE g (a int)", "CREATE TABLE h (a int)"],
        ["GRANT SELECT ON g TO CURRENT_USER, PUBLIC", "GRANT UPDATE ON h TO SESSION_USER",
         "REVOKE SELECT ON g FROM CURRENT_USER"],
        [],
    ),
    "BEGIN with its modes": (
        [],
        ["BEGIN TRANSACTION DEFERRABLE, ISOLATION LEVEL SERIALIZABLE, READ ONLY"],
        ["SHOW transaction_deferrable", "SHOW transaction_isolation", "SHOW transaction_read_only"],
    ),
    "BEGIN WORK with NOT DEFERRABLE": (
        [],
        ["BEGIN WORK ISOLATION LEVEL REPEATABLE READ NOT DEFERRABLE"],
        ["SHOW transaction_deferrable", "SHOW transaction_isolation"],
    ),
    "SET TIME ZONE": (
        [],
        ["SET TIME ZONE -8"],
        ["SHOW TimeZone", "SELECT TIMESTAMPTZ '2020-01-01 00:00:00+00'::text"],
    ),
    "SET SESSION TIME ZONE INTERVAL": (
        [],
        ["SET SESSION TIME ZONE INTERVAL '+02:30' HOUR TO MINUTE"],
        ["SELECT TIMESTAMPTZ '2020-01-01 00:00:00+00'::text"],
    ),
    "CLUSTER": (
        ["CREATE TABLE c (a int)", "CREATE INDEX c_a ON c (a)", "INSERT INTO c VALUES (3), (1), (2)"],
        ["CLUSTER c USING c_a", "CLUSTER c"],
        ["SELECT a FROM c"],
    ),
}


@pytest.mark.parametrize("writer", ["transpile", "parse_one", "format_sql"])
@pytest.mark.parametrize("group", sorted(EFFECTS))
def test_written_statements_leave_what_the_original_leaves(m, catalogue, group, writer):
    setup, statements, probes = EFFECTS[group]
    written = [written_or_refused(m, WRITERS[writer], sql) for sql in statements]
    assert None not in written, written
    # PostgreSQL runs every original here: a difference is a written text that failed or did other work.
    assert not any(catalogue.describe(catalogue.original, setup, statements, probes)["failed"])
    assert catalogue.difference(setup, statements, written, probes) is None, written


# VALUES standing as a query in a set operation or a CTE, from the dialects that write it so,
# into every target. The engines run each text written without a note.
VALUES_QUERIES = [
    ("postgres", "SELECT 1 AS n UNION VALUES (2) ORDER BY 1"),
    ("postgres", "WITH RECURSIVE s(n) AS (VALUES (1) UNION ALL SELECT n + 1 FROM s WHERE n < 3) SELECT n FROM s ORDER BY n"),
    ("postgres", "VALUES (1), (2) EXCEPT SELECT 2 ORDER BY 1"),
    ("spark", "SELECT 1 AS n UNION VALUES (2) ORDER BY 1"),
    ("duckdb", "SELECT 1 AS n UNION ALL VALUES (2), (3) ORDER BY 1"),
]
ENGINES = {"postgres": "postgres", "mysql": "mysql", "sqlite": "sqlite", "duckdb": "duckdb"}


def engine_rows(name, sql):
    from engines import session

    server = session.server(name)
    return compare.normal_rows(server.execute(server.connect("values_sources"), sql))


@pytest.mark.parametrize("source, sql", VALUES_QUERIES)
def test_values_queries_are_written_as_each_target_reads_them(m, source, sql):
    from engines import servers
    from transpiled import read_back_fault, unnoted_texts

    expected = engine_rows("duckdb" if source == "duckdb" else "postgres", sql)
    faults = []
    for target, text in unnoted_texts(source, sql):
        if fault := read_back_fault(target, text):
            faults.append(fault)
            continue
        if target in ENGINES:
            try:
                rows = engine_rows(ENGINES[target], text)
            except servers.ServerUnavailable:
                continue
            except Exception as error:
                faults.append(f"{target} rejects {text}: {error}")
                continue
            if rows != expected:
                faults.append(f"{target} gives {rows} for {text}, not {expected}")
    assert not faults, "\n".join(faults)


# PostgreSQL's interval precisions round the seconds; a target whose intervals take none says so.
@pytest.mark.parametrize("target, sql", [
    ("duckdb", "SELECT x::interval second(3) FROM t"),
    ("duckdb", "SELECT interval '1.234' second(2)"),
    ("snowflake", "SELECT CAST(x AS interval day to second(2)) FROM t"),
    ("oracle", "SELECT x::interval(0) FROM t"),
    ("mysql", "SELECT interval(0) '1.5 sec'"),
])
def test_interval_precisions_are_noted_where_the_target_has_none(m, target, sql):
    from transpiled import target_name, written_and_notes

    [text], notes = written_and_notes("postgres", target, sql)
    assert f"an interval type's precision is not supported in {target_name(target)}" in notes, (text, notes)
    assert "(" not in text.split("INTERVAL", 1)[1].split(")")[0], text
    with pytest.raises(m.GenerateError):
        m.transpile(sql, read="postgres", write=target, unsupported_level="raise")


# T-SQL names no column of a VALUES table itself: wherever a VALUES side stands (in a CTE, a
# derived table, a scalar subquery), its table is written with the names.
@pytest.mark.parametrize("sql", [
    "SELECT 1 UNION VALUES (2)",
    "SELECT * FROM (SELECT 1 AS n UNION VALUES (2)) AS x",
    "SELECT (VALUES (1) UNION VALUES (2))",
    "WITH RECURSIVE s(n) AS (VALUES (1) UNION ALL SELECT n + 1 FROM s WHERE n < 3) SELECT n FROM s",
])
def test_values_sides_name_their_columns_in_tsql(m, sql):
    import re

    [text] = m.transpile(sql, read="postgres", write="tsql")
    m.parse(text, dialect="tsql")
    tables = re.findall(r"\(VALUES \([^()]*\)\) AS (\w+)(\(?)", text)
    assert tables and all(columns for _, columns in tables), text
