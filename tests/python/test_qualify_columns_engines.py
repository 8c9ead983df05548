"""The 22 TPC-H queries (Spark SQL) with every table and column qualified against the TPC-H
schema, written in each engine's dialect by the core's qualification, run beside the
unqualified query on SQLite, PostgreSQL and MariaDB: the rows must be the same. The number of
queries qualification changed is asserted, so that untouched queries do not count as evidence."""

import glob
import os
import subprocess

import pytest

from engines import compare, query_shape

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch")
QUERIES = sorted(glob.glob(os.path.join(CORPUS, "q*.sql")))
TARGETS = ("sqlite", "postgres", "mysql")


def _printer(m):
    # Beside the module's own build, or, for an installed module, in the checkout's build/.
    module_build = os.path.dirname(os.path.dirname(os.path.abspath(m.__file__)))
    checkout_build = os.path.join(os.path.dirname(__file__), "..", "..", "build")
    for build in (module_build, checkout_build):
        path = os.path.join(build, "tests", "cpp", "optimizer", "qualify_columns_print")
        if os.path.exists(path):
            return path
    pytest.skip("the qualification printer is not built")


def _qualified(printer, target, paths=QUERIES, flags=()):
    """The printer's text per query file, for the target dialect."""
    # The printer carries its own sanitizer runtime where it has one: the one preloaded into this
    # interpreter would clash with it.
    env = {key: value for key, value in os.environ.items() if key != "LD_PRELOAD"}
    output = subprocess.run([printer, *flags, target, *paths], check=True, capture_output=True, text=True,
                            env=env).stdout
    texts, name = {}, None
    for line in output.splitlines():
        if line.startswith("-- ") and line[3:] in paths:
            name = line[3:]
        elif name is not None:
            texts[name] = line
            name = None
    return texts



@pytest.fixture(scope="module")
def qualified(m):
    printer = _printer(m)
    return {target: _qualified(printer, target) for target in ("spark",) + TARGETS}


@pytest.mark.skipif(not QUERIES, reason="the TPC-H corpus is not beside the repository")
def test_every_query_qualifies_in_every_dialect_and_reads_back(m, qualified):
    for target, texts in qualified.items():
        assert sorted(texts) == QUERIES, target
        for path, text in texts.items():
            assert not text.startswith("-- error"), f"{target} {os.path.basename(path)}: {text}"
            m.parse(text, dialect=target)


@pytest.mark.skipif(not QUERIES, reason="the TPC-H corpus is not beside the repository")
@pytest.mark.parametrize("target", TARGETS)
def test_qualified_queries_give_the_same_rows(m, tpch, qualified, target):
    database = tpch[target]
    changed = 0
    for path in QUERIES:
        sql = open(path).read()
        [original] = m.transpile(sql, read="spark", write=target)
        text = qualified[target][path]
        changed += text != original
        shape = query_shape.shape_of(m, sql, "spark")
        expected = compare.normal_rows(database.execute(original))
        try:
            rows = compare.normal_rows(database.execute(text))
        except Exception as error:
            pytest.fail(f"{target} could not run the qualified {os.path.basename(path)}: {error}\n{text}")
        difference = compare.first_difference(expected, rows, shape)
        assert difference is None, f"{target} {os.path.basename(path)}: {difference}\n{original}\n{text}"
        assert expected, f"{os.path.basename(path)} gives no rows"
    # Every query names columns without their tables, so qualification changes all of them.
    assert changed == len(QUERIES)


# Joins that merge a column and positions that point at a literal, over the TPC-H tables: each
# rewritten the way that keeps its rows (a USING join under a star that stays, the COALESCE of
# both sides after a RIGHT join, a position kept where the projection is a literal).
MERGING = [
    ("star over USING, stars kept", ("--keep-stars",),
     "SELECT * FROM (SELECT n_nationkey AS k, n_name FROM nation) AS a "
     "JOIN (SELECT r_regionkey AS k, r_name FROM region) AS b USING (k)", "USING (k)"),
    ("star over USING, stars listed", (),
     "SELECT * FROM (SELECT n_nationkey AS k, n_name FROM nation) AS a "
     "JOIN (SELECT r_regionkey AS k, r_name FROM region) AS b USING (k)", "COALESCE(a.k, b.k) AS k"),
    ("USING after a RIGHT join", (),
     "SELECT k FROM (SELECT n_nationkey AS k FROM nation WHERE n_nationkey < 5) AS a "
     "RIGHT JOIN (SELECT n_nationkey AS k FROM nation WHERE n_nationkey < 10) AS b USING (k) "
     "JOIN (SELECT n_nationkey AS k FROM nation) AS c USING (k)", "ON COALESCE(a.k, b.k) = c.k"),
    ("NATURAL join", (),
     "SELECT * FROM (SELECT n_nationkey AS k, n_regionkey AS r FROM nation) AS a "
     "NATURAL LEFT JOIN (SELECT r_regionkey AS r, r_regionkey AS k FROM region) AS b", "ON a.k = b.k AND a.r = b.r"),
    ("positions of a literal and a column", (),
     "SELECT 5 AS five, n_regionkey, COUNT(*) AS n FROM nation GROUP BY 1, 2", "GROUP BY 1, nation.n_regionkey"),
]


@pytest.mark.parametrize("target", TARGETS)
def test_merged_columns_and_positions_keep_their_rows(m, tpch, tmp_path, target):
    printer = _printer(m)
    database = tpch[target]
    for label, flags, sql, expected_text in MERGING:
        path = str(tmp_path / "query.sql")
        with open(path, "w") as out:
            out.write(sql)
        text = _qualified(printer, target, [path], flags)[path]
        assert expected_text in text, f"{label}: {text}"
        [original] = m.transpile(sql, read="spark", write=target)
        assert text != original, label
        expected = compare.normal_rows(database.execute(original))
        rows = compare.normal_rows(database.execute(text))
        assert expected, label
        difference = compare.first_difference(expected, rows, query_shape.shape_of(m, sql, "spark"))
        assert difference is None, f"{target} {label}: {difference}\n{original}\n{text}"
