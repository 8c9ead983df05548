"""Navigation and search on node objects: getters, parent links, walks and find."""

import pytest


@pytest.fixture
def parse(m):
    if not hasattr(m, "parse_one"):
        pytest.skip("parse_one is not available")
    return m.parse_one


def names(nodes):
    return [n.name for n in nodes]


def test_children_know_their_parent(m, parse):
    x = parse("SELECT a FROM t")
    assert x.parent is None and x.depth == 0 and x.root() is x
    child = x.expressions[0]
    assert child.parent is x
    assert child.depth == 1 and child.root() is x
    assert child.parent_select is x and x.parent_select is None
    # A new object on every access, equal each time.
    assert x.expressions[0] is not child and x.expressions[0] == child
    assert all(c.parent is x for c in x.children())
    assert x.iter_expressions() == x.children()


def test_operands(parse):
    s = parse("SELECT a + b").expressions[0]
    assert s.kind == s.key == "add"
    assert (s.this.name, s.expression.name) == ("a", "b")
    assert s.this.parent is s
    assert s.this.this is None and s.this.expressions == []
    assert s.this.is_leaf() and not s.is_leaf()
    assert s.tree_depth == 1 and s.this.tree_depth == 0


def test_walk_orders(m, parse):
    x = parse("SELECT f(g(s, t), r)")
    call = x.expressions[0]
    dfs = [n.kind for n in call.walk()]
    bfs = [n.kind for n in call.walk("bfs")]
    assert len(dfs) == len(bfs) and dfs[0] == bfs[0] == call.kind
    assert names(call.walk(" DFS ")) == names(call.walk())
    first = call.walk()[0]
    assert first == call and first is not call and first.parent is None
    with pytest.raises(ValueError, match=r"^Unsupported walk order: pre$"):
        x.walk("pre")
    with pytest.raises(ValueError, match=r"^Unsupported walk order:  pre $"):
        x.walk(" pre ")
    with pytest.raises(TypeError):
        x.walk(1)


def test_find_all_in_document_order(m, parse):
    x = parse("SELECT a, b FROM t WHERE c = 1 AND d IN (SELECT e FROM u)")
    assert names(x.find_all(m.Column)) == ["a", "b", "c", "d", "e"]
    assert names(x.find_all("  Column ")) == ["a", "b", "c", "d", "e"]
    assert x.find_all("BracedWildcard") == []
    inner = x.find(m.Select)
    assert inner is not None and inner.find(m.Select) is None
    assert names(inner.find_all(m.Column)) == ["e"]
    assert x.find() is None and x.find_all() == []

    def column():
        pass

    assert names(x.find_all(column)) == names(x.find_all(m.Column))


def test_find_refuses_other_arguments(parse):
    x = parse("SELECT a FROM t")
    message = r"^find\(\)/find_all\(\) arguments must be type objects or strings$"
    for bad in (1, None, [1]):
        with pytest.raises(ValueError, match=message):
            x.find(bad)
        with pytest.raises(ValueError, match=message):
            x.find_all(bad)
        with pytest.raises(ValueError, match=message):
            x.find_ancestor(bad)


def test_find_ancestor(m, parse):
    x = parse("SELECT a + 1 FROM t")
    add = x.expressions[0]
    one = add.expression
    assert one.find_ancestor(m.Select) is x
    assert one.find_ancestor("add") is add
    assert one.find_ancestor(m.Column) is None
    assert x.find_ancestor(m.Select) is None
    assert x.find(m.Literal).find_ancestor(m.Select) is None


def test_names_and_aliases(parse):
    alias = parse("SELECT a AS b FROM t AS x").expressions[0]
    assert (alias.name, alias.alias, alias.alias_or_name, alias.output_name) == ("a", "b", "b", "b")
    assert alias.unalias().kind == "column" and alias.unalias().parent is None
    table = parse("SELECT 1 FROM t").find("table")
    assert (table.alias, table.alias_or_name, table.output_name) == ("", "t", "")


def test_unnest_and_unalias_of_other_kinds(parse):
    x = parse("SELECT ((x))").expressions[0]
    assert x.kind == "paren" and x.unnest().kind == "column" and x.unnest().name == "x"
    column = parse("SELECT x").expressions[0]
    assert column.unnest() is column and column.unalias() is column


def test_flatten(parse):
    chain = parse("SELECT * FROM t WHERE a AND b AND c").find("and")
    assert names(chain.flatten()) == ["a", "b", "c"]
    mixed = parse("SELECT * FROM t WHERE a AND (b OR c)").find("and")
    assert [n.kind for n in mixed.flatten()] == ["column", "paren"]
    assert parse("SELECT a").expressions[0].flatten() == []


@pytest.mark.parametrize(
    "text, is_int, is_number, is_string",
    [
        ("9223372036854775807", True, True, False),
        ("-9223372036854775808", True, True, False),
        ("007", True, True, False),
        ("+7", True, True, False),
        ("- -5", False, False, False),
        ("9223372036854775808", False, True, False),
        ("1.0", False, True, False),
        ("1e3", False, True, False),
        ("'abc'", False, False, True),
        ("DATE '2024-01-01'", False, False, False),
    ],
)
def test_literal_tests(parse, text, is_int, is_number, is_string):
    value = parse(f"SELECT {text}").expressions[0]
    assert (value.is_int, value.is_number, value.is_string) == (is_int, is_number, is_string)


def test_star_and_leaf_getters(parse):
    x = parse("SELECT *, t.*, a FROM t")
    star, qualified, column = x.expressions
    assert star.is_star and column.is_star is False
    assert qualified.is_star
    assert column.comments == [] and column.type_ is None
