"""A table, schema, alias or qualifier named like a keyword of the target (JOIN, QUALIFY, SET,
DIV, Oracle's END after a table it aliases without AS) is quoted where the target's reader would
take the word for the keyword: every text written without a note reads back in the target as one
statement naming the same table and alias."""

import warnings

import pytest

WORDS = [
    "anti", "asof", "constraint", "cross", "declare", "delete", "describe", "distribute", "div", "end", "escape",
    "except", "exec", "execute", "exists", "false", "final", "first", "for", "format", "full", "group", "having",
    "ilike", "inner", "insert", "interval", "intersect", "join", "key", "last", "lateral", "left", "limit", "merge",
    "minus", "natural", "nulls", "offset", "only", "over", "percent", "pivot", "prewhere", "primary", "qualify",
    "range", "recursive", "returning", "rlike", "sample", "select", "semi", "set", "settings", "some", "sort",
    "straight_join", "tablesample", "ties", "time", "timestamp", "top", "true", "union", "use", "values", "when",
    "where", "window", "with",
]
FORMS = ["SELECT x FROM {w}", "SELECT x FROM {w}.t", "SELECT x FROM t AS {w}", "SELECT {w}.x FROM t AS {w}",
         "SELECT x AS {w} FROM t"]
# The first of these that reads the form as a query naming the word is its source.
SOURCES = ["presto", "duckdb", "postgres", "clickhouse", "mysql", "spark"]


def source_of(m, sql):
    for source in SOURCES:
        try:
            trees = m.parse(sql, source)
        except m.ParseError:
            continue
        if len(trees) == 1 and "select" in trees[0].to_dict():
            return source
    return None


def names(m, tree):
    """The lower-cased names of the query's one table (schema, name, alias) and of its first
    item (alias, qualifier)."""
    select = tree.to_dict()["select"]
    table = select["from"]["expressions"][0]["table"]
    parts = [(table.get(key) or {}).get("name") for key in ("schema", "name", "alias")]
    item = select["expressions"][0]
    if "alias" in item:
        parts.append(item["alias"]["alias"]["name"])
        item = item["alias"]["this"]
    if "column" in item:
        parts.append((item["column"]["table"] or {}).get("name"))
    return [p.lower() if p else p for p in parts]


@pytest.mark.parametrize("target", ["athena", "bigquery", "clickhouse", "databricks", "doris", "duckdb", "hive",
                                    "mysql", "oracle", "postgres", "presto", "redshift", "singlestore", "snowflake",
                                    "spark", "sqlite", "starrocks", "teradata", "trino", "tsql"])
def test_names_like_keywords_read_back_in_the_target(m, target):
    failures = []
    for word in WORDS:
        for form in FORMS:
            sql = form.format(w=word)
            source = source_of(m, sql)
            if source is None:
                continue
            with warnings.catch_warnings(record=True) as notes:
                warnings.simplefilter("always")
                try:
                    [text] = m.transpile(sql, read=source, write=target)
                except m.TranspileError:
                    continue
            if notes:
                continue
            try:
                [back] = m.parse(text, target)
            except (m.ParseError, ValueError) as error:
                failures.append((source, sql, text, str(error)))
                continue
            if names(m, back) != names(m, m.parse(sql, source)[0]):
                failures.append((source, sql, text, names(m, back)))
    assert failures == []
