#!/usr/bin/env python3
"""Everything the corpus makes visible, from two builds, compared byte for byte.

    corpus_outputs.py compare A B [--jobs N] [--targets all|same]   (A, B: build folders or dumps)
    corpus_outputs.py dump OUT [--jobs N] [--targets all|same]     (the module on PYTHONPATH)
    corpus_outputs.py show KEY                                     (one entry's texts, in full)

For every corpus file, read whole and statement by statement, in each of the module's
dialects: the parse's trees as dict text and as node repr, or its error (class and message);
the trees written back in that dialect and read again from their dict form; and the text
transpiled into every dialect (or, with --targets same, the reading dialect only), or the
error, with the warnings it gave. `dump` writes one line per entry: a key and a digest of everything the entry made
visible. `compare` runs `dump` under each build's binding directory and lists the entries that
differ; `show` prints one entry's texts so that two builds' can be put side by side.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import warnings
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.environ.get("TRELVANE_CORPUS_DIR", os.path.join(HERE, "..", "..", "shared", "corpus"))


def corpus_texts():
    """(name, text) for every corpus file and every statement of it, in a fixed order."""
    out = []
    for folder, _, files in sorted(os.walk(CORPUS)):
        for name in sorted(files):
            if not name.endswith(".sql"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            rel = os.path.relpath(path, CORPUS)
            out.append((rel, text))
            for i, statement in enumerate(s for s in text.split(";") if s.strip()):
                out.append((f"{rel}#{i}", statement))
    return out


def error_text(err):
    return f"!{type(err).__name__}: {err}"


def entry_texts(m, text, dialect, targets):
    """The texts one (text, dialect) entry makes visible, in a fixed order."""
    out = []
    try:
        trees = m.parse(text, read=dialect)
    except Exception as err:  # every failure is part of what is compared
        out.append(error_text(err))
        trees = None
    if trees is not None:
        for tree in trees:
            out.append(json.dumps(tree.to_dict(), ensure_ascii=False))
            out.append(repr(tree))
        for label, ast in (("tree", trees), ("dict", [t.to_dict() for t in trees])):
            try:
                out.append(f"{label}> " + m.generate(ast, dialect=dialect))
            except Exception as err:
                out.append(f"{label}> " + error_text(err))
    for target in targets or [dialect]:
        with warnings.catch_warnings(record=True) as notes:
            warnings.simplefilter("always")
            try:
                out.append(f"{target}> " + "\n".join(m.transpile(text, read=dialect, write=target)))
            except Exception as err:
                out.append(f"{target}> " + error_text(err))
        out += [f"warning: {note.category.__name__}: {note.message}" for note in notes]
    return out


def _dump_chunk(args):
    names_and_texts, all_targets = args
    import _trelvane_sql as m

    dialects = m.dialects()
    lines = []
    for name, text in names_and_texts:
        for dialect in dialects:
            texts = entry_texts(m, text, dialect, dialects if all_targets else None)
            digest = hashlib.sha1("\0".join(texts).encode("utf-8", "surrogatepass")).hexdigest()
            lines.append(f"{name}|{dialect}\t{digest}\n")
    return lines


def dump(out_path, jobs, all_targets):
    texts = corpus_texts()
    chunks = [(texts[i::jobs * 8], all_targets) for i in range(jobs * 8)]
    lines = []
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        for part in pool.map(_dump_chunk, chunks):
            lines += part
    lines.sort()
    with open(out_path, "w", encoding="utf-8") as f:
        f.writelines(lines)
    return len(lines)


def binding_dir(build):
    return os.path.join(os.path.abspath(build), "binding")


def compare(build_a, build_b, jobs, targets):
    dumps = []
    with tempfile.TemporaryDirectory() as tmp:
        for i, build in enumerate((build_a, build_b)):
            path = build
            if os.path.isdir(build):
                path = os.path.join(tmp, f"{i}.txt")
                env = dict(os.environ, PYTHONPATH=binding_dir(build))
                subprocess.run([sys.executable, __file__, "dump", path, "--jobs", str(jobs), "--targets", targets],
                               env=env, check=True)
            dumps.append(read_dump(path))
    return report_differences(*dumps, f"entries from {build_a}", f"from {build_b}")


def read_dump(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("\t") for line in f)


def report_differences(a, b, a_label, b_label):
    """Prints the keys whose texts differ between two dumps; 1 where any does."""
    differing = sorted(k for k in a.keys() | b.keys() if a.get(k) != b.get(k))
    for key in differing[:50]:
        print(f"differs: {key}")
    print(f"{len(a)} {a_label}, {len(b)} {b_label}, {len(differing)} differ")
    return 1 if differing else 0


def show(key):
    import _trelvane_sql as m

    name, dialect = key.rsplit("|", 1)
    texts = dict(corpus_texts())
    for line in entry_texts(m, texts[name], dialect, m.dialects()):
        print(line)


def option(argv, name, default):
    return argv[argv.index(name) + 1] if name in argv else default


def main(argv):
    if len(argv) < 3 or argv[1] not in ("compare", "dump", "show"):
        print(__doc__, file=sys.stderr)
        return 2
    jobs = int(option(argv, "--jobs", "4"))
    targets = option(argv, "--targets", "all")
    if argv[1] == "dump":
        count = dump(argv[2], jobs, targets == "all")
        print(f"{count} entries written to {argv[2]}", file=sys.stderr)
        return 0
    if argv[1] == "show":
        show(argv[2])
        return 0
    return compare(argv[2], argv[3], jobs, targets)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
