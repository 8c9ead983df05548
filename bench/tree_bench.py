"""Tree memory, parse speed per query and thread scaling, from Python, in one run.

    PYTHONPATH=<build>/binding python3 bench/tree_bench.py [--parser-bench <build>/bench/parser_bench]

Prints:
- bytes of tree per byte of SQL: resident memory growth while the TPC-DS statements of the
  shared corpus, parsed again and again to about 50 MB of SQL, are all held as node objects,
  divided by the SQL's size (target at most 10);
- parse_one microseconds per query for the TPC-H set (Spark) and the ClickBench set
  (PostgreSQL), the best of interleaved rounds (targets 11 and 5.5);
- the throughput of 8 threads against one for parse and format_sql over the TPC-DS statements
  (target at least 6x each);
- with --parser-bench, the C++ figures of that program as well.
"""
import gc
import os
import subprocess
import sys
import threading
import time

import _trelvane_sql as m

CORPUS = os.environ.get(
    "TRELVANE_CORPUS_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "corpus")
)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def statements(text):
    return [s.strip() for s in text.split(";") if s.strip()]


def tpch():
    folder = os.path.join(CORPUS, "tpch")
    return [read(os.path.join(folder, n)) for n in sorted(os.listdir(folder))]


def clickbench():
    return [q for q in read(os.path.join(CORPUS, "clickbench", "postgresql", "queries.sql")).splitlines() if q.strip()]


def tpcds():
    folder = os.path.join(CORPUS, "tpcds")
    out = []
    for n in sorted(os.listdir(folder)):
        out += statements(read(os.path.join(folder, n)))
    return [s for s in out if _parses(s)]


def _parses(sql):
    try:
        m.parse(sql, read="spark")
        return True
    except m.ParseError:
        return False


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def tree_bytes_per_sql_byte(sqls, target_bytes=50_000_000):
    size = sum(len(s.encode()) for s in sqls)
    rounds = max(1, target_bytes // size)
    gc.collect()
    held = []
    before = resident_bytes()
    for _ in range(rounds):
        for s in sqls:
            held.append(m.parse(s, read="spark"))
    grown = resident_bytes() - before
    total = rounds * size
    statements_held = rounds * len(sqls)
    del held
    return grown / total, total, grown / statements_held


def per_query_microseconds(queries, dialect, rounds=15):
    for q in queries:
        m.parse_one(q, read=dialect)
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(5):
            for q in queries:
                m.parse_one(q, read=dialect)
        best = min(best, (time.perf_counter() - start) / (5 * len(queries)) * 1e6)
    return best


def throughput(work, threads, seconds=1.5):
    """Calls of `work` per second over all threads, each thread calling it in a loop."""
    counts = [0] * threads
    stop = threading.Event()
    go = threading.Barrier(threads + 1)

    def run(i):
        go.wait()
        n = 0
        while not stop.is_set():
            work()
            n += 1
        counts[i] = n

    pool = [threading.Thread(target=run, args=(i,)) for i in range(threads)]
    for t in pool:
        t.start()
    go.wait()
    start = time.perf_counter()
    time.sleep(seconds)
    stop.set()
    for t in pool:
        t.join()
    return sum(counts) / (time.perf_counter() - start)


def scaling(work, threads=8, rounds=3):
    one = max(throughput(work, 1) for _ in range(rounds))
    many = max(throughput(work, threads) for _ in range(rounds))
    return many / one


def main():
    parser_bench = None
    if "--parser-bench" in sys.argv:
        parser_bench = sys.argv[sys.argv.index("--parser-bench") + 1]
    if not os.path.isdir(CORPUS):
        print(f"no corpus at {CORPUS}")
        return 1
    ds = tpcds()

    def parse_set():
        for s in ds:
            m.parse(s, read="spark")

    def format_set():
        for s in ds:
            m.format_sql(s, dialect="spark")

    per_byte, total, per_statement = tree_bytes_per_sql_byte(ds)
    print(f"tree memory (TPC-DS, {len(ds)} statements, {total / 1e6:.1f} MB of SQL held as trees) "
          f"{per_byte:6.2f} B/B  {per_statement / 1024:6.1f} KB/statement  (target <= 10 B/B)")
    h, c = tpch(), clickbench()
    print(f"parse_one TPC-H (Spark, {len(h)} queries)      {per_query_microseconds(h, 'spark'):7.2f} us/query  (target <= 11)")
    print(f"parse_one ClickBench (PostgreSQL, {len(c)} queries) {per_query_microseconds(c, 'postgres'):7.2f} us/query  (target <= 5.5)")
    print(f"8 threads / 1 thread, parse      (TPC-DS) {scaling(parse_set):5.2f}x  (target >= 6)")
    print(f"8 threads / 1 thread, format_sql (TPC-DS) {scaling(format_set):5.2f}x  (target >= 6)")
    if parser_bench:
        sys.stdout.flush()
        subprocess.run([parser_bench], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
