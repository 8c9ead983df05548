"""A node's fields read by name: every node inside a field, at any depth of its value, is a
node object that shares the tree; the rest is plain data."""


def test_nodes_inside_plain_field_values_are_node_objects(m):
    case = m.parse_one("SELECT CASE WHEN a THEN 1 ELSE 2 END").expressions[0]
    [[condition, result]] = case.arg("whens")
    assert (type(condition), type(result)) == (m.Column, m.Literal)
    assert condition.parent is None and condition.sql() == "a" and result.sql() == "1"
    assert case.args["whens"][0][0] == condition and case.args["else_"].sql() == "2"
    source = m.parse_one("SELECT a FROM t AS u").arg("from")
    assert isinstance(source, dict) and type(source["expressions"][0]) is m.Table
    assert list(source) == sorted(source)


def test_records_and_lists_stay_plain(m):
    column = m.parse_one("SELECT a /* c */ FROM t").expressions[0]
    name = column.arg("name")
    assert name["name"] == "a" and list(name) == sorted(name) and list(name["span"]) == sorted(name["span"])
    assert column.arg("trailing_comments") == ["/* c */"]
    assert m.parse_one("SELECT 1").arg("joins") == []


def test_text_of_fields(m):
    cast = m.parse_one("SELECT CAST(a AS INT)").expressions[0]
    assert cast.text("this") == "a"
    assert m.parse_one("SELECT t.a").expressions[0].text("table") == "t"
    assert m.parse_one("SELECT DISTINCT 1").text("distinct") == "true"
    assert m.parse_one("SELECT 1").text("expressions") == ""
