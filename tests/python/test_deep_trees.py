"""Deep trees cross into Python and are freed without exhausting the native stack. Reading a
deep tree's fields or printing it runs in a child interpreter, so a crash fails the test
instead of ending the run."""

import pytest

from conftest import NO_LIMITS


def count_keys(d, key):
    count, stack = 0, [d]
    while stack:
        v = stack.pop()
        if isinstance(v, dict):
            count += key in v
            stack.extend(v.values())
        elif isinstance(v, list):
            stack.extend(v)
    return count


def test_200k_term_or_chain_to_dict_and_free(m):
    tree = m.parse_one("SELECT " + " OR ".join(["a"] * 200_000), complexity_guard=NO_LIMITS)
    d = tree.expressions[0].to_dict()
    assert count_keys(d, "or") == 199_999
    assert count_keys(d, "join_mark") == 200_000  # one per column
    del tree, d


def test_50k_nested_parentheses_to_dict(m):
    tree = m.parse_one("SELECT " + "(" * 50_000 + "1" + ")" * 50_000, complexity_guard=NO_LIMITS)
    d = tree.to_dict()
    depth = 0
    node = d["select"]["expressions"][0]
    while "paren" in node:
        node = node["paren"]["this"]
        depth += 1
    assert depth == 50_000
    assert node["literal"] == {"literal_type": "number", "value": "1"}


DEEP_CASE = '"SELECT " + "CASE WHEN a THEN " * 15_000 + "1" + " END" * 15_000'
DEEP_PARENS = '"SELECT " + "(" * 32_000 + "1" + ")" * 32_000'


@pytest.mark.parametrize("sql", [DEEP_CASE, DEEP_PARENS])
def test_fields_of_deep_trees(isolated, sql):
    out = isolated(f"""
        tree = m.parse_one({sql}, complexity_guard=NO_LIMITS)
        item = tree.arg("expressions")[0]
        print(item == tree.args["expressions"][0] == tree.expressions[0], type(item).__name__, len(item.args) > 0)
    """)
    assert out.split() in (["True", "Case", "True"], ["True", "Paren", "True"])


def test_fields_of_every_node_of_a_deep_tree(isolated):
    # Each node's fields hand out objects that share the tree: the walk stays linear.
    out = isolated("""
        tree = m.parse_one("SELECT " + "CASE WHEN a THEN " * 3_000 + "1" + " END" * 3_000, complexity_guard=NO_LIMITS)
        nodes = tree.walk()
        print(len(nodes), sum(len(node.args) for node in nodes) > len(nodes))
    """)
    assert out.split() == ["6002", "True"]


def test_repr_of_deep_and_long_trees(isolated):
    out = isolated("""
        deep = repr(m.parse_one("SELECT " + "(" * 20_000 + "1" + ")" * 20_000, complexity_guard=NO_LIMITS))
        long = repr(m.parse_one(" UNION ".join(["SELECT 1"] * 2_000), read="clickhouse"))
        print(deep.count("Paren("), long.count("Union("), long.count("Literal("))
    """)
    assert out.split() == ["20000", "1999", "2000"]
