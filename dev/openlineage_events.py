#!/usr/bin/env python3
"""The OpenLineage job and run events (and column lineage results) of every TPC-H and TPC-DS
query, as a SELECT with an output dataset and as an INSERT into a report table, with and without
the schema, in a few dialects, with a fixed runId and eventTime: one line per entry, its digest
and then its whole text in key order as built, so that two builds' events can be compared.

    PYTHONPATH=<build>/binding:tests/python python3 dev/openlineage_events.py dump OUT
    python3 dev/openlineage_events.py compare BEFORE AFTER
"""
import glob
import hashlib
import json
import os
import sys

from outcomes import attempt

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus")
DIALECTS = ("generic", "spark", "postgres", "bigquery")
OPTIONS = {"producer": "https://example.com/p", "datasetNamespace": "db", "jobNamespace": "jobs",
           "jobName": "q", "eventTime": "2026-12-29T15:00:00Z", "runId": "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10",
           "eventType": "COMPLETE", "outputDataset": {"namespace": "ns", "name": "out"}}


def entries():
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))
    from engines import tpcds_fixture
    from fixtures.tpch_schema import TPCH_SCHEMA
    tpcds_schema = {"tables": [{"name": table, "columns": [{"name": c, "type": t} for c, t in columns]}
                               for table, columns in tpcds_fixture.COLUMNS.items()]}
    # The last shape writes a table the schema knows, whose event carries its Schema facet.
    for kind, schema, known in (("tpch", TPCH_SCHEMA, "customer"), ("tpcds", tpcds_schema, "store_sales")):
        for path in sorted(glob.glob(os.path.join(CORPUS, kind, "q*.sql"))):
            query = open(path).read().strip().rstrip(";")
            for shape, sql in (("select", query), ("insert", "INSERT INTO report " + query),
                               ("known", f"INSERT INTO {known} " + query)):
                yield f"{kind}/{os.path.basename(path)}/{shape}", sql, schema


def dump(out_path):
    import _trelvane_sql as m
    with open(out_path, "w") as out:
        for name, sql, schema in entries():
            for dialect in DIALECTS:
                for with_schema in (False, True):
                    options = {**OPTIONS, "dialect": dialect, **({"schema": schema} if with_schema else {})}
                    result = {"run": attempt(lambda: m.openlineage_run_event(sql, options)),
                              "job": attempt(lambda: m.openlineage_job_event(sql, options)),
                              "facet": attempt(lambda: m.openlineage_column_lineage(sql, options))}
                    text = json.dumps(result, sort_keys=False, default=repr)
                    digest = hashlib.sha256(text.encode()).hexdigest()[:16]
                    out.write(f"{name}/{dialect}/{'schema' if with_schema else 'bare'}\t{digest}\t{text}\n")


def compare(before_path, after_path):
    def read(path):
        with open(path) as lines:
            return dict(line.split("\t", 2)[:2] for line in lines)
    before, after = read(before_path), read(after_path)
    changed = sorted(name for name in before.keys() | after.keys() if before.get(name) != after.get(name))
    for name in changed:
        print(f"changed: {name}")
    print(f"{len(before)} entries before, {len(after)} after, {len(changed)} changed")
    return 1 if changed else 0


def main():
    if sys.argv[1:2] == ["dump"] and len(sys.argv) == 3:
        dump(sys.argv[2])
    elif sys.argv[1:2] == ["compare"] and len(sys.argv) == 4:
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
