"""mmap and munmap calls at steady state: parse, a builder chain and annotate_types in a loop of
10,000 calls, on one thread and on 8, and parse of one statement larger than a thread keeps of
freed nodes, counted by `strace -f -c` (target: a few dozen at most).

    PYTHONPATH=<build>/binding python3 bench/mapping_calls_bench.py

Each count is that of a run of 10,000 calls less that of a run of none, which leaves the
module's loading and the threads' start out.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.environ.get("TRELVANE_CORPUS_DIR", os.path.join(HERE, "..", "..", "shared", "corpus"))

LOOP = r'''
import glob, os, sys, threading
sys.path.insert(0, os.path.join(sys.argv[4], "..", "tests", "python"))
from fixtures.tpch_schema import TPCH_SCHEMA
import _trelvane_sql as m
queries = [open(p).read().strip().rstrip(";") for p in sorted(glob.glob(os.path.join(sys.argv[5], "tpch", "*.sql")))]
wide = "SELECT " + ", ".join(f"a{i} + b{i}" for i in range(20000))
work = {
    "parse": lambda i: m.parse_one(queries[i % len(queries)], "spark"),
    "builder chain": lambda i: m.select("a", f"b{i % 7}").from_("t").where(f"x > {i}").order_by("a").limit(10).sql(),
    "annotate_types": lambda i: m.annotate_types(queries[i % len(queries)], TPCH_SCHEMA, "spark"),
    "parse of 20,000 columns": lambda i: m.parse_one(wide),
}[sys.argv[1]]
threads, calls = int(sys.argv[2]), int(sys.argv[3])
for i in range(100):  # the caches filled before counting
    work(i)
def run(k):
    for i in range(calls // threads):
        work(i + k)
pool = [threading.Thread(target=run, args=(k,)) for k in range(threads)]
for t in pool:
    t.start()
for t in pool:
    t.join()
'''


def mapping_calls(script, label, threads, calls):
    with tempfile.NamedTemporaryFile("r", suffix=".txt") as out:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=mmap,munmap", "-o", out.name, sys.executable, script,
                        label, str(threads), str(calls), HERE, CORPUS], check=True)
        counts = {}
        for line in out.read().splitlines():
            fields = line.split()
            if fields and fields[-1] in ("mmap", "munmap"):
                counts[fields[-1]] = int(fields[3])
        return counts.get("mmap", 0), counts.get("munmap", 0)


def main():
    with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
        f.write(LOOP)
        script = f.name
    try:
        for label, calls in (("parse", 10000), ("builder chain", 10000), ("annotate_types", 10000),
                             ("parse of 20,000 columns", 20)):
            for threads in (1, 8) if calls == 10000 else (1,):
                base = mapping_calls(script, label, threads, 0)
                run = mapping_calls(script, label, threads, calls)
                print(f"{label:24} {threads} thread{'s' if threads > 1 else ' '} {calls:6d} calls: "
                      f"{run[0] - base[0]:5d} mmap {run[1] - base[1]:5d} munmap  (target: a few dozen)")
    finally:
        os.unlink(script)


if __name__ == "__main__":
    main()
