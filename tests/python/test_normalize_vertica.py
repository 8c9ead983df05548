"""Statements read from Vertica for other dialects, and BigQuery's COUNTIF for Vertica.
(source, target, SQL) -> the exact text written; "!" starts the message of the refusal,
which no unsupported level lifts. Then Vertica's boundary-counting DATEDIFF runs on
PostgreSQL against hand-computed values."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import check


REFUSAL = "!Unsupported: Vertica ORDER BY requires a known, unambiguous sort-key type is not supported in postgresql"

FUNCTIONS = [
    # The statement's start time, as the target says it.
    ("vertica", "postgres", "SELECT SYSDATE, GETDATE()",
     "SELECT CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP), CAST(STATEMENT_TIMESTAMP() AS TIMESTAMP)"),
    ("vertica", "postgres", "SELECT GETUTCDATE()", "SELECT CAST(STATEMENT_TIMESTAMP() AT TIME ZONE 'UTC' AS TIMESTAMP)"),
    ("vertica", "snowflake", "SELECT GETUTCDATE()", "SELECT CAST(CURRENT_TIMESTAMP() AT TIME ZONE 'UTC' AS TIMESTAMP)"),
    ("vertica", "tsql", "SELECT GETDATE(), GETUTCDATE()", "SELECT GETDATE(), GETUTCDATE()"),
    ("vertica", "postgres", "SELECT ZEROIFNULL(x), NULLIFZERO(x) FROM t", "SELECT COALESCE(x, 0), NULLIF(x, 0) FROM t"),
    ("vertica", "snowflake", "SELECT ZEROIFNULL(x), NULLIFZERO(x) FROM t",
     "SELECT IFF(x IS NULL, 0, x), NULLIF(x, 0) FROM t"),
    # TIMESTAMPADD: an interval for PostgreSQL, the date addition of the others.
    ("vertica", "postgres", "SELECT TIMESTAMPADD(day, 3, ts), TIMESTAMPADD(SQL_TSI_MONTH, 3, ts) FROM t",
     "SELECT ts + INTERVAL '3 DAY', ts + INTERVAL '3 MONTH' FROM t"),
    ("vertica", "postgres", "SELECT TIMESTAMPADD(hour, n, ts) FROM t", "SELECT ts + INTERVAL '1 HOUR' * n FROM t"),
    ("vertica", "duckdb", "SELECT TIMESTAMPADD(day, 3, ts) FROM t", "SELECT ts + INTERVAL 3 DAY FROM t"),
    ("vertica", "postgres", "SELECT TIMESTAMPADD(fortnight, 3, ts) FROM t", "SELECT TIMESTAMPADD(fortnight, 3, ts) FROM t"),
    # Teradata adds an interval its default two digits hold; the Trino family takes the unit first.
    # TIMESTAMPADD gives a timestamp, so a step finer than a day adds to the value cast to one,
    # which a DATE cannot take there or on BigQuery.
    ("vertica", "teradata", "SELECT TIMESTAMPADD(day, 3, ts), TIMESTAMPADD(quarter, 2, ts), TIMESTAMPADD(hour, 99, ts) FROM t",
     "SELECT ts + INTERVAL '3' DAY, ts + INTERVAL '6' MONTH, CAST(ts AS TIMESTAMP) + INTERVAL '99' HOUR FROM t"),
    ("vertica", "teradata", "SELECT TIMESTAMPADD(week, 15, ts) FROM t",
     "!Unsupported: date arithmetic by other than a whole literal of 0 to 99 units is not supported in teradata", "raise"),
    ("vertica", "teradata", "SELECT TIMESTAMPADD(day, n, ts) FROM t",
     "!Unsupported: date arithmetic by other than a whole literal of 0 to 99 units is not supported in teradata", "raise"),
    # SQLite adds with a modifier, a month stopping at the month's last day; it has no milliseconds.
    # A column of unknown type keeps the time of day its text holds, a date drops it.
    ("vertica", "sqlite",
     "SELECT TIMESTAMPADD(day, n, ts), TIMESTAMPADD(hour, 2, CAST(ts AS TIMESTAMP)), TIMESTAMPADD(day, 1, CAST(ts AS DATE)) "
     "FROM t",
     "SELECT STRFTIME(CASE WHEN LENGTH(ts) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, ts, CAST(n AS TEXT) || ' DAY'), "
     "DATETIME(DATETIME(ts), '2 HOUR'), DATE(DATE(ts), '1 DAY') FROM t"),
    ("vertica", "sqlite", "SELECT TIMESTAMPADD(day, 2, '2024-01-01 10:30:00')",
     "SELECT DATETIME('2024-01-01 10:30:00', '2 DAY')"),
    ("vertica", "sqlite", "SELECT TIMESTAMPADD(month, 1, ts) FROM t",
     "SELECT MIN(STRFTIME(CASE WHEN LENGTH(ts) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, ts, '1 MONTH'), "
     "STRFTIME(CASE WHEN LENGTH(ts) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, ts, 'start of month', '1 MONTH', "
     "'+1 month', '-1 day', '+' || TIME(ts))) FROM t"),
    ("vertica", "sqlite", "SELECT TIMESTAMPADD(month, 1, CAST(ts AS DATE)) FROM t",
     "SELECT MIN(DATE(DATE(ts), '1 MONTH'), DATE(DATE(ts), 'start of month', '1 MONTH', '+1 month', '-1 day')) FROM t"),
    ("vertica", "sqlite", "SELECT TIMESTAMPADD(millisecond, 1, ts) FROM t",
     "!Unsupported: date arithmetic in MILLISECOND units is not supported in sqlite", "raise"),
    # BigQuery's DATE_ADD takes a DATE: a civil time stamp or a zoned one is added to by its own call.
    ("vertica", "bigquery",
     "SELECT TIMESTAMPADD(day, 3, CAST(ts AS DATE)), TIMESTAMPADD(hour, 2, CAST(ts AS TIMESTAMP)), "
     "TIMESTAMPADD(minute, n, CAST(ts AS TIMESTAMPTZ)) FROM t",
     "SELECT DATE_ADD(CAST(ts AS DATE), INTERVAL 3 DAY), DATETIME_ADD(CAST(ts AS DATETIME), INTERVAL 2 HOUR), "
     "TIMESTAMP_ADD(CAST(ts AS TIMESTAMP), INTERVAL n MINUTE) FROM t"),
    ("vertica", "bigquery", "SELECT TIMESTAMPADD(hour, 2, d)", "SELECT DATETIME_ADD(CAST(d AS DATETIME), INTERVAL 2 HOUR)"),
    ("vertica", "athena", "SELECT TIMESTAMPADD(day, 3, ts), TIMESTAMPADD(hour, n, ts) FROM t",
     "SELECT DATE_ADD('DAY', 3, ts), DATE_ADD('HOUR', CAST(n AS BIGINT), CAST(ts AS TIMESTAMP)) FROM t"),
    # DATEDIFF counts the unit boundaries crossed, over known DATE or TIMESTAMP operands.
    ("vertica", "duckdb", "SELECT DATEDIFF('month', DATE '2024-01-31', DATE '2024-02-01')",
     "SELECT DATE_DIFF('month', CAST('2024-01-31' AS DATE), CAST('2024-02-01' AS DATE))"),
    ("vertica", "postgres", "SELECT DATEDIFF('month', DATE '2024-01-31', DATE '2024-02-01')",
     "SELECT (SELECT CAST((EXTRACT(YEAR FROM _trelvane_d.end_value) * 12 + EXTRACT(MONTH FROM _trelvane_d.end_value)) - "
     "(EXTRACT(YEAR FROM _trelvane_d.start_value) * 12 + EXTRACT(MONTH FROM _trelvane_d.start_value)) AS BIGINT) "
     "FROM (SELECT CAST('2024-01-31' AS DATE) AS start_value, CAST('2024-02-01' AS DATE) AS end_value) AS _trelvane_d)"),
    ("vertica", "postgres", "SELECT DATEDIFF('week', DATE '2024-01-31', DATE '2024-02-01')",
     "!Unsupported: Vertica DATEDIFF week cutoff requires engine verification is not supported in postgresql"),
    ("vertica", "postgres", "SELECT DATEDIFF('month', a, b) FROM t",
     "!Unsupported: Vertica DATEDIFF requires known DATE or TIMESTAMP WITHOUT TIME ZONE operands is not supported in "
     "postgresql"),
    ("vertica", "postgres", "SELECT DATEDIFF('hour', CAST(a AS TIMESTAMPTZ), CAST(b AS TIMESTAMP)) FROM t",
     "!Unsupported: Vertica DATEDIFF requires known DATE or TIMESTAMP WITHOUT TIME ZONE operands is not supported in "
     "postgresql"),
    ("vertica", "postgres", "SELECT DATEDIFF('fortnight', DATE '2024-01-31', DATE '2024-02-01')",
     "!Unsupported: Vertica DATEDIFF dynamic unit is not supported in postgresql"),
    ("vertica", "postgres", "SELECT DATEDIFF(u, DATE '2024-01-31', DATE '2024-02-01') FROM t",
     "!Unsupported: Vertica DATEDIFF dynamic unit is not supported in postgresql"),
    # Only PostgreSQL and DuckDB are written the boundary difference.
    ("vertica", "mysql", "SELECT DATEDIFF('month', DATE '2024-01-31', DATE '2024-02-01')",
     "!Unsupported: native Vertica expression is not supported in mysql"),
]

ORDERINGS = [
    # Query keys take the placement of their type: integers, dates and times sort NULLs
    # first ascending, strings, floats and booleans last.
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a FROM t ORDER BY a",
     "SELECT CAST(a AS BIGINT) AS a FROM t ORDER BY a NULLS FIRST"),
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a FROM t ORDER BY a DESC",
     "SELECT CAST(a AS BIGINT) AS a FROM t ORDER BY a DESC NULLS LAST"),
    ("vertica", "postgres", "SELECT 1 AS a FROM t ORDER BY 1 DESC", "SELECT 1 AS a FROM t ORDER BY 1 DESC NULLS LAST"),
    ("vertica", "postgres", "SELECT * FROM (SELECT CAST(a AS DATE) AS d FROM t ORDER BY d) AS q",
     "SELECT * FROM (SELECT CAST(a AS DATE) AS d FROM t ORDER BY d NULLS FIRST) AS q"),
    ("vertica", "mysql", "SELECT CAST(a AS VARCHAR) AS s, CAST(b AS INT) AS n FROM t ORDER BY s, n DESC",
     "SELECT CAST(a AS CHAR) AS s, CAST(b AS SIGNED) AS n FROM t ORDER BY CASE WHEN CAST(a AS CHAR) IS NULL THEN 1 "
     "ELSE 0 END, CAST(a AS CHAR), n DESC"),
    ("vertica", "postgres", "SELECT 1.5 AS x FROM t ORDER BY 1.5", "SELECT 1.5 AS x FROM t ORDER BY 1.5"),
    ("vertica", "postgres", "SELECT a FROM t ORDER BY a NULLS LAST", "SELECT a FROM t ORDER BY a"),
    # A key of no known type, a DECIMAL, an ambiguous output name, NULLS AUTO: refused.
    ("vertica", "postgres", "SELECT a FROM t ORDER BY a", REFUSAL),
    ("vertica", "postgres", "SELECT CAST(a AS DECIMAL) AS a FROM t ORDER BY a", REFUSAL),
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a, CAST(a AS INT) AS A FROM t ORDER BY a", REFUSAL),
    ("vertica", "postgres", "SELECT a FROM t ORDER BY a NULLS AUTO", REFUSAL),
    # Set operations: every branch must agree on the class of the output.
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a FROM t UNION SELECT CAST(b AS INT) FROM u ORDER BY a DESC",
     "SELECT CAST(a AS BIGINT) AS a FROM t UNION SELECT CAST(b AS BIGINT) FROM u ORDER BY a DESC NULLS LAST"),
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a FROM t UNION SELECT CAST(b AS VARCHAR) FROM u ORDER BY a",
     REFUSAL),
    ("vertica", "postgres", "SELECT CAST(a AS INT) AS a FROM t UNION SELECT CAST(b AS INT) FROM u ORDER BY 1.5",
     REFUSAL),
    # Window and WITHIN GROUP keys: NULLs last ascending, first descending, whatever the type.
    ("vertica", "mysql", "SELECT ROW_NUMBER() OVER (ORDER BY a) FROM t",
     "SELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a) FROM t"),
    ("vertica", "duckdb", "SELECT ROW_NUMBER() OVER (ORDER BY a DESC) FROM t",
     "SELECT ROW_NUMBER() OVER (ORDER BY a DESC NULLS FIRST) FROM t"),
    ("vertica", "duckdb", "SELECT SUM(x) OVER w FROM t WINDOW w AS (ORDER BY a DESC)",
     "SELECT SUM(x) OVER w FROM t WINDOW w AS (ORDER BY a DESC NULLS FIRST)"),
    ("vertica", "postgres", "SELECT ROW_NUMBER() OVER (ORDER BY a NULLS AUTO) FROM t",
     "!Unsupported: Vertica NULLS AUTO is not supported in postgresql"),
    ("vertica", "vertica", "SELECT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a"),
]

COUNTIF = [
    ("bigquery", "vertica", "SELECT COUNTIF(x > 0), COUNTIF(DISTINCT x) FROM t",
     "SELECT COUNT(CASE WHEN x > 0 THEN 1 END), COUNT(DISTINCT CASE WHEN x THEN 1 END) FROM t"),
    ("bigquery", "vertica", "SELECT COUNTIF(x > 0) FILTER (WHERE y) FROM t",
     "SELECT COUNT(CASE WHEN x > 0 AND y THEN 1 END) FROM t"),
    ("bigquery", "postgres", "SELECT COUNTIF(x > 0) FROM t", "SELECT COUNT(CASE WHEN x > 0 THEN 1 END) FROM t"),
]


LIMIT_REFUSAL = ("!Unsupported: Vertica partitioned LIMIT requires named outputs, resolvable ordering and no locking or "
                 "event-series clauses is not supported in ")

# LIMIT n OVER (...) keeps n rows per partition: a ROW_NUMBER() over a derived table for
# PostgreSQL and DuckDB; a key that is no output becomes a hidden one.
PARTITIONED_LIMITS = [
    ("vertica", "postgres", "SELECT a, b AS c FROM t WHERE w LIMIT 2 OVER (PARTITION BY a ORDER BY d)",
     "SELECT _vertica_ranked.a AS a, _vertica_ranked.c AS c FROM (SELECT _vertica_source.a, _vertica_source.c, "
     "_vertica_source._vertica_hidden, ROW_NUMBER() OVER (PARTITION BY _vertica_source.a ORDER BY _vertica_source._vertica_hidden) "
     "AS _vertica_row_number FROM (SELECT a, b AS c, d AS _vertica_hidden FROM t WHERE w) AS _vertica_source) AS _vertica_ranked "
     "WHERE _vertica_ranked._vertica_row_number <= 2"),
    # The final ORDER BY addresses the ranked table, a position by its output; a stated NULLS
    # placement stays; the WITH moves to the outer query; a second hidden key gets _1.
    ("vertica", "duckdb", "WITH q AS (SELECT 1 AS a) SELECT a, CAST(b AS INT) AS c FROM q ORDER BY 2 DESC "
     "LIMIT 3 OVER (PARTITION BY a, e ORDER BY d NULLS FIRST)",
     "WITH q AS (SELECT 1 AS a) SELECT _vertica_ranked.a AS a, _vertica_ranked.c AS c FROM (SELECT _vertica_source.a, "
     "_vertica_source.c, _vertica_source._vertica_hidden, _vertica_source._vertica_hidden_1, ROW_NUMBER() OVER (PARTITION BY "
     "_vertica_source.a, _vertica_source._vertica_hidden ORDER BY _vertica_source._vertica_hidden_1 NULLS FIRST) AS "
     "_vertica_row_number FROM (SELECT a, CAST(b AS BIGINT) AS c, e AS _vertica_hidden, d AS _vertica_hidden_1 FROM q) AS "
     "_vertica_source) AS _vertica_ranked WHERE _vertica_ranked._vertica_row_number <= 3 ORDER BY _vertica_ranked.c DESC NULLS LAST"),
    # Keys that are outputs, by name or by expression; a taken alias gets a numbered variant.
    ("vertica", "postgres", "SELECT a + 1 AS x, _vertica_source FROM t LIMIT 1 OVER (PARTITION BY a + 1 ORDER BY _vertica_source)",
     "SELECT _vertica_ranked.x AS x, _vertica_ranked._vertica_source AS _vertica_source FROM (SELECT _vertica_source_1.x, "
     "_vertica_source_1._vertica_source, ROW_NUMBER() OVER (PARTITION BY _vertica_source_1.x ORDER BY "
     "_vertica_source_1._vertica_source) AS _vertica_row_number FROM (SELECT a + 1 AS x, _vertica_source FROM t) AS "
     "_vertica_source_1) AS _vertica_ranked WHERE _vertica_ranked._vertica_row_number <= 1"),
    # A grouped query may rank by its outputs, not by anything else.
    ("vertica", "postgres", "SELECT a, COUNT(*) AS n FROM t GROUP BY a LIMIT 2 OVER (PARTITION BY a ORDER BY n)",
     "SELECT _vertica_ranked.a AS a, _vertica_ranked.n AS n FROM (SELECT _vertica_source.a, _vertica_source.n, ROW_NUMBER() "
     "OVER (PARTITION BY _vertica_source.a ORDER BY _vertica_source.n) AS _vertica_row_number FROM (SELECT a, COUNT(*) AS n "
     "FROM t GROUP BY a) AS _vertica_source) AS _vertica_ranked WHERE _vertica_ranked._vertica_row_number <= 2"),
    ("vertica", "postgres", "SELECT a, COUNT(*) AS n FROM t GROUP BY a LIMIT 2 OVER (PARTITION BY a ORDER BY d)",
     LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT DISTINCT a, b FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
    # PostgreSQL's WHERE cannot read an output alias; DuckDB's can.
    ("vertica", "postgres", "SELECT a + 1 AS x, d FROM t WHERE x > 0 LIMIT 2 OVER (PARTITION BY x ORDER BY d)",
     LIMIT_REFUSAL + "postgresql"),
    ("vertica", "duckdb", "SELECT a + 1 AS x, d FROM t WHERE x > 0 LIMIT 2 OVER (PARTITION BY x ORDER BY d)",
     "SELECT _vertica_ranked.x AS x, _vertica_ranked.d AS d FROM (SELECT _vertica_source.x, _vertica_source.d, ROW_NUMBER() "
     "OVER (PARTITION BY _vertica_source.x ORDER BY _vertica_source.d NULLS LAST) AS _vertica_row_number FROM (SELECT a + 1 "
     "AS x, d FROM t WHERE x > 0) AS _vertica_source) AS _vertica_ranked WHERE _vertica_ranked._vertica_row_number <= 2"),
    # Other targets, and shapes the derived tables cannot carry.
    ("vertica", "mysql", "SELECT a, b FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "mysql"),
    ("vertica", "postgres", "SELECT a, b FROM t LIMIT 0 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT a, b FROM t LIMIT 2 OVER (ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT a, b FROM t LIMIT 2 OVER (PARTITION BY a)", LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT * FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT a + 1 FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
    ("vertica", "postgres", "SELECT a, A FROM t LIMIT 2 OVER (PARTITION BY a ORDER BY d)", LIMIT_REFUSAL + "postgresql"),
]


def test_partitioned_limit_keeps_n_rows_per_partition_on_sqlite():
    import sqlite3

    written = m.transpile("SELECT g, v FROM r LIMIT 2 OVER (PARTITION BY g ORDER BY v DESC)", "vertica", "postgres")[0]
    db = sqlite3.connect(":memory:")
    db.executescript("CREATE TABLE r (g INT, v INT); INSERT INTO r VALUES (1, 5), (1, 7), (1, 6), (2, 1), (3, NULL), (3, 2);")
    assert sorted(db.execute(written).fetchall(), key=repr) == sorted([(1, 7), (1, 6), (2, 1), (3, None), (3, 2)], key=repr)


def test_partitioned_limit_takes_the_order_by_after_it():
    # Vertica's ORDER BY may follow LIMIT n OVER (...): the same query as with it before.
    before = "WITH q AS (SELECT 1 AS a) SELECT a, CAST(b AS INT) AS c FROM q ORDER BY 2 DESC LIMIT 3 OVER (PARTITION BY a ORDER BY d)"
    after = "WITH q AS (SELECT 1 AS a) SELECT a, CAST(b AS INT) AS c FROM q LIMIT 3 OVER (PARTITION BY a ORDER BY d) ORDER BY 2 DESC"
    for target in ("vertica", "duckdb"):
        assert m.transpile(after, "vertica", target) == m.transpile(before, "vertica", target)
    with pytest.raises(m.ParseError):
        m.transpile("SELECT a FROM t ORDER BY a LIMIT 2 OVER (PARTITION BY b ORDER BY c) ORDER BY a", "vertica", "vertica")


@pytest.mark.parametrize("rows", [FUNCTIONS, ORDERINGS, COUNTIF, PARTITIONED_LIMITS],
                         ids=["functions", "orderings", "countif", "partitioned-limits"])
def test_vertica_statements_are_written_for_the_target(rows):
    check(rows)


def test_vertica_refusals_hold_at_every_level():
    for level in ("ignore", "warn", "raise"):
        with pytest.raises(m.TranspileError, match="sort-key type"):
            m.transpile("SELECT a FROM t ORDER BY a", "vertica", "postgres", unsupported_level=level)


# Vertica counts the boundaries crossed: one month between Jan 31 and Feb 1, one year
# between Dec 31 and Jan 1, one day across a midnight two minutes apart.
BOUNDARIES = [
    ("DATEDIFF('month', DATE '2024-01-31', DATE '2024-02-01')", 1),
    ("DATEDIFF('year', DATE '2023-12-31', DATE '2024-01-01')", 1),
    ("DATEDIFF('quarter', DATE '2024-03-31', DATE '2024-04-01')", 1),
    ("DATEDIFF(day, TIMESTAMP '2024-01-31 23:59:00', TIMESTAMP '2024-02-01 00:01:00')", 1),
    ("DATEDIFF(hour, TIMESTAMP '2024-01-31 10:59:00', TIMESTAMP '2024-01-31 11:00:00')", 1),
    ("TIMESTAMPDIFF(month, DATE '2024-03-01', DATE '2024-01-31')", -2),
]


@pytest.fixture(scope="module")
def postgres():
    from engines import servers

    try:
        server = servers.PostgresServer()
        connection = server.connect()
    except (servers.ServerUnavailable, ImportError) as reason:
        pytest.skip(str(reason))
    yield connection
    server.stop()


@pytest.mark.parametrize("call, expected", BOUNDARIES)
def test_boundary_differences_on_postgres(postgres, call, expected):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(f"SELECT {call}", "vertica", "postgres")[0])
    assert cursor.fetchone()[0] == expected


# A late hour into the next day, a month and a quarter that end past the shorter month's last
# day, and weeks over February of a leap year.
SQLITE_STEPS = [
    ("TIMESTAMPADD(HOUR, 5, CAST('2024-01-31 22:00:00' AS TIMESTAMP))", "2024-02-01 03:00:00"),
    ("TIMESTAMPADD(DAY, 1, CAST('2024-02-28 10:30:00' AS TIMESTAMP))", "2024-02-29 10:30:00"),
    ("TIMESTAMPADD(MONTH, 1, CAST('2024-01-31' AS DATE))", "2024-02-29"),
    ("TIMESTAMPADD(QUARTER, 1, CAST('2023-11-30' AS DATE))", "2024-02-29"),
    ("TIMESTAMPADD(WEEK, 2, CAST('2024-02-20' AS DATE))", "2024-03-05"),
    # A text with a time of day keeps it, also where the month stops at its last day.
    ("TIMESTAMPADD(DAY, 2, '2024-01-01 10:30:00')", "2024-01-03 10:30:00"),
    ("TIMESTAMPADD(MONTH, 1, '2024-01-31 10:30:00')", "2024-02-29 10:30:00"),
    ("TIMESTAMPADD(DAY, 2, '2024-01-01')", "2024-01-03"),
    # A column of unknown type, holding a time of day or a date alone.
    ("TIMESTAMPADD(DAY, 2, d) FROM (SELECT '2024-01-01 10:30:00' AS d) AS t", "2024-01-03 10:30:00"),
    ("TIMESTAMPADD(DAY, 2, d) FROM (SELECT '2024-01-01' AS d) AS t", "2024-01-03"),
    ("TIMESTAMPADD(MONTH, 1, d) FROM (SELECT '2024-01-31 10:30:00' AS d) AS t", "2024-02-29 10:30:00"),
    ("TIMESTAMPADD(MONTH, 1, d) FROM (SELECT '2024-01-31' AS d) AS t", "2024-02-29"),
]


def test_vertica_timestampadd_runs_on_sqlite():
    cursor = sqlite3.connect(":memory:").cursor()
    for step, value in SQLITE_STEPS:
        cursor.execute(m.transpile(f"SELECT {step}", "vertica", "sqlite")[0])
        assert cursor.fetchone()[0] == value, step
