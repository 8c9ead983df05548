"""Calls running on several threads at once give exactly what they give on one thread."""
import resource
import threading
import time

import pytest

from conftest import UNDER_ADDRESS_SANITIZER, run_python
from fixtures.tpch_schema import TPCH_SCHEMA

WIDE = "SELECT " + ", ".join(f"a{i} + b{i} * 2" for i in range(120)) + " FROM t WHERE x IN (1, 2, 3)"
# Short enough to be parsed with the interpreter lock held, where the others are parsed without it.
SHORT = "SELECT a + 1 FROM t"
# A tree too large to wait on its thread to be freed: it goes to the module's freeing thread.
LARGE = "SELECT " + ", ".join(f"a{i} + {i}" for i in range(40_000)) + " FROM t"

# Small and large trees, several dialects, and inputs that fail in the parser and the guard;
# short texts (parsed with the lock held) among them, also several statements and a failure.
CASES = [
    ("SELECT 1", "generic"),
    (SHORT, "generic"),
    ("SELECT 1; SELECT 2", "mysql"),
    ("SELECT", "postgres"),
    ("INT", "tsql"),
    ("SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1 ORDER BY 2 DESC LIMIT 5", "postgres"),
    ("WITH c AS (SELECT x FROM u) SELECT TOP 3 * FROM c; SELECT 2", "tsql"),
    ("SELECT `a` FROM db.t LATERAL VIEW EXPLODE(arr) e AS v", "spark"),
    (WIDE, "duckdb"),
    ("SELECT a FROM t WHERE", "mysql"),
    ("SELECT " + "(" * 400 + "1" + ")" * 400, "sqlite"),
    ("SELECT " + "(" * 1000 + "1" + ")" * 1000, "sqlite"),
]


# Statements whose results are built from the whole tree: worked on with the lock held, the last
# one long enough to be worked on without it; a column the schema lacks and a failing parse too.
ANALYSED = [
    "SELECT l_returnflag, SUM(l_quantity * (1 - l_discount)) AS q FROM lineitem WHERE l_shipdate <= DATE '1998-09-01' "
    "GROUP BY l_returnflag",
    "WITH c AS (SELECT c_custkey AS k, c_name FROM customer) SELECT o_orderkey, c.c_name, nope "
    "FROM orders JOIN c ON o_custkey = c.k",
    "SELECT FROM",
    "SELECT " + ", ".join(f"p_size + {i} AS c{i}" for i in range(3_000)) + " FROM part",
]


def outcome(call):
    try:
        return ("ok", call())
    except Exception as error:  # the error itself is part of what must not change
        return (type(error).__name__, str(error))


def parse_result(m, sql, dialect):
    return outcome(lambda: [(tree.to_dict(), tree.sql(dialect)) for tree in m.parse(sql, read=dialect)])


def shared_trees(m):
    """Trees every thread reads at once: written by Expression.sql and generate, also mixed
    with their dict forms."""
    out = []
    for sql, dialect in CASES:
        try:
            out.append((m.parse(sql, read=dialect), dialect))
        except m.ParseError:
            pass
    return out


def calls(m):
    out = []
    for sql, dialect in CASES:
        out.append(lambda sql=sql, dialect=dialect: parse_result(m, sql, dialect))
        out.append(lambda sql=sql, dialect=dialect: outcome(lambda: m.parse_one(sql, read=dialect).to_dict()))
        out.append(lambda sql=sql, dialect=dialect: outcome(lambda: m.format_sql(sql, dialect=dialect)))
        out.append(lambda sql=sql, dialect=dialect: outcome(lambda: m.transpile(sql, read=dialect, write="bigquery")))
    for trees, dialect in shared_trees(m):
        out.append(lambda trees=trees, dialect=dialect: outcome(lambda: [t.sql(dialect, pretty=True) for t in trees]))
        out.append(lambda trees=trees: outcome(lambda: m.generate(trees + [t.to_dict() for t in trees], "postgres")))
    return out


def analysis_calls(m):
    out = []
    for sql in ANALYSED:
        out.append(lambda sql=sql: outcome(lambda: m.annotate_types(sql, TPCH_SCHEMA, "spark")))
        out.append(lambda sql=sql: outcome(lambda: m.lineage_at_with_schema(1, sql, TPCH_SCHEMA, "spark")))
        out.append(lambda sql=sql: outcome(lambda: m.lineage_at(0, sql, "spark")))
        out.append(lambda sql=sql: outcome(lambda: m.analyze_query(sql, {"schema": TPCH_SCHEMA, "dialect": "spark"})))
    return out


def run_together(work, threads, rounds):
    """Each thread runs every call `rounds` times, starting together; the results per thread."""
    start = threading.Barrier(threads)
    results = [None] * threads

    def run(i):
        start.wait()
        seen = []
        for _ in range(rounds):
            seen.append([call() for call in work])
        results[i] = seen

    pool = [threading.Thread(target=run, args=(i,)) for i in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    return results


def test_threads_at_once_give_the_results_of_one_thread(m):
    work = calls(m)
    expected = [call() for call in work]
    assert {kind for kind, _ in expected} >= {"ok", "ParseError"}  # both paths are exercised
    for seen in run_together(work, threads=8, rounds=6):
        assert seen == [expected] * 6


def test_analysis_calls_at_once_give_the_results_of_one_thread(m):
    work = analysis_calls(m)
    expected = [call() for call in work]
    assert {kind for kind, _ in expected} == {"ok", "ParseError"}
    for seen in run_together(work, threads=8, rounds=3):
        assert seen == [expected] * 3


@pytest.mark.parametrize("sql", [WIDE, SHORT], ids=["wide", "short"])
@pytest.mark.parametrize("keep", ["root", "child"])
def test_trees_outlive_their_thread_and_drop_on_another(m, keep, sql):
    # A node object made on one thread and dropped on another frees its tree correctly, the
    # tree kept alive by a child node object alone as well.
    expected = m.parse_one(sql).to_dict()
    handed = []

    def make():
        for i in range(300):  # more trees than wait to be freed at once
            tree = m.parse_one(sql)
            if i % 15 == 0:
                handed.append(tree if keep == "root" else tree.args["expressions"][0])

    workers = [threading.Thread(target=make) for _ in range(4)]
    for t in workers:
        t.start()
    for t in workers:
        t.join()
    first = m.parse_one(sql).args["expressions"][0].to_dict()
    assert len(handed) == 80
    for node in handed:
        assert node.to_dict() == (expected if keep == "root" else first)
    handed.clear()
    assert m.parse_one(sql).to_dict() == expected


def resident():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * resource.getpagesize()


@pytest.mark.skipif(UNDER_ADDRESS_SANITIZER, reason="the sanitizer runtime holds freed memory in its quarantine")
def test_dropped_short_trees_are_freed(m):
    # Trees of texts parsed with the lock held wait to be freed like the others; they must
    # not pile up when no call ever releases the lock.
    for _ in range(20_000):
        m.parse_one(SHORT)
    before = resident()
    for _ in range(200_000):
        m.parse_one(SHORT)
    assert resident() - before < 8 << 20


@pytest.mark.skipif(UNDER_ADDRESS_SANITIZER, reason="the sanitizer runtime holds freed memory in its quarantine")
@pytest.mark.parametrize("threads", [1, 4])
def test_dropped_large_trees_are_freed(m, threads):
    # Each tree takes about 13 MB; those freed by the freeing thread must come back, also when
    # several threads drop them faster than one thread frees them.
    def drop(rounds):
        for _ in range(rounds):
            m.parse_one(LARGE)

    drop(5)
    before = resident()
    pool = [threading.Thread(target=drop, args=(40 // threads,)) for _ in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    assert resident() - before < 96 << 20


def test_calls_go_on_beside_threads_that_run_python_or_sleep(m):
    # Threads taking the lock back wait for each other awake; that must neither stall them nor
    # the others when the lock is held by pure Python code, or given up outside the module.
    expected = m.parse_one(WIDE).to_dict()
    stop = threading.Event()
    seen = []

    def spin():
        while not stop.is_set():
            pass

    def nap():
        while not stop.is_set():
            m.parse_one(WIDE)
            time.sleep(0.001)

    def parse():
        seen.append([m.parse_one(WIDE).to_dict() for _ in range(40)])

    others = [threading.Thread(target=f, daemon=True) for f in (spin, nap, nap)]
    workers = [threading.Thread(target=parse, daemon=True) for _ in range(6)]
    for t in others + workers:
        t.start()
    for t in workers:
        t.join(60)
    stop.set()
    assert not any(t.is_alive() for t in workers)
    assert seen == [[expected] * 40] * 6


def test_trees_dropped_at_exit_and_in_a_forked_child_are_freed_cleanly(m):
    # The freeing thread is the module's own: the interpreter neither waits for it nor ends
    # it, and a forked child has none, though the parent's may have been waiting for work.
    program = (
        "import os, threading, _trelvane_sql as m\n"
        "LARGE = 'SELECT ' + ', '.join(f'a{i} + {i}' for i in range(40_000)) + ' FROM t'\n"
        "def resident():\n"
        "    with open('/proc/self/statm') as f:\n"
        "        return int(f.read().split()[1]) * os.sysconf('SC_PAGE_SIZE')\n"
        "def drop():\n"
        "    while True:\n"
        "        m.parse_one(LARGE)\n"
        "threading.Thread(target=drop, daemon=True).start()\n"
        "kept = [m.parse_one(LARGE) for _ in range(3)]\n"
        "m.parse_one(LARGE)\n"
        "pid = os.fork()\n"
        "if pid == 0:\n"
        "    before = resident()\n"
        "    for _ in range(20):\n"
        "        m.parse_one(LARGE)\n"
        f"    os._exit(0 if {UNDER_ADDRESS_SANITIZER} or resident() - before < 96 << 20 else 3)\n"
        "print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))\n"
    )
    for _ in range(3):
        done = run_python(program)
        assert (done.returncode, done.stdout, done.stderr) == (0, "0\n", "")


def test_process_exits_cleanly_while_daemon_threads_still_work(m):
    # Threads still working without the lock when the interpreter ends are ended by it as they
    # ask for the lock back: that must end the thread, not the process.
    program = (
        "import threading, time, _trelvane_sql as m\n"
        f"sql = {WIDE!r}\n"
        "def work(dialect):\n"
        "    while True:\n"
        "        tree = m.parse_one(sql, read=dialect)\n"
        "        m.format_sql(sql, dialect=dialect)\n"
        "        tree.sql(dialect)\n"
        "for d in ['spark', 'postgres', 'duckdb', 'tsql']:\n"
        "    threading.Thread(target=work, args=(d,), daemon=True).start()\n"
        "time.sleep(0.3)\n"
        "print('done')\n"
    )
    for _ in range(3):
        done = run_python(program)
        assert (done.returncode, done.stdout, done.stderr) == (0, "done\n", "")


def test_forked_children_call_on_while_the_parent_s_threads_wait_for_the_lock(m):
    # The parent forks while its threads queue to take the lock back; a child has none of
    # them, and its own calls must neither wait for them nor give other results.
    program = (
        "import os, threading, _trelvane_sql as m\n"
        f"sql = {WIDE!r}\n"
        "expected = m.parse_one(sql).to_dict()\n"
        "def work():\n"
        "    while True:\n"
        "        m.parse_one(sql)\n"
        "for _ in range(6):\n"
        "    threading.Thread(target=work, daemon=True).start()\n"
        "codes = []\n"
        "for _ in range(30):\n"
        "    pid = os.fork()\n"
        "    if pid == 0:\n"
        "        ok = all(m.parse_one(sql).to_dict() == expected for _ in range(20))\n"
        "        os._exit(0 if ok else 3)\n"
        "    codes.append(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))\n"
        "print(codes == [0] * 30)\n"
    )
    done = run_python(program)
    assert (done.returncode, done.stdout, done.stderr) == (0, "True\n", "")
