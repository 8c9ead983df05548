"""How each operation's time grows with the input: time(2n) / time(n) for shapes of size n.

    PYTHONPATH=<build>/binding python3 bench/cost_growth_probe.py [--instructions] [SHAPE-SUBSTRING ...]

Every operation should stay linear in its input, so a ratio near 2 is right. A ratio well
above 2 at the larger sizes points at a step that copies, rescans or rewrites what it has
already built (a ratio near 4 is quadratic). Left-deep chains stay under the writer's depth
limit of 512. Python's collector is off while timing, as in timeit: its passes over every
live object would add a growth of their own to the calls that build Python objects. The wide
shapes time the analysis calls instead (analyze_query, lineage, OpenLineage), which trace each
column of a query.

On a shared machine times move with the load and the caches; --instructions counts the
instructions each call runs under valgrind instead, the same on every run, from the two
smaller sizes of each shape; it takes minutes a shape, so name the few shapes to count.
Counts well under a million still move with the interpreter's own work: read their ratios
with care.
"""
import concurrent.futures
import gc
import re
import subprocess
import sys
import time

import _trelvane_sql as m

NO_LIMITS = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])
TARGETS = ("tsql", "snowflake", "bigquery", "clickhouse", "oracle", "sqlite")
DATE_TARGETS = ("tsql", "snowflake", "bigquery", "mysql", "oracle", "sqlite", "clickhouse", "spark", "duckdb")


def commented(sql):
    return " /* c */ ".join(sql.split(" ")) + " /* c */"


# name: (reading dialect, build(n), sizes, targets)
SHAPES = {
    "a + b chain": ("postgres", lambda n: "SELECT " + " + ".join(f"a{i}" for i in range(n)) + " FROM t",
                    (120, 240, 480), TARGETS),
    "AND chain": ("postgres", lambda n: "SELECT * FROM t WHERE " + " AND ".join(f"a{i} = {i}" for i in range(n)),
                  (500, 1000, 2000), TARGETS),
    "OR chain": ("postgres", lambda n: "SELECT * FROM t WHERE " + " OR ".join(f"a{i} = {i}" for i in range(n)),
                 (500, 1000, 2000), TARGETS),
    "|| chain": ("postgres", lambda n: "SELECT " + " || ".join(f"a{i}" for i in range(n)) + " FROM t",
                 (120, 240, 480), TARGETS),
    "CASE arms": ("postgres", lambda n: "SELECT CASE " + " ".join(f"WHEN a = {i} THEN {i}" for i in range(n))
                  + " ELSE 0 END FROM t", (500, 1000, 2000), TARGETS),
    "IN list": ("postgres", lambda n: "SELECT * FROM t WHERE a IN (" + ", ".join(str(i) for i in range(n)) + ")",
                (1000, 2000, 4000), TARGETS),
    "nested subqueries": ("postgres", lambda n: "SELECT * FROM " + "(SELECT * FROM " * n + "t" + ") AS s" * n,
                          (50, 100, 200), TARGETS),
    "call arguments": ("postgres", lambda n: "SELECT f(" + ", ".join(f"a{i}" for i in range(n)) + ") FROM t",
                       (1000, 2000, 4000), TARGETS),
    "stars in select list": ("postgres", lambda n: "SELECT " + ", ".join("*" if i % 2 else f"t{i}.*"
                                                                         for i in range(n)) + " FROM t",
                             (500, 1000, 2000), TARGETS),
    "star-led nested calls": ("postgres", lambda n: "SELECT " + "f(" * n + "*" + ")" * n + " FROM t",
                              (16, 32, 64), TARGETS),
    "comment after every token": ("postgres", lambda n: commented("SELECT " + " + ".join(f"a{i}" for i in range(n))
                                                                  + " FROM t"), (120, 240, 480), TARGETS),
    # Each item opens with a call named like a word the select list ends at, which the writer quotes.
    "list-end word items nested": ("clickhouse", lambda n: "SELECT " + "b:LIMIT((SELECT " * n + "1" + "))" * n,
                                   (50, 100, 200), ("clickhouse", "duckdb")),
    "postgres interval sum": ("postgres", lambda n: "SELECT d" + " + INTERVAL '1 day'" * n + " FROM t",
                              (100, 200, 400), DATE_TARGETS),
    "typed date interval sum": ("postgres", lambda n: "SELECT CAST(d AS DATE)" + " + INTERVAL '1 day'" * n
                                + " FROM t", (100, 200, 400), DATE_TARGETS),
    "oracle day sum": ("oracle", lambda n: "SELECT SYSDATE" + " + 1" * n + " FROM t", (100, 200, 400), DATE_TARGETS),
    # Typed: SQLite writes a step of a value of unknown type with the value twice, so nesting
    # doubles the text at every level.
    "mysql DATE_ADD nesting": ("mysql", lambda n: "SELECT " + "DATE_ADD(" * n + "CAST(d AS DATE)" + ", INTERVAL 1 DAY)" * n
                               + " FROM t", (100, 200, 400), DATE_TARGETS),
    "tsql DATEADD nesting": ("tsql", lambda n: "SELECT " + "DATEADD(DAY, 1, " * n + "CAST(d AS DATE)" + ")" * n
                             + " FROM t", (100, 200, 400), DATE_TARGETS),
    "mysql interval sum": ("mysql", lambda n: "SELECT d" + " + INTERVAL 1 DAY" * n + " FROM t",
                           (100, 200, 400), DATE_TARGETS),
    "snowflake interval sum": ("snowflake", lambda n: "SELECT d" + " + INTERVAL '1 day'" * n + " FROM t",
                               (100, 200, 400), DATE_TARGETS),
    "bigquery interval sum": ("bigquery", lambda n: "SELECT d" + " + INTERVAL 1 DAY" * n + " FROM t",
                              (100, 200, 400), DATE_TARGETS),
    # A comment marker after every other character of a line of text kept as written.
    "line comment markers in a trigger body": ("mysql", lambda n: "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW "
                                               "BEGIN SET a = 1; -- a" + "--" * n + "\nEND", (4000, 8000, 16000),
                                               ("postgres",)),
}


def columns(n, prefix="c"):
    return ", ".join(f"{prefix}{i}" for i in range(n))


def by_name_chain(n, depth):
    sql = f"SELECT {columns(n)}, a0 FROM t0"
    for level in range(1, depth + 1):
        sql = f"({sql}) UNION BY NAME SELECT a{level}, {columns(n)} FROM t{level}"
    return sql


# Analysis of a wide query traces each of its columns: name: (build(n), sizes).
ANALYSIS_SHAPES = {
    "wide select": (lambda n: f"SELECT {columns(n)} FROM t", (4000, 8000, 16000)),
    "wide select around a star": (lambda n: f"SELECT {columns(n // 2)}, *, {columns(n // 2, 'd')} FROM t",
                                  (4000, 8000, 16000)),
    "wide insert select": (lambda n: f"INSERT INTO out SELECT {columns(n)} FROM t", (4000, 8000, 16000)),
    "wide union": (lambda n: f"SELECT {columns(n)} FROM t UNION SELECT {columns(n)} FROM u", (2000, 4000, 8000)),
    "wide cte read by a wide select": (lambda n: f"WITH w AS (SELECT {columns(n)} FROM t) SELECT {columns(n)} FROM w",
                                       (2000, 4000, 8000)),
    "wide derived table read by name": (lambda n: f"SELECT {columns(n, 'd.c')} FROM (SELECT {columns(n)} FROM t) AS d",
                                        (2000, 4000, 8000)),
    # DuckDB pairs a BY NAME chain's columns by name at every level; each side lacks a column.
    "chained union by name": (lambda n: by_name_chain(n, 2), (1000, 2000, 4000, 8000)),
    "3-deep chained union by name": (lambda n: by_name_chain(n, 3), (1000, 2000, 4000, 8000)),
    # Each level's scope path ("root.derived[0]...") is as long as the nesting is deep: made only
    # for a level that uses a column. Lineage follows every level.
    "derived tables nested": (lambda n: "SELECT a FROM (" * n + "SELECT a FROM t"
                              + "".join(f") AS s{i}" for i in range(n)), (1248, 2496, 4992, 9984)),
}
OPENLINEAGE = {"producer": "https://example.com/p", "datasetNamespace": "db",
               "outputDataset": {"namespace": "ns", "name": "out"}}


def analysis_operations(sql):
    """analyze_query and OpenLineage of every column, and the lineage of the last one."""
    dialect = "duckdb" if "BY NAME" in sql else "generic"
    analyze = {"analyze_query": lambda: m.analyze_query(sql, {"dialect": dialect}, complexity_guard=NO_LIMITS)}
    ops = {"openlineage": lambda: m.openlineage_column_lineage(sql, {**OPENLINEAGE, "dialect": dialect})}
    if sql.startswith("INSERT"):
        return ops
    try:
        last = m.output_columns(sql, dialect)["columns"][-1]["name"]
    except m.ParseError:  # past the default limits: only analyze_query lifts them
        return analyze
    return {**analyze, "lineage": lambda: m.lineage(last, sql, dialect), **ops}


def best_time(run, budget=0.1):
    """The best of several rounds: other work on the machine only ever adds time."""
    best, spent = float("inf"), 0.0
    while spent < budget or best == float("inf"):
        start = time.perf_counter()
        run()
        took = time.perf_counter() - start
        best, spent = min(best, took), spent + took
        if spent > 5 * budget:
            break
    return best


def operations(read, sql, targets):
    tree = m.parse_one(sql, read=read, complexity_guard=NO_LIMITS)
    document = tree.to_dict()
    ops = {
        "parse": lambda: m.parse(sql, read=read, complexity_guard=NO_LIMITS),
        "generate": lambda: tree.sql(dialect=read),
        "format_sql": lambda: m.format_sql(sql, read),
        "to_dict": tree.to_dict,
        "dict reader": lambda: m.generate(document, read),
    }
    for target in targets:
        ops[f"-> {target}"] = (lambda t: lambda: m.transpile(sql, read=read, write=t, unsupported_level="ignore",
                                                        complexity_guard=NO_LIMITS))(target)
    return ops


def measure(name, read, build, sizes, targets):
    measure_operations(f"{name} ({read})", sizes, lambda n: operations(read, build(n), targets))


def measure_operations(title, sizes, operations_at):
    times = {}
    gc.disable()
    for n in sizes:
        for op, run in operations_at(n).items():
            try:
                times.setdefault(op, []).append(best_time(run))
            except m.TrelvaneError as error:
                times.setdefault(op, []).append(None)
                print(f"  {op} at {n}: {type(error).__name__}: {str(error)[:80]}")
    gc.enable()
    print(f"{title}, n = {', '.join(map(str, sizes))}")
    for op, row in times.items():
        ratios = ["   -  " if a is None or b is None else f"{b / a:6.2f}" for a, b in zip(row, row[1:])]
        # Over the whole range (4n against n, say) a noisy step evens out: linear is 4, quadratic 16.
        whole = row[-1] / row[0] if row[0] and row[-1] else None
        flag = "  <-- superlinear" if whole and whole > 1.5 * sizes[-1] / sizes[0] else ""
        largest = row[-1] * 1e3 if row[-1] is not None else float("nan")
        print(f"  {op:14s} {' '.join(ratios)}   ({largest:8.2f} ms at n={sizes[-1]}){flag}")


def operations_of(name, n):
    if name in ANALYSIS_SHAPES:
        return analysis_operations(ANALYSIS_SHAPES[name][0](n))
    read, build, _, targets = SHAPES[name]
    return operations(read, build(n), targets)


def child(name, op, n, rounds):
    """Run one operation once to warm it, then `rounds` times, for the instruction count of a process."""
    run = operations_of(name, n)[op]
    for _ in range(rounds + 1):
        try:
            run()
        except m.TrelvaneError:
            pass


def instructions(name, op, n, rounds):
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", sys.executable, __file__,
               "--child", name, op, str(n), str(rounds)]
    result = subprocess.run(command, capture_output=True, text=True, check=True)
    return int(re.search(r"refs:\s+([\d,]+)", result.stderr).group(1).replace(",", ""))


def measure_instructions(name, sizes):
    ops = list(operations_of(name, sizes[0]))
    # Three rounds against one: what the process does besides, allocation warm-up included, cancels out.
    jobs = {(op, n, rounds): (name, op, n, rounds) for op in ops for n in sizes[:2] for rounds in (1, 4)}
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        counts = dict(zip(jobs, pool.map(lambda job: instructions(*job), jobs.values())))
    print(f"{name}, instructions at n = {sizes[0]}, {sizes[1]}")
    for op in ops:
        small, large = ((counts[(op, n, 4)] - counts[(op, n, 1)]) / 3 for n in sizes[:2])
        flag = "  <-- superlinear" if small > 0 and large / small > 2.5 else ""
        print(f"  {op:14s} {large / max(small, 1):6.2f}   ({large / 1e6:8.2f} M at n={sizes[1]}){flag}")


def main():
    if sys.argv[1:2] == ["--child"]:
        child(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return
    counting = sys.argv[1:2] == ["--instructions"]
    wanted = sys.argv[2:] if counting else sys.argv[1:]
    for name, (read, build, sizes, targets) in SHAPES.items():
        if not wanted or any(w in name for w in wanted):
            if counting:
                measure_instructions(name, sizes)
            else:
                measure(name, read, build, sizes, targets)
    for name, (build, sizes) in ANALYSIS_SHAPES.items():
        if not wanted or any(w in name for w in wanted):
            if counting:
                measure_instructions(name, sizes)
            else:
                measure_operations(name, sizes, lambda n: analysis_operations(build(n)))


if __name__ == "__main__":
    main()
