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
from engines.sweep.sources import families, oracle, runner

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


# MariaDB's rounding of a large double taken straight from a window (or an aggregate beside one),
# or of one beside a window, is 1e+17, which the sweep counts as the engine's: the same rounding
# of the value a derived table holds (with the window beside it there) is right, and PostgreSQL's
# of the window's value too. The day a MariaDB mends it, the deviation goes.
MARIADB_LARGE_DOUBLE_CUTS = [
    ("FLOOR", "LAG(f * POWER(i, 2)) OVER (ORDER BY id)", None),
    ("CEIL", "LEAD(f * (POWER(i, 2))) OVER (ORDER BY id)", None),
    ("ROUND", "MAX(f * f * f) OVER ()", None),
    ("FLOOR", "ABS(SUM(POWER(f, 3)) OVER (ORDER BY id))", None),
    ("FLOOR", "ABS(LAG(COALESCE(POWER(f, 3), f)) OVER (ORDER BY id))", None),
    ("FLOOR", "(FLOOR(f) * (POWER(i, 2)))", "ROW_NUMBER() OVER (ORDER BY id)"),
    ("CEIL", "SUM(GREATEST(POWER(f, 3), f)) OVER (PARTITION BY f)", None),
    # A choice one of whose values is a power: MySQL's IF (BigQuery's), a CASE.
    ("CEIL", "SUM(CASE WHEN id < 0 THEN f ELSE POWER(f, 3) END) OVER (ORDER BY id, id)", None),
    # A product of f by a constant, times a power.
    ("FLOOR", "SUM((f * 2.5e0) * POWER(i, 2)) OVER (ORDER BY id)", None),
    # A constant by f, times a product of f (as Teradata's FLOAT literal first is written).
    ("FLOOR", "((2.5e0 * f) * (f * f))", "ROW_NUMBER() OVER (PARTITION BY d ORDER BY id)"),
    # A NULLIF whose value is a power, as BigQuery's ROUND of a running SUM writes it.
    ("FLOOR", "ABS(SUM(NULLIF(POWER(f, 3), -0.5)) OVER (ORDER BY id))", None),
]


@pytest.mark.parametrize("cut, value, window", MARIADB_LARGE_DOUBLE_CUTS)
def test_mariadb_rounds_a_large_double_of_a_window_wrong(engines, cut, value, window):
    beside, held = (f", {window} AS w", ", w") if window else ("", "")
    faulty = f"SELECT id, {cut}({value}){beside} FROM t ORDER BY id"
    sound = f"SELECT id, {cut}(x){held} FROM (SELECT id, {value} AS x{beside} FROM t) q ORDER BY id"
    deviates = [any(test(text) for test, _ in runner.MARIADB_DEVIATIONS) for text in (faulty, sound)]
    assert deviates == [True, False]
    mariadb = [list(engines["mysql"].execute(text)) for text in (faulty, sound)]
    assert mariadb[0] != mariadb[1]
    assert mariadb[1] == list(engines["postgres"].execute(faulty))


# Trino's TRUNCATE of a LAG of a product of doubles reaches MySQL as TRUNCATE(..., 0), its cut of f
# too: the same 1e+17, right over a derived table.
def test_mariadb_cuts_a_large_double_of_a_window_wrong(engines):
    lagged = "LAG((TRUNCATE(f, 0) * (f * f))) OVER (ORDER BY id)"
    faulty = f"SELECT id, TRUNCATE({lagged}, 0) FROM t ORDER BY id"
    sound = f"SELECT id, TRUNCATE(x, 0) FROM (SELECT id, {lagged} AS x FROM t) q ORDER BY id"
    deviates = [any(test(text) for test, _ in runner.MARIADB_DEVIATIONS) for text in (faulty, sound)]
    assert deviates == [True, False]
    mariadb = [dict(engines["mysql"].execute(text)) for text in (faulty, sound)]
    in_postgres = dict(engines["postgres"].execute(
        "SELECT id, TRUNC(LAG(TRUNC(f) * (f * f)) OVER (ORDER BY id)) FROM t ORDER BY id"))
    assert mariadb[0][10] == 1e17
    assert mariadb[1][10] == in_postgres[10] > 1e24


# DuckDB 2.0.0's TRUNC (and ROUND) of a decimal to places left of the point past its whole digits
# is 0 for every row, a NULL's too: NULLIF(1.25, n) is a DECIMAL(3, 2), NULL where n is 1.25. The
# sweep counts such a text as the engine's, in an UPDATE as in a SELECT; the same NULLIF of a
# DECIMAL(12, 2) keeps its NULL. The day a DuckDB mends it, the deviation goes.
def test_duckdb_cuts_a_null_decimal_past_its_whole_digits_to_zero(engines):
    faulty = "SELECT id, TRUNC(NULLIF(1.25, n), -2) FROM t ORDER BY id"
    sound = "SELECT id, TRUNC(NULLIF(CAST(1.25 AS DECIMAL(12, 2)), n), -2) FROM t ORDER BY id"
    assert runner.engine_runner.engine_deviation("duckdb", "UPDATE t SET n = TRUNC(NULLIF(1.25, n), -2)")
    duckdb = [dict(engines["duckdb"].execute(text))[5] for text in (faulty, sound)]
    assert duckdb == [0, None]
    assert dict(engines["postgres"].execute(faulty))[5] is None


# DuckDB 2.0.0's SUM of doubles compensates each addition's rounding, as an aggregate, where its
# running SUM over an ordered window adds in turn as PostgreSQL (and Spark) do: twelve 7 / 3 come
# to 28.0 there and to 27.999999999999996 in turn. The sweep counts a cut of such a sum as the
# engine's; the running sum's last row shows the same rows as PostgreSQL's.
def test_duckdb_sums_doubles_compensated_as_an_aggregate(engines):
    faulty = "SELECT CAST(TRUNC(SUM(7 / 3)) AS INT) FROM t"
    running = "SELECT id, CAST(TRUNC(SUM(7 / 3) OVER (ORDER BY id)) AS INT) FROM t ORDER BY id"
    assert [runner.engine_runner.engine_deviation("duckdb", text) is not None for text in (faulty, running)] == [True, False]
    in_postgres = "SELECT CAST(TRUNC(SUM(CAST(7 AS DOUBLE PRECISION) / 3)) AS INT) FROM t"
    assert list(engines["duckdb"].execute(faulty)) == [(28,)]
    assert list(engines["postgres"].execute(in_postgres)) == [(27,)]
    assert list(engines["duckdb"].execute(running))[-1] == (12, 27)



# Oracle's POWER of a NUMBER to a whole power is exact to NUMBER's 38 significant digits, where
# PostgreSQL's POWER of a NUMERIC keeps about 16 places: the reference multiplies out. Each case
# is a base and the powers taken of it in turn.
_SQUARE, _CUBE = (next(form for form in oracle.FORMS if form.name == name) for name in ("POWER", "POWER cubed"))
ORACLE_POWERS = [
    ("1.25", (_CUBE, _CUBE), "7.450580596923828125"),
    ("12345678.90", (_CUBE,), "1881676371789154860897.069"),
    ("-0.05", (_CUBE,), "-0.000125"),
    ("0.00", (_SQUARE,), "0"),
    # 1.25 ** 27 has 57 significant digits; 0.99999999999999999999 ** 2 has 40.
    ("1.25", (_CUBE, _CUBE, _CUBE), "413.59030627651383743570434603498142678"),
    ("0.99999999999999999999", (_SQUARE,), "0.99999999999999999998"),
    ("CAST(1000000 AS NUMERIC(76, 38)) / 3", (_SQUARE,), "111111111111.11111111111111111111111111"),
]


@pytest.mark.parametrize("base, powers, text", ORACLE_POWERS)
def test_oracle_power_references_are_exact_to_38_digits(engines, base, powers, text):
    reference = base
    for power in powers:
        reference = power.reference.format(reference)
    assert list(engines["postgres"].execute(f"SELECT CAST(TRIM_SCALE({reference}) AS TEXT)")) == [(text,)]


# PostgreSQL's planner works out a SET value of constants in its column's type before it reads a
# row, so that one past the column's range fails where no row changes; Oracle (and the reference,
# which computes the value per row) changes nothing and fails on nothing.
def test_postgres_works_out_a_constant_set_value_before_any_row(engines):
    constant = "UPDATE t_copy SET n = (12345678.90 * 12345678.90) WHERE 1 = 0"
    # The planner takes a COALESCE whose first value is a constant as that constant.
    chosen = "UPDATE t_copy SET n = COALESCE((12345678.90 * 12345678.90), n) WHERE 1 = 0"
    per_row = "UPDATE t_copy SET n = (12345678.90 * 12345678.90) + 0 * id WHERE 1 = 0"
    chosen_per_row = "UPDATE t_copy SET n = COALESCE(n, (12345678.90 * 12345678.90)) WHERE 1 = 0"
    # And a CASE whose first test is true as its first value.
    true_case = "UPDATE t_copy SET n = CASE WHEN 1 = 1 THEN (12345678.90 * 12345678.90) ELSE n END WHERE 1 = 0"
    tested_case = "UPDATE t_copy SET n = CASE WHEN id = 1 THEN (12345678.90 * 12345678.90) ELSE n END WHERE 1 = 0"
    postgres = engines["postgres"]
    postgres.run("DROP TABLE IF EXISTS t_copy")
    postgres.run("CREATE TABLE t_copy AS SELECT * FROM t")
    try:
        for folded in (constant, chosen, true_case):
            with pytest.raises(Exception, match="overflow") as error:
                postgres.run(folded)
            assert runner._overflow_folded("postgres", [folded], error.value)
        for computed in (per_row, chosen_per_row, tested_case):
            postgres.run(computed)
            assert not runner._overflow_folded("postgres", [computed], error.value)
    finally:
        postgres.run("DROP TABLE IF EXISTS t_copy")
