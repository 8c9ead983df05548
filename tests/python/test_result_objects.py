"""Result dicts are the callers' own: the strs, ints and dict keys kept between calls are
immutable, but no dict or list of one result is part of another, so changing one result changes
no other. The kept keys and values also stay right across many calls and kinds."""
import copy

import pytest

import _trelvane_sql as m
from fixtures.tpch_schema import TPCH_SCHEMA

QUERY = ("SELECT l_orderkey, SUM(l_extendedprice * (1 - l_discount)) AS revenue, o_orderdate "
         "FROM lineitem JOIN orders ON o_orderkey = l_orderkey "
         "WHERE o_orderdate < DATE '1995-03-15' AND l_comment LIKE '%x%' "
         "GROUP BY l_orderkey, o_orderdate ORDER BY revenue DESC LIMIT 10")


def containers(value, out=None):
    """Every dict and list inside `value`, by identity."""
    out = {} if out is None else out
    stack = [value]
    while stack:
        v = stack.pop()
        if isinstance(v, (dict, list)) and id(v) not in out:
            out[id(v)] = v
            stack.extend(v.values() if isinstance(v, dict) else v)
    return out


def scrambled(value):
    """Changes every dict and list inside `value` in place."""
    for v in list(containers(value).values()):
        if isinstance(v, dict):
            v["changed"] = True
        else:
            v.append("changed")


CALLS = {
    "to_dict": lambda: m.parse_one(QUERY).to_dict(),
    "to_dict of one node object": (lambda tree: lambda: tree.to_dict())(m.parse_one(QUERY)),
    "annotate_types": lambda: m.annotate_types(QUERY),
    "annotate_types with a schema": lambda: m.annotate_types(QUERY, TPCH_SCHEMA, "spark"),
    "lineage_at_with_schema": lambda: m.lineage_at_with_schema(1, QUERY, TPCH_SCHEMA, "spark"),
    "lineage": lambda: m.lineage("revenue", QUERY),
    "lineage of a statement of 20 KB": lambda: m.lineage_at(
        3, "SELECT " + ", ".join(f"a{i} + b{i} AS c{i}" for i in range(1000)) + " FROM t"),
    "analyze_query": lambda: m.analyze_query(QUERY, {"schema": TPCH_SCHEMA, "dialect": "spark"}),
    "diff": lambda: m.diff("SELECT a FROM t", "SELECT b FROM t WHERE c = 1"),
}


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_results_share_no_container_and_a_changed_one_leaves_the_next_alone(call):
    first = call()
    expected = copy.deepcopy(first)
    second = call()
    assert not containers(first).keys() & containers(second).keys()
    scrambled(first)
    assert second == expected
    assert call() == expected


def test_kept_keys_and_values_stay_right_over_many_kinds_and_calls():
    # Every kind key, field key, short text and small number comes from tables kept between
    # calls: a tree read back from its dicts writes the same dicts, call after call.
    sqls = ["SELECT CAST(a AS DECIMAL(10, 2)) FROM t WHERE b IN (1, 2, 4096, 4097)",
            "WITH c AS (SELECT 1 AS x) SELECT x, 'text é', -5, 1.5 FROM c UNION ALL SELECT 2, NULL, 0, 2e10, 3",
            "INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y')",
            "UPDATE t SET a = a + 1 WHERE b LIKE 'q%' RETURNING a"]
    for sql in sqls:
        trees = m.parse(sql, read="postgres")
        dicts = [t.to_dict() for t in trees]
        for _ in range(3):
            assert [t.to_dict() for t in trees] == dicts
        assert m.generate(dicts, dialect="postgres") == m.generate(trees, dialect="postgres")


def test_texts_and_numbers_beyond_the_kept_ones():
    long_name = "c" * 300
    big = 10 ** 15
    tree = m.parse_one(f"SELECT {long_name}, {big}, 'ü' || '{'x' * 200}' FROM t")
    d = tree.to_dict()
    expressions = d["select"]["expressions"]
    assert expressions[0]["column"]["name"]["name"] == long_name
    assert expressions[1]["literal"]["value"] == str(big)
    # Offsets on both sides of the kept small ints.
    sql = "SELECT " + ", ".join(f"a{i}" for i in range(1500))
    columns = m.parse_one(sql).to_dict()["select"]["expressions"]
    for i in (0, 400, 499, 500, 501, 1499):
        span = columns[i]["column"]["span"]
        assert sql[span["start"]:span["end"]] == f"a{i}"


def test_lineage_calls_on_one_query_agree_with_calls_on_each_query_alone():
    # A thread keeps its last query prepared for the next column's trace: whichever call came
    # before, each gives what it gives alone.
    calls = [(sql, i) for sql in (QUERY, "SELECT o_orderkey AS k, o_totalprice * 2 AS p FROM orders")
             for i in (0, 1, 2)]

    def outcome(call):
        try:
            return call()
        except m.ColumnResolutionError as err:  # the second query has no third column
            return str(err)

    def both(sql, i):
        return (outcome(lambda: m.lineage_at_with_schema(i, sql, TPCH_SCHEMA, "spark")),
                outcome(lambda: m.lineage_at(i, sql, "spark")))

    alone = {}
    for call in calls:
        m.lineage_at(0, "SELECT 1 AS x")  # another query kept before each
        alone[call] = both(*call)
    for call in reversed(calls):
        assert both(*call) == alone[call]
        assert both(*call) == alone[call]


def test_lineage_follows_a_changed_schema_and_dialect():
    sql = "SELECT a FROM t"
    schema = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}
    before = m.lineage_with_schema("a", sql, schema)
    schema["tables"][0]["columns"][0]["type"] = "VARCHAR"
    after = m.lineage_with_schema("a", sql, schema)
    fresh = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "VARCHAR"}]}]}
    assert after == m.lineage_with_schema("a", sql, fresh)
    assert before == m.lineage_with_schema("a", sql, {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]})
    assert before != after
    # The same text read in another dialect is another statement.
    quoted = 'SELECT "a b" FROM t'
    assert m.lineage_at(0, quoted, "mysql") != m.lineage_at(0, quoted, "postgres")
    assert m.lineage_at(0, quoted, "mysql") == m.lineage_at(0, quoted, "mysql")


def test_threads_tracing_other_queries_get_their_own_results():
    import threading

    sqls = [QUERY, "SELECT o_orderkey AS k FROM orders", "SELECT c_name FROM customer WHERE c_custkey > 3"]
    expected = {sql: m.lineage_at_with_schema(0, sql, TPCH_SCHEMA, "spark") for sql in sqls}
    types = {sql: m.annotate_types(sql, TPCH_SCHEMA, "spark") for sql in sqls}
    wrong = []

    def run(k):
        for j in range(60):
            sql = sqls[(k + j) % len(sqls)]
            if m.lineage_at_with_schema(0, sql, TPCH_SCHEMA, "spark") != expected[sql] or \
                    m.annotate_types(sql, TPCH_SCHEMA, "spark") != types[sql]:
                wrong.append(sql)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not wrong


def test_lineage_results_keep_their_own_sharing_and_nothing_across_calls():
    # Within one result a query reached along two paths is one dict, as it always was; the next
    # call's copy of it is another.
    sql = "WITH c AS (SELECT l_orderkey AS a, l_partkey AS b FROM lineitem) SELECT a + b AS s FROM c"
    first = m.lineage_at_with_schema(0, sql, TPCH_SCHEMA, "spark")
    second = m.lineage_at_with_schema(0, sql, TPCH_SCHEMA, "spark")
    sources = [node["source"] for node in first["downstream"]]
    assert len(sources) == 2 and sources[0] is sources[1]
    assert second["downstream"][0]["source"] is not sources[0]
    assert first == second
