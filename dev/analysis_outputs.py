#!/usr/bin/env python3
"""What query analysis, type annotation, lineage and OpenLineage give for the TPC-H and TPC-DS queries (with and
without their schemas) and for a few generated statements (CTE chains, long unions, many joins),
one line per entry, so that two builds' results can be compared with diff.

    PYTHONPATH=<build>/binding:tests/python python3 dev/analysis_outputs.py OUT
"""
import glob
import json
import os
import sys

import _trelvane_sql as m
from outcomes import attempt

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))
from engines import tpcds_fixture  # noqa: E402
from fixtures.tpch_schema import TPCH_SCHEMA  # noqa: E402

CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus")
TPCDS_SCHEMA = {"tables": [{"name": table, "columns": [{"name": c} for c, _ in columns]}
                           for table, columns in tpcds_fixture.COLUMNS.items()]}
OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}


def generated():
    chain = ["c0 AS (SELECT 1 AS a, 2 AS b)"] + [f"c{i} AS (SELECT a, b FROM c{i - 1} WHERE a > {i})"
                                                  for i in range(1, 40)]
    yield "chain", "WITH " + ", ".join(chain) + " SELECT a, b FROM c39"
    yield "union", " UNION ".join(f"SELECT a, b{i % 3} FROM t{i % 5} WHERE a > {i}" for i in range(60))
    yield "union_all", " UNION ALL ".join(f"SELECT a FROM t{i}" for i in range(40))
    yield "mixed", " UNION ".join(f"(SELECT x FROM u{i} INTERSECT SELECT y FROM v{i})" for i in range(20))
    yield "joins", "SELECT t0.a, t30.b FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.a = t{i - 1}.a" for i in range(1, 31))


# DuckDB's BY NAME pairs columns by name at every level of a chain; each side lacks a column.
BY_NAME = {"by_name_chain": "((SELECT a, b, x FROM t WHERE a > 0) UNION BY NAME SELECT b, y, a FROM u) "
                            "UNION ALL BY NAME SELECT z, a, x FROM v",
           "by_name_read": "SELECT s.y, s.a, s.z FROM ((SELECT a, b FROM t) UNION BY NAME "
                           "(SELECT y, a FROM u UNION BY NAME SELECT a, z FROM w)) AS s"}


def sharing(tree):
    """The nodes of a lineage result in depth-first order, each numbered where first met: which
    dicts the result shares, beside what they hold."""
    numbers, order, stack = {}, [], [tree]
    while stack:
        node = stack.pop()
        met = id(node) in numbers
        order.append(numbers.setdefault(id(node), len(numbers)))
        if not met:
            stack.extend(reversed(node["downstream"]))
    return order


def entries():
    for kind, schema in (("tpch", TPCH_SCHEMA), ("tpcds", TPCDS_SCHEMA)):
        for path in sorted(glob.glob(os.path.join(CORPUS, kind, "q*.sql"))):
            yield f"{kind}/{os.path.basename(path)}", open(path).read().strip().rstrip(";"), schema, "spark"
    for name, sql in generated():
        yield name, sql, None, "spark"
    for name, sql in BY_NAME.items():
        yield name, sql, None, "duckdb"


def main():
    with open(sys.argv[1], "w") as out:
        for name, sql, schema, dialect in entries():
            result = {"analysis": attempt(lambda: m.analyze_query(sql, {"dialect": dialect})),
                      "types": attempt(lambda: m.annotate_types(sql, dialect=dialect)),
                      "openlineage": attempt(lambda: m.openlineage_column_lineage(sql, {**OPENLINEAGE, "dialect": dialect}))}
            columns = attempt(lambda: len(m.output_columns(sql, dialect)["columns"]))
            result["lineage"] = [attempt(lambda: m.lineage_at(i, sql, dialect)) for i in range(columns)] \
                if isinstance(columns, int) else columns
            if isinstance(columns, int):
                result["sharing"] = [sharing(tree) for tree in result["lineage"] if isinstance(tree, dict)]
            if schema:
                result["types_schema"] = attempt(lambda: m.annotate_types(sql, schema, dialect))
                result["analysis_schema"] = attempt(lambda: m.analyze_query(sql, {"schema": schema, "dialect": dialect}))
                result["openlineage_schema"] = attempt(lambda: m.openlineage_column_lineage(
                    sql, {**OPENLINEAGE, "dialect": dialect, "schema": schema}))
                result["lineage_schema"] = [attempt(lambda: m.lineage_at_with_schema(i, sql, schema, dialect))
                                            for i in range(columns)] if isinstance(columns, int) else columns
            out.write(name + "\t" + json.dumps(result, sort_keys=False, default=repr) + "\n")


if __name__ == "__main__":
    main()
