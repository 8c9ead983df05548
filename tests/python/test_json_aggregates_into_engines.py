"""MySQL's JSON_ARRAYAGG keeps the NULLs it aggregates and JSON_OBJECTAGG the NULL values; both
give NULL over no rows. Into DuckDB they are TO_JSON of a LIST and json_group_object; into
PostgreSQL json_agg and json_object_agg (which every version has); into SQLite json_group_array
and json_group_object where a row is there, as SQLite's give [] and {} over none. Where the
target's SQL/JSON form leaves NULLs out by default (Oracle, T-SQL) the NULL ON NULL is written;
a JSON_ARRAYAGG leaving NULLs out filters them from the list it builds, and is noted where the
target has only its group calls. On the engines the translations give MariaDB's values."""

import json

import pytest

from engines import known_values, target_parsers
from engines.value_table import value_table
from target_readback import fault
from transpiled import written_and_notes

WRITTEN = [
    ("mysql", "SELECT JSON_OBJECTAGG(k, v), JSON_ARRAYAGG(x) FROM t", {
        "duckdb": "SELECT JSON_GROUP_OBJECT(k, v), TO_JSON(ARRAY_AGG(x)) FROM t",
        "postgres": "SELECT JSON_OBJECT_AGG(k, v), JSON_AGG(x) FROM t",
        "sqlite": "SELECT CASE WHEN COUNT(*) > 0 THEN JSON_GROUP_OBJECT(k, v) END, "
                  "CASE WHEN COUNT(*) > 0 THEN JSON_GROUP_ARRAY(x) END FROM t",
        "oracle": "SELECT JSON_OBJECTAGG(k: v), JSON_ARRAYAGG(x NULL ON NULL) FROM t",
        "tsql": "SELECT JSON_OBJECTAGG(k: v), JSON_ARRAYAGG(x NULL ON NULL) FROM t"}),
    # A window holds its current row unless it has a frame of its own.
    ("mysql", "SELECT JSON_ARRAYAGG(x) OVER (PARTITION BY g) FROM t",
     {"sqlite": "SELECT JSON_GROUP_ARRAY(x) OVER (PARTITION BY g) FROM t"}),
    ("mysql", "SELECT JSON_ARRAYAGG(x NULL ON NULL), JSON_ARRAYAGG(y ABSENT ON NULL) FROM t", {
        "postgres": "SELECT JSON_AGG(x), COALESCE(JSON_AGG(y) FILTER(WHERE y IS NOT NULL), "
                    "CASE WHEN COUNT(*) > 0 THEN CAST('[]' AS JSON) ELSE NULL END) FROM t"}),
    # The SQL/JSON JSON_ARRAYAGG leaves NULLs out, and gives [] for a group of NULLs.
    ("oracle", "SELECT JSON_ARRAYAGG(x) FROM t", {
        "postgres": "SELECT COALESCE(JSON_AGG(x) FILTER(WHERE x IS NOT NULL), "
                    "CASE WHEN COUNT(*) > 0 THEN CAST('[]' AS JSON) ELSE NULL END) FROM t"}),
]


@pytest.mark.parametrize("source, sql, texts", WRITTEN)
def test_json_aggregates_are_the_targets_calls(m, source, sql, texts):
    wrong = []
    for target, text in texts.items():
        if (found := written_and_notes(source, target, sql)) != ([text], []):
            wrong.append(f"{target}: {found!r}, not {text!r}")
        elif problem := fault(m, source, sql, target):
            wrong.append(f"{target}: {problem}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source, target, sql, feature", [
    ("mysql", "sqlite", "SELECT JSON_ARRAYAGG(x ABSENT ON NULL) FROM t", "JSON_ARRAYAGG without NULL ON NULL"),
    ("oracle", "sqlite", "SELECT JSON_ARRAYAGG(x) FROM t", "JSON_ARRAYAGG without NULL ON NULL"),
    ("postgres", "sqlite", "SELECT JSON_ARRAYAGG(x ORDER BY y NULL ON NULL) FROM t", "an ordered JSON_ARRAYAGG"),
    ("oracle", "sqlite", "SELECT JSON_OBJECTAGG(KEY k VALUE v ABSENT ON NULL) FROM t",
     "JSON_OBJECTAGG with ABSENT ON NULL, unique keys or a return type"),
    # A frame of its own may hold no row, where SQLite gives [].
    ("mysql", "sqlite", "SELECT JSON_ARRAYAGG(x) OVER (ORDER BY g ROWS 1 PRECEDING) FROM t",
     "JSON_ARRAYAGG or JSON_OBJECTAGG over a window frame"),
])
def test_json_aggregates_without_a_call_that_keeps_their_values_are_noted(source, target, sql, feature):
    assert f"{feature} is not supported in {target}" in written_and_notes(source, target, sql)[1]


# Their object aggregates (OBJECT_AGG, map_agg) leave NULL values out, or they have none.
@pytest.mark.parametrize("target", ["snowflake", "trino", "presto", "athena", "bigquery", "spark", "databricks",
                                    "hive", "redshift"])
def test_json_objectagg_is_noted_where_the_target_has_none(target):
    for source, sql in [("mysql", "SELECT JSON_OBJECTAGG(k, v) FROM t"),
                        ("oracle", "SELECT JSON_OBJECTAGG(KEY k VALUE v) FROM t")]:
        assert f"JSON_OBJECTAGG is not supported in {target}" in written_and_notes(source, target, sql)[1], source


def test_postgresql_outputs_parse_in_postgresql():
    for source, sql, texts in WRITTEN:
        if "postgres" in texts:
            assert target_parsers.rejection("postgres", texts["postgres"]) is None, texts["postgres"]


# ---- on the engines ----

DATA = value_table("json_aggregates")

# vals (id, s, n, x): n is NULL for id 3; s is 'abc', '', NULL, 'ab  ', 'Hello World'.
CASES = [
    "SELECT JSON_OBJECTAGG(id, n) FROM vals",
    "SELECT JSON_OBJECTAGG(s, x) FROM vals WHERE s IS NOT NULL",
    "SELECT JSON_ARRAYAGG(n) FROM vals WHERE id = 3",
    # No rows: NULL, where SQLite's own calls give [] and {}.
    "SELECT JSON_ARRAYAGG(n) FROM vals WHERE id > 9",
    "SELECT JSON_OBJECTAGG(s, n) FROM vals WHERE id > 9",
    "SELECT id, JSON_ARRAYAGG(s) FROM vals GROUP BY id ORDER BY id",
]


def json_rows(rows):
    """Rows with each JSON text read as the value it holds (PostgreSQL's driver reads json already)."""
    def value(v):
        if isinstance(v, str) and v[:1] in "[{":
            v = json.loads(v)
        if isinstance(v, list):
            return [float(x) if isinstance(x, (int, float)) else x for x in v]
        if isinstance(v, dict):
            return {k: float(x) if isinstance(x, (int, float)) else x for k, x in v.items()}
        return known_values.normal_rows([(v,)])[0][0]
    return [tuple(value(v) for v in row) for row in rows]


@pytest.fixture(scope="module")
def databases():
    return known_values.databases(DATA)


@pytest.mark.parametrize("sql", CASES)
def test_the_translations_give_mariadbs_values(m, databases, sql):
    expected = json_rows(databases["mysql"].execute(sql))
    for target in ("duckdb", "postgres", "sqlite"):
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert text != sql, target
        assert json_rows(databases[target].execute(text)) == expected, (target, text)
