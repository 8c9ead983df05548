"""Parse plus generate from Python for a one-line query, in microseconds per call.

    PYTHONPATH=<build>/binding python3 bench/python_sql_bench.py [iterations]

Measures parse_one(q).sql(); the target is under 20 us.
"""
import sys
import time

import _trelvane_sql as m

QUERY = "SELECT a, b + 1 AS c FROM t WHERE x = 1 AND y <> 'z'"


def main():
    iterations = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    label, call = "parse_one(q).sql()", lambda: m.parse_one(QUERY).sql()
    for _ in range(iterations // 10):
        call()
    elapsed = float("inf")
    for _ in range(5):  # the best round: other work on the machine only ever adds time
        start = time.perf_counter()
        for _ in range(iterations):
            call()
        elapsed = min(elapsed, (time.perf_counter() - start) / iterations * 1e6)
    print(f"{label:22} {elapsed:7.2f} us/call  (target < 20 us)")


if __name__ == "__main__":
    main()
