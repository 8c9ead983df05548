"""openlineage_run_event of each TPC-H query, written as an INSERT into a report table, with the
TPC-H schema passed again on every call as a pipeline does, next to parse_one of the same
statement in the same run.

    PYTHONPATH=<build>/binding python3 bench/openlineage_python_bench.py [rounds]

Prints microseconds per query; bench/openlineage_bench.cpp gives the core's own figures.
"""
import glob
import os
import sys

import _trelvane_sql as m
from timing import best_us

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python", "fixtures"))
from tpch_schema import TPCH_SCHEMA  # noqa: E402

PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))
OPTIONS = {"producer": "https://example.com/trelvane", "datasetNamespace": "tpch", "jobNamespace": "bench",
           "jobName": "tpch", "eventTime": "2026-12-29T15:00:00Z", "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10",
           "eventType": "COMPLETE"}


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    print(f"{'query':8} {'parse us':>9} {'event us':>9} {'ratio':>6}")
    parse_total = event_total = worst = 0.0
    for path in PATHS:
        sql = "INSERT INTO report " + open(path).read().strip().rstrip(";")
        parse, event = best_us(rounds, lambda: m.parse_one(sql),
                               lambda: m.openlineage_run_event(sql, {**OPTIONS, "schema": TPCH_SCHEMA}))
        parse_total += parse
        event_total += event
        worst = max(worst, event / parse)
        name = os.path.splitext(os.path.basename(path))[0]
        print(f"{name:8} {parse:9.1f} {event:9.1f} {event / parse:6.2f}")
    print(f"worst ratio {worst:.2f}, all queries together {event_total / parse_total:.2f} (target: at most 6)")


if __name__ == "__main__":
    main()
