"""What building Python results costs beside the parse, over the 22 TPC-H queries (Spark, with the
TPC-H schema), and how the calls that build them scale over threads.

    PYTHONPATH=<build>/binding python3 bench/python_results_bench.py [SECTION ...]

Sections (all by default):
- dict: `tree.to_dict()` of a parsed query against `parse_one` (target at most 3.5x);
- annotate: `annotate_types` with the schema against `parse_one(q).to_dict()` (target at most 1.2x);
- lineage: `lineage_at_with_schema` of every output column against the parse (target at most 22x);
- analyze: `analyze_query` with the schema against the parse (targets at most 4x on average and 6x
  on every query), and its growth from n to 10n columns (target at most 12x);
- threads: the throughput of 8 threads against one for each call (targets: to_dict at least 1x,
  annotate_types, lineage and analyze_query at least 3x, parse and format_sql at least 6x).

Times are the best of interleaved rounds (bench/timing.py); the ratios are of the sums over the
queries, with the worst query's beside them.
"""
import glob
import os
import sys

import _trelvane_sql as m
from timing import best_us
from tree_bench import scaling_line

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))
from fixtures.tpch_schema import TPCH_SCHEMA  # noqa: E402

CORPUS = os.environ.get("TRELVANE_CORPUS_DIR", os.path.join(HERE, "..", "..", "shared", "corpus"))
PATHS = sorted(glob.glob(os.path.join(CORPUS, "tpch", "*.sql")))
QUERIES = [open(p).read().strip().rstrip(";") for p in PATHS]
OPTIONS = {"schema": TPCH_SCHEMA, "dialect": "spark"}


def columns_of(sql):
    return len(m.output_columns(sql, "spark")["columns"])


def every_column(sql, columns):
    return [m.lineage_at_with_schema(i, sql, TPCH_SCHEMA, "spark") for i in range(columns)]


def ratio_line(label, pairs, target):
    """`pairs`: (base us, measured us) per query."""
    total = sum(b for _, b in pairs) / sum(a for a, _ in pairs)
    worst = max(b / a for a, b in pairs)
    return f"{label:44} {total:6.2f}x  worst {worst:6.2f}x  (target {target})"


def section_dict(rounds):
    pairs = []
    for sql in QUERIES:
        tree = m.parse_one(sql, "spark")
        pairs.append(tuple(best_us(rounds, lambda: m.parse_one(sql, "spark"), tree.to_dict)))
    print(ratio_line("to_dict / parse", pairs, "<= 3.5x"))


def section_annotate(rounds):
    pairs = []
    for sql in QUERIES:
        pairs.append(tuple(best_us(rounds, lambda: m.parse_one(sql, "spark").to_dict(),
                                   lambda: m.annotate_types(sql, TPCH_SCHEMA, "spark"))))
    print(ratio_line("annotate_types / (parse + to_dict)", pairs, "<= 1.2x"))


def section_lineage(rounds):
    pairs = []
    for sql in QUERIES:
        n = columns_of(sql)
        pairs.append(tuple(best_us(rounds, lambda: m.parse_one(sql, "spark"), lambda: every_column(sql, n))))
    print(ratio_line("lineage of every column / parse", pairs, "<= 22x"))


def wide(n):
    return "SELECT " + ", ".join(f"a{i} + b{i} AS c{i}" for i in range(n)) + " FROM t JOIN u ON t.k = u.k WHERE t.x > 1"


def section_analyze(rounds):
    pairs = []
    for sql in QUERIES:
        pairs.append(tuple(best_us(rounds, lambda: m.parse_one(sql, "spark"), lambda: m.analyze_query(sql, OPTIONS))))
    print(ratio_line("analyze_query / parse (average, worst)", pairs, "<= 4x, worst <= 6x"))
    for n in (20, 100):
        small, large = wide(n), wide(10 * n)
        a, b = best_us(max(1, rounds // 4), lambda: m.analyze_query(small), lambda: m.analyze_query(large))
        print(f"analyze_query growth {n} -> {10 * n} columns          {b / a:6.2f}x  (target <= 12x)")


def section_threads(_rounds):
    trees = [m.parse_one(sql, "spark") for sql in QUERIES]
    widths = [columns_of(sql) for sql in QUERIES]
    work = {
        "parse": (lambda: [m.parse_one(sql, "spark") for sql in QUERIES], ">= 6"),
        "format_sql": (lambda: [m.format_sql(sql, dialect="spark") for sql in QUERIES], ">= 6"),
        "to_dict": (lambda: [t.to_dict() for t in trees], ">= 1"),
        "annotate_types": (lambda: [m.annotate_types(sql, TPCH_SCHEMA, "spark") for sql in QUERIES], ">= 3"),
        "lineage_at_with_schema": (lambda: [every_column(sql, n) for sql, n in zip(QUERIES, widths)], ">= 3"),
        "analyze_query": (lambda: [m.analyze_query(sql, OPTIONS) for sql in QUERIES], ">= 3"),
    }
    for label, (fn, target) in work.items():
        print(scaling_line(f"{label:22}", fn, len(QUERIES), target, "TPC-H"), flush=True)


SECTIONS = {"dict": section_dict, "annotate": section_annotate, "lineage": section_lineage,
            "analyze": section_analyze, "threads": section_threads}


def main():
    chosen = sys.argv[1:] or list(SECTIONS)
    rounds = int(os.environ.get("BENCH_ROUNDS", "20"))
    for name in chosen:
        SECTIONS[name](rounds)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
