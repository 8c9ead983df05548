"""Puts library/core/dialect_function_names.inc, the functions each target without a catalogue the
tests can read has by its own documentation, in the form the module's static_assert holds: every
name in capitals, each list sorted by byte order and free of repeats, and a dialect's extra names
free of those its base list already gives. Add names anywhere in an entry, then run:

    python3 dev/dialect_function_names.py [--check]
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "library", "core", "dialect_function_names.inc")
ENGINES = os.path.join(ROOT, "library", "core", "engine_function_names.inc")
# The bases that are the engines' own lists, by the dialect's enumerator.
ENGINE_BASES = {"DuckDB": "duckdb", "PostgreSQL": "postgres", "MySQL": "mysql", "SQLite": "sqlite"}
NO_BASE = "Generic"

_ENTRY = re.compile(r"DIALECT_FUNCTIONS\((\w+), (\w+)((?:,\s*\"[^\"]*\")*)\s*\)")
_ENGINE_ENTRY = re.compile(r"ENGINE_FUNCTIONS\((\w+),(.*?)\n\)", re.S)
_NAME = re.compile(r"[A-Z_][A-Z0-9_]*")


def engine_lists():
    with open(ENGINES) as table:
        return {engine: set(re.findall(r'"(\w+)"', body)) for engine, body in _ENGINE_ENTRY.findall(table.read())}


def entries(text):
    """(dialect, base, names) for each entry of the table, in its order."""
    return [(dialect, base, re.findall(r'"([^"]*)"', names)) for dialect, base, names in _ENTRY.findall(text)]


def resolved(text):
    """Every dialect's names, its base's included."""
    own = {dialect: (base, {name.upper() for name in names}) for dialect, base, names in entries(text)}
    engines = engine_lists()

    def names_of(dialect):
        if dialect in ENGINE_BASES:
            return engines[ENGINE_BASES[dialect]]
        base, names = own[dialect]
        return names if base == NO_BASE else names | names_of(base)

    return {dialect: names_of(dialect) for dialect in [*own, *ENGINE_BASES]}


def entry_text(dialect, base, names):
    if not names:
        return f"DIALECT_FUNCTIONS({dialect}, {base})"
    quoted = [f'"{name}"' for name in names]
    lines = [", ".join(quoted[i:i + 6]) for i in range(0, len(quoted), 6)]
    return f"DIALECT_FUNCTIONS({dialect}, {base},\n    " + ",\n    ".join(lines) + ")"


def normalized(text):
    full = resolved(text)
    bad = [name for _, _, names in entries(text) for name in names if not _NAME.fullmatch(name.upper())]
    if bad:
        raise SystemExit(f"not a function's name: {bad}")

    def rewrite(match):
        dialect, base = match.group(1), match.group(2)
        names = {name.upper() for name in re.findall(r'"([^"]*)"', match.group(3))}
        if base != NO_BASE:
            names -= full[base]
        return entry_text(dialect, base, sorted(names))

    return _ENTRY.sub(rewrite, text)


def main():
    with open(TABLE) as table:
        text = table.read()
    wanted = normalized(text)
    if "--check" in sys.argv[1:]:
        sys.exit(0 if wanted == text else f"{TABLE} is not in its normal form: run {sys.argv[0]}")
    with open(TABLE, "w") as table:
        table.write(wanted)


if __name__ == "__main__":
    main()
