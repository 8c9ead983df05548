"""T-SQL's CROSS APPLY and OUTER APPLY in each target's own form: CROSS JOIN LATERAL and LEFT
JOIN LATERAL ... ON TRUE (a left join takes a condition), Oracle's own APPLY, a plain join for a
table (LATERAL stands only before a subquery or a call), and a note where the target's LATERAL
takes no such source or it has none. Run on the engines over customers with no orders, NULL
amounts and tied amounts, the translations give the rows T-SQL gives (computed by hand)."""

import pytest

from engines import known_values
from engines.loading import fixed_tables
from target_readback import TARGETS, faults
from transpiled import note, written, written_and_notes

TOP_ONE = "SELECT * FROM a OUTER APPLY (SELECT TOP 1 b.v FROM b WHERE b.k = a.k) AS x"
FUNCTION = "SELECT * FROM a CROSS APPLY dbo.f(a.x) AS r"
TABLE_OUTER = "SELECT * FROM a OUTER APPLY b"
TABLE_CROSS = "SELECT * FROM a CROSS APPLY b AS c"
ROWS_OF_VALUES = "SELECT * FROM a CROSS APPLY (VALUES (a.x), (a.y)) AS v(z)"

LEFT_LATERAL = "SELECT * FROM a LEFT JOIN LATERAL (SELECT b.v AS v FROM b WHERE b.k = a.k LIMIT 1) AS x ON TRUE"
LATERAL_CALL = "SELECT * FROM a CROSS JOIN LATERAL dbo.f(a.x) AS r"
NO_LATERAL = "LATERAL subqueries and APPLY joins are not supported in this target"

# (query, target, the text written, the note it is written with or None).
WRITTEN = [
    *[(TOP_ONE, target, LEFT_LATERAL, None)
      for target in ("postgres", "duckdb", "snowflake", "spark", "databricks", "mysql", "trino")],
    (TOP_ONE, "oracle", "SELECT * FROM a OUTER APPLY (SELECT b.v AS v FROM b WHERE b.k = a.k FETCH FIRST 1 ROWS ONLY) x",
     None),
    *[(TOP_ONE, target, LEFT_LATERAL, NO_LATERAL) for target in ("sqlite", "bigquery", "redshift")],
    (TOP_ONE, "clickhouse", LEFT_LATERAL, NO_LATERAL),
    *[(FUNCTION, target, LATERAL_CALL, None) for target in ("postgres", "duckdb", "spark", "databricks")],
    *[(FUNCTION, target, LATERAL_CALL, note("CROSS APPLY of a table function", target))
      for target in ("snowflake", "mysql", "trino")],
    (FUNCTION, "oracle", "SELECT * FROM a CROSS APPLY dbo.f(a.x) r", None),
    (FUNCTION, "bigquery", LATERAL_CALL, NO_LATERAL),
    # A table reads nothing before it: a plain join, which every target reads.
    *[(TABLE_OUTER, target, "SELECT * FROM a LEFT JOIN b ON TRUE", None)
      for target in ("postgres", "duckdb", "sqlite", "bigquery", "mysql", "redshift")],
    *[(TABLE_CROSS, target, "SELECT * FROM a CROSS JOIN b AS c", None) for target in ("postgres", "duckdb", "sqlite")],
    (TABLE_OUTER, "oracle", "SELECT * FROM a OUTER APPLY b", None),
    *[(ROWS_OF_VALUES, target, "SELECT * FROM a CROSS JOIN LATERAL (VALUES (a.x), (a.y)) AS v(z)", None)
      for target in ("postgres", "duckdb")],
    # OPENJSON's rows are T-SQL's alone.
    *[("SELECT * FROM a CROSS APPLY OPENJSON(a.doc) AS j", target, "SELECT * FROM a CROSS JOIN LATERAL OPENJSON(a.doc) AS j",
       note("OPENJSON", target)) for target in ("postgres", "duckdb")],
    # The source's own APPLY stays.
    *[(query, "tsql", query.replace("TOP 1 b.v", "TOP 1 b.v AS v"), None) for query in (TOP_ONE, TABLE_OUTER)],
]


@pytest.mark.parametrize("sql, target, text, noted", WRITTEN)
def test_apply_is_written_in_the_targets_form(sql, target, text, noted):
    texts, notes = written_and_notes("tsql", target, sql)
    assert texts == [text]
    assert notes == ([noted.removeprefix("Unsupported: ")] if noted else [])


def test_a_note_is_said_once_for_every_lateral_source_of_a_statement(m):
    both = "SELECT * FROM a CROSS APPLY (SELECT a.x AS y) AS p OUTER APPLY (SELECT a.x AS z) AS q"
    assert written_and_notes("tsql", "sqlite", both)[1] == [NO_LATERAL]
    with pytest.raises(m.GenerateError, match=f"^Generation error: {NO_LATERAL}$"):
        m.transpile(both, read="tsql", write="sqlite", unsupported_level="raise")


@pytest.mark.parametrize("target", ["bigquery", "clickhouse", "redshift", "hive", "sqlite"])
def test_a_lateral_subquery_is_noted_where_the_target_has_no_lateral(target):
    sql = "SELECT * FROM a CROSS JOIN LATERAL (SELECT a.x AS y) AS p"
    assert written_and_notes("postgres", target, sql)[1] == [NO_LATERAL]


QUERIES = [("tsql", sql) for sql in (
    TOP_ONE, FUNCTION, TABLE_OUTER, TABLE_CROSS, ROWS_OF_VALUES,
    "SELECT a.k, s.n FROM a CROSS APPLY (SELECT COUNT(*) AS n FROM b WHERE b.k = a.k) AS s",
    "SELECT * FROM a OUTER APPLY (SELECT b.v FROM b WHERE b.k = a.k) AS x JOIN c ON c.k = a.k",
    "SELECT * FROM a OUTER APPLY OPENJSON(a.doc) AS j",
    "SELECT * FROM a CROSS APPLY (SELECT * FROM b WHERE b.k = a.k) AS x OUTER APPLY (SELECT x.v AS w) AS y",
    "UPDATE a SET v = x.v FROM a CROSS APPLY (SELECT TOP 1 b.v FROM b WHERE b.k = a.k) AS x",
)]


def test_every_target_reads_back_what_it_is_written_without_a_note(m):
    assert faults(m, QUERIES, TARGETS) == []


# Customers 3 and 4 have no orders; customer 2 has an order of no amount; customer 1 two of the
# same amount. T-SQL sorts NULL first ascending, last descending.
DATASET = fixed_tables("apply_joins", [
    "CREATE TABLE customers (id INT, name VARCHAR(10))",
    "INSERT INTO customers VALUES (1, 'ann'), (2, 'bob'), (3, 'cy'), (4, NULL)",
    "CREATE TABLE orders (id INT, cid INT, amount INT)",
    "INSERT INTO orders VALUES (10, 1, 5), (11, 1, 7), (12, 1, 5), (13, 2, NULL), (14, 2, 3), (15, NULL, 9)",
    "CREATE TABLE empty (v INT)",
    "CREATE TABLE two (v INT)",
    "INSERT INTO two VALUES (1), (2)",
])

LARGEST = ("SELECT c.id, x.id, x.amount FROM customers c OUTER APPLY (SELECT TOP 1 o.id, o.amount FROM orders o "
           "WHERE o.cid = c.id ORDER BY o.amount DESC, o.id) x ORDER BY c.id")
SMALLEST = ("SELECT c.id, x.id, x.amount FROM customers c OUTER APPLY (SELECT TOP 1 o.id, o.amount FROM orders o "
            "WHERE o.cid = c.id ORDER BY o.amount, o.id) x ORDER BY c.id")
TOTALS = ("SELECT c.id, s.n, s.total FROM customers c CROSS APPLY (SELECT COUNT(*) AS n, SUM(o.amount) AS total "
          "FROM orders o WHERE o.cid = c.id) s ORDER BY c.id")
MATCHED = ("SELECT c.id, x.id FROM customers c CROSS APPLY (SELECT o.id FROM orders o WHERE o.cid = c.id "
           "AND o.amount > 4) x ORDER BY c.id, x.id")
UNPIVOTED = "SELECT c.id, v.n FROM customers c CROSS APPLY (VALUES (c.id), (c.id * 10)) v(n) WHERE c.id < 3 ORDER BY c.id, v.n"
OUTER_EMPTY = "SELECT c.id, n.v FROM customers c OUTER APPLY empty n ORDER BY c.id"
CROSS_TWO = "SELECT c.id, t.v FROM customers c CROSS APPLY two t WHERE c.id > 2 ORDER BY c.id, t.v"

CASES = [
    ("tsql", LARGEST, [(1, 11, 7), (2, 14, 3), (3, None, None), (4, None, None)]),
    ("tsql", SMALLEST, [(1, 10, 5), (2, 13, None), (3, None, None), (4, None, None)]),
    ("tsql", TOTALS, [(1, 3, 17), (2, 2, 3), (3, 0, None), (4, 0, None)]),
    ("tsql", MATCHED, [(1, 10), (1, 11), (1, 12)]),
    ("tsql", UNPIVOTED, [(1, 1), (1, 10), (2, 2), (2, 20)]),
    ("tsql", OUTER_EMPTY, [(1, None), (2, None), (3, None), (4, None)]),
    ("tsql", CROSS_TWO, [(3, 1), (3, 2), (4, 1), (4, 2)]),
]
REFUSED = {("tsql", sql): {"sqlite": f"Generation error: {NO_LATERAL}"}
           for sql in (LARGEST, SMALLEST, TOTALS, MATCHED, UNPIVOTED)}


def _mysql_text(sql):
    return written("tsql", "mysql", sql)


# MySQL 8 reads LATERAL; MariaDB, which runs the MySQL texts here, has none.
ENGINE_LIMITS = {("tsql", sql): {"mysql": (_mysql_text(sql), "MariaDB has no LATERAL")}
                 for sql in (LARGEST, SMALLEST, TOTALS, MATCHED, UNPIVOTED)}

(value_table, test_translations_give_the_source_value_on_every_engine,
 _no_source_engine) = known_values.engine_value_tests(
    DATASET, CASES, REFUSED, known_values.SOURCE_ENGINE, engine_limits=ENGINE_LIMITS)
