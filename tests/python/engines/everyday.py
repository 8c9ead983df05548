"""Tables of everyday queries of sources the tests cannot run (T-SQL, Snowflake, BigQuery,
Oracle, Redshift, Spark, Databricks) or can (MySQL, PostgreSQL, DuckDB, SQLite), each held to
the rows its source gives, worked out by hand from the source's documented rules. Every
translation into DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite gives those rows, or is
refused with the note listed, or is an open fault listed with its reason, or is a text the
engine standing in for the target cannot run. `everyday_tests` makes a module's tests of one
such table: the outcomes, each held to its listing, the counts per engine printed, the
expected rows of a runnable source held to its own engine's, and the texts written without a
note read by the targets' own parsers."""

import datetime
import re
from dataclasses import dataclass, field

import pytest

from engines import compare, known_values, target_parsers
from transpiled import note

TARGETS = known_values.TARGETS

# Column types of the tables, per engine: SQLite holds dates as texts, decimals as REALs.
DATE = {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}
TIMESTAMP = {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"}
AMOUNT = {"sqlite": "REAL", "postgres": "DECIMAL(8,2)", "mysql": "DECIMAL(8,2)", "duckdb": "DECIMAL(8,2)"}
DOUBLE = {"sqlite": "REAL", "postgres": "DOUBLE PRECISION", "mysql": "DOUBLE", "duckdb": "DOUBLE"}


def at(text):
    return datetime.datetime.fromisoformat(text)


def day(text):
    return datetime.date.fromisoformat(text)


def by_id(*columns):
    """Rows of ids 1, 2, ... and the columns given, each a list of a value per id."""
    return [(i + 1, *values) for i, values in enumerate(zip(*columns))]


def noted(feature, *targets):
    """{target: the note of `feature`} for each target."""
    return {target: note(feature, target) for target in targets}


def case_key(cases, source, fragment):
    """The key of the one case of `source` whose SQL holds `fragment`."""
    [sql] = [sql for case_source, sql, _ in cases if case_source == source and fragment in sql]
    return source, sql

_MIDNIGHT = re.compile(r"^(\d{4}-\d\d-\d\d) 00:00:00$")


@dataclass
class Listings:
    """(source, SQL) to {target: text}: the note a refusal gives, why a fault stays open, and
    why the engine standing in for a target cannot run the text it reads."""
    refused: dict = field(default_factory=dict)
    open_faults: dict = field(default_factory=dict)
    engine_limits: dict = field(default_factory=dict)

    def listed(self, source, sql, target):
        for kind, table in (("engine limit", self.engine_limits), ("refused", self.refused), ("fault", self.open_faults)):
            if text := table.get((source, sql), {}).get(target):
                return kind, text
        return None


def _normal(row):
    # SQLite's timestamps are texts: one at midnight reads as its date, as other engines' do.
    return tuple(_MIDNIGHT.sub(r"\1", v) if isinstance(v, str) else v for v in row)


def outcome(m, databases, source, sql, expected, target):
    """None when `target` gives the case's rows, else ("refused", note) or ("fault", what)."""
    try:
        [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    except (m.TranspileError, m.GenerateError) as refusal:
        return "refused", str(refusal)
    try:
        found = [_normal(row) for row in known_values.normal_rows(databases[target].execute(text))]
    except Exception as error:
        return "fault", f"cannot run: {str(error).splitlines()[0]} in {text}"
    want = [_normal(row) for row in known_values.expected_rows(expected)]
    agree = len(found) == len(want) and all(map(compare.rows_agree, found, want))
    return None if agree else ("fault", f"gives {found!r} in {text}")


def wrong_outcome(found, want):
    """What is wrong with an outcome against its listing, or None."""
    if found and found[1].startswith("Internal error"):
        return found[1]
    if want and want[0] == "engine limit":
        return None if found and found[1].startswith("cannot run") else \
            f"{found or 'gives its rows'} (listed as an engine limit: {want[1]})"
    # A fault's text is the engine's: only its being a fault is held to.
    if found != want and not (found and want and found[0] == want[0] == "fault"):
        return f"{found or 'gives its rows'} (listed: {want or 'its rows'})"
    return None


def count_lines(outcomes, listings):
    """Per engine and for all: the translations, those that ran, gave the source's rows, were
    refused with a note, and the open faults and engine limits among those that ran."""
    lines = []
    for target in (*TARGETS, None):
        chosen = [(key, found) for key, found in outcomes.items() if target in (None, key[2])]
        ran = sum(not found or found[0] == "fault" for _, found in chosen)
        right = sum(not found for _, found in chosen)
        noted = len(chosen) - ran
        lines.append(f"{target or 'all'}: {len(chosen)} translations, {ran} ran, {right} gave the source's rows, "
                     f"{noted} noted, {ran - right} open")
    return lines


def everyday_tests(dataset, cases, listings, engine_sources=()):
    """The fixtures and tests of a table of `cases`, (source, SQL, rows the source gives), over
    `dataset`, held to `listings`; `engine_sources` are the sources whose own engine runs here
    and checks the rows written beside their cases."""

    @pytest.fixture(scope="module")
    def tables():
        return known_values.databases(dataset)

    @pytest.fixture(scope="module")
    def outcomes(m, tables):
        return {(source, sql, target): outcome(m, tables, source, sql, expected, target)
                for source, sql, expected in cases for target in TARGETS}

    @pytest.mark.parametrize("source", sorted({case[0] for case in cases}))
    def test_translations_give_the_source_rows_or_the_listed_note(outcomes, source):
        wrong = [f"{target}: {sql}: {what}" for (case_source, sql, target), found in outcomes.items()
                 if case_source == source and (what := wrong_outcome(found, listings.listed(source, sql, target)))]
        assert not wrong, "\n".join(wrong)

    def test_the_counts_of_translations_run_and_right(outcomes):
        """Prints the translations that ran, gave the source's rows, were noted and stay open, per engine."""
        print("\n" + "\n".join(count_lines(outcomes, listings)))
        assert all(found is None or found[0] in ("refused", "fault") for found in outcomes.values())

    @pytest.mark.parametrize("source", sorted({case[0] for case in cases} & set(engine_sources)))
    def test_the_expected_rows_are_the_source_engines_own(tables, source):
        wrong = known_values.source_engine_mismatches(tables[source], cases, source)
        assert not wrong, "\n".join(wrong)

    @pytest.mark.parametrize("target", ["postgres", "duckdb"])
    def test_texts_written_without_a_note_are_read_by_the_targets_own_parser(m, target):
        if not target_parsers.available(target):
            pytest.skip(f"{target}'s parser is not installed here")
        rejected = []
        for source, sql, _ in cases:
            try:
                [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
            except (m.TranspileError, m.GenerateError):
                continue
            if reason := target_parsers.rejection(target, text):
                rejected.append(f"{source}: {text}: {reason}")
        assert not rejected, "\n".join(rejected)

    return (tables, outcomes, test_translations_give_the_source_rows_or_the_listed_note,
            test_the_counts_of_translations_run_and_right, test_the_expected_rows_are_the_source_engines_own,
            test_texts_written_without_a_note_are_read_by_the_targets_own_parser)
