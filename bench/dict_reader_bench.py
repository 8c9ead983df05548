"""Memory and time of generate() reading a tree from its dict form: the peak memory the call
adds, per MB of the SQL the tree stands for, and the time per MB.

    PYTHONPATH=<build>/binding python3 bench/dict_reader_bench.py [terms]

Each shape runs in a fresh interpreter, so that one peak does not hide the next. The dicts are
read in place, without a copy of the whole document: the peak stays a small multiple of the
tree itself (the target is under 100 MB per MB of SQL; a copy of the document took over 1 GB).
"""
import subprocess
import sys

CHILD = """
import ctypes, sys, time
import _trelvane_sql as m
shape, terms = sys.argv[1], int(sys.argv[2])
if shape == "OR chain":
    sql = "SELECT " + " OR ".join(f"a{i}" for i in range(terms))
elif shape == "JOIN chain":
    sql = "SELECT * FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.a = c{i}" for i in range(1, terms // 4))
else:
    sql = " UNION ALL ".join(f"SELECT a{i} FROM t{i}" for i in range(terms // 8))
no_limits = dict.fromkeys(["maxParserDepth", "maxInputBytes", "maxTokens", "maxAstNodes", "maxAstDepth",
                           "maxParenthesisDepth", "maxFunctionCallDepth"])
tree = m.parse_one(sql, complexity_guard=no_limits)
document = tree.to_dict()
del tree
ctypes.CDLL(None).malloc_trim(0)  # the tree's freed pages leave the resident size


def status(key):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key + ":"))


with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # the peak resident size starts again from the current one
before = status("VmRSS")
start = time.perf_counter()
try:
    m.generate(document)
    outcome = "written"
except m.GenerateError as error:
    outcome = str(error).split(":")[-2].strip() if ":" in str(error) else "refused"
elapsed = time.perf_counter() - start
peak = status("VmHWM") - before
mb = len(sql) / 1e6
print(f"{shape:11} {mb:5.2f} MB of SQL: +{peak / 1024 / mb:6.1f} MB peak per MB, {elapsed / mb:5.2f} s per MB  ({outcome})")
"""


def main():
    terms = int(sys.argv[1]) if len(sys.argv) > 1 else 150_000
    for shape in ["OR chain", "JOIN chain", "UNION chain"]:
        subprocess.run([sys.executable, "-c", CHILD, shape, str(terms)], check=True)


if __name__ == "__main__":
    main()
