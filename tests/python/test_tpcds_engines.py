"""The TPC-DS queries (Spark SQL) transpiled to SQLite, PostgreSQL, MySQL and DuckDB and run on
real engines over the same small data: every engine that is given SQL must return the same rows.
Each known disagreement is listed with the fault that causes it."""

import glob
import os

import pytest

from engines import differential, tpcds_fixture

KNOWN = {
    "q57": ("ties in a sort key that is not an output column (sum_sales - avg_monthly_sales) under LIMIT: "
            "the engines may return different tied rows"),
}
# Targets that refuse a query, each for a construct it has no way to express.
NO_DEVIATION = {"sqlite": "SQLite has no standard deviation (STDDEV_SAMP)"}
NO_GROUPING_SETS = {"sqlite": "SQLite has no ROLLUP, CUBE or GROUPING SETS"}
NO_GROUPING = {"sqlite": NO_GROUPING_SETS["sqlite"], "mysql": "MariaDB has no GROUPING()"}
# Spark adds the names as numbers, NULL each; the other engines give 0 or refuse the query.
TEXT_ARITHMETIC = dict.fromkeys(["sqlite", "postgres", "mysql", "duckdb"],
                                "Spark reads arithmetic on a text without a number as NULL")
NO_FULL_JOIN = {"mysql": "MySQL has no FULL OUTER JOIN, and one of grouped or windowed rows cannot be split in two"}
# Spark's UPPER changes every letter, SQLite's the ASCII ones only.
ASCII_UPPER = {"sqlite": "SQLite's UPPER changes ASCII letters only"}
REFUSED = {"q17": NO_DEVIATION, "q39a": NO_DEVIATION, "q39b": NO_DEVIATION,
           **dict.fromkeys(["q5", "q14a", "q18", "q22", "q67", "q77", "q80"], NO_GROUPING_SETS),
           **dict.fromkeys(["q27", "q36", "q70", "q86"], NO_GROUPING),
           "q84": TEXT_ARITHMETIC, "q97": NO_FULL_JOIN, "q24a": ASCII_UPPER, "q24b": ASCII_UPPER}
# Engines that cannot run a query in the statement time on this data, left out of its comparison.
TOO_SLOW = {"q64": {"sqlite": "SQLite's planner runs the eighteen-way self-joins of cross_sales as nested scans"}}


def query_paths():
    paths = glob.glob(os.path.join(tpcds_fixture.CORPUS, "q*.sql"))
    return sorted(paths, key=lambda p: (int(os.path.basename(p)[1:-4].rstrip("ab")), p))


def cases():
    for path in query_paths():
        name = os.path.basename(path)[:-4]
        marks = [pytest.mark.xfail(reason=KNOWN[name], strict=True)] if name in KNOWN else []
        yield pytest.param(path, id=name, marks=marks)



@pytest.mark.skipif(not query_paths(), reason="the TPC-DS corpus is not beside the repository")
@pytest.mark.parametrize("path", list(cases()))
def test_tpcds_query_gives_the_same_rows_on_every_engine(m, tpcds, path):
    name = os.path.basename(path)[:-4]
    databases = {engine: db for engine, db in tpcds.items() if engine not in TOO_SLOW.get(name, {})}
    differential.agreed_rows(m, open(path).read(), "spark", databases, REFUSED.get(name))
