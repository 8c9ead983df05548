#!/usr/bin/env python3
"""Replays fuzz inputs in every dialect, not only the one their first byte picks, with the
checks the drivers make: written plain and pretty, the text reads back in its own dialect and
writes the same again, and formatting formatted SQL gives it back. A round's evolved corpus
holds many inputs that drift in some other dialect; this finds them in minutes.

    PYTHONPATH=build/binding python dev/replay_in_every_dialect.py FOLDER:SKIP [FOLDER:SKIP ...]

SKIP is the number of leading bytes that are not SQL: 1 for the parse and format drivers'
inputs, 2 for the generate driver's. Prints one line per (dialect, check) with a count and
the first input that shows it. As in the drivers, texts that read back only past the default
limits, or that the writer marks unsupported, are not drifts.
"""

import collections
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import _trelvane_sql as m

NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])
LARGEST = 4000  # bytes; larger inputs are slow to write 72 times and rarely add a cause


def drifts_of(sql, dialect):
    """(check, written, what came back) for each drift of `sql` in `dialect`."""
    found = []
    try:
        trees = m.parse(sql, read=dialect)
    except m.TrelvaneError:
        trees = []
    for tree in trees:
        for pretty in (False, True):
            check = "pretty" if pretty else "plain"
            try:
                written = tree.sql(dialect=dialect, pretty=pretty)
            except m.TrelvaneError:
                continue
            if "unsupported" in written:
                continue
            try:
                back = m.parse(written, read=dialect, complexity_guard=NO_LIMITS)
            except m.TrelvaneError as error:
                if "is not supported yet" not in str(error):
                    found.append((check + " read", written, str(error)))
                continue
            try:
                again = back[0].sql(dialect=dialect, pretty=pretty) if len(back) == 1 else f"{len(back)} statements"
            except m.TrelvaneError:  # read back only past the default limits, which writing keeps
                continue
            if again != written:
                found.append((check, written, again))
    try:
        formatted = m.format_sql(sql, dialect=dialect)
        again = m.format_sql(formatted, dialect=dialect)
        if again != formatted:
            found.append(("format", formatted, again))
    except m.TrelvaneError:
        pass
    return found


def replay(item):
    path, skip = item
    with open(path, "rb") as f:
        data = f.read()
    if len(data) <= skip or len(data) > LARGEST:
        return []
    try:
        sql = data[skip:].decode("utf-8")
    except UnicodeDecodeError:
        return []
    return [(path, dialect, *drift) for dialect in m.dialects() for drift in drifts_of(sql, dialect)]


def main():
    items = []
    for argument in sys.argv[1:]:
        folder, _, skip = argument.rpartition(":")
        items += [(os.path.join(folder, name), int(skip)) for name in sorted(os.listdir(folder))]
    counts, first = collections.Counter(), {}
    with ProcessPoolExecutor(int(os.environ.get("JOBS", os.cpu_count() or 1))) as pool:
        for found in pool.map(replay, items, chunksize=16):
            for path, dialect, check, written, back in found:
                counts[(dialect, check)] += 1
                first.setdefault((dialect, check), (path, written, back))
    print(f"{sum(counts.values())} drifts in {len(counts)} (dialect, check) pairs over {len(items)} inputs")
    for key, count in counts.most_common():
        path, written, back = first[key]
        print(f"{key[0]} {key[1]}: {count}  {path}\n  written: {written[:200]!r}\n  back:    {back[:200]!r}")


if __name__ == "__main__":
    main()
