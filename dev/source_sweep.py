"""The source sweep (tests/python/test_source_sweep.py) for longer: queries of sources that cannot
run here, drawn from their reference files from any seed until a time budget is spent, moved to
the targets and held against their references, in a few processes (each with its own engines).
dev/sweep.sh runs it where --sources names sources or --pairs names a source:

    dev/sweep.sh --sources tsql,oracle --seed 7 --minutes 10 [--jobs 4] [--record]
    dev/sweep.sh --pairs tsql:postgres,oracle:sqlite --seed 7 --minutes 5
    dev/sweep.sh --sources all --ci     # the test's own draws
"""

import concurrent.futures
import os
import time
from collections import Counter, defaultdict

import _trelvane_sql as m

from engines.sweep import report
from engines.sweep.sources import runner

# Queries per task: small enough that the budget is kept to within a task's time.
CHUNK = 40
_ENGINES = None


def _task(source, targets, seed, count, deadline):
    global _ENGINES
    if _ENGINES is None:
        _ENGINES = runner.databases()
    return source, *runner.sweep(m, _ENGINES, source, seed, count, targets=targets, deadline=deadline)


def wanted(options):
    """{source: targets} from --sources and --pairs (None where neither names a source)."""
    chosen = defaultdict(list)
    if options.sources:
        names = runner.available() if options.sources == "all" else options.sources.split(",")
        for source in names:
            chosen[source] = list(runner.TARGETS)
    for pair in (options.pairs or "").split(","):
        source, _, target = pair.partition(":")
        if source in runner.SOURCES and target not in chosen[source]:
            chosen[source].append(target)
    chosen = {source: tuple(targets) for source, targets in chosen.items() if targets}
    unknown = set(chosen) - set(runner.available())
    if unknown:
        raise SystemExit(f"no reference file for {', '.join(sorted(unknown))}")
    return chosen or None


def record(faults, per_family=2):
    """Adds the shrunk query of each fault to source_regressions.tsv, at most `per_family` per
    family and pair, leaving out those already there; how many were added."""
    present = {case[:3] for case in runner.regression_cases()}
    kept = Counter()
    added = []
    for fault in faults:
        found = fault.outcome
        if fault.listed == "reference" or found.reference is None:
            continue
        row = (found.source, found.target, found.sql)
        key = (fault.listed or fault.family, found.source, found.target)
        text = runner.regression_row(fault)
        if row in present or kept[key] >= per_family or text.count("\t") != 5 or "\n" in text:
            continue
        kept[key] += 1
        present.add(row)
        added.append(text + "\n")
    new = not os.path.exists(runner.REGRESSIONS)
    with open(runner.REGRESSIONS, "a") as table:
        if new:
            table.write("# Source inputs that once differed: source, target, source query, reference engine, "
                        "reference query, the family it was found in (tab-separated).\n")
        table.writelines(added)
    return len(added)


def _tasks(pool, chosen, options, jobs):
    if options.ci:
        for source, targets in chosen.items():
            for part in range(TEST.PARTS):
                yield pool.submit(_task, source, targets, f"{TEST.SEED}/{part}", TEST.QUERIES, None)
        return
    deadline = time.monotonic() + options.minutes * 60
    chunks = Counter()
    running = set()
    sources = list(chosen)
    turn = 0
    while running or time.monotonic() < deadline:
        while time.monotonic() < deadline and len(running) < jobs * 2:
            source = sources[turn % len(sources)]
            turn += 1
            chunks[source] += 1
            running.add(pool.submit(_task, source, chosen[source], f"{options.seed}/{chunks[source]}", CHUNK,
                                    deadline))
        done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
        yield from done


TEST = None


def main(options, chosen):
    global TEST
    import test_source_sweep as TEST  # noqa: N812 (the test's seed, parts and queries)

    jobs = max(1, min(options.jobs, 4))
    counts = defaultdict(Counter)
    faults = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        for future in (concurrent.futures.as_completed(list(_tasks(pool, chosen, options, jobs))) if options.ci
                       else _tasks(pool, chosen, options, jobs)):
            source, source_counts, source_faults = future.result()
            for target, target_counts in source_counts.items():
                # The table's column of sources the engine rejects holds the references rejected.
                target_counts["source rejected"] = target_counts.pop("reference rejected", 0)
                counts[source, target].update(target_counts)
            faults.extend(source_faults)
    print(f"the test's seed {TEST.SEED!r}" if options.ci else f"seed {options.seed}, {options.minutes:g} minutes, "
          f"{jobs} processes")
    print(report.count_table(counts).replace("src-rej", "ref-rej"))
    for fault in faults:
        if fault.outcome.reference is not None:
            fault.outcome.detail += f" | reference ({fault.outcome.reference.engine}): {fault.outcome.reference.sql}"
    print(report.fault_listing(faults))
    if options.record:
        print(f"{record(faults)} inputs added to {runner.REGRESSIONS}")
    if options.dump:
        report.dump(options.dump, faults, lambda found: {
            "reference": found.reference and found.reference.sql, "reference_rows": repr(found.source_rows),
            "target_rows": repr(found.target_rows)})
