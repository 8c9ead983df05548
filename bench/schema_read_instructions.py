#!/usr/bin/env python3
"""What the schema object costs each call of the functions that take one: instructions, counted
by callgrind, of reading the TPC-H schema object and of finding its index, per call, with the
schema object passed again unchanged (warm) and with a new copy of it each call (cold), beside
the whole call. The difference of a run of 1 and one of 11 calls leaves out the import and
what only the first call pays; a count does not move with the machine's load as times do.

    python3 bench/schema_read_instructions.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TPCH = os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "q03.sql")

# The calls measured, each given `sql` and `schema`.
CALLS = {
    "lineage": "m.output_columns_with_schema(sql, schema, 'spark')",
    "openlineage": "m.openlineage_run_event('INSERT INTO report ' + sql, {**OPTIONS, 'schema': schema})",
    "analyze_query": "m.analyze_query(sql, {'schema': schema, 'dialect': 'spark'})",
}

DRIVER = """
import copy, sys
import _trelvane_sql as m
from fixtures.tpch_schema import TPCH_SCHEMA
OPTIONS = {"producer": "p", "datasetNamespace": "tpch", "jobNamespace": "bench", "jobName": "tpch",
           "eventTime": "2026-12-29T15:00:00Z", "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10",
           "eventType": "COMPLETE"}
sql = open(sys.argv[1]).read().strip().rstrip(";")
cold, rounds = sys.argv[2] == "cold", int(sys.argv[3])
# as many copies made in each run, so that the difference of two runs holds calls alone
schemas = [copy.deepcopy(TPCH_SCHEMA) if cold else TPCH_SCHEMA for _ in range(11)]
for schema in schemas[:rounds]:
    %s
"""

# Inclusive cost lines of callgrind_annotate: "1,234 (0.5%)  file:function(args) [object]".
LINE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*)$")
# The reading (read_schema_argument holds read_kept_schema where the compiler kept it apart)
# and the index of the schema: the thread's shared one, or query analysis's prepared one.
READ = ("trelvane::py::read_schema_argument(", "trelvane::py::read_kept_schema(")
INDEX = ("trelvane::semantic::shared_schema_index(", "trelvane::analysis::(anonymous namespace)::prepare_schema(")


def costs(build, call, mode, rounds, folder):
    out = os.path.join(folder, f"callgrind.{call}.{mode}.{rounds}")
    env = dict(os.environ, PYTHONHASHSEED="0", PYTHONPATH=os.pathsep.join([os.path.join(build, "binding"),
                                                       os.path.join(HERE, "..", "tests", "python")]))
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}",
                    sys.executable, "-c", DRIVER % CALLS[call], TPCH, mode, str(rounds)],
                   check=True, capture_output=True, env=env)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                               check=True, capture_output=True, text=True).stdout
    total = int(re.search(r"([\d,]+) \(100.0%\)\s+PROGRAM TOTALS", annotated).group(1).replace(",", ""))
    found = {"read": 0, "index": 0}
    for line in annotated.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        cost, name = int(match.group(1).replace(",", "")), match.group(2)
        for key, prefixes in (("read", READ), ("index", INDEX)):
            if name.startswith(prefixes):
                found[key] = max(found[key], cost)  # the outer of the two holds the inner
    return total, found["read"], found["index"]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(f"{'call':14} {'schema':6} {'read':>9} {'index':>9} {'whole call':>11}  (instructions per call)")
    with tempfile.TemporaryDirectory() as folder:
        for call in CALLS:
            for mode in ("warm", "cold"):
                one = costs(sys.argv[1], call, mode, 1, folder)
                more = costs(sys.argv[1], call, mode, 11, folder)
                total, read, index = ((b - a) / 10 for a, b in zip(one, more))
                print(f"{call:14} {mode:6} {read:9.0f} {index:9.0f} {total:11.0f}")


if __name__ == "__main__":
    main()
