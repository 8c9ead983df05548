"""set_limit, set_offset, set_order_by and rename_tables on parsed trees."""
import pytest


def test_set_limit_shapes(m):
    one = m.parse_one("SELECT a FROM t LIMIT 5")
    edited = m.set_limit(one, 10)
    assert edited.sql() == "SELECT a FROM t LIMIT 10"
    assert one.sql() == "SELECT a FROM t LIMIT 5"  # the input is unchanged
    assert [e.sql() for e in m.set_limit([one, m.parse_one("SELECT 1 UNION SELECT 2")], 3)] == [
        "SELECT a FROM t LIMIT 3", "SELECT 1 UNION SELECT 2 LIMIT 3"]
    assert m.set_limit([], 3) == []
    assert m.set_limit(m.parse_one("SELECT 1").to_dict(), 2).sql() == "SELECT 1 LIMIT 2"
    assert m.set_limit(m.parse_one("INSERT INTO t VALUES (1)"), 2).sql() == "INSERT INTO t VALUES (1)"
    assert m.set_limit(m.parse_one("UPDATE t SET a = 1"), 2).sql() == "UPDATE t SET a = 1"
    assert m.set_limit(m.parse_one("SELECT 1"), 2**63).sql() == "SELECT 1 LIMIT 9223372036854775808"
    assert m.set_offset(m.parse_one("SELECT a FROM t OFFSET 1"), 7).sql() == "SELECT a FROM t OFFSET 7"


@pytest.mark.parametrize("call, error, text", [
    (lambda m: m.set_limit(m.parse_one("SELECT 1"), -1), OverflowError, ""),
    (lambda m: m.set_limit(m.parse_one("SELECT 1"), 2**64), OverflowError, ""),
    (lambda m: m.set_limit(m.parse_one("SELECT 1"), "1"), TypeError, "argument 'limit'"),
    (lambda m: m.set_offset("SELECT 1", 1), "GenerateError",
     "AST must be an Expression, a dict (single expression), or a list of Expressions/dicts"),
    (lambda m: m.set_order_by(m.parse_one("SELECT 1"), "a"), "GenerateError", "AST must be an Expression"),
    (lambda m: m.set_limit([1], 1), "GenerateError", "Failed to decode AST expression list item"),
    (lambda m: m.rename_tables(m.parse_one("SELECT 1"), {"a": 1}), RuntimeError, "Failed to decode table mapping: "),
    (lambda m: m.rename_tables(m.parse_one("SELECT 1"), ["a"]), RuntimeError, "Failed to decode table mapping: "),
    (lambda m: m.rename_tables(m.parse_one("SELECT 1"), {}, alias_renamed_tables=1), TypeError,
     "argument 'alias_renamed_tables'"),
])
def test_editing_refusals(m, call, error, text):
    error = getattr(m, error) if isinstance(error, str) else error
    with pytest.raises(error) as caught:
        call(m)
    assert text in str(caught.value)


def test_rename_map_names_keep_a_nul(m):
    # The whole str is the name: "t\x00x" is no name for t, and "u\x00v" is renamed to in full.
    query = m.parse_one("SELECT t.a FROM t")
    assert m.rename_tables(query, {"t\x00x": "u"}).sql() == "SELECT t.a FROM t"
    renamed = m.rename_tables(query, {"t": "u\x00v"})
    assert renamed.find("table").name == "u\x00v"
    assert renamed.find("column").text("table") == "u\x00v"


def test_set_order_by(m):
    query = m.parse_one("SELECT x, y FROM t ORDER BY z")
    assert m.set_order_by(query, [m.col("x").desc(), m.col("y")]).sql() == "SELECT x, y FROM t ORDER BY x DESC, y"
    assert m.set_order_by(query, m.col("x")).sql() == "SELECT x, y FROM t ORDER BY x"
    assert m.set_order_by(m.parse_one("SELECT 1 UNION SELECT 2 ORDER BY 1"), []).sql() == "SELECT 1 UNION SELECT 2"
    assert m.set_order_by(m.parse_one("DELETE FROM t"), [m.col("x")]).sql() == "DELETE FROM t"


RENAMES = [
    ("SELECT a.x FROM a", {}, "SELECT b.x FROM b"),
    ("SELECT x FROM A", {}, "SELECT x FROM A"),
    ("SELECT x FROM s.a", {}, "SELECT x FROM s.b"),
    ("SELECT a.x FROM foo AS a", {}, "SELECT a.x FROM foo AS a"),
    ("SELECT t.x FROM a AS t", {"alias_renamed_tables": True}, "SELECT t.x FROM b AS t"),
    ("SELECT t.x FROM a AS t", {"alias_renamed_tables": True, "preserve_existing_aliases": False},
     "SELECT b.x FROM b AS b"),
    ("SELECT a.x FROM a JOIN c ON a.id = c.id", {"alias_renamed_tables": True}, "SELECT b.x FROM b AS b JOIN c ON b.id = c.id"),
    ("UPDATE a SET x = 1 WHERE a.y = 2", {}, "UPDATE b SET x = 1 WHERE b.y = 2"),
    ("DELETE FROM a", {}, "DELETE FROM b"),
    ("INSERT INTO a SELECT * FROM b", {}, "INSERT INTO b SELECT * FROM c"),
]


@pytest.mark.parametrize("sql, flags, expected", RENAMES)
def test_rename_tables(m, sql, flags, expected):
    tree = m.parse_one(sql)
    assert m.rename_tables(tree, {"a": "b", "b": "c"}, **flags).sql() == expected
    assert tree.sql() == m.parse_one(sql).sql()


def test_rename_tables_lists_and_empty_mapping(m):
    trees = [m.parse_one("SELECT * FROM a"), m.parse_one("SELECT * FROM z")]
    assert [t.sql() for t in m.rename_tables(trees, {"a": "b"})] == ["SELECT * FROM b", "SELECT * FROM z"]
    assert m.rename_tables(trees[0], {}) == trees[0]


def test_editing_deep_trees(isolated):
    out = isolated("""
        sql = "SELECT a.x FROM a WHERE " + " OR ".join(["a.x = 1"] * 100000)
        tree = m.parse_one(sql, complexity_guard=NO_LIMITS)
        renamed = m.rename_tables(tree, {"a": "b"})
        print(renamed.sql().count("b.x"))
        print(m.set_limit(tree, 1).sql().endswith("LIMIT 1"))
    """)
    assert out.split() == ["100001", "True"]
