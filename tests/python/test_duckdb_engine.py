"""DuckDB as the tests drive it through its node worker: values come back as exactly as a DB-API
client gives them, a data set's tables load through the shared loaders, and an engine error or a
worker that has gone reaches the test as a failure with DuckDB's message, never as a hang."""

import datetime
import os
import subprocess
import time
from decimal import Decimal

import pytest

from engines import differential, loading, servers


@pytest.fixture(scope="module")
def duckdb():
    try:
        server = servers.DuckDbServer()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    yield server
    server.stop()


VALUES = [
    ("12345678901234567890::HUGEINT", 12345678901234567890),
    ("9007199254740993::BIGINT", 9007199254740993),
    ("CAST(0.1 AS DECIMAL(38, 30)) * 3", Decimal("0.300000000000000000000000000000")),
    ("DATE '1992-01-07'", datetime.date(1992, 1, 7)),
    ("TIMESTAMP '2020-01-02 03:04:05.5'", datetime.datetime(2020, 1, 2, 3, 4, 5, 500000)),
    ("TIME '01:02:03.25'", datetime.time(1, 2, 3, 250000)),
    ("INTERVAL 1 MONTH + INTERVAL 2 DAY", datetime.timedelta(days=32)),
    ("'\\x00ab'::BLOB", b"\x00ab"),
    ("2.5::DOUBLE", 2.5),
    ("'text'", "text"),
    ("NULL::BIGINT", None),
    ("NULL::DATE", None),
]


@pytest.mark.parametrize("expression, expected", VALUES, ids=[v[0] for v in VALUES])
def test_values_come_back_exact_and_typed(duckdb, expression, expected):
    [(value,)] = duckdb.execute(duckdb.connect(), f"SELECT {expression}")
    assert value == expected and type(value) is type(expected)


def test_each_data_set_has_its_own_database(duckdb):
    first, second = duckdb.connect("first"), duckdb.connect("second")
    first.cursor().execute("CREATE TABLE t (a INTEGER)")
    second.cursor().execute("CREATE TABLE t (a VARCHAR)")
    loading.insert_rows("duckdb", first, "t", 1, [(1,), (2,)])
    loading.insert_rows("duckdb", second, "t", 1, [("x",)])
    assert duckdb.execute(first, "SELECT a FROM t ORDER BY a") == [(1,), (2,)]
    assert duckdb.execute(second, "SELECT a FROM t") == [("x",)]


def test_loaded_rows_keep_big_integers_decimals_dates_and_nulls(duckdb):
    connection = duckdb.connect("loaded")
    connection.cursor().execute(
        "CREATE TABLE t (k INTEGER, big BIGINT, amount DECIMAL(15, 2), day DATE, note VARCHAR(10))")
    # Past 2 ** 53 an integer is no JSON number the worker can keep; more rows than one of its
    # INSERTs carries.
    rows = [(k, 435090932899640449 + k, Decimal(k) / 100 + Decimal("0.01"),
             datetime.date(1995, 1, 1) + datetime.timedelta(days=k), None) for k in range(1200)]
    loading.insert_rows("duckdb", connection, "t", 5, rows)
    assert duckdb.execute(connection, "SELECT * FROM t ORDER BY k") == rows


def test_an_engine_error_fails_the_test_with_its_message(m, duckdb):
    database = type("Database", (), {"execute": lambda self, sql: duckdb.execute(duckdb.connect(), sql)})()
    with pytest.raises(pytest.fail.Exception, match="(?s)duckdb could not run.*nowhere"):
        differential.agreed_rows(m, "SELECT a FROM nowhere", "spark", {"duckdb": database})
    # The worker answers the next request as before.
    assert duckdb.execute(duckdb.connect(), "SELECT 1") == [(1,)]


def test_a_worker_that_has_ended_is_an_error_not_a_hang():
    try:
        server = servers.DuckDbServer()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    server.process.kill()
    server.process.wait()
    with pytest.raises(servers.DuckDbError, match="worker has ended"):
        server.execute(server.connect(), "SELECT 1")
    server.stop()


def test_no_node_process_outlives_its_test_process(tmp_path):
    # A test process that ends without stopping its engines leaves the worker its stdin's end.
    script = tmp_path / "run.py"
    script.write_text("from engines import servers\n"
                      "server = servers.DuckDbServer()\n"
                      "print(server.process.pid, flush=True)\n"
                      "server.execute(server.connect(), 'SELECT 1')\n"
                      "import os; os._exit(0)\n")
    environment = {**os.environ, "PYTHONPATH": os.path.join(os.path.dirname(__file__))}
    done = subprocess.run(["/usr/bin/python3", str(script)], capture_output=True, text=True, env=environment,
                          timeout=60)
    if "ServerUnavailable" in done.stderr:
        pytest.skip("DuckDB's Node.js client is not installed")
    pid = int(done.stdout.split()[0])
    for _ in range(100):
        if not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z":
            return
        time.sleep(0.1)
    pytest.fail(f"the DuckDB worker {pid} is still running")
