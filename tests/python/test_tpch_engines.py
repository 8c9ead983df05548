"""The 22 TPC-H queries (Spark SQL) transpiled to SQLite, PostgreSQL and MySQL and run on real
engines over the same data: every engine that is given SQL must return the same rows, and a
target that cannot express a query faithfully must refuse it rather than run it."""

import glob
import os

import pytest

from engines import compare, servers, tpch_fixture

CORPUS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch")
QUERIES = sorted(glob.glob(os.path.join(CORPUS, "q*.sql")))
TARGETS = {"sqlite": servers.SqliteDatabase, "postgres": servers.PostgresServer, "mysql": servers.MariaDbServer}


@pytest.fixture(scope="module")
def engines():
    started = {}
    try:
        rows = tpch_fixture.build_rows()
        for name, server in TARGETS.items():
            try:
                started[name] = server()
            except servers.ServerUnavailable as reason:
                pytest.skip(str(reason))
            connection = started[name].connect()
            tpch_fixture.load(name, connection, rows)
            started[name].connection = connection
        yield started
    finally:
        for server in started.values():
            server.stop()


def fetch(connection, sql):
    cursor = connection.cursor()
    try:
        cursor.execute(sql)
        return cursor.fetchall()
    finally:
        cursor.close()


def orders_its_rows(m, sql):
    return m.parse_one(sql, read="spark").to_dict()["select"].get("order_by") is not None


@pytest.mark.skipif(not QUERIES, reason="the TPC-H corpus is not beside the repository")
@pytest.mark.parametrize("path", QUERIES, ids=[os.path.basename(p)[:-4] for p in QUERIES])
def test_tpch_query_gives_the_same_rows_on_every_engine(m, engines, path):
    sql = open(path).read()
    ordered = orders_its_rows(m, sql)
    results = {}
    for name, server in engines.items():
        try:
            [text] = m.transpile(sql, read="spark", write=name, unsupported_level="raise")
        except (m.TranspileError, m.GenerateError):
            continue  # refused: the target cannot express it faithfully
        try:
            rows = fetch(server.connection, text)
        except Exception as error:
            pytest.fail(f"{name} could not run the transpiled query: {error}\n{text}")
        results[name] = compare.normal_rows(rows, ordered)
    names = sorted(results)
    for other in names[1:]:
        difference = compare.first_difference(results[names[0]], results[other])
        assert difference is None, f"{names[0]} and {other} disagree: {difference}"
