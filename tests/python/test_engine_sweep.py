"""A generated differential sweep: for every ordered pair of DuckDB, PostgreSQL, MySQL (MariaDB
here) and SQLite, queries drawn from the source engine's grammar (engines/sweep) run on the
source engine, are transpiled to the target at the default level and run there, and the rows
and their kinds are held against each other. A silent difference (no note, and other rows or
kinds, or text the target rejects), a query our reader refuses and an internal error fail the
test, unless the fault belongs to a family listed below as open with who mends it. Every input
that once found a difference is replayed from engines/sweep/regressions.tsv.

The counts per pair print at the end of the run (and with -s); dev/sweep.sh runs the same for
longer, from any seed."""

import os
import re

import pytest

from engines import servers
from engines.sweep import families, report, runner

REGRESSIONS = os.path.join(os.path.dirname(__file__), "engines", "sweep", "regressions.tsv")


# The families of faults others mend on their own branches, while their mends are unmerged
# (engines/sweep/families.py: who mends each, why, and a test of a faulty outcome); the README's
# known limits are counted apart and do not fail. A fault outside both fails; an open family
# none of whose recorded inputs still differs fails too, until its entry goes.
OPEN_FAMILIES = families.OPEN


@pytest.fixture(scope="module")
def engines():
    try:
        return runner.databases()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))


def _described(faults):
    return "\n".join(report.describe(fault) + f"\n    family: {fault.family}" for fault in faults)


@pytest.mark.parametrize("chunk", range(runner.CI_PARTS))
@pytest.mark.parametrize("source,target", runner.PAIRS)
def test_generated_queries_keep_their_rows_or_are_noted(m, engines, record_property, source, target, chunk):
    counts, faults = runner.sweep(m, engines, source, target, f"{runner.CI_SEED}/{chunk}",
                                   runner.CI_QUERIES // runner.CI_PARTS)
    record_property(report.PROPERTY, {"pair": f"{source}:{target}", "counts": dict(counts)})
    print(f"\n{source} -> {target} (part {chunk + 1} of {runner.CI_PARTS}): " +
          ", ".join(f"{counts[status]} {status}" for status in runner.STATUSES))
    unlisted = [fault for fault in faults if not fault.listed]
    assert not unlisted, f"{len(unlisted)} faults outside the open families:\n{_described(unlisted)}"


def regression_cases():
    with open(REGRESSIONS) as table:
        rows = [line.rstrip("\n").split("\t") for line in table if line.strip() and not line.startswith("#")]
    return [(source, target, sql, found_in.split("] ")[-1] if found_in else "")
            for source, target, sql, found_in, *_ in (row + [""] for row in rows)]


def test_inputs_that_once_differed_keep_their_rows_or_are_noted(m, engines):
    wrong = []
    still_open = set()
    for found in runner.replay(m, engines, regression_cases()):
        if found.status == "source rejected":
            wrong.append(f"{found.source}: {found.sql}: the source engine rejects it: {found.detail}")
        elif found.status in runner.FAULTS:
            kind, name = runner.listed(m, engines, found) or (None, None)
            if kind == "open family":
                still_open.add(name)
            elif kind is None:
                wrong.append(f"{found.source} -> {found.target}: {found.sql}: {found.status}: {found.detail}\n"
                             f"    translation: {found.text}")
    # A family none of whose inputs differs now is mended: its entry goes.
    wrong.extend(f"the open family {family.name!r} no longer differs on any input: take it off the list"
                 for family in OPEN_FAMILIES if family.name not in still_open)
    assert not wrong, "\n".join(wrong)


# DuckDB's filter of a pattern test on a constant choice, which the sweep does not compare: the
# fault is the engine's own (the projected test is right), and the day a DuckDB mends it the
# deviation goes.
DUCKDB_FILTER_FAULTS = [
    ("CASE WHEN b THEN 'ab' END LIKE 'a%'", "CASE WHEN b THEN 'ab' ELSE 'x' END LIKE 'a%'"),
    ("REGEXP_MATCHES(NULLIF('abc', s), '^a')", "NULLIF('abc', s) = 'abc'"),
    ("STARTS_WITH(CASE WHEN b THEN 'ab' END, 'a')", "CASE WHEN b THEN 'ab' END = 'ab'"),
]


@pytest.mark.parametrize("faulty, sound", DUCKDB_FILTER_FAULTS)
def test_duckdb_filters_a_pattern_test_of_a_constant_choice_wrong(duckdb, faulty, sound):
    cursor = duckdb.cursor()
    cursor.execute("CREATE OR REPLACE TABLE choice_filter AS SELECT i, i % 2 = 0 AS b, "
                   "CASE WHEN i % 3 = 0 THEN NULL ELSE 'abc' END AS s FROM range(10) r(i)")

    def count(sql):
        cursor.execute(sql)
        return cursor.fetchall()[0][0]

    for predicate, deviates in ((faulty, True), (sound, False)):
        where = f"SELECT i FROM choice_filter WHERE {predicate}"
        assert bool(runner.engine_deviation("duckdb", where)) is deviates
        filtered = count(f"SELECT COUNT(*) FROM choice_filter WHERE {predicate}")
        projected = count(f"SELECT COUNT(*) FILTER (WHERE p) FROM (SELECT {predicate} AS p FROM choice_filter)")
        assert (filtered != projected) is deviates


# PostgreSQL's running sums of a deviation round, so that of a constant double over six rows is
# about 1e-17 where DuckDB's (and the exact answer) is 0; the sweep counts it as the engine's.
def test_postgres_gives_a_deviation_of_a_constant_double_a_rounding(engines):
    faulty = "SELECT STDDEV_SAMP(LOG(ABS(7) + 1)) * VAR_POP(f) FROM t"
    sound = "SELECT STDDEV_SAMP(LOG(ABS(i) + 1)) * VAR_POP(f) FROM t"
    assert [bool(runner.engine_deviation("postgres", text)) for text in (faulty, sound)] == [True, False]
    deviation = "SELECT STDDEV_SAMP(LOG(ABS(7) + 1)) FROM generate_series(1, 8) r(i)"
    assert engines["postgres"].execute(deviation)[0][0] != 0
    assert engines["duckdb"].execute(deviation.replace("generate_series", "range"))[0][0] == 0


# MariaDB's NULLIF of two aggregates over groups compares other values than the group's, which
# the sweep counts as the engine's: the CASE that NULLIF stands for gives the group's, as
# PostgreSQL's NULLIF does. The day a MariaDB mends it, the deviation goes.
MARIADB_NULLIF_OF_AGGREGATES = [
    ("COUNT(*)", "SUM(0)"),
    ("COUNT(*)", "SUM(LOCATE('a', LOWER(COALESCE(s, 'x'))))"),
    ("COUNT(*)", "SUM(ABS(i))"),
    # COUNT of a constant is COUNT(*) there, its argument nested past what a pattern can count.
    ("COUNT((CAST(2.5 / -4 AS DECIMAL(7, 6))))", "SUM(0)"),
]


@pytest.mark.parametrize("first, second", MARIADB_NULLIF_OF_AGGREGATES)
def test_mariadb_compares_a_nullif_of_aggregates_over_groups_wrong(engines, first, second):
    faulty = f"SELECT g, NULLIF({first}, {second}) FROM t GROUP BY g ORDER BY g"
    sound = f"SELECT g, CASE WHEN {first} = {second} THEN NULL ELSE {first} END FROM t GROUP BY g ORDER BY g"
    assert [bool(runner.engine_deviation("mysql", text)) for text in (faulty, sound)] == [True, False]
    def groups(engine, text):
        return sorted(((g is not None, g or ""), v if v is None else int(v)) for g, v in engines[engine].execute(text))

    mariadb = [groups("mysql", text) for text in (faulty, sound)]
    assert mariadb[0] != mariadb[1]
    assert mariadb[1] == groups("postgres", faulty.replace("LOCATE('a', LOWER(COALESCE(s, 'x')))",
                                                            "STRPOS(LOWER(COALESCE(s, 'x')), 'a')"))


# MariaDB sorts a window by another's order where a window over all rows stands beside a
# partitioned one with an order: ids 1 and 11 share f, and 11's ts is earlier, so MariaDB numbers
# 11 first. Without the window over all rows, or with it held in an outer query, each window is
# sorted, as PostgreSQL sorts them. The day a MariaDB mends it, the deviation goes.
MARIADB_WINDOWS_BESIDE_ONE_OVER_ALL = [
    ("ROW_NUMBER() OVER (ORDER BY id)", "FIRST_VALUE(n) OVER (PARTITION BY f ORDER BY ts)"),
    ("SUM(n) OVER (ORDER BY f, id)", "FIRST_VALUE(n) OVER (PARTITION BY f ORDER BY ts, id)"),
    ("SUM(n) OVER (ORDER BY id)", "MAX(n) OVER (PARTITION BY f ORDER BY i)"),
]


@pytest.mark.parametrize("running, partitioned", MARIADB_WINDOWS_BESIDE_ONE_OVER_ALL)
def test_mariadb_sorts_a_window_by_another_beside_one_over_all_rows(engines, running, partitioned):
    rows = "FROM t WHERE id IN (1, 11)"
    faulty = f"SELECT id, {running} AS w0, COUNT(*) OVER () AS c, {partitioned} AS w1 {rows} ORDER BY id"
    held = (f"SELECT id, w0, COUNT(*) OVER () AS c, w1 FROM (SELECT id, {running} AS w0, {partitioned} AS w1 {rows}) x "
            "ORDER BY id")
    alone = f"SELECT id, {running} AS w0, {partitioned} AS w1 {rows} ORDER BY id"
    assert [bool(runner.engine_deviation("mysql", text)) for text in (faulty, alone)] == [True, False]
    mariadb = [list(engines["mysql"].execute(text)) for text in (faulty, held)]
    assert mariadb[0] != mariadb[1]
    assert mariadb[1] == list(engines["postgres"].execute(faulty))


# MariaDB's AVG of a DIV has too few whole digits, which a temporary table holding the value (of
# a GROUP_CONCAT, a window, a UNION) clips to 9.999999999999; alone it is right, as PostgreSQL's
# average of the same quotients. The sweep counts the held ones as the engine's.
MARIADB_HELD_AVERAGES = [
    "SELECT d, AVG(EXTRACT(DAY FROM d) DIV 2) AS a, GROUP_CONCAT(g) FROM t GROUP BY d ORDER BY a",
    "SELECT d, AVG(EXTRACT(DAY FROM d) DIV 2) OVER (PARTITION BY d) AS a FROM t",
    "SELECT d, AVG(EXTRACT(DAY FROM d) DIV 2) AS a FROM t GROUP BY d UNION SELECT NULL, -1",
]


@pytest.mark.parametrize("held", MARIADB_HELD_AVERAGES)
def test_mariadb_clips_an_average_of_integer_quotients_held_in_a_table(engines, held):
    alone = "SELECT d, AVG(EXTRACT(DAY FROM d) DIV 2) AS a FROM t GROUP BY d"
    assert [bool(runner.engine_deviation("mysql", text)) for text in (held, alone)] == [True, False]
    def averages(engine, text):
        return {d: a for d, a, *_ in engines[engine].execute(text) if a != -1}

    assert max(averages("mysql", held).values(), key=lambda a: a or 0) < 10
    in_postgres = "SELECT d, AVG(CAST(EXTRACT(DAY FROM d) AS INT) / 2) FROM t GROUP BY d"
    assert averages("mysql", alone) == averages("postgres", in_postgres)
    assert max(averages("mysql", alone).values(), key=lambda a: a or 0) == 15
