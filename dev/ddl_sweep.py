"""The DDL sweep run for longer than the test does: plans drawn for each source (those whose
type table is present) from any seed until a time budget is spent, in a few processes (each
with its own engines). Prints the counts per source and target the test prints, the targets
found wider than a source, then each fault by family with an example: the source statements,
what was written, and what the engine did.

    dev/ddl_sweep.sh --seed 7 --minutes 20 [--jobs 4] [--sources tsql,oracle]
    dev/ddl_sweep.sh --ci [--jobs 4]    # the test's own draws: its seed, parts and plans per part
"""

import argparse
import concurrent.futures
import os
import sys
import time
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "python"))

import _trelvane_sql as m  # noqa: E402

from engines import ddl_catalogues  # noqa: E402
from engines.ddl_sweep import report, runner, sources  # noqa: E402

# Plans per task: small enough that the budget is kept to within a task's time.
CHUNK = 20
_ENGINES = None


def _task(source, seed, count, deadline, shrink):
    global _ENGINES
    if _ENGINES is None:
        _ENGINES = {target: ddl_catalogues.catalogue(target) for target in runner.TARGETS}
    counts, faults, information = runner.sweep(m, _ENGINES, source, sources.type_table(source), seed, count,
                                               deadline=deadline, shrink=shrink)
    return source, counts, faults, information


def _tasks(arguments, chosen):
    if arguments.ci:
        per_part = sources.CI_PLANS // sources.CI_PARTS
        return [(source, f"{sources.CI_SEED}/{part}", per_part) for source in chosen for part in range(sources.CI_PARTS)]
    return ((source, f"{arguments.seed}/{number}", CHUNK) for number in range(10 ** 6) for source in chosen)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", default="1")
    parser.add_argument("--minutes", type=float, default=5)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--sources", default="")
    parser.add_argument("--ci", action="store_true")
    parser.add_argument("--examples", type=int, default=1)
    parser.add_argument("--problems", help="a file to write each fault's problems to, one a line (TSV)")
    parser.add_argument("--whole", action="store_true", help="keep each fault's plan as drawn, not shrunk")
    arguments = parser.parse_args()
    chosen = [s for s in arguments.sources.split(",") if s] or sources.present()
    if missing := [source for source in chosen if source not in sources.present()]:
        parser.error(f"no type table for {', '.join(missing)} (those with one: {', '.join(sources.present())})")
    deadline = None if arguments.ci else time.monotonic() + arguments.minutes * 60
    counts, faults, information = defaultdict(Counter), [], Counter()
    tasks = iter(_tasks(arguments, chosen))
    with concurrent.futures.ProcessPoolExecutor(arguments.jobs) as pool:
        running = set()
        while True:
            while len(running) < arguments.jobs * 2 and (deadline is None or time.monotonic() < deadline):
                task = next(tasks, None)
                if task is None:
                    break
                running.add(pool.submit(_task, *task, deadline, not arguments.whole))
            if not running:
                break
            done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                source, task_counts, task_faults, task_information = future.result()
                for target, target_counts in task_counts.items():
                    counts[source, target].update(target_counts)
                faults += task_faults
                information.update(task_information)
    print(report.count_table(counts))
    if information:
        print("\ntargets that take values past a source's domain (information):")
        for line, count in information.most_common(40):
            print(f"  {line} ({count})")
    print()
    print(report.fault_listing(faults, arguments.examples))
    if arguments.problems:
        with open(arguments.problems, "w") as out:
            for found in faults:
                for problem in found.problems or [runner.Problem("reader refused", found.detail, found.detail)]:
                    row = (found.source, found.target, problem.kind, problem.what, problem.detail, problem.sql,
                           problem.written)
                    out.write("\t".join(str(field).replace("\t", " ").replace("\n", " ") for field in row) + "\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
