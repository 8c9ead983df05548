"""OpenLineage from Python: column-lineage facets, datasets, job and run events, their errors and
option reading, and every event and facet checked against the published JSON Schemas."""

import copy
import dataclasses
import glob
import json
import os
import re
import sys
from collections.abc import Mapping

import jsonschema
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "fixtures"))
from tpch_schema import TPCH_SCHEMA  # noqa: E402

SCHEMAS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "openlineage")
TPCH = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch", "q*.sql")))

PRODUCER = "https://example.com/trelvane"
BASE = {"producer": PRODUCER, "datasetNamespace": "db", "outputDataset": {"namespace": "ns", "name": "out"}}
EVENT = {**BASE, "jobNamespace": "jobs", "jobName": "load", "eventTime": "2026-12-29T15:00:00Z",
         "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10", "eventType": "COMPLETE"}


# ---- the published schemas, resolved offline ----------------------------------------------

def _load_schemas():
    store = {}
    for path in glob.glob(os.path.join(SCHEMAS, "*.json")):
        with open(path) as f:
            schema = json.load(f)
        store[schema["$id"]] = schema
    return store


STORE = _load_schemas()
EVENT_SCHEMA_URL = "https://openlineage.io/spec/2-0-2/OpenLineage.json"

# RFC 3339 date-time (section 5.6); Debian has no checker package for the format.
RFC3339 = re.compile(r"^\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2})$")
FORMATS = copy.deepcopy(jsonschema.Draft202012Validator.FORMAT_CHECKER)
FORMATS.checks("date-time")(lambda text: not isinstance(text, str) or bool(RFC3339.match(text)))
assert {"uuid", "uri", "date-time"} <= set(FORMATS.checkers)


def validator(url, fragment=""):
    schema = STORE[url]
    if fragment:
        schema = {"$ref": url + fragment}
    resolver = jsonschema.RefResolver(url, STORE[url], store=STORE)
    return jsonschema.Draft202012Validator(schema, resolver=resolver, format_checker=FORMATS)


def facet_validator(url):
    name = url.rsplit("/", 1)[1].removesuffix(".json")
    return validator(url, "#/$defs/" + name)


def assert_valid_facets(datasets):
    for dataset in datasets:
        for facet in dataset.get("facets", {}).values():
            facet_validator(facet["_schemaURL"]).validate(facet)


def assert_valid_event(event):
    validator(EVENT_SCHEMA_URL).validate(event)
    for facet in event["job"]["facets"].values():
        facet_validator(facet["_schemaURL"]).validate(facet)
    assert_valid_facets(event["inputs"] + event["outputs"])


def test_the_validator_rejects_what_a_server_would(m):
    event = m.openlineage_run_event("SELECT a FROM t", EVENT)["event"]
    assert_valid_event(event)
    for key, bad in [("runId", "run-1"), ("eventTime", "yesterday"), ("producer", "not a uri")]:
        broken = copy.deepcopy(event)
        if key == "runId":
            broken["run"]["runId"] = bad
        else:
            broken[key] = bad
        with pytest.raises(jsonschema.ValidationError):
            validator(EVENT_SCHEMA_URL).validate(broken)
    facet = copy.deepcopy(event["outputs"][0]["facets"]["columnLineage"])
    del facet["fields"]["a"]["inputFields"]
    with pytest.raises(jsonschema.ValidationError):
        facet_validator(facet["_schemaURL"]).validate(facet)


# ---- the column lineage -------------------------------------------------------------------

def summary(result):
    """fields as {name: [(namespace, name, field, type, subtype), ...]}, inputs, outputs, codes."""
    fields = {name: [(f["namespace"], f["name"], f["field"], t["type"], t["subtype"])
                     for f in entry["inputFields"] for t in f["transformations"]]
              for name, entry in result["facet"]["fields"].items()}
    inputs = [(d["namespace"], d["name"]) for d in result["inputs"]]
    outputs = [(d["namespace"], d["name"]) for d in result["outputs"]]
    return fields, inputs, outputs, [w["code"] for w in result["warnings"]]


JOINED = {"tables": [{"name": "t", "columns": [{"name": "b"}, {"name": "k"}]},
                     {"name": "u", "columns": [{"name": "a"}, {"name": "k"}]}]}

EXAMPLES = [
    ("SELECT a FROM t", {}, {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]}, [("db", "t")], [("ns", "out")], []),
    ("INSERT INTO tgt (x, y) SELECT a, b FROM src", {},
     {"x": [("db", "src", "a", "DIRECT", "IDENTITY")], "y": [("db", "src", "b", "DIRECT", "IDENTITY")]},
     [("db", "src")], [("db", "tgt")], []),
    ("CREATE TABLE c (x INT) AS SELECT a FROM s", {}, {"x": [("db", "s", "a", "DIRECT", "IDENTITY")]},
     [("db", "s")], [("db", "c")], []),
    ("SELECT a INTO newt FROM s", {}, {"a": [("db", "s", "a", "DIRECT", "IDENTITY")]}, [("db", "s")], [("db", "newt")], []),
    ("PREPARE p AS SELECT a FROM t", {"dialect": "postgresql"}, {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]},
     [("db", "t")], [("ns", "out")], []),
    # traced by its position: the name "_0" names no output the lineage could find
    ("SELECT a + 1 FROM t", {}, {"_0": [("db", "t", "a", "DIRECT", "TRANSFORMATION")]}, [("db", "t")], [("ns", "out")], []),
    ("INSERT INTO tgt (x) SELECT a * 2 FROM t", {}, {"x": [("db", "t", "a", "DIRECT", "TRANSFORMATION")]},
     [("db", "t")], [("db", "tgt")], []),
    ("SELECT a, b AS c, 1, x.y FROM t x", {},
     {"_2": [], "a": [("db", "t", "a", "DIRECT", "IDENTITY")], "c": [("db", "t", "b", "DIRECT", "IDENTITY")],
      "y": [("db", "t", "y", "DIRECT", "IDENTITY")]},
     [("db", "t")], [("ns", "out")], ["W_EMPTY_FIELD_LINEAGE"]),
    # traced by position: the name is ambiguous to the lineage
    ("SELECT a, a FROM t", {}, {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]}, [("db", "t")], [("ns", "out")],
     ["W_DUPLICATE_OUTPUT_FIELD"]),
    ("SELECT a AS x, b AS x FROM t", {}, {"x": [("db", "t", "b", "DIRECT", "IDENTITY")]}, [("db", "t")], [("ns", "out")],
     ["W_DUPLICATE_OUTPUT_FIELD"]),
    ("SELECT * FROM t", {}, {}, [("db", "t")], [("ns", "out")], ["W_STAR_WITHOUT_SCHEMA"]),
    # a star before it shifts the positions: the name is all there is, and it names nothing
    ("SELECT *, a + 1 FROM t", {}, {"_1": []}, [("db", "t")], [("ns", "out")],
     ["W_STAR_WITHOUT_SCHEMA", "W_UNRESOLVED_OUTPUT_FIELD"]),
    ("INSERT INTO tgt (x) SELECT a, b FROM s", {},
     {"a": [("db", "s", "a", "DIRECT", "IDENTITY")], "b": [("db", "s", "b", "DIRECT", "IDENTITY")]},
     [("db", "s")], [("db", "tgt")], ["W_OUTPUT_COLUMN_COUNT_MISMATCH"]),
    ("SELECT a FROM t1 EXCEPT SELECT a FROM t2", {},
     {"a": [("db", "t1", "a", "DIRECT", "TRANSFORMATION"), ("db", "t2", "a", "INDIRECT", "FILTER")]},
     [("db", "t1"), ("db", "t2")], [("ns", "out")], []),
    ("SELECT a FROM t1 UNION SELECT b FROM t2", {},
     {"a": [("db", "t1", "a", "DIRECT", "TRANSFORMATION"), ("db", "t2", "b", "DIRECT", "TRANSFORMATION")]},
     [("db", "t1"), ("db", "t2")], [("ns", "out")], []),
    ("SELECT a FROM t INTERSECT SELECT a FROM t", {},
     {"a": [("db", "t", "a", "DIRECT", "IDENTITY"), ("db", "t", "a", "INDIRECT", "FILTER")]},
     [("db", "t")], [("ns", "out")], []),
    ("SELECT SUM(x) AS total, UPPER(a) AS a, a + b AS s, t.a AS b2 FROM t GROUP BY a", {},
     {"a": [("db", "t", "a", "DIRECT", "TRANSFORMATION")], "b2": [("db", "t", "a", "DIRECT", "IDENTITY")],
      "s": [("db", "t", "a", "DIRECT", "TRANSFORMATION"), ("db", "t", "b", "DIRECT", "TRANSFORMATION")],
      "total": [("db", "t", "x", "DIRECT", "AGGREGATION")]},
     [("db", "t")], [("ns", "out")], []),
    ("SELECT (SELECT MAX(b) FROM u) AS m2 FROM t", {}, {"m2": [("db", "u", "b", "DIRECT", "AGGREGATION")]},
     [("db", "u"), ("db", "t")], [("ns", "out")], []),
    ("WITH c AS (SELECT a FROM t) SELECT a FROM C", {"dialect": "postgres"},
     {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]}, [("db", "t")], [("ns", "out")], []),
    # the WITH clause of the INSERT belongs to its query: c is no dataset
    ("WITH c AS (SELECT a FROM t) INSERT INTO x SELECT a FROM c", {}, {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]},
     [("db", "t")], [("db", "x")], []),
    # a CTE the lineage does not see is no dataset in the fields either
    ("WITH c AS (SELECT a FROM t) INSERT INTO x WITH d AS (SELECT a FROM c) SELECT a FROM d", {}, {"a": []},
     [("db", "t")], [("db", "x")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    ("INSERT INTO t SELECT a FROM t", {}, {"a": [("db", "t", "a", "DIRECT", "IDENTITY")]}, [], [("db", "t")], []),
    # the same name in another schema is another dataset: an input like any other
    ("INSERT INTO t SELECT a FROM other.t", {}, {"a": [("db", "other.t", "a", "DIRECT", "IDENTITY")]},
     [("db", "other.t")], [("db", "t")], []),
    ("INSERT INTO t SELECT a FROM t", {"datasetMappings": {"t": {"namespace": "lake", "name": "t"}}},
     {"a": [("lake", "t", "a", "DIRECT", "IDENTITY")]}, [], [("lake", "t")], []),
    ("INSERT INTO db.orders SELECT a FROM orders",
     {"datasetMappings": {"db.orders": {"namespace": "warehouse", "name": "sales.orders"}}},
     {"a": [("db", "orders", "a", "DIRECT", "IDENTITY")]}, [("db", "orders")], [("warehouse", "sales.orders")], []),
    ("SELECT t1.a, t2.a AS b FROM t1 JOIN t2 ON t1.k = t2.k",
     {"datasetMappings": {"t1": {"namespace": "n", "name": "same"}, "t2": {"namespace": "n", "name": "same"}}},
     {"a": [("n", "same", "a", "DIRECT", "IDENTITY")], "b": [("n", "same", "a", "DIRECT", "IDENTITY")]},
     [("n", "same")], [("ns", "out")], []),
    ("SELECT a FROM t", {"datasetNamespace": ""}, {"a": [("", "t", "a", "DIRECT", "IDENTITY")]}, [("", "t")],
     [("ns", "out")], []),
    ("INSERT INTO t SELECT 1 AS a FROM s", {"datasetNamespace": None, "datasetMappings": {"t": {"namespace": "ns", "name": "t"}}},
     {"a": []}, [], [("ns", "t")], ["W_UNRESOLVED_DATASET", "W_EMPTY_FIELD_LINEAGE"]),
    ("SELECT n FROM UNNEST([1, 2]) AS n", {"dialect": "bigquery"}, {"n": []}, [], [("ns", "out")], []),
    # columns the tracer cannot follow name no dataset: an unknown qualifier, an ambiguous name
    ("SELECT x.a FROM t", {}, {"a": []}, [("db", "t")], [("ns", "out")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    ("SELECT t.b + a AS s FROM t JOIN u ON t.k = u.k", {}, {"s": [("db", "t", "b", "DIRECT", "TRANSFORMATION")]},
     [("db", "t"), ("db", "u")], [("ns", "out")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    # a CTE whose star the lineage cannot see into is no dataset
    ("WITH c AS (SELECT * FROM t JOIN u ON t.a = u.c) SELECT b FROM c", {}, {"b": []}, [("db", "t"), ("db", "u")],
     [("ns", "out")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    # the schema tells that star's columns
    ("WITH c AS (SELECT * FROM t JOIN u ON t.a = u.c) SELECT b, c FROM c", {"schema": {"tables": [
        {"name": "t", "columns": [{"name": "a"}, {"name": "b"}]}, {"name": "u", "columns": [{"name": "c"}]}]}},
     {"b": [("db", "t", "b", "DIRECT", "IDENTITY")], "c": [("db", "u", "c", "DIRECT", "IDENTITY")]},
     [("db", "t"), ("db", "u")], [("ns", "out")], []),
    # the schema tells which table an unqualified column of a join reads
    ("SELECT t.b + a AS s FROM t JOIN u ON t.k = u.k", {"schema": JOINED},
     {"s": [("db", "t", "b", "DIRECT", "TRANSFORMATION"), ("db", "u", "a", "DIRECT", "TRANSFORMATION")]},
     [("db", "t"), ("db", "u")], [("ns", "out")], []),
    # a qualified table named like a visible CTE is the table, an input beside the CTE's own
    ("WITH u AS (SELECT x AS y FROM c) SELECT u.y FROM db.u", {}, {"y": [("db", "db.u", "y", "DIRECT", "IDENTITY")]},
     [("db", "db.u"), ("db", "c")], [("ns", "out")], []),
    # fields over the FROM's own tables: each table by its written parts, each column once; a
    # field reading nothing has an empty lineage, and a table named like a CTE is the CTE
    ("SELECT x.a + x.a AS s, y.b FROM cat.db.t AS x JOIN u AS y ON x.k = y.k", {},
     {"b": [("db", "u", "b", "DIRECT", "IDENTITY")], "s": [("db", "cat.db.t", "a", "DIRECT", "TRANSFORMATION")]},
     [("db", "cat.db.t"), ("db", "u")], [("ns", "out")], []),
    # a lambda parameter is no field of the table, with or without the schema; a column named
    # like it outside the lambda is one
    ("SELECT arrayMap(x -> x + 1, arr) AS y FROM t", {"dialect": "clickhouse"},
     {"y": [("db", "t", "arr", "DIRECT", "TRANSFORMATION")]}, [("db", "t")], [("ns", "out")], []),
    ("SELECT TRANSFORM(arr, x -> x + 1) AS y FROM t", {"dialect": "spark", "schema": {"tables": [
        {"name": "t", "columns": [{"name": "arr"}, {"name": "x"}]}]}},
     {"y": [("db", "t", "arr", "DIRECT", "TRANSFORMATION")]}, [("db", "t")], [("ns", "out")], []),
    ("SELECT list_transform(arr, x -> x + k) AS y, x FROM t", {"dialect": "duckdb"},
     {"x": [("db", "t", "x", "DIRECT", "IDENTITY")],
      "y": [("db", "t", "arr", "DIRECT", "TRANSFORMATION"), ("db", "t", "k", "DIRECT", "TRANSFORMATION")]},
     [("db", "t")], [("ns", "out")], []),
    ("SELECT COUNT(*) AS n, 1 AS one FROM t", {}, {"n": [], "one": []}, [("db", "t")], [("ns", "out")],
     ["W_EMPTY_FIELD_LINEAGE", "W_EMPTY_FIELD_LINEAGE"]),
    # a constant read through a CTE reads no column, as it would in the query itself
    ("WITH t AS (SELECT 1 AS a) SELECT t.a FROM t", {}, {"a": []}, [], [("ns", "out")], ["W_EMPTY_FIELD_LINEAGE"]),
    ("SELECT t.a, c.a AS ca FROM t, (SELECT a FROM u) AS c", {},
     {"a": [("db", "t", "a", "DIRECT", "IDENTITY")], "ca": [("db", "u", "a", "DIRECT", "IDENTITY")]},
     [("db", "t"), ("db", "u")], [("ns", "out")], []),
    # a CTE's body sees the CTEs before it, all of them in a recursive WITH, and a WITH inside
    # a derived table is seen only there
    ("WITH a1 AS (SELECT x FROM b1), b1 AS (SELECT x FROM t) SELECT x FROM a1", {},
     {"x": [("db", "b1", "x", "DIRECT", "IDENTITY")]}, [("db", "b1"), ("db", "t")], [("ns", "out")], []),
    ("WITH RECURSIVE a1 AS (SELECT x FROM b1), b1 AS (SELECT x FROM t) SELECT x FROM a1", {}, {"x": []},
     [("db", "t")], [("ns", "out")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    ("WITH a1 AS (SELECT x FROM t) SELECT x FROM (WITH b1 AS (SELECT x FROM a1) SELECT x FROM b1) AS d JOIN b1 ON TRUE",
     {}, {"x": []}, [("db", "b1"), ("db", "t")], [("ns", "out")], ["W_UNRESOLVED_OUTPUT_FIELD"]),
    # nested WITHs ending together: what follows them sees neither
    ("SELECT d.x FROM d JOIN (WITH a1 AS (WITH b1 AS (SELECT x FROM t) SELECT x FROM b1) SELECT x FROM a1) AS e ON TRUE "
     "JOIN b1 ON TRUE JOIN a1 ON TRUE", {}, {"x": [("db", "d", "x", "DIRECT", "IDENTITY")]},
     [("db", "d"), ("db", "t"), ("db", "b1"), ("db", "a1")], [("ns", "out")], []),
    ("WITH a1 AS (WITH b1 AS (SELECT x FROM t) SELECT x FROM b1) SELECT a1.x FROM a1 JOIN b1 ON TRUE "
     "WHERE EXISTS (SELECT 1 FROM a1 JOIN b1 ON TRUE)", {}, {"x": [("db", "t", "x", "DIRECT", "IDENTITY")]},
     [("db", "b1"), ("db", "t")], [("ns", "out")], []),
    # a qualification that fails leaves each field unresolved, with its warning
    ("SELECT b FROM t GROUP BY 5", {"schema": JOINED}, {"b": []}, [("db", "t")], [("ns", "out")],
     ["W_UNRESOLVED_OUTPUT_FIELD"]),
    # a table named by IDENTIFIER('...') is the table its string names; by a parameter, none
    ("INSERT INTO IDENTIFIER('db.tgt') (x) SELECT a FROM IDENTIFIER('src')", {"dialect": "snowflake"},
     {"x": [("db", "src", "a", "DIRECT", "IDENTITY")]}, [("db", "src")], [("db", "db.tgt")], []),
    ("SELECT v.a FROM IDENTIFIER(:t) AS v", {"dialect": "databricks"}, {"a": []}, [], [("ns", "out")],
     ["W_UNRESOLVED_TABLE_NAME", "W_UNRESOLVED_OUTPUT_FIELD"]),
]


@pytest.mark.parametrize("sql, extra, fields, inputs, outputs, codes", EXAMPLES)
def test_examples(m, sql, extra, fields, inputs, outputs, codes):
    result = m.openlineage_column_lineage(sql, {**BASE, **extra})
    assert summary(result) == (fields, inputs, outputs, codes)
    assert_valid_facets(result["outputs"])
    facet_validator(result["facet"]["_schemaURL"]).validate(result["facet"])
    event = m.openlineage_run_event(sql, {**EVENT, **extra})["event"]
    assert_valid_event(event)
    assert [(d["namespace"], d["name"]) for d in event["inputs"]] == inputs


# Statements with expression subqueries whose first fields are read without a trace and a later
# one is traced (a nested query in its projection, an ambiguous name, a derived table inside a
# derived table): every field, description and warning comes once, as if each scope had been
# there from the first field.
TRACED_AFTER_READS = [
    ("SELECT a, t.b, (SELECT MAX(c) FROM u) AS m FROM t WHERE EXISTS (SELECT 1 FROM v WHERE v.k = t.k)",
     {"a": [("t", "a", "IDENTITY", "a")], "b": [("t", "b", "IDENTITY", "t.b")],
      "m": [("u", "c", "AGGREGATION", "(SELECT MAX(c) FROM u) AS m")]}, "out", []),
    ("SELECT a, a, d.x, (SELECT MAX(c) FROM u) AS m FROM t, (SELECT x, x AS a FROM (SELECT x FROM w) AS e) AS d",
     {"a": [], "x": [("w", "x", "IDENTITY", "d.x")], "m": [("u", "c", "AGGREGATION", "(SELECT MAX(c) FROM u) AS m")]},
     "out", ["W_UNRESOLVED_OUTPUT_FIELD", "W_DUPLICATE_OUTPUT_FIELD", "W_UNRESOLVED_OUTPUT_FIELD"]),
    ("INSERT INTO tgt (p) SELECT t.a, t.a, d.x FROM t, (SELECT x FROM (SELECT x FROM w) AS e) AS d "
     "WHERE t.k IN (SELECT k FROM v)",
     {"a": [("t", "a", "IDENTITY", "t.a")], "x": [("w", "x", "IDENTITY", "d.x")]}, "tgt",
     ["W_OUTPUT_COLUMN_COUNT_MISMATCH", "W_DUPLICATE_OUTPUT_FIELD"]),
]


@pytest.mark.parametrize("sql, fields, output, codes", TRACED_AFTER_READS)
def test_fields_traced_after_fields_read(m, sql, fields, output, codes):
    result = m.openlineage_column_lineage(sql, BASE)
    seen = {name: [(f["name"], f["field"], t["subtype"], t["description"])
                   for f in entry["inputFields"] for t in f["transformations"]]
            for name, entry in result["facet"]["fields"].items()}
    assert (seen, result["outputs"][0]["name"], [w["code"] for w in result["warnings"]]) == (fields, output, codes)
    event = m.openlineage_run_event(sql, EVENT)["event"]
    assert_valid_event(event)
    assert event["outputs"][0]["facets"]["columnLineage"]["fields"] == result["outputs"][0]["facets"]["columnLineage"]["fields"]


# (statement, the output field's input columns, or None where the qualification fails): past the
# projections a bare column is left as the schema reads it, but an unknown qualifier there, in a
# query nested there, or a GROUP BY position out of range still fails the statement's qualification
CLAUSES_PAST_THE_PROJECTIONS = [
    ("SELECT a FROM t WHERE zz.b = 1", None),
    ("SELECT a FROM t ORDER BY zz.b", None),
    ("SELECT a FROM t GROUP BY a HAVING MAX(zz.b) > 1", None),
    ("SELECT t.a FROM t JOIN u ON zz.a = t.a", None),
    ("SELECT a FROM t WHERE b IN (SELECT zz.c FROM u)", None),
    ("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE c IN (SELECT a FROM t AS v ORDER BY zz.b))", None),
    ("SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.c = t.b)", [("t", "a")]),
    ("SELECT a FROM t GROUP BY 5", None),
    ("SELECT a AS x FROM t WHERE missing = 1 ORDER BY x, b", [("t", "a")]),
    ("SELECT t.a FROM t JOIN u ON a = u.c WHERE c > (SELECT MAX(b) FROM t)", [("t", "a")]),
    ("SELECT (SELECT MAX(c) FROM u WHERE b = u.a) AS x FROM t WHERE b > 0", [("u", "c")]),
]


@pytest.mark.parametrize("sql, columns", CLAUSES_PAST_THE_PROJECTIONS)
def test_clauses_past_the_projections_with_the_schema(m, sql, columns):
    schema = {"tables": [{"name": "t", "columns": [{"name": "a"}, {"name": "b"}]},
                         {"name": "u", "columns": [{"name": "a"}, {"name": "c"}]}]}
    result = m.openlineage_column_lineage(sql, {**BASE, "schema": schema})
    (entry,) = result["facet"]["fields"].values()
    messages = [w["message"] for w in result["warnings"]]
    if columns is None:
        assert entry["inputFields"] == [] and len(messages) == 1
        assert "Lineage qualification failed with schema: " in messages[0]
    else:
        assert sorted((f["name"], f["field"]) for f in entry["inputFields"]) == columns and messages == []


def test_each_call_reads_its_own_schema(m):
    # one schema's index serves the calls that bring that schema again: another schema, or the
    # same tables in another dialect, is indexed anew
    def fields(schema, dialect="generic"):
        options = {**BASE, "schema": {"tables": schema}, "dialect": dialect}
        result = m.openlineage_column_lineage("SELECT * FROM t", options)
        return sorted(result["facet"]["fields"])
    first = [{"name": "t", "columns": [{"name": "a"}, {"name": "b"}]}]
    other = [{"name": "t", "columns": [{"name": "c"}]}]
    upper = [{"name": "t", "columns": [{"name": "A"}]}]
    assert fields(first) == ["a", "b"]
    assert fields(first) == ["a", "b"]
    assert fields(other) == ["c"]
    assert fields(first) == ["a", "b"]
    assert fields(upper) == ["a"]
    assert fields(upper, "snowflake") == ["A"]


def test_result_forms(m):
    result = m.openlineage_column_lineage("SELECT b, a FROM t", BASE)
    assert list(result) == ["facet", "inputs", "outputs", "warnings"]
    assert list(result["facet"]) == ["_producer", "_schemaURL", "fields"]
    assert list(result["facet"]["fields"]) == ["a", "b"]
    field = result["facet"]["fields"]["a"]["inputFields"][0]
    assert list(field) == ["namespace", "name", "field", "transformations"]
    assert field["transformations"] == [{"type": "DIRECT", "subtype": "IDENTITY", "description": "a", "masking": False}]
    assert result["inputs"] == [{"namespace": "db", "name": "t"}]
    output = result["outputs"][0]
    assert list(output) == ["namespace", "name", "facets"] and list(output["facets"]) == ["columnLineage"]
    facet = output["facets"]["columnLineage"]
    assert facet["fields"] == {k: {"inputFields": [dict(sorted(f.items())) for f in v["inputFields"]]}
                               for k, v in result["facet"]["fields"].items()}
    assert list(facet["fields"]["a"]["inputFields"][0]) == ["field", "name", "namespace", "transformations"]
    assert result["warnings"] == []
    # the producer as given; the description is the projection's text, alias included
    spaced = m.openlineage_column_lineage("SELECT t.a AS b FROM t", {**BASE, "producer": " p "})
    assert spaced["facet"]["_producer"] == " p "
    assert spaced["facet"]["fields"]["b"]["inputFields"][0]["transformations"][0]["description"] == "t.a AS b"


def test_input_fields_are_ordered_by_dataset_then_field(m):
    mappings = {"t": {"namespace": "b_ns", "name": "t"}, "u": {"namespace": "a_ns", "name": "u"}}
    result = m.openlineage_column_lineage("SELECT t.z + u.y AS s FROM t JOIN u ON t.k = u.k",
                                          {**BASE, "datasetMappings": mappings})
    keys = [(f["namespace"], f["name"], f["field"]) for f in result["facet"]["fields"]["s"]["inputFields"]]
    assert keys == [("a_ns", "u", "y"), ("b_ns", "t", "z")]


def test_warning_texts(m):
    cases = [
        ("SELECT * FROM t", {}, "SELECT * cannot be expanded into OpenLineage column lineage without schema metadata"),
        ("SELECT a, a FROM t", {}, "Duplicate output field 'a' was merged in the OpenLineage fields map"),
        ("INSERT INTO tgt (x) SELECT a, b FROM s", {}, "Target column count (1) does not match projected column count (2)"),
        ("SELECT 1 AS one FROM t", {}, "No input fields were found for output field 'one'"),
        ("SELECT 1 AS a FROM s", {"datasetNamespace": None},
         "Could not map input table 's': Parse error at line 0, column 0: "
         "Missing datasetNamespace or explicit dataset mapping for table 's'"),
        ("SELECT *, a + 1 FROM t", {}, "Could not resolve lineage for output field '_1': Cannot resolve column '_1': "
         "indeterminate because an output wildcard could not be expanded"),
        ("SELECT t.b + a AS s FROM t JOIN u ON t.k = u.k", {},
         "Could not resolve lineage for output field 's': no source table found for 'a'"),
        ("SELECT * FROM missing", {"schema": TPCH_SCHEMA}, "Could not expand SELECT * for table 'missing': Table not found: missing"),
        ("SELECT b FROM t GROUP BY 5", {"schema": JOINED},
         "Could not resolve lineage for output field 'b': Internal error: Lineage qualification failed with schema: "
         "Unknown output column: 5"),
    ]
    for sql, extra, message in cases:
        assert message in [w["message"] for w in m.openlineage_column_lineage(sql, {**BASE, **extra})["warnings"]], sql


SCHEMA = {"tables": [
    {"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "b", "type": "TEXT"}]},
    {"name": "u", "columns": [{"name": "c"}]},
    {"name": "orders", "schema": "sales", "columns": [{"name": "id", "type": "BIGINT"}, {"name": "note"}]},
]}


def test_schema_expands_stars_and_describes_the_output(m):
    options = {**BASE, "schema": SCHEMA}
    cases = [
        ("SELECT * FROM t JOIN u ON t.a = u.c", ["a", "b", "c"]),
        ("SELECT u.* FROM t JOIN u ON t.a = u.c", ["c"]),
        ("SELECT x.* FROM t AS x", ["a", "b"]),
        ("SELECT *, a FROM t", ["a", "b"]),
        ("SELECT * FROM (SELECT 1 AS one) d", ["one"]),
    ]
    for sql, names in cases:
        result = m.openlineage_column_lineage(sql, options)
        assert sorted(result["facet"]["fields"]) == sorted(set(names)), sql
    star = m.openlineage_column_lineage("SELECT * FROM t", options)["facet"]["fields"]["b"]["inputFields"]
    assert star == [{"namespace": "db", "name": "t", "field": "b", "transformations": [
        {"type": "DIRECT", "subtype": "IDENTITY", "description": "SELECT b", "masking": False}]}]
    # the schema facet of a known output table; a column without type has no "type"
    for target in ["sales.orders", "orders"]:
        result = m.openlineage_column_lineage(f"INSERT INTO {target} SELECT a, b FROM t", options)
        schema_facet = result["outputs"][0]["facets"]["schema"]
        assert schema_facet["fields"] == [{"name": "id", "ordinal_position": 1, "type": "BIGINT"},
                                          {"name": "note", "ordinal_position": 2}]
        assert list(result["outputs"][0]["facets"]) == ["columnLineage", "schema"]
        assert_valid_facets(result["outputs"])
    unknown = m.openlineage_column_lineage("INSERT INTO other SELECT a FROM t", options)
    assert list(unknown["outputs"][0]["facets"]) == ["columnLineage"]


# ---- failures -----------------------------------------------------------------------------

def parse_message(text):
    return f"Parse error at line 0, column 0: {text}"


FAILURES = [
    ("openlineage_column_lineage", "SELECT 1", {}, "ParseError", parse_message("Missing required option: producer")),
    ("openlineage_column_lineage", "SELECT 1", {"producer": "   "}, "ParseError", parse_message("Missing required option: producer")),
    ("openlineage_job_event", "SELECT 1", {}, "ParseError", parse_message("Missing required option: jobNamespace")),
    ("openlineage_job_event", "SELECT 1", {"jobNamespace": "j"}, "ParseError", parse_message("Missing required option: jobName")),
    ("openlineage_job_event", "SELECT 1", {"jobNamespace": "j", "jobName": "   "}, "ParseError",
     parse_message("Missing required option: jobName")),
    ("openlineage_job_event", "SELECT 1", {"jobNamespace": "j", "jobName": "n"}, "ParseError",
     parse_message("Missing required option: eventTime")),
    ("openlineage_run_event", "SELECT 1", {"jobNamespace": "j", "jobName": "n", "eventTime": "t"}, "ParseError",
     parse_message("Missing required option: runId")),
    ("openlineage_run_event", "SELECT 1", {"jobNamespace": "j", "jobName": "n", "eventTime": "t", "runId": "r"},
     "ParseError", parse_message("Missing required option: eventType")),
    ("openlineage_run_event", "SELECT 1", {"jobNamespace": "j", "jobName": "n", "eventTime": "t", "runId": "r",
                                           "eventType": "START"}, "ParseError", parse_message("Missing required option: producer")),
    ("openlineage_column_lineage", "SELECT 1; SELECT 2", BASE, "ParseError",
     parse_message("OpenLineage generation expects exactly one statement, found 2")),
    ("openlineage_column_lineage", "", BASE, "ParseError",
     parse_message("OpenLineage generation expects exactly one statement, found 0")),
    ("openlineage_column_lineage", "SELECT a FROM t", {"producer": "p"}, "ParseError",
     parse_message("OpenLineage outputDataset is required for SELECT statements without SELECT INTO")),
    ("openlineage_column_lineage", "SELECT a FROM t UNION SELECT b FROM u", {"producer": "p"}, "ParseError",
     parse_message("OpenLineage outputDataset is required for set-operation queries")),
    ("openlineage_column_lineage", "UPDATE t SET a = 1", BASE, "TranspileError",
     "Unsupported: OpenLineage generation for update is not supported in generic"),
    ("openlineage_column_lineage", "UPDATE t SET a = 1", {**BASE, "dialect": "postgres"}, "TranspileError",
     "Unsupported: OpenLineage generation for update is not supported in postgresql"),
    ("openlineage_column_lineage", "INSERT INTO tgt VALUES (1)", BASE, "TranspileError",
     "Unsupported: OpenLineage column lineage for INSERT without query is not supported in generic"),
    ("openlineage_column_lineage", "CREATE TABLE c (x INT)", BASE, "TranspileError",
     "Unsupported: OpenLineage column lineage for CREATE TABLE without AS SELECT is not supported in generic"),
    ("openlineage_column_lineage", "INSERT INTO t SELECT a FROM s",
     {"producer": "p", "datasetMappings": {"t": {"namespace": "ns", "name": "t"}}}, "ParseError",
     parse_message("Missing datasetNamespace or explicit dataset mapping for table 's'")),
    ("openlineage_column_lineage", "SELECT a FROM", BASE, "ParseError", None),
]


@pytest.mark.parametrize("function, sql, options, exception, message", FAILURES)
def test_failures(m, function, sql, options, exception, message):
    with pytest.raises(getattr(m, exception)) as raised:
        getattr(m, function)(sql, options)
    if message is not None:
        assert str(raised.value) == message


class _OtherHash(str):
    # equal to its text but hashed apart, so a dict holds it beside that text
    def __hash__(self):
        return 1


class OneKeyMapping(Mapping):
    def __init__(self, data):
        self.data = data

    def __getitem__(self, key):
        return self.data[key]

    def __iter__(self):
        return iter(self.data)

    def __len__(self):
        return len(self.data)


def invalid(text):
    return f"Invalid OpenLineage options object: {text}"


OPTION_ERRORS = [
    (None, "unexpected type: 'None' is not an instance of 'Mapping'"),
    ([], "unexpected type: 'list' object is not an instance of 'Mapping'"),
    ("x", "unexpected type: 'str' object is not an instance of 'Mapping'"),
    ({1: "x"}, "dict keys must have type str"),
    ({"dialect": "foo"}, "Parse error at line 0, column 0: Unknown dialect: foo"),
    ({"dialect": None}, "unexpected type: 'None' is not an instance of 'str'"),
    ({"producer": None}, "unexpected type: 'None' is not an instance of 'str'"),
    ({"producer": 3}, "unexpected type: 'int' object is not an instance of 'str'"),
    ({"jobName": 3}, "unexpected type: 'int' object is not an instance of 'str'"),
    ({"datasetMappings": None}, "unexpected type: 'None' is not an instance of 'Mapping'"),
    ({"datasetMappings": {1: {"namespace": "a", "name": "b"}}}, "unexpected type: 'int' object is not an instance of 'str'"),
    ({"datasetMappings": {"t": {"name": "b"}}}, "missing field `namespace`"),
    ({"outputDataset": {"namespace": "n"}}, "missing field `name`"),
    ({"outputDataset": {"namespace": None, "name": "x"}}, "unexpected type: 'None' is not an instance of 'str'"),
    ({"eventType": "start"}, "unknown variant `start`, expected one of `START`, `RUNNING`, `COMPLETE`, `ABORT`, `FAIL`, `OTHER`"),
    ({"eventType": {"FAIL": 1, "START": 2}}, "expected tagged enum dict to have exactly 1 key"),
    ({"eventType": {1: 1}}, "dict keys must have type str"),
    ({"eventType": 5}, "expected either a str or dict for enum"),
    ({"schema": {"tables": 3}}, "unexpected type: 'int' object is not an instance of 'Sequence'"),
    ({"producer": "p", _OtherHash("producer"): "p"}, "duplicate field `producer`"),
    ({"outputDataset": {"name": "a", _OtherHash("name"): "b", "namespace": "n"}}, "duplicate field `name`"),
]


@pytest.mark.parametrize("options, text", OPTION_ERRORS)
def test_option_errors(m, options, text):
    for function in (m.openlineage_column_lineage, m.openlineage_job_event, m.openlineage_run_event):
        with pytest.raises(ValueError) as raised:
            function("SELECT 1", options)
        assert str(raised.value) == invalid(text)


def test_lenient_option_forms(m):
    sql = "SELECT a FROM t"
    plain = m.openlineage_column_lineage(sql, BASE)
    for options in [
        {**BASE, "complexityGuard": {"maxTokens": 1}, "dataset_namespace": 7, "runId": None},
        {**BASE, "dialect": "POSTGRES"},
        {**BASE, "dialect": ""},
        {**BASE, "datasetMappings": {}},
        {**BASE, "outputDataset": {"namespace": "ns", "name": "out", "extra": 1}},
        OneKeyMapping(BASE),
        # keys made at run time, and of a str subclass, are read by their text
        json.loads(json.dumps({**BASE, "outputDataset": {"namespace": "ns", "name": "out"}})),
        {_Text(key): value for key, value in BASE.items()},
    ]:
        assert m.openlineage_column_lineage(sql, options) == plain

    @dataclasses.dataclass
    class Options:
        producer: str
        jobName: str

    with pytest.raises(m.ParseError, match="Missing required option: jobNamespace"):
        m.openlineage_job_event(sql, Options(PRODUCER, "n"))
    event = m.openlineage_run_event(sql, {**EVENT, "eventType": OneKeyMapping({"FAIL": None})})["event"]
    assert event["eventType"] == "FAIL"
    with pytest.raises(TypeError):
        m.openlineage_column_lineage(1, BASE)
    with pytest.raises(TypeError):
        m.openlineage_column_lineage(sql)


def test_options_never_reach_sql(m):
    # option texts are names and labels only: a table name with SQL in it stays a name
    sneaky = {**BASE, "datasetNamespace": "x'); DROP TABLE t; --", "outputDataset": {"namespace": "n", "name": "a; DROP"}}
    result = m.openlineage_column_lineage("SELECT a FROM t", sneaky)
    assert result["inputs"] == [{"namespace": "x'); DROP TABLE t; --", "name": "t"}]
    assert result["facet"]["fields"]["a"]["inputFields"][0]["transformations"][0]["description"] == "a"


# ---- events -------------------------------------------------------------------------------

def test_job_and_run_events(m):
    sql = "INSERT INTO tgt SELECT a FROM src;\n"
    job = m.openlineage_job_event(sql, {**EVENT, "jobNamespace": " jobs "})
    assert list(job) == ["event", "warnings"]
    event = job["event"]
    assert list(event) == ["eventTime", "inputs", "job", "outputs", "producer", "schemaURL"]
    assert event["schemaURL"] == EVENT_SCHEMA_URL
    assert event["job"]["namespace"] == " jobs "
    assert event["job"]["facets"] == {
        "jobType": {"_producer": PRODUCER, "_schemaURL": "https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json",
                    "integration": "TRELVANE_SQL", "jobType": "QUERY", "processingType": "BATCH"},
        "sql": {"_producer": PRODUCER, "_schemaURL": "https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json",
                "dialect": "generic", "query": sql},
    }
    assert event["inputs"] == [{"name": "src", "namespace": "db"}]
    assert list(event["outputs"][0]) == ["facets", "name", "namespace"]
    assert_valid_event(event)

    run = m.openlineage_run_event(sql, {**EVENT, "eventType": "FAIL", "dialect": "duckdb"})
    event = run["event"]
    assert list(event) == ["eventTime", "eventType", "inputs", "job", "outputs", "producer", "run", "schemaURL"]
    assert event["eventType"] == "FAIL" and event["run"] == {"facets": {}, "runId": EVENT["runId"]}
    assert event["job"]["facets"]["sql"]["dialect"] == "duckdb"
    assert_valid_event(event)

    warned = m.openlineage_run_event("SELECT * FROM t", EVENT)
    assert [w["code"] for w in warned["warnings"]] == ["W_STAR_WITHOUT_SCHEMA"]
    assert_valid_event(warned["event"])


@pytest.mark.parametrize("write, options", [("openlineage_run_event", EVENT), ("openlineage_job_event", EVENT),
                                            ("openlineage_column_lineage", BASE)])
def test_each_result_is_its_own_object(m, write, options):
    # results alike share no dict or list: changing every container of one in place changes no
    # later result of the same statement, however many calls that statement has seen
    sql = "INSERT INTO tgt SELECT a, UPPER(b) AS c FROM src"
    expected = json.loads(json.dumps(getattr(m, write)(sql, options)))
    for _ in range(3):
        result = getattr(m, write)(sql, options)
        assert result == expected
        stack = [result]
        while stack:
            node = stack.pop()
            if isinstance(node, dict):
                stack.extend(node.values())
                node["added"] = True
            elif isinstance(node, list):
                stack.extend(node)
                node.append("added")


def test_event_texts_stay_their_own_across_calls(m):
    # the event's texts are shared between calls and between equal neighbours: many distinct
    # names, more than any table of them holds, and long descriptions of one length that differ
    # each come back as written
    for i in range(700):
        name, alias = f"c{i:03}_{'x' * (i * 7 % 150)}", f"o{i:03}_{'y' * (i * 11 % 140)}"
        event = m.openlineage_run_event(f"SELECT {name} AS {alias} FROM t{i}", EVENT)["event"]
        (output, fields), = event["outputs"][0]["facets"]["columnLineage"]["fields"].items()
        field = fields["inputFields"][0]
        assert (output, field["field"], field["name"]) == (alias, name, f"t{i}")
        assert event["inputs"] == [{"name": f"t{i}", "namespace": "db"}]
        assert [t["description"] for t in field["transformations"]] == [f"{name} AS {alias}"]
    long_a, long_b = "a" * 60, "b" * 60
    event = m.openlineage_run_event(f"SELECT {long_a} + x AS p, {long_b} + x AS q FROM t", EVENT)["event"]
    fields = event["outputs"][0]["facets"]["columnLineage"]["fields"]
    described = {name: [t["description"] for f in entry["inputFields"] for t in f["transformations"]]
                 for name, entry in fields.items()}
    assert described == {"p": [f"{long_a} + x AS p"] * 2, "q": [f"{long_b} + x AS q"] * 2}


# Statements that once broke the analysis functions (a column no scope holds, a GROUP BY position
# of a tuple, a long UNION chain, deep derived tables), and names a caller's catalogue may hold:
# quotes, backslashes, control characters, letters past ASCII.
ODD_NAME = 'o "q" \\ \x01\t é'
ODD_STATEMENTS = [
    "SELECT 1 FROM f(a)", "SELECT a FROM f(a)", "SELECT (1, 2) GROUP BY 1",
    " UNION ALL ".join(f"SELECT {i} AS a, b FROM t" for i in range(64)),
    "SELECT a FROM (" * 40 + "SELECT a FROM t" + "".join(f") AS s{i}" for i in range(40)),
    "INSERT INTO u SELECT t.a, x.b FROM t JOIN x ON t.a = x.a",
]


@pytest.mark.parametrize("sql", ODD_STATEMENTS)
def test_events_of_odd_statements_and_names_validate(m, sql):
    odd = {"namespace": ODD_NAME, "name": ODD_NAME}
    schema = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": ODD_NAME, "type": "??"}]},
                         {"name": ODD_NAME, "columns": [{"name": "b"}]}]}
    for options in ({**EVENT, "outputDataset": odd, "jobName": ODD_NAME, "datasetMappings": {"t": odd}},
                    {**EVENT, "outputDataset": odd, "schema": schema, "dialect": "duckdb"}):
        for call in (m.openlineage_job_event, m.openlineage_run_event):
            assert_valid_event(call(sql, options)["event"])


def test_rows_met_before_take_each_calls_values(m):
    # a job type, input field, transformation and schema column alike in all but one value come
    # back with this call's value, whatever the calls before wrote
    sql = "INSERT INTO tgt SELECT a, a + 1 AS b FROM src"
    first, second = "https://a.example/p", "https://b.example/p"
    for producer, namespace, column_type in [(first, "n1", "INT"), (second, "n1", "INT"), (second, "n2", "TEXT"),
                                             (first, "n1", "INT"), (first, "n1", "")]:
        schema = {"tables": [{"name": "tgt", "columns": [{"name": "a", "type": column_type}, {"name": "b"}]},
                             {"name": "src", "columns": [{"name": "a"}]}]}
        options = {**EVENT, "producer": producer, "datasetNamespace": namespace, "schema": schema}
        event = m.openlineage_run_event(sql.replace("1", str(len(producer + namespace + column_type))), options)["event"]
        assert event["job"]["facets"]["jobType"]["_producer"] == producer
        facets = event["outputs"][0]["facets"]
        typed = {"type": column_type} if column_type else {}
        assert facets["schema"]["fields"] == [{"name": "a", "ordinal_position": 1, **typed},
                                              {"name": "b", "ordinal_position": 2}]
        fields = facets["columnLineage"]["fields"]
        assert [f["namespace"] for entry in fields.values() for f in entry["inputFields"]] == [namespace] * 2
        assert [t["description"] for t in fields["b"]["inputFields"][0]["transformations"]] == \
            [f"a + {len(producer + namespace + column_type)} AS b"]
        assert_valid_event(event)


class _Text(str):
    pass


@pytest.mark.parametrize("sql", ["SELECT a FROM t", "SELECT 'é€' || a AS \"ü\" FROM t", _Text("SELECT a FROM t")])
def test_the_sql_facet_holds_the_statement_as_given(m, sql):
    # a plain str comes back as itself; a subclass's text comes back as a plain str
    for write in (m.openlineage_job_event, m.openlineage_run_event):
        query = write(sql, EVENT)["event"]["job"]["facets"]["sql"]["query"]
        assert type(query) is str and query == sql
        assert (query is sql) == (type(sql) is str)


@pytest.mark.parametrize("event_type", ["START", "RUNNING", "COMPLETE", "ABORT", "FAIL", "OTHER"])
def test_every_event_type_validates(m, event_type):
    assert_valid_event(m.openlineage_run_event("SELECT a FROM t", {**EVENT, "eventType": event_type})["event"])


def insert_of(path):
    with open(path) as f:
        query = f.read().strip().rstrip(";")
    return f"INSERT INTO report {query}"


@pytest.mark.parametrize("schema", [None, TPCH_SCHEMA], ids=["no-schema", "tpch-schema"])
def test_tpch_as_inserts(m, schema):
    options = {**EVENT, "schema": schema}
    for path in TPCH:
        sql = insert_of(path)
        for function in (m.openlineage_job_event, m.openlineage_run_event):
            result = function(sql, options)
            assert_valid_event(result["event"])
            assert all(w["code"].startswith("W_") for w in result["warnings"])
        lineage = m.openlineage_column_lineage(sql, options)
        assert lineage["facet"]["fields"], path
        tables = {d["name"] for d in lineage["inputs"]}
        assert tables <= {"region", "nation", "part", "supplier", "partsupp", "customer", "orders", "lineitem"}
        assert tables, path


@pytest.mark.skipif(not TPCH, reason="the TPC-H corpus is not beside the repository")
def test_tpch_fields_resolve_with_the_schema(m):
    prefixes = {"r": "region", "n": "nation", "p": "part", "s": "supplier", "ps": "partsupp", "c": "customer",
                "o": "orders", "l": "lineitem"}
    for path in TPCH:
        result = m.openlineage_column_lineage(insert_of(path), {**BASE, "schema": TPCH_SCHEMA})
        assert_valid_facets(result["outputs"])
        facet_validator(result["facet"]["_schemaURL"]).validate(result["facet"])
        # only fields that read no column (count(*)) are without inputs, and said so
        empty = {name for name, entry in result["facet"]["fields"].items() if not entry["inputFields"]}
        assert [w["code"] for w in result["warnings"]] == ["W_EMPTY_FIELD_LINEAGE"] * len(empty), path
        for entry in result["facet"]["fields"].values():
            for field in entry["inputFields"]:
                assert prefixes[field["field"].split("_")[0]] == field["name"], (path, field)


def test_deep_and_huge_statements(m):
    deep = "SELECT " + "(" * 5000 + "a" + ")" * 5000 + " FROM t"
    with pytest.raises(m.ParseError):
        m.openlineage_column_lineage(deep, BASE)
    wide = "SELECT " + ", ".join(f"a{i} + b{i} AS c{i}" for i in range(2000)) + " FROM t"
    assert len(m.openlineage_column_lineage(wide, BASE)["facet"]["fields"]) == 2000
    nested = "SELECT a FROM " + "(SELECT a FROM " * 200 + "t" + ") s" * 200
    # every level is followed, and no derived table taken for a dataset
    result = m.openlineage_column_lineage(nested, BASE)
    assert summary(result) == ({"a": [("db", "t", "a", "DIRECT", "IDENTITY")]}, [("db", "t")], [("ns", "out")], [])
    with pytest.raises(m.ParseError, match="E_GUARD_INPUT_TOO_LARGE"):
        m.openlineage_column_lineage("SELECT 1" + " " * (16 * 1024 * 1024), BASE)
