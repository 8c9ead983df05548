"""The six exception classes: hierarchy, identity, attributes, and how core errors map onto them."""

import pytest

NAMES = ["TrelvaneError", "ParseError", "GenerateError", "TranspileError", "ValidationError", "ColumnResolutionError"]


def test_registered_after_the_functions(m):
    all_ = m.__all__
    start = all_.index("version") + 1
    assert all_[start : start + 7] == NAMES + ["Expression"]


def test_hierarchy(m):
    assert m.TrelvaneError.__bases__ == (Exception,)
    for name in ["ParseError", "GenerateError", "TranspileError", "ValidationError"]:
        assert getattr(m, name).__bases__ == (m.TrelvaneError,)
    assert m.ColumnResolutionError.__bases__ == (m.TranspileError,)


@pytest.mark.parametrize("name", NAMES)
def test_class_identity(m, name):
    cls = getattr(m, name)
    assert cls.__name__ == name
    assert cls.__qualname__ == name
    assert cls.__module__ == "_trelvane_sql"
    assert cls.__doc__ is None


def test_classes_are_process_wide(m):
    import importlib.util
    import sys

    found = importlib.util.find_spec("_trelvane_sql")
    again = importlib.util.module_from_spec(found)
    found.loader.exec_module(again)
    assert again.ParseError is m.ParseError
    assert again is not sys.modules["_trelvane_sql"]


def test_parse_error_from_the_tokenizer(m):
    with pytest.raises(m.ParseError) as info:
        m.tokenize("SELECT 'x")
    error = info.value
    assert isinstance(error, m.TrelvaneError)
    assert error.args == ("Tokenization error at line 1, column 10: Unterminated string",)
    assert str(error) == error.args[0]


def test_a_trelvane_handler_catches_everything_raised(m):
    for sql in ["SELECT 'x", "SELECT \\", 'SELECT "x']:
        with pytest.raises(m.TrelvaneError):
            m.tokenize(sql)


def test_validation_error_is_usable_but_never_raised_by_argument_checks(m):
    with pytest.raises(m.ValidationError):
        raise m.ValidationError("x")
    with pytest.raises(ValueError) as info:
        m.tokenize("x", "unknown")
    assert not isinstance(info.value, m.TrelvaneError)


def test_parse_reports_exact_positions(m):
    parse = getattr(m, "parse", None)
    if parse is None:
        pytest.skip("parse is not built yet")
    with pytest.raises(m.ParseError) as info:
        parse("SELECT 1,\n  'abc")
    assert str(info.value) == "Tokenization error at line 2, column 7: Unterminated string"


def test_parse_one_statement_count(m):
    parse_one = getattr(m, "parse_one", None)
    if parse_one is None:
        pytest.skip("parse_one is not built yet")
    for sql, count in [("SELECT 1; SELECT 2", 2), ("", 0)]:
        with pytest.raises(m.ParseError) as info:
            parse_one(sql)
        assert str(info.value) == f"Expected 1 statement, found {count}"
