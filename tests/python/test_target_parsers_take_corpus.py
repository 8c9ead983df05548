"""Every statement written into PostgreSQL, DuckDB, MySQL or SQLite without a note is taken by that
target's own parser, which is stricter than the module's readers. The inputs are those of the
cross-dialect sweep (ClickBench in each system's dialect, TPC-H and TPC-DS in Spark), and also
the TPC-H and TPC-DS queries read as every other dialect that reads them. An output with a note
or a refusal says what it lacks; only the texts written with nothing said are judged.

PostgreSQL and DuckDB, whose parsers judge every statement, are judged on more: every corpus
statement read as every dialect that reads it, the statements and queries the tests keep in
their own dialects' tables (the main dialects' syntax, everyday statements, PostgreSQL's DDL and
query tables, the families their parsers once rejected), and the other roads a text of the
target's own dialect takes to it: its pretty format and the statements read and written again.

Run as a script, it prints per target and source how many outputs the parser took, rejected,
and how many were noted or refused:

    PYTHONPATH=build/binding python tests/python/test_target_parsers_take_corpus.py [-v] [target ...]
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialect_syntax_cases  # noqa: E402
import postgres_query_corpus  # noqa: E402
import postgres_statements  # noqa: E402
import rejected_families  # noqa: E402
from engines import target_parsers  # noqa: E402
from test_cross_dialect_sweep import CORPUS, TARGETS, statements  # noqa: E402
from test_everyday_statements_target_parsers import CASES as EVERYDAY  # noqa: E402

ORACLE_TARGETS = ["postgres", "duckdb", "mysql", "sqlite"]
# The targets judged on every source dialect, the tests' tables and the other roads.
WIDE_TARGETS = ["postgres", "duckdb"]

# Families still written without a note and rejected, each being mended elsewhere: (target, a
# fragment of the written text, whose mend it is). Entries go as the mends merge.
OPEN = []


def open_family(target, failed):
    return next((whose for t, fragment, whose in OPEN if t == target and fragment in failed), None)


def readable(m, sql, source):
    try:
        m.parse(sql, source)
        return True
    except m.ParseError:
        return False


def inputs():
    """(entry, source dialect, SQL): the sweep's statements, then the TPC-H and TPC-DS queries as
    every other dialect reads them."""
    import _trelvane_sql as m

    benchmark = []
    for name, source, sql in statements():
        yield name, source, sql
        if name.startswith(("tpch/", "tpcds/")):
            benchmark.append((name, sql))
    for source in TARGETS:
        if source == "spark":
            continue
        for name, sql in benchmark:
            if readable(m, sql, source):
                yield name, source, sql


def table_statements():
    """(entry, dialect, SQL) of the tests' tables of statements in their own dialects."""
    for dialect, rows in dialect_syntax_cases.BY_DIALECT.items():
        for i, sql in enumerate(rows):
            yield f"syntax/{dialect}#{i + 1}", dialect, sql
    for i, (dialect, sql) in enumerate(EVERYDAY):
        yield f"everyday#{i + 1}", dialect, sql
    for group, cases in postgres_statements.CASES.items():
        for setup, written, probes in cases:
            for i, sql in enumerate(written):
                yield f"postgres statements/{group}#{i + 1}", "postgres", sql
    for group, queries in postgres_query_corpus.GROUPS.items():
        for i, sql in enumerate(queries):
            yield f"postgres queries/{group}#{i + 1}", "postgres", sql
    for family, rows in rejected_families.FAMILIES.items():
        for i, (dialect, sql) in enumerate(rows):
            yield f"rejected families/{family}#{i + 1}", dialect, sql


def wide_inputs():
    """(entry, source dialect, SQL) for PostgreSQL and DuckDB: every corpus statement as every
    dialect that reads it, and the tests' tables of statements."""
    import _trelvane_sql as m

    for name, own, sql in statements():
        for source in TARGETS:
            if source == own or readable(m, sql, source):
                yield name, source, sql
    yield from table_statements()


def own_dialect_texts(m, target):
    """(entry, road, text): the target's own corpus statements and table statements as its pretty
    format writes them and as they are read and written again."""
    own = [(name, sql) for name, dialect, sql in [*statements(), *table_statements()] if dialect == target]
    for name, sql in own:
        try:
            yield name, "format", m.format_sql(sql, target)
            yield name, "written again", ";\n".join(tree.sql(dialect=target) for tree in m.parse(sql, target))
        except m.TrelvaneError:
            continue


def outcomes(m, target):
    """(entry, source, outcome, failure) over every input the target is judged on."""
    wide = target in WIDE_TARGETS
    for name, source, sql in wide_inputs() if wide else inputs():
        # A table's statement its own reader refuses is the reader's to mend: counted apart.
        if not readable(m, sql, source):
            yield name, source, "unread", None
            continue
        kind, failed = target_parsers.outcome(m, source, sql, target)
        yield name, source, kind, failed
    if not wide:
        return
    for name, road, text in own_dialect_texts(m, target):
        message = target_parsers.rejection(target, text)
        yield name, road, "rejected" if message else "taken", f"{message}\n{text}" if message else None


@pytest.mark.skipif(not os.path.isdir(CORPUS), reason="the corpus is not beside the repository")
@pytest.mark.parametrize("target", ORACLE_TARGETS)
def test_the_target_parser_takes_every_text_written_without_a_note(m, target):
    if not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not available")
    failures = [(name, source, failed) for name, source, kind, failed in outcomes(m, target)
                if failed is not None and not open_family(target, failed)]
    assert failures == []


def main():
    import _trelvane_sql as m

    verbose = "-v" in sys.argv
    for target in [t for t in ORACLE_TARGETS if t in sys.argv] or ORACLE_TARGETS:
        totals = {}
        by_source = {}
        for name, source, kind, failed in outcomes(m, target):
            totals[kind] = totals.get(kind, 0) + 1
            counts = by_source.setdefault(source, {})
            counts[kind] = counts.get(kind, 0) + 1
            if failed and verbose:
                print(f"--- {target} {source} {name}: {failed}")
        for source, counts in sorted(by_source.items()):
            print(target, source, " ".join(f"{k}={v}" for k, v in sorted(counts.items())))
        print(target, "all", " ".join(f"{k}={v}" for k, v in sorted(totals.items())))


if __name__ == "__main__":
    sys.exit(main())
