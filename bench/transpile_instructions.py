#!/usr/bin/env python3
"""The transpile benchmark's ratio by instruction count: runs `transpile_bench 1 TARGET --corpus
CORPUS` under callgrind for each target and corpus (TPC-H, ClickBench) and divides the instructions of one transpile by those of parsing,
generating and freeing the same statements, all taken from the calls `main` makes. On a
loaded machine the processor time the benchmark prints moves with the load; the counts do not.

    python bench/transpile_instructions.py BUILD_DIR [target ...] [--corpus tpch|clickbench]
                                                        (every dialect and both corpora by default)
"""

import concurrent.futures
import os
import sys
import tempfile

from callgrind_calls import main_callees

DIALECTS = (
    "athena bigquery clickhouse cockroachdb datafusion databricks doris dremio drill druid duckdb dune exasol fabric "
    "generic hana hive materialize mysql oracle postgres presto redshift risingwave singlestore snowflake solr spark "
    "sqlite starrocks tableau teradata tidb trino tsql vertica"
).split()
def measure(build, target, corpus, folder):
    callees = main_callees([os.path.join(build, "bench", "transpile_bench"), "1", target, "--corpus", corpus],
                           os.path.join(folder, f"callgrind.{corpus}.{target}"))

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
    args = sys.argv[2:]
    corpora = ["tpch", "clickbench"]
    if "--corpus" in args:
        at = args.index("--corpus")
        corpora = [args[at + 1]]
        del args[at : at + 2]
    build, targets = sys.argv[1], args or DIALECTS
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(4) as pool:
        for corpus in corpora:
            print(f"{corpus}: {'target':<12} {'parse':>9} {'parse+generate':>15} {'transpile':>10} {'ratio':>7}  "
                  "(instructions per query)")
            worst = 0.0
            for target, parse, generate, transpile in pool.map(lambda t: measure(build, t, corpus, folder), targets):
                worst = max(worst, transpile / generate)
                print(f"{corpus}: {target:<12} {parse:9.0f} {generate:15.0f} {transpile:10.0f} {transpile / generate:6.2f}x",
                      flush=True)
            print(f"{corpus}: highest ratio {worst:.2f}x", flush=True)


if __name__ == "__main__":
    main()
