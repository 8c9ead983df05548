"""analyze_query of each TPC-H query with the TPC-H schema from Python, beside parsing it in the
same run (target: at most 6x the parse), a statement of many joins and one of chained CTEs
(each CTE reading the one before), analysed at three sizes (the time should grow with the
statement's size, not faster), and the chain again with a filter in each CTE.

    PYTHONPATH=<build>/binding:tests/python python3 bench/analyze_query_bench.py [rounds]

Prints microseconds per query and the ratio to parse; then milliseconds per join and per CTE statement.
"""
import glob
import os
import sys
import time

import _trelvane_sql as m

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))
from fixtures.tpch_schema import TPCH_SCHEMA  # noqa: E402

PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))
NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])


def best_us(rounds, *fns):
    """Microseconds per call of each function, the best of several rounds: other work on the
    machine only ever adds time. The functions take turns round by round, so that a busy spell
    weighs on all of them alike and their ratio holds."""
    best = [float("inf")] * len(fns)
    for _ in range(7):
        for i, fn in enumerate(fns):
            start = time.perf_counter()
            for _ in range(rounds):
                fn()
            best[i] = min(best[i], (time.perf_counter() - start) / rounds * 1e6)
    return best if len(fns) > 1 else best[0]


def joins(n):
    return "SELECT t0.a, t%d.b FROM t0 " % n + " ".join(f"JOIN t{i} ON t{i}.a = t{i - 1}.a" for i in range(1, n + 1))


def chained_ctes(n, where=""):
    ctes = ["c0 AS (SELECT 1 AS a)"] + [f"c{i} AS (SELECT a FROM c{i - 1}{where})" for i in range(1, n)]
    return "WITH " + ", ".join(ctes) + f" SELECT a FROM c{n - 1}"


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    options = {"schema": TPCH_SCHEMA, "dialect": "spark"}
    print(f"{'query':8} {'parse us':>9} {'analyze us':>10} {'ratio':>6}")
    ratios = []
    for path in PATHS:
        sql = open(path).read().strip().rstrip(";")
        parse, analyze = best_us(rounds, lambda: m.parse_one(sql, "spark"), lambda: m.analyze_query(sql, options))
        ratios.append(analyze / parse)
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"{name:8} {parse:9.1f} {analyze:10.1f} {analyze / parse:6.2f}")
    print(f"{'max':8} {'':9} {'':10} {max(ratios):6.2f}")
    print()
    print(f"{'joins':>6} {'analyze ms':>10} {'ms/join':>8}")
    for n in (500, 1000, 2000):
        sql = joins(n)
        ms = best_us(1, lambda: m.analyze_query(sql, complexity_guard=NO_LIMITS)) / 1000
        print(f"{n:6d} {ms:10.1f} {ms / n:8.4f}")
    print()
    print(f"{'ctes':>6} {'analyze ms':>10} {'ms/cte':>8}")
    for n in (1000, 2000, 5000):
        sql = chained_ctes(n)
        ms = best_us(1, lambda: m.analyze_query(sql)) / 1000
        print(f"{n:6d} {ms:10.1f} {ms / n:8.4f}")
    print()
    # Each CTE filters the one before: a column use per CTE, traced through the chain.
    print(f"{'ctes':>6} {'analyze ms':>10} {'ms/cte':>8}  (WHERE a > 0 in each)")
    for n in (250, 500, 1000):
        sql = chained_ctes(n, " WHERE a > 0")
        ms = best_us(1, lambda: m.analyze_query(sql)) / 1000
        print(f"{n:6d} {ms:10.1f} {ms / n:8.4f}")


if __name__ == "__main__":
    main()
