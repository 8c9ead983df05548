"""Costs of reading trees from Python that must stay linear in their input.

    PYTHONPATH=<build>/binding python3 bench/python_tree_access_bench.py

Prints: the fields of every node of nested CASE trees (time per node, which should not grow
with the depth); repr of long set-operation chains (time per output character); and the peak
memory of generate() on the dict form of a 1 MB OR chain beyond the dict itself (in a fresh
interpreter, so the peak is this call's own).
"""
import subprocess
import sys
import time

import _trelvane_sql as m

NO_LIMITS = dict.fromkeys(
    ["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth", "maxParenthesisDepth",
     "maxFunctionCallDepth"]
)

PEAK = """
import resource, sys
import _trelvane_sql as m
NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])
sql = "SELECT " + " OR ".join(f"a{i}" for i in range(100_000))
ast = m.parse_one(sql, complexity_guard=NO_LIMITS).to_dict()
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
m.generate(ast)
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(len(sql), before // 1024, (after - before) // 1024)
"""


def best_of(rounds, call):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    for depth in (500, 2000, 8000):
        tree = m.parse_one("SELECT " + "CASE WHEN a THEN " * depth + "1" + " END" * depth, complexity_guard=NO_LIMITS)
        nodes = tree.walk()
        elapsed = best_of(3, lambda: [node.args for node in nodes])
        print(f"args of every node, CASE depth {depth:5}: {elapsed / len(nodes) * 1e6:7.2f} us/node")
    for terms in (1000, 4000):
        tree = m.parse_one(" UNION ".join(["SELECT 1"] * terms), read="clickhouse")
        size = len(repr(tree))
        elapsed = best_of(3, lambda: repr(tree))
        print(f"repr, {terms:4}-term UNION chain ({size:9} chars): {elapsed / size * 1e9:6.2f} ns/char")
    done = subprocess.run([sys.executable, "-c", PEAK], capture_output=True, text=True, check=True)
    sql_bytes, dict_mb, extra_mb = map(int, done.stdout.split())
    print(f"generate(dict) of a {sql_bytes / 1e6:.1f} MB OR chain: dict {dict_mb} MB, peak beyond it {extra_mb} MB")


if __name__ == "__main__":
    main()
