#!/usr/bin/env python3
"""Instruction counts of the column uses and the reference confidence in query analysis: runs
analyze_query over the TPC-H queries with their schema under callgrind with 1 and with 3 rounds
and prints, per query, the instructions of each part (the difference of the two runs, which
leaves out what only the first call pays) beside those of the parse, with their ratios.

    PYTHONPATH=BUILD/binding:tests/python python3 bench/column_uses_instructions.py
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "python")
CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus", "tpch")

RUN = f"""
import glob, sys
sys.path.insert(0, {TESTS!r})
import _trelvane_sql as m
from fixtures.tpch_schema import TPCH_SCHEMA
queries = [open(p).read() for p in sorted(glob.glob({os.path.join(CORPUS, "q*.sql")!r}))]
for _ in range(int(sys.argv[1])):
    for q in queries:
        m.analyze_query(q, {{"schema": TPCH_SCHEMA}})
"""

PARTS = (
    ("analysis", "trelvane::analysis::analyze_query_statement("),
    ("column uses", "trelvane::analysis::collect_column_uses("),
    ("confidence", "trelvane::analysis::WrittenScopes::collect_column_confidence("),
    ("parse", "trelvane::parse_one_statement("),
)
LINE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*)")


def inclusive(rounds, folder):
    """Function name -> inclusive instructions of a run of `rounds` rounds."""
    script, out = os.path.join(folder, "run.py"), os.path.join(folder, f"callgrind.{rounds}")
    with open(script, "w") as f:
        f.write(RUN)
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}", sys.executable,
                    script, str(rounds)], check=True, capture_output=True)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out], check=True,
                               capture_output=True, text=True).stdout
    found = {}
    for line in annotated.splitlines():
        if match := LINE.match(line):
            found.setdefault(match.group(2), int(match.group(1).replace(",", "")))
    return found


def part(costs, prefix):
    return sum(cost for name, cost in costs.items() if name.startswith(prefix) and "'" not in name.split("(")[0])


def main():
    queries = len([f for f in os.listdir(CORPUS) if f.endswith(".sql")])
    with tempfile.TemporaryDirectory() as folder:
        one, three = inclusive(1, folder), inclusive(3, folder)
    per_query = {label: (part(three, prefix) - part(one, prefix)) / (2 * queries) for label, prefix in PARTS}
    parse = per_query["parse"]
    for label, cost in per_query.items():
        print(f"{label:12} {cost:10.0f} instructions per query, {cost / parse:6.2f}x parse")


if __name__ == "__main__":
    main()
