"""parse_one from Python for a one-line SELECT, in microseconds per call.

    PYTHONPATH=<build>/binding python3 bench/parse_one_bench.py [iterations]

The target is under 10 us.
"""
import sys
import time

import _trelvane_sql as m

QUERY = "SELECT a, b + 1 AS c FROM t WHERE x = 1 AND y <> 'z'"


def main():
    iterations = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    for _ in range(iterations // 10):
        m.parse_one(QUERY)
    elapsed = float("inf")
    for _ in range(5):  # the best round: other work on the machine only ever adds time
        start = time.perf_counter()
        for _ in range(iterations):
            m.parse_one(QUERY)
        elapsed = min(elapsed, (time.perf_counter() - start) / iterations * 1e6)
    print(f"parse_one(one-line SELECT) {elapsed:7.2f} us/call  (target < 10 us)")


if __name__ == "__main__":
    main()
