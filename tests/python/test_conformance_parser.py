"""The readers of ODBC calls in table hints and of TiDB executable comments."""
import pytest

READS = [
    # DISTINCT opens the argument list of an ODBC call inside a T-SQL table hint.
    ("tsql", "SELECT * FROM t WITH ({fn f(DISTINCT a)})", "SELECT * FROM t WITH (F(DISTINCT a))"),
    ("tsql", "SELECT * FROM t WITH (NOLOCK, INDEX(ix))", "SELECT * FROM t WITH (NOLOCK, INDEX(ix))"),
    ("tidb", "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOM(3) */)",
     "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOM(3) */)"),
]

REFUSED = [
    # The option word is matched as a plain prefix, so the comment is taken and its reader refuses it.
    ("tidb", "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOMX */)", "Expected AUTO_RANDOM in executable comment"),
    ("tidb", "CREATE TABLE t (id BIGINT /*T![auto_rand] auto_random_x */)", "Expected AUTO_RANDOM in executable comment"),
]


@pytest.mark.parametrize("dialect, sql, written", READS)
def test_reads(m, dialect, sql, written):
    assert m.transpile(sql, read=dialect, write=dialect) == [written]


def test_distinct_is_kept_in_the_hint_call(m):
    (tree,) = m.parse("SELECT * FROM t WITH ({fn f(DISTINCT a)})", read="tsql")
    calls = [node for node in tree.find_all("Function") if node.name.lower() == "f"]
    assert [call.args["distinct"] for call in calls] == [True]


@pytest.mark.parametrize("dialect, sql, message", REFUSED)
def test_refused(m, dialect, sql, message):
    with pytest.raises(m.ParseError, match=message):
        m.parse(sql, read=dialect)
