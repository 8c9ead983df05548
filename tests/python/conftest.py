import os
import subprocess
import sys
import textwrap

import pytest

import _trelvane_sql

# All seven complexity limits switched off: deep input is read as deep as memory allows.
NO_LIMITS = dict.fromkeys(
    ["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth", "maxParenthesisDepth",
     "maxFunctionCallDepth"]
)

# The sanitizer build preloads its runtime; address-space limits do not combine with it.
UNDER_ADDRESS_SANITIZER = "asan" in os.environ.get("LD_PRELOAD", "")  # libasan (GCC) or libclang_rt.asan


def run_python(program, timeout=120):
    """Runs `program` in a fresh interpreter that finds the module where this one does. The rest
    of the environment stays: a sanitizer build needs its preloaded runtime."""
    env = {**os.environ, "PYTHONPATH": ":".join(sys.path)}
    return subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, env=env, timeout=timeout)


@pytest.fixture(scope="session")
def m():
    return _trelvane_sql


@pytest.fixture(scope="session")
def isolated():
    """Runs a script in a fresh interpreter, so that a crash fails the test instead of ending
    the run; returns what the script printed."""

    def run(code, timeout=600):
        script = "import _trelvane_sql as m\nNO_LIMITS = " + repr(NO_LIMITS) + "\n" + textwrap.dedent(code)
        done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=timeout)
        assert done.returncode == 0, f"the child ended with status {done.returncode}:\n{done.stderr[-3000:]}"
        return done.stdout

    return run


# One server connection per test module for the engine checks; skipped where the engine cannot start.
@pytest.fixture(scope="module")
def postgres():
    from engines import servers

    yield from servers.connection_or_skip("PostgresServer")


@pytest.fixture(scope="module")
def mariadb():
    from engines import servers

    yield from servers.connection_or_skip("MariaDbServer")


# DuckDB through the tests' worker, one database per test module; skipped where it cannot start.
@pytest.fixture(scope="module")
def duckdb(request):
    from engines import session

    try:
        server = session.server("duckdb")
    except Exception as reason:
        pytest.skip(str(reason))
    return server.connect(request.module.__name__.rpartition(".")[2])


# The reader of what DDL built on an engine, by the engine's name, made on first use (one per
# engine per test module); skipped where the engine cannot start.
@pytest.fixture(scope="module")
def ddl_catalogue():
    from engines import ddl_catalogues, servers

    made = {}

    def get(engine):
        if engine not in made:
            try:
                made[engine] = ddl_catalogues.catalogue(engine)
            except servers.ServerUnavailable as reason:
                pytest.skip(str(reason))
        return made[engine]

    yield get
    for catalogue in made.values():
        catalogue.stop()


# The TPC-H and TPC-DS data loaded on every engine, DuckDB too, one set of servers per test process;
# skipped where an engine cannot start.
@pytest.fixture(scope="module")
def tpch():
    from engines import differential, session, tpch_fixture

    return differential.engine_databases(session, tpch_fixture, session.WITH_DUCKDB)


@pytest.fixture(scope="module")
def tpcds():
    from engines import differential, session, tpcds_fixture

    return differential.engine_databases(session, tpcds_fixture, session.WITH_DUCKDB)


def pytest_terminal_summary(terminalreporter):
    """The engine sweep's counts per pair, summed over the tests (and workers) that ran it."""
    from engines.sweep import report

    from engines.ddl_sweep import report as ddl_report

    reports = [r for key in ("passed", "failed") for r in terminalreporter.stats.get(key, ()) if r.when == "call"]
    if table := report.summary(reports):
        terminalreporter.write_sep("-", "engine sweep: queries per pair and what became of them")
        terminalreporter.write_line(table)
    if table := ddl_report.summary(reports):
        terminalreporter.write_sep("-", "DDL sweep: plans per source and target and what became of them")
        terminalreporter.write_line(table)
