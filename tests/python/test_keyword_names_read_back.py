"""A table, schema, alias, qualifier, column, CTE or column definition named like a keyword of the
target (JOIN, QUALIFY, SET, DIV, Oracle's END after a table it aliases without AS) is quoted where
the target's reader would take the word for the keyword: every text written without a note reads
back in the target as one statement that still names it."""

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
         "SELECT x AS {w} FROM t", "SELECT t.{w} FROM t", "CREATE TABLE t ({w} INT)", "INSERT INTO t ({w}) VALUES (1)",
         "UPDATE t SET {w} = 1", "WITH {w} AS (SELECT 1 AS a) SELECT a FROM {w}"]
# The first of these that reads the form as a query naming the word is its source.
SOURCES = ["presto", "duckdb", "postgres", "clickhouse", "mysql", "spark"]


def source_of(m, sql):
    for source in SOURCES:
        try:
            trees = m.parse(sql, source)
        except m.ParseError:
            continue
        if len(trees) == 1 and "command" not in trees[0].to_dict():
            return source
    return None


def names(value):
    """The lower-cased names of every identifier in a tree's dict, in order."""
    if isinstance(value, list):
        return [n for item in value for n in names(item)]
    if not isinstance(value, dict):
        return []
    if isinstance(value.get("name"), str) and "quoted" in value:
        return [value["name"].lower()]
    return [n for key in sorted(value) for n in names(value[key])]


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
            # The word is still a name as often as the source read it as one.
            if names(back.to_dict()).count(word) < names(m.parse(sql, source)[0].to_dict()).count(word):
                failures.append((source, sql, text, names(back.to_dict())))
    assert failures == []
