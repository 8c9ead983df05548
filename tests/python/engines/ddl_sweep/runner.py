"""One drawn plan moved from its source to a target engine and classified. Each source
statement is translated (`transpile` at the default level, its notes recorded) and run on the
engine; after each step the catalogue is read and held against the schema the source means;
at the end the boundary values go in (insert statements in the source's dialect, translated
too) and are read back, the default-filled row is read, and each CHECK is tried.

A plan comes to: "built" (the source's schema and values), "noted" (it differs, and the
translation said so), "engine limit" (the engine cannot build it whatever the translation:
families.LIMITS, each with its reason), "refused" (the translation refused it), "reader
refused" (our reader refused a valid source statement), "silent fault" (it differs with no
note), or "open family" (a silent fault of a family listed in families.OPEN)."""

import dataclasses
import warnings
from collections import Counter
from dataclasses import dataclass, field

from engines import ddl_catalogues
from engines.ddl_sweep import families, plans, sources, values

TARGETS = ("duckdb", "postgres", "mysql", "sqlite")
STATUSES = ("plans", "built", "noted", "engine limit", "refused", "reader refused", "silent fault", "open family")
FAULTS = ("reader refused", "silent fault")

# Statements that put an engine's session back as a fresh one, after a plan that set its
# options (mysqldump's SET ... ) or left a temporary table.
_RESET = {
    "mysql": ["UNLOCK TABLES", "SET SESSION sql_mode = DEFAULT", "SET time_zone = DEFAULT", "SET NAMES utf8mb4",
              "SET foreign_key_checks = 1", "SET unique_checks = 1", "DROP TEMPORARY TABLE IF EXISTS tmp"],
    "duckdb": ["DROP TABLE IF EXISTS temp.main.tmp"],
}
# The temporary objects a plan leaves beside its table: DuckDB's sequences of numbered columns.
_LEFT = {"duckdb": ("SELECT sequence_name FROM duckdb_sequences() WHERE temporary", "DROP SEQUENCE IF EXISTS temp.main.\"{}\"")}


@dataclass
class Problem:
    kind: str
    what: str  # the source type or statement form it concerns
    detail: str
    sql: str = ""
    written: str = ""
    column: object = None


@dataclass
class Outcome:
    status: str
    source: str
    target: str
    plan: object
    problems: list = field(default_factory=list)
    notes: list = field(default_factory=list)
    information: list = field(default_factory=list)
    detail: str = ""
    family: str = ""

    def family_key(self):
        if self.status == "reader refused":
            return f"reader refused: {self.detail[:80]}"
        first = self.problems[0]
        return f"{first.kind}: {self.source} {first.what}"


class Stop(Exception):
    def __init__(self, status, detail, problem=None):
        super().__init__(detail)
        self.status, self.detail, self.problem = status, detail, problem


def translated(m, sql, source, target):
    """The texts transpile writes at the default level, and the notes it warns."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        texts = m.transpile(sql, read=source, write=target)
    return texts, [str(note.message) for note in notes]


class Run:
    """A plan's statements on one engine."""

    def __init__(self, m, engine, source, target, plan, untranslated=False):
        self.m, self.engine, self.source, self.target, self.plan = m, engine, source, target, plan
        self.notes, self.problems, self.information = [], [], []
        self.untranslated = untranslated
        # The statements run so far and the count of texts written for them: each statement is
        # translated after them in one script, as a user moving the schema translates it (an
        # INSERT after a CREATE TABLE is written for the columns it declares).
        self.script, self.script_texts = [], 0

    def translate(self, sql, keep=False):
        """The texts written for `sql` after the statements run so far; `keep`: it is one of them."""
        if self.untranslated:
            return [sql]
        try:
            texts, notes = translated(self.m, ";\n".join(self.script + [sql]), self.source, self.target)
        except self.m.ParseError as error:
            raise Stop("reader refused", f"{_first_line(error)} in: {sql}") from None
        except (self.m.TranspileError, self.m.GenerateError) as error:
            raise Stop("refused", _first_line(error)) from None
        except Exception as error:
            raise Stop("reader refused", f"internal error {type(error).__name__}: {_first_line(error)} in: {sql}") from None
        self.notes += notes
        own = texts[self.script_texts:]
        if keep:
            self.script.append(sql)
            self.script_texts = len(texts)
        return own

    def execute(self, sql, form):
        """Runs the source statement's translation; a failure stops the plan."""
        written = "; ".join(texts := self.translate(sql, keep=True))
        for text in texts:
            try:
                self.engine.execute(text)
            except ddl_catalogues.EngineError as error:
                message = _first_line(error)
                if why := families.limit(self.target, form, message, text):
                    raise Stop("engine limit", why) from None
                raise Stop("silent fault", message,
                           Problem("engine refused", form, message, sql, written)) from None
        if why := families.limit(self.target, form, "", written):
            raise Stop("engine limit", why)
        return written

    def rows(self, sql):
        texts = self.translate(sql)
        try:
            return self.engine.execute(texts[-1]), texts[-1]
        except ddl_catalogues.EngineError as error:
            return _first_line(error), texts[-1]

    def run(self):
        for step in self.plan.steps:
            for sql in step.sql:
                self.execute(sql, step.form)
            if step.expect is not None:
                self.problems += catalogue_problems(self.engine, step, self.plan)
        for model in self.plan.tables.values():
            self.probe(model)

    # ---- probes ----

    def _insert(self, model, row, what):
        q = self.plan.name
        sql = f"INSERT INTO {q(model.name) if not model.temporary else model.name} ({', '.join(map(q, row))}) " \
              f"VALUES ({', '.join(row.values())})"
        texts = self.translate(sql)
        for text in texts:
            try:
                self.engine.execute(text)
            except ddl_catalogues.EngineError as error:
                return _first_line(error), sql, "; ".join(texts)
        return None, sql, "; ".join(texts)

    def _base_row(self, model, number, leave=None):
        row = {"id": str(number)}
        for column in model.columns[1:]:
            if column.name != leave and not column.nullable and column.default is None:
                literal = plans.filler(column)
                if literal is None:
                    return None
                row[column.name] = literal
        return row

    def probe(self, model):
        if not any(c.name == "id" for c in model.columns):
            return
        expected = {}  # id to (column, held, literal, sql, written)
        number = 0
        for column in model.columns[1:]:
            for literal, held in plans.values_of(column):
                number += 1
                row = self._base_row(model, number, leave=column.name)
                if row is None:
                    continue
                row[column.name] = literal
                error, sql, written = self._insert(model, row, column.type.text)
                if error and (why := families.limit(self.target, "value", error, written)):
                    self.problems.append(Problem("engine limit", column.type.text, why, sql, written))
                elif error:
                    self.problems.append(Problem("value refused", column.type.text, f"{literal}: {error}", sql, written,
                                                 column))
                else:
                    expected[number] = (column, held, literal, sql, written)
        number += 1
        filled = self._base_row(model, number)
        default_row = None
        if filled is not None:
            error, sql, written = self._insert(model, filled, "default")
            if error:
                self.problems.append(Problem("default-filled insert refused", "default", error, sql, written))
            else:
                default_row = (number, filled, sql, written)
        if expected or default_row:
            self._read_back(model, expected, default_row)
        for column in model.columns[1:]:
            if column.check:
                number += 1
                row = self._base_row(model, number, leave=column.name)
                if row is None:
                    continue
                row[column.name] = column.check
                error, sql, written = self._insert(model, row, "check")
                if not error:
                    self.problems.append(Problem("check lost", f"CHECK on {column.type.text}",
                                                 f"{column.name} <> {column.check} took {column.check}", sql, written))
        for column in model.columns[1:] if self.source in sources.REFUSE_OUTSIDE else ():
            for literal in column.type.outside():
                number += 1
                row = self._base_row(model, number, leave=column.name)
                if row is None:
                    continue
                row[column.name] = literal
                if not self._insert(model, row, "outside")[0]:
                    self.information.append(f"{self.target} takes {literal} in {self.source} {column.type.text}")

    def _read_back(self, model, expected, default_row):
        q = self.plan.name
        table = q(model.name) if not model.temporary else model.name
        names = [c.name for c in model.columns]
        # A float is read as a double: MariaDB writes a FLOAT's value to its client in 6 digits.
        read = [f"{q(c.name)} + 0E0" if c.type.family == "float" else q(c.name) for c in model.columns]
        got, text = self.rows(f"SELECT {', '.join(read)} FROM {table} ORDER BY {q('id')}")
        if isinstance(got, str):
            self.problems.append(Problem("read back refused", "select", got, written=text))
            return
        by_id = {int(values.normal(model.columns[0].type, row[0])): row for row in got}
        for number, (column, held, literal, sql, written) in expected.items():
            row = by_id.get(number)
            built = row[names.index(column.name)] if row else "<no row>"
            if not values.same(column.type, held, built):
                self.problems.append(Problem("value changed", column.type.text,
                                             f"{literal} is held as {values.normal(column.type, held)!r}, "
                                             f"read back {values.normal(column.type, built)!r}", sql, written, column))
        if default_row:
            number, filled, sql, written = default_row
            row = by_id.get(number)
            for column in model.columns[1:]:
                if column.name in filled or row is None:
                    continue
                built = row[names.index(column.name)]
                if column.default is None:
                    fault = None if built is None else f"{built!r}, meant NULL"
                    what = column.type.text
                elif column.default[0] == "literal":
                    held = column.default[2]
                    fault = None if values.same(column.type, held, built) else \
                        f"{values.normal(column.type, built)!r}, meant {values.normal(column.type, held)!r}"
                    what = f"DEFAULT {column.default[1]} on {column.type.text}"
                elif column.type.name == column.default[1].text:  # a serial's own numbering
                    fault = None if built is not None else "NULL, meant a number"
                    what = column.type.text
                else:
                    fault = values.default_kind_fault(column.default[1].family, built)
                    what = f"DEFAULT {column.default[1].text}"
                if fault:
                    self.problems.append(Problem("default changed", what, f"{column.name}: {fault}", sql, written, column))


def catalogue_problems(engine, step, plan):
    """How the engine's schema differs from the one expected after the step."""
    expect = step.expect
    form = step.form
    relations = engine.relations()
    lower = {name.lower(): name for name in relations}
    found = []
    meant = {name.lower() for name, model in expect["tables"].items() if not model.temporary} | \
        {name.lower() for name in expect["views"]}
    for name in sorted(set(lower) - meant):
        found.append(Problem("schema differs", form, f"{name} made, not meant"))
    for name, model in expect["tables"].items():
        if model.temporary:
            continue
        actual = lower.get(name.lower())
        if actual is None or relations[actual] != "table":
            found.append(Problem("schema differs", form, f"no table {name}"))
            continue
        found += _table_problems(engine, engine.table(actual), model, form)
        found += _zone_problems(engine, actual, model)
    for name, columns in expect["views"].items():
        actual = lower.get(name.lower())
        if actual is None:
            found.append(Problem("schema differs", form, f"no view {name}"))
        elif [c.lower() for c in engine.view(actual)] != columns:
            found.append(Problem("schema differs", form, f"view {name} has {engine.view(actual)}, meant {columns}"))
    return found


def _table_problems(engine, built, model, form):
    found = []
    by_name = {c.name.lower(): c for c in built.columns}
    names = [c.name.lower() for c in built.columns]
    meant = [c.name.lower() for c in model.columns]
    if names != meant:
        found.append(Problem("schema differs", form, f"columns {names}, meant {meant}"))
    for column in model.columns:
        other = by_name.get(column.name.lower())
        if other is None:
            continue
        family_name = column.type.catalogue_family()
        if family_name and not ddl_catalogues.stands_for(engine.name, other.family, family_name) \
                and not _same_decimal(family_name, other.family):
            found.append(Problem("column type", column.type.text, f"{column.name} is {other.family}, meant {family_name}",
                                 column=column))
        if other.nullable != column.nullable:
            found.append(Problem("nullability", column.type.text if form.startswith(("create", "export")) else form,
                                 f"{column.name} is {'' if other.nullable else 'NOT '}NULL, meant "
                                 f"{'' if column.nullable else 'NOT '}NULL", column=column))
    primary = tuple(c.lower() for c in built.primary)
    if primary != model.primary:
        found.append(Problem("keys differ", form, f"primary key {primary}, meant {model.primary}"))
    unique = {tuple(c.lower() for c in key) for key in built.unique} - {primary}
    if unique != model.unique - {model.primary}:
        found.append(Problem("keys differ", form, f"unique keys {sorted(unique)}, meant {sorted(model.unique)}"))
    indexes = {name.lower() for name in built.indexes}
    if missing := sorted(set(model.indexes) - indexes):
        found.append(Problem("keys differ", form, f"no index {', '.join(missing)}"))
    return found


# Each engine's declared type of every column of a table, by the column's name.
_COLUMN_TYPES = {
    "sqlite": lambda engine, name: [(row[1], row[2]) for row in engine.execute(f'PRAGMA table_xinfo("{name}")')],
    "postgres": lambda engine, name: [(row[0], row[1]) for row in engine._columns(name)],
    "mysql": lambda engine, name: engine.execute(
        f"SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE {engine._where(name)}"),
    "duckdb": lambda engine, name: engine.execute(
        f"SELECT column_name, data_type FROM duckdb_columns() WHERE {engine._where(name)}"),
}


def _zone(engine_name, type_text):
    """Whether a timestamp column holds a wall-clock time or an instant (SQLite's text: neither)."""
    text = type_text.lower()
    if engine_name == "sqlite":
        return None
    if "with time zone" in text or text.startswith("timestamptz") or (engine_name == "mysql" and text.startswith("timestamp")):
        return "instant"
    return "wall"


def _zone_problems(engine, name, model):
    """A timestamp column built as an instant where the source's holds a wall-clock time, or
    the other way round (an offset the source keeps is held as the instant it names)."""
    zones = {column.lower(): _zone(engine.name, text) for column, text in _COLUMN_TYPES[engine.name](engine, name)}
    found = []
    for column in model.columns:
        built = zones.get(column.name.lower())
        meant = column.type.zone
        if column.type.family != "timestamp" or built is None or meant is None:
            continue
        if (meant == "wall") != (built == "wall"):
            held = "a wall-clock time" if built == "wall" else "an instant"
            kept = "a wall-clock time" if meant == "wall" else "an instant"
            found.append(Problem("time zone", column.type.text, f"{column.name} holds {held}, the source {kept}",
                                 column=column))
    return found


def _same_decimal(meant, built):
    # A bare decimal of any scale built as one of a fixed scale is the catalogue's difference
    # only where the values show it; an integer family meant as a decimal of scale 0 is one.
    return meant == "decimal:any" and built.startswith("decimal")


def _first_line(error):
    text = str(error).strip()
    return text.splitlines()[0][:300] if text else type(error).__name__


def outcome(m, engine, target, plan, untranslated=False):
    """What becomes of the plan on the target's engine (`untranslated`: its source statements
    run as they are, on the source's own engine)."""
    run = Run(m, engine, plan.source, target, plan, untranslated)
    for sql in _RESET.get(target, ()):
        try:
            engine.execute(sql)
        except ddl_catalogues.EngineError:
            pass
    if target in _LEFT:
        query, drop = _LEFT[target]
        for (name,) in engine.execute(query):
            engine.execute(drop.format(name))
    engine.fresh()
    found = Outcome("", plan.source, target, plan)
    try:
        run.run()
    except Stop as stop:
        found.detail = stop.detail
        found.status = stop.status
        if stop.problem:
            run.problems.append(stop.problem)
    found.notes, found.information = run.notes, run.information
    found.problems = run.problems
    if found.status == "reader refused":
        refusal = Problem("reader refused", found.detail, found.detail)
        if name := families.open_family(plan.source, target, refusal):
            found.status, found.family = "open family", name
        return found
    if found.status in ("refused", "engine limit"):
        return found
    limited = [p for p in run.problems if p.kind == "engine limit"]
    run.problems = found.problems = [p for p in run.problems if p.kind != "engine limit"]
    if not run.problems:
        found.status = "engine limit" if limited else "built"
        found.detail = limited[0].detail if limited else ""
    elif run.notes:
        found.status = "noted"
    elif all(families.open_family(plan.source, target, p) for p in run.problems):
        found.status = "open family"
        found.family = families.open_family(plan.source, target, run.problems[0])
    else:
        found.status = "silent fault"
    return found


def sweep(m, engines, source, table, seed, count, deadline=None, shrink=True):
    """`count` plans of the source drawn from the seed (fewer where `deadline`, a clock
    function's limit, passes first), each moved to every target: the counts per target and the
    faults."""
    import time

    drawer = plans.Drawer(source, table, seed)
    counts = {target: Counter() for target in engines}
    faults, information = [], Counter()
    for _ in range(count):
        if deadline is not None and time.monotonic() > deadline:
            break
        plan = drawer.plan()
        for target, engine in engines.items():
            found = outcome(m, engine, target, plan)
            counts[target]["plans"] += 1
            counts[target][found.status] += 1
            information.update(found.information)
            if found.status in FAULTS:
                if shrink:
                    found = shrunk(m, engine, drawer, found)
                faults.append(found)
    return counts, faults, information


def shrunk(m, engine, drawer, found):
    """A fault of a column's type or values shown on a table of that one column, where it
    stays there; else the plan as drawn."""
    problem = next((p for p in found.problems if p.column is not None and p.kind not in ("schema differs",)), None)
    if problem is None:
        return found
    small = drawer.single_column(problem.column)
    again = outcome(m, engine, found.target, small)
    if again.status in FAULTS and any(p.kind == problem.kind for p in again.problems):
        again.problems.sort(key=lambda p: p.kind != problem.kind)
        return again
    return found
