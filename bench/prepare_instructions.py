#!/usr/bin/env python3
"""Instructions of the preparation that lineage, OpenLineage and query analysis with a schema run,
per query and against its parse: runs `prepare_bench` under callgrind with 1 and with 3 rounds for
each corpus and divides the difference of each phase (parse, copy, qualification, type
annotation) by the queries' count twice over, so what only the first round pays (tokenizer
tables, the schema's index) is left out.

    python bench/prepare_instructions.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

PHASES = ("parse_phase", "copy_phase", "qualify_phase", "annotate_phase")
# A line of callgrind_annotate's inclusive listing: cost, then the function's name.
LINE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(?:\(anonymous namespace\)::)?(\w+)\(")


def phase_costs(build, corpus, rounds, folder):
    out = os.path.join(folder, f"callgrind.{corpus}.{rounds}")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}",
                    os.path.join(build, "bench", "prepare_bench"), str(rounds), corpus], check=True, capture_output=True)
    listing = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                             check=True, capture_output=True, text=True).stdout
    costs = dict.fromkeys(PHASES, 0)
    for line in listing.splitlines():
        match = LINE.match(line)
        if match and match.group(2) in costs:
            costs[match.group(2)] += int(match.group(1).replace(",", ""))
    return costs


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    corpus_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "corpus")
    print(f"{'corpus':8} {'parse':>9} {'copy':>9} {'qualify':>9} {'annotate':>9} {'prepare/parse':>14}"
          "  (instructions per query)")
    with tempfile.TemporaryDirectory() as folder:
        for corpus in ("tpch", "tpcds"):
            queries = len([f for f in os.listdir(os.path.join(corpus_dir, corpus)) if f.endswith(".sql")])
            one, three = (phase_costs(sys.argv[1], corpus, rounds, folder) for rounds in (1, 3))
            per = {phase: (three[phase] - one[phase]) / (2 * queries) for phase in PHASES}
            prepare = per["qualify_phase"] + per["annotate_phase"]
            print(f"{corpus:8} {per['parse_phase']:9.0f} {per['copy_phase']:9.0f} {per['qualify_phase']:9.0f} "
                  f"{per['annotate_phase']:9.0f} {prepare / per['parse_phase']:14.2f}")


if __name__ == "__main__":
    main()
