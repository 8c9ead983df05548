"""optimize on the TPC-H queries, next to parsing and writing them back in the same run.

    PYTHONPATH=<build>/binding python3 bench/optimize_bench.py [rounds]

Prints microseconds per query for each and their ratio (target: at most 5); then three shapes
whose cost must grow linearly: an OR of n ANDs, whose normal form is only estimated, and a sum
of n terms, which the simplifier folds, and n derived tables nested in each other, which merge.
"""
import glob
import os
import sys
import time

import _trelvane_sql as m

HERE = os.path.dirname(os.path.abspath(__file__))
QUERIES = [open(p).read() for p in sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))]


def best_of(rounds, fn, inputs):
    best = float("inf")
    for _ in range(5):  # the best round: other work on the machine only ever adds time
        start = time.perf_counter()
        for _ in range(rounds):
            for sql in inputs:
                fn(sql)
        best = min(best, (time.perf_counter() - start) / (rounds * len(inputs)) * 1e6)
    return best


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    baseline = best_of(rounds, lambda sql: m.transpile(sql, "spark", "spark"), QUERIES)
    optimized = best_of(rounds, lambda sql: m.optimize(sql, read="spark"), QUERIES)
    print(f"parse + generate (TPC-H, spark)   {baseline:8.1f} us/query")
    print(f"optimize                          {optimized:8.1f} us/query")
    print(f"ratio                             {optimized / baseline:8.2f}  (target <= 5)")
    # Nested derived tables stay within the parser's default nesting limits.
    for name, make in (("OR of n ANDs", lambda n: " OR ".join(f"(a{i} AND b{i})" for i in range(n))),
                       ("sum of n terms", lambda n: " + ".join(["x"] + ["1"] * n)),
                       ("n nested derived tables", lambda n: "SELECT x.a + x.a FROM " + "(SELECT x.a FROM " * n
                        + "t AS x" + ") AS x" * n)):
        costs = []
        for n in ((16, 48) if name.startswith("n nested") else (40, 320)):
            text = make(n)
            costs.append(best_of(max(1, rounds // 10), lambda sql: m.optimize(sql), [text]) / n)
        print(f"{name:32s}  {costs[0]:8.2f} / {costs[1]:8.2f} us per term at the two sizes")


if __name__ == "__main__":
    main()
