"""The sweep's counts per source and target as a table, and its faults grouped by family, as
the test and dev/ddl_sweep.sh print them."""

from collections import defaultdict

from engines.ddl_sweep.runner import STATUSES
from engines.sweep import report as sweep_report

_SHORT = {"plans": "plans", "built": "built", "noted": "noted", "engine limit": "limit", "refused": "refused",
          "reader refused": "reader", "silent fault": "silent", "open family": "open"}
PROPERTY = "ddl_sweep"


def count_table(counts):
    """`counts`: (source, target) to a Counter of STATUSES."""
    return sweep_report.count_table(counts, STATUSES, _SHORT, width=9, label=("source -> target", 24), legend=False)


def describe(found):
    lines = [f"  {found.source} -> {found.target}: {found.status}: {found.detail[:300]}"]
    for problem in found.problems[:3]:
        lines.append(f"    {problem.kind}: {problem.what}: {problem.detail[:300]}")
        if problem.sql:
            lines.append(f"      source:  {problem.sql[:400]}")
            lines.append(f"      written: {problem.written[:400]}")
    lines.append("    plan: " + found.plan.text().replace("\n", " ")[:900])
    return "\n".join(lines)


def fault_listing(faults, examples=1):
    by_family = defaultdict(list)
    for found in faults:
        by_family[found.family_key()].append(found)
    lines = [f"{len(faults)} faults in {len(by_family)} families"]
    for name, members in sorted(by_family.items(), key=lambda item: (-len(item[1]), item[0])):
        targets = sorted({f.target for f in members})
        lines.append(f"\n== {name} ({len(members)}; into {', '.join(targets)})")
        lines.extend(describe(found) for found in members[:examples])
    return "\n".join(lines)


def summary(reports):
    """The counts the sweep tests of a run recorded (on any pytest-xdist worker)."""
    from collections import Counter

    counts = defaultdict(Counter)
    for test_report in reports:
        for name, value in getattr(test_report, "user_properties", ()):
            if name == PROPERTY:
                for pair, pair_counts in value.items():
                    counts[tuple(pair.split(":"))].update(pair_counts)
    return count_table(counts) if counts else None
