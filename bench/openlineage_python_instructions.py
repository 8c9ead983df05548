#!/usr/bin/env python3
"""The Python OpenLineage run event's ratio by instruction count: openlineage_run_event of each
TPC-H query written as an INSERT into a report table, with the TPC-H schema passed on every call,
against parse_one of the same statement, both counted by callgrind over the whole Python call
(reading the options, the event, writing the Python result). The difference of a run of 1 and
one of 4 rounds leaves out the import and what only the first call pays; a count does not move
with the machine's load as times do.

    python3 bench/openlineage_python_instructions.py BUILD_DIR [--each]

With --each it also counts every query alone (two runs of callgrind per query).
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))

DRIVER = """
import sys
import _trelvane_sql as m
from fixtures.tpch_schema import TPCH_SCHEMA
OPTIONS = {"producer": "https://example.com/trelvane", "datasetNamespace": "tpch", "jobNamespace": "bench",
           "jobName": "tpch", "eventTime": "2026-12-29T15:00:00Z", "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10",
           "eventType": "COMPLETE"}
queries = ["INSERT INTO report " + open(p).read().strip().rstrip(";") for p in sys.argv[2:]]
for _ in range(int(sys.argv[1])):
    for sql in queries:
        m.openlineage_run_event(sql, {**OPTIONS, "schema": TPCH_SCHEMA})
        m.parse_one(sql)
"""

# Inclusive cost lines of callgrind_annotate: "1,234 (0.5%)  file:function(args) [object]".
LINE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*)$")
MEASURED = {"event": "trelvane::py::(anonymous namespace)::fn_openlineage_run_event(",
            "parse": "trelvane::py::(anonymous namespace)::fn_parse_one("}


def costs(build, rounds, folder, paths=PATHS):
    out = os.path.join(folder, f"callgrind.{rounds}")
    env = dict(os.environ, PYTHONHASHSEED="0", PYTHONPATH=os.pathsep.join([os.path.join(build, "binding"),
                                                                          os.path.join(HERE, "..", "tests", "python")]))
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}",
                    sys.executable, "-c", DRIVER, str(rounds), *paths], check=True, capture_output=True, env=env)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                               check=True, capture_output=True, text=True).stdout
    found = dict.fromkeys(MEASURED, 0)
    for line in annotated.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        for name, prefix in MEASURED.items():
            if match.group(2).startswith(prefix):
                found[name] = max(found[name], int(match.group(1).replace(",", "")))
    return found


def per_call(build, folder, paths):
    """Instructions per call of the event and of parse_one over `paths`."""
    one, four = costs(build, 1, folder, paths), costs(build, 4, folder, paths)
    calls = 3 * len(paths)
    return (four["event"] - one["event"]) / calls, (four["parse"] - one["parse"]) / calls


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--each"]):
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        if sys.argv[2:]:
            for path in PATHS:
                event, parse = per_call(sys.argv[1], folder, [path])
                name = os.path.splitext(os.path.basename(path))[0]
                print(f"{name:8} run event {event:9.0f}, parse_one {parse:8.0f}: ratio {event / parse:.2f}")
        event, parse = per_call(sys.argv[1], folder, PATHS)
    print(f"run event {event:.0f}, parse_one {parse:.0f} instructions per query: ratio {event / parse:.2f} "
          "(target: at most 6)")


if __name__ == "__main__":
    main()
