#!/usr/bin/env python3
"""The OpenLineage benchmark's ratio by instruction count: runs `openlineage_bench` under
callgrind with 1 and with 5 rounds and divides, per query, the instructions of one run event
(built and written as text) by those of one parse with its freeing. The difference of the two
runs leaves out what only the first call pays (tokenizer tables, the schema's index, the check
call), and on a loaded machine the counts do not move with the load as the times do.

    python bench/openlineage_instructions.py BUILD_DIR [DIRECTORY_OF_QUERIES]

With a directory (one query or a few, each written as for the benchmark), the figures are those of
its queries alone: a single query's cost, which the average over TPC-H hides.
"""

import os
import sys
import tempfile

from callgrind_calls import main_callees

EVENT = ("trelvane::lineage::openlineage::openlineage_run_event", "trelvane::lineage::openlineage::event_json",
         "std::expected<trelvane::lineage::openlineage::Event")
PARSE = ("trelvane::parse_sql", "trelvane::ast::ExprPtr::destroy", "std::vector<trelvane::ast::ExprPtr")


def measure(build, rounds, folder, queries):
    return main_callees([os.path.join(build, "bench", "openlineage_bench"), str(rounds), queries],
                        os.path.join(folder, f"callgrind.{rounds}"))


def total(callees, prefixes):
    return sum(cost for name, (cost, _) in callees.items() if name.startswith(prefixes))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    directory = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(__file__), "..", "..", "shared",
                                                                      "corpus", "tpch")
    queries = len([f for f in os.listdir(directory) if f.endswith(".sql")])
    with tempfile.TemporaryDirectory() as folder:
        one, five = measure(sys.argv[1], 1, folder, directory), measure(sys.argv[1], 5, folder, directory)
    calls = 4 * queries
    event = (total(five, EVENT) - total(one, EVENT)) / calls
    parse = (total(five, PARSE) - total(one, PARSE)) / calls
    print(f"run event {event:.0f}, parse {parse:.0f} instructions per query: ratio {event / parse:.2f} (target: at most 6)")


if __name__ == "__main__":
    main()
