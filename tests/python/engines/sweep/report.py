"""The sweep's counts per pair as a table, and its faults grouped by family, as the test and
dev/sweep.sh print them."""

import json
from collections import defaultdict

from engines.sweep.runner import STATUSES

_SHORT = {"generated": "generated", "source rejected": "src-rej", "reader refused": "reader", "internal error": "internal",
          "same rows": "same", "noted": "noted", "refused": "refused", "engine limit": "eng-limit",
          "known limit": "known", "silent difference": "silent", "open family": "open"}


def count_table(counts, statuses=STATUSES, short=None, width=10, label=("pair", 20), legend=True):
    """`counts`: (source, target) to a Counter of `statuses`; a row per pair and one of totals."""
    short = short or _SHORT
    lines = ["silent = silent differences outside the open families; open = those of families others mend; "
             "known = README's known limits"] if legend else []
    name, label_width = label
    lines.append(f"{name:{label_width}}" + "".join(f"{short[s]:>{width}}" for s in statuses))
    total = defaultdict(int)
    for (source, target), pair in sorted(counts.items()):
        lines.append(f"{source + ' -> ' + target:{label_width}}" + "".join(f"{pair[s]:>{width}}" for s in statuses))
        for status in statuses:
            total[status] += pair[status]
    lines.append(f"{'all':{label_width}}" + "".join(f"{total[s]:>{width}}" for s in statuses))
    return "\n".join(lines)


def _rows(rows, most=6):
    if rows is None:
        return "-"
    rows = list(rows)
    shown = ", ".join(repr(tuple(row)) for row in rows[:most])
    return f"[{shown}{', ...' if len(rows) > most else ''}] ({len(rows)} rows)"


def describe(fault):
    found = fault.outcome
    return (f"  {found.source} -> {found.target}: {found.status}: {found.detail}\n"
            f"    sql:         {found.sql}\n"
            f"    translation: {found.text}\n"
            f"    {found.source + ':':12} {_rows(found.source_rows)}\n"
            f"    {found.target + ':':12} {_rows(found.target_rows)}")


def fault_listing(faults, examples=2):
    """The faults by family (a listed family's name first), the most frequent first: a family's
    count, its pairs and a few examples in full."""
    by_family = defaultdict(list)
    for fault in faults:
        by_family[f"[{fault.listed}] {fault.family}" if fault.listed else fault.family].append(fault)
    lines = [f"{len(faults)} faults in {len(by_family)} families"]
    for name, members in sorted(by_family.items(), key=lambda item: (-len(item[1]), item[0])):
        pairs = sorted({f"{f.outcome.source}->{f.outcome.target}" for f in members})
        lines.append(f"\n== {name} ({len(members)}; {', '.join(pairs)})")
        lines.extend(describe(fault) for fault in members[:examples])
    return "\n".join(lines)


# The name under which each sweep test records its pair's counts for the run's summary.
PROPERTY = "engine_sweep"


def summary(reports):
    """The counts the sweep tests of a run recorded (on any pytest-xdist worker), per pair."""
    from collections import Counter

    counts = defaultdict(Counter)
    for test_report in reports:
        for name, value in getattr(test_report, "user_properties", ()):
            if name == PROPERTY:
                source, target = value["pair"].split(":")
                counts[source, target].update(value["counts"])
    return count_table(counts) if counts else None


def dump(path, faults, extra=lambda found: {}):
    """One JSON line per fault, with the texts and rows behind it (and `extra`'s fields of each)."""
    with open(path, "w") as out:
        for fault in faults:
            found = fault.outcome
            out.write(json.dumps({"family": fault.family, "source": found.source, "target": found.target,
                                  "sql": found.sql, "text": found.text, "detail": found.detail, **extra(found),
                                  "original": fault.original, "listed": fault.listed}) + "\n")
