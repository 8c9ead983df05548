"""A translation held to its target: the texts transpile writes without a note read back in
the target as the statements written, each writing itself again, and the target's own parser
takes them where one stands as an oracle (PostgreSQL's, DuckDB's). A call that notes or
refuses has said what it could not keep."""

import warnings

from engines import target_parsers

PARSER_TARGETS = ("postgres", "duckdb")
TARGETS = ["athena", "bigquery", "clickhouse", "cockroachdb", "datafusion", "databricks", "doris", "dremio", "drill",
           "druid", "duckdb", "dune", "exasol", "fabric", "generic", "hana", "hive", "materialize", "mysql", "oracle",
           "postgres", "presto", "redshift", "risingwave", "singlestore", "snowflake", "solr", "spark", "sqlite",
           "starrocks", "tableau", "teradata", "tidb", "trino", "tsql", "vertica"]


def fault(m, source, sql, target):
    """None when the written text holds in the target (or the call noted or refused), else what
    went wrong."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            written = m.transpile(sql, read=source, write=target)
        except (m.TranspileError, m.GenerateError):
            return None
    if notes:
        return None
    for text in written:
        try:
            again = [statement.sql(dialect=target) for statement in m.parse(text, target)]
        except m.ParseError as error:
            return f"{text!r} does not read back: {error}"
        if again != [text]:
            return f"{text!r} reads back as {again!r}"
        if target in PARSER_TARGETS and (rejected := target_parsers.rejection(target, text)):
            return f"{text!r} is rejected by {target}'s parser: {rejected}"
    return None


def faults(m, cases, targets):
    """A line for each (source, sql) of `cases` and target whose written text does not hold."""
    return [f"{source} -> {target}: {found}" for source, sql in cases for target in targets
            if (found := fault(m, source, sql, target))]
