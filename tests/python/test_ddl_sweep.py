"""A generated DDL sweep per source: CREATE TABLE statements drawn from each source's type table
(engines/ddl_types), with NULL and NOT NULL, defaults (literals, and every clock, date, UUID,
user and sequence function the source takes), keys and CHECKs; ALTER TABLE, indexes, views,
sequences, temporary tables and DROP in the source's own forms; and the statements its export
tools write around a table. Each is translated into DuckDB, PostgreSQL, MySQL (MariaDB) and
SQLite, built, read back from the engine's catalogue after each step, and probed with the
type's boundary values (engines/ddl_sweep). A value the source holds that the target refuses or
changes, a schema that differs, a default of another kind, with no note, is a silent fault; a
valid source statement our reader refuses is a fault too. Both fail the test unless their
family is listed open (engines/ddl_sweep/families.py) while others mend it. The counts per
source and target print at the end of the run; dev/ddl_sweep.sh runs the same for longer."""

import pytest

from engines import ddl_catalogues, servers
from engines.ddl_sweep import plans, report, runner, sources, values

PRESENT = sources.present()
SWEPT = sources.swept()


@pytest.fixture(scope="module")
def engines():
    made = {}
    try:
        for target in runner.TARGETS:
            made[target] = ddl_catalogues.catalogue(target)
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    yield made
    for engine in made.values():
        engine.stop()


@pytest.mark.parametrize("part", range(sources.CI_PARTS))
@pytest.mark.parametrize("source", SWEPT)
def test_drawn_ddl_builds_the_source_schema_and_values_or_is_noted(m, engines, record_property, source, part):
    counts, faults, information = runner.sweep(m, engines, source, sources.type_table(source),
                                               f"{sources.CI_SEED}/{part}", sources.CI_PLANS // sources.CI_PARTS)
    record_property(report.PROPERTY, {f"{source}:{target}": dict(c) for target, c in counts.items()})
    print(f"\n{source} (part {part + 1} of {sources.CI_PARTS}):\n" +
          report.count_table({(source, target): c for target, c in counts.items()}))
    if information:
        print("wider targets: " + "; ".join(f"{line} ({n})" for line, n in information.most_common(8)))
    assert not faults, report.fault_listing(faults)


def _own_engine_plans(source, table):
    """One table per type of the source's table that has boundaries, as the drawer writes it."""
    drawer = plans.Drawer(source, table, "own")
    for t in table.TYPES:
        if t.values():
            column = drawer.typed("c1", t)
            yield t, drawer.single_column(column)


@pytest.mark.parametrize("source", [s for s in PRESENT if s in sources.OWN_ENGINES])
def test_type_tables_hold_their_boundaries_on_the_source_engine(engines, source):
    """The boundaries a type table says its source holds are what the source's own engine holds,
    and what it says the source refuses, the engine refuses."""
    engine = engines[sources.OWN_ENGINES[source]]
    wrong = []
    for t, plan in _own_engine_plans(source, sources.type_table(source)):
        found = runner.outcome(None, engine, source, plan, untranslated=True)
        kept = [p for p in found.problems if p.kind != "column type" or t.catalogue_family()]
        if found.status not in ("built", "engine limit") and kept:
            wrong.append(f"{t.text}: {found.status} {found.detail} " + "; ".join(f"{p.kind}: {p.detail}" for p in kept))
        for text in found.information if source in sources.REFUSE_OUTSIDE else ():
            wrong.append(f"{t.text}: the source takes what its table says it refuses: {text}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", PRESENT)
def test_type_tables_name_each_boundary_with_its_held_value(source):
    """Every boundary is a (literal, value) pair whose value reads as its type's family, and
    every default names a known family."""
    table = sources.type_table(source)
    assert table.SOURCE == source
    wrong = []
    for t in table.TYPES:
        for pair in t.values():
            literal, held = pair
            if not isinstance(literal, str) or (held is not None and values.normal(t, held) is None):
                wrong.append(f"{t.text}: {pair!r}")
    for default in table.DEFAULTS:
        if default.family not in ("timestamp", "date", "time", "uuid", "text", "integer", "binary"):
            wrong.append(f"{default.text}: no kind {default.family}")
    assert not wrong, "\n".join(wrong)


def _first_word(text):
    """A type as written up to its arguments, its first word: the name the reader reads."""
    return text.split("(")[0].split("<")[0].split()[0].upper() if text.strip() else ""


@pytest.mark.parametrize("source", PRESENT)
def test_type_tables_hold_every_type_name_the_reader_takes(m, record_property, source):
    """Each type name the source's reader knows is drawn (a row of the table, by its first
    word), or listed by the table as no column type of the source (OTHER_NAMES) or as one of
    its types not drawn yet, with why (NOT_DRAWN). A name listed and drawn too is a stale list."""
    table = sources.type_table(source)
    reader = set(m._reader_type_names(source))
    drawn = {_first_word(text) for t in table.TYPES for text in (t.name, t.text)}
    other, undrawn = set(table.OTHER_NAMES), set(table.NOT_DRAWN)
    record_property("type_names", {"reader": len(reader), "drawn": len(reader & drawn), "other": len(reader & other),
                                   "not drawn": len(reader & set(undrawn))})
    print(f"{source}: {len(reader)} names in the reader, {len(reader & drawn)} in the table, "
          f"{len(reader & other)} no type of it, {len(reader & undrawn)} not drawn yet")
    assert sorted(reader - drawn - other - undrawn) == []
    assert sorted((other | undrawn) & drawn) == []
    assert sorted(other & undrawn) == []
