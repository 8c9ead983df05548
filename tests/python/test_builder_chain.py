"""The chain methods of Expression: the query clauses, and the DML and CASE methods."""
import pytest


def base(m):
    return m.select("a").from_("t")


CHAINS = [
    (lambda m: base(m).select("b, c"), "SELECT a, b, c FROM t"),
    (lambda m: base(m).select("b", append=False), "SELECT b FROM t"),
    (lambda m: base(m).select(append=False), "SELECT FROM t"),
    (lambda m: base(m).from_("u AS x, v"), "SELECT a FROM u AS x, v"),
    (lambda m: base(m).join("u", on="t.id = u.id"), "SELECT a FROM t JOIN u ON t.id = u.id"),
    (lambda m: base(m).join(m.table_("s.u"), join_type=" LEFT Outer "), "SELECT a FROM t LEFT JOIN s.u"),
    (lambda m: base(m).join("u", join_type="cross join"), "SELECT a FROM t CROSS JOIN u"),
    (lambda m: base(m).where("x > 1").where("y < 2"), "SELECT a FROM t WHERE x > 1 AND y < 2"),
    (lambda m: base(m).where("x > 1").where("y < 2", append=False), "SELECT a FROM t WHERE y < 2"),
    (lambda m: base(m).where(m.col("x").eq("it's")), "SELECT a FROM t WHERE x = 'it''s'"),
    (lambda m: base(m).group_by("a, b").having("COUNT(*) > 1").having("SUM(x) > 0"),
     "SELECT a FROM t GROUP BY a, b HAVING COUNT(*) > 1 AND SUM(x) > 0"),
    (lambda m: base(m).order_by("a DESC, b").order_by(m.col("c").desc()), "SELECT a FROM t ORDER BY a DESC, b, c DESC"),
    (lambda m: base(m).order_by("a").order_by("b", append=False), "SELECT a FROM t ORDER BY b"),
    (lambda m: base(m).sort_by("a"), "SELECT a FROM t SORT BY a"),
    (lambda m: base(m).limit(10).offset(5), "SELECT a FROM t LIMIT 10 OFFSET 5"),
    (lambda m: base(m).limit("10"), "SELECT a FROM t LIMIT '10'"),
    (lambda m: base(m).distinct(), "SELECT DISTINCT a FROM t"),
    (lambda m: base(m).distinct().distinct(False), "SELECT a FROM t"),
    (lambda m: base(m).qualify("ROW_NUMBER() OVER (ORDER BY a) = 1"),
     "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1"),
    (lambda m: base(m).lateral_view("EXPLODE(x)", "lv", ["c"]), "SELECT a FROM t LATERAL VIEW EXPLODE(x) lv AS c"),
    (lambda m: base(m).lateral_view("EXPLODE(x)", "my lv", ("c d",), outer=True),
     'SELECT a FROM t LATERAL VIEW OUTER EXPLODE(x) "my lv" AS "c d"'),
    (lambda m: base(m).window("w", partition_by=("a, b",), order_by=("c DESC",)),
     "SELECT a FROM t WINDOW w AS (PARTITION BY a, b ORDER BY c DESC)"),
    (lambda m: base(m).window("my w"), 'SELECT a FROM t WINDOW "my w" AS ()'),
    (lambda m: base(m).for_update(), "SELECT a FROM t FOR UPDATE"),
    (lambda m: base(m).for_share(), "SELECT a FROM t FOR SHARE"),
    (lambda m: base(m).subquery(), "(SELECT a FROM t)"),
    (lambda m: base(m).subquery("s"), "(SELECT a FROM t) AS s"),
    (lambda m: base(m).union("SELECT b FROM u"), "SELECT a FROM t UNION SELECT b FROM u"),
    (lambda m: base(m).union(base(m), distinct=False), "SELECT a FROM t UNION ALL SELECT a FROM t"),
    (lambda m: base(m).intersect("SELECT b FROM u"), "SELECT a FROM t INTERSECT SELECT b FROM u"),
    (lambda m: base(m).except_("SELECT b FROM u").order_by("a").limit(3),
     "SELECT a FROM t EXCEPT SELECT b FROM u ORDER BY a LIMIT 3"),
]


@pytest.mark.parametrize("build, expected", CHAINS)
def test_query_chains(m, build, expected):
    assert build(m).sql() == expected


def test_hint_and_dialects(m):
    assert base(m).hint("INDEX(t i)").sql(dialect="oracle") == "SELECT /*+ INDEX(t i) */ a FROM t"
    built = m.select("a", m.col("b").as_("c")).from_("t").where(m.col("x").gt(1)).order_by("a").limit(10)
    assert built.sql(dialect="tsql") == "SELECT TOP 10 a, b AS c FROM t WHERE x > 1 ORDER BY a"
    assert m.select("`a b`", dialect="mysql").from_("`t`", dialect="mysql").sql() == 'SELECT "a b" FROM "t"'


def test_the_receiver_is_unchanged(m):
    query = base(m).where("x = 1")
    query.where("y = 2")
    query.limit(1)
    assert query.sql() == "SELECT a FROM t WHERE x = 1"
    assert query.where("y = 2").parent is None
    assert query.union(query).sql() == "SELECT a FROM t WHERE x = 1 UNION SELECT a FROM t WHERE x = 1"


def test_a_temporary_receiver_is_reused_only_when_nothing_else_sees_it(m):
    """A chain step takes over a receiver no one else holds instead of copying it; whatever can
    still reach the receiver (a name, a child node, another tree) sees it as it was."""
    table = m.select("a").from_("t").find(m.Table)
    assert table.sql() == "t"
    query = m.select("a").from_("t")
    kept = [query]
    assert kept[0].where("x = 1").sql() == "SELECT a FROM t WHERE x = 1" and query.sql() == "SELECT a FROM t"
    col = m.col("b")
    pair = (col.eq(1), col.eq(2))
    assert [p.sql() for p in pair] == ["b = 1", "b = 2"] and col.sql() == "b"
    parsed = m.parse_one("SELECT a FROM t")
    assert parsed.where("y = 2").sql() == "SELECT a FROM t WHERE y = 2" and parsed.sql() == "SELECT a FROM t"
    chained = m.select("a").from_("t").where("x = 1").where("y = 2").order_by("a").limit(3).offset(1)
    assert chained.sql() == "SELECT a FROM t WHERE x = 1 AND y = 2 ORDER BY a LIMIT 3 OFFSET 1"
    # A failed step over a taken receiver leaves nothing behind that can be reached.
    with pytest.raises(m.TrelvaneError):
        m.select("a").from_("t").where("a = 1, b = 2")
    assert m.select("a").from_("t").sql() == "SELECT a FROM t"


# The same texts read again and again, under several dialects in turn: each reading gives the
# tree a first reading under its dialect gives (spans included), never one read under another.
FRAGMENT_READINGS = [
    (lambda m, d: m.select('"a"', dialect=d), "generic", 'SELECT "a"'),
    (lambda m, d: m.select('"a"', dialect=d), "mysql", "SELECT 'a'"),
    (lambda m, d: base(m).where('"a" = 1', dialect=d), "bigquery", "SELECT a FROM t WHERE 'a' = 1"),
    (lambda m, d: base(m).where('"a" = 1', dialect=d), "postgres", 'SELECT a FROM t WHERE "a" = 1'),
    (lambda m, d: base(m).order_by('"a" DESC', dialect=d), "generic", 'SELECT a FROM t ORDER BY "a" DESC'),
    (lambda m, d: base(m).order_by('"a" DESC', dialect=d), "mysql", "SELECT a FROM t ORDER BY 'a' DESC"),
    (lambda m, d: m.select("a").from_("[u]", dialect=d), "tsql", "SELECT a FROM [u]"),
    (lambda m, d: m.select("x = 1, y = 2", dialect=d), "generic", "SELECT x = 1, y = 2"),
]

# Texts refused every time they are read, also after a reading that parsed or was refused.
REFUSED_AGAIN = [
    (lambda m: m.select("a").from_("[u]"), "ParseError", "column 16: Expected table name or subquery"),
    (lambda m: base(m).where("x = 1, y = 2"), "TrelvaneError", "a condition must be one expression"),
    (lambda m: base(m).from_("t1 WHERE x"), "TrelvaneError", "FROM fragment holds more than table sources"),
    (lambda m: base(m).order_by("a LIMIT 1"), "TrelvaneError", "ORDER BY fragment holds more than ordering items"),
    (lambda m: m.select("a +"), "ParseError", "column 11: Unexpected token: Plus"),
]


def test_fragments_read_again(m):
    first = {}
    for _ in range(3):
        for i, (build, dialect, expected) in enumerate(FRAGMENT_READINGS):
            node = build(m, dialect)
            assert node.sql(dialect=dialect) == expected
            assert repr(node) == first.setdefault(i, repr(node))
        for call, error, text in REFUSED_AGAIN:
            with pytest.raises(getattr(m, error), match=text):
                call(m)


CHAIN_REFUSALS = [
    (lambda m: m.insert("VALUES (1)", "t").where("x"), "TrelvaneError", "where is not supported for insert"),
    (lambda m: m.update("t", {"a": 1}).limit(1), "TrelvaneError", "limit is not supported for update"),
    (lambda m: m.col("a").subquery(), "TrelvaneError", "subquery is not supported for column"),
    (lambda m: m.col("a").union("SELECT 1"), "TrelvaneError", "set operations require query expressions"),
    (lambda m: base(m).union("DELETE FROM t"), "TrelvaneError", "set operations require query expressions"),
    (lambda m: base(m).union("SELECT 1; SELECT 2"), "TrelvaneError", "builder SQL must contain exactly one statement"),
    (lambda m: base(m).where(), "TrelvaneError", "at least one condition is required"),
    (lambda m: m.insert("VALUES (1)", "t").having(), "TrelvaneError", "at least one condition is required"),
    (lambda m: base(m).where("id = 1, tenant = 7"), "TrelvaneError", "a condition must be one expression"),
    (lambda m: base(m).from_("t1 WHERE x"), "TrelvaneError", "FROM fragment holds more than table sources"),
    (lambda m: base(m).from_("a JOIN b ON a.id = b.id"), "TrelvaneError", "FROM fragment holds more than table sources"),
    (lambda m: base(m).join("u, v"), "TrelvaneError", "join takes one source, not a list"),
    (lambda m: base(m).join("u", join_type="outer"), ValueError, "unsupported join type: outer"),
    (lambda m: base(m).join("u", join_type="left  join"), ValueError, "unsupported join type: left  join"),
    # The whole text is the join type: a NUL does not end it.
    (lambda m: base(m).join("u", join_type="left\x00join"), ValueError, "unsupported join type: left\x00join"),
    (lambda m: base(m).order_by("a LIMIT 1"), "TrelvaneError", "ORDER BY fragment holds more than ordering items"),
    (lambda m: base(m).order_by("a; DROP TABLE t"), "TrelvaneError", "SQL fragment holds more than one statement"),
    (lambda m: base(m).hint("x */ DELETE FROM t; /*"), "TrelvaneError", "hint text must not contain comment delimiters"),
    (lambda m: base(m).hint("/* x"), "TrelvaneError", "hint text must not contain comment delimiters"),
    (lambda m: base(m).where(1, copy=False), NotImplementedError, "copy=False is not supported"),
    (lambda m: base(m).where([1], copy=False), TypeError, "unsupported builder expression input: list"),
    (lambda m: base(m).window("w", partition_by=["a"]), TypeError, "argument 'partition_by'"),
    (lambda m: base(m).lateral_view("x", column_aliases="c"), TypeError, "argument 'column_aliases'"),
    (lambda m: base(m).distinct(dialect="generic"), TypeError, "unexpected keyword argument 'dialect'"),
    (lambda m: base(m).where("x", append=1), TypeError, "argument 'append'"),
    (lambda m: base(m).where("x", dialect="nope"), "TrelvaneError", "Invalid input: unknown dialect: nope"),
    (lambda m: base(m).where("x ="), "ParseError", "Parse error"),
]


@pytest.mark.parametrize("call, error, text", CHAIN_REFUSALS)
def test_chain_refusals(m, call, error, text):
    error = getattr(m, error) if isinstance(error, str) else error
    with pytest.raises(error) as caught:
        call(m)
    assert text in str(caught.value)


DML = [
    (lambda m: base(m).ctas("s.copy"), "CREATE TABLE s.copy AS SELECT a FROM t"),
    (lambda m: base(m).ctas("x", replace=True, temporary=True), "CREATE OR REPLACE TEMPORARY TABLE x AS SELECT a FROM t"),
    (lambda m: m.case().when("a = 1", "one").when("a = 2", m.lit("two")).else_("0").else_("1"),
     "CASE WHEN a = 1 THEN one WHEN a = 2 THEN 'two' ELSE 1 END"),
    (lambda m: m.update("t", {"a": 1}).set_({"b": "x", "c": None}), "UPDATE t SET a = 1, b = 'x', c = NULL"),
    (lambda m: m.insert("VALUES (1)", "t").columns(["x", "y z"]), 'INSERT INTO t (x, "y z") VALUES (1)'),
    (lambda m: m.insert("VALUES (1)", "t").columns(["x, y"]), 'INSERT INTO t ("x, y") VALUES (1)'),
    (lambda m: m.insert("SELECT 1", "t").values(1, "a").values(2, None), "INSERT INTO t VALUES (1, 'a'), (2, NULL)"),
    (lambda m: m.insert("VALUES (1)", "t").query("SELECT 2"), "INSERT INTO t SELECT 2"),
    (lambda m: m.merge_into("t").merge_using("s", "t.id = s.id").when_matched_update({"v": "x"}, "s.v > 0")
     .when_matched_delete().when_not_matched_insert(["id", "v"], (1, "y"), "s.id > 0"),
     "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED AND s.v > 0 THEN UPDATE SET v = 'x' "
     "WHEN MATCHED THEN DELETE WHEN NOT MATCHED AND s.id > 0 THEN INSERT (id, v) VALUES (1, 'y')"),
    (lambda m: m.merge_into("t").merge_using(m.select("1 AS id").subquery("s"), "t.id = s.id")
     .when_not_matched_insert(["my id"], (1,)),
     'MERGE INTO t USING (SELECT 1 AS id) AS s ON t.id = s.id WHEN NOT MATCHED THEN INSERT ("my id") VALUES (1)'),
]


@pytest.mark.parametrize("build, expected", DML)
def test_dml_and_case(m, build, expected):
    assert build(m).sql() == expected


DML_REFUSALS = [
    (lambda m: base(m).when("a", "b"), "TrelvaneError", "when is not supported for select"),
    (lambda m: base(m).else_("b"), "TrelvaneError", "else_ is not supported for select"),
    (lambda m: m.update("t", {"a": 1}).ctas("x"), "TrelvaneError", "ctas requires a query expression"),
    (lambda m: base(m).set_({"a": 1}), "TrelvaneError", "set is not supported for select"),
    (lambda m: base(m).columns(["a"]), "TrelvaneError", "columns is not supported for select"),
    (lambda m: base(m).values(1), "TrelvaneError", "values is not supported for select"),
    (lambda m: m.insert("VALUES (1)", "t").query("SELECT 1; SELECT 2"), "TrelvaneError",
     "builder SQL must contain exactly one statement"),
    (lambda m: m.insert("VALUES (1)", "t").query(m.col("a")), "TrelvaneError", "set operations require query expressions"),
    (lambda m: base(m).merge_using("s", "1 = 1"), "TrelvaneError", "using is not supported for select"),
    (lambda m: m.merge_into("t").merge_using("a, b", "1 = 1"), "TrelvaneError", "merge takes one source, not a list"),
    (lambda m: m.merge_into("t").merge_using("s WHERE 1 = 1", "1 = 1"), "TrelvaneError",
     "FROM fragment holds more than table sources"),
    (lambda m: m.merge_into("t").when_matched_update({}), "TrelvaneError",
     "when_matched_update requires at least one assignment"),
    (lambda m: base(m).when_matched_delete(), "TrelvaneError", "when is not supported for select"),
    (lambda m: m.merge_into("t").when_not_matched_insert(["a"], [1]), TypeError, "argument 'values'"),
    (lambda m: m.merge_into("t").when_not_matched_insert("a", (1,)), TypeError, "argument 'columns'"),
    (lambda m: m.update("t", {}).set_([("a", 1)]), TypeError, "argument 'assignments'"),
    (lambda m: base(m).ctas("a.b.c.d"), "TrelvaneError", "table name has more than three parts"),
    (lambda m: base(m).ctas("x", replace=1), TypeError, "argument 'replace'"),
    (lambda m: m.insert("VALUES (1)", "t").values([1], copy=False), TypeError, "unsupported builder expression input"),
]


@pytest.mark.parametrize("call, error, text", DML_REFUSALS)
def test_dml_refusals(m, call, error, text):
    error = getattr(m, error) if isinstance(error, str) else error
    with pytest.raises(error) as caught:
        call(m)
    assert text in str(caught.value)


def test_deep_chains(isolated):
    out = isolated("""
        cols = [m.col("c%d" % i) for i in range(100000)]
        e = m.and_(*cols)
        q = m.select("a").from_("t").where(e)
        text = q.sql()
        print(text.startswith("SELECT a FROM t WHERE c0 AND c1"), text.count(" AND "))
        del e, q
        q = m.select("a")
        for i in range(2000):
            q = q.where("x%d = 1" % i)
        print(q.sql().count(" AND "))
    """)
    assert out.split() == ["True", "99999", "1999"]


def nested(m, wrap, levels=600):
    e = m.col("x")
    for _ in range(levels):
        e = wrap(e)
    return e


# Built trees deeper than the writer's depth limit, each level built by a call of its own: the
# writer must still measure them, however small the last call's own work was.
TOO_DEEP_TO_WRITE = [
    lambda m: nested(m, lambda e: m.func("f", e)),
    lambda m: nested(m, m.not_),
    lambda m: m.select(nested(m, m.not_)).from_("t"),
    lambda m: m.select("a").from_("t").where(nested(m, m.not_)).limit(1),
    lambda m: nested(m, lambda e: m.select(e).subquery()),
]


@pytest.mark.parametrize("build", TOO_DEEP_TO_WRITE)
def test_deep_built_trees_are_measured_when_written(m, build):
    tree = build(m)
    for write in (lambda: tree.sql(), lambda: tree.sql(dialect="postgres", pretty=True)):
        with pytest.raises(m.GenerateError) as caught:
            write()
        assert "E_GUARD_AST_DEPTH_EXCEEDED" in str(caught.value)


# Names and comparisons read as fragments give the trees, positions included, or the errors that
# the same text gives parsed in its place in a statement, in every dialect, whether or not the
# builder reads it without the parser.
FRAGMENT_NAMES = [
    "a", "t.c", "A", "a1", "_x", "distinctrow", "sql_no_cache", "now", "rownum", "select", "date", "user",
    "caf\u00e9", '"My Col"', '"a""b"', '"caf\u00e9"', "`x y`.c", "`a``b`", '"a"', "[dbo].[T 1]", "[a]]b]", "`p.d.t`",
    "c.s.t", "a.b.c.d", "$a", "@a", "#t",
]
FRAGMENT_COMPARISONS = [
    "x > 1", "t.id = 10", "x>1", "x > 01", "x > -1", "x > 1.5", "x > 99999999999999999999", "x >= 123456789012345678",
    '"x" <> 0', "date > 1", "distinctrow > 1", "x > 1 AND y > 2",
]


def part(make, keys):
    """The part of the tree `make` gives at `keys`, or None where it fails or the part is missing or
    empty (SELECT DISTINCTROW is a modifier without projections, which no fragment builds)."""
    try:
        tree = make().to_dict()
        for key in keys:
            tree = key(tree) if callable(key) else tree[key]
    except Exception:  # noqa: BLE001 - a failure on either side is compared as None
        return None
    return tree or None


def lone(items):
    if len(items) != 1:
        raise IndexError
    return items[0]


def fragment_mismatches(m, places):
    wrong = []
    for dialect in m.dialects():
        for build, built_keys, text, parsed_keys in places:
            built = part(lambda: build(dialect), built_keys)
            parsed = part(lambda: m.parse_one(text, dialect=dialect), parsed_keys)
            if built != parsed:
                wrong.append((dialect, text, built, parsed))
    return wrong


@pytest.mark.parametrize("name", FRAGMENT_NAMES)
def test_name_fragments_read_as_parsed(m, name):
    start = m.select("a").from_("t")
    places = [
        (lambda d: m.select(name, dialect=d), ["select", "expressions"], "SELECT " + name, ["select", "expressions"]),
        (lambda d: start.from_(name, dialect=d), ["select", "from"], "SELECT * FROM " + name, ["select", "from"]),
        (lambda d: start.order_by(name, dialect=d), ["select", "order_by"],
         "SELECT * FROM __trelvane_builder__ ORDER BY " + name, ["select", "order_by"]),
    ]
    assert fragment_mismatches(m, places) == []


@pytest.mark.parametrize("text", ["c7 + 0", "(a - 1) * 2", "t.a >= 3", "-a", "a % 2 = 1", "'x'", "1", "a || b",
                                  "a + 1 DESC", "f(a)", "a -- c", "x AS y", "a,b", "a\n+ 1"])
def test_ordering_fragments_read_as_parsed(m, text):
    """An ordering text gives the tree the ORDER BY template gives, ranges included, whichever
    way it is read."""
    start = m.select("a").from_("t")
    places = [(lambda d: start.order_by(text, dialect=d), ["select", "order_by"],
               "SELECT * FROM __trelvane_builder__ ORDER BY " + text, ["select", "order_by"])]
    assert fragment_mismatches(m, places) == []


@pytest.mark.parametrize("text", FRAGMENT_COMPARISONS)
def test_comparison_fragments_read_as_parsed(m, text):
    places = [
        (lambda d: m.select(text, dialect=d), ["select", "expressions"], "SELECT " + text, ["select", "expressions"]),
        # A condition is read as a lone projection is: from the text after SELECT.
        (lambda d: m.select("a").from_("t").where(text, dialect=d), ["select", "where_clause", "this"],
         "SELECT " + text, ["select", "expressions", lone]),
    ]
    assert fragment_mismatches(m, places) == []
