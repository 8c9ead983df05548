#!/usr/bin/env python3
"""The lineage benchmark's ratio by instruction count: runs `lineage_bench` on each TPC-H query
alone (every output column traced on one preparation, with the TPC-H schema) under callgrind
with 1 and with 5 rounds, and divides, per query, the instructions of one round of lineage by
those of one parse with its freeing. The difference of the two runs leaves out what only the
first call pays; on a loaded machine the counts do not move with the load as the times do.

    python bench/lineage_instructions.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# What main calls, by the start of the name; the bench's own helpers are in an anonymous
# namespace, whose parentheses the shared reading of callee names does not take.
LINEAGE = ("(anonymous namespace)::trace_all(",)
PARSE = ("(anonymous namespace)::parse_or_exit(", "trelvane::ast::ExprPtr::destroy(")
COST = re.compile(r"\s*([\d,]+) \(")


def main_callee_lines(command, out):
    """The callee lines of `main` in callgrind_annotate's calling tree of `command`."""
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}", *command],
                   check=True, capture_output=True)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling", out],
                               check=True, capture_output=True, text=True).stdout
    lines = []
    for line in annotated.split(":main [", 1)[1].splitlines()[1:]:
        if "*  " in line or not line.strip():
            break
        lines.append(line)
    return lines


def total(lines, prefixes):
    return sum(int(COST.match(line).group(1).replace(",", "")) for line in lines
               if any(f":{prefix}" in line for prefix in prefixes))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.join(sys.argv[1], "bench", "lineage_bench")
    queries = sorted(f[:-4] for f in os.listdir(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch"))
                     if f.endswith(".sql"))
    print(f"{'query':8} {'parse':>9} {'lineage':>9} {'ratio':>6}")
    worst, lineage_total, parse_total = 0.0, 0, 0
    with tempfile.TemporaryDirectory() as folder:
        for query in queries:
            one, five = (main_callee_lines([program, str(rounds), query], os.path.join(folder, f"{query}.{rounds}"))
                         for rounds in (1, 5))
            lineage = (total(five, LINEAGE) - total(one, LINEAGE)) / 4
            parse = (total(five, PARSE) - total(one, PARSE)) / 4
            worst = max(worst, lineage / parse)
            lineage_total += lineage
            parse_total += parse
            print(f"{query:8} {parse:9.0f} {lineage:9.0f} {lineage / parse:6.2f}")
    print(f"worst ratio {worst:.2f}, all queries together {lineage_total / parse_total:.2f} (target: at most 5)")


if __name__ == "__main__":
    main()
