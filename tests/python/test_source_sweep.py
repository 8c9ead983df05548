"""A generated sweep from sources that cannot run here (T-SQL, Oracle, Snowflake, BigQuery and
the others whose reference files exist in engines/sweep/sources): each query is drawn as two
texts of one tree, the source's and its reference's (what the source's documentation says it
gives, written for PostgreSQL or DuckDB). The source text is transpiled into DuckDB, PostgreSQL,
MySQL (MariaDB) and SQLite at the default level and run there, and each target's rows are held
against the reference's. A silent difference, a query our reader refuses and an internal error
fail, unless the fault belongs to an open family of engines/sweep/sources/families.py; a
reference its own engine rejects fails as the reference file's fault. Every input that once
differed is replayed from engines/sweep/sources/source_regressions.tsv.

dev/sweep.sh --sources tsql,oracle runs the same for longer, from any seed."""

import pytest

from engines import servers
from engines.sweep import report
from engines.sweep.sources import families, runner

SEED = "ci-1"
# Queries per part, each moved to the four targets: a part is some seconds of one worker.
QUERIES = 600
PARTS = 3


@pytest.fixture(scope="module")
def engines():
    try:
        return runner.databases()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))


def _described(faults):
    return "\n".join(
        report.describe(fault) + f"\n    reference ({fault.outcome.reference.engine}): {fault.outcome.reference.sql}"
        f"\n    family: {fault.family}" for fault in faults)


@pytest.mark.parametrize("part", range(PARTS))
@pytest.mark.parametrize("source", runner.available())
def test_source_queries_keep_their_reference_rows_or_are_noted(m, engines, record_property, source, part):
    counts, faults = runner.sweep(m, engines, source, f"{SEED}/{part}", QUERIES)
    for target, target_counts in counts.items():
        record_property(report.PROPERTY, {"pair": f"{source}:{target}", "counts": dict(target_counts)})
        print(f"\n{source} -> {target} (part {part + 1} of {PARTS}): " +
              ", ".join(f"{target_counts[status]} {status}" for status in runner.STATUSES if target_counts[status]))
    unlisted = [fault for fault in faults if not fault.listed]
    references = [fault for fault in faults if fault.listed == "reference"]
    assert not unlisted, f"{len(unlisted)} faults outside the open families:\n{_described(unlisted)}"
    assert not references, (f"{len(references)} references their engine rejects (the reference file's fault):\n"
                            f"{_described(references)}")


def test_source_inputs_that_once_differed_keep_their_rows_or_are_noted(m, engines):
    wrong = []
    still_open = set()
    for found in runner.replay(m, engines, runner.regression_cases()):
        if found.status == "reference rejected":
            wrong.append(f"{found.source}: {found.sql}: the reference engine rejects it: {found.detail}")
        elif found.status in runner.FAULTS:
            if open_one := families.first(families.OPEN, found):
                still_open.add(open_one.name)
            else:
                wrong.append(f"{found.source} -> {found.target}: {found.sql}: {found.status}: {found.detail}\n"
                             f"    translation: {found.text}\n    reference: {found.reference.sql}")
    # A family none of whose inputs differs now is mended: its entry goes.
    wrong.extend(f"the open family {family.name!r} no longer differs on any input: take it off the list"
                 for family in families.OPEN if family.name not in still_open)
    assert not wrong, "\n".join(wrong)


# MariaDB's rounding of a large double taken straight from a window (or an aggregate beside one)
# is 1e+17, which the sweep counts as the engine's: the same rounding of the value a derived
# table holds is right there, and PostgreSQL's of the window's value too. The day a MariaDB mends
# it, the deviation goes.
MARIADB_LARGE_DOUBLE_CUTS = [
    ("FLOOR", "LAG(f * POWER(i, 2)) OVER (ORDER BY id)"),
    ("CEIL", "LEAD(f * (POWER(i, 2))) OVER (ORDER BY id)"),
    ("ROUND", "MAX(f * f * f) OVER ()"),
    ("FLOOR", "ABS(SUM(POWER(f, 3)) OVER (ORDER BY id))"),
    ("CEIL", "SUM(GREATEST(POWER(f, 3), f)) OVER (PARTITION BY f)"),
]


@pytest.mark.parametrize("cut, window", MARIADB_LARGE_DOUBLE_CUTS)
def test_mariadb_rounds_a_large_double_of_a_window_wrong(engines, cut, window):
    faulty = f"SELECT id, {cut}({window}) FROM t ORDER BY id"
    sound = f"SELECT id, {cut}(x) FROM (SELECT id, {window} AS x FROM t) q ORDER BY id"
    deviates = [any(test(text) for test, _ in runner.MARIADB_DEVIATIONS) for text in (faulty, sound)]
    assert deviates == [True, False]
    mariadb = [list(engines["mysql"].execute(text)) for text in (faulty, sound)]
    assert mariadb[0] != mariadb[1]
    assert mariadb[1] == list(engines["postgres"].execute(faulty))
