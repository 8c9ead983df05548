#!/usr/bin/env python3
"""Writes what transpile gives for the whole corpus, for every (source, target) pair and
both the warn and raise levels, one line per call: the texts, or the error's class and
message, and the warnings. Two runs over two builds that must behave alike are compared
with `cmp`; the first differing line names the pair and the query.

    PYTHONPATH=build/binding python dev/transpile_outputs.py OUT [--jobs N]

Every dialect reads the TPC-H and TPC-DS queries (Spark SQL; a dialect that cannot read one
says so in its line) and its own ClickBench queries and table definition.
"""

import argparse
import multiprocessing
import os
import sys
import warnings

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "corpus")
# ClickBench folder names that are not dialect names.
DIALECT_OF_SYSTEM = {"mssql": "tsql"}
LEVELS = ("warn", "raise")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def inputs_of(source):
    """(label, sql) pairs that the source dialect reads."""
    found = []
    for folder in ("tpch", "tpcds"):
        directory = os.path.join(CORPUS, folder)
        for name in sorted(os.listdir(directory)):
            if name.endswith(".sql"):
                found.append((f"{folder}/{name}", read(os.path.join(directory, name))))
    bench = os.path.join(CORPUS, "clickbench")
    for system in sorted(os.listdir(bench)):
        if DIALECT_OF_SYSTEM.get(system, system) != source:
            continue
        queries = os.path.join(bench, system, "queries.sql")
        for number, line in enumerate(read(queries).splitlines(), 1):
            if line.strip():
                found.append((f"clickbench/{system}/{number}", line))
        create = os.path.join(bench, system, "create.sql")
        if os.path.exists(create):
            found.append((f"clickbench/{system}/create", read(create)))
    return found


def outcome(m, sql, source, target, level):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            result = repr(m.transpile(sql, read=source, write=target, unsupported_level=level))
        except Exception as error:  # every outcome is written down, the kind included
            result = f"{type(error).__name__}: {error}"
    said = [str(w.message) for w in caught]
    return result + (f" warnings={said!r}" if said else "")


def lines_for_source(source):
    import _trelvane_sql as m

    lines = []
    for label, sql in inputs_of(source):
        for target in m.dialects():
            for level in LEVELS:
                lines.append(f"{source}>{target} {level} {label}: {outcome(m, sql, source, target, level)}\n")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    import _trelvane_sql as m

    sources = list(m.dialects())
    with multiprocessing.Pool(args.jobs) as pool, open(args.out, "w", encoding="utf-8") as out:
        count = 0
        for lines in pool.imap(lines_for_source, sources):
            out.writelines(lines)
            count += len(lines)
    print(f"{count} outcomes written to {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
