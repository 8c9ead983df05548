"""Tree memory, parse speed per query and thread scaling, from Python, in one run.

    PYTHONPATH=<build>/binding python3 bench/tree_bench.py [--parser-bench <build>/bench/parser_bench]

Prints:
- bytes of tree per byte of SQL: resident memory growth while the TPC-DS statements of the
  shared corpus, parsed again and again to about 50 MB of SQL, are all held as node objects,
  divided by the SQL's size (target at most 10);
- parse_one microseconds per query for the TPC-H set (Spark) and the ClickBench set
  (PostgreSQL), the best of interleaved rounds (targets 11 and 5.5);
- the throughput of 8 threads against one for parse and format_sql over the TPC-DS statements
  (target at least 6x each), with the share of the 8 threads' time spent running, waiting for
  a processor (a busy machine) and asleep (waiting for a lock, mostly the interpreter's), how
  often a call went to sleep, and the processor time per call against one thread's (waiting
  for the lock awake costs processor time): unlike the throughput, these two hardly move with
  the load;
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


def sleeps(thread_id):
    """How many times a thread has gone to sleep so far (waiting for a lock or for input), or
    None off Linux."""
    try:
        with open(f"/proc/self/task/{thread_id}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def scheduler_seconds(thread_id):
    """(running, waiting for a processor) seconds of a thread so far, or None off Linux."""
    try:
        with open(f"/proc/self/task/{thread_id}/schedstat") as f:
            running, waiting, _ = map(int, f.read().split())
    except OSError:
        return None
    return running / 1e9, waiting / 1e9


def throughput(work, threads, seconds=1.5):
    """Calls of `work` per second over all threads, each thread calling it in a loop, the
    threads' shares of time running, waiting for a processor and asleep, the times they went
    to sleep per call of `work` and the processor seconds per call (None where unknown)."""
    counts = [0] * threads
    shares = [None] * threads
    slept = [None] * threads
    stop = threading.Event()
    go = threading.Barrier(threads + 1)

    def run(i):
        thread_id = threading.get_native_id()
        go.wait()
        before, start, asleep_before = scheduler_seconds(thread_id), time.perf_counter(), sleeps(thread_id)
        n = 0
        while not stop.is_set():
            work()
            n += 1
        after, wall, asleep_after = scheduler_seconds(thread_id), time.perf_counter() - start, sleeps(thread_id)
        counts[i] = n
        if asleep_before is not None and asleep_after is not None:
            slept[i] = asleep_after - asleep_before
        if before and after:
            shares[i] = (after[0] - before[0], after[1] - before[1], wall)

    pool = [threading.Thread(target=run, args=(i,)) for i in range(threads)]
    for t in pool:
        t.start()
    go.wait()
    start = time.perf_counter()
    time.sleep(seconds)
    stop.set()
    for t in pool:
        t.join()
    rate = sum(counts) / (time.perf_counter() - start)
    calls = max(1, sum(counts))
    per_call = None if None in slept else sum(slept) / calls
    if None in shares:
        return rate, None, per_call, None
    running = sum(s[0] / s[2] for s in shares) / threads
    waiting = sum(s[1] / s[2] for s in shares) / threads
    processor = sum(s[0] for s in shares) / calls
    return rate, (running, waiting, max(0.0, 1 - running - waiting)), per_call, processor


def scaling(work, threads=8, rounds=3):
    """The best throughput of `threads` threads over the best of one, the time shares and
    sleeps per call of `work` of the best many-thread round, and its processor time per call
    over the best one-thread round's. One-thread and many-thread rounds alternate, so that a
    change in the machine's load tilts both alike."""
    ones, manys = [], []
    for _ in range(rounds):
        ones.append(throughput(work, 1))
        manys.append(throughput(work, threads))
    one = max(ones, key=lambda r: r[0])
    many = max(manys, key=lambda r: r[0])
    processor = many[3] / one[3] if many[3] and one[3] else None
    return many[0] / one[0], many[1], many[2], processor


def scaling_line(label, work, calls, target=">= 6", corpus="TPC-DS"):
    """`calls`: the module calls one run of `work` makes."""
    ratio, shares, slept, processor = scaling(work)
    line = f"8 threads / 1 thread, {label} ({corpus}) {ratio:5.2f}x  (target {target})"
    if shares:
        line += "  time running {:.0%}, waiting for a processor {:.0%}, asleep {:.0%}".format(*shares)
    if slept is not None:
        line += f", {slept / calls:.2f} sleeps per call"
    if processor is not None:
        line += f", processor time per call {processor:.2f}x one thread's"
    return line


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
    print(scaling_line("parse     ", parse_set, len(ds)))
    print(scaling_line("format_sql", format_set, len(ds)))
    if parser_bench:
        sys.stdout.flush()
        subprocess.run([parser_bench], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
