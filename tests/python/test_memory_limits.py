"""Running out of memory anywhere in a call raises MemoryError and leaves the interpreter
working. Each call is tried under a rising address-space limit, in a child interpreter so
that a crash fails the test instead of ending the run."""

import pytest

from conftest import UNDER_ADDRESS_SANITIZER

HARNESS = """
import ctypes, resource, threading

ctypes.CDLL(None).mallopt(-3, 1 << 16)  # M_MMAP_THRESHOLD: large blocks go back to the system once freed

SQL = "SELECT " + " OR ".join(f"a{i}" for i in range(20_000))
tree = m.parse_one(SQL, complexity_guard=NO_LIMITS)
ast = {"column": {"name": {"name": "a0", "quoted": False}}}
for i in range(1, 20_000):
    ast = {"or": {"left": ast, "right": {"column": {"name": {"name": f"a{i}", "quoted": False}}}}}
# The trees stay alive, so that the memory they took is not free for the calls to reuse.
join_tree = m.parse_one("SELECT * FROM t0 " + " ".join(f"JOIN t{i} ON t{i}.a = c{i}" for i in range(1, 5_000)))
joins = join_tree.to_dict()
union_tree = m.parse_one(" UNION ".join(f"SELECT a{i} FROM t{i} WHERE b > {i}" for i in range(400)))
unions = union_tree.to_dict()

def address_space():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[0]) * resource.getpagesize()

outcomes = set()

def attempts():
    m.parse_one("SELECT 1").sql()  # the thread's own data of the module is made before any limit
    base = address_space()
    for step in range(60):
        resource.setrlimit(resource.RLIMIT_AS, (base + int(1.2 ** step) * (1 << 16), resource.RLIM_INFINITY))
        try:
            call()
            outcomes.add("done")
        except MemoryError:
            outcomes.add("MemoryError")
        finally:
            resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

# Every allocation of the thread comes from the one heap that the limit bounds, and the
# thread's stack is mapped in full beforehand: a stack that cannot grow is what no process
# survives.
ctypes.CDLL(None).mallopt(-8, 1)  # M_ARENA_MAX
threading.stack_size(64 << 20)
worker = threading.Thread(target=attempts)
worker.start()
worker.join()
print(*sorted(outcomes))
"""

CALLS = {
    "generate from a dict": "m.generate(ast)",
    "generate a JOIN chain from a dict": "m.generate(joins)",
    "generate a UNION chain from a dict": "m.generate(unions)",
    "parse and write": "m.parse_one(SQL, complexity_guard=NO_LIMITS).sql()",
    "tokenize": "m.tokenize(SQL)",
    "repr": "repr(tree)",
    "fields of every node": "[node.args for node in tree.walk()]",
    "walk": "tree.walk()",
}


@pytest.mark.skipif(UNDER_ADDRESS_SANITIZER, reason="address-space limits do not combine with the sanitizer runtime")
@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_out_of_memory_raises_memory_error(isolated, call):
    out = isolated(f"call = lambda: {call}\n" + HARNESS)
    assert out.split() == ["MemoryError", "done"]
