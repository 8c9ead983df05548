#!/usr/bin/env python3
"""The code one query's parse, generate and transform touch: distinct instructions, 64-byte
lines, 4 KiB pages and functions, from `transpile_bench 1 TARGET --query N` under callgrind
with collection only inside each part. Code that runs once per statement is fetched again for
every statement (the other parts evict it from the first-level cache): the more distinct
lines a part touches per instruction it runs, the more of its time goes to fetching code.

    python bench/code_footprint.py BUILD_DIR [target ...] [--corpus tpch|clickbench] [--query N]
                                               (T-SQL, ClickBench and its first query by default)
"""

import collections
import concurrent.futures
import os
import subprocess
import sys
import tempfile

PARTS = (
    ("parse", "trelvane::parse_sql_with_guard*"),
    ("generate", "trelvane::generate_with_dialect*"),
    ("transform+generate", "trelvane::transpile::transform_and_generate*"),
)


def touched(path):
    """(instructions run, addresses run, functions run) of a callgrind profile with
    per-instruction positions."""
    run, addresses, functions = 0, set(), set()
    function, call_line = None, False
    with open(path) as profile:
        for line in profile:
            if line.startswith("fn="):
                function = line[3:].strip()
            elif line.startswith("calls="):
                call_line = True  # the next cost line is the call's, not this function's
            elif line.startswith("0x"):
                if call_line:
                    call_line = False
                    continue
                fields = line.split()
                cost = int(fields[2]) if len(fields) > 2 else 0
                if cost:
                    run += cost
                    addresses.add(int(fields[0], 16))
                    functions.add(function)
    return run, addresses, functions


def measure(build, target, corpus, query, part, pattern, folder):
    out = os.path.join(folder, f"callgrind.{target}.{part}")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=yes", "--compress-pos=no", "--compress-strings=no",
                    f"--toggle-collect={pattern}", f"--callgrind-out-file={out}",
                    os.path.join(build, "bench", "transpile_bench"), "1", target, "--corpus", corpus, "--query",
                    str(query)], check=True, capture_output=True)
    return touched(out)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    args = sys.argv[2:]
    options = collections.defaultdict(lambda: None)
    for name in ("--corpus", "--query"):
        if name in args:
            at = args.index(name)
            options[name] = args[at + 1]
            del args[at : at + 2]
    build, targets = sys.argv[1], args or ["tsql"]
    corpus, query = options["--corpus"] or "clickbench", int(options["--query"] or 0)
    print(f"{corpus} query {query}: {'target':<12} {'part':<20} {'distinct instr':>14} {'lines':>7} {'KiB':>6} "
          f"{'pages':>6} {'functions':>9}")
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(4) as pool:
        jobs = [(target, part, pool.submit(measure, build, target, corpus, query, part, pattern, folder))
                for target in targets for part, pattern in PARTS]
        for target, part, job in jobs:
            _, addresses, functions = job.result()
            lines = {address >> 6 for address in addresses}
            pages = {address >> 12 for address in addresses}
            print(f"{corpus} query {query}: {target:<12} {part:<20} {len(addresses):14} {len(lines):7} "
                  f"{len(lines) * 64 // 1024:6} {len(pages):6} {len(functions):9}", flush=True)


if __name__ == "__main__":
    main()
