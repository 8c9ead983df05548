"""The module surface: version, registration order, and the node-kind classes."""


import pytest


def test_version(m):
    assert m.__version__ == "0.13.2"
    assert m.version() == "0.13.2"
    with pytest.raises(TypeError):
        m.version(1)


def test_dialects_list(m):
    names = m.dialects()
    assert len(names) == 36 and len(set(names)) == 36
    assert names[4:6] == ["datafusion", "databricks"]
    assert names[20] == "postgres"
    assert names == m.dialects() and names is not m.dialects()
    with pytest.raises(TypeError):
        m.dialects("x")


def test_all_lists_registrations_in_order(m):
    all_ = m.__all__
    assert all_[-1] == "__version__"
    e = all_.index("Expression")
    classes = all_[e + 1 : e + 1 + 932]
    assert all_[e + 1 + 932] == "ValidationResult"
    # Kind order, with CreateSynonym (kind 412) and CreateTask (kind 425) moved to the end.
    positions = {0: "Vertica", 7: "Star", 411: "CreateSequence", 412: "DropSequence", 423: "Execute", 424: "Raw",
                 929: "ReturnStmt", 930: "CreateSynonym", 931: "CreateTask"}
    assert {i: classes[i] for i in positions} == positions
    assert classes[-5:] == ["Whens", "NextValueFor", "ReturnStmt", "CreateSynonym", "CreateTask"]
    assert len(set(classes)) == 932
    for name in all_:
        assert hasattr(m, name)


@pytest.mark.parametrize(
    "name", ["Select", "JSONColumnDef", "NTile", "Ntile", "JSONSet", "JsonSet", "SHA1Digest", "Vertica", "ReturnStmt"]
)
def test_node_kind_class(m, name):
    cls = getattr(m, name)
    assert cls.__name__ == cls.__qualname__ == name
    assert cls.__module__ == "trelvane_sql"
    assert cls.__bases__ == (m.Expression,)
    assert cls.__mro__ == (cls, m.Expression, object)
    assert cls.__doc__ is None
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_distinct_classes_for_similar_names(m):
    assert m.NTile is not m.Ntile
    assert m.JSONSet is not m.JsonSet
    all_classes = [getattr(m, n) for n in m.__all__ if isinstance(getattr(m, n), type) and issubclass(getattr(m, n), m.Expression)]
    assert len(set(map(id, all_classes))) == 933  # Expression and the 932 kinds


def test_expression_class(m):
    assert m.Expression.__module__ == "trelvane_sql"
    assert m.Expression.__bases__ == (object,)
    assert m.Expression.__doc__ is None
    with pytest.raises(TypeError):
        m.Expression()

    class Custom(m.Expression):  # Expression may be subclassed
        pass

    m.Select.note = 1  # class objects are mutable
    assert m.Select.note == 1
    del m.Select.note
