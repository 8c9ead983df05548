"""Which CTE a name finds: the body of a CTE sees the CTEs of the WITH where it is written (those
before it, or all of a recursive WITH) and those visible around that WITH, never the CTEs of the
place that reads it. Each case is checked through lineage, lineage_at, source_tables, query
analysis (projection upstream and the filter's column uses) and the OpenLineage column facet."""
import pytest

OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}

# (SQL whose only output column is `a` and whose filter reads it, the tables `a` comes from)
CASES = [
    pytest.param("WITH x AS (SELECT a FROM t1), y AS (SELECT a FROM x) "
                 "SELECT d.a FROM (WITH x AS (SELECT a FROM t2) SELECT a FROM y) AS d WHERE d.a > 0",
                 ["t1"], id="reader_with_shadows_the_name_y_reads"),
    pytest.param("WITH x AS (SELECT a FROM t1), y AS (SELECT a FROM x) "
                 "SELECT x.a FROM (SELECT a FROM y) AS x WHERE x.a > 0",
                 ["t1"], id="derived_table_named_like_the_cte_an_outer_cte_reads"),
    pytest.param("WITH x AS (SELECT a FROM t1), y AS (SELECT a FROM (WITH x AS (SELECT a FROM t2) "
                 "SELECT a FROM x) AS z) SELECT y.a FROM y WHERE y.a > 0",
                 ["t2"], id="nested_with_inside_a_cte_body_shadows"),
    pytest.param("WITH x AS (SELECT a FROM t1), y AS (SELECT a FROM x) SELECT d.a FROM "
                 "(WITH x AS (SELECT a FROM t2), z AS (SELECT a FROM y) SELECT a FROM z) AS d WHERE d.a > 0",
                 ["t1"], id="cte_of_the_inner_with_reads_an_outer_cte"),
    pytest.param("WITH x AS (SELECT a FROM t1) SELECT d.a FROM (WITH RECURSIVE x AS "
                 "(SELECT a FROM t2 UNION ALL SELECT a FROM x) SELECT a FROM x) AS d WHERE d.a > 0",
                 ["t2"], id="recursive_cte_reads_itself_not_the_outer_one"),
    pytest.param("WITH x AS (SELECT a FROM t1) SELECT d.a FROM "
                 "(WITH x AS (SELECT a FROM x) SELECT a FROM x) AS d WHERE d.a > 0",
                 ["t1"], id="cte_body_reads_the_outer_cte_of_its_name"),
    pytest.param("WITH y AS (SELECT a FROM x), x AS (SELECT a FROM t1) SELECT y.a FROM y WHERE y.a > 0",
                 ["x"], id="later_cte_of_the_same_with_is_not_seen"),
    pytest.param("WITH x AS (SELECT a FROM t1), y AS (SELECT a FROM x) SELECT d.a FROM "
                 "(WITH x AS (SELECT a FROM t2) SELECT (SELECT MAX(a) FROM y) AS a FROM x) AS d WHERE d.a > 0",
                 ["t1"], id="scalar_subquery_in_derived_table_with_its_own_x"),
]


def leaves(node):
    """The tables the leaves of a lineage tree name, in order, once each (a recursive CTE's
    self-reference ends in a leaf of kind cte, not a table)."""
    found, stack = [], [node]
    while stack:
        step = stack.pop()
        if not step["downstream"] and step.get("source_kind") == "table":
            table = step["name"].split(".")[0]
            if table not in found:
                found.append(table)
        stack.extend(reversed(step["downstream"]))
    return found


def upstream_tables(references):
    return sorted({reference["table"] for reference in references if reference["sourceKind"] == "table"})


@pytest.mark.parametrize("sql, tables", CASES)
def test_a_cte_sees_what_is_visible_where_it_is_written(m, sql, tables):
    assert sorted(m.source_tables("a", sql)) == tables
    assert sorted(leaves(m.lineage("a", sql))) == tables
    assert sorted(leaves(m.lineage_at(0, sql))) == tables

    analysis = m.analyze_query(sql)
    assert upstream_tables(analysis["projections"][0]["upstream"]) == tables
    filters = [use for use in analysis["columnUses"] if use["context"] == "filter"]
    assert [upstream_tables(use["references"]) for use in filters] == [tables]

    facet = m.openlineage_column_lineage(sql, OPENLINEAGE)["facet"]
    assert sorted(field["name"] for field in facet["fields"]["a"]["inputFields"]) == tables


# (SQL, input datasets, datasets of the input fields of `a`)
@pytest.mark.parametrize("sql, inputs, fields", [
    ("WITH y AS (SELECT a FROM x), x AS (SELECT a FROM t1) SELECT y.a FROM y", ["x", "t1"], ["x"]),
    ("SELECT a FROM (WITH x AS (SELECT a FROM t1) SELECT a FROM x) AS d UNION SELECT a FROM x", ["t1", "x"],
     ["t1", "x"]),
    ("WITH x AS (SELECT a FROM t1) SELECT d.a FROM (WITH x AS (SELECT a FROM x) SELECT a FROM x) AS d", ["t1"], ["t1"]),
    ("WITH RECURSIVE x AS (SELECT a FROM t1 UNION ALL SELECT a FROM x) SELECT a FROM x", ["t1"], ["t1"]),
    ("INSERT INTO o WITH x AS (SELECT a FROM t1) SELECT a FROM x", ["t1"], ["t1"]),
])
def test_a_table_named_like_a_cte_it_cannot_see_is_a_dataset(m, sql, inputs, fields):
    result = m.openlineage_column_lineage(sql, OPENLINEAGE)
    assert [dataset["name"] for dataset in result["inputs"]] == inputs
    assert sorted(field["name"] for field in result["facet"]["fields"]["a"]["inputFields"]) == fields


def test_a_name_is_a_table_in_one_scope_and_a_cte_in_another(m):
    # The body of y sees no CTE x (it comes later), so its x is the table; the main query's x is
    # the CTE, over t1, and its y reads the table x through y's body.
    sql = ("WITH y AS (SELECT a FROM x WHERE a > 1), x AS (SELECT a FROM t1 WHERE a > 2) "
           "SELECT y.a FROM y, x WHERE x.a > 3 AND y.a < x.a")
    uses = [(use["scopePath"], [reference["table"] for reference in use["references"]])
            for use in m.analyze_query(sql)["columnUses"]]
    assert uses == [("root", ["t1", "x", "t1"]), ("root.ctes[0]", ["x"]), ("root.ctes[1]", ["t1"])]
