"""A column that no scope of its query holds (no FROM, or only a table function) is looked up
in the schema by its name alone: the one table holding it gives its type. The sanitizer build
once saw that lookup read the name of the table after it was freed."""

import pytest

import _trelvane_sql as m

SCHEMA = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}
INT = {"data_type": "int", "length": None}


def columns(tree):
    """Every column dict of an interchange tree, in pre-order."""
    out, stack = [], [tree]
    while stack:
        node = stack.pop()
        if isinstance(node, dict):
            if "column" in node and isinstance(node["column"], dict):
                out.append(node["column"])
            stack.extend(reversed(list(node.values())))
        elif isinstance(node, list):
            stack.extend(reversed(node))
    return out


@pytest.mark.parametrize("sql", ["CREATE VIEW v AS SELECT a", "SELECT 1 FROM f(a)"])
def test_annotation_types_the_column_from_its_one_table(sql):
    found = columns(m.annotate_types(sql, SCHEMA))
    assert [(c["name"]["name"], c.get("inferred_type")) for c in found] == [("a", INT)]


def test_lineage_and_outputs_read_through_the_lookup():
    node = m.lineage_with_schema("a", "SELECT a FROM f(a)", SCHEMA)
    assert (node["name"], [d["name"] for d in node["downstream"]]) == ("a", ["a"])
    with pytest.raises(m.ColumnResolutionError):
        m.lineage_with_schema("a", "SELECT 1 FROM f(a)", SCHEMA)
    assert m.output_columns_with_schema("SELECT 1 FROM f(a)", SCHEMA) == {
        "columns": [{"kind": "named", "name": "_col_0", "ordinal": 0}], "ordinalComplete": True}
    analysis = m.analyze_query("SELECT 1 FROM f(a)", {"schema": SCHEMA})
    assert [p["name"] for p in analysis["projections"]] == ["_col_0"] and analysis["relations"] == []


def test_a_column_two_tables_hold_stays_untyped():
    schema = {"tables": SCHEMA["tables"] + [{"name": "u", "columns": [{"name": "a", "type": "TEXT"}]}]}
    (column,) = columns(m.annotate_types("SELECT 1 FROM f(a)", schema))
    assert column.get("inferred_type") in (None, {"data_type": "unknown"})
