"""A builder chain from Python beside parse_one of the text it builds, in microseconds per call.

    PYTHONPATH=<build>/binding python3 bench/builder_chain_bench.py [iterations]

The target is at most 3x the parse. Recently read fragments are kept per thread, so the chain
is also timed with texts it has not read before (more of them than are kept), for the cost of
reading each one. Plain names and plain comparisons (`c7`, `c7 > 1`) are read without the
parser; the last line gives new texts that each need a parse (`c7 + 0`), for that cost.
"""
import sys
import time

import _trelvane_sql as m

TEXT = "SELECT a, b FROM t WHERE x > 1 ORDER BY a LIMIT 10"


def chain():
    return m.select("a", "b").from_("t").where("x > 1").order_by("a").limit(10).sql()


# Column names the chain cycles through, more than the kept fragments.
FRESH = [f"c{i}" for i in range(4096)]
fresh_at = 0


def fresh_chain():
    global fresh_at
    fresh_at = (fresh_at + 1) % len(FRESH)
    name = FRESH[fresh_at]
    return m.select(name, "b").from_(name).where(name + " > 1").order_by(name).limit(10).sql()


def parsed_fresh_chain():
    global fresh_at
    fresh_at = (fresh_at + 1) % len(FRESH)
    name = FRESH[fresh_at] + " + 0"
    return m.select(name, "b").from_("t").where(name + " > 1").order_by(name).limit(10).sql()


def parse():
    return m.parse_one(TEXT)


def round_us(f, iterations):
    start = time.perf_counter()
    for _ in range(iterations):
        f()
    return (time.perf_counter() - start) / iterations * 1e6


def main():
    iterations = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    assert chain() == TEXT
    round_us(chain, iterations // 10)
    round_us(parse, iterations // 10)
    built = parsed = fresh = parsed_fresh = float("inf")
    # The best of interleaved rounds: other work on the machine only ever adds time, and
    # interleaving lets both sides meet the same load.
    for _ in range(7):
        built = min(built, round_us(chain, iterations))
        parsed = min(parsed, round_us(parse, iterations))
        fresh = min(fresh, round_us(fresh_chain, iterations))
        parsed_fresh = min(parsed_fresh, round_us(parsed_fresh_chain, iterations))
    print(f"builder chain + sql()   {built:7.2f} us/call")
    print(f"parse_one(same text)    {parsed:7.2f} us/call")
    print(f"ratio                   {built / parsed:7.2f}x  (target <= 3x)")
    print(f"chain, texts not kept   {fresh:7.2f} us/call  ({fresh / parsed:.2f}x the parse)")
    print(f"  the same, none plain    {parsed_fresh:7.2f} us/call  ({parsed_fresh / parsed:.2f}x the parse)")


if __name__ == "__main__":
    main()
