"""diff(sql1, sql2, dialect): the edit script between two statements, its dicts and its errors,
and its properties over the TPC-H and TPC-DS queries."""

import pathlib
import threading

import pytest

CORPUS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "corpus"
TPC_QUERIES = sorted(CORPUS.glob("tpc*/*.sql"))


def script(m, sql1, sql2, **kw):
    """The edits as (edit_type, SQL of the edit's expression)."""
    return [(e["edit_type"], m.generate(e["expression"])[0]) for e in m.diff(sql1, sql2, **kw)]


@pytest.mark.parametrize(
    "sql1, sql2, edits",
    [
        ("SELECT a FROM t WHERE b = 1", "SELECT a FROM t WHERE b = 1", []),
        # One-letter names are too short to be similar: the old column goes, the new one comes.
        ("SELECT a FROM t", "SELECT b FROM t", [("remove", "a"), ("insert", "b")]),
        ("SELECT col_a FROM t", "SELECT col_b FROM t", [("update", "col_b")]),
        ("SELECT a, b FROM t", "SELECT b, a FROM t", [("move", "a")]),
        ("SELECT 1 UNION SELECT 1", "SELECT 1 UNION ALL SELECT 1", [("update", "SELECT 1 UNION ALL SELECT 1")]),
        ("SELECT a FROM t ORDER BY x", "SELECT a FROM t ORDER BY x DESC", [("update", "x DESC")]),
        # Joins of different kinds never match.
        (
            "SELECT a FROM t LEFT JOIN u ON t.x = u.x",
            "SELECT a FROM t INNER JOIN u ON t.x = u.x",
            [("remove", "LEFT JOIN u ON t.x = u.x"), ("insert", "INNER JOIN u ON t.x = u.x")],
        ),
        # Changes in a node's own part, beside its children, are updates of that node.
        ("SELECT a FROM t WHERE a IN (1, 2)", "SELECT a FROM t WHERE a NOT IN (1, 2)", [("update", "NOT a IN (1, 2)")]),
        (
            "SELECT a FROM t WHERE a BETWEEN 1 AND 2",
            "SELECT a FROM t WHERE a NOT BETWEEN 1 AND 2",
            [("update", "NOT a BETWEEN 1 AND 2")],
        ),
        ("SELECT a FROM t", "SELECT DISTINCT a FROM t", [("update", "SELECT DISTINCT a FROM t")]),
        ("SELECT CAST(a AS INT) FROM t", "SELECT CAST(a AS BIGINT) FROM t", [("update", "CAST(a AS BIGINT)")]),
        ("SELECT foo(a, b) FROM t", "SELECT bar(a, b) FROM t", [("update", "BAR(a, b)")]),
        ("SELECT a FROM t LIMIT 5", "SELECT a FROM t LIMIT 10", [("remove", "5"), ("insert", "10")]),
        (
            "SELECT SUM(x) OVER (PARTITION BY a) FROM t",
            "SELECT SUM(x) OVER (PARTITION BY b) FROM t",
            [("update", "SUM(x) OVER (PARTITION BY b)")],
        ),
        # A lost clause shows as its nodes and as a change of the select that held it.
        (
            "SELECT a FROM t WHERE b = 1",
            "SELECT a FROM t",
            [("remove", "b = 1"), ("remove", "b"), ("remove", "1"), ("update", "SELECT a FROM t")],
        ),
        # Both spellings of a negated predicate are one statement.
        ("SELECT a FROM t WHERE x IS NOT NULL", "SELECT a FROM t WHERE NOT x IS NULL", []),
        # Single characters are alike only when equal, however many bytes they take.
        ("SELECT é FROM t", "SELECT ü FROM t", [("remove", "é"), ("insert", "ü")]),
        ("SELECT xé_a FROM t", "SELECT xé_b FROM t", [("update", "xé_b")]),
    ],
)
def test_scripts_of_small_statements(m, sql1, sql2, edits):
    assert script(m, sql1, sql2) == edits


# Two leaves match when the Dice coefficient of their character bigrams reaches 0.6; a renamed
# column then is one update, else the old one goes and the new one comes.
@pytest.mark.parametrize(
    "old, new, similarity",
    [
        ("ab", "ab", 1.0),
        ("ab", "ba", 0.0),
        ("aa", "aaa", 2 / 3),
        ("a", "ab", 0.0),
        ("col_a", "col_b", 0.75),
        ("abcd", "abce", 2 / 3),
        ("abc", "abd", 0.5),
        ("é", "ü", 0.0),
        ("éé", "éü", 0.0),
    ],
)
def test_leaves_match_when_their_texts_are_similar_enough(m, old, new, similarity):
    edits = script(m, f"SELECT {old} FROM t", f"SELECT {new} FROM t")
    if old == new:
        assert edits == []
    elif similarity >= 0.6:
        assert edits == [("update", new)]
    else:
        assert edits == [("remove", old), ("insert", new)]


def test_nodes_are_removed_and_inserted_in_pre_order(m):
    # Nothing of the query matches a DELETE: every node goes, in the order of the diff tree.
    edits = script(m, "SELECT a FROM t WHERE b = 1", "DELETE FROM u")
    assert edits[:6] == [
        ("remove", "SELECT a FROM t WHERE b = 1"),
        ("remove", "a"),
        ("remove", "t"),
        ("remove", "b = 1"),
        ("remove", "b"),
        ("remove", "1"),
    ]
    assert [kind for kind, _ in edits[6:]] == ["insert"] * (len(edits) - 6)


def test_edit_dicts_hold_the_nodes_in_their_dict_form(m):
    remove, insert = m.diff("SELECT a FROM t", "SELECT b FROM t")
    assert list(remove) == ["edit_type", "expression"] and list(insert) == ["edit_type", "expression"]
    assert remove["expression"] == m.parse_one("SELECT a FROM t").to_dict()["select"]["expressions"][0]
    assert insert["expression"] == m.parse_one("SELECT b FROM t").to_dict()["select"]["expressions"][0]
    [update] = m.diff("SELECT col_a FROM t", "SELECT col_b FROM t")
    assert list(update) == ["edit_type", "expression", "source", "target"]
    assert update["edit_type"] == "update"
    assert update["expression"] == update["target"] and update["expression"] is not update["target"]
    assert update["source"]["column"]["name"]["name"] == "col_a"
    assert update["target"]["column"]["name"]["name"] == "col_b"
    [move] = m.diff("SELECT a, b FROM t", "SELECT b, a FROM t")
    assert list(move) == ["edit_type", "expression", "source", "target"]
    assert move["source"]["column"]["name"]["name"] == "a"


def test_a_changed_literal_never_gives_keep_edits(m):
    edits = m.diff("SELECT a, b + 1 FROM t WHERE c = 'x'", "SELECT a, b + 2 FROM t WHERE c = 'x'")
    assert edits and {e["edit_type"] for e in edits} <= {"insert", "remove", "move", "update"}


def test_the_dialect_governs_parsing_only(m):
    assert script(m, "SELECT TOP 1 a FROM t", "SELECT TOP 2 a FROM t", dialect="tsql") == [
        ("update", "SELECT a FROM t LIMIT 2")
    ]
    assert m.diff("SELECT [a] FROM t", "SELECT [a] FROM t", dialect="TSQL") == []


@pytest.mark.parametrize(
    "args, kwargs, error, message",
    [
        (("SELECT 1", "SELECT 1"), {"dialect": "nope"}, ValueError, "Unknown dialect: nope"),
        (("SELECT 1", "SELECT 1; SELECT 2"), {}, "ParseError", "Expected 1 statement, found 2"),
        (("", "SELECT 1"), {}, "ParseError", "Expected 1 statement, found 0"),
        (("SELECT 1",), {}, TypeError, None),
        (("SELECT 1", None), {}, TypeError, None),
        (("SELECT 1", "SELECT 1"), {"dialect": None}, TypeError, None),
    ],
)
def test_bad_arguments(m, args, kwargs, error, message):
    error = getattr(m, error) if isinstance(error, str) else error
    with pytest.raises(error) as raised:
        m.diff(*args, **kwargs)
    if message:
        assert str(raised.value) == message


def test_the_first_texts_parse_error_is_reported_first(m):
    with pytest.raises(m.ParseError) as first:
        m.diff("SELECT (", "SELECT )))")
    with pytest.raises(m.ParseError) as alone:
        m.diff("SELECT (", "SELECT 1")
    assert str(first.value) == str(alone.value)


def test_deep_and_large_statements_finish_or_fail_cleanly(m):
    deep = "SELECT " + "(" * 400 + "a" + ")" * 400 + " FROM t"
    assert m.diff(deep, deep) == []
    # Every parenthesis holds only the changed leaf, so none of them has a leaf in common.
    edits = script(m, deep, deep.replace("(a)", "(b)"))
    assert ("remove", "a") in edits and ("insert", "b") in edits
    too_deep = "SELECT " + "(" * 5000 + "a" + ")" * 5000
    with pytest.raises(m.TrelvaneError):
        m.diff(too_deep, "SELECT 1")
    wide = "SELECT " + " + ".join(f"c{i}" for i in range(300)) + " FROM t"
    assert m.diff(wide, wide) == []


def where(joiner, terms):
    return "SELECT * FROM t WHERE " + joiner.join(terms)


NUMBERED = [f"a{i} = {i}" for i in range(1, 2001)]
ONE_NAME = [f"x = {i}" for i in range(1, 2001)]
LIST = [str(i) for i in range(1, 20001)]
SWAPPED = LIST[:9999] + [LIST[10000], LIST[9999]] + LIST[10001:]


# Long chains are deep trees and long lists wide nodes: one change gives the edits it gives in
# a short statement.
@pytest.mark.parametrize(
    "sql1, sql2, edits",
    [
        (
            where(" AND ", NUMBERED),
            where(" AND ", NUMBERED[:999] + ["a1000 = 3000"] + NUMBERED[1000:]),
            [("update", "3000")],
        ),
        # Equal names pair in order, whatever their number.
        (
            where(" OR ", ONE_NAME),
            where(" OR ", ONE_NAME[:999] + ["x = 3000"] + ONE_NAME[1000:]),
            [("update", "3000")],
        ),
        # A dropped term goes with the AND that held it beside its neighbour.
        (
            where(" AND ", NUMBERED),
            where(" AND ", NUMBERED[:-1]),
            [
                ("remove", "a1999 = 1999 AND a2000 = 2000"),
                ("remove", "a2000 = 2000"),
                ("remove", "a2000"),
                ("remove", "2000"),
            ],
        ),
        (
            f"SELECT * FROM t WHERE x IN ({', '.join(LIST)})",
            f"SELECT * FROM t WHERE x IN ({', '.join(SWAPPED)})",
            [("move", "10000")],
        ),
    ],
    ids=["and chain, number changed", "or chain of one name", "and chain, last term dropped", "in list, neighbours swapped"],
)
def test_long_chains_and_lists(m, sql1, sql2, edits):
    assert script(m, sql1, sql2) == edits


def test_diffs_run_in_several_threads_at_once(m):
    results = []

    def run():
        results.append(script(m, "SELECT col_a, b FROM t", "SELECT b, col_b FROM t"))

    threads = [threading.Thread(target=run) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [[("update", "col_b")]] * 4


# ---- properties over the TPC-H and TPC-DS queries ------------------------------------------------

needs_corpus = pytest.mark.skipif(not TPC_QUERIES, reason="no corpus on this machine")


@needs_corpus
def test_every_query_against_itself_and_its_reformatting_gives_no_edits(m):
    for path in TPC_QUERIES:
        sql = path.read_text()
        assert m.diff(sql, sql) == [], path.name
        assert m.diff(sql, m.format_sql(sql)) == [], path.name


# Nodes the diff does not enter (a window's lists, a cast's type) are left alone by the edits.
SKIPPED_KEYS = {"over", "to", "span"}


def nodes_in_pre_order(value):
    if isinstance(value, dict):
        if len(value) == 1:
            yield value
        for key, item in value.items():
            if key not in SKIPPED_KEYS:
                yield from nodes_in_pre_order(item)
    elif isinstance(value, list):
        for item in value:
            yield from nodes_in_pre_order(item)


def first_node(tree, kind, test=lambda payload: True):
    return next((n for n in nodes_in_pre_order(tree) if kind in n and test(n[kind])), None)


def rename_column(tree):
    node = first_node(tree, "column")
    if node:
        node["column"]["name"]["name"] += "_renamed"
    return node


def negate_predicate(tree):
    node = first_node(tree, "eq")
    if node:
        node["not"] = {"this": {"paren": {"this": {"eq": node.pop("eq")}}}}
    return node


def change_join_kind(tree):
    joins = [j for n in nodes_in_pre_order(tree) if "select" in n for j in n["select"]["joins"] if j.get("on")]
    if not joins:
        return None
    join = joins[0]
    join["kind"] = "Inner" if join["kind"] == "Left" else "Left"
    return {"join": join}


def change_literal(tree):
    node = first_node(tree, "literal", lambda lit: lit.get("literal_type") == "number")
    if node:
        node["literal"]["value"] = str(int(float(node["literal"]["value"])) + 7)
    return node


def drop_projection(tree):
    # The first: equal leaves pair from the end (the later pair first), so a dropped last one
    # of several equal items would be reported as the first one's removal and renames after it.
    select = first_node(tree, "select")
    items = select["select"]["expressions"] if select else []
    return items.pop(0) if len(items) > 1 else None


# (edit, the edit type that must name the edited node): the edit returns the node as it is in
# the edited statement (the dropped one for a drop), or None where the query has no such node.
SINGLE_EDITS = {
    "column renamed": (rename_column, {"update", "insert"}),
    "predicate negated": (negate_predicate, {"insert"}),
    "join kind changed": (change_join_kind, {"insert"}),
    "literal changed": (change_literal, {"update", "insert"}),
    "projection dropped": (drop_projection, {"remove"}),
}


@needs_corpus
@pytest.mark.parametrize("edit_name", SINGLE_EDITS)
def test_a_single_edit_gives_a_script_that_names_the_edited_node(m, edit_name):
    edit, edit_types = SINGLE_EDITS[edit_name]
    edited_queries = 0
    for path in TPC_QUERIES:
        sql = path.read_text()
        tree = m.parse_one(sql).to_dict()
        node = edit(tree)
        if node is None:
            continue
        edited_queries += 1
        wanted = m.generate(node)[0]
        edits = m.diff(sql, m.generate(tree)[0])
        named = [e for e in edits if e["edit_type"] in edit_types and m.generate(e["expression"])[0] == wanted]
        assert named, (path.name, wanted, [(e["edit_type"], m.generate(e["expression"])[0][:60]) for e in edits])
    assert edited_queries > 0
