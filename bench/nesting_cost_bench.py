"""Writing and reading cost per term at two sizes, for shapes whose cost once grew faster than
their text.

    PYTHONPATH=<build>/binding python3 bench/nesting_cost_bench.py

A per-term cost that grows much with the size (more than the longer lines of pretty text
explain) points at a step that writes or scans again what it has written.
"""
import time

import _trelvane_sql as m

SHAPES = {
    "a + b + ... chain": lambda n: "SELECT " + " + ".join(f"a{i}" for i in range(n)) + " FROM t",
    "star-led call arguments nested": lambda n: "SELECT " + "COALESCE(* + " * n + "x" + ", 1)" * n + " FROM t",
    "star-led select items nested": lambda n: "SELECT " + "+* + (SELECT " * n + "x" + ")" * n,
}
SIZES = {"a + b + ... chain": (100, 400), "star-led call arguments nested": (16, 32),
         "star-led select items nested": (16, 32)}


def cost(tree, pretty, rounds=20):
    best = float("inf")
    for _ in range(rounds):  # the best round: other work on the machine only ever adds time
        start = time.perf_counter()
        tree.sql(dialect="postgres", pretty=pretty)
        best = min(best, time.perf_counter() - start)
    return best


# Read with the complexity guard off: these depths are far past its default limits.
NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])
PARSED = {
    # Each level's list was once counted ahead to its end: 26 s at 100,000 levels.
    "scalar subqueries nested": lambda n: "SELECT " + "(SELECT " * n + "1" + ")" * n,
}
PARSED_SIZES = (10_000, 100_000)


def parse_cost(sql, rounds=3):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        m.parse(sql, read="postgres", complexity_guard=NO_LIMITS)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    for name, build in PARSED.items():
        per_term = [parse_cost(build(n)) / n * 1e6 for n in PARSED_SIZES]
        small, large = PARSED_SIZES
        print(f"{name:32s} parse  {per_term[0]:8.3f} us/term at {small:6d}, {per_term[1]:8.3f} at {large:6d}")
    for name, build in SHAPES.items():
        for pretty in (False, True):
            per_term = []
            for n in SIZES[name]:
                tree = m.parse_one(build(n), read="postgres")
                per_term.append(cost(tree, pretty) / n * 1e6)
            small, large = SIZES[name]
            layout = "pretty" if pretty else "plain "
            print(f"{name:32s} {layout} {per_term[0]:8.3f} us/term at {small:3d}, {per_term[1]:8.3f} at {large:3d}")


if __name__ == "__main__":
    main()
