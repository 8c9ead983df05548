"""No written text holds a stand-in for what was read: no "?" where the input held no parameter
and no "..." where it held none (an index key's call was once written f(a, ?), a key holding
a query SELECT ...). The inputs are the shared corpus and the statements of the tests' own
tables (each with the dialect its row names), each written in its own dialect and into every
other.

Run as a script, it prints per source dialect how many statements were read and how many
texts were written:

    PYTHONPATH=build/binding python tests/python/test_written_texts_hold_no_stand_in.py
"""

import functools
import importlib
import os
import pathlib
import sys
import warnings

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _trelvane_sql as m  # noqa: E402
from test_corpus_keeps_clauses import corpus_statements  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
DIALECTS = frozenset(m.dialects())
# The corpus's folders named otherwise than their dialect.
ALIASES = {"postgresql": "postgres"}
# A module whose tables hold PostgreSQL's statements without naming their dialect.
POSTGRES_MODULES = ("postgres_",)


def _walk(value, dialect, found, depth=0):
    """The texts of a table: a row that opens with a dialect's name holds that dialect's
    statement next; a dict keyed by dialect names holds theirs."""
    if depth > 6:
        return
    if isinstance(value, str):
        if dialect and len(value) > 6 and value.lstrip()[:1].isalpha():
            found.add((dialect, value))
    elif isinstance(value, dict):
        for key, item in value.items():
            _walk(item, key if isinstance(key, str) and key in DIALECTS else dialect, found, depth + 1)
    elif isinstance(value, (list, tuple, set, frozenset)):
        items = list(value)
        if items and isinstance(items[0], str) and items[0] in DIALECTS:
            sql = next((x for x in items[1:] if isinstance(x, str) and x not in DIALECTS), None)
            if sql:
                _walk(sql, items[0], found, depth + 1)
            return
        for item in items:
            _walk(item, dialect, found, depth + 1)


def _table_statements():
    found = set()
    for path in sorted(HERE.glob("*.py")):
        if path.stem in ("conftest", pathlib.Path(__file__).stem):
            continue
        try:
            module = importlib.import_module(path.stem)
        except Exception:  # a module that needs what this machine lacks holds no table here
            continue
        default = "postgres" if path.stem.startswith(POSTGRES_MODULES) else None
        for name, value in vars(module).items():
            if name.isupper():
                _walk(value, default, found)
    return found


@functools.cache
def statements():
    """(dialect, SQL) of the corpus and of the tables, each read by its dialect."""
    found = _table_statements() | {(ALIASES.get(dialect, dialect), sql) for _, dialect, sql in corpus_statements()}
    read = []
    for dialect, sql in sorted(found):
        try:
            m.parse(sql, dialect)
        except Exception:  # expected texts, messages and forms refused on purpose
            continue
        read.append((dialect, sql))
    return read


def marks(text, dialect):
    """(bare "?" tokens, parameters of any form, "..." runs) of a text; none for a text the
    dialect cannot split into tokens (what reads back is other tests' to judge)."""
    try:
        tokens = m.tokenize(text, dialect)
    except m.ParseError:
        return 0, 0, 0
    questions = sum(t["token_type"] == "PARAMETER" and t["text"] == "?" for t in tokens)
    parameters = sum(t["token_type"] in ("PARAMETER", "PLACEHOLDER", "COLON") or t["text"].startswith(("@", "$", ":"))
                     for t in tokens)
    dots = sum(all(t["token_type"] == "DOT" for t in tokens[i:i + 3]) for i in range(len(tokens) - 2))
    return questions, parameters, dots


def stand_ins(source, sql):
    """(written texts, the texts holding a stand-in the input did not have, with their target)."""
    _, parameters, dots = marks(sql, source)
    written, faults = 0, []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for target in m.dialects():
            try:
                texts = m.transpile(sql, read=source, write=target)
            except (m.ParseError, m.TranspileError, m.GenerateError):
                continue
            for text in texts:
                written += 1
                questions, _, runs = marks(text, target)
                if (questions and not parameters) or (runs and not dots):
                    faults.append((target, text))
    return written, faults


def by_source():
    groups = {}
    for source, sql in statements():
        groups.setdefault(source, []).append(sql)
    return groups


@pytest.mark.parametrize("source", sorted(m.dialects()))
def test_no_written_text_holds_a_stand_in_the_input_lacked(source):
    faults = []
    for sql in by_source().get(source, []):
        faults += [(sql, target, text) for target, text in stand_ins(source, sql)[1]]
    assert faults == []


def test_the_inputs_come_from_the_corpus_and_the_tables():
    groups = by_source()
    # Both kinds of input are there: the corpus's ClickHouse queries and the tables' index keys.
    assert any("hits" in sql for sql in groups.get("clickhouse", []))
    assert "CREATE INDEX i ON t (f(a, a + 1))" in groups.get("postgres", [])


def main():
    total_read = total_written = 0
    for source, sqls in sorted(by_source().items()):
        written = sum(stand_ins(source, sql)[0] for sql in sqls)
        total_read += len(sqls)
        total_written += written
        print(f"{source:12} {len(sqls):6} statements {written:7} texts")
    print(f"{'all':12} {total_read:6} statements {total_written:7} texts")


if __name__ == "__main__":
    main()
