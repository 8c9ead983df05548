"""Row limits and NULL placement in each target's own form: FETCH FIRST is LIMIT where the target
limits rows by LIMIT alone (SingleStore, TiDB, HANA, Vertica, Exasol, Solr, Tableau, Dremio,
Drill, DataFusion), Teradata's limit is TOP (a set operation's in a SELECT around it) and an
offset there is noted, SingleStore and TiDB place NULLs by a CASE key as MySQL does, and WITH TIES
without an ORDER BY is the count alone. Each text reads back in its target."""

import pytest

from target_readback import fault
from transpiled import written_and_notes

LIMIT_TARGETS = ("singlestore", "tidb", "hana", "vertica", "exasol", "solr", "tableau", "dremio", "drill", "datafusion")


@pytest.mark.parametrize("sql, limit", [
    ("SELECT a FROM t FETCH FIRST 5 ROWS ONLY", "LIMIT 5"),
    ("SELECT a FROM t OFFSET 2 ROWS FETCH NEXT 5 ROWS ONLY", "LIMIT 5 OFFSET 2"),
])
def test_fetch_is_limit_where_the_target_limits_by_limit(m, sql, limit):
    for target in LIMIT_TARGETS:
        [text], notes = written_and_notes("trino", target, sql)
        assert (text.removeprefix("SELECT a FROM t "), notes) == (limit, []), target
        assert fault(m, "trino", sql, target) is None, target


# The ties are the rows whose RANK() over the ORDER BY is within the count, in a derived table
# ordered outside as before; past an OFFSET, within offset + count and numbered past the offset
# in the same order. Solr and Tableau rank no rows, and an order by a window's value (which no
# window ranks by) is noted too.
def test_fetch_with_ties_is_a_rank_filter_where_the_target_limits_by_limit(m):
    sql = "SELECT a FROM t ORDER BY a FETCH FIRST 5 ROWS WITH TIES"
    for target in LIMIT_TARGETS:
        [text], notes = written_and_notes("oracle", target, sql)
        if target in ("solr", "tableau"):
            assert "Target dialect does not support FETCH WITH TIES" in notes, target
            continue
        assert notes == [] and "RANK() OVER (ORDER BY " in text and ") AS _t WHERE _w <= 5 ORDER BY " in text, target
        assert fault(m, "oracle", sql, target) is None, target
    past_offset = "SELECT a FROM t ORDER BY a OFFSET 1 ROWS FETCH FIRST 5 ROWS WITH TIES"
    [text], notes = written_and_notes("oracle", "drill", past_offset)
    assert notes == [] and "<= 1 + 5 AND ROW_NUMBER() OVER (ORDER BY " in text and "> 1 AS _w" in text
    assert fault(m, "oracle", past_offset, "drill") is None
    # T-SQL's TOP n WITH TIES takes no OFFSET: past one, the ties are ranked there too.
    for target in ("tsql", "fabric"):
        [text], notes = written_and_notes("oracle", target, past_offset)
        assert notes == [] and "<= 1 + 5 AND ROW_NUMBER() OVER (ORDER BY " in text, target
    by_window = "SELECT a, ROW_NUMBER() OVER (ORDER BY a) AS r FROM t ORDER BY r FETCH FIRST 5 ROWS WITH TIES"
    assert "Target dialect does not support FETCH WITH TIES" in written_and_notes("oracle", "drill", by_window)[1]


TERADATA = [
    ("postgres", "SELECT a FROM t ORDER BY a LIMIT 5", "SELECT TOP 5 a FROM t ORDER BY a NULLS LAST"),
    ("postgres", "SELECT a FROM (SELECT a FROM t LIMIT 3) AS s LIMIT 1", "SELECT TOP 1 a FROM (SELECT TOP 3 a FROM t) AS s"),
    ("oracle", "SELECT a FROM t ORDER BY a FETCH FIRST 5 ROWS WITH TIES", "SELECT TOP 5 WITH TIES a FROM t ORDER BY a NULLS LAST"),
    ("oracle", "SELECT a FROM t ORDER BY a FETCH FIRST 5 ROWS ONLY", "SELECT TOP 5 a FROM t ORDER BY a NULLS LAST"),
    ("postgres", "SELECT a FROM t UNION ALL SELECT b FROM u LIMIT 4",
     "SELECT TOP 4 * FROM (SELECT a FROM t UNION ALL SELECT b FROM u) AS _l_0"),
]


@pytest.mark.parametrize("source, sql, text", TERADATA)
def test_teradatas_row_limit_is_top(m, source, sql, text):
    assert written_and_notes(source, "teradata", sql) == ([text], [])
    assert fault(m, source, sql, "teradata") is None


def test_an_offset_is_noted_in_teradata():
    assert written_and_notes("postgres", "teradata", "SELECT a FROM t ORDER BY a LIMIT 5 OFFSET 2")[1] == [
        "a row offset (OFFSET) is not supported in teradata"]


def test_singlestore_and_tidb_place_nulls_as_mysql_does(m):
    sql = "SELECT a FROM t ORDER BY a NULLS LAST, b DESC NULLS FIRST"
    mysql = written_and_notes("postgres", "mysql", sql)
    assert "NULLS" not in mysql[0][0]
    for target in ("singlestore", "tidb"):
        assert written_and_notes("postgres", target, sql) == mysql, target
        assert fault(m, "postgres", sql, target) is None, target


# Without an ORDER BY there are no ties to add: Oracle returns the count alone, and PostgreSQL's
# grammar refuses WITH TIES there.
@pytest.mark.parametrize("target, text", [
    ("postgres", "SELECT a FROM t FETCH FIRST 5 ROWS ONLY"),
    ("duckdb", "SELECT a FROM t LIMIT 5"),
    ("snowflake", "SELECT a FROM t FETCH FIRST 5 ROWS ONLY"),
    ("tsql", "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH FIRST 5 ROWS ONLY"),
])
def test_with_ties_without_an_order_is_the_count_alone(m, target, text):
    sql = "SELECT a FROM t FETCH FIRST 5 ROWS WITH TIES"
    assert written_and_notes("oracle", target, sql) == ([text], [])
    assert fault(m, "oracle", sql, target) is None
    # With an order the ties stay, as written or as a rank filter.
    ordered = "SELECT a FROM t ORDER BY a FETCH FIRST 5 ROWS WITH TIES"
    texts, notes = written_and_notes("oracle", target, ordered)
    assert ("WITH TIES" in texts[0] or "RANK() OVER" in texts[0]) and not notes, target
