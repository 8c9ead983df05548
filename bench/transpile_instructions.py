#!/usr/bin/env python3
"""The transpile benchmark's ratio by instruction count: runs `transpile_bench 1 TARGET` under
callgrind for each target and divides the instructions of one transpile by those of parsing,
generating and freeing the same statements, all taken from the calls `main` makes. On a
loaded machine the processor time the benchmark prints moves with the load; the counts do not.

    python bench/transpile_instructions.py BUILD_DIR [target ...]   (every dialect by default)
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

DIALECTS = (
    "athena bigquery clickhouse cockroachdb datafusion databricks doris dremio drill druid duckdb dune exasol fabric "
    "generic hana hive materialize mysql oracle postgres presto redshift risingwave singlestore snowflake solr spark "
    "sqlite starrocks tableau teradata tidb trino tsql vertica"
).split()
# A callee line of `main` in callgrind_annotate's calling tree: inclusive cost, name, calls.
CALLEE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+>\s+\S*?:([^( ]+?)(?:\[abi:cxx11\])?[( ].*\((\d[\d,]*)x\)")


def number(text):
    return int(text.replace(",", ""))


def main_callees(annotated):
    """name -> (instructions, calls) for every function `main` calls."""
    section = annotated.split(":main [", 1)[1]
    found = {}
    for line in section.splitlines()[1:]:
        match = CALLEE.match(line)
        if not match:
            if "*  " in line:
                break
            continue
        cost, calls = found.get(match.group(2), (0, 0))
        found[match.group(2)] = (cost + number(match.group(1)), calls + number(match.group(3)))
    return found


def measure(build, target, folder):
    out = os.path.join(folder, f"callgrind.{target}")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}",
                    os.path.join(build, "bench", "transpile_bench"), "1", target],
                   check=True, capture_output=True)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling", out],
                               check=True, capture_output=True, text=True).stdout
    callees = main_callees(annotated)

    def per_call(name):
        cost, calls = callees.get(name, (0, 0))
        return cost / calls if calls else 0.0

    transpile = per_call("trelvane::transpile::transpile_sql")
    parse = per_call("trelvane::parse_sql_with_guard")
    # Parsing and generating frees each set of trees once; the parse-only rounds free theirs too.
    freed = sum(callees.get(name, (0, 0))[0] for name in ("trelvane::ast::ExprPtr::destroy", "operator"))
    parses = callees.get("trelvane::parse_sql_with_guard", (0, 1))[1]
    generate = parse + per_call("trelvane::generate_with_dialect") + freed / parses
    return target, parse, generate, transpile


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build, targets = sys.argv[1], sys.argv[2:] or DIALECTS
    print(f"{'target':<12} {'parse':>9} {'parse+generate':>15} {'transpile':>10} {'ratio':>7}  (instructions per query)")
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(4) as pool:
        for target, parse, generate, transpile in pool.map(lambda t: measure(build, t, folder), targets):
            print(f"{target:<12} {parse:9.0f} {generate:15.0f} {transpile:10.0f} {transpile / generate:6.2f}x", flush=True)


if __name__ == "__main__":
    main()
