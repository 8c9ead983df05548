"""The first call with a schema of many tables, for every function that reads a schema: the
time of one call at 10,000, 20,000 and 40,000 one-column tables, and the ratio of each size's
time to the one before it; for a query joining two tables, and for one whose 1,000 columns no
scope holds (the arguments of a table function), each looked up in the whole schema.

    PYTHONPATH=<build>/binding python3 bench/schema_catalogue_bench.py

A warehouse's catalogue holds that many tables. Every call here reads a schema it has not seen
(each round renames one table), so it indexes the whole schema again: a ratio near 2 is
linear in the tables, near 4 quadratic.
"""
import gc
import time

import _trelvane_sql as m

SIZES = (10_000, 20_000, 40_000)
QUERIES = {"joined": "SELECT a.c0, c9 FROM t0 AS a JOIN t9 ON a.c0 = t9.c9",
           "columns no scope holds": "SELECT c0 FROM f(" + ", ".join(f"c{i}" for i in range(1000)) + ")"}
OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}

CALLS = {
    "analyze_query": lambda q, s: m.analyze_query(q, {"schema": s}),
    "validate_with_schema": lambda q, s: m.validate_with_schema(q, s, check_references=True, check_types=True,
                                                                 semantic=True),
    "annotate_types": lambda q, s: m.annotate_types(q, s),
    "lineage_with_schema": lambda q, s: m.lineage_with_schema("c0", q, s),
    "lineage_at_with_schema": lambda q, s: m.lineage_at_with_schema(0, q, s),
    "output_columns_with_schema": lambda q, s: m.output_columns_with_schema(q, s),
    "openlineage_column_lineage": lambda q, s: m.openlineage_column_lineage(q, {**OPENLINEAGE, "schema": s}),
}


def catalogue(tables, round_):
    """`tables` tables t0, t1, ... of one column each (c0, c1, ...), one renamed per round."""
    schema = {"tables": [{"name": f"t{i}", "columns": [{"name": f"c{i}", "type": "INT"}]} for i in range(tables)]}
    schema["tables"][-1]["name"] = f"round{round_}"
    return schema


def first_call(call, tables, rounds=3):
    best = float("inf")
    for round_ in range(rounds):  # the best round: other work on the machine only ever adds time
        schema = catalogue(tables, round_)
        start = time.perf_counter()
        call(schema)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    gc.disable()
    for title, query in QUERIES.items():
        print(f"{title + ' query':28s}" + "".join(f"{n:>12,d} tables" for n in SIZES) + "   ratios")
        for name, call in CALLS.items():
            times = [first_call(lambda s: call(query, s), n) for n in SIZES]
            ratios = " ".join(f"{b / a:4.2f}" for a, b in zip(times, times[1:]))
            print(f"  {name:26s}" + "".join(f"{t:16.3f} s    " for t in times)[:-4] + f"   {ratios}")


if __name__ == "__main__":
    main()
