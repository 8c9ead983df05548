"""analyze_query of each TPC-H query with the TPC-H schema from Python, beside parsing it in the
same run (target: at most 6x the parse), a statement of many joins, one of chained CTEs (each
CTE reading the one before), the chain again with a filter in each CTE, a UNION of many
branches and a chain of UNION BY NAME, analysed at a few sizes (the time should grow with the
statement's size, not faster); then the lineage of the last chained CTE's column at three lengths.

The parse in a tight loop runs with the branch predictors and caches trained on that very query;
the parse inside an analysis meets them full of the analysis' passes. Beside the tight-loop parse
each query's parse is also timed right after an analysis of it ("cold"), to show how much of the
ratio is that state rather than the analysis' own work.

    PYTHONPATH=<build>/binding:tests/python python3 bench/analyze_query_bench.py [rounds]

Prints microseconds per query and the ratio to parse (tight and cold); then milliseconds per join, per CTE and
per branch.
"""
import glob
import os
import sys
import time

import _trelvane_sql as m
from timing import best_us

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))
from fixtures.tpch_schema import TPCH_SCHEMA  # noqa: E402

PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))
NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])


def joins(n):
    return "SELECT t0.a, t%d.b FROM t0 " % n + " ".join(f"JOIN t{i} ON t{i}.a = t{i - 1}.a" for i in range(1, n + 1))


def chained_ctes(n, where=""):
    ctes = ["c0 AS (SELECT 1 AS a)"] + [f"c{i} AS (SELECT a FROM c{i - 1}{where})" for i in range(1, n)]
    return "WITH " + ", ".join(ctes) + f" SELECT a FROM c{n - 1}"


def filtered_chain(n):
    ctes = ["c0 AS (SELECT 1 AS a, 2 AS b)"] + [f"c{i} AS (SELECT a, b FROM c{i - 1} WHERE a > {i})"
                                                 for i in range(1, n)]
    return "WITH " + ", ".join(ctes) + f" SELECT a, b FROM c{n - 1}"


def union_branches(n):
    return " UNION ".join(f"SELECT a, b FROM t WHERE a > {i}" for i in range(n))


def by_name_chain(n):
    return " UNION BY NAME ".join(f"SELECT {i} AS a" for i in range(n))


def cold_parse_us(rounds, parse, analyse):
    """Microseconds of one parse timed right after an analysis, the best of the rounds."""
    best = float("inf")
    for _ in range(7 * rounds):
        analyse()
        start = time.perf_counter()
        parse()
        best = min(best, (time.perf_counter() - start) * 1e6)
    return best


def print_sizes(label, unit, sizes, make, analyse):
    print(f"{label:>6} {'analyze ms':>10} {'ms/' + unit:>9}")
    for n in sizes:
        sql = make(n)
        ms = best_us(1, lambda: analyse(sql)) / 1000
        print(f"{n:6d} {ms:10.1f} {ms / n:9.4f}")
    print()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    options = {"schema": TPCH_SCHEMA, "dialect": "spark"}
    print(f"{'query':8} {'parse us':>9} {'analyze us':>10} {'ratio':>6} {'cold parse us':>13} {'cold ratio':>10}")
    ratios, cold_ratios = [], []
    for path in PATHS:
        sql = open(path).read().strip().rstrip(";")
        parse, analyze = best_us(rounds, lambda: m.parse_one(sql, "spark"), lambda: m.analyze_query(sql, options))
        cold = cold_parse_us(rounds, lambda: m.parse_one(sql, "spark"), lambda: m.analyze_query(sql, options))
        ratios.append(analyze / parse)
        cold_ratios.append(analyze / cold)
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"{name:8} {parse:9.1f} {analyze:10.1f} {analyze / parse:6.2f} {cold:13.1f} {analyze / cold:10.2f}")
    print(f"{'max':8} {'':9} {'':10} {max(ratios):6.2f} {'':13} {max(cold_ratios):10.2f}")
    print()
    print_sizes("joins", "join", (500, 1000, 2000), joins, lambda sql: m.analyze_query(sql, complexity_guard=NO_LIMITS))
    print_sizes("ctes", "cte", (1000, 2000, 5000), chained_ctes, m.analyze_query)
    # Each CTE filters the one before: a column use per CTE, traced through the chain.
    print("WHERE a > 0 in each CTE:")
    print_sizes("ctes", "cte", (1000, 2000, 5000), lambda n: chained_ctes(n, " WHERE a > 0"), m.analyze_query)
    print("c_k AS (SELECT a, b FROM c_k-1 WHERE a > k):")
    print_sizes("ctes", "cte", (1000, 2000, 5000), filtered_chain, m.analyze_query)
    print("SELECT a, b FROM t WHERE a > k UNION ...:")
    print_sizes("union", "branch", (1000, 2000, 4000), union_branches,
                lambda sql: m.analyze_query(sql, complexity_guard=NO_LIMITS))
    # Each level of a BY NAME chain reads the columns of every level below it.
    print("SELECT k AS a UNION BY NAME ... (duckdb):")
    print_sizes("levels", "level", (50, 100, 200, 400), by_name_chain,
                lambda sql: m.analyze_query(sql, {"dialect": "duckdb"}, complexity_guard=NO_LIMITS))
    print("lineage_at of the chain's last column (c_k AS (SELECT a, b FROM c_k-1 WHERE a > k)):")
    print_sizes("ctes", "cte", (1000, 2000, 5000), filtered_chain, lambda sql: m.lineage_at(0, sql))


if __name__ == "__main__":
    main()
