"""validate_with_schema on the TPC-H queries against their schema, next to parsing them.

    PYTHONPATH=<build>/binding python3 bench/validate_bench.py [rounds]

Wall time on a loaded machine is noisy: bench/validate_instructions.sh gives the same ratio
in instructions, under callgrind.

Prints microseconds per query for each and their ratio; the target is a ratio of at most 2.
Then the cost per SELECT-list item of one wide query at two widths: equal figures mean the
checks grow linearly with the query.
"""
import glob
import os
import sys
import time

import _trelvane_sql as m

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python", "fixtures"))
from tpch_schema import TPCH_SCHEMA  # noqa: E402

QUERIES = [open(p).read() for p in sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))]


def best_of(rounds, fn):
    best = float("inf")
    for _ in range(5):  # the best round: other work on the machine only ever adds time
        start = time.perf_counter()
        for _ in range(rounds):
            for sql in QUERIES:
                fn(sql)
        best = min(best, (time.perf_counter() - start) / (rounds * len(QUERIES)) * 1e6)
    return best


def calls_only(rounds):
    """The parses, then the validations, without timing: the driver of validate_instructions.sh."""
    for fn in (lambda sql: m.parse(sql, "spark"), validate):
        for _ in range(rounds):
            for sql in QUERIES:
                fn(sql)


def validate(sql):
    return m.validate_with_schema(sql, TPCH_SCHEMA, "spark", check_references=True, check_types=True, semantic=True)


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--calls":
        calls_only(int(sys.argv[2]))
        return
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    parse = best_of(rounds, lambda sql: m.parse(sql, "spark"))
    check = best_of(rounds, lambda sql: m.validate_with_schema(sql, TPCH_SCHEMA, "spark", check_references=True,
                                                              check_types=True, semantic=True))
    print(f"parse (TPC-H, spark)                {parse:8.1f} us/query")
    print(f"validate_with_schema (all checks)   {check:8.1f} us/query")
    print(f"ratio                               {check / parse:8.2f}  (target <= 2)")
    for width in (1000, 8000):
        sql = "SELECT " + ", ".join(f"l_quantity + {i} AS a{i}" for i in range(width)) + " FROM lineitem ORDER BY a1"
        best = float("inf")
        for _ in range(5):
            start = time.perf_counter()
            m.validate_with_schema(sql, TPCH_SCHEMA, "spark", check_references=True, check_types=True, semantic=True)
            best = min(best, time.perf_counter() - start)
        print(f"wide SELECT, {width:5d} items             {best / width * 1e6:8.2f} us/item")


if __name__ == "__main__":
    main()
