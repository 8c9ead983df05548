"""Nothing read is lost, counted: for every dialect, the statements of the corpus, the tests'
statement tables and the fuzz drivers' inputs it reads, and those whose text written back into
the dialect misses a name or literal of the input (tests/python/read_losses.py says how words
are compared). Prints the counts per dialect, then each loss.

    PYTHONPATH=build/binding python3 dev/read_losses.py [--dialects a,b] [--losses N]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "python"))

import _trelvane_sql as m  # noqa: E402

import read_losses  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dialects", help="a,b,... (every dialect unless given)")
    parser.add_argument("--losses", type=int, default=50, help="losses to print")
    parser.add_argument("--write-open", action="store_true",
                        help="write the silent losses found as the table of open ones the test allows")
    options = parser.parse_args()
    dialects = options.dialects.split(",") if options.dialects else m.dialects()
    statements = list(read_losses.statements())
    losses = []
    print(f"{len(statements)} statements")
    print(f"{'dialect':<12} {'read':>6} {'lost':>5} {'by the reader':>13} {'noted':>6}")
    for dialect in dialects:
        read = lost = noted = by_reader = 0
        for source, written_for, sql in statements:
            found = read_losses.lost_words(m, sql, dialect)
            if found is None:
                continue
            read += 1
            missing, with_note = found
            noted += bool(missing) and with_note
            if missing and not with_note:
                lost += 1
                in_reader = read_losses.reader_lost(m, sql, dialect, missing)
                by_reader += bool(in_reader)
                losses.append((dialect, source, written_for, sql, missing, in_reader))
        print(f"{dialect:<12} {read:>6} {lost:>5} {by_reader:>13} {noted:>6}", flush=True)
    if options.write_open:
        with open(read_losses.OPEN) as table:
            header = [line for line in table if line.startswith("#")]
        with open(read_losses.OPEN, "w") as table:
            table.writelines(header)
            table.writelines(f"{dialect}\t{read_losses.digest(sql)}\t{' '.join(map(repr, missing))}\n"
                             for dialect, _, _, sql, missing, _ in losses)
    for dialect, source, written_for, sql, missing, in_reader in losses[:options.losses]:
        print(f"\n[{dialect}] from {source} ({written_for}): missing {missing}, by the reader {in_reader}\n"
              f"  {sql[:300]!r}")


if __name__ == "__main__":
    main()
