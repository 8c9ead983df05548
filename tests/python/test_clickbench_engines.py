"""The ClickBench queries of each system's queries.sql, read in that system's dialect,
transpiled to SQLite, PostgreSQL, MySQL and DuckDB and run on real engines over one small
`hits` table: every engine that is given SQL must return the same rows."""

import os

import pytest

from engines import differential, hits_fixture, session

# The benchmark's folder names that are not dialect names.
DIALECT_OF = {"mssql": "tsql"}
# Systems whose queries name the table by their own warehouse path.
TABLE_PATHS = {"bigquery": "test.hits", "snowflake": "test.public.hits2"}
# Systems whose queries quote the column names as create.sql spells them.
EXACT_CASE = {"datafusion"}

EPOCH_DAYS = "the system's hits stores EventDate as days since 1970 and its queries compare it with day numbers"
EPOCH_SECONDS = "the system's hits stores EventTime as seconds since 1970 (its queries convert it)"
TARGETS = ["sqlite", "postgres", "mysql", "duckdb"]
# Targets that refuse a query, each for a construct it has no way to express.
REFUSED = {
    (system, 28): {"sqlite": "SQLite has no regular-expression replacement"} for system in [
        "athena", "bigquery", "clickhouse", "cockroachdb", "databricks", "datafusion", "doris", "drill", "druid",
        "duckdb", "hive", "mysql", "postgresql", "presto", "redshift", "singlestore", "snowflake", "spark",
        "starrocks", "tidb", "trino", "vertica"]
}
# Their $ meets a newline that ends the text, RE2's not: its replacement would take that newline
# into the match.
for system in ("athena", "databricks", "hive", "mysql", "presto", "spark", "trino"):
    REFUSED[(system, 28)]["duckdb"] = "a $ before a newline ending the text, in the text a regular expression matches"
# Vertica places NULLs by the sort key's type; a bare column's type is not known from the query.
VERTICA_KEY_TYPE = "Vertica sorts NULLs by the key's type, which the query alone does not give"
REFUSED.update({("vertica", n): dict.fromkeys(TARGETS, VERTICA_KEY_TYPE)
                for n in range(23, 29)})
REFUSED[("vertica", 42)] = dict.fromkeys(TARGETS, VERTICA_KEY_TYPE)
# T-SQL's and Redshift's AVG of an integer column is an integer; a column's type is not known
# from the query, and DuckDB and PostgreSQL alone are asked it when the query runs.
TSQL_AVERAGE = ("T-SQL's and Redshift's AVG of an integer column truncates, and the query alone does not give the "
                "column's type")
REFUSED.update({(system, n): dict.fromkeys(["sqlite", "mysql"], TSQL_AVERAGE)
                for system in ("mssql", "redshift") for n in (2, 3, 9, 30, 31, 32)})
# ClickHouse's aggregate of a column that is not Nullable gives 0, nan or a default over no
# rows; whether the column is Nullable, the query alone does not say.
CLICKHOUSE_NO_ROWS = "ClickHouse's aggregates without GROUP BY give 0 or nan over no rows of a column that is not Nullable"
REFUSED.update({("clickhouse", n): dict.fromkeys(TARGETS, CLICKHOUSE_NO_ROWS)
                for n in (2, 3, 6, 29)})
# The MySQL family's CASE of a column and a text is a text, written as the target's text of the
# column, which is a double's otherwise than MySQL's where the column holds one; the query alone
# does not give the column's type.
MYSQL_TEXT_OF_UNKNOWN = ("MySQL's text of a value of unknown type, which a double writes its own way, beside a text in a "
                         "COALESCE, IF or CASE")
REFUSED.update({(system, 39): dict.fromkeys(["sqlite", "postgres", "duckdb"], MYSQL_TEXT_OF_UNKNOWN)
                for system in ("doris", "mysql", "singlestore", "starrocks", "tidb")})
# Queries whose DuckDB translation is wrong, DuckDB left out of their comparison until mended.
DUCKDB_FAULTS = {}
KNOWN = {
    **{("drill", n): EPOCH_DAYS for n in range(36, 42)},
    ("drill", 18): EPOCH_SECONDS, ("drill", 42): EPOCH_SECONDS,
    ("datafusion", 18): EPOCH_SECONDS, ("datafusion", 42): EPOCH_SECONDS,
}


def cases():
    if not os.path.isdir(hits_fixture.CORPUS):
        return []
    found = []
    for system in sorted(os.listdir(hits_fixture.CORPUS)):
        path = os.path.join(hits_fixture.CORPUS, system, "queries.sql")
        if os.path.exists(path):
            queries = [q for q in open(path).read().splitlines() if q.strip()]
            for i, query in enumerate(queries):
                known = KNOWN.get((system, i))
                marks = [pytest.mark.xfail(reason=known, strict=True)] if known else []
                found.append(pytest.param(system, i, query, id=f"{system}-q{i}", marks=marks))
    return found


@pytest.fixture(scope="module")
def hits():
    return differential.engine_databases(session, hits_fixture, session.WITH_DUCKDB)


@pytest.mark.skipif(not cases(), reason="the ClickBench corpus is not beside the repository")
@pytest.mark.parametrize("system, number, query", cases())
def test_clickbench_query_gives_the_same_rows_on_every_engine(m, hits, system, number, query):
    if system in TABLE_PATHS:
        query = query.replace(TABLE_PATHS[system], "hits")
    databases = hits_fixture.with_exact_case_names(hits) if system in EXACT_CASE else hits
    if (system, number) in DUCKDB_FAULTS:
        databases = {name: database for name, database in databases.items() if name != "duckdb"}
    differential.agreed_rows(m, query, DIALECT_OF.get(system, system), databases, REFUSED.get((system, number)))
