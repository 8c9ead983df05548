"""parse and parse_one: node objects from SQL text, their dict and repr forms, and errors."""

import threading

import pytest

from conftest import run_python


def test_parse_one_returns_the_statement_class(m):
    x = m.parse_one("SELECT a FROM t")
    assert isinstance(x, m.Select) and isinstance(x, m.Expression)
    assert type(x) is m.Select
    assert x.kind == "select"


def test_parse_returns_one_object_per_statement(m):
    statements = m.parse("SELECT 1; SELECT 2;; SELECT 3")
    assert [type(s) for s in statements] == [m.Select] * 3
    function = "CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1 AS a"
    statements = m.parse(function + "; SELECT 2", "tsql")
    assert [s.sql("tsql") for s in statements] == [function, "SELECT 2"]
    assert m.parse("") == []


def test_to_dict_keeps_declaration_order(m):
    d = m.parse_one("SELECT a FROM t WHERE b = 1").to_dict()
    assert list(d) == ["select"]
    keys = list(d["select"])
    assert keys.index("expressions") < keys.index("from") < keys.index("joins") < keys.index("where_clause")
    column = d["select"]["expressions"][0]["column"]
    assert list(column)[:2] == ["name", "table"]
    assert column["name"]["name"] == "a"


def test_parse_one_count_errors(m):
    with pytest.raises(m.ParseError) as e:
        m.parse_one("SELECT 1; SELECT 2")
    assert str(e.value) == "Expected 1 statement, found 2"
    with pytest.raises(m.ParseError, match="^Expected 1 statement, found 0$"):
        m.parse_one("")


@pytest.mark.parametrize(
    "sql, dialect, message",
    [
        ("SELECT 1 2", None, "Parse error at line 1, column 11: Invalid expression / Unexpected token"),
        (";;;", None, "Parse error at line 1, column 4: Unexpected end of input"),
        ("SELECT a FROM )", None, "Parse error at line 1, column 16: Expected table name or subquery, got RParen"),
        ("SELECT 'a", None, "Tokenization error at line 1, column 10: Unterminated string"),
        # A T-SQL inline function ends at its query: a query on the next line is no second body.
        ("CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1 AS a\nSELECT 2", "tsql",
         "Parse error at line 2, column 7: Invalid expression / Unexpected token"),
        ("CREATE FUNCTION f() RETURNS TABLE AS RETURN (SELECT 1 AS a)\nWITH c AS (SELECT 2 AS b) SELECT b FROM c", "tsql",
         "Parse error at line 2, column 5: Invalid expression / Unexpected token"),
        # Each part of a dotted type name after :: is a name, as CAST ... AS reads it.
        ("SELECT x::a.*", "postgres", "Parse error at line 1, column 14: Expected identifier, got Star"),
        # MySQL's names may open with digits, never with a point: .4A after a dot is no name.
        ("SELECT t.\r.4A FROM t", "mysql", "Parse error at line 1, column 13: Expected identifier, got Number"),
    ],
)
def test_parse_errors_carry_text_and_position(m, sql, dialect, message):
    with pytest.raises(m.ParseError) as e:
        m.parse(sql, dialect)
    assert str(e.value) == message
    assert isinstance(e.value, m.TrelvaneError)


def test_text_after_a_statement_is_an_error_in_clickhouse_too(m):
    with pytest.raises(m.ParseError, match="column 11: Invalid expression / Unexpected token"):
        m.parse("SELECT 1 2", "clickhouse")
    assert m.parse_one("SELECT 1 FORMAT JSON", "clickhouse").sql("clickhouse") == "SELECT 1 FORMAT JSON"


def test_read_wins_over_dialect(m):
    assert m.parse_one("SELECT 1 FORMAT JSON", read="clickhouse", dialect="postgres").kind == "select"
    with pytest.raises(m.ParseError):
        m.parse_one("SELECT 1 FORMAT JSON", read="postgres", dialect="clickhouse")
    assert m.parse_one("x ? 1 : 2", dialect="ClickHouse").kind == "if_func"
    with pytest.raises(m.ParseError):
        m.parse_one("x ? 1 : 2")


def test_argument_errors(m):
    with pytest.raises(ValueError, match="^Unknown dialect: pgsql$"):
        m.parse("SELECT 1", "pgsql")
    with pytest.raises(ValueError, match="^Unsupported error_level: strict$"):
        m.parse("SELECT 1", error_level="Strict")
    assert m.parse_one("SELECT 1", error_level="RAISE").kind == "select"
    with pytest.raises(TypeError):
        m.parse(1)
    with pytest.raises(TypeError):
        m.parse("SELECT 1", None, None, None)
    with pytest.raises(TypeError):
        m.parse_one()


def test_into_accepts_only_the_data_type_class(m):
    for into in (m.parse_one("SELECT 1"), "DataType", m.Select, m.Expression):
        with pytest.raises(NotImplementedError, match=r"^parse_one\(into=\.\.\.\) only supports trelvane_sql.DataType$"):
            m.parse_one("INT", into=into)
    # The dialect is checked before `into`.
    with pytest.raises(ValueError):
        m.parse_one("INT", "nosuch", into=m.Select)
    assert m.parse_one("SELECT 1", into=None).kind == "select"


def test_complexity_guard(m):
    deep = "SELECT " + "(" * 3 + "1" + ")" * 3
    with pytest.raises(m.ParseError, match="E_GUARD_NESTING_DEPTH_EXCEEDED: value 3 exceeds configured limit 2"):
        m.parse(deep, complexity_guard={"maxParenthesisDepth": 2})
    assert m.parse(deep, complexity_guard={"maxParenthesisDepth": 3})
    with pytest.raises(m.ParseError, match="^Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value 8 exceeds"):
        m.parse("SELECT 1", complexity_guard={"maxInputBytes": 7})


def test_deep_input_with_limits_switched_off(m):
    off = {key: None for key in ("maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                                 "maxParenthesisDepth", "maxFunctionCallDepth")}
    nested = "SELECT " + "(" * 100000 + "1" + ")" * 100000
    assert m.parse_one(nested, complexity_guard=off).kind == "select"
    chain = "SELECT " + " OR ".join(f"a{i}" for i in range(1000000))
    assert m.parse_one(chain, complexity_guard=off).kind == "select"
    with pytest.raises(m.ParseError, match="E_GUARD_NESTING_DEPTH_EXCEEDED"):
        m.parse_one(nested)


def test_parsing_releases_the_interpreter_lock(m):
    results = []
    threads = [threading.Thread(target=lambda: results.append(m.parse_one("SELECT a FROM t").kind)) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == ["select"] * 4


def test_node_objects_share_the_tree_and_compare_by_value(m):
    x = m.parse_one("SELECT a FROM t")
    first, second = x.arg("expressions"), x.arg("expressions")
    assert first == second and first[0] is not second[0]
    assert x == m.parse_one("SELECT a FROM t")
    assert x != m.parse_one("SELECT b FROM t")


def test_arg_args_and_text(m):
    x = m.parse_one("SELECT DISTINCT a FROM t")
    assert x.text("distinct") == "true"
    assert x.text("kind") == "" and x.text("nosuch") == ""
    assert x.arg("nosuch") is None
    expressions = x.arg("expressions")
    assert isinstance(expressions, list) and isinstance(expressions[0], m.Column)
    assert expressions[0].parent is None
    assert x.arg("joins") == []
    assert isinstance(x.arg("from"), dict)
    args = x.args
    assert list(args) == sorted(args)
    null = m.parse_one("SELECT NULL").arg("expressions")[0]
    assert null.args == {} and null.arg("this") is None and null.text("this") == ""
    column = m.parse_one("SELECT t.a").arg("expressions")[0]
    assert column.text("name") == "a" and column.text("table") == "t"
    assert isinstance(column.arg("name"), dict)


def test_repr_prints_the_tree(m):
    assert repr(m.parse_one("SELECT NULL")) == "Select(\n  expressions=[\n    Null])"
    assert repr(m.parse_one("1 = NULL")) == "Eq(left=Literal(literal_type=number, value=1), right=Null)"
    assert repr(m.parse_one("'a b'")) == "Literal(literal_type=string, value=a b)"
    assert repr(m.parse_one("a /* c1 */ + 1").arg("left")) == (
        "Column(\n  name=(name=a, span=(column=2, end=1, line=1, start=0)),\n  span=(column=2, end=1, line=1, start=0),\n"
        "  trailing_comments=[\n    /* c1 */])"
    )


def test_parse_data_type_returns_a_data_type_object(m):
    t = m.parse_data_type("DECIMAL(10, 2)")
    assert type(t) is m.DataType
    assert t.to_dict() == m.parse_one("DECIMAL(10, 2)", into=m.DataType).to_dict()
    assert repr(m.parse_data_type("VARCHAR((10))")) == "DataType(data_type=var_char, length=10, parenthesized_length=True)"
    assert repr(m.parse_data_type("INT[]")) == "DataType(data_type=array, element_type=(data_type=int))"
    assert repr(m.parse_data_type("LARGEINT", "starrocks")) == "DataType(data_type=int128)"
    assert repr(m.parse_data_type("VARCHAR(10)", dialect="clickhouse")) == "DataType(data_type=custom, name=String)"


def test_parse_data_type_errors(m):
    cases = [
        ("", "Parse error at line 0, column 0: Unexpected end of input"),
        ("INT x", "Parse error at line 1, column 6: Unexpected token after data type: x"),
        ("FLOAT()", "Parse error at line 1, column 8: Expected number"),
    ]
    for sql, message in cases:
        with pytest.raises(m.ParseError) as info:
            m.parse_data_type(sql)
        assert str(info.value) == message
    with pytest.raises(ValueError):
        m.parse_data_type("INT", "nosuch")


def test_deeply_nested_casts_fail_with_the_depth_error(m):
    nested = "SELECT " + "CAST(" * 50000 + "1" + " AS INT)" * 50000
    with pytest.raises(m.ParseError, match="E_GUARD_PARSER_DEPTH_EXCEEDED|E_GUARD_NESTING_DEPTH_EXCEEDED"):
        m.parse_one(nested)


@pytest.mark.parametrize(
    "dialect, text",
    [
        ("bigquery", "ARRAY<STRUCT<a INT64, b STRING>>"),
        ("spark", "MAP<INT, STRING>"),
        ("spark", "STRUCT<a: INT, b: ARRAY<STRING>>"),
        ("hive", "MAP<STRING, ARRAY<INT>>"),
        ("databricks", "STRUCT<a: INT>"),
        ("clickhouse", "Array(Nullable(String))"),
        ("clickhouse", "Map(String, UInt64)"),
        ("trino", "ROW(a INTEGER, b ARRAY(VARCHAR))"),
        ("duckdb", "UNION(a INT, b TEXT)"),
        ("postgres", "INT[][]"),
        ("generic", "ARRAY<ARRAY<INT>>"),
        ("oracle", "NUMBER(10, 2)"),
        ("oracle", "VARCHAR2(20 CHAR)"),
        ("oracle", "TIMESTAMP(6) WITH LOCAL TIME ZONE"),
    ],
)
def test_composite_data_types_round_trip(m, dialect, text):
    t = m.parse_data_type(text, dialect)
    assert m.parse_data_type(t.sql(dialect), dialect) == t
    cast = m.parse_one(f"CAST(x AS {text})", dialect)
    assert m.parse_one(cast.sql(dialect), dialect) == cast


def test_composite_data_type_shapes(m):
    assert repr(m.parse_data_type("MAP<INT, STRING>", "spark")) == (
        "DataType(data_type=map, key_type=(data_type=int), value_type=(data_type=string))"
    )
    array = m.parse_data_type("Array(Nullable(String))", "clickhouse").to_dict()
    assert array == {"data_type": {"data_type": "array", "element_type": {"data_type": "nullable", "inner": {"data_type": "custom", "name": "String"}}}}
    struct = m.parse_data_type("STRUCT<a INT>", "bigquery").to_dict()["data_type"]
    assert (struct["data_type"], struct["nested"], struct["fields"][0]["name"]) == ("struct", False, "a")


@pytest.mark.parametrize(
    "text, dialect, message",
    [
        ("ARRAY<INT", "generic", "Parse error at line 1, column 10: Expected Gt, got end of input"),
        ("MAP[TEXT, INT]", "generic", "Parse error at line 1, column 10: Expected FArrow, got Comma (',') near [MAP[TEXT, INT]]"),
        ("DECIMAL(5,6)", "hana", "Parse error at line 1, column 13: Invalid HANA DECIMAL type parameters"),
        ("VARCHAR(1.5)", "hana", "Parse error at line 1, column 13: Expected a non-negative integer HANA type parameter"),
    ],
)
def test_data_type_errors(m, text, dialect, message):
    with pytest.raises(m.ParseError) as info:
        m.parse_data_type(text, dialect)
    assert str(info.value) == message


def test_deeply_nested_array_type_fails_in_the_guard(m):
    text = "ARRAY<" * 2000 + "INT" + ">" * 2000
    with pytest.raises(m.ParseError, match="E_GUARD_PARSER_DEPTH_EXCEEDED"):
        m.parse_data_type(text, complexity_guard={"maxParserDepth": 1024})


@pytest.mark.parametrize(
    "other, equal",
    [
        ("SELECT  a ,\n t.b  FROM  t  WHERE x = 1", True),
        ("SELECT a, t.b FROM t WHERE x = 2", False),
        ('SELECT "a", t.b FROM t WHERE x = 1', False),
        ("SELECT a /* c */, t.b FROM t WHERE x = 1", False),
        ("SELECT a, u.b FROM t WHERE x = 1", False),
    ],
)
def test_equality_ignores_source_positions_only(m, other, equal):
    base = m.parse_one("SELECT a, t.b FROM t WHERE x = 1")
    assert (base == m.parse_one(other)) is equal
    assert (base != m.parse_one(other)) is not equal
    if equal:
        assert base.to_dict() != m.parse_one(other).to_dict()  # the positions themselves differ


def test_large_trees_dropped_anywhere_are_freed_safely(m):
    # Trees freed later, on another thread, when threads end, and at interpreter exit.
    program = (
        "import threading, _trelvane_sql as m\n"
        "sql = 'SELECT ' + ', '.join(f'a{i} + b{i} * 2' for i in range(300)) + ' FROM t'\n"
        "kept = [m.parse_one(sql) for _ in range(3)]\n"
        "handed = []\n"
        "def work():\n"
        "    for _ in range(50):\n"
        "        m.parse_one(sql)\n"
        "    handed.append(m.parse_one(sql))\n"
        "threads = [threading.Thread(target=work) for _ in range(4)]\n"
        "[t.start() for t in threads]\n"
        "[t.join() for t in threads]\n"
        "assert all(h == kept[0] for h in handed)\n"
        "handed.clear()\n"
        "print(m.parse_one('SELECT 1').sql())\n"
    )
    done = run_python(program)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "SELECT 1\n"



@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        ('SELECT a AS "B", c d, e AS f FROM t AS "X", u v, w AS y', "postgres",
         [("B", True), ("d", False), ("f", False), ("X", True), ("v", False), ("y", False)]),
        ("SELECT a AS `B`, c d FROM t AS `X`, u v", "mysql", [("B", True), ("d", False), ("X", True), ("v", False)]),
        ("SELECT a AS [B], c d FROM t AS [X], u v", "tsql", [("B", True), ("d", False), ("X", True), ("v", False)]),
    ],
)
def test_alias_names_keep_their_quoting_and_place(m, sql, dialect, expected):
    # Every alias name, of a select item or a table, plain or quoted, with or without AS.
    names = []

    def walk(node):
        if isinstance(node, dict):
            alias = node.get("alias")
            if isinstance(alias, dict) and "name" in alias:
                span = alias["span"]
                names.append((alias["name"], alias["quoted"], sql[span["start"]:span["end"]]))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(m.parse_one(sql, read=dialect).to_dict())
    assert [(name, quoted) for name, quoted, _ in names] == expected
    assert all(written.strip('"`[]') == name for name, _, written in names)


@pytest.mark.parametrize(
    "sql, name, quoted, schema, comments",
    [
        ('SELECT * FROM "T" -- c', "T", True, None, [" c"]),
        ("SELECT * FROM t /* c */", "t", False, None, ["/* c */"]),
        ("SELECT * FROM s.t", "t", False, "s", []),
        ("INSERT INTO t (a) VALUES (1)", "t", False, None, []),
    ],
)
def test_table_names_keep_their_parts_quoting_and_comments(m, sql, name, quoted, schema, comments):
    def first_table(node):
        if isinstance(node, dict):
            if isinstance(node.get("table"), dict) and "catalog" in node["table"]:
                return node["table"]
            values = node.values()
        elif isinstance(node, list):
            values = node
        else:
            return None
        return next((t for t in map(first_table, values) if t), None)

    table = first_table(m.parse_one(sql, read="postgres").to_dict())
    assert (table["name"]["name"], table["name"]["quoted"]) == (name, quoted)
    assert (table["schema"] or {}).get("name") == schema
    start, end = table["name"]["span"]["start"], table["name"]["span"]["end"]
    assert sql[start:end].strip('"') == name
    assert table["trailing_comments"] == comments


def test_a_name_before_a_parenthesis_in_from_is_a_call(m):
    assert m.parse_one("SELECT * FROM generate_series(1, 3)", read="postgres").sql("postgres") == (
        "SELECT * FROM GENERATE_SERIES(1, 3)")


@pytest.mark.parametrize(
    "sql, written",
    [
        ("SELECT a /* x */ AS b /* y */ FROM t", "SELECT a /* x */ AS b /* y */ FROM t"),
        ("SELECT a AS /* x */ b, c d /* z */ FROM t", "SELECT a AS b /* x */, c AS d /* z */ FROM t"),
        ("SELECT a FROM t AS u /* w */, v x /* q */", "SELECT a FROM t AS u /* w */, v AS x /* q */"),
        ("SELECT a AS b -- e\nFROM t", "SELECT a AS b /* e */ FROM t"),
    ],
)
def test_comments_around_aliases_are_kept(m, sql, written):
    assert m.parse_one(sql, read="postgres").sql("postgres") == written


# A comment after a comparison or a row-limit keyword, or before the operand after it, is kept
# where it reads back, whatever the operand (literal or name).
@pytest.mark.parametrize("dialect, sql, written", [
    ("postgres", "SELECT a FROM t WHERE x = /* c */ 10", "SELECT a FROM t WHERE x = /* c */ 10"),
    ("mysql", "SELECT a FROM t WHERE x <> /* c */ 'a' AND y < -- d\n NULL",
     "SELECT a FROM t WHERE x <> /* c */ 'a' AND y < /* d */ NULL"),
    ("tsql", "SELECT a FROM t WHERE x >=\n/* c */ y", "SELECT a FROM t WHERE x >= /* c */ y"),
    ("postgres", "SELECT a = /* c */ ALL (SELECT 1)", "SELECT a /* c */ = ALL (SELECT 1)"),
    ("postgres", "SELECT a FROM t LIMIT /* c */ 10", "SELECT a FROM t LIMIT 10 /* c */"),
    ("clickhouse", "SELECT a FROM t LIMIT\n/* c */ TRUE", "SELECT a FROM t LIMIT TRUE /* c */"),
    ("postgres", "SELECT a FROM t LIMIT /* c */ 10 OFFSET /* d */ 2", "SELECT a FROM t LIMIT 10 /* c */ OFFSET 2 /* d */"),
    ("postgres", "SELECT a FROM t OFFSET 2 /* d */", "SELECT a FROM t OFFSET 2 /* d */"),
    ("postgres", "SELECT a FROM t FETCH /* c */ FIRST /* d */ 2 ROWS ONLY",
     "SELECT a FROM t FETCH FIRST 2 /* c */ /* d */ ROWS ONLY"),
    ("duckdb", "(SELECT a FROM t) LIMIT /* c */ 3 OFFSET 1 /* d */", "(SELECT a FROM t) LIMIT 3 /* c */ OFFSET 1 /* d */"),
])
def test_comments_after_an_operator_or_a_row_limit_keyword_are_kept(m, dialect, sql, written):
    assert m.parse_one(sql, read=dialect).sql(dialect) == written
    assert m.parse_one(written, read=dialect).sql(dialect) == written


# A comment before an operand that no operator places stays with the expression it opens, not
# with the next alias read, which may be another statement's.
@pytest.mark.parametrize("sql, written", [
    ("SELECT a FROM t WHERE\n/* c */ y; SELECT 1 AS x", ["SELECT a FROM t WHERE y /* c */", "SELECT 1 AS x"]),
    ("SELECT a FROM t LIMIT\n/* c */ 10; SELECT 1 AS x", ["SELECT a FROM t LIMIT 10 /* c */", "SELECT 1 AS x"]),
    ("SELECT f(\n/* c */ 10) AS y", ["SELECT F(10 /* c */) AS y"]),
    ("SELECT a FROM t GROUP BY\n/* c */ a ORDER BY\n/* d */ a", ["SELECT a FROM t GROUP BY a /* c */ ORDER BY a /* d */"]),
    ("SELECT a,\n/* d */ b x", ["SELECT a, b AS x /* d */"]),
    ("SELECT a,\n/* d */ b = 1 x", ["SELECT a, b /* d */ = 1 AS x"]),
])
def test_comment_before_an_operand_stays_with_its_expression(m, sql, written):
    assert [tree.sql("postgres") for tree in m.parse(sql, read="postgres")] == written


# A clause word or a separator builds no node: a comment after it (or before it, on a line of
# its own) goes to the node read next to it and is written there, in every writer and laid out.
CLAUSE_WORD_COMMENTS = [
    ("SELECT a FROM t WHERE /* c */ x = 1", "SELECT a FROM t WHERE x /* c */ = 1"),
    ("SELECT a FROM t WHERE -- c\n x = 1", "SELECT a FROM t WHERE x /* c */ = 1"),
    ("SELECT a FROM /* c */ t JOIN /* d */ u ON /* e */ t.a = u.a", "SELECT a FROM t /* c */ JOIN u /* d */ ON t.a /* e */ = u.a"),
    ("SELECT a FROM t GROUP BY /* c */ a HAVING /* d */ a > 1 ORDER BY /* e */ a",
     "SELECT a FROM t GROUP BY a /* c */ HAVING a /* d */ > 1 ORDER BY a /* e */"),
    ("SELECT a, -- c\n b, f(a, /* d */ b), a IN (1, /* e */ 2) FROM t",
     "SELECT a, b /* c */, F(a, b /* d */), a IN (1, 2 /* e */) FROM t"),
    ("SELECT a\n/* c */, b\n/* d */ FROM t\n/* e */ WHERE x", "SELECT a /* c */, b /* d */ FROM t /* e */ WHERE x"),
    ("SELECT CASE WHEN -- c\n a THEN -- d\n 1 ELSE -- e\n 2 END", "SELECT CASE WHEN a /* c */ THEN 1 /* d */ ELSE 2 /* e */ END"),
    ("SELECT DISTINCT /* c */ a, COUNT(*) OVER (PARTITION BY /* d */ a ORDER BY /* e */ b) FROM t",
     "SELECT DISTINCT a /* c */, COUNT(*) OVER (PARTITION BY a /* d */ ORDER BY b /* e */) FROM t"),
    ("SELECT ( -- c\n a), f( /* d */ b) FROM t", "SELECT (a) /* c */, F(b /* d */) FROM t"),
    ("SELECT a FROM t JOIN u USING ( /* c */ a, /* d */ b)", "SELECT a FROM t JOIN u USING (a /* c */, b /* d */)"),
    ("UPDATE t SET /* c */ x = /* d */ 1, y = 2 /* e */", "UPDATE t SET x /* c */ = 1 /* d */, y = 2 /* e */"),
    ("UPDATE t SET x = 1 -- c\nWHERE /* d */ y = 2", "UPDATE t SET x = 1 /* c */ WHERE y /* d */ = 2"),
    ("INSERT INTO t VALUES ( /* c */ 1), /* d */ (2) /* e */", "INSERT INTO t VALUES (1 /* c */), (2 /* d */ /* e */)"),
    ("SELECT * FROM (VALUES (1) /* c */, (2)) AS v", "SELECT * FROM (VALUES (1 /* c */), (2)) AS v"),
    ("CREATE TABLE t ( -- c\n a INT, -- d\n b INT)", "CREATE TABLE t (a /* c */ /* d */ INT, b INT)"),
    ("INSERT INTO t ( /* c */ a, /* d */ b) SELECT 1, 2 FROM u AS /* e */ v", "INSERT INTO t (a /* c */, b /* d */) SELECT 1, 2 FROM u AS v /* e */"),
    ("SELECT a BETWEEN /* c */ 1 AND /* d */ 2, CAST( /* e */ b AS INT)", "SELECT a BETWEEN 1 /* c */ AND 2 /* d */, CAST(b /* e */ AS INT)"),
    ("SELECT a FROM t WHERE NOT /* c */ a AND NOT /* d */ NOT -- e\n b", "SELECT a FROM t WHERE NOT a AND NOT NOT b /* d */ /* e */ /* c */"),
    ("WITH /* c */ x AS (SELECT 1), /* d */ y AS (SELECT 2) SELECT * FROM x", "WITH x /* c */ AS (SELECT 1), y /* d */ AS (SELECT 2) SELECT * FROM x"),
    ("SELECT a FROM t WHERE a IN /* c */ ( /* d */ 1) AND EXISTS /* e */ (SELECT 1)",
     "SELECT a FROM t WHERE a IN (1 /* c */ /* d */) AND EXISTS(/* e */ SELECT 1)"),
    ("CREATE TABLE t (a INT, PRIMARY KEY ( /* c */ a, /* d */ b))", "CREATE TABLE t (a INT, PRIMARY KEY (a /* c */, b /* d */))"),
    ("MERGE INTO t USING u ON /* c */ t.a = u.a WHEN MATCHED THEN UPDATE SET /* d */ b = /* e */ 1",
     "MERGE INTO t USING u ON t.a /* c */ = u.a WHEN MATCHED THEN UPDATE SET b /* d */ = 1 /* e */"),
    ("DELETE FROM t USING /* c */ u WHERE t.a = u.a", "DELETE FROM t USING u /* c */ WHERE t.a = u.a"),
    ("SELECT a FROM t GROUP /* c */ BY a ORDER\n/* d */ BY a", "SELECT a FROM t GROUP BY a /* c */ ORDER BY a /* d */"),
    ("SELECT SUM(a) OVER (PARTITION /* c */ BY b ORDER -- d\n BY c) FROM t",
     "SELECT SUM(a) OVER (PARTITION BY b /* c */ ORDER BY c /* d */) FROM t"),
    ("SELECT a FROM t ORDER BY /* c */ a LIMIT 1", "SELECT a FROM t ORDER BY a LIMIT 1 /* c */"),
    ("SELECT a FROM t GROUP BY /* c */ a LIMIT 1", "SELECT a FROM t GROUP BY a LIMIT 1 /* c */"),
    ("SELECT a FROM /* c */ t, /* d */ u LIMIT 1", "SELECT a FROM t /* c */, u LIMIT 1 /* d */"),
    ("SELECT a FROM t GROUP BY a HAVING /* c */ x LIMIT 1", "SELECT a FROM t GROUP BY a HAVING x LIMIT 1 /* c */"),
    ("SELECT a FROM t WINDOW /* c */ w AS /* d */ (ORDER BY a), /* e */ v AS (w)",
     "SELECT a FROM t WINDOW w /* c */ /* d */ AS (ORDER BY a), v /* e */ AS (w)"),
    ("SELECT x.F /* c */(a), x.G(/* d */) FROM (-- e\n(SELECT 1)) AS s",
     "SELECT x.F(a /* c */), x.G() /* d */ FROM ((SELECT 1) /* e */) AS s"),
]


@pytest.mark.parametrize("sql, written", CLAUSE_WORD_COMMENTS)
def test_comments_after_clause_words_and_separators_are_kept(m, sql, written):
    assert m.parse_one(sql, read="postgres").sql("postgres") == written
    assert m.parse_one(written, read="postgres").sql("postgres") == written


# A text written many times is kept as many times, also past the few comments a statement
# mostly holds, which are matched in place rather than counted.
REPEATED_COMMENTS = " ".join(f"/* c{i % 7} */" for i in range(20))


@pytest.mark.parametrize("sql, written", [
    (f"{REPEATED_COMMENTS} SELECT a FROM t", f"{REPEATED_COMMENTS} SELECT a FROM t"),
    (f"SELECT a {REPEATED_COMMENTS} FROM t {REPEATED_COMMENTS}", f"SELECT a {REPEATED_COMMENTS} FROM t {REPEATED_COMMENTS}"),
    (f"SELECT a FROM t GROUP {REPEATED_COMMENTS} BY a", f"SELECT a FROM t GROUP BY a {REPEATED_COMMENTS}"),
    (f"WITH x AS (SELECT 1 {REPEATED_COMMENTS}) SELECT * FROM x {REPEATED_COMMENTS};",
     f"WITH x AS (SELECT 1 {REPEATED_COMMENTS}) SELECT * FROM x {REPEATED_COMMENTS}"),
])
def test_repeated_comments_are_each_kept(m, sql, written):
    assert m.parse_one(sql, read="postgres").sql("postgres") == written


# A text's only comment on a token that builds no node moves as any other: onto the BY after
# it, the name after a separator, the statement before its ";" run.
@pytest.mark.parametrize("sql, written", [
    ("SELECT a FROM t GROUP /* c */ BY a", "SELECT a FROM t GROUP BY a /* c */"),
    ("SELECT a FROM t ORDER -- c\nBY a", "SELECT a FROM t ORDER BY a /* c */"),
    ("SELECT a, -- c\n b FROM t", "SELECT a, b /* c */ FROM t"),
    ("SELECT a FROM t WHERE -- c\n x = 1 GROUP BY a", "SELECT a FROM t WHERE x /* c */ = 1 GROUP BY a"),
    ("SELECT 1 ; ; /* c */ ;", "SELECT 1 /* c */"),
])
def test_a_single_comment_on_an_unbuilt_token_moves(m, sql, written):
    assert m.parse_one(sql, read="postgres").sql("postgres") == written


# The formatter reads tokens it scanned itself, not those of a parse: it places every comment
# where a parse does, never taking the text for one without comments.
@pytest.mark.parametrize("sql", [sql for sql, _ in CLAUSE_WORD_COMMENTS])
def test_format_places_comments_as_a_parse_does(m, sql):
    assert m.format_sql(sql, "postgres") == m.parse_one(sql, read="postgres").sql("postgres", pretty=True)


@pytest.mark.parametrize("dialect", ["mysql", "tsql", "clickhouse", "hana", "presto", "bigquery", "oracle", "snowflake"])
@pytest.mark.parametrize("pretty", [False, True])
def test_comments_after_clause_words_are_kept_in_every_writer(m, dialect, pretty):
    for sql, _ in CLAUSE_WORD_COMMENTS:
        if dialect == "clickhouse" and sql.startswith("UPDATE"):
            continue  # ClickHouse changes rows with ALTER TABLE ... UPDATE
        written = m.parse_one(sql, read=dialect).sql(dialect, pretty=pretty)
        for comment in ("c", "d", "e"):
            if f"/* {comment} */" in sql or f"-- {comment}" in sql:
                assert f"/* {comment} */" in written, (sql, written)
        assert m.parse_one(written, read=dialect).sql(dialect, pretty=pretty) == written, (sql, written)


# AS after a tuple that is an operand of an operator names the whole item, not the tuple.
@pytest.mark.parametrize("dialect, sql, kind", [
    ("generic", "SELECT a + (r, s) AS k", "add"),
    ("starrocks", "SELECT a REGEXP (r, '') AS k", "regexp_like"),
    ("postgres", "SELECT NOT (r, s) AS k", "not"),
    ("generic", "SELECT (r, s) AS k", "tuple"),
])
def test_alias_after_a_tuple_operand_names_the_item(m, dialect, sql, kind):
    item = m.parse_one(sql, read=dialect).to_dict()["select"]["expressions"][0]
    assert item["alias"]["alias"]["name"] == "k"
    assert next(iter(item["alias"]["this"])) == kind


# Snowflake's DIRECTED before JOIN is the join's, with a side or without: the table before it
# keeps its own name, so a.x still names it. Not followed by JOIN, or in a dialect without the
# word, it is an alias.
@pytest.mark.parametrize("dialect, sql, alias, directed", [
    ("snowflake", "SELECT a.x FROM a DIRECTED JOIN b ON a.x = b.x", None, True),
    ("snowflake", "SELECT a.x FROM a RIGHT DIRECTED JOIN b ON a.x = b.x", None, True),
    ("generic", "SELECT a.x FROM a DIRECTED JOIN b ON a.x = b.x", None, True),
    ("snowflake", "SELECT a.x FROM a directed JOIN b ON TRUE", None, True),
    ("snowflake", "SELECT directed.x FROM a directed, b", "directed", None),
    ("postgres", "SELECT directed.x FROM a directed JOIN b ON TRUE", "directed", False),
])
def test_directed_before_join_belongs_to_the_join(m, dialect, sql, alias, directed):
    select = m.parse_one(sql, read=dialect).to_dict()["select"]
    table = select["from"]["expressions"][0]["table"]
    assert (table["alias"] or {}).get("name") == alias
    if directed is not None:
        assert select["joins"][0]["directed"] is directed
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == m.transpile(sql, read=dialect, write=dialect)[0]


# DIRECTED only fixes the join order, so a target without the word gets the join without it
# (the same rows) instead of a text it rejects; Snowflake and generic keep it.
@pytest.mark.parametrize("target, written", [
    ("postgres", "SELECT a.x FROM a JOIN b ON a.x = b.x LEFT JOIN c ON c.y = a.x"),
    ("duckdb", "SELECT a.x FROM a JOIN b ON a.x = b.x LEFT JOIN c ON c.y = a.x"),
    ("tsql", "SELECT a.x FROM a JOIN b ON a.x = b.x LEFT JOIN c ON c.y = a.x"),
    ("snowflake", "SELECT a.x FROM a DIRECTED JOIN b ON a.x = b.x LEFT DIRECTED JOIN c ON c.y = a.x"),
    ("generic", "SELECT a.x FROM a DIRECTED JOIN b ON a.x = b.x LEFT DIRECTED JOIN c ON c.y = a.x"),
])
def test_directed_join_written_only_where_read(m, target, written):
    sql = "SELECT a.x FROM a DIRECTED JOIN b ON a.x = b.x LEFT DIRECTED JOIN c ON c.y = a.x"
    assert m.transpile(sql, read="snowflake", write=target) == [written]
    assert len(m.parse(written, read=target)) == 1
