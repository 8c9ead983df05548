"""Lineage of a UNION ALL chain of n branches (SELECT i AS a, b FROM t ...): for lineage,
lineage_at and source_tables, the time of one call, the Python memory its result holds and the
number of distinct dicts in it, at n = 64, 128, 256 and 511 (the most the default complexity
limits admit); then a chain of wider branches whose written result would pass the lineage step
budget, which fails at once.

    PYTHONPATH=<build>/binding python3 bench/union_lineage_bench.py

Building the lineage is linear in the branches (source_tables shows it: its result holds no
query). The dicts of lineage and lineage_at hold each set operation's whole query at its level,
about n²/2 branches: each tree node they would hold counts as a step of the budget of 1,000,000,
so such a result stays under about a million tree nodes, near 1.1 GB of Python objects.
"""
import gc
import time
import tracemalloc

import _trelvane_sql as m

SIZES = (64, 128, 256, 511)


def chain(n, columns="b"):
    return " UNION ALL ".join(f"SELECT {i} AS a, {columns} FROM t{i}" for i in range(n))


def distinct_dicts(result):
    seen, stack = set(), [result]
    while stack:
        obj = stack.pop()
        if isinstance(obj, (dict, list)) and id(obj) not in seen:
            seen.add(id(obj))
            stack.extend(obj.values() if isinstance(obj, dict) else obj)
    return len(seen)


def measure(call):
    gc.collect()
    start = time.perf_counter()
    result = call()
    elapsed = time.perf_counter() - start
    del result
    gc.collect()
    tracemalloc.start()
    result = call()
    held = tracemalloc.get_traced_memory()[0]
    tracemalloc.stop()
    return elapsed, held, distinct_dicts(result)


def main():
    calls = {"lineage": lambda sql: m.lineage("b", sql), "lineage_at": lambda sql: m.lineage_at(0, sql),
             "source_tables": lambda sql: m.source_tables("b", sql)}
    for n in SIZES:
        sql = chain(n)
        for name, call in calls.items():
            elapsed, held, dicts = measure(lambda: call(sql))
            print(f"{n:4d} branches {name:14s} {elapsed * 1e3:9.1f} ms {held / 1e6:9.1f} MB held "
                  f"{dicts:9d} dicts and lists")
    sql = chain(400, ", ".join(f"c{j}" for j in range(12)))
    start = time.perf_counter()
    try:
        m.lineage_at(0, sql)
        outcome = "no error"
    except m.TranspileError as error:
        outcome = str(error)
    print(f" 400 wide branches lineage_at {(time.perf_counter() - start) * 1e3:9.1f} ms: {outcome}")
    start = time.perf_counter()
    tables = m.source_tables("c0", sql)
    print(f" 400 wide branches source_tables {(time.perf_counter() - start) * 1e3:6.1f} ms: {len(tables)} tables")


if __name__ == "__main__":
    main()
