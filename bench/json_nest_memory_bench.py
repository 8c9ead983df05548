"""Peak memory and time of transpiling a nest of JSON extractions, per level, at three depths.

    PYTHONPATH=<build>/binding python3 bench/json_nest_memory_bench.py

Each run is a child interpreter of its own, so that its peak resident size is the run's alone
(less what the interpreter holds once the module is imported). A per-level figure that grows
with the depth points at a text or a tree written again at every level; T-SQL's fallback for a
value of unknown kind once held its document twice per level and ran out of memory at 30,000.
"""
import os
import subprocess
import sys

# (source, target, one level around {}).
NESTS = [
    ("postgres", "tsql", "JSON_EXTRACT_PATH({}, 'k')"),
    ("snowflake", "tsql", "GET_PATH({}, 'k')"),
    ("trino", "tsql", "JSON_EXTRACT_SCALAR({}, '$.k')"),
    ("trino", "mysql", "JSON_EXTRACT_SCALAR({}, '$.k')"),
    ("trino", "oracle", "JSON_EXTRACT({}, '$.k')"),
    ("trino", "snowflake", "JSON_EXTRACT({}, '$.k')"),
]
DEPTHS = (7_500, 15_000, 30_000)

CHILD = """
import resource, sys, time, warnings
import _trelvane_sql as m
warnings.simplefilter("ignore")
source, target, form, depth = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
before, after = form.split("{}")
sql = "SELECT " + before * depth + "j" + after * depth + " FROM t"
guard = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                       "maxParenthesisDepth", "maxFunctionCallDepth"])
base = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
try:
    length = len(m.transpile(sql, read=source, write=target, complexity_guard=guard)[0])
except m.TranspileError as refusal:
    length = -1
seconds = time.perf_counter() - start
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - base, length, seconds)
"""


def run(source, target, form, depth):
    done = subprocess.run([sys.executable, "-c", CHILD, source, target, form, str(depth)],
                          capture_output=True, text=True, env=os.environ)
    if done.returncode != 0:
        return None
    kib, length, seconds = done.stdout.split()
    return int(kib), int(length), float(seconds)


def main():
    for source, target, form in NESTS:
        figures = []
        for depth in DEPTHS:
            result = run(source, target, form, depth)
            if result is None:
                figures.append(f"{depth:6d}: the child died")
                continue
            kib, length, seconds = result
            text = "refused" if length < 0 else f"{length / depth:6.1f} chars"
            figures.append(f"{depth:6d}: {kib / depth:7.2f} KiB {seconds / depth * 1e6:7.1f} us {text} /level")
        print(f"{source:9s} -> {target:9s} {form}")
        for line in figures:
            print("   ", line)


if __name__ == "__main__":
    main()
