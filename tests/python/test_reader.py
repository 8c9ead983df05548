"""Trees handed in as dicts: the conversion of Python values, the read errors as Python sees
them, and trees read back from `to_dict` generating the same SQL as the node objects."""

import pytest

PREFIX = "Failed to decode AST expression: "


@pytest.fixture
def generate(m):
    if not hasattr(m, "generate"):
        pytest.skip("generate is not in this build")
    return m.generate


def decode_error(m, generate, ast):
    with pytest.raises(m.GenerateError) as info:
        generate(ast)
    text = str(info.value)
    assert text.startswith(PREFIX)
    return text[len(PREFIX):]


def nested_parens(depth, leaf):
    root = node = {}
    for _ in range(depth):
        inner = {}
        node["paren"] = {"this": inner, "trailing_comments": []}
        node = inner
    node.update(leaf)
    return root


@pytest.mark.parametrize(
    "ast, message",
    [
        ({"null": 5}, "invalid type: integer `5`, expected unit struct Null"),
        ({"nope": None}, None),
        ({"literal": {"literal_type": "number"}}, "missing field `value`"),
        ({"literal": {"literal_type": "number", "value": 1.5}}, "invalid type: floating point `1.5`, expected a string"),
        ({"select": 1, "where": 2}, "invalid value: map, expected map with a single key"),
    ],
)
def test_read_errors_name_both_attempts(m, generate, ast, message):
    text = decode_error(m, generate, ast)
    second, _, first = text.partition("; original error: ")
    if message is None:
        assert first.startswith("unknown variant `nope`, expected one of `vertica`, `literal`")
    else:
        assert second == first == message


def test_older_shapes_are_read(m, generate):
    assert generate({"null": {}}) == generate({"null": None})
    assert generate({}) == generate({"null": None})
    assert generate({"not": {"this": {}}}) == ["NOT NULL"]
    assert generate({"not": {"this": {"is_null": [{"null": None}]}}}) == ["NOT NULL IS NULL"]


def test_keys_spelt_alike_are_refused(m, generate):
    class Key(str):
        def __hash__(self):
            return id(self)

        def __eq__(self, other):
            return self is other

    ast = {"literal": {"literal_type": "number", "value": "1", Key("value"): "2"}}
    assert decode_error(m, generate, ast) == "duplicate field `value`"


@pytest.mark.parametrize(
    "ast, message",
    [
        ({1: None}, "a dict key of type int cannot be read; keys are str"),
        ({"current_time": {"precision": 2**70}}, "an int out of the 64-bit range (-2**63 to 2**64-1) cannot be read"),
        ({"command": {"this": object()}}, "a value of type object cannot be read; expected None, bool, int, float, str, dict, list or tuple"),
    ],
)
def test_values_python_cannot_hand_over(m, generate, ast, message):
    assert decode_error(m, generate, ast) == message


def test_lone_surrogate_is_refused(m, generate):
    assert decode_error(m, generate, {"command": {"this": "\ud800"}}).startswith("a str that is not valid UTF-8: ")


def test_tuples_read_as_arrays(m, generate):
    assert generate({"literal": ("number", "1")}) == generate({"literal": ["number", "1"]})


def test_dict_that_contains_itself_fails_cleanly(m, generate):
    node = {"paren": {"trailing_comments": []}}
    node["paren"]["this"] = node
    assert decode_error(m, generate, node) == "a dict that contains itself cannot be read"
    items = []
    items.append({"tuple": {"expressions": items}})
    assert decode_error(m, generate, {"tuple": {"expressions": items}}) == "a list that contains itself cannot be read"


def test_shared_subtrees_are_not_cycles(m, generate):
    leaf = {"literal": {"literal_type": "number", "value": "1"}}
    assert generate({"tuple": {"expressions": [leaf, leaf]}}) == generate(
        {"tuple": {"expressions": [dict(leaf), dict(leaf)]}}
    )


def test_deep_dicts_do_not_exhaust_the_stack(m, generate):
    bad = nested_parens(200_000, {"null": 7})
    assert decode_error(m, generate, bad).startswith("invalid type: integer `7`, expected unit struct Null")


def test_list_items_name_their_own_failure(m, generate):
    with pytest.raises(m.GenerateError) as info:
        generate([{"null": None}, {"null": 3}])
    assert str(info.value).startswith("Failed to decode AST expression list item: invalid type: integer `3`")


QUERIES = [
    ("SELECT a, b + 1 AS c FROM t WHERE x > 2 ORDER BY a DESC LIMIT 3", "generic"),
    ("SELECT CAST(x AS VARCHAR(10)), INTERVAL '1' DAY FROM s.t AS u JOIN v ON u.id = v.id", "postgresql"),
    ("SELECT COUNT(*) FROM hits WHERE URL LIKE '%google%'", "clickhouse"),
    # values a tree keeps out of line while they are rare
    ("SELECT \"\"\"it's\"\"\", '''q''' FROM t", "bigquery"),
    ("SELECT x FROM t LATERAL VIEW EXPLODE(a) v AS x, y", "spark"),
    ("SELECT * FROM t AS u (a, b) JOIN (SELECT 1) AS s (c) ON u.a = s.c", "postgresql"),
    ("SELECT a FROM t WITH (NOLOCK) FOR XML AUTO", "tsql"),
    ("SELECT a FROM t PARTITION (p0, p1) FOR UPDATE", "mysql"),
]


@pytest.mark.parametrize("sql, dialect", QUERIES)
def test_to_dict_reads_back_to_the_same_tree(m, generate, sql, dialect):
    if not hasattr(m, "parse_one"):
        pytest.skip("parse_one is not in this build")
    try:
        node = m.parse_one(sql, dialect)
    except m.ParseError:
        pytest.skip("the parser does not read this query yet")
    assert generate(node.to_dict(), dialect) == generate(node, dialect)
