"""The engine sweep run for longer than the test does: queries drawn for every pair of DuckDB,
PostgreSQL, MySQL (MariaDB) and SQLite from any seed until a time budget is spent, in a few
processes (each with its own engines). Prints per pair the counts the test prints, then each
fault found, grouped by family (the shape and forms of the shrunk query): source, target, the
query, its translation and both engines' rows.

    dev/sweep.sh --seed 7 --minutes 30 [--jobs 4] [--pairs duckdb:postgres,mysql:sqlite]
    dev/sweep.sh --ci [--jobs 4]    # the test's own draws: its seed, parts and queries per part
    dev/sweep.sh --sources tsql,oracle [--seed 7 --minutes 10 | --ci]    # sources with reference files
"""

import argparse
import concurrent.futures
import multiprocessing
import os
import signal
import sys
import time
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "python"))

import _trelvane_sql as m  # noqa: E402

from engines import keeper  # noqa: E402
from engines.sweep import report, runner  # noqa: E402

import source_sweep  # noqa: E402

REGRESSIONS = os.path.join(ROOT, "tests", "python", "engines", "sweep", "regressions.tsv")


def record(faults, per_family=2):
    """Adds the shrunk query of each fault to the regression table, at most `per_family` per
    family and pair, leaving out those already there; how many were added."""
    with open(REGRESSIONS) as table:
        present = {tuple(line.split("\t")[:3]) for line in table if not line.startswith("#")}
    kept = Counter()
    added = []
    for fault in faults:
        found = fault.outcome
        row = (found.source, found.target, found.sql)
        key = (fault.listed or fault.family, found.source, found.target)
        if row in present or kept[key] >= per_family or "\t" in found.sql or "\n" in found.sql:
            continue
        kept[key] += 1
        present.add(row)
        added.append("\t".join((*row, fault.family)) + "\n")
    with open(REGRESSIONS, "a") as table:
        table.writelines(added)
    return len(added)


# Queries per task: small enough that the budget is kept to within a task's time.
CHUNK = 40
_ENGINES = None


def _task(source, target, seed, deadline):
    global _ENGINES
    if _ENGINES is None:
        _ENGINES = runner.databases()
    return source, target, *runner.sweep(m, _ENGINES, source, target, seed, CHUNK, deadline=deadline)


def _worker_start():
    # An interrupt is the parent's to act on (a worker would take it for its task's error and
    # go on); the worker ends with the parent, and its keeper then stops its engines.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    keeper.die_with_parent()


def _interrupted(*_):
    raise KeyboardInterrupt


def _ci_task(source, target, seed, count):
    global _ENGINES
    if _ENGINES is None:
        _ENGINES = runner.databases()
    return source, target, *runner.sweep(m, _ENGINES, source, target, seed, count)


def _ci_tasks(pool, pairs):
    """The test's draws of every pair: each part's queries, as test_engine_sweep.py draws them."""
    return {pool.submit(_ci_task, source, target, f"{runner.CI_SEED}/{part}", runner.CI_QUERIES // runner.CI_PARTS)
            for source, target in pairs for part in range(runner.CI_PARTS)}


def _timed_tasks(pool, pairs, options, jobs):
    """Draws from the seed given, chunk by chunk over the pairs, until the budget is spent."""
    deadline = time.monotonic() + options.minutes * 60
    chunks = Counter()
    running = set()
    turn = 0
    while running or time.monotonic() < deadline:
        while time.monotonic() < deadline and len(running) < jobs * 2:
            source, target = pairs[turn % len(pairs)]
            turn += 1
            chunks[source, target] += 1
            seed = f"{options.seed}/{chunks[source, target]}"
            running.add(pool.submit(_task, source, target, seed, deadline))
        done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
        yield from (future.result() for future in done)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", default="1")
    parser.add_argument("--minutes", type=float, default=5)
    parser.add_argument("--ci", action="store_true", help="the test's seed and queries instead of --seed and --minutes")
    parser.add_argument("--jobs", type=int, default=4, help="processes, each with its own engines (at most 4)")
    parser.add_argument("--pairs", help="source:target,... (every pair unless given)")
    parser.add_argument("--dump", help="also write each fault as a JSON line to this file")
    parser.add_argument("--record", action="store_true",
                        help="add the faults' shrunk queries to the regression table (two per family and pair)")
    parser.add_argument("--sources", help="sources whose reference files to sweep (tsql,oracle,... or all): "
                        "dev/source_sweep.py; --pairs may name source:target too")
    options = parser.parse_args()
    if chosen := source_sweep.wanted(options):
        return source_sweep.main(options, chosen)
    pairs = [tuple(p.split(":")) for p in options.pairs.split(",")] if options.pairs else runner.PAIRS
    jobs = max(1, min(options.jobs, 4))
    counts = defaultdict(Counter)
    faults = []
    signal.signal(signal.SIGTERM, _interrupted)
    pool = concurrent.futures.ProcessPoolExecutor(max_workers=jobs, initializer=_worker_start)
    try:
        results = ((future.result() for future in concurrent.futures.as_completed(_ci_tasks(pool, pairs)))
                   if options.ci else _timed_tasks(pool, pairs, options, jobs))
        for source, target, pair_counts, pair_faults in results:
            counts[source, target].update(pair_counts)
            faults.extend(pair_faults)
    except KeyboardInterrupt:
        # The workers' tasks are not waited for: each worker ends, and its keeper stops its engines.
        pool.shutdown(wait=False, cancel_futures=True)
        for worker in multiprocessing.active_children():
            worker.terminate()
        sys.exit(130)
    pool.shutdown()
    print(f"the test's seed {runner.CI_SEED!r}, {runner.CI_QUERIES} queries a pair" if options.ci
          else f"seed {options.seed}, {options.minutes:g} minutes, {jobs} processes")
    print(report.count_table(counts))
    print(report.fault_listing(faults))
    if options.record:
        print(f"{record(faults)} inputs added to {REGRESSIONS}")
    if options.dump:
        report.dump(options.dump, faults)


if __name__ == "__main__":
    main()
