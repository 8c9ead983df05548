"""Calls by name come back as the node class of their function, not as a generic call."""

import pytest


@pytest.mark.parametrize(
    "sql, read, cls",
    [
        ("SELECT COUNT(x)", "generic", "Count"),
        ("SELECT LCASE(x)", "generic", "Lower"),
        ("SELECT LEN(s)", "generic", "Length"),
        ("SELECT ATAN(y, x)", "generic", "Atan2"),
        ("SELECT ARRAY_CONTAINS(a, 1)", "generic", "ArrayContains"),
        ("SELECT IIF(c, 1, 2)", "generic", "IfFunc"),
        ("SELECT TRYCAST(x AS INT)", "generic", "TryCast"),
        ("SELECT COUNT_IF(c)", "generic", "CountIf"),
        ("SELECT TIME_TO_TIME_STR(t)", "generic", "Cast"),
        ("SELECT HLL(*)", "generic", "AggregateFunction"),
        ("SELECT GREATEST(a, b)", "generic", "Function"),
        ("SELECT ROUND(x, 2)", "bigquery", "Round"),
        ("SELECT SAFE_DIVIDE(a, b)", "bigquery", "SafeDivide"),
    ],
)
def test_call_is_its_function_class(m, sql, read, cls):
    call = m.parse_one(sql, read=read).expressions[0]
    assert type(call) is getattr(m, cls)


def test_two_argument_length_stays_a_call_under_the_upper_name(m):
    call = m.parse_one("SELECT length(s, 'UTF8')").expressions[0]
    assert type(call) is m.Function
    assert call.to_dict()["function"]["name"] == "LENGTH"


def test_if_with_one_argument_is_a_parse_error(m):
    with pytest.raises(m.ParseError, match="IF function requires 2 or 3 arguments"):
        m.parse_one("SELECT IIF(c)")
