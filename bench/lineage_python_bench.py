"""lineage_at of every output column of each TPC-H query from Python, next to parsing it and to
writing the parsed query as a dict (each lineage result carries its scopes' queries as dicts).

    PYTHONPATH=<build>/binding python3 bench/lineage_python_bench.py [rounds]

Prints microseconds per query; bench/lineage_bench.cpp gives the core's own figures.
"""
import glob
import os
import sys

import _trelvane_sql as m
from timing import best_us

HERE = os.path.dirname(os.path.abspath(__file__))
PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    print(f"{'query':8} {'columns':>7} {'parse us':>9} {'to_dict us':>10} {'lineage us':>10} {'ratio':>6}")
    for path in PATHS:
        sql = open(path).read()
        columns = len(m.output_columns(sql, "spark")["columns"])
        parse, to_dict, lineage = best_us(rounds, lambda: m.parse_one(sql, "spark"),
                                          lambda: m.parse_one(sql, "spark").to_dict(),
                                          lambda: [m.lineage_at(i, sql, "spark") for i in range(columns)])
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"{name:8} {columns:7d} {parse:9.1f} {to_dict:10.1f} {lineage:10.1f} {lineage / parse:6.2f}")


if __name__ == "__main__":
    main()
