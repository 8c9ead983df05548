"""Grouping constructs carried to targets with fewer of them: MySQL writes a lone ROLLUP as
WITH ROLLUP (sorting outside it, as MySQL sorts no rolled-up query); SQLite has no grouping
sets and MySQL no CUBE, GROUPING SETS or GROUPING(): a strict call refuses them, the warn
level writes them as they are and says so."""

import warnings

import pytest

import _trelvane_sql as m
from transpiled import check

MYSQL_ROLLUP = [
    ("spark", "mysql", "SELECT a, b, SUM(c) FROM t GROUP BY ROLLUP (a, b)",
     "SELECT a, b, SUM(c) FROM t GROUP BY a, b WITH ROLLUP", "raise"),
    ("spark", "mysql", "SELECT a AS k, SUM(c) AS s FROM t GROUP BY ROLLUP (a) ORDER BY k, s DESC LIMIT 5",
     "SELECT * FROM (SELECT a AS k, SUM(c) AS s FROM t GROUP BY a WITH ROLLUP) AS _r ORDER BY k, s DESC LIMIT 5",
     "raise"),
    # The statement's WITH and its comment lead the outer query.
    ("spark", "mysql", "-- top\nWITH w AS (SELECT a, c FROM t) SELECT a, SUM(c) FROM w GROUP BY ROLLUP (a) LIMIT 3",
     "/* top */ WITH w AS (SELECT a, c FROM t) SELECT * FROM (SELECT a, SUM(c) FROM w GROUP BY a WITH ROLLUP) AS _r "
     "LIMIT 3", "raise"),
    ("mysql", "mysql", "SELECT a, SUM(c) FROM t GROUP BY a WITH ROLLUP", "SELECT a, SUM(c) FROM t GROUP BY a WITH ROLLUP"),
    ("postgres", "postgres", "SELECT a FROM t GROUP BY ROLLUP (a, b)", "SELECT a FROM t GROUP BY ROLLUP (a, b)"),
]

ROLLUP_FEATURE = "Unsupported: GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items is not supported in mysql"
REFUSED = [
    ("spark", "mysql", "SELECT a FROM t GROUP BY x, ROLLUP (a, b)", "!" + ROLLUP_FEATURE, "raise"),
    ("spark", "mysql", "SELECT a FROM t GROUP BY CUBE (a, b)", "!" + ROLLUP_FEATURE, "raise"),
    ("spark", "mysql", "SELECT a FROM t GROUP BY ROLLUP ((a, b), c)", "!" + ROLLUP_FEATURE, "raise"),
    # An outer query cannot sort by a column the rolled-up query does not return.
    ("spark", "mysql", "SELECT a FROM t GROUP BY ROLLUP (a, b) ORDER BY b", "!" + ROLLUP_FEATURE, "raise"),
    ("spark", "mysql", "SELECT a, GROUPING(a) FROM t GROUP BY ROLLUP (a)",
     "!Unsupported: GROUPING is not supported in mysql", "raise"),
    ("spark", "sqlite", "SELECT a FROM t GROUP BY ROLLUP (a, b)",
     "!Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite", "raise"),
    ("mysql", "sqlite", "SELECT a FROM t GROUP BY a WITH ROLLUP",
     "!Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite", "raise"),
    ("spark", "sqlite", "SELECT STDDEV_SAMP(a) FROM t",
     "!Unsupported: the STDDEV and VARIANCE family is not supported in sqlite", "raise"),
]


@pytest.mark.parametrize("rows", [MYSQL_ROLLUP, REFUSED], ids=["mysql-rollup", "refused"])
def test_grouping_constructs_are_written_or_refused(rows):
    check(rows)


@pytest.mark.parametrize("target, sql, note", [
    ("sqlite", "SELECT a FROM t GROUP BY CUBE (a)", "GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite"),
    ("sqlite", "SELECT REGEXP_REPLACE(a, 'x', 'y') FROM t", "REGEXP_REPLACE is not supported in sqlite"),
    ("mysql", "SELECT GROUPING(a) FROM t GROUP BY ROLLUP (a)", "GROUPING is not supported in mysql"),
])
def test_the_warn_level_notes_what_the_target_lacks(target, sql, note):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        m.transpile(sql, "spark", target, unsupported_level="warn")
    assert note in [str(w.message) for w in caught]



# ClickHouse names a grouping item and reads the name in the query's own clauses; elsewhere the
# item is spelled out where the name was read (GROUP BY x AS k was written as is, which no
# other reader takes).
CLICKHOUSE_GROUP_NAMES = [
    ("clickhouse", "postgres", "SELECT k, SUM(c) FROM t WHERE k > 0 GROUP BY a + 1 AS k HAVING k > 2 ORDER BY k",
     "SELECT a + 1 AS k, SUM(c) FROM t WHERE a + 1 > 0 GROUP BY a + 1 HAVING a + 1 > 2 ORDER BY a + 1", "raise"),
    # The item's own name inside it is the input column's; a later item reads an earlier name.
    ("clickhouse", "postgres", "SELECT a FROM t GROUP BY a + 1 AS a", "SELECT a + 1 AS a FROM t GROUP BY a + 1", "raise"),
    ("clickhouse", "postgres", "SELECT k2 FROM t GROUP BY a AS k, k * 2 AS k2",
     "SELECT a * 2 AS k2 FROM t GROUP BY a, a * 2", "raise"),
    ("clickhouse", "postgres", "SELECT `K` FROM t GROUP BY a AS `K` /* c */", 'SELECT a AS "K" FROM t GROUP BY a /* c */', "raise"),
    ("clickhouse", "postgres", "SELECT (SELECT k FROM u) FROM t GROUP BY a AS k",
     "!Unsupported: a GROUP BY alias read inside a subquery is not supported in postgresql", "raise"),
    ("clickhouse", "clickhouse", "SELECT k FROM t GROUP BY a + 1 AS k", "SELECT k FROM t GROUP BY a + 1 AS k", "raise"),
]


def test_clickhouse_grouping_names_are_spelled_out_elsewhere():
    check(CLICKHOUSE_GROUP_NAMES)


def test_clickhouse_grouping_names_run_on_sqlite():
    import sqlite3

    db = sqlite3.connect(":memory:")
    db.execute("CREATE TABLE t (a INT, c INT)")
    db.executemany("INSERT INTO t VALUES (?, ?)", [(1, 10), (2, 20), (3, 30), (4, 40)])
    [sql] = m.transpile("SELECT k, sum(c) AS s FROM t GROUP BY a % 2 AS k HAVING k >= 0 ORDER BY k",
                        "clickhouse", "sqlite", unsupported_level="raise")
    assert db.execute(sql).fetchall() == [(0, 60), (1, 40)]
