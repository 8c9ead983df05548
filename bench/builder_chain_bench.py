"""A builder chain from Python beside parse_one of the text it builds, in microseconds per call.

    PYTHONPATH=<build>/binding python3 bench/builder_chain_bench.py [iterations]

The target is at most 3x the parse. Recently read fragments are kept per thread, so the chain is
timed warm (the same texts every call) and cold (texts it has not read before, more of them than
are kept, each beside the parse of the very text that chain builds). Plain names and plain
comparisons (`c7`, `c7 > 1`) are read without the parser; the last chain has new texts that each
need a parse (`c7 + 0`), for that cost.
"""
import sys
import time

import _trelvane_sql as m

TEXT = "SELECT a, b FROM t WHERE x > 1 ORDER BY a LIMIT 10"
README_TEXT = "SELECT a, b AS c FROM t WHERE x > 1 ORDER BY a LIMIT 10"


def chain():
    return m.select("a", "b").from_("t").where("x > 1").order_by("a").limit(10).sql()


def parse():
    return m.parse_one(TEXT)


def readme_chain():
    """The README's chain, with node objects built by methods between the steps."""
    return m.select("a", m.col("b").as_("c")).from_("t").where(m.col("x").gt(1)).order_by("a").limit(10).sql()


def readme_parse():
    return m.parse_one(README_TEXT)


class Cold:
    """The chain over texts made up front (more than are kept), and the parse of what it builds."""

    def __init__(self, column):
        self.inputs = []
        for i in range(4096):
            name, table = column.format(i), f"t{i}"
            self.inputs.append((name, table, name + " > 1"))
        self.texts = [f"SELECT {n}, b FROM {t} WHERE {c} ORDER BY {n} LIMIT 10" for n, t, c in self.inputs]
        self.at = 0

    def chain(self):
        self.at = (self.at + 1) % len(self.inputs)
        name, table, condition = self.inputs[self.at]
        return m.select(name, "b").from_(table).where(condition).order_by(name).limit(10).sql()

    def parse(self):
        self.at = (self.at + 1) % len(self.texts)
        return m.parse_one(self.texts[self.at])


def round_us(f, iterations):
    start = time.perf_counter()
    for _ in range(iterations):
        f()
    return (time.perf_counter() - start) / iterations * 1e6


def main():
    iterations = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    plain, parsed = Cold("c{}"), Cold("c{} + 0")
    assert chain() == TEXT and readme_chain() == README_TEXT
    for cold in (plain, parsed):
        assert cold.chain() == cold.texts[cold.at]
    runs = {
        "warm chain": chain, "warm parse": parse,
        "readme chain": readme_chain, "readme parse": readme_parse,
        "cold chain": plain.chain, "cold parse": plain.parse,
        "parsed chain": parsed.chain, "parsed parse": parsed.parse,
    }
    for f in runs.values():
        round_us(f, iterations // 10)
    best = dict.fromkeys(runs, float("inf"))
    # The best of interleaved rounds: other work on the machine only ever adds time, and
    # interleaving lets all sides meet the same load.
    for _ in range(7):
        for key, f in runs.items():
            best[key] = min(best[key], round_us(f, iterations))
    rows = [
        ("warm", "same texts every call"),
        ("readme", "the README's chain, node objects between the steps"),
        ("cold", "new plain names and comparisons"),
        ("parsed", "new texts that each need a parse"),
    ]
    print(f"{'':8}{'chain + sql()':>16}{'parse_one':>12}{'ratio':>9}   (target <= 3x)")
    for key, what in rows:
        built, read = best[key + " chain"], best[key + " parse"]
        print(f"{key:8}{built:13.2f} us{read:9.2f} us{built / read:8.2f}x   {what}")


if __name__ == "__main__":
    main()
