"""The 22 TPC-H queries (Spark SQL) transpiled to SQLite, PostgreSQL, MySQL and DuckDB and run
on real engines over the same data: every engine must return the same rows, and every query has
rows to return on this data."""

import glob
import os

import pytest

from engines import differential

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch")
QUERIES = sorted(glob.glob(os.path.join(CORPUS, "q*.sql")))



@pytest.mark.skipif(not QUERIES, reason="the TPC-H corpus is not beside the repository")
@pytest.mark.parametrize("path", QUERIES, ids=[os.path.basename(p)[:-4] for p in QUERIES])
def test_tpch_query_gives_the_same_rows_on_every_engine(m, tpch, path):
    rows = differential.agreed_rows(m, open(path).read(), "spark", tpch)
    assert rows, "the fixture gives this query no rows"
