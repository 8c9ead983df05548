"""The calls `main` makes in a program run under callgrind, read from callgrind_annotate's
calling tree, for the benches that count instructions instead of timing."""
import re
import subprocess

# A callee line of `main` in the calling tree: inclusive cost, name, calls.
CALLEE = re.compile(r"\s*([\d,]+) \([^)]*\)\s+>\s+\S*?:([^( ]+?)(?:\[abi:cxx11\])?[( ].*\((\d[\d,]*)x\)")


def number(text):
    return int(text.replace(",", ""))


def main_callees(command, out):
    """Runs `command` under callgrind, its profile written to `out`; name -> (instructions,
    calls) for every function `main` calls."""
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", f"--callgrind-out-file={out}", *command],
                   check=True, capture_output=True)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling", out],
                               check=True, capture_output=True, text=True).stdout
    section = annotated.split(":main [", 1)[1]
    found = {}
    for line in section.splitlines()[1:]:
        match = CALLEE.match(line)
        if not match:
            if "*  " in line:
                break
            continue
        cost, calls = found.get(match.group(2), (0, 0))
        found[match.group(2)] = (cost + number(match.group(1)), calls + number(match.group(3)))
    return found
