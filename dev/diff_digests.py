#!/usr/bin/env python3
"""Digests of the diff's edit scripts over pairs of corpus statements, to show that a change to
the diff leaves every script as it was.

    diff_digests.py OUT [--jobs N]   (the module on PYTHONPATH; one line per pair: key, digest)

Pairs: each TPC-H and TPC-DS query against its text written for several dialects, against its
optimized form, against its neighbour, and against itself with one column renamed and one
number changed; each ClickBench query of one dialect's file against the next query and against
the same query of the next dialect's file; and generated AND/OR chains, IN lists and select
lists against themselves after a few random edits (changed, renamed, moved, dropped and added
terms, repeated names). A pair whose texts do not read gives its error.
"""
import hashlib
import json
import os
import random
import re
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.environ.get("TRELVANE_CORPUS_DIR", os.path.join(HERE, "..", "..", "shared", "corpus"))
WRITE_DIALECTS = ["duckdb", "postgres", "snowflake", "bigquery", "tsql", "spark"]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def statements(text):
    return [s.strip() for s in text.split(";") if s.strip()]


def tpc_queries():
    out = []
    for suite in ("tpch", "tpcds"):
        folder = os.path.join(CORPUS, suite)
        for name in sorted(os.listdir(folder)):
            if name.endswith(".sql"):
                for i, s in enumerate(statements(read(os.path.join(folder, name)))):
                    out.append((f"{suite}/{name}#{i}", s))
    return out


def clickbench_queries():
    folder = os.path.join(CORPUS, "clickbench")
    return {
        d: statements(read(os.path.join(folder, d, "queries.sql")))
        for d in sorted(os.listdir(folder))
        if os.path.exists(os.path.join(folder, d, "queries.sql"))
    }


def renamed_first_column(sql):
    return re.sub(r"\b([a-z]_[a-z]+)\b", r"\1_renamed", sql, count=1)


def changed_first_number(sql):
    return re.sub(r"\b(\d+)\b", lambda g: str(int(g.group(1)) + 7), sql, count=1)


def generated_terms(rng, n):
    names = [rng.choice(["a", "b", "col_", "x", "amount_"]) + (str(rng.randrange(n)) if rng.random() < 0.8 else "")
             for _ in range(n)]
    ops = ["=", "<", ">=", "<>"]
    return [f"{name} {rng.choice(ops)} {rng.randrange(3 * n)}" for name in names]


def edited(rng, terms, edits):
    terms = list(terms)
    for _ in range(edits):
        k = rng.randrange(len(terms))
        what = rng.randrange(6)
        if what == 0:
            terms[k] = re.sub(r"\d+$", lambda g: str(int(g.group()) + rng.randrange(1, 50)), terms[k])
        elif what == 1:
            terms[k] = "renamed_" + terms[k]
        elif what == 2 and len(terms) > 2:
            terms.insert(rng.randrange(len(terms)), terms.pop(k))
        elif what == 3 and len(terms) > 2:
            terms.pop(k)
        elif what == 4:
            terms.insert(k, f"added_{rng.randrange(99)} = {rng.randrange(99)}")
        else:
            terms[k] = f"({terms[k]} OR flag)"
    return terms


def generated_pairs():
    rng = random.Random(20261231)
    out = []
    for k in range(120):
        n = rng.choice([3, 8, 20, 60, 150, 300])
        terms = generated_terms(rng, n)
        other = edited(rng, terms, rng.choice([0, 1, 1, 2, 5, n // 3 + 1]))
        joiner = rng.choice([" AND ", " OR "])
        out.append((f"generated/chain{k}", "SELECT * FROM t WHERE " + joiner.join(terms),
                    "SELECT * FROM t WHERE " + joiner.join(other), "generic"))
        values = [str(rng.randrange(2 * n)) if rng.random() < 0.7 else f"'v{rng.randrange(n)}'" for _ in range(n)]
        moved = edited(rng, values, rng.choice([1, 2, 4]))
        out.append((f"generated/in{k}", f"SELECT * FROM t WHERE x IN ({', '.join(values)})",
                    f"SELECT * FROM t WHERE x IN ({', '.join(moved)})", "generic"))
        items = [t.replace(" = ", " + ").replace(" < ", " * ").replace(" >= ", " - ").replace(" <> ", " / ")
                 for t in terms]
        out.append((f"generated/select{k}", f"SELECT {', '.join(items)} FROM t",
                    f"SELECT {', '.join(edited(rng, items, 3))} FROM t", "generic"))
    return out


def pairs(m):
    """(key, sql1, sql2, dialect) in a fixed order."""
    out = []
    tpc = tpc_queries()
    for k, (key, sql) in enumerate(tpc):
        for d in WRITE_DIALECTS:
            try:
                written = ";".join(m.transpile(sql, write=d))
            except Exception as err:
                written = f"-- {type(err).__name__}"
            out.append((f"{key} ~ {d}", sql, written, "generic"))
        try:
            optimized = m.optimize(sql)
        except Exception as err:
            optimized = f"-- {type(err).__name__}"
        out.append((f"{key} ~ optimized", sql, optimized, "generic"))
        out.append((f"{key} ~ renamed", sql, renamed_first_column(sql), "generic"))
        out.append((f"{key} ~ number", sql, changed_first_number(sql), "generic"))
        if k + 1 < len(tpc):
            out.append((f"{key} ~ {tpc[k + 1][0]}", sql, tpc[k + 1][1], "generic"))
    bench = clickbench_queries()
    names = list(bench)
    for n, d in enumerate(names):
        other = bench[names[(n + 1) % len(names)]]
        for i, sql in enumerate(bench[d]):
            if i + 1 < len(bench[d]):
                out.append((f"clickbench/{d}#{i} ~ next", sql, bench[d][i + 1], "generic"))
            if i < len(other):
                out.append((f"clickbench/{d}#{i} ~ {names[(n + 1) % len(names)]}", sql, other[i], "generic"))
    return out + generated_pairs()


def digest(pair):
    import _trelvane_sql as m

    key, sql1, sql2, dialect = pair
    try:
        text = json.dumps(m.diff(sql1, sql2, dialect=dialect), ensure_ascii=False)
    except Exception as err:  # a failure is part of what is compared
        text = f"!{type(err).__name__}: {err}"
    return f"{key}\t{hashlib.sha1(text.encode()).hexdigest()}"


def main():
    import _trelvane_sql as m

    args = sys.argv[1:]
    jobs = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 4
    out = args[0]
    todo = pairs(m)
    with ProcessPoolExecutor(jobs) as pool:
        lines = list(pool.map(digest, todo, chunksize=8))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines)} pairs -> {out}")


if __name__ == "__main__":
    main()
