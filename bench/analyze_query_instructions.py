#!/usr/bin/env python3
"""analyze_query of each TPC-H query with the TPC-H schema counted in instructions: runs the
calls under callgrind with 1 and with 4 rounds and divides the difference by the calls, so what
only the first call pays (the schema's index, tokenizer tables, interned keys) is left out and
the machine's load does not move the figures; the hash seed is fixed, since it moves them by a
few hundred. Prints the instructions per query of the whole call, of its parts, and the ratio
of the call to the parse inside it.

    PYTHONPATH=<build>/binding:tests/python python3 bench/analyze_query_instructions.py
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PATHS = sorted(glob.glob(os.path.join(HERE, "..", "..", "shared", "corpus", "tpch", "*.sql")))

PROGRAM = """
import sys
from fixtures.tpch_schema import TPCH_SCHEMA
import _trelvane_sql as m
queries = [open(p).read() for p in sys.argv[2:]]
for _ in range(int(sys.argv[1])):
    for q in queries:
        m.analyze_query(q, {"schema": TPCH_SCHEMA})
"""

# (label, function name as callgrind_annotate prints it: whole when it ends with ")", else up to
# its parameter list)
PARTS = (
    ("analyze_query call", "trelvane::py::(anonymous namespace)::fn_analyze_query(_object*, _object* const*, long, _object*)"),
    ("  analysis (C++)", "trelvane::analysis::analyze_query_statement("),
    ("    parse", "trelvane::parse_one_statement("),
    ("    column uses", "trelvane::analysis::collect_column_uses("),
    ("      use texts", "trelvane::analysis::expression_sql_for_dialect["),
    ("      reference resolution", "trelvane::analysis::record_column_use("),
    ("    span confidence", "trelvane::analysis::WrittenScopes::collect_column_confidence("),
    ("    qualification", "trelvane::optimizer::qualify_for_analysis("),
    ("    type annotation", "trelvane::optimizer::annotate_types_in_tree("),
    ("    projections", "trelvane::analysis::analyze_projections("),
    ("    scopes", "trelvane::semantic::build_scope("),
    ("    written copy", "trelvane::copy_node("),
    ("    relations and base tables", "trelvane::analysis::collect_source_facts("),
    ("    projection state freed", "trelvane::analysis::ProjectionNullabilityContext::~ProjectionNullabilityContext("),
    ("  options read", "trelvane::py::(anonymous namespace)::read_options_record("),
    ("  result freed", "trelvane::analysis::QueryAnalysis::~QueryAnalysis("),
)
LINE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*) \[")


def inclusive_costs(rounds, folder):
    out = os.path.join(folder, f"callgrind.{rounds}")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}",
                    sys.executable, "-c", PROGRAM, str(rounds), *PATHS], check=True, capture_output=True,
                   env=dict(os.environ, PYTHONHASHSEED="0"))
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                               check=True, capture_output=True, text=True).stdout
    costs = {}
    for line in annotated.splitlines():
        match = LINE.match(line)
        if match:
            name = match.group(2)
            costs[name] = costs.get(name, 0) + int(match.group(1).replace(",", ""))
    return costs


def part_cost(costs, prefix):
    # Recursive functions are listed again with a "'2" suffix; the outermost entry holds them.
    whole = prefix.endswith(")")
    return sum(cost for name, cost in costs.items()
               if (name == prefix if whole else name.startswith(prefix)) and "'" not in name.split("(")[0])


def main():
    with tempfile.TemporaryDirectory() as folder:
        one, four = inclusive_costs(1, folder), inclusive_costs(4, folder)
    calls = 3 * len(PATHS)
    figures = {label: (part_cost(four, name) - part_cost(one, name)) / calls for label, name in PARTS}
    for label, value in figures.items():
        print(f"{label:30} {value:10.0f}")
    total, parse = figures["analyze_query call"], figures["    parse"]
    print(f"instructions per query: call {total:.0f}, parse {parse:.0f}: ratio {total / parse:.2f} (target: at most 6)")


if __name__ == "__main__":
    main()
