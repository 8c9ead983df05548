"""DDL translations judged by the schema they build on the engines here. A `Case` holds a source
statement (or several, `;`-separated), the texts or the note each target is given, and what the
source's schema holds (engines/ddl_catalogues.py's Meant and MeantView); `check_engines` runs
every text `transpile` writes, in order, after the case's setup, in a fresh schema of DuckDB,
PostgreSQL, MariaDB or SQLite, and compares what the engine built with the meant schema."""

from dataclasses import dataclass, field

from engines import ddl_catalogues
from transpiled import written_and_notes

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")


def noted(feature):
    """The outcome of a target that lacks the form: a note naming `feature`."""
    return ("noted", feature)


@dataclass
class Case:
    source: str
    sql: str
    # target -> the texts written (a list), or noted(feature)
    texts: dict
    # table or view -> Meant or MeantView; None where only the texts are checked
    tables: dict | None = None
    # statements each engine runs first, in a form every engine here reads
    setup: tuple = ()
    # engine -> why the engine here cannot build the target's text (MariaDB standing in for MySQL)
    limits: dict = field(default_factory=dict)

    @property
    def id(self):
        return f"{self.source}: {' '.join(self.sql.split())[:70]}"


def check_texts(case):
    """Each target is given the expected texts without a note, or a note naming the feature."""
    for target, expected in case.texts.items():
        texts, notes = written_and_notes(case.source, target, case.sql)
        if isinstance(expected, tuple):
            assert any(expected[1] in note for note in notes), (target, texts, notes)
        else:
            assert (texts, notes) == (expected, []), (target, texts, notes)


def check_engines(cases, engine, catalogue):
    """Every case whose target is this engine builds the meant schema there; prints how many
    were built as meant and how many are noted (the note says what the target lacks)."""
    right = noted_count = 0
    failures = []
    for case in cases:
        expected = case.texts.get(engine)
        if isinstance(expected, tuple):
            noted_count += 1
        if case.tables is None or expected is None or isinstance(expected, tuple):
            continue
        if engine in case.limits:
            print(f"{engine}: not run, {case.limits[engine]}: {case.id}")
            continue
        lines = ddl_catalogues.build(catalogue, [*case.setup, *expected])
        lines += ddl_catalogues.differences(catalogue, case.tables)
        if lines:
            failures.append((case.id, lines))
        else:
            right += 1
    print(f"{engine}: {right} built as meant, {noted_count} noted, {len(failures)} built otherwise without a note")
    assert not failures, failures
