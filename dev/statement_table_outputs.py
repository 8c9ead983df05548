#!/usr/bin/env python3
"""What transpile gives for every statement the Python tests hold as text, read in every
dialect and written into every dialect: one line per (statement, reading dialect), the digest
of the texts or errors and warnings of all its targets. Two dumps from two builds that must
behave alike are compared with `compare`.

    PYTHONPATH=build/binding python dev/statement_table_outputs.py dump OUT [--jobs N]
    python dev/statement_table_outputs.py compare A B

An entry whose call crashes the process is written as crashed, and the dump goes on. The statements are the string constants of tests/python that open with a statement's word.
"""
import ast
import hashlib
import json
import os
import re
import subprocess
import sys
import warnings

import corpus_outputs

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "python")
OPENING = re.compile(
    r"^\s*(\(|WITH|SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|MERGE|VALUES|TRUNCATE|SET|SHOW|EXPLAIN|REPLACE"
    r"|UPSERT|COPY|GRANT|CALL|DECLARE|BEGIN|FROM)\b",
    re.I,
)


def statements():
    """The statement texts of the tests, each once, in a fixed order."""
    found = set()
    for folder, _, files in os.walk(TESTS):
        for name in files:
            if not name.endswith(".py"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                tree = ast.parse(f.read())
            for node in ast.walk(tree):
                if isinstance(node, ast.Constant) and isinstance(node.value, str) and OPENING.match(node.value):
                    found.add(node.value)
    return sorted(found)


def outcome(m, sql, source, target):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            result = repr(m.transpile(sql, read=source, write=target))
        except Exception as error:  # every outcome is compared, the error's kind included
            result = f"!{type(error).__name__}: {error}"
    return result + "".join(f"\n{w.message}" for w in caught)


def _dump_part(part, jobs, out_dir):
    """Writes part `part` of `jobs` of the (statement, source) entries, one line each as it is
    done; the entry under way is named in a file of its own, so that a crash names it."""
    import _trelvane_sql as m

    dialects = m.dialects()
    with open(os.path.join(out_dir, "statements.json"), encoding="utf-8") as f:
        texts = list(enumerate(json.load(f)))[part::jobs]
    done_path = os.path.join(out_dir, f"{part}.lines")
    done = set()
    if os.path.exists(done_path):
        with open(done_path, encoding="utf-8") as f:
            done = {line.split("\t")[0] for line in f}
    with open(done_path, "a", encoding="utf-8") as out:
        for index, sql in texts:
            for source in dialects:
                key = f"{index}|{source}"
                if key in done:
                    continue
                with open(os.path.join(out_dir, f"{part}.current"), "w", encoding="utf-8") as current:
                    current.write(key)
                outcomes = [outcome(m, sql, source, target) for target in dialects]
                digest = hashlib.sha1("\0".join(outcomes).encode("utf-8", "surrogatepass")).hexdigest()
                out.write(f"{key}\t{digest}\n")
                out.flush()


def _run_part(args):
    """Runs one part in a process of its own until it ends; an entry that ends the process by
    a crash is written as crashed and the part goes on after it."""
    part, jobs, out_dir = args
    done_path = os.path.join(out_dir, f"{part}.lines")
    while True:
        run = subprocess.run([sys.executable, __file__, "part", str(part), str(jobs), out_dir])
        if run.returncode == 0:
            return
        with open(os.path.join(out_dir, f"{part}.current"), encoding="utf-8") as current:
            key = current.read()
        print(f"crashed ({run.returncode}): {key}", file=sys.stderr)
        with open(done_path, "a", encoding="utf-8") as out:
            out.write(f"{key}\tcrashed\n")


def dump(out_path, jobs):
    import tempfile
    from concurrent.futures import ThreadPoolExecutor

    texts = statements()
    with tempfile.TemporaryDirectory() as out_dir:
        # The parts read one list, whatever the tests hold by the time a part starts again.
        with open(os.path.join(out_dir, "statements.json"), "w", encoding="utf-8") as f:
            json.dump(texts, f)
        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(_run_part, [(part, jobs, out_dir) for part in range(jobs)]))
        lines = []
        for part in range(jobs):
            with open(os.path.join(out_dir, f"{part}.lines"), encoding="utf-8") as f:
                lines += f.readlines()
    lines.sort()
    with open(out_path, "w", encoding="utf-8") as f:
        f.writelines(lines)
    import _trelvane_sql as m

    count, pairs = len(texts), len(m.dialects()) ** 2
    print(f"{count} statements x {pairs} dialect pairs = {count * pairs} outcomes in {out_path}", file=sys.stderr)


def compare(a_path, b_path):
    return corpus_outputs.report_differences(corpus_outputs.read_dump(a_path), corpus_outputs.read_dump(b_path),
                                             "(statement, source) entries", "against")


def main(argv):
    if len(argv) == 5 and argv[1] == "part":
        _dump_part(int(argv[2]), int(argv[3]), argv[4])
        return 0
    if len(argv) < 3 or argv[1] not in ("dump", "compare"):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "compare":
        return compare(argv[2], argv[3])
    jobs = int(argv[argv.index("--jobs") + 1]) if "--jobs" in argv else 6
    dump(argv[2], jobs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
